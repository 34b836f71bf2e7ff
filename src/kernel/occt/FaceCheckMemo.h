#pragma once

// Faces that passed the check of a face alone, kept to check a later version of one by its
// changed wires. A plane face placed, turned and toleranced alike, whose wires are those of a
// face that passed but for some, passes exactly when the face holding the changed wires, the
// bounding wire and the wires with an edge whose uv box comes near a change passes: every
// other wire, with its edges and vertices, is the same shape on the same surface as checked
// before, and a wire far from a change can neither cross a changed wire nor move to its
// other side. A changed wire that shares edges with one wire that is gone (and it with no
// other) changes only where the two differ; a wire sharing none changes everywhere.

#include <Bnd_Box2d.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_MapOfOrientedShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <unordered_map>
#include <vector>

namespace fr::kernel::occt {

class FaceCheckMemo {
 public:
  struct Wire {
    TopoDS_Shape shape;  // as the face's forward form gives it (in the face's place)
    Bnd_Box2d box;       // in the surface's (u, v); void until needed
    bool boxed = false;
  };

  // What to check for the face of that tag.
  struct Plan {
    // whole: check the face; part: check face in its place; none: it passed as it is.
    enum Kind { whole, part, none } kind = whole;
    TopoDS_Face face;
    std::vector<Wire> wires;  // the face's, with the boxes known
  };
  [[nodiscard]] Plan plan(int tag, const TopoDS_Face& face);

  // The face of the tag passed (the plan made for it).
  void passed(int tag, const TopoDS_Face& face, Plan&& plan);

  // The edges and wires of the version of the face that passed, each as the face's forward
  // form holds it; none unless the face lies on that surface placed, turned and toleranced
  // alike.
  void known(int tag, const TopoDS_Face& face, TopTools_MapOfOrientedShape& edges,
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

  static constexpr size_t kMost = 1024;
  std::unordered_map<int, Entry> faces_;
  long parts_ = 0;
};

FaceCheckMemo& faceCheckMemo();

}  // namespace fr::kernel::occt
