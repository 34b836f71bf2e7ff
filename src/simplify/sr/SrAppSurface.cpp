/*
 * Answers the recognisers' questions about a surface or a coedge curve by asking the modeler
 * through the stored tag on each call. Nothing is cached between calls, so they may come in any
 * order. The modeler's calls report success as 1 or true, whereas these methods answer 0 for
 * success and 1 for failure. Results pass through locals first, so a reported failure leaves the
 * caller's outputs as they were.
 */
#include "simplify/sr/SrAppSurface.h"

#include "modeler/topology/MDLBSurfaceData.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLSurface.h"

using BSurface = fr::modeler::BSurfaceData;

int SrAppSurface::Evaluate(const double uv[2], FRPosition& point, int* derivativeCount,
                           FRVector& su, FRVector& sv, FRVector& suu, FRVector& svv,
                           FRVector& suv) {
  // Nine vectors, the first parameter's order varying fastest: entry i + 3 j holds
  // d^(i+j) S / du^i dv^j.
  double d[27] = {};
  FRPosition p;
  FRVector normal;
  if (MOD_SURFACE(m_surface).evaluate(uv[0], uv[1], 2, 2, &p, d, &normal) != 1) return 1;
  point = p;
  // Each entry is three doubles long, so the mixed derivative, i = 1 and j = 1, is entry 4 and
  // starts at d[12].
  su = FRVector(d + 3 * 1);
  sv = FRVector(d + 3 * 3);
  suu = FRVector(d + 3 * 2);
  svv = FRVector(d + 3 * 6);
  suv = FRVector(d + 3 * 4);
  if (derivativeCount) *derivativeCount = 2;
  return 0;
}

int SrAppSurface::GetParameterBox(double low[2], double high[2]) {
  FRParBox box;
  if (MOD_SURFACE(m_surface).getUVRange(box) != 1) return 1;
  low[0] = box.low().u;
  low[1] = box.low().v;
  high[0] = box.high().u;
  high[1] = box.high().v;
  return 0;
}

int SrAppSurface::GetSplineCounts(int& uVertexCount, int& vVertexCount, int& uKnotCount,
                                  int& vKnotCount) {
  BSurface b;
  // The counts come from the same read that GetSplineData makes, so the two agree for an unchanged
  // surface.
  if (!b.Read(m_surface)) return 1;
  uVertexCount = b.uCount;
  vVertexCount = b.vCount;
  uKnotCount = b.uKnotCount;
  vKnotCount = b.vKnotCount;
  return 0;
}

int SrAppSurface::GetSplineData(SrSplineData& data) {
  BSurface b;
  if (!b.Read(m_surface)) return 1;
  data.uOrder = b.uOrder;
  data.vOrder = b.vOrder;
  data.uVertexCount = b.uCount;
  data.vVertexCount = b.vCount;
  // A null array gives an empty range, so the knots end up empty whatever the count says.
  data.uKnots.assign(b.uKnots, b.uKnots + (b.uKnots ? b.uKnotCount : 0));
  data.vKnots.assign(b.vKnots, b.vKnots + (b.vKnots ? b.vKnotCount : 0));
  data.controlPoints.clear();
  // Points are flattened to x, y, z in the order read: point i starts at index 3 * i.
  for (int i = 0; b.points && i < b.pointCount; ++i) {
    data.controlPoints.insert(data.controlPoints.end(), b.points[i].get_coords(),
                              b.points[i].get_coords() + 3);
  }
  data.weights.assign(b.weights, b.weights + (b.weights ? b.pointCount : 0));
  return 0;
}

int SrAppCurve::Evaluate(double t, FRPosition& point, FRVector& first, FRVector& /*second*/,
                         int* derivativeCount) {
  const MOD_COEDGE coedge(m_coedge);
  point = coedge.param_pos(t);
  first = coedge.param_dir(t);
  // Tells the caller that only the first derivative is filled, so second must not be read.
  if (derivativeCount) *derivativeCount = 1;
  return 0;
}

int SrAppCurve::GetParameterRange(double* start, double* end) {
  double t0 = 0.0, t1 = 0.0;
  if (MOD_COEDGE(m_coedge).start_end_params_pos(&t0, &t1, nullptr, nullptr) != 1) return 1;
  if (start) *start = t0;
  if (end) *end = t1;
  return 0;
}
