// The axis read off samples of a feature's end edges against its walls, and whether an end
// loop meets its walls at one angle, on a straight and a sloped-floor pocket.

#include "SolidsTestSupport.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsAxis.h"
#include "fixtures/EdgeGraphFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using fr::solids_test::FaceAt;

constexpr double kAxisDz = 0.02;

using AxisTest = fr::solids_test::SolidsTest;

// The pocket [0.03, 0.07]^2 from the top, d0 deep along x = 0.03 and d1 along x = 0.07: walls
// created, the floor its first end, the top its second; each node's solid face is its part face.
std::unique_ptr<AFR_ATOMIC_FEATURE> Pocket(const MOD_BODY& body, double d0, double d1) {
  auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
  f->SetFeaType(FEA_HOLE);
  f->SetFeaSubType(FEA_BLIND);
  f->SetVolumeType(VOLUME_DEPRESSION);
  const double z = kAxisDz - 0.003;
  for (const auto& w :
       {std::vector<double>{0.05, 0.03, z}, {0.07, 0.05, z}, {0.05, 0.07, z}, {0.03, 0.05, z}}) {
    const MOD_FACE face = FaceAt(body, w[0], w[1], w[2]);
    EXPECT_FALSE(face.isNULL());
    (void)f->AddCreatedFace(face, face, CSF);
  }
  const MOD_FACE floor = FaceAt(body, 0.05, 0.05, kAxisDz - (d0 + d1) / 2);
  const MOD_FACE top = FaceAt(body, 0.01, 0.01, kAxisDz);
  EXPECT_FALSE(floor.isNULL() || top.isNULL());
  (void)f->AddCreatedFace(floor, floor, CEF);
  (void)f->AddSharedFace(top, top, SEF2);
  return f;
}

TEST_F(AxisTest, SampledEdgesGiveTheAxisFromTheOpeningToTheFloor) {
  for (const double d1 : {0.01, 0.014}) {
    SCOPED_TRACE(d1);
    const MOD_BODY body(
        fr::fixtures::makeSlopedPocketBlock(0.1, 0.1, kAxisDz, 0.03, 0.03, 0.04, 0.04, 0.01, d1));
    ASSERT_FALSE(body.isNULL());
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Pocket(body, 0.01, d1);
    MODENT_LIST coedges;
    int count = 0;
    EXPECT_EQ(CoedgesAgainstSideFaces(f->GetFirstEndFace()->GetPartFace(), f.get(), coedges, count),
              1);
    EXPECT_EQ(count, 4);
    FRPosition location;
    FRUnitVector axis;
    ASSERT_EQ(AxisFromSampledEdges(f.get(), location, axis), 1);
    // From the top (second end) down into the floor (first end).
    EXPECT_NEAR(axis.z(), -1.0, 1e-9);
    EXPECT_EQ(f->GetFirstEndFace()->GetPartFace().isOnFace(location, 0), 1);
    // Only a flat floor meets all its walls at one angle (a right angle).
    int uniform = -1;
    double angle = 0.0;
    ASSERT_EQ(CheckEndLoopEdgeAngles(f.get(), uniform, angle), 1);
    EXPECT_EQ(uniform, d1 == 0.01 ? 1 : 0);
  }
}

TEST_F(AxisTest, SamplingAndFailures) {
  const MOD_BODY body(
      fr::fixtures::makeSlopedPocketBlock(0.1, 0.1, kAxisDz, 0.03, 0.03, 0.04, 0.04, 0.01, 0.01));
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Pocket(body, 0.01, 0.01);
  const MOD_COEDGE c = f->GetFirstEndFace()->GetPartFace().loop().start();
  std::vector<FRPosition> samples;
  EXPECT_EQ(SampleCoedge(c, samples, 1), 0);
  ASSERT_EQ(SampleCoedge(c, samples, 2), 1);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_LT(samples[0].distance(c.start_pos()), 1e-9);
  EXPECT_LT(samples[1].distance(c.end_pos()), 1e-9);
  // Without its second end the feature has no axis from its edges, nor end angles.
  AFR_ATOMIC_FEATURE lone(2);
  lone.SetFeaSubType(FEA_BLIND);
  FRPosition location;
  FRUnitVector axis;
  int uniform = -1;
  double angle = 0.0;
  EXPECT_EQ(AxisFromSampledEdges(&lone, location, axis), 0);
  EXPECT_EQ(CheckEndLoopEdgeAngles(&lone, uniform, angle), 0);
  EXPECT_EQ(uniform, 0);
}

}  // namespace
