// The graph matcher: a mapping found from a partial one, none, enumeration by resuming
// (checked against the graph library's own subgraph isomorphism), injectivity with taken
// targets and reuse, edge pairing; and source-removal ordering.

#include "userfeature/GTLMatcher.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/vf2_sub_graph_iso.hpp>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

struct Graph {
  GTL::graph g;
  std::vector<GTL::node> n;
  std::vector<GTL::edge> e;
  Graph(int nodes, const Edges& edges) {
    g.make_undirected();
    for (int i = 0; i < nodes; ++i) n.push_back(g.new_node());
    for (const auto& [a, b] : edges) e.push_back(g.new_edge(n[a], n[b]));
  }
};

Edges Complete(int nodes) {
  Edges edges;
  for (int i = 0; i < nodes; ++i) {
    for (int j = i + 1; j < nodes; ++j) edges.emplace_back(i, j);
  }
  return edges;
}

// Accepts every pair, except the node pairs refused; records what it was asked.
class TestMatcher : public GTL::matcher {
 public:
  using GTL::matcher::matcher;
  int MatchArc(const GTL::edge&, const GTL::edge&, GTL::match_state*) override { return arcs; }
  int MatchNode(const GTL::node& p, const GTL::node& t, GTL::match_state*) override {
    asked.emplace_back(p.id(), t.id());
    return !refused.count({p.id(), t.id()});
  }
  int skip_candidate(const GTL::node&, const GTL::node& t) override {
    return skipped.count(t.id());
  }
  std::set<std::pair<int, int>> refused;
  std::set<int> skipped;
  std::vector<std::pair<int, int>> asked;
  int arcs = 1;
};

struct Problem {
  Problem(const Graph& p, const Graph& t, std::map<int, int> a, std::vector<int> o)
      : pattern(p), target(t), anchors(std::move(a)), order(std::move(o)) {}
  const Graph& pattern;
  const Graph& target;
  std::map<int, int> anchors;         // pattern node -> target node
  std::vector<int> order;             // pending pattern nodes
  std::vector<int> usedNodes;         // taken target nodes besides the anchors' images
  std::vector<int> usedArcs;          // taken target edges
  std::set<int> nodeReuse, arcReuse;  // pattern nodes (edges) that may reuse

  GTL::match_state State() const {
    GTL::node_map<GTL::node> initial;
    std::vector<GTL::node> candidates, used;
    for (const auto& [p, t] : anchors) {
      initial[pattern.n[p]] = target.n[t];
      candidates.push_back(pattern.n[p]);
      used.push_back(target.n[t]);
    }
    for (int p : order) candidates.push_back(pattern.n[p]);
    for (int t : usedNodes) used.push_back(target.n[t]);
    std::vector<GTL::edge> arcs;
    for (int t : usedArcs) arcs.push_back(target.e[t]);
    GTL::node_map<int> nodeMayReuse;
    GTL::edge_map<int> arcMayReuse;
    for (int p : nodeReuse) nodeMayReuse[pattern.n[p]] = 1;
    for (int p : arcReuse) arcMayReuse[pattern.e[p]] = 1;
    return GTL::match_state(&pattern.g, &target.g, candidates, initial, pattern.e,
                            GTL::edge_map<GTL::edge>(), used, arcs, nodeMayReuse, arcMayReuse);
  }
};

std::vector<int> Images(const GTL::match_state& s, const Graph& pattern) {
  std::vector<int> out;
  for (const GTL::node& p : pattern.n) out.push_back(s.node_match_of(p).id());
  return out;
}

// Every mapping, by running again on a fresh state resuming after the one before.
std::vector<std::vector<int>> Enumerate(const Problem& problem, TestMatcher* probe = nullptr) {
  std::vector<std::vector<int>> found;
  GTL::graph unused;
  GTL::node_map<GTL::node> previous;
  for (bool resume = false;; resume = true) {
    GTL::match_state s = problem.State();
    if (resume) {
      s.resume = 1;
      s.previous_match = previous;
    }
    TestMatcher fresh(&s);
    TestMatcher& m = probe ? *probe : fresh;
    m.set_state(&s);
    if (!m.run(unused)) break;
    found.push_back(Images(s, problem.pattern));
    previous = s.node_match;
    if (found.size() > 1000) break;
  }
  return found;
}

