// Compound holes on the recognition core's results: parts built with known dimensions are
// recognised into atomic features, whose holes are matched and measured through the flat
// interface as a host sees them.

#include "CompoundHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "blends/CflSession.h"
#include "core/api/AfrCompHoles.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsShape.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "holes/generic/GFHoleInfoInterface.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;
using namespace fr::comphole_test;

class CompoundHoleCore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    MILControls::setBodySenseFlag(1);
  }
  void TearDown() override { (void)CflTerminateSession(); }
};

// One core run on the body; the results and the lists go with the scope.
struct CoreRun {
  explicit CoreRun(PK_BODY_t part) : body(part) {
    EXPECT_EQ(afr_initialize(body, "test"), 1);
    n = afr_recog_atomic_features(body, resultBody, result);
  }
  ~CoreRun() {
    (void)afr_delete_compholes(found);
    (void)afr_delete_comphole_templates(templates);
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
  }
  int Match() {
    EXPECT_EQ(afr_make_default_comphole_templates(templates), 1);
    return afr_extract_compholes(result, nullptr, found, templates, FR_HOLE_PREPROCESSOR_AFR);
  }
  const AFR_FEATURE_LIST& List() const { return *static_cast<const AFR_FEATURE_LIST*>(result); }

  PK_BODY_t body;
  int n = 0;
  int resultBody = 0;
  void* result = nullptr;
  void* templates = nullptr;
  void* found = nullptr;
};

using fr::fixtures::kPi;
double CompoundHoleCoreRad(double degrees) { return degrees * kPi / 180.0; }

// The core feature whose created faces include the face through the point, -1 when none.
int FeatureAt(const CoreRun& run, double x, double y, double z) {
  for (int i = 0; i < run.n; ++i) {
    const int id = afr_get_atomic_featureID(run.result, i);
    for (int j = 1; j <= afr_get_nof_created_faces(run.result, id); ++j) {
      if (MOD_FACE(afr_get_created_face_on_part(run.result, id, j))
              .isOnFace(FRPosition(x, y, z), 0) == 1)
        return id;
    }
  }
  return -1;
}

// A counterbore r 0.009 x 0.006 over a through hole r 0.005 in the 0.02 plate: the core
// finds the two bores as atomic features; read from the entry down they are a counterbored
// hole with the dimensions it was built with, its members the counterbore then the hole.
TEST_F(CompoundHoleCore, CounterboredPartMatchesFromItsAtomicFeatures) {
  const HolePlate plate;
  CoreRun run(makeCounterboredPlate(plate, 0.005, 0.009, 0.006));
  ASSERT_EQ(run.n, 2);
  const int counterbore = FeatureAt(run, 0.059, 0.05, 0.017);
  const int hole = FeatureAt(run, 0.055, 0.05, 0.005);
  ASSERT_NE(counterbore, -1);
  ASSERT_NE(hole, -1);
  ASSERT_NE(counterbore, hole);

  ASSERT_EQ(run.Match(), 1);
  EXPECT_EQ(NameOf(run.found, 0), "HOLECTRBORE");
  ASSERT_EQ(afr_get_comphole_memcount(run.found, 0), 2);
  EXPECT_EQ(afr_get_comphole_memberID(run.found, 0, 0, FR_HOLE_PREPROCESSOR_AFR), counterbore);
  EXPECT_EQ(afr_get_comphole_memberID(run.found, 0, 1, FR_HOLE_PREPROCESSOR_AFR), hole);
  double dir[3] = {};
  ASSERT_EQ(afr_get_comphole_dir(run.found, 0, dir), 1);
  EXPECT_NEAR(dir[2], -1.0, 1e-9) << "read from the entry down";
  ExpectParameters(run.found, 0,
                   {{"BD", 0.018}, {"BT", 0.006}, {"HD", 0.010}, {"HT", 0.020 - 0.006}});
  // The core's holes carry no chain id.
  char* text = afr_get_comphole_params(run.found, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text,
               "6#Name#HOLECTRBORE#Basic Feature Ids# -1  -1  "
               "#HT#0.014000#HD#0.010000#BT#0.006000#BD#0.018000");
  EXPECT_EQ(afr_del_param_string(text), 1);
}

