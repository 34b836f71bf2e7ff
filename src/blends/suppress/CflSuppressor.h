#pragma once

// Removes recognised chamfer and fillet chains from a solid with the kernel's own face
// deletion, restoring the sharp edges the blends replaced: the chain's faces are deleted and
// the opening healed from the neighbouring faces, or removed as blends. Cliff chains and
// tri-tangent fillet chains go to CflCliffSuppressor, which gives the blend faces new
// surfaces instead. Every sharp edge a suppression restores is recorded as a CflEdgeFeature
// in the suppressed feature's tree data.
//
// A chain deleted stays deleted when a later one fails. A failed kernel deletion leaves the
// body as it was, and so does one that left a face the blends stand on off the body's
// boundary (the library filled the pocket of a pocket's rounds, say), taken back to a mark
// when the session keeps marks. What was suppressed is read afterwards from
// the chains' and features' suppressed flags; the entry functions (CflSuppressChamfils,
// CflSuppressClusters) report success whatever the outcome.
//
// Progress rows of FRCFLCallBack: CFL_CHAINS_TO_PROCESS (an int*, the number of chains) at
// the start of a run, CFL_PRE_SUPPRESS_CHAIN and CFL_POST_SUPPRESS_CHAIN (the CflChain*)
// round each chain (an answer of 0 to the latter stops the run), CFL_SUPPRESSION_OVER at
// its end.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "blends/CflControls.h"

#include <map>
#include <vector>

class CflChain;
class CflCluster;
class CflFeature;

class FR_API CflSuppressor {
 public:
  // Copies the controls.
  explicit CflSuppressor(const CflSuppressionControls& controls);
  CflSuppressor(const CflSuppressor&) = delete;
  CflSuppressor& operator=(const CflSuppressor&) = delete;
  virtual ~CflSuppressor();

  // One run over the chains: passes until a pass suppresses nothing (one pass with the
  // quick option), then the edge records refreshed. The list comes back with the chains
  // suppressed in this run first, in the order of their suppression. The mode has no
  // effect.
  virtual void SuppressChains(int body, AFRList<CflChain*>& chains, int mode);
  // One run per cluster, its chains grouped as one chain whose faces go together (its leaf
  // chains one by one when that fails). The clusters' own flags are not set.
  virtual void SuppressClusters(int body, AFRList<CflCluster*>& clusters, int mode);

  // Chains not yet suppressed whose faces share an edge (a blend resting on another's, say)
  // grouped, and each group of two or more suppressed as one chain whose faces go together:
  // neither may go alone, or only after the other. Every chain of a group that went is
  // flagged suppressed, its road recorded. The number of chains suppressed.
  int SuppressTouchingGroups(int body, const AFRList<CflChain*>& chains);

  const CflSuppressionControls& GetControls() const { return m_controls; }

  // Chains given up on: a chain whose only unsuppressed child features are theirs is taken
  // as if those children were suppressed, their faces staying and growing over it as its
  // other neighbours do. Empty (the default): a chain waits for all its children.
  void SetKeptChains(const AFRList<CflChain*>& chains);
  // 1 when every child feature of the chain is suppressed, one of its own, or of a kept chain.
  int ChildrenAllow(const CflChain* chain) const;

  // How a chain this suppressor suppressed went: its blend faces given new surfaces (cliff
  // and tri-tangent chains), deleted with their neighbours grown over them, or its leaf
  // chains some one way and some the other. none for a chain it did not suppress.
  enum class Road { none, newSurfaces, faceDeletion, mixed };
  Road GetRoad(const CflChain* chain) const;
  // Takes over the roads another suppressor recorded.
  void AdoptRoads(const CflSuppressor& other);
  // How many deletions went by filling the corners of plane chamfers instead of the
  // library's face removal.
  int GetCornerFills() const { return m_cornerFills; }

