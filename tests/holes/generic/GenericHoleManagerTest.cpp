// The generic hole manager and its flat functions, on a plate with a counterbored through
// hole and a drilled blind hole whose sizes are known from how it was built: numbering,
// queries, chain copies on a body copy, and the host's body left as it was.

#include "GenericHoleModelSupport.h"
#include "GenericHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "core/control/AfrStamps.h"
#include "fixtures/GenericHoleFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "holes/generic/FGHoleChainCopy.h"
#include "holes/generic/FGHoleEntry.h"
#include "holes/generic/FGHoleManager.h"
#include "holes/generic/FGHoleMessages.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::generic_hole_test {
namespace {
using namespace fr::fixtures;

// With the plate 0.02 thick and the counterbore 0.005 deep, the counterbore's floor lies at z =
// 0.015. The two walls of radius 0.003 differ from the counterbore's 0.006, so the tests can tell
// them apart by radius alone. Lengths must keep kCbDepth below kGenericHoleManagerDz, or the
// volume computed for the bored hole no longer holds.
constexpr double kGenericHoleManagerDz = 0.02;
constexpr double kGenericHoleManagerR = 0.003, kRcb = 0.006, kCbDepth = 0.005, kDepth = 0.01,
                 kPoint = 90.0;
constexpr double kBoredX = 0.03, kDrilledX = 0.07, kGenericHoleManagerY = 0.05;
const FRUnitVector kGenericHoleManagerDown = FRUnitVector::FromNormalised(0, 0, -1);

// The query's status is dropped: if it fails without writing, the answer is 0.0, which then fails
// the comparison against any real volume.
double GenericHoleManagerVolumeOf(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

// Tags come in the order the body lists its faces. Tests compare whole vectors before and after a
// run, so a face that is replaced, lost, added or moved in that order shows up as a difference.
std::vector<int> FacesOf(const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  std::vector<int> tags;
  for (int i = 0; i < faces.num_ents(); ++i) tags.push_back(faces.get(i));
  return tags;
}

// A host's body must count 0 here once a run is over, since stamps left on its faces would be a
// visible change to a body that is only borrowed.
int StampedFaces(const MOD_BODY& body) {
  int n = 0;
  for (int tag : FacesOf(body)) n += afr_find_stamp_attrib(MOD_ENT(tag)) ? 1 : 0;
  return n;
}

// Records the rows of the generic hole progress module it is sent, with the int behind the
// suppression row's data.
class ProgressRecorder : public CFRCallBackFunc {
 public:
  // Registering happens on construction and passing null on destruction unregisters, so a recorder
  // hears only what happens within its own scope. Two must not overlap: the end of the first would
  // also cut off the second.
  ProgressRecorder() { afr_register_callback_object(this); }
  // A copy's destructor would unregister the original while it is still listening.
  ProgressRecorder(const ProgressRecorder&) = delete;
  ProgressRecorder& operator=(const ProgressRecorder&) = delete;
  ~ProgressRecorder() override { afr_register_callback_object(nullptr); }
  int Run(const FRCallBack& event) override {
    const int code = event.GetCallBackCode();
    // Events of other modules are acknowledged with 1 and not recorded, so the row lists hold this
    // module's events alone.
    if (FRGetModule(code) != &FGHoleCallBack) return 1;
    // Codes are the module's base plus the row, so subtracting the code of row 0 gives the row
    // number the tests compare against.
    const int row = code - FGHoleCallBack.MessageCode(0);
    rows.push_back(row);
    // An event may come without an info object, and an info object without data, so both are
    // checked before the pointer is read as an int.
    void* data = event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr;
    if (row == FGHoleCallBackRows::GHL_POST_COAX_CHAIN_SUPPRESS && data)
      suppressed = *static_cast<int*>(data);
    return 1;
  }
  int Count(int row) const { return static_cast<int>(std::count(rows.begin(), rows.end(), row)); }
  std::vector<int> rows;
  // Stays -1 until a suppression row with data arrives, so a missing event cannot be mistaken for
  // a body's tag.
  int suppressed = -1;
};

class GenericHoleManagerTest : public GenericHoleTest {
 protected:
  void SetUp() override {
    GenericHoleTest::SetUp();
    body = MOD_BODY(
        makeCounterboredAndDrilledPlate(kGenericHoleManagerR, kRcb, kCbDepth, kDepth, kPoint));
    ASSERT_FALSE(body.isNULL());
    // The last argument picks among the faces at that axis position. The tests rely on 0 being the
    // counterbore wall and 1 the narrower wall below it, and for the drilled hole on 0 being the
    // wall and 1 the point.
    bore = HoleFace(body, kBoredX, kGenericHoleManagerY, 0);
    hole = HoleFace(body, kBoredX, kGenericHoleManagerY, 1);
    drill = HoleFace(body, kDrilledX, kGenericHoleManagerY, 0);
    point = HoleFace(body, kDrilledX, kGenericHoleManagerY, 1);
    ASSERT_FALSE(bore.isNULL() || hole.isNULL() || drill.isNULL() || point.isNULL());
  }
  // Chains built from the faces, listed with ids 7 (the counterbored hole) and 5.
  void BuildChains() {
    // Position 1 gets the higher id and position 2 the lower, so mixing up position and id, or
    // list order and id order, gives a different answer in the tests below.
    owner.list.push(ChainOfFaces({bore, hole}, kGenericHoleManagerDown, 7));
    owner.list.push(ChainOfFaces({drill, point}, kGenericHoleManagerDown, 5));
  }
  MOD_BODY body;
  MOD_FACE bore, hole, drill, point;
  Chains owner;
};

TEST_F(GenericHoleManagerTest, HostNumbersAddressChainsByPositionEverywhere) {
  BuildChains();
  void* list = &owner.list;
  EXPECT_EQ(afr_gh_get_chain_id(list, 1), 7);
  EXPECT_EQ(afr_gh_get_chain_id(list, 2), 5);
  // Host positions run from 1, so with two chains 0 and 3 are the nearest values outside the range
  // at either end.
  for (int n : {0, 3}) {
    EXPECT_EQ(afr_gh_get_chain_id(list, n), -1) << n;
    EXPECT_EQ(afr_gh_get_holecount_in_chain(list, n), 0) << n;
  }
  EXPECT_EQ(afr_gh_get_chain_id(nullptr, 1), -1);
  // For the hole count a null list answers -1, while a bad position in a real list answers 0. The
  // chain id is -1 in both cases.
  EXPECT_EQ(afr_gh_get_holecount_in_chain(nullptr, 1), -1);
  EXPECT_EQ(afr_gh_get_holecount_in_chain(list, 1), 2);

  // Chain 2 is the drilled hole (id 5), whatever its id: its holes are a cylinder and the
  // drill point; chain 1's are two cylinders.
  struct Case {
    int n;
    int cones;
  } const cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    int cones = 0;
    for (int h = 1; h <= 2; ++h) {
      FAtomicFeatureType type = FATOMIC_NONE;
      FVolumeType volume = FVOLUME_NONE;
      double d1 = 0, d2 = -1, d3 = -1;
      // The eight point and vector outputs may each be null when the host wants only the sizes and
      // types.
      afr_gh_get_holeparams(list, c.n, h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, d1, d2, d3, type, volume);
      EXPECT_NE(type, FATOMIC_NONE) << c.n << "," << h;
      EXPECT_EQ(volume, FVOLUME_DEPRESSION);
      cones += type == FATOMIC_CONE ? 1 : 0;
    }
    EXPECT_EQ(cones, c.cones) << c.n;
  }
}

TEST_F(GenericHoleManagerTest, HoleParametersAndFacesComeFromTheBuiltHoles) {
  BuildChains();
  void* list = &owner.list;
  // Find the counterbore among chain 1's holes by its radius.
  int boreHole = 0;
  for (int h = 1; h <= 2; ++h) {
    double p[8][3] = {};
    // The -1 starting values make the later checks for 0.0 meaningful: they pass only if the call
    // wrote the two sizes a cylinder does not use.
    double d1 = 0, d2 = -1, d3 = -1;
    FAtomicFeatureType type = FATOMIC_NONE;
    FVolumeType volume = FVOLUME_NONE;
    afr_gh_get_holeparams(list, 1, h, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], d1, d2, d3,
                          type, volume);
    EXPECT_EQ(type, FATOMIC_CYLINDER);
    EXPECT_EQ(d2, 0.0);
    EXPECT_EQ(d3, 0.0);
    EXPECT_NEAR(p[0][0], kBoredX, 1e-7);
    EXPECT_NEAR(p[0][1], kGenericHoleManagerY, 1e-7);
    // Only the line of the axis is fixed here, not its sense, so the sign is dropped. For the same
    // reason the start and end levels below are compared as a maximum and a minimum.
    EXPECT_NEAR(std::fabs(p[1][2]), 1.0, 1e-9);
    // The order of holes inside a chain is not assumed. The narrower hole leaves the loop here,
    // and the checks below apply to the counterbore only.
    if (std::fabs(d1 - kRcb) > 1e-9) continue;
    boreHole = h;
    // Start and end on the axis at the counterbore's two levels.
    EXPECT_NEAR(std::fmax(p[2][2], p[3][2]), kGenericHoleManagerDz, 1e-7);
    // The lower level is 0.02 - 0.005 = 0.015, the counterbore's floor.
    EXPECT_NEAR(std::fmin(p[2][2], p[3][2]), kGenericHoleManagerDz - kCbDepth, 1e-7);
    EXPECT_NEAR(std::hypot(p[6][0] - kBoredX, p[6][1] - kGenericHoleManagerY), kRcb,
                1e-6);  // A on the rim
  }
  // Zero means no hole had the counterbore's radius. The test stops here because boreHole is used
  // as a position in the face query further down.
  ASSERT_NE(boreHole, 0);

