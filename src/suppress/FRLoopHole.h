#pragma once

// The records of face-deletion suppression: a loop hole (the opening one rubber face stands
// for) as a ring of external edges and a ring of external faces, and the working records of
// one solve of it.
//
// Ring convention: the external-edge and external-face lists have the same length N within
// each ring; external face i lies between external edge i and external edge i + 1 (modulo
// N): it is the right face of edge i and the left face of edge i + 1, its start coedge is
// the coedge of edge i + 1 and its end coedge the partner of the coedge of edge i. A loop
// with no edge running into it gives one dummy external edge (null coedge) and one closed
// external face (null start coedge) at the same index.
//
// Ownership: a loop hole owns its external edges, external faces and degenerate vertices; a
// loop-hole result owns its opposite results, vertex senses and the kernel curves still in
// its trail-curve lists. Every other pointer here is borrowed. Kernel entities named by
// handles are never deleted by these records, except those trail curves.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

class FRExternalFace;
class FRLoopHole;

// A coedge held so that it can be found again: when the face it lies on is split, the
// kernel gives the coedges of the new face new tags, while the edge and the vertex at the
// coedge's end keep theirs. The coedge is looked up again from those when it has gone.
class FRCoedgeRef {
 public:
  FRCoedgeRef() = default;
  FRCoedgeRef(const MOD_COEDGE& coedge);  // NOLINT: a coedge converts to its reference
  MOD_COEDGE Get() const;
  int isNULL() const { return m_coedge.isNULL(); }

 private:
  mutable MOD_COEDGE m_coedge;
  MOD_EDGE m_edge;
  MOD_VERTEX m_end;
};

// An edge of the body ending at a boundary vertex of the loop hole without lying on the
// boundary, held through its coedge that ends at that vertex.
class FRExternalEdge {
 public:
  FRExternalEdge() = default;  // a dummy
  explicit FRExternalEdge(const MOD_COEDGE& coedge) : m_coedge(coedge) {}
  // Member by member: the solver puts such copies into the rings of new loop holes.
  FRExternalEdge(const FRExternalEdge& other) = default;
  FRExternalEdge& operator=(const FRExternalEdge& other) = default;
  ~FRExternalEdge();

  MOD_COEDGE GetCoedge() const { return m_coedge.Get(); }
  MOD_EDGE GetEdge() const;
  int IsDummy() const { return m_coedge.isNULL(); }
  // The coedge of the loop face ending at the boundary vertex: the own coedge of a
  // trailing edge (which lies on the loop face), else the partner of the coedge after it.
  MOD_COEDGE GetFeatureCoedge() const;
  // The boundary vertex: the end of the coedge in its own direction.
  MOD_VERTEX GetVertex() const;

  FRExternalFace* GetLeftExternalFace() const { return m_left; }
  FRExternalFace* GetRightExternalFace() const { return m_right; }
  void SetLeftFace(FRExternalFace* face) { m_left = face; }
  void SetRightFace(FRExternalFace* face) { m_right = face; }
  // The faces of the external faces on either side; empty without one.
  MOD_FACE GetLeftFace() const;
  MOD_FACE GetRightFace() const;

  // 1 for an edge the solver made from a trailing edge inside the hole.
  int GetTrailing() const { return m_trailing; }
  void SetTrailing(int trailing) { m_trailing = trailing; }
  // 1 when its two faces lie on the same geometry.
  int IsRedundant() const { return m_redundant; }
  void SetRedundant() { m_redundant = 1; }
  // For a trailing edge: the start edge whose solve made it, and 1 (made from the right
  // trailing edge) or 2 (from the left one).
  FRExternalEdge* GetParentEdge() const { return m_parent; }
  void SetParentEdge(FRExternalEdge* parent) { m_parent = parent; }
  int GetParentSense() const { return m_parentSense; }
  void SetParentSense(int sense) { m_parentSense = sense; }
  // 1 when its new curve is an iso-parameter curve of one of its faces.
  int GetIso() const { return m_iso; }
  void SetIso(int iso) { m_iso = iso; }

