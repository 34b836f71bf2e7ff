#include "kernel/occt/Change.h"

#include "kernel/fr_kernel_facedelete.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/FaceCheckMemo.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/GeomQuery.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListIteratorOfListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <unordered_map>

namespace fr::kernel::occt {

PK_ERROR_code_t resolveInOneBody(int n, const int* tags, Kind kind, BodyEntities& out) {
  if (n <= 0) return PK_ERROR_bad_value;
  if (!tags) return PK_ERROR_null_arg;
  BodyEntities found;
  for (int k = 0; k < n; ++k) {
    BodyRef ref;
    const PK_ERROR_code_t err = Session::get().resolve(tags[k], kind, ref);
    if (err != PK_ERROR_no_errors) return err;
    if (found.bodyTag == 0) {
      found.bodyTag = ref.bodyTag;
      found.view = ref.view;
    } else if (found.bodyTag != ref.bodyTag) {
      return PK_ERROR_not_in_body;
    }
    if (std::find(found.indices.begin(), found.indices.end(), ref.index) == found.indices.end()) {
      found.indices.push_back(ref.index);
    }
  }
  out = std::move(found);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t givenGeometry(int tag, Kind kind, GivenGeometry& out) {
  EntityRef ref;
  const PK_ERROR_code_t err = Session::get().lookup(tag, kind, ref);
  if (err != PK_ERROR_no_errors) return err;
  GivenGeometry given;
  given.geom = Session::get().geometry(tag);
  if (given.geom.IsNull()) return PK_ERROR_no_geometry;
  if (ref.slot < 0) {
    given.key = given.geom;
    given.freeTag = tag;
  } else if (kind != Kind::point) {
    BodyRef at;
    (void)Session::get().resolve(tag, kind, at);
    const GeomRec& rec =
        kind == Kind::curve ? at.view->curves[at.index] : at.view->surfaces[at.index];
    given.key = rec.key;
    given.location = rec.keyLocation;
  }
  out = given;
  return PK_ERROR_no_errors;
}

bool lacksGeometry(const BodyView& view) {
  return std::any_of(view.faces.begin(), view.faces.end(),
                     [](const FaceRec& f) { return f.surface < 0; }) ||
         std::any_of(view.edges.begin(), view.edges.end(),
                     [](const EdgeRec& e) { return e.curve < 0; }) ||
         std::any_of(view.vertices.begin(), view.vertices.end(),
                     [](const VertexRec& v) { return !v.hasPoint; });
}

std::vector<TopoDS_Face> changedFaces(const TopoDS_Shape& before, const TopoDS_Shape& root) {
  TopTools_IndexedMapOfShape old;
  TopExp::MapShapes(before, TopAbs_FACE, old);
  TopTools_IndexedMapOfShape now;
  TopExp::MapShapes(root, TopAbs_FACE, now);
  std::vector<TopoDS_Face> out;
  for (int i = 1; i <= now.Extent(); ++i) {
    if (!old.Contains(now(i))) out.push_back(TopoDS::Face(now(i)));
  }
  return out;
}

namespace {

// The volume last measured for a body: the next is measured from it.
struct MeasuredSolid {
  int body = 0;
  TopoDS_Shape solid;
  double volume = 0.0;
};
constexpr std::size_t kMeasuredBodies = 8;

std::vector<MeasuredSolid>& measuredSolids() {
  static std::vector<MeasuredSolid> measured;
  return measured;
}

int volumesFromChange = 0;

std::size_t faceCount(const TopoDS_Shape& shape) {
  std::size_t n = 0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) ++n;
  return n;
}

// FR_VOLUME_BOTH_WAYS: every volume below measured the library's way too, stopping where the
// two signs differ.
double bothWays(double quick, const std::function<double()>& library) {
  static const bool on = std::getenv("FR_VOLUME_BOTH_WAYS") != nullptr;
  if (on) {
    const double other = library();
    if ((quick <= 0) != (other <= 0)) {
      std::fprintf(stderr, "volume %.17g in closed form, %.17g by the library\n", quick, other);
      std::abort();
    }
  }
  return quick;
}

// Only the sign of the volumes below is read (a solid turned inside out, or open), so faces
// are measured in closed form where they have one: the library's quadrature costs far more
// and is no closer.
//
// The volume remembered for a body as it was, with what the faces that differ add to it.
double plusChange(double volume, const std::vector<TopoDS_Shape>& faces) {
  return bothWays(volume + volumeBehindQuick(faces),
                  [&] { return volume + volumeBehind(faces); });
}

// A solid's volume, measured whole: in closed form where a face has one, the others by the
// library's quadrature (on a sheet part of hundreds of faces, a few splines among planes).
double wholeVolume(const TopoDS_Shape& solid) {
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(ex.Current());
  return bothWays(volumeBehindQuick(faces), [&] { return shapeVolume(solid); });
}

}  // namespace

double solidVolume(const TopoDS_Shape& solid, int bodyTag) {
  if (bodyTag == 0) return shapeVolume(solid);
  std::vector<MeasuredSolid>& measured = measuredSolids();
  auto at = std::find_if(measured.begin(), measured.end(),
                         [bodyTag](const MeasuredSolid& m) { return m.body == bodyTag; });
  if (!edgesBalanced(solid)) {
    if (at != measured.end()) measured.erase(at);
    return shapeVolume(solid);
  }
  double volume = 0.0;
  bool fromChange = false;
  if (at != measured.end()) {
    if (at->solid.IsEqual(solid)) return at->volume;
    const std::vector<TopoDS_Shape> differing = differingFaces(solid, at->solid);
    if (differing.size() < faceCount(solid)) {
      volume = plusChange(at->volume, differing);
      fromChange = true;
      ++volumesFromChange;
    }
    measured.erase(at);
  }
  if (!fromChange) volume = wholeVolume(solid);
  if (measured.size() >= kMeasuredBodies) measured.erase(measured.begin());
  measured.push_back(MeasuredSolid{bodyTag, solid, volume});
  return volume;
}

namespace {

// Walked with iterators: an explorer allocates its stack each time, and every loop of a face
// of many is asked on each check of it.
bool holdsAny(const TopoDS_Shape& shape, const TopTools_MapOfShape& vertices) {
  if (shape.ShapeType() == TopAbs_VERTEX) return vertices.Contains(shape);
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (holdsAny(it.Value(), vertices)) return true;
  }
  return false;
}

bool sameSurface(const TopoDS_Face& a, const TopoDS_Face& b) {
  TopLoc_Location la, lb;
  return a.Orientation() == b.Orientation() &&
         BRep_Tool::Surface(a, la) == BRep_Tool::Surface(b, lb) && la.IsEqual(lb);
}

struct UvBox {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  bool meets(const UvBox& o, double gap) const {
    return u0 <= o.u1 + gap && o.u0 <= u1 + gap && v0 <= o.v1 + gap && o.v0 <= v1 + gap;
  }
};

UvBox uvBox(const TopoDS_Face& forward, const TopoDS_Shape& edgeOrLoop) {
  Bnd_Box2d box;
  addUvBounds(forward, edgeOrLoop, box);
  UvBox b;
  if (!box.IsVoid()) box.Get(b.u0, b.v0, b.u1, b.v1);
  return b;
}

UvBox joined(const UvBox& a, const UvBox& b) {
  return UvBox{std::min(a.u0, b.u0), std::max(a.u1, b.u1), std::min(a.v0, b.v0),
               std::max(a.v1, b.v1)};
}

// A face's loops as its forward form holds them, and which of them hold a moved vertex: asked
// once for each face a check looks at, not by each step of it.
struct Loops {
  std::vector<TopoDS_Shape> shapes;
  std::vector<char> moved;
};

Loops loopsOf(const TopoDS_Face& face, const TopTools_MapOfShape& vertices) {
  Loops loops;
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    loops.shapes.push_back(it.Value());
    loops.moved.push_back(holdsAny(it.Value(), vertices) ? 1 : 0);
  }
  return loops;
}

