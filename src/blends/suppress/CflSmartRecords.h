#pragma once

// What the smart suppression of one chamfer or fillet chain finds before any surgery and
// hands from step to step:
// - CflSmartEdgeAttrib, scratch state on each edge of the features being analysed, with one
//   CflSmartCoedgeData per coedge (its type, side, whether a record claimed it);
// - CflChainInfo, the per-chain holder of the records and of the chain's face lists;
// - the info records (CflInfoBase and its kinds): a spring (a sharp edge to restore between
//   the two supports), a cross (a blend end against a face, made into a vertex), a vertex
//   blend (a corner face collapsed into a vertex), a degeneracy (a corner vertex opened into
//   an edge), cuts (runs of support coedges opened), faces handed to face deletion;
// - end splits (a chain end split off and handed to face deletion);
// - the created-geometry records, the curves and points computed for the edges and vertices
//   the surgery makes, attached at the end.
// Everything lives in memory for one chain. Records own what they hold by value or
// std::unique_ptr; the lists of created geometry in CflChainInfo only point.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"

#include <memory>
#include <vector>

class CflChainInfo;
class CflFeature;
class CflInfoBase;
class CflSmartEdgeAttrib;
class MOD_ATTRIB_DEF;
class MOD_ENT;

// The support types of a feature side (1 to 5); 1 alone yields springs.
FR_API int CflIsSupportCoedgeType(int type);

// Scratch state of one coedge during a chain's analysis.
struct FR_API CflSmartCoedgeData {
  // 1 once a record claimed the coedge.
  int handled = 0;
  // A CflCoedgeType: 1 to 5 supports, 6 cross, 7 mitre, 0 none.
  int coedgeType = 0;
  // 1 or 2 for a coedge typed as a support of that side.
  int side = 0;
  CflSmartEdgeAttrib* attrib = nullptr;
  // The spring or cross record that claimed the coedge (not owned).
  CflInfoBase* info = nullptr;
};

// The analysis state of both coedges of an edge, registered on the edge.
class FR_API CflSmartEdgeAttrib : public MOD_ATTRIB {
 public:
  CflSmartEdgeAttrib(const MOD_EDGE& edge, const MOD_ATTRIB_DEF& definition);
  CflSmartEdgeAttrib(const CflSmartEdgeAttrib&) = delete;
  CflSmartEdgeAttrib& operator=(const CflSmartEdgeAttrib&) = delete;
  ~CflSmartEdgeAttrib() override;

  // The data of the edge's first coedge for that coedge, else the partner's.
  CflSmartCoedgeData* GetCoedgeData(const MOD_COEDGE& coedge);

 private:
  int m_firstCoedge = 0;
  CflSmartCoedgeData m_first;
  CflSmartCoedgeData m_partner;
};

// The attribute kind: defined on demand and by the chamfer and fillet session, removed by
// its end (the attributes of one analysis are gone by then).
FR_API void CflDefineSmartEdgeAttrib(const MOD_ENT& entity);
FR_API void CflUndefineSmartEdgeAttrib();
// Null while undefined.
FR_API MOD_ATTRIB_DEF* CflGetSmartEdgeAttribDef();
// Null when the kind is undefined or the edge has none.
FR_API CflSmartEdgeAttrib* CflFindSmartEdgeAttrib(const MOD_EDGE& edge);
// The edge's attribute, made when missing.
FR_API CflSmartEdgeAttrib* CflGetSmartEdgeAttrib(const MOD_EDGE& edge);
// Null when the coedge's edge carries no attribute.
FR_API CflSmartCoedgeData* CflGetSmartCoedgeData(const MOD_COEDGE& coedge);
// The coedge's type and side as typed, -1 and 0 where it has no data.
inline int CflSmartCoedgeType(const MOD_COEDGE& coedge) {
  const CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  return data ? data->coedgeType : -1;
}
inline int CflSmartCoedgeSide(const MOD_COEDGE& coedge) {
  const CflSmartCoedgeData* data = CflGetSmartCoedgeData(coedge);
  return data ? data->side : 0;
}
FR_API void CflRemoveSmartEdgeAttrib(const MOD_EDGE& edge);
// Types every coedge of the feature's face (outer and inner loops) from its feature data:
// spring coedges as their side's support type, cross 6, mitre 7, and a coedge against a
// support face as that support. Claims and records are never cleared.
FR_API void CflAttachSmartEdgeAttrib(CflFeature* feature);
FR_API int CflAttachSmartEdgeAttribs(const AFRList<CflFeature*>& features);
// Removes the attribute from every edge of the feature's face.
FR_API void CflDetachSmartEdgeAttrib(CflFeature* feature);
FR_API int CflDetachSmartEdgeAttribs(const AFRList<CflFeature*>& features);
// Puts coedges of one loop in loop order, from the first whose previous is not listed;
// coedges of other loops are dropped.
FR_API void CflOrderLoopCoedges(AFRList<int>& coedges);

