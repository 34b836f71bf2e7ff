#include "kernel/occt/GeometryEdit.h"

#include "kernel/occt/Change.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/ShapeSearch.h"

#include <BRepLib.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Line.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

// The (u, v) where the loops of the face meet the vertex, read from an edge of the face
// other than skip and not a seam (whose two curves are a period apart); false when no such
// edge of the face has it.
bool uvFromNeighbour(const TopoDS_Vertex& vertex, const TopoDS_Edge& skip, const TopoDS_Face& face,
                     gp_Pnt2d& uv) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (edge.IsSame(skip) || BRep_Tool::IsClosed(edge, face)) continue;
    for (TopoDS_Iterator it(edge, Standard_False, Standard_False); it.More(); it.Next()) {
      if (!it.Value().IsSame(vertex)) continue;
      double f = 0, l = 0;
      const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
      if (pcurve.IsNull()) break;
      uv = pcurve->Value(BRep_Tool::Parameter(TopoDS::Vertex(it.Value()), edge, face));
      return true;
    }
  }
  return false;
}

// Whether a seam of the face ends at the vertex: the loop crosses the period there, so the
// face's edges meet it at (u, v) a period apart.
bool onSeamOf(const TopoDS_Vertex& vertex, const TopoDS_Face& face) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (!BRep_Tool::IsClosed(edge, face)) continue;
    for (TopoDS_Iterator it(edge, Standard_False, Standard_False); it.More(); it.Next()) {
      if (it.Value().IsSame(vertex)) return true;
    }
  }
  return false;
}

// Shifts the curve on a periodic surface by whole periods so that it starts (or ends) where
// the face's other edges meet its vertex, an end off the face's seams first; without such a
// neighbour, so that its middle is nearest the old curve's.
void inPeriodOfLoop(const Handle(Geom2d_Curve) & curve, double first, double last,
                    const Handle(Geom_Surface) & surface, const TopoDS_Edge& edge,
                    const TopoDS_Face& face, const Handle(Geom2d_Curve) & old, double oldFirst,
                    double oldLast) {
  // A rectangular trim (a wall read from a file) keeps the basis's periods for the face.
  const Handle(Geom_Surface) basis = untrimmed(surface);
  if (!basis->IsUPeriodic() && !basis->IsVPeriodic()) return;
  gp_Pnt2d at, want;
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), v0, v1);
  // An end on a seam meets the edge beyond it a period away from the seam's other side.
  if (!v0.IsNull() && !v1.IsNull() && onSeamOf(v0, face) && !onSeamOf(v1, face)) {
    std::swap(v0, v1);
    std::swap(first, last);
  }
  if (!v0.IsNull() && uvFromNeighbour(v0, edge, face, want)) {
    at = curve->Value(first);
  } else if (!v1.IsNull() && uvFromNeighbour(v1, edge, face, want)) {
    at = curve->Value(last);
  } else if (!old.IsNull()) {
    at = curve->Value(0.5 * (first + last));
    want = old->Value(0.5 * (oldFirst + oldLast));
  } else {
    return;
  }
  gp_Vec2d shift(0, 0);
  if (basis->IsUPeriodic()) shift.SetX(unwrap(at.X(), want.X(), basis->UPeriod()) - at.X());
  if (basis->IsVPeriodic()) shift.SetY(unwrap(at.Y(), want.Y(), basis->VPeriod()) - at.Y());
  if (shift.SquareMagnitude() > 0) curve->Translate(shift);
}

// The vertices under each face met, by their shared parts. A face's parts never change (a
// change makes new faces), so they are listed once per face; each face is held while its entry
// stands, so that no other face takes its address.
class FaceVertices {
 public:
  // Sorted.
  const std::vector<const TopoDS_TShape*>& of(const TopoDS_Shape& face) {
    const auto found = faces_.find(face.TShape().get());
    if (found != faces_.end()) return found->second.vertices;
    // Old bodies' faces go now and then, all at once.
    if (faces_.size() >= kMost) faces_.clear();
    Entry& entry = faces_[face.TShape().get()];
    entry.face = face;
    collect(face, entry.vertices);
    std::sort(entry.vertices.begin(), entry.vertices.end());
    entry.vertices.erase(std::unique(entry.vertices.begin(), entry.vertices.end()),
                         entry.vertices.end());
    return entry.vertices;
  }

