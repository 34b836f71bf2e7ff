/*
 * Recognises stamps on a sheet body by collecting clues and trying them one at a time. A run
 * chains the region's blends, gathers blind and through clues from its sheet faces, then walks the
 * planar support faces and tries the clues that name each one. A clue yields at most one record,
 * which must pass a series of rejections before it is attached to its faces and can influence
 * later clues. Records that fail, and features an accepted stamp displaces, go to the caller's
 * discard list. The support features are worked out last, once the discard list is complete.
 */
#include "sheetmetal/recognisers/stamps/SMFRStampRecognizer.h"

#include "blends/CflChain.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketRecognizer.h"
#include "pocket/McPocketSetup.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/recognisers/stamps/SMFRBeadStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRBridgeStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRCurveStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRLouverStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"
#include "sheetmetal/recognisers/stamps/SMFRRibRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/regions/SMFRFaceAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <ostream>

namespace {

using fr::sheetmetal::detail::IsWallPlanar;

// A trace scope entered only while the trace log is on.
class StampScope {
 public:
  explicit StampScope(const char* name) : m_scope(name, 1) {
    if (SMFRGetTraceStream(1)) m_scope.Enter();
  }

 private:
  SMFRTraceScope m_scope;
};

// Callers pass 1 for sense 1 (depression) and 0 for sense 2 (protrusion), so the same pocket code
// serves both sides of the sheet.
FRMcPocketControls StampPocketControls(int bodySense) {
  FRMcPocketControls controls;
  controls.SetBodySenseFlag(bodySense);
  return controls;
}

bool IsSheetFace(const MOD_FACE& face) { return SMFRUtil().IsTopOrBottomFace(face) != 0; }

}  // namespace

SMFRStampRecognizer::SMFRStampRecognizer(const SMFROptions& options) : m_options(options) {
  (void)McPocketInitializeSession();
}

// The pocket session opened by the constructor is closed last, after the pocket clues made under
// it have been deleted.
SMFRStampRecognizer::~SMFRStampRecognizer() {
  ReleaseRegionBlendChains();
  SMFRDeleteStampClues(m_clues);
  for (int i = 0; i < m_pocketClues.num_entry(); ++i) delete m_pocketClues[i];
  m_pocketClues.clear();
  (void)McPocketTerminateSession(0);
}

// Mode 2 restricts the run to the selected faces: pockets that miss the selection are dropped, and
// so are stamps that miss it and border a wall. In other modes the selection removes nothing and
// is just passed on to some recognisers. The two exclusion lists apply in all modes.
void SMFRStampRecognizer::SetRecognitionScope(int mode, const AFRList<int>& selected,
                                              const AFRList<int>& excludedStamp,
                                              const AFRList<int>& excluded) {
  m_mode = mode;
  m_selectedFaces = selected;
  m_excludedStampFaces = excludedStamp;
  m_excludedFaces = excluded;
}

// ---- The run ----

int SMFRStampRecognizer::RecognizeStampFeatures(const AFRList<int>& supportFaces,
                                                AFRList<SMFRFeatureData*>& stamps,
                                                AFRList<SMFRFeatureData*>& discard) {
  StampScope scope("SMFRStampRecognizer::RecognizeStampFeatures");
  // Blends are chained before the first clue search and released after the last clue has been
  // tried, because in between the fillets point at chains that last only for this run.
  ChainRegionBlends();
  FindStampClues();
  // Floors already tried, one list per kind from 18 to 24, indexed by kind - 18: a rib clue (24)
  // on floor 57 puts 57 in tried[6]. A clue that names several support faces comes up once for
  // each of them, and this stops the repeats. Clues of kind 0 are not recorded.
  AFRList<int> tried[7];
  AFRList<SMFRFeatureData*> found;
  AFRList<int> stampFaces;
  // Blind clues whose floor is the reference face or lies opposite it are skipped. Without a
  // reference face the list stays empty and blocks nothing.
  AFRList<int> reference;
  if (!m_referenceFace.isNULL()) {
    AFRList<int> one;
    one.push(m_referenceFace.data());
    reference.push(m_referenceFace.data());
    (void)SMFRUtil().GetOppositeFacesOfList(one, reference);
  }
  SMFRProgressReporter progress;
  const int n = supportFaces.num_entry();
  for (int i = 0; i < n; ++i) {
    progress.ReportProgress(n, i, "StampRecognition");
    const MOD_FACE support(supportFaces[i]);
    // Clues are reached through their sheet faces, so one whose sheet faces are all curved is not
    // tried.
    if (!IsWallPlanar(support)) continue;
    AFRList<SMFRStampClue*> clues;
    GetCluesOfFace(support, clues);
    const int m = clues.num_entry();
    for (int j = 0; j < m; ++j) {
      progress.ReportProgress(n + m, i + j, "StampRecognition");
      SMFRStampClue* clue = clues[j];
      if (!clue) continue;
      // Through clues have no floor, so none of the skips in this block apply to them.
      if (clue->GetClueType() == 1) {
        const int bottom = static_cast<SMFRBlindStampClue*>(clue)->GetBottomFace().data();
        if (stampFaces.find(bottom) || reference.find(bottom)) continue;
        const int kind = clue->GetType();
        if (kind >= 18 && kind <= 24) {
          if (tried[kind - 18].find(bottom)) continue;
          tried[kind - 18].add(bottom);
        }
      }
      AFRList<SMFRFeatureData*> records;
      RecognizeStampFeature(clue, records, discard);
      // The faces of an accepted stamp block later blind clues with a floor among them. The order
      // of the support faces, and of the clues on each, therefore decides which stamp wins a
      // shared floor.
      for (int r = 0; r < records.num_entry(); ++r) {
        found.add(records[r]);
        stampFaces.add(records[r]->GetAllFaces());
      }
    }
  }
  // This waits until the loop is over because a later clue can still discard a feature that
  // supports an earlier stamp.
  SetStampSupportFeatures(found, discard);
  ReleaseRegionBlendChains();
  const int before = stamps.num_entry();
  stamps.add(found);
  return stamps.num_entry() - before;
}

