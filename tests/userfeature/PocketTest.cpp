// The pocket and through-pocket grammars on parts built in code: blind pockets, a pocket
// open to one side, bosses found in protrusion mode, a rectangular through hole as a closed
// and as an open ring, suppression of the pockets found, and the through-pocket file.

#include "RecognitionTestSupport.h"
#include "UserFeatureTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/UserFeatureFixtures.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/pocket/UdfPocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fr::userfeature_test {
namespace {

using PocketTest = UdfSessionTest;

// Runs pocket templates on solids with known pockets or bosses and compares the features found
// with faces looked up by position. Options become a template, the template goes into a list, and
// recognition fills a list of base-class pointers that the tests cast to the pocket type they
// expect. Neither faces nor features are relied on to come in a fixed order, so lists are sorted
// before they are compared. Found features have to be deleted by the test, through Recognised or
// by an explicit call.
std::vector<int> SortedFaces(std::vector<int> faces) {
  std::sort(faces.begin(), faces.end());
  return faces;
}

// Runs one template over the whole body and keeps the features for the scope.
struct Recognised {
  // The list only borrows the template. Callers create it before this object, so it is destroyed
  // after the features have been deleted.
  Recognised(int body, UdfTemplateBase* t) {
    AFRList<UdfTemplateBase*> list;
    list.append(t);
    outcome = UdfRecognizeTemplates(body, list, features);
  }
  // Deleting here also covers a test that leaves early through a failed ASSERT.
  ~Recognised() { (void)UdfDeleteFeatures(features); }
  FROutcome outcome;
  AFRList<UdfFeatureBase*> features;
};

// Hands ownership of the new template to the caller. ASSERT cannot be used in a function that
// returns a value, so a failed creation is recorded and the result may be null.
std::unique_ptr<UdfPocketTemplate> PocketTemplate(const UdfPocketOptions& options) {
  const UdfPocketTemplateData data("POCKET", &options);
  UdfPocketTemplate* made = nullptr;
  EXPECT_TRUE(UdfCreatePocketTemplate(&data, &made).IsOk());
  return std::unique_ptr<UdfPocketTemplate>(made);
}

// Same contract as PocketTemplate: the caller owns the result, and it may be null after a recorded
// failure.
std::unique_ptr<UdfThroughPocketTemplate> ThroughTemplate(const UdfThroughPocketOptions& options) {
  const UdfThroughPocketTemplateData data("THROUGH", &options);
  UdfThroughPocketTemplate* made = nullptr;
  EXPECT_TRUE(UdfCreateThroughPocketTemplate(&data, &made).IsOk());
  return std::unique_ptr<UdfThroughPocketTemplate>(made);
}

TEST_F(PocketTest, BlindPocketsHaveTheirFloorAsEndAndTheTopAsRim) {
  const MOD_BODY part(MakePocketBlock({kPocketA, kPocketB}));
  const std::unique_ptr<UdfPocketTemplate> t = PocketTemplate(UdfPocketOptions());
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->GetTypeName(), "UdfPocket");
  const Recognised run(part.data(), t.get());
  EXPECT_TRUE(run.outcome.IsOk());
  ASSERT_EQ(run.features.num_entry(), 2);
  for (int i = 0; i < run.features.num_entry(); ++i) {
    const auto* f = dynamic_cast<const UdfPocketFeature*>(run.features[i]);
    ASSERT_NE(f, nullptr);
    // The features may come in either order, so the floor decides which pocket this is. Whatever
    // does not end on A's floor is taken for B, and the floor check below catches a wrong guess.
    // This needs the two pockets to have different depths.
    const Pocket& p = f->GetEndFaces().num_entry() == 1 &&
                              f->GetEndFaces()[0] == FaceFlatAt(part, 2, kBlockZ - kPocketA.depth)
                          ? kPocketA
                          : kPocketB;
    const int floor = FaceFlatAt(part, 2, kBlockZ - p.depth);
    ASSERT_EQ(f->GetEndFaces().num_entry(), 1);
    EXPECT_EQ(f->GetEndFaces()[0], floor);
    EXPECT_EQ(f->GetWallFaces().num_entry(), 4);
    EXPECT_EQ(Sorted(f->GetRimFaces()), std::vector<int>{TopFace(part)});
    EXPECT_EQ(f->GetOpeningCount(), 0);
    EXPECT_EQ(f->IsProtrusion(), 0);
    EXPECT_EQ(f->GetRingFaces().num_entry(), 4);
    EXPECT_EQ(f->GetRingEdges().num_entry(), 4);
    AFRList<int> faces, base;
    faces.append(-1);
    f->GetFeatureFaces(faces);
    f->GetBaseFaces(base);
    // The queries append: an entry already there stays in front.
    ASSERT_EQ(faces.num_entry(), 6);
    // The six entries are the one put in beforehand, four walls and the floor; the rim is not
    // among them but is reported as the base.
    EXPECT_EQ(faces[0], -1);
    std::vector<int> expected = SortedFaces(PocketFaces(part, p));
    // The marker goes in front after sorting, since -1 sorts before the face tags in the list it
    // is compared with.
    expected.insert(expected.begin(), -1);
    EXPECT_EQ(Sorted(faces), expected);
    EXPECT_EQ(Sorted(base), std::vector<int>{TopFace(part)});
  }
}

