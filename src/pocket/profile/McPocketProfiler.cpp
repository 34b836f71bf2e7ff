// The profiler's run over the clusters and its stages.

#include "pocket/profile/McPocketProfiler.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk_measure.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketMessages.h"
#include "pocket/detail/SharedHelpers.h"
#include "pocket/profile/McPocketSheetSuppressor.h"

#include <climits>
#include <vector>

using namespace FRMcPocketProgressRows;

using fr::pocket::detail::HasOwnFaces;
using fr::pocket::detail::kOuterRegionLevel;

McPocketSheetModel::McPocketSheetModel() = default;

// The null test matters because a cluster whose sheet stage never ran, or failed, has no sheet
// body to delete. The pockets' sheet features are left alone here.
McPocketSheetModel::~McPocketSheetModel() {
  delete m_baseSheetFeature;
  if (!m_sheetBody.isNULL()) (void)m_sheetBody.delete_body();
}

McPocketClusterInfo::McPocketClusterInfo() = default;
// The suppressor was set up on the sheet model's body and features, so it goes first, while they
// still exist. The destructor is defined here because the header only forward-declares the
// suppressor, and a unique_ptr needs the complete type to delete it.
McPocketClusterInfo::~McPocketClusterInfo() {
  m_suppressor.reset();
  m_sheetModel.reset();
  m_cluster = nullptr;
}

// The controls are held by value, so a work-in-progress body replaced during the run shows through
// GetControls and not in the caller's object.
McPocketProfiler::McPocketProfiler(const FRMcPocketControls& controls)
    : m_controls(controls), m_setup(controls) {}

McPocketProfiler::~McPocketProfiler() {
  // The slab pass leaves the last cut of the work-in-progress body here; nobody reads it
  // after the run.
  const int wip = m_controls.m_wipBody;
  if (wip != 0 && wip != m_initialWipBody.data()) (void)MOD_BODY(wip).delete_body();
}

// Projects the body's box on the direction and takes the length of that range: a box of 100 by 60
// by 20 gives 20 along its third axis. The box may be looser than the body, so the figure can be
// too large but still spans it.
double McPocketProfiler::ExtentAlong(const FRUnitVector& direction) const {
  return (BoxOf(m_body.data()) % direction).length();
}

// A cache of one entry, keyed by the body tag. Asking for another body replaces the entry, and a
// body changed under the same tag would still get its old box.
FRBox McPocketProfiler::BoxOf(int body) const {
  if (body != m_boxBody) {
    PK_BOX_t box{};
    // The cover box holds the low corner in coordinates 0 to 2 and the high corner in 3 to 5. If
    // the kernel refuses, the ordinary box is used instead.
    if (FR_KERNEL_TOPOL_find_cover_box(body, &box) == PK_ERROR_no_errors) {
      m_bodyBox = FRBox(FRPosition(box.coord[0], box.coord[1], box.coord[2]),
                        FRPosition(box.coord[3], box.coord[4], box.coord[5]));
    } else {
      m_bodyBox = MOD_BODY(body).get_box();
    }
    m_boxBody = body;
  }
  return m_bodyBox;
}

FRMcPocketFeature* McPocketProfiler::PocketOf(McPocketSheetModel* model,
                                              FRUtilSheetFeature* feature) const {
  FRMcPocketFeature* pocket = nullptr;
  return model && model->m_sheetFeatureToPocket.Lookup(feature, pocket) ? pocket : nullptr;
}

