#include "kernel/occt/Outward.h"

#include "kernel/occt/RecentShapes.h"

#include <BOPTools_AlgoTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <array>
#include <cstddef>

namespace fr::kernel::occt {

namespace {

// The part a recognition works on is copied again for each piece cut round a feature, and
// between two such copies every boolean of the features in between records its result: with a
// few places the part is forgotten, and the next copy's boolean measures the whole part again
// (a tenth of a second on a part of a few hundred faces, each time). The search is a compare of
// addresses per place, and a body held here is mostly shared with the bodies still in use.
RecentShapesOf<32>& remembered() {
  static RecentShapesOf<32> r;
  return r;
}

// The last copies made whose source was not known outward, each beside its source.
struct Twin {
  TopoDS_Shape source, copy;
};
constexpr std::size_t kTwins = 8;
std::array<Twin, kTwins>& twins() {
  static std::array<Twin, kTwins> t;
  return t;
}
std::size_t& nextTwin() {
  static std::size_t next = 0;
  return next;
}

// The other of a recorded pair holding shape; null when shape is in none.
TopoDS_Shape twinOf(const TopoDS_Shape& shape) {
  for (const Twin& t : twins()) {
    if (t.copy.IsNull()) continue;
    if (t.copy.IsEqual(shape)) return t.source;
    if (t.source.IsEqual(shape)) return t.copy;
  }
  return TopoDS_Shape();
}

}  // namespace

bool knownOutward(const TopoDS_Shape& shape) { return remembered().contains(shape); }

void rememberOutward(const TopoDS_Shape& shape) { remembered().add(shape); }

void rememberCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy) {
  if (source.IsNull() || copy.IsNull()) return;
  if (knownOutward(source)) {
    rememberOutward(copy);
    return;
  }
  twins()[nextTwin()] = Twin{source, copy};
  nextTwin() = (nextTwin() + 1) % kTwins;
}

bool facesOutwards(const TopoDS_Shape& shape) {
  if (knownOutward(shape)) return true;
  const TopoDS_Shape twin = twinOf(shape);
  if (!twin.IsNull() && knownOutward(twin)) {
    rememberOutward(shape);
    return true;
  }
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
    if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(ex.Current()))) return false;
  }
  rememberOutward(shape);
  if (!twin.IsNull()) rememberOutward(twin);
  return true;
}

}  // namespace fr::kernel::occt
