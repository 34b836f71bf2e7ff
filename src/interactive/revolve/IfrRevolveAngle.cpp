/*
 * Measures how far a set of faces turns about an axis line, by several routes that share one small
 * helper for projecting points and taking radial directions. The face route and the circle route
 * measure single arcs and add up those that continue one another, while the boundary route walks
 * sample points round a loop and adds signed steps. A further route spans loose points and
 * supports the circle route. Angles are in radians. Routes that return start, end and middle
 * points put them in anticlockwise order last, and skip this for a zero or full turn, which has no
 * distinct ends.
 */
#include "interactive/revolve/IfrRevolveAngle.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRSheetUtil.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/AFRRevFaceChain.h"
#include "interactive/revolve/IfrRevolveUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fr::interactive;

namespace {

// The geometry of a turn about the axis line through a position.
struct Axis {
  // A position on the axis line. Proj flattens points onto the plane through it normal to u, so
  // directions can be compared without their height along the axis.
  FRPosition at;
  FRUnitVector u;
  FRPosition Proj(const FRPosition& p) const { return p.project_on_plane(at, u); }
  FRPosition Foot(const FRPosition& p) const { return p.project(at, u); }
  // A point on the axis has no radial direction, so callers test OnAxis first or compare the
  // result with FRNullVector.
  FRUnitVector Dir(const FRPosition& p) const { return normalise(Proj(p) - at); }
  bool OnAxis(const FRPosition& p) const { return p.is_on_line(u, at) != 0; }
};

// Rounding can push the dot product of two unit vectors just past 1, say to 1.0000000001, where
// acos gives NaN. The clamp turns that into an angle of 0.
double Acos(double c) { return std::acos(std::max(-1.0, std::min(1.0, c))); }

// Callers read a count of 2 as a set closed round the axis: a whole cylinder has one outer loop at
// each end, a partial one has a single loop running round the patch.
int OuterBoundaryCount(const AFRList<int>& faces) {
  return FRRegion(faces).GetOuterLoops().num_entry();
}

// The start and end put so the sweep runs anticlockwise from start to end, and the middle
// half way round.
void OrientAndMiddle(const Axis& axis, double angle, FRPosition& start, FRPosition& end,
                     FRPosition& middle) {
  const FRUnitVector s = normalise(start - axis.at);
  const FRUnitVector m = normalise(middle - axis.at);
  const FRUnitVector e = normalise(end - axis.at);
  // At a half turn start and end are opposite and their cross product vanishes, so the side is
  // taken from the incoming middle, which must lie on the swept side.
  if (std::fabs(angle - FR_PI) < FR_RESABS) {
    if (parallel(normalise(s * m), axis.u) == -1) std::swap(start, end);
  } else if (angle > FR_PI + FR_RESABS) {
    // Beyond a half turn the short way from start to end must run clockwise. With 270 degrees,
    // start at 0 and end at 90 give a cross product along the axis, so they are swapped and the
    // sweep runs from 90 round to 0.
    if (parallel(normalise(s * e), axis.u) == 1) std::swap(start, end);
  } else if (angle < FR_PI - FR_RESABS) {
    if (parallel(normalise(s * e), axis.u) == -1) std::swap(start, end);
  }
  // The incoming middle has served its purpose above. The new one is the start turned by half the
  // angle, so this must follow the swaps.
  FRPosition turned = start;
  turned *= GetRotateTransf(angle / 2.0, axis.at, axis.u);
  middle = axis.Proj(turned);
}

// The group of a face: its split partners on its surface (plane) among the list.
AFRList<int> GroupIn(int face, const AFRList<int>& faces) {
  AFRList<int> set, group;
  (void)CollectSameSurfaceFaces(MOD_FACE(face), set);
  // The collector can return partners outside the caller's list, and these are dropped. The face
  // itself is added afterwards, so the group holds at least one face.
  for (int i = 0; i < set.num_entry(); ++i) {
    if (faces.find(set[i])) group.add(set[i]);
  }
  group.add(face);
  return group;
}

// Anything but a straight line counts, so ellipses and splines are measured by their end and
// middle positions too.
bool IsArc(const MOD_COEDGE& coedge) { return coedge.curve_type() != mil_curve_line; }

double ArcAngle(const MOD_COEDGE& coedge, const Axis& axis) {
  return IfrArcSweepAngle(coedge.start_pos(), coedge.end_pos(), coedge.mid_pos(), axis.at, axis.u);
}

// The plane through the axis position normal to the axis cut to the torus face's box and
// imprinted with the torus: the faces of the patch with one loop. False when the patch
// cannot be made.
bool TorusSectionFaces(const MOD_FACE& torus, const Axis& axis, AFRList<int>& faces,
                       MOD_BODY& patch, MOD_BODY& torusSheet) {
  MOD_SURFACE plane;
  if (!MIL_MODELER::mil_modeler.CreatePlaneSurface(axis.at, axis.u, plane)) return false;
  FRParBox range;
  MOD_BODY sheet;
  if (!plane.getUVRange(range) ||
      !MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, range, sheet)) {
    return false;
  }
  // The box grows by the tolerance so that the cut section lies inside the patch instead of
  // running along its border, which the loop test below depends on.
  FRBox box = torus.get_box();
  box.expand(FR_RESABS);
  const int cut = FRSheetUtil().GetBoxSheetIntersection(box, sheet, patch);
  (void)sheet.delete_body();
  if (!cut) return false;
  // The imprint works on a sheet made from the face. This is reached only after a successful cut,
  // so a false return leaves torusSheet unset; after true the caller deletes both bodies.
  torusSheet = torus.make_sheet();
  MODENT_LIST a, b, e1, e2, v1, v2;
  a.push(patch.face().data());
  b.push(torusSheet.face().data());
  (void)MIL_MODELER::mil_modeler.ImprintFaces(a, b, e1, e2, v1, v2);
  MODENT_LIST all;
  (void)patch.all_faces(all);
  // A partial torus marks out a ring sector with one loop. The plane left around it has the sector
  // as a hole, hence two loops, and is passed over.
  for (int i = 0; i < all.num_ents(); ++i) {
    if (MOD_FACE(all.get(i)).num_loops() == 1) faces.append(all.get(i));
  }
  return true;
}

}  // namespace

