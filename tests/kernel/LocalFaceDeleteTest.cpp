// Face deletion healed on a piece cut round the faces and spliced back gives the body the
// whole-body healing gives; where the piece cannot decide, the whole body is healed.

#include "KernelTestSupport.h"
#include "fixtures/LocalDeleteFixtures.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The faces of the body whose boxes lie in the given one.
std::vector<int> facesInBox(PK_BODY_t body, const PK_BOX_t& within) {
  std::vector<int> out;
  for (int f : faces(body)) {
    PK_BOX_t box{};
    if (PK_TOPOL_find_box(f, &box) != PK_ERROR_no_errors) continue;
    bool in = true;
    for (int k = 0; k < 3; ++k) {
      in = in && box.coord[k] >= within.coord[k] && box.coord[k + 3] <= within.coord[k + 3];
    }
    if (in) out.push_back(f);
  }
  return out;
}

struct Deletion : Remains {
  PK_ERROR_code_t error = PK_ERROR_internal;
  int faces = 0;
  bool local = false;  // the piece decided it
};

// Deletes the faces the picker finds on a fresh body, with the piece tried first or not.
Deletion deleteOn(const std::function<PK_BODY_t()>& make,
                  const std::function<std::vector<int>(PK_BODY_t)>& pick, bool piece) {
  PK_SESSION_reset();
  Deletion out;
  const PK_BODY_t body = make();
  if (body == 0) return out;
  const std::vector<int> chosen = pick(body);
  const std::vector<int> before = faces(body);
  const int decided = FR_KERNEL_ask_local_face_deletes();
  FR_KERNEL_set_local_face_delete(piece ? PK_LOGICAL_true : PK_LOGICAL_false);
  int nBodies = 0;
  out.error = PK_FACE_delete(static_cast<int>(chosen.size()), chosen.data(), PK_FACE_heal_grow,
                             PK_LOGICAL_false, PK_LOGICAL_true, &nBodies, nullptr, nullptr);
  FR_KERNEL_set_local_face_delete(PK_LOGICAL_true);
  out.local = FR_KERNEL_ask_local_face_deletes() > decided;
  static_cast<Remains&>(out) = remainsOf(body, before);
  out.faces = static_cast<int>(out.areas.size());
  EXPECT_TRUE(isValid(body));
  return out;
}

void expectSameBody(const Deletion& piece, const Deletion& whole) {
  EXPECT_EQ(piece.error, whole.error);
  EXPECT_EQ(piece.faces, whole.faces);
  EXPECT_NEAR(piece.volume, whole.volume, 1e-9);
  ASSERT_EQ(piece.areas.size(), whole.areas.size());
  for (size_t i = 0; i < piece.areas.size(); ++i)
    EXPECT_NEAR(piece.areas[i], whole.areas[i], 1e-12);
  EXPECT_EQ(piece.kept, whole.kept);
}

// Four by four square bosses of side 10 mm on a 5 mm plate, tops at 10 mm, each with a blind
// hole of radius 2 mm, 3 mm deep: boss (i, j) spans 20 i + 5 to 20 i + 15 mm along x (likewise
// y), its hole's floor at 7 mm.
PK_BODY_t bossPlate() { return makeHoledBossPlate(4, 0.01, 0.002, 0.003); }

// The faces inside the box round boss (i, j) from height z0 up to the top.
std::vector<int> onBoss(PK_BODY_t body, int i, int j, double inset, double z0) {
  const double e = 1e-6, x = 0.02 * i + 0.005, y = 0.02 * j + 0.005;
  return facesInBox(body, PK_BOX_t{{x + inset - e, y + inset - e, z0 - e, x + 0.01 - inset + e,
                                    y + 0.01 - inset + e, 0.01 + e}});
}

