// Checking faces where they lie against checking each as a sheet body of its own.

#include "KernelTestSupport.h"
#include "fixtures/FaceCheckFixtures.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/HoledFaceFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facecheck.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

class FaceCheck : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  void TearDown() override { (void)PK_SESSION_set_check_self_int(PK_LOGICAL_false); }
};

// The face copied into a sheet body of its own, checked and deleted.
bool sheetPasses(PK_FACE_t face) {
  PK_BODY_t sheet = 0;
  EXPECT_EQ(PK_FACE_make_sheet_body(face, &sheet), 0);
  const bool passes = faultCount(sheet) == 0;
  EXPECT_EQ(PK_ENTITY_delete(1, &sheet), 0);
  return passes;
}

std::vector<bool> inPlace(const std::vector<PK_FACE_t>& faces) {
  std::vector<PK_LOGICAL_t> valid(faces.size(), 7);
  EXPECT_EQ(FR_KERNEL_FACE_check(static_cast<int>(faces.size()), faces.data(), valid.data()), 0);
  std::vector<bool> out;
  for (PK_LOGICAL_t v : valid) {
    EXPECT_TRUE(v == PK_LOGICAL_true || v == PK_LOGICAL_false);
    out.push_back(v == PK_LOGICAL_true);
  }
  return out;
}

// The face checked where it lies answers as its own sheet body does, and that is valid.
void expectAnswer(PK_FACE_t face, bool valid) {
  const std::vector<bool> answer = inPlace({face});
  EXPECT_EQ(answer, std::vector<bool>{sheetPasses(face)});
  EXPECT_EQ(answer, std::vector<bool>{valid});
}

// A sheet of kCells x kCells cells, a hole of radius kRadius in each.
constexpr int kCells = 5;
constexpr double kPitch = 0.01, kRadius = 0.002;

// The sheet's only face, checked where it lies once (it passes); 0 if not so.
PK_FACE_t checkedOnce(PK_BODY_t sheet) {
  const std::vector<PK_FACE_t> all = sheet != 0 ? faces(sheet) : std::vector<PK_FACE_t>();
  if (all.size() != 1 || inPlace(all) != std::vector<bool>{true}) return 0;
  return all.front();
}

// The face whose box has the given z range.
PK_FACE_t faceSpanning(PK_BODY_t body, double z0, double z1, double y0, double y1) {
  for (PK_FACE_t f : faces(body)) {
    PK_BOX_t box{};
    EXPECT_EQ(PK_TOPOL_find_box(f, &box), 0);
    if (std::abs(box.coord[2] - z0) < 1e-6 && std::abs(box.coord[5] - z1) < 1e-6 &&
        std::abs(box.coord[1] - y0) < 1e-6 && std::abs(box.coord[4] - y1) < 1e-6) {
      return f;
    }
  }
  return 0;
}

TEST_F(FaceCheck, EveryFaceAnswersAsItsOwnSheetBody) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    bool selfIntersection;
  };
  const std::vector<Case> cases = {
      {"sample part", [] { return makeSamplePart(); }, false},
      {"sample part, self-intersection checked", [] { return makeSamplePart(); }, true},
      {"block with a vertex 1 mm off",
       [] { return makeBlockWithLooseVertex(0.1, 0.06, 0.03, 1e-3); }, false},
      {"block with an edge 10 um short of its first vertex",
       [] { return makeBlockWithShortenedEdge(0.1, 0.06, 0.03, 1e-5); }, false},
      {"block with a top curve 1 mm off",
       [] { return makeBlockWithShiftedTopCurve(0.1, 0.06, 0.03, 1e-3); }, false},
      {"sheet with an unturned hole", [] { return makeSheetWithUnturnedHole(0.1, 0.06, 0.01); },
       false},
  };
  int good = 0, bad = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_set_check_self_int(c.selfIntersection ? PK_LOGICAL_true : PK_LOGICAL_false),
              0);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const std::vector<PK_FACE_t> all = faces(body);
    const std::vector<int> tagsBefore = allTags(body);
    std::vector<bool> expected;
    for (PK_FACE_t f : all) expected.push_back(sheetPasses(f));
    const std::vector<bool> answers = inPlace(all);
    EXPECT_EQ(answers, expected);
    for (bool ok : answers) ++(ok ? good : bad);
    // One at a time answers the same.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(inPlace({all[i]}), std::vector<bool>{expected[i]});
    // Nothing is made or changed.
    EXPECT_EQ(allTags(body), tagsBefore);
  }
  // The bodies hold both kinds.
  EXPECT_GE(good, 10);
  EXPECT_GE(bad, 3);
}

