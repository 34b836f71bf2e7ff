// Virtual grooves (shoulders not on one face or one line) and the reference position that
// closes their opening.

#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/detail/ProfileCurves.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

double Radius(const FRPosition& p) { return p.distance(fr::turn::AxisFoot(p)); }

enum class Variant { od, id, rf, lf };

// The whole name has to match exactly. For any other name v is left unset, so callers must test
// the result before reading it.
bool VariantOf(const std::string& name, Variant& v) {
  if (name == "OD Contour Groove") {
    v = Variant::od;
  } else if (name == "ID Contour Groove") {
    v = Variant::id;
  } else if (name == "RF Contour Groove") {
    v = Variant::rf;
  } else if (name == "LF Contour Groove") {
    v = Variant::lf;
  } else {
    return false;
  }
  return true;
}

// The point of the arc edge extreme along d1 (ties along d2, then d3): its ends, or the
// circle's point along d1 when that lies on the edge.
FRPosition ArcExtreme(const MOD_EDGE& edge, const FRPosition& centre, double radius,
                      const FRUnitVector& d1, const FRUnitVector& d2, const FRUnitVector& d3) {
  std::vector<FRPosition> candidates = {edge.start_pos(), edge.end_pos()};
  const FRPosition top = centre + radius * FRVector(d1);
  if (edge.is_on_edge(top)) candidates.push_back(top);
  FRPosition best = candidates[0];
  for (size_t i = 1; i < candidates.size(); ++i) {
    const FRPosition& p = candidates[i];
    const double a = (p - best) % d1;
    // A candidate further along d1 by more than FR_RESABS wins outright. Within that band d2
    // decides, and within the band of d2, d3, so an arc with level ends still yields a definite
    // point.
    if (a > FR_RESABS) {
      best = p;
    } else if (a > -FR_RESABS) {
      const double b = (p - best) % d2;
      if (b > FR_RESABS || (b > -FR_RESABS && (p - best) % d3 > FR_RESABS)) best = p;
    }
  }
  return best;
}

}  // namespace

// The answer is computed once and kept, so later changes to the run do not alter it. A missing
// neighbour returns 0 without storing it and a later call tries again, whereas a contour groove's
// answer is stored even when its ends could not be measured. Other grooves count as virtual unless
// the shoulder faces share geometry or the V test closes the opening.
int AafrFeature::IsVirtualGroove() {
  if (virtualGrooveKnown) return virtualGroove;
  if (IsContourGroove()) {
    virtualGroove = IsVirtualContourGroove();
    virtualGrooveKnown = 1;
    return virtualGroove;
  }
  const AafrEdge* p = EdgeBefore();
  const AafrEdge* n = EdgeAfter();
  if (!p || !n) return 0;
  const MOD_FACE pf = p->GetCoedge().owner_face_partner();
  const MOD_FACE nf = n->GetCoedge().owner_face_partner();
  int result = 1;
  if (pf.data() != 0 && nf.data() != 0 && pf.geometry_is_same(nf)) {
    result = 0;
  } else if (IsVGroove()) {
    const AafrVertex* a = p->EndVertex();
    const AafrVertex* b = n->StartVertex();
    if (!a || !b) return 0;
    const FRPosition pa = a->GetPosition(), pb = b->GetPosition();
    // Each shoulder end is projected onto the other shoulder's line. A projection that lands on
    // the point itself means that line already passes through it and closes the opening; one of
    // the two is enough.
    const FRPosition footA = pa.project(pb, n->GetTangent(pb));
    const FRPosition footB = pb.project(pa, p->GetTangent(pa));
    if (footA == pa || footB == pb) result = 0;
  }
  virtualGroove = result;
  virtualGrooveKnown = 1;
  return virtualGroove;
}

int AafrFeature::IsVirtualContourGroove() {
  Variant v;
  if (!VariantOf(name, v)) return 0;
  const AafrEdge* f = GetEdge(0);
  const AafrEdge* l = GetEdge(edgeCount - 1);
  if (!f || !l) return 0;
  if (f->GetCurveType() != 1 && l->GetCurveType() != 1) return 0;
  FRPosition pf, pl;
  if (f->GetCurveType() == 1) {
    if (!FindContourExtreme(f, pf)) return 0;
  } else {
    pf = GetVertex(0)->GetPosition();
  }
  if (l->GetCurveType() == 1) {
    if (!FindContourExtreme(l, pl)) return 0;
  } else {
    pl = GetVertex(edgeCount)->GetPosition();
  }
  const double t = FR_KERN_RESABS;
  // OD and ID openings are level when both ends stand equally far from the axis: 20 against 18
  // makes the groove virtual. The face variants compare the axial position instead.
  if (v == Variant::od || v == Variant::id) return std::fabs(Radius(pf) - Radius(pl)) >= t ? 1 : 0;
  return fr::turn::AxisFoot(pf).is_pos_within_tol(fr::turn::AxisFoot(pl), t) ? 0 : 1;
}

