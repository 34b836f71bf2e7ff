// Nearest points, extreme points, containment and picking with rays.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/FaceExtreme.h"
#include "kernel/occt/FaceRays.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/SolidClassifiers.h"
#include "kernel/occt/Support.h"
#include "kernel/occt/Transf.h"
#include "kernel/pk_measure.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Cone.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Lin.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// How far a foot must keep from every edge for a face to be told by a ray.
constexpr double kClearance = 1e-6;

// The curve parameter or surface (u, v) of a point found on a face or edge of the view.
void parametersOn(const BodyView& v, int tag, const gp_Pnt& point, double out[2]) {
  out[0] = out[1] = 0;
  EntityRef ref;
  if (session().lookup(tag, ref) != PK_ERROR_no_errors) return;
  double distance = 0;
  if (ref.kind == Kind::face && v.faces[ref.index].surface >= 0) {
    const GeomRec& g = v.surfaces[v.faces[ref.index].surface];
    (void)nearestOnSurface(g.tag, Handle(Geom_Surface)::DownCast(g.geom), point, out[0], out[1],
                           distance);
  } else if (ref.kind == Kind::edge && v.edges[ref.index].curve >= 0) {
    const GeomRec& g = v.curves[v.edges[ref.index].curve];
    (void)nearestOnCurve(g.tag, Handle(Geom_Curve)::DownCast(g.geom), point, out[0], distance);
  }
}

// The faces (view indices) that hold a face, edge or vertex the search found.
std::vector<int> facesAround(const BodyView& v, int tag) {
  std::vector<int> out;
  EntityRef ref;
  if (session().lookup(tag, ref) != PK_ERROR_no_errors || ref.slot < 0) return out;
  auto addEdge = [&](int ei) {
    const EdgeRec& e = v.edges[ei];
    for (int k = e.firstFin; k < e.firstFin + e.nFins; ++k) {
      out.push_back(v.faceOfFin(v.edgeFins[k]));
    }
  };
  if (ref.kind == Kind::face) out.push_back(ref.index);
  if (ref.kind == Kind::edge) addEdge(ref.index);
  if (ref.kind == Kind::vertex) {
    const VertexRec& vertex = v.vertices[ref.index];
    for (int k = vertex.firstEdge; k < vertex.firstEdge + vertex.nEdges; ++k) {
      addEdge(v.vertexEdges[k]);
    }
  }
  return out;
}

// The point of the surface of a face of the body's view nearest to point when it is nearer
// than beat and lies inside the face (asked last: classifying costs the most).
bool projectInside(const TopolShape& topol, int fi, const gp_Pnt& point, double beat, gp_Pnt& at) {
  const BodyView& view = *topol.view;
  const GeomRec& surface = view.surfaces[view.faces[fi].surface];
  double u = 0, v = 0, distance = 0;
  const Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(surface.geom);
  if (!nearestOnSurface(surface.tag, s, point, u, v, distance)) return false;
  at = s->Value(u, v);
  if (!(at.Distance(point) < beat)) return false;
  return insideFace(faceClassifier(topol.body, view, fi), u, v);
}

