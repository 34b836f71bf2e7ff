#include "kernel/occt/GeometryEdit.h"

#include "kernel/fr_kernel_geomedit.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceVertices.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Projection.h"
#include "kernel/occt/ShapeSearch.h"
#include "kernel/occt/ShellUses.h"
#include "kernel/occt/SplineFollow.h"
#include "kernel/occt/VertexTolerance.h"

#include <BRepLib.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs.hxx>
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
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// Whether the edge ends at the vertex.
bool endsAt(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex) {
  for (TopoDS_Iterator it(edge, Standard_False, Standard_False); it.More(); it.Next()) {
    if (it.Value().IsSame(vertex)) return true;
  }
  return false;
}

// Whether a seam of the face ends at the vertex: the loop crosses the period there, so the
// face's edges meet it at (u, v) a period apart.
bool onSeamOf(const TopoDS_Vertex& vertex, const TopoDS_Face& face) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::IsClosed(edge, face) && endsAt(edge, vertex)) return true;
  }
  return false;
}

// Shifts the curve by whole periods of the periodic basis surface so that its point at meets
// want.
void shiftIntoPeriod(const Handle(Geom2d_Curve) & curve, const Handle(Geom_Surface) & basis,
                     const gp_Pnt2d& at, const gp_Pnt2d& want) {
  gp_Vec2d shift(0, 0);
  if (basis->IsUPeriodic()) shift.SetX(unwrap(at.X(), want.X(), basis->UPeriod()) - at.X());
  if (basis->IsVPeriodic()) shift.SetY(unwrap(at.Y(), want.Y(), basis->VPeriod()) - at.Y());
  if (shift.SquareMagnitude() > 0) curve->Translate(shift);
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
  shiftIntoPeriod(curve, basis, at, want);
}

void flagsOf(const TopoDS_Shape& from, TopoDS_Shape& to) {
  to.Orientable(from.Orientable());
  to.Closed(from.Closed());
  to.Infinite(from.Infinite());
  to.Convex(from.Convex());
}

void allFlagsOf(const TopoDS_Shape& from, TopoDS_Shape& to) {
  to.Modified(from.Modified());
  to.Checked(from.Checked());
  flagsOf(from, to);
}

// Whether the surface, placed, gives the points the face's own gives at the (u, v) of every
// curve on the face, sampled more closely than the solid check samples an edge: so for a
// surface grown or cut down without new parameters, whose curves on the face stay valid.
bool runsAlongEdges(const TopoDS_Face& face, const Handle(Geom_Surface) & surface,
                    const TopLoc_Location& location) {
  constexpr int kSamples = 32;
  const double within = 1e-2 * Precision::Confusion();
  TopLoc_Location where;
  const Handle(Geom_Surface) old = BRep_Tool::Surface(face, where);
  if (old.IsNull() || surface.IsNull()) return false;
  const Handle(Geom_Surface) was = located(old, where);
  const Handle(Geom_Surface) now = located(surface, location);
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  now->Bounds(u0, u1, v0, v1);
  const double pu = Precision::PConfusion();
  bool any = false;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edge, face, f, l);
    if (c.IsNull() || Precision::IsInfinite(f) || Precision::IsInfinite(l)) return false;
    for (int k = 0; k <= kSamples; ++k) {
      const gp_Pnt2d uv = c->Value(f + (l - f) * k / kSamples);
      // Outside the new surface's own bounds its values are not the surface's.
      if ((!now->IsUPeriodic() && (uv.X() < u0 - pu || uv.X() > u1 + pu)) ||
          (!now->IsVPeriodic() && (uv.Y() < v0 - pu || uv.Y() > v1 + pu))) {
        return false;
      }
      if (was->Value(uv.X(), uv.Y()).Distance(now->Value(uv.X(), uv.Y())) > within) return false;
    }
    any = true;
  }
  return any;
}

