// How far faces of revolution reach along their axis and how near to and far from it they
// come. Every measurement is made on the face's points (extreme points, closest points,
// samples); a query that finds no point fails the measurement rather than measuring the
// origin.

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <utility>

namespace {

// Radii this small are exactly 0: the face reaches the axis (a pole).
constexpr double kSnap = 1.0e-6;

// The comparison is strict: 4.0e-7 becomes 0.0, while 1.0e-6 itself is kept as it is. After this a
// pole can be recognised by comparing the radius with 0.0.
double Snapped(double r) { return std::fabs(r) < kSnap ? 0.0 : r; }

// A point on the axis and the face's radius there.
struct AxisStation {
  FRPosition point;
  double radius = 0.0;
};

// The radius is the length of the perpendicular from p to the axis, so it is never negative, and
// it is 0 for a point on the axis itself.
AxisStation StationOf(const FRPosition& p, const FRPosition& axisPoint, const FRVector& axis) {
  AxisStation s;
  s.point = p.project(axisPoint, axis);
  s.radius = p.distance(s.point);
  return s;
}

// The face's point nearest to a target, as a station on the axis.
MILReturn<AxisStation> NearestStation(const MILFace& face, const FRPosition& target,
                                      const FRPosition& axisPoint, const FRVector& axis) {
  const MILReturn<FRPosition> closest = face.GetClosestPointOn(target);
  if (closest.GetStatus() != MIL_STATUS_OK) {
    // The blank station only fills the slot beside the failed status. WriteStations looks at the
    // status before it reads the station, and any new caller must do the same.
    return MILReturn<AxisStation>(AxisStation(), closest.GetStatus());
  }
  return MILReturn<AxisStation>(StationOf(closest.GetValue(), axisPoint, axis), MIL_STATUS_OK);
}

// Combined parameters of a face that must be of one type (first or second variant).
struct Revolved {
  FRPosition point;
  FRUnitVector axis;
  // The meaning of d1 and d2 depends on the surface type. The sphere code reads d1 as the radius;
  // the torus code reads d1 as the distance from the axis out to the middle of the tube and d2 as
  // the tube's radius. The cone and revolve code reads neither.
  double d1 = 0.0;
  double d2 = 0.0;
};

// There are three outcomes: 1 when the face has the wanted type, 0 with an OK status when it has
// another type, and 0 with the query's status when the query failed. Callers return the last two
// unchanged, before touching their outputs. r may be used only after a 1, since the query is
// handed r before the type is compared.
MILReturn<int> RevolvedOf(const MILFace& face, MILSurfaceType wanted, bool second, Revolved& r) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  const MILReturn<int> q =
      second ? face.GetSimplifiedSurfParams2(type, isSimplified, r.point, r.axis, r.d1, r.d2)
             : face.GetSimplifiedSurfParams(type, isSimplified, r.point, r.axis, r.d1, r.d2);
  if (q.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, q.GetStatus());
  return MILReturn<int>(type == wanted ? 1 : 0, MIL_STATUS_OK);
}

// The pair of stations written only when both were measured.
MILReturn<int> WriteStations(const MILReturn<AxisStation>& plus,
                             const MILReturn<AxisStation>& minus, FRPosition& plusAxisPoint,
                             FRPosition& minusAxisPoint, double& plusRadius, double& minusRadius,
                             bool snap) {
  if (plus.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, plus.GetStatus());
  if (minus.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, minus.GetStatus());
  plusAxisPoint = plus.GetValue().point;
  minusAxisPoint = minus.GetValue().point;
  // Sphere and revolve faces ask for snapping, cone and torus faces do not. A measured radius of
  // 3.0e-7 is thus returned as 0.0 for a sphere but as 3.0e-7 for a cone.
  plusRadius = snap ? Snapped(plus.GetValue().radius) : plus.GetValue().radius;
  minusRadius = snap ? Snapped(minus.GetValue().radius) : minus.GetValue().radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// The face's extreme point along d, ties broken along p then q, as a station.
MILReturn<AxisStation> ExtremeStation(const MILFace& face, const FRVector& d, const FRVector& p,
                                      const FRVector& q, const Revolved& r) {
  FRPosition e;
  const MILReturn<int> found = face.GetExtremePos(d, p, q, e);
  if (found.GetStatus() != MIL_STATUS_OK) {
    return MILReturn<AxisStation>(AxisStation(), found.GetStatus());
  }
  return MILReturn<AxisStation>(StationOf(e, r.point, r.axis), MIL_STATUS_OK);
}

// Samples the surface at (u, v) and keeps the farthest and nearest radii about the axis. A
// sample that cannot be evaluated is passed over.
struct RadialSeeds {
  // SampledExtents fills this struct with a brace list in declaration order: both points, then
  // both radii, near before far each time. Reordering these fields would swap near and far without
  // a compile error.
  FRPosition nearPoint, farPoint;
  double nearRadius = 0.0, farRadius = 0.0;

  void Sample(const MILSurface& surface, double u, double v, const Revolved& r) {
    FRPosition p;
    FRUnitVector n;
    if (surface.EvalAtUVParam(u, v, p, n).GetStatus() != MIL_STATUS_OK) return;
    const double d = p.distance(p.project(r.point, r.axis));
    // A sample that raises the far radius is not also tried as the near one. Starting from near
    // 100 and far 0, radii 5, 7 and 3 give far 5, far 7, then near 3. Among samples of equal
    // radius the far point stays the first found, while the near point moves to the latest.
    if (d > farRadius + FR_KERN_RESABS) {
      farPoint = p;
      farRadius = d;
    } else if (d < nearRadius + FR_KERN_RESABS) {
      nearPoint = p;
      nearRadius = d;
    }
  }
};

}  // namespace

