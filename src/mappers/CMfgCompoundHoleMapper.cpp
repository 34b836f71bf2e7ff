/*
 * Turns matched hole chains into compound-hole features. Chains and matches are parallel lists:
 * the match at an index names the type, the member count and the dimensions for the chain at that
 * index. Chains are first cut down to their matched members, then each usable chain becomes a
 * feature with one member per hole, and last the dimensions are filled in. Holes cut off and
 * chains without a feature are handed back to the caller in separate lists.
 */
#include "mappers/CMfgHoleMapper.h"

#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleChainBuilder.h"
#include "mappers/CompoundHoleTemplates.h"


namespace {

using fr::mappers::CompoundHoleMatch;
using fr::mappers::GetParameterValue;

// The comparison is exact and case-sensitive. Any other name, an empty one included, becomes a
// user-defined compound hole, for which SetCompoundHoleParameters sets no dimensions.
MfgFeatureType TypeOfName(const std::string& name) {
  if (name == "HOLECTRBORE") return MFG_COUNTER_BORE_HOLE;
  if (name == "HOLECTRDRILL") return MFG_COUNTER_DRILL_HOLE;
  if (name == "HOLECTRSUNK") return MFG_COUNTER_SUNK_HOLE;
  if (name == "SIMPLEHOLE") return MFG_SIMPLE_HOLE;
  if (name == "TAPERHOLE") return MFG_TAPER_HOLE;
  return MFG_USER_DEFINED_COMPOUND_HOLE;
}

// The dimensions every dimensioned kind shares: main bore and the cone at its bottom.
template <class Hole>
void SetMainBore(Hole* hole, const CompoundHoleMatch& m) {
  hole->SetHoleDiameter(GetParameterValue(m.parameters, "HD"));
  hole->SetDepth(GetParameterValue(m.parameters, "HT"));
  // The parameter is doubled on the way in: an AA of 59 is stored as a bottom angle of 118.
  hole->SetBottomAngle(2.0 * GetParameterValue(m.parameters, "AA"));
  hole->SetBottomDepth(GetParameterValue(m.parameters, "AT"));
}

// Counts from 0 along the chain's member list. Returns null when the feature is no hole chain, the
// index lies past the end or the entry is not a CMfgHoleFeature, so callers must test the result.
CMfgHoleFeature* Member(CMfgFeature* feature, int index) {
  auto* chain = dynamic_cast<CMfgHoleChain*>(feature);
  if (!chain) return nullptr;
  CMfgList<CMfgObject*> members;
  chain->GetMfgHoleFeatureList(members);
  auto pos = members.GetHeadPosition();
  for (int i = 0; pos; ++i) {
    CMfgObject* m = members.GetNext(pos);
    if (i == index) return dynamic_cast<CMfgHoleFeature*>(m);
  }
  return nullptr;
}

}  // namespace

// Shortens chains that hold more holes than their match has members; the others stay as they are.
// Null chains are skipped without shifting the pairing by index.
void CMfgCompoundHoleMapper::TrimChainsToCompoundHoles(
    const std::vector<FRHoleChain*>& chains, const std::vector<CompoundHoleMatch>& matches,
    AFRList<FRHoleFeature*>& trimmed) {
  for (size_t i = 0; i < chains.size() && i < matches.size(); ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    const int n = chain->GetHoleFeatures().num_entry();
    const int m = static_cast<int>(matches[i].members.size());
    if (m >= n) continue;
    // Holes are dropped from the tail, so a match that runs against the chain axis needs the chain
    // reversed first, or the wrong end would be lost.
    if (matches[i].direction == -chain->GetChainAxis()) (void)FRHoleChainBuilder::ReverseChain(chain);
    AFRList<FRHoleFeature*> kept = chain->GetHoleFeatures();
    // With 5 holes and 3 matched members, k takes 5 and 4, so two holes move to trimmed and three
    // remain.
    for (int k = n; k > m; --k) trimmed.append(kept.pop());
    chain->SetHoleFeatures(kept);
  }
}

