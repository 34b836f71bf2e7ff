/*
 * Holds the twelve built-in templates as rows of one table, each with a symbol sequence, a
 * condition on dimensions and a list of parameters to record. A template made from a row carries
 * two lambdas that refer back to that row: the check reads the candidate members into an array of
 * Seg and tests the condition, and the parameter function reads the members again from the
 * finished record. The conditions index that array by position, so they rely on the members
 * arriving in the order of the row's symbols.
 */
#include "base/geometry/FRConstants.h"
#include "holes/generic/FRCompHole.h"

namespace {

// What a check reads of one member: taper angle, first and second radius, depth.
struct Seg {
  double a = 0.0, r = 0.0, s = 0.0, d = 0.0;
};

// The longest rows have five symbols, and conditions and parameters index up to m[4]. A row with
// more symbols needs a larger value here.
constexpr int kMaxMembers = 5;
// Limits radii, not diameters: with the tolerance, a diameter of 100 still passes.
constexpr double kMaxRadius = 50.0;

// Straight and Tapered both accept an angle of exactly FR_RESABS, so they are not strict opposites
// at that one value.
bool Straight(const Seg& m) { return -FR_RESABS <= m.a && m.a <= FR_RESABS; }
bool Tapered(const Seg& m) { return m.a >= FR_RESABS || m.a <= -FR_RESABS; }
bool Le(double x, double y) { return x <= y + FR_RESABS; }  // x <= y + e
bool Eq(double x, double y) { return x <= y + FR_RESABS && y - FR_RESABS <= x; }
// Demands a real step of at least the tolerance, so equal radii fail here while they pass Le and
// Eq.
bool StepDown(double narrow, double wide) { return narrow + FR_RESABS <= wide; }
bool InRange(double r) { return r <= kMaxRadius + FR_RESABS; }

using Condition = bool (*)(const Seg* m);
// One named parameter: what it takes of which member.
enum Quantity { kDepth, kDiameter, kAngle };
// The member index counts from 0 in symbol order, and a diameter is taken from the first radius of
// that member.
struct ParamSpec {
  const char* name;
  Quantity quantity;
  int member;
};

struct DefaultType {
  const char* name;
  std::vector<std::string> symbols;
  int minMembers;
  int lastCheck;   // the member whose failed read rejects the group; -1 none
  int lastParams;  // the same for the parameters
  Condition condition;
  std::vector<ParamSpec> parameters;  // in the order they are set
};

// Types 1 and 2 share their symbols and differ only in how the inner cone meets the wide cylinder.
// With a cylinder of radius 10 and a cone from 8 to 5, StepDown(8, 10) holds and the hole is type
// 1; with a cone from 10 to 5 the radii are flush and it is type 2.
bool Type1Or2(const Seg* m, bool stepDown) {
  return Straight(m[1]) && Straight(m[3]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
         (stepDown ? StepDown(m[2].r, m[1].r) : Eq(m[1].r, m[2].r)) && Eq(m[3].r, m[2].s) &&
         Le(m[3].r, m[1].r) && InRange(m[3].r) && InRange(m[1].r) && Eq(m[3].r, m[4].r);
}

// The order is visible to callers, because a record numbers its parameters from the newest: here
// "AA" becomes parameter 1 and "CT" parameter 7. The rows copy this list when the table is first
// built, so it has to be initialised before that.
const std::vector<ParamSpec> kType1Parameters = {
    {"CT", kDepth, 0}, {"DD", kDiameter, 1}, {"DT", kDepth, 1}, {"HD", kDiameter, 3},
    {"HT", kDepth, 3}, {"AT", kDepth, 4},    {"AA", kAngle, 4}};

// A row's position is its type number less one and also its place in the default list, so
// inserting or moving a row renumbers the types. The table is static because the template lambdas
// keep references to its rows.
const std::vector<DefaultType>& Types() {
  static const std::vector<DefaultType> types = {
      {"HOLE",
       {"COND", "CYL", "COND", "CYL", "CONAPX"},
       5,
       4,
       4,
       [](const Seg* m) { return Type1Or2(m, true); },
       kType1Parameters},
      {"HOLE",
       {"COND", "CYL", "COND", "CYL", "CONAPX"},
       5,
       4,
       4,
       [](const Seg* m) { return Type1Or2(m, false); },
       kType1Parameters},
      {"HOLE",
       {"COND", "CYL", "COND", "CYL"},
       4,
       2,
       2,
       [](const Seg* m) {
         // The flush form of type 2 without a tip, for example radii 10, a cone from 10 to 5, then
         // 5.
         return Straight(m[1]) && Straight(m[3]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                Eq(m[1].r, m[2].r) && Eq(m[3].r, m[2].s) && Le(m[3].r, m[1].r) && InRange(m[3].r) &&
                InRange(m[1].r);
       },
       {{"CT", kDepth, 0},
        {"DD", kDiameter, 1},
        {"DT", kDepth, 1},
        {"HD", kDiameter, 3},
        {"HT", kDepth, 3}}},
      {"HOLECTRBORE",
       {"CYL", "COND", "CYL", "CONAPX"},
       4,
       3,
       3,
       [](const Seg* m) {
         // The cone must meet both cylinders without a step: radii 10, a cone from 10 to 6, 6 and
         // a tip starting at 6 pass.
         return Straight(m[0]) && Straight(m[2]) && Eq(m[0].r, m[1].r) && Eq(m[2].r, m[1].s) &&
                Le(m[2].r, m[0].r) && InRange(m[2].r) && InRange(m[0].r) && Eq(m[2].r, m[3].r);
       },
       {{"DD", kDiameter, 0},
        {"DT", kDepth, 0},
        {"HD", kDiameter, 2},
        {"HT", kDepth, 2},
        {"AT", kDepth, 3},
        {"AA", kAngle, 3}}},
      {"HOLECTRBORE",
       {"COND", "CYL", "CYL", "CONAPX"},
       4,
       3,
       3,
       [](const Seg* m) {
         // No cone joins the cylinders, so a true step is required: radii 10 and 6 pass, 10 and 10
         // do not. The step and the tip are compared with the second radius of member 2, while
         // "HD" comes from its first.
         return Straight(m[1]) && Straight(m[2]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                StepDown(m[2].s, m[1].r) && Eq(m[3].r, m[2].s) && InRange(m[2].s) &&
                InRange(m[1].r);
       },
       {{"CT", kDepth, 0},
        {"BD", kDiameter, 1},
        {"BT", kDepth, 1},
        {"HD", kDiameter, 2},
        {"HT", kDepth, 2},
        {"AT", kDepth, 3},
        {"AA", kAngle, 3}}},
      {"HOLECTRBORE",
       {"CYL", "COND", "CYL"},
       3,
       0,
       1,
       [](const Seg* m) {
         // The check insists on reading member 0 but the parameters insist on member 1. An unread
         // cone counts as radius 0 and so fails against a cylinder of ordinary size.
         return Straight(m[0]) && Straight(m[2]) && Eq(m[0].r, m[1].r) && Eq(m[2].r, m[1].s) &&
                Le(m[2].r, m[0].r) && InRange(m[2].r) && InRange(m[0].r);
       },
       // "AT" carries the straight member's angle here, kept where callers expect it.
       {{"HD", kDiameter, 2},
        {"HT", kDepth, 2},
        {"AT", kAngle, 0},
        {"DD", kDiameter, 0},
        {"DT", kDepth, 0}}},
      {"HOLECTRBORE",
       {"COND", "CYL", "CYL"},
       3,
       0,
       0,
       [](const Seg* m) {
         return Straight(m[1]) && Straight(m[2]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                StepDown(m[2].r, m[1].r) && InRange(m[2].r) && InRange(m[1].r);
       },
       {{"CT", kDepth, 0},
        {"BD", kDiameter, 1},
        {"BT", kDepth, 1},
        {"HD", kDiameter, 2},
        {"HT", kDepth, 2}}},
      {"HOLECTRBORE",
       {"CYL", "CYL", "CONAPX"},
       3,
       2,
       2,
       [](const Seg* m) {
         return Straight(m[0]) && Straight(m[1]) && StepDown(m[1].r, m[0].r) &&
                Eq(m[2].r, m[1].r) && InRange(m[1].r) && InRange(m[0].r);
       },
       {{"BD", kDiameter, 0},
        {"BT", kDepth, 0},
        {"HD", kDiameter, 1},
        {"HT", kDepth, 1},
        {"AT", kDepth, 2},
        {"AA", kAngle, 2}}},
      {"HOLE",
       {"COND", "CYL", "CONAPX"},
       3,
       2,
       2,
       [](const Seg* m) {
         // The cone's second radius must meet the cylinder, and its first gives "CD". A cone from
         // 8 to 5 over a cylinder of 5 records "CD" 16 and "HD" 10.
         return Straight(m[1]) && Tapered(m[0]) && Eq(m[0].s, m[1].r) && Eq(m[2].r, m[1].r) &&
                InRange(m[1].r);
       },
       {{"CT", kDepth, 0},
        {"CD", kDiameter, 0},
        {"HD", kDiameter, 1},
        {"HT", kDepth, 1},
        {"AT", kDepth, 2},
        {"AA", kAngle, 2}}},
      {"HOLECTRBORE",
       {"CYL", "CYL"},
       0,
       0,
       0,
       [](const Seg* m) {
         // The minimum of 0 switches the size guard off for this row, so the member count rests on
         // the two symbols having matched.
         return Straight(m[0]) && Straight(m[1]) && StepDown(m[1].r, m[0].r) && InRange(m[1].r) &&
                InRange(m[0].r);
       },
       {{"BD", kDiameter, 0}, {"BT", kDepth, 0}, {"HD", kDiameter, 1}, {"HT", kDepth, 1}}},
      {"HOLE",
       {"COND", "CYL"},
       2,
       -1,
       0,
       [](const Seg* m) {
         // With -1 no failed read rejects by itself, but an unread cone has angle 0 and fails
         // Tapered.
         return Straight(m[1]) && Tapered(m[0]) && Eq(m[0].s, m[1].r) && InRange(m[1].r);
       },
       {{"CT", kDepth, 0}, {"CD", kDiameter, 0}, {"HD", kDiameter, 1}, {"HT", kDepth, 1}}},
      {"HOLE",
       {"CYL", "CONAPX"},
       2,
       1,
       1,
       [](const Seg* m) { return Straight(m[0]) && Eq(m[1].r, m[0].r) && InRange(m[0].r); },
       {{"HD", kDiameter, 0}, {"HT", kDepth, 0}, {"AT", kDepth, 1}, {"AA", kAngle, 1}}},
  };
  return types;
}

// Reads up to kMaxMembers members; an unreadable one gives zeros. False when the member
// named last could not be read.
bool ReadMembers(GFHoleInfoInterface& source, const GFHoleList& members, int last, Seg* out) {
  // Only the member at index last decides the result; a failed read elsewhere shows up just as
  // zeros, which the condition then has to judge.
  bool lastRead = last < 0;
  for (int k = 0; k < kMaxMembers; ++k) {
    out[k] = Seg{};
    if (k >= static_cast<int>(members.size())) continue;
    FRPosition p;
    FRUnitVector axis;
    Seg s;
    // Reading into a fresh Seg keeps values half written by a failed call out of the result.
    if (source.GetHoleParams(members[k], p, axis, s.a, s.r, s.s, s.d)) {
      out[k] = s;
      if (k == last) lastRead = true;
    }
  }
  return lastRead;
}

}  // namespace

const char* FRCompHoleDefaultName(int type) {
  if (type < 1 || type > static_cast<int>(Types().size())) return nullptr;
  return Types()[type - 1].name;
}

std::unique_ptr<FRCompHoleTemplate> FRCompHoleDefaultTemplate(int type, const char* name) {
  if (type < 1 || type > static_cast<int>(Types().size())) return nullptr;
  const DefaultType& t = Types()[type - 1];
  // The direction is not used, since the matcher has already put the members in reading order.
  auto check = [&t](GFHoleInfoInterface& source, const GFHoleList& members, const FRUnitVector&,
                    const FRCompHoleTemplate&) {
    if (static_cast<int>(members.size()) < t.minMembers) return 0;
    Seg m[kMaxMembers];
    if (!ReadMembers(source, members, t.lastCheck, m)) return 0;
    return t.condition(m) ? 1 : 0;
  };
  auto params = [&t](GFHoleInfoInterface& source, FRCompHole& record, const FRCompHoleTemplate&) {
    GFHoleList members;
    // This list has five entries in every case. Those past the record's members are null and still
    // reach GetHoleParams, so a source has to accept a null handle.
    for (int k = 0; k < kMaxMembers; ++k) members.push_back(record.Member(k));
    Seg m[kMaxMembers];
    if (!ReadMembers(source, members, t.lastParams, m)) return 0;
    for (const ParamSpec& p : t.parameters) {
      const Seg& g = m[p.member];
      record.AddDoubleParameter(p.name, p.quantity == kDepth      ? g.d
                                        : p.quantity == kDiameter ? 2 * g.r
                                                                  : g.a);
    }
    return 1;
  };
  // The prefix flag is 0, so a built-in template has to cover the whole chain: a four-symbol row
  // does not match five segments.
  return std::make_unique<FRCompHoleTemplate>(name ? name : t.name, t.symbols, check, params, 0);
}

void FRCompHoleAppendDefaultTemplates(FRCompHoleTemplateList& list) {
  for (int type = 1; type <= static_cast<int>(Types().size()); ++type) {
    list.push_back(FRCompHoleDefaultTemplate(type, nullptr));
  }
}
