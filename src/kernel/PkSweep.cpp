// Sweeping and revolving profiles, tapering faces, thickening and offsetting sheets.

#include "kernel/ki_model.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/KnownValid.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/PlaneNormal.h"
#include "kernel/pk_build.h"
#include "kernel/pk_sweep.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepSweep_Prism.hxx>
#include <BRepSweep_Revol.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <utility>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// The body's shape when it is a sheet or a wire with all its geometry.
PK_ERROR_code_t profileOf(PK_BODY_t body, TopoDS_Shape& root) {
  PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  const BodySlot* slot = session().body(body);
  if (lacksGeometry(*slot->view)) return PK_ERROR_no_geometry;
  const PK_TOKEN_t type = slot->view->bodyType;
  return type == PK_BODY_type_sheet || type == PK_BODY_type_wire ? PK_ERROR_no_errors
                                                                 : PK_ERROR_wrong_class;
}

// What a part of the profile swept out. The algorithms' own Generated lists leave out some
// faces of whole turns, so the sweep itself is asked. Its lookup fills a cache, hence the cast.
TopoDS_Shape sweptBy(BRepPrimAPI_MakePrism& op, const TopoDS_Shape& s) {
  return const_cast<BRepSweep_Prism&>(op.Prism()).Shape(s);
}
TopoDS_Shape sweptBy(BRepPrimAPI_MakeRevol& op, const TopoDS_Shape& s) {
  return const_cast<BRepSweep_Revol&>(op.Revol()).Shape(s);
}

// Frames each circle of the profile that lies in a plane through the axis, its centre off the
// axis, with its first direction pointing away from the axis: the sweep makes the torus such a
// circle spins only then, and a general surface of revolution otherwise, which the booleans
// after it work through far more slowly. Each edge keeps its points, its range turned with the
// frame, and takes its curve on each plane anew. profile is the sweep's own copy.
void frameCirclesOffTheAxis(const TopoDS_Shape& profile, const gp_Ax1& axis) {
  const gp_Dir& along = axis.Direction();
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndAncestors(profile, TopAbs_EDGE, TopAbs_FACE, facesOf);
  BRep_Builder builder;
  for (int i = 1; i <= facesOf.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(facesOf.FindKey(i));
    TopLoc_Location location;
    double a = 0, b = 0;
    const Handle(Geom_Circle) circle =
        Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(edge, location, a, b));
    if (circle.IsNull() || !location.IsIdentity()) continue;
    const gp_Ax2& frame = circle->Position();
    const gp_Dir& normal = frame.Direction();
    if (!normal.IsNormal(along, Precision::Angular())) continue;
    gp_Vec out(axis.Location(), frame.Location());
    out -= gp_Vec(along) * out.Dot(gp_Vec(along));
    if (out.Magnitude() <= Precision::Confusion() ||
        std::abs(out.Normalized().Dot(gp_Vec(normal))) > Precision::Angular())
      continue;
    const gp_Dir x(gp_Vec(normal).Crossed(out).Crossed(gp_Vec(normal)));
    const double turn = frame.XDirection().AngleWithRef(x, normal);
    if (std::abs(turn) <= Precision::Angular()) continue;
    const Handle(Geom_Circle) framed =
        new Geom_Circle(gp_Ax2(frame.Location(), normal, x), circle->Radius());
    // Every face of the edge must be a plane, on which the circle is laid anew.
    std::vector<std::pair<TopoDS_Face, Handle(Geom2d_Curve)>> laid;
    bool plain = true;
    for (const TopoDS_Shape& f : facesOf(i)) {
      const TopoDS_Face& face = TopoDS::Face(f);
      TopLoc_Location at;
      const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, at));
      plain = plain && !plane.IsNull() && at.IsIdentity() && !BRep_Tool::IsClosed(edge, face);
      if (!plain) break;
      laid.emplace_back(face, GeomProjLib::Curve2d(framed, a - turn, b - turn, plane));
      plain = !laid.back().second.IsNull();
    }
    if (!plain) continue;
    const double tolerance = BRep_Tool::Tolerance(edge);
    builder.UpdateEdge(edge, framed, tolerance);
    builder.Range(edge, a - turn, b - turn);
    for (const auto& [face, curve] : laid) builder.UpdateEdge(edge, curve, face, tolerance);
  }
}

