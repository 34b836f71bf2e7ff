// The recognition manager: thickness, regions and their data, options, the version, the top
// and bottom face query with its failures, the full recognition's driver and the facades.

#include "SheetMetalTestSupport.h"
#include "core/control/AfrSession.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRMessages.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

using P = fixtures::SheetPlate;

// Runs sheet-metal recognition on bodies built in code and checks return codes, output arguments
// and what is left behind. The fixture finds the plate's top, bottom and one side by geometry,
// since face tags exist only once the body is built. The tests climb from the thickness of one
// face, through regions and their data, to the driver that runs a recogniser per region and the
// facades over it. Several tests touch process-wide state (environment variables, the progress
// function, the attribute prefix), so the order of steps inside them matters.
class Manager : public SheetMetalTest {
 protected:
  // The base set-up runs first, before a body is made. A failed assertion here makes the test
  // framework skip the test body, so the tests can use the three tags without checking them again.
  void SetUp() override {
    SheetMetalTest::SetUp();
    m_plate = MOD_BODY(fixtures::makeSheetPlate());
    ASSERT_FALSE(m_plate.isNULL());
    m_top = FaceWhere(m_plate, FlatAt(2, P::t));
    m_bottom = FaceWhere(m_plate, FlatAt(2, 0.0));
    m_side = FaceWhere(m_plate, FlatAt(0, 0.0));
    ASSERT_NE(m_top, 0);
    ASSERT_NE(m_bottom, 0);
    ASSERT_NE(m_side, 0);
  }
  // Turns a row of the message table into its numeric code, so that tests name the row and not the
  // number. Row 0 is 2200.
  static int Code(int row) { return SMFRError.MessageCode(row); }

  MOD_BODY m_plate;
  int m_top = 0;
  int m_bottom = 0;
  int m_side = 0;
};

// The other tests compare codes through Code(), which would shift along with the table; this one
// pins the absolute number and two texts, so a moved or reordered table shows here.
TEST_F(Manager, MessageModuleHoldsItsPlace) {
  EXPECT_EQ(Code(0), 2200);
  EXPECT_STREQ(SMFRError.GetMsg(0).text, "An unknown exception occured in Sheetmetal Module");
  EXPECT_STREQ(SMFRError.GetMsg(4).name, "SMFR_ERROR_api_failed");
}

TEST_F(Manager, ThicknessOfAPlanarFace) {
  // One recogniser serves all the queries below, so a result must not depend on the query before
  // it.
  const SMFRThicknessRecognizer recogniser;
  AFRList<int> opposite;
  double t = -1.0;
  ASSERT_EQ(recogniser.ComputeThickness(m_plate, m_top, opposite, t), 1);
  EXPECT_NEAR(t, P::t, 1e-9);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{m_bottom}));
  // The second overload hands back a single tag instead of a list. Asking from the bottom must
  // give the top, so the pairing holds in both directions.
  int single = 0;
  ASSERT_EQ(recogniser.ComputeThickness(m_plate, m_bottom, single, t), 1);
  EXPECT_EQ(single, m_top);

  // The pad of a plate stands two thicknesses above its bottom.
  const MOD_BODY padded(fixtures::makePaddedPlate());
  const int padTop = FaceWhere(padded, FlatAt(2, 0.004));
  const int padBottom = FaceWhere(padded, FlatAt(2, 0.0));
  // The list still holds the plate's bottom from the first query. It is emptied so that the
  // comparison below sees the pad's answer alone.
  opposite.clear();
  ASSERT_EQ(recogniser.ComputeThickness(padded, padTop, opposite, t), 1);
  EXPECT_NEAR(t, 0.004, 1e-9);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{padBottom}));
}

