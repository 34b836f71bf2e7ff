/*
 * Turns a face-set template into a grammar of two symbols and one rule, either from template data
 * or from text. Both ways build a start graph and a target graph, choose the clue node in the
 * target and hand all three to MakeRule, which adds the symbols in the fixed order the other
 * methods index by. The clue is not part of the written text: Read chooses it afresh with the same
 * comparison. A grammar that could not be built stays without symbols, which IsUsable reports as
 * 0.
 */
#include "userfeature/UdfFacesetGrammar.h"

#include "modeler/handles/MDLEntList.h"
#include "userfeature/UdfTemplateData.h"
#include "userfeature/detail/UdfText.h"
#include "userfeature/graph/UdfFeatureGraph.h"
#include "userfeature/graph/udf_attrib.h"

#include <memory>
#include <vector>

using fr::userfeature::TokenReader;

namespace {

// The comparisons in order: a positive answer means n is better than c.
int CompareClue(const UdfFeatureGraph& g, const udf_node_record& n, const udf_node_record& c) {
  const udf_node& a = n.element;
  const udf_node& b = c.element;
  // Each test decides only when all earlier ones tie, so the order of the tests is the order of
  // importance.
  if (a.dts3() != b.dts3()) return a.dts3() > b.dts3() ? 1 : -1;
  if (a.dts6() != b.dts6()) return a.dts6() > b.dts6() ? 1 : -1;
  // Only the sum counts: 3 + 1 ties with 2 + 2 and the choice passes to the number of arcs.
  const int ea = a.dts1() + a.dts2(), eb = b.dts1() + b.dts2();
  if (ea != eb) return ea > eb ? 1 : -1;
  // The degree is taken in this graph, so leaving out the base nodes can change which node wins.
  const int da = g.degree(n.node), db = g.degree(c.node);
  if (da != db) return da > db ? 1 : -1;
  // The direction is reversed here: the smaller count is the better one.
  if (a.dts4() != b.dts4()) return a.dts4() < b.dts4() ? 1 : -1;
  if (a.surface_type() != b.surface_type()) return a.surface_type() > b.surface_type() ? 1 : -1;
  return 0;
}

std::vector<udf_node> NodesOfFaces(const AFRList<int>& faces) {
  MODENT_LIST list;
  for (int i = 0; i < faces.num_entry(); ++i) list.push(faces[i]);
  std::vector<udf_node> nodes;
  udf_nodes_of_faces(list, nodes);
  return nodes;
}

}  // namespace

GTL::node UdfChooseClueNode(const UdfFeatureGraph& graph) {
  std::vector<udf_node_record*> feature;
  graph.GetFeatureNodes(feature);
  const udf_node_record* best = nullptr;
  for (const udf_node_record* r : feature) {
    // Only a strictly better node replaces the current one, which keeps the first of equals and
    // makes the choice repeatable for the same node order.
    if (!best || CompareClue(graph, *r, *best) > 0) best = r;
  }
  return best ? best->node : GTL::node();
}

UdfFacesetGrammar::UdfFacesetGrammar(const UdfFacesetTemplateData* data) {
  if (!data) return;
  const std::vector<udf_node> featureNodes = NodesOfFaces(data->GetFeatureFaces());
  std::vector<udf_node> baseNodes = NodesOfFaces(data->GetBaseFaces());
  const UdfTemplateOptions& options = data->GetOptions();
  // Dropping the base nodes before the graph is built leaves neither nodes nor arcs for them in
  // the target.
  if (options.m_relaxBase) baseNodes.clear();
  if (featureNodes.empty()) return;
  auto target = std::make_unique<UdfFeatureGraph>(featureNodes, baseNodes);
  const GTL::node clue = UdfChooseClueNode(*target);
  if (clue.is_null()) return;
  // The start graph gets a node of its own for the clue's face, so the two nodes are different
  // objects and MakeRule has to pair them.
  auto start = std::make_unique<UdfFeatureGraph>(
      std::vector<udf_node>{udf_node(target->node_record(clue)->element.face())},
      std::vector<udf_node>());
  if (options.m_relaxShape) target->set_group_level(udf_group_angles, 0, options.m_angleTolerance);
  if (options.m_relaxRelations) {
    target->set_group_level(udf_group_alignment, 0, options.m_relationTolerance);
  }
  // This comes after the relations option on purpose of order: with both set, the alignment level
  // ends at -1, not at 0.
  if (options.m_relaxGeometry) {
    target->set_group_level(udf_group_geometry, 0, -1.0);
    target->set_group_level(udf_group_alignment, -1, options.m_relationTolerance);
  }
  if (options.m_relaxTopology) target->set_group_level(udf_group_topology, 0, -1.0);
  MakeRule(start.release(), target.release(), clue);
}

