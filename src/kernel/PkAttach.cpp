// Attaching geometry to faces, edges and vertices that have none, and detaching it.
//
// An entity without geometry holds a provisional one in its shape (see ChangeNotes), so
// attaching is replacing that geometry: one GeometryEdit per call, which reprojects the
// curves on the faces and moves the parameters of moved vertices.

#include "kernel/fr_kernel_regeometry.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/EulerEdit.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/GeometryEdit.h"
#include "kernel/occt/Seams.h"
#include "kernel/pk_modify.h"

#include <BRepTools_ReShape.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// How far a vertex with a point may be from the curve attached to its edge.
constexpr double kOnCurve = 1e-5;

class OnSurface;

// One attachment: the entities, the geometry given for each, and the change being made.
struct Attaching {
  BodyEntities selected;
  std::vector<GivenGeometry> given;
  std::unique_ptr<GeometryEdit> edit;
  ChangeNotes notes;
  std::vector<TopoDS_Shape> attached;   // as in the old root
  std::vector<TopoDS_Shape> ringFaces;  // faces of attached rings, as in the old root
  std::vector<SeamFollow> seams;        // seams following moved vertices, as in the old root
  // The faces' surfaces the new curves were found on, each with its projection, whose net
  // over a spline is laid out once for all the edges of the face.
  std::vector<std::pair<Handle(Geom_Surface), std::unique_ptr<OnSurface>>> onSurfaces;

  const BodyView& view() const { return *selected.view; }
};

// Resolves the n entities and the n geometries; entities must be in one body and have no
// geometry yet.
template <typename HasGeometry>
PK_ERROR_code_t prepare(int n, const int* topols, Kind kind, const int* geoms, Kind geomKind,
                        HasGeometry&& hasGeometry, Attaching& a) {
  if (!geoms) return PK_ERROR_null_arg;
  PK_ERROR_code_t err = resolveInOneBody(n, topols, kind, a.selected);
  if (err != PK_ERROR_no_errors) return err;
  if (static_cast<int>(a.selected.indices.size()) != n) return PK_ERROR_bad_value;  // repeated
  a.given.resize(n);
  for (int k = 0; k < n; ++k) {
    if (hasGeometry(a.view(), a.selected.indices[k])) return PK_ERROR_geom_attached;
    err = givenGeometry(geoms[k], geomKind, a.given[k]);
    if (err != PK_ERROR_no_errors) return err;
  }
  a.edit = std::make_unique<GeometryEdit>(a.view().root);
  return PK_ERROR_no_errors;
}

// A ring that takes its curve may close a face an Euler change left without its seam (the
// wall of a hole that took in the blend round its rim), or with one that no longer joins its
// rims, or a cap on a sphere without its seam and pole: the face gets them back, its other
// edges and vertices staying.
TopoDS_Shape withSeamsBack(Attaching& a) {
  BRepTools_ReShape reshape;
  TopTools_MapOfShape requested;
  bool any = false;
  for (const TopoDS_Shape& old : a.ringFaces) {
    const TopoDS_Shape now = a.edit->image(old);
    if (now.IsNull() || now.ShapeType() != TopAbs_FACE) continue;
    std::vector<EdgeMoved> moved;
    TopoDS_Face made = faceWithSeam(TopoDS::Face(now), a.notes.withGeometry, &moved);
    if (made.IsNull()) made = capWithSeam(TopoDS::Face(now));
    if (made.IsNull()) continue;
    for (const EdgeMoved& edge : moved) {
      reshape.Replace(edge.was.Oriented(TopAbs_FORWARD), edge.now.Oriented(TopAbs_FORWARD));
      requested.Add(edge.was);
      // A copy of an edge that took its curve here has its geometry too.
      for (TopoDS_Shape& given : a.notes.withGeometry) {
        if (given.IsSame(edge.was)) given = edge.now;
      }
    }
    reshape.Replace(now, made);
    requested.Add(now);
    any = true;
  }
  if (!any) return a.edit->result();
  const TopoDS_Shape result = applyReshaping(reshape, a.edit->result(), requested);
  a.edit->history()->Merge(reshape.History());
  return result;
}