TEST_F(FaceCheck, AFaceIsNotJudgedByItsEdgesCurvesOnOtherFaces) {
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const PK_BODY_t body = makeBlockWithShiftedTopCurve(dx, dy, dz, 1e-3);
  ASSERT_NE(body, 0);
  // The body check sees the edge off the top face.
  EXPECT_GT(faultCount(body), 0);
  const PK_FACE_t top = faceSpanning(body, dz, dz, 0, dy);
  const PK_FACE_t front = faceSpanning(body, 0, dz, 0, 0);
  ASSERT_NE(top, 0);
  ASSERT_NE(front, 0);
  // The front face holds the same edge, true on it.
  EXPECT_EQ(inPlace({top, front}), (std::vector<bool>{false, true}));
}

// The library finds a vertex off an edge in its result for the vertex the way round the edge
// holds it, which is not always the way the faces first meet it: each face of the edge, and
// the body, must fail whichever end of the edge it runs from.
TEST_F(FaceCheck, AVertexOffTheEdgeItStartsFailsEveryFaceOfThatEdge) {
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const PK_BODY_t body = makeBlockWithShortenedEdge(dx, dy, dz, 1e-5);
  ASSERT_NE(body, 0);
  EXPECT_GT(faultCount(body), 0);
  const PK_FACE_t front = faceSpanning(body, 0, dz, 0, 0);
  const PK_FACE_t bottom = faceSpanning(body, 0, 0, 0, dy);
  ASSERT_NE(front, 0);
  ASSERT_NE(bottom, 0);
  EXPECT_FALSE(sheetPasses(front));
  EXPECT_FALSE(sheetPasses(bottom));
  EXPECT_EQ(inPlace({front, bottom}), (std::vector<bool>{false, false}));
}