TEST_F(Manager, CurvedFacesOnlyWhenTheVariableSaysExactlyOne) {
  using L = fixtures::LBracket;
  const MOD_BODY bracket(fixtures::makeLBracket());
  const std::vector<int> cylinders = CylindricalFaces(bracket);
  ASSERT_EQ(cylinders.size(), 2u);
  // The inner bend face is the smaller one.
  const int inner =
      MOD_FACE(cylinders[0]).area() < MOD_FACE(cylinders[1]).area() ? cylinders[0] : cylinders[1];
  const int outer = inner == cylinders[0] ? cylinders[1] : cylinders[0];
  // The scope is declared once and its value changed through Set, so the whole test works on one
  // variable and the bracket is not rebuilt for each text.
  const EnvironmentScope nonPlanar("KORFR_SMFR_THICKNESS_FOR_NONPLANAR", nullptr);
  // Near misses: a word, or a 1 followed by a blank, must not switch curved faces on. The text is
  // compared whole and not read as a number, which would let the blank pass.
  for (const char* text : {"0", "true", "1 ", ""}) {
    nonPlanar.Set(text);
    AFRList<int> opposite;
    double t = -1.0;
    EXPECT_EQ(SMFRThicknessRecognizer().ComputeThickness(bracket, inner, opposite, t), 0) << text;
    // A refused face leaves the caller's thickness as it was; the seed of -1 is there to show it.
    EXPECT_EQ(t, -1.0);
  }
  nonPlanar.Set("1");
  AFRList<int> opposite;
  double t = -1.0;
  EXPECT_EQ(SMFRThicknessRecognizer().ComputeThickness(bracket, inner, opposite, t), 1);
  // For two coaxial cylinders the thickness is the difference of their radii, so the bend has the
  // same thickness as the flat legs.
  EXPECT_NEAR(t, L::t, 1e-7);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{outer}));
}

// Gives pairs of faces straight to the two-face overload. Each row states the result and what
// becomes of the thickness, seeded with -1.
TEST_F(Manager, FacePairsThatAreNoSheet) {
  const MOD_BODY thin(fixtures::makeBlock(0.1, 0.05, 0.00005));
  const MOD_BODY sheet(fixtures::makeHoledSheet(0.1, 0.05, 0.01));
  const int hole = CylindricalFaces(m_plate)[0];
  struct Case {
    const char* name;
    int inner, outer;
    int result;
    double thickness;
  };
  // The last column tells two kinds of refusal apart. Where it is -1 the output was not touched;
  // where it is 0 the call still answered 0 but had written the thickness. The thin block is
  // 0.00005 high, and the caller gets 0 and not that height.
  const Case cases[] = {
      {"top and bottom", m_top, m_bottom, 1, P::t},
      {"bottom and top", m_bottom, m_top, 1, P::t},
      {"a side and the top: normals not opposite", m_side, m_top, 0, -1.0},
      {"one face twice", m_top, m_top, 0, -1.0},
      {"a plane and a cylinder", m_top, hole, 0, -1.0},
      {"thinner than the tolerance", FaceWhere(thin, FlatAt(2, 0.00005)),
       FaceWhere(thin, FlatAt(2, 0.0)), 0, 0.0},
      {"a sheet body", AllFaces(sheet)[0], AllFaces(sheet)[0], 0, 0.0},
      {"no face", 0, m_top, 0, -1.0},
  };
  for (const Case& c : cases) {
    // Seeded anew for each row, or a thickness written by the row before could pass for this
    // one's.
    double t = -1.0;
    EXPECT_EQ(SMFRThicknessRecognizer().ComputeThickness(c.inner, c.outer, t), c.result) << c.name;
    EXPECT_NEAR(t, c.thickness, 1e-9) << c.name;
  }
}

