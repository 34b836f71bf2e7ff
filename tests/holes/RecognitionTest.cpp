// Face-by-face recognition on parts built from their dimensions: the segments a machinist
// would read off each part, with radii, depths, end types and wrap angles derived from how
// the part was built.

#include "HoleTestSupport.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "geomutil/FRBoundary.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleRecognizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;
constexpr double kTol = 1e-7;
const HolePlate kPlate;  // 0.1 x 0.1 x 0.02, hole axis at (0.05, 0.05) along z
const double kTop = kPlate.dz;

// Height of a cone with base radius r and the full point angle in degrees, hence the halving:
// 0.005 at 118 degrees gives 0.005 / tan 59, about 0.0030.
double DrillPointHeight(double r, double angle) { return r / std::tan(angle / 2 * kPi / 180); }

// One expected segment. The ends are named by where they lie along z (the axis of every
// hole here is vertical except the cross hole's), not by the recogniser's numbering.
struct Segment {
  // The table uses 1 for a cylinder, 3 for a cone, 6 for a spline torus and 7 for a sphere.
  int surfaceType;
  // 1 for material removed by a hole, 2 for a boss such as the pin.
  int volumeType;
  // For a cone this is the radius at the narrower end, 0 for a drill point. For the rounded rim it
  // is the distance of the arc's centre from the axis, 0.005 + 0.001 = 0.006.
  double radius;
  double depth;
  double zHigh, zLow;   // extents along the axis (x for a horizontal hole)
  // In the table the rim of a hole in an outer face reads 2 and a blind floor reads 1.
  int endHigh, endLow;  // end types at those extents
  // Only the low end is counted, so the hole drilled from below expects 0 although a floor closes
  // its high end. A cylinder running into a drill point also has 0, because a cone and not an end
  // face follows it.
  int endFacesLow;      // end faces closing the low end
  double wrap = 2 * kPi;
};

// One part and the full list of segments expected on it. An empty list means that recognition must
// succeed and find nothing.
struct Case {
  const char* name;
  // A maker and not a finished body: the table is filled during static initialisation, before
  // SetUp has reset the kernel session, so the part may only be built once the test runs.
  std::function<PK_BODY_t()> make;
  std::vector<Segment> segments;
  // Left null where the default recognition controls are wanted; the test checks for that before
  // calling it.
  std::function<void(FRHoleRecogControls&)> controls = nullptr;
  int axis = 2;
};

// The coordinate of a point along the case's axis.
double Along(const FRPosition& p, int axis) { return p[axis]; }

// Finds the feature for an expected segment by surface type, radius and extents, or returns null.
// The extents are needed as well as the radius: the bracket's two holes both have radius 0.005 and
// differ only in lying at 0.03 to 0.04 and 0.0 to 0.01. The upper and lower extents follow the
// feature's own axis, which may point down, so they are sorted before they are compared.
const FRHoleFeature* Matching(const AFRList<FRHoleFeature*>& features, const Segment& s, int axis) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const FRHoleParam* p = features[i]->GetHoleParam();
    if (!p || features[i]->GetSurfaceType() != s.surfaceType) continue;
    if (std::fabs(p->GetRadius() - s.radius) > kTol) continue;
    const double a = Along(p->GetFeatureUpperMaxExtent(), axis);
    const double b = Along(p->GetFeatureLowerMaxExtent(), axis);
    if (std::fabs(std::max(a, b) - s.zHigh) < 1e-6 && std::fabs(std::min(a, b) - s.zLow) < 1e-6) {
      return features[i];
    }
  }
  return nullptr;
}

// About 0.0030, so the point of the 0.015 deep hole ends near z 0.0020 and does not break through
// the bottom.
const double kDrill = DrillPointHeight(0.005, 118);
// The conical step only spans the difference of the radii, 0.007 - 0.004 = 0.003, which makes it
// about 0.0018 high.
const double kCdrill = DrillPointHeight(0.003, 118);
// Radius at the narrow end after 0.02 of depth at 2 degrees a side: 0.005 - 0.00070, about 0.0043.
const double kTaper = 0.005 - 0.02 * std::tan(2 * kPi / 180);

