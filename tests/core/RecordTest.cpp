// Atomic feature records and clue face sets: end faces by sub-type, shared-face checks,
// construction hints, creation modes and face typing.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"

#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// Each test starts from a fresh plain block with six flat faces. The records under test take any
// face with any type, so one face can stand for a floor in one test and a shared end in the next.
// Only the tests on touching faces and hints depend on the block's shape.
class RecordTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Sizes are in metres: a block of 100 x 60 x 40 mm.
    body = makeBlock(0.1, 0.06, 0.04);
    MODENT_LIST list;
    (void)MOD_BODY(body).all_faces(list);
    for (int i = 0; i < list.num_ents(); ++i) faces.push_back(MOD_FACE(list.get(i)));
  }
  PK_BODY_t body = 0;
  // Held in the order the kernel lists them, and picked by index in the tests: 0 and 1 are the
  // opposite ends in x, and 2 is a side that meets both. A different order would change the
  // results of the touching and hint checks.
  std::vector<MOD_FACE> faces;
};

TEST_F(RecordTest, NewFeature) {
  AFR_ATOMIC_FEATURE feature(7);
  EXPECT_EQ(feature.GetFeatureId(), 7);
  EXPECT_EQ(feature.GetFeaType(), 1);
  EXPECT_EQ(feature.GetFeaSubType(), 1);
  EXPECT_EQ(feature.GetVolumeType(), 1);
  EXPECT_EQ(feature.GetExtruded(), 1);
  EXPECT_EQ(feature.GetCreatedFaces(), nullptr);
  EXPECT_EQ(feature.GetInteractions(), nullptr);
  EXPECT_EQ(feature.FindFaceNode(faces[0], 3), nullptr);
  AFR_FACE_TYPE kind = CSF;
  AFR_ATOMIC_FEATURE other(8);
  // The node starts out as one from another record, so the null expected below can only come from
  // the failed search clearing it.
  AFR_FACE_NODE* node = other.AddCreatedFace(faces[0], CEF);
  EXPECT_EQ(AFR_ATOMIC_FEATURE::FindFaceKind(&feature, faces[0], kind, node), 0);
  EXPECT_EQ(node, nullptr);
}

// End faces by sub-type: a blind or double-blind feature ends on its created CEF faces, a
// through feature on its shared first and second ends; the virtual slot types end on a
// shared S_CEF face only.
TEST_F(RecordTest, EndFaces) {
  AFR_ATOMIC_FEATURE doubleBlind(1);
  doubleBlind.SetFeaSubType(FEA_DOUBLE_BLIND);
  AFR_FACE_NODE* first = doubleBlind.AddCreatedFace(faces[0], CEF);
  // The side face between the two end faces must be passed over: the second end stays null until
  // another CEF face is added.
  doubleBlind.AddCreatedFace(faces[1], CSF);
  EXPECT_EQ(doubleBlind.GetFirstEndFace(), first);
  EXPECT_EQ(doubleBlind.GetSecondEndFace(), nullptr);
  AFR_FACE_NODE* second = doubleBlind.AddCreatedFace(faces[2], CEF);
  EXPECT_EQ(doubleBlind.GetSecondEndFace(), second);
  EXPECT_EQ(doubleBlind.GetSecondEndPartFace().data(), faces[2].data());

  AFR_ATOMIC_FEATURE through(2);
  through.SetFeaSubType(FEA_THROUGH);
  // Neither end is typed SEF1, so the two SEF2 faces serve as first and second end in the order
  // they were added.
  AFR_FACE_NODE* a = through.AddSharedFace(faces[0], SEF2);
  AFR_FACE_NODE* b = through.AddSharedFace(faces[1], SEF2);
  EXPECT_EQ(through.GetFirstEndFace(), a);
  EXPECT_EQ(through.GetSecondEndFace(), b);

  AFR_ATOMIC_FEATURE virtualSlot(3);
  virtualSlot.SetFeaType(FEA_VIRTUAL_SLOT);
  virtualSlot.SetFeaSubType(FEA_BLIND);
  virtualSlot.AddCreatedFace(faces[0], CEF);
  EXPECT_EQ(virtualSlot.GetFirstEndFace(), nullptr);
  // The two readers differ here: the node reader finds no S_CEF face and gives null, while the
  // part face reader still gives the created CEF face.
  EXPECT_EQ(virtualSlot.GetFirstEndPartFace().data(), faces[0].data());
  AFR_FACE_NODE* shared = virtualSlot.AddSharedFace(faces[1], S_CEF);
  EXPECT_EQ(virtualSlot.GetFirstEndFace(), shared);

  // Starts as a type other than the expected one, so S_CEF below shows that the search wrote it.
  AFR_FACE_TYPE kind = CSF;
  AFR_FACE_NODE* node = nullptr;
  EXPECT_EQ(AFR_ATOMIC_FEATURE::FindFaceKind(&virtualSlot, faces[1], kind, node), 1);
  EXPECT_EQ(kind, S_CEF);
  EXPECT_EQ(node, shared);
  // The second argument picks the list to search: 1 misses a shared face that 2 finds.
  EXPECT_EQ(virtualSlot.FindFaceNode(faces[1], 1), nullptr);
  EXPECT_EQ(virtualSlot.FindFaceNode(faces[1], 2), shared);
}

