// The mappers' compound-hole matcher: their template set carried over to the hole library's
// chains through the compound-hole recogniser, and its records back as matches.

#include "features/FRHoleFeature.h"
#include "holes/generic/FRCompHole.h"
#include "mappers/CompoundHoleTemplates.h"

namespace fr::mappers {
namespace {

// The four values the mappers' checks read, as the source reads them: radius at extent 1
// and 2, draft, depth; zeros for a hole without parameters.
std::vector<CompoundHoleSegment> SegmentsOf(GFHoleInfoInterface& source, const GFHoleList& holes) {
  std::vector<CompoundHoleSegment> out;
  for (void* h : holes) {
    // A fresh segment for each hole keeps values of the previous one from leaking in when the
    // parameters cannot be read. One segment is pushed per hole, so index k here is member k
    // there.
    CompoundHoleSegment s;
    FRPosition point;
    FRUnitVector axis;
    (void)source.GetHoleParams(h, point, axis, s.draft, s.r2, s.r1, s.depth);
    out.push_back(s);
  }
  return out;
}

// A positive builtinNumber selects a library template, and only the name is passed along: symbols,
// callbacks and flag of t go unused. Otherwise the library's callbacks are wrapped so that the
// mappers' functions see plain segments instead of hole handles.
std::unique_ptr<FRCompHoleTemplate> Convert(const CompoundHoleTemplate& t) {
  if (t.builtinNumber > 0) return FRCompHoleDefaultTemplate(t.builtinNumber, t.name.c_str());
  // Copied out of t because the lambdas capture them by value and may run after t is gone.
  const CompoundHolePredicate predicate = t.predicate;
  const CompoundHoleParameterCallback parameters = t.parameters;
  return std::make_unique<FRCompHoleTemplate>(
      t.name, t.symbols,
      [predicate](GFHoleInfoInterface& source, const GFHoleList& members, const FRUnitVector&,
                  const FRCompHoleTemplate&) {
        // Without a predicate, a chain that fits the symbols is accepted as it is.
        return predicate ? predicate(SegmentsOf(source, members)) : 1;
      },
      [parameters](GFHoleInfoInterface& source, FRCompHole& record, const FRCompHoleTemplate&) {
        if (!parameters) return 1;
        GFHoleList members;
        for (int k = 0; k < record.GetMemberCount(); ++k) members.push_back(record.Member(k));
        CompoundHoleParameters values;
        const int answer = parameters(SegmentsOf(source, members), values);
        // Values are recorded whatever the answer is, even when the callback returns 0.
        for (const auto& v : values) record.AddDoubleParameter(v.first.c_str(), v.second);
        return answer;
      },
      t.flag);
}

CompoundHoleMatch MatchOf(const FRCompHole& record) {
  CompoundHoleMatch m;
  m.name = record.GetName();
  for (int k = 0; k < record.GetMemberCount(); ++k) {
    m.members.push_back(static_cast<FRHoleFeature*>(record.Member(k)));
  }
  m.direction = record.GetDirection();
  // Parameters are numbered from 1 and read from the highest down, so a record with three yields
  // 3, 2, 1 in the match.
  for (int j = record.GetParameterCount(); j >= 1; --j) {
    const FRCompHoleParam* p = record.GetParameter(j);
    // Only kind 2 has its d read; a parameter of another kind keeps its name but reports 0.0.
    m.parameters.emplace_back(p->name, p->kind == 2 ? p->d : 0.0);
  }
  return m;
}

class Adapter : public CompoundHoleMatcher {
 public:
  // Appends to out and never clears it. Null templates and those that fail to convert are skipped,
  // the rest keep their order. With no usable template, no chains or a matcher answer of 0, out
  // stays as it was.
  void Extract(const AFRList<FRHoleChain*>& chains,
               const std::vector<const CompoundHoleTemplate*>& templates,
               std::vector<CompoundHoleMatch>& out) override {
    FRCompHoleTemplateList list;
    for (const CompoundHoleTemplate* t : templates) {
      if (!t) continue;
      if (auto converted = Convert(*t)) list.push_back(std::move(converted));
    }
    if (list.empty() || chains.num_entry() == 0) return;
    GFGhlInfoInterface source(&chains);
    FRCompHoleList records;
    if (!afr_match_compholes(&source, FRUnitVector(), list, records)) return;
    for (const auto& r : records) out.push_back(MatchOf(*r));
  }

  std::unique_ptr<CompoundHoleTemplate> MakeUserTemplate(const char* name,
                                                         const AFRList<int>& faces,
                                                         int flag) override {
    std::unique_ptr<FRCompHoleTemplate> made = FRCompHoleTemplateFromFaces(name, faces, flag);
    if (!made) return nullptr;
    auto t = std::make_unique<CompoundHoleTemplate>();
    t->name = made->GetName();
    // The library keeps symbols as codes, while the mappers' template holds names, the form
    // Convert passes back.
    for (int s : made->GetSymbols()) t->symbols.emplace_back(FRCompHoleSymbolTable::Name(s));
    t->flag = flag;
    return t;
  }
};

}  // namespace

// One adapter, built on the first call and shared by all callers, who must not delete it. It has
// no data members, so nothing carries over between extractions.
CompoundHoleMatcher& HoleLibraryCompoundHoleMatcher() {
  static Adapter adapter;
  return adapter;
}

}  // namespace fr::mappers