// ---- Blend chains ----

void SMFRStampRecognizer::ChainRegionBlends() {
  // The region's fillets come unchained from their recognition; a floorless stamp is told by
  // the chain its blends make. Chaining links the features it is given for good, so copies
  // are chained and each fillet only points at its copy's chain while the run lasts.
  AFRList<int> faces;
  for (int i = 0; i < m_regionFaces.num_entry(); ++i) {
    const CflFeature* feature = QueryCflFeatureFaceAttrib(m_regionFaces[i]);
    // Only fillets without a chain are taken, which is why ReleaseRegionBlendChains can restore
    // them by setting their chain back to null.
    if (feature && !feature->GetChain()) faces.add(m_regionFaces[i]);
  }
  AFRList<CflFeature*> originals;
  SMFRUtil().GetCflFeaturesOfFaces(faces, originals);
  AFRList<CflFeature*> copies;
  // Copy i stands for originals[i], and the loop after the chaining relies on that pairing. A
  // fillet whose copy joins no chain stays unchained and is not listed for the release.
  for (int i = 0; i < originals.num_entry(); ++i) copies.push(originals[i]->Copy());
  m_blendCopies = copies;
  if (copies.num_entry() == 0) return;
  (void)CflChainChamfils(copies, m_blendChains, nullptr);
  for (int i = 0; i < originals.num_entry(); ++i) {
    if (CflLeafChain* chain = m_blendCopies[i]->GetChain()) {
      originals[i]->SetChain(chain);
      m_chainedBlends.push(originals[i]);
    }
  }
}

// The order matters: the original fillets let go of the chains first, so none is left pointing at
// a deleted one. The copies are then detached, the chains deleted, and the copies deleted last.
void SMFRStampRecognizer::ReleaseRegionBlendChains() {
  for (int i = 0; i < m_chainedBlends.num_entry(); ++i) m_chainedBlends[i]->SetChain(nullptr);
  m_chainedBlends.clear();
  SMFRUtil().DetachFeaturesFromChains(m_blendChains);
  CflDeleteChains(m_blendChains);
  m_blendChains.clear();
  CflDeleteFeatures(m_blendCopies);
}

// ---- Clues ----

void SMFRStampRecognizer::FindStampClues() {
  // m_clues keeps the order in which clues are found, and GetCluesOfFace hands them out in that
  // order. On a support face the planar clues are thus tried first, then ribs, beads, points and
  // curves, and openings last.
  FindBlindStampClues();
  FindThroughStampClues();
}

void SMFRStampRecognizer::FindBlindStampClues() {
  StampScope scope("SMFRStampRecognizer::FindBlindStampClues");
  AFRList<int> sheetFaces;
  for (int i = 0; i < m_regionFaces.num_entry(); ++i) {
    if (IsSheetFace(MOD_FACE(m_regionFaces[i]))) sheetFaces.push(m_regionFaces[i]);
  }
  FindPlanarStampClues(sheetFaces);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << " BLIND STAMP CLUES" << std::endl;
    for (int i = 0; i < m_clues.num_entry(); ++i) {
      SMFRLogStampClue(m_clues[i]);
      *out << std::endl;
    }
  }
  // The other recognisers' own clues, in this order: ribs, beads, point and curve stamps.
  AFRList<SMFRStampClue*> ribs;
  SMFRRibRecognizer::FindRibClues(sheetFaces, ribs);
  // m_clues takes over the pointers and frees them in the destructor; the local lists here just
  // carry them across.
  m_clues.push(ribs);
  AFRList<SMFRStampClue*> beads;
  SMFRBeadStampRecognizer::FindBeadClues(sheetFaces, beads);
  m_clues.push(beads);
  AFRList<SMFRStampClue*> points;
  SMFRPointStampRecognizer::FindClues(sheetFaces, points);
  m_clues.push(points);
  AFRList<SMFRStampClue*> curves;
  SMFRCurveStampRecognizer::FindClues(sheetFaces, curves);
  m_clues.push(curves);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "stamp clues generation over" << std::endl;
  }
}

// A candidate floor is tested for a depression and, when the top face recogniser's status is 1,
// for a protrusion as well. Ten candidates therefore give at most twenty clues, or ten with
// another status. Without a global recogniser no planar clue is made.
void SMFRStampRecognizer::FindPlanarStampClues(const AFRList<int>& sheetFaces) {
  AFRList<int> candidates;
  (void)McPocketFindBlindPocketCandidateFaces(sheetFaces, &candidates);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(3)) {
    *out << "Find depression and protrusion stamp clues for each planar face" << std::endl;
  }
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const int status = recogniser->GetStatus();
  SMFRProgressReporter progress;
  const int k = candidates.num_entry();
  for (int i = 0; i < k; ++i) {
    progress.ReportProgress(k, i, "StampClueBottomFace");
    const MOD_FACE face(candidates[i]);
    if (SMFRStampClue* clue = CreateBlindStampClue(face, 1)) m_clues.push(clue);
    if (status == 1) {
      if (SMFRStampClue* clue = CreateBlindStampClue(face, 2)) m_clues.push(clue);
    }
  }
}