// Sorts the clusters when in cavity-volume mode, profiles them one by one and then prunes their
// pockets. The result stays 1 when a cluster fails or the host stops between clusters, so it
// doesn't mean that every cluster was fully profiled.
int McPocketProfiler::ProfileClusters(int& body, AFRList<FRMcPocketCluster*>& clusters) {
  if (body == 0) return 0;
  m_body = MOD_BODY(body);
  if (m_controls.m_bCavityVolume != 0) {
    m_initialWipBody = MOD_BODY(m_controls.m_wipBody);
    std::vector<FRUnitVector> unused;
    MODENT_LIST faces;
    if (!m_initialWipBody.isNULL()) (void)m_initialWipBody.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      const FRUnitVector n = MOD_FACE(faces.get(i)).planar_normal();
      // Faces whose normal comes back as the null vector can't match a cluster direction and are
      // left out.
      if (!(n == FRNullVector)) unused.push_back(n);
    }
    AFRList<FRMcPocketCluster*> first, second;
    for (int i = 0; i < clusters.num_entry(); ++i) {
      FRMcPocketCluster* c = clusters[i];
      bool placed = false;
      for (std::size_t k = 0; c && k < unused.size() && !placed; ++k) {
        // Each face normal serves one cluster at most. With normals +Z, +Z, +X and three clusters
        // along +Z, the first two clusters go to the first list and the third to the second.
        // Within each list the clusters keep their earlier order, and a null cluster goes to the
        // second.
        if (c->m_direction == unused[k]) {
          unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(k));
          placed = true;
        }
      }
      (placed ? first : second).push(c);
    }
    clusters = first;
    clusters.push(second);
  }
  int count = clusters.num_entry();
  if (fr::pocket::NotifyProgress(FRMCPOCKET_PROFILER_CLUSTERS_TO_PROCESS, &count) == 0) return 0;
  for (int i = 0; i < clusters.num_entry(); ++i) {
    // The host gets the address of a copy, so it can't disturb the loop counter.
    int index = i;
    // Leaves the loop rather than the method, so the clusters are still pruned when the host stops
    // here.
    if (fr::pocket::NotifyProgress(FRMCPOCKET_PROFILER_CLUSTER_PROCESSED, &index) == 0) break;
    if (!clusters[i]) continue;
    try {
      ProfileCluster(clusters[i]);
    } catch (...) {
      // A failure ends only this cluster, which keeps the profiles it has.
    }
  }
  // Pruning runs on a default setup that carries over nothing but the cavity-volume flag, not on
  // the run's own m_setup.
  McPocketSetup setup;
  if (m_controls.m_bCavityVolume != 0) setup.m_controls.m_bCavityVolume = 1;
  (void)McPocketPruneClusterFeatures(setup, clusters);
  return 1;
}

// The record lives on the stack, so the sheet body and suppressor are released on every way out,
// exceptions included. A return before the final profiles leaves the pockets with the local
// profiles they already have.
void McPocketProfiler::ProfileCluster(FRMcPocketCluster* cluster) {
  McPocketClusterInfo info;
  info.m_cluster = cluster;
  info.m_sheetModel = std::make_unique<McPocketSheetModel>();
  const AFRList<FRMcPocketFeature*> features = cluster->GetFeatures();
  const int n = features.num_entry();
  for (int i = 0; i < n; ++i) {
    FRMcPocketFeature* f = features[i];
    if (!f || f->m_kind == McPocketKindCornerThrough) continue;
    // Two cases allow a slab: a lone pocket when m_bCavityVolume is 1, and the last pocket when
    // m_bVolumeSlabs is 1. The pocket must also have no feature faces and a zero m_flag1,
    // otherwise it gets a local profile like the rest.
    const bool slab = (n == 1 && m_controls.m_bCavityVolume == 1) ||
                      (i == n - 1 && m_controls.m_bVolumeSlabs == 1);
    if (slab && f->m_featureFaces.num_entry() == 0 && f->m_flag1 == 0) {
      f->m_kind = McPocketKindFloorOnly;
      MOD_BODY sheet;
      // A slab sheet is set directly on the pocket: the sheet model isn't told of it and the host
      // gets no local-profile notice.
      if (CreateSlabProfile(f, sheet) && !sheet.isNULL()) f->SetProfileSheet(sheet.data());
      continue;
    }
    CreateLocalProfile(f, m_body.data(), info.m_sheetModel.get());
    if (fr::pocket::NotifyProgress(FRMCPOCKET_LOCAL_PROFILE_DONE, f) == 0) return;
  }
  // A lone pocket has no other region to merge with, and slab mode stops at the local profiles.
  if (n == 1 || m_controls.m_bVolumeSlabs == 1) return;
  if (m_controls.m_bCavityVolume != 0 && m_controls.m_bVolumeSlabs == 0) {
    BuildOffsetSheetBody(&info);
  } else {
    BuildPlanarSheetBody(&info);
  }
  if (!BuildSheetModel(&info) || !PrepareSheetSuppression(&info)) return;
  if (fr::pocket::NotifyProgress(FRMCPOCKET_SHEET_MODEL_DONE, info.m_sheetModel.get()) == 0) return;
  BuildFinalProfiles(&info);
}

