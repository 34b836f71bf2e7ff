// The session's attribute kinds, the host's marks, and the attributes that lead from faces
// and edges back to the blend objects.

#include "BlendsTestSupport.h"

#include "blends/CflAttribute.h"
#include "blends/CflFaceAttrib.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "blends/detail/CflAttribKind.h"
#include "blends/detail/CflLiveAttribs.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

namespace fr::blends_test {
namespace {

using namespace fr::blends;

// Takes the address of what each accessor returns by reference, so the pointers stay good only
// while the accessors hand out lasting objects.
std::vector<CflAttribKind*> Kinds() {
  return {&CflEdgeAttribKind(),        &CflFaceAttribKind(),       &CflMarkerAttribKind(),
          &CflFeatureFaceAttribKind(), &CflCreatedEdgeAttribKind(), &CflChainAttribKind()};
}

TEST_F(BlendsTest, SessionsAreNotCountedAndEndForEveryone) {
  ASSERT_TRUE(CflInitializeSession().ok());
  // The session is started twice but ended once below. If starts were counted, one termination
  // would leave it open and the null checks after it would fail.
  ASSERT_TRUE(CflInitializeSession().ok());
  for (CflAttribKind* kind : Kinds()) EXPECT_NE(kind->Get(), nullptr) << kind->Name();
  EXPECT_NE(CflGetSmartEdgeAttribDef(), nullptr);
  ASSERT_TRUE(CflTerminateSession().ok());
  for (CflAttribKind* kind : Kinds()) EXPECT_EQ(kind->Get(), nullptr) << kind->Name();
  EXPECT_EQ(CflGetSmartEdgeAttribDef(), nullptr);
  const PK_BODY_t block = fixtures::makeBlock(0.01, 0.01, 0.01);
  // With the session over there is no attribute definition to look up, and the query must answer
  // null on a valid face.
  EXPECT_EQ(QueryCflFeatureFaceAttrib(MOD_BODY(block).face().data()), nullptr);
  // The session's temporary box is gone again.
  int parts = 0;
  // Passing null for the array asks the kernel for the count alone; the block made above accounts
  // for the one part expected.
  ASSERT_EQ(PK_SESSION_ask_parts(&parts, nullptr), 0);
  EXPECT_EQ(parts, 1);
}

TEST_F(BlendsTest, HostMarksComeOffTheWholeBody) {
  const PK_BODY_t block = fixtures::makeBlock(0.01, 0.01, 0.01);
  MOD_ENT first(MOD_BODY(block).face().data());
  // SetUp leaves no session open, and this test starts none. A query and an attach to entity 0
  // must both give null and leave the marker kind undefined, yet the attaches to real entities
  // further down must succeed.
  EXPECT_EQ(QueryCflAttribOnEntity(first), nullptr);
  EXPECT_EQ(AttachCflFaceAttrib(0), nullptr);
  EXPECT_EQ(CflMarkerAttribKind().Get(), nullptr);
  MODENT_LIST faces, edges;
  MOD_BODY(block).all_faces(faces);
  MOD_BODY(block).all_edges(edges);
  // One mark goes on a face and one on an edge, so the removal by body has to reach both sorts of
  // entity. The check through `first` relies on face() and the first entry of all_faces() being
  // the same face.
  CflFaceAttribute* faceMark = AttachCflFaceAttrib(faces.get(0));
  CflEdgeAttribute* edgeMark = AttachCflEdgeAttrib(edges.get(3));
  ASSERT_NE(faceMark, nullptr);
  ASSERT_NE(edgeMark, nullptr);
  MOD_ENT markedEdge(edges.get(3));
  EXPECT_EQ(QueryCflAttribOnEntity(first), faceMark);
  EXPECT_EQ(QueryCflAttribOnEntity(markedEdge), edgeMark);
  RemoveCflAttribsOnBody(MOD_BODY(block));
  for (int i = 0; i < faces.num_ents(); ++i) {
    MOD_ENT face(faces.get(i));
    EXPECT_EQ(QueryCflAttribOnEntity(face), nullptr);
  }
  EXPECT_EQ(QueryCflAttribOnEntity(markedEdge), nullptr);
}

TEST_F(BlendsTest, FeatureFaceAttributesNameTheFirstFeatureAndComeOffAgain) {
  const fixtures::BlendPart part = fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 4);
  // A copy names the same face: the face keeps naming the first feature.
  const std::unique_ptr<CflFeature> twin(features[0]->Copy());
  // The twin goes into a copy of the list: TearDown deletes whatever `features` holds, and the
  // unique_ptr already owns the twin.
  AFRList<CflFeature*> both(features);
  both.push(twin.get());
  CflAddFeatureFaceAttribs(both);
  const int face = features[0]->GetFeatureData()->GetFace();
  EXPECT_EQ(QueryCflFeatureFaceAttrib(face), features[0]);
  // Five features went in and four attributes came out, because the twin shares its face with the
  // first feature.
  EXPECT_EQ(CflOwnedFeatureFaceAttribCount(), 4);

