#pragma once

// Geometry of faces grown across an opening: the curve an edge takes once its two faces are
// extended (an iso-parameter line of one face, or where the two surfaces meet), the curves
// along which two faces meet through a point, and the coincidence tests these rest on.
// Stateless; shared by the face-deletion and the blend suppressors.
//
// Curves handed back (out handles, entries appended to lists) are new free kernel curves the
// caller owns and deletes when it does not use them. A sense is 1 when an edge runs along
// the curve, 0 against it. Lengths in metres.

#include "base/geometry/FRPosition.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

namespace fr::suppress {

// 1 when the two curves coincide as far as a few samples tell: two lines when parallel
// (FR_RESABS) through a common point; otherwise the start, end and middle of one curve (a
// line is never the one sampled; a closed curve's end sample moves to three quarters) lie
// within positionTolerance of the other.
[[nodiscard]] int TestCurveOnCurve(const MOD_CURVE& first, const MOD_CURVE& second,
                                   double positionTolerance);

// 1 when the curve lies on the face's surface: three samples as above for a curve that is
// not a line; a line against a plane by its direction alone; a line against another surface
// by comparison with the surface's iso-parameter lines through point.
[[nodiscard]] int TestCurveOnSurface(const MOD_FACE& face, const MOD_CURVE& curve,
                                     const FRPosition& point, double positionTolerance);

// 1 when the position lies within positionTolerance of the curve of every edge at the
// vertex (also for a vertex without edges).
[[nodiscard]] int TestPointOnEdges(const MOD_VERTEX& vertex, const FRPosition& position,
                                   double positionTolerance);

// The new curve of a smooth edge: the iso-parameter line of its more curved face (a plane
// counts as not iso-parametric) running through the edge's middle and ends within
// positionTolerance. 1 with the curve and the edge's sense on it; 0 with the outs untouched
// and nothing left behind.
[[nodiscard]] int ComputeIsoEdgeGeometry(const MOD_EDGE& edge, double positionTolerance,
                                         MOD_CURVE& curve, int& sense);

// The new curve of an edge: the branch of the intersection of its two faces' surfaces
// nearest its middle, which must pass within positionTolerance of it. As above otherwise.
[[nodiscard]] int ComputeIntersectedEdgeGeometry(const MOD_EDGE& edge, double positionTolerance,
                                                 MOD_CURVE& curve, int& sense);

// Candidate curves through point on which the two faces meet, appended to curves: for
// faces tangent there (normals parallel within tangencyTolerance) the iso-parameter lines
// of either surface through the point that lie on the other face (iso becomes 1);
// otherwise the branches of the surfaces' intersection. Only candidates passing within
// positionTolerance of the point are kept. 1 when the list is not empty afterwards.
[[nodiscard]] int ComputeSharpEdgeGeometry(const MOD_FACE& face1, const MOD_FACE& face2,
                                           const FRPosition& point, double positionTolerance,
                                           double tangencyTolerance, MODENT_LIST& curves, int& iso);

// The coedge of the edge starting (ending) at the vertex: its first coedge, else that
// coedge's partner, which comes back untested for a vertex on neither end.
MOD_COEDGE GetStartVertexCoedge(const MOD_EDGE& edge, const MOD_VERTEX& vertex);
MOD_COEDGE GetEndVertexCoedge(const MOD_EDGE& edge, const MOD_VERTEX& vertex);

// The start and end vertices of a coedge in its own direction.
MOD_VERTEX StartVertexOf(const MOD_COEDGE& coedge);
MOD_VERTEX EndVertexOf(const MOD_COEDGE& coedge);

}  // namespace fr::suppress
