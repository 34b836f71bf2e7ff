// Surface replacement: faces take new surfaces and their edges are found again where the
// surfaces meet, their vertices where the edges meet.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceVertices.h"
#include "kernel/occt/GeometryEdit.h"
#include "kernel/occt/SplineKnots.h"
#include "kernel/occt/SurfaceMarch.h"
#include "kernel/pk_modify.h"

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_DataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

Handle(Geom_Curve) curveOf(const TopoDS_Edge& edge, double& first, double& last) {
  TopLoc_Location location;
  return located(BRep_Tool::Curve(edge, location, first, last), location);
}

bool distanceTo(const gp_Pnt& p, const Handle(Geom_Curve) & curve, double& t, double& d) {
  GeomAPI_ProjectPointOnCurve projection(p, curve);
  if (projection.NbPoints() == 0) return false;
  t = projection.LowerDistanceParameter();
  d = projection.LowerDistance();
  return true;
}

// How far points along an edge's curve lie from a surface: each found when first asked, and
// from the surface's point at the edge's own curve on a face of that surface where the edge
// has one (a point of the surface so near settles it; searching a spline surface for its
// nearest point costs far more), else by the nearest-point search.
class CurveGaps {
 public:
  static constexpr int kSamples = 5;

  // face: a face whose surface surface is, holding the edge; null where there is none.
  CurveGaps(const Handle(Geom_Curve) & curve, double first, double last,
            const Handle(Geom_Surface) & surface, const TopoDS_Edge& edge,
            const TopoDS_Shape& face)
      : curve_(curve), first_(first), last_(last), surface_(surface) {
    if (face.IsNull()) return;
    double f = 0, l = 0;
    onFace_ = BRep_Tool::CurveOnSurface(edge, TopoDS::Face(face), f, l);
    // The curves run alike only over one range.
    if (!onFace_.IsNull() && (f != first || l != last)) onFace_.Nullify();
  }

  // Whether every sample lies within tolerance of the surface.
  bool within(double tolerance) {
    for (int k = 0; k < kSamples; ++k) {
      Sample& s = samples_[k];
      if (!s.seen) {
        s.seen = true;
        s.point = curve_->Value(at(k));
        if (!onFace_.IsNull()) {
          const gp_Pnt2d uv = onFace_->Value(at(k));
          s.bound = surface_->Value(uv.X(), uv.Y()).Distance(s.point);
        }
      }
      if (s.bound <= tolerance) continue;
      if (!s.searched) {
        s.searched = true;
        GeomAPI_ProjectPointOnSurf projection(s.point, surface_);
        if (projection.NbPoints() > 0) s.least = projection.LowerDistance();
      }
      if (!(s.least <= tolerance)) return false;
    }
    return true;
  }

 private:
  struct Sample {
    bool seen = false, searched = false;
    gp_Pnt point;
    double bound = std::numeric_limits<double>::infinity();  // to one point of the surface
    double least = std::numeric_limits<double>::infinity();  // the search's; none: infinite
  };

  double at(int k) const { return first_ + (last_ - first_) * k / (kSamples - 1); }

  Handle(Geom_Curve) curve_;
  double first_, last_;
  Handle(Geom_Surface) surface_;
  Handle(Geom2d_Curve) onFace_;
  Sample samples_[kSamples];
};

bool holds(const TopoDS_Shape& shape, const TopoDS_Shape& part, TopAbs_ShapeEnum type) {
  for (TopExp_Explorer ex(shape, type); ex.More(); ex.Next()) {
    if (ex.Current().IsSame(part)) return true;
  }
  return false;
}

// Whether the vertex is one of the edge's: a face of many loops walks every edge for it.
bool endsAt(const TopoDS_Shape& edge, const TopoDS_Shape& vertex) {
  for (TopoDS_Iterator it(edge); it.More(); it.Next()) {
    if (it.Value().TShape() == vertex.TShape() && it.Value().IsSame(vertex)) return true;
  }
  return false;
}

void appendOnce(TopTools_ListOfShape& list, const TopoDS_Shape& shape) {
  for (TopTools_ListOfShape::Iterator it(list); it.More(); it.Next()) {
    if (it.Value().IsSame(shape)) return;
  }
  list.Append(shape);
}

// The faces and edges round the few vertices and edges a replacement asks about, found when
// first asked: the body's whole maps of them cost more than the rest of a small change on a
// sheet of hundreds of faces. Each list is the body's map's, in its order: faces as the body
// holds them, edges as first met in them.
class Ancestors {
 public:
  explicit Ancestors(const TopoDS_Shape& root) {
    for (TopExp_Explorer ex(root, TopAbs_FACE); ex.More(); ex.Next()) faces_.push_back(ex.Current());
    // An edge outside every face (a wire in a compound) is in no face's walk: mapped whole.
    if (TopExp_Explorer(root, TopAbs_EDGE, TopAbs_FACE).More()) {
      mapWhole(root, TopAbs_EDGE, TopAbs_FACE, edgeFaces_);
      mapWhole(root, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges_);
      mapWhole(root, TopAbs_VERTEX, TopAbs_FACE, vertexFaces_);
    }
  }

