#pragma once

// What the flange recognisers share: the faces of a face's merged face, a bend face's axis,
// the side of a flange whose bend is the inside one, the flange angle against a base face,
// and the filling of a new flange record from its faces on the support's side.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRUnitVector.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <vector>

namespace fr::sheetmetal::flange_detail {

// The constituents of the face's merged face; the face alone outside a merged-face session.
inline AFRList<int> ConstituentFaces(const MOD_FACE& face) {
  AFRList<int> out;
  if (face.isNULL()) return out;
  const detail::MergedFaceUse merged(face.data());
  if (merged.get()) merged.get()->GetConstituentFaces(out);
  if (out.num_entry() == 0) out.push(face.data());
  return out;
}

// The keys of a face map in its order.
inline std::vector<int> MapKeys(const FRMap<int, AFRList<int>>& map) {
  std::vector<int> keys;
  auto pos = map.GetStartPosition();
  while (pos) {
    int key = 0;
    AFRList<int> faces;
    map.GetNextAssoc(pos, key, faces);
    keys.push_back(key);
  }
  return keys;
}

// The axis of a bend face's chamfer or fillet; the null vector when it has none.
inline FRUnitVector BendAxis(const MOD_FACE& face) {
  FRUnitVector axis;
  if (face.isNULL() || !SMFRUtil().GetFilletConeParams(face, axis)) return FRUnitVector();
  return axis;
}

// The side of the flange holding the inner bend faces, else the side holding a null-radius
// face, else the bottom: 0 when neither side can be told.
inline int FlangeSide(const SMFRFeatureData& record, AFRList<int>& side) {
  const SMFRUtil util;
  const AFRList<int> top = record.GetTopFaces();
  const AFRList<int> bottom = record.GetBottomFaces();
  util.SelectFaceSetByAngleType(top, bottom, side);
  if (side.num_entry() > 0) return 1;
  AFRList<int> nullRadius;
  util.SelectFaceSetWithNullRadiusFace(top, bottom, nullRadius);
  if (util.GetFacesInList(top, nullRadius).num_entry() == nullRadius.num_entry()) {
    side.push(bottom);
  } else if (util.GetFacesInList(bottom, nullRadius).num_entry() == nullRadius.num_entry()) {
    side.push(top);
  } else {
    return 0;
  }
  return side.num_entry() > 0 ? 1 : 0;
}

// Pi less the angle between the base face's normal and that of the last planar side face
// (pi/2 for a square flange, 0 for one folded flat back); 0 for a base face that is not planar.
inline double FlangeAngle(const MOD_FACE& base, const AFRList<int>& side) {
  if (base.isNULL() || !MILFace(base.data()).IsPlanar().GetValue()) return 0.0;
  const FRVector normal(base.planar_normal());
  double angle = 0.0;
  for (int i = 0; i < side.num_entry(); ++i) {
    if (side[i] == base.data() || !MILFace(side[i]).IsPlanar().GetValue()) continue;
    double between = 0.0;
    if (normal.angle(FRVector(MOD_FACE(side[i]).planar_normal()), between)) angle = FR_PI - between;
  }
  return angle;
}

// New recreation information of the kind with the flange's sketch and its profile sketch,
// drawn from the flange's side faces and where they meet the support face.
template <class Info>
Info* NewFlangeRecreationInfo(const AFRList<int>& side, const MOD_FACE& support) {
  auto* info = new Info;
  AFRList<int> edges;
  SMFRFlangeUtil::GetSupportEdgeChain(support, side, edges);
  int translate = 0;
  info->SetSketch1(SMFRFlangeUtil::CreateFlangeSketch(side, support, nullptr, edges, &translate));
  info->SetSketch2(SMFRFlangeUtil::CreateProfileSketch(side, edges));
  return info;
}

// The record filled with the faces (on the support's side) and their opposite faces, lateral
// and other faces between the two: the record, or null (and the record deleted) without a
// top-face recogniser or when a face has no opposite face.
inline SMFRFeatureData* MakeFlangeRecord(SMFRFeatureData* record, const MOD_FACE& support,
                                         const AFRList<int>& faces, int nullRadiusFlag) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  const SMFRUtil util;
  AFRList<int> opposite;
  if (!recogniser || !util.GetOppositeFacesOfList(faces, opposite)) {
    delete record;
    return nullptr;
  }
  int flag = 0;
  if (nullRadiusFlag) {
    AFRList<int> nullSide;
    util.SelectFaceSetWithNullRadiusFace(faces, opposite, nullSide);
    flag = nullSide.num_entry() > 0 ? 1 : 0;
  }
  AFRList<int> lateral;
  util.GetFacesBetweenFaceSets(faces, opposite, lateral, flag);
  AFRList<int> other;
  util.GetInclinedFacesBetweenFaceSets(faces, opposite, other);
  lateral.remove(other);
  const bool onTop = recogniser->IsTopFace(support) != 0;
  AFRList<SMFREntity*> top;
  AFRList<SMFREntity*> bottom;
  AFRList<SMFREntity*> sides;
  AFRList<SMFREntity*> rest;
  util.FacesToEntities(onTop ? faces : opposite, top);
  util.FacesToEntities(onTop ? opposite : faces, bottom);
  util.FacesToEntities(lateral, sides);
  util.FacesToEntities(other, rest);
  record->SetTopEntities(top);
  record->SetBottomEntities(bottom);
  record->SetLateralEntities(sides);
  record->SetOtherEntities(rest);
  return record;
}

}  // namespace fr::sheetmetal::flange_detail
