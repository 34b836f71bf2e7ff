// The sheet model of a cluster: the planar sheet beyond the body, the pockets' regions on it
// (sheet features) and the outer region (the base sheet feature).

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/fr_imprint.h"
#include "kernel/pk_session.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/detail/PlaneSheet.h"
#include "pocket/profile/McPocketProfiler.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Reduces a box to one length, so a box of 3 by 4 by 12 gives 13. ReassignSheetFeatureFaces
// compares sizes and overlaps with it.
double Diagonal(const FRBox& box) { return box.low().distance(box.high()); }

// Compares the tags of two faces' edges (or coedges' edges) with the imprint's new edges,
// position by position.
int ChooseImprinted(const MODENT_LIST& newEdges, const MOD_FACE& a, const MOD_FACE& b,
                    const MODENT_LIST& ea, const MODENT_LIST& eb, MOD_FACE& face) {
  // With equal counts, the first position where just one side has a new edge decides. If the
  // imprint made edges 10 to 13, a lists 10, 11, 12, 13 and b lists 10, 11, 12, 20, the fourth
  // position picks a.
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
      // An old edge on both sides at the same position gives no ground for a choice.
      if (!inA && !inB) return 0;
    }
    // Both faces are bounded by new edges alone. This succeeds with face left unset, and
    // BuildSheetFeatures then takes the first adjacent face.
    return 1;
  }
  // With unequal counts, the face with as many edges as the imprint made is the pocket's: after an
  // imprint of 4 edges, a face with 4 is chosen over its surroundings with 8.
  if (ea.num_ents() == newEdges.num_ents()) {
    face = a;
  } else if (eb.num_ents() == newEdges.num_ents()) {
    face = b;
  } else {
    return 0;
  }
  return 1;
}

// The plane of a plane face: false for a face on any other surface.
bool PlaneOf(const MOD_FACE& face, FRPosition& root, FRUnitVector& normal) {
  const MOD_SURFACE surface = face.geometry();
  return !surface.isNULL() && surface.type() == mil_surf_plane &&
         surface.get_plane_params(root, normal) == 1;
}

// Where the sweep of a plane profile square to it crosses a plane canvas square to it too,
// the prism's sides meet the canvas in the profile's own edges moved along the sweep: those
// are imprinted as they are, which costs far less than finding where the two meet. Sets
// offset to that move; false when the profile, canvas or sweep are not so placed.
bool OutlineOffset(const MOD_BODY& profile, const MODENT_LIST& canvas, const FRVector& sweep,
                   const FRUnitVector& direction, FRVector& offset) {
  MODENT_LIST faces;
  (void)profile.all_faces(faces);
  // Returning false from here on isn't an error: ImprintProfile then sweeps a prism instead.
  if (faces.num_ents() == 0 || canvas.num_ents() == 0) return false;
  FRPosition profileRoot, canvasRoot;
  FRUnitVector profileNormal, canvasNormal;
  // The absolute value accepts a normal pointing along the direction or against it.
  auto square = [&](const FRUnitVector& n) {
    return std::fabs(std::fabs(n % direction) - 1.0) < FR_RESNOR;
  };
  if (!PlaneOf(MOD_FACE(faces.get(0)), profileRoot, profileNormal) || !square(profileNormal)) {
    return false;
  }
  // All profile faces must share one plane, because a single offset has to carry every edge onto
  // the canvas.
  for (int k = 1; k < faces.num_ents(); ++k) {
    FRPosition root;
    FRUnitVector normal;
    if (!PlaneOf(MOD_FACE(faces.get(k)), root, normal) || !square(normal) ||
        std::fabs((root - profileRoot) % direction) > FR_RESABS) {
      return false;
    }
  }
  for (int k = 0; k < canvas.num_ents(); ++k) {
    FRPosition root;
    FRUnitVector normal;
    if (!PlaneOf(MOD_FACE(canvas.get(k)), root, normal) || !square(normal)) return false;
    if (k == 0) canvasRoot = root;
    // The canvas faces must be coplanar for the same reason.
    if (std::fabs((root - canvasRoot) % direction) > FR_RESABS) return false;
  }
  // The canvas must lie well within the sweep, not at either end of the prism.
  const double along = (canvasRoot - profileRoot) % direction;
  // With direction +Z, the profile at z 50, the canvas at z -60 and a sweep of 210, along is -110:
  // it is negative and 110 is less than 210, so the offset is 110 down. The negated form of the
  // test also rejects a NaN.
  const double length = sweep.len();
  if (!(along < -FR_RESABS && -along < length - FR_RESABS)) return false;
  offset = along * direction;
  return true;
}