// The pocket rim around the floor is reduced to faces on the sheet's top or bottom, and these
// become the clue's faces. If none is left the result is null: GetCluesOfFace looks clues up by
// these faces, so a clue without them could never be reached. The caller owns the new clue.
SMFRStampClue* SMFRStampRecognizer::CreateBlindStampClue(const MOD_FACE& face, int sense) const {
  if (sense != 1 && sense != 2) return nullptr;
  const FRMcPocketControls controls = StampPocketControls(sense == 1 ? 1 : 0);
  AFRList<int> rims;
  const int tag = face.data();
  (void)McPocketCollectBlindPocketRimFaces(&tag, &controls, &rims);
  AFRList<int> sheet;
  for (int i = 0; i < rims.num_entry(); ++i) {
    if (IsSheetFace(MOD_FACE(rims[i]))) sheet.add(rims[i]);
  }
  if (sheet.num_entry() == 0) return nullptr;
  AFRList<int> bottom;
  bottom.push(tag);
  return new SMFRBlindStampClue(bottom, sheet, 0, sense);
}

void SMFRStampRecognizer::FindThroughStampClues() {
  StampScope scope("SMFRStampRecognizer::FindThroughStampClues");
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const int status = recogniser->GetStatus();
  SMFRProgressReporter progress;
  const int n = m_regionFaces.num_entry();
  for (int i = 0; i < n; ++i) {
    progress.ReportProgress(n, i, "StampThroughClue");
    const MOD_FACE face(m_regionFaces[i]);
    if (!IsSheetFace(face)) continue;
    // The pass number becomes the clue's sense: 1 looks for openings as depressions, 2 as
    // protrusions. The second pass needs status 1, the same condition as for blind clues.
    for (int pass = 1; pass <= (status == 1 ? 2 : 1); ++pass) {
      FRMcPocketControls controls = StampPocketControls(pass == 1 ? 1 : 0);
      // The region's fillets are on its faces (the main recogniser put them there): read
      // them rather than recognise blends afresh round every edge of every opening, which
      // costs a local blend search per edge on a part with many holes.
      controls.SetCflAttributeMode(1);
      AFRList<McThroughPocketClue*> found;
      const int tag = face.data();
      (void)McPocketFindThroughPocketClues(&tag, &controls, &found);
      CreateThroughStampClues(face, found, pass);
      // The pocket clues are kept until the destructor deletes them, ahead of the end of the
      // pocket session.
      m_pocketClues.add(found);
    }
  }
  // Reversed copies of the fillets, made for the second pass, go before the fillets do.
  McPocketClearReversedBlendCache();
}

// Each clue made here holds exactly one face, the sheet face with the opening, which
// RecognizeThroughStampsFromClue later reads as faces[0].
void SMFRStampRecognizer::CreateThroughStampClues(const MOD_FACE& face,
                                                  const AFRList<McThroughPocketClue*>& pocketClues,
                                                  int sense) {
  for (int i = 0; i < pocketClues.num_entry(); ++i) {
    const AFRList<int> coedges = SMFRThroughClueCoedges(pocketClues[i]);
    if (!IsThroughClueBoundary(coedges)) continue;
    AFRList<int> faces;
    faces.push(face.data());
    m_clues.push(new SMFRThroughStampClue(coedges, faces, 0, sense));
  }
}

// Decides whether an opening's boundary can belong to a stamp by looking at the two faces beside
// each edge. Two sheet faces pass, and no sheet face at all fails the whole boundary. With one
// sheet face, the other side passes if it is null, has no face attribute, or has one with value 0.
// An empty boundary passes, but a missing global recogniser gives 0.
int SMFRStampRecognizer::IsThroughClueBoundary(const AFRList<int>& coedges) {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    MOD_FACE first;
    MOD_FACE second;
    MOD_COEDGE(coedges[i]).edge().adjacent_faces(first, second);
    const bool a = !first.isNULL() && IsSheetFace(first);
    const bool b = !second.isNULL() && IsSheetFace(second);
    if (a && b) continue;
    if (!a && !b) return 0;
    const MOD_FACE other = a ? second : first;
    const SMFRFaceAttribute* attribute = other.isNULL() ? nullptr : QuerySMFRFaceAttrib(other);
    if (attribute && attribute->GetValue() != 0) return 0;
  }
  return 1;
}

void SMFRStampRecognizer::GetCluesOfFace(const MOD_FACE& face,
                                         AFRList<SMFRStampClue*>& clues) const {
  // A clue is returned for each of its faces, so a clue with three planar sheet faces can come up
  // from three supports.
  for (int i = 0; i < m_clues.num_entry(); ++i) {
    if (m_clues[i] && m_clues[i]->GetFaces().find(face.data())) clues.push(m_clues[i]);
  }
}

// ---- One clue ----

void SMFRStampRecognizer::RecognizeStampFeature(SMFRStampClue* clue,
                                                AFRList<SMFRFeatureData*>& records,
                                                AFRList<SMFRFeatureData*>& discard) {
  StampScope scope("SMFRStampRecognizer::RecognizeStampFeature");
  SMFRLogStampClue(clue);
  (void)RecognizeStampsFromClue(clue, records, discard);
  // The rejections run before the records are attached, so the lookups by face find features
  // attached earlier, and a rejected record is not attached here.
  RejectStampIfAnotherStampExists(records, discard);
  RejectUndesiredStamps(records, discard);
  RejectStampsOnExcludedFaces(records, discard);
  RejectStampsOutsideSelection(records, discard);
  RejectStampsMatchingFlanges(records, discard);
  SMFRAttribute::AttachToFeatureFaces(records);
  // This needs the final records: a stamp that was rejected above must not push other features
  // into the discard list.
  FindFeaturesOverlappingStamp(records, discard);
  records.remove(discard);
}

