// How far a face reaches from an axis, found by evaluating its surface on a grid of its
// (u, v) box and refining the grid round the farthest sample; optionally only samples inside
// the face's boundary, tested against a (u, v) polygon of the boundary.
//
// The grid walks count their steps, so that a box of no width in u or v gives one column or
// row of samples rather than an endless walk. A sample the surface cannot evaluate is passed
// over.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMinDivisions = 32;
constexpr double kSampleTolerance = 0.0001;

// A grid box: u low, u high, v low, v high.
struct UVBox {
  double b[4] = {0.0, 0.0, 0.0, 0.0};
};

// The farthest accepted sample of a walk.
struct Farthest {
  bool found = false;
  double distance = 0.0;
  double u = 0.0, v = 0.0;
};

// Walks divisions steps each way over the box, from the low ends to the high ends, and keeps
// the accepted sample farthest from the axis (the earliest among equals). accept(u, v, p,
// foot) decides on the sample p whose foot on the axis is foot.
template <class Accept>
Farthest Walk(const MOD_SURFACE& surface, const double* box, int divisions,
              const FRPosition& axisPoint, const FRVector& axisDirection, Accept accept) {
  Farthest far;
  const double du = (box[1] - box[0]) / divisions;
  const double dv = (box[3] - box[2]) / divisions;
  if (!std::isfinite(du) || !std::isfinite(dv)) return far;
  const int nu = du > 0.0 ? divisions : 0;
  const int nv = dv > 0.0 ? divisions : 0;
  for (int i = 0; i <= nu; ++i) {
    const double u = std::min(box[0] + i * du, box[1]);
    for (int j = 0; j <= nv; ++j) {
      const double v = std::min(box[2] + j * dv, box[3]);
      FRPosition p;
      if (!surface.eval_UVparam(u, v, &p, nullptr)) continue;
      const FRPosition foot = p.project(axisPoint, axisDirection);
      if (!accept(u, v, p, foot)) continue;
      const double d = (p - foot).len();
      if (!far.found || d > far.distance) {
        far.found = true;
        far.distance = d;
        far.u = u;
        far.v = v;
      }
    }
  }
  return far;
}

// The box one step round (u, v), inside the given box.
UVBox Narrowed(const double* box, int divisions, double u, double v) {
  const double du = (box[1] - box[0]) / divisions;
  const double dv = (box[3] - box[2]) / divisions;
  UVBox out;
  out.b[0] = std::max(u - du, box[0]);
  out.b[1] = std::min(u + du, box[1]);
  out.b[2] = std::max(v - dv, box[2]);
  out.b[3] = std::min(v + dv, box[3]);
  return out;
}

bool WideEnough(const double* box) {
  return !(box[0] + FR_RESABS > box[1]) && !(FR_RESABS + box[2] > box[3]);
}

// Whether the foot lies between from and to.
bool InWindow(const FRPosition& foot, const FRPosition& from, const FRPosition& to) {
  const double length = from.distance(to);
  const double through = foot.distance(from) + foot.distance(to);
  return length - FR_RESABS < through && through < length + FR_RESABS;
}

// Two unit directions square to the axis and to each other, to break ties of an extreme
// search whose answer matters only along the axis.
void SquareTo(const FRUnitVector& axis, FRUnitVector& d2, FRUnitVector& d3) {
  const FRVector helper = std::fabs(axis.x()) < 0.9 ? FRVector(1, 0, 0) : FRVector(0, 1, 0);
  d2 = normalise(axis * helper);
  d3 = normalise(axis * d2);
}

}  // namespace

int MIL_MODELER::GetMaxDistanceFromAxis(const MOD_FACE& face, const FRPosition& axisPoint,
                                        const FRVector& axisDirection, double& distance,
                                        FRInterval& range) {
  if (face.isNULL() || axisDirection == FRNullVector) return 0;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  double tolerance = kSampleTolerance;
  const MOD_SURFACE surface = face.geometry();
  const Farthest far =
      Walk(surface, box, kMinDivisions, axisPoint, axisDirection,
           [](double, double, const FRPosition&, const FRPosition&) { return true; });
  if (!far.found) return 0;
  double max = far.distance;
  UVBox narrowed = Narrowed(box, kMinDivisions, far.u, far.v);
  double d = 0.0;
  SampleFaceWithinTol(face, narrowed.b, kMinDivisions, tolerance, axisPoint, axisDirection, d);
  if (d > max) max = d;
  distance = max + tolerance;

  // The face's extent along the axis direction, as coordinates along it.
  const FRUnitVector axis = normalise(axisDirection);
  FRUnitVector d2, d3;
  SquareTo(axis, d2, d3);
  FRPosition e1, e2;
  (void)face.get_extreme_pos(axis, d2, d3, e1);
  (void)face.get_extreme_pos(-axis, d2, d3, e2);
  const double a1 = FRVector(e1.x(), e1.y(), e1.z()) % axis;
  const double a2 = FRVector(e2.x(), e2.y(), e2.z()) % axis;
  range = a2 + FR_RESABS < a1 ? FRInterval(FR_INTERVAL_FINITE, a2, a1)
                              : FRInterval(FR_INTERVAL_FINITE, a1, a2);
  return 1;
}