  const TopTools_ListOfShape& facesOfVertex(const TopoDS_Shape& vertex) {
    if (const TopTools_ListOfShape* found = vertexFaces_.Seek(vertex)) return *found;
    TopTools_ListOfShape& list = *vertexFaces_.Bound(vertex, TopTools_ListOfShape());
    for (const size_t at : sharing(vertex)) {
      if (holds(faces_[at], vertex, TopAbs_VERTEX)) appendOnce(list, faces_[at]);
    }
    return list;
  }

  const TopTools_ListOfShape& edgesOfVertex(const TopoDS_Shape& vertex) {
    if (const TopTools_ListOfShape* found = vertexEdges_.Seek(vertex)) return *found;
    TopTools_ListOfShape made;
    for (TopTools_ListOfShape::Iterator ft(facesOfVertex(vertex)); ft.More(); ft.Next()) {
      for (TopExp_Explorer ex(ft.Value(), TopAbs_EDGE); ex.More(); ex.Next()) {
        if (endsAt(ex.Current(), vertex)) appendOnce(made, ex.Current());
      }
    }
    return *vertexEdges_.Bound(vertex, made);
  }

  const TopTools_ListOfShape& facesOfEdge(const TopoDS_Shape& edge) {
    if (const TopTools_ListOfShape* found = edgeFaces_.Seek(edge)) return *found;
    TopTools_ListOfShape made;
    TopExp_Explorer ends(edge, TopAbs_VERTEX);
    if (ends.More()) {
      for (TopTools_ListOfShape::Iterator ft(facesOfVertex(ends.Current())); ft.More(); ft.Next()) {
        if (holds(ft.Value(), edge, TopAbs_EDGE)) appendOnce(made, ft.Value());
      }
    } else {
      for (const TopoDS_Shape& face : faces_) {
        if (holds(face, edge, TopAbs_EDGE)) appendOnce(made, face);
      }
    }
    return *edgeFaces_.Bound(edge, made);
  }

 private:
  static void mapWhole(const TopoDS_Shape& root, TopAbs_ShapeEnum type, TopAbs_ShapeEnum above,
                       TopTools_DataMapOfShapeListOfShape& out) {
    TopTools_IndexedDataMapOfShapeListOfShape map;
    TopExp::MapShapesAndUniqueAncestors(root, type, above, map);
    for (int i = 1; i <= map.Extent(); ++i) out.Bind(map.FindKey(i), map(i));
  }

  // The faces (places in faces_, in order) holding a vertex of the vertex's shared parts. The
  // lists of faces' vertices kept for all bodies tell it cheaply, but a body of more faces
  // than they keep would walk its faces anew at each asking: it is walked once here instead.
  std::vector<size_t> sharing(const TopoDS_Shape& vertex) {
    constexpr size_t kKeptFaces = 2048;
    std::vector<size_t> found;
    if (faces_.size() <= kKeptFaces) {
      const std::vector<const TopoDS_TShape*> shared{vertex.TShape().get()};
      for (size_t at = 0; at < faces_.size(); ++at) {
        if (holdsSharedVertex(faces_[at], shared)) found.push_back(at);
      }
      return found;
    }
    if (facesOfShared_.empty()) {
      for (size_t at = 0; at < faces_.size(); ++at) note(faces_[at], at);
    }
    const auto it = facesOfShared_.find(vertex.TShape().get());
    return it == facesOfShared_.end() ? found : it->second;
  }

  void note(const TopoDS_Shape& shape, size_t at) {
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_VERTEX) {
        note(it.Value(), at);
        continue;
      }
      std::vector<size_t>& faces = facesOfShared_[it.Value().TShape().get()];
      if (faces.empty() || faces.back() != at) faces.push_back(at);
    }
  }

  std::vector<TopoDS_Shape> faces_;  // as the root's explorer meets them
  std::unordered_map<const TopoDS_TShape*, std::vector<size_t>> facesOfShared_;
  TopTools_DataMapOfShapeListOfShape edgeFaces_, vertexEdges_, vertexFaces_;
};

// The change worked out before anything is built.
class Replacement {
 public:
  // strict: an edge keeps its curve only where its own tolerance holds it on both surfaces.
  Replacement(const BodyView& view, Ancestors& ancestors, double tolerance, bool strict)
      : v_(view), ancestors_(ancestors), tolerance_(tolerance), strict_(strict) {}

