// Primitive solids, wire bodies from curves, sheets from surfaces and faces, faces from
// wires, fitted surfaces and solids from faces; moving bodies by a transform.

#include "kernel/fr_kernel_facedelete.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceBuild.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/GeometryEdit.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/Outward.h"
#include "kernel/occt/PlaneNormal.h"
#include "kernel/occt/PlanePcurves.h"
#include "kernel/occt/Transf.h"
#include "kernel/pk_build.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFill_Filling.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_XY.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

template <typename Make>
PK_ERROR_code_t primitive(const PK_AXIS2_sf_t* basis, PK_BODY_t* body, Make&& make) {
  return guarded([&] {
    if (!basis || !body) return PK_ERROR_null_arg;
    gp_Ax2 frame;
    if (!toAx2Lenient(*basis, frame)) return PK_ERROR_bad_value;
    const TopoDS_Shape shape = make(frame);
    if (shape.IsNull()) return PK_ERROR_bad_value;
    return adoptShape(shape, *body);
  });
}

}  // namespace

PK_ERROR_code_t PK_BODY_create_solid_block(double x, double y, double z,
                                           const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body) {
  return primitive(basis_set, body, [&](const gp_Ax2& f) -> TopoDS_Shape {
    if (!positiveLength(x) || !positiveLength(y) || !positiveLength(z)) return TopoDS_Shape();
    const gp_Pnt corner = f.Location()
                              .Translated(gp_Vec(f.XDirection()) * (-x / 2))
                              .Translated(gp_Vec(f.YDirection()) * (-y / 2));
    return BRepPrimAPI_MakeBox(gp_Ax2(corner, f.Direction(), f.XDirection()), x, y, z).Shape();
  });
}

PK_ERROR_code_t PK_BODY_create_solid_cyl(double radius, double height,
                                         const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body) {
  return primitive(basis_set, body, [&](const gp_Ax2& f) -> TopoDS_Shape {
    if (!positiveLength(radius) || !positiveLength(height)) return TopoDS_Shape();
    return BRepPrimAPI_MakeCylinder(f, radius, height).Shape();
  });
}

PK_ERROR_code_t PK_BODY_create_solid_cone(double radius, double height, double semi_angle,
                                          const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body) {
  return primitive(basis_set, body, [&](const gp_Ax2& f) -> TopoDS_Shape {
    if (!positiveLength(radius) || !positiveLength(height) || !std::isfinite(semi_angle) ||
        !(semi_angle > 1e-9) || !(semi_angle < M_PI / 2)) {
      return TopoDS_Shape();
    }
    // The side closes in to the axis or stops at the height, whichever comes first.
    const double top = std::max(0.0, radius - height * std::tan(semi_angle));
    const double h = top > 0 ? height : radius / std::tan(semi_angle);
    return BRepPrimAPI_MakeCone(f, radius, top, h).Shape();
  });
}

PK_ERROR_code_t PK_BODY_create_solid_sphere(double radius, const PK_AXIS2_sf_t* basis_set,
                                            PK_BODY_t* body) {
  return primitive(basis_set, body, [&](const gp_Ax2& f) -> TopoDS_Shape {
    if (!positiveLength(radius)) return TopoDS_Shape();
    return BRepPrimAPI_MakeSphere(f, radius).Shape();
  });
}

PK_ERROR_code_t PK_BODY_create_solid_torus(double major_radius, double minor_radius,
                                           const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body) {
  return primitive(basis_set, body, [&](const gp_Ax2& f) -> TopoDS_Shape {
    if (!positiveLength(major_radius) || !positiveLength(minor_radius) ||
        minor_radius >= major_radius) {
      return TopoDS_Shape();
    }
    return BRepPrimAPI_MakeTorus(f, major_radius, minor_radius).Shape();
  });
}

namespace {

struct Piece {
  Handle(Geom_Curve) curve;  // running the edge's way
  double t0 = 0, t1 = 0;
  gp_Pnt ends[2];
};

// The curve over the interval, reversed when the interval is given high end first.
PK_ERROR_code_t piece(PK_CURVE_t curve, const PK_INTERVAL_t& interval, Piece& out) {
  Handle(Geom_Curve) c;
  const bool backwards = interval.value[0] > interval.value[1];
  const PK_INTERVAL_t ordered{{std::min(interval.value[0], interval.value[1]),
                               std::max(interval.value[0], interval.value[1])}};
  const PK_ERROR_code_t err = curveOver(curve, ordered, c, out.t0, out.t1);
  if (err != PK_ERROR_no_errors) return err;
  out.curve = Handle(Geom_Curve)::DownCast(c->Copy());
  if (backwards) {
    const double t0 = out.curve->ReversedParameter(out.t1);
    const double t1 = out.curve->ReversedParameter(out.t0);
    out.curve = out.curve->Reversed();
    out.t0 = t0;
    out.t1 = t1;
  }
  out.ends[0] = out.curve->Value(out.t0);
  out.ends[1] = out.curve->Value(out.t1);
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_CURVE_make_wire_body(PK_CURVE_t curve, PK_INTERVAL_t interval, PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    PK_BODY_t made = 0;
    const PK_ERROR_code_t err =
        PK_CURVE_make_wire_body_2(1, &curve, &interval, nullptr, &made, nullptr, nullptr, nullptr);
    if (err == PK_ERROR_no_errors) *body = made;
    return err;
  });
}

PK_ERROR_code_t PK_CURVE_make_wire_body_2(int n_curves, const PK_CURVE_t* curves,
                                          const PK_INTERVAL_t* intervals,
                                          const PK_CURVE_make_wire_body_o_t* options,
                                          PK_BODY_t* body, int* n_new_edges, PK_EDGE_t** new_edges,
                                          int** edge_index) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    if (n_curves < 1) return PK_ERROR_bad_value;
    if (!curves || !intervals) return PK_ERROR_null_arg;
    const PK_CURVE_make_wire_body_o_t defaults;
    const PK_CURVE_make_wire_body_o_t& o = options ? *options : defaults;
    if (!std::isfinite(o.tolerance) || o.tolerance <= 0) return PK_ERROR_bad_value;
    std::vector<Piece> pieces(n_curves);
    for (int i = 0; i < n_curves; ++i) {
      const PK_ERROR_code_t err = piece(curves[i], intervals[i], pieces[i]);
      if (err != PK_ERROR_no_errors) return err;
    }
    // Ends closer than the tolerance share a vertex, at their mean, wide enough for both.
    std::vector<gp_Pnt> points;
    std::vector<std::vector<int>> members;  // end ids (2 i + k) of each vertex
    std::vector<int> vertexOf(2 * n_curves, -1);
    for (int id = 0; id < 2 * n_curves; ++id) {
      const gp_Pnt& p = pieces[id / 2].ends[id % 2];
      for (size_t v = 0; v < points.size() && vertexOf[id] < 0; ++v) {
        if (points[v].Distance(p) <= o.tolerance) vertexOf[id] = static_cast<int>(v);
      }
      if (vertexOf[id] < 0) {
        vertexOf[id] = static_cast<int>(points.size());
        points.push_back(p);
        members.emplace_back();
      }
      members[vertexOf[id]].push_back(id);
    }
    BRep_Builder builder;
    std::vector<TopoDS_Vertex> vertices(points.size());
    for (size_t v = 0; v < points.size(); ++v) {
      gp_XYZ mean(0, 0, 0);
      for (int id : members[v]) mean += pieces[id / 2].ends[id % 2].XYZ();
      const gp_Pnt at(mean / static_cast<double>(members[v].size()));
      double reach = 0;
      for (int id : members[v]) reach = std::max(reach, at.Distance(pieces[id / 2].ends[id % 2]));
      builder.MakeVertex(vertices[v], at, std::max(Precision::Confusion(), reach * 1.001));
    }
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (int i = 0; i < n_curves; ++i) {
      if (pieces[i].ends[0].Distance(pieces[i].ends[1]) <= o.tolerance &&
          vertexOf[2 * i] != vertexOf[2 * i + 1]) {
        return PK_ERROR_bad_value;
      }
      TopoDS_Edge edge;
      builder.MakeEdge(edge, pieces[i].curve, Precision::Confusion());
      builder.Add(edge, vertices[vertexOf[2 * i]].Oriented(TopAbs_FORWARD));
      builder.Add(edge, vertices[vertexOf[2 * i + 1]].Oriented(TopAbs_REVERSED));
      builder.Range(edge, pieces[i].t0, pieces[i].t1);
      builder.Add(wire, edge);
    }
    if (!o.allow_disjoint && bodiesOf(wire).size() > 1) return PK_ERROR_bad_value;
    PK_BODY_t made = 0;
    PK_ERROR_code_t err = adoptShape(wire, made);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<PK_EDGE_t> madeEdges;
    std::vector<int> index;
    for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
      index.push_back(static_cast<int>(madeEdges.size()));
      madeEdges.push_back(tagOf(made, it.Value()));
    }
    if (n_new_edges) *n_new_edges = static_cast<int>(madeEdges.size());
    if (new_edges) *new_edges = handOut(madeEdges);
    if (edge_index) *edge_index = handOut(index);
    *body = made;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_make_sheet_body(PK_SURF_t surf, PK_UVBOX_t uvbox, PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    Handle(Geom_Surface) s;
    const PK_ERROR_code_t err = surfaceOf(surf, s);
    if (err != PK_ERROR_no_errors) return err;
    const double u0 = uvbox.param[0], v0 = uvbox.param[1], u1 = uvbox.param[2], v1 = uvbox.param[3];
    for (double p : uvbox.param) {
      if (!std::isfinite(p)) return PK_ERROR_bad_value;
    }
    if (!(u0 < u1) || !(v0 < v1)) return PK_ERROR_bad_value;
    double su0, su1, sv0, sv1;
    s->Bounds(su0, su1, sv0, sv1);
    const double tol = kPointTolerance;
    if ((!s->IsUPeriodic() && (u0 < su0 - tol || u1 > su1 + tol)) ||
        (!s->IsVPeriodic() && (v0 < sv0 - tol || v1 > sv1 + tol)) ||
        (s->IsUPeriodic() && u1 - u0 > s->UPeriod() + tol) ||
        (s->IsVPeriodic() && v1 - v0 > s->VPeriod() + tol)) {
      return PK_ERROR_bad_value;
    }
    BRepBuilderAPI_MakeFace make(Handle(Geom_Surface)::DownCast(s->Copy()), u0, u1, v0, v1,
                                 Precision::Confusion());
    if (!make.IsDone()) return PK_ERROR_modeller_failure;
    return adoptShape(make.Face(), *body);
  });
}

