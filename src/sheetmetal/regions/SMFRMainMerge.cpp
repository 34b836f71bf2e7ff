// The main recogniser's late steps: walls and bends sharing faces merged into one record,
// bends sought on the faces nothing took, and the optional chained contour flange, hole and
// cutout passes.

#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/topology/MDLBody.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <memory>

namespace {

// Just below two pi, as for the region's first fillet pass.
constexpr double kLateFilletAngle = 6.28318530717958;

// a holds every element of b and is at least as long.
bool ContainsAll(const AFRList<SMFRFeatureData*>& a, const AFRList<SMFRFeatureData*>& b) {
  // The length test matters when b repeats an entry: with a = {x} and b = {x, x} each lookup
  // succeeds, yet the answer is false.
  if (a.num_entry() < b.num_entry()) return false;
  for (int i = 0; i < b.num_entry(); ++i) {
    if (!a.find(b[i])) return false;
  }
  return true;
}

// The same containment rule for face tags. An empty b is contained in any a, so a source with no
// bottom faces is matched on its top faces alone.
bool ContainsAllFaces(const AFRList<int>& a, const AFRList<int>& b) {
  if (a.num_entry() < b.num_entry()) return false;
  for (int i = 0; i < b.num_entry(); ++i) {
    if (!a.find(b[i])) return false;
  }
  return true;
}

AFRList<int> SheetFacesOf(const SMFRFeatureData* record) {
  AFRList<int> faces = record->GetTopFaces();
  faces.push(record->GetBottomFaces());
  return faces;
}

// In a support list with parallel senses: the source replaced by the merged record, with the
// source's sense. 0 when the source is not in the list or its sense is missing.
int ReplaceInSupport(AFRList<SMFRFeatureData*>& supports, AFRList<int*>& senses,
                     SMFRFeatureData* source, SMFRFeatureData* merged) {
  // With supports {A, S, B}, senses {1, 0, 1} and S as the source, the lists become {A, B, M} and
  // {1, 1, 0}. The merged record goes to the end, so positions after the source shift by one.
  int index = 0;
  if (!supports.find(source, &index)) return 0;
  // Both refusals come before anything is changed, so on 0 the caller's lists are as they were and
  // need not be written back.
  if (index >= senses.num_entry() || !senses[index]) return 0;
  const int sense = *senses[index];
  AFRList<SMFRFeatureData*> keptSupports;
  AFRList<int*> keptSenses;
  for (int i = 0; i < supports.num_entry(); ++i) {
    if (i == index) continue;
    keptSupports.push(supports[i]);
    // A short sense list is padded with null so that entry i of one list still belongs to entry i
    // of the other.
    keptSenses.push(i < senses.num_entry() ? senses[i] : nullptr);
  }
  // If the merged record is already a support, it keeps the sense it has and the source simply
  // drops out. This happens when two sources of one merge supported the same feature.
  if (!keptSupports.find(merged)) {
    keptSupports.push(merged);
    keptSenses.push(new int(sense));
  }
  supports = keptSupports;
  senses = keptSenses;
  return 1;
}

}  // namespace

// ---- Merging walls and bends ----

