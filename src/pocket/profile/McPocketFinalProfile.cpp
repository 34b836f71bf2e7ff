// Final profiles: the sheet model's regions related back to the pockets' faces and corner
// edges, the profile of a region whose outline changed, and what happens to the pockets when
// their regions merge.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/detail/SharedHelpers.h"
#include "pocket/profile/McPocketProfiler.h"
#include "pocket/profile/McPocketSheetSuppressor.h"

#include <climits>
#include <cmath>

using fr::pocket::detail::kOuterRegionLevel;

namespace {

MODENT_LIST BodyVertices(int body) {
  MODENT_LIST vertices;
  if (body) (void)MOD_BODY(body).all_vertices(vertices);
  return vertices;
}

MODENT_LIST BodyEdges(int body) {
  MODENT_LIST edges;
  if (body) (void)MOD_BODY(body).all_edges(edges);
  return edges;
}

}  // namespace

// Fills the model's lookup maps from the cluster's pockets and their sheet features. The vertex
// and edge maps come last: they call PocketOf on this model and read the profile sheets and local
// maps, so the local profiles must be registered before this runs.
void McPocketProfiler::BuildSheetModelMaps(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return;
  McPocketSheetModel* model = info->m_sheetModel.get();
  FRMap<FRUtilSheetFeature*, FRMcPocketFeature*> pockets;
  const AFRList<FRMcPocketFeature*>& features = info->m_cluster->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->m_sheetFeature) {
      pockets[features[i]->m_sheetFeature] = features[i];
    }
  }
  FRMap<int, FRUtilSheetFeature*> faces;
  for (int i = 0; i < model->m_sheetFeatures.num_entry(); ++i) {
    FRUtilSheetFeature* s = model->m_sheetFeatures[i];
    if (!s) continue;
    // A face listed by two sheet features ends up with the later one.
    for (int k = 0; k < s->GetFeatureFaces().num_entry(); ++k) faces[s->GetFeatureFaces()[k]] = s;
  }
  model->m_faceToSheetFeature = faces;
  model->m_sheetFeatureToPocket = pockets;
  MapBoundaryVerticesToCornerEdges(info);
  MapBoundaryEdgesToFaces(info);
}

// Carries corner edges from profile vertices to region boundary vertices. The two may lie at
// different heights along the pocket direction, so they are paired when the boundary vertex sits
// on the line through the profile vertex along d, whatever the distance between them.
void McPocketProfiler::MapBoundaryVerticesToCornerEdges(McPocketClusterInfo* info) {
  McPocketSheetModel* model = info->m_sheetModel.get();
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  FRMap<int, int> made;
  for (int i = 0; i < model->m_sheetFeatures.num_entry(); ++i) {
    FRUtilSheetFeature* s = model->m_sheetFeatures[i];
    FRMcPocketFeature* p = PocketOf(model, s);
    if (!p || s->GetFeatureFaces().num_entry() == 0) continue;
    const FRRegion region(s->GetFeatureFaces());
    const MODENT_LIST profileVertices = BodyVertices(p->m_profileSheet);
    for (int l = 0; l < region.GetOuterLoops().num_entry(); ++l) {
      AFRList<int> boundary;
      region.GetOuterLoops()[l]->GetBoundaryVertices(boundary);
      for (int w = 0; w < profileVertices.num_ents(); ++w) {
        int corner = 0;
        if (!model->m_localVertexToEdge.Lookup(profileVertices.get(w), corner)) continue;
        const FRPosition pw = MOD_VERTEX(profileVertices.get(w)).get_point();
        for (int k = 0; k < boundary.num_entry(); ++k) {
          // The first match stands, also across sheet features: a vertex on the boundary of two
          // regions keeps the corner found for the earlier one.
          if (made.Contains(boundary[k])) continue;
          if (MOD_VERTEX(boundary[k]).get_point().is_on_line(d, pw)) {
            made[boundary[k]] = corner;
            break;
          }
        }
      }
    }
  }
  model->m_boundaryVertexToEdge = made;
}