  // The drill point's half-angle.
  for (int h = 1; h <= 2; ++h) {
    double d1 = 0, d2 = -1, d3 = -1;
    FAtomicFeatureType type = FATOMIC_NONE;
    FVolumeType volume = FVOLUME_NONE;
    afr_gh_get_holeparams(list, 2, h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, d1, d2, d3, type, volume);
    if (type == FATOMIC_CONE) {
      // The angle is in radians and is half the full point angle: 90 / 2 = 45 degrees, about
      // 0.7854. Its sign is not part of the check.
      EXPECT_NEAR(std::fabs(d3), kPoint / 2 * FR_PI / 180.0, 1e-9);
    }
  }

  // A hole that is not there leaves the outputs alone.
  FAtomicFeatureType untouched = FATOMIC_TORUS;
  // Each output starts with a value that a hole of this plate would not give, so any write by the
  // refused call would show.
  FVolumeType volume = FVOLUME_PROTRUSION;
  double d1 = 7, d2 = 7, d3 = 7;
  afr_gh_get_holeparams(list, 1, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, d1, d2, d3, untouched, volume);
  EXPECT_EQ(untouched, FATOMIC_TORUS);
  EXPECT_EQ(d1, 7.0);

  // Faces: the wall, then the faces closing it across concave edges.
  int count = -1;
  int* faces = nullptr;
  // The call allocates the face array and hands it to the caller, who must give it back through
  // afr_gh_del_holefaces.
  afr_gh_get_holefaces(list, 1, boreHole, count, faces);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(faces[0], bore.data());
  // The closing face is the flat step at z = 0.015. The plate's top also borders this wall, but
  // across a convex edge, so it is not counted and the total stays at 2.
  EXPECT_EQ(MOD_FACE(faces[1]).analytic_type(), mil_surf_plane);
  EXPECT_NEAR(MOD_FACE(faces[1]).get_box().high().z(), kGenericHoleManagerDz - kCbDepth, 1e-7);
  // Deleting also nulls the pointer, which lets the same variable serve the next query.
  afr_gh_del_holefaces(count, faces);
  EXPECT_EQ(faces, nullptr);