int SMFRStampRecognizer::RecognizeStampsFromClue(SMFRStampClue* clue,
                                                 AFRList<SMFRFeatureData*>& records,
                                                 AFRList<SMFRFeatureData*>& discard) {
  if (!clue) return 0;
  // The clue type selects the branch, and each callee casts the clue to the matching class without
  // testing it again.
  switch (clue->GetClueType()) {
    case 1:
      return RecognizeBlindStampsFromClue(clue, records, discard);
    case 2:
      return RecognizeThroughStampsFromClue(clue, records, discard);
    default:
      return 0;
  }
}

// Runs one recogniser and keeps the slot rule for the next: after a failure, a record left in the
// slot goes to the discard list and the slot becomes null. Without this, a later recogniser would
// start with a stale record. After a success the slot is left alone for the caller.
template <typename Run>
int SMFRStampRecognizer::TryInto(SMFRFeatureData*& slot, AFRList<SMFRFeatureData*>& discard,
                                 Run&& run) {
  const int result = run();
  if (!result && slot) {
    discard.add(slot);
    slot = nullptr;
  }
  return result;
}

int SMFRStampRecognizer::RecognizeBlindStampsFromClue(SMFRStampClue* clue,
                                                      AFRList<SMFRFeatureData*>& records,
                                                      AFRList<SMFRFeatureData*>& discard) {
  StampScope scope("SMFRStampRecognizer::RecognizeBlindStampsFromClue");
  const auto* blind = static_cast<SMFRBlindStampClue*>(clue);
  const MOD_FACE bottom = blind->GetBottomFace();
  if (bottom.isNULL() || m_excludedFaces.find(bottom.data())) return 0;
  const AFRList<int> faces = clue->GetFaces();
  AFRList<SMFRFeatureData*> existing;
  // A floor that already carries a stamp (type 7) is not tried again. Stamps accepted from earlier
  // clues are attached to their faces, so they count here too.
  GetFeaturesOfFaceByType(bottom, 7, existing);
  if (existing.num_entry() > 0) return 0;
  // Kind 0 goes through the rib, bead, pocket and floorless paths in turn until one succeeds. A
  // specific kind goes straight to its own: 20 skips ribs and beads, takes just the entry 20 of
  // m_kinds, and may use the floorless curve path if the clue is degenerate.
  const int kind = clue->GetType();
  const int reversed = clue->GetSense() == 2 ? 1 : 0;
  SMFRFeatureData* slot = nullptr;
  int result = 0;
  if (kind == 24 || kind == 0) {
    SMFRRibParameters parameters;
    parameters.SetSense(clue->GetSense());
    result = TryInto(slot, discard, [&] {
      return SMFRRibRecognizer().Recognize(bottom, faces, parameters, slot);
    });
  }
  if (!result && IsBeadStampEnabled() && (kind == 18 || kind == 0)) {
    result = TryInto(slot, discard, [&] {
      return SMFRBeadStampRecognizer().Recognize(bottom, faces, reversed, slot);
    });
  }
  if (!result && (IsWallPlanar(bottom) || clue->IsDegenerate())) {
    const FRMcPocketControls controls = StampPocketControls(clue->GetSense() == 2 ? 0 : 1);
    AFRList<FRMcPocketFeature*> found;
    const int tag = bottom.data();
    (void)McPocketRecognizeBlindPocketsAtFace(&tag, &controls, &found);
    AFRList<FRMcPocketFeature*> selected;
    SelectPocketsInSelection(found, selected);
    AFRList<FRMcPocketFeature*> kept = m_mode == 2 ? selected : found;
    // In mode 2 the flag is set in any case. Otherwise all pockets are kept and the flag tells
    // whether at least one touches the selection. With three pockets found and one selected, mode
    // 2 keeps one and leaves two in rest; another mode keeps three and leaves none. The flag is 1
    // in both cases.
    const int selection = m_mode == 2 || selected.num_entry() > 0 ? 1 : 0;
    // Pockets not kept are deleted with the others below; the filter deletes what it drops.
    AFRList<FRMcPocketFeature*> rest = found;
    // This must come before the filter. The filter deletes pockets and takes them out of kept, so
    // a later subtraction would leave their pointers in rest and they would be deleted twice.
    rest.remove(kept);
    FilterStampPockets(kept);
    // m_kinds sets the order in which the pocket kinds are tried, and the first success ends the
    // loop. Only codes 19 to 23 do anything here, and each needs its own kind enabled. If the
    // filter has dropped all the pockets, no recogniser runs.
    for (int k = 0; !result && kept.num_entry() > 0 && k < 7; ++k) {
      const int code = m_kinds[k];
      if (kind != 0 && kind != code) continue;
      if (code == 19 && IsBridgeStampEnabled()) {
        SMFRBridgeStampParameters parameters;
        parameters.reversed = reversed;
        parameters.selection = selection;
        parameters.selectedFaces = m_selectedFaces;
        result = TryInto(slot, discard, [&] {
          return SMFRBridgeStampRecognizer().Recognize(bottom, faces, kept, parameters, slot);
        });
      } else if (code == 22 && IsPointStampEnabled()) {
        SMFRPointStampParameters parameters;
        parameters.sense = clue->GetSense();
        result = TryInto(slot, discard, [&] {
          return SMFRPointStampRecognizer().Recognize(bottom, faces, kept, parameters, slot);
        });
      } else if (code == 20 && IsCurveStampEnabled()) {
        SMFRCurveStampParameters parameters;
        parameters.SetSense(clue->GetSense());
        result = TryInto(slot, discard, [&] {
          return SMFRCurveStampRecognizer().Recognize(bottom, faces, kept, parameters, slot);
        });
      } else if (code == 21 && IsLouverStampEnabled()) {
        SMFRLouverStampParameters parameters;
        parameters.reversed = reversed;
        parameters.selection = selection;
        result = TryInto(slot, discard, [&] {
          return SMFRLouverStampRecognizer().Recognize(bottom, faces, kept, parameters, slot);
        });
      } else if (code == 23 && IsSurfaceStampEnabled()) {
        SMFRSurfaceStampParameters parameters;
        parameters.sense = clue->GetSense();
        parameters.recreation = m_options.GetIntOption();
        result = TryInto(slot, discard, [&] {
          return SMFRSurfaceStampRecognizer().Recognize(bottom, faces, kept, parameters, slot);
        });
      }
    }
    // By now kept and rest share no pocket, and those the filter dropped are in neither, so each
    // pocket is freed once whether or not a stamp was found.
    for (int i = 0; i < kept.num_entry(); ++i) (void)McPocketDeleteFeature(kept[i]);
    for (int i = 0; i < rest.num_entry(); ++i) (void)McPocketDeleteFeature(rest[i]);
  }
  // A floorless stamp makes no pocket: its clue goes to the floorless paths directly.
  if (!result && clue->IsDegenerate()) {
    if (IsPointStampEnabled() && (kind == 22 || kind == 0)) {
      result = TryInto(slot, discard, [&] {
        return SMFRPointStampRecognizer().RecognizeFloorless(bottom, faces, slot);
      });
    }
    if (!result && IsCurveStampEnabled() && (kind == 20 || kind == 0)) {
      SMFRCurveStampParameters parameters;
      parameters.SetSense(clue->GetSense());
      result = TryInto(slot, discard, [&] {
        return SMFRCurveStampRecognizer().RecognizeFloorless(bottom, faces, parameters, slot);
      });
    }
  }
  if (result && slot) {
    // The support faces are stored now, while the clue's faces are at hand;
    // SetStampSupportFeatures turns them into features at the end of the run.
    SetStampSecondarySupport(slot, faces);
    records.add(slot);
  } else if (slot) {
    discard.add(slot);
  }
  return result;
}