// Imprints the profile's edges moved by offset onto the sheet; false when it fails.
bool ImprintOutline(const MOD_BODY& profile, const FRVector& offset, const MOD_BODY& sheet,
                    MODENT_LIST& newEdges) {
  // The move is made on a copy, so the pocket's own profile sheet stays where it is.
  MOD_BODY outline = profile.copy();
  if (outline.isNULL()) return false;
  MODENT_LIST edges;
  const bool placed =
      outline.transform(GetTranslateTransf(offset)) != 0 && outline.all_edges(edges) > 0;
  std::vector<PK_EDGE_t> tags;
  for (int k = 0; k < edges.num_ents(); ++k) tags.push_back(edges.get(k));
  int n = 0;
  PK_EDGE_t* made = nullptr;
  // When the copy couldn't be moved or has no edges the kernel isn't called, and n stays 0.
  const bool imprinted =
      placed && FR_KERNEL_BODY_imprint_edges(sheet.data(), static_cast<int>(tags.size()),
                                             tags.data(), &n, &made) == PK_ERROR_no_errors;
  // The tags are copied out before the kernel's array is freed.
  for (int k = 0; k < n; ++k) newEdges.push(made[k]);
  PK_MEMORY_free(made);
  (void)outline.delete_body();
  return imprinted;
}

// Imprints the profile swept by sweep onto the canvas faces the prism reaches: the canvas gains
// a face for the pocket. Sets newEdges to the canvas's edges that came from the profile; false
// when the sweep or the imprint failed.
bool ImprintProfile(const MOD_BODY& profile, const FRVector& sweep, const FRUnitVector& direction,
                    const MOD_BODY& sheet, MODENT_LIST& newEdges) {
  // The box of the whole sweep: the profile's box joined with the same box at the far end. A flat
  // profile at z 50 swept by -210 reaches from z -160 to 50. The small margin keeps faces that
  // just touch it.
  FRBox reach = profile.get_box();
  reach |= reach + sweep;
  reach.expand(FR_RESABS);
  MODENT_LIST canvas, sheetFaces;
  (void)sheet.all_faces(canvas);
  for (int k = 0; k < canvas.num_ents(); ++k) {
    // Only canvas faces whose box meets the sweep are passed on, which spares the imprint from
    // handling the others.
    if (MOD_FACE(canvas.get(k)).get_box() && reach) sheetFaces.add(canvas.get(k));
  }
  if (sheetFaces.num_ents() == 0) return false;
  // Should the outline fail to imprint, the prism may still: the sheet is as it was.
  FRVector offset;
  // The outline route is tried first, being the cheaper one, and the prism is swept only when it
  // doesn't apply or fails.
  if (OutlineOffset(profile, sheetFaces, sweep, direction, offset) &&
      ImprintOutline(profile, offset, sheet, newEdges)) {
    return true;
  }
  MOD_BODY swept;
  // A failed sweep may still leave a body behind, so it is deleted here.
  if (!profile.Sweep(sweep, 0.0, swept) || swept.isNULL()) {
    if (!swept.isNULL()) (void)swept.delete_body();
    return false;
  }
  // The prism's ends lie off the canvas, parallel to it; the prism, thrown away after, is
  // left as it is.
  MODENT_LIST prism, sweptFaces, toolEdges, newVertices, toolVertices;
  (void)swept.all_faces(prism);
  // What remains for the imprint is the prism's sides, and their crossings with the canvas draw
  // the pocket's outline.
  for (int k = 0; k < prism.num_ents(); ++k) {
    FRPosition root;
    FRUnitVector normal;
    const bool end = PlaneOf(MOD_FACE(prism.get(k)), root, normal) &&
                     std::fabs(std::fabs(normal % direction) - 1.0) < FR_RESNOR;
    if (!end) sweptFaces.add(prism.get(k));
  }
  const int imprinted =
      mil_imprint_faces(sheetFaces, sweptFaces, newEdges, toolEdges, newVertices, toolVertices);
  (void)swept.delete_body();
  return imprinted != 0;
}