std::size_t edgeCount(const TopoDS_Shape& loop) {
  std::size_t n = 0;
  for (TopExp_Explorer ex(loop, TopAbs_EDGE); ex.More(); ex.Next()) ++n;
  return n;
}

// For each edge of the face that holds a moved vertex, the parameter box of where it was and
// where it is, which holds what it passed over when it moved (the face kept its surface, so
// its parameters before and after are alike). A rebuilt face holds its edges in the order it
// held them; when the two do not pair up, one box of them all.
std::vector<UvBox> movedEdgeBoxes(const RebuiltFace& face, const TopTools_MapOfShape& moved,
                                  const TopTools_MapOfShape& wasMoved) {
  const TopoDS_Face now = TopoDS::Face(face.now.Oriented(TopAbs_FORWARD));
  const TopoDS_Face was = TopoDS::Face(face.was.Oriented(TopAbs_FORWARD));
  std::vector<TopoDS_Shape> nowEdges, wasEdges;
  for (TopExp_Explorer ex(now, TopAbs_EDGE); ex.More(); ex.Next()) nowEdges.push_back(ex.Current());
  for (TopExp_Explorer ex(was, TopAbs_EDGE); ex.More(); ex.Next()) wasEdges.push_back(ex.Current());
  std::vector<UvBox> boxes;
  bool paired = nowEdges.size() == wasEdges.size();
  for (std::size_t k = 0; k < nowEdges.size() && paired; ++k) {
    const bool movedNow = holdsAny(nowEdges[k], moved);
    paired = movedNow == holdsAny(wasEdges[k], wasMoved);
    if (paired && movedNow) {
      boxes.push_back(joined(uvBox(now, nowEdges[k]), uvBox(was, wasEdges[k])));
    }
  }
  if (paired) return boxes;
  boxes.clear();
  for (const TopoDS_Shape& edge : nowEdges) {
    if (holdsAny(edge, moved)) boxes.push_back(uvBox(now, edge));
  }
  for (const TopoDS_Shape& edge : wasEdges) {
    if (holdsAny(edge, wasMoved)) boxes.push_back(uvBox(was, edge));
  }
  for (std::size_t k = 1; k < boxes.size(); ++k) boxes.front() = joined(boxes.front(), boxes[k]);
  boxes.resize(std::min<std::size_t>(boxes.size(), 1));
  return boxes;
}

