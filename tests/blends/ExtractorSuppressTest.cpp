// Suppression through the extractor's suppression interfaces: the blend of a block's vertical
// edge removed, the sharp edge and the block's volume back, the record on the restored edge;
// and a suppression that fails half-way leaving body, tags and records as they were.

#include "ExtractorTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/AfrInterfaces.h"
#include "blends/extractor/AfrMessages.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace fr::extractor_test {
namespace {

// Builds a 0.1 x 0.06 x 0.03 block with one vertical edge rounded or chamfered, lets the manager
// recognise the blend, then removes it through a suppression interface queried from the same
// extractor. The fixture's Make must run first, since it sets the body, the neighbouring faces and
// the record that the checks read. Tagging the blend marks its record, the suppression call acts
// on that mark, and the tests follow the one record object from face to edge, or back to the face
// when the host throws. Callbacks count the notifications and inject the failure.
constexpr double extractorSuppressDx = 0.1, extractorSuppressDy = 0.06, extractorSuppressDz = 0.03;

struct Part {
  const char* name;
  bool fillet;
  double size;  // radius or chamfer distance
};
// Tests index this table directly: entry 0 must stay the fillet and entry 1 the chamfer.
const Part kParts[] = {{"fillet", true, 0.008}, {"chamfer", false, 0.004}};

class ExtractorSuppressTest : public ExtractorTest {
 protected:
  void SetUp() override {
    ExtractorTest::SetUp();
    // Saved before a test can change them: the parameters are process-wide, so parameter 20 would
    // otherwise carry over into later tests.
    saved = afr_chamfil_parameters();
    manager = NewManager();
    ASSERT_NE(manager, nullptr);
    IAfrUnknown* unknown = nullptr;
    // The query adds a reference to the count the manager shares, so TearDown releases both
    // pointers.
    ASSERT_EQ(manager->QueryInterface(IID_IAfrSuppressChamfil, &unknown), 1);
    suppress = static_cast<IAfrSuppressChamfil*>(unknown);
  }
  void TearDown() override {
    suppress->Release();
    manager->Release();
    afr_chamfil_parameters() = saved;
    ExtractorTest::TearDown();
  }

  // Finds the faces by their bounding boxes, as the fixtures give no tags. With size 0.008 the
  // blend spans x 0.092 to 0.1 and y 0.052 to 0.06, and sideX is the face at x = 0.1 that stops at
  // y = 0.052.
  void Make(const Part& part) {
    body = MOD_BODY(part.fillet
                        ? fixtures::makeFilletedBlock(extractorSuppressDx, extractorSuppressDy,
                                                      extractorSuppressDz, part.size)
                        : fixtures::makeChamferedBlock(extractorSuppressDx, extractorSuppressDy,
                                                       extractorSuppressDz, part.size));
    ASSERT_FALSE(body.isNULL());
    const double s = part.size;
    blend = MOD_FACE(FaceWithBox(body, extractorSuppressDx - s, extractorSuppressDy - s, 0,
                                 extractorSuppressDx, extractorSuppressDy, extractorSuppressDz));
    sideX = MOD_FACE(FaceWithBox(body, extractorSuppressDx, 0, 0, extractorSuppressDx,
                                 extractorSuppressDy - s, extractorSuppressDz));
    sideY = MOD_FACE(FaceWithBox(body, 0, extractorSuppressDy, 0, extractorSuppressDx - s,
                                 extractorSuppressDy, extractorSuppressDz));
    ASSERT_FALSE(blend.isNULL());
    manager->SetBody(body);
    ASSERT_EQ(manager->Recognise(nullptr, 0.0), 1);
    record = afr_get_chamfil(blend);
    ASSERT_NE(record, nullptr);
  }