// Lists one edge per coedge in coedge order, so an edge the face uses twice appears twice. That
// changes the counts ChooseImprinted compares.
MODENT_LIST EdgesOfCoedges(const MOD_FACE& face) {
  MODENT_LIST coedges, edges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) edges.push(MOD_COEDGE(coedges.get(i)).edge().data());
  return edges;
}

}  // namespace

// Places the sheet 1.1 times the body's extent beyond the last pocket's base point, against the
// direction. With an extent of 100, direction +Z and that base point at z 0, the sheet lies at z
// -110.
void McPocketProfiler::BuildPlanarSheetBody(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return;
  const AFRList<FRMcPocketFeature*>& features = info->m_cluster->GetFeatures();
  if (features.num_entry() == 0 || !features[features.num_entry() - 1]) return;
  const FRPosition base = features[features.num_entry() - 1]->m_basePoint;
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  const double extent = ExtentAlong(d);
  const FRPosition point = base + (m_extentFactor * extent) * (-d);
  FRBox box = BoxOf(m_body.data());
  // Growing the box by twice the extent on which the sheet is based keeps its rim well outside the
  // body, leaving room for an outer region round the pockets.
  box.expand(2.0 * extent);
  MOD_BODY sheet;
  // On failure the sheet body stays null and BuildSheetModel returns 0.
  if (fr::pocket::MakePlaneSheetOverBox(point, d, box, sheet)) {
    info->m_sheetModel->m_sheetBody = sheet;
  }
}

// Uses the last pocket's own slab as the canvas instead of a plane over the whole box, moved
// against the direction by the same 1.1 times the extent. Without a slab the sheet body stays
// null.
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

