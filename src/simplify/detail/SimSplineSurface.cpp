// The spline surface test: the surface's evaluations over its whole parameter box, tried as
// a plane, a cone, a cylinder, a torus and a sphere in that order.

#include "base/geometry/FRConstants.h"
#include "simplify/SimPointTests.h"
#include "simplify/SimTolerance.h"
#include "simplify/detail/SimSources.h"
#include "simplify/detail/SimSurfaceSamples.h"

#include <array>
#include <cmath>
#include <memory>

namespace fr::simplify {
namespace {

struct Sample {
  FRPosition p;
  FRUnitVector n;
};

bool At(SimSurfaceSource& s, double u, double v, Sample& out) {
  return s.Evaluate(u, v, out.p, out.n);
}

// The answer is the surface's own point and normal at the middle of the box, not the fitted ones,
// so the plane faces the way the surface does and needs no sense flag.
bool PlaneTest(SimSurfaceSource& s, const FRParBox& box, FRPosition& point, FRUnitVector& normal) {
  std::array<FRPosition, kSplineGridSamples> grid;
  if (SampleSplineGrid(s, box, grid.data(), nullptr) < kSplineGridSamples) return false;
  FRPosition root;
  FRUnitVector fitted;
  if (!simArePointsCoplanar(grid.data(), kSplineGridSamples, root, fitted)) return false;
  // Samples on one line, or all in one point, pass the plane test with a zero normal: such
  // a surface is degenerate, not a plane.
  if (fitted == FRNullVector) return false;
  const FRParPosition mid = box.mid();
  return s.Evaluate(mid.u, mid.v, point, normal);
}

// The normals of a cylinder cross its axis at right angles, so two of them give the axis direction
// and a point on it, which the grid then confirms. The outputs are written only on success.
bool CylinderTest(SimSurfaceSource& s, const FRParBox& box, FRPosition& origin, FRVector& radial,
                  FRUnitVector& axis, int& sense) {
  const FRParPosition hi = box.high(), mid = box.mid();
  Sample s1, s2, s3;
  // The samples sit at the middle and three quarters of the way along u or v; both directions are
  // tried because a step along a ruling leaves the normal unchanged.
  if (!At(s, mid.u, mid.v, s1) || !At(s, mid.u + (hi.u - mid.u) / 2.0, mid.v, s2) ||
      !At(s, mid.u, mid.v + (hi.v - mid.v) / 2.0, s3)) {
    return false;
  }
  // The second normal line should cross the first as steeply as possible.
  if (std::fabs(s3.n % s1.n) < std::fabs(s2.n % s1.n)) s2 = s3;
  const FRVector u = s1.n * s2.n;
  // Here * is the cross product and % the dot product, so this length is the sine of the angle
  // between the normals; near zero there is no axis direction to take.
  if (u.len() < FR_RESNOR) return false;
  // Where the first normal line passes nearest the second. With points (2, 0, 0) and (0, 2, 5) and
  // normals (1, 0, 0) and (0, 1, 0), u is (0, 0, 1) and t is -2, which puts o at the origin.
  const double t = -(((s1.p - s2.p) * s2.n) % u) / (u % u);
  const FRPosition o = s1.p + t * s1.n;
  const FRUnitVector a = normalise(u);
  const FRVector r = s1.p - o;
  const double radius = r.len();
  if (radius > kLargestRadius) return false;
  if (!simIsRelativelyEqual(simPointLineDistance(s1.p, o, a), radius) ||
      !simIsRelativelyEqual(simPointLineDistance(s2.p, o, a), radius)) {
    return false;
  }
  std::array<FRPosition, kSplineGridSamples> grid;
  if (SampleSplineGrid(s, box, grid.data(), nullptr) < kSplineGridSamples) return false;
  // The first row and column of the grid are left out.
  for (int j = 1; j < kSplineGridSize; ++j) {
    for (int i = 1; i < kSplineGridSize; ++i) {
      if (!simIsRelativelyEqual(simPointLineDistance(grid[j * kSplineGridSize + i], o, a),
                                radius)) {
        return false;
      }
    }
  }
  origin = o;
  radial = r;
  axis = a;
  // A negative t means the axis lies behind the normal, which therefore points outwards: sense 1.
  sense = t < 0.0 ? 1 : 0;
  return true;
}

// Every normal line of a sphere runs through its centre, so two of them locate it and the whole
// grid is then held to that centre and radius.
bool SphereTest(SimSurfaceSource& s, const FRParBox& box, FRPosition& centre, double& radius,
                int& sense) {
  const FRParPosition hi = box.high(), mid = box.mid();
  Sample s1, s2;
  if (!At(s, mid.u, mid.v, s1) || !At(s, mid.u + (hi.u - mid.u) / 2.0, mid.v, s2)) return false;
  if ((s1.n * s2.n).len() < FR_RESNOR) return false;
  // The two normal lines must meet.
  if (!simIsWithinAngularTolerance((normalise(s1.p - s2.p) * s1.n) % s2.n)) return false;
  FRPosition c;
  if (!simIntersectLines(s1.p, s2.p, s1.n, s2.n, c)) return false;
  const double r1 = (c - s1.p).len();
  const double r2 = (c - s2.p).len();
  if (!simIsWithinTolerance(r1 - r2)) return false;
  if (r2 > kLargestRadius) return false;
  std::array<FRPosition, kSplineGridSamples> grid;
  if (SampleSplineGrid(s, box, grid.data(), nullptr) < kSplineGridSamples) return false;
  for (const FRPosition& p : grid) {
    if (!simIsRelativelyEqual((p - c).len(), r2)) return false;
  }
  centre = c;
  radius = r2;
  sense = (s1.p - c) % s1.n > 0.0 ? 1 : 0;
  return true;
}

// The axis a with F . a = 0 and G . a = 0, one component fixed to 1, by Cramer's rule on
// the largest 2 x 2 minor.
bool SolveAxis(const FRVector& f, const FRVector& g, FRVector& a) {
  const double mx = simDet2(f.y(), f.z(), g.y(), g.z());
  const double my = simDet2(f.x(), f.z(), g.x(), g.z());
  const double mz = simDet2(f.x(), f.y(), g.x(), g.y());
  // The minors are, up to sign, the components of the cross product of f and g: all vanish when
  // the two are parallel or one is zero, and no single axis is then determined.
  if (simIsZero(mx) && simIsZero(my) && simIsZero(mz)) return false;
  // The largest minor is the divisor, which limits rounding error. For f = (1, 0, 0) and g = (0,
  // 1, 0) only mz is nonzero, and a becomes (0, 0, 1).
  if (std::fabs(mx) > std::fabs(my) && std::fabs(mx) > std::fabs(mz)) {
    a = FRVector(1.0, simDet2(-f.x(), f.z(), -g.x(), g.z()) / mx,
                 simDet2(f.y(), -f.x(), g.y(), -g.x()) / mx);
  } else if (std::fabs(mz) >= std::fabs(my)) {
    a = FRVector(simDet2(-f.z(), f.y(), -g.z(), g.y()) / mz,
                 simDet2(f.x(), -f.z(), g.x(), -g.z()) / mz, 1.0);
  } else {
    a = FRVector(simDet2(-f.y(), f.z(), -g.y(), g.z()) / my, 1.0,
                 simDet2(f.x(), -f.y(), g.x(), -g.y()) / my);
  }
  return true;
}

bool ConeTest(SimSurfaceSource& s, const FRParBox& box, FRPosition& origin, FRVector& radial,
              FRUnitVector& axis, double& sine, double& cosine, int& sense) {
  FRParPosition q[4];
  SpreadParameters(box, q, 4);
  Sample sm[4];
  for (int k = 0; k < 4; ++k) {
    if (!At(s, q[k].u, q[k].v, sm[k])) return false;
  }
  // On a cone every normal makes one angle with the axis: their differences are
  // perpendicular to it.
  const FRVector f = sm[0].n - sm[1].n;
  const FRVector g = sm[1].n - sm[2].n;
  const FRVector h = sm[2].n - sm[3].n;
  if (!simIsNearZero(simDet3(f, g, h))) return false;
  FRVector solved;
  if (!SolveAxis(f, g, solved)) return false;
  FRUnitVector a = normalise(solved);
  // The mean cosine between normal and axis; its size is the sine of the cone's half angle, 0.5
  // for 30 degrees.
  double c = 0.0;
  for (const Sample& x : sm) c += x.n % a;
  c /= 4.0;
  if (std::fabs(c) < 0.01) return false;                              // a cylinder
  if (simIsWithinAngularTolerance(1.0 - std::fabs(c))) return false;  // a plane

  FRUnitVector ruling[4];
  // This is the axis less its part along the normal: the direction of the ruling through the
  // sample, which leads to the apex.
  for (int k = 0; k < 4; ++k) ruling[k] = normalise((sm[k].n * a) * sm[k].n);
  FRVector apexSum;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      FRPosition x;
      // Four rulings make six pairs, hence the division by 6 below; one pair without a meeting
      // point ends the test.
      if (!simIntersectLines(sm[i].p, sm[j].p, ruling[i], ruling[j], x)) return false;
      apexSum += x - FRPosition();
    }
  }
  const FRPosition apex = FRPosition() + apexSum / 6.0;
  // The part of the way to the apex that is perpendicular to the axis. With the apex at the
  // origin, a = (0, 0, 1) and the sample at (1, 0, 2), w is (-1, 0, 0) and o is (0, 0, 2).
  const FRVector w = (a * (apex - sm[0].p)) * a;
  const FRPosition o = sm[0].p + w;

