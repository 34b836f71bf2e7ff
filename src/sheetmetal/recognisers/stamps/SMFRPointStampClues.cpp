// The point stamp's clue search, its floorless (spherical) path and its records.

#include "geomutil/FRRegion.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/recognisers/stamps/StampShapes.h"

namespace {

namespace st = fr::sheetmetal::stamps;

}  // namespace

int SMFRPointStampRecognizer::RecognizeAtFace(const MOD_FACE& bottom,
                                              const AFRList<int>& supportFaces,
                                              const SMFRPointStampParameters& parameters,
                                              SMFRFeatureData*& slot) const {
  // The lambda captures by reference, so a record that Recognize makes lands in the caller's own
  // slot.
  return st::RunOnBlindPocketsAtFace(bottom, [&](const AFRList<FRMcPocketFeature*>& pockets) {
    return Recognize(bottom, supportFaces, pockets, parameters, slot);
  });
}

// Grows the stamp from the bottom face alone, then asks for a circular rim before it builds a
// record. A failed test returns 0 with the slot as it was; a failed build returns 0 with the slot
// emptied.
int SMFRPointStampRecognizer::RecognizeFloorless(const MOD_FACE& bottom,
                                                 const AFRList<int>& supportFaces,
                                                 SMFRFeatureData*& slot) const {
  AFRList<int> seed;
  seed.push(bottom.data());
  AFRList<int> stampFaces;
  if (!IsSphericalPointStamp(seed, supportFaces, stampFaces)) return 0;
  if (!HasCircularRim(stampFaces, supportFaces)) return 0;
  if (CreateFromFaces(supportFaces, stampFaces, slot)) {
    // Needs the finished record, so it runs only after CreateFromFaces has succeeded; the cast
    // relies on that call having put a stamp record in the slot.
    SMFRStampUtil::SetStampOrientationFromFaces(stampFaces, supportFaces,
                                                static_cast<SMFRStampData*>(slot));
    return 1;
  }
  // Deleting null does nothing, so this also holds when the failed build left the slot empty.
  // Setting the pointer to null keeps the caller from using or freeing a deleted record.
  delete slot;
  slot = nullptr;
  return 0;
}

// ---- Clues ----

void SMFRPointStampRecognizer::FindClues(const AFRList<int>& sheetFaces,
                                         AFRList<SMFRStampClue*>& clues) {
  AFRList<FRRegion*> regions;
  CollectClueRegions(sheetFaces, regions);
  st::MakeDegenerateClues(regions, 22, "StampDegPointClue", &GetClueSupportFaces, clues);
}

void SMFRPointStampRecognizer::CollectClueRegions(const AFRList<int>& faces,
                                                  AFRList<FRRegion*>& regions) {
  const SMFRUtil util;
  AFRList<int> covered;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (st::SurfaceKindOf(faces[i]) != MIL_SURFACE_SPHERE) continue;
    AFRList<int> group;
    group.push(faces[i]);
    util.GetConnectedSmoothFaces(MOD_FACE(faces[i]), group, 1);
    // One shared face is enough to drop the whole group. If spheres 5 and 6 are smoothly
    // connected, face 5 yields the group {5, 6}; when the loop comes to face 6, its group holds 5
    // again and is skipped, so one stamp gives one region.
    if (!group.contains_none(covered)) continue;
    // The list holds raw pointers, and the regions live until someone frees them, for instance
    // through DeleteClueRegions.
    regions.push(new FRRegion(group));
    covered.add(group);
  }
}

