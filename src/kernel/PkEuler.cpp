// The Euler operators, each as an EulerEdit of the body: the kernel's loops are changed as
// lists of edge uses and the faces whose loops change are built again from them.

#include "kernel/fr_kernel_euler.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/EulerEdit.h"
#include "kernel/occt/FaceBuild.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/GeometryEdit.h"
#include "kernel/pk_create.h"
#include "kernel/pk_euler.h"
#include "kernel/pk_session.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BSplCLib.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Two edges on one curve meet end to start when their parameters there agree to this: the
// split that made them copied the parameter, so only rounding can separate the two.
constexpr double kSameParameter = 1e-12;

// Walks in one body's view.
struct Walk {
  // Only a reference is held, so a Walk must not outlive its view, and its indices mean nothing in
  // the view of a changed body.
  const BodyView& v;

  int loop(int fin) const { return v.fins[fin].loop; }
  int face(int fin) const { return v.faceOfFin(fin); }
  int edge(int fin) const { return v.fins[fin].edge; }
  // The fins of a loop lie side by side in v.fins, so stepping on is adding one and wrapping at
  // the end. In a loop with firstFin 4 and nFins 3, next(6) is 4 and prev(4) is 6. In a loop of
  // one fin, both answer the fin itself.
  int next(int fin) const {
    const LoopRec& l = v.loops[loop(fin)];
    return fin + 1 < l.firstFin + l.nFins ? fin + 1 : l.firstFin;
  }
  int prev(int fin) const {
    const LoopRec& l = v.loops[loop(fin)];
    return fin > l.firstFin ? fin - 1 : l.firstFin + l.nFins - 1;
  }
  // A negative fin runs against its edge, so its start is the edge's second vertex. The index can
  // be below zero where the edge has no vertex, and callers test for that before using it.
  int start(int fin) const { return v.edges[edge(fin)].vertex[v.fins[fin].positive ? 0 : 1]; }
  int end(int fin) const { return v.edges[edge(fin)].vertex[v.fins[fin].positive ? 1 : 0]; }
  // The other fin of a manifold edge; -1 for a free edge or one with more fins.
  int other(int fin) const {
    const EdgeRec& e = v.edges[edge(fin)];
    if (e.nFins != 2) return -1;
    const int a = v.edgeFins[e.firstFin], b = v.edgeFins[e.firstFin + 1];
    return a == fin ? b : a;
  }
  // The fins of an edge of the given sense.
  int finOf(int e, bool positive) const {
    // Gives the first fin of that sense, or -1 when the edge has none. A caller that needs one fin
    // of each sense must therefore test both answers as well as nFins.
    const EdgeRec& rec = v.edges[e];
    for (int k = rec.firstFin; k < rec.firstFin + rec.nFins; ++k) {
      if (v.fins[v.edgeFins[k]].positive == positive) return v.edgeFins[k];
    }
    return -1;
  }
  // The fins after `from` up to `to`, both in one loop (to included).
  LoopUses between(int from, int to) const {
    LoopUses uses;
    // The end is tested after the fin is added, so between(f, f) is the whole loop, starting after
    // f and ending with it. For fins 4, 5, 6, between(5, 5) gives 6, 4, 5 and between(4, 6) gives
    // 5, 6. With `to` in another loop the walk would not end.
    for (int f = next(from);; f = next(f)) {
      uses.push_back(use(f));
      if (f == to) break;
    }
    return uses;
  }
  EdgeUse use(int fin) const { return EdgeUse{v.edges[edge(fin)].shape, v.fins[fin].positive}; }
};

// Resolves each tag as its kind, all in one body.
class Resolved {
 public:
  PK_ERROR_code_t add(int tag, Kind kind, int& index) {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(tag, kind, ref);
    if (err != PK_ERROR_no_errors) return err;
    // The first tag resolved fixes the body, and a later one from another body is refused. This
    // lets the operators use all their indices in a single view. index is written only on success.
    if (body_ != 0 && ref.bodyTag != body_) return PK_ERROR_not_in_body;
    body_ = ref.bodyTag;
    view_ = ref.view;
    index = ref.index;
    return PK_ERROR_no_errors;
  }
  // Several at once, stopping at the first error.
  PK_ERROR_code_t add(std::initializer_list<std::tuple<int, Kind, int*>> entities) {
    for (const auto& [tag, kind, index] : entities) {
      const PK_ERROR_code_t err = add(tag, kind, *index);
      if (err != PK_ERROR_no_errors) return err;
    }
    return PK_ERROR_no_errors;
  }
  int body() const { return body_; }
  // To be called only after an add has succeeded: until then view_ is null.
  const BodyView& view() const { return *view_; }

 private:
  int body_ = 0;
  const BodyView* view_ = nullptr;
};

// A new vertex at the same place with the same tolerance. It is a different shape to OCCT, so
// edges can be moved onto it and part from the old vertex while no geometry changes.
TopoDS_Vertex vertexLike(const TopoDS_Vertex& vertex) {
  TopoDS_Vertex made = BRepBuilderAPI_MakeVertex(BRep_Tool::Pnt(vertex)).Vertex();
  BRep_Builder().UpdateVertex(made, BRep_Tool::Tolerance(vertex));
  return made;
}

// A copy of the edge with its end(s) at view vertex `from` moved to `to`.
TopoDS_Edge moveEnd(const EdgeRec& edge, int from, const TopoDS_Vertex& to) {
  // An end that stays is passed as a null vertex. On a closed edge both ends are at `from` and
  // both would move, which is why openZip and splitVertex refuse closed edges first.
  return EulerEdit::copyEdge(edge.shape, edge.vertex[0] == from ? to : TopoDS_Vertex(),
                             edge.vertex[1] == from ? to : TopoDS_Vertex());
}

// EulerEdit::replace takes one new shape, so an operator that turns one shape into two hands them
// over together in a compound.
TopoDS_Compound compoundOf(std::initializer_list<TopoDS_Shape> shapes) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
  return compound;
}

// For faces rebuilt without swapping any of their edges.
const TopTools_DataMapOfShapeShape kNoSubs;

