// Storing the parameter-plane curves of a body's planar faces changes nothing the body
// answers, and later operations on it work as before. Parts read from file and the faces a
// change makes get theirs stored, each the edge's own points in the plane; the shapes a mark
// holds stay as they were.

#include "KernelTestSupport.h"
#include "fixtures/HandedFillFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PlaneCurveFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/fr_pcurves.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

TEST(PlanePcurvesTest, BodyAnswersAsBeforeAndLaterBooleansWork) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t body = fixtures::makeSamplePart();
  ASSERT_NE(body, 0);
  const std::vector<int> tags = allTags(body);
  const Counts counts = countsOf(body);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body), tags);
  EXPECT_EQ(countsOf(body), counts);
  EXPECT_EQ(brokenInvariant(body), "");
  EXPECT_EQ(faultCount(body), 0);
  // Twice is once.
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body), tags);

  // A pocket cut into the top (z = 0.03) afterwards: five more faces, still sound.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  EXPECT_EQ(countsOf(body).faces, counts.faces + 5);
  EXPECT_EQ(faultCount(body), 0);

  const PK_FACE_t face = faces(body).front();
  EXPECT_NE(FR_KERNEL_BODY_store_plane_pcurves(face), PK_ERROR_no_errors);
  EXPECT_NE(FR_KERNEL_BODY_store_plane_pcurves(0), PK_ERROR_no_errors);
}

TEST(PlanePcurvesTest, EachCallStoresWhatTheChangesSinceMadeAndOtherBodiesLack) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t part = fixtures::makeSamplePart();
  ASSERT_NE(part, 0);
  const PK_BODY_t body = fixtures::withoutPlaneCurves(part);
  ASSERT_NE(body, 0);
  ASSERT_EQ(fixtures::storedPlaneCurves(body), 0);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(body);
  EXPECT_EQ(check.stored, check.uses);

  // A pocket in the top and a hole of radius 4 mm through its floor, each followed by a call:
  // the faces they make or trim get theirs, the faces kept hold theirs.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  ASSERT_EQ(fixtures::cutCylinder(body, 0.02, 0.02, 0.004, -0.01, 0.04), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  check = fixtures::checkPlaneCurves(body);
  EXPECT_EQ(check.stored, check.uses);
  EXPECT_LT(check.deviation, 1e-12);
  EXPECT_EQ(faultCount(body), 0);

  // A stripped copy of the changed body is all new faces to the call.
  const PK_BODY_t copy = fixtures::withoutPlaneCurves(body);
  ASSERT_NE(copy, 0);
  ASSERT_EQ(fixtures::storedPlaneCurves(copy), 0);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(copy), PK_ERROR_no_errors);
  EXPECT_EQ(fixtures::checkPlaneCurves(copy).stored, check.uses);
}

TEST(PlanePcurvesTest, AFaceOnAPlaneOfItsOwnGetsItsCurvesThoughItsLoopsHaveOthersStored) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  ASSERT_NE(block, 0);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(block), PK_ERROR_no_errors);
  const PK_BODY_t body = fixtures::withFaceOnNewPlane(block);
  ASSERT_NE(body, 0);
  // The new face's 4 edge uses lack curves on its plane.
  ASSERT_EQ(fixtures::storedPlaneCurves(body), 6 * 4 - 4);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  const fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(body);
  EXPECT_EQ(check.uses, 6 * 4);
  EXPECT_EQ(check.stored, check.uses);
  EXPECT_LT(check.deviation, 1e-12);
}

