// The UDF session and its entry functions, the message modules, and the attributes it keeps
// on the model: part links through a copy, feature marks, entity ids.

#include "UserFeatureTestSupport.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/graph/udf_prototypes.h"

#include <cstdarg>
#include <stdexcept>
#include <vector>

namespace fr::userfeature_test {
namespace {

using SessionTest = UdfSessionTest;

// Asks for the six definitions anew on each call, since they are null while the session is closed.
// A list kept across a closing would still show the old pointers.
std::vector<MOD_ATTRIB_DEF*> Definitions() {
  return {UdfPartLinkAttribDef(),     UdfFeatureAttribDef(),          UdfEntityIdAttribDef(),
          UdfTemplateNameAttribDef(), UdfTemplateClueFaceAttribDef(), UdfTemplateFaceAttribDef()};
}

TEST(UdfMessages, ModulesHaveTheirPlaceInTheRegistry) {
  EXPECT_EQ(FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_exception), 1800);
  EXPECT_EQ(FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_terminate_failed), 1809);
  EXPECT_EQ(FRUdfProgress.MessageCode(FRUdfProgressRows::UDF_CALLBACK), 1901);
  EXPECT_STREQ(FROutcome(1803).error_details(), "Input part invalid");
}

TEST(UdfSession, OpensClosesAndOpensAfresh) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  EXPECT_TRUE(UdfTerminateSession().IsOk());  // closing a closed session changes nothing
  ASSERT_TRUE(UdfInitializeSession().IsOk());
  const int first = UdfSessionBody().data();
  EXPECT_EQ(MOD_ENT(first).GetType(), mod_ent_body);
  EXPECT_EQ(UdfSessionBody().num_faces(), 6);
  for (MOD_ATTRIB_DEF* d : Definitions()) EXPECT_NE(d, nullptr);
  // A second opening is refused, and the refusal must leave the running session as it is: the
  // session body keeps its tag.
  EXPECT_EQ(UdfInitializeSession().GetErrorCode(),
            FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_initialize_failed));
  EXPECT_EQ(UdfSessionBody().data(), first);

  ASSERT_TRUE(UdfTerminateSession().IsOk());
  EXPECT_FALSE(UdfSessionIsOpen());
  // Closing deletes the session body, so its old tag no longer answers as a body.
  EXPECT_NE(MOD_ENT(first).GetType(), mod_ent_body);
  for (MOD_ATTRIB_DEF* d : Definitions()) EXPECT_EQ(d, nullptr);

  ASSERT_TRUE(UdfInitializeSession().IsOk());
  EXPECT_NE(UdfSessionBody().data(), first);
  for (MOD_ATTRIB_DEF* d : Definitions()) EXPECT_NE(d, nullptr);
  EXPECT_TRUE(UdfTerminateSession().IsOk());
}

// A host that fails while the session is being opened.
class ThrowingHost : public CFRCallBackFunc {
 public:
  // The exception leaves the callback and travels up into the opening that sent the notification,
  // which has to turn it into an error code.
  int Run(const FRCallBack&) override { throw std::runtime_error("host failed"); }
};

TEST(UdfSession, AFailedOpeningKeepsNothing) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  ASSERT_TRUE(UdfTerminateSession().IsOk());
  // Declared outside the inner block so that it outlives the scope that holds its address. The
  // second opening further down runs after that scope has ended, so this host does not disturb it.
  ThrowingHost host;
  {
    const FRCallbackObjectScope scope(&host);
    EXPECT_EQ(UdfInitializeSession().GetErrorCode(),
              FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_initialize_failed));
  }
  EXPECT_FALSE(UdfSessionIsOpen());
  EXPECT_EQ(UdfSessionBody().data(), 0);
  // A reference to the live lists and not a snapshot: the same p shows them empty after the
  // failure and holding seven node attributes after the next opening.
  const udf_prototype_lists& p = UdfPrototypes();
  EXPECT_TRUE(p.node_attributes.empty() && p.arc_attributes.empty() && p.node_relations.empty() &&
              p.arc_relations.empty());
  for (MOD_ATTRIB_DEF* d : Definitions()) EXPECT_EQ(d, nullptr);
  // The next opening starts from nothing and succeeds.
  ASSERT_TRUE(UdfInitializeSession().IsOk());
  EXPECT_EQ(p.node_attributes.size(), 7u);
  EXPECT_TRUE(UdfTerminateSession().IsOk());
}

// A host is a plain function without an object, so the calls it receives and the answer it gives
// are static. A test resets both before registering it.
struct Recorded {
  static std::vector<std::pair<int, void*>> calls;
  static int answer;
  static int Host(int code, ...) {
    va_list args;
    va_start(args, code);
    // Reads exactly one pointer after the code. That fits the four notifications sent here, the
    // last of which passes null; reading an argument that was not passed would be undefined
    // behaviour.
    void* data = va_arg(args, void*);
    va_end(args);
    calls.emplace_back(code, data);
    return answer;
  }
};
std::vector<std::pair<int, void*>> Recorded::calls;
int Recorded::answer = 1;

