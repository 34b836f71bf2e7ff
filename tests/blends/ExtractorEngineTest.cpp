#include "ExtractorTestSupport.h"

#include "base/containers/AFR_Lin_List.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilDriver.h"
#include "blends/extractor/AfrChamfilEngine.h"
#include "fixtures/PartFixtures.h"

#include <cstdio>

namespace fr::extractor_test {
namespace {

using EngineTest = ExtractorTest;

void Dump(const MOD_BODY& body) {
  AFR_Lin_List out;
  afr_recognize_chamfils(body, MODENT_LIST(), 0.0, out);
  std::printf("ref area %g, %d records\n", afr_chamfil_reference_area(), out.num_entry());
  for (int i = 0; i < out.num_entry(); ++i) {
    auto* r = static_cast<AfrChamfil*>(out[i]);
    std::printf("face %d type %d kind %d p0 %g p1 %g concave %d\n", r->face.data(), r->GetType(),
                r->kind, r->GetParameterValue(0), r->GetParameterValue(1), r->concave);
  }
  afr_release_chamfil_faces();
}

TEST_F(EngineTest, Explore) {
  Dump(MOD_BODY(fixtures::makeFilletedBlock(0.1, 0.06, 0.03, 0.008)));
  Dump(MOD_BODY(fixtures::makeChamferedBlock(0.1, 0.06, 0.03, 0.004)));
  Dump(MOD_BODY(fixtures::makeSamplePart()));
}

}  // namespace
}  // namespace fr::extractor_test