TEST_F(PocketTest, APocketOpenToOneSideHasOneOpening) {
  // Pocket A run out through the block's front face (y = 0).
  const MOD_BODY part(MakePocketBlock({{0.010, -0.001, 0.030, 0.020, 0.005}}));
  const std::unique_ptr<UdfPocketTemplate> t = PocketTemplate(UdfPocketOptions());
  ASSERT_TRUE(t);
  const Recognised run(part.data(), t.get());
  ASSERT_EQ(run.features.num_entry(), 1);
  const auto* f = dynamic_cast<const UdfPocketFeature*>(run.features[0]);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetOpeningCount(), 1);
  // The side at y = 0 has no wall, so three remain; the block's front face is reported as the
  // opening in its place.
  EXPECT_EQ(f->GetWallFaces().num_entry(), 3);
  EXPECT_EQ(Sorted(f->GetOpeningFaces()), std::vector<int>{FaceFlatAt(part, 1, 0.0)});

  // Without openings the floor may not change convexity: nothing is found.
  UdfPocketOptions closed;
  closed.m_openings = 0;
  const std::unique_ptr<UdfPocketTemplate> strict = PocketTemplate(closed);
  // The same part is searched again, so the openings option alone accounts for the different
  // result.
  const Recognised none(part.data(), strict.get());
  EXPECT_EQ(none.features.num_entry(), 0);
}

TEST_F(PocketTest, InProtrusionModeOneBaseFaceYieldsEveryBoss) {
  const double plateZ = 0.010, height = 0.006;
  // The bosses start 0.001 below the plate's top, so they overlap the plate instead of just
  // touching it and merge with it into one body.
  const MOD_BODY part(
      fixtures::makeCutBlock(0.080, 0.040, plateZ, {},
                             {{0.010, 0.010, plateZ - 0.001, 0.025, 0.030, plateZ + height},
                              {0.045, 0.010, plateZ - 0.001, 0.070, 0.025, plateZ + height}}));
  ASSERT_NE(part.data(), 0);
  UdfPocketOptions options;
  options.m_protrusion = 1;
  const std::unique_ptr<UdfPocketTemplate> t = PocketTemplate(options);
  const Recognised run(part.data(), t.get());
  // Both bosses stand on the same plate face, so the search must not stop after the first feature
  // found from that base.
  ASSERT_EQ(run.features.num_entry(), 2);
  const int plateTop = FaceFlatAt(part, 2, plateZ);
  std::vector<int> tops;
  for (int i = 0; i < run.features.num_entry(); ++i) {
    const auto* f = dynamic_cast<const UdfPocketFeature*>(run.features[i]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->IsProtrusion(), 1);
    EXPECT_EQ(f->GetWallFaces().num_entry(), 4);
    EXPECT_EQ(Sorted(f->GetRimFaces()), std::vector<int>{plateTop});
    ASSERT_EQ(f->GetEndFaces().num_entry(), 1);
    tops.push_back(f->GetEndFaces()[0]);
  }
  std::sort(tops.begin(), tops.end());
  // The search box is flat, at z = 0.016, so it picks out just the faces in that plane. Comparing
  // the whole list also fails if one boss is found twice and the other missed.
  EXPECT_EQ(tops,
            SortedFaces(FacesWithin(part, 0, 0, plateZ + height, 0.08, 0.04, plateZ + height)));
}

