#include "kernel/occt/Seams.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel::occt {

namespace {

constexpr double kSameU = 1e-9;
// How far a point moved along an edge may stand from its curve.
constexpr double kOnLine = 1e-7;

// A wire of the face that runs once round the surface in u: its uses in order from the
// vertex where it starts the round (lowest u running up, highest running down), where the
// wire's parameters run on without a jump.
struct Round {
  std::vector<TopoDS_Edge> edges;  // oriented as the face uses them
  TopoDS_Vertex vertex;            // where the round starts and ends
  gp_Pnt2d start;
  double du = 0;
};

bool roundOf(const TopoDS_Wire& wire, const TopoDS_Face& face, double period, Round& round) {
  struct Use {
    TopoDS_Edge edge;
    gp_Pnt2d from, to;
  };
  std::vector<Use> uses;
  for (BRepTools_WireExplorer it(wire, face); it.More(); it.Next()) {
    const TopoDS_Edge& edge = it.Current();
    if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) return false;
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
    if (pcurve.IsNull()) return false;
    Use use{edge, pcurve->Value(f), pcurve->Value(l)};
    if (edge.Orientation() == TopAbs_REVERSED) std::swap(use.from, use.to);
    uses.push_back(use);
  }
  const int n = static_cast<int>(uses.size());
  if (n == 0) return false;
  double du = 0;
  for (const Use& use : uses) du += use.to.X() - use.from.X();
  if (std::abs(std::abs(du) - period) > kSameU) return false;
  // The use starting at the end of the round's range.
  int first = 0;
  for (int i = 1; i < n; ++i) {
    const double u = uses[i].from.X(), best = uses[first].from.X();
    if (du > 0 ? u < best : u > best) first = i;
  }
  for (int k = 0; k + 1 < n; ++k) {
    if (uses[(first + k) % n].to.Distance(uses[(first + k + 1) % n].from) > kSameU) return false;
  }
  const Use& last = uses[(first + n - 1) % n];
  const gp_Pnt2d start = uses[first].from;
  if (std::abs(last.to.Y() - start.Y()) > kSameU ||
      std::abs(last.to.X() - start.X() - du) > kSameU) {
    return false;
  }
  round.edges.clear();
  for (int k = 0; k < n; ++k) round.edges.push_back(uses[(first + k) % n].edge);
  round.vertex = TopExp::FirstVertex(round.edges.front(), true);
  round.start = start;
  round.du = du;
  return true;
}

// Whether the point lies on the curve of every edge of the face at the vertex but the seam.
bool slidesAlongEdges(const TopoDS_Face& face, const TopoDS_Edge& seam, const TopoDS_Vertex& vertex,
                      const gp_Pnt& point) {
  int edges = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (edge.IsSame(seam)) continue;
    TopoDS_Vertex a, b;
    TopExp::Vertices(edge, a, b);
    if (!a.IsSame(vertex) && !b.IsSame(vertex)) continue;
    double f = 0, l = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
    if (curve.IsNull()) return false;
    GeomAPI_ProjectPointOnCurve projection(point, curve);
    if (projection.NbPoints() == 0 ||
        projection.LowerDistance() > std::max(BRep_Tool::Tolerance(edge), kOnLine)) {
      return false;
    }
    ++edges;
  }
  return edges > 0;
}

