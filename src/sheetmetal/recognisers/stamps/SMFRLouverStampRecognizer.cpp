/*
 * Turns blind pockets in a sheet into louver stamp records: one planar bottom, one or two end
 * walls, perhaps a middle wall between them, and the fillets around. Pockets are tried one by one.
 * Each first passes geometric tests that need no record, then a new record is filled from it and
 * the remaining tests read that record, so filling must come before them. Shape rules then decide
 * between a full louver, one whose middle wall is replaced by fillets and, on request, an
 * incomplete one. The record is the only state passed between the steps, and it is deleted when a
 * step fails.
 */
#include "sheetmetal/recognisers/stamps/SMFRLouverStampRecognizer.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRBridgeStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/StampMergedFaces.h"
#include "sheetmetal/recognisers/stamps/StampShapes.h"

#include <cmath>

namespace {

namespace st = fr::sheetmetal::stamps;

// A null merged face gives an empty list, so callers can pass a wall or base that was never set.
AFRList<int> LouverConstituents(const FRMergedFace* merged) {
  AFRList<int> faces;
  if (merged) merged->GetConstituentFaces(faces);
  return faces;
}

// Null entries are dropped, so the result can be shorter than the input; the order of the others
// is kept. The record is given these copies instead of the feature pointers found on the faces.
AFRList<CflFeature*> LouverCopiesOf(const AFRList<CflFeature*>& features) {
  AFRList<CflFeature*> copies;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) copies.push(features[i]->Copy());
  }
  return copies;
}

// The record's getters fill a list passed by reference. Returning that list by value lets the
// tests below use a getter inside an expression.
template <typename Getter>
AFRList<CflFeature*> LouverList(const SMFRLouverStampData* record, Getter get) {
  AFRList<CflFeature*> out;
  (record->*get)(out);
  return out;
}

}  // namespace

// ---- Entries ----

int SMFRLouverStampRecognizer::Recognize(const MOD_FACE&, const AFRList<int>& clueFaces,
                                         const AFRList<FRMcPocketFeature*>& pockets,
                                         const SMFRLouverStampParameters& parameters,
                                         SMFRFeatureData*& slot) const {
  // Later steps read the first clue face without asking again, so an empty clue list has to stop
  // here.
  if (clueFaces.num_entry() == 0) return 0;
  SMFRLouverStampData* record = RecognizeFromPockets(clueFaces, pockets, parameters);
  if (!record) return 0;
  // The slot is written only on success, so after a 0 the caller finds it unchanged. From here the
  // record belongs to the caller.
  slot = record;
  return 1;
}

int SMFRLouverStampRecognizer::RecognizeAtFace(const MOD_FACE& bottom,
                                               const AFRList<int>& clueFaces,
                                               const SMFRLouverStampParameters& parameters,
                                               SMFRFeatureData*& slot) const {
  // The pockets found here are owned by this call, unlike those passed to Recognize, which stay
  // with its caller.
  AFRList<FRMcPocketFeature*> pockets;
  const int tag = bottom.data();
  int result = 0;
  if (McPocketRecognizeBlindPocketsAtFaceWithDefaults(&tag, &pockets).IsOk()) {
    result = Recognize(bottom, clueFaces, pockets, parameters, slot);
  }
  // Deletion waits until Recognize has returned, because filling and completing the record both
  // read the pocket. It also runs when the search failed, in case the list was partly filled.
  for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
  pockets.clear();
  return result;
}

SMFRLouverStampData* SMFRLouverStampRecognizer::RecognizeFromPockets(
    const AFRList<int>& clueFaces, const AFRList<FRMcPocketFeature*>& pockets,
    const SMFRLouverStampParameters& parameters) {
  // The first pocket that yields a record wins and later ones are not tried, so the order of the
  // list decides when several would fit.
  for (int i = 0; i < pockets.num_entry(); ++i) {
    if (SMFRLouverStampData* record = RecognizeFromPocket(clueFaces, pockets[i], parameters)) {
      return record;
    }
  }
  return nullptr;
}

