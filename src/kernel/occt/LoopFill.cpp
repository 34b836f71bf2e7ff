#include "kernel/occt/LoopFill.h"

#include "kernel/occt/FaceArea.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceStore.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/RegionBoolean.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
namespace {

constexpr double kFillParallel = 1.0e-9;

// Below this many faces the tool may lie near most of the target, where the region boolean
// lays its result out as the whole-body boolean does (the shell builder's face order); the
// fill then does the same.
constexpr int kFewFaces = 150;

struct VertexAt {
  gp_Pnt at;
  double tolerance = 0.0;
};

VertexAt pointOfVertex(const TopoDS_Vertex& v) {
  return VertexAt{BRep_Tool::Pnt(v), BRep_Tool::Tolerance(v)};
}

bool pointsMeet(const VertexAt& a, const VertexAt& b) {
  return a.at.Distance(b.at) <= a.tolerance + b.tolerance + Precision::Confusion();
}

// An edge's middle: its curve's, or its vertex where it is degenerate.
gp_Pnt edgeMiddle(const TopoDS_Edge& edge, const gp_Pnt& first) {
  if (BRep_Tool::Degenerated(edge)) return first;
  const BRepAdaptor_Curve curve(edge);
  return curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
}

// Whether two faces' surfaces are one plane, cylinder or cone, or (round) sphere or torus. On
// the first three a face is told by its edges; a sphere's or a torus's circle bounds two
// faces, so those only serve a tool face kept beside a target face.
bool oneSurface(const BRepAdaptor_Surface& a, const BRepAdaptor_Surface& b, double tolerance,
                bool round = false) {
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case GeomAbs_Plane: {
      const gp_Pln pa = a.Plane(), pb = b.Plane();
      return pa.Axis().IsParallel(pb.Axis(), kFillParallel) &&
             pa.Distance(pb.Location()) <= tolerance;
    }
    case GeomAbs_Cylinder: {
      const gp_Cylinder ca = a.Cylinder(), cb = b.Cylinder();
      return std::fabs(ca.Radius() - cb.Radius()) <= tolerance &&
             ca.Axis().IsParallel(cb.Axis(), kFillParallel) &&
             gp_Lin(ca.Axis()).Distance(cb.Location()) <= tolerance;
    }
    case GeomAbs_Cone: {
      const gp_Cone ca = a.Cone(), cb = b.Cone();
      return std::fabs(ca.SemiAngle() - cb.SemiAngle()) <= kFillParallel &&
             ca.Axis().IsParallel(cb.Axis(), kFillParallel) &&
             ca.Apex().Distance(cb.Apex()) <= tolerance;
    }
    case GeomAbs_Sphere:
      return round && std::fabs(a.Sphere().Radius() - b.Sphere().Radius()) <= tolerance &&
             a.Sphere().Location().Distance(b.Sphere().Location()) <= tolerance;
    case GeomAbs_Torus: {
      const gp_Torus ta = a.Torus(), tb = b.Torus();
      return round && ta.Location().Distance(tb.Location()) <= tolerance &&
             ta.Axis().IsParallel(tb.Axis(), kFillParallel) &&
             std::fabs(ta.MajorRadius() - tb.MajorRadius()) <= tolerance &&
             std::fabs(ta.MinorRadius() - tb.MinorRadius()) <= tolerance;
    }
    default:
      return false;
  }
}

// The face's normal at a point of its surface, turned to the face's outside; false where the
// surface has none.
bool outsideNormal(const BRepAdaptor_Surface& s, const TopoDS_Shape& face, const gp_Pnt& at,
                   gp_Vec& normal) {
  double u = 0.0, v = 0.0;
  if (!elementaryParameters(s, at, u, v)) return false;
  gp_Pnt p;
  gp_Vec du, dv;
  s.D1(u, v, p, du, dv);
  normal = du.Crossed(dv);
  if (normal.Magnitude() < 1e-12) return false;
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

Handle(Geom_BSplineSurface) splineOf(const TopoDS_Shape& face, TopLoc_Location& location) {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face), location);
  if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
    surface = trimmed->BasisSurface();
  return Handle(Geom_BSplineSurface)::DownCast(surface);
}

bool sameKnots(const TColStd_Array1OfReal& a, const TColStd_Array1OfInteger& ma,
               const TColStd_Array1OfReal& b, const TColStd_Array1OfInteger& mb) {
  if (a.Length() != b.Length()) return false;
  const double scale = 1e-9 * std::max(1.0, std::fabs(a.Last() - a.First()));
  for (int i = a.Lower(), j = b.Lower(); i <= a.Upper(); ++i, ++j)
    if (std::fabs(a(i) - b(j)) > scale || ma(i) != mb(j)) return false;
  return true;
}

// Whether two spline faces lie on one surface, told by its definition: the same knots and
// weights and poles within tolerance (a face's fill copies its surface). Their parameter
// boxes must agree as well: where a surface closes on itself, one set of edges may bound
// two faces of it.
bool oneSplineSurface(const TopoDS_Shape& face, const TopoDS_Shape& other, double tolerance) {
  TopLoc_Location la, lb;
  const Handle(Geom_BSplineSurface) a = splineOf(face, la), b = splineOf(other, lb);
  if (a.IsNull() || b.IsNull() || !la.IsEqual(lb)) return false;
  if (a != b) {
    if (a->UDegree() != b->UDegree() || a->VDegree() != b->VDegree() ||
        a->NbUPoles() != b->NbUPoles() || a->NbVPoles() != b->NbVPoles() ||
        a->IsUPeriodic() != b->IsUPeriodic() || a->IsVPeriodic() != b->IsVPeriodic() ||
        a->IsURational() != b->IsURational() || a->IsVRational() != b->IsVRational() ||
        !sameKnots(a->UKnots(), a->UMultiplicities(), b->UKnots(), b->UMultiplicities()) ||
        !sameKnots(a->VKnots(), a->VMultiplicities(), b->VKnots(), b->VMultiplicities()))
      return false;
    const bool rational = a->IsURational() || a->IsVRational();
    for (int i = 1; i <= a->NbUPoles(); ++i) {
      for (int j = 1; j <= a->NbVPoles(); ++j) {
        if (a->Pole(i, j).Distance(b->Pole(i, j)) > tolerance) return false;
        if (rational && std::fabs(a->Weight(i, j) - b->Weight(i, j)) > 1e-9 * a->Weight(i, j))
          return false;
      }
    }
  }
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0, p0 = 0.0, p1 = 0.0, q0 = 0.0, q1 = 0.0;
  BRepTools::UVBounds(TopoDS::Face(face), u0, u1, v0, v1);
  BRepTools::UVBounds(TopoDS::Face(other), p0, p1, q0, q1);
  double su0 = 0.0, su1 = 0.0, sv0 = 0.0, sv1 = 0.0;
  a->Bounds(su0, su1, sv0, sv1);
  const double du = 1e-3 * (su1 - su0), dv = 1e-3 * (sv1 - sv0);
  return std::fabs(u0 - p0) <= du && std::fabs(u1 - p1) <= du && std::fabs(v0 - q0) <= dv &&
         std::fabs(v1 - q1) <= dv;
}

