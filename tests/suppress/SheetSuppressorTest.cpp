// Removing levelled features from sheet bodies, and merging the faces of a sheet.

#include "SuppressTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRSheetSuppressor.h"
#include "suppress/FRSimplifyTopology.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fr::suppress_test {
namespace {

constexpr double kSide = 0.1;                 // the sheets' squares
constexpr double kCut0 = 0.04, kCut1 = 0.06;  // the cut-out

// A sheet with its features, one per face given, at the levels given.
struct LevelledSheet {
  PK_BODY_t body = 0;
  std::vector<std::unique_ptr<FRUtilSheetFeature>> features;
  AFRList<FRUtilSheetFeature*> list;

  FRUtilSheetFeature* Add(const std::vector<int>& faces, int level) {
    features.push_back(std::make_unique<FRUtilSheetFeature>(ListOf(faces), level));
    list.push(features.back().get());
    return features.back().get();
  }
};

std::vector<int> SheetSuppressorSorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<int> Tags(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

class SheetSuppressor : public SuppressTest {};

// The cut-out (level 1) inside the square round it (level 3) is taken into it: by the
// enclosing face's level and surface (type 0), or by the lowest higher level (type 1).
TEST_F(SheetSuppressor, TheCutOutJoinsTheFaceAroundIt) {
  struct Case {
    const char* name;
    int type;
    bool split;  // the cut-out of two faces: its rubber face is a new face
    int mergedCount;
  };
  const Case cases[] = {{"enclosed", FR_SHEET_SUPPRESSION_ENCLOSED, false, 0},
                        {"lowest higher", FR_SHEET_SUPPRESSION_LOWEST_HIGHER, false, 1},
                        {"two faces, enclosed", FR_SHEET_SUPPRESSION_ENCLOSED, true, 0},
                        {"two faces, lowest higher", FR_SHEET_SUPPRESSION_LOWEST_HIGHER, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelledSheet sheet;
    sheet.body = fixtures::makeCutOutSheet(kSide, kCut0, kCut1, c.split);
    ASSERT_NE(sheet.body, 0);
    const std::vector<int> inner = FacesInside(sheet.body, kCut0, kCut0, 0, kCut1, kCut1, 0);
    ASSERT_EQ(inner.size(), c.split ? 2u : 1u);
    const int outer = FacesInside(sheet.body, 0, 0, 0, kSide, kSide, 0)[0] == inner[0]
                          ? FacesInside(sheet.body, 0, 0, 0, kSide, kSide, 0)[1]
                          : FacesInside(sheet.body, 0, 0, 0, kSide, kSide, 0)[0];
    FRUtilSheetFeature* cutOut = sheet.Add(inner, 1);
    (void)sheet.Add({outer}, 3);
    FRSheetSuppressor suppressor;
    FRSheetSuppressionModel* model =
        suppressor.InitializeSheetSuppressionModel(MOD_BODY(sheet.body), sheet.list);
    FRSheetSuppressorControls controls;
    controls.SetSuppressionType(c.type);
    ASSERT_EQ(suppressor.SuppressFeature(model, cutOut, &controls), 1);
    EXPECT_EQ(FaceCount(sheet.body), 1);
    EXPECT_NEAR(fixtures::measuredArea(sheet.body), kSide * kSide, 1e-12);
    EXPECT_TRUE(fixtures::isValid(sheet.body));
    EXPECT_EQ(MOD_FACE(outer).num_loops(), 1) << "the cut-out's loop is gone";
    EXPECT_LE(MaxPrecision(sheet.body), 1e-6);
    EXPECT_EQ(cutOut->IsSuppressed(), 1);
    EXPECT_EQ(model->GetFaceLevel(outer), 3);
    EXPECT_EQ(suppressor.GetMergedFaces().num_entry(), c.mergedCount);
    EXPECT_EQ(SheetSuppressorSorted(Tags(suppressor.GetDeletedFaces())),
              SheetSuppressorSorted(inner));
  }
}

// Three squares in a row at levels 1, 2 and 3: the middle one goes to the neighbour the
// suppression type picks.
TEST_F(SheetSuppressor, TheLevelPicksTheNeighbour) {
  struct Case {
    const char* name;
    int type;
    int level;     // of the controls, for type 3
    int absorber;  // 0 the first square, 2 the last
  };
  const Case cases[] = {{"lowest higher", FR_SHEET_SUPPRESSION_LOWEST_HIGHER, -1, 2},
                        {"highest higher", FR_SHEET_SUPPRESSION_HIGHEST_HIGHER, -1, 2},
                        {"given level", FR_SHEET_SUPPRESSION_GIVEN_LEVEL, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelledSheet sheet;
    sheet.body = fixtures::makeStripSheet(3, kSide);
    ASSERT_NE(sheet.body, 0);
    std::vector<int> squares;
    for (int i = 0; i < 3; ++i) {
      const std::vector<int> f =
          FacesInside(sheet.body, i * kSide, 0, 0, (i + 1) * kSide, kSide, 0);
      ASSERT_EQ(f.size(), 1u);
      squares.push_back(f[0]);
    }
    (void)sheet.Add({squares[0]}, 1);
    FRUtilSheetFeature* middle = sheet.Add({squares[1]}, 2);
    (void)sheet.Add({squares[2]}, 3);
    FRSheetSuppressor suppressor;
    FRSheetSuppressionModel* model =
        suppressor.InitializeSheetSuppressionModel(MOD_BODY(sheet.body), sheet.list);
    FRSheetSuppressorControls controls;
    controls.SetSuppressionType(c.type);
    controls.SetSuppressionLevel(c.level);
    ASSERT_EQ(suppressor.SuppressFeature(model, middle, &controls), 1);
    EXPECT_EQ(FaceCount(sheet.body), 2);
    EXPECT_NEAR(fixtures::measuredArea(sheet.body), 3 * kSide * kSide, 1e-12);
    EXPECT_NEAR(fixtures::measuredArea(squares[c.absorber]), 2 * kSide * kSide, 1e-12);
    EXPECT_EQ(Tags(suppressor.GetMergedFaces()), std::vector<int>{squares[c.absorber]});
    EXPECT_EQ(model->GetFaceLevel(squares[1]), -1) << "gone from the model";
  }
}

// A suppression that cannot be made leaves the sheet, the levels and the feature's flag as
// they were, and reports no faces: the square between two others is not enclosed by one
// face (type 0); the two-face cut-out kept unmerged would leave a face without a surface.
TEST_F(SheetSuppressor, AFailureChangesNothing) {
  {
    LevelledSheet sheet;
    sheet.body = fixtures::makeStripSheet(3, kSide);
    const int middleFace = FacesInside(sheet.body, kSide, 0, 0, 2 * kSide, kSide, 0)[0];
    (void)sheet.Add(FacesInside(sheet.body, 0, 0, 0, kSide, kSide, 0), 3);
    FRUtilSheetFeature* middle = sheet.Add({middleFace}, 2);
    (void)sheet.Add(FacesInside(sheet.body, 2 * kSide, 0, 0, 3 * kSide, kSide, 0), 3);
    FRSheetSuppressor suppressor;
    FRSheetSuppressionModel* model =
        suppressor.InitializeSheetSuppressionModel(MOD_BODY(sheet.body), sheet.list);
    const BodyPicture before = PictureOf(sheet.body);
    FRSheetSuppressorControls controls;
    controls.SetSuppressionType(FR_SHEET_SUPPRESSION_ENCLOSED);
    EXPECT_EQ(suppressor.SuppressFeature(model, middle, &controls), 0);
    ExpectSame(before, PictureOf(sheet.body), "strip");
    EXPECT_EQ(middle->IsSuppressed(), 0);
    EXPECT_EQ(model->GetFaceLevel(middleFace), 2);
    EXPECT_EQ(suppressor.GetDeletedFaces().num_entry(), 0);
    EXPECT_EQ(suppressor.GetCreatedFaces().num_entry(), 0);
  }
  {
    LevelledSheet sheet;
    sheet.body = fixtures::makeCutOutSheet(kSide, kCut0, kCut1, true);
    const std::vector<int> inner = FacesInside(sheet.body, kCut0, kCut0, 0, kCut1, kCut1, 0);
    FRUtilSheetFeature* cutOut = sheet.Add(inner, 1);
    FRSheetSuppressor suppressor;
    FRSheetSuppressionModel* model =
        suppressor.InitializeSheetSuppressionModel(MOD_BODY(sheet.body), sheet.list);
    const BodyPicture before = PictureOf(sheet.body);
    FRSheetSuppressorControls controls;
    controls.SetMergeCreatedFacesFlag(0);
    EXPECT_EQ(suppressor.SuppressFeature(model, cutOut, &controls), 0);
    ExpectSame(before, PictureOf(sheet.body), "cut-out unmerged");
    EXPECT_EQ(model->GetFaceLevel(inner[0]), 1);
    EXPECT_EQ(cutOut->IsSuppressed(), 0);
  }
  FRSheetSuppressor suppressor;
  FRSheetSuppressor other;
  FRUtilSheetFeature feature;
  AFRList<FRUtilSheetFeature*> none;
  FRSheetSuppressionModel* foreign =
      other.InitializeSheetSuppressionModel(MOD_BODY(fixtures::makeStripSheet(1, kSide)), none);
  EXPECT_EQ(suppressor.SuppressFeature(foreign, &feature, nullptr), 0) << "another's model";
  EXPECT_EQ(suppressor.SuppressFeature(nullptr, nullptr, nullptr), 0);
}

// Faces of one plane merged into one: two squares, one square and a cut-out; the boundary
// loses its vertices between edges on one line.
TEST_F(SheetSuppressor, SimplifyingASheetLeavesOneFace) {
  struct Case {
    const char* name;
    PK_BODY_t (*build)();
    int edges;  // of the one face left
    int loops;
  };
  const Case cases[] = {
      {"two squares", [] { return fixtures::makeStripSheet(2, kSide); }, 4, 1},
      {"one square", [] { return fixtures::makeStripSheet(1, kSide); }, 4, 1},
      {"cut-out", [] { return fixtures::makeCutOutSheet(kSide, kCut0, kCut1); }, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOD_BODY sheet(c.build());
    ASSERT_FALSE(sheet.isNULL());
    const double area = fixtures::measuredArea(sheet.data());
    EXPECT_EQ(FRSimplifyTopology().SimplifySheetBody(sheet), 1);
    EXPECT_EQ(FaceCount(sheet.data()), 1);
    MODENT_LIST edges;
    EXPECT_EQ(sheet.all_edges(edges), c.edges);
    EXPECT_EQ(sheet.face().num_loops(), c.loops);
    EXPECT_NEAR(fixtures::measuredArea(sheet.data()), area, 1e-12);
    EXPECT_TRUE(fixtures::isValid(sheet.data()));
  }
}

}  // namespace
}  // namespace fr::suppress_test
