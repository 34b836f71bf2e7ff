#include "userfeature/UdfPartGraph.h"

#include "modeler/topology/MDLEdge.h"

UdfPartGraph::UdfPartGraph(const MOD_BODY& body) {
  std::vector<udf_node> nodes;
  udf_nodes_of_body(body, nodes);
  build(nodes);
  ClearAllUsed();
}

void UdfPartGraph::MarkUsed(const std::vector<GTL::node>& nodes) {
  for (const GTL::node& n : nodes) MarkUsed(n);
}

void UdfPartGraph::ClearAllUsed() {
  for (const GTL::node& n : all_nodes()) ClearUsed(n);
}

udf_node node_element(const udf_graph& graph, const GTL::node& n) {
  return udf_element_of(graph.NodeRecord(n));
}

udf_arc arc_element(const udf_graph& graph, const GTL::edge& e) {
  return udf_element_of(graph.ArcRecord(e));
}

void UdfNodesToFaces(const udf_graph& graph, const std::vector<GTL::node>& nodes,
                     AFRList<int>& faces) {
  for (const GTL::node& n : nodes) {
    if (!n.is_null()) faces.push(node_element(graph, n).face().data());
  }
}

void UdfArcsToEdges(const udf_graph& graph, const std::vector<GTL::edge>& arcs,
                    AFRList<int>& edges) {
  for (const GTL::edge& e : arcs) {
    if (!e.is_null()) edges.push(arc_element(graph, e).coarc0().coedge().edge().data());
  }
}

UdfPartGraphHolder::UdfPartGraphHolder(int bodyTag)
    : graph(std::make_unique<UdfPartGraph>(MOD_BODY(bodyTag))), body(bodyTag) {}

void UdfPartGraphHolder::rebuild() {
  graph.reset();
  graph = std::make_unique<UdfPartGraph>(body);
}

int UdfPartGraphHolder::node_count() const { return graph ? graph->number_of_nodes() : 0; }
