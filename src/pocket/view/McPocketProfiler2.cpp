/*
 * Turns the sheet feature records of one visibility map into pocket features gathered in one
 * cluster. Each record first gets a sheet feature over its visible faces, and the sheet's
 * background gets one too; maps lead from a sheet feature back to its record. The records are then
 * taken in list order: a pocket is made from one, its sheet feature is suppressed, and records
 * swallowed by that step hand their faces to the survivor and leave the work list. The steps share
 * one cluster info that lives for a single run, while the records keep owning their sheet
 * features.
 */
#include "pocket/view/McPocketProfiler2.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CflFeature.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/profile/McPocketSheetSuppressor.h"
#include "pocket/view/FRFaceProjector.h"
#include "pocket/view/FRVisibleRecords.h"
#include "pocket/view/McPocketVisibleOps.h"

#include <climits>
#include <cmath>

McPocketClusterInfo2::McPocketClusterInfo2() = default;
McPocketClusterInfo2::~McPocketClusterInfo2() = default;

McPocketProfiler2::McPocketProfiler2(const FRMcPocketControls& controls)
    : m_setup(controls), m_controls(controls) {}

McPocketProfiler2::~McPocketProfiler2() = default;

// Null for the background's sheet feature, which has no record; callers use this to stop when a
// feature is not a pocket.
McPocketSheetFeature* McPocketProfiler2::RecordOf(McPocketClusterInfo2* info,
                                                  FRUtilSheetFeature* feature) const {
  McPocketSheetFeature* record = nullptr;
  return info && info->m_sheetFeatureToRecord.Lookup(feature, record) ? record : nullptr;
}

int McPocketProfiler2::ProfileSheetFeatures(const AFRList<McPocketSheetFeature*>& records,
                                            FRVisibilityMap* map,
                                            AFRList<FRMcPocketCluster*>& clusters) {
  McPocketClusterInfo2 info;
  auto* cluster = new FRMcPocketCluster();
  info.m_records = records;
  // Starts as a copy of the full list and shrinks as records are absorbed; m_records itself stays
  // fixed, so it can be walked meanwhile.
  info.m_remainingRecords = records;
  info.m_visibilityMap = map;
  info.m_cluster = cluster;
  // The caller's list holds the cluster before anything can go wrong.
  clusters.add(cluster);
  (void)PrepareClusterInfo(&info);
  ProcessSheetFeatures(&info);
  McPocketSetup defaults;
  (void)McPocketPruneClusterFeatures(defaults, clusters);
  return 1;
}

// The order matters: CreateSheetFeatures replaces the list that CreateBaseSheetFeature appends to,
// the maps read the finished list, and the suppressor is set up with it. Without a visibility map
// the suppressor exists but has no model.
int McPocketProfiler2::PrepareClusterInfo(McPocketClusterInfo2* info) {
  if (!info) return 0;
  CreateSheetFeatures(info);
  CreateBaseSheetFeature(info);
  BuildClusterInfoMaps(info);
  auto suppressor = std::make_unique<McPocketSheetSuppressor>();
  suppressor->SetMode(m_controls.m_nSheetSuppressionMode);
  if (info->m_visibilityMap) {
    (void)suppressor->InitializeModel(MOD_BODY(info->m_visibilityMap->m_planeSheet),
                                      info->m_sheetFeatures);
  }
  info->m_suppressor = std::move(suppressor);
  return 1;
}

// Numbers the distinct depths in sorted order. Each depth is compared with the one before it:
// sorted depths 3, 3, 7 and 10 give levels 0, 0, 1 and 2. A run of depths each within FR_RESABS of
// the last therefore shares one level.
void McPocketProfiler2::AssignDepthLevels(const AFRList<McPocketSheetFeature*>& records,
                                          FRMap<McPocketSheetFeature*, int>& levels) {
  AFRList<McPocketSheetFeature*> sorted = records;
  sorted.qsort(McPocketCompareByDepth);
  int level = 0;
  double previous = 0.0;
  for (int i = 0; i < sorted.num_entry(); ++i) {
    McPocketSheetFeature* r = sorted[i];
    if (!r) continue;
    if (i > 0 && std::fabs(r->m_depth - previous) > FR_RESABS) ++level;
    levels[r] = level;
    previous = r->m_depth;
  }
}

