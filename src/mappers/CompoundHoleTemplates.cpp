/*
 * Holds the default compound-hole templates and the checks and parameter callbacks they refer to.
 * A template either names a library built-in by number or brings its own symbols with a predicate
 * and a callback. The predicate decides from the segments whether a chain qualifies; the callback
 * then writes named values and ends by notifying the host.
 */
#include "mappers/CompoundHoleTemplates.h"

#include "mappers/CMfgCallBack.h"

namespace fr::mappers {
namespace {

// FR_RESABS, as a literal: the checks may run before the constants are set.
constexpr double kEps = 0.0001;

CompoundHoleTemplate Builtin(const char* name, int number) {
  CompoundHoleTemplate t;
  t.name = name;
  t.builtinNumber = number;
  return t;
}

CompoundHoleTemplate Defined(const char* name, std::vector<std::string> symbols,
                             CompoundHolePredicate predicate,
                             CompoundHoleParameterCallback parameters) {
  CompoundHoleTemplate t;
  t.name = name;
  t.symbols = std::move(symbols);
  t.predicate = predicate;
  t.parameters = parameters;
  return t;
}

// The host's reply becomes the callback's own result, so the host has a say in each match after
// its values are written.
int Reported() { return NotifyHost(6); }

}  // namespace

// Names repeat across entries, so a name alone does not identify a template. The table is built
// once, and the reference stays valid for later calls.
const std::vector<CompoundHoleTemplate>& DefaultCompoundHoleTemplates() {
  static const std::vector<CompoundHoleTemplate> templates = {
      Builtin("HOLECTRSUNK", 9),
      Builtin("HOLECTRSUNK", 11),
      Builtin("HOLECTRBORE", 10),
      Builtin("HOLECTRBORE", 8),
      Builtin("HOLECTRDRILL", 6),
      Builtin("HOLECTRDRILL", 4),
      Builtin("SIMPLEHOLE", 12),
      Defined("SIMPLEHOLE", {"CYL"}, comphole_is_cylinder, comphole_set_simple_params),
      Defined("TAPERHOLE", {"COND"}, comphole_is_taper, comphole_set_taper_params),
      Defined("TAPERHOLE", {"CONAPX"}, comphole_is_taper, comphole_set_taper_params),
      Defined("TAPERHOLE", {"COND", "CONAPX"}, comphole_is_taper_pair,
              comphole_set_taper_pair_params),
  };
  return templates;
}

// Both radii must agree and the draft must vanish within kEps: r1 0.005 and r2 0.00505 with draft
// 0 pass, r2 0.0052 fails. Only the first segment is looked at.
int comphole_is_cylinder(const std::vector<CompoundHoleSegment>& c) {
  if (c.empty()) return 0;
  const CompoundHoleSegment& a = c[0];
  return a.r2 >= a.r1 - kEps && a.r2 <= a.r1 + kEps && a.draft >= -kEps && a.draft <= kEps;
}

// The draft may have either sign but must reach kEps in size, and r2 may not fall below r1 by more
// than kEps.
int comphole_is_taper(const std::vector<CompoundHoleSegment>& c) {
  if (c.empty()) return 0;
  const CompoundHoleSegment& a = c[0];
  return a.r2 >= a.r1 - kEps && (a.draft >= kEps || a.draft <= -kEps);
}

// The first segment needs a depth of at least kEps in size; its draft is not tested. The second
// only needs a non-zero r2.
int comphole_is_taper_pair(const std::vector<CompoundHoleSegment>& c) {
  if (c.size() < 2) return 0;
  const CompoundHoleSegment& a = c[0];
  const CompoundHoleSegment& b = c[1];
  return (a.depth >= kEps || a.depth <= -kEps) && a.r2 >= a.r1 - kEps &&
         (b.r2 >= kEps || b.r2 <= -kEps);
}

int comphole_set_simple_params(const std::vector<CompoundHoleSegment>& m,
                               CompoundHoleParameters& out) {
  if (m.empty()) return 0;
  out.emplace_back("HD", 2.0 * m[0].r1);
  out.emplace_back("HT", m[0].depth);
  return Reported();
}

// HD comes from r2, which comphole_is_taper has let through as the larger radius within kEps: r2
// 0.006 gives 0.012.
int comphole_set_taper_params(const std::vector<CompoundHoleSegment>& m,
                              CompoundHoleParameters& out) {
  if (m.empty()) return 0;
  out.emplace_back("HD", 2.0 * m[0].r2);
  out.emplace_back("HT", m[0].depth);
  out.emplace_back("BA", m[0].draft);
  return Reported();
}

int comphole_set_taper_pair_params(const std::vector<CompoundHoleSegment>& m,
                                   CompoundHoleParameters& out) {
  if (m.size() < 2) return 0;
  out.emplace_back("HD", 2.0 * m[0].r2);
  out.emplace_back("HT", m[0].depth);
  out.emplace_back("BA", m[0].draft);
  // The second draft is doubled, unlike the first: 0.5 is stored as 1.0.
  out.emplace_back("AA", 2.0 * m[1].draft);
  out.emplace_back("AT", m[1].depth);
  return Reported();
}

// The first entry of that name wins. A missing name gives 0.0, which the caller cannot tell from a
// stored zero.
double GetParameterValue(const CompoundHoleParameters& parameters, const char* name) {
  for (const auto& p : parameters) {
    if (p.first == name) return p.second;
  }
  return 0.0;
}

}  // namespace fr::mappers
