// The older routines that make and change bodies.

#include "kernel/ki_model.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/Modify.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_sweep.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <map>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Ends closer than this join a scribed edge to what is there.
constexpr double kJoin = 1e-6;

// A new tag list holding tags.
int newList(const std::vector<int>& tags) {
  // An empty vector still gives a real list tag, not 0, so callers can tell "nothing found" from
  // "no list made".
  const int list = session().createList(KI_list_type_tag);
  session().list(list)->tags = tags;
  return list;
}

// The bodies a tag list holds, or the one body a tag names.
PK_ERROR_code_t bodiesIn(KI_tag_t tag, std::vector<PK_BODY_t>& bodies) {
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(tag, ref);
  if (err != PK_ERROR_no_errors) return err;
  // A single body is accepted as a list of one, which lets the routines below take either.
  if (ref.kind == Kind::body) {
    bodies.push_back(tag);
    return PK_ERROR_no_errors;
  }
  // The kind is tested first, so the list is asked for its type only when the tag really names a
  // list.
  if (ref.kind != Kind::list || session().list(tag)->type != KI_list_type_tag) {
    return PK_ERROR_wrong_class;
  }
  for (int b : session().list(tag)->tags) {
    EntityRef bodyRef;
    // Every entry must be a body. The first that is not ends the walk with its error, and bodies
    // then holds the entries before it, so callers must not use it after an error.
    const PK_ERROR_code_t e = session().lookup(b, Kind::body, bodyRef);
    if (e != PK_ERROR_no_errors) return e;
    bodies.push_back(b);
  }
  // An empty list counts as a bad value, so success means at least one body. CRKNPA relies on this
  // when it marks entry 0.
  return bodies.empty() ? PK_ERROR_bad_value : PK_ERROR_no_errors;
}

}  // namespace

void CRBXSO(const double base_centre[3], const double axis[3], double dx, double dy, double dz,
            KI_tag_t* body, int* ifail) {
  reportedMake(body, ifail, [&] {
    if (!base_centre || !axis) return PK_ERROR_null_arg;
    // The caller gives no X direction, so the block's frame takes the global X axis as its
    // reference.
    const PK_AXIS2_sf_t frame{vectorOf(base_centre), vectorOf(axis), PK_VECTOR_t{{1, 0, 0}}};
    return PK_BODY_create_solid_block(dx, dy, dz, &frame, body);
  });
}

// The smallest body: one vertex at the origin, with no edges or faces. scribe accepts such a body
// as a starting point if its type is acorn.
void CRMINO(KI_tag_t* body, int* ifail) {
  reportedMake(body, ifail,
               [&] { return adoptShape(BRepBuilderAPI_MakeVertex(gp::Origin()), *body); });
}

// The kind of the geometry decides the body: a point becomes a single vertex, a curve a wire over
// its whole range, a surface a sheet over its bounds. Other kinds are refused.
void CRBYGE(KI_tag_t geom, KI_tag_t* body, int* ifail) {
  reportedMake(body, ifail, [&] {
    EntityRef ref;
    PK_ERROR_code_t err = session().lookup(geom, ref);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Standard_Transient) object = session().geometry(geom);
    if (ref.kind == Kind::point) {
      const Handle(Geom_CartesianPoint) p = Handle(Geom_CartesianPoint)::DownCast(object);
      return adoptShape(BRepBuilderAPI_MakeVertex(p->Pnt()), *body);
    }
    if (ref.kind == Kind::curve) {
      const Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(object);
      // A line has no finite range, so there is no whole stretch to make a wire of. A full circle
      // passes, with 0 to 2 pi.
      if (Precision::IsInfinite(c->FirstParameter()) || Precision::IsInfinite(c->LastParameter())) {
        return PK_ERROR_bad_value;
      }
      return PK_CURVE_make_wire_body(geom, {{c->FirstParameter(), c->LastParameter()}}, body);
    }
    if (ref.kind == Kind::surface) {
      double u0, u1, v0, v1;
      // Bounds answers both u values and then both v values, while the sheet routine takes the low
      // corner before the high one; hence the change of order in the call below.
      Handle(Geom_Surface)::DownCast(object)->Bounds(u0, u1, v0, v1);
      return PK_SURF_make_sheet_body(geom, {{u0, v0, u1, v1}}, body);
    }
    return PK_ERROR_wrong_class;
  });
}

