// What the flange and stamp recognisers share: bend radii, the bend edge chain, section and
// profile sketches, the material side, face and edge tests, stamp face roles and the
// uniform-support test.

#include "SheetMetalTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/topology/MDLEdge.h"
#include "param/FRSketch.h"
#include "pocket/FRMcPocketFeature.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

using FlangeStampUtilL = fixtures::LBracket;
using FlangeStampUtilP = fixtures::SheetPlate;

// The second direction is the given one crossed with the first, and neither is scaled to unit
// length. For (2, 0, 0) the first is (0, 1, 1), and the cross product gives (0, -2, 2), so the
// length of the input carries into the second.
TEST(FlangeUtil, PerpendicularDirections) {
  struct Case {
    FRVector d, first, second;
  };
  for (const Case& c : {Case{FRVector(0, 0, 1), FRVector(1, 1, 0), FRVector(-1, 1, 0)},
                        Case{FRVector(2, 0, 0), FRVector(0, 1, 1), FRVector(0, -2, 2)}}) {
    FRVector first;
    FRVector second;
    SMFRFlangeUtil::GetPerpendicularDirections(c.d, first, second);
    EXPECT_TRUE(first == c.first);
    EXPECT_TRUE(second == c.second);
  }
  FRVector untouched(7, 7, 7);
  FRVector other(7, 7, 7);
  SMFRFlangeUtil::GetPerpendicularDirections(FRVector(), untouched, other);
  EXPECT_TRUE(untouched == FRVector(7, 7, 7));
}

TEST(FlangeUtil, BendRadiusAndHemLength) {
  SMFROpenHemFlangeData open;
  open.SetBendRadius(0.001);
  SMFRRollHemFlangeData roll;
  roll.SetBendRadius(0.002);
  SMFRJogFlangeData jog;
  jog.SetBendRadius(0.004);
  EXPECT_EQ(SMFRFlangeUtil::GetFlangeBendRadius(&open), 0.001);
  // Roll hem and jog both carry a radius here, 0.002 and 0.004, yet answer 0.0: the query reads
  // the radius for only some flange kinds.
  EXPECT_EQ(SMFRFlangeUtil::GetFlangeBendRadius(&roll), 0.0);
  EXPECT_EQ(SMFRFlangeUtil::GetFlangeBendRadius(&jog), 0.0);
  EXPECT_EQ(SMFRFlangeUtil::GetFlangeBendRadius(nullptr), 0.0);
  FRSketch section;
  section.AddEntity(new FRSketchLine(FRPosition(0, 0, 0), FRPosition(0.01, 0, 0), nullptr));
  // The hem length is the section's line plus, for a roll hem, its own radius: 0.01 + 0.002 =
  // 0.012. The jog adds nothing and stays at 0.01, and an open hem with an empty section is left
  // with its radius alone, 0.001.
  EXPECT_NEAR(SMFRFlangeUtil::ComputeHemLength(&roll, section), 0.012, 1e-12);
  EXPECT_NEAR(SMFRFlangeUtil::ComputeHemLength(&jog, section), 0.01, 1e-12);
  EXPECT_EQ(SMFRFlangeUtil::ComputeHemLength(nullptr, section), 0.0);
  EXPECT_EQ(SMFRFlangeUtil::ComputeHemLength(&open, FRSketch()), 0.001);
}

// The L bracket with its faces picked, its bends marked by fillet recognition and a
// merged-face session open, as flange recognition sees it.
class FlangeBracket : public SheetMetalTest {
 protected:
  // Fillet recognition needs its session open, and the face marks need the list that recognition
  // fills, so these steps keep their order.
  void SetUp() override {
    SheetMetalTest::SetUp();
    body = MOD_BODY(fixtures::makeLBracket());
    ASSERT_FALSE(body.isNULL());
    // The outer radius is also where the flat part of each leg begins, so a leg face is the one at
    // its level that runs from ro to the leg's end.
    const double ro = FlangeStampUtilL::ri + FlangeStampUtilL::t;
    leg1In = FaceWhere(body,
                       Both(FlatAt(2, FlangeStampUtilL::t), Within(0, ro, FlangeStampUtilL::legX)));
    leg1Out = FaceWhere(body, Both(FlatAt(2, 0.0), Within(0, ro, FlangeStampUtilL::legX)));
    leg2In = FaceWhere(body,
                       Both(FlatAt(0, FlangeStampUtilL::t), Within(2, ro, FlangeStampUtilL::legZ)));
    leg2Out = FaceWhere(body, Both(FlatAt(0, 0.0), Within(2, ro, FlangeStampUtilL::legZ)));
    side = FaceWhere(body, FlatAt(1, 0.0));
    const std::vector<int> c = CylindricalFaces(body);
    ASSERT_EQ(c.size(), 2u);
    // Both arcs sweep the same angle over the same width, so the one with the smaller radius has
    // the smaller area.
    bendIn = MOD_FACE(c[0]).area() < MOD_FACE(c[1]).area() ? c[0] : c[1];
    bendOut = bendIn == c[0] ? c[1] : c[0];
    ASSERT_TRUE(CflInitializeSession().IsOk());
    CflFilletControls controls;
    controls.SetMaxAngleIsolated(6.28318530717958);
    controls.SetMaxAngleChain(6.28318530717958);
    ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, &controls).IsOk());
    CflAddFeatureFaceAttribs(fillets);
    InitializeFRMergedFaceSession(body.face().entity());
  }
  // The marks are taken off while the fillet features still exist, since the removal goes by their
  // list, and the fillet session closes only after the features are deleted.
  void TearDown() override {
    TerminateFRMergedFaceSession();
    CflRemoveFeatureFaceAttribs(fillets);
    CflDeleteFeatures(fillets);
    (void)CflTerminateSession();
    SheetMetalTest::TearDown();
  }
  // Sets the two sides of the sheet by hand: the inner faces on top, the outer ones below, each
  // paired with the face across the sheet. Tests call it themselves, where they first need
  // opposite faces.
  void Seed() {
    ASSERT_NE(SeedTopFaceRecognizer(
                  AllFaces(body), {leg1In, bendIn, leg2In}, {leg1Out, bendOut, leg2Out},
                  {{leg1In, leg1Out}, {bendIn, bendOut}, {leg2In, leg2Out}}, FlangeStampUtilL::t),
              nullptr);
  }
  MOD_BODY body;
  int leg1In = 0, leg1Out = 0, leg2In = 0, leg2Out = 0, side = 0, bendIn = 0, bendOut = 0;
  AFRList<CflFeature*> fillets;
};

