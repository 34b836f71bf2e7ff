// Attribute definitions, attribute objects registered on entities by their address, the
// simplified-geometry caches and the marker attributes.

#include "ModelerTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cstdio>
#include <memory>
#include <new>

namespace fr::modeler_test {
namespace {

// A recogniser's attribute object: some data of its own on one entity.
struct FaceMark : MOD_ATTRIB {
  // The base constructor registers the object on the entity, so making a FaceMark is enough for
  // find_attrib to return it.
  FaceMark(const MOD_ENT& entity, const MOD_ATTRIB_DEF& def, int v)
      : MOD_ATTRIB(entity, def), value(v) {}
  int value;
};

class Attributes : public ModelerTest {
 protected:
  void SetUp() override {
    ModelerTest::SetUp();
    // The prefix has to be set before the type is defined, because it becomes part of the name the
    // kernel stores: KORL_ and SR_CURVE_ATTRIBUTE give KORL_SR_CURVE_ATTRIBUTE.
    MOD_ATTRIB_DEF::define_attrib_prefix("KORL_");
    def = MOD_ATTRIB_DEF::define_attrib_type("SR_CURVE_ATTRIBUTE", MOD_ENT());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order. remove_attrib_type also sets the pointer it is given to null.
    MOD_ATTRIB_DEF::remove_attrib_type(def);
    MOD_ATTRIB_DEF::remove_attrib_prefix();
    ModelerTest::TearDown();
  }
  MOD_ATTRIB_DEF* def = nullptr;
};

// The corresponding face of a copied body: the one at the same place.
int sameFaceIn(PK_BODY_t copy, int face) {
  // A copy has tags of its own, so the face is matched by its box. This works because no two faces
  // of a block share a box.
  const FRBox b = boxOf(face);
  return faceWithBox(copy, b.low().x(), b.low().y(), b.low().z(), b.high().x(), b.high().y(),
                     b.high().z());
}

TEST_F(Attributes, DefinitionNamesArePrefixedAndFoundAgain) {
  ASSERT_NE(def->tag(), 0);
  PK_ATTDEF_t found = 0;
  ASSERT_EQ(PK_ATTDEF_find("KORL_SR_CURVE_ATTRIBUTE", &found), 0);
  EXPECT_EQ(found, def->tag());
  // Defining the same name twice gives a second object for the same kernel definition. Removing it
  // must null only its own pointer and leave the tag of def usable.
  MOD_ATTRIB_DEF* again = MOD_ATTRIB_DEF::define_attrib_type("SR_CURVE_ATTRIBUTE", MOD_ENT());
  EXPECT_EQ(again->tag(), def->tag());
  MOD_ATTRIB_DEF::remove_attrib_type(again);
  EXPECT_EQ(again, nullptr);
  EXPECT_NE(def->tag(), 0) << "the other object stays usable";
  EXPECT_STREQ(MOD_ATTRIB_DEF::get_attrib_prefix(), "KORL_");
}

TEST_F(Attributes, TwoObjectsOnOneEntityAndACopiedBody) {
  const PK_BODY_t body = fixtures::makeBlock(0.02, 0.01, 0.03);
  const MOD_ENT face = MOD_BODY(body).face().entity();
  auto first = std::make_unique<FaceMark>(face, *def, 1);
  auto second = std::make_unique<FaceMark>(face, *def, 2);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *def), first.get()) << "the first the kernel lists";

  PK_BODY_t copy = 0;
  // The kernel copies the attributes with the body. They hold the address of the object, not the
  // object itself, so original and copy lead to the same FaceMark.
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
  const MOD_ENT copied(sameFaceIn(copy, face.data()));
  ASSERT_NE(copied.data(), 0);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(copied, *def), first.get()) << "the copy names the same object";

  // Cleaning up takes the attributes off this face only and does not delete the objects: the
  // unique_ptrs still own them and the copied face still names them. The second call finds nothing
  // and returns 0.
  EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(face, *def), 1);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *def), nullptr) << "both attributes removed";
  EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(face, *def), 0);

  // Deleted through the copy's attribute, the object is gone for everyone: no dangling
  // address is handed out, and a second delete is refused.
  int removed = 0;
  EXPECT_EQ(MILAttrib::RemoveAttrib(MILEntity(copied.data()), *def, 1, &removed), nullptr);
  EXPECT_EQ(removed, 1);
  // The unique_ptr has to let go, or its destructor would delete the object a second time. The
  // other object stays owned and is deleted at the end of the test.
  first.release();  // deleted by RemoveAttrib
  EXPECT_EQ(MILAttrib::RemoveAttrib(MILEntity(copied.data()), *def, 1, &removed), nullptr);
}