  void replace(const TopoDS_Face& face, const Handle(Geom_Surface) & surface) {
    replaced_.Bind(face, static_cast<int>(surfaces_.size()));
    surfaces_.push_back(surface);
    replacedFaces_.push_back(face);
  }

  // Finds every new curve and point; false when an edge or a vertex cannot be found again.
  bool work(GeometryEdit& edit);
  // Neighbours whose spline surfaces were grown to meet a new surface: the faces keep their
  // shape and take the grown surfaces, so their edges' curves can leave the old boundary.
  const std::vector<std::pair<TopoDS_Face, Handle(Geom_Surface)>>& grown() const {
    return grownList_;
  }
  // What the edit gives new geometry: the vertices of the edges of the replaced and grown
  // faces and of every changed curve, and the faces holding them (each once).
  void touched(TopTools_MapOfShape& vertices, std::vector<TopoDS_Face>& faces) const;
  // Each vertex the edit placed, in the result, takes a tolerance that holds it on the curves
  // of its edges there: a point met within the modelling tolerance lies off them by up to it.
  void settleVertices(const GeometryEdit& edit) const;
  // False when an edge that kept its curve only within the modelling tolerance came out of
  // the edit without curves on its faces that follow it (the library could not make them).
  bool keptCurvesHold(const GeometryEdit& edit) const;

 private:
  Handle(Geom_Surface) surfaceOf(const TopoDS_Shape& face) const {
    if (replaced_.IsBound(face)) return surfaces_[replaced_(face)];
    if (grown_.IsBound(face)) return grownList_[grown_(face)].second;
    TopLoc_Location location;
    return located(BRep_Tool::Surface(TopoDS::Face(face), location), location);
  }
  // The face where it keeps its own surface (neither replaced nor grown), else null.
  TopoDS_Shape ownSurface(const TopoDS_Shape& face) const {
    return replaced_.IsBound(face) || grown_.IsBound(face) ? TopoDS_Shape() : face;
  }
  // again: found even when the old curve still lies on both surfaces.
  bool newCurve(const TopoDS_Edge& edge, bool again = false);
  // An edge that did not change but whose curve ends before it reaches a new surface at one
  // of its vertices gets the whole curve where its surfaces meet.
  bool runOn(const TopoDS_Vertex& vertex);
  // The neighbour's spline surface grown on every open side; false when it is no spline or
  // was grown before.
  bool grow(const TopoDS_Face& face, const TopoDS_Face& reaching);
  bool newPoint(const TopoDS_Vertex& vertex, gp_Pnt& point) const;
  // True when the two surfaces are one near the edge: the edge's points brought onto the first
  // lie on the second, with the same normal line there.
  bool onOneSurface(const Handle(Geom_Curve) & old, double t0, double t1,
                    const Handle(Geom_Surface) & s1, const Handle(Geom_Surface) & s2) const;
  // The parameter line of the surface through the edge's end that lies on it, the one nearer
  // the edge's chord; null when neither end lies on it.
  Handle(Geom_Curve)
      alongFromKeptEnd(const TopoDS_Edge& edge, const Handle(Geom_Surface) & surface) const;
  Handle(Geom_Curve) currentCurve(const TopoDS_Edge& edge, double& first, double& last) const {
    if (newCurves_.IsBound(edge)) {
      first = last = 0;
      return curves_[newCurves_(edge)];
    }
    return curveOf(edge, first, last);
  }

  const BodyView& v_;
  Ancestors& ancestors_;
  double tolerance_;
  bool strict_;
  std::vector<TopoDS_Edge> looselyKept_;
  TopTools_DataMapOfShapeInteger replaced_;  // face -> index into surfaces_
  std::vector<Handle(Geom_Surface)> surfaces_;
  std::vector<TopoDS_Face> replacedFaces_;    // as given
  TopTools_DataMapOfShapeInteger newCurves_;  // edge -> index into curves_
  std::vector<Handle(Geom_Curve)> curves_;
  std::vector<TopoDS_Edge> changed_;
  TopTools_DataMapOfShapeInteger grown_;  // face -> index into grownList_
  std::vector<std::pair<TopoDS_Face, Handle(Geom_Surface)>> grownList_;
  TopTools_DataMapOfShapeInteger onReplaced_;  // edges of replaced faces
  std::vector<TopoDS_Vertex> placed_;          // vertices given new points
};

