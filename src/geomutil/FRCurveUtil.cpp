#include "geomutil/FRCurveUtil.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "geomutil/FRCoedgeUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A working curve with the stretch the test runs over and the length compared.
struct Working {
  MOD_CURVE curve;
  FRPosition start, end;
  double length = 0.0;
};

// Deletes every curve made for a test, whatever way it ends.
class MadeCurves {
 public:
  MadeCurves() = default;
  MadeCurves(const MadeCurves&) = delete;
  MadeCurves& operator=(const MadeCurves&) = delete;
  ~MadeCurves() {
    for (const int c : m_curves) (void)MOD_CURVE(c).delete_curve();
  }
  MOD_CURVE Keep(const MOD_CURVE& curve) {
    if (!curve.isNULL()) m_curves.push_back(curve.data());
    return curve;
  }

 private:
  std::vector<int> m_curves;
};

// Intersection points handed out by the modeler, released with delete[].
struct Points {
  int count = 0;
  FRPosition* raw = nullptr;
  ~Points() { delete[] raw; }
};

FRPosition StartOfInterval(const MOD_CURVE& curve) {
  FRInterval interval;
  (void)curve.getInterval(interval);
  return curve.eval_position(interval.start_pt());
}

// The curve's parameters of the stretch's ends; on a closed curve the end comes after the
// start, round past the period when it has to.
void StretchParams(const Working& w, double& t0, double& t1) {
  (void)w.curve.GetParam(w.start, t0);
  (void)w.curve.GetParam(w.end, t1);
  FRInterval interval;
  if (!w.curve.getInterval(interval)) return;
  const double period = interval.length();
  const bool closed =
      w.curve.eval_position(interval.start_pt()) == w.curve.eval_position(interval.end_pt());
  if (closed && period > 0.0 && t1 < t0 - FR_KERN_RESABS) t1 += period;
}

// Lines become segments over their stretches and circles circles with the same centre,
// axis and radius; both or neither are replaced. ends gives each curve's points for it.
void Replace(Working& a, Working& b, bool edgeForm, bool byInterval, MadeCurves& made,
             bool& notParallel) {
  notParallel = false;
  const mil_curve_type ka = a.curve.type(), kb = b.curve.type();
  auto ends = [byInterval](const Working& w, FRPosition& s, FRPosition& e) {
    if (!byInterval) {
      s = w.start;
      e = w.end;
      return;
    }
    FRInterval interval;
    (void)w.curve.getInterval(interval);
    s = w.curve.eval_position(interval.start_pt());
    e = w.curve.eval_position(interval.end_pt());
  };
  MIL_MODELER& modeler = MIL_MODELER::mil_modeler;
  MOD_CURVE ra, rb;
  if (ka == mil_curve_line && kb == mil_curve_line) {
    if (edgeForm) {
      FRPosition root;
      FRVector da, db;
      (void)MILCurve(a.curve.data()).GetLineParams(root, da);
      (void)MILCurve(b.curve.data()).GetLineParams(root, db);
      const FRUnitVector ua = normalise(da), ub = normalise(db);
      if (!(ua == ub) && !(ua == -ub)) {
        notParallel = true;
        return;
      }
    }
    // Each line is laid from the middle of its stretch towards its end: the kernel's lines
    // are parametrised within 1e6 of their root, which a root at a far end of an unbounded
    // stretch would leave the other half of the stretch beyond.
    FRPosition s, e;
    ends(a, s, e);
    ra = made.Keep(modeler.CreateLineSegment(interpolate(0.5, s, e), e));
    ends(b, s, e);
    rb = made.Keep(modeler.CreateLineSegment(interpolate(0.5, s, e), e));
  } else if (ka == mil_curve_circle && kb == mil_curve_circle) {
    for (Working* w : {&a, &b}) {
      FRPosition centre, s, e;
      FRVector axis;
      double radius = 0.0;
      (void)w->curve.getCircleParams(centre, axis, radius);
      ends(*w, s, e);
      const MOD_CURVE circle = made.Keep(modeler.CreateCircle(centre, normalise(axis), radius, s));
      (w == &a ? ra : rb) = circle;
    }
  } else {
    return;
  }
  if (ra.isNULL() || rb.isNULL()) return;
  a.curve = ra;
  b.curve = rb;
}