// These entries use kPlate, kTop and the heights above, which must stay defined before the table,
// since initialisation within a file follows the order of definition. Worked values: the 90 degree
// countersink goes from radius 0.010 to 0.005 at 45 degrees, so it is 0.005 deep. The side wall
// lies 0.003 from the axis of a 0.005 hole, which removes 2 acos(0.6), about 1.85 rad, and leaves
// a wrap of about 4.43.
const Case kCases[] = {
    {"through",
     [] { return makeThroughHolePlate(kPlate, 0.005); },
     {{1, 1, 0.005, 0.02, kTop, 0.0, 2, 2, 0}}},
    {"blind",
     [] { return makeBlindHolePlate(kPlate, 0.005, 0.012); },
     {{1, 1, 0.005, 0.012, kTop, kTop - 0.012, 2, 1, 1}}},
    {"drill point",
     [] { return makeDrilledHolePlate(kPlate, 0.005, 0.015, 118); },
     {{1, 1, 0.005, 0.015, kTop, 0.005, 2, 1, 0},
      {3, 1, 0.0, kDrill, 0.005, 0.005 - kDrill, 1, 1, 0}}},
    {"counterbored",
     [] { return makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006); },
     {{1, 1, 0.009, 0.006, kTop, 0.014, 2, 1, 1}, {1, 1, 0.005, 0.014, 0.014, 0.0, 2, 2, 0}}},
    {"countersunk",
     [] { return makeCountersunkPlate(kPlate, 0.005, 0.010, 90); },
     {{3, 1, 0.005, 0.005, kTop, 0.015, 2, 2, 0}, {1, 1, 0.005, 0.015, 0.015, 0.0, 2, 2, 0}}},
    {"counterdrilled",
     [] { return makeCounterdrilledPlate(kPlate, 0.004, 0.007, 0.006, 118); },
     {{1, 1, 0.007, 0.006, kTop, 0.014, 2, 1, 0},
      {3, 1, 0.004, kCdrill, 0.014, 0.014 - kCdrill, 1, 2, 0},
      {1, 1, 0.004, 0.014 - kCdrill, 0.014 - kCdrill, 0.0, 2, 2, 0}}},
    {"tapered",
     [] { return makeTaperedHolePlate(kPlate, 0.005, 2); },
     {{3, 1, kTaper, 0.02, kTop, 0.0, 2, 2, 0}}},
    {"spherical bottom, spheres off",
     [] { return makeSphericalBottomPlate(kPlate, 0.005, 0.01); },
     {{1, 1, 0.005, 0.01, kTop, 0.01, 2, 1, 0}}},
    // A sphere segment keeps its radius as the minor radius and has radius 0.
    {"spherical bottom, spheres on",
     [] { return makeSphericalBottomPlate(kPlate, 0.005, 0.01); },
     {{1, 1, 0.005, 0.01, kTop, 0.01, 2, 1, 0}, {7, 1, 0.0, 0.005, 0.01, 0.005, 1, 1, 0}},
     [](FRHoleRecogControls& c) { c.SetRecognizeSphericalHolesFlag(1); }},
    // The rounded rim is a torus of revolution the modeler simplifies: a spline torus.
    {"filleted rim",
     [] { return makeFilletedHolePlate(kPlate, 0.005, 0.001); },
     {{6, 1, 0.006, 0.001, kTop, kTop - 0.001, 2, 2, 0},
      {1, 1, 0.005, 0.019, kTop - 0.001, 0.0, 2, 2, 0}}},
    {"cut by a side wall",
     [] { return makeWallCutHolePlate(kPlate, 0.005, 0.003); },
     {{1, 1, 0.005, 0.02, kTop, 0.0, 2, 2, 0, 2 * kPi - 2 * std::acos(0.6)}}},
    {"holes from opposite sides",
     [] { return makeOppositeHolesPlate(kPlate, 0.005, 0.006, 0.004, 0.008); },
     {{1, 1, 0.005, 0.006, kTop, kTop - 0.006, 2, 1, 1},
      {1, 1, 0.004, 0.008, 0.008, 0.0, 1, 2, 0}}},
    {"through several layers",
     [] { return makeBracketThroughHoles(Bracket(), 0.005); },
     {{1, 1, 0.005, 0.01, 0.04, 0.03, 2, 2, 0}, {1, 1, 0.005, 0.01, 0.01, 0.0, 2, 2, 0}}},
    {"pin, bosses off", [] { return makePinPlate(kPlate, 0.005, 0.01); }, {}},
    {"pin, bosses on",
     [] { return makePinPlate(kPlate, 0.005, 0.01); },
     {{1, 2, 0.005, 0.01, kTop + 0.01, kTop, 2, 1, 0}},
     [](FRHoleRecogControls& c) { c.SetBossFlag(1); }},
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// the parameter would appear as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each table entry runs as a test of its own, with its own SetUp and TearDown, so bodies from one
// case do not reach the next.
class Recognition : public HoleTest, public testing::WithParamInterface<Case> {};