// The same, walking only the loops that hold a moved vertex, when the face's loops pair up one
// by one with as many edges each: the edges then pair up as they do over the whole face, and a
// loop holding no moved vertex holds no edge that does. Otherwise the whole face is walked.
std::vector<UvBox> movedEdgeBoxes(const RebuiltFace& face, const Loops& now, const Loops& was,
                                  const TopTools_MapOfShape& moved,
                                  const TopTools_MapOfShape& wasMoved) {
  bool byLoop = now.shapes.size() == was.shapes.size();
  for (std::size_t k = 0; k < now.shapes.size() && byLoop; ++k) {
    byLoop = now.shapes[k].IsEqual(was.shapes[k]) ||
             edgeCount(now.shapes[k]) == edgeCount(was.shapes[k]);
  }
  if (!byLoop) return movedEdgeBoxes(face, moved, wasMoved);
  const TopoDS_Face nowFace = TopoDS::Face(face.now.Oriented(TopAbs_FORWARD));
  const TopoDS_Face wasFace = TopoDS::Face(face.was.Oriented(TopAbs_FORWARD));
  std::vector<UvBox> boxes;
  for (std::size_t k = 0; k < now.shapes.size(); ++k) {
    if (!now.moved[k] && !was.moved[k]) continue;
    TopExp_Explorer a(now.shapes[k], TopAbs_EDGE), b(was.shapes[k], TopAbs_EDGE);
    for (; a.More() && b.More(); a.Next(), b.Next()) {
      const bool movedNow = holdsAny(a.Current(), moved);
      if (movedNow != holdsAny(b.Current(), wasMoved)) return movedEdgeBoxes(face, moved, wasMoved);
      if (movedNow) {
        boxes.push_back(joined(uvBox(nowFace, a.Current()), uvBox(wasFace, b.Current())));
      }
    }
  }
  return boxes;
}

// On a plane face (forward), a loop running anticlockwise in the parameters round a parameter
// box (its outer loop's), a tenth of its size off it; null on another surface.
TopoDS_Wire rectangleRound(const TopoDS_Face& forward, const UvBox& b) {
  TopLoc_Location location;
  const Handle(Geom_Plane) plane =
      Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(forward, location));
  if (plane.IsNull()) return TopoDS_Wire();
  const double du = 0.1 * (b.u1 - b.u0), dv = 0.1 * (b.v1 - b.v0);
  if (!(du > 0) || !(dv > 0)) return TopoDS_Wire();
  const gp_Trsf moved = location.Transformation();
  const auto at = [&](double u, double v) { return plane->Value(u, v).Transformed(moved); };
  BRepBuilderAPI_MakePolygon polygon(at(b.u0 - du, b.v0 - dv), at(b.u1 + du, b.v0 - dv),
                                     at(b.u1 + du, b.v1 + dv), at(b.u0 - du, b.v1 + dv),
                                     Standard_True);
  return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
}

