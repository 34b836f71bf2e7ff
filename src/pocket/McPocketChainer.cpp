/*
 * Groups pockets by direction into clusters and then orders the pockets inside each one. Nesting
 * is worked out from faces: a face that one pocket merely borders or is cut into may be a wall or
 * floor of another, and the feature-face attribute tells which pocket that is. These attributes
 * must therefore be in place before chaining starts. The sequencer loads one cluster at a time
 * into its working list, links parents and children, sorts, and writes the list back.
 */
#include "pocket/McPocketChainer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketSetup.h"
#include "pocket/detail/ChildrenFirst.h"
#include "pocket/detail/SharedHelpers.h"

using namespace FRMcPocketProgressRows;

using fr::pocket::detail::HasOwnFaces;

namespace {

// One common face is enough; an empty list on either side gives false.
bool AnyIn(const AFRList<int>& faces, const AFRList<int>& in) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (in.find(faces[i])) return true;
  }
  return false;
}

}  // namespace

// Null pockets and a link from a pocket to itself are ignored, so callers need not filter them
// out.
void McPocketLinkParent(FRMcPocketFeature* f, FRMcPocketFeature* g) {
  if (!f || !g || f == g) return;
  f->AddParentFeature(g);
  g->AddChildFeature(f);
}

int McPocketChainer::CreateChains(const AFRList<FRMcPocketFeature*>& features,
                                  AFRList<FRMcPocketCluster*>& clusters) {
  AFRList<FRMcPocketFeature*> working = features;
  while (working.num_entry() > 0) {
    FRMcPocketFeature* f = working[0];
    if (!f) return 0;
    const FRUnitVector d = normalise(f->m_direction);
    AFRList<FRMcPocketFeature*> chain;
    chain.push(f);
    // Directions are compared at unit length and with their sign: (0,0,2) and (0,0,1) share a
    // cluster, while (0,0,-1) starts its own.
    for (int i = 1; i < working.num_entry(); ++i) {
      FRMcPocketFeature* g = working[i];
      if (g && normalise(g->m_direction) == d) chain.add(g);
    }
    // A lone pocket survives if it has faces of its own, a blend wall, a turned end or the
    // reversed blind kind, or in volume mode. Otherwise it is taken off the list before it is
    // deleted, so that no dead pointer stays there.
    if (chain.num_entry() == 1 && m_bVolumeMode == 0 && !HasOwnFaces(f) && f->m_flag0 == 0 &&
        f->m_kind != McPocketKindReversedBlind && f->m_endFlag == 0) {
      working.remove(f);
      delete f;
      continue;
    }
    auto* cluster = new FRMcPocketCluster(f->m_direction);
    cluster->SetFeatures(chain);
    clusters.add(cluster);
    // The clustered pockets leave the working list before the host is told. If the host then stops
    // the run, the deletion below cannot reach pockets that a cluster already holds.
    for (int i = 0; i < chain.num_entry(); ++i) working.remove(chain[i]);
    if (fr::pocket::NotifyProgress(FRMCPOCKET_POST_CHAIN_CREATE, cluster) == 0) {
      // The host stopped the chaining: the pockets not clustered belong to nobody now.
      for (int i = 0; i < working.num_entry(); ++i) delete working[i];
      working.clear();
      break;
    }
  }
  McPocketSequencer sequencer;
  if (m_bVolumeMode == 1) sequencer.SetSortOnly(1);
  for (int i = 0; i < clusters.num_entry(); ++i) {
    if (clusters[i]) (void)sequencer.SequenceCluster(clusters[i]);
  }
  return 1;
}

int McPocketSequencer::SequenceCluster(FRMcPocketCluster* cluster) {
  if (!cluster) return 0;
  m_working = cluster->GetFeatures();
  m_count = m_working.num_entry();
  if (m_count <= 1) return 1;
  if (m_bSortOnly) {
    m_working.qsort(McPocketCompareFeaturesAlongDirection);
  } else {
    (void)LinkAdjacentPockets();
    // The sort must come before the second linking step, which walks the list in order and skips
    // pairs already linked the other way, so the earlier link wins.
    m_working.qsort(McPocketCompareFeaturesAlongDirection);
    (void)LinkBySupportAndSharedFaces();
    (void)OrderChildrenFirst();
  }
  cluster->SetFeatures(m_working);
  return 1;
}

int McPocketSequencer::LinkAdjacentPockets() {
  for (int i = 0; i < m_working.num_entry(); ++i) {
    FRMcPocketFeature* f = m_working[i];
    if (!f) continue;
    AFRList<FRMcPocketFeature*> neighbours;
    (void)GetNeighbourFeatures(f, neighbours);
    for (int j = 0; j < neighbours.num_entry(); ++j) {
      FRMcPocketFeature* g = neighbours[j];
      if (!g) continue;
      if (IsParentByFaces(f, g) || IsParentAtBottomCorner(f, g)) McPocketLinkParent(f, g);
    }
  }
  return 1;
}

// The owners come from the shared, end and support faces of f. Owners outside the working cluster
// are left out; f itself may appear, but the linking ignores it.
int McPocketSequencer::GetNeighbourFeatures(FRMcPocketFeature* f,
                                            AFRList<FRMcPocketFeature*>& out) {
  AFRList<int> faces;
  f->GetSharedEndAndSupportFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRMcPocketFeature* owner = GetPocketOfFace(faces[i]);
    if (owner && m_working.find(owner)) out.add(owner);
  }
  return 1;
}

