// Taking a bend out of a solid by hand: its sides grown to their sharp corner, its end faces
// grown or trimmed to it, every other face of the body left as it is.

#include "kernel/fr_kernel_unbend.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/GeomQuery.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

bool directUnbend = true;
int directUnbends = 0;

// Planes closer to parallel than this (the sine of their angle, or the volume their unit
// normals span) meet too far off to be the corner of a bend.
constexpr double kLeastSpread = 1e-6;

bool planeOf(const TopoDS_Face& face, gp_Pln& plane) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Plane) return false;
  plane = surface.Plane();
  return true;
}

bool isLine(const TopoDS_Edge& edge) { return BRepAdaptor_Curve(edge).GetType() == GeomAbs_Line; }

// The point where three planes meet; false when they do not meet in one point.
bool meet(const gp_Pln& a, const gp_Pln& b, const gp_Pln& c, gp_Pnt& point) {
  const gp_XYZ na = a.Axis().Direction().XYZ();
  const gp_XYZ nb = b.Axis().Direction().XYZ();
  const gp_XYZ nc = c.Axis().Direction().XYZ();
  const double det = na.Dot(nb.Crossed(nc));
  if (std::abs(det) < kLeastSpread) return false;
  const double da = na.Dot(a.Location().XYZ());
  const double db = nb.Dot(b.Location().XYZ());
  const double dc = nc.Dot(c.Location().XYZ());
  point = gp_Pnt((da * nb.Crossed(nc) + db * nc.Crossed(na) + dc * na.Crossed(nb)) / det);
  return true;
}

// The face across the edge from the given face: -1 unless the edge joins just the two.
int across(const BodyView& v, int edge, int face) {
  const EdgeRec& e = v.edges[edge];
  if (e.nFins != 2) return -1;
  const int a = v.faceOfFin(v.edgeFins[e.firstFin]);
  const int b = v.faceOfFin(v.edgeFins[e.firstFin + 1]);
  if (a == face && b != face) return b;
  if (b == face && a != face) return a;
  return -1;
}

// The edge's line with its place applied, and the line as the edge holds it; null when the
// edge is not on a line.
Handle(Geom_Line) lineOf(const TopoDS_Edge& edge, TopLoc_Location& location, gp_Lin& placed) {
  double first = 0.0;
  double last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
  Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
  if (!line.IsNull()) placed = line->Lin().Transformed(location.Transformation());
  return line;
}

// The line edge running from its vertex `keep` (its start or end, as it ran) to a new end
// vertex at the point instead of the other: null when the point lies at or behind `keep`.
TopoDS_Edge movedEnd(const TopoDS_Edge& edge, bool keepStart, const TopoDS_Vertex& end,
                     const gp_Pnt& point) {
  TopLoc_Location location;
  gp_Lin placed;
  const Handle(Geom_Line) line = lineOf(edge, location, placed);
  if (line.IsNull()) return TopoDS_Edge();
  double first = 0.0;
  double last = 0.0;
  (void)BRep_Tool::Range(edge, first, last);
  const double at = ElCLib::Parameter(placed, point);
  const double tolerance = BRep_Tool::Tolerance(edge);
  const double least = std::max(tolerance, Precision::Confusion());
  if (keepStart ? at - first < least : last - at < least) return TopoDS_Edge();
  TopoDS_Vertex kept;
  TopoDS_Vertex gone;
  TopExp::Vertices(edge, kept, gone);
  if (!keepStart) std::swap(kept, gone);
  BRep_Builder builder;
  TopoDS_Edge made;
  builder.MakeEdge(made, line, location, tolerance);
  builder.Add(made, kept.Oriented(keepStart ? TopAbs_FORWARD : TopAbs_REVERSED));
  builder.Add(made, end.Oriented(keepStart ? TopAbs_REVERSED : TopAbs_FORWARD));
  builder.Range(made, keepStart ? first : at, keepStart ? at : last);
  return made;
}

// One end of the bend: its face and the new corner there.
struct BendEnd {
  int face = -1;
  gp_Pnt point;
  TopoDS_Vertex vertex;
};

// Where a side's line meets an end edge. The vertex either meets one more edge, a line
// between the side and the end face, which is drawn out to the new corner; or a fan of edges
// through other faces round from the side to the end face, which stay, and a new line between
// the side and the end face runs on from the vertex to the new corner.
struct Corner {
  int vertex = -1;
  int along = -1;      // the line drawn out, or -1
  int first = -1;      // the fan's edge from the side, or -1
  TopoDS_Edge onward;  // the new line from the vertex (running there), or null
};

