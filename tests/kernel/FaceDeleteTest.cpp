/*
 * Deletes faces from solid and sheet bodies and checks both what is left and which tags survive.
 * The solid tests share one counterbored block, built afresh for each of them, whose faces are
 * sorted into those of the hole and those of the block. A deletion that succeeds is judged by
 * volume or area, face counts and tags; one that fails must leave the body's text as it was. Two
 * tests also meter the work a deletion spends, to tell a remembered refusal from a stop. The
 * fillet and sheet tests build their own bodies, so they reset the session themselves.
 */
#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The counterbored block: 100 x 60 x 30 mm, a hole of radius 5 mm at (50, 30) mm counterbored
// to radius 9 mm, 8 mm deep.
constexpr double kFaceDeleteDx = 0.1, kFaceDeleteDy = 0.06, kFaceDeleteDz = 0.03,
                 kFaceDeleteX = 0.05, kFaceDeleteY = 0.03;
constexpr double kFaceDeleteR = 0.005, kFaceDeleteCbR = 0.009, kFaceDeleteCbDepth = 0.008;
// The volume of the block with no hole, 1.8e-4 cubic metres. It is what a deletion must reach once
// the hole, or the fillet of the later test, has gone.
constexpr double kBlockVolume = kFaceDeleteDx * kFaceDeleteDy * kFaceDeleteDz;

class FaceDelete : public testing::Test {
 protected:
  // A failed ASSERT here skips the test's body, so the tests use the body and both face lists
  // unchecked. The reset comes first because tags from before it no longer count.
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeCounterboredBlock(kFaceDeleteDx, kFaceDeleteDy, kFaceDeleteDz, kFaceDeleteX,
                                  kFaceDeleteY, kFaceDeleteR, kFaceDeleteCbR, kFaceDeleteCbDepth);
    ASSERT_NE(body_, 0);
    // The hole's two walls and the counterbore's floor, found by points on them.
    holeFaces_ = {
        faceAt(body_, kFaceDeleteX + kFaceDeleteR, kFaceDeleteY, kFaceDeleteDz / 2),
        faceAt(body_, kFaceDeleteX + kFaceDeleteCbR, kFaceDeleteY, kFaceDeleteDz - 0.004),
        faceAt(body_, kFaceDeleteX + 0.007, kFaceDeleteY, kFaceDeleteDz - kFaceDeleteCbDepth)};
    // The points lie clear of the edges: x = 0.055 at half height on the narrow wall, x = 0.059 at
    // z = 0.026 on the wide one, above the floor at 0.022, and x = 0.057 on that floor, between
    // the two radii. A zero tag means a point met no face.
    for (int f : holeFaces_) ASSERT_NE(f, 0);
    for (int f : faces(body_)) {
      if (std::find(holeFaces_.begin(), holeFaces_.end(), f) == holeFaces_.end()) {
        blockFaces_.push_back(f);
      }
    }
    // Nine faces less the three of the hole. Any other count means the fixture built something
    // else, and the tests' numbers would not hold.
    ASSERT_EQ(blockFaces_.size(), 6u);
  }

  // Takes a copy, so the caller's list keeps its order. Comparing sorted lists checks which tags
  // are there without relying on the order in which the kernel lists them.
  static std::vector<int> sorted(std::vector<int> tags) {
    std::sort(tags.begin(), tags.end());
    return tags;
  }

  PK_BODY_t body_ = 0;
  // The hole's faces stand in the order narrow wall, wide wall, floor. The tests pass the whole
  // array with a count of 3.
  std::vector<int> holeFaces_, blockFaces_;
};

