// Islands handed on from a pocket or slot to the features it was cut from: a boss standing
// on the floor of an inner pocket, at least as high as that pocket is deep, stands inside
// the outer pocket too, as long as its top lies inside each ancestor's box and below its
// reference point.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

namespace {

using fr::frontend::detail::CollectAncestors;
using fr::frontend::detail::Features;
using fr::frontend::detail::ParentStep;

bool IsSegmentPocketOrSlot(const CMfgFeature* f) {
  if (!f) return false;
  const int t = f->GetType();
  return t == MFG_HOLE_FEATURE || t == MFG_POCKET_FEATURE || t == MFG_SLOT_FEATURE;
}

bool IsPocketOrSlot(const CMfgFeature* f) {
  return f && (f->GetType() == MFG_POCKET_FEATURE || f->GetType() == MFG_SLOT_FEATURE);
}

FRUnitVector AxisOf(const CMfgMillingFeature* f) {
  double a[3] = {0.0, 0.0, 0.0};
  f->GetAxis(a);
  return FRUnitVector(a[0], a[1], a[2]);
}

// The reference point on a feature's first end face: the middle of the first coedge of its
// outer loop when the face's normal runs along a (sign 1) or against it (sign -1); else,
// of the coedges' highest (sign 1) or lowest (sign -1) points along a, the one strictly
// higher than all the others. False, point untouched, when there is none.
bool ExtremePoint(const CMfgMillingFeature* f, const FRUnitVector& a, int sign, FRPosition& out) {
  AFRList<int> ends;
  f->GetFirstEndFaces(ends);
  if (ends.num_entry() == 0 || ends[0] == 0) return false;
  const MOD_FACE face(ends[0]);
  const FRPosition p0 = face.external_loop().start().mid_pos();
  if (parallel(a, face.planar_normal()) == sign) {
    out = p0;
    return true;
  }
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  std::vector<FRPosition> candidates;
  for (MODENT_LIST* list : {&outer, &inner}) {
    for (int i = 0; i < list->num_ents(); ++i) {
      FRPosition highest, lowest;
      MOD_COEDGE(list->get(i)).get_maxmin_points(a, highest, lowest);
      candidates.push_back((sign == 1 ? highest : lowest).project(p0, a));
    }
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    bool above = true;
    for (size_t j = 0; j < candidates.size() && above; ++j) {
      above = j == i || parallel(a, candidates[i] - candidates[j]) == 1;
    }
    if (above) {
      out = candidates[i];
      return true;
    }
  }
  return false;
}

}  // namespace

void CMfgFeatureInteraction::PropagateIslands(CMfgList<CMfgObject*>& features) {
  for (CMfgFeature* f : Features(features)) {
    if (!IsPocketOrSlot(f) || f->NumParentFeatures() <= 0) continue;
    CMfgList<CMfgObject*> islands;
    (void)static_cast<CMfgMillingFeature*>(f)->GetIslands(islands);
    for (CMfgFeature* i : Features(islands)) {
      if (i) PropagateIsland(i, f);
    }
  }
}

void CMfgFeatureInteraction::PropagateIsland(CMfgFeature* island, CMfgFeature* host) {
  auto* i = dynamic_cast<CMfgMillingFeature*>(island);
  auto* h = dynamic_cast<CMfgMillingFeature*>(host);
  if (!i || !h) return;
  if (h->GetMaxDepth() > i->GetMaxDepth()) return;
  MfgInteractionType type = MFG_INTERACTION_0;
  if (i->GetParentFeatureInteractionType(h, type) == 0 || type != MFG_INTERACTION_2) return;
  CMfgList<CMfgObject*> ancestors;
  if (CollectEndFaceAncestors(h, ancestors) == 0) return;
  FRPosition top;
  GetIslandReferencePoint(i, top);

  for (CMfgFeature* g : Features(ancestors)) {
    if (!g) continue;
    MfgInteractionType existing = MFG_INTERACTION_0;
    if (i->GetParentFeatureInteractionType(g, existing)) continue;
    AFRList<int> faces;
    g->GetFeatureFaces(faces);
    if (!(FRFaceUtil().GetUnionBox(faces) >> top)) return;
    FRPosition q;
    FRUnitVector d;
    GetParentReferencePoint(g, q, d);
    if (parallel(d, q - top.project(q, d)) != 1) return;
    if (g->GetType() == MFG_HOLE_FEATURE) {
      if (CMfgHoleChain* chain = static_cast<CMfgHoleFeature*>(g)->GetMfgHoleChain()) {
        i->AddParentFeature(chain, MFG_INTERACTION_2);
        chain->AddChildFeature(i);
      }
    } else if (static_cast<CMfgMillingFeature*>(g)->AddIslandFeature(i) == 1) {
      i->AddParentFeature(g, MFG_INTERACTION_2);
    }
  }
}

int CMfgFeatureInteraction::CollectEndFaceAncestors(CMfgFeature* feature,
                                                    CMfgList<CMfgObject*>& out) {
  if (!IsSegmentPocketOrSlot(feature)) return 0;
  return CollectAncestors(feature, out, [](CMfgFeature* g, CMfgFeature* x) {
    if (!IsSegmentPocketOrSlot(x)) return ParentStep::stop;
    MfgInteractionType type = MFG_INTERACTION_0;
    (void)g->GetParentFeatureInteractionType(x, type);
    return type == MFG_INTERACTION_2 ? ParentStep::follow : ParentStep::skip;
  });
}

void CMfgFeatureInteraction::GetIslandReferencePoint(CMfgFeature* island, FRPosition& point) {
  const auto* i = dynamic_cast<const CMfgMillingFeature*>(island);
  if (!i) return;
  (void)ExtremePoint(i, AxisOf(i), 1, point);
}

void CMfgFeatureInteraction::GetParentReferencePoint(CMfgFeature* feature, FRPosition& point,
                                                     FRUnitVector& direction) {
  if (!feature) return;
  if (feature->GetType() == MFG_HOLE_FEATURE) {
    const auto* hole = static_cast<const CMfgHoleFeature*>(feature);
    double a[3] = {0.0, 0.0, 0.0};
    double p[3] = {0.0, 0.0, 0.0};
    hole->GetAxis(a);
    hole->GetFirstEndMaxExtent(p);
    direction = FRUnitVector(a[0], a[1], a[2]);
    point = FRPosition(p);
    return;
  }
  if (!IsPocketOrSlot(feature)) return;
  const auto* m = static_cast<const CMfgMillingFeature*>(feature);
  direction = AxisOf(m);
  (void)ExtremePoint(m, direction, -1, point);
}