// The middle must lie half way along the arc, since it decides between the short and the long way
// round. The result does not depend on the direction of the arc or the sign of the axis.
double IfrArcSweepAngle(FRPosition start, FRPosition end, FRPosition middle,
                        FRPosition axisPosition, FRUnitVector axis) {
  const Axis a{axisPosition, axis};
  const FRPosition ps = a.Proj(start), pe = a.Proj(end), pm = a.Proj(middle);
  const FRVector vs = ps - a.Foot(ps), ve = pe - a.Foot(pe);
  if (vs.len() < FR_RESABS || ve.len() < FR_RESABS) return 0.0;
  const FRUnitVector u = normalise(vs), v = normalise(ve);
  double angle = 0.0;
  (void)u.angle(v, angle);
  const FRUnitVector w = normalise(pm - a.Foot(pm));
  // The middle sits at half the sweep, so its cosine with the start is positive below a half turn
  // and negative above. Ends 120 degrees apart with the middle at 60 give 120; with the middle at
  // 120 from the start on the other side they give 360 - 120 = 240. A closed circle has end on
  // start and the middle opposite, so 360 - 0.
  const double c = u % w;
  if (c > FR_RESABS) return angle;
  if (c < FR_RESABS) return kTwoPi - angle;
  return 0.0;
}

