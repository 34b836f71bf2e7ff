#pragma once

// A groove found on the turned profile: the run of profile entities it covers (vertex, edge,
// ..., vertex, in ring order; edges at odd places), its name, codes and the geometry
// measured on it. The groove recogniser makes one per signature match, per user
// turn-profile match and per side feature (an end face, the outer or the inner diameter);
// the turned-feature output wraps each in a TfrFeature. The entities belong to the profile.
//
// Codes: category 0 signature match, 1 side feature, 2 user turn profile, 3 none; groove
// type 0 outer diameter, 1 left face, 2 right face, 3 and 4 inner diameter before and after
// the point where the profile meets the axis, 5 inner diameter, 6 none. Coordinates are the
// profile frame's (x axial, y radial, metres); tolerances FR_RESABS and FR_KERN_RESABS.
//
// TfrEdgeElement is the section element of one profile edge: the face it is the section of,
// the caller's part face the turning driver maps that to, and the edge's curve and ends.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

#include <string>

class AafrEdge;
class AafrEntity;
class AafrVertex;
class FRProfileSegment;
class TfrVertex;

class TfrEdgeElement {
 public:
  TfrEdgeElement() = default;
  TfrEdgeElement(const TfrEdgeElement&) = delete;
  TfrEdgeElement& operator=(const TfrEdgeElement&) = delete;
  // Deletes the owned curve from the model.
  virtual ~TfrEdgeElement();

  void SetFace(const MOD_FACE& f) { face = f; }
  MOD_FACE GetFace() const { return face; }
  void SetPartFace(const MOD_FACE& f) { partFace = f; }
  MOD_FACE GetPartFace() const { return partFace; }
  void SetPartFaces(const AFRList<int>& faces) { partFaces = faces; }
  void GetPartFaces(AFRList<int>& out) const { out = partFaces; }
  // Stores a new copy of the curve (the one held before is deleted).
  void SetCurve(const MOD_CURVE& c);
  MOD_CURVE GetCurve() const { return curve; }
  void SetStartPosition(const FRPosition& p) { startPosition = p; }
  void SetEndPosition(const FRPosition& p) { endPosition = p; }
  FRPosition GetStartPosition() const { return startPosition; }
  FRPosition GetEndPosition() const { return endPosition; }

 private:
  MOD_FACE face;
  MOD_FACE partFace;
  AFRList<int> partFaces;
  MOD_CURVE curve;
  FRPosition startPosition;
  FRPosition endPosition;
};

class AafrFeature {
 public:
  AafrFeature();
  explicit AafrFeature(const char* groove);
  AafrFeature(const AafrFeature&) = delete;
  AafrFeature& operator=(const AafrFeature&) = delete;
  // Frees the names, deletes the profile segments, the trim vertices and the groove's body
  // (unless released); never the entities, edge elements or the parent.
  virtual ~AafrFeature();

  // The run. AddEntity counts the entity by the run's parity before it goes in (even: a
  // vertex, odd: an edge); atStart 1 puts it first.
  void AddEntity(AafrEntity* entity, int atStart = 0);
  // Inserts at the reference's place, then recounts from the run's length.
  void InsertEntity(AafrEntity* entity, AafrEntity* reference);
  int RemoveEntity(AafrEntity* entity);
  void ReplaceEntity(AafrEntity* entity, int index);
  int FindEntity(AafrEntity* entity, int* index = nullptr) const;
  AafrEntity* GetEntity(int index) const;
  AafrEdge* GetEdge(int i) const;
  AafrVertex* GetVertex(int i) const;
  int GetNumEntities() const { return vertexCount + edgeCount; }
  int GetNumVertices() const { return vertexCount; }
  int GetNumEdges() const { return edgeCount; }
  // The run's length as held (the counts follow it except where a caller edits it).
  int GetRunLength() const { return entities.num_entry(); }
  void ClearRun();
  // Drops the vertex and edge beyond the opening once, when a trim flag is set.
  void TrimOpenEnd();

  // Names and codes.
  const char* GetName() const { return name.c_str(); }
  void SetName(const char* groove) { name = groove ? groove : ""; }
  void SetNameCount(int n) { nameCount = n; }
  int GetNameCount() const { return nameCount; }
  // Nothing when the array is null or nameCount is not positive; else copies of the first
  // nameCount texts replace the names held.
  void SetAlternativeNames(const char* const* names);
  const char* const* GetAlternativeNames() const { return alternativeNames; }
  void SetCategory(int c) { category = c; }
  int GetCategory() const { return category; }
  void SetGrooveType(int t) { grooveType = t; }
  int GetGrooveType() const { return grooveType; }
  int IsVGroove() const;
  int IsRadiusGroove() const;
  int IsDoveTailGroove() const;
  int IsContourGroove() const;