// Runs the stages of ProfileCluster without its slab, corner-through and offset-sheet cases, and
// stops before the final profiles.
int McPocketProfiler::ProfileClusterWithInfo(int& body, FRMcPocketCluster* cluster,
                                             McPocketClusterInfo** info) {
  if (!cluster || body == 0 || !info) return 0;
  m_body = MOD_BODY(body);
  // The record is handed over before any stage runs, so the caller has one to delete even when a
  // later stage returns 0. Null arguments return earlier and leave *info untouched.
  auto* record = new McPocketClusterInfo();
  record->m_cluster = cluster;
  record->m_sheetModel = std::make_unique<McPocketSheetModel>();
  *info = record;
  const AFRList<FRMcPocketFeature*> features = cluster->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    FRMcPocketFeature* f = features[i];
    if (!f) continue;
    CreateLocalProfile(f, body, record->m_sheetModel.get());
    if (fr::pocket::NotifyProgress(FRMCPOCKET_LOCAL_PROFILE_DONE, f) == 0) return 0;
  }
  // With one pocket the result is 1, yet the record has no sheet body and no suppressor.
  if (features.num_entry() == 1) return 1;
  BuildPlanarSheetBody(record);
  int result = BuildSheetModel(record);
  if (result) result = PrepareSheetSuppression(record);
  return result;
}

int McPocketProfiler::PrepareSheetSuppression(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return 0;
  // Sheet features are created with level -1, so their real levels must be set before the
  // suppressor receives them.
  AssignSheetFeatureLevels(info->m_cluster);
  auto suppressor = std::make_unique<McPocketSheetSuppressor>();
  suppressor->SetMode(m_controls.m_nSheetSuppressionMode);
  (void)suppressor->InitializeModel(info->m_sheetModel->m_sheetBody,
                                    info->m_sheetModel->m_sheetFeatures);
  // BuildSheetModelMaps is given only the record, so the suppressor is stored there first.
  info->m_suppressor = std::move(suppressor);
  BuildSheetModelMaps(info);
  return 1;
}

// Sorts the pockets along the direction and raises the level at each change of bottom surface.
// First bottom faces on planes A, A, B and then a pocket with no bottom give levels 0, 0, 1, 2.
// Sorting works on a copy, so the cluster keeps its own order.
void McPocketProfiler::AssignSheetFeatureLevels(FRMcPocketCluster* cluster) {
  AFRList<FRMcPocketFeature*> sorted = cluster->GetFeatures();
  sorted.qsort(McPocketCompareFeaturesAlongDirection);
  int level = 0;
  for (int i = 0; i < sorted.num_entry(); ++i) {
    FRMcPocketFeature* f = sorted[i];
    if (!f) continue;
    if (i > 0) {
      FRMcPocketFeature* previous = sorted[i - 1];
      if (!previous) continue;
      // A pocket without bottom faces, on either side of the comparison, counts as a change of
      // level.
      if (previous->m_bottomFaces.num_entry() == 0 || f->m_bottomFaces.num_entry() == 0 ||
          !MOD_FACE(previous->m_bottomFaces[0]).geometry_is_same(MOD_FACE(f->m_bottomFaces[0]))) {
        ++level;
      }
    }
    // A pocket without a sheet feature has nowhere to keep a level but still counts in the
    // stepping above.
    if (f->m_sheetFeature) f->m_sheetFeature->SetFeatureLevel(level);
  }
}