// The profile's face and its plane when the profile is one planar face; a null plane else.
Handle(Geom_Plane) planarFace(const TopoDS_Shape& profile, TopoDS_Face& face) {
  int faces = 0;
  for (TopExp_Explorer ex(profile, TopAbs_FACE); ex.More(); ex.Next(), ++faces) {
    face = TopoDS::Face(ex.Current());
  }
  if (faces != 1) return Handle(Geom_Plane)();
  return Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
}

// The volume a profile of one planar face sweeps out along the path: its area times the
// path's height over its plane; -1 for any other profile.
double prismVolume(const TopoDS_Shape& profile, const gp_Vec& path) {
  TopoDS_Face face;
  const Handle(Geom_Plane) plane = planarFace(profile, face);
  if (plane.IsNull()) return -1.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return std::abs(props.Mass()) * std::abs(path.Dot(gp_Vec(plane->Pln().Axis().Direction())));
}

// The profile's one face when sweeping it along the path builds a solid whose validity is the
// face's own: a planar face whose every edge has a curve and length, moved across its plane.
// The prism's caps are then the face and its translate and each side is one edge swept, so
// checking the face gives the verdict of checking the whole solid. Null for any other profile.
TopoDS_Face prismCap(const TopoDS_Shape& profile, const gp_Vec& path) {
  TopoDS_Face face;
  const Handle(Geom_Plane) plane = planarFace(profile, face);
  if (plane.IsNull()) return TopoDS_Face();
  // A path near the plane gives thin slivers the whole check should judge.
  const gp_Dir normal = plane->Pln().Axis().Direction();
  if (std::abs(path.Dot(gp_Vec(normal))) < 0.1 * path.Magnitude()) return TopoDS_Face();
  // Edges or vertices outside the face would be swept into more than its prism.
  TopTools_IndexedMapOfShape inProfile, inFace;
  TopExp::MapShapes(profile, TopAbs_EDGE, inProfile);
  TopExp::MapShapes(face, TopAbs_EDGE, inFace);
  if (inProfile.Extent() != inFace.Extent()) return TopoDS_Face();
  inProfile.Clear();
  inFace.Clear();
  TopExp::MapShapes(profile, TopAbs_VERTEX, inProfile);
  TopExp::MapShapes(face, TopAbs_VERTEX, inFace);
  if (inProfile.Extent() != inFace.Extent()) return TopoDS_Face();
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return TopoDS_Face();
    double t0 = 0, t1 = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, t0, t1);
    if (curve.IsNull()) return TopoDS_Face();
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(edge, v0, v1);
    if (v0.IsNull() || v1.IsNull()) return TopoDS_Face();
    // A closed edge has one vertex; its middle must still lie away from it.
    const gp_Pnt mid = curve->Value((t0 + t1) / 2);
    const gp_Pnt p0 = BRep_Tool::Pnt(v0), p1 = BRep_Tool::Pnt(v1);
    const double tol = BRep_Tool::Tolerance(edge);
    if (p0.Distance(mid) <= tol || p1.Distance(mid) <= tol) return TopoDS_Face();
    if (!v0.IsSame(v1) && p0.Distance(p1) <= tol) return TopoDS_Face();
  }
  return face;
}

