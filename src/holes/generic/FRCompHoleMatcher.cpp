/*
 * Finds the holes that fit a template and records them. The source hands out coaxial groups from a
 * working list, each group is split into connected chains, and each chain becomes a symbol
 * sequence that is compared with the templates before their dimension checks run. A group is first
 * read with one symbol per segment, and with edge convexities only if that gave no record. The
 * source's calls shrink the lists they are given, and the loops depend on this to end.
 */
#include "base/geometry/FRConstants.h"
#include "holes/generic/FRCompHole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The state shared by all passes of one call. workDirection is set back to the setup direction for
// each group, and setupGiven stops chains from being tried from their other end.
struct Run {
  GFHoleInfoInterface& source;
  const FRCompHoleTemplateList& templates;
  FRCompHoleList& results;
  FRUnitVector workDirection;
  int setupGiven = 0;
};

// The shape symbol of one segment read along the direction; false when the source has no
// parameters for it.
bool ShapeSymbol(GFHoleInfoInterface& source, void* hole, const FRUnitVector& direction, int isLast,
                 int& symbol) {
  FRPosition p;
  FRUnitVector axis;
  double a = 0.0, r = 0.0, s = 0.0, d = 0.0;
  if (!source.GetHoleParams(hole, p, axis, a, r, s, d)) return false;
  const char* name = nullptr;
  // Neither of these two names is in the symbol table, so both become UNDEFINED_SYMBOL and a
  // sequence cannot tell a torus from a sphere.
  if (source.IsToroidal(hole)) {
    name = "TOR";
  } else if (source.IsSpherical(hole)) {
    name = "SPH";
  } else if (std::fabs(a) < FR_RESABS && std::fabs(r - s) < FR_RESABS) {
    name = "CYL";
  } else if (source.IsConeAtApex(hole, isLast)) {
    name = "CONAPX";
  } else {
    const double e = FR_KERN_RESABS;
    const double c = axis % direction;
    // Radii run along the hole's own axis, so an axis against the direction swaps the meaning.
    // From 8 to 5 with c = 1 is "COND", with c = -1 "CONI"; from 5 to 8 with c = -1 is "COND"
    // again.
    const bool notWidening = s <= r + e ? c >= -e : c < -e;
    name = notWidening ? "COND" : "CONI";
  }
  symbol = FRCompHoleSymbolTable::Lookup(name);
  return true;
}

std::vector<int> ExactSequence(GFHoleInfoInterface& source, const GFHoleList& chain,
                               const FRUnitVector& direction) {
  std::vector<int> out;
  const int n = static_cast<int>(chain.size());
  for (int i = 0; i < n; ++i) {
    int symbol = 0;
    // Only the last of several segments is asked about as the last one; a lone segment passes 0.
    // One unreadable segment empties the sequence, which then has no candidates.
    if (!ShapeSymbol(source, chain[i], direction, n > 1 && i == n - 1 ? 1 : 0, symbol)) return {};
    out.push_back(symbol);
  }
  return out;
}

std::vector<int> ConvexitySequence(GFHoleInfoInterface& source, const GFHoleList& context,
                                   const GFHoleList& chain, const FRUnitVector& direction,
                                   bool reversed) {
  std::vector<int> out;
  for (void* hole : chain) {
    std::vector<int> convexities;
    // A hole without convexities is left out of the sequence altogether, whereas an unreadable
    // shape below empties it.
    if (!source.GetConvexities(context, hole, convexities) || convexities.empty()) continue;
    const char* first = FRCompHoleConvexityName(convexities.front());
    const char* last = FRCompHoleConvexityName(convexities.back());
    // Turning the chain round also swaps the two ends of each segment, so "+ CYL -" becomes "- CYL
    // +".
    if (reversed) std::swap(first, last);
    int shape = 0;
    if (!ShapeSymbol(source, hole, direction, 0, shape)) return {};
    out.push_back(FRCompHoleSymbolTable::Lookup(first));
    out.push_back(shape);
    if (convexities.size() > 1) out.push_back(FRCompHoleSymbolTable::Lookup(last));
  }
  return out;
}

std::vector<const FRCompHoleTemplate*> Candidates(const FRCompHoleTemplateList& templates,
                                                  const std::vector<int>& sequence) {
  std::vector<const FRCompHoleTemplate*> out;
  if (sequence.empty()) return out;
  const size_t n = sequence.size();
  for (const auto& t : templates) {
    if (!t) continue;
    const std::vector<int>& symbols = t->GetSymbols();
    const size_t k = symbols.size();
    // Besides applying the prefix rule, this keeps std::equal from reading past a sequence shorter
    // than the template.
    if (k == 0 || (t->GetPrefixFlag() == 0 ? n != k : n < k)) continue;
    if (std::equal(symbols.begin(), symbols.end(), sequence.begin())) out.push_back(t.get());
  }
  return out;
}

