/*
 * Presents one recognised hole segment to the host by translating the recogniser's record on each
 * call. Face lists, surface, volume and end types come from the record itself, while sizes and
 * points come from its parameter block, which may be absent. The kind-specific values first pass
 * through GetFeatureType, which decides whether the block is to be read as a cone or a torus.
 */
#include "features/CMfgHoleFeature.h"

#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;

namespace {

// Expects a type already translated by GetFeatureType, where the record's 7 has become
// MFG_HOLE_SURFACE_TOROIDAL, so two comparisons cover the record's 5, 6 and 7.
bool IsToroidal(MfgHoleSurfaceType type) {
  return type == MFG_HOLE_SURFACE_TORUS || type == MFG_HOLE_SURFACE_TOROIDAL;
}

bool IsConical(MfgHoleSurfaceType type) {
  return type == MFG_HOLE_SURFACE_CONE || type == MFG_HOLE_SURFACE_SPLINE_CONE;
}

// Mapped case by case because the numbers differ: the record's 3 becomes the public mixed end,
// which is 4, so a plain cast would give the wrong end type.
MfgFeatureEndType EndType(int recordType) {
  switch (recordType) {
    case 1:
      return MFG_END_BLIND;
    case 2:
      return MFG_END_THROUGH;
    case 3:
      return MFG_END_HOLE_MIXED;
    default:
      return MFG_END_NOT_SET;
  }
}

}  // namespace

void CMfgHoleCflData::GetEdgePoint(double out[3]) const { Copy3(m_edgePoint, out); }
void CMfgHoleCflData::SetEdgePoint(const double in[3]) { Copy3(in, m_edgePoint); }
void CMfgHoleCflData::GetAxisPoint(double out[3]) const { Copy3(m_axisPoint, out); }
void CMfgHoleCflData::SetAxisPoint(const double in[3]) { Copy3(in, m_axisPoint); }

CMfgHoleFeature::~CMfgHoleFeature() {
  if (m_data) {
    // The delete function takes a list, so the one record is wrapped in it.
    AFRList<FRHoleFeature*> records;
    records.push(m_data);
    (void)FRHoleDeleteFeatures(records);
  }
}

void CMfgHoleFeature::GetFeatureFaces(AFRList<int>& faces) const {
  if (!m_data) return;
  // The assignment discards what the caller's list held; the two calls after it merge. A caller
  // gathering faces from several segments therefore needs a separate list for each.
  faces = m_data->GetShellFaces();
  faces.add(m_data->GetEndFaces1());
  faces.add(m_data->GetEndFaces2());
}

void CMfgHoleFeature::GetShellFaces(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetShellFaces();
}
void CMfgHoleFeature::GetEndFaces1(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetEndFaces1();
}
void CMfgHoleFeature::GetEndFaces2(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetEndFaces2();
}
void CMfgHoleFeature::GetSharedFaces(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetSharedFaces();
}
void CMfgHoleFeature::GetSupportEndFaces1(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetSupportEndFaces1();
}
void CMfgHoleFeature::GetSupportEndFaces2(AFRList<int>& faces) const {
  if (m_data) faces = m_data->GetSupportEndFaces2();
}

// Defines a getter that forwards to the parameter block's method of the same name, so Name must
// exist in both classes. A missing record and a missing block both give 0.0, which a caller cannot
// tell from a stored zero.
#define FR_HOLE_PARAM_DOUBLE(Name)                                    \
  double CMfgHoleFeature::Name() const {                              \
    const FRHoleParam* p = m_data ? m_data->GetHoleParam() : nullptr; \
    return p ? p->Name() : 0.0;                                       \
  }
FR_HOLE_PARAM_DOUBLE(GetDepth)
FR_HOLE_PARAM_DOUBLE(GetRadius)
FR_HOLE_PARAM_DOUBLE(GetRadiusAtExtent1)
FR_HOLE_PARAM_DOUBLE(GetRadiusAtExtent2)
#undef FR_HOLE_PARAM_DOUBLE

#define FR_HOLE_PARAM_TRIPLE(Name, Getter)                            \
  void CMfgHoleFeature::Name(double out[3]) const {                   \
    const FRHoleParam* p = m_data ? m_data->GetHoleParam() : nullptr; \
    if (p) Copy3(p->Getter().get_coords(), out);                      \
  }