int AafrFeature::FindContourExtreme(const AafrEdge* edge, FRPosition& out) const {
  Variant v;
  if (!edge || !VariantOf(name, v)) return 0;
  const MOD_EDGE model = edge->GetCoedge().edge();
  if (model.data() == 0 || edge->GetCurveType() != 1) return 0;
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  if (!fr::turn::EdgeCircle(model, centre, axis, radius)) return 0;
  const double t = FR_KERN_RESABS;
  const FRPosition a = model.start_pos(), b = model.end_pos();
  const double ra = Radius(a), rb = Radius(b);
  // The probe meets the circle at two points; those on the edge are candidates.
  const bool radial = v == Variant::od || v == Variant::id;
  // The radial probe passes through the centre's foot on the axis, so it meets the circle at its
  // nearest and farthest points from the axis. For RF and LF it passes through the centre along X.
  const FRVector along = radial ? FRVector(0, 1, 0) : FRVector(1, 0, 0);
  const FRPosition through = radial ? fr::turn::AxisFoot(centre) : centre;
  std::vector<FRPosition> hits;
  {
    // The line through `through` along `along` meets the circle (in the plane z = 0).
    const FRVector w = through - centre;
    const double bq = 2.0 * (w % along);
    const double cq = (w % w) - radius * radius;
    // The probe direction has unit length, so the leading coefficient is 1. Centre (5, 20), radius
    // 3 and start (5, 0) give bq = -40, cq = 391, disc = 36 and distances 17 and 23.
    const double disc = bq * bq - 4.0 * cq;
    if (disc >= 0.0) {
      const double root = std::sqrt(disc);
      for (double s : {(-bq - root) / 2.0, (-bq + root) / 2.0}) {
        const FRPosition p = through + s * along;
        if (model.is_on_edge(p)) hits.push_back(p);
      }
    }
  }
  bool chosen = false;
  FRPosition e;
  switch (v) {
    case Variant::od: {
      double best = 0.0;
      for (const FRPosition& p : hits) {
        if (Radius(p) > best + t) {
          best = Radius(p);
          e = p;
          chosen = true;
        }
      }
      // A hit is the extreme only if neither end of the arc lies farther out. Otherwise ArcExtreme
      // chooses among the ends and the circle's own point along Y.
      if (chosen && Radius(e) >= ra - t && Radius(e) >= rb - t) {
        out = e;
        return 1;
      }
      out = ArcExtreme(model, centre, radius, FRYAxis, FRZAxis, FRXAxis);
      return 1;
    }
    case Variant::id: {
      double best = -1.0;
      for (const FRPosition& p : hits) {
        // A negative best marks that nothing has been picked yet, a value no distance can take.
        // Starting at 0, as the OD case does, would let no hit through a search for the smallest.
        if (best < 0.0 || Radius(p) < best - t) {
          best = Radius(p);
          e = p;
          chosen = true;
        }
      }
      if (chosen && Radius(e) <= ra + t && Radius(e) <= rb + t) {
        out = e;
        return 1;
      }
      out = ArcExtreme(model, centre, radius, -FRYAxis, -FRZAxis, -FRXAxis);
      return 1;
    }
    case Variant::rf:
    case Variant::lf: {
      const FRUnitVector side = v == Variant::rf ? FRXAxis : -FRXAxis;
      double best = 0.0;
      for (const FRPosition& p : hits) {
        // The probe crosses the circle on both sides of the centre; this drops the hit that faces
        // away from side.
        if (normalise(p - centre) % side <= t) continue;
        const double far = (p - centre) % side;
        if (!chosen || far > best + t) {
          best = far;
          e = p;
          chosen = true;
        }
      }
      // The hit must lie beyond both arc ends along side, tested by the cosine of the direction
      // from each end's axis foot. With e at (10, 20) and a foot at (8, 0) the cosine is about
      // 0.1. Being an angle, the same axial offset counts for less at a larger radius.
      if (chosen && normalise(e - fr::turn::AxisFoot(a)) % side > t &&
          normalise(e - fr::turn::AxisFoot(b)) % side > t) {
        out = e;
        return 1;
      }
      out = v == Variant::rf ? ArcExtreme(model, centre, radius, FRXAxis, FRYAxis, FRZAxis)
                             : ArcExtreme(model, centre, radius, -FRXAxis, -FRYAxis, -FRZAxis);
      return 1;
    }
  }
  return 0;
}

