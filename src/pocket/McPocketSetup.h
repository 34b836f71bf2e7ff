#pragma once

// The pocket geometry object every recogniser and profiler holds: a copy of the controls,
// the six edge convexity classes and a scratch face list, and on them the questions all
// pocket stages ask of the model.
//
// - Edge classification and blend crossing: whether a coedge enters a concave wall edge or
//   leaves over a convex rim, stepping across fillets and chamfers to the coedge beyond;
//   which blend a face belongs to (read from the fillet-face attributes, or recognised on
//   demand and recorded there).
// - Walls, boundaries and face-set tests: the coedge facing another across its face (the
//   opposite wall, also across a floor split into several faces), the rim of a face set, the
//   single-hole test, a face seen unobstructed along its reversed normal.
// - The feature builder: a candidate becomes a numbered pocket; its blends are completed.
// - Visible-face questions of the second pipeline (their records in pocket/view).
//
// Out arguments: "beyond" is the coedge from which a walk continues on the far side of the
// tested edge or blend; "blend" the blend crossed (null when none); "cliff" is set to 1 when
// the blend beyond could not be crossed to a single face (a cliff blend), and is left alone
// otherwise.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketControls.h"

class CflFeature;
class FRBoundary;
class FRMcPocketCluster;
class FRMcPocketFeature;
class FRUtilSheetFeature;
class FRVisibleEdge;
class FRVisibleFace;
class McPocketCandidate;

// The edge classes the tests read (as FREdgeUtil::GetMidConvexity reports them).
struct McPocketChainSettings {
  int m_convexType = 0;
  int m_smoothConvexType = 2;
  int m_knifeConvexType = 5;
  int m_concaveType = 1;
  int m_smoothConcaveType = 3;
  int m_knifeConcaveType = 6;
};

class McPocketSetup {
 public:
  McPocketSetup() = default;
  explicit McPocketSetup(const FRMcPocketControls& controls) : m_controls(controls) {}
  McPocketSetup(const McPocketSetup&) = delete;
  McPocketSetup& operator=(const McPocketSetup&) = delete;
  ~McPocketSetup() = default;

  FRMcPocketControls& GetControls() { return m_controls; }
  const FRMcPocketControls& GetControls() const { return m_controls; }
  void SetControls(const FRMcPocketControls& controls) { m_controls = controls; }
  void ResetChainSettings() { m_convexityClasses = McPocketChainSettings(); }

  // Edge classification and blend crossing.
  // 1 when the coedge enters a concave wall edge within the angle band, possibly across a
  // concave fillet (then beyond is on the fillet's far side).
  int IsConcaveCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& beyond, CflFeature*& blend, int& cliff);
  int IsConcaveCoedgeNoBlend(const MOD_COEDGE& coedge, MOD_COEDGE& beyond);
  // 1 when the coedge leaves its face over a convex or smooth-convex edge (a laminar edge
  // counts), possibly across a convex blend.
  int IsConvexCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& beyond, CflFeature*& blend, int& cliff);
  int HasConcaveCoedge(const MODENT_LIST& coedges);
  // Adds each coedge of the face whose edge is convex, smooth convex or knife convex.
  void GetConvexCoedges(const MOD_FACE& face, MODENT_LIST& out);
  int AreAllCoedgesConvex(const MOD_FACE& face, CflFeature*& blend, int& cliff);
  // 1 with the face's blend. In Cfl-attribute mode also 1 for a face whose chamfer and
  // fillet attribute holds no record. A face not yet looked at is recognised on demand when
  // blends are on.
  int GetCflFeatureOfFace(int face, CflFeature*& blend);
  // Reverses the sign of each blend's geometry in place (vertex chamfers stay).
  static void ReverseCflFeatures(const AFRList<CflFeature*>& blends);
  // Appends each blend of which some face already carries a fillet-face attribute.
  void GetCflFeaturesOnPocketFaces(const AFRList<CflFeature*>& blends, AFRList<CflFeature*>& found);
  // The coedge reached across the face beyond the coedge (its partner when no blend is
  // crossed).
  MOD_COEDGE GetCoedgeAcrossBlend(const MOD_COEDGE& coedge, CflFeature*& blend, int& cliff);
  void CollectCoedgesAcrossBlend(const MOD_COEDGE& coedge, MODENT_LIST& out, CflFeature*& blend,
                                 int& cliff);
  // The step over a cliff-edge fillet split into two faces: 1 with the coedge beyond.
  int CrossCliffFillet(const MOD_COEDGE& coedge, CflFeature*& blend, MOD_COEDGE& beyond,
                       int& cliff);

  // Walls, boundaries and face-set tests.
  FRUnitVector GetFaceNormalAt(const MOD_FACE& face, const FRPosition& position) const;
  FRUnitVector GetPlanarNormal(const MOD_FACE& face) const;
  MILReturn<int> GetPlaneParams(const MOD_FACE& face, FRPosition& point,
                                FRUnitVector& normal) const;
  // The coedge facing the given one across its face (the farthest when several do); with
  // follow, the walk goes on across smooth continuations and faces on the same surface.
  // out is left alone when there is none. The walk never visits a face twice.
  void GetOppositeCoedge(const MOD_COEDGE& coedge, MOD_COEDGE& out, int follow);
  // Keys 1..n to the normalised direction clues.
  void GetDirectionClueMap(FRMap<int, FRUnitVector>& map) const;
  // The selected faces, then each candidate whose box overlaps a selected face's.
  void AddFacesNearSelection(const MODENT_LIST& candidates, const AFRList<int>& selected,
                             AFRList<int>& result);
  // 1 when hole recognition finds the faces to be one hole.
  int IsSingleHole(const AFRList<int>& faces);
  // 1 when rays fired along the planar face's reversed normal from its boundary points see
  // the face itself first.
  int IsFaceUnobstructed(const MOD_FACE& face);

  // The feature builder.
  // 1; a new pocket when *pocket is null, else the given one refilled. Consumes the
  // candidate's blend list.
  int MakePocketFeature(McPocketCandidate& candidate, FRMcPocketFeature** pocket);
  int CollectPocketBlends(McPocketCandidate* candidate, const MODENT_LIST& loopCoedges);

  // Visible-face questions of the second pipeline.
  // The outer loop of the visible faces' regions (the last whose neighbours' box holds the
  // first's) to outer, every other loop to others; new boundaries the caller owns.
  void SplitVisibleFaceBoundaries(const AFRList<FRVisibleFace*>& faces,
                                  AFRList<FRBoundary*>& others, AFRList<FRBoundary*>& outer);
  int HasLowerVisibleNeighbour(const FRVisibleFace* face) const;
  int IsBlendVisibleFace(const FRVisibleFace* face, CflFeature*& blend);
  void GetBlendChainOfVisibleEdge(FRVisibleEdge* edge, FRVisibleEdge*& result, int force);
  void GetVisibleEdgeAcrossBlend(FRVisibleEdge* edge, FRVisibleFace* face, FRVisibleEdge*& result,
                                 CflFeature*& blend);

  FRMcPocketControls m_controls;
  McPocketChainSettings m_convexityClasses;

 private:
  // The angle band of the concave test.
  bool InAngleBand(double angle) const;
  // Recognises the face's blend and records it on the face.
  void RecogniseBlendOnDemand(int face);
  void OppositeCoedgeWalk(const MOD_COEDGE& start, const MOD_COEDGE& coedge, MOD_COEDGE& out,
                          int follow, int depth);

  // Faces met by one GetOppositeCoedge walk; empty between calls.
  MODENT_LIST m_visitedFaces;
};

