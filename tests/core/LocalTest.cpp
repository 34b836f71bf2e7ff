// Recognition on selected faces: the local body's rings, its classification, the acceptance
// of face sets and probable features, and the region grown from a selection.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRVector.h"
#include "core/AfrLBody.h"
#include "core/AfrLRegion.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "fixtures/PartFixtures.h"

#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// The 40 x 20 x 10 mm pocket in the top of a 100 x 60 x 40 mm block, and its faces.
struct PocketBlock {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  PocketBlock() { EXPECT_EQ(cutBox(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.041), 0); }
  int Face(double x, double y, double z) const {
    MODENT_LIST faces;
    (void)MOD_BODY(body).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      if (MOD_FACE(faces.get(i)).isOnFace(FRPosition(x, y, z), 0) == 1) return faces.get(i);
    }
    return 0;
  }
  int Floor() const { return Face(0.05, 0.03, 0.03); }
  int Top() const { return Face(0.01, 0.01, 0.04); }
  std::set<int> Walls() const {
    return {Face(0.05, 0.02, 0.035), Face(0.05, 0.04, 0.035), Face(0.03, 0.03, 0.035),
            Face(0.07, 0.03, 0.035)};
  }
};

MODENT_LIST ListOf(std::initializer_list<int> tags) {
  MODENT_LIST list;
  for (int tag : tags) list.push(tag);
  return list;
}

std::set<int> SetOf(const MODENT_LIST& list) {
  std::set<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.insert(list.get(i));
  return out;
}

class LocalTest : public CoreTest {};

// The floor alone, in probable mode: the floor and its walls are candidates, the top is
// classified too, the block's sides only get records; the floor and a wall classify as they
// do on the whole body.
TEST_F(LocalTest, RingsAndClassification) {
  PocketBlock part;
  AFR_LBODY local(MOD_BODY(part.body), ListOf({part.Floor()}), 1);
  ASSERT_EQ(local.Initialise(), 1);
  EXPECT_EQ(local.GetRecordFaces().num_ents(), 10);
  EXPECT_EQ(local.GetClassifiedAfrFaces().num_entry(), 6);
  EXPECT_EQ(local.GetLocalAfrFaces().num_entry(), 5);
  EXPECT_EQ(SetOf(local.GetOuterFaces()), std::set<int>{part.Top()});
  EXPECT_EQ(local.RemainingLocalFaces(), 5);
  AFR_FACE* floor = local.FindFace(MOD_FACE(part.Floor()));
  AFR_FACE* top = local.FindFace(MOD_FACE(part.Top()));
  AFR_FACE* wall = local.FindFace(MOD_FACE(part.Face(0.05, 0.02, 0.035)));
  ASSERT_TRUE(floor && top && wall);
  EXPECT_EQ(local.IsLocalAfrFace(floor), 1);
  EXPECT_EQ(local.IsLocalAfrFace(top), 0);
  EXPECT_EQ(SignatureOf(*floor), (Signature{4, 0, 0, 0, 0, 1, 0, 4, 0, CEF, BLIND_DB_HOLE}));
  EXPECT_EQ(SignatureOf(*wall), (Signature{4, 0, 2, 2, 0, 1, 1, 3, 0, CEF, BLIND_DB_SLOT}));
}

TEST_F(LocalTest, EmptySelectionLeavesNothingToDo) {
  PocketBlock part;
  AFR_LBODY local(MOD_BODY(part.body), MODENT_LIST(), 1);
  ASSERT_EQ(local.Initialise(), 1);
  EXPECT_EQ(local.GetFaceCount(), 0);
  EXPECT_EQ(local.RemainingLocalFaces(), 0);
}

