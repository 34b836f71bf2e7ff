#pragma once

// Candidates for the pattern searches built from positions, and a host that records the
// searches' notifications.

#include "pattern/FRFeatureParameter.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternInstance.h"
#include "base/geometry/FRPosition.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace pattern_test {

// Test positions are written in millimetres; the library works in metres.
constexpr double mm = 0.001;

inline FRPosition At(double x, double y, double z = 0.0) {
  return FRPosition(x * mm, y * mm, z * mm);
}

// A candidate at a position whose feature is described by a size (compared within
// FR_RESABS) and, optionally, a direction that moves with the feature.
class TestTrait : public FRPatternInstanceTrait {
 public:
  explicit TestTrait(const FRPosition& position, double size = 1.0,
                     const FRVector* direction = nullptr);
  const double* GetPosition() const override { return m_position; }
  FRFeatureParameter* GetFeatureParameter() const override { return m_parameter.get(); }
  void SetParameter(std::unique_ptr<FRFeatureParameter> parameter) {
    m_parameter = std::move(parameter);
  }

 private:
  double m_position[3];
  std::unique_ptr<FRFeatureParameter> m_parameter;
};

using Traits = std::vector<std::unique_ptr<TestTrait>>;

// One alike trait per position, in order.
Traits MakeTraits(std::initializer_list<FRPosition> positions, double size = 1.0);
void Add(Traits& traits, const FRPosition& position, double size = 1.0);
FRPatternTraitList ListOf(const Traits& traits);

// The members of a pattern as indices into traits, -1 for an empty position (and -2 for a
// trait that is not one of them).
std::vector<int> MemberIndices(const FRPatternTraitList& members, const Traits& traits);

// Registers itself as the host's notification function for its lifetime and records
// every notification; answers 0 at the call numbered stopAt (from 0), 1 otherwise.
class RecordingHost {
 public:
  explicit RecordingHost(int stopAt = -1);
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  struct Call {
    int code;
    void* data;
  };
  const std::vector<Call>& Calls() const { return m_calls; }
  // Calls of one code.
  int Count(int code) const;

 private:
  static int Function(int code, ...);
  static RecordingHost* s_active;
  std::vector<Call> m_calls;
  int m_stopAt;
  RecordingHost* m_previous;
  const FRNotificationScope m_registration;
};

// What an optimal search gave: the candidates, the patterns (deleted with the result) and
// the outcome.
template <class Pattern>
struct OptimalResult {
  Traits traits;
  AFRList<Pattern*> patterns;
  FROutcome outcome;

  OptimalResult() = default;
  OptimalResult(const OptimalResult&) = delete;
  OptimalResult& operator=(const OptimalResult&) = delete;
  ~OptimalResult() {
    for (int i = 0; i < patterns.num_entry(); ++i) delete patterns[i];
  }
};

// PATTERN_CALLBACK's code.
int PatternCallbackCode();

}  // namespace pattern_test
