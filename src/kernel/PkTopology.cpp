/*
 * Answers queries about bodies and their shells, faces, loops, fins, edges, vertices and points,
 * each named by an integer tag. Most calls resolve the tag to a body's view and an index, read the
 * view's record arrays and turn the indices found there back into tags. An optional link between
 * records is an index that is negative when absent. Children form a run given by a first position
 * and a count, either in the child array itself or in an index table such as shellFaces or
 * edgeFins. Nothing here changes a body.
 */
#include "kernel/fr_face_loops.h"
#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/pk_topology.h"

#include <BRep_Tool.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Curve.hxx>
#include <Precision.hxx>

#include <algorithm>
#include <cstdlib>

using namespace fr::kernel;

namespace {

// Resolves tag as an entity of kind and runs query on its view and index.
template <typename Query>
PK_ERROR_code_t ask(int tag, Kind kind, Query&& query) {
  return guarded([&] {
    BodyRef ref;
    // A tag that does not resolve is reported before query runs, so that error comes ahead of the
    // one for a null output pointer.
    const PK_ERROR_code_t err = session().resolve(tag, kind, ref);
    if (err != PK_ERROR_no_errors) return err;
    // The view is only lent to query for this call, so a query hands out tags and values, not
    // references into the records.
    return query(*ref.view, ref.index, ref.bodyTag);
  });
}

// T is deduced from both arguments, so the value must have exactly the type the pointer points to.
// A null pointer is the only failure.
template <typename T>
PK_ERROR_code_t answer(T* out, T value) {
  if (!out) return PK_ERROR_null_arg;
  *out = value;
  return PK_ERROR_no_errors;
}

// Works for any record array whose elements have a tag, and keeps the order of the records.
template <typename Recs>
std::vector<int> tagsOf(const Recs& recs) {
  std::vector<int> tags;
  tags.reserve(recs.size());
  for (const auto& rec : recs) tags.push_back(rec.tag);
  return tags;
}

// A linear search keeps the tags in the order first met: adding 5 to 5, 7 changes nothing, and
// adding 9 gives 5, 7, 9. The cost grows with the square of the list, which suits the neighbours
// of one entity rather than a whole body.
void addOnce(std::vector<int>& tags, int tag) {
  if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
}

// Tolerances at the modelling library's default are what the kernel calls exact.
double precisionOf(double tolerance) {
  // The limit itself counts as exact: 1e-7, the value of Precision::Confusion(), gives 0.0, while
  // 2e-7 comes back unchanged.
  return tolerance <= Precision::Confusion() ? 0.0 : tolerance;
}

// Common to the geometry queries of fins and edges. The curve, its class and the sense are
// required outputs, while ends and interval may be null. An edge without a curve is no error here:
// it gives PK_ENTITY_null and class 0.
PK_ERROR_code_t edgeGeometry(const BodyView& v, int ei, bool finPositive,
                             PK_LOGICAL_t want_interval, PK_CURVE_t* curve, PK_CLASS_t* curve_class,
                             PK_VECTOR_t* ends, PK_INTERVAL_t* interval, PK_LOGICAL_t* sense) {
  if (!curve || !curve_class || !sense) return PK_ERROR_null_arg;
  const EdgeRec& edge = v.edges[ei];
  double t0 = 0, t1 = 0;
  BRep_Tool::Range(edge.shape, t0, t1);
  // Zeroed first, so an end with neither a curve nor a vertex to take it from is the origin.
  PK_VECTOR_t e[2] = {};
  if (edge.curve >= 0) {
    const Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(v.curves[edge.curve].geom);
    // The ends follow the curve, t0 first, even for a fin that runs against its edge. They are not
    // swapped for such a fin, so the caller has to read them together with sense.
    e[0] = occt::toVector(c->Value(t0));
    e[1] = occt::toVector(c->Value(t1));
  } else {
    // Without a curve there is nothing to evaluate at t0 and t1, so the ends come from the edge's
    // vertices where it has them.
    for (int k = 0; k < 2; ++k) {
      if (edge.vertex[k] >= 0)
        e[k] = occt::toVector(BRep_Tool::Pnt(v.vertices[edge.vertex[k]].shape));
    }
  }
  *curve = edge.curve >= 0 ? v.curves[edge.curve].tag : PK_ENTITY_null;
  *curve_class = edge.curve >= 0 ? v.curves[edge.curve].cls : 0;
  // Every edge runs along its curve, so a fin runs along the curve when it runs along its edge.
  *sense = finPositive ? PK_LOGICAL_true : PK_LOGICAL_false;
  // One flag governs both optional outputs. When it is false, ends and interval are left untouched
  // even if pointers were given.
  if (want_interval) {
    if (ends) {
      ends[0] = e[0];
      ends[1] = e[1];
    }
    if (interval) *interval = PK_INTERVAL_t{{t0, t1}};
  }
  return PK_ERROR_no_errors;
}

// A positive fin starts at its edge's vertex[0], any other fin at vertex[1]. The result is
// negative when the edge has no vertex there, so callers test it before using it as an index.
int finStartVertex(const BodyView& v, int fi) {
  const FinRec& fin = v.fins[fi];
  return v.edges[fin.edge].vertex[fin.positive ? 0 : 1];
}

}  // namespace

