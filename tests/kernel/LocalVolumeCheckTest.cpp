// The check after a face deletion measures the body's volume from the one it last measured,
// on the faces that changed since: the same volume, and the same sign, as the whole body's.
// The boolean measures its change on the same faces.

#include "KernelTestSupport.h"
#include "fixtures/LocalDeleteFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// Four by four square bosses of side 10 mm on a plate 80 mm square and 5 mm thick, each
// with a blind hole of radius 2 mm and 3 mm deep in the middle of its top; boss (i, 0)'s hole
// is centred at (20 i + 10, 10) mm.
PK_BODY_t localVolumeCheckBossPlate() { return makeHoledBossPlate(4, 0.01, 0.002, 0.003); }
const double kHole = M_PI * 0.002 * 0.002 * 0.003;
const double kBuilt = 0.08 * 0.08 * 0.005 + 16 * (0.01 * 0.01 * 0.005 - kHole);

double wholeVolume(PK_BODY_t body) {
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0.0, mass = 0.0;
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &body, 0.99, &options, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  return amount;
}

struct Checked {
  PK_ERROR_code_t error = PK_ERROR_internal;
  PK_TOKEN_t check = 0;
  bool fromChange = false;  // the volume measured on the changed faces
};

// Deletes the hole of boss (i, 0) with the check.
Checked deleteHole(PK_BODY_t plate, int i) {
  const std::vector<PK_FACE_t> hole = facesWithin(plate, 0.02 * i + 0.01, 0.01, 0.0021);
  EXPECT_EQ(hole.size(), 2u);
  const int before = FR_KERNEL_ask_volumes_from_change();
  Checked out;
  int n = 0;
  PK_TOKEN_t* checks = nullptr;
  out.error = PK_FACE_delete(static_cast<int>(hole.size()), hole.data(), PK_FACE_heal_grow,
                             PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, &checks);
  if (out.error == PK_ERROR_no_errors && n == 1) out.check = checks[0];
  PK_MEMORY_free(checks);
  out.fromChange = FR_KERNEL_ask_volumes_from_change() > before;
  return out;
}

// The volume the check measures now, against the whole body's and the one expected.
void expectMeasured(PK_BODY_t body, double expected) {
  double checked = 0.0;
  ASSERT_EQ(FR_KERNEL_BODY_check_volume(body, &checked), PK_ERROR_no_errors);
  EXPECT_NEAR(checked, wholeVolume(body), 1e-12);
  EXPECT_NEAR(checked, expected, 1e-12);
}

// The plate on a fresh session, and its partition for marks.
void freshPlate(PK_BODY_t& plate, PK_PARTITION_t& partition) {
  PK_SESSION_reset();
  plate = localVolumeCheckBossPlate();
  ASSERT_NE(plate, 0);
  ASSERT_EQ(PK_ENTITY_ask_partition(plate, &partition), PK_ERROR_no_errors);
}

TEST(LocalVolumeCheck, DeletionsMeasureTheChangeAndGiveTheWholeBodysVolume) {
  PK_BODY_t plate = 0;
  PK_PARTITION_t partition = 0;
  ASSERT_NO_FATAL_FAILURE(freshPlate(plate, partition));

  // The first check on the body measures it whole; the next ones the change.
  Checked c = deleteHole(plate, 0);
  ASSERT_EQ(c.error, PK_ERROR_no_errors);
  EXPECT_EQ(c.check, PK_local_check_ok);
  EXPECT_FALSE(c.fromChange);
  expectMeasured(plate, kBuilt + kHole);
  c = deleteHole(plate, 1);
  EXPECT_EQ(c.check, PK_local_check_ok);
  EXPECT_TRUE(c.fromChange);
  expectMeasured(plate, kBuilt + 2 * kHole);

  // Back to a shape measured before neither: still measured from the last one.
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);
  c = deleteHole(plate, 2);
  EXPECT_TRUE(c.fromChange);
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  c = deleteHole(plate, 3);
  EXPECT_EQ(c.check, PK_local_check_ok);
  EXPECT_TRUE(c.fromChange);
  expectMeasured(plate, kBuilt + 3 * kHole);
  EXPECT_TRUE(isValid(plate));
}

