#pragma once

// Faces that passed the check of a face alone, kept to check a later version of one by its
// changed wires. A plane face placed, turned and toleranced alike, whose wires are those of a
// face that passed but for some, passes exactly when the face holding the changed wires, the
// bounding wire and the wires with an edge whose uv box comes near a change passes: every
// other wire, with its edges and vertices, is the same shape on the same surface as checked
// before, and a wire far from a change can neither cross a changed wire nor move to its
// other side. A changed wire that shares edges with one wire that is gone (and it with no
// other) changes only where the two differ (along an edge on the line of one it replaced,
// only where their ends differ); a wire sharing none changes everywhere. What is
// kept of a face is used only while every edge of it still holds what it held then (its
// stamp): an edge changed in place leaves the face to be checked whole.

#include <Bnd_Box2d.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Transient.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_MapOfOrientedShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <unordered_map>
#include <vector>

namespace fr::kernel::occt {

// What an edge holds that its checks and its boxes on a face read: its curves and curves on
// surfaces with their ranges and places (its other records by identity), its tolerance and
// flags, and its vertices with their points, tolerances and parameters. The kernel and the library change
// these in place on an edge that keeps its identity (a curve put on a face, a range fitted
// again, a tolerance raised), so what was found on an edge is used again only while its stamp
// still holds. The stamp holds the objects it names, so none is freed and its address reused.
class EdgeStamp {
 public:
  EdgeStamp() = default;
  explicit EdgeStamp(const TopoDS_Shape& edge);
  [[nodiscard]] const TopoDS_Shape& edge() const { return edge_; }
  // Whether the edge holds today what it held when stamped.
  [[nodiscard]] bool holds() const;
  // The same of its curves, ranges, tolerance and flags alone, its vertices left out.
  [[nodiscard]] bool curvesHold() const;

 private:
  // One representation of the edge or of a vertex, and what it hangs on.
  struct Part {
    Handle(Standard_Transient) rep, a, b, c;
    TopLoc_Location location;
    double p = 0, q = 0;
    int flag = 0;
  };
  struct Vertex {
    TopoDS_Shape shape;
    double x = 0, y = 0, z = 0, tolerance = 0;
    std::vector<Part> points;
  };
  TopoDS_Shape edge_;
  double tolerance_ = 0;
  int flags_ = 0;
  std::vector<Part> curves_;
  std::vector<Vertex> vertices_;
};

// The parameter box of an edge (or of each edge of a wire, joined) on a face, as
// BRepTools::UVBounds gives it, kept from one call to the next while the edge's stamp holds
// and the face lies on the same surface in the same place: a sheet's many loops that a change
// did not touch are otherwise measured again on every check near them.
void addUvBounds(const TopoDS_Face& face, const TopoDS_Shape& edgeOrWire, Bnd_Box2d& box);

class FaceCheckMemo {
 public:
  struct Wire {
    TopoDS_Shape shape;  // as the face's forward form gives it (in the face's place)
    Bnd_Box2d box;       // in the surface's (u, v); void until needed
    bool boxed = false;
    // Its edges as it held them when its face passed; none until then.
    std::vector<EdgeStamp> edges;
    bool stamped = false;
  };

  // What to check for the face of that tag.
  struct Plan {
    // whole: check the face; part: check face in its place; none: it passed as it is.
    enum Kind { whole, part, none } kind = whole;
    TopoDS_Face face;
    std::vector<Wire> wires;  // the face's, with the boxes known
    // Whether the version that passed lies on the face's surface, placed, turned and
    // toleranced alike, every edge of it as it was.
    bool knownHolds = false;
  };
  [[nodiscard]] Plan plan(int tag, const TopoDS_Face& face);

  // The face of the tag passed (the plan made for it).
  void passed(int tag, const TopoDS_Face& face, Plan&& plan);

  // The edges and wires of the version of the face that passed, each as the face's forward
  // form holds it; none unless the plan made for the face found them holding.
  void known(int tag, const Plan& plan, TopTools_MapOfOrientedShape& edges,
             TopTools_MapOfOrientedShape& wires) const;

  // How many plans have asked to check a part of a face.
  [[nodiscard]] long parts() const { return parts_; }

 private:
  struct Entry {
    Handle(Geom_Surface) surface;
    TopLoc_Location location;  // the surface's, as the face places it
    TopLoc_Location faceLocation;
    TopAbs_Orientation orientation = TopAbs_FORWARD;
    double tolerance = 0;
    bool natural = false;
    std::vector<Wire> wires;
  };
  static Entry describe(const TopoDS_Face& face);
  static bool alike(const Entry& a, const Entry& b);
  // Whether the wire still holds the edges stamped, each as it was.
  static bool unchanged(const Wire& wire);

  static constexpr size_t kMost = 1024;
  std::unordered_map<int, Entry> faces_;
  long parts_ = 0;
};

FaceCheckMemo& faceCheckMemo();

}  // namespace fr::kernel::occt
