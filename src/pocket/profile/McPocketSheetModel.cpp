// The sheet model of a cluster: the planar sheet beyond the body, the pockets' regions on it
// (sheet features) and the outer region (the base sheet feature).

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/detail/PlaneSheet.h"
#include "pocket/profile/McPocketProfiler.h"

#include <climits>
#include <cmath>

namespace {

double Diagonal(const FRBox& box) { return box.low().distance(box.high()); }

// Compares the tags of two faces' edges (or coedges' edges) with the imprint's new edges,
// position by position.
int ChooseImprinted(const MODENT_LIST& newEdges, const MOD_FACE& a, const MOD_FACE& b,
                    const MODENT_LIST& ea, const MODENT_LIST& eb, MOD_FACE& face) {
  if (ea.num_ents() == eb.num_ents()) {
    for (int i = 0; i < ea.num_ents(); ++i) {
      const bool inA = newEdges.find(ea.get(i)) != 0;
      const bool inB = newEdges.find(eb.get(i)) != 0;
      if (inA && !inB) {
        face = a;
        return 1;
      }
      if (inB && !inA) {
        face = b;
        return 1;
      }
      if (!inA && !inB) return 0;
    }
    return 1;
  }
  if (ea.num_ents() == newEdges.num_ents()) {
    face = a;
  } else if (eb.num_ents() == newEdges.num_ents()) {
    face = b;
  } else {
    return 0;
  }
  return 1;
}

MODENT_LIST EdgesOfCoedges(const MOD_FACE& face) {
  MODENT_LIST coedges, edges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) edges.push(MOD_COEDGE(coedges.get(i)).edge().data());
  return edges;
}

}  // namespace

void McPocketProfiler::BuildPlanarSheetBody(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return;
  const AFRList<FRMcPocketFeature*>& features = info->m_cluster->GetFeatures();
  if (features.num_entry() == 0 || !features[features.num_entry() - 1]) return;
  const FRPosition base = features[features.num_entry() - 1]->m_basePoint;
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  const double extent = ExtentAlong(d);
  const FRPosition point = base + (m_extentFactor * extent) * (-d);
  FRBox box = BoxOf(m_body.data());
  box.expand(2.0 * extent);
  MOD_BODY sheet;
  if (fr::pocket::MakePlaneSheetOverBox(point, d, box, sheet)) {
    info->m_sheetModel->m_sheetBody = sheet;
  }
}

void McPocketProfiler::BuildOffsetSheetBody(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return;
  const AFRList<FRMcPocketFeature*>& features = info->m_cluster->GetFeatures();
  if (features.num_entry() == 0 || !features[features.num_entry() - 1]) return;
  MOD_BODY sheet;
  if (!CreateSlabProfile(features[features.num_entry() - 1], sheet) || sheet.isNULL()) return;
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  (void)sheet.transform(GetTranslateTransf((m_extentFactor * ExtentAlong(d)) * (-d)));
  info->m_sheetModel->m_sheetBody = sheet;
}

int McPocketProfiler::BuildSheetModel(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  AFRList<FRUtilSheetFeature*> made;
  const AFRList<FRMcPocketFeature*> features = info->m_cluster->GetFeatures();
  int result = 0;
  if (m_controls.m_bStrictClues != 0) {
    result = BuildNoSheetFeatures(features, d, model->m_sheetBody, made);
  } else {
    result = BuildSheetFeatures(features, d, model->m_sheetBody, made);
    if (result && made.num_entry() == 1) {
      for (int i = 0; i < features.num_entry(); ++i) {
        const FRMcPocketFeature* f = features[i];
        if (!f || f->m_sheetFeature != made[0]) continue;
        if (f->m_featureFaces.num_entry() == 0 && f->m_additionalFaces.num_entry() == 0 &&
            f->m_additionalFaces2.num_entry() == 0 && f->m_flag1 == 0 &&
            m_controls.m_bCavityVolume == 0) {
          made.clear();
          result = BuildNoSheetFeatures(features, d, model->m_sheetBody, made);
          break;
        }
      }
    }
  }
  if (result != 1) return result;
  model->m_sheetFeatures = made;
  return CreateBaseSheetFeature(info);
}