// The least distance from point to the whole of an elementary surface (both nappes of a
// cone), in closed form; negative for other surfaces and where the surface's nearest points
// are many (a point on an axis, at a sphere's centre, on a torus's core circle), where any
// one found could differ from another search's.
double leastToSurface(const Handle(Geom_Surface) & surface, const gp_Pnt& p) {
  constexpr double kOffAxis = 1.0e-6;
  const GeomAdaptor_Surface s(surface);
  switch (s.GetType()) {
    case GeomAbs_Plane:
      return s.Plane().Distance(p);
    case GeomAbs_Cylinder: {
      const double fromAxis = gp_Lin(s.Cylinder().Axis()).Distance(p);
      return fromAxis > kOffAxis ? std::abs(fromAxis - s.Cylinder().Radius()) : -1.0;
    }
    case GeomAbs_Sphere: {
      const double fromCentre = s.Sphere().Location().Distance(p);
      return fromCentre > kOffAxis ? std::abs(fromCentre - s.Sphere().Radius()) : -1.0;
    }
    case GeomAbs_Torus: {
      const gp_Torus torus = s.Torus();
      if (!(torus.MajorRadius() > torus.MinorRadius())) return -1.0;
      const gp_Vec from(torus.Location(), p);
      const double along = from.Dot(gp_Vec(torus.Axis().Direction()));
      const double across = std::sqrt(std::max(0.0, from.SquareMagnitude() - along * along));
      const double fromCore = std::hypot(across - torus.MajorRadius(), along);
      if (!(across > kOffAxis) || !(fromCore > kOffAxis)) return -1.0;
      return std::abs(fromCore - torus.MinorRadius());
    }
    case GeomAbs_Cone: {
      // In the half-plane through the axis and the point the cone is two rays from the apex,
      // one on each nappe, at the half-angle to the axis.
      const gp_Cone cone = s.Cone();
      const gp_Vec from(cone.Apex(), p);
      const double along = from.Dot(gp_Vec(cone.Axis().Direction()));
      const double across = std::sqrt(std::max(0.0, from.SquareMagnitude() - along * along));
      if (!(across > kOffAxis)) return -1.0;
      const double sine = std::sin(std::abs(cone.SemiAngle()));
      const double cosine = std::cos(cone.SemiAngle());
      double least = std::numeric_limits<double>::infinity();
      for (double sense : {1.0, -1.0}) {
        const double t = across * sine + along * sense * cosine;
        least = std::min(least, t > 0 ? std::abs(across * sense * cosine - along * sine)
                                      : std::hypot(across, along));
      }
      return least;
    }
    default:
      return -1.0;
  }
}

// The nearest point to point of the face's boundary (or of the edge), and the least distance:
// its vertices first, then the insides of its edges, a point counting only when nearer by more
// than the confusion distance (the general search's order and ties). False when an edge's
// nearest point is not known.
bool nearestOnBoundary(const BodyView& view, const TopoDS_Shape& bounded, const gp_Pnt& point,
                       double& best, gp_Pnt& at, int& support) {
  const double kTie = Precision::Confusion();
  best = std::numeric_limits<double>::infinity();
  auto consider = [&](const gp_Pnt& p, const TopoDS_Shape& shape) {
    const double d = p.Distance(point);
    if (d < best - kTie || best == std::numeric_limits<double>::infinity()) {
      best = d;
      at = p;
      support = supportTag(view, shape);
    } else if (d < best) {
      best = d;  // a tie: the first point stands, the distance is the least
    }
  };
  TopTools_IndexedMapOfShape vertices, edges;
  TopExp::MapShapes(bounded, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(bounded, TopAbs_EDGE, edges);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    consider(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))), vertices(i));
  }
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    // Only points well inside the edge: its ends are its vertices'.
    auto inside = [&](double t) {
      return t > first + Precision::PConfusion() && t < last - Precision::PConfusion();
    };
    if (curve.GetType() == GeomAbs_Line) {
      const double t = ElCLib::Parameter(curve.Line(), point);
      if (inside(t)) consider(curve.Value(t), edge);
      continue;
    }
    const Extrema_ExtPC extrema(point, curve);
    if (!extrema.IsDone()) {
      // A point on a circle's axis is as far from every point of it as from its ends.
      if (curve.GetType() == GeomAbs_Circle) continue;
      return false;
    }
    for (int k = 1; k <= extrema.NbExt(); ++k) {
      if (!extrema.IsMin(k)) continue;
      const double t = extrema.Point(k).Parameter();
      if (inside(t)) consider(extrema.Point(k).Value(), edge);
    }
  }
  return best < std::numeric_limits<double>::infinity();
}

