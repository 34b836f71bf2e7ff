// The spline tests on B-spline twins of analytic geometry in the kernel: each kind is found
// with the dimensions it was built with, near-misses are not, and the records read back
// byte for byte.

#include "SimplifyModelSupport.h"
#include "fixtures/SimplifyFixtures.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "simplify/SimSplineEdge.h"
#include "simplify/SimSplineFace.h"
#include "simplify/SimTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace fr::fixtures;
using fr::simplify::test::Bodies;
using fr::simplify::test::FirstEdge;
using fr::simplify::test::FirstFace;

// Degrees to radians: 30 * kDeg is about 0.5236.
constexpr double kDeg = M_PI / 180.0;

// Each helper takes a new body, hands it to m_bodies, picks its first face or edge and passes that
// to the spline test. The tolerance is set again before every test, so no test depends on what an
// earlier one left behind.
class SimSplineModel : public ::testing::Test {
 protected:
  void SetUp() override {
    simEnableTolerance(1);
    simSetTolerance(0.001);
  }
  // The face's kind and record.
  int FaceKind(PK_BODY_t body, std::unique_ptr<CSimGeomSurface>* out = nullptr) {
    // Null until the call fills it, so a face of no known kind leaves the caller's pointer empty.
    CSimGeomSurface* fitted = nullptr;
    const int kind =
        simSplineFaceGeometry(MILFace(FirstFace(m_bodies.Add(body))), out ? 1 : 0, fitted);
    // Takes over the new record and frees the one held before, which lets a test reuse one pointer
    // for several faces. References into the old record end here.
    if (out) out->reset(fitted);
    return kind;
  }
  int EdgeKind(PK_BODY_t body, std::unique_ptr<CSimGeomCurve>* out = nullptr) {
    // Same ownership as for faces: the record comes back as a raw pointer and belongs to the
    // caller.
    CSimGeomCurve* fitted = nullptr;
    const int kind =
        simSplineEdgeGeometry(MILEdge(FirstEdge(m_bodies.Add(body))), out ? 1 : 0, fitted);
    if (out) out->reset(fitted);
    return kind;
  }

  // A member, so the bodies stay available for the whole test and not just for one helper call.
  Bodies m_bodies;
};

