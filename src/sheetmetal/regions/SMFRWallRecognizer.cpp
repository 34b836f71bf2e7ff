#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include "geomutil/FRMergedFace.h"
#include "modeler/handles/MDLEntList.h"
#include "param/FRSketch.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <memory>

namespace {

// Takes the part links off a body and its copy on every path: the links on the body are
// the caller's body's attributes, which must not outlive the copy.
class PartLinkScope {
 public:
  PartLinkScope(const MOD_BODY& body, const MOD_BODY& copy) : m_body(body), m_copy(copy) {}
  PartLinkScope(const PartLinkScope&) = delete;
  PartLinkScope& operator=(const PartLinkScope&) = delete;
  ~PartLinkScope() {
    if (!m_copy.isNULL()) SMFRPartLinkAttribute::RemoveFromBody(m_copy);
    if (!m_body.isNULL()) SMFRPartLinkAttribute::RemoveFromBody(m_body);
  }

 private:
  MOD_BODY m_body;
  MOD_BODY m_copy;
};

MODENT_LIST EntListOfTags(const AFRList<int>& tags) {
  MODENT_LIST list;
  for (int i = 0; i < tags.num_entry(); ++i) list.push(tags[i]);
  return list;
}

}  // namespace

int SMFRWallRecognizer::IsPlanarFace(const MOD_FACE& face) const {
  return !face.isNULL() && SMFRUtil().IsWallPlanarFace(face) ? 1 : 0;
}

int SMFRWallRecognizer::Recognize(const MOD_FACE& face, const SMFRWallInput& input,
                                  AFRList<SMFRFeatureData*>& walls) const {
  if (IsPlanarFace(face)) {
    AFRList<SMFRFeatureData*> found;
    RecognizeWallsAtFace(face, found);
    walls.add(found);
  }
  if (input.GetRecreationFlag()) CreateRecreationInfos(walls);
  return walls.num_entry() > 0 ? 1 : 0;
}

void SMFRWallRecognizer::RecognizeWallsAtFace(const MOD_FACE& face,
                                              AFRList<SMFRFeatureData*>& walls) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const SMFRUtil util;
  AFRList<int> faces;
  util.GetConnectedSmoothFaces(face, faces, 1);
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(faces, opposite);
  if (recogniser->GetStatus() == 1) {
    CreateSheetBodyWall(faces, walls);
  } else if (util.IsTopOrBottomFace(face)) {
    MakeWallsFromSheetFaces(faces, opposite, walls);
  } else {
    AFRList<int> sideFaces;
    util.GetConnectedSmoothFaces(face, sideFaces, 0);
    AFRList<int> sideOpposite;
    (void)util.GetOppositeFacesOfList(sideFaces, sideOpposite);
    MakeWallsFromSideFaces(sideFaces, sideOpposite, walls);
  }
}

void SMFRWallRecognizer::MakeWallsFromSheetFaces(const AFRList<int>& faces,
                                                 const AFRList<int>& opposite,
                                                 AFRList<SMFRFeatureData*>& walls) const {
  if (faces.num_entry() == 0 || opposite.num_entry() == 0) return;
  const SMFRUtil util;
  AFRList<int> used;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (used.find(opposite[i])) continue;
    AFRList<int> group;
    util.GetConnectedSmoothFaces(MOD_FACE(opposite[i]), group, 1);
    walls.push(CreateWall(faces, group));
    used.add(group);
  }
}

void SMFRWallRecognizer::MakeWallsFromSideFaces(const AFRList<int>& faces,
                                                const AFRList<int>& opposite,
                                                AFRList<SMFRFeatureData*>& walls) const {
  if (faces.num_entry() == 0 || opposite.num_entry() == 0) {
    if (faces.num_entry() > 0 || opposite.num_entry() > 0) AddSideWall(faces, opposite, walls);
    return;
  }
  const SMFRUtil util;
  AFRList<int> used;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (used.find(opposite[i])) continue;
    AFRList<int> group;
    util.GetConnectedSmoothFaces(MOD_FACE(opposite[i]), group, 0);
    AddSideWall(faces, group, walls);
    used.add(group);
  }
}

