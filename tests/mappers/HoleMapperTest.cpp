// The hole mapper on parts built in code: its contract (null context, empty body, a body
// without holes), the compound-hole conversion through a given matcher (classes and
// parameters, host template names, chains cut to the compound hole's members), the template
// checks, and the controls' defaults and guards.

#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "holes/FRHoleChainBuilder.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CompoundHoleTemplates.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fr::mappers_test {
namespace {

using namespace fr::mappers;

// Runs the hole mapper on solid parts built in code and checks what it delivers, what it reports
// and what it leaves on the body; the last tests call the chain trimming, the template checks and
// the controls directly. The fixture installs Record as the callback, and Record appends each code
// to the vector that recorded points at: SetUp aims it at the fixture's codes and TearDown clears
// it. Map runs a mapper with a face map from the body to itself and keeps the returned body in
// lastNewBody. FakeMatcher answers for the compound hole extraction, so the conversion is tested
// with a known name and known parameters.
std::vector<int>* recorded = nullptr;

// Handed to the callback scope as a plain function, so it can reach the running test's vector only
// through the global. With a null pointer the code is dropped; the answer is 1 either way.
int Record(const CMfgCallBack& callback) {
  if (recorded) recorded->push_back(callback.GetCallbackCode());
  return 1;
}

// A snapshot of the face tags at the time of the call: a list taken before the mapping can be
// compared with the body after it.
AFRList<int> FacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  AFRList<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.append(faces.get(i));
  return out;
}

// Carries the controls to the mapper. The tests call the mapper directly, so Run has nothing to
// do.
class TestProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// Owns the delivered features and deletes them at the end of the scope, also when a failed ASSERT
// leaves the test early.
struct Owned {
  CMfgList<CMfgObject*> features;
  ~Owned() {
    while (!features.IsEmpty()) delete features.RemoveHead();
  }
};

// Answers every chain of two or more segments as the compound hole named, with fixed
// parameters, and keeps the templates it was offered.
class FakeMatcher : public CompoundHoleMatcher {
 public:
  std::string name = "HOLECTRBORE";
  CompoundHoleParameters parameters;
  std::vector<std::string> offered;
  // Tells a matcher that was not asked at all from one that was asked and found nothing.
  int calls = 0;

  void Extract(const AFRList<FRHoleChain*>& chains,
               const std::vector<const CompoundHoleTemplate*>& templates,
               std::vector<CompoundHoleMatch>& out) override {
    ++calls;
    for (const CompoundHoleTemplate* t : templates) offered.push_back(t->name);
    for (int i = 0; i < chains.num_entry(); ++i) {
      const AFRList<FRHoleFeature*>& holes = chains[i]->GetHoleFeatures();
      if (holes.num_entry() < 2) continue;
      CompoundHoleMatch m;
      m.name = name;
      // The match takes the whole chain in its own order and direction; the reversed and shortened
      // case is tested separately in CompoundHoleTrim.
      for (int k = 0; k < holes.num_entry(); ++k) m.members.push_back(holes[k]);
      m.direction = chains[i]->GetChainAxis();
      m.parameters = parameters;
      out.push_back(m);
    }
  }
  std::unique_ptr<CompoundHoleTemplate> MakeUserTemplate(const char*, const AFRList<int>&,
                                                         int) override {
    return nullptr;
  }
};

class HoleMapper : public testing::Test {
 protected:
  // The session is reset before each test, so a tag from one test must not be used in another.
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    recorded = &codes;
  }
  // The codes die with the fixture, so the global must not point at them any longer.
  void TearDown() override { recorded = nullptr; }
  // The body is mapped onto itself, so delivered faces carry its own tags. newBody starts at -1,
  // which lets a test see whether the mapper wrote it. Without withContext the mapper gets null,
  // although the context is still built.
  int Map(int body, Owned& out, CMfgHoleMapper& mapper, bool withContext = true) {
    CMfgMapperContext context(body);
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(body, body));
    mapper.SetProcess(&process);
    int newBody = -1;
    const int result = mapper.Map(body, out.features, newBody, withContext ? &context : nullptr);
    lastNewBody = newBody;
    return result;
  }

  std::vector<int> codes;
  // Declared after codes and therefore destroyed before it.
  const CMfgCallbackScope host{Record};
  TestProcess process;
  int lastNewBody = 0;
};

TEST_F(HoleMapper, WithoutAContextNothingIsRecognised) {
  const int body = fr::fixtures::makeSamplePart();
  CMfgHoleMapper mapper;
  Owned out;
  EXPECT_EQ(Map(body, out, mapper, false), 0);
  EXPECT_TRUE(out.features.IsEmpty());
  // Still the value Map put in before the call: the mapper gave up without writing the new body.
  EXPECT_EQ(lastNewBody, -1);
  EXPECT_TRUE(codes.empty());
}

