/*
 * Builds the solid of a depression or protrusion and combines it with a body. The sweep helpers
 * measure the side faces against the profile to get depth and draft and leave the swept solid in
 * m_solid; CreateFromFaces has the kernel close the faces instead, and SweepLoopAndApply sweeps a
 * given loop along a given vector. These routes end in the virtual ApplyToBody, which the derived
 * classes pass to Combine with their own boolean and failure code, so m_solid must be filled
 * before it is called.
 */
#include "interactive/volume/VFeature.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "interactive/detail/IfrTopology.h"

#include <cmath>
#include <memory>

using namespace fr::interactive;

namespace {

int& VolumeIntrusionTest() {
  static int on = 0;
  return on;
}

// The primary and secondary offsets of the side faces against the base, and theta.
struct Offsets {
  bool primary = false, secondary = false;
  FRVector primaryOffset, secondaryOffset;
  double theta = 0.0;
};

// Reduces the side faces to the shortest offset of either kind and one angle. Theta comes from
// faces sharing an edge with the base, the last such face winning. It is stored before a missing
// offset is skipped, so a face without an offset can still supply it.
Offsets MeasureSides(const MOD_FACE& base, const AFR_Lin_List& faces, int from, int mode) {
  Offsets out;
  for (int i = from; i < faces.num_entry(); ++i) {
    const MOD_FACE side = RecordAt(faces, i)->GetFace();
    double angle = 0.0;
    int flag = 1;
    const std::unique_ptr<FRVector> offset(MeasureSideFaceOffset(base, side, angle, flag, mode));
    int unused = -1;
    if (FacesShareEdge(base, side, unused)) out.theta = angle;
    if (!offset) continue;
    if (flag == 1) {
      if (!out.primary || offset->len() < out.primaryOffset.len()) out.primaryOffset = *offset;
      out.primary = true;
    } else {
      if (!out.secondary || offset->len() < out.secondaryOffset.len()) {
        out.secondaryOffset = *offset;
      }
      out.secondary = true;
    }
  }
  return out;
}

// The primary offset may exceed the secondary by at most FR_RESABS. Against a secondary length of
// 8, a primary of 5 passes and one of 10 fails; without a secondary, a primary is enough.
bool Accepted(const Offsets& offsets) {
  if (!offsets.primary) return false;
  return !(offsets.secondary &&
           offsets.primaryOffset.len() > offsets.secondaryOffset.len() + FR_RESABS);
}

double Volume(const MOD_BODY& body) {
  double v = 0.0;
  return body.isNULL() || !body.volume(v) ? 0.0 : v;
}

int Notify(int row, int tag) {
  int data = tag;
  return afr_notify_application(FRCommonCallBack.MessageCode(row), &data);
}

}  // namespace

void fr::interactive::VFeatureSetVolumeIntrusionTest(int on) { VolumeIntrusionTest() = on ? 1 : 0; }
int fr::interactive::VFeatureGetVolumeIntrusionTest() { return VolumeIntrusionTest(); }

VFeature::~VFeature() {
  for (int i = m_faces.num_entry() - 1; i >= 0; --i) delete RecordAt(m_faces, i);
  m_faces.clear();
}

void VFeature::SetFaces(const AFR_Lin_List& faces) {
  // A record present in both lists must survive, so the old ones missing from the new list are
  // deleted before the list is replaced.
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    if (!faces.find(m_faces[i])) delete RecordAt(m_faces, i);
  }
  m_faces = faces;
}

int VFeature::AddFace(VFaceRecord* record) {
  if (!record) return 0;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    if (RecordAt(m_faces, i)->IsSame(*record)) return 0;
  }
  m_faces.push(record);
  return 1;
}

void VFeature::AddFaces(const AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) (void)AddFace(RecordAt(records, i));
}

void VFeature::SetLoop(const MOD_LOOP& loop) {
  m_loop = loop;
  const FRUnitVector normal = loop.face().planar_normal();
  m_direction = m_volumeType == 1 ? -normal : normal;
}

void VFeature::GetOwnerBody(MOD_BODY& body) const {
  if (m_faces.num_entry() == 0) return;
  body = RecordAt(m_faces, 0)->GetFace().body();
}

