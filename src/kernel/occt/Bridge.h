#pragma once

// The way between OpenCASCADE shapes and the session's bodies, for the kernel's own code
// and the test fixtures. Nothing above the kernel includes this header.
//
// Shapes handed over belong to the session from then on and must never be changed in place:
// marks share them. A change is a new shape plus a history (see replaceBodyShape).

#include "kernel/pk_types.h"

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

namespace fr::kernel {
struct ChangeNotes;
}

namespace fr::kernel::occt {

// Makes a new body of a solid, shell, wire, vertex or compound. A lone face becomes a sheet
// (wrapped in a shell) and a lone edge a wire body. Every entity gets a new tag.
// notes (may be null) name entities without geometry, shown vertices and adopted free
// geometry (see ChangeNotes in Session.h).
[[nodiscard]] PK_ERROR_code_t adoptShape(const TopoDS_Shape& shape, PK_BODY_t& body,
                                         const ChangeNotes* notes = nullptr);

// The body's root shape.
[[nodiscard]] PK_ERROR_code_t bodyShape(PK_BODY_t body, TopoDS_Shape& root);

// Replaces the body's root by a new shape made from it. Entities whose shape is in both keep
// their tags; the others follow history (null for none), which an algorithm gives or an
// operation records itself with BRepTools_History::AddModified and Remove:
// - a shape Modified into one shape moves its tag (and attributes) to it;
// - a shape Modified into several (a split): the largest piece keeps the tag, the other
//   pieces get new tags and copies of its attributes;
// - several shapes Modified into one (a merge): the largest keeps its tag, the others die;
// - a removed shape, or one with no image, dies with its attributes; Generated shapes are
//   new.
// Loops keep their tag while their face does and they keep one of their edges; fins while
// their loop, edge and sense stay; curves and surfaces while the shape holds the same
// geometry object.
// notes, which may be null, say what the history cannot (see ChangeNotes in Session.h).
[[nodiscard]] PK_ERROR_code_t replaceBodyShape(PK_BODY_t body, const TopoDS_Shape& root,
                                               const Handle(BRepTools_History) & history,
                                               const ChangeNotes* notes = nullptr);

// The shape of a body, shell, face, edge or vertex (as it lies in its body).
[[nodiscard]] PK_ERROR_code_t topolShape(PK_TOPOL_t topol, TopoDS_Shape& shape);

// The tag of a shell, face, edge or vertex of the body (orientation ignored); 0 when the
// shape is not in the body's view (a seam, a degenerated edge, a ring edge's vertex).
[[nodiscard]] PK_ENTITY_t tagOf(PK_BODY_t body, const TopoDS_Shape& shape);

}  // namespace fr::kernel::occt
