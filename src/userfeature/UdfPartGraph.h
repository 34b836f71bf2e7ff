#pragma once

// The part graph: the face-adjacency graph of every face of a part body, with a used mark
// per node set when a recognised feature takes the face; and UdfPartGraphHolder, what a
// recognition run is handed: the body with its part graph. The part graph carries no
// attributes: template attributes measure part elements from their records. Building needs
// the UDF session (udf_graph.h).

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "userfeature/graph/udf_graph.h"

#include <memory>
#include <vector>

class UdfPartGraph : public udf_graph {
 public:
  explicit UdfPartGraph(const MOD_BODY& body);
  ~UdfPartGraph() override = default;

  void MarkUsed(const GTL::node& n) { m_used[n] = 1; }
  void MarkUsed(const std::vector<GTL::node>& nodes);
  void ClearUsed(const GTL::node& n) { m_used[n] = 0; }
  void ClearAllUsed();
  int IsUsed(const GTL::node& n) const { return m_used[n]; }

 private:
  GTL::node_map<int> m_used;
};

// The element of a node (arc) of any udf_graph; empty for one without record.
udf_node node_element(const udf_graph& graph, const GTL::node& n);
udf_arc arc_element(const udf_graph& graph, const GTL::edge& e);
// The faces of the nodes (the kernel edges the arcs stand for: their first coedges'),
// appended in list order; null nodes (arcs) are passed over.
void UdfNodesToFaces(const udf_graph& graph, const std::vector<GTL::node>& nodes,
                     AFRList<int>& faces);
void UdfArcsToEdges(const udf_graph& graph, const std::vector<GTL::edge>& arcs,
                    AFRList<int>& edges);

class UdfPartGraphHolder {
 public:
  UdfPartGraphHolder() = default;
  // The graph of the body the tag names (the body is the caller's, not copied).
  explicit UdfPartGraphHolder(int body);
  UdfPartGraphHolder(const UdfPartGraphHolder&) = delete;
  UdfPartGraphHolder& operator=(const UdfPartGraphHolder&) = delete;
  ~UdfPartGraphHolder() = default;

  // A fresh graph of the body, for a body that has changed; no used marks.
  void rebuild();
  // Visible nodes; 0 without a graph.
  int node_count() const;

  // The graph comes first: a recogniser reaches the part graph through it.
  std::unique_ptr<UdfPartGraph> graph;
  MOD_BODY body;
};