// The first pass gives each pocket its final profile and merges its region. In cavity-volume mode
// a second pass turns the pockets still in the cluster into stacked slabs.
void McPocketProfiler::BuildFinalProfiles(McPocketClusterInfo* info) {
  FRMcPocketCluster* cluster = info->m_cluster;
  const AFRList<FRMcPocketFeature*> features = cluster->GetFeatures();
  const int n = features.num_entry();
  const int cavity = m_controls.m_bCavityVolume;
  for (int i = 0; i < n; ++i) {
    FRMcPocketFeature* f = features[i];
    // The loop walks a copy while this test asks the live list, so a pocket that has left the
    // cluster meanwhile is passed over.
    if (!f || !cluster->GetFeatures().find(f)) continue;
    // Outside cavity-volume mode, a last pocket with no faces of its own and both flags zero is
    // dropped from the cluster instead of being profiled.
    if (i == n - 1 && cavity == 0 && !HasOwnFaces(f) && f->m_flag1 == 0 && f->m_endFlag == 0) {
      cluster->RemoveFeature(f);
      break;
    }
    if (f->m_sheetFeature) (void)BuildFinalProfile(cluster, f->m_sheetFeature, &info);
  }
  if (cavity == 0) return;
  const FRUnitVector d = normalise(cluster->m_direction);
  const AFRList<FRMcPocketFeature*> slabs = cluster->GetFeatures();
  FRMcPocketFeature* previous = nullptr;
  // The work body is cut at most once per cluster, at the first slab made, and not at all when
  // m_baseFaceFlag was set on entry.
  bool cut = m_baseFaceFlag == 0;
  for (int i = 0; i < slabs.num_entry(); ++i) {
    FRMcPocketFeature* f = slabs[i];
    if (!f || !f->m_sheetFeature) continue;
    // Clearing the flag for the last slab lets BuildSlabProfile add the outer faces to that slab,
    // which it withholds from the earlier ones.
    if (m_baseFaceFlag && i == slabs.num_entry() - 1) m_baseFaceFlag = 0;
    if (!BuildSlabProfile(info, f)) continue;
    // A slab's depth runs to the next slab made, against the direction: with direction +Z and base
    // points at z 50 and 30 it is (30 - 50) * -1 = 20. The last slab keeps the depth it had.
    if (previous) previous->m_depth = (f->m_basePoint - previous->m_basePoint) % (-d);
    previous = f;
    if (cut) {
      (void)CutWorkBodyAtFeature(f);
      cut = false;
    }
  }
}

// The order matters: the profile is taken from the region's outline before suppression merges that
// region away.
int McPocketProfiler::BuildFinalProfile(FRMcPocketCluster* cluster, FRUtilSheetFeature* feature,
                                        McPocketClusterInfo** infoPointer) {
  McPocketClusterInfo* info = infoPointer ? *infoPointer : nullptr;
  if (!cluster || !info || !feature || !CanMergeSheetFeature(feature, info)) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  if (!model) return 0;
  FRMcPocketFeature* pocket = PocketOf(model, feature);
  if (!pocket) return 0;
  (void)CreateFinalProfile(pocket, model);
  if (fr::pocket::NotifyProgress(FRMCPOCKET_FINAL_PROFILE_DONE, pocket) == 0) return 0;
  const FRSheetSuppressorControls controls;
  if (!info->m_suppressor) return 0;
  (void)PrepareMerge(info, feature);
  // The boundary is collected now because AbsorbMergedPockets needs it after the suppression has
  // changed the region.
  AFRList<int> boundary;
  (void)McPocketGetOuterBoundaryOfSheetFeature(feature, boundary);
  if (info->m_suppressor->SuppressFeature(info->m_suppressor->GetModel(), feature, &controls)) {
    (void)AbsorbMergedPockets(info, boundary);
    return 1;
  }
  // A region that could not be suppressed still leaves the list of present sheet features.
  model->m_sheetFeatures.remove(feature);
  return 0;
}