// How a target face lies against a tool face with the outside normal given at a point of it:
// on another surface, on the same one facing the same way or the other, or unknown where the
// target face has no normal there.
enum class Side { apart, sameWay, otherWay, unknown };

Side sideOf(const BRepAdaptor_Surface& surface, const TopoDS_Shape& face, const gp_Pnt& at,
            const gp_Vec& normal, const TopoDS_Shape& other, bool round = false) {
  const double tolerance = std::max(BRep_Tool::Tolerance(TopoDS::Face(face)),
                                    BRep_Tool::Tolerance(TopoDS::Face(other))) +
                           Precision::Confusion();
  // On one spline surface in one place the faces' senses tell how they face.
  if (surface.GetType() == GeomAbs_BSplineSurface) {
    if (!oneSplineSurface(face, other, tolerance)) return Side::apart;
    return face.Orientation() == other.Orientation() ? Side::sameWay : Side::otherWay;
  }
  const BRepAdaptor_Surface surfaceOf(TopoDS::Face(other), Standard_False);
  if (!oneSurface(surface, surfaceOf, tolerance, round)) return Side::apart;
  gp_Vec normalOf;
  if (!outsideNormal(surfaceOf, other, at, normalOf)) return Side::unknown;
  return normal.Dot(normalOf) > 0.0 ? Side::sameWay : Side::otherWay;
}

// A target edge with a vertex at one of the tool's: where it lies and the faces it bounds.
struct TargetEdge {
  TopoDS_Shape edge;
  int a = -1, b = -1;  // the tool vertices its ends lie on, -1 for neither
  std::vector<int> faces;
  // The loops holding it, with their faces, as the walk met them: a cap's loop is found among
  // these, not among every loop of a holder of thousands.
  std::vector<std::pair<int, TopoDS_Shape>> loops;
  bool matched = false;
  bool gone = false;  // bounds a face that goes
};

struct ToolEdge {
  TopoDS_Shape edge;
  int a = -1, b = -1;
  gp_Pnt middle;
  double tolerance = 0.0;
  bool degenerate = false;
  int twin = -1;  // its TargetEdge
};

struct CappedLoop {
  int holder = -1;
  TopoDS_Shape loop;
  TopoDS_Shape face;  // the tool's
};

// The edges of a face or wire, each once, as TargetEdge indices; false when one is not
// among the target's edges listed.
bool edgeIndices(const TopoDS_Shape& shape, const TopTools_DataMapOfShapeInteger& index,
                 std::vector<int>& out) {
  out.clear();
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const int* at = index.Seek(ex.Current());
    if (!at) return false;
    if (std::find(out.begin(), out.end(), *at) == out.end()) out.push_back(*at);
  }
  return true;
}

bool sameIndices(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// A point of the tool face away from a cone's apex: the middle of one of its edges.
bool pointOnToolFace(const std::vector<int>& edges, const std::vector<ToolEdge>& toolEdges,
                     const std::vector<VertexAt>& toolPoints, gp_Pnt& at) {
  for (int e : edges) {
    const ToolEdge& t = toolEdges[e];
    if (t.degenerate || t.middle.Distance(toolPoints[t.a].at) <= t.tolerance) continue;
    at = t.middle;
    return true;
  }
  return false;
}

// Whether loop, bounding the plane face cap, is not the outer loop of face: the outer loop
// holds every other, so one with a vertex outside the cap's box tells it; the library's
// test classifies the loops.
bool innerLoop(const TopoDS_Shape& face, const TopoDS_Shape& loop, const TopoDS_Shape& cap) {
  Bnd_Box box;
  addCoverBox(cap, box);
  int loops = 0;
  for (TopoDS_Iterator w(face); w.More(); w.Next()) {
    ++loops;
    if (w.Value().IsSame(loop)) continue;
    for (TopExp_Explorer v(w.Value(), TopAbs_VERTEX); v.More(); v.Next())
      if (box.IsOut(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())))) return true;
  }
  return loops > 1 && !BRepTools::OuterWire(TopoDS::Face(face)).IsSame(loop);
}

// The ends of an edge as stored, without the orientation work of the library's walk.
void endsOf(const TopoDS_Shape& edge, TopoDS_Vertex& first, TopoDS_Vertex& last) {
  first.Nullify();
  last.Nullify();
  for (TopoDS_Iterator v(edge, Standard_False); v.More(); v.Next()) {
    if (v.Value().Orientation() == TopAbs_FORWARD) first = TopoDS::Vertex(v.Value());
    if (v.Value().Orientation() == TopAbs_REVERSED) last = TopoDS::Vertex(v.Value());
  }
}

// Where a face's vertices lie, so that a fill's walk skips the faces its tool cannot touch.
// Kept across fills: each fill's target is the one before less a few faces, so on a large
// part the walk would otherwise cost the whole body every time.
struct FaceReach {
  Bnd_Box box;                 // holds the points of its edges' vertices
  std::vector<Bnd_Box> loops;  // the same, loop by loop
  bool plain = true;           // its loops hold only edges
  // The face's loops as an iterator of the face oriented so gives them, when known: a plate's
  // top face holds thousands, and iterating them touched each one's count, far in memory
  // from the last time, on every fill.
  LentShapes wires;
  TopAbs_Orientation wiresOrientation = TopAbs_FORWARD;

  // The loops of face (the one this was worked out for, in any sense), null when not known.
  [[nodiscard]] const LentShapes* wiresOf(const TopoDS_Shape& face) const {
    return wires.size() == loops.size() && face.Orientation() == wiresOrientation &&
                   static_cast<std::size_t>(face.TShape()->NbChildren()) == wires.size()
               ? &wires
               : nullptr;
  }
};