bool analysed(const TopoDS_Shape& face) { return BRepCheck_Analyzer(face, Standard_True).IsValid(); }

// The analyser's checks of the face's loops against one another alone (crossings, which
// loop lies in which, their senses), its loops' own checks left out.
bool loopsApart(const TopoDS_Shape& face) {
  try {
    const Handle(BRepCheck_Face) check = new BRepCheck_Face(TopoDS::Face(face));
    if (check->IntersectWires(Standard_True) != BRepCheck_NoError ||
        check->ClassifyWires(Standard_True) != BRepCheck_NoError ||
        check->OrientationOfWires(Standard_True) != BRepCheck_NoError) {
      return false;
    }
    for (BRepCheck_ListIteratorOfListOfStatus it(check->Status()); it.More(); it.Next()) {
      if (it.Value() != BRepCheck_NoError) return false;
    }
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// Whether some piece of the edge's curve on the face has a box near: the box of a long curved
// edge (a slot of a grille winding round others) holds much the edge never comes near.
template <typename Near>
bool piecesNear(const TopoDS_Face& forward, const TopoDS_Shape& edge, const Near& near) {
  constexpr int kPieces = 16;
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) curve =
      BRep_Tool::CurveOnSurface(TopoDS::Edge(edge), forward, first, last);
  if (curve.IsNull() || Precision::IsInfinite(first) || Precision::IsInfinite(last) ||
      !(last > first)) {
    return true;
  }
  try {
    const Geom2dAdaptor_Curve adaptor(curve);
    for (int i = 0; i < kPieces; ++i) {
      Bnd_Box2d box;
      BndLib_Add2dCurve::Add(adaptor, first + (last - first) * i / kPieces,
                             first + (last - first) * (i + 1) / kPieces, 0.0, box);
      UvBox b;
      if (box.IsVoid()) return true;
      box.Get(b.u0, b.v0, b.u1, b.v1);
      if (near(b)) return true;
    }
  } catch (const Standard_Failure&) {
    return true;
  }
  return false;
}

// Whether the face as it is now passes the analyser, checked on what the move can have made wrong:
// its loops that hold a moved vertex, its outer loop, and the loops with an edge a piece of whose
// parameter box meets a box of the moved edges where they were and are (the analyser's classifying
// falls back on the exact curves near its polygons, and its crossing test works on them). Any other
// loop lies wholly on one side of each moved edge's sweep, as it did before, and so can neither
// cross a moved edge nor be passed over by one. A face of few loops is checked whole. On a plane,
// the loops that hold a moved vertex are analysed alone (within a rectangle standing in for an
// unmoved outer loop), and each against each other loop kept, two by two: two loops that did not
// move met nowhere before and meet nowhere now, and the analyser's checks between loops fail on a
// pair of them (a crossing, a loop inside a hole or outside the outer loop, a sense against that)
// or on none. Checking them all at once cost the pairs of unmoved loops of a sheet's grille, many
// times over.
bool passesInPlace(const RebuiltFace& face, const Loops& nowLoops, const Loops& wasLoops,
                   const TopTools_MapOfShape& moved, const TopTools_MapOfShape& wasMoved) {
  // Loops as the face holds them unturned, as faceWithLoops takes them.
  const TopoDS_Face forward = TopoDS::Face(face.now.Oriented(TopAbs_FORWARD));
  const std::vector<TopoDS_Shape>& loops = nowLoops.shapes;
  constexpr std::size_t kFewLoops = 3;
  if (loops.size() <= kFewLoops) return analysed(face.now);
  const std::vector<UvBox> reach = movedEdgeBoxes(face, nowLoops, wasLoops, moved, wasMoved);
  if (reach.empty()) return analysed(face.now);
  double extent = 0.0;
  for (const UvBox& b : reach) extent = std::max({extent, b.u1 - b.u0, b.v1 - b.v0});
  const double gap = 1e-6 * extent;
  // Each loop's parameter box, found once; the outer loop picked from them as the library
  // picks it (the last loop whose box holds that of the one picked before it).
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<UvBox> boxes;
  std::size_t outerAt = kNone;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    boxes.push_back(uvBox(forward, loops[k]));
    if (loops[k].ShapeType() != TopAbs_WIRE) continue;
    const UvBox& b = boxes.back();
    if (outerAt == kNone) {
      outerAt = k;
    } else if (const UvBox& o = boxes[outerAt];
               b.u0 <= o.u0 && b.u1 >= o.u1 && b.v0 <= o.v0 && b.v1 >= o.v1) {
      outerAt = k;
    }
  }
  const TopoDS_Wire outer = outerAt == kNone ? TopoDS_Wire() : TopoDS::Wire(loops[outerAt]);
  const auto near = [&](const UvBox& b) {
    return std::any_of(reach.begin(), reach.end(), [&](const UvBox& r) { return b.meets(r, gap); });
  };
  // Loops are tried edge by edge: the boxes of loops that wind round one another meet far
  // more often than their edges do.
  const auto edgeNear = [&](std::size_t k) {
    if (!near(boxes[k])) return false;
    for (TopExp_Explorer ex(loops[k], TopAbs_EDGE); ex.More(); ex.Next()) {
      if (near(uvBox(forward, ex.Current())) && piecesNear(forward, ex.Current(), near)) {
        return true;
      }
    }
    return false;
  };
  const bool outerChanged = !outer.IsNull() && nowLoops.moved[outerAt];
  const bool outerNear = !outer.IsNull() && !outerChanged && edgeNear(outerAt);
  // The loops that hold a moved vertex, and the unmoved ones kept (the outer loop when near).
  std::vector<TopoDS_Shape> changed, others;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    if (nowLoops.moved[k]) {
      changed.push_back(loops[k]);
    } else if (k == outerAt ? outerNear : edgeNear(k)) {
      others.push_back(loops[k]);
    }
  }
  // A plane's outer loop (a sheet's outline, often the longest) that did not move can stand
  // as a rectangle round it: where the moved edges come near it nowhere, they can neither
  // cross it nor take a loop out over it.
  const TopoDS_Wire round =
      outer.IsNull() || outerChanged ? TopoDS_Wire() : rectangleRound(forward, boxes[outerAt]);
  if (others.size() <= 1 || (!outerChanged && round.IsNull())) {
    // As one face, with the outer loop, or its rectangle where the moved edges are far.
    std::vector<TopoDS_Shape> kept = changed;
    kept.insert(kept.end(), others.begin(), others.end());
    const bool far = !outer.IsNull() && !outerChanged && !outerNear;
    if (far) kept.insert(kept.begin(), round.IsNull() ? TopoDS_Shape(outer) : TopoDS_Shape(round));
    if (kept.size() == loops.size() && !(far && !round.IsNull())) return analysed(face.now);
    return analysed(faceWithLoops(face.now, kept));
  }
  const TopoDS_Shape bounding = outerChanged ? TopoDS_Shape(outer) : TopoDS_Shape(round);
  std::vector<TopoDS_Shape> alone = changed;
  if (!outerChanged) alone.insert(alone.begin(), round);
  if (!analysed(faceWithLoops(face.now, alone))) return false;
  for (const TopoDS_Shape& other : others) {
    for (const TopoDS_Shape& loop : changed) {
      // Each pair within the outer loop: one of the two, else the outer loop as it is now or
      // its rectangle.
      std::vector<TopoDS_Shape> pair{loop, other};
      if (!loop.IsSame(outer) && !other.IsSame(outer)) pair.insert(pair.begin(), bounding);
      if (!loopsApart(faceWithLoops(face.now, pair))) return false;
    }
  }
  return true;
}

