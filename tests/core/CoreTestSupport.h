#pragma once

// What the recognition core's tests share: a fixture starting each test from an empty kernel
// session with the body-sense switch on and the core's controls at their load-time values,
// a scope that sets a control and puts it back, a host that records the codes it is sent
// and answers as scripted, and ways of picking a face record by a point on its face, so
// that the code under test does not choose its own subjects.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/control/AfrControls.h"
#include "kernel/pk_types.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace fr::core_test {

class CoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The kernel faces of a body, in the kernel's order.
AFRList<int> FacesOf(PK_BODY_t body);

// A core test whose bodies have their chamfers and fillets recognised and hung on their
// faces (Recognise); they are released at the end of the test.
class BlendTest : public CoreTest {
 protected:
  void TearDown() override;
  void Recognise(PK_BODY_t body);
  std::vector<PK_BODY_t> bodies;
};

// Sets a control for the scope.
class ControlScope {
 public:
  ControlScope(AFR_CONTROL_TYPE type, int value);
  ControlScope(const ControlScope&) = delete;
  ControlScope& operator=(const ControlScope&) = delete;
  ~ControlScope();

 private:
  AFR_CONTROL_TYPE m_type;
  int m_old = 0;
};

// Registered as the host's callback object while it lives: records every code and answers
// with the rule (1 by default).
class RecordingHost : public CFRCallBackFunc {
 public:
  using Rule = std::function<int(int code)>;
  explicit RecordingHost(Rule rule = nullptr);
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;
  int Run(const FRCallBack& event) override;

  std::vector<int> codes;

 private:
  Rule m_rule;
  const FRCallbackObjectScope m_registration{this};
};

// The global code of a row of the core's module "AFR".
int AfrCode(int row);

// A face model of the body, classified.
std::unique_ptr<AFR_BODY> Classified(PK_BODY_t body);
// The record whose kernel face holds the point (metres), or null.
AFR_FACE* FaceAt(const AFR_BODY& body, double x, double y, double z);

// The face records of the list, as a set.
std::set<AFR_FACE*> Entries(const AFR_Lin_List& list);

// The first face of the body, in the kernel's order, holding the point (metres); empty when
// none does.
MOD_FACE FaceAt(const MOD_BODY& body, double x, double y, double z);
// The same as a kernel face, 0 when none does.
int FaceAtPoint(PK_BODY_t body, double x, double y, double z);
// A point on a face (metres), and the kernel faces holding each of the points.
struct Point {
  double x, y, z;
};
std::set<int> FacesAt(PK_BODY_t body, const std::vector<Point>& points);

// One run of atomic recognition on the body through the flat interface, with the core open;
// the result goes with the scope.
struct Recognised {
  explicit Recognised(PK_BODY_t part);
  Recognised(const Recognised&) = delete;
  Recognised& operator=(const Recognised&) = delete;
  ~Recognised();
  int Id(int index) const;
  // The part faces created (of the face type kind, any with -1) and shared by the feature.
  std::set<int> Created(int id, int kind = -1) const;
  std::set<int> Shared(int id) const;
  // Type, sub-type and volume type.
  std::vector<int> Type(int id) const;

  PK_BODY_t body;
  int n = 0;
  int resultBody = 0;
  void* result = nullptr;
};

// For a slot cut down from the top of a 100 x 60 x 40 mm block and running along y through
// it: one run of recognition finds one through depression slot whose created faces are the
// given ones, shared with the front and back it runs out through and the two top faces
// beside it.
void ExpectOneThroughSlot(PK_BODY_t body, const std::set<int>& created);

// The signature of a face record as a test states it.
struct Signature {
  int dts1, dts3, dts4, dts5, dts6, dfs0, dfs1, dfs3Cx, dfs3Cv, faceType, clueType;
};
Signature SignatureOf(const AFR_FACE& face);
bool operator==(const Signature& a, const Signature& b);
std::ostream& operator<<(std::ostream& os, const Signature& s);

}  // namespace fr::core_test
