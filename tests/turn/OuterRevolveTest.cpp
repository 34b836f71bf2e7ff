// The outer revolve profile of the turned fixtures, each on the z axis and on an axis along x
// through an off-origin point: the sheet's outline (edges, area, half-plane), the faces it
// shows, the start coedge, the callback protocol and what a run leaves behind.

#include "TurnTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/TurnFixtures.h"
#include "fixtures/TurnGapFixtures.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/TfrCallBack.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/MillTurnProfile.h"

#include <cmath>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

using P = fixtures::TurnedPart;

// Runs the outer revolve profile over the faces of turned fixture parts and measures the flat
// sheet it returns against outlines worked out by hand. OuterProfile turns a body and its
// placement into one plain or refined call and gathers the outputs in a Profile, which the tests
// then examine through its vertices, edges, area and edge map. The callback tests add a recording
// function that shares its log, its stop code and a counter with them, so these are set afresh
// before a run that depends on them. The sheet is a separate body in the session, which is why
// body counts are compared around a run and why the sheet is deleted apart from the part.
struct Profile {
  int ok = 0;
  MOD_BODY sheet;
  int start = 0;
  FRMap<int, int> edgeMap;
  AFRList<int> exact;
  AFRList<int> envelope;
};

// The sheet tag starts at 0, so a run that writes none gives a null body handle, which the stop
// test relies on. Both modes fill the same outputs; the refined one takes two more lengths between
// the axis point and the sheet.
Profile OuterProfile(const MOD_BODY& body, const Placement& where, bool refined = false) {
  Profile p;
  AFRList<int> faces = ListOf(FacesOf(body));
  double axis[3] = {where.at.axis[0], where.at.axis[1], where.at.axis[2]};
  double point[3] = {where.at.point[0], where.at.point[1], where.at.point[2]};
  int sheet = 0;
  p.ok = refined ? GetOuterRevolveProfile2(faces, axis, point, 0.002, 0.001, &sheet, &p.start,
                                           &p.edgeMap, &p.exact, &p.envelope)
                 : GetOuterRevolveProfile(faces, axis, point, &sheet, &p.start, &p.edgeMap,
                                          &p.exact, &p.envelope);
  p.sheet = MOD_BODY(sheet);
  return p;
}

// Every vertex of the sheet lies in one half-plane bounded by the axis line.
void ExpectInHalfPlane(const MOD_BODY& sheet, const Placement& where, const char* name) {
  MODENT_LIST vertices;
  (void)sheet.all_vertices(vertices);
  FRUnitVector radial;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point();
    // A vertex on the axis coincides with its foot, so it has no radial direction to normalise and
    // belongs to the half-plane in any case.
    if (where.Radius(p) < 1e-6) continue;
    const FRUnitVector out = normalise(p - where.Foot(p));
    // The first vertex off the axis sets the direction that the others must share. The dot product
    // is 1 on the same side and would be -1 for a vertex on the opposite side, so a full section
    // instead of a half one fails here.
    if (radial.len() < 0.5) radial = out;
    EXPECT_NEAR(out % radial, 1.0, 1e-9) << name << " vertex " << i;
  }
  // Without this a sheet whose vertices all lay on the axis would pass, as the loop would have
  // compared nothing.
  EXPECT_GT(radial.len(), 0.5) << name;
}

// The profile's outline points in (axial, radius) pairs, from its vertices.
std::vector<std::pair<double, double>> Outline(const MOD_BODY& sheet, const Placement& where) {
  MODENT_LIST vertices;
  (void)sheet.all_vertices(vertices);
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point();
    out.emplace_back(where.Axial(p), where.Radius(p));
  }
  // Sorting by axial position and then by radius frees the comparison from the order in which the
  // kernel lists vertices; expected lists must be written in the same order.
  std::sort(out.begin(), out.end());
  return out;
}

// The edge count takes in the line on the axis and the end lines, while exact and envelope count
// the faces shown by the sheet. For the stepped shaft the 6 edges are the axis, two ends, the
// shoulder and two cylinders, and just the two cylinders count as exact.
struct OutlineCase {
  const char* name;
  PK_BODY_t (*make)(const fixtures::TurnPlacement&);
  int edges;
  double area;
  int exact;
  int envelope;
};

// The stepped section's 0.0018 gains what a fillet leaves in an inner corner, a square of side r
// less a quarter disc, and loses the chamfer's right triangle, half of its leg squared.
const double kT8Area =
    0.0018 + P::fillet * P::fillet * (1.0 - kPi / 4.0) - P::chamfer * P::chamfer / 2.0;