// The face with only its loops that hold one of the vertices: the part of its volume a move
// of those vertices can change.
TopoDS_Shape movedLoops(const TopoDS_Face& face, const Loops& of) {
  std::vector<TopoDS_Shape> loops;
  for (std::size_t k = 0; k < of.shapes.size(); ++k) {
    if (of.moved[k]) loops.push_back(of.shapes[k]);
  }
  return loops.size() == of.shapes.size() ? TopoDS_Shape(face) : faceWithLoops(face, loops);
}

void rememberVolume(int bodyTag, const TopoDS_Shape& solid, double volume) {
  std::vector<MeasuredSolid>& measured = measuredSolids();
  measured.erase(std::remove_if(measured.begin(), measured.end(),
                                [bodyTag](const MeasuredSolid& m) { return m.body == bodyTag; }),
                 measured.end());
  if (measured.size() >= kMeasuredBodies) measured.erase(measured.begin());
  measured.push_back(MeasuredSolid{bodyTag, solid, volume});
}

// The volume remembered for exactly this solid of the body; false when there is none.
bool rememberedVolume(int bodyTag, const TopoDS_Shape& solid, double& volume) {
  for (const MeasuredSolid& m : measuredSolids()) {
    if (m.body == bodyTag && m.solid.IsEqual(solid)) {
      volume = m.volume;
      return true;
    }
  }
  return false;
}

}  // namespace

