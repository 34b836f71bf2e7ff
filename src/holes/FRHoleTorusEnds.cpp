// The two ends of a partial toroidal segment whose boundary runs over both the side of the
// torus facing its axis and the side facing away: the boundary's coedges grouped by the
// torus's tube parameter.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "geomutil/FRBoundary.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/SimPointTests.h"

#include <cmath>

using fr::holes::IsToroidalKind;

namespace {

// The tube parameter's value far beyond any face when a point cannot be parametrised.
constexpr double kUnreadable = 1e6;

// The coedges nearest a bound of the tube parameter: a nearer one restarts the group,
// one as near (within FR_KERN_RESABS) joins it.
void KeepNearest(int coedge, double distance, AFRList<int>& group, double& best) {
  // With distances 0.3, 0.1, 0.1 and 0.4, the group restarts at 0.3 and at 0.1, the third coedge
  // joins and the fourth is ignored, given a tolerance well below 0.1.
  if (distance < best - FR_KERN_RESABS) {
    group.clear();
    group.push(coedge);
    best = distance;
  } else if (std::fabs(distance - best) <= FR_KERN_RESABS) {
    group.add(coedge);
    best = distance;
  }
}

}  // namespace

// Compares the face normal at each coedge's middle with the direction from there to the torus
// axis. A positive cosine is side 1, facing the axis, and a negative one side 2. The first coedge
// with a side sets the standard and the first that differs ends the search: 0.7, 0, -0.4 gives 1,
// while 0.7, 0, 0.2 gives 0.
int FRHoleRecognizer::IsMixedTorusBoundary(const FRHoleCandidate& c) {
  if (!IsToroidalKind(c.faceKind) || !c.partialBoundary) return 0;
  AFRList<FRFin*> fins;
  c.partialBoundary->GetFins(fins);
  int first = 0;
  for (int i = 0; i < fins.num_entry(); ++i) {
    if (!fins[i]) continue;
    const MOD_COEDGE coedge = fins[i]->GetCoedge();
    const MOD_FACE face = coedge.owner_face();
    FRPosition centre;
    double major = 0.0, minor = 0.0;
    FRUnitVector axis;
    (void)face.get_analytic_torus_params(centre, major, minor, axis);
    const FRPosition m = coedge.mid_pos();
    const FRVector u = normalise(m.project(centre, axis) - m);
    const double cosine = GetFaceNormal(face, m) % u;
    int side = 0;
    if (cosine < -FR_KERN_RESABS) side = 2;
    if (cosine > FR_KERN_RESABS) side = 1;
    // Where the normal is square to the axis direction, at the top or bottom of the tube, the
    // coedge belongs to neither side and must not set the standard.
    if (side == 0) continue;
    if (first == 0) {
      first = side;
    } else if (side != first) {
      return 1;
    }
  }
  return 0;
}

// For each shell face, finds which surface parameter runs round the tube, then collects the
// boundary coedges nearest its low and high bounds. A single face's groups are the two ends
// directly; with several faces, the groups are merged and narrowed to the extreme ones along the
// axis. The outputs are untouched on an early return, including when any one face has no
// recognisable tube parameter.
void FRHoleRecognizer::SplitTorusBoundaryEnds(const FRHoleCandidate& c, AFRList<int>& end1,
                                              AFRList<int>& end2) {
  if (!IsToroidalKind(c.faceKind) || !c.partialBoundary || c.shellFaces.num_entry() == 0) return;
  AFRList<int> boundary;
  c.partialBoundary->GetBoundaryCoedges(boundary);
  FRPosition o;
  double major = 0.0, minor = 0.0;
  FRUnitVector a;
  (void)MOD_FACE(c.shellFaces[0]).get_analytic_torus_params(o, major, minor, a);

  AFRList<int> l1, l2, low, high;
  for (int f = 0; f < c.shellFaces.num_entry(); ++f) {
    const MOD_FACE face(c.shellFaces[f]);
    FRPosition of;
    FRUnitVector af;
    double fMajor = 0.0, fMinor = 0.0;
    (void)face.get_analytic_torus_params(of, fMajor, fMinor, af);
    const MOD_SURFACE surface = face.geometry();
    double uv[4] = {0, 0, 0, 0};
    (void)face.GetUVBounds(uv);
    // Tells whether a curve is a circle round this face's torus axis. For an analytic circle the
    // direction is enough, since the circles round the tube have axes square to the torus axis.
    // Spline-like curves carry no circle data and are tested by sampled points.
    const auto aroundAxis = [&](const MOD_CURVE& curve) {
      if (curve.isNULL()) return false;
      MILCurveType type = MIL_CURVE_NONE;
      (void)MILCurve(curve.data()).GetType(type);
      if (type == MIL_CURVE_CIRCLE) {
        FRPosition centre;
        FRVector circleAxis;
        double radius = 0.0;
        if (!curve.getCircleParams(centre, circleAxis, radius)) return false;
        return (normalise(circleAxis) == af) != 0;
      }
      if (type == MIL_CURVE_BCURVE || type == MIL_CURVE_KERNEL_3006) {
        FRPosition centre;
        FRVector circleAxis;
        return IsCircleAboutAxis(curve, centre, af, of, circleAxis) != 0;
      }
      return false;
    };
    MOD_CURVE uCurve = surface.getConstParamCurve(MIL_PARAM_U, uv[0]);
    MOD_CURVE vCurve = surface.getConstParamCurve(MIL_PARAM_V, uv[2]);
    int tube = -1;  // 0: u, 1: v
    // Holding u fixed gives a curve along which v varies. If that curve circles the axis, v is the
    // turn about the axis and u must be the tube parameter; the same holds with the two exchanged.
    if (aroundAxis(uCurve)) tube = 0;
    if (aroundAxis(vCurve)) tube = 1;
    // The two curves were made only for this test and are deleted before any return that follows.
    if (!uCurve.isNULL()) (void)uCurve.delete_curve();
    if (!vCurve.isNULL()) (void)vCurve.delete_curve();
    if (tube < 0) return;
    // The bounds are stored as u low, u high, v low, v high, hence the index pairs 0, 1 and 2, 3.
    const double b0 = tube == 0 ? uv[0] : uv[2];
    const double b1 = tube == 0 ? uv[1] : uv[3];

    const AFRList<int> coedges = fr::holes::detail::CoedgesOfFace(face.data());
    // The groups live outside the face loop. Starting again from 1e6 lets a first coedge at an
    // ordinary distance clear what the previous face left in them.
    double bestLow = kUnreadable, bestHigh = kUnreadable;
    for (int i = 0; i < coedges.num_entry(); ++i) {
      // Edges between shell faces are not on the partial boundary and would otherwise compete for
      // the ends.
      if (!boundary.find(coedges[i])) continue;
      const MOD_COEDGE coedge(coedges[i]);
      double p[2] = {0, 0};
      double t = kUnreadable;
      if (MILSurface(surface.data()).GetParam(coedge.mid_pos(), p).GetValue() == 1) {
        t = p[tube];
      }
      KeepNearest(coedge.data(), t - b0, low, bestLow);
      KeepNearest(coedge.data(), b1 - t, high, bestHigh);
    }
    l1.add(low);
    l2.add(high);
  }
  if (c.shellFaces.num_entry() == 1) {
    end1 = l1;
    end2 = l2;
  } else {
    SelectExtremeEndCoedges(l1, o, a, end1);
    SelectExtremeEndCoedges(l2, o, a, end2);
  }
}

