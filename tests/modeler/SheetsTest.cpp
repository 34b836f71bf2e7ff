// Planar sheets: from closed loops of curves and of points, from chains of model edges, from
// chains of coedges through explicit topology, and from a body's outline. Areas are measured
// with the modelling library directly and expected from the profiles' dimensions.

#include "ModelerTestSupport.h"
#include "base/geometry/FRInterval.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <vector>

namespace fr::modeler_test {
namespace {

using fixtures::measuredArea;

using fr::fixtures::kPi;
MIL_MODELER& sheetsModeler = MIL_MODELER::mil_modeler;

class Sheets : public ModelerTest {
 protected:
  static int partCount() {
    int n = 0;
    EXPECT_EQ(PK_SESSION_ask_parts(&n, nullptr), 0);
    return n;
  }
  // A valid sheet of one face with that area.
  static void expectSheet(const MOD_BODY& sheet, double area) {
    ASSERT_FALSE(sheet.isNULL());
    EXPECT_EQ(sheet.isSheet(), 1);
    EXPECT_EQ(sheet.num_faces(), 1);
    EXPECT_EQ(sheet.check(), 1);
    EXPECT_NEAR(measuredArea(sheet.data()), area, 1e-12);
  }
  // The coedges of the loop, from the one that starts at the point.
  static std::vector<int> coedgesFrom(const MOD_LOOP& loop, const FRPosition& start) {
    MODENT_LIST all;
    (void)loop.all_coedges(all);
    const int n = all.num_ents();
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i) {
      if (MOD_COEDGE(all.get(i)).start_pos() == start) first = i;
    }
    std::vector<int> out;
    for (int k = 0; first >= 0 && k < n; ++k) out.push_back(all.get((first + k) % n));
    return out;
  }
};

TEST_F(Sheets, ClosedLoopsOfCurves) {
  const double w = 0.03, h = 0.02;
  const FRPosition corners[4] = {FRPosition(0, 0, 0), FRPosition(w, 0, 0), FRPosition(w, h, 0),
                                 FRPosition(0, h, 0)};
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "corners clockwise" : "corners anticlockwise");
    std::vector<int> curves;
    std::vector<double> points;
    for (int i = 0; i < 4; ++i) {
      const FRPosition& p = corners[clockwise ? (4 - i) % 4 : i];
      const FRPosition& q = corners[clockwise ? (3 - i + 4) % 4 : (i + 1) % 4];
      curves.push_back(sheetsModeler.CreateLineSegment(p, q).data());
      points.insert(points.end(), {p.x(), p.y(), p.z()});
    }
    const int before = partCount();
    expectSheet(sheetsModeler.CreateSheetBody(4, curves.data(), points.data(),
                                              FRUnitVector(0, 0, 1), nullptr, 0.0),
                w * h);
    EXPECT_EQ(partCount(), before + 1) << "no wire or fallback copy is left";
  }

  // A closed circle with its own interval, and the same loop with intervals given.
  MOD_CURVE circle =
      sheetsModeler.CreateCircle(FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), 0.01, FRPosition());
  int curve = circle.data();
  double start[3] = {0.01, 0, 0};
  expectSheet(sheetsModeler.CreateSheetBody(1, &curve, start, FRUnitVector(0, 0, 1), nullptr, 0.0),
              kPi * 1e-4);
  FRInterval whole(FR_INTERVAL_FINITE, 0.0, 2 * kPi);
  expectSheet(sheetsModeler.CreateSheetBody(1, &curve, &whole, FRUnitVector(0, 0, 1), 0.0),
              kPi * 1e-4);
  EXPECT_TRUE(sheetsModeler.CreateSheetBody(0, &curve, start, FRUnitVector(0, 0, 1), nullptr, 0.0)
                  .isNULL());
}

