/*
 * Swaps the surface under a blend face for a wall along the edge it shares with a neighbour,
 * leaving the kernel to re-trim the face. The public overloads gather face tags, a tolerance and
 * the body to check into a Work record and pass it to Guarded, which hands it to Run either on the
 * real body or, translated to other tags, on a trial copy. Run deletes the extra faces, replaces
 * the blends and ends with the body check. blends and faces2 are parallel lists, so a blend and
 * its neighbour must keep the same index throughout.
 */
#include "modeler/operations/DeleteCliffEdgeChamfil.h"

#include "base/geometry/FRConstants.h"
#include "kernel/pk_create.h"
#include "kernel/pk_modify.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <set>
#include <vector>

using namespace fr::modeler::detail;

namespace {

// The blend face takes the wall on face2 along their common edge.
bool ReplaceBlend(const MOD_FACE& blend, const MOD_FACE& face2, double tolerance) {
  const MOD_COEDGE c = face2.find_common_coedge(blend);
  if (c.isNULL()) return false;
  FRPosition p;
  FRUnitVector t, n;
  if (!c.extract_info(c.mid_param(), &p, &t, &n)) return false;
  // The wall holds both the edge tangent t and the normal n, so its axis is their cross product: t
  // = (1,0,0) and n = (0,0,1) give (0,-1,0).
  PK_PLANE_sf_t sf{};
  sf.basis_set.location = ToPK(p);
  sf.basis_set.axis = ToPK(normalise(t * n));
  sf.basis_set.ref_direction = ToPK(t);
  PK_PLANE_t plane = 0;
  if (PK_PLANE_create(&sf, &plane) != PK_ERROR_no_errors) return false;
  const MOD_SURFACE wall(plane);
  PK_SURF_t surface = plane;
  // Three points stand for the whole edge: if the start, middle or end is off the plane, the plane
  // is given up and the swept surface is used.
  if (!wall.eval_position(c.start_pos(), nullptr, nullptr, nullptr, nullptr, nullptr) ||
      !wall.eval_position(c.mid_pos(), nullptr, nullptr, nullptr, nullptr, nullptr) ||
      !wall.eval_position(c.end_pos(), nullptr, nullptr, nullptr, nullptr, nullptr)) {
    DeleteIfLive(plane);
    surface = 0;
    if (PK_CURVE_sweep(c.edge().geometry().data(), ToPK(-n), &surface) != PK_ERROR_no_errors) {
      return false;
    }
  }
  const PK_FACE_t face = blend.data();
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  const PK_FACE_replace_surfs_o_t options;
  PK_TOPOL_track_r_t tracking;
  PK_TOKEN_t local = 0;
  const PK_ERROR_code_t err =
      PK_FACE_replace_surfs_3(1, &face, &surface, &sense, tolerance, &options, &tracking, &local);
  (void)PK_TOPOL_track_r_f(&tracking);
  // A surface the kernel refused belongs to no face, so it is deleted here or it would stay behind
  // as loose geometry.
  if (err != PK_ERROR_no_errors) {
    DeleteIfLive(surface);
    return false;
  }
  return true;
}

struct Work {
  std::vector<int> blends, faces2, extras;
  double tolerance = 1.0e-5;
  bool checkOwnBody = true;  // else the body given for the check
  int checkBody = 0;
};

// The change on the body (or a copy of it): extra faces, then every blend, then the check.
int Run(int body, const Work& work) {
  // Extra faces go first so that the blends are replaced on the healed body; a failed heal stops
  // before any blend is touched.
  if (!work.extras.empty()) {
    MODENT_LIST extras;
    for (int face : work.extras) extras.push(face);
    if (!MOD_BODY(body).delete_faces_heal(extras)) return 0;
  }
  bool all = true;
  for (std::size_t i = 0; i < work.blends.size(); ++i) {
    if (!ReplaceBlend(MOD_FACE(work.blends[i]), MOD_FACE(work.faces2[i]), work.tolerance)) {
      all = false;
    }
  }
  if (!all) return 0;
  return MOD_BODY(work.checkOwnBody ? body : work.checkBody).check() == 1 ? 1 : 0;
}

// A failure half way would leave extra faces gone and some blends replaced, so the change
// is all or nothing: under a mark of its own with rollback on (inside any mark the caller
// holds), tried on a copy of the body first without it.
int Guarded(int body, const Work& work) {
  // The order blends, faces2, extras is what the trial below relies on to cut the copy's list
  // apart: with 2 blends, 2 neighbours and 1 extra, entries 0-1, 2-3 and 4.
  std::vector<int> faces = work.blends;
  faces.insert(faces.end(), work.faces2.begin(), work.faces2.end());
  faces.insert(faces.end(), work.extras.begin(), work.extras.end());
  return GuardedChangeOnFaces(body, faces,
                              [&work](bool trial, int on, const std::vector<int>& onFaces) {
                                if (!trial) return Run(on, work) == 1;
                                Work onCopy = work;
                                const auto b = onFaces.begin();
                                const std::size_t nb = work.blends.size();
                                const std::size_t n2 = work.faces2.size();
                                onCopy.blends.assign(b, b + nb);
                                onCopy.faces2.assign(b + nb, b + nb + n2);
                                onCopy.extras.assign(b + nb + n2, onFaces.end());
                                // checkBody names a body of the real model, which the trial has
                                // not changed, so the copy is checked instead.
                                onCopy.checkOwnBody = true;
                                return Run(on, onCopy) == 1;
                              })
             ? 1
             : 0;
}

}  // namespace

int DeleteCliffEdgeChamfil(MOD_FACE& blend, MOD_FACE& face1, MOD_FACE& face2, int /*option*/) {
  Work work;
  work.blends = {blend.data()};
  work.faces2 = {face2.data()};
  work.tolerance = FR_RESABS;
  work.checkOwnBody = false;
  work.checkBody = face1.body().data();
  return Guarded(blend.body().data(), work);
}

int DeleteCliffEdgeChamfil(MOD_FACE& blend, MOD_FACE& /*face1*/, MOD_FACE& face2,
                           MOD_FACE& extraFace, int /*option*/) {
  Work work;
  work.blends = {blend.data()};
  work.faces2 = {face2.data()};
  work.extras = {extraFace.data()};
  return Guarded(blend.body().data(), work);
}

int DeleteCliffEdgeChamfil(MODENT_LIST& blends, MODENT_LIST& faces1, MODENT_LIST& faces2,
                           MODENT_LIST& extraFaces, int /*option*/) {
  const int n = blends.num_ents();
  if (faces1.num_ents() != n || faces2.num_ents() != n) return 0;
  Work work;
  for (int i = 0; i < n; ++i) {
    work.blends.push_back(blends.get(i));
    work.faces2.push_back(faces2.get(i));
  }
  for (int i = 0; i < extraFaces.num_ents(); ++i) work.extras.push_back(extraFaces.get(i));
  int body = 0;
  // The body comes from the first blend, or from the first extra face when there are no blends;
  // the lists are taken to belong to that one body.
  if (n > 0) {
    body = MOD_FACE(blends.get(0)).body().data();
  } else if (extraFaces.num_ents() == 0) {
    return 0;
  } else {
    body = MOD_FACE(extraFaces.get(0)).body().data();
  }
  return Guarded(body, work);
}
