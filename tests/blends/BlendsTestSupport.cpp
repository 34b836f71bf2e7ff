#include "BlendsTestSupport.h"

#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"

namespace fr::blends_test {

double VolumeOf(int body) {
  double amount = 0.0, mass = 0.0;
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &body, 0.999, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  return amount;
}

bool Valid(int body) {
  PK_BODY_check_o_t options;
  int faults = -1;
  PK_check_fault_t* found = nullptr;
  EXPECT_EQ(PK_BODY_check(body, &options, &faults, &found), PK_ERROR_no_errors);
  PK_MEMORY_free(found);
  return faults == 0;
}

void BlendsTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  ASSERT_TRUE(CflTerminateSession().ok());
}

void BlendsTest::TearDown() {
  CflDeleteFeatures(features);
  (void)CflTerminateSession();
}

CflFeature* FeatureOfFace(const AFRList<CflFeature*>& features, int face) {
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (feature && feature->GetFeatureData() && feature->GetFeatureData()->GetFace() == face) {
      return feature;
    }
  }
  return nullptr;
}

std::vector<int> FacesOf(const AFRList<CflFeature*>& features) {
  std::vector<int> faces;
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    faces.push_back(feature && feature->GetFeatureData() ? feature->GetFeatureData()->GetFace()
                                                         : 0);
  }
  return faces;
}

std::vector<int> ToVector(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

std::vector<int> FacesOfBody(int body) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(body, &n, &faces), PK_ERROR_no_errors);
  std::vector<int> out(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

void MoveBody(int body, double x, double y, double z) {
  if (x == 0 && y == 0 && z == 0) return;
  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{x, y, z}}, &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, move, 1e-7), PK_ERROR_no_errors);
}

ChainedBlends::~ChainedBlends() {
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
}

void RecogniseAndChain(int body, ChainedBlends& into) {
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, into.features).ok());
  ASSERT_TRUE(CflChainChamfils(into.features, into.chains).ok());
}

CflChain* LastChamferChain(const AFRList<CflChain*>& chains) {
  CflChain* chamfer = nullptr;
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]->GetFeatureType() == CflChamfer) chamfer = chains[i];
  }
  return chamfer;
}

void ExpectChainGoesBySurgery(int body, CflChain* chain, int faces, double sharp) {
  CflSmartSuppressor smart;
  EXPECT_EQ(smart.SmartSuppressChain(body, chain, CflSmartSuppressionControls()), 1);
  EXPECT_EQ(smart.GetFailureRow(chain), -1);
  int count = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &count, nullptr), 0);
  EXPECT_EQ(count, faces);
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-7 * sharp);
  EXPECT_TRUE(fixtures::isValid(body));
}

void ExpectSharpBySurgery(int body, int chains, int faces, double sharp) {
  ChainedBlends blends;
  ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, blends));
  AFRList<CflChain*>& found = blends.chains;
  ASSERT_EQ(found.num_entry(), chains);
  CflSmartSuppressor smart;
  ASSERT_TRUE(CflSuppressAllChains(body, found, &smart).ok());
  for (int i = 0; i < found.num_entry(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(found[i]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(found[i]), -1);  // surgery, not face deletion
  }
  int count = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &count, nullptr), 0);
  EXPECT_EQ(count, faces);
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9);
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9 * sharp);
  EXPECT_TRUE(fixtures::isValid(body));
}

}  // namespace fr::blends_test

#include "base/messages/FRNotificationHub.h"
#include "blends/CflMessages.h"

namespace fr::blends_test {

RecordingCallback::RecordingCallback(Rule rule) : m_rule(std::move(rule)) {}

int RecordingCallback::Run(const FRCallBack& event) {
  void* data = event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr;
  events.emplace_back(event.GetCallBackCode(), data);
  return m_rule ? m_rule(event.GetCallBackCode(), data) : 1;
}

int CflCode(int row) { return FRCFLCallBack.MessageCode(row); }

}  // namespace fr::blends_test
