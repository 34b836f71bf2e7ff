/*
 * Joins flange records standing round one support into a single chained record. RecognizeChains
 * tries each flange against its supports in order. ChainAroundSupport finds the coedges the two
 * share, walks the support's loop from there for similar flanges and builds a record from the
 * faces of all it found. The members' dependents and the support are then linked to the record,
 * and sketches are made on request. Members are read up to that last step, so they must outlive
 * the call. The replaced list keeps a joined flange from starting another chain.
 */
#include "sheetmetal/recognisers/SMFRChainedContourFlangeRecognizer.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

// A null record gives an empty list, so callers need not check for one.
AFRList<int> TopFacesOfRecord(const SMFRFeatureData* record) {
  return record ? SMFRUtil().GetTopFacesOfList(record->GetAllFaces()) : AFRList<int>();
}

// Faces that one merged face joins count once.
int CountMergedFaces(const AFRList<int>& faces) {
  // A counted face marks the other constituents of its merged face as seen. With faces 11, 12 and
  // 13, where 11 and 12 belong to one merged face, 11 counts, 12 is passed over and 13 counts: 2.
  AFRList<int> seen;
  int count = 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (seen.find(faces[i])) continue;
    ++count;
    fr::sheetmetal::detail::MergedFaceUse merged(faces[i]);
    AFRList<int> constituents;
    if (merged.get()) merged.get()->GetConstituentFaces(constituents);
    seen.add(faces[i]);
    seen.add(constituents);
  }
  return count;
}

AFRList<int> ListOfEnts(const MODENT_LIST& list) {
  AFRList<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.add(list.get(i));
  return out;
}

void CountTopFaceKinds(const SMFRFeatureData* record, int& planar, int& fillet) {
  const SMFRUtil util;
  const AFRList<int> top = TopFacesOfRecord(record);
  MODENT_LIST planarFaces;
  util.AddPlanarFacesToEntList(top, planarFaces);
  MODENT_LIST filletFaces;
  util.GetFilletFacesOfAngleType(top, filletFaces, 0);
  planar = CountMergedFaces(ListOfEnts(planarFaces));
  fillet = CountMergedFaces(ListOfEnts(filletFaces));
}

// The records across the coedge's edge, or false when the face there carries no record.
bool RecordsAcross(const MOD_COEDGE& coedge, AFRList<SMFRFeatureData*>& records) {
  const MOD_FACE across = coedge.owner_face_partner();
  SMFRAttribute* attribute = across.isNULL() ? nullptr : SMFRAttribute::Find(across);
  // False ends the walk in CollectChain. A face with a record gives true even when none of its
  // records is a similar flange, and the walk goes on past it.
  if (!attribute) return false;
  attribute->GetFeatures(records);
  return true;
}

// Extends a support list by the record with the orientation held at the member's place.
template <typename Get, typename Set>
bool ExtendSupportSide(SMFRFeatureData* member, SMFRFeatureData* record, Get get, Set set) {
  // True means that the member is on this side, whether or not the record had to be added. With
  // supports {A, M}, orientations {1, 2} and member M, at is 1 and the lists become {A, M, R} and
  // {1, 2, 2}.
  AFRList<SMFRFeatureData*> supports;
  AFRList<int*> orientations;
  get(supports, orientations);
  int at = 0;
  if (!supports.find(member, &at)) return false;
  if (supports.find(record)) return true;
  // The held orientations go back as they are; the new one becomes the record's to delete.
  const int value = at < orientations.num_entry() && orientations[at] ? *orientations[at] : 0;
  supports.push(record);
  orientations.push(new int(value));
  set(supports, orientations);
  return true;
}

}  // namespace

