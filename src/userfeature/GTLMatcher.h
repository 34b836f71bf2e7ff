#pragma once

// Mapping a pattern graph into a target graph by depth-first backtracking (matcher), the
// state of one such search with its solution (match_state), and source-removal ordering
// (dag).
//
// The matcher maps the pattern nodes still pending, one after the other in the state's
// order, each onto a target node next to the images of its mapped neighbours; a pattern edge
// to a mapped neighbour is paired with a target edge joining the two images. Derived classes
// say which pairs are acceptable (MatchNode, MatchArc). Nodes and edges are mapped one to
// one, except where the reuse maps allow a taken target. A search can resume after a mapping
// found earlier, so that repeated runs enumerate the mappings in candidate order.

#include "userfeature/graph/GTLGraph.h"

#include <vector>

namespace GTL {

class matcher;

class match_state {
 public:
  // Pattern P and target T (not owned); N the pattern nodes to map, in order, of which
  // those that initialMatch maps count as mapped; E likewise for edges; usedNodes and
  // usedArcs target elements taken already (a node may come more than once); the reuse maps
  // let a pattern element map onto a taken target. With a null graph the state is
  // only filled with the maps and is not to be run.
  match_state(const GTL::graph* pattern, const GTL::graph* target,
              const std::vector<GTL::node>& candidateNodes,
              const GTL::node_map<GTL::node>& initialMatch,
              const std::vector<GTL::edge>& candidateArcs,
              const GTL::edge_map<GTL::edge>& initialArcMatch,
              const std::vector<GTL::node>& usedNodes, const std::vector<GTL::edge>& usedArcs,
              const GTL::node_map<int>& nodeMayReuse, const GTL::edge_map<int>& arcMayReuse);

  void set_node_match(const GTL::node& p, const GTL::node& t) { node_match[p] = t; }
  GTL::node node_match_of(const GTL::node& p) const { return node_match[p]; }
  void set_arc_match(const GTL::edge& p, const GTL::edge& t) { arc_match[p] = t; }
  GTL::edge arc_match_of(const GTL::edge& p) const { return arc_match[p]; }
  void set_node_matched(const GTL::node& p, int on) { node_matched[p] = on; }
  int is_node_matched(const GTL::node& p) const { return node_matched[p]; }
  void set_arc_matched(const GTL::edge& p, int on) { arc_matched[p] = on; }
  int is_arc_matched(const GTL::edge& p) const { return arc_matched[p]; }
  GTL::node previous_match_of(const GTL::node& p) const { return previous_match[p]; }
  int may_reuse_node(const GTL::node& p) const { return node_may_reuse[p]; }
  int may_reuse_arc(const GTL::edge& p) const { return arc_may_reuse[p]; }
  // How often the target element is taken now.
  int times_used(const GTL::node& t) const { return used_node_count[t]; }
  int times_used(const GTL::edge& t) const { return used_arc_count[t]; }

  const GTL::graph* pattern = nullptr;
  const GTL::graph* target = nullptr;
  GTL::node_map<GTL::node> node_match;
  GTL::edge_map<GTL::edge> arc_match;
  GTL::node_map<int> node_matched;
  GTL::edge_map<int> arc_matched;
  std::vector<GTL::node> pending_nodes;
  std::vector<GTL::edge> pending_arcs;
  std::vector<GTL::node> used_nodes;
  std::vector<GTL::edge> used_arcs;
  GTL::node_map<int> node_may_reuse;
  GTL::edge_map<int> arc_may_reuse;
  // 1: candidates are tried in ascending node id.
  int sort_candidates = 1;
  // 1: the next run continues after previous_match, the mapping a run found before.
  int resume = 0;
  GTL::node_map<GTL::node> previous_match;

 private:
  friend class matcher;
  void take(const GTL::node& t);
  void take(const GTL::edge& t);
  // Gives back one use of the target, not every one: a node taken before the run, or by
  // another pattern node that may reuse it, stays taken.
  void give_back(const GTL::node& t);
  void give_back(const GTL::edge& t);

  GTL::node_map<int> used_node_count;
  GTL::edge_map<int> used_arc_count;
};

class matcher : public algorithm {
 public:
  matcher() = default;
  explicit matcher(match_state* p) : m_state(p) {}

  void set_state(match_state* p) { m_state = p; }
  // 1 when every pending node is mapped; the state then holds the mapping. The graph
  // argument is not used: the state names both graphs. After 0 the mapping in the
  // state means nothing, but every target the run took is given back.
  int run(graph& unused) override;
  int check(graph&) override { return 1; }
  void reset() override { m_state = nullptr; }

  // The state is the one run (null when called without one).
  virtual int MatchArc(const edge& p, const edge& t, match_state* state) = 0;
  virtual int MatchNode(const node& p, const node& t, match_state* state) = 0;
  virtual void on_begin() {}
  virtual void on_end(int /*result*/) {}
  virtual void on_try(const node& /*p*/, const std::vector<node>& /*candidates*/) {}
  // Nonzero passes over the candidate without asking MatchNode.
  virtual int skip_candidate(const node& /*p*/, const node& /*t*/) { return 0; }
  virtual void on_match(const node& /*p*/, const node& /*t*/) {}
  virtual void on_unmatch(const node& /*p*/) {}

 protected:
  match_state* m_state = nullptr;

 private:
  // The edge pairs a node's pair brought in.
  struct Pairs {
    std::vector<edge> pattern, target;
  };
  int match_with_resume(std::size_t position);
  int match_from(std::size_t position);
  std::vector<node> candidates(std::size_t position);
  bool pair_edges(const node& p, const node& t, Pairs& pairs);
  void enter(const node& p, const node& t, const Pairs& pairs);
  void withdraw(const node& p, const Pairs& pairs);
  // The target edges joining u and v, scanning the end of lower degree.
  std::vector<edge> edges_joining(const node& u, const node& v) const;

  // The edge pairs of the nodes restored for a resumed run, by position.
  std::vector<Pairs> m_restored;
};

// Orders the nodes of a directed graph by removing sources pass by pass; a pass without a
// source hides the incoming edges of the node with the fewest (below 100), and three such
// passes in a row end the run.
class dag : public algorithm {
 public:
  dag() = default;
  // 1 when every node was removed. The graph is left as it was: nodes and the edges the
  // run hid are restored.
  int run(graph& g) override;
  int check(graph&) override { return 1; }
  void reset() override { removed.clear(); }

  virtual void on_start(graph& /*g*/) {}
  virtual void on_finish(graph& /*g*/) {}
  virtual void on_pass(graph& /*g*/, int /*pass*/) {}
  virtual void break_cycle(graph& g);

  // The nodes in the order the run removed them.
  std::vector<node> removed;
  // The sources of the current pass.
  std::vector<node> sources;

 private:
  std::vector<edge> m_hiddenEdges;
};

}  // namespace GTL
