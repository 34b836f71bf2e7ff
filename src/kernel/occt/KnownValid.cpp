/*
 * Keeps one RecentShapes store for the whole process, made on first use, which recording and
 * lookup share.
 */
#include "kernel/occt/KnownValid.h"

#include "kernel/occt/RecentShapes.h"

namespace fr::kernel::occt {

namespace {

RecentShapes& remembered() {
  static RecentShapes r;
  return r;
}

}  // namespace

void rememberValid(const TopoDS_Shape& shape) { remembered().add(shape); }

bool knownValid(const TopoDS_Shape& shape) { return remembered().contains(shape); }

}  // namespace fr::kernel::occt