int SMFRStampRecognizer::RecognizeThroughStampsFromClue(SMFRStampClue* clue,
                                                        AFRList<SMFRFeatureData*>& records,
                                                        AFRList<SMFRFeatureData*>& discard) {
  StampScope scope("SMFRStampRecognizer::RecognizeThroughStampsFromClue");
  const AFRList<int> faces = clue->GetFaces();
  if (faces.num_entry() == 0) return 0;
  const int top = faces[0];
  const AFRList<int> edges = static_cast<SMFRThroughStampClue*>(clue)->GetEdges();
  FRMcPocketControls controls = StampPocketControls(clue->GetSense() == 2 ? 0 : 1);
  controls.SetNonUniformDraftFlag(1);
  FRMcPocketFeature* pocket = nullptr;
  (void)McPocketRecognizeThroughPocketFromClue(&top, &edges, &controls, &pocket);
  if (!pocket) return 0;
  // In mode 2 an opening off the selection stops here, and a plain or merely edge-rounded opening
  // stops here in all modes. The pocket was made for this call, so it has to be deleted before
  // returning.
  if ((m_mode == 2 && !IsPocketInSelection(pocket)) ||
      IsPlainFilletedOpening(pocket, MOD_FACE(top))) {
    (void)McPocketDeleteFeature(pocket);
    return 0;
  }
  const int kind = clue->GetType();
  // The direction runs opposite to the sense: sense 2 gives 1, and sense 1 gives 2.
  const int direction = clue->GetSense() == 2 ? 1 : 2;
  SMFRFeatureData* slot = nullptr;
  int result = 0;
  if (IsFlangedHoleEnabled() && (kind == 25 || kind == 0)) {
    SMFRFlangedHoleParameters parameters;
    parameters.direction = direction;
    parameters.recreation = m_options.GetIntOption();
    result = TryInto(slot, discard, [&] {
      return SMFRFlangedHoleRecognizer().Recognize(faces, pocket, parameters, slot);
    });
  }
  // With kind 0 the cutout is tried only after the hole has failed or is disabled, so an opening
  // that fits both becomes a flanged hole.
  if (!result && IsFlangedCutoutEnabled() && (kind == 26 || kind == 0)) {
    SMFRFlangedCutoutParameters parameters;
    parameters.direction = direction;
    parameters.recreation = m_options.GetIntOption();
    result = TryInto(slot, discard, [&] {
      return SMFRFlangedCutoutRecognizer().Recognize(faces, pocket, parameters, slot);
    });
  }
  (void)McPocketDeleteFeature(pocket);
  if (result && slot) {
    SetStampSecondarySupport(slot, faces);
    records.add(slot);
  } else if (slot) {
    discard.add(slot);
  }
  return result;
}