MILReturn<int> MILFace::GetConeParamsAxialExtents(FRPosition& plusAxisPoint,
                                                  FRPosition& minusAxisPoint, double& plusRadius,
                                                  double& minusRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_CONE, false, r);
  if (typed.GetValue() != 1) return typed;
  // A direction across the axis to break ties between the points of an extreme circle.
  const FRVector& a = r.axis;
  // p is made perpendicular to the axis by solving a · p = 0 for one component, with the other two
  // left at 1. Axis (0, 0, 1) gives p = (1, 1, 0) and q = (-1, 1, 0). The axis has unit length, so
  // at least one component is large enough to divide by and the loop finds it.
  FRVector p(1.0, 1.0, 1.0);
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(a[i]) >= FR_KERN_RESABS) {
      p[i] = -(a[(i + 1) % 3] + a[(i + 2) % 3]) / a[i];
      break;
    }
  }
  const FRVector q = a * p;
  // The minus end is found by the same search with all three directions reversed, tie-breakers
  // included.
  return WriteStations(ExtremeStation(*this, a, p, q, r), ExtremeStation(*this, -a, -p, -q, r),
                       plusAxisPoint, minusAxisPoint, plusRadius, minusRadius, false);
}

MILReturn<int> MILFace::GetSphereParamsAxialExtents(FRUnitVector axis, FRPosition& plusAxisPoint,
                                                    FRPosition& minusAxisPoint, double& plusRadius,
                                                    double& minusRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_SPHERE, false, r);
  if (typed.GetValue() != 1) return typed;
  const FRPosition& c = r.point;
  // For a target on the axis through the centre, the nearest point of a sphere is also the one
  // farthest along the axis, so a closest-point query finds the axial extreme. With radius 5 the
  // target is 10 away: a point at height 5 is 5 from it, one at height 4 is about 6.7 from it. If
  // the face stops at height 4, the station there has radius 3.
  const double reach = 2.0 * r.d1;
  return WriteStations(NearestStation(*this, c + reach * axis, c, axis),
                       NearestStation(*this, c - reach * axis, c, axis), plusAxisPoint,
                       minusAxisPoint, plusRadius, minusRadius, true);
}

MILReturn<int> MILFace::GetTorusParamsAxialExtents(FRPosition& plusAxisPoint,
                                                   FRPosition& minusAxisPoint, double& plusRadius,
                                                   double& minusRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_TORUS, false, r);
  if (typed.GetValue() != 1) return typed;
  const FRPosition& c = r.point;
  const MILReturn<FRPosition> k = GetClosestPointOn(c);
  if (k.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, k.GetStatus());
  // The side of the axis the face lies on.
  const FRUnitVector w = normalise(k.GetValue() - k.GetValue().project(c, r.axis));
  const FRVector across = r.d1 * w;
  // The targets stand one tube diameter above and below the middle of the tube. With d1 = 10 and
  // d2 = 2 the plus target is 10 out and 4 up, and on a whole tube its nearest point is the top,
  // at height 2 and radius 10.
  const FRVector along = (2.0 * r.d2) * r.axis;
  return WriteStations(NearestStation(*this, c + along + across, c, r.axis),
                       NearestStation(*this, c - along + across, c, r.axis), plusAxisPoint,
                       minusAxisPoint, plusRadius, minusRadius, false);
}