// Each seam that followed a moved vertex goes onto its new line of the surface, between its
// vertices as they now are; a seam that cannot is left as the edit made it (its face then
// fails its check).
TopoDS_Shape withSeamsMoved(const Attaching& a) {
  BRepTools_ReShape reshape;
  TopTools_MapOfShape requested;
  bool any = false;
  for (const SeamFollow& follow : a.seams) {
    TopoDS_Vertex first, last;
    TopExp::Vertices(TopoDS::Edge(follow.seam.Oriented(TopAbs_FORWARD)), first, last);
    const TopoDS_Shape now = a.edit->image(follow.seam);
    const TopoDS_Edge made = seamOnLine(follow, TopoDS::Vertex(a.edit->image(first)),
                                        TopoDS::Vertex(a.edit->image(last)));
    if (now.IsNull() || made.IsNull()) continue;
    reshape.Replace(now.Oriented(TopAbs_FORWARD), made);
    requested.Add(now);
    any = true;
  }
  if (!any) return a.edit->result();
  const TopoDS_Shape result = applyReshaping(reshape, a.edit->result(), requested);
  a.edit->history()->Merge(reshape.History());
  return result;
}

PK_ERROR_code_t commitEdit(Attaching& a) {
  if (!a.edit->perform()) return PK_ERROR_modeller_failure;
  for (const TopoDS_Shape& s : a.attached) a.notes.withGeometry.push_back(a.edit->image(s));
  for (auto& [vertex, tag] : a.notes.adoptedPoints) vertex = a.edit->image(vertex);
  const TopoDS_Shape result = !a.seams.empty()      ? withSeamsMoved(a)
                              : a.ringFaces.empty() ? a.edit->result()
                                                    : withSeamsBack(a);
  return replaceBodyShape(a.selected.bodyTag, result, a.edit->history(), &a.notes);
}

// The parameter of p on the curve, and how far p is from it; false when it does not project.
bool project(const gp_Pnt& p, const Handle(Geom_Curve) & curve, double& t, double& distance) {
  GeomAPI_ProjectPointOnCurve projection(p, curve);
  if (projection.NbPoints() == 0) return false;
  t = projection.LowerDistanceParameter();
  distance = projection.LowerDistance();
  return true;
}

// Points on a surface within kOnCurve, or a given tolerance when larger. A rectangular trim
// (a face read from a file, or split off a closed face) bounds only the surface's parameters:
// a curve beyond them still lies on the surface, so it is measured against the basis.
class OnSurface {
 public:
  // The projection is set up once for all the points asked, at the first that needs it: its
  // net over a spline surface is laid out then and kept. Over the surface's bounds, within
  // the tolerance a projection of one point takes.
  explicit OnSurface(const Handle(Geom_Surface) & surface) : surface_(untrimmed(surface)) {
    if (!surface_.IsNull()) adaptor_.Load(surface_);
  }
  bool operator()(const gp_Pnt& p, double tolerance) {
    if (surface_.IsNull()) return false;
    const double within = std::max(kOnCurve, tolerance);
    // The points are asked in turn along the boundary, each near the last: a search from
    // where the last lay that finds a point of the surface within reach settles it, as the
    // nearest point can only be nearer. The same from the nearest point of the surface's
    // kept coarse grid; only a point both leave goes to the whole surface.
    if (near_ && nearLast(p, within)) return true;
    gp_Pnt2d start;
    if (coarseStartOn(surface_, p, start) && nearFrom(p, start.X(), start.Y(), within)) {
      near_ = true;
      return true;
    }
    if (!projectorSet_) {
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      surface_->Bounds(u0, u1, v0, v1);
      projector_.Init(surface_, u0, u1, v0, v1, Precision::Confusion());
      projectorSet_ = true;
    }
    projector_.Perform(p);
    if (projector_.NbPoints() > 0 && projector_.LowerDistance() <= within) {
      projector_.LowerDistanceParameters(lastU_, lastV_);
      near_ = true;
      return true;
    }
    // On a spline grown far past its face (to meet a neighbour) the projection can settle on
    // a nearest point that is not the nearest: the surface's own analysis, which starts from
    // a finer net, says again.
    double u = 0, v = 0, distance = 0;
    if (!nearestOnSurface(0, surface_, p, u, v, distance) || distance > within) return false;
    lastU_ = u;
    lastV_ = v;
    near_ = true;
    return true;
  }

