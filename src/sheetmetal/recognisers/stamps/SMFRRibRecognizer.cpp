/*
 * Finds ribs in a sheet, starting from a curved face and the planar faces that support it. The
 * clue search pairs each candidate face with such supports; recognition then tests a pair, grows
 * the rib's faces from the curved one, builds a record and validates it before the caller sees it.
 * The test of the curved face must come before the growth, because it sorts that face's neighbours
 * into the planar and curved member lists the growth reads. Both halves ask a global recogniser
 * which side of the sheet a face is on, and without it they yield nothing.
 */
#include "sheetmetal/recognisers/stamps/SMFRRibRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCurve.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/recognisers/stamps/StampShapes.h"

#include <cmath>

namespace {

namespace st = fr::sheetmetal::stamps;

// Tests the surface kind alone; it does not ask whether the face belongs to the sheet.
bool IsCurvedSheetKind(int face) { return st::SurfaceKindOf(face) == MIL_SURFACE_CONE; }

// The coedges of the face on the edges it shares with the faces.
MODENT_LIST RibCommonCoedges(const MOD_FACE& face, const AFRList<int>& faces) {
  MODENT_LIST out;
  SMFRUtil().GetCommonCoedges(face, faces, out);
  return out;
}

bool HasSmoothCoedge(const MODENT_LIST& coedges) {
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (st::IsSmoothClass(st::EdgeClassOf(MOD_COEDGE(coedges.get(i))))) return true;
  }
  return false;
}

// Joins both spring sides into one list. A feature that is null or has no data gives an empty
// list, which callers read as touching nothing.
AFRList<int> RibSpringFaces(const CflFeature* feature) {
  AFRList<int> faces;
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!data) return faces;
  faces.add(data->GetSpringFaces1());
  faces.add(data->GetSpringFaces2());
  return faces;
}

// The faces next to the edge-connected groups of the faces.
AFRList<int> FacesAroundGroups(const AFRList<int>& faces) {
  AFRList<int> out;
  AFRList<FRRegion*> regions;
  (void)CreateRegions(faces, regions);
  for (int i = 0; i < regions.num_entry(); ++i) {
    // The returned list belongs to the caller, so it is copied into the result and deleted here; a
    // null one is skipped.
    if (AFRList<int>* around = regions[i]->GetNeighbourFaces()) {
      out.add(*around);
      delete around;
    }
  }
  DeleteRegions(regions);
  return out;
}

}  // namespace

void DeleteBendGroups(AFRList<AFRList<SMFRFeatureData*>*>& groups) {
  SMFRUtil().DeleteFeatureLists(groups);
  groups.clear();
}

// ---- Clues ----

void SMFRRibRecognizer::FindRibClues(const AFRList<int>& faces, AFRList<SMFRStampClue*>& clues) {
  AFRList<SMFRStampClue*> first;
  CreateRibClues(faces, 0, first);
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) {
    // These clues have not been handed over yet, so they must be freed before the early return.
    SMFRDeleteStampClues(first);
    return;
  }
  AFRList<SMFRStampClue*> second;
  // The second pass runs only at status 1; at any other status the search gives clues of sense 1
  // alone.
  if (recogniser->GetStatus() == 1) CreateRibClues(faces, 1, second);
  clues.push(first);
  for (int i = 0; i < second.num_entry(); ++i) {
    if (!clues.find(second[i])) clues.push(second[i]);
  }
}

void SMFRRibRecognizer::CreateRibClues(const AFRList<int>& faces, int pass,
                                       AFRList<SMFRStampClue*>& clues) {
  AFRList<int> candidates;
  FindRibClueFaces(faces, pass, candidates);
  SMFRProgressReporter progress;
  const int n = candidates.num_entry();
  for (int i = 0; i < n; ++i) {
    progress.ReportProgress(n, i, "StampRibClues");
    AFRList<int> clueFaces;
    GetClueFaces(MOD_FACE(candidates[i]), clueFaces);
    // A candidate without supporting planes gives no clue.
    if (clueFaces.num_entry() == 0) continue;
    AFRList<int> bottom;
    bottom.push(candidates[i]);
    auto* clue = new SMFRBlindStampClue(bottom, clueFaces, 24, 1);
    // Pass 0 gives sense 1 and pass 1 gives sense 2, so the sense tells which pass made the clue.
    clue->SetSense(pass == 1 ? 2 : 1);
    clues.push(clue);
  }
}

