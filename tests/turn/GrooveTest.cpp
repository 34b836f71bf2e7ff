// Grooves found on turned parts: their names, counts, places, walls, orientation classes and
// dimensions as the parts were built, nested grooves and their parents, virtual grooves and
// their reference positions, the host's limits, and what a run leaves behind.

#include "GrooveTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "modeler/handles/MDLEntList.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrProfile.h"

#include <cmath>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

constexpr double kTol = 1e-7;

class Grooves : public TurnTest {
 protected:
  void TearDown() override {
    AafrGrooveRecogniser::RemoveMaxFeatureAttribute();
    RemovePartLinkAttribute();
    TurnTest::TearDown();
  }
};

struct Expected {
  const char* name;
  int type;
  int orientation;
  int isVirtual;
  // Output order: bottom width, parallel-wall distance, top width, smaller depth, height,
  // bottom radius (-1: not measured).
  std::vector<double> dims;
};

struct Case {
  const char* name;
  TurnSection section;
  GrooveRun::Options options;
  std::vector<Expected> grooves;  // in the order accepted
};

GrooveRun::Options With(void (*set)(AafrTurnControls&)) {
  GrooveRun::Options o;
  set(o.controls);
  return o;
}

TEST_F(Grooves, OnTurnedParts) {
  const double vee = 0.005 * std::tan(20.0 * 3.14159265358979323846 / 180.0);
  const Case cases[] = {
      {"plain shaft", PlainShaft(), {}, {}},
      {"square groove",
       SquareGrooveShaft(),
       {},
       {{"OD Square Groove", 0, 0, 0, {0.005, 0.005, 0.005, 0.003, 0.003, 0.017}}}},
      {"nested grooves, the inner one first",
       NestedGrooveShaft(),
       {},
       {{"OD Square Groove", 0, 0, 0, {0.002, 0.002, 0.002, 0.001, 0.001, 0.016}},
        {"OD Square Groove", 0, 0, 0, {0.005, 0.005, 0.005, 0.003, 0.003, 0.017}}}},
      {"obround groove",
       ObroundGrooveShaft(),
       {},
       {{"OD Obround Groove", 0, 0, 0, {0.006, 0.006, 0.006, 0.008, 0.008, -1.0}}}},
      {"V groove of 40 degrees, limit 60",
       VeeGrooveShaft(40.0),
       With([](AafrTurnControls& c) { c.veeGrooveRecognition = 1; }),
       {{"OD V Groove", 0, 3, 0, {0.0, -1.0, 2 * vee, 0.005, 0.005, -1.0}}}},
      {"V groove exactly at its limit",
       VeeGrooveShaft(40.0),
       With([](AafrTurnControls& c) {
         c.veeGrooveRecognition = 1;
         c.veeGrooveMaxAngle = 40.0;
       }),
       {{"OD V Groove", 0, 3, 0, {0.0, -1.0, 2 * vee, 0.005, 0.005, -1.0}}}},
      {"V groove over its limit",
       VeeGrooveShaft(40.0),
       With([](AafrTurnControls& c) {
         c.veeGrooveRecognition = 1;
         c.veeGrooveMaxAngle = 30.0;
       }),
       {}},
      {"V groove without V recognition", VeeGrooveShaft(40.0), {}, {}},
      {"radius groove",
       RadiusGrooveShaft(),
       With([](AafrTurnControls& c) { c.radiusGrooveRecognition = 1; }),
       {{"OD Radius Groove", 0, 1, 0, {0.0, -1.0, 0.008, 0.004, 0.004, -1.0}}}},
      {"radius groove without radius recognition", RadiusGrooveShaft(), {}, {}},
      {"groove at a step",
       StepGrooveShaft(),
       {},
       {{"OD Square Groove", 0, 0, 1, {0.005, 0.005, 0.005, 0.003, 0.003, 0.015}}}},
      {"face groove",
       FaceGrooveShaft(),
       {},
       {{"RF Square Groove", 2, 1, 0, {0.004, 0.004, 0.004, 0.003, 0.003, -1.0}}}},
      {"bore groove",
       BoreGrooveShaft(),
       {},
       {{"ID Square Groove", 5, 0, 0, {0.005, 0.005, 0.005, 0.003, 0.003, 0.011}}}},
      {"filleted floor corner",
       ChamferFilletShaft(),
       {},
       {{"OD Square Groove", 0, 0, 0, {0.005, 0.006, 0.006, 0.004, 0.004, 0.016}}}},
      {"dovetail groove",
       DoveTailShaft(),
       With([](AafrTurnControls& c) { c.doveTailGrooveRecognition = 1; }),
       {{"OD DoveTail Groove", 0, 0, 0, {0.007, -1.0, 0.005, 0.004, 0.004, 0.016}}}},
      {"dovetail groove within a width limit",
       DoveTailShaft(),
       With([](AafrTurnControls& c) {
         c.doveTailGrooveRecognition = 1;
         c.grooveMaxBaseWidthCheck = 1;
         c.grooveMaxBaseWidth = 0.0051;
       }),
       {{"OD DoveTail Groove", 0, 0, 0, {0.007, -1.0, 0.005, 0.004, 0.004, 0.016}}}},
      {"dovetail groove wider than the limit",
       DoveTailShaft(),
       With([](AafrTurnControls& c) {
         c.doveTailGrooveRecognition = 1;
         c.grooveMaxBaseWidthCheck = 1;
         c.grooveMaxBaseWidth = 0.0045;
       }),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrooveRun run(c.section, c.options);
    ASSERT_TRUE(run.placed);
    EXPECT_EQ(run.matchResult, 1);
    EXPECT_EQ(run.sidesResult, 1);
    ASSERT_EQ(run.grooves.size(), c.grooves.size());
    for (size_t i = 0; i < c.grooves.size(); ++i) {
      const Expected& e = c.grooves[i];
      const AafrFeature& g = *run.grooves[i];
      SCOPED_TRACE(i);
      EXPECT_STREQ(g.GetName(), e.name);
      EXPECT_EQ(g.GetCategory(), 0);
      EXPECT_EQ(g.GetGrooveType(), e.type);
      EXPECT_EQ(g.GetOrientationClass(), e.orientation);
      EXPECT_EQ(const_cast<AafrFeature&>(g).IsVirtualGroove(), e.isVirtual);
      const std::vector<double> dims = Dimensions(g);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(dims[k], e.dims[k], kTol) << "dimension " << k;
      EXPECT_NE(g.GetBody().data(), 0) << "the groove's own body";
    }
  }
}

TEST_F(Grooves, WallsAndDirectionOfASquareGroove) {
  GrooveRun run(SquareGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 1u);
  const AafrFeature& g = *run.grooves[0];
  EXPECT_EQ(g.GetFirstWallIndex(), 0);
  EXPECT_EQ(g.GetBottomIndex(), 1);
  EXPECT_EQ(g.GetSecondWallIndex(), 2);
  EXPECT_EQ(g.GetDirection(), FRUnitVector(0, 1, 0));
  EXPECT_EQ(g.GetNumEdges(), 3);
  // The candidate region was shoulder, wall, corner, floor, corner, wall, shoulder.
  EXPECT_EQ(run.regionLengths, std::vector<int>{7});
  // Once filled, the profile is the plain shaft's.
  EXPECT_EQ(RingText(*run.recogniser().GetProfile()), "+C+E+G+A");
}

TEST_F(Grooves, TheGroovesOwnBodyIsTheQuarterOfTheRingThatFillsIt) {
  // 5 mm wide and 3 mm deep in a shaft of radius 20 mm: the quarter of the ring from radius 17
  // to 20 mm, closed by the two half planes the profile solid is cut on.
  GrooveRun run(SquareGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 1u);
  const MOD_BODY body = run.grooves[0]->GetBody();
  ASSERT_NE(body.data(), 0);
  double volume = 0.0;
  ASSERT_EQ(body.volume(volume), 1);
  const double inner = kR - 0.003;
  EXPECT_NEAR(volume, 3.14159265358979323846 / 4 * (kR * kR - inner * inner) * 0.005, 1e-12);
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  EXPECT_EQ(faces.num_ents(), 6);
  // In the profile's frame it lies where the profile solid does: y from 0, z up to 0.
  const FRBox box = body.get_box();
  EXPECT_NEAR(box.low().y(), 0.0, 1e-6);
  EXPECT_NEAR(box.high().z(), 0.0, 1e-6);
  EXPECT_NEAR(box.high().y() - box.low().z(), 2 * kR, 1e-6);
}

TEST_F(Grooves, AnInnerGrooveIsLinkedToTheGrooveItSitsIn) {
  GrooveRun run(NestedGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 2u);
  EXPECT_EQ(run.grooves[0]->GetParent(), run.grooves[1]);
  EXPECT_EQ(run.grooves[1]->GetParent(), nullptr);
}

// The groove at a step closes its opening at the lower shoulder's radius on its first wall;
// its top width runs from the last vertex to that point.
TEST_F(Grooves, ReferencePositionOfAVirtualGroove) {
  GrooveRun run(StepGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 1u);
  const AafrFeature& g = *run.grooves[0];
  EXPECT_EQ(g.GetReferenceEdgeIndex(), 0);
  EXPECT_EQ(g.GetReferencePosition(), FRPosition(0.05, 0.018, 0.0));
  EXPECT_EQ(g.GetTrimAtStart(), 0);
  EXPECT_EQ(g.GetTrimAtEnd(), 0);
  EXPECT_EQ(g.HasOpeningReference(), 1);
  EXPECT_EQ(RingText(*run.recogniser().GetProfile()), "+C+E+G-E+G+A");
}

// Limits of the host: the outer-diameter limit wins over the general one, and the side
// limits of an outer groove hold on the library's grooves and on the generic pass alike,
// though the generic pass runs before the sides are known.
TEST_F(Grooves, HostLimits) {
  struct Case {
    const char* name;
    void (*set)(AafrTurnControls&);
    size_t grooves;
  };
  const Case cases[] = {
      {"general limit above the width",
       [](AafrTurnControls& c) {
         c.grooveMaxBaseWidthCheck = 1;
         c.grooveMaxBaseWidth = 0.01;
       },
       1},
      {"general limit below the width",
       [](AafrTurnControls& c) {
         c.grooveMaxBaseWidthCheck = 1;
         c.grooveMaxBaseWidth = 0.004;
       },
       0},
      {"outer-diameter limit below the width, general above",
       [](AafrTurnControls& c) {
         c.grooveMaxBaseWidthCheck = 1;
         c.grooveMaxBaseWidth = 0.01;
         c.grooveMaxBaseWidthODCheck = 1;
         c.grooveMaxBaseWidthOD = 0.004;
       },
       0},
      {"outer-diameter limit above the width",
       [](AafrTurnControls& c) {
         c.grooveMaxBaseWidthODCheck = 1;
         c.grooveMaxBaseWidthOD = 0.01;
       },
       1},
      {"inner-diameter and face limits do not touch an outer groove",
       [](AafrTurnControls& c) {
         c.grooveMaxBaseWidthIDCheck = 1;
         c.grooveMaxBaseWidthID = 0.001;
         c.faceGrooveMaxBaseWidthCheck = 1;
         c.faceGrooveMaxBaseWidth = 0.001;
       },
       1},
      {"lead angle below that of radial walls",
       [](AafrTurnControls& c) {
         c.grooveLeadAngleCheck = 1;
         c.grooveLeadAngle = 10.0;
       },
       1},
      {"lead angle above that of radial walls",
       [](AafrTurnControls& c) {
         c.grooveLeadAngleCheck = 1;
         c.grooveLeadAngle = 95.0;
       },
       0},
  };
  for (const bool library : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (library ? ", library" : ", generic pass alone"));
      GrooveRun::Options o = With(c.set);
      o.library = library;
      // With the library the generic pass is off, so that only the library's grooves count.
      if (library) o.controls.genericGrooveRecognition = 0;
      GrooveRun run(SquareGrooveShaft(), o);
      EXPECT_EQ(run.grooves.size(), c.grooves);
    }
  }
}