class FaceReaches {
 public:
  const FaceReach& of(const TopoDS_Shape& face) {
    return known_.of(face, [](const TopoDS_Shape& f) {
      FaceReach reach;
      reach.wiresOrientation = f.Orientation();
      for (TopoDS_Iterator w(f); w.More(); w.Next()) {
        reach.wires.push_back(w.Value());
        Bnd_Box& loop = reach.loops.emplace_back();
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) {
          if (e.Value().ShapeType() != TopAbs_EDGE) {
            reach.plain = false;
            continue;
          }
          TopoDS_Vertex first, last;
          endsOf(e.Value(), first, last);
          if (!first.IsNull()) loop.Add(BRep_Tool::Pnt(first));
          if (!last.IsNull()) loop.Add(BRep_Tool::Pnt(last));
        }
        loop.Enlarge(Precision::Confusion());
        reach.box.Add(loop);
      }
      return reach;
    });
  }

  [[nodiscard]] const FaceReach* seek(const TopoDS_Shape& face) const { return known_.seek(face); }

  // A face made of some of another's loops, kept in their order, lies within its boxes.
  void remember(const TopoDS_Shape& image, const TopoDS_Shape& face,
                const std::vector<char>& keptLoops) {
    const FaceReach* known = known_.seek(face);
    if (!known || !known->plain || known->loops.size() != keptLoops.size()) return;
    FaceReach reach;
    reach.loops.reserve(keptLoops.size());
    for (std::size_t k = 0; k < keptLoops.size(); ++k) {
      if (keptLoops[k]) reach.loops.push_back(known->loops[k]);
    }
    // The image holds the kept loops as the face held them, in the same sense and place.
    if (const LentShapes* wires = known->wiresOf(face)) {
      reach.wiresOrientation = image.Orientation();
      reach.wires.reserve(reach.loops.size());
      for (std::size_t k = 0; k < keptLoops.size(); ++k) {
        if (keptLoops[k]) reach.wires.push_back((*wires)[k]);
      }
    }
    // The face's box holds those of the loops it kept: a plate's top face, made anew after
    // each hole filled, would otherwise add up its thousands of loop boxes every time.
    reach.box = known->box;
    known_.take(image, std::move(reach));
    // The holder left the body: kept until the faces were next sorted out, a plate's top
    // face, a box for each of its thousands of loops, was kept once per fill.
    known_.forget(face);
  }

  // Drops the faces of earlier bodies once they outnumber those of the one just walked.
  void keepOnly(const std::vector<TopoDS_Shape>& faces) {
    known_.keepOnly(faces, static_cast<int>(faces.size()) + 64);
  }

 private:
  FaceStore<FaceReach> known_;
};

FaceReaches& faceReaches() {
  static FaceReaches reaches;
  return reaches;
}

// The holders of the last fills' caps by their images, newest last. A fill makes an image or
// two; the shapes are held, so no other takes their addresses.
class FilledFaces {
 public:
  void add(const TopoDS_Shape& image, const TopoDS_Shape& holder) {
    made_[next_] = {image, holder};
    next_ = (next_ + 1) % made_.size();
  }
  [[nodiscard]] TopoDS_Shape holderOf(const TopoDS_Shape& face) const {
    for (const auto& [image, holder] : made_)
      if (!image.IsNull() && image.IsSame(face)) return holder;
    return TopoDS_Shape();
  }

 private:
  std::array<std::pair<TopoDS_Shape, TopoDS_Shape>, 8> made_;
  std::size_t next_ = 0;
};

FilledFaces& filledFaces() {
  static FilledFaces filled;
  return filled;
}

FillRecord& lastFill() {
  static FillRecord record;
  return record;
}

// The shell the last fill made, as its solid holds it, with its faces in order and where
// their vertices lie: the next fill's target is most often that solid, and its walk then
// takes the faces from here rather than looking each one up.
struct MadeShell {
  TopoDS_Shape shell;
  std::vector<TopoDS_Shape> faces;
  std::vector<Bnd_Box> boxes;
  std::vector<char> plain;

  void clear() {
    shell.Nullify();
    faces.clear();
    boxes.clear();
    plain.clear();
  }
};

MadeShell& madeShell() {
  static MadeShell made;
  return made;
}

// The tool's vertices and edges as they lie on the target: each tool vertex on one target
// vertex, each tool edge on one target edge or (where newEdges allows) on none.
struct Matched {
  TopoDS_Shape shell;
  TopTools_IndexedMapOfShape toolVertices, toolEdgeMap;
  std::vector<VertexAt> toolPoints;
  std::vector<ToolEdge> toolEdges;
  std::vector<TopoDS_Shape> faces;
  std::vector<Bnd_Box> boxes;  // of each face's vertices
  std::vector<char> plain;     // whether the face's loops hold only edges
  std::vector<TopoDS_Shape> twinVertex;
  std::vector<TargetEdge> edges;  // the target's edges with an end on a tool vertex
  TopTools_DataMapOfShapeInteger edgeIndex;
  TopTools_DataMapOfShapeInteger toolEdgeTwin;  // tool edges lying on target edges
};

