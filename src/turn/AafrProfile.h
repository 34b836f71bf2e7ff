#pragma once

// The turned profile: the outer loop of the planar face that a groove recogniser cuts from a
// rotational body in the profile frame (turning axis along X, radius along Y, the face in
// the XY plane with normal +Z), as a closed ring of alternating vertices and edges. The loop
// runs counter-clockwise seen from +Z, so the material lies to the left of the direction of
// travel: the outer diameter runs towards -X, the bore towards +X, the right end up and the
// left end down. A corner at which the ring turns left is convex (1), one at which it turns
// right concave (0).
//
// Every edge gets a curve kind (0 line, 1 circle, else the kernel's), a convexity and a
// direction letter:
//   "A".."H"  a straight edge running towards 0, (0, 90), 90, (90, 180), 180, (180, 270),
//             270, (270, 360) degrees (0 = +X, 90 = +Y);
//   "I".."P"  a convex arc whose start point, seen from its centre, lies in class A..H;
//   "X", "Q".."W"  a concave arc, classes A..H in that order;
//   "Z"       any other edge (and, in a constraint, any letter).
// Short lines and small tangent arcs are then replaced by AafrChamfer and AafrFillet blends
// (AafrCflRecogniser.h). Lengths in metres (the profile frame's), angles in radians unless
// named in degrees; tolerances FR_RESABS.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class AafrConstraint;
class AafrEdge;
class AafrVertex;
class TfrEdgeElement;

// The direction letter ("A" to "H") of a vector in the profile plane.
char AafrDirectionLetter(const FRVector& v);

class AafrEntity {
 public:
  AafrEntity() = default;
  // Links and convexity copied.
  AafrEntity(const AafrEntity& other) = default;
  AafrEntity& operator=(const AafrEntity&) = delete;
  virtual ~AafrEntity() = default;

  virtual void Classify() = 0;
  // 1 when the entity satisfies the constraint (null: 0).
  virtual int Matches(const AafrConstraint* constraint) const;

  int GetConvex() const { return convex; }
  void SetConvex(int value) { convex = value; }

  // Links of the ring: an edge's next is its end vertex and its prev its start vertex; a
  // vertex's next is its outgoing edge and its prev its incoming edge. The reference forms
  // let the caller relink.
  AafrEntity*& Next() { return next; }
  AafrEntity*& Prev() { return prev; }
  AafrEntity* Next() const { return next; }
  AafrEntity* Prev() const { return prev; }
  AafrEntity* NextNext() const { return next ? next->next : nullptr; }
  AafrEntity* PrevPrev() const { return prev ? prev->prev : nullptr; }

 protected:
  AafrEntity* next = nullptr;
  AafrEntity* prev = nullptr;
  int convex = 0;
};

class AafrVertex : public AafrEntity {
 public:
  explicit AafrVertex(const FRPosition& at) : position(at) {}
  AafrVertex(const AafrVertex& other) = default;

  void Classify() override;
  int Matches(const AafrConstraint* constraint) const override;
  FRPosition GetPosition() const { return position; }

  AafrEdge* InEdge() const;
  AafrEdge* OutEdge() const;

  // The process-wide concave-angle rule of vertex matching: with the switch on, a concave
  // vertex whose corner angle exceeds the angle (degrees) passes a convex vertex constraint.
  static void SetConcaveAngle(int on, double degrees);
  static int IsConcaveAngleOn();
  static double GetConcaveAngle();

 private:
  FRPosition position;
};

class AafrEdge : public AafrEntity {
 public:
  // The part face across the coedge is read at once (sameSurfaceFaces).
  explicit AafrEdge(const MOD_COEDGE& c);
  // The face handle is not copied.
  AafrEdge(const AafrEdge& other);

  void Classify() override;
  int Matches(const AafrConstraint* constraint) const override;

  int GetCurveType() const { return curveType; }
  char GetLetter() const { return letter; }
  int IsBlend() const { return isBlend; }
  // 0 chamfer, 1 fillet, 2 any other edge.
  int GetBlendKind() const { return blendKind; }
  double GetLength() const { return coedge.length(); }
  const MOD_COEDGE& GetCoedge() const { return coedge; }
  void SetCoedge(const MOD_COEDGE& c) { coedge = c; }
  // The face handle the turning driver stores (a part face after its mapping).
  void SetFace(const MOD_FACE& f) { face = f; }
  MOD_FACE GetFace() const { return face; }
  const MODENT_LIST& GetSameSurfaceFaces() const { return sameSurfaceFaces; }

  // The unit tangent of the ring at p: Z x the outward normal of the face across the coedge,
  // the direction of travel also inside a curved edge.
  FRUnitVector GetTangent(const FRPosition& p) const;
  FRUnitVector GetPartnerNormal(const FRPosition& p) const;
  // The face of the caller's part the edge lies on (the part link of the face across the
  // coedge); empty when that face has none.
  MOD_FACE GetPartnerFace() const;

  // Ignored when null or present.
  void AddEdgeElement(TfrEdgeElement* element);
  void SetEdgeElements(const AFRList<TfrEdgeElement*>& elements) { edgeElements = elements; }
  void GetEdgeElements(AFRList<TfrEdgeElement*>& out) const { out = edgeElements; }
  const AFRList<TfrEdgeElement*>& EdgeElements() const { return edgeElements; }