// ---- Created geometry ----

// A curve for an edge the surgery made or kept; owns the curve until it is attached.
struct FR_API CflCreatedEdgeGeom {
  CflCreatedEdgeGeom() = default;
  CflCreatedEdgeGeom(const CflCreatedEdgeGeom&) = delete;
  CflCreatedEdgeGeom& operator=(const CflCreatedEdgeGeom&) = delete;
  // Deletes a curve still held.
  ~CflCreatedEdgeGeom();

  int edge = 0;
  // The reference point: the spring's middle, or a vertex of a cut edge.
  FRPosition position;
  // A CflAngleType: which of the two intersection senses the edge takes.
  int angleType = 2;
  int curve = 0;
  // 1 when the edge runs along the curve.
  int sense = 0;
};

// A point for a vertex the surgery made or kept.
struct FR_API CflCreatedVertexGeom {
  int vertex = 0;
  FRPosition position;
  // 1: found on the curve of an edge (edgeGeom, else edge); 0: projected onto one.
  int kind = 1;
  // Not owned.
  CflCreatedEdgeGeom* edgeGeom = nullptr;
  int edge = 0;
  FRPosition newPosition;
};

// The surface of a face a cut made.
struct FR_API CflCreatedFaceGeom {
  int face = 0;
  int surface = 0;
  int sense = 0;
};

// ---- Info records ----

class FR_API CflInfoBase {
 public:
  CflInfoBase() = default;
  CflInfoBase(const CflInfoBase&) = delete;
  CflInfoBase& operator=(const CflInfoBase&) = delete;
  virtual ~CflInfoBase() = default;
  // Claims the record's coedges.
  virtual void Mark() {}

  // 1 once the surgery made the record's topological change.
  int applied = 0;
};

struct FR_API CflSpringMidPoint {
  // Half way between the middles of the first spring coedge of each side.
  FRPosition position;
  int angleType = 0;
};

// The sharp edge to restore between the two supports of an edge blend.
class FR_API CflSpringInfo : public CflInfoBase {
 public:
  CflSpringInfo() : midPoint(std::make_unique<CflSpringMidPoint>()) {}
  void Mark() override;

  CflFeature* feature = nullptr;
  AFRList<int> springCoedges1;
  AFRList<int> springCoedges2;
  // The blend face when surgery before the collapse made it anew; 0: the feature's own.
  int face = 0;
  std::unique_ptr<CflSpringMidPoint> midPoint;
  std::unique_ptr<CflCreatedEdgeGeom> edgeGeom;
};

// One end of an edge blend against a neighbouring face.
class FR_API CflCrossInfo : public CflInfoBase {
 public:
  void Mark() override;
  // Replaces (and deletes) the vertex geometry held.
  void SetVertexGeom(std::unique_ptr<CflCreatedVertexGeom> geom) { vertexGeom = std::move(geom); }

  AFRList<int> crossEdges;
  // The springs ending here (not owned; entries may be null).
  AFRList<CflSpringInfo*> springInfos;
  // 1 for a run of mitre or untyped coedges against a face outside the chain.
  int mitreCross = 0;
  FRPosition midPoint;
  // Edges whose curves are computed again round the new vertex.
  AFRList<int> extendEdges;
  // A mitre's end face split into pieces on its one surface: the edges from it to the pieces
  // beyond the supports, deleted (the pieces merging into endFace) before the run collapses.
  AFRList<int> seamEdges;
  int endFace = 0;
  // A mitre's end capped by two faces in a row: the blend's edge with one of them (between
  // the run and its support) collapses before the corners open, the vertex it shares with the
  // run going and the other moving to where that face, the run's face and the support meet.
  int collapseEdge = 0;
  int collapseVertex = 0;
  FRPosition collapsePoint;
  // A mitre's end where a face beyond the support (a neighbour's blend or end face at a
  // sheet's corner) stands between the support and the end face: the vertex there stays
  // and opens into a new edge between the two, running to the new corner.
  struct Corner {
    int fin1 = 0;  // ends at the vertex and keeps it
    int fin2 = 0;  // ends at the vertex; its edge moves with the run to the new vertex
  };
  std::vector<Corner> corners;
  std::unique_ptr<CflCreatedVertexGeom> vertexGeom;
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> edgeGeoms;
  // 1 when a face cut took over the vertex (its geometry is the cut's).
  int vertexTakenOver = 0;
  // 1 when the supports change at both ends of the cross (an edge runs on from each, the
  // first of extendEdges from its start): the cross goes only where all four meet at one
  // point.
  int doubleChange = 0;
  // Supports changing at both ends that meet at no one point, though near it: the vertex
  // opens into a short edge between an own and an across support, whose new vertex and edge
  // the surgery records.
  int openCorner = 0;
  // Supports changing at both ends whose two at one end are faces on one plane (a blend's
  // far support slit off the round it touched only along its line of tangency to that plane):
  // the vertex there stays where it is, on that line, and opens into an edge between the two
  // running to the new corner at cornerPoint.
  int flatCorner = 0;
  FRPosition flatPoint;
  FRPosition cornerPoint;
  int openEdge = 0;
  int openVertex = 0;
  std::unique_ptr<CflCreatedVertexGeom> openVertexGeom;
};

