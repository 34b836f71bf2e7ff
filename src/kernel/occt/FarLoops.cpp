/*
 * Drops from a flat face the holes whose boxes lie clear of a point. withoutFarHoles boxes every
 * loop through boxEdge, takes as outer the single loop whose box holds all the others, and
 * rebuilds the face from that loop and the holes whose widened boxes reach the point. Whatever it
 * cannot settle ends in a null shape.
 */
#include "kernel/occt/FarLoops.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel::occt {
namespace {

// A box holding the whole edge: a line's ends, a circle's whole round. False for other curves.
bool boxEdge(const TopoDS_Edge& edge, Bnd_Box& box) {
  // A degenerated edge has no 3D curve to measure; it passes without adding to the box.
  if (BRep_Tool::Degenerated(edge)) return true;
  const BRepAdaptor_Curve curve(edge);
  switch (curve.GetType()) {
    case GeomAbs_Line:
      box.Add(curve.Value(curve.FirstParameter()));
      box.Add(curve.Value(curve.LastParameter()));
      return true;
    case GeomAbs_Circle: {
      const gp_Circ circle = curve.Circle();
      const gp_XYZ centre = circle.Location().XYZ(), axis = circle.Axis().Direction().XYZ();
      const double r = circle.Radius();
      gp_XYZ reach;
      // A circle reaches r times the sine of the angle between its axis and the coordinate axis:
      // radius 10 about (0.6, 0, 0.8) reaches 8, 10 and 6. The max keeps rounding from putting a
      // negative under the root.
      for (int i = 1; i <= 3; ++i)
        reach.SetCoord(i, r * std::sqrt(std::max(0.0, 1.0 - axis.Coord(i) * axis.Coord(i))));
      box.Add(gp_Pnt(centre - reach));
      box.Add(gp_Pnt(centre + reach));
      return true;
    }
    default:
      return false;
  }
}

bool holds(const Bnd_Box& outer, const Bnd_Box& inner) {
  // Get raises an exception on a void box, so a loop that left its box empty neither holds nor is
  // held.
  if (outer.IsVoid() || inner.IsVoid()) return false;
  double a[6], b[6];
  outer.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
  inner.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int i = 0; i < 3; ++i) {
    if (b[i] < a[i] || b[i + 3] > a[i + 3]) return false;
  }
  return true;
}

}  // namespace

TopoDS_Shape withoutFarHoles(const TopoDS_Face& face, const gp_Pnt& point, double margin) {
  if (BRepAdaptor_Surface(face, Standard_False).GetType() != GeomAbs_Plane) return TopoDS_Shape();
  std::vector<TopoDS_Shape> loops;
  std::vector<Bnd_Box> boxes;
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return TopoDS_Shape();
    Bnd_Box box;
    for (TopExp_Explorer ex(it.Value(), TopAbs_EDGE); ex.More(); ex.Next()) {
      if (!boxEdge(TopoDS::Edge(ex.Current()), box)) return TopoDS_Shape();
    }
    loops.push_back(it.Value());
    boxes.push_back(box);
  }
  if (loops.size() < 2) return TopoDS_Shape();
  // The outer loop surrounds the holes, so its box holds theirs.
  int outer = -1;
  for (size_t i = 0; i < loops.size(); ++i) {
    bool all = true;
    for (size_t j = 0; j < loops.size() && all; ++j) all = j == i || holds(boxes[i], boxes[j]);
    if (!all) continue;
    if (outer >= 0) return TopoDS_Shape();  // two such boxes: which loop is outer is not told
    outer = static_cast<int>(i);
  }
  if (outer < 0) return TopoDS_Shape();
  std::vector<TopoDS_Shape> kept;
  for (size_t i = 0; i < loops.size(); ++i) {
    Bnd_Box near = boxes[i];
    near.Enlarge(margin);
    if (static_cast<int>(i) == outer || !near.IsOut(point)) kept.push_back(loops[i]);
  }
  // With no hole dropped the caller gets null instead of a copy of the face it already has.
  if (kept.size() == loops.size()) return TopoDS_Shape();
  return faceWithLoops(face, kept);
}

}  // namespace fr::kernel::occt