// Does for edges what the vertex map does for corners: a boundary edge takes the wall of a profile
// edge that lies straight along the direction from its midpoint. An edge with no such partner
// stays out of the map.
void McPocketProfiler::MapBoundaryEdgesToFaces(McPocketClusterInfo* info) {
  McPocketSheetModel* model = info->m_sheetModel.get();
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  FRMap<int, int> made;
  for (int i = 0; i < model->m_sheetFeatures.num_entry(); ++i) {
    FRUtilSheetFeature* s = model->m_sheetFeatures[i];
    FRMcPocketFeature* p = PocketOf(model, s);
    if (!p || s->GetFeatureFaces().num_entry() == 0) continue;
    const FRRegion region(s->GetFeatureFaces());
    const MODENT_LIST profileEdges = BodyEdges(p->m_profileSheet);
    for (int l = 0; l < region.GetOuterLoops().num_entry(); ++l) {
      AFRList<int> boundary;
      region.GetOuterLoops()[l]->GetBoundaryEdges(boundary);
      for (int k = 0; k < boundary.num_entry(); ++k) {
        const int e = boundary[k];
        if (made.Contains(e)) continue;
        const FRPosition q = MOD_EDGE(e).mid_pos();
        bool matched = false;
        // The tolerance grows tenfold from FR_RESNOR, so a closely aligned profile edge is chosen
        // before a roughly aligned one that stands earlier in the list.
        for (double t = FR_RESNOR; !matched && t < FR_RESABS; t *= 10.0) {
          for (int g = 0; g < profileEdges.num_ents(); ++g) {
            FRPosition c;
            double param = 0.0;
            (void)MOD_EDGE(profileEdges.get(g)).getClosestPointOn(q, c, param);
            // The cosine between the direction and the offset from the nearest profile point, its
            // sign dropped so that above and below count alike. An offset of 3 along d and 4
            // across it gives 0.6 and is refused; one purely along d gives 1.
            const double along = std::fabs(normalise(q - c) % d);
            if (1.0 - t < along && along < 1.0 + t) {
              int face = 0;
              // An aligned profile edge ends the search even if no wall is known for it; looser
              // matches are then not tried.
              if (model->m_localEdgeToFace.Lookup(profileEdges.get(g), face)) made[e] = face;
              matched = true;
              break;
            }
          }
        }
      }
    }
  }
  model->m_boundaryEdgeToFace = made;
}

// Needs both edges in the map: an unmapped one gives 0, as do edges of different curve types even
// when the map names one face for both. CreateFinalProfile takes 0 as a corner between the two
// edges.
int McPocketProfiler::AreEdgesOnSameFace(int e1, int e2, McPocketSheetModel* model) {
  if (!model || MOD_EDGE(e1).analytic_type() != MOD_EDGE(e2).analytic_type()) return 0;
  int f1 = 0, f2 = 0;
  return model->m_boundaryEdgeToFace.Lookup(e1, f1) && model->m_boundaryEdgeToFace.Lookup(e2, f2) &&
                 f1 == f2
             ? 1
             : 0;
}