SMFRLouverStampData* SMFRLouverStampRecognizer::RecognizeFromPocket(
    const AFRList<int>& clueFaces, FRMcPocketFeature* pocket,
    const SMFRLouverStampParameters& parameters) {
  // These tests need no record, so a pocket that fails one costs no allocation. The null test must
  // stay first, since the others are handed the pocket.
  if (!pocket || !IsBottomApartFromClue(clueFaces, pocket) || !IsBottomSinglePlanar(pocket) ||
      !AreCluesOnPocketSupport(clueFaces, pocket) || !ExtendsBeyondBottomBox(clueFaces, pocket)) {
    return nullptr;
  }
  auto* record = new SMFRLouverStampData();
  // The order matters: FillLouverFaces sets the walls and fillets that the following tests read,
  // and the chain stops at the first failure.
  int result = FillLouverFaces(clueFaces, pocket, record) && AreWallsPlanar(record) &&
               AreEndWallsSymmetric(pocket, record) && AreFilletsComplete(pocket, record) &&
               AreFilletsSymmetric(record) && HasNoConcaveOutline(record);
  if (result) {
    // Both end walls are required here, so a louver with one end wall can get through only by the
    // selection branch below.
    result = HasMatchingEndWallFillets(record) &&
             (CheckFullLouver(record, parameters.outlineMode) || CheckFilletedLouver(record));
    // With selection set, a record that failed the shape rules is still accepted if an end wall or
    // the middle wall is missing. One that has all three walls stays refused, for instance when
    // only its outline was of the wrong kind.
    if (!result && parameters.selection) result = IsIncompleteLouver(record);
  }
  // The record leaves this method only when complete; otherwise it is deleted below, including
  // when the boundary cannot be set.
  if (result && CompleteStampRecord(clueFaces, pocket, record)) return record;
  delete record;
  return nullptr;
}

// ---- Tests before the record ----

int SMFRLouverStampRecognizer::IsBottomApartFromClue(const AFRList<int>& clueFaces,
                                                     const FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  AFRList<int> edges;
  // A single edge shared by the bottom and the clue faces is enough to refuse the pocket: walls or
  // fillets must lie between the two.
  SMFRUtil().GetCommonEdges(clueFaces, pocket->GetBottomFaces(), edges);
  return edges.num_entry() == 0 ? 1 : 0;
}

int SMFRLouverStampRecognizer::IsBottomSinglePlanar(const FRMcPocketFeature* pocket) {
  return pocket ? SMFRStampUtil::IsSingleMergedPlanarBottom(pocket) : 0;
}

int SMFRLouverStampRecognizer::AreCluesOnPocketSupport(const AFRList<int>& clueFaces,
                                                       const FRMcPocketFeature* pocket) {
  // An empty clue list is answered with 0 here and is not handed on to the support test.
  return pocket && clueFaces.num_entry() > 0 ? SMFRStampUtil::AreSupportFaces(pocket, clueFaces)
                                             : 0;
}

int SMFRLouverStampRecognizer::ExtendsBeyondBottomBox(const AFRList<int>& clueFaces,
                                                      const FRMcPocketFeature* pocket) {
  if (!pocket || clueFaces.num_entry() == 0) return 0;
  const FRBox bottomBox = FRFaceUtil().GetUnionBox(pocket->GetBottomFaces());
  const MILFace clue(clueFaces[0]);
  // The first clue face alone supplies the reference point and normal; further clue faces do not
  // influence the box.
  const FRPosition point = clue.GetPointOnFace().GetValue();
  const FRUnitVector normal = clue.GetNormal(point).GetValue();
  // Joining the bottom's box with its projection along the clue normal makes the box cover the
  // depth between the bottom and the sheet as well as the bottom itself.
  const FRBox around = bottomBox | GetProjectedBox(bottomBox, point, normal);
  AFRList<int> faces;
  SMFRStampUtil::CollectStampFaces(pocket, faces);
  AFRList<int> overlapping;
  SMFRStampUtil::GetFacesInBox(faces, around, overlapping);
  // The clue's faces are the pocket's supports, never its own faces: only a pocket with no
  // face clear of the box and no clue face fails.
  const bool all = overlapping.num_entry() == faces.num_entry() && overlapping.find(clueFaces);
  return all ? 0 : 1;
}

// ---- Filling ----