// The face's wires as the kernel's view shows them: a wire without a seam as it is; a wire
// with one (an Euler change can leave a seam that no longer joins the face's rims) one wire
// per closed edge it holds besides. False when such a wire holds an edge that is not closed.
bool rimWires(const TopoDS_Face& forward, std::vector<TopoDS_Wire>& wires) {
  BRep_Builder builder;
  for (TopoDS_Iterator it(forward); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return false;
    const TopoDS_Wire& wire = TopoDS::Wire(it.Value());
    bool seamed = false;
    for (TopoDS_Iterator e(wire); e.More() && !seamed; e.Next()) {
      seamed = BRep_Tool::IsClosed(TopoDS::Edge(e.Value()), forward);
    }
    if (!seamed) {
      wires.push_back(wire);
      continue;
    }
    for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Value());
      if (BRep_Tool::IsClosed(edge, forward)) continue;
      TopoDS_Vertex first, last;
      TopExp::Vertices(edge, first, last);
      if (BRep_Tool::Degenerated(edge) || first.IsNull() || !first.IsSame(last)) return false;
      TopoDS_Wire ring;
      builder.MakeWire(ring);
      builder.Add(ring, edge);
      ring.Closed(true);
      wires.push_back(ring);
    }
  }
  return true;
}

}  // namespace

std::vector<SeamFollow> seamsFollowing(const std::vector<TopoDS_Face>& faces,
                                       const TopTools_DataMapOfShapeInteger& where,
                                       const std::vector<gp_Pnt>& moved) {
  std::vector<SeamFollow> follows;
  for (const TopoDS_Face& held : faces) {
    // Seam uses read on the face as its surface runs.
    const TopoDS_Face face = TopoDS::Face(held.Oriented(TopAbs_FORWARD));
    TopLoc_Location location;
    const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(face, location));
    if (basis.IsNull() || !basis->IsUPeriodic() || basis->IsVPeriodic()) continue;
    const double period = basis->UPeriod();
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& seam = TopoDS::Edge(ex.Current());
      if (!BRep_Tool::IsClosed(seam, face) || ex.Current().Orientation() != TopAbs_FORWARD) {
        continue;
      }
      TopoDS_Vertex ends[2];
      TopExp::Vertices(TopoDS::Edge(seam.Oriented(TopAbs_FORWARD)), ends[0], ends[1]);
      if (ends[0].IsNull() || ends[1].IsNull() || ends[0].IsSame(ends[1])) continue;
      const bool moves[2] = {where.IsBound(ends[0]), where.IsBound(ends[1])};
      if (moves[0] == moves[1]) continue;
      const int mover = moves[0] ? 0 : 1;
      const TopoDS_Vertex& far = ends[1 - mover];
      // Both places in the surface's own parameters.
      gp_Pnt to = moved[where(ends[mover])];
      gp_Pnt stays = BRep_Tool::Pnt(far);
      if (!location.IsIdentity()) {
        to.Transform(location.Transformation().Inverted());
        stays.Transform(location.Transformation().Inverted());
      }
      // A vertex that stays where it is, or goes off the surface, takes no seam with it.
      const gp_Pnt was =
          BRep_Tool::Pnt(ends[mover]).Transformed(location.Transformation().Inverted());
      if (to.Distance(was) <= BRep_Tool::Tolerance(ends[mover])) {
        continue;
      }
      GeomAPI_ProjectPointOnSurf onTo(to, basis), onStays(stays, basis);
      if (onTo.NbPoints() == 0 || onStays.NbPoints() == 0 ||
          onTo.LowerDistance() > std::max(BRep_Tool::Tolerance(ends[mover]), kOnLine)) {
        continue;
      }
      double uTo = 0, vTo = 0, uStays = 0, vStays = 0;
      onTo.LowerDistanceParameters(uTo, vTo);
      (void)vTo;
      onStays.LowerDistanceParameters(uStays, vStays);
      if (std::abs(unwrap(uStays, uTo, period) - uTo) <= kSameU) continue;
      gp_Pnt farPoint = basis->Value(uTo, vStays);
      if (!location.IsIdentity()) farPoint.Transform(location.Transformation());
      if (!slidesAlongEdges(face, seam, far, farPoint)) continue;
      // The near use goes to the new line's copy nearest the old near use.
      double f = 0, l = 0;
      const Handle(Geom2d_Curve) near = BRep_Tool::CurveOnSurface(seam, face, f, l);
      const Handle(Geom2d_Curve) beyond =
          BRep_Tool::CurveOnSurface(TopoDS::Edge(seam.Reversed()), face, f, l);
      if (near.IsNull() || beyond.IsNull()) continue;
      const double uNear = near->Value(0.5 * (f + l)).X();
      const double uBeyond = beyond->Value(0.5 * (f + l)).X();
      const double low = unwrap(uTo, std::min(uNear, uBeyond), period);
      follows.push_back(
          SeamFollow{seam, face, uNear < uBeyond ? low : low + period, far, farPoint});
    }
  }
  return follows;
}