void SMFRMainRecognizer::MergeFeaturesOfType(int type) {
  // Merging runs in rounds, because one face can tie together only part of a chain. If walls A and
  // B share a face and B and C share another, the first round builds A+B and B+C. Those two now
  // share B's faces, so the second round joins them. The loop ends with the first round that
  // merges nothing, and last then holds that round's input. Types other than 1 (walls) and 3
  // (bends) return with nothing changed.
  AFRList<SMFRFeatureData*> sources;
  if (type == 3) {
    for (int i = 0; i < features.num_entry(); ++i) {
      if (features[i] && features[i]->IsTypeOf(3)) sources.push(features[i]);
    }
  } else if (type == 1) {
    sources = walls;
  } else {
    return;
  }
  AFRList<SMFRFeatureData*> current = sources;
  AFRList<SMFRFeatureData*> consumedSources;
  AFRList<SMFRFeatureData*> generated;
  AFRList<SMFRFeatureData*> last;
  do {
    last = current;
    current.clear();
    AFRList<SMFRFeatureData*> consumed;
    MergeGroups(type, last, current, consumed);
    // The next round looks records up by face, so the new records must be attached to their faces
    // before it starts.
    SMFRAttribute::AttachToFeatureFaces(current);
    for (int i = 0; i < consumed.num_entry(); ++i) {
      // Records built by an earlier round can be consumed too. Just the ones present at the start
      // go into this list, since their support links are what TransferSupportsToMerged has to
      // carry over.
      if (sources.find(consumed[i])) consumedSources.add(consumed[i]);
    }
    generated.add(current);
    // Consumed records leave both lists in the same round, so neither still points at them when
    // they are deleted below.
    sources.remove(consumed);
    features.remove(consumed);
  } while (current.num_entry() > 0);
  sources.add(last);
  features.add(last);
  // This must run before the deletions: it reads the faces, supports and supported features of the
  // consumed sources.
  TransferSupportsToMerged(type, last, consumedSources);
  const SMFRUtil util;
  // Each record is forgotten by the recogniser before its memory goes, here and for the
  // intermediate records below.
  for (int i = 0; i < consumedSources.num_entry(); ++i) Forget(consumedSources[i]);
  util.DeleteFeatureDataList(consumedSources);
  AFRList<SMFRFeatureData*> intermediate;
  for (int i = 0; i < generated.num_entry(); ++i) {
    if (generated[i] && !sources.find(generated[i])) intermediate.add(generated[i]);
  }
  for (int i = 0; i < intermediate.num_entry(); ++i) Forget(intermediate[i]);
  util.DeleteFeatureDataList(intermediate);
  if (type == 1) walls.add(sources);
}

// Runs one round: groups of records sharing a face are collected, groups inside larger ones are
// passed over, and one record is built for each group left. A record may belong to two groups and
// then goes into two merged records, which the next round can join.
void SMFRMainRecognizer::MergeGroups(int type, const AFRList<SMFRFeatureData*>& input,
                                     AFRList<SMFRFeatureData*>& merged,
                                     AFRList<SMFRFeatureData*>& consumed) const {
  AFRList<AFRList<SMFRFeatureData*>*> groups;
  CollectMergeGroups(type, input, groups);
  for (int g = 0; g < groups.num_entry(); ++g) {
    bool inLarger = false;
    for (int h = 0; h < groups.num_entry() && !inLarger; ++h) {
      // CollectMergeGroups refuses a group that an earlier one covers, so what is dropped here is
      // a smaller group found before a larger one, such as {A, B} before {A, B, C}. The refusal
      // matters: two equal groups would each find the other and both be dropped.
      inLarger = h != g && ContainsAll(*groups[h], *groups[g]);
    }
    if (inLarger) continue;
    SMFRFeatureData* record = nullptr;
    CreateMergedRecord(type, *groups[g], record);
    // A group that cannot be merged keeps its records as they are.
    if (!record) continue;
    consumed.add(*groups[g]);
    merged.add(record);
  }
  // The group lists were allocated by CollectMergeGroups and are freed here. The records in them
  // belong to the caller and are dealt with through consumed.
  SMFRUtil().DeleteFeatureLists(groups);
}

// Works from faces to records: for each top or bottom face of the input, the records listed on
// that face form a candidate group. The caller frees the lists put into groups.
void SMFRMainRecognizer::CollectMergeGroups(int type, const AFRList<SMFRFeatureData*>& records,
                                            AFRList<AFRList<SMFRFeatureData*>*>& groups) const {
  const SMFRUtil util;
  AFRList<int> faces;
  util.GetTopAndBottomFacesOfFeatures(records, faces);
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> listed;
    util.GetFeaturesOfFace(MOD_FACE(faces[i]), listed);
    if (listed.num_entry() < 2) continue;
    AFRList<SMFRFeatureData*> ofType;
    util.GetFeaturesOfType(type, listed, ofType);
    AFRList<SMFRFeatureData*> kept;
    for (int k = 0; k < ofType.num_entry(); ++k) {
      // A face may also list records outside this round's input, for instance ones consumed
      // earlier. Only input records may be grouped, and fewer than two of them leave nothing to
      // merge.
      if (records.find(ofType[k])) kept.add(ofType[k]);
    }
    if (kept.num_entry() < 2) continue;
    bool held = false;
    for (int g = 0; g < groups.num_entry() && !held; ++g) held = ContainsAll(*groups[g], kept);
    if (!held) groups.push(new AFRList<SMFRFeatureData*>(kept));
  }
}

