#include "kernel/occt/FaceBoxes.h"

#include <BRepBndLib.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>

namespace fr::kernel::occt {

Bnd_Box optimalFaceBox(const TopoDS_Face& face) {
  // The faces of several large parts; past that the oldest are not told from the rest and
  // all are given up at once.
  constexpr int kKept = 16384;
  // Emptied at exit, before the leak check, as the other kept measures are.
  static NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_ShapeMapHasher> kept;
  // Orientation does not change a box; location does, and the hasher tells it.
  if (const Bnd_Box* known = kept.Seek(face)) return *known;
  Bnd_Box box;
  BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
  if (kept.Extent() >= kKept) kept.Clear();
  kept.Bind(face, box);
  return box;
}

Bnd_Box optimalBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
      TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More()) {
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    return box;
  }
  // In the library's order, so the union is the one it makes.
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    box.Add(optimalFaceBox(TopoDS::Face(face.Current())));
  return box;
}

}  // namespace fr::kernel::occt