TopoDS_Edge seamOnLine(const SeamFollow& follow, const TopoDS_Vertex& first,
                       const TopoDS_Vertex& last) {
  const TopoDS_Face forward = TopoDS::Face(follow.face.Oriented(TopAbs_FORWARD));
  TopLoc_Location location;
  const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(forward, location));
  if (basis.IsNull() || !basis->IsUPeriodic()) return {};
  const double period = basis->UPeriod();
  double v[2] = {0, 0};
  const TopoDS_Vertex ends[2] = {first, last};
  for (int k = 0; k < 2; ++k) {
    gp_Pnt p = BRep_Tool::Pnt(ends[k]);
    if (!location.IsIdentity()) p.Transform(location.Transformation().Inverted());
    GeomAPI_ProjectPointOnSurf on(p, basis);
    if (on.NbPoints() == 0 ||
        on.LowerDistance() > std::max(BRep_Tool::Tolerance(ends[k]), kOnLine)) {
      return {};
    }
    double u = 0;
    on.LowerDistanceParameters(u, v[k]);
    if (basis->Value(follow.u, v[k]).Distance(p) >
        std::max(BRep_Tool::Tolerance(ends[k]), kOnLine)) {
      return {};
    }
  }
  if (std::abs(v[1] - v[0]) <= Precision::Confusion()) return {};
  // The line of the surface, run from the first vertex to the last: against v when the first
  // lies higher.
  const double dir = v[1] > v[0] ? 1.0 : -1.0;
  // Lines only (cylinders, cones): their parameter is v either way round.
  const Handle(Geom_Line) iso = Handle(Geom_Line)::DownCast(basis->UIso(follow.u));
  if (iso.IsNull()) return {};
  const Handle(Geom_Curve) line = dir > 0 ? Handle(Geom_Curve)(iso) : iso->Reversed();
  const double t0 = dir * v[0], t1 = dir * v[1];
  const double u0 = follow.u;
  double f = 0, l = 0;
  const Handle(Geom2d_Curve) oldNear = BRep_Tool::CurveOnSurface(follow.seam, forward, f, l);
  const Handle(Geom2d_Curve) oldBeyond =
      BRep_Tool::CurveOnSurface(TopoDS::Edge(follow.seam.Reversed()), forward, f, l);
  const double shift = oldBeyond->Value(0.5 * (f + l)).X() - oldNear->Value(0.5 * (f + l)).X();
  const double u1 = u0 + (shift > 0 ? period : -period);
  const Handle(Geom2d_Line) nearUse = new Geom2d_Line(gp_Pnt2d(u0, 0), gp_Dir2d(0, dir));
  const Handle(Geom2d_Line) beyondUse = new Geom2d_Line(gp_Pnt2d(u1, 0), gp_Dir2d(0, dir));
  BRep_Builder builder;
  TopoDS_Edge seam;
  const double tolerance =
      std::max({BRep_Tool::Tolerance(first), BRep_Tool::Tolerance(last), Precision::Confusion()});
  builder.MakeEdge(seam, line, location, tolerance);
  builder.Add(seam, first.Oriented(TopAbs_FORWARD));
  builder.Add(seam, last.Oriented(TopAbs_REVERSED));
  builder.UpdateEdge(seam, nearUse, beyondUse, forward, tolerance);
  builder.Range(seam, t0, t1);
  builder.SameParameter(seam, true);
  builder.SameRange(seam, true);
  return seam;
}