 private:
  FRCoedgeRef m_coedge;
  FRExternalFace* m_left = nullptr;
  FRExternalFace* m_right = nullptr;
  int m_trailing = 0;
  int m_redundant = 0;
  FRExternalEdge* m_parent = nullptr;
  int m_parentSense = 0;
  int m_iso = 0;
};

// A face of the body bordering the loop hole between two consecutive external edges.
class FRExternalFace {
 public:
  FRExternalFace() = default;
  FRExternalFace(const MOD_FACE& face, const MOD_LOOP& loop, const MOD_COEDGE& start,
                 const MOD_COEDGE& end);
  FRExternalFace(const FRExternalFace& other) = default;
  FRExternalFace& operator=(const FRExternalFace& other) = default;
  ~FRExternalFace() = default;

  MOD_FACE GetFace() const { return m_face; }
  // The face itself and the faces the codefined solver lets it stand for.
  const AFRList<int>& GetFaceList() const { return m_faces; }
  void AddFace(int face) { m_faces.add(face); }
  MOD_LOOP GetLoop() const { return m_loop; }
  // Null start coedge: the whole loop borders the hole.
  MOD_COEDGE GetStartCoedge() const { return m_start.Get(); }
  MOD_COEDGE GetEndCoedge() const { return m_end.Get(); }
  void SetStartCoedge(const MOD_COEDGE& coedge) { m_start = coedge; }
  void SetEndCoedge(const MOD_COEDGE& coedge) { m_end = coedge; }
  int IsClosed() const { return m_start.isNULL(); }
  // As constructed, whatever the solver moved since.
  MOD_COEDGE GetOriginalStartCoedge() const { return m_originalStart.Get(); }
  MOD_COEDGE GetOriginalEndCoedge() const { return m_originalEnd.Get(); }
  // The turning of its boundary along the hole (radians).
  double GetTotalAngle() const { return m_totalAngle; }
  void SetTotalAngle(double angle) { m_totalAngle = angle; }

  // The smallest distance from the position to the faces of the face list; -1.0 for an
  // empty list.
  double GetClosestDistance(const FRPosition& position) const;

 private:
  MOD_FACE m_face;
  AFRList<int> m_faces;
  MOD_LOOP m_loop;
  FRCoedgeRef m_start;
  FRCoedgeRef m_end;
  FRCoedgeRef m_originalStart;
  FRCoedgeRef m_originalEnd;
  double m_totalAngle = 0.0;
};

// A boundary vertex where more than one external edge ends; opened into an edge of no
// length before solving.
class FRDegenerateVertex {
 public:
  MOD_COEDGE externalCoedge;  // of the second, third ... external edge met about the vertex
  MOD_COEDGE boundaryCoedge;  // of the rubber face, ending at the vertex
  MOD_EDGE splitEdge;         // made when the vertex is opened
};

class FRLoopHole {
 public:
  FRLoopHole() = default;
  // The loop hole takes the records of both lists.
  FRLoopHole(const AFRList<FRExternalEdge*>& edges, const AFRList<FRExternalFace*>& faces);
  // Owners are never copied: a copy would share the records.
  FRLoopHole(const FRLoopHole&) = delete;
  FRLoopHole& operator=(const FRLoopHole&) = delete;
  ~FRLoopHole();

  const AFRList<FRExternalEdge*>& GetExternalEdges() const { return m_edges; }
  const AFRList<FRExternalFace*>& GetExternalFaces() const { return m_faces; }
  const AFRList<FRDegenerateVertex*>& GetDegenerateVertices() const { return m_degenerate; }
  // Takes the records.
  void SetDegenerateVertices(const AFRList<FRDegenerateVertex*>& vertices);
  // An element of the edge list, or null (an inner loop hole).
  FRExternalEdge* GetStartEdge() const { return m_startEdge; }
  void SetStartEdge(FRExternalEdge* edge) { m_startEdge = edge; }
  // Elements of the face list that the opposite-face search skips (not owned).
  const AFRList<FRExternalFace*>& GetForbiddenFaces() const { return m_forbidden; }
  void SetForbiddenFaces(const AFRList<FRExternalFace*>& faces) { m_forbidden = faces; }
  // The rubber face, or the face that took its place while solving.
  MOD_FACE GetLoopFace() const { return m_loopFace; }
  void SetLoopFace(const MOD_FACE& face) { m_loopFace = face; }

