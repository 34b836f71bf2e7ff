// The spline curve test: twenty samples of the edge, tried as a line, a circle and, behind
// their switches, an ellipse and a parabola.

#include "base/geometry/FRInterval.h"
#include "simplify/SimPointTests.h"
#include "simplify/detail/SimConicFits.h"
#include "simplify/detail/SimSources.h"

#include <array>
#include <memory>

namespace fr::simplify {

int ClassifySplineCurve(SimCurveSource& curve, int create, std::unique_ptr<CSimGeomCurve>& fitted) {
  fitted.reset();
  double t0 = 0.0, t1 = 0.0;
  FRPosition start, end, mid;
  if (!curve.GetEnds(t0, t1, start, end)) return 0;
  if (!curve.Evaluate((t0 + t1) / 2.0, mid)) return 0;

  constexpr int kSamples = 20;
  const FRInterval range(t0, t1);
  const double step = range.length() / (kSamples - 1);
  std::array<FRPosition, kSamples> samples;
  double t = range.start_pt();
  for (FRPosition& p : samples) {
    // A sample the kernel cannot give would sit at the origin and could pass for a point of
    // a curve through it: no answer is better than a wrong one.
    if (!curve.Evaluate(t, p)) return 0;
    t += step;
  }

  FRPosition point;
  FRUnitVector direction;
  if (simArePointsCollinear(samples.data(), kSamples, point, direction)) {
    if (create == 1)
      fitted = std::make_unique<CSimGeomLinearCurve>(point, direction, start, end, mid);
    return sgCurveLinear;
  }
  FRPosition centre;
  FRVector radial;
  FRUnitVector normal;
  if (simArePointsCircular(samples.data(), kSamples, centre, radial, normal)) {
    if (create == 1)
      fitted = std::make_unique<CSimGeomCircularCurve>(centre, radial, normal, start, end, mid);
    return sgCurveCircular;
  }
  double ratio = 0.0;
  if (EllipseSwitch() == 1 &&
      FitEllipseToSamples(samples.data(), kSamples, centre, radial, normal, ratio)) {
    if (create == 1) {
      fitted =
          std::make_unique<CSimGeomEllipticalCurve>(centre, radial, normal, ratio, start, end, mid);
    }
    return sgCurveElliptical;
  }
  FRPosition focus, vertex;
  if (ParabolaSwitch() == 1 &&
      FitParabolaToSamples(samples.data(), kSamples, focus, vertex, normal)) {
    if (create == 1)
      fitted = std::make_unique<CSimGeomParabolicCurve>(focus, vertex, normal, start, end);
    return sgCurveParabolic;
  }
  return sgCurveNone;
}

}  // namespace fr::simplify