  // The drilled hole's wall is closed by its drill point.
  const int drillHole =
      owner.list[1]->GetFeature(0)->GetWall()->FirstFace().data() == drill.data() ? 1 : 2;
  // The drilled wall's position was read from the chain's first feature: index 0 there is hole 1
  // for the host, so the test holds for either order.
  afr_gh_get_holefaces(list, 2, drillHole, count, faces);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(faces[0], drill.data());
  EXPECT_EQ(faces[1], point.data());
  afr_gh_del_holefaces(count, faces);

  count = -1;
  afr_gh_get_holefaces(list, 3, 1, count, faces);
  EXPECT_EQ(count, -1);
  // Still null from the delete above, which shows that the refused query allocated nothing.
  EXPECT_EQ(faces, nullptr);
}

TEST_F(GenericHoleManagerTest, ChainCopiesLandOnTheBodyCopyInIdOrder) {
  BuildChains();
  AFR_Lin_List chains;
  for (int i = 0; i < owner.list.num_entry(); ++i) chains.push(owner.list[i]);
  const std::vector<int> tagsBefore = FacesOf(body);
  const double volumeBefore = GenericHoleManagerVolumeOf(body);

  MOD_BODY copy;
  // Both the new body and the list of copied chains come back to the caller. The list is released
  // with DeleteCoaxChainList at the end of the copy checks.
  AFR_Lin_List* copies = CopyChainsOntoBodyCopy(&chains, body, copy);
  ASSERT_NE(copies, nullptr);
  ASSERT_FALSE(copy.isNULL());
  ASSERT_EQ(copies->num_entry(), 2);
  const auto* first = static_cast<FFeatureCoaxChain*>((*copies)[0]);
  const auto* second = static_cast<FFeatureCoaxChain*>((*copies)[1]);
  // The source list holds 7 then 5, so finding 5 first shows that the copies are sorted by id and
  // do not keep list order.
  EXPECT_EQ(first->GetId(), 5);
  EXPECT_EQ(second->GetId(), 7);
  EXPECT_EQ(first->GetFeatureCount(), 2);
  EXPECT_EQ(second->GetFeatureCount(), 2);
  // The first copy is compared with the second original, because id 5 sits at position 2 in the
  // source list.
  EXPECT_EQ(first->GetChainType(), owner.list[1]->GetChainType());
  EXPECT_NEAR(second->GetLargestRadius(), kRcb, 1e-9);
  // Every face of the copies lies on the copy, and the top face that both holes open into
  // is one face there.
  std::vector<int> topFaces;
  for (const FFeatureCoaxChain* chain : {first, second}) {
    for (int l = 0; l < chain->GetFeatureCount(); ++l) {
      const FAtomicHoleFeature* f = chain->GetFeature(l);
      MODENT_LIST walls;
      f->GetFaces(walls);
      ASSERT_EQ(walls.num_ents(), 1);
      EXPECT_EQ(MOD_FACE(walls.get(0)).body().data(), copy.data());
      // Each end keeps its neighbouring faces in a linked list. These must be moved to the copy as
      // well as the walls, or a copied chain would still point into the host's body.
      for (const FHoleEnd* end : {f->GetFirstEnd(), f->GetSecondEnd()})
        for (const FHoleFaceNode* node = end->faces; node; node = node->next) {
          EXPECT_EQ(node->face.body().data(), copy.data());
          // Testing the low side of the box keeps only faces lying wholly at the top level. A wall
          // that merely reaches the top has its low side further down and is left out.
          if (node->face.get_box().low().z() > kGenericHoleManagerDz - 1e-7)
            topFaces.push_back(node->face.data());
        }
    }
  }
  // Two entries are the least possible if each hole names the top face at its opening. With fewer,
  // the comparison of tags below would prove nothing.
  ASSERT_GE(topFaces.size(), 2u);
  EXPECT_TRUE(
      std::all_of(topFaces.begin(), topFaces.end(), [&](int t) { return t == topFaces.front(); }));

  // Stamps are taken off both the copy and the host's body, and the stamping state is reset,
  // before the counts below are expected to be 0.
  RemoveFaceAndEdgeStamps(copy);
  RemoveFaceAndEdgeStamps(body);
  afr_reset_stamps();
  EXPECT_EQ(StampedFaces(body), 0);
  EXPECT_EQ(StampedFaces(copy), 0);
  EXPECT_EQ(FacesOf(body), tagsBefore);
  EXPECT_NEAR(GenericHoleManagerVolumeOf(body), volumeBefore, 1e-12);
  DeleteCoaxChainList(copies);

  // Nothing to copy: no copies and no stamps.
  AFR_Lin_List none;
  EXPECT_EQ(StampChainFaceSerials(&none), 0);
  EXPECT_EQ(StampChainEdgeSerials(&none), 0);
  // Even with nothing to copy the result is a real, empty list that the caller must delete.
  AFR_Lin_List* empty = CopyCoaxChains({0}, {0}, &none);
  EXPECT_EQ(empty->num_entry(), 0);
  DeleteCoaxChainList(empty);
}