// Whether a swept result encloses no volume (a solid) or covers no area (a sheet): a profile
// swept along itself, or turned about an axis normal to its plane. The modelling library
// builds such shapes and its check passes them. `expected`, when not negative, is the
// volume the sweep should enclose: far above the limit it settles the question without
// integrating over every face of the result.
bool flattened(const TopoDS_Shape& result, double expected) {
  Bnd_Box box;
  BRepBndLib::Add(result, box);
  if (box.IsVoid()) return true;
  const double size = std::sqrt(box.SquareExtent());
  GProp_GProps props;
  if (!solidsOf(result).empty()) {
    if (expected > 1e-7 * size * size * size) return false;
    BRepGProp::VolumeProperties(result, props);
    return std::abs(props.Mass()) <= 1e-9 * size * size * size;
  }
  BRepGProp::SurfaceProperties(result, props);
  return props.Mass() <= 1e-9 * size * size;
}

// Sweeps or revolves a profile body in place: make(copy) builds the algorithm on a copy of
// the profile (the algorithms write curves into what they are given); its first shape takes
// the profile's tags.
// expect(profile) is the volume the result should enclose (see flattened); checked(profile,
// result) is the modelling library's verdict on the result.
template <typename Make, typename Expect, typename Checked>
PK_ERROR_code_t sweepProfile(PK_BODY_t body, PK_LOGICAL_t local_check, int* n_laterals,
                             PK_TOPOL_t** laterals, PK_TOPOL_t** bases, Make&& make,
                             Expect&& expect, Checked&& checked) {
  TopoDS_Shape root;
  PK_ERROR_code_t err = profileOf(body, root);
  if (err != PK_ERROR_no_errors) return err;
  BRepBuilderAPI_Copy copier(root, Standard_True, Standard_False);
  auto op = make(copier.Shape());
  op->Build();
  if (!op->IsDone()) return PK_ERROR_modeller_failure;
  const TopoDS_Shape result = op->Shape();
  if (flattened(result, expect(root))) return PK_ERROR_bad_value;
  if (local_check && !checked(root, result)) return PK_ERROR_modeller_failure;
  const Handle(BRepTools_History) history = historyOf(
      root, [&](const TopoDS_Shape& s) { return op->FirstShape(copier.ModifiedShape(s)); });
  const BodyView& view = *session().body(body)->view;
  std::vector<TopoDS_Shape> lateralShapes, baseEdges;
  for (const EdgeRec& edge : view.edges) {
    const TopoDS_Shape made = sweptBy(*op, copier.ModifiedShape(edge.shape));
    if (made.IsNull() || made.ShapeType() != TopAbs_FACE) continue;
    lateralShapes.push_back(made);
    baseEdges.push_back(edge.shape);
  }
  std::vector<PK_TOPOL_t> lateralTags, baseTags;
  err = atomically([&] {
    const PK_ERROR_code_t e = replaceBodyShape(body, result, history);
    if (e != PK_ERROR_no_errors) return e;
    for (size_t i = 0; i < lateralShapes.size(); ++i) {
      lateralTags.push_back(tagOf(body, lateralShapes[i]));
      baseTags.push_back(tagOf(body, op->FirstShape(copier.ModifiedShape(baseEdges[i]))));
    }
    return PK_ERROR_no_errors;
  });
  if (err != PK_ERROR_no_errors) return err;
  if (n_laterals) *n_laterals = static_cast<int>(lateralTags.size());
  if (laterals) *laterals = handOut(lateralTags);
  if (bases) *bases = handOut(baseTags);
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_BODY_sweep(PK_BODY_t body, PK_VECTOR_t path, PK_LOGICAL_t local_check,
                              int* n_laterals, PK_FACE_t** laterals, PK_TOPOL_t** bases) {
  return guarded([&] {
    if (!finite(path) || toVec(path).Magnitude() <= kNoLength) return PK_ERROR_bad_value;
    return sweepProfile(
        body, local_check, n_laterals, laterals, bases,
        [&](const TopoDS_Shape& copy) {
          return std::make_unique<BRepPrimAPI_MakePrism>(copy, toVec(path), Standard_False);
        },
        [&](const TopoDS_Shape& profile) { return prismVolume(profile, toVec(path)); },
        [&](const TopoDS_Shape& profile, const TopoDS_Shape& result) {
          const TopoDS_Face cap = prismCap(profile, toVec(path));
          return BRepCheck_Analyzer(cap.IsNull() ? result : cap).IsValid() == Standard_True;
        });
  });
}

PK_ERROR_code_t PK_BODY_spin(PK_BODY_t body, const PK_AXIS1_sf_t* axis, double angle,
                             PK_LOGICAL_t local_check, int* n_laterals, PK_TOPOL_t** laterals,
                             PK_TOPOL_t** bases) {
  return guarded([&] {
    if (!axis) return PK_ERROR_null_arg;
    gp_Dir dir;
    if (!finite(axis->location) || !toDir(axis->axis, dir)) return PK_ERROR_bad_value;
    if (!std::isfinite(angle) || std::abs(angle) < 1e-9) return PK_ERROR_bad_value;
    // A negative angle turns the other way round the axis; a whole turn closes.
    if (angle < 0) dir.Reverse();
    const double turn = std::min(std::abs(angle), 2 * M_PI);
    const gp_Ax1 ax(toPnt(axis->location), dir);
    return sweepProfile(
        body, local_check, n_laterals, laterals, bases,
        [&](const TopoDS_Shape& copy) {
          frameCirclesOffTheAxis(copy, ax);
          return std::make_unique<BRepPrimAPI_MakeRevol>(copy, ax, turn, Standard_False);
        },
        [](const TopoDS_Shape&) { return -1.0; },
        [](const TopoDS_Shape&, const TopoDS_Shape& result) {
          return BRepCheck_Analyzer(result).IsValid() == Standard_True;
        });
  });
}

namespace {

// Tapers the faces of one body, face i about the plane through through[i] normal to pull.
PK_ERROR_code_t taper(int n_faces, const PK_FACE_t* faces, const std::vector<gp_Pnt>& through,
                      const gp_Dir& pull, double angle, bool check) {
  if (!std::isfinite(angle) || std::abs(angle) >= M_PI / 2) return PK_ERROR_bad_value;
  BodyEntities selected;
  PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
  if (err != PK_ERROR_no_errors) return err;
  if (static_cast<int>(selected.indices.size()) != n_faces) return PK_ERROR_bad_value;
  const BodyView& view = *selected.view;
  if (lacksGeometry(view)) return PK_ERROR_no_geometry;
  // The draft writes into the shape it is given: it works on a copy.
  BRepBuilderAPI_Copy copier(view.root, Standard_True, Standard_False);
  BRepOffsetAPI_DraftAngle draft(copier.Shape());
  for (int i = 0; i < n_faces; ++i) {
    draft.Add(TopoDS::Face(copier.ModifiedShape(view.faces[selected.indices[i]].shape)), pull,
              angle, gp_Pln(through[i], pull));
    if (!draft.AddDone()) return PK_ERROR_modeller_failure;
  }
  draft.Build();
  if (!draft.IsDone()) return PK_ERROR_modeller_failure;
  const TopoDS_Shape result = draft.Shape();
  const Handle(BRepTools_History) history = historyOf(view.root, [&](const TopoDS_Shape& s) {
    return draft.ModifiedShape(copier.ModifiedShape(s));
  });
  if (check && localCheck(result, changedFaces(view.root, result)) != PK_local_check_ok) {
    return PK_ERROR_modeller_failure;
  }
  return replaceBodyShape(selected.bodyTag, result, history);
}

// A point of an edge (its middle) or vertex of the body, for a taper's neutral plane.
PK_ERROR_code_t pointOf(PK_TOPOL_t reference, int bodyTag, gp_Pnt& at) {
  BodyRef ref;
  if (session().resolve(reference, Kind::edge, ref) == PK_ERROR_no_errors) {
    double t0, t1;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(ref.view->edges[ref.index].shape, t0, t1);
    if (c.IsNull()) return PK_ERROR_no_geometry;
    at = c->Value((t0 + t1) / 2);
  } else if (session().resolve(reference, Kind::vertex, ref) == PK_ERROR_no_errors) {
    at = BRep_Tool::Pnt(ref.view->vertices[ref.index].shape);
  } else {
    EntityRef any;
    const PK_ERROR_code_t err = session().lookup(reference, any);
    return err != PK_ERROR_no_errors ? err : PK_ERROR_wrong_class;
  }
  return ref.bodyTag == bodyTag ? PK_ERROR_no_errors : PK_ERROR_not_in_body;
}

}  // namespace

PK_ERROR_code_t PK_FACE_taper(int n_faces, const PK_FACE_t* faces, const PK_TOPOL_t* references,
                              PK_VECTOR_t direction, double angle, double /*tolerance*/,
                              const PK_FACE_taper_o_t* options) {
  return guarded([&] {
    if (n_faces < 1) return PK_ERROR_bad_value;
    if (!faces || !references) return PK_ERROR_null_arg;
    const PK_FACE_taper_o_t defaults;
    const PK_FACE_taper_o_t& o = options ? *options : defaults;
    gp_Dir pull;
    if (!toDir(direction, pull)) return PK_ERROR_bad_value;
    BodyRef first;
    PK_ERROR_code_t err = session().resolve(faces[0], Kind::face, first);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<gp_Pnt> through(n_faces);
    for (int i = 0; i < n_faces; ++i) {
      err = pointOf(references[i], first.bodyTag, through[i]);
      if (err != PK_ERROR_no_errors) return err;
    }
    return taper(n_faces, faces, through, pull, angle, o.local_check == PK_local_check_yes);
  });
}

void TAPFAS(KI_tag_t faces, const double point[3], const double direction[3], double angle,
            int* ifail) {
  reported(ifail, [&] {
    if (!point || !direction) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(faces, Kind::list, ref);
    if (err != PK_ERROR_no_errors) return err;
    const std::vector<int> tags = session().list(faces)->tags;
    if (tags.empty()) return PK_ERROR_bad_value;
    gp_Dir pull;
    const PK_VECTOR_t p = vectorOf(point), d = vectorOf(direction);
    if (!finite(p) || !toDir(d, pull)) return PK_ERROR_bad_value;
    return taper(static_cast<int>(tags.size()), tags.data(),
                 std::vector<gp_Pnt>(tags.size(), toPnt(p)), pull, angle, true);
  });
}

namespace {

// Whether moving the faces by value along their normals turns some of them inside out: a
// distance past a radius of curvature on the concave side folds the face through its centre.
// The offset algorithm takes such a face for a smaller one facing the other way and reports
// success. Sampled on a 7 x 7 grid of each face's parameter box.
bool foldsOver(const TopoDS_Shape& root, double value) {
  constexpr int kSteps = 6;
  for (TopExp_Explorer it(root, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull()) continue;
    // The face's normal is the surface's turned round on a reversed face.
    const double along = face.Orientation() == TopAbs_REVERSED ? -value : value;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    GeomLProp_SLProps props(surface, 2, Precision::Confusion());
    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; j <= kSteps; ++j) {
        props.SetParameters(u0 + (u1 - u0) * i / kSteps, v0 + (v1 - v0) * j / kSteps);
        if (!props.IsCurvatureDefined()) continue;
        // A length along a principal direction is scaled by 1 - d k on the offset (the
        // library's curvature is positive where the surface bends towards its normal).
        for (double k : {props.MaxCurvature(), props.MinCurvature()}) {
          if (1 - along * k <= Precision::Confusion()) return true;
        }
      }
    }
  }
  return false;
}

