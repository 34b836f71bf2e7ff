// The feature builder of McPocketSetup, blend collection, pocket ordering and pruning.

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketSetup.h"
#include "pocket/detail/SharedHelpers.h"

using fr::pocket::detail::AngleTypeOf;

namespace {

// The number of the last pocket built in the process; never reset, so ids keep growing
// across runs and sessions.
int g_pocketCounter = 0;

// Both spring sides of the blend are searched, and one face in common is enough. A blend without
// data counts as touching none of the faces.
bool HasSpringFaceIn(const CflFeature* blend, const AFRList<int>& faces) {
  const CflFeatureData* data = blend->GetFeatureData();
  if (!data) return false;
  for (const AFRList<int>* side : {&data->GetSpringFaces1(), &data->GetSpringFaces2()}) {
    for (int i = 0; i < side->num_entry(); ++i) {
      if (faces.find((*side)[i])) return true;
    }
  }
  return false;
}

// Gives 0 for a null blend or one without data, so a caller that collects the results has to skip
// zeros.
int FirstFace(const CflFeature* blend) {
  return blend && blend->GetFeatureData() ? blend->GetFeatureData()->GetFace() : 0;
}

}  // namespace

// The counter is raised before it is handed out, so the first pocket gets id 1 and 0 means that
// none has been built.
int McPocketLastPocketId() { return g_pocketCounter; }

// Fills the caller's pocket, or a new one when *pocket is null. The candidate's blend list is
// emptied on the way, so a second call with the same candidate would build a pocket without
// blends.
int McPocketSetup::MakePocketFeature(McPocketCandidate& candidate, FRMcPocketFeature** pocket) {
  if (!pocket) return 0;
  if (!*pocket) *pocket = new FRMcPocketFeature();
  FRMcPocketFeature* p = *pocket;
  p->m_kind = candidate.m_kind;
  p->m_flagA = candidate.m_bCrossedBlend;
  p->m_flag0 = candidate.m_bBlendWall;
  p->m_flag1 = candidate.m_bBesideInnerPocket;
  p->m_flagB = candidate.m_bOpenBossTop;
  p->m_endFlag = candidate.m_bTurnedEnd;
  p->m_chainFlag = candidate.m_bVertexCorner;
  p->m_flag = candidate.m_bReversedTwin;
  p->SetFeatureFaces(candidate.m_featureFaces);
  p->SetSharedFaces(candidate.m_sharedFaces);
  p->SetAdditionalFaces(candidate.m_additionalFaces);
  p->SetAdditionalFaces2(candidate.m_additionalFaces2);
  p->SetOtherFaces(candidate.m_cornerEdges);
  p->SetFaceList(candidate.m_ringFaces);

  AFRList<CflFeature*> copies;
  // The pocket gets copies because removing a fillet-face attribute deletes the record it holds.
  // Null entries are dropped.
  for (int i = 0; i < candidate.m_cflFeatures.num_entry(); ++i) {
    if (candidate.m_cflFeatures[i]) copies.push(candidate.m_cflFeatures[i]->Copy());
  }
  p->SetCflFeatures(copies);
  // The records themselves belong to their faces' attributes.
  candidate.m_cflFeatures.clear();

  // The direction runs against the normal of the first floor face: a floor facing (0,0,1) gives
  // (0,0,-1). The through, corner-through and open cases below replace it with the candidate's own
  // direction.
  if (candidate.m_floorFaces.num_entry() > 0) {
    p->m_direction = -GetPlanarNormal(MOD_FACE(candidate.m_floorFaces[0]));
  }
  // In each case the face lists are set before the attributes are put, because the put reads the
  // faces from the pocket and not from the candidate.
  switch (candidate.m_kind) {
    case McPocketKindBlind:
    case McPocketKindFloorOnly:
      p->SetBottomFaces(candidate.m_floorFaces);
      p->SetEndFaces(candidate.m_endFaces);
      p->SetSupportFaces(candidate.m_supportFaces);
      if (candidate.m_floorFaces.num_entry() > 0) {
        p->m_basePoint = MOD_FACE(candidate.m_floorFaces[0]).getPointOnFace();
      }
      (void)PutFeatureFaceAttributes(p);
      (void)PutSupportFaceAttributes(p);
      break;
    // The roles swap here: the candidate's support faces become the bottoms, and the face round
    // the loop becomes the support.
    case McPocketKindReversedBlind:
      p->SetBottomFaces(candidate.m_supportFaces);
      p->SetSupportFaces(candidate.m_floorFaces);
      if (p->m_bottomFaces.num_entry() > 0) {
        p->m_multiBottom = p->m_bottomFaces.num_entry() > 1 ? 1 : 0;
        p->m_basePoint = MOD_FACE(p->m_bottomFaces[0]).getPointOnFace();
      }
      (void)PutFeatureFaceAttributes(p);
      break;
    // These kinds take their base point ready-made from the candidate, as there is no floor face
    // to pick one from.
    case McPocketKindThrough:
    case McPocketKindCornerThrough:
      p->m_direction = candidate.m_direction;
      p->m_basePoint = candidate.m_basePoint;
      p->SetEndFaces(candidate.m_endFaces);
      p->SetSupportFaces(candidate.m_supportFaces);
      (void)PutFeatureFaceAttributes(p);
      break;
    case McPocketKindOpen:
      p->m_direction = candidate.m_direction;
      if (candidate.m_endFaces.num_entry() > 0) {
        p->m_basePoint = MOD_FACE(candidate.m_endFaces[0]).getPointOnFace();
      }
      p->SetEndFaces(candidate.m_endFaces);
      p->SetSupportFaces(candidate.m_supportFaces);
      (void)PutFeatureFaceAttributes(p);
      break;
    default:
      break;
  }
  p->m_id = ++g_pocketCounter;
  return 1;
}

