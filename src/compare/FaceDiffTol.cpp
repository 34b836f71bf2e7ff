/*
 * Finds where two loops correspond and decides whether their edges are the same, within
 * tolerances. A match already known to SameFirstMatch is taken before any geometry is measured, in
 * the search for start coedges and in the comparison of single-coedge loops alike. The search uses
 * the length tolerance of the settings, the comparison the summed precision of the two edges. A
 * new match of single-coedge loops is recorded and its faces marked.
 */
#include "compare/FaceDiffTol.h"

#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLCurve.h"

namespace detail = fr::compare::detail;

namespace {

// Visits the loop's coedges from its start coedge along next, ending after the start
// coedge has been visited a second time, at a null next, or when visit answers true.
template <class Visit>
bool walkLoop(const MOD_LOOP& loop, Visit&& visit) {
  const MOD_COEDGE start = loop.start();
  int starts = 0;
  for (MOD_COEDGE c = start; !c.isNULL(); c = c.next()) {
    if (c.data() == start.data()) ++starts;
    if (visit(c)) return true;
    // Tested after the visit, so a loop A, B, C is visited as A, B, C, A. A null start gives no
    // visit and false.
    if (starts == 2) break;
  }
  return false;
}

double precisionOf(const MOD_EDGE& edge) {
  double precision = 0.0;
  edge.getPrecision(precision);
  return precision;
}

}  // namespace

int FaceDiffTol::TolerantEdgeKind(const MOD_EDGE& edge) {
  const int kind = edge.geometry().type();
  if (kind == mil_curve_bcurve) {
    const int simplified = edge.analytic_type();
    // A spline with no simpler form keeps the spline kind; analytic_type is not asked for other
    // kinds.
    if (simplified != mil_curve_none) return simplified;
  }
  return kind;
}

int FaceDiffTol::FindStartCoedges(const MOD_LOOP& loop1, const MOD_LOOP& loop2, MOD_COEDGE& coedge1,
                                  MOD_COEDGE& coedge2) {
  if (GetSurfaceClass() == 1 && (loop1.at_apex() || loop2.at_apex())) return 0;
  // A pair that is already complete is left alone; if either is null, the search may overwrite
  // both.
  if (!coedge1.isNULL() && !coedge2.isNULL()) return 0;
  const double t = detail::LengthTol();
  return walkLoop(loop1,
                  [&](const MOD_COEDGE& c1) {
                    const FRPosition start1 = c1.start_pos();
                    return walkLoop(loop2, [&](const MOD_COEDGE& c2) {
                      if (SameFirstMatch(c1.edge(), c2.edge())) {
                        coedge1 = c1;
                        coedge2 = c2;
                        return true;
                      }
                      // False moves on to the next coedge of loop2. Coincident starts end both
                      // walks even when the ends differ, and the coedges then stay as passed in,
                      // so a 1 does not by itself mean they were set.
                      if (!detail::Coincide(start1, c2.start_pos(), t)) return false;
                      if (detail::Coincide(c1.end_pos(), c2.end_pos(), t)) {
                        coedge1 = c1;
                        coedge2 = c2;
                      }
                      return true;
                    });
                  })
             ? 1
             : 0;
}

int FaceDiffTol::CompareSingleCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2) {
  const MOD_COEDGE c1 = loop1.start(), c2 = loop2.start();
  const MOD_EDGE e1 = c1.edge(), e2 = c2.edge();
  const double te = precisionOf(e1) + precisionOf(e2);
  // A known match returns before RecordMatch, so it is not recorded a second time here.
  if (SameFirstMatch(e1, e2)) return 1;
  const MOD_CURVE curve1 = e1.geometry(), curve2 = e2.geometry();
  const int k1 = curve1.type(), k2 = curve2.type();
  bool match = false;
  if (k1 == mil_curve_circle && k2 == mil_curve_circle) {
    FRPosition centre1, centre2;
    FRVector axis1, axis2;
    double r1 = 0.0, r2 = 0.0;
    curve1.getCircleParams(centre1, axis1, r1);
    curve2.getCircleParams(centre2, axis2, r2);
    // The axes take no part. With te 0.003, radii 5 and 5.002 agree; a difference of exactly te
    // would not.
    match = detail::Coincide(centre1, centre2, te) && detail::Agree(r1, r2, te);
  } else if (k1 == mil_curve_ellipse && k2 == mil_curve_ellipse) {
    FRPosition centre1, centre2;
    double major1 = 0.0, minor1 = 0.0, major2 = 0.0, minor2 = 0.0;
    FRVector majorAxis1, minorAxis1, majorAxis2, minorAxis2;
    curve1.getEllipseParams(centre1, major1, majorAxis1, minor1, minorAxis1);
    curve2.getEllipseParams(centre2, major2, majorAxis2, minor2, minorAxis2);
    const double alpha = detail::AngleTol();
    match = detail::Coincide(centre1, centre2, te) && detail::Agree(major1, major2, te) &&
            detail::Agree(minor1, minor2, te) &&
            detail::SameDirection(majorAxis1, majorAxis2, alpha) &&
            detail::SameDirection(minorAxis1, minorAxis2, alpha);
  } else if (k1 == k2) {
    FRPosition closest;
    double param = 0.0;
    const FRPosition mid1 = c1.mid_pos(), mid2 = c2.mid_pos();
    // Each midpoint must lie on the other edge. Both calls write to closest, so each Coincide has
    // to directly follow its own call.
    match = e1.getClosestPointOn(mid2, closest, param) && detail::Coincide(mid2, closest, te) &&
            e2.getClosestPointOn(mid1, closest, param) && detail::Coincide(mid1, closest, te) &&
            detail::Agree(c1.length(), c2.length(), te);
  }
  if (!match) return 0;
  RecordMatch(e1, e2, 0);
  MarkResolvedFaces(c1, c2);
  return 1;
}

int FaceDiffTol::DiffEdges() { return DiffEdgesWith(&FaceDiffTol::TolerantEdgeKind, false); }
