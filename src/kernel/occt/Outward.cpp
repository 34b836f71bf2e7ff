#include "kernel/occt/Outward.h"

#include "kernel/occt/RecentShapes.h"

#include <BOPTools_AlgoTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace fr::kernel::occt {

namespace {

RecentShapes& remembered() {
  static RecentShapes r;
  return r;
}

}  // namespace

bool knownOutward(const TopoDS_Shape& shape) { return remembered().contains(shape); }

void rememberOutward(const TopoDS_Shape& shape) { remembered().add(shape); }

bool facesOutwards(const TopoDS_Shape& shape) {
  if (knownOutward(shape)) return true;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
    if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(ex.Current()))) return false;
  }
  rememberOutward(shape);
  return true;
}

}  // namespace fr::kernel::occt