// Points joined by lines and arcs: a 30 x 20 mm rectangle whose right side bulges out as a
// half circle of radius 10 mm.
TEST_F(Sheets, PointProfilesWithLinesAndArcs) {
  const double w = 0.03, h = 0.02;
  const FRPosition points[4] = {FRPosition(0, 0, 0), FRPosition(w, 0, 0), FRPosition(w, h, 0),
                                FRPosition(0, h, 0)};
  const mil_curve_type kinds[4] = {mil_curve_line, mil_curve_circle, mil_curve_line,
                                   mil_curve_line};
  double radii[4] = {0, h / 2, 0, 0};
  const FRPosition centres[4] = {FRPosition(), FRPosition(w, h / 2, 0), FRPosition(), FRPosition()};
  const int before = partCount();
  expectSheet(
      sheetsModeler.CreateSheetBody(4, points, FRUnitVector(0, 0, 1), kinds, radii, centres),
      w * h + kPi * (h / 2) * (h / 2) / 2);
  EXPECT_EQ(partCount(), before + 1);

  // Refused without a kernel call.
  const mil_curve_type bad[4] = {mil_curve_line, mil_curve_ellipse, mil_curve_line, mil_curve_line};
  EXPECT_TRUE(sheetsModeler.CreateSheetBody(4, points, FRUnitVector(0, 0, 1), bad, radii, centres)
                  .isNULL());
  EXPECT_TRUE(sheetsModeler.CreateSheetBody(1, points, FRUnitVector(0, 0, 1), kinds, radii, centres)
                  .isNULL());
  EXPECT_TRUE(
      sheetsModeler.CreateSheetBody(4, points, FRUnitVector(0, 0, 1), kinds, nullptr, centres)
          .isNULL());
  EXPECT_TRUE(sheetsModeler
                  .CreateSheetBody(4, points, FRUnitVector::FromNormalised(0, 0, 0.00009), kinds,
                                   radii, centres)
                  .isNULL());
  EXPECT_EQ(partCount(), before + 1) << "failed profiles leave nothing behind";

  // The geometry alone: two planes of opposite normals through the first point.
  int surfaces[2] = {0, 0}, curves[4] = {0, 0, 0, 0};
  double coordinates[12] = {};
  int* s = surfaces;
  int* c = curves;
  ASSERT_EQ(sheetsModeler.CreateSheetGeometry(4, points, FRUnitVector(0, 0, 1), kinds, radii,
                                              centres, s, c, coordinates),
            1);
  EXPECT_NEAR(MOD_SURFACE(surfaces[0]).normal() % FRUnitVector(0, 0, 1), 1.0, 1e-12);
  EXPECT_NEAR(MOD_SURFACE(surfaces[1]).normal() % FRUnitVector(0, 0, 1), -1.0, 1e-12);
  EXPECT_EQ(MOD_CURVE(curves[1]).type(), mil_curve_circle);
  EXPECT_EQ(coordinates[6], w);
  EXPECT_EQ(coordinates[7], h);
}

// The top face of a 30 x 20 x 10 mm block gives its four edges.
TEST_F(Sheets, ProfileSheetsFromEdges) {
  const double w = 0.03, h = 0.02, z = 0.01;
  const MOD_BODY block(fixtures::makeBlock(w, h, z));
  const PK_EDGE_t bottom = fixtures::edgeAt(block.data(), w / 2, 0, z);
  const PK_EDGE_t right = fixtures::edgeAt(block.data(), w, h / 2, z);
  const PK_EDGE_t top = fixtures::edgeAt(block.data(), w / 2, h, z);
  const PK_EDGE_t left = fixtures::edgeAt(block.data(), 0, h / 2, z);
  const FRUnitVector up(0, 0, 1);

  MODENT_LIST scrambled;
  for (PK_EDGE_t e : {bottom, top, left, right}) scrambled.push(e);
  const int before = partCount();
  expectSheet(sheetsModeler.CreateProfileSheetBody(scrambled, nullptr, 0, up, 1), w * h);
  EXPECT_EQ(partCount(), before + 1) << "the curve copies and lines are not left behind";

  MODENT_LIST u;
  for (PK_EDGE_t e : {left, bottom, right}) u.push(e);
  const MOD_BODY closedByLine = sheetsModeler.CreateProfileSheetBody(u, nullptr, 0, up, 0);
  expectSheet(closedByLine, w * h);
  EXPECT_EQ(closedByLine.face().num_edges(), 4);

  // Points fewer than the edges are refused.
  FRPosition two[2] = {FRPosition(0, h, z), FRPosition(0, 0, z)};
  EXPECT_TRUE(sheetsModeler.CreateProfileSheetBody(u, two, 2, up, 0).isNULL());

  // Leading and trailing segments round two edges: up the left side, along the bottom and
  // the right side, back along the top.
  MODENT_LIST pair;
  for (PK_EDGE_t e : {bottom, right}) pair.push(e);
  FRPosition leading[2] = {FRPosition(0, h, z), FRPosition(0, 0, z)};
  FRPosition trailing[1] = {FRPosition(w, h, z)};
  const MOD_BODY led = sheetsModeler.CreateProfileSheetBody(pair, leading, trailing, 1, 0, up, 0);
  expectSheet(led, w * h);
  EXPECT_EQ(led.face().num_edges(), 4);
  EXPECT_TRUE(sheetsModeler.CreateProfileSheetBody(pair, nullptr, trailing, 1, 0, up, 0).isNULL());
}