TEST_F(RecordTest, SharedFaceKinds) {
  AFR_ATOMIC_FEATURE feature(1);
  // Three SEF1 faces are accepted and a fourth is not. A single PREFERRED_SEF1 face is enough to
  // fail the check.
  for (int i = 0; i < 3; ++i) feature.AddSharedFace(faces[i], SEF1);
  EXPECT_EQ(feature.CheckSharedFaceKinds(), 1);
  feature.AddSharedFace(faces[3], SEF1);
  EXPECT_EQ(feature.CheckSharedFaceKinds(), 0);
  AFR_ATOMIC_FEATURE preferred(2);
  preferred.AddSharedFace(faces[0], PREFERRED_SEF1);
  EXPECT_EQ(preferred.CheckSharedFaceKinds(), 0);
  AFR_ATOMIC_FEATURE sides(3);
  sides.AddSharedFace(faces[0], SSF);
  sides.AddSharedFace(faces[1], SEF2);
  sides.AddSharedFace(faces[2], PREFERRED_SSF);
  AFRList<AFR_FACE_NODE*> nodes;
  sides.GetSharedSideNodes(nodes);
  // The SSF and PREFERRED_SSF faces count as sides; the SEF2 face added between them does not.
  EXPECT_EQ(nodes.num_entry(), 2);
  EXPECT_EQ(AFR_FACE_NODE::IsCreatedKind(sides.GetSharedFaces()), 0);
  EXPECT_EQ(AFR_FACE_NODE::IsSharedKind(sides.GetSharedFaces()), 1);
  // Kernel order: x = 0, x = 100, y = 0: the first and third share an edge, the first two
  // do not.
  AFR_FACE_NODE* x0 = sides.GetSharedFaces();
  EXPECT_EQ(AFR_FACE_NODE::TouchesNode(x0, x0->GetNext()->GetNext()), 1);
  EXPECT_EQ(AFR_FACE_NODE::TouchesNode(x0, x0->GetNext()), 0);
  // The hint joins two faces that have no common edge. It is set on the first node but asked for
  // from the second, so a hint on either node has to count.
  x0->GetHints()->AddAdjacentFace(faces[1]);
  EXPECT_EQ(AFR_FACE_NODE::TouchesNode(x0->GetNext(), x0), 1) << "by the adjacency hint";
}

// Deleting a record deletes the solid it owns from the kernel.
TEST_F(RecordTest, OwnsItsSolid) {
  const PK_BODY_t solid = makeBlock(0.01, 0.01, 0.01);
  {
    AFR_ATOMIC_FEATURE feature(1);
    feature.SetSolid(MOD_BODY(solid));
  }
  // Both flags start as the opposite of what is expected, so a call that wrote nothing would fail
  // the test. The fixture's block must survive: only the solid handed to the record goes with it.
  PK_LOGICAL_t alive = PK_LOGICAL_true;
  ASSERT_EQ(PK_ENTITY_is(solid, &alive), 0);
  EXPECT_EQ(alive, PK_LOGICAL_false);
  PK_LOGICAL_t bodyAlive = PK_LOGICAL_false;
  ASSERT_EQ(PK_ENTITY_is(body, &bodyAlive), 0);
  EXPECT_EQ(bodyAlive, PK_LOGICAL_true);
}

// Hints: created faces of a depression are reversed; a shared face meeting the feature's
// faces along a convex edge is not.
TEST_F(RecordTest, FaceHints) {
  AFR_ATOMIC_FEATURE feature(1);
  feature.SetVolumeType(VOLUME_DEPRESSION);
  AFR_FACE_NODE* created = feature.AddCreatedFace(faces[0], CEF);
  AFR_FACE_NODE* shared = feature.AddSharedFace(faces[2], SEF2);
  // Runs after both faces are in the record, because the shared face's hint depends on the created
  // faces it meets. Here x = 0 and y = 0 meet along a convex edge of the block.
  feature.InitFaceHints();
  EXPECT_EQ(created->GetHints()->GetReverse(), 1);
  EXPECT_EQ(created->GetHints()->GetCreatedSide(), 1);
  EXPECT_EQ(created->GetHints()->GetExtend(), 0);
  EXPECT_EQ(shared->GetHints()->GetReverse(), 0);
  EXPECT_EQ(shared->GetHints()->GetExtend(), 1);
  shared->GetHints()->AddAdjacentFace(faces[1]);
  // Adding the same face again leaves one entry, and the created face's own hints are not touched
  // by it.
  shared->GetHints()->AddAdjacentFace(faces[1]);
  EXPECT_EQ(shared->GetHints()->GetAdjacentFaces()->num_entry(), 1);
  EXPECT_EQ(created->GetHints()->HasAdjacentFace(faces[1]), 0);
}

