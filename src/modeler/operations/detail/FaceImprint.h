#pragma once

// Faces imprinted on each other, with the four lists the kernel answers.

#include "kernel/pk_boolean.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/detail/GuardedChange.h"

#include <vector>

namespace fr::modeler::detail {

// Appends the imprint's target edges, tool edges, target vertices and tool vertices.
inline void AppendImprint(const PK_imprint_r_t& r, MODENT_LIST& targetEdges, MODENT_LIST& toolEdges,
                          MODENT_LIST& targetVertices, MODENT_LIST& toolVertices) {
  for (int i = 0; i < r.n_target_edges; ++i) targetEdges.push(r.target_edges[i]);
  for (int i = 0; i < r.n_tool_edges; ++i) toolEdges.push(r.tool_edges[i]);
  for (int i = 0; i < r.n_target_vertices; ++i) targetVertices.push(r.target_vertices[i]);
  for (int i = 0; i < r.n_tool_vertices; ++i) toolVertices.push(r.tool_vertices[i]);
}

// 1 with the four lists appended, 0 when the kernel refuses.
inline int ImprintFaceLists(const MODENT_LIST& targets, const MODENT_LIST& tools,
                            const PK_FACE_imprint_o_t& options, MODENT_LIST& targetEdges,
                            MODENT_LIST& toolEdges, MODENT_LIST& targetVertices,
                            MODENT_LIST& toolVertices) {
  const std::vector<int> t = TagsOf(targets), u = TagsOf(tools);
  PK_imprint_r_t result;
  if (PK_FACE_imprint_faces(static_cast<int>(t.size()), t.data(), static_cast<int>(u.size()),
                            u.data(), &options, &result) != PK_ERROR_no_errors) {
    return 0;
  }
  AppendImprint(result, targetEdges, toolEdges, targetVertices, toolVertices);
  (void)PK_imprint_r_f(&result);
  return 1;
}

}  // namespace fr::modeler::detail
