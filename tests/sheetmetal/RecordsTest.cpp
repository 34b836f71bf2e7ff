// Feature records: type codes, the two-way support links, ownership of entities and
// orientations, dumps and the unfolding transforms.

#include "SheetMetalTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/SheetMetalFixtures.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// Builds feature records by hand and checks what they promise to the code that links, deletes and
// unfolds them. Naming a support also registers the dependant with that support, so each link has
// two ends that must disappear together, whichever record dies first. Records take over the
// entities given to them, which is why the tests create these with new and do not delete them. The
// transform tests add a real bracket body, whose faces are attached to the records as entities.
struct TypeCase {
  const char* name;
  // Returns a new record that the caller owns; the test puts it into a unique_ptr at once.
  std::function<SMFRFeatureData*()> make;
  int type;        // GetType
  int exact;       // IsExactType holds for it alone
  int family;      // IsTypeOf holds for it too (0: none besides the exact code)
  int flangeKind;  // GetFlangeType of a flange, else 0
};

TEST(Records, TypeCodes) {
  const TypeCase cases[] = {
      {"wall", [] { return new SMFRWallData(); }, 1, 1, 0, 0},
      {"cylindrical bend", [] { return new SMFRCylindricalBendData(); }, 3, 4, 3, 0},
      {"conical bend", [] { return new SMFRConicalBendData(); }, 3, 5, 3, 0},
      {"edge flange", [] { return new SMFREdgeFlangeData(); }, 6, 11, 6, 1},
      {"open hem", [] { return new SMFROpenHemFlangeData(); }, 6, 12, 6, 2},
      {"closed hem", [] { return new SMFRClosedHemFlangeData(); }, 6, 13, 6, 3},
      {"roll hem", [] { return new SMFRRollHemFlangeData(); }, 6, 14, 6, 4},
      {"tear-drop hem", [] { return new SMFRTearDropHemFlangeData(); }, 6, 15, 6, 5},
      {"contour flange", [] { return new SMFRContourFlangeData(); }, 6, 28, 6, 8},
      {"chained contour flange", [] { return new SMFRChainedContourFlangeData(); }, 6, 30, 6, 9},
      {"jog flange", [] { return new SMFRJogFlangeData(); }, 6, 29, 6, 10},
      {"bead", [] { return new SMFRBeadStampData(); }, 18, 18, 7, 0},
      {"bridge", [] { return new SMFRBridgeStampData(); }, 19, 19, 7, 0},
      {"louver", [] { return new SMFRLouverStampData(); }, 21, 21, 7, 0},
      {"point stamp", [] { return new SMFRPointStampData(); }, 22, 22, 7, 0},
      {"surface stamp", [] { return new SMFRSurfaceStampData(); }, 23, 23, 7, 0},
      {"rib", [] { return new SMFRRibData(); }, 24, 24, 7, 0},
      {"flanged hole", [] { return new SMFRFlangedHoleData(); }, 25, 25, 7, 0},
      {"flanged cutout", [] { return new SMFRFlangedCutoutData(); }, 26, 26, 7, 0},
      {"hole", [] { return new SMFRHoleData(); }, 31, 31, 0, 0},
      {"cutout", [] { return new SMFRCutoutData(); }, 32, 32, 0, 0},
  };
  // GetType and IsExactType need not agree: a cylindrical bend reports type 3, but its exact code
  // is 4, and 3 holds only through IsTypeOf. A bead reports its own 18 and belongs to family 7.
  for (const TypeCase& c : cases) {
    const std::unique_ptr<SMFRFeatureData> record(c.make());
    EXPECT_EQ(record->GetType(), c.type) << c.name;
    EXPECT_EQ(record->GetFeatureId(), -1) << c.name;
    EXPECT_EQ(record->GetAllFaces().num_entry(), 0) << c.name;
    for (int code = 0; code <= 33; ++code) {
      EXPECT_EQ(record->IsExactType(code), code == c.exact ? 1 : 0) << c.name << " " << code;
      // Code 0 holds for all the records here, as a wildcard, though IsExactType refuses it. The
      // family is tested for being set first, since 0 in the table means there is none.
      const int expected = code == 0 || code == c.exact || (c.family && code == c.family);
      EXPECT_EQ(record->IsTypeOf(code), expected) << c.name << " " << code;
    }
    if (auto* flange = dynamic_cast<SMFRFlangeData*>(record.get())) {
      EXPECT_EQ(flange->GetFlangeType(), c.flangeKind) << c.name;
    }
  }
  SMFRCylindricalBendData bend;
  // An unset bend reads -1 while an unset hem reads 0, so a test for "not set" cannot be shared
  // between the two.
  EXPECT_EQ(bend.GetBendAngle(), -1.0);
  EXPECT_EQ(bend.GetBendRadius(), -1.0);
  SMFROpenHemFlangeData hem;
  EXPECT_EQ(hem.GetBendRadius(), 0.0);
  EXPECT_EQ(hem.GetBendAngle(), 0.0);
}

