/*
 * Answers questions about feature records through their face lists: which faces a record covers,
 * which records share or touch faces, and which bends match. Faces travel as int values and are
 * wrapped in MOD_FACE when the topology has to be asked. The queries add to the caller's list
 * without emptying it, so one list can gather results over several calls. Bend grouping hands
 * heap-allocated lists to the caller, and the deleting methods at the end release such lists as
 * well as the records. Before records are deleted they must be detached from the face attributes,
 * because GetFeaturesOfFace reaches records through those.
 */
#include "base/geometry/FRConstants.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"

#include <cmath>

namespace {

// 1 when a face of one list shares an edge with a face of the other.
bool AnyAdjacent(const AFRList<int>& a, const AFRList<int>& b) {
  for (int i = 0; i < a.num_entry(); ++i) {
    const MOD_FACE face(a[i]);
    for (int j = 0; j < b.num_entry(); ++j) {
      int convex = 0;
      if (face.IsAdjacent(MOD_FACE(b[j]), convex)) return true;
    }
  }
  return false;
}

}  // namespace

void SMFRUtil::GetTopAndBottomFacesOfFeature(const SMFRFeatureData* feature,
                                             AFRList<int>& faces) const {
  // A null feature leaves the list as it was, so callers can pass list entries through without
  // testing them.
  if (!feature) return;
  faces.add(feature->GetTopFaces());
  faces.add(feature->GetBottomFaces());
}

void SMFRUtil::GetTopAndBottomFacesOfFeatures(const AFRList<SMFRFeatureData*>& features,
                                              AFRList<int>& faces) const {
  for (int i = 0; i < features.num_entry(); ++i) GetTopAndBottomFacesOfFeature(features[i], faces);
}

void SMFRUtil::GetAllFacesOfFeatures(const AFRList<SMFRFeatureData*>& features,
                                     AFRList<int>& faces) const {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) faces.add(features[i]->GetAllFaces());
  }
}

void SMFRUtil::GetFacesAdjacentToFeature(const SMFRFeatureData* feature,
                                         AFRList<int>& faces) const {
  if (!feature) return;
  AFRList<SMFREntity*> all;
  feature->GetAllEntities(all);
  // The search starts from the top and bottom faces, so a face that touches the feature only along
  // a lateral face is not reported. Neighbours are checked against the full entity list, which
  // keeps the feature's own faces out of the result.
  AFRList<int> own = feature->GetTopFaces();
  own.push(feature->GetBottomFaces());
  for (int i = 0; i < own.num_entry(); ++i) {
    AFRList<int> neighbours;
    GetAllAdjacentFaces(MOD_FACE(own[i]), neighbours);
    for (int j = 0; j < neighbours.num_entry(); ++j) {
      if (!IsFaceInEntityList(MOD_FACE(neighbours[j]), all)) faces.add(neighbours[j]);
    }
  }
}

int SMFRUtil::DoesFeatureContainAnyFace(const AFRList<int>& faces,
                                        const SMFRFeatureData* feature) const {
  if (!feature) return 0;
  AFRList<SMFREntity*> all;
  feature->GetAllEntities(all);
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsFaceInEntityList(MOD_FACE(faces[i]), all)) return 1;
  }
  return 0;
}

void SMFRUtil::GetFeaturesOfFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& features) const {
  if (face.isNULL()) return;
  // The records come from the attribute attached to the face, not from a search through a record
  // list. A face without the attribute adds nothing.
  const SMFRAttribute* attribute = SMFRAttribute::Find(face);
  if (!attribute) return;
  AFRList<SMFRFeatureData*> listed;
  attribute->GetFeatures(listed);
  features.add(listed);
}

void SMFRUtil::GetFeaturesOfFaces(const AFRList<int>& faces,
                                  AFRList<SMFRFeatureData*>& features) const {
  for (int i = 0; i < faces.num_entry(); ++i) GetFeaturesOfFace(MOD_FACE(faces[i]), features);
}

void SMFRUtil::GetFeaturesSharingFaces(const AFRList<int>& faces,
                                       const AFRList<SMFRFeatureData*>& records,
                                       AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i]) continue;
    // Works from the records' own face lists, so unlike GetFeaturesOfFace it does not depend on
    // attributes being attached to the faces.
    const AFRList<int> own = records[i]->GetAllFaces();
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (own.find(faces[j])) {
        out.add(records[i]);
        // One shared face is enough; the record is already in the result, so its other matches
        // don't matter.
        break;
      }
    }
  }
}

void SMFRUtil::GetFeaturesOfType(int type, const AFRList<SMFRFeatureData*>& records,
                                 AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i] && records[i]->IsTypeOf(type)) out.add(records[i]);
  }
}

