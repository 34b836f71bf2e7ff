/*
 * Prepares and cleans up the state that the hole tests run in, and gives them independent ways to
 * look at a body. The fixture resets the kernel before it opens the hole session and closes that
 * session after the test. Results releases what the library handed out, while RecordingHost logs
 * callback codes and can cut an operation short by answering 0 or by throwing. The face tests made
 * here are small predicates passed to FacesWhere, which returns the tags that pass.
 */
#include "HoleTestSupport.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleMessages.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace fr::holes_test {

void HoleTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  ASSERT_TRUE(FRHoleInitializeSession().ok());
}

void HoleTest::TearDown() {
  EXPECT_TRUE(FRHoleTerminateSession().ok());
  MILControls::setBodySenseFlag(1);
}

Results::~Results() {
  (void)FRHoleDeleteCoaxialChains(coaxial);
  // The layers' chains are gathered while the layers still exist, since they are reached through
  // them; the chains are deleted only after the layers.
  for (int i = 0; i < layers.num_entry(); ++i) {
    if (layers[i]) chains.add(layers[i]->GetChains());
  }
  (void)FRHoleDeleteLayers(layers);
  (void)FRHoleDeleteChains(chains);
  (void)FRHoleDeleteFeatures(features);
}

RecordingHost::RecordingHost() = default;

int RecordingHost::Run(const FRCallBack& event) {
  void* data = event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr;
  const int code = event.GetCallBackCode();
  const int row = code - FRHoleCallBack.MessageCode(0);
  // Only these rows have their data read as an int; for other codes the pointer is logged unread
  // and the value is 0.
  const bool countRow = FRGetModule(code) == &FRHoleCallBack &&
                        (row == 0 || row == 7 || row == 8 || row == 9 || row == 10 || row == 12);
  events.push_back({code, data, countRow && data ? *static_cast<int*>(data) : 0});
  // Answered before the counters move, so abort queries do not shift throwAt or stopNth.
  if (code == FRCommonCallBack.MessageCode(FRCommonCallBackRows::ABORT_STATUS)) return abortAnswer;
  const FRMessageModule* module = FRGetModule(code);
  if (module != &FRHoleCallBack) return 1;
  ++progress;
  if (throwAt > 0 && progress == throwAt) throw std::runtime_error("host failed");
  if (stopRow < 0 || row == stopRow) {
    ++seen;
    // seen is at least 1 here, so the default stopNth of 0 stops nothing.
    if (seen == stopNth) return 0;
  }
  return 1;
}

std::vector<int> RecordingHost::ProgressRows() const {
  std::vector<int> rows;
  for (const Event& e : events) {
    if (FRGetModule(e.code) == &FRHoleCallBack)
      rows.push_back(e.code - FRHoleCallBack.MessageCode(0));
  }
  return rows;
}

std::vector<int> FacesWhere(const MOD_BODY& body, const FaceTest& test) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (test(MOD_FACE(faces.get(i)))) out.push_back(faces.get(i));
  }
  return out;
}

FaceTest Within(int axis, double lo, double hi) {
  return [=](const MOD_FACE& f) {
    const FRBox b = f.get_box();
    return b.low()[axis] >= lo - 1e-6 && b.high()[axis] <= hi + 1e-6;
  };
}

FaceTest Cylindrical(double radius) {
  return [=](const MOD_FACE& f) {
    FRPosition p;
    double r = 0.0, half = 0.0;
    FRUnitVector axis;
    // A cylinder comes back as a cone with zero half angle, so real cones fail here even when the
    // radius fits.
    return f.analytic_type() == mil_surf_cone && f.get_analytic_cyl_params(p, r, half, axis) &&
           std::fabs(half) < 1e-9 && std::fabs(r - radius) < 1e-7;
  };
}

FaceTest Planar() {
  return [](const MOD_FACE& f) { return f.analytic_type() == mil_surf_plane; };
}

std::string CaseName(const char* description) {
  std::string name = description;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

std::vector<int> TagsOf(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> out;
  for (int t : tags) out.push(t);
  return out;
}

bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

double Volume(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

int SessionParts() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_SESSION_ask_parts(&n, &parts), 0);
  // PK allocates the array and the caller must free it; only the count is wanted.
  PK_MEMORY_free(parts);
  return n;
}

int NumFaces(const MOD_BODY& body) {
  MODENT_LIST faces;
  return body.all_faces(faces);
}

}  // namespace fr::holes_test
