/*
 * Turns oriented edge loops into a planar face and collects faces into connected groups or one
 * shell. For a face, the loops are sampled into polygons, whose summed area vector and mean point
 * fix the plane, and the original edges are then wired onto it. Grouping merges faces through the
 * edges they share. The functions keep no state between calls, and the shapes they build refer to
 * the edges and faces passed in rather than to new geometry.
 */
#include "kernel/occt/FaceBuild.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <numeric>

namespace fr::kernel::occt {
namespace {

// Points along each use in its direction; enough to follow arcs for the area normal.
std::vector<gp_Pnt> samples(const LoopUses& loop) {
  std::vector<gp_Pnt> points;
  constexpr int kPerEdge = 16;
  for (const EdgeUse& use : loop) {
    double t0 = 0, t1 = 0;
    const bool hasCurve = !BRep_Tool::Curve(use.edge, t0, t1).IsNull();
    if (!hasCurve) {
      TopoDS_Vertex a, b;
      TopExp::Vertices(use.edge, a, b);
      if (!a.IsNull()) points.push_back(BRep_Tool::Pnt(use.forward ? a : b));
      continue;
    }
    const BRepAdaptor_Curve curve(use.edge);
    for (int k = 0; k < kPerEdge; ++k) {
      const double s = static_cast<double>(k) / kPerEdge;
      // The end point is left out (s stops at 15/16) because the next use starts there; a reversed
      // use walks from t1 down towards t0.
      points.push_back(curve.Value(use.forward ? t0 + s * (t1 - t0) : t1 - s * (t1 - t0)));
    }
  }
  return points;
}

}  // namespace

TopoDS_Face provisionalFace(const std::vector<LoopUses>& loops) {
  // Newell's area normal of the polygons: outer loops count one way and holes the other.
  gp_XYZ normal(0, 0, 0), sum(0, 0, 0);
  std::vector<gp_Pnt> all;
  for (const LoopUses& loop : loops) {
    const std::vector<gp_Pnt> points = samples(loop);
    for (size_t i = 0; i < points.size(); ++i) {
      const gp_XYZ& p = points[i].XYZ();
      // The index wraps, so the last point joins the first and the sum does not depend on where
      // the origin lies.
      const gp_XYZ& q = points[(i + 1) % points.size()].XYZ();
      normal += p.Crossed(q);
      sum += p;
    }
    all.insert(all.end(), points.begin(), points.end());
  }
  // Also keeps the division below from running on zero points.
  if (all.empty()) return TopoDS_Face();
  const gp_Pnt centre(sum / static_cast<double>(all.size()));
  gp_Dir axis;
  if (normal.Modulus() > Precision::SquareConfusion()) {
    axis = gp_Dir(normal);
  } else {
    // No area (a slit between coincident edges): any plane through the points will do.
    gp_Vec span(0, 0, 0);
    for (const gp_Pnt& p : all) {
      if (p.Distance(centre) > span.Magnitude()) span = gp_Vec(centre, p);
    }
    if (span.Magnitude() < Precision::Confusion()) return TopoDS_Face();
    const gp_Dir along(span);
    // Crossing with an axis nearly parallel to the span would give a vector close to zero, which
    // gp_Dir rejects, so a span near Z is crossed with X.
    axis = std::abs(along.Z()) < 0.9 ? along.Crossed(gp::DZ()) : along.Crossed(gp::DX());
  }
  BRep_Builder builder;
  TopoDS_Face face;
  builder.MakeFace(face, new Geom_Plane(gp_Pln(centre, axis)), Precision::Confusion());
  for (const LoopUses& loop : loops) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const EdgeUse& use : loop) {
      builder.Add(wire, use.edge.Oriented(use.forward ? TopAbs_FORWARD : TopAbs_REVERSED));
    }
    wire.Closed(Standard_True);
    builder.Add(face, wire);
  }
  return face;
}

std::vector<std::vector<TopoDS_Face>> connectedGroups(const std::vector<TopoDS_Face>& faces) {
  const int n = static_cast<int>(faces.size());
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&parent](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::vector<std::vector<int>> byEdge;  // faces of each edge
  TopTools_IndexedMapOfShape edges;
  for (int i = 0; i < n; ++i) {
    for (TopExp_Explorer ex(faces[i], TopAbs_EDGE); ex.More(); ex.Next()) {
      // The map ignores orientation, so faces running an edge in opposite directions get the same
      // index. Indices start at 1, hence e - 1 below.
      const int e = edges.Add(ex.Current());
      if (static_cast<int>(byEdge.size()) < e) byEdge.resize(e);
      byEdge[e - 1].push_back(i);
    }
  }
  for (const std::vector<int>& users : byEdge) {
    // With three faces and one edge used by 0 and 2, parent[2] becomes 0 and the groups are {0, 2}
    // and {1}.
    for (size_t k = 1; k < users.size(); ++k) parent[root(users[k])] = root(users[0]);
  }
  std::vector<std::vector<TopoDS_Face>> groups;
  std::vector<int> groupOf(n, -1);
  for (int i = 0; i < n; ++i) {
    const int r = root(i);
    if (groupOf[r] < 0) {
      groupOf[r] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[groupOf[r]].push_back(faces[i]);
  }
  return groups;
}

TopoDS_Shape shellOf(const std::vector<TopoDS_Face>& faces) {
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (const TopoDS_Face& face : faces) builder.Add(shell, face);
  // Asked only after every face is added, since closure is judged from the edges the shell then
  // holds.
  shell.Closed(BRep_Tool::IsClosed(shell));
  return shell;
}

}  // namespace fr::kernel::occt