void SMFRChainedContourFlangeRecognizer::RecognizeChains(
    const AFRList<SMFRFeatureData*>& records, const SMFRIntOption& option,
    AFRList<SMFRFeatureData*>& chained, AFRList<SMFRFeatureData*>& replaced) const {
  AFRList<SMFRFeatureData*> flanges;
  GetFlanges(records, flanges);
  for (int i = 0; i < flanges.num_entry(); ++i) {
    SMFRFeatureData* flange = flanges[i];
    if (replaced.find(flange)) continue;
    AFRList<SMFRFeatureData*> supports;
    AFRList<int*> orientations;
    static_cast<SMFRFlangeData*>(flange)->GetSupport(supports, orientations);
    for (int s = 0; s < supports.num_entry(); ++s) {
      if (!supports[s]) continue;
      // Fresh for each support, because CollectChain puts the flange in even when no chain comes
      // of it.
      AFRList<SMFRFeatureData*> chain;
      SMFRFeatureData* record = ChainAroundSupport(flange, supports[s], chain);
      if (!record) continue;
      LinkToSupport(supports[s], record);
      chained.push(record);
      for (int m = 0; m < chain.num_entry(); ++m) replaced.add(chain[m]);
      if (option.Get() != 0) CreateRecreationInfo(record, chain);
      // The first support that yields a chain settles the flange; going on could put it into a
      // second one.
      break;
    }
  }
}

void SMFRChainedContourFlangeRecognizer::GetFlanges(const AFRList<SMFRFeatureData*>& records,
                                                    AFRList<SMFRFeatureData*>& flanges) {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i] && records[i]->IsTypeOf(6)) flanges.push(records[i]);
  }
}

// Null lets the caller try the next support: there was no shared edge, no second member, or no
// record could be built. The chain may be partly filled even then.
SMFRFeatureData* SMFRChainedContourFlangeRecognizer::ChainAroundSupport(
    SMFRFeatureData* flange, SMFRFeatureData* support, AFRList<SMFRFeatureData*>& chain) const {
  AFRList<int> joining;
  GetJoiningCoedges(flange, support, joining);
  if (joining.num_entry() == 0) return nullptr;
  CollectChain(flange, joining, chain);
  if (chain.num_entry() < 2) return nullptr;
  SMFRFeatureData* record = CreateChainedRecord(support, chain);
  if (!record) return nullptr;
  // The radius is read from the first member alone, which after a backward walk may not be the
  // starting flange.
  static_cast<SMFRChainedContourFlangeData*>(record)->SetBendRadius(
      SMFRFlangeUtil::GetFlangeBendRadius(chain[0]));
  LinkDependents(record, chain);
  return record;
}

// The shared edges are turned into coedges on the support's faces, not the flange's. CollectChain
// steps with next and previous, which follow the loop a coedge belongs to, and that has to be the
// support's.
void SMFRChainedContourFlangeRecognizer::GetJoiningCoedges(const SMFRFeatureData* flange,
                                                           const SMFRFeatureData* support,
                                                           AFRList<int>& coedges) const {
  const SMFRUtil util;
  const AFRList<int> supportTop = TopFacesOfRecord(support);
  AFRList<int> edges;
  util.GetCommonEdges(TopFacesOfRecord(flange), supportTop, edges);
  if (edges.num_entry() == 0) return;
  (void)util.GetCoedgesOfEdgesOnFaces(edges, supportTop, coedges);
}

// Likeness goes by type and counts, not by size. For a flange with 2 planar and 1 fillet top
// faces, a candidate with 2 and 1 is taken and one with 1 and 1 is not.
void SMFRChainedContourFlangeRecognizer::FindSimilarFlanges(
    SMFRFeatureData* flange, const AFRList<SMFRFeatureData*>& candidates,
    AFRList<SMFRFeatureData*>& similar) const {
  int planar = 0;
  int fillet = 0;
  CountTopFaceKinds(flange, planar, fillet);
  for (int i = 0; i < candidates.num_entry(); ++i) {
    SMFRFeatureData* c = candidates[i];
    if (!c || c == flange || c->GetType() != flange->GetType()) continue;
    int p = 0;
    int f = 0;
    CountTopFaceKinds(c, p, f);
    if (p == planar && f == fillet) similar.push(c);
  }
}