bool matchTool(const TopoDS_Shape& target, const TopoDS_Shape& tool, bool newEdges, Matched& m) {
  if (target.IsNull() || tool.IsNull() || target.ShapeType() != TopAbs_SOLID ||
      tool.ShapeType() != TopAbs_SOLID)
    return false;
  TopoDS_Iterator shells(target);
  if (!shells.More() || shells.Value().ShapeType() != TopAbs_SHELL) return false;
  m.shell = shells.Value();
  const TopoDS_Shape& shell = m.shell;
  shells.Next();
  if (shells.More()) return false;

  // The tool's vertices, edges and faces.
  TopTools_IndexedMapOfShape& toolVertices = m.toolVertices;
  TopTools_IndexedMapOfShape& toolEdgeMap = m.toolEdgeMap;
  TopExp::MapShapes(tool, TopAbs_VERTEX, toolVertices);
  TopExp::MapShapes(tool, TopAbs_EDGE, toolEdgeMap);
  if (toolVertices.IsEmpty()) return false;
  std::vector<VertexAt>& toolPoints = m.toolPoints;
  Bnd_Box toolBox;
  for (int i = 1; i <= toolVertices.Extent(); ++i) {
    toolPoints.push_back(pointOfVertex(TopoDS::Vertex(toolVertices(i))));
    toolBox.Add(toolPoints.back().at);
    toolBox.Enlarge(toolPoints.back().tolerance);
  }
  toolBox.Enlarge(Precision::Confusion());
  std::vector<ToolEdge>& toolEdges = m.toolEdges;
  for (int i = 1; i <= toolEdgeMap.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(toolEdgeMap(i));
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (first.IsNull() || last.IsNull()) return false;
    ToolEdge t;
    t.edge = edge;
    t.a = toolVertices.FindIndex(first) - 1;
    t.b = toolVertices.FindIndex(last) - 1;
    t.degenerate = BRep_Tool::Degenerated(edge);
    t.middle = edgeMiddle(edge, toolPoints[t.a].at);
    t.tolerance = std::max(
        {BRep_Tool::Tolerance(edge), toolPoints[t.a].tolerance, toolPoints[t.b].tolerance});
    toolEdges.push_back(t);
  }

  // The target's faces, and its edges with an end on a tool vertex with the faces they bound.
  // Every edge at such a vertex is among them.
  std::vector<TopoDS_Shape>& faces = m.faces;
  std::vector<TopoDS_Shape>& twinVertex = m.twinVertex;
  twinVertex.resize(toolPoints.size());
  std::vector<TargetEdge>& edges = m.edges;
  TopTools_DataMapOfShapeInteger& edgeIndex = m.edgeIndex;
  bool clash = false;
  auto toolVertexAt = [&](const TopoDS_Vertex& v) {
    const VertexAt p = pointOfVertex(v);
    if (toolBox.IsOut(p.at)) return -1;
    for (std::size_t k = 0; k < toolPoints.size(); ++k) {
      if (!pointsMeet(p, toolPoints[k])) continue;
      if (twinVertex[k].IsNull()) twinVertex[k] = v;
      // Two of the target's vertices on one of the tool's: not a fill of this kind.
      clash = clash || !twinVertex[k].IsSame(v);
      return static_cast<int>(k);
    }
    return -1;
  };
  FaceReaches& reaches = faceReaches();
  // The faces and their boxes, from the last fill's shell when this is it (the same shell,
  // place and sense give the same faces), else walked and looked up.
  MadeShell& made = madeShell();
  std::vector<Bnd_Box>& boxes = m.boxes;
  std::vector<char>& plain = m.plain;
  if (!made.shell.IsNull() && made.shell.IsEqual(shell)) {
    faces.swap(made.faces);
    boxes.swap(made.boxes);
    plain.swap(made.plain);
  } else {
    for (TopoDS_Iterator f(shell); f.More(); f.Next()) {
      faces.push_back(f.Value());
      const FaceReach& reach = reaches.of(f.Value());
      boxes.push_back(reach.box);
      plain.push_back(reach.plain);
    }
  }
  made.clear();
  for (std::size_t face = 0; face < faces.size(); ++face) {
    const int fi = static_cast<int>(face);
    const TopoDS_Shape& f = faces[face];
    // No vertex of the face in the tool's box: none of its edges ends on a tool vertex.
    if (plain[face] && boxes[face].IsOut(toolBox)) continue;
    const FaceReach& reach = reaches.of(f);
    // One loop of the face; false when it holds other than edges.
    auto walkLoop = [&](const TopoDS_Shape& wire) {
      auto heldBy = [fi, &wire](TargetEdge& t) {
        if (t.loops.empty() || t.loops.back().first != fi || !t.loops.back().second.IsSame(wire))
          t.loops.emplace_back(fi, wire);
      };
      for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
        if (e.Value().ShapeType() != TopAbs_EDGE) return false;
        const TopoDS_Edge& edge = TopoDS::Edge(e.Value());
        if (const int* at = edgeIndex.Seek(edge)) {
          std::vector<int>& on = edges[*at].faces;
          if (std::find(on.begin(), on.end(), fi) == on.end()) on.push_back(fi);
          heldBy(edges[*at]);
          continue;
        }
        TopoDS_Vertex first, last;
        endsOf(edge, first, last);
        if (first.IsNull() || last.IsNull()) continue;
        const int a = toolVertexAt(first);
        const int b = first.IsSame(last) ? a : toolVertexAt(last);
        if (a < 0 && b < 0) continue;
        edgeIndex.Bind(edge, static_cast<int>(edges.size()));
        TargetEdge t;
        t.edge = edge;
        t.a = a;
        t.b = b;
        t.faces.push_back(fi);
        heldBy(t);
        edges.push_back(std::move(t));
      }
      return true;
    };
    auto away = [&](std::size_t loop) { return reach.plain && reach.loops[loop].IsOut(toolBox); };
    if (const LentShapes* wires = reach.wiresOf(f)) {
      for (std::size_t loop = 0; loop < wires->size(); ++loop)
        if (!away(loop) && !walkLoop((*wires)[loop])) return false;
    } else {
      std::size_t loop = 0;
      for (TopoDS_Iterator w(f); w.More(); w.Next(), ++loop)
        if (!away(loop) && !walkLoop(w.Value())) return false;
    }
  }
  reaches.keepOnly(faces);
  if (clash) return false;
  // A tool vertex lies on a target vertex, or (newEdges) at the end of new tool edges only.
  for (std::size_t k = 0; k < twinVertex.size(); ++k) {
    if (twinVertex[k].IsNull()) {
      if (!newEdges) return false;
      continue;
    }
    for (std::size_t j = 0; j < k; ++j)
      if (twinVertex[j].IsSame(twinVertex[k])) return false;
  }

  // Each tool edge lies on exactly one target edge, or (newEdges) on none.
  for (ToolEdge& t : toolEdges) {
    for (std::size_t k = 0; k < edges.size(); ++k) {
      TargetEdge& e = edges[k];
      if (!((e.a == t.a && e.b == t.b) || (e.a == t.b && e.b == t.a))) continue;
      const TopoDS_Edge& edge = TopoDS::Edge(e.edge);
      if (BRep_Tool::Degenerated(edge) != t.degenerate) continue;
      const double reach = t.tolerance + BRep_Tool::Tolerance(edge) + Precision::Confusion();
      if (edgeMiddle(edge, toolPoints[t.a].at).Distance(t.middle) > reach) continue;
      if (t.twin >= 0 || e.matched) return false;
      t.twin = static_cast<int>(k);
      e.matched = true;
    }
    if (t.twin < 0 && !newEdges) return false;
  }
  for (const ToolEdge& t : toolEdges)
    if (t.twin >= 0) m.toolEdgeTwin.Bind(t.edge, t.twin);
  return true;
}

