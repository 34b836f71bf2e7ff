#pragma once

// The seam a face on a closed surface needs where the kernel's topology has none: the view
// hides seams, so an Euler change that joins two faces round a hole can leave the wall with
// two rings and nothing between them, which the modelling library's face is not without.

#include <Geom_Curve.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace fr::kernel::occt {

// An edge and the copy that takes its place.
struct EdgeMoved {
  TopoDS_Edge was;
  TopoDS_Edge now;
};

// The face with a seam joining its rings, when it lies on a surface closed in u (a torus,
// closed in v too, with its rings round u and the band between them within a period of v),
// has no seam, and its boundary runs round the surface in wires that do not close in the
// surface's parameters. Every edge and vertex of the face stays (the seam joins two of its
// vertices); null when the face needs no seam or none can join it so. With moved given, a rim laid
// a whole number of periods from the other comes over to it on copies of its edges, listed there
// (they replace the edges in the face's neighbours too): only a rim whose edges are all among the
// movable ones (those just given their curves).
TopoDS_Face faceWithSeam(const TopoDS_Face& face, const std::vector<TopoDS_Shape>& movable = {},
                         std::vector<EdgeMoved>* moved = nullptr);

// The face on a sphere with a seam from its one rim to the pole its rim closes round, and
// the pole: the view shows neither, so an Euler change can leave a cap without them, or with
// ones the rim has moved off, which go. The rim's edges and vertex stay; the pole is a new
// vertex. Null when the face is not so or the cap made would not pass its check.
TopoDS_Face capWithSeam(const TopoDS_Face& face);

// The parameter of the periodic curve (placed as the body's shapes are) at which a ring of the face
// taking that curve should start, so that faceWithSeam can join it to the face's other wire:
// on the line of the surface where that wire's round starts. False when the face is not two
// wires on a surface closed in u only, the other wire does not run once round it, or the
// curve does not cross that line.
bool ringStartForSeam(const TopoDS_Face& face, const TopoDS_Edge& ring,
                      const Handle(Geom_Curve) & curve, double& t);

// A seam that must follow a vertex moving round the surface: the seam and its face, the
// line of the surface it moves to, and its other vertex with the point it moves to.
struct SeamFollow {
  TopoDS_Edge seam;
  TopoDS_Face face;
  double u = 0;  // the seam's near use; its other use is a period on
  TopoDS_Vertex far;
  gp_Pnt farPoint;
};

// The seams of the faces (on surfaces closed in u only) that end at a vertex moving (where:
// vertex -> index into moved) to another line of the surface than the seam's other vertex.
// That vertex moves with it along the line of the surface it stands on, when every other
// edge there runs along that line (a circle round a cylinder), so the seam stays a line of
// the surface; no entry when it cannot, or when both ends move.
std::vector<SeamFollow> seamsFollowing(const std::vector<TopoDS_Face>& faces,
                                       const TopTools_DataMapOfShapeInteger& where,
                                       const std::vector<gp_Pnt>& moved);

// The seam of follow on its new line between the given vertices (the old seam's first and
// last, as they now are), with its two uses on the face's surface; null when the vertices do
// not lie on that line.
TopoDS_Edge seamOnLine(const SeamFollow& follow, const TopoDS_Vertex& first,
                       const TopoDS_Vertex& last);

}  // namespace fr::kernel::occt
