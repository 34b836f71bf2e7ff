/*
 * Forwards the calls made on result objects to the recognition records behind them. A result
 * stores no values here: it asks As for its record in the class it needs, and a setter does
 * nothing when that gives null, while a getter answers a fixed default or leaves the caller's
 * lists alone. Supports are results on the outside and records on the inside, so they pass through
 * SMFRResultsToRecords on the way in and SMFRRecordsToResults on the way out. Vectors cross as
 * plain arrays of three doubles, and recreation information is kept on the record.
 */
#include "sheetmetal/infrastructure/SMFRFeature.h"

#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"

namespace {

// The array bound in the parameter is not checked by the compiler; callers must pass at least
// three doubles.
FRUnitVector UnitOf(const double v[3]) { return FRUnitVector(v[0], v[1], v[2]); }

// Fills exactly three doubles, so the caller's buffer must have room for them.
void Write(const FRVector& v, double out[3]) {
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

// The record's recreation information as the leaf's class, or null.
template <class Info>
Info* InfoOf(const SMFRFeatureData* record) {
  // The record holds its information by base class. The dynamic cast gives null both when none is
  // set and when it is of another class, so callers need no check of their own.
  return record ? dynamic_cast<Info*>(record->GetRecreationInfo()) : nullptr;
}

// With a null record nothing takes the information over, and it stays with the caller.
void SetInfo(SMFRFeatureData* record, SMFRRecreationInfo* info) {
  if (record) record->SetRecreationInfo(info);
}

}  // namespace

// ---- SMFRFeature ----

int SMFRFeature::GetType() const { return m_data ? m_data->GetType() : 0; }
// Codes are the numeric class codes of the records, for example 3 for a bend and 4 for a
// cylindrical one. IsTypeOf also accepts the codes of base classes, so a cylindrical bend answers
// 1 to both 3 and 4. Without a record no code matches.
int SMFRFeature::IsTypeOf(const int& code) const { return m_data ? m_data->IsTypeOf(code) : 0; }
// Accepts the record's own code only: a cylindrical bend answers 1 to 4 but 0 to 3.
int SMFRFeature::IsExactType(const int& code) const {
  return m_data ? m_data->IsExactType(code) : 0;
}
// -1 stands for a result without a record.
int SMFRFeature::GetId() const { return m_data ? m_data->GetFeatureId() : -1; }

void SMFRFeature::SetTopEntities(const AFRList<SMFREntity*>& entities) {
  if (m_data) m_data->SetTopEntities(entities);
}
// Without a record the caller's list keeps what it held, so pass an empty list if old contents
// could be mistaken for an answer. The other entity getters behave the same way.
void SMFRFeature::GetTopEntities(AFRList<SMFREntity*>& entities) const {
  if (m_data) m_data->GetTopEntities(entities);
}
void SMFRFeature::SetBottomEntities(const AFRList<SMFREntity*>& entities) {
  if (m_data) m_data->SetBottomEntities(entities);
}
void SMFRFeature::GetBottomEntities(AFRList<SMFREntity*>& entities) const {
  if (m_data) m_data->GetBottomEntities(entities);
}
void SMFRFeature::SetLateralEntities(const AFRList<SMFREntity*>& entities) {
  if (m_data) m_data->SetLateralEntities(entities);
}
void SMFRFeature::GetLateralEntities(AFRList<SMFREntity*>& entities) const {
  if (m_data) m_data->GetLateralEntities(entities);
}
void SMFRFeature::SetOtherEntities(const AFRList<SMFREntity*>& entities) {
  if (m_data) m_data->SetOtherEntities(entities);
}
void SMFRFeature::GetOtherEntities(AFRList<SMFREntity*>& entities) const {
  if (m_data) m_data->GetOtherEntities(entities);
}

// Records come out in a local list first because the caller's list holds results, a different
// type. The assignment then replaces what the caller's list contained.
void SMFRFeature::GetSupportedFeatures(AFRList<SMFRFeature*>& features) const {
  if (!m_data) return;
  AFRList<SMFRFeatureData*> records;
  m_data->GetSupportedFeatures(records);
  features = SMFRRecordsToResults(records);
}

// ---- Wall ----

void SMFRWall::SetWallDirection(const double direction[3]) {
  if (auto* wall = As<SMFRWallData>()) wall->SetWallDirection(UnitOf(direction));
}
// Writes all three components even without a wall record, then from a default FRVector. The bend
// and hole axis getters differ: they leave the array untouched in that case.
void SMFRWall::GetWallDirection(double direction[3]) const {
  const auto* wall = As<SMFRWallData>();
  Write(wall ? FRVector(wall->GetWallDirection()) : FRVector(), direction);
}
// The wall's supports carry no orientations, unlike those of bends, flanges and stamps.
void SMFRWall::SetSupport(const AFRList<SMFRFeature*>& supports) {
  if (auto* wall = As<SMFRWallData>()) wall->SetSupport(SMFRResultsToRecords(supports));
}
// The early return leaves the caller's list as it was; otherwise its contents are replaced.
void SMFRWall::GetSupport(AFRList<SMFRFeature*>& supports) const {
  const auto* wall = As<SMFRWallData>();
  if (!wall) return;
  AFRList<SMFRFeatureData*> records;
  wall->GetSupport(records);
  supports = SMFRRecordsToResults(records);
}
void SMFRWall::SetRecreationInfo(SMFRWallRecreationInfo* info) {
  SetInfo(As<SMFRWallData>(), info);
}
// Null when there is no wall record, no information on it, or information of another class.
SMFRWallRecreationInfo* SMFRWall::GetRecreationInfo() const {
  return InfoOf<SMFRWallRecreationInfo>(As<SMFRWallData>());
}

// ---- Bends ----

void SMFRBend::SetBendAngle(double angle) {
  if (auto* bend = As<SMFRBendData>()) bend->SetBendAngle(angle);
}
// The record itself reads -1.0 until an angle is set, so this answer does not tell an unset angle
// from a missing record.
double SMFRBend::GetBendAngle() const {
  const auto* bend = As<SMFRBendData>();
  return bend ? bend->GetBendAngle() : -1.0;
}
void SMFRBend::SetBendAxis(const double axis[3]) {
  if (auto* bend = As<SMFRBendData>()) bend->SetBendAxis(UnitOf(axis));
}
// Without a bend record the array is not written; callers should initialise it.
void SMFRBend::GetBendAxis(double axis[3]) const {
  if (const auto* bend = As<SMFRBendData>()) Write(bend->GetBendAxis(), axis);
}
// Only the supports are converted; the orientation pointers go through as they are and become the
// bend's. The caller must not delete them afterwards, but keeps them when there is no bend record.
void SMFRBend::SetFirstSupport(const AFRList<SMFRFeature*>& supports,
                               const AFRList<int*>& orientations) {
  if (auto* bend = As<SMFRBendData>()) {
    bend->SetFirstSupport(SMFRResultsToRecords(supports), orientations);
  }
}
// Orientations are written straight into the caller's list and still belong to the bend, so they
// must not be deleted. Matching them to the supports by index relies on the conversion keeping the
// order of the records.
void SMFRBend::GetFirstSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const {
  const auto* bend = As<SMFRBendData>();
  if (!bend) return;
  AFRList<SMFRFeatureData*> records;
  bend->GetFirstSupport(records, orientations);
  supports = SMFRRecordsToResults(records);
}
// Same ownership rule as SetFirstSupport, for the opposite side of the bend.
void SMFRBend::SetSecondSupport(const AFRList<SMFRFeature*>& supports,
                                const AFRList<int*>& orientations) {
  if (auto* bend = As<SMFRBendData>()) {
    bend->SetSecondSupport(SMFRResultsToRecords(supports), orientations);
  }
}
// Both output lists stay unchanged without a bend record; the ints handed out remain the bend's.
void SMFRBend::GetSecondSupport(AFRList<SMFRFeature*>& supports,
                                AFRList<int*>& orientations) const {
  const auto* bend = As<SMFRBendData>();
  if (!bend) return;
  AFRList<SMFRFeatureData*> records;
  bend->GetSecondSupport(records, orientations);
  supports = SMFRRecordsToResults(records);
}

void SMFRCylindricalBend::SetBendRadius(double radius) {
  if (auto* bend = As<SMFRCylindricalBendData>()) bend->SetBendRadius(radius);
}
// -1.0 is also what a record holds before its radius is set, so callers can treat both cases as no
// radius known.
double SMFRCylindricalBend::GetBendRadius() const {
  const auto* bend = As<SMFRCylindricalBendData>();
  return bend ? bend->GetBendRadius() : -1.0;
}

// The small radius of the result is the minor radius of the record, and the large one below is the
// major radius. Neither setter compares the two, so the caller must pass them the right way round.
void SMFRConicalBend::SetSmallRadius(double radius) {
  if (auto* bend = As<SMFRConicalBendData>()) bend->SetMinorRadius(radius);
}
double SMFRConicalBend::GetSmallRadius() const {
  const auto* bend = As<SMFRConicalBendData>();
  return bend ? bend->GetMinorRadius() : -1.0;
}
void SMFRConicalBend::SetLargeRadius(double radius) {
  if (auto* bend = As<SMFRConicalBendData>()) bend->SetMajorRadius(radius);
}
double SMFRConicalBend::GetLargeRadius() const {
  const auto* bend = As<SMFRConicalBendData>();
  return bend ? bend->GetMajorRadius() : -1.0;
}

// ---- Flanges ----

int SMFRFlange::GetFlangeType() const {
  // 0 is the answer for a missing flange record.
  const auto* flange = As<SMFRFlangeData>();
  return flange ? flange->GetFlangeType() : 0;
}
// Profile and path are set in one call, so changing one of them means passing the other again.
void SMFRFlange::SetProfileAndPathEntities(const AFRList<SMFREntity*>& profile,
                                           const AFRList<SMFREntity*>& path) {
  if (auto* flange = As<SMFRFlangeData>()) flange->SetProfileAndPathEntities(profile, path);
}
void SMFRFlange::GetProfileAndPathEntities(AFRList<SMFREntity*>& profile,
                                           AFRList<SMFREntity*>& path) const {
  if (const auto* flange = As<SMFRFlangeData>()) flange->GetProfileAndPathEntities(profile, path);
}
// Converts the supports and passes the orientation pointers on unchanged, in the same way as the
// bend setters.
void SMFRFlange::SetSupport(const AFRList<SMFRFeature*>& supports,
                            const AFRList<int*>& orientations) {
  if (auto* flange = As<SMFRFlangeData>()) {
    flange->SetSupport(SMFRResultsToRecords(supports), orientations);
  }
}
// Supports and orientations are filled from one record call; without a flange record neither list
// is touched.
void SMFRFlange::GetSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const {
  const auto* flange = As<SMFRFlangeData>();
  if (!flange) return;
  AFRList<SMFRFeatureData*> records;
  flange->GetSupport(records, orientations);
  supports = SMFRRecordsToResults(records);
}

void SMFREdgeFlange::SetBendRadius(double radius) {
  if (auto* flange = As<SMFREdgeFlangeData>()) flange->SetBendRadius(radius);
}
double SMFREdgeFlange::GetBendRadius() const {
  const auto* flange = As<SMFREdgeFlangeData>();
  return flange ? flange->GetBendRadius() : -1.0;
}
// The record keeps this value as its flange angle; getter and setter both use that name, so what
// is set here is what GetBendAngle reads.
void SMFREdgeFlange::SetBendAngle(double angle) {
  if (auto* flange = As<SMFREdgeFlangeData>()) flange->SetFlangeAngle(angle);
}
// The default is 0.0 here but -1.0 for the radius above, so a test for a missing record has to
// differ between the two.
double SMFREdgeFlange::GetBendAngle() const {
  const auto* flange = As<SMFREdgeFlangeData>();
  return flange ? flange->GetFlangeAngle() : 0.0;
}
// The information lands on the base record's single slot, which InfoOf later reads back by class.
void SMFREdgeFlange::SetRecreationInfo(SMFREdgeFlangeRecreationInfo* info) {
  SetInfo(As<SMFREdgeFlangeData>(), info);
}
SMFREdgeFlangeRecreationInfo* SMFREdgeFlange::GetRecreationInfo() const {
  return InfoOf<SMFREdgeFlangeRecreationInfo>(As<SMFREdgeFlangeData>());
}

// The open hem, closed hem and jog results have the same operations over their records.
#define SMFR_BENT_FLANGE_RESULT(Result, Record, Info)                         \
  void Result::SetBendRadius(double radius) {                                 \
    if (auto* flange = As<Record>()) flange->SetBendRadius(radius);           \
  }                                                                           \
  double Result::GetBendRadius() const {                                      \
    const auto* flange = As<Record>();                                        \
    return flange ? flange->GetBendRadius() : -1.0;                           \
  }                                                                           \
  void Result::SetBendAngle(double angle) {                                   \
    if (auto* flange = As<Record>()) flange->SetBendAngle(angle);             \
  }                                                                           \
  double Result::GetBendAngle() const {                                       \
    const auto* flange = As<Record>();                                        \
    return flange ? flange->GetBendAngle() : 0.0;                             \
  }                                                                           \
  void Result::SetRecreationInfo(Info* info) { SetInfo(As<Record>(), info); } \
  Info* Result::GetRecreationInfo() const { return InfoOf<Info>(As<Record>()); }

// Each use defines six members, so the header must declare all six for the class named first. For
// instance, this one yields SMFROpenHemFlange::SetBendRadius working on SMFROpenHemFlangeData. The
// contour flange macro below leaves out the angle, and the rolled hem macro leaves out the radius
// and angle setters and answers 0.0 instead of -1.0 for a missing radius.
SMFR_BENT_FLANGE_RESULT(SMFROpenHemFlange, SMFROpenHemFlangeData, SMFROpenHemFlangeRecreationInfo)
SMFR_BENT_FLANGE_RESULT(SMFRClosedHemFlange, SMFRClosedHemFlangeData,
                        SMFRClosedHemFlangeRecreationInfo)
SMFR_BENT_FLANGE_RESULT(SMFRJogFlange, SMFRJogFlangeData, SMFRJogFlangeRecreationInfo)
#undef SMFR_BENT_FLANGE_RESULT

#define SMFR_CONTOUR_FLANGE_RESULT(Result, Record, Info)                      \
  void Result::SetBendRadius(double radius) {                                 \
    if (auto* flange = As<Record>()) flange->SetBendRadius(radius);           \
  }                                                                           \
  double Result::GetBendRadius() const {                                      \
    const auto* flange = As<Record>();                                        \
    return flange ? flange->GetBendRadius() : -1.0;                           \
  }                                                                           \
  void Result::SetRecreationInfo(Info* info) { SetInfo(As<Record>(), info); } \
  Info* Result::GetRecreationInfo() const { return InfoOf<Info>(As<Record>()); }

SMFR_CONTOUR_FLANGE_RESULT(SMFRContourFlange, SMFRContourFlangeData,
                           SMFRContourFlangeRecreationInfo)
SMFR_CONTOUR_FLANGE_RESULT(SMFRChainedContourFlange, SMFRChainedContourFlangeData,
                           SMFRChainedContourFlangeRecreationInfo)
#undef SMFR_CONTOUR_FLANGE_RESULT

#define SMFR_ROLLED_HEM_RESULT(Result, Record, Info)                          \
  double Result::GetBendRadius() const {                                      \
    const auto* flange = As<Record>();                                        \
    return flange ? flange->GetBendRadius() : 0.0;                            \
  }                                                                           \
  double Result::GetBendAngle() const {                                       \
    const auto* flange = As<Record>();                                        \
    return flange ? flange->GetBendAngle() : 0.0;                             \
  }                                                                           \
  void Result::SetRecreationInfo(Info* info) { SetInfo(As<Record>(), info); } \
  Info* Result::GetRecreationInfo() const { return InfoOf<Info>(As<Record>()); }

SMFR_ROLLED_HEM_RESULT(SMFRRollHemFlange, SMFRRollHemFlangeData, SMFRRollHemFlangeRecreationInfo)
SMFR_ROLLED_HEM_RESULT(SMFRTearDropHemFlange, SMFRTearDropHemFlangeData,
                       SMFRTearDropHemFlangeRecreationInfo)
#undef SMFR_ROLLED_HEM_RESULT

// ---- Stamps ----

void SMFRStamp::SetSupport(const AFRList<SMFRFeature*>& supports,
                           const AFRList<int*>& orientations) {
  // The supports are converted only when there is a stamp record to receive them.
  if (auto* stamp = As<SMFRStampData>()) {
    stamp->SetSupport(SMFRResultsToRecords(supports), orientations);
  }
}
// Fills a local record list first, then replaces the caller's supports with the matching results.
void SMFRStamp::GetSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const {
  const auto* stamp = As<SMFRStampData>();
  if (!stamp) return;
  AFRList<SMFRFeatureData*> records;
  stamp->GetSupport(records, orientations);
  supports = SMFRRecordsToResults(records);
}
// Secondary supports are plain ints for faces, not features, so they need no conversion between
// results and records.
void SMFRStamp::SetSecondarySupport(const AFRList<int>& faces, const AFRList<int*>& orientations) {
  if (auto* stamp = As<SMFRStampData>()) stamp->SetSecondarySupport(faces, orientations);
}
void SMFRStamp::GetSecondarySupport(AFRList<int>& faces, AFRList<int*>& orientations) const {
  if (const auto* stamp = As<SMFRStampData>()) stamp->GetSecondarySupport(faces, orientations);
}
// 0 is returned without a stamp record, so it cannot be told from a flag that is itself 0.
int SMFRStamp::GetOrientationFlag() const {
  const auto* stamp = As<SMFRStampData>();
  return stamp ? stamp->GetOrientationFlag() : 0;
}
// Hands out two lists of faces, which the record knows as its orientation faces; both are left
// alone without a stamp record.
void SMFRStamp::GetOrientationSets(AFRList<int>& first, AFRList<int>& second) const {
  if (const auto* stamp = As<SMFRStampData>()) stamp->GetOrientationFaces(first, second);
}

// The argument is pasted into the method names, so it must be a bare digit: 3 gives SetParameter3
// and GetParameter3, each calling the record's method of the same name. A missing record reads as
// 0.0.
#define SMFR_STAMP_PARAMETER(n)                                           \
  void SMFRStamp::SetParameter##n(double value) {                         \
    if (auto* stamp = As<SMFRStampData>()) stamp->SetParameter##n(value); \
  }                                                                       \
  double SMFRStamp::GetParameter##n() const {                             \
    const auto* stamp = As<SMFRStampData>();                              \
    return stamp ? stamp->GetParameter##n() : 0.0;                        \
  }
