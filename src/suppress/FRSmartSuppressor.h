#pragma once

// Removal of a volume feature from a solid by face deletion: the feature's faces give way to
// rubber faces without geometry, one per boundary loop of their region; each becomes a loop
// hole that is closed edge by edge, the faces around it grown across until they meet; the
// new faces are merged into their neighbours; and the solid of the removed volume can be
// built. SuppressFeature runs the whole of it under one rollback mark: it succeeds with a
// body that passed every check asked for, or leaves the body exactly as it was.
//
// Inputs: a body, an FRVolumeFeature (feature faces, base faces, 1 depression, 2
// protrusion, 0 neither) and FRSmartSuppressorControls. Failures are a 0 result; no message
// code is raised. Limits: a feature whose faces leave an inner boundary loop, or a vertex
// where they do not fan simply, is refused; a loop hole without edges running into it is
// closed only inside an inner loop of one face.
//
//   FRSmartSuppressor suppressor;
//   FRSmartSuppressorControls controls;   // defaults: solid made, checked and handed back
//   MOD_BODY solid;
//   if (suppressor.SuppressFeature(body, &feature, controls, solid)) { ... solid.delete_body(); }

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"
#include "suppress/FRLoopHole.h"

class FRVolumeFeature;

// The options of one suppression: plain public fields. The driver switches an option on only
// when it is exactly 1; some tests of the solver take any value but 0 as on.
class FRSmartSuppressorControls {
 public:
  // positionTolerance takes the value FR_RESABS has now.
  FRSmartSuppressorControls();

  // 1: sheets of the feature faces and of the created faces are sewn into the feature
  // solid, handed back. 0: the solid is made only for volumeCheck and deleted again.
  int createFeatureSolid = 1;
  // 1: the extended curves of the external edges are attached and the created faces merged
  // into their neighbours. 0: neither; the curves are deleted.
  int mergeCreatedFacesFlag = 1;
  // 1: the entities opposite a start edge are sought in its own loop hole only, and (with
  // singleShellCheck) the single-shell check runs. 0: also in the other unsolved holes.
  int separateLoopHoles = 1;
  // 1: a failed sub-problem is retried with other choices, then the next opposite entity.
  int multipleSolutions = 0;
  int checkBaseFaces = 1;     // every base face is checked at the end
  int checkCreatedFaces = 0;  // the created faces are checked right after healing
  // 1: the feature solid must be made and must overlap no material (for a depression a
  // copy of the body is taken first to check against).
  int volumeCheck = 1;
  // 1: a sub-loop-hole's start edge is chosen; 0: its first trailing edge starts it.
  int computeStartEdge = 1;
  int singleShellCheck = 1;  // with separateLoopHoles: refuse a feature that cuts the body
  // Cross-product length below which two normals count as parallel.
  double tangencyTolerance = 0.1;
  // Metres: point-on-curve and point-on-surface tests.
  double positionTolerance;
};

class FRSmartSuppressor {
 public:
  FRSmartSuppressor();
  // Member by member; the kernel entities named are not copied.
  FRSmartSuppressor(const FRSmartSuppressor& other) = default;
  FRSmartSuppressor& operator=(const FRSmartSuppressor& other) = default;
  // Deletes nothing in the model.
  ~FRSmartSuppressor();

  // Forgets the last run's feature, lists, table and working copy (the table's curves are
  // not deleted); controls and body box stay.
  void Init();

  // Removes the feature from the body: 1 when removed and every check asked for passed,
  // with the feature solid in solid when createFeatureSolid is 1 and it could be made (the
  // caller owns it). 0 with the body exactly as it was and solid empty.
  int SuppressFeature(const MOD_BODY& body, FRVolumeFeature* feature,
                      const FRSmartSuppressorControls& controls, MOD_BODY& solid);

  // Merges the created faces into the faces around them (the created and base lists lose
  // the faces merged away): 1, or 0 with the body partly merged. A second call works on
  // what the first left. The body argument is not read.
  int MergeCreatedFaces(const MOD_BODY& body);

  // Replaces the faces by one face without geometry per boundary loop of their region,
  // appended to rubberFaces; coverFlag 1 covers every loop on its own. 0 for a region with an
  // inner boundary loop, a vertex inside it that is not a simple fan, or a deletion that
  // does not leave one body (the body may then be changed: callers hold a mark).
  int MergeInnerFaces(const MOD_BODY& body, const AFRList<int>& faces, AFRList<int>& rubberFaces,
                      int coverFlag);

  // The feature solid of the feature on the body, the body left exactly as it was: 1 with
  // the solid (the caller's), 0 with solid empty.
  int CreateSolidFromFaces(const MOD_BODY& body, FRVolumeFeature* feature,
                           const FRSmartSuppressorControls& controls, MOD_BODY& solid);