namespace {

// The vertex of the root within kJoin of p, or a new one there.
TopoDS_Vertex vertexAt(const TopoDS_Shape& root, const gp_Pnt& p) {
  // Sharing the vertex itself, not just its position, is what connects a new edge to the old ones
  // in the topology. The first match in map order wins, and the map counts from 1.
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(root, TopAbs_VERTEX, vertices);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const TopoDS_Vertex& v = TopoDS::Vertex(vertices(i));
    if (BRep_Tool::Pnt(v).Distance(p) <= kJoin) return v;
  }
  return BRepBuilderAPI_MakeVertex(p);
}

// Adds one edge along the curve to an acorn or wire body. Both ends are projected on the curve,
// the edge takes over vertices already there, and the body's shape is replaced by a wire of the
// old edges and the new one. SCRIBE runs this inside atomically, as the body is changed on the
// way.
PK_ERROR_code_t scribe(PK_BODY_t body, PK_CURVE_t curve, const gp_Pnt& start, const gp_Pnt& end,
                       std::vector<int>& faces) {
  TopoDS_Shape root;
  PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  const PK_TOKEN_t type = session().body(body)->view->bodyType;
  if (type != PK_BODY_type_acorn && type != PK_BODY_type_wire) return PK_ERROR_wrong_class;
  Handle(Geom_Curve) c;
  err = curveOf(curve, c);
  if (err != PK_ERROR_no_errors) return err;
  double t[2];
  const gp_Pnt ends[2] = {start, end};
  for (int k = 0; k < 2; ++k) {
    GeomAPI_ProjectPointOnCurve projection(ends[k], c);
    // The projection finds perpendicular feet only and may have none. The count must be tested
    // first, because LowerDistance throws when there is no point.
    if (projection.NbPoints() == 0 || projection.LowerDistance() > kJoin) {
      return PK_ERROR_not_on_geometry;
    }
    t[k] = projection.LowerDistanceParameter();
  }
  // Start and end at one place ask for a closed edge, which only a periodic curve can give here.
  const bool closing = start.Distance(end) <= kJoin;
  if (c->IsPeriodic()) {
    // Sets a full turn outright. Two projections of nearly the same point may differ by a hair,
    // and the loop below would leave that as a sliver of an edge. When the ends are apart, the
    // loop makes the range rise: on a circle, 5 to 1 becomes 5 to about 7.283.
    if (closing) t[1] = t[0] + c->Period();
    while (t[1] <= t[0]) t[1] += c->Period();
  } else if (closing) {
    return PK_ERROR_bad_value;
  } else if (t[0] > t[1]) {
    // The ends lie against the curve's direction. Nothing has been changed at this stage, so the
    // body is as it was.
    return KI_scribe_retry;
  }
  BRep_Builder builder;
  TopoDS_Edge edge;
  // The edge gets a copy of the curve, so it does not share geometry with the curve's own tag.
  builder.MakeEdge(edge, Handle(Geom_Curve)::DownCast(c->Copy()), Precision::Confusion());
  const TopoDS_Vertex v0 = vertexAt(root, start);
  // A closed edge uses one vertex twice, forward at the start of the range and reversed at its
  // end. Searching again for the end would not find a vertex just made for the start, since that
  // one is not in root.
  const TopoDS_Vertex v1 = closing ? v0 : vertexAt(root, end);
  builder.Add(edge, v0.Oriented(TopAbs_FORWARD));
  builder.Add(edge, v1.Oriented(TopAbs_REVERSED));
  builder.Range(edge, t[0], t[1]);
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  // The new wire replaces the whole shape, so every old edge has to be carried over. An acorn has
  // none; its vertex survives only if the new edge took it up.
  for (TopExp_Explorer ex(root, TopAbs_EDGE); ex.More(); ex.Next()) builder.Add(wire, ex.Current());
  builder.Add(wire, edge);
  err = replaceBodyShape(body, wire, nullptr);
  if (err != PK_ERROR_no_errors) return err;
  // A loop closed by the new edge becomes a face; an open chain stays a wire.
  const PK_EDGE_t edgeTag = tagOf(body, edge);
  const PK_LOGICAL_t forward = PK_LOGICAL_true;
  const int own = -1;
  PK_FACE_t face = 0;
  // An error from this call is not passed on: faces stays empty and the scribe still succeeds.
  if (PK_EDGE_make_faces_from_wire(1, &edgeTag, &forward, &own, &face) == PK_ERROR_no_errors) {
    faces.push_back(face);
  }
  return PK_ERROR_no_errors;
}

}  // namespace

