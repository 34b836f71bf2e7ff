/*
 * Takes blind pockets out of a body in three passes: index each pocket's faces, delete the pockets
 * one after another, then drop the failures from their clusters. The face index tells which
 * pockets touch the one being deleted, and those are rebuilt from their surviving faces when their
 * turn comes. That rebuild checks against m_faces, the body's current face list, which is
 * refreshed after each successful deletion.
 */
#include "pocket/McPocketSuppressor.h"

#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketMessages.h"
#include "pocket/blind/McBlindPocketRecognizer.h"
#include "suppress/FRSuppressor.h"

#include <memory>

using namespace FRMcPocketProgressRows;

void McPocketSuppressor::RegisterFaces(FRMcPocketFeature* pocket, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) m_facePockets[faces[i]].add(pocket);
}

int McPocketSuppressor::Suppress(int* body, AFRList<FRMcPocketCluster*>& clusters) {
  if (!body) return 1;
  m_body = MOD_BODY(*body);
  AFRList<FRMcPocketFeature*> candidates;
  for (int c = 0; c < clusters.num_entry(); ++c) {
    if (!clusters[c]) continue;
    const AFRList<FRMcPocketFeature*>& pockets = clusters[c]->GetFeatures();
    for (int i = 0; i < pockets.num_entry(); ++i) {
      FRMcPocketFeature* p = pockets[i];
      if (!p) continue;
      RemovePocketAttributes(p);
      if (p->m_kind != McPocketKindBlind) continue;
      // The index must be complete before the first deletion, or a later neighbour would not be
      // marked as affected.
      candidates.push(p);
      AFRList<int> faces;
      p->GetFeatureAndBottomFaces(faces);
      RegisterFaces(p, faces);
      p->GetSharedEndAndSupportFaces(faces);
      RegisterFaces(p, faces);
      p->GetAdditionalFaceLists(faces);
      RegisterFaces(p, faces);
    }
  }
  m_faces.clear();
  (void)m_body.all_faces(m_faces);
  AFRList<FRMcPocketFeature*> affected, failed;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    FRMcPocketFeature* p = candidates[i];
    if (affected.find(p) && !RefreshPocket(p)) {
      failed.add(p);
      continue;
    }
    // A stop from the host leaves this and the later pockets as they are.
    if (fr::pocket::NotifyProgress(FRMCPOCKET_PRE_FEAT_SUPPRESS, p) == 0) break;
    if (!SuppressPocket(body, p, affected)) failed.add(p);
  }
  // Failures wait until here because candidates and affected still hold their pointers during the
  // loop above.
  for (int i = 0; i < failed.num_entry(); ++i) {
    for (int c = 0; c < clusters.num_entry(); ++c) {
      FRMcPocketCluster* cluster = clusters[c];
      if (!cluster || !cluster->GetFeatures().find(failed[i])) continue;
      cluster->RemoveFeature(failed[i]);
      if (cluster->GetFeatures().num_entry() == 0) {
        clusters.remove(cluster);
        delete cluster;
      }
      break;
    }
  }
  return 1;
}

int McPocketSuppressor::SuppressPocket(int* body, FRMcPocketFeature* pocket,
                                       AFRList<FRMcPocketFeature*>& affected) {
  if (!pocket || !body) return 0;
  m_body = MOD_BODY(*body);
  if (pocket->m_featureFaces.num_entry() == 0) return 0;
  AFRList<int> faces = pocket->m_bottomFaces;
  faces.push(pocket->m_featureFaces);
  const FRRegion region(faces);
  const std::unique_ptr<AFRList<int>> neighbours(region.GetNeighbourFaces());
  for (int i = 0; neighbours && i < neighbours->num_entry(); ++i) {
    AFRList<FRMcPocketFeature*> users;
    if (m_facePockets.Lookup((*neighbours)[i], users)) affected.add(users);
  }
  // Reset comes after the faces are copied and the neighbours looked up. The pocket is emptied
  // even if the deletion then fails, so a failed pocket cannot be tried again.
  pocket->Reset();
  FRVolumeFeature volume(faces, AFRList<int>(), FR_VOLUME_DEPRESSION);
  const FRDeleteFacesControls controls;
  MOD_BODY solid;
  if (!FRSuppressor().DeleteFacesAndCreateSolid(m_body, &volume, controls, solid,
                                                FR_DELETE_FACE_OPTION_0)) {
    if (!solid.isNULL()) (void)solid.delete_body();
    return 0;
  }
  // The host gets a pointer to a local tag and the solid is deleted right after, so both are good
  // only during the call.
  int tag = solid.data();
  (void)fr::pocket::NotifyProgress(FRMCPOCKET_POST_FEAT_SUPPRESS, &tag);
  if (!solid.isNULL()) (void)solid.delete_body();
  m_faces.clear();
  (void)m_body.all_faces(m_faces);
  return 1;
}

// A pocket with four walls and one floor that has lost a wall and the floor is rebuilt with three
// walls and no floor. With no wall left it is refused and keeps its old lists.
int McPocketSuppressor::RefreshPocket(FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  AFRList<int> walls, bottoms;
  for (int i = 0; i < pocket->m_featureFaces.num_entry(); ++i) {
    if (m_faces.find(pocket->m_featureFaces[i])) walls.push(pocket->m_featureFaces[i]);
  }
  if (walls.num_entry() == 0) return 0;
  for (int i = 0; i < pocket->m_bottomFaces.num_entry(); ++i) {
    if (m_faces.find(pocket->m_bottomFaces[i])) bottoms.push(pocket->m_bottomFaces[i]);
  }
  pocket->Reset();
  pocket->SetFeatureFaces(walls);
  pocket->SetBottomFaces(bottoms);
  McBlindPocketRecognizer recogniser;
  (void)recogniser.ReanalyseFeature(pocket);
  return 1;
}