// Bodies.

PK_ERROR_code_t PK_BODY_ask_type(PK_BODY_t body, PK_TOKEN_t* body_type) {
  return guarded([&] {
    if (!body_type) return PK_ERROR_null_arg;
    EntityRef ref;
    // The lookup confirms that the tag is a body, which the direct use of session().body(body)
    // below relies on.
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    *body_type = session().body(body)->view->bodyType;
    return PK_ERROR_no_errors;
  });
}

namespace {
// The tags of the records recs picks from the body's view. A count alone makes no list: the
// core counts a plate's thousands of faces after every fill.
template <typename Recs>
PK_ERROR_code_t bodyList(PK_BODY_t body, int* n, int** array, Recs&& recs) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    // picked refers to the view's own array, so counting costs nothing more for a large body than
    // for a small one.
    const auto& picked = recs(*session().body(body)->view);
    if (!n) return PK_ERROR_null_arg;
    if (!array) {
      *n = static_cast<int>(picked.size());
      return PK_ERROR_no_errors;
    }
    return answerList(tagsOf(picked), n, array);
  });
}
}  // namespace

PK_ERROR_code_t PK_BODY_ask_shells(PK_BODY_t body, int* n_shells, PK_SHELL_t** shells) {
  // The lambda spells out a reference as its return type. With plain deduction it would return a
  // copy of the whole array, even when only the count is wanted. The same holds for the list calls
  // below.
  return bodyList(
      body, n_shells, shells, [](const BodyView& v) -> const auto& { return v.shells; });
}

PK_ERROR_code_t PK_BODY_ask_faces(PK_BODY_t body, int* n_faces, PK_FACE_t** faces) {
  return bodyList(
      body, n_faces, faces, [](const BodyView& v) -> const auto& { return v.faces; });
}

PK_ERROR_code_t PK_BODY_ask_loops(PK_BODY_t body, int* n_loops, PK_LOOP_t** loops) {
  // The loops of one face stand next to each other in this array, which is what lets a face name
  // its loops by a first index and a count.
  return bodyList(
      body, n_loops, loops, [](const BodyView& v) -> const auto& { return v.loops; });
}

PK_ERROR_code_t PK_BODY_ask_fins(PK_BODY_t body, int* n_fins, PK_FIN_t** fins) {
  // The fins of one loop are likewise adjacent and in loop order, so stepping through a loop is a
  // step in this array.
  return bodyList(
      body, n_fins, fins, [](const BodyView& v) -> const auto& { return v.fins; });
}

PK_ERROR_code_t PK_BODY_ask_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges) {
  return bodyList(
      body, n_edges, edges, [](const BodyView& v) -> const auto& { return v.edges; });
}

PK_ERROR_code_t PK_BODY_ask_vertices(PK_BODY_t body, int* n_vertices, PK_VERTEX_t** vertices) {
  return bodyList(
      body, n_vertices, vertices, [](const BodyView& v) -> const auto& { return v.vertices; });
}

PK_ERROR_code_t FR_KERNEL_BODY_ask_version(PK_BODY_t body, long* version) {
  return guarded([&] {
    if (!version) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    // A view is made for every shape the body takes and never changed, and a mark keeps the
    // views it goes back to.
    *version = session().body(body)->view->number;
    return PK_ERROR_no_errors;
  });
}

