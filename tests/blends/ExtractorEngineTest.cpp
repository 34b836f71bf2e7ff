// The chamfil records and the extraction engine: what is measured, which faces are
// candidates with which springs, and how faces are classified and reviewed.

#include "ExtractorTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilDriver.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/AfrMessages.h"
#include "fixtures/ExtractorFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fr::extractor_test {
namespace {

constexpr double dx = 0.1, dy = 0.06, dz = 0.03;

// Runs the driver on the whole body; the records made.
std::vector<AfrChamfil*> Extract(const MOD_BODY& body) {
  AFR_Lin_List out;
  afr_recognize_chamfils(body, MODENT_LIST(), 0.0, out);
  afr_release_chamfil_faces();
  std::vector<AfrChamfil*> records;
  for (int i = 0; i < out.num_entry(); ++i) records.push_back(static_cast<AfrChamfil*>(out[i]));
  return records;
}

// The one face whose box spans exactly [z0, z1] in z.
int FaceSpanning(const MOD_BODY& body, double z0, double z1) {
  const std::vector<int> found = FacesWhere(body, [&](const FRBox& b) {
    return std::fabs(b.low().z() - z0) < 1e-6 && std::fabs(b.high().z() - z1) < 1e-6;
  });
  return found.size() == 1 ? found[0] : 0;
}

class ExtractorEngineTest : public ExtractorTest {
 protected:
  void SetUp() override {
    ExtractorTest::SetUp();
    saved = afr_chamfil_parameters();
  }
  void TearDown() override {
    afr_chamfil_parameters() = saved;
    ExtractorTest::TearDown();
  }
  AfrChamfilParameters saved;
};

// ---- Records ----

TEST_F(ExtractorEngineTest, RecordsDumpCopyAndNames) {
  const MOD_BODY body(fixtures::makeFilletedBlock(dx, dy, dz, 0.008));
  const std::vector<AfrChamfil*> records = Extract(body);
  ASSERT_EQ(records.size(), 1u);
  const AfrChamfil& fillet = *records[0];

  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  fillet.DumpParameters(stream);
  std::rewind(stream);
  char text[256] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(text, n),
            "Parameter 1, Name MinRadius, Val 0.008000\n"
            "Parameter 2, Name MaxRadius, Val 0.008000\n\n");
  fillet.DumpParameters(nullptr);
  EXPECT_EQ(fillet.GetParameterName(2), nullptr);
  EXPECT_EQ(fillet.GetParameterValue(2), 0.0);

  // A copy has a sheet of its own, so each record deletes only its own.
  const AfrFillet copy(fillet);
  EXPECT_NE(copy.faceSheet.data(), 0);
  EXPECT_NE(copy.faceSheet.data(), fillet.faceSheet.data());
  EXPECT_EQ(copy.MinRadius, static_cast<const AfrFillet&>(fillet).MinRadius);
  EXPECT_EQ(copy.face.data(), fillet.face.data());
}

TEST_F(ExtractorEngineTest, MigrationToAnEdgeAtItsEndPutsThePointInTheMiddle) {
  const MOD_BODY body(fixtures::makeFilletedBlock(dx, dy, dz, 0.008));
  std::vector<AfrChamfil*> records = Extract(body);
  ASSERT_EQ(records.size(), 1u);
  AfrChamfil* record = records[0];
  // The bottom edge along x at y = 0, and an old point beyond its end (dx, 0, 0).
  const int bottomFront = FaceWithBox(body, 0, 0, 0, dx, 0, dz);
  const int bottom = FaceWithBox(body, 0, 0, 0, dx, dy, 0);
  record->edgePoint = FRPosition(dx + 0.01, 0.01, 0.01);
  ASSERT_NE(bottomFront, 0);
  ASSERT_NE(bottom, 0);
  const MOD_EDGE edge = MOD_FACE(bottomFront).find_common_coedge(MOD_FACE(bottom)).edge();
  ASSERT_FALSE(edge.isNULL());
  int sentTag = -1;
  RecordingCallback callback([&](int code, void* data) {
    if (code == AfrCode(FRAfrCallBackRows::CHAMFIL_POST_MIGRATE_TO_EDGE)) {
      sentTag = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    }
    return 1;
  });
  (void)afr_detach_chamfil_attrib(record->face);
  EXPECT_EQ(record->MigrateToEdge(edge), 1);
  EXPECT_EQ(sentTag, edge.data());
  EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
  EXPECT_TRUE(record->face.isNULL());
  EXPECT_TRUE(record->springCoedge1.isNULL());
  EXPECT_EQ(afr_get_edge_chamfil(edge), record);
  EXPECT_NEAR(record->edgePoint.x(), dx / 2, 1e-9);
  EXPECT_NEAR(record->edgePoint.y(), 0.0, 1e-9);
}