TEST_F(FlangeBracket, BendEdgeChainAndProfileLine) {
  const AFRList<int> flange = ListOf({bendIn, leg2In});
  AFRList<int> chain;
  // The chain holds the edges where the support face meets the flange. Of the two flange faces
  // only bendIn touches leg1In, so one edge comes back, the line where the flat ends at x = ri +
  // t, z = t, running the width of the part.
  SMFRFlangeUtil::GetSupportEdgeChain(MOD_FACE(leg1In), flange, chain);
  ASSERT_EQ(chain.num_entry(), 1);
  const MOD_EDGE edge(chain[0]);
  EXPECT_NEAR(edge.length(), FlangeStampUtilL::width, 1e-9);
  EXPECT_NEAR(edge.start_pos().x(), FlangeStampUtilL::ri + FlangeStampUtilL::t, 1e-9);
  EXPECT_NEAR(edge.start_pos().z(), FlangeStampUtilL::t, 1e-9);
  // The flange reaches no further along the bend than the chain: the line is the chain.
  const FRSketch profile = SMFRFlangeUtil::CreateProfileSketch(flange, chain);
  const AFRList<FRSketchEntity*> lines = profile.GetSketchEntityList();
  ASSERT_EQ(lines.num_entry(), 1);
  FRPosition a;
  FRPosition b;
  static_cast<const FRSketchLine*>(lines[0])->GetData(a, b);
  EXPECT_NEAR(a.distance(b), FlangeStampUtilL::width, 1e-9);
  EXPECT_EQ(
      SMFRFlangeUtil::CreateProfileSketch(flange, AFRList<int>()).GetSketchEntityList().num_entry(),
      0);
}

TEST_F(FlangeBracket, SectionAcrossTheBendOnALinkedCopy) {
  SMFRPartLinkAttribute::DefineAttribute(body.face().entity());
  const AFRList<int> flange = ListOf({bendIn, leg2In});
  AFRList<int> chain;
  SMFRFlangeUtil::GetSupportEdgeChain(MOD_FACE(leg1In), flange, chain);
  const int parts = SessionParts();
  const int zero = 0;
  const FRSketch section =
      SMFRFlangeUtil::CreateFlangeSketch(flange, MOD_FACE(leg1In), nullptr, chain, &zero);
  // No part more than before and no link on the original faces: the working copy is gone and the
  // part is left unmarked.
  EXPECT_EQ(SessionParts(), parts);
  for (int face : AllFaces(body)) EXPECT_EQ(SMFRPartLinkAttribute::Find(MOD_FACE(face)), nullptr);
  const AFRList<FRSketchEntity*> entities = section.GetSketchEntityList();
  ASSERT_EQ(entities.num_entry(), 2);
  EXPECT_EQ(entities[0]->GetType(), FR_SKETCH_CIRCLE);
  ASSERT_EQ(entities[1]->GetType(), FR_SKETCH_LINE);
  // The arc's middle lies on the quarter of the circle the bend covers.
  FRPosition centre, start, end, middle;
  static_cast<const FRSketchCircle*>(entities[0])->GetData(centre, start, end, middle);
  // Start and end alone fit two arcs of the same circle. The centre is at x = z = ri + t, so the
  // quarter next to the corner has its middle below that in both, while the other three quarters
  // would have it above.
  EXPECT_NEAR(middle.distance(centre), FlangeStampUtilL::ri, 1e-7);
  EXPECT_LT(middle.x(), FlangeStampUtilL::ri + FlangeStampUtilL::t);
  EXPECT_LT(middle.z(), FlangeStampUtilL::ri + FlangeStampUtilL::t);
  FRPosition a;
  FRPosition b;
  static_cast<const FRSketchLine*>(entities[1])->GetData(a, b);
  EXPECT_NEAR(a.distance(b), FlangeStampUtilL::legZ - FlangeStampUtilL::ri - FlangeStampUtilL::t,
              1e-9);
  EXPECT_TRUE(
      SMFRFlangeUtil::CreateFlangeSketch(AFRList<int>(), MOD_FACE(leg1In), nullptr, chain, &zero)
          .GetSketchEntityList()
          .num_entry() == 0);
}