// Both walks start from the first joining coedge and share visited, which ends them on a closed
// loop. From coedge 1 of 1 to 4, forward takes 2, 3 and 4 and stops at 1; backward finds 4 visited
// and stops at once. If the face across 3 has no record, forward stops there and backward still
// takes 4.
void SMFRChainedContourFlangeRecognizer::CollectChain(SMFRFeatureData* flange,
                                                      const AFRList<int>& joiningCoedges,
                                                      AFRList<SMFRFeatureData*>& chain) const {
  chain.push(flange);
  if (joiningCoedges.num_entry() == 0) return;
  const MOD_COEDGE first(joiningCoedges[0]);
  AFRList<int> visited;
  visited.push(first.data());
  auto walk = [&](bool forward, AFRList<SMFRFeatureData*>& found, bool unique) {
    for (MOD_COEDGE c = forward ? first.next() : first.previous();
         !c.isNULL() && !visited.find(c.data()); c = forward ? c.next() : c.previous()) {
      // Marked before the record test, so the backward walk also stops at the coedge that ended
      // the forward one.
      visited.push(c.data());
      AFRList<SMFRFeatureData*> across;
      if (!RecordsAcross(c, across)) break;
      AFRList<SMFRFeatureData*> similar;
      FindSimilarFlanges(flange, across, similar);
      for (int i = 0; i < similar.num_entry(); ++i) {
        if (unique) {
          found.add(similar[i]);
        } else {
          found.push(similar[i]);
        }
      }
    }
  };
  AFRList<SMFRFeatureData*> forward;
  AFRList<SMFRFeatureData*> backward;
  walk(true, forward, true);
  walk(false, backward, false);
  for (int i = 0; i < forward.num_entry(); ++i) chain.add(forward[i]);
  // The farthest backward member ends up first.
  for (int i = 0; i < backward.num_entry(); ++i) {
    // With backward {B, C} and chain {F, G}, the chain becomes {B, F, G}, then {C, B, F, G}.
    // Repeats, which the backward walk does not filter out, are dropped here.
    if (!chain.find(backward[i])) chain.ins(backward[i], 0);
  }
}

// The members' faces are pooled and sorted anew into top, opposite, lateral and inclined ones. The
// checks that can fail come before the record is allocated, so a null return leaves nothing to
// delete.
SMFRFeatureData* SMFRChainedContourFlangeRecognizer::CreateChainedRecord(
    const SMFRFeatureData* support, const AFRList<SMFRFeatureData*>& chain) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  const AFRList<int> supportTop = TopFacesOfRecord(support);
  if (!recogniser || supportTop.num_entry() == 0) return nullptr;
  const SMFRUtil util;
  AFRList<int> all;
  util.GetAllFacesOfFeatures(chain, all);
  const AFRList<int> top = util.GetTopFacesOfList(all);
  AFRList<int> opposite;
  if (top.num_entry() == 0 || !util.GetOppositeFacesOfList(top, opposite)) return nullptr;
  AFRList<int> lateral;
  util.GetFacesBetweenFaceSets(top, opposite, lateral, 0);
  AFRList<int> other;
  util.GetInclinedFacesBetweenFaceSets(top, opposite, other);
  auto* record = new SMFRChainedContourFlangeData();
  AFRList<SMFREntity*> entities;
  // The record's top side is the support's.
  AFRList<SMFREntity*> topSide;
  AFRList<SMFREntity*> bottomSide;
  AFRList<SMFREntity*> topEntities;
  support->GetTopEntities(topEntities);
  AFRList<int> supportOwnTop;
  util.EntitiesToFaces(topEntities, supportOwnTop);
  // The support's own top may be the side the recogniser does not call top. The chain's opposite
  // faces then become the record's top side. A support without top entities counts as being on the
  // same side.
  const bool sameSide =
      supportOwnTop.num_entry() == 0 || recogniser->IsTopFace(MOD_FACE(supportOwnTop[0]));
  util.FacesToEntities(sameSide ? top : opposite, topSide);
  util.FacesToEntities(sameSide ? opposite : top, bottomSide);
  record->SetTopEntities(topSide);
  record->SetBottomEntities(bottomSide);
  util.FacesToEntities(lateral, entities);
  record->SetLateralEntities(entities);
  entities.clear();
  util.FacesToEntities(other, entities);
  record->SetOtherEntities(entities);
  return record;
}

