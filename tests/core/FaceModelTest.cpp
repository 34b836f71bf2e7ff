// Face records, their loops and coedge records, partner links, cached convexities, and the
// adjacency queries over them.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRVector.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrLoop.h"
#include "core/control/AfrGlobals.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/PartFixtures.h"

#include <cmath>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class FaceModelTest : public CoreTest {
 protected:
  // The 40 x 20 x 10 mm pocket in the top of a 100 x 60 x 40 mm block.
  static PK_BODY_t Pocket() {
    PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
    EXPECT_EQ(cutBox(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.041), 0);
    return body;
  }
};

TEST_F(FaceModelTest, RecordsAreNumberedInKernelOrder) {
  AFR_BODY model{MOD_BODY(makeBlock(0.1, 0.06, 0.04))};
  ASSERT_EQ(model.GetFaceCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(model.GetFace(i)->GetNumber(), i + 1);
    EXPECT_EQ(model.GetFace(i)->GetKind(), 1);
    EXPECT_EQ(model.GetFace(i)->GetLoops(), nullptr) << "no loops before Initialise";
    EXPECT_EQ(model.FindFace(model.GetFace(i)->GetFace()), model.GetFace(i));
  }
  EXPECT_EQ(model.GetFace(6), nullptr);
}

// A new record takes one more than the larger of the count and the last record's number:
// a gap left by a removed record is not reused, the highest number is.
TEST_F(FaceModelTest, NumbersAfterRemoval) {
  const struct {
    const char* name;
    int removed;  // 1-based
    int next;
  } kCases[] = {{"middle record", 3, 7}, {"last record", 6, 6}};
  for (const auto& c : kCases) {
    AFR_BODY model{MOD_BODY(makeBlock(0.1, 0.06, 0.04))};
    AFR_FACE* record = model.GetFace(c.removed - 1);
    const MOD_FACE face = record->GetFace();
    ASSERT_EQ(model.RemoveFace(record), 1) << c.name;
    AFR_FACE* fresh = AFR_BODY::MakeFace(face);
    model.AddFace(fresh);
    EXPECT_EQ(fresh->GetNumber(), c.next) << c.name;
  }
}

// Removing a record takes it out of the body, its face map and the run's candidate lists,
// whether or not a run is active; the kernel face is then unknown until a new record is
// entered, and a second removal answers 0.
TEST_F(FaceModelTest, RemovedRecordLeavesNothingBehind) {
  AFR_BODY model{MOD_BODY(makeBlock(0.1, 0.06, 0.04))};
  AFR_FACE* first = model.GetFace(0);
  const MOD_FACE face = first->GetFace();
  ASSERT_EQ(model.RemoveFace(first), 1);
  EXPECT_EQ(model.GetFaceCount(), 5);
  EXPECT_EQ(model.FindFace(face), nullptr);
  EXPECT_EQ(model.RemoveFace(nullptr), 0);

  afr_globals run;
  AFR_FACE* second = model.GetFace(0);
  run.stack()->push(second);
  run.stack()->push(model.GetFace(1));
  run.stack()->push(second);
  run.queue()->push(second);
  ASSERT_EQ(model.RemoveFace(second), 1);
  EXPECT_EQ(run.stack()->num_entry(), 1);
  EXPECT_EQ(run.queue()->num_entry(), 0);
  EXPECT_EQ(model.GetFaceCount(), 4);
}

