/*
 * Keeps, per tag, the number a face or edge had in the shape read. mapFileOrder has to fill the
 * order before recordFileOrder looks the bodies' faces and edges up in it; fileIndex and
 * leftOutFaces then answer from tables that live as long as the process.
 */
#include "kernel/occt/FileOrder.h"

#include "kernel/occt/Api.h"

#include <TopExp.hxx>

#include <unordered_map>

namespace fr::kernel {
namespace {

// Entries of dead entities stay, as face names do: a mark can bring them back.
std::unordered_map<int, int>& fileIndices() {
  static std::unordered_map<int, int> indices;
  return indices;
}

}  // namespace

void mapFileOrder(const TopoDS_Shape& shape, FileOrder& order) {
  TopExp::MapShapes(shape, TopAbs_FACE, order.faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, order.edges);
}

void recordFileOrder(const std::vector<int>& bodies, const FileOrder& order) {
  // Map indices start at 1 and FindIndex gives 0 for absence, so slot 0 stays unused.
  std::vector<bool> held(static_cast<size_t>(order.faces.Extent()) + 1, false);
  for (const int body : bodies) {
    const BodySlot* slot = session().body(body);
    if (!slot) continue;
    for (const FaceRec& face : slot->view->faces) {
      int index = order.faces.FindIndex(face.shape);
      // Sewing replaces a face by a new one, which the map does not know; it takes the number of
      // the face it was made from.
      if (index == 0) {
        if (const TopoDS_Shape* from = order.sewnFrom.Seek(face.shape)) {
          index = order.faces.FindIndex(*from);
        }
      }
      if (index == 0) continue;
      fileIndices()[face.tag] = index;
      held[static_cast<size_t>(index)] = true;
    }
    for (const EdgeRec& edge : slot->view->edges) {
      if (const int index = order.edges.FindIndex(edge.shape)) fileIndices()[edge.tag] = index;
    }
  }
  std::vector<int>& left = leftOutFaces();
  left.clear();
  for (int i = 1; i <= order.faces.Extent(); ++i) {
    if (!held[static_cast<size_t>(i)]) left.push_back(i);
  }
}

int fileIndex(int tag) {
  const auto found = fileIndices().find(tag);
  return found == fileIndices().end() ? 0 : found->second;
}

std::vector<int>& leftOutFaces() {
  static std::vector<int> faces;
  return faces;
}

}  // namespace fr::kernel