 private:
  // Whether a search from the last point found reaches a point of the surface within reach
  // of p; that point is then the last.
  bool nearLast(const gp_Pnt& p, double within) { return nearFrom(p, lastU_, lastV_, within); }

  // Whether a search from (u, v) reaches a point of the surface within reach of p; that
  // point is then the last.
  bool nearFrom(const gp_Pnt& p, double u, double v, double within) {
    try {
      Extrema_GenLocateExtPS local(adaptor_);
      local.Perform(p, u, v);
      if (!local.IsDone() || local.SquareDistance() > within * within) return false;
      local.Point().Parameter(lastU_, lastV_);
      return true;
    } catch (const Standard_Failure&) {
      return false;
    }
  }

  Handle(Geom_Surface) surface_;
  GeomAPI_ProjectPointOnSurf projector_;  // set up at the first point the searches leave
  bool projectorSet_ = false;
  GeomAdaptor_Surface adaptor_;
  // Where the last point found on the surface lies on it.
  bool near_ = false;
  double lastU_ = 0, lastV_ = 0;
};

OnSurface& onSurfaceOf(Attaching& a, const Handle(Geom_Surface) & surface) {
  for (auto& [kept, on] : a.onSurfaces) {
    if (kept == surface) return *on;
  }
  a.onSurfaces.emplace_back(surface, std::make_unique<OnSurface>(surface));
  return *a.onSurfaces.back().second;
}

// Whether the curve over [t0, t1] lies on the surfaces of the faces of the edge that have one:
// a curve elsewhere would leave the edge off its faces.
bool onFacesOf(Attaching& a, const EdgeRec& edge, const Handle(Geom_Curve) & curve, double t0,
               double t1) {
  const BodyView& v = a.view();
  for (int k = 0; k < edge.nFins; ++k) {
    const FaceRec& face = v.faces[v.faceOfFin(v.edgeFins[edge.firstFin + k])];
    if (face.surface < 0) continue;
    OnSurface& on = onSurfaceOf(a, BRep_Tool::Surface(face.shape));
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      if (!on(curve->Value(t0 + f * (t1 - t0)), BRep_Tool::Tolerance(edge.shape))) return false;
    }
  }
  return true;
}

// Whether the face's edges and vertices that have geometry lie on the surface: a surface
// elsewhere would leave the body's boundary off its faces.
bool boundaryOn(const BodyView& v, const TopoDS_Shape& face, const Handle(Geom_Surface) & surface) {
  OnSurface on(surface);
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    const int e = v.edgeIndex(edge);
    if (e < 0 || v.edges[e].curve < 0 || BRep_Tool::Degenerated(edge)) continue;
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      if (!on(curve->Value(first + f * (last - first)), BRep_Tool::Tolerance(edge))) return false;
    }
  }
  for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Current());
    const int i = v.vertexIndex(vertex);
    if (i < 0 || !v.vertices[i].hasPoint) continue;
    if (!on(BRep_Tool::Pnt(vertex), BRep_Tool::Tolerance(vertex))) return false;
  }
  return true;
}