// The merged record is built anew from the union of the members' top faces and the union of their
// bottom faces. Supports are not set here; TransferSupportsToMerged brings them over later.
void SMFRMainRecognizer::CreateMergedRecord(int type, const AFRList<SMFRFeatureData*>& group,
                                            SMFRFeatureData*& output) const {
  AFRList<int> top;
  AFRList<int> bottom;
  for (int i = 0; i < group.num_entry(); ++i) {
    if (!group[i]) continue;
    top.add(group[i]->GetTopFaces());
    bottom.add(group[i]->GetBottomFaces());
  }
  // Cleared first, so that a type with no branch below gives null, which MergeGroups reads as a
  // group that cannot be merged.
  output = nullptr;
  if (type == 1) {
    output = SMFRWallRecognizer(options).CreateWall(top, bottom);
  } else if (type == 3) {
    output = fr::sheetmetal::GetFeatureRecognisers().CreateBendFromFaceSets(top, bottom);
  }
}

// Matches each source to the merged records by faces, as no link between them is kept while
// merging. The search goes on after a match, so a source lying in two merged records passes its
// links to both.
void SMFRMainRecognizer::TransferSupportsToMerged(int type, const AFRList<SMFRFeatureData*>& merged,
                                                  const AFRList<SMFRFeatureData*>& sources) const {
  for (int s = 0; s < sources.num_entry(); ++s) {
    SMFRFeatureData* source = sources[s];
    if (!source) continue;
    for (int m = 0; m < merged.num_entry(); ++m) {
      SMFRFeatureData* record = merged[m];
      if (!record) continue;
      // Both sides must be covered. A merged record with top {1, 2} and bottom {5, 6} takes a
      // source with top {2} and bottom {6}, but not one with top {2} and bottom {9}.
      if (ContainsAllFaces(record->GetTopFaces(), source->GetTopFaces()) &&
          ContainsAllFaces(record->GetBottomFaces(), source->GetBottomFaces())) {
        TransferSupport(type, record, source);
      }
    }
  }
}

