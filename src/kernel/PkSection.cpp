// Sections of bodies by surfaces, and imprinting of bodies, faces, curves and points.

#include "kernel/fr_imprint.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/CheckedBuild.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/Imprint.h"
#include "kernel/occt/Modify.h"
#include "kernel/pk_boolean.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Multiple of a vertex's tolerance beyond which it is off the cut, not on it.
constexpr double kClearOfCut = 100;

// A face on the surface large enough to cut everything in the box.
TopoDS_Face cuttingFace(const Handle(Geom_Surface) & surface, const Bnd_Box& box) {
  // Starts from the surface's natural parameter bounds, then narrows the infinite ones to what the
  // box needs, because the splitter's tool has to be a finite face.
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  // The box diagonal plus a small constant, so the overhang grows with the body and is never zero.
  const double margin = std::sqrt(box.SquareExtent()) + 1e-3;
  // The ranges start inverted, so the first projected corner sets both ends; if no corner
  // projects, low stays above high and limit can tell.
  double pu0 = Precision::Infinite(), pu1 = -Precision::Infinite();
  double pv0 = Precision::Infinite(), pv1 = -Precision::Infinite();
  for (int k = 0; k < 8; ++k) {
    // The three bits of k pick the corner: k = 5, binary 101, gives xmax, ymin, zmax.
    const gp_Pnt corner(k & 1 ? xmax : xmin, k & 2 ? ymax : ymin, k & 4 ? zmax : zmin);
    GeomAPI_ProjectPointOnSurf projection(corner, surface);
    if (projection.NbPoints() == 0) continue;
    double u, v;
    projection.LowerDistanceParameters(u, v);
    pu0 = std::min(pu0, u);
    pu1 = std::max(pu1, u);
    pv0 = std::min(pv0, v);
    pv1 = std::max(pv1, v);
  }
  // Periodic directions go all the way round; unbounded ones as far as the box reaches.
  auto limit = [margin](bool periodic, double period, double& lo, double& hi, double plo,
                        double phi) {
    if (periodic) {
      // A direction that is neither periodic nor infinite passes through unchanged and keeps its
      // full natural range.
      hi = lo + period;
    } else if (Precision::IsInfinite(lo) || Precision::IsInfinite(hi)) {
      // No corner gave a parameter here, so a range around zero is used in place of the inverted
      // one.
      if (plo > phi) {
        plo = -margin;
        phi = margin;
      }
      // Taking max and min keeps the finite end of a half-infinite direction: bounds from 0 to
      // infinity, corners at 2 to 5 and a margin of 10 give 0 to 15.
      lo = std::max(lo, plo - margin);
      hi = std::min(hi, phi + margin);
    }
  };
  // The period is asked for only after the periodic test, since the surface raises an exception
  // when it has none.
  limit(surface->IsUPeriodic(), surface->IsUPeriodic() ? surface->UPeriod() : 0, u0, u1, pu0, pu1);
  limit(surface->IsVPeriodic(), surface->IsVPeriodic() ? surface->VPeriod() : 0, v0, v1, pv0, pv1);
  return BRepBuilderAPI_MakeFace(surface, u0, u1, v0, v1, Precision::Confusion());
}

// Signed distance of a point from the surface, positive on its normal's side.
double sideOf(const Handle(Geom_Surface) & surface, const gp_Pnt& p) {
  // Measures from the nearest foot point along the normal there: for a plane at z = 0 with its
  // normal up, a point at z = -3 gives -3. Zero also stands for "cannot tell", when there is no
  // foot or no normal.
  GeomAPI_ProjectPointOnSurf projection(p, surface);
  if (projection.NbPoints() == 0) return 0;
  double u, v;
  projection.LowerDistanceParameters(u, v);
  gp_Pnt foot;
  gp_Vec du, dv;
  surface->D1(u, v, foot, du, dv);
  // The sign follows the surface's own parametrisation, the cross product of its u and v
  // derivatives.
  const gp_Vec normal = du.Crossed(dv);
  // Where the derivatives vanish or run parallel, as at a sphere's pole, there is no normal to
  // normalise.
  if (normal.Magnitude() <= kNoDirection) return 0;
  return gp_Vec(foot, p).Dot(normal.Normalized());
}

