// The planar profile sheet of a revolved feature from its section edges in the half-plane
// through the axis: each edge's ends turned into the half-plane from its face's ends, end
// edges whose radial closing would cross the profile dropped, and the profile closed along
// the axis (or, for a groove, along its larger radius).

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/FRProfileSegment.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/AFRRevFaceChain.h"
#include "interactive/revolve/AFRRevFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRParamUtils.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace fr::interactive;

namespace {

bool OnCurve(const MOD_EDGE& edge, const FRPosition& point) {
  return MILCurve(edge.geometry().data()).TestPointOnCurve(point).GetValue() != 0;
}

void Coords(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

FRProfileSegment* LineSegment(const FRPosition& from, const FRPosition& to) {
  MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(from, to);
  if (line.isNULL()) return nullptr;
  double s[3], e[3];
  Coords(from, s);
  Coords(to, e);
  const int tag = line.data();
  auto* segment = new FRProfileSegment(tag, s, e);
  (void)line.delete_curve();
  return segment;
}

}  // namespace

// Turns the point about the axis into the half-plane of the reference, keeping its height along
// the axis and its radius. With the z axis, reference (5, 0, 3) and point (0, 2, 7), d is (1, 0,
// 0), g is (0, 0, 7), r is 2, and out is (2, 0, 7). A reference on the axis gives no direction, so
// the result is 0 and out is left alone.
int IfrTurnIntoHalfPlane(FRPosition point, FRPosition axisPoint, FRUnitVector axis,
                         FRPosition reference, FRPosition& out) {
  if (axis == FRNullVector) return 0;
  const FRPosition f = reference.project(axisPoint, axis);
  const FRUnitVector d = normalise(reference - f);
  if (d == FRNullVector) return 0;
  const FRPosition g = point.project(axisPoint, axis);
  const double r = point.distance(g);
  out = g + r * FRVector(d);
  return out.is_on_plane(reference, normalise(FRVector(d) * FRVector(axis)));
}

// Which end comes first is not fixed: with two circles about the axis it follows the order of the
// end coedges, otherwise the higher axial extreme comes first. On failure first and second may be
// half written, so callers then put the edge's own ends in.
int IfrFaceEndPoints(const MOD_FACE& face, const FRUnitVector& axis, const FRPosition& axisPoint,
                     const FRUnitVector& /*normal*/, const FRPosition& reference, FRPosition& first,
                     FRPosition& second) {
  MODENT_LIST ends;
  if (!IfrGetEndCoedgesOfFace(face, ends, axisPoint, axis)) return 0;
  int result = 0, circles = 0;
  for (int i = 0; i < ends.num_ents() && circles < 2; ++i) {
    const MOD_COEDGE coedge(ends.get(i));
    FRPosition c;
    if (!OnCircleAlong(coedge, axis, c) || !c.is_on_line(axis, axisPoint)) continue;
    ++circles;
    result = IfrTurnIntoHalfPlane(coedge.mid_pos(), axisPoint, axis, reference,
                                  circles == 1 ? first : second);
  }
  if (circles == 2 && result) return 1;
  // The face's two axial extremes, from a copy of it laid along the x axis.
  MOD_BODY copy = face.make_sheet();
  if (copy.isNULL()) return 0;
  FRTransf forward, back;
  int ok = copy.alignToAxis(axisPoint, axis, forward, back);
  const MOD_FACE laid = copy.face();
  const FRBox box = laid.get_box();
  const FRPosition ends2[2] = {FRPosition(box.high().x(), 0.0, 0.0),
                               FRPosition(box.low().x(), 0.0, 0.0)};
  FRPosition* outs[2] = {&first, &second};
  // The extremes are found on the laid copy but wanted on the face where it lies. This relies on
  // the copy keeping the surface's parameters: the uv of the closest point, evaluated on the
  // face's own surface, brings the point back without the back transform.
  const MOD_SURFACE own = face.geometry();
  for (int i = 0; i < 2 && ok; ++i) {
    double uv[2] = {0.0, 0.0};
    const FRPosition closest = laid.get_closest_point(ends2[i]);
    ok = laid.geometry().param(closest, uv);
    FRPosition point;
    if (ok) ok = own.evaluate(uv[0], uv[1], 0, 0, &point, nullptr, nullptr);
    if (ok) ok = IfrTurnIntoHalfPlane(point, axisPoint, axis, reference, *outs[i]);
  }
  DeleteBody(copy);
  return ok ? 1 : 0;
}

// Tells whether a radial line from either end of the profile to the axis would cut one of its n
// segments; points holds n + 1 entries. index receives the end edge to drop, 0 or n - 1, not the
// segment that is cut.
int IfrFindCrossingEnd(const FRPosition* points, int n, FRUnitVector axis, FRPosition axisPoint,
                       int& index) {
  const auto foot = [&](const FRPosition& p) { return p.project(axisPoint, axis); };
  for (int side = 0; side < 2; ++side) {
    const FRPosition e = side == 0 ? points[0] : points[n];
    const FRUnitVector radial = normalise(e - foot(e));
    for (int j = 0; j < n; ++j) {
      const FRPosition t = points[j], v = points[j + 1];
      const FRPosition l = e.project(t, v - t);
      const FRUnitVector a = normalise(l - foot(l));
      const FRUnitVector b = normalise(l - l.project(e, axis));
      // First the segment's line must pass e on the axis side, then its ends must lie on both
      // sides of the radial line. As (axial, radius), e (0.02, 0.03) and the segment (0, 0.01) to
      // (0.05, 0.01) give a and b opposed, then s and u opposed: a crossing. A segment that starts
      // at e gives a null b and is passed over.
      if (std::fabs((a % b) + 1.0) >= FR_RESABS) continue;
      const FRUnitVector s = normalise(t - t.project(e, radial));
      const FRUnitVector u = normalise(v - v.project(e, radial));
      if (std::fabs((s % u) + 1.0) < FR_RESABS) {
        index = side == 0 ? 0 : n - 1;
        return 1;
      }
    }
  }
  return 0;
}

// Edges, faces and points stay in step: edge k belongs to face k and runs between points k and k +
// 1. Dropping the first edge therefore removes point 0, and dropping the last removes the final
// point. The last remaining edge is not dropped, and trimming stops for both ends at a crossing
// edge whose face was picked.
int IfrTrimCrossingEnds(AFRList<int>& faces, std::vector<FRPosition>& points, MODENT_LIST& edges,
                        const FRUnitVector& axis, const FRPosition& axisPoint,
                        const AFRList<int>* picked) {
  int removed = 0;
  const auto foot = [&](const FRPosition& p) { return p.project(axisPoint, axis); };
  const auto drop = [&](int k) {
    (void)edges.remove(edges.get(k));
    faces.remove_index(k);
    if (k == 0)
      points.erase(points.begin());
    else
      points.erase(points.begin() + k + 1);
    ++removed;
  };
  for (int k = 0; edges.num_ents() > 1 &&
                  IfrFindCrossingEnd(points.data(), edges.num_ents(), axis, axisPoint, k);) {
    if (picked && picked->find(faces[k])) break;
    drop(k);
    if (edges.num_ents() < 1) break;
    const int at = k == 0 ? 0 : edges.num_ents();
    const FRPosition x = points[static_cast<size_t>(at)];
    const FRPosition y = points[static_cast<size_t>(std::abs(at - 1))];
    // The edge beyond is itself a radial line to the axis: it goes too.
    if (edges.num_ents() > 1 && normalise(x - foot(x)) == normalise(x - y))
      drop(k == 0 ? 0 : edges.num_ents() - 1);
  }
  return removed;
}

void IfrSheetFromSectionEdges(MOD_BODY& sheet, const MODENT_LIST& edges, const FRUnitVector& normal,
                              const FRUnitVector& axis, const FRPosition& axisPoint, int groove) {
  sheet = MOD_BODY();
  if (edges.num_ents() == 0) return;
  // all owns the segments, while ordered and profile only point at them. Closing lines must go
  // into all as well, and release must come after the sheet is made.
  FRProfile all;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    MOD_CURVE copy = edge.sense() == 0 ? edge.geometry().reverse() : edge.geometry().copy();
    if (copy.isNULL()) continue;
    double s[3], e[3];
    Coords(edge.start_pos(), s);
    Coords(edge.end_pos(), e);
    const int tag = copy.data();
    all.append(new FRProfileSegment(tag, s, e));
    (void)copy.delete_curve();
  }
  FRParamUtils utils;
  AFR_Lin_List ordered;
  FRProfile profile;
  const auto release = [&] {
    for (int i = 0; i < all.num_entry(); ++i) delete all[i];
    all.clear();
  };
  if (!utils.OrderProfileList(&all, ordered, nullptr)) {
    release();
    return;
  }
  for (int i = 0; i < ordered.num_entry(); ++i)
    profile.append(static_cast<FRProfileSegment*>(ordered[i]));
  const int closed = utils.ArrangeProfileList(profile, 0.0);
  if (!closed && profile.num_entry() > 0) {
    double s[3], e[3];
    profile[0]->GetStartPos(s);
    profile[profile.num_entry() - 1]->GetEndPos(e);
    const FRPosition start(s), end(e);
    const FRPosition q = start.project(axisPoint, axis), r = end.project(axisPoint, axis);
    const double dS = start.distance(q), dE = end.distance(r), dQR = q.distance(r);
    if ((dS >= FR_RESABS || dE >= FR_RESABS) && dQR > FR_RESABS) {
      FRProfileSegment* front = nullptr;
      FRProfileSegment* back = nullptr;
      if (!groove) {
        if (dS >= FR_RESABS) front = LineSegment(q, start);
        if (dE >= FR_RESABS) back = LineSegment(end, r);
      } else {
        FRUnitVector w = normalise(start - q);
        if (w == FRNullVector) w = normalise(end - r);
        // With the start at radius 0.03 and the end at 0.05, g is 0.02 and k lies at radius 0.05
        // level with the start: back runs along the axis from the end to k, and front drops
        // radially to the start. Equal radii add no line here.
        const double g = std::fabs(dE - dS);
        if (dE > dS + FR_RESABS || dS > dE + FR_RESABS) {
          // Closed along the larger radius.
          const FRPosition k =
              dE > dS + FR_RESABS ? start + g * FRVector(w) : end + g * FRVector(w);
          front = LineSegment(k, start);
          back = LineSegment(end, k);
        }
      }
      if (front) {
        all.append(front);
        profile.ins(front, 0);
      }
      if (back) {
        all.append(back);
        profile.append(back);
      }
    }
  }
  (void)utils.CreateSheetBodyFromProfile(&profile, normal, sheet, 1, 1, 0.0);
  release();
}

