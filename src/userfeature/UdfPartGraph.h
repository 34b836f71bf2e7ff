#pragma once

// The part graph: the face-adjacency graph of every face of a part body, with a claim mark
// per node set when a recognised feature takes the face; and UdfPart, what a recognition
// run is handed: the body with its part graph. The part graph carries no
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

  void claim_node(const GTL::node& n) { m_claimed[n] = 1; }
  void claim_nodes(const std::vector<GTL::node>& nodes);
  void unclaim_node(const GTL::node& n) { m_claimed[n] = 0; }
  void unclaim_all();
  int is_claimed(const GTL::node& n) const { return m_claimed[n]; }

 private:
  GTL::node_map<int> m_claimed;
};

// The element of a node (arc) of any udf_graph; empty for one without record.
udf_node node_element(const udf_graph& graph, const GTL::node& n);
udf_arc arc_element(const udf_graph& graph, const GTL::edge& e);

class UdfPart {
 public:
  UdfPart() = default;
  // The graph of the body the tag names (the body is the caller's, not copied).
  explicit UdfPart(int body);
  UdfPart(const UdfPart&) = delete;
  UdfPart& operator=(const UdfPart&) = delete;
  ~UdfPart() = default;

  // A fresh graph of the body, for a body that has changed; no claims.
  void rebuild();
  // Visible nodes; 0 without a graph.
  int node_count() const;
  // The faces of the graph's nodes (the kernel edges its arcs stand for: their first
  // coedges'), appended in list order; null nodes (arcs) are passed over.
  void faces_of_nodes(const std::vector<GTL::node>& nodes, AFRList<int>& faces) const;
  void edges_of_arcs(const std::vector<GTL::edge>& arcs, AFRList<int>& edges) const;

  // The graph comes first: a recogniser reaches the part graph through it.
  std::unique_ptr<UdfPartGraph> graph;
  MOD_BODY body;
};