bool ringStartForSeam(const TopoDS_Face& face, const TopoDS_Edge& ring,
                      const Handle(Geom_Curve) & curve, double& t) {
  if (face.IsNull() || ring.IsNull() || curve.IsNull() || !curve->IsPeriodic()) return false;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  TopLoc_Location location;
  const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(forward, location));
  if (basis.IsNull() || !basis->IsUPeriodic() || basis->IsVPeriodic()) return false;
  std::vector<TopoDS_Wire> wires;
  if (!rimWires(forward, wires) || wires.size() != 2) return false;
  std::vector<TopoDS_Wire> others;
  for (const TopoDS_Wire& wire : wires) {
    bool holds = false;
    for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More() && !holds; ex.Next()) {
      holds = ex.Current().IsSame(ring);
    }
    if (!holds) others.push_back(wire);
  }
  if (others.size() != 1) return false;
  Round other;
  if (!roundOf(others[0], forward, basis->UPeriod(), other)) return false;
  // The curve's point on that line: nearest the round's start, checked on the line.
  const gp_Pnt start = BRep_Tool::Pnt(other.vertex);
  GeomAPI_ProjectPointOnCurve onCurve(start, curve);
  if (onCurve.NbPoints() == 0) return false;
  const double at = onCurve.LowerDistanceParameter();
  gp_Pnt p = curve->Value(at);
  if (!location.IsIdentity()) p.Transform(location.Transformation().Inverted());
  GeomAPI_ProjectPointOnSurf onSurface(p, basis);
  if (onSurface.NbPoints() == 0 || onSurface.LowerDistance() > kOnLine) return false;
  double u = 0, v = 0;
  onSurface.LowerDistanceParameters(u, v);
  if (basis->Value(other.start.X(), v).Distance(p) > kOnLine) return false;
  t = at;
  return true;
}

namespace {

// The edge again with its use on the face's surface shifted by du in u; its vertices, its
// curve and its uses on other surfaces stay. Null when it has no use there.
TopoDS_Edge shiftedOn(const TopoDS_Edge& edge, const TopoDS_Face& face, double du) {
  const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
  double f = 0, l = 0;
  const Handle(Geom2d_Curve) use = BRep_Tool::CurveOnSurface(forward, face, f, l);
  if (use.IsNull()) return {};
  const Handle(Geom2d_Curve) shifted =
      Handle(Geom2d_Curve)::DownCast(use->Translated(gp_Vec2d(du, 0)));
  TopoDS_Edge copy = TopoDS::Edge(forward.EmptyCopied());
  BRep_Builder builder;
  // The vertices as placed with the edge: adding them to the copy, which keeps the edge's
  // place, takes that place off again (as stored they would lose it twice).
  for (TopoDS_Iterator it(forward); it.More(); it.Next()) builder.Add(copy, it.Value());
  builder.UpdateEdge(copy, shifted, face, BRep_Tool::Tolerance(forward));
  builder.Range(copy, face, f, l);
  return TopoDS::Edge(copy.Oriented(edge.Orientation()));
}

}  // namespace