// Takes over both graphs, which the callers release into it. The start symbol has to be added
// first, since index 0 is read as the start and index 1 as the template elsewhere.
void UdfFacesetGrammar::MakeRule(UdfFeatureGraph* start, UdfFeatureGraph* target,
                                 const GTL::node& clue) {
  auto* s0 = new UdfSymbol(start, nullptr);
  auto* s1 = new UdfSymbol(target, nullptr);
  AddSymbol(s0);
  AddSymbol(s1);
  // The target symbol serves as both the next and the final one, so a single step completes the
  // match and the maps between those two are identities.
  UdfRuleData data(s0, s1, s1);
  const std::vector<GTL::node> startNodes = start->all_nodes();
  if (!startNodes.empty()) data.startTargetNodes[startNodes.front()] = clue;
  IdentityNodeMap(*target, data.nextTargetNodes);
  IdentityArcMap(*target, data.nextTargetArcs);
  AddRule(new UdfRule(data, "FacesetRule"));
}

int UdfFacesetGrammar::IsUsable() const {
  const UdfRule* rule = GetRule(0);
  return GetSymbol(0) && GetSymbol(1) && rule && rule->IsValid() ? 1 : 0;
}

UdfFeatureGraph* UdfFacesetGrammar::GetTemplateGraph() const {
  const UdfSymbol* s = GetSymbol(1);
  return s ? dynamic_cast<UdfFeatureGraph*>(s->graph) : nullptr;
}

// No current symbol, or still the start symbol, gives 0.
int UdfFacesetGrammar::IsAccepted() {
  const UdfSymbol* current = GetCurrentMapping().symbol;
  return current && current != GetSymbol(0) ? 1 : 0;
}

void UdfFacesetGrammar::WriteReport(std::FILE* f) {
  const UdfSymbol* s0 = GetSymbol(0);
  const UdfFeatureGraph* target = GetTemplateGraph();
  const UdfRule* rule = GetRule(0);
  if (!f || !s0 || !s0->graph || !target || !rule) return;
  target->Print(f);
  const std::vector<GTL::node> startNodes = s0->graph->all_nodes();
  // The clue is not stored by itself; it is read back from the rule's pairing of the start node.
  const GTL::node clue = startNodes.empty() ? GTL::node() : rule->startTargetNodes[startNodes[0]];
  std::fprintf(f, "\nClue Face Number : %d \n", clue.id());
}

// Nothing is written unless both graphs exist, as Read refuses a text with only one. The enclosing
// grammar tags are left to the caller.
void UdfFacesetGrammar::Write(std::FILE* f) {
  const UdfSymbol* s0 = GetSymbol(0);
  const UdfSymbol* s1 = GetSymbol(1);
  const auto* start = s0 ? dynamic_cast<const UdfFeatureGraph*>(s0->graph) : nullptr;
  const auto* target = s1 ? dynamic_cast<const UdfFeatureGraph*>(s1->graph) : nullptr;
  if (!f || !start || !target) return;
  std::fputs("<start_graph>\n", f);
  start->Write(f);
  std::fputs("</start_graph>\n", f);
  std::fputs("<target_graph>\n", f);
  target->Write(f);
  std::fputs("</target_graph>\n", f);
}

int UdfFacesetGrammar::Read(std::FILE* f) {
  TokenReader in(f, fr::userfeature::kMaxTagToken);
  return Read(in);
}

// Tokens other than the graph tags and the closing tag are skipped, and a repeated graph replaces
// the earlier one. The grammar itself is not touched until every check has passed.
int UdfFacesetGrammar::Read(TokenReader& in) {
  std::unique_ptr<UdfFeatureGraph> start, target;
  bool closed = false;
  std::string t;
  while (in.Next(t)) {
    if (t == "</feature_grammar>") {
      closed = true;
      break;
    }
    if (t == "<start_graph>" || t == "<target_graph>") {
      auto graph = std::make_unique<UdfFeatureGraph>();
      if (!graph->Read(in)) return 0;
      (t == "<start_graph>" ? start : target) = std::move(graph);
    }
  }
  if (!closed) {
    in.Fault("the text ends before </feature_grammar>");
    return 0;
  }
  // A grammar is run from its start graph's first node to the target's clue: a text that
  // lacks either graph, or gives them no node, cannot be run.
  if (!start || !target) {
    in.Fault(!start ? "a grammar without <start_graph>" : "a grammar without <target_graph>");
    return 0;
  }
  if (start->number_of_nodes() == 0) {
    in.Fault("a grammar whose start graph has no node");
    return 0;
  }
  const GTL::node clue = UdfChooseClueNode(*target);
  if (clue.is_null()) {
    in.Fault("a grammar whose target graph has no feature node");
    return 0;
  }
  // Symbols are appended, so a second grammar would land at indexes 2 and 3 while the lookups go
  // on using 0 and 1.
  if (GetSymbolCount() > 0 || GetRuleCount() > 0) {
    in.Fault("a second grammar in one recognizer");
    return 0;
  }
  MakeRule(start.release(), target.release(), clue);
  return IsUsable();
}
