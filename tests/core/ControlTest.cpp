// The core's numbered controls, the record of a run, opening and closing the core, and the
// part links of a working copy.

#include "CoreTestSupport.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "fixtures/PartFixtures.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

#include <memory>
#include <set>
#include <string>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// Attribute prefixes outlive a single test, so each test drops whatever prefix it left behind. The
// drop comes before the base fixture ends the session, and its answer is ignored because
// FRUnInitialize answers 0 when no prefix is set, which is the usual case after a test that closed
// the core itself.
class ControlTest : public CoreTest {
 protected:
  void TearDown() override {
    (void)FRUnInitialize();
    CoreTest::TearDown();
  }
};

// Reads each control twice, through its own getter and by number, so that a number wired to the
// wrong variable shows up where the values differ. The values hold only while the other tests in
// the same process put back what they change, since the controls are global.
TEST_F(ControlTest, LoadTimeValues) {
  const struct {
    int (*getter)();
    int value;
    AFR_CONTROL_TYPE number;
  } kControls[] = {
      {afr_controls::getBreakChain, 1, AFR_BREAK_CHAIN},
      {afr_controls::getFTreeCreation, 1, AFR_FTREE_CREATION},
      {afr_controls::getChamfilAttribMigration, 0, AFR_CHAMFIL_ATTRIB_MIGRATION},
      {afr_controls::getFeatureTypePreference, 0, AFR_FEATURE_TYPE_PREFERENCE},
      {afr_controls::getBlindType, 0, AFR_BLIND_TYPE},
      {afr_controls::getMaxFeatureDepth, 1, AFR_MAX_FEATURE_DEPTH},
      {afr_controls::getFilletedFeature, 0, AFR_FILLETED_FEATURE},
      {afr_controls::getSolidFaceNotFoundCheck, 1, AFR_SOLID_FACE_NOT_FOUND_CHECK},
      {afr_controls::getAllowCornerProtrusion, 1, AFR_ALLOW_CORNER_PROTRUSION},
      {afr_controls::getAllowRemoveRedundantTopology, 1, AFR_ALLOW_REMOVE_REDUNDANT_TOPOLOGY},
      {afr_controls::getLocalFeatureFaceCheck, 0, AFR_LOCAL_FEATURE_FACE_CHECK},
      {afr_controls::getClosedContourCheck, 0, AFR_CLOSED_CONTOUR_CHECK},
      {afr_controls::getMultiChainCsfCheck, 1, AFR_MULTI_CHAIN_CSF_CHECK},
      {afr_controls::getAdvanceRecognitionPhase, 0, AFR_ALLOW_ADVANCE_RECOGNITION_PHASE},
  };
  for (const auto& c : kControls) {
    EXPECT_EQ(c.getter(), c.value) << c.number;
    // Preset to a value that no row expects, so a call that answers 1 without writing its output
    // still fails the next check.
    int state = -5;
    EXPECT_EQ(afr_get_control_state(c.number, state), 1) << c.number;
    EXPECT_EQ(state, c.value) << c.number;
  }
  // This control holds a double and has no integer state, so it can't be a row of the table.
  EXPECT_DOUBLE_EQ(afr_controls::getVolToleranceFactor(), 0.01);
}