TEST_F(FlangeBracket, MaterialSideAndFilletRadius) {
  // The queries below reach across the sheet, from bendOut to bendIn and from leg1Out to leg1In,
  // through the pairs set here.
  Seed();
  SMFREdgeFlangeData flange;
  SMFRWallData support;
  const SMFRUtil util;
  AFRList<SMFREntity*> e;
  util.FacesToEntities(ListOf({bendIn, leg2In}), e);
  flange.SetTopEntities(e);
  e.clear();
  util.FacesToEntities(ListOf({bendOut, leg2Out}), e);
  flange.SetBottomEntities(e);
  e.clear();
  util.FacesToEntities(ListOf({leg1In}), e);
  support.SetTopEntities(e);
  e.clear();
  util.FacesToEntities(ListOf({leg1Out}), e);
  support.SetBottomEntities(e);
  EXPECT_EQ(SMFRFlangeUtil::ClassifyFlangeMaterial(&flange, &support), 1);
  EXPECT_EQ(SMFRFlangeUtil::ClassifyFlangeMaterial(&support, &flange), 0);
  EXPECT_EQ(SMFRFlangeUtil::ClassifyFlangeMaterial(nullptr, &flange), 0);
  // Flat faces are passed over and the first fillet in the list decides: bendOut stands ahead of
  // bendIn, so the answer is ri + t and not ri.
  EXPECT_NEAR(SMFRFlangeUtil::GetFirstFilletRadius(ListOf({leg1In, bendOut, bendIn})),
              FlangeStampUtilL::ri + FlangeStampUtilL::t, 1e-9);
  struct Case {
    double radius;
    int match;
  };
  // The bounds are exclusive; the outer face matches the inner radius through its opposite.
  for (const Case& c : {Case{FlangeStampUtilL::ri, 1}, Case{FlangeStampUtilL::ri + 0.00005, 1},
                        Case{FlangeStampUtilL::ri + FR_RESABS, 0}}) {
    EXPECT_EQ(SMFRFlangeUtil::IsFilletOfRadius(MOD_FACE(bendIn), &c.radius), c.match) << c.radius;
    EXPECT_EQ(SMFRFlangeUtil::IsFilletOfRadius(MOD_FACE(bendOut), &c.radius), c.match) << c.radius;
  }
  const double inner = FlangeStampUtilL::ri;
  EXPECT_EQ(SMFRFlangeUtil::IsFilletOfRadius(MOD_FACE(leg1In), &inner), 0);
  // leg1Out meets neither flange face, so the face across the sheet is taken; leg1In already
  // borders the flange and comes back as it is.
  EXPECT_EQ(SMFRFlangeUtil::GetFaceOnFlangeSide(MOD_FACE(leg1Out), ListOf({bendIn, leg2In})).data(),
            leg1In);
  EXPECT_EQ(SMFRFlangeUtil::GetFaceOnFlangeSide(MOD_FACE(leg1In), ListOf({bendIn, leg2In})).data(),
            leg1In);
}

TEST_F(FlangeBracket, EdgeTestsAndFilletGeometry) {
  const MOD_COEDGE innerSeam = MOD_FACE(bendIn).find_common_coedge(MOD_FACE(leg1In));
  const MOD_COEDGE outerSeam = MOD_FACE(bendOut).find_common_coedge(MOD_FACE(leg1Out));
  const MOD_COEDGE corner = MOD_FACE(side).find_common_coedge(MOD_FACE(leg1In));
  // A smooth edge matches exactly one side flag, and the bend's two faces opposite ones.
  const int innerConvex = SMFRStampUtil::IsSmoothEdgeMatch(innerSeam, 1);
  // The test does not fix which flag the seam matches, only that it matches one of the two; the
  // answer is used again below to pass the right flag for this seam.
  EXPECT_NE(innerConvex, SMFRStampUtil::IsSmoothEdgeMatch(innerSeam, 0));
  EXPECT_NE(innerConvex, SMFRStampUtil::IsSmoothEdgeMatch(outerSeam, 1));
  EXPECT_EQ(
      SMFRStampUtil::IsSmoothEdgeMatch(corner, 1) + SMFRStampUtil::IsSmoothEdgeMatch(corner, 0), 0);
  EXPECT_EQ(SMFRStampUtil::IsSharpEdgeMatch(corner, 1), 1);
  EXPECT_EQ(SMFRStampUtil::IsSharpEdgeMatch(corner, 0), 0);
  AFRList<int> sharp;
  SMFRStampUtil::CollectSharpCommonEdges(ListOf({leg1In}), ListOf({bendIn, side}), sharp);
  ASSERT_EQ(sharp.num_entry(), 1);
  EXPECT_EQ(sharp[0], corner.edge().data());
  AFRList<int> kept = ListOf({bendIn, side, leg1Out});
  // The list is filtered in place: the cap meets leg1In at a sharp edge and leg1Out does not meet
  // it at all, so bendIn remains.
  SMFRStampUtil::KeepFacesMeetingSmoothly(MOD_FACE(leg1In), kept, innerConvex ? 1 : 0);
  EXPECT_EQ(TagsOf(kept), (std::vector<int>{bendIn}));
  // Leaf-chain faces are those of negative radius.
  EXPECT_EQ(SMFRStampUtil::IsLeafChainMatch(MOD_FACE(bendIn), 1), 0);
  EXPECT_EQ(SMFRStampUtil::IsLeafChainMatch(MOD_FACE(bendOut), 1), 1);

  ASSERT_EQ(fillets.num_entry(), 2);
  AFRList<int> filletFaces;
  SMFRStampUtil::GetFilletFacesOfFeatures(fillets, filletFaces);
  EXPECT_TRUE(SameSet(TagsOf(filletFaces), {bendIn, bendOut}));
  for (int i = 0; i < fillets.num_entry(); ++i) {
    FRUnitVector axis;
    double angle = 0.0;
    // The marks of -1 show what is written: these fillets have one radius each, so the second
    // stays at -1. Which of the two is listed first is not fixed, hence either ri or ri + t is
    // accepted.
    double small = -1.0;
    double large = -1.0;
    SMFRStampUtil::GetFilletGeometry(fillets[i], axis, angle, small, large);
    EXPECT_NEAR(angle, FR_PI / 2, 1e-6);
    EXPECT_NEAR(std::fabs(axis.y()), 1.0, 1e-9);
    EXPECT_TRUE(std::fabs(small - FlangeStampUtilL::ri) < 1e-9 ||
                std::fabs(small - FlangeStampUtilL::ri - FlangeStampUtilL::t) < 1e-9);
    EXPECT_EQ(large, -1.0);
  }
  // Alike does not mean of equal radius: these two share axis direction and sweep, but one has ri
  // and the other ri + t.
  EXPECT_EQ(SMFRStampUtil::AreFilletsAlike(fillets), 1);
  const double first = SMFRStampUtil::GetFirstConstantFilletRadius(fillets);
  EXPECT_TRUE(std::fabs(first - FlangeStampUtilL::ri) < 1e-9 ||
              std::fabs(first - FlangeStampUtilL::ri - FlangeStampUtilL::t) < 1e-9);
  AFRList<CflFeature*> withNull = fillets;
  withNull.push(nullptr);
  EXPECT_EQ(SMFRStampUtil::AreFilletsAlike(withNull), 0);
}