// Works in two passes: first a value per face from its largest arc and the arcs that continue it,
// then a total per face that adds the values of split partners lying beside it. The largest total
// is returned.
bool IfrAngleFromFaceArcs(AFRList<int> faces, FRUnitVector axis, FRPosition axisPosition,
                          MOD_COEDGE* coedge, double* angle) {
  const Axis a{axisPosition, axis};
  bool torusCase = false;
  MOD_BODY patch, torusSheet;
  // A lone torus face is replaced by its flat section across the axis. From here on faces holds
  // tags of the temporary patch, so the exits below go through cleanUp.
  if (faces.num_entry() == 1) {
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    if (!MILFace(faces[0]).GetSimplifiedSurfaceType2(type, simplified).GetValue()) return false;
    if (type == MIL_SURFACE_TORUS) {
      AFRList<int> section;
      if (!TorusSectionFaces(MOD_FACE(faces[0]), a, section, patch, torusSheet)) {
        if (!torusSheet.isNULL()) (void)torusSheet.delete_body();
        return false;
      }
      faces = section;
      torusCase = true;
    }
  }
  const auto cleanUp = [&] {
    if (!patch.isNULL()) (void)patch.delete_body();
    if (!torusSheet.isNULL()) (void)torusSheet.delete_body();
  };
  // A failure after this point leaves a full turn in angle, so callers must go by the return
  // value.
  if (angle) *angle = kTwoPi;
  const int n = faces.num_entry();
  if (n == 0) {
    cleanUp();
    return false;
  }
  std::vector<double> values(static_cast<size_t>(n), 0.0);
  std::vector<MOD_COEDGE> arcs(static_cast<size_t>(n));
  std::vector<int> boundaries(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const MOD_FACE face(faces[i]);
    const int count = OuterBoundaryCount(GroupIn(faces[i], faces));
    boundaries[static_cast<size_t>(i)] = count;
    if (count == 0) {
      cleanUp();
      return false;
    }
    // The group closes round the axis, so no arc needs measuring. The loop's first coedge merely
    // fills the arc slot.
    if (count == 2) {
      values[static_cast<size_t>(i)] = kTwoPi;
      arcs[static_cast<size_t>(i)] = face.external_loop().start();
      continue;
    }
    const std::vector<MOD_COEDGE> loop = [&] {
      std::vector<MOD_COEDGE> out;
      const MODENT_LIST c = LoopCoedges(face.external_loop());
      for (int k = 0; k < c.num_ents(); ++k) out.emplace_back(c.get(k));
      return out;
    }();
    const int count2 = static_cast<int>(loop.size());
    int chosen = -1;
    double best = 0.0;
    // The largest arc seeds the walk below. A loop of straight lines has no seed and fails the
    // whole call.
    for (int k = 0; k < count2; ++k) {
      if (!IsArc(loop[static_cast<size_t>(k)])) continue;
      const double d = ArcAngle(loop[static_cast<size_t>(k)], a);
      if (chosen < 0 || d > best) {
        chosen = k;
        best = d;
      }
    }
    if (chosen < 0) {
      cleanUp();
      return false;
    }
    // One rim may be cut into several edges. A half-turn rim split into 100 and 80 degrees starts
    // with 100, and the walk adds 80 to reach 180.
    double sum = best;
    std::vector<int> visited(static_cast<size_t>(count2), 0);
    visited[static_cast<size_t>(chosen)] = 1;
    // Steps along the loop from the seed while consecutive edges connect and border the same
    // neighbouring face, as pieces of one rim do. A change of neighbour means a corner and ends
    // the walk. The step limit stops it after one round, and visited keeps the second direction
    // from adding an arc again.
    const auto walk = [&](bool forward) {
      MOD_COEDGE current = loop[static_cast<size_t>(chosen)];
      for (int steps = 0; steps < count2 - 1; ++steps) {
        const MOD_COEDGE step = forward ? current.next() : current.previous();
        if (step.isNULL() || current.isNULL()) return;
        if (!AreConnected(current.edge(), step.edge(), nullptr)) return;
        const MOD_FACE f1 = current.owner_face_partner(), f2 = step.owner_face_partner();
        if (f1.isNULL() || f2.isNULL() || f1.data() != f2.data()) return;
        int at = -1;
        for (int k = 0; k < count2; ++k) {
          if (loop[static_cast<size_t>(k)].data() == step.data()) at = k;
        }
        if (IsArc(current) && IsArc(step) && at >= 0 && !visited[static_cast<size_t>(at)]) {
          sum += ArcAngle(step, a);
          visited[static_cast<size_t>(at)] = 1;
        }
        current = step;
      }
    };
    walk(false);
    // In a loop of one or two coedges previous and next are the same, and the backward walk has
    // already covered it.
    if (loop[static_cast<size_t>(chosen)].previous().data() !=
        loop[static_cast<size_t>(chosen)].next().data()) {
      walk(true);
    }
    values[static_cast<size_t>(i)] = sum;
    arcs[static_cast<size_t>(i)] = loop[static_cast<size_t>(chosen)];
  }
  // Sums are taken from values, not from the growing totals, so a partner's share enters once
  // whatever the order of the faces.
  std::vector<double> totals = values;
  for (int i = 0; i < n; ++i) {
    AFRList<int> group = GroupIn(faces[i], faces);
    const int count = OuterBoundaryCount(group);
    group.remove(faces[i]);
    const int across = arcs[static_cast<size_t>(i)].owner_face_partner().data();
    // If the face across the chosen arc is in the group, the pieces are stacked along the axis and
    // cover the same turn, so nothing is added. A closed group already has a full turn per face.
    // Otherwise the pieces lie side by side: two quarter cylinders give 90 + 90 = 180.
    if (group.find(across) || count == 2) continue;
    for (int g = 0; g < group.num_entry(); ++g) {
      int at = 0;
      if (faces.find(group[g], &at))
        totals[static_cast<size_t>(i)] += values[static_cast<size_t>(at)];
    }
  }
  size_t best = 0;
  for (size_t i = 1; i < totals.size(); ++i) {
    if (totals[i] > totals[best]) best = i;
  }
  // For a torus the arcs belong to the patch that cleanUp deletes, so coedge is left as the caller
  // set it.
  if (coedge && !torusCase) *coedge = arcs[best];
  if (angle) *angle = totals[best];
  cleanUp();
  return true;
}