// The plane of a planar face, placed where the face is (face sense not applied).
bool placedPlane(const TopoDS_Shape& face, gp_Pln& plane) {
  TopLoc_Location location;
  const Handle(Geom_Plane) surface =
      Handle(Geom_Plane)::DownCast(untrimmed(BRep_Tool::Surface(TopoDS::Face(face), location)));
  if (surface.IsNull()) return false;
  plane = surface->Pln().Transformed(location.Transformation());
  return true;
}

// The plane every face of the sheet lies on, when there is one.
bool onOnePlane(const TopoDS_Shape& root, gp_Pln& plane) {
  bool first = true;
  for (TopExp_Explorer it(root, TopAbs_FACE); it.More(); it.Next()) {
    gp_Pln own;
    if (!placedPlane(it.Current(), own)) return false;
    if (first) {
      plane = own;
      first = false;
    } else if (!own.Axis().IsParallel(plane.Axis(), Precision::Angular()) ||
               plane.Distance(own.Location()) > Precision::Confusion()) {
      return false;
    }
  }
  return !first;
}

// The faces of a thickened one-plane sheet that are neither the sheet's faces nor their
// translates across the thickness: its sides, which are all the thickening made anew.
TopoDS_Compound sidesOf(const TopoDS_Shape& solid, const gp_Pln& plane) {
  TopoDS_Compound sides;
  BRep_Builder make;
  make.MakeCompound(sides);
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
    gp_Pln own;
    if (placedPlane(it.Current(), own) && own.Axis().IsParallel(plane.Axis(), Precision::Angular()))
      continue;
    make.Add(sides, it.Current());
  }
  return sides;
}