  // Only the 64 inner samples are tested, so a box edge that shrinks to the apex, where no
  // direction from the apex exists, is not looked at.
  for (int j = 1; j < kSplineGridSize - 1; ++j) {
    for (int i = 1; i < kSplineGridSize - 1; ++i) {
      Sample x;
      const FRParPosition uv = GridParameter(box, i, j);
      if (!At(s, uv.u, uv.v, x)) return false;
      if (!simIsWithinAngularTolerance(x.n % a - c)) return false;
      if (!simIsWithinAngularTolerance(normalise(x.p - apex) % x.n)) return false;
    }
  }
  // The axis points away from the apex.
  if (normalise(apex - o) % a > FR_RESABS) a = -a;
  origin = o;
  radial = -w;
  axis = a;
  sine = std::fabs(c);
  cosine = std::fabs(std::sqrt(1.0 - c * c));
  sense = w % sm[0].n >= 0.0 ? 0 : 1;
  return true;
}

}  // namespace

// Answers the kind of the first test that passes, or 0 when the surface has no box. fitted is
// filled only when create is exactly 1 and is left empty otherwise.
int ClassifySplineSurface(SimSurfaceSource& surface, int create,
                          std::unique_ptr<CSimGeomSurface>& fitted) {
  fitted.reset();
  FRParBox box;
  if (!surface.GetBox(box)) return 0;
  const bool make = create == 1;

  FRPosition point, centre;
  FRUnitVector normal, axis;
  FRVector radial;
  double sine = 0.0, cosine = 0.0, major = 0.0, minor = 0.0, radius = 0.0;
  int sense = 0;
  if (PlaneTest(surface, box, point, normal)) {
    if (make) fitted = std::make_unique<CSimGeomPlanarSurface>(point, normal);
    return sgSurfacePlanar;
  }
  // A cylinder falls through to the next test because this one turns down normals nearly
  // perpendicular to the axis.
  if (ConeTest(surface, box, point, radial, axis, sine, cosine, sense)) {
    if (make)
      fitted = std::make_unique<CSimGeomConicalSurface>(point, radial, axis, sine, cosine, sense);
    return sgSurfaceConical;
  }
  if (CylinderTest(surface, box, point, radial, axis, sense)) {
    if (make) fitted = std::make_unique<CSimGeomCylindricalSurface>(point, radial, axis, sense);
    return sgSurfaceCylindrical;
  }
  // major comes back negative for a face on the inner part of a self-intersecting torus, and the
  // sign is passed on.
  if (SplineTorusTest(surface, centre, axis, major, minor, sense)) {
    if (make) fitted = std::make_unique<CSimGeomToroidalSurface>(centre, axis, major, minor, sense);
    return sgSurfaceToroidal;
  }
  if (SphereTest(surface, box, centre, radius, sense)) {
    if (make) fitted = std::make_unique<CSimGeomSphericalSurface>(centre, radius, sense);
    return sgSurfaceSpherical;
  }
  return sgSurfaceNone;
}

}  // namespace fr::simplify
