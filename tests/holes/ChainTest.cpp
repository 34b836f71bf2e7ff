// Hole chains and layers: which segments chain, in which order and of which type, how
// layers order their chains, what a setup direction leaves, and the rounding of parameters.

#include "HoleTestSupport.h"
#include "base/values/FRAttribSet.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/RingPocketFixtures.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleLibrary.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;

const HolePlate kChainPlate;

// Recognises the part's holes and builds its layers with the controls.
void Layers(const MOD_BODY& body, Results& r, const FRHoleRecogControls* recog = nullptr,
            const FRHoleChainControls* chain = nullptr) {
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, recog).ok());
  ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, chain).ok());
}

// Per layer, per chain: the chain type and its segments' radii in chain order.
struct ChainShape {
  int type;
  std::vector<double> radii;
};
using LayerShape = std::vector<ChainShape>;

std::vector<LayerShape> ShapeOf(const Results& r) {
  std::vector<LayerShape> out;
  for (int i = 0; i < r.layers.num_entry(); ++i) {
    LayerShape layer;
    const AFRList<FRHoleChain*>& chains = r.layers[i]->GetChains();
    for (int j = 0; j < chains.num_entry(); ++j) {
      ChainShape c{chains[j]->GetChainType(), {}};
      const AFRList<FRHoleFeature*>& features = chains[j]->GetHoleFeatures();
      for (int k = 0; k < features.num_entry(); ++k) {
        c.radii.push_back(features[k]->GetHoleParam()->GetRadius());
      }
      layer.push_back(c);
    }
    out.push_back(layer);
  }
  return out;
}

std::string Describe(const std::vector<LayerShape>& layers) {
  std::string s;
  for (const LayerShape& layer : layers) {
    s += "[";
    for (const ChainShape& c : layer) {
      s += " type " + std::to_string(c.type) + " (";
      for (double r : c.radii) s += std::to_string(r) + " ";
      s += ")";
    }
    s += " ]";
  }
  return s;
}

struct ChainCase {
  const char* name;
  std::function<PK_BODY_t()> make;
  std::vector<LayerShape> layers;
};

