/*
 * Evaluates condition trees and writes them as tagged text. Each condition has an operator number
 * and up to two sides; Evaluate computes the sub-conditions first, asks the grammar for mappings,
 * symbols, markers and marked nodes, and gives the caller a fresh operand. Null means no result,
 * and an operator that needs a missing side answers null in turn, so it spreads up the tree.
 * EvaluateTruth is a separate path without a grammar, covering operators 0 to 2 on values the
 * caller supplies.
 */
#include "userfeature/grammar/UdfCondition.h"

#include "userfeature/grammar/UdfGrammar.h"
#include "userfeature/graph/udf_graph.h"

namespace {

std::unique_ptr<UdfOperand> IntResult(bool value) {
  return std::make_unique<UdfIntOperand>(value ? 1 : 0);
}

// A fresh operand with the same value (leaf operands are handed out as copies, so that the
// caller owns every result).
std::unique_ptr<UdfOperand> CopyOperand(const UdfOperand* o) {
  // Null comes back for a null source alone; an operand of none of the kinds tested below becomes
  // a plain UdfOperand.
  if (!o) return nullptr;
  if (const std::vector<GTL::node>* nodes = o->Nodes()) {
    return std::make_unique<UdfListOperand>(*nodes);
  }
  if (const auto* n = dynamic_cast<const UdfNodeOperand*>(o)) {
    return std::make_unique<UdfNodeOperand>(n->Node());
  }
  if (const auto* a = dynamic_cast<const UdfArcOperand*>(o)) {
    return std::make_unique<UdfArcOperand>(a->Arc());
  }
  if (const auto* p = dynamic_cast<const UdfPtrOperand*>(o)) {
    return std::make_unique<UdfPtrOperand>(p->Pointer());
  }
  if (dynamic_cast<const UdfMarkOperand*>(o)) {
    return std::make_unique<UdfMarkOperand>(static_cast<int>(o->Word()));
  }
  if (dynamic_cast<const UdfIntOperand*>(o)) {
    return std::make_unique<UdfIntOperand>(static_cast<int>(o->Word()));
  }
  return std::make_unique<UdfOperand>();
}

}  // namespace

// A plain operand compares nothing: with a partner present the result is another plain operand,
// not a 1 or 0.
std::unique_ptr<UdfOperand> UdfOperand::Equals(const UdfOperand* other) const {
  return other ? std::make_unique<UdfOperand>() : nullptr;
}

std::unique_ptr<UdfOperand> UdfOperand::NotEquals(const UdfOperand* other) const {
  return other ? std::make_unique<UdfOperand>() : nullptr;
}

std::unique_ptr<UdfOperand> UdfIntOperand::Equals(const UdfOperand* other) const {
  if (!other) return nullptr;
  return IntResult(!other->Nodes() && Word() == other->Word());
}

// Not the negation of Equals: against a list both answer 0, because an int and a list are not
// comparable.
std::unique_ptr<UdfOperand> UdfIntOperand::NotEquals(const UdfOperand* other) const {
  if (!other) return nullptr;
  return IntResult(!other->Nodes() && Word() != other->Word());
}

// Lists do not compare by content; even two equal lists answer 0 here and in NotEquals.
std::unique_ptr<UdfOperand> UdfListOperand::Equals(const UdfOperand* other) const {
  return other ? IntResult(false) : nullptr;
}

std::unique_ptr<UdfOperand> UdfListOperand::NotEquals(const UdfOperand* other) const {
  return other ? IntResult(false) : nullptr;
}

