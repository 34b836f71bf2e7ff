#include "kernel/occt/FaceNames.h"

#include "kernel/occt/Api.h"

#include <TopLoc_Location.hxx>

#include <unordered_map>

namespace fr::kernel {
namespace {

// Entries of dead faces stay: going back to a mark can bring the face back under its tag.
std::unordered_map<int, std::string>& registry() {
  static std::unordered_map<int, std::string> names;
  return names;
}

}  // namespace

TopoDS_Shape faceNameKey(const TopoDS_Shape& face) { return face.Located(TopLoc_Location()); }

void recordFaceNames(int body, const FaceNames& names) {
  if (names.IsEmpty()) return;
  const BodySlot* slot = session().body(body);
  if (!slot) return;
  for (const FaceRec& face : slot->view->faces) {
    if (const std::string* name = names.Seek(faceNameKey(face.shape))) {
      registry()[face.tag] = *name;
    }
  }
}

std::string faceName(int face) {
  const auto found = registry().find(face);
  return found == registry().end() ? std::string() : found->second;
}

}  // namespace fr::kernel
