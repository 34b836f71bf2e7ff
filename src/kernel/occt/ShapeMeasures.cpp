#include "kernel/occt/ShapeMeasures.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>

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
  bool accurate = false;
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

bool elementaryFacesOnly(const TopoDS_Shape& shape) {
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(ex.Current()));
    while (!surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
      surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
    }
    if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) return false;
  }
  return true;
}

GProp_GProps measured(const TopoDS_Shape& shape, bool accurate) {
  GProp_GProps props;
  if (shape.IsNull()) return props;
  const bool solids = solidsOnly(shape);
  const TopoDS_Shape key = solids ? sourceOf(shape) : TopoDS_Shape();
  if (solids) {
    for (const Volume& known : volumes().kept) {
      if (!known.shape.IsNull() && known.shape.IsEqual(key) && (known.accurate || !accurate)) {
        return known.props;
      }
    }
  }
  // The fixed-order integration is exact to rounding on planes, quadrics and tori, so there
  // it is the accurate figure too.
  const bool elementary = elementaryFacesOnly(shape);
  bool adaptive = accurate && !elementary;
  if (adaptive) {
    const double error = BRepGProp::VolumeProperties(shape, props, 1e-8);
    adaptive = std::isfinite(error) && error >= 0 && error < 1e-3 && std::isfinite(props.Mass());
  }
  if (!adaptive) {
    props = GProp_GProps();
    BRepGProp::VolumeProperties(shape, props);
  }
  if (solids) volumes().add(Volume{key, props, elementary || adaptive});
  return props;
}

}  // namespace

GProp_GProps volumeProps(const TopoDS_Shape& shape) { return measured(shape, false); }

GProp_GProps accurateVolumeProps(const TopoDS_Shape& shape) { return measured(shape, true); }

void rememberMeasuredCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  // A copy of a copy measures as the first source.
  copies().add(Copy{sourceOf(source), copy});
}

}  // namespace fr::kernel::occt
