// The sweep path: interior edges chained into a path and the regions ordered along it, or
// single-face regions chained by adjacency.

#include "param/sweep/GFCSweepRecognizer.h"

#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

namespace {

// 1 when the edges share an end vertex (ring edges, without vertices, share none).
bool ShareVertex(const MOD_EDGE& a, const MOD_EDGE& b) {
  const int av[2] = {a.start_vertex().data(), a.end_vertex().data()};
  const int bv[2] = {b.start_vertex().data(), b.end_vertex().data()};
  for (const int x : av) {
    for (const int y : bv) {
      if (x && x == y) return true;
    }
  }
  return false;
}

}  // namespace

// Gathers the edges lying inside each region, then chains them from the first one found. Returns 0
// with path untouched when no region has an interior edge, otherwise 1, even if some interior
// edges could not be chained. OrderRegionsAlongPath compares the counts later.
int GFCSweepRecognizer::ChainPathEdges(AFRList<int>& path, const AFRList<FRRegion*>& regions) {
  AFRList<int> interior;
  for (int r = 0; r < regions.num_entry(); ++r) {
    const FRRegion* region = regions[r];
    if (!region) continue;
    AFRList<int> boundary;
    const AFRList<FRBoundary*>& loops = region->GetOuterLoops();
    for (int l = 0; l < loops.num_entry(); ++l) loops[l]->GetBoundaryEdges(boundary);
    const AFRList<int>& faces = region->GetFaces();
    for (int f = 0; f < faces.num_entry(); ++f) {
      MODENT_LIST edges;
      (void)MOD_FACE(faces[f]).all_edges(edges);
      for (int e = 0; e < edges.num_ents(); ++e) {
        // An edge counts as interior when the outer loops of its own region do not contain it. The
        // boundary list is rebuilt for each region, so the seam between two regions is left out
        // from both sides.
        if (!boundary.find(edges.get(e))) interior.add(edges.get(e));
      }
    }
  }
  if (interior.num_entry() == 0) return 0;
  MOD_EDGE last(interior[0]);
  path.add(last.data());
  AFRList<int> waiting = interior;
  (void)waiting.remove_index(0);
  // The chain grows from the last edge added only: one way from the first edge.
  for (;;) {
    int next = -1;
    for (int i = 0; i < waiting.num_entry() && next < 0; ++i) {
      // The path test matters because an edge shares its vertices with itself: a repeated id would
      // otherwise be chained twice.
      if (!path.find(waiting[i]) && ShareVertex(last, MOD_EDGE(waiting[i]))) next = i;
    }
    if (next < 0) break;
    last = MOD_EDGE(waiting[next]);
    path.add(last.data());
    (void)waiting.remove_index(next);
  }
  return 1;
}

// Reorders regions so that entry i holds both faces beside path edge i. It needs exactly one
// region per edge. On 0 the regions are back in their first order.
int GFCSweepRecognizer::OrderRegionsAlongPath(const AFRList<int>& path,
                                              AFRList<FRRegion*>& regions) {
  if (path.num_entry() != regions.num_entry()) return 0;
  const AFRList<FRRegion*> before = regions;
  regions.clear();
  for (int i = 0; i < path.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_EDGE(path[i]).coedge();
    const int a = coedge.owner_face().data(), b = coedge.owner_face_partner().data();
    for (int r = 0; r < before.num_entry(); ++r) {
      FRRegion* region = before[r];
      if (region && region->GetFaces().find(a) && region->GetFaces().find(b)) {
        regions.add(region);
        break;
      }
    }
  }
  // The count falls short when some edge has no region holding both of its faces.
  if (regions.num_entry() == path.num_entry()) return 1;
  regions = before;
  return 0;
}

// Walks from the first region to a waiting region across an outer loop, and repeats from there.
// The entries must not be null, and ordered must come in empty because its final count is compared
// with n. On 0 it may hold a partial chain.
int GFCSweepRecognizer::ChainFaceRegions(AFRList<FRRegion*> regions,
                                         AFRList<FRRegion*>& ordered) {
  const int n = regions.num_entry();
  if (n == 0) return 0;
  AFRList<FRRegion*> waiting;
  waiting.add(regions);
  FRRegion* current = waiting[0];
  ordered.push(current);
  (void)waiting.remove_index(0);
  // The first region is already placed, so n - 1 searches are enough: four regions need three.
  for (int search = 0; search < n - 1; ++search) {
    FRRegion* found = nullptr;
    const AFRList<FRBoundary*>& loops = current->GetOuterLoops();
    for (int l = 0; l < loops.num_entry() && !found; ++l) {
      AFRList<int> coedges;
      loops[l]->GetBoundaryCoedges(coedges);
      for (int c = 0; c < coedges.num_entry() && !found; ++c) {
        const int across = MOD_COEDGE(coedges[c]).owner_face_partner().data();
        for (int w = 0; w < waiting.num_entry() && !found; ++w) {
          if (waiting[w]->GetFaces().find(across)) found = waiting[w];
        }
      }
    }
    // With current unchanged, the remaining searches find nothing either, and the final count
    // gives 0.
    if (!found) continue;
    current = found;
    ordered.push(found);
    (void)waiting.remove(found);
  }
  return ordered.num_entry() == n ? 1 : 0;
}
