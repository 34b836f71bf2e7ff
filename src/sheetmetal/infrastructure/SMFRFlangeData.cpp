/*
 * Keeps the edge entities a flange owns and its links to supports in step through replacement and
 * destruction. Profile and path hold owned raw pointers: the setter deletes those it drops, the
 * destructor deletes the rest, and the edge getters reduce the same lists to tags. Supports are
 * other records, linked and unlinked through shared helpers that treat the orientation list in
 * parallel.
 */
#include "sheetmetal/infrastructure/SMFRFlangeData.h"

#include "sheetmetal/infrastructure/SMFRTraceLog.h"

namespace {

using fr::sheetmetal::detail::DeleteEntityList;

// Null entries and entities of another kind are skipped, so positions in the result need not match
// those in the list.
AFRList<int> EdgesOf(const AFRList<SMFREntity*>& entities) {
  AFRList<int> edges;
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i] && entities[i]->kind == 2) edges.push(entities[i]->tag);
  }
  return edges;
}

void DeleteDropped(const AFRList<SMFREntity*>& old, const AFRList<SMFREntity*>& kept) {
  AFRList<SMFREntity*> deleted;
  for (int i = 0; i < old.num_entry(); ++i) {
    // An entity named in both profile and path occurs twice in old; the result of add gates the
    // delete so that it is freed once.
    if (old[i] && !kept.find(old[i]) && deleted.add(old[i])) delete old[i];
  }
}

}  // namespace

SMFRFlangeData::~SMFRFlangeData() {
  AFRList<SMFREntity*> edges = m_profile;
  edges.push(m_path);
  DeleteEntityList(edges);
  m_profile.clear();
  m_path.clear();
  m_faceMap.RemoveAll();
  fr::sheetmetal::detail::ReleaseSupports(this, m_supports, &m_orientations);
}

void SMFRFlangeData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  fr::sheetmetal::detail::RemoveSupport(m_supports, &m_orientations, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

void SMFRFlangeData::Dump(int level, int show) const {
  SMFRFeatureData::Dump(level, show);
  SMFRLogSupportFeatures("Support Features ", m_supports, m_orientations, level);
  SMFRLogEdgeList("Profile Edges", GetProfileEdges(), level, show);
  SMFRLogEdgeList("Path Edges", GetPathEdges(), level, show);
}

void SMFRFlangeData::SetProfileAndPathEntities(const AFRList<SMFREntity*>& profile,
                                               const AFRList<SMFREntity*>& path) {
  // The old pointers are gathered before the members are overwritten, and both new lists count as
  // kept, so an entity moved from profile to path survives.
  AFRList<SMFREntity*> old = m_profile;
  old.push(m_path);
  m_profile = profile;
  m_path = path;
  AFRList<SMFREntity*> kept = m_profile;
  kept.push(m_path);
  DeleteDropped(old, kept);
}

void SMFRFlangeData::GetProfileAndPathEntities(AFRList<SMFREntity*>& profile,
                                               AFRList<SMFREntity*>& path) const {
  profile = m_profile;
  path = m_path;
}

AFRList<int> SMFRFlangeData::GetProfileEdges() const { return EdgesOf(m_profile); }

AFRList<int> SMFRFlangeData::GetPathEdges() const { return EdgesOf(m_path); }

void SMFRFlangeData::SetSupport(const AFRList<SMFRFeatureData*>& features,
                                const AFRList<int*>& orientations) {
  fr::sheetmetal::detail::ReplaceSupports(this, m_supports, &m_orientations, features,
                                          &orientations, nullptr);
}

void SMFRFlangeData::GetSupport(AFRList<SMFRFeatureData*>& features,
                                AFRList<int*>& orientations) const {
  features = m_supports;
  orientations = m_orientations;
}