TEST_F(Manager, RegionsOfABody) {
  AFRList<SMFRRegion*> regions;
  ASSERT_EQ(SMFRBuildRegions(ListOf(AllFaces(m_plate)), regions), 1);
  ASSERT_EQ(regions.num_entry(), 1);
  EXPECT_EQ(regions[0]->IsGrouped(), 0);
  // The list holds pointers, so the regions are deleted through this call before the list is used
  // again. The exact count of 2 below shows that nothing of the first body stays in it.
  DeleteSMFRRegions(regions);
  const MOD_BODY two(fixtures::makeTwoPlates());
  ASSERT_EQ(SMFRBuildRegions(ListOf(AllFaces(two)), regions), 1);
  EXPECT_EQ(regions.num_entry(), 2);
  DeleteSMFRRegions(regions);
  // The result follows the order of the second list and names a repeated value once: 4 is not
  // shared, 3 is taken, the second 3 is skipped, then 1 is taken, giving 3, 1.
  EXPECT_EQ(TagsOf(SMFRGetCommonElements(ListOf({1, 2, 3}), ListOf({4, 3, 3, 1}))),
            (std::vector<int>{3, 1}));
}

// The data of each region of the two plates, in region order: whether it is to be
// recognised, its thickness and whether its reference face lies at z = 0 or the plate's top.
struct RegionSummary {
  int recognize;
  double thickness;
  // The tag of the reference face itself, or 0 where the region has none; the tests compare it
  // with tags found by geometry.
  int reference;
};

// Copies the plain values out of the mapper's map, so the checks need no region pointers. The
// tests take entry 0 for the first plate and entry 1 for the second, so they rely on the order in
// which the map is walked.
std::vector<RegionSummary> Summarise(SMFRRegionRecogDataMapper& mapper) {
  std::vector<RegionSummary> out;
  const auto map = mapper.GetRegionMap();
  auto pos = map.GetStartPosition();
  while (pos) {
    SMFRRegion* region = nullptr;
    SMFRRegionData* data = nullptr;
    // Moves the position on to the next pair; the loop ends when it becomes null.
    map.GetNextAssoc(pos, region, data);
    out.push_back({data->GetRecognize(), data->GetThickness(), data->GetReferenceFace().data()});
  }
  return out;
}

TEST_F(Manager, RegionDataFromThicknessAndInputs) {
  const MOD_BODY two(fixtures::makeTwoPlates());
  // Both bottoms lie at z = 0, so height alone does not name a plate. The range in x does: the
  // first plate spans 0 to 0.1, the second 0.2 to 0.26.
  const int firstTop = FaceWhere(two, Both(FlatAt(2, 0.002), Within(0, 0.0, 0.1)));
  const int firstBottom = FaceWhere(two, Both(FlatAt(2, 0.0), Within(0, 0.0, 0.1)));
  const int secondTop = FaceWhere(two, Both(FlatAt(2, 0.003), Within(0, 0.2, 0.26)));
  ASSERT_NE(secondTop, 0);
  {
    // The default thickness finds a planar face of that thickness in the first plate only.
    SMFRRegionRecogDataMapper mapper(two);
    mapper.SetDefaultThickness(0.002);
    ASSERT_EQ(mapper.GenerateRegionData(), 1);
    const auto s = Summarise(mapper);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].recognize, 1);
    EXPECT_NEAR(s[0].thickness, 0.002, 1e-12);
    // Top and bottom are each 0.002 from the other, so either may serve as the reference and the
    // test accepts both.
    EXPECT_TRUE(s[0].reference == firstTop || s[0].reference == firstBottom);
    // The second plate is 0.003 thick. The default of 0.002 matches none of its faces, so it is
    // neither marked nor given a reference face.
    EXPECT_EQ(s[1].recognize, 0);
    EXPECT_EQ(s[1].reference, 0);
  }
  {
    // Inputs only: each plate through its own input, the later of two inputs winning.
    SMFRRegionRecogDataMapper mapper(two);
    mapper.UseRegionInputsOnly();
    // Set although only inputs count, so that the default has the chance to interfere: the second
    // plate must end up with its input's 0.003.
    mapper.SetDefaultThickness(0.002);
    mapper.AddRegionInput(MOD_FACE(firstTop), 0.002, MOD_FACE(firstTop));
    mapper.AddRegionInput(MOD_FACE(secondTop), 0.001, MOD_FACE(secondTop));
    mapper.AddRegionInput(MOD_FACE(secondTop), 0.003, MOD_FACE());
    ASSERT_EQ(mapper.GenerateRegionData(), 1);
    const auto s = Summarise(mapper);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].reference, firstTop);
    EXPECT_EQ(s[1].recognize, 1);
    EXPECT_NEAR(s[1].thickness, 0.003, 1e-12);
    // The winning input named no reference face, yet the region has one, so it was found from the
    // thickness of 0.003.
    EXPECT_NE(s[1].reference, 0);
  }
  {
    // An input with a reference face but no thickness still marks its region.
    SMFRRegionRecogDataMapper mapper(two);
    mapper.UseRegionInputsOnly();
    // A thickness of -1 means none was given, and it comes out unchanged below. The driver test
    // further down shows that such a region is marked but not recognised.
    mapper.AddRegionInput(MOD_FACE(firstTop), -1.0, MOD_FACE(firstTop));
    ASSERT_EQ(mapper.GenerateRegionData(), 1);
    const auto s = Summarise(mapper);
    EXPECT_EQ(s[0].recognize, 1);
    EXPECT_EQ(s[0].thickness, -1.0);
    EXPECT_EQ(s[1].recognize, 0);
  }
}