// The edges standing for an old edge, in its forward direction.
using Chain = std::vector<TopoDS_Shape>;

PK_ERROR_code_t unbend(const BodyEntities& selected) {
  const BodyView& v = *selected.view;
  if (v.bodyType != PK_BODY_type_solid || lacksGeometry(v)) return PK_ERROR_bad_value;
  const int bend = selected.indices.front();
  const FaceRec& face = v.faces[bend];
  if (face.nLoops != 1 || v.loops[face.firstLoop].nFins != 4) return PK_ERROR_bad_value;
  const LoopRec& loop = v.loops[face.firstLoop];
  int edge[4];
  int next[4];
  for (int k = 0; k < 4; ++k) {
    edge[k] = v.fins[loop.firstFin + k].edge;
    next[k] = across(v, edge[k], bend);
    if (next[k] < 0) return PK_ERROR_bad_value;
  }
  // Two lines along the bend, two other edges across its ends, in turn round the loop.
  const int s = isLine(v.edges[edge[0]].shape) ? 0 : 1;
  const int sides[2] = {s, s + 2};
  const int ends[2] = {s + 1, (s + 3) % 4};
  for (int k : sides) {
    if (!isLine(v.edges[edge[k]].shape)) return PK_ERROR_bad_value;
  }
  for (int k : ends) {
    if (isLine(v.edges[edge[k]].shape)) return PK_ERROR_bad_value;
  }
  const int faces[4] = {next[sides[0]], next[sides[1]], next[ends[0]], next[ends[1]]};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < i; ++j) {
      if (faces[i] == faces[j]) return PK_ERROR_bad_value;
    }
  }
  gp_Pln sidePlane[2];
  gp_Pln endPlane[2];
  if (!planeOf(v.faces[faces[0]].shape, sidePlane[0]) ||
      !planeOf(v.faces[faces[1]].shape, sidePlane[1]) ||
      !planeOf(v.faces[faces[2]].shape, endPlane[0]) ||
      !planeOf(v.faces[faces[3]].shape, endPlane[1]))
    return PK_ERROR_bad_value;
  const gp_XYZ sideNormal = sidePlane[0].Axis().Direction().XYZ();
  if (sideNormal.Crossed(sidePlane[1].Axis().Direction().XYZ()).Modulus() < kLeastSpread) {
    return PK_ERROR_bad_value;
  }

  BRep_Builder builder;
  BendEnd end[2];
  Corner corner[2][2];  // by end, then side
  for (int e = 0; e < 2; ++e) {
    end[e].face = faces[2 + e];
    if (!meet(sidePlane[0], sidePlane[1], endPlane[e], end[e].point)) return PK_ERROR_bad_value;
    const EdgeRec& endEdge = v.edges[edge[ends[e]]];
    if (endEdge.vertex[0] < 0 || endEdge.vertex[0] == endEdge.vertex[1]) return PK_ERROR_bad_value;
    double tolerance = Precision::Confusion();
    for (int side = 0; side < 2; ++side) {
      Corner& c = corner[e][side];
      const EdgeRec& line = v.edges[edge[sides[side]]];
      for (int a : line.vertex) {
        for (int b : endEdge.vertex) c.vertex = a >= 0 && a == b ? a : c.vertex;
      }
      if (c.vertex < 0) return PK_ERROR_bad_value;
      const TopoDS_Vertex& at = v.vertices[c.vertex].shape;
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(at));
      // The side grows to the corner: away from the bend's side line, as the end edge runs.
      const int other = endEdge.vertex[0] == c.vertex ? endEdge.vertex[1] : endEdge.vertex[0];
      const gp_Pnt from = BRep_Tool::Pnt(at);
      const gp_Vec out(from, end[e].point);
      if (out.Magnitude() < Precision::Confusion() ||
          out.Dot(gp_Vec(from, BRep_Tool::Pnt(v.vertices[other].shape))) <= 0.0)
        return PK_ERROR_bad_value;
      const VertexRec& vertex = v.vertices[c.vertex];
      std::vector<int> others;
      for (int k = vertex.firstEdge; k < vertex.firstEdge + vertex.nEdges; ++k) {
        const int candidate = v.vertexEdges[k];
        if (candidate != edge[sides[side]] && candidate != edge[ends[e]])
          others.push_back(candidate);
      }
      if (others.size() == 1) {
        if (v.edges[others[0]].closed || across(v, others[0], faces[side]) != end[e].face) {
          return PK_ERROR_bad_value;
        }
        c.along = others[0];
        continue;
      }
      // A fan of other faces round the vertex, from the side to the end face.
      if (others.empty()) return PK_ERROR_bad_value;
      int fan = faces[side];
      for (size_t step = 0; step < others.size(); ++step) {
        const auto next = std::find_if(others.begin(), others.end(),
                                       [&](int k) { return k >= 0 && across(v, k, fan) >= 0; });
        if (next == others.end()) return PK_ERROR_bad_value;
        if (step == 0) c.first = *next;
        fan = across(v, *next, fan);
        *next = -1;
        const bool last = step + 1 == others.size();
        if ((fan == end[e].face) != last || fan == bend || fan == faces[1 - side]) {
          return PK_ERROR_bad_value;
        }
      }
    }
    builder.MakeVertex(end[e].vertex, end[e].point, tolerance);
    for (int side = 0; side < 2; ++side) {
      Corner& c = corner[e][side];
      if (c.along >= 0) continue;
      const TopoDS_Vertex& at = v.vertices[c.vertex].shape;
      const gp_Pnt from = BRep_Tool::Pnt(at);
      const gp_Vec out(from, end[e].point);
      // Where the fan's first face lies on the end face's plane, the new line goes on along
      // the line of its edge with the side, so the two merge as one when the faces do.
      TopLoc_Location location;
      gp_Lin placed;
      const TopoDS_Edge& fanEdge = v.edges[c.first].shape;
      const Handle(Geom_Line) line = lineOf(fanEdge, location, placed);
      const double near = std::max(BRep_Tool::Tolerance(fanEdge), Precision::Confusion());
      if (!line.IsNull() && placed.Distance(end[e].point) < near) {
        const double a = ElCLib::Parameter(placed, from);
        const double b = ElCLib::Parameter(placed, end[e].point);
        builder.MakeEdge(c.onward, line, location, tolerance);
        builder.Add(c.onward, at.Oriented(a < b ? TopAbs_FORWARD : TopAbs_REVERSED));
        builder.Add(c.onward, end[e].vertex.Oriented(a < b ? TopAbs_REVERSED : TopAbs_FORWARD));
        builder.Range(c.onward, std::min(a, b), std::max(a, b));
        if (b < a) c.onward.Reverse();
      } else {
        builder.MakeEdge(c.onward, new Geom_Line(from, gp_Dir(out)), tolerance);
        builder.Add(c.onward, at.Oriented(TopAbs_FORWARD));
        builder.Add(c.onward, end[e].vertex.Oriented(TopAbs_REVERSED));
        builder.Range(c.onward, 0.0, out.Magnitude());
      }
    }
  }
  if (end[0].point.Distance(end[1].point) < Precision::Confusion()) return PK_ERROR_bad_value;

  // The images of the edges that change, each in its forward direction; empty: the edge goes.
  // Found by shape and place: shapes copied to another place share what they are made of.
  std::vector<std::pair<TopoDS_Shape, Chain>> images;
  const auto imageOf = [&images](const TopoDS_Shape& edge) -> Chain& {
    for (auto& [old, chain] : images) {
      if (old.IsSame(edge)) return chain;
    }
    return images.emplace_back(edge, Chain()).second;
  };
  Handle(BRepTools_History) history = new BRepTools_History;
  // The end a vertex of the bend's loop lies at, and its corner.
  const auto cornerAt = [&](int vertex) -> const Corner* {
    for (auto& byEnd : corner) {
      for (const Corner& c : byEnd) {
        if (c.vertex == vertex) return &c;
      }
    }
    return nullptr;
  };
  for (int e = 0; e < 2; ++e) {
    const EdgeRec& endEdge = v.edges[edge[ends[e]]];
    // The end edge gives way to the new lines from its corners, where they have them.
    Chain& arcImage = imageOf(endEdge.shape);
    const Corner* startCorner = cornerAt(endEdge.vertex[0]);
    const Corner* endCorner = cornerAt(endEdge.vertex[1]);
    if (!startCorner || !endCorner) return PK_ERROR_bad_value;
    if (!startCorner->onward.IsNull()) arcImage.push_back(startCorner->onward);
    if (!endCorner->onward.IsNull()) arcImage.push_back(endCorner->onward.Reversed());
    for (int side = 0; side < 2; ++side) {
      const Corner& c = corner[e][side];
      if (c.along < 0) continue;
      const EdgeRec& along = v.edges[c.along];
      const bool keepStart = along.vertex[1] == c.vertex;
      if (!keepStart && along.vertex[0] != c.vertex) return PK_ERROR_bad_value;
      const TopoDS_Edge moved = movedEnd(along.shape, keepStart, end[e].vertex, end[e].point);
      if (moved.IsNull()) return PK_ERROR_bad_value;
      imageOf(along.shape) = {moved};
      history->AddModified(along.shape, moved);
    }
  }
  // The corner line runs as the first side's line did.
  const EdgeRec& first = v.edges[edge[sides[0]]];
  const int from = first.vertex[0] == corner[0][0].vertex ? 0 : 1;
  if (first.vertex[0] != corner[from][0].vertex) return PK_ERROR_bad_value;
  const gp_Vec run(end[from].point, end[1 - from].point);
  TopoDS_Edge sharp;
  builder.MakeEdge(sharp, new Geom_Line(end[from].point, gp_Dir(run)),
                   std::max(BRep_Tool::Tolerance(first.shape), Precision::Confusion()));
  builder.Add(sharp, end[from].vertex.Oriented(TopAbs_FORWARD));
  builder.Add(sharp, end[1 - from].vertex.Oriented(TopAbs_REVERSED));
  builder.Range(sharp, 0.0, run.Magnitude());
  // Each side's line gives way to the corner line, with the new lines from its corners.
  for (int side = 0; side < 2; ++side) {
    const EdgeRec& line = v.edges[edge[sides[side]]];
    const Corner* startCorner = cornerAt(line.vertex[0]);
    const Corner* endCorner = cornerAt(line.vertex[1]);
    if (!startCorner || !endCorner || startCorner == endCorner) return PK_ERROR_bad_value;
    const bool sameWay = startCorner == &corner[from][side];
    Chain& chain = imageOf(line.shape);
    if (!startCorner->onward.IsNull()) chain.push_back(startCorner->onward);
    chain.push_back(sameWay ? sharp : TopoDS_Edge(TopoDS::Edge(sharp.Reversed())));
    if (!endCorner->onward.IsNull()) chain.push_back(endCorner->onward.Reversed());
  }

  // The four faces round the bend with their loops rebuilt from the images.
  std::map<int, TopoDS_Shape> rebuilt;
  for (int fi : faces) {
    const TopoDS_Face& old = v.faces[fi].shape;
    std::vector<TopoDS_Shape> loops;
    for (TopoDS_Iterator wires(old.Oriented(TopAbs_FORWARD)); wires.More(); wires.Next()) {
      if (wires.Value().ShapeType() != TopAbs_WIRE) return PK_ERROR_bad_value;
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (TopoDS_Iterator it(wires.Value(), Standard_False); it.More(); it.Next()) {
        const auto found = std::find_if(images.begin(), images.end(), [&](const auto& entry) {
          return entry.first.IsSame(it.Value());
        });
        if (found == images.end()) {
          builder.Add(wire, it.Value());
        } else if (it.Value().Orientation() == TopAbs_REVERSED) {
          const Chain& chain = found->second;
          for (auto made = chain.rbegin(); made != chain.rend(); ++made) {
            builder.Add(wire, made->Reversed());
          }
        } else {
          for (const TopoDS_Shape& made : found->second) builder.Add(wire, made);
        }
      }
      wire.Closed(wires.Value().Closed());
      loops.push_back(wire.Oriented(wires.Value().Orientation()));
    }
    const TopoDS_Shape made = faceWithLoops(old, loops);
    // Checked before the body changes: a change made cannot be taken back here.
    if (!BRepCheck_Analyzer(made, Standard_True).IsValid()) return PK_ERROR_bad_value;
    rebuilt[fi] = made;
    history->AddModified(old, made);
  }
  history->Remove(face.shape);

  std::vector<char> gone(v.faces.size(), 0);
  gone[bend] = 1;
  const TopoDS_Shape result = solidWithFaces(v, gone, rebuilt);
  if (result.IsNull()) return PK_ERROR_bad_value;
  return replaceBodyShape(selected.bodyTag, result, history);
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_FACE_unbend_sharp(PK_FACE_t bend) {
  return guarded([&] {
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(1, &bend, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    if (!directUnbend) return PK_ERROR_bad_value;
    err = unbend(selected);
    if (err == PK_ERROR_no_errors) ++directUnbends;
    return err;
  });
}

void FR_KERNEL_set_direct_unbend(PK_LOGICAL_t on) { directUnbend = on != PK_LOGICAL_false; }

int FR_KERNEL_ask_direct_unbends() { return directUnbends; }