int CMfgCompoundHoleMapper::CreateCompoundHoleFeatures(
    const std::vector<FRHoleChain*>& chains, const std::vector<CompoundHoleMatch>& matches,
    CMfgList<CMfgObject*>& out, FRMap<FRHoleChain*, CMfgFeature*>& chainFeatures,
    AFRList<FRHoleChain*>& deleteList, AFRList<FRHoleFeature*>& trimmed) {
  // Trimming must come first, because the loop below makes one member for each hole still in the
  // chain.
  TrimChainsToCompoundHoles(chains, matches, trimmed);
  const CMfgFeatureFactory factory;
  for (size_t i = 0; i < chains.size() && i < matches.size(); ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    // Chains of type 2 get no feature and go to the delete list, though they have already been
    // through trimming.
    if (chain->GetChainType() == 2) {
      (void)deleteList.add(chain);
      continue;
    }
    const MfgFeatureType type = TypeOfName(matches[i].name);
    CMfgFeature* feature = factory.CreateFeature(type, matches[i].name.c_str());
    auto* compound = dynamic_cast<CMfgHoleChain*>(feature);
    // If the factory gives nothing, or something that is not a hole chain, the object is deleted
    // here and the chain goes to the delete list. Deleting null is harmless.
    if (!compound) {
      delete feature;
      (void)deleteList.add(chain);
      continue;
    }
    compound->SetModuleName(MFG_MODULE_HOLE);
    compound->SetData(chain);
    chainFeatures.SetAt(chain, compound);
    CMfgList<CMfgObject*> members;
    const AFRList<FRHoleFeature*>& holes = chain->GetHoleFeatures();
    for (int k = 0; k < holes.num_entry(); ++k) {
      auto* member =
          static_cast<CMfgHoleFeature*>(factory.CreateFeature(MFG_HOLE_FEATURE, nullptr));
      if (!member) continue;
      member->SetModuleName(MFG_MODULE_HOLE);
      member->SetData(holes[k]);
      member->SetMfgHoleChain(compound);
      // A chamfer or fillet at the mouth is the hole's whichever class the hole took.
      if (m_bFilletInfo == 1) AttachBlendInfo(member);
      members.AddTail(member);
    }
    compound->SetMfgHoleFeatureList(members);
    // Has to follow SetMfgHoleFeatureList: the sunk and drill cases read their angles from the
    // stored members and would get 0 from an empty list.
    SetCompoundHoleParameters(compound, matches[i]);
    out.AddTail(compound);
  }
  return 1;
}

// The type decides the static_cast in each case, so it must correspond to the class the factory
// made for that type.
void CMfgCompoundHoleMapper::SetCompoundHoleParameters(CMfgFeature* feature,
                                                       const CompoundHoleMatch& m) {
  if (!feature) return;
  switch (feature->GetType()) {
    case MFG_COUNTER_BORE_HOLE: {
      auto* h = static_cast<CMfgCounterBoreHole*>(feature);
      SetMainBore(h, m);
      h->SetBoreDiameter(GetParameterValue(m.parameters, "BD"));
      h->SetBoreDepth(GetParameterValue(m.parameters, "BT"));
      break;
    }
    case MFG_COUNTER_SUNK_HOLE: {
      auto* h = static_cast<CMfgCounterSunkHole*>(feature);
      SetMainBore(h, m);
      h->SetSinkDiameter(GetParameterValue(m.parameters, "CD"));
      h->SetSinkDepth(GetParameterValue(m.parameters, "CT"));
      // The sink angle is not among the match parameters read here; it is twice the draft angle of
      // the first member. A draft of 45 gives 90, and a missing member gives 0.
      const CMfgHoleFeature* first = Member(feature, 0);
      h->SetSinkAngle(first ? 2.0 * first->GetDraftAngle() : 0.0);
      break;
    }
    case MFG_COUNTER_DRILL_HOLE: {
      auto* h = static_cast<CMfgCounterDrillHole*>(feature);
      SetMainBore(h, m);
      h->SetDrillDiameter(GetParameterValue(m.parameters, "DD"));
      h->SetDrillDepth(GetParameterValue(m.parameters, "DT"));
      // For a counter drill the cone is the second member, index 1, and it supplies both the sink
      // angle and the sink depth.
      const CMfgHoleFeature* second = Member(feature, 1);
      h->SetSinkAngle(second ? 2.0 * second->GetDraftAngle() : 0.0);
      h->SetSinkDepth(second ? second->GetDepth() : 0.0);
      break;
    }
    case MFG_SIMPLE_HOLE:
      SetMainBore(static_cast<CMfgSimpleHole*>(feature), m);
      break;
    case MFG_TAPER_HOLE: {
      auto* h = static_cast<CMfgTaperHole*>(feature);
      h->SetHoleDiameter(GetParameterValue(m.parameters, "HD"));
      h->SetDepth(GetParameterValue(m.parameters, "HT"));
      h->SetBottomAngle(GetParameterValue(m.parameters, "AA"));
      h->SetBottomDepth(GetParameterValue(m.parameters, "AT"));
      h->SetTaperAngle(GetParameterValue(m.parameters, "BA"));
      break;
    }
    default:
      break;
  }
}
