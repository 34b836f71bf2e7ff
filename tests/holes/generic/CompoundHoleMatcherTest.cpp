// The matcher's own rules on a scripted hole source: which orientation is read, which of two
// templates wins, prefix templates, the default checks' bounds, records and their strings,
// and a source that never hands out a group.

#include "base/geometry/FRConstants.h"
#include "core/api/AfrCompHoles.h"
#include "holes/generic/FRCompHole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Rad45() { return 0.785398163397448; }

// One scripted segment: taper angle, first and second radius, depth, its axis's z sense.
struct Seg {
  double a, r, s, d;
  // Either 1 or -1. With -1 the segment's axis runs against the chain, so r is the radius at the
  // end met last when the chain is read along +z.
  double axisZ = 1.0;
};
// Addresses of these chains and of their segments serve as the opaque handles the matcher passes
// around, so neither vector may grow or shrink while a source or a found record still uses them.
struct Chain {
  std::vector<Seg> segs;
  int through = 1;
};

// Hands the matcher prepared chains in place of recognised geometry. Control runs from
// GetChainList through GetCoaxialHoleList, which moves one chain into a group, to
// GetConnectedHoles, which unpacks that chain into its segments; the remaining queries then take
// segment handles.
class Scripted : public GFHoleInfoInterface {
 public:
  // Keeps a reference, not a copy: the vector must outlive the source, and a flag a test changes
  // between two runs is seen by the second.
  explicit Scripted(std::vector<Chain>& chains) : m_chains(chains) {}
  int SetCircularHoleList(const void*) override { return 1; }
  GFHoleList GetChainList() override {
    GFHoleList out;
    for (Chain& c : m_chains) out.push_back(&c);
    return out;
  }
  int GetNumberOfCircularHoles() override { return static_cast<int>(m_chains.size()); }
  int RetainDepressionHoleChains(GFHoleList&) override { return 1; }
  int RetainSetUpAllignedHoles() override { return 1; }
  // The position is left as the caller set it; only the axis and the four numbers are scripted.
  int GetHoleParams(void* hole, FRPosition&, FRUnitVector& axis, double& angle, double& r,
                    double& s, double& d) override {
    if (!hole) return 0;
    const Seg& g = *static_cast<Seg*>(hole);
    axis = FRUnitVector::FromNormalised(0, 0, g.axisZ);
    angle = g.a;
    r = g.r;
    s = g.s;
    d = g.d;
    return 1;
  }
  // The call is counted before the stuck test, so a refused call counts too. Otherwise each call
  // moves exactly one entry into the group, which lets a loop over the entries end.
  int GetCoaxialHoleList(GFHoleList& entries, FRUnitVector&, GFHoleList& group) override {
    ++coaxialCalls;
    if (stuck || entries.empty()) return 0;
    group.push_back(entries.front());
    entries.erase(entries.begin());
    return 1;
  }
  // The group must not be empty, since its front is read unchecked. The fixed base id 7 is what
  // the template test later expects to find in its record.
  int GetConnectedHoles(GFHoleList& group, GFHoleList& chain, const std::vector<int>&, int&,
                        int& baseId) override {
    Chain* c = static_cast<Chain*>(group.front());
    group.erase(group.begin());
    for (Seg& g : c->segs) chain.push_back(&g);
    baseId = 7;
    return 1;
  }
  int GetHoleFeatureID(void*) override { return -1; }
  // Answers +z whatever the chain holds, so a record pointing along -z can only have been turned
  // about by the matcher.
  int GetChainDirection(GFHoleList&, FRUnitVector& direction, const FRUnitVector&, int) override {
    direction = FRUnitVector::FromNormalised(0, 0, 1);
    return 1;
  }
  // The chain is recognised by the address of its first or last segment, so it is found in either
  // reading order. An unknown chain counts as blind; an empty one must not be passed.
  int IsChainThrough(GFHoleList& chain) override {
    for (Chain& c : m_chains) {
      for (Seg& g : c.segs) {
        if (&g == chain.front() || &g == chain.back()) return c.through;
      }
    }
    return 0;
  }
  // A cone closes in an apex when either end radius is practically zero, so the answer does not
  // depend on which way its axis runs.
  int IsConeAtApex(void* hole, int) override {
    const Seg& g = *static_cast<Seg*>(hole);
    return g.r < FR_KERN_RESABS || g.s < FR_KERN_RESABS;
  }
  int IsSpherical(void*) override { return 0; }
  int IsToroidal(void*) override { return 0; }