using StampPlate = SheetPlateTest;

TEST_F(StampPlate, FaceAndCircleTests) {
  const FRVector up(0, 0, 1);
  // A face square to the direction sets no reference angle, so side is passed over and the two
  // tops agree. Top and bottom look opposite ways, 0 and 180 degrees from up, and so differ. The
  // hole's wall is a cylinder and has no single angle.
  EXPECT_EQ(SMFRStampUtil::AreFacesAtSameAngle(up, ListOf({side, top, top}), 0.01), 1);
  EXPECT_EQ(SMFRStampUtil::AreFacesAtSameAngle(up, ListOf({top, bottom}), 0.01), 0);
  EXPECT_EQ(SMFRStampUtil::AreFacesAtSameAngle(up, ListOf({hole}), 0.01), 0);
  // The bottom is parallel but looks the other way, and the answer is -1, so a caller has to
  // compare with 0 rather than 1.
  EXPECT_EQ(SMFRStampUtil::HasParallelPlanarFace(MOD_FACE(top), ListOf({side, bottom})), -1);
  EXPECT_EQ(SMFRStampUtil::HasParallelPlanarFace(MOD_FACE(top), ListOf({side})), 0);
  EXPECT_EQ(SMFRStampUtil::AreFacesParallel(ListOf({top, bottom})), 1);
  EXPECT_EQ(SMFRStampUtil::AreFacesParallel(ListOf({top, side})), 0);
  EXPECT_EQ(SMFRStampUtil::HasInnerLoopNeighbours(ListOf({side})), 0);
  EXPECT_EQ(SMFRStampUtil::HasInnerLoopNeighbours(ListOf({side, top})), 1);

  MODENT_LIST holeCoedges;
  MOD_FACE(hole).all_coedges(&holeCoedges, nullptr);
  AFRList<int> circles;
  AFRList<int> coedges;
  for (int i = 0; i < holeCoedges.num_ents(); ++i) coedges.push(holeCoedges.get(i));
  EXPECT_EQ(SMFRStampUtil::GetEdgesIfAllCircular(coedges, circles), 1);
  ASSERT_EQ(circles.num_entry(), 2);
  EXPECT_EQ(SMFRStampUtil::AreCirclesIdentical(ListOf({circles[0]})), 1);
  EXPECT_EQ(SMFRStampUtil::AreCirclesIdentical(ListOf({circles[0], circles[0]})), 1);
  // The two rims of the hole lie one thickness apart.
  EXPECT_EQ(SMFRStampUtil::AreCirclesIdentical(circles), 0);
  EXPECT_EQ(SMFRStampUtil::AreCirclesIdentical(AFRList<int>()), 0);
  MODENT_LIST topCoedges;
  MOD_FACE(top).all_coedges(&topCoedges, nullptr);
  AFRList<int> straight;
  AFRList<int> edges;
  straight.push(topCoedges.get(0));
  // The edge is put in the list even though the answer is 0, so callers must go by the return
  // value and not by whether the list is filled.
  EXPECT_EQ(SMFRStampUtil::GetEdgesIfAllCircular(straight, edges), 0);
  EXPECT_EQ(edges.num_entry(), 1);
  EXPECT_EQ(SMFRStampUtil::AreCirclesIdentical(edges), 0);
}

TEST_F(StampPlate, StampFaceRolesAndOppositeFaces) {
  AFRList<int> opposite;
  EXPECT_EQ(SMFRStampUtil::FindStampOppositeFaces(ListOf({top}), opposite), 0);
  Seed();
  EXPECT_EQ(SMFRStampUtil::FindStampOppositeFaces(ListOf({top}), opposite), 1);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{bottom}));
  AFRList<int> none;
  EXPECT_EQ(SMFRStampUtil::FindStampOppositeFaces(ListOf({hole}), none), 0);

  SMFRPointStampData stamp;
  SMFRStampUtil::FillStampFaces(ListOf({hole}), ListOf({top}), ListOf({bottom}), &stamp);
  EXPECT_EQ(stamp.GetAllFaces().num_entry(), 0);
  SMFRStampUtil::FillStampFaces(ListOf({bottom}), ListOf({bottom}), ListOf({top}), &stamp);
  EXPECT_EQ(TagsOf(stamp.GetTopFaces()), (std::vector<int>{top}));
  EXPECT_EQ(TagsOf(stamp.GetBottomFaces()), (std::vector<int>{bottom}));
  // The plate has eleven faces. With top and bottom taken, the four outer sides, the four walls of
  // the opening and the hole make nine.
  EXPECT_EQ(stamp.GetLateralFaces().num_entry(), 9);
  EXPECT_EQ(stamp.GetOtherFaces().num_entry(), 0);

  // The top and bottom meet the walls at sharp edges only on faces with opposite faces.
  SMFRStampUtil::SetStampOrientationFromFaces(ListOf({hole}), ListOf({top}), &stamp);
  EXPECT_EQ(stamp.GetOrientationFlag(), 0);
}

