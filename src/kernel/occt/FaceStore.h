#pragma once

// What is worked out for a face (or a loop), kept from one change of a body to the next: each
// change hands most faces of one result on to the next unchanged, and shapes are never changed
// in place. The key holds the shape, so a freed shape's address never passes for a kept one.

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

template <typename Value>
class FaceStore {
 public:
  [[nodiscard]] const Value* seek(const TopoDS_Shape& face) const { return map_.Seek(face); }

  // The face's value, made by make(face) the first time it is asked for.
  template <typename Make>
  const Value& of(const TopoDS_Shape& face, Make&& make) {
    if (const Value* known = map_.Seek(face)) return *known;
    return *map_.Bound(face, make(face));
  }

  void bind(const TopoDS_Shape& face, const Value& value) { map_.Bind(face, value); }
  // As bind, moving the value in: a face of many loops holds large values.
  void take(const TopoDS_Shape& face, Value&& value) {
    *map_.Bound(face, Value()) = std::move(value);
  }
  // Drops what is kept for the face; asked for again, it is worked out again.
  void forget(const TopoDS_Shape& face) { map_.UnBind(face); }

  [[nodiscard]] int size() const { return map_.Extent(); }

  // Forgets the faces other than these once more than slack others are kept.
  void keepOnly(const std::vector<TopoDS_Shape>& faces, int slack) {
    if (map_.Extent() <= static_cast<int>(faces.size()) + slack) return;
    NCollection_DataMap<TopoDS_Shape, Value, TopTools_ShapeMapHasher> kept;
    for (const TopoDS_Shape& face : faces)
      if (const Value* known = map_.Seek(face)) kept.Bind(face, *known);
    map_.Exchange(kept);
  }

 private:
  NCollection_DataMap<TopoDS_Shape, Value, TopTools_ShapeMapHasher> map_;
};

}  // namespace fr::kernel::occt