 protected:
  // The run; 1.
  int ProcessChains(int body, AFRList<CflChain*>& chains);
  // The chains, those with the fewest faces to delete first, the order kept among equals. A
  // run's deletions share one allowance of work: the small ones, cheap and the likelier to
  // go, then get their try before the dear ones, which are the likeliest to run out of it.
  static AFRList<CflChain*> ByFewestFaces(const AFRList<CflChain*>& chains);
  // 1 when the chain, or any of its leaf chains, was suppressed.
  int SuppressChainOrLeaves(int body, CflChain* chain);
  int SuppressChain(int body, CflChain* chain);
  int DeleteChainFaces(int body, CflChain* chain);
  // 1 when the faces are plane chamfers between planes, no two meeting, and the corner each
  // cut off, made straight from the planes and united back, gave the body the deletion
  // would: the faces gone, every other face kept, the volume grown by the corners' own (none
  // overlaps the body or another) and the body valid. The body as it was otherwise.
  int FillRaisedFaces(int body, const AFRList<int>& faces);
  // 1 when the kernel deleted the faces (healing, else blend deletion, as the controls
  // allow).
  int DeleteFaces(int body, const AFRList<int>& faces);
  // A point inside each face a blend of the chain stands on, the faces given and faces gone
  // from the body left out. Growing the supports over the blends keeps every such point on
  // the body's boundary; a deletion that leaves one inside or outside filled or cut away
  // more than the blends (a pocket filled along with its rounds).
  static std::vector<FRPosition> SupportPoints(int body, CflChain* chain,
                                               const AFRList<int>& faces);
  // 1 when every point lies on the body's boundary.
  static int StillOnBody(int body, const std::vector<FRPosition>& points);
  // The faces and every face sharing an edge with one, sorted.
  static std::vector<int> FacesAround(const AFRList<int>& faces);
  // 1 when the faces are a ring of fillets round one axis between exactly two faces about
  // the same axis (planes square to it, cylinders, cones), the fillets no longer touching
  // both, and the two profiles meet nowhere near the fillets: growing the two over the ring
  // cannot close it there, and the library would only work until its allowance stops it.
  static int RingSupportsMeetOutOfReach(const AFRList<int>& faces, const std::vector<int>& around);
  // 1 when a face of the body not among the faces meets nothing but them: deleted together,
  // they leave it no kept neighbour to bound it as it grows, and the library fills the hollow
  // the face walls instead (a pocket whose rim and floor blends go at once).
  static int EnclosesAFace(const AFRList<int>& faces);
  // The cliff suppressor's answer; 0 when it threw.
  int SuppressCliffChain(int body, CflChain* chain);
  int SuppressTriTangentChain(int body, CflChain* chain);
  // Every leaf a run of edge fillets (no chamfer, no vertex blend, no cliff) whose angles
  // reach the controls' minimum tri-tangent angle.
  int IsTriTangentChain(CflChain* chain) const;
  // A single corner blend whose straight outgoing edges all run into one apex.
  int IsApexCornerChain(CflChain* chain) const;
  // Cliff features recognised again on their own faces; variable radii at the ends measured
  // again. Each answers whether it changed any feature.
  bool RefreshCliffFeatureData(CflChain* chain);
  bool RefreshVariableRadii(CflChain* chain);
  // Both, unless the body is as it was when they last changed nothing on the chain.
  void RefreshChain(int body, CflChain* chain);

  // Restored-edge records (CflRestoredEdges.cpp).
  // The edges recorded on the chains' suppressed features.
  void CollectSuppressedEdges(const AFRList<CflChain*>& chains, AFRList<int>& edges);
  // Records of the chains' suppressed features, those of the earlier edges left out: an edge
  // a later chain shortened moves the record's point to its middle, one it removed loses its
  // record.
  void UpdateEdgeFeatures(int body, const AFRList<CflChain*>& chains, const AFRList<int>& earlier);
  void UpdateSuppressedChain(int body, CflChain* chain);
  // The chain's features resting on the same first support faces as the feature (either
  // way round), the feature last; empty when it lacks a support side.
  void CollectSameSupportFeatures(CflFeature* feature, const AFRList<CflFeature*>& features,
                                  AFRList<CflFeature*>& same);
  void AddRestoredEdgeFeatures(int body, CflFeature* feature, const AFRList<CflFeature*>& same);
  // The candidate whose middle is nearest (summed distances) to the feature's two spring
  // middles; ties keep the earlier.
  void PickNearestRestoredEdge(const AFRList<int>& candidates, CflFeature* feature, int& edge);
  // The variable fillet's position samples moved onto the edge's curve.
  void ProjectPositionSamples(CflFeature* feature, int edge);
  // The angle between the faces at the coedge equals the sum of the chamfer's angles
  // (within FR_KERN_RESABS).
  int MatchesChamferAngles(CflFeature* feature, int coedge);
  int IsPlanarSupportedChamfer(CflFeature* feature);

 private:
  CflSuppressionControls m_controls;
  // The body's edges when the run started, less the edges of every face deleted since.
  AFRList<int> m_knownEdges;
  // The body's faces after the latest successful face deletion of the run.
  AFRList<int> m_currentFaces;
  // Edges the run has recorded.
  AFRList<int> m_recordedEdges;
  std::map<const CflChain*, Road> m_roads;
  int m_cornerFills = 0;
  // The features of the kept chains, sorted.
  std::vector<const CflFeature*> m_keptFeatures;
  // Chains whose face removal ran out of work, with their faces and the faces round them
  // then: while those stay, a later pass would only run out the same way.
  std::map<const CflChain*, std::vector<int>> m_outOfWork;
  // The faces round deletions taken back for losing a support, sorted: the same faces go
  // the same way again.
  std::vector<std::vector<int>> m_supportsLost;
  // The body and its version when the chain's features were last recognised again and
  // nothing changed: the same body gives the same answer (a sheet's cliff blends, waiting
  // round after round, are each recognised again over the sheet's many edges).
  std::map<const CflChain*, std::pair<int, long>> m_refreshedAt;
};

namespace fr::blends::detail {

// A straight line of a profile in the (z, r) half-plane of an axis: a point and a direction.
struct ProfileLine {
  double z = 0.0;
  double r = 0.0;
  double dz = 0.0;
  double dr = 0.0;
};

// 1 when the surfaces of revolution of the two lines meet inside the window (a crossing of
// the first line with the second or with its mirror across the axis, taken back to the
// axis's side), or the lines are one.
FR_API int ProfilesMeetWithin(const ProfileLine& a, const ProfileLine& b, double zLow, double zHigh,
                              double rLow, double rHigh);

}  // namespace fr::blends::detail

// Puts a mitre chain whose spring coedges are broken before the one chain that mitres into
// it.
FR_API void OrderChainsForSuppression(AFRList<CflChain*>& chains);
// 1 when two consecutive spring coedges of a feature of the chain do not meet.
FR_API int HasBrokenSpringCoedges(CflChain* chain);