TEST_F(FaceDelete, GrowingOverTheCounterboreGivesTheBareBlock) {
  int nBodies = 0;
  PK_BODY_t* bodies = nullptr;
  PK_TOKEN_t* checks = nullptr;
  // Both result arrays are asked for here and belong to the caller, who frees them below; other
  // tests pass null for the ones they don't need.
  ASSERT_EQ(PK_FACE_delete(3, holeFaces_.data(), PK_FACE_heal_grow, PK_LOGICAL_false,
                           PK_LOGICAL_true, &nBodies, &bodies, &checks),
            0);
  ASSERT_EQ(nBodies, 1);
  EXPECT_EQ(bodies[0], body_);
  EXPECT_EQ(checks[0], PK_local_check_ok);
  PK_MEMORY_free(bodies);
  PK_MEMORY_free(checks);

  // The hole takes up about 3.8e-6 cubic metres, so a tolerance of 1e-12 cannot hide any part of
  // it left unfilled.
  EXPECT_NEAR(measuredVolume(body_), kBlockVolume, 1e-12);
  EXPECT_TRUE(isValid(body_));
  EXPECT_EQ(sorted(faces(body_)), sorted(blockFaces_));  // the block's faces keep their tags
  // A plain box has 12 edges and 8 vertices. More would mean that a circle of the hole was left
  // behind on a face.
  EXPECT_EQ(edges(body_).size(), 12u);
  EXPECT_EQ(vertices(body_).size(), 8u);
  for (int f : holeFaces_) {
    PK_CLASS_t cls = 0;
    EXPECT_EQ(PK_ENTITY_ask_class(f, &cls), PK_ERROR_dead_tag);
  }
  EXPECT_EQ(brokenInvariant(body_), "");
}

TEST_F(FaceDelete, CoveringGivesFacesWithoutGeometryOnTheOpenings) {
  // Taken once for both cases. It can serve the second only because the return to the mark brings
  // back the same tags.
  const std::vector<int> edgesBefore = edges(body_);
  struct Case {
    const char* name;
    PK_LOGICAL_t independent;
    size_t covers;
  };
  // One face for both loops has a provisional plane that fits neither circle.
  const Case kCases[] = {{"a face per loop", PK_LOGICAL_true, 2}, {"one face", 0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PK_PARTITION_t partition = 0;
    PK_PMARK_t mark = 0;
    ASSERT_EQ(PK_ENTITY_ask_partition(body_, &partition), 0);
    // Each case deletes the same faces, so the body must be whole again before the next one. The
    // mark is what the end of the loop returns to.
    ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);
    const std::string before = brepText(body_);

    int nBodies = 0;
    ASSERT_EQ(PK_FACE_delete(3, holeFaces_.data(), PK_FACE_heal_cover, c.independent,
                             PK_LOGICAL_true, &nBodies, nullptr, nullptr),
              0);
    EXPECT_EQ(nBodies, 1);
    // Whatever was not a face of the block counts as a cover. A face of the hole that wrongly
    // stayed would be counted too and spoil the number expected.
    std::vector<int> covers;
    for (int f : faces(body_)) {
      if (std::find(blockFaces_.begin(), blockFaces_.end(), f) == blockFaces_.end()) {
        covers.push_back(f);
      }
    }
    ASSERT_EQ(covers.size(), c.covers);
    for (int f : covers) {
      // Starts at -1 so that the 0 checked below, meaning no surface, must have come from the
      // call.
      PK_SURF_t surf = -1;
      ASSERT_EQ(PK_FACE_ask_surf(f, &surf), 0);
      EXPECT_EQ(surf, 0);
    }
    // The openings are the top circle of the counterbore and the bottom circle of the hole:
    // their edges stay, now between the block and the covers.
    const PK_EDGE_t top = edgeAt(body_, kFaceDeleteX + kFaceDeleteCbR, kFaceDeleteY, kFaceDeleteDz);
    const PK_EDGE_t bottom = edgeAt(body_, kFaceDeleteX + kFaceDeleteR, kFaceDeleteY, 0);
    for (PK_EDGE_t e : {top, bottom}) {
      ASSERT_NE(e, 0);
      // The edge must carry a tag from before the deletion: a new edge in the same place would not
      // do.
      EXPECT_NE(std::find(edgesBefore.begin(), edgesBefore.end(), e), edgesBefore.end());
      const std::vector<int> sides =
          listOf([&](int* n, int** a) { return PK_EDGE_ask_faces(e, n, a); });
      ASSERT_EQ(sides.size(), 2u);
      // One side is a cover, which leaves the other to be a face of the block.
      EXPECT_EQ(std::count_if(sides.begin(), sides.end(),
                              [&](int f) {
                                return std::find(covers.begin(), covers.end(), f) != covers.end();
                              }),
                1);
    }
    // Each circle is flat, so a provisional plane each closes the block exactly.
    if (c.covers == 2) {
      EXPECT_NEAR(measuredVolume(body_), kBlockVolume, 1e-12);
    }
    EXPECT_EQ(brokenInvariant(body_), "");

    // Going back revives the deleted faces under their old tags, which the next case passes again
    // through holeFaces_.
    ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(brepText(body_), before);
    EXPECT_EQ(faces(body_).size(), 9u);
    ASSERT_EQ(PK_PMARK_delete(1, &mark, nullptr, nullptr), 0);
  }
}