  // Detached: no longer found; the object stays the caller's to delete.
  CflFeatureFaceAttrib* detachedAttrib = QueryCflFeatureFaceAttrib(MOD_FACE(face));
  ASSERT_NE(detachedAttrib, nullptr);
  CflDetachFeatureFaceAttrib(MOD_FACE(face));
  EXPECT_EQ(QueryCflFeatureFaceAttrib(face), nullptr);
  // Starts non-null on purpose, so that the null seen afterwards proves the query clears its
  // output even when it returns 0.
  CflFeature* found = features[0];
  EXPECT_EQ(QueryCflFeatureFaceAttrib2(face, found), 0);
  EXPECT_EQ(found, nullptr);

  // Other faces get attributes naming no feature.
  AFRList<int> faces;
  faces.push(part.supports[0]);
  faces.push(part.supports[1]);
  // This face already has an attribute from the first call and must go on naming features[1],
  // while the two support faces start without one.
  faces.push(features[1]->GetFeatureData()->GetFace());
  CflAddFeatureFaceAttribs2(faces, features);
  // A return of 1 with a null feature means the face has an attribute that names nobody; 0, as
  // above, means it has no attribute.
  EXPECT_EQ(QueryCflFeatureFaceAttrib2(part.supports[0], found), 1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(QueryCflFeatureFaceAttrib(features[1]->GetFeatureData()->GetFace()), features[1]);
  // The caller deletes the attributes it was handed.
  for (int support : part.supports) {
    CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(MOD_FACE(support));
    ASSERT_NE(attrib, nullptr);
    CflDetachFeatureFaceAttrib(MOD_FACE(support));
    delete attrib;
  }

  // Removal works on what is still attached to the features' faces. The count runs 4 from the
  // first call, plus 2 for the supports, minus the 2 deleted above, minus the 3 removed here,
  // which leaves 1.
  CflRemoveFeatureFaceAttribs(features);
  for (int i = 0; i < features.num_entry(); ++i) {
    EXPECT_EQ(QueryCflFeatureFaceAttrib(features[i]->GetFeatureData()->GetFace()), nullptr);
  }
  // Only the detached one is left, and deleting it takes it out of the registry.
  EXPECT_EQ(CflOwnedFeatureFaceAttribCount(), 1);
  delete detachedAttrib;
  EXPECT_EQ(CflOwnedFeatureFaceAttribCount(), 0);
}

TEST_F(BlendsTest, CreatedEdgeMarksTheSpringSideOfOneCoedge) {
  const PK_BODY_t block = fixtures::makeBlock(0.01, 0.01, 0.01);
  MODENT_LIST edges;
  MOD_BODY(block).all_edges(edges);
  const MOD_EDGE edge(edges.get(0));
  CflCreatedEdgeAttrib* mark = CflFindOrAttachCreatedEdgeAttrib(edge);
  ASSERT_NE(mark, nullptr);
  // Asking again returns the mark already there, so repeated calls do not pile up marks on one
  // edge.
  EXPECT_EQ(CflFindOrAttachCreatedEdgeAttrib(edge), mark);
  const MOD_COEDGE first = edge.coedge();
  // An edge's two coedges lie on opposite sides, so marking the partner must leave `first`
  // unmarked.
  mark->SetSpringCoedge(first.partner());
  EXPECT_EQ(mark->IsSpringCoedge(first), 0);
  EXPECT_EQ(mark->IsSpringCoedge(first.partner()), 1);
  mark->SetCrossCoedge(first);
  EXPECT_EQ(mark->IsCrossCoedge(first.partner()), 1);
  CflDetachCreatedEdgeAttrib(edge);
  EXPECT_EQ(CflFindCreatedEdgeAttrib(edge), nullptr);
}

TEST_F(BlendsTest, RecognitionLeavesNoScratchAttributesBehind) {
  const fixtures::BlendPart part = fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.005, 0.003);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  EXPECT_EQ(features.num_entry(), 2);
  // The count looks at the registry as a whole, while the loops below ask each face and edge of
  // the body in turn; together they notice a leftover whether or not it is still attached.
  EXPECT_EQ(LiveRecognitionAttribs().Count(), 0);
  MODENT_LIST faces, edges;
  MOD_BODY(part.body).all_faces(faces);
  MOD_BODY(part.body).all_edges(edges);
  for (int i = 0; i < faces.num_ents(); ++i) {
    EXPECT_EQ(QueryCflFaceAttrib(MOD_FACE(faces.get(i))), nullptr);
  }
  for (int i = 0; i < edges.num_ents(); ++i) {
    EXPECT_EQ(QueryCflEdgeAttrib(MOD_EDGE(edges.get(i))), nullptr);
  }
}

TEST_F(BlendsTest, SuppressionIsNotAvailableYetAndSaysSo) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  AFRList<CflChain*> chains;
  // Both lists are empty, so the refusal does not depend on there being a chain or cluster to
  // suppress.
  const FROutcome outcome = CflSuppressChamfils(part.body, chains);
  EXPECT_FALSE(outcome.ok());
  EXPECT_STREQ(outcome.GetModuleName(), "CFL");
  AFRList<CflCluster*> clusters;
  EXPECT_FALSE(CflSuppressClusters(part.body, clusters).ok());
}

}  // namespace
}  // namespace fr::blends_test