// Whether a vertex of the edge is in the map.
bool holdsAny(const TopoDS_Shape& edge, const TopTools_MapOfShape& vertices) {
  for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) {
    if (vertices.Contains(ex.Current())) return true;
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
  // A curve could not be projected in the work given: the edit fails.
  bool outOfWork = false;
  SurfaceViews views;
  // The curves made so far on faces given new surfaces, by edge and face.
  struct Made2d {
    Handle(Geom2d_Curve) curve;
    double first = 0, last = 0;
  };
  std::map<std::pair<const void*, const void*>, Made2d> made2d;

  // Shifts the curve on a periodic new surface by whole periods so that an end meets the end
  // of a curve made before on the same face at one of its vertices; false when no edge of the
  // face met there has one yet.
  bool inPeriodOfMade(const Handle(Geom2d_Curve) & curve, double first, double last,
                      const Handle(Geom_Surface) & surface, const TopoDS_Edge& edge,
                      const TopoDS_Face& face) const {
    const Handle(Geom_Surface) basis = untrimmed(surface);
    if (!basis->IsUPeriodic() && !basis->IsVPeriodic()) return false;
    TopoDS_Vertex ends[2];
    TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), ends[0], ends[1]);
    for (int j = 0; j < 2; ++j) {
      if (ends[j].IsNull()) continue;
      const gp_Pnt2d at = curve->Value(j == 0 ? first : last);
      const gp_Pnt here = surface->Value(at.X(), at.Y());
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& other = TopoDS::Edge(ex.Current());
        if (other.IsSame(edge)) continue;
        const auto found = made2d.find({other.TShape().get(), face.TShape().get()});
        if (found == made2d.end() || !endsAt(other, ends[j])) continue;
        // The other curve's end at this vertex: the one whose point lies nearer.
        const Made2d& m = found->second;
        const gp_Pnt2d a = m.curve->Value(m.first), b = m.curve->Value(m.last);
        const gp_Pnt2d want = surface->Value(a.X(), a.Y()).Distance(here) <=
                                      surface->Value(b.X(), b.Y()).Distance(here)
                                  ? a
                                  : b;
        shiftIntoPeriod(curve, basis, at, want);
        return true;
      }
    }
    return false;
  }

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
    const bool newCurve = curveOf.IsBound(E);
    // A new surface that keeps the face's curves where they are changes nothing here, but
    // the curve is still handed over: the edge must hold one on the new surface.
    const bool resurfaced = surfaceOf.IsBound(F);
    const bool newSurface = resurfaced && (newCurve || !(*surfaces)[surfaceOf(F)].keepsCurves);
    // An end moved along the kept curve may take the edge past the end of its curve on the
    // face (a bounded one, made by an earlier projection): that one is projected afresh.
    double grownFirst = 0, grownLast = 0;
    const bool outgrown = !newSurface && !newCurve && outgrows(E, F, grownFirst, grownLast);
    if (!newSurface && !newCurve && !outgrown && !copyUnchanged && !resurfaced) {
      return Standard_False;
    }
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
    if (!newSurface && !newCurve && !outgrown) {
      if (old.IsNull()) return Standard_False;
      C = Handle(Geom2d_Curve)::DownCast(old->Copy());
      return Standard_True;
    }
    Handle(Geom_Surface) surface;
    if (resurfaced) {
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
      if (outgrown) {
        first = grownFirst;
        last = grownLast;
      }
    }
    const double within = std::max(Tol, Precision::Confusion());
    double reached = 0.0;
    C = followedOn(curve, first, last, surface, within, views, reached);
    if (C.IsNull()) C = followedOnElementary(curve, first, last, surface, within, reached);
    // Measured at samples: a margin for what lies between them.
    if (!C.IsNull() && reached > within) Tol = std::max(Tol, 1.5 * reached);
    if (C.IsNull()) {
      const Projected made = projectWithin(curve, first, last, surface, within);
      outOfWork = outOfWork || made.outOfWork;
      C = made.curve;
      if (C.IsNull()) return Standard_False;
      Tol = std::max(Tol, made.tolerance);
    }
    // On a periodic surface the projection may land a period away from the rest of the
    // loop (an edge along the surface's seam line): take the copy that meets its neighbours.
    // On a new surface the neighbours' old curves lie in the old surface's parameters, which
    // need not share its periods: those made on it already come first.
    if (!seam && !(newSurface && inPeriodOfMade(C, first, last, surface, E, F)))
      inPeriodOfLoop(C, first, last, surface, E, F, old, f, l);
    if (!seam && newSurface) made2d[{E.TShape().get(), F.TShape().get()}] = {C, first, last};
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

  // Whether the edge's ends, as moved, run it past an end of its bounded curve on the face;
  // first and last are then its new range.
  bool outgrows(const TopoDS_Edge& E, const TopoDS_Face& F, double& first, double& last) {
    const TopoDS_Edge forward = TopoDS::Edge(E.Oriented(TopAbs_FORWARD));
    TopoDS_Vertex ends[2];
    TopExp::Vertices(forward, ends[0], ends[1]);
    if ((ends[0].IsNull() || !pointOf.IsBound(ends[0])) &&
        (ends[1].IsNull() || !pointOf.IsBound(ends[1]))) {
      return false;
    }
    // A plane's curves are lines, or made from the edge's own curve when asked for.
    TopLoc_Location where;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(F, where);
    if (surface.IsNull() || surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) old = BRep_Tool::CurveOnSurface(forward, F, f, l);
    if (old.IsNull() || old->IsPeriodic()) return false;
    // Only a bounded end can be run past (a line on a plane or a cylinder has none).
    const bool bounds[2] = {!Precision::IsInfinite(old->FirstParameter()),
                            !Precision::IsInfinite(old->LastParameter())};
    if (!bounds[0] && !bounds[1]) return false;
    first = f;
    last = l;
    double t = 0, tolerance = 0;
    if (!ends[0].IsNull() && NewParameter(ends[0], forward, t, tolerance)) first = t;
    if (!ends[1].IsNull() && NewParameter(ends[1], forward, t, tolerance)) last = t;
    return last > first &&
           ((bounds[0] && first < old->FirstParameter() - Precision::PConfusion()) ||
            (bounds[1] && last > old->LastParameter() + Precision::PConfusion()));
  }

  GeomAbs_Shape Continuity(const TopoDS_Edge& E, const TopoDS_Face& F1, const TopoDS_Face& F2,
                           const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::HasContinuity(E, F1, F2) ? BRep_Tool::Continuity(E, F1, F2) : GeomAbs_C0;
  }
};