  bool stuck = false;
  int coaxialCalls = 0;

 private:
  std::vector<Chain>& m_chains;
};

// Builds a template whose check ignores the geometry and returns the given answer, so that only
// symbols, order and the prefix flag decide a match. It has no parameter function.
std::unique_ptr<FRCompHoleTemplate> Accepting(const char* name, std::vector<std::string> symbols,
                                              int answer = 1, int prefix = 0) {
  return std::make_unique<FRCompHoleTemplate>(
      name, symbols,
      [answer](GFHoleInfoInterface&, const GFHoleList&, const FRUnitVector&,
               const FRCompHoleTemplate&) { return answer; },
      nullptr, prefix);
}

TEST(CompoundHoleMatcher, AThroughChainIsAlsoReadFromItsOtherEnd) {
  // The cone's own axis runs from its wide end (radius 0.01) to its narrow one, against the
  // chain: read along +z it widens toward the far end (CYL CONI); turned about, the chain
  // reads COND CYL, the countersink.
  std::vector<Chain> chains = {
      {{{0.0, 0.005, 0.005, 0.015}, {Rad45(), 0.010, 0.005, 0.005, -1.0}}, 1}};
  Scripted source(chains);
  FRCompHoleTemplateList templates;
  templates.push_back(FRCompHoleDefaultTemplate(11, "HOLECTRSUNK"));
  FRCompHoleList found;
  ASSERT_EQ(afr_match_compholes(&source, FRUnitVector(), templates, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetName(), "HOLECTRSUNK");
  EXPECT_NEAR(found[0]->GetDirection().z(), -1.0, 1e-12);
  // The members follow the turned reading: the cone, last in the script, comes first.
  EXPECT_EQ(found[0]->Member(0), &chains[0].segs[1]);
  EXPECT_EQ(found[0]->Member(1), &chains[0].segs[0]);
  // A blind chain is read one way only.
  chains[0].through = 0;
  // The first run's record has to go, or the list could not show that the second run matched
  // nothing. The return value stays 1 because it reports that the run took place, not that a hole
  // was found.
  found.clear();
  ASSERT_EQ(afr_match_compholes(&source, FRUnitVector(), templates, found), 1);
  EXPECT_TRUE(found.empty());
}

TEST(CompoundHoleMatcher, TemplatesAreTriedInOrderAndPrefixesOnlyWhenFlagged) {
  // Both segments are cylinders, so the chain reads CYL CYL; being blind, it is not tried from its
  // other end.
  std::vector<Chain> chains = {{{{0.0, 0.01, 0.01, 0.006}, {0.0, 0.005, 0.005, 0.014}}, 0}};
  Scripted source(chains);
  struct Case {
    const char* description;
    std::vector<std::pair<std::vector<std::string>, int>> templates;  // symbols, check answer
    const char* expected;  // the winner's name, null for none
  };
  const Case cases[] = {
      {"both accept: the first", {{{"CYL", "CYL"}, 1}, {{"CYL", "CYL"}, 1}}, "T0"},
      {"first rejects: the second", {{{"CYL", "CYL"}, 0}, {{"CYL", "CYL"}, 1}}, "T1"},
      {"a longer template", {{{"CYL", "CYL", "CONAPX"}, 1}}, nullptr},
      {"a shorter one without the prefix flag", {{{"CYL"}, 1}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    FRCompHoleTemplateList templates;
    for (size_t i = 0; i < c.templates.size(); ++i) {
      // Templates are named by position, T0 then T1, so the record's name tells which one won.
      templates.push_back(Accepting(("T" + std::to_string(i)).c_str(), c.templates[i].first,
                                    c.templates[i].second));
    }
    FRCompHoleList found;
    ASSERT_EQ(afr_match_compholes(&source, FRUnitVector(), templates, found), 1);
    if (!c.expected) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetName(), c.expected);
    EXPECT_EQ(found[0]->GetBaseId(), 7);
  }
  // With the prefix flag a shorter template takes the chain's first segments.
  FRCompHoleTemplateList templates;
  // One symbol against two segments: the flag allows the match, and the record holds only the
  // first segment.
  templates.push_back(Accepting("FIRST", {"CYL"}, 1, 1));
  FRCompHoleList found;
  ASSERT_EQ(afr_match_compholes(&source, FRUnitVector(), templates, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetMemberCount(), 1);
  EXPECT_EQ(found[0]->Member(0), &chains[0].segs[0]);
}

TEST(CompoundHoleMatcher, ASourceThatHandsOutNoGroupEndsTheRun) {
  std::vector<Chain> chains = {{{{0.0, 0.01, 0.01, 0.006}}, 0}};
  Scripted source(chains);
  // The source now returns 0 and leaves its entries in place, so a loop waiting only for them to
  // run out would never finish. The single counted call shows that the matcher stops at the first
  // refusal.
  source.stuck = true;
  FRCompHoleTemplateList templates;
  templates.push_back(Accepting("T", {"CYL"}));
  FRCompHoleList found;
  EXPECT_EQ(afr_match_compholes(&source, FRUnitVector(), templates, found), 1);
  EXPECT_EQ(source.coaxialCalls, 1);
  EXPECT_TRUE(found.empty());
}

TEST(CompoundHoleMatcher, NoTemplatesIsNoRun) {
  std::vector<Chain> chains = {{{{0.0, 0.01, 0.01, 0.006}}, 0}};
  Scripted source(chains);
  FRCompHoleTemplateList none;
  FRCompHoleList found;
  // The printed message is part of what is checked; reading the captured text ends the capture, so
  // the null source call below runs outside it.
  testing::internal::CaptureStdout();
  EXPECT_EQ(afr_match_compholes(&source, FRUnitVector(), none, found), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No compound hole template available\n");
  EXPECT_EQ(afr_match_compholes(nullptr, FRUnitVector(), none, found), 0);
}

// The default checks at their bounds (e = FR_RESABS): a counterbore must step down by e, a
// drilled hole's radius may pass 50 by at most e.
TEST(CompoundHoleMatcher, DefaultChecksHoldTheirBounds) {
  const double e = FR_RESABS;
  struct Case {
    int type;
    std::vector<Seg> segs;
    int expected;
  };
  // For type 10, a step from 10 to 9.9 passes, while a step of e / 2 or a widening fails. For type
  // 12, radius 50 + e / 2 passes and 50 + 2e fails. For type 11 the cone's taper angle must reach
  // e: e / 2 is too flat.
  const Case cases[] = {
      {10, {{0, 10, 10, 1}, {0, 9.9, 9.9, 1}}, 1},
      {10, {{0, 10, 10, 1}, {0, 10 - e / 2, 10 - e / 2, 1}}, 0},
      {10, {{0, 9.9, 9.9, 1}, {0, 10, 10, 1}}, 0},
      {12, {{0, 50 + e / 2, 50 + e / 2, 1}, {0.9, 50 + e / 2, 0, 1}}, 1},
      {12, {{0, 50 + 2 * e, 50 + 2 * e, 1}, {0.9, 50 + 2 * e, 0, 1}}, 0},
      {11, {{e, 0.01, 0.005, 1}, {0, 0.005, 0.005, 1}}, 1},
      {11, {{e / 2, 0.01, 0.005, 1}, {0, 0.005, 0.005, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<Chain> chains = {{c.segs, 0}};
    Scripted source(chains);
    auto t = FRCompHoleDefaultTemplate(c.type, nullptr);
    GFHoleList members;
    for (Seg& g : chains[0].segs) members.push_back(&g);
    // The check is called directly on the members in scripted order, so symbol matching and the
    // choice of direction play no part.
    EXPECT_EQ(t->GetHoleCheck()(source, members, FRUnitVector(), *t), c.expected);
  }
  EXPECT_EQ(FRCompHoleDefaultTemplate(13, nullptr), nullptr);
  EXPECT_EQ(FRCompHoleDefaultTemplate(0, nullptr), nullptr);
}

TEST(CompoundHoleRecord, ParametersAndTheirString) {
  FRCompHole empty("HOLE", {}, FRUnitVector());
  // The leading number is the parameter count plus two, for the name and the feature ids: 2 here
  // with no parameters, 5 further down with three.
  EXPECT_EQ(empty.ParameterString(), "2#Name#HOLE#Basic Feature Ids# ");

  // The angle is 59 degrees in radians, half of a 118 degree drill point; 0.005 / tan(59 degrees)
  // gives the cone's depth of about 0.003.
  std::vector<Chain> chains = {{{{0, 0.005, 0.005, 0.015}, {1.0297442587, 0.005, 0, 0.003}}, 0}};
  Scripted source(chains);
  FRCompHole drilled("HOLE", {&chains[0].segs[0], &chains[0].segs[1]}, FRUnitVector());
  ASSERT_EQ(FRCompHoleDefaultTemplate(12, nullptr)
                ->GetParamFunction()(source, drilled, *FRCompHoleDefaultTemplate(12, nullptr)),
            1);
  ASSERT_EQ(drilled.GetParameterCount(), 4);
  const char* newestFirst[] = {"AA", "AT", "HT", "HD"};
  // GetParameter counts from 1 and starts with the parameter added last, hence the j - 1 into the
  // array.
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(drilled.GetParameter(j)->name, newestFirst[j - 1]);

  // A name given twice is two parameters; a string value is the record's own copy.
  FRCompHole named("X", {}, FRUnitVector());
  named.AddDoubleParameter("D", 1.0);
  named.AddDoubleParameter("D", 2.0);
  char text[] = "abc";
  FRCompHoleParamValue v;
  v.kind = 3;
  v.value.s = text;
  named.AddParameter("S", v);
  // Overwriting the caller's buffer after the add shows whether the record still depends on it;
  // the string below must keep abc.
  text[0] = 'z';
  EXPECT_EQ(named.ParameterString(), "5#Name#X#Basic Feature Ids# #S#abc#D#2.000000#D#1.000000");
}

TEST(CompoundHoleRecord, SymbolsAndConvexities) {
  // Lookup is case-sensitive: cyl is undefined although CYL is a symbol the templates use.
  for (const char* undefined : {"TOR", "SPH", "", "cyl"}) {
    EXPECT_EQ(FRCompHoleSymbolTable::Lookup(undefined), FRCompHoleSymbolTable::UNDEFINED_SYMBOL);
  }
  EXPECT_EQ(FRCompHoleSymbolTable::Lookup("CONAPX"), 6);
  EXPECT_EQ(FRCompHoleSymbolTable::Lookup("-"), 8);
  // Convexity codes are numbered separately from symbols: the symbol "-" is 8, whereas the
  // convexity written "-" is 3 and code 8 gives an empty name.
  EXPECT_STREQ(FRCompHoleConvexityName(5), "+");
  EXPECT_STREQ(FRCompHoleConvexityName(3), "-");
  EXPECT_STREQ(FRCompHoleConvexityName(8), "");
}

}  // namespace
