// A block corner whose three edges are chamfered, closed by a triangular vertex chamfer:
// the neighbourhood queries, the chamfer chains and the suppression of the whole corner with
// the vertex it leaves.

#include "ExtractorTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrInterfaces.h"
#include "fixtures/ExtractorFixtures.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>

namespace fr::extractor_test {
namespace {

constexpr double extractorCornerDx = 0.1, extractorCornerDy = 0.06, extractorCornerDz = 0.03,
                 d = 0.004;

class ExtractorCornerTest : public ExtractorTest {
 protected:
  void SetUp() override {
    ExtractorTest::SetUp();
    manager = NewManager();
    ASSERT_NE(manager, nullptr);

    body = MOD_BODY(fixtures::makeChamferedCornerBlock(extractorCornerDx, extractorCornerDy,
                                                       extractorCornerDz, d));
    ASSERT_FALSE(body.isNULL());
    triangle = MOD_FACE(FaceWithBox(body, extractorCornerDx - d, extractorCornerDy - d,
                                    extractorCornerDz - d, extractorCornerDx, extractorCornerDy,
                                    extractorCornerDz));
    alongX = MOD_FACE(FaceWithBox(body, 0, extractorCornerDy - d, extractorCornerDz - d,
                                  extractorCornerDx - d, extractorCornerDy, extractorCornerDz));
    alongY = MOD_FACE(FaceWithBox(body, extractorCornerDx - d, 0, extractorCornerDz - d,
                                  extractorCornerDx, extractorCornerDy - d, extractorCornerDz));
    alongZ = MOD_FACE(FaceWithBox(body, extractorCornerDx - d, extractorCornerDy - d, 0,
                                  extractorCornerDx, extractorCornerDy, extractorCornerDz - d));
    for (const MOD_FACE& f : {triangle, alongX, alongY, alongZ}) ASSERT_FALSE(f.isNULL());
    manager->SetBody(body);
    ASSERT_EQ(manager->Recognise(nullptr, 0.0), 4);
  }
  void TearDown() override {
    manager->Release();
    ExtractorTest::TearDown();
  }

  IAfrChamfilManager* manager = nullptr;
  MOD_BODY body;
  MOD_FACE triangle, alongX, alongY, alongZ;
};

TEST_F(ExtractorCornerTest, NeighboursThroughTheVertexChamfer) {
  EXPECT_EQ(manager->Is_VertexType(triangle), 1);
  EXPECT_EQ(manager->Is_Isolated(alongX), 0);
  EXPECT_EQ(manager->Is_Isolated(triangle), 0);
  struct Case {
    int mode;
    std::vector<int> faces;
  };
  const Case cases[] = {{0, {alongY.data(), alongZ.data()}},
                        {1, {alongY.data(), alongZ.data()}},
                        {2, {}},
                        {3, {triangle.data()}}};
  for (const Case& c : cases) {
    EXPECT_TRUE(SameSet(TagsOf(manager->GetAdjacentChamfilFaces(alongX, c.mode)), c.faces))
        << "mode " << c.mode;
  }
  // Not from a vertex blend, nor from a face without a record.
  EXPECT_EQ(manager->GetAdjacentChamfilFaces(triangle, 0).num_ents(), 0);
  EXPECT_EQ(manager->GetAdjacentChamfilFaces(MOD_FACE(), 0).num_ents(), 0);
}

TEST_F(ExtractorCornerTest, ChamferChainsFollowASupportsLoop) {
  const auto chainsNow = [this] {
    AFR_Lin_List lists;
    EXPECT_EQ(manager->GetSameParamChamferChains(lists), 1);
    std::vector<std::vector<int>> out;
    for (int i = 0; i < lists.num_entry(); ++i) {
      out.push_back(TagsOf(*static_cast<MODENT_LIST*>(lists[i])));
    }
    AfrFreeChamfilChainLists(lists);
    return out;
  };
  const std::vector<std::vector<int>> chains = chainsNow();
  std::vector<int> all;
  for (const auto& chain : chains) all.insert(all.end(), chain.begin(), chain.end());
  // Every edge chamfer once; the vertex chamfer is passed over.
  EXPECT_TRUE(SameSet(all, {alongX.data(), alongY.data(), alongZ.data()}));
  EXPECT_LT(chains.size(), 3u);  // two of them follow each other on one support
  // Again on the unchanged model: the same chains.
  EXPECT_EQ(chainsNow(), chains);
}

TEST_F(ExtractorCornerTest, SuppressingTheCornerLeavesACreatedVertex) {
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IAfrSuppressChamfil, &unknown), 1);
  auto* suppress = static_cast<IAfrSuppressChamfil*>(unknown);
  AfrChamfil* vertexBlend = afr_get_chamfil(triangle);
  manager->TagChamfilForSuppression(1, MOD_FACE());  // every record
  ASSERT_EQ(suppress->SuppressTaggedChamfils(), 1);
  suppress->Release();

  EXPECT_EQ(body.num_faces(), 6);
  EXPECT_NEAR(VolumeOf(body), extractorCornerDx * extractorCornerDy * extractorCornerDz, 1e-12);
  EXPECT_EQ(manager->GetCreatedEdgesCount(), 3);
  EXPECT_EQ(manager->GetChamferFacesCount(), 0);
  // The vertex chamfer's face went with the others: suppressed, on no edge.
  EXPECT_EQ(vertexBlend->state, AFR_CHAMFIL_SUPPRESSED);
  EXPECT_TRUE(vertexBlend->createdEdge.isNULL());

  // The corner is a created vertex; the origin, whose edges carry no record, is not.
  MODENT_LIST vertices;
  (void)body.all_vertices(vertices);
  MOD_VERTEX corner, origin;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const MOD_VERTEX v(vertices.get(i));
    if (v.get_point() == FRPosition(extractorCornerDx, extractorCornerDy, extractorCornerDz))
      corner = v;
    if (v.get_point() == FRPosition(0, 0, 0)) origin = v;
  }
  ASSERT_FALSE(corner.isNULL());
  ASSERT_FALSE(origin.isNULL());
  EXPECT_EQ(manager->QueryCreatedVertex(corner, 0), 1);
  EXPECT_EQ(manager->QueryCreatedVertex(origin, 0), 0);

  // From one created edge, across the vertex chamfer, to the other two.
  MODENT_LIST edges;
  (void)corner.all_edges(edges);
  ASSERT_EQ(edges.num_ents(), 3);
  const MODENT_LIST across = manager->GetCreatedEdgesAcrossVertexBlends(MOD_EDGE(edges.get(0)));
  EXPECT_TRUE(SameSet(TagsOf(across), {edges.get(1), edges.get(2)}));
}

}  // namespace
}  // namespace fr::extractor_test