TEST_F(FaceDelete, AFaceThatCannotHealLeavesTheBodyAsItWas) {
  // Tags are compared as well as text, so that a body rebuilt in the same shape under new tags
  // would not pass for an untouched one.
  const std::vector<int> tagsBefore = allTags(body_);
  const std::string before = brepText(body_);
  // A side of the block: nothing can grow over it.
  const PK_FACE_t side = faceAt(body_, 0, kFaceDeleteDy / 2, kFaceDeleteDz / 2);
  ASSERT_NE(side, 0);
  int nBodies = 0;
  // The side's four neighbours lie in planes that run along x, in two parallel pairs. However far
  // they are extended past x = 0, they never close the opening.
  EXPECT_EQ(PK_FACE_delete(1, &side, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true, &nBodies,
                           nullptr, nullptr),
            PK_ERROR_modeller_failure);
  EXPECT_EQ(allTags(body_), tagsBefore);
  EXPECT_EQ(brepText(body_), before);
}

// The library's refusal of some faces of a body is remembered: asked again, the kernel refuses
// at once, spending nothing. A deletion stopped for want of work is not a refusal, and the
// same faces come through once the work is there.
TEST_F(FaceDelete, ARefusalIsRememberedAndAStopIsNot) {
  const PK_FACE_t side = faceAt(body_, 0, kFaceDeleteDy / 2, kFaceDeleteDz / 2);
  ASSERT_NE(side, 0);
  // Reports only the error code; the number of bodies is dropped.
  auto grow = [](const std::vector<int>& faces) {
    int n = 0;
    return PK_FACE_delete(static_cast<int>(faces.size()), faces.data(), PK_FACE_heal_grow,
                          PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, nullptr);
  };
  // Runs one deletion under an allowance of work and returns what is left of it. The refusal is
  // asked for straight after the deletion, before the allowance closes. It returns a value, so it
  // cannot use ASSERT, and gives -1 when no allowance opens.
  auto readsLeftAfter = [&](double reads, const std::vector<int>& faces, PK_ERROR_code_t expected,
                            PK_LOGICAL_t refused) {
    double left = -1.0;
    if (FR_KERNEL_open_removal_allowance(body_, reads) != PK_ERROR_no_errors) return left;
    EXPECT_EQ(grow(faces), expected);
    EXPECT_EQ(FR_KERNEL_ask_face_delete_refused(), refused);
    EXPECT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    return left;
  };
  const std::string before = brepText(body_);
  // The first refusal has to be worked out, so some of the 100 is spent. The second call gives the
  // same error with exactly 100 left, which shows that it was answered from memory.
  EXPECT_LT(readsLeftAfter(100.0, {side}, PK_ERROR_modeller_failure, PK_LOGICAL_true), 100.0);
  EXPECT_EQ(readsLeftAfter(100.0, {side}, PK_ERROR_modeller_failure, PK_LOGICAL_true), 100.0);
  EXPECT_EQ(brepText(body_), before);

  // An allowance of 0.01 runs out before the hole is healed. The error code is the same as for a
  // refusal, so only the refused flag tells the two apart.
  EXPECT_EQ(readsLeftAfter(0.01, holeFaces_, PK_ERROR_modeller_failure, PK_LOGICAL_false), 0.0);
  EXPECT_EQ(brepText(body_), before);
  // No allowance is open now, and the faces that were stopped go through. Had the stop been
  // remembered as a refusal, this call would fail.
  EXPECT_EQ(grow(holeFaces_), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_ask_face_delete_refused(), PK_LOGICAL_false);
  EXPECT_EQ(faces(body_).size(), 6u);
}

