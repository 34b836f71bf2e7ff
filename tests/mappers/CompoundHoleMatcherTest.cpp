// The mappers' compound-hole matcher over the hole library: every kind of compound hole the
// mappers deliver, from parts built with known dimensions, and a host's template made from
// the faces of an example hole.

#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgHoleFeature.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CompoundHoleTemplates.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fr::mappers_test {
namespace {

using namespace fr::mappers;
using fr::fixtures::HolePlate;

using fr::fixtures::kPi;
// The makers take angles in degrees while the features report radians, so expected angles pass
// through here: 118 degrees is checked as about 2.0595.
double Rad(double degrees) { return degrees * kPi / 180.0; }

// Carries the controls to the mapper. The tests call the mapper directly, so Run has nothing to
// do.
class NoRun : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// Owns the features a mapping puts in its list and deletes them when it goes out of scope, even
// when a failed assertion leaves the test early. A pointer MapOne returns is valid only as long as
// the list it was given.
struct Delivered {
  CMfgList<CMfgObject*> features;
  ~Delivered() {
    while (!features.IsEmpty()) delete features.RemoveHead();
  }
};

class CompoundHoleMatching : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    SetCompoundHoleMatcher(&HoleLibraryCompoundHoleMatcher());
  }
  // Templates are kept by static calls on the process class, not by the fixture's own process, so
  // they would otherwise still be there for the next test.
  void TearDown() override { CMfgProcess::DeleteCompoundHoleTemplates(); }

  // The one feature the hole mapper delivers for the part.
  CMfgFeature* MapOne(int body, Delivered& out) {
    CMfgMapperContext context(body);
    // The part is mapped in place rather than on a copy, so the face map pairs the body with
    // itself.
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(body, body));
    CMfgHoleMapper mapper;
    mapper.SetSuppressHoleLayers(0);
    mapper.SetProcess(&process);
    int newBody = -1;
    // The checks here are EXPECTs because an ASSERT cannot be used in a function that returns a
    // value. A failure therefore still reaches the return, which gives null for an empty list or a
    // head of another class, and callers must test for that.
    EXPECT_EQ(mapper.Map(body, out.features, newBody, &context), 1);
    EXPECT_EQ(out.features.GetCount(), 1);
    return out.features.IsEmpty() ? nullptr : dynamic_cast<CMfgFeature*>(out.features.GetHead());
  }
  // Set any controls on this before calling MapOne, which hands it to the mapper as it stands.
  NoRun process;
};

// The expected depths below are worked out from this plate's 0.020 thickness, and the face
// selection from a hole axis at x = 0.05, so other dimensions here would need new numbers there.
const HolePlate kPlate;  // 0.1 x 0.1 x 0.02