// The rim coedges of the face set: the coedges of its first boundary loop, or of the last
// later loop whose neighbours' box contains the first's. Appended; the list's count.
int McPocketGetOuterBoundaryCoedges(const AFRList<int>& faces, AFRList<int>& coedges);
// The same for a sheet feature's faces; 0 for a null feature.
int McPocketGetOuterBoundaryOfSheetFeature(const FRUtilSheetFeature* feature,
                                           AFRList<int>& coedges);
// Pairs each edge of a with an edge of b lying along dir from it (tolerance FR_RESNOR grown
// tenfold while below FR_RESABS) and copies a's value to result[b]; paired edges leave b.
// Nothing for lists of different sizes or empty ones.
void McPocketMatchEdgesAlongDirection(const AFRList<int>& a, AFRList<int>& b,
                                      const FRMap<int, int>& values, FRMap<int, int>& result,
                                      const FRUnitVector& dir);
// Puts the two side faces of a two-wall candidate in order about its direction.
void McPocketOrientSideFaces(McPocketCandidate* candidate, const MODENT_LIST& coedges);
int McPocketHasNonManifoldFaces(const McPocketCandidate* candidate);

// Ordering and pruning.
// The list sort's comparator: deepest along a's direction first, ties by id.
int McPocketCompareFeaturesAlongDirection(FRMcPocketFeature* a, FRMcPocketFeature* b);
// Removes and deletes the pockets that cannot be profiled; the number of clusters.
int McPocketPruneClusterFeatures(McPocketSetup& setup, AFRList<FRMcPocketCluster*>& clusters);
// Appends the first face of each blend.
void McPocketGetCflFeatureFaces(const AFRList<CflFeature*>& blends, AFRList<int>& faces);

// Forgets the reversed copies of blends made for body-sense 0 runs, deleting them. The
// session calls it at its start and end: the copies are keyed by records that a session's
// attributes own.
void McPocketClearReversedBlendCache();
// The pocket counter's next value minus one: the id of the last pocket built.
int McPocketLastPocketId();

namespace fr::pocket {

// Hole recognition as the single-hole test asks it: 1 when exactly one hole chain results
// from the faces and its first hole's shell has as many faces as were given. Hole
// recognition sits above this folder and registers itself when the library loads.
using SingleHoleTest = int (*)(const AFRList<int>& faces, double upperLimitDiameter, int bodySense);
void RegisterSingleHoleTest(SingleHoleTest test);
SingleHoleTest GetSingleHoleTest();

// Registers a single-hole test for a scope, then gives back the one registered before.
class SingleHoleTestScope {
 public:
  explicit SingleHoleTestScope(SingleHoleTest test) : m_previous(GetSingleHoleTest()) {
    RegisterSingleHoleTest(test);
  }
  SingleHoleTestScope(const SingleHoleTestScope&) = delete;
  SingleHoleTestScope& operator=(const SingleHoleTestScope&) = delete;
  ~SingleHoleTestScope() { RegisterSingleHoleTest(m_previous); }

 private:
  SingleHoleTest m_previous;
};

}  // namespace fr::pocket