// A square bar sweeps out a cylinder through its corners, so the radius is half the diagonal of
// the square.
const double kT5Radius = std::sqrt(2.0) * P::bar / 2.0;
// Each prism adds its half diagonal, side times sqrt(2)/2, times its own length; the three lengths
// are step1, step2 - step1 and length - step2.
const double kT6Area =
    std::sqrt(2.0) / 2.0 *
    (P::side1 * P::step1 + P::side2 * (P::step2 - P::step1) + P::side3 * (P::length - P::step2));

// The keyway, the flat, the cross holes and the bore keep the stepped shaft's 6 edges and area,
// since the outer profile passes over them. Prisms have no turned faces and count under envelope.
// The cap of T7 adds a quarter disc of radius r1 to the cylinder's rectangle.
const OutlineCase kOutlineCases[] = {
    {"T1 cylinder", fixtures::makeTurnCylinder, 4, P::r1* P::length, 1, 0},
    {"T2 stepped shaft", fixtures::makeSteppedShaft, 6, 0.0018, 2, 0},
    {"T3 keyway and cross holes", fixtures::makeKeywayShaft, 6, 0.0018, 2, 0},
    {"T4 milled flat", fixtures::makeFlatShaft, 6, 0.0018, 2, 0},
    {"T5 square bar", fixtures::makeSquareBar, 4, kT5Radius* P::length, 0, 1},
    {"T6 stacked prisms", fixtures::makeStackedPrisms, 8, kT6Area, 0, 3},
    {"T7 capped cylinder", fixtures::makeCappedCylinder, 4,
     P::r1* P::capStart + kPi* P::r1* P::r1 / 4.0, 2, 0},
    {"T8 fillet and chamfer", fixtures::makeFilletChamferShaft, 8, kT8Area, 4, 0},
    {"T9 through bore", fixtures::makeBoredShaft, 6, 0.0018, 2, 0},
};

class OuterRevolve : public TurnTest {};

TEST_F(OuterRevolve, OutlineOfEachTurnedPartWhateverItsPlacement) {
  for (const OutlineCase& c : kOutlineCases) {
    for (const Placement& where : Placements()) {
      const std::string name = std::string(c.name) + " on the " + where.name;
      MOD_BODY body(c.make(where.at));
      ASSERT_FALSE(body.isNULL()) << name;
      const std::vector<int> partFaces = FacesOf(body);
      // Counted after the part is made, so the one extra body allowed below can be nothing but the
      // sheet.
      const int bodiesBefore = SessionBodies();
      Profile p = OuterProfile(body, where);
      ASSERT_EQ(p.ok, 1) << name;
      EXPECT_EQ(SessionBodies(), bodiesBefore + 1) << name << ": only the sheet is left";
      EXPECT_EQ(p.sheet.num_faces(), 1) << name;
      EXPECT_EQ(EdgeCount(p.sheet), c.edges) << name;
      EXPECT_NEAR(SheetArea(p.sheet), c.area, 1e-8) << name;
      EXPECT_EQ(p.exact.num_entry(), c.exact) << name;
      EXPECT_EQ(p.envelope.num_entry(), c.envelope) << name;
      ExpectInHalfPlane(p.sheet, where, name.c_str());
      // Every mapped edge names a face of the part, and only edges of the sheet are keys.
      MODENT_LIST edges;
      (void)p.sheet.all_edges(edges);
      // One map entry for each shown face: axis, end and shoulder lines have none, so the stepped
      // shaft maps 2 of its 6 edges.
      EXPECT_EQ(p.edgeMap.GetCount(), c.exact + c.envelope) << name;
      auto at = p.edgeMap.GetStartPosition();
      while (at) {
        int edge = 0, face = 0;
        p.edgeMap.GetNextAssoc(at, edge, face);
        EXPECT_TRUE(edges.find(edge)) << name;
        EXPECT_TRUE(std::find(partFaces.begin(), partFaces.end(), face) != partFaces.end()) << name;
      }
      // The start coedge follows the line on the axis.
      const MOD_COEDGE start(p.start);
      // The start coedge begins on the axis and the coedge before it lies on the axis at both
      // ends, so a walk from the start goes round the outline and meets the axis line last.
      ASSERT_FALSE(start.isNULL()) << name;
      EXPECT_LT(where.Radius(start.start_pos()), 1e-7) << name;
      const MOD_COEDGE before = start.previous();
      EXPECT_LT(where.Radius(before.start_pos()), 1e-7) << name;
      EXPECT_LT(where.Radius(before.end_pos()), 1e-7) << name;
      (void)p.sheet.delete_body();
      (void)body.delete_body();
    }
  }
}

