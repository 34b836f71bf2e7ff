/*
 * Runs the stages of one hole-mapping call over lists that the stages share. Host settings are
 * copied into the recogniser's controls, holes are recognised and chained, the chains to map are
 * gathered in the working list, some of them are marked or filtered out, and compound holes are
 * matched and converted. A stage reads what earlier ones left in the members, so Configure
 * precedes Recognise, and BuildChains precedes GatherWorkingChains. Records entered in ownedChains
 * and ownedHoles belong to features from then on; Cleanup deletes the others.
 */
#include "mappers/detail/HoleMapperRun.h"

#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeature.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleMessages.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CompoundHoleTemplates.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

namespace {

// Faces across concave edges (mid convexity 1, or 3: smooth and concave) of the listed faces
// join the list.
void AddConcaveNeighbours(AFRList<int>& faces) {
  // The loop runs over a copy because faces grows inside it. Only direct neighbours of the given
  // faces join, not the neighbours of those neighbours.
  const AFRList<int> given = faces;
  for (int i = 0; i < given.num_entry(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_FACE(given[i]).GetAllCoedges(&coedges);
    for (int k = 0; k < coedges.num_ents(); ++k) {
      const MOD_COEDGE coedge(coedges.get(k));
      const int convexity = static_cast<int>(coedge.edge_mid_convexity());
      if (convexity != 1 && convexity != 3) continue;
      const int across = coedge.owner_face_partner().data();
      if (across) (void)faces.add(across);
    }
  }
}

}  // namespace

CMfgHoleMapper::Run::~Run() { Cleanup(); }

// Writes to the mapper as well as to this record: m_bFilletInfo and m_bSetupGiven are set here,
// and Recognise and MarksSelection depend on the second.
void CMfgHoleMapper::Run::Configure(CMfgHoleMapper& mapper, const CMfgControls& controls,
                                    bool local) {
  CMfgHoleControls hole;
  controls.GetHoleControls(hole);
  recogControls.SetPositionTolerance(hole.GetPositionTolerance());
  recogControls.SetAngleTolerance(hole.GetAngleTolerance());
  recogControls.SetVertexPropagationFlag(hole.GetVertexPropFlag());
  recogControls.SetUpperLimitDiameter(hole.GetUpperLimitDiameter());
  recogControls.SetCombineDisconnectedHolesFlag(hole.GetCombineDisconnectedHolesFlag());
  recogControls.SetPartialHolesWithInteractionsFlag(hole.GetPartialHolesWithInteractionsFlag());
  recogControls.SetHolesWithProtrusionsFlag(hole.GetHolesWithProtrusionsFlag());
  recogControls.SetBossFlag(hole.GetBossFlag());
  recogControls.SetMixedTypeHoleFlag(hole.GetMixedTypeHoleFlag());
  recogControls.SetPartialBossesFlag(hole.GetPartialBossesFlag());
  recogControls.SetRecognizeSphericalHolesFlag(hole.GetRecogniseSphericalHolesFlag());
  recogControls.SetBodySenseValue(mapper.m_bBodySense);

  chainControls.SetPositionTolerance(hole.GetPositionTolerance());
  chainControls.SetAngleTolerance(hole.GetAngleTolerance());
  chainControls.SetMixedTypeFlag(hole.GetMixedTypeHoleFlag());
  chainControls.SetToleranceFactor(hole.GetToleranceFactor());
  chainControls.SetPartialHolesFlag(hole.GetRecognisePartialHolesFlag());
  chainControls.SetPartialHoleMinWrapAngle(hole.GetPartialHoleMinWrapAngle());
  // The conditional binds more loosely than ||, so either boss flag alone gives 1.
  chainControls.SetBossFlag(hole.GetBossFlag() || hole.GetPartialBossesFlag() ? 1 : 0);

  // Either flag turns grouping on, but only the second one also lets groups reach across layers.
  coaxialGrouping = hole.GetCombineSpltHolesFlag() || hole.GetCoaxialHolesAcrossLayersFlag();
  coaxialControls.SetObstructionSampleCount(hole.GetNumObstructionsCheckSamplesForCoaxialChains());
  if (hole.GetCoaxialHolesAcrossLayersFlag()) coaxialControls.SetCoaxialHolesAcrossLayersFlag(1);
  layerControls.SetFourthOption(0);

  mapper.m_bFilletInfo = hole.GetGenerateFilletInfoFlag();
  filletInfo = mapper.m_bFilletInfo;
  onlyUserCompoundHoles = hole.GetOnlyUserCompHoleFlag() != 0;

  double setup[3];
  controls.GetSetup(setup);
  const FRUnitVector direction(setup[0], setup[1], setup[2]);
  // A setup equal to the null unit vector counts as not given. Only then does the recognition
  // level influence a local run.
  mapper.m_bSetupGiven = direction == FRNullUnitVector ? 0 : 1;
  if (mapper.m_bSetupGiven) chainControls.SetSetupDirection(direction, 0);
  // A whole-body run keeps level 0, so MarksSelection answers false for it.
  level = local ? mapper.GetRecognitionLevel() : 0;
}

// For levels 1 and 2 without a setup direction, the caller's localFaces list itself is widened, so
// the caller sees the longer list afterwards.
bool CMfgHoleMapper::Run::Recognise(int body, AFRList<int>* localFaces, CMfgHoleMapper& mapper) {
  FROutcome outcome;
  try {
    if (!localFaces) {
      outcome = FRHoleRecognizeHoles(body, holes, &recogControls);
    } else {
      localControls = FRHoleLocalControls(1, 0);
      if (!mapper.m_bSetupGiven) {
        if (level == 0) {
          localControls.SetPropagationMode(0);
        } else if (level == 1 || level == 2) {
          // The selection is saved before the list is widened; the mapper thus keeps the faces as
          // they were given.
          mapper.m_SelectedFaces = *localFaces;
          AddConcaveNeighbours(*localFaces);
        }
      }
      outcome = FRHoleRecognizeHolesLocal(*localFaces, holes, &recogControls, &localControls);
    }
  } catch (...) {
    // A thrown exception is turned into the recogniser's own exception code, so both kinds of
    // failure take the branch below.
    outcome = FROutcome(FRHoleError.MessageCode(FRHoleErrorRows::FRHOLE_ERROR_exception));
  }
  // Only this code counts as failure. Any other outcome returns true and the run goes on with the
  // holes found, possibly none.
  if (outcome.GetErrorCode() == FRHoleError.MessageCode(FRHoleErrorRows::FRHOLE_ERROR_exception)) {
    (void)FRHoleDeleteFeatures(holes);
    return false;
  }
  return true;
}

void CMfgHoleMapper::Run::BuildChains() {
  (void)FRHoleCreateChainsAndLayers(holes, layers, &chainControls);
  // Chains are recorded here, before any merging or filtering. GatherWorkingChains keeps only the
  // first chain of a group and FilterChainsBySetup drops more, yet Cleanup must still reach all of
  // them through allChains.
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (!layers[i]) continue;
    const AFRList<FRHoleChain*>& chains = layers[i]->GetChains();
    for (int k = 0; k < chains.num_entry(); ++k) {
      if (chains[k]) allChains.insert(chains[k]);
    }
  }
  if (coaxialGrouping) (void)FRHoleCreateCoaxialChains(layers, coaxial, &coaxialControls);
}