int SMFRLouverStampRecognizer::FillLouverFaces(const AFRList<int>& clueFaces,
                                               const FRMcPocketFeature* pocket,
                                               SMFRLouverStampData* record) {
  // A return of 0 can leave the record partly filled, so the caller must discard it.
  if (!pocket || !record) return 0;
  AFRList<FRMergedFace*> bottom;
  GetMergedFaces(pocket->GetBottomFaces(), bottom);
  if (bottom.num_entry() != 1) return 0;
  record->SetBottomMergedFace(bottom[0]);
  AFRList<FRMergedFace*> clue;
  GetMergedFaces(clueFaces, clue);
  if (clue.num_entry() == 0) return 0;
  // Only the first merged clue face becomes the base, and CheckOutlineShape later measures the
  // outline against that face alone.
  record->SetBaseMergedFace(clue[0]);
  AFRList<FRMergedFace*> walls;
  GetMergedFaces(pocket->GetFeatureFaces(), walls);
  SMFRStampMergedFaces mergedFaces;
  AFRList<FRMergedFace*> ends;
  FindEndWalls(walls, ends, mergedFaces);
  // Three walls in a chain A-B-C give the ends A and C. A closed ring of four gives no end, as
  // each wall has two neighbours, and is refused, as are three or more ends.
  if (ends.num_entry() == 2) {
    record->SetFirstSideMergedFace(ends[0]);
    record->SetSecondSideMergedFace(ends[1]);
  } else if (ends.num_entry() == 1) {
    record->SetFirstSideMergedFace(ends[0]);
  } else {
    return 0;
  }
  AFRList<FRMergedFace*> rest = walls;
  rest.remove(ends);
  // In the chain A-B-C this leaves B as the middle wall. Two walls that do not touch are both ends
  // and leave nothing, so the middle wall stays unset, which is the case CheckFilletedLouver looks
  // for.
  if (rest.num_entry() == 1) record->SetOtherMergedFace(rest[0]);
  // This must follow the setting of the end walls, because the fillets are sorted by whether they
  // touch them.
  FillLouverFillets(pocket, record);
  return 1;
}

void SMFRLouverStampRecognizer::FindEndWalls(const AFRList<FRMergedFace*>& walls,
                                             AFRList<FRMergedFace*>& ends,
                                             SMFRStampMergedFaces& mergedFaces) {
  // Two touching walls have one neighbour each, so the loop below would call both of them ends.
  // Here only the first is taken, and the caller then stores the second as the middle wall.
  if (walls.num_entry() == 2 && walls[0]) {
    AFRList<FRMergedFace*> around;
    mergedFaces.AdjacentOf(*walls[0], around);
    if (around.find(walls[1])) {
      ends.push(walls[0]);
      return;
    }
  }
  for (int i = 0; i < walls.num_entry(); ++i) {
    if (!IsMiddleWall(walls[i], walls, mergedFaces)) ends.push(walls[i]);
  }
}

int SMFRLouverStampRecognizer::IsMiddleWall(FRMergedFace* wall, const AFRList<FRMergedFace*>& walls,
                                            SMFRStampMergedFaces& mergedFaces) {
  if (!wall) return 0;
  AFRList<FRMergedFace*> around;
  mergedFaces.AdjacentOf(*wall, around);
  int count = 0;
  for (int i = 0; i < around.num_entry(); ++i) {
    if (around[i] != wall && walls.find(around[i])) ++count;
  }
  // Exactly two neighbours among the pocket's walls make a middle wall. A wall with none, one or
  // three counts as an end.
  return count == 2 ? 1 : 0;
}

