// Whether the two faces of a face difference lie on one surface: analytic surfaces by their
// parameters, free-form surfaces by their B-surface definitions or by sampling.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "compare/BDiffSurfParams.h"
#include "compare/FaceDiff.h"
#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLBSurfaceData.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <memory>

namespace detail = fr::compare::detail;

namespace {

// The face's parameters of type R: the pair's record when it has one, else read from the
// face (its simplified surface when the kernel's is not analytic). A record of another
// type reads as zeros.
template <class R>
R paramsOf(const MOD_FACE& face, const BDiffSurfParams* record, int kind) {
  std::unique_ptr<BDiffSurfParams> read;
  if (!record) {
    read.reset(fr::compare::MakeSurfParams(face, kind, face.geometry().type() == mil_surf_other));
    record = read.get();
  }
  const R* typed = dynamic_cast<const R*>(record);
  return typed ? *typed : R();
}

// The side test: the faces' own normals (surface normal turned by the face sense) must point
// to the same side. outwards(record, P, N) tells whether the surface normal N at P, the
// middle of a face's parameter box, points out of the record's surface. Without both
// records, or a point to evaluate, the faces are not on one side.
template <class R, class Outwards>
int sideTest(int checkSense, const MOD_FACE& face1, const MOD_FACE& face2,
             const BDiffSurfParams* record1, const BDiffSurfParams* record2, Outwards&& outwards) {
  if (!checkSense) return 1;
  const R* r1 = dynamic_cast<const R*>(record1);
  const R* r2 = dynamic_cast<const R*>(record2);
  if (!r1 || !r2) return 0;
  bool out[2] = {false, false};
  const MOD_FACE faces[2] = {face1, face2};
  const R* records[2] = {r1, r2};
  for (int i = 0; i < 2; ++i) {
    double u = 0.0, v = 0.0;
    FRPosition p;
    FRUnitVector n;
    if (!faces[i].EvalparametricMidPos(u, v, p, n)) return 0;
    out[i] = outwards(*records[i], p, n);
  }
  const bool sameSense = face1.sense() == face2.sense();
  return (out[0] == out[1]) == sameSense ? 1 : 0;
}

bool sameReals(const double* a, const double* b, int n) {
  if (n > 0 && (!a || !b)) return false;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(a[i] - b[i]) > FR_RESABS) return false;
  }
  return true;
}

}  // namespace

int FaceDiff::MatchSurfaces(int checkSense) const {
  switch (m_surfaceClass) {
    case 0:
      return MatchPlanes(checkSense);
    case 1:
      return MatchCones(checkSense);
    case 2:
      return MatchSpheres(checkSense);
    case 3:
      return MatchTori(checkSense);
    case 4:
      return MatchFreeformSurfaces(checkSense);
    default:
      return 0;
  }
}

int FaceDiff::MatchPlanes(int checkSense) const {
  const auto p1 = paramsOf<BDiffPlaneParams>(m_face1, m_record1, 0);
  const auto p2 = paramsOf<BDiffPlaneParams>(m_face2, m_record2, 0);
  const double alpha = detail::AngleTol();
  double angle = 0.0;
  // A normal that cannot be read matches nothing.
  if (!detail::AngleBetween(p1.normal, p2.normal, angle)) return 0;
  const bool parallel = -alpha < angle && angle < alpha;
  const bool opposite = detail::kPi - alpha < angle && angle < detail::kPi + alpha;
  if (!parallel && !opposite) return 0;
  if (!checkSense) return 1;
  const bool sameSense = m_face1.sense() == m_face2.sense();
  return parallel == sameSense ? 1 : 0;
}

int FaceDiff::MatchCones(int checkSense) const {
  const auto c1 = paramsOf<BDiffConeParams>(m_face1, m_record1, 1);
  const auto c2 = paramsOf<BDiffConeParams>(m_face2, m_record2, 1);
  const double t = detail::LengthTol(), alpha = detail::AngleTol();
  if (!IdenticalAxis(c1.point, c1.axis, c2.point, c2.axis, FR_RESABS)) return 0;
  if (!detail::Agree(c1.halfAngle, c2.halfAngle, alpha)) return 0;
  const bool cylinder = -alpha < c1.halfAngle && c1.halfAngle < alpha;
  if (cylinder && !detail::Agree(c1.radius, c2.radius, t)) return 0;
  return SameConeSide(checkSense);
}

int FaceDiff::MatchSpheres(int checkSense) const {
  const auto s1 = paramsOf<BDiffSphParams>(m_face1, m_record1, 2);
  const auto s2 = paramsOf<BDiffSphParams>(m_face2, m_record2, 2);
  const double t = detail::LengthTol();
  if (!detail::Coincide(s1.centre, s2.centre, t) || !detail::Agree(s1.radius, s2.radius, t)) {
    return 0;
  }
  return SameSphereSide(checkSense);
}

