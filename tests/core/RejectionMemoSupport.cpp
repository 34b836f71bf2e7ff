/*
 * Turns a recognition run into text, so that two runs can be compared as strings. RecordRun opens
 * the body, runs the recogniser and reads each feature back through the result list, which has to
 * happen before that list is deleted and the body closed. The comparison records the same body
 * twice, memo off and then on, and checks the texts and the loop's counts against each other.
 */
#include "RejectionMemoSupport.h"

#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fr::core_test {

namespace {

// Twelve significant digits hide rounding noise: 0.1 + 0.2 and 0.3 both give "0.3".
std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", value);
  return buffer;
}

std::string Volume(int body) {
  double volume = 0.0;
  // No body, or a volume that can't be had, is written as "-", so it differs from a real solid.
  if (!body || !MOD_BODY(body).volume(volume)) return "-";
  return Number(volume) + " m3, " + std::to_string(MOD_BODY(body).num_faces()) + " faces";
}

std::string Feature(const void* list, int id) {
  FEA_TYPE type = FEA_NO_TYPE;
  FEA_SUB_TYPE subType = FEA_NO_SUB_TYPE;
  VOLUME_TYPE volume = VOLUME_NOT_SET;
  (void)afr_get_atomic_feattype(list, id, type, subType, volume);
  std::string out = "feature " + std::to_string(id) + " type " + std::to_string(type) + "/" +
                    std::to_string(subType) + "/" + std::to_string(volume) + "\n  created";
  // Faces and interactions count from 1, unlike the feature positions in RecordRun, which start at
  // 0.
  for (int j = 1; j <= afr_get_nof_created_faces(list, id); ++j)
    out += " " + std::to_string(afr_get_created_face_on_part(list, id, j)) + ":" +
           std::to_string(afr_get_created_facetype(list, id, j));
  out += "\n  shared";
  for (int j = 1; j <= afr_get_nof_shared_faces(list, id); ++j)
    out += " " + std::to_string(afr_get_shared_face_on_part(list, id, j)) + ":" +
           std::to_string(afr_get_shared_facetype(list, id, j));
  double depth = 0.0, axis[3] = {0.0, 0.0, 0.0};
  if (afr_get_feature_depth(list, id, depth)) out += "\n  depth " + Number(depth);
  if (afr_get_feature_axis(list, id, axis))
    out += "\n  axis " + Number(axis[0]) + " " + Number(axis[1]) + " " + Number(axis[2]);
  out += "\n  solid " + Volume(afr_get_atomic_featsolid(list, id)) + "\n  interactions";
  for (int k = 1, n = afr_get_interacting_featcount(list, id); k <= n; ++k) {
    int other = 0;
    INTER_TYPE kind{};
    if (afr_get_interacting_featinfo(list, id, k, other, kind))
      out += " " + std::to_string(other) + ":" + std::to_string(kind);
  }
  return out + "\n";
}

}  // namespace

RunRecord RecordRun(PK_BODY_t body, bool memo) {
  fr::core::RecognitionRun run;
  run.rememberRejections = memo;
  RunRecord record;
  // When this fails the text stays empty, which the comparison relies on.
  if (afr_initialize(body, "test") == 1) {
    int resultBody = 0;
    void* result = nullptr;
    const int n = fr::core::RecogniseAtomicFeatures(body, resultBody, result, run);
    record.counts = run.counts;
    record.text = std::to_string(n) + " features, result body " + Volume(resultBody) + "\n";
    for (int i = 0; i < n; ++i) record.text += Feature(result, afr_get_atomic_featureID(result, i));
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
  }
  return record;
}

fr::core::LoopCounts ExpectTheSameRunWithAndWithoutTheMemo(PK_BODY_t body) {
  const RunRecord without = RecordRun(body, false);
  const RunRecord with = RecordRun(body, true);
  // Two runs that both failed to open would otherwise compare as equal.
  EXPECT_FALSE(without.text.empty());
  EXPECT_EQ(with.text, without.text);
  EXPECT_EQ(with.counts.fills, without.counts.fills);
  EXPECT_EQ(without.counts.remembered, 0);
  // With 5 rejected builds in the first run, 3 built and 2 remembered in the second balance.
  EXPECT_EQ(with.counts.rejectedBuilds + with.counts.remembered, without.counts.rejectedBuilds);
  return with.counts;
}

}  // namespace fr::core_test