// Rebuilds a pocket's profile from its region's outer boundary: sorts the faces along it into
// walls and shared ones, makes a sheet of its edges, moves that to the base point and matches its
// edges back to faces. The pocket is written after the last check, so a 0 leaves its earlier
// profile in place.
int McPocketProfiler::CreateFinalProfile(FRMcPocketFeature* pocket, McPocketSheetModel* model) {
  if (!pocket || !model || !pocket->m_sheetFeature) return 0;
  FRUtilSheetFeature* s = pocket->m_sheetFeature;
  // An unchanged region keeps the profile it has, which counts as success.
  if (!model->m_changedSheetFeatures.find(s)) return 1;
  AFRList<int> k;
  (void)McPocketGetOuterBoundaryOfSheetFeature(s, k);
  const int n = k.num_entry();
  if (s->GetFeatureFaces().num_entry() == 0) return 1;
  FRPosition root;
  FRUnitVector normal;
  (void)MILFace(s->GetFeatureFaces()[0]).GetSimplifiedPlaneParams(root, normal);
  const bool reversedSense = m_controls.m_bBodySense == 0;
  if (reversedSense) normal = -normal;

  AFRList<int> profileFaces, walls, shared, corners;
  AFRList<int> cornerVertices;
  // The work is done for the later coedge of the pair, wrapping at the end: with n = 4 the faces
  // are collected in the order 1, 2, 3, 0.
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE c1(k[i]), c2(k[(i + 1) % n]);
    const int e1 = c1.edge().data(), e2 = c2.edge().data();
    int f = 0;
    if (model->m_boundaryEdgeToFace.Lookup(e2, f)) {
      profileFaces.add(f);
      // Faces already known as the pocket's walls stay walls without the test of their normal.
      if (pocket->m_featureFaces.find(f)) {
        walls.add(f);
      } else {
        FRUnitVector t = c2.mid_tangent();
        if (reversedSense) t = -t;
        // Normal and tangent flip together, so this cross product is the same in either body
        // sense. With normal (0,0,1) and tangent (1,0,0) it is (0,1,0): a face whose normal has a
        // positive part along it is a wall, one facing the other way or square to it is shared.
        const FRVector x = normal * t;
        const MOD_FACE face(f);
        FRUnitVector m = m_setup.GetPlanarNormal(face);
        // A null planar normal sends the test to the face's normal at its point nearest the
        // coedge's middle, since a curved face has no single normal.
        if (m == FRNullVector) {
          m = m_setup.GetFaceNormalAt(face, face.get_closest_point(c2.mid_pos()));
        }
        if (x % m <= FR_RESABS) {
          shared.add(f);
        } else {
          walls.add(f);
        }
      }
    }
    // A corner stands where the face changes. Five boundary edges, two neighbours of which lie on
    // one face with the same curve type, give four corners.
    if (!AreEdgesOnSameFace(e1, e2, model)) {
      cornerVertices.push(static_cast<int>(MILCoEdge(c2.data()).GetStartVertex()));
    }
  }
  for (int i = 0; i < cornerVertices.num_entry(); ++i) {
    int corner = 0;
    if (model->m_boundaryVertexToEdge.Lookup(cornerVertices[i], corner)) corners.push(corner);
  }
  const FRUnitVector dp = normalise(pocket->m_direction);
  // Both lists turn round together, so that corners and faces keep running the same way.
  if (dp == normal) {
    corners.reverse();
    profileFaces.reverse();
  }
  MODENT_LIST edges;
  AFRList<int> profileEdges;
  for (int i = 0; i < n; ++i) {
    edges.push(MOD_COEDGE(k[i]).edge().data());
    profileEdges.push(MOD_COEDGE(k[i]).edge().data());
  }
  MOD_BODY sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(edges, nullptr, 0, normal, 0);
  if (sheet.isNULL()) return 0;
  if (sheet.num_faces() == 0) {
    (void)sheet.delete_body();
    return 0;
  }
  // The sheet moves along dp alone, so its outline does not shift sideways. With the region at
  // height 10 and the base at 4, the move is -6 along dp.
  const FRPosition base = pocket->m_basePoint;
  (void)sheet.transform(GetTranslateTransf(((base - root) % dp) * dp));
  // Points from the base towards the region, where the original edges lie: dp for a region ahead
  // of the base, -dp for one behind it.
  FRUnitVector along = dp;
  if (normalise(root - base) % dp < -FR_RESABS) along = -dp;
  MODENT_LIST sheetEdges;
  (void)sheet.all_edges(sheetEdges);
  AFRList<int> g;
  for (int i = 0; i < sheetEdges.num_ents(); ++i) g.push(sheetEdges.get(i));
  const int count = g.num_entry();
  FRMap<int, int> faceMap;
  McPocketMatchEdgesAlongDirection(profileEdges, g, model->m_boundaryEdgeToFace, faceMap, along);
  // A sheet of 6 edges with 5 matched is refused, since the face map must cover the whole outline.
  // The pocket does not hold the sheet yet, so it is deleted here.
  if (faceMap.GetCount() != count) {
    (void)sheet.delete_body();
    return 0;
  }
  pocket->SetFaceMap(faceMap);
  pocket->SetProfileSheet(sheet.data());
  pocket->SetOtherFaces(corners);
  pocket->SetFaceList(profileFaces);
  // Split again from profileFaces, so that both lists follow its final order after a possible
  // reversal.
  AFRList<int> newWalls, newShared;
  for (int i = 0; i < profileFaces.num_entry(); ++i) {
    if (walls.find(profileFaces[i])) newWalls.add(profileFaces[i]);
    if (shared.find(profileFaces[i])) newShared.add(profileFaces[i]);
  }
  pocket->SetFeatureFaces(newWalls);
  pocket->SetSharedFaces(newShared);
  pocket->SetAdditionalFaces(AFRList<int>());
  pocket->SetAdditionalFaces2(AFRList<int>());
  return 1;
}

