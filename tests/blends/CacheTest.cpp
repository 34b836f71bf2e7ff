// The edge and face caches the recognisers judge faces by, and the geometry questions asked
// of a candidate blend face, on parts whose blends are known from how they were built.

#include "BlendsTestSupport.h"
#include "blends/CflBlendGeometry.h"
#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/CflRecognizer.h"
#include "blends/detail/CflFacePointMemo.h"
#include "blends/detail/CflLiveAttribs.h"
#include "features/CflRecordModel.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::blends_test {
namespace {

using fr::fixtures::kPi;

// Removes every recognition attribute at the end of a test.
class CacheTest : public BlendsTest {
 protected:
  void TearDown() override {
    fr::blends::LiveRecognitionAttribs().Purge();
    BlendsTest::TearDown();
  }
};

// The coedges of the face whose far side is the given face.
CflCoedge CoedgeTowards(const CflFace& face, int other) {
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  for (const CflCoedge& c : outer) {
    if (c.GetCoedge().owner_face_partner().data() == other) return c;
  }
  return CflCoedge();
}

TEST_F(CacheTest, OneRecordPerEdgeSharedByItsCoedges) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  const CflFace fillet = CflFace::FromFace(MOD_FACE(part.blends[0]));
  const CflCoedge spring = CoedgeTowards(fillet, part.supports[0]);
  ASSERT_NE(spring.Tag(), 0);
  const CflCoedge partner = spring.GetPartner();
  EXPECT_EQ(spring.GetSurfacePoint(), spring.GetSurfacePoint());
  EXPECT_TRUE(spring.IsFirstCoedge());
  EXPECT_FALSE(partner.IsFirstCoedge());
  // Each side is its own face's geometry: the fillet curves across, the top does not.
  EXPECT_NEAR(std::fabs(spring.GetSurfacePoint()->GetAcrossCurvature()), 1 / 0.005, 1e-6);
  EXPECT_NEAR(partner.GetSurfacePoint()->GetAcrossCurvature(), 0.0, 1e-9);
  EXPECT_TRUE(spring.IsTangent());
  EXPECT_TRUE(CflIsIsoParamCoedge(spring));
  partner.SetSpring();
  EXPECT_FALSE(spring.IsSpring());
  EXPECT_TRUE(spring.IsSpringOnEitherSide());
  spring.SetCross();
  EXPECT_TRUE(partner.IsCross());

  // A fresh attribute computes afresh.
  RemoveCflEdgeAttrib(spring.GetCoedge().edge());
  const CflCoedge again = CflCoedge::FromCoedge(partner.GetCoedge());
  EXPECT_EQ(again.GetType(), 0);
  EXPECT_TRUE(again.IsFirstCoedge());
}

TEST_F(CacheTest, SharpEdgeAnglesAreSignedByConvexityFromEitherCoedge) {
  const fixtures::BlendPart part = fixtures::makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004);
  ASSERT_NE(part.body, 0);
  // The top of the step meets the riser at a convex right angle; the fillet's supports meet
  // the rest of the body at other sharp edges.
  MODENT_LIST faces;
  MOD_BODY(part.body).all_faces(faces);
  int checked = 0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces.get(i)));
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    for (const CflCoedge& c : outer) {
      const mil_ed_convexity convexity = c.GetCoedge().edge_mid_convexity();
      if (convexity != MIL_EDGE_CONVEX && convexity != MIL_EDGE_CONCAVE) continue;
      const double expected = convexity == MIL_EDGE_CONVEX ? kPi / 2 : -kPi / 2;
      EXPECT_NEAR(c.GetMidAngle(), expected, 1e-9);
      EXPECT_NEAR(c.GetPartner().GetMidAngle(), expected, 1e-9);
      EXPECT_NEAR(c.GetStartAngle(), expected, 1e-9);
      EXPECT_FALSE(c.IsTangent());
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

TEST_F(CacheTest, FilletCrossSectionIsConstantAcrossAndMeasuredAtItsEnds) {
  const double r = 0.005;
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, r);
  ASSERT_NE(part.body, 0);
  const CflFace fillet = CflFace::FromFace(MOD_FACE(part.blends[0]));
  const CflCoedge spring = CoedgeTowards(fillet, part.supports[0]);
  const CflFaceCurvature* profile = fillet.GetCurvature(0.01, 1);
  ASSERT_NE(profile, nullptr);
  const int across = spring.GetSurfacePoint()->GetAlongParamIndex() == 1 ? 2 : 1;
  EXPECT_EQ(profile->GetCrossDirection(), across);
  EXPECT_TRUE(profile->IsConstant(across));
  EXPECT_FALSE(profile->IsConstant(3 - across));

  // The end arcs: the coedges that are neither springs of the top nor of the side.
  CflCoedgeList outer;
  fillet.GetOuterLoopCoedges(outer);
  int ends = 0;
  for (const CflCoedge& c : outer) {
    const int far = c.GetCoedge().owner_face_partner().data();
    if (far == part.supports[0] || far == part.supports[1]) continue;
    double radius = 0.0;
    FRPosition point;
    EXPECT_EQ(CflCrossSectionRadiusAtCoedge(c, 0.01, 1, radius, point), 1);
    EXPECT_NEAR(radius, r, 1e-7);
    ++ends;
  }
  EXPECT_EQ(ends, 2);

  CflCoedgeList side1, side2;
  CflCoedgeList springs{spring, CoedgeTowards(fillet, part.supports[1])};
  CflSplitBySide(springs, side1, side2);
  EXPECT_EQ(side1.size(), 1u);
  EXPECT_EQ(side2.size(), 1u);
}