int McPocketProfiler::BuildNoSheetFeatures(const AFRList<FRMcPocketFeature*>&, const FRUnitVector&,
                                           const MOD_BODY&, AFRList<FRUtilSheetFeature*>&) {
  return 0;
}

int McPocketProfiler::BuildSheetFeatures(const AFRList<FRMcPocketFeature*>& features,
                                         const FRUnitVector& direction, const MOD_BODY& sheet,
                                         AFRList<FRUtilSheetFeature*>& out) {
  if (sheet.isNULL()) return 0;
  const double extent = ExtentAlong(direction);
  FRMap<FRUtilSheetFeature*, FRBox> boxes;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRMcPocketFeature* f = features[i];
    if (!f || f->m_kind == McPocketKindReversedBlind) continue;
    const bool noShared = f->m_sharedFaces.num_entry() == 0;
    if (noShared && f->m_flagC == 0) continue;
    if (noShared && f->m_supportFaces.num_entry() == 1 && f->m_additionalFaces.num_entry() == 0 &&
        f->m_additionalFaces2.num_entry() == 0) {
      continue;
    }
    if (f->m_profileSheet == 0) continue;
    const FRVector sweep = ((m_extentFactor + 1.0) * extent) * (-direction);
    MOD_BODY swept;
    if (!MOD_BODY(f->m_profileSheet).Sweep(sweep, 0.0, swept) || swept.isNULL()) {
      if (!swept.isNULL()) (void)swept.delete_body();
      continue;
    }
    // Only the canvas faces the prism can reach are imprinted, and the prism, thrown away
    // after, is left as it is: the canvas gains a face for each pocket of the cluster.
    FRBox reach = MOD_BODY(f->m_profileSheet).get_box();
    reach |= reach + sweep;
    reach.expand(FR_RESABS);
    MODENT_LIST canvas, sheetFaces, sweptFaces, newEdges, toolEdges, newVertices, toolVertices;
    (void)sheet.all_faces(canvas);
    for (int k = 0; k < canvas.num_ents(); ++k) {
      if (MOD_FACE(canvas.get(k)).get_box() && reach) sheetFaces.add(canvas.get(k));
    }
    // The prism's ends lie off the canvas, parallel to it.
    MODENT_LIST prism;
    (void)swept.all_faces(prism);
    for (int k = 0; k < prism.num_ents(); ++k) {
      const MOD_SURFACE surface = MOD_FACE(prism.get(k)).geometry();
      FRPosition root;
      FRUnitVector normal;
      const bool end = !surface.isNULL() && surface.type() == mil_surf_plane &&
                       surface.get_plane_params(root, normal) == 1 &&
                       std::fabs(std::fabs(normal % direction) - 1.0) < FR_RESNOR;
      if (!end) sweptFaces.add(prism.get(k));
    }
    const int imprinted =
        sheetFaces.num_ents() > 0 &&
        mil_imprint_faces(sheetFaces, sweptFaces, newEdges, toolEdges, newVertices, toolVertices);
    (void)swept.delete_body();
    if (!imprinted || newEdges.num_ents() == 0) continue;
    MOD_FACE chosen;
    MOD_FACE a, b;
    MOD_EDGE(newEdges.get(0)).adjacent_faces(a, b);
    const MOD_FACE profileFace = MOD_BODY(f->m_profileSheet).face();
    const int found = MILFace(profileFace.data()).GetNumNDGIntLoops().GetValue() != 0
                          ? FindImprintedFaceByEdges(newEdges, chosen)
                          : FindImprintedFaceByCoedges(newEdges, chosen);
    if (!found) return 0;
    // Both faces bounded alike: the first adjacent face.
    if (chosen.isNULL()) chosen = a;
    AFRList<int> faces;
    faces.push(chosen.data());
    auto* sheetFeature = new FRUtilSheetFeature(faces, -1);
    boxes[sheetFeature] = chosen.get_box();
    f->SetSheetFeature(sheetFeature);
    out.push(sheetFeature);
  }
  if (m_controls.m_bCavityVolume == 0 && !ReassignSheetFeatureFaces(sheet, boxes)) return 0;
  return 1;
}

