// Sewing sheets, and turning bodies and edges round.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Modify.h"
#include "kernel/pk_boolean.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <map>

using namespace fr::kernel;
using namespace fr::kernel::occt;

PK_ERROR_code_t PK_BODY_sew_bodies(int n_bodies, const PK_BODY_t* bodies, double gap_width,
                                   const PK_BODY_sew_bodies_o_t* options, int* n_sewn_bodies,
                                   PK_BODY_t** sewn_bodies) {
  return guarded([&] {
    if (!n_sewn_bodies) return PK_ERROR_null_arg;
    if (n_bodies < 1) return PK_ERROR_bad_value;
    if (!bodies) return PK_ERROR_null_arg;
    if (!std::isfinite(gap_width) || gap_width <= 0) return PK_ERROR_bad_value;
    const PK_BODY_sew_bodies_o_t defaults;
    const PK_BODY_sew_bodies_o_t& o = options ? *options : defaults;
    // Sewing updates the tolerances of what it is given: it works on copies, and the first
    // sheet's entities follow through the copy and the sewing.
    BRepBuilderAPI_Sewing sewing(gap_width);
    std::vector<BRepBuilderAPI_Copy> copies;
    copies.reserve(n_bodies);
    TopTools_ListOfShape added;
    for (int i = 0; i < n_bodies; ++i) {
      TopoDS_Shape root;
      const PK_ERROR_code_t err = wholeBody(bodies[i], root);
      if (err != PK_ERROR_no_errors) return err;
      if (root.ShapeType() != TopAbs_SHELL) return PK_ERROR_wrong_class;
      if (std::count(bodies, bodies + i, bodies[i]) > 0) return PK_ERROR_bad_value;
      copies.emplace_back(root, Standard_True, Standard_False);
      sewing.Add(copies.back().Shape());
      added.Append(copies.back().Shape());
    }
    if (!sewWithin(sewing, workFor(added))) return PK_ERROR_modeller_failure;
    std::vector<TopoDS_Shape> pieces = bodiesOf(sewing.SewedShape());
    if (pieces.empty()) return PK_ERROR_modeller_failure;
    if (!o.allow_disjoint_result && pieces.size() > 1) return PK_ERROR_modeller_failure;
    for (TopoDS_Shape& piece : pieces) piece = filled(piece);

    TopoDS_Shape first;
    (void)bodyShape(bodies[0], first);
    const Handle(BRepTools_History) history = historyOf(first, [&](const TopoDS_Shape& s) {
      const TopoDS_Shape copy = copies.front().ModifiedShape(s);
      return sewing.IsModifiedSubShape(copy) ? sewing.ModifiedSubShape(copy) : copy;
    });
    std::vector<PK_BODY_t> result;
    const PK_ERROR_code_t err = atomically([&] {
      const PK_ERROR_code_t e = distribute(bodies[0], pieces, history, result);
      if (e != PK_ERROR_no_errors) return e;
      for (int i = 1; i < n_bodies; ++i) session().deleteBody(bodies[i]);
      return PK_ERROR_no_errors;
    });
    if (err != PK_ERROR_no_errors) return err;
    return answerList(result, n_sewn_bodies, sewn_bodies);
  });
}

PK_ERROR_code_t PK_BODY_reverse_orientation(PK_BODY_t body) {
  return guarded([&] {
    TopoDS_Shape root;
    const PK_ERROR_code_t err = bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    // The same shapes used the other way round: every entity keeps its tag.
    return replaceBodyShape(body, root.Reversed(), nullptr);
  });
}

namespace {

// The pcurve of the edge on the face for the reversed edge: the curve run backwards and
// shifted so that parameter s of the new edge is parameter (shift - s) of the old one.
Handle(Geom2d_Curve)
    reversedPCurve(const TopoDS_Edge& edge, const TopoDS_Face& face, double shift) {
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (pcurve.IsNull()) return nullptr;
  Handle(Geom2d_BSplineCurve) spline =
      Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pcurve, first, last));
  // Reversed, the spline runs over the same knot range: u -> first + last - u.
  spline->Reverse();
  TColStd_Array1OfReal knots(1, spline->NbKnots());
  spline->Knots(knots);
  const double delta = shift - first - last;
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) += delta;
  spline->SetKnots(knots);
  return spline;
}

