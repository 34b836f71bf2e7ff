#include "kernel/occt/VertexTolerance.h"

#include <BRep_CurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

// Vertex tolerances above this were grown by the surgery, not brought by the part.
constexpr double kStale = 1e-4;

// How far the vertex stands from where the edge's curves put that end, and the edge's own
// tolerance, whichever is more. Negative when the edge cannot tell.
double neededBy(const TopoDS_Vertex& vertex, const TopoDS_Edge& edge) {
  const gp_Pnt at = BRep_Tool::Pnt(vertex);
  double needed = BRep_Tool::Tolerance(edge);
  const double t = BRep_Tool::Parameter(vertex, edge);
  TopLoc_Location location;
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
  if (!curve.IsNull()) {
    needed = std::max(needed, at.Distance(curve->Value(t).Transformed(location.Transformation())));
  }
  // Curves on faces read at the same parameter only when the edge says so.
  if (!BRep_Tool::SameParameter(edge)) return curve.IsNull() ? -1.0 : needed;
  const Handle(BRep_TEdge) tedge = Handle(BRep_TEdge)::DownCast(edge.TShape());
  if (tedge.IsNull()) return -1.0;
  for (BRep_ListIteratorOfListOfCurveRepresentation it(tedge->Curves()); it.More(); it.Next()) {
    const Handle(BRep_CurveRepresentation)& rep = it.Value();
    if (!rep->IsCurveOnSurface()) continue;
    const Handle(Geom_Surface)& surface = rep->Surface();
    const gp_Trsf place = (edge.Location() * rep->Location()).Transformation();
    for (const Handle(Geom2d_Curve) & pcurve :
         {rep->PCurve(), rep->IsCurveOnClosedSurface() ? rep->PCurve2() : Handle(Geom2d_Curve)()}) {
      if (pcurve.IsNull()) continue;
      const gp_Pnt2d uv = pcurve->Value(t);
      needed = std::max(needed, at.Distance(surface->Value(uv.X(), uv.Y()).Transformed(place)));
    }
  }
  return needed;
}

}  // namespace

void tightenRebuiltVertices(const std::vector<TopoDS_Vertex>& vertices,
                            const std::vector<TopoDS_Edge>& edges) {
  std::unordered_map<const TopoDS_TShape*, double> need;
  for (const TopoDS_Vertex& v : vertices) need.emplace(v.TShape().get(), 0.0);
  if (need.empty()) return;
  for (const TopoDS_Edge& edge : edges) {
    for (TopoDS_Iterator it(edge, Standard_False, Standard_True); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_VERTEX) continue;
      const auto found = need.find(it.Value().TShape().get());
      if (found == need.end() || found->second < 0) continue;
      double needed = -1.0;
      try {
        needed = neededBy(TopoDS::Vertex(it.Value()), edge);
      } catch (const Standard_Failure&) {
      }
      found->second = needed < 0 ? -1.0 : std::max(found->second, needed);
    }
  }
  for (const TopoDS_Vertex& v : vertices) {
    const double needed = need[v.TShape().get()];
    // A vertex no edge holds, or one an edge could not place, keeps what it has; so does one
    // within ten times what it needs or within a tenth of a millimetre, the finest length
    // recognition tells apart: such tolerances are the part's own or the library's, and later
    // booleans lean on them.
    if (!(needed > 0)) continue;
    const double tightened = std::max(needed * (1.0 + 1e-3), Precision::Confusion());
    const Handle(BRep_TVertex) tvertex = Handle(BRep_TVertex)::DownCast(v.TShape());
    if (!tvertex.IsNull() && tvertex->Tolerance() > std::max(10.0 * tightened, kStale)) {
      tvertex->Tolerance(tightened);
    }
  }
}

}  // namespace fr::kernel::occt