void SCRIBE(KI_tag_t body, KI_tag_t curve, const double start[3], const double end[3],
            KI_tag_t* faces, int* ifail) {
  reportedMake(faces, ifail, [&] {
    if (!start || !end) return PK_ERROR_null_arg;
    std::vector<int> made;
    // The list of faces is made only after this succeeds, so a failed scribe leaves no list
    // behind. If no face was closed, the caller gets an empty list.
    const PK_ERROR_code_t err = atomically(
        [&] { return scribe(body, curve, toPnt(vectorOf(start)), toPnt(vectorOf(end)), made); });
    if (err != PK_ERROR_no_errors) return err;
    *faces = newList(made);
    return PK_ERROR_no_errors;
  });
}

// Unlike the makers above, this reads *face: it names an existing face that is to get a surface,
// and the tag is not changed here. Hence reported, not reportedMake.
void CRFASU(KI_tag_t* face, int* ifail) {
  reported(ifail, [&] {
    if (!face) return PK_ERROR_null_arg;
    return PK_FACE_attach_surf_fitting(*face, PK_LOGICAL_false);
  });
}

namespace {

// Runs one sweep over each body and joins the side faces of all of them into a single list. SWEENT
// and SWIENT differ only in the callable they pass.
template <typename Sweep>
PK_ERROR_code_t sweepAll(KI_tag_t bodies, KI_tag_t* laterals, Sweep&& sweep) {
  std::vector<PK_BODY_t> list;
  PK_ERROR_code_t err = bodiesIn(bodies, list);
  if (err != PK_ERROR_no_errors) return err;
  std::vector<int> all;
  // The whole list goes through one atomically call, and the first body that fails ends it.
  // laterals is written only after every body has been swept.
  err = atomically([&] {
    for (PK_BODY_t b : list) {
      int n = 0;
      PK_FACE_t* faces = nullptr;
      const PK_ERROR_code_t e = sweep(b, &n, &faces);
      if (e != PK_ERROR_no_errors) return e;
      // The tags are copied before the array is freed, since each sweep hands over an array of its
      // own. A sweep without faces leaves n at 0 and a null pointer, and both calls accept that.
      all.insert(all.end(), faces, faces + n);
      std::free(faces);
    }
    return PK_ERROR_no_errors;
  });
  if (err != PK_ERROR_no_errors) return err;
  *laterals = newList(all);
  return PK_ERROR_no_errors;
}

}  // namespace

void SWEENT(KI_tag_t bodies, const double vector[3], KI_tag_t* laterals, int* ifail) {
  reportedMake(laterals, ifail, [&] {
    if (!vector) return PK_ERROR_null_arg;
    return sweepAll(bodies, laterals, [&](PK_BODY_t b, int* n, PK_FACE_t** faces) {
      return PK_BODY_sweep(b, vectorOf(vector), PK_LOGICAL_true, n, faces, nullptr);
    });
  });
}

void SWIENT(KI_tag_t bodies, const double point[3], const double direction[3], double angle,
            KI_tag_t* laterals, int* ifail) {
  reportedMake(laterals, ifail, [&] {
    if (!point || !direction) return PK_ERROR_null_arg;
    // Built once and used for every body, so all of them turn about the same axis.
    const PK_AXIS1_sf_t axis{vectorOf(point), vectorOf(direction)};
    return sweepAll(bodies, laterals, [&](PK_BODY_t b, int* n, PK_FACE_t** faces) {
      return PK_BODY_spin(b, &axis, angle, PK_LOGICAL_true, n, faces, nullptr);
    });
  });
}

