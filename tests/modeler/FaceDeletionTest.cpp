// Face deletion with healing, blend deletion, tapering and covering openings, under a
// caller's mark and under the operations' own guards: a failed change leaves the body, and
// the tags a caller listed before it, as they were.

#include "ModelerTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::modeler_test {
namespace {

using fixtures::measuredVolume;
using fixtures::SamplePart;

using fr::fixtures::kPi;

// The sample part without its counterbored hole: the block less what the fillet and the
// chamfer take off its two vertical edges.
double healedSampleVolume() {
  const double fillet = SamplePart::filletR * SamplePart::filletR * (1.0 - kPi / 4.0);
  const double chamfer = SamplePart::chamfer * SamplePart::chamfer / 2.0;
  return SamplePart::dx * SamplePart::dy * SamplePart::dz - (fillet + chamfer) * SamplePart::dz;
}

class FaceDeletion : public ModelerTest {
 protected:
  void TearDown() override {
    ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_true), 0);
    ModelerTest::TearDown();
  }
  static bool alive(int tag) {
    PK_LOGICAL_t is = PK_LOGICAL_false;
    return PK_ENTITY_is(tag, &is) == 0 && is == PK_LOGICAL_true;
  }
  static MODENT_LIST listOf(const std::vector<PK_FACE_t>& faces) {
    MODENT_LIST list;
    for (PK_FACE_t f : faces) list.push(f);
    return list;
  }
};

TEST_F(FaceDeletion, SampleHoleHealedUnderAMarkThenAFailedChangeRolledBack) {
  const MOD_BODY part(fixtures::makeSamplePart());
  ASSERT_EQ(part.num_faces(), 11);
  const std::vector<PK_FACE_t> hole =
      fixtures::facesWithin(part.data(), SamplePart::holeX, SamplePart::holeY, 0.0095);
  ASSERT_EQ(hole.size(), 3u) << "hole wall, counterbore wall and floor";
  const std::vector<int> all = [&] {
    MODENT_LIST faces;
    (void)part.all_faces(faces);
    return tagsOf(faces);
  }();
  const PK_FACE_t top = fixtures::faceAt(part.data(), 0.02, 0.02, SamplePart::dz);
  ASSERT_NE(top, 0);

  MilRollback rollback;
  ASSERT_EQ(rollback.SetMark(part), 1);
  MODENT_LIST holeFaces = listOf(hole);
  EXPECT_EQ(part.delete_faces_heal(holeFaces), 1);
  EXPECT_EQ(part.num_faces(), 8);
  EXPECT_NEAR(measuredVolume(part.data()), healedSampleVolume(), 1e-12);
  EXPECT_TRUE(alive(top)) << "the top face grew over the opening and kept its tag";

  // The top face alone cannot be healed (its neighbours never meet): the operation puts the
  // body back itself.
  MODENT_LIST topFace;
  topFace.push(top);
  EXPECT_EQ(part.delete_faces_heal(topFace), 0);
  EXPECT_EQ(part.num_faces(), 8);
  EXPECT_NEAR(measuredVolume(part.data()), healedSampleVolume(), 1e-12);

  // The caller goes back to before the hole was healed: every face listed then is there.
  EXPECT_EQ(rollback.Rollback(part), 1);
  EXPECT_EQ(rollback.DeleteMark(part), 1);
  MODENT_LIST after;
  (void)part.all_faces(after);
  EXPECT_EQ(tagsOf(after), all);
  for (PK_FACE_t f : hole) EXPECT_TRUE(alive(f));
  EXPECT_EQ(fixtures::facesWithin(part.data(), SamplePart::holeX, SamplePart::holeY, 0.0095), hole);
}

