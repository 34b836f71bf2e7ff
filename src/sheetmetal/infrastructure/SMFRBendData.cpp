/*
 * Keeps the two support sides of a bend record consistent and works out how far a neighbouring
 * flat moves when the bend is laid flat. Each side is a pair of parallel lists, records and
 * orientation ints; setters, adders, reference removal and the destructor handle both lists of a
 * side together. The bend also registers itself with the records it adds as supports, so links run
 * in both directions. ComputeTransform reads the angle, and for a cylindrical bend the radii, so
 * these must be set before it is called.
 */
#include "sheetmetal/infrastructure/SMFRBendData.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

namespace {

using fr::sheetmetal::detail::ReleaseSupports;
using fr::sheetmetal::detail::RemoveSupport;
using fr::sheetmetal::detail::ReplaceSupports;

// The developed length is measured a third of the thickness into the bend from its inner
// face; these literals are the ones the length has always been computed with.
constexpr double kNeutralFraction = 0.3333333333333333;

}  // namespace

// The records here are only pointed at, while the orientation ints belong to the bend, so each
// side is released together with its orientation list.
SMFRBendData::~SMFRBendData() {
  ReleaseSupports(this, m_first, &m_firstOrientations);
  ReleaseSupports(this, m_second, &m_secondOrientations);
}

// The feature may stand on either side or both, so both are searched before the base class drops
// its own references. Each call passes the matching orientation list, which keeps indexes aligned
// after a removal.
void SMFRBendData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  RemoveSupport(m_first, &m_firstOrientations, feature);
  RemoveSupport(m_second, &m_secondOrientations, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

void SMFRBendData::SetFirstSupport(const AFRList<SMFRFeatureData*>& features,
                                   const AFRList<int*>& orientations) {
  ReplaceSupports(this, m_first, &m_firstOrientations, features, &orientations, &m_second);
}

void SMFRBendData::GetFirstSupport(AFRList<SMFRFeatureData*>& features,
                                   AFRList<int*>& orientations) const {
  features = m_first;
  orientations = m_firstOrientations;
}

void SMFRBendData::SetSecondSupport(const AFRList<SMFRFeatureData*>& features,
                                    const AFRList<int*>& orientations) {
  ReplaceSupports(this, m_second, &m_secondOrientations, features, &orientations, &m_first);
}

void SMFRBendData::GetSecondSupport(AFRList<SMFRFeatureData*>& features,
                                    AFRList<int*>& orientations) const {
  features = m_second;
  orientations = m_secondOrientations;
}

void SMFRBendData::AddFirstSupport(const AFRList<SMFRFeatureData*>& features,
                                   const AFRList<int*>& orientations) {
  AddSupport(m_first, m_firstOrientations, features, orientations);
}

void SMFRBendData::AddSecondSupport(const AFRList<SMFRFeatureData*>& features,
                                    const AFRList<int*>& orientations) {
  AddSupport(m_second, m_secondOrientations, features, orientations);
}

void SMFRBendData::AddSupport(AFRList<SMFRFeatureData*>& side, AFRList<int*>& sideOrientations,
                              const AFRList<SMFRFeatureData*>& features,
                              const AFRList<int*>& orientations) {
  // The side's two lists stay parallel: a feature already on the side takes no second
  // orientation, and the orientation given for it, owned by the bend from now on, goes.
  for (int i = 0; i < features.num_entry(); ++i) {
    // The orientation list may be shorter than the feature list; a missing entry is treated like a
    // null one.
    int* orientation = i < orientations.num_entry() ? orientations[i] : nullptr;
    SMFRFeatureData* feature = features[i];
    if (feature && side.find(feature)) {
      // The pointer may be the very one the side already holds, for instance when lists from a
      // getter are passed back in. Deleting it then would leave a dangling entry in the side.
      if (!sideOrientations.find(orientation)) delete orientation;
      continue;
    }
    side.push(feature);
    // A support without a given orientation gets a fresh int marked unknown, so the side never
    // falls out of step: three features with one orientation add three entries to both lists.
    sideOrientations.push(orientation ? orientation : new int(SMFR_ORIENTATION_UNKNOWN));
    if (feature) feature->AddSupportedFeature(this);
  }
}

void SMFRBendData::CollectTopFaces(AFRList<int>& faces) const { faces.push(GetTopFaces()); }

void SMFRBendData::CollectBottomFaces(AFRList<int>& faces) const { faces.push(GetBottomFaces()); }

void SMFRBendData::Dump(int level, int show) const {
  SMFRFeatureData::Dump(level, show);
  SMFRLogPosition("Bend axis", m_axis, level);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) {
    *out << "Bend angle : " << m_angle << std::endl;
  }
  SMFRLogSupportFeatures("First set of support features", m_first, m_firstOrientations, level);
  SMFRLogSupportFeatures("Second set of support features", m_second, m_secondOrientations, level);
}