  const AFRList<int>& GetCreatedFaces() const { return m_createdFaces; }
  const AFRList<int>& GetBaseFaces() const { return m_baseFaces; }
  FRVolumeFeature* GetVolumeFeature() const { return m_volumeFeature; }
  const FRSmartSuppressorControls& GetSmartSuppressionControls() const { return m_controls; }
  void* GetDebugFile() const { return m_debugFile; }

 protected:
  // The steps. Each answers 1 for success and 0 for failure; what a failed step changed in
  // the model is left for the driver's rollback.

  // Loop holes: rubber faces, loop-hole rings, preparation, solving, clean-up.
  int DeleteFaces(const MOD_BODY& body, const AFRList<int>& faces);
  int CreateLoopHole(const MOD_FACE& rubberFace, FRLoopHole*& hole);
  int InitLoopHole(FRLoopHole* hole);
  int ComputeExternalEdge(FRLoopHole* hole);
  int SplitDegeneracies(FRLoopHole* hole);
  int MakeDegeneracies(FRLoopHole* hole);
  int DeleteLoopHole(FRLoopHole* hole);
  int DeleteInnerLoopHole(FRLoopHole* hole);
  int UndoLoopHole(FRLoopHole* hole);
  void SetMergedCaseFlag(int&, int) {}

  // Solving one loop hole for the result's current opposite entity.
  int SolveDelfaceProblem(FRLoopHole* hole, FRLoopHoleResult* result);
  int SolveFaceSubProblems(FRLoopHole* hole, FRLoopHoleResult* result);
  int SolveCodefinedSubProblems(FRLoopHole* hole, FRLoopHoleResult* result);
  int CreateCodefinedEdge(FRLoopHole* hole, FRLoopHoleResult* result);
  int IsCreatedFaceComplete(const MOD_FACE& face);
  int SetCodefinedGeometry(const MOD_FACE& face, const MOD_FACE& reference);
  int AssignLoops(const MOD_FACE&, const MOD_FACE&, const AFRList<int>&, const AFRList<int>&) {
    return 1;
  }

  // The entities a start edge's extension meets, best first.
  int FindOppositeEntity(FRLoopHole* hole, AFRList<FROppositeResult*>& results);
  int FindOppositeFaces(FRExternalEdge* start, FRLoopHole* hole,
                        AFRList<FROppositeResult*>& results);
  int FindOppositeEdges(FRExternalEdge* start, FRLoopHole* hole,
                        AFRList<FROppositeResult*>& results);
  // 1 ahead of the edge's vertex on its extension, -1 behind it, 0 not acceptable.
  int CheckEdgeExtension(FRExternalEdge* edge, const FRPosition& point);
  // 1 when the point is on the inner side of the face's boundary at the hole.
  int GetBoundaryType(FRExternalFace* face, const FRPosition& point);
  int IsInParameterBox(const MOD_FACE& face, const FRPosition& point);
  int ComputeIntersectionPoint(const MOD_FACE& face, const MOD_CURVE& curve, const FRPosition& near,
                               FRPosition& out);

  // Geometry of the extended faces.
  int ExtendSurfaces(FRLoopHole* hole);
  int ComputeIsoEdgeGeometry(const MOD_EDGE& edge, MOD_CURVE& curve, int& sense);
  int ComputeIntersectedEdgeGeometry(const MOD_EDGE& edge, MOD_CURVE& curve, int& sense);
  int ComputeAnalyticEdgeGeometry(const MOD_EDGE&, const MOD_CURVE&, int) { return 0; }
  int ComputeSharpEdgeGeometry(const MOD_EDGE& edge, const MOD_FACE& face1, const MOD_FACE& face2,
                               const FRPosition& point, MODENT_LIST& curves, int& iso);
  int ComputeExtendedEdgeGeometry(const MOD_EDGE& edge, const MOD_COEDGE& external,
                                  const MOD_VERTEX& vertex, int trailing, int keepSense);
  // The curve (not a copy) and sense an external edge has once its faces are extended.
  int GetExternalEdgeGeometry(const MOD_EDGE& edge, int trailing, MOD_CURVE& curve, int& sense);
  int SetExternalEdgeGeometry(const AFRList<int>& edges, const MODENT_LIST& curves,
                              const AFRList<int>& senses);
  int TestPointOnEdges(const MOD_VERTEX& vertex, const FRPosition& position);
  int CheckVertexGeometry(const MOD_VERTEX& vertex);
  int TestCurveOnCurve(const MOD_CURVE& first, const MOD_CURVE& second, const FRPosition&);
  int TestCurveOnSurface(const MOD_FACE& face, const MOD_CURVE& curve, const FRPosition& point);
  int SetGeometryBeforeMerging() { return 1; }
  int CompleteGeometry(const MOD_FACE&) { return 1; }
  int SetGeometryAfterMerging(const MOD_BODY&, int) { return 1; }