PK_ERROR_code_t PK_FACE_make_sheet_body(PK_FACE_t face, PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    if (ref.view->faces[ref.index].surface < 0) return PK_ERROR_no_geometry;
    // The face as its body uses it, so the copy looks the same way.
    return adoptShape(BRepBuilderAPI_Copy(ref.view->faces[ref.index].shape).Shape(), *body);
  });
}

namespace {

// The loop of a wire body through an edge, run from that edge in the given sense.
PK_ERROR_code_t loopThrough(const BodyView& v, int edge, bool sense, LoopUses& loop) {
  int e = edge;
  bool forward = sense;
  std::vector<char> used(v.edges.size(), 0);
  const int start = v.edges[edge].vertex[sense ? 0 : 1];
  while (true) {
    if (used[e]) return PK_ERROR_bad_value;  // a figure of eight
    used[e] = 1;
    loop.push_back(EdgeUse{v.edges[e].shape, forward});
    const int end = v.edges[e].vertex[forward ? 1 : 0];
    if (end == start) return PK_ERROR_no_errors;  // closed (a ring edge: both -1)
    if (end < 0) return PK_ERROR_bad_value;
    const VertexRec& at = v.vertices[end];
    int next = -1;
    bool nextForward = true;
    for (int k = at.firstEdge; k < at.firstEdge + at.nEdges && next < 0; ++k) {
      if (v.vertexEdges[k] == e || used[v.vertexEdges[k]]) continue;
      next = v.vertexEdges[k];
      nextForward = v.vertexEdgeStarts[k] != 0;
    }
    if (next < 0 || at.nEdges != 2) return PK_ERROR_bad_value;  // open, or a branch
    e = next;
    forward = nextForward;
  }
}

}  // namespace

PK_ERROR_code_t PK_EDGE_make_faces_from_wire(int n_edges, const PK_EDGE_t* edges,
                                             const PK_LOGICAL_t* senses, const int* shared_loops,
                                             PK_FACE_t* faces) {
  return guarded([&] {
    if (n_edges < 1) return PK_ERROR_bad_value;
    if (!edges || !senses || !shared_loops) return PK_ERROR_null_arg;
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_edges, edges, Kind::edge, selected);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *selected.view;
    if (v.bodyType != PK_BODY_type_wire) return PK_ERROR_wrong_class;
    std::vector<std::vector<LoopUses>> loopsOfFace;
    std::vector<int> faceOf(n_edges, -1);
    std::vector<char> edgeTaken(v.edges.size(), 0);
    for (int i = 0; i < n_edges; ++i) {
      BodyRef ref;
      err = session().resolve(edges[i], Kind::edge, ref);
      if (err != PK_ERROR_no_errors) return err;
      LoopUses loop;
      err = loopThrough(v, ref.index, senses[i] != PK_LOGICAL_false, loop);
      if (err != PK_ERROR_no_errors) return err;
      for (const EdgeUse& use : loop) {
        const int e = v.edgeIndex(use.edge);
        if (edgeTaken[e]) return PK_ERROR_bad_value;  // two entries name one loop
        edgeTaken[e] = 1;
      }
      const int shared = shared_loops[i];
      if (shared == -1) {
        faceOf[i] = static_cast<int>(loopsOfFace.size());
        loopsOfFace.push_back({loop});
      } else if (shared >= 0 && shared < i) {
        faceOf[i] = faceOf[shared];
        loopsOfFace[faceOf[i]].push_back(loop);
      } else {
        return PK_ERROR_bad_value;
      }
    }
    // Edges outside every loop would be left hanging off the sheet.
    if (std::count(edgeTaken.begin(), edgeTaken.end(), 0) > 0) return PK_ERROR_bad_value;
    ChangeNotes notes;
    std::vector<TopoDS_Face> made;
    for (const std::vector<LoopUses>& loops : loopsOfFace) {
      const TopoDS_Face face = provisionalFace(loops);
      if (face.IsNull()) return PK_ERROR_bad_value;
      made.push_back(face);
      notes.noGeometry.push_back(face);
    }
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const std::vector<TopoDS_Face>& group : connectedGroups(made)) {
      builder.Add(all, shellOf(group));
    }
    const TopoDS_Shape root =
        made.size() == 1 || connectedGroups(made).size() == 1 ? shellOf(made) : TopoDS_Shape(all);
    err = replaceBodyShape(selected.bodyTag, root, nullptr, &notes);
    if (err != PK_ERROR_no_errors) return err;
    if (faces) {
      for (int i = 0; i < n_edges; ++i) faces[i] = tagOf(selected.bodyTag, made[faceOf[i]]);
    }
    return PK_ERROR_no_errors;
  });
}

namespace {

// The normal of a surface in the middle of its parameter box (at 0 where it is unbounded).
gp_Vec presentNormal(const Handle(Geom_Surface) & surface, const TopLoc_Location& location) {
  if (surface.IsNull()) return gp_Vec();
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  auto middle = [](double a, double b) {
    return Precision::IsInfinite(a) || Precision::IsInfinite(b) ? 0.0 : (a + b) / 2;
  };
  gp_Pnt p;
  gp_Vec du, dv;
  surface->D1(middle(u0, u1), middle(v0, v1), p, du, dv);
  return du.Crossed(dv).Transformed(location.Transformation());
}

}  // namespace

PK_ERROR_code_t PK_FACE_attach_surf_fitting(PK_FACE_t face, PK_LOGICAL_t local_check) {
  return guarded([&] {
    BodyRef ref;
    PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    const FaceRec& rec = ref.view->faces[ref.index];
    // The face's present surface, real or provisional, says which way the face looks.
    TopLoc_Location location;
    const Handle(Geom_Surface) present = BRep_Tool::Surface(rec.shape, location);
    BRepLib_FindSurface find(rec.shape, 1e-6, Standard_True, Standard_True);
    Handle(Geom_Surface) fitted;
    if (find.Found()) {
      Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(find.Surface());
      // The plane faces the way the face did.
      if (!plane.IsNull() &&
          presentNormal(present, location).Dot(gp_Vec(planeNormal(plane->Pln()))) < 0) {
        const gp_Ax3& frame = plane->Position();
        plane = new Geom_Plane(
            gp_Ax3(frame.Location(), planeNormal(plane->Pln()).Reversed(), frame.XDirection()));
      }
      fitted = plane.IsNull() ? find.Surface() : plane;
    } else {
      // Not flat: a surface through the boundary edges.
      BRepFill_Filling filling;
      for (TopExp_Explorer ex(rec.shape, TopAbs_EDGE); ex.More(); ex.Next()) {
        filling.Add(TopoDS::Edge(ex.Current()), GeomAbs_C0, Standard_True);
      }
      filling.Build();
      if (!filling.IsDone()) return PK_ERROR_modeller_failure;
      fitted = BRep_Tool::Surface(filling.Face());
    }
    if (fitted.IsNull()) return PK_ERROR_modeller_failure;
    GeometryEdit edit(ref.view->root);
    edit.setSurface(rec.shape, fitted, TopLoc_Location(), false);
    if (!edit.perform()) return PK_ERROR_modeller_failure;
    const TopoDS_Shape image = edit.image(rec.shape);
    if (local_check && !BRepCheck_Analyzer(image).IsValid()) return PK_ERROR_modeller_failure;
    ChangeNotes notes;
    notes.withGeometry.push_back(image);
    return replaceBodyShape(ref.bodyTag, edit.result(), edit.history(), &notes);
  });
}

namespace {

// Copies of faces of one body joined where they share edges, as sewing them would join
// them: a shell for each connected group, a face alone as it is.
TopoDS_Shape joinedCopies(const TopoDS_Shape& faces) {
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(faces).Shape();
  std::vector<TopoDS_Face> all;
  for (TopExp_Explorer ex(copy, TopAbs_FACE); ex.More(); ex.Next()) {
    all.push_back(TopoDS::Face(ex.Current()));
  }
  std::vector<TopoDS_Shape> pieces;
  for (const std::vector<TopoDS_Face>& group : connectedGroups(all)) {
    pieces.push_back(group.size() == 1 ? TopoDS_Shape(group.front()) : shellOf(group));
  }
  if (pieces.size() == 1) return pieces.front();
  BRep_Builder builder;
  TopoDS_Compound out;
  builder.MakeCompound(out);
  for (const TopoDS_Shape& piece : pieces) builder.Add(out, piece);
  return out;
}

// Whether sewing might join some of the free edges: two distinct end vertices in one place, or
// two edges between the same vertices that meet half way (a crack the model left unjoined).
bool mayBeSewn(const TopTools_HSequenceOfShape& edges) {
  struct Ends {
    TopoDS_Vertex v[2];
    gp_Pnt middle;
    double tolerance;
  };
  std::vector<Ends> ends;
  std::vector<TopoDS_Vertex> vertices;
  for (const TopoDS_Shape& shape : edges) {
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    Ends e;
    TopExp::Vertices(edge, e.v[0], e.v[1]);
    double t0 = 0, t1 = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, t0, t1);
    if (curve.IsNull() || e.v[0].IsNull() || e.v[1].IsNull()) return true;
    e.middle = curve->Value((t0 + t1) / 2);
    e.tolerance = BRep_Tool::Tolerance(edge);
    for (const TopoDS_Vertex& v : e.v) {
      bool known = false;
      for (const TopoDS_Vertex& w : vertices) {
        if (v.IsSame(w)) {
          known = true;
          break;
        }
        const double near = 1e-6 + BRep_Tool::Tolerance(v) + BRep_Tool::Tolerance(w);
        if (BRep_Tool::Pnt(v).Distance(BRep_Tool::Pnt(w)) <= near) return true;
      }
      if (!known) vertices.push_back(v);
    }
    for (const Ends& f : ends) {
      const bool alike = (e.v[0].IsSame(f.v[0]) && e.v[1].IsSame(f.v[1])) ||
                         (e.v[0].IsSame(f.v[1]) && e.v[1].IsSame(f.v[0]));
      if (alike && e.middle.Distance(f.middle) <= 1e-6 + e.tolerance + f.tolerance) return true;
    }
    ends.push_back(e);
  }
  return false;
}