// Rebuilds, without the modifier, only the vertices and edges that change and the wires,
// faces and shells above them, each as the modifier rebuilds it (an empty copy holding the
// new parts, or a new edge on a new curve), asking the same modification for the geometry.
// The modifier maps and walks every edge and loop of the faces round a change; here the
// faces are only walked, and what holds no change is passed by. Only for a solid whose
// shells, faces, loops, edges and vertices all sit in place; false where it does not apply
// (nothing of the input is touched then).
class DirectEdit {
 public:
  explicit DirectEdit(Modification& modification) : m_(modification) {}

  // images: each old face, edge and vertex rebuilt, with its new form.
  bool run(const TopoDS_Shape& root, const std::vector<GeometryEdit::PointChange>& points,
           const std::vector<GeometryEdit::CurveChange>& curves, TopoDS_Shape& result,
           std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>>& images) {
    if (root.ShapeType() != TopAbs_SOLID || !root.Location().IsIdentity()) return false;
    for (const GeometryEdit::PointChange& change : points) {
      gp_Pnt p;
      double tolerance = 0;
      if (!change.vertex.Location().IsIdentity() || !m_.NewPoint(change.vertex, p, tolerance)) {
        return false;
      }
      TopoDS_Vertex made;
      builder_.MakeVertex(made, p, tolerance);
      vertices_[change.vertex.TShape().get()] = made;
      shared_.push_back(change.vertex.TShape().get());
    }
    if (shared_.empty()) return false;
    std::sort(shared_.begin(), shared_.end());
    TopoDS_Shape solid = root.EmptyCopied();
    std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> shells;  // old, rebuilt
    for (TopoDS_Iterator sh(root, Standard_False, Standard_False); sh.More(); sh.Next()) {
      const TopoDS_Shape& shell = sh.Value();
      if (shell.ShapeType() != TopAbs_SHELL || !shell.Location().IsIdentity() ||
          shell.Orientation() != TopAbs_FORWARD) {
        return false;
      }
      std::vector<TopoDS_Shape> faces;
      bool touched = false;
      for (TopoDS_Iterator it(shell, Standard_False, Standard_False); it.More(); it.Next()) {
        const TopoDS_Shape& face = it.Value();
        if (face.ShapeType() != TopAbs_FACE) return false;
        TopoDS_Shape made = face;
        if (holdsSharedVertex(face, shared_)) {
          if (!rebuildFace(TopoDS::Face(face), made)) return false;
          touched = touched || !made.IsSame(face);
        }
        faces.push_back(made);
      }
      if (!touched) {
        builder_.Add(solid, shell);
        continue;
      }
      TopoDS_Shape rebuilt = shell.EmptyCopied();
      for (const TopoDS_Shape& face : faces) builder_.Add(rebuilt, face);
      flagsOf(shell, rebuilt);
      builder_.Add(solid, rebuilt);
      shells.emplace_back(shell, rebuilt);
    }
    // Every change must have been met.
    for (const GeometryEdit::CurveChange& change : curves) {
      if (edges_.find(change.edge.TShape().get()) == edges_.end()) return false;
    }
    if (metOrder_.size() != vertices_.size()) return false;
    // The regularity an edge on a new curve had between its two faces.
    for (const TopoDS_TShape* shared : edgeOrder_) {
      const EdgeEntry& entry = edges_[shared];
      if (!entry.curve || entry.faces.size() < 2) continue;
      const TopoDS_Face& f1 = entry.faces[0];
      const TopoDS_Face& f2 = entry.faces[1];
      const GeomAbs_Shape continuity =
          m_.Continuity(entry.old, f1, f2, TopoDS::Edge(entry.made), f1, f2);
      if (continuity > GeomAbs_C0) {
        builder_.Continuity(TopoDS::Edge(entry.made), f1, f2, continuity);
      }
    }
    flagsOf(root, solid);
    keepUses(shells);
    // In the order the modifier's history would list them.
    for (const auto& [old, made] : faces_) images.emplace_back(old, made);
    for (const TopoDS_TShape* shared : edgeOrder_) {
      images.emplace_back(edges_[shared].old, edges_[shared].made);
    }
    for (const TopoDS_Shape& v : metOrder_) images.emplace_back(v, vertices_[v.TShape().get()]);
    result = solid;
    return true;
  }