// Faces are compared position by position, so the same faces in another order count as different.
// Depth, draft, loop and solid play no part.
int VFeature::IsEqual(const VFeature& other) const {
  if (m_volumeType != other.m_volumeType || m_faces.num_entry() != other.m_faces.num_entry()) {
    return 0;
  }
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    if (!RecordAt(m_faces, i)->IsSame(*RecordAt(other.m_faces, i))) return 0;
  }
  return 1;
}

int VFeature::AddToList(AFR_Lin_List& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (static_cast<VFeature*>(features[i])->IsEqual(*this)) return 0;
  }
  features.push(this);
  return 1;
}

int VFeature::CreateBySweep(MOD_BODY& body) {
  const int swept = m_fromLoop ? (SweepFromLoop() != 0) : (SweepFromFaces() == 1);
  if (!swept) return 0;
  return ApplyToBody(body);
}

int VFeature::CreateFromFaces(MOD_BODY& body) {
  MODENT_LIST tags;
  CollectFaceTags(tags, m_faces);
  m_solid = MOD_BODY::create_solid(tags, 1);
  if (m_solid.isNULL()) return 0;
  return ApplyToBody(body);
}

int VFeature::SweepLoopAndApply(const MOD_LOOP& loop, MOD_BODY& body, const FRVector& vector,
                                const double* draft) {
  m_depth = vector.len();
  // Without a draft pointer the angle stored earlier stays in force for the sweep.
  if (draft) m_draftAngle = *draft;
  m_loop = loop;
  MOD_FACE ends[2];
  m_solid = loop.sweep(vector, m_draftAngle, ends);
  return ApplyToBody(body);
}

// With the volumetric test on, the boolean is first tried on copies, so a feature that fails the
// check leaves body untouched. The real boolean also consumes a copy, which keeps m_solid
// available to the feature afterwards.
int VFeature::Combine(MOD_BODY& body, bool unite, int checkFailure) {
  if (m_solid.isNULL() || body.isNULL()) return 0;
  if (VolumeIntrusionTest()) {
    MOD_BODY solidCopy = m_solid.copy();
    MOD_BODY bodyCopy = body.copy();
    const double vf = Volume(solidCopy);
    const double vb = Volume(bodyCopy);
    const bool combined =
        unite ? bodyCopy.unite(solidCopy) != 0 : bodyCopy.subtract(solidCopy) != 0;
    if (!combined) {
      if (!solidCopy.isNULL()) (void)solidCopy.delete_body();
      if (!bodyCopy.isNULL()) (void)bodyCopy.delete_body();
      return 0;
    }
    const double after = Volume(bodyCopy);
    (void)bodyCopy.delete_body();
    // A feature solid without volume cannot show the body's change: the check fails.
    if (vf <= 0.0) return checkFailure;
    const double change = unite ? after - vb : vb - after;
    // Only a shortfall above half a percent fails. Uniting a solid of volume 200 with a body of
    // 1000 to reach 1199.5 falls short by 0.25 percent and passes; reaching 1190 falls short by 5
    // percent and returns checkFailure.
    if ((vf - change) / vf * 100.0 > 0.5) return checkFailure;
  }
  MOD_BODY tool = m_solid.copy();
  if (tool.isNULL()) return 0;
  const int solidTag = m_solid.data();
  const int bodyTag = body.data();
  // The boolean is guarded: a failure leaves the body as it was.
  const bool combined = unite ? body.unite(tool) != 0 : body.subtract(tool) != 0;
  if (!combined) return 0;
  const int first = unite ? FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT
                          : FRCommonCallBackRows::POST_SUPPRESSION;
  const int second = unite ? FRCommonCallBackRows::POST_SUPPRESSION
                           : FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT;
  // The tag belongs to the message, not to its place in the order: unite and subtract send the two
  // messages in opposite order, but the extract message carries the solid and the suppression
  // message the body in both cases.
  const auto tagFor = [&](int row) {
    return row == FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT ? solidTag : bodyTag;
  };
  // A zero answer to the first message keeps the second from being sent. The answer to the update
  // message below is ignored.
  if (!Notify(first, tagFor(first)) || !Notify(second, tagFor(second))) return -1;
  (void)Notify(FRCommonCallBackRows::TEST_GENAFR_UPDATE_DOC_SOLID, bodyTag);
  return 1;
}

int DepressionFeature::ApplyToBody(MOD_BODY& body) { return Combine(body, true, 4); }
int ProtrusionFeature::ApplyToBody(MOD_BODY& body) { return Combine(body, false, 5); }