// Imprints the pockets on the sheet and then adds the outer region. Anything but 1 ends the sheet
// stage, and the pockets go on with their local profiles.
int McPocketProfiler::BuildSheetModel(McPocketClusterInfo* info) {
  if (!info || !info->m_cluster || !info->m_sheetModel) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  const FRUnitVector d = normalise(info->m_cluster->m_direction);
  AFRList<FRUtilSheetFeature*> made;
  // The list is copied, so both builders and the check below work from the same pockets.
  const AFRList<FRMcPocketFeature*> features = info->m_cluster->GetFeatures();
  int result = 0;
  if (m_controls.m_bStrictClues != 0) {
    result = BuildNoSheetFeatures(features, d, model->m_sheetBody, made);
  } else {
    result = BuildSheetFeatures(features, d, model->m_sheetBody, made);
    // Outside cavity-volume mode, one lone region is given up when its pocket has no feature
    // faces, no additional faces and a zero m_flag1. BuildNoSheetFeatures then makes the result 0.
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
  // The pockets' regions are stored first, because CreateBaseSheetFeature reads them to tell which
  // faces are taken and appends the outer region after them.
  model->m_sheetFeatures = made;
  return CreateBaseSheetFeature(info);
}

// Adds nothing to the list and returns 0, which ends the sheet stage for the cluster.
int McPocketProfiler::BuildNoSheetFeatures(const AFRList<FRMcPocketFeature*>&, const FRUnitVector&,
                                           const MOD_BODY&, AFRList<FRUtilSheetFeature*>&) {
  return 0;
}

// Imprints each pocket's profile on the sheet in cluster order and wraps the face this makes in a
// new sheet feature. A pocket that is skipped gets none, so BuildFinalProfiles passes over it.
int McPocketProfiler::BuildSheetFeatures(const AFRList<FRMcPocketFeature*>& features,
                                         const FRUnitVector& direction, const MOD_BODY& sheet,
                                         AFRList<FRUtilSheetFeature*>& out) {
  if (sheet.isNULL()) return 0;
  const double extent = ExtentAlong(direction);
  // Each region's box is recorded as it is made, because a later imprint may split the face or
  // leave its tag on another piece.
  FRMap<FRUtilSheetFeature*, FRBox> boxes;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRMcPocketFeature* f = features[i];
    if (!f || f->m_kind == McPocketKindReversedBlind) continue;
    // Without shared faces a pocket takes part only if m_flagC is set, and even then not when it
    // has exactly one support face and no additional faces of either kind.
    const bool noShared = f->m_sharedFaces.num_entry() == 0;
    if (noShared && f->m_flagC == 0) continue;
    if (noShared && f->m_supportFaces.num_entry() == 1 && f->m_additionalFaces.num_entry() == 0 &&
        f->m_additionalFaces2.num_entry() == 0) {
      continue;
    }
    if (f->m_profileSheet == 0) continue;
    // The sweep is 2.1 times the extent, enough to pass the sheet. With an extent of 100 the sheet
    // lies 110 beyond the last base point, so a profile 80 on the near side of that point is 190
    // from it, within the sweep of 210.
    const FRVector sweep = ((m_extentFactor + 1.0) * extent) * (-direction);
    MODENT_LIST newEdges;
    // A failed imprint costs only this pocket its region, and the others go on.
    if (!ImprintProfile(MOD_BODY(f->m_profileSheet), sweep, direction, sheet, newEdges)) continue;
    if (newEdges.num_ents() == 0) continue;
    MOD_FACE chosen;
    MOD_FACE a, b;
    MOD_EDGE(newEdges.get(0)).adjacent_faces(a, b);
    const MOD_FACE profileFace = MOD_BODY(f->m_profileSheet).face();
    // The profile's inner loops decide how the edges are counted: with some, each face's edge list
    // is compared, and with none, its edges are taken coedge by coedge.
    const int found = MILFace(profileFace.data()).GetNumNDGIntLoops().GetValue() != 0
                          ? FindImprintedFaceByEdges(newEdges, chosen)
                          : FindImprintedFaceByCoedges(newEdges, chosen);
    // Unlike a failed imprint, a region that can't be told from its surroundings ends the stage
    // for the whole cluster.
    if (!found) return 0;
    // Both faces bounded alike: the first adjacent face.
    if (chosen.isNULL()) chosen = a;
    AFRList<int> faces;
    faces.push(chosen.data());
    // Level -1 stands until AssignSheetFeatureLevels sets the real one.
    auto* sheetFeature = new FRUtilSheetFeature(faces, -1);
    boxes[sheetFeature] = chosen.get_box();
    f->SetSheetFeature(sheetFeature);
    out.push(sheetFeature);
  }
  // Once every imprint is done, the recorded boxes are checked against the faces as they are now.
  // Cavity-volume mode does without this check.
  if (m_controls.m_bCavityVolume == 0 && !ReassignSheetFeatureFaces(sheet, boxes)) return 0;
  return 1;
}

// The faces on either side of the first new edge are the two candidates: the pocket's region and
// what surrounds it. At a rim edge one side is null and its list stays empty.
int McPocketProfiler::FindImprintedFaceByEdges(const MODENT_LIST& edges, MOD_FACE& face) {
  if (edges.num_ents() == 0) return 0;
  MOD_FACE a, b;
  MOD_EDGE(edges.get(0)).adjacent_faces(a, b);
  MODENT_LIST ea, eb;
  if (!a.isNULL()) (void)a.all_edges(ea);
  if (!b.isNULL()) (void)b.all_edges(eb);
  return ChooseImprinted(edges, a, b, ea, eb, face);
}