// Makes a sheet feature per record from its faces followed by its floor blends, at the record's
// depth level. The lists in info only borrow the pointers.
void McPocketProfiler2::CreateSheetFeatures(McPocketClusterInfo2* info) {
  FRMap<McPocketSheetFeature*, int> levels;
  AssignDepthLevels(info->m_records, levels);
  AFRList<FRUtilSheetFeature*> made;
  for (int i = 0; i < info->m_records.num_entry(); ++i) {
    McPocketSheetFeature* r = info->m_records[i];
    if (!r) continue;
    AFRList<int> faces, blends;
    (void)McPocketGetVisibleFaceTags(r->m_faces, faces);
    (void)McPocketGetVisibleFaceTags(r->m_floorBlends, blends);
    faces.push(blends);
    int level = 0;
    (void)levels.Lookup(r, level);
    auto* s = new FRUtilSheetFeature(faces, level);
    // A record that was profiled before gives up its old sheet feature here, so a pointer kept
    // from an earlier run is no longer valid.
    delete r->m_sheetFeature;
    r->m_sheetFeature = s;
    made.push(s);
  }
  info->m_sheetFeatures = made;
}

// Finds the background by the same box test as BuildVisibilityMap. Its level INT_MAX lies beyond
// the depth levels and is the mark AbsorbMergedRecords looks for. The info owns this sheet
// feature, as no record does.
void McPocketProfiler2::CreateBaseSheetFeature(McPocketClusterInfo2* info) {
  if (!info || !info->m_visibilityMap) return;
  const MOD_BODY sheet(info->m_visibilityMap->m_planeSheet);
  const FRBox whole = sheet.get_box();
  MODENT_LIST faces;
  (void)sheet.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (!(MOD_FACE(faces.get(i)).get_box() == whole)) continue;
    AFRList<int> one;
    one.push(faces.get(i));
    info->m_baseSheetFeature = std::make_unique<FRUtilSheetFeature>(one, INT_MAX);
    info->m_sheetFeatures.push(info->m_baseSheetFeature.get());
    return;
  }
}

// The background appears in the face map but not in the record map. Sheet features without faces
// have no first face to serve as key and are left out of the face map.
void McPocketProfiler2::BuildClusterInfoMaps(McPocketClusterInfo2* info) {
  FRMap<FRUtilSheetFeature*, McPocketSheetFeature*> records;
  for (int i = 0; i < info->m_records.num_entry(); ++i) {
    McPocketSheetFeature* r = info->m_records[i];
    if (r && r->m_sheetFeature) records[r->m_sheetFeature] = r;
  }
  FRMap<int, FRUtilSheetFeature*> faces;
  for (int i = 0; i < info->m_sheetFeatures.num_entry(); ++i) {
    FRUtilSheetFeature* s = info->m_sheetFeatures[i];
    if (s && s->GetFeatureFaces().num_entry() > 0) faces[s->GetFeatureFaces()[0]] = s;
  }
  info->m_sheetFeatureToRecord = records;
  info->m_faceToSheetFeature = faces;
}

void McPocketProfiler2::ProcessSheetFeatures(McPocketClusterInfo2* info) {
  for (int i = 0; i < info->m_records.num_entry(); ++i) {
    McPocketSheetFeature* r = info->m_records[i];
    // The work list is looked up afresh each time, because profiling one record can remove later
    // ones. A record absorbed before its turn gets no pocket of its own; its faces show up in the
    // record that took it.
    if (r && info->m_remainingRecords.find(r) && r->m_sheetFeature) {
      (void)ProfileSheetFeature(r->m_sheetFeature, info);
    }
  }
}

// The pocket is made before the suppression, since it reads the feature's outer boundary and its
// suppression targets. A feature that yields no pocket, such as a single hole, is still
// suppressed. Sub-pockets (kind 4) stop before that step.
int McPocketProfiler2::ProfileSheetFeature(FRUtilSheetFeature* feature,
                                           McPocketClusterInfo2* info) {
  if (!feature || !info) return 0;
  (void)CreatePocketFeature(feature, info);
  McPocketSheetFeature* r = RecordOf(info, feature);
  if (!r) return 0;
  if (r->m_kind == 4) return 1;
  if (!info->m_suppressor) return 0;
  const FRSheetSuppressorControls controls;
  if (!info->m_suppressor->SuppressFeature(info->m_suppressor->GetModel(), feature, &controls)) {
    return 0;
  }
  (void)AbsorbMergedRecords(info);
  return 1;
}