FR_HOLE_PARAM_TRIPLE(GetAxis, GetAxis)
FR_HOLE_PARAM_TRIPLE(GetAxisPosition, GetAxisPosition)
FR_HOLE_PARAM_TRIPLE(GetFeatureUpperMaxExtent, GetFeatureUpperMaxExtent)
FR_HOLE_PARAM_TRIPLE(GetFeatureLowerMaxExtent, GetFeatureLowerMaxExtent)
FR_HOLE_PARAM_TRIPLE(GetFirstEndMaxExtent, GetFirstEndMaxExtent)
FR_HOLE_PARAM_TRIPLE(GetFirstEndMinExtent, GetFirstEndMinExtent)
FR_HOLE_PARAM_TRIPLE(GetSecondEndMaxExtent, GetSecondEndMaxExtent)
FR_HOLE_PARAM_TRIPLE(GetSecondEndMinExtent, GetSecondEndMinExtent)
#undef FR_HOLE_PARAM_TRIPLE

MfgFeatureVolumeType CMfgHoleFeature::GetVolumeType() const {
  // Without a record the answer is "not set", the same as for a volume number other than 1 or 2.
  if (!m_data) return MFG_VOLUME_NOT_SET;
  switch (m_data->GetVolumeType()) {
    case 1:
      return MFG_VOLUME_DEPRESSION;
    case 2:
      return MFG_VOLUME_PROTRUSION;
    default:
      return MFG_VOLUME_NOT_SET;
  }
}

MfgHoleSurfaceType CMfgHoleFeature::GetFeatureType() const {
  if (!m_data) return MFG_HOLE_SURFACE_NOT_SET;
  const int type = m_data->GetSurfaceType();
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
      // These numbers agree in both enumerations and are cast directly. 6 and 7 are merged into
      // one toroidal kind, so a record with 7 reads as MFG_HOLE_SURFACE_TOROIDAL and still passes
      // IsToroidal.
      return static_cast<MfgHoleSurfaceType>(type);
    case 6:
    case 7:
      return MFG_HOLE_SURFACE_TOROIDAL;
    default:
      return MFG_HOLE_SURFACE_NOT_SET;
  }
}

// The record is tested before the call because EndType takes only the number; unknown numbers end
// as MFG_END_NOT_SET there.
MfgFeatureEndType CMfgHoleFeature::GetEndType1() const {
  return m_data ? EndType(m_data->GetEndType1()) : MFG_END_NOT_SET;
}

MfgFeatureEndType CMfgHoleFeature::GetEndType2() const {
  return m_data ? EndType(m_data->GetEndType2()) : MFG_END_NOT_SET;
}

// The cone and torus blocks share one value slot upstream (angle or minor radius), so each
// is read only for the kinds whose block holds it; a block of another class gives 0.
double CMfgHoleFeature::GetMinorRadius() const {
  // This test also covers a missing record: GetFeatureType then returns "not set", which is not
  // toroidal, so m_data is not dereferenced below.
  if (!IsToroidal(GetFeatureType())) return 0.0;
  auto* torus = dynamic_cast<const FRHoleTorusParam*>(m_data->GetHoleParam());
  return torus ? torus->GetMinorRadius() : 0.0;
}

double CMfgHoleFeature::GetDraftAngle() const {
  if (!IsConical(GetFeatureType())) return 0.0;
  // The cast gives null both for a missing block and for one of another class, and either way the
  // angle is 0.0.
  auto* cone = dynamic_cast<const FRHoleConeParam*>(m_data->GetHoleParam());
  return cone ? cone->GetDraftAngle() : 0.0;
}

// Defines a point getter with the same two checks as GetMinorRadius. When either fails, out keeps
// its old contents, so a caller should initialise it beforehand.
#define FR_HOLE_TORUS_POINT(Name)                                                \
  void CMfgHoleFeature::Name(double out[3]) const {                              \
    if (!IsToroidal(GetFeatureType())) return;                                   \
    auto* torus = dynamic_cast<const FRHoleTorusParam*>(m_data->GetHoleParam()); \
    if (torus) Copy3(torus->Name().get_coords(), out);                           \
  }
FR_HOLE_TORUS_POINT(GetTorusEndPoint)
FR_HOLE_TORUS_POINT(GetTorusCenterPoint)
FR_HOLE_TORUS_POINT(GetTorusIntermediatePoint)
#undef FR_HOLE_TORUS_POINT
