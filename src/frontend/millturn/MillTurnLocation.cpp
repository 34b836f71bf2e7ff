// Where each hole and milling feature of a region sits against the turning axis.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"

#include <cmath>

namespace {

// Adds the parents of f that the list does not hold yet. The list is not emptied, so a caller that
// passes it on from feature to feature gathers the parents of them all.
void AddParents(const CMfgFeature& f, CMfgList<CMfgObject*>& parents) {
  CMfgList<CMfgObject*> own;
  (void)f.GetParentFeatures(own);
  auto pos = own.GetHeadPosition();
  while (pos) {
    CMfgObject* p = own.GetNext(pos);
    if (!parents.Find(p)) parents.AddTail(p);
  }
}

// The feature read from its other end: axis negated, top and bottom swapped.
void FlipFeatureDirection(CMfgMillingFeature& m) {
  double a[3];
  m.GetAxis(a);
  const double negated[3] = {-a[0], -a[1], -a[2]};
  m.SetAxis(negated);
  // Each pair is read on both sides before either side is written. Setting the top straight from
  // the bottom would lose the old top value that the bottom needs.
  const int topSheet = m.GetTopProfileSheet();
  m.SetTopProfileSheet(m.GetBottomProfileSheet());
  m.SetBottomProfileSheet(topSheet);
  CMfgShape* topShape = m.GetTopProfileShape();
  m.SetTopProfileShape(m.GetBottomProfileShape());
  m.SetBottomProfileShape(topShape);
  FRMap<int, int> top, bottom;
  m.GetTopEdgeFaceMap(top);
  m.GetBottomEdgeFaceMap(bottom);
  m.SetTopEdgeFaceMap(bottom);
  m.SetBottomEdgeFaceMap(top);
  m.GetTopEdgeEdgeMap(top);
  m.GetBottomEdgeEdgeMap(bottom);
  m.SetTopEdgeEdgeMap(bottom);
  m.SetBottomEdgeEdgeMap(top);
  CMfgList<CMfgObject*> topFillets, bottomFillets;
  (void)m.GetTopFillets(topFillets);
  (void)m.GetBottomFillets(bottomFillets);
  m.SetTopFillets(bottomFillets);
  m.SetBottomFillets(topFillets);
  AFRList<int> topFaces, bottomFaces, first, second;
  m.GetTopFilletFaces(topFaces);
  m.GetBottomFilletFaces(bottomFaces);
  m.SetTopFilletFaces(bottomFaces);
  m.SetBottomFilletFaces(topFaces);
  // The end faces trade places too, so that first and second keep matching the reversed axis.
  m.GetFirstEndFaces(first);
  m.GetSecondEndFaces(second);
  m.SetFirstEndFaces(second);
  m.SetSecondEndFaces(first);
}

}  // namespace

// The return value says whether the directions are parallel, coaxial whether the lines also
// coincide, judged by the distance of position2 from the first line. Take the first axis along Z
// through the origin and a second one parallel to it: position2 (5, 0, 0) is 5 away, giving 1 with
// coaxial 0, while (0, 0, 40) lies on the line, giving 1 with coaxial 1.
int CMfgMillTurnProcess::AreAxisIdentical(const double axis1[3], const double position1[3],
                                          const double axis2[3], const double position2[3],
                                          int& coaxial) const {
  coaxial = 0;
  const FRVector a1(axis1[0], axis1[1], axis1[2]);
  const FRVector a2(axis2[0], axis2[1], axis2[2]);
  const FRPosition p2(position2);
  const bool coincide = p2.distance(p2.project(FRPosition(position1), a1)) < FR_RESABS;
  // Coaxial is still 0 here, so lines that merely cross at position2 are not reported as
  // coinciding.
  if (parallel(a2, a1) == 0) return 0;
  coaxial = coincide ? 1 : 0;
  return 1;
}

