/*
 * Holds the data side of compound hole recognition: symbol names and their numbers, the record of
 * a recognised hole, and the template describing one. A template turns its symbol names into
 * numbers once, on construction, and carries a check and a parameter function. The parameter
 * function receives the record and can add named values to it, which ParameterString then writes
 * out as one '#'-separated text. User templates fit plain C callbacks into the same two function
 * slots.
 */
#include "holes/generic/FRCompHole.h"

#include <cstdio>
#include <string_view>

namespace {
// The position in the table is the symbol's number, so entries must stay in step with the symbol
// constants; Name relies on this for UNDEFINED_SYMBOL.
const char* const kSymbolNames[] = {"EMPTY_STRING", "UNDEFINED_SYMBOL", "CYL", "CONE", "COND",
                                    "CONI",         "CONAPX",           "+",   "-"};
constexpr int kSymbolCount = static_cast<int>(sizeof kSymbolNames / sizeof kSymbolNames[0]);
}  // namespace

const char* FRCompHoleSymbolTable::Name(int symbol) {
  return symbol >= 0 && symbol < kSymbolCount ? kSymbolNames[symbol]
                                              : kSymbolNames[UNDEFINED_SYMBOL];
}

int FRCompHoleSymbolTable::Lookup(const char* name) {
  if (!name) return UNDEFINED_SYMBOL;
  for (int i = 0; i < kSymbolCount; ++i) {
    // The match is exact, including case: "CYL" gives 2, "cyl" gives UNDEFINED_SYMBOL.
    if (std::string_view(name) == kSymbolNames[i]) return i;
  }
  return UNDEFINED_SYMBOL;
}

// Folds the edge classes into the two sign symbols; class 4 and any value outside 0 to 6 get no
// sign.
const char* FRCompHoleConvexityName(int edgeClass) {
  switch (edgeClass) {
    case 0:
    case 2:
    case 5:
      return "+";
    case 1:
    case 3:
    case 6:
      return "-";
    default:
      return "";
  }
}

FRCompHole::FRCompHole(const std::string& name, const GFHoleList& members,
                       const FRUnitVector& direction)
    : m_name(name),
      m_members(members),
      m_memberCount(static_cast<int>(members.size())),
      m_direction(direction) {}

void* FRCompHole::Member(int i) const {
  if (i < 0 || i >= m_memberCount || i >= static_cast<int>(m_members.size())) return nullptr;
  return m_members[i];
}

void FRCompHole::AddDoubleParameter(const char* name, double value) {
  FRCompHoleParam p;
  p.name = name ? name : "";
  p.kind = 2;
  p.d = value;
  m_params.push_back(std::move(p));
}

void FRCompHole::AddParameter(const char* name, const FRCompHoleParamValue& value) {
  FRCompHoleParam p;
  p.name = name ? name : "";
  p.kind = value.kind;
  // The kind selects which field of value is read. A kind outside 0 to 3 is stored without a
  // value, and a null string leaves the text at its default.
  if (value.kind == 0 || value.kind == 1) p.i = value.value.i;
  if (value.kind == 2) p.d = value.value.d;
  if (value.kind == 3 && value.value.s) p.s = value.value.s;
  m_params.push_back(std::move(p));
}

const FRCompHoleParam* FRCompHole::GetParameter(int j) const {
  const int n = GetParameterCount();
  if (j < 1 || j > n) return nullptr;
  // Numbering starts at 1 with the newest parameter: of three, j = 1 gives index 2 and j = 3 gives
  // index 0.
  return &m_params[n - j];
}

std::string FRCompHole::ParameterString() const {
  std::string pieces;
  char number[64];
  for (int j = 1; j <= GetParameterCount(); ++j) {
    const FRCompHoleParam& p = *GetParameter(j);
    switch (p.kind) {
      case 0:
      case 1:
        std::snprintf(number, sizeof number, "%d", p.i);
        pieces += "#" + p.name + "#" + number;
        break;
      case 2:
        std::snprintf(number, sizeof number, "%.6f", p.d);
        pieces += "#" + p.name + "#" + number;
        break;
      case 3:
        pieces += "#" + p.name + "#" + p.s;
        break;
      default:
        break;
    }
  }
  std::string ids = " ";
  for (int k = 0; k < m_memberCount; ++k) {
    std::snprintf(number, sizeof number, "%d  ", m_baseId);
    ids += number;
  }
  // The two extra entries are Name and Basic Feature Ids. A hole H1 with one member, base id 7 and
  // a double D of 0.5 gives "3#Name#H1#Basic Feature Ids# 7  #D#0.500000". Parameters of an
  // unknown kind are counted but not written.
  std::snprintf(number, sizeof number, "%d", GetParameterCount() + 2);
  return std::string(number) + "#Name#" + m_name + "#Basic Feature Ids#" + ids + pieces;
}

FRCompHoleTemplate::FRCompHoleTemplate(const std::string& name,
                                       const std::vector<std::string>& symbols, HoleCheck check,
                                       ParamFunction params, int prefixFlag)
    : m_name(name), m_prefix(prefixFlag), m_check(std::move(check)), m_params(std::move(params)) {
  // An unknown name is not refused but becomes UNDEFINED_SYMBOL, so the sequence keeps its length.
  for (const std::string& s : symbols)
    m_symbols.push_back(FRCompHoleSymbolTable::Lookup(s.c_str()));
}

std::unique_ptr<FRCompHoleTemplate> FRCompHoleUserTemplate(const char* name,
                                                           const std::vector<std::string>& symbols,
                                                           int (*check)(void*),
                                                           int (*params)(void*), int prefixFlag) {
  auto t = std::make_unique<FRCompHoleTemplate>(
      name ? name : "", symbols,
      [](GFHoleInfoInterface&, const GFHoleList& members, const FRUnitVector&,
         const FRCompHoleTemplate& self) {
        // The callbacks are read from the template at call time, which is why they can be set
        // after construction. Without a check, the hole is accepted.
        if (!self.userHoleCheck) return 1;
        // The callback signature takes a plain void*, hence the cast; the list is const to the
        // caller and must not be changed by the callback.
        return self.userHoleCheck(const_cast<GFHoleList*>(&members));
      },
      [](GFHoleInfoInterface&, FRCompHole& record, const FRCompHoleTemplate& self) {
        // The callback's return value is ignored: this step reports 1 either way.
        if (self.userParams) (void)self.userParams(&record);
        return 1;
      },
      prefixFlag);
  t->userHoleCheck = check;
  t->userParams = params;
  return t;
}