void Replacement::touched(TopTools_MapOfShape& vertices, std::vector<TopoDS_Face>& faces) const {
  auto addEdge = [&vertices](const TopoDS_Shape& edge) {
    for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) vertices.Add(ex.Current());
  };
  for (TopTools_DataMapOfShapeInteger::Iterator it(onReplaced_); it.More(); it.Next()) {
    addEdge(it.Key());
  }
  for (const TopoDS_Edge& edge : changed_) addEdge(edge);
  for (const auto& grown : grownList_) addEdge(grown.first);
  TopTools_MapOfShape seen;
  for (TopTools_MapOfShape::Iterator it(vertices); it.More(); it.Next()) {
    const TopTools_ListOfShape& round = ancestors_.facesOfVertex(it.Value());
    for (TopTools_ListOfShape::Iterator ft(round); ft.More(); ft.Next()) {
      if (seen.Add(ft.Value())) faces.push_back(TopoDS::Face(ft.Value()));
    }
  }
}

bool Replacement::keptCurvesHold(const GeometryEdit& edit) const {
  return std::all_of(looselyKept_.begin(), looselyKept_.end(), [&edit](const TopoDS_Edge& edge) {
    const TopoDS_Shape now = edit.image(edge);
    return !now.IsNull() && BRep_Tool::SameParameter(TopoDS::Edge(now));
  });
}

void Replacement::settleVertices(const GeometryEdit& edit) const {
  BRep_Builder builder;
  for (const TopoDS_Vertex& vertex : placed_) {
    const TopoDS_Vertex now = TopoDS::Vertex(edit.image(vertex));
    // A vertex the edit did not rebuild may be shared with the body as it was.
    if (now.IsNull() || now.TShape() == vertex.TShape()) continue;
    const gp_Pnt p = BRep_Tool::Pnt(now);
    double reach = BRep_Tool::Tolerance(now);
    const TopTools_ListOfShape& edges = ancestors_.edgesOfVertex(vertex);
    for (TopTools_ListOfShape::Iterator it(edges); it.More(); it.Next()) {
      const TopoDS_Edge e = TopoDS::Edge(edit.image(it.Value()));
      if (e.IsNull() || BRep_Tool::Degenerated(e)) continue;
      for (TopExp_Explorer ex(e, TopAbs_VERTEX); ex.More(); ex.Next()) {
        if (!ex.Current().IsSame(now)) continue;
        const double t = BRep_Tool::Parameter(TopoDS::Vertex(ex.Current()), e);
        double f = 0, l = 0;
        const Handle(Geom_Curve) curve = curveOf(e, f, l);
        if (!curve.IsNull()) reach = std::max(reach, curve->Value(t).Distance(p));
      }
    }
    // Never past the tolerance the points were found within.
    if (reach > BRep_Tool::Tolerance(now) && reach <= tolerance_) {
      builder.UpdateVertex(now, 1.01 * reach);
    }
  }
}

// The curve where the edge's two surfaces now meet, the branch nearest to the old edge,
// running its way. An edge that still lies on both keeps its curve.
bool Replacement::newCurve(const TopoDS_Edge& edge, bool again) {
  double t0 = 0, t1 = 0;
  const Handle(Geom_Curve) old = curveOf(edge, t0, t1);
  if (old.IsNull()) return false;
  const TopTools_ListOfShape& faces = ancestors_.facesOfEdge(edge);
  if (faces.Extent() > 2 || faces.IsEmpty()) return false;
  const Handle(Geom_Surface) s1 = surfaceOf(faces.First());
  const Handle(Geom_Surface) s2 = surfaceOf(faces.Last());
  if (!again) {
    // Within the edge's own tolerance the curve stays as it is; within the modelling
    // tolerance it stays too unless strict, its curves on the faces made again after.
    const double held = std::max(BRep_Tool::Tolerance(edge), Precision::Confusion());
    CurveGaps to1(old, t0, t1, s1, edge, ownSurface(faces.First()));
    CurveGaps to2(old, t0, t1, s2, edge, ownSurface(faces.Last()));
    if (to1.within(held) && to2.within(held)) return true;
    if (!strict_ && to1.within(tolerance_) && to2.within(tolerance_)) {
      looselyKept_.push_back(edge);
      return true;
    }
  }

  gp_Pnt mid;
  gp_Vec along;
  old->D1(0.5 * (t0 + t1), mid, along);
  Handle(Geom_Curve) best;
  if (faces.Extent() == 1) {
    // A free edge of a sheet follows its face onto the new surface.
    best = GeomProjLib::Project(new Geom_TrimmedCurve(old, t0, t1), s1);
  } else if (replaced_.IsBound(faces.First()) && replaced_.IsBound(faces.Last()) &&
             onOneSurface(old, t0, t1, s1, s2)) {
    // Two pieces of one face (the halves of a ring, say) given the same surface do not meet
    // in a curve: their edge runs along the surface from the end that stays on it. A plane
    // touching a curved surface (a wall running on into a round) shares its rulings; the
    // plane's own lines run along its frame, which is any way in it.
    const bool curvedSecond =
        s1->IsKind(STANDARD_TYPE(Geom_Plane)) && !s2->IsKind(STANDARD_TYPE(Geom_Plane));
    best = alongFromKeptEnd(edge, curvedSecond ? s2 : s1);
  } else {
    // A spline neighbour ends where its face did: the new surface may meet it only past that
    // boundary, so it is grown once when they do not meet.
    std::vector<Handle(Geom_Curve)> curves;
    bool met = curvesWhereSurfacesMeet(s1, s2, Precision::Confusion(), curves);
    if (!met || curves.empty()) {
      const TopoDS_Face& first = TopoDS::Face(faces.First());
      const TopoDS_Face& last = TopoDS::Face(faces.Last());
      const bool grew = (replaced_.IsBound(first) && grow(last, first)) ||
                        (replaced_.IsBound(last) && grow(first, last));
      if (grew)
        met = curvesWhereSurfacesMeet(surfaceOf(first), surfaceOf(last), Precision::Confusion(),
                                      curves);
    }
    if (!met) return false;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Handle(Geom_Curve) & curve : curves) {
      double t = 0, d = 0;
      if (distanceTo(mid, curve, t, d) && d < bestDistance) {
        bestDistance = d;
        best = curve;
      }
    }
  }
  if (best.IsNull()) return false;
  // Intersections come trimmed to where the library looked; the edge needs the whole curve.
  while (best->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    best = Handle(Geom_TrimmedCurve)::DownCast(best)->BasisCurve();
  }
  double t = 0, d = 0;
  if (!distanceTo(mid, best, t, d)) return false;
  gp_Pnt p;
  gp_Vec tangent;
  best->D1(t, p, tangent);
  if (tangent.Dot(along) < 0) best = best->Reversed();
  newCurves_.Bind(edge, static_cast<int>(curves_.size()));
  curves_.push_back(best);
  changed_.push_back(edge);
  return true;
}