// A further parameter needs a line here as well as declarations in the result class and matching
// methods on the record.
SMFR_STAMP_PARAMETER(1)
SMFR_STAMP_PARAMETER(2)
SMFR_STAMP_PARAMETER(3)
SMFR_STAMP_PARAMETER(4)
SMFR_STAMP_PARAMETER(5)
#undef SMFR_STAMP_PARAMETER

void SMFRSurfaceStamp::SetRecreationInfo(SMFRSurfaceStampRecreationInfo* info) {
  SetInfo(As<SMFRSurfaceStampData>(), info);
}
// Each stamp leaf asks for its own information class, so information of another leaf's class reads
// as null.
SMFRSurfaceStampRecreationInfo* SMFRSurfaceStamp::GetRecreationInfo() const {
  return InfoOf<SMFRSurfaceStampRecreationInfo>(As<SMFRSurfaceStampData>());
}
// SetInfo takes the base record type, so the leaf pointer found by As converts implicitly, and a
// null one is ignored.
void SMFRFlangedHole::SetRecreationInfo(SMFRFlangedHoleRecreationInfo* info) {
  SetInfo(As<SMFRFlangedHoleData>(), info);
}
SMFRFlangedHoleRecreationInfo* SMFRFlangedHole::GetRecreationInfo() const {
  return InfoOf<SMFRFlangedHoleRecreationInfo>(As<SMFRFlangedHoleData>());
}
void SMFRFlangedCutout::SetRecreationInfo(SMFRFlangedCutoutRecreationInfo* info) {
  SetInfo(As<SMFRFlangedCutoutData>(), info);
}
SMFRFlangedCutoutRecreationInfo* SMFRFlangedCutout::GetRecreationInfo() const {
  return InfoOf<SMFRFlangedCutoutRecreationInfo>(As<SMFRFlangedCutoutData>());
}