void SMFRRibRecognizer::FindRibClueFaces(const AFRList<int>& faces, int pass, AFRList<int>& out) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int face = faces[i];
    if (!IsCurvedSheetKind(face)) continue;
    // This test depends on the pass and comes before the blend test, so it is the one way for a
    // blend face to become a candidate. The test for plain faces further down does not use the
    // pass, so a face accepted there can give a clue in both passes.
    if (SMFRStampUtil::IsLeafChainMatch(MOD_FACE(face), pass)) {
      out.add(face);
      continue;
    }
    if (st::IsBlendFace(face)) continue;
    // A plain round face is a candidate unless a plain sheet face of both sides touches it.
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(face), around);
    bool plainBoth = false;
    for (int k = 0; !plainBoth && k < around.num_entry(); ++k) {
      const MOD_FACE other(around[k]);
      plainBoth = recogniser->IsTopFace(other) && recogniser->IsBottomFace(other) &&
                  !st::IsBlendFace(around[k]);
    }
    if (!plainBoth) out.add(face);
  }
}

void SMFRRibRecognizer::GetSharpPlanarNeighbours(const MOD_FACE& face, AFRList<int>& out) {
  AFRList<int> around;
  SMFRUtil().GetAllAdjacentFaces(face, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (!st::IsPlanarFace(around[i]) || !st::IsSheetFace(around[i])) continue;
    // A list of one face limits the shared coedges to this neighbour. One edge that is not smooth
    // is enough to accept it, even if the two faces also share a smooth edge.
    AFRList<int> one;
    one.push(around[i]);
    const MODENT_LIST common = RibCommonCoedges(face, one);
    for (int k = 0; k < common.num_ents(); ++k) {
      if (!st::IsSmoothClass(st::EdgeClassOf(MOD_COEDGE(common.get(k))))) {
        out.add(around[i]);
        break;
      }
    }
  }
}

void SMFRRibRecognizer::GetClueFaces(const MOD_FACE& candidate, AFRList<int>& out) {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return;
  GetSharpPlanarNeighbours(candidate, out);
  // Sharp planar neighbours settle the matter; the wider search below is for a candidate that has
  // none.
  if (out.num_entry() > 0) return;
  AFRList<int> group;
  group.push(candidate.data());
  AFRList<int> around;
  SMFRUtil().GetAllAdjacentFaces(candidate, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    // Taking the adjacent sheet faces into the group moves the search one ring outwards, past
    // fillets that lie between the candidate and the planes.
    if (st::IsSheetFace(around[i])) group.add(around[i]);
  }
  const FRRegion region(group);
  AFRList<int> faces;
  AFRList<int> coedges;
  (void)region.GetAdjacentFacesAndCoedges(faces, coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_FACE other = MOD_COEDGE(coedges[i]).owner_face_partner();
    // A coedge without a face on its other side has nothing to offer, and faces of the group are
    // not supports.
    if (other.isNULL() || group.find(other.data())) continue;
    if (st::IsPlanarFace(other.data()) && !st::AreFacesAdjacent(other.data(), candidate.data()) &&
        st::IsSheetFace(other.data())) {
      out.add(other.data());
    }
  }
  // A lone support may mean that the second one lies beyond a bend, so it is looked for there.
  // With none, or with two or more, the list stays as it is.
  if (out.num_entry() == 1) {
    AFRList<int> across;
    GetFacesAcrossBend(MOD_FACE(out[0]), region, across);
    out.add(across);
  }
}