TEST_F(OuterRevolve, SteppedShaftOutlineAsBuilt) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeSteppedShaft(where.at));
    Profile p = OuterProfile(body, where);
    ASSERT_EQ(p.ok, 1) << where.name;
    // Listed in the order Outline sorts: at the shoulder r2 comes before r1 because it is the
    // smaller radius.
    const std::vector<std::pair<double, double>> expected{
        {0.0, 0.0},           {0.0, P::r1},     {P::shoulder, P::r2},
        {P::shoulder, P::r1}, {P::length, 0.0}, {P::length, P::r2}};
    const auto outline = Outline(p.sheet, where);
    ASSERT_EQ(outline.size(), expected.size()) << where.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(outline[i].first, expected[i].first, 1e-7) << where.name << " " << i;
      EXPECT_NEAR(outline[i].second, expected[i].second, 1e-7) << where.name << " " << i;
    }
  }
}

// Neighbouring pieces whose ends lie closer than any edge can be long are joined, not
// bridged by a line the kernel cannot make: the outline is the part's, cone and all.
TEST_F(OuterRevolve, PiecesMeetingWithinThePrecisionJoin) {
  using G = fixtures::GappedShoulderShaft;
  // This fixture takes no placement, so it is measured with the first one alone.
  const Placement& where = Placements()[0];
  MOD_BODY body(fixtures::makeGappedShoulderShaft());
  ASSERT_FALSE(body.isNULL());
  Profile p = OuterProfile(body, where);
  ASSERT_EQ(p.ok, 1);
  // Half section as a rectangle up to the shoulder, a trapezoid under the cone with the mean of
  // both radii as its height, and a rectangle to the end.
  const double area = G::r1 * G::shoulder + (G::r1 + G::r2) / 2.0 * (G::coneEnd - G::shoulder) +
                      G::r2 * (G::length - G::coneEnd);
  EXPECT_NEAR(SheetArea(p.sheet), area, 1e-8);
  // Axis, two ends, two cylinders and the cone; each turned face shown by its own curve.
  EXPECT_EQ(EdgeCount(p.sheet), 6);
  EXPECT_EQ(p.exact.num_entry(), 3);
  // Six points for six edges: a bridging line between two pieces would add a point and an edge.
  const std::vector<std::pair<double, double>> expected{{0.0, 0.0},           {0.0, G::r1},
                                                        {G::shoulder, G::r1}, {G::coneEnd, G::r2},
                                                        {G::length, 0.0},     {G::length, G::r2}};
  const auto outline = Outline(p.sheet, where);
  ASSERT_EQ(outline.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(outline[i].first, expected[i].first, 1e-7) << i;
    EXPECT_NEAR(outline[i].second, expected[i].second, 1e-7) << i;
  }
  (void)p.sheet.delete_body();
  (void)body.delete_body();
}

TEST_F(OuterRevolve, RefinedModeMergesTheThinStep) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeStackedPrisms(where.at));
    Profile plain = OuterProfile(body, where);
    Profile refined = OuterProfile(body, where, true);
    ASSERT_EQ(plain.ok, 1);
    ASSERT_EQ(refined.ok, 1);
    EXPECT_EQ(EdgeCount(plain.sheet), 8) << where.name;
    // Merging one step takes away two edges, the step's radial line and one of the two lines it
    // parted, hence 6 instead of 8.
    EXPECT_EQ(EdgeCount(refined.sheet), 6) << where.name;
  }
}

// The callback is a plain function without an object to keep state in, so its log lives here and
// the tests read it after the run.
std::vector<unsigned>& Codes() {
  static std::vector<unsigned> codes;
  return codes;
}
// Holds the code at which Recording stops the run; -1 matches none of the codes the tests expect,
// so the run goes to its end.
int StopAt = -1;
int Seen19 = 0;

// Returning 1 lets the run go on and 0 stops it. The data is read as an int for code 18 alone, and
// 100 is added so that the count stands out from the codes: two candidates are logged as 102.
int Recording(unsigned code, AFR_Lin_List* data) {
  Codes().push_back(code);
  if (code == 18) Codes().push_back(100 + *reinterpret_cast<int*>(data));
  if (code == 19) ++Seen19;
  // Code 19 comes once for each candidate, so a stop there waits for the second one and cuts the
  // run when one candidate has already passed.
  if (static_cast<int>(code) == StopAt && (code != 19 || Seen19 == 2)) return 0;
  return 1;
}