// A new edge running the other way: its curve reversed, its vertices swapped, its pcurves
// on the given faces reversed with it. Null when a face holds it twice (a seam).
TopoDS_Edge reversedEdge(const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
  const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(forward, first, last);
  if (curve.IsNull()) return TopoDS_Edge();
  const Handle(Geom_Curve) reversed = curve->Reversed();
  const double s0 = curve->ReversedParameter(last), s1 = curve->ReversedParameter(first);
  const double shift = s0 + last;  // the reversed curve's parameter s is shift - t
  const double tol = BRep_Tool::Tolerance(forward);
  BRep_Builder builder;
  TopoDS_Edge out;
  builder.MakeEdge(out, reversed, tol);
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(forward, v0, v1);
  if (!v1.IsNull()) builder.Add(out, v1.Oriented(TopAbs_FORWARD));
  if (!v0.IsNull()) builder.Add(out, v0.Oriented(TopAbs_REVERSED));
  builder.Range(out, s0, s1);
  for (TopTools_ListOfShape::Iterator it(faces); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Value());
    if (BRep_Tool::IsClosed(forward, face)) return TopoDS_Edge();
    const Handle(Geom2d_Curve) pcurve = reversedPCurve(forward, face, shift);
    if (pcurve.IsNull()) return TopoDS_Edge();
    builder.UpdateEdge(out, pcurve, face, tol);
  }
  builder.Range(out, s0, s1);
  builder.SameRange(out, Standard_True);
  builder.SameParameter(out, Standard_True);
  return out;
}

// Reverses the edges (of one body) in one change; each keeps its tag.
PK_ERROR_code_t reverseEdges(PK_BODY_t body, const std::vector<TopoDS_Edge>& edges) {
  TopoDS_Shape root;
  PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_EDGE, TopAbs_FACE, facesOf);
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  for (const TopoDS_Edge& edge : edges) {
    const int k = facesOf.FindIndex(edge);
    const TopoDS_Edge turned = reversedEdge(edge, k > 0 ? facesOf(k) : TopTools_ListOfShape());
    if (turned.IsNull()) return PK_ERROR_modeller_failure;
    // Every use keeps its direction through the wires, so the new edge goes in backwards.
    reshape->Replace(edge.Oriented(TopAbs_FORWARD), turned.Oriented(TopAbs_REVERSED));
  }
  const TopoDS_Shape result = reshape->Apply(root);
  return replaceBodyShape(body, result, reshape->History());
}

}  // namespace

PK_ERROR_code_t PK_EDGE_reverse(PK_EDGE_t edge) {
  return guarded([&] {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(edge, Kind::edge, ref);
    if (err != PK_ERROR_no_errors) return err;
    if (ref.view->edges[ref.index].curve < 0) return PK_ERROR_no_geometry;
    return reverseEdges(ref.bodyTag, {ref.view->edges[ref.index].shape});
  });
}

PK_ERROR_code_t PK_EDGE_propagate_orientation(PK_EDGE_t edge) {
  return guarded([&] {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(edge, Kind::edge, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *ref.view;
    if (v.bodyType != PK_BODY_type_wire) return PK_ERROR_wrong_class;
    // Walk out from the edge both ways; an edge met at its far end is turned round.
    std::vector<char> seen(v.edges.size(), 0);
    std::vector<char> flip(v.edges.size(), 0);
    std::vector<int> stack{ref.index};
    seen[ref.index] = 1;
    while (!stack.empty()) {
      const int e = stack.back();
      stack.pop_back();
      for (int end = 0; end < 2; ++end) {
        // The vertex this edge (as it will run) leaves from (end 0) or arrives at (end 1).
        const int vertex = v.edges[e].vertex[flip[e] ? 1 - end : end];
        if (vertex < 0) continue;
        const VertexRec& at = v.vertices[vertex];
        for (int k = at.firstEdge; k < at.firstEdge + at.nEdges; ++k) {
          const int other = v.vertexEdges[k];
          if (seen[other]) continue;
          seen[other] = 1;
          // Arriving at this end, the next edge must leave from it, and the other way round.
          const bool startsHere = v.vertexEdgeStarts[k] != 0;
          flip[other] = (end == 1) != startsHere;
          stack.push_back(other);
        }
      }
    }
    std::vector<TopoDS_Edge> turned;
    for (size_t e = 0; e < v.edges.size(); ++e) {
      if (flip[e]) turned.push_back(v.edges[e].shape);
    }
    if (turned.empty()) return PK_ERROR_no_errors;
    return reverseEdges(ref.bodyTag, turned);
  });
}