// Moves links in both directions. First the merged record takes over what the source rests on, in
// the form its type needs; then the features resting on the source are made to rest on the merged
// record instead.
void SMFRMainRecognizer::TransferSupport(int type, SMFRFeatureData* merged,
                                         SMFRFeatureData* source) const {
  if (!merged || !source) return;
  if (type == 3) {
    auto* m = dynamic_cast<SMFRBendData*>(merged);
    auto* r = dynamic_cast<SMFRBendData*>(source);
    if (m && r) {
      AFRList<int> edges;
      GetBendOutlineEdges(m, edges, 1);
      AFRList<int> side[2];
      // The merged bend's outline is split in two, and each half is used below to judge supports
      // for the slot of the same index: side[0] for the first support, side[1] for the second.
      SplitOutlineIntoSides(SheetFacesOf(m), edges, side[0], side[1]);
      AFRList<SMFRFeatureData*> mFeatures[2];
      AFRList<int*> mSenses[2];
      AFRList<SMFRFeatureData*> rFeatures[2];
      AFRList<int*> rSenses[2];
      m->GetFirstSupport(mFeatures[0], mSenses[0]);
      m->GetSecondSupport(mFeatures[1], mSenses[1]);
      r->GetFirstSupport(rFeatures[0], rSenses[0]);
      r->GetSecondSupport(rFeatures[1], rSenses[1]);
      for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < rFeatures[k].num_entry(); ++i) {
          SMFRFeatureData* d = rFeatures[k][i];
          // The merged list grows inside this loop, so a support that the source lists twice is
          // taken once.
          if (!d || mFeatures[k].find(d)) continue;
          // With no support yet in this slot there is nothing to compare with, and the source's
          // support is taken as it is.
          if (mFeatures[k].num_entry() > 0) {
            AFRList<int> fm;
            for (int j = 0; j < mFeatures[k].num_entry(); ++j) {
              if (mFeatures[k][j]) fm.add(SheetFacesOf(mFeatures[k][j]));
            }
            const bool mOnSide = !fm.contains_none(side[k]);
            const bool dOnSide = !SheetFacesOf(d).contains_none(side[k]);
            // The candidate must agree with the supports already held: either both touch this side
            // of the outline or neither does. If the held ones touch side[k] and d does not, d is
            // left out of the slot.
            if (mOnSide != dOnSide) continue;
          }
          // A support without a sense is skipped, as adding it would put the feature and sense
          // lists out of step.
          if (i >= rSenses[k].num_entry() || !rSenses[k][i]) continue;
          mFeatures[k].push(d);
          // The sense is copied into a new int, so the merged bend does not share a pointer with a
          // source that is about to be deleted.
          mSenses[k].push(new int(*rSenses[k][i]));
        }
      }
      m->SetFirstSupport(mFeatures[0], mSenses[0]);
      m->SetSecondSupport(mFeatures[1], mSenses[1]);
    }
  } else if (type == 1) {
    auto* m = dynamic_cast<SMFRWallData*>(merged);
    auto* r = dynamic_cast<SMFRWallData*>(source);
    if (m && r) {
      AFRList<SMFRFeatureData*> supports;
      AFRList<SMFRFeatureData*> more;
      m->GetSupport(supports);
      r->GetSupport(more);
      supports.add(more);
      // One of the sources may have rested on a record that is now part of this wall, and a wall
      // must not be its own support.
      supports.remove(merged);
      m->SetSupport(supports);
    }
  }
  AFRList<SMFRFeatureData*> supported;
  AFRList<SMFRFeatureData*> moved;
  merged->GetSupportedFeatures(supported);
  source->GetSupportedFeatures(moved);
  supported.add(moved);
  supported.remove(merged);
  merged->SetSupportedFeatures(supported);
  // Only what rested on the source needs repointing. The type of each feature decides how its
  // supports are stored: walls hold a plain list, bends two lists with senses, flanges and stamps
  // one list with senses.
  for (int i = 0; i < moved.num_entry(); ++i) {
    SMFRFeatureData* d = moved[i];
    if (!d || d == merged) continue;
    if (auto* wall = dynamic_cast<SMFRWallData*>(d)) {
      AFRList<SMFRFeatureData*> supports;
      wall->GetSupport(supports);
      supports.remove(source);
      supports.add(merged);
      wall->SetSupport(supports);
    } else if (auto* bend = dynamic_cast<SMFRBendData*>(d)) {
      AFRList<SMFRFeatureData*> supports;
      AFRList<int*> senses;
      bend->GetFirstSupport(supports, senses);
      // A bend may hold the source in either slot. The second is looked at only when the first
      // does not contain it, so a single slot is rewritten for each source.
      if (supports.find(source)) {
        if (ReplaceInSupport(supports, senses, source, merged))
          bend->SetFirstSupport(supports, senses);
      } else {
        // The same two lists are reused for the second slot, so the first slot's entries are
        // cleared out before it is read.
        supports.clear();
        senses.clear();
        bend->GetSecondSupport(supports, senses);
        if (ReplaceInSupport(supports, senses, source, merged)) {
          bend->SetSecondSupport(supports, senses);
        }
      }
    } else if (auto* flange = dynamic_cast<SMFRFlangeData*>(d)) {
      AFRList<SMFRFeatureData*> supports;
      AFRList<int*> senses;
      flange->GetSupport(supports, senses);
      if (ReplaceInSupport(supports, senses, source, merged)) flange->SetSupport(supports, senses);
    } else if (auto* stamp = dynamic_cast<SMFRStampData*>(d)) {
      AFRList<SMFRFeatureData*> supports;
      AFRList<int*> senses;
      stamp->GetSupport(supports, senses);
      if (ReplaceInSupport(supports, senses, source, merged)) stamp->SetSupport(supports, senses);
    }
  }
}

// ---- Late bends ----

void SMFRMainRecognizer::RecognizeBendsOnNonRecognizedFaces() {
  // Mode 3 for bends turns this step off, and mode 2 limits it to the include faces. Each
  // remaining unclaimed face is tried as the support face of a bend.
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (ModeOf(3) == 3 || !recogniser) return;
  const AFRList<int> exclude = ExcludeFacesOf(3);
  AFRList<int> blocked = exclude;
  // A face opposite an excluded one is blocked as well, so a bend cannot be picked up from the
  // other side of the sheet.
  recogniser->CollectOppositeFaces(exclude, blocked);
  const AFRList<int> include = IncludeFacesOf(3);
  const SMFRUtil util;
  // The loop runs over a copy, so it does not depend on changes to the member list, from which
  // found bends' faces are removed at the end.
  const AFRList<int> candidates = nonRecognizedFaces;
  AFRList<SMFRFeatureData*> result;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_FACE face(candidates[i]);
    if (!util.IsTopOrBottomFace(face) || excludedFaces.find(face.data()) ||
        blocked.find(face.data())) {
      continue;
    }
    if (ModeOf(3) == 2 && !include.find(face.data())) continue;
    AFRList<SMFRFeatureData*> existing;
    // Bends found earlier in this loop are already attached to their faces, so a second face of
    // the same bend is skipped here rather than giving a duplicate record.
    if (GetFeaturesOfFaceOfType(face, 3, existing)) continue;
    AFRList<SMFRFeatureData*> found;
    if (!RecognizeBendFromSupportFace(MOD_FACE(), face, found)) continue;
    AFRList<SMFRFeatureData*> doomed;
    util.GetFeaturesSharingFaces(excludedFaces, found, doomed);
    util.GetFeaturesSharingFaces(blocked, found, doomed);
    // A bend may start on an allowed face and still reach a blocked one. Such records leave found
    // before they are deleted, because found is still read below.
    found.remove(doomed);
    DeleteRecords(doomed);
    FilterBendsByIncludeFaces(found);
    SMFRAttribute::AttachToFeatureFaces(found);
    result.push(found);
  }
  features.push(result);
  // Supports are set once all the new bends are in features, not one by one while the search is
  // running.
  SetBendSupportsAndClaimFaces(result);
}