  // Angles around a loop hole.
  int ComputeBoundaryAngle(FRLoopHole* hole, const MOD_COEDGE& start, const MOD_COEDGE& end,
                           double& total);
  int ComputeExternalAngles(FRLoopHole* hole);
  int ComputeAngleVariation(FRLoopHole* hole, FRLoopHoleResult* result, int rightSense,
                            int leftSense, double& variation, int& unused);
  int ComputeEdgeSense(FRLoopHole* hole, FRLoopHoleResult* result);
  // Gives a trailing edge a copy of the curve with the sense, its free end a hair from the
  // point along the direction that sense gives.
  int AttachTrailingCurve(const MOD_COEDGE& trail, const MOD_VERTEX& freeEnd,
                          const MOD_CURVE& curve, int sense, const FRPosition& point);
  int UpdateExternalAngles(FRLoopHole* hole, FRLoopHoleResult* result, FRLoopHole* first,
                           FRLoopHole* second);
  int UpdateExternalAnglesLoopDependent(FRLoopHole* hole, FRLoopHoleResult* result,
                                        FRLoopHole* merged);

  // Codefined external edges.
  // Puts a copy of the edge's curve on it the other way round.
  void ReverseEdgeCurve(const MOD_EDGE& edge);
  int AreExternalEdgesCodefined(FRExternalEdge* first, FRExternalEdge* second);
  int CheckCodefinedEdges(FRExternalEdge* first, FRExternalEdge* second);

  // Feature solid and stamping.
  int MakeSheetBodies(const AFRList<int>& faces, MODENT_LIST& sheets);
  void DeleteSheetBodies(MODENT_LIST& sheets);
  int CreateFeatureSolid(FRVolumeFeature* feature, MODENT_LIST& featureSheets,
                         MODENT_LIST& createdSheets, MOD_BODY& solid);
  int GetEntitiesToStamp(const MOD_BODY&, const AFRList<int>&, MODENT_LIST*, int, int&) {
    return 1;
  }

  // Result checks.
  int PerformVolumeCheck(const MOD_BODY& body, const MOD_BODY& solid, double unused);
  int PerformLocalCheckBaseFaces();
  int PerformLocalCheckCreatedFaces();

  // The loop holes of the running DeleteFaces, in solving order.
  const AFRList<FRLoopHole*>& GetLoopHoles() const { return m_loopHoles; }
  const AFRList<int>& GetExtendedEdges() const { return m_extendedEdges; }
  const MODENT_LIST& GetExtendedCurves() const { return m_extendedCurves; }

 private:
  // One solve of a loop hole against an opposite face, and its steps (FRSuppressSolve.cpp).
  struct FaceSolve;
  // Makes one loop face of the two holes' loop faces.
  int MergeLoopFaces(FRLoopHole* hole, FRLoopHole* other);
  // The connecting edge from the start vertex to the opposite point and the two trailing
  // edges from there, on the feature coedge's loop.
  int BuildTrailingEdges(FaceSolve& solve, FRLoopHoleResult* result);
  // The curves the trailing edges run on: along a neighbour's curve, or where the start
  // edge's faces meet the opposite face.
  int ComputeTrailCurves(FaceSolve& solve, FRLoopHoleResult* result);
  // The start edge's hole and the opposite face's hole joined across the connecting edge.
  int JoinLoopHoles(FaceSolve& solve, FRLoopHole* hole, FRLoopHoleResult* result);
  // The start edge's hole cut in two along the connecting edge, each part solved; another
  // opposite entity is tried when neither way round solves.
  int SplitLoopHole(FaceSolve& solve, FRLoopHole* hole, FRLoopHoleResult* result);
  void DeleteLoopHoles();
  // Makes the opposite entity after the current one current and solves for it: 0 when
  // there is none.
  int TryNextOpposite(FRLoopHole* hole, FRLoopHoleResult* result);
  // Deletes the table's curves that no edge has taken.
  void DeleteExtendedCurves();
  // Deletes the surfaces and curves the run took off faces and edges and nothing uses now.
  void DeleteReleasedGeometry();
  // Tightens the precision of the faces round the opening and their edges and vertices.
  void ResetPrecision();
  // Empties the created, base and external-edge lists, which name entities of the body.
  void ClearBodyLists();

  // Inputs.
  FRVolumeFeature* m_volumeFeature = nullptr;  // not owned
  FRSmartSuppressorControls m_controls;
  // Working state, read by callers after a run.
  AFRList<int> m_createdFaces;
  AFRList<int> m_baseFaces;
  AFRList<int> m_externalEdges;  // repeats kept: one per external edge made
  void* m_debugFile = nullptr;   // never set: debug output goes nowhere
  FRBox m_bodyBox;
  // New curve and sense of every external edge whose faces were extended; the curves are
  // the suppressor's until attached.
  AFRList<int> m_extendedEdges;
  MODENT_LIST m_extendedCurves;
  AFRList<int> m_extendedSenses;
  // A copy of the body before a depression is removed, for the volume check.
  MOD_BODY m_workingCopy;
  // Geometry the run detached from faces and edges, deleted once the run has succeeded.
  AFRList<int> m_releasedGeometry;
  // Owned during DeleteFaces only.
  AFRList<FRLoopHole*> m_loopHoles;
};