// The closed wires of a shell's free boundary as the free-bounds analysis gives them, without
// its sewing pass: the faces of a shell share their common edges, so the free ones are those
// used once, and they go to the analysis's own chaining in the order it meets them. False
// when some free edges stay open (the analysis would split them) or might be sewn, or for no
// shell.
bool freeLoops(const TopoDS_Shape& shell, TopoDS_Compound& closed) {
  if (shell.ShapeType() != TopAbs_SHELL) return false;
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
  std::vector<TopoDS_Shape> order;
  for (TopExp_Explorer ex(shell, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (int* n = uses.ChangeSeek(ex.Current())) {
      ++*n;
    } else {
      uses.Bind(ex.Current(), 1);
      order.push_back(ex.Current());
    }
  }
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (const TopoDS_Shape& e : order) {
    if (uses.Find(e) == 1 && !BRep_Tool::Degenerated(TopoDS::Edge(e))) edges->Append(e);
  }
  if (mayBeSewn(*edges)) return false;
  BRep_Builder builder;
  builder.MakeCompound(closed);
  if (edges->IsEmpty()) return true;
  Handle(TopTools_HSequenceOfShape) wires;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, Standard_False, wires);
  if (wires.IsNull()) return false;
  TopoDS_Compound open;
  builder.MakeCompound(open);
  ShapeAnalysis_FreeBounds::DispatchWires(wires, closed, open);
  return !TopoDS_Iterator(open).More();
}

// The orientation of an edge in the face that uses it once; EXTERNAL when it does not.
TopAbs_Orientation orientationIn(const TopoDS_Shape& face, const TopoDS_Shape& edge) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (ex.Current().IsSame(edge)) return ex.Current().Orientation();
  }
  return TopAbs_EXTERNAL;
}

// The shell with the caps put on, each turned to run against its neighbours: what sewing
// the caps on gives when they lie on the shell's own free edges, as planar caps made on its
// free boundary do. Null when a cap does not, or the shell does not close; then they are
// sewn on.
TopoDS_Shape cappedShell(const TopoDS_Shape& shell, const std::vector<TopoDS_Face>& caps) {
  if (shell.ShapeType() != TopAbs_SHELL) return TopoDS_Shape();
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer ex(shell, TopAbs_FACE); ex.More(); ex.Next()) {
    faces.push_back(TopoDS::Face(ex.Current()));
  }
  for (TopoDS_Face cap : caps) {
    int turn = -1;  // 1 when the cap runs along its neighbours' edges and must be reversed
    for (TopExp_Explorer ex(cap, TopAbs_EDGE); ex.More(); ex.Next()) {
      const int i = edgeFaces.FindIndex(ex.Current());
      if (i == 0 || edgeFaces(i).Extent() != 1) return TopoDS_Shape();
      const TopAbs_Orientation there = orientationIn(edgeFaces(i).First(), ex.Current());
      if (there != TopAbs_FORWARD && there != TopAbs_REVERSED) return TopoDS_Shape();
      const int along = there == ex.Current().Orientation() ? 1 : 0;
      if (turn >= 0 && along != turn) return TopoDS_Shape();
      turn = along;
    }
    if (turn < 0) return TopoDS_Shape();
    if (turn == 1) cap.Reverse();
    faces.push_back(cap);
  }
  const TopoDS_Shape capped = shellOf(faces);
  return BRep_Tool::IsClosed(capped) ? capped : TopoDS_Shape();
}

// The body's faces among those given, asked about in time for their number, not the body's:
// a feature of a few faces is closed again and again on a body of thousands. Empty when a
// face is not the body's.
class GivenFaces {
 public:
  GivenFaces(const BodyView& v, const TopoDS_Shape& faces) {
    for (TopoDS_Iterator it(faces); it.More(); it.Next()) {
      const int f = v.faceIndex(it.Value());
      if (f < 0) {
        indices_.clear();
        return;
      }
      indices_.push_back(f);
    }
    std::sort(indices_.begin(), indices_.end());
    indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
  }
  [[nodiscard]] bool empty() const { return indices_.empty(); }
  // Ascending, as the body holds them.
  [[nodiscard]] const std::vector<int>& indices() const { return indices_; }
  bool operator[](int face) const {
    return std::binary_search(indices_.begin(), indices_.end(), face);
  }

 private:
  std::vector<int> indices_;
};

// Caps for faces of one body whose every opening is a whole inner loop of one other face
// of the body: that face's own surface inside the loop, on the loop's edges. This is the
// surface the feature was cut from, exact where a fill only comes near it, and the caps
// share the openings' edges so they go on without sewing. Empty when some opening is not
// such a loop, or (planesOnly) when one of those faces is not a plane.
std::vector<TopoDS_Face> cutFromCaps(const BodyView& v, const TopoDS_Shape& faces,
                                     bool planesOnly) {
  const GivenFaces given(v, faces);
  if (given.empty()) return {};
  // The fin on the far side of an edge of a given face that bounds the faces, else -1;
  // -2 when the edge is not shared by exactly two faces.
  auto farFin = [&](int edge) {
    const EdgeRec& e = v.edges[edge];
    if (e.nFins != 2) return -2;
    const int a = v.edgeFins[e.firstFin], b = v.edgeFins[e.firstFin + 1];
    if (given[v.faceOfFin(a)] && given[v.faceOfFin(b)]) return -1;
    if (!given[v.faceOfFin(a)] && !given[v.faceOfFin(b)]) return -2;
    return given[v.faceOfFin(a)] ? b : a;
  };
  std::vector<int> openLoops;
  int freeEdges = 0;
  for (const int f : given.indices()) {
    const FaceRec& face = v.faces[f];
    for (int l = face.firstLoop; l < face.firstLoop + face.nLoops; ++l) {
      for (int k = v.loops[l].firstFin; k < v.loops[l].firstFin + v.loops[l].nFins; ++k) {
        const int far = farFin(v.fins[k].edge);
        if (far == -2) return {};
        if (far < 0) continue;
        ++freeEdges;
        // A face on the surface of the one across would be covered by the cap.
        if (v.faces[v.faceOfFin(far)].surface == face.surface) return {};
        if (std::find(openLoops.begin(), openLoops.end(), v.fins[far].loop) == openLoops.end()) {
          openLoops.push_back(v.fins[far].loop);
        }
      }
    }
  }
  std::vector<TopoDS_Face> caps;
  for (int l : openLoops) {
    const LoopRec& loop = v.loops[l];
    if (loop.type != PK_LOOP_type_inner || loop.nFins == 0) return {};
    if (planesOnly && !onPlane(v.faces[loop.face].shape)) return {};
    freeEdges -= loop.nFins;
    const TopoDS_Face& across = v.faces[loop.face].shape;
    // The loop's wire as the face holds it: the face lies on its left, the cap on its right.
    const TopoDS_Shape& edge = v.fins[loop.firstFin].use;
    TopoDS_Shape held = v.wireOfLoop(l);
    if (held.IsNull()) held = v.wireHolding(loop.face, edge);
    // A face whose sense the walk cannot undo is explored wire by wire.
    for (TopoDS_Iterator w(across.Oriented(TopAbs_FORWARD)); held.IsNull() && w.More(); w.Next()) {
      for (TopExp_Explorer e(w.Value(), TopAbs_EDGE); e.More() && held.IsNull(); e.Next()) {
        if (e.Current().IsSame(edge)) held = w.Value();
      }
    }
    if (held.IsNull() || held.ShapeType() != TopAbs_WIRE) return {};
    const TopoDS_Wire& wire = TopoDS::Wire(held);
    // Not when the wire holds more than the loop: a seam met on the way round.
    TopTools_IndexedMapOfShape inLoop;
    for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) inLoop.Add(v.fins[k].use);
    int inWire = 0;
    for (TopoDS_Iterator e(wire); e.More(); e.Next(), ++inWire) {
      if (!inLoop.Contains(e.Value())) return {};
    }
    if (inWire != inLoop.Extent()) return {};
    TopoDS_Face cap = TopoDS::Face(across.Oriented(TopAbs_FORWARD).EmptyCopied());
    BRep_Builder().Add(cap, wire.Reversed());
    // Turned against the face across, it runs against the given faces along the loop.
    cap.Orientation(TopAbs::Reverse(across.Orientation()));
    caps.push_back(cap);
  }
  // Every free edge on one of the loops, each loop wholly free.
  if (freeEdges != 0) return {};
  return caps;
}