TEST_P(Recognition, SegmentsOfThePart) {
  const Case& c = GetParam();
  const MOD_BODY body(c.make());
  ASSERT_FALSE(body.isNULL());
  FRHoleRecogControls controls;
  if (c.controls) c.controls(controls);
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, &controls).ok());
  // The count is compared first, so a surplus segment fails even when each expected one is found.
  // It is also the whole check for a case with no segments.
  ASSERT_EQ(r.features.num_entry(), static_cast<int>(c.segments.size()));
  for (const Segment& s : c.segments) {
    const FRHoleFeature* f = Matching(r.features, s, c.axis);
    // Must be an ASSERT, as the lines below dereference the feature.
    ASSERT_NE(f, nullptr) << "surface type " << s.surfaceType << " radius " << s.radius;
    const FRHoleParam* p = f->GetHoleParam();
    EXPECT_EQ(f->GetVolumeType(), s.volumeType);
    EXPECT_NEAR(p->GetDepth(), s.depth, kTol);
    EXPECT_NEAR(p->GetWrapAngle(), s.wrap, 1e-6);
    // The flag follows from the wrap angle: of these cases only the hole cut by the side wall, at
    // about 4.43 rad, expects 1.
    EXPECT_EQ(f->GetPartialFlag(), s.wrap < 2 * kPi - 1e-3 ? 1 : 0);
    // The axis runs from end 2 to end 1: end 1 is the one higher up when it points up.
    const bool up =
        Along(p->GetFeatureUpperMaxExtent(), c.axis) > Along(p->GetFeatureLowerMaxExtent(), c.axis);
    // Types and face lists are swapped by the same test, so the expectation holds whichever way
    // the recogniser lets the axis point.
    EXPECT_EQ(up ? f->GetEndType1() : f->GetEndType2(), s.endHigh);
    EXPECT_EQ(up ? f->GetEndType2() : f->GetEndType1(), s.endLow);
    const AFRList<int>& lowFaces = up ? f->GetEndFaces2() : f->GetEndFaces1();
    EXPECT_EQ(lowFaces.num_entry(), s.endFacesLow);
    const FRVector axis = p->GetAxis();
    // Only the line of the axis is fixed and not its sense, hence the absolute value.
    EXPECT_NEAR(std::fabs(axis[c.axis]), 1.0, 1e-9);
    EXPECT_NEAR(axis.len(), 1.0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(HoleParts, Recognition, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs names to be unique. "drill point" becomes "drill_point", so two
                           // descriptions must not differ in punctuation alone.
                           return CaseName(info.param.name);
                         });

class RecognitionDetails : public HoleTest {};

TEST_F(RecognitionDetails, ConeAndSphereParameters) {
  {
    Results r;
    const MOD_BODY body(makeCountersunkPlate(kPlate, 0.005, 0.010, 90));
    ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
    for (int i = 0; i < r.features.num_entry(); ++i) {
      // The countersunk part also yields the cylinder below the cone, which has no cone parameters
      // to read.
      if (r.features[i]->GetSurfaceType() != 3) continue;
      const auto* cone = dynamic_cast<const FRHoleConeParam*>(r.features[i]->GetHoleParam());
      ASSERT_NE(cone, nullptr);
      // The draft is half the included angle of 90 degrees, in radians.
      EXPECT_NEAR(cone->GetDraftAngle(), kPi / 4, 1e-9);
      // The smaller end radius is the cone's radius; both ends keep theirs.
      EXPECT_NEAR(std::max(cone->GetRadiusAtExtent1(), cone->GetRadiusAtExtent2()), 0.010, kTol);
      EXPECT_NEAR(std::min(cone->GetRadiusAtExtent1(), cone->GetRadiusAtExtent2()), 0.005, kTol);
    }
  }
  {
    FRHoleRecogControls controls;
    controls.SetRecognizeSphericalHolesFlag(1);
    Results r;
    const MOD_BODY body(makeSphericalBottomPlate(kPlate, 0.005, 0.01));
    ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, &controls).ok());
    const FRHoleTorusParam* sphere = nullptr;
    for (int i = 0; i < r.features.num_entry(); ++i) {
      // Spheres have a surface type of their own but keep their data in a torus parameter block,
      // hence the cast to that type.
      if (r.features[i]->GetSurfaceType() == 7) {
        sphere = dynamic_cast<const FRHoleTorusParam*>(r.features[i]->GetHoleParam());
      }
    }
    ASSERT_NE(sphere, nullptr);
    EXPECT_NEAR(sphere->GetMinorRadius(), 0.005, kTol);
    // The profile arc of the bottom: centred on the sphere's centre, ending at its pole.
    EXPECT_TRUE(sphere->GetTorusCenterPoint() == FRPosition(0.05, 0.05, kTop - 0.01));
    // The pole lies one radius below the centre: 0.02 - 0.01 - 0.005 = 0.005.
    EXPECT_TRUE(sphere->GetTorusEndPoint() == FRPosition(0.05, 0.05, kTop - 0.015));
  }
  {
    Results r;
    const MOD_BODY body(makeFilletedHolePlate(kPlate, 0.005, 0.001));
    ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
    for (int i = 0; i < r.features.num_entry(); ++i) {
      const auto* torus = dynamic_cast<const FRHoleTorusParam*>(r.features[i]->GetHoleParam());
      // The cylinder under the fillet has a different parameter block, so the cast gives null and
      // it is passed over.
      if (!torus) continue;
      EXPECT_NEAR(torus->GetMinorRadius(), 0.001, kTol);
      // The fillet arc's centre lies 0.006 from the axis, 0.001 below the top face.
      const FRPosition centre = torus->GetTorusCenterPoint();
      // The distance is taken in the xy plane because the arc's centre may lie at any angle round
      // the axis.
      EXPECT_NEAR(std::hypot(centre.x() - 0.05, centre.y() - 0.05), 0.006, 1e-6);
      EXPECT_NEAR(centre.z(), kTop - 0.001, 1e-6);
      // The end point lies on the arc, so it is one minor radius from the centre.
      EXPECT_NEAR(centre.distance(torus->GetTorusEndPoint()), 0.001, 1e-6);
    }
  }
}