// Walks outwards from the spherical region: first to the conical faces next to it, then to the
// blend faces around those, and last to the planar faces that support the blends. If no cone
// touches the region, no blends are gathered.
void SMFRPointStampRecognizer::GetClueSupportFaces(const FRRegion& region, AFRList<int>& out) {
  const AFRList<int>& faces = region.GetFaces();
  AFRList<int> adjacent;
  AFRList<int> coedges;
  (void)region.GetAdjacentFacesAndCoedges(adjacent, coedges);
  const SMFRUtil util;
  AFRList<int> blends;
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    if (st::SurfaceKindOf(adjacent[i]) != MIL_SURFACE_CONE) continue;
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(adjacent[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      // Faces of the region itself are left out, so the walk cannot turn back into the sphere it
      // came from.
      if (!faces.find(around[k]) && st::IsBlendFace(around[k])) blends.add(around[k]);
    }
  }
  st::AddPlanarSupportsOfBlends(blends, AFRList<int>(), out);
}

void SMFRPointStampRecognizer::DeleteClueRegions(AFRList<FRRegion*>& regions) {
  DeleteRegions(regions);
  regions.clear();
}

// ---- The spherical path ----

int SMFRPointStampRecognizer::IsSphericalPointStamp(const AFRList<int>& bottom,
                                                    const AFRList<int>& supportFaces,
                                                    AFRList<int>& stampFaces) {
  // An empty list would pass the loop below and then break the access to bottom[0] at the end.
  if (bottom.num_entry() == 0) return 0;
  for (int i = 0; i < bottom.num_entry(); ++i) {
    if (st::SurfaceKindOf(bottom[i]) != MIL_SURFACE_SPHERE) return 0;
  }
  const SMFRUtil util;
  AFRList<int> group = bottom;
  // The count is read anew on each turn, so faces added here are visited too and the group spreads
  // along smooth joints. The walk ends only because add leaves out faces already in the list.
  for (int i = 0; i < group.num_entry(); ++i) {
    AFRList<int> smooth;
    util.GetSmoothAdjacentFaces(MOD_FACE(group[i]), smooth, 1);
    group.add(smooth);
  }
  stampFaces.clear();
  CollectStampFaces(group, supportFaces, stampFaces);
  // The list is filled even when the answer is 0, so it means something only after a 1. A sphere
  // that touches a support face directly is refused.
  return IsAdjacentToAny(MOD_FACE(bottom[0]), supportFaces) ? 0 : 1;
}

void SMFRPointStampRecognizer::CollectStampFaces(const AFRList<int>& group,
                                                 const AFRList<int>& supportFaces,
                                                 AFRList<int>& stampFaces) {
  stampFaces.add(group);
  // Spreads in the same growing manner, this time across edges of classes 3 and 4.
  for (int i = 0; i < stampFaces.num_entry(); ++i) {
    AFRList<int> smooth;
    st::GetNeighboursAcrossClasses(stampFaces[i], 3, 4, smooth);
    stampFaces.add(smooth);
  }
  AFRList<int> grown = stampFaces;
  grown.remove(group);
  const SMFRUtil util;
  // The count is fixed before the loop, so just one further ring is added. With two grown faces, a
  // neighbour added as the third is not expanded in its turn.
  const int n = grown.num_entry();
  for (int i = 0; i < n; ++i) {
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(grown[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      // Without this test the sheet around the stamp would become part of it.
      if (!supportFaces.find(around[k])) grown.add(around[k]);
    }
  }
  stampFaces.add(grown);
}

int SMFRPointStampRecognizer::IsAdjacentToAny(const MOD_FACE& face, const AFRList<int>& faces) {
  return st::IsAdjacentToAny(face.data(), faces) ? 1 : 0;
}

// ---- Records ----

int SMFRPointStampRecognizer::CreateFromPocket(const AFRList<int>& supportFaces,
                                               const FRMcPocketFeature* pocket,
                                               SMFRFeatureData*& slot) {
  return SMFRStampMeasures::FillSlot(new SMFRPointStampData(), pocket, supportFaces, slot);
}

int SMFRPointStampRecognizer::CreateFromFaces(const AFRList<int>& supportFaces,
                                              const AFRList<int>& stampFaces,
                                              SMFRFeatureData*& slot) {
  // The template argument decides the record's class, on which the cast in RecognizeFloorless
  // depends.
  return st::FillStampFromFaces<SMFRPointStampData>(supportFaces, stampFaces, slot);
}