void SMFRLouverStampRecognizer::FillLouverFillets(const FRMcPocketFeature* pocket,
                                                  SMFRLouverStampData* record) {
  AFRList<CflFeature*> supportSplit;
  AFRList<CflFeature*> bottomSplit;
  (void)SMFRStampUtil::SplitStampFillets(pocket, supportSplit, bottomSplit);
  AFRList<CflFeature*> support;
  AFRList<CflFeature*> bottom;
  // From here on the lists hold the features recorded on the blend faces, no longer those
  // delivered by the split, so selecting and removing work on one set of objects.
  GetFaceAttributeFeatures(supportSplit, support);
  GetFaceAttributeFeatures(bottomSplit, bottom);
  AFRList<int> endFaces;
  AFRList<FRMergedFace*> ends;
  GetEndWalls(record, ends);
  GetConstituentFaces(ends, endFaces);
  AFRList<CflFeature*> endSupport;
  AFRList<CflFeature*> endBottom;
  SelectFeaturesTouchingFaces(support, endFaces, endSupport);
  SelectFeaturesTouchingFaces(bottom, endFaces, endBottom);
  // The two end lists are extended by this call with further fillets found at the end walls, so
  // the subtraction below must come after it.
  AssignEndWallFillets(record, endSupport, endBottom);
  AFRList<CflFeature*> sideSupport = support;
  sideSupport.remove(endSupport);
  AFRList<CflFeature*> sideBottom = bottom;
  sideBottom.remove(endBottom);
  // What is left after removing the end wall fillets runs along the middle side and is stored as
  // the opening and bottom fillets.
  record->SetOpeningFillets(LouverCopiesOf(sideSupport));
  record->SetBottomFillets(LouverCopiesOf(sideBottom));
}

void SMFRLouverStampRecognizer::GetFaceAttributeFeatures(const AFRList<CflFeature*>& features,
                                                         AFRList<CflFeature*>& out) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeatureData* data = features[i] ? features[i]->GetFeatureData() : nullptr;
    CflFeature* recorded = data ? st::BlendFeatureOf(data->GetFace()) : nullptr;
    // A feature without data, or whose face has no recorded blend, drops out here. The count in
    // AreFilletsComplete can then reveal the loss.
    if (recorded) out.add(recorded);
  }
}

void SMFRLouverStampRecognizer::SelectFeaturesTouchingFaces(const AFRList<CflFeature*>& features,
                                                            const AFRList<int>& faces,
                                                            AFRList<CflFeature*>& out) {
  const SMFRUtil util;
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> base;
    AFRList<int> springs;
    util.GetFeatureFacesOfChain(features[i], base, springs);
    // One spring face among the given faces is enough; the fillet need not lie wholly along them.
    if (!springs.contains_none(faces)) out.add(features[i]);
  }
}

void SMFRLouverStampRecognizer::AssignEndWallFillets(SMFRLouverStampData* record,
                                                     AFRList<CflFeature*>& support,
                                                     AFRList<CflFeature*>& bottom) {
  // Index 0 is the first side and index 1 the second; a missing wall is skipped and its fillet
  // lists stay unset. Both lists serve as input and output: what is found at the first wall is
  // already in them when the second is searched.
  FRMergedFace* walls[2] = {record->GetFirstSideMergedFace(), record->GetSecondSideMergedFace()};
  for (int w = 0; w < 2; ++w) {
    if (!walls[w]) continue;
    const AFRList<int> faces = LouverConstituents(walls[w]);
    AFRList<CflFeature*> atSupport;
    AFRList<CflFeature*> atBottom;
    CollectFilletsAtFaces(faces, support, atSupport);
    CollectFilletsAtFaces(faces, bottom, atBottom);
    support.add(atSupport);
    bottom.add(atBottom);
    if (w == 0) {
      record->SetFirstSideOpeningFillets(LouverCopiesOf(atSupport));
      record->SetFirstSideBottomFillets(LouverCopiesOf(atBottom));
    } else {
      record->SetSecondSideOpeningFillets(LouverCopiesOf(atSupport));
      record->SetSecondSideBottomFillets(LouverCopiesOf(atBottom));
    }
  }
}

void SMFRLouverStampRecognizer::CollectFilletsAtFaces(const AFRList<int>& faces,
                                                      const AFRList<CflFeature*>& candidates,
                                                      AFRList<CflFeature*>& out) {
  // The fillets at a louver's end wall are found as those at a bridge's side.
  SMFRBridgeStampRecognizer::CollectSideFillets(faces, candidates, out);
}

void SMFRLouverStampRecognizer::GrowSmoothFilletGroup(CflFeature* seed,
                                                      AFRList<CflFeature*>& group) {
  // Chain growth is shared with the bridge recogniser, so a change there also affects louvers.
  SMFRBridgeStampRecognizer::GrowTangentFilletChain(seed, group);
}

// ---- Tests on the record ----