TopoDS_Face faceWithSeam(const TopoDS_Face& face, const std::vector<TopoDS_Shape>& movable,
                         std::vector<EdgeMoved>* moved) {
  if (face.IsNull()) return {};
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  // The surface as the face holds it, its place apart: the seam's line takes the same place.
  TopLoc_Location location;
  const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(forward, location));
  if (basis.IsNull() || !basis->IsUPeriodic()) return {};
  const double period = basis->UPeriod();
  // Two wires, each once round the surface, and no seam joining them (one left from before
  // goes).
  std::vector<TopoDS_Wire> wires;
  if (!rimWires(forward, wires) || wires.size() != 2) return {};
  Round rounds[2];
  for (int k = 0; k < 2; ++k) {
    if (!roundOf(wires[k], forward, period, rounds[k])) return {};
  }
  // The material on the left: the round running up u lies below the one running down, and
  // the two start on one line of the surface, where the seam goes.
  Round& low = rounds[0].du > 0 ? rounds[0] : rounds[1];
  Round& high = rounds[0].du > 0 ? rounds[1] : rounds[0];
  if (!(low.du > 0 && high.du < 0 && low.start.Y() < high.start.Y())) return {};
  // On a surface closed in v too (a torus) the band runs up v from the low round to the
  // high one, within a period.
  if (basis->IsVPeriodic() && high.start.Y() - low.start.Y() >= basis->VPeriod()) return {};
  // One round may have been laid a whole number of periods from the other: the one whose
  // edges may move (a face sharing an edge and the surface would lose its use of the edge
  // otherwise) comes over, on copies of its edges.
  const double off = low.start.X() + period - high.start.X();
  if (std::abs(off) > kSameU) {
    const double turns = std::round(off / period);
    if (!moved || turns == 0 || std::abs(off - turns * period) > kSameU) return {};
    const auto mayMove = [&movable](const Round& round) {
      for (const TopoDS_Edge& edge : round.edges) {
        if (std::none_of(movable.begin(), movable.end(),
                         [&edge](const TopoDS_Shape& s) { return s.IsSame(edge); })) {
          return false;
        }
      }
      return true;
    };
    Round* coming = mayMove(high) ? &high : mayMove(low) ? &low : nullptr;
    if (!coming) return {};
    const double du = coming == &high ? turns * period : -turns * period;
    std::vector<EdgeMoved> copies;
    for (TopoDS_Edge& edge : coming->edges) {
      const TopoDS_Edge copy = shiftedOn(edge, forward, du);
      if (copy.IsNull()) return {};
      copies.push_back({edge, copy});
      edge = copy;
    }
    coming->start.SetX(coming->start.X() + du);
    moved->insert(moved->end(), copies.begin(), copies.end());
  }
  const double u0 = low.start.X();
  const Handle(Geom_Curve) line = basis->UIso(u0);
  // The seam's curve runs as v does (a line of a cylinder or cone, a circle of a torus).
  for (const double v : {low.start.Y(), 0.5 * (low.start.Y() + high.start.Y()), high.start.Y()}) {
    if (line->Value(v).Distance(basis->Value(u0, v)) > kOnLine) return {};
  }
  BRep_Builder builder;
  TopoDS_Edge seam;
  const double tolerance =
      std::max(BRep_Tool::Tolerance(low.vertex), BRep_Tool::Tolerance(high.vertex));
  builder.MakeEdge(seam, line, location, tolerance);
  builder.Add(seam, low.vertex.Oriented(TopAbs_FORWARD));
  builder.Add(seam, high.vertex.Oriented(TopAbs_REVERSED));
  // The seam's forward use runs up the far side of the period, its reversed use down the
  // near side.
  const Handle(Geom2d_Line) far = new Geom2d_Line(gp_Pnt2d(u0 + period, 0), gp_Dir2d(0, 1));
  const Handle(Geom2d_Line) near = new Geom2d_Line(gp_Pnt2d(u0, 0), gp_Dir2d(0, 1));
  builder.UpdateEdge(seam, far, near, forward, tolerance);
  builder.Range(seam, low.start.Y(), high.start.Y());
  builder.SameParameter(seam, true);
  builder.SameRange(seam, true);

  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (const TopoDS_Edge& edge : low.edges) builder.Add(wire, edge);
  builder.Add(wire, seam.Oriented(TopAbs_FORWARD));
  for (const TopoDS_Edge& edge : high.edges) builder.Add(wire, edge);
  builder.Add(wire, seam.Oriented(TopAbs_REVERSED));
  wire.Closed(true);
  TopoDS_Face made = TopoDS::Face(forward.EmptyCopied());
  builder.Add(made, wire);
  if (!BRepCheck_Analyzer(made).IsValid()) return {};
  return TopoDS::Face(made.Oriented(face.Orientation()));
}