bool Replacement::onOneSurface(const Handle(Geom_Curve) & old, double t0, double t1,
                               const Handle(Geom_Surface) & s1,
                               const Handle(Geom_Surface) & s2) const {
  constexpr int kSamples = 5;
  for (int k = 0; k < kSamples; ++k) {
    const gp_Pnt p = old->Value(t0 + (t1 - t0) * k / (kSamples - 1));
    GeomAPI_ProjectPointOnSurf on1(p, s1);
    if (on1.NbPoints() == 0) return false;
    GeomAPI_ProjectPointOnSurf on2(on1.NearestPoint(), s2);
    if (on2.NbPoints() == 0 || on2.LowerDistance() > tolerance_) return false;
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    on1.LowerDistanceParameters(u1, v1);
    on2.LowerDistanceParameters(u2, v2);
    gp_Pnt q;
    gp_Vec du1, dv1, du2, dv2;
    s1->D1(u1, v1, q, du1, dv1);
    s2->D1(u2, v2, q, du2, dv2);
    const gp_Vec n1 = du1.Crossed(dv1);
    const gp_Vec n2 = du2.Crossed(dv2);
    if (n1.Magnitude() < gp::Resolution() || n2.Magnitude() < gp::Resolution() ||
        n1.Crossed(n2).Magnitude() > Precision::Angular() * n1.Magnitude() * n2.Magnitude()) {
      return false;
    }
  }
  return true;
}

Handle(Geom_Curve) Replacement::alongFromKeptEnd(const TopoDS_Edge& edge,
                                                 const Handle(Geom_Surface) & surface) const {
  TopoDS_Vertex ends[2];
  TopExp::Vertices(edge, ends[0], ends[1]);
  if (ends[0].IsNull() || ends[1].IsNull() || ends[0].IsSame(ends[1])) return nullptr;
  for (int j = 0; j < 2; ++j) {
    const gp_Pnt kept = BRep_Tool::Pnt(ends[j]);
    const gp_Vec chord(kept, BRep_Tool::Pnt(ends[1 - j]));
    GeomAPI_ProjectPointOnSurf on(kept, surface);
    if (on.NbPoints() == 0 || on.LowerDistance() > tolerance_ ||
        chord.Magnitude() < Precision::Confusion()) {
      continue;
    }
    double u = 0, v = 0;
    on.LowerDistanceParameters(u, v);
    gp_Pnt q;
    gp_Vec du, dv;
    surface->D1(u, v, q, du, dv);
    // Along dv the u line, along du the v line.
    const double alongU =
        du.Magnitude() < gp::Resolution() ? 0 : std::fabs(du.Normalized().Dot(chord));
    const double alongV =
        dv.Magnitude() < gp::Resolution() ? 0 : std::fabs(dv.Normalized().Dot(chord));
    return alongV >= alongU ? surface->UIso(u) : surface->VIso(v);
  }
  return nullptr;
}

