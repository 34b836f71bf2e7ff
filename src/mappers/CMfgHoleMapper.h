#pragma once

// Runs hole recognition on the working body and delivers its chains as public features:
// recognise segments, link them into chains and layers, optionally group coaxial chains,
// match compound holes (CMfgCompoundHoleMapper), turn the other chains into CMfgHoleChain
// features, link parents and interactions, optionally suppress the recognised hole layers
// from the working body in place, and map every face onto the host's body. Progress to the
// host: codes 2 (0 %), 4 (20 %, or 100 % with no layer), 5, 7 (25 %), 8 and 10 (100 %).
//
// Map and MapLocal answer 0 for a null context or a failed recognition, 1 otherwise (an empty
// body, a missing process and a stop asked by the host included). A failed layer suppression
// keeps the delivered features: the body is rolled back where the kernel can, and the failure
// reaches the host as an FR_FAILED outcome.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "mappers/CMfgModuleMapper.h"

#include <set>
#include <vector>

class CMfgFeature;
class CMfgFilletFeature;
class CMfgHoleChain;
class CMfgHoleFeature;
class FRHoleChain;
class FRHoleFeature;

namespace fr::mappers {
class CompoundHoleMatcher;
struct CompoundHoleMatch;

// Keeps the hole library's attribute types defined while any scope lives. The types are
// process-wide: a mapper nested in another (the compound-hole conversion inside a run) or a
// template made from an example hole must not remove them under an outer user, and no user
// may leave them behind for the next run.
class HoleSessionScope {
 public:
  HoleSessionScope();
  HoleSessionScope(const HoleSessionScope&) = delete;
  HoleSessionScope& operator=(const HoleSessionScope&) = delete;
  ~HoleSessionScope();
};
}  // namespace fr::mappers

class CMfgHoleMapper : public CMfgModuleMapper {
 public:
  // The hole library's attribute types stay defined for the mapper's lifetime.
  CMfgHoleMapper() = default;
  // Deletes features still held (a call that never handed them over).
  ~CMfgHoleMapper() override;

  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;
  int MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features, int& newBody,
               CMfgMapperContext* context) override;

  void SetCompoundHoleFlag(int flag) { m_bCompoundHoles = flag; }
  void SetCompHoleFlag(int flag) { m_bCompoundHoles = flag; }
  void SetHoleFlag(int flag) { m_bHoles = flag; }
  void SetSuppressLayersFlag(int flag) { m_bSuppressLayers = flag; }
  void SetSuppressHoleLayers(int flag) { m_bSuppressLayers = flag; }
  int GetSuppressHoleLayers() const { return m_bSuppressLayers; }
  // The matcher of compound holes (borrowed); the hole library's unless another is given.
  void SetCompoundHoleMatcher(fr::mappers::CompoundHoleMatcher* matcher);

  // Each member wider than the chain's first member's radius at extent 2 by more than
  // FR_RESABS is an inner slot; the others are not.
  static void MarkInnerSlots(CMfgHoleChain* chain);
  // Parent, child and interacting links between the features of chains.
  static int LinkChainFeatures(const AFRList<FRHoleChain*>& chains,
                               const FRMap<FRHoleChain*, CMfgFeature*>& features);
  // 1 when a support end face of a member of child is an end face of a member of parent.
  static int SharesEndFace(CMfgHoleChain* child, CMfgHoleChain* parent);

  // Stores the first chamfer or fillet found at the hole's faces (recognised and suppressed
  // on a copy of its body; the body itself is left alone) and sets the hole's blend flag.
  // Nothing is stored when none is found or the hole has no faces.
  static void AttachBlendInfo(CMfgHoleFeature* hole);
  // A constant edge fillet's radius; 0 (radius untouched) for any other blend.
  static int GetFilletRadius(const CMfgFilletFeature* fillet, double& radius);
  // An edge chamfer's two legs from its width and the angles it makes with its two supports
  // (side 1: the first angle is first's); 0 (outputs untouched) for any other blend or a
  // degenerate corner.
  static int GetChamferLengths(const CMfgFilletFeature* chamfer, double& first, double& second,
                               int side);

 protected:
  struct Run;
  int Pipeline(AFRList<int>* localFaces, int& body, CMfgList<CMfgObject*>& features,
               int& newBody, CMfgMapperContext* context);
  // Turns the working chains into features; nonzero when any was made.
  int CreateHoleChainFeatures(Run& run);

  fr::mappers::HoleSessionScope m_session;
  fr::mappers::CompoundHoleMatcher* m_matcher = nullptr;
  CMfgList<CMfgObject*> m_Features;
  int m_bCompoundHoles = 1;
  int m_bHoles = 1;
  int m_bSuppressLayers = 1;
  int m_bSetupGiven = 0;
  int m_bFilletInfo = 0;
  AFRList<int> m_SelectedFaces;
};

// Converts matched compound holes into their public classes, with the template's
// parameters. Used by the hole mapper for one conversion.
class CMfgCompoundHoleMapper : public CMfgHoleMapper {
 public:
  // Cuts each chain down to its compound hole's members, reversing it first when the compound
  // hole runs against the chain axis. Removed segments are appended to trimmed (they belong
  // to no chain any more). Chains and matches are paired by index while both exist.
  static void TrimChainsToCompoundHoles(const std::vector<FRHoleChain*>& chains,
                                        const std::vector<fr::mappers::CompoundHoleMatch>& matches,
                                        AFRList<FRHoleFeature*>& trimmed);
  // One feature per compound hole (chain type 2 chains go to the delete list instead), its
  // members as CMfgHoleFeature, with their blend data when the fillet-info flag is on.
  // Appends to out and records chain to feature. Answers 1.
  int CreateCompoundHoleFeatures(const std::vector<FRHoleChain*>& chains,
                                 const std::vector<fr::mappers::CompoundHoleMatch>& matches,
                                 CMfgList<CMfgObject*>& out,
                                 FRMap<FRHoleChain*, CMfgFeature*>& chainFeatures,
                                 AFRList<FRHoleChain*>& deleteList,
                                 AFRList<FRHoleFeature*>& trimmed);
  // Sets the class's dimensions from the named parameters.
  static void SetCompoundHoleParameters(CMfgFeature* feature,
                                        const fr::mappers::CompoundHoleMatch& match);

 private:
  CMfgList<CMfgObject*> m_CompoundFeatures;
};