class OuterRevolveCallback : public TurnTest {
 protected:
  // The shared state is cleared before the callback goes in, as an earlier test may have left
  // codes or a stop behind.
  void SetUp() override {
    TurnTest::SetUp();
    Codes().clear();
    StopAt = -1;
    Seen19 = 0;
    scope.Install(Recording);
  }
  // The callback is taken out before the base class tears down, so nothing done there reaches
  // Recording.
  void TearDown() override {
    scope.Restore();
    TurnTest::TearDown();
  }
  TfrCallBackScope scope;
};

TEST_F(OuterRevolveCallback, CodesInOrderWithTheCandidateCount) {
  const Placement& where = Placements()[1];
  MOD_BODY body(fixtures::makeSteppedShaft(where.at));
  Profile p = OuterProfile(body, where);
  ASSERT_EQ(p.ok, 1);
  // Two candidates, the cylinders: the shoulder and the end faces are none.
  const std::vector<unsigned> expected{16, 17, 18, 102, 19, 19, 20, 21};
  EXPECT_EQ(Codes(), expected);
}

TEST_F(OuterRevolveCallback, AStopLeavesNothingBehind) {
  for (int stop : {16, 17, 18, 19, 20, 21}) {
    for (const Placement& where : Placements()) {
      // SetUp runs once for the whole test, so each round resets the state itself. Were Seen19
      // left at 2 by the first placement, the next 19 would make it 3 and the stop would never
      // come.
      Codes().clear();
      Seen19 = 0;
      StopAt = stop;
      MOD_BODY body(fixtures::makeFilletChamferShaft(where.at));
      // The part is already counted here, so an equal count afterwards means that a stopped run
      // removed every body it had made.
      const int bodies = SessionBodies();
      OrphanScope orphans;
      Profile p = OuterProfile(body, where);
      EXPECT_EQ(p.ok, 0) << stop << " " << where.name;
      EXPECT_EQ(p.sheet.data(), 0) << stop;
      EXPECT_EQ(SessionBodies(), bodies) << stop << " " << where.name;
      EXPECT_EQ(orphans.Leaked(), 0) << stop << " " << where.name;
      // A stopped run must also take its part links off the faces of the caller's part, whichever
      // code it was stopped at.
      for (int face : FacesOf(body)) {
        EXPECT_TRUE(GetPartLink(MOD_FACE(face)).isNULL()) << stop;
      }
      (void)body.delete_body();
    }
  }
}

TEST_F(OuterRevolve, NullOutputsBuildNothing) {
  Codes().clear();
  TfrCallBackScope scope;
  scope.Install(Recording);
  MOD_BODY body(fixtures::makeTurnCylinder());
  AFRList<int> faces = ListOf(FacesOf(body));
  double axis[3] = {0, 0, 1}, point[3] = {0, 0, 0};
  FRMap<int, int> map;
  int sheet = 0;
  // The first call lacks the sheet pointer, the second the edge map. Both return 0, and the empty
  // log shows that they give up before the first callback code is sent.
  EXPECT_EQ(GetOuterRevolveProfile(faces, axis, point, nullptr, nullptr, &map, nullptr, nullptr),
            0);
  EXPECT_EQ(GetOuterRevolveProfile(faces, axis, point, &sheet, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(Codes().empty());
  scope.Restore();
}

TEST_F(OuterRevolve, TheCallersPrefixAndPartLinksSurviveRuns) {
  const Placement& where = Placements()[1];
  MOD_BODY body(fixtures::makeSteppedShaft(where.at));
  const std::vector<int> faces = FacesOf(body);
  // The prefix is global to the modeler, so a run that needs another must put the caller's back;
  // it is checked after each of the two runs.
  MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
  Profile first = OuterProfile(body, where);
  ASSERT_EQ(first.ok, 1);
  ASSERT_NE(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  EXPECT_STREQ(MOD_ATTRIB_DEF::get_attrib_prefix(), "Fabscape");
  // A turning run defines its part links after the first profile and keeps them over a
  // second one.
  DefinePartLinkAttribute(MOD_ENT(faces[0]));
  // Links one face to another by hand so that the second run meets a link it did not make. The
  // link must still name the same face afterwards, and the profile must come out as it did without
  // it.
  SetPartLink(MOD_FACE(faces[0]), MOD_FACE(faces[1]));
  Profile second = OuterProfile(body, where);
  ASSERT_EQ(second.ok, 1);
  EXPECT_EQ(GetPartLink(MOD_FACE(faces[0])).data(), faces[1]);
  EXPECT_EQ(second.exact.num_entry(), first.exact.num_entry());
  EXPECT_NEAR(SheetArea(second.sheet), SheetArea(first.sheet), 1e-10);
  EXPECT_STREQ(MOD_ATTRIB_DEF::get_attrib_prefix(), "Fabscape");
}

}  // namespace
}  // namespace fr::turn_test