// Update keeps a record whose kind still fits its face (the same object, reclassified) and
// replaces one whose kind no longer fits in the same list position; with the replace flag
// every listed record is replaced.
TEST_F(FaceModelTest, UpdateKeepsOrReplacesRecords) {
  AFR_BODY model{MOD_BODY(Pocket())};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* floor = FaceAt(model, 0.05, 0.03, 0.03);
  ASSERT_NE(floor, nullptr);
  const Signature before = SignatureOf(*floor);

  AFR_Lin_List same;
  same.push(floor);
  EXPECT_EQ(model.Update(same, 0), 1);
  EXPECT_EQ(same[0], floor);
  EXPECT_EQ(SignatureOf(*floor), before);
  EXPECT_EQ(model.IsUpdated(), 1);

  // A planar face recorded as a closed face: the update puts a plain record in its place.
  const MOD_FACE kernelFloor = floor->GetFace();
  ASSERT_EQ(model.RemoveFace(floor), 1);
  auto* wrong = new AFR_CLOSED_FACE(kernelFloor, 0, 0);
  model.AddFace(wrong);
  AFR_Lin_List changed;
  changed.push(wrong);
  EXPECT_EQ(model.Update(changed, 0), 1);
  auto* replaced = static_cast<AFR_FACE*>(changed[0]);
  EXPECT_EQ(replaced->GetKind(), 1);
  EXPECT_EQ(model.FindFace(kernelFloor), replaced);
  // An update leaves out the dfs3 counts: a new record has none.
  Signature expected = before;
  expected.dfs3Cx = expected.dfs3Cv = -1;
  EXPECT_EQ(SignatureOf(*replaced), expected);

  // A forced update makes a fresh record. The old one may be freed before the new one is
  // made and lend it its address, so its worked-out counts tell the two apart instead.
  replaced->ComputeDfs3();
  ASSERT_NE(replaced->GetDfs3Cx(), -1);
  AFR_Lin_List all;
  all.push(replaced);
  EXPECT_EQ(model.Update(all, 1), 1);
  EXPECT_EQ(model.FindFace(kernelFloor), all[0]);
  EXPECT_EQ(SignatureOf(*static_cast<AFR_FACE*>(all[0])), expected);
}

// After a notch is cut through the top into the +x side, the records listed only for their
// numbers keep their loops where the kernel's are unchanged; the side, whose outer loop
// changed, is rebuilt. Links and numbers come out as a model built afresh has them.
TEST_F(FaceModelTest, UpdateAroundKeepsUnchangedLoops) {
  const PK_BODY_t body = Pocket();
  AFR_BODY model{MOD_BODY(body)};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.04);
  AFR_FACE* side = FaceAt(model, 0.1, 0.03, 0.01);
  ASSERT_TRUE(top && side);
  std::vector<AFR_FACE*> others;
  std::vector<AFR_LOOP*> loopsBefore;
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    if (model.GetFace(i) == top) continue;
    others.push_back(model.GetFace(i));
    loopsBefore.push_back(model.GetFace(i)->GetLoops());
  }
  ASSERT_EQ(cutBox(body, 0.09, 0.025, 0.03, 0.11, 0.035, 0.05), 0);

  AFR_Lin_List list;
  MODENT_LIST kernelFaces;
  (void)MOD_BODY(body).all_faces(kernelFaces);
  for (int i = 0; i < kernelFaces.num_ents(); ++i) {
    if (model.FindFace(MOD_FACE(kernelFaces.get(i)))) continue;
    AFR_FACE* fresh = AFR_BODY::MakeFace(MOD_FACE(kernelFaces.get(i)));
    ASSERT_NE(fresh, nullptr);
    model.AddFace(fresh);
    list.push(fresh);
  }
  ASSERT_EQ(list.num_entry(), 4);  // the notch's two walls, end and floor
  list.push(top);
  const int changed = list.num_entry();
  for (AFR_FACE* f : others) list.push(f);
  EXPECT_EQ(model.UpdateAround(list, changed), 1);
  for (size_t i = 0; i < others.size(); ++i) {
    if (others[i] == side) {
      EXPECT_NE(others[i]->GetLoops(), loopsBefore[i]);
    } else {
      EXPECT_EQ(others[i]->GetLoops(), loopsBefore[i]) << i;
    }
  }

  AFR_BODY fresh{MOD_BODY(body)};
  ASSERT_EQ(fresh.Initialise(), 1);
  ASSERT_EQ(fresh.GetFaceCount(), model.GetFaceCount());
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    AFR_FACE* f = model.GetFace(i);
    AFR_FACE* g = fresh.FindFace(f->GetFace());
    ASSERT_NE(g, nullptr);
    Signature a = SignatureOf(*f), b = SignatureOf(*g);
    // An update leaves the dfs3 counts as they were.
    b.dfs3Cx = a.dfs3Cx;
    b.dfs3Cv = a.dfs3Cv;
    EXPECT_EQ(a, b) << i;
    for (AFR_LOOP *l = f->GetLoops(), *m = g->GetLoops(); l || m;
         l = l ? l->GetNext() : nullptr, m = m ? m->GetNext() : nullptr) {
      ASSERT_TRUE(l && m);
      ASSERT_EQ(l->CoedgeCount(), m->CoedgeCount());
      AFR_COEDGE* r = l->GetFirst();
      AFR_COEDGE* q = m->GetFirst();
      for (int k = 0; k < l->CoedgeCount(); ++k, r = r->GetNext(), q = q->GetNext()) {
        EXPECT_EQ(r->GetCoedge().data(), q->GetCoedge().data());
        ASSERT_NE(r->GetPartner(), nullptr);
        EXPECT_EQ(r->GetPartner()->GetPartner(), r);
        EXPECT_EQ(r->GetPartner()->GetCoedge().data(), q->GetPartner()->GetCoedge().data());
        EXPECT_EQ(r->GetEdgeConvexity(), q->GetEdgeConvexity());
        EXPECT_EQ(r->GetStartVertexConvexity(), q->GetStartVertexConvexity());
      }
    }
  }
}