// Within a span that keeps them, a refusal answers for the same faces of another body alike
// at once, spending nothing; not for a body of another shape, other faces, or once the span
// has closed.
TEST_F(FaceDelete, ARefusalAnswersForAnAlikeBodyWhileKept) {
  // The fixture's block with a hole of radius r. With r = 0.005 it has the shape of body_ but is a
  // body of its own.
  auto block = [](double r) {
    return makeCounterboredBlock(kFaceDeleteDx, kFaceDeleteDy, kFaceDeleteDz, kFaceDeleteX,
                                 kFaceDeleteY, r, kFaceDeleteCbR, kFaceDeleteCbDepth);
  };
  // Tries to grow over the end face at x, which is 0 or the block's length, and returns what is
  // left of 100. Both ends are refused, so only the work spent differs between calls.
  auto readsLeftGrowing = [](PK_BODY_t body, double x) {
    const PK_FACE_t side = faceAt(body, x, kFaceDeleteDy / 2, kFaceDeleteDz / 2);
    double left = -1.0;
    if (side == 0 || FR_KERNEL_open_removal_allowance(body, 100.0) != PK_ERROR_no_errors)
      return left;
    int n = 0;
    EXPECT_EQ(PK_FACE_delete(1, &side, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true, &n,
                             nullptr, nullptr),
              PK_ERROR_modeller_failure);
    EXPECT_EQ(FR_KERNEL_ask_face_delete_refused(), PK_LOGICAL_true);
    EXPECT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    return left;
  };
  // Must come before the first refusal, which is the one the cases below are measured against.
  FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_true);
  EXPECT_LT(readsLeftGrowing(body_, 0), 100.0);
  struct Case {
    const char* what;
    double r, x;
    bool answered;
  };
  // Only the first case matches in both shape and face. The second changes the hole, though the
  // face asked about is the same; the third keeps the shape but asks about the opposite end.
  for (const Case& c : {Case{"alike", kFaceDeleteR, 0, true}, Case{"another hole", 0.006, 0, false},
                        Case{"the other end", kFaceDeleteR, kFaceDeleteDx, false}}) {
    SCOPED_TRACE(c.what);
    const PK_BODY_t body = block(c.r);
    ASSERT_NE(body, 0);
    const double left = readsLeftGrowing(body, c.x);
    if (c.answered) {
      EXPECT_EQ(left, 100.0);
    } else {
      EXPECT_LT(left, 100.0);
    }
  }
  // The same alike block that was answered at once above must now cost work again. Switching the
  // keeping off also leaves no such span open behind this test.
  FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_false);
  EXPECT_LT(readsLeftGrowing(block(kFaceDeleteR), 0), 100.0);
}

