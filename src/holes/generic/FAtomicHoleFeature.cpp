#include "holes/generic/FAtomicHoleFeature.h"

#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLCoEdge.h"

FFeature::~FFeature() {
  delete m_wall;
  delete m_firstEnd;
  delete m_param;
}

void FFeature::ReplaceRecords(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param) {
  if (wall != m_wall) delete m_wall;
  if (firstEnd != m_firstEnd) delete m_firstEnd;
  if (param != m_param) delete m_param;
  m_wall = wall;
  m_firstEnd = firstEnd;
  m_param = param;
}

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
    return points.e + ((p - points.e) % axis) * axis;
  };
  m_projA = project(points.a);
  m_projC = project(points.c);
  m_projB = project(points.b);
  m_projD = project(points.d);
  m_start = m_projA;
  m_end = m_projB;
}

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

// The faces across the first count coedges of the loop's walk, the last one first.
FHoleFaceNode* FacesAcross(const FLoopExten& loop, int count) {
  FHoleFaceNode* head = nullptr;
  MOD_COEDGE coedge = loop.FirstCoedge();
  for (int i = 0; i < count && !coedge.isNULL(); ++i) {
    head = new FHoleFaceNode(coedge.owner_face_partner(), head);
    coedge = loop.NextCoedge(coedge);
  }
  return head;
}

// A new end from a copy of the loop, without further loops or ends.
FHoleEnd* RebuiltEnd(const FLoopExten& loop, int count, FHoleEnd* next) {
  FHoleFaceNode* faces = FacesAcross(loop, count);
  return new FHoleEnd(faces, new FLoopExten(loop.GetCoedges(), nullptr), next);
}

// The points of the loop's coedges farthest along dir (far) and least far (near), walking
// as many coedges as the loop had; a point replaces another only when it is beyond it by
// more than FR_RESABS. Unchanged when the first coedge is empty.
void LoopExtremes(const FLoopExten& loop, const FRUnitVector& dir, FRPosition& far,
                  FRPosition& near) {
  MOD_COEDGE coedge = loop.FirstCoedge();
  if (coedge.isNULL()) return;
  coedge.get_maxmin_points(dir, far, near);
  coedge = loop.NextCoedge(coedge);
  for (int i = 1; i < loop.GetNumCoedges() && !coedge.isNULL(); ++i) {
    FRPosition u = far, v = near;
    coedge.get_maxmin_points(dir, u, v);
    if ((u - far) % dir > FR_RESABS) far = u;
    if ((near - v) % dir > FR_RESABS) near = v;
    coedge = loop.NextCoedge(coedge);
  }
}

}  // namespace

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

  FHoleEnd* newSecond = RebuiltEnd(fLoop, nF, nullptr);
  FHoleEnd* newFirst = RebuiltEnd(sLoop, nS, newSecond);
  FHoleFaceNode* nodes = nullptr;
  for (int i = 0; i < wallFaces.num_ents(); ++i) nodes = new FHoleFaceNode(wallFaces.get(i), nodes);
  FHoleWall* newWall = new FHoleWall(nullptr, new FHoleFaceGroup(nodes));

  FRPosition axisPoint = e;
  FRUnitVector ignoredAxis;
  double r = radius, s = secondValue;
  if (FGHoleGetAxisParams(MOD_FACE(wallFaces.get(0)), type, axisPoint, ignoredAxis, r, s) == 0) {
    e = axisPoint;
    radius = r;
    secondValue = s;
  }
  const FRUnitVector axis = FRUnitVector::FromNormalised(-oldAxis.x(), -oldAxis.y(), -oldAxis.z());
  const FRUnitVector back = FRUnitVector::FromNormalised(oldAxis.x(), oldAxis.y(), oldAxis.z());

  // The new first end (old second): A farthest ahead, C least far along the new axis.
  FRPosition a = oldEnd, c = oldEnd;
  if (nS != 0) LoopExtremes(sLoop, axis, a, c);
  // The new second end (old first): B farthest behind, D farthest ahead.
  FRPosition b = oldStart, d = oldStart;
  if (nF != 0) LoopExtremes(fLoop, back, b, d);

  FHoleParam* param = FGHoleMakeParam(type, volumeType, radius, secondValue, a, b, c, d, e, axis);
  ReplaceRecords(newWall, newFirst, param);
  ComputeAxisPoints();
}