TEST_F(CacheTest, ChamferWidthAcrossItsFaceAndNoCircleAtItsEnds) {
  const double d1 = 0.002, d2 = 0.003;
  const fixtures::BlendPart part = fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, d1, d2);
  ASSERT_NE(part.body, 0);
  const CflFace chamfer = CflFace::FromFace(MOD_FACE(part.blends[0]));
  const CflCoedge spring = CoedgeTowards(chamfer, part.supports[0]);
  CflCoedgeList outer;
  chamfer.GetOuterLoopCoedges(outer);
  CflCoedge farthest;
  EXPECT_NEAR(CflFindFarthestCoedge(spring, outer, farthest), std::hypot(d1, d2), 1e-9);
  EXPECT_EQ(farthest.GetCoedge().owner_face_partner().data(), part.supports[1]);
  CflCoedge opposite;
  EXPECT_EQ(CflFindOppositeCoedge(spring, outer, opposite), 1);
  EXPECT_EQ(opposite, farthest);
  for (const CflCoedge& c : outer) {
    const int far = c.GetCoedge().owner_face_partner().data();
    if (far == part.supports[0] || far == part.supports[1]) continue;
    double radius = 1.0;
    FRPosition point;
    EXPECT_EQ(CflCrossSectionRadiusAtCoedge(c, 0.01, 1, radius, point), 0);
    EXPECT_EQ(radius, 0.0);
  }
}

TEST_F(CacheTest, LoopOrderAndSmoothContinuation) {
  const fixtures::BlendPart plate = fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003);
  ASSERT_NE(plate.body, 0);
  // Round the top face the springs run on smoothly from fillet to fillet.
  const CflFace top = CflFace::FromFace(MOD_FACE(plate.supports[0]));
  CflCoedgeList outer;
  top.GetOuterLoopCoedges(outer);
  ASSERT_EQ(outer.size(), 4u);
  for (const CflCoedge& c : outer) {
    EXPECT_EQ(CflIsSmoothContinuation(c.GetCoedge(), c.GetCoedge().next()), 1);
  }
  // Members of the start coedge's loop come back in loop order after it.
  CflCoedgeList members{outer[3], outer[1], outer[2]};
  ASSERT_EQ(CflOrderCoedgesFrom(members, outer[0]), 1);
  EXPECT_EQ(members, (CflCoedgeList{outer[1], outer[2], outer[3]}));

  // A block's top turns through right angles: no smooth continuation; a member of another
  // loop leaves the list as it was.
  const PK_BODY_t block = fixtures::makeBlock(0.01, 0.01, 0.01);
  MODENT_LIST faces;
  MOD_BODY(block).all_faces(faces);
  CflCoedgeList first, second;
  CflFace::FromFace(MOD_FACE(faces.get(0))).GetOuterLoopCoedges(first);
  CflFace::FromFace(MOD_FACE(faces.get(1))).GetOuterLoopCoedges(second);
  EXPECT_EQ(CflIsSmoothContinuation(first[0].GetCoedge(), first[1].GetCoedge()), 0);
  CflCoedgeList mixed{first[1], second[0]};
  EXPECT_EQ(CflOrderCoedgesFrom(mixed, first[0]), 0);
  EXPECT_EQ(mixed, (CflCoedgeList{first[1], second[0]}));
}

TEST_F(CacheTest, SupportOrderingAndPrimarySupport) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  const CflFace fillet = CflFace::FromFace(MOD_FACE(part.blends[0]));
  CflCoedgeList outer;
  fillet.GetOuterLoopCoedges(outer);
  ASSERT_EQ(outer.size(), 4u);
  // Classes 5, 1, 4, 1 round the loop come back as the springs, then 4, then 5.
  outer[0].SetType(5);
  outer[1].SetType(1);
  outer[2].SetType(4);
  outer[3].SetType(1);
  CflCoedgeList supports;
  fillet.GetSupportCoedges(supports);
  EXPECT_EQ(supports, (CflCoedgeList{outer[1], outer[3], outer[2], outer[0]}));
  // Without crosses, the spring whose far face is simplest: both are planes, the first wins.
  EXPECT_EQ(fillet.GetPrimarySupportCoedge(), outer[1]);
  EXPECT_EQ(fillet.IsDangling(), 0);
}

// A face's inner point is remembered only while a memo is open: once the body has moved, a
// new memo answers where the face now lies.
TEST_F(CacheTest, FacePointMemoForgetsWhenItCloses) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  const int top = part.supports[0];
  features::CflRecordModel& model = features::GetCflRecordModel();
  using fr::blends::detail::FacePointMemo;
  double before[3] = {};
  {
    const FacePointMemo outer;
    ASSERT_TRUE(model.GetPointOnFace(top, before));
    const FRPosition direct = MOD_FACE(top).getPointOnFace();
    EXPECT_EQ(before[0], direct.x());
    EXPECT_EQ(before[1], direct.y());
    EXPECT_EQ(before[2], direct.z());
    EXPECT_NEAR(before[2], 0.04, 1e-12);
    {
      const FacePointMemo inner;
      double again[3] = {};
      ASSERT_TRUE(model.GetPointOnFace(top, again));
      EXPECT_EQ(again[0], before[0]);
    }
    EXPECT_EQ(FacePointMemo::Size(), 1);
  }
  EXPECT_EQ(FacePointMemo::Size(), 0);

  MoveBody(part.body, 0.5, -0.25, 1.0);
  const FacePointMemo after;
  double moved[3] = {};
  ASSERT_TRUE(model.GetPointOnFace(top, moved));
  EXPECT_NEAR(moved[0], before[0] + 0.5, 1e-9);
  EXPECT_NEAR(moved[1], before[1] - 0.25, 1e-9);
  EXPECT_NEAR(moved[2], 0.04 + 1.0, 1e-12);
}

}  // namespace
}  // namespace fr::blends_test