// The return value says whether the directions are perpendicular, intersect whether the lines
// meet. With the first axis along Z through the origin and the second along X, the common normal
// is Y: position2 (0, 5, 30) leaves a gap of 5 and intersect 0, position2 (7, 0, 30) a gap of 0
// and intersect 1.
int CMfgMillTurnProcess::AreAxisPerpendicular(const double axis1[3], const double position1[3],
                                              const double axis2[3], const double position2[3],
                                              int& intersect) const {
  intersect = 0;
  const FRVector a1(axis1[0], axis1[1], axis1[2]);
  const FRVector a2(axis2[0], axis2[1], axis2[2]);
  if (perpendicular(a1, a2) == 0) return 0;
  // The whole lines meet when the gap between them along their common normal vanishes;
  // bounded pieces of them would miss a hole far from the reference position.
  const FRUnitVector u1 = normalise(a1);
  const FRUnitVector u2 = normalise(a2);
  const FRVector n(u1.y() * u2.z() - u1.z() * u2.y(), u1.z() * u2.x() - u1.x() * u2.z(),
                   u1.x() * u2.y() - u1.y() * u2.x());
  const double length = n.len();
  // Guards the division below. Without a usable normal the lines count as perpendicular but not as
  // meeting.
  if (length < FR_RESABS) return 1;
  const FRVector gap = FRPosition(position2) - FRPosition(position1);
  intersect = std::fabs(gap % n) / length < FR_RESABS ? 1 : 0;
  return 1;
}

// Builds a new information record from the parents and from how the feature's axis lies to the
// turning axis, then hands it to the feature. The parents are taken as the caller gathered them;
// it returns 0 for a null feature and 1 otherwise.
int CMfgMillTurnProcess::SetMillTurnInfo(CMfgFeature* feature, const double featureAxis[3],
                                         const double featurePosition[3],
                                         CMfgList<CMfgObject*>& parents, const double axis[3],
                                         const double reference[3]) const {
  if (!feature) return 0;
  auto* info = new CMfgMillTurnFeatureInfo;
  // One turning parent is enough for the location among turn features. With no parents the
  // location stays as the new record has it.
  if (!parents.IsEmpty()) {
    bool turned = false;
    for (CMfgFeature* p : fr::frontend::detail::Features(parents)) {
      if (p && p->GetModuleName() == MFG_MODULE_TURN) turned = true;
    }
    info->SetMillTurnLocation(turned ? MFG_MILLTURN_AMONG_TURN_FEATURES
                                     : MFG_MILLTURN_NO_TURN_FEATURES);
  }
  int flag = 0;
  // Parallel is tested first and perpendicular only when that fails. Both tests reset flag to 0 at
  // their start, so no value carries over from one to the other.
  if (AreAxisIdentical(featureAxis, featurePosition, axis, reference, flag)) {
    if (flag) {
      info->SetMillTurnDirection(MFG_MILLTURN_COAXIAL);
      // A boss gets the flag when it sits on the turning axis; one that is parallel but apart does
      // not.
      if (feature->GetType() == MFG_BOSS_FEATURE) info->SetBaseSweepFlag(1);
    } else {
      info->SetMillTurnDirection(MFG_MILLTURN_PARALLEL_APART);
    }
  } else if (AreAxisPerpendicular(featureAxis, featurePosition, axis, reference, flag)) {
    info->SetMillTurnDirection(flag ? MFG_MILLTURN_PERPENDICULAR_INTERSECTING
                                    : MFG_MILLTURN_PERPENDICULAR_APART);
  } else {
    info->SetMillTurnDirection(MFG_MILLTURN_OTHER_DIRECTION);
  }
  // The feature owns its information; one set before goes.
  delete feature->GetFeatureInfo();
  feature->SetFeatureInfo(info);
  return 1;
}

int CMfgMillTurnProcess::SetLocationAndDirectionForMillTurnFeatures(
    CMfgList<CMfgObject*>& features, const double axis[3], const double reference[3]) const {
  for (CMfgFeature* f : fr::frontend::detail::Features(features)) {
    if (f) (void)SetLocationAndDirectionForMillTurnFeature(f, axis, reference);
  }
  return 1;
}

// Picks the way of reading axis, position and parents that suits the feature type. Types not
// listed get no information and keep what they had.
int CMfgMillTurnProcess::SetLocationAndDirectionForMillTurnFeature(
    CMfgFeature* feature, const double axis[3], const double reference[3]) const {
  if (!feature) return 0;
  switch (feature->GetType()) {
    case MFG_HOLE_FEATURE: {
      auto* hole = dynamic_cast<CMfgHoleFeature*>(feature);
      if (!hole) break;
      double a[3], p[3];
      hole->GetAxis(a);
      hole->GetAxisPosition(p);
      CMfgList<CMfgObject*> parents;
      AddParents(*hole, parents);
      (void)SetMillTurnInfo(hole, a, p, parents, axis, reference);
      break;
    }
    // These types all go through a cast to CMfgHoleChain, so a feature of such a type that is not
    // a chain is left without information.
    case MFG_HOLE_CHAIN:
    case MFG_COMPOUND_HOLE_FEATURE:
    case MFG_COUNTER_BORE_HOLE:
    case MFG_COUNTER_DRILL_HOLE:
    case MFG_COUNTER_SUNK_HOLE:
    case MFG_SIMPLE_HOLE:
    case MFG_TAPER_HOLE:
      (void)SetLocationAndDirectionForCompoundHoleFeature(feature, axis, reference);
      break;
    case MFG_MILLING_FEATURE:
    case MFG_POCKET_FEATURE:
    case MFG_SLOT_FEATURE:
    case MFG_BOSS_FEATURE:
      (void)SetLocationAndDirectionForMillingFeature(feature, axis, reference);
      break;
    default:
      break;
  }
  return 0;
}