 private:
  struct EdgeEntry {
    TopoDS_Edge old;
    TopoDS_Shape made;
    bool curve = false;
    std::vector<TopoDS_Face> faces;  // holding it, as met
  };

  // A rebuilt shell uses its edges as the old one did, each rebuilt edge in place of the old
  // one: its count of uses is the old one's renamed (while no edge became degenerated or
  // stopped being so).
  void keepUses(const std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>>& shells) const {
    std::vector<std::pair<const TopoDS_TShape*, const TopoDS_TShape*>> renamed;
    for (const auto& [shared, entry] : edges_) {
      if (BRep_Tool::Degenerated(entry.old) != BRep_Tool::Degenerated(TopoDS::Edge(entry.made))) {
        return;
      }
      renamed.emplace_back(shared, entry.made.TShape().get());
    }
    for (const auto& [old, rebuilt] : shells) sameUses(old, rebuilt, renamed);
  }

  // The face again when none of its edges changes.
  bool rebuildFace(const TopoDS_Face& face, TopoDS_Shape& made) {
    if (!face.Location().IsIdentity()) return false;
    std::vector<TopoDS_Shape> wires;
    bool any = false;
    for (TopoDS_Iterator w(face, Standard_False, Standard_False); w.More(); w.Next()) {
      const TopoDS_Shape& wire = w.Value();
      if (wire.ShapeType() != TopAbs_WIRE || !wire.Location().IsIdentity()) return false;
      std::vector<TopoDS_Shape> edges;
      bool changed = false;
      for (TopoDS_Iterator e(wire, Standard_False, Standard_False); e.More(); e.Next()) {
        const TopoDS_Shape& edge = e.Value();
        if (edge.ShapeType() != TopAbs_EDGE || !edge.Location().IsIdentity()) return false;
        const EdgeEntry* entry = nullptr;
        if (!edgeOf(TopoDS::Edge(edge), entry)) return false;
        if (!entry) {
          edges.push_back(edge);
          continue;
        }
        if (!onFace(*entry, TopoDS::Edge(edge), face)) return false;
        edges.push_back(entry->made.Oriented(edge.Orientation()));
        changed = true;
      }
      if (!changed) {
        wires.push_back(wire);
        continue;
      }
      TopoDS_Shape rebuilt = wire.EmptyCopied();
      rebuilt.Orientation(TopAbs_FORWARD);
      for (const TopoDS_Shape& edge : edges) builder_.Add(rebuilt, edge);
      allFlagsOf(wire, rebuilt);
      wires.push_back(rebuilt.Oriented(wire.Orientation()));
      any = true;
    }
    if (!any) return true;
    TopoDS_Shape rebuilt = face.EmptyCopied();
    rebuilt.Orientation(TopAbs_FORWARD);
    for (const TopoDS_Shape& wire : wires) builder_.Add(rebuilt, wire);
    allFlagsOf(face, rebuilt);
    faces_.emplace_back(face, rebuilt);
    made = rebuilt.Oriented(face.Orientation());
    return true;
  }