void SMFRWallRecognizer::AddSideWall(const AFRList<int>& faces, const AFRList<int>& otherFaces,
                                     AFRList<SMFRFeatureData*>& walls) const {
  SMFRWallData* wall = CreateWall(faces, otherFaces);
  wall->SetRecheckFlag(1);
  walls.push(wall);
}

SMFRWallData* SMFRWallRecognizer::CreateWall(const AFRList<int>& faces,
                                             const AFRList<int>& otherFaces) const {
  const SMFRUtil util;
  AFRList<int> top;
  AFRList<int> bottom;
  util.OrderFaceSetsTopFirst(faces, otherFaces, top, bottom);
  auto wall = std::make_unique<SMFRWallData>();
  if (SMFRTopFaceRecognizer::GetGlobal()) {
    AFRList<SMFREntity*> entities;
    util.FacesToEntities(top, entities);
    wall->SetTopEntities(entities);
    entities.clear();
    util.FacesToEntities(bottom, entities);
    wall->SetBottomEntities(entities);
    AFRList<int> lateral;
    util.GetFacesBetweenFaceSets(top, bottom, lateral, 0);
    util.GetThicknessSideFaces(top, bottom, lateral);
    entities.clear();
    util.FacesToEntities(lateral, entities);
    wall->SetLateralEntities(entities);
    AFRList<int> inclined;
    util.GetInclinedFacesBetweenFaceSets(top, bottom, inclined);
    entities.clear();
    util.FacesToEntities(inclined, entities);
    wall->SetOtherEntities(entities);
  }
  SetWallDirection(wall.get());
  return wall.release();
}

void SMFRWallRecognizer::CreateSheetBodyWall(const AFRList<int>& faces,
                                             AFRList<SMFRFeatureData*>& walls) const {
  auto wall = std::make_unique<SMFRWallData>();
  AFRList<SMFREntity*> entities;
  SMFRUtil().FacesToEntities(faces, entities);
  wall->SetTopEntities(entities);
  SetWallDirection(wall.get());
  walls.add(wall.release());
}

void SMFRWallRecognizer::SetWallDirection(SMFRWallData* wall) const {
  const AFRList<int> top = wall->GetTopFaces();
  if (top.num_entry() == 0) return;
  wall->SetWallDirection(MOD_FACE(top[0]).planar_normal());
  wall->SetMultiFaceFlag(top.num_entry() > 1 || wall->GetBottomFaces().num_entry() > 1 ? 1 : 0);
}

// ---- Recreation sketches ----
// Outlines come from merged faces: without a merged-face session (the recognition manager
// opens one) a wall gets no recreation information.

void SMFRWallRecognizer::CreateRecreationInfos(const AFRList<SMFRFeatureData*>& walls) const {
  for (int i = 0; i < walls.num_entry(); ++i) {
    if (walls[i] && walls[i]->IsExactType(1)) {
      CreateRecreationInfo(static_cast<SMFRWallData*>(walls[i]));
    }
  }
}

void SMFRWallRecognizer::CreateRecreationInfo(SMFRWallData* wall) const {
  if (!wall) return;
  const AFRList<int> top = wall->GetTopFaces();
  AFRList<int> edges;
  if (GetWallOutlineEdges(top, edges) == 0) return;
  FRSketch outline;
  AFRList<int> coedges;
  if (SMFRUtil().GetCoedgesOfEdgesOnFaces(edges, top, coedges)) {
    SMFRUtil().AddEdgesToSketch(wall->GetWallDirection(), coedges, &outline);
  }
  FRSketch extended;
  BuildExtendedWallSketch(wall, extended);
  auto info = std::make_unique<SMFRWallRecreationInfo>();
  info->SetSketch(outline);
  info->SetSecondSketch(extended);
  wall->SetRecreationInfo(info.release());
}