const ChainCase kChainCases[] = {
    {"through", [] { return makeThroughHolePlate(kChainPlate, 0.005); }, {{{3, {0.005}}}}},
    {"blind", [] { return makeBlindHolePlate(kChainPlate, 0.005, 0.012); }, {{{1, {0.005}}}}},
    // Open both ends: the wide segment comes first.
    {"counterbored",
     [] { return makeCounterboredPlate(kChainPlate, 0.005, 0.009, 0.006); },
     {{{3, {0.009, 0.005}}}}},
    {"countersunk",
     [] { return makeCountersunkPlate(kChainPlate, 0.005, 0.010, 90); },
     {{{3, {0.005, 0.005}}}}},
    {"counterdrilled",
     [] { return makeCounterdrilledPlate(kChainPlate, 0.004, 0.007, 0.006, 118); },
     {{{3, {0.007, 0.004, 0.004}}}}},
    // Open at the start, closed at the apex.
    {"drill point",
     [] { return makeDrilledHolePlate(kChainPlate, 0.005, 0.015, 118); },
     {{{1, {0.005, 0.0}}}}},
    {"filleted rim",
     [] { return makeFilletedHolePlate(kChainPlate, 0.005, 0.001); },
     {{{3, {0.006, 0.005}}}}},
    {"several layers",
     [] { return makeBracketThroughHoles(Bracket(), 0.005); },
     {{{3, {0.005}}}, {{3, {0.005}}}}},
    {"opposite sides",
     [] { return makeOppositeHolesPlate(kChainPlate, 0.005, 0.006, 0.004, 0.008); },
     {{{1, {0.005}}}, {{1, {0.004}}}}},
    // The side hole opens into the through hole's wall: one layer, the side hole first.
    {"cross hole",
     [] { return makeCrossHolePlate(kChainPlate, 0.005, 0.002, 0.01); },
     {{{3, {0.002}}, {3, {0.005}}}}},
    // The narrow part 0.0003 off the wide part's axis still chains; 0.0008 off does not, as
    // the tolerances are capped at a quarter of the smaller radius, 0.0005.
    {"offset 0.0003",
     [] { return makeSteppedHolePlate(kChainPlate, 0.003, 0.008, 0.002, 0.0003); },
     {{{3, {0.003, 0.002}}}}},
    // Not chained, the narrow part ends on the wide part's floor and comes first.
    {"offset 0.0008",
     [] { return makeSteppedHolePlate(kChainPlate, 0.003, 0.008, 0.002, 0.0008); },
     {{{3, {0.002}}, {1, {0.003}}}}},
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class Chains : public HoleTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(Chains, LayersChainsAndOrder) {
  const ChainCase& c = GetParam();
  const MOD_BODY body(c.make());
  ASSERT_FALSE(body.isNULL());
  Results r;
  Layers(body, r);
  const std::vector<LayerShape> got = ShapeOf(r);
  ASSERT_EQ(got.size(), c.layers.size()) << Describe(got);
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), c.layers[i].size()) << Describe(got);
    for (size_t j = 0; j < got[i].size(); ++j) {
      EXPECT_EQ(got[i][j].type, c.layers[i][j].type) << Describe(got);
      ASSERT_EQ(got[i][j].radii.size(), c.layers[i][j].radii.size()) << Describe(got);
      for (size_t k = 0; k < got[i][j].radii.size(); ++k) {
        EXPECT_NEAR(got[i][j].radii[k], c.layers[i][j].radii[k], 1e-7) << Describe(got);
      }
    }
  }
  // Every chain's segments point along the chain and point back at it.
  for (int i = 0; i < r.layers.num_entry(); ++i) {
    const AFRList<FRHoleChain*>& chains = r.layers[i]->GetChains();
    for (int j = 0; j < chains.num_entry(); ++j) {
      const AFRList<FRHoleFeature*>& features = chains[j]->GetHoleFeatures();
      for (int k = 0; k < features.num_entry(); ++k) {
        EXPECT_EQ(features[k]->GetChain(), chains[j]);
        EXPECT_TRUE(features[k]->GetHoleParam()->GetAxis() == chains[j]->GetChainAxis());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HoleParts, Chains, testing::ValuesIn(kChainCases),
                         [](const testing::TestParamInfo<ChainCase>& info) {
                           return CaseName(info.param.name);
                         });

class ChainDetails : public HoleTest {};

TEST_F(ChainDetails, ABlindChainStartsAtItsOpening) {
  const MOD_BODY body(makeDrilledHolePlate(kChainPlate, 0.005, 0.015, 118));
  Results r;
  Layers(body, r);
  const FRHoleChain* chain = r.layers[0]->GetChains()[0];
  EXPECT_NEAR(chain->GetChainLowerMaxExtent().z(), kChainPlate.dz, 1e-9);
  EXPECT_NEAR(chain->GetChainUpperMaxExtent().z(), 0.005 - 0.005 / std::tan(59 * M_PI / 180), 1e-7);
  EXPECT_TRUE(chain->GetChainAxis() == FRVector(0, 0, -1));
}

// The outer wall of a ring pocket round an island, closed below by a chamfer: read alone it
// looks like a blind hole, but its floor would be cut off from the body with it. Both chain
// flows keep only the plain through hole beside it.
TEST_F(ChainDetails, APocketRoundAnIslandMakesNoChain) {
  RingPocket ring;
  ring.holeR = 0.003;
  const MOD_BODY body(makeRingPocketBlock(ring));
  ASSERT_FALSE(body.isNULL());
  Results r;
  Layers(body, r);
  ASSERT_TRUE(FRHoleCreateChains(r.features, r.chains, nullptr).ok());
  AFRList<FRHoleChain*> layered;
  for (int i = 0; i < r.layers.num_entry(); ++i) layered.push(r.layers[i]->GetChains());
  for (const AFRList<FRHoleChain*>* chains : {&layered, &r.chains}) {
    ASSERT_EQ(chains->num_entry(), 1);
    const FRHoleChain* chain = (*chains)[0];
    ASSERT_EQ(chain->GetHoleFeatures().num_entry(), 1);
    EXPECT_NEAR(chain->GetHoleFeatures()[0]->GetHoleParam()->GetRadius(), ring.holeR, 1e-9);
    EXPECT_EQ(FRHoleChainBuilder::HasLooseFloor(*chain), 0);
  }
}

TEST_F(ChainDetails, RelationsOfACrossHole) {
  const MOD_BODY body(makeCrossHolePlate(kChainPlate, 0.005, 0.002, 0.01));
  Results r;
  Layers(body, r);
  const AFRList<FRHoleChain*>& chains = r.layers[0]->GetChains();
  ASSERT_EQ(chains.num_entry(), 2);
  FRHoleFeature* side = chains[0]->GetHoleFeatures()[0];
  FRHoleFeature* through = chains[1]->GetHoleFeatures()[0];
  EXPECT_TRUE(side->GetEndsOnHoles().find(through));
  EXPECT_TRUE(through->GetEndedOnByHoles().find(side));
  EXPECT_EQ(side->GetCoaxialAdjacentHoles().num_entry(), 0);
  EXPECT_EQ(chains[0]->GetEndsOnChains()[0], chains[1]);
}

TEST_F(ChainDetails, SetupDirectionCutsWhatAToolCannotReach) {
  const MOD_BODY body(makeCounterboredPlate(kChainPlate, 0.005, 0.009, 0.006));
  struct SetupCase {
    FRVector direction;
    int mode;
    // (type, valid, first radius) per chain over all layers
    std::vector<std::vector<double>> chains;
  };
  const SetupCase kSetups[] = {
      // From the top the whole hole is reachable.
      {FRVector(0, 0, -1), 0, {{3, 1, 0.009}}},
      // From below only the narrow part; the counterbore stays as a rejected chain.
      {FRVector(0, 0, 1), 0, {{3, 1, 0.005}, {1, 0, 0.009}}},
      {FRVector(0, 0, 1), 1, {{3, 1, 0.005}}},
      // Across the hole nothing is reachable.
      {FRVector(1, 0, 0), 0, {{3, 0, 0.009}}},
      {FRVector(1, 0, 0), 1, {}},
  };
  for (const SetupCase& s : kSetups) {
    FRHoleChainControls controls;
    controls.SetSetupDirection(s.direction, s.mode);
    Results r;
    Layers(body, r, nullptr, &controls);
    std::vector<std::vector<double>> got;
    for (int i = 0; i < r.layers.num_entry(); ++i) {
      const AFRList<FRHoleChain*>& chains = r.layers[i]->GetChains();
      for (int j = 0; j < chains.num_entry(); ++j) {
        got.push_back({static_cast<double>(chains[j]->GetChainType()),
                       static_cast<double>(chains[j]->GetValidFlag()),
                       chains[j]->GetHoleFeatures()[0]->GetHoleParam()->GetRadius()});
      }
    }
    ASSERT_EQ(got.size(), s.chains.size())
        << "direction z " << s.direction.z() << " mode " << s.mode;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i][0], s.chains[i][0]);
      EXPECT_EQ(got[i][1], s.chains[i][1]);
      EXPECT_NEAR(got[i][2], s.chains[i][2], 1e-7);
    }
  }
}