  // The edge's entry, made at its first meeting; null when nothing of it changes. False
  // where the edge is not one this edit rebuilds.
  bool edgeOf(const TopoDS_Edge& edge, const EdgeEntry*& entry) {
    const auto found = edges_.find(edge.TShape().get());
    if (found != edges_.end()) {
      entry = &found->second;
      return true;
    }
    const bool curve = m_.curveOf.IsBound(edge);
    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    bool changed = curve;
    int n = 0;
    for (TopoDS_Iterator it(forward, Standard_False, Standard_False); it.More(); it.Next()) {
      const TopoDS_Shape& v = it.Value();
      const auto at = vertices_.find(v.TShape().get());
      if (at == vertices_.end()) continue;
      changed = true;
      // Vertices inside an edge, or placed apart, are left to the modifier.
      if ((v.Orientation() != TopAbs_FORWARD && v.Orientation() != TopAbs_REVERSED) ||
          !v.Location().IsIdentity()) {
        return false;
      }
      if (met_.insert(v.TShape().get()).second) metOrder_.push_back(v);
      ++n;
    }
    if (!changed) return true;
    if (curve && n == 0) return false;
    EdgeEntry made;
    made.old = forward;
    made.curve = curve;
    TopoDS_Edge result;
    if (curve) {
      Handle(Geom_Curve) c;
      TopLoc_Location location;
      double tolerance = 0;
      if (!m_.NewCurve(forward, c, location, tolerance)) return false;
      builder_.MakeEdge(result, c, location, tolerance);
      builder_.SameRange(result, Standard_False);
      builder_.SameParameter(result, Standard_False);
    } else {
      result = TopoDS::Edge(forward.EmptyCopied());
    }
    result.Orientation(TopAbs_FORWARD);
    std::vector<std::pair<TopoDS_Vertex, TopoDS_Vertex>> ends;  // old, new as in the edge
    for (TopoDS_Iterator it(forward, Standard_False, Standard_False); it.More(); it.Next()) {
      const TopoDS_Vertex& v = TopoDS::Vertex(it.Value());
      const auto at = vertices_.find(v.TShape().get());
      const TopoDS_Vertex now =
          at == vertices_.end() ? v : TopoDS::Vertex(at->second.Oriented(v.Orientation()));
      builder_.Add(result, now);
      ends.emplace_back(v, now);
    }
    for (const auto& [v, now] : ends) {
      double t = 0, tolerance = 0;
      if (m_.NewParameter(v, forward, t, tolerance))
        builder_.UpdateVertex(now, t, result, tolerance);
    }
    allFlagsOf(forward, result);
    made.made = result;
    edgeOrder_.push_back(edge.TShape().get());
    entry = &(edges_[edge.TShape().get()] = std::move(made));
    return true;
  }

  // The edge on one more face: a new curve there is projected anew, as the modifier does
  // when it rebuilds the face; a seam of the face is left to the modifier.
  bool onFace(const EdgeEntry& entry, const TopoDS_Edge& edge, const TopoDS_Face& face) {
    EdgeEntry& e = edges_[edge.TShape().get()];
    e.faces.push_back(face);
    if (!entry.curve) return true;
    if (BRep_Tool::IsClosed(edge, face)) return false;
    Handle(Geom2d_Curve) c;
    double tolerance = 0;
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    if (m_.NewCurve2d(edge, face, TopoDS::Edge(entry.made), forward, c, tolerance)) {
      builder_.UpdateEdge(TopoDS::Edge(entry.made), c, forward, tolerance);
    }
    return true;
  }

  Modification& m_;
  BRep_Builder builder_;
  std::vector<const TopoDS_TShape*> shared_;  // the changed vertices', sorted
  std::unordered_map<const TopoDS_TShape*, TopoDS_Shape> vertices_;  // their new forms
  std::unordered_set<const TopoDS_TShape*> met_;  // changed vertices met in an edge
  std::vector<TopoDS_Shape> metOrder_;            // those, as first met
  std::unordered_map<const TopoDS_TShape*, EdgeEntry> edges_;
  std::vector<const TopoDS_TShape*> edgeOrder_;               // rebuilt edges, as first met
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> faces_;  // old, rebuilt
};