// Moves the faces of the deleted sheet features' records into the record of the first merged one.
// With merged M and deleted A, B, M, the record of B goes into that of M and leaves the work list;
// A, the first entry, is passed over and M skips itself. The checks on M come before the loop, so
// a return of 0 leaves the records and the work list as they were.
int McPocketProfiler2::AbsorbMergedRecords(McPocketClusterInfo2* info) {
  if (!info || !info->m_suppressor) return 0;
  AFRList<McPocketSheetFeature*> remaining = info->m_remainingRecords;
  const AFRList<FRUtilSheetFeature*> merged = info->m_suppressor->GetMergedSheetFeatures();
  const AFRList<FRUtilSheetFeature*> deleted = info->m_suppressor->GetDeletedSheetFeatures();
  if (merged.num_entry() > 0) {
    FRUtilSheetFeature* m = merged[0];
    // Merging into the background means there is no pocket to receive the faces.
    if (!m || m->GetFeatureLevel() == INT_MAX) return 0;
    McPocketSheetFeature* target = RecordOf(info, m);
    if (!target) return 0;
    for (int i = 1; i < deleted.num_entry(); ++i) {
      if (deleted[i] == m) continue;
      McPocketSheetFeature* absorbed = RecordOf(info, deleted[i]);
      if (!absorbed) continue;
      MergeRecordFaces(target, absorbed);
      remaining.remove(absorbed);
    }
  }
  if (deleted.num_entry() == 0 || !deleted[0]) return 0;
  info->m_remainingRecords = remaining;
  return 1;
}

// Appends, so a target that has faces keeps its own first one, from which SetWallFaces takes its
// reference distance and SetBasePoint its plane.
void McPocketProfiler2::MergeRecordFaces(McPocketSheetFeature* target,
                                         McPocketSheetFeature* absorbed) {
  if (!target || !absorbed || target->m_kind == 4 || absorbed->m_kind == 4) return;
  target->m_faces.push(absorbed->m_faces);
  target->m_acrossFaces.push(absorbed->m_acrossFaces);
}

// The steps build on each other: the hole test and the base point read the wall faces, the base
// point of an opening also reads the support and end faces, and the profile sheet needs the base
// point and the edge-to-wall map. On an early return the unfinished pocket is deleted.
int McPocketProfiler2::CreatePocketFeature(FRUtilSheetFeature* feature,
                                           McPocketClusterInfo2* info) {
  if (!feature || !info) return 0;
  McPocketSheetFeature* r = RecordOf(info, feature);
  if (!r) return 0;
  auto pocket = std::make_unique<FRMcPocketFeature>();
  pocket->SetKind(r->m_kind);
  pocket->SetDirection(r->m_direction);
  SetBottomFaces(r, pocket.get());
  SetSupportAndEndFaces(feature, pocket.get(), info);
  SetBlendFeatures(r, pocket.get());
  SetWallFaces(r, pocket.get());
  // A drilled hole seen along the direction is no pocket.
  if (m_setup.IsSingleHole(pocket->m_featureFaces)) return 0;
  SetBasePoint(r, pocket.get());
  CreateProfileSheet(feature, pocket.get());
  if (!info->m_cluster) return 0;
  AFRList<FRMcPocketFeature*> features = info->m_cluster->GetFeatures();
  // Numbered by place in the cluster: with 4 pockets there already, this one gets 5.
  pocket->m_id = features.num_entry() + 1;
  features.push(pocket.release());
  info->m_cluster->SetFeatures(features);
  return 1;
}

void McPocketProfiler2::SetBottomFaces(McPocketSheetFeature* record, FRMcPocketFeature* pocket) {
  // An opening has no floor, so its bottom faces stay unset.
  if (record->m_kind == 2) return;
  AFRList<int> faces;
  (void)McPocketGetVisibleFaceFaceLists(record->m_faces, faces);
  pocket->SetBottomFaces(faces);
}

// Supports are the faces across the record's border and, except for a sub-pocket, those of the
// first feature it would be suppressed into. Sub-pockets are never suppressed here, so they have
// no such target.
void McPocketProfiler2::SetSupportAndEndFaces(FRUtilSheetFeature* feature,
                                              FRMcPocketFeature* pocket,
                                              McPocketClusterInfo2* info) {
  if (!feature || !pocket || !info) return;
  McPocketSheetFeature* r = RecordOf(info, feature);
  if (!r) return;
  AFRList<int> supports;
  (void)McPocketGetVisibleFaceFaceLists(r->m_acrossFaces, supports);
  if (r->m_kind != 4 && info->m_suppressor) {
    const AFRList<FRUtilSheetFeature*> targets = info->m_suppressor->CollectTargetFeatures(feature);
    if (targets.num_entry() > 0) {
      FRUtilSheetFeature* t = targets[0];
      if (!t) return;
      McPocketSheetFeature* owner = nullptr;
      // When the target is the background the lookup fails and the supports stay as gathered from
      // the across faces.
      if (info->m_sheetFeatureToRecord.Lookup(t, owner)) {
        if (!owner) return;
        (void)McPocketGetVisibleFaceFaceLists(owner->m_faces, supports);
      }
    }
  }
  pocket->SetSupportFaces(supports);
  pocket->SetEndFaces(r->m_exitFaces);
}

