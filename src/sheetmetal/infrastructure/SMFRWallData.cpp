/*
 * Keeps the support links of walls, holes and cutouts and computes the rotation that unfolds a
 * wall's neighbour. The three records share one scheme: SetSupport replaces the links,
 * RemoveFeatureReferences drops one record from them, and the destructor releases the rest, all
 * through the same helpers. Supports are plain pointers, so a record that goes away has to be
 * removed from the lists that name it.
 */
#include "sheetmetal/infrastructure/SMFRWallData.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

namespace {

using fr::sheetmetal::detail::ReleaseSupports;
using fr::sheetmetal::detail::RemoveSupport;
using fr::sheetmetal::detail::ReplaceSupports;

}  // namespace

// ---- Wall ----

SMFRWallData::~SMFRWallData() { ReleaseSupports(this, m_supports, nullptr); }

// Clears the support link first and then lets the base class drop its own references; both are
// needed before the feature may be deleted.
void SMFRWallData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  RemoveSupport(m_supports, nullptr, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

// The flag turns 1 even for an empty list, so IsSupportSet tells that supports were assigned, not
// that there are any.
void SMFRWallData::SetSupport(const AFRList<SMFRFeatureData*>& features) {
  m_supportSet = 1;
  ReplaceSupports(this, m_supports, nullptr, features, nullptr, nullptr);
}

void SMFRWallData::Dump(int level, int show) const {
  SMFRFeatureData::Dump(level, show);
  SMFRLogPosition("Wall direction", m_direction, level);
}

FRTransf SMFRWallData::ComputeTransform(const FRVector& direction, SMFRFeatureData* neighbour,
                                        const double*) const {
  if (!neighbour) return FRTransf();
  double theta = 0.0;
  (void)FRVector(m_direction).angle(direction, theta);
  const AFRList<int> wallFaces = GetAllFaces();
  const AFRList<int> otherFaces = neighbour->GetAllFaces();
  AFRList<int> coedges;
  SMFRUtil().GetCommonCoedgesOfFaceSets(wallFaces, otherFaces, coedges);
  // Only an adjacent neighbour has an edge to be turned about.
  if (coedges.num_entry() == 0 || otherFaces.num_entry() == 0) return FRTransf();
  // The shared coedges come from both sides of the edge. The one on the neighbour is wanted,
  // because its direction fixes the sense of the turn.
  MOD_COEDGE c(coedges[0]);
  if (!otherFaces.find(c.owner_face().data())) c = c.partner();
  const FRUnitVector tangent = c.mid_tangent();
  const FRUnitVector x = normalise(m_direction * direction);
  // The angle between the directions carries no sign. If their cross product does not run along
  // the tangent, the turn goes the other way round: a quarter turn, pi/2, becomes 3pi/2.
  if (!(x == tangent)) theta = 2.0 * FR_PI - theta;
  if (neighbour->IsTypeOf(3)) {
    FRPosition axisPoint;
    double radius = 0.0;
    double halfAngle = 0.0;
    FRUnitVector axis;
    (void)MOD_FACE(otherFaces[0]).get_analytic_cyl_params(axisPoint, radius, halfAngle, axis);
    // The cylinder axis may run against the coedge; it is flipped so that theta keeps the sense
    // found from the tangent.
    if (parallel(axis, tangent) == -1) axis = -axis;
    return GetRotateTransf(theta, c.start_pos(), axis);
  }
  if (neighbour->IsTypeOf(1)) return GetRotateTransf(theta, c.start_pos(), tangent);
  return FRTransf();
}

// ---- Hole ----

SMFRHoleData::~SMFRHoleData() { ReleaseSupports(this, m_supports, nullptr); }

void SMFRHoleData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  RemoveSupport(m_supports, nullptr, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

void SMFRHoleData::SetSupport(const AFRList<SMFRFeatureData*>& features) {
  ReplaceSupports(this, m_supports, nullptr, features, nullptr, nullptr);
}

// ---- Cutout ----

SMFRCutoutData::~SMFRCutoutData() { ReleaseSupports(this, m_supports, nullptr); }

void SMFRCutoutData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  RemoveSupport(m_supports, nullptr, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

void SMFRCutoutData::SetSupport(const AFRList<SMFRFeatureData*>& features) {
  ReplaceSupports(this, m_supports, nullptr, features, nullptr, nullptr);
}

// Only the sketch is taken from the source; the base part starts in its default state.
SMFRHoleRecreationInfo::SMFRHoleRecreationInfo(const SMFRHoleRecreationInfo* source) {
  if (source) m_sketch = source->m_sketch;
}