void SMFRLouverStampRecognizer::GetEndWalls(const SMFRLouverStampData* record,
                                            AFRList<FRMergedFace*>& walls) {
  if (!record) return;
  // Walls are appended in the order first, second, and missing ones are left out, so the list may
  // hold none, one or two entries.
  if (record->GetFirstSideMergedFace()) walls.push(record->GetFirstSideMergedFace());
  if (record->GetSecondSideMergedFace()) walls.push(record->GetSecondSideMergedFace());
}

void SMFRLouverStampRecognizer::GetLouverFaces(const SMFRLouverStampData* record,
                                               AFRList<int>& faces) {
  if (record) record->CollectLouverFaces(faces);
}

int SMFRLouverStampRecognizer::AreWallsPlanar(const SMFRLouverStampData* record) {
  if (!record) return 0;
  AFRList<FRMergedFace*> walls;
  record->CollectFeatureMergedFaces(walls);
  AFRList<int> faces;
  GetConstituentFaces(walls, faces);
  AFRList<int> planar;
  SMFRUtil().GetPlanarFaces(faces, planar);
  // Equal counts mean that no constituent face of a wall is curved. An empty list would pass too,
  // but filling has already ensured at least one end wall.
  return planar.num_entry() == faces.num_entry() ? 1 : 0;
}

int SMFRLouverStampRecognizer::AreEndWallsSymmetric(const FRMcPocketFeature* pocket,
                                                    const SMFRLouverStampData* record) {
  if (!pocket || !record) return 0;
  AFRList<FRMergedFace*> ends;
  GetEndWalls(record, ends);
  AFRList<int> faces;
  // One face stands for each merged end wall, so a wall split into several faces is not weighed
  // more heavily than an undivided one.
  GetRepresentativeFaces(ends, faces);
  return SMFRStampUtil::CheckStampDirection(pocket, faces, FR_RESABS);
}

int SMFRLouverStampRecognizer::AreFilletsComplete(const FRMcPocketFeature* pocket,
                                                  const SMFRLouverStampData* record) {
  if (!pocket || !record) return 0;
  AFRList<CflFeature*> all;
  record->CollectFillets(all);
  // The fillets sorted into the record must equal the pocket's in number; a pocket with a fillet
  // that found no place is refused.
  if (all.num_entry() != pocket->GetCflFeatures().num_entry()) return 0;
  const bool first = record->GetFirstSideMergedFace() != nullptr;
  const bool second = record->GetSecondSideMergedFace() != nullptr;
  using R = SMFRLouverStampData;
  // If the middle side has bottom fillets, each end wall present must have some and a missing one
  // none. With only the first wall set, counts of 1 and 0 pass, while 0 and 0 fail. Without middle
  // side fillets the ends are not checked. The opening fillets follow the same rule below.
  if (LouverList(record, &R::GetBottomFillets).num_entry() > 0) {
    if ((LouverList(record, &R::GetFirstSideBottomFillets).num_entry() > 0) != first) return 0;
    if ((LouverList(record, &R::GetSecondSideBottomFillets).num_entry() > 0) != second) return 0;
  }
  if (LouverList(record, &R::GetOpeningFillets).num_entry() > 0) {
    if ((LouverList(record, &R::GetFirstSideOpeningFillets).num_entry() > 0) != first) return 0;
    if ((LouverList(record, &R::GetSecondSideOpeningFillets).num_entry() > 0) != second) return 0;
  }
  return 1;
}

int SMFRLouverStampRecognizer::AreFilletsSymmetric(const SMFRLouverStampData* record) {
  if (!record) return 0;
  using R = SMFRLouverStampData;
  const AFRList<CflFeature*> firstSupport = LouverList(record, &R::GetFirstSideOpeningFillets);
  const AFRList<CflFeature*> firstBottom = LouverList(record, &R::GetFirstSideBottomFillets);
  // The two ends are compared with their angles, but the middle side is compared with the first
  // end by size alone, so its fillets may sweep a different angle.
  return MatchFilletLists(firstSupport, LouverList(record, &R::GetSecondSideOpeningFillets), 1) &&
                 MatchFilletLists(LouverList(record, &R::GetOpeningFillets), firstSupport, 0) &&
                 MatchFilletLists(firstBottom, LouverList(record, &R::GetSecondSideBottomFillets),
                                  1) &&
                 MatchFilletLists(LouverList(record, &R::GetBottomFillets), firstBottom, 0)
             ? 1
             : 0;
}