// With grouping on, a coaxial group yields one working chain, its first, which takes over the
// segments of the whole group. Otherwise the chains of the layers go in unchanged.
void CMfgHoleMapper::Run::GatherWorkingChains() {
  if (coaxialGrouping) {
    for (int i = 0; i < coaxial.num_entry(); ++i) {
      if (!coaxial[i]) continue;
      const AFRList<FRHoleChain*>& group = coaxial[i]->GetChains();
      if (group.num_entry() == 0 || !group[0]) continue;
      AFRList<FRHoleFeature*> merged;
      for (int k = 0; k < group.num_entry(); ++k) {
        if (group[k]) merged.add(group[k]->GetHoleFeatures());
      }
      // The group's other chains are left without a list; Cleanup deletes their records (not
      // their segments, which the first chain now holds).
      group[0]->SetHoleFeatures(merged);
      // The segments must point back at the chain that now holds them, since MatchCompoundHoles
      // finds a match's chain through its first member.
      for (int k = 0; k < merged.num_entry(); ++k) merged[k]->SetChain(group[0]);
      (void)working.add(group[0]);
    }
    (void)FRHoleDeleteCoaxialChains(coaxial);
  } else {
    for (int i = 0; i < layers.num_entry(); ++i) {
      if (layers[i]) working.add(layers[i]->GetChains());
    }
  }
}

