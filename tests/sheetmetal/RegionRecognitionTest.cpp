// Region by region recognition of parts built in code: walls and bends with their faces, the
// faces no feature takes, walls of one top face over two bottom groups merged into one, bend
// supports (from a stand-in bend recogniser) ordered from the starting wall, wall
// splitting and its relinked supports, and the material classification's walk.

#include "SheetMetalTestSupport.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "geomutil/FRMergedFace.h"
#include "geomutil/FRRegion.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRFeatThreadInfo.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRMaterialClassification.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// A bend recogniser standing in for the real one: a cylindrical top or bottom face and the
// faces opposite it make a bend of sense -1.
class StandInBends : public sheetmetal::FeatureRecognisers {
 public:
  // Answers 1 after adding one bend, and 0 when there is no global recogniser, the face is not a
  // cylinder, or nothing lies opposite it. It reads the sides from the global
  // SMFRTopFaceRecognizer, so it gives bends only while a recognition is under way or one has been
  // seeded.
  int RecognizeBend(const SMFROptions&, const MOD_FACE& face, const MOD_FACE&,
                    AFRList<SMFRFeatureData*>& bends) const override {
    const SMFRTopFaceRecognizer* r = SMFRTopFaceRecognizer::GetGlobal();
    if (!r || face.analytic_type() != 1) return 0;
    AFRList<int> one = ListOf({face.data()});
    AFRList<int> opposite;
    r->GetOppositeFaces(face, opposite);
    if (opposite.num_entry() == 0) return 0;
    // The cylinder may be on either side of the sheet. Passing the top set first in both branches
    // gives the bend the same top and bottom whichever of its faces the walk reaches first.
    if (r->IsTopFace(face)) {
      bends.push(CreateBendFromFaceSets(one, opposite));
    } else {
      bends.push(CreateBendFromFaceSets(opposite, one));
    }
    return 1;
  }
  // A fixed answer, so that the tests can look for -1 in the senses stored with both supports.
  int GetBendSense(SMFRFeatureData*) const override { return -1; }
  // The record is allocated here and handed over bare, so whoever takes the list of bends has to
  // delete it.
  SMFRFeatureData* CreateBendFromFaceSets(const AFRList<int>& top,
                                          const AFRList<int>& bottom) const override {
    auto* bend = new SMFRCylindricalBendData();
    AFRList<SMFREntity*> entities;
    SMFRUtil().FacesToEntities(top, entities);
    bend->SetTopEntities(entities);
    // The list is used for both sides and must be emptied in between, so that no top entity can
    // reach the bottom set.
    entities.clear();
    SMFRUtil().FacesToEntities(bottom, entities);
    bend->SetBottomEntities(entities);
    return bend;
  }
};

// Holds no part of its own: each test builds the body it needs, and some reset the kernel session
// and build several.
class Regions : public SheetMetalTest {};

AFRList<SMFRFeatureData*> ListOfRecords(const std::vector<SMFRFeatureData*>& records) {
  AFRList<SMFRFeatureData*> list;
  for (SMFRFeatureData* record : records) list.push(record);
  return list;
}

// One part with the records it should give. The last count covers planar faces only, as no
// cylindrical face may be left over in any case.
struct WallCase {
  const char* name;
  PK_BODY_t (*make)();
  double thickness;
  int walls;
  int bends;
  int unrecognisedPlanes;
};

