#include "simplify/detail/SimConicFits.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "simplify/SimPointTests.h"
#include "simplify/SimTolerance.h"
#include "simplify/detail/ConicFit.h"

#include <cmath>
#include <vector>

namespace fr::simplify {
namespace {

struct ConicSwitches {
  int ellipse = 0;
  int parabola = 0;
};
ConicSwitches g_switches;

constexpr double kLargestAxis = 1000000.0;

// The steps both fits share: five distinct samples, the plane's rotation to XY, the samples
// rotated, and the conic through the five points as lambda l2 l4 - l1 l3.
struct PlaneConic {
  FRTransf toPlane;
  std::vector<FRPosition> rotated;
  double z0 = 0.0;
  Conic conic;
};

enum class ConicKind { ellipse, parabola };

bool ConicThroughFive(const FRPosition* samples, int count, ConicKind kind, FRUnitVector& normal,
                      PlaneConic& out) {
  FRPosition root;
  FRUnitVector planeNormal;
  if (count < 6 || !simArePointsCoplanar(samples, count, root, planeNormal)) return false;
  int idx[5];
  if (!PickFivePoints(samples, count, FR_RESABS, idx)) return false;
  const FRPosition& p0 = samples[idx[0]];
  const FRPosition& pa = samples[idx[1]];
  const FRPosition& pb = samples[idx[2]];
  const FRPosition& pc = samples[idx[3]];
  normal = kind == ConicKind::ellipse ? normalise((pa - p0) * (pc - pa))
                                      : normalise((pa - p0) * (pb - pa));

  out.toPlane = RotationToXYPlane(normal);
  out.rotated.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out.rotated[static_cast<std::size_t>(i)] = samples[i] * out.toPlane;
  FRPosition q[5];
  for (int k = 0; k < 5; ++k) q[k] = out.rotated[static_cast<std::size_t>(idx[k])];
  out.z0 = q[0].z();

  // Lines P0Pa, PaPc, PcPd, PdP0 with Pb for the ellipse; P0Pa, PaPb, PbPd, PdP0 with Pc for
  // the parabola.
  const int second = kind == ConicKind::ellipse ? 3 : 2;
  const int fifth = kind == ConicKind::ellipse ? 2 : 3;
  const ConicLine l1 = LineThrough(q[0], q[1], FR_RESABS);
  const ConicLine l2 = LineThrough(q[1], q[second], FR_RESABS);
  const ConicLine l3 = LineThrough(q[second], q[4], FR_RESABS);
  const ConicLine l4 = LineThrough(q[4], q[0], FR_RESABS);
  const double g = l1.At(q[fifth].x(), q[fifth].y()) * l3.At(q[fifth].x(), q[fifth].y());
  const double h = l2.At(q[fifth].x(), q[fifth].y()) * l4.At(q[fifth].x(), q[fifth].y());
  // A zero h would make lambda infinite.
  if (h == 0.0 || !(std::fabs(h) <= std::fabs(g) / FR_RESABS)) return false;
  out.conic = ConicOfLinePairs(g / h, l1, l2, l3, l4);
  return true;
}

}  // namespace

void SetConicSwitches(int ellipse, int parabola) {
  g_switches.ellipse = ellipse;
  g_switches.parabola = parabola;
}

int EllipseSwitch() { return g_switches.ellipse; }
int ParabolaSwitch() { return g_switches.parabola; }

bool FitEllipseToSamples(const FRPosition* samples, int count, FRPosition& centre, FRVector& axis,
                         FRUnitVector& normal, double& ratio) {
  PlaneConic pc;
  if (!ConicThroughFive(samples, count, ConicKind::ellipse, normal, pc)) return false;
  Conic& k = pc.conic;
  if (!(k.A * k.C - k.B * k.B >= FR_RESABS)) return false;
  const TurnedConic t = TurnConic(k);
  const FRTransf back = pc.toPlane.inverse();
  const FRPosition c = UnturnPoint(t, -t.D / t.A, -t.E / t.C, pc.z0) * back;
  const double K = t.D * t.D / t.A + t.E * t.E / t.C - k.F;
  const double alpha = K / t.A;
  const double beta = K / t.C;
  if (!(alpha > 0.0) || !(beta > 0.0)) return false;
  const FRVector a =
      (std::sqrt(alpha) * FRVector(normalise(FRVector(1.0, std::tan(t.theta), 0.0)))) * back;
  if (a.len() > kLargestAxis) return false;
  k.Normalise();
  const double bound = std::pow(std::sqrt(beta) * 0.001, 2.0);
  for (const FRPosition& p : pc.rotated) {
    if (!simIsWithinTolerance(p.z() - pc.z0)) return false;
    const double q = k.At(p.x(), p.y());
    if (SimToleranceEnabled() ? !(std::fabs(q) <= bound) : !simIsWithinTolerance(q)) return false;
  }
  centre = c;
  axis = a;
  ratio = std::sqrt(beta) / std::sqrt(alpha);
  return true;
}

bool FitParabolaToSamples(const FRPosition* samples, int count, FRPosition& focus,
                          FRPosition& vertex, FRUnitVector& normal) {
  PlaneConic pc;
  FRUnitVector n;
  if (!ConicThroughFive(samples, count, ConicKind::parabola, n, pc)) return false;
  Conic k = pc.conic;
  const double tol = SimTolerance();
  if (std::fabs(k.A) < tol) k.A = 0.0;
  if (std::fabs(k.C) < tol) k.C = 0.0;
  if (std::fabs(k.B) < tol) k.B = 0.0;
  const auto negate = [&k] {
    k.A = -k.A, k.B = -k.B, k.C = -k.C, k.D = -k.D, k.E = -k.E, k.F = -k.F;
  };
  if ((k.A == 0.0 && k.C < 0.0) || (k.A < 0.0 && k.C == 0.0)) negate();
  if (!(std::fabs(k.B * k.B - k.A * k.C) < 1e-6)) return false;
  if (k.A < 0.0 && k.C < 0.0) negate();
  if ((k.A > 0.0 && k.C < 0.0) || (k.A < 0.0 && k.C > 0.0)) return false;
  // The square terms are (s x + t y)^2; B = s t carries the sign t must have.
  const double s = std::sqrt(k.A);
  const double t = k.B < 0.0 ? -std::sqrt(k.C) : std::sqrt(k.C);
  const double sum = k.A + k.C;
  const double z = s * 2.0 * k.E - t * 2.0 * k.D;
  // A degenerate conic (no square terms, or the vertex equations dependent) has no vertex.
  if (sum == 0.0 || z == 0.0) return false;
  // At the vertex the gradient 2 w (s, t) + 2 (D, E), w = s x + t y, is across (s, t).
  const double X = -(k.D * s + k.E * t) / sum;
  const double Y = -(X * X + k.F);
  const double vx = (X * 2.0 * k.E - t * Y) / z;
  const double vy = (s * Y - X * 2.0 * k.D) / z;
  // Along the axis, the unit direction (t, -s) / sqrt(A + C), the conic reads
  // w^2 = 4 p z with p = (s E - t D) / (2 (A + C)^(3/2)): the focus lies p from the vertex.
  const double root = std::sqrt(sum);
  const double p = (s * k.E - t * k.D) / (2.0 * sum * root);
  const double ax = t / root, ay = -s / root;
  for (const FRPosition& p : pc.rotated) {
    if (!simIsWithinTolerance(p.z() - pc.z0)) return false;
    if (!simIsWithinTolerance(k.At(p.x(), p.y()))) return false;
  }
  const FRTransf back = pc.toPlane.inverse();
  vertex = FRPosition(vx, vy, pc.z0) * back;
  focus = FRPosition(vx + p * ax, vy + p * ay, pc.z0) * back;
  normal = n;
  return true;
}

}  // namespace fr::simplify