// The same counterbore over a blind hole r 0.005 with a flat floor at depth 0.014: the
// chain's only open end is the entry, so it is read from there inward, not along the
// axis the counterbore's shape carries (out through its floor).
TEST_F(CompoundHoleCore, BlindCounterboreIsReadFromItsEntry) {
  const HolePlate plate;
  CoreRun run(makeProfiledHolePlate(
      plate, {{0.009, -0.001}, {0.009, 0.006}, {0.005, 0.006}, {0.005, 0.014}, {0.0, 0.014}}));
  ASSERT_EQ(run.n, 2);
  const int counterbore = FeatureAt(run, 0.059, 0.05, 0.017);
  ASSERT_EQ(run.Match(), 1);
  EXPECT_EQ(NameOf(run.found, 0), "HOLECTRBORE");
  EXPECT_EQ(afr_get_comphole_memberID(run.found, 0, 0, FR_HOLE_PREPROCESSOR_AFR), counterbore);
  double dir[3] = {};
  ASSERT_EQ(afr_get_comphole_dir(run.found, 0, dir), 1);
  EXPECT_NEAR(dir[2], -1.0, 1e-9);
  ExpectParameters(run.found, 0,
                   {{"BD", 0.018}, {"BT", 0.006}, {"HD", 0.010}, {"HT", 0.014 - 0.006}});
}

struct Measured {
  const char* description;
  PK_BODY_t (*make)(const HolePlate&);
  double firstRadius, secondRadius, angle, depth;
  int atApex;
};

// From how each part was built: a drill r 0.005 x 0.015 whose 118 degree point closes in an
// apex (one end profile is missing, so the ends are measured on the model); a through
// hole tapering by 2 degrees from r 0.006 at the top; the plain through hole.
const Measured kMeasured[] = {
    {"drilled blind",
     [](const HolePlate& p) { return makeDrilledHolePlate(p, 0.005, 0.015, 118.0); }, 0.0, 0.005,
     0.0, 0.015 + 0.005 / std::tan(CompoundHoleCoreRad(59.0)), 1},
    {"tapered through", [](const HolePlate& p) { return makeTaperedHolePlate(p, 0.006, 2.0); },
     0.006 - 0.02 * std::tan(CompoundHoleCoreRad(2.0)), 0.006, CompoundHoleCoreRad(2.0), 0.02, 0},
    {"straight through", [](const HolePlate& p) { return makeThroughHolePlate(p, 0.005); }, 0.005,
     0.005, 0.0, 0.02, 0},
};

TEST_F(CompoundHoleCore, HoleParametersOfCoreFeatures) {
  const HolePlate plate;
  for (const Measured& m : kMeasured) {
    SCOPED_TRACE(m.description);
    CoreRun run(m.make(plate));
    ASSERT_EQ(run.n, 1);
    AFS* shape = run.List().At(0);
    double r1 = -1.0, r2 = -1.0, angle = -1.0, depth = -1.0;
    ASSERT_EQ(afr_vol_get_hole_params(shape, r1, r2, angle, depth), 1);
    EXPECT_NEAR(r1, m.firstRadius, 1e-6);
    EXPECT_NEAR(r2, m.secondRadius, 1e-6);
    EXPECT_NEAR(angle, m.angle, 1e-6);
    EXPECT_NEAR(depth, m.depth, 1e-6);
    GFAFRHoleInfoInterface source(&run.List());
    EXPECT_EQ(source.IsConeAtApex(shape, 0), m.atApex);
    // The source answers the same, with the hole face's axis along z.
    FRPosition at;
    FRUnitVector axis;
    double a = 0.0, s1 = 0.0, s2 = 0.0, d = 0.0;
    ASSERT_EQ(source.GetHoleParams(shape, at, axis, a, s1, s2, d), 1);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    EXPECT_NEAR(at.x(), plate.x, 1e-9);
    EXPECT_NEAR(at.y(), plate.y, 1e-9);
    EXPECT_NEAR(s2, m.secondRadius, 1e-6);
  }
  double r1 = 0.0, r2 = 0.0, angle = 0.0, depth = 0.0;
  EXPECT_EQ(afr_vol_get_hole_params(nullptr, r1, r2, angle, depth), 0);
}

// Shapes without a feature have no hole face to read: each split still takes an entry out,
// so a matcher looping until the entries are gone comes to an end.
TEST_F(CompoundHoleCore, CoaxialSplitTakesAnEntryEvenWhenNoHoleFaceReads) {
  AFS a(1, nullptr, nullptr), b(2, nullptr, nullptr);
  GFAFRHoleInfoInterface source;
  GFHoleList entries = {&a, &b};
  FRUnitVector direction;
  for (int k = 0; k < 2; ++k) {
    GFHoleList group;
    EXPECT_EQ(source.GetCoaxialHoleList(entries, direction, group), 0);
    EXPECT_EQ(group.size(), 1u);
  }
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(source.GetHoleFeatureID(&a), -1);
  EXPECT_EQ(source.GetHoleFeatureID(nullptr), -1);
}

}  // namespace
}  // namespace fr::holes_test