// On a working copy the selected faces of the original are found through their part links;
// a selected face with no copy on the working body is dropped.
TEST_F(LocalTest, SelectionMappedOntoWorkingCopy) {
  PocketBlock part;
  const PK_BODY_t other = makeBlock(0.01, 0.01, 0.01);
  MODENT_LIST otherFaces;
  (void)MOD_BODY(other).all_faces(otherFaces);
  ASSERT_EQ(afr_initialize(part.body, "KORL-AFR"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(part.body));
  ASSERT_FALSE(copy.isNULL());
  {
    AFR_LBODY local(copy, ListOf({otherFaces.get(0), part.Floor()}), 0);
    ASSERT_EQ(local.GetSelectedFaces().num_ents(), 1);
    const MOD_FACE mapped(local.GetSelectedFaces().get(0));
    EXPECT_EQ(afr_get_partlink_face(mapped).data(), part.Floor());
    EXPECT_NE(mapped.data(), part.Floor());
    ASSERT_EQ(local.Initialise(), 1);
    EXPECT_EQ(local.GetLocalAfrFaces().num_entry(), 5);
  }
  EXPECT_EQ(afr_terminate(copy.data()), 1);
}

// A face set may use only region faces without growth; with growth one region face is
// enough (one selected face too, under control 409). A refusal sets the 0xF00 bits.
TEST_F(LocalTest, AcceptFaceSet) {
  PocketBlock part;
  AFR_LBODY local(MOD_BODY(part.body), ListOf({part.Floor()}), 1);
  ASSERT_EQ(local.Initialise(), 1);
  AFR_ATOMIC_FEATURE pocket(1), floorOnly(2), wallsOnly(3);
  pocket.AddCreatedFace(MOD_FACE(part.Floor()), CEF);
  floorOnly.AddCreatedFace(MOD_FACE(part.Floor()), CEF);
  for (int wall : part.Walls()) {
    pocket.AddCreatedFace(MOD_FACE(wall), CSF);
    wallsOnly.AddCreatedFace(MOD_FACE(wall), CSF);
  }
  int status = 0;
  EXPECT_EQ(local.AcceptFaceSet(&floorOnly, status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(local.AcceptFaceSet(&pocket, status), 0);
  EXPECT_EQ(status, 0xF00);
  EXPECT_EQ(local.AcceptFaceSet(nullptr, status), 0);

  local.SetRegionGrowth(1);
  status = 0;
  EXPECT_EQ(local.AcceptFaceSet(&pocket, status), 1);
  EXPECT_EQ(local.AcceptFaceSet(&wallsOnly, status), 0);
  EXPECT_EQ(status, 0xF00);
  ControlScope check(AFR_LOCAL_FEATURE_FACE_CHECK, 1);
  status = 0;
  EXPECT_EQ(local.AcceptFaceSet(&pocket, status), 1);
  EXPECT_EQ(status, 0);
}

// In probable mode a feature sharing a face with an accepted one is refused; an accepted
// feature's faces leave the region and the candidates.
TEST_F(LocalTest, ProbableFeatures) {
  PocketBlock part;
  MODENT_LIST all = ListOf({part.Floor()});
  for (int wall : part.Walls()) all.push(wall);
  AFR_LBODY local(MOD_BODY(part.body), all, 1);
  ASSERT_EQ(local.Initialise(), 1);
  EXPECT_EQ(local.IsProbableMode(), 1);
  AFR_ATOMIC_FEATURE first(1), overlapping(2), apart(3);
  first.AddCreatedFace(MOD_FACE(part.Floor()), CEF);
  overlapping.AddCreatedFace(MOD_FACE(part.Floor()), CEF);
  apart.AddCreatedFace(MOD_FACE(*part.Walls().begin()), CSF);
  EXPECT_EQ(local.AcceptProbableFeature(&first), 0) << "no list of accepted features yet";
  AFR_Lin_List accepted;
  local.SetProbableFeatures(&accepted);
  ASSERT_EQ(local.AcceptProbableFeature(&first), 1);
  accepted.push(&first);
  local.ConsumeFeatureFaces(&first);
  EXPECT_EQ(local.AcceptProbableFeature(&overlapping), 0);
  EXPECT_EQ(local.AcceptProbableFeature(&apart), 1);
  EXPECT_FALSE(local.GetRegionFaces().find(part.Floor()));
  EXPECT_FALSE(local.IsLocalAfrFace(local.FindFace(MOD_FACE(part.Floor()))));
  EXPECT_TRUE(local.GetSelectedFaces().find(part.Floor()));
}

// Replacing a record takes the old one out of every local list and puts the new one in.
TEST_F(LocalTest, UpdateAndRemove) {
  PocketBlock part;
  AFR_LBODY local(MOD_BODY(part.body), ListOf({part.Floor()}), 1);
  ASSERT_EQ(local.Initialise(), 1);
  AFR_FACE* floor = local.FindFace(MOD_FACE(part.Floor()));
  AFR_Lin_List faces;
  faces.push(floor);
  EXPECT_EQ(local.Update(faces, 1), 1);
  auto* fresh = static_cast<AFR_FACE*>(faces[0]);
  ASSERT_NE(fresh, floor);
  EXPECT_TRUE(local.GetLocalAfrFaces().find(fresh));
  EXPECT_TRUE(local.GetClassifiedAfrFaces().find(fresh));
  EXPECT_EQ(local.GetLocalAfrFaces().num_entry(), 5);
  EXPECT_EQ(fresh->GetClueType(), BLIND_DB_HOLE);

  EXPECT_EQ(local.RemoveFace(fresh), 1);
  EXPECT_EQ(local.RemainingLocalFaces(), 0) << "the selection is gone";
  EXPECT_EQ(local.GetLocalAfrFaces().num_entry(), 4);
  EXPECT_EQ(local.FindFace(MOD_FACE(part.Floor())), nullptr);
}

// Region growth from a selection.
TEST_F(LocalTest, RegionGrowth) {
  PocketBlock part;
  std::set<int> floorAndWalls = part.Walls();
  floorAndWalls.insert(part.Floor());
  std::set<int> topAndWalls = part.Walls();
  topAndWalls.insert(part.Top());
  const struct {
    const char* name;
    int seed;
    int mode;
    int check;  // control 409
    std::set<int> region;
  } kCases[] = {
      // The floor's edges are all pocket edges: the walls across them join.
      {"floor, per seed", part.Floor(), 1, 0, floorAndWalls},
      // The top's hole is bounded by convex edges only: the walls across it join; its
      // outer edges lead nowhere.
      {"top, per seed", part.Top(), 1, 0, topAndWalls},
      // Under control 409 the walls would have to be selected themselves.
      {"top, per seed, checked", part.Top(), 1, 1, {part.Top()}},
      // Grown connected from the floor, the pocket's faces lead back to the floor.
      {"floor, connected", part.Floor(), 2, 0, floorAndWalls},
      {"no mode", part.Floor(), 3, 0, {}},
  };
  for (const auto& c : kCases) {
    ControlScope check(AFR_LOCAL_FEATURE_FACE_CHECK, c.check);
    MODENT_LIST region;
    AFR_LREGION().Build(ListOf({c.seed}), region, c.mode);
    EXPECT_EQ(SetOf(region), c.region) << c.name;
  }

  // The local body grows its region before classifying.
  AFR_LBODY local(MOD_BODY(part.body), ListOf({part.Floor()}), 1);
  local.SetRegionGrowth(1);
  local.SetRegionGrowthMode(1);
  ASSERT_EQ(local.Initialise(), 1);
  EXPECT_EQ(SetOf(local.GetRegionFaces()), floorAndWalls);
  EXPECT_EQ(SetOf(local.GetSelectedFaces()), std::set<int>{part.Floor()});
}

TEST_F(LocalTest, TurningTest) {
  const FRVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_EQ(AFR_LREGION::TurnsAgainstNormal(x, -y, z), 1);
  EXPECT_EQ(AFR_LREGION::TurnsAgainstNormal(x, y, z), 0);
  EXPECT_EQ(AFR_LREGION::TurnsAgainstNormal(x, x, z), 0);
  EXPECT_EQ(AFR_LREGION::TurnsAgainstNormal(x, -x, z), 0);
}

}  // namespace
}  // namespace fr::core_test