// A shared face meeting the first adjacent created face along a concave edge is reversed, and
// the walk finds the edge the same from a top face of many holes as from a small floor.
TEST_F(RecordTest, FaceHintsReverseASharedFaceMeetingTheFeatureConcavely) {
  // The blind hole is 20 mm across and 20 mm deep, so its floor lies at z = 20 mm. The loop then
  // drills four 8 mm holes right through at x = 10, 30, 50 and 70 mm, all clear of it, which gives
  // the top face five inner loops to walk.
  const PK_BODY_t part = makeBlindHoleBlock(0.1, 0.06, 0.04, 0.05, 0.03, 0.01, 0.02);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(cutCylinder(part, 0.01 + 0.02 * i, 0.05, 0.004, -0.01, 0.05), 0);
  const MOD_FACE top(faceAt(part, 0.005, 0.005, 0.04)), floor(faceAt(part, 0.05, 0.03, 0.02));
  const MOD_FACE wall(faceAt(part, 0.06, 0.03, 0.03)), side(faceAt(part, 0.0, 0.03, 0.02));
  ASSERT_FALSE(top.isNULL() || floor.isNULL() || wall.isNULL() || side.isNULL());
  struct Case {
    const char* what;
    MOD_FACE shared;
    std::vector<MOD_FACE> created;
    int reverse;
  };
  // The wall meets the top along a convex rim and the floor along a concave edge, hence 0 and 1.
  // In the third and fourth cases the first created face has no edge in common with the shared
  // one, so the search must go on to the second. With no common edge at all the answer is 0.
  const Case cases[] = {
      {"the top round the hole's rim", top, {wall}, 0},
      {"the hole's floor", floor, {wall}, 1},
      {"the top, past a created face it does not meet", top, {floor, wall}, 0},
      {"the floor, past a created face it does not meet", floor, {side, wall}, 1},
      {"a face meeting no created face", floor, {side, top}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new record for each case, so no created face carries over from the one before.
    AFR_ATOMIC_FEATURE feature(1);
    feature.SetVolumeType(VOLUME_PROTRUSION);
    for (const MOD_FACE& c : k.created) (void)feature.AddCreatedFace(c, CSF);
    AFR_FACE_NODE* shared = feature.AddSharedFace(k.shared, SSF);
    feature.InitFaceHints();
    EXPECT_EQ(shared->GetHints()->GetReverse(), k.reverse);
  }
}

// Creation modes from the description and the list sizes.
TEST_F(RecordTest, ModeDecision) {
  auto model = Classified(body);
  // Takes the first n faces of the model, so the lists of one case overlap. That does no harm, as
  // the mode follows from the description and the list lengths.
  const auto list = [&](int n) {
    AFR_Lin_List l;
    for (int i = 0; i < n; ++i) l.push(model->GetFace(i));
    return l;
  };
  const struct {
    const char* name;
    int type, subType, firstEnds, secondEnds, sharedSides, mode;
  } kCases[] = {
      {"hole, one end each", FEA_HOLE, FEA_BLIND, 1, 1, 0, 0},
      {"hole, two second ends", FEA_HOLE, FEA_BLIND, 1, 2, 0, 1},
      {"double blind slot", FEA_SLOT, FEA_DOUBLE_BLIND, 1, 1, 0, 0},
      {"corner slot, four first ends", FEA_CORNER_SLOT, FEA_BLIND, 4, 0, 0, 2},
      {"virtual hole with a second end", FEA_VIRTUAL_HOLE, FEA_BLIND, 1, 1, 0, 2},
      {"slot, crowded sides", FEA_SLOT, FEA_BLIND, 1, 1, 3, 2},
  };
  for (const auto& c : kCases) {
    AFR_CLUE_FACESET set(list(c.firstEnds), list(c.secondEnds), AFR_Lin_List(), list(c.sharedSides),
                         AFR_FEATURE_DESC(c.type, c.subType, 0, 0, 0), 0);
    // The mode reads 5 until TypeFaces decides it. The same one-and-one ends give 0 for a hole and
    // 2 for a virtual hole, so the feature type matters as well as the counts.
    EXPECT_EQ(set.GetMode(), 5) << c.name;
    set.TypeFaces();
    EXPECT_EQ(set.GetMode(), c.mode) << c.name;
  }
}

// Typing: a through feature's first ends are shared SEF1 faces; a double-blind feature's
// second ends are created and keep their type; a shared side face already S_CSF keeps it.
TEST_F(RecordTest, FaceTyping) {
  auto model = Classified(body);
  AFR_FACE* f[6];
  // The sets work on the model's own face objects, so a type written through one set is still
  // there when the next set uses the face.
  for (int i = 0; i < 6; ++i) f[i] = model->GetFace(i);
  AFR_Lin_List ends1, ends2, sides, shared;
  ends1.push(f[0]);
  ends2.push(f[1]);
  sides.push(f[2]);
  shared.push(f[3]);
  shared.push(f[4]);
  f[4]->SetFaceType(S_CSF);

  AFR_CLUE_FACESET through(ends1, ends2, sides, shared,
                           AFR_FEATURE_DESC(FEA_HOLE, FEA_THROUGH, 0, 0, 0), 0);
  through.SetMode(1);
  through.TypeFaces();
  EXPECT_EQ(f[0]->GetFaceType(), SEF1);
  EXPECT_EQ(f[1]->GetFaceType(), SEF2);
  EXPECT_EQ(f[2]->GetFaceType(), CSF);
  EXPECT_EQ(f[3]->GetFaceType(), SSF);
  EXPECT_EQ(f[4]->GetFaceType(), S_CSF);
  // One side face is created; the four shared are one first end, one second end and two shared
  // sides.
  EXPECT_EQ(through.GetCreatedCount(), 1);
  EXPECT_EQ(through.GetSharedCount(), 4);

  // Clears the SEF2 left by the through feature, so the check below can tell that the double-blind
  // typing leaves this face alone. The face is still counted as created: two ends and one side
  // make three.
  f[1]->SetFaceType(UNKNOWN_TYPE);
  AFR_CLUE_FACESET doubleBlind(ends1, ends2, sides, AFR_Lin_List(),
                               AFR_FEATURE_DESC(FEA_SLOT, FEA_DOUBLE_BLIND, 0, 0, 0), 0);
  doubleBlind.TypeFaces();
  EXPECT_EQ(f[0]->GetFaceType(), CEF);
  EXPECT_EQ(f[1]->GetFaceType(), UNKNOWN_TYPE);
  EXPECT_EQ(doubleBlind.GetCreatedCount(), 3);
  EXPECT_EQ(doubleBlind.GetSharedCount(), 0);
  AFRList<int> tags;
  doubleBlind.CollectCreatedPartFaces(tags);
  EXPECT_EQ(tags.num_entry(), 3);
  // The first end's part face comes out first.
  EXPECT_EQ(tags[0], f[0]->GetFace().data());

  // A null face ends the typing where it stands.
  AFR_Lin_List broken;
  broken.push(nullptr);
  broken.push(f[5]);
  AFR_CLUE_FACESET stopped(broken, AFR_Lin_List(), AFR_Lin_List(), AFR_Lin_List(),
                           AFR_FEATURE_DESC(FEA_HOLE, FEA_BLIND, 0, 0, 0), 0);
  // Set beforehand as a marker: it survives because the null ahead of this face stops the typing
  // rather than being skipped.
  f[5]->SetFaceType(SSF);
  stopped.TypeFaces();
  EXPECT_EQ(f[5]->GetFaceType(), SSF);
  EXPECT_EQ(stopped.GetCreatedCount(), 0);
}

TEST_F(RecordTest, Interactions) {
  AFR_ATOMIC_FEATURE a(1), b(2);
  AFR_FACE_NODE* node = a.AddCreatedFace(faces[0], CSF);
  AFRList<AFR_FACE_NODE*> nodes;
  // The node goes in twice, yet the interaction reads back with a single face.
  nodes.push(node);
  nodes.push(node);
  EXPECT_EQ(a.AddInteraction(nullptr), 0);
  EXPECT_EQ(a.AddInteraction(new AFR_INTERACTION(&b, nodes, INTER_WALL_UNDER_END, nullptr)), 1);
  EXPECT_EQ(a.AddInteraction(new AFR_INTERACTION(&b, nodes, INTER_END_ON_FLOOR, nullptr)), 1);
  ASSERT_NE(a.GetInteractions(), nullptr);
  EXPECT_EQ(a.GetInteractions()->GetType(), INTER_END_ON_FLOOR) << "newest first";
  // Of the two types, the end on a floor counts as direct and the wall under an end does not.
  EXPECT_EQ(a.GetInteractions()->IsDirect(), 1);
  EXPECT_EQ(a.GetInteractions()->GetNext()->IsDirect(), 0);
  EXPECT_EQ(a.GetInteractions()->GetFaces().num_entry(), 1);
  // The interaction refers to the other record itself, not to a copy of it.
  EXPECT_EQ(a.GetInteractions()->GetOther(), &b);
}

}  // namespace
}  // namespace fr::core_test
