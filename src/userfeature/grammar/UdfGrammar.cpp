/*
 * Grows a match between symbol graphs and the part graph, one rule at a time. Recognize drops the
 * saved states, seeds m_state through Match and gives it empty marker data; Verify then applies
 * rules until none fits or the step bound is reached, and asks IsAccepted. Rules flagged for
 * backtracking leave a copy of the state behind, and Verify restores these copies, newest first,
 * to look for a different match when the result is refused. The derivation lives in m_state, so
 * Recognize has to succeed before Verify is called.
 */
#include "userfeature/grammar/UdfGrammar.h"

#include "userfeature/UdfPartGraph.h"
#include "userfeature/grammar/UdfMatcher.h"
#include "userfeature/graph/udf_graph.h"

#include <algorithm>

namespace {

// Rule steps one derivation may take. Every step a concrete grammar takes consumes a part
// arc or node, so real derivations stay far below; the bound keeps a grammar whose rules
// consume nothing from running for ever.
constexpr int kMaxGrammarSteps = 1000000;

}  // namespace

UdfGraphMapping::UdfGraphMapping(UdfSymbol* s, udf_graph* t) : symbol(s), target(t) {
  if (!s || !t || !s->graph) return;
  for (const GTL::node& n : s->graph->all_nodes()) nodes[n] = GTL::node();
  for (const GTL::edge& e : s->graph->all_edges()) arcs[e] = GTL::edge();
}

std::unique_ptr<UdfGrammarData> UdfGrammarData::Clone() const {
  return std::make_unique<UdfGrammarData>(*this);
}

// The marker is an index, so it must not be negative; the adding methods filter that out before
// they call. On an empty table, marker 2 creates lists 0, 1 and 2 and returns the last.
std::vector<GTL::node>& UdfGrammarData::GetMarkedNodes(int marker) {
  while (m_markedNodes.size() <= marker) m_markedNodes.push_back({});
  return m_markedNodes[marker];
}

std::vector<GTL::edge>& UdfGrammarData::GetMarkedArcs(int marker) {
  while (m_markedArcs.size() <= marker) m_markedArcs.push_back({});
  return m_markedArcs[marker];
}