TEST_F(PocketTest, ARectangularThroughHoleIsAThroughPocket) {
  const double dz = 0.010;
  // The cutter reaches 0.001 past the plate above and below, so the hole goes right through and
  // leaves no floor.
  const MOD_BODY part(
      fixtures::makeCutBlock(0.080, 0.040, dz, {{0.020, 0.010, -0.001, 0.050, 0.030, dz + 0.001}}));
  ASSERT_NE(part.data(), 0);
  const int top = FaceFlatAt(part, 2, dz), bottom = FaceFlatAt(part, 2, 0.0);
  const std::vector<int> walls = SortedFaces(FacesWithin(part, 0.02, 0.01, 0, 0.05, 0.03, dz));
  ASSERT_EQ(walls.size(), 4u);
  // The two ring settings must find the same single feature; the trace names the setting if a
  // check fails.
  for (const int openRing : {0, 1}) {
    SCOPED_TRACE(openRing ? "open ring" : "closed ring");
    UdfThroughPocketOptions options;
    options.m_openRing = openRing;
    const std::unique_ptr<UdfThroughPocketTemplate> t = ThroughTemplate(options);
    const Recognised run(part.data(), t.get());
    ASSERT_EQ(run.features.num_entry(), 1);
    const auto* f = dynamic_cast<const UdfThroughPocketFeature*>(run.features[0]);
    ASSERT_NE(f, nullptr);
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    // A through pocket has no end face, so its feature faces are the four walls alone.
    EXPECT_EQ(Sorted(faces), walls);
    // Which side counts as the first rim is not fixed, so the two rim faces are sorted and
    // compared as a pair.
    std::vector<int> sides = {Sorted(f->GetFirstRimFaces()).front(),
                              Sorted(f->GetSecondRimFaces()).front()};
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, SortedFaces({top, bottom}));
    EXPECT_EQ(f->GetRingEdges().num_entry(), 4);
  }
}

TEST_F(PocketTest, RecognizeAndSuppressFillsThePockets) {
  const MOD_BODY part(MakePocketBlock({kPocketA, kPocketB}));
  const std::unique_ptr<UdfPocketTemplate> t = PocketTemplate(UdfPocketOptions());
  AFRList<UdfTemplateBase*> list;
  list.append(t.get());
  AFRList<UdfFeatureBase*> features;
  EXPECT_TRUE(UdfRecognizeAndSuppressFeatures(part.data(), list, features).IsOk());
  // EXPECT lets the test go on after a wrong count, so the features are still deleted at the end.
  EXPECT_EQ(features.num_entry(), 2);
  // The volume returns to that of the full block only if both pockets have been filled.
  EXPECT_NEAR(fixtures::measuredVolume(part.data()), kBlockX * kBlockY * kBlockZ, 1e-9);
  (void)UdfDeleteFeatures(features);
}

TEST_F(PocketTest, AThroughPocketFileGivesItsNameBack) {
  const std::unique_ptr<UdfThroughPocketTemplate> t = ThroughTemplate(UdfThroughPocketOptions());
  const std::string path = ::testing::TempDir() + "udf_through.txt";
  ASSERT_EQ(t->WriteFile(path.c_str()), 0);
  // Reading into a template made without data shows that the name comes from the file.
  UdfThroughPocketTemplate read;
  ASSERT_EQ(read.ReadFile(path.c_str()), 0);
  EXPECT_STREQ(read.GetName(), "THROUGH");
  ASSERT_NE(read.GetRecognizer(), nullptr);
  // The file holds no grammar: the recogniser read back finds nothing, safely.
  const MOD_BODY part(
      fixtures::makeCutBlock(0.080, 0.040, 0.010, {{0.020, 0.010, -0.001, 0.050, 0.030, 0.011}}));
  const Recognised run(part.data(), &read);
  EXPECT_TRUE(run.outcome.IsOk());
  EXPECT_EQ(run.features.num_entry(), 0);
  std::remove(path.c_str());
  // Reading returns 0 on success, so a file that cannot be opened must give something else.
  EXPECT_NE(read.ReadFile("/no/such/file"), 0);
  const std::string cut = ::testing::TempDir() + "udf_through_cut.txt";
  std::FILE* f = std::fopen(cut.c_str(), "w");
  // The text stops right after the opening name tag, with no name and no closing tags; reading it
  // must report failure.
  std::fputs("<through_pocket_feature>\n<feature_data>\n     <feature_name>", f);
  std::fclose(f);
  EXPECT_NE(read.ReadFile(cut.c_str()), 0);
  std::remove(cut.c_str());
}

}  // namespace
}  // namespace fr::userfeature_test