// Returns 1 once something was measured, and 0 for missing input, a null axis vector or a boundary
// without coedges. The pointers other than faces are used unchecked. Each pass takes one group of
// split partners off the work list and measures its outer loops; the largest extent wins.
int IfrRevolveUtil::AngleFromBoundaries(AFRList<int>* faces, double* angle,
                                        FRPosition* axisPosition, FRUnitVector* axis,
                                        FRPosition* start, FRPosition* end,
                                        FRPosition* middle) const {
  *angle = 0.0;
  if (!faces || faces->num_entry() == 0 || *axis == FRNullVector) return 0;
  const Axis a{*axisPosition, *axis};
  int measured = 0;
  AFRList<int> work = *faces;
  while (work.num_entry() > 0) {
    const int face = work[0];
    AFRList<int> group;
    if (IfrSurfaceKind(face) == MIL_SURFACE_PLANE) {
      (void)CollectCoplanarFaces(MOD_FACE(face), group);
    } else {
      (void)CollectSameSurfaceFaces(MOD_FACE(face), group);
    }
    // The face must be in its own group, or the removal might leave it in the list and the loop
    // would not end.
    group.add(face);
    work.remove(group);
    const FRRegion region(group);
    const AFRList<FRBoundary*>& outer = region.GetOuterLoops();
    for (int b = 0; b < outer.num_entry(); ++b) {
      AFRList<int> coedges;
      outer[b]->GetBoundaryCoedges(coedges);
      if (coedges.num_entry() == 0) return 0;
      // A lone coedge is a closed curve with no corners to walk, so it is measured directly from
      // its start, middle and end.
      if (coedges.num_entry() == 1) {
        const MOD_COEDGE c(coedges[0]);
        if (c.analytic_curve_type() == mil_curve_line) continue;
        const double d = ArcAngle(c, a);
        if (d > *angle + FR_RESABS) {
          measured = 1;
          *angle = d;
          *start = c.start_pos();
          *middle = c.mid_pos();
          *end = c.end_pos();
        }
        continue;
      }
      std::vector<FRPosition> points;
      bool touches = false;
      for (int k = 0; k < coedges.num_entry(); ++k) {
        const MOD_COEDGE c(coedges[k]);
        *middle = a.Proj(c.mid_pos());
        // Steps that touch the axis are skipped below. An edge leaving the axis would lose its
        // whole first half with just a start and a middle, so quarter points are added to keep
        // more of its turn.
        if (a.OnAxis(c.start_pos())) {
          double t0 = 0.0, t1 = 0.0;
          (void)c.start_end_params_pos(&t0, &t1, nullptr, nullptr);
          points.push_back(c.start_pos());
          points.push_back(c.param_pos(t0 + (t1 - t0) / 4.0));
          points.push_back(c.mid_pos());
          points.push_back(c.param_pos(t0 + 3.0 * (t1 - t0) / 4.0));
          touches = true;
        } else {
          points.push_back(c.start_pos());
          points.push_back(c.mid_pos());
        }
      }
      if (points.size() < 2) continue;
      // Radial directions jump where the loop crosses the axis. Starting the walk there puts the
      // break at the ends of the running sum.
      if (touches) {
        const auto first = std::find_if(points.begin(), points.end(),
                                        [&](const FRPosition& p) { return a.OnAxis(p); });
        std::rotate(points.begin(), first, points.end());
      }
      const size_t k = points.size();
      double sum = 0.0, largest = 0.0, smallest = 0.0;
      FRPosition startCandidate = points[0], endCandidate = points[0];
      bool startSet = false, endSet = false;
      // Walks the closed polygon of points and tracks the signed turn from the first one. A
      // quarter patch entered at a corner gives 45, 90, 90, 45, 0, hence extremes 90 and 0;
      // entered half way along it gives 45, 0, -45, 0, hence 45 and -45. Both make an extent of
      // 90.
      for (size_t i = 0; i < k; ++i) {
        const FRPosition& from = points[i];
        const FRPosition& to = points[(i + 1) % k];
        if (a.OnAxis(from) || a.OnAxis(to)) continue;
        const FRVector cross = a.Dir(from) * a.Dir(to);
        if (normalise(cross) == FRNullVector) continue;
        const int sign = parallel(cross, a.u);
        if (sign == 0) continue;
        // The arc cosine gives the short way, so neighbouring points must be less than a half turn
        // apart. Adding the middle of each coedge keeps a semicircle in steps of 90 degrees.
        const double step = Acos(a.Dir(from) % a.Dir(to));
        *middle = to;
        measured = 1;
        sum += sign * step;
        // A new maximum moves the end to the point just reached. On the first move the point it
        // left becomes the start, unless a new minimum has already set one; the minimum below
        // mirrors this.
        if (sum > largest) {
          if (!startSet) {
            startCandidate = from;
            startSet = true;
          }
          endCandidate = to;
          endSet = true;
          largest = sum;
        }
        if (sum < smallest) {
          if (!endSet) {
            endCandidate = from;
            endSet = true;
          }
          startCandidate = to;
          startSet = true;
          smallest = sum;
        }
      }
      const double extent = std::fabs(largest) + std::fabs(smallest);
      if (extent > *angle + FR_RESABS) {
        *angle = extent;
        *start = startCandidate;
        *end = endCandidate;
      }
    }
  }
  if (*angle > kTwoPi + FR_RESABS) *angle = kTwoPi;
  // A full turn has no distinct ends and a zero one has no sense, so the points are returned
  // unordered.
  if (std::fabs(*angle - kTwoPi) < FR_RESABS || std::fabs(*angle) < FR_RESABS) return measured;
  OrientAndMiddle(a, *angle, *start, *end, *middle);
  return measured;
}

