// The edges of a body numbered as a viewer of its shape numbers them.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/BodyView.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <vector>

using namespace fr::kernel;

// Entry i of the answer is the edge that TopExp::MapShapes numbers i + 1 in the body's root shape.
PK_ERROR_code_t FR_KERNEL_BODY_ask_mapped_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges) {
  return guarded([&] {
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *session().body(body)->view;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(view.root, TopAbs_EDGE, map);
    std::vector<PK_EDGE_t> tags;
    tags.reserve(map.Extent());
    for (int i = 1; i <= map.Extent(); ++i) {
      const int index = view.edgeIndex(map(i));
      // An edge the view does not know still takes its place, as PK_ENTITY_null. Leaving it out
      // would shift the number of every edge after it.
      tags.push_back(index >= 0 ? view.edges[index].tag : PK_ENTITY_null);
    }
    return answerList(tags, n_edges, edges);
  });
}
