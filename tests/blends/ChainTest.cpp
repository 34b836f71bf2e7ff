// Chains, leaf chains and clusters: the classes' own rules on records built in memory, and
// chaining, clustering and merging of blends recognised on parts.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflChainer.h"
#include "blends/CflClustering.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BlendFixtures.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fr::blends_test {
namespace {

// Features made in memory, deleted with the holder.
struct Features {
  ~Features() { CflDeleteFeatures(list); }
  CflFeature* Fillet(double radius, CflTopolType topology = CflEdgeBlend) {
    CflGeom* geom = nullptr;
    if (topology == CflVertexBlend) {
      auto* corner = new CflVertexFillet();
      corner->SetRadius(radius);
      geom = corner;
    } else {
      auto* edge = new CflConstEdgeFillet();
      edge->SetRadius(radius);
      geom = edge;
    }
    AFRList<int> none;
    auto* feature = new CflFeature(CflFillet, topology,
                                   new CflFeatureData(none, none, none, none, none), geom, nullptr);
    list.push(feature);
    return feature;
  }
  CflFeature* Chamfer(double a1, double a2, int primary = 1) {
    auto* geom = new CflEdgeChamfer();
    geom->SetAngle1(a1);
    geom->SetAngle2(a2);
    AFRList<int> none;
    auto* data = new CflFeatureData(none, none, none, none, none);
    data->SetPrimarySupport(primary);
    auto* feature = new CflFeature(CflChamfer, CflEdgeBlend, data, geom, nullptr);
    list.push(feature);
    return feature;
  }
  AFRList<CflFeature*> list;
};

struct Chains {
  ~Chains() { CflDeleteChains(list); }
  AFRList<CflChain*> list;
};

CflLeafChain* LeafOf(std::initializer_list<CflFeature*> features) {
  auto* leaf = new CflLeafChain();
  for (CflFeature* feature : features) leaf->AddFeature(feature);
  return leaf;
}

TEST(ChainClasses, EmptyChainsAndTheTreeRules) {
  CflChain empty;
  EXPECT_EQ(empty.GetLeafChains().num_entry(), 0);
  EXPECT_EQ(empty.GetFeatureType(), 0);
  EXPECT_EQ(empty.IsSuppressable(), 1);
  EXPECT_EQ(empty.IsCliff(), 1);
  EXPECT_EQ(empty.IsIntruding(), 0);
  EXPECT_EQ(empty.IsSuppressed(), 1);

  Features f;
  CflFeature* a = f.Fillet(0.002);
  CflFeature* b = f.Fillet(0.002);
  CflFeature* vertex = f.Fillet(0.002, CflVertexBlend);
  auto root = std::make_unique<CflChain>();
  auto* group = new CflChain();
  CflLeafChain* leafA = LeafOf({a, vertex});
  CflLeafChain* leafB = LeafOf({b, vertex});
  root->AddChain(group);
  group->AddChain(leafA);
  group->AddChain(leafA);
  group->AddChain(leafB);
  leafA->AddChain(group);
  EXPECT_EQ(leafA->GetSubChains().num_entry(), 0);
  EXPECT_EQ(group->GetSubChains().num_entry(), 2);
  // The vertex blend both leaves share is listed once.
  EXPECT_EQ(root->GetFeatures().num_entry(), 3);
  EXPECT_EQ(leafB->GetRootChain(), root.get());

  // Flattening puts the leaves right under the root and deletes the group between.
  EXPECT_EQ(root->Flatten(), 1);
  EXPECT_EQ(root->GetSubChains().num_entry(), 2);
  EXPECT_EQ(leafA->GetGroupChain(), root.get());
  root->RemoveChain(leafB);
  EXPECT_EQ(leafB->GetGroupChain(), nullptr);
  delete leafB;

  // A chain cannot hold itself.
  root->AddChain(root.get());
  EXPECT_EQ(root->GetSubChains().num_entry(), 1);
}

TEST(ChainClasses, FlattenChainsKeepsRootsWithLeavesOnly) {
  Features f;
  Chains chains;
  auto* withLeaf = new CflChain();
  withLeaf->AddChain(LeafOf({f.Fillet(0.001)}));
  auto* empty = new CflChain();
  auto* child = new CflChain();
  withLeaf->AddChain(child);
  chains.list.push(withLeaf);
  chains.list.push(empty);
  chains.list.push(child);
  chains.list.push(withLeaf);
  CflFlattenChains(chains.list);
  ASSERT_EQ(chains.list.num_entry(), 1);
  EXPECT_EQ(chains.list[0], withLeaf);
  EXPECT_EQ(withLeaf->GetSubChains().num_entry(), 1);
}

TEST(ChainClasses, LeafTypeFromItsGeometry) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> chamfers;
    CflLeafChainType expected;
  };
  const Case cases[] = {
      {"swapped angles, no common angle", {{0.5, 0.7}, {0.7, 0.5}}, CflLeafAgreeingChamfers},
      {"a common angle", {{0.5, 0.7}, {0.5, 0.9}}, CflLeafAgreeingChamfers},
      {"no shared angle", {{0.5, 0.7}, {0.2, 0.3}}, CflLeafConflictingChamfers},
  };
  for (const Case& c : cases) {
    Features f;
    CflLeafChain leaf;
    for (const auto& [a1, a2] : c.chamfers) leaf.AddFeature(f.Chamfer(a1, a2, 2));
    EXPECT_EQ(leaf.GetLeafType(), c.expected) << c.name;
  }
  // With a common angle every chamfer's primary support becomes the side with that angle.
  Features f;
  CflLeafChain leaf;
  CflFeature* first = f.Chamfer(0.5, 0.7, 2);
  CflFeature* second = f.Chamfer(0.5, 0.9, 2);
  leaf.AddFeature(first);
  leaf.AddFeature(second);
  (void)leaf.GetLeafType();
  EXPECT_EQ(first->GetFeatureData()->GetPrimarySupport(), 1);
  EXPECT_EQ(second->GetFeatureData()->GetPrimarySupport(), 1);

  CflLeafChain fillets;
  fillets.AddFeature(f.Fillet(0.002));
  EXPECT_EQ(fillets.GetLeafType(), CflLeafConstantFillets);
  const double up[3] = {0, 0, 1}, radii[2] = {0.001, 0.002};
  auto* variable = new CflFeature(CflFillet, CflEdgeBlend, new CflVariableEdgeFillet(radii, 2, up));
  f.list.push(variable);
  fillets.AddFeature(variable);
  EXPECT_EQ(fillets.GetLeafType(), CflLeafVariableFillets);
  CflLeafChain corners;
  corners.AddFeature(f.Fillet(0.002, CflVertexBlend));
  EXPECT_EQ(corners.GetLeafType(), CflLeafNone);

  // A decided suppress flag wins.
  fillets.SetSuppressFlag(0);
  EXPECT_EQ(fillets.IsSuppressable(), 0);
}

