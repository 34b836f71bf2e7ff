/*
 * Checks string attributes on topology: how definitions are found and refused, which entities may
 * carry them, the order they are listed in, and how they follow a body into its copy. Each test
 * resets the session and makes its own definition before attaching anything to it. Two helpers
 * turn an attribute, or the first one on an entity, into text, so most checks are plain string
 * comparisons.
 */
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace fr::kernel_test {
namespace {

// The text is copied before PK_MEMORY_free releases the kernel's string, so the result stays
// valid. A failed call gives "<error>", which a test's comparison then shows.
std::string textOf(PK_ATTRIB_t attrib) {
  char* text = nullptr;
  if (PK_ATTRIB_ask_string(attrib, 0, &text) != 0) return "<error>";
  std::string out = text;
  PK_MEMORY_free(text);
  return out;
}

std::string firstText(PK_ENTITY_t owner, PK_ATTDEF_t attdef) {
  PK_ATTRIB_t attrib = 0;
  if (PK_ENTITY_ask_first_attrib(owner, attdef, &attrib) != 0) return "<error>";
  return attrib ? textOf(attrib) : "<none>";
}

class Attributes : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

TEST_F(Attributes, DefinitionsAreFoundByExactName) {
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_MARKER");
  ASSERT_NE(attdef, 0);
  PK_ATTDEF_t found = -1;
  EXPECT_EQ(PK_ATTDEF_find("Fabscape_MARKER", &found), 0);
  EXPECT_EQ(found, attdef);
  // One letter short of the defined name is no match. The lookup still succeeds and writes zero
  // over the tag left by the call before.
  EXPECT_EQ(PK_ATTDEF_find("Fabscape_MARKE", &found), 0);
  EXPECT_EQ(found, 0);
  PK_CLASS_t cls = 0;
  EXPECT_EQ(PK_ENTITY_ask_class(attdef, &cls), 0);
  EXPECT_EQ(cls, PK_CLASS_attdef);

  // A second definition of the name is refused; so are fields other than strings.
  PK_CLASS_t owners[] = {PK_CLASS_face};
  PK_TOKEN_t realField[] = {PK_ATTRIB_field_real};
  // Zeroed members mean no fields at first, so the name is the one thing wrong in the first
  // creation.
  PK_ATTDEF_sf_t sf{};
  sf.name = const_cast<char*>("Fabscape_MARKER");
  sf.attdef_class = PK_ATTRIB_class_06;
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  PK_ATTDEF_t again = 0;
  EXPECT_EQ(PK_ATTDEF_create(&sf, &again), PK_ERROR_name_exists);
  // A new name keeps the name clash from hiding the field error.
  sf.name = const_cast<char*>("Fabscape_REAL");
  sf.n_fields = 1;
  sf.field_types = realField;
  EXPECT_EQ(PK_ATTDEF_create(&sf, &again), PK_ERROR_bad_field);
  PK_CLASS_t finOwner[] = {PK_CLASS_fin};
  // With the fields taken out again, only the fin as owner is left to be refused.
  sf.n_fields = 0;
  sf.owner_types = finOwner;
  EXPECT_EQ(PK_ATTDEF_create(&sf, &again), PK_ERROR_bad_value);
  // A refused creation leaves no definition behind under its name.
  EXPECT_EQ(PK_ATTDEF_find("Fabscape_REAL", &found), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(Attributes, SeveralPerEntityInCreationOrder) {
  const PK_BODY_t body = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_OBJECTS");
  const PK_FACE_t face = faces(body).front();
  // Long enough to show that the text comes back whole, with no cut at 255 characters.
  const std::string longText(300, 'x');
  const PK_ATTRIB_t first = attach(face, attdef, "0x5581aa10");
  const PK_ATTRIB_t second = attach(face, attdef, longText);
  EXPECT_EQ(firstText(face, attdef), "0x5581aa10");
  EXPECT_EQ(textOf(second), longText);
  const std::vector<int> all =
      listOf([&](int* n, int** a) { return PK_ENTITY_ask_attribs(face, attdef, n, a); });
  EXPECT_EQ(all, (std::vector<int>{first, second}));
  PK_ENTITY_t owner = 0;
  EXPECT_EQ(PK_ATTRIB_ask_owner(second, &owner), 0);
  EXPECT_EQ(owner, face);

  int deleted = 0;
  EXPECT_EQ(PK_ENTITY_delete_attribs(face, attdef, &deleted), 0);
  // The count covers both attributes of this definition on the face.
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(firstText(face, attdef), "<none>");
  char* text = nullptr;
  // A deleted attribute's tag is reported as dead, which is not the same as a tag never given out.
  EXPECT_EQ(PK_ATTRIB_ask_string(first, 0, &text), PK_ERROR_dead_tag);
}

TEST_F(Attributes, OnlyTopologyListedInTheDefinitionCarriesThem) {
  const PK_BODY_t body = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_OWNERS");
  const PK_FACE_t face = faces(body).front();
  const PK_LOOP_t loop = loopsOf(face).front();
  const PK_FIN_t fin = finsOf(loop).front();
  PK_SURF_t surf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(face, &surf), 0);
  for (PK_ENTITY_t owner : {body, face, loop, edges(body).front(), vertices(body).front()}) {
    PK_ATTRIB_t attrib = 0;
    EXPECT_EQ(PK_ATTRIB_create_empty(owner, attdef, &attrib), 0) << owner;
  }
  // Fins are topology and surfaces are geometry; neither may carry an attribute of this
  // definition.
  for (PK_ENTITY_t owner : {fin, surf}) {
    PK_ATTRIB_t attrib = 0;
    EXPECT_EQ(PK_ATTRIB_create_empty(owner, attdef, &attrib), PK_ERROR_owner_not_allowed);
  }
  PK_ATTRIB_t attrib = 0;
  ASSERT_EQ(PK_ATTRIB_create_empty(face, attdef, &attrib), 0);
  // Fields count from 0, so index 1 lies past a single string field. The refused write leaves
  // field 0 empty, as the next check shows.
  EXPECT_EQ(PK_ATTRIB_set_string(attrib, 1, "beyond the fields"), PK_ERROR_bad_field);
  EXPECT_EQ(textOf(attrib), "");
}

// Markers put on a body must be found on the matching entities of its copy.
TEST_F(Attributes, BodyCopyCarriesThemToTheMatchingEntities) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  ASSERT_NE(body, 0);
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_DELFAS");
  attach(body, attdef, "body");
  const std::vector<int> fs = faces(body), es = edges(body), vs = vertices(body);
  for (size_t i = 0; i < fs.size(); i += 2) attach(fs[i], attdef, "face " + std::to_string(i));
  for (size_t i = 0; i < es.size(); i += 3) attach(es[i], attdef, "edge " + std::to_string(i));
  attach(vs.back(), attdef, "vertex");
  const PK_LOOP_t innerLoop = loopsOf(fs[0]).back();
  attach(innerLoop, attdef, "loop");

  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
  ASSERT_NE(copy, body);
  EXPECT_EQ(countsOf(copy), countsOf(body));
  EXPECT_EQ(firstText(copy, attdef), "body");
  // Entities are matched by position: cfs[i] has to be the copy of fs[i], so both bodies must list
  // theirs in the same order.
  const std::vector<int> cfs = faces(copy), ces = edges(copy), cvs = vertices(copy);
  for (size_t i = 0; i < fs.size(); ++i) {
    EXPECT_NE(cfs[i], fs[i]);
    EXPECT_EQ(firstText(cfs[i], attdef), firstText(fs[i], attdef)) << "face " << i;
  }
  for (size_t i = 0; i < es.size(); ++i) {
    EXPECT_EQ(firstText(ces[i], attdef), firstText(es[i], attdef)) << "edge " << i;
  }
  EXPECT_EQ(firstText(cvs.back(), attdef), "vertex");
  EXPECT_EQ(firstText(loopsOf(cfs[0]).back(), attdef), "loop");

  // The copy's attributes are its own: changing one leaves the original alone.
  PK_ATTRIB_t copied = 0;
  ASSERT_EQ(PK_ENTITY_ask_first_attrib(cfs[0], attdef, &copied), 0);
  ASSERT_EQ(PK_ATTRIB_set_string(copied, 0, "changed"), 0);
  // Face 0 was marked because 0 is even, and its text is still the one given before the copy was
  // changed.
  EXPECT_EQ(firstText(fs[0], attdef), "face 0");

  // Deleting the copy deletes its attributes with it.
  ASSERT_EQ(PK_ENTITY_delete(1, &copy), 0);
  // Starts as true so that the call has to clear it. Asking about a dead tag is no error; the
  // answer comes in the flag.
  PK_LOGICAL_t alive = 1;
  EXPECT_EQ(PK_ENTITY_is(copied, &alive), 0);
  EXPECT_FALSE(alive);
  EXPECT_EQ(firstText(fs[0], attdef), "face 0");
}

}  // namespace
}  // namespace fr::kernel_test
