/*
 * Keeps a block's member list and derives its shell faces from the members. Replacing the list
 * first releases the old nested profiles, then stores the new members and collects their faces.
 * The destructor uses the same release step, with nothing to keep.
 */
#include "features/CMfgTurnBlockFeature.h"

#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::FeatureOwnership;

namespace {

bool IsNestedProfile(MfgFeatureType type) {
  switch (type) {
    case MFG_INTERNAL_END_PROFILE_FEATURE:
    case MFG_EXTERNAL_END_PROFILE_FEATURE:
    case MFG_STEPPED_GROOVE_FEATURE:
    case MFG_GROOVE_PROFILE_FEATURE:
    case MFG_UNIFORM_GROOVE_CLUSTER:
      return true;
    default:
      return false;
  }
}

}  // namespace

CMfgTurnBlockFeature::CMfgTurnBlockFeature() { SetModuleName(MFG_MODULE_TURN); }

CMfgTurnBlockFeature::~CMfgTurnBlockFeature() { DeleteBlockFeatures(); }

void CMfgTurnBlockFeature::SetBlockFeatures(const CMfgList<CMfgObject*>& features) {
  // Passing the held list itself would otherwise have it emptied before it is read.
  if (&features == &m_blockFeatures) return;
  // Members listed again (a caller handing back GetBlockFeatures) must survive.
  DeleteBlockFeatures(&features);
  m_blockFeatures.AddTail(features);
  AFRList<int> shell;
  for (auto pos = features.GetHeadPosition(); pos;) {
    const CMfgFeature* member = FeatureOwnership::AsFeature(features.GetNext(pos));
    if (!member) continue;
    AFRList<int> faces;
    member->GetFeatureFaces(faces);
    shell.add(faces);
  }
  SetShellFaces(shell);
}

void CMfgTurnBlockFeature::DeleteBlockFeatures(const CMfgList<CMfgObject*>* keep) {
  AFRList<CMfgObject*> members = fr::features::TakeDistinct({&m_blockFeatures}, this);
  for (int i = 0; i < members.num_entry(); ++i) {
    CMfgFeature* member = FeatureOwnership::AsFeature(members[i]);
    if (!member || !IsNestedProfile(member->GetType())) continue;
    // Replacing nested profiles A and B with B and C deletes A only, as B is found in the new
    // list.
    if (keep && keep->Find(member)) continue;
    FeatureOwnership::Delete(member);
  }
}