int FRHoleRecognizer::IsCircleAboutAxis(const MOD_CURVE& curve, FRPosition& centre,
                                        const FRVector& axis, const FRPosition& axisPosition,
                                        FRVector& circleAxis) {
  if (curve.isNULL()) return 0;
  FRInterval interval;
  if (!curve.getInterval(interval)) return 0;
  const double t0 = interval.start_pt();
  const double t1 = interval.end_pt();
  FRPosition points[5];
  for (int k = 0; k < 5; ++k) {
    FRUnitVector tangent;
    (void)MILCurve(curve.data()).EvalAtParam(t0 + k * (t1 - t0) / 4.0, points[k], tangent);
  }
  FRVector radial;
  FRUnitVector normal;
  if (!simArePointsCircular(points, 5, centre, radial, normal)) return 0;
  circleAxis = normal;
  return IdenticalAxis(centre, normal, axisPosition, normalise(axis), 0.001);
}

// Keeps the coedges lying farthest against a direction d, which is the axis with its sign chosen
// by the first coedge. Empty input leaves the output as it was, and a single coedge is copied.
void FRHoleRecognizer::SelectExtremeEndCoedges(const AFRList<int>& coedges,
                                               const FRPosition& centre, const FRVector& axis,
                                               AFRList<int>& out) {
  if (coedges.num_entry() == 0) return;
  if (coedges.num_entry() == 1) {
    out = coedges;
    return;
  }
  const FRUnitVector a = normalise(axis);
  const MOD_COEDGE first(coedges[0]);
  const FRPosition mid = first.mid_pos();
  const FRUnitVector n = GetFaceNormal(first.owner_face(), mid);
  // Normal cross tangent points sideways across the coedge within the surface; its component along
  // the axis settles the sign of d.
  const FRUnitVector b = normalise(n * first.mid_tangent());
  FRUnitVector d;
  if (b % a > FR_KERN_RESABS) d = a;
  if (b % a < -FR_KERN_RESABS) d = -a;
  const auto location = [&](const MOD_COEDGE& coedge) {
    const FRPosition s = coedge.start_pos().project(centre, d);
    const FRPosition e = coedge.end_pos().project(centre, d);
    const FRPosition m = coedge.mid_pos().project(centre, d);
    return FRPosition((s.x() + e.x() + m.x()) / 3.0, (s.y() + e.y() + m.y()) / 3.0,
                      (s.z() + e.z() + m.z()) / 3.0);
  };
  AFRList<int> result;
  result.push(first.data());
  FRPosition reference = location(first);
  for (int i = 1; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    const FRPosition here = location(coedge);
    const FRUnitVector u = normalise(here - reference);
    // Positions on the axis are compared by direction alone. With d upwards and heights 5, 3, 3,
    // 4, the coedge at 3 replaces the one at 5, the next joins it, and the one at 4 lies ahead of
    // the reference and is passed over.
    if (u == FRNullVector) {
      result.add(coedge.data());
    } else if (u == -d) {
      reference = here;
      result.clear();
      result.push(coedge.data());
    }
  }
  out = result;
}