// A face checked before is checked again by the part round its changed boundaries, and
// answers as the whole face does.
TEST_F(FaceCheck, AFaceWithAHoleOrItsOutlineMovedAnswersAsTheWholeFace) {
  const double pitch = kPitch, r = kRadius;
  const PK_BODY_t sheet = makeSheetWithHoles(kCells, pitch, r);
  const PK_FACE_t face = checkedOnce(sheet);
  ASSERT_NE(face, 0);
  const long partsBefore = faceChecksOfParts();
  // Each step moves the hole nearest (x, y) by (dx, dy), giving it radius radius, or the
  // outline's vertex at (x, y).
  struct Step {
    const char* name;
    bool outline;
    double x, y, dx, dy, radius;
    bool valid;
  };
  const double c = 0.5 * pitch;  // the first cell's centre
  const Step steps[] = {
      {"a hole moved a little", false, c, c, 0.001, 0.0005, r, true},
      {"the same hole moved across its neighbour", false, c + 0.001, c + 0.0005, 0.0055, -0.0005, r,
       false},
      {"moved back clear of it", false, c + 0.0065, c, -0.0065, 0, r, true},
      {"a hole moved across the outer boundary", false, 4 * pitch + c, 2 * pitch + c, 0.004, 0, r,
       false},
      {"moved back in", false, 4 * pitch + c + 0.004, 2 * pitch + c, -0.004, 0, r, true},
      {"a small hole moved inside a neighbour", false, 2 * pitch + c, 2 * pitch + c, pitch, 0,
       0.0005, false},
      {"moved back out, larger", false, 3 * pitch + c, 2 * pitch + c, -pitch, 0, 0.003, true},
      {"an outline vertex moved in a little", true, 2 * pitch, 0, 0, 0.001, 0, true},
      {"the outline moved in across two holes", true, 2 * pitch, 0.001, 0, 0.006, 0, false},
      {"that vertex moved out", true, 2 * pitch, 0.007, 0, -0.011, 0, true},
      {"a corner moved in past a hole", true, 0, 0, 0.008, 0.008, 0, false},
      // Along the outline's side: one edge lengthened and one shortened on their lines.
      {"a corner moved back out", true, 0.008, 0.008, -0.008, -0.008, 0, true},
      {"an outline vertex slid along its side", true, 3 * pitch, 0, 0.003, 0, 0, true},
      {"slid on past the next vertex, its edge run backwards", true, 3 * pitch + 0.003, 0,
       pitch, 0, 0, false},
      {"slid back", true, 4 * pitch + 0.003, 0, -pitch - 0.003, 0, 0, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(step.outline ? moveOutlineVertex(sheet, step.x, step.y, step.dx, step.dy)
                           : moveHole(sheet, step.x, step.y, step.dx, step.dy, step.radius),
              0);
    ASSERT_EQ(faces(sheet), std::vector<int>{face});
    expectAnswer(face, step.valid);
  }
  // Each step was checked by the part round its change.
  EXPECT_EQ(faceChecksOfParts() - partsBefore, 15);
  // Unchanged, it passes again without a check of any part.
  const long parts = faceChecksOfParts();
  EXPECT_EQ(inPlace({face, face}), (std::vector<bool>{true, true}));
  EXPECT_EQ(faceChecksOfParts(), parts);
}

// A face checked before is checked again by the edges and wires it changed: one made again
// with a fault of its own (an edge whose curve in space leaves the face between its ends, a
// hole whose sides cross, a hole left open of its own edges) fails as the whole face does, and
// put right it passes.
TEST_F(FaceCheck, AFaceWithAnEdgeOrAHoleMadeAgainAnswersAsTheWholeFace) {
  const double pitch = kPitch, r = kRadius;
  const PK_BODY_t sheet = makeSheetWithHoles(kCells, pitch, r);
  const PK_FACE_t face = checkedOnce(sheet);
  ASSERT_NE(face, 0);
  const double c = 0.5 * pitch;  // the first cell's centre
  const double x = 2.5 * pitch;  // the middle of an outline edge on y = 0
  struct Step {
    const char* name;
    std::function<PK_ERROR_code_t()> change;
    bool valid;
  };
  const Step steps[] = {
      {"an outline edge made again", [&] { return remakeOutlineEdge(sheet, x, 0, 0); }, true},
      {"its curve rising off the face", [&] { return remakeOutlineEdge(sheet, x, 0, 5e-4); },
       false},
      {"made straight again", [&] { return remakeOutlineEdge(sheet, x, 0, 0); }, true},
      {"a hole made square", [&] { return squareHole(sheet, 3 * pitch + c, c, r, false); }, true},
      {"its sides crossed", [&] { return squareHole(sheet, 3 * pitch + c, c, r, true); }, false},
      {"made square again", [&] { return squareHole(sheet, 3 * pitch + c, c, r, false); }, true},
      {"left open, its other sides kept", [&] { return openSquareHole(sheet, 3 * pitch + c, c); },
       false},
      {"closed again", [&] { return squareHole(sheet, 3 * pitch + c, c, r, false); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(step.change(), 0);
    ASSERT_EQ(faces(sheet), std::vector<int>{face});
    expectAnswer(face, step.valid);
  }
}

// A face seen passing whose only wire is made again is checked again as a whole: a point of
// its wire moved off its plane, then back onto it.
TEST_F(FaceCheck, AFaceWhoseOnlyWireChangedAnswersAsTheWholeFace) {
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const PK_BODY_t body = makeBlock(dx, dy, dz);
  ASSERT_NE(body, 0);
  const PK_FACE_t top = faceAt(body, dx / 2, dy / 2, dz);
  PK_VERTEX_t middle = 0;
  PK_EDGE_t piece = 0;
  ASSERT_EQ(PK_EDGE_euler_split(edgeAt(body, dx / 2, 0, dz), PK_LOGICAL_false, &middle, &piece),
            0);
  ASSERT_EQ(inPlace({top}), std::vector<bool>{true});
  for (const double z : {dz + 1e-3, dz}) {
    SCOPED_TRACE(z);
    PK_POINT_t point = 0;
    const PK_POINT_sf_t sf{{{dx / 2, 0, z}}};
    ASSERT_EQ(PK_POINT_create(&sf, &point), 0);
    ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &middle, &point), 0);
    expectAnswer(top, z == dz);
  }
}

// A face seen passing is checked again once the curve of one of its edges on it is changed in
// place (the edge keeps its identity, as when the library fits its curves again): what was
// remembered of the face holds only while its edges hold what they held: an edge of a hole
// kept whole, and a side of the outline kept when the outline was made again round it.
TEST_F(FaceCheck, AFaceWhoseEdgeChangedInPlaceAnswersAsTheWholeFace) {
  const double pitch = kPitch, r = kRadius, c = 0.5 * pitch;
  const PK_BODY_t sheet = makeSheetWithHoles(kCells, pitch, r);
  const PK_FACE_t face = checkedOnce(sheet);
  ASSERT_NE(face, 0);
  ASSERT_EQ(remakeOutlineEdge(sheet, 2.5 * pitch, 0, 0), 0);
  expectAnswer(face, true);
  const PK_EDGE_t hole = edgeAt(sheet, c, c + r, 0);
  const PK_EDGE_t side = edgeAt(sheet, 0, 2.5 * pitch, 0);
  for (const PK_EDGE_t edge : {hole, side}) {
    ASSERT_NE(edge, 0);
    // Off its curve in space by a tenth of the radius, then back on it.
    for (const double dx : {0.1 * r, -0.1 * r}) {
      SCOPED_TRACE(testing::Message() << (edge == hole ? "hole " : "side ") << dx);
      ASSERT_EQ(moveCurveOnFaceInPlace(edge, face, dx, 0, 0), 0);
      ASSERT_EQ(faces(sheet), std::vector<int>{face});
      expectAnswer(face, dx < 0);
    }
  }
}

// Plane faces of lines, arcs, splines and ellipses: loops well apart, and loops that nest,
// touch, cross or come within a hair of one another, in mm.
TEST_F(FaceCheck, PlaneLoopsAnswerAsTheWholeFace) {
  using L = SheetLoop;
  const L plate{L::rectangle, 50, 30, 100, 60, false};
  struct Case {
    const char* name;
    std::vector<L> loops;
    bool valid;
    bool exact = false;  // decided without the library's classification
  };
  const std::vector<Case> cases = {
      {"plate alone", {plate}, true, true},
      {"a circle, a slot and a window apart",
       {plate, {L::circle, 15, 15, 5}, {L::slot, 50, 30, 20, 4}, {L::rectangle, 85, 45, 10, 12}},
       true,
       true},
      {"a full circle outside", {{L::circle, 0, 0, 20, 0, false}, {L::slot, 0, 0, 10, 3}}, true},
      {"holes a thousandth apart",
       {plate, {L::circle, 20, 30, 5}, {L::circle, 30.001, 30, 5}},
       true},
      {"windows within rounding of each other",
       {plate, {L::rectangle, 20, 30, 10, 10}, {L::rectangle, 30 + 1e-9, 30, 10, 10}},
       true},
      {"a hole within a hole", {plate, {L::circle, 30, 30, 10}, {L::circle, 30, 30, 5}}, false},
      {"a window within a slot",
       {plate, {L::slot, 50, 30, 30, 8}, {L::rectangle, 50, 30, 6, 4}},
       false},
      {"holes touching", {plate, {L::circle, 20, 30, 5}, {L::circle, 30, 30, 5}}, false},
      {"holes crossing", {plate, {L::circle, 20, 30, 5}, {L::slot, 27, 30, 6, 3}}, false},
      {"windows crossing",
       {plate, {L::rectangle, 20, 30, 10, 10}, {L::rectangle, 26, 34, 10, 10}},
       false},
      {"an arc across the outside's line", {plate, {L::circle, 0, 30, 5}}, false},
      {"a hole outside", {plate, {L::circle, 150, 30, 5}}, false},
      {"a hole run anticlockwise", {plate, {L::circle, 30, 30, 5, 0, false}}, false},
      {"the outside run clockwise",
       {{L::rectangle, 50, 30, 100, 60, true}, {L::circle, 30, 30, 5}},
       false},
      {"two outsides", {plate, {L::rectangle, 250, 30, 100, 60, false}}, false},
      // Splines and ellipses are placed by boxes that hold them.
      {"blobs and an ellipse apart",
       {plate, {L::blob, 20, 30, 20, 6}, {L::blob, 45, 30, 20, 6}, {L::ellipse, 75, 30, 8, 4}},
       true,
       true},
      {"a hole in a blob's box, outside it",
       {plate, {L::blob, 30, 30, 40, 10}, {L::circle, 14, 40, 1}},
       true,
       true},
      {"blobs within rounding of each other",
       {plate, {L::blob, 20, 30, 20, 6}, {L::blob, 40 + 1e-9, 30, 20, 6}},
       true},
      {"an ellipse within a blob",
       {plate, {L::blob, 30, 30, 40, 10}, {L::ellipse, 30, 30, 6, 3}},
       false},
      {"blobs crossing", {plate, {L::blob, 20, 30, 20, 6}, {L::blob, 28, 32, 20, 6}}, false},
      {"an ellipse across the outside's line", {plate, {L::ellipse, 50, 0, 10, 4}}, false},
      {"a blob run anticlockwise", {plate, {L::blob, 30, 30, 20, 6, false}}, false},
      {"a blob outside", {{L::blob, 50, 30, 100, 30, false}, {L::circle, 50, 30, 5}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t sheet = makeSheetWithLoops(c.loops);
    ASSERT_NE(sheet, 0);
    const std::vector<PK_FACE_t> all = faces(sheet);
    ASSERT_EQ(all.size(), 1u);
    expectAnswer(all.front(), c.valid);
    if (c.exact) EXPECT_TRUE(loopsPlacedExactly(all.front()));
  }
}

TEST_F(FaceCheck, BadCallsFailAndWriteNothing) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  ASSERT_NE(body, 0);
  const std::vector<PK_FACE_t> all = faces(body);
  const PK_EDGE_t edge = edges(body).front();
  PK_FACE_t bare = all.front();
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &bare), 0);
  struct Case {
    const char* name;
    std::vector<PK_FACE_t> faces;
    int n;
    bool nullValid;
    PK_ERROR_code_t expected;
  };
  const std::vector<Case> cases = {
      {"negative count", {all[1]}, -1, false, PK_ERROR_bad_value},
      {"no answers", {all[1]}, 1, true, PK_ERROR_null_arg},
      {"null tag", {all[1], 0}, 2, false, PK_ERROR_null_tag},
      {"an edge", {all[1], edge}, 2, false, PK_ERROR_wrong_class},
      {"a face without geometry", {all[1], bare}, 2, false, PK_ERROR_no_geometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PK_LOGICAL_t> valid(c.faces.size(), 7);
    EXPECT_EQ(FR_KERNEL_FACE_check(c.n, c.faces.data(), c.nullValid ? nullptr : valid.data()),
              c.expected);
    EXPECT_EQ(valid, std::vector<PK_LOGICAL_t>(c.faces.size(), 7));
  }
  EXPECT_EQ(FR_KERNEL_FACE_check(0, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace fr::kernel_test