// Values from how each part was built (see the makers' dimensions in each case).
TEST_F(CompoundHoleMatching, EveryKindComesOutWithItsDimensions) {
  // Half of the 118 degree included angle: a cone's height is its change of radius divided by this
  // tangent.
  const double tan59 = std::tan(Rad(59.0));
  struct Check {
    const char* what;
    double got, expected;
  };
  struct Case {
    const char* description;
    int (*make)();
    int type;
    // A plain function pointer, which only a lambda without captures converts to. Computed values
    // the readers need must therefore be static.
    std::vector<Check> (*read)(const CMfgFeature*);
  };
  static double cdCone;
  // 0.003 / 1.6643, about 0.0018. The narrow hole below then has 0.020 - 0.006 - 0.0018, about
  // 0.0122, left as its depth.
  cdCone = (0.007 - 0.004) / tan59;
  static double pointDepth;
  pointDepth = 0.005 / tan59;
  const Case cases[] = {
      {"countersunk 90 deg from r 0.01 over r 0.005",
       [] { return fr::fixtures::makeCountersunkPlate(kPlate, 0.005, 0.010, 90.0); },
       MFG_COUNTER_SUNK_HOLE,
       [](const CMfgFeature* f) {
         const auto* h = static_cast<const CMfgCounterSunkHole*>(f);
         // At 90 degrees the sink is as deep as its radius shrinks, 0.010 - 0.005 = 0.005. The
         // hole's depth leaves the sink out: 0.020 - 0.005 = 0.015.
         return std::vector<Check>{{"sink diameter", h->GetSinkDiameter(), 0.020},
                                   {"sink depth", h->GetSinkDepth(), 0.005},
                                   {"sink angle", h->GetSinkAngle(), Rad(90.0)},
                                   {"hole diameter", h->GetHoleDiameter(), 0.010},
                                   {"depth", h->GetDepth(), 0.015}};
       }},
      {"counterdrilled r 0.007 x 0.006, 118 deg down to r 0.004",
       [] { return fr::fixtures::makeCounterdrilledPlate(kPlate, 0.004, 0.007, 0.006, 118.0); },
       MFG_COUNTER_DRILL_HOLE,
       [](const CMfgFeature* f) {
         const auto* h = static_cast<const CMfgCounterDrillHole*>(f);
         return std::vector<Check>{{"drill diameter", h->GetDrillDiameter(), 0.014},
                                   {"drill depth", h->GetDrillDepth(), 0.006},
                                   {"sink angle", h->GetSinkAngle(), Rad(118.0)},
                                   {"sink depth", h->GetSinkDepth(), cdCone},
                                   {"hole diameter", h->GetHoleDiameter(), 0.008},
                                   {"depth", h->GetDepth(), 0.020 - 0.006 - cdCone}};
       }},
      {"simple through r 0.005", [] { return fr::fixtures::makeThroughHolePlate(kPlate, 0.005); },
       MFG_SIMPLE_HOLE,
       [](const CMfgFeature* f) {
         const auto* h = static_cast<const CMfgSimpleHole*>(f);
         return std::vector<Check>{{"hole diameter", h->GetHoleDiameter(), 0.010},
                                   {"depth", h->GetDepth(), 0.020}};
       }},
      {"drilled r 0.005 x 0.015 with a 118 deg point",
       [] { return fr::fixtures::makeDrilledHolePlate(kPlate, 0.005, 0.015, 118.0); },
       MFG_SIMPLE_HOLE,
       [](const CMfgFeature* f) {
         const auto* h = static_cast<const CMfgSimpleHole*>(f);
         // The depth is the 0.015 given to the maker; the point's height, about 0.0030, is
         // reported separately and not added to it.
         return std::vector<Check>{{"hole diameter", h->GetHoleDiameter(), 0.010},
                                   {"depth", h->GetDepth(), 0.015},
                                   {"bottom angle", h->GetBottomAngle(), Rad(118.0)},
                                   {"bottom depth", h->GetBottomDepth(), pointDepth}};
       }},
      {"tapered through, r 0.005 at the top, 2 deg",
       [] { return fr::fixtures::makeTaperedHolePlate(kPlate, 0.005, 2.0); }, MFG_TAPER_HOLE,
       [](const CMfgFeature* f) {
         const auto* h = static_cast<const CMfgTaperHole*>(f);
         // The diameter expected is the one at the top, twice 0.005, not one further down the
         // taper.
         return std::vector<Check>{{"hole diameter", h->GetHoleDiameter(), 0.010},
                                   {"depth", h->GetDepth(), 0.020},
                                   {"taper angle", h->GetTaperAngle(), Rad(2.0)}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Delivered out;
    const CMfgFeature* f = MapOne(c.make(), out);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetType(), c.type);
    // One tolerance serves lengths in metres and angles in radians.
    for (const Check& k : c.read(f)) EXPECT_NEAR(k.got, k.expected, 1e-6) << k.what;
  }
}

TEST_F(CompoundHoleMatching, AHostTemplateFromAnExampleHole) {
  const int example = fr::fixtures::makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006);
  // The hole's faces: all that lie within the counterbore's radius of its axis.
  MODENT_LIST all;
  ASSERT_TRUE(MOD_BODY(example).all_faces(all));
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) {
    const FRBox box = MOD_FACE(all.get(i)).get_box();
    // The window is 0.0001 wider than the counterbore's radius of 0.009. The plate's own faces
    // either span the full width or lie at x = 0 or 0.1, so they fall outside, leaving the two
    // walls and the step between them.
    if (box.low().x() > 0.05 - 0.0091 && box.high().x() < 0.05 + 0.0091) faces.append(all.get(i));
  }
  ASSERT_EQ(faces.num_entry(), 3);

  CMfgProcess::InitCompoundHoleTemplates();
  const int unused = 0;
  ASSERT_EQ(CMfgProcess::CreateCompoundHoleTemplate(unused, faces, "MY_BORE", 1), 1);
  ASSERT_EQ(CMfgProcess::LoadCompoundHoleTemplate("MY_BORE"), 1);

  // A template of edge convexities is tried only where no template of shapes alone took the
  // chain, so the host asks for its own templates only: a counterbore of other sizes is then
  // the host's kind.
  CMfgControls controls;
  CMfgHoleControls holes;
  holes.SetOnlyUserCompHoleFlag(1);
  controls.SetHoleControls(holes);
  process.SetControls(controls);
  Delivered out;
  const CMfgFeature* f =
      MapOne(fr::fixtures::makeCounterboredPlate(kPlate, 0.004, 0.008, 0.005), out);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->GetType(), MFG_USER_DEFINED_COMPOUND_HOLE);
  EXPECT_STREQ(static_cast<const CMfgUserDefinedCompoundHole*>(f)->GetFeatureName(), "MY_BORE");
  CMfgList<CMfgObject*> members;
  static_cast<const CMfgHoleChain*>(f)->GetMfgHoleFeatureList(members);
  // The hole is delivered as one feature, and its two steps are reached through the chain.
  EXPECT_EQ(members.GetCount(), 2);

  // Faces beyond the hole's (here the plate's top face too) make no template.
  AFRList<int> more = faces;
  for (int i = 0; i < all.num_ents(); ++i) {
    // Only a face lying wholly at the top height passes: the hole's walls reach lower, so exactly
    // one face joins the three.
    if (MOD_FACE(all.get(i)).get_box().low().z() > kPlate.dz - 1e-6) more.append(all.get(i));
  }
  ASSERT_EQ(more.num_entry(), 4);
  EXPECT_EQ(CMfgProcess::CreateCompoundHoleTemplate(unused, more, "BROKEN", 0), 0);
}

}  // namespace
}  // namespace fr::mappers_test