// Excluded faces keep a groove away; the floor's face counts only through the walls.
TEST_F(Grooves, ExcludedFaces) {
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "a wall excluded" : "the floor excluded");
    const MOD_BODY part(fixtures::makeTurnedPart(SquareGrooveShaft()));
    // The wall at x = 0.04 and the floor at radius 0.017.
    int excluded = 0;
    FRMap<int, int> identity;
    for (int f : FacesOf(part)) {
      identity.SetAt(f, f);
      const FRBox box = MOD_FACE(f).get_box();
      const bool isWall =
          std::fabs(box.low().x() - 0.04) < 1e-7 && std::fabs(box.high().x() - 0.04) < 1e-7;
      const bool isFloor =
          std::fabs(box.high().y() - 0.017) < 1e-7 && std::fabs(box.low().x() - 0.04) < 1e-7;
      if (wall ? isWall : isFloor) excluded = f;
    }
    ASSERT_NE(excluded, 0);
    TfrCallBackScope scope;
    scope.Install(&AafrGrooveSignatureCallback);
    auto r = std::make_unique<AafrGrooveRecogniser>(part);
    r->SetFaceMap(identity);
    AFRList<int> list;
    list.push(excluded);
    r->SetExcludedFaces(list);
    ASSERT_EQ(r->SetTurningAxis(FRPosition(0, 0, 0), FRXAxis, FRZAxis), 1);
    (void)r->BuildProfile();
    (void)r->PrepareProfile();
    AFR_Lin_List regions, grooves;
    (void)r->FindGrooveRegions(regions);
    EXPECT_EQ(r->MatchGrooves(regions, grooves), 1);
    EXPECT_EQ(grooves.num_entry(), wall ? 0 : 1);
    for (int i = 0; i < regions.num_entry(); ++i) delete static_cast<AafrFeature*>(regions[i]);
    for (int i = 0; i < grooves.num_entry(); ++i) delete static_cast<AafrFeature*>(grooves[i]);
    MOD_BODY work = r->GetBody();
    r.reset();
    (void)work.delete_body();
    scope.Restore();
  }
}