// Gathers blends in three steps: those between the loop and the floor, those at their cross faces,
// and those beside the walls. The candidate's list is replaced at the end; a turned end keeps the
// list it has.
int McPocketSetup::CollectPocketBlends(McPocketCandidate* candidate,
                                       const MODENT_LIST& loopCoedges) {
  if (!candidate) return 0;
  if (candidate->m_bTurnedEnd) return 1;
  AFRList<CflFeature*> working = candidate->m_cflFeatures;
  const AFRList<int>& floors = candidate->m_floorFaces;
  const bool reversed = candidate->m_kind == McPocketKindReversedBlind;

  AFRList<CflFeature*> floorBlends;
  for (int i = 0; i < loopCoedges.num_ents(); ++i) {
    const MOD_FACE across = MOD_COEDGE(loopCoedges.get(i)).owner_face_partner();
    CflFeature* blend = nullptr;
    if (across.isNULL() || !GetCflFeatureOfFace(across.data(), blend) || !blend) continue;
    // A reversed pocket takes no blend of non-negative angle type in this step or the next; the
    // wall scan further down does not apply this test.
    if (reversed && AngleTypeOf(blend) == CflAngleNonNegative) continue;
    if (HasSpringFaceIn(blend, floors)) floorBlends.add(blend);
  }
  working.add(floorBlends);

  AFRList<CflFeature*> crossBlends;
  for (int i = 0; i < floorBlends.num_entry(); ++i) {
    const CflFeatureData* data = floorBlends[i]->GetFeatureData();
    if (!data) continue;
    // The cross faces of a floor blend lead to the blends that meet it. One that is itself a floor
    // blend is skipped, which keeps the two lists apart for the scan below.
    const AFRList<int>& crosses = data->GetCrossFaces();
    for (int j = 0; j < crosses.num_entry(); ++j) {
      CflFeature* blend = nullptr;
      if (!GetCflFeatureOfFace(crosses[j], blend) || !blend || floorBlends.find(blend)) continue;
      if (reversed && AngleTypeOf(blend) == CflAngleNonNegative) continue;
      crossBlends.add(blend);
    }
  }
  working.add(crossBlends);

  // The scan starts from the walls and adds the first faces of negative floor blends and negative
  // vertex blends. Blends found during the scan are not added to it, so the search goes one step
  // beyond these faces and no further.
  AFRList<int> scan = candidate->m_featureFaces;
  for (int i = 0; i < floorBlends.num_entry(); ++i) {
    if (AngleTypeOf(floorBlends[i]) == CflAngleNegative) scan.push(FirstFace(floorBlends[i]));
  }
  for (int i = 0; i < crossBlends.num_entry(); ++i) {
    if (AngleTypeOf(crossBlends[i]) == CflAngleNegative &&
        crossBlends[i]->GetTopolType() == CflVertexBlend) {
      scan.push(FirstFace(crossBlends[i]));
    }
  }
  FRFaceUtil faceUtil;
  FREdgeUtil edgeUtil;
  for (int i = 0; i < scan.num_entry(); ++i) {
    if (scan[i] == 0) continue;
    MODENT_LIST coedges;
    faceUtil.GetAllCoedges(MOD_FACE(scan[i]), &coedges, nullptr);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE partner = MOD_COEDGE(coedges.get(j)).partner();
      if (partner.isNULL()) continue;
      CflFeature* blend = nullptr;
      if (!GetCflFeatureOfFace(partner.owner_face().data(), blend) || !blend) continue;
      // A neighbouring blend counts when it runs smoothly into the scanned face, judged at the
      // middle of the edge. A chamfer is let in whatever the edge class, since it usually meets
      // its neighbours at a sharp edge.
      const int cls = edgeUtil.GetMidConvexity(partner.edge());
      if (cls == m_convexityClasses.m_smoothConvexType ||
          cls == m_convexityClasses.m_smoothConcaveType || cls == MIL_EDGE_SMOOTH_FLAT ||
          blend->GetType() == CflChamfer) {
        working.add(blend);
      }
    }
  }
  candidate->m_cflFeatures = working;
  return 1;
}

