// Recognition seeded by selected faces: each selected face seeds the face loop on its own,
// and every hole found may be extended ring by ring to the neighbouring faces continuing it.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/topology/MDLBody.h"

namespace {

AFRList<int> FacesOf(FRHoleFeature* hole) {
  AFRList<int> faces;
  if (hole) hole->GetFeatureFaces(faces, 0);
  return faces;
}

}  // namespace

// The selection is taken by value and used up as a work list: its front face seeds one
// recognition, then that face and the faces of the holes in out leave the list. Returns 0 for an
// empty selection and 1 otherwise, even when no hole was found.
int FRHoleRecognizer::RecognizeFacesLocal(AFRList<int> faces, AFRList<FRHoleFeature*>& out,
                                          const FRHoleLocalControls* local) {
  if (faces.num_entry() == 0) return 0;
  const FRHoleLocalControls defaults;
  if (!local) local = &defaults;
  // Read before the loop, which empties the list; the first face's body stands for the whole
  // selection.
  const MOD_BODY body = MOD_FACE(faces[0]).body();
  if (local->GetIncludeAdjacentFlag()) {
    AFRList<int> adjacent;
    FRFaceUtil().GetAdjacentFaces(faces, adjacent);
    faces.add(adjacent);
  }
  while (faces.num_entry() > 0) {
    AFRList<int> seed;
    seed.push(faces[0]);
    AFRList<FRHoleFeature*> found;
    (void)RecognizeFaces(seed, found);
    // Taken out before the result is tested; otherwise a face that yields no hole would stay in
    // front and the loop would not end.
    faces.remove_index(0);
    if (found.num_entry() == 0) continue;
    out.add(found);
    (void)ExtendHolesLocal(found, out, faces, local);
    // With A, B and C selected and a hole found from A that also covers B, only C is left to seed,
    // so the hole is not found twice.
    for (int i = 0; i < out.num_entry(); ++i) faces.remove(FacesOf(out[i]));
  }
  if (m_controls.GetCombineDisconnectedHolesFlag()) CombineDisconnectedHoles(out);
  RemoveHoleFaceKinds(body);
  return 1;
}

int FRHoleRecognizer::ExtendHolesLocal(const AFRList<FRHoleFeature*>& holes,
                                       AFRList<FRHoleFeature*>& out, AFRList<int>& selection,
                                       const FRHoleLocalControls* local) {
  const int mode = local ? local->GetPropagationMode() : FRHoleLocalControls().GetPropagationMode();
  ExtendHolesRecursive(holes, out, selection, mode);
  return 1;
}

// Grows by one ring per call and recurses with the new holes alone. Mode 0 does nothing, mode 1
// filters the neighbour faces by axis before recognition, mode 2 filters the recognised holes by
// contact afterwards. It ends when a ring has no faces left or yields no hole.
void FRHoleRecognizer::ExtendHolesRecursive(const AFRList<FRHoleFeature*>& holes,
                                            AFRList<FRHoleFeature*>& out, AFRList<int>& selection,
                                            int mode) {
  if (mode == 0) return;
  AFRList<int> neighbours;
  (void)GetHoleNeighbourFaces(holes, neighbours);
  if (neighbours.num_entry() == 0) return;
  if (mode == 1) {
    AFRList<int> kept;
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      const MOD_FACE f(neighbours[i]);
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      FRPosition point;
      FRUnitVector axis;
      double d1 = 0.0, d2 = 0.0;
      (void)f.surf_params(type, simplified, point, axis, d1, d2);
      const double tol = simplified ? FR_SPLINE_POS_TOL : FR_RESABS;
      bool keep = true;
      for (int j = 0; j < holes.num_entry() && keep; ++j) {
        const FRHoleParam* p = holes[j] ? holes[j]->GetHoleParam() : nullptr;
        if (!p) continue;
        const FRUnitVector holeAxis = normalise(p->GetAxis());
        if (type == mil_surf_sphere) {
          if (!m_controls.GetRecognizeSphericalHolesFlag()) {
            keep = false;
            break;
          }
          // A sphere has no direction of its own, so one lying on the hole's axis borrows that
          // axis for the comparison below.
          if (point.is_on_line(holeAxis, p->GetAxisPosition())) axis = holeAxis;
        }
        keep = IdenticalAxis(point, axis, p->GetAxisPosition(), holeAxis, tol) != 0;
      }
      if (keep) kept.push(f.data());
    }
    neighbours = kept;
  }
  // Faces still waiting in the selection are left to seed on their own in RecognizeFacesLocal; the
  // shell faces of holes already in out go too, so that a ring does not turn back over earlier
  // ones.
  neighbours.remove(selection);
  for (int i = 0; i < out.num_entry(); ++i) {
    if (out[i]) neighbours.remove(out[i]->GetShellFaces());
  }
  if (neighbours.num_entry() == 0) return;
  AFRList<FRHoleFeature*> extension;
  (void)RecognizeFaces(neighbours, extension);
  if (extension.num_entry() == 0) return;
  if (mode == 2) {
    AFRList<FRHoleFeature*> connected;
    (void)KeepConnectedHoles(holes, extension, connected);
    // Holes of the run not reached from those already found belong to no result.
    for (int i = 0; i < extension.num_entry(); ++i) {
      if (!connected.find(extension[i])) delete extension[i];
    }
    extension = connected;
  }
  out.add(extension);
  ExtendHolesRecursive(extension, out, selection, mode);
}