int McPocketProfiler::FindImprintedFaceByEdges(const MODENT_LIST& edges, MOD_FACE& face) {
  if (edges.num_ents() == 0) return 0;
  MOD_FACE a, b;
  MOD_EDGE(edges.get(0)).adjacent_faces(a, b);
  MODENT_LIST ea, eb;
  if (!a.isNULL()) (void)a.all_edges(ea);
  if (!b.isNULL()) (void)b.all_edges(eb);
  return ChooseImprinted(edges, a, b, ea, eb, face);
}

int McPocketProfiler::FindImprintedFaceByCoedges(const MODENT_LIST& edges, MOD_FACE& face) {
  if (edges.num_ents() == 0) return 0;
  MOD_FACE a, b;
  MOD_EDGE(edges.get(0)).adjacent_faces(a, b);
  const MODENT_LIST ea = a.isNULL() ? MODENT_LIST() : EdgesOfCoedges(a);
  const MODENT_LIST eb = b.isNULL() ? MODENT_LIST() : EdgesOfCoedges(b);
  return ChooseImprinted(edges, a, b, ea, eb, face);
}

int McPocketProfiler::ReassignSheetFeatureFaces(const MOD_BODY& sheet,
                                                const FRMap<FRUtilSheetFeature*, FRBox>& boxes) {
  MODENT_LIST faces;
  (void)sheet.all_faces(faces);
  auto pos = boxes.GetStartPosition();
  while (pos) {
    FRUtilSheetFeature* s = nullptr;
    FRBox recorded;
    boxes.GetNextAssoc(pos, s, recorded);
    if (!s) return 0;
    const double d = Diagonal(recorded);
    const double low = d - d / 20.0, high = d + d / 20.0;
    const FRBox current = s->GetFeatureFaces().num_entry() > 0
                              ? MOD_FACE(s->GetFeatureFaces()[0]).get_box()
                              : FRBox();
    if (current == recorded) continue;
    const double overlap = Diagonal(recorded & current);
    if (low < overlap && overlap < high) continue;
    bool fitted = false;
    for (int i = 0; i < faces.num_ents() && !fitted; ++i) {
      const FRBox box = MOD_FACE(faces.get(i)).get_box();
      const double di = Diagonal(recorded & box), df = Diagonal(box);
      if (low < di && di < high && low < df && df < high) {
        AFRList<int> one;
        one.push(faces.get(i));
        s->SetFeatureFaces(one);
        fitted = true;
      }
    }
    if (!fitted) return 0;
  }
  return 1;
}

int McPocketProfiler::CreateBaseSheetFeature(McPocketClusterInfo* info) {
  if (!info || !info->m_sheetModel) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  AFRList<FRUtilSheetFeature*> features = model->m_sheetFeatures;
  MODENT_LIST all;
  (void)model->m_sheetBody.all_faces(all);
  AFRList<int> collected;
  if (m_controls.m_bCavityVolume != 0 && m_controls.m_bVolumeSlabs != 1) {
    AFRList<int> taken;
    for (int i = 0; i < features.num_entry(); ++i) {
      if (features[i]) taken.add(features[i]->GetFeatureFaces());
    }
    for (int i = 0; i < all.num_ents(); ++i) {
      if (!taken.find(all.get(i))) collected.push(all.get(i));
    }
    m_baseFaceFlag = collected.num_entry() != 1 ? 1 : 0;
  } else {
    const FRBox whole = model->m_sheetBody.get_box();
    for (int i = 0; i < all.num_ents(); ++i) {
      if (MOD_FACE(all.get(i)).get_box() == whole) {
        collected.push(all.get(i));
        break;
      }
    }
  }
  if (collected.num_entry() == 0) return 0;
  delete model->m_baseSheetFeature;
  model->m_baseSheetFeature = new FRUtilSheetFeature(collected, INT_MAX);
  features.push(model->m_baseSheetFeature);
  model->m_sheetFeatures = features;
  return 1;
}
