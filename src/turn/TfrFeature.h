#pragma once

// The turned features a turning run hands to the turn feature mapper: TfrFeature wraps one
// matched groove or side feature (AafrFeature) and owns it; TfrEntity, TfrEdge, TfrArc,
// TfrVertex and TfrEdgeElem are views over its profile entities and section elements that
// hold pointers only. Every accessor answers a neutral value for an empty view or a feature
// without a groove; write-outs then leave the caller's variables as they were. TfrRegion is
// the record of one turn region along the turning axis.
//
// Codes are those of AafrFeature.h (categories 0-2, else 3; groove types 0-5, else 6).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"

class AafrArc;
class AafrEdge;
class AafrEntity;
class AafrFeature;
class AafrVertex;
class FRProfileSegment;
class TfrEdgeElement;
class TfrEdgeElem;
class TfrVertex;

class FR_API TfrEntity {
 public:
  explicit TfrEntity(AafrEntity* e = nullptr) : entity(e) {}
  TfrEntity(const TfrEntity&) = default;
  TfrEntity& operator=(const TfrEntity&) = default;
  virtual ~TfrEntity() { entity = nullptr; }

  void GetEntity(AafrEntity*& out) const { out = entity; }
  void SetEntity(AafrEntity* e) { entity = e; }
  // The other view's entity becomes this entity's next, prev, next of next, prev of prev.
  void FillNext(TfrEntity& other) const;
  void FillPrev(TfrEntity& other) const;
  void FillNextNext(TfrEntity& other) const;
  void FillPrevPrev(TfrEntity& other) const;
  // 1 when the entity is convex.
  int IsConvex() const;

 protected:
  AafrEntity* entity;
};

class FR_API TfrVertex : public TfrEntity {
 public:
  explicit TfrVertex(AafrVertex* v = nullptr);
  TfrVertex(const TfrVertex&) = default;
  TfrVertex& operator=(const TfrVertex&) = default;
  ~TfrVertex() override { vertex = nullptr; }

  void SetVertex(AafrVertex* v) { vertex = v; }
  AafrVertex* GetAafrVertex() const { return vertex; }
  void FillNextEdge(class TfrEdge& out) const;
  void FillPrevEdge(class TfrEdge& out) const;
  void FillNextVertex(TfrVertex& out) const;
  void FillPrevVertex(TfrVertex& out) const;
  void GetPosition(double out[3]) const;

 protected:
  AafrVertex* vertex;
};

class FR_API TfrEdge : public TfrEntity {
 public:
  explicit TfrEdge(AafrEdge* e = nullptr);
  TfrEdge(const TfrEdge&) = default;
  TfrEdge& operator=(const TfrEdge&) = default;
  ~TfrEdge() override { edge = nullptr; }

  void SetEdge(AafrEdge* e) { edge = e; }
  void GetAafrEdge(AafrEdge*& out) const { out = edge; }
  void FillStartVertex(TfrVertex& out) const;
  void FillEndVertex(TfrVertex& out) const;
  void FillPrevEdge(TfrEdge& out) const;
  void FillNextEdge(TfrEdge& out) const;
  // Tags: the profile coedge, its kernel edge, the face across it (no link followed), and
  // the edge's face field (the part face after the driver's mapping). 0 for an empty view.
  void GetCoedge(int& tag) const;
  void GetEdge(int& tag) const;
  void GetPartnerFace(int& tag) const;
  void GetFace(int& tag) const;
  // Unchanged for an empty view.
  void GetLength(double& length) const;
  void GetPartnerNormal(const FRPosition& p, double out[3]) const;
  void GetTangent(const FRPosition& p, double out[3]) const;
  int IsBlend() const;
  // 0 chamfer, 1 fillet, 2 any other edge or an empty view.
  int GetBlendKind() const;
  int GetNumEdgeElems() const;
  int FillEdgeElems(AFRList<TfrEdgeElem*>& views) const;

 protected:
  AafrEdge* edge;
};

class FR_API TfrArc : public TfrEdge {
 public:
  explicit TfrArc(AafrArc* a = nullptr);
  void SetArc(AafrArc* a) { arc = a; }
  // 0.0 for an empty view.
  double GetRadius() const;

 private:
  AafrArc* arc;
};

class FR_API TfrEdgeElem {
 public:
  explicit TfrEdgeElem(TfrEdgeElement* e = nullptr) : element(e) {}
  virtual ~TfrEdgeElem() { element = nullptr; }

  void SetElement(TfrEdgeElement* e) { element = e; }
  TfrEdgeElement* GetElement() const { return element; }
  void GetTurnFace(int& tag) const;
  // The caller's part face the turning driver mapped the section's face to.
  void GetPartFace(int& tag) const;
  void GetCurve(int& tag) const;
  void GetStartPosition(double out[3]) const;
  void GetEndPosition(double out[3]) const;
  // Appends each face of the element's group, in order.
  void GetPartFaces(AFRList<int>& out) const;