// Gives the face that heads the list of PK_BODY_ask_faces. Together with PK_FACE_ask_next_in_body
// it allows a walk over the faces without allocating a list.
PK_ERROR_code_t PK_BODY_ask_first_face(PK_BODY_t body, PK_FACE_t* face) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *session().body(body)->view;
    // A body without faces is no error: the answer is PK_ENTITY_null, which also ends a walk
    // before it begins.
    return answer(face, v.faces.empty() ? PK_ENTITY_null : v.faces.front().tag);
  });
}

PK_ERROR_code_t PK_BODY_ask_first_edge(PK_BODY_t body, PK_EDGE_t* edge) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *session().body(body)->view;
    // A body without edges likewise gives PK_ENTITY_null and no error.
    return answer(edge, v.edges.empty() ? PK_ENTITY_null : v.edges.front().tag);
  });
}

PK_ERROR_code_t PK_TOPOL_ask_body(PK_TOPOL_t topol, PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    EntityRef ref;
    // The caller may pass any kind of entity, so this lookup names no kind and the switch sorts by
    // the one it finds.
    const PK_ERROR_code_t err = session().lookup(topol, ref);
    if (err != PK_ERROR_no_errors) return err;
    switch (ref.kind) {
      case Kind::body:
        *body = topol;
        return PK_ERROR_no_errors;
      // These kinds are records in a body's view, so resolving the tag also yields the tag of the
      // body that holds them.
      case Kind::shell:
      case Kind::face:
      case Kind::loop:
      case Kind::fin:
      case Kind::edge:
      case Kind::vertex: {
        BodyRef r;
        (void)session().resolve(topol, ref.kind, r);
        *body = r.bodyTag;
        return PK_ERROR_no_errors;
      }
      // Kinds that are not topology, such as points, end here, and body is left unwritten.
      default:
        return PK_ERROR_wrong_class;
    }
  });
}

// Shells.

PK_ERROR_code_t PK_SHELL_ask_body(PK_SHELL_t shell, PK_BODY_t* body) {
  return ask(shell, Kind::shell,
             [&](const BodyView&, int, int bodyTag) { return answer(body, bodyTag); });
}

PK_ERROR_code_t PK_SHELL_ask_faces(PK_SHELL_t shell, int* n_faces, PK_FACE_t** faces) {
  return ask(shell, Kind::shell, [&](const BodyView& v, int i, int) {
    std::vector<int> tags;
    const ShellRec& s = v.shells[i];
    // firstFace is a position in shellFaces, not in faces. With firstFace 4 and nFaces 3, the
    // entries shellFaces[4] to shellFaces[6] name the faces, which therefore need not be adjacent
    // in the view.
    for (int k = s.firstFace; k < s.firstFace + s.nFaces; ++k) {
      tags.push_back(v.faces[v.shellFaces[k]].tag);
    }
    return answerList(tags, n_faces, faces);
  });
}

// Faces.

PK_ERROR_code_t PK_FACE_ask_body(PK_FACE_t face, PK_BODY_t* body) {
  return ask(face, Kind::face,
             [&](const BodyView&, int, int bodyTag) { return answer(body, bodyTag); });
}