namespace {

// Whether the straight segment from f to v (the reference line across the opening) crosses
// an edge of the run away from its ends. Coordinates go to the plane routines scaled by
// 1000, whose tolerance suits millimetres.
bool OpeningCrossesRun(const AafrFeature& g, const FRPosition& f, const FRPosition& v) {
  const double k = 1000.0;
  const double p1[2] = {f.x() * k, f.y() * k};
  const double p2[2] = {v.x() * k, v.y() * k};
  auto atEnd = [&](const double* xy) {
    const FRPosition p(xy[0] / k, xy[1] / k, 0.0);
    return p == f || p == v;
  };
  for (int i = 0; i < g.GetNumEdges(); ++i) {
    const AafrEdge* e = g.GetEdge(i);
    if (!e) continue;
    int n = 0;
    double out[4] = {0, 0, 0, 0};
    if (dynamic_cast<const AafrLine*>(e)) {
      const FRPosition s = e->GetCoedge().start_pos(), t = e->GetCoedge().end_pos();
      const double q1[2] = {s.x() * k, s.y() * k};
      const double q2[2] = {t.x() * k, t.y() * k};
      const int r = LineLineXn(p1, p2, q1, q2, &n, out);
      if (r == 0 || r == 6 || r == 7) continue;
      // Touching the run at the ends of the opening is expected; the same contact elsewhere counts
      // as a crossing.
      if ((r == 1 || r == 2) && atEnd(out)) continue;
      return true;
    }
    if (dynamic_cast<const AafrArc*>(e)) {
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      // When the circle cannot be read the answer is a crossing, so the edge is not passed over
      // unexamined. An edge that is neither line nor arc is treated the same way below.
      if (!fr::turn::EdgeCircle(e->GetCoedge().edge(), centre, axis, radius)) return true;
      const double c[2] = {centre.x() * k, centre.y() * k};
      const int r = LineCircleXn(p1, p2, c, radius * k, &n, out);
      if (r == 0 || r == 4) continue;
      if ((r == 1 || r == 2) && n >= 1 && atEnd(out) && (n < 2 || atEnd(out + 2))) continue;
      return true;
    }
    return true;
  }
  return false;
}

}  // namespace

// Reads referenceEdgeIndex and, through the closing ComputeDimensions, direction, so both have to
// be set beforehand. A groove that is not virtual gets a default-constructed position, which
// ComputeDimensions does not read in that case.
FRPosition AafrFeature::ComputeReferencePosition(const FRPosition* farPoint) {
  FRPosition r;
  openingCrossed = 0;
  if (IsVirtualGroove()) {
    const int c = referenceEdgeIndex;
    const AafrEdge* e = GetEdge(c);
    FRPosition near;
    FRPosition defaultFar;
    FRUnitVector shoulder;
    const AafrVertex* first = GetVertex(0);
    const AafrVertex* last = GetVertex(edgeCount);
    if (c == 0 || c == 1) {
      if (first) near = first->GetPosition();
      if (last) defaultFar = last->GetPosition();
      const AafrEdge* after = EdgeAfter();
      // The line starts at the last vertex and heads back over the groove, against the run, hence
      // the minus. From the first vertex, in the other branch, the tangent already points over the
      // opening.
      if (after && last) shoulder = -after->GetTangent(last->GetPosition());
    } else if (edgeCount == c + 1 || edgeCount == c + 2) {
      if (last) near = last->GetPosition();
      if (first) defaultFar = first->GetPosition();
      const AafrEdge* before = EdgeBefore();
      if (before && first) shoulder = before->GetTangent(first->GetPosition());
    } else if (first) {
      defaultFar = first->GetPosition();
    }
    const FRPosition f = farPoint ? *farPoint : defaultFar;
    const int k = GetOrientationClass();
    r = near;
    if (k == 0 || k == 1 || k == 2) {
      const FRUnitVector dir = k == 0 ? FRXAxis : k == 1 ? FRYAxis : shoulder;
      FRPosition hit;
      if (fr::turn::IntersectLineWithProfileEdge(f, dir, e, hit)) r = hit;
    }
    // Either nothing was hit or the hit is the near vertex itself. The index becomes -1, which
    // makes ComputeDimensions measure between the two end vertices; the original index survives
    // only in c.
    if (r == near) {
      referenceEdgeIndex = -1;
      // A reference line through the groove's own edges closes no opening: the near vertex
      // stands as the position and the groove is marked so.
      if (OpeningCrossesRun(*this, f, near)) openingCrossed = 1;
    } else if (c == 1) {
      // The line met edge 1, so edge 0 lies outside the closed opening. SetBoundaryEdgeElements
      // reads this flag to move the boundary one edge inward.
      trimAtStart = 1;
    } else if (c == edgeCount - 2) {
      trimAtEnd = 1;
    }
  }
  // Has to be stored before the dimensions are computed, because a virtual groove's width and
  // depths are measured to it.
  referencePosition = r;
  (void)ComputeDimensions();
  return r;
}