// Which side of the surface a piece is on: its vertex or face centre furthest from the
// surface says (a piece touches the surface only along its cut). A point well clear of the
// surface settles it; the face centres, whose areas cost an integration each, are needed
// only for a piece whose every vertex lies on the cut.
bool inFront(const Handle(Geom_Surface) & surface, const TopoDS_Shape& piece) {
  // Holds the signed distance of largest size so far: after 0.01, a point at -0.02 replaces it.
  // The strict comparison means a zero from sideOf never displaces a real distance.
  double best = 0;
  auto consider = [&](const gp_Pnt& p) {
    const double d = sideOf(surface, p);
    if (std::abs(d) > std::abs(best)) best = d;
    return std::abs(d);
  };
  // The map holds a vertex shared by several edges once, so it is projected once.
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(piece, TopAbs_VERTEX, vertices);
  bool settled = false;
  double largestTolerance = Precision::Confusion();
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(vertices(i));
    const double tolerance = std::max(BRep_Tool::Tolerance(vertex), Precision::Confusion());
    largestTolerance = std::max(largestTolerance, tolerance);
    // The loop goes on after a clear vertex is found, so the furthest of all the vertices decides,
    // not the first clear one.
    if (consider(BRep_Tool::Pnt(vertex)) > kClearOfCut * tolerance) settled = true;
  }
  // Reached unsettled when all vertices hug the surface, as with a spherical cap cut by a plane,
  // whose rim vertices lie on the cut while its area's centre does not. With vertices at the
  // default tolerance of 1e-7, a centre counts as clear beyond 1e-5.
  for (TopExp_Explorer ex(piece, TopAbs_FACE); !settled && ex.More(); ex.Next()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(ex.Current(), props);
    // Mass is the face's area here; without area the centre means nothing and the face is passed
    // over.
    if (props.Mass() > 0 && consider(props.CentreOfMass()) > kClearOfCut * largestTolerance)
      settled = true;
  }
  // A piece whose best distance is still zero counts as behind.
  return best > 0;
}

// The pieces of a cut body: its solids; a sheet's faces falls apart along the cut, so they
// are joined into sheets on each side of the surface separately.
std::vector<TopoDS_Shape> sectionPieces(const Handle(Geom_Surface) & surface,
                                        const TopoDS_Shape& result) {
  // One solid anywhere in the result is enough to take this path; the sorting by side below is for
  // results made of faces alone or with no faces.
  if (TopExp_Explorer(result, TopAbs_SOLID).More()) return bodiesOf(result);
  BRep_Builder builder;
  TopoDS_Compound sides[2];
  builder.MakeCompound(sides[0]);
  builder.MakeCompound(sides[1]);
  bool faces = false;
  for (TopExp_Explorer ex(result, TopAbs_FACE); ex.More(); ex.Next()) {
    // Index 0 collects the front and 1 the back. Each face is judged alone, before joining, so
    // faces on opposite sides of the cut are never joined across it.
    builder.Add(sides[inFront(surface, ex.Current()) ? 0 : 1], ex.Current());
    faces = true;
  }
  // With no faces, as for a wire body, there is nothing to sort and the result is taken as it
  // stands.
  if (!faces) return bodiesOf(result);
  std::vector<TopoDS_Shape> pieces = bodiesOf(sides[0]);
  for (const TopoDS_Shape& piece : bodiesOf(sides[1])) pieces.push_back(piece);
  return pieces;
}

}  // namespace

