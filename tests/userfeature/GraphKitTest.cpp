// The graph kit: ids, adjacency order, hiding and restoring, breadth-first levels.

#include "userfeature/graph/GTLGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the graph containers through their public calls alone, each test on graphs of its own, so
// ids start at 0 and the expected vectors can be written out. Node and edge lists are reduced to
// ids in the order given, duplicates kept, so one comparison covers both content and order. Tests
// that need incoming edges to count as neighbours call make_undirected first.
std::vector<int> Ids(const std::vector<GTL::node>& nodes) {
  std::vector<int> out;
  for (const GTL::node& n : nodes) out.push_back(n.id());
  return out;
}

std::vector<int> Ids(const std::vector<GTL::edge>& edges) {
  std::vector<int> out;
  for (const GTL::edge& e : edges) out.push_back(e.id());
  return out;
}

TEST(GraphKit, IdsAreHandedOutInOrderAndNeverReused) {
  GTL::graph g;
  const GTL::node a = g.new_node(), b = g.new_node(), c = g.new_node();
  EXPECT_EQ(Ids(g.all_nodes()), (std::vector<int>{0, 1, 2}));
  const GTL::edge ab = g.new_edge(a, b);
  // Deleting b also removes the edge joined to it, so no edge is left below.
  g.del_node(b);
  // Ids 0 to 2 were given out, so the next is 3 although 1 is free; four made less one deleted
  // leaves three nodes.
  EXPECT_EQ(g.new_node().id(), 3);
  EXPECT_EQ(g.number_of_nodes(), 3);
  EXPECT_EQ(g.number_of_edges(), 0);
  EXPECT_TRUE(g.node_of(1).is_null());
  EXPECT_EQ(g.node_of(2), c);
  EXPECT_EQ(GTL::node().id(), -1);
  EXPECT_EQ(GTL::edge().id(), -1);
  (void)ab;
}

TEST(GraphKit, UndirectedAdjacencyListsIncomingThenOutgoingEdges) {
  GTL::graph g;
  g.make_undirected();
  const GTL::node a = g.new_node(), b = g.new_node(), c = g.new_node();
  const GTL::edge ab = g.new_edge(a, b);  // 0: out of a
  const GTL::edge ca = g.new_edge(c, a);  // 1: into a
  const GTL::edge aa = g.new_edge(a, a);  // 2: a loop
  // Incoming edges 1 and 2 come first, then outgoing 0 and 2; the loop is both, so three edges
  // give degree 4.
  EXPECT_EQ(Ids(g.adj_edges(a)), (std::vector<int>{1, 2, 0, 2}));
  EXPECT_EQ(g.degree(a), 4);
  EXPECT_EQ(g.indeg(a), 2);
  EXPECT_EQ(ab.opposite(a), b);
  EXPECT_EQ(ca.opposite(a), c);
  EXPECT_EQ(aa.opposite(a), a);
  g.make_directed();
  EXPECT_EQ(Ids(g.adj_edges(a)), (std::vector<int>{0, 2}));
}

TEST(GraphKit, HiddenElementsLeaveEveryQueryAndComeBackInPlace) {
  GTL::graph g;
  g.make_undirected();
  std::vector<GTL::node> n;
  for (int i = 0; i < 4; ++i) n.push_back(g.new_node());
  g.new_edge(n[0], n[1]);
  g.new_edge(n[1], n[2]);
  g.new_edge(n[2], n[3]);
  const std::vector<GTL::edge> hidden = g.hide_node(n[1]);
  EXPECT_EQ(Ids(hidden), (std::vector<int>{0, 1}));
  EXPECT_EQ(Ids(g.all_nodes()), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(g.number_of_edges(), 1);
  EXPECT_EQ(g.degree(n[2]), 1);
  // An edge does not come back while an end is hidden.
  g.restore_edge(hidden[0]);
  EXPECT_EQ(g.number_of_edges(), 1);
  // Restoring a node does not bring its edges back; the caller restores those from the list
  // hide_node returned.
  g.restore_node(n[1]);
  EXPECT_EQ(g.number_of_edges(), 1);
  for (const GTL::edge& e : hidden) g.restore_edge(e);
  EXPECT_EQ(Ids(g.all_nodes()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Ids(g.all_edges()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Ids(g.adj_edges(n[1])), (std::vector<int>{0, 1}));
}

TEST(GraphKit, BreadthFirstSearchGivesLevelsOverVisibleNodes) {
  GTL::graph g;
  g.make_undirected();
  std::vector<GTL::node> n;
  for (int i = 0; i < 6; ++i) n.push_back(g.new_node());
  g.new_edge(n[0], n[1]);
  // This edge runs into node 0, so the search meets node 2 before node 1.
  g.new_edge(n[2], n[0]);
  g.new_edge(n[1], n[3]);
  g.new_edge(n[3], n[4]);
  g.new_edge(n[2], n[4]);
  std::vector<int> order, levels;
  for (const auto& [node, level] : g.bfs(n[0])) {
    order.push_back(node.id());
    levels.push_back(level);
  }
  // Node 5 is not reached; node 0's neighbours come in adjacency order: 2 (in), 1 (out).
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 4, 3}));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 2, 2}));
  (void)g.hide_node(n[2]);
  // Without node 2 the way to node 4 is 0, 1, 3, 4, which puts it at level 3.
  EXPECT_EQ(g.bfs(n[0]).back().second, 3);
}

TEST(GraphKit, MapsGrowOnWriteAndAnswerTheDefaultElsewhere) {
  GTL::graph g;
  const GTL::node a = g.new_node(), b = g.new_node();
  GTL::node_map<int> m(-7);
  EXPECT_EQ(static_cast<const GTL::node_map<int>&>(m)[b], -7);
  m[b] = 3;
  EXPECT_EQ(m[a], -7);
  EXPECT_EQ(m[b], 3);
  // A null node has id -1; the const read answers the default for it too.
  EXPECT_EQ(static_cast<const GTL::node_map<int>&>(m)[GTL::node()], -7);
}

}  // namespace