// Every shell of the shape closed and oriented alike throughout.
bool shellsSound(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) {
    BRepCheck_Shell shell(TopoDS::Shell(it.Current()));
    if (shell.Closed() != BRepCheck_NoError || shell.Orientation() != BRepCheck_NoError) {
      return false;
    }
  }
  return true;
}

// The normal every face of a one-plane sheet has (face sense applied); false when the faces
// do not all face one way.
bool commonNormal(const TopoDS_Shape& root, const gp_Pln& plane, gp_Dir& normal) {
  bool first = true;
  for (TopExp_Explorer it(root, TopAbs_FACE); it.More(); it.Next()) {
    gp_Pln placed;
    if (!placedPlane(it.Current(), placed)) return false;
    gp_Dir own = planeNormal(placed);
    if (it.Current().Orientation() == TopAbs_REVERSED) own.Reverse();
    if (first) {
      normal = own;
      first = false;
    } else if (!own.IsEqual(normal, Precision::Angular())) {
      return false;
    }
  }
  return !first && normal.IsParallel(plane.Axis().Direction(), Precision::Angular());
}

// Whether every edge the sheet holds once (its boundary) is a line or a circle.
bool boundedByLinesAndCircles(const TopoDS_Shape& root) {
  TopTools_IndexedDataMapOfShapeListOfShape faces;
  TopExp::MapShapesAndAncestors(root, TopAbs_EDGE, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    if (faces(i).Extent() != 1) continue;
    const TopoDS_Edge& edge = TopoDS::Edge(faces.FindKey(i));
    if (BRep_Tool::Degenerated(edge)) continue;
    const GeomAbs_CurveType type = BRepAdaptor_Curve(edge).GetType();
    if (type != GeomAbs_Line && type != GeomAbs_Circle) return false;
  }
  return true;
}

