/*
 * Builds the symbols and rules that the grammar engine applies, and writes them as tagged text. A
 * rule ties a start, a target and a next symbol together through maps into the target graph, with
 * flags saying which newly matched elements count as taken. UdfRuleData sets defaults for these
 * maps, its user fills them in, and UdfRule copies them and derives the node order of the search.
 * The maps must therefore be complete before the rule is constructed, as later changes do not
 * reorder the nodes.
 */
#include "userfeature/grammar/UdfRule.h"

#include "userfeature/graph/UdfFeatureGraph.h"
#include "userfeature/graph/udf_graph.h"

#include <type_traits>

UdfSymbol::UdfSymbol(udf_graph* g, const char* name) : graph(g) {
  if (name) {
    m_name = name;
    m_hasName = true;
  }
}

// The symbol owns its graph, so two symbols must not be given the same graph object.
UdfSymbol::~UdfSymbol() { delete graph; }

void UdfSymbol::Write(std::FILE* f) const {
  if (!f || !graph) return;
  std::fprintf(f, "<name>%s</name>\n", m_hasName ? m_name.c_str() : "");
  std::fputs("<node_marker_map>\n", f);
  for (const udf_node_record* r : graph->node_records()) {
    std::fputs("<node_marker>\n", f);
    std::fprintf(f, "<node_id>%d</node_id>\n", r->node.id());
    for (const int m : GetNodeMarkers(r->node)) std::fprintf(f, "<marker_id>%d</marker_id>\n", m);
    std::fputs("</node_marker>\n", f);
  }
  std::fputs("</node_marker_map>\n", f);
  std::fputs("<arclist>\n", f);
  for (const udf_arc_record* r : graph->arc_records()) {
    std::fputs("<edge>\n", f);
    std::fprintf(f, "<arc_id>%d</arc_id>\n", r->edge.id());
    std::fputs("<map>\n", f);
    std::fprintf(f, "<from>%d</from>\n", r->edge.source().id());
    std::fprintf(f, "<to>%d</to>\n", r->edge.target().id());
    std::fputs("</map>\n", f);
    std::fputs("</edge>\n", f);
  }
  // The closing tag shares its line with the graph's opening one.
  std::fputs("</arclist>", f);
  std::fputs("<symbol_graph>\n", f);
  graph->write(f);
  std::fputs("</symbol_graph>\n", f);
}

// Every element starts out unmapped. A missing start or next symbol leaves all maps empty, while a
// missing target leaves only the match and rematch flags unset.
UdfRuleData::UdfRuleData(UdfSymbol* s, UdfSymbol* t, UdfSymbol* n) : start(s), target(t), next(n) {
  if (!start || !next || !start->graph || !next->graph) return;
  for (const GTL::node& x : start->graph->all_nodes()) startTargetNodes[x] = GTL::node();
  for (const GTL::edge& x : start->graph->all_edges()) startTargetArcs[x] = GTL::edge();
  for (const GTL::node& x : next->graph->all_nodes()) nextTargetNodes[x] = GTL::node();
  for (const GTL::edge& x : next->graph->all_edges()) nextTargetArcs[x] = GTL::edge();
  if (!target || !target->graph) return;
  for (const GTL::node& x : target->graph->all_nodes()) {
    // The defaults differ: a newly matched node is recorded as taken only if its flag is set to 1,
    // a newly matched arc unless its flag is cleared.
    nodeMatch[x] = 0;
    nodeRematch[x] = 0;
  }
  for (const GTL::edge& x : target->graph->all_edges()) {
    arcMatch[x] = 1;
    arcRematch[x] = 0;
  }
}

int UdfFeatureFlag(const udf_graph& graph, const GTL::node& n) {
  const auto* fg = dynamic_cast<const UdfFeatureGraph*>(&graph);
  // A graph that is not a UdfFeatureGraph has no marks, so all its nodes count as base nodes.
  return fg && fg->Mark(n) == 1 ? 1 : 0;
}