// A corner blend face collapsed into one vertex.
class FR_API CflVblInfo : public CflInfoBase {
 public:
  void Mark() override;

  AFRList<int> coedges;
  // Edges between two of the blends ending on the corner (their ends run along mitres to
  // each other as well as to it): they collapse with it.
  AFRList<int> mitreEdges;
  std::unique_ptr<CflCreatedVertexGeom> vertexGeom;
  // Not owned, no repeats.
  AFRList<CflSpringInfo*> springInfos;
};

// A vertex opened into an edge between two cross coedges.
class FR_API CflDegeneracyInfo : public CflInfoBase {
 public:
  int vertex = 0;
  int coedge1 = 0;
  int coedge2 = 0;
  int newEdge = 0;
  int newVertex = 0;
};

// One coedge of a cut walk.
struct FR_API CflEdgeCut {
  int coedge = 0;
  // Type 4 runs: the feature of the face across, else null.
  CflFeature* feature = nullptr;
  // For the edge cut of a face cut: the coedge after the cross coedge across it.
  int crossNext = 0;
};

struct FR_API CflChainCut {
  void Mark();

  int startCoedge = 0;
  int endCoedge = 0;
  std::vector<std::unique_ptr<CflEdgeCut>> edgeCuts;
  // 0 ended at a spring through a cross coedge, 1 at a corner of another support type, 2
  // half of a walk split at a face cut.
  int endKind = 0;
  int forward = 1;
  std::unique_ptr<CflCreatedEdgeGeom> edgeGeom;
};

struct FR_API CflFaceCut {
  void Mark();

  std::vector<std::unique_ptr<CflEdgeCut>> edgeCuts;
  std::unique_ptr<CflCreatedFaceGeom> faceGeom;
  std::unique_ptr<CflCreatedEdgeGeom> startEdgeGeom;
  std::unique_ptr<CflCreatedEdgeGeom> endEdgeGeom;
};

class FR_API CflCutInfo : public CflInfoBase {
 public:
  // Marks its chain cuts and face cuts.
  void Mark() override;

  std::vector<std::unique_ptr<CflChainCut>> chainCuts;
  std::vector<std::unique_ptr<CflFaceCut>> faceCuts;
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> edgeGeoms;
  // The corner vertices of its face cuts.
  std::vector<std::unique_ptr<CflCreatedVertexGeom>> vertexGeoms;
};

// A face handed whole to face deletion.
class FR_API CflDelFaceInfo : public CflInfoBase {
 public:
  // Appends unless present.
  void AddFace(int face) { faces.add(face); }
  AFRList<int> faces;
};

// A run of coedges against faces outside the chain (a hole through a support, or a slot's
// walls and roof in turn) that bites into one side of a plane blend face: between two runs of
// springs on that side, or from such a run across the cross edge into the next blend of the chain,
// on whose face it ends against a run of springs on the same support. The support grows round the
// bite, the run becoming its edges with the face across, their curves computed anew; the blend
// keeps that side along a new edge joining the runs. Two blends bitten across their cross edge are
// first one face: the new edge is then split where the cross edge's far end, the corner, comes to
// lie on it, and the blends part again along an edge to it that collapses.
class FR_API CflBiteInfo : public CflInfoBase {
 public:
  void Mark() override;

  // The spring runs before and after the bite and the bite's coedges, each in loop order;
  // with a cross, the run before is on the first face and the one after on the second.
  AFRList<int> before;
  AFRList<int> after;
  AFRList<int> coedges;
  // Bites in a row along one side of one face make one: the spring runs between them, each
  // in loop order, and where in coedges each bite after the first starts.
  std::vector<AFRList<int>> between;
  std::vector<int> breaks;
  // The cross edge between the two faces, 0 when the bite lies on one face.
  int crossEdge = 0;
  // The springs of the two faces (the second null for one face; not owned), the side (1
  // or 2) of each along the bitten support, and the face along the first one's other side.
  CflSpringInfo* spring = nullptr;
  CflSpringInfo* spring2 = nullptr;
  int side = 0;
  int side2 = 0;
  int otherSupport = 0;
  // The bite's edges, now between the support and the faces across, each with its direction
  // at its point before surgery (which chooses the new curve's sense), and the vertices
  // between them, which go onto those curves (where two faces across meet the support).
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> edgeGeoms;
  std::vector<FRVector> directions;
  std::vector<std::unique_ptr<CflCreatedVertexGeom>> vertexGeoms;
  // With a cross: the corner, where the restored edges meet.
  std::unique_ptr<CflCreatedVertexGeom> cornerGeom;
};