// A pocket filled by hand, as pocket recognition would hand one over; the blends it lists are
// the test's and are taken back before the pocket would delete them.
struct HandPocket {
  FRMcPocketFeature pocket;
  // The body of a destructor runs before the members are destroyed, so the list is empty by the
  // time the pocket goes. In the bracket tests the same fillets are deleted by the fixture's
  // TearDown, and would otherwise be deleted twice.
  ~HandPocket() { pocket.GetCflFeatures().clear(); }
};

TEST_F(StampPlate, PocketFaceListsAndDirection) {
  HandPocket hand;
  FRMcPocketFeature& pocket = hand.pocket;
  pocket.GetFeatureFaces().push(hole);
  pocket.SetBottomFaces(ListOf({side}));
  pocket.SetEndFaces(ListOf({top}));
  pocket.SetSupportFaces(ListOf({bottom}));
  // Top is a mark that has to vanish: the list is replaced by the feature faces followed by the
  // bottom faces. With no pocket the list keeps the two faces it had.
  AFRList<int> faces = ListOf({top});
  SMFRStampUtil::CollectStampFaces(&pocket, faces);
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{hole, side}));
  SMFRStampUtil::CollectStampFaces(nullptr, faces);
  EXPECT_EQ(faces.num_entry(), 2);

  // End faces and support faces both count, so top and bottom pass together. Each face given has
  // to be one of them, and an empty list is no support.
  EXPECT_EQ(SMFRStampUtil::AreSupportFaces(&pocket, ListOf({bottom, top})), 1);
  EXPECT_EQ(SMFRStampUtil::AreSupportFaces(&pocket, ListOf({top, hole})), 0);
  EXPECT_EQ(SMFRStampUtil::AreSupportFaces(&pocket, AFRList<int>()), 0);
  EXPECT_EQ(SMFRStampUtil::AreSupportFaces(nullptr, ListOf({top})), 0);

  // Measured against the side face as the bottom: the top, square to it, sets no reference.
  EXPECT_EQ(SMFRStampUtil::CheckStampDirection(&pocket, ListOf({top, side}), 0.01), 1);
  // The order of the list decides. In the call above, top came first and was passed over, then
  // side set the reference; here side sets it first, at 0 degrees, and bottom, at 90, disagrees.
  EXPECT_EQ(SMFRStampUtil::CheckStampDirection(&pocket, ListOf({side, bottom}), 0.01), 0);
  pocket.SetBottomFaces(ListOf({hole}));
  EXPECT_EQ(SMFRStampUtil::CheckStampDirection(&pocket, ListOf({side}), 0.01), 0);
  pocket.SetBottomFaces(AFRList<int>());
  EXPECT_EQ(SMFRStampUtil::CheckStampDirection(&pocket, ListOf({side}), 0.01), 0);

  // Where the stamp's sketch is placed: on the bottom of a blind pocket, on an end or support
  // face of a through one that is no base face.
  pocket.SetDirection(FRVector(0, 0, -1));
  pocket.SetKind(McPocketKindBlind);
  pocket.SetBottomFaces(ListOf({side}));
  FRVector direction;
  FRPosition point(1, 1, 1);
  SMFRStampUtil::GetStampDirectionAndPoint(&pocket, AFRList<int>(), direction, point);
  EXPECT_TRUE(direction == FRVector(0, 0, -1));
  EXPECT_NEAR(point.x(), 0.0, 1e-12);
  pocket.SetKind(McPocketKindThrough);
  // With no base face given, the end face top is used, at z = t. Once top is a base face the
  // support face bottom is next, at z = 0, and with both ruled out the point is set to the origin.
  SMFRStampUtil::GetStampDirectionAndPoint(&pocket, AFRList<int>(), direction, point);
  EXPECT_NEAR(point.z(), FlangeStampUtilP::t, 1e-12);
  SMFRStampUtil::GetStampDirectionAndPoint(&pocket, ListOf({top}), direction, point);
  EXPECT_NEAR(point.z(), 0.0, 1e-12);
  EXPECT_TRUE(MOD_FACE(bottom).isOnFace(point, 1));
  SMFRStampUtil::GetStampDirectionAndPoint(&pocket, ListOf({top, bottom}), direction, point);
  EXPECT_TRUE(point.x() == 0.0 && point.y() == 0.0 && point.z() == 0.0);
  pocket.SetBottomFaces(AFRList<int>());

  // Nothing to sort is all sorted; without fillets no radius.
  AFRList<CflFeature*> supportSide;
  AFRList<CflFeature*> bottomSide;
  EXPECT_EQ(SMFRStampUtil::SplitStampFillets(&pocket, supportSide, bottomSide), 1);
  EXPECT_EQ(SMFRStampUtil::SplitStampFillets(nullptr, supportSide, bottomSide), 0);
  EXPECT_EQ(supportSide.num_entry() + bottomSide.num_entry(), 0);
  EXPECT_EQ(SMFRStampUtil::ComputeSideFilletRadius(&pocket, AFRList<int>()), 0.0);

  // The stamp's faces reach across the sheet through the opposite faces.
  double first = -1.0;
  double second = -1.0;
  SMFRStampUtil::ComputeStampFilletRadii(&pocket, first, second);
  EXPECT_EQ(first, -1.0);
  EXPECT_EQ(second, -1.0);
  pocket.SetFeatureFaces(ListOf({top}));
  Seed();
  // Touching means being a stamp face or the face across from one, not sharing an edge: bottom
  // lies across from top and counts, while side and hole border top and do not.
  EXPECT_EQ(SMFRStampUtil::TouchesStampFaces(ListOf({side, bottom}), &pocket), 1);
  EXPECT_EQ(SMFRStampUtil::TouchesStampFaces(ListOf({side, hole}), &pocket), 0);
  EXPECT_EQ(SMFRStampUtil::TouchesStampFaces(ListOf({top}), nullptr), 0);
  SMFRStampUtil::ComputeStampFilletRadii(&pocket, first, second);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(second, 0.0);
}