TEST_F(Regions, WallsOfPartsAndTheFacesLeft) {
  const WallCase cases[] = {
      {"P1 plate", fixtures::makeSheetPlate, 0.002, 1, 0, 0},
      {"L1 bracket", fixtures::makeLBracket, 0.002, 2, 1, 0},
      {"U1 channel", fixtures::makeUChannel, 0.002, 3, 2, 0},
      // The hem takes the fold and its return: the plate is the one wall.
      {"H1 hem", fixtures::makeHemmedPlate, 0.002, 1, 0, 0},
      // The pad: its top and its four sides.
      {"D1 pad", fixtures::makePaddedPlate, 0.002, 1, 0, 5},
  };
  for (const WallCase& c : cases) {
    // Each row starts with an empty kernel session, so no body or face tag of the row before can
    // be found by mistake.
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    // The recognition starts from the one flat face at the height of the thickness, 0.002.
    // FaceWhere gives 0 for no match or for several, hence the check that follows.
    const int reference = FaceWhere(body, FlatAt(2, c.thickness));
    ASSERT_NE(reference, 0) << c.name;
    SMFRRecogManagerData data(body.data());
    const Recognised r = Recognise(data, reference, c.thickness);
    // Type 1 is a wall and type 3 a bend. Records of type 6 are added to the expected total below
    // without a count of their own, so a record of any further type makes the sum fail: L1 expects
    // 2 + 1 plus its type 6 records.
    EXPECT_EQ(OfType(r, 1).size(), static_cast<size_t>(c.walls)) << c.name;
    EXPECT_EQ(OfType(r, 3).size(), static_cast<size_t>(c.bends)) << c.name;
    EXPECT_EQ(r.records.size(), c.walls + c.bends + OfType(r, 6).size()) << c.name;
    int planes = 0;
    for (int face : r.unrecognised) {
      // Analytic type 1 is a cylinder and 0 a plane. A cylinder left over is an error at once,
      // while planes are counted against the row, such as the pad's five.
      EXPECT_NE(MOD_FACE(face).analytic_type(), 1) << c.name << ": a bend face left";
      if (MOD_FACE(face).analytic_type() == 0) ++planes;
    }
    EXPECT_EQ(planes, c.unrecognisedPlanes) << c.name;
    ExpectFacesAccountedFor(body, r, c.name);
    // The wall's direction is its top face's normal.
    for (SMFRFeatureData* record : OfType(r, 1)) {
      const auto* wall = static_cast<SMFRWallData*>(record);
      const AFRList<int> top = wall->GetTopFaces();
      ASSERT_GT(top.num_entry(), 0) << c.name;
      // The comparison is exact, without a tolerance, so the direction must be the very normal of
      // the first top face.
      EXPECT_TRUE(wall->GetWallDirection() == MOD_FACE(top[0]).planar_normal()) << c.name;
    }
    // The run must take down its global recogniser by itself. This is checked while the manager
    // data is still alive, so its destructor cannot be what did it.
    EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr) << c.name;
  }
}

// With a single wall, every face other than the top and the bottom has to be lateral. The expected
// set is built from the body's own face list, so it needs no tags or counts written down.
TEST_F(Regions, PlateWallTakesItsSidesHoleAndCutout) {
  using P = fixtures::SheetPlate;
  const MOD_BODY body(fixtures::makeSheetPlate());
  const int top = FaceWhere(body, FlatAt(2, P::t));
  const int bottom = FaceWhere(body, FlatAt(2, 0.0));
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, top, P::t);
  ASSERT_EQ(r.records.size(), 1u);
  const SMFRFeatureData* wall = r.records[0];
  EXPECT_EQ(TagsOf(wall->GetTopFaces()), (std::vector<int>{top}));
  EXPECT_EQ(TagsOf(wall->GetBottomFaces()), (std::vector<int>{bottom}));
  std::vector<int> others;
  for (int face : AllFaces(body)) {
    if (face != top && face != bottom) others.push_back(face);
  }
  EXPECT_TRUE(SameSet(TagsOf(wall->GetLateralFaces()), others));
  EXPECT_TRUE(r.unrecognised.empty());
  // One top face over one bottom face leaves the flag at 0. The ribbed plate, with two bottom
  // faces, sets it to 1.
  EXPECT_EQ(static_cast<const SMFRWallData*>(wall)->GetMultiFaceFlag(), 0);
  EXPECT_EQ(SMFRProgressState().GetHighestPercentage(), 100);
}

