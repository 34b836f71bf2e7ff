#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>

#include <vector>

namespace fr::kernel::occt {

// Vertices an edit made anew keep the tolerance of the vertex they replace, which an earlier
// step of the same surgery may have grown to cover a place the vertex has since left (ends
// merged before the meeting point was known). Each is brought back to what the edges given
// here need of it now, when it is grown past a tenth of a millimetre and ten times that
// need. Only fresh vertices may be given: marks share the others.
void tightenRebuiltVertices(const std::vector<TopoDS_Vertex>& vertices,
                            const std::vector<TopoDS_Edge>& edges);

}  // namespace fr::kernel::occt
