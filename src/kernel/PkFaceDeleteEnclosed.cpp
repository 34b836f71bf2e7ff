// Deleting faces whose openings are whole inner loops of the faces round them: the loops go
// with the faces, and the surfaces round each opening cover it as they are. A hole drilled
// into a face, or a boss standing on one, goes this way without healing the body.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/pk_modify.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <map>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// The loops (view indices) of kept faces that the deleted faces open, or false when an
// opening is not a whole inner loop of one kept face bordered only by deleted faces.
bool enclosedOpenings(const BodyView& v, const std::vector<char>& deleted,
                      std::vector<int>& openings) {
  std::vector<char> seen(v.loops.size(), 0);
  for (size_t fi = 0; fi < v.faces.size(); ++fi) {
    if (!deleted[fi]) continue;
    const FaceRec& face = v.faces[fi];
    for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
      const EdgeRec& edge = v.edges[v.faceEdges[k]];
      if (edge.nFins != 2) return false;
      for (int j = edge.firstFin; j < edge.firstFin + edge.nFins; ++j) {
        const int fin = v.edgeFins[j];
        const int loop = v.fins[fin].loop;
        if (deleted[v.faceOfFin(fin)] || seen[loop]) continue;
        seen[loop] = 1;
        openings.push_back(loop);
      }
    }
  }
  if (openings.empty()) return false;
  for (int li : openings) {
    const LoopRec& loop = v.loops[li];
    // An outer or winding loop bounds the face itself: without it the face is not bounded.
    if (loop.type != PK_LOOP_type_inner) return false;
    for (int f = loop.firstFin; f < loop.firstFin + loop.nFins; ++f) {
      const EdgeRec& edge = v.edges[v.fins[f].edge];
      if (edge.nFins != 2) return false;
      for (int j = edge.firstFin; j < edge.firstFin + edge.nFins; ++j) {
        const int fin = v.edgeFins[j];
        if (fin != f && !deleted[v.faceOfFin(fin)]) return false;
      }
    }
  }
  return true;
}

// The face without the loops that hold the edges of the openings; null when one is not found.
TopoDS_Shape faceWithout(const TopoDS_Shape& face, const std::vector<TopoDS_Edge>& firstEdges) {
  std::vector<TopoDS_Shape> kept;
  size_t dropped = 0;
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return TopoDS_Shape();
    bool drop = false;
    for (TopExp_Explorer ex(it.Value(), TopAbs_EDGE); ex.More() && !drop; ex.Next()) {
      for (const TopoDS_Edge& edge : firstEdges) drop = drop || edge.IsSame(ex.Current());
    }
    if (drop) {
      ++dropped;
    } else {
      kept.push_back(it.Value());
    }
  }
  if (dropped != firstEdges.size() || kept.empty()) return TopoDS_Shape();
  return faceWithLoops(face, kept);
}

// The opened faces' images without the openings' loops, or the view index of an opened face
// whose image cannot be made or is not valid (images then incomplete).
int imagesWithout(const BodyView& v, const std::vector<int>& openings,
                  std::map<int, TopoDS_Shape>& images) {
  // Each opened face loses the loops of its openings, found by one of their edges.
  std::map<int, std::vector<TopoDS_Edge>> opened;
  for (int li : openings) {
    const LoopRec& loop = v.loops[li];
    if (loop.nFins == 0) return loop.face;
    opened[loop.face].push_back(v.edges[v.fins[loop.firstFin].edge].shape);
  }
  for (const auto& [fi, edges] : opened) {
    const TopoDS_Shape image = faceWithout(v.faces[fi].shape, edges);
    // Checked before the body changes: a change made cannot be taken back here.
    if (image.IsNull() || !BRepCheck_Analyzer(image, Standard_True).IsValid()) return fi;
    images[fi] = image;
  }
  return -1;
}

PK_ERROR_code_t commit(const BodyEntities& selected, const std::vector<char>& deleted,
                       const std::map<int, TopoDS_Shape>& images) {
  const BodyView& v = *selected.view;
  Handle(BRepTools_History) history = new BRepTools_History;
  for (const auto& [fi, image] : images) history->AddModified(v.faces[fi].shape, image);
  const TopoDS_Shape result = solidWithFaces(v, deleted, images);
  if (result.IsNull()) return PK_ERROR_bad_value;
  return replaceBodyShape(selected.bodyTag, result, history);
}