// An open edge from curve parameter t[0] to t[1]: forwards round a periodic curve; on a
// reversed copy (a new key, no location) where the curve runs against the edge.
void runTheEdgeWay(Handle(Geom_Curve) & curve, Handle(Standard_Transient) & key,
                   TopLoc_Location& location, double t[2]) {
  if (curve->IsPeriodic()) {
    // Forwards from the start round to the end.
    const double period = curve->Period();
    t[1] = t[0] + std::fmod(std::fmod(t[1] - t[0], period) + period, period);
  } else if (t[0] > t[1]) {
    // The curve runs against the edge: the edge takes a reversed copy.
    curve = curve->Reversed();
    key = curve;
    location = TopLoc_Location();
    t[0] = curve->ReversedParameter(t[0]);
    t[1] = curve->ReversedParameter(t[1]);
  }
}

// The edit gives the edge the curve over [t[0], t[1]] when that is a real stretch lying on
// the edge's faces.
PK_ERROR_code_t setEdgeCurve(Attaching& a, const EdgeRec& edge, const Handle(Geom_Curve) & curve,
                             const Handle(Standard_Transient) & key,
                             const TopLoc_Location& location, const double t[2]) {
  if (!(t[1] - t[0] > Precision::PConfusion())) return PK_ERROR_bad_value;
  if (!onFacesOf(a, edge, curve, t[0], t[1])) return PK_ERROR_not_on_geometry;
  a.edit->setCurve(edge.shape, Handle(Geom_Curve)::DownCast(key), location, t[0], t[1]);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t attachCurves(int n, const PK_EDGE_t* edges, const PK_CURVE_t* curves) {
  Attaching a;
  const PK_ERROR_code_t err = prepare(
      n, edges, Kind::edge, curves, Kind::curve,
      [](const BodyView& v, int i) { return v.edges[i].curve >= 0; }, a);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = a.view();
  for (int k = 0; k < n; ++k) {
    const EdgeRec& edge = v.edges[a.selected.indices[k]];
    Handle(Geom_Curve) curve = Handle(Geom_Curve)::DownCast(a.given[k].geom);
    TopoDS_Vertex ends[2];
    TopExp::Vertices(edge.shape, ends[0], ends[1]);
    double t[2] = {0, 0};
    bool placed[2] = {false, false};  // vertices with a point of their own
    for (int j = 0; j < 2; ++j) {
      double distance = 0;
      if (ends[j].IsNull() || !project(BRep_Tool::Pnt(ends[j]), curve, t[j], distance)) {
        return PK_ERROR_modeller_failure;
      }
      placed[j] = edge.vertex[j] >= 0 && v.vertices[edge.vertex[j]].hasPoint;
      if (placed[j] && distance > kOnCurve) return PK_ERROR_not_on_geometry;
    }
    const bool closed = ends[0].IsSame(ends[1]);
    Handle(Standard_Transient) key = a.given[k].key;
    TopLoc_Location location = a.given[k].location;
    if (!closed) {
      runTheEdgeWay(curve, key, location, t);
    } else if (curve->IsPeriodic()) {
      for (int f = 0; f < edge.nFins; ++f) {
        const FinRec& fin = v.fins[v.edgeFins[edge.firstFin + f]];
        const TopoDS_Shape& face = v.faces[v.loops[fin.loop].face].shape;
        a.ringFaces.push_back(face);
        // A ring's vertex is hidden, so it may slide round to where the face's seam will
        // join it to the face's other rim.
        double start = 0;
        if (!placed[0] && ringStartForSeam(TopoDS::Face(face), edge.shape, curve, start) &&
            curve->Value(start).Distance(curve->Value(t[0])) > Precision::Confusion()) {
          t[0] = start;
        }
      }
      t[1] = t[0] + curve->Period();
    } else {
      t[0] = curve->FirstParameter();
      t[1] = curve->LastParameter();
    }
    const PK_ERROR_code_t set = setEdgeCurve(a, edge, curve, key, location, t);
    if (set != PK_ERROR_no_errors) return set;
    for (int j = 0; j < 2; ++j) {
      if (!placed[j] && !(closed && j == 1)) a.edit->setPoint(ends[j], curve->Value(t[j]));
    }
    if (a.given[k].freeTag && key == a.given[k].key) {
      a.notes.adoptedGeometry.emplace_back(key, a.given[k].freeTag);
    }
    a.attached.push_back(edge.shape);
  }
  return commitEdit(a);
}

PK_ERROR_code_t attachSurfaces(int n, const PK_FACE_t* faces, const PK_SURF_t* surfs,
                               const PK_LOGICAL_t* senses) {
  if (!senses) return PK_ERROR_null_arg;
  Attaching a;
  const PK_ERROR_code_t err = prepare(
      n, faces, Kind::face, surfs, Kind::surface,
      [](const BodyView& v, int i) { return v.faces[i].surface >= 0; }, a);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = a.view();
  for (int k = 0; k < n; ++k) {
    const FaceRec& face = v.faces[a.selected.indices[k]];
    if (!boundaryOn(v, face.shape, Handle(Geom_Surface)::DownCast(a.given[k].geom))) {
      return PK_ERROR_not_on_geometry;
    }
    const bool sense = senses[k] != 0;
    a.edit->setSurface(face.shape, Handle(Geom_Surface)::DownCast(a.given[k].key),
                       a.given[k].location, sense != face.forward);
    if (a.given[k].freeTag)
      a.notes.adoptedGeometry.emplace_back(a.given[k].key, a.given[k].freeTag);
    a.attached.push_back(face.shape);
  }
  return commitEdit(a);
}

// Edges without geometry follow their moved vertices: a line between them. The edges
// skipped are those the edit gives curves of their own.
void followMovedVertices(const BodyView& v, const TopTools_DataMapOfShapeInteger& where,
                         const std::vector<gp_Pnt>& moved, GeometryEdit& edit,
                         const TopTools_MapOfShape& skipped = TopTools_MapOfShape()) {
  for (const EdgeRec& edge : v.edges) {
    if (edge.curve >= 0 || skipped.Contains(edge.shape)) continue;
    TopoDS_Vertex ends[2];
    TopExp::Vertices(edge.shape, ends[0], ends[1]);
    if (ends[0].IsNull() || ends[1].IsNull()) continue;
    if (!where.IsBound(ends[0]) && !where.IsBound(ends[1])) continue;
    gp_Pnt p[2];
    for (int j = 0; j < 2; ++j) {
      p[j] = where.IsBound(ends[j]) ? moved[where(ends[j])] : BRep_Tool::Pnt(ends[j]);
    }
    edit.setLine(edge.shape, p[0], p[1]);
  }
}

// A seam ending at a moved vertex moves with it round its surface, its other end sliding
// along the face's edges there: the view hides seams, so nothing else would move it, and a
// seam left between two lines of the surface fails the face.
void followSeams(Attaching& a, const std::vector<int>& vertices,
                 TopTools_DataMapOfShapeInteger& where, std::vector<gp_Pnt>& moved) {
  // Only the faces at the moved vertices can hold such a seam.
  const BodyView& v = a.view();
  std::vector<int> around;
  for (const int vertex : vertices) {
    const VertexRec& rec = v.vertices[vertex];
    for (int k = 0; k < rec.nEdges; ++k) {
      const EdgeRec& edge = v.edges[v.vertexEdges[rec.firstEdge + k]];
      for (int j = 0; j < edge.nFins; ++j) {
        around.push_back(v.faceOfFin(v.edgeFins[edge.firstFin + j]));
      }
    }
  }
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  std::vector<TopoDS_Face> periodic;
  for (const int index : around) {
    const FaceRec& face = v.faces[index];
    if (face.surface < 0) continue;
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(face.shape, location));
    if (!surface.IsNull() && surface->IsUPeriodic()) periodic.push_back(face.shape);
  }
  if (periodic.empty()) return;
  for (const SeamFollow& follow : seamsFollowing(periodic, where, moved)) {
    if (where.IsBound(follow.far)) continue;  // another seam moved it already
    a.edit->setPoint(follow.far, follow.farPoint);
    where.Bind(follow.far, static_cast<int>(moved.size()));
    moved.push_back(follow.farPoint);
    a.seams.push_back(follow);
  }
}