// Whether a fill of the wire would fold over itself. A fill is a surface over the opening's
// mean plane, and its face holds the opening as the wire seen from that plane. An opening that
// runs out along one side of a sheet and back along the other (a blind feature over a bend
// whose mouth wraps round the sheet's edge) passes over itself as seen from there: two of its
// points, far apart along the wire, lie one above the other, and the area it encloses in the
// plane is a sliver of what its spread would enclose. Such a fill folds: after the whole costly
// build its face fails the check (its wire crosses itself in the surface's parameters, or its
// edges leave the surface), or the solid it closes passes yet holds a sliver of the material or
// is turned inside out. A thin curved opening encloses little too but never passes over
// itself, and a wire with no clear mean plane is left to the fill.
bool foldsOverItself(const TopoDS_Wire& wire) {
  std::vector<TopoDS_Edge> edges;
  for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) edges.push_back(e.Current());
  // A wire the walk does not go all the way round is left to the fill.
  int inWire = 0;
  for (TopoDS_Iterator e(wire); e.More(); e.Next()) ++inWire;
  if (edges.empty() || static_cast<int>(edges.size()) != inWire) return false;
  // Points along the wire in its order, about as many on the whole wire whatever its edges.
  constexpr int kPoints = 384;
  const int per = std::max(4, kPoints / static_cast<int>(edges.size()));
  std::vector<gp_Pnt> points;
  for (const TopoDS_Edge& edge : edges) {
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
    const bool reversed = edge.Orientation() == TopAbs_REVERSED;
    for (int i = 0; i < per; ++i) {
      const double s = static_cast<double>(i) / per;
      points.push_back(curve.Value(reversed ? t1 - (t1 - t0) * s : t0 + (t1 - t0) * s));
    }
  }
  const size_t n = points.size();
  if (n < 8) return false;
  // Arc length up to each point, and each point's share of the wire's length as its weight.
  std::vector<double> arc(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) arc[i + 1] = arc[i] + points[i].Distance(points[(i + 1) % n]);
  const double length = arc[n];
  if (!(length > 0)) return false;
  auto weight = [&](size_t i) {
    return (arc[i + 1] - arc[i] + arc[(i + n - 1) % n + 1] - arc[(i + n - 1) % n]) / 2;
  };
  gp_XYZ centre(0, 0, 0);
  for (size_t i = 0; i < n; ++i) centre += points[i].XYZ() * weight(i);
  centre /= length;
  math_Matrix spread(1, 3, 1, 3, 0.0);
  for (size_t i = 0; i < n; ++i) {
    const gp_XYZ d = points[i].XYZ() - centre;
    for (int a = 1; a <= 3; ++a) {
      for (int b = 1; b <= 3; ++b) spread(a, b) += weight(i) * d.Coord(a) * d.Coord(b) / length;
    }
  }
  math_Jacobi jacobi(spread);
  if (!jacobi.IsDone()) return false;
  std::array<int, 3> order = {1, 2, 3};
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return jacobi.Value(a) > jacobi.Value(b); });
  const double wide = jacobi.Value(order[0]), middle = jacobi.Value(order[1]),
               flat = jacobi.Value(order[2]);
  // No clear mean plane: the fill finds its own surface.
  if (!(middle > 0) || flat > 0.25 * middle) return false;
  math_Vector column(1, 3);
  jacobi.Vector(order[2], column);
  const gp_Vec normal = gp_Vec(column(1), column(2), column(3)).Normalized();
  jacobi.Vector(order[0], column);
  const gp_Vec across = gp_Vec(column(1), column(2), column(3)).Normalized();
  const gp_Vec along = normal.Crossed(across);
  // The area enclosed in the plane against that of the ellipse of the same spread.
  double area = 0;
  std::vector<gp_XY> flatPoints;
  for (const gp_Pnt& p : points) {
    const gp_Vec d(p.XYZ() - centre);
    flatPoints.emplace_back(d.Dot(across), d.Dot(along));
  }
  for (size_t i = 0; i < n; ++i) area += flatPoints[i].Crossed(flatPoints[(i + 1) % n]);
  area = std::abs(area) / 2;
  if (area >= 0.2 * 2 * M_PI * std::sqrt(wide * middle)) return false;
  // Two points far apart along the wire, one nearly above the other.
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const gp_Vec d(points[i], points[j]);
      const double apart = d.Magnitude();
      const double way = std::min(arc[j] - arc[i], length - (arc[j] - arc[i]));
      if (!(apart > 0) || way < 4 * apart) continue;
      const double up = std::abs(d.Dot(normal));
      if ((flatPoints[j] - flatPoints[i]).Modulus() < 0.5 * up) return true;
    }
  }
  return false;
}

// What a fill makes of a wire rests on the edges' curves alone: their kind, sense, span and
// tolerance, and the points along them. The recognition core asks for the same opening again
// on copies of a body and on bodies changed elsewhere, the wire starting at another edge.
struct EdgePrint {
  static constexpr int kSamples = 8;
  const Standard_Type* kind = nullptr;
  TopAbs_Orientation sense = TopAbs_FORWARD;
  std::array<double, 3 + 3 * (kSamples + 1)> values{};  // span, tolerance, points
};

std::vector<EdgePrint> wirePrint(const TopoDS_Wire& wire) {
  std::vector<EdgePrint> print;
  for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    double t0 = 0, t1 = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, t0, t1);
    if (curve.IsNull()) return {};
    EdgePrint p;
    p.kind = curve->DynamicType().get();
    p.sense = edge.Orientation();
    p.values[0] = t0;
    p.values[1] = t1;
    p.values[2] = BRep_Tool::Tolerance(edge);
    for (int k = 0; k <= EdgePrint::kSamples; ++k) {
      const gp_Pnt at = curve->Value(t0 + (t1 - t0) * k / EdgePrint::kSamples);
      for (int c = 0; c < 3; ++c) p.values[3 + 3 * k + c] = at.Coord(c + 1);
    }
    print.push_back(p);
  }
  return print;
}

// Whether two wires are the same edges in the same cyclic order, to far below any
// tolerance the fill or the sewing after it works to: b's edge (i + shift) is a's edge i.
bool samePrint(const std::vector<EdgePrint>& a, const std::vector<EdgePrint>& b, size_t& shift) {
  constexpr double kSame = 1e-9;
  if (a.size() != b.size() || a.empty()) return false;
  auto sameEdge = [](const EdgePrint& x, const EdgePrint& y) {
    if (x.kind != y.kind || x.sense != y.sense) return false;
    for (size_t i = 0; i < x.values.size(); ++i) {
      if (!(std::abs(x.values[i] - y.values[i]) <= kSame)) return false;
    }
    return true;
  };
  for (shift = 0; shift < b.size(); ++shift) {
    bool same = true;
    for (size_t i = 0; i < a.size() && same; ++i) same = sameEdge(a[i], b[(i + shift) % b.size()]);
    if (same) return true;
  }
  return false;
}

// An edge of an opening as the fill's face holds it: the fill gives its face copies of the
// wire's edges with the same curve and span, a curve on the new surface and a tolerance
// that covers the gap to it.
struct OnFill {
  Handle(Geom2d_Curve) pcurve;
  double first = 0, last = 0;
  double tolerance = 0;
  double vertexTolerance[2] = {0, 0};
  TopAbs_Orientation sense = TopAbs_FORWARD;  // in the face taken forward
};

// A fill of an opening: its face, null when the fill failed, and the wire's edges in order
// as that face holds them (empty when they could not all be found on it).
struct FilledCap {
  TopoDS_Face face;
  std::vector<OnFill> along;
};

FilledCap filledCap(BRepFill_Filling& filling, const TopoDS_Wire& wire) {
  FilledCap made;
  made.face = filling.Face();
  const TopoDS_Face forward = TopoDS::Face(made.face.Oriented(TopAbs_FORWARD));
  for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& old = TopoDS::Edge(e.Current());
    const TopTools_ListOfShape& generated = filling.Generated(old);
    OnFill on;
    double f0 = 0, l0 = 0, f1 = 0, l1 = 0;
    const Handle(Geom_Curve) c0 = BRep_Tool::Curve(old, f0, l0);
    const TopoDS_Edge copy =
        generated.Extent() == 1 ? TopoDS::Edge(generated.First()) : TopoDS_Edge();
    if (copy.IsNull() || c0.IsNull() || BRep_Tool::Curve(copy, f1, l1) != c0 || f0 != f1 ||
        l0 != l1) {
      made.along.clear();
      return made;
    }
    int uses = 0;
    for (TopExp_Explorer x(forward, TopAbs_EDGE); x.More(); x.Next()) {
      if (x.Current().IsSame(copy)) {
        ++uses;
        on.sense = x.Current().Orientation();
      }
    }
    on.pcurve = BRep_Tool::CurveOnSurface(copy, forward, on.first, on.last);
    if (uses != 1 || on.pcurve.IsNull()) {
      made.along.clear();
      return made;
    }
    on.pcurve = Handle(Geom2d_Curve)::DownCast(on.pcurve->Copy());
    on.tolerance = BRep_Tool::Tolerance(copy);
    TopoDS_Vertex v[2];
    TopExp::Vertices(copy, v[0], v[1]);
    for (int k = 0; k < 2; ++k) {
      on.vertexTolerance[k] = v[k].IsNull() ? on.tolerance : BRep_Tool::Tolerance(v[k]);
    }
    made.along.push_back(on);
  }
  return made;
}

// The fill's surface bounded by the opening's own edges, as the fill's face is bounded by
// its copies of them: nothing to sew. edges: the opening's, in wire order; shift as
// samePrint says between the fill's wire and this one. The edges get their curves on the
// surface only in putOn, once the cap is known to close the shell.
TopoDS_Face capOnEdges(const std::vector<TopoDS_Edge>& edges, size_t shift, const FilledCap& fill) {
  const size_t n = edges.size();
  if (fill.along.size() != n) return TopoDS_Face();
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(fill.face, location);
  if (surface.IsNull()) return TopoDS_Face();
  BRep_Builder builder;
  TopoDS_Face cap;
  builder.MakeFace(cap, Handle(Geom_Surface)::DownCast(surface->Copy()), location,
                   BRep_Tool::Tolerance(fill.face));
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (size_t j = 0; j < n; ++j) {
    builder.Add(wire, edges[j].Oriented(fill.along[(j + n - shift) % n].sense));
  }
  builder.Add(cap, wire);
  return cap;
}

