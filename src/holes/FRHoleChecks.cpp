// Edge routines and the checks a candidate must pass: support of partial holes, support
// outside the mouth, extended end faces, the diameter limit and the setup direction.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <cmath>

using fr::holes::IsToroidalKind;
using fr::holes::detail::CoedgesOfFace;
using fr::holes::detail::MidClass;

namespace {

// Tests whether a candidate's surroundings let it stand as a hole, and supplies the edge and face
// routines those tests share. The support tests step over concave edges with GetCoedgeAcross,
// which can pass over a torus fillet to the face behind it. The end-face routines measure the
// mouth from the across coedges, so the candidate's end faces and across coedges must be filled
// before they run. Most tests answer 1 for a pass, but HasOutwardSupport answers 1 when it finds
// an offending face.
bool IsConcaveClass(int cls) {
  return cls == FRHoleRecognizer::kConcave || cls == FRHoleRecognizer::kSmoothConcave;
}

}  // namespace

// Folds the smooth and knife classes into plain convex or concave, and counts a flat smooth edge
// as convex. Callers that must tell a smooth concave edge from a sharp one have to look at the
// class itself.
int FRHoleRecognizer::GetReducedConvexity(const MOD_COEDGE& coedge, int edgeClass) const {
  switch (edgeClass) {
    case MIL_EDGE_CONVEX:
    case MIL_EDGE_SMOOTH_CONVEX:
    case MIL_EDGE_SMOOTH_FLAT:
    case MIL_EDGE_KNIFE_CONVEX:
      return kConvex;
    case MIL_EDGE_CONCAVE:
    case MIL_EDGE_SMOOTH_CONCAVE:
    case MIL_EDGE_KNIFE_CONCAVE:
      return kConcave;
    case MIL_EDGE_UNDETERMINED:
      // An open edge (no partner) counts as convex.
      return coedge.partner().isNULL() ? kConvex : MIL_EDGE_UNDETERMINED;
    default:
      return MIL_EDGE_UNDETERMINED;
  }
}

void FRHoleRecognizer::GetCoedgeAcross(const FRHoleCandidate& c, const MOD_COEDGE& coedge, int flag,
                                       MOD_COEDGE& across, int& jumped) {
  const bool toroidal = IsToroidalKind(c.faceKind);
  // A torus beside a wall that is not itself toroidal is taken as a fillet and stepped over. The
  // jumped flag warns the caller that the face reached does not touch the original edge.
  if (flag && !toroidal && coedge.owner_face_partner().analytic_type() == mil_surf_torus) {
    across = FRCoedgeUtil().GetPartnerIgnoringFillets(coedge, 1, 0);
    jumped = 1;
    return;
  }
  across = coedge.partner();
  jumped = 0;
}

int FRHoleRecognizer::CheckPartialSupport(FRHoleCandidate& c) { return CheckSupportFins(c, true); }

int FRHoleRecognizer::CheckBoundarySupport(FRHoleCandidate& c) {
  return CheckSupportFins(c, false);
}

int FRHoleRecognizer::CheckSupportFins(FRHoleCandidate& c, bool sidesOnly) {
  // A full candidate passes untested, while a partial one without a boundary fails.
  if (!c.partial) return 1;
  if (!c.partialBoundary) return 0;
  MOD_FACE single;
  double uv[4] = {0, 0, 0, 0};
  // The narrowing to side fins needs one shell face with readable parameter bounds. Otherwise all
  // fins are tested.
  if (sidesOnly && c.shellFaces.num_entry() == 1) {
    single = MOD_FACE(c.shellFaces[0]);
    if (!single.GetUVBounds(uv)) single = MOD_FACE();
  }
  AFRList<FRFin*> fins;
  c.partialBoundary->GetFins(fins);
  const int n = fins.num_entry();
  for (int i = 0; i < n; ++i) {
    if (!fins[i]) continue;
    const MOD_COEDGE coedge = fins[i]->GetCoedge();
    if (coedge.isNULL()) continue;
    const FRPosition mid = coedge.mid_pos();
    if (!single.isNULL() && n > 4) {
      // Only the fins along the sides of the face's parameter box.
      double p[2] = {0, 0};
      (void)FRFaceUtil().GetSurfaceParam(single, mid, p);
      // The box holds the first parameter's range in uv[0] and uv[1] and the second's in uv[2] and
      // uv[3]. A midpoint on one of these four limits lies on a side.
      const bool onSide =
          std::fabs(p[0] - uv[0]) < FR_KERN_RESABS || std::fabs(p[0] - uv[1]) < FR_KERN_RESABS ||
          std::fabs(p[1] - uv[2]) < FR_KERN_RESABS || std::fabs(p[1] - uv[3]) < FR_KERN_RESABS;
      if (!onSide) continue;
    }
    if (!IsConcaveClass(MidClass(coedge))) continue;
    MOD_COEDGE across;
    int jumped = 0;
    GetCoedgeAcross(c, coedge, 1, across, jumped);
    const MOD_FACE f = across.owner_face();
    // Across a concave edge a curved face must already be known as an end support, and a plane
    // must stand square to the axis. Anything else fails the candidate.
    if (f.analytic_type() != mil_surf_plane) {
      if (!IsFaceInList(f.data(), c.supportEndFaces1) &&
          !IsFaceInList(f.data(), c.supportEndFaces2)) {
        return 0;
      }
    } else {
      const FRUnitVector normal = GetPlanarNormal(f);
      if (!(normal == c.axis) && !(normal == -c.axis)) return 0;
    }
  }
  return 1;
}