// A face of an elementary surface comes nearest to a point at the point's foot on the surface
// when the foot is the whole surface's nearest point and lies inside the face: the answer the
// general distance search gives, without building it. On a plane, a cylinder, a sphere or a
// torus the foot is the distance's only local minimum, so a foot outside the face puts the
// face's nearest point on its boundary. False when that is not known.
bool nearestInClosedForm(const TopolShape& topol, const gp_Pnt& point, PK_range_1_r_t& range) {
  const BodyView& view = *topol.view;
  const FaceRec& face = view.faces[topol.index];
  if (face.surface < 0) return false;
  const GeomRec& g = view.surfaces[face.surface];
  const Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(g.geom);
  if (s.IsNull()) return false;
  const Handle(Geom_Surface) basis = untrimmed(s);
  const double least = leastToSurface(basis, point);
  if (least < 0) return false;
  double u = 0, v = 0, distance = 0;
  if (!nearestOnSurface(g.tag, s, point, u, v, distance)) return false;
  const gp_Pnt foot = s->Value(u, v);
  // Rounding apart, the foot is a nearest point of the surface or it is not.
  if (!(foot.Distance(point) <= least + 1.0e-9)) return false;
  // A plane face of lines and arcs, or a cylinder's of its circles and lines, tells most feet
  // by a ray; building the face's classifier costs more than the whole search.
  const TopoDS_Face& shape = TopoDS::Face(face.shape);
  TopAbs_State state = TopAbs_UNKNOWN;
  if (const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(basis)) {
    state = planarState(shape, plane->Pln(), foot, kClearance);
  } else if (const Handle(Geom_CylindricalSurface) cylinder =
                 Handle(Geom_CylindricalSurface)::DownCast(basis)) {
    state = cylinderState(shape, cylinder->Radius(), u, v, kClearance);
  }
  if (state == TopAbs_UNKNOWN) {
    state = faceClassifier(topol.body, view, topol.index).Perform(gp_Pnt2d(u, v));
  }
  if (state != TopAbs_IN &&
      (state != TopAbs_OUT || basis->IsKind(STANDARD_TYPE(Geom_ConicalSurface)))) {
    return false;
  }
  gp_Pnt at;
  int support = 0;
  double best = 0;
  if (!nearestOnBoundary(view, shape, point, best, at, support) || support == 0) return false;
  const double toFoot = foot.Distance(point);
  if (state == TopAbs_IN) {
    // The general search takes the face's own point last: a boundary point as near, within
    // the confusion distance, stands before it.
    if (toFoot < best - Precision::Confusion()) {
      range.distance = toFoot;
      range.end.entity = face.tag;
      range.end.vector = toVector(foot);
      range.end.parameters[0] = u;
      range.end.parameters[1] = v;
      return true;
    }
    best = std::min(best, toFoot);
  } else if (!(best > toFoot + 1.0e-6)) {
    // A boundary hardly farther than the foot passes within a micrometre of it, where the
    // classifier may have put the foot either side: that is left to the general search.
    return false;
  }
  range.distance = best;
  range.end.entity = support;
  range.end.vector = toVector(at);
  parametersOn(view, face.tag, at, range.end.parameters);
  return true;
}

// The vertex of the shape a point lies exactly on, when no other vertex of it comes within a
// micrometre: the general distance search meets the vertices first, each pair of points
// against the nearest so far, and keeps that vertex at distance 0 as its first answer (what
// lies on edges and faces as near comes after it). Null otherwise.
TopoDS_Vertex soleVertexAt(const TopoDS_Shape& shape, const gp_Pnt& point) {
  constexpr double kApart = 1.0e-6;
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  TopoDS_Vertex at;
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(vertices(i));
    const gp_Pnt p = BRep_Tool::Pnt(vertex);
    if (p.X() == point.X() && p.Y() == point.Y() && p.Z() == point.Z() && at.IsNull()) {
      at = vertex;
    } else if (p.Distance(point) <= kApart) {
      return TopoDS_Vertex();
    }
  }
  return at;
}