void putOn(const TopoDS_Face& cap, const std::vector<TopoDS_Edge>& edges, size_t shift,
           const FilledCap& fill) {
  const size_t n = edges.size();
  BRep_Builder builder;
  for (size_t j = 0; j < n; ++j) {
    const OnFill& on = fill.along[(j + n - shift) % n];
    const TopoDS_Edge edge = TopoDS::Edge(edges[j].Oriented(TopAbs_FORWARD));
    builder.UpdateEdge(edge, on.pcurve, cap, on.tolerance);
    builder.Range(edge, cap, on.first, on.last);
    TopoDS_Vertex v[2];
    TopExp::Vertices(edge, v[0], v[1]);
    for (int k = 0; k < 2; ++k) {
      if (!v[k].IsNull()) builder.UpdateVertex(v[k], on.vertexTolerance[k]);
    }
  }
}

// Fills made lately, by the print of the wire each was made on.
class FilledOpenings {
 public:
  const FilledCap* find(const std::vector<EdgePrint>& print, size_t& shift) const {
    for (const auto& [key, fill] : made_) {
      if (samePrint(key, print, shift)) return &fill;
    }
    return nullptr;
  }

  // The slot the fill went in, to be set again when it is done; null for no print.
  FilledCap* add(const std::vector<EdgePrint>& print, FilledCap fill) {
    if (print.empty()) return nullptr;
    auto& slot = made_[next_];
    slot = {print, std::move(fill)};
    next_ = (next_ + 1) % made_.size();
    return &slot.second;
  }

 private:
  std::array<std::pair<std::vector<EdgePrint>, FilledCap>, 4> made_;
  size_t next_ = 0;
};

FilledOpenings& filledOpenings() {
  static FilledOpenings cache;
  return cache;
}

// A solid of each closed shell of the shape, turned to face out. The shells are copies and
// caps made here, which no one else holds: their planar faces get their edges' plane curves,
// which the checks, the boolean and the measures would otherwise project at every ask.
void closedSolids(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& solids) {
  for (const TopoDS_Shape& piece : bodiesOf(shape)) {
    if (piece.ShapeType() != TopAbs_SHELL) continue;
    const TopoDS_Shape solid = filled(piece);
    if (solid.ShapeType() != TopAbs_SOLID) continue;
    (void)storePlanePcurves(solid);
    solids.push_back(solid);
  }
}

// Whether a solid closed by fills passes the library's check. The fills' faces passed it
// before they were put on, and each cap is such a face again: the fill's surface and curves
// on it, on edges with the same curves, span and no smaller tolerances. Only how the faces
// were put together, and the faces that are not caps, need checking: the solid without its
// geometric checks, then each other face with them. Every wire of a cap is a curve on a fill
// surface, far dearer to test for crossing itself than those of the given faces.
bool capsCloseValidSolid(const TopoDS_Shape& solid, const TopTools_MapOfShape& caps) {
  if (!BRepCheck_Analyzer(solid, Standard_False).IsValid()) return false;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) {
    if (caps.Contains(ex.Current())) continue;
    if (!BRepCheck_Analyzer(ex.Current()).IsValid()) return false;
  }
  return true;
}

// Sewn copies of the faces with their openings healed; each closed shell a solid. Faces of
// one body already share their common edges and are joined without sewing, and planar caps
// made on their free edges are put on without sewing too, as are fills that kept the
// edges' own curves.
// openings: how many closed wires the free boundary had, each healed as heal says.
// valid: 1 when the solids were checked here and passed, else left as it was.
PK_ERROR_code_t solidsFromFaces(const TopoDS_Shape& faces, bool oneBody, PK_TOKEN_t heal,
                                std::vector<TopoDS_Shape>& solids, int& openings, int& valid) {
  auto joined = [&] {
    if (oneBody) return joinedCopies(faces);
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(BRepBuilderAPI_Copy(faces).Shape());
    return sewWithin(sewing, workFor(faces)) ? sewing.SewedShape() : TopoDS_Shape();
  };
  openings = 0;
  // The free boundary is read off shells, and one face of a body is joined into none. A lone
  // plane closes nothing, which is known without copying it; a lone curved face (a wall round
  // an axis) is a shell of its own whose openings the caps close.
  int given = 0;
  for (TopoDS_Iterator it(faces); it.More() && given < 2; it.Next()) ++given;
  const bool lone = oneBody && given == 1;
  if (lone && BRepAdaptor_Surface(TopoDS::Face(TopoDS_Iterator(faces).Value())).GetType() ==
                  GeomAbs_Plane) {
    return PK_ERROR_modeller_failure;
  }
  TopoDS_Shape sewn;
  if (lone) {
    const TopExp_Explorer face(BRepBuilderAPI_Copy(faces).Shape(), TopAbs_FACE);
    sewn = shellOf({TopoDS::Face(face.Current())});
  } else {
    sewn = joined();
  }
  if (sewn.IsNull()) return PK_ERROR_modeller_failure;
  // The openings: the free boundary's closed wires.
  TopoDS_Compound closed;
  if (!freeLoops(sewn, closed)) closed = ShapeAnalysis_FreeBounds(sewn, 1e-6).GetClosedWires();
  std::vector<TopoDS_Face> caps;
  // For fills: each opening's edges, which fill and how its wire is turned against them.
  struct Fitted {
    std::vector<TopoDS_Edge> edges;
    const FilledCap* fill;
    size_t shift;
  };
  std::vector<Fitted> fitted;
  openings = 0;
  for (TopExp_Explorer ex(closed, TopAbs_WIRE); ex.More(); ex.Next()) {
    ++openings;
    const TopoDS_Wire& wire = TopoDS::Wire(ex.Current());
    if (heal == PK_FACE_heal_cap) {
      BRepBuilderAPI_MakeFace cap(wire, Standard_True);
      if (!cap.IsDone()) return PK_ERROR_modeller_failure;
      caps.push_back(cap.Face());
      continue;
    }
    const std::vector<EdgePrint> print = wirePrint(wire);
    size_t shift = 0;
    const FilledCap* fill = filledOpenings().find(print, shift);
    if (!fill) {
      if (foldsOverItself(wire)) return PK_ERROR_modeller_failure;
      BRepFill_Filling filling;
      for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
        filling.Add(TopoDS::Edge(e.Current()), GeomAbs_C0, Standard_True);
      }
      // A fill that fails fails again on the same wire, whether it says so or throws.
      FilledCap* slot = filledOpenings().add(print, FilledCap());
      filling.Build();
      if (!filling.IsDone()) return PK_ERROR_modeller_failure;
      // A fill whose own face fails the check closes nothing: the solid it caps fails the same
      // check, and putting it on, sewing it and checking the solid would only cost.
      if (!BRepCheck_Analyzer(filling.Face()).IsValid()) return PK_ERROR_modeller_failure;
      if (!slot) {
        caps.push_back(filling.Face());
        continue;
      }
      *slot = filledCap(filling, wire);
      fill = slot;
      shift = 0;
    }
    if (fill->face.IsNull()) return PK_ERROR_modeller_failure;
    caps.push_back(TopoDS::Face(BRepBuilderAPI_Copy(fill->face).Shape()));
    Fitted f{{}, fill, shift};
    for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) {
      f.edges.push_back(TopoDS::Edge(e.Current()));
    }
    fitted.push_back(std::move(f));
  }
  TopoDS_Shape capped;
  if (heal == PK_FACE_heal_cap && !caps.empty()) {
    capped = cappedShell(sewn, caps);
  } else if (!caps.empty() && fitted.size() == caps.size()) {
    std::vector<TopoDS_Face> onEdges;
    for (const Fitted& f : fitted) {
      onEdges.push_back(capOnEdges(f.edges, f.shift, *f.fill));
      if (onEdges.back().IsNull()) onEdges.clear();
      if (onEdges.empty()) break;
    }
    if (!onEdges.empty()) capped = cappedShell(sewn, onEdges);
    if (!capped.IsNull()) {
      for (size_t i = 0; i < fitted.size(); ++i) {
        putOn(onEdges[i], fitted[i].edges, fitted[i].shift, *fitted[i].fill);
      }
      closedSolids(capped, solids);
      TopTools_MapOfShape capFaces;
      for (const TopoDS_Face& cap : onEdges) capFaces.Add(cap);
      bool passed = !solids.empty();
      for (const TopoDS_Shape& solid : solids) {
        passed = passed && capsCloseValidSolid(solid, capFaces);
      }
      if (passed) {
        valid = 1;
        return PK_ERROR_no_errors;
      }
      // Sewn as the fill's face is, on copies the caps did not touch.
      solids.clear();
      capped = TopoDS_Shape();
      sewn = joined();
      if (sewn.IsNull()) return PK_ERROR_modeller_failure;
    }
  }
  if (!capped.IsNull()) {
    sewn = capped;
  } else if (!caps.empty()) {
    BRepBuilderAPI_Sewing closing(1e-6);
    closing.Add(sewn);
    TopTools_ListOfShape added;
    added.Append(sewn);
    for (const TopoDS_Face& cap : caps) {
      closing.Add(cap);
      added.Append(cap);
    }
    sewn = sewWithin(closing, workFor(added)) ? closing.SewedShape() : TopoDS_Shape();
  }
  closedSolids(sewn, solids);
  return solids.empty() ? PK_ERROR_modeller_failure : PK_ERROR_no_errors;
}

// The faces with the caps cut from the body's own surfaces, when every opening has one and
// the solids pass the check (the caller then need not check them again); else false.
bool solidsWithCutFromCaps(const BodyView& v, const TopoDS_Shape& faces, bool planesOnly,
                           std::vector<TopoDS_Shape>& solids, int& openings) {
  const std::vector<TopoDS_Face> caps = cutFromCaps(v, faces, planesOnly);
  if (caps.empty()) return false;
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (TopoDS_Iterator it(faces); it.More(); it.Next()) builder.Add(all, it.Value());
  for (const TopoDS_Face& cap : caps) builder.Add(all, cap);
  std::vector<TopoDS_Shape> made;
  closedSolids(joinedCopies(all), made);
  if (made.empty()) return false;
  for (const TopoDS_Shape& solid : made) {
    if (!BRepCheck_Analyzer(solid).IsValid()) return false;
  }
  solids = std::move(made);
  openings = static_cast<int>(caps.size());
  return true;
}