int FaceDiff::MatchTori(int checkSense) const {
  const auto r1 = paramsOf<BDiffTorParams>(m_face1, m_record1, 3);
  const auto r2 = paramsOf<BDiffTorParams>(m_face2, m_record2, 3);
  const double t = detail::LengthTol();
  if (!IdenticalAxis(r1.centre, r1.axis, r2.centre, r2.axis, FR_RESABS) ||
      !detail::Agree(r1.minorRadius, r2.minorRadius, t) ||
      !detail::Agree(r1.majorRadius, r2.majorRadius, t)) {
    return 0;
  }
  return SameTorusSide(checkSense);
}

int FaceDiff::SameConeSide(int checkSense) const {
  return sideTest<BDiffConeParams>(
      checkSense, m_face1, m_face2, m_record1, m_record2,
      [](const BDiffConeParams& r, const FRPosition& p, const FRUnitVector& n) {
        // Outwards: away from the foot of p on the axis.
        double angle = 0.0;
        return detail::AngleBetween(p.project(r.point, r.axis) - p, n, angle) &&
               angle >= detail::kHalfPi + FR_RESABS;
      });
}

int FaceDiff::SameSphereSide(int checkSense) const {
  return sideTest<BDiffSphParams>(
      checkSense, m_face1, m_face2, m_record1, m_record2,
      [](const BDiffSphParams& r, const FRPosition& p, const FRUnitVector& n) {
        return normalise(p - r.centre) % n >= FR_RESABS;
      });
}

int FaceDiff::SameTorusSide(int checkSense) const {
  const double t = detail::LengthTol();
  return sideTest<BDiffTorParams>(
      checkSense, m_face1, m_face2, m_record1, m_record2,
      [t](const BDiffTorParams& r, const FRPosition& p, const FRUnitVector& n) {
        // Outwards: one tube radius back along n reaches the tube's centre circle.
        const FRPosition q = p - r.minorRadius * n;
        return detail::Agree(r.centre.distance(q), r.majorRadius, t);
      });
}

int FaceDiff::MatchFreeformSurfaces(int checkSense) const {
  if (SameBSurfaceDefinition()) return 1;
  MOD_FACE sampled, target;
  SmallerAndLarger(sampled, target);
  FRPosition points[16];
  FRUnitVector normals[16];
  const int n = SampleGrid(sampled, points, normals);
  if (n == 0) return 0;
  const double t = detail::LengthTol(), bound = 10.0 * detail::AngleTol();
  const MOD_SURFACE surface = target.geometry();
  for (int i = 0; i < n; ++i) {
    const FRPosition& p = points[i];
    FRPosition q;
    if (!surface.GetClosestPoint(p, q) || !detail::Coincide(p, q, t)) {
      q = target.get_closest_point(p);
      if (!detail::Coincide(p, q, t)) return 0;
    }
    const FRUnitVector a = sampled.normal(p), b = target.normal(q);
    const bool agree = checkSense == 1 ? detail::SameDirection(a, b, bound)
                                       : detail::SameLineDirection(a, b, bound);
    if (!agree) return 0;
  }
  return 1;
}

int FaceDiff::SameBSurfaceDefinition() const {
  fr::modeler::BSurfaceData a, b;
  if (!a.Read(m_face1.geometry()) || !b.Read(m_face2.geometry())) return 0;
  if (a.uOrder != b.uOrder || a.vOrder != b.vOrder || a.uCount != b.uCount ||
      a.vCount != b.vCount || a.uPeriodic != b.uPeriodic || a.vPeriodic != b.vPeriodic ||
      a.dimension != b.dimension || a.uKnotCount != b.uKnotCount || a.vKnotCount != b.vKnotCount ||
      a.pointCount != b.pointCount) {
    return 0;
  }
  if (!sameReals(a.uKnots, b.uKnots, a.uKnotCount) ||
      !sameReals(a.vKnots, b.vKnots, a.vKnotCount)) {
    return 0;
  }
  const double t = detail::LengthTol();
  if (a.pointCount > 0 && (!a.points || !b.points)) return 0;
  for (int i = 0; i < a.pointCount; ++i) {
    if (!detail::Coincide(a.points[i], b.points[i], t)) return 0;
  }
  if (a.dimension == 4 && a.weights && b.weights &&
      !sameReals(a.weights, b.weights, a.pointCount)) {
    return 0;
  }
  return 1;
}