// Five samples of a's stretch against b: 1 when every later distance lies strictly within
// the first times (1 +- tolerance). distance receives the first.
bool Sampled(const Working& a, const Working& b, double tolerance, double& distance,
             std::vector<FRPosition>& samples) {
  double t0 = 0.0, t1 = 0.0;
  StretchParams(a, t0, t1);
  const double step = (t1 - t0) / 4.0;
  std::vector<double> d;
  for (int i = 0; i <= 4; ++i) {
    const FRPosition p = a.curve.eval_position(t0 + i * step);
    FRPosition c;
    double t = 0.0;
    (void)b.curve.GetClosestPoint(p, c, t);
    samples.push_back(p);
    d.push_back(p.distance(c));
  }
  distance = d[0];
  const double deviation = d[0] * tolerance;
  for (int i = 1; i <= 4; ++i) {
    if (!(d[i] > d[0] - deviation && d[i] < d[0] + deviation)) return false;
  }
  return true;
}

// Whether a is b moved by the vector from a's stretch start to the start of b's interval.
bool Translated(const Working& a, const Working& b, double tolerance,
                const std::vector<FRPosition>& samples) {
  const FRVector t = StartOfInterval(b.curve) - a.start;
  const double deviation = t.len() * tolerance;
  for (int i = 1; i <= 4; ++i) {
    FRPosition c;
    double param = 0.0;
    const FRPosition moved = samples[static_cast<std::size_t>(i)] + t;
    (void)b.curve.GetClosestPoint(moved, c, param);
    if (!(moved.distance(c) < deviation)) return false;
  }
  return true;
}

// The shorter curve first (the first when their lengths agree within FR_RESABS).
void Order(Working& a, Working& b) {
  if (a.length - FR_RESABS > b.length) std::swap(a, b);
}

Working WholeCurve(const MOD_CURVE& curve) {
  Working w;
  w.curve = curve;
  FRInterval interval;
  (void)curve.getInterval(interval);
  w.start = curve.eval_position(interval.start_pt());
  w.end = curve.eval_position(interval.end_pt());
  double t0 = 0.0, t1 = 0.0;
  (void)curve.GetParam(w.start, t0);
  (void)curve.GetParam(w.end, t1);
  w.length = std::fabs(curve.length(t0, t1));
  return w;
}

// Working copies of two whole curves, the shorter first, lines and circles replaced; false
// when a copy cannot be made.
bool PrepareWhole(const MOD_CURVE& first, const MOD_CURVE& second, MadeCurves& made, Working& a,
                  Working& b) {
  a = WholeCurve(made.Keep(first.copy()));
  b = WholeCurve(made.Keep(second.copy()));
  if (a.curve.isNULL() || b.curve.isNULL()) return false;
  Order(a, b);
  bool notParallel = false;
  Replace(a, b, false, false, made, notParallel);
  return true;
}

// The sampling test, and where it fails the translation test.
int SampledOrTranslated(const Working& a, const Working& b, double tolerance, double& distance) {
  std::vector<FRPosition> samples;
  if (Sampled(a, b, tolerance, distance, samples)) return 1;
  return Translated(a, b, tolerance, samples) ? 1 : 0;
}

}  // namespace

int FRCurveUtil::AreCurvesOffset(const MOD_EDGE& first, const MOD_EDGE& second, double& distance,
                                 double tolerance) {
  if (first.isNULL() || second.isNULL()) return 0;
  MadeCurves made;
  Working a, b;
  a.curve = made.Keep(first.geometry().copy());
  b.curve = made.Keep(second.geometry().copy());
  if (a.curve.isNULL() || b.curve.isNULL()) return 0;
  distance = 0.0;
  a.start = first.start_pos();
  a.end = first.end_pos();
  b.start = second.start_pos();
  b.end = second.end_pos();
  if (a.start == b.start || a.start == b.end || a.end == b.start || a.end == b.end) return 0;
  a.length = std::fabs(first.length());
  b.length = std::fabs(second.length());
  Order(a, b);
  bool notParallel = false;
  Replace(a, b, true, false, made, notParallel);
  if (notParallel) return 0;
  return SampledOrTranslated(a, b, tolerance, distance);
}

int FRCurveUtil::AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance,
                                 double tolerance) {
  if (first.isNULL() || second.isNULL()) return 0;
  MadeCurves made;
  Working a, b;
  if (!PrepareWhole(first, second, made, a, b)) return 0;
  distance = 0.0;
  return SampledOrTranslated(a, b, tolerance, distance);
}