 private:
  static constexpr size_t kMost = 4096;
  struct Entry {
    TopoDS_Shape face;
    std::vector<const TopoDS_TShape*> vertices;
  };

  static void collect(const TopoDS_Shape& shape, std::vector<const TopoDS_TShape*>& out) {
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
      if (it.Value().ShapeType() == TopAbs_VERTEX) {
        out.push_back(it.Value().TShape().get());
      } else {
        collect(it.Value(), out);
      }
    }
  }

  std::unordered_map<const TopoDS_TShape*, Entry> faces_;
};

FaceVertices& faceVertices() {
  static FaceVertices cache;
  return cache;
}

// Whether a vertex under the face shares its parts with one of the vertices given: a vertex
// under it that is one of them does, so a face that fails this holds none of them.
bool holdsShared(const TopoDS_Shape& face, const std::vector<const TopoDS_TShape*>& vertices) {
  const std::vector<const TopoDS_TShape*>& under = faceVertices().of(face);
  for (const TopoDS_TShape* v : vertices) {
    if (std::binary_search(under.begin(), under.end(), v)) return true;
  }
  return false;
}

// The changes as the modifier asks for them, looked up by shape.
class Modification : public BRepTools_Modification {
 public:
  TopTools_DataMapOfShapeInteger surfaceOf, curveOf, pointOf;
  const std::vector<GeometryEdit::SurfaceChange>* surfaces = nullptr;
  const std::vector<GeometryEdit::CurveChange>* curves = nullptr;
  const std::vector<GeometryEdit::PointChange>* points = nullptr;
  // A curve on a face neither of whose geometry changes is copied, which rebuilds every
  // edge and face it reaches; left alone, the edge keeps its own and only what holds a
  // changed entity is rebuilt.
  bool copyUnchanged = true;

  Standard_Boolean NewSurface(const TopoDS_Face& F, Handle(Geom_Surface) & S, TopLoc_Location& L,
                              Standard_Real& Tol, Standard_Boolean& RevWires,
                              Standard_Boolean& RevFace) override {
    if (!surfaceOf.IsBound(F)) return Standard_False;
    const GeometryEdit::SurfaceChange& change = (*surfaces)[surfaceOf(F)];
    S = change.surface;
    L = change.location;
    Tol = BRep_Tool::Tolerance(F);
    RevWires = change.flip;
    RevFace = change.flip;
    return Standard_True;
  }

  Standard_Boolean NewCurve(const TopoDS_Edge& E, Handle(Geom_Curve) & C, TopLoc_Location& L,
                            Standard_Real& Tol) override {
    if (!curveOf.IsBound(E)) return Standard_False;
    C = (*curves)[curveOf(E)].curve;
    L = (*curves)[curveOf(E)].location;
    Tol = BRep_Tool::Tolerance(E);
    return Standard_True;
  }

  Standard_Boolean NewPoint(const TopoDS_Vertex& V, gp_Pnt& P, Standard_Real& Tol) override {
    if (!pointOf.IsBound(V)) return Standard_False;
    P = (*points)[pointOf(V)].point;
    Tol = BRep_Tool::Tolerance(V);
    return Standard_True;
  }