// A one-plane sheet swept by value along its normal into one solid: each face sweeps a solid
// of its own, and the outer shell of them all leaves out the sides of the edges two faces
// share. The bottom faces are the sheet's own. Null when the sweep fails or does not close.
TopoDS_Shape prismOf(const TopoDS_Shape& sheet, const gp_Dir& normal, double value) {
  BRepPrimAPI_MakePrism sweep(sheet, gp_Vec(normal) * value, Standard_False, Standard_True);
  if (!sweep.IsDone() || sweep.Shape().IsNull()) return TopoDS_Shape();
  TopTools_IndexedDataMapOfShapeListOfShape owners;
  TopExp::MapShapesAndAncestors(sweep.Shape(), TopAbs_FACE, TopAbs_SOLID, owners);
  BRep_Builder make;
  TopoDS_Shell shell;
  make.MakeShell(shell);
  int solids = 0;
  for (TopExp_Explorer solid(sweep.Shape(), TopAbs_SOLID); solid.More(); solid.Next()) {
    ++solids;
    for (TopExp_Explorer face(solid.Current(), TopAbs_FACE); face.More(); face.Next()) {
      if (owners.FindFromKey(face.Current()).Extent() == 1) make.Add(shell, face.Current());
    }
  }
  if (solids == 0) return TopoDS_Shape();
  shell.Closed(BRep_Tool::IsClosed(shell));
  if (!shell.Closed()) return TopoDS_Shape();
  TopoDS_Solid solid;
  make.MakeSolid(solid);
  make.Add(solid, shell);
  return solid;
}