TEST_F(SheetMetalTest, StampSketchFromASheet) {
  const MOD_BODY sheet(fixtures::makeRectSheet(0.0, 0.0, 0.02, 0.01, 0.003));
  const FRSketch sketch = SMFRStampUtil::SketchFromSheet(sheet);
  ASSERT_EQ(sketch.GetSketchEntityList().num_entry(), 4);
  EXPECT_NEAR(std::fabs(sketch.GetNormal().z()), 1.0, 1e-12);
  EXPECT_NEAR(sketch.GetRootPoint().z(), 0.003, 1e-12);
  EXPECT_EQ(SMFRStampUtil::SketchFromSheet(MOD_BODY()).GetSketchEntityList().num_entry(), 0);
}

TEST_F(SheetMetalTest, StampDepthAndDraftOfAPocket) {
  constexpr double dz = 0.03, depth = 0.01;
  const double draft = 5.0 * FR_PI / 180.0;
  const MOD_BODY block(
      fixtures::makeDraftedPocketBlock(0.1, 0.08, dz, 0.03, 0.02, 0.07, 0.06, depth, draft));
  ASSERT_FALSE(block.isNULL());
  const int floor = FaceWhere(block, FlatAt(2, dz - depth));
  const int top = FaceWhere(block, FlatAt(2, dz));
  // The walls are sought by their boxes, between the floor at 0.03 - 0.01 = 0.02 and the top. The
  // x range leaves room for the draft, about 0.01 times tan 5 degrees = 0.0009, and keeps out the
  // block's own sides and its top.
  std::vector<int> walls =
      FacesWhere(block, Both(Within(2, dz - depth, dz), Within(0, 0.02, 0.08)));
  // The floor lies within the same ranges, flat at z = 0.02, and has to be taken out to leave the
  // four walls.
  walls.erase(std::remove(walls.begin(), walls.end(), floor), walls.end());
  ASSERT_EQ(walls.size(), 4u);
  HandPocket hand;
  FRMcPocketFeature& pocket = hand.pocket;
  pocket.SetKind(McPocketKindBlind);
  pocket.GetFeatureFaces() = ListOf(walls);
  pocket.SetBottomFaces(ListOf({floor}));
  pocket.SetEndFaces(ListOf({top}));
  EXPECT_NEAR(SMFRStampUtil::ComputeStampDepth(&pocket), depth, 1e-9);
  EXPECT_NEAR(SMFRStampUtil::ComputeStampDraftAngle(&pocket), draft, 1e-6);
  FRPosition start;
  FRUnitVector axis;
  SMFRStampUtil::GetStampAxisAndTop(&pocket, start, axis);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_NEAR(start.z(), dz, 1e-9);
  EXPECT_EQ(SMFRStampUtil::ComputeStampDepth(nullptr), 0.0);
  EXPECT_EQ(SMFRStampUtil::ComputeStampDraftAngle(nullptr), 0.0);

  // The stamp is pressed into the face its axis starts on; a through stamp into all its ends.
  const int under = FaceWhere(block, FlatAt(2, 0.0));
  AFRList<int> base;
  SMFRStampUtil::GetStampBaseFaces(&pocket, base);
  EXPECT_EQ(base.num_entry(), 0);
  // The whole block is treated as a sheet of thickness 0.03, with its top and underside as the two
  // sides, so that the base face can be found. Before this the same call gave no face.
  ASSERT_NE(SeedTopFaceRecognizer(AllFaces(block), {top}, {under}, {{top, under}}, dz), nullptr);
  SMFRStampUtil::GetStampBaseFaces(&pocket, base);
  EXPECT_EQ(TagsOf(base), (std::vector<int>{top}));
  pocket.SetKind(McPocketKindThrough);
  pocket.SetEndFaces(ListOf({under, top}));
  base.clear();
  SMFRStampUtil::GetStampBaseFaces(&pocket, base);
  EXPECT_EQ(TagsOf(base), (std::vector<int>{under, top}));
  // Walls with nothing across the sheet give no orientation.
  AFRList<int> topEdges;
  AFRList<int> bottomEdges;
  EXPECT_EQ(SMFRStampUtil::ComputeStampOrientationFromPocket(&pocket, topEdges, bottomEdges), 0);
  SMFRPointStampData stamp;
  // Set to 1 so that the 0 below is seen to be written, not left from the start.
  stamp.SetOrientationFlag(1);
  SMFRStampUtil::SetStampOrientationFromFeature(&pocket, &stamp);
  EXPECT_EQ(stamp.GetOrientationFlag(), 0);
}