PK_ERROR_code_t PK_section_r_f(PK_section_r_t* results) {
  if (!results) return PK_ERROR_no_errors;
  // Releases the arrays only; the bodies whose tags they held are not touched. As free accepts
  // null and the struct is reset afterwards, a second call on it does nothing.
  std::free(results->front_bodies);
  std::free(results->back_bodies);
  *results = PK_section_r_t{};
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t PK_BODY_section_with_surf(PK_BODY_t body, PK_SURF_t surf,
                                          const PK_BODY_section_o_t* /*options*/,
                                          PK_TOPOL_track_r_t* tracking, PK_section_r_t* results) {
  // Cuts the body with a finite face on the surface, sorts the pieces by side, then gives them
  // body tags. The result struct is written only after the last step that can return an error
  // code, so until then it keeps what the caller had in it.
  return guarded([&] {
    if (!results) return PK_ERROR_null_arg;
    TopoDS_Shape root;
    PK_ERROR_code_t err = wholeBody(body, root);
    if (err != PK_ERROR_no_errors) return err;
    Handle(Geom_Surface) surface;
    err = surfaceOf(surf, surface);
    if (err != PK_ERROR_no_errors) return err;
    Bnd_Box box;
    BRepBndLib::Add(root, box);
    // A body without extent is turned away here, since reading the limits of a void box in
    // cuttingFace would raise an exception.
    if (box.IsVoid()) return PK_ERROR_bad_value;
    CheckedSplitter splitter;
    TopTools_ListOfShape objects, tools;
    objects.Append(root);
    // The face is built on a copy, so the split works on geometry separate from the caller's
    // surface, while the original serves for the side tests.
    tools.Append(cuttingFace(Handle(Geom_Surface)::DownCast(surface->Copy()), box));
    splitter.SetArguments(objects);
    splitter.SetTools(tools);
    if (!buildOnModel(splitter)) return PK_ERROR_modeller_failure;
    std::vector<TopoDS_Shape> front, back;
    for (const TopoDS_Shape& piece : sectionPieces(surface, splitter.Shape())) {
      (inFront(surface, piece) ? front : back).push_back(piece);
    }
    // Front pieces go first, because the tags are later divided by position alone.
    std::vector<TopoDS_Shape> pieces = front;
    pieces.insert(pieces.end(), back.begin(), back.end());
    std::vector<PK_BODY_t> bodies;
    err = atomically([&] { return distribute(body, pieces, splitter.History(), bodies); });
    if (err != PK_ERROR_no_errors) return err;
    // Relies on distribute giving one tag per piece in the order passed: with two front pieces and
    // one back, tags 0 and 1 are front and tag 2 is back.
    const std::vector<PK_BODY_t> frontBodies(bodies.begin(), bodies.begin() + front.size());
    const std::vector<PK_BODY_t> backBodies(bodies.begin() + front.size(), bodies.end());
    results->front_bodies = handOut(frontBodies);
    results->n_front_bodies = static_cast<int>(frontBodies.size());
    results->back_bodies = handOut(backBodies);
    results->n_back_bodies = static_cast<int>(backBodies.size());
    if (tracking) *tracking = PK_TOPOL_track_r_t{};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_imprint_r_f(PK_imprint_r_t* results) {
  if (!results) return PK_ERROR_no_errors;
  // Frees the four arrays that answer fills; the edges and vertices they name stay in their
  // bodies. The reset below leaves null pointers, so calling again is harmless.
  std::free(results->target_edges);
  std::free(results->tool_edges);
  std::free(results->target_vertices);
  std::free(results->tool_vertices);
  *results = PK_imprint_r_t{};
  return PK_ERROR_no_errors;
}

namespace {

// Writes each array together with its count. A side that was not imprinted arrives as empty lists,
// so its counts are zero.
void answer(const Imprinted& target, const Imprinted& tool, PK_imprint_r_t& r) {
  r.target_edges = handOut(target.edges);
  r.n_target_edges = static_cast<int>(target.edges.size());
  r.tool_edges = handOut(tool.edges);
  r.n_tool_edges = static_cast<int>(tool.edges.size());
  r.target_vertices = handOut(target.vertices);
  r.n_target_vertices = static_cast<int>(target.vertices.size());
  r.tool_vertices = handOut(tool.vertices);
  r.n_tool_vertices = static_cast<int>(tool.vertices.size());
}

// The faces' bodies, each once in order of first appearance; all faces must be live faces.
PK_ERROR_code_t facesAndBodies(int n, const PK_FACE_t* faces, TopoDS_Compound& shapes,
                               std::vector<PK_BODY_t>& bodies) {
  // The count is tested before the pointer, so no faces with a null array reports a bad value, not
  // a null argument.
  if (n < 1) return PK_ERROR_bad_value;
  if (!faces) return PK_ERROR_null_arg;
  BRep_Builder builder;
  builder.MakeCompound(shapes);
  for (int i = 0; i < n; ++i) {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(faces[i], Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    // A face listed twice is added twice, but its body is recorded once: faces of bodies 7, 9, 7
    // give the bodies 7, 9. The compound may therefore span several bodies.
    builder.Add(shapes, ref.view->faces[ref.index].shape);
    if (std::find(bodies.begin(), bodies.end(), ref.bodyTag) == bodies.end()) {
      bodies.push_back(ref.bodyTag);
    }
  }
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_BODY_imprint_body(PK_BODY_t target, PK_BODY_t tool,
                                     const PK_BODY_imprint_o_t* options, PK_imprint_r_t* results) {
  return guarded([&] {
    if (!results) return PK_ERROR_null_arg;
    const PK_BODY_imprint_o_t defaults;
    const PK_BODY_imprint_o_t& o = options ? *options : defaults;
    TopoDS_Shape targetRoot, toolRoot;
    PK_ERROR_code_t err = wholeBody(target, targetRoot);
    if (err == PK_ERROR_no_errors) err = wholeBody(tool, toolRoot);
    if (err != PK_ERROR_no_errors) return err;
    // Compared only after both tags have been resolved, so a bad tag is reported as such even when
    // the same one is passed twice.
    if (target == tool) return PK_ERROR_bad_value;
    TopoDS_Shape meeting;
    // The meeting edges are computed once, before either body changes, so both sides are imprinted
    // with the same edges.
    err = sectionEdges(targetRoot, toolRoot, meeting);
    if (err != PK_ERROR_no_errors) return err;
    Imprinted onTarget, onTool;
    err = atomically([&] {
      PK_ERROR_code_t e = PK_ERROR_no_errors;
      if (o.imprint_target) e = imprintOn(target, meeting, onTarget);
      // The tool is tried only if the target's imprint succeeded or was switched off, and the
      // first error becomes the result of the whole step.
      if (e == PK_ERROR_no_errors && o.imprint_tool) e = imprintOn(tool, meeting, onTool);
      return e;
    });
    if (err != PK_ERROR_no_errors) return err;
    answer(onTarget, onTool, *results);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_FACE_imprint_faces(int n_targets, const PK_FACE_t* targets, int n_tools,
                                      const PK_FACE_t* tools, const PK_FACE_imprint_o_t* options,
                                      PK_imprint_r_t* results) {
  return guarded([&] {
    if (!results) return PK_ERROR_null_arg;
    const PK_FACE_imprint_o_t defaults;
    const PK_FACE_imprint_o_t& o = options ? *options : defaults;
    TopoDS_Compound targetFaces, toolFaces;
    std::vector<PK_BODY_t> targetBodies, toolBodies;
    PK_ERROR_code_t err = facesAndBodies(n_targets, targets, targetFaces, targetBodies);
    if (err == PK_ERROR_no_errors) err = facesAndBodies(n_tools, tools, toolFaces, toolBodies);
    if (err != PK_ERROR_no_errors) return err;
    // A face cannot be target and tool at once. The scan may read both arrays freely, since
    // facesAndBodies has already refused null arrays and counts below one.
    for (int i = 0; i < n_tools; ++i) {
      if (std::count(targets, targets + n_targets, tools[i]) > 0) return PK_ERROR_bad_value;
    }
    TopoDS_Shape meeting;
    // The section is taken between the listed faces only, so places where other faces of the same
    // bodies meet add no edges, although imprintOn is then given the whole body.
    err = sectionEdges(targetFaces, toolFaces, meeting);
    if (err != PK_ERROR_no_errors) return err;
    Imprinted onTargets, onTools;
    err = atomically([&] {
      // A body holding both targets and tools is imprinted once, its new edges reported as
      // the targets'.
      for (PK_BODY_t b : targetBodies) {
        // The flag does not change during the loop, so when it is off the loop ends on its first
        // pass.
        if (!o.imprint_target) break;
        const PK_ERROR_code_t e = imprintOn(b, meeting, onTargets);
        if (e != PK_ERROR_no_errors) return e;
      }
      for (PK_BODY_t b : toolBodies) {
        if (!o.imprint_tool) break;
        // The skip applies only if the target pass ran. With target body 7 and tool bodies 7 and
        // 9, body 7 is reported under targets and 9 under tools; with imprint_target off, both are
        // handled as tools.
        if (o.imprint_target &&
            std::find(targetBodies.begin(), targetBodies.end(), b) != targetBodies.end()) {
          continue;
        }
        const PK_ERROR_code_t e = imprintOn(b, meeting, onTools);
        if (e != PK_ERROR_no_errors) return e;
      }
      return PK_ERROR_no_errors;
    });
    if (err != PK_ERROR_no_errors) return err;
    answer(onTargets, onTools, *results);
    return PK_ERROR_no_errors;
  });
}

namespace {

// The curve over the interval as an edge of its own.
PK_ERROR_code_t curveEdge(PK_CURVE_t curve, const PK_INTERVAL_t& interval, TopoDS_Edge& edge) {
  Handle(Geom_Curve) c;
  double t0 = 0, t1 = 0;
  const PK_ERROR_code_t err = curveOver(curve, interval, c, t0, t1);
  if (err != PK_ERROR_no_errors) return err;
  // The edge gets its own copy of the curve, so what is later done to the edge does not reach the
  // caller's curve. An interval the maker cannot turn into an edge is answered as a bad value.
  BRepBuilderAPI_MakeEdge make(Handle(Geom_Curve)::DownCast(c->Copy()), t0, t1);
  if (!make.IsDone()) return PK_ERROR_bad_value;
  edge = make.Edge();
  return PK_ERROR_no_errors;
}

// The largest distance from a point of the edge to the shape (the edge sampled).
double farthestNearest(const TopoDS_Edge& edge, const TopoDS_Shape& shape) {
  // Sixteen steps make seventeen points, both ends included. The result is thus an estimate that
  // can fall a little short of the true maximum, which the caller makes up for with slack.
  constexpr int kSamples = 16;
  double first = 0, last = 0;
  // The edge must carry a 3D curve, as those made by curveEdge do.
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  double reach = 0;
  for (int k = 0; k <= kSamples; ++k) {
    const gp_Pnt p = curve->Value(first + (last - first) * k / kSamples);
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
    // A sample whose distance could not be computed is left out and does not count as zero or as
    // an error.
    if (distance.IsDone()) reach = std::max(reach, distance.Value());
  }
  return reach;
}

PK_ERROR_code_t imprintCurve(PK_BODY_t body, const TopoDS_Shape& within, PK_CURVE_t curve,
                             const PK_INTERVAL_t& interval, int* n_new_edges, PK_EDGE_t** new_edges,
                             int* n_new_vertices, PK_VERTEX_t** new_vertices) {
  // Shared by the body and face entry points: a null "within" imprints the whole curve, while a
  // face first trims the curve to the stretch lying on it.
  TopoDS_Edge edge;
  PK_ERROR_code_t err = curveEdge(curve, interval, edge);
  if (err != PK_ERROR_no_errors) return err;
  TopoDS_Shape tool = edge;
  if (!within.IsNull()) {
    // Only the part of the curve on the face. Not the two-shape constructor: it builds at once,
    // before the face could be protected.
    BRepAlgoAPI_Common common;
    TopTools_ListOfShape objects, tools;
    objects.Append(edge);
    tools.Append(within);
    common.SetArguments(objects);
    common.SetTools(tools);
    if (!buildOnModel(common)) return PK_ERROR_modeller_failure;
    tool = common.Shape();
    // The operation can succeed and still be empty, when no stretch of the curve lies on the face;
    // that is put down to the arguments.
    if (!TopExp_Explorer(tool, TopAbs_EDGE).More()) return PK_ERROR_bad_value;
  }
  Imprinted made;
  err = atomically([&] { return imprintOn(body, tool, made); });
  if (err != PK_ERROR_no_errors) return err;
  // Each output is optional. handOut is called only when there is a pointer to receive the array,
  // so none is made without an owner.
  if (n_new_edges) *n_new_edges = static_cast<int>(made.edges.size());
  if (new_edges) *new_edges = handOut(made.edges);
  if (n_new_vertices) *n_new_vertices = static_cast<int>(made.vertices.size());
  if (new_vertices) *new_vertices = handOut(made.vertices);
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_BODY_imprint_curve(PK_BODY_t body, PK_CURVE_t curve, PK_INTERVAL_t interval,
                                      int* n_new_edges, PK_EDGE_t** new_edges, int* n_new_vertices,
                                      PK_VERTEX_t** new_vertices) {
  return guarded([&] {
    // The root is fetched only to check the tag; the null shape passed below means the curve is
    // not trimmed to a face.
    TopoDS_Shape root;
    const PK_ERROR_code_t err = wholeBody(body, root);
    if (err != PK_ERROR_no_errors) return err;
    return imprintCurve(body, TopoDS_Shape(), curve, interval, n_new_edges, new_edges,
                        n_new_vertices, new_vertices);
  });
}

PK_ERROR_code_t PK_FACE_imprint_curve(PK_FACE_t face, PK_CURVE_t curve, PK_INTERVAL_t interval,
                                      int* n_new_edges, PK_EDGE_t** new_edges, int* n_new_vertices,
                                      PK_VERTEX_t** new_vertices) {
  return guarded([&] {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    // The face limits where the curve counts, but the imprint is made on the body that owns it.
    return imprintCurve(ref.bodyTag, ref.view->faces[ref.index].shape, curve, interval, n_new_edges,
                        new_edges, n_new_vertices, new_vertices);
  });
}

PK_ERROR_code_t PK_BODY_imprint_cus_normal(PK_BODY_t body, int n_curves, const PK_CURVE_t* curves,
                                           const PK_INTERVAL_t* intervals, double tolerance,
                                           const PK_BODY_imprint_cus_normal_o_t* /*options*/) {
  return guarded([&] {
    if (n_curves < 1) return PK_ERROR_bad_value;
    if (!curves || !intervals) return PK_ERROR_null_arg;
    // Only NaN and infinities are refused; zero or a negative tolerance is allowed and selects the
    // default of 1e-6 below.
    if (!std::isfinite(tolerance)) return PK_ERROR_bad_value;
    TopoDS_Shape root;
    PK_ERROR_code_t err = wholeBody(body, root);
    if (err != PK_ERROR_no_errors) return err;
    // The projection may write into the shape it projects onto: it is given a copy.
    BRepOffsetAPI_NormalProjection projection(BRepBuilderAPI_Copy(root).Shape());
    const double tol = tolerance > 0 ? tolerance : 1e-6;
    // The same tolerance serves in space and in parameter space; the projected curves are to be
    // C2, of degree 14 at most, with up to 16 segments.
    projection.SetParams(tol, tol, GeomAbs_C2, 14, 16);
    // A curve lands on the faces nearest to it, not also on faces behind them (the far side
    // of a block is as much "normal" to it as the near side).
    double reach = 0;
    for (int i = 0; i < n_curves; ++i) {
      TopoDS_Edge edge;
      err = curveEdge(curves[i], intervals[i], edge);
      if (err != PK_ERROR_no_errors) return err;
      // One reach is kept for all curves, the largest found, because the projection takes a single
      // distance limit.
      reach = std::max(reach, farthestNearest(edge, root));
      projection.Add(edge);
    }
    // Has to be set before Build and after every curve was measured. For a curve 0.02 above a
    // block 0.03 thick, the limit at the default tolerance is 0.020021: the near face is within
    // it, the far one at 0.05 is not.
    projection.SetMaxDistance(reach * (1 + 1e-3) + tol);
    projection.Build();
    if (!projection.IsDone()) return PK_ERROR_modeller_failure;
    const TopoDS_Shape projected = projection.Projection();
    // A projection that ran but left no edge means the curves miss the body within the limit, so
    // it is reported as a bad value, not a modeller failure.
    if (projected.IsNull() || !TopExp_Explorer(projected, TopAbs_EDGE).More()) {
      return PK_ERROR_bad_value;
    }
    Imprinted made;
    return atomically([&] { return imprintOn(body, projected, made); });
  });
}

PK_ERROR_code_t PK_EDGE_imprint_point(PK_EDGE_t edge, PK_POINT_t point, PK_VERTEX_t* new_vertex,
                                      PK_EDGE_t* new_edge) {
  return guarded([&] {
    if (!new_vertex || !new_edge) return PK_ERROR_null_arg;
    BodyRef ref;
    PK_ERROR_code_t err = session().resolve(edge, Kind::edge, ref);
    if (err != PK_ERROR_no_errors) return err;
    EntityRef pointRef;
    err = session().lookup(point, Kind::point, pointRef);
    if (err != PK_ERROR_no_errors) return err;
    // The cast gives null for geometry of another kind, which the next line reports.
    const Handle(Geom_CartesianPoint) p =
        Handle(Geom_CartesianPoint)::DownCast(session().geometry(point));
    if (p.IsNull()) return PK_ERROR_no_geometry;
    const TopoDS_Edge& shape = ref.view->edges[ref.index].shape;
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(shape, first, last);
    // An edge can lack a 3D curve, for example a degenerate one at a sphere's pole, and then there
    // is nothing to project onto.
    if (curve.IsNull()) return PK_ERROR_no_geometry;
    // Restricted to the edge's own range, so a point on the curve's extension beyond the edge is
    // not accepted.
    GeomAPI_ProjectPointOnCurve projection(p->Pnt(), curve, first, last);
    // The looser of the edge's tolerance and the general point tolerance decides both whether the
    // point is on the edge and whether it is too near an end.
    const double tol = std::max(BRep_Tool::Tolerance(shape), kPointTolerance);
    if (projection.NbPoints() == 0 || projection.LowerDistance() > tol) {
      return PK_ERROR_not_on_geometry;
    }
    const double t = projection.LowerDistanceParameter();
    // Not at an end: there the edge has a vertex already.
    if (curve->Value(first).Distance(projection.NearestPoint()) <= tol ||
        curve->Value(last).Distance(projection.NearestPoint()) <= tol) {
      return PK_ERROR_bad_value;
    }
    const PK_BODY_t body = ref.bodyTag;
    // The tags must be listed before the imprint, as the new edge and vertex are found by
    // comparing against these lists.
    const std::vector<int> edgesBefore = tagsOf(body, Kind::edge);
    const std::vector<int> verticesBefore = tagsOf(body, Kind::vertex);
    Imprinted made;
    std::vector<int> edges, vertices;
    err = atomically([&] {
      // The vertex is placed at the foot on the curve, not at the given point, which may lie off
      // it by up to the tolerance.
      const PK_ERROR_code_t e =
          imprintOn(body, BRepBuilderAPI_MakeVertex(curve->Value(t)).Vertex(), made);
      if (e != PK_ERROR_no_errors) return e;
      // Splitting one edge in two should add one edge tag and one vertex tag. Checking this inside
      // the atomically call makes any other count an error of the whole step.
      edges = newTags(body, Kind::edge, edgesBefore);
      vertices = newTags(body, Kind::vertex, verticesBefore);
      // Anything but one split of this edge is not what was asked.
      return edges.size() == 1 && vertices.size() == 1 ? PK_ERROR_no_errors
                                                       : PK_ERROR_modeller_failure;
    });
    if (err != PK_ERROR_no_errors) return err;
    *new_vertex = vertices.front();
    *new_edge = edges.front();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_BODY_imprint_edges(PK_BODY_t body, int n_edges, const PK_EDGE_t* edges,
                                             int* n_new_edges, PK_EDGE_t** new_edges) {
  return guarded([&] {
    // Both outputs are required and are cleared before the other checks, so every later error
    // leaves a zero count and a null array.
    if (!n_new_edges || !new_edges) return PK_ERROR_null_arg;
    *n_new_edges = 0;
    *new_edges = nullptr;
    if (n_edges < 1) return PK_ERROR_bad_value;
    if (!edges) return PK_ERROR_null_arg;
    TopoDS_Shape root;
    PK_ERROR_code_t err = wholeBody(body, root);
    if (err != PK_ERROR_no_errors) return err;
    BRep_Builder builder;
    TopoDS_Compound tools;
    builder.MakeCompound(tools);
    for (int i = 0; i < n_edges; ++i) {
      BodyRef ref;
      err = session().resolve(edges[i], Kind::edge, ref);
      if (err != PK_ERROR_no_errors) return err;
      // The body's own edges are refused as tools; they have to come from other bodies.
      if (ref.bodyTag == body) return PK_ERROR_bad_value;
      // All edges go into one compound, so the body is imprinted once, not once per edge, and the
      // edges may belong to different bodies.
      builder.Add(tools, ref.view->edges[ref.index].shape);
    }
    Imprinted made;
    err = atomically([&] { return imprintOn(body, tools, made); });
    if (err != PK_ERROR_no_errors) return err;
    *n_new_edges = static_cast<int>(made.edges.size());
    // An imprint that adds no edges is still a success, with the count at zero and the array left
    // null.
    if (!made.edges.empty()) *new_edges = handOut(made.edges);
    return PK_ERROR_no_errors;
  });
}