TEST_F(ChainDetails, PartialChainsNeedTheirWrapAngle) {
  // The wall-cut hole wraps 2 pi - 2 acos(0.6), about 254 degrees.
  const MOD_BODY body(makeWallCutHolePlate(kChainPlate, 0.005, 0.003));
  struct PartialCase {
    int partialHoles;
    double minWrapDegrees;
    int layers;
  };
  const PartialCase kPartial[] = {{1, 180, 1}, {1, 250, 1}, {1, 260, 0}, {0, 180, 0}};
  for (const PartialCase& p : kPartial) {
    FRHoleChainControls controls;
    controls.SetPartialHolesFlag(p.partialHoles);
    controls.SetPartialHoleMinWrapAngle(p.minWrapDegrees);
    Results r;
    Layers(body, r, nullptr, &controls);
    EXPECT_EQ(r.layers.num_entry(), p.layers) << p.partialHoles << " " << p.minWrapDegrees;
    // The chains-only flow keeps partial features and drops partial chains at its end.
    Results chains;
    ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), chains.features, nullptr).ok());
    ASSERT_TRUE(FRHoleCreateChains(chains.features, chains.chains, &controls).ok());
    EXPECT_EQ(chains.chains.num_entry(), p.partialHoles ? p.layers : 0);
  }
}