TEST_F(FaceDelete, BadInputChangesNothing) {
  const PK_BODY_t other = makeBlock(0.01, 0.01, 0.01);
  const PK_FACE_t mixed[] = {holeFaces_[0], faces(other)[0]};
  // Edge and face tags share one type, so this compiles as a face list and only the call itself
  // can tell the class.
  const PK_EDGE_t anEdge = edges(body_)[0];
  const PK_FACE_t none[] = {0};
  const std::string before = brepText(body_);
  int n = 0;
  struct Case {
    const char* name;
    int count;
    const PK_FACE_t* faces;
    PK_TOKEN_t heal;
    int* nBodies;
    PK_ERROR_code_t expected;
  };
  // Each row is wrong in one respect and otherwise usable, so the code it expects can be put down
  // to that one fault.
  const Case kCases[] = {
      {"no faces", 0, holeFaces_.data(), PK_FACE_heal_grow, &n, PK_ERROR_bad_value},
      {"null array", 1, nullptr, PK_FACE_heal_grow, &n, PK_ERROR_null_arg},
      {"null count", 1, holeFaces_.data(), PK_FACE_heal_grow, nullptr, PK_ERROR_null_arg},
      {"two bodies", 2, mixed, PK_FACE_heal_grow, &n, PK_ERROR_not_in_body},
      {"an edge", 1, &anEdge, PK_FACE_heal_cover, &n, PK_ERROR_wrong_class},
      {"a null tag", 1, none, PK_FACE_heal_cover, &n, PK_ERROR_null_tag},
      {"unknown heal", 1, holeFaces_.data(), 18082, &n, PK_ERROR_bad_value},
      {"every face", static_cast<int>(faces(other).size()), nullptr, PK_FACE_heal_cover, &n,
       PK_ERROR_bad_value},
  };
  const std::vector<int> otherFaces = faces(other);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_FACE_t* list = c.faces;
    // The row's own array is null; the full face list of the small block is put in here, so that
    // the count and the list agree.
    if (std::string(c.name) == "every face") list = otherFaces.data();
    EXPECT_EQ(PK_FACE_delete(c.count, list, c.heal, PK_LOGICAL_false, PK_LOGICAL_false, c.nBodies,
                             nullptr, nullptr),
              c.expected);
  }
  // Checked once after all the rows, so a change made by any of them would show.
  EXPECT_EQ(brepText(body_), before);
  EXPECT_EQ(faces(other).size(), 6u);
}

TEST(BlendDelete, DeletingAFilletRestoresTheSharpEdge) {
  PK_SESSION_reset();
  constexpr double r = 0.008;
  const PK_BODY_t body = makeFilletedBlock(kFaceDeleteDx, kFaceDeleteDy, kFaceDeleteDz, r);
  ASSERT_NE(body, 0);
  // The fillet's middle, on the arc of radius r round the axis at (dx - r, dy - r).
  const double c = r * (1 - std::sqrt(0.5));
  // With r = 0.008, c is about 0.00234, so the point is (0.09766, 0.05766). That is r from the
  // axis at (0.092, 0.052), halfway round the arc.
  const PK_FACE_t fillet = faceAt(body, kFaceDeleteDx - c, kFaceDeleteDy - c, kFaceDeleteDz / 2);
  ASSERT_NE(fillet, 0);
  // No edge may lie on the corner yet; otherwise finding one there after the deletion would prove
  // nothing.
  ASSERT_EQ(edgeAt(body, kFaceDeleteDx, kFaceDeleteDy, kFaceDeleteDz / 2), 0);
  const PK_FACE_t xSide = faceAt(body, kFaceDeleteDx, kFaceDeleteDy / 2, kFaceDeleteDz / 2);

  PK_TOPOL_track_r_t tracking;
  PK_TOKEN_t result = 0;
  ASSERT_EQ(PK_FACE_delete_blends(1, &fillet, 1e-5, nullptr, &tracking, &result), 0);
  EXPECT_EQ(result, PK_local_status_ok);
  // Squaring the corner adds about 4.1e-7 cubic metres, far more than the tolerance.
  EXPECT_NEAR(measuredVolume(body), kBlockVolume, 1e-12);
  EXPECT_EQ(faces(body).size(), 6u);
  EXPECT_EQ(faceAt(body, kFaceDeleteDx, kFaceDeleteDy / 2, kFaceDeleteDz / 2), xSide);
  const PK_EDGE_t sharp = edgeAt(body, kFaceDeleteDx, kFaceDeleteDy, kFaceDeleteDz / 2);
  ASSERT_NE(sharp, 0);
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(sharp, ends), 0);
  // Both ends must lie on the corner line, so the new edge runs straight along z. Their heights
  // are not checked.
  for (PK_VERTEX_t v : ends) {
    const PK_VECTOR_t p = positionOf(v);
    EXPECT_NEAR(p.coord[0], kFaceDeleteDx, 1e-9);
    EXPECT_NEAR(p.coord[1], kFaceDeleteDy, 1e-9);
  }
  // The fillet went, the two faces it joined grew back to the corner.
  int deleted = 0, modified = 0;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const PK_TOPOL_track_record_t& rec = tracking.track_records[i];
    // The kind of record is tested first, so the originals are read only for deletions and
    // modifications.
    if (rec.track == PK_TOPOL_track_delete && rec.original_topols[0] == fillet) ++deleted;
    if (rec.track == PK_TOPOL_track_modify && rec.original_topols[0] == xSide) ++modified;
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(modified, 1);
  // Frees what the tracking holds, so its records must be read before this.
  PK_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST(SheetFaceDelete, PiecesFollowTheOption) {
  PK_SESSION_reset();
  constexpr double a = 0.01;
  const PK_BODY_t sheet = makeStripSheet(3, a);
  ASSERT_NE(sheet, 0);
  // The strip lies in z = 0 as three squares of side a along x; the points are their centres, at x
  // = 0.005, 0.015 and 0.025.
  const PK_FACE_t left = faceAt(sheet, a / 2, a / 2, 0);
  const PK_FACE_t middle = faceAt(sheet, 1.5 * a, a / 2, 0);
  const PK_FACE_t right = faceAt(sheet, 2.5 * a, a / 2, 0);
  const std::string before = brepText(sheet);

  // The middle square holds the others together.
  EXPECT_EQ(PK_FACE_delete_from_sheet_body(middle), PK_ERROR_modeller_failure);
  PK_FACE_delete_from_sheet_o_t joined;
  int n = 0;
  // The options as constructed do not let the sheet fall apart, so this fails as the simpler call
  // does, and the text check covers both.
  EXPECT_EQ(PK_FACE_delete_from_sheet(1, &middle, &joined, &n, nullptr), PK_ERROR_modeller_failure);
  EXPECT_EQ(brepText(sheet), before);

  PK_FACE_delete_from_sheet_o_t apart;
  apart.allow_disjoint = PK_LOGICAL_true;
  PK_BODY_t* sheets = nullptr;
  ASSERT_EQ(PK_FACE_delete_from_sheet(1, &middle, &apart, &n, &sheets), 0);
  ASSERT_EQ(n, 2);
  // One piece goes on under the sheet's own tag and the other becomes a new body.
  EXPECT_EQ(sheets[0], sheet);
  EXPECT_EQ(faces(sheet), std::vector<int>{left});  // the first remaining face keeps the body
  EXPECT_EQ(faces(sheets[1]).size(), 1u);
  EXPECT_NEAR(measuredArea(sheets[1]), a * a, 1e-15);
  // Frees only the array of tags; the bodies stay.
  PK_MEMORY_free(sheets);
  (void)right;

  // The last face cannot go.
  EXPECT_EQ(PK_FACE_delete_from_sheet_body(left), PK_ERROR_bad_value);
}

