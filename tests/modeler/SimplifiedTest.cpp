// The simplified analytic type of faces and edges: analytic kernel geometry answers at once
// and leaves no record; spline geometry is handed to the geometry simplification once and
// its record, "0" when nothing simpler was found, answers every later query. The
// simplification itself sits above the modeler; these tests stand in for it with a fake
// whose answers they choose.

#include "ModelerTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/topology/FRFaceParam.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace fr::modeler_test {
namespace {

using modeler::MILCurveFit;
using modeler::MILSimplification;
using modeler::MILSurfaceRecogniser;

std::string recordOf(const MDLText& text) { return text ? std::string(text.get()) : "<none>"; }
std::string surfaceRecord(int face) {
  return recordOf(MILAttribMan::QuerySurfaceAttrib(MILEntity(face)));
}
std::string curveRecord(int edge) {
  return recordOf(MILAttribMan::QueryCurveAttrib(MILEntity(edge)));
}

class Simplified : public ModelerTest {};

TEST_F(Simplified, AnalyticFacesAnswerFromTheKernelWithoutRecords) {
  constexpr double r = 0.004, h = 0.01;
  const PK_BODY_t body = fixtures::makeCylinder(r, h);
  // The box has no height, both z limits being h, so it picks out the flat top; the wall's box
  // below runs from 0 to h.
  const MOD_FACE top(faceWithBox(body, -r, -r, h, r, r, h));
  const MOD_FACE wall(faceWithBox(body, -r, -r, 0, r, r, h));
  mil_surf_type type = mil_surf_unknown;
  // Starts at -1, neither of the two expected answers, so the checks also prove that the call
  // wrote the flag.
  int isSimplified = -1;
  EXPECT_EQ(top.surf_type(type, isSimplified), 1);
  EXPECT_EQ(type, mil_surf_plane);
  EXPECT_EQ(isSimplified, 0);
  EXPECT_EQ(surfaceRecord(top.data()), "<none>");
  FRPosition root;
  FRUnitVector normal;
  EXPECT_EQ(top.get_analytic_plane_params(root, normal), 1);
  EXPECT_EQ(normal, FRZAxis) << "the face's outward normal";
  EXPECT_NEAR(root.z(), h, 1e-12);
  EXPECT_EQ(top.planar_normal(), FRZAxis);

  FRPosition point;
  FRUnitVector axis;
  double d1 = -1, d2 = -1;
  EXPECT_EQ(wall.surf_params(type, isSimplified, point, axis, d1, d2), 1);
  // A cylinder is reported as a cone with a half-angle of zero: d1 holds the radius, here 0.004,
  // and d2 the angle.
  EXPECT_EQ(type, mil_surf_cone);
  EXPECT_NEAR(d1, r, 1e-12);
  EXPECT_EQ(d2, 0.0) << "a cylinder's half-angle";
  EXPECT_EQ(parallel(axis, FRZAxis) != 0, true);
  EXPECT_EQ(wall.planar_normal(), FRNullUnitVector);
  // Having no planar normal is not an error here: the status stays OK while the vector is null.
  // Asking the same wall for plane parameters, below, does give a wrong-kind status.
  EXPECT_EQ(MILFace(wall.data()).GetPlanarNormal().GetStatus(), MIL_STATUS_OK);
  EXPECT_EQ(wall.get_analytic_plane_params(root, normal), 0);
  EXPECT_EQ(MILFace(wall.data()).GetSimplifiedPlaneParams(root, normal).GetStatus(),
            MIL_STATUS_WRONG_KIND);

  // The host's face-parameter classes read the same answers.
  const FRConicalFaceParam onPlane(top.data());
  EXPECT_EQ(onPlane.Type(), FR_FACE_PLANAR) << "the face decides the type, not the class";
  EXPECT_FALSE(onPlane.IsTypeOf(FR_FACE_CONICAL));
  const FRConicalFaceParam onWall(wall.data());
  double origin[3] = {}, dir[3] = {}, radius = -1, half = -1;
  EXPECT_TRUE(onWall.GetParams(origin, radius, half, dir));
  EXPECT_NEAR(radius, r, 1e-12);
  EXPECT_EQ(half, 0.0);
  // Only the size of the z component is checked, so the axis may point up or down the cylinder.
  EXPECT_NEAR(std::fabs(dir[2]), 1.0, 1e-12);
}

// No simplification is put in scope here, yet the queries still answer and still leave the record
// "0".
TEST_F(Simplified, SplineTwinsWithoutASimplificationAreRecordedAsNotSimplified) {
  const PK_BODY_t body = fixtures::makeSplineBlock(0.02, 0.01, 0.03);
  const MOD_FACE top(faceWithBox(body, 0, 0, 0.03, 0.02, 0.01, 0.03));
  // Guards the fixture: on an analytic plane the query would leave no record, and the checks below
  // would test the wrong path.
  ASSERT_EQ(surfaceClassOf(top.data()), PK_CLASS_bsurf);
  mil_surf_type type = mil_surf_unknown;
  int isSimplified = -1;
  EXPECT_EQ(top.surf_type(type, isSimplified), 1);
  EXPECT_EQ(type, mil_surf_other);
  // The flag is 1 although the type is "other", so it does not mean that a simpler shape was
  // found.
  EXPECT_EQ(isSimplified, 1);
  EXPECT_EQ(surfaceRecord(top.data()), "0");
  FRPosition root;
  FRUnitVector normal;
  EXPECT_EQ(top.get_analytic_plane_params(root, normal), 0);
  FRUnitVector axis;
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  double d1 = 0, d2 = 0;
  EXPECT_EQ(MILFace(top.data()).GetKernelParams(t, root, axis, d1, d2).GetValue(), 0);
  EXPECT_EQ(t, MIL_SURFACE_OTHER);

  const MOD_EDGE edge(edgeWithBox(body, 0, 0, 0, 0.02, 0, 0));
  ASSERT_EQ(curveClassOf(edge.data()), PK_CLASS_bcurve);
  // An edge without a simpler form reports its spline kind, where the face above reports "other".
  // This query also comes before the record check because it is what leaves the "0".
  EXPECT_EQ(edge.analytic_type(), mil_curve_bcurve) << "the kernel's kind";
  EXPECT_EQ(curveRecord(edge.data()), "0");
  FRVector direction;
  EXPECT_EQ(edge.getAnalyticLineParams(root, direction), 0);
  EXPECT_EQ(MILEdge(edge.data()).GetSimplifiedLineParams(root, direction).GetStatus(),
            MIL_STATUS_WRONG_KIND);
}

// Stands in for the geometry simplification: fits what the test tells it to, in a record
// format of its own, and counts its work.
struct FakeSimplification : MILSimplification {
  // The counters show whether an answer came from a new fit or from a record. A code of 0 means
  // nothing fits; otherwise it is the type reported, as with face code 1 for a plane and edge code
  // 2 for a circle.
  int faceFits = 0, edgeFits = 0, recogniserRuns = 0;
  int faceCode = 0, edgeCode = 0;
  std::string faceRecord = "0", edgeRecord = "0";
  bool recogniserFindsExtrusion = false;