// Gathers the type 4 records on the blend faces around the given face and groups the parallel
// ones. It keeps the groups that stay close to the region and, if exactly one is left, steps over
// its first bend to the spring faces on the other side.
void SMFRRibRecognizer::GetFacesAcrossBend(const MOD_FACE& face, const FRRegion& region,
                                           AFRList<int>& out) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  AFRList<int> around;
  util.GetAllAdjacentFaces(face, around);
  AFRList<SMFRFeatureData*> bends;
  for (int i = 0; i < around.num_entry(); ++i) {
    if (!st::IsBlendFace(around[i])) continue;
    AFRList<SMFRFeatureData*> on;
    util.GetFeaturesOfFace(MOD_FACE(around[i]), on);
    for (int k = 0; k < on.num_entry(); ++k) {
      if (on[k] && on[k]->IsTypeOf(4)) bends.add(on[k]);
    }
  }
  AFRList<AFRList<SMFRFeatureData*>*> groups;
  util.GroupParallelBends(bends, groups);
  AFRList<int> n1;
  if (AFRList<int>* first = region.GetNeighbourFaces()) {
    n1 = *first;
    delete first;
  }
  // The second ring is the neighbourhood of the first one, so a bend may lie up to two rings away
  // from the region.
  AFRList<int> n2;
  if (n1.num_entry() > 0) {
    const FRRegion beyond(n1);
    if (AFRList<int>* second = beyond.GetNeighbourFaces()) {
      n2 = *second;
      delete second;
    }
  }
  AFRList<AFRList<SMFRFeatureData*>*> remaining;
  for (int g = 0; g < groups.num_entry(); ++g) {
    const AFRList<SMFRFeatureData*>& group = *groups[g];
    // A group of one bend does not count. In a larger group each bend must share a face with one
    // of the two rings: of three bends, a single one off both rings drops the whole group.
    bool all = group.num_entry() > 1;
    for (int b = 0; all && b < group.num_entry(); ++b) {
      const AFRList<int> faces = group[b]->GetAllFaces();
      all = !faces.contains_none(n1) || !faces.contains_none(n2);
    }
    if (all) remaining.push(groups[g]);
  }
  // Two or more remaining groups would leave the choice open, so nothing is added then.
  if (remaining.num_entry() == 1 && remaining[0]->num_entry() > 0) {
    const SMFRFeatureData* bend = (*remaining[0])[0];
    const bool top = recogniser->IsTopFace(face) != 0;
    const bool bottom = recogniser->IsBottomFace(face) != 0;
    AFRList<int> sides;
    // A face that counts as both top and bottom is treated as top, here and when the result is
    // filtered.
    if (top) sides = bend->GetTopFaces();
    if (!top && bottom) sides = bend->GetBottomFaces();
    AFRList<CflFeature*> features;
    util.GetCflFeaturesOfFaces(sides, features);
    const CflFeatureData* data =
        features.num_entry() > 0 && features[0] ? features[0]->GetFeatureData() : nullptr;
    if (data && (top || bottom)) {
      const AFRList<int>& s1 = data->GetSpringFaces1();
      const AFRList<int>& s2 = data->GetSpringFaces2();
      const int tag = face.data();
      const AFRList<int>* other = nullptr;
      // The given face must be on exactly one spring side for the other side to be known. If it is
      // on both or on neither, the pointer stays null and nothing is added.
      if (s2.find(tag) && !s1.find(tag)) other = &s1;
      if (s1.find(tag) && !s2.find(tag)) other = &s2;
      // Keeps to the side of the sheet on which the given face lies.
      if (other) out.add(top ? util.GetTopFacesOfList(*other) : util.GetBottomFacesOfList(*other));
    }
  }
  // This must come last: the remaining list points to lists owned by the groups, so it is not
  // freed separately and may not be used afterwards.
  DeleteBendGroups(groups);
}

int SMFRRibRecognizer::HasPlanarFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (st::IsPlanarFace(faces[i])) return 1;
  }
  return 0;
}

// ---- Recognition ----

int SMFRRibRecognizer::Recognize(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                                 const SMFRRibParameters&, SMFRFeatureData*& slot) {
  // The slot is written only after validation, so each return of 0 leaves it as it was. Until then
  // the record belongs to this method, which deletes it when validation fails.
  if (!SMFRTopFaceRecognizer::GetGlobal() || bottom.isNULL()) return 0;
  if (!IsRibClue(bottom, clueFaces)) return 0;
  AFRList<int> ribFaces;
  if (!CollectRibFaces(bottom, ribFaces)) return 0;
  SMFRRibData* record = CreateRibData(clueFaces, ribFaces);
  if (!record) return 0;
  if (!ValidateRib(bottom, clueFaces, record)) {
    delete record;
    return 0;
  }
  slot = record;
  return 1;
}

int SMFRRibRecognizer::IsRibClue(const MOD_FACE& bottom, const AFRList<int>& clueFaces) {
  return IsCurvedClueFace(bottom) && AreClueFacesPlanar(clueFaces) &&
                 IsClueFaceSharp(bottom, clueFaces)
             ? 1
             : 0;
}

