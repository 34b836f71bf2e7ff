/*
 * Prints what blend recognition reports so that a person can read it, and asserts little beyond
 * getting a body and a result. One test builds parts from fixtures, recognises each, dumps the
 * features and then deletes them. The other reads a part file named in the environment and either
 * times the recognition or puts the chamfer recogniser's own tests to each face's outer loop.
 * Environment variables choose the input and the mode, so a plain run covers the fixture parts
 * alone.
 */
#include "BlendsTestSupport.h"

#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BlendFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include "kernel/pk.h"

namespace fr::blends_test {
namespace {

// Prints the tags the fixture says it built, then one line per recognised feature, so the two can
// be compared by eye. The features are only read; the caller still has to delete them.
void Dump(const char* name, const fixtures::BlendPart& part, const AFRList<CflFeature*>& f) {
  std::printf("== %s body %d blends", name, part.body);
  for (int b : part.blends) std::printf(" %d", b);
  std::printf(" corners");
  for (int b : part.corners) std::printf(" %d", b);
  std::printf(" supports");
  for (int b : part.supports) std::printf(" %d", b);
  std::printf("\n");
  for (int i = 0; i < f.num_entry(); ++i) {
    const CflFeature* x = f[i];
    const CflFeatureData* d = x->GetFeatureData();
    // A feature may have no geometry: it then prints as geom 0 and the measure blocks below are
    // passed over.
    std::printf("  face %d type %d topol %d geom %d", d->GetFace(), x->GetType(), x->GetTopolType(),
                x->GetGeom() ? x->GetGeom()->GetType() : 0);
    // The type number alone justifies the unchecked downcast, here and in the three blocks below,
    // so each number must stay paired with its class.
    if (x->GetGeom() && x->GetGeom()->GetType() == 1) {
      auto* g = static_cast<const CflConstEdgeFillet*>(x->GetGeom());
      std::printf(" r %g angle %g", g->GetRadius(), g->GetAngle());
    }
    if (x->GetGeom() && x->GetGeom()->GetType() == 2) {
      auto* g = static_cast<const CflVariableEdgeFillet*>(x->GetGeom());
      std::printf(" radii");
      for (int k = 0; k < g->GetNumSamples(); ++k) std::printf(" %g", g->GetRadiusSamples()[k]);
    }
    if (x->GetGeom() && x->GetGeom()->GetType() == 3) {
      std::printf(" r %g", static_cast<const CflVertexFillet*>(x->GetGeom())->GetRadius());
    }
    if (x->GetGeom() && x->GetGeom()->GetType() == 4) {
      auto* g = static_cast<const CflEdgeChamfer*>(x->GetGeom());
      std::printf(" a1 %g a2 %g w %g", g->GetAngle1(), g->GetAngle2(), g->GetWidth());
    }
    std::printf(" sp1");
    for (int k = 0; k < d->GetSpringFaces1().num_entry(); ++k) std::printf(" %d", d->GetSpringFaces1()[k]);
    std::printf(" sp2");
    for (int k = 0; k < d->GetSpringFaces2().num_entry(); ++k) std::printf(" %d", d->GetSpringFaces2()[k]);
    std::printf(" cross");
    for (int k = 0; k < d->GetCrossFaces().num_entry(); ++k) std::printf(" %d", d->GetCrossFaces()[k]);
    std::printf(" types %d %d int %d dang %d prim %d\n", d->GetSupportCoedgeType1(),
                d->GetSupportCoedgeType2(), d->IsInteracting(), d->IsDangling(), d->GetPrimarySupport());
  }
}

TEST_F(BlendsTest, Explore) {
  struct P {
    const char* name;
    fixtures::BlendPart part;
  };
  std::vector<P> parts;
  parts.push_back({"edge fillet", fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005)});
  parts.push_back({"chamfer", fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.002, 0.003)});
  parts.push_back({"step", fixtures::makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004)});
  parts.push_back({"corner", fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005)});
  parts.push_back({"variable", fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004)});
  parts.push_back({"obround", fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003)});
  parts.push_back({"fillet into chamfer", fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.005, 0.003)});
  {
    // Setting BOSS_N adds a plate of that size to the run; text that is not a number reaches the
    // fixture as 0.
    const char* n = std::getenv("BOSS_N");
    if (n) {
      fixtures::BlendPart boss;
      boss.body = fixtures::makeBlendedBossPlate(std::atoi(n), 0.01, 0.005, 0.002, 0.001);
      parts.push_back({"boss plate", boss});
      int faces = 0;
      // The null array argument asks for the count alone, so there is nothing to free.
      PK_BODY_ask_faces(boss.body, &faces, nullptr);
      std::printf("boss plate faces %d\n", faces);
      // Read only when BOSS_N is set too; the plate is written before recognition runs on it.
      if (const char* save = std::getenv("BOSS_SAVE")) PK_PART_transmit(1, &boss.body, save);
    }
  }
  for (auto& p : parts) {
    // A fatal assertion, so one part that fails to build ends the test and the later parts are not
    // dumped.
    ASSERT_NE(p.part.body, 0) << p.name;
    AFRList<CflFeature*> f;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(p.part.body, f).ok());
    Dump(p.name, p.part, f);
    // Comes after the dump, which reads through these pointers.
    CflDeleteFeatures(f);
  }
}

}  // namespace
}  // namespace fr::blends_test

#include "blends/CflChamferRecognizer.h"
#include "blends/CflFaceAttrib.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include <cstdlib>

namespace fr::blends_test {
namespace {
TEST_F(BlendsTest, ExploreFile) {
  const char* path = std::getenv("BLEND_FILE");
  if (!path) GTEST_SKIP();
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(path, nullptr, &n, &parts), 0);
  // Only the first part is examined. Its tag is copied out before the kernel's array is freed.
  const int body = parts[0];
  PK_MEMORY_free(parts);
  // Being set is enough: TIME_ONLY=0 also selects timing.
  if (std::getenv("TIME_ONLY")) {
    // Five runs on the same body, printed separately so that a slower first run shows. Deleting
    // the features falls outside the measured span.
    for (int k = 0; k < 5; ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      AFRList<CflFeature*> f;
      CflRecognizeFilletsAndChamfers(body, f);
      const auto t1 = std::chrono::steady_clock::now();
      std::printf("recognised %d in %.2f ms\n", f.num_entry(),
                  std::chrono::duration<double, std::milli>(t1 - t0).count());
      CflDeleteFeatures(f);
    }
    return;
  }
  CflChamferControls controls;
  CflChamferRecognizer rec(controls);
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces.get(i)));
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    std::printf("face %d (index %d): ", faces.get(i), i + 1);
    for (const CflCoedge& c : outer) {
      // Receives the spring test's output only; the printed w and pw columns come from
      // ChamferWidth, for the coedge and its partner.
      double w = 0;
      const bool pass = rec.ChamferSpringTest(c, false, w);
      const bool passR = rec.ChamferSpringTest(c, true, w);
      // The last two digits are the spring test with its flag false, then true: "t0 10" is a
      // coedge that is not tangent and passes only with false.
      std::printf(" [e%d mid %.3f w %.4f pw %.4f t%d %d%d]", c.GetCoedge().edge().data(), c.GetMidAngle(),
                  rec.ChamferWidth(c), rec.ChamferWidth(c.GetPartner()), c.IsTangent(), pass, passR);
    }
    std::printf(" -> edge %d\n", rec.IsEdgeFeature(face));
  }
  // Runs once, after the last face has been queried.
  rec.ClearRecognitionAttributes(body);
}
}  // namespace
}  // namespace fr::blends_test