// A plate whose top and bottom hold many holes, its holes filled one after another with a
// call after each: every fill leaves faces made of loops the call stored before, and each
// call must leave every use of an edge on a plane stored, as a call on a fresh copy does.
TEST(PlanePcurvesTest, FacesAFillLeftOfStoredLoopsHoldEveryCurve) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  PK_BODY_t plate = fixtures::makeBox(0, 0, 0, 6, 2, 1);
  for (double x : {1.0, 2.0, 3.0, 4.0, 5.0})
    for (double y : {0.6, 1.4}) plate = subtracted(plate, fixtures::makeBar(x, y, 0.15, -1, 2));
  const PK_BODY_t body = fixtures::withoutPlaneCurves(plate);
  ASSERT_NE(body, 0);
  ASSERT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  const int uses = fixtures::checkPlaneCurves(body).uses;
  ASSERT_EQ(fixtures::checkPlaneCurves(body).stored, uses);
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_unite;
  options.glue = PK_boolean_glue_coincident;
  FR_KERNEL_boolean_ways_t was, now;
  ASSERT_EQ(FR_KERNEL_boolean_ways(&was), PK_ERROR_no_errors);
  int filled = 0;
  for (double x : {3.0, 1.0, 5.0}) {
    SCOPED_TRACE(testing::Message() << "hole at x " << x);
    const PK_BODY_t filler = fixtures::makeBar(x, 1.4, 0.15, 0, 1);
    PK_boolean_r_t results;
    PK_LOGICAL_t merged = PK_LOGICAL_false;
    ASSERT_EQ(FR_KERNEL_BODY_boolean_merge(body, 1, &filler, &options, &results, &merged),
              PK_ERROR_no_errors);
    EXPECT_EQ(PK_boolean_r_f(&results), PK_ERROR_no_errors);
    ++filled;
    ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
    const fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(body);
    // Each hole took one circle from the top and one from the bottom.
    EXPECT_EQ(check.uses, uses - 2 * filled);
    EXPECT_EQ(check.stored, check.uses);
    EXPECT_LT(check.deviation, 1e-12);
  }
  // Every fill left the faces round its hole, without intersecting.
  ASSERT_EQ(FR_KERNEL_boolean_ways(&now), PK_ERROR_no_errors);
  EXPECT_EQ(now.loops - was.loops, filled);
  EXPECT_EQ(faultCount(body), 0);
}

// The one body of the part file at path, read as BRep text; 0 when it cannot be read.
PK_BODY_t readBrep(const std::string& path) {
  PK_PART_receive_o_t options;
  options.format = PK_PART_format_brep;
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_PART_receive(path.c_str(), &options, &n, &parts) != PK_ERROR_no_errors) return 0;
  const PK_BODY_t body = n == 1 ? parts[0] : 0;
  PK_MEMORY_free(parts);
  return body;
}

// The body written without its plane curves and read again, as a new body.
PK_BODY_t readBackStripped(PK_BODY_t body) {
  const std::string path = testing::TempDir() + "plane_pcurves_body.brep";
  const PK_BODY_t read = fixtures::writeWithoutPlaneCurves(body, path) ? readBrep(path) : 0;
  std::remove(path.c_str());
  return read;
}

TEST(PlanePcurvesTest, PartsReadGetEveryPlaneCurveStoredAsTheEdgesLieInThePlane) {
  using fixtures::CapEdges;
  const struct {
    const char* name;
    CapEdges edges;
    int uses;  // edge uses of the two caps and of the flat sides (4 each)
  } cases[] = {{"lines", CapEdges::lines, 2 * 3 + 3 * 4},
               {"whole circle", CapEdges::circle, 2 * 1},
               {"arc and line", CapEdges::arcAndLine, 2 * 2 + 4},
               {"whole ellipse", CapEdges::ellipse, 2 * 1},
               {"B-spline arc and line", CapEdges::bspline, 2 * 2 + 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const std::string path = testing::TempDir() + "plane_pcurves_cap.brep";
    ASSERT_TRUE(fixtures::writeCapPrism(c.edges, path));
    const PK_BODY_t body = readBrep(path);
    std::remove(path.c_str());
    ASSERT_NE(body, 0);
    const fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(body);
    EXPECT_EQ(check.uses, c.uses);
    EXPECT_EQ(check.stored, c.uses);
    EXPECT_LT(check.deviation, 1e-12);
    EXPECT_EQ(faultCount(body), 0);
  }
}

TEST(PlanePcurvesTest, CurvesStoredAtReadStayTrueThroughChangesAndAGoBack) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  ASSERT_NE(block, 0);
  const PK_BODY_t body = readBackStripped(block);
  ASSERT_NE(body, 0);
  EXPECT_EQ(fixtures::checkPlaneCurves(body).stored, 6 * 4);
  const std::string before = fixtures::brepText(body);
  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body, &partition), PK_ERROR_no_errors);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);

  // A pocket 20 x 20 x 10 mm from the top, then a hole of radius 4 mm through its floor.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  ASSERT_EQ(fixtures::cutCylinder(body, 0.02, 0.02, 0.004, -0.01, 0.04), PK_ERROR_no_errors);
  fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(body);
  // The block's 24 uses, the top's inner loop (4), the pocket's floor and walls (20) and the
  // hole's rims on the floor and the bottom (2).
  EXPECT_EQ(check.uses, 24 + 4 + 20 + 2);
  EXPECT_LT(check.deviation, 1e-12);

  // Back at the mark the body is as read, its curves too.
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_TRUE(fixtures::brepText(body) == before);
  EXPECT_EQ(fixtures::checkPlaneCurves(body).stored, 6 * 4);

  // A deeper pocket where the first was: every curve lies on its own edge again.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.01, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  check = fixtures::checkPlaneCurves(body);
  EXPECT_EQ(check.uses, 24 + 4 + 20);
  EXPECT_LT(check.deviation, 1e-12);
  EXPECT_NEAR(fixtures::measuredVolume(body), 0.1 * 0.06 * 0.03 - 0.02 * 0.02 * 0.02, 1e-15);
}