  // The record is written only when something fits. With code 0 it is left alone, so the "0" the
  // tests read back is not supplied by this function.
  int simSplineFaceGeometry(const MILFace&, std::string* record) override {
    ++faceFits;
    if (faceCode && record) *record = faceRecord;
    return faceCode;
  }
  // The fixed centre and the radial vector of length 0.5 agree with the circle record used in the
  // edge test, so the fit and its record describe the same circle.
  int simSplineEdgeGeometry(const MILEdge&, MILCurveFit* fit) override {
    ++edgeFits;
    if (edgeCode && fit) {
      fit->record = edgeRecord;
      fit->centre = FRPosition(1, 2, 3);
      fit->radial = FRVector(0, 0.5, 0);
    }
    return edgeCode;
  }
  // The tests here return 0 for a match and 1 for none, the reverse of the fit codes above. Only
  // the extrusion can match, which is why the other getters are empty.
  struct Recogniser : MILSurfaceRecogniser {
    bool extrusion = false;
    int TestPlane() override { return 1; }
    int TestCone() override { return 1; }
    int TestSphere() override { return 1; }
    int TestTorus() override { return 1; }
    int TestRevolution() override { return 1; }
    int TestExtrusion() override { return extrusion ? 0 : 1; }
    void GetPlane(double*, double*) override {}
    void GetCone(double*, double*, double&, double&) override {}
    void GetSphere(double*, double&) override {}
    void GetTorus(double*, double*, double&, double&) override {}
    void GetRevolution(double*) override {}
    // The direction has length 2 on purpose: the record must hold the unit vector, so (0, 0, 2)
    // has to end up as "0 0 1".
    void GetExtrusion(double d[3], double& value) override {
      d[0] = 0;
      d[1] = 0;
      d[2] = 2;
      value = 0.25;
    }
  };
  // The flag is copied into the new recogniser at the call, so a test must set it before the
  // query. The caller owns the result.
  std::unique_ptr<MILSurfaceRecogniser> RunSurfaceRecogniser(int) override {
    ++recogniserRuns;
    auto r = std::make_unique<Recogniser>();
    r->extrusion = recogniserFindsExtrusion;
    return r;
  }
  std::string ExtrudeSurfaceRecord(const FRUnitVector& d, double value) override {
    char text[128];
    std::snprintf(text, sizeof text, "6 %g %g %g %g", d.x(), d.y(), d.z(), value);
    return text;
  }
  // The leading code is skipped by %*d and not counted, so a full plane record yields 6. "1 0 0
  // 0.03 0 0 1" gives the root (0, 0, 0.03) and the normal (0, 0, 1). A null or short text returns
  // 0 and leaves both outputs untouched.
  int GetPlanarSurfaceFromDump(const char* text, FRPosition& root, FRUnitVector& normal) override {
    double v[6];
    if (!text || std::sscanf(text, "%*d %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                             &v[5]) != 6) {
      return 0;
    }
    root = FRPosition(v[0], v[1], v[2]);
    normal = FRUnitVector(v[3], v[4], v[5]);
    return 1;
  }
  int GetExtrudeSurfaceFromDump(const char* text, FRUnitVector& d, double& value) override {
    double v[4];
    if (!text || std::sscanf(text, "%*d %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4) {
      return 0;
    }
    d = FRUnitVector(v[0], v[1], v[2]);
    value = v[3];
    return 1;
  }
  // Seven numbers follow the code: centre, normal, radius. "2 1 2 3 0 0 1 0.5" gives the centre
  // (1, 2, 3), the normal (0, 0, 1) and the radius 0.5.
  int GetCircularCurveFromDump(const char* text, FRPosition& centre, FRVector& normal,
                               double& radius) override {
    double v[7];
    if (!text || std::sscanf(text, "%*d %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                             &v[4], &v[5], &v[6]) != 7) {
      return 0;
    }
    centre = FRPosition(v[0], v[1], v[2]);
    normal = FRVector(v[3], v[4], v[5]);
    radius = v[6];
    return 1;
  }
};

TEST_F(Simplified, ASplineFaceIsFittedOnceAndAnsweredFromItsRecord) {
  FakeSimplification fake;
  fake.faceCode = 1;
  fake.faceRecord = "1 0 0 0.03 0 0 1";
  // Declared after the fake, so it is destroyed first and the fake outlives the scope that refers
  // to it.
  const modeler::MILSimplificationScope scope(fake);
  const PK_BODY_t body = fixtures::makeSplineBlock(0.02, 0.01, 0.03);
  const MOD_FACE top(faceWithBox(body, 0, 0, 0.03, 0.02, 0.01, 0.03));
  mil_surf_type type = mil_surf_unknown;
  int isSimplified = -1;
  EXPECT_EQ(top.surf_type(type, isSimplified), 1);
  EXPECT_EQ(type, mil_surf_plane);
  EXPECT_EQ(isSimplified, 1);
  EXPECT_EQ(surfaceRecord(top.data()), fake.faceRecord);
  FRPosition root;
  FRUnitVector normal;
  EXPECT_EQ(top.get_analytic_plane_params(root, normal), 1);
  EXPECT_EQ(root, FRPosition(0, 0, 0.03));
  EXPECT_EQ(fake.faceFits, 1) << "the parameters come from the record";
  EXPECT_EQ(top.analytic_type(), mil_surf_plane);
  EXPECT_EQ(fake.faceFits, 1);

  // Nothing fits another face: "0" is kept and never refitted by the first variant.
  fake.faceCode = 0;
  const MOD_FACE side(faceWithBox(body, 0, 0, 0, 0.02, 0, 0.03));
  EXPECT_EQ(side.analytic_type(), mil_surf_other);
  // Asked twice on purpose: the second answer must come from the "0". The count is then 2, one fit
  // for the top and one for this side.
  EXPECT_EQ(side.analytic_type(), mil_surf_other);
  EXPECT_EQ(fake.faceFits, 2);
  EXPECT_EQ(surfaceRecord(side.data()), "0");
  // The second variant gives the SR recogniser its turn and replaces the "0".
  fake.recogniserFindsExtrusion = true;
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  EXPECT_EQ(MILFace(side.data()).GetSimplifiedSurfaceType2(t, isSimplified).GetValue(), 1);
  EXPECT_EQ(t, MIL_SURFACE_EXTRUDE);
  EXPECT_EQ(fake.recogniserRuns, 1);
  EXPECT_EQ(surfaceRecord(side.data()), "6 0 0 1 0.25");
  FRUnitVector direction;
  double value = 0;
  EXPECT_EQ(MILFace(side.data()).GetSimplifiedExtrudeParams(direction, value).GetValue(), 1);
  EXPECT_EQ(direction, FRZAxis);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(fake.recogniserRuns, 1) << "an extrusion record is not recognised again";
  // The extrusion record has replaced the "0", yet this query neither reports it nor fits again,
  // so the fit count stays at 2.
  EXPECT_EQ(side.analytic_type(), mil_surf_other) << "the first variant knows no extrusion";
  EXPECT_EQ(fake.faceFits, 2);
}

TEST_F(Simplified, ASplineEdgeIsFittedOnceAndAnsweredFromItsRecord) {
  FakeSimplification fake;
  fake.edgeCode = 2;
  fake.edgeRecord = "2 1 2 3 0 0 1 0.5";
  const modeler::MILSimplificationScope scope(fake);
  const PK_BODY_t body = fixtures::makeSplineCylinder(0.004, 0.01);
  const MOD_EDGE rim(edgeWithBox(body, -0.004, -0.004, 0.01, 0.004, 0.004, 0.01));
  ASSERT_EQ(curveClassOf(rim.data()), PK_CLASS_bcurve);
  EXPECT_EQ(rim.analytic_type(), mil_curve_circle);
  EXPECT_EQ(rim.analytic_type(), mil_curve_circle);
  EXPECT_EQ(fake.edgeFits, 1);
  EXPECT_EQ(curveRecord(rim.data()), fake.edgeRecord);
  FRPosition centre;
  double radius = 0;
  // The real rim has a radius of 0.004, so a centre of (1, 2, 3) and a radius of 0.5 can only come
  // from the fake's record; the fit count stays at 1.
  EXPECT_EQ(rim.coedge().type(&centre, &radius), mil_curve_circle);
  EXPECT_EQ(centre, FRPosition(1, 2, 3));
  EXPECT_EQ(radius, 0.5);
  EXPECT_EQ(fake.edgeFits, 1);
  // analytic_curve_type always fits and reads the fit's own circle.
  FRVector radial;
  EXPECT_EQ(rim.coedge().analytic_curve_type(&centre, &radial), mil_curve_circle);
  EXPECT_EQ(radial, FRVector(0, 0.5, 0));
  EXPECT_EQ(fake.edgeFits, 2);
}

TEST_F(Simplified, RecordsFollowACopiedBody) {
  const PK_BODY_t body = fixtures::makeSplineFrustum(0.006, 0.003, 0.01);
  // Takes the first face more than 5 mm high in z, which passes over flat ends. If there is none,
  // the empty face returned is caught by the assertion below.
  const MOD_FACE cone = [&] {
    for (int f :
         facesWhere(body, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.005; }))
      return MOD_FACE(f);
    return MOD_FACE();
  }();
  ASSERT_FALSE(cone.isNULL());
  // Must run before the copy, since this query creates the record that the copy is to carry.
  EXPECT_EQ(cone.analytic_type(), mil_surf_other);
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
  int recorded = 0;
  for (int f : facesWhere(copy, [](const FRBox&) { return true; })) {
    recorded += surfaceRecord(f) == "0";
  }
  // Only the one face was queried before copying, so exactly one face of the copy has a "0";
  // reading the records adds none.
  EXPECT_EQ(recorded, 1);
  MILBody mil(body);
  // Given the whole body, this also clears the record held on its face.
  MILAttribMan::RemoveSimGeomAttributes(mil);
  EXPECT_EQ(surfaceRecord(cone.data()), "<none>");
}

}  // namespace
}  // namespace fr::modeler_test
