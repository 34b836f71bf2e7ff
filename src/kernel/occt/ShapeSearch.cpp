#include "kernel/occt/ShapeSearch.h"

#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>

#include <algorithm>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

// Every shape below a face as the face's own lists make it (places and orientations
// composed), kept by the face's TShape: a body's faces are searched after every change and
// most of them are the same faces as before. The face is held, so its address is never
// another's.
struct Below {
  TopoDS_Shape face;
  std::vector<TopoDS_Shape> shapes;
};

constexpr size_t kMostFacesKept = 4096;

std::unordered_map<const TopoDS_TShape*, Below>& belowFaces() {
  static std::unordered_map<const TopoDS_TShape*, Below> kept;
  return kept;
}

void gather(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& out) {
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    out.push_back(it.Value());
    if (it.Value().ShapeType() != TopAbs_VERTEX) gather(it.Value(), out);
  }
}

// What lies below a face without a place of its own; null for any other shape.
const Below* keptBelow(const TopoDS_Shape& shape) {
  if (shape.ShapeType() != TopAbs_FACE || !shape.Location().IsIdentity()) return nullptr;
  auto& kept = belowFaces();
  const auto found = kept.find(shape.TShape().get());
  if (found != kept.end()) return &found->second;
  if (kept.size() >= kMostFacesKept) kept.clear();
  Below& below = kept[shape.TShape().get()];
  below.face = shape;
  gather(shape, below.shapes);
  return &below;
}

const std::vector<TopoDS_Shape>* shapesBelow(const TopoDS_Shape& shape) {
  const Below* below = keptBelow(shape);
  return below ? &below->shapes : nullptr;
}

}  // namespace

const std::vector<TopoDS_Shape>* shapesUnder(const TopoDS_Shape& face) {
  const Below* below = keptBelow(face);
  // Kept from the face turned the other way, every orientation below would be turned too.
  return below && below->face.IsEqual(face) ? &below->shapes : nullptr;
}

ShapeSearch::ShapeSearch(const TopTools_MapOfShape& shapes) : shapes_(shapes) {
  tshapes_.reserve(static_cast<size_t>(shapes.Extent()));
  for (TopTools_MapOfShape::Iterator it(shapes); it.More(); it.Next()) {
    tshapes_.push_back(it.Value().TShape().get());
  }
  std::sort(tshapes_.begin(), tshapes_.end());
}

bool ShapeSearch::holds(const TopoDS_Shape& shape) const {
  if (one(shape)) return true;
  if (shape.ShapeType() == TopAbs_VERTEX) return false;
  if (const std::vector<TopoDS_Shape>* below = shapesBelow(shape)) {
    return std::any_of(below->begin(), below->end(),
                       [this](const TopoDS_Shape& s) { return one(s); });
  }
  // Down the shape's own lists: an explorer costs more at every face of a solid.
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (holds(it.Value())) return true;
  }
  return false;
}

bool ShapeSearch::one(const TopoDS_Shape& shape) const {
  return std::binary_search(tshapes_.begin(), tshapes_.end(), shape.TShape().get()) &&
         shapes_.Contains(shape);
}

}  // namespace fr::kernel::occt