PK_ERROR_code_t PK_FACE_ask_shell(PK_FACE_t face, PK_SHELL_t* shell) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    // A face may belong to no shell, and then the answer is a null tag rather than an error.
    const int s = v.faces[i].shell;
    return answer(shell, s >= 0 ? v.shells[s].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_FACE_ask_next_in_body(PK_FACE_t face, PK_FACE_t* next) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    // The walk ends instead of wrapping round: among 6 faces, the one at index 5 gives n = 6 and
    // so PK_ENTITY_null.
    const size_t n = static_cast<size_t>(i) + 1;
    return answer(next, n < v.faces.size() ? v.faces[n].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_FACE_ask_loops(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    const FaceRec& f = v.faces[i];
    std::vector<int> tags;
    // Loops are read straight from v.loops, without an index table, because a face's loops are
    // adjacent there.
    for (int k = f.firstLoop; k < f.firstLoop + f.nLoops; ++k) tags.push_back(v.loops[k].tag);
    return answerList(tags, n_loops, loops);
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_ask_loop_coedges(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops,
                                                int** counts) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    if (!n_loops || !loops || !counts) return PK_ERROR_null_arg;
    const FaceRec& f = v.faces[i];
    std::vector<int> tags, coedges;
    tags.reserve(static_cast<size_t>(f.nLoops));
    coedges.reserve(static_cast<size_t>(f.nLoops));
    for (int k = f.firstLoop; k < f.firstLoop + f.nLoops; ++k) {
      const LoopRec& loop = v.loops[k];
      tags.push_back(loop.tag);
      int count = loop.nFins;
      // A single fin is ambiguous, so the sign tells the two cases apart: 1 when the edge has at
      // least one more fin, -1 when this fin is the edge's only one. Other counts pass unchanged,
      // and a loop that is just a vertex gives 0.
      if (count == 1) count = v.edges[v.fins[loop.firstFin].edge].nFins >= 2 ? 1 : -1;
      coedges.push_back(count);
    }
    // Two arrays are handed out, and the caller must get both or neither. The first stays in a
    // local until the second exists. If the second allocation throws, the first is freed and no
    // output has been written.
    int* madeLoops = handOut(tags);
    try {
      *counts = handOut(coedges);
    } catch (...) {
      std::free(madeLoops);
      throw;
    }
    *loops = madeLoops;
    *n_loops = static_cast<int>(tags.size());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_ask_loops_left_out(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    if (!n_loops || !loops) return PK_ERROR_null_arg;
    *n_loops = -1;
    *loops = nullptr;
    // The records are found by the face's tag, not its index. Without one the preset -1 and null
    // list stand and the call still succeeds, so -1 means nothing is recorded, which differs from
    // a recorded list that is empty.
    const std::vector<int>* left = v.loopsLeftOut(v.faces[i].tag);
    return left ? answerList(*left, n_loops, loops) : PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_FACE_ask_first_loop(PK_FACE_t face, PK_LOOP_t* loop) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    const FaceRec& f = v.faces[i];
    // The start of a walk that PK_LOOP_ask_next_in_face continues. A face without loops gives
    // PK_ENTITY_null.
    return answer(loop, f.nLoops > 0 ? v.loops[f.firstLoop].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_FACE_ask_edges(PK_FACE_t face, int* n_edges, PK_EDGE_t** edges) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    const FaceRec& f = v.faces[i];
    std::vector<int> tags;
    // An edge can border several faces, so it cannot be adjacent to the other edges of each of
    // them. The run is therefore taken from the table faceEdges.
    for (int k = f.firstEdge; k < f.firstEdge + f.nEdges; ++k) {
      tags.push_back(v.edges[v.faceEdges[k]].tag);
    }
    return answerList(tags, n_edges, edges);
  });
}

PK_ERROR_code_t PK_FACE_ask_vertices(PK_FACE_t face, int* n_vertices, PK_VERTEX_t** vertices) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    const FaceRec& f = v.faces[i];
    std::vector<int> tags;
    for (int li = f.firstLoop; li < f.firstLoop + f.nLoops; ++li) {
      const LoopRec& loop = v.loops[li];
      // A loop can consist of a lone vertex. It has no fins, so the walk below would miss that
      // vertex.
      if (loop.vertex >= 0) addOnce(tags, v.vertices[loop.vertex].tag);
      for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
        // The fins of a loop form a cycle, so the end of one is the start of the next and taking
        // the starts is enough. addOnce drops a vertex that the face meets more than once.
        const int vi = finStartVertex(v, k);
        if (vi >= 0) addOnce(tags, v.vertices[vi].tag);
      }
    }
    return answerList(tags, n_vertices, vertices);
  });
}