// An opening whose edges all bound faces of one analytic surface, in pieces (a round split in
// halves), is closed by that surface too. The surface as a new one of its own, placed and
// parametrised as the face's is; null for other kinds.
Handle(Geom_Surface) analyticCopy(const BRepAdaptor_Surface& s) {
  switch (s.GetType()) {
    case GeomAbs_Plane:
      return new Geom_Plane(s.Plane());
    case GeomAbs_Cylinder:
      return new Geom_CylindricalSurface(s.Cylinder());
    case GeomAbs_Cone:
      return new Geom_ConicalSurface(s.Cone());
    case GeomAbs_Sphere:
      return new Geom_SphericalSurface(s.Sphere());
    case GeomAbs_Torus:
      return new Geom_ToroidalSurface(s.Torus());
    default:
      return nullptr;
  }
}

// Whether two faces' analytic surfaces are one, parameters included: a curve on one is a
// curve on the other.
bool sameParametrisedSurface(const BRepAdaptor_Surface& a, const BRepAdaptor_Surface& b) {
  constexpr double kAngle = 1e-9;
  const double near = Precision::Confusion();
  auto sameFrame = [&](const gp_Ax3& p, const gp_Ax3& q) {
    return p.Location().Distance(q.Location()) <= near &&
           p.Direction().IsEqual(q.Direction(), kAngle) &&
           p.XDirection().IsEqual(q.XDirection(), kAngle) && p.Direct() == q.Direct();
  };
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case GeomAbs_Plane:
      return sameFrame(a.Plane().Position(), b.Plane().Position());
    case GeomAbs_Cylinder:
      return sameFrame(a.Cylinder().Position(), b.Cylinder().Position()) &&
             std::abs(a.Cylinder().Radius() - b.Cylinder().Radius()) <= near;
    case GeomAbs_Cone:
      return sameFrame(a.Cone().Position(), b.Cone().Position()) &&
             std::abs(a.Cone().RefRadius() - b.Cone().RefRadius()) <= near &&
             std::abs(a.Cone().SemiAngle() - b.Cone().SemiAngle()) <= kAngle;
    case GeomAbs_Sphere:
      return sameFrame(a.Sphere().Position(), b.Sphere().Position()) &&
             std::abs(a.Sphere().Radius() - b.Sphere().Radius()) <= near;
    case GeomAbs_Torus:
      return sameFrame(a.Torus().Position(), b.Torus().Position()) &&
             std::abs(a.Torus().MajorRadius() - b.Torus().MajorRadius()) <= near &&
             std::abs(a.Torus().MinorRadius() - b.Torus().MinorRadius()) <= near;
    default:
      return false;
  }
}

// Where a surface of revolution reaches its axis beyond an opening that winds once round it:
// the v of the pole or apex met first going from the opening's v range [low, high] up (or
// down), as a sphere's pole, a cone's apex or a spindle torus's tip. False where the surface
// does not reach its axis that way.
bool poleBeyond(const BRepAdaptor_Surface& s, double low, double high, bool up, double& pole) {
  switch (s.GetType()) {
    case GeomAbs_Sphere:
      pole = up ? M_PI / 2 : -M_PI / 2;
      return up ? high < pole : low > pole;
    case GeomAbs_Cone: {
      const double sine = std::sin(s.Cone().SemiAngle());
      if (std::abs(sine) < 1e-12) return false;
      pole = -s.Cone().RefRadius() / sine;
      return up ? high < pole : low > pole;
    }
    case GeomAbs_Torus: {
      const double major = s.Torus().MajorRadius(), minor = s.Torus().MinorRadius();
      if (!(minor > major)) return false;
      const double first = std::acos(-major / minor);
      // The tips repeat every turn of v: the nearest beyond the opening, none within it.
      const double from = up ? high : low;
      double best = 0.0;
      bool found = false;
      for (double tip : {first, 2 * M_PI - first}) {
        const double turns = std::floor((from - tip) / (2 * M_PI));
        for (int k = -1; k <= 2; ++k) {
          const double at = tip + (turns + k) * 2 * M_PI;
          if (at >= low && at <= high) return false;
          if ((up ? at > high : at < low) && (!found || std::abs(at - from) < std::abs(best - from))) {
            best = at;
            found = true;
          }
        }
      }
      pole = best;
      return found;
    }
    default:
      return false;
  }
}

// An edge of an opening as the cap runs along it: the body's edge and the face across, its
// sense in the cap taken forward, its curve on the surface (moved by whole periods when the
// cap is made, to follow on from the edge before) and where it starts and ends.
struct CapEdge {
  TopoDS_Edge edge;  // the body's
  TopoDS_Face across;
  TopAbs_Orientation sense = TopAbs_FORWARD;
  Handle(Geom2d_Curve) pcurve;
  double first = 0.0, last = 0.0;
  gp_Pnt2d start, end;  // where the cap runs from and to
  TopoDS_Vertex from, to;
};

// The place in the cycle of the edge starting at an end of a seam of the face; the cycle's
// length when none does.
size_t seamStart(const TopoDS_Face& face, const std::vector<CapEdge>& cycle) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (!BRep_Tool::IsClosed(edge, face)) continue;
    for (TopoDS_Iterator end(edge); end.More(); end.Next()) {
      for (size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i].from.IsSame(end.Value())) return i;
      }
    }
  }
  return cycle.size();
}

// The cap of one opening on the analytic surface its faces across (oriented across) lie on:
// capSurface, a copy of surface; null when it cannot be made. Only a sole opening may wind
// round the surface to a pole.
TopoDS_Face capOfCycle(const BodyView& v, const std::vector<int>& acrossFaces,
                       const BRepAdaptor_Surface& surface, const Handle(Geom_Surface) & capSurface,
                       TopAbs_Orientation across, BRepBuilderAPI_Copy& copy,
                       std::vector<CapEdge>& cycle, bool sole) {
  // Where a seam of a face across meets the opening, the cycle starts there: a cap running to
  // a pole then takes its own seam along the same line, and merges with that face again.
  for (int f : acrossFaces) {
    const size_t start = seamStart(v.faces[f].shape, cycle);
    if (start < cycle.size()) {
      std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(start), cycle.end());
      break;
    }
  }

  // Curves moved by whole periods to follow on; the turns the cycle makes round the surface.
  const bool uClosed = surface.IsUPeriodic(), vClosed = surface.IsVPeriodic();
  const double uPeriod = uClosed ? surface.UPeriod() : 0.0;
  const double vPeriod = vClosed ? surface.VPeriod() : 0.0;
  auto wholePeriods = [](double gap, bool closed, double period) {
    return closed ? std::round(gap / period) * period : 0.0;
  };
  // Each edge's curve meets the one before within far less than a tenth of a turn.
  const double kGap = 1e-2;
  std::vector<gp_Vec2d> shifts(cycle.size(), gp_Vec2d(0, 0));
  for (size_t i = 1; i < cycle.size(); ++i) {
    const gp_Pnt2d before = cycle[i - 1].end.Translated(shifts[i - 1]);
    const gp_Vec2d gap(cycle[i].start, before);
    shifts[i] =
        gp_Vec2d(wholePeriods(gap.X(), uClosed, uPeriod), wholePeriods(gap.Y(), vClosed, vPeriod));
    if (gp_Vec2d(cycle[i].start.Translated(shifts[i]), before).Magnitude() > kGap)
      return TopoDS_Face();
  }
  const gp_Vec2d closing(cycle.front().start, cycle.back().end.Translated(shifts.back()));
  const double uTurns = uClosed ? std::round(closing.X() / uPeriod) : 0.0;
  const double vTurns = vClosed ? std::round(closing.Y() / vPeriod) : 0.0;
  if (gp_Vec2d(closing.X() - uTurns * uPeriod, closing.Y() - vTurns * vPeriod).Magnitude() > kGap)
    return TopoDS_Face();
  if (vTurns != 0.0 || std::abs(uTurns) > 1.0 || (uTurns != 0.0 && !sole)) return TopoDS_Face();

  // Points along the cycle as the cap sees it.
  std::vector<gp_Pnt2d> around;
  constexpr int kSamples = 8;
  for (size_t i = 0; i < cycle.size(); ++i) {
    const CapEdge& c = cycle[i];
    for (int k = 0; k < kSamples; ++k) {
      const double s = static_cast<double>(k) / kSamples;
      const double t = c.sense == TopAbs_FORWARD ? c.first + (c.last - c.first) * s
                                                 : c.last - (c.last - c.first) * s;
      around.push_back(c.pcurve->Value(t).Translated(shifts[i]));
    }
  }

  BRep_Builder builder;
  TopoDS_Face cap;
  builder.MakeFace(cap, capSurface, TopLoc_Location(), Precision::Confusion());
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  auto copied = [&](const TopoDS_Shape& s) { return copy.ModifiedShape(s); };
  for (size_t i = 0; i < cycle.size(); ++i) {
    const CapEdge& c = cycle[i];
    const TopoDS_Edge edge = TopoDS::Edge(copied(c.edge).Oriented(TopAbs_FORWARD));
    const Handle(Geom2d_Curve) moved = Handle(Geom2d_Curve)::DownCast(c.pcurve->Copy());
    moved->Translate(shifts[i]);
    builder.UpdateEdge(edge, moved, cap, BRep_Tool::Tolerance(edge));
    builder.Range(edge, cap, c.first, c.last);
    builder.Add(wire, edge.Oriented(c.sense));
  }
  if (uTurns == 0.0) {
    // Within the opening: it runs round the cap's inside, not round the rest of the surface.
    double area = 0.0;
    for (size_t i = 0; i < around.size(); ++i)
      area += around[i].XY().Crossed(around[(i + 1) % around.size()].XY());
    if (!(area > 0.0)) return TopoDS_Face();
  } else {
    // Winding once: the cap lies on its left, up the surface's v where it runs up its u.
    double low = around.front().Y(), high = low;
    for (const gp_Pnt2d& p : around) {
      low = std::min(low, p.Y());
      high = std::max(high, p.Y());
    }
    const bool up = uTurns > 0;
    double pole = 0.0;
    if (!poleBeyond(surface, low, high, up, pole)) return TopoDS_Face();
    const double uStart = cycle.front().start.X(), uEnd = uStart + uTurns * uPeriod;
    const double vStart = cycle.front().start.Y();
    const double tolerance = Precision::Confusion();
    // The seam from the opening's first vertex to the pole, along the surface's v.
    const Handle(Geom_Curve) meridian = capSurface->UIso(uStart);
    const TopoDS_Vertex corner = TopoDS::Vertex(copied(cycle.front().from));
    TopoDS_Vertex tip;
    builder.MakeVertex(tip, capSurface->Value(uStart, pole), tolerance);
    if (meridian->Value(vStart).Distance(BRep_Tool::Pnt(corner)) >
        BRep_Tool::Tolerance(corner) + tolerance)
      return TopoDS_Face();
    const bool rising = pole > vStart;
    TopoDS_Edge seam;
    builder.MakeEdge(seam, meridian, tolerance);
    builder.Add(seam, (rising ? corner : tip).Oriented(TopAbs_FORWARD));
    builder.Add(seam, (rising ? tip : corner).Oriented(TopAbs_REVERSED));
    const Handle(Geom2d_Line) atEnd = new Geom2d_Line(gp_Pnt2d(uEnd, 0), gp_Dir2d(0, 1));
    const Handle(Geom2d_Line) atStart = new Geom2d_Line(gp_Pnt2d(uStart, 0), gp_Dir2d(0, 1));
    // Taken forward the seam runs up v: at the end of the opening where the cap rises.
    builder.UpdateEdge(seam, rising ? atEnd : atStart, rising ? atStart : atEnd, cap, tolerance);
    builder.Range(seam, std::min(vStart, pole), std::max(vStart, pole));
    // The pole, a degenerate edge along u.
    TopoDS_Edge degenerate;
    builder.MakeEdge(degenerate);
    builder.UpdateEdge(degenerate, new Geom2d_Line(gp_Pnt2d(0, pole), gp_Dir2d(1, 0)), cap,
                       tolerance);
    builder.Degenerated(degenerate, Standard_True);
    builder.Add(degenerate, tip.Oriented(TopAbs_FORWARD));
    builder.Add(degenerate, tip.Oriented(TopAbs_REVERSED));
    builder.Range(degenerate, std::min(uStart, uEnd), std::max(uStart, uEnd));
    builder.Add(wire, seam.Oriented(rising ? TopAbs_FORWARD : TopAbs_REVERSED));
    builder.Add(wire, degenerate.Oriented(uEnd > uStart ? TopAbs_REVERSED : TopAbs_FORWARD));
    builder.Add(wire, seam.Oriented(rising ? TopAbs_REVERSED : TopAbs_FORWARD));
  }
  wire.Closed(Standard_True);
  builder.Add(cap, wire);
  cap.Orientation(TopAbs::Reverse(across));
  return cap;
}