// File-level because the progress function is a plain function pointer and cannot carry a fixture
// or a local vector with it.
std::vector<int> progress;
// Answers 1, which lets the run go on.
int Record(SMFRCallBack* event) {
  progress.push_back(event->GetPercentage());
  return 1;
}

// Whether the full recognition ran a region's recogniser: each run ends at 100.
int RecognizedRegions(SMFRRecogManagerData& data) {
  // The vector outlives each run, so reports of an earlier one would be counted again without
  // this.
  progress.clear();
  {
    // The inner block limits the registration to the recognition itself, so Record is not called
    // for anything that runs later.
    const SMFRProgressCallbackScope recording(&Record);
    EXPECT_TRUE(data.RecognizeFeatures().IsOk());
  }
  int runs = 0;
  for (int p : progress) runs += p == 100 ? 1 : 0;
  return runs;
}

TEST_F(Manager, DriverRecognisesOnlyRegionsWithAUsableThickness) {
  {
    SMFRRecogManagerData data(m_plate.data());
    // With neither a face nor a thickness given, the run still succeeds, but no region is
    // recognised and all faces of the plate are handed back as unrecognised.
    EXPECT_EQ(RecognizedRegions(data), 0);
    AFRList<int> left;
    (void)data.GetUnrecognizedFaces(left);
    EXPECT_TRUE(SameSet(TagsOf(left), AllFaces(m_plate)));
  }
  {
    SMFRRecogManagerData data(m_plate.data());
    (void)data.SetFace(m_top);
    (void)data.SetRecognitionValue(P::t);
    EXPECT_EQ(RecognizedRegions(data), 1);
    // The top face recogniser is reachable through a global pointer while it works. It must be
    // null again after the run, or a later caller would follow a pointer to a finished run.
    EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr);
  }
  {
    // A reference face without a thickness is not recognised against t = -1.
    SMFRRecogManagerData data(m_plate.data());
    (void)data.UseRegionInputsOnly();
    (void)data.AddRegionInput(m_top, -1.0, m_top);
    EXPECT_EQ(RecognizedRegions(data), 0);
  }
}

TEST_F(Manager, TypeSelectionsFromTheFlags) {
  SMFRRecogManagerData data(m_plate.data());
  (void)data.SetRunFlag(1);
  (void)data.SetRecognizeAllFlag(0);
  EXPECT_TRUE(data.SetOption(7, 1, ListOf({m_top})).IsOk());
  // The modes are read back only after the run, since it is the run that is being checked for
  // turning the two flags and the option into a mode per type.
  EXPECT_TRUE(data.RecognizeFeatures().IsOk());
  struct Case {
    int type;
    int mode;
    int includes;
  };
  // Only type 7 was given a face, so it alone has an include list. Type 1 has the same mode 2 with
  // an empty list, and types 3 and 6 get mode 3.
  for (const Case& c : {Case{1, 2, 0}, Case{3, 3, 0}, Case{6, 3, 0}, Case{7, 2, 1}}) {
    int mode = 0;
    (void)data.GetFlagForType(c.type, mode);
    EXPECT_EQ(mode, c.mode) << c.type;
    AFRList<int> include;
    AFRList<int> exclude;
    (void)data.GetFaceListsForType(c.type, include, exclude);
    EXPECT_EQ(include.num_entry(), c.includes) << c.type;
  }
}

