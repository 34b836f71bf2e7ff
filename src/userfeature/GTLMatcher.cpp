#include "userfeature/GTLMatcher.h"

#include <algorithm>

// The search is written out rather than taken from the library's VF2 subgraph isomorphism,
// which maps the whole pattern one to one, picks its own candidate order and pruning, and
// reports vertex maps only. Here a caller maps a chosen subset of the pattern, in its own
// order, from a partial mapping, may let nodes and edges reuse taken targets, pairs parallel
// edges one by one, passes over candidates (skip_candidate) and continues an enumeration
// after an earlier mapping (resume).

namespace GTL {

namespace {

// A node whose incoming edges break_cycle may hide has fewer than this many.
constexpr int kMaxCycleIndegree = 100;
// Passes in a row without a source before the run gives up.
constexpr int kMaxFruitlessPasses = 3;

template <class T>
void EraseLast(std::vector<T>& list, const T& item) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == item) {
      list.erase(std::next(it).base());
      return;
    }
  }
}

}  // namespace

}  // namespace GTL

GTL::match_state::match_state(
    const GTL::graph* p, const GTL::graph* t, const std::vector<GTL::node>& candidateNodes,
    const GTL::node_map<GTL::node>& initialMatch, const std::vector<GTL::edge>& candidateArcs,
    const GTL::edge_map<GTL::edge>& initialArcMatch, const std::vector<GTL::node>& usedNodes,
    const std::vector<GTL::edge>& usedArcs, const GTL::node_map<int>& nodeMayReuse,
    const GTL::edge_map<int>& arcMayReuse)
    : node_match(initialMatch),
      arc_match(initialArcMatch),
      node_may_reuse(nodeMayReuse),
      arc_may_reuse(arcMayReuse) {
  if (!p || !t) return;
  pattern = p;
  target = t;
  for (const GTL::node& n : p->all_nodes()) node_matched[n] = 0;
  for (const GTL::edge& e : p->all_edges()) arc_matched[e] = 0;
  for (const GTL::node& n : usedNodes) take(n);
  for (const GTL::edge& e : usedArcs) take(e);
  for (const GTL::node& n : candidateNodes) {
    if (!node_match[n].is_null()) {
      node_matched[n] = 1;
    } else {
      pending_nodes.push_back(n);
    }
  }
  for (const GTL::edge& e : candidateArcs) {
    if (!arc_match[e].is_null()) {
      arc_matched[e] = 1;
    } else {
      pending_arcs.push_back(e);
    }
  }
}

void GTL::match_state::take(const GTL::node& t) {
  used_nodes.push_back(t);
  ++used_node_count[t];
}

void GTL::match_state::take(const GTL::edge& t) {
  used_arcs.push_back(t);
  ++used_arc_count[t];
}

void GTL::match_state::give_back(const GTL::node& t) {
  if (used_node_count[t] <= 0) return;
  --used_node_count[t];
  GTL::EraseLast(used_nodes, t);
}

void GTL::match_state::give_back(const GTL::edge& t) {
  if (used_arc_count[t] <= 0) return;
  --used_arc_count[t];
  GTL::EraseLast(used_arcs, t);
}

namespace GTL {

int matcher::run(graph&) {
  if (!m_state || !m_state->pattern || !m_state->target) return 0;
  match_state& s = *m_state;
  on_begin();
  m_restored.clear();
  int result = 0;
  if (!s.resume) {
    result = match_from(0);
  } else if (!s.pending_nodes.empty()) {
    // Every pending node but the last takes its earlier target back, with its edges and
    // its uses of both, so that the search goes on after the earlier mapping and keeps it
    // one to one. A pair that no longer fits (other taken targets) starts the search there.
    const std::size_t last = s.pending_nodes.size() - 1;
    std::size_t start = last;
    for (std::size_t i = 0; i < last; ++i) {
      const node p = s.pending_nodes[i];
      const node t = s.previous_match[p];
      Pairs pairs;
      if (t.is_null() || (s.times_used(t) > 0 && !s.node_may_reuse[p]) ||
          !pair_edges(p, t, pairs)) {
        start = i;
        break;
      }
      enter(p, t, pairs);
      m_restored.push_back(std::move(pairs));
    }
    result = match_with_resume(start);
  }
  // With nothing pending the only mapping, the empty one, was had before: no further one.
  on_end(result);
  return result;
}

int matcher::match_with_resume(std::size_t position) {
  match_state& s = *m_state;
  for (;;) {
    const int result = match_from(position);
    if (result || !s.resume || position == 0) return result;
    // The node before tries its next candidate, its restored pair given back first.
    --position;
    if (position < m_restored.size()) {
      withdraw(s.pending_nodes[position], m_restored[position]);
      m_restored.resize(position);
    }
  }
}

int matcher::match_from(std::size_t position) {
  match_state& s = *m_state;
  if (position >= s.pending_nodes.size()) return 1;
  const node p = s.pending_nodes[position];
  const std::vector<node> candidates = this->candidates(position);
  on_try(p, candidates);
  for (const node& t : candidates) {
    if (skip_candidate(p, t)) continue;
    if (!MatchNode(p, t, &s)) continue;
    Pairs pairs;
    if (!pair_edges(p, t, pairs)) continue;
    on_match(p, t);
    enter(p, t, pairs);
    if (match_from(position + 1)) return 1;
    on_unmatch(p);
    withdraw(p, pairs);
  }
  return 0;
}

std::vector<node> matcher::candidates(std::size_t position) {
  match_state& s = *m_state;
  const graph& pattern = *s.pattern;
  const graph& target = *s.target;
  const node p = s.pending_nodes[position];

  std::vector<node> anchors;
  for (const edge& e : pattern.adj_edges(p)) {
    const node q = e.opposite(p);
    if (s.node_matched[q]) anchors.push_back(s.node_match[q]);
  }
  std::vector<node> result;
  // A node is mapped only next to a mapped neighbour: the initial mapping must hold a node
  // of each connected part of the pattern that is to be mapped.
  if (anchors.empty()) return result;

  node a0 = anchors.front();
  int lowest = target.degree(a0);
  for (const node& a : anchors) {
    const int d = target.degree(a);
    if (d < lowest) {
      lowest = d;
      a0 = a;
    }
  }
  std::vector<node> kept;
  for (const edge& e : target.adj_edges(a0)) {
    const node t = e.opposite(a0);
    bool joined = true;
    for (const node& a : anchors) {
      if (edges_joining(a, t).empty()) {
        joined = false;
        break;
      }
    }
    if (joined) kept.push_back(t);
  }
  if (s.sort_candidates) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const node& a, const node& b) { return a.id() < b.id(); });
  }
  if (s.resume) {
    bool asBefore = true;
    for (std::size_t i = 0; i < position && asBefore; ++i) {
      const node q = s.pending_nodes[i];
      asBefore = s.node_match[q] == s.previous_match[q];
    }
    const node previous = s.previous_match[p];
    if (asBefore && !previous.is_null()) {
      auto first = kept.begin();
      while (first != kept.end() && first->id() <= previous.id()) ++first;
      kept.erase(kept.begin(), first);
    }
  }
  for (const node& t : kept) {
    if (s.times_used(t) == 0) {
      result.push_back(t);
    } else if (s.node_may_reuse[p]) {
      result.insert(result.begin(), t);
    }
  }
  return result;
}

