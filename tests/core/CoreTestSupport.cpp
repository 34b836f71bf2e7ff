/*
 * Gives the core tests their session setup, their ways of picking faces by position, and scoped
 * helpers that undo themselves. Each test starts from a reset kernel session and ends by
 * terminating the chamfer and fillet session, with any recognised blends released before that.
 * Face lookups on a kernel body all go through one search over its faces, while a face model is
 * searched through its own records. A recognition run owns both the open core and the result, so
 * ids taken from it are good only while it lives.
 */
#include "CoreTestSupport.h"

#include "base/messages/FRNotificationHub.h"
#include "blends/CflSession.h"
#include "blends/extractor/AfrMessages.h"
#include "core/AfrAdjacency.h"
#include "core/AfrFilletedFeature.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrRecognition.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <ostream>

namespace fr::core_test {

AFRList<int> FacesOf(PK_BODY_t body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  AFRList<int> list;
  for (int i = 0; i < faces.num_ents(); ++i) list.push(faces.get(i));
  return list;
}

// The first hit wins, so a point on an edge would match whichever neighbour the kernel lists
// first. Choose points strictly inside a face.
MOD_FACE FaceAt(const MOD_BODY& body, double x, double y, double z) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.isOnFace(FRPosition(x, y, z), 0) == 1) return f;
  }
  return MOD_FACE();
}

int FaceAtPoint(PK_BODY_t body, double x, double y, double z) {
  return FaceAt(MOD_BODY(body), x, y, z).data();
}

// Points on the same face collapse into one entry, and a point on no face adds 0, which makes a
// mismatch with real face tags visible.
std::set<int> FacesAt(PK_BODY_t body, const std::vector<Point>& points) {
  std::set<int> faces;
  for (const Point& p : points) faces.insert(FaceAtPoint(body, p.x, p.y, p.z));
  return faces;
}

// Uses EXPECT because a fatal assertion returns a value and can't stand in a constructor;
// recognition is therefore still tried after a failed opening, and callers check n.
Recognised::Recognised(PK_BODY_t part) : body(part) {
  EXPECT_EQ(afr_initialize(body, "test"), 1);
  n = afr_recog_atomic_features(body, resultBody, result);
}

// The result is deleted first, while the core that produced it is still open.
Recognised::~Recognised() {
  (void)afr_delete_atomic_features(result);
  (void)afr_terminate(body);
}

int Recognised::Id(int index) const { return afr_get_atomic_featureID(result, index); }

// Face positions run from 1 up to and including the count, whereas Id takes an index from 0. A
// negative kind lets every face type through.
std::set<int> Recognised::Created(int id, int kind) const {
  std::set<int> out;
  for (int j = 1; j <= afr_get_nof_created_faces(result, id); ++j)
    if (kind < 0 || afr_get_created_facetype(result, id, j) == kind)
      out.insert(afr_get_created_face_on_part(result, id, j));
  return out;
}

std::set<int> Recognised::Shared(int id) const {
  std::set<int> out;
  for (int j = 1; j <= afr_get_nof_shared_faces(result, id); ++j)
    out.insert(afr_get_shared_face_on_part(result, id, j));
  return out;
}

// Packs the three values as integers so that one comparison checks them together and prints them
// all on failure.
std::vector<int> Recognised::Type(int id) const {
  FEA_TYPE t = FEA_NO_TYPE;
  FEA_SUB_TYPE s = FEA_NO_SUB_TYPE;
  VOLUME_TYPE v = VOLUME_NOT_SET;
  EXPECT_EQ(afr_get_atomic_feattype(result, id, t, s, v), 1);
  return {t, s, v};
}

// The sample points limit the slots this can judge: its floor must stay above z = 0.01 at x =
// 0.05, and its mouth must lie between x = 0.01 and x = 0.09. A failed ASSERT leaves this helper
// only, not the calling test.
void ExpectOneThroughSlot(PK_BODY_t body, const std::set<int>& created) {
  const std::set<int> shared = {
      FaceAtPoint(body, 0.05, 0.0, 0.01), FaceAtPoint(body, 0.05, 0.06, 0.01),
      FaceAtPoint(body, 0.01, 0.03, 0.04), FaceAtPoint(body, 0.09, 0.03, 0.04)};
  Recognised run(body);
  ASSERT_EQ(run.n, 1);
  const int id = run.Id(0);
  EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_SLOT, FEA_THROUGH, VOLUME_DEPRESSION}));
  EXPECT_EQ(run.Created(id), created);
  EXPECT_EQ(run.Shared(id), shared);
}