int IfrRevolveUtil::MeasureRevolveAngle(AFRList<int>* faces, FRPosition* axisPosition,
                                        FRUnitVector* axis, double* angle) const {
  *angle = 0.0;
  if (!faces || faces->num_entry() == 0) return 0;
  const int boundaries = OuterBoundaryCount(*faces);
  FRPosition start, end, middle;
  if (AngleFromBoundaries(faces, angle, axisPosition, axis, &start, &end, &middle) != 1) return 0;
  // Two outer loops mean a set closed round the axis, which is then held to a full turn; for
  // example, a measured 180 degrees is rejected, though angle still holds it.
  if (boundaries != 2) return 1;
  // A face set closed round the axis must measure a full turn.
  return kTwoPi - FR_RESABS <= *angle && *angle <= kTwoPi + FR_RESABS ? 1 : 0;
}

// The points are samples, not exact extremes. If the list is null or no sample can be read they
// stay untouched, so the caller must preset them.
int IfrNearFarPointsOnLoop(const AFRList<int>* coedges, const FRPosition* axisPosition,
                           const FRUnitVector* axis, FRPosition* farPoint, FRPosition* nearPoint) {
  const Axis a{*axisPosition, *axis};
  bool first = true;
  double farDistance = 0.0, nearDistance = 0.0;
  for (int i = 0; coedges && i < coedges->num_entry(); ++i) {
    const MILCoEdge coedge((*coedges)[i]);
    double t0 = 0.0, t1 = 0.0;
    if (!coedge.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetValue()) continue;
    // Takes 21 evenly spaced parameters per coedge, both ends included.
    for (int j = 0; j <= 20; ++j) {
      FRPosition p;
      if (!coedge.GetParamInfo(t0 + j * (t1 - t0) / 20.0, &p, nullptr, nullptr).GetValue())
        continue;
      const double d = p.distance(a.Foot(p));
      // The first readable sample seeds both results. Later ones must beat them by the tolerance,
      // so among equals the first is kept.
      if (first) {
        *farPoint = *nearPoint = p;
        farDistance = nearDistance = d;
        first = false;
      } else if (d > farDistance + FR_KERN_RESABS) {
        *farPoint = p;
        farDistance = d;
      } else if (d < nearDistance - FR_KERN_RESABS) {
        *nearPoint = p;
        nearDistance = d;
      }
    }
  }
  return 1;
}