// Each orientation is a separate int on the heap. The record that receives the list takes them
// over, so a list must not be handed to two records.
AFRList<int*> Orientations(std::initializer_list<int> values) {
  AFRList<int*> list;
  for (int v : values) list.push(new int(v));
  return list;
}

AFRList<SMFRFeatureData*> Records(std::initializer_list<SMFRFeatureData*> records) {
  AFRList<SMFRFeatureData*> list;
  for (SMFRFeatureData* r : records) list.push(r);
  return list;
}

// Looks at the link from the support's end. The cast is needed only because the list stores
// non-const pointers; the record is not changed.
int Supporting(const SMFRFeatureData& support, const SMFRFeatureData* dependant) {
  AFRList<SMFRFeatureData*> supported;
  support.GetSupportedFeatures(supported);
  return supported.find(const_cast<SMFRFeatureData*>(dependant));
}

TEST(Records, SupportLinksSurviveEitherDestructionOrder) {
  for (const bool supportFirst : {true, false}) {
    // Created with new so that the test decides which record dies first.
    auto* wall1 = new SMFRWallData();
    auto* wall2 = new SMFRWallData();
    auto* bend = new SMFRCylindricalBendData();
    bend->SetFirstSupport(Records({wall1}), Orientations({1}));
    bend->SetSecondSupport(Records({wall2}), Orientations({-1}));
    // The wall rests on the bend too: the links run both ways at once.
    wall1->SetSupport(Records({bend}));
    // With bend and wall resting on each other, a destructor that followed links without cutting
    // them would come back to a record already being deleted.
    EXPECT_TRUE(Supporting(*wall1, bend));
    EXPECT_TRUE(Supporting(*bend, wall1));
    if (supportFirst) {
      delete wall1;
      AFRList<SMFRFeatureData*> first;
      AFRList<int*> orientations;
      bend->GetFirstSupport(first, orientations);
      // The deleted wall leaves the bend's list and takes its orientation along. The two lists are
      // read by the same index, so they have to shrink together.
      EXPECT_EQ(first.num_entry(), 0);
      EXPECT_EQ(orientations.num_entry(), 0);
      delete bend;
      EXPECT_FALSE(Supporting(*wall2, bend));
      delete wall2;
    } else {
      delete bend;
      // With the bend gone first, both walls must forget it as a dependant, and the first wall
      // must also drop it as a support.
      EXPECT_FALSE(Supporting(*wall1, bend));
      EXPECT_FALSE(Supporting(*wall2, bend));
      AFRList<SMFRFeatureData*> supports;
      wall1->GetSupport(supports);
      EXPECT_EQ(supports.num_entry(), 0);
      delete wall1;
      delete wall2;
    }
  }
}