TEST_F(ControlTest, StateAndValueFunctions) {
  int state = 42;
  // Both a control without an integer state and an unknown number answer 0 and leave the output as
  // it was, hence the 42 below.
  EXPECT_EQ(afr_get_control_state(AFR_VOL_TOLERANCE_FACTOR, state), 0);
  EXPECT_EQ(afr_get_control_state(static_cast<AFR_CONTROL_TYPE>(7), state), 0);
  EXPECT_EQ(state, 42);
  EXPECT_EQ(afr_set_control_state(static_cast<AFR_CONTROL_TYPE>(7), 1), 0);
  EXPECT_EQ(afr_set_control_state(AFR_FIND_GENERIC_SHAPES, 1), 1);
  EXPECT_EQ(afr_controls::getFindGenericShapes(), 1);
  // Switched off again because the control would otherwise stay on for later tests in the process.
  EXPECT_EQ(afr_set_control_state(AFR_FIND_GENERIC_SHAPES, 0), 1);

  double value = 0.0;
  EXPECT_EQ(afr_get_control_value(AFR_VOL_TOLERANCE_FACTOR, value), 1);
  EXPECT_DOUBLE_EQ(value, 0.01);
  // An integer control is accepted here but reads as 0.0, although its state is 1 at load time.
  // The variable held 0.01 from the read before, so the output really is overwritten.
  EXPECT_EQ(afr_get_control_value(AFR_BREAK_CHAIN, value), 1);
  EXPECT_DOUBLE_EQ(value, 0.0);
  // Answers 1 yet leaves the tolerance alone: the answer alone does not prove that a value was
  // stored.
  EXPECT_EQ(afr_set_control_value(AFR_BREAK_CHAIN, 5.0), 1);
  EXPECT_DOUBLE_EQ(afr_controls::getVolToleranceFactor(), 0.01);
  EXPECT_EQ(afr_set_control_value(AFR_VOL_TOLERANCE_FACTOR, 0.05), 1);
  EXPECT_DOUBLE_EQ(afr_controls::getVolToleranceFactor(), 0.05);
  // Setting this control by value takes the tolerance from 0.05 back to 0.01, which also leaves
  // the load-time figure for the tests that follow.
  EXPECT_EQ(afr_set_control_value(AFR_VOLUME_INTRUSION_TEST, 1.0), 1);
  EXPECT_DOUBLE_EQ(afr_controls::getVolToleranceFactor(), 0.01);
}

// A run record makes itself current when constructed and withdraws when destroyed. Feature ids
// count up from 1 within a record, and the pass reads 0 while no record is current.
TEST_F(ControlTest, RunGlobals) {
  EXPECT_EQ(afr_glob_ptr, nullptr);
  EXPECT_EQ(fr::core::CurrentPass(), 0);
  {
    afr_globals run;
    EXPECT_EQ(afr_glob_ptr, &run);
    EXPECT_EQ(run.afr_get_fea_id(), 1);
    EXPECT_EQ(run.afr_get_fea_id(), 2);
    ASSERT_NE(run.stack(), nullptr);
    ASSERT_NE(run.queue(), nullptr);
    run.SetPass(2);
    EXPECT_EQ(fr::core::CurrentPass(), 2);
  }
  EXPECT_EQ(afr_glob_ptr, nullptr);
  // A record that ends while a later one is current leaves the later one's pointer alone.
  auto earlier = std::make_unique<afr_globals>();
  // Takes over the global pointer while the earlier record is still alive, which sets up the
  // out-of-order ending below.
  afr_globals later;
  earlier.reset();
  EXPECT_EQ(afr_glob_ptr, &later);
}

TEST_F(ControlTest, ContainerSorting) {
  const double values[] = {2.0, 3.0};
  EXPECT_DOUBLE_EQ(CreatureFeatureSortingKey(values, 2), 8.0);
  // A count of 0 gives a key of 0.0 even though the array holds values.
  EXPECT_DOUBLE_EQ(CreatureFeatureSortingKey(values, 0), 0.0);
  GFContainer a, b, c;
  a.m_SortingKey = 3.0;
  b.m_SortingKey = 1.0;
  c.m_SortingKey = 2.0;
  EXPECT_EQ(a.m_Value2, 9);
  AFRList<GFContainer*> list;
  list.push(&a);
  list.push(&b);
  list.push(&c);
  // Sorts the pointers in place by ascending key: a, b, c with keys 3, 1, 2 come out as b, c, a.
  // The containers are locals that the list merely points to.
  SortContainerList(list);
  EXPECT_EQ(list[0], &b);
  EXPECT_EQ(list[1], &c);
  EXPECT_EQ(list[2], &a);
}

// Follows the prefix through its states: none, set once, refused a second time, replaced by
// opening the core, and gone after closing.
TEST_F(ControlTest, Prefix) {
  EXPECT_EQ(FRUnInitialize(), 0);
  EXPECT_EQ(FRInitialize("first"), 1);
  // A second prefix is refused with 0 and the first one stays in force.
  EXPECT_EQ(FRInitialize("second"), 0);
  EXPECT_EQ(std::string(MOD_ATTRIB_DEF::get_attrib_prefix()), "first");
  // Opening the core replaces a prefix already set; closing leaves none.
  EXPECT_EQ(afr_initialize(0, "KORL-AFR"), 1);
  EXPECT_EQ(std::string(MOD_ATTRIB_DEF::get_attrib_prefix()), "KORL-AFR");
  // Opening with body 0 sets the prefix but yields no part link definition, unlike opening on a
  // real body in the next test.
  EXPECT_EQ(afr_get_attrib_def(AfrAttribDef::LNK_PARTLINK_ATTRIB), nullptr);
  EXPECT_EQ(afr_terminate(0), 1);
  EXPECT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  EXPECT_EQ(afr_read_shape_sig("shape.sig"), 1);
}