PK_ERROR_code_t PK_FACE_ask_surf(PK_FACE_t face, PK_SURF_t* surf) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    const int s = v.faces[i].surface;
    return answer(surf, s >= 0 ? v.surfaces[s].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_FACE_ask_oriented_surf(PK_FACE_t face, PK_SURF_t* surf,
                                          PK_LOGICAL_t* orientation) {
  return ask(face, Kind::face, [&](const BodyView& v, int i, int) {
    // Both pointers are checked before either is written. The orientation comes from the face's
    // own flag, so it is filled in even when the face has no surface.
    if (!surf || !orientation) return PK_ERROR_null_arg;
    const FaceRec& f = v.faces[i];
    *surf = f.surface >= 0 ? v.surfaces[f.surface].tag : PK_ENTITY_null;
    *orientation = f.forward ? PK_LOGICAL_true : PK_LOGICAL_false;
    return PK_ERROR_no_errors;
  });
}

// Loops.

PK_ERROR_code_t PK_LOOP_ask_face(PK_LOOP_t loop, PK_FACE_t* face) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    // The face index is used without a test for a negative value: every loop in a view must have a
    // face.
    return answer(face, v.faces[v.loops[i].face].tag);
  });
}

PK_ERROR_code_t PK_LOOP_ask_type(PK_LOOP_t loop, PK_TOKEN_t* loop_type) {
  return ask(loop, Kind::loop,
             [&](const BodyView& v, int i, int) { return answer(loop_type, v.loops[i].type); });
}

PK_ERROR_code_t PK_LOOP_ask_fins(PK_LOOP_t loop, int* n_fins, PK_FIN_t** fins) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[i];
    // Counting is asked of every loop a walk meets: no list for it.
    if (!fins) return answer(n_fins, l.nFins);
    std::vector<int> tags;
    for (int k = l.firstFin; k < l.firstFin + l.nFins; ++k) tags.push_back(v.fins[k].tag);
    return answerList(tags, n_fins, fins);
  });
}

PK_ERROR_code_t PK_LOOP_ask_first_fin(PK_LOOP_t loop, PK_FIN_t* fin) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[i];
    // A loop made of a lone vertex has no fins and gives PK_ENTITY_null.
    return answer(fin, l.nFins > 0 ? v.fins[l.firstFin].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_LOOP_ask_next_in_face(PK_LOOP_t loop, PK_LOOP_t* next) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    const FaceRec& f = v.faces[v.loops[i].face];
    // The limit is the end of this face's run, not the end of v.loops, where the next record may
    // belong to another face. With firstLoop 3 and nLoops 2, loop 3 leads to loop 4, and loop 4
    // gives PK_ENTITY_null.
    return answer(next, i + 1 < f.firstLoop + f.nLoops ? v.loops[i + 1].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_LOOP_ask_edges(PK_LOOP_t loop, int* n_edges, PK_EDGE_t** edges) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[i];
    std::vector<int> tags;
    for (int k = l.firstFin; k < l.firstFin + l.nFins; ++k) {
      // A loop can pass along the same edge twice, as at the seam of a cylinder, and that edge is
      // listed once.
      addOnce(tags, v.edges[v.fins[k].edge].tag);
    }
    return answerList(tags, n_edges, edges);
  });
}

PK_ERROR_code_t PK_LOOP_ask_vertices(PK_LOOP_t loop, int* n_vertices, PK_VERTEX_t** vertices) {
  return ask(loop, Kind::loop, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[i];
    std::vector<int> tags;
    if (l.vertex >= 0) tags.push_back(v.vertices[l.vertex].tag);
    // Unlike PK_FACE_ask_vertices, this keeps repeats: there is one entry for each fin with a
    // start vertex, in loop order, so a vertex passed twice appears twice.
    for (int k = l.firstFin; k < l.firstFin + l.nFins; ++k) {
      const int vi = finStartVertex(v, k);
      if (vi >= 0) tags.push_back(v.vertices[vi].tag);
    }
    return answerList(tags, n_vertices, vertices);
  });
}

// Fins.

PK_ERROR_code_t PK_FIN_ask_loop(PK_FIN_t fin, PK_LOOP_t* loop) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    return answer(loop, v.loops[v.fins[i].loop].tag);
  });
}

PK_ERROR_code_t PK_FIN_ask_edge(PK_FIN_t fin, PK_EDGE_t* edge) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    return answer(edge, v.edges[v.fins[i].edge].tag);
  });
}

PK_ERROR_code_t PK_FIN_ask_face(PK_FIN_t fin, PK_FACE_t* face) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    return answer(face, v.faces[v.faceOfFin(i)].tag);
  });
}