// A pocket's floor edge is one the modeler does not class convex: CONVEX to the core; a
// block's edge is convex: CONCAVE. The partner record holds the same value and angle.
TEST_F(FaceModelTest, EdgeConvexityAndPartners) {
  AFR_BODY model{MOD_BODY(Pocket())};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* floor = FaceAt(model, 0.05, 0.03, 0.03);
  AFR_FACE* wall = FaceAt(model, 0.05, 0.02, 0.035);
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.04);
  AFR_FACE* side = FaceAt(model, 0.05, 0.0, 0.02);
  AFR_COEDGE* floorEdge = FindCommonCoedge(floor, wall);
  AFR_COEDGE* blockEdge = FindCommonCoedge(top, side);
  ASSERT_TRUE(floorEdge && blockEdge);
  double angle = 0.0, partnerAngle = 1.0;
  EXPECT_EQ(floorEdge->GetEdgeConvexity(&angle), CONVEX);
  ASSERT_NE(floorEdge->GetPartner(), nullptr);
  EXPECT_EQ(floorEdge->GetPartner()->GetPartner(), floorEdge);
  EXPECT_EQ(floorEdge->GetPartner()->GetEdgeConvexity(&partnerAngle), CONVEX);
  EXPECT_DOUBLE_EQ(angle, partnerAngle);
  EXPECT_EQ(floorEdge->GetFaceAcross(), wall);
  EXPECT_EQ(blockEdge->GetEdgeConvexity(), CONCAVE);
  EXPECT_EQ(GetFacePairConvexity(floor, wall), CONVEX);
  EXPECT_EQ(GetFacePairConvexity(floor, top), UNKNOWN_ANGLE);
  EXPECT_EQ(GetKernelFacePairConvexity(top->GetFace(), side->GetFace()), CONCAVE);

  // With control 403 off nothing is looked through.
  EXPECT_EQ(floorEdge->IsSkipped(), 0);
  EXPECT_EQ(floorEdge->GetEffectiveFaceAcross(), wall);
  EXPECT_EQ(floorEdge->GetEffectivePartner(), floorEdge->GetPartner());
  EXPECT_EQ(floorEdge->GetEffectiveConvexity(), CONVEX);
  EXPECT_EQ(floorEdge->GetEffectiveNext(), floorEdge->GetNext());
  EXPECT_EQ(FindEffectiveCommonCoedge(floor, wall), floorEdge);
  EXPECT_EQ(ConvexityThroughBlend(floor, wall), CONVEX);
}