// Works on the same two candidates, but counts an edge once for each coedge, as EdgesOfCoedges
// lists them.
int McPocketProfiler::FindImprintedFaceByCoedges(const MODENT_LIST& edges, MOD_FACE& face) {
  if (edges.num_ents() == 0) return 0;
  MOD_FACE a, b;
  MOD_EDGE(edges.get(0)).adjacent_faces(a, b);
  const MODENT_LIST ea = a.isNULL() ? MODENT_LIST() : EdgesOfCoedges(a);
  const MODENT_LIST eb = b.isNULL() ? MODENT_LIST() : EdgesOfCoedges(b);
  return ChooseImprinted(edges, a, b, ea, eb, face);
}

// Checks that each sheet feature still names the face it was made for, and otherwise looks for the
// face on the sheet that fits its recorded box. One region without a fitting face fails the whole
// check.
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
    // The fit allows 5 per cent either way: a recorded diagonal of 100 accepts 95 to 105, both
    // ends excluded.
    const double low = d - d / 20.0, high = d + d / 20.0;
    const FRBox current = s->GetFeatureFaces().num_entry() > 0
                              ? MOD_FACE(s->GetFeatureFaces()[0]).get_box()
                              : FRBox();
    if (current == recorded) continue;
    const double overlap = Diagonal(recorded & current);
    // The face has changed a little but still covers the recorded box, so it is kept.
    if (low < overlap && overlap < high) continue;
    bool fitted = false;
    for (int i = 0; i < faces.num_ents() && !fitted; ++i) {
      const FRBox box = MOD_FACE(faces.get(i)).get_box();
      const double di = Diagonal(recorded & box), df = Diagonal(box);
      // The overlap alone isn't enough: a large face round the region may overlap it by the full
      // 100 while its own diagonal is 300, and the second pair of tests turns it down. The first
      // face that passes is taken.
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

// Finds the faces of the outer region and appends them as a sheet feature of the highest possible
// level, above that of any pocket.
int McPocketProfiler::CreateBaseSheetFeature(McPocketClusterInfo* info) {
  if (!info || !info->m_sheetModel) return 0;
  McPocketSheetModel* model = info->m_sheetModel.get();
  AFRList<FRUtilSheetFeature*> features = model->m_sheetFeatures;
  MODENT_LIST all;
  (void)model->m_sheetBody.all_faces(all);
  AFRList<int> collected;
  // In this mode the outer region is every sheet face that no pocket's sheet feature holds, which
  // may be several faces or none.
  if (m_controls.m_bCavityVolume != 0 && m_controls.m_bVolumeSlabs != 1) {
    AFRList<int> taken;
    for (int i = 0; i < features.num_entry(); ++i) {
      if (features[i]) taken.add(features[i]->GetFeatureFaces());
    }
    for (int i = 0; i < all.num_ents(); ++i) {
      if (!taken.find(all.get(i))) collected.push(all.get(i));
    }
    // The flag is set unless exactly one face was left over. It holds back the cut of the work
    // body and keeps outer faces out of all slabs but the last.
    m_baseFaceFlag = collected.num_entry() != 1 ? 1 : 0;
  } else {
    const FRBox whole = model->m_sheetBody.get_box();
    for (int i = 0; i < all.num_ents(); ++i) {
      // The outer region reaches the sheet's rim, so its box equals that of the whole sheet, while
      // a region inside has a smaller one. The first match is enough.
      if (MOD_FACE(all.get(i)).get_box() == whole) {
        collected.push(all.get(i));
        break;
      }
    }
  }
  // Returns before the old base sheet feature is deleted, so a failure leaves the model as it was.
  if (collected.num_entry() == 0) return 0;
  // Deleting a null pointer does nothing, so a first call needs no test. BuildSheetModel has just
  // replaced the feature list, so the list doesn't hold the one deleted here.
  delete model->m_baseSheetFeature;
  model->m_baseSheetFeature = new FRUtilSheetFeature(collected, INT_MAX);
  features.push(model->m_baseSheetFeature);
  model->m_sheetFeatures = features;
  return 1;
}