// Without the library only the generic rule is left; it finds the square groove and names
// its place from the sides around it.
TEST_F(Grooves, TheGenericPassAlone) {
  GrooveRun::Options o;
  o.library = false;
  GrooveRun run(SquareGrooveShaft(), o);
  ASSERT_EQ(run.grooves.size(), 1u);
  EXPECT_STREQ(run.grooves[0]->GetName(), "Generic Groove");
  EXPECT_EQ(run.grooves[0]->GetGrooveType(), 0);
  o.controls.genericGrooveRecognition = 0;
  GrooveRun none(SquareGrooveShaft(), o);
  EXPECT_TRUE(none.grooves.empty());
}

int StopAtFirstGroove(unsigned code, AFR_Lin_List* data) {
  if (code == 12) return 0;
  return AafrGrooveSignatureCallback(code, data);
}

TEST_F(Grooves, AHostStopEndsTheMatchingPass) {
  GrooveRun::Options o;
  o.callback = &StopAtFirstGroove;
  GrooveRun run(NestedGrooveShaft(), o);
  EXPECT_EQ(run.matchResult, 0);
  EXPECT_EQ(run.grooves.size(), 1u) << "the groove accepted before the stop";
}

// The concave-angle rule holds for the matching pass that asked for it, not for later runs.
TEST_F(Grooves, TheConcaveAngleRuleEndsWithItsPass) {
  GrooveRun::Options o;
  o.concaveAngle = 170.0;
  { GrooveRun run(SquareGrooveShaft(), o); }
  EXPECT_EQ(AafrVertex::IsConcaveAngleOn(), 0);
}

// A run deletes what it made: no body is left but the working copy it hands on, which the
// run helper deletes with the part.
TEST_F(Grooves, NothingIsLeftBehind) {
  const int before = SessionBodies();
  { GrooveRun run(NestedGrooveShaft()); }
  EXPECT_EQ(SessionBodies(), before);
}

// After every fill, each face of the working copy links to itself.
TEST_F(Grooves, WorkingCopyFacesLinkToThemselves) {
  GrooveRun run(NestedGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 2u);
  for (int f : FacesOf(run.recogniser().GetBody())) {
    EXPECT_EQ(GetHcsLink(MOD_FACE(f)).data(), f);
  }
}

}  // namespace
}  // namespace fr::turn_test