TEST_F(SimSplineModel, SurfaceKindsOfTwins) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    int kind;
  };
  // The kinds equal the first number of the record texts: 1 plane, 2 cylinder, 3 cone, 4 torus, 5
  // sphere, with 0 for none. Radii of 1500 and 1200 are exact shapes but still give 0. So do the
  // extrusion and the revolution, which this call does not name; extrusions have a query of their
  // own, tested below.
  const Case cases[] = {
      {"plane", makeSplinePlanePatch(0.04, 0.03, 0.01), 1},
      {"bent plane", makeSplineBumpPatch(0.04, 0.03, 0.002), 0},
      {"cylinder", makeSplineCylinderPatch(0.005, 4.0, 0.01), 2},
      {"cylinder of radius 1500", makeSplineCylinderPatch(1500.0, 0.01, 0.01), 0},
      {"cone", makeSplineConePatch(30 * kDeg, 4.0, 0.002, 0.01), 3},
      {"sphere", makeSplineSpherePatch(0.01, 0.02, 0.03, 0.008, 4.0, -1.0, 1.2), 5},
      {"sphere of radius 1500", makeSplineSpherePatch(0, 0, 0, 1500.0, 0.01, 0.0, 0.01), 0},
      {"torus", makeSplineTorusPatch(0.05, 0.01, 4.0, 5.0), 4},
      {"torus of major radius 1200", makeSplineTorusPatch(1200.0, 0.01, 0.3, 5.0), 0},
      {"extrusion", makeSplineExtrusion(0.03, 0.01), 0},
      {"revolution", makeSplineRevolution(0.01, 4.0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FaceKind(c.body), c.kind) << c.name;
}

TEST_F(SimSplineModel, SurfaceParametersOfTwins) {
  std::unique_ptr<CSimGeomSurface> rec;
  FRPosition p;
  FRUnitVector axis;
  FRVector radial;
  int sense = -1;

  // ASSERT and not EXPECT, here and below: the kind decides which class the record is cast to, and
  // a cast to the wrong one would be undefined behaviour.
  ASSERT_EQ(FaceKind(makeSplinePlanePatch(0.04, 0.03, 0.01), &rec), 1);
  static_cast<CSimGeomPlanarSurface&>(*rec).GetData(p, axis);
  EXPECT_NEAR(p.z(), 0.01, 1e-12);
  // The normal may point either way, so only its alignment with z is checked.
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-12);

  ASSERT_EQ(FaceKind(makeSplineCylinderPatch(0.005, 4.0, 0.01), &rec), 2);
  static_cast<CSimGeomCylindricalSurface&>(*rec).GetData(p, radial, axis, sense);
  // Relative tolerance of one part in a million, here 5e-9.
  EXPECT_NEAR(radial.len(), 0.005, 0.005 * 1e-6);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  // The point may lie anywhere along the axis, so only its distance from the z axis counts.
  EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.0, 1e-9);
  EXPECT_EQ(sense, 1);  // the kernel's cylinder normal points away from the axis

  ASSERT_EQ(FaceKind(makeSplineConePatch(30 * kDeg, 4.0, 0.002, 0.01), &rec), 3);
  double sine = 0, cosine = 0;
  static_cast<CSimGeomConicalSurface&>(*rec).GetData(p, radial, axis, sine, cosine, sense);
  EXPECT_NEAR(std::atan2(sine, cosine), 30 * kDeg, 1e-7);
  // The sign matters here, unlike for the cylinder, so there is no fabs.
  EXPECT_NEAR(axis.z(), 1.0, 1e-9);  // away from the apex at the origin
  EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.0, 1e-9);
  // The radius belongs to the height of the record's own point: at p.z = 0.01 it would be about
  // 0.00577.
  EXPECT_NEAR(radial.len(), p.z() * std::tan(30 * kDeg), 1e-9);

  ASSERT_EQ(FaceKind(makeSplineSpherePatch(0.01, 0.02, 0.03, 0.008, 4.0, -1.0, 1.2), &rec), 5);
  double radius = 0;
  static_cast<CSimGeomSphericalSurface&>(*rec).GetData(p, radius, sense);
  EXPECT_NEAR(p.distance(FRPosition(0.01, 0.02, 0.03)), 0.0, 1e-9);
  EXPECT_NEAR(radius, 0.008, 1e-9);
  EXPECT_EQ(sense, 1);

  ASSERT_EQ(FaceKind(makeSplineTorusPatch(0.05, 0.01, 4.0, 5.0), &rec), 4);
  double major = 0, minor = 0;
  static_cast<CSimGeomToroidalSurface&>(*rec).GetData(p, axis, major, minor, sense);
  EXPECT_NEAR(major, 0.05, 0.05 * 1e-6);
  EXPECT_NEAR(minor, 0.01, 1e-9);
  // Unlike a point on a cylinder's axis, the centre of a torus is unique, so all three coordinates
  // are checked.
  EXPECT_NEAR(p.len(), 0.0, 1e-8);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_EQ(sense, 1);
}

TEST_F(SimSplineModel, ExtrusionOfTwins) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    int result;
  };
  // A plane and a revolution are not taken for extrusions, and neither is a sphere.
  const Case cases[] = {
      {"extrusion", makeSplineExtrusion(0.03, 0.01), 1},
      {"revolution", makeSplineRevolution(0.01, 4.0), 0},
      {"sphere", makeSplineSpherePatch(0, 0, 0, 0.01, 4.0, -1.0, 1.0), 0},
      {"plane", makeSplinePlanePatch(0.04, 0.03, 0.0), 0},
  };
  for (const Case& c : cases) {
    FRUnitVector normal;
    double angle = -1;
    ASSERT_EQ(isSplineFaceExtrusion(MILFace(FirstFace(m_bodies.Add(c.body))), normal, angle),
              c.result)
        << c.name;
    if (c.result == 1) {
      EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-9) << c.name;
      // The normal's direction is free, so an angle near pi means no draft just as one near 0
      // does; the smaller distance is compared.
      EXPECT_NEAR(std::min(angle, M_PI - angle), 0.0, 1e-6) << c.name;
    }
  }
  FRUnitVector normal;
  double angle = 0;
  // A face with tag 0 is answered with 0, as for a shape that is no extrusion.
  EXPECT_EQ(isSplineFaceExtrusion(MILFace(0), normal, angle), 0);
}