int SMFRRibRecognizer::IsCurvedClueFace(const MOD_FACE& bottom) {
  return IsCurvedSheetKind(bottom.data()) && ClassifyNeighbours(bottom) ? 1 : 0;
}

int SMFRRibRecognizer::ClassifyNeighbours(const MOD_FACE& bottom) {
  AFRList<int> around;
  SMFRUtil().GetAllAdjacentFaces(bottom, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    const MILSurfaceType kind = st::SurfaceKindOf(around[i]);
    if (kind == MIL_SURFACE_PLANE) m_planarNeighbours.add(around[i]);
    if (kind == MIL_SURFACE_CONE) m_curvedNeighbours.add(around[i]);
  }
  // Reads the planar list that the loop above has just filled. Neighbours that are neither planes
  // nor cones are in neither list.
  const MODENT_LIST common = RibCommonCoedges(bottom, m_planarNeighbours);
  for (int i = 0; i < common.num_ents(); ++i) {
    const MOD_COEDGE coedge(common.get(i));
    if (!st::IsSmoothClass(st::EdgeClassOf(coedge))) continue;
    // A smooth joint with a plane must run along a straight line; one such joint on another curve
    // rules the face out. Sharp edges may have any shape.
    if (coedge.edge().analytic_type() != mil_curve_line) return 0;
  }
  return 1;
}

int SMFRRibRecognizer::AreClueFacesPlanar(const AFRList<int>& clueFaces) {
  // An empty list would otherwise pass the loop and count as planar.
  if (clueFaces.num_entry() == 0) return 0;
  for (int i = 0; i < clueFaces.num_entry(); ++i) {
    if (!st::IsPlanarFace(clueFaces[i])) return 0;
  }
  return 1;
}

// Answers 1 also when the face shares no edge with the supports, as can happen with those
// GetClueFaces finds one ring further out.
int SMFRRibRecognizer::IsClueFaceSharp(const MOD_FACE& bottom, const AFRList<int>& clueFaces) {
  if (IsFilletParallelToClue(bottom, clueFaces)) return 0;
  return HasSmoothCoedge(RibCommonCoedges(bottom, clueFaces)) ? 0 : 1;
}

int SMFRRibRecognizer::IsFilletParallelToClue(const MOD_FACE& bottom,
                                              const AFRList<int>& clueFaces) {
  if (!st::IsBlendFace(bottom.data())) return 0;
  // The spring faces hang off the feature itself: the features a recognition run finds are
  // not chained, so the chain is not asked for.
  const CflFeature* feature = st::BlendFeatureOf(bottom.data());
  // A blend whose feature cannot be read counts as parallel, so IsClueFaceSharp refuses the clue.
  if (!feature || !feature->GetFeatureData()) return 1;
  const AFRList<int> springs = RibSpringFaces(feature);
  for (int i = 0; i < springs.num_entry(); ++i) {
    if (!st::IsPlanarFace(springs[i])) continue;
    for (int k = 0; k < clueFaces.num_entry(); ++k) {
      if (st::IsPlanarFace(clueFaces[k]) &&
          st::AreNormalsParallel(MOD_FACE(springs[i]), MOD_FACE(clueFaces[k]))) {
        return 1;
      }
    }
  }
  return 0;
}

int SMFRRibRecognizer::CollectRibFaces(const MOD_FACE& bottom, AFRList<int>& ribFaces) const {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  ribFaces.add(bottom.data());
  for (int i = 0; i < m_curvedNeighbours.num_entry(); ++i) {
    AFRList<int> one;
    one.push(m_curvedNeighbours[i]);
    // A curved neighbour that meets the bottom at sharp edges alone is not part of the rib.
    if (HasSmoothCoedge(RibCommonCoedges(bottom, one))) ribFaces.add(m_curvedNeighbours[i]);
  }
  AFRList<int> tangent;
  GetTangentPlanarNeighbours(bottom, tangent);
  ribFaces.add(tangent);
  AddSurroundingFaces(ribFaces);
  return 1;
}