TEST_F(HoleMapper, EmptyBodyOrMissingProcessSucceedsWithNothing) {
  CMfgHoleMapper mapper;
  Owned out;
  EXPECT_EQ(Map(0, out, mapper), 1);
  EXPECT_EQ(lastNewBody, 0);
  // Does not go through the Map helper, since that would give it a process. The input body comes
  // back as the new body.
  CMfgHoleMapper orphan;
  CMfgMapperContext context;
  int body = fr::fixtures::makeSamplePart(), newBody = 0;
  EXPECT_EQ(orphan.Map(body, out.features, newBody, &context), 1);
  EXPECT_EQ(newBody, body);
  EXPECT_TRUE(out.features.IsEmpty());
}

TEST_F(HoleMapper, ABodyWithoutHolesEndsAfterTheChains) {
  const int body = fr::fixtures::makeBlock(0.05, 0.04, 0.02);
  CMfgHoleMapper mapper;
  Owned out;
  EXPECT_EQ(Map(body, out, mapper), 1);
  EXPECT_TRUE(out.features.IsEmpty());
  std::vector<int> mine;
  // Six codes are compared and others are dropped, so the check does not depend on what else
  // reports through the same callback. For the plain block 4 comes twice, and 5, 7, 8 and 10 do
  // not come at all.
  for (int c : codes) {
    if (c == 2 || c == 4 || c == 5 || c == 7 || c == 8 || c == 10) mine.push_back(c);
  }
  EXPECT_EQ(mine, (std::vector<int>{2, 4, 4}));
}

// On a working copy, as a process runs it: the holes leave the copy, and the delivered faces
// are the host's.
TEST_F(HoleMapper, SuppressionEmptiesTheCopyAndFacesMapToTheHostsBody) {
  int original = fr::fixtures::makeCounterboredPlate(fr::fixtures::HolePlate(), 0.005, 0.009, 0.006);
  int working = MOD_BODY(original).copy().data();
  const AFRList<int> hostFaces = FacesOf(original);
  CMfgMapperContext context(original);
  // Built while the copy still has the same faces as the original. After the mapping the hole's
  // faces are gone from the copy and could no longer be paired.
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
  CMfgHoleMapper mapper;
  mapper.SetProcess(&process);
  Owned out;
  int newBody = 0;
  ASSERT_EQ(mapper.Map(working, out.features, newBody, &context), 1);
  EXPECT_EQ(newBody, working);
  ASSERT_EQ(out.features.GetCount(), 1);
  AFRList<int> faces;
  dynamic_cast<CMfgFeature*>(out.features.GetHead())->GetFeatureFaces(faces);
  ASSERT_GT(faces.num_entry(), 0);
  // The list was taken from the original, so a tag of the working copy left in the feature fails
  // here.
  for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(hostFaces.find(faces[i])) << faces[i];
  // The plate's six faces, and the counterbore's wall and floor and the hole's wall.
  EXPECT_EQ(hostFaces.num_entry(), 9);
  // Nine faces less the three of the hole leave six. Nothing was set on the mapper for this, so
  // suppression is on by default; the tests that want the hole kept call SetSuppressHoleLayers(0).
  EXPECT_EQ(FacesOf(working).num_entry(), 6);
  // With a hole present 4 comes once and the later codes follow, against 2, 4, 4 for the plain
  // block.
  const std::vector<int> expected = {2, 4, 5, 7, 8, 10};
  std::vector<int> mine;
  for (int c : codes) {
    if (c == 2 || c == 4 || c == 5 || c == 7 || c == 8 || c == 10) mine.push_back(c);
  }
  EXPECT_EQ(mine, expected);
}