TEST_F(ChainDetails, MixedChainsJoinAHoleAndTheBossInIt) {
  const MOD_BODY body(makePinInHolePlate(kChainPlate, 0.009, 0.01, 0.004, 0.005));
  FRHoleRecogControls recog;
  recog.SetBossFlag(1);
  recog.SetHolesWithProtrusionsFlag(1);
  {
    Results r;
    Layers(body, r, &recog);
    EXPECT_EQ(r.layers.num_entry(), 2);
  }
  FRHoleChainControls mixed;
  mixed.SetMixedTypeFlag(1);
  Results r;
  Layers(body, r, &recog, &mixed);
  ASSERT_EQ(r.layers.num_entry(), 1);
  ASSERT_EQ(r.layers[0]->GetChains().num_entry(), 1);
  const FRHoleChain* chain = r.layers[0]->GetChains()[0];
  EXPECT_EQ(chain->GetVolumeType(), 3);
  ASSERT_EQ(chain->GetHoleFeatures().num_entry(), 2);
  // The hole, open at the top, leads; the pin standing in it follows.
  EXPECT_EQ(chain->GetHoleFeatures()[0]->GetVolumeType(), 1);
  EXPECT_EQ(chain->GetHoleFeatures()[1]->GetVolumeType(), 2);
  // A lone boss with the boss flag off forms no chain.
  const MOD_BODY pin(makePinPlate(kChainPlate, 0.005, 0.01));
  mixed.SetBossFlag(0);
  Results lone;
  Layers(pin, lone, &recog, &mixed);
  EXPECT_EQ(lone.layers.num_entry(), 0);
  EXPECT_EQ(lone.features[0]->GetChain(), nullptr);
}

// Chains built by hand: only their relations matter to the layer order.
struct HandChains {
  FRHoleFeature features[4];
  FRHoleChain chains[4];
  HandChains() {
    for (int i = 0; i < 4; ++i) {
      chains[i].GetHoleFeatures().push(&features[i]);
      features[i].SetChain(&chains[i]);
    }
  }
  // Chain a ends on chain b.
  void EndsOn(int a, int b) {
    features[a].AddEndsOnHole(&features[b]);
    features[b].AddEndedOnByHole(&features[a]);
  }
  AFRList<FRHoleChain*> List(std::initializer_list<int> order) {
    AFRList<FRHoleChain*> list;
    for (int i : order) list.push(&chains[i]);
    return list;
  }
  std::vector<int> Order(const AFRList<FRHoleChain*>& list) {
    std::vector<int> out;
    for (int i = 0; i < list.num_entry(); ++i) out.push_back(static_cast<int>(list[i] - chains));
    return out;
  }
};

