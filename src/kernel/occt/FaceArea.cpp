#include "kernel/occt/FaceArea.h"

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>
#include <gp_XY.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel::occt {
namespace {

// Bounds are used only when one face is this many times the other: far more than the
// measure's own error or any rounding here.
constexpr double kPlainRatio = 2.0;

Handle(Geom_Curve) basisOf(Handle(Geom_Curve) curve) {
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  }
  return curve;
}

bool sameXYZ(const gp_XYZ& a, const gp_XYZ& b) {
  return a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z();
}

// The plane's place: the origin and axes in which a loop's terms are worked out.
struct Frame {
  gp_Pnt origin;
  gp_Dir xDir, yDir;

  [[nodiscard]] bool same(const Frame& o) const {
    return sameXYZ(origin.XYZ(), o.origin.XYZ()) && sameXYZ(xDir.XYZ(), o.xDir.XYZ()) &&
           sameXYZ(yDir.XYZ(), o.yDir.XYZ());
  }
};

// What an edge adds to the two sums.
struct EdgeTerms {
  double polygon = 0.0;
  double segment = 0.0;  // signed as the face uses the arc
  bool arc = false;
  double slack = 0.0;
};

// One loop's terms, edge by edge, in the plane's frame and under the loop's sense as its face
// holds it.
struct LoopTerms {
  Frame frame;
  TopAbs_Orientation orientation = TopAbs_FORWARD;
  bool bounded = false;  // false: an edge that is not a line or an arc
  std::vector<EdgeTerms> edges;
};

LoopTerms termsOf(const TopoDS_Shape& loop, const Frame& frame) {
  LoopTerms terms;
  terms.frame = frame;
  terms.orientation = loop.Orientation();
  const gp_Pnt& origin = frame.origin;
  const gp_Dir& xDir = frame.xDir;
  const gp_Dir& yDir = frame.yDir;
  auto u = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(xDir)); };
  auto v = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(yDir)); };
  auto uv = [&](const gp_Pnt& p) { return gp_XY(u(p), v(p)); };
  auto dir = [&](const gp_Dir& d) { return gp_XY(d.Dot(xDir), d.Dot(yDir)); };

  // Twice the signed area of the polygon through each edge's vertices, in the edge's sense
  // as the face uses it (the loops close at shared vertices, so the sum does not hang on
  // the origin), and of the segments arcs cut off their chords. What the curves' ends lie
  // off their vertices is the slack.
  for (TopExp_Explorer ex(loop, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return terms;
    TopLoc_Location curveLocation;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve =
        basisOf(BRep_Tool::Curve(edge, curveLocation, first, last));
    if (curve.IsNull() || std::abs(curveLocation.Transformation().ScaleFactor() - 1.0) > 1e-12) {
      return terms;
    }
    const TopoDS_Vertex start = TopExp::FirstVertex(edge, Standard_True);
    const TopoDS_Vertex end = TopExp::LastVertex(edge, Standard_True);
    if (start.IsNull() || end.IsNull()) return terms;
    EdgeTerms& e = terms.edges.emplace_back();
    const gp_Pnt p0 = BRep_Tool::Pnt(start);
    const gp_Pnt p1 = BRep_Tool::Pnt(end);
    e.polygon = u(p0) * v(p1) - u(p1) * v(p0);
    // The curve's ends lie within the tolerances of the vertices; the strips between them
    // and the chord are bounded by those tolerances times the edge's reach.
    const double tolerance = std::max({BRep_Tool::Tolerance(edge), BRep_Tool::Tolerance(start),
                                       BRep_Tool::Tolerance(end)});
    const double chord = p0.Distance(p1);
    if (curve->IsKind(STANDARD_TYPE(Geom_Line))) {
      e.slack = 2.0 * tolerance * (chord + 2.0 * tolerance);
    } else if (curve->IsKind(STANDARD_TYPE(Geom_Circle))) {
      // The segment an arc (at most once round) cuts off its own chord, twice and signed:
      // what the arc sweeps round the plane's origin less what its chord sweeps, which does
      // not hang on the origin.
      if (std::abs(last - first) > 2.0 * M_PI + 1e-9) return terms;
      const gp_Trsf trsf = curveLocation.Transformation();
      const gp_Circ circle = Handle(Geom_Circle)::DownCast(curve)->Circ().Transformed(trsf);
      const gp_XY c = uv(circle.Location()), x = dir(circle.XAxis().Direction()),
                  y = dir(circle.YAxis().Direction());
      const double r = circle.Radius();
      const double swept = r * (c ^ x) * (std::cos(last) - std::cos(first)) +
                           r * (c ^ y) * (std::sin(last) - std::sin(first)) +
                           r * r * (x ^ y) * (last - first);
      const gp_XY a = uv(ElCLib::Value(first, circle)), b = uv(ElCLib::Value(last, circle));
      const double segment = swept - (a ^ b);
      e.arc = true;
      e.segment = edge.Orientation() == TopAbs_REVERSED ? -segment : segment;
      e.slack = 2.0 * tolerance * (2.0 * r + 2.0 * tolerance);
    } else {
      return terms;
    }
  }
  terms.bounded = true;
  return terms;
}

