/*
 * Tells whether a face holds one of some given vertices by binary search in a sorted list of its
 * vertices' addresses. The lists sit in one cache shared by all calls, filled when a face is first
 * asked about.
 */
#include "kernel/occt/FaceVertices.h"

#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

// Each face is held while its entry stands, so that no other face takes its address.
class FaceVertices {
 public:
  // Sorted.
  const std::vector<const TopoDS_TShape*>& of(const TopoDS_Shape& face) {
    // The key leaves out location and orientation, so one face placed twice shares an entry; the
    // listed addresses are the same for both.
    const auto found = faces_.find(face.TShape().get());
    if (found != faces_.end()) return found->second.vertices;
    // Old bodies' faces go now and then, all at once.
    if (faces_.size() >= kMost) faces_.clear();
    // The reference returned from here holds until a later call clears the map; growth alone does
    // not move entries.
    Entry& entry = faces_[face.TShape().get()];
    entry.face = face;
    collect(face, entry.vertices);
    std::sort(entry.vertices.begin(), entry.vertices.end());
    // Neighbouring edges both list their common vertex: a four-sided loop gives eight addresses,
    // four of them distinct.
    entry.vertices.erase(std::unique(entry.vertices.begin(), entry.vertices.end()),
                         entry.vertices.end());
    return entry.vertices;
  }

 private:
  static constexpr size_t kMost = 4096;
  struct Entry {
    TopoDS_Shape face;
    std::vector<const TopoDS_TShape*> vertices;
  };

  static void collect(const TopoDS_Shape& shape, std::vector<const TopoDS_TShape*>& out) {
    // The two false flags skip composing orientation and location, which do not alter the address
    // taken.
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
      if (it.Value().ShapeType() == TopAbs_VERTEX) {
        out.push_back(it.Value().TShape().get());
      } else {
        collect(it.Value(), out);
      }
    }
  }

  std::unordered_map<const TopoDS_TShape*, Entry> faces_;
};

FaceVertices& faceVertices() {
  static FaceVertices cache;
  return cache;
}

}  // namespace

bool holdsSharedVertex(const TopoDS_Shape& face,
                       const std::vector<const TopoDS_TShape*>& vertices) {
  const std::vector<const TopoDS_TShape*>& under = faceVertices().of(face);
  for (const TopoDS_TShape* v : vertices) {
    if (std::binary_search(under.begin(), under.end(), v)) return true;
  }
  return false;
}

}  // namespace fr::kernel::occt