PK_ERROR_code_t PK_FIN_ask_next_in_loop(PK_FIN_t fin, PK_FIN_t* next) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[v.fins[i].loop];
    // Wraps from the last fin to the first. With firstFin 10 and nFins 4, fin 12 leads to 13 and
    // fin 13 leads back to 10. A walk has to stop when it meets its first fin again, as no null
    // tag comes.
    const int k = i + 1 < l.firstFin + l.nFins ? i + 1 : l.firstFin;
    return answer(next, v.fins[k].tag);
  });
}

PK_ERROR_code_t PK_FIN_ask_previous_in_loop(PK_FIN_t fin, PK_FIN_t* previous) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    const LoopRec& l = v.loops[v.fins[i].loop];
    // The reverse of the step above: with the same numbers, fin 10 leads back to 10 + 4 - 1 = 13.
    const int k = i > l.firstFin ? i - 1 : l.firstFin + l.nFins - 1;
    return answer(previous, v.fins[k].tag);
  });
}

PK_ERROR_code_t PK_FIN_ask_next_of_edge(PK_FIN_t fin, PK_FIN_t* next) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    const EdgeRec& e = v.edges[v.fins[i].edge];
    // A fin does not know its position among the fins of its edge, so it is searched for. The
    // search has no upper limit and relies on each fin being listed under its own edge.
    int k = e.firstFin;
    while (v.edgeFins[k] != i) ++k;
    // Wraps within the edge's run. With firstFin 6 and nFins 2, position 7 leads back to 6. The
    // only fin of an edge is its own next.
    k = k + 1 < e.firstFin + e.nFins ? k + 1 : e.firstFin;
    return answer(next, v.fins[v.edgeFins[k]].tag);
  });
}

PK_ERROR_code_t PK_FIN_is_positive(PK_FIN_t fin, PK_LOGICAL_t* is_positive) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    return answer(is_positive, v.fins[i].positive ? PK_LOGICAL_true : PK_LOGICAL_false);
  });
}

PK_ERROR_code_t PK_FIN_ask_oriented_curve(PK_FIN_t fin, PK_CURVE_t* curve, PK_LOGICAL_t* sense) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    // edgeGeometry requires a place for the class, so a local takes it and is dropped. No interval
    // is asked for, so the null ends and interval are never touched.
    PK_CLASS_t cls = 0;
    return edgeGeometry(v, v.fins[i].edge, v.fins[i].positive, PK_LOGICAL_false, curve, &cls,
                        nullptr, nullptr, sense);
  });
}

PK_ERROR_code_t PK_FIN_ask_geometry(PK_FIN_t fin, PK_LOGICAL_t want_interval, PK_CURVE_t* curve,
                                    PK_CLASS_t* curve_class, PK_VECTOR_t* ends,
                                    PK_INTERVAL_t* interval, PK_LOGICAL_t* sense) {
  return ask(fin, Kind::fin, [&](const BodyView& v, int i, int) {
    // The fin's direction affects sense alone. Ends and interval are the same as for its edge.
    return edgeGeometry(v, v.fins[i].edge, v.fins[i].positive, want_interval, curve, curve_class,
                        ends, interval, sense);
  });
}

// Edges.

PK_ERROR_code_t PK_EDGE_ask_body(PK_EDGE_t edge, PK_BODY_t* body) {
  return ask(edge, Kind::edge,
             [&](const BodyView&, int, int bodyTag) { return answer(body, bodyTag); });
}

PK_ERROR_code_t PK_EDGE_ask_fins(PK_EDGE_t edge, int* n_fins, PK_FIN_t** fins) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    const EdgeRec& e = v.edges[i];
    std::vector<int> tags;
    // The order is that of edgeFins, the same one that PK_EDGE_ask_first_fin and
    // PK_FIN_ask_next_of_edge follow.
    for (int k = e.firstFin; k < e.firstFin + e.nFins; ++k)
      tags.push_back(v.fins[v.edgeFins[k]].tag);
    return answerList(tags, n_fins, fins);
  });
}