// The least a concrete feature needs. The face lists stay untouched, as the test uses such an
// object for its address and its deletion.
class Feature : public UdfFeatureBase {
 public:
  void GetFeatureFaces(AFRList<int>&) const override {}
  void GetBaseFaces(AFRList<int>&) const override {}
};

TEST_F(SessionTest, EntryFunctionsAndNotifications) {
  EXPECT_TRUE(UdfDeleteTemplate(nullptr).IsOk());
  EXPECT_TRUE(UdfDeleteFeature(nullptr).IsOk());
  EXPECT_TRUE(UdfDeleteFeature(new Feature()).IsOk());

  UdfPart* part = nullptr;
  const int invalid = FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_invalid_part);
  const MOD_BODY block(fixtures::makeBlock(0.1, 0.06, 0.03));
  // Three refusals with one code: a null tag, the tag of a face where a body is wanted, and no
  // place for the result. Part must still be null after them.
  EXPECT_EQ(UdfCreatePartGraph(0, &part).GetErrorCode(), invalid);
  EXPECT_EQ(UdfCreatePartGraph(block.face().data(), &part).GetErrorCode(), invalid);
  EXPECT_EQ(UdfCreatePartGraph(block.data(), nullptr).GetErrorCode(), invalid);
  EXPECT_EQ(part, nullptr);
  ASSERT_TRUE(UdfCreatePartGraph(block.data(), &part).IsOk());
  ASSERT_NE(part, nullptr);
  // A block has 6 faces and 12 edges: one node for each face, one arc for each edge.
  EXPECT_EQ(part->node_count(), 6);
  EXPECT_EQ(part->graph->number_of_edges(), 12);
  // Takes the pointer's address in order to null it, so a second call finds nothing to delete and
  // still succeeds.
  EXPECT_TRUE(UdfDeletePartGraph(&part).IsOk());
  EXPECT_EQ(part, nullptr);
  EXPECT_TRUE(UdfDeletePartGraph(&part).IsOk());
  EXPECT_TRUE(UdfDeletePartGraph(nullptr).IsOk());

  Recorded::calls.clear();
  // Each notification hands the host's answer back to its caller, so this 0 must come out of all
  // four calls.
  Recorded::answer = 0;
  Feature feature;
  {
    const FRNotificationScope host(&Recorded::Host);
    EXPECT_EQ(UdfCheckContinue(), 0);
    EXPECT_EQ(UdfNotifyFeatureRecognized(&feature), 0);
    EXPECT_EQ(UdfNotifyFeatureSuppressed(&feature), 0);
    EXPECT_EQ(UdfNotifyRecognitionDone(), 0);
  }
  // The codes follow the order of the calls. The pointer is the callback data for the first, the
  // feature for the next two and null for the last.
  const std::vector<std::pair<int, void*>> expected = {
      {1901, UdfCallbackData()}, {1902, &feature}, {1903, &feature}, {1904, nullptr}};
  EXPECT_EQ(Recorded::calls, expected);
}

TEST(UdfSession, PartGraphsNeedTheSession) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  UdfPart* part = nullptr;
  // The body is valid and the session is not open, so the code is that of a failed opening and not
  // that of an invalid part.
  EXPECT_EQ(UdfCreatePartGraph(fixtures::makeBlock(0.1, 0.06, 0.03), &part).GetErrorCode(),
            FRUdfError.MessageCode(FRUdfErrorRows::UDF_ERROR_initialize_failed));
  EXPECT_EQ(part, nullptr);
}

TEST_F(SessionTest, PartLinksLeadFromACopyBackToItsSource) {
  const MOD_BODY source(fixtures::makeSamplePart());
  const MOD_BODY copy = UdfCopyBodyWithPartLinks(source);
  ASSERT_NE(copy.data(), 0);
  const std::vector<int> sourceFaces = Faces(source), copyFaces = Faces(copy);
  ASSERT_EQ(copyFaces.size(), sourceFaces.size());
  // Checks each link both ways, pairing faces by position: the face linked to copy face i belongs
  // to the source, and searching the copy for it leads back to face i. Source faces carry no link
  // themselves, so asking them gives 0.
  for (std::size_t i = 0; i < copyFaces.size(); ++i) {
    const MOD_FACE linked = UdfLinkedFace(copyFaces[i]);
    EXPECT_EQ(linked.body().data(), source.data());
    EXPECT_EQ(UdfFindLinkedCopyFace(copy, linked).data(), copyFaces[i]);
    EXPECT_EQ(UdfLinkedFace(sourceFaces[i]).data(), 0);
  }
  MODENT_LIST copyEdges;
  (void)copy.all_edges(copyEdges);
  for (int i = 0; i < copyEdges.num_ents(); ++i) {
    // An edge is traced to its body through one of its coedges and the face that owns it.
    EXPECT_EQ(UdfLinkedEdge(copyEdges.get(i)).coedge().owner_face().body().data(), source.data());
  }
  // Unlinking the copy deletes the objects; nothing is left for the chain to delete again.
  UdfUnlinkBody(copy);
  EXPECT_EQ(UdfLinkedFace(copyFaces[0]).data(), 0);
  EXPECT_EQ(UdfDeletePartLinks(), 0);

  // Two face links pointing at each other and one edge link with a null target make three objects.
  // Unlinking one face leaves two, the number the deletion returns, and a second deletion finds
  // none.
  UdfLinkFace(sourceFaces[0], sourceFaces[1]);
  UdfLinkFace(sourceFaces[1], sourceFaces[0]);
  UdfLinkEdge(MOD_FACE(sourceFaces[0]).body().firstEdge(), MOD_EDGE());
  UdfUnlinkFace(sourceFaces[1]);
  EXPECT_EQ(UdfDeletePartLinks(), 2);
  EXPECT_EQ(UdfDeletePartLinks(), 0);
  EXPECT_EQ(UdfLinkedFace(sourceFaces[0]).data(), 0);
}