// Loops' terms kept from one call to the next: a fill leaves a plate's face with all its
// loops but one, each as it was, and shapes are never changed in place. The key holds the
// loop, so a freed loop's address never passes for a kept one. Two generations bound what
// is kept: a loop not asked for since the last turn goes at the next.
class LoopStore {
 public:
  void startFace() {
    if (now_.Extent() < kTurn) return;
    before_.Exchange(now_);
    now_.Clear();
  }

  const LoopTerms& of(const TopoDS_Shape& loop, const Frame& frame) {
    if (LoopTerms* known = now_.ChangeSeek(loop)) {
      if (!fits(*known, loop, frame)) *known = termsOf(loop, frame);
      return *known;
    }
    if (LoopTerms* earlier = before_.ChangeSeek(loop)) {
      LoopTerms* kept = now_.Bound(loop, std::move(*earlier));
      (void)before_.UnBind(loop);
      if (!fits(*kept, loop, frame)) *kept = termsOf(loop, frame);
      return *kept;
    }
    return *now_.Bound(loop, termsOf(loop, frame));
  }

 private:
  static constexpr int kTurn = 4096;

  // The same loop in a face on other axes, or turned the other way, adds other terms.
  static bool fits(const LoopTerms& terms, const TopoDS_Shape& loop, const Frame& frame) {
    return terms.orientation == loop.Orientation() && terms.frame.same(frame);
  }

  NCollection_DataMap<TopoDS_Shape, LoopTerms, TopTools_ShapeMapHasher> now_, before_;
};

LoopStore& loopStore() {
  static LoopStore store;
  return store;
}

}  // namespace

bool faceAreaBounds(const TopoDS_Face& face, double& low, double& high) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  const Geom_Plane* plane = dynamic_cast<const Geom_Plane*>(surface.get());
  if (!plane || std::abs(location.Transformation().ScaleFactor() - 1.0) > 1e-12) return false;
  gp_Ax3 axes = plane->Position();
  if (!location.IsIdentity()) axes.Transform(location.Transformation());
  const Frame frame{axes.Location(), axes.XDirection(), axes.YDirection()};

  // The sums run over the edges in the face's order, loop after loop, so that kept terms add
  // up to what a fresh walk gives.
  double twiceArea = 0.0;
  double slack = 0.0;
  std::size_t edges = 0;
  LoopStore& store = loopStore();
  store.startFace();
  for (TopoDS_Iterator loop(face); loop.More(); loop.Next()) {
    const LoopTerms& terms = store.of(loop.Value(), frame);
    if (!terms.bounded) return false;
    for (const EdgeTerms& e : terms.edges) {
      twiceArea += e.polygon;
      if (e.arc) twiceArea += e.segment;
      slack += e.slack;
    }
    edges += terms.edges.size();
  }
  if (edges == 0) return false;
  const double area = 0.5 * std::abs(twiceArea);
  low = std::max(0.0, area - slack);
  high = area + slack;
  return true;
}

int plainlyLarger(double lowA, double highA, double lowB, double highB) {
  if (lowA > kPlainRatio * highB) return 1;
  if (lowB > kPlainRatio * highA) return -1;
  return 0;
}

}  // namespace fr::kernel::occt
