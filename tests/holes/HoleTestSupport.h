#pragma once

// What the hole library's tests share: a fixture starting each test from an empty kernel
// session inside a hole session, owners of the library's results, a host that records the
// progress codes it is sent and answers as scripted, and ways of picking a part's faces by
// where they lie, so that the code under test does not choose its own subjects.

#include "base/containers/AFRList.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleLayer.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fr::holes_test {

class HoleTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Owns what an entry hands back and frees it with the delete entries.
struct Results {
  AFRList<FRHoleFeature*> features;
  AFRList<FRHoleChain*> chains;
  AFRList<FRHoleLayer*> layers;
  AFRList<FRCoaxialChainInfo*> coaxial;
  Results() = default;
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;
  ~Results();
};

// A host registered as the callback object for a scope: records every code with its data
// and answers 0 to the code number stopAt (counting from 1, only codes of the given
// module row when row >= 0), 1 otherwise. ABORT_STATUS answers abortAnswer.
class RecordingHost : public CFRCallBackFunc {
 public:
  RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;
  int Run(const FRCallBack& event) override;

  // The progress rows of the "GHL" progress module received, in order.
  std::vector<int> ProgressRows() const;
  // Stop at the n-th progress code of that row (1: the first).
  void StopAt(int row, int nth) {
    stopRow = row;
    stopNth = nth;
  }
  // The int behind the data of the rows that carry a count or a face tag, read when sent.
  struct Event {
    int code;
    void* data;
    int value;
  };
  std::vector<Event> events;
  int abortAnswer = 1;
  // Throw from the n-th progress code (counting every "GHL" progress code), 0: never.
  int throwAt = 0;

 private:
  int stopRow = -1;
  int stopNth = 0;
  int seen = 0;
  int progress = 0;
  const FRCallbackObjectScope m_registration{this};
};

using FaceTest = std::function<bool(const MOD_FACE&)>;
// The body's faces passing the test, in the body's order.
std::vector<int> FacesWhere(const MOD_BODY& body, const FaceTest& test);
// Faces whose box lies within [lo, hi] on the axis (0 x, 1 y, 2 z) within 1e-6.
FaceTest Within(int axis, double lo, double hi);
// Faces whose simplified surface is a cone or cylinder of that radius (at their widest).
FaceTest Cylindrical(double radius);
FaceTest Planar();

// A test name from a case's description: letters and digits kept, the rest '_'.
std::string CaseName(const char* description);

std::vector<int> TagsOf(const AFRList<int>& list);
AFRList<int> ListOf(const std::vector<int>& tags);
bool SameSet(std::vector<int> a, std::vector<int> b);

double Volume(const MOD_BODY& body);
// The number of parts in the session, to see what an operation leaves behind.
int SessionParts();
int NumFaces(const MOD_BODY& body);

}  // namespace fr::holes_test