namespace {

// 0 when the coedge's partner lies on an inner loop; 1 otherwise (no coedge, no partner).
int PartnerOnOuterLoop(const AFRList<int>& coedges) {
  // Only the first coedge is read; the rest of the list has no say in the answer.
  if (coedges.num_entry() == 0 || coedges[0] == 0) return 1;
  const MOD_COEDGE partner = MOD_COEDGE(coedges[0]).partner();
  if (partner.data() == 0) return 1;
  return partner.loop().external() ? 1 : 0;
}

}  // namespace

void CMfgHoleMapper::Run::CheckThroughChainEnds() {
  for (int i = 0; i < working.num_entry(); ++i) {
    FRHoleChain* chain = working[i];
    if (!chain || chain->GetChainType() != 3) continue;
    const AFRList<FRHoleFeature*>& segments = chain->GetHoleFeatures();
    const int n = segments.num_entry();
    if (n == 0) continue;
    bool allMarked = true;
    // A null segment counts as unmarked, and one unmarked segment is enough to leave the chain as
    // it is.
    for (int k = 0; k < n && allMarked; ++k) allMarked = segments[k] && segments[k]->GetMarkFlag();
    if (!allMarked) continue;
    // The chain's two ends are extent 2 of its first segment and extent 1 of its last. With a
    // single segment, both tests read that same segment.
    if (!PartnerOnOuterLoop(segments[0]->GetEndCoedges2()) ||
        !PartnerOnOuterLoop(segments[n - 1]->GetEndCoedges1())) {
      chain->SetSuppressibleFlag(0);
    }
  }
}

// Holds under the conditions in which Recognise widened the face list, when chains may have been
// found through added neighbours alone.
bool CMfgHoleMapper::Run::MarksSelection(const CMfgHoleMapper& mapper) const {
  return !mapper.m_bSetupGiven && (level == 1 || level == 2);
}

void CMfgHoleMapper::Run::MarkChainsOutsideSelection(const AFRList<int>& selected) {
  for (int i = 0; i < working.num_entry(); ++i) {
    if (!working[i]) continue;
    AFRList<int> faces;
    (void)working[i]->GetFeatureFaces(faces, 0);
    bool touches = false;
    // One selected face is enough to leave a chain alone. A chain with none loses its suppressible
    // flag but stays in the working list.
    for (int k = 0; k < faces.num_entry() && !touches; ++k) touches = selected.find(faces[k]) != 0;
    if (!touches) working[i]->SetSuppressibleFlag(0);
  }
}

void CMfgHoleMapper::Run::FilterChainsBySetup() {
  // Running backwards keeps the indexes still to be visited valid after a removal.
  for (int i = working.num_entry() - 1; i >= 0; --i) {
    FRHoleChain* chain = working[i];
    if (chain && chain->GetValidFlag() == 0) {
      (void)deleteList.add(chain);
      (void)working.remove_index(i);
    }
  }
}