PK_ERROR_code_t PK_EDGE_ask_first_fin(PK_EDGE_t edge, PK_FIN_t* fin) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    const EdgeRec& e = v.edges[i];
    // An edge that bounds no face has no fins and gives PK_ENTITY_null.
    return answer(fin, e.nFins > 0 ? v.fins[v.edgeFins[e.firstFin]].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_EDGE_ask_faces(PK_EDGE_t edge, int* n_faces, PK_FACE_t** faces) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    const EdgeRec& e = v.edges[i];
    std::vector<int> tags;
    for (int k = e.firstFin; k < e.firstFin + e.nFins; ++k) {
      // Both fins of a seam edge lie on the same face, which is then listed once.
      addOnce(tags, v.faces[v.faceOfFin(v.edgeFins[k])].tag);
    }
    return answerList(tags, n_faces, faces);
  });
}

PK_ERROR_code_t PK_EDGE_ask_vertices(PK_EDGE_t edge, PK_VERTEX_t vertices[2]) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    if (!vertices) return PK_ERROR_null_arg;
    for (int k = 0; k < 2; ++k) {
      // Slot 0 is where a positive fin starts and slot 1 where it ends. Both slots are written,
      // with PK_ENTITY_null for an end that has no vertex.
      const int vi = v.edges[i].vertex[k];
      vertices[k] = vi >= 0 ? v.vertices[vi].tag : PK_ENTITY_null;
    }
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_ask_curve(PK_EDGE_t edge, PK_CURVE_t* curve) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    const int c = v.edges[i].curve;
    return answer(curve, c >= 0 ? v.curves[c].tag : PK_ENTITY_null);
  });
}

PK_ERROR_code_t PK_EDGE_ask_oriented_curve(PK_EDGE_t edge, PK_CURVE_t* curve, PK_LOGICAL_t* sense) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    PK_CLASS_t cls = 0;
    // An edge counts as running along itself, so true is passed and the sense is true for every
    // edge.
    return edgeGeometry(v, i, true, PK_LOGICAL_false, curve, &cls, nullptr, nullptr, sense);
  });
}

PK_ERROR_code_t PK_EDGE_ask_geometry(PK_EDGE_t edge, PK_LOGICAL_t want_interval, PK_CURVE_t* curve,
                                     PK_CLASS_t* curve_class, PK_VECTOR_t* ends,
                                     PK_INTERVAL_t* interval, PK_LOGICAL_t* sense) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    return edgeGeometry(v, i, true, want_interval, curve, curve_class, ends, interval, sense);
  });
}