TEST_F(RecognitionDetails, EndFacesAndSupportFaces) {
  const MOD_BODY body(makeBlindHolePlate(kPlate, 0.005, 0.012));
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  ASSERT_EQ(r.features.num_entry(), 1);
  const FRHoleFeature* f = r.features[0];
  // The floor is at 0.02 - 0.012 = 0.008. Testing both the low and the high side of the box keeps
  // only a flat horizontal face at that height; the plate's side walls reach from 0 to 0.02.
  const std::vector<int> floor = FacesWhere(body, [](const MOD_FACE& face) {
    return face.analytic_type() == mil_surf_plane &&
           std::fabs(face.get_box().low().z() - 0.008) < 1e-9 &&
           std::fabs(face.get_box().high().z() - 0.008) < 1e-9;
  });
  // The low side alone is enough here, as no part of the plate lies above kTop.
  const std::vector<int> top = FacesWhere(body, [](const MOD_FACE& face) {
    return face.analytic_type() == mil_surf_plane &&
           std::fabs(face.get_box().low().z() - kTop) < 1e-9;
  });
  ASSERT_EQ(floor.size(), 1u);
  ASSERT_EQ(top.size(), 1u);
  // Which end is number 1 depends on the axis direction, so the faces of both ends are joined
  // before comparing. The open end adds none, which leaves just the floor.
  AFRList<int> ends = f->GetEndFaces1();
  ends.add(f->GetEndFaces2());
  EXPECT_EQ(TagsOf(ends), floor);
  // The floor is just the hole's disc: no extended end face.
  EXPECT_EQ(f->GetExtendedEndFaces().num_entry(), 0);
  // Support faces surround an end where end faces close it, so here they are the top face round
  // the rim.
  AFRList<int> supports = f->GetSupportEndFaces1();
  supports.add(f->GetSupportEndFaces2());
  EXPECT_EQ(TagsOf(supports), top);
  EXPECT_EQ(TagsOf(f->GetShellFaces()), FacesWhere(body, Cylindrical(0.005)));
}