bool Replacement::grow(const TopoDS_Face& face, const TopoDS_Face& reaching) {
  if (replaced_.IsBound(face) || grown_.IsBound(face)) return false;
  const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surfaceOf(face));
  if (spline.IsNull()) return false;
  // The meeting lies about as far past the old boundary as the face that takes the new
  // surface reaches: a blend's width. Growing no further keeps the surface, and every later
  // check of the face, small.
  Bnd_Box box;
  BRepBndLib::Add(reaching, box);
  if (box.IsVoid()) return false;
  const double length = 2 * std::sqrt(box.SquareExtent());
  const Handle(Geom_BoundedSurface) grownSurface = grownSpline(spline, length);
  if (grownSurface.IsNull()) return false;
  grown_.Bind(face, static_cast<int>(grownList_.size()));
  grownList_.emplace_back(face, grownSurface);
  return true;
}

bool Replacement::runOn(const TopoDS_Vertex& vertex) {
  const TopTools_ListOfShape& edges = ancestors_.edgesOfVertex(vertex);
  const TopTools_ListOfShape& faces = ancestors_.facesOfVertex(vertex);
  for (TopTools_ListOfShape::Iterator it(edges); it.More(); it.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(it.Value());
    if (BRep_Tool::Degenerated(e) || onReplaced_.IsBound(e) || newCurves_.IsBound(e)) continue;
    double f = 0, l = 0;
    const Handle(Geom_Curve) curve = curveOf(e, f, l);
    // Lines and conics run on without end; a spline stops where the edge did.
    if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_BoundedCurve))) continue;
    bool meets = false;
    for (TopTools_ListOfShape::Iterator ft(faces); ft.More() && !meets; ft.Next()) {
      if (!replaced_.IsBound(ft.Value())) continue;
      GeomAPI_IntCS meeting(curve, surfaceOf(ft.Value()));
      meets = meeting.IsDone() && meeting.NbPoints() > 0;
    }
    if (!meets && !newCurve(e, true)) return false;
  }
  return true;
}

// Where a vertex of a changed edge now is: on an edge that did not change, where it meets a
// new surface; else on a changed edge, where it meets a third face at the vertex.
bool Replacement::newPoint(const TopoDS_Vertex& vertex, gp_Pnt& point) const {
  const gp_Pnt old = BRep_Tool::Pnt(vertex);
  const TopTools_ListOfShape& edges = ancestors_.edgesOfVertex(vertex);
  const TopTools_ListOfShape& faces = ancestors_.facesOfVertex(vertex);
  // Where the curve meets the faces it does not lie in, nearest the old point; true when that
  // point lies on every curve at the vertex.
  const auto onAll = [&](const Handle(Geom_Curve) & curve, const TopTools_ListOfShape& besides) {
    double bestDistance = std::numeric_limits<double>::max();
    for (TopTools_ListOfShape::Iterator ft(besides); ft.More(); ft.Next()) {
      GeomAPI_IntCS meeting(curve, surfaceOf(ft.Value()));
      if (!meeting.IsDone()) continue;
      for (int i = 1; i <= meeting.NbPoints(); ++i) {
        if (meeting.Point(i).Distance(old) < bestDistance) {
          bestDistance = meeting.Point(i).Distance(old);
          point = meeting.Point(i);
        }
      }
    }
    if (bestDistance == std::numeric_limits<double>::max()) {
      GeomAPI_ProjectPointOnCurve projection(old, curve);
      if (projection.NbPoints() == 0) return false;
      point = projection.NearestPoint();
    }
    for (TopTools_ListOfShape::Iterator it(edges); it.More(); it.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(it.Value());
      if (BRep_Tool::Degenerated(e)) continue;
      double f = 0, l = 0, t = 0, d = 0;
      const Handle(Geom_Curve) c = currentCurve(e, f, l);
      if (c.IsNull() || !distanceTo(point, c, t, d) || d > tolerance_) return false;
    }
    return true;
  };
  // An edge that did not change, where it meets the new surfaces.
  for (TopTools_ListOfShape::Iterator it(edges); it.More(); it.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(it.Value());
    if (BRep_Tool::Degenerated(e) || onReplaced_.IsBound(e)) continue;
    double f = 0, l = 0;
    const Handle(Geom_Curve) curve = currentCurve(e, f, l);
    if (curve.IsNull()) continue;
    TopTools_ListOfShape besides;
    for (TopTools_ListOfShape::Iterator ft(faces); ft.More(); ft.Next()) {
      if (replaced_.IsBound(ft.Value())) besides.Append(ft.Value());
    }
    return onAll(curve, besides);
  }
  // Else a changed edge where it meets a third face. Where that face lies on the edge's own
  // new surface (two pieces of one face given one surface) the meeting is no point: the next
  // changed edge is tried.
  for (TopTools_ListOfShape::Iterator it(edges); it.More(); it.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(it.Value());
    if (!newCurves_.IsBound(e)) continue;
    TopTools_ListOfShape besides;
    const TopTools_ListOfShape& own = ancestors_.facesOfEdge(e);
    for (TopTools_ListOfShape::Iterator ft(faces); ft.More(); ft.Next()) {
      if (!own.Contains(ft.Value())) besides.Append(ft.Value());
    }
    if (onAll(curves_[newCurves_(e)], besides)) return true;
  }
  return false;
}