TEST_F(Sheets, ExplicitSheetTopologyArrays) {
  int classes[11], parents[16], children[16], senses[16];
  int* c = classes;
  int* p = parents;
  int* ch = children;
  int* s = senses;
  int entities = 11, relations = 16;
  ASSERT_EQ(sheetsModeler.CreateSheetTopology(3, entities, c, relations, p, ch, s), 1);
  const int expectedClasses[11] = {5005, 5004, 5004, 5003, 5003, 5002,
                                   5002, 5002, 5001, 5001, 5001};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(classes[i], expectedClasses[i]) << i;
  const int expectedParents[16] = {0, 0, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7};
  const int expectedChildren[16] = {1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 8, 9, 9, 10, 10, 8};
  const int expectedSenses[16] = {0, 0, 0, 0, 1, 1, 1, -1, -1, -1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(parents[i], expectedParents[i]) << i;
    EXPECT_EQ(children[i], expectedChildren[i]) << i;
    EXPECT_EQ(senses[i], expectedSenses[i]) << i;
  }
  int ringClasses[6], ringParents[6], ringChildren[6], ringSenses[6];
  int* rc = ringClasses;
  int* rp = ringParents;
  int* rch = ringChildren;
  int* rs = ringSenses;
  entities = relations = 0;
  ASSERT_EQ(sheetsModeler.CreateCircularSheetTopology(entities, rc, relations, rp, rch, rs), 1);
  EXPECT_EQ(entities, 6);
  EXPECT_EQ(relations, 6);
  EXPECT_EQ(ringChildren[4], 5);
  EXPECT_EQ(ringSenses[4], 1);
  EXPECT_EQ(ringSenses[5], -1);
  const double coordinates[3] = {0, 0, 0};
  EXPECT_EQ(sheetsModeler.Create_BrepBody(0, 11, classes, const_cast<double*>(coordinates), classes,
                                          classes, 15, parents, children, senses),
            0)
      << "counts that do not fit the arrays";
}

// The top face of an L-shaped block, 2 x 2 with the quarter [1, 2] x [1, 2] cut away, has a
// loop of six coedges running round it anticlockwise from (0, 0). The block stands below
// z = 0: the kernel's explicit topology keeps vertex tolerances that grow with the distance
// of the points from the plane z = 0 (a kernel fault), so the face lies in that plane.
TEST_F(Sheets, SheetsFromCoedgeChains) {
  const PK_BODY_t body = fixtures::makeBox(0, 0, -1, 2, 2, 0);
  ASSERT_EQ(fixtures::cutBox(body, 1, 1, -2, 3, 3, 1), 0);
  const MOD_FACE top(fixtures::faceAt(body, 0.5, 0.5, 0));
  const std::vector<int> loop = coedgesFrom(top.loop(), FRPosition(0, 0, 0));
  ASSERT_EQ(loop.size(), 6u);

  // Three coedges, (0,0) -> (2,0) -> (2,1) -> (1,1), closed by a line back to (0,0).
  MODENT_LIST three;
  for (int i = 0; i < 3; ++i) three.push(loop[i]);
  const int before = partCount();
  ASSERT_EQ(PK_SESSION_set_check_self_int(PK_LOGICAL_false), 0);
  const MOD_BODY sheet = sheetsModeler.CreateSheetBody(three, 0, 0, FRPosition(), 0, 0);
  expectSheet(sheet, 1.5);
  PK_LOGICAL_t checking = PK_LOGICAL_true;
  ASSERT_EQ(PK_SESSION_ask_check_self_int(&checking), 0);
  EXPECT_EQ(checking, PK_LOGICAL_false) << "the host's setting is put back";
  EXPECT_EQ(sheet.face().num_edges(), 4);
  EXPECT_EQ(partCount(), before + 1);

  MODENT_LIST all;
  for (int c : loop) all.push(c);
  EXPECT_TRUE(sheetsModeler.CreateSheetBody(all, 0, 0, FRPosition(), 0, 0).isNULL())
      << "the whole loop";
  MODENT_LIST twoLoops;
  twoLoops.push(loop[0]);
  twoLoops.push(
      coedgesFrom(MOD_FACE(fixtures::faceAt(body, 0.5, 0.5, -1)).loop(), FRPosition(0, 0, -1))[0]);
  EXPECT_TRUE(sheetsModeler.CreateSheetBody(twoLoops, 0, 0, FRPosition(), 0, 0).isNULL());
  EXPECT_EQ(partCount(), before + 1) << "failed chains leave nothing behind";
}

// A plate with two round holes seen along its normal.
TEST_F(Sheets, OutlineOfAPlateWithTwoHoles) {
  const PK_BODY_t plate = fixtures::makeBlock(0.06, 0.03, 0.01);
  ASSERT_EQ(fixtures::cutCylinder(plate, 0.015, 0.015, 0.005, -0.01, 0.02), 0);
  ASSERT_EQ(fixtures::cutCylinder(plate, 0.045, 0.015, 0.005, -0.01, 0.02), 0);
  MODENT_LIST outer, inner;
  ASSERT_EQ(sheetsModeler.GetOutlineSheetBodies(MOD_BODY(plate), FRPosition(0, 0, 0),
                                                FRUnitVector(0, 0, 1), outer, inner),
            1);
  ASSERT_EQ(outer.num_ents(), 1);
  ASSERT_EQ(inner.num_ents(), 2);
  expectSheet(MOD_BODY(outer.get(0)), 0.06 * 0.03);
  for (int i = 0; i < 2; ++i) {
    expectSheet(MOD_BODY(inner.get(i)), kPi * 0.005 * 0.005);
    EXPECT_EQ(MOD_BODY(inner.get(i)).face().planar_normal(), FRUnitVector(0, 0, 1));
  }
  EXPECT_EQ(MOD_BODY(outer.get(0)).face().planar_normal(), FRUnitVector(0, 0, 1));
}

}  // namespace
}  // namespace fr::modeler_test
