// A part and its mirror image have the same blends: each chamfer and fillet found on the one
// is found on the other, on the image of its face, in a chain of the images of its chain's
// faces, with the same sizes. What handedness decides (the way a loop runs, which of two
// coedges comes first, the sign of a cross product) must not change what is found.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BittenChamferFixtures.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/BlendSuppressFixtures.h"
#include "fixtures/BossRingFixtures.h"
#include "fixtures/CornerConeFixtures.h"
#include "fixtures/ExtractorFixtures.h"
#include "fixtures/LedgeChamferFixtures.h"
#include "fixtures/MirrorFixtures.h"
#include "fixtures/PiecedEndFixtures.h"
#include "fixtures/SheetCornerFixtures.h"
#include "fixtures/SlopedTongueFixtures.h"
#include "fixtures/SlottedChamferFixtures.h"
#include "fixtures/SplineChamferFixtures.h"
#include "fixtures/StepBossFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace fr::blends_test {
namespace {

class MirrorRecognition : public BlendsTest {};

// The sizes a machinist reads off a blend: a chamfer's width and its two angles (either
// way round), a fillet's radius, a variable fillet's end radii.
std::vector<double> SizesOf(const CflFeature& feature) {
  const CflGeom* geom = feature.GetGeom();
  if (const auto* chamfer = dynamic_cast<const CflEdgeChamfer*>(geom)) {
    std::vector<double> angles = {std::fabs(chamfer->GetAngle1()), std::fabs(chamfer->GetAngle2())};
    std::sort(angles.begin(), angles.end());
    return {chamfer->GetWidth(), angles[0], angles[1]};
  }
  if (const auto* fillet = dynamic_cast<const CflConstEdgeFillet*>(geom)) {
    return {fillet->GetRadius()};
  }
  if (const auto* fillet = dynamic_cast<const CflVariableEdgeFillet*>(geom)) {
    const int n = fillet->GetNumSamples();
    if (n == 0) return {};
    std::vector<double> ends = {fillet->GetRadiusSamples()[0], fillet->GetRadiusSamples()[n - 1]};
    std::sort(ends.begin(), ends.end());
    return ends;
  }
  if (const auto* corner = dynamic_cast<const CflVertexFillet*>(geom)) return {corner->GetRadius()};
  return {};
}

// Each chain as the sorted faces of its features, the chains sorted; faces through `image`.
std::vector<std::vector<int>> ChainFaces(const AFRList<CflChain*>& chains,
                                         const std::map<int, int>& image) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < chains.num_entry(); ++i) {
    std::vector<int> faces;
    const AFRList<int> own = chains[i]->GetFeatureFaces();
    for (int k = 0; k < own.num_entry(); ++k) {
      const auto it = image.find(own[k]);
      faces.push_back(it == image.end() ? own[k] : it->second);
    }
    std::sort(faces.begin(), faces.end());
    out.push_back(faces);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The body's blends and those of its images in two planes agree; the body has the given
// chamfers and fillets (-1: any number, at least one blend in all).
void ExpectMirrorAlike(PK_BODY_t body, int chamfers, int fillets) {
  ChainedBlends found;
  ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, found));
  int chamferCount = 0;
  int filletCount = 0;
  for (int i = 0; i < found.features.num_entry(); ++i) {
    const CflGeom* geom = found.features[i]->GetGeom();
    if (dynamic_cast<const CflEdgeChamfer*>(geom) || dynamic_cast<const CflVertexChamfer*>(geom)) {
      ++chamferCount;
    } else {
      ++filletCount;
    }
  }
  if (chamfers >= 0) {
    EXPECT_EQ(chamferCount, chamfers);
  }
  if (fillets >= 0) {
    EXPECT_EQ(filletCount, fillets);
  }
  ASSERT_GT(found.features.num_entry(), 0);

  const std::vector<int> faces = FacesOfBody(body);
  // Through a plane square to an axis, and through a slanted one off the origin.
  const double origin[3] = {0.0, 0.0, 0.0};
  const double offset[3] = {0.01, -0.02, 0.005};
  const double square[3] = {1.0, 0.0, 0.0};
  const double slanted[3] = {0.36, 0.48, 0.8};
  const struct {
    const char* id;
    const double* point;
    const double* normal;
  } kPlanes[] = {{"SquarePlane", origin, square}, {"SlantedPlane", offset, slanted}};
  for (const auto& plane : kPlanes) {
    SCOPED_TRACE(plane.id);
    const fixtures::MirroredBody mirror =
        fixtures::makeMirroredBody(body, faces, plane.point, plane.normal);
    ASSERT_NE(mirror.body, 0);
    ASSERT_TRUE(Valid(mirror.body));
    std::map<int, int> image;
    for (size_t i = 0; i < faces.size(); ++i) image[faces[i]] = mirror.faces[i];

    ChainedBlends seen;
    ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(mirror.body, seen));
    ASSERT_EQ(seen.features.num_entry(), found.features.num_entry());
    for (int i = 0; i < found.features.num_entry(); ++i) {
      const CflFeature& feature = *found.features[i];
      const int face = feature.GetFeatureData()->GetFace();
      SCOPED_TRACE(face);
      const CflFeature* twin = FeatureOfFace(seen.features, image[face]);
      ASSERT_NE(twin, nullptr);
      EXPECT_EQ(twin->GetType(), feature.GetType());
      EXPECT_EQ(twin->GetGeom() ? twin->GetGeom()->GetType() : -1,
                feature.GetGeom() ? feature.GetGeom()->GetType() : -1);
      const std::vector<double> sizes = SizesOf(feature);
      const std::vector<double> twinSizes = SizesOf(*twin);
      ASSERT_EQ(twinSizes.size(), sizes.size());
      for (size_t k = 0; k < sizes.size(); ++k) EXPECT_NEAR(twinSizes[k], sizes[k], 1e-9);
    }
    EXPECT_EQ(ChainFaces(seen.chains, {}), ChainFaces(found.chains, image));
  }
}