void SMFRMainRecognizer::RecognizeBendsFromFillets() {
  // Fillets are first recognised on the unclaimed faces, with the controls relaxed for bends, and
  // the faces of those fillets are then tried as bends.
  if (ModeOf(3) == 3) return;
  CflFilletControls controls;
  controls.SetMaxAngleIsolated(kLateFilletAngle);
  controls.SetMaxAngleChain(kLateFilletAngle);
  controls.SetRelaxForBendsFlag(1);
  AFRList<CflFeature*> fillets;
  if (!CflRecognizeFilletsLocal(nonRecognizedFaces, fillets, &controls).IsOk()) {
    // A failed call may still have filled the list. These fillets never reach cflFeatures, so they
    // are freed on the spot.
    CflDeleteFeatures(fillets);
    return;
  }
  // From here the fillets are held by cflFeatures. They outlive this call even when no bend comes
  // of them.
  cflFeatures.push(fillets);
  CflAddFeatureFaceAttribs(fillets);
  AFRList<SMFRFeatureData*> bends;
  RecognizeBendsFromCflFeatures(fillets, bends);
  // Unlike the search over single faces above, this blocks the excluded faces themselves but not
  // the faces opposite to them.
  AFRList<int> blocked = excludedFaces;
  blocked.add(ExcludeFacesOf(3));
  AFRList<SMFRFeatureData*> doomed;
  SMFRUtil().GetFeaturesSharingFaces(blocked, bends, doomed);
  bends.remove(doomed);
  DeleteRecords(doomed);
  FilterBendsByIncludeFaces(bends);
  features.push(bends);
  SetBendSupportsAndClaimFaces(bends);
}

void SMFRMainRecognizer::RecognizeBendsFromCflFeatures(const AFRList<CflFeature*>& fillets,
                                                       AFRList<SMFRFeatureData*>& output) {
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const CflFeatureData* data = fillets[i] ? fillets[i]->GetFeatureData() : nullptr;
    if (!data) continue;
    const MOD_FACE face(data->GetFace());
    // A face that already carries a record is left alone. As each result is attached before the
    // next fillet is tried, two fillets on one bend do not yield it twice.
    if (face.isNULL() || SMFRAttribute::Find(face)) continue;
    AFRList<SMFRFeatureData*> found;
    (void)RecognizeBendFromSupportFace(MOD_FACE(), face, found);
    DropRecordsOffIncludeFaces(found);
    SMFRAttribute::AttachToFeatureFaces(found);
    output.push(found);
  }
}

// Outside mode 2 the list is left unchanged. In mode 2, records off the include faces are removed
// from the list, detached and deleted, so a caller must not hold other pointers to them.
void SMFRMainRecognizer::FilterBendsByIncludeFaces(AFRList<SMFRFeatureData*>& records) const {
  if (ModeOf(3) != 2) return;
  AFRList<SMFRFeatureData*> doomed;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i] && !IsRecordOnIncludeFaces(records[i], 3)) doomed.add(records[i]);
  }
  records.remove(doomed);
  for (int i = 0; i < doomed.num_entry(); ++i) {
    // Detaching comes first, since it needs the record alive and the faces would otherwise keep
    // pointing to freed memory.
    SMFRAttribute::DetachFromFeature(doomed[i]);
    delete doomed[i];
  }
}