TEST_F(GenericHoleManagerTest, TheManagerRecognisesQueriesAndSuppressesOnACopy) {
  // The manager is refused with null until an attribute prefix is defined, so this check must come
  // before the define. The prefix is removed again at the end of the test because it is not tied
  // to the manager's life.
  EXPECT_EQ(afr_gh_initialize_manager(body.data()), nullptr);  // no attribute prefix yet
  MOD_ATTRIB_DEF::define_attrib_prefix("GenericHoleTest");
  FGHoleManager* manager = afr_gh_initialize_manager(body.data());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(FGHoleDefaultOptions().linearTolerance, FR_RESABS);
  EXPECT_EQ(FGHoleDefaultOptions().angularTolerance, FR_RESABS);
  EXPECT_EQ(FGHoleDefaultOptions().copyBody, 1);

  ASSERT_EQ(manager->RecognizeGenericHoles(nullptr), 2);
  EXPECT_EQ(manager->GetNumOfChains(), 2);
  int drilled = 0;
  for (int n = 1; n <= 2; ++n) {
    // Recognition numbers its chains from 0 in list order while the host counts positions from 1,
    // so position 2 has id 1.
    EXPECT_EQ(manager->GetChainID(n), n - 1);
    EXPECT_EQ(manager->GetNumberOfHolesInChain(n), 2);
    // The array has a seventh slot holding -1 as a guard: a call that writes past the six point
    // values would overwrite it.
    double r = -1, axis[3] = {}, points[7] = {0, 0, 0, 0, 0, 0, -1};
    double largest = 0, smallest = 0;
    FFeatureCoaxChainType type = FCHAIN_UNDETERMINED;
    ASSERT_EQ(manager->GetChainParameters(n, &r, axis, points, largest, smallest, type), 1);
    EXPECT_EQ(r, -1.0);
    EXPECT_EQ(points[6], -1.0);  // six values written, no more
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
    // Chains are told apart by type, not position: the blind hole has one closed end, the
    // counterbored hole none.
    if (type == FCHAIN_ONE_END_CLOSED) {
      drilled = n;
      EXPECT_NEAR(points[0], kDrilledX, 1e-7);
      EXPECT_NEAR(largest, kGenericHoleManagerR, 1e-9);
      // A hole with one closed end has a definite direction, from its opening down into the plate,
      // so here the sign is checked too.
      EXPECT_NEAR(axis[2], -1.0, 1e-9);
    } else {
      EXPECT_EQ(type, FCHAIN_BOTH_ENDS_OPEN);
      EXPECT_NEAR(points[0], kBoredX, 1e-7);
      EXPECT_NEAR(largest, kRcb, 1e-9);
      EXPECT_NEAR(smallest, kGenericHoleManagerR, 1e-9);
    }
  }
  EXPECT_NE(drilled, 0);
  double r = 0, axis[3], points[6], largest, smallest;
  FFeatureCoaxChainType type;
  EXPECT_EQ(manager->GetChainParameters(3, &r, axis, points, largest, smallest, type), 0);
  int n = 0;
  EXPECT_EQ(manager->GetChainID(n), -1);

  // Interactions and suppression on a copy leave the host's body as it was.
  const std::vector<int> tagsBefore = FacesOf(body);
  const double volumeBefore = GenericHoleManagerVolumeOf(body);
  ASSERT_EQ(manager->RecognizeInteractionsAmongHoleChains(nullptr), 1);
  // The two holes stand 0.04 apart and share no wall, so each forms a network of its own.
  EXPECT_EQ(manager->GetNumberOfNetworks(), 2);
  AFRList<int*> ids;
  int sentinel = 9;
  ids.push(&sentinel);
  // Networks are numbered from 1, so 0 is refused, and the list must still hold just the sentinel
  // put there beforehand.
  EXPECT_EQ(manager->GetChainIdsInNetwork(0, ids), 0);
  EXPECT_EQ(ids.num_entry(), 1);
  EXPECT_EQ(manager->GetChainIdsInNetwork(1, ids), 1);

  AFRList<int*> none, failed;
  EXPECT_EQ(manager->SuppressBosses(none, failed), 0);  // no bosses here
  EXPECT_EQ(none.num_entry(), 0);
  EXPECT_EQ(failed.num_entry(), 0);

  ASSERT_EQ(manager->SuppressHoleChains(failed), 1);
  EXPECT_EQ(failed.num_entry(), 0);
  const MOD_BODY suppressed(manager->GetHoleSuppressedBody());
  EXPECT_NE(suppressed.data(), body.data());
  // Six faces are a plain block, so every wall, step and drill point is gone. The volume agrees:
  // 0.1 x 0.1 x 0.02 = 0.0002.
  EXPECT_EQ(suppressed.num_faces(), 6);
  EXPECT_NEAR(GenericHoleManagerVolumeOf(suppressed), 0.1 * 0.1 * kGenericHoleManagerDz, 1e-9);
  EXPECT_EQ(FacesOf(body), tagsBefore);
  EXPECT_NEAR(GenericHoleManagerVolumeOf(body), volumeBefore, 1e-12);
  EXPECT_EQ(StampedFaces(body), 0);

  // Clean-up drops the networks but keeps the recognised chains, and the suppressed body can still
  // be asked for afterwards.
  EXPECT_EQ(manager->CleanUpAllGeneratedInfo(), 1);
  EXPECT_EQ(manager->GetNumberOfNetworks(), 0);
  EXPECT_EQ(manager->GetNumOfChains(), 2);
  EXPECT_EQ(manager->GetHoleSuppressedBody(), suppressed.data());
  EXPECT_EQ(afr_gh_uninitialize_manager(manager), 1);
  EXPECT_EQ(manager, nullptr);
  // The first call nulled the caller's pointer, so a repeat is refused and does not delete twice.
  EXPECT_EQ(afr_gh_uninitialize_manager(manager), 0);
  MOD_ATTRIB_DEF::remove_attrib_prefix();
}