int SMFRLouverStampRecognizer::MatchFilletLists(const AFRList<CflFeature*>& a,
                                                const AFRList<CflFeature*>& b, int withAngle) {
  // An empty list matches anything, so a louver with one end wall or without fillets passes here.
  // HasMatchingEndWallFillets later compares the counts at the two ends.
  if (a.num_entry() == 0 || b.num_entry() == 0) return 1;
  if (withAngle && a.num_entry() != b.num_entry()) return 0;
  for (int i = 0; i < a.num_entry(); ++i) {
    bool alike = false;
    // Each fillet of the first list needs a partner in the second, but one partner may serve
    // several: two middle side fillets can both match a single end fillet of the same size.
    for (int k = 0; !alike && k < b.num_entry(); ++k)
      alike = AreFilletsAlike(a[i], b[k], withAngle);
    if (!alike) return 0;
  }
  return 1;
}

int SMFRLouverStampRecognizer::AreFilletsAlike(const CflFeature* a, const CflFeature* b,
                                               int withAngle) {
  if (!a || !b) return 0;
  FRUnitVector axisA;
  FRUnitVector axisB;
  double angleA = 0.0;
  double angleB = 0.0;
  double smallA = 0.0;
  double smallB = 0.0;
  double largeA = 0.0;
  double largeB = 0.0;
  SMFRStampUtil::GetFilletGeometry(a, axisA, angleA, smallA, largeA);
  SMFRStampUtil::GetFilletGeometry(b, axisB, angleB, smallB, largeB);
  // Written as a negated less-than so that a value that is not a number counts as different. The
  // axes are fetched with the other values but play no part in the comparison.
  if (!(std::fabs(smallA - smallB) < FR_RESABS) || !(std::fabs(largeA - largeB) < FR_RESABS)) {
    return 0;
  }
  return !withAngle || std::fabs(angleA - angleB) < FR_RESABS ? 1 : 0;
}

int SMFRLouverStampRecognizer::HasNoConcaveOutline(const SMFRLouverStampData* record) {
  if (!record) return 0;
  AFRList<int> faces;
  GetLouverFaces(record, faces);
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MDLEntList edges;
    (void)MILFace(faces[i]).GetAllExternalEdges(edges);
    for (int k = 0; k < edges.GetNumEnts(); ++k) {
      const MOD_EDGE edge(edges.GetAt(k));
      MOD_FACE first;
      MOD_FACE second;
      edge.adjacent_faces(first, second);
      // An edge with a face on one side only has no angle to judge.
      if (first.isNULL() || second.isNULL()) continue;
      // Edges between two louver faces lie inside the stamp; only those on its outline are of
      // interest.
      if (faces.find(first.data()) && faces.find(second.data())) continue;
      // Both faces must be top or bottom faces of the sheet, so outline edges that meet any other
      // face, such as a cut through the thickness, are not judged.
      if (!util.IsTopOrBottomFace(first) || !util.IsTopOrBottomFace(second)) continue;
      const int kind = st::EdgeClassOf(edge.coedge());
      if (kind == 1 || kind == 3) return 0;
    }
  }
  return 1;
}

int SMFRLouverStampRecognizer::HasMatchingEndWallFillets(const SMFRLouverStampData* record) {
  // Besides comparing counts, this demands both end walls. Sizes and angles were already compared
  // in AreFilletsSymmetric.
  if (!record || !record->GetFirstSideMergedFace() || !record->GetSecondSideMergedFace()) return 0;
  using R = SMFRLouverStampData;
  return LouverList(record, &R::GetFirstSideOpeningFillets).num_entry() ==
                     LouverList(record, &R::GetSecondSideOpeningFillets).num_entry() &&
                 LouverList(record, &R::GetFirstSideBottomFillets).num_entry() ==
                     LouverList(record, &R::GetSecondSideBottomFillets).num_entry()
             ? 1
             : 0;
}

int SMFRLouverStampRecognizer::CheckFullLouver(const SMFRLouverStampData* record, int outlineMode) {
  return IsThreeWallChain(record) && CheckOutlineShape(record, outlineMode) ? 1 : 0;
}