  Standard_Boolean NewCurve2d(const TopoDS_Edge& E, const TopoDS_Face& F, const TopoDS_Edge&,
                              const TopoDS_Face&, Handle(Geom2d_Curve) & C,
                              Standard_Real& Tol) override {
    Tol = BRep_Tool::Tolerance(E);
    const bool newSurface = surfaceOf.IsBound(F);
    const bool newCurve = curveOf.IsBound(E);
    if (!newSurface && !newCurve && !copyUnchanged) return Standard_False;
    // On a plane the old curve is projected afresh at each ask: asked only where it is used,
    // the copy of an unchanged one, the seam's two uses, and the period on a periodic surface.
    double f = 0, l = 0;
    Handle(Geom2d_Curve) old;
    const bool seam = BRep_Tool::IsClosed(E, F);
    bool periodic = false;
    if (!seam && (newSurface || newCurve)) {
      TopLoc_Location where;
      const Handle(Geom_Surface) target =
          newSurface ? (*surfaces)[surfaceOf(F)].surface : BRep_Tool::Surface(F, where);
      periodic = !target.IsNull() && (target->IsUPeriodic() || target->IsVPeriodic());
    }
    if ((!newSurface && !newCurve) || seam || periodic) old = BRep_Tool::CurveOnSurface(E, F, f, l);
    if (!newSurface && !newCurve) {
      if (old.IsNull()) return Standard_False;
      C = Handle(Geom2d_Curve)::DownCast(old->Copy());
      return Standard_True;
    }
    Handle(Geom_Surface) surface;
    if (newSurface) {
      const GeometryEdit::SurfaceChange& change = (*surfaces)[surfaceOf(F)];
      surface = located(change.surface, change.location);
    } else {
      TopLoc_Location location;
      surface = located(BRep_Tool::Surface(F, location), location);
    }
    Handle(Geom_Curve) curve;
    double first = 0, last = 0;
    if (newCurve) {
      const GeometryEdit::CurveChange& change = (*curves)[curveOf(E)];
      curve = located(change.curve, change.location);
      first = change.first;
      last = change.last;
    } else {
      TopLoc_Location location;
      curve = located(BRep_Tool::Curve(E, location, first, last), location);
      if (curve.IsNull()) return Standard_False;
    }
    double tolerance = std::max(Tol, Precision::Confusion());
    C = GeomProjLib::Curve2d(curve, first, last, surface, tolerance);
    if (C.IsNull()) return Standard_False;
    Tol = std::max(Tol, tolerance);
    // On a periodic surface the projection may land a period away from the rest of the
    // loop (an edge along the surface's seam line): take the copy that meets its neighbours.
    if (!seam) inPeriodOfLoop(C, first, last, surface, E, F, old, f, l);
    // The two uses of a seam lie a period apart: take the copy nearer the old use.
    if (!old.IsNull() && seam) {
      const TopoDS_Edge other = TopoDS::Edge(E.Reversed());
      double f2 = 0, l2 = 0;
      const Handle(Geom2d_Curve) twin = BRep_Tool::CurveOnSurface(other, F, f2, l2);
      if (!twin.IsNull()) {
        const gp_Vec2d shift(twin->Value(0.5 * (f2 + l2)), old->Value(0.5 * (f + l)));
        const gp_Pnt2d at = C->Value(0.5 * (first + last));
        const gp_Pnt2d was = old->Value(0.5 * (f + l));
        const gp_Pnt2d moved = at.Translated(shift);
        if (moved.Distance(was) < at.Distance(was)) C->Translate(shift);
      }
    }
    return Standard_True;
  }

  Standard_Boolean NewParameter(const TopoDS_Vertex& V, const TopoDS_Edge& E, Standard_Real& P,
                                Standard_Real& Tol) override {
    Tol = BRep_Tool::Tolerance(V);
    // The modifier may hand the vertex with its orientation composed with the edge's.
    TopoDS_Vertex first, last;
    TopExp::Vertices(TopoDS::Edge(E.Oriented(TopAbs_FORWARD)), first, last);
    const bool atStart = first.IsSame(last) ? (V.Orientation() == TopAbs_FORWARD) ==
                                                  (E.Orientation() != TopAbs_REVERSED)
                                            : V.IsSame(first);
    if (curveOf.IsBound(E)) {
      const GeometryEdit::CurveChange& change = (*curves)[curveOf(E)];
      P = atStart ? change.first : change.last;
      return Standard_True;
    }
    if (!pointOf.IsBound(V) || !(*points)[pointOf(V)].moved) return Standard_False;
    double t0 = 0, t1 = 0;
    TopLoc_Location location;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(E, location, t0, t1);
    if (curve.IsNull()) return Standard_False;
    gp_Pnt p = (*points)[pointOf(V)].point;
    if (!location.IsIdentity()) p.Transform(location.Transformation().Inverted());
    GeomAPI_ProjectPointOnCurve projection(p, curve);
    if (projection.NbPoints() == 0) return Standard_False;
    P = projection.LowerDistanceParameter();
    // On a closed curve the end stays the end: keep the parameter in the edge's period.
    if (curve->IsPeriodic()) P = unwrap(P, atStart ? t0 : t1, curve->Period());
    return Standard_True;
  }

