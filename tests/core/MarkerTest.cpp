// Bookkeeping the core hangs on the model: stamps of a recognition pass, the generic hole
// recogniser's marker attributes, and chamfer and fillet records carried from a feature's
// part faces onto its solid.

#include "CoreTestSupport.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrInterfaces.h"
#include "core/api/AfrAdjacentChamfils.h"
#include "core/control/AfrMarkers.h"
#include "core/control/AfrSession.h"
#include "core/control/AfrStamps.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrBlendMigration.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// Each test gets its own freshly made block, so attributes hung on faces in one test are not met
// in the next. Faces are picked by plane: axis 2 at 0.04 is the top, axis 2 at 0.0 the bottom.
class MarkerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    block = makeBlock(0.1, 0.06, 0.04);
    top = MOD_FACE(faceInPlane(block, 2, 0.04));
    bottom = MOD_FACE(faceInPlane(block, 2, 0.0));
  }
  PK_BODY_t block = 0;
  MOD_FACE top, bottom;
};

TEST_F(MarkerTest, StampsComeNewestFirstAndGoWithTheReset) {
  afr_reset_stamps();  // nothing attached: nothing happens
  // The type is defined through the top face alone, yet it serves the bottom face too, which takes
  // a stamp below without a second call.
  afr_define_stamp_attrib_type(MOD_ENT(top.data()));
  // Stamps are handed over when attached and the reset frees them, so the test deletes none and
  // must not use these pointers after it.
  auto* a = new AFR_STAMP(2, 1);
  auto* b = new AFR_STAMP(3, 1);
  auto* c = new AFR_STAMP(10, 2);
  auto* d = new AFR_STAMP(2, 5);
  afr_attach_stamp(MOD_ENT(top.data()), a);
  afr_attach_stamp(MOD_ENT(top.data()), b);
  afr_attach_stamp(MOD_ENT(top.data()), c);
  afr_attach_stamp(MOD_ENT(bottom.data()), d);
  afr_attach_stamp(MOD_ENT(bottom.data()), d);  // the same stamp twice: freed once

  // The attribute holds only the head of a chain. Attaching a, b, c in turn puts each in front of
  // the last, so it reads c, b, a, and then null.
  AFR_STAMP_ATTRIB* onTop = afr_find_stamp_attrib(MOD_ENT(top.data()));
  ASSERT_NE(onTop, nullptr);
  EXPECT_EQ(onTop->GetStamp(), c);
  EXPECT_EQ(c->GetNext(), b);
  EXPECT_EQ(b->GetNext(), a);
  EXPECT_EQ(a->GetNext(), nullptr);
  EXPECT_EQ(a->GetPassLink(), nullptr);
  EXPECT_EQ(b->GetPassLink(), nullptr);
  AFR_STAMP_ATTRIB* onBottom = afr_find_stamp_attrib(MOD_ENT(bottom.data()));
  ASSERT_NE(onBottom, nullptr);
  EXPECT_NE(onBottom, onTop);
  EXPECT_EQ(afr_find_stamp_attrib(MOD_ENT(faceInPlane(block, 0, 0.0))), nullptr);

  // The attributes come off before the reset frees the stamps, so no face is left pointing at a
  // freed one. The type goes last, after the final lookup.
  afr_remove_stamp_attrib(MOD_ENT(top.data()));
  afr_remove_stamp_attrib(MOD_ENT(bottom.data()));
  afr_reset_stamps();
  EXPECT_EQ(afr_find_stamp_attrib(MOD_ENT(top.data())), nullptr);
  afr_remove_stamp_attrib_type();
}

TEST_F(MarkerTest, GenericHoleMarkersReadBackAndLeaveNothingWhenCleared) {
  // The return value is the number of marker objects deleted: 0 here, before any is made, and 2
  // further down.
  EXPECT_EQ(afr_delete_ghlface_attrib_objects(), 0);
  EXPECT_EQ(afr_add_ghlface_attrib(top, 1, 2), nullptr);  // undefined: nothing attached
  afr_define_ghlface_attrib(MOD_ENT(top.data()));
  ASSERT_NE(afr_define_ghlmof_attrib(MOD_ENT(top.data())), nullptr);
  // Null from a second definition means the type already exists; it is not a failure of the first.
  EXPECT_EQ(afr_define_ghlmof_attrib(MOD_ENT(top.data())), nullptr);

  GHLFACE_ATTRIB* marker = afr_add_ghlface_attrib(top, 7, 3);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetCode(), 7);
  EXPECT_EQ(marker->GetSurfaceKind(), 3);
  (void)afr_add_ghlface_attrib(bottom, 8, 0);
  const MOD_LOOP loop = top.loop();
  // The second marker kind remembers a loop of the face, compared through its tag because handles
  // are separate objects.
  GHLMOF_ATTRIBUTE* chosen = afr_add_ghlmof_attrib(top, loop);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetLoop().data(), loop.data());

  // One call strips the markers from both top and bottom, so the single-face detach that follows
  // finds nothing and returns 0.
  afr_detach_body_ghlface_attribs(MOD_BODY(block));
  EXPECT_EQ(afr_find_ghlface_attrib(top), nullptr);
  EXPECT_EQ(afr_detach_ghlface_attrib(top), 0);
  // Detaching leaves the marker objects alive: the two made for top and bottom are still counted
  // and freed here.
  EXPECT_EQ(afr_delete_ghlface_attrib_objects(), 2);
  // The body-wide detach left this other kind in place, so it still has to be taken off its own
  // face, which returns 1.
  EXPECT_EQ(afr_detach_ghlmof_attrib(top), 1);
  EXPECT_EQ(afr_delete_ghlmof_attrib_objects(), 1);
  EXPECT_EQ(afr_find_ghlmof_attrib(top), nullptr);
  afr_release_ghlface_attrib();
  afr_release_ghlmof_attrib();
}