PK_TOKEN_t localCheckInPlace(const TopoDS_Shape& before, const TopoDS_Shape& root,
                             const std::vector<RebuiltFace>& rebuilt,
                             const TopTools_MapOfShape& moved, const TopTools_MapOfShape& wasMoved,
                             int bodyTag) {
  // The loops of each face that kept its surface, as it is and as it was.
  std::vector<std::pair<Loops, Loops>> loops(rebuilt.size());
  for (std::size_t i = 0; i < rebuilt.size(); ++i) {
    const RebuiltFace& face = rebuilt[i];
    if (!sameSurface(face.was, face.now)) {
      if (!analysed(face.now)) return PK_local_check_failed;
      continue;
    }
    loops[i] = {loopsOf(face.now, moved), loopsOf(face.was, wasMoved)};
    if (!passesInPlace(face, loops[i].first, loops[i].second, moved, wasMoved)) {
      return PK_local_check_failed;
    }
  }
  const std::vector<TopoDS_Shape> solids = solidsOf(root);
  const std::vector<TopoDS_Shape> wasSolids = solidsOf(before);
  double volume = 0.0;
  if (bodyTag != 0 && solids.size() == 1 && wasSolids.size() == 1 &&
      rememberedVolume(bodyTag, wasSolids.front(), volume)) {
    // The faces as they are, and as they were turned over, bound what the change added.
    std::vector<TopoDS_Shape> faces;
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
      const RebuiltFace& face = rebuilt[i];
      if (sameSurface(face.was, face.now)) {
        faces.push_back(movedLoops(face.now, loops[i].first));
        faces.push_back(movedLoops(face.was, loops[i].second).Reversed());
      } else {
        faces.push_back(face.now);
        faces.push_back(face.was.Reversed());
      }
    }
    volume = plusChange(volume, faces);
    ++volumesFromChange;
    if (volume <= 0) return PK_local_check_open;
    // Remembered only when kept: a refused change is undone, and the next try starts from
    // the body as it was.
    rememberVolume(bodyTag, solids.front(), volume);
    return PK_local_check_ok;
  }
  for (const TopoDS_Shape& solid : solids) {
    if (solidVolume(solid, solids.size() == 1 ? bodyTag : 0) <= 0) return PK_local_check_open;
  }
  return PK_local_check_ok;
}

PK_TOKEN_t localCheck(const TopoDS_Shape& root, const std::vector<TopoDS_Face>& faces,
                      int bodyTag) {
  for (const TopoDS_Face& face : faces) {
    if (!BRepCheck_Analyzer(face, Standard_True).IsValid()) return PK_local_check_failed;
  }
  const std::vector<TopoDS_Shape> solids = solidsOf(root);
  for (const TopoDS_Shape& solid : solids) {
    for (TopExp_Explorer ex(solid, TopAbs_SHELL); ex.More(); ex.Next()) {
      BRepCheck_Shell shell(TopoDS::Shell(ex.Current()));
      if (shell.Closed() != BRepCheck_NoError) return PK_local_check_open;
    }
    if (solidVolume(solid, solids.size() == 1 ? bodyTag : 0) <= 0) return PK_local_check_open;
  }
  return PK_local_check_ok;
}