TEST_F(SessionTest, FeatureMarksSharedWithACopyNeverNameAGoneObject) {
  const MOD_BODY source(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int face = source.face().data();
  UdfFaceAttribute* mark = UdfAttachFaceFeatureAttrib(face);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetKind(), 1);
  EXPECT_EQ(UdfAttachFaceFeatureAttrib(0), nullptr);
  const MOD_BODY copy = UdfCopyBodyWithPartLinks(source);
  const MOD_FACE copied = UdfFindLinkedCopyFace(copy, face);
  ASSERT_NE(copied.data(), 0);
  // The copied face carries the same object pointer as the source, not a duplicate of the object.
  // Deleting through the source therefore affects the copy too.
  EXPECT_EQ(UdfFindFeatureAttrib(copied.data()), mark);
  UdfRemoveFeatureAttrib(face);
  EXPECT_EQ(UdfFindFeatureAttrib(face), nullptr);
  // The copy's mark named the object just deleted: it is found no more, and is taken off.
  EXPECT_EQ(UdfFindFeatureAttrib(copied.data()), nullptr);
  // The modeler attribute is still on the copied face although the lookup just gave null. It goes
  // when the stale marks are removed from the copy.
  EXPECT_TRUE(MDLAttrib::FindAttrib(MDLEntity(copied.data()), *UdfFeatureAttribDef()));
  UdfRemoveStaleFeatureAttribs(copy);
  EXPECT_FALSE(MDLAttrib::FindAttrib(MDLEntity(copied.data()), *UdfFeatureAttribDef()));
  UdfUnlinkBody(copy);
}

TEST_F(SessionTest, EntityIdsAndTemplateAttributes) {
  const MOD_BODY block(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int face = block.face().data();
  ASSERT_NE(UdfAttachEntityIdAttrib(face, 3), nullptr);
  // An id already on the face wins: the 7 is ignored and 3 stays.
  EXPECT_EQ(UdfFindOrAttachEntityIdAttrib(face, 7)->id, 3);
  EXPECT_EQ(UdfEntityId(face), 3);
  UdfRemoveEntityIdAttrib(face);
  // A face without an id answers -1, which keeps it apart from an id of 0.
  EXPECT_EQ(UdfEntityId(face), -1);
  EXPECT_EQ(UdfAttachEntityIdAttrib(0, 1), nullptr);

  UdfTemplateOptions options;
  options.m_relaxBase = 1;
  UdfTemplateNameAttrib* name = UdfAttachTemplateNameAttrib(block.data(), "slot", options);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(UdfFindTemplateNameAttrib(block.data()), name);
  // The existing attribute is returned as it stands, so neither the name "other" nor the default
  // options replace what was attached first.
  EXPECT_EQ(UdfFindOrAttachTemplateNameAttrib(block.data(), "other", UdfTemplateOptions()), name);
  EXPECT_EQ(name->name, "slot");
  EXPECT_EQ(name->options.m_relaxBase, 1);
  UdfRemoveTemplateNameAttrib(block.data());
  EXPECT_EQ(UdfFindTemplateNameAttrib(block.data()), nullptr);
  ASSERT_NE(UdfAttachTemplateClueFaceAttrib(face, "clue"), nullptr);
  EXPECT_EQ(UdfFindTemplateClueFaceAttrib(face)->name, "clue");
  ASSERT_NE(UdfFindOrAttachTemplateFaceAttrib(face), nullptr);
  // Left on the model: closing the session deletes them with their definitions.
}

TEST(UdfAttribs, NothingIsFoundOrAttachedOutsideTheSession) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const MOD_BODY block(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int face = block.face().data();
  // The face is valid, so the closed session is the sole reason for these nulls. Linking is
  // silently ignored as well, which leaves no link to find and none to count.
  EXPECT_EQ(UdfAttachEntityIdAttrib(face, 1), nullptr);
  EXPECT_EQ(UdfFindEntityIdAttrib(face), nullptr);
  EXPECT_EQ(UdfAttachFaceFeatureAttrib(face), nullptr);
  UdfLinkFace(face, face);
  EXPECT_EQ(UdfLinkedFace(face).data(), 0);
  EXPECT_EQ(UdfDeletePartLinks(), 0);
}

}  // namespace
}  // namespace fr::userfeature_test