TEST_F(GenericHoleManagerTest, WithoutTheCopySwitchEachChainIsDeletedOnce) {
  // The generator shares the manager's own chains: clean-up, a new run and the manager's end
  // must each leave them deleted once (the sanitizer sees a second delete).
  int tag = body.data();
  FGHoleManager manager(tag);
  FGHoleOptions options;
  // With copying off, the interaction run works on the manager's own chains, so the generator must
  // not delete them when its information is released.
  options.copyBody = 0;
  ASSERT_EQ(manager.RecognizeGenericHoles(&options), 2);
  ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(&options), 1);
  EXPECT_EQ(manager.GetNumberOfNetworks(), 2);
  EXPECT_EQ(manager.CleanUpAllGeneratedInfo(), 1);
  EXPECT_EQ(manager.GetNumOfChains(), 2);
  ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(&options), 1);
  // Recognising again while the networks of the last run still exist must first let go of the old
  // chains, exactly once.
  EXPECT_EQ(manager.RecognizeGenericHoles(&options), 2);
  EXPECT_EQ(manager.GetNumberOfHolesInChain(tag = 1), 2);
}

TEST_F(GenericHoleManagerTest, TheProcessWideListIsFilledAndDeletedByTheFlatFunctions) {
  void* list = nullptr;
  ASSERT_EQ(afr_gh_recog_holes(body.data(), list), 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(afr_gh_get_holecount_in_chain(list, 1), 2);
  FGHoleChainList other;
  void* otherList = &other;
  // The list passed here is a local object, not the process-wide one, so it is refused with 0 and
  // not deleted. The caller's pointer is cleared all the same.
  EXPECT_EQ(afr_gh_delete_holechains(otherList), 0);
  EXPECT_EQ(otherList, nullptr);
  // The process-wide list must have survived the refused delete: its second chain still answers
  // with id 1.
  EXPECT_EQ(afr_gh_get_chain_id(list, 2), 1);
  EXPECT_EQ(afr_gh_delete_holechains(list), 1);
  EXPECT_EQ(list, nullptr);
}

TEST_F(GenericHoleManagerTest, NamedChainsBossesAndTheOneCallRoad) {
  int tag = body.data();
  FGHoleManager manager(tag);
  ASSERT_EQ(manager.RecognizeGenericHoles(nullptr), 2);
  ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(nullptr), 1);
  // The network of the drilled hole, by the manager's own id pointers.
  AFRList<int*> drilled;
  for (int n = 1; n <= manager.GetNumberOfNetworks(); ++n) {
    AFRList<int*> ids;
    ASSERT_EQ(manager.GetChainIdsInNetwork(n, ids), 1);
    // Ids in this run start at 0 in list order, so id + 1 is the host position. This shortcut
    // would not hold for chains with other ids, such as the 7 and 5 used above.
    int position = *ids[0] + 1;
    if (manager.GetNumberOfHolesInChain(position) == 2) {
      double r, axis[3], points[6], largest, smallest;
      FFeatureCoaxChainType type;
      (void)manager.GetChainParameters(position, &r, axis, points, largest, smallest, type);
      // The pointer belongs to the manager, not to the local list, so it stays usable after ids
      // goes out of scope, as long as the chains are not recognised anew.
      if (type == FCHAIN_ONE_END_CLOSED) drilled.push(ids[0]);
    }
  }
  ASSERT_EQ(drilled.num_entry(), 1);
  AFRList<int*> failed;
  // Excluded by the same pointer: nothing left to suppress.
  EXPECT_EQ(manager.SuppressHoleChains(drilled, drilled, 1, failed), 0);
  // Excluding the only named chain leaves no work, so no suppressed body is recorded and the tag
  // stays 0.
  EXPECT_EQ(manager.GetHoleSuppressedBody(), 0);
  AFRList<int*> none;
  ASSERT_EQ(manager.SuppressHoleChains(drilled, none, 1, failed), 1);
  EXPECT_EQ(failed.num_entry(), 0);
  // Only the counterbored hole is left in the copy.
  const double bored =
      FR_PI * (kRcb * kRcb * kCbDepth +
               kGenericHoleManagerR * kGenericHoleManagerR * (kGenericHoleManagerDz - kCbDepth));
  // The bored hole takes pi x (0.006² x 0.005 + 0.003² x 0.015), about 9.9e-7, from the block's
  // 0.0002. The tolerance of 1e-9 is far below either hole's volume, so a wrong choice of hole
  // fails.
  EXPECT_NEAR(GenericHoleManagerVolumeOf(MOD_BODY(manager.GetHoleSuppressedBody())),
              0.1 * 0.1 * kGenericHoleManagerDz - bored, 1e-9);

  // The one-call road suppresses the hole networks (or all networks) of a fresh copy.
  for (int all : {0, 1}) {
    const int before = manager.GetHoleSuppressedBody();
    ASSERT_EQ(manager.RecognizeInteractionsAndSuppress(all, failed, nullptr), 1) << all;
    // Each pass must yield a new body. A stale tag from the previous pass would otherwise satisfy
    // the volume check too.
    EXPECT_NE(manager.GetHoleSuppressedBody(), before);
    EXPECT_NEAR(GenericHoleManagerVolumeOf(MOD_BODY(manager.GetHoleSuppressedBody())),
                0.1 * 0.1 * kGenericHoleManagerDz, 1e-9);
  }

  // A pin is a boss: suppressed by SuppressBosses with an empty list, which stays empty.
  const MOD_BODY pinned(makePinPlate(HolePlate(), 0.004, 0.01));
  int pinTag = pinned.data();
  FGHoleManager pins(pinTag);
  ASSERT_EQ(pins.RecognizeGenericHoles(nullptr), 1);
  ASSERT_EQ(pins.RecognizeInteractionsAmongHoleChains(nullptr), 1);
  AFRList<int*> bosses;
  ASSERT_EQ(pins.SuppressBosses(bosses, failed), 1);
  EXPECT_EQ(bosses.num_entry(), 0);
  EXPECT_NEAR(GenericHoleManagerVolumeOf(MOD_BODY(pins.GetHoleSuppressedBody())), 0.1 * 0.1 * 0.02,
              1e-9);
}

