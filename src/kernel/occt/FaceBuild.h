#pragma once

// Building faces and shells for operations that change a body's topology.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// One use of an edge by a loop; forward when the loop runs along the edge.
struct EdgeUse {
  TopoDS_Edge edge;  // FORWARD
  bool forward = true;
};
using LoopUses = std::vector<EdgeUse>;

// A face on a provisional plane bounded by the loops, for a face that has no geometry of its
// own: the plane runs through the loops' mean point, its normal is their area normal, so the
// loops run round it with the face on their left. The edges are used as they are (pcurves
// on a plane are computed when asked). A null face when the loops span no area and no
// direction at all.
[[nodiscard]] TopoDS_Face provisionalFace(const std::vector<LoopUses>& loops);

// The faces connected through shared edges, in groups; each group in the order given and the
// groups in the order of their first face.
[[nodiscard]] std::vector<std::vector<TopoDS_Face>> connectedGroups(
    const std::vector<TopoDS_Face>& faces);

// A shell of the faces as they are (orientations kept), flagged closed when it is.
[[nodiscard]] TopoDS_Shape shellOf(const std::vector<TopoDS_Face>& faces);

}  // namespace fr::kernel::occt