// A first target other than the outer region is enough. With no target, or with the outer region
// first, the answer rests on the pocket having support faces.
int McPocketProfiler::CanMergeSheetFeature(FRUtilSheetFeature* feature, McPocketClusterInfo* info) {
  if (!feature || !info || !info->m_cluster || !info->m_sheetModel || !info->m_suppressor) return 0;
  const AFRList<FRUtilSheetFeature*> targets = info->m_suppressor->CollectTargetFeatures(feature);
  if (targets.num_entry() > 0) {
    if (!targets[0]) return 0;
    if (targets[0]->GetFeatureLevel() != kOuterRegionLevel) return 1;
  }
  FRMcPocketFeature* pocket = PocketOf(info->m_sheetModel.get(), feature);
  if (!pocket) return 0;
  return pocket->m_supportFaces.num_entry() > 0 ? 1 : 0;
}

// Readies the feature's pocket for joining its first target: the target's bottoms become its
// supports, and walls that do not meet them move to the additional list. The target's pocket is
// read but not changed, and an exception counts as a refusal.
int McPocketProfiler::PrepareMerge(McPocketClusterInfo* info, FRUtilSheetFeature* feature) {
  if (!info || !info->m_sheetModel || !feature || !info->m_suppressor) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  FRMcPocketFeature* p1 = PocketOf(model, feature);
  if (!p1) return 0;
  try {
    const AFRList<FRUtilSheetFeature*> targets = info->m_suppressor->CollectTargetFeatures(feature);
    if (targets.num_entry() == 0 || !targets[0] ||
        targets[0]->GetFeatureLevel() == kOuterRegionLevel) {
      return 0;
    }
    FRMcPocketFeature* p2 = PocketOf(model, targets[0]);
    if (!p2) return 0;
    AFRList<int> y = p2->m_bottomFaces;
    if (y.num_entry() == 0 && p2->m_kind == McPocketKindOpen) y = p2->m_endFaces;
    if (y.num_entry() == 0) return 0;
    // Taken before the loop, because the loop inserts into y. Supports on the same geometry as
    // this face join the list; the rest are dropped when y replaces the old supports.
    const MOD_FACE first(y[0]);
    const AFRList<int> supports = p1->m_supportFaces;
    for (int i = 0; i < supports.num_entry(); ++i) {
      if (!y.find(supports[i]) && first.geometry_is_same(MOD_FACE(supports[i]))) {
        y.ins(supports[i], 0);
      }
    }
    p1->SetSupportFaces(y);
    AFRList<int> wl = p1->m_featureFaces;
    AFRList<int> a = p1->m_additionalFaces;
    AFRList<int> kept;
    FRCoedgeUtil coedgeUtil;
    // The index advances when the wall stays in wl. With walls A, B, C and A kept, the list
    // becomes B, C and B is next, still at index 0.
    for (int i = 0; i < wl.num_entry();) {
      const int w = wl[i];
      MODENT_LIST convex;
      m_setup.GetConvexCoedges(MOD_FACE(w), convex);
      bool moved = false;
      for (int k = 0; k < convex.num_ents() && !moved; ++k) {
        const MOD_COEDGE across =
            coedgeUtil.GetPartnerIgnoringFillets(MOD_COEDGE(convex.get(k)), 1, 1);
        const int g = across.isNULL() ? 0 : across.owner_face().data();
        if (g && y.find(g)) {
          kept.add(w);
          wl.remove_index(i);
          moved = true;
        } else {
          a.remove(w);
        }
      }
      if (!moved) ++i;
    }
    // What is left in wl met none of the faces in y across a convex coedge.
    a.add(wl);
    p1->SetFeatureFaces(kept);
    p1->SetAdditionalFaces(a);
    return 1;
  } catch (...) {
    return 0;
  }
}