bool& directEdits() {
  static bool on = true;
  return on;
}

bool& localSurfaceEdits() {
  static bool on = true;
  return on;
}

// The vertices given points (moved, or held by an edge made again) and the edges rebuilt
// round them, as the edit made them.
struct RebuiltEnds {
  std::vector<TopoDS_Vertex> vertices;
  std::vector<TopoDS_Edge> edges;
  void add(const TopoDS_Shape& old, const TopoDS_Shape& image,
           const TopTools_DataMapOfShapeInteger& pointOf) {
    if (image.ShapeType() == TopAbs_EDGE) edges.push_back(TopoDS::Edge(image));
    if (image.ShapeType() == TopAbs_VERTEX && pointOf.IsBound(old)) {
      vertices.push_back(TopoDS::Vertex(image));
    }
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
  curves_.back().placeholder = true;
}

// A rebuilt edge whose curve or curves on faces were made again: its tolerance follows what
// they now are. Only rebuilt shapes are touched: the others are shared with marks.
void GeometryEdit::settle(const TopoDS_Edge& edge) {
  BRep_Builder().SameParameter(edge, Standard_False);
  BRepLib::SameParameter(edge, Precision::Confusion());
}

bool GeometryEdit::perform() {
  // Edges whose curves on faces are made again get their tolerances set after; that also
  // raises their vertices' tolerances, so those vertices are rebuilt too, never changed
  // where marks share them.
  // Those on a face whose new surface keeps its curves keep their tolerances too, unless an
  // end moves.
  TopTools_MapOfShape moved;  // the vertices given points, then those rebuilt round them
  for (const PointChange& change : points_) moved.Add(change.vertex);
  TopTools_MapOfShape reprojected, resettled;
  for (SurfaceChange& change : surfaces_) {
    change.keepsCurves =
        !change.flip && runsAlongEdges(change.face, change.surface, change.location);
    for (TopExp_Explorer ex(change.face, TopAbs_EDGE); ex.More(); ex.Next()) {
      reprojected.Add(ex.Current());
      if (!change.keepsCurves || holdsAny(ex.Current(), moved)) resettled.Add(ex.Current());
    }
  }
  TopTools_MapOfShape placeholders;
  for (const CurveChange& change : curves_) {
    reprojected.Add(change.edge);
    resettled.Add(change.edge);
    if (change.placeholder) placeholders.Add(change.edge);
  }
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

  // Each shape the edit made anew, recorded against the one it replaces; an edge whose curves
  // on faces were made again settles its tolerance, and the vertices given points and the
  // edges round them are gathered for theirs.
  auto keep = [&](const TopoDS_Shape& old, const TopoDS_Shape& image, RebuiltEnds& ends) {
    images_.Bind(old, image);
    history_->AddModified(old, image);
    if (image.ShapeType() == TopAbs_EDGE && resettled.Contains(old) &&
        !placeholders.Contains(old)) {
      settle(TopoDS::Edge(image));
    }
    ends.add(old, image, modification->pointOf);
  };

  // An edge whose moved end runs it past the end of its bounded curve on a face gets that
  // curve projected afresh (see outgrows): it is rebuilt as a reprojected edge is, its other
  // vertex with it, so that every face holding that vertex takes the same one.
  std::vector<const TopoDS_TShape*> movedShared;
  for (const PointChange& change : points_) {
    if (change.moved) movedShared.push_back(change.vertex.TShape().get());
  }
  std::sort(movedShared.begin(), movedShared.end());
  std::vector<TopoDS_Edge> grown;
  for (TopExp_Explorer f(root_, TopAbs_FACE); f.More() && !movedShared.empty(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    // Planes first, told by their surface alone (outgrows passes them by).
    TopLoc_Location where;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, where);
    if (surface.IsNull() || surface->IsKind(STANDARD_TYPE(Geom_Plane)) ||
        !holdsSharedVertex(face, movedShared)) {
      continue;
    }
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      double first = 0, last = 0;
      if (!reprojected.Contains(edge) && modification->outgrows(edge, face, first, last)) {
        grown.push_back(edge);
      }
    }
  }
  for (const TopoDS_Edge& edge : grown) {
    reprojected.Add(edge);
    resettled.Add(edge);
    for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) {
      const TopoDS_Vertex& v = TopoDS::Vertex(ex.Current());
      if (!moved.Add(v)) continue;
      points_.push_back(PointChange{v, BRep_Tool::Pnt(v), false});
      modification->pointOf.Bind(v, static_cast<int>(points_.size()) - 1);
    }
  }

  // Where only points and curves change, what holds them is rebuilt directly (a curve on a
  // face made again is left to the modifier).
  if (surfaces_.empty() && grown.empty() && directEdits()) {
    std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> images;
    DirectEdit direct(*modification);
    TopoDS_Shape result;
    if (direct.run(root_, points_, curves_, result, images)) {
      if (modification->outOfWork) return false;
      result_ = result;
      history_ = new BRepTools_History();
      RebuiltEnds ends;
      for (const auto& [old, image] : images) keep(old, image, ends);
      tightenRebuiltVertices(ends.vertices, ends.edges);
      return true;
    }
  }

  // Only the faces given new surfaces and those round the changed vertices (which hold every
  // edge rebuilt) are rebuilt; the shells holding them are put together again around the
  // others. Faces that will not go back in take the whole root through the modifier.
  TopoDS_Shape rebuilt = root_;
  const bool local = (surfaces_.empty() || localSurfaceEdits()) && gatherFaces(moved, rebuilt);
  modification->copyUnchanged = !local;
  BRepTools_Modifier modifier(rebuilt, modification);
  if (local && modifier.IsDone()) result_ = reassemble(rebuilt, modifier);
  if (local && result_.IsNull()) {
    rebuilt = root_;
    modification->copyUnchanged = true;
    modifier.Init(root_);
    modifier.Perform(modification);
  }
  if (!modifier.IsDone() || modification->outOfWork) return false;
  if (rebuilt.IsSame(root_)) result_ = modifier.ModifiedShape(root_);
  if (result_.IsNull()) return false;

  history_ = new BRepTools_History();
  TopTools_IndexedMapOfShape old;
  TopExp::MapShapes(rebuilt, TopAbs_FACE, old);
  TopExp::MapShapes(rebuilt, TopAbs_EDGE, old);
  TopExp::MapShapes(rebuilt, TopAbs_VERTEX, old);
  RebuiltEnds ends;
  for (int i = 1; i <= old.Extent(); ++i) {
    if (wholes_.IsBound(old(i))) {
      const TopoDS_Shape& face = wholes_(old(i));
      if (fromParts_.IsBound(face) && !fromParts_(face).IsSame(face)) {
        keep(face, fromParts_(face), ends);
      }
      continue;
    }
    const TopoDS_Shape image = modifier.ModifiedShape(old(i));
    if (!image.IsNull() && !image.IsSame(old(i))) keep(old(i), image, ends);
  }
  tightenRebuiltVertices(ends.vertices, ends.edges);
  return true;
}

