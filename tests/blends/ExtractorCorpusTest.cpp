// The chamfer and fillet extractor on the real parts of the shared corpus: every record sits
// on a face of the body, measures what its kind promises and goes again with CleanBody; the
// tagged chamfils of each block suppress to a valid solid with no more faces than before.
// A separate binary, labelled "corpus"; it skips without a corpus.

#include "ExtractorTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrInterfaces.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace fr::extractor_test {
namespace {

std::vector<int> Solids(const std::string& file) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0) << file;
  std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  return bodies;
}

using ExtractorCorpusTest = ExtractorTest;

TEST_F(ExtractorCorpusTest, RecordsSitOnTheirFacesAndCleanAway) {
  const std::vector<std::string> parts = fixtures::corpusSteps("nist");
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  IAfrChamfilManager* manager = NewManager();
  for (const std::string& file : parts) {
    SCOPED_TRACE(file);
    for (const int solid : Solids(file)) {
      const MOD_BODY body(solid);
      const std::vector<int> faceTags = FaceTags(body);
      const std::unordered_set<int> faces(faceTags.begin(), faceTags.end());
      manager->SetBody(body);
      const int found = manager->Recognise(nullptr, 0.0);
      AFR_Lin_List records;
      manager->GetListOfChamfilsOnFaces(records);
      EXPECT_EQ(records.num_entry(), found);
      for (int i = 0; i < records.num_entry(); ++i) {
        const AfrChamfil* r = static_cast<const AfrChamfil*>(records[i]);
        EXPECT_TRUE(faces.count(r->face.data()));
        EXPECT_EQ(afr_get_chamfil(r->face), r);
        EXPECT_EQ(r->state, AFR_CHAMFIL_PRESENT);
        if (r->IsVertexType()) {
          EXPECT_EQ(r->GetParameterValue(0), -1.0);
        } else if (r->GetType() == 1) {
          // A measured radius is positive and below the part's size (0.5 m here at most).
          for (int k = 0; k < 2; ++k) {
            const double radius = r->GetParameterValue(k);
            EXPECT_TRUE(radius == -1.0 || (radius > 0.0 && radius < 0.5)) << radius;
          }
        }
      }
      manager->CleanBody();
      for (const int face : faceTags) EXPECT_EQ(afr_get_chamfil(MOD_FACE(face)), nullptr);
    }
  }
  manager->Release();
}

TEST_F(ExtractorCorpusTest, BlocksSuppressToValidSolids) {
  std::vector<std::string> parts = fixtures::corpusSteps("mfcad");
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  if (parts.size() > 8) parts.resize(8);  // enough blocks for the sanitizers' time
  IAfrChamfilManager* manager = NewManager();
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IAfrSuppressChamfil, &unknown), 1);
  auto* suppress = static_cast<IAfrSuppressChamfil*>(unknown);
  int suppressed = 0;
  for (const std::string& file : parts) {
    SCOPED_TRACE(file);
    for (const int solid : Solids(file)) {
      const MOD_BODY body(solid);
      manager->SetBody(body);
      if (manager->Recognise(nullptr, 0.0) == 0) continue;
      const int before = body.num_faces();
      manager->TagChamfilForSuppression(1, MOD_FACE());
      EXPECT_EQ(suppress->SuppressTaggedChamfils(), 1);
      EXPECT_EQ(body.check(), 1);
      EXPECT_LE(body.num_faces(), before);
      suppressed += manager->GetCreatedEdgesCount();
      // Whatever was not removed is either still present on a face or marked as tried.
      AFR_Lin_List records;
      manager->GetListOfChamfilsOnFaces(records);
      for (int i = 0; i < records.num_entry(); ++i) {
        const int state = static_cast<const AfrChamfil*>(records[i])->state;
        EXPECT_TRUE(state == AFR_CHAMFIL_PRESENT || state == AFR_CHAMFIL_NOT_SUPPRESSED) << state;
      }
      manager->CleanBody();
    }
  }
  EXPECT_GT(suppressed, 0);  // the blocks do have blends
  suppress->Release();
  manager->Release();
}

}  // namespace
}  // namespace fr::extractor_test