  // The edges solving this hole (and its sub-holes) made, in the order made, each once.
  const AFRList<int>& GetCreatedEdges() const { return m_createdEdges; }
  void AddCreatedEdge(int edge) { m_createdEdges.add(edge); }
  void AddCreatedEdges(const AFRList<int>& edges) { m_createdEdges.add(edges); }
  void ResetCreatedEdges() { m_createdEdges.clear(); }
  const AFRList<int>& GetZeroEdges() const { return m_zeroEdges; }
  void AddZeroEdge(int edge) { m_zeroEdges.add(edge); }
  void AddZeroEdges(const AFRList<int>& edges) { m_zeroEdges.add(edges); }
  void ResetZeroEdges() { m_zeroEdges.clear(); }

  // 1 once a solve has completed its changes of the model; back to 0 when undone.
  int GetLoopDone() const { return m_loopDone; }
  void SetLoopDone(int done) { m_loopDone = done; }
  // 1 once its solve started or another solve took it in; never reset.
  int GetLoopProcess() const { return m_loopProcess; }
  void SetLoopProcess(int process) { m_loopProcess = process; }

  // 1 with the first non-null external edge whose edge is the coedge's edge.
  int GetExternalEdge(const MOD_COEDGE& coedge, FRExternalEdge*& edge) const;
  // Debug output goes nowhere.
  void Debug(void*) const {}

 private:
  AFRList<FRExternalEdge*> m_edges;
  AFRList<FRExternalFace*> m_faces;
  AFRList<FRDegenerateVertex*> m_degenerate;
  FRExternalEdge* m_startEdge = nullptr;
  AFRList<FRExternalFace*> m_forbidden;
  MOD_FACE m_loopFace;
  AFRList<int> m_createdEdges;
  AFRList<int> m_zeroEdges;
  int m_loopDone = 0;
  int m_loopProcess = 0;
};

// A face or edge that the extension of a start edge meets. Plain member-by-member copies.
class FROppositeResult {
 public:
  int isFace = 1;                  // 1 a face, 0 an edge
  FRLoopHole* loopHole = nullptr;  // the loop hole the entity belongs to (borrowed)
  FRExternalEdge* edge = nullptr;  // for an edge (borrowed)
  FRExternalFace* face = nullptr;  // for a face (borrowed)
  FRPosition point;                // where the extension meets it (an edge: its vertex)
  double distance = 0.0;           // from the start edge's vertex; negative behind it
  double faceDistance = 0.0;       // from the point to the opposite face's faces
  int adjacentFace = 0;            // next to the start edge's faces (or edge) in the ring
  int parameterBox = 0;            // the point lies in the opposite face's (u, v) box
  int penaltyCount = 0;            // failed checks; fewer go first
};

// The curves and senses chosen for the two trailing edges (sense 1: with the curve).
class FRVertexSense {
 public:
  MOD_CURVE curve1;  // the right trailing edge's
  MOD_CURVE curve2;  // the left trailing edge's
  int sense1 = 1;
  int sense2 = 1;
  void swap();
};

// The working record of one solve of a loop hole from its start edge.
class FRLoopHoleResult {
 public:
  explicit FRLoopHoleResult(FRExternalEdge* startEdge) : m_startEdge(startEdge) {}
  FRLoopHoleResult(const FRLoopHoleResult&) = delete;
  FRLoopHoleResult& operator=(const FRLoopHoleResult&) = delete;
  // Deletes the kernel curves still in both trail-curve lists, the opposite results and the
  // vertex senses.
  ~FRLoopHoleResult();

  FRExternalEdge* GetStartEdge() const { return m_startEdge; }

