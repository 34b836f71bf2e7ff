#pragma once

// Links the hole features of one recognition run into chains (coaxial segments touching end
// to end, ordered along a common axis, typed by the end types at their two ends), records
// on every feature the features it touches and how, cuts chains to what a setup direction
// reaches, drops partial chains and pockets round islands taken for blind holes, and
// groups chains into layers. Also rounds the parameters of finished chains.
//
// Inputs: the chain controls (copied) and a feature list the caller owns; the caller's list
// is never changed. Results: new chains (or layers of chains) the caller owns; the features
// get their chain pointers and relation lists. Progress goes to the host through the "GHL"
// progress module; a zero answer ends the step it arrived in, and WasStopped then answers 1.
// Lengths in metres, angles in radians. Single-threaded.

#include "base/containers/AFRList.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleMessages.h"

class FRHoleChain;
class FRHoleFeature;
class FRHoleLayer;

class FRHoleChainBuilder {
 public:
  FRHoleChainBuilder() = default;
  explicit FRHoleChainBuilder(const FRHoleChainControls& controls) : m_controls(controls) {}
  const FRHoleChainControls& GetControls() const { return m_controls; }
  // 1 when the host answered a progress code with 0 during this builder's life.
  int WasStopped() const { return m_progress.Stopped(); }

  // The two flows behind the chain entries. Both answer 1.
  int CreateChainsAndLayers(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleLayer*>& layers);
  int CreateChains(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleChain*>& chains);

  // Chain building.
  // Drops tori none of whose support faces belongs to a hole while one is a cylinder or cone.
  void RemoveIsolatedTori(AFRList<FRHoleFeature*>& features);
  // Coaxial-adjacent, ends-on / ended-on-by and side-adjacent relations.
  void BuildRelations(const AFRList<FRHoleFeature*>& features);
  int AreCoaxial(FRHoleFeature* a, FRHoleFeature* b) const;
  // Connected components of the coaxial relation; 0 when stopped at the start.
  int LinkChains(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleChain*>& chains);
  void FinishChains(const AFRList<FRHoleChain*>& chains);
  void FinishChain(FRHoleChain* chain);
  // The list sort's comparison of features (pivot a): ascending midpoints along a's chain axis.
  static int CompareAxial(FRHoleFeature* a, FRHoleFeature* b);
  void SetChainType(FRHoleChain* chain);
  void OrientByRadius(FRHoleChain* chain);
  void AlignFeatureAxes(FRHoleChain* chain);
  static void SetChainExtents(FRHoleChain* chain);
  static void FlipChain(FRHoleChain* chain);

  // Post-processing.
  void ApplySetupDirection(AFRList<FRHoleChain*>& chains);
  void ConvertSideNeighbours(const AFRList<FRHoleChain*>& chains);
  void RemovePartialChains(AFRList<FRHoleChain*>& chains);
  // A depression is no blind hole when a face across a closed end of it (its floor) would be
  // cut off from the faces round its opening once the chain's faces are gone: the chain is
  // the wall of a pocket round an island, and taking it out would leave the island loose.
  static int HasLooseFloor(const FRHoleChain& chain);
  void RemoveChainsWithLooseFloors(AFRList<FRHoleChain*>& chains);
  // Removes each chain of toDelete from chains, destroys it and unlinks its features from
  // their neighbours; features still pointing at a destroyed chain point at none.
  void DeleteChains(AFRList<FRHoleChain*>& chains, const AFRList<FRHoleChain*>& toDelete);
  static void UnlinkFeatures(const AFRList<FRHoleFeature*>& features);
  // 1, or 0 when a feature or its block is missing (those before it already reversed).
  static int ReverseChain(FRHoleChain* chain);

  // Layers: the chains are taken from the list as they are placed; chains a stop leaves
  // unplaced are destroyed.
  AFRList<FRHoleLayer*> BuildLayers(AFRList<FRHoleChain*>& chains);
  void OrderLayerChains(AFRList<FRHoleChain*>& chains);

  // Rounding: mode 1 to the nearest multiple of step (halves upward), mode 2 snapping values
  // within step of a whole number onto it; other modes change nothing.
  void RoundParameters(const AFRList<FRHoleChain*>& chains, double step, int mode);
  static void RoundValue(double& value, double step, int mode);

  // Chains of holes, bosses and mixed segments together; 0 when stopped at the start.
  int BuildMixedChains(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleChain*>& chains);

 private:
  // The feature count announced and every chain pointer cleared: 0 when the host stopped.
  int StartLinking(const AFRList<FRHoleFeature*>& features);
  // The seed and every feature reached through coaxial neighbours not yet chained,
  // breadth first, each pointed at the chain.
  static AFRList<FRHoleFeature*> CoaxialComponent(FRHoleFeature* seed, FRHoleChain* chain);
  int SplitChain(FRHoleChain* chain, int sign, AFRList<FRHoleChain*>& split);
  void TruncateChain(FRHoleChain* chain, int count);

  // Mixed-type chaining.
  int SplitByVolumeType(FRHoleChain* chain, AFRList<FRHoleFeature*>& component,
                        AFRList<FRHoleFeature*>& setAside, AFRList<FRHoleFeature*>& dropped);
  static void SetMixedVolumeType(FRHoleChain* chain);
  int FinishMixedChain(FRHoleChain* chain, AFRList<FRHoleChain*>& rejected);
  int MixedObstructionCheck(FRHoleChain* chain);
  static void SetMixedExtents(FRHoleChain* chain);
  static void OrientMixedSegment(FRHoleFeature* segment);
  int CompareMixed(FRHoleFeature* a, FRHoleFeature* b);
  void MoveFrontBoss(FRHoleChain* chain, const AFRList<FRHoleFeature*>& bosses);
  void MergeBosses(FRHoleChain* chain, AFRList<FRHoleFeature*>& order,
                   const AFRList<FRHoleFeature*>& bosses, AFRList<FRHoleFeature*>& dropped);
  void OrientMixedAlongChain(FRHoleChain* chain);
  void ApplyWideEndRule(FRHoleChain* chain, AFRList<FRHoleFeature*>& order);

  FRHoleChainControls m_controls;
  fr::holes::HostProgress m_progress;
};
