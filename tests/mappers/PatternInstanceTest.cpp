/*
 * Builds hole chains in memory from short lists of cylinders and checks the pattern instance trait
 * that wraps them. MakeChain turns segments into features and a chain record, CounterBore fixes a
 * two-step hole, and the tests read the position, type codes, sizes and faces through the trait.
 * The second test compares one reference signature with variants that each change the axis, a
 * size, the hole class or the number of segments.
 */
#include "mappers/CMfgHolePatternInstanceTrait.h"
#include "mappers/CMfgPatternFeatureParameter.h"
#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "base/containers/CMfgList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One segment: a cylinder (surface type 1) or cone (3) of a radius and depth (metres).
struct Segment {
  int surface;
  double radius;
  double depth;
  std::vector<int> faces;
};

// Chain picks the concrete hole class and with it the leading type code, so the same segments
// under another class give an unequal signature.
template <class Chain>
std::unique_ptr<CMfgHoleChain> MakeChain(std::vector<Segment> segments, const FRVector& axis,
                                         const FRPosition& lower, const FRPosition& upper) {
  auto chain = std::make_unique<Chain>();
  CMfgList<CMfgObject*> members;
  for (const Segment& s : segments) {
    auto* record = new FRHoleFeature();
    record->SetSurfaceType(s.surface);
    record->SetVolumeType(1);
    AFRList<int> faces;
    for (int f : s.faces) faces.append(f);
    record->SetShellFaces(faces);
    // A cone parameter serves cylinders too; only its radius and depth are set here.
    auto* param = new FRHoleConeParam(record);
    param->SetRadius(s.radius);
    param->SetDepth(s.depth);
    record->SetHoleParam(param);
    auto* segment = new CMfgHoleFeature();
    segment->SetData(record);
    members.AddTail(segment);
  }
  // Segments stay in the order given, which the expected codes and dimensions below rely on.
  chain->SetMfgHoleFeatureList(members);
  auto* record = new FRHoleChain();
  record->SetChainAxis(axis);
  record->SetChainLowerMaxExtent(lower);
  record->SetChainUpperMaxExtent(upper);
  record->SetChainType(3);
  chain->SetData(record);
  chain->SetModuleName(MFG_MODULE_HOLE);
  return chain;
}

const FRVector kUp(0, 0, 1);
const FRVector kDown(0, 0, -1);

// The extents span z 0 to 0.02 while the depths of a 0.004 bore add up to 0.014, so the expected
// middle of 0.01 can only come from the extents, not from half the depth (0.007).
std::unique_ptr<CMfgHoleChain> CounterBore(double boreDepth, const FRVector& axis = kUp) {
  return MakeChain<CMfgCounterBoreHole>({{1, 0.006, boreDepth, {11}}, {1, 0.003, 0.010, {12}}},
                                        axis, FRPosition(0.1, 0.2, 0.0), FRPosition(0.1, 0.2, 0.02));
}

TEST(HolePatternInstance, StandsAtTheMiddleOfTheChainAxisWithItsSignature) {
  auto chain = CounterBore(0.004);
  CMfgHolePatternInstanceTrait trait(chain.get());
  EXPECT_EQ(trait.GetFeature(), chain.get());
  EXPECT_DOUBLE_EQ(trait.GetPosition()[0], 0.1);
  EXPECT_DOUBLE_EQ(trait.GetPosition()[1], 0.2);
  EXPECT_DOUBLE_EQ(trait.GetPosition()[2], 0.01);

  const auto* parameter = static_cast<const CMfgPatternFeatureParameter*>(trait.GetFeatureParameter());
  ASSERT_TRUE(parameter);
  EXPECT_STREQ(parameter->GetTypeName(), "MfgPatternFeatureParameter");
  EXPECT_EQ(parameter->GetKind(), MFG_MODULE_HOLE);
  std::vector<int> codes;
  parameter->GetTypeCodes(codes);
  EXPECT_EQ(codes, (std::vector<int>{2, 0, 4, 0, 4})) << "counterbore, then depression and cylinder twice";
  std::vector<double> dimensions;
  parameter->GetDimensions(dimensions);
  // Four numbers per segment, with the radius first and the depth third; the comparison is exact
  // because the values should pass through unrounded.
  EXPECT_EQ(dimensions, (std::vector<double>{0.006, 0.0, 0.004, 0.0, 0.003, 0.0, 0.010, 0.0}));
  std::vector<int> chainCodes;
  parameter->GetChainCodes(chainCodes);
  EXPECT_EQ(chainCodes, (std::vector<int>{2}));

  AFRList<int> faces;
  // Face 12 is in the list beforehand and also belongs to the chain, and the count must still be
  // 2, not 3.
  faces.append(12);
  trait.GetFaces(faces);
  EXPECT_EQ(faces.num_entry(), 2);
}

TEST(HolePatternInstance, SignaturesCompareKindSizesAndAxes) {
  // With the identity as the transform, differences can come only from the chains themselves.
  double identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  auto reference = CounterBore(0.004);
  CMfgHolePatternInstanceTrait mine(reference.get());

  struct Case {
    const char* name;
    std::unique_ptr<CMfgHoleChain> chain;
    int equal;
  };
  Case cases[] = {
      {"opposite axis", CounterBore(0.004, kDown), 1},
      {"bore 0.001 deeper", CounterBore(0.005), 0},
      {"tilted axis", CounterBore(0.004, FRVector(0, 0.1, 1)), 0},
      {"simple hole of the same sizes",
       MakeChain<CMfgSimpleHole>({{1, 0.006, 0.004, {}}, {1, 0.003, 0.010, {}}}, kUp,
                                 FRPosition(), FRPosition()),
       0},
      {"one segment fewer", MakeChain<CMfgCounterBoreHole>({{1, 0.006, 0.004, {}}}, kUp,
                                                            FRPosition(), FRPosition()),
       0},
  };
  for (Case& c : cases) {
    CMfgHolePatternInstanceTrait other(c.chain.get());
    EXPECT_EQ(mine.GetFeatureParameter()->IsEqual(other.GetFeatureParameter(), identity), c.equal)
        << c.name;
  }
  FRParamDoubleList sizes;
  // A parameter of another class, or none at all, must give 0 and not be read as a hole signature.
  FRPatternFeatureParameter foreign(&sizes, nullptr, nullptr, nullptr);
  EXPECT_EQ(mine.GetFeatureParameter()->IsEqual(&foreign, identity), 0);
  EXPECT_EQ(mine.GetFeatureParameter()->IsEqual(nullptr, identity), 0);
}

}  // namespace