void CMfgHoleMapper::Run::MatchCompoundHoles(CMfgProcess& process,
                                             fr::mappers::CompoundHoleMatcher& matcher,
                                             const std::function<int(int, double)>& send,
                                             CMfgList<CMfgObject*>& features) {
  using fr::mappers::CompoundHoleMatch;
  using fr::mappers::CompoundHoleTemplate;
  std::vector<const CompoundHoleTemplate*> templates;
  // Loaded templates go in first. The matcher tries templates in order, so they come before the
  // defaults for the same group.
  if (const auto* loaded = process.GetLoadedCompHoleTemplates()) templates = *loaded;
  if (!onlyUserCompoundHoles) {
    // The reference matters: the pointers must lead to the entries of the default table, not to a
    // loop copy that ends with each pass.
    for (const CompoundHoleTemplate& t : fr::mappers::DefaultCompoundHoleTemplates()) {
      templates.push_back(&t);
    }
  }
  std::vector<CompoundHoleMatch> matches;
  // Matching needs the answer 1 to code 5. Without it matches stays empty, code 7 is still sent,
  // and the working list is left unchanged.
  if (send(5, -1.0) == 1 && !templates.empty()) matcher.Extract(working, templates, matches);
  (void)send(7, 25.0);

  // Chain i goes with compound hole i; a compound hole whose first member has no chain, or
  // whose chain an earlier one took, is dropped so that the pairing stays right.
  std::vector<FRHoleChain*> matchedChains;
  std::vector<CompoundHoleMatch> paired;
  for (CompoundHoleMatch& match : matches) {
    FRHoleChain* chain =
        match.members.empty() || !match.members[0] ? nullptr : match.members[0]->GetChain();
    if (!chain || !working.find(chain)) continue;
    bool taken = false;
    // If two matches both start on chain A, the first keeps it and the second is dropped, though A
    // is still in the working list at this point.
    for (FRHoleChain* c : matchedChains) taken = taken || c == chain;
    if (taken) continue;
    matchedChains.push_back(chain);
    paired.push_back(std::move(match));
  }
  // Removal waits until pairing is done, so that the find above sees the whole working list.
  for (FRHoleChain* chain : matchedChains) (void)working.remove(chain);
  if (matchedChains.empty()) return;

  CMfgCompoundHoleMapper converter;
  converter.m_bFilletInfo = filletInfo;
  CMfgList<CMfgObject*> out;
  AFRList<FRHoleFeature*> trimmed;
  (void)converter.CreateCompoundHoleFeatures(matchedChains, paired, out, chainFeatures, deleteList,
                                             trimmed);
  for (FRHoleChain* chain : matchedChains) {
    CMfgFeature* made = nullptr;
    // A chain for which no feature was made is not entered as owned, so Cleanup deletes it.
    if (!chainFeatures.Lookup(chain, made) || !made) continue;
    ownedChains.insert(chain);
    const AFRList<FRHoleFeature*>& members = chain->GetHoleFeatures();
    for (int k = 0; k < members.num_entry(); ++k) ownedHoles.insert(members[k]);
  }
  features.AddTail(out);
  out.RemoveAll();
}

void CMfgHoleMapper::Run::MapOwnedFaces(const FRMap<int, int>& faceMap) {
  // Walking holes rather than the set gives the recogniser's order instead of pointer order. This
  // has to run before Cleanup, which empties holes.
  AFRList<FRHoleFeature*> owned;
  for (int i = 0; i < holes.num_entry(); ++i) {
    if (ownedHoles.count(holes[i])) owned.append(holes[i]);
  }
  CMfgMapperContext::MapHoleFeatureFaces(faceMap, owned);
}

void CMfgHoleMapper::Run::Cleanup() {
  (void)FRHoleDeleteLayers(layers);
  (void)FRHoleDeleteCoaxialChains(coaxial);
  AFRList<FRHoleChain*> doomedChains;
  for (FRHoleChain* chain : allChains) {
    if (!ownedChains.count(chain)) doomedChains.append(chain);
  }
  // This list was also handed to the compound-hole converter, so it may name chains that
  // BuildChains never recorded.
  for (int i = 0; i < deleteList.num_entry(); ++i) {
    if (deleteList[i] && !ownedChains.count(deleteList[i])) (void)doomedChains.add(deleteList[i]);
  }
  (void)FRHoleDeleteChains(doomedChains);
  AFRList<FRHoleFeature*> doomedHoles;
  for (int i = 0; i < holes.num_entry(); ++i) {
    if (holes[i] && !ownedHoles.count(holes[i])) (void)doomedHoles.add(holes[i]);
  }
  (void)FRHoleDeleteFeatures(doomedHoles);
  // Emptying these lists leaves no chain or hole for the destructor's own Cleanup call to delete a
  // second time.
  holes.clear();
  allChains.clear();
  working.clear();
  chainCopy.clear();
  deleteList.clear();
}