  GeomAbs_Shape Continuity(const TopoDS_Edge& E, const TopoDS_Face& F1, const TopoDS_Face& F2,
                           const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::HasContinuity(E, F1, F2) ? BRep_Tool::Continuity(E, F1, F2) : GeomAbs_C0;
  }
};

}  // namespace

void GeometryEdit::setSurface(const TopoDS_Face& face, const Handle(Geom_Surface) & surface,
                              const TopLoc_Location& location, bool flip) {
  surfaces_.push_back(SurfaceChange{face, surface, location, flip});
}

void GeometryEdit::setCurve(const TopoDS_Edge& edge, const Handle(Geom_Curve) & curve,
                            const TopLoc_Location& location, double first, double last) {
  curves_.push_back(CurveChange{edge, curve, location, first, last});
}

void GeometryEdit::setPoint(const TopoDS_Vertex& vertex, const gp_Pnt& point) {
  points_.push_back(PointChange{vertex, point, true});
}

void GeometryEdit::setLine(const TopoDS_Edge& edge, const gp_Pnt& a, const gp_Pnt& b) {
  const double length = a.Distance(b);
  if (length <= Precision::Confusion()) return;
  setCurve(edge, new Geom_Line(a, gp_Dir(gp_Vec(a, b))), TopLoc_Location(), 0.0, length);
}

bool GeometryEdit::perform() {
  // Edges whose curves on faces are made again get their tolerances set after; that also
  // raises their vertices' tolerances, so those vertices are rebuilt too, never changed
  // where marks share them.
  TopTools_MapOfShape reprojected;
  for (const SurfaceChange& change : surfaces_) {
    for (TopExp_Explorer ex(change.face, TopAbs_EDGE); ex.More(); ex.Next()) {
      reprojected.Add(ex.Current());
    }
  }
  for (const CurveChange& change : curves_) reprojected.Add(change.edge);
  TopTools_MapOfShape moved;
  for (const PointChange& change : points_) moved.Add(change.vertex);
  for (TopTools_MapOfShape::Iterator it(reprojected); it.More(); it.Next()) {
    for (TopExp_Explorer ex(it.Value(), TopAbs_VERTEX); ex.More(); ex.Next()) {
      const TopoDS_Vertex& v = TopoDS::Vertex(ex.Current());
      if (moved.Add(v)) points_.push_back(PointChange{v, BRep_Tool::Pnt(v), false});
    }
  }

  Handle(Modification) modification = new Modification();
  for (size_t i = 0; i < surfaces_.size(); ++i) modification->surfaceOf.Bind(surfaces_[i].face, i);
  for (size_t i = 0; i < curves_.size(); ++i) modification->curveOf.Bind(curves_[i].edge, i);
  for (size_t i = 0; i < points_.size(); ++i) modification->pointOf.Bind(points_[i].vertex, i);
  modification->surfaces = &surfaces_;
  modification->curves = &curves_;
  modification->points = &points_;

  // Only the faces round the changed vertices are rebuilt; the shells holding them are put
  // together again around the others. New surfaces, and faces that will not go back in,
  // take the whole root through the modifier.
  TopoDS_Shape rebuilt = root_;
  const bool local = surfaces_.empty() && gatherFaces(moved, rebuilt);
  modification->copyUnchanged = !local;
  BRepTools_Modifier modifier(rebuilt, modification);
  if (local && modifier.IsDone()) result_ = reassemble(rebuilt, modifier);
  if (local && result_.IsNull()) {
    rebuilt = root_;
    modification->copyUnchanged = true;
    modifier.Init(root_);
    modifier.Perform(modification);
  }
  if (!modifier.IsDone()) return false;
  if (rebuilt.IsSame(root_)) result_ = modifier.ModifiedShape(root_);
  if (result_.IsNull()) return false;

  history_ = new BRepTools_History();
  TopTools_IndexedMapOfShape old;
  TopExp::MapShapes(rebuilt, TopAbs_FACE, old);
  TopExp::MapShapes(rebuilt, TopAbs_EDGE, old);
  TopExp::MapShapes(rebuilt, TopAbs_VERTEX, old);
  BRep_Builder builder;
  for (int i = 1; i <= old.Extent(); ++i) {
    const TopoDS_Shape image = modifier.ModifiedShape(old(i));
    if (image.IsNull() || image.IsSame(old(i))) continue;
    images_.Bind(old(i), image);
    history_->AddModified(old(i), image);
    // A rebuilt edge whose curve or curves on faces were made again: its tolerance follows
    // what they now are. Only rebuilt shapes are touched: the others are shared with marks.
    if (image.ShapeType() == TopAbs_EDGE && reprojected.Contains(old(i))) {
      const TopoDS_Edge& edge = TopoDS::Edge(image);
      builder.SameParameter(edge, Standard_False);
      BRepLib::SameParameter(edge, Precision::Confusion());
    }
  }
  return true;
}