TopoDS_Shape GeometryEdit::partOf(const TopoDS_Shape& face, const ShapeSearch& search) {
  // Loops are searched as the face holds them: a face placed apart is left whole.
  if (!face.Location().IsIdentity()) return {};
  BRep_Builder builder;
  // Loops go in as the face holds them, not composed with its place and orientation.
  TopoDS_Shape part = face.EmptyCopied();
  part.Orientation(TopAbs_FORWARD);
  part.Location(TopLoc_Location());
  bool skipped = false, kept = false;
  for (TopoDS_Iterator it(face, Standard_False, Standard_False); it.More(); it.Next()) {
    // A vertex or an edge inside the face leaves it whole.
    if (it.Value().ShapeType() != TopAbs_WIRE) return {};
    if (search.holds(it.Value())) {
      builder.Add(part, it.Value());
      kept = true;
    } else {
      skipped = true;
    }
  }
  if (!skipped || !kept) return {};
  part.Orientation(face.Orientation());
  part.Location(face.Location());
  builder.NaturalRestriction(TopoDS::Face(part), BRep_Tool::NaturalRestriction(TopoDS::Face(face)));
  // The modifier gives its rebuilt face the flags of the one it is given.
  allFlagsOf(face, part);
  return part;
}

TopoDS_Shape GeometryEdit::fromPart(const TopoDS_Shape& face, const TopoDS_Shape& part,
                                    const TopoDS_Shape& partImage) {
  if (partImage.IsNull()) return {};
  if (partImage.IsSame(part)) return face;
  std::vector<TopoDS_Shape> given, rebuilt;
  for (TopoDS_Iterator it(part, Standard_False, Standard_False); it.More(); it.Next()) {
    given.push_back(it.Value());
  }
  for (TopoDS_Iterator it(partImage, Standard_False, Standard_False); it.More(); it.Next()) {
    rebuilt.push_back(it.Value());
  }
  if (given.size() != rebuilt.size()) return {};
  BRep_Builder builder;
  TopoDS_Shape made = partImage.EmptyCopied();
  made.Orientation(TopAbs_FORWARD);
  made.Location(TopLoc_Location());
  size_t k = 0;
  for (TopoDS_Iterator it(face, Standard_False, Standard_False); it.More(); it.Next()) {
    if (k < given.size() && it.Value().IsEqual(given[k])) {
      builder.Add(made, rebuilt[k++]);
    } else {
      builder.Add(made, it.Value());
    }
  }
  if (k != given.size()) return {};
  made.Orientation(partImage.Orientation());
  made.Location(partImage.Location());
  builder.NaturalRestriction(TopoDS::Face(made),
                             BRep_Tool::NaturalRestriction(TopoDS::Face(partImage)));
  allFlagsOf(partImage, made);
  return made;
}