namespace fr::turn {

// For a straight edge the line is followed both ways from p, unlike the curved case, which takes
// only points ahead. The point can be written even when the result is 0, so it counts only after a
// 1.
int IntersectLineWithProfileEdge(const FRPosition& p, const FRUnitVector& dir, const AafrEdge* edge,
                                 FRPosition& out) {
  if (!edge) return 0;
  if (edge->GetCurveType() != 0) return IntersectLineWithCurvedEdge(p, dir, edge, out);
  const MOD_COEDGE c = edge->GetCoedge();
  const FRUnitVector e = c.start_dir();
  double angle = 0.0;
  if (!dir.angle(e, angle)) return 0;
  if (angle < FR_RESABS || std::fabs(angle - FR_PI) < FR_RESABS) return 0;
  // Where the line p + s dir meets the edge's line q + u e, in the plane z = 0.
  const FRPosition q = c.start_pos();
  const double det = dir.x() * (-e.y()) - dir.y() * (-e.x());
  if (std::fabs(det) < FR_RESNOR) return 0;
  const double rx = q.x() - p.x(), ry = q.y() - p.y();
  // Cramer's rule for p + s dir = q + u e. With p (0, 10), dir (1, 0), q (6, 4) and e (0, 1), det
  // is -1, rx is 6, ry is -6 and s is 6, which puts the point at (6, 10).
  const double s = (rx * (-e.y()) - ry * (-e.x())) / det;
  out = FRPosition(p.x() + s * dir.x(), p.y() + s * dir.y(), 0.0);
  FRPosition closest;
  double t = 0.0;
  if (!c.edge().getClosestPointOn(out, closest, t)) return 0;
  // Discards a point that falls on the extension of the edge past its ends.
  return closest == out ? 1 : 0;
}

int IntersectLineWithCurvedEdge(const FRPosition& p, const FRUnitVector& dir, const AafrEdge* edge,
                                FRPosition& out) {
  if (!edge) return 0;
  const MOD_EDGE model = edge->GetCoedge().edge();
  const MOD_CURVE curve = model.data() != 0 ? model.geometry() : MOD_CURVE();
  if (curve.data() == 0) return 0;
  std::vector<FRPosition> hits;
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  if (fr::turn::EdgeCircle(model, centre, axis, radius)) {
    const FRVector w = p - centre;
    const double b = 2.0 * (w % dir);
    const double cq = (w % w) - radius * radius;
    const double disc = b * b - 4.0 * cq;
    if (disc >= 0.0) {
      const double root = std::sqrt(disc);
      hits.push_back(p + ((-b - root) / 2.0) * dir);
      hits.push_back(p + ((-b + root) / 2.0) * dir);
    }
  } else {
    MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(p, p + dir);
    if (line.data() == 0) return 0;
    int count = 0;
    FRPosition* points = nullptr;
    if (MilIntersectors().IntersectCurveWithCurve(line, curve, count, points)) {
      // Takes ownership of the array handed back by the intersector, so it is released with
      // delete[] at the end of this block.
      std::unique_ptr<FRPosition[]> owned(points);
      for (int i = 0; i < count; ++i) hits.push_back(owned[i]);
    }
    (void)line.delete_curve();
  }
  // Points ahead of p along the direction, nearest first: a ray, whatever the model's scale.
  bool chosen = false;
  double best = 0.0;
  for (const FRPosition& h : hits) {
    const double along = (h - p) % dir;
    if (along < -FR_RESABS || !model.is_on_edge(h)) continue;
    const double d = p.distance(h);
    // A later point replaces the chosen one only if it is nearer by more than FR_KERN_RESABS, so
    // nearly equal hits keep the first found.
    if (!chosen || d < best - FR_KERN_RESABS) {
      best = d;
      out = h;
      chosen = true;
    }
  }
  return chosen ? 1 : 0;
}

}  // namespace fr::turn