// Each dependent gets the record beside the member in its support list, and the member stays
// listed. A wall keeps bare supports; a bend or stamp keeps an orientation with them, which the
// record takes over from the member.
void SMFRChainedContourFlangeRecognizer::LinkDependents(
    SMFRFeatureData* record, const AFRList<SMFRFeatureData*>& chain) const {
  for (int m = 0; m < chain.num_entry(); ++m) {
    SMFRFeatureData* member = chain[m];
    if (!member) continue;
    AFRList<SMFRFeatureData*> dependents;
    member->GetSupportedFeatures(dependents);
    for (int d = 0; d < dependents.num_entry(); ++d) {
      SMFRFeatureData* dependent = dependents[d];
      if (!dependent || dependent == record) continue;
      if (dependent->IsTypeOf(1)) {
        auto* wall = static_cast<SMFRWallData*>(dependent);
        AFRList<SMFRFeatureData*> supports;
        wall->GetSupport(supports);
        if (supports.add(record)) wall->SetSupport(supports);
      } else if (dependent->IsTypeOf(3)) {
        auto* bend = static_cast<SMFRBendData*>(dependent);
        const bool first = ExtendSupportSide(
            member, record, [bend](auto& s, auto& o) { bend->GetFirstSupport(s, o); },
            [bend](const auto& s, const auto& o) { bend->SetFirstSupport(s, o); });
        // A bend has two support sides, and the second is tried only when the member is not on the
        // first.
        if (!first) {
          (void)ExtendSupportSide(
              member, record, [bend](auto& s, auto& o) { bend->GetSecondSupport(s, o); },
              [bend](const auto& s, const auto& o) { bend->SetSecondSupport(s, o); });
        }
      } else if (dependent->IsTypeOf(7)) {
        auto* stamp = static_cast<SMFRStampData*>(dependent);
        (void)ExtendSupportSide(
            member, record, [stamp](auto& s, auto& o) { stamp->GetSupport(s, o); },
            [stamp](const auto& s, const auto& o) { stamp->SetSupport(s, o); });
      }
    }
  }
}

void SMFRChainedContourFlangeRecognizer::LinkToSupport(SMFRFeatureData* support,
                                                       SMFRFeatureData* record) const {
  const SMFRUtil util;
  const AFRList<int> top = TopFacesOfRecord(record);
  AFRList<int> edges;
  util.GetCommonEdges(top, TopFacesOfRecord(support), edges);
  AFRList<int> coedges;
  if (edges.num_entry() == 0 || !util.GetCoedgesOfEdgesOnFaces(edges, top, coedges) ||
      coedges.num_entry() == 0)
    return;
  int orientation = SMFR_ORIENTATION_UNKNOWN;
  // The middle of the first shared edge decides for the whole chain. Concave edges, smooth or not,
  // give positive, convex ones negative, and other kinds leave the orientation unknown.
  switch (MOD_COEDGE(coedges[0]).edge_mid_convexity()) {
    case MIL_EDGE_CONCAVE:
    case MIL_EDGE_SMOOTH_CONCAVE:
      orientation = SMFR_ORIENTATION_POSITIVE;
      break;
    case MIL_EDGE_CONVEX:
    case MIL_EDGE_SMOOTH_CONVEX:
      orientation = SMFR_ORIENTATION_NEGATIVE;
      break;
    default:
      break;
  }
  AFRList<SMFRFeatureData*> supports;
  supports.push(support);
  AFRList<int*> orientations;
  orientations.push(new int(orientation));
  static_cast<SMFRFlangeData*>(record)->SetSupport(supports, orientations);
}

void SMFRChainedContourFlangeRecognizer::CreateRecreationInfo(
    SMFRFeatureData* record, const AFRList<SMFRFeatureData*>& chain) const {
  if (!record) return;
  auto* info = new SMFRChainedContourFlangeRecreationInfo();
  if (chain.num_entry() > 0 && chain[0]) {
    // The section is taken from the first member alone, while the profile below gathers the
    // entities of all members into one sketch.
    info->SetSketch1(SMFRFlangeUtil::GetFlangeSectionSketch(chain[0]));
    FRSketch base = SMFRFlangeUtil::GetFlangeProfileSketch(chain[0]);
    for (int m = 1; m < chain.num_entry(); ++m) {
      if (!chain[m]) continue;
      const FRSketch more = SMFRFlangeUtil::GetFlangeProfileSketch(chain[m]);
      const AFRList<FRSketchEntity*> entities = more.GetSketchEntityList();
      for (int e = 0; e < entities.num_entry(); ++e) {
        // Cloned because more goes away at the end of the pass, while base is handed on to the
        // info.
        if (entities[e]) (void)base.AddEntity(entities[e]->Clone());
      }
    }
    info->SetSketch2(base);
  }
  record->SetRecreationInfo(info);
}