void McPocketProfiler::MergeFeatureFaces(FRMcPocketFeature* a, FRMcPocketFeature* b) {
  if (!a || !b) return;
  AFRList<int> bottoms = a->m_bottomFaces, walls = a->m_featureFaces, supports = a->m_supportFaces;
  bottoms.push(b->m_bottomFaces);
  walls.push(b->m_featureFaces);
  supports.push(b->m_supportFaces);
  a->SetBottomFaces(bottoms);
  a->SetFeatureFaces(walls);
  a->SetSupportFaces(supports);
}

// Brings the model and the cluster in line with the suppressor's result: the first merged
// feature's pocket takes over the faces of the others, whose features and pockets then go. The
// model's feature list is replaced at the very end, so an early 0 leaves that list as it was.
int McPocketProfiler::AbsorbMergedPockets(McPocketClusterInfo* info, const AFRList<int>& boundary) {
  if (!info || !info->m_cluster || !info->m_sheetModel || !info->m_suppressor) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  AFRList<FRUtilSheetFeature*> remaining = model->m_sheetFeatures;
  const AFRList<FRUtilSheetFeature*> merged = info->m_suppressor->GetMergedSheetFeatures();
  const AFRList<FRUtilSheetFeature*> deleted = info->m_suppressor->GetDeletedSheetFeatures();
  if (merged.num_entry() > 0) {
    FRUtilSheetFeature* m = merged[0];
    if (!m || m->GetFeatureLevel() == kOuterRegionLevel) return 0;
    AFRList<int> outline;
    (void)McPocketGetOuterBoundaryOfSheetFeature(m, outline);
    // One entry shared with the given boundary is enough to mark the outline as changed, which
    // makes CreateFinalProfile rebuild it.
    for (int i = 0; i < boundary.num_entry(); ++i) {
      if (outline.find(boundary[i])) {
        model->m_changedSheetFeatures.add(m);
        break;
      }
    }
    FRMcPocketFeature* p = PocketOf(model, m);
    if (!p) return 0;
    p->m_multiBottom = 1;
    // Starts at 1: the first deleted feature is taken off the list at the end, without its pocket
    // being absorbed here.
    for (int i = 1; i < deleted.num_entry(); ++i) {
      FRUtilSheetFeature* d = deleted[i];
      FRMcPocketFeature* x = d && d != m ? PocketOf(model, d) : nullptr;
      if (!x) continue;
      // A depth within tolerance of zero is ignored, otherwise the last absorbed pocket decides:
      // 10, then 5, then 0 leaves 5.
      if (x->m_depth > FR_RESABS) p->m_depth = x->m_depth;
      MergeFeatureFaces(p, x);
      remaining.remove(d);
      // The absorbed pocket takes its sheet feature with it: nothing in the model may name
      // that feature any more; its faces now belong to the absorbing one.
      auto pos = model->m_faceToSheetFeature.GetStartPosition();
      while (pos) {
        int face = 0;
        FRUtilSheetFeature* owner = nullptr;
        model->m_faceToSheetFeature.GetNextAssoc(pos, face, owner);
        // Overwrites the value of a key already present, so the map being walked gains no entries.
        if (owner == d) model->m_faceToSheetFeature[face] = m;
      }
      (void)model->m_sheetFeatureToPocket.RemoveKey(d);
      model->m_changedSheetFeatures.remove(d);
      // Has to follow MergeFeatureFaces, which still reads the absorbed pocket's lists.
      info->m_cluster->RemoveFeature(x);
    }
  }
  // With nothing merged this is the whole effect: the deleted feature leaves the model's list and
  // the pockets stay as they are.
  if (deleted.num_entry() == 0 || !deleted[0]) return 0;
  remaining.remove(deleted[0]);
  model->m_sheetFeatures = remaining;
  return 1;
}