  AafrVertex* StartVertex() const;
  AafrVertex* EndVertex() const;
  // The edges before and after this one in the ring.
  AafrEdge* PrevEdge() const;
  AafrEdge* NextEdge() const;

 protected:
  MOD_COEDGE coedge;
  int curveType = 8;
  char letter = 'Z';
  int isBlend = 0;
  int blendKind = 2;
  AFRList<TfrEdgeElement*> edgeElements;
  MODENT_LIST sameSurfaceFaces;
  MOD_FACE face;
};

class AafrLine : public AafrEdge {
 public:
  explicit AafrLine(const MOD_COEDGE& c) : AafrEdge(c) {}
  AafrLine(const AafrLine& other) = default;

  void Classify() override;
  // Unit vector from the coedge's start to its end.
  FRUnitVector GetDirection() const { return direction; }

 protected:
  FRPosition point;
  FRUnitVector direction;
};

class AafrChamfer : public AafrLine {
 public:
  AafrChamfer(const AafrLine& line, int convexity);

  // The turn against the preceding edge (radians) and the extent along it.
  void ComputeMeasures();
  double GetAngle() const { return angle; }
  double GetChamferLength() const { return length; }

 private:
  double angle = 0.0;
  double length = 0.0;
};

class AafrArc : public AafrEdge {
 public:
  explicit AafrArc(const MOD_COEDGE& c) : AafrEdge(c) {}
  AafrArc(const AafrArc& other) = default;

  void Classify() override;
  FRPosition GetCentre() const { return centre; }
  // Normal of the arc's plane oriented by its run (+Z for a convex arc).
  FRUnitVector GetAxis() const { return axis; }
  double GetRadius() const { return radius; }

 protected:
  FRPosition centre;
  FRUnitVector axis;
  double radius = 0.0;
};

class AafrFillet : public AafrArc {
 public:
  explicit AafrFillet(const AafrArc& arc);

  // ratio: the coedge's length over the radius, the swept angle in radians.
  void ComputeRatio();
  double GetRatio() const { return ratio; }

 private:
  double ratio = 0.0;
};

class AafrProfile {
 public:
  // The ring of the face's outer loop; empty for a face without one.
  explicit AafrProfile(const MOD_FACE& face);
  AafrProfile(const AafrProfile&) = delete;
  AafrProfile& operator=(const AafrProfile&) = delete;
  // Deletes every entity still in the ring.
  virtual ~AafrProfile();

  int GetNumEntities() const { return entities.num_entry(); }
  // Null outside 0 .. count - 1.
  AafrEntity* GetEntity(int index) const;
  // The edge entering the left-most, lowest vertex.
  AafrEdge* GetStart() const { return start; }
  int GetStartReplaced() const { return startReplaced; }
  // The index of the entity, -1 when it is not in the ring.
  int IndexOf(const AafrEntity* entity) const;

  void SetMaximumFilletRadius(double r) { maximumFilletRadius = r; }
  void SetChamferLengthRatio(double r) { chamferLengthRatio = r; }
  void SetFortyFiveDegreeOnly(int on) { fortyFiveDegreeOnly = on; }

  // Classifies every edge, then every vertex, then recognises blends; 0 for an empty ring.
  int ClassifyAll();
  void UpdateStart();
  // Puts e just before `before` in the ring's list (at the end when `before` is entity 0);
  // the caller links it. Nothing when `before` is not in the ring. Returns 0.
  int InsertBefore(AafrEntity* e, AafrEntity* before);
  // Takes e out of the list, not deleting it (the caller owns it then): 1, or 0 when it is
  // not in the ring. Removing the start edge makes the following edge the start.
  int Remove(AafrEntity* e);
  double GetMaxEdgeLength() const;
  // Replaces the edges of the list (entities at its odd places) that are chamfers or
  // fillets by blend entities, in the list and in the ring; the old edges are deleted.
  void RecogniseBlends(AFR_Lin_List& list);

  // A new AafrLine, AafrArc or AafrEdge for the coedge by its curve kind.
  static AafrEdge* CreateEdge(const MOD_COEDGE& c);
  // The curve kind: 0 line, 1 circle, otherwise the kernel's kind (a trimmed line is 0).
  static int CurveKind(const MOD_COEDGE& c);

 private:
  void CreateEntities(const MODENT_LIST& loop);
  void FindEndPoints(const MODENT_LIST& loop, FRPosition& left, FRPosition& right) const;
  void FindEndIndices(const MODENT_LIST& loop, int& s, int& f) const;
  AafrEdge* AddCoedge(const MOD_COEDGE& c, AafrEdge* prevEdge);

  AafrEdge* start = nullptr;
  int startReplaced = 0;
  MODENT_LIST coedges;
  AFR_Lin_List entities;
  double maximumFilletRadius = 0.0;
  double chamferLengthRatio = 0.0;
  int fortyFiveDegreeOnly = 0;
};

namespace fr::turn {

// Typed views of ring entities; null for null or another kind.
inline AafrEdge* EdgeOf(AafrEntity* e) { return dynamic_cast<AafrEdge*>(e); }
inline AafrVertex* VertexOf(AafrEntity* e) { return dynamic_cast<AafrVertex*>(e); }
inline const AafrEdge* EdgeOf(const AafrEntity* e) { return dynamic_cast<const AafrEdge*>(e); }
inline const AafrVertex* VertexOf(const AafrEntity* e) {
  return dynamic_cast<const AafrVertex*>(e);
}

}  // namespace fr::turn
