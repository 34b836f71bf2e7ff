#include "kernel/occt/FaceBoxes.h"

#include <BRepBndLib.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>

namespace fr::kernel::occt {

namespace {

// The faces of several large parts; past that the oldest are not told from the rest and
// all are given up at once.
constexpr int kKept = 16384;

using FaceMap = NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_ShapeMapHasher>;
using SourceMap = NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher>;

// Emptied at exit, before the leak check, as the other kept measures are.
FaceMap& kept() {
  static FaceMap boxes;
  return boxes;
}

// Copies of faces and the face each was first copied from: the recognisers work on copies of
// the part, whose faces' boxes the host has found already.
SourceMap& sources() {
  static SourceMap map;
  return map;
}

void keep(const TopoDS_Shape& face, const Bnd_Box& box) {
  if (kept().Extent() >= kKept) {
    kept().Clear();
    sources().Clear();
  }
  kept().Bind(face, box);
}

}  // namespace

Bnd_Box optimalFaceBox(const TopoDS_Face& face) {
  // Orientation does not change a box; location does, and the hasher tells it.
  if (const Bnd_Box* known = kept().Seek(face)) return *known;
  const TopoDS_Shape* source = sources().Seek(face);
  if (source) {
    if (const Bnd_Box* known = kept().Seek(*source)) {
      const Bnd_Box box = *known;
      keep(face, box);
      return box;
    }
  }
  Bnd_Box box;
  BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
  if (source) {
    const TopoDS_Shape first = *source;
    keep(face, box);
    if (!kept().IsBound(first)) keep(first, box);
  } else {
    keep(face, box);
  }
  return box;
}

void shareOptimalFaceBox(const TopoDS_Face& source, const TopoDS_Face& copy) {
  if (source.IsNull() || copy.IsNull() || source.IsSame(copy)) return;
  if (const Bnd_Box* known = kept().Seek(source)) {
    const Bnd_Box box = *known;
    keep(copy, box);
    return;
  }
  const TopoDS_Shape* first = sources().Seek(source);
  const TopoDS_Shape from = first ? *first : TopoDS_Shape(source);
  if (sources().Extent() >= kKept) sources().Clear();
  sources().Bind(copy, from);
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