TEST_F(RecognitionDetails, SetupDirectionAndDiameterFilters) {
  const MOD_BODY cross(makeCrossHolePlate(kPlate, 0.005, 0.002, 0.01));
  struct Filter {
    FRVector direction;
    // With 0 the direction is handed over but rejects nothing, as the third entry shows.
    int useAsFilter;
    double limit;
    int count;
  };
  // The part has a vertical hole of diameter 0.010 and a side hole of diameter 0.004. A zero
  // direction filters nothing even with the flag set, and 1e100 stands for no diameter limit.
  // Along z only the vertical hole remains, along y neither does. A limit of 0.0099 drops the
  // vertical hole and keeps the side hole.
  const Filter kFilters[] = {
      {FRVector(), 1, 1e100, 2},
      {FRVector(0, 0, -1), 1, 1e100, 1},  // along the vertical hole, against its axis too
      {FRVector(0, 0, 1), 0, 1e100, 2},   // a direction that does not filter
      {FRVector(0, 1, 0), 1, 1e100, 0},
      {FRVector(), 1, 0.010, 2},  // exactly the larger diameter passes
      {FRVector(), 1, 0.0099, 1},
  };
  for (const Filter& filter : kFilters) {
    FRHoleRecogControls controls;
    controls.SetSetupDirection(filter.direction, filter.useAsFilter);
    controls.SetUpperLimitDiameter(filter.limit);
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(cross.data(), r.features, &controls).ok());
    EXPECT_EQ(r.features.num_entry(), filter.count) << filter.direction.z() << " " << filter.limit;
  }
}