// Left turns of the boundary about the face normal are convex corners, right turns concave;
// parallel directions do not turn.
TEST_F(FaceModelTest, TurnTest) {
  const FRVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_EQ(ComputeTurn(x, y, z), 0);
  EXPECT_EQ(ComputeTurn(x, -y, z), 1);
  EXPECT_EQ(ComputeTurn(x, -x, z), 0);
  EXPECT_EQ(ComputeTurn(x, x, z), 0);
}

// Corners of curved faces follow from how the boundary turns about the surface normal; a
// planar face's from its edges. A fillet strip, convex on a block's edge or concave in a
// step, is a rectangle on its cylinder: four left turns. The pocket's floor is a rectangle
// whose corners all lie between walls meeting at concave edges.
TEST_F(FaceModelTest, VertexConvexityRoundCurvedAndPlanarFaces) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    double x, y, z;  // a point inside the face
    AFR_CONVEXITY expected;
  };
  const BlendPart edge = makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  const BlendPart step = makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.005);
  // Points on the fillets' middle: r (1 - cos 45) in from each support.
  const double in = 0.005 * (1.0 - std::sqrt(0.5));
  const std::vector<Case> cases = {
      {"convex fillet", edge.body, 0.1 - in, 0.03, 0.04 - in, CONVEX},
      {"concave fillet", step.body, 0.05 + in, 0.03, 0.02 + in, CONVEX},
      {"pocket floor", Pocket(), 0.05, 0.03, 0.03, CONVEX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AFR_BODY model{MOD_BODY(c.body)};
    ASSERT_EQ(model.Initialise(), 1);
    AFR_FACE* face = FaceAt(model, c.x, c.y, c.z);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->GetLoops()->CoedgeCount(), 4);
    AFR_COEDGE* r = face->GetLoops()->GetFirst();
    for (int i = 0; i < 4; ++i, r = r->GetNext()) {
      EXPECT_EQ(r->GetStartVertexConvexity(), c.expected) << "coedge " << i;
      EXPECT_EQ(r->GetEndVertexConvexity(), c.expected) << "coedge " << i;
      // A corner seen from either of its coedges is the same corner.
      EXPECT_EQ(r->GetEndVertexConvexity(), r->GetNext()->GetStartVertexConvexity());
    }
    EXPECT_EQ(face->CountConcaveVertexChains(), 0);
  }
}

// A sheet's boundary records have no partner: their vertices stay unknown, and the loop
// walk reports a missing neighbour.
TEST_F(FaceModelTest, RecordWithoutPartner) {
  AFR_BODY model{MOD_BODY(makeHoledSheet(0.04, 0.03, 0.005))};
  ASSERT_EQ(model.GetFaceCount(), 1);
  AFR_FACE* face = model.GetFace(0);
  face->BuildLoops();
  model.LinkPartnerCoedges(face);
  AFR_COEDGE* record = face->GetLoops()->GetFirst();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetPartner(), nullptr);
  EXPECT_EQ(record->GetStartVertexConvexity(), UNKNOWN_ANGLE);
  EXPECT_EQ(record->GetEndVertexConvexity(), UNKNOWN_ANGLE);
  AFR_Lin_List around;
  EXPECT_EQ(face->GetAdjacentFaces(around, 1, 0, nullptr), 0);
  EXPECT_EQ(around.num_entry(), 0);
}