// The nearest point of a shape of the view to point; false when none was found.
bool nearestOnShape(const TopolShape& topol, const gp_Pnt& point, PK_range_1_r_t& range) {
  if (topol.kind == Kind::face && nearestInClosedForm(topol, point, range)) return true;
  const BodyView& v = *topol.view;
  gp_Pnt found;
  const TopoDS_Vertex vertex = soleVertexAt(topol.shape, point);
  double best = 0;
  int support = 0;
  if (!vertex.IsNull()) {
    found = point;
    range.distance = 0.0;
    range.end.entity = supportTag(v, vertex);
  } else if ((topol.kind == Kind::edge || topol.kind == Kind::fin) &&
             nearestOnBoundary(v, topol.shape, point, best, found, support) && support != 0) {
    // The general search can miss the inside of a closed edge for its vertex.
    range.distance = best;
    range.end.entity = support;
  } else {
    BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(point).Vertex(), topol.shape,
                                    Extrema_ExtFlag_MIN);
    if (!dist.IsDone() || dist.NbSolution() < 1) return false;
    found = dist.PointOnShape2(1);
    range.distance = dist.Value();
    range.end.entity = supportTag(v, dist.SupportOnShape2(1));
  }
  // The search takes a point near a face's boundary for outside the face when it lies
  // within the face's tolerance of an edge; the faces at what it found are tried directly.
  if (topol.kind != Kind::edge && topol.kind != Kind::fin && topol.kind != Kind::vertex &&
      topol.kind != Kind::loop) {
    for (int fi : facesAround(v, range.end.entity)) {
      const FaceRec& face = v.faces[fi];
      if (face.surface < 0 || (topol.kind == Kind::face && fi != topol.index)) continue;
      gp_Pnt at;
      if (!projectInside(topol, fi, point, range.distance, at)) continue;
      range.distance = at.Distance(point);
      found = at;
      range.end.entity = face.tag;
    }
  }
  range.end.vector = toVector(found);
  // Parameters on the entity asked about where it is a face or an edge, so that an end at
  // an edge's vertex still answers the edge's parameter there.
  int onTag = range.end.entity;
  if (topol.kind == Kind::face) onTag = v.faces[topol.index].tag;
  if (topol.kind == Kind::edge) onTag = v.edges[topol.index].tag;
  if (topol.kind == Kind::fin) onTag = v.edges[v.fins[topol.index].edge].tag;
  parametersOn(v, onTag, found, range.end.parameters);
  return true;
}

// Whether the point lies further than reach from every point of the edge, told from a box
// round the edge's curve. Only curves whose boxes are sure to hold them answer (lines, conics
// exactly, B-splines and Beziers by their poles); for others this never answers true.
bool outsideEdgeBox(const TopoDS_Edge& edge, const gp_Pnt& point, double reach) {
  if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) return false;
  const BRepAdaptor_Curve curve(edge);
  switch (curve.GetType()) {
    case GeomAbs_Line:
    case GeomAbs_Circle:
    case GeomAbs_Ellipse:
    case GeomAbs_BSplineCurve:
    case GeomAbs_BezierCurve:
      break;
    default:
      return false;
  }
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) return false;
  Bnd_Box box;
  BndLib_Add3dCurve::Add(curve, first, last, 0.0, box);
  if (box.IsVoid()) return false;
  // A margin for rounding, far below any tolerance that counts.
  box.Enlarge(reach + 1.0e-9);
  return box.IsOut(point);
}

bool finiteDir(const PK_VECTOR_t& v, gp_Dir& out) { return toDir(v, out); }

}  // namespace