int FindProfileDepth(const AFR_Lin_List& faces, MOD_FACE& base, FRVector& offset, double& angle,
                     int mode) {
  if (faces.num_entry() == 0) return 0;
  // A null base is filled in for the caller, who goes on to use it as the profile face. Measuring
  // starts at record 1 because record 0 is taken to be that face.
  if (base.isNULL()) base = RecordAt(faces, 0)->GetFace();
  const Offsets offsets = MeasureSides(base, faces, 1, mode);
  // The angle is handed back even when the offsets are refused, whereas offset is written only on
  // success.
  angle = offsets.theta;
  if (!Accepted(offsets)) return 0;
  offset = offsets.primaryOffset;
  return 1;
}

namespace {

// Sweep from the faces; protrusion reverses the normal and mirrors the draft.
int SweepFeatureFromFaces(VFeature& feature, bool protrusion, MOD_LOOP& loop, MOD_BODY& solid,
                          double& depth, double& draft, FRUnitVector& direction) {
  const AFR_Lin_List faces = feature.GetFaces();
  if (faces.num_entry() < 2) return 0;
  const MOD_FACE first = RecordAt(faces, 0)->GetFace();
  FRVector vector;
  if (IsClosedSideFace(first)) {
    double alpha = 0.0;
    if (!SweepOfClosedSideFace(first, vector, loop, alpha)) return 0;
    draft = protrusion ? 3.0 * FR_PI / 2.0 - alpha : alpha - FR_PI / 2.0;
  } else {
    MOD_FACE base;
    FRVector offset;
    double theta = 0.0;
    if (!FindProfileDepth(faces, base, offset, theta, protrusion ? 1 : 0)) return 0;
    loop = FirstExternalLoop(base);
    double unused = 0.0;
    // This call is a gate: a result of 0 ends the sweep, while the angle it finds is dropped in
    // favour of the one derived from theta.
    if (!LoopDraftAngle(loop, unused, 1)) return 0;
    const FRUnitVector normal = base.planar_normal();
    direction = protrusion ? -normal : normal;
    depth = offset.len();
    vector = depth * FRVector(direction);
    // The two kinds mirror each other about pi/2. A theta of pi gives pi/2, no taper, for both; pi
    // + 0.1 gives pi/2 + 0.1 for a depression and pi/2 - 0.1 for a protrusion.
    draft = protrusion ? 3.0 * FR_PI / 2.0 - theta : theta - FR_PI / 2.0;
  }
  MOD_FACE ends[2];
  solid = loop.sweep(vector, draft, ends);
  // The 1 says that the sweep was run, not that it gave a solid; Combine turns a null m_solid into
  // 0.
  return 1;
}

int SweepFeatureFromLoop(const VFeature& feature, bool protrusion, MOD_BODY& solid, double& depth,
                         double& draft) {
  const MOD_LOOP loop = feature.GetLoop();
  // The base is the loop's own face rather than a list entry, so measuring starts at record 0. The
  // mode values are the reverse of those in the face-based sweep.
  const Offsets offsets = MeasureSides(loop.face(), feature.GetFaces(), 0, protrusion ? 0 : 1);
  if (!Accepted(offsets)) return 0;
  // Here a theta of pi gives -pi/2 for both kinds, which again means no taper.
  draft = protrusion ? FR_PI / 2.0 - offsets.theta : offsets.theta - 3.0 * FR_PI / 2.0;
  depth = offsets.primaryOffset.len();
  MOD_FACE ends[2];
  // The measured offset itself is the sweep path, whereas the face-based sweep takes only its
  // length and follows the profile normal.
  solid = loop.sweep(offsets.primaryOffset, draft, ends);
  return 1;
}

}  // namespace

int DepressionFeature::SweepFromFaces() {
  return SweepFeatureFromFaces(*this, false, m_loop, m_solid, m_depth, m_draftAngle, m_direction);
}

int ProtrusionFeature::SweepFromFaces() {
  return SweepFeatureFromFaces(*this, true, m_loop, m_solid, m_depth, m_draftAngle, m_direction);
}

int DepressionFeature::SweepFromLoop() {
  return SweepFeatureFromLoop(*this, false, m_solid, m_depth, m_draftAngle);
}

int ProtrusionFeature::SweepFromLoop() {
  return SweepFeatureFromLoop(*this, true, m_solid, m_depth, m_draftAngle);
}
