#pragma once

// New geometry for some faces, edges and vertices of a shape, applied in one go: every shape
// holding a changed one is rebuilt, the others stay as they are, and the input is not
// touched. Curves on the faces are projected again where a face's surface or an edge's curve
// changed; vertex parameters follow moved vertices. Where only curves and points change, the
// edit rebuilds the vertices, edges, loops and faces that hold them itself, as the modelling
// library's modifier would; otherwise the faces round the changed vertices (of one that keeps
// its surface, only its loops round them), or the whole shape, go through the modifier.

#include <BRepTools_History.hxx>
#include <BRepTools_Modifier.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace fr::kernel::occt {

class ShapeSearch;

class GeometryEdit {
 public:
  explicit GeometryEdit(const TopoDS_Shape& root) : root_(root) {}

  // flip: the face's normal is to turn over relative to its surface's (its orientation in
  // the shells changes, its loops keep their direction in space). The surface is held with
  // the location, as a face that shares it holds it.
  void setSurface(const TopoDS_Face& face, const Handle(Geom_Surface) & surface,
                  const TopLoc_Location& location, bool flip);
  // The edge runs over [first, last] of the curve (held with the location), which must run
  // the edge's way.
  void setCurve(const TopoDS_Edge& edge, const Handle(Geom_Curve) & curve,
                const TopLoc_Location& location, double first, double last);
  void setPoint(const TopoDS_Vertex& vertex, const gp_Pnt& point);
  // The edge (without geometry of its own) becomes the straight line from a to b, its ends'
  // points; nothing when they meet. The line only holds the edge's place until it is given a
  // curve: its tolerance is not measured against its faces (a line far off them costs the
  // measure most).
  void setLine(const TopoDS_Edge& edge, const gp_Pnt& a, const gp_Pnt& b);

  // False when the modelling library fails.
  [[nodiscard]] bool perform();
  [[nodiscard]] const TopoDS_Shape& result() const { return result_; }
  // Every face, edge and vertex rebuilt, as Modified.
  [[nodiscard]] const Handle(BRepTools_History) & history() const { return history_; }
  [[nodiscard]] TopoDS_Shape image(const TopoDS_Shape& shape) const;
  // Every face, edge and vertex rebuilt, with its image.
  [[nodiscard]] const TopTools_DataMapOfShapeShape& images() const { return images_; }

  struct SurfaceChange {
    TopoDS_Face face;
    Handle(Geom_Surface) surface;
    TopLoc_Location location;
    bool flip = false;
    // The new surface runs where the old one did along every curve of the face's edges (a
    // grown spline, say): those curves and the edges' tolerances stay as they are.
    bool keepsCurves = false;
  };
  struct CurveChange {
    TopoDS_Edge edge;
    Handle(Geom_Curve) curve;
    TopLoc_Location location;
    double first = 0, last = 0;
    bool placeholder = false;  // a line in place of no geometry (setLine)
  };
  struct PointChange {
    TopoDS_Vertex vertex;
    gp_Pnt point;
    bool moved = true;  // false: rebuilt in place, parameters on its edges stay
  };

 private:
  // The faces of the root that hold a moved vertex, as a compound; false when the root is not
  // a plain solid of shells (then the whole root is rebuilt). A face that keeps its surface
  // goes in with only its loops that hold one (see partOf).
  [[nodiscard]] bool gatherFaces(const TopTools_MapOfShape& moved, TopoDS_Shape& faces);
  // A face of the root with many loops (a sheet's side round all its cut-outs) holding a few
  // moved vertices: a face like it but with only the loops that hold them, which the modifier
  // then walks instead of all; null when every loop holds one.
  [[nodiscard]] static TopoDS_Shape partOf(const TopoDS_Shape& face, const ShapeSearch& search);
  // The face rebuilt from its part: the rebuilt loops in place of the old, the others kept;
  // null when the part's image does not match it loop for loop.
  [[nodiscard]] static TopoDS_Shape fromPart(const TopoDS_Shape& face, const TopoDS_Shape& part,
                                             const TopoDS_Shape& partImage);
  // The root with the rebuilt faces in place of the old ones; null when one cannot go in.
  [[nodiscard]] TopoDS_Shape reassemble(const TopoDS_Shape& faces,
                                        const BRepTools_Modifier& modifier);

  static void settle(const TopoDS_Edge& edge);

  TopoDS_Shape root_;
  std::vector<SurfaceChange> surfaces_;
  std::vector<CurveChange> curves_;
  std::vector<PointChange> points_;
  TopoDS_Shape result_;
  Handle(BRepTools_History) history_;
  TopTools_DataMapOfShapeShape images_;     // old face, edge or vertex -> its rebuilt shape
  TopTools_DataMapOfShapeShape parts_;      // the root's face -> the part given the modifier
  TopTools_DataMapOfShapeShape wholes_;     // that part -> the root's face
  TopTools_DataMapOfShapeShape fromParts_;  // the root's face -> rebuilt from its part
};

}  // namespace fr::kernel::occt