MILReturn<int> MILFace::GetRevolveParamsAxialExtents(FRPosition& plusAxisPoint,
                                                     FRPosition& minusAxisPoint, double& plusRadius,
                                                     double& minusRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_REVOLVE, true, r);
  if (typed.GetValue() != 1) return typed;
  const MILReturn<FRBox> box = GetBox();
  if (box.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, box.GetStatus());
  // The box's diagonal bounds the face's length along any axis, so twice the diagonal carries both
  // targets past the face's ends. A box of 3 by 4 by 0 has diagonal 5 and gives a reach of 10.
  const double reach = 2.0 * (box.GetValue().high() - box.GetValue().low()).len();
  const MILReturn<FRPosition> level = GetClosestPointOn(r.point);
  if (level.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, level.GetStatus());
  // The axis point may lie far from the face, so the search starts at the level of a point of the
  // face instead. With a reach of 10 and an axis point 100 away, both targets would otherwise fall
  // on the same side of the face.
  const FRPosition a = level.GetValue().project(r.point, r.axis);
  return WriteStations(NearestStation(*this, a + reach * r.axis, a, r.axis),
                       NearestStation(*this, a - reach * r.axis, a, r.axis), plusAxisPoint,
                       minusAxisPoint, plusRadius, minusRadius, true);
}

