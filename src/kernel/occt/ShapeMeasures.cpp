#include "kernel/occt/ShapeMeasures.h"

#include <BRepGProp.hxx>
#include <TopoDS_Iterator.hxx>

#include <array>
#include <cstddef>

namespace fr::kernel::occt {

namespace {

struct Volume {
  TopoDS_Shape shape;
  GProp_GProps props;
};

// A feature's solid is measured when its copy is united with the part and again when the host
// reports the features, after the whole run: room for the solids of a large part's features.
constexpr std::size_t kVolumes = 256;

struct Volumes {
  std::array<Volume, kVolumes> kept;
  std::size_t next = 0;
};

Volumes& volumes() {
  static Volumes v;
  return v;
}

struct Copy {
  TopoDS_Shape source, copy;
};
constexpr std::size_t kCopies = 256;

struct Copies {
  std::array<Copy, kCopies> kept;
  std::size_t next = 0;
};

Copies& copies() {
  static Copies c;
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
  Volumes& v = volumes();
  for (const Volume& known : v.kept) {
    if (!known.shape.IsNull() && known.shape.IsEqual(key)) return known.props;
  }
  BRepGProp::VolumeProperties(shape, props);
  v.kept[v.next] = Volume{key, props};
  v.next = (v.next + 1) % kVolumes;
  return props;
}

void rememberMeasuredCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  Copies& c = copies();
  // A copy of a copy measures as the first source.
  c.kept[c.next] = Copy{sourceOf(source), copy};
  c.next = (c.next + 1) % kCopies;
}

}  // namespace fr::kernel::occt