// The contact must be one-sided. If f is cut into face 12 and 12 is the floor of g, g is the
// parent; if g also borders face 30 and 30 is a wall of f, neither contains the other and the
// result is 0.
int McPocketSequencer::IsParentByFaces(FRMcPocketFeature* f, FRMcPocketFeature* g) {
  if (!f || !g || g->m_kind == McPocketKindThrough) return 0;
  AFRList<int> a, b, c, d;
  f->GetSharedEndAndSupportFaces(a);
  g->GetFeatureAndBottomFaces(b);
  if (!AnyIn(a, b)) return 0;
  g->GetSharedEndAndSupportFaces(c);
  f->GetFeatureAndBottomFaces(d);
  return AnyIn(c, d) ? 0 : 1;
}

// Looks for a wall of g that is among the shared faces of f and has an edge in common with a wall
// of f. Whether g is then a parent depends on the concave corners of the first bottom face of f.
int McPocketSequencer::IsParentAtBottomCorner(FRMcPocketFeature* f, FRMcPocketFeature* g) {
  if (!f || !g || f->m_kind == McPocketKindThrough || f->m_bottomFaces.num_entry() == 0) return 0;
  const MOD_FACE bottom(f->m_bottomFaces[0]);
  MODENT_LIST loop;
  FRFaceUtil().GetAllCoedges(bottom, &loop, nullptr);
  FRVertexUtil vertexUtil;
  // The concave corners of the bottom: each coedge whose vertex with the next is concave.
  AFRList<int> corners;
  for (int i = 0; i < loop.num_ents(); ++i) {
    const MOD_COEDGE c(loop.get(i));
    if (vertexUtil.GetVertexConvexity(c, c.next()) == FR_CONVEXITY_CONCAVE) corners.push(c.data());
  }
  int r = 0;
  for (int i = 0; i < f->m_featureFaces.num_entry(); ++i) {
    const MOD_FACE wall(f->m_featureFaces[i]);
    for (int j = 0; j < g->m_featureFaces.num_entry(); ++j) {
      const MOD_FACE other(g->m_featureFaces[j]);
      if (!f->m_sharedFaces.find(other.data()) || wall.find_common_coedge(other).isNULL()) continue;
      // Without concave corners, a single planar wall gives 0; two walls, or one curved wall, give
      // 1.
      if (corners.num_entry() == 0) {
        r = f->m_featureFaces.num_entry() == 1 && MILFace(wall.data()).IsPlanar().GetValue() ? 0
                                                                                             : 1;
        break;
      }
      // The answer falls to 0 as soon as a wall of g lies across one of the two edges that meet at
      // a concave corner.
      r = 1;
      for (int k = 0; k < corners.num_entry(); ++k) {
        const MOD_COEDGE c(corners[k]);
        const int across1 = c.owner_face_partner().data();
        const int across2 = c.next().owner_face_partner().data();
        if (g->m_featureFaces.find(across1) || g->m_featureFaces.find(across2)) {
          r = 0;
          break;
        }
      }
    }
    if (r == 1) return 1;
  }
  return r;
}

// The owners of the support faces of f become its parents, and the owners of its shared faces
// become its children. The parent links are made before the shared owners are gathered, so a
// pocket found both ways stays a parent and is not linked as a child too.
int McPocketSequencer::LinkBySupportAndSharedFaces() {
  for (int i = 0; i < m_working.num_entry(); ++i) {
    FRMcPocketFeature* f = m_working[i];
    if (!f) continue;
    AFRList<FRMcPocketFeature*> supports, shared;
    (void)GetSupportFaceOwners(f, supports);
    for (int j = 0; j < supports.num_entry(); ++j) McPocketLinkParent(f, supports[j]);
    (void)GetSharedFaceOwners(f, shared);
    for (int j = 0; j < shared.num_entry(); ++j) McPocketLinkParent(shared[j], f);
  }
  return 1;
}

// An owner that is already a child of f is passed over, since making it a parent as well would
// close a loop between the two.
int McPocketSequencer::GetSupportFaceOwners(FRMcPocketFeature* f,
                                            AFRList<FRMcPocketFeature*>& out) {
  for (int i = 0; i < f->m_supportFaces.num_entry(); ++i) {
    FRMcPocketFeature* owner = GetPocketOfFace(f->m_supportFaces[i]);
    if (owner && owner != f && m_working.find(owner) && !f->m_children.find(owner)) out.add(owner);
  }
  return 1;
}

// The mirror of the support-face search: here an owner that is already a parent is passed over.
int McPocketSequencer::GetSharedFaceOwners(FRMcPocketFeature* f, AFRList<FRMcPocketFeature*>& out) {
  for (int i = 0; i < f->m_sharedFaces.num_entry(); ++i) {
    FRMcPocketFeature* owner = GetPocketOfFace(f->m_sharedFaces[i]);
    if (owner && owner != f && m_working.find(owner) && !f->m_parents.find(owner)) out.add(owner);
  }
  return 1;
}

// Works on the sorted list and the links made so far, so it has to be the last step.
int McPocketSequencer::OrderChildrenFirst() {
  m_working = fr::pocket::OrderChildrenFirst(m_working, m_pendingChildren);
  return 1;
}
