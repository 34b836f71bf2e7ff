#pragma once

// What the chamfer and fillet tests share: a fixture starting each test from an empty kernel
// session with the body-sense switch on and no blend attribute kind defined, and readers of
// the recognised features by their faces.

#include "base/containers/AFRList.h"

#include <gtest/gtest.h>

#include <vector>

class CflChain;
class CflFeature;

namespace fr::blends_test {

class BlendsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Features the test recognised; deleted at the end of the test.
  AFRList<CflFeature*> features;
};

// The feature whose face is the given one, or null.
CflFeature* FeatureOfFace(const AFRList<CflFeature*>& features, int face);
// The faces of the features, in order.
std::vector<int> FacesOf(const AFRList<CflFeature*>& features);
std::vector<int> ToVector(const AFRList<int>& list);
// The body's faces; fails the test when the kernel refuses.
std::vector<int> FacesOfBody(int body);
// The body's volume by the kernel's mass properties, and whether the kernel's check finds no
// fault; both fail the test when the kernel refuses.
double VolumeOf(int body);
bool Valid(int body);
// The three at once, as the kernel gives them.
struct BodyState {
  int faces = 0;
  double volume = 0.0;
  bool valid = false;
};
BodyState StateOf(int body);
// Moves the body by (x, y, z); nothing when all are 0. Fails the test when the kernel refuses.
void MoveBody(int body, double x, double y, double z);
// Where a part is made to sit: at the origin and far from it, for results that must not
// depend on the place.
struct Placement {
  const char* id;
  double x, y, z;
};
inline constexpr Placement kPlacements[] = {{"AtTheOrigin", 0, 0, 0},
                                            {"FarAway", 3.5, -2.25, 1.75}};
// A body's recognised chamfers and fillets and their chains, deleted with it.
struct ChainedBlends {
  ChainedBlends() = default;
  ChainedBlends(const ChainedBlends&) = delete;
  ChainedBlends& operator=(const ChainedBlends&) = delete;
  ~ChainedBlends();

  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
};
// Recognises the body's chamfers and fillets into `into` and chains them; fails the test when
// either step refuses.
void RecogniseAndChain(int body, ChainedBlends& into);
// The last chamfer chain of the list, or null.
CflChain* LastChamferChain(const AFRList<CflChain*>& chains);
// Suppresses the one chain by surgery (not face deletion); the body then has `faces` faces,
// the volume `sharp` (within 1e-7 of itself) and passes the check.
void ExpectChainGoesBySurgery(int body, CflChain* chain, int faces, double sharp);
// The body passes the check, and its blends' last chamfer chain goes by surgery as above.
void ExpectLastChamferGoesBySurgery(int body, int faces, double sharp);
// Recognises the body's chamfers and fillets into `found`, and those of its mirror images
// in two planes, one square to an axis and one slanted: each blend of the body has a twin of
// the same kind and sizes on the image of its face, and the chains are the images of its
// chains.
void ExpectMirrorAlike(int body, ChainedBlends& found);
// Recognises the body's chamfers and fillets into `chains` chains and suppresses them all,
// each by surgery (not face deletion); the body then has `faces` faces, the volume `sharp`
// (within 1e-9 m^3 and 1e-9 of itself) and passes the check.
void ExpectSharpBySurgery(int body, int chains, int faces, double sharp);

}  // namespace fr::blends_test

#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"

#include <functional>
#include <utility>

namespace fr::blends_test {

// Registered as the host's callback object while it lives: records every event (code and
// data pointer) and answers with the rule given (1 by default); the rule may throw.
class RecordingCallback : public CFRCallBackFunc {
 public:
  using Rule = std::function<int(int code, void* data)>;
  explicit RecordingCallback(Rule rule = nullptr);
  int Run(const FRCallBack& event) override;

  std::vector<std::pair<int, void*>> events;

 private:
  Rule m_rule;
  const FRCallbackObjectScope m_registration{this};
};

// Global code of a row of the progress module.
int CflCode(int row);

}  // namespace fr::blends_test
