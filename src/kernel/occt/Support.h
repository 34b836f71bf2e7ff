#pragma once

// Topology of the kernel's view as shapes, and back: the shape a measuring routine works on
// for a tag, and the view entity that holds a sub-shape the modelling library found.

#include "kernel/occt/Session.h"
#include "kernel/pk_types.h"

#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// The shape of a body, shell, face, loop (its edges), fin (its edge), edge or vertex, with
// the body it belongs to.
struct TopolShape {
  TopoDS_Shape shape;
  Kind kind = Kind::none;
  const BodyView* view = nullptr;
  int index = -1;  // in the view; -1 for a body
  PK_BODY_t body = 0;
};
[[nodiscard]] PK_ERROR_code_t topolShapeOf(int tag, TopolShape& out);

// False when the entity, or any face, edge or vertex of a body, shell or loop, is without
// geometry (between Euler steps): measuring it would measure the stand-in geometry its shape
// carries meanwhile.
[[nodiscard]] bool hasGeometry(const TopolShape& topol);

// The tag of the view entity that holds a face, edge or vertex of the view's root: a seam
// answers a face it bounds, a degenerated edge its apex (or its face), the hidden vertex of
// a ring edge that edge. 0 for anything else.
[[nodiscard]] int supportTag(const BodyView& view, const TopoDS_Shape& shape);

}  // namespace fr::kernel::occt