// The fills made straight from a depression's planes, and solids closed from a body's faces,
// come out with every edge use on a plane holding its curve, true to the edge: the curves of
// their new faces and lines are stored while they are made and checked, the body's own were
// stored before. Each is the cut's volume and sound.
TEST(PlanePcurvesTest, FillsAndSolidsMadeFromFacesHoldEveryPlaneCurve) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  constexpr double dx = 0.1, dy = 0.06, dz = 0.04;
  using Make = std::function<PK_ERROR_code_t(const std::vector<PK_FACE_t>&, PK_BODY_t&)>;
  auto fill = [](auto kernelFill) {
    return Make([kernelFill](const std::vector<PK_FACE_t>& walls, PK_BODY_t& made) {
      int n = 0;
      PK_FACE_t* faces = nullptr;
      PK_FACE_t* sources = nullptr;
      const PK_ERROR_code_t err =
          kernelFill(static_cast<int>(walls.size()), walls.data(), &made, &n, &faces, &sources);
      PK_MEMORY_free(faces);
      PK_MEMORY_free(sources);
      return err;
    });
  };
  const Make capped = [](const std::vector<PK_FACE_t>& walls, PK_BODY_t& made) {
    int n = 0;
    PK_BODY_t* bodies = nullptr;
    const PK_ERROR_code_t err =
        PK_FACE_make_solid_bodies(static_cast<int>(walls.size()), walls.data(), PK_FACE_heal_cap,
                                  PK_LOGICAL_false, &n, &bodies);
    made = err == PK_ERROR_no_errors && n == 1 ? bodies[0] : 0;
    PK_MEMORY_free(bodies);
    return err;
  };
  struct Case {
    const char* id;
    fixtures::WalledBlock part;
    Make make;
    double volume;  // of the cut, from its dimensions
  };
  fixtures::WalledBlock slot;
  slot.body = fixtures::makeThroughSlotBlock(dx, dy, dz, 0.02, 0.035, 0.01);
  slot.walls = {fixtures::faceAt(slot.body, 0.5 * dx, 0.02, dz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * dx, 0.035, dz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * dx, 0.0275, dz - 0.01)};
  const Case cases[] = {
      {"planar fill of a blind pocket",
       fixtures::makeBlindPocketBlock(dx, dy, dz, 0.02, 0.015, 0.07, 0.04, 0.012),
       fill(FR_KERNEL_FACE_make_planar_fill), 0.05 * 0.025 * 0.012},
      {"notch fill of a through slot", slot, fill(FR_KERNEL_FACE_make_notch_fill),
       dx * 0.015 * 0.01},
      {"corner fill of an edge step", fixtures::makeEdgeStepBlock(dx, dy, dz, 0.03, 0.015),
       fill(FR_KERNEL_FACE_make_corner_fill), 0.03 * 0.015 * dy},
      {"a blind pocket's faces capped",
       fixtures::makeBlindPocketBlock(dx, dy, dz, 0.02, 0.015, 0.07, 0.04, 0.012), capped,
       0.05 * 0.025 * 0.012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(c.part.body, 0);
    for (const PK_FACE_t w : c.part.walls) ASSERT_NE(w, 0);
    ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(c.part.body), PK_ERROR_no_errors);
    PK_BODY_t made = 0;
    ASSERT_EQ(c.make(c.part.walls, made), PK_ERROR_no_errors);
    ASSERT_NE(made, 0);
    const fixtures::PlaneCurveCheck check = fixtures::checkPlaneCurves(made);
    EXPECT_GT(check.uses, 0);
    EXPECT_EQ(check.stored, check.uses);
    EXPECT_LT(check.deviation, 1e-12);
    EXPECT_NEAR(fixtures::measuredVolume(made), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faultCount(made), 0);
  }
}

}  // namespace
}  // namespace fr::kernel_test