TEST_F(GenericHoleManagerTest, TheSixArgumentEntryReadsOnlyTheFacesItIsGiven) {
  AFRList<int> faces;
  faces.push(bore.data());
  struct Case {
    const char* what;
    // A count of 0 means all faces of the body, even though the list passed along holds one face.
    int faceCount;
    int chains;
  } const cases[] = {
      {"all faces of the body", 0, 2},
      {"the one face given", 1, 1},
      // A count past the list reads no further than the list.
      {"a count past the list", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FGHoleChainList chains, partial;
    EXPECT_EQ(afr_ghole_feat_coax_chains(chains, body.data(), 0, partial, faces, c.faceCount),
              c.chains);
    if (c.chains == 1) {
      // One starting face is enough: the chain is extended from the counterbore to the narrower
      // hole below, giving two features.
      EXPECT_EQ(chains[0]->GetFeatureCount(), 2);  // the counterbore grows into its hole
      EXPECT_NEAR(chains[0]->GetLargestRadius(), kRcb, 1e-9);
    }
    afr_delete_ghole_feat_coax_chains(chains, partial);
    EXPECT_EQ(chains.num_entry(), 0);
  }
}

TEST_F(GenericHoleManagerTest, NothingTheRunsMakeIsLeftBehind) {
  // A tag counts as alive only if the query itself succeeds and answers true, so an error reads as
  // not alive.
  const auto alive = [](int tag) {
    PK_LOGICAL_t is = PK_LOGICAL_false;
    return PK_ENTITY_is(tag, &is) == PK_ERROR_no_errors && is == PK_LOGICAL_true;
  };
  // The body copy an interaction run made goes with the clean-up when no suppression took
  // it; a suppressed copy stays the host's.
  int tag = body.data();
  {
    FGHoleManager manager(tag);
    ASSERT_EQ(manager.RecognizeGenericHoles(nullptr), 2);
    const std::vector<int> before = FacesOf(body);
    ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(nullptr), 1);
    // No suppression has run yet, so the first body copy still belongs to the generated
    // information and is deleted with it.
    ASSERT_EQ(manager.CleanUpAllGeneratedInfo(), 1);
    ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(nullptr), 1);
    AFRList<int*> failed;
    ASSERT_EQ(manager.SuppressHoleChains(failed), 1);
    const int suppressed = manager.GetHoleSuppressedBody();
    // The suppressed body must outlive both this new run and the manager's end. The third copy is
    // never suppressed, so it must go when the manager does.
    ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(nullptr), 1);  // a third copy
    EXPECT_TRUE(alive(suppressed));
    EXPECT_EQ(FacesOf(body), before);
  }
  EXPECT_TRUE(alive(body.data()));
  // Copies: the recognition body, the suppressed copy, nothing else.
  int parts = 0;
  // A null array asks for the count alone. The expected 2 are the fixture's body and the
  // suppressed copy; a leaked first or third copy would raise it.
  ASSERT_EQ(PK_SESSION_ask_parts(&parts, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(parts, 2);

  // Partial faces met without options are not chained: they must not leak either.
  const MOD_BODY slotted(makeSlottedHolePlate(HolePlate(), 0.005, 0.004));
  AFRList<int> faces;
  FGHoleChainList chains, partial;
  (void)afr_ghole_feat_coax_chains(slotted.data(), faces, nullptr, chains);
  afr_delete_ghole_feat_coax_chains(chains, partial);
}

TEST_F(GenericHoleManagerTest, ProgressRowsTellRecognitionCopiesAndSuppression) {
  const FRMessage last = FRGetMessage(FGHoleCallBack.MessageCode(5));
  ASSERT_NE(last.name, nullptr);
  EXPECT_STREQ(last.name, "GHL_POST_LAYER_SUPPRESS");
  EXPECT_STREQ(last.text, "");
  EXPECT_STREQ(FRGetModuleName(FGHoleCallBack.MessageCode(0)), "GHL");

  using namespace FGHoleCallBackRows;
  {
    // A body without hole faces: no chain, and the end of recognition told once.
    ProgressRecorder host;
    const MOD_BODY block(makeBlock(0.05, 0.04, 0.03));
    AFRList<int> faces;
    FGHoleChainList chains;
    EXPECT_EQ(afr_ghole_feat_coax_chains(block.data(), faces, nullptr, chains), 0);
    // The whole list is compared, so an extra chain row or a second end row would fail, not only a
    // missing one.
    EXPECT_EQ(host.rows, std::vector<int>{GHL_POST_RECOG});
  }

  // The recorder of the block above has already unregistered itself by now. If it ended after this
  // one was made, it would switch this one off.
  ProgressRecorder host;
  int tag = body.data();
  FGHoleManager manager(tag);
  ASSERT_EQ(manager.RecognizeGenericHoles(nullptr), 2);
  // One row arrives for each chain, so two here, and the row that ends recognition comes after
  // both.
  EXPECT_EQ(host.Count(GHL_POST_COAX_CHAIN_RECOG), 2);
  ASSERT_FALSE(host.rows.empty());
  EXPECT_EQ(host.rows.back(), GHL_POST_RECOG);
  // Emptied so that the counts below cover the interaction run alone.
  host.rows.clear();
  ASSERT_EQ(manager.RecognizeInteractionsAmongHoleChains(nullptr), 1);
  // The copy row is sent once for the whole set of chains, not once per chain.
  EXPECT_EQ(host.Count(GHL_POST_COAX_CHAIN_COPY_CREATION), 1);
  EXPECT_EQ(host.Count(GHL_POST_INTERACTION_INFO_GENERATION), 1);
  AFRList<int*> failed;
  ASSERT_EQ(manager.SuppressHoleChains(failed), 1);
  // The suppression event carries the tag of the new body, and the host must see the same one the
  // manager reports.
  EXPECT_EQ(host.suppressed, manager.GetHoleSuppressedBody());
}

}  // namespace
}  // namespace fr::generic_hole_test