TEST(Matcher, MapsTheTriangleIntoACompleteGraphAndEnumeratesInCandidateOrder) {
  const Graph triangle(3, {{0, 1}, {1, 2}, {2, 0}});
  const Graph k4(4, Complete(4));
  const Problem problem{triangle, k4, {{0, 0}}, {1, 2}};
  const std::vector<std::vector<int>> all = Enumerate(problem);
  const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 1, 3}, {0, 2, 1},
                                                  {0, 2, 3}, {0, 3, 1}, {0, 3, 2}};
  EXPECT_EQ(all, expected);

  GTL::match_state s = problem.State();
  TestMatcher m(&s);
  GTL::graph unused;
  ASSERT_EQ(m.run(unused), 1);
  // Each pattern edge is paired with the target edge joining the images.
  for (const GTL::edge& e : triangle.e) {
    ASSERT_TRUE(s.is_arc_matched(e));
    const GTL::edge f = s.arc_match_of(e);
    const int a = s.node_match_of(e.source()).id(), b = s.node_match_of(e.target()).id();
    EXPECT_TRUE((f.source().id() == a && f.target().id() == b) ||
                (f.source().id() == b && f.target().id() == a));
  }
}

TEST(Matcher, CasesWithoutAMapping) {
  const Graph triangle(3, {{0, 1}, {1, 2}, {2, 0}});
  const Graph path(3, {{0, 1}, {1, 2}});
  const Graph k4(4, Complete(4));
  GTL::graph unused;
  struct Case {
    const char* name;
    Problem problem;
    int expected;
  };
  Problem usedEdge{path, path, {{0, 0}}, {1}};
  usedEdge.usedArcs = {0};
  Problem usedEdgeReused = usedEdge;
  usedEdgeReused.arcReuse = {0};
  const Case cases[] = {
      {"a triangle has no image in a path", {triangle, path, {{0, 1}}, {1, 2}}, 0},
      {"nothing pending maps at once", {triangle, k4, {{0, 0}, {1, 1}, {2, 2}}, {}}, 1},
      {"a node with no mapped neighbour has no candidate", {path, k4, {{0, 0}}, {2, 1}}, 0},
      {"the only target edge is taken", usedEdge, 0},
      {"the only target edge is taken but may be reused", usedEdgeReused, 1},
  };
  for (const Case& c : cases) {
    GTL::match_state s = c.problem.State();
    TestMatcher m(&s);
    EXPECT_EQ(m.run(unused), c.expected) << c.name;
  }
}

TEST(Matcher, SkippedCandidatesAreNeverOfferedToMatchNode) {
  const Graph triangle(3, {{0, 1}, {1, 2}, {2, 0}});
  const Graph k4(4, Complete(4));
  const Problem problem{triangle, k4, {{0, 0}}, {1, 2}};
  TestMatcher probe;
  probe.skipped = {2};
  EXPECT_EQ(Enumerate(problem, &probe).size(), 2u);
  for (const auto& [p, t] : probe.asked) EXPECT_NE(t, 2);
  // A refused pair is passed over for the next candidate.
  GTL::match_state s = problem.State();
  TestMatcher m(&s);
  m.refused = {{1, 1}};
  GTL::graph unused;
  ASSERT_EQ(m.run(unused), 1);
  EXPECT_EQ(Images(s, triangle), (std::vector<int>{0, 2, 1}));
}

TEST(Matcher, ATargetTakenBeforeTheRunStaysTakenAfterAReusingNodeLetsItGo) {
  // Node 1 may reuse the taken node 3 and tries it first; node 2 then fails everywhere but
  // on 3, which it may not take: there is no mapping.
  const Graph triangle(3, {{0, 1}, {1, 2}, {2, 0}});
  const Graph k4(4, Complete(4));
  Problem problem{triangle, k4, {{0, 0}}, {1, 2}};
  problem.usedNodes = {3};
  problem.nodeReuse = {1};
  GTL::match_state s = problem.State();
  TestMatcher m(&s);
  m.refused = {{2, 1}, {2, 2}};
  GTL::graph unused;
  EXPECT_EQ(m.run(unused), 0);
  EXPECT_EQ(s.times_used(k4.n[3]), 1);
  EXPECT_EQ(s.times_used(k4.n[0]), 1);
  EXPECT_EQ(s.used_nodes.size(), 2u);
}