// The holes' own faces form one region whose neighbours are the result. A shared plane with at
// least one concave edge joins the region, so the search passes over it to the faces beyond.
int FRHoleRecognizer::GetHoleNeighbourFaces(const AFRList<FRHoleFeature*>& holes,
                                            AFRList<int>& faces) {
  AFRList<int> gathered;
  for (int i = 0; i < holes.num_entry(); ++i) {
    FRHoleFeature* hole = holes[i];
    if (!hole) continue;
    gathered.add(FacesOf(hole));
    const AFRList<int>& shared = hole->GetSharedFaces();
    for (int j = 0; j < shared.num_entry(); ++j) {
      const MOD_FACE f(shared[j]);
      if (f.analytic_type() != mil_surf_plane) continue;
      const AFRList<int> coedges = fr::holes::detail::CoedgesOfFace(f.data());
      bool concave = false;
      for (int k = 0; k < coedges.num_entry() && !concave; ++k) {
        const int cls = MOD_COEDGE(coedges[k]).edge_mid_convexity();
        concave = cls == kConcave || cls == kSmoothConcave;
      }
      if (concave) gathered.add(f.data());
    }
  }
  if (gathered.num_entry() == 0) return 1;
  FRRegion region(gathered);
  AFRList<int> coedges;
  (void)region.GetAdjacentFacesAndCoedges(faces, coedges);
  return 1;
}

int FRHoleRecognizer::AreHolesAdjacent(FRHoleFeature* a, FRHoleFeature* b) {
  if (!a || !b) return 0;
  AFRList<int> adjacent;
  FRFaceUtil().GetAdjacentFaces(FacesOf(a), adjacent);
  const AFRList<int> other = FacesOf(b);
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    if (other.find(adjacent[i])) return 1;
  }
  return 0;
}

// Contact spreads outward: candidates touching a known hole go to out and become the known holes
// for the rest. If X touches a known hole, Y only X, and Z nothing, the passes keep X, then Y,
// then none, and Z is not added.
int FRHoleRecognizer::KeepConnectedHoles(const AFRList<FRHoleFeature*>& known,
                                         const AFRList<FRHoleFeature*>& candidates,
                                         AFRList<FRHoleFeature*>& out) {
  AFRList<FRHoleFeature*> kept, rest;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    bool adjacent = false;
    for (int j = 0; j < known.num_entry() && !adjacent; ++j) {
      adjacent = AreHolesAdjacent(known[j], candidates[i]) != 0;
    }
    if (adjacent) {
      kept.push(candidates[i]);
    } else {
      rest.push(candidates[i]);
    }
  }
  out.add(kept);
  if (kept.num_entry() > 0 && rest.num_entry() > 0) (void)KeepConnectedHoles(kept, rest, out);
  return 1;
}
