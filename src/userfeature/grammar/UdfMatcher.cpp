/*
 * Decides whether a pattern node or arc may stand for a given part node or arc. MatchNode and
 * MatchArc look up the records in both graphs, ask the pattern element's own attributes first and
 * its relations second, and stop at the first refusal. Relations are compared through the pairs
 * already assigned in the match state, so the answer for the same pair can change as the search
 * proceeds. Nothing is stored here; the assignments belong to the match state.
 */
#include "userfeature/grammar/UdfMatcher.h"

#include "userfeature/UdfPartGraph.h"
#include "userfeature/grammar/UdfGrammar.h"
#include "userfeature/grammar/UdfRule.h"
#include "userfeature/graph/udf_graph.h"

namespace {

// Null when there is no problem or its pattern is not a udf_graph; the callers treat that as no
// match.
const udf_graph* PatternOf(const GTL::match_state* problem) {
  return problem ? dynamic_cast<const udf_graph*>(problem->pattern) : nullptr;
}

const udf_graph* PartOf(const GTL::match_state* problem) {
  return problem ? dynamic_cast<const udf_graph*>(problem->target) : nullptr;
}

// The part node of an assigned pattern node; null when unassigned.
GTL::node AssignedNode(const GTL::match_state& problem, const GTL::node& n) {
  return !n.is_null() && problem.is_node_matched(n) ? problem.node_match_of(n) : GTL::node();
}

GTL::edge AssignedArc(const GTL::match_state& problem, const GTL::edge& e) {
  return !e.is_null() && problem.is_arc_matched(e) ? problem.arc_match_of(e) : GTL::edge();
}

// The part coarc answering the pattern coarc (e, n) when e is paired with the part arc f:
// the side of f at the part node of e's assigned end when n is that end, else at f's other
// end. A null node record when no end of e is assigned.
UdfCoarcKey PartCoarc(const GTL::match_state& problem, const udf_graph& part,
                      const udf_arc_record* e, const udf_node_record* n, const udf_arc_record* f) {
  // Say e runs from A to B, A is assigned to part node 7, and f joins 7 and 9. The coarc of e at A
  // then gives node 7 and the one at B gives 9, whichever way f is directed.
  UdfCoarcKey key;
  key.arc = const_cast<udf_arc_record*>(f);
  GTL::node x = e->edge.source();
  GTL::node m = AssignedNode(problem, x);
  // One assigned end is enough, since the other follows from f; the target is tried only when the
  // source is unassigned.
  if (m.is_null()) {
    x = e->edge.target();
    m = AssignedNode(problem, x);
  }
  if (m.is_null()) return key;
  const GTL::node other = f->edge.source() == m ? f->edge.target() : f->edge.source();
  const GTL::node chosen = n && n->node == x ? m : other;
  key.node = part.node_record(chosen);
  return key;
}

}  // namespace

int UdfMatcher::MatchNode(const GTL::node& p, const GTL::node& q, GTL::match_state* problem) {
  GTL::match_state* graphs = problem ? problem : m_state;
  const udf_graph* pattern = PatternOf(graphs);
  const udf_graph* part = PartOf(graphs);
  if (!pattern || !part) return 0;
  const int a = NodeAttributesMatch(pattern->node_record(p), part->node_record(q), problem, -1);
  // Without a problem there are no assignments to relate to, so the attribute answer stands alone.
  if (!a || !problem) return a;
  return NodeRelationsMatch(pattern->node_record(p), part->node_record(q), problem, -1);
}

int UdfMatcher::MatchArc(const GTL::edge& e, const GTL::edge& f, GTL::match_state* problem) {
  // Unlike a node, an arc is refused without a problem, because its coarc tests need the assigned
  // ends.
  if (!problem) return 0;
  const udf_graph* pattern = PatternOf(problem);
  const udf_graph* part = PartOf(problem);
  if (!pattern || !part) return 0;
  const int a = ArcAttributesMatch(pattern->arc_record(e), part->arc_record(f), problem, -1);
  if (!a) return a;
  return ArcRelationsMatch(pattern->arc_record(e), part->arc_record(f), problem, -1);
}

int UdfMatcher::NodeAttributesMatch(const udf_node_record* p, const udf_node_record* q,
                                    GTL::match_state*, int level) {
  if (!p) return 0;
  // A pattern node without attributes accepts any part node. The problem is not used, which lets
  // the seed test pass null.
  for (const auto& a : p->attributes) {
    if (!a->match(const_cast<udf_node_record*>(q), level)) return 0;
  }
  return 1;
}