void SMFRRibRecognizer::GetTangentPlanarNeighbours(const MOD_FACE& bottom,
                                                   AFRList<int>& out) const {
  const MODENT_LIST common = RibCommonCoedges(bottom, m_planarNeighbours);
  for (int i = 0; i < common.num_ents(); ++i) {
    const MOD_COEDGE coedge(common.get(i));
    if (!st::IsSmoothClass(st::EdgeClassOf(coedge))) continue;
    // The coedges belong to the bottom face, so the partner's owner is the neighbour across the
    // edge.
    const MOD_FACE other = coedge.owner_face_partner();
    if (!other.isNULL() && st::IsSheetFace(other.data())) out.add(other.data());
  }
}

void SMFRRibRecognizer::AddSurroundingFaces(AFRList<int>& ribFaces) {
  const AFRList<int> around = FacesAroundGroups(ribFaces);
  // A plane in the ring means that the rib already reaches its surroundings, and nothing is added.
  // Otherwise the ring's sheet faces join the rib, once and without a further ring.
  if (HasPlanarFace(around)) return;
  for (int i = 0; i < around.num_entry(); ++i) {
    if (st::IsSheetFace(around[i])) ribFaces.add(around[i]);
  }
}

SMFRRibData* SMFRRibRecognizer::CreateRibData(const AFRList<int>& clueFaces,
                                              const AFRList<int>& ribFaces) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return nullptr;
  AFRList<int> opposite;
  const int complete = SMFRUtil().GetOppositeFacesOfList(ribFaces, opposite);
  // An incomplete set of opposite faces is accepted only at status 1; at any other status it ends
  // the attempt before a record is made.
  if (recogniser->GetStatus() != 1 && !complete) return nullptr;
  auto* record = new SMFRRibData();
  SMFRStampUtil::FillStampFaces(clueFaces, ribFaces, opposite, record);
  return record;
}

// ---- Validation ----

int SMFRRibRecognizer::ValidateRib(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                                   const SMFRRibData* record) {
  return CheckFilletsAroundRib(bottom, clueFaces, record) &&
                 CheckFilletLeafStates(bottom, record) && CheckRibAxis(record)
             ? 1
             : 0;
}

int SMFRRibRecognizer::CheckFilletsAroundRib(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                                             const SMFRRibData* record) {
  if (!record) return 0;
  const AFRList<int> ribFaces = record->GetAllFaces();
  const AFRList<int> next = FacesAroundGroups(ribFaces);
  AFRList<int> p;
  AFRList<int> q;
  for (int i = 0; i < clueFaces.num_entry(); ++i) {
    MDLEntList outer;
    MDLEntList inner;
    (void)MILFace(clueFaces[i]).GetAdjFaces(&outer, &inner);
    // Neighbours on the inner loops count as well, since a rib that lies inside a support face
    // meets it there.
    for (const MDLEntList* list : {&outer, &inner}) {
      for (int k = 0; k < list->GetNumEnts(); ++k) {
        const int f = list->GetAt(k);
        if (!st::IsBlendFace(f)) continue;
        // The first list takes blends that belong to the rib, apart from the bottom itself; the
        // second takes blends in the ring just outside it.
        if (ribFaces.find(f) && f != bottom.data()) p.add(f);
        if (next.find(f)) q.add(f);
      }
    }
  }
  return DoFilletsCrossRib(p, ribFaces) && DoFilletsTouchClue(q, clueFaces) ? 1 : 0;
}

int SMFRRibRecognizer::DoFilletsCrossRib(const AFRList<int>& fillets,
                                         const AFRList<int>& ribFaces) {
  AFRList<CflFeature*> features;
  SMFRUtil().GetCflFeaturesOfFaces(fillets, features);
  // Having no features passes here, while DoFilletsTouchClue answers 0 in that case. A rib may
  // thus have no inner fillets, but at least one fillet around it must spring from a support face.
  if (features.num_entry() == 0) return 1;
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeatureData* data = features[i] ? features[i]->GetFeatureData() : nullptr;
    if (data && !data->GetCrossFaces().contains_none(ribFaces)) return 1;
  }
  return 0;
}

int SMFRRibRecognizer::DoFilletsTouchClue(const AFRList<int>& fillets,
                                          const AFRList<int>& clueFaces) {
  AFRList<CflFeature*> features;
  SMFRUtil().GetCflFeaturesOfFaces(fillets, features);
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!RibSpringFaces(features[i]).contains_none(clueFaces)) return 1;
  }
  return 0;
}