// A side of a plane blend face that runs on past the end of its support: after the springs
// on the support, a run of coedges against faces outside the chain whose edges lie on the
// support's surface (a sloped face stepping down from a wall the blend bevels), then the end
// against one more face, then the other side's springs. The support grows over that part of
// the blend, the run becoming its edges with the faces across as they are; the blend keeps
// that side along a new edge from the springs' far end to the corner at the other side, and
// the corner and the end's edge, now the support's, are computed anew.
class FR_API CflRunOutInfo : public CflInfoBase {
 public:
  void Mark() override;

  // The springs on the support, the run and the end, each in loop order; forward when the
  // springs come first in the loop, else the end does.
  AFRList<int> springs;
  AFRList<int> run;
  int end = 0;
  int forward = 1;
  CflSpringInfo* spring = nullptr;
  int side = 0;
  int otherSupport = 0;
  // The end's edge, with its direction before surgery, and the corner where the restored
  // edge meets the end face; then the corner's other edges, their curves kept or made anew.
  std::unique_ptr<CflCreatedEdgeGeom> endGeom;
  FRVector endDirection;
  std::unique_ptr<CflCreatedVertexGeom> cornerGeom;
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> cornerEdgeGeoms;
};

// A chain end split off and handed, as faces, to face deletion.
class FR_API CflSplitInfo {
 public:
  CflSplitInfo() = default;
  CflSplitInfo(const CflSplitInfo&) = delete;
  CflSplitInfo& operator=(const CflSplitInfo&) = delete;
  virtual ~CflSplitInfo() = default;
  virtual void SetFeature(CflFeature* value) { feature = value; }
  virtual AFRList<int>& GetFaces() { return faces; }
  // Hands the cross records made at this end to the chain record.
  virtual void AddCrossInfos(CflChainInfo& info) = 0;

  AFRList<int> faces;
  // Made by the end split, owned here until handed on.
  std::vector<std::unique_ptr<CflCrossInfo>> crossInfos;
  CflFeature* feature = nullptr;
};

class FR_API CflEndSplitInfo : public CflSplitInfo {
 public:
  CflEndSplitInfo(const MOD_COEDGE& first, const MOD_COEDGE& last)
      : firstCoedge(first), lastCoedge(last) {}
  void AddCrossInfos(CflChainInfo& info) override;

  MOD_COEDGE firstCoedge;
  MOD_COEDGE lastCoedge;
};

// The records of one chain.
class FR_API CflChainInfo {
 public:
  CflChainInfo() = default;
  CflChainInfo(const CflChainInfo&) = delete;
  CflChainInfo& operator=(const CflChainInfo&) = delete;
  ~CflChainInfo() = default;

  // 1 when the coedge was a boundary coedge.
  int RemoveBoundaryCoedge(int coedge) { return boundaryCoedges.remove(coedge); }

  AFRList<int> featureFaces;
  // Faces outside the feature faces sharing a boundary edge or corner with them, and the
  // coedges through which they touch.
  AFRList<int> adjacentFaces;
  AFRList<int> boundaryCoedges;
  std::vector<std::unique_ptr<CflCrossInfo>> crossInfos;
  std::vector<std::unique_ptr<CflSpringInfo>> springInfos;
  std::vector<std::unique_ptr<CflVblInfo>> vblInfos;
  std::vector<std::unique_ptr<CflCutInfo>> cutInfos;
  std::vector<std::unique_ptr<CflDelFaceInfo>> delFaceInfos;
  std::vector<std::unique_ptr<CflBiteInfo>> biteInfos;
  std::vector<std::unique_ptr<CflRunOutInfo>> runOutInfos;
  std::vector<std::unique_ptr<CflEndSplitInfo>> endSplitInfos;
  // Every created edge and vertex whose geometry is computed, in computation order; not
  // owned.
  std::vector<CflCreatedEdgeGeom*> createdEdgeGeoms;
  std::vector<CflCreatedVertexGeom*> createdVertexGeoms;
  std::vector<std::unique_ptr<CflDegeneracyInfo>> degeneracyInfos;
  // Created edges that belong to no record.
  std::vector<std::unique_ptr<CflCreatedEdgeGeom>> ownEdgeGeoms;
};