// With rollback off the change runs once, on the body itself, under a point the kernel goes
// back to when it fails: it spends what it spends with rollback on (a trial on a copy first
// spent it twice), and a failure leaves every face under its tag.
TEST_F(FaceDeletion, WithRollbackOffAChangeRunsOnceAndAFailureLeavesTheBody) {
  const auto healHole = [](bool rollback) {
    EXPECT_EQ(PK_SESSION_reset(), 0);
    EXPECT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    const MOD_BODY part(fixtures::makeSamplePart());
    MODENT_LIST holeFaces =
        listOf(fixtures::facesWithin(part.data(), SamplePart::holeX, SamplePart::holeY, 0.0095));
    double left = -1.0;
    if (FR_KERNEL_open_removal_allowance(part.data(), 100.0) != PK_ERROR_no_errors) return left;
    EXPECT_EQ(part.delete_faces_heal_loop_independent(holeFaces), 1);
    EXPECT_EQ(part.num_faces(), 8);
    EXPECT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    return 100.0 - left;
  };
  const double withRollback = healHole(true);
  EXPECT_GT(withRollback, 0.0);
  EXPECT_DOUBLE_EQ(healHole(false), withRollback);

  ASSERT_EQ(PK_SESSION_reset(), 0);
  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_false), 0);
  const MOD_BODY part(fixtures::makeSamplePart());
  int before = 0;
  ASSERT_EQ(PK_SESSION_ask_parts(&before, nullptr), 0);
  MODENT_LIST all;
  (void)part.all_faces(all);
  const std::vector<int> tags = tagsOf(all);
  const double volume = measuredVolume(part.data());
  MODENT_LIST topFace;
  topFace.push(fixtures::faceAt(part.data(), 0.02, 0.02, SamplePart::dz));
  EXPECT_EQ(part.delete_faces_heal(topFace), 0);
  MODENT_LIST after;
  (void)part.all_faces(after);
  EXPECT_EQ(tagsOf(after), tags);
  EXPECT_NEAR(measuredVolume(part.data()), volume, 1e-15);
  int now = 0;
  ASSERT_EQ(PK_SESSION_ask_parts(&now, nullptr), 0);
  EXPECT_EQ(now, before);
  for (int i = 0; i < after.num_ents(); ++i) {
    EXPECT_EQ(mdl_query_delfas_attrib(MDLFace(after.get(i))), 0);
  }
}

TEST_F(FaceDeletion, BlendDeletionRestoresTheSharpEdge) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    ASSERT_EQ(PK_SESSION_reset(), 0);
    ASSERT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    const double r = 0.004;
    const MOD_BODY block(fixtures::makeFilletedBlock(0.03, 0.02, 0.01, r));
    ASSERT_EQ(block.num_faces(), 7);
    MODENT_LIST fillet;
    fillet.push(fixtures::faceAt(block.data(), 0.03 - r + r * std::cos(kPi / 4),
                                 0.02 - r + r * std::sin(kPi / 4), 0.005));
    ASSERT_NE(fillet.get(0), 0);
    EXPECT_EQ(block.delete_blends(fillet), 1);
    EXPECT_EQ(block.num_faces(), 6);
    EXPECT_NEAR(measuredVolume(block.data()), 0.03 * 0.02 * 0.01, 1e-12);
  }
}

// Side faces of the unit block turned about its base so that it narrows upwards by
// tan(angle) on each side per unit of height.
TEST_F(FaceDeletion, TaperingSideFaces) {
  const double angle = 0.1, t = std::tan(angle);
  const double expected = 1.0 - 2.0 * t + 4.0 * t * t / 3.0;
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    ASSERT_EQ(PK_SESSION_reset(), 0);
    ASSERT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
    MODENT_LIST sides;
    for (const FRPosition& p : {FRPosition(0, 0.5, 0.5), FRPosition(1, 0.5, 0.5),
                                FRPosition(0.5, 0, 0.5), FRPosition(0.5, 1, 0.5)}) {
      sides.push(fixtures::faceAt(block.data(), p.x(), p.y(), p.z()));
    }
    EXPECT_EQ(block.taper_faces(sides, FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), angle), 1);
    EXPECT_NEAR(measuredVolume(block.data()), expected, 1e-9);
    EXPECT_EQ(block.check(), 1);
    EXPECT_EQ(MOD_BODY().taper_faces(sides, FRPosition(), FRUnitVector(0, 0, 1), angle), 0);
  }
}

// A through hole's wall deleted and each of its two rims covered by a face of its own.
TEST_F(FaceDeletion, CoveringTheOpeningsOfAHole) {
  const PK_BODY_t block = fixtures::makeBlock(0.04, 0.03, 0.02);
  ASSERT_EQ(fixtures::cutCylinder(block, 0.02, 0.015, 0.005, -0.01, 0.03), 0);
  const PK_FACE_t wall = fixtures::faceAt(block, 0.025, 0.015, 0.01);
  ASSERT_NE(wall, 0);
  MODENT_LIST faces;
  faces.push(wall);
  MODENT_LIST rims[2];
  rims[0].push(fixtures::edgeAt(block, 0.025, 0.015, 0.0));
  rims[1].push(fixtures::edgeAt(block, 0.025, 0.015, 0.02));
  MODENT_LIST covers;
  const MilEulerOperators euler;
  EXPECT_EQ(euler.CoverBoundaryLoops(faces, MODENT_LIST(), 1, 2, rims, covers), 1);
  ASSERT_EQ(covers.num_ents(), 2);
  EXPECT_NE(covers.get(0), covers.get(1));
  EXPECT_EQ(MOD_BODY(block).num_faces(), 8);
  EXPECT_TRUE(MOD_FACE(covers.get(0)).geometry().isNULL()) << "a covering face has no surface";
  EXPECT_EQ(euler.CoverBoundaryLoops(MODENT_LIST(), MODENT_LIST(), 1, 0, nullptr, covers), 0);
}

}  // namespace
}  // namespace fr::modeler_test