TEST(Matcher, ResumedMappingsKeepTheirTargetsTaken) {
  // A star: nodes 1 and 2 hang off 0 and are not adjacent, so only the taken list keeps
  // them on different targets.
  const Graph star(3, {{0, 1}, {0, 2}});
  const Graph k4(4, Complete(4));
  const Problem problem{star, k4, {{0, 0}}, {1, 2}};
  const std::vector<std::vector<int>> all = Enumerate(problem);
  EXPECT_EQ(all.size(), 6u);
  for (const std::vector<int>& m : all) EXPECT_NE(m[1], m[2]);
  // A resumed run with nothing pending finds no further mapping.
  const Problem nothing{star, k4, {{0, 0}, {1, 1}, {2, 2}}, {}};
  EXPECT_EQ(Enumerate(nothing).size(), 1u);
}

TEST(Matcher, EnumeratesWhatTheLibrarysSubgraphSearchFinds) {
  // Random target graphs; the pattern a 4-cycle with a chord, anchored at each target node
  // in turn. Every mapping once, none missed.
  using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
  const Edges patternEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
  const Graph pattern(4, patternEdges);
  BoostGraph small(4);
  for (const auto& [a, b] : patternEdges) boost::add_edge(a, b, small);
  std::mt19937 random(46);
  for (int trial = 0; trial < 4; ++trial) {
    const int nodes = 9;
    Edges edges;
    std::set<std::pair<int, int>> seen;
    while (edges.size() < 22) {
      int a = static_cast<int>(random() % nodes), b = static_cast<int>(random() % nodes);
      if (a == b) continue;
      if (a > b) std::swap(a, b);
      if (seen.insert({a, b}).second) edges.emplace_back(a, b);
    }
    const Graph target(nodes, edges);
    BoostGraph large(nodes);
    for (const auto& [a, b] : edges) boost::add_edge(a, b, large);
    std::map<int, int> expected;
    auto count = [&expected](const auto& f, const auto&) {
      ++expected[static_cast<int>(boost::get(f, 0))];
      return true;
    };
    boost::vf2_subgraph_mono(small, large, count);
    for (int anchor = 0; anchor < nodes; ++anchor) {
      const Problem problem{pattern, target, {{0, anchor}}, {1, 2, 3}};
      const std::vector<std::vector<int>> all = Enumerate(problem);
      EXPECT_EQ(static_cast<int>(all.size()), expected[anchor]) << trial << " at " << anchor;
      EXPECT_EQ(std::set<std::vector<int>>(all.begin(), all.end()).size(), all.size());
    }
  }
}

TEST(Dag, RemovesSourcesPassByPassAndBreaksCycles) {
  GTL::graph unused;
  {
    Graph cycle(3, {});
    cycle.g.make_directed();
    cycle.g.new_edge(cycle.n[0], cycle.n[1]);
    cycle.g.new_edge(cycle.n[1], cycle.n[2]);
    cycle.g.new_edge(cycle.n[2], cycle.n[0]);
    GTL::dag d;
    EXPECT_EQ(d.run(cycle.g), 1);
    std::vector<int> removed;
    for (const GTL::node& n : d.removed) removed.push_back(n.id());
    // The first node's incoming edge goes: 0, then 1, then 2.
    EXPECT_EQ(removed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cycle.g.number_of_nodes(), 3);
    EXPECT_EQ(cycle.g.number_of_edges(), 3);
  }
  {
    Graph dense(2, {});
    dense.g.make_directed();
    for (int i = 0; i < 100; ++i) {
      dense.g.new_edge(dense.n[0], dense.n[1]);
      dense.g.new_edge(dense.n[1], dense.n[0]);
    }
    GTL::dag d;
    EXPECT_EQ(d.run(dense.g), 0);
    EXPECT_TRUE(d.removed.empty());
    EXPECT_EQ(dense.g.number_of_edges(), 200);
  }
}

}  // namespace