TEST_F(FlangeBracket, PocketFilletsAndStampBoundary) {
  ASSERT_EQ(fillets.num_entry(), 2);
  const MOD_FACE firstFace(fillets[0]->GetFeatureData()->GetFace());
  CflFeature* inner = firstFace.data() == bendIn ? fillets[0] : fillets[1];
  CflFeature* outer = inner == fillets[0] ? fillets[1] : fillets[0];
  const double ro = FlangeStampUtilL::ri + FlangeStampUtilL::t;
  HandPocket hand;
  FRMcPocketFeature& pocket = hand.pocket;
  pocket.GetCflFeatures().push(fillets);
  pocket.GetFeatureFaces().push(leg1In);
  pocket.SetEndFaces(ListOf({leg1In}));
  pocket.SetBottomFaces(ListOf({leg2Out}));

  AFRList<int> faces;
  SMFRStampUtil::CollectStampFaces(&pocket, faces);
  ASSERT_EQ(faces.num_entry(), 4);
  EXPECT_EQ(faces[0], leg1In);
  EXPECT_EQ(faces[1], leg2Out);
  EXPECT_TRUE(SameSet(TagsOf(faces), {leg1In, leg2Out, bendIn, bendOut}));
  // The cap meets every face of the bracket at a square convex edge.
  const int convex = 1;
  const int concave = 2;
  AFRList<int> meeting;
  SMFRStampUtil::GetFilletFacesAdjacentTo(MOD_FACE(side), pocket, &convex, meeting);
  EXPECT_TRUE(SameSet(TagsOf(meeting), {bendIn, bendOut}));
  meeting.clear();
  SMFRStampUtil::GetFilletFacesAdjacentTo(MOD_FACE(side), pocket, &concave, meeting);
  EXPECT_EQ(meeting.num_entry(), 0);

  // Each bend blends one leg face of each side: the inner one the end face, the outer one the
  // bottom.
  AFRList<CflFeature*> supportSide;
  AFRList<CflFeature*> bottomSide;
  EXPECT_EQ(SMFRStampUtil::SplitStampFillets(&pocket, supportSide, bottomSide), 1);
  ASSERT_EQ(supportSide.num_entry(), 1);
  ASSERT_EQ(bottomSide.num_entry(), 1);
  EXPECT_EQ(supportSide[0], inner);
  EXPECT_EQ(bottomSide[0], outer);
  // Failing the faces they blend, the faces around them: both touch the cap.
  pocket.SetEndFaces(ListOf({side}));
  pocket.SetBottomFaces(AFRList<int>());
  supportSide.clear();
  bottomSide.clear();
  EXPECT_EQ(SMFRStampUtil::SplitStampFillets(&pocket, supportSide, bottomSide), 1);
  EXPECT_EQ(supportSide.num_entry(), 2);
  // Touching neither, a fillet stays unsorted.
  pocket.SetEndFaces(AFRList<int>());
  // bottomSide is not emptied here, so the sum of 0 further down also shows that the call before
  // put nothing in it.
  supportSide.clear();
  EXPECT_EQ(SMFRStampUtil::SplitStampFillets(&pocket, supportSide, bottomSide), 0);
  EXPECT_EQ(supportSide.num_entry() + bottomSide.num_entry(), 0);

  pocket.SetEndFaces(ListOf({leg1In}));
  pocket.SetBottomFaces(ListOf({leg2Out}));
  Seed();
  // On a solid sheet the support radius is that of the fillet across the sheet.
  double first = -1.0;
  double second = -1.0;
  SMFRStampUtil::ComputeStampFilletRadii(&pocket, first, second);
  // The fillet at the end face is bendIn, of radius ri, but the one across the sheet from it is
  // bendOut, so the first radius is ri + t; the second comes from bendOut directly, which blends
  // the bottom face.
  EXPECT_NEAR(first, ro, 1e-9);
  EXPECT_NEAR(second, ro, 1e-9);
  // bendIn joins the feature faces here and its fillet gives the side radius, ri. bendOut is still
  // among the pocket's blends but not among its feature faces, and its ri + t is not the answer.
  pocket.GetFeatureFaces().push(bendIn);
  EXPECT_NEAR(SMFRStampUtil::ComputeSideFilletRadius(&pocket, AFRList<int>()), FlangeStampUtilL::ri,
              1e-9);

  // One merged planar face at the bottom; those made to tell are gone again.
  const std::vector<std::pair<std::vector<int>, int>> bottoms = {
      {{leg1In}, 1}, {{bendIn}, 0}, {{leg1In, leg2In}, 0}};
  for (const auto& [faces, single] : bottoms) {
    pocket.SetBottomFaces(ListOf(faces));
    EXPECT_EQ(SMFRStampUtil::IsSingleMergedPlanarBottom(&pocket), single) << faces.size();
    EXPECT_EQ(GetCreatedMergedFace(leg1In), nullptr);
  }
  EXPECT_EQ(SMFRStampUtil::IsSingleMergedPlanarBottom(nullptr), 0);

  // The stamp's faces on top, those across the sheet below.
  HandPocket plain;
  plain.pocket.GetFeatureFaces().push(leg1In);
  SMFRPointStampData stamp;
  EXPECT_EQ(SMFRStampUtil::SetStampBoundary(&plain.pocket, AFRList<int>(), &stamp), 0);
  EXPECT_EQ(SMFRStampUtil::SetStampBoundary(&plain.pocket, ListOf({leg1In}), nullptr), 0);
  // The bottom is not passed in: leg1Out is found as the face across from leg1In, through the
  // pairs of Seed above.
  EXPECT_EQ(SMFRStampUtil::SetStampBoundary(&plain.pocket, ListOf({leg1In}), &stamp), 1);
  EXPECT_EQ(TagsOf(stamp.GetTopFaces()), (std::vector<int>{leg1In}));
  EXPECT_EQ(TagsOf(stamp.GetBottomFaces()), (std::vector<int>{leg1Out}));
  // Faces the record sets aside are not the stamp's: with none left it stays as it was.
  SMFRPointStampData aside;
  aside.SetBoundaryFaces(ListOf({leg1In}));
  EXPECT_EQ(SMFRStampUtil::SetStampBoundary(&plain.pocket, ListOf({leg1In}), &aside), 0);
  EXPECT_EQ(aside.GetAllFaces().num_entry(), 0);
}