PK_ERROR_code_t checkedSelection(const BodyEntities& selected) {
  const BodyView& v = *selected.view;
  if (v.bodyType != PK_BODY_type_solid || lacksGeometry(v)) return PK_ERROR_bad_value;
  if (selected.indices.empty() || selected.indices.size() >= v.faces.size()) {
    return PK_ERROR_bad_value;
  }
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t deleteEnclosed(const BodyEntities& selected) {
  if (const PK_ERROR_code_t err = checkedSelection(selected); err != PK_ERROR_no_errors) {
    return err;
  }
  const BodyView& v = *selected.view;
  std::vector<char> deleted(v.faces.size(), 0);
  for (int fi : selected.indices) deleted[fi] = 1;
  std::vector<int> openings;
  if (!enclosedOpenings(v, deleted, openings)) return PK_ERROR_bad_value;
  std::map<int, TopoDS_Shape> images;
  if (imagesWithout(v, openings, images) >= 0) return PK_ERROR_bad_value;
  return commit(selected, deleted, images);
}

// The selected faces' edge-connected groups (through edges only selected faces use), as
// lists of view indices.
std::vector<std::vector<int>> groupsOf(const BodyView& v, const std::vector<int>& indices) {
  std::vector<int> parent(v.faces.size(), -1);
  for (int fi : indices) parent[fi] = fi;
  auto root = [&parent](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (int fi : indices) {
    const FaceRec& face = v.faces[fi];
    for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
      const EdgeRec& edge = v.edges[v.faceEdges[k]];
      for (int j = edge.firstFin; j < edge.firstFin + edge.nFins; ++j) {
        const int other = v.faceOfFin(v.edgeFins[j]);
        if (parent[other] >= 0) parent[root(other)] = root(fi);
      }
    }
  }
  std::map<int, std::vector<int>> byRoot;
  for (int fi : indices) byRoot[root(fi)].push_back(fi);
  std::vector<std::vector<int>> groups;
  for (auto& [r, members] : byRoot) groups.push_back(std::move(members));
  return groups;
}

// Deletes the groups of the selection that go on their own; the faces of the others are
// left (tags).
PK_ERROR_code_t deleteEnclosedGroups(const BodyEntities& selected, std::vector<int>& left) {
  if (const PK_ERROR_code_t err = checkedSelection(selected); err != PK_ERROR_no_errors) {
    return err;
  }
  const BodyView& v = *selected.view;
  const std::vector<std::vector<int>> groups = groupsOf(v, selected.indices);
  std::vector<char> taken(groups.size(), 0);
  std::vector<std::vector<int>> groupOpenings(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<char> deleted(v.faces.size(), 0);
    for (int fi : groups[g]) deleted[fi] = 1;
    taken[g] = enclosedOpenings(v, deleted, groupOpenings[g]) ? 1 : 0;
  }
  // A face whose image fails sends every group opening it to the others.
  std::vector<char> deleted;
  std::map<int, TopoDS_Shape> images;
  for (;;) {
    deleted.assign(v.faces.size(), 0);
    std::vector<int> openings;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (!taken[g]) continue;
      for (int fi : groups[g]) deleted[fi] = 1;
      openings.insert(openings.end(), groupOpenings[g].begin(), groupOpenings[g].end());
    }
    if (openings.empty()) break;
    images.clear();
    const int failed = imagesWithout(v, openings, images);
    if (failed < 0) break;
    for (size_t g = 0; g < groups.size(); ++g) {
      for (int li : groupOpenings[g]) taken[g] = taken[g] && v.loops[li].face != failed;
    }
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    if (taken[g]) continue;
    for (int fi : groups[g]) left.push_back(v.faces[fi].tag);
  }
  if (left.size() == selected.indices.size()) return PK_ERROR_no_errors;
  const PK_ERROR_code_t err = commit(selected, deleted, images);
  if (err == PK_ERROR_bad_value) {
    // The body is as it was: every face is left.
    left.clear();
    for (int fi : selected.indices) left.push_back(v.faces[fi].tag);
    return PK_ERROR_no_errors;
  }
  return err;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_FACE_delete_enclosed(int n_faces, const PK_FACE_t* faces) {
  return guarded([&] {
    if (n_faces > 0 && !faces) return PK_ERROR_null_arg;
    BodyEntities selected;
    const PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    return deleteEnclosed(selected);
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_delete_enclosed_groups(int n_faces, const PK_FACE_t* faces,
                                                      int* n_left, PK_FACE_t** left) {
  return guarded([&] {
    if (!n_left || (n_faces > 0 && !faces)) return PK_ERROR_null_arg;
    *n_left = 0;
    if (left) *left = nullptr;
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<int> rest;
    err = deleteEnclosedGroups(selected, rest);
    if (err != PK_ERROR_no_errors) return err;
    return answerList(rest, n_left, left);
  });
}