TopoDS_Face capWithSeam(const TopoDS_Face& face) {
  if (face.IsNull()) return {};
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  TopLoc_Location location;
  const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(forward, location));
  if (Handle(Geom_SphericalSurface)::DownCast(basis).IsNull()) return {};
  const double period = basis->UPeriod();
  // One rim, once round the sphere; a seam and pole left from before (the rim has moved
  // off them) go.
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  int rims = 0;
  for (TopExp_Explorer ex(forward, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, forward)) continue;
    builder.Add(wire, edge);
    ++rims;
  }
  Round round;
  if (rims == 0 || !roundOf(wire, forward, period, round)) return {};
  // The material on the left: above the round when it runs up u, below when down.
  const bool up = round.du > 0;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  basis->Bounds(u0, u1, v0, v1);
  const double vPole = up ? v1 : v0;
  const double vRim = round.start.Y();
  const double uStart = round.start.X();
  const double uEnd = uStart + round.du;
  // The seam's line, run up v; a meridian runs as v does.
  const Handle(Geom_Curve) meridian = basis->UIso(uStart);
  for (const double v : {vRim, 0.5 * (vRim + vPole), vPole}) {
    if (meridian->Value(v).Distance(basis->Value(uStart, v)) > kOnLine) return {};
  }
  const double tolerance = std::max(BRep_Tool::Tolerance(round.vertex), Precision::Confusion());
  gp_Pnt polePoint = basis->Value(uStart, vPole);
  if (!location.IsIdentity()) polePoint.Transform(location.Transformation());
  TopoDS_Vertex pole;
  builder.MakeVertex(pole, polePoint, tolerance);
  const TopoDS_Vertex& low = up ? round.vertex : pole;
  const TopoDS_Vertex& high = up ? pole : round.vertex;
  TopoDS_Edge seam;
  builder.MakeEdge(seam, meridian, location, tolerance);
  builder.Add(seam, low.Oriented(TopAbs_FORWARD));
  builder.Add(seam, high.Oriented(TopAbs_REVERSED));
  // Its forward use runs up where the round ends, its reversed use down where it starts
  // (the round running up u); the other way round for a round running down.
  const double uUp = up ? uEnd : uStart;
  const double uDown = up ? uStart : uEnd;
  builder.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(uUp, 0), gp_Dir2d(0, 1)),
                     new Geom2d_Line(gp_Pnt2d(uDown, 0), gp_Dir2d(0, 1)), forward, tolerance);
  builder.Range(seam, std::min(vRim, vPole), std::max(vRim, vPole));
  builder.SameParameter(seam, true);
  builder.SameRange(seam, true);
  // The pole, from the seam's top back to its foot across the period.
  TopoDS_Edge degenerate;
  builder.MakeEdge(degenerate);
  builder.Add(degenerate, pole.Oriented(TopAbs_FORWARD));
  builder.Add(degenerate, pole.Oriented(TopAbs_REVERSED));
  builder.Degenerated(degenerate, true);
  builder.UpdateEdge(degenerate,
                     new Geom2d_Line(gp_Pnt2d(uEnd, vPole), gp_Dir2d(round.du > 0 ? -1 : 1, 0)),
                     forward, tolerance);
  builder.Range(degenerate, 0, period);

  TopoDS_Wire closed;
  builder.MakeWire(closed);
  for (const TopoDS_Edge& edge : round.edges) builder.Add(closed, edge);
  builder.Add(closed, seam.Oriented(up ? TopAbs_FORWARD : TopAbs_REVERSED));
  builder.Add(closed, degenerate);
  builder.Add(closed, seam.Oriented(up ? TopAbs_REVERSED : TopAbs_FORWARD));
  closed.Closed(true);
  TopoDS_Face made = TopoDS::Face(forward.EmptyCopied());
  builder.Add(made, closed);
  if (!BRepCheck_Analyzer(made).IsValid()) return {};
  return TopoDS::Face(made.Oriented(face.Orientation()));
}

}  // namespace fr::kernel::occt