// Returns 1 for an opening that is not a stamp, and the caller then drops the pocket. Any formed
// face on the sheet's top or bottom gives 0. So does a fillet that shares no edge with the top
// face, since a mere edge round would border it.
int SMFRStampRecognizer::IsPlainFilletedOpening(const FRMcPocketFeature* pocket,
                                                const MOD_FACE& topFace) {
  AFRList<int> fillets;
  SMFRStampUtil::GetFilletFacesOfFeatures(pocket->GetCflFeatures(), fillets);
  // A rim bent out of the sheet keeps the sheet's two sides: its bend and its walls are
  // sheet faces, where the round on the edge of a plain opening and its wall are not.
  AFRList<int> formed = fillets;
  pocket->GetFeatureAndBottomFaces(formed);
  for (int i = 0; i < formed.num_entry(); ++i) {
    if (IsSheetFace(MOD_FACE(formed[i]))) return 0;
  }
  const SMFRUtil util;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const MOD_FACE fillet(fillets[i]);
    if (!util.IsChamferOrFilletFace(fillet) || fillet.find_common_coedge(topFace).isNULL()) {
      return 0;
    }
  }
  // No fillet at all: an opening with a plain wall, a hole or cutout rather than a stamp.
  return 1;
}

// ---- Pockets ----

void SMFRStampRecognizer::FilterStampPockets(AFRList<FRMcPocketFeature*>& pockets) const {
  // The dropped pockets are collected first, so the list does not change while it is walked, and
  // they leave the list before they are deleted, so the caller gets no freed pointer. A pocket
  // without base faces is kept, because both tests find nothing to object to.
  AFRList<FRMcPocketFeature*> dropped;
  for (int i = 0; i < pockets.num_entry(); ++i) {
    AFRList<int> base;
    SMFRStampUtil::GetStampBaseFaces(pockets[i], base);
    if (HasNonSheetFace(base) || IsPocketAcrossBend(pockets[i], base)) dropped.push(pockets[i]);
  }
  pockets.remove(dropped);
  for (int i = 0; i < dropped.num_entry(); ++i) (void)McPocketDeleteFeature(dropped[i]);
}

int SMFRStampRecognizer::HasNonSheetFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!IsSheetFace(MOD_FACE(faces[i]))) return 1;
  }
  return 0;
}

// Returns 1 when a base face borders both a blended neighbour and the face opposite that
// neighbour. For example, if base face 10 borders fillet 20, whose opposite face is 21, the pocket
// is across a bend when 10 also shares an edge with 21. Without a global recogniser the answer is
// 0 and the pocket stays.
int SMFRStampRecognizer::IsPocketAcrossBend(const FRMcPocketFeature* pocket,
                                            const AFRList<int>& baseFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !pocket) return 0;
  AFRList<int> fillets;
  SMFRStampUtil::GetFilletFacesOfFeatures(pocket->GetCflFeatures(), fillets);
  const SMFRUtil util;
  for (int i = 0; i < baseFaces.num_entry(); ++i) {
    const MOD_FACE f(baseFaces[i]);
    AFRList<int> around;
    util.GetAdjacentFaces(f, around);
    for (int k = 0; k < around.num_entry(); ++k) {
      AFRList<int> opposite;
      recogniser->GetOppositeFaces(MOD_FACE(around[k]), opposite);
      // The neighbour counts as blended from either side of the sheet: it is one of the pocket's
      // fillets itself, or it lies opposite one.
      const bool blended = fillets.find(around[k]) || !opposite.contains_none(fillets);
      if (!blended) continue;
      for (int o = 0; o < opposite.num_entry(); ++o) {
        if (!f.find_common_coedge(MOD_FACE(opposite[o])).isNULL()) return 1;
      }
    }
  }
  return 0;
}

int SMFRStampRecognizer::IsPocketInSelection(const FRMcPocketFeature* pocket) const {
  if (!pocket) return 0;
  // All the stamp's faces: a sharp stamp has no fillet faces to be selected by.
  AFRList<int> faces;
  SMFRStampUtil::CollectStampFaces(pocket, faces);
  // The opposite faces are included so that a face picked on the other side of the sheet selects
  // the pocket too. With an empty selection the result is 0, so mode 2 then keeps no pocket.
  AFRList<int> opposite;
  (void)SMFRUtil().GetOppositeFacesOfList(faces, opposite);
  faces.add(opposite);
  return faces.contains_none(m_selectedFaces) ? 0 : 1;
}

void SMFRStampRecognizer::SelectPocketsInSelection(const AFRList<FRMcPocketFeature*>& pockets,
                                                   AFRList<FRMcPocketFeature*>& out) const {
  for (int i = 0; i < pockets.num_entry(); ++i) {
    if (IsPocketInSelection(pockets[i])) out.push(pockets[i]);
  }
}

// ---- Rejection ----

void SMFRStampRecognizer::RemoveRejected(AFRList<SMFRFeatureData*>& records,
                                         const AFRList<SMFRFeatureData*>& rejected,
                                         AFRList<SMFRFeatureData*>& discard) const {
  // Rejected records are not deleted here; they are handed to the caller through the discard list.
  records.remove(rejected);
  discard.add(rejected);
}

// Adds to out without clearing it. The types asked for in this class include 1 for walls, 6 for
// flanges and 7 for stamps.
void SMFRStampRecognizer::GetFeaturesOfFaceByType(const MOD_FACE& face, int type,
                                                  AFRList<SMFRFeatureData*>& out) {
  AFRList<SMFRFeatureData*> all;
  SMFRUtil().GetFeaturesOfFace(face, all);
  for (int i = 0; i < all.num_entry(); ++i) {
    if (all[i] && all[i]->IsTypeOf(type)) out.add(all[i]);
  }
}

