// The graph grammar engine on small hand-made symbols over the part graph of a block: the
// order a rule assigns its target nodes, the texts of rules and symbols, a derivation, its
// backtracking to the next solution, used seeds, the seed record, markers, the matcher's
// tests, and the condition operators.

#include "UserFeatureTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/grammar/UdfCondition.h"
#include "userfeature/grammar/UdfGrammar.h"
#include "userfeature/grammar/UdfMatcher.h"
#include "userfeature/grammar/UdfRule.h"
#include "userfeature/graph/UdfFeatureGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fr::userfeature_test {
namespace {

using GrammarTest = UdfSessionTest;

// A symbol graph of nodes without faces or attributes (each matches any part node):
// flags 1 feature, 0 base; arcs between the listed node positions.
struct Pattern {
  Pattern(const std::vector<int>& flags, const std::vector<std::pair<int, int>>& arcs)
      : graph(new UdfFeatureGraph()) {
    for (const int flag : flags) {
      nodes.push_back(graph->new_node());
      (void)graph->add_node_record(nodes.back(), udf_node());
      graph->SetMark(nodes.back(), flag);
    }
    for (const auto& [a, b] : arcs) {
      edges.push_back(graph->new_edge(nodes[a], nodes[b]));
      (void)graph->add_arc_record(edges.back(), udf_arc());
    }
  }
  UdfFeatureGraph* graph;  // the symbol's once handed over
  std::vector<GTL::node> nodes;
  std::vector<GTL::edge> edges;
};

std::vector<int> NodeIds(const std::vector<GTL::node>& nodes) {
  std::vector<int> out;
  for (const GTL::node& n : nodes) out.push_back(n.id());
  return out;
}

// Accepts a derivation that reached its target symbol with the target's last node on the
// wanted part node (any, when none is wanted).
class PathGrammar : public UdfGrammar {
 public:
  int IsAccepted() override {
    const UdfGraphMapping& m = GetCurrentMapping();
    if (!m.symbol || m.symbol == GetSymbol(0)) return 0;
    ++verdicts;
    return want.is_null() || m.nodes[last] == want ? 1 : 0;
  }
  GTL::node last, want;
  int verdicts = 0;
};

TEST_F(GrammarTest, ARuleAssignsStartCounterpartsFirstThenGrowsBreadthFirst) {
  Pattern start({1, 0}, {});
  Pattern target({1, 1, 0, 1}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  UdfSymbol s(start.graph, "S"), t(target.graph, "T");
  UdfRuleData data(&s, &t, &t);
  data.startTargetNodes[start.nodes[0]] = target.nodes[1];
  data.startTargetNodes[start.nodes[1]] = target.nodes[3];
  const UdfRule rule(data, "R");
  // The base start node's counterpart, the feature one's, then the feature nodes breadth
  // first from the first (base nodes hidden), then the base nodes.
  EXPECT_EQ(NodeIds(rule.nodeOrder), (std::vector<int>{3, 1, 0, 2}));
  EXPECT_TRUE(rule.IsValid());

  const UdfRule none(UdfRuleData(&s, &t, &t), "NONE");
  EXPECT_FALSE(none.IsValid());
}

TEST_F(GrammarTest, TextsOfRulesAndSymbols) {
  Pattern start({1}, {});
  Pattern target({1, 0}, {{0, 1}});
  UdfGrammar g;
  auto* s = new UdfSymbol(start.graph, "S");
  auto* t = new UdfSymbol(target.graph, nullptr);
  g.AddSymbol(s);
  g.AddSymbol(t);
  EXPECT_EQ(s->index, 1);
  EXPECT_EQ(t->index, 2);
  EXPECT_EQ(g.AddMarker(), 0);
  EXPECT_EQ(g.AddMarker(), 1);
  s->GetNodeMarkers(start.nodes[0]).push_back(1);
  auto* r = new UdfRule(UdfRuleData(s, t, t), "R");
  g.AddRule(r);
  EXPECT_EQ(r->index, 1);

  const std::string rule = Written([r](std::FILE* f) { r->Write(f); });
  // Nothing set yet: every counterpart -1, node flags 0, arc flags 1.
  EXPECT_NE(rule.find("<start_symbol>1</start_symbol>\n<target_symbol>2</target_symbol>\n"
                      "<next_symbol>2</next_symbol>\n"),
            std::string::npos);
  EXPECT_NE(rule.find("<start_target_node_map>\n<map>\n<from>0</from>\n<to>-1</to>\n</map>\n"
                      "</start_target_node_map>"),
            std::string::npos);
  EXPECT_NE(rule.find("<node_match_map>\n<map>\n<from>0</from>\n<to>0</to>\n</map>\n<map>\n"
                      "<from>1</from>\n<to>0</to>\n</map>\n</node_match_map>"),
            std::string::npos);
  EXPECT_NE(rule.find("<arc_match_map>\n<map>\n<from>0</from>\n<to>1</to>\n</map>\n"
                      "</arc_match_map>"),
            std::string::npos);
  EXPECT_NE(rule.find("<backtrack>0</backtrack>\n"), std::string::npos);

  const std::string symbol = Written([s](std::FILE* f) { s->Write(f); });
  EXPECT_EQ(symbol.rfind("<name>S</name>\n<node_marker_map>\n<node_marker>\n<node_id>0</node_id>\n"
                         "<marker_id>1</marker_id>\n</node_marker>\n</node_marker_map>\n"
                         "<arclist>\n</arclist><symbol_graph>\n",
                         0),
            0u);
  const std::string grammar = Written([&g](std::FILE* f) { g.Write(f); });
  EXPECT_EQ(grammar.rfind("<marker_list>\n<marker id=\"0\"/>\n<marker id=\"1\"/>\n</marker_list>\n"
                          "<feature_grammar_symbols>\n<symbol id=\"0\">\n",
                          0),
            0u);
  EXPECT_NE(grammar.find("<symbol id=\"1\">\n<name></name>"), std::string::npos);
  EXPECT_NE(grammar.find("<feature_grammar_rules>\n<rule id=\"0\">\n<name>R</name>"),
            std::string::npos);
}

// The block's part graph, its top face's node and the nodes next to it in id order.
struct BlockPart {
  BlockPart() : body(fixtures::makeBlock(0.1, 0.06, 0.03)), holder(body) {
    top = holder.graph->node_of(NodeIdOfFace(*holder.graph, FaceFlatAt(MOD_BODY(body), 2, 0.03)));
  }
  std::vector<GTL::node> Neighbours(const GTL::node& n) const {
    std::vector<GTL::node> out;
    for (const GTL::edge& e : holder.graph->adj_edges(n)) out.push_back(e.opposite(n));
    std::sort(out.begin(), out.end(),
              [](const GTL::node& a, const GTL::node& b) { return a.id() < b.id(); });
    return out;
  }
  int body;
  UdfPart holder;
  GTL::node top;
};

// A grammar of a single-node start symbol and a three-node path target reached in one step.
struct PathSetup {
  explicit PathSetup(int startFlag) {
    Pattern start({startFlag}, {});
    Pattern target({1, 1, 1}, {{0, 1}, {1, 2}});
    auto* s = new UdfSymbol(start.graph, nullptr);
    auto* t = new UdfSymbol(target.graph, nullptr);
    g.AddSymbol(s);
    g.AddSymbol(t);
    UdfRuleData data(s, t, t);
    data.startTargetNodes[start.nodes[0]] = target.nodes[0];
    IdentityNodeMap(*target.graph, data.nextTargetNodes);
    IdentityArcMap(*target.graph, data.nextTargetArcs);
    data.nodeMatch[target.nodes[2]] = 1;
    rule = new UdfRule(data, "PATH");
    rule->backtrack = 1;
    g.AddRule(rule);
    g.last = target.nodes[2];
    middle = target.nodes[1];
  }
  PathGrammar g;
  UdfRule* rule;
  GTL::node middle;
};

TEST_F(GrammarTest, ADerivationBacktracksToTheNextSolution) {
  BlockPart part;
  // The solutions in the matcher's order: the middle node over the top's neighbours by id,
  // the last over the middle's unused neighbours by id.
  std::vector<std::pair<GTL::node, GTL::node>> solutions;
  for (const GTL::node& m : part.Neighbours(part.top)) {
    for (const GTL::node& l : part.Neighbours(m)) {
      if (l != part.top) solutions.emplace_back(m, l);
    }
  }
  ASSERT_EQ(solutions.size(), 12u);

  PathSetup first(1);
  ASSERT_TRUE(first.g.Recognize(&part.holder, &part.top));
  ASSERT_TRUE(first.g.Verify());
  EXPECT_EQ(first.g.GetCurrentMapping().nodes[first.middle], solutions[0].first);
  EXPECT_EQ(first.g.GetCurrentMapping().nodes[first.g.last], solutions[0].second);
  // The target's last node is taken (its match flag), the seed was: both in the list once.
  EXPECT_EQ(NodeIds(first.g.GetCurrentMapping().matchedNodes),
            (std::vector<int>{part.top.id(), solutions[0].second.id()}));

  // Wanting the third solution's last node rejects the first two, each rematch resuming
  // after the previous one.
  PathSetup third(1);
  third.g.want = solutions[2].second;
  ASSERT_TRUE(third.g.Recognize(&part.holder, &part.top));
  ASSERT_TRUE(third.g.Verify());
  EXPECT_EQ(third.g.GetCurrentMapping().nodes[third.middle], solutions[2].first);
  EXPECT_EQ(third.g.verdicts, 3);

  // A node no solution reaches: every saved state is spent, then the derivation fails (the
  // last state restored is judged once more when no further solution follows it).
  PathSetup never(1);
  never.g.want = part.top;
  ASSERT_TRUE(never.g.Recognize(&part.holder, &part.top));
  EXPECT_FALSE(never.g.Verify());
  EXPECT_EQ(never.g.verdicts, 13);
  EXPECT_FALSE(never.g.Rematch());
}

TEST_F(GrammarTest, SeedsAndTheirRecord) {
  BlockPart part;
  part.holder.graph->claim_node(part.top);
  PathSetup feature(1), base(0);
  // A used face seeds only a grammar whose start node is a base node.
  EXPECT_FALSE(feature.g.Recognize(&part.holder, &part.top));
  EXPECT_TRUE(base.g.Recognize(&part.holder, &part.top));
  EXPECT_EQ(NodeIds(base.g.GetCurrentMapping().matchedNodes), (std::vector<int>{part.top.id()}));
  base.g.SetRecordSeed(0);
  EXPECT_TRUE(base.g.Recognize(&part.holder, &part.top));
  EXPECT_TRUE(base.g.GetCurrentMapping().matchedNodes.empty());
  const GTL::node none;
  EXPECT_FALSE(base.g.Recognize(&part.holder, &none));
  EXPECT_FALSE(base.g.Recognize(nullptr, &part.top));
}

TEST_F(GrammarTest, WithoutRulesOnlyTheAcceptanceTestDecides) {
  BlockPart part;
  Pattern start({1}, {});
  UdfGrammar plain;
  auto* s = new UdfSymbol(start.graph, nullptr);
  plain.AddSymbol(s);
  // An unmatched marked node is recorded as a null node.
  Pattern other({1, 1}, {{0, 1}});
  auto* o = new UdfSymbol(other.graph, nullptr);
  plain.AddSymbol(o);
  s->GetNodeMarkers(start.nodes[0]).push_back(2);
  ASSERT_TRUE(plain.Recognize(&part.holder, &part.top));
  ASSERT_NE(plain.GetData(), nullptr);
  EXPECT_EQ(NodeIds(plain.GetData()->GetMarkedNodes(2)), (std::vector<int>{part.top.id()}));
  EXPECT_FALSE(plain.Verify());
  EXPECT_FALSE(plain.Rematch());
  plain.GetExtraMapping() = UdfGraphMapping(o, part.holder.graph.get());
  o->GetNodeMarkers(other.nodes[1]).push_back(4);
  plain.ApplyNodeMarkers();
  EXPECT_EQ(NodeIds(plain.GetData()->GetMarkedNodes(4)), (std::vector<int>{-1}));
}

// Records the order in which a node relation receives its part nodes.
class OrderRelation : public udf_value_relation<udf_node, int> {
 public:
  std::unique_ptr<udf_relation<udf_node>> clone() const override {
    return std::make_unique<OrderRelation>();
  }
  int compute(ref a, ref b, int& value) const override {
    calls.emplace_back(udf_id_of(a), udf_id_of(b));
    value = m_value;
    return 1;
  }
  static std::vector<std::pair<int, int>> calls;
};
std::vector<std::pair<int, int>> OrderRelation::calls;

TEST_F(GrammarTest, TheMatcherAsksRelationsInTheirParentsOrderAndKeepsUsedFaces) {
  BlockPart part;
  Pattern pattern({1, 0}, {{0, 1}});
  const std::unique_ptr<UdfFeatureGraph> owned(pattern.graph);
  // A relation on the second node, whose second parent it is.
  auto relation = std::make_unique<OrderRelation>();
  relation->set_parent1(pattern.graph->node_record(pattern.nodes[0]));
  relation->set_parent2(pattern.graph->node_record(pattern.nodes[1]));
  pattern.graph->add_node_relation(pattern.graph->node_record(pattern.nodes[1]),
                                   std::move(relation));
  GTL::node_map<GTL::node> pre;
  pre[pattern.nodes[0]] = part.top;
  GTL::match_state problem(pattern.graph, part.holder.graph.get(), pattern.nodes, pre, {},
                           GTL::edge_map<GTL::edge>(), {}, {}, GTL::node_map<int>(),
                           GTL::edge_map<int>());
  UdfMatcher matcher(&problem);
  OrderRelation::calls.clear();
  ASSERT_TRUE(matcher.run(*part.holder.graph));
  const GTL::node image = problem.node_match_of(pattern.nodes[1]);
  ASSERT_FALSE(OrderRelation::calls.empty());
  EXPECT_EQ(OrderRelation::calls.front(), std::make_pair(part.top.id(), image.id()));

  // A feature node never lands on a used part face; a base node may.
  part.holder.graph->claim_node(image);
  EXPECT_EQ(matcher.skip_candidate(pattern.nodes[0], image), 1);
  EXPECT_EQ(matcher.skip_candidate(pattern.nodes[1], image), 0);
  EXPECT_EQ(matcher.skip_candidate(pattern.nodes[0], part.top), 0);
  // Without a problem a node is its attributes alone and an arc matches nothing.
  UdfMatcher bare;
  EXPECT_EQ(bare.NodeAttributesMatch(pattern.graph->node_record(pattern.nodes[0]),
                                     part.holder.graph->node_record(part.top), nullptr, -1),
            1);
  EXPECT_EQ(bare.NodeRelationsMatch(pattern.graph->node_record(pattern.nodes[1]),
                                    part.holder.graph->node_record(part.top), nullptr, -1),
            0);
  const GTL::edge anyArc = part.holder.graph->all_edges().front();
  EXPECT_EQ(bare.MatchArc(pattern.edges[0], anyArc, nullptr), 0);
}

TEST(UdfConditions, OperatorsOnOperands) {
  const auto op = [](int code, int a, int b) {
    UdfCondition c;
    c.op = code;
    c.left = std::make_unique<UdfCondition>();
    c.right = std::make_unique<UdfCondition>();
    c.left->op = -1;
    c.right->op = -1;
    c.left->leafSource = c.left.get();
    c.right->leafSource = c.right.get();
    c.left->first = std::make_unique<UdfIntOperand>(a);
    c.right->first = std::make_unique<UdfIntOperand>(b);
    const std::unique_ptr<UdfOperand> r = c.Evaluate(nullptr);
    return r ? static_cast<int>(r->Word()) : -99;
  };
  EXPECT_EQ(op(1, 2, 2), 0);  // "and" wants exactly 1
  EXPECT_EQ(op(1, 1, 1), 1);
  EXPECT_EQ(op(0, 0, 2), 1);
  EXPECT_EQ(op(3, 4, 4), 1);
  EXPECT_EQ(op(4, 4, 4), 0);
  EXPECT_EQ(op(14, 4, 3), 7);
  EXPECT_EQ(op(15, 4, 3), 1);
  EXPECT_EQ(op(99, 4, 3), -99);
  const UdfListOperand a({}), b({});
  EXPECT_EQ(a.Equals(&b)->Word(), 0);
  EXPECT_EQ(a.NotEquals(&b)->Word(), 0);
  EXPECT_EQ(a.Equals(nullptr), nullptr);
}

}  // namespace
}  // namespace fr::userfeature_test