std::unique_ptr<UdfOperand> UdfCondition::Evaluate(UdfGrammar* g) const {
  // Both sides are evaluated before the operator is looked at, so nothing is short-circuited: an
  // "or" whose left side is 1 still has no result when its right side is null.
  std::unique_ptr<UdfOperand> r = right ? right->Evaluate(g) : nullptr;
  std::unique_ptr<UdfOperand> l = left ? left->Evaluate(g) : nullptr;
  switch (op) {
    // Operators -1 and -2 are leaves: they copy the first or second operand of the pair behind
    // leafSource and ignore both sides.
    case -2:
      return leafSource ? CopyOperand(leafSource->second.get()) : nullptr;
    case -1:
      return leafSource ? CopyOperand(leafSource->first.get()) : nullptr;
    case 0:
      if (!l || !r) return nullptr;
      return IntResult(l->Word() != 0 || r->Word() != 0);
    // "And" accepts exactly 1 on both sides, while "or" above accepts any non-zero word: words 2
    // and 1 give 1 for "or" but 0 for "and".
    case 1:
      if (!l || !r) return nullptr;
      return IntResult(l->Word() == 1 && r->Word() == 1);
    case 2:
      if (!l) return nullptr;
      return IntResult(l->Word() == 0);
    case 3:
      if (!l || !r) return nullptr;
      return l->Equals(r.get());
    case 4:
      if (!l || !r) return nullptr;
      return l->NotEquals(r.get());
    case 5:
      if (!g) return nullptr;
      return std::make_unique<UdfPtrOperand>(g->GetCurrentMapping().symbol);
    case 6:
      if (!g || !l) return nullptr;
      return std::make_unique<UdfPtrOperand>(g->GetSymbol(static_cast<int>(l->Word())));
    // The left word is an index into the grammar's markers; one outside the range gives no result.
    case 7: {
      if (!g || !l) return nullptr;
      const int at = static_cast<int>(l->Word());
      const udf_vector<int>& markers = g->GetMarkers();
      if (at < 0 || at >= markers.size()) return nullptr;
      return std::make_unique<UdfMarkOperand>(markers[at]);
    }
    case 8:
      if (!g || !l || !g->GetData()) return nullptr;
      return std::make_unique<UdfListOperand>(
          g->GetData()->GetMarkedNodes(static_cast<int>(l->Word())));
    case 9:
      if (!l || !l->Nodes()) return nullptr;
      return std::make_unique<UdfIntOperand>(static_cast<int>(l->Nodes()->size()));
    // The operand's node serves as the key into the current mapping, and the result is the node
    // stored there; operator 11 does the same for arcs.
    case 10: {
      const auto* n = dynamic_cast<const UdfNodeOperand*>(l.get());
      if (!g || !n) return nullptr;
      return std::make_unique<UdfNodeOperand>(g->GetCurrentMapping().nodes[n->Node()]);
    }
    case 11: {
      const auto* a = dynamic_cast<const UdfArcOperand*>(l.get());
      if (!g || !a) return nullptr;
      return std::make_unique<UdfArcOperand>(g->GetCurrentMapping().arcs[a->Arc()]);
    }
    // Positions count from 0: in a list of three nodes, 2 picks the last and 3 gives no result.
    case 12: {
      if (!l || !r || !l->Nodes()) return nullptr;
      const std::vector<GTL::node>& list = *l->Nodes();
      const std::intptr_t at = r->Word();
      // Outside the list is outside the expression's meaning: no result.
      if (at < 0 || at >= static_cast<std::intptr_t>(list.size())) return nullptr;
      return std::make_unique<UdfNodeOperand>(list[static_cast<std::size_t>(at)]);
    }
    case 13: {
      const auto* s = dynamic_cast<const UdfPtrOperand*>(l.get());
      if (!s || !r) return nullptr;
      // The cast is unchecked, so the pointer operand must hold a symbol, as those made by
      // operators 5 and 6 do.
      const auto* symbol = static_cast<const UdfSymbol*>(s->Pointer());
      if (!symbol || !symbol->graph) return nullptr;
      const GTL::node n = symbol->graph->node_of(static_cast<int>(r->Word()));
      return n.is_null() ? nullptr : std::make_unique<UdfNodeOperand>(n);
    }
    // Operators 14 and 15 work on the operands' words and narrow the sum or difference to int.
    case 14:
      if (!l || !r) return nullptr;
      return std::make_unique<UdfIntOperand>(static_cast<int>(l->Word() + r->Word()));
    case 15:
      if (!l || !r) return nullptr;
      return std::make_unique<UdfIntOperand>(static_cast<int>(l->Word() - r->Word()));
    default:
      return nullptr;
  }
}

// A leaf's word is the key into values. With 4 mapped to 0 and 7 mapped to 1, "or" over leaves 4
// and 7 answers 1 and "and" answers 0. The map is taken by value because the lookup inserts a 0
// for a missing key; the caller's map stays unchanged and the missing key counts as false.
int UdfCondition::EvaluateTruth(std::map<int, int> values) const {
  if (op < 0 || op > 2) return 0;
  int a = 0, b = 0;
  bool haveA = false, haveB = false;
  // A side flagged as a leaf but without an operand falls back to its sub-condition.
  if (firstIsLeaf && first) {
    a = values[static_cast<int>(first->Word())];
    haveA = true;
  } else if (left) {
    a = left->EvaluateTruth(values);
    haveA = true;
  }
  if (secondIsLeaf && second) {
    b = values[static_cast<int>(second->Word())];
    haveB = true;
  } else if (right) {
    b = right->EvaluateTruth(values);
    haveB = true;
  }
  // "Not" looks at the first side alone. A missing side that an operator needs answers 0, so "not"
  // of nothing is 0 and not 1.
  if (op == 2) return haveA ? (a == 0 ? 1 : 0) : 0;
  if (!haveA || !haveB) return 0;
  // Any non-zero value counts as true here, for "and" too, unlike operator 1 in Evaluate.
  return op == 0 ? ((a || b) ? 1 : 0) : ((a && b) ? 1 : 0);
}

namespace {

// A negative word is written as null, so its number is not kept in the text. With neither a leaf
// nor a sub-condition nothing is written, and the side's tags stand empty.
void WriteSide(std::FILE* f, int isLeaf, const UdfOperand* leaf, const UdfCondition* sub) {
  if (isLeaf && leaf) {
    const std::intptr_t v = leaf->Word();
    if (v < 0) {
      std::fputs("<value>null</value>\n", f);
    } else {
      std::fprintf(f, "<value>%ld</value>\n", static_cast<long>(v));
    }
  } else if (sub) {
    sub->Write(f);
  }
}

}  // namespace

// Nested conditions are written in full inside their side's tags, so the operator number follows
// both sides: leaves 4 and 7 under operator 0 give the values 4 and 7, then 0.
void UdfCondition::Write(std::FILE* f) const {
  if (!f) return;
  std::fputs("<operation>\n<first>\n", f);
  WriteSide(f, firstIsLeaf, first.get(), left.get());
  std::fputs("</first>\n<second>\n", f);
  WriteSide(f, secondIsLeaf, second.get(), right.get());
  std::fputs("</second>\n", f);
  std::fprintf(f, "<operator>%d</operator>\n", op);
  std::fputs("</operation>\n", f);
}
