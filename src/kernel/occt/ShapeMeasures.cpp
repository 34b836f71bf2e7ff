#include "kernel/occt/ShapeMeasures.h"

#include <BRepGProp.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace fr::kernel::occt {

namespace {

struct Volume {
  TopoDS_Shape shape;
  GProp_GProps props;
};

// Solids a run measures more than once are few and close together in time: the part, the
// feature solid and its copy.
constexpr std::size_t kVolumes = 16;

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
constexpr std::size_t kCopies = 8;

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

// Faces measured, by shape. The whole store is let go when it grows past the bound: the
// faces of one body at a time are what comes back.
constexpr std::size_t kAreas = 4096;

struct Area {
  TopoDS_Shape face;
  double area = 0.0;
};

std::unordered_map<const TopoDS_TShape*, std::vector<Area>>& areas() {
  static std::unordered_map<const TopoDS_TShape*, std::vector<Area>> a;
  return a;
}

std::size_t& areaCount() {
  static std::size_t n = 0;
  return n;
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

double faceArea(const TopoDS_Shape& face) {
  auto& byShape = areas();
  auto& entries = byShape[face.TShape().get()];
  for (const Area& known : entries) {
    if (known.face.IsEqual(face)) return known.area;
  }
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  if (areaCount() >= kAreas) {
    byShape.clear();
    areaCount() = 0;
    byShape[face.TShape().get()].push_back(Area{face, props.Mass()});
  } else {
    entries.push_back(Area{face, props.Mass()});
  }
  ++areaCount();
  return props.Mass();
}

void rememberMeasuredCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  Copies& c = copies();
  // A copy of a copy measures as the first source.
  c.kept[c.next] = Copy{sourceOf(source), copy};
  c.next = (c.next + 1) % kCopies;
}

}  // namespace fr::kernel::occt