// Loops: outer loops first; a face's only loop is external; rings close on themselves.
TEST_F(FaceModelTest, LoopsAndRings) {
  AFR_BODY model{MOD_BODY(Pocket())};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.04);
  AFR_FACE* floor = FaceAt(model, 0.05, 0.03, 0.03);
  ASSERT_TRUE(top && floor);
  ASSERT_NE(top->GetLoops(), nullptr);
  EXPECT_EQ(top->GetLoops()->IsExternal(), 1);
  ASSERT_NE(top->GetLoops()->GetNext(), nullptr);
  EXPECT_EQ(top->GetLoops()->GetNext()->IsExternal(), 0);
  EXPECT_EQ(top->GetLoops()->GetNext()->GetNext(), nullptr);
  EXPECT_EQ(floor->GetLoops()->IsExternal(), 1);
  EXPECT_EQ(floor->GetLoops()->CoedgeCount(), 4);
  EXPECT_EQ(floor->GetLoops()->FirstEffectiveCoedge(), floor->GetLoops()->GetFirst());

  // The loop of the top facing the pocket's walls, found from a wall.
  AFR_FACE* wall = FaceAt(model, 0.05, 0.02, 0.035);
  EXPECT_EQ(top->GetLoopAcross(wall), top->GetLoops()->GetNext());
  EXPECT_EQ(top->GetLoopAcross(floor), nullptr);
  AFR_COEDGE* r = top->GetLoops()->GetNext()->GetFirst();
  EXPECT_EQ(top->FindCoedge(r->GetCoedge()), r);

  // The top's neighbours across all its loops: four sides and four walls; the floor meets
  // it nowhere.
  AFR_Lin_List all, outer;
  EXPECT_EQ(top->GetAdjacentFaces(all, 1, 0, nullptr), 1);
  EXPECT_EQ(all.num_entry(), 8);
  EXPECT_EQ(top->GetAdjacentFaces(outer, 0, 0, nullptr), 1);
  EXPECT_EQ(outer.num_entry(), 4);
  EXPECT_FALSE(all.find(floor));
  AFR_Lin_List corners;
  EXPECT_EQ(floor->GetVertexNeighbours(corners), 0);
}

// Removing records from rings: the first moves on, the last leaves the ring empty, and the
// partner of a removed record no longer sees a face across.
TEST_F(FaceModelTest, RemovingRecords) {
  AFR_BODY model{MOD_BODY(Pocket())};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* floor = FaceAt(model, 0.05, 0.03, 0.03);
  AFR_LOOP* loop = floor->GetLoops();
  AFR_COEDGE* first = loop->GetFirst();
  AFR_COEDGE* second = first->GetNext();
  AFR_COEDGE* partner = first->GetPartner();
  ASSERT_NE(partner, nullptr);
  loop->RemoveCoedge(first);
  EXPECT_EQ(loop->GetFirst(), second);
  EXPECT_EQ(loop->CoedgeCount(), 3);
  EXPECT_EQ(partner->GetPartner(), nullptr);
  EXPECT_EQ(partner->GetFaceAcross(), nullptr);
  while (loop->GetFirst()) loop->RemoveCoedge(loop->GetFirst());
  EXPECT_EQ(loop->CoedgeCount(), 0);
  EXPECT_EQ(loop->FirstEffectiveCoedge(), nullptr);
}

// A notch cut into the front's top edge leaves the front meeting the top along two edges:
// seven neighbours round eight edges (bottom, both sides, the top, the notch's walls and
// floor). A neighbour list takes the top once whether it starts empty, already holds it,
// or is long enough to be looked up through its index.
TEST_F(FaceModelTest, NeighbourListsHoldEachFaceOnce) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(body, 0.03, -0.001, 0.03, 0.07, 0.02, 0.041), 0);
  AFR_BODY model{MOD_BODY(body)};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* front = FaceAt(model, 0.01, 0.0, 0.02);
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.04);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(front->GetLoops()->CoedgeCount(), 8);

  AFR_Lin_List fresh;
  EXPECT_EQ(front->GetAdjacentFaces(fresh, 0, 0, nullptr), 1);
  EXPECT_EQ(fresh.num_entry(), 7);
  EXPECT_EQ(Entries(fresh).size(), 7u);
  EXPECT_TRUE(Entries(fresh).count(top));

  AFR_Lin_List holding;
  holding.push(top);
  (void)front->GetEffectiveAdjacentFaces(holding, 0, 0, nullptr);
  EXPECT_EQ(holding.num_entry(), 7);
  EXPECT_EQ(holding[0], top);

  int others[20] = {};
  AFR_Lin_List indexed;
  for (int& other : others) indexed.push(&other);
  (void)front->GetAdjacentFaces(indexed, 0, 0, nullptr);
  EXPECT_EQ(indexed.num_entry(), 27);
  EXPECT_EQ(Entries(indexed).size(), 27u);
}