// Offsets (or thickens) a copy of the sheet's shape by value along its normal. A result that
// folds over or fails the modelling library's check is a failure. A sheet on one plane
// thickens into a prism whose caps are valid when the sheet is: the whole check, which costs
// more than the thickening on a flat pattern of many cut-outs, is then made of the sheet's
// (spared when the sheet was just found valid, as a sheet sewn and checked is) and the new
// sides'. A sheet whose boundary is all lines and circles is swept directly, its sides exact
// by making: the offset algorithm makes the same planes and cylinders for them, through
// intersections and a merge that cost more than the rest of a flat pattern. Other curves
// are left to it, whose sides for them are fitted surfaces a sweep would not give.
PK_ERROR_code_t offsetSheet(const TopoDS_Shape& root, double value, double tolerance, bool thicken,
                            TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  if (foldsOver(root, value)) return PK_ERROR_modeller_failure;
  gp_Pln plane;
  const bool prism = thicken && onOnePlane(root, plane);
  if (prism && !knownValid(root) && !BRepCheck_Analyzer(root).IsValid()) {
    return PK_ERROR_modeller_failure;
  }
  BRepBuilderAPI_Copy copier(root, Standard_True, Standard_False);
  gp_Dir normal;
  if (prism && boundedByLinesAndCircles(root) && commonNormal(root, plane, normal)) {
    const TopoDS_Shape swept = prismOf(copier.Shape(), normal, value);
    // The sides of a sweep are exact: each edge's own curve carried along a line, their
    // curves on the faces made with them. Only how they close up is left to see.
    if (!swept.IsNull() && shellsSound(swept)) {
      result = swept;
      TopTools_IndexedMapOfShape inResult;
      TopExp::MapShapes(result, TopAbs_FACE, inResult);
      history = historyOf(root, [&](const TopoDS_Shape& s) -> TopoDS_Shape {
        if (s.ShapeType() != TopAbs_FACE) return TopoDS_Shape();
        const TopoDS_Shape copy = copier.ModifiedShape(s);
        return inResult.Contains(copy) ? copy : TopoDS_Shape();
      });
      return PK_ERROR_no_errors;
    }
  }
  BRepOffset_MakeOffset offset;
  offset.Initialize(copier.Shape(), value, std::max(tolerance, 1e-7), BRepOffset_Skin,
                    Standard_False, Standard_False, GeomAbs_Intersection, thicken);
  offset.MakeOffsetShape();
  if (!offset.IsDone() || offset.Shape().IsNull()) return PK_ERROR_modeller_failure;
  if (!BRepCheck_Analyzer(prism ? TopoDS_Shape(sidesOf(offset.Shape(), plane)) : offset.Shape())
           .IsValid() ||
      (prism && !shellsSound(offset.Shape()))) {
    return PK_ERROR_modeller_failure;
  }
  result = offset.Shape();
  TopTools_IndexedMapOfShape inResult;
  TopExp::MapShapes(result, TopAbs_FACE, inResult);
  history = historyOf(root, [&](const TopoDS_Shape& s) -> TopoDS_Shape {
    if (s.ShapeType() != TopAbs_FACE) return TopoDS_Shape();
    const TopoDS_Shape copy = copier.ModifiedShape(s);
    if (inResult.Contains(copy)) return copy;
    // An offset face comes out as modified or as generated, depending on the algorithm's
    // path through it. Both lists live in the algorithm: each is read before the next call.
    for (int generated = 0; generated < 2; ++generated) {
      const TopTools_ListOfShape& images =
          generated ? offset.Generated(copy) : offset.Modified(copy);
      for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) {
        if (inResult.Contains(it.Value())) return it.Value();
      }
    }
    return TopoDS_Shape();
  });
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t sheetOf(PK_BODY_t body, TopoDS_Shape& root) {
  const PK_ERROR_code_t err = profileOf(body, root);
  if (err != PK_ERROR_no_errors) return err;
  return root.ShapeType() == TopAbs_SHELL ? PK_ERROR_no_errors : PK_ERROR_wrong_class;
}

}  // namespace