// The vertex goes to the given point in the edit; a point it held stays free when replacing.
void movePoint(Attaching& a, const VertexRec& vertex, const GivenGeometry& given,
               TopTools_DataMapOfShapeInteger& where, std::vector<gp_Pnt>& moved) {
  const gp_Pnt p = Handle(Geom_CartesianPoint)::DownCast(given.geom)->Pnt();
  a.edit->setPoint(vertex.shape, p);
  where.Bind(vertex.shape, static_cast<int>(moved.size()));
  moved.push_back(p);
  // A point of another vertex is copied; a free one joins the body under its tag.
  if (given.freeTag) a.notes.adoptedPoints.emplace_back(vertex.shape, given.freeTag);
  if (vertex.hasPoint) a.notes.freed.push_back(vertex.pointTag);
  a.attached.push_back(vertex.shape);
}

// replacing: the vertices may hold points already.
PK_ERROR_code_t attachPoints(int n, const PK_VERTEX_t* vertices, const PK_POINT_t* points,
                             bool replacing = false) {
  Attaching a;
  const PK_ERROR_code_t err = prepare(
      n, vertices, Kind::vertex, points, Kind::point,
      [replacing](const BodyView& v, int i) { return !replacing && v.vertices[i].hasPoint; }, a);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = a.view();
  TopTools_DataMapOfShapeInteger where;  // vertex -> index into moved
  std::vector<gp_Pnt> moved;
  for (int k = 0; k < n; ++k) {
    movePoint(a, v.vertices[a.selected.indices[k]], a.given[k], where, moved);
  }
  followSeams(a, a.selected.indices, where, moved);
  followMovedVertices(v, where, moved, *a.edit);
  return commitEdit(a);
}