TEST_F(RecognitionDetails, FaceKindsAreCachedForTheRunOnly) {
  const MOD_BODY body(makeDrilledHolePlate(kPlate, 0.005, 0.015, 118));
  FRHoleRecognizer recognizer;
  const std::vector<int> walls = FacesWhere(body, Cylindrical(0.005));
  ASSERT_EQ(walls.size(), 1u);
  // Starts at a value that is no answer, so the check below proves that the call wrote it.
  int kind = -1;
  EXPECT_EQ(recognizer.GetFaceKind(MOD_FACE(walls[0]), kind), 1);
  // Cylinders count as cones in the face kinds, although their segments have a surface type of
  // their own.
  EXPECT_EQ(kind, FRHOLE_FACE_CONE);
  // Classifying a face leaves the result on its entity as an attribute, which later queries can
  // find.
  ASSERT_NE(FindHoleFaceKindAttribute(MOD_FACE(walls[0]).entity()), nullptr);
  const std::vector<int> planes = FacesWhere(body, Planar());
  // A face that belongs to no hole is still a successful query: the call returns 1 and the kind
  // says none.
  EXPECT_EQ(recognizer.GetFaceKind(MOD_FACE(planes[0]), kind), 1);
  EXPECT_EQ(kind, FRHOLE_FACE_NONE);
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  // A full recognition clears the attribute at its end, even though a separate recogniser object
  // put it there.
  EXPECT_EQ(FindHoleFaceKindAttribute(MOD_FACE(walls[0]).entity()), nullptr);
}

TEST_F(RecognitionDetails, DisconnectedPiecesCombine) {
  // A slot across a through hole leaves two pieces of its wall, each 2 acos(0.4) round.
  const MOD_BODY body(makeSlottedHolePlate(kPlate, 0.005, 0.004));
  // The slot's sides lie 0.002 from the axis, half its width of 0.004. Each remaining arc
  // therefore spans 2 acos(0.4), about 2.32 rad.
  const double piece = 2 * std::acos(0.002 / 0.005);
  {
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
    ASSERT_EQ(r.features.num_entry(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r.features[i]->GetPartialFlag(), 1);
      EXPECT_NEAR(r.features[i]->GetHoleParam()->GetWrapAngle(), piece, 1e-6);
    }
  }
  FRHoleRecogControls controls;
  controls.SetCombineDisconnectedHolesFlag(1);
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, &controls).ok());
  ASSERT_EQ(r.features.num_entry(), 1);
  const FRHoleFeature* f = r.features[0];
  EXPECT_EQ(f->GetCombinedFlag(), 1);
  EXPECT_TRUE(SameSet(TagsOf(f->GetShellFaces()), FacesWhere(body, Cylindrical(0.005))));
  // Combining adds the wraps of the pieces, about 4.64 rad in all, and leaves out the gaps made by
  // the slot. The depth is not added up and stays at the plate's thickness.
  EXPECT_NEAR(f->GetHoleParam()->GetWrapAngle(), 2 * piece, 1e-6);
  EXPECT_NEAR(f->GetHoleParam()->GetDepth(), 0.02, kTol);
}

TEST_F(RecognitionDetails, LocalRecognitionFromOneFace) {
  const MOD_BODY body(makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006));
  const std::vector<int> narrow = FacesWhere(body, Cylindrical(0.005));
  const std::vector<int> wide = FacesWhere(body, Cylindrical(0.009));
  ASSERT_EQ(narrow.size(), 1u);
  ASSERT_EQ(wide.size(), 1u);
  struct LocalCase {
    std::vector<int> selection;
    // Mode 0 keeps to the holes of the selected faces; in this table modes 1 and 2 both bring in
    // the coaxial counterbore.
    int mode;
    int count;
  };
  const LocalCase kLocal[] = {
      {narrow, 1, 2},  // the coaxial counterbore follows
      {narrow, 0, 1},
      {narrow, 2, 2},
      {{narrow[0], wide[0]}, 0, 2},
      {{narrow[0], narrow[0]}, 0, 1},  // the second leaves the selection with the first hole
  };
  for (const LocalCase& lc : kLocal) {
    Results r;
    // The second argument is the switch for neighbouring faces, off here so that only the mode and
    // the selection decide the count.
    const FRHoleLocalControls local(lc.mode, 0);
    ASSERT_TRUE(FRHoleRecognizeHolesLocal(ListOf(lc.selection), r.features, nullptr, &local).ok());
    EXPECT_EQ(r.features.num_entry(), lc.count) << "mode " << lc.mode;
  }
  // A plane selected with its neighbours included reaches the hole through it.
  const std::vector<int> bottom = FacesWhere(body, [](const MOD_FACE& f) {
    // Only the bottom face has its whole box at z 0; the step and the top lie higher and the side
    // walls reach up to the top.
    return f.analytic_type() == mil_surf_plane && f.get_box().high().z() < 1e-9;
  });
  ASSERT_EQ(bottom.size(), 1u);
  Results r;
  const FRHoleLocalControls adjacent(0, 1);
  ASSERT_TRUE(FRHoleRecognizeHolesLocal(ListOf(bottom), r.features, nullptr, &adjacent).ok());
  // The bottom face touches only the narrow hole, and mode 0 does not go on to the counterbore.
  EXPECT_EQ(r.features.num_entry(), 1);
}

