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

// The face with a seam joining its rings, when it lies on a surface closed in u or v, has no
// seam, and its boundary runs round the surface in wires that do not close in the surface's
// parameters. Every edge and vertex of the face stays (the seam joins two of its vertices);
// null when the face needs no seam or none can join it so.
TopoDS_Face faceWithSeam(const TopoDS_Face& face);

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