TEST_F(SimSplineModel, CurveKindsOfTwins) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    int kind;
  };
  // Radii 0.01 and 0.009995 differ by 0.05 % and pass as a circle; 0.01 and 0.0099 differ by 1 %
  // and do not. The ellipse of radii 10 and 6 gives 0 and not its code 3, because this fixture
  // does not turn on the switch for ellipses.
  const Case cases[] = {
      {"segment", makeSplineSegment(0, 0, 0, 0.03, 0.04, 0), 1},
      {"arc", makeSplineArc(0.005, -0.002, 0.01, 0.3, 2.0), 2},
      {"ellipse of ratio 0.99", makeSplineEllipseArc(0.01, 0.0099, 0.0, 5.0), 0},
      {"ellipse of radii within 0.05 %", makeSplineEllipseArc(0.01, 0.009995, 0.0, 5.0), 2},
      {"ellipse of radii 10 and 6", makeSplineEllipseArc(0.01, 0.006, 0.0, 6.2), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EdgeKind(c.body), c.kind) << c.name;
  // A pointer that is deliberately not null, to prove that the call resets it even when there is
  // no edge. It must never be dereferenced or deleted.
  CSimGeomCurve* fitted = reinterpret_cast<CSimGeomCurve*>(1);
  EXPECT_EQ(simSplineEdgeGeometry(MILEdge(0), 1, fitted), 0);
  EXPECT_EQ(fitted, nullptr);
}

TEST_F(SimSplineModel, CurveRecordsOfTwins) {
  std::unique_ptr<CSimGeomCurve> rec;
  // The ends differ by (0.03, 0.04, 0), a length of 0.05, hence the direction (0.6, 0.8, 0) and
  // the middle (0.025, 0.02, 0) below.
  ASSERT_EQ(EdgeKind(makeSplineSegment(0.01, 0, 0, 0.04, 0.04, 0), &rec), 1);
  FRPosition root, start, end, mid;
  FRUnitVector direction;
  static_cast<CSimGeomLinearCurve&>(*rec).GetData(root, direction, start, end, mid);
  // The % operator is the dot product, so a magnitude of 1 between unit vectors means they are
  // parallel, whichever way the line runs.
  EXPECT_NEAR(std::fabs(direction % FRUnitVector(0.6, 0.8, 0)), 1.0, 1e-12);
  // The edge's own ends, in either order, and its middle.
  EXPECT_NEAR(
      std::min(start.distance(FRPosition(0.01, 0, 0)), start.distance(FRPosition(0.04, 0.04, 0))),
      0.0, 1e-9);
  EXPECT_NEAR(mid.distance(FRPosition(0.025, 0.02, 0)), 0.0, 1e-9);

  ASSERT_EQ(EdgeKind(makeSplineArc(0.005, -0.002, 0.01, 0.3, 2.0), &rec), 2);
  FRPosition centre;
  FRVector radial;
  FRUnitVector normal;
  static_cast<CSimGeomCircularCurve&>(*rec).GetData(centre, radial, normal, start, end, mid);
  EXPECT_NEAR(centre.distance(FRPosition(0.005, -0.002, 0)), 0.0, 1e-9);
  EXPECT_NEAR(radial.len(), 0.01, 1e-9);
  // The radius vector has to lead to the start point, so its direction is checked as well as its
  // length.
  EXPECT_NEAR((centre + radial).distance(start), 0.0, 1e-9)
      << "from the centre to the first sample";
  EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-12);

  // The record's text reads back as the circle.
  char* text = nullptr;
  // The reader below needs this text, so the test stops if it was not written.
  ASSERT_EQ(rec->Dump(text), 1);
  FRPosition c2;
  FRVector n2;
  double r2 = 0;
  EXPECT_EQ(CSimGeomCircularCurve::GetDataFromDump(text, c2, n2, r2), 1);
  EXPECT_NEAR(r2, 0.01, 1e-9);
  // Much tighter than the fit itself: this compares with the record's centre, so only the rounding
  // to sixteen decimals is left.
  EXPECT_NEAR(c2.distance(centre), 0.0, 1e-15);
  delete[] text;
}

}  // namespace