bool matcher::pair_edges(const node& p, const node& t, Pairs& pairs) {
  match_state& s = *m_state;
  for (const edge& e : s.pattern->adj_edges(p)) {
    const node q = e.opposite(p);
    if (!s.node_matched[q]) continue;
    const node tq = s.node_match[q];
    edge f;
    for (const edge& g : edges_joining(t, tq)) {
      // A target edge paired a moment ago for another pattern edge of p is taken too.
      const bool taken = s.times_used(g) > 0 || std::find(pairs.target.begin(), pairs.target.end(),
                                                          g) != pairs.target.end();
      if (s.arc_may_reuse[e] || !taken) {
        f = g;
        break;
      }
    }
    if (f.is_null() || !MatchArc(e, f, &s)) return false;
    pairs.pattern.push_back(e);
    pairs.target.push_back(f);
  }
  return true;
}

void matcher::enter(const node& p, const node& t, const Pairs& pairs) {
  match_state& s = *m_state;
  s.node_match[p] = t;
  s.node_matched[p] = 1;
  s.take(t);
  for (std::size_t i = 0; i < pairs.pattern.size(); ++i) {
    s.arc_match[pairs.pattern[i]] = pairs.target[i];
    s.arc_matched[pairs.pattern[i]] = 1;
    s.take(pairs.target[i]);
  }
}

void matcher::withdraw(const node& p, const Pairs& pairs) {
  match_state& s = *m_state;
  s.node_matched[p] = 0;
  s.give_back(s.node_match[p]);
  for (std::size_t i = 0; i < pairs.pattern.size(); ++i) {
    s.arc_matched[pairs.pattern[i]] = 0;
    s.give_back(pairs.target[i]);
  }
}

std::vector<edge> matcher::edges_joining(const node& u, const node& v) const {
  const graph& target = *m_state->target;
  const bool fromU = target.degree(u) < target.degree(v);
  const node from = fromU ? u : v;
  const node to = fromU ? v : u;
  std::vector<edge> joining;
  for (const edge& e : target.adj_edges(from)) {
    if (e.opposite(from) == to) joining.push_back(e);
  }
  return joining;
}

int dag::run(graph& g) {
  on_start(g);
  int result = 0;
  int fruitless = 0;
  std::vector<node> removedNow;
  m_hiddenEdges.clear();
  while (fruitless < kMaxFruitlessPasses) {
    sources.clear();
    for (const node& n : g.all_nodes()) {
      if (g.indeg(n) == 0) sources.push_back(n);
    }
    for (const node& n : sources) {
      const std::vector<edge> hidden = g.hide_node(n);
      m_hiddenEdges.insert(m_hiddenEdges.end(), hidden.begin(), hidden.end());
      removed.push_back(n);
      removedNow.push_back(n);
    }
    if (g.number_of_nodes() == 0) {
      result = 1;
      break;
    }
    if (!sources.empty()) {
      fruitless = 0;
    } else {
      break_cycle(g);
      ++fruitless;
    }
  }
  for (const node& n : removedNow) g.restore_node(n);
  for (const edge& e : m_hiddenEdges) g.restore_edge(e);
  m_hiddenEdges.clear();
  on_finish(g);
  return result;
}

void dag::break_cycle(graph& g) {
  node chosen;
  int fewest = kMaxCycleIndegree;
  for (const node& n : g.all_nodes()) {
    const int in = g.indeg(n);
    if (in < fewest) {
      fewest = in;
      chosen = n;
    }
  }
  if (chosen.is_null()) return;
  for (const edge& e : g.in_edges(chosen)) {
    g.hide_edge(e);
    m_hiddenEdges.push_back(e);
  }
}

}  // namespace GTL
