#pragma once

// What the simplification's model tests share: bodies made by the fixtures, dropped from
// the session when the test ends, and their faces and edges asked of the kernel directly.

#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::simplify::test {

// Owns the bodies a test makes and deletes them at its end.
class Bodies {
 public:
  Bodies() = default;
  Bodies(const Bodies&) = delete;
  Bodies& operator=(const Bodies&) = delete;
  ~Bodies() {
    for (PK_BODY_t b : m_bodies) (void)PK_ENTITY_delete(1, &b);
  }
  PK_BODY_t Add(PK_BODY_t body) {
    EXPECT_NE(body, 0) << "the fixture could not build its part";
    if (body != 0) m_bodies.push_back(body);
    return body;
  }

 private:
  std::vector<PK_BODY_t> m_bodies;
};

inline std::vector<int> FacesOf(PK_BODY_t body) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  std::vector<int> out;
  if (PK_BODY_ask_faces(body, &n, &faces) == PK_ERROR_no_errors && faces)
    out.assign(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

inline std::vector<int> EdgesOf(PK_BODY_t body) {
  int n = 0;
  PK_EDGE_t* edges = nullptr;
  std::vector<int> out;
  if (PK_BODY_ask_edges(body, &n, &edges) == PK_ERROR_no_errors && edges)
    out.assign(edges, edges + n);
  PK_MEMORY_free(edges);
  return out;
}

inline int FirstFace(PK_BODY_t body) {
  const std::vector<int> faces = FacesOf(body);
  return faces.empty() ? 0 : faces.front();
}

inline int FirstEdge(PK_BODY_t body) {
  const std::vector<int> edges = EdgesOf(body);
  return edges.empty() ? 0 : edges.front();
}

}  // namespace fr::simplify::test