UdfRule::UdfRule(const UdfRuleData& data, const char* ruleName) : UdfRuleData(data) {
  if (ruleName) name = ruleName;
  if (!start || !target || !start->graph || !target->graph) return;
  const udf_graph& a = *start->graph;
  // Target nodes already in the order, so that each enters once even if two start nodes map to it.
  GTL::node_map<int> placed(0);
  std::vector<GTL::node> base, feature;
  for (const GTL::node& n : a.all_nodes()) (UdfFeatureFlag(a, n) ? feature : base).push_back(n);
  // Nodes carried over from the start symbol come first, base before feature. With feature node a
  // and base nodes b and c mapped to 1, 2 and 3, and a new target node 4, the order is 2, 3, 1,
  // then 4 once the walk reaches it.
  for (const std::vector<GTL::node>* group : {&base, &feature}) {
    for (const GTL::node& b : *group) {
      const GTL::node t = startTargetNodes[b];
      if (t.is_null() || placed[t]) continue;
      nodeOrder.push_back(t);
      placed[t] = 1;
    }
  }
  // No start node maps into the target, so there is no node to begin the walk from and the order
  // stays empty.
  if (nodeOrder.empty()) return;
  std::vector<GTL::node> order;
  if (auto* fg = dynamic_cast<UdfFeatureGraph*>(target->graph)) {
    (void)fg->BreadthFirstOrder(nodeOrder.front(), order);
  } else {
    for (const auto& visited : target->graph->bfs(nodeOrder.front()))
      order.push_back(visited.first);
  }
  // New nodes follow in breadth-first order from the first placed node, so those nearer to it are
  // tried earlier.
  for (const GTL::node& n : order) {
    if (placed[n]) continue;
    nodeOrder.push_back(n);
    placed[n] = 1;
  }
}

namespace {

void WriteMapEntry(std::FILE* f, int from, int to) {
  std::fputs("<map>\n", f);
  std::fprintf(f, "<from>%d</from>\n", from);
  std::fprintf(f, "<to>%d</to>\n", to);
  std::fputs("</map>\n", f);
}

template <class Map>
void WriteNodeSection(std::FILE* f, const char* tag, const udf_graph* g, const Map& map) {
  std::fprintf(f, "<%s>\n", tag);
  if (g) {
    for (const udf_node_record* r : g->node_records()) {
      // Flag maps hold plain numbers and are written as they are; correspondence maps hold nodes,
      // of which only the id is written.
      if constexpr (std::is_same_v<Map, GTL::node_map<int>>) {
        WriteMapEntry(f, r->node.id(), map[r->node]);
      } else {
        WriteMapEntry(f, r->node.id(), map[r->node].id());
      }
    }
  }
  std::fprintf(f, "</%s>\n", tag);
}

template <class Map>
void WriteArcSection(std::FILE* f, const char* tag, const udf_graph* g, const Map& map) {
  std::fprintf(f, "<%s>\n", tag);
  if (g) {
    for (const udf_arc_record* r : g->arc_records()) {
      if constexpr (std::is_same_v<Map, GTL::edge_map<int>>) {
        WriteMapEntry(f, r->edge.id(), map[r->edge]);
      } else {
        WriteMapEntry(f, r->edge.id(), map[r->edge].id());
      }
    }
  }
  std::fprintf(f, "</%s>\n", tag);
}

const udf_graph* GraphOf(const UdfSymbol* s) { return s ? s->graph : nullptr; }
// Indexes given by the grammar start at 1, so 0 marks an absent symbol.
int IndexOf(const UdfSymbol* s) { return s ? s->index : 0; }

}  // namespace

void UdfRule::Write(std::FILE* f) const {
  if (!f) return;
  std::fprintf(f, "<name>%s</name>\n", name.c_str());
  std::fprintf(f, "<start_symbol>%d</start_symbol>\n", IndexOf(start));
  std::fprintf(f, "<target_symbol>%d</target_symbol>\n", IndexOf(target));
  std::fprintf(f, "<next_symbol>%d</next_symbol>\n", IndexOf(next));
  // Each map is walked over the graph its keys come from: start or next for the correspondences,
  // target for the flags. An absent graph gives an empty section, so the layout stays the same.
  WriteNodeSection(f, "start_target_node_map", GraphOf(start), startTargetNodes);
  WriteNodeSection(f, "next_target_node_map", GraphOf(next), nextTargetNodes);
  WriteArcSection(f, "start_target_arc_map", GraphOf(start), startTargetArcs);
  WriteArcSection(f, "next_target_arc_map", GraphOf(next), nextTargetArcs);
  WriteNodeSection(f, "node_match_map", GraphOf(target), nodeMatch);
  WriteNodeSection(f, "node_rematch_map", GraphOf(target), nodeRematch);
  WriteArcSection(f, "arc_match_map", GraphOf(target), arcMatch);
  WriteArcSection(f, "arc_rematch_map", GraphOf(target), arcRematch);
  std::fprintf(f, "<backtrack>%d</backtrack>\n", backtrack);
}

// Sets entries for the nodes of this graph only; others already in the map remain.
void IdentityNodeMap(const udf_graph& graph, GTL::node_map<GTL::node>& map) {
  for (const GTL::node& n : graph.all_nodes()) map[n] = n;
}

void IdentityArcMap(const udf_graph& graph, GTL::edge_map<GTL::edge>& map) {
  for (const GTL::edge& e : graph.all_edges()) map[e] = e;
}