void MIL_MODELER::SampleFaceWithinTol(const MOD_FACE& face, double* box, const int& divisions,
                                      double& tolerance, const FRPosition& axisPoint,
                                      const FRVector& axisDirection, double& distance) {
  double dummyUs = 0.0, dummyVs = 0.0;
  SampleFaceWithinTolInInterval(face, box, divisions, tolerance, axisPoint, axisDirection,
                                FRPosition(), FRPosition(), &dummyUs, &dummyVs, 0, -1, distance);
}

void MIL_MODELER::SampleFaceWithinTolInInterval(
    const MOD_FACE& face, double* box, const int& divisions, double& tolerance,
    const FRPosition& axisPoint, const FRVector& axisDirection, const FRPosition& from,
    const FRPosition& to, double* us, double* vs, int count, int useBoundary, double& distance) {
  if (face.isNULL() || axisDirection == FRNullVector || !box) return;
  // Each level's box is at most 2 / divisions of its parent's, so the refinement ends.
  const int n = std::max(divisions, kMinDivisions);
  // useBoundary -1 marks the unwindowed walk of SampleFaceWithinTol.
  const bool windowed = useBoundary >= 0;
  const Farthest far =
      Walk(face.geometry(), box, n, axisPoint, axisDirection,
           [&](double u, double v, const FRPosition&, const FRPosition& foot) {
             if (!windowed) return true;
             if (useBoundary != 0 && IsUVWithinFaceBoundary(u, v, us, vs, count) != 1) {
               return false;
             }
             return InWindow(foot, from, to);
           });
  if (!far.found) return;
  distance = far.distance;
  UVBox narrowed = Narrowed(box, n, far.u, far.v);
  if (!WideEnough(narrowed.b)) return;
  SampleFaceWithinTolInInterval(face, narrowed.b, n, tolerance, axisPoint, axisDirection, from, to,
                                us, vs, count, useBoundary, distance);
}

int MIL_MODELER::GetMaxDistanceFromAxisInInterval(const MOD_FACE& face, const FRPosition& axisPoint,
                                                  const FRVector& axisDirection,
                                                  const FRPosition& from, const FRPosition& to,
                                                  int useBoundary, int divisions,
                                                  double& distance) {
  if (face.isNULL() || axisDirection == FRNullVector) return 0;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  const int n = std::max(divisions, kMinDivisions);
  double tolerance = kSampleTolerance;
  double* us = nullptr;
  double* vs = nullptr;
  int count = 0;
  const int boundary = useBoundary != 0 ? 1 : 0;
  if (boundary) SampleFaceBoundary(face, us, vs, count);
  const Farthest far = Walk(face.geometry(), box, n, axisPoint, axisDirection,
                            [&](double u, double v, const FRPosition&, const FRPosition& foot) {
                              if (boundary && IsUVWithinFaceBoundary(u, v, us, vs, count) != 1) {
                                return false;
                              }
                              return InWindow(foot, from, to);
                            });
  int result = 0;
  if (far.found) {
    double max = far.distance;
    UVBox narrowed = Narrowed(box, n, far.u, far.v);
    double d = 0.0;
    SampleFaceWithinTolInInterval(face, narrowed.b, n, tolerance, axisPoint, axisDirection, from,
                                  to, us, vs, count, boundary, d);
    if (d > max) max = d;
    distance = max + tolerance;
    result = 1;
  }
  delete[] us;
  delete[] vs;
  return result;
}