void SMFRUtil::GetCommonFeatures(const AFRList<SMFRFeatureData*>& a,
                                 const AFRList<SMFRFeatureData*>& b,
                                 AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < a.num_entry(); ++i) {
    if (b.find(a[i])) out.add(a[i]);
  }
}

int SMFRUtil::AreFeaturesAdjacent(const SMFRFeatureData* first,
                                  const SMFRFeatureData* second) const {
  if (!first || !second) return 0;
  AFRList<int> a;
  AFRList<int> b;
  // Top and bottom faces are pooled on both sides, so a top face of one feature touching a bottom
  // face of the other also counts as adjacent.
  GetTopAndBottomFacesOfFeature(first, a);
  GetTopAndBottomFacesOfFeature(second, b);
  return AnyAdjacent(a, b) ? 1 : 0;
}

int SMFRUtil::GetAdjacentFeatures(const SMFRFeatureData* feature,
                                  const AFRList<SMFRFeatureData*>& records,
                                  AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* other = records[i];
    if (other && other != feature && AreFeaturesAdjacent(feature, other)) out.add(other);
  }
  // The return value is the number of records looked at, not the number found: with five records
  // and two neighbours it is 5. The neighbours have to be counted from out.
  return records.num_entry();
}

void SMFRUtil::GetFeaturesAdjacentToList(const AFRList<SMFRFeatureData*>& a,
                                         const AFRList<SMFRFeatureData*>& b,
                                         AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < a.num_entry(); ++i) (void)GetAdjacentFeatures(a[i], b, out);
  // Members of a can be neighbours of one another and so enter through b. Removing them at the end
  // leaves features outside the list, but it also drops members of a that were in out before the
  // call.
  out.remove(a);
}

int SMFRUtil::AreFeaturesAdjacentOnBothSides(const SMFRFeatureData* first,
                                             const SMFRFeatureData* second) const {
  if (!first || !second) return 0;
  // Stricter than AreFeaturesAdjacent: top must touch top and bottom must touch bottom. Two
  // features that meet only top to bottom give 0.
  if (!AnyAdjacent(first->GetTopFaces(), second->GetTopFaces())) return 0;
  return AnyAdjacent(first->GetBottomFaces(), second->GetBottomFaces()) ? 1 : 0;
}

void SMFRUtil::GetFeaturesAdjacentOnBothSides(const SMFRFeatureData* feature,
                                              const AFRList<SMFRFeatureData*>& records,
                                              AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i] && AreFeaturesAdjacentOnBothSides(feature, records[i])) out.add(records[i]);
  }
}

void SMFRUtil::RemoveFeaturesOnFeatureFaces(const SMFRFeatureData* feature,
                                            AFRList<SMFRFeatureData*>& records) const {
  if (!feature) return;
  const AFRList<int> own = feature->GetAllFaces();
  AFRList<SMFRFeatureData*> found;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i]) continue;
    AFRList<int> faces;
    // A record is judged by its top and bottom faces but compared with the whole face list of the
    // feature, so a record lying on a lateral face of the feature is removed too. Nothing here
    // exempts the feature itself if it is in records.
    GetTopAndBottomFacesOfFeature(records[i], faces);
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (own.find(faces[j])) {
        found.add(records[i]);
        break;
      }
    }
  }
  // Removal waits until the loop is over, since taking entries out earlier would shift the indexes
  // being walked.
  records.remove(found);
}

int SMFRUtil::HaveSameTopGeometry(const AFRList<SMFRFeatureData*>& records) const {
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i]) continue;
    const AFRList<int> topI = records[i]->GetTopFaces();
    // Records without top faces have nothing to compare and are passed over. If fewer than two
    // distinct records remain, no pair is tested and the answer is 1.
    if (topI.num_entry() == 0) continue;
    for (int j = 0; j < records.num_entry(); ++j) {
      if (j == i || !records[j] || records[j] == records[i]) continue;
      const AFRList<int> topJ = records[j]->GetTopFaces();
      if (topJ.num_entry() == 0) continue;
      // The first top face stands for the whole record; differences in later top faces go
      // unnoticed. Both geometry tests must agree, and one failing pair settles the answer.
      const MOD_FACE a(topI[0]);
      const MOD_FACE b(topJ[0]);
      if (!a.geometry_is_same(b) || !a.geometry_is_same2(b)) return 0;
    }
  }
  return 1;
}