class EndSide : public HoleTest {};

TEST_F(EndSide, MaterialSideOfAHoleAndABoss) {
  struct Part {
    PK_BODY_t body;
    // 1 for the hole and 2 for the pin.
    int side;
  };
  FRHoleRecogControls controls;
  // Set for both parts: the pin is not reported without it, and the plate with the hole still
  // gives a single feature.
  controls.SetBossFlag(1);
  const Part kParts[] = {{makeThroughHolePlate(HolePlate(), 0.005), 1},
                         {makePinPlate(HolePlate(), 0.005, 0.01), 2}};
  for (const Part& part : kParts) {
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(part.body, r.features, &controls).ok());
    ASSERT_EQ(r.features.num_entry(), 1);
    FRHoleFeature* f = r.features[0];
    const MOD_COEDGE a(f->GetEndCoedges1()[0]);
    const MOD_COEDGE b(f->GetEndCoedges2()[0]);
    int side = -1;
    ClassifyHoleEndSide(f->GetHoleParam(), a, b, &side);
    EXPECT_EQ(side, part.side);
    // Reset so that the two calls with a null parameter block and a null coedge can be seen to
    // leave the output alone.
    side = -1;
    ClassifyHoleEndSide(nullptr, a, b, &side);
    ClassifyHoleEndSide(f->GetHoleParam(), MOD_COEDGE(), b, &side);
    EXPECT_EQ(side, -1);
    // Depths per end only for mixed segments.
    double d1 = -5, d2 = -5;
    // The value -5 is no possible depth; finding it again afterwards shows that d1 was not
    // written.
    int s1 = -5, s2 = -5;
    GetMixedHoleEndDepths(&f, &d2, &d1, &s2, &s1);
    EXPECT_EQ(d1, -5);
  }
}

TEST_F(EndSide, VertexPropagationFindsTheSameSegments) {
  const MOD_BODY body(makeCounterboredPlate(HolePlate(), 0.005, 0.009, 0.006));
  FRHoleRecogControls controls;
  controls.SetVertexPropagationFlag(1);
  Results plain, propagated;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), plain.features, nullptr).ok());
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), propagated.features, &controls).ok());
  ASSERT_EQ(propagated.features.num_entry(), plain.features.num_entry());
  for (int i = 0; i < plain.features.num_entry(); ++i) {
    // Compared index by index and tag by tag without sorting, so vertex propagation must also keep
    // the order of the features and of their faces.
    EXPECT_EQ(TagsOf(propagated.features[i]->GetShellFaces()),
              TagsOf(plain.features[i]->GetShellFaces()));
    EXPECT_NEAR(propagated.features[i]->GetHoleParam()->GetDepth(),
                plain.features[i]->GetHoleParam()->GetDepth(), 1e-12);
  }
}

class TorusEnds : public HoleTest {};