// points: two per edge, its start's and its end's; other vertices of the body may take
// points in the same change. A vertex at the ends of two edges is given one point for both;
// a free curve or point goes to one entity only.
PK_ERROR_code_t replaceCurves(int n, const PK_EDGE_t* edgeTags, const PK_CURVE_t* curveTags,
                              const PK_POINT_t* points, int nOthers = 0,
                              const PK_VERTEX_t* others = nullptr,
                              const PK_POINT_t* otherPoints = nullptr) {
  if (!points || !curveTags) return PK_ERROR_null_arg;
  Attaching a;
  PK_ERROR_code_t err = prepare(
      n, edgeTags, Kind::edge, curveTags, Kind::curve, [](const BodyView&, int) { return false; },
      a);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = a.view();
  // Each vertex once, with its point; the edits come after every curve is set.
  std::vector<int> vertices;
  std::vector<int> pointTags;
  std::vector<GivenGeometry> givenPoints;
  std::vector<int> freeCurves;
  TopTools_MapOfShape replaced;
  // A vertex takes the point given; false when it was given another already.
  auto take = [&](int vertex, int tag) {
    const auto seen = std::find(vertices.begin(), vertices.end(), vertex);
    if (seen != vertices.end()) return pointTags[seen - vertices.begin()] == tag;
    if (std::find(pointTags.begin(), pointTags.end(), tag) != pointTags.end()) return false;
    GivenGeometry given;
    err = givenGeometry(tag, Kind::point, given);
    if (err != PK_ERROR_no_errors) return false;
    vertices.push_back(vertex);
    pointTags.push_back(tag);
    givenPoints.push_back(given);
    return true;
  };
  if (nOthers > 0) {
    if (!others || !otherPoints) return PK_ERROR_null_arg;
    BodyEntities resolved;
    err = resolveInOneBody(nOthers, others, Kind::vertex, resolved);
    if (err != PK_ERROR_no_errors) return err;
    if (resolved.bodyTag != a.selected.bodyTag) return PK_ERROR_not_in_body;
    if (static_cast<int>(resolved.indices.size()) != nOthers) return PK_ERROR_bad_value;
    for (int k = 0; k < nOthers; ++k) {
      if (!take(resolved.indices[k], otherPoints[k])) {
        return err != PK_ERROR_no_errors ? err : PK_ERROR_bad_value;
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    const EdgeRec& edge = v.edges[a.selected.indices[k]];
    if (edge.closed || edge.ring || edge.vertex[0] < 0 || edge.vertex[1] < 0) {
      return PK_ERROR_bad_value;
    }
    const int freeCurve = a.given[k].freeTag;
    if (freeCurve &&
        std::find(freeCurves.begin(), freeCurves.end(), freeCurve) != freeCurves.end()) {
      return PK_ERROR_bad_value;
    }
    if (freeCurve) freeCurves.push_back(freeCurve);
    double t[2] = {0, 0};
    Handle(Geom_Curve) curve = Handle(Geom_Curve)::DownCast(a.given[k].geom);
    for (int j = 0; j < 2; ++j) {
      if (!take(edge.vertex[j], points[2 * k + j])) {
        return err != PK_ERROR_no_errors ? err : PK_ERROR_bad_value;
      }
      const size_t at =
          std::find(vertices.begin(), vertices.end(), edge.vertex[j]) - vertices.begin();
      const gp_Pnt p = Handle(Geom_CartesianPoint)::DownCast(givenPoints[at].geom)->Pnt();
      double distance = 0;
      if (!project(p, curve, t[j], distance)) return PK_ERROR_modeller_failure;
      if (distance > kOnCurve) return PK_ERROR_not_on_geometry;
    }
    Handle(Standard_Transient) key = a.given[k].key;
    TopLoc_Location location = a.given[k].location;
    runTheEdgeWay(curve, key, location, t);
    err = setEdgeCurve(a, edge, curve, key, location, t);
    if (err != PK_ERROR_no_errors) return err;
    if (a.given[k].freeTag && key == a.given[k].key) {
      a.notes.adoptedGeometry.emplace_back(key, a.given[k].freeTag);
    }
    if (edge.curve >= 0) a.notes.freed.push_back(v.curves[edge.curve].tag);
    a.attached.push_back(edge.shape);
    replaced.Add(edge.shape);
  }
  TopTools_DataMapOfShapeInteger where;
  std::vector<gp_Pnt> moved;
  for (size_t k = 0; k < vertices.size(); ++k) {
    movePoint(a, v.vertices[vertices[k]], givenPoints[k], where, moved);
  }
  followSeams(a, vertices, where, moved);
  followMovedVertices(v, where, moved, *a.edit, replaced);
  return commitEdit(a);
}

PK_ERROR_code_t detach(int n, const PK_TOPOL_t* topols) {
  if (n <= 0) return PK_ERROR_bad_value;
  if (!topols) return PK_ERROR_null_arg;
  int bodyTag = 0;
  const BodyView* view = nullptr;
  ChangeNotes notes;
  for (int k = 0; k < n; ++k) {
    EntityRef ref;
    PK_ERROR_code_t err = session().lookup(topols[k], ref);
    if (err != PK_ERROR_no_errors) return err;
    if (ref.kind != Kind::face && ref.kind != Kind::edge && ref.kind != Kind::vertex &&
        ref.kind != Kind::fin) {
      return PK_ERROR_wrong_class;
    }
    BodyRef at;
    err = session().resolve(topols[k], ref.kind, at);
    if (err != PK_ERROR_no_errors) return err;
    if (bodyTag == 0) {
      bodyTag = at.bodyTag;
      view = at.view;
    } else if (bodyTag != at.bodyTag) {
      return PK_ERROR_not_in_body;
    }
    const BodyView& v = *at.view;
    if (ref.kind == Kind::face && v.faces[at.index].surface >= 0) {
      notes.noGeometry.push_back(v.faces[at.index].shape);
      notes.freed.push_back(v.surfaces[v.faces[at.index].surface].tag);
    } else if (ref.kind == Kind::edge && v.edges[at.index].curve >= 0) {
      notes.noGeometry.push_back(v.edges[at.index].shape);
      notes.freed.push_back(v.curves[v.edges[at.index].curve].tag);
    } else if (ref.kind == Kind::vertex && v.vertices[at.index].hasPoint) {
      notes.noGeometry.push_back(v.vertices[at.index].shape);
      notes.freed.push_back(v.vertices[at.index].pointTag);
    }
  }
  if (notes.noGeometry.empty()) return PK_ERROR_no_errors;
  return replaceBodyShape(bodyTag, view->root, Handle(BRepTools_History)(), &notes);
}

}  // namespace

PK_ERROR_code_t PK_FACE_attach_surfs(int n_faces, const PK_FACE_t* faces, const PK_SURF_t* surfs,
                                     const PK_LOGICAL_t* senses) {
  return guarded([&] { return attachSurfaces(n_faces, faces, surfs, senses); });
}

PK_ERROR_code_t PK_EDGE_attach_curves(int n_edges, const PK_EDGE_t* edges,
                                      const PK_CURVE_t* curves) {
  return guarded([&] { return attachCurves(n_edges, edges, curves); });
}

PK_ERROR_code_t PK_VERTEX_attach_points(int n_vertices, const PK_VERTEX_t* vertices,
                                        const PK_POINT_t* points) {
  return guarded([&] { return attachPoints(n_vertices, vertices, points); });
}

PK_ERROR_code_t FR_KERNEL_EDGE_replace_curve(PK_EDGE_t edge, PK_CURVE_t curve,
                                             const PK_POINT_t points[2]) {
  return guarded([&] { return replaceCurves(1, &edge, &curve, points); });
}

PK_ERROR_code_t FR_KERNEL_EDGE_replace_curves(int n_edges, const PK_EDGE_t* edges,
                                              const PK_CURVE_t* curves, const PK_POINT_t* points,
                                              int n_vertices, const PK_VERTEX_t* vertices,
                                              const PK_POINT_t* vertex_points) {
  return guarded([&] {
    return replaceCurves(n_edges, edges, curves, points, n_vertices, vertices, vertex_points);
  });
}

PK_ERROR_code_t FR_KERNEL_VERTEX_replace_points(int n_vertices, const PK_VERTEX_t* vertices,
                                                const PK_POINT_t* points) {
  return guarded([&] { return attachPoints(n_vertices, vertices, points, true); });
}

PK_ERROR_code_t PK_TOPOL_detach_geom(int n_topols, const PK_TOPOL_t* topols) {
  return guarded([&] { return detach(n_topols, topols); });
}

void ATTGEO(KI_tag_t topol, KI_tag_t geom, int sense, int* ifail) {
  reported(ifail, [&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(topol, ref);
    if (err != PK_ERROR_no_errors) return err;
    switch (ref.kind) {
      case Kind::face: {
        const PK_LOGICAL_t logical = sense == 1 ? PK_LOGICAL_true : PK_LOGICAL_false;
        return attachSurfaces(1, &topol, &geom, &logical);
      }
      case Kind::edge:
        return attachCurves(1, &topol, &geom);
      case Kind::vertex:
        return attachPoints(1, &topol, &geom);
      default:
        return PK_ERROR_wrong_class;
    }
  });
}