bool Replacement::work(GeometryEdit& edit) {
  // Edges in the order of the faces given, never the map's (shape addresses): the first edge
  // of a spline neighbour that must grow sets how far it grows.
  std::vector<TopoDS_Edge> onReplaced;
  for (const TopoDS_Face& face : replacedFaces_) {
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      // Seams and collapsed edges would need a surface's own parameter lines: not done.
      if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, face)) return false;
      if (onReplaced_.Bind(e, 1)) onReplaced.push_back(e);
    }
  }
  for (const TopoDS_Edge& e : onReplaced) {
    if (!newCurves_.IsBound(e) && !newCurve(e)) return false;
  }
  const std::vector<TopoDS_Edge> onFaces = changed_;
  for (const TopoDS_Edge& edge : onFaces) {
    for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) {
      if (!runOn(TopoDS::Vertex(ex.Current()))) return false;
    }
  }
  TopTools_DataMapOfShapeInteger placed;  // vertex -> index into points
  std::vector<gp_Pnt> points;
  for (const TopoDS_Edge& edge : changed_) {
    for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) {
      const TopoDS_Vertex& vertex = TopoDS::Vertex(ex.Current());
      if (placed.IsBound(vertex)) continue;
      gp_Pnt p;
      if (!newPoint(vertex, p)) return false;
      placed.Bind(vertex, static_cast<int>(points.size()));
      points.push_back(p);
      placed_.push_back(vertex);
      edit.setPoint(vertex, p);
    }
  }
  for (const TopoDS_Edge& edge : changed_) {
    Handle(Geom_Curve) curve = curves_[newCurves_(edge)];
    TopoDS_Vertex ends[2];
    TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), ends[0], ends[1]);
    double t[2] = {0, 0}, d = 0;
    for (int j = 0; j < 2; ++j) {
      if (!distanceTo(points[placed(ends[j])], curve, t[j], d)) return false;
    }
    if (ends[0].IsSame(ends[1])) {
      if (!curve->IsPeriodic()) return false;
      t[1] = t[0] + curve->Period();
    } else if (curve->IsPeriodic()) {
      // Forwards from the start; the arc must pass near the old edge's middle, else the
      // curve runs the other way round.
      const double period = curve->Period();
      auto forwards = [period](double from, double to) {
        return from + std::fmod(std::fmod(to - from, period) + period, period);
      };
      t[1] = forwards(t[0], t[1]);
      double f = 0, l = 0;
      const gp_Pnt mid = curveOf(edge, f, l)->Value(0.5 * (f + l));
      const double here = curve->Value(0.5 * (t[0] + t[1])).Distance(mid);
      const double there = curve->Value(0.5 * (t[0] + t[1]) + 0.5 * period).Distance(mid);
      if (there < here) {
        curve = curve->Reversed();
        for (double& tj : t) tj = curve->ReversedParameter(tj);
        t[1] = forwards(t[0], t[1]);
      }
    } else if (t[0] > t[1]) {
      // The curve runs the old edge's way, so ends met the other way round turn the edge
      // over. Turned by more than it was long, the new surface met a neighbour far behind
      // the old edge and the loop cannot come out valid: refused before anything is built.
      // A slighter turn is left to the check.
      double f = 0, l = 0;
      const Handle(Geom_Curve) old = curveOf(edge, f, l);
      if (curve->Value(t[0]).Distance(curve->Value(t[1])) > old->Value(f).Distance(old->Value(l))) {
        return false;
      }
      curve = curve->Reversed();
      for (double& tj : t) tj = curve->ReversedParameter(tj);
    }
    if (!(t[1] - t[0] > Precision::PConfusion())) return false;
    edit.setCurve(edge, curve, TopLoc_Location(), t[0], t[1]);
  }
  return true;
}

