// Tests on the turning axis, on faces of revolution and on chains of profile segments.

#include "GrooveTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "features/FRProfileSegment.h"
#include "modeler/operations/mil_utilities.h"
#include "turn/TfrProfileUtils.h"

#include <cmath>

namespace fr::turn_test {
namespace {

class ProfileUtils : public TurnTest {};

TEST_F(ProfileUtils, AxesAndDirections) {
  struct Case {
    FRVector d1;
    FRPosition p1;
    FRVector d2;
    FRPosition p2;
    int coincident, sameSense;
  };
  const Case cases[] = {
      {FRXAxis, {0, 0, 0}, FRXAxis, {0.5, 0, 0}, 1, 1},
      {FRXAxis, {0, 0, 0}, -FRXAxis, {0.5, 0, 0}, 1, 0},
      {FRXAxis, {0, 0, 0}, FRXAxis, {0.5, 0.01, 0}, 0, 0},  // parallel, beside it
      {FRXAxis, {0, 0, 0}, FRYAxis, {0.5, 0, 0}, 0, 0},
      {FRXAxis, {1, 2, 3}, FRXAxis, {1, 2, 3}, 1, 1},  // equal points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TfrAreAxesCoincident(c.d1, c.p1, c.d2, c.p2), c.coincident);
    EXPECT_EQ(TfrAreAxesCoincidentSameSense(c.d1, c.p1, c.d2, c.p2), c.sameSense);
  }
  // In the half-plane above the X axis, a direction leaning up makes the larger angle.
  const FRPosition p(0.5, 1.0, 0.0);
  EXPECT_EQ(TfrCompareProfileDirections(FRXAxis, p, FRPosition(), FRXAxis, FRYAxis), 2);
  EXPECT_EQ(TfrCompareProfileDirections(FRXAxis, p, FRPosition(), FRXAxis, -FRYAxis), 1);
  EXPECT_EQ(TfrCompareProfileDirections(FRXAxis, p, FRPosition(), FRYAxis, FRYAxis), 0);
  double xyz[3];
  EXPECT_EQ(TfrPositionToArray(FRPosition(1, 2, 3), xyz), 3);
  EXPECT_EQ(TfrPositionFromArray(xyz).z(), 3.0);
}

TEST_F(ProfileUtils, FacesOfRevolution) {
  // The domed ring's bulge is a torus whose normal looks at the axis near the bore and away
  // from it near the outer diameter; no other face turns over.
  const MOD_BODY ring(fixtures::makeTurnedPart(DomedRing()));
  const MOD_BODY shaft(fixtures::makeTurnedPart(ChamferFilletShaft()));
  int turnsOver = 0, tori = 0;
  for (const MOD_BODY& body : {ring, shaft}) {
    for (int tag : FacesOf(body)) {
      const MOD_FACE face(tag);
      const int changes = TfrDoesFaceNormalChangeRadialSide(face, nullptr, nullptr);
      turnsOver += changes;
      if (face.analytic_type() == mil_surf_torus) ++tori;
      if (changes) {
        EXPECT_EQ(body.data(), ring.data());
        AFRList<int> start, end;
        EXPECT_EQ(TfrFindRevolvedFaceEndCoedges(face, start, end), 1);
        EXPECT_EQ(start.num_entry(), 1);
        EXPECT_EQ(end.num_entry(), 1);
      }
      const int side = TfrGetFaceRadialSide(face, FRPosition(), FRXAxis);
      if (face.analytic_type() == mil_surf_plane) {
        EXPECT_EQ(side, 0);
      }
    }
  }
  EXPECT_EQ(tori, 2);
  EXPECT_EQ(turnsOver, 1);

  // The side of a face along a direction: 0 at exactly FR_RESABS.
  for (int tag : FacesOf(shaft)) {
    const MOD_FACE face(tag);
    if (face.analytic_type() != mil_surf_plane) continue;
    const FRUnitVector n = face.normal(face.getPointOnFace());
    if (std::fabs(std::fabs(n.x()) - 1.0) > 1e-12) continue;
    EXPECT_EQ(TfrGetFaceNormalSide(face, FR_RESABS * n), 0);
    EXPECT_EQ(TfrGetFaceNormalSide(face, 2.0 * FR_RESABS * n), 1);
    EXPECT_EQ(TfrGetFaceNormalSide(face, -2.0 * FR_RESABS * n), 2);
  }
  AFRList<int> empty;
  EXPECT_TRUE(TfrFindFirstRevolvedFace(empty).isNULL());
  EXPECT_EQ(TfrFindFirstRevolvedFace(ListOf(FacesOf(shaft))).analytic_type() != mil_surf_plane,
            true);
}

// A segment along a line of its own.
FRProfileSegment* Segment(const FRPosition& a, const FRPosition& b) {
  const MOD_CURVE line = CreateLinearCurve(a, b);
  double s[3], e[3];
  (void)TfrPositionToArray(a, s);
  (void)TfrPositionToArray(b, e);
  const int tag = line.data();
  auto* segment = new FRProfileSegment(tag, s, e);
  (void)line.delete_curve();
  return segment;
}

TEST_F(ProfileUtils, JoiningSegments) {
  const FRPosition a(0, 0, 0), b(1e-2, 0, 0), c(1e-2, 1e-2, 0), d(0, 1e-2, 0);
  {
    // Chained already, even out of order: the list stays as it was.
    AFRList<FRProfileSegment*> list;
    list.push(Segment(a, b));
    list.push(Segment(c, d));
    list.push(Segment(b, c));
    const AFRList<FRProfileSegment*> given(list);
    TfrJoinProfileSegments(&list, FRXAxis, FRPosition(), 1e-3);
    ASSERT_EQ(list.num_entry(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i], given[i]);
    // One segment twice: nothing happens.
    list.push(list[0]);
    TfrJoinProfileSegments(&list, FRXAxis, FRPosition(), 1e-3);
    EXPECT_EQ(list.num_entry(), 4);
    (void)list.pop();
    DeleteFRProfile(list);
  }
  {
    // A gap below FR_RESABS is bridged by a new line, put in the chain's order.
    const FRPosition b2(1e-2 + 5e-5, 0, 0);
    AFRList<FRProfileSegment*> list;
    FRProfileSegment* first = Segment(a, b);
    FRProfileSegment* second = Segment(b2, c);
    list.push(first);
    list.push(second);
    TfrJoinProfileSegments(&list, FRXAxis, FRPosition(), 1e-6);
    ASSERT_EQ(list.num_entry(), 3);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[2], second);
    double s[3], e[3];
    list[1]->GetStartPos(s);
    list[1]->GetEndPos(e);
    EXPECT_TRUE(TfrPositionFromArray(s) == b);
    EXPECT_TRUE(TfrPositionFromArray(e) == b2);
    DeleteFRProfile(list);
  }
  {
    FRProfileSegment* s = Segment(b, c);
    FRProfileSegment* f = Segment(a, b);
    FRProfileSegment* l = Segment(c, d);
    int atFirst = -1, atLast = -1;
    EXPECT_EQ(TfrSegmentsTouch(s, f, l, atFirst, atLast, FR_KERN_RESABS, 0, nullptr), 1);
    EXPECT_EQ(atFirst, 1);
    EXPECT_EQ(atLast, 0);
    EXPECT_EQ(TfrSegmentsTouch(s, f, l, atFirst, atLast, FR_KERN_RESABS, 1, nullptr), 0);
    delete s;
    delete f;
    delete l;
  }
}

}  // namespace
}  // namespace fr::turn_test