TEST(Chaining, AGroupReachingAnEarlierGroupTakesItWholeWithOneOwnerEach) {
  // B's feature lists A's as a cross neighbour, A's does not list B's: A's chain, the larger
  // radius, seeds its own group first, and B's group reaches it afterwards.
  Features f;
  CflFeature* a = f.Fillet(0.004);
  CflFeature* b = f.Fillet(0.002);
  b->AddCrossFeature(a);
  CflChainControls controls;
  Chains chains;
  AFRList<CflFeature*> features(f.list);
  CflChainer(controls).Chain(features, chains.list);
  // Each leaf sits under exactly one root, and no chain is lost or freed twice.
  AFRList<CflLeafChain*> leaves;
  for (int i = 0; i < chains.list.num_entry(); ++i) {
    const AFRList<CflLeafChain*> own = chains.list[i]->GetLeafChains();
    for (int j = 0; j < own.num_entry(); ++j) EXPECT_EQ(leaves.add(own[j]), 1);
  }
  EXPECT_EQ(leaves.num_entry(), 2);
  ASSERT_EQ(chains.list.num_entry(), 1);
  EXPECT_EQ(a->GetChain()->GetRootChain(), chains.list[0]);
  EXPECT_EQ(b->GetChain()->GetRootChain(), chains.list[0]);
}

// The child rests on the parent.
void AddParentChildLink(CflFeature* parent, CflFeature* child) {
  child->AddParentFeature(parent);
  parent->AddChildFeature(child);
}

// A fillet resting on a larger one, chained across crosses (each its own chain).
struct ParentAndChild {
  Features f;
  CflFeature* parent = f.Fillet(0.004);
  CflFeature* child = f.Fillet(0.002);
  AFRList<CflFeature*> features;
  Chains chains;
  ParentAndChild() {
    AddParentChildLink(parent, child);
    features = f.list;
    CflChainControls controls;
    controls.SetChainType(CflCrossChaining);
    CflChainer(controls).Chain(features, chains.list);
  }
};

