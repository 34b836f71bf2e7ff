#include "kernel/occt/Outward.h"

#include <BOPTools_AlgoTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <array>
#include <cstddef>

namespace fr::kernel::occt {

namespace {

// A few recent shapes are enough: a chain of booleans on one body hands its result on. The
// shapes are held, so a freed shape's address never passes for a remembered one.
struct Remembered {
  std::array<TopoDS_Shape, 4> shapes;
  std::size_t next = 0;
};

Remembered& remembered() {
  static Remembered r;
  return r;
}

}  // namespace

bool knownOutward(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return false;
  for (const TopoDS_Shape& s : remembered().shapes) {
    if (s.IsEqual(shape)) return true;
  }
  return false;
}

void rememberOutward(const TopoDS_Shape& shape) {
  if (shape.IsNull() || knownOutward(shape)) return;
  Remembered& r = remembered();
  r.shapes[r.next] = shape;
  r.next = (r.next + 1) % r.shapes.size();
}

bool facesOutwards(const TopoDS_Shape& shape) {
  if (knownOutward(shape)) return true;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
    if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(ex.Current()))) return false;
  }
  rememberOutward(shape);
  return true;
}

}  // namespace fr::kernel::occt
