// Faces whose openings are whole inner loops of the faces round them are deleted with those
// loops, giving the body that healing the whole body gives; any other opening is refused with
// the body as it was.

#include "KernelTestSupport.h"
#include "fixtures/GrooveFixtures.h"
#include "fixtures/LocalDeleteFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// Two by two square bosses of side 10 mm on a 5 mm plate, tops at 10 mm, each with a blind
// hole of radius 2 mm, 3 mm deep in its middle: boss (i, j) spans 20 i + 5 to 20 i + 15 mm.
PK_BODY_t holedBosses() { return makeHoledBossPlate(2, 0.01, 0.002, 0.003); }

// The faces of boss (i, j) from height z0 up, at least inset from its sides.
std::vector<int> bossFacesFrom(PK_BODY_t body, int i, int j, double inset, double z0) {
  const double e = 1e-6, x = 0.02 * i + 0.005, y = 0.02 * j + 0.005;
  std::vector<int> out;
  for (int f : faces(body)) {
    PK_BOX_t box{};
    if (PK_TOPOL_find_box(f, &box) != PK_ERROR_no_errors) continue;
    const double lo[3] = {x + inset - e, y + inset - e, z0 - e};
    const double hi[3] = {x + 0.01 - inset + e, y + 0.01 - inset + e, 0.01 + e};
    bool in = true;
    for (int k = 0; k < 3; ++k) in = in && box.coord[k] >= lo[k] && box.coord[k + 3] <= hi[k];
    if (in) out.push_back(f);
  }
  return out;
}

struct Outcome : Remains {
  PK_ERROR_code_t error = PK_ERROR_internal;
};

Outcome deleteFaces(const std::function<std::vector<int>(PK_BODY_t)>& pick, bool enclosed,
                    const std::function<PK_BODY_t()>& make = holedBosses) {
  PK_SESSION_reset();
  Outcome out;
  const PK_BODY_t body = make();
  const std::vector<int> chosen = pick(body);
  const std::vector<int> before = faces(body);
  const int n = static_cast<int>(chosen.size());
  if (enclosed) {
    out.error = FR_KERNEL_FACE_delete_enclosed(n, chosen.data());
  } else {
    int nBodies = 0;
    out.error = PK_FACE_delete(n, chosen.data(), PK_FACE_heal_grow, PK_LOGICAL_false,
                               PK_LOGICAL_true, &nBodies, nullptr, nullptr);
  }
  static_cast<Remains&>(out) = remainsOf(body, before);
  EXPECT_TRUE(isValid(body));
  return out;
}

constexpr double kHoleVolume = 3.14159265358979 * 0.002 * 0.002 * 0.003;
constexpr double kBossVolume = 0.01 * 0.01 * 0.005;
constexpr double kBuiltVolume = 0.04 * 0.04 * 0.005 + 4 * (kBossVolume - kHoleVolume);