// Fails if a point lies on the axis, as it has no direction. The first pass picks a reference
// direction at one end of the spread, the second measures offsets to either side of it.
int IfrAngularSpanOfPoints(int count, const FRPosition* points, const FRPosition* axisPosition,
                           const FRUnitVector* axis, double* angle) {
  if (count <= 1 || !points || !axis || *axis == FRNullVector) return 0;
  const Axis a{*axisPosition, *axis};
  const FRUnitVector d0 = a.Dir(points[0]);
  if (d0 == FRNullVector) return 0;
  bool anticlockwise = false;
  int candidate = -1;
  double best = 0.0;
  // Finds the point farthest anticlockwise from the first. With points at 0, 30 and -20 degrees
  // the last counts as 340 and becomes the reference; from there the offsets are 20, 50 and 0, a
  // span of 50.
  for (int i = 1; i < count; ++i) {
    const FRUnitVector d = a.Dir(points[i]);
    if (d == FRNullVector) return 0;
    double t = 0.0;
    (void)d.angle(d0, t);
    const int sense = parallel(d0 * d, a.u);
    if (sense == -1) t = kTwoPi - t;
    if (sense == 1 && t > FR_KERN_RESNOR) anticlockwise = true;
    if (candidate < 0 || t > best + FR_KERN_RESNOR) {
      best = t;
      candidate = i;
    }
  }
  const FRPosition reference = anticlockwise ? points[candidate] : a.Proj(points[0]);
  const FRUnitVector r = normalise(reference - a.at);
  // The smallest and largest offset on one side of the reference, kept as absolute values.
  struct Side {
    bool any = false;
    double largest = 0.0, smallest = 0.0;
    void Take(double v) {
      if (!any) {
        largest = smallest = v;
        any = true;
      } else {
        if (v > largest + FR_KERN_RESABS) largest = v;
        if (v < smallest - FR_KERN_RESABS) smallest = v;
      }
    }
  } positive, negative;
  for (int i = 0; i < count; ++i) {
    const FRUnitVector d = a.Dir(points[i]);
    double t = 0.0;
    (void)d.angle(r, t);
    if (parallel(r * d, a.u) == -1) t = -t;
    if (t > -FR_KERN_RESNOR) {
      positive.Take(t);
    } else {
      negative.Take(std::fabs(t));
    }
    // A point opposite the reference bounds both sides. For 0, 270 and 180 degrees in this order
    // the positive side spans 180 and the negative one runs from 90 to 180, together 270.
    if (std::fabs(t - FR_PI) < FR_KERN_RESNOR) negative.largest = t;
  }
  // If the positive side has just the reference itself, the negative side must be counted from 0.
  // Points at 0, 30 and 60 take 60 as reference, with offsets 60 and 30; without this the span
  // would be 30 instead of 60.
  if (positive.any && std::fabs(positive.largest) < FR_KERN_RESNOR) negative.smallest = 0.0;
  double span = 0.0;
  if (positive.any) span += std::fabs(positive.largest - positive.smallest);
  if (negative.any) span += std::fabs(negative.largest - negative.smallest);
  if (span > kTwoPi + FR_KERN_RESNOR) span = kTwoPi;
  *angle = span;
  return 1;
}