TEST_F(Attributes, AddressesThatNameNoLiveObjectAreNotUsed) {
  const PK_BODY_t body = fixtures::makeBlock(0.02, 0.01, 0.03);
  const MOD_ENT face = MOD_BODY(body).face().entity();
  const MOD_ENT edge = MOD_BODY(body).firstEdge().entity();
  // A text from elsewhere that reads as an address.
  char forged[64];
  // The address points at readable memory, namely the buffer itself, but no attribute object lives
  // there. Lookup must therefore go by the registered objects, not by whether the text parses.
  std::snprintf(forged, sizeof forged, "%p 1", static_cast<void*>(forged));
  MDLAttrib::AttachAttrib(forged, MDLEntity(edge.data()), *def);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(edge, *def), nullptr);
  EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(edge, *def), 0);
  EXPECT_NE(MDLAttrib::FindAttrib(MDLEntity(edge.data()), *def), nullptr) << "left in place";

  // An object deleted without being detached.
  auto* mark = new FaceMark(face, *def, 3);
  // The face keeps its attribute text after the delete, so find_attrib has to recognise that the
  // address is stale.
  delete mark;
  EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *def), nullptr);

  // A later object made at the same address does not answer for the one deleted there.
  {
    // A fixed, aligned buffer makes both objects share one address, which the heap would not
    // guarantee.
    alignas(FaceMark) unsigned char place[sizeof(FaceMark)];
    auto* gone = new (place) FaceMark(face, *def, 6);
    // Storage from placement new is not freed with delete, so the destructor is called by hand.
    // The attribute on the face still names this address.
    gone->~FaceMark();
    auto* later = new (place) FaceMark(edge, *def, 7);
    // The address is live again but belongs to the object on the edge, so an address match alone
    // must not be enough.
    EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *def), nullptr);
    EXPECT_EQ(MOD_ATTRIB::find_attrib(edge, *def), later);
    EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(edge, *def), 1);
    later->~FaceMark();
  }

  // An object of another definition.
  MOD_ATTRIB_DEF* other = MOD_ATTRIB_DEF::define_attrib_type("OTHER", MOD_ENT());
  FaceMark elsewhere(face, *other, 4);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *other), &elsewhere);
  // Copies the text that names elsewhere onto the edge under def. The object is alive, yet it was
  // made for the other definition, so the lookup under def must refuse it.
  MDLAttrib::AttachAttrib(MDLAttrib::FindAttrib(MDLEntity(face.data()), *other).get(),
                          MDLEntity(edge.data()), *def);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(edge, *def), nullptr);
  EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(face, *other), 1);
  MOD_ATTRIB_DEF::remove_attrib_type(other);

  // A copy of an object is registered nowhere.
  FaceMark original(face, *def, 5);
  // The copy constructor takes over the value without registering the new object, so the face
  // still leads to the original.
  const FaceMark copy(original);
  EXPECT_EQ(MOD_ATTRIB::find_attrib(face, *def), &original);
  // A null entity pointer is accepted and reported as nothing detached.
  EXPECT_EQ(MOD_ATTRIB::detach_attrib(nullptr, *def), 0);
  MOD_ENT target = face;
  EXPECT_EQ(MOD_ATTRIB::detach_attrib(&target, *def), 1);
}