// Walls (and the stamp resting on them) on the faces of a block or of a tiled sheet.
class Support : public SheetMetalTest {
 protected:
  // Makes a wall record on one face and attaches it there, so that a stamp's faces can be traced
  // to the walls under them. The test defines SMFRAttribute for the part before the first call.
  // The record stays owned by walls; the pointer returned holds while more are added, since the
  // vector moves the unique_ptr and not the record.
  SMFRWallData* Wall(int face, const FRUnitVector& direction) {
    walls.push_back(std::make_unique<SMFRWallData>());
    AFRList<SMFREntity*> e;
    SMFRUtil().FacesToEntities(ListOf({face}), e);
    walls.back()->SetTopEntities(e);
    walls.back()->SetWallDirection(direction);
    SMFRAttribute::AttachToFeature(walls.back().get());
    return walls.back().get();
  }
  // The records are taken off the faces before they are destroyed, so that no face is left
  // pointing at one.
  void TearDown() override {
    for (auto& wall : walls) SMFRAttribute::DetachFromFeature(wall.get());
    walls.clear();
    SheetMetalTest::TearDown();
  }
  int Resting(const std::vector<int>& faces) {
    SMFRPointStampData stamp;
    AFRList<SMFREntity*> e;
    SMFRUtil().FacesToEntities(ListOf(faces), e);
    stamp.SetTopEntities(e);
    return SMFRStampUtil::IsOnUniformSupport(&stamp);
  }
  std::vector<std::unique_ptr<SMFRWallData>> walls;
};

TEST_F(Support, UniformWallsArePeeledAway) {
  const MOD_BODY block(fixtures::makeBlock(0.01, 0.02, 0.03));
  SMFRAttribute::DefineAttribute(block.face().entity());
  const int top = FaceWhere(block, FlatAt(2, 0.03));
  const int x0 = FaceWhere(block, FlatAt(0, 0.0));
  const int y0 = FaceWhere(block, FlatAt(1, 0.0));
  const int bottom = FaceWhere(block, FlatAt(2, 0.0));
  // The three walls meet at one corner of the block, so with all of them in play each has two
  // neighbours and none can be peeled away, which gives 0 below. Bottom is left without a wall.
  Wall(top, FRUnitVector(0, 0, 1));
  Wall(x0, FRUnitVector(-1, 0, 0));
  Wall(y0, FRUnitVector(0, -1, 0));
  // Two walls: each has one neighbour, whatever their geometry.
  EXPECT_EQ(Resting({top, x0}), 1);
  // Three walls about a corner, no two in one plane.
  EXPECT_EQ(Resting({top, x0, y0}), 0);
  // A face with no wall under it.
  EXPECT_EQ(Resting({top, bottom}), 0);
  EXPECT_EQ(SMFRStampUtil::AreFacesOnWallsOrBends(ListOf({top})), 0);
}

TEST_F(Support, CoplanarWallsAreOneGeometry) {
  const double a = 0.01;
  const MOD_BODY tiles(fixtures::makeTiledSheet(a));
  SMFRAttribute::DefineAttribute(tiles.face().entity());
  const int t00 = FaceWhere(tiles, Both(Within(0, 0, a), Within(1, 0, a)));
  const int t10 = FaceWhere(tiles, Both(Within(0, a, 2 * a), Within(1, 0, a)));
  const int t01 = FaceWhere(tiles, Both(Within(0, 0, a), Within(1, a, 2 * a)));
  const FRUnitVector up(0, 0, 1);
  SMFRWallData* w00 = Wall(t00, up);
  SMFRWallData* w10 = Wall(t10, up);
  Wall(t01, up);
  // Three walls as on the block, but in one plane, so they count as one geometry and the support
  // is uniform.
  EXPECT_EQ(Resting({t00, t10, t01}), 1);
  EXPECT_EQ(SMFRStampUtil::HaveSameGeometry(w00, w10), 1);
  SMFRWallData tilted;
  tilted.SetWallDirection(FRUnitVector(0, 1, 0));
  EXPECT_EQ(SMFRStampUtil::HaveSameGeometry(w00, &tilted), 0);
  SMFRCylindricalBendData b1;
  SMFRCylindricalBendData b2;
  for (SMFRCylindricalBendData* b : {&b1, &b2}) {
    b->SetBendAngle(1.0);
    b->SetBendAxis(FRUnitVector(0, 1, 0));
  }
  // The axis runs along y, so moving its point by 0.5 along y stays on the same line and the bends
  // still match. The same step along x gives a parallel line beside it, and they no longer do.
  b2.SetAxisPosition(FRPosition(0, 0.5, 0));
  EXPECT_EQ(SMFRStampUtil::HaveSameGeometry(&b1, &b2), 1);
  b2.SetAxisPosition(FRPosition(0.5, 0, 0));
  EXPECT_EQ(SMFRStampUtil::HaveSameGeometry(&b1, &b2), 0);
  EXPECT_EQ(SMFRStampUtil::HaveSameGeometry(&b1, w00), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