namespace {

// The fins of an edge's single face as directions along the edge: +1 when the face runs
// along the edge, -1 against; 0 for an edge with no face or several.
int runOf(const BodyView& view, int edge) {
  const EdgeRec& e = view.edges[edge];
  // Only an edge with exactly one fin has a free side where another body can join on.
  if (e.nFins != 1) return 0;
  // Two steps: firstFin is a position in edgeFins, and the entry there is an index into fins.
  return view.fins[view.edgeFins[e.firstFin]].positive ? 1 : -1;
}

// Whether two edges lie along the same curve stretch, and whether they run the same way.
bool coincide(const TopoDS_Edge& a, const TopoDS_Edge& b, bool& sameWay) {
  const BRepAdaptor_Curve ca(a), cb(b);
  const gp_Pnt a0 = ca.Value(ca.FirstParameter()), a1 = ca.Value(ca.LastParameter());
  const gp_Pnt b0 = cb.Value(cb.FirstParameter()), b1 = cb.Value(cb.LastParameter());
  // The middles are needed because ends alone do not settle it: the two halves of a circle share
  // both end points but have their middles on opposite sides.
  const gp_Pnt am = ca.Value((ca.FirstParameter() + ca.LastParameter()) / 2);
  const gp_Pnt bm = cb.Value((cb.FirstParameter() + cb.LastParameter()) / 2);
  const double tol = 1e-5;
  if (am.Distance(bm) > tol) return false;
  if (a0.Distance(b0) <= tol && a1.Distance(b1) <= tol) {
    // A closed edge: compare tangents.
    gp_Pnt p;
    gp_Vec ta, tb;
    // For a closed edge the ends match whichever way it runs, so only the tangents at the middle
    // can tell. For an open edge they agree with what the ends already show.
    ca.D1((ca.FirstParameter() + ca.LastParameter()) / 2, p, ta);
    cb.D1((cb.FirstParameter() + cb.LastParameter()) / 2, p, tb);
    sameWay = ta.Dot(tb) > 0;
    return true;
  }
  if (a0.Distance(b1) <= tol && a1.Distance(b0) <= tol) {
    sameWay = false;
    return true;
  }
  return false;
}

}  // namespace

// Works out which bodies must be turned over for their faces to agree across common edges. Spreads
// out from the first body, whose own orientation is kept, and answers the full list and the list
// to reverse. It changes no body itself.
void CRKNPA(KI_tag_t bodies, KI_tag_t* pattern, KI_tag_t* to_reverse, int* ifail) {
  reported(ifail, [&] {
    if (!pattern || !to_reverse) return PK_ERROR_null_arg;
    *pattern = 0;
    *to_reverse = 0;
    std::vector<PK_BODY_t> list;
    const PK_ERROR_code_t err = bodiesIn(bodies, list);
    if (err != PK_ERROR_no_errors) return err;
    // Out from the first body: a neighbour whose faces run the same way as ours along a
    // common edge must turn over (relative to the way this body ends up).
    const size_t n = list.size();
    // -1 means not reached yet, 0 leave as it is, 1 turn over. A body joins the queue when its
    // mark is set, so it is there at most once and the walk ends.
    std::vector<int> flip(n, -1);
    flip[0] = 0;
    std::vector<size_t> queue{0};
    while (!queue.empty()) {
      const size_t a = queue.back();
      queue.pop_back();
      const BodyView& va = *session().body(list[a])->view;
      for (size_t b = 0; b < n; ++b) {
        if (flip[b] >= 0) continue;
        const BodyView& vb = *session().body(list[b])->view;
        for (size_t i = 0; i < va.edges.size() && flip[b] < 0; ++i) {
          for (size_t j = 0; j < vb.edges.size() && flip[b] < 0; ++j) {
            bool sameWay = false;
            // runOf costs little and rules out most of what cannot match, so it comes before the
            // geometric comparison.
            const int ra = runOf(va, static_cast<int>(i)), rb = runOf(vb, static_cast<int>(j));
            if (ra == 0 || rb == 0 || !coincide(va.edges[i].shape, vb.edges[j].shape, sameWay)) {
              continue;
            }
            // Two faces agree when they run opposite ways along their common edge. With ra = rb =
            // 1 and both edges running the same way the product is 1, so b must differ from a;
            // with the edges opposed it is -1 and b follows a. If a is itself to be turned, a
            // disagreement gives 1 ^ 1 = 0 and b stays.
            const bool agree = (ra * rb * (sameWay ? 1 : -1)) < 0;
            flip[b] = flip[a] ^ (agree ? 0 : 1);
            queue.push_back(b);
          }
        }
      }
    }
    std::vector<int> reverse;
    for (size_t i = 0; i < n; ++i) {
      // Bodies that share no edge with the group of the first still have -1 and are left as they
      // are.
      if (flip[i] == 1) reverse.push_back(list[i]);
    }
    *pattern = newList(list);
    *to_reverse = newList(reverse);
    return PK_ERROR_no_errors;
  });
}