  // Geometry.
  MOD_BODY GetBody() const { return body; }
  void SetBody(const MOD_BODY& b) { body = b; }
  // The body is the caller's from now on.
  MOD_BODY ReleaseBody();
  void SetReferencePosition(const FRPosition& p) { referencePosition = p; }
  FRPosition GetReferencePosition() const { return referencePosition; }
  // Whether the reference position is a point of the opening, not the marker of one that
  // crosses the groove's own edges.
  int HasOpeningReference() const { return openingCrossed ? 0 : 1; }
  void SetReferenceEdgeIndex(int i) { referenceEdgeIndex = i; }
  int GetReferenceEdgeIndex() const { return referenceEdgeIndex; }
  int GetFirstWallIndex() const { return firstWallIndex; }
  int GetSecondWallIndex() const { return secondWallIndex; }
  int GetBottomIndex() const { return bottomIndex; }
  FRUnitVector GetDirection() const { return direction; }
  // The direction and the dimensions in output order: bottom width, parallel-wall distance,
  // top width, smaller side depth, larger side depth (height), bottom radius; 1.
  int GetDimensions(FRUnitVector& dir, double dims[6]) const;
  void SetTransform(const FRTransf& t) { placement = t; }
  FRTransf GetTransform() const { return placement; }
  int GetTrimAtEnd() const { return trimAtEnd; }
  int GetTrimAtStart() const { return trimAtStart; }

  // Edge elements and lists.
  void SetFirstEdgeElement(TfrEdgeElement* e) { firstEdgeElement = e; }
  void SetSecondEdgeElement(TfrEdgeElement* e) { secondEdgeElement = e; }
  TfrEdgeElement* GetFirstEdgeElement() const { return firstEdgeElement; }
  TfrEdgeElement* GetSecondEdgeElement() const { return secondEdgeElement; }
  void SetEdgeElements(const AFRList<TfrEdgeElement*>& elements);
  void GetEdgeElements(AFRList<TfrEdgeElement*>& out) const { out = edgeElements; }
  int GetNumEdgeElements() const { return edgeElementCount; }
  // The feature owns the segments it is given.
  void SetProfileSegments(const AFRList<FRProfileSegment*>& segments);
  void GetProfileSegments(AFRList<FRProfileSegment*>& out) const { out = profileSegments; }
  // The feature owns the trim vertices it is given.
  void SetTrimVertices(const AFRList<TfrVertex*>& vertices);
  void GetTrimVertices(AFRList<TfrVertex*>& out) const { out = trimVertices; }
  void SetParent(AafrFeature* p) { parent = p; }
  AafrFeature* GetParent() const { return parent; }

  // Walls, direction, orientation and dimensions.
  void AssignWallIndices();
  void AssignDoveTailWallIndices();
  int StartsWithConvexEdge() const;
  int ComputeDirection();
  // 0 radial walls (or an axial bottom), 1 axial walls (or a radial bottom), 2 shoulders
  // running the same way, 3 otherwise, 4 a virtual V groove whose shoulder lines meet
  // beyond its mouth.
  int GetOrientationClass() const;
  int GetVGrooveOrientationClass() const;
  int ComputeDimensions();
  void TrimLongEndChamfers(int& trimmedStart, int& trimmedEnd, double ratio);

  // Virtual grooves and the reference position.
  int IsVirtualGroove();
  int IsVirtualContourGroove();
  // The outer point of an arc edge of a contour groove, in the variant of the groove's name.
  int FindContourExtreme(const AafrEdge* edge, FRPosition& out) const;
  // Sets referencePosition (and maybe referenceEdgeIndex and a trim flag), recomputes the
  // dimensions and returns the position; farPoint null takes the default far vertex.
  FRPosition ComputeReferencePosition(const FRPosition* farPoint = nullptr);

  // The edges before and after the run in the ring.
  AafrEdge* EdgeBefore() const;
  AafrEdge* EdgeAfter() const;

 private:
  void FreeNames();

  std::string name;
  int nameCount = 0;
  char** alternativeNames = nullptr;
  int heldNames = 0;
  AFR_Lin_List entities;
  int vertexCount = 0;
  int edgeCount = 0;
  int category = 3;
  int grooveType = 6;
  MOD_BODY body;
  int trimAtEnd = 0;
  int trimAtStart = 0;
  int trimmed = 0;
  AFRList<FRProfileSegment*> profileSegments;
  int virtualGroove = 0;
  int referenceEdgeIndex = -1;
  FRPosition referencePosition;
  int openingCrossed = 0;
  int secondWallIndex = -1;
  int firstWallIndex = -1;
  int bottomIndex = -1;
  FRUnitVector direction = FRUnitVector::FromNormalised(0.0, 0.0, 1.0);
  double dimensions[6] = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
  AafrFeature* parent = nullptr;
  int virtualGrooveKnown = 0;
  FRTransf placement;
  TfrEdgeElement* firstEdgeElement = nullptr;
  TfrEdgeElement* secondEdgeElement = nullptr;
  int edgeElementCount = 0;
  AFRList<TfrEdgeElement*> edgeElements;
  AFRList<TfrVertex*> trimVertices;
};

namespace fr::turn {

// The point where the line through p along dir meets the profile edge (its curve's other
// meeting points for a curved edge): 1 when it lies on the edge; the candidate is written
// either way for a line edge.
int IntersectLineWithProfileEdge(const FRPosition& p, const FRUnitVector& dir, const AafrEdge* edge,
                                 FRPosition& out);
int IntersectLineWithCurvedEdge(const FRPosition& p, const FRUnitVector& dir, const AafrEdge* edge,
                                FRPosition& out);

}  // namespace fr::turn