 private:
  TfrEdgeElement* element;
};

class FR_API TfrFeature {
 public:
  // Owns the groove. A groove with an enclosing groove gets a parent wrapper of its own
  // (the turning driver replaces it with the listed wrapper when there is one).
  explicit TfrFeature(AafrFeature* groove = nullptr);
  TfrFeature(const TfrFeature&) = delete;
  TfrFeature& operator=(const TfrFeature&) = delete;
  // Deletes the groove and the parent wrapper this feature made itself, never a parent
  // given with SetParent.
  virtual ~TfrFeature();

  void GetGroove(AafrFeature*& out) const { out = groove; }
  // The old groove is not deleted.
  void SetGroove(AafrFeature* g) { groove = g; }
  void GetParent(TfrFeature*& out) const;
  // Links the wrapper of the enclosing groove (not owned; an owned parent this feature made
  // itself is deleted).
  void SetParent(TfrFeature* p);
  // Links a wrapper made for this link alone: it wraps a groove owned elsewhere and this
  // feature deletes it.
  void AdoptParent(TfrFeature* p);
  // Hands the owned parent wrapper over (to an output list); it owns its groove from then.
  TfrFeature* ReleaseParent();
  // 1 when this wrapper deletes its groove.
  int OwnsGroove() const { return ownsGroove; }
  int GetCategory() const;
  int GetGrooveType() const;
  int GetNumVertices() const;
  int GetNumEdges() const;
  int GetNumEntities() const;
  void FillEdge(TfrEdge& view, int i) const;
  void FillVertex(TfrVertex& view, int i) const;
  void FillEntity(TfrEntity& view, int i) const;
  int ContainsEntity(const TfrEntity& view, int& index) const;
  void GetBody(int& tag) const;
  const char* GetName() const;
  int GetNumAlternativeNames() const;
  const char* const* GetAlternativeNames() const;
  int GetFirstWallIndex() const;
  int GetSecondWallIndex() const;
  int GetBottomIndex() const;
  int GetReferenceEdgeIndex() const;
  int GetTrimAtEnd() const;
  int GetTrimAtStart() const;
  int IsVirtualGroove() const;
  // 0 to 3 as they are, any other class as 4.
  void GetOrientationClass(int& out) const;
  int GetDimensions(double direction[3], double dims[6]) const;
  void GetReferencePosition(double out[3]) const;
  void ComputeReferencePosition(double out[3]) const;
  void GetTransform(double rotation[9], double translation[3], double& scale, int& rotate,
                    int& reflect, int& shear) const;
  // Pointers still owned by the groove.
  void GetProfileSegments(AFRList<FRProfileSegment*>& out) const;
  void GetTrimVertices(AFRList<TfrVertex*>& out) const;
  void GetFirstEdgeElem(TfrEdgeElem& view) const;
  void GetSecondEdgeElem(TfrEdgeElem& view) const;
  void SetFirstEdgeElem(TfrEdgeElem& view) const;
  void SetSecondEdgeElem(TfrEdgeElem& view) const;
  int GetNumEdgeElems() const;
  int FillEdgeElems(AFRList<TfrEdgeElem*>& views) const;

 private:
  AafrFeature* groove;
  int ownsGroove = 1;
  TfrFeature* parent = nullptr;
  // A parent wrapper made for this feature's link alone, which it owns.
  TfrFeature* ownParent = nullptr;
};

class FR_API TfrRegion {
 public:
  explicit TfrRegion(const AFRList<int>& regionFaces = AFRList<int>(), int end = 0);
  virtual ~TfrRegion();

  void GetAxis(double out[3]) const;
  void SetAxis(const double in[3]);
  void GetReferencePosition(double out[3]) const;
  void SetReferencePosition(const double in[3]);
  void SetEndRegion(const int& v) { endRegion = v; }
  void SetRegionIndex(const int& v) { regionIndex = v; }
  void SetRegionCount(const int& v) { regionCount = v; }
  int GetEndRegion() const { return endRegion; }
  int GetRegionIndex() const { return regionIndex; }
  int GetRegionCount() const { return regionCount; }
  void SetRegionType(int t) { regionType = t; }
  int GetRegionType() const { return regionType; }

  AFRList<int> faces;
  // Faces whose box is cut by one of the region's bounding planes.
  AFRList<int> crossingFaces;
  AFRList<int> mergedFaces;

 private:
  int endRegion;
  int regionIndex = 0;
  double axis[3] = {0.0, 0.0, 0.0};
  double referencePosition[3] = {0.0, 0.0, 0.0};
  int regionCount = 0;
  int regionType = 3;
};