  AfrChamfilParameters saved;
  IAfrChamfilManager* manager = nullptr;
  IAfrSuppressChamfil* suppress = nullptr;
  MOD_BODY body;
  MOD_FACE blend, sideX, sideY;
  // Not owned here: the pointer is good until CleanBody, and Make fetches a new one for each part.
  AfrChamfil* record = nullptr;
};

TEST_F(ExtractorSuppressTest, TaggedBlendGivesBackTheSharpEdge) {
  for (const Part& part : kParts) {
    for (const int blendDeletion : {0, 1}) {
      SCOPED_TRACE(std::string(part.name) + (blendDeletion ? " by blend deletion" : " healed"));
      Make(part);
      // 0 takes the healing path, 1 deletes the blend; both must end in the same body.
      manager->SetParameter(20, blendDeletion);
      // Taken before the suppression, while the blend still has a tag to strike out: 7 faces less
      // the blend leaves 6.
      std::vector<int> kept = FaceTags(body);
      kept.erase(std::find(kept.begin(), kept.end(), blend.data()));
      int migratedTo = -1;
      RecordingCallback callback([&](int code, void* data) {
        if (code == AfrCode(FRAfrCallBackRows::CHAMFIL_POST_MIGRATE_TO_EDGE)) {
          // This notification carries the edge tag in the pointer value itself, so it is cast and
          // not dereferenced.
          migratedTo = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
        }
        return 1;
      });

      manager->TagChamfilForSuppression(1, blend);
      ASSERT_EQ(suppress->SuppressTaggedChamfils(), 1);

      EXPECT_EQ(body.num_faces(), 6);
      // The tolerance is far below the missing corner: the chamfer alone takes 0.004 * 0.004 / 2 *
      // 0.03 = 2.4e-7 off the volume.
      EXPECT_NEAR(VolumeOf(body), extractorSuppressDx * extractorSuppressDy * extractorSuppressDz,
                  1e-12);
      EXPECT_TRUE(SameSet(FaceTags(body), kept));  // every other face keeps its tag
      // The two sides share an edge only once the blend between them is gone.
      const MOD_COEDGE common = sideX.find_common_coedge(sideY);
      ASSERT_FALSE(common.isNULL());
      const MOD_EDGE edge = common.edge();
      EXPECT_EQ(migratedTo, edge.data());
      EXPECT_EQ(CountOf(callback, FRAfrCallBackRows::CHAMFIL_POST_SUPPRESS), 1);

      EXPECT_EQ(afr_get_edge_chamfil(edge), record);
      EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
      EXPECT_TRUE(record->face.isNULL());
      int type = 0;
      double p1 = 0, p2 = 0;
      ASSERT_EQ(manager->QueryCreatedEdge(edge, type, p1, p2), 1);
      EXPECT_EQ(type, part.fillet ? 1 : 2);
      // Only p2 is compared, because it holds the size for both kinds; p1 is the radius of a
      // fillet but the angle of a chamfer.
      EXPECT_NEAR(p2, part.size, 1e-9);
      int original = 0;
      ASSERT_EQ(manager->GetOriginalChamFilFaceData(edge, original), 1);
      // The handle still holds the tag of the removed face, which the record must remember.
      EXPECT_EQ(original, blend.data());
      double x = 0, y = 0, z = 0;
      ASSERT_EQ(manager->GetPointOnCreatedEdge(edge, x, y, z), 1);
      EXPECT_NEAR(x, extractorSuppressDx, 1e-9);
      EXPECT_NEAR(y, extractorSuppressDy, 1e-9);
      // The point is the middle of the restored edge, at z = 0.015.
      EXPECT_NEAR(z, extractorSuppressDz / 2, 1e-9);
      EXPECT_EQ(manager->GetCreatedEdgesCount(), 1);
      // The sum serves both parts without asking which counter applies.
      EXPECT_EQ(manager->GetFilletFacesCount() + manager->GetChamferFacesCount(), 0);

      // A suppressed blend has no face: it makes no chain (one would tag every record).
      AFR_Lin_List chains;
      ASSERT_EQ(manager->GetConstRadiusChamfilChains(chains), 1);
      EXPECT_EQ(chains.num_entry(), 0);
      AfrFreeChamfilChainLists(chains);

      manager->TagChamfilForRestoration(1, edge);
      EXPECT_EQ(record->state, AFR_CHAMFIL_TO_RESTORE);
      // Here flag 0 takes the mark back, unlike TagChamfilForSuppression, where it leaves a tag
      // standing.
      manager->TagChamfilForRestoration(0, edge);
      EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
      manager->CleanBody();
      EXPECT_EQ(afr_get_edge_chamfil(edge), nullptr);
    }
  }
}

TEST_F(ExtractorSuppressTest, AFailureHalfWayLeavesEverythingAsItWas) {
  for (const Part& part : kParts) {
    SCOPED_TRACE(part.name);
    Make(part);
    const std::vector<int> faces = FaceTags(body);
    const double volume = VolumeOf(body);
    manager->TagChamfilForSuppression(1, blend);
    {
      // The host fails after the kernel removed the face and the record moved.
      RecordingCallback callback([](int code, void*) -> int {
        if (code == AfrCode(FRAfrCallBackRows::CHAMFIL_POST_SUPPRESS)) {
          throw std::runtime_error("host failure");
        }
        return 1;
      });
      // The exception does not reach the caller; it becomes a result of 0.
      EXPECT_EQ(suppress->SuppressTaggedChamfils(), 0);
      EXPECT_EQ(CountOf(callback, FRAfrCallBackRows::CHAMFIL_POST_MIGRATE_TO_EDGE), 1);
    }
    EXPECT_EQ(body.num_faces(), 7);
    // Compares order as well as tags, so the faces must come back in their old sequence.
    EXPECT_EQ(FaceTags(body), faces);
    EXPECT_NEAR(VolumeOf(body), volume, 1e-15);
    EXPECT_EQ(afr_get_chamfil(blend), record);
    EXPECT_EQ(record->face.data(), blend.data());
    // The tag survives the failure, which is why the retry needs no new tagging.
    EXPECT_EQ(record->state, AFR_CHAMFIL_TAGGED);
    EXPECT_TRUE(record->createdEdge.isNULL());
    EXPECT_TRUE(sideX.find_common_coedge(sideY).isNULL());
    EXPECT_EQ(manager->GetFilletFacesCount() + manager->GetChamferFacesCount(), 1);

    // Nothing is left half-done: the same suppression now goes through.
    ASSERT_EQ(suppress->SuppressTaggedChamfils(), 1);
    EXPECT_EQ(body.num_faces(), 6);
    EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
  }
}

TEST_F(ExtractorSuppressTest, NothingTaggedIsNothingToDo) {
  Make(kParts[0]);
  EXPECT_EQ(suppress->SuppressTaggedChamfils2(0), 1);
  EXPECT_EQ(suppress->SuppressTaggedChamfils3(), 1);
  EXPECT_EQ(body.num_faces(), 7);
  EXPECT_EQ(record->state, AFR_CHAMFIL_PRESENT);
}

TEST_F(ExtractorSuppressTest, AdjacentBlendsOfAFace) {
  Make(kParts[1]);
  // A null face counts as success and changes nothing.
  EXPECT_EQ(suppress->SuppressAdjacentChamfils(MOD_FACE()), 1);
  EXPECT_EQ(body.num_faces(), 7);
  // Nothing was tagged: naming a neighbour of the chamfer is enough to have it suppressed.
  ASSERT_EQ(suppress->SuppressAdjacentChamfils(sideX), 1);
  EXPECT_EQ(body.num_faces(), 6);
  EXPECT_NEAR(VolumeOf(body), extractorSuppressDx * extractorSuppressDy * extractorSuppressDz,
              1e-12);
  EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
}

TEST_F(ExtractorSuppressTest, ChainsByTagsWithTheRemainingFaces) {
  Make(kParts[0]);
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IAfrExpoSuppressChamfil, &unknown), 1);
  auto* expo = static_cast<IAfrExpoSuppressChamfil*>(unknown);
  // A chain is a list of face tags ended by 0.
  int chain[] = {blend.data(), 0};
  int* chains[] = {chain};
  int remaining[4] = {-1, -1, -1, -1};
  // Goes in as the capacity of remaining and comes back as the number of faces left over: 4 in, 0
  // out.
  int count = 4;
  int stops = 0;
  RecordingCallback callback([&](int code, void*) {
    if (code == AfrCode(FRAfrCallBackRows::CHAMFIL_POST_SUPPRESS_CHAIN)) ++stops;
    return 1;
  });
  ASSERT_EQ(expo->SuppressAllEqualParamChamfilChains(chains, 1, remaining, &count, 1), 1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(count, 0);
  // With no face left over the array is not written, so the -1 stays.
  EXPECT_EQ(remaining[0], -1);
  EXPECT_EQ(body.num_faces(), 6);
  EXPECT_EQ(record->state, AFR_CHAMFIL_SUPPRESSED);
  expo->Release();
}

}  // namespace
}  // namespace fr::extractor_test
