/*
 * Keeps up to four measured masses in one ring shared by the whole process, filled by
 * rememberVolume and searched by rememberedVolume.
 */
#include "kernel/occt/VolumeMemo.h"

#include <array>
#include <cstddef>

namespace fr::kernel::occt {
namespace {

struct Measured {
  TopoDS_Shape shape;  // held, so its address never passes for another's
  double mass = 0;
};

struct Memo {
  std::array<Measured, 4> entries;
  std::size_t next = 0;
};

Memo& memo() {
  static Memo m;
  return m;
}

}  // namespace

void rememberVolume(const TopoDS_Shape& shape, double mass) {
  if (shape.IsNull()) return;
  Memo& m = memo();
  for (Measured& e : m.entries) {
    // IsEqual compares orientation and location too, so a reversed body, whose volume has the
    // other sign, does not match.
    if (e.shape.IsEqual(shape)) {
      e.mass = mass;
      return;
    }
  }
  // A fifth shape overwrites the oldest entry and releases its hold.
  m.entries[m.next] = Measured{shape, mass};
  m.next = (m.next + 1) % m.entries.size();
}

bool rememberedVolume(const TopoDS_Shape& shape, double& mass) {
  if (shape.IsNull()) return false;
  for (const Measured& e : memo().entries) {
    if (e.shape.IsEqual(shape)) {
      mass = e.mass;
      return true;
    }
  }
  return false;
}

}  // namespace fr::kernel::occt
