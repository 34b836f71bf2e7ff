#include "kernel/occt/Seams.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel::occt {

namespace {

constexpr double kSameU = 1e-9;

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

}  // namespace

TopoDS_Face faceWithSeam(const TopoDS_Face& face) {
  if (face.IsNull()) return {};
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  // The surface as the face holds it, its place apart: the seam's line takes the same place.
  TopLoc_Location location;
  const Handle(Geom_Surface) basis = untrimmed(BRep_Tool::Surface(forward, location));
  if (basis.IsNull() || !basis->IsUPeriodic() || basis->IsVPeriodic()) return {};
  const double period = basis->UPeriod();
  // Two wires, each once round the surface, and no seam.
  std::vector<TopoDS_Wire> wires;
  for (TopoDS_Iterator it(forward); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return {};
    wires.push_back(TopoDS::Wire(it.Value()));
  }
  if (wires.size() != 2) return {};
  Round rounds[2];
  for (int k = 0; k < 2; ++k) {
    if (!roundOf(wires[k], forward, period, rounds[k])) return {};
  }
  // The material on the left: the round running up u lies below the one running down, and
  // the two start on one line of the surface, where the seam goes.
  const Round& low = rounds[0].du > 0 ? rounds[0] : rounds[1];
  const Round& high = rounds[0].du > 0 ? rounds[1] : rounds[0];
  if (!(low.du > 0 && high.du < 0 && low.start.Y() < high.start.Y()) ||
      std::abs(low.start.X() + period - high.start.X()) > kSameU) {
    return {};
  }
  const double u0 = low.start.X();
  const Handle(Geom_Curve) line = basis->UIso(u0);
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

}  // namespace fr::kernel::occt