void SMFRStampRecognizer::RejectStampIfAnotherStampExists(
    AFRList<SMFRFeatureData*>& records, AFRList<SMFRFeatureData*>& discard) const {
  StampScope scope("SMFRStampRecognizer::RejectStampIfAnotherStampExists");
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> rejected;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AFRList<int> top = records[i]->GetTopFaces();
    for (int k = 0; k < top.num_entry(); ++k) {
      const MOD_FACE face(top[k]);
      // Blend faces do not count, so two stamps that share just a fillet can both stay.
      if (util.IsChamferOrFilletFace(face)) continue;
      AFRList<SMFRFeatureData*> stamps;
      GetFeaturesOfFaceByType(face, 7, stamps);
      // The record itself is taken out first, so that it cannot be the reason for its own
      // rejection.
      stamps.remove(records[i]);
      if (stamps.num_entry() > 0) {
        rejected.add(records[i]);
        break;
      }
    }
  }
  RemoveRejected(records, rejected, discard);
}

// One face is enough to reject a stamp, for either of two reasons. It is the reference face or
// lies opposite it, or it is on the include list of one of the three neighbour types and already
// carries a feature of that type. Being on the include list without such a feature does no harm.
// The exclude lists are fetched but play no part.
void SMFRStampRecognizer::RejectUndesiredStamps(AFRList<SMFRFeatureData*>& records,
                                                AFRList<SMFRFeatureData*>& discard) const {
  StampScope scope("SMFRStampRecognizer::RejectUndesiredStamps");
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  AFRList<SMFRFeatureData*> rejected;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AFRList<int> faces = records[i]->GetAllFaces();
    bool reject = false;
    for (int k = 0; !reject && k < faces.num_entry(); ++k) {
      const MOD_FACE face(faces[k]);
      if (!m_referenceFace.isNULL()) {
        if (faces[k] == m_referenceFace.data()) reject = true;
        if (!reject && recogniser) {
          AFRList<int> opposite;
          recogniser->GetOppositeFaces(face, opposite);
          reject = opposite.find(m_referenceFace.data()) != 0;
        }
      }
      for (int t = 0; !reject && t < 3; ++t) {
        AFRList<int> include;
        AFRList<int> exclude;
        m_options.GetFaceListsForType(m_neighbourTypes[t], include, exclude);
        if (!include.find(faces[k])) continue;
        AFRList<SMFRFeatureData*> of;
        GetFeaturesOfFaceByType(face, m_neighbourTypes[t], of);
        reject = of.num_entry() > 0;
      }
    }
    if (reject) rejected.add(records[i]);
  }
  RemoveRejected(records, rejected, discard);
}

void SMFRStampRecognizer::RejectStampsOnExcludedFaces(AFRList<SMFRFeatureData*>& records,
                                                      AFRList<SMFRFeatureData*>& discard) const {
  AFRList<SMFRFeatureData*> rejected;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AFRList<int> faces = records[i]->GetAllFaces();
    // A single face from either exclusion list rejects the stamp. For blind clues this widens the
    // earlier test, which looked at the floor alone.
    if (!faces.contains_none(m_excludedFaces) || !faces.contains_none(m_excludedStampFaces)) {
      rejected.add(records[i]);
    }
  }
  RemoveRejected(records, rejected, discard);
}

int SMFRStampRecognizer::IsStampAcrossWalls(const SMFRFeatureData* stamp) {
  // The stamp rests on the walls around it: some face next to it carries a wall.
  AFRList<int> around;
  SMFRUtil().GetFacesAdjacentToFeature(stamp, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> walls;
    GetFeaturesOfFaceByType(MOD_FACE(around[i]), 1, walls);
    if (walls.num_entry() > 0) return 1;
  }
  return 0;
}

int SMFRStampRecognizer::IsStampOnSelectedFaces(const SMFRFeatureData* stamp) const {
  // The selection is the stamps' (type 7): a stamp's own kind has no face lists.
  return stamp->GetAllFaces().contains_none(m_selectedFaces) ? 0 : 1;
}

void SMFRStampRecognizer::RejectStampsOutsideSelection(AFRList<SMFRFeatureData*>& records,
                                                       AFRList<SMFRFeatureData*>& discard) const {
  // Only a run restricted to selected faces rejects stamps for lying outside them: with no
  // selection every stamp would go.
  if (m_mode != 2) return;
  AFRList<SMFRFeatureData*> rejected;
  for (int i = 0; i < records.num_entry(); ++i) {
    // Both conditions are needed: a stamp off the selection with no wall beside it is kept, even
    // in mode 2.
    if (!IsStampOnSelectedFaces(records[i]) && IsStampAcrossWalls(records[i])) {
      rejected.add(records[i]);
    }
  }
  RemoveRejected(records, rejected, discard);
}

// Rejects a stamp whose faces are exactly those of a flange, or of several flanges together. A
// stamp of six faces goes if one flange has the same six, or if flanges of four and two faces add
// up to them. Comparing the counts first makes containment mean equality. A flange with the same
// count but other faces is left out of the union.
void SMFRStampRecognizer::RejectStampsMatchingFlanges(AFRList<SMFRFeatureData*>& records,
                                                      AFRList<SMFRFeatureData*>& discard) const {
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> rejected;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AFRList<int> all = records[i]->GetAllFaces();
    AFRList<int> sides;
    util.GetTopAndBottomFacesOfFeature(records[i], sides);
    AFRList<SMFRFeatureData*> around;
    util.GetFeaturesOfFaces(sides, around);
    AFRList<int> united;
    bool reject = false;
    for (int k = 0; !reject && k < around.num_entry(); ++k) {
      if (around[k] == records[i] || !around[k]->IsTypeOf(6)) continue;
      const AFRList<int> flange = around[k]->GetAllFaces();
      if (flange.num_entry() != all.num_entry()) {
        united.add(flange);
      } else if (all.find(flange)) {
        reject = true;
      }
    }
    if (!reject && united.num_entry() > 0 && united.num_entry() == all.num_entry() &&
        all.find(united)) {
      reject = true;
    }
    if (reject) rejected.add(records[i]);
  }
  RemoveRejected(records, rejected, discard);
}

