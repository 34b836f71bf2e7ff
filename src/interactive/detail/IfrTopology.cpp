/*
 * Wraps modeler queries on faces, loops, coedges and bodies, and moves tags between the two list
 * types. The functions keep no state between calls. PlaneExtent alone holds data, read once from a
 * face when it is built and tested against points later. The loop and neighbour queries add
 * nothing for a null handle.
 */
#include "interactive/detail/IfrTopology.h"

#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::interactive {

PlaneExtent::PlaneExtent(const MOD_FACE& face) : m_box(face.get_box()) {
  if (face.isNULL() || !HasPlaneSurface(face)) return;
  m_surface = face.geometry();
  m_inPlane = !m_surface.isNULL() && face.GetUVBounds(m_bounds) == 1;
}

bool PlaneExtent::Holds(const FRPosition& point) const {
  if (!m_inPlane) return (m_box >> point) != 0;
  constexpr double kTolerance = 1e-6;
  double uv[2] = {0.0, 0.0};
  if (!m_surface.param(point, uv)) return (m_box >> point) != 0;
  // The bounds run u low, u high, v low, v high: with {0, 10, 0, 5} a u of 10.0000005 is held and
  // one of 10.00001 is not.
  return uv[0] >= m_bounds[0] - kTolerance && uv[0] <= m_bounds[1] + kTolerance &&
         uv[1] >= m_bounds[2] - kTolerance && uv[1] <= m_bounds[3] + kTolerance;
}

bool IsPlanarFace(const MOD_FACE& face) {
  return !face.isNULL() && face.analytic_type() == mil_surf_plane;
}

bool HasPlaneSurface(const MOD_FACE& face) {
  return !face.isNULL() && face.geometry().type() == mil_surf_plane;
}

int MidConvexity(const MOD_COEDGE& coedge, double* angle) {
  double a = 0.0;
  const int convexity = coedge.edge_mid_convexity(&a);
  if (angle) *angle = a;
  return convexity;
}

AFRList<int> ToList(const MODENT_LIST& tags) {
  AFRList<int> out;
  for (int i = 0; i < tags.num_ents(); ++i) out.append(tags.get(i));
  return out;
}

MODENT_LIST ToEntList(const AFRList<int>& tags) {
  MODENT_LIST out;
  for (int i = 0; i < tags.num_entry(); ++i) out.push(tags[i]);
  return out;
}

void AddAll(AFRList<int>& to, const AFRList<int>& from) {
  for (int i = 0; i < from.num_entry(); ++i) to.add(from[i]);
}

void AddAll(MODENT_LIST& to, const MODENT_LIST& from) {
  for (int i = 0; i < from.num_ents(); ++i) to.add(from.get(i));
}

bool Contains(const MODENT_LIST& list, int tag) { return list.find(tag) != 0; }

MODENT_LIST LoopCoedges(const MOD_LOOP& loop) {
  MODENT_LIST coedges;
  if (!loop.isNULL()) (void)loop.all_coedges(coedges);
  return coedges;
}

void FaceLoops(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner) {
  if (!face.isNULL()) face.all_loops(outer, inner);
}

MODENT_LIST AdjacentFaces(const MOD_FACE& face) {
  MODENT_LIST all, once;
  if (face.isNULL()) return once;
  (void)face.get_adjacent_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    // add drops repeats, so a neighbour met along several edges is listed once; the face itself,
    // which can lie across its own seam, is left out.
    if (all.get(i) != 0 && all.get(i) != face.data()) once.add(all.get(i));
  }
  return once;
}

FROutcome IfrRow(int row) { return FROutcome(FRIfrError.MessageCode(row)); }

void DeleteBody(MOD_BODY& body) {
  if (!body.isNULL()) (void)body.delete_body();
  // The handle is emptied whatever delete_body reports, so the old tag cannot be used again
  // through it.
  body = MOD_BODY();
}

bool OnCircleAlong(const MOD_COEDGE& coedge, const FRUnitVector& axis, FRPosition& centre) {
  // This query's centre goes to a local, so the caller's centre stays untouched when the edge is
  // no circle.
  FRPosition at;
  double radius = 0.0;
  if (coedge.type(&at, &radius) != mil_curve_circle) return false;
  FRVector circleAxis;
  if (!coedge.curve().getCircleParams(centre, circleAxis, radius)) return false;
  const FRUnitVector n = normalise(circleAxis);
  return n == axis || n == FRVector(-axis);
}

}  // namespace fr::interactive