int MIL_MODELER::GetMaxProfileFromAxisInInterval(const MOD_FACE& face, const FRPosition& axisPoint,
                                                 const FRVector& axisDirection,
                                                 const FRPosition& from, const FRPosition& to,
                                                 int useBoundary, int divisions, int stations,
                                                 double* radii, double* positions) {
  if (face.isNULL() || axisDirection == FRNullVector || !radii || !positions || stations <= 1) {
    return 0;
  }
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  const int n = std::max(divisions, kMinDivisions);
  const double step = from.distance(to) / stations;
  for (int i = 0; i < stations; ++i) radii[i] = positions[i] = -1.0;
  double* us = nullptr;
  double* vs = nullptr;
  int count = 0;
  const int boundary = useBoundary != 0 ? 1 : 0;
  if (boundary) SampleFaceBoundary(face, us, vs, count);
  const MOD_SURFACE surface = face.geometry();
  (void)Walk(surface, box, n, axisPoint, axisDirection,
             [&](double u, double v, const FRPosition& p, const FRPosition& foot) {
               if (boundary && IsUVWithinFaceBoundary(u, v, us, vs, count) != 1) return false;
               if (!InWindow(foot, from, to)) return false;
               const double r = (p - foot).len();
               const double a = foot.distance(from);
               // A window of no length has one station.
               const double at = step > 0.0 ? a / step : 0.0;
               const int i = at >= stations - 1 ? stations - 1 : static_cast<int>(at);
               if (radii[i] == -1.0 || r > radii[i]) radii[i] = r;
               positions[i] = a;
               return true;
             });
  delete[] us;
  delete[] vs;
  for (int i = 0; i < stations; ++i) {
    if (radii[i] == -1.0) return 0;
  }
  return 1;
}

void MIL_MODELER::SampleFaceBoundary(const MOD_FACE& face, double*& us, double*& vs, int& count) {
  if (face.isNULL()) return;
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  if (outer.num_ents() == 0) return;
  const MOD_SURFACE surface = face.geometry();
  // The coedges of each outer loop, walked from its first.
  std::vector<std::vector<MOD_COEDGE>> loops;
  int total = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    std::vector<MOD_COEDGE> walk;
    const MILLoop loop(outer.get(i));
    const MOD_COEDGE first(loop.GetFirstCoEdge());
    const int limit = loop.GetNumCoEdges().GetValue();
    MOD_COEDGE c = first;
    for (int k = 0; !c.isNULL() && k < limit && (k == 0 || c.data() != first.data()); ++k) {
      walk.push_back(c);
      total += c.edge().geometry().type() == mil_curve_line ? 1 : 10;
      c = c.next();
    }
    total += 1;
    loops.push_back(walk);
  }
  count = total;
  if (count == 1) return;
  us = new double[count + 1];
  vs = new double[count + 1];
  int k = 0;
  auto put = [&](const FRPosition& p) {
    double uv[2] = {0.0, 0.0};
    (void)surface.param(p, uv);
    us[k] = uv[0];
    vs[k] = uv[1];
    ++k;
  };
  for (const std::vector<MOD_COEDGE>& walk : loops) {
    for (const MOD_COEDGE& c : walk) {
      const MOD_EDGE edge = c.edge();
      const MOD_CURVE curve = edge.geometry();
      if (curve.type() == mil_curve_line) {
        put(edge.end_pos());
        continue;
      }
      // The edge's own parameters: a closed edge's start and end points are one point.
      const double t0 = edge.start_param(), t1 = edge.end_param();
      const double dt = (t1 - t0) / 10.0;
      for (int j = 1; j <= 10; ++j) put(curve.eval_position(t0 + j * dt));
    }
    us[k] = us[0];
    vs[k] = vs[0];
    ++k;
  }
}

int MIL_MODELER::IsUVWithinFaceBoundary(double u, double v, double* us, double* vs, int& count) {
  if (!us || !vs || count <= 1) return 1;
  int crossings = 0;
  for (int j = 1; j < count; ++j) {
    const double ua = us[j - 1], va = vs[j - 1], ub = us[j], vb = vs[j];
    if (!(std::min(va, vb) + FR_RESABS < v && v < std::max(va, vb) + FR_RESABS)) continue;
    if (!(u < std::max(ua, ub) + FR_RESABS)) continue;
    if (std::fabs(va - vb) < FR_RESABS) continue;
    const double x = ua + (v - va) * (ub - ua) / (vb - va);
    if (std::fabs(ua - ub) < FR_RESABS || u < x + FR_KERN_RESABS) ++crossings;
  }
  return crossings % 2 == 1 ? 1 : 0;
}