bool GeometryEdit::gatherFaces(const TopTools_MapOfShape& moved, TopoDS_Shape& faces) const {
  // A solid of shells, none of them moved or turned within it.
  if (root_.ShapeType() != TopAbs_SOLID || !root_.Location().IsIdentity()) return false;
  const ShapeSearch search(moved);
  std::vector<const TopoDS_TShape*> movedShared;
  bool vertices = true;
  for (TopTools_MapOfShape::Iterator it(moved); it.More(); it.Next()) {
    movedShared.push_back(it.Value().TShape().get());
    vertices = vertices && it.Value().ShapeType() == TopAbs_VERTEX;
  }
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  int n = 0;
  for (TopoDS_Iterator shells(root_, Standard_False, Standard_False); shells.More();
       shells.Next()) {
    const TopoDS_Shape& shell = shells.Value();
    if (shell.ShapeType() != TopAbs_SHELL || !shell.Location().IsIdentity() ||
        shell.Orientation() != TopAbs_FORWARD) {
      return false;
    }
    for (TopoDS_Iterator it(shell, Standard_False, Standard_False); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_FACE) return false;
      // Most faces hold none of the vertices: told by their shared parts alone, cheaply.
      if ((vertices && !holdsShared(it.Value(), movedShared)) || !search.holds(it.Value())) {
        continue;
      }
      builder.Add(compound, it.Value());
      ++n;
    }
  }
  if (n == 0) return false;
  faces = compound;
  return true;
}

TopoDS_Shape GeometryEdit::reassemble(const TopoDS_Shape& faces,
                                      const BRepTools_Modifier& modifier) const {
  TopTools_MapOfShape changed;
  for (TopoDS_Iterator it(faces); it.More(); it.Next()) changed.Add(it.Value());
  BRep_Builder builder;
  auto flagsOf = [](const TopoDS_Shape& from, TopoDS_Shape& to) {
    to.Orientable(from.Orientable());
    to.Closed(from.Closed());
    to.Infinite(from.Infinite());
    to.Convex(from.Convex());
  };
  TopoDS_Shape solid = root_.EmptyCopied();
  for (TopoDS_Iterator shells(root_, Standard_False, Standard_False); shells.More();
       shells.Next()) {
    const TopoDS_Shape& shell = shells.Value();
    bool touched = false;
    for (TopoDS_Iterator it(shell, Standard_False, Standard_False); it.More() && !touched;
         it.Next()) {
      touched = changed.Contains(it.Value());
    }
    if (!touched) {
      builder.Add(solid, shell);
      continue;
    }
    TopoDS_Shape rebuilt = shell.EmptyCopied();
    for (TopoDS_Iterator it(shell, Standard_False, Standard_False); it.More(); it.Next()) {
      TopoDS_Shape face = it.Value();
      if (changed.Contains(face)) {
        face = modifier.ModifiedShape(it.Value());
        if (face.IsNull() || !face.Location().IsEqual(it.Value().Location())) return {};
        face.Orientation(it.Value().Orientation());
      }
      builder.Add(rebuilt, face);
    }
    flagsOf(shell, rebuilt);
    builder.Add(solid, rebuilt);
  }
  flagsOf(root_, solid);
  return solid;
}

TopoDS_Shape GeometryEdit::image(const TopoDS_Shape& shape) const {
  return images_.IsBound(shape) ? images_(shape) : shape;
}

}  // namespace fr::kernel::occt
