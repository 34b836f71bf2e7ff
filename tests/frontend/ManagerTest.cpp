// The manager and the automatic process on the sample part: one counterbored through hole
// (radius 5 mm through a 30 mm block, counterbored to radius 9 mm, 8 mm deep), what the
// host is told while it runs, the host's stop answer, and the host's body left as it was.

#include "FrontendTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "fixtures/PartFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgProcess.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

namespace fr::frontend_test {
namespace {

using fr::fixtures::SamplePart;

struct BodyState {
  std::vector<int> faces;
  double volume = 0.0;
};

BodyState StateOf(int body) {
  BodyState s;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) s.faces.push_back(faces.get(i));
  (void)MOD_BODY(body).volume(s.volume);
  return s;
}

std::vector<CMfgFeature*> Current(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> list;
  (void)manager.GetFabscape()->GetCurrentFeatures(list);
  std::vector<CMfgFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(dynamic_cast<CMfgFeature*>(list.GetNext(pos)));
  return out;
}

std::vector<CMfgHoleFeature*> Members(CMfgFeature* chain) {
  CMfgList<CMfgObject*> list;
  static_cast<CMfgHoleChain*>(chain)->GetMfgHoleFeatureList(list);
  std::vector<CMfgHoleFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(dynamic_cast<CMfgHoleFeature*>(list.GetNext(pos)));
  return out;
}

class Manager : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    body = fr::fixtures::makeSamplePart();
    ASSERT_NE(body, 0);
    before = StateOf(body);
    manager.Initialize(body);
  }
  void TearDown() override {
    manager.Terminate();
    FrontendTest::TearDown();
  }
  void ExpectBodyUnchanged() {
    const BodyState after = StateOf(body);
    EXPECT_EQ(after.faces, before.faces);
    EXPECT_NEAR(after.volume, before.volume, 1e-12);
  }

  int body = 0;
  BodyState before;
  CFabscapeManager manager;
};

TEST_F(Manager, FindsTheCounterboredHoleWithItsDimensions) {
  RecordingHost host;
  CMfgAutomaticProcess process;
  ASSERT_EQ(manager.RunProcess(&process), 1);

  const std::vector<CMfgFeature*> found = Current(manager);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0]->GetType(), MFG_COUNTER_BORE_HOLE);
  EXPECT_EQ(found[0]->GetModuleName(), MFG_MODULE_HOLE);
  const auto* bore = static_cast<const CMfgCounterBoreHole*>(found[0]);
  EXPECT_NEAR(bore->GetBoreDiameter(), 2 * SamplePart::cbR, 1e-6);
  EXPECT_NEAR(bore->GetBoreDepth(), SamplePart::cbDepth, 1e-6);
  EXPECT_NEAR(bore->GetHoleDiameter(), 2 * SamplePart::holeR, 1e-6);
  EXPECT_NEAR(bore->GetDepth(), SamplePart::dz - SamplePart::cbDepth, 1e-6);
  const std::vector<CMfgHoleFeature*> members = Members(found[0]);
  ASSERT_EQ(members.size(), 2u);

  // Diameter and depth of each segment, as the part was built; the order along the chain is
  // the recogniser's, so the segments are matched by diameter.
  struct Segment {
    double diameter, depth;
    int innerSlot;
  };
  const Segment expected[] = {
      {2 * SamplePart::cbR, SamplePart::cbDepth, 1},
      {2 * SamplePart::holeR, SamplePart::dz - SamplePart::cbDepth, 0},
  };
  const std::set<int> bodyFaces(before.faces.begin(), before.faces.end());
  for (const Segment& e : expected) {
    const auto it = std::find_if(members.begin(), members.end(), [&](CMfgHoleFeature* m) {
      return std::fabs(2 * m->GetRadius() - e.diameter) < 1e-6;
    });
    ASSERT_NE(it, members.end()) << "no segment of diameter " << e.diameter;
    EXPECT_NEAR((*it)->GetDepth(), e.depth, 1e-6);
    double axis[3] = {0, 0, 0};
    (*it)->GetAxis(axis);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
    double at[3] = {0, 0, 0};
    (*it)->GetAxisPosition(at);
    EXPECT_NEAR(at[0], SamplePart::holeX, 1e-6);
    EXPECT_NEAR(at[1], SamplePart::holeY, 1e-6);
    // Wider than the first segment only when it is the counterbore and the chain starts
    // with the through hole; either way the through hole is never an inner slot.
    if (e.innerSlot == 0) {
      EXPECT_EQ((*it)->IsInnerSlot(), 0);
    }
    AFRList<int> faces;
    (*it)->GetFeatureFaces(faces);
    EXPECT_GT(faces.num_entry(), 0);
    for (int i = 0; i < faces.num_entry(); ++i) {
      EXPECT_TRUE(bodyFaces.count(faces[i])) << "face " << faces[i] << " is not the host's";
    }
  }
  ExpectBodyUnchanged();
  // The pocket mapper follows the hole mapper, so the holes are taken out of the working
  // copy: the hole's wall and the counterbore's wall and floor go.
  EXPECT_EQ(StateOf(manager.GetWorkingBody()).faces.size(), before.faces.size() - 3);
}