// The closing step of both late bend searches. It expects the final list, already filtered and
// attached, and takes the bends' faces out of nonRecognizedFaces so that later steps do not try
// them again.
void SMFRMainRecognizer::SetBendSupportsAndClaimFaces(const AFRList<SMFRFeatureData*>& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i]) continue;
    SetBendSupport(records[i]);
    nonRecognizedFaces.remove(records[i]->GetAllFaces());
  }
  AFRList<int> faces;
  SMFRUtil().GetAllFacesOfFeatures(records, faces);
  nonRecognizedFaces.remove(faces);
}

// ---- Chained contour flanges, holes and cutouts ----

void SMFRMainRecognizer::RecognizeChainedContourFlanges() {
  // The recogniser reads all of features and returns two lists: new chained records to add, and
  // the records they replace, which are forgotten and then deleted here.
  AFRList<SMFRFeatureData*> chained;
  AFRList<SMFRFeatureData*> replaced;
  fr::sheetmetal::GetFeatureRecognisers().RecognizeChainedContourFlanges(
      features, options.GetIntOption(), chained, replaced);
  features.push(chained);
  for (int i = 0; i < replaced.num_entry(); ++i) Forget(replaced[i]);
  SMFRUtil().DeleteFeatureDataList(replaced);
  // The members' faces now answer by the chained records.
  SMFRAttribute::AttachToFeatureFaces(chained);
}

void SMFRMainRecognizer::RecognizeHoles() {
  // Holes are sought on the whole body of the reference face, not just on the region's faces.
  SMFRHoleInput input;
  input.SetRecreationFlag(options.GetIntOption());
  AFRList<SMFRFeatureData*> found;
  fr::sheetmetal::GetFeatureRecognisers().RecognizeHoles(referenceFace.body(), input, found);
  features.push(found);
  AFRList<int> faces;
  SMFRUtil().GetAllFacesOfFeatures(found, faces);
  nonRecognizedFaces.remove(faces);
  // Kept apart from features as well, for RecognizeCutouts, which drops holes lying on cutout
  // faces. Holes therefore have to be recognised before cutouts.
  holes.push(found);
}

void SMFRMainRecognizer::RecognizeCutouts() {
  // Records give way to cutouts in two ways: the recogniser names some as superseded, and, with
  // the holes option on, any hole sharing a face with a cutout joins them.
  SMFRCutoutInput input;
  input.SetRecreationFlag(options.GetIntOption());
  AFRList<SMFRFeatureData*> cutouts;
  AFRList<SMFRFeatureData*> superseded;
  fr::sheetmetal::GetFeatureRecognisers().RecognizeCutouts(referenceFace.body(), input, cutouts,
                                                           superseded);
  features.add(cutouts);
  if (options.GetHoles()) {
    AFRList<SMFRFeatureData*> onCutouts;
    CollectHolesOnCutoutFaces(cutouts, onCutouts);
    superseded.add(onCutouts);
  }
  // The supports still list these records as resting on them, so the links are cut while the
  // records can still be read.
  UnlinkRecordsFromSupports(superseded);
  DeleteRecords(superseded);
  AFRList<int> faces;
  SMFRUtil().GetAllFacesOfFeatures(cutouts, faces);
  nonRecognizedFaces.remove(faces);
}

// One shared face is enough: a hole with faces {7, 8} is collected when the cutouts cover {8, 9,
// 10}.
void SMFRMainRecognizer::CollectHolesOnCutoutFaces(const AFRList<SMFRFeatureData*>& records,
                                                   AFRList<SMFRFeatureData*>& output) const {
  AFRList<int> faces;
  SMFRUtil().GetAllFacesOfFeatures(records, faces);
  for (int i = 0; i < holes.num_entry(); ++i) {
    if (holes[i] && !holes[i]->GetAllFaces().contains_none(faces)) output.push(holes[i]);
  }
}

// Covers cutouts and holes only. For another type, or a null entry, both casts give null, the
// support list stays empty and nothing is unlinked.
void SMFRMainRecognizer::UnlinkRecordsFromSupports(const AFRList<SMFRFeatureData*>& records) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* record = records[i];
    AFRList<SMFRFeatureData*> supports;
    if (auto* cutout = dynamic_cast<SMFRCutoutData*>(record)) {
      cutout->GetSupport(supports);
    } else if (auto* hole = dynamic_cast<SMFRHoleData*>(record)) {
      hole->GetSupport(supports);
    }
    for (int k = 0; k < supports.num_entry(); ++k) {
      if (supports[k]) supports[k]->RemoveSupportedFeature(record);
    }
  }
}