// ---- Candidates and springs ----

TEST_F(ExtractorEngineTest, CandidatesAndTheirSprings) {
  struct Case {
    const char* name;
    double height;  // of the block whose vertical edge is rounded (radius 8 mm)
    int fourSided;
  };
  // A tall blend's long sides are its springs; on a short one the arcs are longer, and the
  // four-sided rule still takes the straight edges.
  for (const Case& c : {Case{"tall", dz, 0}, Case{"short", 0.005, 1}}) {
    SCOPED_TRACE(c.name);
    const double r = 0.008;
    const MOD_BODY body(fixtures::makeFilletedBlock(dx, dy, c.height, r));
    const MOD_FACE blend(FaceWithBox(body, dx - r, dy - r, 0, dx, dy, c.height));
    ASSERT_FALSE(blend.isNULL());
    MODENT_LIST faces;
    faces.push(blend.data());
    AfrChamfilEngine engine(afr_chamfil_parameters(), faces, 0.0, dx);
    engine.BuildCandidates();
    ASSERT_EQ(engine.WorkList().size(), 1u);
    AfrChamfilFace& f = *engine.WorkList()[0];
    EXPECT_EQ(f.loopCount, 1);
    EXPECT_EQ(f.surfaceType, 1);
    EXPECT_EQ(f.area, 0.0);
    ASSERT_TRUE(engine.FindSpringEdges(f));
    EXPECT_EQ(f.fourSidedRule, c.fourSided);
    EXPECT_EQ(f.runs.size(), 4u);
    for (const MOD_COEDGE& s : {f.springCoedge1, f.springCoedge2}) {
      EXPECT_NEAR(s.length(), c.height, 1e-9);  // the straight edges
    }
    // Across the blend the curvature is 1 / r, along it none.
    EXPECT_NEAR(f.curvatureA, 1 / r, 1e-6);
    EXPECT_NEAR(f.curvatureB, 0.0, 1e-9);
    // Runs: the one after the last is the first.
    EXPECT_EQ(AfrNextRun(f.runs, *f.runs.back()), f.runs.front().get());
  }
}

TEST_F(ExtractorEngineTest, BandsAreCandidatesWithTheirCirclesAsSprings) {
  const double r = 0.008, d = 0.002;
  const MOD_BODY body(fixtures::makeChamferedHoleBlock(0.06, 0.04, 0.02, r, d));
  ASSERT_FALSE(body.isNULL());
  const MOD_FACE cone(FaceSpanning(body, 0.02 - d, 0.02));
  const MOD_FACE top(FaceWithBox(body, 0, 0, 0.02, 0.06, 0.04, 0.02));
  ASSERT_FALSE(cone.isNULL());
  ASSERT_FALSE(top.isNULL());
  MODENT_LIST faces;
  faces.push(cone.data());
  faces.push(top.data());  // planar, one outer loop and a hole: not a candidate
  AfrChamfilEngine engine(afr_chamfil_parameters(), faces, 0.0, 0.06);
  engine.BuildCandidates();
  ASSERT_EQ(engine.WorkList().size(), 1u);
  AfrChamfilFace& f = *engine.WorkList()[0];
  EXPECT_EQ(f.face.data(), cone.data());
  EXPECT_EQ(f.loopCount, 2);
  ASSERT_TRUE(engine.FindSpringEdges(f));
  const double outer = 2 * FR_PI * (r + d), inner = 2 * FR_PI * r;
  EXPECT_TRUE(SameSet(
      {static_cast<int>(std::lround(f.springCoedge1.length() * 1e6)),
       static_cast<int>(std::lround(f.springCoedge2.length() * 1e6))},
      {static_cast<int>(std::lround(outer * 1e6)), static_cast<int>(std::lround(inner * 1e6))}));
}

// ---- Classification and review ----

TEST_F(ExtractorEngineTest, ClassesAndKinds) {
  struct Expect {
    int face;
    int type, kind;
  };
  // Vertical fillet and chamfer of a block: edge blends.
  {
    const MOD_BODY body(fixtures::makeChamferedBlock(dx, dy, dz, 0.004));
    const std::vector<AfrChamfil*> records = Extract(body);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetType(), 2);
    EXPECT_EQ(records[0]->kind, AFR_CHAMFIL_EDGE_BLEND);
    EXPECT_EQ(records[0]->face.data(), FaceWithBox(body, dx - 0.004, dy - 0.004, 0, dx, dy, dz));
  }
  // Three chamfers at a corner and the triangle they close: a vertex chamfer.
  {
    const double d = 0.004;
    const MOD_BODY body(fixtures::makeChamferedCornerBlock(dx, dy, dz, d));
    ASSERT_FALSE(body.isNULL());
    const int triangle = FaceWithBox(body, dx - d, dy - d, dz - d, dx, dy, dz);
    ASSERT_NE(triangle, 0);
    const std::vector<AfrChamfil*> records = Extract(body);
    ASSERT_EQ(records.size(), 4u);
    int edges = 0;
    for (const AfrChamfil* r : records) {
      EXPECT_EQ(r->GetType(), 2);
      if (r->face.data() == triangle) {
        EXPECT_EQ(r->kind, AFR_CHAMFIL_VERTEX_BLEND);
        EXPECT_EQ(r->GetParameterValue(0), -1.0);  // a vertex blend has no measures
      } else {
        EXPECT_EQ(r->kind, AFR_CHAMFIL_EDGE_BLEND);
        EXPECT_NEAR(r->GetParameterValue(0), FR_PI / 4, 1e-9);
        EXPECT_NEAR(r->GetParameterValue(1), d, 1e-9);
        ++edges;
      }
    }
    EXPECT_EQ(edges, 3);
  }
}