TEST_F(Manager, ReportsTheHoleMapperProgressWithItsPercentages) {
  RecordingHost host;
  CMfgAutomaticProcess process;
  ASSERT_EQ(manager.RunProcess(&process), 1);
  const std::vector<Notification> codes = host.MapperCodes();
  const std::vector<std::pair<int, double>> expected = {{2, 0},  {4, 20}, {5, 20},
                                                        {7, 25}, {8, 25}, {10, 100}};
  ASSERT_EQ(codes.size(), expected.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].code, expected[i].first) << i;
    EXPECT_EQ(codes[i].percentage, expected[i].second) << i;
  }
  // The abort polls reach the host; the recogniser's own progress comes through the handler
  // as code 13 (faces, chains) with percentages that never leave 0..100.
  EXPECT_TRUE(std::any_of(host.received.begin(), host.received.end(),
                          [](const Notification& n) { return n.code == 1; }));
  for (const Notification& n : host.received) {
    if (n.percentage >= 0) {
      EXPECT_LE(n.percentage, 100.0) << n.code;
    }
  }
}

TEST_F(Manager, StopBeforeTheHolesEndsTheRunWithTheContainerCleared) {
  {
    CMfgAutomaticProcess first;
    ASSERT_EQ(manager.RunProcess(&first), 1);
    ASSERT_EQ(Current(manager).size(), 1u);
  }
  RecordingHost host;
  host.stopCode = 2;
  CMfgAutomaticProcess process;
  EXPECT_EQ(manager.RunProcess(&process), 0);
  EXPECT_TRUE(Current(manager).empty());
  // Once stopped the host hears nothing more until it lets the run go on again.
  EXPECT_EQ(host.received.back().code, 2);
  ExpectBodyUnchanged();
}

TEST_F(Manager, StopAfterTheFeaturesKeepsThemButIsNoSuccess) {
  RecordingHost host;
  host.stopCode = 8;
  CMfgAutomaticProcess process;
  EXPECT_EQ(manager.RunProcess(&process), 0);
  EXPECT_EQ(Current(manager).size(), 1u);
  ExpectBodyUnchanged();
}

TEST_F(Manager, FailuresReachTheOutcomeListAsCopiesOfTheCode) {
  const int failed = FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED);
  EXPECT_EQ(manager.GetLastMfgOutcome(), nullptr);
  {
    // The sender's details die with it; the stored copy must not point at them.
    auto* details = new FRErrorInfo();
    FROutcome sent(1234, details);
    EXPECT_EQ(afr_notify_application(failed, &sent), 1);
    delete details;
  }
  FROutcome second(5678);
  (void)afr_notify_application(failed, &second);
  (void)afr_notify_application(failed, nullptr);
  CMfgList<FROutcome*> outcomes;
  manager.GetMfgOutcomeList(outcomes);
  ASSERT_EQ(outcomes.GetCount(), 2);
  EXPECT_EQ(outcomes.GetHead()->GetErrorCode(), 1234);
  EXPECT_EQ(outcomes.GetHead()->GetErrorInfo(), nullptr);
  ASSERT_NE(manager.GetLastMfgOutcome(), nullptr);
  EXPECT_EQ(manager.GetLastMfgOutcome()->GetErrorCode(), 5678);
}

