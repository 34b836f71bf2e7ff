#include "kernel/occt/FaceArea.h"

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_XY.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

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

}  // namespace

bool faceAreaBounds(const TopoDS_Face& face, double& low, double& high) {
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface);
  if (plane.IsNull() || std::abs(location.Transformation().ScaleFactor() - 1.0) > 1e-12) {
    return false;
  }
  gp_Ax3 frame = plane->Position();
  if (!location.IsIdentity()) frame.Transform(location.Transformation());
  const gp_Pnt origin = frame.Location();
  const gp_Dir xDir = frame.XDirection();
  const gp_Dir yDir = frame.YDirection();
  auto u = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(xDir)); };
  auto v = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(yDir)); };
  auto uv = [&](const gp_Pnt& p) { return gp_XY(u(p), v(p)); };
  auto dir = [&](const gp_Dir& d) { return gp_XY(d.Dot(xDir), d.Dot(yDir)); };

  // Twice the signed area of the polygon through each edge's vertices, in the edge's sense
  // as the face uses it (the loops close at shared vertices, so the sum does not hang on
  // the origin), and of the segments arcs cut off their chords. What the curves' ends lie
  // off their vertices is the slack.
  double twiceArea = 0.0;
  double slack = 0.0;
  int edges = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return false;
    TopLoc_Location curveLocation;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve =
        basisOf(BRep_Tool::Curve(edge, curveLocation, first, last));
    if (curve.IsNull() || std::abs(curveLocation.Transformation().ScaleFactor() - 1.0) > 1e-12) {
      return false;
    }
    const TopoDS_Vertex start = TopExp::FirstVertex(edge, Standard_True);
    const TopoDS_Vertex end = TopExp::LastVertex(edge, Standard_True);
    if (start.IsNull() || end.IsNull()) return false;
    const gp_Pnt p0 = BRep_Tool::Pnt(start);
    const gp_Pnt p1 = BRep_Tool::Pnt(end);
    twiceArea += u(p0) * v(p1) - u(p1) * v(p0);
    // The curve's ends lie within the tolerances of the vertices; the strips between them
    // and the chord are bounded by those tolerances times the edge's reach.
    const double tolerance = std::max({BRep_Tool::Tolerance(edge), BRep_Tool::Tolerance(start),
                                       BRep_Tool::Tolerance(end)});
    const double chord = p0.Distance(p1);
    if (curve->IsKind(STANDARD_TYPE(Geom_Line))) {
      slack += 2.0 * tolerance * (chord + 2.0 * tolerance);
    } else if (curve->IsKind(STANDARD_TYPE(Geom_Circle))) {
      // The segment an arc (at most once round) cuts off its own chord, twice and signed:
      // what the arc sweeps round the plane's origin less what its chord sweeps, which does
      // not hang on the origin.
      if (std::abs(last - first) > 2.0 * M_PI + 1e-9) return false;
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
      twiceArea += edge.Orientation() == TopAbs_REVERSED ? -segment : segment;
      slack += 2.0 * tolerance * (2.0 * r + 2.0 * tolerance);
    } else {
      return false;
    }
    ++edges;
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