void SMFRUtil::GroupParallelBends(const AFRList<SMFRFeatureData*>& bends,
                                  AFRList<AFRList<SMFRFeatureData*>*>& groups) const {
  // Groups are built in made first and compared with groups afterwards, because each matching bend
  // starts a group of its own. Three matching bends A, B and C give A-B-C, B-A-C and C-A-B, of
  // which one should survive.
  AFRList<AFRList<SMFRFeatureData*>*> made;
  for (int r = 0; r < bends.num_entry(); ++r) {
    const auto* bendR = dynamic_cast<const SMFRCylindricalBendData*>(bends[r]);
    // Only cylindrical bends have one radius to compare.
    if (!bendR) continue;
    auto* group = new AFRList<SMFRFeatureData*>();
    group->push(bends[r]);
    const FRUnitVector axisR = bendR->GetBendAxis();
    for (int s = 0; s < bends.num_entry(); ++s) {
      const auto* bendS = dynamic_cast<const SMFRCylindricalBendData*>(bends[s]);
      if (s == r || !bendS) continue;
      double d = axisR % bendS->GetBendAxis();
      // Rounding can push the dot product of two unit vectors slightly past 1 in size, so it is
      // clamped before use.
      if (d > 1.0) d = 1.0;
      if (d < -1.0) d = -1.0;
      const double ad = std::fabs(d);
      // The absolute value lets axes pointing in opposite directions count as parallel: d = -1
      // gives ad = 1 and passes. Members are compared with bendR, not with each other, so two
      // members may differ by almost twice the tolerance in radius or angle.
      if (ad > 1.0 - FR_RESABS && ad < 1.0 + FR_RESABS &&
          std::fabs(bendR->GetBendRadius() - bendS->GetBendRadius()) < FR_RESABS &&
          std::fabs(bendR->GetBendAngle() - bendS->GetBendAngle()) < FR_RESABS) {
        group->add(bends[s]);
      }
    }
    // A bend with no partner is not a group, and its list is freed here because nobody else holds
    // it.
    if (group->num_entry() < 2) {
      delete group;
    } else {
      made.add(group);
    }
  }
  for (int i = 0; i < made.num_entry(); ++i) {
    AFRList<SMFRFeatureData*>* group = made[i];
    bool duplicate = false;
    for (int k = 0; k < groups.num_entry() && !duplicate; ++k) {
      const AFRList<SMFRFeatureData*>* held = groups[k];
      // Equal length is required as well, so that a smaller group contained in a larger one is not
      // taken for a repeat. Lists the caller already had in groups take part in the comparison.
      duplicate = held && held->num_entry() == group->num_entry() && held->find(*group);
    }
    if (duplicate) {
      delete group;
    } else {
      // Ownership of the list passes to groups; DeleteFeatureLists can release it later.
      groups.add(group);
    }
  }
}

void SMFRUtil::DeleteEntities(AFRList<SMFREntity*>& entities) const {
  fr::sheetmetal::detail::DeleteEntityList(entities);
}

void SMFRUtil::DeleteFeatureEntities(SMFRFeatureData** feature) const {
  if (!feature || !*feature) return;
  // The record's setters delete what they drop: emptying its lists frees every entity once
  // and leaves no pointer behind to be freed again.
  SMFRFeatureData* record = *feature;
  // The record itself stays alive and the caller's pointer is unchanged; only its four entity
  // lists are emptied.
  record->SetTopEntities(AFRList<SMFREntity*>());
  record->SetBottomEntities(AFRList<SMFREntity*>());
  record->SetLateralEntities(AFRList<SMFREntity*>());
  record->SetOtherEntities(AFRList<SMFREntity*>());
}

void SMFRUtil::DeleteFeatureDataList(AFRList<SMFRFeatureData*>& records) const {
  // Both kinds of attribute must let go of the records while these still exist; otherwise a later
  // lookup from a face could reach a deleted record.
  SMFRPrePropagAttrib::DetachFromFeatureFaces(records);
  SMFRAttribute::DetachFromFeatureFaces(records);
  AFRList<SMFRFeatureData*> unique;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i]) unique.add(records[i]);
  }
  // The caller's list is emptied before the first delete, so it holds no dangling pointers
  // afterwards.
  records.clear();
  for (int i = 0; i < unique.num_entry(); ++i) delete unique[i];
}

void SMFRUtil::DeleteFeatureLists(AFRList<AFRList<SMFRFeatureData*>*>& lists) const {
  AFRList<AFRList<SMFRFeatureData*>*> unique;
  for (int i = 0; i < lists.num_entry(); ++i) {
    if (lists[i]) unique.add(lists[i]);
  }
  lists.clear();
  // This deletes the list objects; no delete is issued for the feature records they point to,
  // which need DeleteFeatureDataList.
  for (int i = 0; i < unique.num_entry(); ++i) delete unique[i];
}

void SMFRUtil::ClearAndDeleteFeatureLists(AFRList<AFRList<SMFRFeatureData*>*>& lists) const {
  for (int i = 0; i < lists.num_entry(); ++i) {
    if (lists[i]) lists[i]->clear();
  }
  DeleteFeatureLists(lists);
}