TEST_F(ExtractorEngineTest, ParametersSwitchRules) {
  // A 45 degree slope between two parallel treads is a cliff chamfer while cliff chamfers
  // are recognised.
  const MOD_BODY step(fixtures::makeSlopedStep(0.1, 0.04, 0.01, 0.05, 0.01));
  ASSERT_FALSE(step.isNULL());
  const MOD_FACE slope(FaceWithBox(step, 0.05, 0, 0.01, 0.06, 0.04, 0.02));
  ASSERT_FALSE(slope.isNULL());
  (void)Extract(step);
  const AfrChamfil* cliff = afr_get_chamfil(slope);
  ASSERT_NE(cliff, nullptr);
  EXPECT_EQ(cliff->GetType(), 2);
  EXPECT_EQ(cliff->kind, AFR_CHAMFIL_CLIFF_EDGE_BLEND);
  EXPECT_EQ(cliff->cliffEdge, 1);
  afr_remove_body_chamfil_attribs(step);
  afr_chamfil_parameters().RecogniseCliffChamfers = 0;
  (void)Extract(step);
  EXPECT_EQ(afr_get_chamfil(slope), nullptr);
  afr_chamfil_parameters() = saved;

  // A fillet's radius must stay below P19 times the body's size (0.1 here).
  const double r = 0.008;
  const MOD_BODY rounded(fixtures::makeFilletedBlock(dx, dy, dz, r));
  const MOD_FACE blend(FaceWithBox(rounded, dx - r, dy - r, 0, dx, dy, dz));
  afr_chamfil_parameters().MaxRadiusToBodyRatio = 0.01;
  (void)Extract(rounded);
  EXPECT_EQ(afr_get_chamfil(blend), nullptr);
  afr_chamfil_parameters() = saved;
  (void)Extract(rounded);
  EXPECT_NE(afr_get_chamfil(blend), nullptr);

  // A conical band round a hole is rejected unless band chamfers are allowed.
  const double d = 0.002;
  const MOD_BODY holed(fixtures::makeChamferedHoleBlock(0.06, 0.04, 0.02, 0.008, d));
  const MOD_FACE cone(FaceSpanning(holed, 0.02 - d, 0.02));
  ASSERT_FALSE(cone.isNULL());
  (void)Extract(holed);
  EXPECT_EQ(afr_get_chamfil(cone), nullptr);
  afr_chamfil_parameters().AllowBandChamfers = 1;
  (void)Extract(holed);
  const AfrChamfil* band = afr_get_chamfil(cone);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetType(), 2);
}

TEST_F(ExtractorEngineTest, ReferenceAreaAndLimits) {
  const MOD_BODY body(fixtures::makeBlock(0.01, 0.02, 0.04));
  AFR_Lin_List out;
  afr_recognize_chamfils(body, MODENT_LIST(), 0.0, out);
  EXPECT_NEAR(afr_chamfil_reference_area(), 0.02 * 0.04, 1e-12);  // the largest planar face
  EXPECT_EQ(afr_chamfil_face_count(), 6);
  ASSERT_NE(afr_chamfil_face_entries(), nullptr);
  EXPECT_NEAR(afr_chamfil_face_entries()[5].area, 0.02 * 0.04, 1e-12);  // sorted by area
  afr_release_chamfil_faces();
  EXPECT_EQ(afr_chamfil_face_entries(), nullptr);
  EXPECT_EQ(afr_chamfil_face_count(), 6);
  EXPECT_EQ(out.num_entry(), 0);

  AfrChamfilEngine engine(afr_chamfil_parameters(), MODENT_LIST(), 0.05, 0.04);
  (void)engine.Classify();
  EXPECT_NEAR(engine.CandidateAreaLimit(), 0.015, 1e-12);
  EXPECT_NEAR(engine.ChamferAreaLimit(), 0.015, 1e-12);
}

}  // namespace
}  // namespace fr::extractor_test
