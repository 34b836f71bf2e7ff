/*
 * Decides which piece of outline stands for one slab between two stations on the turning axis.
 * EvaluateSlab first finds the outermost radial face, then ResolveSlab weighs its radius against
 * the coaxial generating curves, which SlabPiece cuts to the slab. The outcome is a piece of such
 * a curve (exact 1), a line parallel to the axis, or a sloping line joining raised ends. Where a
 * radial face reaches farther than the coaxial piece, edge classes and a sampled region test can
 * still let the coaxial piece stand. The records in m_coaxial and m_radial must be filled
 * beforehand, as they are only read here.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const FRVector kSlabAxis(0.0, 0.0, 1.0);

// The tolerance widens the range at both ends, so a face that stops exactly at a slab boundary
// still covers the slab despite rounding.
bool CoversSlab(const FRInterval& range, double zlo, double zhi) {
  return range.low() - FR_RESABS < zlo && zhi < range.high() + FR_RESABS;
}

// Edge class of a coedge's edge at one place; 8 when the reading fails.
int EdgeClassAt(const MILCoEdge& coedge, int where) {
  MILEdgeAngleType cls = MIL_EDGE_UNDETERMINED;
  double angle = 0.0;
  if (where == 0) (void)coedge.GetEdgeStartAngleType(cls, angle);
  if (where == 1) (void)coedge.GetEdgeMidAngleType(cls, angle);
  if (where == 2) (void)coedge.GetEdgeEndAngleType(cls, angle);
  return cls;
}

bool IsConvexOrSmoothConvex(int cls) {
  return cls == MIL_EDGE_CONVEX || cls == MIL_EDGE_SMOOTH_CONVEX;
}

}  // namespace

int AafrRevolveProfileBuilder::ClosedCurvePeriod(const MOD_CURVE& curve, int& closed,
                                                 double& period) {
  return fr::turn::detail::ClosedCurvePeriod(curve, closed, period);
}

// The line goes through Made, so the run owns it and deletes it with its working data. Start and
// end follow the line's parameter, not the order of the arguments, to agree with the range.
int AafrRevolveProfileBuilder::MakeLineRecord(const FRPosition& a, const FRPosition& b,
                                              ProfileSegmentRecord* record) {
  if (!record) return 0;
  const MOD_CURVE line = Made(MIL_MODELER::mil_modeler.CreateLineSegment(a, b));
  double ta = 0.0, tb = 0.0;
  (void)line.GetParam(a, ta);
  (void)line.GetParam(b, tb);
  record->curve = line;
  record->range = FRInterval(ta, tb);
  record->start = ta <= tb ? a : b;
  record->end = ta <= tb ? b : a;
  return 1;
}

int AafrRevolveProfileBuilder::EvaluateSlab(double zlo, double zhi, ProfileSegmentRecord& segment,
                                            double& radius, int& exact) {
  MOD_FACE face;
  radius = OuterRadialRadius(zlo, zhi, face);
  return ResolveSlab(radius, face, zlo, zhi, segment, exact);
}

// Returns the largest radius among the radial faces that count for the slab, with the face in
// question, or -1.0 with face untouched when none counts.
double AafrRevolveProfileBuilder::OuterRadialRadius(double zlo, double zhi, MOD_FACE& face) {
  double best = -1.0;
  const bool steps = UsesStepLimits() != 0;
  for (const RadialFaceRecord& record : m_radial) {
    const double low = record.axialRange.low(), high = record.axialRange.high();
    bool counts = CoversSlab(record.axialRange, zlo, zhi);
    if (!counts && steps) {
      // With step limits in use, a face need not span the slab: it also counts when it lies wholly
      // inside or has one end strictly inside. For a slab from 0 to 10, a face from 4 to 15 counts
      // through its low end.
      counts = (low > zlo - FR_RESABS && high < zhi + FR_RESABS) ||
               (zlo + FR_RESABS < low && low < zhi - FR_RESABS) ||
               (zlo + FR_RESABS < high && high < zhi - FR_RESABS);
    }
    // The radius of the whole face bounds what it can reach in the slab, so a face that cannot
    // beat best is skipped before any costly query. On a tie the earlier record stays.
    if (!counts || !(record.radius - FR_RESABS > best)) continue;
    face = record.face;
    if (!m_refined) {
      best = record.radius;
      continue;
    }
    // Only what the face reaches within the slab counts.
    mil_surf_type kind = mil_surf_unknown;
    int simplified = 0;
    (void)record.face.surf_type(kind, simplified);
    const int boundary =
        kind == mil_surf_cone || kind == mil_surf_torus || kind == mil_surf_other ? 0 : 1;
    double d = 0.0;
    const FRPosition from(0.0, 0.0, zlo), to(0.0, 0.0, zhi);
    // The second query runs only if the first one fails. If both fail, the radius of the whole
    // face stands in.
    if (MIL_MODELER::mil_modeler.GetMaxDistanceFromAxisInInterval(
            record.face, FRPosition(), kSlabAxis, from, to, boundary, 64, d) == 1 ||
        MIL_MODELER::mil_modeler.GetMaxDistanceFromAxisInInterval(
            record.face, FRPosition(), kSlabAxis, from, to, boundary, 128, d) == 1) {
      if (best + FR_KERN_RESABS < d) best = d;
    } else {
      best = record.radius;
    }
  }
  return best;
}

// Picks the slab's piece in stages: the farthest coaxial piece, a bridge where another coaxial
// piece beats it at an end, the contest with the radial face, and in refined mode a check against
// fitted faces. Returns 0 only if neither kind of face is present.
int AafrRevolveProfileBuilder::ResolveSlab(double& radius, const MOD_FACE& radialFace, double zlo,
                                           double zhi, ProfileSegmentRecord& segment, int& exact) {
  // The coaxial piece that reaches farthest out.
  double best = -1.0;
  const CoaxialFaceRecord* winner = nullptr;
  FRPosition pa, pb;
  FRInterval winnerRange;
  for (const CoaxialFaceRecord& record : m_coaxial) {
    if (!CoversSlab(record.axialRange, zlo, zhi)) continue;
    FRPosition ends[3];
    FRInterval range;
    if (!SlabPiece(record, zlo, zhi, ends, range)) continue;
    // The reach is the largest x of the two ends and the middle of the piece, so an arc bulging
    // between its ends is credited with its middle point.
    double reach = ends[1].x() + FR_RESABS >= ends[0].x() ? ends[1].x() : ends[0].x();
    if (!(reach + FR_KERN_RESABS >= ends[2].x())) reach = ends[2].x();
    // A later piece must win by at least FR_RESABS, so among near equals the first record is kept.
    if (reach >= best + FR_RESABS) {
      winner = &record;
      pa = ends[0];
      pb = ends[1];
      winnerRange = range;
      best = reach;
    }
  }
  if (best == -1.0 && radius == -1.0) return 0;

  if (winner) {
    // Another coaxial piece reaching farther at one of the slab's ends: a straight bridge.
    bool bridged = false;
    for (const CoaxialFaceRecord& record : m_coaxial) {
      if (record.face.data() == winner->face.data() || !CoversSlab(record.axialRange, zlo, zhi)) {
        continue;
      }
      FRPosition ends[3];
      FRInterval range;
      if (!SlabPiece(record, zlo, zhi, ends, range)) continue;
      for (int k = 0; k < 2; ++k) {
        const FRPosition& w = ends[k];
        // The ends are ordered by curve parameter, so either one may be the lower station; they
        // are paired by z instead of index. If the winner runs from x 0.05 to 0.03 and another
        // piece stays at 0.04, only the second end rises, and the bridge runs from 0.05 to 0.04.
        if (std::fabs(w.z() - pa.z()) < FR_KERN_RESABS) {
          if (pa.x() + FR_KERN_RESABS < w.x()) {
            pa = w;
            bridged = true;
          }
        } else if (std::fabs(w.z() - pb.z()) < FR_KERN_RESABS && pb.x() + FR_KERN_RESABS < w.x()) {
          pb = w;
          bridged = true;
        }
      }
    }
    if (bridged) {
      (void)MakeLineRecord(pa, pb, &segment);
      segment.face = radialFace;
      segment.kind = 1;
      exact = 0;
      return 1;
    }
  }

  ProfileSegmentRecord piece;
  if (winner) {
    piece.curve = winner->curve;
    piece.range = winnerRange;
    piece.start = pa;
    piece.end = pb;
    piece.face = winner->face;
    piece.kind = 2;
  }
  bool coaxialWins = false, firstWay = false;
  // A tie within FR_RESABS goes to the coaxial piece, which keeps the true curve in the profile.
  // With no radial face, radius is -1.0 and a coaxial winner passes here too.
  if (radius - FR_RESABS < best) {
    coaxialWins = firstWay = true;
    radius = best;
  } else if (winner && IsRadialFaceWithinCoaxialFace(winner->face, radialFace, piece)) {
    coaxialWins = true;
  }
  // Also reached when there is no coaxial winner at all. A radius of 0.05 between stations 0.01
  // and 0.03 gives the line from (0.05, 0, 0.01) to (0.05, 0, 0.03).
  if (!coaxialWins) {
    (void)MakeLineRecord(FRPosition(radius, 0.0, zlo), FRPosition(radius, 0.0, zhi), &segment);
    segment.face = radialFace;
    segment.kind = 1;
    exact = 0;
    return 1;
  }

  if (m_refined && firstWay) {
    // Station check: a fitted radial face that still reaches beyond the piece somewhere in
    // the slab pushes the piece's ends out to a line.
    for (const RadialFaceRecord& record : m_radial) {
      const double low = record.axialRange.low(), high = record.axialRange.high();
      // At least one end of the face's span must fall within the slab, give or take FR_RESABS.
      const bool inSlab = (low + FR_RESABS > zlo && low - FR_RESABS < zhi) ||
                          (zlo < high + FR_RESABS && zhi > high - FR_RESABS);
      mil_surf_type kind = mil_surf_unknown;
      int simplified = 0;
      (void)record.face.surf_type(kind, simplified);
      if (!inSlab || !simplified) continue;
      constexpr int kStations = 16;
      double radii[kStations] = {}, stations[kStations] = {};
      if (MIL_MODELER::mil_modeler.GetMaxProfileFromAxisInInterval(
              record.face, FRPosition(), kSlabAxis, FRPosition(0.0, 0.0, zlo),
              FRPosition(0.0, 0.0, zhi), 0, 64, kStations, radii, stations) != 1) {
        continue;
      }
      bool moved = false;
      for (int i = 0; i < kStations; ++i) {
        // The radius of the line from pa to pb at the station.
        const double dz = pb.z() - pa.z();
        // Stations are offsets from zlo. With pa at x 0.04, z 0 and pb at x 0.06, z 0.02, the
        // station 0.005 above zlo = 0 has reference 0.045. A piece at constant z has no slope to
        // follow, so its larger x is used.
        const double reference =
            std::fabs(dz) < FR_KERN_RESABS
                ? std::max(pa.x(), pb.x())
                : pa.x() + (pb.x() - pa.x()) * (zlo + stations[i] - pa.z()) / dz;
        if (!(radii[i] > reference + FR_KERN_RESABS)) continue;
        if (pa.x() + FR_KERN_RESABS < radii[i]) {
          // Moving an end also moves the reference line, so the stations that follow are compared
          // with the raised line.
          pa.x() = radii[i];
          moved = true;
        } else if (pb.x() + FR_KERN_RESABS < radii[i]) {
          pb.x() = radii[i];
          moved = true;
        }
      }
      if (moved) {
        (void)MakeLineRecord(pa, pb, &segment);
        segment.face = record.face;
        segment.kind = 1;
        exact = 0;
        return 1;
      }
    }
  }
  segment = piece;
  exact = 1;
  return 1;
}

// Cuts a generating curve to the slab. The two ends come back in order of parameter, followed by
// the point at the middle parameter, and range always runs from low to high. Returns 0 if the
// curve cannot be located at either station.
int AafrRevolveProfileBuilder::SlabPiece(const CoaxialFaceRecord& record, double zlo, double zhi,
                                         FRPosition ends[3], FRInterval& range) {
  const MOD_CURVE& c = record.curve;
  const double t0 = record.range.low(), t1 = record.range.high();
  const FRPosition a = c.eval_position(t0), b = c.eval_position(t1);
  auto atStation = [&](double z, FRPosition& point, double& t) {
    // A station at an end of the curve takes that end directly, so the result does not hang on an
    // intersection right at the limit of the range.
    if (std::fabs(a.z() - z) < FR_RESABS) {
      point = a;
      t = t0;
      return true;
    }
    if (std::fabs(b.z() - z) < FR_RESABS) {
      point = b;
      t = t1;
      return true;
    }
    MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0.0, 0.0, z),
                                                                FRPosition(1.0, 0.0, z));
    const int found = CurveAtStation(c, record.range, line, point, t);
    // This line serves a single query and is not registered with Made, so it has to be deleted
    // here.
    if (!line.isNULL()) (void)line.delete_curve();
    return found == 1;
  };
  FRPosition pl, ph;
  double tl = 0.0, th = 0.0;
  if (!atStation(zlo, pl, tl) || !atStation(zhi, ph, th)) return 0;
  // A curve may run against the axis. If zlo falls at parameter 2 and zhi at 1, the ends are
  // swapped, the range becomes 1 to 2 and the middle is taken at 1.5.
  if (th - FR_RESABS > tl) {
    ends[0] = pl;
    ends[1] = ph;
    ends[2] = c.eval_position(tl + (th - tl) / 2.0);
    range = FRInterval(tl, th);
  } else {
    ends[0] = ph;
    ends[1] = pl;
    ends[2] = c.eval_position(th + (tl - th) / 2.0);
    range = FRInterval(th, tl);
  }
  return 1;
}

// Finds where the curve crosses a station line, with its parameter. More than two crossings, or
// two that the range cannot tell apart, return 0.
int AafrRevolveProfileBuilder::CurveAtStation(const MOD_CURVE& curve, const FRInterval& range,
                                              const MOD_CURVE& line, FRPosition& point,
                                              double& parameter) {
  int count = 0;
  FRPosition* raw = nullptr;
  if (MilIntersectors().IntersectCurveWithCurve(line, curve, count, raw) != 1) return 0;
  // The intersector hands over an array that must be freed, and this owner does so on every return
  // below.
  const std::unique_ptr<FRPosition[]> points(raw);
  if (count < 1 || count > 2) return 0;
  int closed = 0;
  double period = 0.0;
  (void)ClosedCurvePeriod(curve, closed, period);
  // The parameter of a crossing within the range, a turn of a closed curve on where needed.
  auto inRange = [&](double t, double& within) {
    if (t > range.low() - FR_RESABS && t < range.high() + FR_RESABS) {
      within = t;
      return true;
    }
    // On a closed curve the reported parameter can lie one period below the face's range. With
    // period 6.28 and range 3 to 4, a parameter of -2.78 becomes 3.50.
    if (closed && t + period > range.low() - FR_RESABS && t + period < range.high() + FR_RESABS) {
      within = t + period;
      return true;
    }
    return false;
  };
  double s[2] = {0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    if (curve.GetParam(points[i], s[i]) != 1) return 0;
  }
  if (count == 1) {
    point = points[0];
    // A lone crossing leaves nothing to choose between, so it is taken with its raw parameter even
    // when that lies outside the range.
    if (!inRange(s[0], parameter)) parameter = s[0];
    return 1;
  }
  double first = 0.0, second = 0.0;
  const bool firstIn = inRange(s[0], first), secondIn = inRange(s[1], second);
  // Both crossings lie on the covered part of the curve, so neither can be preferred and the
  // station counts as not found.
  if (firstIn && secondIn) return 0;
  if (firstIn) {
    point = points[0];
    parameter = first;
    return 1;
  }
  if (secondIn) {
    point = points[1];
    parameter = second;
    return 1;
  }
  return 0;
}

// Tells whether the radial face, although its radius is larger, may be left to the coaxial piece.
// An edge common to both faces settles it; failing that, the radial face's edges that lie on the
// coaxial surface are tried until one passes.
int AafrRevolveProfileBuilder::IsRadialFaceWithinCoaxialFace(const MOD_FACE& coaxialFace,
                                                             const MOD_FACE& radialFace,
                                                             const ProfileSegmentRecord& piece) {
  if (radialFace.isNULL()) return 0;
  const MILCoEdge shared = MILFace(coaxialFace.data()).FindCommonCoEdge(MILFace(radialFace.data()));
  if (static_cast<int>(shared) != 0) {
    return IsFaceInsideProfileRegion(MOD_COEDGE(static_cast<int>(shared)), coaxialFace, radialFace,
                                     piece);
  }
  const FRInterval span = coaxialFace.get_box().z_range();
  const MOD_SURFACE surface = coaxialFace.geometry();
  auto onSurface = [&](const FRPosition& p) {
    double uv[2] = {0.0, 0.0};
    return surface.param(p, uv) == 1;
  };
  MODENT_LIST edges;
  (void)radialFace.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    const FRPosition mid = edge.mid_pos();
    // The surface may extend beyond its face, so an edge must also have its middle within the
    // face's height.
    if (mid.z() < span.low() - FR_RESABS || mid.z() > span.high() + FR_RESABS) continue;
    // Three points stand for the whole edge: middle, start and end must all be found on the
    // surface.
    if (!onSurface(mid) || !onSurface(edge.start_pos()) || !onSurface(edge.end_pos())) continue;
    MOD_COEDGE coedge = edge.coedge();
    // An edge can hand out the coedge of the neighbouring face, in which case the partner is the
    // one on the radial face.
    if (coedge.owner_face().data() != radialFace.data()) coedge = coedge.partner();
    if (IsFaceInsideProfileRegion(coedge, coaxialFace, radialFace, piece)) return 1;
  }
  return 0;
}

// Requires the edge to be convex or smoothly convex at both ends. A sharp convex edge passes on
// that alone; where the faces meet smoothly, the radial face is also sampled against the region
// under the piece.
int AafrRevolveProfileBuilder::IsFaceInsideProfileRegion(const MOD_COEDGE& coedge,
                                                         const MOD_FACE& /*coaxialFace*/,
                                                         const MOD_FACE& radialFace,
                                                         const ProfileSegmentRecord& piece) {
  const MILCoEdge c(coedge.data());
  const int atStart = EdgeClassAt(c, 0), atEnd = EdgeClassAt(c, 2);
  bool startGood = IsConvexOrSmoothConvex(atStart), endGood = IsConvexOrSmoothConvex(atEnd);
  bool touching = atStart == MIL_EDGE_SMOOTH_CONVEX || atEnd == MIL_EDGE_SMOOTH_CONVEX;
  // A flat reading at one end is forgiven when the other end and the middle are convex, but it
  // makes the sampling below necessary.
  if (!startGood && endGood && atStart == MIL_EDGE_SMOOTH_FLAT &&
      IsConvexOrSmoothConvex(EdgeClassAt(c, 1))) {
    startGood = touching = true;
  }
  if (!endGood && startGood && atEnd == MIL_EDGE_SMOOTH_FLAT &&
      IsConvexOrSmoothConvex(EdgeClassAt(c, 1))) {
    endGood = touching = true;
  }
  if (touching) {
    // The region between the piece and the axis: every point of the radial face turned
    // into the half-plane must lie in it.
    const FRPosition& a = piece.start;
    const FRPosition& b = piece.end;
    const FRPosition aFoot(0.0, 0.0, a.z()), bFoot(0.0, 0.0, b.z());
    // The outline runs from the axis out to the piece, along it, back to the axis and home. The
    // piece's curve is copied because the loop further down deletes all four curves, while the
    // original belongs to the coaxial record.
    int curves[4] = {MIL_MODELER::mil_modeler.CreateLineSegment(aFoot, a).data(),
                     MOD_CURVE(piece.curve).copy().data(),
                     MIL_MODELER::mil_modeler.CreateLineSegment(b, bFoot).data(),
                     MIL_MODELER::mil_modeler.CreateLineSegment(bFoot, aFoot).data()};
    const FRPosition corners[4] = {aFoot, a, b, bFoot};
    double points[12];
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 3; ++k) points[3 * i + k] = corners[i][k];
    }
    MILGeomOrientation orientations[4] = {};
    MOD_BODY sheet = MIL_MODELER::mil_modeler.CreateSheetBody(
        4, curves, points, FRUnitVector::FromNormalised(0.0, 1.0, 0.0), orientations, 0.0);
    for (int curve : curves) {
      if (curve) (void)MOD_CURVE(curve).delete_curve();
    }
    // Without a region nothing can be shown to lie inside it, so the answer becomes no.
    if (sheet.isNULL()) {
      startGood = endGood = false;
    } else {
      const MOD_SURFACE surface = radialFace.geometry();
      double uv[4] = {0.0, 0.0, 0.0, 0.0};
      (void)radialFace.GetUVBounds(uv);
      const double zLow = std::min(a.z(), b.z()), zHigh = std::max(a.z(), b.z());
      const FRUnitVector out = normalise(a - aFoot);
      const MILFace sheetFace(sheet.face().data());
      // Samples a 10 by 10 grid from the lower bounds up to nine tenths of each range. The first
      // point outside clears startGood, which ends the outer loop as well.
      for (int i = 0; i < 10 && startGood; ++i) {
        for (int j = 0; j < 10; ++j) {
          FRPosition m;
          FRUnitVector normal;
          if (surface.eval_UVparam(uv[0] + i * (uv[1] - uv[0]) / 10.0,
                                   uv[2] + j * (uv[3] - uv[2]) / 10.0, &m, &normal) != 1) {
            continue;
          }
          const FRPosition foot(0.0, 0.0, m.z());
          // Only heights strictly inside the slab are tested; points at or beyond its ends say
          // nothing about this piece.
          if (!(zLow + FR_RESABS < foot.z() && foot.z() < zHigh - FR_RESABS)) continue;
          // Turning keeps height and radius: with out along +X, a point (0.03, 0.04, 0.01) becomes
          // (0.05, 0, 0.01).
          const FRPosition turned = foot + out * m.distance(foot);
          if (sheetFace.IsOnFace(turned, 0).GetValue() != 1) {
            startGood = endGood = false;
            break;
          }
        }
      }
      (void)sheet.delete_body();
    }
  }
  return startGood && endGood ? 1 : 0;
}