bool RecordStep(Run& run, const FRCompHoleTemplate& t, const GFHoleList& members,
                const FRUnitVector& direction, int baseId, bool perSegmentTriples) {
  if (!t.GetHoleCheck() || t.GetHoleCheck()(run.source, members, direction, t) != 1) return false;
  auto record = std::make_unique<FRCompHole>(t.GetName(), members, direction);
  record->SetBaseId(baseId);
  // The result is ignored, so a match stays recorded even without parameters. The function runs
  // before the member count is cut, and so sees the full count; six symbols then leave a count of
  // two.
  if (t.GetParamFunction()) (void)t.GetParamFunction()(run.source, *record, t);
  // Three symbols stand for one segment only where the convexities took part.
  if (t.GetPrefixFlag() != 0 && perSegmentTriples) record->SetMemberCount(t.GetSymbolCount() / 3);
  run.results.push_back(std::move(record));
  return true;
}

// One pass over a group; convexity selects the three-symbols-per-segment pass. True when it
// made a record.
bool Pass(Run& run, GFHoleList group, bool convexity) {
  // GetConnectedHoles takes entries out of group, while the convexities are asked for against the
  // whole group.
  const GFHoleList context = group;
  bool made = false;
  while (!group.empty()) {
    std::vector<int> ids;
    for (void* e : group) ids.push_back(run.source.GetHoleFeatureID(e));
    GFHoleList chain;
    int through = 0;
    int baseId = -1;
    const size_t before = group.size();
    (void)run.source.GetConnectedHoles(group, chain, ids, through, baseId);
    // A source that takes nothing out of the group would keep this loop going for ever.
    if (group.size() >= before) break;
    if (chain.empty()) continue;

    FRUnitVector direction;
    // Leaving here gives up the rest of the group but keeps the records already made.
    if (!run.source.GetChainDirection(chain, direction, run.workDirection, run.setupGiven)) break;
    // 0 means one reading, 1 means a second one from the other end, and -1 ends the pass. A given
    // setup direction fixes the reading, so only one is tried.
    int turns = run.setupGiven ? 0 : run.source.IsChainThrough(chain);
    if (turns == -1 || direction.len() < FR_RESABS) break;

    for (int orientation = 0; turns >= 0; --turns, ++orientation) {
      const bool reversed = orientation == 1;
      const std::vector<int> sequence =
          convexity ? ConvexitySequence(run.source, context, chain, direction, reversed)
                    : ExactSequence(run.source, chain, direction);
      bool matched = false;
      for (const FRCompHoleTemplate* t : Candidates(run.templates, sequence)) {
        GFHoleList members = chain;
        // One symbol stands for one segment here, so a two-symbol prefix template on a chain of
        // five keeps the first two members.
        if (!convexity) members.resize(static_cast<size_t>(t->GetSymbolCount()));
        if (RecordStep(run, *t, members, direction, baseId, convexity)) {
          matched = true;
          break;
        }
      }
      if (matched) {
        made = true;
        break;
      }
      // Order and direction are turned together, so that cones are judged afresh for the second
      // reading.
      if (turns == 1) {
        std::reverse(chain.begin(), chain.end());
        direction = FRUnitVector::FromNormalised(-direction.x(), -direction.y(), -direction.z());
      }
    }
  }
  return made;
}

}  // namespace

int afr_match_compholes(GFHoleInfoInterface* source, const FRUnitVector& setupDirection,
                        const FRCompHoleTemplateList& templates, FRCompHoleList& results) {
  if (!source) return 0;
  GFHoleList working = source->GetChainList();
  (void)source->RetainDepressionHoleChains(working);
  if (templates.empty()) {
    std::fputs("No compound hole template available\n", stdout);
    return 0;
  }
  Run run{*source, templates, results, FRUnitVector(), 0};
  // A setup vector of near zero length counts as no setup direction.
  run.setupGiven = setupDirection.len() > FR_RESABS ? 1 : 0;
  while (!working.empty()) {
    run.workDirection = setupDirection;
    GFHoleList group;
    const size_t before = working.size();
    (void)source->GetCoaxialHoleList(working, run.workDirection, group);
    // Every round must take an entry out, or the loop would not end.
    if (working.size() >= before) break;
    // Pass takes the group by value, so the second pass starts again from the complete group.
    if (!Pass(run, group, false)) (void)Pass(run, group, true);
  }
  return 1;
}
