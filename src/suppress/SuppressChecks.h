#pragma once

// Tests of faces and bodies around a suppression: whether removing faces could cut a body
// apart, whether a face is degenerate or of no area, whether a new face is acceptable, and
// whether one face's boundary lies on another. Stateless; every sheet body made for a test
// is deleted before it returns. Positions coincide within FR_KERN_RESABS (1e-8); an area
// below 1e-16 is none.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace fr::suppress {

// 0 when deleting the faces could leave the body in more pieces than it has: their region
// has more than one boundary loop and the other faces fall into more than one
// edge-connected group, a number the whole body's faces do not have.
[[nodiscard]] int CheckSingleShell(const MOD_BODY& body, const AFRList<int>& faces);

// 1 when every edge of the face is closed or of no length (also for a face without edges).
[[nodiscard]] int CheckDegenFace(const MOD_FACE& face);

// 1 when the face has no area, or is a sliver between two edges lying on each other.
[[nodiscard]] int CheckZeroAreaFace(const MOD_FACE& face);

// 1 when the face, copied into a sheet with its zero-length edges collapsed, has no area or
// passes the kernel's check without a boundary that runs back over itself at a vertex.
[[nodiscard]] int CheckCreatedFace(const MOD_FACE& face);

// 1 when the point lies on an edge of the face's first loop.
[[nodiscard]] int CheckOnEdge(const FRPosition& point, const MOD_FACE& face);

// 1 when the first face's first loop lies on the second face (its corners on it, its
// boundary on and off the second face's boundary at most twice). Faces of the same sense
// are tested like any others: taking them as enclosed unseen let folded healing pass.
[[nodiscard]] int CheckFaceEnclosure(const MOD_FACE& first, const MOD_FACE& second);

// How the two faces meet at the coedge's middle, from the normals there (face senses
// applied) turned about the coedge's direction: convex, concave or neither within
// FR_RESABS.
FRConvexity GetEdgeConvexity(const MOD_COEDGE& coedge, const MOD_FACE& first,
                             const MOD_FACE& second);

// The face's sense, inverted when a coedge of the loop from the given one on has its middle
// strictly inside the face.
int FindFaceSense(const MOD_COEDGE& coedge, const MOD_FACE& face);

}  // namespace fr::suppress
