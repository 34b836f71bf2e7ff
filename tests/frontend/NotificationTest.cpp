// The callback registry's answers, the handler's translation of recogniser codes with their
// counted percentages, and the face map between a body and its copy.

#include "FrontendTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/PartFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "holes/FRHoleMessages.h"
#include "mappers/CMfgMapperContext.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <vector>

namespace fr::frontend_test {
namespace {

class Registry : public FrontendTest {};

int Poll(int code = 30) { return fr::mappers::NotifyHost(code); }

TEST_F(Registry, WithoutAHostEveryRunGoesOn) {
  CMfgCallBackRegistry::SetContinue(1);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(CMfgCallBackRegistry::CheckAbort(), 0);
  EXPECT_EQ(CMfgCallBackRegistry::GetContinue(), 1);
}

TEST_F(Registry, AZeroAnswerStandsUntilTheHostLetsGo) {
  RecordingHost host;
  host.stopCode = 30;
  EXPECT_EQ(Poll(), 0);
  EXPECT_EQ(Poll(), 0);
  EXPECT_EQ(CMfgCallBackRegistry::CheckAbort(), 1);
  EXPECT_EQ(host.received.size(), 1u);
  {
    CMfgMuteScope muted;
    EXPECT_EQ(Poll(), 1);
    // Muting does not undo a stop.
    EXPECT_EQ(CMfgCallBackRegistry::CheckAbort(), 1);
  }
  CFabscapeManager::MfgCallBackSetContinue(1);
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(host.received.size(), 2u);
  EXPECT_EQ(CMfgCallBackRegistry::CheckAbort(), 0);
}

TEST_F(Registry, AnAnswerOtherThanOneSilencesTheHostWithoutStopping) {
  RecordingHost host;
  host.answer = 2;
  EXPECT_EQ(Poll(), 2);
  EXPECT_EQ(Poll(), 2);
  EXPECT_EQ(host.received.size(), 1u);
  EXPECT_EQ(CMfgCallBackRegistry::CheckAbort(), 0);
}

// The handler's counted rows: an announcement of 5 items, then 5 items done.
TEST_F(Registry, CountedProgressFollowsTheAnnouncedTotal) {
  CFabscapeManager manager;
  manager.Initialize(fr::fixtures::makeBlock(0.01, 0.01, 0.01));
  RecordingHost host;
  using namespace FRHoleCallBackRows;
  struct Case {
    const char* name;
    int announceRow, countRow, hostCode;
    std::vector<double> percentages;
  };
  const Case cases[] = {
      {"faces", FRHOLE_CHAINS_TO_PROCESS, FRHOLE_FACE_PROCESSED, 13, {2, 4, 6, 8, 10}},
      {"layers", FRHOLE_FEATURES_TO_PROCESS, FRHOLE_POST_SUPPRESS_LAYER, 9, {40, 55, 70, 85, 100}},
  };
  for (const Case& c : cases) {
    host.received.clear();
    int total = 5;
    EXPECT_EQ(afr_notify_application(FRHoleCallBack.MessageCode(c.announceRow), &total), 1);
    for (int i = 0; i < 5; ++i) (void)afr_notify_application(FRHoleCallBack.MessageCode(c.countRow), nullptr);
    ASSERT_EQ(host.received.size(), 5u) << c.name;
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(host.received[i].code, c.hostCode) << c.name;
      EXPECT_EQ(host.received[i].percentage, c.percentages[i]) << c.name << " " << i;
    }
  }
  // More items than announced, or none announced, never leave 0..100.
  host.received.clear();
  for (int i = 0; i < 3; ++i) {
    (void)afr_notify_application(FRHoleCallBack.MessageCode(FRHOLE_POST_SUPPRESS_LAYER), nullptr);
  }
  int none = 0;
  (void)afr_notify_application(FRHoleCallBack.MessageCode(FRHOLE_FEATURES_TO_PROCESS), &none);
  (void)afr_notify_application(FRHoleCallBack.MessageCode(FRHOLE_POST_SUPPRESS_LAYER), nullptr);
  ASSERT_EQ(host.received.size(), 4u);
  for (const Notification& n : host.received) {
    EXPECT_GE(n.percentage, 0.0);
    EXPECT_LE(n.percentage, 100.0);
  }
  // The stop query of the recognisers never reaches the host; an unknown code is 13.
  host.received.clear();
  EXPECT_EQ(afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::ABORT_STATUS), nullptr), 1);
  EXPECT_TRUE(host.received.empty());
  (void)afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::DEBUG_SOLID), nullptr);
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].code, 13);
  EXPECT_EQ(host.received[0].percentage, -1.0);
  manager.Terminate();
}

class FaceMap : public FrontendTest {};

std::vector<int> FacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

TEST_F(FaceMap, CopyFacesMapBackByPosition) {
  int original = fr::fixtures::makeSamplePart();
  int copy = MOD_BODY(original).copy().data();
  ASSERT_NE(copy, 0);
  const std::vector<int> a = FacesOf(original), b = FacesOf(copy);
  ASSERT_EQ(a.size(), b.size());
  const FRMap<int, int> map = CMfgMapperContext::BuildFaceMap(copy, original);
  EXPECT_EQ(map.GetCount(), static_cast<int>(a.size()));

  // Order of the input kept, a repeated partner once, a face without partner left out, and
  // what out held before kept.
  AFRList<int> in, out;
  in.append(b[3]);
  in.append(b[1]);
  in.append(b[3]);
  in.append(original);  // not a face of the copy
  out.append(-7);
  CMfgMapperContext::MapFaceList(map, in, out);
  ASSERT_EQ(out.num_entry(), 3);
  EXPECT_EQ(out[0], -7);
  EXPECT_EQ(out[1], a[3]);
  EXPECT_EQ(out[2], a[1]);

  // Re-keyed onto a copy of the copy: as many entries, now keyed by the new faces.
  int second = MOD_BODY(copy).copy().data();
  FRMap<int, int> rekeyed = map;
  rekeyed.SetAt(-1, -2);
  CMfgMapperContext::RekeyFaceMap(rekeyed, copy, second);
  EXPECT_EQ(rekeyed.GetCount(), map.GetCount() + 1);
  const std::vector<int> c = FacesOf(second);
  int value = 0;
  ASSERT_TRUE(rekeyed.Lookup(c[2], value));
  EXPECT_EQ(value, a[2]);
  EXPECT_TRUE(rekeyed.Lookup(-1, value));

  AFRList<int> picked, moved;
  picked.append(a[0]);
  picked.append(copy);  // a body, not a face of original: ignored
  CMfgMapperContext::TransferFacesByPosition(original, second, picked, moved);
  ASSERT_EQ(moved.num_entry(), 1);
  EXPECT_EQ(moved[0], c[0]);
}

}  // namespace
}  // namespace fr::frontend_test