TEST_F(Regions, WallsSharingTheirTopFaceAreMerged) {
  using R = fixtures::RibbedPlate;
  const MOD_BODY body(fixtures::makeRibbedPlate());
  const int top = FaceWhere(body, FlatAt(2, R::t));
  // Two faces lie at height 0 here, for which FaceWhere would give 0, so the whole list is asked
  // for.
  const std::vector<int> bottoms = FacesWhere(body, FlatAt(2, 0.0));
  ASSERT_EQ(bottoms.size(), 2u);
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, top, R::t);
  ASSERT_EQ(r.records.size(), 1u);
  const auto* wall = static_cast<const SMFRWallData*>(r.records[0]);
  EXPECT_EQ(TagsOf(wall->GetTopFaces()), (std::vector<int>{top}));
  EXPECT_TRUE(SameSet(TagsOf(wall->GetBottomFaces()), bottoms));
  EXPECT_EQ(wall->GetMultiFaceFlag(), 1);
  // The top face lists the merged wall alone.
  AFRList<SMFRFeatureData*> listed;
  SMFRUtil().GetFeaturesOfFace(MOD_FACE(top), listed);
  // The merge has to update the faces as well as the result list. An entry left from a wall that
  // was merged away would make this count larger than one.
  ASSERT_EQ(listed.num_entry(), 1);
  EXPECT_EQ(listed[0], r.records[0]);
  // The rib's bottom and its two sides are no wall's.
  EXPECT_EQ(r.unrecognised.size(), 3u);
  ExpectFacesAccountedFor(body, r, "ribbed plate");
}