MILReturn<int> MILFace::GetRadialExtentsOfConicalFace(FRPosition& nearPoint, double& nearRadius,
                                                      FRPosition& farPoint,
                                                      double& farRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_CONE, false, r);
  if (typed.GetValue() != 1) return typed;
  AxisStation far, near;
  const MILReturn<int> axial =
      GetConeParamsAxialExtents(far.point, near.point, far.radius, near.radius);
  // The status is enough here, because the face is already known to be a cone.
  if (axial.GetStatus() != MIL_STATUS_OK) return axial;
  // Until this line far is simply the plus end and near the minus end. Plus radius 2 and minus
  // radius 5 are exchanged; radii equal within the tolerance stay as they are.
  if (far.radius + FR_KERN_RESABS < near.radius) std::swap(far, near);
  const MILReturn<FRPosition> inside = GetPointOnFace();
  if (inside.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, inside.GetStatus());
  const FRPosition p = inside.GetValue();
  // w points from the axis towards the face, so the returned points lie on the face's side of the
  // cone. It needs an interior point off the axis, since a zero vector has no direction.
  const FRUnitVector w = normalise(p - p.project(r.point, r.axis));
  const MILSurface surface = GetSurface();
  FRPosition farOn, nearOn;
  // The query is made on the whole surface, not the trimmed face. It settles the point alone: the
  // radii returned are those of the axial stations.
  const MILReturn<int> f = surface.GetClosestPoint(far.point + far.radius * w, farOn);
  const MILReturn<int> n = surface.GetClosestPoint(near.point + near.radius * w, nearOn);
  if (f.GetValue() != 1) return MILReturn<int>(0, f.GetStatus());
  if (n.GetValue() != 1) return MILReturn<int>(0, n.GetStatus());
  nearPoint = nearOn;
  nearRadius = near.radius;
  farPoint = farOn;
  farRadius = far.radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetRadialExtentsOfSphericalFace(const FRUnitVector& axis,
                                                        FRPosition& nearPoint, double& nearRadius,
                                                        FRPosition& farPoint,
                                                        double& farRadius) const {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(*this, MIL_SURFACE_SPHERE, false, r);
  if (typed.GetValue() != 1) return typed;
  const FRPosition& c = r.point;
  const double radius = r.d1;
  const MILReturn<FRPosition> inside = GetPointOnFace();
  if (inside.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, inside.GetStatus());
  const FRPosition p = inside.GetValue();
  const FRUnitVector w = normalise(p - p.project(c, axis));
  const MILSurface surface = GetSurface();

  // The equator in the direction of the face, when the face reaches it.
  double far = radius;
  const FRPosition equator = c + radius * w;
  FRPosition onSurface;
  double uv[2] = {};
  double box[4] = {};
  // The order of these tests matters: onSurface must be found before its parameters are read, and
  // uv and box must be filled before they are compared. box holds the u range in its first two
  // entries and the v range in the last two. The comparison is with this parameter box, not with
  // the face's edges.
  if (surface.GetClosestPoint(equator, onSurface).GetValue() != 1 ||
      onSurface.distance(equator) > FR_RESABS || surface.GetParam(onSurface, uv).GetValue() != 1 ||
      GetUVBounds(box).GetValue() != 1 || uv[0] < box[0] - FR_RESABS ||
      uv[0] > box[1] + FR_RESABS || uv[1] < box[2] - FR_RESABS || uv[1] > box[3] + FR_RESABS) {
    far = 0.0;
  }
  AxisStation plus, minus;
  const MILReturn<int> axial =
      GetSphereParamsAxialExtents(axis, plus.point, minus.point, plus.radius, minus.radius);
  if (axial.GetStatus() != MIL_STATUS_OK) return axial;
  AxisStation nearest = plus;
  // With radius 5, a face from height 3 to 4 misses the equator, so far starts at 0 and the result
  // is near 3, far 4. A face from height -3 to 4 crosses it, so far stays 5 at the centre and near
  // is 3.
  AxisStation farthest{c, far};
  if (plus.radius > farthest.radius + FR_KERN_RESABS) farthest = plus;
  if (minus.radius > farthest.radius + FR_KERN_RESABS) farthest = minus;
  if (plus.radius > minus.radius + FR_KERN_RESABS) nearest = minus;
  FRPosition nearOn, farOn;
  const MILReturn<int> n = surface.GetClosestPoint(nearest.point + nearest.radius * w, nearOn);
  const MILReturn<int> f = surface.GetClosestPoint(farthest.point + farthest.radius * w, farOn);
  if (n.GetValue() != 1) return MILReturn<int>(0, n.GetStatus());
  if (f.GetValue() != 1) return MILReturn<int>(0, f.GetStatus());
  nearPoint = nearOn;
  nearRadius = nearest.radius;
  farPoint = farOn;
  farRadius = farthest.radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

namespace {

// Radial extents by sampling the face's (u, v) box: sample(surface, box, du, dv, seeds)
// visits the pattern of points. nu or nv below 2 writes nothing.
template <class Pattern>
MILReturn<int> SampledExtents(const MILFace& face, MILSurfaceType type, bool second, int nu, int nv,
                              FRPosition& nearPoint, double& nearRadius, FRPosition& farPoint,
                              double& farRadius, Pattern pattern) {
  Revolved r;
  const MILReturn<int> typed = RevolvedOf(face, type, second, r);
  if (typed.GetValue() != 1) return typed;
  // Each direction needs two samples, as the steps below divide by nu - 1 and nv - 1. The answer
  // is the same as for a face of another type: 0 with an OK status.
  if (nu < 2 || nv < 2) return MILReturn<int>(0, MIL_STATUS_OK);
  double box[4] = {};
  const MILReturn<int> bounds = face.GetUVBounds(box);
  if (bounds.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, bounds.GetStatus());
  // Dividing by one less than the count puts samples on both ends of the range: 5 samples over 0
  // to 1 are 0.25 apart.
  const double du = (box[1] - box[0]) / (nu - 1);
  const double dv = (box[3] - box[2]) / (nv - 1);
  const MILSurface surface = face.GetSurface();
  // The four extents are inputs as well as outputs: sampling continues from the values the caller
  // passes in. The near radius must come in larger than any expected on the face, or nothing will
  // lower it.
  RadialSeeds seeds{nearPoint, farPoint, nearRadius, farRadius};
  pattern([&](double u, double v) { seeds.Sample(surface, u, v, r); }, box, du, dv);
  nearPoint = seeds.nearPoint;
  nearRadius = seeds.nearRadius;
  farPoint = seeds.farPoint;
  farRadius = seeds.farRadius;
  // The answer is 1 even when no sample could be evaluated; the extents then keep the values they
  // came in with.
  return MILReturn<int>(1, MIL_STATUS_OK);
}

}  // namespace

MILReturn<int> MILFace::GetRadialExtentsOfToroidalFace(FRPosition& nearPoint, double& nearRadius,
                                                       FRPosition& farPoint, double& farRadius,
                                                       int nu, int nv) const {
  // A full grid is visited, edges of the box included, so the cost is nu times nv evaluations: 5
  // by 4 makes 20.
  return SampledExtents(*this, MIL_SURFACE_TORUS, false, nu, nv, nearPoint, nearRadius, farPoint,
                        farRadius, [&](auto sample, const double* box, double du, double dv) {
                          for (int i = 0; i < nu; ++i) {
                            for (int j = 0; j < nv; ++j) sample(box[0] + i * du, box[2] + j * dv);
                          }
                        });
}

MILReturn<int> MILFace::GetRadialExtentsOfRevolveFace(FRPosition& nearPoint, double& nearRadius,
                                                      FRPosition& farPoint, double& farRadius,
                                                      int nu, int nv) const {
  // Turning about the axis does not change a point's radius, so two lines through the middle of
  // the box stand in for a grid. The cost is nu plus nv evaluations: 5 and 4 make 9.
  return SampledExtents(*this, MIL_SURFACE_REVOLVE, true, nu, nv, nearPoint, nearRadius, farPoint,
                        farRadius, [&](auto sample, const double* box, double du, double dv) {
                          for (int i = 0; i < nu; ++i)
                            sample(box[0] + i * du, (box[2] + box[3]) * 0.5);
                          for (int j = 0; j < nv; ++j)
                            sample((box[0] + box[1]) * 0.5, box[2] + j * dv);
                        });
}