TEST_F(ControlTest, OpenAndCloseOnABody) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  // Taken as a baseline because the count need not be zero here; opening must add exactly one use
  // and closing must give it back.
  const int uses = afr_get_chamfil_attrib_uses();
  ASSERT_EQ(afr_initialize(body, "KORL-AFR"), 1);
  for (AfrAttribDef d : {AfrAttribDef::LNK_PARTLINK_ATTRIB, AfrAttribDef::AFR_INFORM_ATTRIB,
                         AfrAttribDef::FSC_ENDFACE_ATTRIB, AfrAttribDef::ATTRIB_IMPRINT,
                         AfrAttribDef::ATTRIB_GRAPHEDGE, AfrAttribDef::ATTRIB_MARKER,
                         AfrAttribDef::ATTRIB_REDUNDANT, AfrAttribDef::ATTRIB_SCRAP}) {
    EXPECT_NE(afr_get_attrib_def(d), nullptr) << static_cast<int>(d);
  }
  EXPECT_EQ(afr_get_chamfil_attrib_uses(), uses + 1);
  EXPECT_EQ(afr_terminate(body), 1);
  EXPECT_EQ(afr_get_attrib_def(AfrAttribDef::LNK_PARTLINK_ATTRIB), nullptr);
  EXPECT_EQ(afr_get_chamfil_attrib_uses(), uses);
  // These calls run with the core already closed. The block was given no end face or imprint
  // attributes by this test, and the two specific removals answer 0 while the general one answers
  // 1.
  EXPECT_EQ(afr_remove_attributes(body), 1);
  EXPECT_EQ(afr_remove_endface_attribs(body), 0);
  EXPECT_EQ(afr_remove_imprint_attribs(body), 0);
}

// Every face of the working copy links to its own face of the source, which keeps no links.
TEST_F(ControlTest, PartLinks) {
  const PK_BODY_t body = makeSamplePart();
  ASSERT_EQ(afr_initialize(body, "KORL-AFR"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
  ASSERT_FALSE(copy.isNULL());
  MODENT_LIST source, copied;
  (void)MOD_BODY(body).all_faces(source);
  (void)copy.all_faces(copied);
  ASSERT_EQ(copied.num_ents(), source.num_ents());
  // Holds distinct source faces. If two copied faces linked to the same source face, the set would
  // come out one short of the face count, so equal sizes prove the links one-to-one.
  std::set<int> linked;
  for (int i = 0; i < copied.num_ents(); ++i) {
    const MOD_FACE part = afr_get_partlink_face(MOD_FACE(copied.get(i)));
    EXPECT_TRUE(source.find(part.data())) << i;
    linked.insert(part.data());
    EXPECT_EQ(afr_find_partlinked_face(copy, part).data(), copied.get(i));
  }
  EXPECT_EQ(static_cast<int>(linked.size()), source.num_ents());
  for (int i = 0; i < source.num_ents(); ++i) {
    EXPECT_TRUE(afr_get_partlink_face(MOD_FACE(source.get(i))).isNULL());
  }
  // A face of the copy is not the target of a link, so looking it up as a part face finds nothing.
  EXPECT_TRUE(afr_find_partlinked_face(copy, MOD_FACE(copied.get(0))).isNULL());

  // Taking the links off the body does not delete the link objects: the next call still finds one
  // for each source face.
  afr_remove_body_partlinks(copy);
  EXPECT_TRUE(afr_get_partlink_face(MOD_FACE(copied.get(0))).isNULL());
  EXPECT_EQ(afr_delete_partlink_objects(), source.num_ents());
  EXPECT_EQ(afr_terminate(copy.data()), 1);
}

}  // namespace
}  // namespace fr::core_test
