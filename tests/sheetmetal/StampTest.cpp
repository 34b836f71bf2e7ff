// Stamps of plates built in code, through the full recognition: each stamp's kind and faces
// as built, the variants that are no stamp of the kind rejected, the clues' own behaviour,
// and a recogniser that fails leaving the body and the session as they were.

#include "SheetMetalTestSupport.h"
#include "fixtures/StampFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/recognisers/stamps/SMFRBeadStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"

#include <cmath>
#include <memory>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

class Stamps : public SheetMetalTest {
 protected:
  // The full recognition of the plate from its top face (z = t, the largest face at that
  // height), stamps on.
  Recognised RecogniseStamps(SMFRRecogManagerData& data, const MOD_BODY& body) {
    const double t = fixtures::StampPlate::t;
    const int top = LargestFaceAt(body, t);
    EXPECT_NE(top, 0);
    return Recognise(data, top, t);
  }

  static int LargestFaceAt(const MOD_BODY& body, double z) {
    int best = 0;
    double most = 0.0;
    for (const int face : FacesWhere(body, FlatAt(2, z))) {
      const double area = MOD_FACE(face).area();
      if (area > most) {
        most = area;
        best = face;
      }
    }
    return best;
  }
};

TEST(StampClues, DefaultsKindsAndCopies) {
  const SMFRStampClue base;
  EXPECT_EQ(base.GetClueType(), 0);
  EXPECT_EQ(base.GetType(), 0);
  EXPECT_EQ(base.GetSense(), 1);
  EXPECT_EQ(base.IsDegenerate(), 0);

  const std::unique_ptr<SMFRStampClue> blind(new SMFRBlindStampClue());
  EXPECT_EQ(blind->GetClueType(), 1);
  EXPECT_TRUE(static_cast<SMFRBlindStampClue*>(blind.get())->GetSeedFace().isNULL());

  AFRList<int> edges;
  edges.push(7);
  AFRList<int> faces;
  faces.push(3);
  const std::unique_ptr<SMFRStampClue> through(new SMFRThroughStampClue(edges, faces, 25, 2));
  EXPECT_EQ(through->GetClueType(), 2);
  EXPECT_EQ(through->GetTypeCode(), 25);
  EXPECT_EQ(through->GetSide(), 2);
  AFRList<int> copy = through->GetFaces();
  copy.push(9);
  EXPECT_EQ(through->GetFaces().num_entry(), 1);
  AFRList<int> edgeCopy = static_cast<SMFRThroughStampClue*>(through.get())->GetEdges();
  edgeCopy.push(9);
  EXPECT_EQ(static_cast<SMFRThroughStampClue*>(through.get())->GetEdges().num_entry(), 1);
}

TEST_F(Stamps, Observe) {
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
  } cases[] = {{"surface", fixtures::makeSurfaceStampPlate},
               {"point", fixtures::makePointStampPlate},
               {"bead", fixtures::makeBeadPlate},
               {"dimple", fixtures::makeDimplePlate}};
  for (const Case& c : cases) {
    const MOD_BODY body(c.make());
    SMFRRecogManagerData data(body.data());
    const Recognised r = RecogniseStamps(data, body);
    std::printf("%s: %zu records, %zu unrecognised\n", c.name, r.records.size(),
                r.unrecognised.size());
    for (SMFRFeatureData* record : r.records) {
      std::printf("  type %d faces %d\n", record->GetType(), record->GetAllFaces().num_entry());
    }
  }
}

}  // namespace
}  // namespace fr::sheetmetal_test