// Not here: the rolled-off rim, whose curved chamfer is a little wider from one side than
// from the other; its width is read from the side the loop reaches first, which the image
// changes.
TEST_F(MirrorRecognition, EveryBlendFixtureAndItsImageHaveTheSameBlends) {
  struct Case {
    const char* id;
    std::function<PK_BODY_t()> make;
    // Blends the part is built with (edge and vertex ones); -1: as many as are found.
    int chamfers, fillets;
  };
  const Case kCases[] = {
      {"EdgeFillet", [] { return fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005).body; }, 0,
       1},
      {"UnequalChamfer",
       [] { return fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.006).body; }, 1, 0},
      {"FilletedStep",
       [] { return fixtures::makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004).body; }, 0, 1},
      {"CornerFillets",
       [] { return fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005).body; }, 0, 4},
      {"VariableFillet",
       [] { return fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004).body; }, 0,
       1},
      {"RoundedObround",
       [] { return fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003).body; }, 0, 4},
      {"FilletIntoChamfer",
       [] { return fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.005, 0.003).body; }, 1,
       1},
      {"BossPlate", [] { return fixtures::makeBlendedBossPlate(1, 0.01, 0.005, 0.002, 0.001); }, 8,
       4},
      {"LevelLedge", [] { return fixtures::makeLedgeChamferPart(0.0).body; }, 1, 0},
      {"SlopedLedge", [] { return fixtures::makeLedgeChamferPart(0.004).body; }, 1, 0},
      {"RoundOverALedge", [] { return fixtures::makeLedgeFilletPart(0.0).body; }, 0, 1},
      {"RoundOverASlopedLedge", [] { return fixtures::makeLedgeFilletPart(0.004).body; }, 0, 1},
      {"RoundOverALedgeAtTheFarEnd", [] { return fixtures::makeLedgeFilletPart(0.0, true).body; },
       0, 1},
      {"BittenChamfer",
       [] {
         return fixtures::makeBittenChamferBlock(0.04, 0.05, 0.02, 0.01, 0.003, -0.02, 0.0055,
                                                 0.004)
             .body;
       },
       -1, -1},
      {"SlottedChamfer",
       [] {
         return fixtures::makeSlottedChamferBlock(0.06, 0.04, 0.02, 0.005, 0.02, 0.04, 0.008, 0.018,
                                                  0.025, 0.3)
             .body;
       },
       -1, -1},
      {"FilletedBoss",
       [] {
         return fixtures::makeFilletedBoss(0.06, 0.05, 0.01, 0.03, 0.025, 0.012, 0.015, 0.003,
                                           true);
       },
       0, 1},
      {"StepBoss",
       [] {
         return fixtures::makeStepBossFillets(0.08, 0.05, 0.01, 0.02, 0.025, 0.04, 0.012, 0.03,
                                              0.003, -0.1);
       },
       0, -1},
      {"SlopedTongue",
       [] {
         return fixtures::makeSlopedTongueFillets(0.12, 0.03, 0.05, 0.05, 0.07, 0.06, 0.03, 0.004);
       },
       0, 2},
      {"PiecedEndChamfer",
       [] { return fixtures::makePiecedEndBlock(0.03, 0.02, 0.01, 0.003, true); }, 1, 0},
      {"SheetCorner",
       [] { return fixtures::makeSheetCorner(0.002, 0.003, 0.04, 0.03, 0.015, true, false); }, -1,
       -1},
      {"RoundedPocket",
       [] {
         return fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.05, 0.04, 0.01, 0.005, 0.002)
             .body;
       },
       8, 12},
      {"PocketRimOnRound",
       [] {
         return fixtures::makeChamferedPocketAtRound(0.08, 0.07, 0.03, 0.02, 0.015, 0.06, 0.05,
                                                     0.008, 0.004, 0xF, 0.0015, 0.0515, 0.012);
       },
       -1, -1},
      {"ChamferedCorner", [] { return fixtures::makeChamferedCornerBlock(0.1, 0.06, 0.03, 0.004); },
       4, 0},
      {"ChamferedHole",
       [] { return fixtures::makeChamferedHoleBlock(0.06, 0.04, 0.02, 0.008, 0.002); }, 1, 0},
      {"SplineChamfer", [] { return fixtures::makeSplineChamferBlock(0.0).body; }, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    ExpectMirrorAlike(body, c.chamfers, c.fillets);
  }
}

}  // namespace
}  // namespace fr::blends_test