int SMFRLouverStampRecognizer::IsThreeWallChain(const SMFRLouverStampData* record) {
  if (!record) return 0;
  AFRList<FRMergedFace*> walls;
  record->CollectFeatureMergedFaces(walls);
  if (walls.num_entry() != 3) return 0;
  SMFRStampMergedFaces mergedFaces;
  int ends = 0;
  for (int i = 0; i < 3; ++i) {
    AFRList<FRMergedFace*> around;
    mergedFaces.AdjacentOf(*walls[i], around);
    int met = 0;
    for (int k = 0; k < 3; ++k) met += k != i && around.find(walls[k]) ? 1 : 0;
    if (met == 1) ++ends;
  }
  // A chain A-B-C gives 1, 2 and 1 neighbours, hence two ends; a ring of three gives 2, 2 and 2,
  // hence none. A touching pair beside a lone wall would also count two, but FillLouverFaces has
  // already refused it for having three ends.
  return ends == 2 ? 1 : 0;
}

int SMFRLouverStampRecognizer::CheckOutlineShape(const SMFRLouverStampData* record,
                                                 int outlineMode) {
  // Mode 0 accepts any outline, 1 only a rectilinear one and 2 only one that is not; other values
  // accept whatever they are given, provided there is a record.
  if (outlineMode == 0) return 1;
  if (!record) return 0;
  AFRList<int> faces;
  GetLouverFaces(record, faces);
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(faces, LouverConstituents(record->GetBaseMergedFace()), edges);
  const int rectilinear = AreLinesRectilinear(edges);
  if (outlineMode == 1) return rectilinear;
  if (outlineMode == 2) return rectilinear ? 0 : 1;
  return 1;
}

int SMFRLouverStampRecognizer::AreLinesRectilinear(const AFRList<int>& edges) {
  FRUnitVector first;
  bool have = false;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    // A single curved edge makes the whole outline not rectilinear. With no edges at all the
    // answer is 1, so mode 1 accepts and mode 2 refuses.
    if (edge.analytic_type() != mil_curve_line) return 0;
    FRPosition root;
    FRVector direction;
    // A direction of almost no length is refused before it is normalised, which would divide by
    // that length.
    if (!edge.getAnalyticLineParams(root, direction) || direction.len() < FR_KERN_RESABS) return 0;
    const FRUnitVector d = direction.normalize();
    if (!have) {
      first = d;
      have = true;
      continue;
    }
    // The absolute value makes opposite directions count as parallel. Against the first edge, 180
    // degrees gives 1 and 90 degrees gives 0, both accepted, while 45 degrees gives about 0.707
    // and ends the test.
    const double dot = std::fabs(d % first);
    if (!(std::fabs(dot - 1.0) < FR_RESABS) && !(dot < FR_RESABS)) return 0;
  }
  return 1;
}

int SMFRLouverStampRecognizer::CheckFilletedLouver(const SMFRLouverStampData* record) {
  // This applies only without a middle wall, where opening or bottom fillets on the middle side
  // must take its place.
  if (!record || record->GetOtherMergedFace()) return 0;
  using R = SMFRLouverStampData;
  return LouverList(record, &R::GetOpeningFillets).num_entry() > 0 ||
                 LouverList(record, &R::GetBottomFillets).num_entry() > 0
             ? 1
             : 0;
}

int SMFRLouverStampRecognizer::IsIncompleteLouver(const SMFRLouverStampData* record) {
  return record && (!record->GetFirstSideMergedFace() || !record->GetSecondSideMergedFace() ||
                    !record->GetOtherMergedFace())
             ? 1
             : 0;
}

int SMFRLouverStampRecognizer::CompleteStampRecord(const AFRList<int>& clueFaces,
                                                   const FRMcPocketFeature* pocket,
                                                   SMFRLouverStampData* record) {
  // If the boundary cannot be set, the orientation is left alone and the caller deletes the
  // record.
  if (!SMFRStampUtil::SetStampBoundary(pocket, clueFaces, record)) return 0;
  SMFRStampUtil::SetStampOrientationFromFeature(pocket, record);
  return 1;
}