// Edges and faces are matched by index and must be equal in number, or the result is a null body.
// Both lists can come back shorter, as trimming drops crossing ends from them.
MOD_BODY IfrBuildProfileSheetFromSection(MODENT_LIST& edges, AFRList<int>& faces,
                                         const FRUnitVector& normal, int closed,
                                         const FRUnitVector& axis, const FRPosition& axisPoint,
                                         const AFRList<int>* picked, int groove) {
  int n = edges.num_ents();
  if (n == 0 || faces.num_entry() != n) return MOD_BODY();
  const auto foot = [&](const FRPosition& p) { return p.project(axisPoint, axis); };
  const auto onAxis = [&](const FRPosition& p) { return p.is_on_line(axis, axisPoint) != 0; };
  std::vector<FRPosition> points(static_cast<size_t>(n) + 1);
  // count is the number of corners in use. For three open edges it starts at 3, becomes 4 with the
  // last free end, and reaches 6 when the feet of both ends are added, which the resize to n + 3
  // leaves room for.
  int count = n;
  const auto ends = [&](int i, FRPosition& a, FRPosition& b) {
    const MOD_EDGE edge(edges.get(i));
    // IfrTurnIntoHalfPlane needs a reference off the axis, so the edge's end stands in when its
    // start lies on it.
    const FRPosition reference = onAxis(edge.start_pos()) ? edge.end_pos() : edge.start_pos();
    if (!IfrFaceEndPoints(MOD_FACE(faces[i]), axis, axisPoint, normal, reference, a, b) ||
        !OnCurve(edge, a) || !OnCurve(edge, b)) {
      a = edge.start_pos();
      b = edge.end_pos();
    }
  };
  if (n == 1) {
    const MOD_EDGE edge(edges.get(0));
    if (!IfrFaceEndPoints(MOD_FACE(faces[0]), axis, axisPoint, normal, edge.start_pos(), points[0],
                          points[1])) {
      points[0] = edge.start_pos();
      points[1] = edge.end_pos();
    }
    if (!closed) count = 2;
  }
  for (int i = 0; i + 1 < n; ++i) {
    FRPosition l, m, nn, o;
    ends(i, l, m);
    ends(i + 1, nn, o);
    if (!(l == nn || l == o || m == nn || m == o)) {
      const MOD_EDGE e1(edges.get(i)), e2(edges.get(i + 1));
      l = e1.start_pos();
      m = e1.end_pos();
      nn = e2.start_pos();
      o = e2.end_pos();
    }
    FRPosition shared, other;
    if (l == nn || l == o) {
      points[static_cast<size_t>(i)] = m;
      shared = l;
      other = l == nn ? o : nn;
    } else if (m == nn || m == o) {
      points[static_cast<size_t>(i)] = l;
      shared = m;
      other = m == nn ? o : nn;
    } else {
      return MOD_BODY();  // consecutive edges do not meet
    }
    if (i == n - 2) {
      points[static_cast<size_t>(n - 1)] = shared;
      if (!closed) {
        points[static_cast<size_t>(n)] = other;
        ++count;
      }
    }
  }
  if (!closed && !groove) {
    const int trimmed = IfrTrimCrossingEnds(faces, points, edges, axis, axisPoint, picked);
    n -= trimmed;
    count -= trimmed;
  }
  points.resize(static_cast<size_t>(n) + 3);
  // Ends at the same height along the axis can be joined by a straight radial line, so no feet on
  // the axis are added: as (axial, radius), ends (0.02, 0.03) and (0.02, 0.01) give a dot product
  // of 0.
  if (std::fabs(normalise(points[static_cast<size_t>(n)] - points[0]) % axis) < FR_RESABS)
    closed = 1;
  if (!closed && !groove) {
    // The foot of the last point comes before that of the first, so the corners run on round the
    // section in order.
    if (!onAxis(points[static_cast<size_t>(n)]))
      points[static_cast<size_t>(count++)] = foot(points[static_cast<size_t>(n)]);
    if (!onAxis(points[0])) points[static_cast<size_t>(count++)] = foot(points[0]);
  }
  MOD_BODY sheet;
  IfrSheetFromSectionEdges(sheet, edges, normal, axis, axisPoint, groove);
  int valid = 0;
  // The polygon of corners is the second choice, used when the sheet built from the edges is null
  // or fails its check.
  if (sheet.isNULL() || !sheet.mil_check(valid) || !valid) {
    DeleteBody(sheet);
    std::vector<FRPosition> corners(points.begin(), points.begin() + count);
    sheet =
        MIL_MODELER::mil_modeler.CreateProfileSheetBody(edges, corners.data(), count, normal, 0);
    valid = 0;
    if (sheet.isNULL() || !sheet.mil_check(valid) || !valid) DeleteBody(sheet);
  }
  return sheet;
}