// The same counterbored plate is matched under two names. The built-in one gives its own class;
// the host's gives the user-defined class, which keeps the name in full.
TEST_F(HoleMapper, CompoundHolesBecomeTheirClassesWithTheTemplateParameters) {
  const fr::fixtures::HolePlate plate;
  const double r = 0.005, rCb = 0.009, cbDepth = 0.006;
  struct Case {
    const char* name;
    int type;
  };
  const Case cases[] = {
      {"HOLECTRBORE", MFG_COUNTER_BORE_HOLE},
      // A host's own name, longer than any fixed buffer would hold.
      {"MY_OWN_COUNTERBORE_TEMPLATE_WITH_A_LONG_NAME", MFG_USER_DEFINED_COMPOUND_HOLE},
  };
  for (const Case& c : cases) {
    // A fresh matcher for each case, since offered grows with every call and is expected to hold
    // the names of one call.
    FakeMatcher matcher;
    matcher.name = c.name;
    // No "BT": the bore depth stays 0.
    matcher.parameters = {{"HD", 2 * r}, {"HT", plate.dz}, {"BD", 2 * rCb}, {"AA", 0.0}};
    const int body = fr::fixtures::makeCounterboredPlate(plate, r, rCb, cbDepth);
    CMfgHoleMapper mapper;
    mapper.SetCompoundHoleMatcher(&matcher);
    mapper.SetSuppressHoleLayers(0);
    Owned out;
    ASSERT_EQ(Map(body, out, mapper), 1) << c.name;
    ASSERT_EQ(out.features.GetCount(), 1) << c.name;
    auto* f = dynamic_cast<CMfgFeature*>(out.features.GetHead());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetType(), c.type) << c.name;
    EXPECT_EQ(f->GetModuleName(), MFG_MODULE_HOLE);
    CMfgList<CMfgObject*> members;
    static_cast<CMfgHoleChain*>(f)->GetMfgHoleFeatureList(members);
    // The counterbore and the hole below it, both members of the match.
    EXPECT_EQ(members.GetCount(), 2) << c.name;
    if (c.type == MFG_COUNTER_BORE_HOLE) {
      auto* cb = static_cast<CMfgCounterBoreHole*>(f);
      // The values come from the matcher's parameters and not from the geometry: HD gives 2 *
      // 0.005 = 0.01 and BD gives 2 * 0.009 = 0.018, while the bore depth is 0 although the part's
      // is 0.006.
      EXPECT_DOUBLE_EQ(cb->GetHoleDiameter(), 2 * r);
      EXPECT_DOUBLE_EQ(cb->GetDepth(), plate.dz);
      EXPECT_DOUBLE_EQ(cb->GetBoreDiameter(), 2 * rCb);
      EXPECT_DOUBLE_EQ(cb->GetBoreDepth(), 0.0);
    } else {
      EXPECT_STREQ(static_cast<CMfgUserDefinedCompoundHole*>(f)->GetFeatureName(), c.name);
    }
    // The default templates, in the order the matcher tries them.
    ASSERT_EQ(matcher.offered.size(), 11u);
    EXPECT_EQ(matcher.offered.front(), "HOLECTRSUNK");
    EXPECT_EQ(matcher.offered.back(), "TAPERHOLE");
  }
}

TEST_F(HoleMapper, OnlyUserTemplatesWithNoneLoadedDeliverNothing) {
  FakeMatcher matcher;
  CMfgControls controls;
  CMfgHoleControls holes;
  holes.SetOnlyUserCompHoleFlag(1);
  controls.SetHoleControls(holes);
  process.SetControls(controls);
  const int body = fr::fixtures::makeCounterboredPlate(fr::fixtures::HolePlate(), 0.005, 0.009, 0.006);
  CMfgHoleMapper mapper;
  mapper.SetCompoundHoleMatcher(&matcher);
  mapper.SetSuppressHoleLayers(0);
  Owned out;
  // Still a success, though the counterbore is delivered in no form, not even as an ordinary
  // chain.
  EXPECT_EQ(Map(body, out, mapper), 1);
  EXPECT_TRUE(out.features.IsEmpty());
  EXPECT_EQ(matcher.calls, 0);
}

// Four segments on the chain axis +z, a compound hole of two members running along -z: the
// chain is turned round and cut to its first two segments in the new order.
TEST(CompoundHoleTrim, ReversesAgainstTheAxisThenCuts) {
  FRHoleChain chain;
  chain.SetChainAxis(FRVector(0, 0, 1));
  AFRList<FRHoleFeature*> holes;
  std::vector<FRHoleFeature*> made;
  for (int i = 0; i < 4; ++i) {
    auto* h = new FRHoleFeature();
    h->SetHoleParam(new FRHoleParam(h));
    h->SetChain(&chain);
    holes.append(h);
    made.push_back(h);
  }
  chain.SetHoleFeatures(holes);
  CompoundHoleMatch match;
  // Listed along the match's direction. Turned from +z to -z the chain 0, 1, 2, 3 reads 3, 2, 1,
  // 0, and its first two are these members.
  match.members = {made[3], made[2]};
  match.direction = FRVector(0, 0, -1);
  AFRList<FRHoleFeature*> trimmed;
  CMfgCompoundHoleMapper::TrimChainsToCompoundHoles({&chain}, {match}, trimmed);
  ASSERT_EQ(chain.GetHoleFeatures().num_entry(), 2);
  EXPECT_EQ(chain.GetHoleFeatures()[0], made[3]);
  EXPECT_EQ(chain.GetHoleFeatures()[1], made[2]);
  EXPECT_EQ(trimmed.num_entry(), 2);
  // The test owns all four segments: cutting the chain takes two out of it but deletes none.
  for (FRHoleFeature* h : made) delete h;
}