// Returns 1 for a non-empty face list even when no circle was found, in which case angle may be 0
// and callers have to check it.
int IfrRevolveUtil::AngleFromCoaxialCircles(AFRList<int>* faces, FRPosition* axisPosition,
                                            FRUnitVector* axis, double* angle, FRPosition* start,
                                            FRPosition* end, FRPosition* middle) const {
  *angle = 0.0;
  if (!faces || faces->num_entry() == 0) return 0;
  const Axis a{*axisPosition, *axis};
  MODENT_LIST circles;
  for (int i = 0; i < faces->num_entry(); ++i) {
    MODENT_LIST outer, inner;
    MOD_FACE((*faces)[i]).all_coedges(&outer, &inner);
    AddAll(outer, inner);
    for (int k = 0; k < outer.num_ents(); ++k) {
      const MOD_EDGE edge = MOD_COEDGE(outer.get(k)).edge();
      FRPosition centre;
      FRVector normal;
      double radius = 0.0;
      // Keeps circular edges whose own axis coincides with the given one; circles elsewhere, such
      // as those of a cross hole, say nothing about the turn.
      if (edge.getAnalyticCircleParams(centre, normal, radius) &&
          IdenticalAxis(centre, normalise(normal), a.at, a.u, FR_RESABS)) {
        circles.add(edge.data());
      }
    }
  }
  std::vector<FRPosition> points;
  MODENT_LIST grouped;
  for (int i = 0; i < circles.num_ents(); ++i) {
    if (Contains(grouped, circles.get(i))) continue;
    MODENT_LIST group;
    group.push(circles.get(i));
    grouped.add(circles.get(i));
    // The group grows while it is being read, so the search spreads through shared vertices until
    // the connected arcs are used up.
    for (int g = 0; g < group.num_ents(); ++g) {
      const MOD_EDGE edge(group.get(g));
      for (const MOD_VERTEX& vertex : {edge.start_vertex(), edge.end_vertex()}) {
        if (vertex.isNULL()) continue;
        MODENT_LIST at;
        (void)vertex.all_edges(at);
        for (int k = 0; k < at.num_ents(); ++k) {
          if (Contains(circles, at.get(k)) && !Contains(grouped, at.get(k))) {
            group.push(at.get(k));
            grouped.add(at.get(k));
          }
        }
      }
    }
    double sum = 0.0;
    for (int g = 0; g < group.num_ents(); ++g) {
      const MOD_EDGE edge(group.get(g));
      sum += IfrArcSweepAngle(edge.start_pos(), edge.end_pos(), edge.mid_pos(), a.at, a.u);
      *middle = a.Proj(edge.mid_pos());
      points.push_back(a.Proj(edge.start_pos()));
      points.push_back(a.Proj(edge.end_pos()));
    }
    if (sum > *angle + FR_RESABS) *angle = sum;
  }
  const FRRegion region(*faces);
  const AFRList<FRBoundary*>& outer = region.GetOuterLoops();
  // With two outer boundaries the turn between them may exceed that of the arcs, so the nearest
  // and farthest point of each are spanned as well.
  if (outer.num_entry() == 2) {
    FRPosition four[4];
    for (int b = 0; b < 2; ++b) {
      AFRList<int> coedges;
      outer[b]->GetBoundaryCoedges(coedges);
      // The points are preset to the axis position. A boundary without readable samples therefore
      // fails the span test and leaves the angle alone.
      FRPosition farPoint = a.at, nearPoint = a.at;
      (void)IfrNearFarPointsOnLoop(&coedges, &a.at, &a.u, &farPoint, &nearPoint);
      four[2 * b] = a.Proj(nearPoint);
      four[2 * b + 1] = a.Proj(farPoint);
      points.push_back(four[2 * b]);
      points.push_back(four[2 * b + 1]);
    }
    double span = 0.0;
    if (IfrAngularSpanOfPoints(4, four, &a.at, &a.u, &span) && span > *angle + FR_RESABS) {
      *angle = span;
    }
  }
  bool found = false;
  // Looks for two collected points that fit the angle. The arc cosine knows just the short way, so
  // the complement is tried too: for 270 degrees, points 90 apart fit because 360 - 90 = 270.
  for (size_t s = 0; s + 1 < points.size() && !found; ++s) {
    for (size_t e = 0; e < points.size() && !found; ++e) {
      const FRUnitVector ds = a.Dir(points[s]);
      const FRUnitVector de = a.Dir(points[e]);
      if (ds == FRNullVector) *start = points[s];
      if (de == FRNullVector) *end = points[e];
      const double t = Acos(ds % de);
      if (std::fabs(t - *angle) < FR_RESABS || std::fabs(kTwoPi - t - *angle) < FR_RESABS) {
        *start = points[s];
        *end = points[e];
        found = true;
      }
    }
  }
  if (*angle > kTwoPi - FR_RESABS || std::fabs(*angle) < FR_RESABS) return 1;
  OrientAndMiddle(a, *angle, *start, *end, *middle);
  return 1;
}
