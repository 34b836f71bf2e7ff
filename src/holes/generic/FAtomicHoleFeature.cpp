/*
 * Manages the records of a hole feature and the axis points derived from them. The base class owns
 * the wall, end and parameter records and is the one place where they are deleted or exchanged.
 * The atomic feature reads its answers from the parameter object and keeps projected points as a
 * cache, so the cache must be recomputed after each exchange. Reversal shows the full path: read
 * the old records, build new ones, replace, recompute.
 */
#include "holes/generic/FAtomicHoleFeature.h"

#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLCoEdge.h"

FFeature::~FFeature() {
  delete m_wall;
  delete m_firstEnd;
  delete m_param;
}

// A record passed back in unchanged is recognised by its pointer and kept; deleting it would leave
// the feature holding freed memory.
void FFeature::ReplaceRecords(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param) {
  if (wall != m_wall) delete m_wall;
  if (firstEnd != m_firstEnd) delete m_firstEnd;
  if (param != m_param) delete m_param;
  m_wall = wall;
  m_firstEnd = firstEnd;
  m_param = param;
}

// The projections are ready as soon as the object exists. During construction, virtual calls
// resolve to this class, so a subclass's override of the point or axis getters plays no part here.
FAtomicHoleFeature::FAtomicHoleFeature(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param,
                                       FAtomicFeatureType type, int serial)
    : FAtomicFeature(wall, firstEnd, param, type, serial) {
  ComputeAxisPoints();
}

double FAtomicHoleFeature::GetRadius() const { return GetParam() ? GetParam()->GetRadius() : 0.0; }

void FAtomicHoleFeature::GetAxisPoints(FHoleAxisPoints& points) const {
  const FHoleParam* param = GetParam();
  if (!param) return;
  points.e = param->GetE();
  points.a = param->GetA();
  points.c = param->GetC();
  points.b = param->GetB();
  points.d = param->GetD();
}

void FAtomicHoleFeature::GetAxis(FRVector& axis) const {
  if (GetParam()) axis = GetParam()->GetAxis();
}

FVolumeType FAtomicHoleFeature::GetVolumeType() const {
  return GetParam() ? GetParam()->GetVolumeType() : FVOLUME_NONE;
}

void FAtomicHoleFeature::ComputeAxisPoints() {
  const FRUnitVector axis = GetParam() ? GetParam()->GetAxis() : FRUnitVector();
  FHoleAxisPoints points;
  GetAxisPoints(points);
  const auto project = [&](const FRPosition& p) {
    // Drops p onto the axis line through E. With E at the origin and the axis along z, (3, 0, 5)
    // becomes (0, 0, 5). This relies on the axis being of unit length.
    return points.e + ((p - points.e) % axis) * axis;
  };
  m_projA = project(points.a);
  m_projC = project(points.c);
  m_projB = project(points.b);
  m_projD = project(points.d);
  m_start = m_projA;
  m_end = m_projB;
}

// Appends to the caller's list without clearing it; a feature without a wall adds nothing.
void FAtomicHoleFeature::GetFaces(MODENT_LIST& faces) const {
  if (!GetWall()) return;
  for (const FHoleFaceGroup* group = GetWall()->groups; group; group = group->next)
    if (group->faces) group->faces->CollectFaces(faces);
}

void FAtomicHoleFeature::Hilite() const {
  MODENT_LIST faces;
  GetFaces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) (void)MOD_FACE(faces.get(i)).hilite(3);
}

int FAtomicHoleFeature::NextSerial() {
  // Process-wide and never reset: one recognition runs at a time.
  static int counter = 0;
  return ++counter;
}

namespace {

// A new end from a copy of the loop, without further loops or ends.
FHoleEnd* RebuiltEnd(const FLoopExten& loop, int count, FHoleEnd* next) {
  FHoleFaceNode* faces = FGHoleFacesAcross(loop.GetCoedges(), count);
  return new FHoleEnd(faces, new FLoopExten(loop.GetCoedges(), nullptr), next);
}

}  // namespace

