// Bends taken out by hand to their sharp corner: the same body as the general deletion makes,
// refused (the body as it was) where the bend is not that simple, and the same edge-flange
// sketches either way.

#include "SheetMetalTestSupport.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/fr_kernel_unbend.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

class Unbend : public SheetMetalTest {
 protected:
  void TearDown() override {
    FR_KERNEL_set_direct_unbend(PK_LOGICAL_true);
    SheetMetalTest::TearDown();
  }
};

double BodyVolume(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

bool FacesAdjacent(int a, int b) {
  MODENT_LIST edges;
  (void)MOD_FACE(a).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    MODENT_LIST faces;
    (void)MOD_EDGE(edges.get(i)).GetAdjacentFaces(faces);
    for (int j = 0; j < faces.num_ents(); ++j) {
      if (faces.get(j) == b) return true;
    }
  }
  return false;
}

// The faces across the bend face's straight edges: the two sides it joins.
std::vector<int> SidesOf(int bend) {
  std::vector<int> out;
  MODENT_LIST edges;
  (void)MOD_FACE(bend).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    if (edge.analytic_type() != 0) continue;
    MODENT_LIST faces;
    (void)edge.GetAdjacentFaces(faces);
    for (int j = 0; j < faces.num_ents(); ++j) {
      if (faces.get(j) != bend) out.push_back(faces.get(j));
    }
  }
  return out;
}

struct BentPart {
  const char* name;
  PK_BODY_t (*make)();
  int byHand = 0;  // how many of its cylindrical faces go by hand (unread where unset)
};

TEST_F(Unbend, EachBendGoesAsTheGeneralDeletionTakesIt) {
  // The bends go by hand, the relieved one's with the notch's faces meeting at its corners,
  // the gusset's four pieces with the ridge's walls as their ends; a hole and the ridge's
  // cylinders (not between two planes) stay for the general deletion.
  const BentPart parts[] = {{"L1", fixtures::makeLBracket, 2},
                            {"relieved", fixtures::makeRelievedLBracket, 2},
                            {"holed", fixtures::makeHoledLBracket, 2},
                            {"U1", fixtures::makeUChannel, 4},
                            {"gusset", fixtures::makeGussetLBracket, 4}};
  for (const BentPart& p : parts) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const size_t cylinders = CylindricalFaces(MOD_BODY(p.make())).size();
    int taken = 0;
    for (size_t i = 0; i < cylinders; ++i) {
      SCOPED_TRACE(std::string(p.name) + " cylinder " + std::to_string(i));
      const MOD_BODY byHand(p.make());
      const MOD_BODY general(p.make());
      const int bend = CylindricalFaces(byHand)[i];
      const std::vector<int> sides = SidesOf(bend);
      const int faces = byHand.num_faces();
      const double volume = BodyVolume(byHand);
      const int before = FR_KERNEL_ask_direct_unbends();
      if (FR_KERNEL_FACE_unbend_sharp(bend) != PK_ERROR_no_errors) {
        // Refused: the body as it was.
        EXPECT_EQ(FR_KERNEL_ask_direct_unbends(), before);
        EXPECT_EQ(byHand.num_faces(), faces);
        EXPECT_EQ(BodyVolume(byHand), volume);
        EXPECT_EQ(MOD_FACE(bend).body().data(), byHand.data());
        continue;
      }
      ++taken;
      EXPECT_EQ(FR_KERNEL_ask_direct_unbends(), before + 1);
      MODENT_LIST gone;
      gone.push(CylindricalFaces(general)[i]);
      ASSERT_NE(general.delete_faces_heal(gone), 0);
      EXPECT_EQ(byHand.check(), 1);
      EXPECT_EQ(byHand.num_faces(), general.num_faces());
      EXPECT_NEAR(BodyVolume(byHand), BodyVolume(general), 1e-12);
      EXPECT_TRUE(byHand.get_box() == general.get_box());
      // The two sides stay and now meet at the corner.
      ASSERT_EQ(sides.size(), 2u);
      for (const int face : sides) EXPECT_EQ(MOD_FACE(face).body().data(), byHand.data());
      EXPECT_TRUE(FacesAdjacent(sides[0], sides[1]));
    }
    EXPECT_EQ(taken, p.byHand) << p.name;
  }
}

TEST_F(Unbend, BothBendsOfTheLBracketLeaveASharpL) {
  // Outer then inner, as the sketches take them: legs t thick meeting square.
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const double bent = BodyVolume(body);
  std::vector<int> bends = CylindricalFaces(body);
  ASSERT_EQ(bends.size(), 2u);
  if (MOD_FACE(bends[0]).IsConvex() == 0) std::swap(bends[0], bends[1]);
  const double ro = L::ri + L::t;
  ASSERT_EQ(FR_KERNEL_FACE_unbend_sharp(bends[0]), PK_ERROR_no_errors);
  // The outer corner filled: a square of the outer radius less its quarter disc.
  EXPECT_NEAR(BodyVolume(body) - bent, ro * ro * (1 - std::atan(1.0)) * L::width, 1e-12);
  ASSERT_EQ(FR_KERNEL_FACE_unbend_sharp(bends[1]), PK_ERROR_no_errors);
  EXPECT_EQ(body.check(), 1);
  EXPECT_EQ(body.num_faces(), 8);
  EXPECT_NEAR(BodyVolume(body), (L::legX * L::t + L::t * (L::legZ - L::t)) * L::width, 1e-12);
}