void UdfGrammarData::AddMarkedNode(int marker, const GTL::node& n) {
  if (marker < 0) return;
  std::vector<GTL::node>& list = GetMarkedNodes(marker);
  if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

void UdfGrammarData::AddMarkedArc(int marker, const GTL::edge& e) {
  if (marker < 0) return;
  std::vector<GTL::edge>& list = GetMarkedArcs(marker);
  if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
}

// A fresh state has start equal to current and an empty extra, so there is no earlier match to
// resume from.
UdfMatchState::UdfMatchState(const UdfGraphMapping& m, const UdfGrammarData* d)
    : current(m), start(m), data(d ? d->Clone() : nullptr) {}

UdfMatchState::UdfMatchState(const UdfMatchState& o)
    : current(o.current),
      start(o.start),
      data(o.data ? o.data->Clone() : nullptr),
      extra(o.extra),
      rematching(o.rematching) {}

UdfMatchState& UdfMatchState::operator=(const UdfMatchState& o) {
  if (this == &o) return *this;
  current = o.current;
  start = o.start;
  extra = o.extra;
  rematching = o.rematching;
  // A source without data leaves the old data in place, so assigning a state is not enough to
  // clear the markers; SetData does that.
  if (o.data) data = o.data->Clone();
  return *this;
}

UdfGrammar::~UdfGrammar() {
  for (UdfSymbol* s : m_symbols) delete s;
  for (UdfRule* r : m_rules) delete r;
  m_condition = nullptr;
}

void UdfGrammar::AddSymbol(UdfSymbol* s) {
  if (!s) return;
  m_symbols.push_back(s);
  // Taken after the push, so the first symbol gets index 1 and 0 stays free to mean no symbol when
  // a rule is written.
  s->index = m_symbols.size();
}

void UdfGrammar::AddRule(UdfRule* r) {
  if (!r) return;
  m_rules.push_back(r);
  r->index = m_rules.size();
}

int UdfGrammar::AddMarker() {
  const int id = m_markers.size();
  m_markers.push_back(id);
  return id;
}

UdfSymbol* UdfGrammar::GetSymbol(int position) const {
  return position >= 0 && position < m_symbols.size() ? m_symbols[position] : nullptr;
}

UdfRule* UdfGrammar::GetRule(int position) const {
  return position >= 0 && position < m_rules.size() ? m_rules[position] : nullptr;
}

void UdfGrammar::SetData(const UdfGrammarData* d) { m_state.data = d ? d->Clone() : nullptr; }

void UdfGrammar::SaveState() { m_savedStates.push_back(m_state); }

int UdfGrammar::RestoreState() {
  if (m_savedStates.empty()) return 0;
  m_state = m_savedStates.back();
  // The saved copy is used up, so each saved state is retried once and a run of refusals works
  // back through the stack.
  m_savedStates.pop_back();
  return 1;
}

int UdfGrammar::Recognize(UdfPart* part, const GTL::node* seed) {
  ClearStates();
  if (!Match(GetSymbol(0), part, seed)) return 0;
  const UdfGrammarData empty;
  // Has to follow Match: the state assigned there carries no data, and that assignment would keep
  // the markers of the previous seed. Without data the two marker calls below would do nothing.
  SetData(&empty);
  ApplyNodeMarkers();
  ApplyArcMarkers();
  return 1;
}

int UdfGrammar::Match(UdfSymbol* start, UdfPart* part, const GTL::node* seed) {
  if (!start || !part || !part->graph || !start->graph || !seed || seed->is_null()) return 0;
  const std::vector<GTL::node> nodes = start->graph->all_nodes();
  // A symbol without nodes gives nothing to seed.
  if (nodes.empty()) return 0;
  const GTL::node first = nodes.front();
  UdfPartGraph& graph = *part->graph;
  // The claim is tested here because the seed is placed by hand and does not pass through the
  // matcher's skip_candidate.
  if (UdfFeatureFlag(*start->graph, first) && graph.is_claimed(*seed)) return 0;
  UdfMatcher matcher;
  // Only attributes can be asked for the seed: no other node is assigned yet, so there is nothing
  // for a relation to compare with.
  if (!matcher.NodeAttributesMatch(start->graph->node_record(first), graph.node_record(*seed),
                                   nullptr, -1)) {
    return 0;
  }
  UdfGraphMapping m(start, &graph);
  m.nodes[first] = *seed;
  // With recording on, the seed counts as taken from the start and is handed to every later search
  // in matchedNodes.
  if (m_recordSeed == 1) m.matchedNodes.push_back(*seed);
  UdfTrace::Line("UDF Recognition Begins ...");
  m_state = UdfMatchState(m, nullptr);
  return 1;
}

int UdfGrammar::Verify() {
  // Rematch and Verify recurse into each other, one level per saved state; written as a
  // loop so that a long backtrack stack costs no stack depth.
  for (;;) {
    // The count starts again after each restore, so the bound limits one attempt and not the whole
    // search.
    int steps = 0;
    while (steps < kMaxGrammarSteps && ApplyNextRule()) ++steps;
    if (IsAccepted()) {
      UdfTrace::Verified(1);
      return 1;
    }
    if (!m_rematchAllowed || !RestoreState()) {
      UdfTrace::Verified(0);
      return 0;
    }
    // Makes the next ApplyRule start from the mapping before the saved rule instead of repeating
    // from its result.
    m_state.rematching = 1;
  }
}

// Asks for another derivation by giving up the newest saved state, even after an accepted one. The
// first restore here does not consult m_rematchAllowed; the later ones inside Verify do.
int UdfGrammar::Rematch() {
  if (!RestoreState()) return 0;
  m_state.rematching = 1;
  return Verify();
}

int UdfGrammar::ApplyNextRule() {
  int result = 0;
  // The table order is the priority: the first rule that applies wins, and the next call begins
  // again at the first rule.
  for (UdfRule* r : m_rules) {
    if (!r) continue;
    result = ApplyRule(r);
    UdfTrace::Rule(r, result);
    if (result == 1) {
      // Saved before the markers are added, so a restore brings back the data without the nodes
      // and arcs of the match being given up.
      if (r->backtrack) SaveState();
      ApplyNodeMarkers();
      ApplyArcMarkers();
      return 1;
    }
  }
  return result;
}

int UdfGrammar::IsAccepted() { return m_condition ? m_condition->Evaluate() : 0; }

int UdfGrammar::ApplyRule(UdfRule* r) {
  if (!r || !r->IsValid()) return 0;
  const int rem = m_state.rematching;
  // In a restored state, current holds the result of the match to be replaced, so the retry goes
  // back to start, the mapping that match grew from.
  const UdfGraphMapping s = rem == 1 ? m_state.start : m_state.current;
  if (s.symbol != r->start || !r->target || !r->next) return 0;
  const udf_graph* a = r->start->graph;
  udf_graph* t = r->target->graph;
  udf_graph* p = s.target;
  if (!a || !t || !r->next->graph) return 0;

  GTL::node_map<GTL::node> pre;
  for (const GTL::node& x : t->all_nodes()) pre[x] = GTL::node();
  // Carries what is already matched over to the target graph. If start node 2 maps to target node
  // 5 and is matched to part node 9, pre[5] becomes 9 and the search receives that pair as
  // settled.
  for (const GTL::node& x : a->all_nodes()) {
    const GTL::node to = r->startTargetNodes[x];
    if (!to.is_null() && !s.nodes[x].is_null()) pre[to] = s.nodes[x];
  }
  GTL::edge_map<GTL::edge> preArcs;
  for (const GTL::edge& x : t->all_edges()) preArcs[x] = GTL::edge();
  std::vector<GTL::edge> checkArcs;
  for (const GTL::edge& x : a->all_edges()) {
    const GTL::edge to = r->startTargetArcs[x];
    if (to.is_null()) continue;
    // Listed even when the start arc has no part arc; preArcs gets an entry only when it has one.
    checkArcs.push_back(to);
    if (!s.arcs[x].is_null()) preArcs[to] = s.arcs[x];
  }
  if (!p) return 0;

  GTL::match_state problem(t, p, r->nodeOrder, pre, checkArcs, preArcs, s.matchedNodes,
                           s.matchedArcs, r->nodeRematch, r->arcRematch);
  // The old match is a usable resume point only for the target symbol it belongs to. A rule with
  // another target searches from the beginning.
  if (rem == 1 && r->target == m_state.extra.symbol) {
    problem.resume = 1;
    problem.previous_match = m_state.extra.nodes;
  }
  UdfMatcher matcher(&problem);
  // A failed search leaves m_state untouched, rematching included, so the next rule in the table
  // is tried from the same mapping.
  if (!matcher.run(*p)) return 0;

  UdfGraphMapping l(r->next, p);
  l.matchedNodes = s.matchedNodes;
  l.matchedArcs = s.matchedArcs;
  for (const GTL::node& x : t->all_nodes()) {
    // Adds only nodes that the rule flags and that this search found. Those settled beforehand are
    // skipped, so they are not listed a second time.
    if (r->nodeMatch[x] != 1 || !pre[x].is_null() || !problem.is_node_matched(x)) continue;
    const GTL::node got = problem.node_match_of(x);
    if (!got.is_null()) l.matchedNodes.push_back(got);
  }
  for (const GTL::edge& x : t->all_edges()) {
    if (r->arcMatch[x] != 1 || !preArcs[x].is_null() || !problem.is_arc_matched(x)) continue;
    const GTL::edge got = problem.arc_match_of(x);
    if (!got.is_null()) l.matchedArcs.push_back(got);
  }
  // Next-symbol nodes without a counterpart in the target keep the null node set by the mapping's
  // constructor.
  for (const GTL::node& y : r->next->graph->all_nodes()) {
    const GTL::node to = r->nextTargetNodes[y];
    if (!to.is_null() && problem.is_node_matched(to)) l.nodes[y] = problem.node_match_of(to);
  }
  for (const GTL::edge& y : r->next->graph->all_edges()) {
    const GTL::edge to = r->nextTargetArcs[y];
    if (!to.is_null() && problem.is_arc_matched(to)) l.arcs[y] = problem.arc_match_of(to);
  }
  // Must run before current is replaced. On a rematch start is already the right base, and
  // overwriting it would make the rejected match the base of further retries.
  if (rem == 0) m_state.start = m_state.current;
  m_state.current = std::move(l);
  m_state.rematching = 0;
  UdfGraphMapping whole(r->target, p);
  for (const GTL::node& x : t->all_nodes()) {
    if (problem.is_node_matched(x)) whole.nodes[x] = problem.node_match_of(x);
  }
  for (const GTL::edge& x : t->all_edges()) {
    if (problem.is_arc_matched(x)) whole.arcs[x] = problem.arc_match_of(x);
  }
  // Kept for two uses: the markers of the target symbol, and the point to resume from if this
  // state is saved and restored.
  m_state.extra = std::move(whole);
  return 1;
}

void UdfGrammar::ApplyNodeMarkers() {
  UdfGrammarData* d = m_state.data.get();
  if (!d) return;
  // The next symbol may drop nodes that the target matched, so both mappings are read. A node
  // present in both is stored once per marker.
  for (const UdfGraphMapping* m : {&m_state.current, &m_state.extra}) {
    if (!m->symbol || !m->symbol->graph) continue;
    for (const GTL::node& n : m->symbol->graph->all_nodes()) {
      for (const int k : m->symbol->GetNodeMarkers(n)) d->AddMarkedNode(k, m->nodes[n]);
    }
  }
}

void UdfGrammar::ApplyArcMarkers() {
  UdfGrammarData* d = m_state.data.get();
  if (!d) return;
  for (const UdfGraphMapping* m : {&m_state.current, &m_state.extra}) {
    if (!m->symbol || !m->symbol->graph) continue;
    for (const GTL::edge& e : m->symbol->graph->all_edges()) {
      for (const int k : m->symbol->GetArcMarkers(e)) d->AddMarkedArc(k, m->arcs[e]);
    }
  }
}

void UdfGrammar::Write(std::FILE* f) {
  if (!f) return;
  std::fputs("<marker_list>\n", f);
  for (const int m : m_markers) std::fprintf(f, "<marker id=\"%d\"/>\n", m);
  std::fputs("</marker_list>\n", f);
  std::fputs("<feature_grammar_symbols>\n", f);
  int k = 0;
  for (const UdfSymbol* s : m_symbols) {
    if (!s) continue;
    std::fprintf(f, "<symbol id=\"%d\">\n", k++);
    s->Write(f);
    std::fputs("</symbol>\n", f);
  }
  std::fputs("</feature_grammar_symbols>\n", f);
  std::fputs("<feature_grammar_rules>\n", f);
  int j = 0;
  for (const UdfRule* r : m_rules) {
    if (!r) continue;
    std::fprintf(f, "<rule id=\"%d\">\n", j++);
    r->Write(f);
    std::fputs("</rule>\n", f);
  }
  std::fputs("</feature_grammar_rules>\n", f);
  if (m_condition) m_condition->Write(f);
}