// Gathers the faces of the pocket's region and of neighbours that belong with it, stitches copies
// of them into one sheet and moves that to the pocket's base point. A pocket whose m_flag is 1 is
// refused, since a pocket of the same level has already taken it in.
int McPocketProfiler::BuildSlabProfile(McPocketClusterInfo* info, FRMcPocketFeature* feature) {
  if (!feature || !info || feature->m_flag == 1 || !info->m_cluster || !info->m_sheetModel ||
      !info->m_suppressor || !info->m_suppressor->GetModel() || !feature->m_sheetFeature) {
    return 0;
  }
  McPocketSheetModel* model = info->m_sheetModel.get();
  FRSheetSuppressionModel* levels = info->m_suppressor->GetModel();
  FRUtilSheetFeature* s = feature->m_sheetFeature;
  const int level = s->GetFeatureLevel();
  // A working copy: the inner branch below edits it and writes it back only when a neighbour was
  // taken in.
  FRMap<int, FRUtilSheetFeature*> faceMap = model->m_faceToSheetFeature;
  const FRMap<FRUtilSheetFeature*, FRMcPocketFeature*> pocketMap = model->m_sheetFeatureToPocket;
  const AFRList<FRMcPocketFeature*> members = info->m_cluster->GetFeatures();

  AFRList<int> boundary;
  // A single-face region offers the edges of all its loops, so neighbours inside its holes are
  // found too. A region of several faces offers only its outer boundary.
  if (s->GetFeatureFaces().num_entry() == 1) {
    MODENT_LIST all;
    (void)MOD_FACE(s->GetFeatureFaces()[0]).GetAllCoedges(&all);
    for (int i = 0; i < all.num_ents(); ++i) boundary.push(all.get(i));
  } else {
    (void)McPocketGetOuterBoundaryOfSheetFeature(s, boundary);
  }
  AFRList<int> neighbours;
  for (int i = 0; i < boundary.num_entry(); ++i) {
    const int face = MOD_COEDGE(boundary[i]).owner_face_partner().data();
    if (face && faceMap.Contains(face)) neighbours.add(face);
  }
  bool outerNeighbour = false;
  for (int i = 0; i < neighbours.num_entry() && !outerNeighbour; ++i) {
    outerNeighbour = levels->GetFaceLevel(neighbours[i]) == kOuterRegionLevel;
  }
  if (outerNeighbour) {
    // With the flag set, a region touching the outer region is stitched from its own faces alone.
    if (m_baseFaceFlag == 0) {
      for (int i = 0; i < neighbours.num_entry(); ++i) {
        const int e = neighbours[i];
        if (levels->GetFaceLevel(e) != kOuterRegionLevel) continue;
        s->AddFeatureFace(e);
        MODENT_LIST adjacent;
        (void)MOD_FACE(e).get_adjacent_faces(adjacent);
        for (int k = 0; k < adjacent.num_ents(); ++k) {
          FRUtilSheetFeature* t = nullptr;
          if (!faceMap.Lookup(adjacent.get(k), t) || !t || t == s) continue;
          FRMcPocketFeature* q = nullptr;
          if (!pocketMap.Lookup(t, q) || !q || !members.find(q)) continue;
          // A region of the same level lies on the same slab, so its pocket's faces are merged
          // into this one and the pocket is marked to be skipped later.
          if (t->GetFeatureLevel() == level) {
            q->m_flag = 1;
            MergeFeatureFaces(feature, q);
          }
          // For level 2, regions of level 1 and 2 give their faces, and one of level 3 does not.
          if (t->GetFeatureLevel() <= level) {
            const AFRList<int>& tFaces = t->GetFeatureFaces();
            for (int j = 0; j < tFaces.num_entry(); ++j) s->AddFeatureFace(tFaces[j]);
          }
        }
      }
    }
  } else {
    bool any = false;
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      const int g = neighbours[i];
      FRUtilSheetFeature* t = nullptr;
      // Away from the outer region only neighbours of a lower level are absorbed. Their faces take
      // this level and map to this sheet feature, so later lookups find them here.
      if (levels->GetFaceLevel(g) >= level || !faceMap.Lookup(g, t) || !t) continue;
      any = true;
      const AFRList<int> tFaces = t->GetFeatureFaces();
      for (int j = 0; j < tFaces.num_entry(); ++j) {
        s->AddFeatureFace(tFaces[j]);
        if (levels->GetFaceLevel(tFaces[j]) != kOuterRegionLevel) {
          levels->SetFaceLevel(tFaces[j], level);
          faceMap[tFaces[j]] = s;
        }
      }
    }
    // Nothing of a lower level adjoins the region, so the pocket keeps the profile it has.
    if (!any) return 0;
    model->m_faceToSheetFeature = faceMap;
  }

  MODENT_LIST sheets;
  const AFRList<int>& faces = s->GetFeatureFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_BODY copy = MOD_FACE(faces[i]).make_sheet();
    if (!copy.isNULL()) sheets.push(copy.data());
  }
  MOD_BODY stitched;
  const int ok = sheets.num_ents() > 0 &&
                 MIL_MODELER::mil_modeler.StitchBodies(sheets, stitched, 0) == 1 &&
                 !stitched.isNULL();
  for (int i = 0; i < sheets.num_ents(); ++i) {
    // The stitched body may reuse the tag of one of its inputs, and that one must survive. After a
    // failed stitch with a null result every input sheet is deleted.
    if (sheets.get(i) != stitched.data()) (void)MOD_BODY(sheets.get(i)).delete_body();
  }
  if (!ok) return 0;
  (void)stitched.removeRedundantTopology();
  // The region lies out on the sheet beyond the body, so it is brought back along its plane's
  // normal. With normal +Z, the plane at z -110 and the base point at z 30, the move is 140 in Z.
  // A reversed normal gives the same move, and nothing shifts sideways.
  FRPosition p;
  FRUnitVector m;
  (void)MILFace(faces[0]).GetSimplifiedPlaneParams(p, m);
  (void)stitched.transform(GetTranslateTransf(((feature->m_basePoint - p) % m) * m));
  feature->SetProfileSheet(stitched.data());
  feature->m_kind = McPocketKindFloorOnly;
  return 1;
}

// Sections the work body with the plane through the pocket's base point. The front pieces are
// deleted, the first back piece becomes the new work body and further back pieces are deleted.
int McPocketProfiler::CutWorkBodyAtFeature(FRMcPocketFeature* feature) {
  const int wip = m_controls.m_wipBody;
  if (!feature || wip == 0) return 0;
  const FRUnitVector d = normalise(feature->m_direction);
  MODENT_LIST front, back;
  if (!MOD_BODY(wip).section(feature->m_basePoint, -d, front, back)) return 0;
  for (int i = 0; i < front.num_ents(); ++i) (void)MOD_BODY(front.get(i)).delete_body();
  int next = 0;
  for (int i = 0; i < back.num_ents(); ++i) {
    if (next == 0) {
      next = back.get(i);
    } else {
      (void)MOD_BODY(back.get(i)).delete_body();
    }
  }
  if (next == 0) return 0;
  // The body the run started with is spared, since GetInitialWorkBody still hands it out.
  if (wip != m_initialWipBody.data()) (void)MOD_BODY(wip).delete_body();
  m_controls.m_wipBody = next;
  return 1;
}