PK_ERROR_code_t PK_EDGE_find_interval(PK_EDGE_t edge, PK_INTERVAL_t* interval) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    if (!interval) return PK_ERROR_null_arg;
    // Stricter than PK_EDGE_ask_geometry, which accepts an edge without a curve: a parameter
    // interval means nothing without one.
    if (v.edges[i].curve < 0) return PK_ERROR_no_geometry;
    // The two values are sorted before they are returned, so the lower bound comes first: 5 and 2
    // would give 2 and 5.
    double t0 = 0, t1 = 0;
    BRep_Tool::Range(v.edges[i].shape, t0, t1);
    *interval = PK_INTERVAL_t{{std::min(t0, t1), std::max(t0, t1)}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_ask_type(PK_EDGE_t edge, PK_EDGE_type_t* edge_type) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    if (!edge_type) return PK_ERROR_null_arg;
    const EdgeRec& e = v.edges[i];
    // A ring counts as closed even when its closed flag is not set.
    edge_type->closure = e.closed || e.ring ? PK_EDGE_closure_closed : PK_EDGE_closure_open;
    // Fins are counted, not faces, so a seam edge with two fins on one face is manifold. Three or
    // more fins make it general.
    edge_type->fins = e.nFins == 0   ? PK_EDGE_fins_none
                      : e.nFins == 1 ? PK_EDGE_fins_laminar
                      : e.nFins == 2 ? PK_EDGE_fins_manifold
                                     : PK_EDGE_fins_general;
    edge_type->is_ring = e.ring ? PK_LOGICAL_true : PK_LOGICAL_false;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_ask_precision(PK_EDGE_t edge, double* precision) {
  return ask(edge, Kind::edge, [&](const BodyView& v, int i, int) {
    // Zero here means exact, not unknown: precisionOf maps tolerances up to the default to 0.0.
    return answer(precision, precisionOf(BRep_Tool::Tolerance(v.edges[i].shape)));
  });
}

PK_ERROR_code_t PK_VERTEX_ask_precision(PK_VERTEX_t vertex, double* precision) {
  return ask(vertex, Kind::vertex, [&](const BodyView& v, int i, int) {
    return answer(precision, precisionOf(BRep_Tool::Tolerance(v.vertices[i].shape)));
  });
}

// Vertices.

PK_ERROR_code_t PK_VERTEX_ask_body(PK_VERTEX_t vertex, PK_BODY_t* body) {
  return ask(vertex, Kind::vertex,
             [&](const BodyView&, int, int bodyTag) { return answer(body, bodyTag); });
}

PK_ERROR_code_t PK_VERTEX_ask_oriented_edges(PK_VERTEX_t vertex, int* n_edges, PK_EDGE_t** edges,
                                             PK_LOGICAL_t** orientations) {
  return ask(vertex, Kind::vertex, [&](const BodyView& v, int i, int) {
    // Only the count is required. Either array may be declined with a null pointer, and then it is
    // not allocated.
    if (!n_edges) return PK_ERROR_null_arg;
    const VertexRec& rec = v.vertices[i];
    std::vector<int> tags, starts;
    for (int k = rec.firstEdge; k < rec.firstEdge + rec.nEdges; ++k) {
      tags.push_back(v.edges[v.vertexEdges[k]].tag);
      // vertexEdgeStarts runs parallel to vertexEdges, so both are read at the same k and each
      // flag stays with its edge in the two arrays returned.
      starts.push_back(v.vertexEdgeStarts[k] ? PK_LOGICAL_true : PK_LOGICAL_false);
    }
    // Held in a local until the orientations exist. If that second allocation throws, this array
    // is freed and the caller's pointers are unchanged.
    PK_EDGE_t* edgeArray = edges ? handOut(tags) : nullptr;
    try {
      if (orientations) *orientations = handOut(starts);
    } catch (...) {
      std::free(edgeArray);
      throw;
    }
    if (edges) *edges = edgeArray;
    *n_edges = static_cast<int>(tags.size());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_VERTEX_ask_faces(PK_VERTEX_t vertex, int* n_faces, PK_FACE_t** faces) {
  return ask(vertex, Kind::vertex, [&](const BodyView& v, int i, int) {
    const VertexRec& rec = v.vertices[i];
    std::vector<int> tags;
    for (int k = rec.firstEdge; k < rec.firstEdge + rec.nEdges; ++k) {
      const EdgeRec& e = v.edges[v.vertexEdges[k]];
      for (int f = e.firstFin; f < e.firstFin + e.nFins; ++f) {
        // Neighbouring edges at the vertex usually share a face, so the same face is met
        // repeatedly and has to be added once.
        addOnce(tags, v.faces[v.faceOfFin(v.edgeFins[f])].tag);
      }
    }
    // A loop made of this vertex alone has no edge that leads to its face. Finding it takes a pass
    // over all loops of the body, so the cost grows with the body and not just with the vertex's
    // neighbours.
    for (const LoopRec& loop : v.loops) {
      if (loop.vertex == i) addOnce(tags, v.faces[loop.face].tag);
    }
    return answerList(tags, n_faces, faces);
  });
}

PK_ERROR_code_t PK_VERTEX_ask_point(PK_VERTEX_t vertex, PK_POINT_t* point) {
  return ask(vertex, Kind::vertex,
             [&](const BodyView& v, int i, int) { return answer(point, v.vertices[i].pointTag); });
}

// Points.

PK_ERROR_code_t PK_POINT_ask(PK_POINT_t point, PK_POINT_sf_t* point_sf) {
  return guarded([&] {
    if (!point_sf) return PK_ERROR_null_arg;
    EntityRef ref;
    // A point is looked up in the session directly and not through a body's view, so no body is
    // needed to read it.
    const PK_ERROR_code_t err = session().lookup(point, Kind::point, ref);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Geom_CartesianPoint) p =
        Handle(Geom_CartesianPoint)::DownCast(session().geometry(point));
    // The downcast gives a null handle when the geometry is absent or of another class, and both
    // cases are reported as no geometry.
    if (p.IsNull()) return PK_ERROR_no_geometry;
    point_sf->position = occt::toVector(p->Pnt());
    return PK_ERROR_no_errors;
  });
}