TEST(CompoundHoleTemplates, ChecksKeepTheirInclusiveBounds) {
  const double eps = 0.0001;
  struct Case {
    const char* name;
    CompoundHolePredicate check;
    // A segment lists two radii, a draft and a last value that is 0 for a flat one.
    std::vector<CompoundHoleSegment> candidate;
    int accepted;
  };
  const Case cases[] = {
      {"cylinder, radii eps apart", comphole_is_cylinder, {{0.005, 0.005 + eps, 0, 0.01}}, 1},
      {"cylinder, draft eps", comphole_is_cylinder, {{0.005, 0.005, eps, 0.01}}, 1},
      {"cylinder, draft -eps", comphole_is_cylinder, {{0.005, 0.005, -eps, 0.01}}, 1},
      {"cylinder, draft 2 eps", comphole_is_cylinder, {{0.005, 0.005, 2 * eps, 0.01}}, 0},
      {"taper, straight wall", comphole_is_taper, {{0.005, 0.005, 0, 0.01}}, 0},
      {"taper, drafted", comphole_is_taper, {{0.005, 0.006, 0.05, 0.01}}, 1},
      {"taper pair", comphole_is_taper_pair, {{0.005, 0.006, 0.05, 0.01}, {0, 0.003, 0.5, 0.002}}, 1},
      {"taper pair, flat first", comphole_is_taper_pair, {{0.005, 0.006, 0.05, 0}, {0, 0.003, 0.5, 0.002}}, 0},
      {"no candidate", comphole_is_cylinder, {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(c.candidate), c.accepted) << c.name;

  CompoundHoleParameters p;
  // HD is twice the first segment's second radius, 2 * 0.006; AA is twice the second segment's
  // draft, 2 * 0.5; AT is that segment's last value, 0.002. A name that is not in the list reads
  // as 0.
  EXPECT_EQ(comphole_set_taper_pair_params({{0.005, 0.006, 0.05, 0.01}, {0, 0.003, 0.5, 0.002}}, p), 1);
  EXPECT_DOUBLE_EQ(GetParameterValue(p, "HD"), 0.012);
  EXPECT_DOUBLE_EQ(GetParameterValue(p, "AA"), 1.0);
  EXPECT_DOUBLE_EQ(GetParameterValue(p, "AT"), 0.002);
  EXPECT_DOUBLE_EQ(GetParameterValue(p, "missing"), 0.0);
}

TEST(Controls, DefaultsAndGuardedClues) {
  const CMfgControls controls;
  CMfgHoleControls hole;
  controls.GetHoleControls(hole);
  EXPECT_EQ(hole.GetPositionTolerance(), 0.001);
  EXPECT_EQ(hole.GetToleranceFactor(), 4);
  EXPECT_EQ(hole.GetNumObstructionsCheckSamplesForCoaxialChains(), 5);
  EXPECT_EQ(hole.GetUpperLimitDiameter(), 1000000.0);
  EXPECT_EQ(hole.GetPartialHoleMinWrapAngle(), 180.0);
  EXPECT_EQ(hole.GetRecognisePartialHolesFlag(), 1);
  EXPECT_EQ(controls.GetSimplifiedGeometryFlag(), 1);
  double setup[3] = {1, 1, 1};
  controls.GetSetup(setup);
  // The array starts as 1, 1, 1, so a sum of 0 shows that GetSetup has overwritten it.
  EXPECT_EQ(setup[0] + setup[1] + setup[2], 0.0);
  CMfgPatternControls pattern;
  EXPECT_EQ(pattern.GetLinearPatternFlag() + pattern.GetRectangularPatternFlag() +
                pattern.GetCircularPatternFlag(),
            3);

  // A count beyond the 20 slots is clamped rather than written past them.
  CMfgPocketControls pocket;
  // Three doubles for each of 25 clues, so the input is long enough for the count given and only
  // the pocket's slots limit the copy.
  std::vector<double> many(3 * 25, 1.0);
  pocket.SetDirectionClue(25, many.data());
  EXPECT_EQ(pocket.GetNumClues(), 20);
  // Room for the 20 clues of three doubles that the getter writes.
  std::vector<double> out(60, 0.0);
  EXPECT_EQ(pocket.GetDirectionClue(out.data()), 20);
  // A negative count is taken as 0 and drops the 20 clues stored before.
  pocket.SetDirectionClue(-3, many.data());
  EXPECT_EQ(pocket.GetNumClues(), 0);
}

}  // namespace
}  // namespace fr::mappers_test