TEST(SheetFaceDelete, AnEndFaceGoesAndTheOthersKeepTheirTags) {
  PK_SESSION_reset();
  constexpr double a = 0.01;
  const PK_BODY_t sheet = makeStripSheet(3, a);
  const PK_FACE_t left = faceAt(sheet, a / 2, a / 2, 0);
  const PK_FACE_t middle = faceAt(sheet, 1.5 * a, a / 2, 0);
  const PK_FACE_t right = faceAt(sheet, 2.5 * a, a / 2, 0);
  // The edge at x = 2a, between the middle and right squares. It is looked up while both still use
  // it, so that its tag can be followed through the deletion.
  const PK_EDGE_t shared = edgeAt(sheet, 2 * a, a / 2, 0);
  ASSERT_EQ(PK_FACE_delete_from_sheet_body(right), 0);
  // Here the order counts too: the faces that stay are listed left, then middle.
  EXPECT_EQ(faces(sheet), (std::vector<int>{left, middle}));
  PK_EDGE_type_t type;
  ASSERT_EQ(PK_EDGE_ask_type(shared, &type), 0);  // the edge the faces shared stays, laminar
  EXPECT_EQ(type.fins, PK_EDGE_fins_laminar);
  EXPECT_NEAR(measuredArea(sheet), 2 * a * a, 1e-15);
  EXPECT_EQ(brokenInvariant(sheet), "");
}

}  // namespace
}  // namespace fr::kernel_test