TEST(Records, ReplacingSupportsUnregistersTheDroppedOnes) {
  SMFRWallData a;
  SMFRWallData b;
  SMFREdgeFlangeData flange;
  // An empty entry in the list is tolerated, along with the orientation that belongs to it.
  flange.SetSupport(Records({&a, nullptr}), Orientations({1, 0}));
  EXPECT_TRUE(Supporting(a, &flange));
  flange.SetSupport(Records({&b}), Orientations({-1}));
  EXPECT_FALSE(Supporting(a, &flange));
  EXPECT_TRUE(Supporting(b, &flange));
  // A bend keeps a support named on its other side.
  SMFRCylindricalBendData bend;
  bend.SetFirstSupport(Records({&a}), Orientations({1}));
  bend.SetSecondSupport(Records({&a}), Orientations({1}));
  bend.SetFirstSupport(Records({&b}), Orientations({1}));
  // The bend's first side no longer names this wall, but its second side does. Unregistering on
  // each replacement would break the link that is still in use.
  EXPECT_TRUE(Supporting(a, &bend));
  // The first side already holds b, so only a is added: two supports, not three. The orientation
  // at index 1 is then the -1 that came with a.
  bend.AddFirstSupport(Records({&b, &a}), Orientations({1, -1}));
  AFRList<SMFRFeatureData*> first;
  AFRList<int*> orientations;
  bend.GetFirstSupport(first, orientations);
  ASSERT_EQ(first.num_entry(), 2);
  EXPECT_EQ(orientations.num_entry(), 2);
  EXPECT_EQ(*orientations[1], -1);
  SMFRWallData wall;
  wall.SetSupport(AFRList<SMFRFeatureData*>());
  // An empty list counts as a decision that there is no support, which differs from never having
  // been asked.
  EXPECT_EQ(wall.IsSupportSet(), 1);
}

TEST(Records, EntitiesBelongToTheirRecord) {
  SMFRWallData wall;
  // The arguments are the tag and the kind, 1 for a face and 2 for an edge.
  auto* face = new SMFREntity(11, 1, 0);
  auto* edge = new SMFREntity(12, 2, 0);
  AFRList<SMFREntity*> top;
  top.push(face);
  top.push(edge);
  wall.SetTopEntities(top);
  // The same entity in a second list is still deleted once.
  AFRList<SMFREntity*> lateral;
  lateral.push(face);
  wall.SetLateralEntities(lateral);
  // The edge is left out, and the face appears twice because it stands in two lists; the result is
  // not freed of duplicates.
  EXPECT_EQ(TagsOf(wall.GetAllFaces()), (std::vector<int>{11, 11}));
  EXPECT_EQ(TagsOf(wall.GetTopFaces()), (std::vector<int>{11}));
  AFRList<SMFREntity*> replacement;
  replacement.push(new SMFREntity(13, 1, 0));
  // The replaced list held both the edge and the face. The face must survive, as the lateral list
  // still points to it, and the next check reads its tag 11.
  wall.SetTopEntities(replacement);
  EXPECT_EQ(TagsOf(wall.GetAllFaces()), (std::vector<int>{13, 11}));
  SMFRFeatureData* record = &wall;
  // Deletes the entities and empties the lists but leaves the record alone, which matters here as
  // the wall lives on the stack.
  SMFRUtil().DeleteFeatureEntities(&record);
  EXPECT_EQ(wall.GetAllFaces().num_entry(), 0);
  wall.SetRecreationInfo(new SMFRWallRecreationInfo());
  wall.SetRecreationInfo(new SMFRWallRecreationInfo());
  // Without a source for the outline the sketch exists but is empty, so callers can ask for it
  // without a check.
  SMFRHoleRecreationInfo info(nullptr);
  EXPECT_EQ(info.GetSketch().GetSketchEntityList().num_entry(), 0);
}

class Transforms : public SheetMetalTest {};

