/*
 * Wraps a body's face-adjacency graph with claim marks and translates its nodes and arcs back into
 * kernel faces and edges. Rebuilding replaces the whole graph, so nodes and arcs taken from the
 * old one must not be used afterwards.
 */
#include "userfeature/UdfPartGraph.h"

#include "modeler/topology/MDLEdge.h"

UdfPartGraph::UdfPartGraph(const MOD_BODY& body) {
  std::vector<udf_node> nodes;
  udf_nodes_of_body(body, nodes);
  build(nodes);
  // Must follow build, as it marks the nodes that build has made.
  unclaim_all();
}

void UdfPartGraph::claim_nodes(const std::vector<GTL::node>& nodes) {
  for (const GTL::node& n : nodes) claim_node(n);
}

void UdfPartGraph::unclaim_all() {
  for (const GTL::node& n : all_nodes()) unclaim_node(n);
}

udf_node node_element(const udf_graph& graph, const GTL::node& n) {
  return udf_element_of(graph.node_record(n));
}

udf_arc arc_element(const udf_graph& graph, const GTL::edge& e) {
  return udf_element_of(graph.arc_record(e));
}

// The graph is made from the tag, not from the member body: graph is declared first and so is
// initialised before body exists.
UdfPart::UdfPart(int bodyTag)
    : graph(std::make_unique<UdfPartGraph>(MOD_BODY(bodyTag))), body(bodyTag) {}

void UdfPart::rebuild() {
  graph.reset();
  graph = std::make_unique<UdfPartGraph>(body);
}

int UdfPart::node_count() const { return graph ? graph->number_of_nodes() : 0; }

void UdfPart::faces_of_nodes(const std::vector<GTL::node>& nodes, AFRList<int>& faces) const {
  if (!graph) return;
  for (const GTL::node& n : nodes) {
    if (!n.is_null()) faces.push(node_element(*graph, n).face().data());
  }
}

void UdfPart::edges_of_arcs(const std::vector<GTL::edge>& arcs, AFRList<int>& edges) const {
  if (!graph) return;
  for (const GTL::edge& e : arcs) {
    if (!e.is_null()) edges.push(arc_element(*graph, e).coarc0().coedge().edge().data());
  }
}