// Caps on a surface, made of the faces' copies of the openings' edges, for faces of one body
// whose openings run along faces that all lie on one analytic surface (a round split in
// halves, or a cylinder a hole is drilled across, in and out): that surface within each
// opening, or where the only opening winds once round a surface of revolution, the surface
// from it to the pole or apex beyond, along a seam and a degenerate edge at the pole. None when
// the faces have no such openings.
// copy: the copier that made the faces' copies.
std::vector<TopoDS_Face> capsOnOneSurface(const BodyView& v, const TopoDS_Shape& faces,
                                          BRepBuilderAPI_Copy& copy) {
  const GivenFaces given(v, faces);
  if (given.empty()) return {};
  std::vector<int> acrossFaces;
  std::vector<std::pair<int, int>> free;  // edge, face across
  std::vector<int> givenAtOpening;
  for (const int f : given.indices()) {
    const FaceRec& face = v.faces[f];
    for (int l = face.firstLoop; l < face.firstLoop + face.nLoops; ++l) {
      for (int k = v.loops[l].firstFin; k < v.loops[l].firstFin + v.loops[l].nFins; ++k) {
        const EdgeRec& e = v.edges[v.fins[k].edge];
        if (e.nFins != 2) return {};
        const int a = v.faceOfFin(v.edgeFins[e.firstFin]);
        const int b = v.faceOfFin(v.edgeFins[e.firstFin + 1]);
        if (given[a] && given[b]) continue;
        const int far = given[a] ? b : a;
        free.emplace_back(v.fins[k].edge, far);
        if (std::find(acrossFaces.begin(), acrossFaces.end(), far) == acrossFaces.end())
          acrossFaces.push_back(far);
        if (givenAtOpening.empty() || givenAtOpening.back() != static_cast<int>(f))
          givenAtOpening.push_back(static_cast<int>(f));
      }
    }
  }
  // A single face across is cutFromCaps' where the opening is one of its inner loops; one
  // that winds round it (a recess at the axis of a domed or pointed end) or runs across its
  // seam (a hole drilled across a cylinder's) is capped here.
  if (free.empty()) return {};
  const TopoDS_Face& first = v.faces[acrossFaces.front()].shape;
  const BRepAdaptor_Surface surface(first, Standard_False);
  const Handle(Geom_Surface) capSurface = analyticCopy(surface);
  if (capSurface.IsNull()) return {};
  for (int f : acrossFaces) {
    const TopoDS_Face& face = v.faces[f].shape;
    if (face.Orientation() != first.Orientation()) return {};
    if (!sameParametrisedSurface(surface, BRepAdaptor_Surface(face, Standard_False))) return {};
  }
  // A given face on the surface would be covered by the cap.
  for (int f : givenAtOpening) {
    if (sameParametrisedSurface(surface, BRepAdaptor_Surface(v.faces[f].shape, Standard_False)))
      return {};
  }

  // Each edge's sense in the forward face across, once per face.
  std::vector<CapEdge> edges;
  for (int f : acrossFaces) {
    const TopoDS_Face forward = TopoDS::Face(v.faces[f].shape.Oriented(TopAbs_FORWARD));
    TopTools_DataMapOfShapeInteger uses;
    for (TopExp_Explorer ex(forward, TopAbs_EDGE); ex.More(); ex.Next()) {
      if (int* n = uses.ChangeSeek(ex.Current()))
        *n = -1;  // a seam
      else
        uses.Bind(ex.Current(), ex.Current().Orientation() == TopAbs_FORWARD ? 1 : 0);
    }
    for (const auto& [edge, far] : free) {
      if (far != f) continue;
      const int* n = uses.Seek(v.edges[edge].shape);
      if (!n || *n < 0) return {};
      CapEdge c;
      c.edge = v.edges[edge].shape;
      c.across = forward;
      // The cap runs along the opening against the face across.
      c.sense = *n == 1 ? TopAbs_REVERSED : TopAbs_FORWARD;
      c.pcurve = BRep_Tool::CurveOnSurface(c.edge, forward, c.first, c.last);
      if (c.pcurve.IsNull() || BRep_Tool::Degenerated(c.edge)) return {};
      const bool along = c.sense == TopAbs_FORWARD;
      c.start = c.pcurve->Value(along ? c.first : c.last);
      c.end = c.pcurve->Value(along ? c.last : c.first);
      const TopoDS_Edge oriented = TopoDS::Edge(c.edge.Oriented(c.sense));
      c.from = TopExp::FirstVertex(oriented, Standard_True);
      c.to = TopExp::LastVertex(oriented, Standard_True);
      if (c.from.IsNull() || c.to.IsNull()) return {};
      edges.push_back(c);
    }
  }
  if (edges.size() != free.size()) return {};

  // The openings as cycles, each edge starting where the one before ends.
  std::vector<std::vector<CapEdge>> cycles;
  std::vector<char> used(edges.size(), 0);
  for (size_t seed = 0; seed < edges.size(); ++seed) {
    if (used[seed]) continue;
    std::vector<CapEdge> cycle{edges[seed]};
    used[seed] = 1;
    while (!cycle.back().to.IsSame(cycle.front().from)) {
      int next = -1;
      for (size_t i = 0; i < edges.size(); ++i) {
        if (used[i] || !edges[i].from.IsSame(cycle.back().to)) continue;
        if (next >= 0) return {};
        next = static_cast<int>(i);
      }
      if (next < 0) return {};
      used[next] = 1;
      cycle.push_back(edges[next]);
    }
    cycles.push_back(std::move(cycle));
  }
  std::vector<TopoDS_Face> caps;
  for (std::vector<CapEdge>& cycle : cycles) {
    const TopoDS_Face cap = capOfCycle(v, acrossFaces, surface, capSurface, first.Orientation(),
                                       copy, cycle, cycles.size() == 1);
    if (cap.IsNull()) return {};
    caps.push_back(cap);
  }
  return caps;
}

// The faces closed by caps on the one surface their openings run along, when the solids pass
// the check; else false.
bool solidsWithOneSurfaceCap(const BodyView& v, const TopoDS_Shape& faces,
                             std::vector<TopoDS_Shape>& solids, int& openings) {
  BRepBuilderAPI_Copy copy(faces);
  const std::vector<TopoDS_Face> caps = capsOnOneSurface(v, faces, copy);
  if (caps.empty()) return false;
  std::vector<TopoDS_Face> all;
  for (TopExp_Explorer ex(copy.Shape(), TopAbs_FACE); ex.More(); ex.Next())
    all.push_back(TopoDS::Face(ex.Current()));
  all.insert(all.end(), caps.begin(), caps.end());
  const std::vector<std::vector<TopoDS_Face>> groups = connectedGroups(all);
  if (groups.size() != 1) return false;
  std::vector<TopoDS_Shape> made;
  closedSolids(shellOf(all), made);
  if (made.empty()) return false;
  for (const TopoDS_Shape& solid : made) {
    if (!BRepCheck_Analyzer(solid).IsValid()) return false;
  }
  solids = std::move(made);
  openings = static_cast<int>(caps.size());
  return true;
}

