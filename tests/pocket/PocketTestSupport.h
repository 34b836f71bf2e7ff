#pragma once

// What the pocket tests share: a fixture that starts each test from an empty kernel session
// inside a chamfer-and-fillet session and a pocket session (as the mappers open them), an
// owner of the clusters a run hands back, a host that records the pocket progress codes and
// answers as scripted, and ways of picking a part's faces by where they lie, so that the code
// under test never chooses its own subjects.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketFeature.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fr::pocket_test {

class PocketTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Owns the clusters of a run and frees them with McPocketDeleteClusters.
struct Clusters {
  AFRList<FRMcPocketCluster*> list;
  Clusters() = default;
  Clusters(const Clusters&) = delete;
  Clusters& operator=(const Clusters&) = delete;
  ~Clusters();
  // Every pocket of every cluster, in cluster order.
  std::vector<FRMcPocketFeature*> Pockets() const;
  std::vector<FRMcPocketFeature*> PocketsOfKind(int kind) const;
};

// A host registered as the callback object for a scope: records the pocket progress rows it
// is sent (with the int behind the data of the count rows) and answers 0 to the n-th code of
// one row; throwAt throws from the n-th pocket progress code.
class RecordingHost : public CFRCallBackFunc {
 public:
  RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;
  int Run(const FRCallBack& event) override;

  struct Event {
    int row;  // -1 for a code of another module
    int code;
    void* data;
    int value;
  };
  std::vector<int> Rows() const;
  int Count(int row) const;
  void StopAt(int row, int nth) {
    m_stopRow = row;
    m_stopNth = nth;
  }
  std::vector<Event> events;
  int throwAt = 0;

 private:
  int m_stopRow = -1;
  int m_stopNth = 0;
  int m_seen = 0;
  int m_progress = 0;
  const FRCallbackObjectScope m_registration{this};
};

using FaceTest = std::function<bool(const MOD_FACE&)>;
std::vector<int> FacesWhere(const MOD_BODY& body, const FaceTest& test);
// The one face passing the test (a failure when there is not exactly one).
int FaceWhere(const MOD_BODY& body, const FaceTest& test);
// A planar face lying in the plane of the axis (0 x, 1 y, 2 z) at value, with its normal
// along +axis (sign 1) or -axis (sign -1), holding the point when one is given.
FaceTest PlaneAt(int axis, double value, int sign);
FaceTest Holding(const FRPosition& point);
FaceTest Both(const FaceTest& a, const FaceTest& b);
FaceTest Cylindrical();

std::vector<int> TagsOf(const AFRList<int>& list);
AFRList<int> ListOf(const std::vector<int>& tags);
bool SameSet(std::vector<int> a, std::vector<int> b);
// The number of parts in the session, to see what a run leaves behind.
int SessionParts();
// Area of a sheet body's faces together.
double SheetArea(int sheet);
// The extreme coordinate of a body along an axis.
FRPosition BoxLow(int body);
FRPosition BoxHigh(int body);

}  // namespace fr::pocket_test