void McPocketProfiler2::SetBlendFeatures(McPocketSheetFeature* record, FRMcPocketFeature* pocket) {
  AFRList<int> faces, starts;
  (void)McPocketGetVisibleFaceFaceLists(record->m_floorBlends, faces);
  (void)McPocketGetVisibleFaceFaceLists(record->m_blendStartFaces, starts);
  faces.add(starts);
  AFRList<CflFeature*> copies;
  for (int i = 0; i < faces.num_entry(); ++i) {
    // A new setup serves each face and ends with the pass, so the pocket is given copies of the
    // blend features.
    McPocketSetup fresh;
    CflFeature* blend = nullptr;
    if (fresh.GetCflFeatureOfFace(faces[i], blend) && blend) copies.add(blend->Copy());
  }
  // Tells that the record has floor blends, even if no blend feature was found for their faces.
  if (record->m_floorBlends.num_entry() > 0) pocket->m_flagA = 1;
  pocket->SetCflFeatures(copies);
  pocket->m_flag0 = record->m_spare;
}

// Collects the walls and a map from plane-sheet edge to wall face, which CreateProfileSheet later
// carries over to the profile's edges. An opening uses the record's wall edges; other kinds use
// the outer boundary of the sheet feature.
void McPocketProfiler2::SetWallFaces(McPocketSheetFeature* record, FRMcPocketFeature* pocket) {
  AFRList<int> walls, shared, ring;
  FRMap<int, int> map;
  if (record->m_kind == 2) {
    for (int i = 0; i < record->m_wallEdges.num_entry(); ++i) {
      const FRVisibleEdge* v = record->m_wallEdges[i];
      if (!v) continue;
      AFRList<int> s = v->m_sideFaces;
      if (s.num_entry() == 0) {
        // With no wall standing on the edge, a near face that is not flat serves as the wall
        // itself; a flat one is no wall, and the edge is skipped.
        if (!v->m_nearFace || v->m_nearFace->m_seenFlat != 0) continue;
        s = v->m_nearFace->m_modelFaces;
      }
      if (s.num_entry() == 0) continue;
      walls.add(s);
      if (v->m_planeEdges.num_entry() > 0) map[v->m_planeEdges[0]] = s[0];
    }
    ring = walls;
  } else {
    AFRList<int> coedges, edges;
    (void)McPocketGetOuterBoundaryOfSheetFeature(record->m_sheetFeature, coedges);
    for (int i = 0; i < coedges.num_entry(); ++i) edges.push(MOD_COEDGE(coedges[i]).edge().data());
    AFRList<FRVisibleEdge*> visible;
    (void)McPocketGetVisibleEdgesOfEdges(edges, visible);
    // The first face's distance is the reference for telling higher neighbours from lower ones, so
    // a record without faces gets no walls at all.
    if (record->m_faces.num_entry() == 0 || !record->m_faces[0]) return;
    const double h0 = record->m_faces[0]->m_distance;
    for (int i = 0; i < visible.num_entry(); ++i) {
      const FRVisibleEdge* v = visible[i];
      if (!v || !v->m_nearFace) continue;
      // With the floor at distance 10, an edge whose near face lies at 6 rises towards the viewer.
      // If the near face is the floor itself, 10 < 10 fails and the edge counts as not nearer.
      const bool nearer = v->m_nearFace->m_distance < h0 && v->m_farFace;
      AFRList<int> s = v->m_sideFaces;
      if (s.num_entry() == 0) {
        // Picks the visible face across the edge from the pocket, which stands in for the wall
        // when it is not flat.
        const FRVisibleFace* seen = nearer ? v->m_nearFace : v->m_farFace;
        if (!seen) continue;
        if (!seen->m_seenFlat) s = seen->m_modelFaces;
      }
      if (s.num_entry() == 0) continue;
      // Faces on rising edges are walls and the rest are shared; for a sub-pocket the two roles
      // are swapped.
      const bool wall = record->m_kind == 4 ? !nearer : nearer;
      if (wall) {
        walls.add(s);
      } else {
        shared.add(s);
      }
      // Pushed rather than added, so the list follows the boundary edges and a face met at two of
      // them appears twice.
      ring.push(s);
      if (v->m_planeEdges.num_entry() > 0) map[v->m_planeEdges[0]] = s[0];
    }
  }
  pocket->SetFaceMap(map);
  pocket->SetFeatureFaces(walls);
  pocket->SetSharedFaces(shared);
  pocket->SetFaceList(ring);
}

