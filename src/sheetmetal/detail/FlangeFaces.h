#pragma once

// What the flange recognisers share: the faces of a face's merged face, a bend face's axis,
// the side of a flange whose bend is the inside one, the filling of a new flange record from
// its faces on the support's side, and a part cut through at a straight edge.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRUnitVector.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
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

// The piece of the body cut by the plane square to the coedge's face through the straight
// coedge that holds a point of that face (the body itself is left as it is): 1 with it in out,
// the caller's to delete, or 0 when the coedge is curved, its face no plane or the plane parts
// nothing. No other piece outlives the call.
inline int CutPieceAtCoedge(const MOD_COEDGE& coedge, const MOD_BODY& body, MOD_BODY& out) {
  if (coedge.isNULL() || body.isNULL() || coedge.curve_type() != 0) return 0;
  const MOD_FACE face = coedge.owner_face();
  if (face.isNULL() || !MILFace(face.data()).IsPlanar().GetValue()) return 0;
  const FRVector along = coedge.end_pos() - coedge.start_pos();
  if (along.len() < FR_RESABS) return 0;
  const FRUnitVector across = normalise(FRVector(face.planar_normal()) * along);
  const FRPosition inside = MILFace(face.data()).GetPointOnFace().GetValue();
  MODENT_LIST front;
  MODENT_LIST back;
  (void)body.section(coedge.start_pos(), across, front, back);
  front.push(back);
  int chosen = 0;
  if (front.num_ents() >= 2) {
    for (int i = 0; i < front.num_ents() && !chosen; ++i) {
      MODENT_LIST faces;
      MOD_BODY(front.get(i)).all_faces(faces);
      for (int j = 0; j < faces.num_ents() && !chosen; ++j) {
        if (MILFace(faces.get(j)).IsOnFace(inside, 0).GetValue()) chosen = front.get(i);
      }
    }
  }
  for (int i = 0; i < front.num_ents(); ++i) {
    if (front.get(i) != chosen) (void)MOD_BODY(front.get(i)).delete_body();
  }
  if (!chosen) return 0;
  out = MOD_BODY(chosen);
  return 1;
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
