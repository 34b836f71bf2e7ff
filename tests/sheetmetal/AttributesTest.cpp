// The face attributes of sheet-metal recognition: which records claim a face, flange-face
// values, part links through a body copy, and lists through faces.

#include "SheetMetalTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "modeler/attributes/LiveAttribs.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"

namespace fr::sheetmetal_test {
namespace {

// Exercises the attributes that tie faces to records, values, copied faces and lists of records.
// They follow one order: an attribute type is defined first, then attached and queried, then
// removed, and attaching without a current definition yields null. The fixture supplies a plain
// block and its face tags for this. Counts of live attributes after removal show that nothing
// stays behind on the faces, including faces of the original body after its copy is cleaned.
class Attributes : public SheetMetalTest {
 protected:
  // The base set-up has to come first, since the block is built in the environment it prepares.
  void SetUp() override {
    SheetMetalTest::SetUp();
    m_body = MOD_BODY(fixtures::makeBlock(0.01, 0.02, 0.03));
    ASSERT_FALSE(m_body.isNULL());
    m_faces = AllFaces(m_body);
  }
  // A wall whose top entities are the faces given, bottom entities the next ones.
  static void Fill(SMFRWallData& wall, const std::vector<int>& top,
                   const std::vector<int>& bottom) {
    AFRList<SMFREntity*> entities;
    SMFRUtil().FacesToEntities(ListOf(top), entities);
    wall.SetTopEntities(entities);
    // The list is reused for the bottom side, so it is emptied to keep the top entities from being
    // passed on again.
    entities.clear();
    SMFRUtil().FacesToEntities(ListOf(bottom), entities);
    wall.SetBottomEntities(entities);
  }
  // Collects the records claiming a face in the order the attribute gives them. A face without the
  // attribute gives an empty vector, the same as one without records.
  static std::vector<SMFRFeatureData*> RecordsOf(const MOD_FACE& face) {
    std::vector<SMFRFeatureData*> records;
    if (const SMFRAttribute* attribute = SMFRAttribute::Find(face)) {
      AFRList<SMFRFeatureData*> listed;
      attribute->GetFeatures(listed);
      for (int i = 0; i < listed.num_entry(); ++i) records.push_back(listed[i]);
    }
    return records;
  }