TEST_F(Transforms, BendMovesItsNeighbourByTheDevelopedLength) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  ASSERT_FALSE(body.isNULL());
  // The outer bend radius. The flat part of the leg starts at this x, which is how the searches
  // below tell it from the bend.
  const double ro = L::ri + L::t;
  const int legTop = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, ro, L::legX)));
  const int legBottom = FaceWhere(body, Both(FlatAt(2, 0.0), Within(0, ro, L::legX)));
  const std::vector<int> cylinders = CylindricalFaces(body);
  ASSERT_NE(legTop, 0);
  ASSERT_NE(legBottom, 0);
  ASSERT_EQ(cylinders.size(), 2u);

  SMFRWallData leg;
  AFRList<SMFREntity*> entities;
  SMFRUtil().FacesToEntities(ListOf({legTop, legBottom}), entities);
  leg.SetTopEntities(entities);
  SMFRCylindricalBendData bend;
  // The list only carries the pointers. The leg owns its entities now, so the list is emptied and
  // filled anew for the bend.
  entities.clear();
  SMFRUtil().FacesToEntities(ListOf(cylinders), entities);
  bend.SetTopEntities(entities);
  bend.SetBendRadius(L::ri);
  const double thickness = L::t;
  struct Case {
    double angle;
    double length;
  };
  const double rightAngle = 1.5707963267949;
  // The developed length is the angle times a radius one third of the thickness outside the inner
  // one. The right angle gets the inner radius subtracted, other angles do not. With t = 3 and ri
  // = 3 the radius is 4, giving 8 for an angle of 2, but about 6.283 - 3 = 3.283 for the right
  // angle.
  for (const Case& c : {Case{rightAngle, (L::t / 3 + L::ri) * rightAngle - L::ri},
                        Case{2.0, (L::t / 3 + L::ri) * 2.0}}) {
    bend.SetBendAngle(c.angle);
    // Moving the origin reads the shift straight off the transform. The checks take the size of x
    // only, so the sign of the direction is left open.
    const FRPosition moved =
        FRPosition(0, 0, 0) * bend.ComputeTransform(FRVector(), &leg, &thickness);
    EXPECT_NEAR(std::fabs(moved.x()), c.length, 1e-9) << c.angle;
    EXPECT_NEAR(moved.y(), 0.0, 1e-12);
    EXPECT_NEAR(moved.z(), 0.0, 1e-12);
  }
  const FRPosition p(1, 2, 3);
  // Without a neighbour there is nothing to move, and the transform is the identity.
  const FRPosition same = p * bend.ComputeTransform(FRVector(), nullptr, &thickness);
  EXPECT_TRUE(same == p);
  SMFRConicalBendData cone;
  // A cone without entities has no geometry to unfold along, so it too answers with the identity,
  // even with a neighbour given.
  cone.SetTopEntities(AFRList<SMFREntity*>());
  EXPECT_TRUE(p * cone.ComputeTransform(FRVector(), &leg, &thickness) == p);
}

TEST_F(Transforms, WallTurnsOnlyBendsAndWallsItMeets) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const double ro = L::ri + L::t;
  const int legTop = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, ro, L::legX)));
  const std::vector<int> cylinders = CylindricalFaces(body);
  SMFRWallData leg;
  AFRList<SMFREntity*> entities;
  SMFRUtil().FacesToEntities(ListOf({legTop}), entities);
  leg.SetTopEntities(entities);
  leg.SetWallDirection(FRUnitVector(0, 0, 1));
  SMFRCylindricalBendData bend;
  entities.clear();
  SMFRUtil().FacesToEntities(ListOf(cylinders), entities);
  bend.SetTopEntities(entities);
  SMFRHoleData hole;
  // Three different coordinates, none of them zero, so a turn about a main axis or a swap of axes
  // would move the point.
  const FRPosition p(0.001, 0.002, 0.003);
  const FRVector up(0, 0, 1);
  EXPECT_TRUE(p * leg.ComputeTransform(up, nullptr, nullptr) == p);
  // A hole is neither a bend nor a wall, so the wall leaves it where it is, just as it does with
  // no neighbour at all.
  EXPECT_TRUE(p * leg.ComputeTransform(up, &hole, nullptr) == p);
  // Unfolding into the wall's own plane turns by nothing (or a full turn).
  EXPECT_TRUE(p * leg.ComputeTransform(up, &bend, nullptr) == p);
}

}  // namespace
}  // namespace fr::sheetmetal_test