// The fillet's record goes onto the face of the solid standing for it; a node without a
// solid face is passed over, one without a part face ends its list.
TEST_F(MarkerTest, BlendRecordsFollowTheFeatureOntoItsSolid) {
  PK_BODY_t filleted = makeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_EQ(afr_initialize(filleted, "test"), 1);
  MODENT_LIST faces;
  MOD_BODY(filleted).all_faces(faces);
  MOD_FACE fillet;
  // The other faces of the block are planes, and the rounded edge is reported as a cone surface,
  // so the first such face is the fillet.
  for (int i = 0; i < faces.num_ents() && fillet.isNULL(); ++i)
    if (MOD_FACE(faces.get(i)).analytic_type() == mil_surf_cone) fillet = MOD_FACE(faces.get(i));
  ASSERT_FALSE(fillet.isNULL());
  auto* record = new AfrFillet(fillet, MOD_COEDGE(), MOD_COEDGE(), AFR_CHAMFIL_EDGE_BLEND);
  ASSERT_NE(afr_add_chamfil_attrib(fillet, record), nullptr);

  // This box has no geometric relation to the fillet. Only the face pairs in the feature's nodes
  // link the two bodies.
  MOD_BODY solid(makeBox(0, 0, 0, 0.01, 0.01, 0.01));
  const MOD_FACE target(faceInPlane(solid.data(), 2, 0.01));
  const MOD_FACE untouched(faceInPlane(solid.data(), 2, 0.0));
  auto* feature = new AFR_ATOMIC_FEATURE(1);
  feature->AddCreatedFace(fillet, MOD_FACE(), CSF);  // no solid face: passed over
  feature->AddCreatedFace(fillet, target, CSF);
  feature->AddSharedFace(MOD_FACE(), target, SEF1);  // no part face: the list ends
  // This node has both faces, so it would give the untouched face a record if the walk went on
  // past the node before it.
  feature->AddSharedFace(fillet, untouched, SEF1);
  afr_migrate_blend_records(&feature);

  // The solid gets a record of its own, whose face is the solid's face and not the part's fillet.
  AfrChamfil* copy = afr_get_chamfil(target);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, record);
  EXPECT_EQ(copy->GetType(), 1);
  EXPECT_EQ(copy->face.data(), target.data());
  EXPECT_EQ(afr_get_chamfil(untouched), nullptr);
  // Migration takes the address of the pointer but leaves the feature with the caller, who still
  // deletes it.
  delete feature;
  (void)afr_remove_fillet_attribs(filleted);
  (void)afr_remove_fillet_attribs(solid.data());
  (void)afr_terminate(filleted);
}

// Once extraction has recorded the rounded vertical edge, the side faces tangent to it list
// the fillet; the top, meeting it square, lists nothing.
TEST_F(MarkerTest, AdjacentChamfilsAreTheTangentOnes) {
  PK_BODY_t filleted = makeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_EQ(afr_initialize(filleted, "test"), 1);
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrClassFactory, &unknown), 1);
  auto* factory = static_cast<IAfrClassFactory*>(unknown);
  IAfrUnknown* made = nullptr;
  // The factory is needed only to make the manager and is released straight after; the manager has
  // its own release at the end.
  ASSERT_EQ(factory->CreateInstance(IID_IAfrChamfilManager, &made), 1);
  factory->Release();
  auto* manager = static_cast<IAfrChamfilManager*>(made);
  // The body must be set before recognition, which leaves on its faces the records that the
  // adjacency query reads later.
  manager->SetBody(MOD_BODY(filleted));
  ASSERT_EQ(manager->Recognise(nullptr, 0.0), 1);

  MODENT_LIST faces;
  MOD_BODY(filleted).all_faces(faces);
  int fillet = 0;
  for (int i = 0; i < faces.num_ents(); ++i)
    if (MOD_FACE(faces.get(i)).analytic_type() == mil_surf_cone) fillet = faces.get(i);
  ASSERT_NE(fillet, 0);
  const int sideX = faceInPlane(filleted, 0, 0.1);
  const int topFace = faceInPlane(filleted, 2, 0.04);
  int* found = nullptr;
  // The return value is the number of fillets found, and the array comes back for the caller to
  // free with delete[].
  ASSERT_EQ(afr_get_adjacent_chamfils(sideX, found), 1);
  EXPECT_EQ(found[0], fillet);
  delete[] found;
  EXPECT_EQ(afr_get_adjacent_chamfils(topFace, found), 0);
  // An array is handed out even when the count is 0, so it has to be freed here as well.
  EXPECT_NE(found, nullptr);
  delete[] found;
  // The manager cleans the body and is released while the session is still open; the session is
  // closed last.
  manager->CleanBody();
  manager->Release();
  (void)afr_terminate(filleted);
}

}  // namespace
}  // namespace fr::core_test