TEST_F(Attributes, MarkersFindTheSameFacesInACopy) {
  const PK_BODY_t body = fixtures::makeBlock(0.02, 0.01, 0.03);
  const MILFace face(MOD_BODY(body).face().data());
  const MILEdge edge(MOD_BODY(body).firstEdge().data());
  EXPECT_EQ(query_debug_attrib(face), 0) << "no definition yet";
  // The definition has to exist before a marker can be attached; until then the query answers 0.
  afr_define_debug_attrib_type(face.GetEntity());
  attach_debug_attrib(face);
  attach_debug_attrib(face);
  attach_debug_attrib(edge);
  int n = 0;
  // The definition argument is 0, so the count is not limited to one kind. A result of 1 after two
  // attach calls shows that the second added nothing.
  ASSERT_EQ(PK_ENTITY_ask_attribs(face, 0, &n, nullptr), 0);
  EXPECT_EQ(n, 1) << "the debug marker is attached once";
  EXPECT_EQ(query_debug_attrib(edge), 1);

  afr_define_delfas_attrib_type(face.GetEntity());
  attach_delfas_attrib(face);
  // Attached twice on purpose: a single remove below must leave none behind.
  attach_delfas_attrib(face);
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
  const MILFace copied(sameFaceIn(copy, face));
  EXPECT_EQ(query_delfas_attrib(copied), 1);
  remove_delfas_attrib(face);
  EXPECT_EQ(query_delfas_attrib(face), 0) << "one remove takes both";
  // Given a body, the remove reaches the markers on its faces. The copy holds its own, so clearing
  // the original face did not affect them.
  remove_delfas_attrib(MILBody(copy));
  EXPECT_EQ(query_delfas_attrib(copied), 0);
  // One call on the body clears the marker on the face and the one on the edge.
  remove_debug_attrib(MILBody(body));
  EXPECT_EQ(query_debug_attrib(face), 0);
  EXPECT_EQ(query_debug_attrib(edge), 0);
  afr_remove_delfas_attrib_def();
  afr_remove_debug_attrib_def();

  // The definitions were removed just above, and no define call comes first here: the mdl_ attach
  // provides its own definition.
  mdl_attach_delfas_attrib(MDLFace(face));
  EXPECT_EQ(mdl_query_delfas_attrib(MDLFace(face)), 1);
  mdl_remove_delfas_attrib(MDLBody(body));
  EXPECT_EQ(mdl_query_delfas_attrib(MDLFace(face)), 0);
}

TEST_F(Attributes, CachesSurviveASessionReset) {
  const PK_BODY_t first = fixtures::makeBlock(1, 1, 1);
  // Attaching here makes the surface definition exist before the reset, so that the calls
  // afterwards meet one from the old session.
  MILAttribMan::AttachSurfaceAttrib("0", MILEntity(MOD_BODY(first).face().data()));
  ASSERT_NE(MILAttribMan::GetSurfaceAttribDef(), nullptr);
  ASSERT_EQ(PK_SESSION_reset(), 0);
  // The reset discards the first body, so a new one is needed. Its face must start without a
  // cached surface, even if the kernel hands out the same tag again.
  const MILEntity face(MOD_BODY(fixtures::makeBlock(1, 1, 1)).face().data());
  EXPECT_EQ(MILAttribMan::QuerySurfaceAttrib(face), nullptr);
  MILAttribMan::AttachSurfaceAttrib("1 0 0 0 0 0 1", face);
  // Surface and curve texts sit side by side on one entity. Removing the surface text below must
  // leave the curve's "2" in place.
  MILAttribMan::AttachCurveAttrib("2", face);
  EXPECT_STREQ(MILAttribMan::QuerySurfaceAttrib(face).get(), "1 0 0 0 0 0 1");
  MILAttribMan::RemoveSurfaceAttrib(face);
  EXPECT_EQ(MILAttribMan::QuerySurfaceAttrib(face), nullptr);
  EXPECT_STREQ(MILAttribMan::QueryCurveAttrib(face).get(), "2");
}

TEST_F(Attributes, FaceDeletionMarkersSurviveASessionReset) {
  // Brings the marker definition into being in the session that is about to be reset.
  mdl_attach_delfas_attrib(MDLFace(MOD_BODY(fixtures::makeBlock(1, 1, 1)).face().data()));
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const int face = MOD_BODY(fixtures::makeBlock(1, 1, 1)).face().data();
  // The old definition went with the session, so this attach works only if the definition is made
  // anew.
  mdl_attach_delfas_attrib(MDLFace(face));
  EXPECT_EQ(mdl_query_delfas_attrib(MDLFace(face)), 1);
  mdl_remove_delfas_attrib(MDLFace(face));
}

}  // namespace
}  // namespace fr::modeler_test