// Drives the main recogniser directly instead of through the manager, as the test needs its own
// options and asks the recogniser about faces and priorities after the run.
TEST_F(Regions, WallsSwitchedOffLeaveEveryFaceUnrecognised) {
  const MOD_BODY body(fixtures::makeSheetPlate());
  const int top = FaceWhere(body, FlatAt(2, fixtures::SheetPlate::t));
  AFRList<SMFRRegion*> regions;
  ASSERT_EQ(SMFRBuildRegions(ListOf(AllFaces(body)), regions), 1);
  ASSERT_EQ(regions.num_entry(), 1);
  // These parts come from the region, so the region has to stay until the recogniser working on
  // them is gone.
  AFRList<FRRegion*> parts = regions[0]->GetFRRegions();
  SMFRRegionData region;
  region.SetReferenceFace(MOD_FACE(top));
  region.SetThickness(fixtures::SheetPlate::t);
  SMFROptions options;
  options.SetFlagForType(1, 3);
  {
    // The recogniser is given the addresses of the parts list and the region data. The inner block
    // ends its life before DeleteSMFRRegions runs.
    SMFRMainRecognizer recogniser(&parts, &region);
    recogniser.SetOptions(options);
    AFRList<SMFRFeatureData*> records = ListOfRecords({});
    EXPECT_EQ(recogniser.RecognizeFeatures(records), 0);
    EXPECT_EQ(records.num_entry(), 0);
    AFRList<int> left;
    recogniser.GetNonRecognizedFaces(left);
    EXPECT_TRUE(SameSet(TagsOf(left), AllFaces(body)));
    // Starts at a value no priority has, so that the 2 found below must have been written by the
    // second call. Type 7 answers 0, for no priority. Type 1 keeps its place although the run made
    // no walls.
    int index = -1;
    EXPECT_EQ(recogniser.GetTypePriority(7, index), 0);
    EXPECT_EQ(recogniser.GetTypePriority(1, index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(recogniser.RecognizeFeaturesOfRecord(nullptr, 1), 0);
  }
  DeleteSMFRRegions(regions);
}

TEST_F(Regions, BendSupportsRunFromTheStartingWall) {
  const sheetmetal::FeatureRecognisersScope bends{std::make_unique<StandInBends>()};
  using U = fixtures::UChannel;
  const MOD_BODY body(fixtures::makeUChannel());
  // The reference face decides both which side counts as top and where the walk starts. Taking the
  // channel's base makes its wall the one expected on the first side of both bends.
  const int base = FaceWhere(body, FlatAt(2, U::t));
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, base, U::t);
  ASSERT_EQ(OfType(r, 1).size(), 3u);
  ASSERT_EQ(OfType(r, 3).size(), 2u);
  EXPECT_TRUE(r.unrecognised.empty());
  ExpectFacesAccountedFor(body, r, "U1");
  SMFRFeatureData* baseWall = nullptr;
  for (SMFRFeatureData* wall : OfType(r, 1)) {
    // The base wall is known by the face the run started from, not by its place in the list, so
    // the test does not rely on the order of the records.
    if (wall->GetTopFaces().find(base)) baseWall = wall;
  }
  ASSERT_NE(baseWall, nullptr);
  for (SMFRFeatureData* record : OfType(r, 3)) {
    auto* bend = static_cast<SMFRBendData*>(record);
    AFRList<SMFRFeatureData*> first;
    AFRList<int*> firstSenses;
    AFRList<SMFRFeatureData*> second;
    AFRList<int*> secondSenses;
    bend->GetFirstSupport(first, firstSenses);
    bend->GetSecondSupport(second, secondSenses);
    ASSERT_EQ(first.num_entry(), 1);
    ASSERT_EQ(second.num_entry(), 1);
    // The base wall, where the walk started, is on the first side.
    EXPECT_EQ(first[0], baseWall);
    EXPECT_NE(second[0], baseWall);
    EXPECT_TRUE(second[0]->IsTypeOf(1));
    EXPECT_EQ(*firstSenses[0], -1);
    EXPECT_EQ(*secondSenses[0], -1);
    // The flange wall rests on its bend.
    AFRList<SMFRFeatureData*> supports;
    // The link is kept at both ends: the bend names the flange wall as its second support, and the
    // flange wall names the bend as its own support.
    static_cast<SMFRWallData*>(second[0])->GetSupport(supports);
    EXPECT_TRUE(supports.find(record));
  }
}

// A wall spanning the base and the left flange of U1, with a bend resting on it and a wall
// resting on it, as the split finds them.
class WallSplit : public SheetMetalTest {
 protected:
  // Finds the faces of U1 by position, defines the attributes that the tests attach by hand, and
  // seeds the recogniser with the inner side as top. The left bend's two cylinders are not kept or
  // classified, as no test here uses them.
  void SetUp() override {
    SheetMetalTest::SetUp();
    using U = fixtures::UChannel;
    body = MOD_BODY(fixtures::makeUChannel());
    baseIn = FaceWhere(body, FlatAt(2, U::t));
    baseOut = FaceWhere(body, FlatAt(2, 0.0));
    leftIn = FaceWhere(body, FlatAt(0, U::t));
    leftOut = FaceWhere(body, FlatAt(0, 0.0));
    rightIn = FaceWhere(body, FlatAt(0, U::base - U::t));
    rightOut = FaceWhere(body, FlatAt(0, U::base));
    // The outer radius of a bend is the inner radius plus the thickness. It is also the height at
    // which both cylinders of a bend end.
    const double ro = U::ri + U::t;
    for (int face : CylindricalFaces(body)) {
      const FRBox box = MOD_FACE(face).get_box();
      // The inner cylinder spans the heights from t to ri + t and passes. The outer one starts at
      // 0, below t, and fails, so the box alone tells the two apart.
      const bool inner = Within(2, U::t, ro)(box);
      // A bend whose box starts beyond the middle of the base belongs to the right flange.
      const bool right = box.low().x() > U::base / 2;
      if (right) (inner ? rightBendIn : rightBendOut) = face;
    }
    // Both definitions must exist before a test attaches records to faces, since no manager runs
    // here to make them.
    SMFRAttribute::DefineAttribute(MOD_FACE(baseIn).entity());
    (void)SMFRPrePropagAttrib::DefineAttribute(MOD_FACE(baseIn).entity());
    ASSERT_NE(SeedTopFaceRecognizer(AllFaces(body), {baseIn, leftIn, rightIn, rightBendIn},
                                    {baseOut, leftOut, rightOut, rightBendOut},
                                    {{baseIn, baseOut},
                                     {leftIn, leftOut},
                                     {rightIn, rightOut},
                                     {rightBendIn, rightBendOut}},
                                    U::t),
              nullptr);
  }

  MOD_BODY body;
  // A tag of 0 means that no single face was found, which is also what FaceWhere answers.
  int baseIn = 0, baseOut = 0, leftIn = 0, leftOut = 0, rightIn = 0, rightOut = 0;
  int rightBendIn = 0, rightBendOut = 0;
};

// Builds the chain by hand: the spanning wall carries the right bend, and the bend carries the
// right wall. After the split, the bend must point to the base's sub-wall, because the left flange
// does not touch that bend.
TEST_F(WallSplit, SubWallsTakeOverTheSupports) {
  const SMFRWallRecognizer walls;
  SMFRWallData* spanning = walls.CreateWall(ListOf({baseIn, leftIn}), ListOf({baseOut, leftOut}));
  ASSERT_EQ(spanning->GetMultiFaceFlag(), 1);
  auto* bend = new SMFRCylindricalBendData();
  AFRList<SMFREntity*> entities;
  SMFRUtil().FacesToEntities(ListOf({rightBendIn}), entities);
  bend->SetTopEntities(entities);
  entities.clear();
  SMFRUtil().FacesToEntities(ListOf({rightBendOut}), entities);
  bend->SetBottomEntities(entities);
  AFRList<SMFRFeatureData*> first;
  first.push(spanning);
  AFRList<int*> senses;
  // The sense is passed as a heap integer beside its support. The same value is looked for on the
  // sub-wall after the split.
  senses.push(new int(-1));
  bend->SetFirstSupport(first, senses);
  SMFRWallData* right = walls.CreateWall(ListOf({rightIn}), ListOf({rightOut}));
  AFRList<SMFRFeatureData*> rightSupports;
  rightSupports.push(bend);
  right->SetSupport(rightSupports);
  AFRList<SMFRFeatureData*> all;
  all.push(spanning);
  all.push(bend);
  all.push(right);
  // From here the faces list these three records. The checks at the end depend on it, as they look
  // for the split wall's absence and the sub-walls' presence on the faces.
  SMFRAttribute::AttachToFeatureFaces(all);
  // Only the wall to be split gets this second attribute, so finding none on the base face later
  // shows that the split removed it.
  SMFRPrePropagAttrib::AttachToFeature(spanning);

  AFRList<SMFRFeatureData*> wallList;
  wallList.push(spanning);
  wallList.push(right);
  AFRList<SMFRFeatureData*> subWalls;
  {
    SMFRFeatThreadInfo threads;
    // The second list holds every record whose links may need changing, the third the walls to
    // split. The new walls come back in the last one: two top faces, each with its own opposite,
    // give two sub-walls.
    threads.SplitWalls(wallList, all, ListOfRecords({spanning}), subWalls);
  }
  ASSERT_EQ(subWalls.num_entry(), 2);
  SMFRFeatureData* baseWall = nullptr;
  for (int i = 0; i < subWalls.num_entry(); ++i) {
    EXPECT_EQ(subWalls[i]->GetTopFaces().num_entry(), 1);
    if (subWalls[i]->GetTopFaces().find(baseIn)) baseWall = subWalls[i];
  }
  ASSERT_NE(baseWall, nullptr);
  EXPECT_EQ(TagsOf(baseWall->GetBottomFaces()), (std::vector<int>{baseOut}));
  // The bend rests on the sub-wall next to it, with the split wall's sense.
  first.clear();
  senses.clear();
  bend->GetFirstSupport(first, senses);
  ASSERT_EQ(first.num_entry(), 1);
  EXPECT_EQ(first[0], baseWall);
  EXPECT_EQ(*senses[0], -1);
  // The split wall is gone from the faces; the sub-walls carry only "SMFR_ATTRIBUTE".
  AFRList<SMFRFeatureData*> listed;
  SMFRUtil().GetFeaturesOfFace(MOD_FACE(leftIn), listed);
  ASSERT_EQ(listed.num_entry(), 1);
  EXPECT_TRUE(subWalls.find(listed[0]));
  EXPECT_EQ(SMFRPrePropagAttrib::Find(MOD_FACE(baseIn)), nullptr);

  // The list is rebuilt instead of reused because it was filled with the split wall. The test does
  // not touch or delete that wall after SplitWalls.
  all.clear();
  all.push(bend);
  all.push(right);
  all.push(subWalls);
  SMFRUtil().DeleteFeatureDataList(all);
}

TEST_F(WallSplit, MaterialWalkStopsOnACycle) {
  auto* a = new SMFRWallData();
  auto* b = new SMFRWallData();
  a->AddSupportedFeature(b);
  b->AddSupportedFeature(a);
  SMFRMaterialClassificationDriver driver(1);
  // The walk goes from a to b and back to a. It has to notice the return and answer 0 instead of
  // running on without end; a null record also answers 0.
  EXPECT_EQ(driver.ProcessSupport(a), 0);
  EXPECT_EQ(driver.ProcessSupport(nullptr), 0);
  // Without flange children there is nothing to classify: the walk succeeds.
  auto* lone = new SMFRWallData();
  // A second driver, so that nothing the first remembers of the cycle can affect the lone wall.
  SMFRMaterialClassificationDriver quiet(1);
  EXPECT_EQ(quiet.ProcessSupport(lone), 1);
  // Support links do not own the records they point to, so each wall of the cycle is deleted on
  // its own.
  delete a;
  delete b;
  delete lone;

  SMFRMaterialTypeClassificationOnLateralFaces lateral;
  EXPECT_EQ(lateral.GetMaterialType(), 0);
  // The answer is 1 both for null and for a real wall, so it does not show whether anything was
  // classified. The material type does: it stays 0 after null and becomes 1 after the wall.
  EXPECT_EQ(lateral.Classify(nullptr), 1);
  EXPECT_EQ(lateral.GetMaterialType(), 0);
  SMFRWallData* plane = SMFRWallRecognizer().CreateWall(ListOf({baseIn}), ListOf({baseOut}));
  EXPECT_EQ(lateral.Classify(plane), 1);
  EXPECT_EQ(lateral.GetMaterialType(), 1);
  delete plane;
}

// Only the top and bottom are seeded as opposite each other. The hole and the side have no
// opposite face, which leads to the two different answers below.
TEST_F(SheetPlateTest, WallsAtAFace) {
  Seed();
  const SMFRWallRecognizer walls;
  SMFRWallInput input;
  AFRList<SMFRFeatureData*> found;
  EXPECT_EQ(walls.Recognize(MOD_FACE(hole), input, found), 0);
  EXPECT_EQ(found.num_entry(), 0);
  // A side face without opposite faces is a wall of its own, marked for a second look.
  ASSERT_EQ(walls.Recognize(MOD_FACE(side), input, found), 1);
  ASSERT_EQ(found.num_entry(), 1);
  EXPECT_EQ(found[0]->GetRecheckFlag(), 1);
  // A list that held a record answers 1 for a face that adds none.
  EXPECT_EQ(walls.Recognize(MOD_FACE(hole), input, found), 1);
  // The list must come back empty as well, or the count of one after the next call would fail.
  SMFRUtil().DeleteFeatureDataList(found);

  ASSERT_EQ(walls.Recognize(MOD_FACE(top), input, found), 1);
  ASSERT_EQ(found.num_entry(), 1);
  EXPECT_EQ(found[0]->GetRecheckFlag(), 0);
  EXPECT_EQ(found[0]->GetRecreationInfo(), nullptr);
  SMFRUtil().DeleteFeatureDataList(found);

  // With recreation asked for: two outlines of the top face's outer loop (no fillet joins
  // it), and the body carries no part link afterwards.
  InitializeFRMergedFaceSession(MOD_FACE(top).entity());
  // The merged face session and this attribute's definition are set up before the recreation flag
  // is used; the calls above ran without either.
  SMFRPartLinkAttribute::DefineAttribute(MOD_FACE(top).entity());
  input.SetRecreationFlag(1);
  ASSERT_EQ(walls.Recognize(MOD_FACE(top), input, found), 1);
  const auto* info = dynamic_cast<SMFRWallRecreationInfo*>(found[0]->GetRecreationInfo());
  ASSERT_NE(info, nullptr);
  // The top's outer loop has four edges, and the outlines leave out the hole and the cutout. With
  // no fillet at the edges, the second outline has nothing to extend and also has four.
  EXPECT_EQ(info->GetSketch().GetSketchEntityList().num_entry(), 4);
  EXPECT_EQ(info->GetSecondSketch().GetSketchEntityList().num_entry(), 4);
  for (int face : AllFaces(body)) {
    EXPECT_EQ(SMFRPartLinkAttribute::Find(MOD_FACE(face)), nullptr);
  }
  SMFRUtil().DeleteFeatureDataList(found);
  TerminateFRMergedFaceSession();
}

// A wall's outline without its bend: the edge on the fillet moves to where the wall's plane
// meets the other leg's, on whichever side of the sheet the top faces are.
TEST_F(Regions, ExtendedWallOutlineReachesTheOtherLeg) {
  using L = fixtures::LBracket;
  // One side of the sheet to be taken as top, with the x at which each of the two outlines should
  // begin.
  struct Side {
    const char* name;
    double z;        // the base leg's top face
    double sharpX;   // the other leg's face on that side
    double bendEnd;  // where the base's top face leaves the fillet
  };
  const double ro = L::ri + L::t;
  // Both cylinders share an axis at x = ri + t, so the base's flat part starts at that x on either
  // side. The sharp corner differs: x = 0 on the outer side and x = t on the inner.
  const Side sides[] = {{"outer", 0.0, 0.0, ro}, {"inner", L::t, L::t, ro}};
  for (const Side& side : sides) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(fixtures::makeLBracket());
    const int baseOut = FaceWhere(body, FlatAt(2, 0.0));
    const int baseIn = FaceWhere(body, FlatAt(2, L::t));
    const int legOut = FaceWhere(body, FlatAt(0, 0.0));
    const int legIn = FaceWhere(body, FlatAt(0, L::t));
    std::vector<int> bends = CylindricalFaces(body);
    ASSERT_EQ(bends.size(), 2u);
    // Both cylinders turn through the same angle over the same width, so the larger area has the
    // larger radius. After the swap, index 0 is the outer face and index 1 the inner.
    if (MOD_FACE(bends[0]).area() < MOD_FACE(bends[1]).area()) std::swap(bends[0], bends[1]);
    const bool outer = side.z == 0.0;
    // The side under test is seeded as top and the other as bottom. Both lists run base, bend,
    // leg, so equal indices are opposite faces.
    const std::vector<int> top = outer ? std::vector<int>{baseOut, bends[0], legOut}
                                       : std::vector<int>{baseIn, bends[1], legIn};
    const std::vector<int> bottom = outer ? std::vector<int>{baseIn, bends[1], legIn}
                                          : std::vector<int>{baseOut, bends[0], legOut};
    ASSERT_NE(SeedTopFaceRecognizer(AllFaces(body), top, bottom,
                                    {{top[0], bottom[0]}, {top[1], bottom[1]}, {top[2], bottom[2]}},
                                    L::t),
              nullptr);
    // The bend is known as a fillet, as the region's run makes it known.
    ASSERT_TRUE(CflInitializeSession().IsOk());
    CflFilletControls controls;
    // Both limits are a full turn in radians, so the bend's quarter turn is well within them.
    controls.SetMaxAngleIsolated(6.28318530717958);
    controls.SetMaxAngleChain(6.28318530717958);
    AFRList<CflFeature*> fillets;
    ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, &controls).IsOk());
    CflAddFeatureFaceAttribs(fillets);
    InitializeFRMergedFaceSession(MOD_FACE(top[0]).entity());
    SMFRWallInput input;
    input.SetRecreationFlag(1);
    AFRList<SMFRFeatureData*> found;
    // Counted before the wall is recognised, so that a part made for the outlines and left in the
    // session shows up in the comparison below.
    const int parts = SessionParts();
    ASSERT_EQ(SMFRWallRecognizer().Recognize(MOD_FACE(top[0]), input, found), 1) << side.name;
    const auto* info = dynamic_cast<SMFRWallRecreationInfo*>(found[0]->GetRecreationInfo());
    ASSERT_NE(info, nullptr) << side.name;
    // The extent along x of each outline, all of whose pieces are lines on the top face.
    auto extent = [&](const FRSketch& sketch, double& lo, double& hi) {
      const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
      EXPECT_EQ(entities.num_entry(), 4) << side.name;
      // The bounds start the wrong way round, so the first point replaces both.
      lo = 1e9;
      hi = -1e9;
      for (int i = 0; i < entities.num_entry(); ++i) {
        const auto* line = dynamic_cast<const FRSketchLine*>(entities[i]);
        ASSERT_NE(line, nullptr) << side.name;
        FRPosition a, b;
        line->GetData(a, b);
        for (const FRPosition& p : {a, b}) {
          EXPECT_NEAR(p.z(), side.z, 1e-9) << side.name;
          EXPECT_GT(p.y(), -1e-9) << side.name;
          EXPECT_LT(p.y(), L::width + 1e-9) << side.name;
          lo = std::min(lo, p.x());
          hi = std::max(hi, p.x());
        }
      }
    };
    double lo = 0.0, hi = 0.0;
    extent(info->GetSketch(), lo, hi);
    // The first outline is the flat face as it stands, from the end of the fillet to the end of
    // the leg.
    EXPECT_NEAR(lo, side.bendEnd, 1e-9) << side.name;
    EXPECT_NEAR(hi, L::legX, 1e-9) << side.name;
    extent(info->GetSecondSketch(), lo, hi);
    // The second outline is longer by the fillet: on the outer side it starts at 0 instead of ri +
    // t, on the inner side at t. The far end must not move.
    EXPECT_NEAR(lo, side.sharpX, 1e-9) << side.name;
    EXPECT_NEAR(hi, L::legX, 1e-9) << side.name;
    EXPECT_EQ(SessionParts(), parts) << side.name;
    // Cleared up for each side, as the next one resets the kernel session and tags kept past that
    // would refer to nothing. The fillet attributes come off the faces before their features are
    // deleted, and the fillet session ends last.
    SMFRUtil().DeleteFeatureDataList(found);
    TerminateFRMergedFaceSession();
    SMFRTopFaceRecognizer::DeleteGlobal();
    CflRemoveFeatureFaceAttribs(fillets);
    CflDeleteFeatures(fillets);
    (void)CflTerminateSession();
  }
}

TEST_F(Regions, SheetBodyWallHasTopFacesOnly) {
  const MOD_BODY sheet(fixtures::makeHoledSheet(0.1, 0.05, 0.01));
  const std::vector<int> faces = AllFaces(sheet);
  // The recogniser is created directly with thickness 0 and keeps its own classification, unlike
  // the tests that seed one.
  ASSERT_NE(SMFRTopFaceRecognizer::CreateGlobal(ListOf(faces), faces[0], 0.0), nullptr);
  AFRList<SMFRFeatureData*> found;
  ASSERT_EQ(SMFRWallRecognizer().Recognize(MOD_FACE(faces[0]), SMFRWallInput(), found), 1);
  ASSERT_EQ(found.num_entry(), 1);
  // All faces of the sheet go to the top. With no thickness there is nothing opposite and no side
  // faces, not even around the hole.
  EXPECT_EQ(TagsOf(found[0]->GetTopFaces()), faces);
  EXPECT_EQ(found[0]->GetBottomFaces().num_entry(), 0);
  EXPECT_EQ(found[0]->GetLateralFaces().num_entry(), 0);
  SMFRUtil().DeleteFeatureDataList(found);
}

}  // namespace
}  // namespace fr::sheetmetal_test