// Gives information to the chain first and then to each of its holes. They share one parent list,
// so a hole is also judged by the parents of the chain and of the holes before it: a turning
// parent of the chain puts all its holes among turn features.
int CMfgMillTurnProcess::SetLocationAndDirectionForCompoundHoleFeature(
    CMfgFeature* feature, const double axis[3], const double reference[3]) const {
  auto* chain = dynamic_cast<CMfgHoleChain*>(feature);
  if (!chain) return 0;
  CMfgList<CMfgObject*> parents;
  double a[3], p[3];
  chain->GetChainAxis(a);
  AddParents(*chain, parents);
  chain->GetAxisPosition(p);
  (void)SetMillTurnInfo(chain, a, p, parents, axis, reference);
  CMfgList<CMfgObject*> holes;
  chain->GetMfgHoleFeatureList(holes);
  for (CMfgFeature* f : fr::frontend::detail::Features(holes)) {
    auto* hole = dynamic_cast<CMfgHoleFeature*>(f);
    if (!hole) continue;
    hole->GetAxis(a);
    AddParents(*hole, parents);
    hole->GetAxisPosition(p);
    (void)SetMillTurnInfo(hole, a, p, parents, axis, reference);
  }
  return 1;
}

// Handles each milling feature in the interpretation chain of the given one, together with its
// islands. The parent list grows along the way, so later features are judged by the parents of
// earlier ones as well.
int CMfgMillTurnProcess::SetLocationAndDirectionForMillingFeature(CMfgFeature* feature,
                                                                  const double axis[3],
                                                                  const double reference[3]) const {
  if (!feature) return 0;
  CMfgList<CMfgObject*> parents;
  const FRPosition origin(reference);
  const FRVector along(axis[0], axis[1], axis[2]);
  for (CMfgFeature* f : fr::frontend::detail::InterpretationChain(feature)) {
    auto* m = dynamic_cast<CMfgMillingFeature*>(f);
    if (!m) continue;
    double a[3], b[3], t[3];
    m->GetAxis(a);
    AddParents(*m, parents);
    m->GetBottomProfileCentroid(b);
    m->GetTopProfileCentroid(t);
    int coaxial = 0;
    // A through feature can be read from either end, so the end farther from the turning axis is
    // made the top. With the axis along Z, a top centre at x = 10 and a bottom centre at x = 40,
    // the distances are 10 and 40 and the feature is flipped. Features parallel to the axis are
    // left out, coaxial or not.
    if (m->GetEndType() == MFG_END_THROUGH && !AreAxisIdentical(a, t, axis, reference, coaxial)) {
      const FRPosition top(t), bottom(b);
      if (bottom.distance(bottom.project(origin, along)) >
          top.distance(top.project(origin, along))) {
        FlipFeatureDirection(*m);
        // The values read before the flip belong to the old top, so both are read again before the
        // information is set.
        m->GetAxis(a);
        m->GetTopProfileCentroid(t);
      }
    }
    (void)SetMillTurnInfo(m, a, t, parents, axis, reference);
    if (!m->AreIslandsPresent()) continue;
    CMfgList<CMfgObject*> islands;
    (void)m->GetIslands(islands);
    // Islands get their own information from their own axis and top centre; the flip above is not
    // applied to them.
    for (CMfgFeature* i : fr::frontend::detail::Features(islands)) {
      auto* island = dynamic_cast<CMfgMillingFeature*>(i);
      if (!island) continue;
      double ia[3], it[3];
      island->GetAxis(ia);
      AddParents(*island, parents);
      island->GetTopProfileCentroid(it);
      (void)SetMillTurnInfo(island, ia, it, parents, axis, reference);
    }
  }
  return 1;
}