PK_ERROR_code_t split(PK_EDGE_t edgeTag, bool atStart, PK_VERTEX_t* newVertex, PK_EDGE_t* newEdge) {
  if (!newVertex || !newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int ei = 0;
  PK_ERROR_code_t err = r.add(edgeTag, Kind::edge, ei);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const EdgeRec& e = v.edges[ei];
  EulerEdit edit(r.body(), v);
  TopoDS_Vertex first, last;
  TopExp::Vertices(e.shape, first, last);
  // A ring has no vertex in the kernel's view, though the OCCT edge has one where it closes.
  // Splitting a ring only brings that vertex into view, so there is a new vertex and no new edge.
  if (e.ring) {
    edit.notes.shown.push_back(first);
    err = edit.commit();
    if (err != PK_ERROR_no_errors) return err;
    *newVertex = edit.tagOf(first);
    *newEdge = PK_ENTITY_null;
    return PK_ERROR_no_errors;
  }
  double t0 = 0, t1 = 0;
  TopLoc_Location location;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(e.shape, location, t0, t1);
  if (curve.IsNull() || first.IsNull() || last.IsNull()) return PK_ERROR_modeller_failure;
  // The middle is taken in parameter and not in length: an edge from 2 to 6 is split at 4.
  const double tm = 0.5 * (t0 + t1);
  // BRep_Tool::Curve gives the curve in the edge's local frame, so the point has to be carried
  // through the location.
  TopoDS_Vertex mid = BRepBuilderAPI_MakeVertex(curve->Value(tm).Transformed(location)).Vertex();
  BRep_Builder builder;
  builder.UpdateVertex(mid, BRep_Tool::Tolerance(e.shape));
  TopoDS_Edge a = EulerEdit::copyEdge(e.shape, first, mid);
  TopoDS_Edge b = EulerEdit::copyEdge(e.shape, mid, last);
  // Both pieces get the very same tm, so mergeEdges can later recognise them as neighbours on one
  // curve.
  builder.Range(a, t0, tm);
  builder.Range(b, tm, t1);
  // The old edge lives on in the kept piece. Splitting at the start therefore makes the first half
  // the new edge and leaves the second half to the old one.
  const TopoDS_Edge& kept = atStart ? b : a;
  const TopoDS_Edge& made = atStart ? a : b;
  edit.replace(e.shape, compoundOf({a, b}), kept);
  edit.notes.pieces.emplace_back(made, e.shape);
  // On an edge without a curve of its own the midpoint is not real geometry either, so the new
  // vertex is marked the same way.
  if (e.curve < 0) edit.notes.noGeometry.push_back(mid);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newVertex = edit.tagOf(mid);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t mergeEdges(PK_VERTEX_t vertexTag, PK_EDGE_t edgeTag) {
  Resolved r;
  int vi = 0, ei = 0;
  PK_ERROR_code_t err = r.add({{vertexTag, Kind::vertex, &vi}, {edgeTag, Kind::edge, &ei}});
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const VertexRec& vertex = v.vertices[vi];
  // A closed edge is listed twice at its vertex, so this count also admits the case of one edge
  // meeting itself.
  if (vertex.nEdges != 2) return PK_ERROR_bad_value;
  const int ea = v.vertexEdges[vertex.firstEdge], eb = v.vertexEdges[vertex.firstEdge + 1];
  if (ea != ei && eb != ei) return PK_ERROR_bad_value;
  EulerEdit edit(r.body(), v);
  if (ea == eb) {
    // One closed edge meets itself here: without the vertex it is a ring.
    edit.notes.unshown.push_back(vertex.shape);
    return edit.commit();
  }
  const EdgeRec& e = v.edges[ei];
  const EdgeRec& f = v.edges[ea == ei ? eb : ea];
  // Sorted but with repeats kept: an edge used twice by face 3 gives 3, 3 and does not match one
  // between faces 3 and 4. Merging such a pair would leave some loop with only part of the joined
  // edge.
  auto facesOf = [&v](const EdgeRec& edge) {
    std::vector<int> faces;
    for (int k = edge.firstFin; k < edge.firstFin + edge.nFins; ++k) {
      faces.push_back(v.faceOfFin(v.edgeFins[k]));
    }
    std::sort(faces.begin(), faces.end());
    return faces;
  };
  if (facesOf(e) != facesOf(f)) return PK_ERROR_bad_value;
  // The merged edge runs the way e does. If e goes from vertex 1 to 2, f joins 2 to 3 and 2 is
  // removed, then start is 1 and end is 3. If e runs away from the vertex, f's far end becomes the
  // start.
  const bool endsHere = e.vertex[1] == vi;  // e runs towards the vertex
  const int a = e.vertex[endsHere ? 0 : 1];
  const int b = f.vertex[f.vertex[0] == vi ? 1 : 0];
  if (a < 0 || b < 0) return PK_ERROR_bad_value;
  const TopoDS_Vertex& start = v.vertices[endsHere ? a : b].shape;
  const TopoDS_Vertex& end = v.vertices[endsHere ? b : a].shape;

  // On one curve, one after the other: the merged edge runs over both stretches.
  double s0 = 0, s1 = 0, r0 = 0, r1 = 0;
  TopLoc_Location ls, lr;
  const Handle(Geom_Curve) cs = BRep_Tool::Curve(e.shape, ls, s0, s1);
  const Handle(Geom_Curve) cr = BRep_Tool::Curve(f.shape, lr, r0, r1);
  // Besides the same curve and location, the two must run the same way and touch in parameter.
  // Otherwise the widened range below could take in a stretch that neither edge covers.
  const bool oneCurve = e.curve >= 0 && f.curve >= 0 && cs == cr && ls.IsEqual(lr) &&
                        ((endsHere && f.vertex[0] == vi && std::abs(s1 - r0) < kSameParameter) ||
                         (!endsHere && f.vertex[1] == vi && std::abs(r1 - s0) < kSameParameter));
  TopoDS_Edge merged;
  if (oneCurve) {
    merged = EulerEdit::copyEdge(e.shape, start, end);
    // Ranges 0 to 2 and 2 to 5 become 0 to 5 on the curve they share.
    BRep_Builder().Range(merged, std::min(s0, r0), std::max(s1, r1));
  } else {
    // The edges lie on different curves, so the joined edge is provisional and marked as having no
    // geometry. Faces are listed once each here, unlike in the comparison above.
    std::vector<int> faces = facesOf(e);
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    merged = edit.provisionalEdge(start, end, faces);
    edit.notes.noGeometry.push_back(merged);
  }
  // e is replaced and f removed, so the edge named in the call is the one that carries on.
  edit.replace(e.shape, merged, merged);
  edit.remove(f.shape);
  return edit.commit();
}

// A vertex merge resolved: the edge, the vertex going and the vertex staying.
struct VertexMerge {
  Resolved r;
  int edge = 0, gone = 0, kept = 0;
  PK_VERTEX_t keptTag = 0;

  PK_ERROR_code_t resolve(PK_EDGE_t edgeTag, PK_VERTEX_t vertexTag) {
    const PK_ERROR_code_t err =
        r.add({{edgeTag, Kind::edge, &edge}, {vertexTag, Kind::vertex, &gone}});
    if (err != PK_ERROR_no_errors) return err;
    const EdgeRec& e = r.view().edges[edge];
    if (e.vertex[0] != gone && e.vertex[1] != gone) return PK_ERROR_bad_value;
    kept = e.vertex[e.vertex[0] == gone ? 1 : 0];
    if (kept == gone || kept < 0) return PK_ERROR_bad_value;  // closed: nothing to merge
    // The tag is stored because mergeVerticesAt needs the survivor again after the merge is
    // committed, when the old indices no longer apply.
    keptTag = r.view().vertices[kept].tag;
    return PK_ERROR_no_errors;
  }
  // Whether a seam of a face at either vertex on a surface closed in u (a cylinder, a cone)
  // ends at one of them: the kernel's topology hides seams, and one there may follow the
  // survivor's point.
  bool nearSeam() const {
    const BodyView& v = r.view();
    const TopoDS_Shape& a = v.vertices[gone].shape;
    const TopoDS_Shape& b = v.vertices[kept].shape;
    // The search goes from each vertex through its edges and their fins to the faces there, and
    // then through the OCCT edges of each face, where seams still appear.
    for (const int vertex : {gone, kept}) {
      const VertexRec& rec = v.vertices[vertex];
      for (int k = 0; k < rec.nEdges; ++k) {
        const EdgeRec& e = v.edges[v.vertexEdges[rec.firstEdge + k]];
        for (int j = 0; j < e.nFins; ++j) {
          const FaceRec& face = v.faces[v.faceOfFin(v.edgeFins[e.firstFin + j])];
          if (face.surface < 0) continue;
          const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(face.shape));
          if (surface.IsNull() || !surface->IsUPeriodic()) continue;
          for (TopExp_Explorer ex(face.shape, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& seam = TopoDS::Edge(ex.Current());
            // BRep_Tool::IsClosed is true for an edge that has two curves on the face, which is
            // what marks a seam.
            if (!BRep_Tool::IsClosed(seam, face.shape)) continue;
            TopoDS_Vertex ends[2];
            TopExp::Vertices(seam, ends[0], ends[1]);
            for (const TopoDS_Vertex& end : ends) {
              if (end.IsSame(a) || end.IsSame(b)) return true;
            }
          }
        }
      }
    }
    return false;
  }
  void request(EulerEdit& edit) const {
    const BodyView& v = r.view();
    edit.remove(v.edges[edge].shape);
    // Both are turned forward so that the replacement brings no reversal with it, and each use of
    // the old vertex keeps its own orientation.
    edit.replace(v.vertices[gone].shape.Oriented(TopAbs_FORWARD),
                 v.vertices[kept].shape.Oriented(TopAbs_FORWARD));
    edit.dies(v.vertices[gone].shape);
    // The survivor stays a vertex even when only one closed edge is left there.
    edit.notes.shown.push_back(v.vertices[kept].shape);
  }
};

PK_ERROR_code_t mergeVertices(PK_EDGE_t edgeTag, PK_VERTEX_t vertexTag) {
  VertexMerge m;
  const PK_ERROR_code_t err = m.resolve(edgeTag, vertexTag);
  if (err != PK_ERROR_no_errors) return err;
  EulerEdit edit(m.r.body(), m.r.view());
  m.request(edit);
  return edit.commit();
}

// The merges, then each survivor given a new point as FR_KERNEL_VERTEX_replace_points gives
// it, committed as one change: the points' edit runs on the merged root, and the two
// histories and notes are joined. The points are made once the merges are built, where the
// calls would make them. With one merge a point that cannot be made or given leaves the merge
// alone; with several (pointGiven null) nothing changes then.
PK_ERROR_code_t mergeAllAt(const std::vector<VertexMerge>& ms, const PK_VECTOR_t* at,
                           PK_LOGICAL_t* pointGiven) {
  const bool alone = ms.size() == 1;
  const VertexMerge& m0 = ms.front();
  const BodyView& v = m0.r.view();
  EulerEdit edit(m0.r.body(), v);
  // The merges are gathered in one edit, so they are built in a single step and their indices all
  // refer to the same unchanged view.
  for (const VertexMerge& m : ms) m.request(edit);
  EulerEdit::Built merged;
  // build leaves the body alone. It changes only at replaceBodyShape, so anything that fails in
  // between can still be dropped.
  PK_ERROR_code_t err = edit.build(merged);
  if (err != PK_ERROR_no_errors) return err;
  std::vector<PK_POINT_t> pointTags;
  // Clears up after a point that could not be used: the points made so far are deleted, then a
  // lone merge is committed without its point, while several merges return the error and leave the
  // body as it was.
  auto refused = [&](PK_ERROR_code_t answer) {
    if (!pointTags.empty()) {
      (void)PK_ENTITY_delete(static_cast<int>(pointTags.size()), pointTags.data());
    }
    return alone ? replaceBodyShape(m0.r.body(), merged.root, merged.history, &merged.notes)
                 : answer;
  };
  std::vector<GivenGeometry> given(ms.size());
  std::vector<gp_Pnt> p(ms.size());
  for (size_t i = 0; i < ms.size(); ++i) {
    const PK_POINT_sf_t sf{at[i]};
    PK_POINT_t pointTag = 0;
    if (PK_POINT_create(&sf, &pointTag) != PK_ERROR_no_errors) return refused(PK_ERROR_bad_value);
    pointTags.push_back(pointTag);
    if (givenGeometry(pointTag, Kind::point, given[i]) != PK_ERROR_no_errors) {
      return refused(PK_ERROR_bad_value);
    }
    p[i] = Handle(Geom_CartesianPoint)::DownCast(given[i].geom)->Pnt();
  }
  // Where a shape of the old body went in the merge: a null shape if it was removed, the shape
  // itself if it did not change, else its first image.
  auto mergedImage = [&merged](const TopoDS_Shape& s) {
    if (merged.history->IsRemoved(s)) return TopoDS_Shape();
    const TopTools_ListOfShape& images = merged.history->Modified(s);
    return images.IsEmpty() ? s : images.First();
  };

  GeometryEdit point(merged.root);
  // The survivors can be looked up by their old shapes, since the merge puts them in place of the
  // vertices that go.
  for (size_t i = 0; i < ms.size(); ++i) point.setPoint(v.vertices[ms[i].kept].shape, p[i]);
  // Edges without geometry at a survivor follow it as lines.
  for (int ei = 0; ei < static_cast<int>(v.edges.size()); ++ei) {
    const EdgeRec& e = v.edges[ei];
    if (e.curve >= 0) continue;
    bool touched = false, merging = false;
    for (const VertexMerge& m : ms) {
      merging = merging || ei == m.edge;
      touched = touched || e.vertex[0] == m.gone || e.vertex[1] == m.gone ||
                e.vertex[0] == m.kept || e.vertex[1] == m.kept;
    }
    // The edges being merged away have no image to redraw, and edges that touch neither vertex of
    // any merge keep their line.
    if (merging || !touched) continue;
    const TopoDS_Shape image = mergedImage(e.shape);
    if (image.IsNull()) continue;
    // Turned forward so that ends[0] is the start of the edge's own direction.
    const TopoDS_Edge now = TopoDS::Edge(image.Oriented(TopAbs_FORWARD));
    TopoDS_Vertex ends[2];
    TopExp::Vertices(now, ends[0], ends[1]);
    if (ends[0].IsNull() || ends[1].IsNull()) continue;
    gp_Pnt at2[2];
    for (int j = 0; j < 2; ++j) {
      // Each end begins with its present point and takes the new one if it is a survivor. An edge
      // that ran from the lost vertex to (5, 0, 0), with the survivor moved to (1, 0, 0), becomes
      // the line from (1, 0, 0) to (5, 0, 0).
      at2[j] = BRep_Tool::Pnt(ends[j]);
      for (size_t i = 0; i < ms.size(); ++i) {
        if (ends[j].IsSame(v.vertices[ms[i].kept].shape)) at2[j] = p[i];
      }
    }
    point.setLine(now, at2[0], at2[1]);
  }
  if (!point.perform()) return refused(PK_ERROR_bad_value);

  // The joined history has to lead from the old body straight to the final shapes, so each image
  // of the merge is carried on through the points' edit. An entry that stopped at the merged shape
  // would name something the result may not contain.
  Handle(BRepTools_History) history = new BRepTools_History();
  TopTools_MapOfShape mergedImages;
  for (const auto& [old, image] : merged.modified) {
    mergedImages.Add(image);
    history->AddModified(old, point.image(image));
  }
  for (const TopoDS_Shape& old : merged.removed) history->Remove(old);
  // Shapes the merges left as they were and the points' edit rebuilt.
  for (TopTools_DataMapOfShapeShape::Iterator it(point.images()); it.More(); it.Next()) {
    // Images of the merge are keys here too, but they were never in the old body and have been
    // followed above, so they are left out.
    if (!mergedImages.Contains(it.Key())) history->AddModified(it.Key(), it.Value());
  }
  // The notes are moved out of merged, so refused, which commits merged.notes, must not be called
  // from here on.
  ChangeNotes notes = std::move(merged.notes);
  for (auto* list : {&notes.noGeometry, &notes.withGeometry, &notes.shown, &notes.unshown}) {
    for (TopoDS_Shape& s : *list) s = point.image(s);
  }
  // Only the new piece is carried over; `from` names a shape of the old body and stays.
  for (auto& [piece, from] : notes.pieces) piece = point.image(piece);
  for (auto& [vertex, tag] : notes.adoptedPoints) vertex = point.image(vertex);
  for (size_t i = 0; i < ms.size(); ++i) {
    const VertexRec& survivor = v.vertices[ms[i].kept];
    const TopoDS_Shape kept = point.image(survivor.shape);
    // The survivor now has a real point, even if it had none before, and the point it gave up is
    // listed as freed.
    notes.withGeometry.push_back(kept);
    // A point of another vertex is copied; a free one joins the body under its tag.
    if (given[i].freeTag) notes.adoptedPoints.emplace_back(kept, given[i].freeTag);
    if (survivor.hasPoint) notes.freed.push_back(survivor.pointTag);
  }
  err = replaceBodyShape(m0.r.body(), point.result(), history, &notes);
  if (err != PK_ERROR_no_errors) {
    (void)PK_ENTITY_delete(static_cast<int>(pointTags.size()), pointTags.data());
    return err;
  }
  if (pointGiven) *pointGiven = PK_LOGICAL_true;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t mergeVerticesAt(PK_EDGE_t edgeTag, PK_VERTEX_t vertexTag, const PK_VECTOR_t& at,
                                PK_LOGICAL_t* pointGiven) {
  // Cleared first, so every early return below leaves a definite answer of no point given.
  if (pointGiven) *pointGiven = PK_LOGICAL_false;
  std::vector<VertexMerge> ms(1);
  VertexMerge& m = ms.front();
  PK_ERROR_code_t err = m.resolve(edgeTag, vertexTag);
  if (err != PK_ERROR_no_errors) return err;
  if (m.nearSeam()) {
    // The seam may follow the point given (FR_KERNEL_VERTEX_replace_points): the two calls
    // as they are.
    err = mergeVertices(edgeTag, vertexTag);
    if (err != PK_ERROR_no_errors) return err;
    const PK_POINT_sf_t sf{at};
    PK_POINT_t point = 0;
    // The merge is already committed by now, so trouble with the point is not reported as an
    // error. The caller learns of it from pointGiven staying false.
    if (PK_POINT_create(&sf, &point) != PK_ERROR_no_errors) return PK_ERROR_no_errors;
    if (FR_KERNEL_VERTEX_replace_points(1, &m.keptTag, &point) != PK_ERROR_no_errors) {
      (void)PK_ENTITY_delete(1, &point);
    } else if (pointGiven) {
      *pointGiven = PK_LOGICAL_true;
    }
    return PK_ERROR_no_errors;
  }
  return mergeAllAt(ms, &at, pointGiven);
}

// Merges that share no edge or vertex, in one body and away from seams, go as one change;
// anything else is refused as it stands, for the caller to make them one at a time.
PK_ERROR_code_t mergeVerticesAtEach(int n, const PK_EDGE_t* edges, const PK_VERTEX_t* vertices,
                                    const PK_VECTOR_t* at) {
  // No merges asked for is success, and the lists may then be null.
  if (n <= 0) return PK_ERROR_no_errors;
  if (!edges || !vertices || !at) return PK_ERROR_null_arg;
  std::vector<VertexMerge> ms(static_cast<size_t>(n));
  std::vector<int> used;
  for (int i = 0; i < n; ++i) {
    VertexMerge& m = ms[static_cast<size_t>(i)];
    const PK_ERROR_code_t err = m.resolve(edges[i], vertices[i]);
    if (err != PK_ERROR_no_errors) return err;
    if (m.r.body() != ms.front().r.body()) return PK_ERROR_not_in_body;
    // mergeAllAt reads the indices of all merges in the first one's view, so they must come from
    // that same view object.
    if (&m.r.view() != &ms.front().r.view()) return PK_ERROR_bad_value;
    if (m.nearSeam()) return PK_ERROR_bad_value;
    // The complement keeps the two kinds of index apart in one list: edge 0 becomes -1 and edge 5
    // becomes -6, so edge 5 and vertex 5 do not look like a repeat.
    used.push_back(~m.edge);  // edges below zero, vertices at or above
    used.push_back(m.gone);
    used.push_back(m.kept);
  }
  std::sort(used.begin(), used.end());
  // After sorting, anything used twice stands next to itself. Two merges that keep the same vertex
  // are refused this way, as it could not take two points.
  if (std::adjacent_find(used.begin(), used.end()) != used.end()) return PK_ERROR_bad_value;
  return mergeAllAt(ms, at, nullptr);
}

PK_ERROR_code_t deleteWithFace(PK_EDGE_t edgeTag, bool deletePositive, bool ringOnly) {
  Resolved r;
  int ei = 0;
  const PK_ERROR_code_t err = r.add(edgeTag, Kind::edge, ei);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  const EdgeRec& e = v.edges[ei];
  if (e.nFins != 2 || (ringOnly && !e.ring)) return PK_ERROR_bad_value;
  const int dying = w.finOf(ei, deletePositive);
  const int keeping = w.finOf(ei, !deletePositive);
  // An edge with the same face on both sides has no second face to delete; that case belongs to
  // deleteMakeLoop.
  if (dying < 0 || keeping < 0 || w.face(dying) == w.face(keeping)) return PK_ERROR_bad_value;
  const int a = w.face(keeping), b = w.face(dying);
  // The two loops join across the edge: the keeping loop after the edge, then the dying one.
  LoopUses merged;
  // This takes the whole loop except the edge itself: for fins 4, 5, 6, 7 with keeping 5 it gives
  // 6, 7, 4. A loop made of the edge alone has nothing to add, and between would wrongly return
  // that very fin.
  if (w.next(keeping) != keeping) merged = w.between(keeping, w.prev(keeping));
  if (w.next(dying) != dying) {
    const LoopUses rest = w.between(dying, w.prev(dying));
    merged.insert(merged.end(), rest.begin(), rest.end());
  }
  std::vector<LoopUses> added;
  // For a ring with no other edges in either loop both halves are empty, and the loop simply goes
  // without a successor.
  if (!merged.empty()) added.push_back(merged);
  const FaceRec& fb = v.faces[b];
  // The dying face's other loops, its holes for example, pass to the face that stays. Loops
  // without fins are left behind.
  for (int li = fb.firstLoop; li < fb.firstLoop + fb.nLoops; ++li) {
    if (li == w.loop(dying) || v.loops[li].nFins == 0) continue;
    // Starting from the fin before the first one makes between return the full loop in its stored
    // order.
    added.push_back(w.between(w.prev(v.loops[li].firstFin), w.prev(v.loops[li].firstFin)));
  }
  EulerEdit edit(r.body(), v);
  const TopoDS_Face made = edit.faceLike(a, {w.loop(keeping)}, added, kNoSubs);
  edit.replace(v.faces[a].shape, made, made);
  edit.remove(fb.shape);
  return edit.commit();
}

// The loop of a face of the body that holds the edge.
int loopHolding(int bodyTag, int faceTag, int edgeTag) {
  // The view is fetched again from the session and searched by tag, because the caller's view and
  // indices describe the body before its change. The answer is 0 if no loop matches.
  const BodyView& v = *session().body(bodyTag)->view;
  for (const LoopRec& loop : v.loops) {
    if (v.faces[loop.face].tag != faceTag) continue;
    for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
      if (v.edges[v.fins[k].edge].tag == edgeTag) return loop.tag;
    }
  }
  return 0;
}

PK_ERROR_code_t deleteMakeLoop(PK_EDGE_t edgeTag, PK_LOOP_t* newLoop) {
  if (!newLoop) return PK_ERROR_null_arg;
  Resolved r;
  int ei = 0;
  PK_ERROR_code_t err = r.add(edgeTag, Kind::edge, ei);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  const int fp = w.finOf(ei, true), fn = w.finOf(ei, false);
  // Both fins must be in one loop, for only then does removing the edge part that loop in two.
  if (v.edges[ei].nFins != 2 || fp < 0 || fn < 0 || w.loop(fp) != w.loop(fn)) {
    return PK_ERROR_bad_value;
  }
  // When one fin follows the other directly, the stretch between them is empty and there would be
  // no second loop.
  if (w.next(fp) == fn || w.next(fn) == fp) return PK_ERROR_bad_value;  // a spur
  // Loop p, a, b, n, c, d with the edge's fins p and n falls into a, b and c, d.
  const LoopUses x = w.between(fp, w.prev(fn));
  const LoopUses y = w.between(fn, w.prev(fp));
  const int fi = w.face(fp);
  // Tags are noted before the commit, as they are what can still be looked up in the body
  // afterwards.
  const int oldLoop = v.loops[w.loop(fp)].tag;
  const int faceTag = v.faces[fi].tag;
  const int xEdge = v.edges[w.edge(w.next(fp))].tag, yEdge = v.edges[w.edge(w.next(fn))].tag;
  EulerEdit edit(r.body(), v);
  const TopoDS_Face made = edit.faceLike(fi, {w.loop(fp)}, {x, y}, kNoSubs);
  edit.replace(v.faces[fi].shape, made, made);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  // Either stretch may have inherited the old loop's tag. The loop holding x's first edge is the
  // new one if its tag differs, and otherwise the new one is y's.
  const int lx = loopHolding(r.body(), faceTag, xEdge);
  *newLoop = lx != oldLoop ? lx : loopHolding(r.body(), faceTag, yEdge);
  return PK_ERROR_no_errors;
}

// from's curve on the face, run along to's parameters (from's ends at to's ends, or the other
// way round when reversed); null when there is none.
Handle(Geom2d_Curve) carriedPcurve(const TopoDS_Edge& from, const TopoDS_Edge& to,
                                   const TopoDS_Face& face, bool reversed) {
  double f0 = 0, l0 = 0, f1 = 0, l1 = 0;
  const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(from, face, f0, l0);
  TopLoc_Location location;
  if (pcurve.IsNull() || BRep_Tool::Curve(to, location, f1, l1).IsNull()) return nullptr;
  // An empty range on either edge cannot be mapped onto the other. Written with a negation, the
  // tests also turn away NaN.
  if (!(l0 - f0 > Precision::PConfusion()) || !(l1 - f1 > Precision::PConfusion())) return nullptr;
  try {
    const Handle(Geom2d_BSplineCurve) carried =
        Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pcurve, f0, l0));
    // Reversed before the knots are mapped, so the curve already runs the way of `to` when it is
    // given that edge's range.
    if (reversed) carried->Reverse();
    TColStd_Array1OfReal knots(1, carried->NbKnots());
    carried->Knots(knots);
    // Stretches the knots evenly onto the new range: 0, 1, 4 mapped to 10 to 18 become 10, 12, 18.
    // The shape of the curve stays, only its parameters change.
    BSplCLib::Reparametrize(f1, l1, knots);
    carried->SetKnots(knots);
    return Handle(Geom2d_Curve)(carried);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

PK_ERROR_code_t unslit(PK_FACE_t faceTag, PK_EDGE_t edgeTag) {
  Resolved r;
  int fi = 0, ei = 0;
  PK_ERROR_code_t err = r.add({{faceTag, Kind::face, &fi}, {edgeTag, Kind::edge, &ei}});
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const FaceRec& g = v.faces[fi];
  // The face must be a plain slit: one loop of two fins. With a hole or a third edge, its two
  // edges could not be laid on each other.
  if (g.nLoops != 1 || v.loops[g.firstLoop].nFins != 2) return PK_ERROR_bad_value;
  const int k0 = v.loops[g.firstLoop].firstFin;
  const int e0 = v.fins[k0].edge, e1 = v.fins[k0 + 1].edge;
  if ((e0 != ei && e1 != ei) || e0 == e1) return PK_ERROR_bad_value;
  const EdgeRec& keep = v.edges[ei];
  const EdgeRec& gone = v.edges[e0 == ei ? e1 : e0];
  if (keep.nFins != 2 || gone.nFins != 2 || keep.ring || gone.ring) return PK_ERROR_bad_value;
  // Tells whether the two edges run the same way between their shared vertices, which decides the
  // orientation of the replacement and the direction of the carried curve. Any other pair of ends
  // is refused.
  const bool same = keep.vertex[0] == gone.vertex[0] && keep.vertex[1] == gone.vertex[1];
  const bool opposite = keep.vertex[0] == gone.vertex[1] && keep.vertex[1] == gone.vertex[0];
  if (!same && !opposite) return PK_ERROR_bad_value;
  EulerEdit edit(r.body(), v);
  // The kept edge does not lie on the face across the gone one (its geometry is made later):
  // it takes the gone edge's curve on that face, which bounds the face as before, rather
  // than a projection of a curve off the surface.
  const Walk w{v};
  const int goneIndex = e0 == ei ? e1 : e0;
  // Trying both senses visits both fins of the gone edge; the one on the face being removed is
  // passed over.
  for (const bool positive : {true, false}) {
    const int fin = w.finOf(goneIndex, positive);
    if (fin < 0 || w.face(fin) == fi) continue;
    const TopoDS_Face across = v.faces[w.face(fin)].shape;
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(across, location);
    // A seam has two curves on its face, so a single carried one could not serve it.
    if (surface.IsNull() || BRep_Tool::IsClosed(gone.shape, across)) continue;
    edit.givePcurve(keep.shape, surface, location,
                    carriedPcurve(gone.shape, keep.shape, across, !same));
  }
  // The kept edge goes in reversed when it runs against the gone one, so the neighbouring loop is
  // still followed in the same direction.
  edit.replace(gone.shape, keep.shape.Oriented(same ? TopAbs_FORWARD : TopAbs_REVERSED));
  edit.dies(gone.shape);
  edit.remove(g.shape);
  return edit.commit();
}

PK_ERROR_code_t deleteVertex(PK_VERTEX_t vertexTag) {
  Resolved r;
  int vi = 0;
  const PK_ERROR_code_t err = r.add(vertexTag, Kind::vertex, vi);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const VertexRec& vertex = v.vertices[vi];
  // A vertex with a single edge is the tip of a spur.
  if (vertex.nEdges != 1) return PK_ERROR_bad_value;
  const EdgeRec& spur = v.edges[v.vertexEdges[vertex.firstEdge]];
  EulerEdit edit(r.body(), v);
  // Nothing else uses the tip, so removing its edge is enough and the vertex needs no request of
  // its own.
  edit.remove(spur.shape);
  return edit.commit();
}

PK_ERROR_code_t openZip(PK_EDGE_t edgeTag, PK_FIN_t finTag, PK_VERTEX_t* newVertex,
                        PK_EDGE_t* newEdge) {
  if (!newVertex || !newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int ei = 0, f = 0;
  PK_ERROR_code_t err = r.add({{edgeTag, Kind::edge, &ei}, {finTag, Kind::fin, &f}});
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  const EdgeRec& e = v.edges[ei];
  if (w.edge(f) != ei || e.nFins != 2 || e.closed) return PK_ERROR_bad_value;
  const int g = w.other(f);
  // The vertex to be split is the one where the given fin ends, so the caller picks the end to
  // unzip by picking the fin.
  const int at = w.end(f);
  if (at < 0) return PK_ERROR_bad_value;
  // Round the vertex from the other side of the edge to the free edge there.
  std::vector<int> moved;
  bool open = false;
  // h arrives at the vertex on the far side of the edge. Each turn notes its edge, crosses to the
  // fin that leaves the vertex along it, and steps back to the fin arriving before that. The count
  // of steps keeps an unusual body from turning for ever.
  for (int h = w.prev(g), steps = 0; steps <= static_cast<int>(v.fins.size()); ++steps) {
    if (h == f || w.edge(h) == ei) break;
    moved.push_back(w.edge(h));
    const int x = w.other(h);
    if (x < 0) {
      // other also gives -1 for an edge with more than two fins, so the number of fins must
      // confirm that this is a free edge.
      open = v.edges[w.edge(h)].nFins == 1;
      break;
    }
    h = w.prev(x);
  }
  // Without a free edge to reach, the cut would end nowhere and the two copies of the vertex would
  // stay joined through the faces around it.
  if (!open) return PK_ERROR_bad_value;
  for (int m : moved) {
    if (v.edges[m].closed) return PK_ERROR_bad_value;
  }
  EulerEdit edit(r.body(), v);
  const TopoDS_Vertex split = vertexLike(v.vertices[at].shape);
  const TopoDS_Edge made = moveEnd(e, at, split);
  TopTools_DataMapOfShapeShape subs;
  // The copy of e is bound for g's face only. The face of the given fin keeps the old edge, and
  // that is what opens the zip.
  subs.Bind(e.shape, made);
  // The edges passed on the way lie wholly on the moving side, so they are replaced throughout the
  // body and not in one face alone.
  for (int m : moved) {
    const TopoDS_Edge copy = moveEnd(v.edges[m], at, split);
    subs.Bind(v.edges[m].shape, copy);
    edit.replace(v.edges[m].shape, copy, copy);
  }
  const int b = w.face(g);
  // No loops are dropped or added: the face keeps its loops and just changes edges.
  const TopoDS_Face face = edit.faceLike(b, {}, {}, subs);
  edit.replace(v.faces[b].shape, face, face);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newVertex = edit.tagOf(split);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t splitVertex(PK_VERTEX_t vertexTag, PK_FIN_t fin1, PK_FIN_t fin2,
                            PK_VERTEX_t* newVertex, PK_EDGE_t* newEdge) {
  if (!newVertex || !newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int vi = 0, f1 = 0, f2 = 0;
  PK_ERROR_code_t err =
      r.add({{vertexTag, Kind::vertex, &vi}, {fin1, Kind::fin, &f1}, {fin2, Kind::fin, &f2}});
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  if (f1 == f2 || w.end(f1) != vi || w.end(f2) != vi) return PK_ERROR_bad_value;
  // The edges met turning round the vertex from fin_1's face up to fin_2's move.
  std::vector<int> moved;
  int x = f1;
  // From a fin arriving at the vertex the walk takes the next one, which leaves it, and crosses
  // over to arrive again, now in the neighbouring face. It stops on reaching f2. A free edge on
  // the way, or a turn that never meets f2, is refused.
  for (int steps = 0; x != f2 && steps <= static_cast<int>(v.fins.size()); ++steps) {
    const int n = w.next(x);
    moved.push_back(w.edge(n));
    x = w.other(n);
    if (x < 0) return PK_ERROR_bad_value;
  }
  if (x != f2) return PK_ERROR_bad_value;
  for (int m : moved) {
    // Both ends of a closed edge are at this vertex, and moveEnd would carry both to the new one.
    if (v.edges[m].closed) return PK_ERROR_bad_value;
  }
  EulerEdit edit(r.body(), v);
  const TopoDS_Vertex& old = v.vertices[vi].shape;
  const TopoDS_Vertex split = vertexLike(old);
  TopTools_DataMapOfShapeShape subs;
  for (int m : moved) {
    const TopoDS_Edge copy = moveEnd(v.edges[m], vi, split);
    subs.Bind(v.edges[m].shape, copy);
    edit.replace(v.edges[m].shape, copy, copy);
  }
  const int a = w.face(f1), b = w.face(f2);
  // The new edge runs from the old vertex to the new one. The two coincide, so it has no length
  // yet and is marked as without geometry.
  const TopoDS_Edge made = edit.provisionalEdge(old, split, {a, b});
  edit.notes.noGeometry.push_back(made);
  // The loops with the new edge after each fin.
  auto withEdge = [&](int loop) {
    const LoopRec& l = v.loops[loop];
    LoopUses uses;
    for (int k = l.firstFin; k < l.firstFin + l.nFins; ++k) {
      uses.push_back(w.use(k));
      // f1 still arrives at the old vertex while the edge after it now starts at the new one, so
      // the new edge leads across forwards. f2's edge was the last to move and arrives at the new
      // vertex, so there the new edge leads back.
      if (k == f1) uses.push_back(EdgeUse{made, true});
      if (k == f2) uses.push_back(EdgeUse{made, false});
    }
    return uses;
  };
  std::vector<int> loops = {w.loop(f1)};
  // The fins may share a loop or a face. Each loop is listed once and each face rebuilt once, with
  // both insertions made together; a second rebuild would start from the old loops and lose the
  // first insertion.
  if (w.loop(f2) != w.loop(f1)) loops.push_back(w.loop(f2));
  for (int face : a == b ? std::vector<int>{a} : std::vector<int>{a, b}) {
    std::vector<int> dropped;
    std::vector<LoopUses> added;
    for (int loop : loops) {
      if (v.loops[loop].face != face) continue;
      dropped.push_back(loop);
      added.push_back(withEdge(loop));
    }
    const TopoDS_Face rebuilt = edit.faceLike(face, dropped, added, subs);
    edit.replace(v.faces[face].shape, rebuilt, rebuilt);
  }
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newVertex = edit.tagOf(split);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

// Fins fin1 and fin2 of one loop, both ending at vertices.
PK_ERROR_code_t finsInLoop(Resolved& r, PK_LOOP_t loopTag, PK_FIN_t fin1, PK_FIN_t fin2, int& li,
                           int& f1, int& f2) {
  PK_ERROR_code_t err = r.add({{loopTag, Kind::loop, &li}, {fin1, Kind::fin, &f1}});
  // A null fin2 means that the caller needs one fin, and f2 is then left as it was.
  if (err == PK_ERROR_no_errors && fin2 != PK_ENTITY_null) err = r.add(fin2, Kind::fin, f2);
  if (err != PK_ERROR_no_errors) return err;
  const Walk w{r.view()};
  // Only the first fin is tested here. makeEdgeFace, the one caller with a second, tests that
  // itself.
  if (w.loop(f1) != li || w.end(f1) < 0) return PK_ERROR_bad_value;
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t makeEdgeFace(PK_LOOP_t loopTag, PK_FIN_t fin1, PK_FIN_t fin2, PK_FACE_t* newFace,
                             PK_EDGE_t* newEdge) {
  if (!newFace || !newEdge || fin2 == PK_ENTITY_null) return PK_ERROR_null_arg;
  Resolved r;
  int li = 0, f1 = 0, f2 = 0;
  PK_ERROR_code_t err = finsInLoop(r, loopTag, fin1, fin2, li, f1, f2);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  // Fins that end at the same vertex would make the new edge closed, so they are refused.
  if (w.loop(f2) != li || f1 == f2 || w.end(f2) < 0 || w.end(f1) == w.end(f2)) {
    return PK_ERROR_bad_value;
  }
  const int fi = v.loops[li].face;
  EulerEdit edit(r.body(), v);
  const TopoDS_Edge made =
      edit.provisionalEdge(v.vertices[w.end(f1)].shape, v.vertices[w.end(f2)].shape, {fi});
  edit.notes.noGeometry.push_back(made);
  // The loop is cut at the ends of the two fins. With fins 1 to 4, f1 = 1 and f2 = 3, the old face
  // keeps the new edge, 4, 1, and the new face gets 2, 3 and the new edge backwards.
  LoopUses kept = {EdgeUse{made, true}};
  const LoopUses rest = w.between(f2, f1);
  kept.insert(kept.end(), rest.begin(), rest.end());
  LoopUses split = w.between(f1, f2);
  split.push_back(EdgeUse{made, false});
  // Only the cut loop is dropped from the old face, so its other loops stay with it and do not
  // move to the new face.
  const TopoDS_Face face = edit.faceLike(fi, {li}, {kept}, kNoSubs);
  const TopoDS_Face other = edit.faceLike(fi, {}, {split}, kNoSubs, false);
  // The new face shares the face's surface, so it has none when the face has none.
  if (v.faces[fi].surface < 0) edit.notes.noGeometry.push_back(other);
  edit.replace(v.faces[fi].shape, compoundOf({face, other}), face);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newFace = edit.tagOf(other);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t deleteMakeEdge(PK_LOOP_t loop1, PK_FIN_t fin1, PK_LOOP_t loop2, PK_FIN_t fin2,
                               PK_EDGE_t* newEdge) {
  if (!newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int l1 = 0, l2 = 0, f1 = 0, f2 = 0, unused = 0;
  PK_ERROR_code_t err = finsInLoop(r, loop1, fin1, PK_ENTITY_null, l1, f1, unused);
  if (err == PK_ERROR_no_errors) err = finsInLoop(r, loop2, fin2, PK_ENTITY_null, l2, f2, unused);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  // The edge can join two loops only if they are different and bound the same face.
  if (l1 == l2 || v.loops[l1].face != v.loops[l2].face) return PK_ERROR_bad_value;
  const int fi = v.loops[l1].face;
  EulerEdit edit(r.body(), v);
  const TopoDS_Edge made =
      edit.provisionalEdge(v.vertices[w.end(f1)].shape, v.vertices[w.end(f2)].shape, {fi});
  edit.notes.noGeometry.push_back(made);
  // The joined loop goes out along the new edge from f1's end to f2's, once round the second loop,
  // back along the same edge and once round the first. The edge thus bounds the face on both
  // sides.
  LoopUses merged = {EdgeUse{made, true}};
  const LoopUses second = w.between(f2, f2);
  merged.insert(merged.end(), second.begin(), second.end());
  merged.push_back(EdgeUse{made, false});
  const LoopUses first = w.between(f1, f1);
  merged.insert(merged.end(), first.begin(), first.end());
  // Two loops are dropped for one added, so the face ends up with one loop fewer.
  const TopoDS_Face face = edit.faceLike(fi, {l1, l2}, {merged}, kNoSubs);
  edit.replace(v.faces[fi].shape, face, face);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t makeEdge(PK_LOOP_t loopTag, PK_FIN_t finTag, PK_VERTEX_t* newVertex,
                         PK_EDGE_t* newEdge) {
  if (!newVertex || !newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int li = 0, f = 0, unused = 0;
  PK_ERROR_code_t err = finsInLoop(r, loopTag, finTag, PK_ENTITY_null, li, f, unused);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  const int fi = v.loops[li].face;
  EulerEdit edit(r.body(), v);
  const TopoDS_Vertex& at = v.vertices[w.end(f)].shape;
  // The tip starts at the very point of the vertex it grows from, so both it and the edge are
  // marked as without geometry.
  const TopoDS_Vertex tip = vertexLike(at);
  const TopoDS_Edge made = edit.provisionalEdge(at, tip, {fi});
  edit.notes.noGeometry.push_back(made);
  edit.notes.noGeometry.push_back(tip);
  // The full loop is taken so that it ends with f. The new edge can then be added at f's end, out
  // to the tip and straight back.
  LoopUses loop = w.between(f, f);
  loop.push_back(EdgeUse{made, true});
  loop.push_back(EdgeUse{made, false});
  const TopoDS_Face face = edit.faceLike(fi, {li}, {loop}, kNoSubs);
  edit.replace(v.faces[fi].shape, face, face);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newVertex = edit.tagOf(tip);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t slit(PK_EDGE_t edgeTag, bool keepPositive, PK_FACE_t* newFace, PK_EDGE_t* newEdge) {
  if (!newFace || !newEdge) return PK_ERROR_null_arg;
  Resolved r;
  int ei = 0;
  PK_ERROR_code_t err = r.add(edgeTag, Kind::edge, ei);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = r.view();
  const Walk w{v};
  const EdgeRec& e = v.edges[ei];
  const int keeper = w.finOf(ei, keepPositive), mover = w.finOf(ei, !keepPositive);
  if (e.nFins != 2 || keeper < 0 || mover < 0) return PK_ERROR_bad_value;
  EulerEdit edit(r.body(), v);
  // Two null vertices keep both ends, so the copy joins the same vertices as the old edge and
  // encloses nothing with it yet.
  const TopoDS_Edge made = EulerEdit::copyEdge(e.shape, TopoDS_Vertex(), TopoDS_Vertex());
  TopTools_DataMapOfShapeShape subs;
  subs.Bind(e.shape, made);
  const int b = w.face(mover);
  // The mover's face is given the copy while the old edge stays with the keeper, so the two sides
  // no longer share an edge.
  const TopoDS_Face face = edit.faceLike(b, {}, {}, subs);
  // Between the two, each used against the fin it faces.
  const EdgeUse alongKeeper{e.shape, !v.fins[keeper].positive};
  const EdgeUse alongMover{made, !v.fins[mover].positive};
  // An edge with vertices gives one loop of two fins, out along one edge and back along the other,
  // the very shape unslit accepts. Two rings have no vertex to join at, so each makes a loop by
  // itself.
  const std::vector<LoopUses> loops = e.ring ? std::vector<LoopUses>{{alongKeeper}, {alongMover}}
                                             : std::vector<LoopUses>{{alongKeeper, alongMover}};
  const TopoDS_Face between = provisionalFace(loops);
  if (between.IsNull()) return PK_ERROR_modeller_failure;
  edit.notes.noGeometry.push_back(between);
  // The mover's face carries on as itself, and the face in between is the new one. It is marked
  // without geometry since no surface is given for it.
  edit.replace(v.faces[b].shape, compoundOf({face, between}), face);
  err = edit.commit();
  if (err != PK_ERROR_no_errors) return err;
  *newFace = edit.tagOf(between);
  *newEdge = edit.tagOf(made);
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_EDGE_euler_split(PK_EDGE_t edge, PK_LOGICAL_t new_at_start,
                                    PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge) {
  return guarded([&] { return split(edge, new_at_start != 0, new_vertex, new_edge); });
}

PK_ERROR_code_t PK_VERTEX_euler_merge_edges(PK_VERTEX_t vertex, PK_EDGE_t edge) {
  return guarded([&] { return mergeEdges(vertex, edge); });
}

PK_ERROR_code_t PK_EDGE_euler_merge_vertices(PK_EDGE_t edge, PK_VERTEX_t vertex) {
  return guarded([&] { return mergeVertices(edge, vertex); });
}

// point_given may be null. When it is not, it tells a merge that also moved the survivor from one
// that left its point alone, as both can answer PK_ERROR_no_errors.
PK_ERROR_code_t FR_KERNEL_EDGE_merge_vertices_at(PK_EDGE_t edge, PK_VERTEX_t vertex,
                                                 PK_VECTOR_t position, PK_LOGICAL_t* point_given) {
  return guarded([&] { return mergeVerticesAt(edge, vertex, position, point_given); });
}

PK_ERROR_code_t FR_KERNEL_EDGE_merge_vertices_at_each(int n_edges, const PK_EDGE_t* edges,
                                                      const PK_VERTEX_t* vertices,
                                                      const PK_VECTOR_t* positions) {
  return guarded([&] { return mergeVerticesAtEach(n_edges, edges, vertices, positions); });
}

PK_ERROR_code_t PK_EDGE_euler_delete_with_face(PK_EDGE_t edge, PK_LOGICAL_t delete_positive) {
  return guarded([&] { return deleteWithFace(edge, delete_positive != 0, false); });
}

// The same operation as PK_EDGE_euler_delete_with_face, but an edge with vertices is refused.
PK_ERROR_code_t PK_EDGE_euler_delete_ring_face(PK_EDGE_t edge, PK_LOGICAL_t delete_positive) {
  return guarded([&] { return deleteWithFace(edge, delete_positive != 0, true); });
}

PK_ERROR_code_t PK_EDGE_euler_delete_make_loop(PK_EDGE_t edge, PK_LOGICAL_t /*positive_first*/,
                                               PK_LOOP_t* new_loop) {
  return guarded([&] { return deleteMakeLoop(edge, new_loop); });
}

PK_ERROR_code_t PK_FACE_euler_unslit(PK_FACE_t face, PK_EDGE_t edge) {
  return guarded([&] { return unslit(face, edge); });
}

PK_ERROR_code_t PK_VERTEX_euler_delete(PK_VERTEX_t vertex) {
  return guarded([&] { return deleteVertex(vertex); });
}

// The given fin's side keeps the old edge and vertex; the other side gets the new ones.
PK_ERROR_code_t PK_EDGE_euler_open_zip(PK_EDGE_t edge, PK_FIN_t fin, PK_VERTEX_t* new_vertex,
                                       PK_EDGE_t* new_edge) {
  return guarded([&] { return openZip(edge, fin, new_vertex, new_edge); });
}

// The order of the fins matters: the edges met in turning from fin_1 to fin_2 go to the new
// vertex, so swapping the two moves the edges on the other side.
PK_ERROR_code_t PK_VERTEX_euler_split(PK_VERTEX_t vertex, PK_FIN_t fin_1, PK_FIN_t fin_2,
                                      PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge) {
  return guarded([&] { return splitVertex(vertex, fin_1, fin_2, new_vertex, new_edge); });
}

// The stretch after fin_1 up to and including fin_2 goes to the new face, so swapping the fins
// swaps which part stays with the old one.
PK_ERROR_code_t PK_LOOP_euler_make_edge_face(PK_LOOP_t loop, PK_FIN_t fin_1, PK_FIN_t fin_2,
                                             PK_FACE_t* new_face, PK_EDGE_t* new_edge) {
  return guarded([&] { return makeEdgeFace(loop, fin_1, fin_2, new_face, new_edge); });
}

PK_ERROR_code_t PK_LOOP_euler_delete_make_edge(PK_LOOP_t loop_1, PK_FIN_t fin_1, PK_LOOP_t loop_2,
                                               PK_FIN_t fin_2, PK_EDGE_t* new_edge) {
  return guarded([&] { return deleteMakeEdge(loop_1, fin_1, loop_2, fin_2, new_edge); });
}

PK_ERROR_code_t PK_LOOP_euler_make_edge(PK_LOOP_t loop, PK_FIN_t fin, PK_VERTEX_t* new_vertex,
                                        PK_EDGE_t* new_edge) {
  return guarded([&] { return makeEdge(loop, fin, new_vertex, new_edge); });
}

// keep_positive names the fin that stays on the old edge; the face of the other fin is the one
// rebuilt on new_edge.
PK_ERROR_code_t PK_EDGE_euler_slit(PK_EDGE_t edge, PK_LOGICAL_t keep_positive, PK_FACE_t* new_face,
                                   PK_EDGE_t* new_edge) {
  return guarded([&] { return slit(edge, keep_positive != 0, new_face, new_edge); });
}