  MOD_BODY m_body;
  std::vector<int> m_faces;
};

TEST_F(Attributes, RecordsClaimingAFace) {
  const MOD_FACE shared(m_faces[0]);
  SMFRWallData a;
  SMFRWallData b;
  // The first face is both top and bottom of this wall, so it meets the same record twice during a
  // single attach.
  Fill(a, {m_faces[0]}, {m_faces[0], m_faces[1]});
  Fill(b, {m_faces[0]}, {});
  // Without a definition nothing is attached and nothing is left behind.
  EXPECT_EQ(SMFRAttribute::AttachToFace(shared, &a), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRAttribute>::instance().count(), 0);

  SMFRAttribute::DefineAttribute(m_body.face().entity());
  SMFRAttribute::AttachToFeature(&a);
  // Attaching the same wall again must not list it twice. Together with the doubled face above,
  // the shared face still shows one entry for it.
  SMFRAttribute::AttachToFeature(&a);
  SMFRAttribute::AttachToFeature(&b);
  // Records keep the order in which they were attached.
  EXPECT_EQ(RecordsOf(shared), (std::vector<SMFRFeatureData*>{&a, &b}));
  EXPECT_EQ(RecordsOf(MOD_FACE(m_faces[1])), (std::vector<SMFRFeatureData*>{&a}));
  AFRList<SMFRFeatureData*> found;
  SMFRUtil().GetFeaturesOfFace(shared, found);
  EXPECT_EQ(found.num_entry(), 2);

  SMFRAttribute::DetachFromFeature(&a);
  // The shared face keeps its attribute because the other wall still claims it. The second face
  // had no other claim and loses its attribute altogether.
  EXPECT_EQ(RecordsOf(shared), (std::vector<SMFRFeatureData*>{&b}));
  EXPECT_EQ(SMFRAttribute::Find(MOD_FACE(m_faces[1])), nullptr);
  // With the last record gone the attribute itself is removed from the face, and no empty one is
  // left.
  SMFRAttribute::DetachFromFeature(&b);
  EXPECT_EQ(SMFRAttribute::Find(shared), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRAttribute>::instance().count(), 0);
}

TEST_F(Attributes, DeletingRecordsFreesTheirFaces) {
  SMFRAttribute::DefineAttribute(m_body.face().entity());
  (void)SMFRPrePropagAttrib::DefineAttribute(m_body.face().entity());
  // Allocated on the heap because DeleteFeatureDataList deletes the records in the list. A wall on
  // the stack must not be passed to it.
  auto* wall = new SMFRWallData();
  Fill(*wall, {m_faces[2]}, {m_faces[3]});
  SMFRAttribute::AttachToFeature(wall);
  SMFRPrePropagAttrib::AttachToFeature(wall);
  AFRList<SMFRFeatureData*> records;
  records.push(wall);
  // Deleting a record also detaches it from its faces, for both kinds of attribute. Otherwise the
  // faces would keep pointers to a deleted wall.
  SMFRUtil().DeleteFeatureDataList(records);
  EXPECT_EQ(records.num_entry(), 0);
  EXPECT_EQ(SMFRAttribute::Find(MOD_FACE(m_faces[2])), nullptr);
  EXPECT_EQ(SMFRPrePropagAttrib::Find(MOD_FACE(m_faces[3])), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRPrePropagAttrib>::instance().count(), 0);
}

TEST_F(Attributes, FlangeFaceValueIsReplaced) {
  const MOD_FACE face(m_faces[0]);
  // No definition exists yet, so nothing is attached and null comes back.
  EXPECT_EQ(SMFRFlangeFaceAttribute::SetOnFace(face, 1), nullptr);
  SMFRFlangeFaceAttribute::DefineAttribute(face.entity());
  (void)SMFRFlangeFaceAttribute::SetOnFace(face, 1);
  (void)SMFRFlangeFaceAttribute::SetOnFace(face, 2);
  EXPECT_EQ(SMFRFlangeFaceAttribute::GetValue(face), 2);
  // Setting a second value leaves one attribute on the face, not two.
  EXPECT_EQ(LiveAttribs<SMFRFlangeFaceAttribute>::instance().count(), 1);
  // All faces of the block are passed although one carries a value. Faces without the attribute
  // are passed over.
  SMFRFlangeFaceAttribute::RemoveFromFaces(ListOf(m_faces));
  // A face without the attribute reads as 0, so a stored 0 could not be told apart from no value.
  EXPECT_EQ(SMFRFlangeFaceAttribute::GetValue(face), 0);
  EXPECT_EQ(LiveAttribs<SMFRFlangeFaceAttribute>::instance().count(), 0);
}

TEST_F(Attributes, CopyWithLinksMapsBackAndCleansBoth) {
  SMFRPartLinkAttribute::DefineAttribute(m_body.face().entity());
  const MOD_BODY copy = SMFRPartLinkAttribute::CopyBodyWithLinks(m_body);
  ASSERT_FALSE(copy.isNULL());
  const std::vector<int> copied = AllFaces(copy);
  ASSERT_EQ(copied.size(), m_faces.size());
  for (std::size_t i = 0; i < copied.size(); ++i) {
    // The copy lists its faces in the order of the source body, so each link can be checked index
    // by index.
    EXPECT_EQ(SMFRPartLinkAttribute::GetLinkOfFace(MOD_FACE(copied[i])).data(), m_faces[i]);
  }
  // Source faces given in reverse order bring the copy's faces back in that order.
  std::vector<int> reversed(m_faces.rbegin(), m_faces.rend());
  // The second list decides the order of the result, and the first is just the set searched. With
  // sources f5 to f0, the copies come back from last to first.
  const AFRList<int> mapped =
      SMFRPartLinkAttribute::MapLinkedFaces(ListOf(copied), ListOf(reversed));
  EXPECT_EQ(TagsOf(mapped), std::vector<int>(copied.rbegin(), copied.rend()));
  // Cleaning the copy also clears the links on the original's faces, as the loop below checks.
  // This has to happen while the copy still exists.
  SMFRPartLinkAttribute::RemoveFromBody(copy);
  for (int face : m_faces) EXPECT_EQ(SMFRPartLinkAttribute::Find(MOD_FACE(face)), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRPartLinkAttribute>::instance().count(), 0);
  MOD_BODY(copy).delete_body();

  // A definition set aside is not current, and comes back.
  SMFRPartLinkAttribute::StashDefinition();
  // While the definition is stashed, attaching behaves as if none had been made.
  EXPECT_EQ(SMFRPartLinkAttribute::AttachLink(MOD_FACE(m_faces[0]), MOD_FACE(m_faces[1])), nullptr);
  SMFRPartLinkAttribute::RestoreDefinition();
  EXPECT_NE(SMFRPartLinkAttribute::AttachLink(MOD_FACE(m_faces[0]), MOD_FACE(m_faces[1])), nullptr);
  EXPECT_EQ(SMFRPartLinkAttribute::RemoveLink(MOD_FACE(m_faces[0])), 1);
}

TEST_F(Attributes, PieceCopyKeepsItsWholeFacesAndCleansTheRest) {
  // The L bracket's standing leg and bends held whole; the box round them, grown, cuts the
  // base. A box over the whole body, or one cutting a face that must stay whole, gives a
  // copy of the whole body instead.
  using L = fixtures::LBracket;
  // The outer bend radius is the inner one plus the sheet thickness. The leg's straight part
  // starts at this height.
  const double ro = L::ri + L::t;
  const MOD_BODY body(fixtures::makeLBracket());
  SMFRPartLinkAttribute::DefineAttribute(body.face().entity());
  const std::vector<int> faces = AllFaces(body);
  // The leg's faces lie within the thickness in x and between the end of the bend and the leg's
  // top in z.
  std::vector<int> whole = FacesWhere(body, Both(Within(0, 0, L::t), Within(2, ro, L::legZ)));
  for (const int bend : CylindricalFaces(body)) whole.push_back(bend);
  ASSERT_GE(whole.size(), 4u);
  // The base's inner face, which the box cuts.
  const int base = FaceWhere(body, FlatAt(2, L::t));
  ASSERT_NE(base, 0);
  FRBox round;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const FRBox extent = MOD_FACE(whole[i]).get_box();
    // The first extent is assigned instead of united, so the content of a default box never enters
    // the result.
    if (i == 0) {
      round = extent;
    } else {
      round |= extent;
    }
  }
  round.expand(0.01);
  FRBox all = body.get_box();
  all.expand(0.01);
  FRBox through = round;
  // Shifting the box down by half the straight height of the leg leaves the leg's upper end
  // outside. The box then cuts faces listed as whole, which rules out a piece.
  through -= FRVector(0.0, 0.0, (L::legZ - ro) / 2);
  struct Case {
    const char* name;
    FRBox box;
    bool piece;
  };
  // The flag says whether a cut piece is expected. In the other two cases a copy of the whole body
  // is the correct answer, not a failure.
  for (const Case& c : {Case{"round the leg", round, true}, Case{"over the body", all, false},
                        Case{"through the leg", through, false}}) {
    SCOPED_TRACE(c.name);
    const int parts = SessionParts();
    MOD_BODY copy =
        SMFRPartLinkAttribute::CopyPieceWithLinks(body, ListOf(whole), ListOf({base}), c.box);
    ASSERT_FALSE(copy.isNULL());
    // Cutting leaves exactly one new part in the session, so no helper body outlives the call.
    EXPECT_EQ(SessionParts(), parts + 1);
    const std::vector<int> copied = AllFaces(copy);
    // The base runs out to legX; the piece's ends at the box.
    if (c.piece) {
      // The end of the piece in x is the side of the box, which shows that the base was really cut
      // there.
      EXPECT_NEAR(copy.get_box().high().x(), round.high().x(), 1e-7);
    } else {
      EXPECT_NEAR(copy.get_box().high().x(), L::legX, 1e-7);
      EXPECT_EQ(copied.size(), faces.size());
    }
    for (const int face : whole) {
      const AFRList<int> found =
          SMFRPartLinkAttribute::MapLinkedFaces(ListOf(copied), ListOf({face}));
      ASSERT_EQ(found.num_entry(), 1);
      // An equal number of edges shows that the face was not trimmed by the box.
      EXPECT_EQ(MOD_FACE(found[0]).num_edges(), MOD_FACE(face).num_edges());
    }
    // The base keeps its link even where the box has cut it, so it can still be traced to its
    // source.
    EXPECT_EQ(SMFRPartLinkAttribute::MapLinkedFaces(ListOf(copied), ListOf({base})).num_entry(), 1);
    SMFRPartLinkAttribute::RemoveFromBody(copy);
    // All faces of the source are checked, not just the ones passed in, since a link may have been
    // set on any of them for the copy.
    for (const int face : faces) EXPECT_EQ(SMFRPartLinkAttribute::Find(MOD_FACE(face)), nullptr);
    EXPECT_EQ(LiveAttribs<SMFRPartLinkAttribute>::instance().count(), 0);
    (void)copy.delete_body();
    EXPECT_EQ(SessionParts(), parts);
  }
}

TEST_F(Attributes, ListsThroughFaces) {
  SMFRFeatureListAttribute::DefineAttribute(m_body.face().entity());
  SMFRWallData a;
  SMFRWallData b;
  Fill(a, {m_faces[0]}, {});
  Fill(b, {m_faces[0], m_faces[1]}, {});
  AFRList<SMFRFeatureData*> first;
  first.push(&a);
  first.push(&b);
  AFRList<SMFRFeatureData*> second;
  second.push(&b);
  AFRList<AFRList<SMFRFeatureData*>*> lists;
  lists.push(&first);
  // The second wall is in both lists and the first wall in one, so a face can lead to several
  // lists through a single record.
  lists.push(&second);
  SMFRFeatureListAttribute::AttachLists(lists);
  AFRList<AFRList<SMFRFeatureData*>*> through;
  SMFRFeatureListAttribute::Find(MOD_FACE(m_faces[1]))->GetFeatures(through);
  // The second face belongs to just one wall, but that wall is in both lists, so both are found
  // through it.
  EXPECT_EQ(through.num_entry(), 2);
  EXPECT_EQ(SMFRFeatureListAttribute::DetachLists(lists), 2);
  // Detaching the lists clears the faces of the records in them, and no attribute of this type
  // remains.
  EXPECT_EQ(SMFRFeatureListAttribute::Find(MOD_FACE(m_faces[0])), nullptr);
  EXPECT_EQ(LiveAttribs<SMFRFeatureListAttribute>::instance().count(), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
