/*
 * Starts each test from a reset kernel session with the attribute prefix and chamfil type defined,
 * and undoes the definitions afterwards. The readers turn kernel entity lists into plain tag
 * vectors, which compare directly and print in failures. Finding a face by its box is a filter
 * over all the body's faces, so it depends on position and not on the order of tags.
 */
#include "ExtractorTestSupport.h"

#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrMessages.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

namespace fr::extractor_test {

void ExtractorTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
  ASSERT_EQ(afr_define_chamfil_attrib_type(0), 1);
}

// Attribute objects go first, then the definition, then the prefix: the reverse of how they came.
// The loop drains the use count to zero, so a test that defined the type again on top of SetUp
// leaves no use behind.
void ExtractorTest::TearDown() {
  (void)afr_delete_chamfil_attrib_objects();
  while (afr_get_chamfil_attrib_uses() > 0) (void)afr_remove_chamfil_attrib_def();
  MOD_ATTRIB_DEF::remove_attrib_prefix();
}

int CountOf(const RecordingCallback& callback, int row) {
  const int code = AfrCode(row);
  return static_cast<int>(std::count_if(callback.events.begin(), callback.events.end(),
                                        [code](const auto& e) { return e.first == code; }));
}

IAfrChamfilManager* NewManager() {
  IAfrUnknown* unknown = nullptr;
  EXPECT_EQ(AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrClassFactory, &unknown), 1);
  auto* factory = static_cast<IAfrClassFactory*>(unknown);
  IAfrUnknown* manager = nullptr;
  EXPECT_EQ(factory->CreateInstance(IID_IAfrChamfilManager, &manager), 1);
  // The manager holds its own reference, so the factory can go before the caller has finished with
  // the manager.
  factory->Release();
  return static_cast<IAfrChamfilManager*>(manager);
}

int AfrCode(int row) { return FRAfrCallBack.MessageCode(row); }

std::vector<int> FacesWhere(const MOD_BODY& body, const std::function<bool(const FRBox&)>& test) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (test(MOD_FACE(faces.get(i)).get_box())) out.push_back(faces.get(i));
  }
  return out;
}

int FaceWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1.0e-6; };
  const std::vector<int> found = FacesWhere(body, [&](const FRBox& b) {
    return near(b.low().x(), x0) && near(b.low().y(), y0) && near(b.low().z(), z0) &&
           near(b.high().x(), x1) && near(b.high().y(), y1) && near(b.high().z(), z1);
  });
  return found.size() == 1 ? found[0] : 0;
}

std::vector<int> TagsOf(const MODENT_LIST& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.push_back(list.get(i));
  return out;
}

// Takes copies, so sorting leaves the caller's order alone. Repeats count: {1, 1, 2} and {1, 2}
// differ.
bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

double VolumeOf(const MOD_BODY& body) {
  double v = 0.0;
  return body.volume(v) ? v : 0.0;
}

std::vector<int> FaceTags(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  return TagsOf(faces);
}

}  // namespace fr::extractor_test