int SMFRRibRecognizer::CheckFilletLeafStates(const MOD_FACE& bottom, const SMFRRibData* record) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !record) return 0;
  AFRList<int> side;
  // The top side is asked first, so a bottom face that is on both sides is judged by the record's
  // top faces.
  if (recogniser->IsTopFace(bottom)) {
    side = record->GetTopFaces();
  } else if (recogniser->IsBottomFace(bottom)) {
    side = record->GetBottomFaces();
  } else {
    return 0;
  }
  const SMFRUtil util;
  AFRList<int> blends;
  util.GetChamferAndFilletFaces(side, blends);
  if (blends.num_entry() == 0) return 1;
  if (st::IsBlendFace(bottom.data())) {
    const int own = util.IsLeafChainFace(bottom) != 0;
    for (int i = 0; i < blends.num_entry(); ++i) {
      const int f = blends[i];
      if (f == bottom.data()) continue;
      if (IsCurvedSheetKind(f) && st::AreFacesAdjacent(f, bottom.data())) continue;
      // When the bottom is itself a blend, the others must be in the opposite leaf state: with the
      // bottom at 1, another blend at 1 fails. Curved blends adjacent to the bottom are exempt.
      if ((util.IsLeafChainFace(MOD_FACE(f)) != 0) == own) return 0;
    }
    return 1;
  }
  // With a plain bottom the blends need only agree among themselves: states 1, 1, 0 fail, and a
  // single blend passes.
  const int first = util.IsLeafChainFace(MOD_FACE(blends[0])) != 0;
  for (int i = 1; i < blends.num_entry(); ++i) {
    if ((util.IsLeafChainFace(MOD_FACE(blends[i])) != 0) != first) return 0;
  }
  return 1;
}

int SMFRRibRecognizer::CheckRibAxis(const SMFRRibData* record) {
  if (!record) return 0;
  const AFRList<int> top = record->GetTopFaces();
  const AFRList<int> around = FacesAroundGroups(top);
  AFRList<int> planes;
  AFRList<int> fillets;
  for (int i = 0; i < around.num_entry(); ++i) {
    // Planarity is tested first, so a planar blend face counts as a plane and not as a fillet.
    if (st::IsPlanarFace(around[i])) {
      planes.add(around[i]);
    } else if (st::IsBlendFace(around[i])) {
      fillets.add(around[i]);
    }
  }
  AFRList<int> distinct;
  SMFRUtil().GetDistinctPlanarFaces(planes, distinct);
  return AreFilletsAlongPlaneIntersection(distinct, fillets);
}

int SMFRRibRecognizer::AreFilletsAlongPlaneIntersection(const AFRList<int>& planes,
                                                        const AFRList<int>& fillets) {
  // One plane has no intersection line to compare with. If there are more than two, the first two
  // decide.
  if (planes.num_entry() < 2) return 0;
  // The cross product of the normals points along the line where the planes meet. Normals (0,0,1)
  // and (1,0,0) give a vector of length 1 along y; parallel planes give length 0, which is refused
  // before the vector is normalised.
  const FRVector cross = MOD_FACE(planes[0]).planar_normal() * MOD_FACE(planes[1]).planar_normal();
  const bool null = cross.len() < FR_RESABS;
  AFRList<int> both;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    if (st::AreFacesAdjacent(fillets[i], planes[0]) &&
        st::AreFacesAdjacent(fillets[i], planes[1])) {
      both.add(fillets[i]);
    }
  }
  if (both.num_entry() == 0 || null) return 0;
  const FRUnitVector w = cross.normalize();
  FRUnitVector reference;
  for (int i = 0; i < both.num_entry(); ++i) {
    FRPosition point;
    double radius = 0.0;
    double angle = 0.0;
    FRUnitVector axis;
    // A fillet that yields no cone parameters has no axis to compare, so the whole check fails.
    if (!MILFace(both[i]).GetSimplifiedConeParams(point, radius, angle, axis).GetValue()) return 0;
    if (i == 0) reference = axis;
    // The inner absolute value lets axes of opposite sense pass: a dot product of -1 becomes 1,
    // and the difference is 0. The first fillet is compared with itself.
    if (!(std::fabs(std::fabs(axis % reference) - 1.0) < FR_KERN_RESABS)) return 0;
  }
  // Testing the first axis is enough, because the loop has shown the others to be parallel to it.
  return std::fabs(std::fabs(reference % w) - 1.0) < FR_KERN_RESABS ? 1 : 0;
}