// Compares by the cosine between a's direction and the line from a's base point to b's, so the
// tolerance is on an angle measure and not on a distance. With direction (0,0,-1), a at z = 10 and
// b at z = 0, m is 1 and the result is -1; swapped, m is -1 and the result is 1.
int McPocketCompareFeaturesAlongDirection(FRMcPocketFeature* a, FRMcPocketFeature* b) {
  if (!a || !b) return 1;
  const FRUnitVector v = normalise(a->m_direction);
  const double m = normalise(b->m_basePoint - a->m_basePoint) % v;
  // Base points level along the direction are decided by id: a = 7 and b = 3 give -1, a = 3 and b
  // = 7 give 1. An id of 0 on either side gives 1.
  if (-FR_RESABS < m && m < FR_RESABS) {
    return a->m_id != 0 && b->m_id != 0 && b->m_id < a->m_id ? -1 : 1;
  }
  // m exactly -FR_RESABS falls on this side, as the sort always had it.
  if (m >= FR_RESABS || m == -FR_RESABS) return -1;
  return 1;
}

// The result is the length of the cluster list, null entries included, and not the number of
// pockets removed. A cluster that loses all its pockets stays in the list.
int McPocketPruneClusterFeatures(McPocketSetup& setup, AFRList<FRMcPocketCluster*>& clusters) {
  const int cavity = setup.m_controls.m_bCavityVolume;
  for (int c = 0; c < clusters.num_entry(); ++c) {
    FRMcPocketCluster* cluster = clusters[c];
    if (!cluster) continue;
    const AFRList<FRMcPocketFeature*> pockets = cluster->GetFeatures();
    AFRList<FRMcPocketFeature*> marked;
    for (int i = 0; i < pockets.num_entry(); ++i) {
      FRMcPocketFeature* p = pockets[i];
      // Pockets beside an inner pocket and those with a turned end are kept, whatever the tests on
      // the next line would say.
      if (!p || p->m_flag1 != 0 || p->m_endFlag != 0) continue;
      // Reversed twins go in either mode; a pocket without support faces goes unless cavity
      // volumes are wanted. Marking first and removing afterwards keeps the removal apart from the
      // walk.
      if (p->m_flag == 1 || (p->m_supportFaces.num_entry() == 0 && cavity == 0)) marked.add(p);
    }
    for (int i = 0; i < marked.num_entry(); ++i) cluster->RemoveFeature(marked[i]);
  }
  return clusters.num_entry();
}

// Appends to faces without clearing it first. Blends that are null or have no data add nothing, so
// no 0 gets in.
void McPocketGetCflFeatureFaces(const AFRList<CflFeature*>& blends, AFRList<int>& faces) {
  for (int i = 0; i < blends.num_entry(); ++i) {
    if (blends[i] && blends[i]->GetFeatureData()) faces.push(FirstFace(blends[i]));
  }
}
