// The modeler's simplified-geometry queries run on this folder's tests through the hook
// registered at load: spline faces and edges get records in the stored text form, the
// second recogniser adds extrusions and revolutions, and the modeler's switch reaches both
// tolerance sets.

#include "SimplifyModelSupport.h"
#include "fixtures/SimplifyFixtures.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "simplify/SimTolerance.h"
#include "simplify/sr/SrTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace fr::fixtures;
using fr::simplify::test::Bodies;
using fr::simplify::test::EdgesOf;
using fr::simplify::test::FirstFace;

std::string FaceRecord(int face) {
  const MDLText text = MILAttribMan::QuerySurfaceAttrib(MILEntity(face));
  return text ? std::string(text.get()) : "<none>";
}

std::string EdgeRecord(int edge) {
  const MDLText text = MILAttribMan::QueryCurveAttrib(MILEntity(edge));
  return text ? std::string(text.get()) : "<none>";
}

TEST(SimplifyHook, RegisteredAtLoad) {
  // The modeler's defaults read nothing; this folder's readers do.
  FRPosition p;
  FRVector d;
  // The third number of the text, 2, has to arrive as the y of the point. The reader answers 1
  // when it could read the text.
  EXPECT_EQ(fr::modeler::MILGetSimplification().GetLinearCurveFromDump("1 1 2 3 0 0 1", p, d), 1);
  EXPECT_EQ(p.y(), 2.0);
}

TEST(SimplifyHook, SplineFacesGetRecords) {
  Bodies bodies;
  const int face = FirstFace(bodies.Add(makeSplineCylinderPatch(0.005, 4.0, 0.01)));
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  ASSERT_EQ(MILFace(face).GetSimplifiedSurfaceType(type, simplified).GetStatus(), MIL_STATUS_OK);
  // The cylinder comes back as a cone; only the half angle of 0 checked below tells the two apart.
  EXPECT_EQ(type, MIL_SURFACE_CONE);
  EXPECT_EQ(simplified, 1);
  const std::string record = FaceRecord(face);
  // The space belongs to the check: a record whose code merely starts with the digit 2, such as
  // "20", would not pass.
  ASSERT_EQ(record.substr(0, 2), "2 ") << record;
  FRPosition point;
  FRUnitVector axis;
  // The half angle starts at -1, so the exact comparison with 0.0 can only hold if the call wrote
  // it.
  double radius = 0, half = -1;
  ASSERT_EQ(MILFace(face).GetSimplifiedConeParams(point, radius, half, axis).GetStatus(),
            MIL_STATUS_OK);
  EXPECT_NEAR(radius, 0.005, 1e-8);
  EXPECT_EQ(half, 0.0);
  // Asked again, the face answers from its record.
  ASSERT_EQ(MILFace(face).GetSimplifiedSurfaceType(type, simplified).GetStatus(), MIL_STATUS_OK);
  EXPECT_EQ(type, MIL_SURFACE_CONE);
  // The text must be identical, so a second query may neither drop the record nor write it in
  // another form.
  EXPECT_EQ(FaceRecord(face), record);
}

TEST(SimplifyHook, SecondRecogniserAddsExtrusionsAndRevolutions) {
  Bodies bodies;
  struct Case {
    const char* name;
    PK_BODY_t body;
    MILSurfaceType first, second;
    const char* code;
  };
  // Each row gives the type expected from the first query, the type expected from the second, and
  // the start of the record after both. The plane row is the control: the first query already
  // knows it, and the second must keep that answer.
  const Case cases[] = {
      {"extrusion", makeSplineExtrusion(0.03, 0.01), MIL_SURFACE_OTHER, MIL_SURFACE_EXTRUDE, "6 "},
      {"revolution", makeSplineRevolution(0.01, 4.0), MIL_SURFACE_OTHER, MIL_SURFACE_REVOLVE, "7 "},
      {"plane", makeSplinePlanePatch(0.04, 0.03, 0.0), MIL_SURFACE_PLANE, MIL_SURFACE_PLANE, "1 "},
  };
  for (const Case& c : cases) {
    const int face = FirstFace(bodies.Add(c.body));
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    ASSERT_EQ(MILFace(face).GetSimplifiedSurfaceType(type, simplified).GetStatus(), MIL_STATUS_OK);
    EXPECT_EQ(type, c.first) << c.name;
    // The same variable is overwritten here, so the first answer has to be compared before this
    // call. The record is read only after both queries; for the extrusion the answers go from
    // OTHER to EXTRUDE and the text starts with "6 ".
    ASSERT_EQ(MILFace(face).GetSimplifiedSurfaceType2(type, simplified).GetStatus(), MIL_STATUS_OK);
    EXPECT_EQ(type, c.second) << c.name;
    EXPECT_EQ(FaceRecord(face).substr(0, 2), c.code) << c.name << ": " << FaceRecord(face);
  }
}

TEST(SimplifyHook, SplineEdgesGetRecords) {
  Bodies bodies;
  const PK_BODY_t arc = bodies.Add(makeSplineArc(0.0, 0.0, 0.01, 0.3, 2.0));
  const int edge = EdgesOf(arc).front();
  MILCurveType kind = MIL_CURVE_NONE;
  ASSERT_EQ(MILEdge(edge).GetSimplifiedCurveType(kind, 0).GetStatus(), MIL_STATUS_OK);
  EXPECT_EQ(kind, MIL_CURVE_CIRCLE);
  const std::string record = EdgeRecord(edge);
  // Edge codes are separate from face codes: "2 " stands for a circle here, while on a face it
  // stands for a cone.
  EXPECT_EQ(record.substr(0, 2), "2 ") << record;
  FRPosition centre;
  FRVector axis;
  double radius = 0;
  ASSERT_EQ(MILEdge(edge).GetSimplifiedCircleParams(centre, axis, radius).GetStatus(),
            MIL_STATUS_OK);
  EXPECT_NEAR(radius, 0.01, 1e-9);
  // The arc is built about the origin, so the length of the centre's position vector is its error.
  EXPECT_NEAR(centre.len(), 0.0, 1e-9);

  // An edge of no simple kind keeps the text "0".
  const int wavy = EdgesOf(bodies.Add(makeSplineEllipseArc(0.01, 0.006, 0.0, 6.0))).front();
  ASSERT_EQ(MILEdge(wavy).GetSimplifiedCurveType(kind, 0).GetStatus(), MIL_STATUS_OK);
  EXPECT_EQ(EdgeRecord(wavy), "0");
}

// The switch is state shared by the whole process, so the test turns it off first and ends with it
// on, the state in which the other tests find their kinds.
TEST(SimplifyHook, TheModelersSwitchReachesBothToleranceSets) {
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY, 0), 1);
  EXPECT_EQ(fr::simplify::SimToleranceEnabled(), 0);
  EXPECT_EQ(fr::simplify::sr::TolerancesOn(), 0);
  // With tolerances on, the band around 10 is 0.001 * 10 = 0.01 and would admit the difference of
  // 0.0099; switched off, it has to be refused.
  EXPECT_EQ(srIsRelativelyEqual(10.0099, 10.0), 0);
  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_ALLOW_SIM_GEOMETRY, 1), 1);
  EXPECT_EQ(fr::simplify::SimToleranceEnabled(), 1);
  EXPECT_EQ(fr::simplify::sr::TolerancesOn(), 1);
  // The same pair of numbers is put to the other tolerance set, where it must count as equal
  // again.
  EXPECT_EQ(simIsRelativelyEqual(10.0099, 10.0), 1);
}

}  // namespace
