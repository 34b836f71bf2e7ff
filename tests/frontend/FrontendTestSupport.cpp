/*
 * Gives each frontend test a fresh kernel session, a host that records notifications and can stop
 * a run, and a list of the delivered hole segments. Notifications arrive at a static function,
 * which finds the live host through a file-level pointer. Hosts may nest, and must go in reverse
 * order of creation.
 */
#include "FrontendTestSupport.h"

#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "frontend/CFabscapeManager.h"
#include "kernel/pk.h"

namespace fr::frontend_test {
namespace {
RecordingHost* current = nullptr;
}  // namespace

void FrontendTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  CMfgCallBackRegistry::Unmute();
}

void FrontendTest::TearDown() {
  CMfgCallBackRegistry::SetManager(nullptr);
  CMfgCallBackRegistry::Unmute();
}

RecordingHost::RecordingHost() : previous_(current), registration_(&RecordingHost::Receive) {
  current = this;
}

RecordingHost::~RecordingHost() { current = previous_; }

int RecordingHost::Receive(const CMfgCallBack& callback) {
  RecordingHost* host = current;
  if (!host) return 1;
  const CMfgCallBackInfo* info = callback.GetCallbackInfo();
  // -1 marks a notification that came without progress data.
  host->received.push_back({callback.GetCallbackCode(), info ? info->GetPercentageStatus() : -1.0});
  // With stopAtNth 2, the first stopCode gets the usual answer and the second gets 0; later ones
  // get the usual answer again, as the count has moved past.
  if (callback.GetCallbackCode() == host->stopCode && ++host->seen_ == host->stopAtNth) return 0;
  return host->answer;
}

std::vector<Notification> RecordingHost::MapperCodes() const {
  std::vector<Notification> out;
  for (const Notification& n : received) {
    if (n.code == 2 || n.code == 4 || n.code == 5 || n.code == 7 || n.code == 8 || n.code == 10) {
      out.push_back(n);
    }
  }
  return out;
}

std::vector<CMfgHoleFeature*> DeliveredSegments(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgHoleFeature*> out;
  auto pos = current.GetHeadPosition();
  while (pos) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(current.GetNext(pos));
    // Segments are reached through their chains; a hole outside a chain is not listed.
    if (!chain) continue;
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    auto mp = members.GetHeadPosition();
    while (mp) {
      if (auto* s = dynamic_cast<CMfgHoleFeature*>(members.GetNext(mp))) out.push_back(s);
    }
  }
  return out;
}

}  // namespace fr::frontend_test