TEST(LocalVolumeCheck, ABodyTurnedInsideOutKeepsItsWholeVolumesSign) {
  PK_BODY_t plate = 0;
  PK_PARTITION_t partition = 0;
  ASSERT_NO_FATAL_FAILURE(freshPlate(plate, partition));
  ASSERT_EQ(deleteHole(plate, 0).check, PK_local_check_ok);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);
  ASSERT_EQ(deleteHole(plate, 1).check, PK_local_check_ok);

  // Turned inside out, every face differs from the last measured: measured whole.
  ASSERT_EQ(PK_BODY_reverse_orientation(plate), PK_ERROR_no_errors);
  int from = FR_KERNEL_ask_volumes_from_change();
  expectMeasured(plate, -(kBuilt + 2 * kHole));
  EXPECT_EQ(FR_KERNEL_ask_volumes_from_change(), from);

  // The body one hole back, also inside out, is measured from that: the sign stays.
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_reverse_orientation(plate), PK_ERROR_no_errors);
  from = FR_KERNEL_ask_volumes_from_change();
  expectMeasured(plate, -(kBuilt + kHole));
  EXPECT_EQ(FR_KERNEL_ask_volumes_from_change(), from + 1);

  // A deletion on it is checked open exactly when its result is inside out.
  const Checked c = deleteHole(plate, 2);
  ASSERT_EQ(c.error, PK_ERROR_no_errors);
  EXPECT_EQ(c.check == PK_local_check_open, wholeVolume(plate) < 0);
}

// A body the check meets first is measured whole: in closed form when every face has one,
// by the library when some face has none. Either way the volume is the body's, and turned
// inside out, every face differing, it is measured whole again with the sign turned.
TEST(LocalVolumeCheck, ABodyMeasuredWholeGivesItsVolumeWhateverItsFaces) {
  const double r = 0.01, h = 0.02;
  const struct {
    const char* body;
    PK_BODY_t (*make)();
    double volume;
  } cases[] = {
      {"block", [] { return makeBox(0, 0, 0, 0.03, 0.02, 0.01); }, 0.03 * 0.02 * 0.01},
      {"cylinder", [] { return makeCylinder(0.01, 0.02); }, M_PI * r * r * h},
      {"cone", [] { return makeCone(0.01, 0.02); }, M_PI * r * r * h / 3},
      {"sphere", [] { return makeSphere(0.01); }, 4 * M_PI * r * r * r / 3},
      {"torus", [] { return makeTorus(0.02, 0.005); }, 2 * M_PI * M_PI * 0.02 * 0.005 * 0.005},
      {"spline block", [] { return makeSplineBlock(0.03, 0.02, 0.01); }, 0.03 * 0.02 * 0.01},
      {"block with a spline top", [] { return makeBlockWithSplineTop(0.03, 0.02, 0.01); },
       0.03 * 0.02 * 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    PK_SESSION_reset();
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const int from = FR_KERNEL_ask_volumes_from_change();
    double checked = 0.0;
    ASSERT_EQ(FR_KERNEL_BODY_check_volume(body, &checked), PK_ERROR_no_errors);
    EXPECT_NEAR(checked, c.volume, 1e-6 * c.volume);
    ASSERT_EQ(PK_BODY_reverse_orientation(body), PK_ERROR_no_errors);
    ASSERT_EQ(FR_KERNEL_BODY_check_volume(body, &checked), PK_ERROR_no_errors);
    EXPECT_NEAR(checked, -c.volume, 1e-6 * c.volume);
    EXPECT_EQ(FR_KERNEL_ask_volumes_from_change(), from);
  }
}

// A notch cut across the seam of a cylinder's side: the side keeps its surface but its seam is
// cut in two, so the side before and after are measured by what differs between them, seams
// included.
TEST(VolumeChange, ANotchAcrossACylindersSeamIsMeasuredOnTheFacesThatDiffer) {
  PK_SESSION_reset();
  // Radius 10 mm, 20 mm high, its seam along +x; the notch 3 mm deep, 2 mm wide, 10 mm high.
  const double r = 0.01, a = 0.001, x0 = 0.008, h = 0.01;
  const PK_BODY_t cylinder = makeCylinder(r, 0.02);
  const PK_BODY_t notch = makeBox(x0, -a, 0.005, r + 0.001, a, 0.005 + h);
  ASSERT_NE(cylinder, 0);
  ASSERT_NE(notch, 0);
  const double before = wholeVolume(cylinder);
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  ASSERT_EQ(PK_BODY_subtract_bodies(cylinder, 1, &notch, &n, &bodies), PK_ERROR_no_errors);
  PK_MEMORY_free(bodies);
  ASSERT_EQ(n, 1);
  // The part of the box inside the circle: the strip |y| <= a from x0 out to the circle.
  const double cut = h * (a * std::sqrt(r * r - a * a) + r * r * std::asin(a / r) - 2 * a * x0);
  double change = 0.0;
  ASSERT_EQ(FR_KERNEL_BODY_boolean_change(cylinder, &change), PK_ERROR_no_errors);
  EXPECT_NEAR(change, -cut, 1e-12);
  EXPECT_NEAR(change, wholeVolume(cylinder) - before, 1e-12);
}

}  // namespace
}  // namespace fr::kernel_test