void trackChange(const BodyView& before, const BodyView& after, PK_TOPOL_track_r_t* out) {
  if (!out) return;
  struct Record {
    PK_TOKEN_t track;
    int original;
    int product;
  };
  std::vector<Record> records;
  std::unordered_map<int, const TopoDS_TShape*> now;
  auto note = [&now](const auto& recs) {
    for (const auto& rec : recs) now[rec.tag] = rec.shape.TShape().get();
  };
  note(after.faces);
  note(after.edges);
  note(after.vertices);
  std::unordered_map<int, char> was;
  auto compare = [&](const auto& recs) {
    for (const auto& rec : recs) {
      was[rec.tag] = 1;
      const auto it = now.find(rec.tag);
      if (it == now.end()) {
        records.push_back({PK_TOPOL_track_delete, rec.tag, 0});
      } else if (it->second != rec.shape.TShape().get()) {
        records.push_back({PK_TOPOL_track_modify, rec.tag, rec.tag});
      }
    }
  };
  compare(before.faces);
  compare(before.edges);
  compare(before.vertices);
  auto created = [&](const auto& recs) {
    for (const auto& rec : recs) {
      if (!was.count(rec.tag)) records.push_back({PK_TOPOL_track_create, 0, rec.tag});
    }
  };
  created(after.faces);
  created(after.edges);
  created(after.vertices);

  std::vector<PK_TOPOL_track_record_t> handed;
  try {
    for (const Record& r : records) {
      PK_TOPOL_track_record_t rec{r.track, 0, nullptr, 0, nullptr};
      handed.push_back(rec);
      if (r.original) {
        handed.back().original_topols = handOut(std::vector<int>{r.original});
        handed.back().n_original_topols = 1;
      }
      if (r.product) {
        handed.back().product_topols = handOut(std::vector<int>{r.product});
        handed.back().n_product_topols = 1;
      }
    }
    out->track_records = handOut(handed);
  } catch (...) {
    for (PK_TOPOL_track_record_t& rec : handed) {
      std::free(rec.original_topols);
      std::free(rec.product_topols);
    }
    throw;
  }
  out->n_track_records = static_cast<int>(handed.size());
}

TopoDS_Shape solidWithFaces(const BodyView& v, const std::vector<char>& gone,
                            const std::map<int, TopoDS_Shape>& images) {
  const TopoDS_Shape& root = v.root;
  if (!root.Location().IsIdentity()) return TopoDS_Shape();
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  // Iterated without composing, so each child keeps the orientation it has in its parent.
  for (TopoDS_Iterator shells(root, Standard_False, Standard_False); shells.More(); shells.Next()) {
    const TopoDS_Shape& old = shells.Value();
    if (old.ShapeType() != TopAbs_SHELL || !old.Location().IsIdentity()) return TopoDS_Shape();
    TopoDS_Shell made;
    builder.MakeShell(made);
    bool touched = false;
    int faces = 0;
    for (TopoDS_Iterator it(old, Standard_False, Standard_False); it.More(); it.Next()) {
      const int fi = v.faceIndex(it.Value());
      if (fi >= 0 && static_cast<size_t>(fi) < gone.size() && gone[fi]) {
        touched = true;
        continue;
      }
      const auto image = fi >= 0 ? images.find(fi) : images.end();
      if (image == images.end()) {
        builder.Add(made, it.Value());
      } else {
        // The image's forward form lies as the face's does.
        builder.Add(made, image->second.Oriented(it.Value().Orientation()));
        touched = true;
      }
      ++faces;
    }
    if (!touched) {
      builder.Add(solid, old);
      continue;
    }
    if (faces == 0) return TopoDS_Shape();
    made.Closed(Standard_True);
    if (BRepCheck_Shell(made).Closed() != BRepCheck_NoError) return TopoDS_Shape();
    builder.Add(solid, made.Oriented(old.Orientation()));
  }
  return solid.Oriented(root.Orientation());
}

std::vector<TopoDS_Shape> solidsOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> out;
  if (shape.IsNull()) return out;
  if (shape.ShapeType() == TopAbs_SOLID) return {shape};
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) out.push_back(ex.Current());
  return out;
}

}  // namespace fr::kernel::occt

int FR_KERNEL_ask_volumes_from_change() { return fr::kernel::occt::volumesFromChange; }

PK_ERROR_code_t FR_KERNEL_BODY_check_volume(PK_BODY_t body, double* volume) {
  using namespace fr::kernel;
  using namespace fr::kernel::occt;
  return guarded([&] {
    if (!volume) return PK_ERROR_null_arg;
    TopoDS_Shape root;
    const PK_ERROR_code_t err = bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    const std::vector<TopoDS_Shape> solids = solidsOf(root);
    if (solids.size() != 1) return PK_ERROR_bad_value;
    *volume = solidVolume(solids.front(), body);
    return PK_ERROR_no_errors;
  });
}