PK_ERROR_code_t PK_BODY_thicken_3(PK_BODY_t sheet, double front_offset, double back_offset,
                                  double tolerance, const PK_BODY_thicken_o_t* /*options*/) {
  return guarded([&] {
    if (!std::isfinite(front_offset) || !std::isfinite(back_offset) || front_offset < 0 ||
        back_offset < 0 || front_offset + back_offset <= kNoLength || !std::isfinite(tolerance)) {
      return PK_ERROR_bad_value;
    }
    TopoDS_Shape root;
    PK_ERROR_code_t err = sheetOf(sheet, root);
    if (err != PK_ERROR_no_errors) return err;
    TopoDS_Shape start = root;
    Handle(BRepTools_History) history;
    if (front_offset > 0 && back_offset > 0) {
      // Both ways: first out to the front, then thickened back through the sheet.
      err = offsetSheet(root, front_offset, tolerance, false, start, history);
      if (err != PK_ERROR_no_errors) return err;
    }
    const double value = back_offset > 0 ? -(front_offset + back_offset) : front_offset;
    TopoDS_Shape solid;
    Handle(BRepTools_History) second;
    err = offsetSheet(start, value, tolerance, true, solid, second);
    if (err != PK_ERROR_no_errors) return err;
    const std::vector<TopoDS_Shape> pieces = bodiesOf(solid);
    if (pieces.size() != 1 || pieces.front().ShapeType() != TopAbs_SOLID) {
      return PK_ERROR_modeller_failure;
    }
    if (!history.IsNull()) {
      history->Merge(second);
    } else {
      history = second;
    }
    return replaceBodyShape(sheet, pieces.front(), history);
  });
}

PK_ERROR_code_t PK_BODY_offset(PK_BODY_t sheet, double distance, double tolerance) {
  return guarded([&] {
    if (!std::isfinite(distance) || !std::isfinite(tolerance)) return PK_ERROR_bad_value;
    TopoDS_Shape root;
    PK_ERROR_code_t err = sheetOf(sheet, root);
    if (err != PK_ERROR_no_errors) return err;
    if (std::abs(distance) <= kNoLength) return PK_ERROR_no_errors;
    TopoDS_Shape result;
    Handle(BRepTools_History) history;
    err = offsetSheet(root, distance, tolerance, false, result, history);
    if (err != PK_ERROR_no_errors) return err;
    const std::vector<TopoDS_Shape> pieces = bodiesOf(result);
    if (pieces.size() != 1) return PK_ERROR_modeller_failure;
    return replaceBodyShape(sheet, pieces.front(), history);
  });
}

void OFFABY(KI_tag_t body, double distance, double tolerance, int /*option_1*/, int /*option_2*/,
            int* state, int* ifail) {
  reported(ifail, [&] {
    if (!state) return PK_ERROR_null_arg;
    *state = KI_offset_failed;
    const PK_ERROR_code_t err = PK_BODY_offset(body, distance, tolerance);
    if (err == PK_ERROR_no_errors) *state = KI_offset_ok;
    return err;
  });
}