// ---- Holes and cutouts ----

void SMFRHole::SetAxis(const double axis[3]) {
  if (auto* hole = As<SMFRHoleData>()) hole->SetAxis(UnitOf(axis));
}
// The array keeps its former values when there is no hole record.
void SMFRHole::GetAxis(double axis[3]) const {
  if (const auto* hole = As<SMFRHoleData>()) Write(hole->GetAxis(), axis);
}
void SMFRHole::SetRadius(double radius) {
  if (auto* hole = As<SMFRHoleData>()) hole->SetRadius(radius);
}
// A missing hole record reads as 0.0, not as the -1.0 used for bend radii.
double SMFRHole::GetRadius() const {
  const auto* hole = As<SMFRHoleData>();
  return hole ? hole->GetRadius() : 0.0;
}
// Holes, like walls and cutouts, take supports without orientations.
void SMFRHole::SetSupport(const AFRList<SMFRFeature*>& supports) {
  if (auto* hole = As<SMFRHoleData>()) hole->SetSupport(SMFRResultsToRecords(supports));
}
// Without a hole record the list is not cleared, so an empty answer and no answer look different
// to the caller.
void SMFRHole::GetSupport(AFRList<SMFRFeature*>& supports) const {
  const auto* hole = As<SMFRHoleData>();
  if (!hole) return;
  AFRList<SMFRFeatureData*> records;
  hole->GetSupport(records);
  supports = SMFRRecordsToResults(records);
}
void SMFRHole::SetRecreationInfo(SMFRHoleRecreationInfo* info) {
  SetInfo(As<SMFRHoleData>(), info);
}
// Reads back only information of the hole class; anything else on the record gives null.
SMFRHoleRecreationInfo* SMFRHole::GetRecreationInfo() const {
  return InfoOf<SMFRHoleRecreationInfo>(As<SMFRHoleData>());
}

void SMFRCutout::SetSupport(const AFRList<SMFRFeature*>& supports) {
  if (auto* cutout = As<SMFRCutoutData>()) cutout->SetSupport(SMFRResultsToRecords(supports));
}
// Works like the hole getter, through a local list of records that is converted at the end.
void SMFRCutout::GetSupport(AFRList<SMFRFeature*>& supports) const {
  const auto* cutout = As<SMFRCutoutData>();
  if (!cutout) return;
  AFRList<SMFRFeatureData*> records;
  cutout->GetSupport(records);
  supports = SMFRRecordsToResults(records);
}
// Without a cutout record the information is not stored, and a later GetRecreationInfo answers
// null.
void SMFRCutout::SetRecreationInfo(SMFRCutoutRecreationInfo* info) {
  SetInfo(As<SMFRCutoutData>(), info);
}
SMFRCutoutRecreationInfo* SMFRCutout::GetRecreationInfo() const {
  return InfoOf<SMFRCutoutRecreationInfo>(As<SMFRCutoutData>());
}
