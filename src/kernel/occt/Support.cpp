/*
 * Turns a tag into the shape to measure, and a sub-shape found by the modelling library back into
 * a tag. The way out resolves the tag to a view and an index and takes the shape from the record
 * there, building a new one only for a loop. Its result points into the view and is usable only
 * while that view lives; hasGeometry reads the same records through it. The way back tries the
 * view's own index first, then searches by identity.
 */
#include "kernel/occt/Support.h"

#include "kernel/occt/Api.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>

namespace fr::kernel::occt {
namespace {

// The first face of the view that uses the shape.
int faceHolding(const BodyView& v, const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
  // IsSame ignores orientation, so a seam met reversed still matches. Where several faces share
  // the shape, the earliest in the view answers.
  for (const FaceRec& face : v.faces) {
    for (TopExp_Explorer ex(face.shape, type); ex.More(); ex.Next()) {
      if (ex.Current().IsSame(shape)) return face.tag;
    }
  }
  return 0;
}

}  // namespace

PK_ERROR_code_t topolShapeOf(int tag, TopolShape& out) {
  EntityRef entity;
  PK_ERROR_code_t err = session().lookup(tag, entity);
  if (err != PK_ERROR_no_errors) return err;
  // Filled apart and copied to out only on success, so a failed call leaves the caller's value as
  // it was.
  TopolShape result;
  result.kind = entity.kind;
  if (entity.kind == Kind::body) {
    const BodySlot* slot = session().body(tag);
    result.view = slot->view.get();
    result.shape = result.view->root;
    result.body = tag;
    out = result;
    return PK_ERROR_no_errors;
  }
  BodyRef ref;
  err = session().resolve(tag, entity.kind, ref);
  if (err != PK_ERROR_no_errors) return err;
  const BodyView& v = *ref.view;
  result.view = ref.view;
  result.index = ref.index;
  result.body = ref.bodyTag;
  switch (entity.kind) {
    case Kind::shell:
      result.shape = v.shells[ref.index].shape;
      break;
    case Kind::face:
      result.shape = v.faces[ref.index].shape;
      break;
    case Kind::loop: {
      const LoopRec& loop = v.loops[ref.index];
      BRep_Builder builder;
      TopoDS_Compound edges;
      builder.MakeCompound(edges);
      // A loop has no shape of its own, so its edges are gathered from its fins, which stand next
      // to each other: firstFin 8 and nFins 3 take fins 8, 9 and 10.
      for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
        builder.Add(edges, v.edges[v.fins[k].edge].shape);
      }
      // A negative index means the loop has no vertex of its own.
      if (loop.vertex >= 0) builder.Add(edges, v.vertices[loop.vertex].shape);
      result.shape = edges;
      break;
    }
    case Kind::fin:
      result.shape = v.edges[v.fins[ref.index].edge].shape;
      break;
    case Kind::edge:
      result.shape = v.edges[ref.index].shape;
      break;
    case Kind::vertex:
      result.shape = v.vertices[ref.index].shape;
      break;
    default:
      return PK_ERROR_wrong_class;
  }
  out = result;
  return PK_ERROR_no_errors;
}

bool hasGeometry(const TopolShape& t) {
  // Expects the result of a successful topolShapeOf: neither the view nor the index is tested
  // here.
  const BodyView& v = *t.view;
  switch (t.kind) {
    case Kind::face:
      return v.faces[t.index].surface >= 0;
    case Kind::edge:
      return v.edges[t.index].curve >= 0;
    case Kind::fin:
      return v.edges[v.fins[t.index].edge].curve >= 0;
    case Kind::vertex:
      return v.vertices[t.index].hasPoint;
    case Kind::loop: {
      const LoopRec& loop = v.loops[t.index];
      for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
        if (v.edges[v.fins[k].edge].curve < 0) return false;
      }
      return true;
    }
    default:
      // A body or a shell: all of it.
      return std::all_of(v.faces.begin(), v.faces.end(),
                         [](const FaceRec& f) { return f.surface >= 0; }) &&
             std::all_of(v.edges.begin(), v.edges.end(),
                         [](const EdgeRec& e) { return e.curve >= 0; }) &&
             std::all_of(v.vertices.begin(), v.vertices.end(),
                         [](const VertexRec& x) { return x.hasPoint; });
  }
}

int supportTag(const BodyView& v, const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0;
  switch (shape.ShapeType()) {
    case TopAbs_FACE: {
      const int i = v.faceIndex(shape);
      return i >= 0 ? v.faces[i].tag : 0;
    }
    case TopAbs_EDGE: {
      const int i = v.edgeIndex(shape);
      if (i >= 0) return v.edges[i].tag;
      const TopoDS_Edge& edge = TopoDS::Edge(shape);
      // Such an edge is a single point in space, as at a cone's tip, so the vertex there stands
      // for it.
      if (BRep_Tool::Degenerated(edge)) {
        const int apex = v.vertexIndex(TopExp::FirstVertex(edge));
        if (apex >= 0) return v.vertices[apex].tag;
      }
      return faceHolding(v, shape, TopAbs_EDGE);
    }
    case TopAbs_VERTEX: {
      const int i = v.vertexIndex(shape);
      if (i >= 0) return v.vertices[i].tag;
      // A vertex missing from the index is looked for at the ends of the edges before the faces,
      // so an edge answers where both hold it.
      for (const EdgeRec& edge : v.edges) {
        TopoDS_Vertex first, last;
        TopExp::Vertices(edge.shape, first, last);
        if (first.IsSame(shape) || last.IsSame(shape)) return edge.tag;
      }
      return faceHolding(v, shape, TopAbs_VERTEX);
    }
    default:
      return 0;
  }
}

}  // namespace fr::kernel::occt