// The solid of a through notch closed exactly: when the faces are the walls of a notch cut
// through the body between two planar caps and open on one plane, its openings are a band
// round the walls, which the three faces on the caps' and that plane's surfaces bound where
// the cut took the material; a fill only comes near them (the kernel's notch fill says which
// faces qualify, and checks the solid and its volume). False when the faces are no such notch.
bool notchSolid(int n_faces, const PK_FACE_t* faces, std::vector<TopoDS_Shape>& solids) {
  PK_BODY_t body = 0;
  int n = 0;
  PK_FACE_t* made = nullptr;
  PK_FACE_t* sources = nullptr;
  if (FR_KERNEL_FACE_make_notch_fill(n_faces, faces, &body, &n, &made, &sources) !=
      PK_ERROR_no_errors)
    return false;
  std::free(made);
  std::free(sources);
  TopoDS_Shape solid;
  const bool found = bodyShape(body, solid) == PK_ERROR_no_errors;
  session().deleteBody(body);
  if (!found || solid.ShapeType() != TopAbs_SOLID) return false;
  solids.push_back(solid);
  return true;
}

// What solidsFromFaces made of one list of faces: its answer and solids, and whether those
// passed the local check. The recognition core asks for the same faces again and again while
// a feature is tried from several clues, and filling a curved opening is costly; the faces
// are shapes that never change, so the same faces give the same solids. Faces with no opening
// to heal give the same answer however openings are healed, so it serves both heal actions.
struct MadeSolids {
  std::vector<TopoDS_Shape> faces;  // as given, held so no freed face passes for one of them
  PK_TOKEN_t heal = 0;
  int openings = 0;
  bool oneBody = true;
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  std::vector<TopoDS_Shape> solids;
  int valid = -1;  // -1 not checked yet
};

// The least recently asked entry goes first: a feature tried from several clues asks for its
// faces again after many other sets (a ring of a few entries lost those and filled them anew).
class MadeSolidsCache {
 public:
  MadeSolids* find(const std::vector<TopoDS_Shape>& faces, PK_TOKEN_t heal, bool oneBody) {
    for (std::size_t i = 0; i < made_.size(); ++i) {
      MadeSolids& m = made_[i];
      if ((m.heal == heal || m.openings == 0) && m.oneBody == oneBody &&
          sameShapes(m.faces, faces)) {
        asked_[i] = ++clock_;
        return &m;
      }
    }
    return nullptr;
  }

  MadeSolids& add(MadeSolids entry) {
    const std::size_t oldest =
        static_cast<std::size_t>(std::min_element(asked_.begin(), asked_.end()) - asked_.begin());
    made_[oldest] = std::move(entry);
    asked_[oldest] = ++clock_;
    return made_[oldest];
  }

 private:
  static bool sameShapes(const std::vector<TopoDS_Shape>& a, const std::vector<TopoDS_Shape>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!a[i].IsEqual(b[i])) return false;
    }
    return true;
  }

  static constexpr std::size_t kEntries = 32;
  std::array<MadeSolids, kEntries> made_;
  std::array<unsigned long, kEntries> asked_{};  // when each was last made or found
  unsigned long clock_ = 0;
};

MadeSolidsCache& madeSolids() {
  static MadeSolidsCache cache;
  return cache;
}

}  // namespace

PK_ERROR_code_t PK_FACE_make_solid_bodies(int n_faces, const PK_FACE_t* faces,
                                          PK_TOKEN_t heal_action, PK_LOGICAL_t local_check,
                                          int* n_bodies, PK_BODY_t** bodies) {
  return guarded([&] {
    if (!n_bodies) return PK_ERROR_null_arg;
    if (n_faces < 1) return PK_ERROR_bad_value;
    if (!faces) return PK_ERROR_null_arg;
    if (heal_action != PK_FACE_heal_cap && heal_action != PK_FACE_heal_fill) {
      return PK_ERROR_bad_value;
    }
    TopTools_IndexedMapOfShape seen;
    std::vector<TopoDS_Shape> given;
    std::vector<PK_FACE_t> givenTags;
    const BodyView* first = nullptr;
    bool oneBody = true;
    for (int i = 0; i < n_faces; ++i) {
      BodyRef ref;
      const PK_ERROR_code_t err = session().resolve(faces[i], Kind::face, ref);
      if (err != PK_ERROR_no_errors) return err;
      if (!first) first = ref.view;
      oneBody = oneBody && ref.view == first;
      if (ref.view->faces[ref.index].surface < 0) return PK_ERROR_no_geometry;
      if (seen.Contains(ref.view->faces[ref.index].shape)) continue;
      seen.Add(ref.view->faces[ref.index].shape);
      given.push_back(ref.view->faces[ref.index].shape);
      givenTags.push_back(faces[i]);
    }
    MadeSolids* cached = madeSolids().find(given, heal_action, oneBody);
    const bool fresh = cached == nullptr;
    if (fresh) {
      MadeSolids entry;
      BRep_Builder builder;
      TopoDS_Compound shapes;
      builder.MakeCompound(shapes);
      for (const TopoDS_Shape& face : given) builder.Add(shapes, face);
      // A planar cap on an opening that is an inner loop of a plane of the body is that
      // plane inside the loop: cut from it, no plane is fitted to the loop's edges.
      if (oneBody &&
          solidsWithCutFromCaps(*first, shapes, heal_action == PK_FACE_heal_cap, entry.solids,
                                entry.openings)) {
        entry.valid = 1;
      } else if (heal_action == PK_FACE_heal_fill && oneBody &&
                 notchSolid(static_cast<int>(given.size()), givenTags.data(), entry.solids)) {
        entry.valid = 1;
        entry.openings = 1;
      } else if (heal_action == PK_FACE_heal_fill && oneBody &&
                 solidsWithOneSurfaceCap(*first, shapes, entry.solids, entry.openings)) {
        entry.valid = 1;
      } else {
        entry.err = solidsFromFaces(shapes, oneBody, heal_action, entry.solids, entry.openings,
                                    entry.valid);
      }
      entry.faces = std::move(given);
      entry.heal = heal_action;
      entry.oneBody = oneBody;
      cached = &madeSolids().add(std::move(entry));
    }
    if (cached->err != PK_ERROR_no_errors) return cached->err;
    if (local_check) {
      if (cached->valid < 0) {
        cached->valid = 1;
        for (const TopoDS_Shape& solid : cached->solids) {
          if (!BRepCheck_Analyzer(solid).IsValid()) cached->valid = 0;
        }
      }
      if (cached->valid == 0) return PK_ERROR_modeller_failure;
    }
    // Solids made again for the same faces are copies, geometry included: no two bodies
    // share a shape.
    std::vector<TopoDS_Shape> solids;
    for (const TopoDS_Shape& solid : cached->solids) {
      solids.push_back(fresh ? solid : BRepBuilderAPI_Copy(solid).Shape());
    }
    PK_ERROR_code_t err = PK_ERROR_no_errors;
    std::vector<PK_BODY_t> made;
    auto adoptAll = [&] {
      for (const TopoDS_Shape& solid : solids) {
        PK_BODY_t b = 0;
        const PK_ERROR_code_t e = adoptShape(solid, b);
        if (e != PK_ERROR_no_errors) return e;
        made.push_back(b);
        // Turned outward just now: the body check need not measure its volume.
        TopoDS_Shape adopted;
        if (bodyShape(b, adopted) == PK_ERROR_no_errors) rememberOutward(adopted);
      }
      return PK_ERROR_no_errors;
    };
    // One solid is adopted whole or not at all, as any new body is: only several need the
    // partition saved to be taken out again together.
    err = solids.size() == 1 ? adoptAll() : atomically(adoptAll);
    if (err != PK_ERROR_no_errors) return err;
    return answerList(made, n_bodies, bodies);
  });
}

PK_ERROR_code_t PK_BODY_transform(PK_BODY_t body, PK_TRANSF_t transf, double /*tolerance*/) {
  return guarded([&] {
    TopoDS_Shape root;
    PK_ERROR_code_t err = bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    Handle(TransfObject) t;
    err = transfOf(transf, t);
    if (err != PK_ERROR_no_errors) return err;
    const BodySlot* slot = session().body(body);
    if (lacksGeometry(*slot->view)) return PK_ERROR_no_geometry;
    // New shapes throughout (a copy), each old face, edge and vertex followed to its image.
    TopoDS_Shape moved;
    Handle(BRepTools_History) history;
    auto follow = [&](auto& op) {
      history = historyOf(root, [&op](const TopoDS_Shape& s) { return op.ModifiedShape(s); });
    };
    gp_Trsf similar;
    if (t->similarity(similar)) {
      BRepBuilderAPI_Transform op(root, similar, Standard_True);
      if (!op.IsDone()) return PK_ERROR_modeller_failure;
      moved = op.Shape();
      follow(op);
      for (TopExp_Explorer f(root, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Shape& image = op.ModifiedShape(f.Current());
        if (image.ShapeType() == TopAbs_FACE)
          shareMovedFaceBox(TopoDS::Face(f.Current()), TopoDS::Face(image), similar);
      }
    } else {
      BRepBuilderAPI_GTransform op(root, t->general(), Standard_True);
      if (!op.IsDone()) return PK_ERROR_modeller_failure;
      moved = op.Shape();
      follow(op);
    }
    return replaceBodyShape(body, moved, history);
  });
}