TEST(LayerOrder, ChainsFollowTheChainsEndingOnThem) {
  FRHoleChainBuilder builder;
  {
    HandChains h;
    h.EndsOn(0, 1);  // 0 opens into 1's wall, 1 into 2's
    h.EndsOn(1, 2);
    AFRList<FRHoleChain*> list = h.List({2, 1, 0, 3});
    builder.OrderLayerChains(list);
    EXPECT_EQ(h.Order(list), (std::vector<int>{0, 3, 1, 2}));
    // The temporary degree is gone from every chain.
    long degree = 0;
    EXPECT_EQ(h.chains[2].GetAttrib()->GetValue("ChainDegree", degree), 0);
  }
  {
    HandChains h;
    h.EndsOn(0, 1);  // a cycle of three, and a free chain
    h.EndsOn(1, 2);
    h.EndsOn(2, 0);
    AFRList<FRHoleChain*> list = h.List({0, 1, 2, 3});
    builder.OrderLayerChains(list);
    EXPECT_EQ(h.Order(list), (std::vector<int>{3, 0, 1, 2}));
  }
}

TEST(Rounding, ValuesToDecimalsAndWholeNumbers) {
  struct Value {
    double in, step;
    int mode;
    double out;
  };
  const Value kValues[] = {
      {12.34567, 0.001, 1, 12.346}, {-0.0005, 0.001, 1, 0.0}, {2.0004999, 0.001, 1, 2.0},
      {1234.5, 10.0, 1, 1230.0},    {9.9996, 0.001, 2, 10.0}, {9.998, 0.001, 2, 9.998},
      {9.9996, 0.0, 2, 9.9996},     {3.7, 0.1, 3, 3.7},
  };
  for (const Value& v : kValues) {
    double x = v.in;
    FRHoleChainBuilder::RoundValue(x, v.step, v.mode);
    EXPECT_NEAR(x, v.out, 1e-12) << v.in << " step " << v.step << " mode " << v.mode;
  }
}

TEST(Rounding, ChainAxesStayUnitVectors) {
  FRHoleFeature f;
  auto* block = new FRHoleConeParam(&f);
  block->SetAxis(FRVector(0.6, 0.8, 0.0));
  block->SetRadius(0.00512);
  f.SetHoleParam(block);
  f.SetSurfaceType(1);
  FRHoleChain chain;
  chain.GetHoleFeatures().push(&f);
  chain.SetChainAxis(FRVector(0.6, 0.8, 0.0));
  AFRList<FRHoleChain*> chains;
  chains.push(&chain);
  ASSERT_TRUE(FRHoleRoundParameters(chains, 0).ok());
  EXPECT_NEAR(chain.GetChainAxis().len(), 1.0, 1e-12);
  EXPECT_NEAR(block->GetAxis().len(), 1.0, 1e-12);
  EXPECT_NEAR(block->GetAxis().x(), std::sqrt(0.5), 1e-12);
  ASSERT_TRUE(FRHoleRoundParameters(chains, 3).ok());
  EXPECT_DOUBLE_EQ(block->GetRadius(), 0.0);
  block->SetRadius(0.00512);
  ASSERT_TRUE(FRHoleRoundParameters(chains, 4).ok());
  EXPECT_NEAR(block->GetRadius(), 0.0051, 1e-15);
  block->SetRadius(149.0);
  ASSERT_TRUE(FRHoleRoundParameters(chains, -2).ok());
  EXPECT_DOUBLE_EQ(block->GetRadius(), 100.0);
  block->SetRadius(0.9999);
  ASSERT_TRUE(FRHoleSnapParameters(chains, -1.0).ok());
  EXPECT_DOUBLE_EQ(block->GetRadius(), 0.9999);
  ASSERT_TRUE(FRHoleSnapParameters(chains, 0.001).ok());
  EXPECT_DOUBLE_EQ(block->GetRadius(), 1.0);
}

}  // namespace
}  // namespace fr::holes_test