// Features found on the top and bottom faces of an accepted stamp give way to it and are added to
// the discard list. Other records of the same clue are spared, and so is another stamp that shares
// just a blend face, matching the exception in RejectStampIfAnotherStampExists. A feature of
// another type on that blend is still discarded.
void SMFRStampRecognizer::FindFeaturesOverlappingStamp(const AFRList<SMFRFeatureData*>& records,
                                                       AFRList<SMFRFeatureData*>& discard) const {
  StampScope scope("SMFRStampRecognizer::FindFeaturesOverlappingStamp");
  const SMFRUtil util;
  for (int i = 0; i < records.num_entry(); ++i) {
    AFRList<int> sides;
    util.GetTopAndBottomFacesOfFeature(records[i], sides);
    for (int k = 0; k < sides.num_entry(); ++k) {
      const MOD_FACE face(sides[k]);
      AFRList<SMFRFeatureData*> on;
      util.GetFeaturesOfFace(face, on);
      const bool blend = util.IsChamferOrFilletFace(face) != 0;
      for (int r = 0; r < on.num_entry(); ++r) {
        if (on[r] == records[i] || records.find(on[r])) continue;
        if (on[r]->IsTypeOf(7) && blend) continue;
        discard.add(on[r]);
      }
    }
  }
}

// ---- Supports ----

int SMFRStampRecognizer::IsFaceAdjacentToStamp(const MOD_FACE& face, const SMFRFeatureData* stamp) {
  // Adjacent here means sharing an edge with one of the stamp's top or bottom faces.
  AFRList<int> sides;
  SMFRUtil().GetTopAndBottomFacesOfFeature(stamp, sides);
  for (int i = 0; i < sides.num_entry(); ++i) {
    if (!face.find_common_coedge(MOD_FACE(sides[i])).isNULL()) return 1;
  }
  return 0;
}

// Lists the planar faces the stamp rests on, seen from the top side. A clue face on the top is
// listed with mark -1. One on the bottom is replaced by its opposite faces that border the stamp,
// with mark 1. Nothing is stored without a global recogniser or for a record that is not a stamp,
// and that type check also makes the cast at the end valid.
void SMFRStampRecognizer::SetStampSecondarySupport(SMFRFeatureData* stamp,
                                                   const AFRList<int>& clueFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !stamp || !stamp->IsTypeOf(7)) return;
  AFRList<int> faces;
  AFRList<int*> marks;
  auto list = [&](int face, int mark) {
    // A face is listed once, so its first mark wins. Pushing face and mark together keeps the two
    // lists in step, as SetStampSupportFeatures reads the mark by the face's index.
    if (!IsWallPlanar(MOD_FACE(face)) || faces.find(face)) return;
    faces.push(face);
    marks.push(new int(mark));
  };
  for (int i = 0; i < clueFaces.num_entry(); ++i) {
    const MOD_FACE face(clueFaces[i]);
    if (recogniser->IsTopFace(face)) {
      list(clueFaces[i], -1);
    } else if (recogniser->IsBottomFace(face)) {
      AFRList<int> opposite;
      recogniser->GetOppositeFaces(face, opposite);
      for (int k = 0; k < opposite.num_entry(); ++k) {
        if (IsFaceAdjacentToStamp(MOD_FACE(opposite[k]), stamp)) list(opposite[k], 1);
      }
    }
  }
  static_cast<SMFRStampData*>(stamp)->SetSecondarySupport(faces, marks);
}

// Turns the stored support faces into support features. The stamp itself, discarded features and
// repeats are left out. A feature on several faces takes the mark of the first: with faces 12 and
// 15 marked -1 and 1, a wall lying on both gets -1.
void SMFRStampRecognizer::SetStampSupportFeatures(const AFRList<SMFRFeatureData*>& stamps,
                                                  const AFRList<SMFRFeatureData*>& discard) {
  const SMFRUtil util;
  for (int i = 0; i < stamps.num_entry(); ++i) {
    auto* stamp = static_cast<SMFRStampData*>(stamps[i]);
    AFRList<int> faces;
    AFRList<int*> marks;
    stamp->GetSecondarySupport(faces, marks);
    AFRList<SMFRFeatureData*> supports;
    AFRList<int*> senses;
    for (int k = 0; k < faces.num_entry(); ++k) {
      AFRList<SMFRFeatureData*> on;
      util.GetFeaturesOfFace(MOD_FACE(faces[k]), on);
      for (int r = 0; r < on.num_entry(); ++r) {
        if (on[r] == stamp || discard.find(on[r]) || supports.find(on[r])) continue;
        supports.push(on[r]);
        // Each support gets its own new int, since several features on one face would otherwise
        // share a pointer with each other and with the stored marks. A missing mark becomes 0.
        senses.push(new int(k < marks.num_entry() && marks[k] ? *marks[k] : 0));
      }
    }
    stamp->SetSupport(supports, senses);
  }
}