TEST_F(Manager, OptionCodes) {
  SMFRRecogManagerData data(m_plate.data());
  const AFRList<int> faces = ListOf({m_top});
  // This list and the refused one below cover each code from -1 to 33 once, so a code that changes
  // sides is noticed.
  for (int code :
       {0, 1, 3, 6, 7, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 25, 26, 28, 29, 30, 31, 32}) {
    EXPECT_TRUE(data.SetOption(code, 1, faces).IsOk()) << code;
  }
  // A gap in the accepted codes is not always an unknown type: 24 is the type of a rib record, yet
  // it has no option.
  for (int code : {2, 4, 5, 8, 9, 10, 16, 17, 24, 27, 33, -1}) {
    EXPECT_EQ(data.SetOption(code, 1, faces).GetErrorCode(), Code(2)) << code;
  }
  (void)data.SetOption(1, 0, faces);
  // Seeded with -1, so the 0 below must have been read back. Switching an option off keeps the
  // faces that came with it.
  int value = -1;
  AFRList<int> out;
  ASSERT_TRUE(data.GetOption(1, value, out).IsOk());
  EXPECT_EQ(value, 0);
  EXPECT_EQ(TagsOf(out), (std::vector<int>{m_top}));
  // Setting and getting do not accept the same codes: 7 can be set above but not read here.
  EXPECT_EQ(data.GetOption(7, value, out).GetErrorCode(), Code(2));
  int on = -1;
  EXPECT_EQ(data.GetTypeOn(2, on).GetErrorCode(), Code(2));
  EXPECT_EQ(on, -1);
}

TEST_F(Manager, VersionText) {
  SMFRRecogManagerData data(m_plate.data());
  char buffer[32];
  // Filling the buffer with a known letter makes each written byte visible, also those behind the
  // text.
  std::memset(buffer, 'x', sizeof buffer);
  // The text has 16 characters and needs 17 with its closing zero. A length of 16 is refused
  // outright, with nothing written, and 17 below is the smallest that works.
  EXPECT_EQ(data.GetVersion(buffer, 16).GetErrorCode(), Code(4));
  EXPECT_EQ(buffer[0], 'x');
  ASSERT_TRUE(data.GetVersion(buffer, 32).IsOk());
  EXPECT_STREQ(buffer, "SMFR/11.10.0.13 ");
  // Only the text and its zero are written, whatever length the caller claims.
  EXPECT_EQ(buffer[17], 'x');
  EXPECT_EQ(data.GetVersion(nullptr, 32).GetErrorCode(), Code(2));
  // The value 1 blocks the version query with a code of its own, while 10 lets it through, so the
  // text is not judged by its first character.
  const EnvironmentScope environment("KORFR_ENV", "1");
  EXPECT_EQ(data.GetVersion(buffer, 32).GetErrorCode(), Code(3));
  environment.Set("10");
  EXPECT_TRUE(data.GetVersion(buffer, 17).IsOk());
}