TEST(LocalFaceDelete, APieceRoundTheFacesGivesTheWholeBodysResult) {
  struct Case {
    const char* what;
    std::function<std::vector<int>(PK_BODY_t)> pick;
    int facesRemoved;
  };
  const std::vector<Case> cases = {
      {"a blind hole", [](PK_BODY_t b) { return onBoss(b, 1, 2, 0.003, 0.007); }, 2},
      {"two blind holes in one deletion",
       [](PK_BODY_t b) {
         std::vector<int> both = onBoss(b, 0, 0, 0.003, 0.007);
         for (int f : onBoss(b, 1, 0, 0.003, 0.007)) both.push_back(f);
         return both;
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Deletion piece = deleteOn(bossPlate, c.pick, true);
    const Deletion whole = deleteOn(bossPlate, c.pick, false);
    ASSERT_EQ(whole.error, PK_ERROR_no_errors);
    EXPECT_TRUE(piece.local);
    EXPECT_FALSE(whole.local);
    expectSameBody(piece, whole);
    // Only the holes went: every other face is still there under its tag, the volume is the
    // plate's and the bosses' as built.
    PK_SESSION_reset();
    EXPECT_EQ(whole.faces, static_cast<int>(faces(bossPlate()).size()) - c.facesRemoved);
    EXPECT_EQ(static_cast<int>(whole.kept.size()), whole.faces);
    const double hole = 3.14159265358979 * 0.002 * 0.002 * 0.003;
    const double built = 0.08 * 0.08 * 0.005 + 16 * (0.01 * 0.01 * 0.005 - hole);
    EXPECT_NEAR(piece.volume, built + c.facesRemoved / 2 * hole, 1e-12);
  }
}

// A shell turned round, as some files hold theirs: the faces kept round the healed piece stay
// turned as they were, and the body is not left inside out.
TEST(LocalFaceDelete, ABodyWithItsShellTurnedRoundStaysRightSideOut) {
  const auto turned = [] { return withShellTurned(bossPlate()); };
  const auto hole = [](PK_BODY_t b) { return onBoss(b, 1, 2, 0.003, 0.007); };
  const Deletion piece = deleteOn(turned, hole, true);
  const Deletion whole = deleteOn(turned, hole, false);
  ASSERT_EQ(whole.error, PK_ERROR_no_errors);
  EXPECT_TRUE(piece.local);
  expectSameBody(piece, whole);
  const double drilled = 3.14159265358979 * 0.002 * 0.002 * 0.003;
  EXPECT_NEAR(piece.volume, 0.08 * 0.08 * 0.005 + 16 * (0.01 * 0.01 * 0.005) - 15 * drilled, 1e-12);
}

TEST(LocalFaceDelete, WhereThePieceCannotDecideTheWholeBodyIsHealed) {
  const std::vector<std::pair<const char*, std::function<std::vector<int>(PK_BODY_t)>>> cases = {
      // A hole's floor alone: its wall grows down through the piece's lower wall.
      {"a hole's floor",
       [](PK_BODY_t b) { return std::vector<int>{faceAt(b, 0.031, 0.03, 0.007)}; }},
      // A whole boss: its neighbour is the plate's top, which spans the body.
      {"a boss", [](PK_BODY_t b) { return onBoss(b, 1, 1, 0.0, 0.005 + 1e-5); }},
  };
  for (const auto& [what, pick] : cases) {
    SCOPED_TRACE(what);
    const Deletion piece = deleteOn(bossPlate, pick, true);
    const Deletion whole = deleteOn(bossPlate, pick, false);
    EXPECT_FALSE(piece.local);
    expectSameBody(piece, whole);
  }
}

// Growing neighbours over deleted faces is held to an allowance of work opened round it: with
// none left the deletion fails as one over its budget does, counted, and the body stays as it
// was; an inner allowance never has more than the outer one.
TEST(LocalFaceDelete, TheHealingStopsWhenItsAllowanceIsSpent) {
  PK_SESSION_reset();
  const PK_BODY_t body = bossPlate();
  ASSERT_NE(body, 0);
  const std::vector<int> hole = onBoss(body, 1, 2, 0.003, 0.007);
  ASSERT_EQ(hole.size(), 2u);
  EXPECT_EQ(FR_KERNEL_open_removal_allowance(body, -1.0), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_open_removal_allowance(hole[0], 1.0), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_close_removal_allowance(nullptr), PK_ERROR_bad_value);

  const std::vector<int> before = faces(body);
  const double volume = measuredVolume(body);
  auto heal = [&] {
    int n = 0;
    return PK_FACE_delete(static_cast<int>(hole.size()), hole.data(), PK_FACE_heal_grow,
                          PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, nullptr);
  };
  ASSERT_EQ(FR_KERNEL_open_removal_allowance(body, 100.0), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_open_removal_allowance(body, 0.0), PK_ERROR_no_errors);
  const int stops = FR_KERNEL_ask_removal_time_stops();
  EXPECT_NE(heal(), PK_ERROR_no_errors);
  EXPECT_GT(FR_KERNEL_ask_removal_time_stops(), stops);
  EXPECT_EQ(faces(body), before);
  EXPECT_NEAR(measuredVolume(body), volume, 1e-15);
  EXPECT_TRUE(isValid(body));
  double left = -1.0;
  ASSERT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
  EXPECT_EQ(left, 0.0);
  // The outer allowance has time enough: the hole goes, and the boss is solid again.
  EXPECT_EQ(heal(), PK_ERROR_no_errors);
  EXPECT_EQ(faces(body).size(), before.size() - 2);
  EXPECT_NEAR(measuredVolume(body), volume + 3.14159265358979 * 0.002 * 0.002 * 0.003, 1e-12);
  // What it used came off: less than the hundred reads it opened with are left.
  ASSERT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
  EXPECT_LT(left, 100.0);
  EXPECT_GT(left, 0.0);
}

// The allowance counts work, not time: the same removal on the same body takes the same share
// of it however busy the machine is, so what a run suppresses does not depend on its load.
TEST(LocalFaceDelete, TheSameRemovalTakesTheSameShareOfItsAllowance) {
  auto leftAfterRemoval = [] {
    PK_SESSION_reset();
    const PK_BODY_t body = bossPlate();
    const std::vector<int> hole = onBoss(body, 1, 2, 0.003, 0.007);
    double left = -1.0;
    if (hole.size() != 2u || FR_KERNEL_open_removal_allowance(body, 100.0) != PK_ERROR_no_errors) {
      return left;
    }
    int n = 0;
    const PK_ERROR_code_t err =
        PK_FACE_delete(static_cast<int>(hole.size()), hole.data(), PK_FACE_heal_grow,
                       PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, nullptr);
    (void)FR_KERNEL_close_removal_allowance(&left);
    return err == PK_ERROR_no_errors ? left : -1.0;
  };
  const double first = leftAfterRemoval();
  ASSERT_GT(first, 0.0);
  ASSERT_LT(first, 100.0);
  EXPECT_EQ(leftAfterRemoval(), first);
}

// A read of a body is worth less work to removals the more of its faces lie on neither a
// plane nor a cylinder: the library's removal works far more slowly on those, and an
// allowance of a few reads must not let it run many reads' time. A spline twin of a part (the
// same faces and edges) is worth well under half its analytic original.
TEST(LocalFaceDelete, AReadIsWorthLessWorkOnFacesOtherThanPlanesAndCylinders) {
  PK_SESSION_reset();
  const auto readOf = [](PK_BODY_t body) {
    double work = -1.0;
    EXPECT_EQ(FR_KERNEL_ask_removal_read(body, &work), PK_ERROR_no_errors);
    return work;
  };
  const struct {
    const char* what;
    PK_BODY_t analytic, spline;
  } twins[] = {
      {"block", makeBlock(0.02, 0.03, 0.01), makeSplineBlock(0.02, 0.03, 0.01)},
      {"cylinder", makeCylinder(0.01, 0.02), makeSplineCylinder(0.01, 0.02)},
  };
  for (const auto& twin : twins) {
    SCOPED_TRACE(twin.what);
    ASSERT_NE(twin.analytic, 0);
    ASSERT_NE(twin.spline, 0);
    ASSERT_EQ(faces(twin.spline).size(), faces(twin.analytic).size());
    ASSERT_EQ(edges(twin.spline).size(), edges(twin.analytic).size());
    EXPECT_GT(readOf(twin.spline), 0.0);
    EXPECT_LT(readOf(twin.spline), 0.5 * readOf(twin.analytic));
  }
  double work = 0.0;
  EXPECT_EQ(FR_KERNEL_ask_removal_read(twins[0].analytic, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_ask_removal_read(faces(twins[0].analytic)[0], &work), PK_ERROR_bad_value);
}

// Containment keeps what it sets up for a body only while the body stays as it is: the middle
// of a blind hole is outside the body until the hole's faces are deleted, inside after.
TEST(LocalFaceDelete, ContainmentFollowsTheBodyThroughADeletion) {
  PK_SESSION_reset();
  const PK_BODY_t body = bossPlate();
  const std::vector<int> hole = onBoss(body, 1, 2, 0.003, 0.007);
  ASSERT_EQ(hole.size(), 2u);
  const PK_VECTOR_t inHole{{0.03, 0.05, 0.0085}};
  const PK_VECTOR_t inPlate{{0.01, 0.01, 0.001}};
  auto enclosureOf = [body](const PK_VECTOR_t& point) {
    PK_TOKEN_t enclosure = 0;
    EXPECT_EQ(PK_BODY_contains_vector(body, point, &enclosure, nullptr), PK_ERROR_no_errors);
    return enclosure;
  };
  EXPECT_EQ(enclosureOf(inPlate), PK_enclosure_inside);
  EXPECT_EQ(enclosureOf(inHole), PK_enclosure_outside);
  int n = 0;
  ASSERT_EQ(PK_FACE_delete(static_cast<int>(hole.size()), hole.data(), PK_FACE_heal_grow,
                           PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(enclosureOf(inHole), PK_enclosure_inside);
  EXPECT_EQ(enclosureOf(inPlate), PK_enclosure_inside);
}

}  // namespace
}  // namespace fr::kernel_test