TEST(Chaining, OrderIsChildrenFirstAndCyclesEnd) {
  ParentAndChild p;
  CflFeature* parent = p.parent;
  CflFeature* child = p.child;
  AFRList<CflFeature*>& features = p.features;
  Chains& chains = p.chains;
  ASSERT_EQ(chains.list.num_entry(), 2);
  // Largest radius first among the features; the child's chain first among the chains.
  EXPECT_EQ(features[0], parent);
  EXPECT_EQ(chains.list[0], child->GetChain()->GetRootChain());

  // A cycle of parent links: the ordering still ends and keeps both chains.
  parent->AddParentFeature(child);
  child->AddChildFeature(parent);
  AFRList<CflChain*> ordered(chains.list);
  CflOrderChains(ordered);
  EXPECT_EQ(ordered.num_entry(), 2);
}

// A parent waits for its children; one given up on (kept) holds it back no more, and only
// while it is kept: another child still does.
TEST(Chaining, AParentWaitsOnlyForChildrenNotKept) {
  ParentAndChild p;
  CflFeature* parent = p.parent;
  CflFeature* child = p.child;
  CflChain* parentChain = parent->GetChain()->GetRootChain();
  CflChain* childChain = child->GetChain()->GetRootChain();
  ASSERT_NE(parentChain, childChain);

  CflSuppressor suppressor{CflSuppressionControls()};
  EXPECT_EQ(suppressor.ChildrenAllow(parentChain), 0);
  AFRList<CflChain*> kept;
  kept.push(childChain);
  suppressor.SetKeptChains(kept);
  EXPECT_EQ(suppressor.ChildrenAllow(parentChain), 1);
  EXPECT_EQ(suppressor.ChildrenAllow(childChain), 1);

  CflFeature* other = p.f.Fillet(0.001);
  AddParentChildLink(parent, other);
  EXPECT_EQ(suppressor.ChildrenAllow(parentChain), 0);
  other->SetSuppressed(1);
  EXPECT_EQ(suppressor.ChildrenAllow(parentChain), 1);

  suppressor.SetKeptChains(AFRList<CflChain*>());
  EXPECT_EQ(suppressor.ChildrenAllow(parentChain), 0);
}

TEST(Chaining, SwitchedOffChainingMakesNoChains) {
  Features f;
  f.Fillet(0.002);
  CflChainControls controls;
  controls.SetChainType(CflNoChaining);
  Chains chains;
  AFRList<CflFeature*> features(f.list);
  ASSERT_TRUE(CflChainChamfils(features, chains.list, &controls).ok());
  EXPECT_EQ(chains.list.num_entry(), 0);
}

TEST(Clustering, ABlendOnAnOppositelyCurvedSupportJoinsItsParentsCluster) {
  Features f;
  CflFeature* parent = f.Fillet(0.004);
  CflFeature* child = f.Fillet(0.002);
  child->AddParentFeature(parent);
  parent->AddChildFeature(child);
  Chains chains;
  AFRList<CflFeature*> features(f.list);
  ASSERT_TRUE(CflChainChamfils(features, chains.list).ok());
  ASSERT_EQ(chains.list.num_entry(), 2);
  CflClusterControls controls;
  controls.SetSkipAnalyticConnectionsFlag(0);

  // Supports of types 1 and 2 only: each chain is a cluster of its own.
  child->GetFeatureData()->SetSupportCoedgeType2(CflCoedgeSharpSupport);
  AFRList<CflCluster*> clusters;
  ASSERT_TRUE(CflClusterChains(chains.list, clusters, &controls).ok());
  ASSERT_EQ(clusters.num_entry(), 2);
  // The child's cluster comes first; ids count in creation order.
  EXPECT_EQ(clusters[0]->GetChains()[0], child->GetChain()->GetRootChain());
  EXPECT_EQ(clusters[0]->GetParentClusters().num_entry(), 1);
  std::vector<int> ids{clusters[0]->GetId(), clusters[1]->GetId()};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1}));
  CflDeleteClusters(clusters);

  // Resting on a support of opposite curvature, the child takes its parent's chain along.
  child->GetFeatureData()->SetSupportCoedgeType1(CflCoedgeOppositeSpring);
  ASSERT_TRUE(CflClusterChains(chains.list, clusters, &controls).ok());
  ASSERT_EQ(clusters.num_entry(), 1);
  EXPECT_EQ(clusters[0]->GetChains().num_entry(), 2);
  CflDeleteClusters(clusters);

  // Clustering a part of the chains: the others' clusters are gone and do not count.
  AFRList<CflChain*> onlyParent;
  onlyParent.push(parent->GetChain()->GetRootChain());
  ASSERT_TRUE(CflClusterChains(onlyParent, clusters, &controls).ok());
  EXPECT_EQ(clusters.num_entry(), 1);
  CflDeleteClusters(clusters);
}

