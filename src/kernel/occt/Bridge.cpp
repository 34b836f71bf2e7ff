/*
 * Moves shapes into and out of the session's bodies and translates between tags and shapes. Shapes
 * going in, through adoptShape or replaceBodyShape, first pass normalised(), so both give a body
 * root the same form. Going out, a body answers its view's root and the smaller entities answer
 * the record their index picks from that view. The work runs inside guarded(), with results passed
 * through reference parameters or a captured variable.
 */
#include "kernel/occt/Bridge.h"

#include "kernel/occt/Api.h"

#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>

namespace fr::kernel::occt {
namespace {

// Unwraps by calling itself, so a compound holding a compound holding one solid gives the solid.
// An empty compound, or one with two or more members, is kept as it is. The shape must not be
// null, as ShapeType() needs one.
TopoDS_Shape normalised(const TopoDS_Shape& shape) {
  // Algorithms wrap their one result in a compound; the body is what is inside.
  if (shape.ShapeType() == TopAbs_COMPOUND || shape.ShapeType() == TopAbs_COMPSOLID) {
    TopoDS_Iterator it(shape);
    if (it.More()) {
      // A copy is needed because Next() replaces the shape that Value() refers to. The iterator
      // has already applied the compound's location and orientation, so unwrapping does not move
      // the body.
      const TopoDS_Shape only = it.Value();
      it.Next();
      if (!it.More()) return normalised(only);
    }
  }
  BRep_Builder builder;
  if (shape.ShapeType() == TopAbs_FACE) {
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    // The shell refers to the same underlying face, not a duplicate, so the face can still be
    // recognised by comparing shapes.
    builder.Add(shell, shape);
    return shell;
  }
  if (shape.ShapeType() == TopAbs_EDGE) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    builder.Add(wire, shape);
    return wire;
  }
  return shape;
}

}  // namespace

PK_ERROR_code_t adoptShape(const TopoDS_Shape& shape, PK_BODY_t& body, const ChangeNotes* notes) {
  return guarded([&] {
    if (shape.IsNull()) return PK_ERROR_bad_value;
    body = session().addBody(normalised(shape), notes);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t bodyShape(PK_BODY_t body, TopoDS_Shape& root) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    root = session().body(body)->view->root;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t replaceBodyShape(PK_BODY_t body, const TopoDS_Shape& root,
                                 const Handle(BRepTools_History) & history,
                                 const ChangeNotes* notes) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    // Tested after the lookup, so an invalid body is reported before a null root, and before
    // normalised(), which cannot take a null shape.
    if (root.IsNull()) return PK_ERROR_bad_value;
    session().replaceRoot(body, normalised(root), history, notes);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t topolShape(PK_TOPOL_t topol, TopoDS_Shape& shape) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(topol, ref);
    if (err != PK_ERROR_no_errors) return err;
    // A body is answered from its root directly; the kinds below need resolve() to find the owning
    // body's view and their index in it.
    if (ref.kind == Kind::body) {
      shape = session().body(topol)->view->root;
      return PK_ERROR_no_errors;
    }
    BodyRef body;
    if (session().resolve(topol, ref.kind, body) != PK_ERROR_no_errors) {
      return PK_ERROR_wrong_class;
    }
    const BodyView& v = *body.view;
    switch (ref.kind) {
      case Kind::shell:
        shape = v.shells[body.index].shape;
        break;
      case Kind::face:
        shape = v.faces[body.index].shape;
        break;
      case Kind::edge:
        shape = v.edges[body.index].shape;
        break;
      case Kind::vertex:
        shape = v.vertices[body.index].shape;
        break;
      default:
        return PK_ERROR_wrong_class;
    }
    return PK_ERROR_no_errors;
  });
}

PK_ENTITY_t tagOf(PK_BODY_t body, const TopoDS_Shape& shape) {
  // Stays 0 unless a record is found. The error code is dropped, so an unknown body, a null shape
  // and a shape of another type all answer 0.
  PK_ENTITY_t tag = 0;
  (void)guarded([&] {
    const BodySlot* slot = session().body(body);
    if (!slot || shape.IsNull()) return PK_ERROR_bad_value;
    const BodyView& v = *slot->view;
    // A negative index means the shape was not found in the view and becomes tag 0.
    auto at = [](const auto& recs, int i) { return i >= 0 ? recs[i].tag : 0; };
    switch (shape.ShapeType()) {
      case TopAbs_SHELL:
        tag = at(v.shells, v.shellIndex(shape));
        break;
      case TopAbs_FACE:
        tag = at(v.faces, v.faceIndex(shape));
        break;
      case TopAbs_EDGE:
        tag = at(v.edges, v.edgeIndex(shape));
        break;
      case TopAbs_VERTEX:
        tag = at(v.vertices, v.vertexIndex(shape));
        break;
      default:
        break;
    }
    return PK_ERROR_no_errors;
  });
  return tag;
}

}  // namespace fr::kernel::occt