// The direction argument is ignored; the direction comes from the shared edge. Without a neighbour
// or a shared edge the answer is a default transform.
FRTransf SMFRBendData::ComputeTransform(const FRVector&, SMFRFeatureData* neighbour,
                                        const double* thickness) const {
  if (!neighbour) return FRTransf();
  const AFRList<int> bendFaces = GetAllFaces();
  const AFRList<int> flatFaces = neighbour->GetAllFaces();
  AFRList<int> coedges;
  SMFRUtil().GetCommonCoedgesOfFaceSets(bendFaces, flatFaces, coedges);
  // Only an adjacent flat neighbour has a direction to be moved in.
  if (coedges.num_entry() == 0 || flatFaces.num_entry() == 0) return FRTransf();
  MOD_COEDGE c(coedges[0]);
  // The coedge found may run on the bend's face. Its partner runs on the flat's side of the same
  // edge, and taking that one fixes the sense of the tangent, and so the sign of the direction.
  if (!flatFaces.find(c.owner_face().data())) c = c.partner();
  const FRUnitVector tangent = c.mid_tangent();
  const FRUnitVector normal = MOD_FACE(flatFaces[0]).planar_normal();
  // The vector product is perpendicular to the edge and to the flat's normal, so it lies in the
  // plane of the flat and points across the bend.
  const FRVector direction = tangent * normal;
  double length = 0.0;
  // Only an exactly cylindrical record has a length computed; for other bends it stays 0.0 and the
  // translation moves nothing.
  if (IsExactType(4)) {
    const double a = m_angle;
    const auto* cylindrical = static_cast<const SMFRCylindricalBendData*>(this);
    const double r = cylindrical->GetBendRadius();
    // Arc length at the neutral radius. With radius 0.003, thickness 0.0015 and angle 1.0 this is
    // 0.0035 * 1.0 = 0.0035; a null thickness counts as 0.0. At a right angle, within FR_RESABS,
    // the radius is then taken off: 0.0035 * 1.5708 - 0.003 is about 0.0025.
    length = cylindrical->GetNeutralRadius(thickness ? *thickness : 0.0) * a;
    if (a < fr::sheetmetal::detail::kRightAngle + FR_RESABS &&
        a > fr::sheetmetal::detail::kRightAngle - FR_RESABS)
      length -= r;
  }
  return GetTranslateTransf(length * direction);
}

double SMFRCylindricalBendData::GetNeutralRadius(double thickness) const {
  return m_radius + thickness * kNeutralFraction;
}

void SMFRCylindricalBendData::Dump(int level, int show) const {
  SMFRBendData::Dump(level, show);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) {
    *out << "Bend Radius " << m_radius << std::endl;
  }
}

void SMFRConicalBendData::Dump(int level, int show) const {
  SMFRBendData::Dump(level, show);
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) {
    *out << "Major Bend Radius " << m_major << std::endl;
    *out << "Minor Bend Radius " << m_minor << std::endl;
  }
}
