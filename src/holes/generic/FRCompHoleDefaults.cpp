#include "holes/generic/FRCompHole.h"

#include "base/geometry/FRConstants.h"

namespace {

// What a check reads of one member: taper angle, first and second radius, depth.
struct Seg {
  double a = 0.0, r = 0.0, s = 0.0, d = 0.0;
};

constexpr int kMaxMembers = 5;
constexpr double kMaxRadius = 50.0;

bool Straight(const Seg& m) { return -FR_RESABS <= m.a && m.a <= FR_RESABS; }
bool Tapered(const Seg& m) { return m.a >= FR_RESABS || m.a <= -FR_RESABS; }
bool Le(double x, double y) { return x <= y + FR_RESABS; }  // x <= y + e
bool Eq(double x, double y) { return x <= y + FR_RESABS && y - FR_RESABS <= x; }
bool StepDown(double narrow, double wide) { return narrow + FR_RESABS <= wide; }
bool InRange(double r) { return r <= kMaxRadius + FR_RESABS; }

using Condition = bool (*)(const Seg* m);
using Recorder = void (*)(const Seg* m, FRCompHole& h);

struct DefaultType {
  const char* name;
  std::vector<std::string> symbols;
  int minMembers;
  int lastCheck;   // the member whose failed read rejects the group; -1 none
  int lastParams;  // the same for the parameters
  Condition condition;
  Recorder record;
};

bool Type1Or2(const Seg* m, bool stepDown) {
  return Straight(m[1]) && Straight(m[3]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
         (stepDown ? StepDown(m[2].r, m[1].r) : Eq(m[1].r, m[2].r)) && Eq(m[3].r, m[2].s) &&
         Le(m[3].r, m[1].r) && InRange(m[3].r) && InRange(m[1].r) && Eq(m[3].r, m[4].r);
}

void Record1(const Seg* m, FRCompHole& h) {
  h.AddDoubleParameter("CT", m[0].d);
  h.AddDoubleParameter("DD", 2 * m[1].r);
  h.AddDoubleParameter("DT", m[1].d);
  h.AddDoubleParameter("HD", 2 * m[3].r);
  h.AddDoubleParameter("HT", m[3].d);
  h.AddDoubleParameter("AT", m[4].d);
  h.AddDoubleParameter("AA", m[4].a);
}

const std::vector<DefaultType>& Types() {
  static const std::vector<DefaultType> types = {
      {"HOLE", {"COND", "CYL", "COND", "CYL", "CONAPX"}, 5, 4, 4,
       [](const Seg* m) { return Type1Or2(m, true); }, Record1},
      {"HOLE", {"COND", "CYL", "COND", "CYL", "CONAPX"}, 5, 4, 4,
       [](const Seg* m) { return Type1Or2(m, false); }, Record1},
      {"HOLE", {"COND", "CYL", "COND", "CYL"}, 4, 2, 2,
       [](const Seg* m) {
         return Straight(m[1]) && Straight(m[3]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                Eq(m[1].r, m[2].r) && Eq(m[3].r, m[2].s) && Le(m[3].r, m[1].r) &&
                InRange(m[3].r) && InRange(m[1].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("CT", m[0].d);
         h.AddDoubleParameter("DD", 2 * m[1].r);
         h.AddDoubleParameter("DT", m[1].d);
         h.AddDoubleParameter("HD", 2 * m[3].r);
         h.AddDoubleParameter("HT", m[3].d);
       }},
      {"HOLECTRBORE", {"CYL", "COND", "CYL", "CONAPX"}, 4, 3, 3,
       [](const Seg* m) {
         return Straight(m[0]) && Straight(m[2]) && Eq(m[0].r, m[1].r) && Eq(m[2].r, m[1].s) &&
                Le(m[2].r, m[0].r) && InRange(m[2].r) && InRange(m[0].r) && Eq(m[2].r, m[3].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("DD", 2 * m[0].r);
         h.AddDoubleParameter("DT", m[0].d);
         h.AddDoubleParameter("HD", 2 * m[2].r);
         h.AddDoubleParameter("HT", m[2].d);
         h.AddDoubleParameter("AT", m[3].d);
         h.AddDoubleParameter("AA", m[3].a);
       }},
      {"HOLECTRBORE", {"COND", "CYL", "CYL", "CONAPX"}, 4, 3, 3,
       [](const Seg* m) {
         return Straight(m[1]) && Straight(m[2]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                StepDown(m[2].s, m[1].r) && Eq(m[3].r, m[2].s) && InRange(m[2].s) &&
                InRange(m[1].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("CT", m[0].d);
         h.AddDoubleParameter("BD", 2 * m[1].r);
         h.AddDoubleParameter("BT", m[1].d);
         h.AddDoubleParameter("HD", 2 * m[2].r);
         h.AddDoubleParameter("HT", m[2].d);
         h.AddDoubleParameter("AT", m[3].d);
         h.AddDoubleParameter("AA", m[3].a);
       }},
      {"HOLECTRBORE", {"CYL", "COND", "CYL"}, 3, 0, 1,
       [](const Seg* m) {
         return Straight(m[0]) && Straight(m[2]) && Eq(m[0].r, m[1].r) && Eq(m[2].r, m[1].s) &&
                Le(m[2].r, m[0].r) && InRange(m[2].r) && InRange(m[0].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("HD", 2 * m[2].r);
         h.AddDoubleParameter("HT", m[2].d);
         // The straight member's angle, kept under this name where callers expect it.
         h.AddDoubleParameter("AT", m[0].a);
         h.AddDoubleParameter("DD", 2 * m[0].r);
         h.AddDoubleParameter("DT", m[0].d);
       }},
      {"HOLECTRBORE", {"COND", "CYL", "CYL"}, 3, 0, 0,
       [](const Seg* m) {
         return Straight(m[1]) && Straight(m[2]) && Tapered(m[0]) && Le(m[1].r, m[0].s) &&
                StepDown(m[2].r, m[1].r) && InRange(m[2].r) && InRange(m[1].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("CT", m[0].d);
         h.AddDoubleParameter("BD", 2 * m[1].r);
         h.AddDoubleParameter("BT", m[1].d);
         h.AddDoubleParameter("HD", 2 * m[2].r);
         h.AddDoubleParameter("HT", m[2].d);
       }},
      {"HOLECTRBORE", {"CYL", "CYL", "CONAPX"}, 3, 2, 2,
       [](const Seg* m) {
         return Straight(m[0]) && Straight(m[1]) && StepDown(m[1].r, m[0].r) &&
                Eq(m[2].r, m[1].r) && InRange(m[1].r) && InRange(m[0].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("BD", 2 * m[0].r);
         h.AddDoubleParameter("BT", m[0].d);
         h.AddDoubleParameter("HD", 2 * m[1].r);
         h.AddDoubleParameter("HT", m[1].d);
         h.AddDoubleParameter("AT", m[2].d);
         h.AddDoubleParameter("AA", m[2].a);
       }},
      {"HOLE", {"COND", "CYL", "CONAPX"}, 3, 2, 2,
       [](const Seg* m) {
         return Straight(m[1]) && Tapered(m[0]) && Eq(m[0].s, m[1].r) && Eq(m[2].r, m[1].r) &&
                InRange(m[1].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("CT", m[0].d);
         h.AddDoubleParameter("CD", 2 * m[0].r);
         h.AddDoubleParameter("HD", 2 * m[1].r);
         h.AddDoubleParameter("HT", m[1].d);
         h.AddDoubleParameter("AT", m[2].d);
         h.AddDoubleParameter("AA", m[2].a);
       }},
      {"HOLECTRBORE", {"CYL", "CYL"}, 0, 0, 0,
       [](const Seg* m) {
         return Straight(m[0]) && Straight(m[1]) && StepDown(m[1].r, m[0].r) && InRange(m[1].r) &&
                InRange(m[0].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("BD", 2 * m[0].r);
         h.AddDoubleParameter("BT", m[0].d);
         h.AddDoubleParameter("HD", 2 * m[1].r);
         h.AddDoubleParameter("HT", m[1].d);
       }},
      {"HOLE", {"COND", "CYL"}, 2, -1, 0,
       [](const Seg* m) {
         return Straight(m[1]) && Tapered(m[0]) && Eq(m[0].s, m[1].r) && InRange(m[1].r);
       },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("CT", m[0].d);
         h.AddDoubleParameter("CD", 2 * m[0].r);
         h.AddDoubleParameter("HD", 2 * m[1].r);
         h.AddDoubleParameter("HT", m[1].d);
       }},
      {"HOLE", {"CYL", "CONAPX"}, 2, 1, 1,
       [](const Seg* m) { return Straight(m[0]) && Eq(m[1].r, m[0].r) && InRange(m[0].r); },
       [](const Seg* m, FRCompHole& h) {
         h.AddDoubleParameter("HD", 2 * m[0].r);
         h.AddDoubleParameter("HT", m[0].d);
         h.AddDoubleParameter("AT", m[1].d);
         h.AddDoubleParameter("AA", m[1].a);
       }},
  };
  return types;
}

// Reads up to kMaxMembers members; an unreadable one gives zeros. False when the member
// named last could not be read.
bool ReadMembers(GFHoleInfoInterface& source, const GFHoleList& members, int last, Seg* out) {
  bool lastRead = last < 0;
  for (int k = 0; k < kMaxMembers; ++k) {
    out[k] = Seg{};
    if (k >= static_cast<int>(members.size())) continue;
    FRPosition p;
    FRUnitVector axis;
    Seg s;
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
  auto check = [&t](GFHoleInfoInterface& source, const GFHoleList& members, const FRUnitVector&,
                    const FRCompHoleTemplate&) {
    if (static_cast<int>(members.size()) < t.minMembers) return 0;
    Seg m[kMaxMembers];
    if (!ReadMembers(source, members, t.lastCheck, m)) return 0;
    return t.condition(m) ? 1 : 0;
  };
  auto params = [&t](GFHoleInfoInterface& source, FRCompHole& record, const FRCompHoleTemplate&) {
    GFHoleList members;
    for (int k = 0; k < kMaxMembers; ++k) members.push_back(record.Member(k));
    Seg m[kMaxMembers];
    if (!ReadMembers(source, members, t.lastParams, m)) return 0;
    t.record(m, record);
    return 1;
  };
  return std::make_unique<FRCompHoleTemplate>(name ? name : t.name, t.symbols, check, params, 0);
}

void FRCompHoleAppendDefaultTemplates(FRCompHoleTemplateList& list) {
  for (int type = 1; type <= static_cast<int>(Types().size()); ++type) {
    list.push_back(FRCompHoleDefaultTemplate(type, nullptr));
  }
}