bool GeometryEdit::gatherFaces(const TopTools_MapOfShape& moved, TopoDS_Shape& faces) {
  parts_.Clear();
  wholes_.Clear();
  // A solid of shells, none of them moved or turned within it.
  if (root_.ShapeType() != TopAbs_SOLID || !root_.Location().IsIdentity()) return false;
  const ShapeSearch search(moved);
  std::vector<const TopoDS_TShape*> movedShared;
  bool vertices = true;
  for (TopTools_MapOfShape::Iterator it(moved); it.More(); it.Next()) {
    movedShared.push_back(it.Value().TShape().get());
    vertices = vertices && it.Value().ShapeType() == TopAbs_VERTEX;
  }
  // A face given a new surface goes in even when it has no vertex (a whole sphere, say).
  TopTools_MapOfShape resurfaced;
  for (const SurfaceChange& change : surfaces_) resurfaced.Add(change.face);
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
      if (!resurfaced.Contains(it.Value()) &&
          ((vertices && !holdsSharedVertex(it.Value(), movedShared)) ||
           !search.holds(it.Value()))) {
        continue;
      }
      const TopoDS_Shape part =
          resurfaced.Contains(it.Value()) ? TopoDS_Shape() : partOf(it.Value(), search);
      if (part.IsNull()) {
        builder.Add(compound, it.Value());
      } else {
        parts_.Bind(it.Value(), part);
        wholes_.Bind(part, it.Value());
        builder.Add(compound, part);
      }
      ++n;
    }
  }
  if (n == 0) return false;
  faces = compound;
  return true;
}

TopoDS_Shape GeometryEdit::reassemble(const TopoDS_Shape& faces,
                                      const BRepTools_Modifier& modifier) {
  TopTools_MapOfShape changed, flipped;
  for (TopoDS_Iterator it(faces); it.More(); it.Next()) {
    changed.Add(wholes_.IsBound(it.Value()) ? wholes_(it.Value()) : it.Value());
  }
  fromParts_.Clear();
  for (const SurfaceChange& change : surfaces_) {
    if (change.flip) flipped.Add(change.face);
  }
  BRep_Builder builder;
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
        if (parts_.IsBound(face)) {
          const TopoDS_Shape& part = parts_(face);
          face = fromPart(face, part, modifier.ModifiedShape(part));
          if (face.IsNull()) return {};
          fromParts_.Bind(it.Value(), face);
        } else {
          face = modifier.ModifiedShape(it.Value());
        }
        if (face.IsNull() || !face.Location().IsEqual(it.Value().Location())) return {};
        // A face turned over sits in its shell the other way round.
        const TopAbs_Orientation was = it.Value().Orientation();
        face.Orientation(flipped.Contains(it.Value()) ? TopAbs::Reverse(was) : was);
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

void FR_KERNEL_set_direct_geometry_edit(PK_LOGICAL_t on) {
  fr::kernel::occt::directEdits() = on != PK_LOGICAL_false;
}

void FR_KERNEL_set_local_surface_edit(PK_LOGICAL_t on) {
  fr::kernel::occt::localSurfaceEdits() = on != PK_LOGICAL_false;
}