// Keeps the shell of a fill's solid for the next fill's walk: the target's faces less those
// that went, each holder's image in its place. Only a shell the solid holds forward and in
// place lists its faces as they were added.
void keepMadeShell(const TopoDS_Shape& solid, const std::vector<char>& goes,
                   const std::vector<std::pair<std::size_t, TopoDS_Shape>>& images, Matched& m) {
  const TopoDS_Iterator held(solid);
  if (!held.More() || held.Value().Orientation() != TopAbs_FORWARD ||
      !held.Value().Location().IsIdentity())
    return;
  std::size_t kept = 0, image = 0;
  for (std::size_t fi = 0; fi < m.faces.size(); ++fi) {
    if (goes[fi]) continue;
    if (image < images.size() && images[image].first == fi) {
      const FaceReach& reach = faceReaches().of(images[image].second);
      m.faces[kept] = images[image].second;
      m.boxes[kept] = reach.box;
      m.plain[kept] = reach.plain;
      ++image;
    } else if (kept != fi) {
      m.faces[kept] = m.faces[fi];
      m.boxes[kept] = m.boxes[fi];
      m.plain[kept] = m.plain[fi];
    }
    ++kept;
  }
  m.faces.resize(kept);
  m.boxes.resize(kept);
  m.plain.resize(kept);
  MadeShell& made = madeShell();
  made.shell = held.Value();
  made.faces.swap(m.faces);
  made.boxes.swap(m.boxes);
  made.plain.swap(m.plain);
}

}  // namespace

bool loopFill(bool unite, const TopoDS_Shape& target, const TopoDS_Shape& tool,
              TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  Matched m;
  if (!matchTool(target, tool, false, m)) return false;
  const TopoDS_Shape& shell = m.shell;
  const TopTools_IndexedMapOfShape& toolEdgeMap = m.toolEdgeMap;
  const std::vector<VertexAt>& toolPoints = m.toolPoints;
  const std::vector<ToolEdge>& toolEdges = m.toolEdges;
  const std::vector<TopoDS_Shape>& faces = m.faces;
  const std::vector<TopoDS_Shape>& twinVertex = m.twinVertex;
  std::vector<TargetEdge>& edges = m.edges;
  const TopTools_DataMapOfShapeInteger& edgeIndex = m.edgeIndex;
  const TopTools_DataMapOfShapeInteger& toolEdgeTwin = m.toolEdgeTwin;

  // Each tool face is a target face's twin, or a cap over a hole of a plane face.
  std::vector<char> goes(faces.size(), 0);
  std::vector<CappedLoop> caps;
  std::vector<int> mine, theirs;
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Shape& face = ex.Current();
    if (!edgeIndices(face, toolEdgeTwin, mine) || mine.empty()) return false;
    int loops = 0;
    for (TopoDS_Iterator w(face); w.More(); w.Next()) ++loops;
    std::vector<int> toolOwn;  // the face's tool edges, for a point on it
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
      toolOwn.push_back(toolEdgeMap.FindIndex(e.Current()) - 1);
    gp_Pnt at;
    if (!pointOnToolFace(toolOwn, toolEdges, toolPoints, at)) return false;
    const BRepAdaptor_Surface surface(TopoDS::Face(face), Standard_False);
    // A spline face is told against others without a normal.
    gp_Vec normal;
    if (surface.GetType() != GeomAbs_BSplineSurface && !outsideNormal(surface, face, at, normal))
      return false;
    int found = 0;
    for (int g : edges[mine.front()].faces) {
      const TopoDS_Shape& other = faces[g];
      const Side side = sideOf(surface, face, at, normal, other);
      if (side == Side::apart) continue;
      if (side == Side::unknown) return false;
      const bool sameWay = side == Side::sameWay;
      if (edgeIndices(other, edgeIndex, theirs) && sameIndices(mine, theirs)) {
        // Both go when their material lies on opposite sides for a unite, the same side for
        // a subtraction; kept, they would be a face of the result.
        if (sameWay == unite || goes[g]) return false;
        goes[g] = 1;
        ++found;
        continue;
      }
      if (loops != 1 || surface.GetType() != GeomAbs_Plane) continue;
      // A loop bounded by the cap's edges holds the first of them: only the holder's loops
      // that do are looked at, in the holder's order.
      for (const auto& [holder, loop] : edges[mine.front()].loops) {
        if (holder != g) continue;
        if (!edgeIndices(loop, edgeIndex, theirs) || !sameIndices(mine, theirs) ||
            !innerLoop(other, loop, face))
          continue;
        // A cap closes the hole: it faces the holder's way for a unite, the other for a
        // subtraction.
        if (sameWay != unite) return false;
        caps.push_back(CappedLoop{g, loop, face});
        ++found;
      }
    }
    if (found != 1) return false;
  }

  // Every edge of a face that goes lies between two that go or on a capped loop; every edge
  // at their vertices is one of theirs, and one at a capped loop's vertex is of that loop or
  // between faces that go.
  std::vector<int> capOf(edges.size(), -1);
  for (std::size_t c = 0; c < caps.size(); ++c) {
    if (goes[caps[c].holder]) return false;
    for (TopExp_Explorer e(caps[c].loop, TopAbs_EDGE); e.More(); e.Next()) {
      const int k = edgeIndex.Find(e.Current());
      if (capOf[k] >= 0 && capOf[k] != static_cast<int>(c)) return false;
      capOf[k] = static_cast<int>(c);
    }
  }
  std::vector<char> vertexGoes(toolPoints.size(), 0);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    TargetEdge& e = edges[k];
    int going = 0;
    for (int f : e.faces) going += goes[f];
    if (going == 0) {
      if (capOf[k] >= 0) return false;
      continue;
    }
    e.gone = true;
    if (going != static_cast<int>(e.faces.size())) {
      if (capOf[k] < 0 || e.faces.size() != 2 || going != 1) return false;
      const int other = goes[e.faces[0]] ? e.faces[1] : e.faces[0];
      if (other != caps[capOf[k]].holder) return false;
    } else if (capOf[k] >= 0) {
      return false;
    }
    if (e.a >= 0) vertexGoes[e.a] = 1;
    if (e.b >= 0) vertexGoes[e.b] = 1;
  }
  std::vector<int> capAt(toolPoints.size(), -1);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    if (capOf[k] < 0) continue;
    for (int v : {edges[k].a, edges[k].b}) {
      if (capAt[v] >= 0 && capAt[v] != capOf[k]) return false;
      capAt[v] = capOf[k];
    }
  }
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const TargetEdge& e = edges[k];
    for (int v : {e.a, e.b}) {
      if (v < 0 || !vertexGoes[v]) continue;
      if (!e.gone) return false;
      if (capAt[v] >= 0 && capOf[k] != capAt[v]) {
        for (int f : e.faces)
          if (!goes[f]) return false;
      }
    }
  }

  // The merge keeps the holder's tag only where the holder is plainly the larger face.
  for (const CappedLoop& cap : caps) {
    double holderLow = 0.0, holderHigh = 0.0, capLow = 0.0, capHigh = 0.0;
    if (!faceAreaBounds(TopoDS::Face(faces[cap.holder]), holderLow, holderHigh) ||
        !faceAreaBounds(TopoDS::Face(cap.face), capLow, capHigh) || !(holderLow > 1.001 * capHigh))
      return false;
  }
  const bool asWhole =
      static_cast<int>(faces.size()) <= kFewFaces && regionSavesLittle(target, tool);

  // The target without the faces that go, each holder without the loops capped.
  BRep_Builder builder;
  TopoDS_Shell out;
  builder.MakeShell(out);
  history = new BRepTools_History();
  std::vector<std::pair<std::size_t, TopoDS_Shape>> images;
  FillRecord record;
  for (std::size_t fi = 0; fi < faces.size(); ++fi) {
    const TopoDS_Shape& face = faces[fi];
    if (fi + kAhead < faces.size()) touchSoon(faces[fi + kAhead]);
    if (goes[fi]) {
      history->Remove(face);
      record.removed.push_back(face);
      continue;
    }
    bool holds = false;
    for (const CappedLoop& cap : caps) holds = holds || cap.holder == static_cast<int>(fi);
    if (!holds) {
      builder.Add(out, face);
      continue;
    }
    // The copy keeps the holder's surface, place, sense and tolerance; the loops are added
    // under the same sense, so each is stored as the holder stored it.
    TopoDS_Shape image = face.EmptyCopied();
    std::vector<char> keptLoops;
    std::vector<TopoDS_Shape> cappedLoops;
    auto keep = [&](const TopoDS_Shape& wire) {
      bool capped = false;
      for (const CappedLoop& cap : caps) capped = capped || cap.loop.IsSame(wire);
      if (!capped) builder.Add(image, wire);
      if (capped) cappedLoops.push_back(wire);
      keptLoops.push_back(!capped);
    };
    const FaceReach* reach = faceReaches().seek(face);
    if (const LentShapes* wires = reach ? reach->wiresOf(face) : nullptr) {
      keptLoops.reserve(wires->size());
      for (std::size_t k = 0; k < wires->size(); ++k) {
        // Adding a loop raises its count: asked for ahead, as each lies far from the last.
        if (k + kAhead < wires->size()) touchSoon((*wires)[k + kAhead]);
        keep((*wires)[k]);
      }
    } else {
      for (TopoDS_Iterator w(face); w.More(); w.Next()) keep(w.Value());
    }
    // The image's area bounds are the holder's less the capped loops'.
    faceAreaWithout(TopoDS::Face(image), TopoDS::Face(face), cappedLoops);
    // The next fill's target is likely this result: the image's vertices are the holder's.
    if (face.Location().IsIdentity()) faceReaches().remember(image, face, keptLoops);
    builder.Add(out, image);
    filledFaces().add(image, face);
    history->AddModified(face, image);
    images.emplace_back(fi, image);
    record.images.emplace_back(face, image);
    record.keptLoops.push_back(std::move(keptLoops));
  }
  for (const TargetEdge& e : edges)
    if (e.gone) history->Remove(e.edge);
  for (std::size_t v = 0; v < twinVertex.size(); ++v)
    if (vertexGoes[v]) history->Remove(twinVertex[v]);
  if (asWhole && !inBuilderOrder(out)) return false;
  out.Closed(shell.Closed());
  // The faces come turned as the target shows them, through its shell and solid: the shell
  // undoes the solid's turn alone (a shell turned round, as some files hold theirs, would
  // else come out inside out).
  out.Orientation(target.Orientation());
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, out);
  solid.Orientation(target.Orientation());
  result = solid;
  // The kept faces follow the target's order only when the shell was not laid out anew.
  if (!asWhole) keepMadeShell(solid, goes, images, m);
  record.target = target;
  record.result = result;
  lastFill() = std::move(record);
  return true;
}