int UdfMatcher::NodeRelationsMatch(const udf_node_record* p, const udf_node_record* q,
                                   GTL::match_state* problem, int level) {
  if (!problem || !p) return 0;
  const udf_graph* part = PartOf(problem);
  if (!part) return 0;
  for (const auto& r : p->relations) {
    // A relation may be directed, so the side p stands on is remembered for the match call below.
    const bool pFirst = r->parent1() == p;
    const udf_node_record* o = pFirst ? r->parent2() : r->parent1();
    if (!o) continue;
    const GTL::node m = AssignedNode(*problem, o->node);
    // Passing over is not accepting for good: the relation is asked when the other node is tested,
    // with this one assigned by then.
    if (m.is_null()) continue;
    udf_node_record* other = part->node_record(m);
    udf_node_record* candidate = const_cast<udf_node_record*>(q);
    // The part nodes go in the order of the relation's parents.
    const int ok = pFirst ? r->match(candidate, other, level) : r->match(other, candidate, level);
    if (!ok) return 0;
  }
  return 1;
}

int UdfMatcher::ArcAttributesMatch(const udf_arc_record* e, const udf_arc_record* f,
                                   GTL::match_state* problem, int level) {
  if (!e) return 0;
  for (const auto& a : e->attributes) {
    if (!a->match(const_cast<udf_arc_record*>(f), level)) return 0;
  }
  // The arc's own attributes need no problem, but the coarc attributes do, so a null problem
  // refuses even when the loop above passed.
  if (!problem) return 0;
  const udf_graph* part = PartOf(problem);
  if (!part || !f) return 0;
  for (const auto& a : e->coarc_attributes) {
    const UdfCoarcKey key = PartCoarc(*problem, *part, e, a->element().node, f);
    // With neither end of e assigned, the side of f cannot be told, so the attribute is passed
    // over.
    if (!key.node) continue;
    if (!a->match(key, level)) return 0;
  }
  return 1;
}

int UdfMatcher::ArcRelationsMatch(const udf_arc_record* e, const udf_arc_record* f,
                                  GTL::match_state* problem, int level) {
  if (!problem || !e || !f) return 0;
  const udf_graph* part = PartOf(problem);
  if (!part) return 0;
  udf_arc_record* partArc = const_cast<udf_arc_record*>(f);
  for (const auto& r : e->relations) {
    const bool eFirst = r->parent1() == e;
    const udf_arc_record* o = eFirst ? r->parent2() : r->parent1();
    if (!o) continue;
    const GTL::edge g = AssignedArc(*problem, o->edge);
    if (g.is_null()) continue;
    udf_arc_record* other = part->arc_record(g);
    // Same rule as for nodes: the part arcs are given in the order of the relation's parents, not
    // in the order they were assigned.
    const int ok = eFirst ? r->match(partArc, other, level) : r->match(other, partArc, level);
    if (!ok) return 0;
  }
  for (const auto& r : e->coarc_relations) {
    const bool cFirst = r->parent1().arc == e;
    const UdfCoarcKey c = cFirst ? r->parent1() : r->parent2();
    const UdfCoarcKey d = cFirst ? r->parent2() : r->parent1();
    if (!d.arc || !d.node) continue;
    const GTL::edge dArc = AssignedArc(*problem, d.arc->edge);
    const GTL::node dNode = AssignedNode(*problem, d.node->node);
    // The other coarc is known only when both its arc and its node are assigned; one alone does
    // not fix the part side.
    if (dArc.is_null() || dNode.is_null()) continue;
    const UdfCoarcKey otherKey{part->arc_record(dArc), part->node_record(dNode)};
    const UdfCoarcKey ownKey = PartCoarc(*problem, *part, e, c.node, f);
    if (!ownKey.node) continue;
    const int ok = cFirst ? r->match(ownKey, otherKey, level) : r->match(otherKey, ownKey, level);
    if (!ok) return 0;
  }
  return 1;
}

int UdfMatcher::skip_candidate(const GTL::node& p, const GTL::node& q) {
  const udf_graph* pattern = PatternOf(m_state);
  const auto* part = m_state ? dynamic_cast<const UdfPartGraph*>(m_state->target) : nullptr;
  if (!pattern || !part) return 0;
  // Claims matter only to feature nodes of the pattern; a base node may still land on a claimed
  // face. Missing graphs skip nothing, which leaves the refusal to MatchNode.
  return UdfFeatureFlag(*pattern, p) && part->is_claimed(q) ? 1 : 0;
}

void UdfMatcher::on_begin() { UdfTrace::Line("Matching begins"); }
void UdfMatcher::on_end(int found) { UdfTrace::Verified(found); }
void UdfMatcher::on_try(const GTL::node&, const std::vector<GTL::node>&) {}
void UdfMatcher::on_match(const GTL::node&, const GTL::node&) {}
void UdfMatcher::on_unmatch(const GTL::node&) {}