// A record's sample positions lie on its straight edge a tenth of the edge apart from the
// coedge's start on, whatever order they are asked in and however often.
TEST_F(FaceModelTest, SamplePositionsAlongStraightEdges) {
  AFR_BODY model{MOD_BODY(makeBlock(0.1, 0.06, 0.04))};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* top = FaceAt(model, 0.05, 0.03, 0.04);
  ASSERT_NE(top, nullptr);
  AFR_COEDGE* first = top->GetLoops()->GetFirst();
  int records = 0;
  for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
    ++records;
    const FRPosition a = r->GetCoedge().start_pos(), b = r->GetCoedge().end_pos();
    const double length = a.distance(b);
    ASSERT_GT(length, 0.05);
    EXPECT_NEAR(r->GetMidPos().distance(a), length / 2.0, 1e-9);
    EXPECT_NEAR(r->GetMidPos().distance(b), length / 2.0, 1e-9);
    for (const int i : {9, 1, 5, 2, 8, 3, 7, 4, 6, 9, 1}) {
      const FRPosition p = r->GetTenthPos(i);
      EXPECT_NEAR(p.distance(a), i * length / 10.0, 1e-9) << "tenth " << i;
      EXPECT_NEAR(p.distance(b), (10 - i) * length / 10.0, 1e-9) << "tenth " << i;
    }
  }
  EXPECT_EQ(records, 4);
}

// The floor lies 10 mm below the top; the floor and a wall meet along an edge, the floor
// and the top nowhere.
TEST_F(FaceModelTest, DistancesAndAdjacency) {
  AFR_BODY model{MOD_BODY(Pocket())};
  ASSERT_EQ(model.Initialise(), 1);
  AFR_FACE* floor = FaceAt(model, 0.05, 0.03, 0.03);
  AFR_FACE* wall = FaceAt(model, 0.05, 0.02, 0.035);
  AFR_FACE* otherWall = FaceAt(model, 0.05, 0.04, 0.035);
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.04);
  EXPECT_NEAR(floor->GetPlaneDistance(top), 0.01, 1e-9);
  EXPECT_EQ(floor->GetPlaneDistance(nullptr), 0.0);
  EXPECT_EQ(AreAdjacent(floor, wall), 1);
  EXPECT_EQ(AreAdjacent(floor, top), 0);
  EXPECT_EQ(AreAdjacentThroughBlend(floor, top), 0);
  EXPECT_EQ(ShareVertex(floor, wall), 1);
  EXPECT_EQ(ShareVertex(floor, top), 0);
  EXPECT_EQ(ShareVertex(wall, otherWall), 0);
  // The wall meets the floor along one edge whose neighbours on the wall border other faces.
  EXPECT_EQ(TouchesAtCornerOnly(floor, wall), 1);
  EXPECT_EQ(TouchesAtCornerOnly(floor, top), 0);
  EXPECT_EQ(wall->HasSameSignature(otherWall), 1);
  EXPECT_EQ(wall->HasSameSignature(floor), 0);
  AFR_Lin_List list;
  list.push(wall);
  list.push(top);
  EXPECT_EQ(FindEffectiveCommonCoedgeToAny(list, floor), FindCommonCoedge(floor, wall));
  EXPECT_EQ(GetListEntry(list, 1), top);
  EXPECT_EQ(GetListEntry(list, 2), nullptr);
  EXPECT_EQ(GetListEntry(list, -1), nullptr);
}

}  // namespace
}  // namespace fr::core_test