TopoDS_Shape filledFrom(const TopoDS_Shape& face) { return filledFaces().holderOf(face); }

const FillRecord* fillMaking(const TopoDS_Shape& root) {
  const FillRecord& record = lastFill();
  return !root.IsNull() && root.IsEqual(record.result) ? &record : nullptr;
}

const LentShapes* knownLoops(const TopoDS_Shape& face) {
  const FaceReach* reach = faceReaches().seek(face);
  return reach ? reach->wiresOf(face) : nullptr;
}

bool outlinePiece(bool unite, const TopoDS_Shape& target, const TopoDS_Shape& tool,
                  TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  Matched m;
  if (!matchTool(target, tool, true, m)) return false;
  const std::vector<TopoDS_Shape>& faces = m.faces;
  std::vector<TargetEdge>& edges = m.edges;
  std::vector<ToolEdge>& toolEdges = m.toolEdges;

  // Each tool face is a target face's twin (both go), or a plane face kept beside a target
  // face on its plane, facing its way, across an edge they share.
  std::vector<char> goes(faces.size(), 0);
  std::vector<TopoDS_Shape> kept;
  std::vector<int> mine, theirs, own;
  bool someNew = false;
  std::vector<char> onRound(toolEdges.size(), 0);  // new edges of caps kept on a round face
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Shape& face = ex.Current();
    own.clear();
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
      own.push_back(m.toolEdgeMap.FindIndex(e.Current()) - 1);
    gp_Pnt at;
    if (!pointOnToolFace(own, toolEdges, m.toolPoints, at)) return false;
    const BRepAdaptor_Surface surface(TopoDS::Face(face), Standard_False);
    // A spline face is told against others without a normal.
    gp_Vec normal;
    if (surface.GetType() != GeomAbs_BSplineSurface && !outsideNormal(surface, face, at, normal))
      return false;
    const bool twinned = edgeIndices(face, m.toolEdgeTwin, mine) && !mine.empty();
    // A face with edges of its own may be kept beside a face of its sphere, torus or cone too
    // (a cap over an opening that winds round a domed or pointed end, up to its tip).
    const GeomAbs_SurfaceType kind = surface.GetType();
    const bool round =
        !twinned && (kind == GeomAbs_Sphere || kind == GeomAbs_Torus || kind == GeomAbs_Cone);
    int twin = -1, beside = 0;
    for (int e : own) {
      if (toolEdges[e].twin < 0) continue;
      for (int g : edges[toolEdges[e].twin].faces) {
        const TopoDS_Shape& other = faces[g];
        const Side side = sideOf(surface, face, at, normal, other, round);
        if (side == Side::apart) continue;
        if (side == Side::unknown) return false;
        const bool sameWay = side == Side::sameWay;
        if (twinned && edgeIndices(other, m.edgeIndex, theirs) && sameIndices(mine, theirs)) {
          // Both go when their material lies on opposite sides for a unite, the same side
          // for a subtraction.
          if (sameWay == unite || (twin >= 0 && twin != g)) return false;
          twin = g;
        } else if (sameWay == unite && (surface.GetType() == GeomAbs_Plane || round)) {
          ++beside;
        }
      }
    }
    if (twin >= 0) {
      if (goes[twin]) return false;
      goes[twin] = 1;
      continue;
    }
    int loops = 0;
    for (TopoDS_Iterator w(face); w.More(); w.Next()) ++loops;
    if (beside == 0 || loops != 1 || !unite) return false;
    for (int e : own) {
      someNew = someNew || toolEdges[e].twin < 0;
      if (round && toolEdges[e].twin < 0) onRound[e] = 1;
    }
    kept.push_back(face);
  }
  // A round face kept has new edges of its own (it is no twin).
  const bool roundKept = std::find(onRound.begin(), onRound.end(), 1) != onRound.end();
  // A tool vertex on none of the target's is the tip of a cap kept on a sphere, torus or cone:
  // only such a cap's own edges end there.
  for (std::size_t k = 0; k < m.twinVertex.size(); ++k) {
    if (!m.twinVertex[k].IsNull()) continue;
    for (std::size_t t = 0; t < toolEdges.size(); ++t) {
      const bool at =
          toolEdges[t].a == static_cast<int>(k) || toolEdges[t].b == static_cast<int>(k);
      if (at && !onRound[t]) return false;
    }
  }
  if (kept.empty() || !someNew) return false;

  // Every target edge at a tool vertex ends on two faces: those of its own kept and the kept
  // tool faces on it; a new tool edge on two kept tool faces.
  std::vector<int> keptOn(edges.size(), 0);
  std::vector<int> keptOnNew(toolEdges.size(), 0);
  for (const TopoDS_Shape& face : kept) {
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const int t = m.toolEdgeMap.FindIndex(e.Current()) - 1;
      if (toolEdges[t].twin >= 0)
        ++keptOn[toolEdges[t].twin];
      else
        ++keptOnNew[t];
    }
  }
  std::vector<char> vertexStays(m.toolPoints.size(), 0);
  std::vector<char> remadeHere(faces.size(), 0);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    TargetEdge& e = edges[k];
    int staying = 0;
    for (int f : e.faces) staying += !goes[f];
    // A seam bounds its one face on both sides (a dome's, where a kept cap meets it).
    const bool seam = roundKept && e.faces.size() == 1 && staying == 1 &&
                      BRep_Tool::IsClosed(TopoDS::Edge(e.edge), TopoDS::Face(faces[e.faces[0]]));
    if (seam) staying = 2;
    if (e.faces.size() != 2 && staying > 0 && !seam) return false;
    e.gone = staying == 0;
    if (e.gone ? keptOn[k] != 0 : staying + keptOn[k] != 2) return false;
    if (e.gone) continue;
    for (int f : e.faces)
      if (!goes[f]) remadeHere[f] = 1;
    if (e.a >= 0) vertexStays[e.a] = 1;
    if (e.b >= 0) vertexStays[e.b] = 1;
  }
  // A new edge lies between two kept tool faces, or is the degenerate edge at the tip of one.
  for (std::size_t t = 0; t < toolEdges.size(); ++t) {
    if (toolEdges[t].twin >= 0) continue;
    if (keptOnNew[t] != (toolEdges[t].degenerate ? 1 : 2)) return false;
    vertexStays[toolEdges[t].a] = vertexStays[toolEdges[t].b] = 1;
  }
  // Near most of a small target the region boolean lays its result out as the whole-body one
  // does, and so would this. A cap on a sphere, torus or cone is the exception: it costs the
  // boolean its intersections along the opening's (often spline) edges, so it is built here,
  // in the target's order.
  if (!roundKept && static_cast<int>(faces.size()) <= kFewFaces && regionSavesLittle(target, tool))
    return false;
  // A remade plane face with several loops goes into the boolean without the loops it takes
  // to lie far from the tool, which come back after the others: its loops end up in that
  // order. The loop the fill changes must be the largest, and no other may touch the fill.
  std::vector<std::vector<TopoDS_Shape>> loopsOf(faces.size());
  Bnd_Box near;
  for (std::size_t fi = 0; fi < faces.size(); ++fi) {
    if (!remadeHere[fi]) continue;
    std::vector<TopoDS_Shape> loops;
    for (TopoDS_Iterator w(faces[fi].Oriented(TopAbs_FORWARD)); w.More(); w.Next())
      loops.push_back(w.Value());
    if (loops.size() < 2) continue;
    if (BRepAdaptor_Surface(TopoDS::Face(faces[fi]), Standard_False).GetType() != GeomAbs_Plane) {
      // Beside a cap kept on its sphere, torus or cone, a curved face keeps its loops in order.
      if (roundKept) continue;
      return false;
    }
    if (near.IsVoid()) regionMargin(tool, near);
    std::vector<Bnd_Box> boxes(loops.size());
    std::size_t largest = 0, changed = loops.size();
    for (std::size_t k = 0; k < loops.size(); ++k) {
      addCoverBox(loops[k], boxes[k]);
      if (boxes[k].IsVoid()) return false;
      if (boxes[k].SquareExtent() > boxes[largest].SquareExtent()) largest = k;
      for (TopExp_Explorer e(loops[k], TopAbs_EDGE); e.More(); e.Next()) {
        const int* at = m.edgeIndex.Seek(e.Current());
        if (!at || edges[*at].gone) continue;
        if (changed != loops.size() && changed != k) return false;
        changed = k;
      }
    }
    if (changed != largest) return false;
    double lo[3], hi[3];
    boxes[largest].Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    auto far = [&](std::size_t k) {
      if (k == largest || !boxes[k].IsOut(near)) return false;
      double a[3], b[3];
      boxes[k].Get(a[0], a[1], a[2], b[0], b[1], b[2]);
      for (int i = 0; i < 3; ++i)
        if (a[i] < lo[i] || b[i] > hi[i]) return false;
      return boxes[k].SquareExtent() < boxes[largest].SquareExtent();
    };
    std::vector<TopoDS_Shape>& order = loopsOf[fi];
    for (std::size_t k = 0; k < loops.size(); ++k) {
      if (!far(k) && !boxes[k].IsOut(near) && k != largest) return false;
      if (!far(k)) order.push_back(loops[k]);
    }
    for (std::size_t k = 0; k < loops.size(); ++k)
      if (far(k)) order.push_back(loops[k]);
  }

  // The boolean's own answer: a new vertex for each the two share, and every edge at one
  // made anew on its curve; each face with such an edge made anew on its surface.
  BRep_Builder builder;
  history = new BRepTools_History();
  TopTools_DataMapOfShapeShape subs;
  std::vector<TopoDS_Shape> newVertex(m.toolPoints.size());
  for (std::size_t k = 0; k < newVertex.size(); ++k) {
    if (!vertexStays[k]) continue;
    TopoDS_Vertex v;
    if (m.twinVertex[k].IsNull()) {
      // The tool's own, at the tip of a kept cap.
      builder.MakeVertex(v, m.toolPoints[k].at, m.toolPoints[k].tolerance);
    } else {
      const TopoDS_Vertex& old = TopoDS::Vertex(m.twinVertex[k]);
      builder.MakeVertex(v, BRep_Tool::Pnt(old),
                         std::max(BRep_Tool::Tolerance(old), m.toolPoints[k].tolerance));
      subs.Bind(old, v);
      history->AddModified(old, v);
    }
    newVertex[k] = v;
    subs.Bind(m.toolVertices(static_cast<int>(k) + 1), v);
  }
  auto remade = [&](const TopoDS_Shape& edge) {
    TopoDS_Shape copy = edge.Oriented(TopAbs_FORWARD).EmptyCopied();
    for (TopAbs_Orientation end : {TopAbs_FORWARD, TopAbs_REVERSED}) {
      for (TopoDS_Iterator v(edge.Oriented(TopAbs_FORWARD), Standard_False); v.More(); v.Next()) {
        if (v.Value().Orientation() != end) continue;
        const TopoDS_Shape* to = subs.Seek(v.Value());
        builder.Add(copy, (to ? *to : v.Value()).Oriented(end));
      }
    }
    return copy;
  };
  for (const TargetEdge& e : edges) {
    if (e.gone) continue;
    const TopoDS_Shape copy = remade(e.edge);
    subs.Bind(e.edge, copy);
    history->AddModified(e.edge, copy);
  }
  for (const ToolEdge& t : toolEdges) {
    if (t.twin >= 0) {
      if (!edges[t.twin].gone) subs.Bind(t.edge, subs.Find(edges[t.twin].edge));
    } else {
      subs.Bind(t.edge, remade(t.edge));
    }
  }
  // A face with a replaced edge, made anew with each of its loops, in place.
  auto remadeFace = [&](const TopoDS_Shape& face, const std::vector<TopoDS_Shape>& order) {
    bool touched = false;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && !touched; e.Next())
      touched = subs.IsBound(e.Current());
    if (!touched) return face;
    TopoDS_Shape image = face.Oriented(TopAbs_FORWARD).EmptyCopied();
    std::vector<TopoDS_Shape> loops = order;
    if (loops.empty())
      for (TopoDS_Iterator w(face.Oriented(TopAbs_FORWARD)); w.More(); w.Next())
        loops.push_back(w.Value());
    for (const TopoDS_Shape& loop : loops) {
      bool changed = false;
      for (TopoDS_Iterator e(loop); e.More() && !changed; e.Next())
        changed = subs.IsBound(e.Value());
      if (!changed) {
        builder.Add(image, loop);
        continue;
      }
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (TopoDS_Iterator e(loop.Oriented(TopAbs_FORWARD), Standard_False); e.More(); e.Next()) {
        const TopoDS_Shape* to = subs.Seek(e.Value());
        builder.Add(wire, to ? to->Oriented(e.Value().Orientation()) : e.Value());
      }
      wire.Closed(loop.Closed());
      builder.Add(image, wire.Oriented(loop.Orientation()));
    }
    return image.Oriented(face.Orientation());
  };
  TopoDS_Shell out;
  builder.MakeShell(out);
  for (std::size_t fi = 0; fi < faces.size(); ++fi) {
    // Faces, edges and vertices that go are not named removed, as in the boolean's history.
    if (goes[fi]) continue;
    const TopoDS_Shape image = remadeFace(faces[fi], loopsOf[fi]);
    if (!image.IsSame(faces[fi])) history->AddModified(faces[fi], image);
    builder.Add(out, image);
  }
  for (const TopoDS_Shape& face : kept) {
    const TopoDS_Shape image = remadeFace(face, {});
    // The target's edges it now runs along have their curves on its surface from the tool's
    // (a plane's are worked out when asked).
    if (BRepAdaptor_Surface(TopoDS::Face(face), Standard_False).GetType() != GeomAbs_Plane) {
      for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        const int t = m.toolEdgeMap.FindIndex(edge) - 1;
        if (t < 0 || toolEdges[t].twin < 0) continue;
        double first = 0.0, last = 0.0;
        const Handle(Geom2d_Curve) pcurve =
            BRep_Tool::CurveOnSurface(edge, TopoDS::Face(face), first, last);
        if (pcurve.IsNull()) return false;
        const TopoDS_Edge& onto = TopoDS::Edge(subs.Find(edge));
        builder.UpdateEdge(onto, pcurve, TopoDS::Face(image), BRep_Tool::Tolerance(onto));
        builder.Range(onto, TopoDS::Face(image), first, last);
      }
    }
    builder.Add(out, image);
  }
  out.Closed(Standard_True);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, out);
  result = solid;
  return true;
}

}  // namespace fr::kernel::occt