// The fillet round the rim of a hole: its two loops, taken as one boundary, split by the
// torus's tube parameter into the loop on the top face and the loop on the wall.
TEST_F(TorusEnds, BoundaryOfAFilletSplitsByTubeParameter) {
  const HolePlate plate;
  const MOD_BODY body(fr::fixtures::makeFilletedHolePlate(plate, 0.005, 0.001));
  FRHoleRecognizer recognizer;
  const std::vector<int> tori = FacesWhere(body, [&](const MOD_FACE& f) {
    int kind = 0;
    // The kind is only looked at when the query succeeds, so a failed one cannot pass by way of an
    // old value.
    return recognizer.GetFaceKind(f, kind) && kind == FRHOLE_FACE_SPLINE_TORUS;
  });
  ASSERT_EQ(tori.size(), 1u);
  // The candidate is put together by hand with just what the split needs: the face kind, the shell
  // face and the boundary.
  FRHoleCandidate c;
  c.faceKind = FRHOLE_FACE_SPLINE_TORUS;
  c.shellFaces.push(tori[0]);
  MODENT_LIST outer, inner;
  MOD_FACE(tori[0]).all_coedges(&outer, &inner);
  AFRList<int> coedges;
  // Both rims arrive in the outer list, one closed coedge each, which the count of 2 below
  // confirms.
  for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
  ASSERT_EQ(coedges.num_entry(), 2);
  // The candidate owns the boundary, so it lives as long as the checks that use it.
  c.partialBoundary = std::make_unique<FRBoundary>(coedges);
  // Every fin of a fillet faces the hole's axis: not a mixed boundary.
  EXPECT_EQ(recognizer.IsMixedTorusBoundary(c), 0);
  AFRList<int> end1, end2;
  recognizer.SplitTorusBoundaryEnds(c, end1, end2);
  ASSERT_EQ(end1.num_entry(), 1);
  ASSERT_EQ(end2.num_entry(), 1);
  // A rim is level, so the z of its middle tells which loop it is. Either list may hold either
  // loop, hence the max and min: 0.02 on the top face and 0.019 on the wall.
  const double z1 = MOD_COEDGE(end1[0]).mid_pos().z();
  const double z2 = MOD_COEDGE(end2[0]).mid_pos().z();
  EXPECT_NEAR(std::max(z1, z2), plate.dz, 1e-9);
  EXPECT_NEAR(std::min(z1, z2), plate.dz - 0.001, 1e-9);
  // The rim is a circle about the hole's axis, and not about a line beside it.
  const MOD_CURVE rim = MOD_COEDGE(end1[0]).edge().geometry();
  FRPosition centre;
  FRVector circleAxis;
  EXPECT_EQ(recognizer.IsCircleAboutAxis(rim, centre, FRVector(0, 0, 1),
                                         FRPosition(plate.x, plate.y, 0), circleAxis),
            1);
  // The direction is right but the base point is moved by 0.01, so a parallel axis alone must not
  // be accepted.
  EXPECT_EQ(recognizer.IsCircleAboutAxis(rim, centre, FRVector(0, 0, 1),
                                         FRPosition(plate.x + 0.01, plate.y, 0), circleAxis),
            0);
  // Non-toroidal candidates are left alone.
  c.faceKind = FRHOLE_FACE_CONE;
  EXPECT_EQ(recognizer.IsMixedTorusBoundary(c), 0);
  // A marker tag in a list given as both outputs shows that the call neither clears nor fills it.
  AFRList<int> untouched = ListOf({42});
  recognizer.SplitTorusBoundaryEnds(c, untouched, untouched);
  EXPECT_EQ(TagsOf(untouched), (std::vector<int>{42}));
  AFRList<int> one = ListOf({end1[0]});
  AFRList<int> out;
  // With a single coedge there is nothing to choose between, so it comes back as it went in.
  recognizer.SelectExtremeEndCoedges(one, centre, FRVector(0, 0, 1), out);
  EXPECT_EQ(TagsOf(out), TagsOf(one));
}

}  // namespace
}  // namespace fr::holes_test