int SMFRWallRecognizer::GetWallOutlineEdges(const AFRList<int>& faces, AFRList<int>& edges) const {
  if (faces.num_entry() == 0) return 0;
  const int first = faces[0];
  const fr::sheetmetal::detail::MergedFaceUse use(first);
  FRMergedFace* merged = use.get();
  if (!merged) return 0;
  AFRList<int> constituents;
  merged->GetConstituentFaces(constituents);
  if (constituents.num_entry() >= 2) {
    merged->GetExternalEdges(edges);
  } else {
    MODENT_LIST outer;
    MOD_FACE(first).all_coedges(&outer, nullptr);
    SMFRUtil().CoedgeListToEdges(outer, edges);
  }
  return edges.num_entry();
}

void SMFRWallRecognizer::AddOutlineToSketch(const SMFRWallData* wall, const AFRList<int>& faces,
                                            FRSketch& sketch) const {
  AFRList<int> edges;
  if (GetWallOutlineEdges(faces, edges) == 0) return;
  AFRList<int> coedges;
  if (SMFRUtil().GetCoedgesOfEdgesOnFaces(edges, faces, coedges)) {
    SMFRUtil().AddEdgesToSketch(wall->GetWallDirection(), coedges, &sketch);
  }
}

void SMFRWallRecognizer::BuildExtendedWallSketch(const SMFRWallData* wall, FRSketch& sketch) const {
  if (!wall) return;
  const AFRList<int> top = wall->GetTopFaces();
  if (top.num_entry() == 0) return;
  const SMFRUtil util;
  const AFRList<int> near = util.GetTopFacesOfList(util.GetAdjacentFacesOfList(top));
  MODENT_LIST filletList;
  util.GetFilletFacesOfAngleType(near, filletList, 0);
  AFRList<int> fillets;
  for (int i = 0; i < filletList.num_ents(); ++i) fillets.add(filletList.get(i));
  // Nothing to take away: the outline is the wall's own, without copying the body.
  if (fillets.num_entry() == 0) {
    AddOutlineToSketch(wall, top, sketch);
    return;
  }

  const MOD_BODY body = MOD_FACE(top[0]).body();
  const MOD_BODY copy = SMFRPartLinkAttribute::CopyBodyWithLinks(body);
  if (copy.isNULL()) return;
  MODENT_LIST copyFaces;
  (void)copy.all_faces(copyFaces);
  AFRList<int> all;
  for (int i = 0; i < copyFaces.num_ents(); ++i) all.push(copyFaces.get(i));
  AFRList<int> deleted;
  AFRList<int> deletedOpposite;
  AFRList<int> wallFaces;
  {
    const PartLinkScope links(body, copy);
    deleted = SMFRPartLinkAttribute::MapLinkedFaces(all, fillets);
    AFRList<int> opposite;
    (void)util.GetOppositeFacesOfList(fillets, opposite);
    deletedOpposite = SMFRPartLinkAttribute::MapLinkedFaces(all, opposite);
    wallFaces = SMFRPartLinkAttribute::MapLinkedFaces(all, top);
  }
  // The convex side goes first; when the second deletion fails both go as blends.
  const bool oppositeFirst =
      deletedOpposite.num_entry() > 0 && MOD_FACE(deletedOpposite[0]).IsConvex();
  MODENT_LIST first = EntListOfTags(oppositeFirst ? deletedOpposite : deleted);
  MODENT_LIST second = EntListOfTags(oppositeFirst ? deleted : deletedOpposite);
  if (first.num_ents() > 0) (void)copy.delete_faces_heal(first);
  if (second.num_ents() > 0 && !copy.delete_faces_heal(second)) {
    (void)copy.delete_blends(EntListOfTags(oppositeFirst ? deletedOpposite : deleted));
    (void)copy.delete_blends(EntListOfTags(oppositeFirst ? deleted : deletedOpposite));
  }
  AddOutlineToSketch(wall, wallFaces, sketch);
  MOD_BODY doomed = copy;
  (void)doomed.delete_body();
}