void KNITEN(KI_tag_t pattern, int method, KI_tag_t target, int* ifail) {
  reported(ifail, [&] {
    if (method != KI_knit_sew) return PK_ERROR_bad_value;
    std::vector<PK_BODY_t> list;
    const PK_ERROR_code_t err = bodiesIn(pattern, list);
    if (err != PK_ERROR_no_errors) return err;
    const auto it = std::find(list.begin(), list.end(), target);
    if (it == list.end()) return PK_ERROR_bad_value;
    // The others keep their order: a, b, target, c becomes target, a, b, c.
    std::rotate(list.begin(), it, it + 1);  // the target first: it keeps its tag
    int n = 0;
    // The tolerance equals the one coincide uses when CRKNPA matches edges.
    return PK_BODY_sew_bodies(static_cast<int>(list.size()), list.data(), 1e-5, nullptr, &n,
                              nullptr);
  });
}

void NEGENT(KI_tag_t entity, int* ifail) {
  reported(ifail, [&] { return PK_BODY_reverse_orientation(entity); });
}

// Imprints the bodies on each other and answers two lists of equal length, where entry k of one
// lies along entry k of the other. Edges without a partner appear in neither list.
void IMPRNT(KI_tag_t target, KI_tag_t tool, int /*n_options*/, const int* /*options*/,
            KI_tag_t* target_edges, KI_tag_t* tool_edges, int* ifail) {
  reported(ifail, [&] {
    if (!target_edges || !tool_edges) return PK_ERROR_null_arg;
    *target_edges = 0;
    *tool_edges = 0;
    PK_BODY_imprint_o_t options;
    // Asks for edges on the tool as well; without them there would be nothing to pair with.
    options.imprint_tool = PK_LOGICAL_true;
    PK_imprint_r_t r;
    const PK_ERROR_code_t err = PK_BODY_imprint_body(target, tool, &options, &r);
    if (err != PK_ERROR_no_errors) return err;
    // Pairs of edges along the same stretch, in the target's order.
    std::vector<int> onTarget, onTool;
    // Marks tool edges already paired, so that two target edges cannot claim the same one.
    std::vector<char> used(r.n_tool_edges, 0);
    for (int i = 0; i < r.n_target_edges; ++i) {
      TopoDS_Shape a;
      if (topolShape(r.target_edges[i], a) != PK_ERROR_no_errors) continue;
      for (int j = 0; j < r.n_tool_edges; ++j) {
        TopoDS_Shape b;
        // coincide needs somewhere to put the direction, but it plays no part here: edges running
        // opposite ways still make a pair.
        bool sameWay = false;
        if (used[j] || topolShape(r.tool_edges[j], b) != PK_ERROR_no_errors ||
            !coincide(TopoDS::Edge(a), TopoDS::Edge(b), sameWay)) {
          continue;
        }
        used[j] = 1;
        onTarget.push_back(r.target_edges[i]);
        onTool.push_back(r.tool_edges[j]);
        break;
      }
    }
    // Frees the arrays in r, so it must follow the loops that read them. The tags were copied into
    // the two vectors.
    PK_imprint_r_f(&r);
    *target_edges = newList(onTarget);
    *tool_edges = newList(onTool);
    return PK_ERROR_no_errors;
  });
}
