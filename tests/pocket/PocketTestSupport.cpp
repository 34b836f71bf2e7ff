/*
 * Brings the kernel, fillet and pocket sessions up and down around each test, and gives the tests
 * their means of looking at a run from outside. Clusters flattens a run's result into pockets and
 * frees it at scope end, while RecordingHost logs the codes sent during the run and can stop it or
 * throw. The face tests are small predicates that FacesWhere applies to a body's faces, so
 * expected tags come from geometry and not from the recogniser. SessionParts is read before and
 * after a run, and a difference means that bodies were left behind.
 */
#include "PocketTestSupport.h"

#include "base/messages/FRMessageModule.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/CflSession.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fr::pocket_test {

// The kernel reset comes first, and the pocket session opens last, inside the fillet session. A
// failed ASSERT here keeps the test body from running, though TearDown still runs.
void PocketTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  ASSERT_TRUE(CflInitializeSession().ok());
  ASSERT_TRUE(McPocketInitializeSession().ok());
}

// Sessions close in the reverse of their opening order. EXPECT is used so that a failure in one
// step does not skip the others.
void PocketTest::TearDown() {
  EXPECT_TRUE(McPocketTerminateSession(0).ok());
  EXPECT_TRUE(CflTerminateSession().ok());
  MILControls::setBodySenseFlag(1);
}

// This also runs when an ASSERT leaves a test early. A list already emptied by an explicit delete
// is fine.
Clusters::~Clusters() { (void)McPocketDeleteClusters(list); }

// The pointers are borrowed and die with this object. Null clusters are skipped here, but a null
// pocket would be passed on; PocketsOfKind drops those.
std::vector<FRMcPocketFeature*> Clusters::Pockets() const {
  std::vector<FRMcPocketFeature*> out;
  for (int i = 0; i < list.num_entry(); ++i) {
    if (!list[i]) continue;
    const AFRList<FRMcPocketFeature*>& pockets = list[i]->GetFeatures();
    for (int k = 0; k < pockets.num_entry(); ++k) out.push_back(pockets[k]);
  }
  return out;
}

std::vector<FRMcPocketFeature*> Clusters::PocketsOfKind(int kind) const {
  std::vector<FRMcPocketFeature*> out;
  for (FRMcPocketFeature* p : Pockets()) {
    if (p && p->GetKind() == kind) out.push_back(p);
  }
  return out;
}

RecordingHost::RecordingHost() = default;

// Answers 1 to go on and 0 to stop. A progress code becomes a row by subtracting the module's
// first code, so 1321 with a base of 1300 is row 21.
int RecordingHost::Run(const FRCallBack& event) {
  void* data = event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr;
  const int code = event.GetCallBackCode();
  const bool progress = FRGetModule(code) == &FRMcPocketProgress;
  const int row = progress ? code - FRMcPocketProgress.MessageCode(0) : -1;
  using namespace FRMcPocketProgressRows;
  // Only these rows have their data read as an int. For other rows the pointer is stored but not
  // followed, so a row may be added here only if its data really is an int.
  const bool count = row == FRMCPOCKET_THROUGH_CLUES_TO_PROCESS ||
                     row == FRMCPOCKET_THROUGH_CLUE_PROCESSED ||
                     row == FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS ||
                     row == FRMCPOCKET_BLIND_PHASETWO_FACES_TO_PROCESS ||
                     row == FRMCPOCKET_PROFILER_CLUSTERS_TO_PROCESS ||
                     row == FRMCPOCKET_PROFILER_CLUSTER_PROCESSED;
  // Recording comes before the throw and the stop, so the code that triggers either is in the log
  // as well.
  events.push_back({row, code, data, count && data ? *static_cast<int*>(data) : 0});
  if (!progress) return 1;
  ++m_progress;
  if (throwAt > 0 && m_progress == throwAt) throw std::runtime_error("host failed");
  // m_seen grows only when the row matches. After StopAt(row, 2) the first such code gets 1, the
  // second 0 and later ones 1 again.
  if (row == m_stopRow && ++m_seen == m_stopNth) return 0;
  return 1;
}

std::vector<int> RecordingHost::Rows() const {
  std::vector<int> rows;
  for (const Event& e : events) {
    if (e.row >= 0) rows.push_back(e.row);
  }
  return rows;
}

// Passing -1 counts the codes that came from other modules.
int RecordingHost::Count(int row) const {
  int n = 0;
  for (const Event& e : events) n += e.row == row ? 1 : 0;
  return n;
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

// A wrong count is a non-fatal failure, so the test goes on with tag 0 in place of a face.
int FaceWhere(const MOD_BODY& body, const FaceTest& test) {
  const std::vector<int> found = FacesWhere(body, test);
  EXPECT_EQ(found.size(), 1u);
  return found.size() == 1 ? found[0] : 0;
}

FaceTest PlaneAt(int axis, double value, int sign) {
  return [=](const MOD_FACE& f) {
    if (f.analytic_type() != mil_surf_plane) return false;
    const FRUnitVector n = f.planar_normal();
    const FRBox b = f.get_box();
    // Both ends of the face's box must sit at the value, which separates parallel planes: a floor
    // at z = 0.020 passes for 0.02, while the block's top at 0.030 does not.
    return std::fabs(n[axis] - sign) < 1e-9 && std::fabs(b.low()[axis] - value) < 1e-7 &&
           std::fabs(b.high()[axis] - value) < 1e-7;
  };
}

FaceTest Holding(const FRPosition& point) {
  return [=](const MOD_FACE& f) { return f.isOnFace(point, 0) == 1; };
}

FaceTest Both(const FaceTest& a, const FaceTest& b) {
  return [=](const MOD_FACE& f) { return a(f) && b(f); };
}

// The modeler reports a drilled hole's wall under the cone type, so that is what is tested.
// Nothing here tells a tapered cone from a cylinder.
FaceTest Cylindrical() {
  return [](const MOD_FACE& f) { return f.analytic_type() == mil_surf_cone; };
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

// The arguments are copies, so sorting leaves the caller's order alone. Duplicates count: {1, 1,
// 2} does not equal {1, 2}.
bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

int SessionParts() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_SESSION_ask_parts(&n, &parts), 0);
  // The kernel allocates the array of tags for the caller, who must free it even when only the
  // count is wanted.
  PK_MEMORY_free(parts);
  return n;
}

double SheetArea(int sheet) {
  // Tag 0 means no sheet and measures as zero area, so a pocket without a profile can be passed
  // straight in.
  if (sheet == 0) return 0.0;
  MODENT_LIST faces;
  (void)MOD_BODY(sheet).all_faces(faces);
  double area = 0.0;
  for (int i = 0; i < faces.num_ents(); ++i) area += MOD_FACE(faces.get(i)).area();
  return area;
}

FRPosition BoxLow(int body) { return MOD_BODY(body).get_box().low(); }
FRPosition BoxHigh(int body) { return MOD_BODY(body).get_box().high(); }

}  // namespace fr::pocket_test