int FRCurveUtil::AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance,
                                 const MODENT_LIST& limits, double tolerance) {
  if (first.isNULL() || second.isNULL()) return 0;
  MadeCurves made;
  Working a, b;
  if (!PrepareWhole(first, second, made, a, b)) return 0;
  distance = 0.0;
  const MilIntersectors intersect;
  double first0 = 0.0, deviation = 0.0;
  for (int i = 0; i < limits.num_ents(); ++i) {
    const MOD_CURVE limit(limits.get(i));
    Points onA, onB;
    if (!intersect.IntersectCurveWithCurve(limit, a.curve, onA.count, onA.raw) ||
        !intersect.IntersectCurveWithCurve(limit, b.curve, onB.count, onB.raw)) {
      return 0;
    }
    const double d = onA.raw[0].distance(onB.raw[0]);
    if (i == 0) {
      first0 = d;
      deviation = d * tolerance;
    } else if (!(d > first0 - deviation && d < first0 + deviation)) {
      return 0;
    }
  }
  distance = first0;
  return 1;
}

int FRCurveUtil::AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance,
                                 FRPosition firstStart, FRPosition firstEnd, FRPosition secondStart,
                                 FRPosition secondEnd, double tolerance) {
  if (first.isNULL() || second.isNULL()) return 0;
  MadeCurves made;
  Working a, b;
  a.curve = made.Keep(first.copy());
  b.curve = made.Keep(second.copy());
  if (a.curve.isNULL() || b.curve.isNULL()) return 0;
  distance = 0.0;
  a.start = firstStart;
  a.end = firstEnd;
  a.length = firstStart.distance(firstEnd);
  b.start = secondStart;
  b.end = secondEnd;
  b.length = secondStart.distance(secondEnd);
  Order(a, b);
  bool notParallel = false;
  Replace(a, b, false, true, made, notParallel);
  std::vector<FRPosition> samples;
  return Sampled(a, b, tolerance, distance, samples) ? 1 : 0;
}

int FRCurveUtil::GetCoedgefromPtAndBoundary(FRBoundary* boundary, const FRPosition& point,
                                            MOD_COEDGE& coedge) {
  if (!boundary) return 0;
  AFRList<int> coedges;
  boundary->GetBoundaryCoedges(coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE c(coedges[i]);
    FRPosition closest;
    double t = 0.0;
    if (!c.edge().getClosestPointOn(point, closest, t)) continue;
    if (point.distance(closest) < FR_RESABS) {
      coedge = c;
      return 1;
    }
  }
  return 0;
}

int FRCurveUtil::GetStartAndEndOfCurve(MOD_CURVE& curve, FRPosition& point, FRRegion* region,
                                       FRPosition& start, FRPosition& end) {
  if (!region) return 0;
  const AFRList<FRBoundary*>& loops = region->GetOuterLoops();
  const MilIntersectors intersect;
  for (int i = 0; i < loops.num_entry(); ++i) {
    MOD_COEDGE through;
    if (!GetCoedgefromPtAndBoundary(loops[i], point, through)) continue;
    MODENT_LIST across;
    FRCoedgeUtil().GetOppositeFacingCoedges(through, &across, 1);
    for (int j = 0; j < across.num_ents(); ++j) {
      const MOD_CURVE other = MOD_COEDGE(across.get(j)).edge().geometry();
      Points met;
      if (!intersect.IntersectCurveWithCurve(other, curve, met.count, met.raw)) continue;
      start = point;
      if (met.count != 1) return 0;
      end = met.raw[0];
      return 1;
    }
  }
  return 0;
}

void FRCurveUtil::DeleteCurves(MODENT_LIST& curves) {
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  curves.clear();
}

int FRCurveUtil::TransformCurve(const MOD_CURVE& curve, const FRTransf& transform,
                                MOD_CURVE& result) {
  const MOD_CURVE copy = curve.copy();
  if (copy.isNULL()) return 0;
  FRInterval interval;
  (void)curve.getInterval(interval);
  const FRPosition s = copy.eval_position(interval.start_pt());
  const FRPosition e = copy.eval_position(interval.end_pt());
  double points[6] = {s.x(), s.y(), s.z(), e.x(), e.y(), e.z()};
  int curves[1] = {copy.data()};
  int* curveArray = curves;
  double* pointArray = points;
  MOD_BODY wire = MIL_MODELER::mil_modeler.CreateWireBodyFromCurves(1, curveArray, pointArray, 0);
  int done = 0;
  if (!wire.isNULL() && MILBody(wire.data()).Transform(transform).GetValue() == 1) {
    MODENT_LIST edges;
    (void)wire.all_edges(edges);
    if (edges.num_ents() == 1) {
      const MOD_CURVE moved = MOD_EDGE(edges.get(0)).geometry().copy();
      if (!moved.isNULL()) {
        result = moved;
        done = 1;
      }
    }
  }
  if (!wire.isNULL()) (void)wire.delete_body();
  // Still free when the wire took a copy of it; deleting attached geometry is refused.
  (void)copy.delete_curve();
  return done;
}