TEST_F(Unbend, RefusedBendsLeaveTheBodyAsItWas) {
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
    int (*pick)(const MOD_BODY&);
  };
  const Case cases[] = {
      // Four lines: no end edges across a bend.
      {"a plane", fixtures::makeLBracket,
       [](const MOD_BODY& b) { return FaceWhere(b, FlatAt(2, fixtures::LBracket::t)); }},
      // A half turn: its sides are parallel and meet nowhere.
      {"a hem", fixtures::makeHemmedPlate,
       [](const MOD_BODY& b) { return CylindricalFaces(b)[0]; }},
      // Two round loops: a hole, no bend.
      {"a hole", fixtures::makeHoledLBracket, [](const MOD_BODY& b) {
         for (const int face : CylindricalFaces(b)) {
           FRPosition point;
           FRUnitVector axis;
           double radius = 0.0;
           double half = 0.0;
           if (MOD_FACE(face).get_analytic_cyl_params(point, radius, half, axis) &&
               std::fabs(radius - fixtures::HoledLBracket::holeR) < 1e-9)
             return face;
         }
         return 0;
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MOD_BODY body(c.make());
    const int face = c.pick(body);
    ASSERT_NE(face, 0);
    const int faces = body.num_faces();
    const double volume = BodyVolume(body);
    const int parts = SessionParts();
    EXPECT_EQ(FR_KERNEL_FACE_unbend_sharp(face), PK_ERROR_bad_value);
    EXPECT_EQ(body.num_faces(), faces);
    EXPECT_EQ(BodyVolume(body), volume);
    EXPECT_EQ(MOD_FACE(face).body().data(), body.data());
    EXPECT_EQ(SessionParts(), parts);
  }
  // Switched off, even a plain bend is refused.
  const MOD_BODY body(fixtures::makeLBracket());
  FR_KERNEL_set_direct_unbend(PK_LOGICAL_false);
  EXPECT_EQ(FR_KERNEL_FACE_unbend_sharp(CylindricalFaces(body)[0]), PK_ERROR_bad_value);
  EXPECT_EQ(body.num_faces(), 10);
}

// Every position of the sketch's entities, in order.
std::vector<FRPosition> SketchPositions(const FRSketch& sketch) {
  std::vector<FRPosition> out{sketch.GetRootPoint()};
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    FRPosition p[4];
    if (entities[i]->GetType() == FR_SKETCH_LINE) {
      static_cast<const FRSketchLine*>(entities[i])->GetData(p[0], p[1]);
      out.insert(out.end(), p, p + 2);
    } else if (entities[i]->GetType() == FR_SKETCH_CIRCLE) {
      static_cast<const FRSketchCircle*>(entities[i])->GetData(p[0], p[1], p[2], p[3]);
      out.insert(out.end(), p, p + 4);
    } else {
      out.emplace_back(1e9 * entities[i]->GetType(), 0, 0);
    }
  }
  return out;
}

// The edge flange's four sketches, as positions.
std::vector<std::vector<FRPosition>> FlangeSketches(PK_BODY_t (*make)(), bool byHand) {
  using L = fixtures::LBracket;
  EXPECT_EQ(PK_SESSION_reset(), 0);
  FR_KERNEL_set_direct_unbend(byHand ? PK_LOGICAL_true : PK_LOGICAL_false);
  const MOD_BODY body(make());
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, FaceWhere(body, FlatAt(2, L::t)), L::t);
  const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
  FR_KERNEL_set_direct_unbend(PK_LOGICAL_true);
  if (flanges.size() != 1) return {};
  const auto* info = dynamic_cast<const SMFREdgeFlangeRecreationInfo*>(
      static_cast<const SMFREdgeFlangeData*>(flanges[0])->GetRecreationInfo());
  if (!info) return {};
  return {SketchPositions(info->GetSketch1()), SketchPositions(info->GetSketch2()),
          SketchPositions(info->GetSketch3()), SketchPositions(info->GetSketch4())};
}

TEST_F(Unbend, EdgeFlangeSketchesAreTheSameByHand) {
  const BentPart parts[] = {{"L1", fixtures::makeLBracket},
                            {"relieved", fixtures::makeRelievedLBracket},
                            {"holed", fixtures::makeHoledLBracket}};
  for (const BentPart& p : parts) {
    SCOPED_TRACE(p.name);
    const std::vector<std::vector<FRPosition>> general = FlangeSketches(p.make, false);
    const int before = FR_KERNEL_ask_direct_unbends();
    const std::vector<std::vector<FRPosition>> byHand = FlangeSketches(p.make, true);
    EXPECT_GT(FR_KERNEL_ask_direct_unbends(), before);
    ASSERT_EQ(general.size(), 4u);
    ASSERT_EQ(byHand.size(), 4u);
    for (size_t s = 0; s < 4; ++s) {
      ASSERT_EQ(byHand[s].size(), general[s].size()) << "sketch " << s;
      EXPECT_GT(general[s].size(), 1u) << "sketch " << s;
      for (size_t k = 0; k < general[s].size(); ++k) {
        EXPECT_LT(byHand[s][k].distance(general[s][k]), 1e-9) << "sketch " << s << " at " << k;
      }
    }
  }
}

}  // namespace
}  // namespace fr::sheetmetal_test