void BlendTest::TearDown() {
  for (PK_BODY_t body : bodies) ReleaseBlendsOfFaces(FacesOf(body));
  CoreTest::TearDown();
}

// A body is remembered only once recognition has succeeded, since the assertion returns early
// otherwise.
void BlendTest::Recognise(PK_BODY_t body) {
  ASSERT_EQ(RecogniseBlendsOfBody(body), 1);
  bodies.push_back(body);
}

void CoreTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

void CoreTest::TearDown() { (void)CflTerminateSession(); }

// The old state must be read before the new one is set. For a control without an integer state the
// read writes nothing and m_old stays 0.
ControlScope::ControlScope(AFR_CONTROL_TYPE type, int value) : m_type(type) {
  (void)afr_get_control_state(type, m_old);
  (void)afr_set_control_state(type, value);
}

ControlScope::~ControlScope() { (void)afr_set_control_state(m_type, m_old); }

RecordingHost::RecordingHost(Rule rule) : m_rule(std::move(rule)) {}

// The code is recorded before the rule runs, so the rule can already count it. Calling an empty
// std::function would throw, hence the test.
int RecordingHost::Run(const FRCallBack& event) {
  codes.push_back(event.GetCallBackCode());
  return m_rule ? m_rule(event.GetCallBackCode()) : 1;
}

int AfrCode(int row) { return FRAfrCallBack.MessageCode(row); }

std::unique_ptr<AFR_BODY> Classified(PK_BODY_t body) {
  auto model = std::make_unique<AFR_BODY>(MOD_BODY(body));
  EXPECT_EQ(model->Initialise(), 1);
  return model;
}

AFR_FACE* FaceAt(const AFR_BODY& body, double x, double y, double z) {
  for (int i = 0; i < body.GetFaceCount(); ++i) {
    AFR_FACE* face = body.GetFace(i);
    if (face->GetFace().isOnFace(FRPosition(x, y, z), 0) == 1) return face;
  }
  return nullptr;
}

// Duplicates vanish here, so comparing the set's size with the list's count reveals a repeated
// entry.
std::set<AFR_FACE*> Entries(const AFR_Lin_List& list) {
  std::set<AFR_FACE*> out;
  for (int i = 0; i < list.num_entry(); ++i) out.insert(GetListEntry(list, i));
  return out;
}

// Filled by position, so the order must match the struct's fields; all are integers, and a swapped
// pair would compile unnoticed.
Signature SignatureOf(const AFR_FACE& f) {
  return {f.GetDts1(), f.GetDts3(),   f.GetDts4(),   f.GetDts5(),     f.GetDts6(),    f.GetDfs0(),
          f.GetDfs1(), f.GetDfs3Cx(), f.GetDfs3Cv(), f.GetFaceType(), f.GetClueType()};
}

// A field added to Signature must be added here too, or differences in it go unseen.
bool operator==(const Signature& a, const Signature& b) {
  return a.dts1 == b.dts1 && a.dts3 == b.dts3 && a.dts4 == b.dts4 && a.dts5 == b.dts5 &&
         a.dts6 == b.dts6 && a.dfs0 == b.dfs0 && a.dfs1 == b.dfs1 && a.dfs3Cx == b.dfs3Cx &&
         a.dfs3Cv == b.dfs3Cv && a.faceType == b.faceType && a.clueType == b.clueType;
}

// GoogleTest finds this operator through the namespace and uses it to print signatures that
// differ.
std::ostream& operator<<(std::ostream& os, const Signature& s) {
  return os << "{dts1 " << s.dts1 << ", dts3 " << s.dts3 << ", dts4 " << s.dts4 << ", dts5 "
            << s.dts5 << ", dts6 " << s.dts6 << ", dfs0 " << s.dfs0 << ", dfs1 " << s.dfs1
            << ", dfs3 " << s.dfs3Cx << "/" << s.dfs3Cv << ", face type " << s.faceType << ", clue "
            << s.clueType << "}";
}

}  // namespace fr::core_test
