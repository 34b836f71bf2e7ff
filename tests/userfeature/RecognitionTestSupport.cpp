/*
 * Builds blocks with pockets, picks their faces by bounding region and turns face lists into
 * templates for tests that run recognition. Faces travel as plain vectors between the selection
 * functions and become an AFRList when the template data is made. The host's log sits in one
 * function-local static, because the callback is a bare function with no object to reach. All
 * recorders therefore share that log, and constructing a new one clears what an earlier one
 * gathered.
 */
#include "RecognitionTestSupport.h"

#include "UserFeatureTestSupport.h"
#include "base/geometry/FRBox.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/UserFeatureFixtures.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfEntityMap.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfRecognition.h"
#include "userfeature/UdfTemplateData.h"

#include <algorithm>
#include <cstdarg>

namespace fr::userfeature_test {

namespace {

struct RecorderState {
  std::vector<int> codes;
  bool stop = false;
};

RecorderState& Recorder() {
  static RecorderState state;
  return state;
}

int RecordingHost(int code, ...) {
  Recorder().codes.push_back(code);
  if (Recorder().stop && code == FRUdfProgress.MessageCode(FRUdfProgressRows::UDF_CALLBACK))
    return 0;
  return 1;
}

}  // namespace

std::vector<int> FacesWithin(const MOD_BODY& body, double x0, double y0, double z0, double x1,
                             double y1, double z1) {
  constexpr double kSlack = 1e-6;
  std::vector<int> out;
  for (const int f : Faces(body)) {
    const FRBox b = MOD_FACE(f).get_box();
    if (b.low()[0] > x0 - kSlack && b.low()[1] > y0 - kSlack && b.low()[2] > z0 - kSlack &&
        b.high()[0] < x1 + kSlack && b.high()[1] < y1 + kSlack && b.high()[2] < z1 + kSlack) {
      out.push_back(f);
    }
  }
  return out;
}

AFRList<int> ToList(const std::vector<int>& faces) {
  AFRList<int> list;
  for (const int f : faces) list.append(f);
  return list;
}

std::vector<int> Sorted(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  std::sort(out.begin(), out.end());
  return out;
}

int MakePocketBlock(const std::vector<Pocket>& pockets, double fillet) {
  std::vector<fixtures::UdfBox> cuts;
  for (const Pocket& p : pockets) {
    // The cut runs 0.001 past the block's top, so the cutter has no face lying in the top plane.
    // Pocket A, 0.005 deep, is cut from z 0.025 to 0.031.
    cuts.push_back({p.x0, p.y0, kBlockZ - p.depth, p.x1, p.y1, kBlockZ + 0.001});
  }
  return fixtures::makeCutBlock(kBlockX, kBlockY, kBlockZ, cuts, {}, fillet);
}

std::vector<int> PocketFaces(const MOD_BODY& body, const Pocket& p) {
  // The region ends at the top plane, yet the top face stays out because its box spans the whole
  // block in x and y.
  return FacesWithin(body, p.x0, p.y0, kBlockZ - p.depth, p.x1, p.y1, kBlockZ);
}

int TopFace(const MOD_BODY& body) { return FaceFlatAt(body, 2, kBlockZ); }

std::unique_ptr<UdfFacesetTemplate> MakeTemplate(int body, const std::vector<int>& faces,
                                                 const char* name,
                                                 const UdfTemplateOptions* options) {
  const UdfEntityMap map;
  const UdfFacesetTemplateData data(body, ToList(faces), name, options, &map);
  UdfFacesetTemplate* made = nullptr;
  if (!UdfCreateTemplate(&data, &made).IsOk()) return nullptr;
  return std::unique_ptr<UdfFacesetTemplate>(made);
}

HostRecorder::HostRecorder(bool stopAtCallback) : m_registration(&RecordingHost) {
  // The registration member is already in place here. The state is replaced before stop is set,
  // since a fresh state puts stop back to false.
  Recorder() = RecorderState();
  Recorder().stop = stopAtCallback;
}

int HostRecorder::Count(int code) const {
  return static_cast<int>(std::count(Recorder().codes.begin(), Recorder().codes.end(), code));
}

const std::vector<int>& HostRecorder::Codes() const { return Recorder().codes; }

}  // namespace fr::userfeature_test