TEST(Merging, SameRadiusChainsMergeWhenAsked) {
  Features f;
  f.Fillet(0.002);
  f.Fillet(0.002 + 0.00005);
  f.Fillet(0.003);
  Chains chains;
  AFRList<CflFeature*> features(f.list);
  ASSERT_TRUE(CflChainChamfils(features, chains.list).ok());
  ASSERT_EQ(chains.list.num_entry(), 3);
  CflMergeChainControls controls;
  controls.SetMergeSameRadius(1);
  ASSERT_TRUE(CflMergeChainsForRecreation(chains.list, &controls).ok());
  ASSERT_EQ(chains.list.num_entry(), 2);
  int leaves = 0;
  for (int i = 0; i < chains.list.num_entry(); ++i) {
    leaves += chains.list[i]->GetLeafChains().num_entry();
    EXPECT_EQ(chains.list[i]->GetId(), i);
  }
  EXPECT_EQ(leaves, 3);
}

// Recognises the part's blends and chains them: the leaves of the one tree they should form
// (none when they form another number of trees).
AFRList<CflLeafChain*> LeavesOfOneTree(const fixtures::BlendPart& part,
                                       AFRList<CflFeature*>& features, Chains& chains) {
  EXPECT_NE(part.body, 0);
  EXPECT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  EXPECT_TRUE(CflChainChamfils(features, chains.list).ok());
  EXPECT_EQ(chains.list.num_entry(), 1);
  return chains.list.num_entry() == 1 ? chains.list[0]->GetLeafChains() : AFRList<CflLeafChain*>();
}

TEST_F(BlendsTest, CornerFilletsChainIntoOneTree) {
  Chains chains;
  const AFRList<CflLeafChain*> leaves =
      LeavesOfOneTree(fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005), features, chains);
  ASSERT_EQ(leaves.num_entry(), 3);
  for (int i = 0; i < leaves.num_entry(); ++i) {
    EXPECT_EQ(leaves[i]->GetLeafType(), CflLeafConstantFillets);
    // Each edge fillet and the corner patch.
    EXPECT_EQ(leaves[i]->GetFeatures().num_entry(), 2);
  }
  EXPECT_EQ(chains.list[0]->GetFeatures().num_entry(), 4);
  AFRList<CflCluster*> clusters;
  ASSERT_TRUE(CflClusterChains(chains.list, clusters).ok());
  ASSERT_EQ(clusters.num_entry(), 1);
  EXPECT_EQ(clusters[0]->GetId(), 0);
  CflDeleteClusters(clusters);
  // Merging for recreation keeps the tree and picks its leaves.
  ASSERT_TRUE(CflMergeChainsForRecreation(chains.list).ok());
  ASSERT_EQ(chains.list.num_entry(), 1);
  EXPECT_EQ(chains.list[0]->GetLeafChains().num_entry(), 3);
}

TEST_F(BlendsTest, TangentChainIsOneLeafAndOtherFacesJoinIt) {
  const fixtures::BlendPart part = fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003);
  Chains chains;
  const AFRList<CflLeafChain*> leaves = LeavesOfOneTree(part, features, chains);
  ASSERT_EQ(leaves.num_entry(), 1);
  EXPECT_EQ(leaves[0]->GetFeatures().num_entry(), 4);
  EXPECT_EQ(leaves[0]->GetLeafType(), CflLeafConstantFillets);
  EXPECT_EQ(leaves[0]->IsSuppressable(), 1);
  EXPECT_EQ(leaves[0]->IsCliff(), 0);

  // The top face borders the chain: it joins the leaf as another face.
  AFRList<int> others;
  others.push(part.supports[0]);
  ASSERT_TRUE(CflAddOtherFacesToChains(others, chains.list).ok());
  EXPECT_EQ(ToVector(leaves[0]->GetOtherFaceList()), std::vector<int>{part.supports[0]});
}

TEST_F(BlendsTest, ChainingLeavesTheCallersFaceAttributesInPlace) {
  const fixtures::BlendPart part = fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  CflAddFeatureFaceAttribs(features);
  Chains chains;
  ASSERT_TRUE(CflChainChamfils(features, chains.list).ok());
  for (int i = 0; i < features.num_entry(); ++i) {
    EXPECT_EQ(QueryCflFeatureFaceAttrib(features[i]->GetFeatureData()->GetFace()), features[i]);
  }
  CflRemoveFeatureFaceAttribs(features);
  EXPECT_EQ(CflOwnedFeatureFaceAttribCount(), 0);
}

}  // namespace
}  // namespace fr::blends_test