  // The opposite result tried now: an element of the opposite-result list.
  FROppositeResult* GetOppositeResult() const { return m_opposite; }
  void SetOppositeResult(FROppositeResult* result) { m_opposite = result; }
  // The current opposite result's members; defaults when there is none.
  int IsOppositeFace() const { return m_opposite ? m_opposite->isFace : 0; }
  FRLoopHole* GetOppositeLoopHole() const { return m_opposite ? m_opposite->loopHole : nullptr; }
  FRExternalEdge* GetOppositeEdge() const { return m_opposite ? m_opposite->edge : nullptr; }
  FRExternalFace* GetOppositeFace() const { return m_opposite ? m_opposite->face : nullptr; }
  FRPosition GetOppositePoint() const { return m_opposite ? m_opposite->point : FRPosition(); }
  double GetOppositeDistance() const { return m_opposite ? m_opposite->distance : 0.0; }

  FRVertexSense* GetVertexSense() const { return m_vertexSense; }
  void SetVertexSense(FRVertexSense* sense) { m_vertexSense = sense; }

  MOD_COEDGE GetTrailCoedge() const { return m_trail; }
  void SetTrailCoedge(const MOD_COEDGE& coedge) { m_trail = coedge; }
  MOD_COEDGE GetTrailCoedge1() const { return m_trail1; }
  void SetTrailCoedge1(const MOD_COEDGE& coedge) { m_trail1 = coedge; }
  MOD_COEDGE GetTrailCoedge2() const { return m_trail2; }
  void SetTrailCoedge2(const MOD_COEDGE& coedge) { m_trail2 = coedge; }

  // Candidate curves of the right and the left trailing edge; the result owns the curves
  // from the moment they are set, and an earlier list's curves are deleted then.
  const MODENT_LIST& GetTrailCurves1() const { return m_curves1; }
  const MODENT_LIST& GetTrailCurves2() const { return m_curves2; }
  void SetTrailCurves1(const MODENT_LIST& curves);
  void SetTrailCurves2(const MODENT_LIST& curves);

  // The result takes the records; those of an earlier list are deleted unless the new list
  // holds them too.
  const AFRList<FROppositeResult*>& GetOppositeResultList() const { return m_opposites; }
  void SetOppositeResultList(const AFRList<FROppositeResult*>& results);
  const AFRList<FRVertexSense*>& GetVertexSenseList() const { return m_senses; }
  void SetVertexSenseList(const AFRList<FRVertexSense*>& senses);

 private:
  FRExternalEdge* m_startEdge;
  FROppositeResult* m_opposite = nullptr;
  FRVertexSense* m_vertexSense = nullptr;
  MOD_COEDGE m_trail;
  MOD_COEDGE m_trail1;
  MOD_COEDGE m_trail2;
  MODENT_LIST m_curves1;
  MODENT_LIST m_curves2;
  AFRList<FROppositeResult*> m_opposites;
  AFRList<FRVertexSense*> m_senses;
};

// Exported for hosts; nothing in the library makes or reads them.
class FRExternalAngle {
 public:
  MOD_COEDGE GetStartCoedge() const { return m_start; }
  void SetStartCoedge(const MOD_COEDGE& coedge) { m_start = coedge; }
  MOD_COEDGE GetEndCoedge() const { return m_end; }
  void SetEndCoedge(const MOD_COEDGE& coedge) { m_end = coedge; }
  double GetTotalAngle() const { return m_total; }
  void SetTotalAngle(double angle) { m_total = angle; }

 private:
  MOD_COEDGE m_start;
  MOD_COEDGE m_end;
  double m_total = 0.0;
};

class FRSuppressionContext {
 public:
  FRSuppressionContext() = default;
  FRSuppressionContext(const FRSuppressionContext&) = delete;
  FRSuppressionContext& operator=(const FRSuppressionContext&) = delete;
  ~FRSuppressionContext();

  // 1 with the angle at the face's index, 0 when the face is not listed.
  int GetExternalAngle(const MOD_FACE& face, FRExternalAngle*& angle) const;

 private:
  AFRList<int> m_faces;
  AFRList<FRExternalAngle*> m_angles;  // owned
};