TEST_F(Manager, TopBottomQueryFailuresLeaveTheListsAlone) {
  const MOD_BODY sheet(fixtures::makeHoledSheet(0.1, 0.05, 0.01));
  const int hole = CylindricalFaces(m_plate)[0];
  struct Case {
    const char* name;
    int body, inner, outer;
  };
  const Case cases[] = {
      {"normals not opposite", m_plate.data(), m_side, m_top},
      {"coplanar faces", m_plate.data(), m_top, m_top},
      {"a plane and a cylinder", m_plate.data(), m_top, hole},
      {"a sheet body", sheet.data(), AllFaces(sheet)[0], AllFaces(sheet)[0]},
  };
  // The lists start with tags no face can have. A failing query must return them as they were,
  // neither emptied nor half filled.
  for (const Case& c : cases) {
    // The manager is built on the row's own body, since the last row asks about the sheet and not
    // the plate.
    SMFRRecogManager manager(c.body, c.inner);
    AFRList<int> top = ListOf({-5});
    AFRList<int> bottom = ListOf({-6});
    const FROutcome outcome = manager.RecognizeTopBottomFaces(c.inner, c.outer, top, bottom);
    EXPECT_EQ(outcome.GetErrorCode(), Code(4)) << c.name;
    EXPECT_EQ(TagsOf(top), (std::vector<int>{-5})) << c.name;
    EXPECT_EQ(TagsOf(bottom), (std::vector<int>{-6})) << c.name;
  }
}

TEST_F(Manager, RepeatedQueriesLeaveNothingBehind) {
  // The number of parts in the session before the first query; comparing it at the end shows
  // whether a query left a part behind.
  const int parts = SessionParts();
  // A precondition: were a prefix already set, the check after the loop could not tell a leftover
  // from what was there before.
  ASSERT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  // Many rounds, each with its own manager, so that anything left behind by one query piles up or
  // gets in the way of a later one.
  for (int i = 0; i < 100; ++i) {
    SMFRRecogManager manager(m_plate.data(), m_top);
    AFRList<int> top;
    AFRList<int> bottom;
    ASSERT_TRUE(manager.RecognizeTopBottomFaces(m_top, m_bottom, top, bottom).IsOk()) << i;
  }
  EXPECT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr);
  // The attribute definitions must be gone along with the managers that needed them.
  EXPECT_EQ(LiveAttribs<SMFRAttribute>::instance().definition(), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRFlangeFaceAttribute>::instance().definition(), nullptr);
  EXPECT_EQ(SessionParts(), parts);

  // A prefix set by someone else stays theirs.
  ASSERT_EQ(FRInitialize("Fabscape"), 1);
  {
    SMFRRecogManager manager(m_plate.data(), m_top);
    AFRList<int> top;
    AFRList<int> bottom;
    (void)manager.RecognizeTopBottomFaces(m_top, m_bottom, top, bottom);
  }
  // The manager may clear only a prefix it set itself. Here one was in place before, so it must
  // still be there after the manager is gone.
  EXPECT_STREQ(MOD_ATTRIB_DEF::get_attrib_prefix(), "Fabscape");
}

TEST_F(Manager, FacadesAfterTerminate) {
  SMFRRecogManager manager(m_plate.data(), m_top);
  // From here on the calls on this manager answer success but do nothing.
  EXPECT_TRUE(manager.Terminate(0).IsOk());
  AFRList<int> top = ListOf({-5});
  AFRList<int> bottom;
  EXPECT_TRUE(manager.RecognizeTopBottomFaces(m_top, m_bottom, top, bottom).IsOk());
  // The query succeeds for a living manager with the same faces, so the untouched list shows that
  // it was not run.
  EXPECT_EQ(TagsOf(top), (std::vector<int>{-5}));
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Four bytes are too few for the version text and would fail before the termination. Now the
  // call succeeds and leaves the buffer alone.
  EXPECT_TRUE(manager.GetVersion(buffer, 4).IsOk());
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_TRUE(manager.Release(1).IsOk());
  SMFRRecogManager3 third(m_plate.data(), m_top);
  EXPECT_TRUE(third.SetFlagForType(7, 3).IsOk());
  EXPECT_TRUE(third.Release(1).IsOk());
  SMFRRecogManager2 second(m_plate.data());
  // No face and no thickness were given, so the run succeeds with nothing to recognise and the
  // feature list stays empty.
  EXPECT_TRUE(second.RecognizeFeatures().IsOk());
  AFRList<SMFRFeature*> features;
  EXPECT_TRUE(second.GetFeatures(features).IsOk());
  EXPECT_EQ(features.num_entry(), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
