#pragma once

// Imprinting: where two shapes meet, and splitting a body's faces and edges by edges or
// vertices lying on them without cutting any volume.

#include "kernel/pk_types.h"

#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// The edges (with their vertices) where two shapes meet, coplanar overlaps giving the edges
// of the common part; an empty compound when they do not meet.
[[nodiscard]] PK_ERROR_code_t sectionEdges(const TopoDS_Shape& a, const TopoDS_Shape& b,
                                           TopoDS_Shape& edges);

struct Imprinted {
  std::vector<int> edges;     // edges that came from the tools, in the body's order
  std::vector<int> vertices;  // vertices the change made
};

// Splits the body's faces along the tool edges lying on them and its edges at the tool
// vertices and edge crossings; the body keeps its tags where nothing changed. Appends what
// was made to made. Call it inside atomically(): on an error the body may be half changed.
[[nodiscard]] PK_ERROR_code_t imprintOn(PK_BODY_t body, const TopoDS_Shape& tools, Imprinted& made);

}  // namespace fr::kernel::occt
