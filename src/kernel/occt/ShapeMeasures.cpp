#include "kernel/occt/ShapeMeasures.h"

#include <BRepGProp.hxx>
#include <TopoDS_Iterator.hxx>

#include <array>
#include <cstddef>
#include <utility>

namespace fr::kernel::occt {

namespace {

// The last n entries added, the oldest given up for a new one.
template <typename Entry, std::size_t n>
struct Ring {
  std::array<Entry, n> kept;
  std::size_t next = 0;
  void add(Entry entry) {
    kept[next] = std::move(entry);
    next = (next + 1) % n;
  }
};

struct Volume {
  TopoDS_Shape shape;
  GProp_GProps props;
};

// A feature's solid is measured when its copy is united with the part and again when the host
// reports the features, after the whole run: room for the solids of a large part's features.
Ring<Volume, 256>& volumes() {
  static Ring<Volume, 256> v;
  return v;
}

struct Copy {
  TopoDS_Shape source, copy;
};

Ring<Copy, 256>& copies() {
  static Ring<Copy, 256> c;
  return c;
}

// The shape a copy was made from, or the shape itself.
TopoDS_Shape sourceOf(const TopoDS_Shape& shape) {
  for (const Copy& c : copies().kept) {
    if (!c.copy.IsNull() && c.copy.IsEqual(shape)) return c.source;
  }
  return shape;
}

bool solidsOnly(const TopoDS_Shape& shape) {
  if (shape.ShapeType() == TopAbs_SOLID) return true;
  if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID) return false;
  bool any = false;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (!solidsOnly(it.Value())) return false;
    any = true;
  }
  return any;
}

}  // namespace

GProp_GProps volumeProps(const TopoDS_Shape& shape) {
  GProp_GProps props;
  if (shape.IsNull() || !solidsOnly(shape)) {
    if (!shape.IsNull()) BRepGProp::VolumeProperties(shape, props);
    return props;
  }
  const TopoDS_Shape key = sourceOf(shape);
  for (const Volume& known : volumes().kept) {
    if (!known.shape.IsNull() && known.shape.IsEqual(key)) return known.props;
  }
  BRepGProp::VolumeProperties(shape, props);
  volumes().add(Volume{key, props});
  return props;
}

void rememberMeasuredCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  // A copy of a copy measures as the first source.
  copies().add(Copy{sourceOf(source), copy});
}

}  // namespace fr::kernel::occt