PK_ERROR_code_t replaceSurfaces(int n, const PK_FACE_t* faces, const PK_SURF_t* surfs,
                                const PK_LOGICAL_t* senses, double tolerance,
                                const PK_FACE_replace_surfs_o_t& options,
                                PK_TOPOL_track_r_t* tracking, PK_TOKEN_t* result) {
  if (!surfs || !senses || !result) return PK_ERROR_null_arg;
  if (options.local_check != PK_local_check_yes && options.local_check != PK_local_check_no) {
    return PK_ERROR_bad_value;
  }
  if (options.edges != PK_replace_edges_intersect || tolerance < 0) return PK_ERROR_bad_value;
  BodyEntities selected;
  PK_ERROR_code_t err = resolveInOneBody(n, faces, Kind::face, selected);
  if (err != PK_ERROR_no_errors) return err;
  if (static_cast<int>(selected.indices.size()) != n) return PK_ERROR_bad_value;  // repeated
  const BodyView& v = *selected.view;
  if (lacksGeometry(v)) return PK_ERROR_no_geometry;

  // Tolerances at or below the library's own precision mean that precision.
  const double within = std::max(tolerance, 10 * Precision::Confusion());
  Ancestors ancestors(v.root);
  std::unique_ptr<Replacement> replacement;
  std::unique_ptr<GeometryEdit> edit;
  ChangeNotes notes;
  // Edges first keep curves the new surfaces hold within the modelling tolerance; when the
  // library cannot then put such a curve on its faces, every edge is found again strictly.
  for (const bool strict : {false, true}) {
    replacement = std::make_unique<Replacement>(v, ancestors, within, strict);
    edit = std::make_unique<GeometryEdit>(v.root);
    notes = ChangeNotes();
    for (int k = 0; k < n; ++k) {
      GivenGeometry surface;
      err = givenGeometry(surfs[k], Kind::surface, surface);
      if (err != PK_ERROR_no_errors) return err;
      const FaceRec& face = v.faces[selected.indices[k]];
      replacement->replace(face.shape, Handle(Geom_Surface)::DownCast(surface.geom));
      edit->setSurface(face.shape, Handle(Geom_Surface)::DownCast(surface.key), surface.location,
                       (senses[k] != 0) != face.forward);
      if (surface.freeTag) notes.adoptedGeometry.emplace_back(surface.key, surface.freeTag);
    }
    if (!replacement->work(*edit)) return PK_ERROR_modeller_failure;
    for (const auto& [face, surface] : replacement->grown()) {
      edit->setSurface(face, surface, TopLoc_Location(), false);
    }
    if (!edit->perform()) return PK_ERROR_modeller_failure;
    if (replacement->keptCurvesHold(*edit)) break;
  }
  replacement->settleVertices(*edit);

  const std::shared_ptr<const BodyView> before = session().body(selected.bodyTag)->view;
  err = replaceBodyShape(selected.bodyTag, edit->result(), edit->history(), &notes);
  if (err != PK_ERROR_no_errors) return err;
  trackChange(*before, *session().body(selected.bodyTag)->view, tracking);
  if (options.local_check == PK_local_check_no) {
    *result = PK_local_status_not_checked;
  } else {
    // The edit keeps the body's topology: only the faces round the vertices it moved or
    // rebuilt can have gone wrong.
    TopTools_MapOfShape wasMoved, moved;
    std::vector<TopoDS_Face> faces;
    replacement->touched(wasMoved, faces);
    for (TopTools_MapOfShape::Iterator it(wasMoved); it.More(); it.Next()) {
      moved.Add(edit->image(it.Value()));
    }
    // Each face as the result's shells hold it (a replaced face may have turned over).
    TopTools_DataMapOfShapeInteger at;
    std::vector<RebuiltFace> rebuilt;
    for (const TopoDS_Face& face : faces) {
      at.Bind(edit->image(face), static_cast<int>(rebuilt.size()));
      rebuilt.push_back(RebuiltFace{face, TopoDS_Face()});
    }
    for (TopExp_Explorer ex(edit->result(), TopAbs_FACE); ex.More(); ex.Next()) {
      if (at.IsBound(ex.Current())) rebuilt[at(ex.Current())].now = TopoDS::Face(ex.Current());
    }
    const bool found = std::all_of(rebuilt.begin(), rebuilt.end(),
                                   [](const RebuiltFace& f) { return !f.now.IsNull(); });
    // A face not found again in the result (none expected) leaves the whole check to decide.
    const PK_TOKEN_t check =
        found ? localCheckInPlace(before->root, edit->result(), rebuilt, moved, wasMoved,
                                  selected.bodyTag)
              : localCheck(edit->result(), changedFaces(before->root, edit->result()));
    *result = check == PK_local_check_ok ? PK_local_status_ok : PK_local_status_failed;
  }
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_FACE_replace_surfs_3(int n_faces, const PK_FACE_t* faces, const PK_SURF_t* surfs,
                                        const PK_LOGICAL_t* senses, double tolerance,
                                        const PK_FACE_replace_surfs_o_t* options,
                                        PK_TOPOL_track_r_t* tracking,
                                        PK_TOKEN_t* local_check_result) {
  return guarded([&] {
    const PK_FACE_replace_surfs_o_t defaults;
    return replaceSurfaces(n_faces, faces, surfs, senses, tolerance, options ? *options : defaults,
                           tracking, local_check_result);
  });
}