TEST(EnclosedFaceDelete, HolesAndBossesGoAsTheWholeBodysHealingTakesThem) {
  struct Case {
    const char* what;
    std::function<std::vector<int>(PK_BODY_t)> pick;
    double volume;
  };
  const std::vector<Case> cases = {
      {"a blind hole", [](PK_BODY_t b) { return bossFacesFrom(b, 1, 0, 0.003, 0.007); },
       kBuiltVolume + kHoleVolume},
      {"two blind holes",
       [](PK_BODY_t b) {
         std::vector<int> both = bossFacesFrom(b, 0, 0, 0.003, 0.007);
         for (int f : bossFacesFrom(b, 1, 1, 0.003, 0.007)) both.push_back(f);
         return both;
       },
       kBuiltVolume + 2 * kHoleVolume},
      // Its rim is an inner loop of the plate's top.
      {"a boss with its hole", [](PK_BODY_t b) { return bossFacesFrom(b, 0, 1, 0.0, 0.005); },
       kBuiltVolume - kBossVolume + kHoleVolume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome enclosed = deleteFaces(c.pick, true);
    const Outcome whole = deleteFaces(c.pick, false);
    ASSERT_EQ(enclosed.error, PK_ERROR_no_errors);
    ASSERT_EQ(whole.error, PK_ERROR_no_errors);
    EXPECT_NEAR(enclosed.volume, c.volume, 1e-12);
    EXPECT_NEAR(enclosed.volume, whole.volume, 1e-12);
    ASSERT_EQ(enclosed.areas.size(), whole.areas.size());
    for (size_t i = 0; i < whole.areas.size(); ++i) {
      EXPECT_NEAR(enclosed.areas[i], whole.areas[i], 1e-12);
    }
    // Every face left keeps its tag.
    EXPECT_EQ(enclosed.kept, whole.kept);
    EXPECT_EQ(enclosed.kept.size(), enclosed.areas.size());
  }
}

// A bush turned about x, 15 mm in radius, bored through at 5 mm and counterbored at 8 mm to
// 30 mm from its left end.
PK_BODY_t counterboredBush() {
  return makeTurnedPart(
      {{0.1, 0.005}, {0.1, 0.015}, {0.0, 0.015}, {0.0, 0.008}, {0.03, 0.008}, {0.03, 0.005}});
}

TEST(EnclosedFaceDelete, ATurnedBoreGoesAsTheWholeBodysHealingTakesIt) {
  const auto bore = [](PK_BODY_t b) {
    std::vector<int> out;
    for (int f : faces(b)) {
      PK_BOX_t box{};
      if (PK_TOPOL_find_box(f, &box) != PK_ERROR_no_errors) continue;
      if (box.coord[4] < 0.0081 && box.coord[1] > -0.0081) out.push_back(f);
    }
    return out;
  };
  const Outcome enclosed = deleteFaces(bore, true, counterboredBush);
  const Outcome whole = deleteFaces(bore, false, counterboredBush);
  ASSERT_EQ(whole.error, PK_ERROR_no_errors);
  if (enclosed.error != PK_ERROR_no_errors) return;  // refused: the healing decides
  EXPECT_NEAR(enclosed.volume, 3.14159265358979 * 0.015 * 0.015 * 0.1, 1e-12);
  EXPECT_NEAR(enclosed.volume, whole.volume, 1e-12);
  ASSERT_EQ(enclosed.areas.size(), whole.areas.size());
  for (size_t i = 0; i < whole.areas.size(); ++i) {
    EXPECT_NEAR(enclosed.areas[i], whole.areas[i], 1e-12);
  }
  EXPECT_EQ(enclosed.kept, whole.kept);
}

TEST(EnclosedFaceDeleteRefusal, OpeningsThatAreNotInnerLoopsLeaveTheBody) {
  const std::vector<std::pair<const char*, std::function<std::vector<int>(PK_BODY_t)>>> cases = {
      // Its rim is the wall's own loop, not a hole in a face.
      {"a hole's floor",
       [](PK_BODY_t b) { return std::vector<int>{faceAt(b, 0.011, 0.01, 0.007)}; }},
      // Its top opens onto the hole's wall and the sides' upper edges are the top's outer loop.
      {"a boss's top", [](PK_BODY_t b) { return std::vector<int>{faceAt(b, 0.006, 0.006, 0.01)}; }},
      {"no faces", [](PK_BODY_t) { return std::vector<int>{}; }},
  };
  for (const auto& [what, pick] : cases) {
    SCOPED_TRACE(what);
    const Outcome out = deleteFaces(pick, true);
    EXPECT_NE(out.error, PK_ERROR_no_errors);
    EXPECT_NEAR(out.volume, kBuiltVolume, 1e-12);
    EXPECT_EQ(out.kept.size(), out.areas.size());
    PK_SESSION_reset();
    EXPECT_EQ(out.areas.size(), faces(holedBosses()).size());
  }
}

// Each group of faces goes on its own when its openings allow it; the faces of the others
// come back untouched for the whole body's healing.
TEST(EnclosedFaceDeleteGroups, GroupsThatGoOnTheirOwnGoAndTheOthersAreLeft) {
  struct Case {
    const char* what;
    std::function<std::vector<int>(PK_BODY_t)> refused;  // left for the healing
    bool withHole;                                       // the blind hole of boss (1, 0) too
  };
  const auto floorOf01 = [](PK_BODY_t b) {
    return std::vector<int>{faceAt(b, 0.011, 0.031, 0.007)};
  };
  const auto topOf00 = [](PK_BODY_t b) { return std::vector<int>{faceAt(b, 0.006, 0.006, 0.01)}; };
  const std::vector<Case> cases = {
      {"a blind hole and a boss's top", topOf00, true},
      {"a blind hole and another hole's floor", floorOf01, true},
      {"only groups that cannot go",
       [&](PK_BODY_t b) {
         std::vector<int> both = topOf00(b);
         both.push_back(floorOf01(b)[0]);
         return both;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PK_SESSION_reset();
    const PK_BODY_t body = holedBosses();
    const std::vector<int> before = faces(body);
    const std::vector<int> refused = c.refused(body);
    std::vector<int> chosen = refused;
    if (c.withHole) {
      for (int f : bossFacesFrom(body, 1, 0, 0.003, 0.007)) chosen.push_back(f);
    }
    int nLeft = -1;
    PK_FACE_t* left = nullptr;
    ASSERT_EQ(FR_KERNEL_FACE_delete_enclosed_groups(static_cast<int>(chosen.size()), chosen.data(),
                                                    &nLeft, &left),
              PK_ERROR_no_errors);
    std::vector<int> leftFaces(left, left + nLeft);
    PK_MEMORY_free(left);
    std::sort(leftFaces.begin(), leftFaces.end());
    std::vector<int> expected = refused;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(leftFaces, expected);
    EXPECT_TRUE(isValid(body));
    const Remains after = remainsOf(body, before);
    EXPECT_NEAR(after.volume, kBuiltVolume + (c.withHole ? kHoleVolume : 0.0), 1e-12);
    // Every face not chosen, and every face left, is still there under its tag.
    const size_t gone = chosen.size() - refused.size();
    EXPECT_EQ(after.kept.size(), before.size() - gone);
    for (int f : refused) {
      const auto at = std::find(before.begin(), before.end(), f) - before.begin();
      EXPECT_NE(std::find(after.kept.begin(), after.kept.end(), static_cast<int>(at)),
                after.kept.end());
    }
  }
}

TEST(EnclosedFaceDeleteGroups, BadArgumentsLeaveTheBody) {
  PK_SESSION_reset();
  const PK_BODY_t body = holedBosses();
  const std::vector<int> all = faces(body);
  int nLeft = -1;
  EXPECT_EQ(FR_KERNEL_FACE_delete_enclosed_groups(1, all.data(), nullptr, nullptr),
            PK_ERROR_null_arg);
  EXPECT_NE(FR_KERNEL_FACE_delete_enclosed_groups(static_cast<int>(all.size()), all.data(), &nLeft,
                                                  nullptr),
            PK_ERROR_no_errors);
  EXPECT_NE(FR_KERNEL_FACE_delete_enclosed_groups(0, nullptr, &nLeft, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(faces(body).size(), all.size());
  EXPECT_NEAR(fr::fixtures::measuredVolume(body), kBuiltVolume, 1e-12);
}

}  // namespace
}  // namespace fr::kernel_test
