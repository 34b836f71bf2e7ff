#pragma once

// What the front end's tests share: a fresh kernel session per test with the registry
// restored afterwards, a host that records every notification and answers as scripted, and
// the hole segments a run delivered.

#include "mappers/CMfgCallBack.h"

#include <gtest/gtest.h>

#include <vector>

class CFabscapeManager;
class CMfgHoleFeature;

namespace fr::frontend_test {

class FrontendTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  // Each case starts without a host function and gives back the one it found.
  const CMfgCallbackScope m_noHost{nullptr};
};

struct Notification {
  int code;
  double percentage;  // -1 without info
};

// Registered as the host's function for its lifetime. Answers 0 to the stopAtNth-th
// notification of code stopCode (1: the first), answer (1) otherwise.
class RecordingHost {
 public:
  RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;
  ~RecordingHost();

  std::vector<Notification> received;
  int stopCode = -1;
  int stopAtNth = 1;
  int answer = 1;

  // The notifications of the hole mapper's own codes (2, 4, 5, 7, 8, 10), in order.
  std::vector<Notification> MapperCodes() const;

 private:
  static int Receive(const CMfgCallBack& callback);
  int seen_ = 0;
  RecordingHost* previous_;
  const CMfgCallbackScope registration_;
};

// The hole segments of every hole chain the manager delivered, chain by chain.
std::vector<CMfgHoleFeature*> DeliveredSegments(const CFabscapeManager& manager);

}  // namespace fr::frontend_test