// Everything needed from the old records is read before they are replaced, since replacing deletes
// them. A cylinder from z 0 to 10 along +z comes out starting at 10, ending at 0 and pointing
// along -z.
void FAtomicHoleFeature::Reverse() {
  FHoleWall* wall = GetWall();
  FHoleEnd* first = GetFirstEnd();
  FHoleEnd* second = GetSecondEnd();
  if (!wall || wall->FirstFace().isNULL() || !first || !second || !first->loops || !second->loops)
    return;

  MODENT_LIST wallFaces;
  wall->CollectFaces(wallFaces);
  const FVolumeType volumeType = GetVolumeType();
  const FAtomicFeatureType type = GetType();
  FRVector oldAxis;
  GetAxis(oldAxis);
  const FRPosition oldStart = GetStartPoint();
  const FRPosition oldEnd = GetEndPoint();
  // A failed axis query keeps the old axis point and sizes rather than zeros.
  FRPosition e;
  double radius = 0.0, secondValue = 0.0;
  if (const FHoleParam* old = GetParam()) {
    e = old->GetE();
    radius = old->GetRadius();
    if (const auto* cone = dynamic_cast<const FConeParam*>(old)) secondValue = cone->GetHalfAngle();
    if (const auto* torus = dynamic_cast<const FTorusParam*>(old))
      secondValue = torus->GetMinorRadius();
  }

  const FLoopExten sLoop(second->loops->GetCoedges(), nullptr);
  const FLoopExten fLoop(first->loops->GetCoedges(), nullptr);
  const int nS = sLoop.CountNonEmptyCoedges();
  const int nF = fLoop.CountNonEmptyCoedges();

  // The new second end is built first because the new first end links to it.
  FHoleEnd* newSecond = RebuiltEnd(fLoop, nF, nullptr);
  FHoleEnd* newFirst = RebuiltEnd(sLoop, nS, newSecond);
  FHoleFaceNode* nodes = nullptr;
  // Each node is put in front of the last, so faces 1, 2, 3 end up as 3, 2, 1, and all the old
  // groups merge into one.
  for (int i = 0; i < wallFaces.num_ents(); ++i) nodes = new FHoleFaceNode(wallFaces.get(i), nodes);
  FHoleWall* newWall = new FHoleWall(nullptr, new FHoleFaceGroup(nodes));

  FRPosition axisPoint = e;
  FRUnitVector ignoredAxis;
  double r = radius, s = secondValue;
  // 0 means success here. The axis it returns is dropped, because its sense need not be the
  // reverse of the old one.
  if (FGHoleGetAxisParams(MOD_FACE(wallFaces.get(0)), type, axisPoint, ignoredAxis, r, s) == 0) {
    e = axisPoint;
    radius = r;
    secondValue = s;
  }
  const FRUnitVector axis = FRUnitVector::FromNormalised(-oldAxis.x(), -oldAxis.y(), -oldAxis.z());
  const FRUnitVector back = FRUnitVector::FromNormalised(oldAxis.x(), oldAxis.y(), oldAxis.z());

  // The new first end (old second): A farthest ahead, C least far along the new axis.
  FRPosition a = oldEnd, c = oldEnd;
  if (nS != 0) FGHoleEndExtremes(sLoop.GetCoedges(), sLoop.GetNumCoedges(), axis, oldEnd, a, c);
  // The new second end (old first): B farthest behind, D farthest ahead.
  FRPosition b = oldStart, d = oldStart;
  // Passing the old direction makes "farthest" mean farthest behind along the new axis, which is
  // what B needs. An end without coedges keeps both points at the old axis point.
  if (nF != 0) FGHoleEndExtremes(fLoop.GetCoedges(), fLoop.GetNumCoedges(), back, oldStart, b, d);

  FHoleParam* param = FGHoleMakeParam(type, volumeType, radius, secondValue, a, b, c, d, e, axis);
  ReplaceRecords(newWall, newFirst, param);
  // The start and end points still describe the old direction until this call.
  ComputeAxisPoints();
}