PK_ERROR_code_t PK_TOPOL_range_vector(PK_TOPOL_t topol, PK_VECTOR_t vector,
                                      const PK_TOPOL_range_vector_o_t* /*options*/,
                                      PK_TOKEN_t* result, PK_range_1_r_t* range) {
  return guarded([&] {
    if (!result || !range) return PK_ERROR_null_arg;
    if (!finite(vector)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(topol, t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    PK_range_1_r_t found{};
    if (!nearestOnShape(t, toPnt(vector), found)) {
      *result = PK_range_result_not_found;
      return PK_ERROR_no_errors;
    }
    *range = found;
    *result = PK_range_result_found;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_GEOM_range_vector(PK_GEOM_t geom, PK_VECTOR_t vector,
                                     const PK_GEOM_range_vector_o_t* /*options*/,
                                     PK_TOKEN_t* result, PK_range_1_r_t* range) {
  return guarded([&] {
    if (!result || !range) return PK_ERROR_null_arg;
    if (!finite(vector)) return PK_ERROR_bad_value;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(geom, ref);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Standard_Transient) object = session().geometry(geom);
    if (object.IsNull()) return PK_ERROR_wrong_class;
    const gp_Pnt point = toPnt(vector);
    PK_range_1_r_t found{};
    found.end.entity = geom;
    gp_Pnt end;
    bool ok = false;
    if (const auto curve = Handle(Geom_Curve)::DownCast(object); !curve.IsNull()) {
      double t = 0, distance = 0;
      ok = nearestOnCurve(geom, curve, point, t, distance);
      if (ok) {
        end = curve->Value(t);
        found.end.parameters[0] = t;
      }
    } else if (const auto surface = Handle(Geom_Surface)::DownCast(object); !surface.IsNull()) {
      double u = 0, v = 0, distance = 0;
      ok = nearestOnSurface(geom, surface, point, u, v, distance);
      if (ok) {
        end = surface->Value(u, v);
        found.end.parameters[0] = u;
        found.end.parameters[1] = v;
      }
    } else if (const auto p = Handle(Geom_CartesianPoint)::DownCast(object); !p.IsNull()) {
      ok = true;
      end = p->Pnt();
    }
    if (!ok) {
      *result = PK_range_result_not_found;
      return PK_ERROR_no_errors;
    }
    found.end.vector = toVector(end);
    found.distance = end.Distance(point);
    *range = found;
    *result = PK_range_result_found;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_FACE_find_extreme(PK_FACE_t face, PK_VECTOR1_t d1, PK_VECTOR1_t d2,
                                     PK_VECTOR1_t d3, PK_VECTOR_t* position, PK_TOPOL_t* topol) {
  return guarded([&] {
    if (!position || !topol) return PK_ERROR_null_arg;
    gp_Dir dir[3];
    const PK_VECTOR1_t given[3] = {d1, d2, d3};
    for (int k = 0; k < 3; ++k) {
      if (!finiteDir(given[k], dir[k])) return PK_ERROR_bad_value;
    }
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(face, t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    if (t.kind != Kind::face) return PK_ERROR_wrong_class;
    gp_Pnt found;
    int holder = 0;
    if (!faceExtreme(t.body, *t.view, t.index, dir, found, holder)) return PK_ERROR_no_geometry;
    *position = toVector(found);
    *topol = holder != 0 ? holder : face;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_BODY_contains_vector(PK_BODY_t body, PK_VECTOR_t vector, PK_TOKEN_t* enclosure,
                                        PK_TOPOL_t* topol) {
  return guarded([&] {
    if (!enclosure) return PK_ERROR_null_arg;
    if (!finite(vector)) return PK_ERROR_bad_value;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    TopolShape t;
    (void)topolShapeOf(body, t);
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    const gp_Pnt point = toPnt(vector);
    PK_TOKEN_t state = PK_enclosure_outside;
    if (t.view->bodyType == PK_BODY_type_solid) {
      BRepClass3d_SolidClassifier& classifier = solidClassifier(body, *t.view);
      classifier.Perform(point, kOnGeometry);
      switch (classifier.State()) {
        case TopAbs_IN:
          state = PK_enclosure_inside;
          break;
        case TopAbs_ON:
          state = PK_enclosure_on;
          break;
        case TopAbs_OUT:
          break;
        default:
          return PK_ERROR_modeller_failure;
      }
    }
    PK_TOPOL_t holder = PK_ENTITY_null;
    const bool solid = t.view->bodyType == PK_BODY_type_solid;
    // On a solid's boundary, or anywhere on a sheet or wire: the entity the point is on. The
    // classifier has placed a point on a solid's boundary already; the search over every face
    // for what holds it is made only when that is asked for.
    if ((state == PK_enclosure_on && topol) || !solid) {
      PK_range_1_r_t range{};
      const bool near = nearestOnShape(t, point, range) && range.distance <= kOnGeometry;
      if (near || state == PK_enclosure_on) holder = range.end.entity;
      if (near) state = PK_enclosure_on;
    }
    *enclosure = state;
    if (topol) *topol = holder;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_contains_vector(PK_EDGE_t edge, PK_VECTOR_t vector, PK_TOPOL_t* topol) {
  return guarded([&] {
    if (!topol) return PK_ERROR_null_arg;
    if (!finite(vector)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(edge, t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    if (t.kind != Kind::edge) return PK_ERROR_wrong_class;
    const EdgeRec& e = t.view->edges[t.index];
    const gp_Pnt point = toPnt(vector);
    PK_TOPOL_t holder = PK_ENTITY_null;
    // A point at an end is the vertex's when it lies within the vertex's tolerance.
    for (int k = 0; k < 2 && holder == 0; ++k) {
      if (e.vertex[k] < 0) continue;
      const TopoDS_Vertex& vertex = t.view->vertices[e.vertex[k]].shape;
      const double tolerance = std::max(kOnGeometry, BRep_Tool::Tolerance(vertex));
      if (BRep_Tool::Pnt(vertex).Distance(point) <= tolerance) {
        holder = t.view->vertices[e.vertex[k]].tag;
      }
    }
    if (holder == 0) {
      PK_range_1_r_t range{};
      const double tolerance = std::max(kOnGeometry, BRep_Tool::Tolerance(e.shape));
      if (!outsideEdgeBox(TopoDS::Edge(e.shape), point, tolerance) &&
          nearestOnShape(t, point, range) && range.distance <= tolerance) {
        holder = edge;
      }
    }
    *topol = holder;
    return PK_ERROR_no_errors;
  });
}

namespace {

struct Hit {
  double distance;
  PK_TOPOL_t topol;
  gp_Pnt position;
};

// A body as a ray meets it: where a transform places it, and the ray in the body's own space.
struct Placed {
  const BodyView* view = nullptr;
  gp_GTrsf toWorld;
  gp_Lin ray;
};

// A hit found in the body's space, as a hit of the ray in the world.
void addHit(const Placed& body, const gp_Lin& world, PK_TOPOL_t topol, const gp_Pnt& at,
            std::vector<Hit>& hits) {
  gp_XYZ xyz = at.XYZ();
  body.toWorld.Transforms(xyz);
  const gp_Pnt p(xyz);
  hits.push_back(Hit{gp_Vec(world.Location(), p).Dot(gp_Vec(world.Direction())), topol, p});
}

// Face hits of the whole line through the body.
void faceHits(const Placed& body, const gp_Lin& world, bool backFaces, std::vector<Hit>& hits) {
  const BodyView& v = *body.view;
  IntCurvesFace_ShapeIntersector intersector;
  intersector.Load(v.root, Precision::Confusion());
  intersector.Perform(body.ray, -Precision::Infinite(), Precision::Infinite());
  if (!intersector.IsDone()) return;
  for (int i = 1; i <= intersector.NbPnt(); ++i) {
    const int fi = v.faceIndex(intersector.Face(i));
    if (fi < 0) continue;
    const FaceRec& face = v.faces[fi];
    if (!backFaces && face.surface >= 0) {
      // A face whose outward normal runs with the ray is hit from behind.
      const Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(v.surfaces[face.surface].geom);
      gp_Pnt p;
      gp_Vec du, dv;
      s->D1(intersector.UParameter(i), intersector.VParameter(i), p, du, dv);
      const double facing =
          du.Crossed(dv).Dot(gp_Vec(body.ray.Direction())) * (face.forward ? 1 : -1);
      if (facing > 0) continue;
    }
    addHit(body, world, face.tag, intersector.Pnt(i), hits);
  }
}

// Edges (or vertices) within reach of the line, at their nearest point to it; reach is
// measured in the body's own space.
void nearHits(const Placed& body, const gp_Lin& world, double reach, bool vertices,
              std::vector<Hit>& hits) {
  const BodyView& v = *body.view;
  Bnd_Box box;
  BRepBndLib::AddOptimal(v.root, box, Standard_False, Standard_False);
  if (box.IsVoid()) return;
  const gp_Lin& ray = body.ray;
  const double far =
      std::sqrt(box.SquareExtent()) + gp_Vec(ray.Location(), box.CornerMin().XYZ()).Magnitude();
  // The stretch of the line that can pass the body.
  const TopoDS_Edge piece =
      BRepBuilderAPI_MakeEdge(ElCLib::Value(-far, ray), ElCLib::Value(far, ray)).Edge();
  auto consider = [&](const TopoDS_Shape& shape, int tag) {
    // The distance search between curves is a global one and dear; most edges are out of
    // reach by their boxes alone.
    Bnd_Box near;
    addCoverBox(shape, near);
    near.Enlarge(reach);
    if (near.IsOut(ray)) return;
    BRepExtrema_DistShapeShape dist(shape, piece, Extrema_ExtFlag_MIN);
    if (!dist.IsDone() || dist.NbSolution() < 1 || dist.Value() > reach) return;
    addHit(body, world, tag, dist.PointOnShape1(1), hits);
  };
  if (vertices) {
    for (const VertexRec& vertex : v.vertices) consider(vertex.shape, vertex.tag);
  } else {
    for (const EdgeRec& edge : v.edges) consider(edge.shape, edge.tag);
  }
}

// The body placed by the transform (null: where it lies), with the ray in its space.
PK_ERROR_code_t place(PK_BODY_t body, PK_TRANSF_t transf, const gp_Lin& world, Placed& out) {
  EntityRef ref;
  PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
  if (err != PK_ERROR_no_errors) return err;
  TopolShape t;
  (void)topolShapeOf(body, t);
  if (!hasGeometry(t)) return PK_ERROR_no_geometry;
  out.view = t.view;
  out.ray = world;
  if (transf == PK_ENTITY_null) return PK_ERROR_no_errors;
  Handle(TransfObject) object;
  err = transfOf(transf, object);
  if (err != PK_ERROR_no_errors) return err;
  out.toWorld = object->general();
  const gp_GTrsf toBody = out.toWorld.Inverted();
  gp_XYZ start = world.Location().XYZ(), ahead = start + world.Direction().XYZ();
  toBody.Transforms(start);
  toBody.Transforms(ahead);
  if ((ahead - start).Modulus() <= kNoDirection) return PK_ERROR_bad_value;
  out.ray = gp_Lin(gp_Pnt(start), gp_Dir(ahead - start));
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_BODY_pick_topols(int n_bodies, const PK_BODY_t* bodies,
                                    const PK_TRANSF_t* transforms, PK_VECTOR_t point,
                                    PK_VECTOR1_t direction, const PK_BODY_pick_topols_o_t* options,
                                    int* n_picks, PK_BODY_pick_t** picks) {
  return guarded([&] {
    if (!n_picks || !picks || (n_bodies > 0 && !bodies)) return PK_ERROR_null_arg;
    const PK_BODY_pick_topols_o_t defaults;
    const PK_BODY_pick_topols_o_t& o = options ? *options : defaults;
    gp_Dir dir;
    if (n_bodies < 0 || !finite(point) || !toDir(direction, dir) || o.max_faces < 0 ||
        o.max_edges < 0 || o.max_vertices < 0 || !(o.max_edge_dist >= 0) ||
        !(o.max_vertex_dist >= 0)) {
      return PK_ERROR_bad_value;
    }
    const gp_Lin world(toPnt(point), dir);
    std::vector<Placed> placed(n_bodies);
    for (int i = 0; i < n_bodies; ++i) {
      const PK_ERROR_code_t err =
          place(bodies[i], transforms ? transforms[i] : PK_ENTITY_null, world, placed[i]);
      if (err != PK_ERROR_no_errors) return err;
    }
    std::vector<Hit> faces, edges, vertices;
    for (const Placed& body : placed) {
      if (o.max_faces > 0) faceHits(body, world, !o.ignore_back_faces, faces);
      if (o.max_edges > 0) nearHits(body, world, o.max_edge_dist, false, edges);
      if (o.max_vertices > 0) nearHits(body, world, o.max_vertex_dist, true, vertices);
    }
    // At or ahead of the start, unless the ray is a whole line.
    const double minimum = o.ray_is_line ? -Precision::Infinite() : -Precision::Confusion();
    std::vector<PK_BODY_pick_t> out;
    auto take = [&out, minimum](std::vector<Hit>& hits, int limit) {
      hits.erase(std::remove_if(hits.begin(), hits.end(),
                                [minimum](const Hit& h) { return h.distance < minimum; }),
                 hits.end());
      // Nearest first; equal distances keep body and face order.
      std::stable_sort(hits.begin(), hits.end(),
                       [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
      for (int k = 0; k < static_cast<int>(hits.size()) && k < limit; ++k) {
        out.push_back(PK_BODY_pick_t{hits[k].topol, toVector(hits[k].position), hits[k].distance});
      }
    };
    take(faces, o.max_faces);
    take(edges, o.max_edges);
    take(vertices, o.max_vertices);
    return answerList(out, n_picks, picks);
  });
}
