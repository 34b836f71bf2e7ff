/*
 * Gathers the coedges of loops and faces into plain lists of tags and answers small geometric
 * questions.
 */
#include "holes/detail/HoleGeometry.h"

#include "features/FRHoleParam.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::holes::detail {

// A null loop gives an empty list.
AFRList<int> CoedgesOfLoop(const MOD_LOOP& loop) {
  AFRList<int> coedges;
  if (loop.isNULL()) return coedges;
  MODENT_LIST list;
  loop.all_coedges(list);
  for (int i = 0; i < list.num_ents(); ++i) coedges.push(list.get(i));
  return coedges;
}

AFRList<int> CoedgesOfFace(int face) {
  AFRList<int> coedges;
  MODENT_LIST outer, inner;
  MOD_FACE(face).all_coedges(&outer, &inner);
  for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
  for (int i = 0; i < inner.num_ents(); ++i) coedges.push(inner.get(i));
  return coedges;
}

// Tests a box, not a length: with a tolerance of 1, (0.9, 0.9, 0.9) passes although it is about
// 1.56 long, and a component of exactly 1 fails.
bool IsNullWithin(const FRVector& v, double tol) {
  return std::fabs(v.x()) < tol && std::fabs(v.y()) < tol && std::fabs(v.z()) < tol;
}

int MidClass(const MOD_COEDGE& coedge) { return FREdgeUtil().GetMidConvexity(coedge.edge()); }

FRPosition SegmentMid(const FRHoleParam* p) {
  return interpolate(0.5, p->GetFeatureLowerMaxExtent(), p->GetFeatureUpperMaxExtent());
}

}  // namespace fr::holes::detail