int FRHoleRecognizer::HasOutwardSupport(FRHoleCandidate& c) {
  const AFRList<int>* ends[2] = {&c.endCoedges1, &c.endCoedges2};
  for (const AFRList<int>* end : ends) {
    for (int i = 0; i < end->num_entry(); ++i) {
      const MOD_COEDGE coedge((*end)[i]);
      if (!IsConcaveClass(MidClass(coedge))) continue;
      MOD_COEDGE across;
      int jumped = 0;
      GetCoedgeAcross(c, coedge, 1, across, jumped);
      const MOD_FACE f = across.owner_face();
      if (f.isNULL()) continue;
      const FRPosition p = coedge.mid_pos();
      // After a jump the edge midpoint is not on the far face, so the normal is taken at the
      // nearest point of that face.
      const FRPosition at = jumped ? MILFace(f.data()).GetClosestPointOn(p).GetValue() : p;
      const FRUnitVector n = GetFaceNormal(f, at);
      const FRVector u = normalise(p.project(c.axisPosition, c.axis) - p);
      // The direction u runs from the edge to the axis. For an edge point at x = 5 with the axis
      // through the origin, u is (-1, 0, 0), so a face normal of (1, 0, 0) gives -1 and is
      // reported.
      if (n % u < -FR_RESABS) return 1;
    }
  }
  return 0;
}

void FRHoleRecognizer::FindExtendedEndFaces(FRHoleCandidate& c) {
  AFRList<int> ends = c.endFaces1;
  ends.add(c.endFaces2);
  if (ends.num_entry() == 0) return;
  AFRList<int> result;
  for (int i = 0; i < ends.num_entry(); ++i) {
    const MOD_FACE f(ends[i]);
    FRPosition x;
    double rho = -1.0;
    if (!GetEndFaceMouth(c, f, x, rho, nullptr)) continue;
    const AFRList<int> coedges = CoedgesOfFace(f.data());
    for (int j = 0; j < coedges.num_entry(); ++j) {
      // One edge midpoint beyond the mouth radius is enough: with rho at 0.005, a midpoint 0.02
      // from the centre marks the face as extended.
      if (MOD_COEDGE(coedges[j]).mid_pos().distance(x) > rho + FR_KERN_RESABS) {
        result.add(f.data());
        break;
      }
    }
  }
  c.extendedEndFaces = result;
}

int FRHoleRecognizer::GetEndFaceMouth(const FRHoleCandidate& c, const MOD_FACE& face,
                                      FRPosition& centre, double& rho, AFRList<int>* mouth) {
  FRPosition root;
  FRUnitVector normal;
  (void)MILFace(face.data()).GetSimplifiedPlaneParams(root, normal);
  // The cutting plane passes through the face's root point but takes the hole axis as its normal,
  // so the centre is where the axis meets a plane square to it.
  if (!FRIntersectLinePlane(c.axisPosition, c.axis, root, c.axis, centre)) return 0;
  // The value -1 survives when no across coedge lies on this face. Otherwise rho becomes the
  // largest distance from the centre to a mouth midpoint.
  rho = -1.0;
  for (int j = 0; j < c.acrossCoedges.num_entry(); ++j) {
    const MOD_COEDGE m(c.acrossCoedges[j]);
    if (m.owner_face().data() != face.data()) continue;
    if (mouth) mouth->add(m.data());
    const double d = m.mid_pos().distance(centre);
    if (d > rho + FR_KERN_RESABS) rho = d;
  }
  return 1;
}

int FRHoleRecognizer::CheckUpperLimitDiameter(const FRHoleCandidate& c) const {
  double d = 0.0;
  switch (c.faceKind) {
    case FRHOLE_FACE_CONE:
    case FRHOLE_FACE_SPLINE_CONE:
      // A cone is judged by its wider end: radii of 0.004 and 0.006 give 0.012, which fails a
      // limit of 0.010.
      d = 2.0 * std::max(c.radiusAtExtent1, c.radiusAtExtent2);
      break;
    case 1:
    case 2:
    case FRHOLE_FACE_TORUS:
    case FRHOLE_FACE_SPLINE_TORUS:
    case FRHOLE_FACE_SPHERE:
    case FRHOLE_FACE_SPLINE_SPHERE:
      d = 2.0 * c.radius;
      break;
    default:
      break;
  }
  return m_controls.GetUpperLimitDiameter() + FR_KERN_RESABS >= d ? 1 : 0;
}

int FRHoleRecognizer::CheckSetupDirection(const FRHoleCandidate& c) const {
  if (m_setupDirection == FRNullVector || !m_controls.GetUseAsFilterFlag()) return 1;
  // Either sense along the direction is accepted.
  return parallel(c.axis, m_setupDirection) != 0 ? 1 : 0;
}

void FRHoleRecognizer::GetFaceSamplePoint(const MOD_FACE& face, FRPosition& position,
                                          FRUnitVector& normal) {
  double uv[4] = {0, 0, 0, 0};
  (void)face.GetUVBounds(uv);
  const MOD_SURFACE surface = face.geometry();
  (void)MILSurface(surface.data())
      .EvalAtUVParam((uv[0] + uv[1]) / 2.0, (uv[2] + uv[3]) / 2.0, position, normal);
  // The middle of the parameter box can fall in a trimmed-away part of the face. The midpoint of
  // the first edge then stands in for it.
  if (!face.isOnFace(position, 0)) {
    MDLEntList edges;
    (void)MILFace(face.data()).GetAllEdges(edges);
    position = MOD_EDGE(edges.GetAt(0)).mid_pos();
    normal = GetFaceNormal(face, position);
  } else if (face.sense() == 0) {
    normal = -normal;
  }
}

int FRHoleRecognizer::IsPointOnAxis(const MOD_FACE& /*face*/, const FRPosition& position,
                                    const FRPosition& axisPosition, const FRVector& axis) {
  return position == position.project(axisPosition, axis) ? 1 : 0;
}