void McPocketProfiler2::SetBasePoint(McPocketSheetFeature* record, FRMcPocketFeature* pocket) {
  const FRUnitVector d = record->m_direction;
  // An opening has no floor to measure to, so the parameterizer derives the depth from the walls
  // and the support and end faces, and the bottom it finds becomes the base point.
  if (record->m_kind == 2) {
    FRUtilPocketFeature roles;
    AFRList<int> ends = pocket->m_supportFaces;
    ends.add(pocket->m_endFaces);
    roles.SetSharedEndFaces(ends);
    roles.SetCreatedShellFaces(pocket->m_featureFaces);
    double depth = 0.0;
    FRPosition top, bottom;
    FRUnitVector axis = d;
    (void)FRPocketParameterizer().GetPocketDepth(&roles, axis, depth, &top, &bottom);
    pocket->SetBasePoint(bottom);
    return;
  }
  if (record->m_faces.num_entry() == 0 || !record->m_faces[0] ||
      record->m_faces[0]->m_regions.num_entry() == 0) {
    return;
  }
  FRPosition root;
  FRUnitVector normal;
  (void)MILFace(record->m_faces[0]->m_regions[0]).GetSimplifiedPlaneParams(root, normal);
  // Starts from the plane of the sheet and goes the record's depth along its direction: root z 50,
  // depth 12 and direction (0, 0, -1) give a base at z 38.
  pocket->SetBasePoint(root + record->m_depth * d);
}

// Builds a sheet from the outer boundary on the plane sheet, moves it to the pocket's base and
// matches its edges with the walls. When a step fails the pocket simply has no profile sheet and
// keeps its former face map.
void McPocketProfiler2::CreateProfileSheet(FRUtilSheetFeature* feature, FRMcPocketFeature* pocket) {
  if (!feature || !pocket) return;
  const FRMap<int, int> before = pocket->m_faceMap;
  AFRList<int> coedges, edges;
  (void)McPocketGetOuterBoundaryOfSheetFeature(feature, coedges);
  MODENT_LIST list;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int e = MOD_COEDGE(coedges[i]).edge().data();
    edges.push(e);
    list.push(e);
  }
  if (feature->GetFeatureFaces().num_entry() == 0 || list.num_ents() == 0) return;
  FRPosition root;
  FRUnitVector normal;
  (void)MILFace(feature->GetFeatureFaces()[0]).GetSimplifiedPlaneParams(root, normal);
  MOD_BODY sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(list, nullptr, 0, normal, 0);
  if (sheet.isNULL()) return;
  if (sheet.num_faces() == 0) {
    (void)sheet.delete_body();
    return;
  }
  const FRPosition base = pocket->m_basePoint;
  (void)sheet.transform(GetTranslateTransf(((base - root) % normal) * normal));
  FRUnitVector along = normal;
  // Makes the matching direction lead from the plane sheet's edges to the moved ones: in that
  // example root - base points up along the normal, so along becomes (0, 0, -1).
  if (normalise(root - base) % normal > FR_RESABS) along = -normal;
  MODENT_LIST sheetEdges;
  (void)sheet.all_edges(sheetEdges);
  AFRList<int> g;
  for (int i = 0; i < sheetEdges.num_ents(); ++i) g.push(sheetEdges.get(i));
  const int count = g.num_entry();
  FRMap<int, int> after;
  McPocketMatchEdgesAlongDirection(edges, g, before, after, along);
  // The new map must have as many entries as the sheet has edges. With 8 edges and 7 entries the
  // sheet is deleted, so a pocket with a profile sheet has a map of matching size.
  if (after.GetCount() != count) {
    (void)sheet.delete_body();
    return;
  }
  // From here the face map is keyed by the profile sheet's edges instead of the plane sheet's, so
  // it has to change together with the profile sheet.
  pocket->SetFaceMap(after);
  pocket->SetProfileSheet(sheet.data());
}