TEST_F(Manager, ATerminatedManagerReceivesNoMoreOutcomes) {
  const int failed = FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED);
  {
    CFabscapeManager other;
    other.Initialize(body);
    EXPECT_EQ(CMfgCallBackRegistry::GetManager(), &other);
    other.Terminate();
    EXPECT_EQ(CMfgCallBackRegistry::GetManager(), nullptr);
    other.Initialize(body);
  }
  // The destroyed manager is not written to (the sanitizer would see it).
  EXPECT_EQ(CMfgCallBackRegistry::GetManager(), nullptr);
  FROutcome sent(42);
  EXPECT_EQ(afr_notify_application(failed, &sent), 1);
  EXPECT_EQ(manager.GetLastMfgOutcome(), nullptr);
}

TEST_F(Manager, NullProcessAndHoleFreeBodyFail) {
  EXPECT_EQ(manager.RunProcess(nullptr), 0);
  EXPECT_NE(manager.GetWorkingBody(), 0);

  const int block = fr::fixtures::makeBlock(0.05, 0.04, 0.02);
  CFabscapeManager plain;
  plain.Initialize(block);
  CMfgAutomaticProcess process;
  EXPECT_EQ(plain.RunProcess(&process), 0);
  EXPECT_TRUE(Current(plain).empty());
  plain.Terminate();
}

// Features that count how many of them live.
struct CountedChain : CMfgHoleChain {
  CountedChain() { ++live; }
  ~CountedChain() override { --live; }
  static int live;
};
int CountedChain::live = 0;

// A process that finds features and then fails.
class FailsAfterFinding : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>& out, int&) override {
    for (int i = 0; i < 3; ++i) out.AddTail(new CountedChain());
    throw std::runtime_error("after the mappers");
  }
};

// What a failed run found goes with it, the container holds nothing new, and the run's
// attribute definitions are gone for the next run.
TEST_F(Manager, AFailedRunKeepsNothingItFound) {
  FailsAfterFinding process;
  EXPECT_EQ(manager.RunProcess(&process), 0);
  EXPECT_EQ(CountedChain::live, 0);
  EXPECT_TRUE(Current(manager).empty());
  EXPECT_EQ(CMfgFaceAttribute::IsDefined(), 0);
  EXPECT_EQ(CMfgInteractionAttribute::IsDefined(), 0);
  ExpectBodyUnchanged();
}

// A host whose notification throws ends the automatic run: the run keeps nothing, closes
// the core, and the failure reaches the outcome list as an exception.
TEST_F(Manager, AnExceptionInTheAutomaticRunIsReportedAsAFailure) {
  struct ThrowingHost {
    static int Receive(const CMfgCallBack& callback) {
      if (callback.GetCallbackCode() == 5) throw std::runtime_error("host");
      return 1;
    }
  };
  const CMfgCallbackScope host(&ThrowingHost::Receive);
  CMfgAutomaticProcess process;
  EXPECT_EQ(manager.RunProcess(&process), 0);
  EXPECT_TRUE(Current(manager).empty());
  ASSERT_NE(manager.GetLastMfgOutcome(), nullptr);
  EXPECT_EQ(manager.GetLastMfgOutcome()->GetErrorCode(),
            FRErrorModule.MessageCode(FRErrorModuleRows::FR_EXCEPTION));
  EXPECT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  EXPECT_EQ(CMfgFaceAttribute::IsDefined(), 0);
  ExpectBodyUnchanged();
}

}  // namespace
}  // namespace fr::frontend_test
