/*
 * Removes fillet and chamfer chains from a body and brings the records of the restored edges up to
 * date. Chains are put in order and tried in passes, since one removal can make way for another.
 * Cliff and tri-tangent chains may first get new surfaces; otherwise, or if that fails, their
 * faces are deleted, with rollback marks and checks on the outcome. Chains that share faces can
 * also go together as a temporary group. The suppressor remembers the road each chain took and the
 * surroundings in which a deletion failed, so that hopeless attempts are not repeated.
 */
#include "blends/suppress/CflSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflCliffSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "kernel/fr_kernel.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace fr::blends::detail {

// The type tag decides the cast. Null and all other geometry give 0.0, which fails the test in
// IsTriTangentChain for any minimum angle above the tolerance.
double EdgeFilletAngle(const CflGeom* geom) {
  if (!geom) return 0.0;
  if (geom->GetType() == CflVariableEdgeFilletType) {
    return static_cast<const CflVariableEdgeFillet*>(geom)->GetAngle();
  }
  if (geom->GetType() == CflConstEdgeFilletType) {
    return static_cast<const CflConstEdgeFillet*>(geom)->GetAngle();
  }
  return 0.0;
}

void AppendTags(const AFRList<int>& tags, MODENT_LIST& list) {
  for (int i = 0; i < tags.num_entry(); ++i) list.push(tags[i]);
}

void AppendTags(const MODENT_LIST& list, AFRList<int>& tags) {
  for (int i = 0; i < list.num_ents(); ++i) tags.push(list.get(i));
}

// Tells which way the edge's first coedge lies: 1 when its own face is on side 1, 0 when on side
// 2. Only if its own face is on neither is the partner's face consulted, with the answers
// reversed. For a first coedge on a side 2 face and a partner on a side 1 face, the second test
// already returns 0. An edge touching no listed face gets the caller's value.
int RestoredEdgeFlag(const MOD_EDGE& edge, const AFRList<int>& sides1, const AFRList<int>& sides2,
                     int neither) {
  const MOD_COEDGE first = edge.coedge();
  const int own = first.owner_face().data();
  const int across = first.owner_face_partner().data();
  if (sides1.find(own)) return 1;
  if (sides2.find(own)) return 0;
  if (sides1.find(across)) return 0;
  if (sides2.find(across)) return 1;
  return neither;
}

MOD_VERTEX CoedgeStartVertex(const MOD_COEDGE& coedge) {
  return MOD_VERTEX(static_cast<int>(MILCoEdge(coedge.data()).GetStartVertex()));
}

MOD_VERTEX CoedgeEndVertex(const MOD_COEDGE& coedge) {
  return MOD_VERTEX(static_cast<int>(MILCoEdge(coedge.data()).GetEndVertex()));
}

// Exactly one coedge of the face must end at the vertex. A face that passes through the vertex
// twice gives false, though in has then been written, so callers may read in only after true.
bool SoleCoedgeEndingAt(const MOD_FACE& face, const MOD_VERTEX& vertex, MOD_COEDGE& in) {
  MODENT_LIST coedges;
  face.GetAllCoedges(&coedges);
  int found = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (CoedgeEndVertex(c).data() != vertex.data()) continue;
    in = c;
    ++found;
  }
  return found == 1;
}

bool MeetAtAnEdgeOfMoreThanTwo(int body, const std::vector<int>& faces) {
  for (const int face : faces) {
    PK_BODY_t owner = PK_ENTITY_null;
    // A face of the list may have been removed by the deletion or belong to another body now; it
    // is skipped before its edges are asked for.
    if (PK_FACE_ask_body(face, &owner) != PK_ERROR_no_errors || owner != body) continue;
    MODENT_LIST edges;
    MOD_FACE(face).all_edges(edges);
    for (int k = 0; k < edges.num_ents(); ++k) {
      int fins = 0;
      // An edge inside an ordinary solid boundary has two fins, one for each face meeting there.
      // Three or more mean that further sheets of the boundary meet at the same edge. Only the
      // count is asked for, hence the null array.
      if (PK_EDGE_ask_fins(edges.get(k), &fins, nullptr) == PK_ERROR_no_errors && fins > 2) {
        return true;
      }
    }
  }
  return false;
}

// Works in two rounds: first it lists the supports that have a neighbour on the same surface
// outside the chain, then it merges. Merging while searching would change the adjacency being
// read. The return value counts the supports whose merge reported 1, so 0 tells DeleteChainFaces
// that a second deletion would meet the same body.
int MergeSplitSupports(CflChain* chain) {
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  const AFRList<int> chainFaces = chain->GetFeatureFaces();
  AFRList<int> split;
  for (int f = 0; f < features.num_entry(); ++f) {
    const CflFeatureData* data = features[f] ? features[f]->GetFeatureData() : nullptr;
    if (!data) continue;
    AFRList<int> supports = data->GetSpringFaces1();
    supports.add(data->GetSpringFaces2());
    for (int i = 0; i < supports.num_entry(); ++i) {
      const MOD_FACE support(supports[i]);
      if (support.isNULL() || chainFaces.find(support.data()) || split.find(support.data()))
        continue;
      MODENT_LIST around;
      support.get_adjacent_faces(around);
      for (int k = 0; k < around.num_ents(); ++k) {
        const MOD_FACE piece(around.get(k));
        // A neighbour in the chain is about to be deleted and does not count as a piece of the
        // support, even when it lies on the same surface.
        if (chainFaces.find(piece.data()) || !piece.geometry_is_same(support)) continue;
        split.add(support.data());
        break;
      }
    }
  }
  int merged = 0;
  for (int i = 0; i < split.num_entry(); ++i) {
    // An earlier merge may have taken this face in already.
    PK_BODY_t owner = PK_ENTITY_null;
    if (PK_FACE_ask_body(split[i], &owner) != PK_ERROR_no_errors || owner == PK_ENTITY_null)
      continue;
    if (MOD_FACE(split[i]).removeRedundantTopology() == 1) ++merged;
  }
  return merged;
}

// Intersects two profile lines in the plane of distance along the axis (z) and distance from it
// (r), and tells whether they meet inside the given box. In doubt it answers 1, as
// RingSupportsMeetOutOfReach bars a deletion on 0.
int ProfilesMeetWithin(const ProfileLine& a, const ProfileLine& b, double zLow, double zHigh,
                       double rLow, double rHigh) {
  const double la = std::hypot(a.dz, a.dr);
  const double lb = std::hypot(b.dz, b.dr);
  if (la < FR_KERN_RESABS || lb < FR_KERN_RESABS) return 1;
  const double az = a.dz / la, ar = a.dr / la;
  // A plane through the axis cuts a surface of revolution on both sides of it. So b is tried as
  // given and then mirrored across the axis, and the r of the meeting point is folded back to a
  // positive radius.
  for (const double side : {1.0, -1.0}) {
    const double bz = b.dz / lb, br = side * b.dr / lb;
    const double pz = b.z - a.z, pr = side * b.r - a.r;
    const double cross = az * br - ar * bz;
    // Both directions have unit length, so cross is the sine of the angle between the lines and
    // can be held against an angular tolerance. Parallel lines meet only when they coincide, which
    // the distance between them decides.
    if (std::fabs(cross) <= FR_KERN_RESNOR) {
      if (std::fabs(az * pr - ar * pz) <= FR_KERN_RESABS) return 1;
      continue;
    }
    // For a cylinder of radius 5 (z 0, r 5, direction 1, 0) and a plane at z 10 (z 10, r 0,
    // direction 0, 1), pz is 10, pr is -5 and cross is 1. That gives s = 10 and a meeting point at
    // z 10, r 5.
    const double s = (pz * br - pr * bz) / cross;
    const double z = a.z + s * az;
    const double r = std::fabs(a.r + s * ar);
    if (z >= zLow && z <= zHigh && r >= rLow && r <= rHigh) return 1;
  }
  return 0;
}

}  // namespace fr::blends::detail

using fr::blends::detail::AppendTags;
using fr::blends::detail::CoedgeStartVertex;
using fr::blends::detail::EdgeFilletAngle;
using fr::blends::detail::MeetAtAnEdgeOfMoreThanTwo;
using fr::blends::detail::MergeSplitSupports;
using fr::blends::detail::ProfileLine;
using fr::blends::detail::ProfilesMeetWithin;

namespace {

// A body's volume grown by corners united back agrees with theirs to this share of it.
constexpr double kFillVolumeShare = 1.0e-9;

// The group chain of a cluster lends itself to its chains for one run and gives them back
// however the run ends, so that no chain points at a released group.
class ClusterGroup {
 public:
  explicit ClusterGroup(const AFRList<CflChain*>& chains) : m_chains(chains) {
    for (int i = 0; i < m_chains.num_entry(); ++i) m_group.AddChain(m_chains[i]);
  }
  // A copy would detach the same chains a second time when it is destroyed.
  ClusterGroup(const ClusterGroup&) = delete;
  ClusterGroup& operator=(const ClusterGroup&) = delete;
  ~ClusterGroup() {
    // This body runs before the members are destroyed, so m_group is still alive while the chains
    // are taken out of it.
    for (int i = 0; i < m_chains.num_entry(); ++i) m_group.RemoveChain(m_chains[i]);
  }
  CflChain* Get() { return &m_group; }

 private:
  AFRList<CflChain*> m_chains;
  CflChain m_group;
};

// Recognises fillets again on the faces of one feature; the caller owns the result.
void RecogniseOnFaces(const CflFeatureData& data, AFRList<CflFeature*>& found) {
  const CflFilletControls controls;
  const CflInteractiveControls interactive(CflPropagateNone);
  (void)CflRecognizeFilletsLocal(data.GetFaceList(), found, &controls, &interactive);
}

}  // namespace

CflSuppressor::CflSuppressor(const CflSuppressionControls& controls) : m_controls(controls) {}

CflSuppressor::~CflSuppressor() = default;

void CflSuppressor::SuppressChains(int body, AFRList<CflChain*>& chains, int) {
  (void)ProcessChains(body, chains);
}

void CflSuppressor::SuppressClusters(int body, AFRList<CflCluster*>& clusters, int mode) {
  for (int i = 0; i < clusters.num_entry(); ++i) {
    CflCluster* cluster = clusters[i];
    if (!cluster) continue;
    // The group lives for one turn of the loop: the cluster's chains are detached again before the
    // next cluster is looked at.
    ClusterGroup group(cluster->GetChains());
    AFRList<CflChain*> one;
    one.push(group.Get());
    SuppressChains(body, one, mode);
  }
}

// Joins open chains that touch into groups and tries to remove each group as one chain. Returns
// the number of member chains removed, not the number of groups. A group that fails leaves its
// members unmarked, free to be tried by other means.
int CflSuppressor::SuppressTouchingGroups(int body, const AFRList<CflChain*>& chains) {
  std::vector<CflChain*> open;
  std::vector<std::vector<int>> faces;  // each chain's faces and the faces round them, sorted
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* chain = chains[i];
    // A chain another group holds stays where it is.
    if (!chain || chain->IsSuppressed() || chain->GetGroupChain()) continue;
    open.push_back(chain);
    AFRList<int> own = chain->GetFeatureFaces();
    own.add(chain->GetOtherFaces());
    faces.push_back(FacesAround(own));
  }
  // Groups through shared faces: a face of one among the faces round another.
  std::vector<size_t> root(open.size());
  for (size_t i = 0; i < open.size(); ++i) root[i] = i;
  // Follows the links to the representative of i's group, shortening the path on the way. With
  // root = {1, 2, 2}, find(0) sets root[0] to 2 and returns 2, so the next search from 0 takes one
  // step.
  const auto find = [&root](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (size_t i = 0; i < open.size(); ++i) {
    const AFRList<int> own = open[i]->GetFeatureFaces();
    for (size_t j = 0; j < open.size(); ++j) {
      if (i == j || find(i) == find(j)) continue;
      for (int k = 0; k < own.num_entry(); ++k) {
        // faces[j] comes sorted from FacesAround, as the binary search needs. Every ordered pair
        // of chains is looked at, so a contact seen from one side only still joins the two.
        if (std::binary_search(faces[j].begin(), faces[j].end(), own[k])) {
          root[find(i)] = find(j);
          break;
        }
      }
    }
  }
  int count = 0;
  for (size_t i = 0; i < open.size(); ++i) {
    if (find(i) != i) continue;
    AFRList<CflChain*> members;
    for (size_t j = 0; j < open.size(); ++j) {
      if (find(j) == i) members.push(open[j]);
    }
    // A group of one offers nothing that the chain could not try alone.
    if (members.num_entry() < 2) continue;
    ClusterGroup group(members);
    CflChain* together = group.Get();
    // Such a removal comes through only to be taken back, at the cost of a large one: the
    // members go on their own, or with their children kept.
    AFRList<int> groupFaces = together->GetFeatureFaces();
    groupFaces.add(together->GetOtherFaces());
    if (EnclosesAFace(groupFaces)) continue;
    // Each member may be barred alone for resting on the others; together they are not.
    together->SetSuppressFlag(1);
    if (!SuppressChain(body, together)) continue;
    const Road road = GetRoad(together);
    for (int j = 0; j < members.num_entry(); ++j) {
      // The outcome is written to every member, since the group chain that SuppressChain worked on
      // ends with this turn of the loop.
      members[j]->SetSuppressed(1);
      m_roads[members[j]] = road;
    }
    // The map is keyed by address, and the group's address is free for reuse after this turn. Left
    // in place, the entry could be taken for the road of another chain.
    m_roads.erase(together);
    count += members.num_entry();
  }
  return count;
}

int CflSuppressor::ProcessChains(int body, AFRList<CflChain*>& chains) {
  const MOD_BODY model(body);
  // Takes stock of the body's edges before anything is removed. DeleteChainFaces later takes the
  // edges of deleted faces out of this list.
  m_knownEdges.clear();
  {
    MODENT_LIST edges;
    model.all_edges(edges);
    AppendTags(edges, m_knownEdges);
  }
  int count = chains.num_entry();
  (void)CflNotify(FRCFLCallBackRows::CFL_CHAINS_TO_PROCESS, &count);

  // Edges restored by earlier runs keep their records as they are.
  AFRList<int> earlierEdges;
  // This must be collected before the first removal, while the only suppressed chains are those of
  // earlier runs.
  CollectSuppressedEdges(chains, earlierEdges);
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) chains[i]->SetSuppressed(chains[i]->IsSuppressed());
  }

  const int quick = m_controls.GetQuickSuppressionOption();
  OrderChainsForSuppression(chains);
  AFRList<CflChain*> order = ByFewestFaces(chains);
  // Sorting by size may undo the exchanges made by the first ordering, so they are applied again
  // to the sorted list. The first call still matters, as the stable sort keeps its order among
  // chains of equal size.
  OrderChainsForSuppression(order);

  AFRList<CflChain*> done;
  int progress = 0;
  // A chain that fails in one pass may succeed in a later one, once a neighbour or a child is
  // gone. The passes go on while the last one removed something; a nonzero quick option allows
  // just one.
  do {
    progress = 0;
    for (int i = 0; i < order.num_entry(); ++i) {
      CflChain* chain = order[i];
      if (!chain || chain->IsSuppressed()) continue;
      (void)CflNotify(FRCFLCallBackRows::CFL_PRE_SUPPRESS_CHAIN, chain);
      if (!SuppressChainOrLeaves(body, chain)) continue;
      done.add(chain);
      progress = 1;
      // An answer of 0 from the callback stops the run: clearing progress ends the outer loop as
      // well. The chain just removed stays removed and is already in done.
      if (CflNotify(FRCFLCallBackRows::CFL_POST_SUPPRESS_CHAIN, chain) == 0) {
        progress = 0;
        break;
      }
    }
  } while (progress && quick == 0);

  // The caller's list is rebuilt so that it starts with the chains that went, in the order they
  // went.
  for (int i = 0; i < chains.num_entry(); ++i) done.add(chains[i]);
  chains = done;

  UpdateEdgeFeatures(body, chains, earlierEdges);

  // Edges restored by later chains of this run, next to features suppressed before them.
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      if (features[j] && features[j]->IsSuppressed()) {
        AddRestoredEdgeFeatures(body, features[j], AFRList<CflFeature*>());
      }
    }
  }
  (void)CflNotify(FRCFLCallBackRows::CFL_SUPPRESSION_OVER, nullptr);
  return 1;
}

// Counts feature faces and other faces together. Null chains count 0 and therefore come first;
// they are kept, and the loops over the result skip them.
AFRList<CflChain*> CflSuppressor::ByFewestFaces(const AFRList<CflChain*>& chains) {
  std::vector<std::pair<int, CflChain*>> sized;
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* chain = chains[i];
    const int n =
        chain ? chain->GetFeatureFaces().num_entry() + chain->GetOtherFaces().num_entry() : 0;
    sized.emplace_back(n, chain);
  }
  // Stability matters: sizes 5, 2, 5 become 2, 5, 5 with the earlier chain of five still ahead of
  // the later one.
  std::stable_sort(sized.begin(), sized.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  AFRList<CflChain*> out;
  for (const auto& [n, chain] : sized) out.push(chain);
  return out;
}

// Tries the whole chain, then its leaves one by one. The result is 1 as soon as one leaf went,
// which counts as progress in ProcessChains, but the chain itself is marked only when all of its
// leaves went in this call.
int CflSuppressor::SuppressChainOrLeaves(int body, CflChain* chain) {
  if (!chain) return 0;
  if (SuppressChain(body, chain)) return 1;
  const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
  // With a single leaf, the second attempt would only repeat the first.
  if (leaves.num_entry() <= 1) return 0;
  int any = 0;
  int all = 1;
  Road road = Road::none;
  for (int i = 0; i < leaves.num_entry(); ++i) {
    if (SuppressChain(body, leaves[i])) {
      any = 1;
      const Road leafRoad = GetRoad(leaves[i]);
      // The first leaf's road stands until another differs. Two leaves by face deletion give
      // faceDeletion; one by deletion and one by new surfaces give mixed, and it stays mixed from
      // there.
      road = road == Road::none || road == leafRoad ? leafRoad : Road::mixed;
    } else {
      all = 0;
    }
  }
  if (all) {
    chain->SetSuppressed(1);
    m_roads[chain] = road;
  }
  return any;
}

// The gate for every removal. Children are checked first, then the chain is updated before it is
// asked whether it can be suppressed. What follows picks the road, and a road is recorded only on
// success, so a failed chain leaves no new entry in m_roads.
int CflSuppressor::SuppressChain(int body, CflChain* chain) {
  if (!chain || chain->IsSuppressed() || !ChildrenAllow(chain)) return 0;
  chain->Update();
  if (!chain->IsSuppressable()) return 0;
  if (chain->GetFeatureType() == CflChamfer && !chain->IsChamferSuppressable()) return 0;
  int result = 0;
  Road road = Road::newSurfaces;
  if (chain->IsCliff()) {
    // New surfaces are tried only if the controls ask for them or the chain's own flag is 1, as
    // SuppressTouchingGroups sets it on a group. Otherwise result is still 0 and the chain goes
    // straight to face deletion.
    if (m_controls.GetCliffChamfilSuppressionOption() == 1 || chain->GetSuppressFlag() == 1) {
      result = SuppressCliffChain(body, chain);
    }
    // New surfaces failing, growing the neighbours over the blend may still close the body
    // (a ring round a boss, say); a deletion that cannot leaves it as it was.
    if (!result) {
      result = DeleteChainFaces(body, chain);
      road = Road::faceDeletion;
    }
  } else if (IsTriTangentChain(chain)) {
    if (m_controls.GetTriTangentChamfilSuppressionOption() == 1 || chain->GetSuppressFlag() == 1) {
      result = SuppressTriTangentChain(body, chain);
    }
    // As for cliffs, deletion is the second choice here, and road is overwritten so that it names
    // the method last tried.
    if (!result) {
      result = DeleteChainFaces(body, chain);
      road = Road::faceDeletion;
    }
  } else {
    result = DeleteChainFaces(body, chain);
    road = Road::faceDeletion;
  }
  if (result) {
    chain->UpdateSupportFaces();
    m_roads[chain] = road;
  }
  return result;
}

// Replaces the earlier set of kept features. It is sorted because ChildrenAllow searches it by
// halves, and an empty list brings back the chain's own child test.
void CflSuppressor::SetKeptChains(const AFRList<CflChain*>& chains) {
  m_keptFeatures.clear();
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) m_keptFeatures.push_back(features[j]);
  }
  std::sort(m_keptFeatures.begin(), m_keptFeatures.end());
}

int CflSuppressor::ChildrenAllow(const CflChain* chain) const {
  if (!chain) return 0;
  if (m_keptFeatures.empty()) return chain->AreChildFeaturesSuppressed();
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const AFRList<CflFeature*> children = features[i]->GetChildFeatures();
    for (int j = 0; j < children.num_entry(); ++j) {
      const CflFeature* child = children[j];
      // A child does not stand in the way when it is already suppressed or belongs to this same
      // chain. Any other child must be among the kept features, or the chain has to wait.
      if (!child || child->IsSuppressed() || features.find(children[j])) continue;
      if (!std::binary_search(m_keptFeatures.begin(), m_keptFeatures.end(), child)) return 0;
    }
  }
  return 1;
}

CflSuppressor::Road CflSuppressor::GetRoad(const CflChain* chain) const {
  const auto found = m_roads.find(chain);
  return found == m_roads.end() ? Road::none : found->second;
}

// Where both suppressors know a chain, the road from the other one wins.
void CflSuppressor::AdoptRoads(const CflSuppressor& other) {
  for (const auto& [chain, road] : other.m_roads) m_roads[chain] = road;
}

int CflSuppressor::IsTriTangentChain(CflChain* chain) const {
  if (!chain) return 0;
  const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
  // Lowered by the tolerance, so that a fillet whose angle equals the set minimum still counts
  // despite rounding.
  const double minimum = m_controls.GetMinTriTangentFilletAngle() - FR_KERN_RESNOR;
  for (int i = 0; i < leaves.num_entry(); ++i) {
    CflLeafChain* leaf = leaves[i];
    if (!leaf) {
      if (i == leaves.num_entry() - 1) return 0;
      continue;
    }
    if (leaf->IsCliff()) return 0;
    const AFRList<CflFeature*> features = leaf->GetFeatures();
    int passed = 0;
    for (int j = 0; j < features.num_entry(); ++j) {
      passed = 0;
      const CflFeature* feature = features[j];
      if (!feature || !feature->GetGeom()) continue;
      // A vertex blend or a chamfer leaves passed at 0, and with it the whole chain is refused,
      // not just this leaf.
      if (feature->GetTopolType() == CflVertexBlend || feature->GetType() == CflChamfer) break;
      passed = minimum <= EdgeFilletAngle(feature->GetGeom()) ? 1 : 0;
      if (!passed) break;
    }
    if (!passed) return 0;
  }
  return 1;
}

// Removes the chain's faces and lets the neighbours close the gap. Cheap tests that rule the
// removal out come first, then filling with corner solids, then deletion proper, and last a
// deletion after merging split supports. A deletion that succeeds must still pass the checks on
// supports and edges; a failed check rolls the body back. Only then is the chain marked as
// suppressed.
int CflSuppressor::DeleteChainFaces(int body, CflChain* chain) {
  if (!chain) return 0;
  if (m_controls.GetVolumeIntrusionOption() == 1 && chain->IsIntruding()) return 0;
  AFRList<int> faces = chain->GetFeatureFaces();
  faces.add(chain->GetOtherFaces());
  RefreshChain(body, chain);
  // The edges are listed now because the faces they are read from will be gone after the removal,
  // when they have to leave m_knownEdges.
  AFRList<int> edges;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST list;
    MOD_FACE(faces[i]).all_edges(list);
    for (int j = 0; j < list.num_ents(); ++j) edges.add(list.get(j));
  }
  if (IsApexCornerChain(chain)) return 0;
  // This sorted list of the chain's faces and their neighbours serves as the key for remembered
  // failures. Once a nearby removal changes it, the comparison fails and the chain gets a new
  // attempt.
  const std::vector<int> around = FacesAround(faces);
  const auto ranOut = m_outOfWork.find(chain);
  if (ranOut != m_outOfWork.end() && ranOut->second == around) return 0;
  // Unlike m_outOfWork, this memory is not tied to a chain: any chain or group with the same
  // surroundings would lose the same support.
  if (std::binary_search(m_supportsLost.begin(), m_supportsLost.end(), around)) return 0;
  if (RingSupportsMeetOutOfReach(faces, around)) return 0;
  int result = FillRaisedFaces(body, faces);
  if (!result) {
    // The points must be taken before the deletion, while the supports are still there to be
    // asked.
    const std::vector<FRPosition> onSupports = SupportPoints(body, chain, faces);
    // Without a mark to go back to (the session keeps none) a deletion stays as it came.
    MilRollback mark;
    const bool marked = !onSupports.empty() && mark.SetMark(MOD_BODY(body)) == 1;
    // The count of budget stops is compared before and after. A change means that the deletion ran
    // out of work, which is remembered; no change means that it failed on other grounds, and
    // merging split supports is worth a try.
    const int stops = FR_KERNEL_ask_budget_stops();
    result = DeleteFaces(body, faces);
    if (!result && FR_KERNEL_ask_budget_stops() != stops) m_outOfWork[chain] = around;
    // A support drawn in pieces on one surface is made whole for a chain that cannot go
    // otherwise, and the deletion tried again: the pieces' shared edge, ending where the
    // blend met them, left the growing faces no corner to meet at.
    if (!result && FR_KERNEL_ask_budget_stops() == stops) {
      // A separate mark from the one above, so that a merge which did not help can be taken back
      // by itself.
      MilRollback merge;
      if (merge.SetMark(MOD_BODY(body)) == 1) {
        if (MergeSplitSupports(chain) != 0) result = DeleteFaces(body, faces);
        if (!result) (void)merge.Rollback(MOD_BODY(body));
        (void)merge.DeleteMark(MOD_BODY(body));
      }
    }
    if (result && marked && !StillOnBody(body, onSupports)) {
      result = 0;
      (void)mark.Rollback(MOD_BODY(body));
      // Inserting at the upper bound keeps the list sorted, as the binary search before the
      // deletion needs.
      m_supportsLost.insert(std::upper_bound(m_supportsLost.begin(), m_supportsLost.end(), around),
                            around);
    }
    // The faces round the opening may each pass while more than two of them meet at an edge
    // the deletion made, which no solid holds.
    if (result && marked && MeetAtAnEdgeOfMoreThanTwo(body, around)) {
      result = 0;
      (void)mark.Rollback(MOD_BODY(body));
    }
    // Released only after both checks, since either may have to go back to it.
    if (marked) (void)mark.DeleteMark(MOD_BODY(body));
  }
  if (result) {
    m_knownEdges.remove(edges);
    // The faces are listed anew from the changed body before UpdateSuppressedChain runs, as the
    // old list still names the deleted ones.
    m_currentFaces.clear();
    MODENT_LIST all;
    MOD_BODY(body).all_faces(all);
    AppendTags(all, m_currentFaces);
    chain->SetSuppressed(1);
    UpdateSuppressedChain(body, chain);
  }
  return result;
}

// Builds a corner solid for each chain face and unites them all with the body. The outcome is
// accepted only if the remaining faces are exactly the old neighbours, the volume grew by the
// corners' sum and the body passes its check. Anything else is rolled back, so a result of 0 lets
// DeleteChainFaces go on to deletion.
int CflSuppressor::FillRaisedFaces(int body, const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  // Every corner is made from the body as it is, before any is added back.
  std::vector<PK_BODY_t> corners;
  double cornerVolume = 0.0;
  // For leaving early: up to the unions below, the corners are bodies of their own and would
  // otherwise stay behind in the session.
  const auto dropCorners = [&corners] {
    for (const PK_BODY_t corner : corners) (void)PK_ENTITY_delete(1, &corner);
  };
  for (int i = 0; i < faces.num_entry(); ++i) {
    const PK_FACE_t face = faces[i];
    PK_BODY_t corner = PK_ENTITY_null;
    int n = 0;
    PK_FACE_t* made = nullptr;
    PK_FACE_t* sources = nullptr;
    if (FR_KERNEL_FACE_make_raised_fill(1, &face, &corner, &n, &made, &sources) !=
        PK_ERROR_no_errors) {
      dropCorners();
      return 0;
    }
    (void)PK_MEMORY_free(made);
    (void)PK_MEMORY_free(sources);
    corners.push_back(corner);
    double volume = 0.0;
    // Written as a negation so that a volume which is not a number is rejected along with zero and
    // negative ones.
    if (FR_KERNEL_BODY_check_volume(corner, &volume) != PK_ERROR_no_errors || !(volume > 0.0)) {
      dropCorners();
      return 0;
    }
    cornerVolume += volume;
  }
  MOD_BODY model(body);
  MilRollback mark;
  double before = 0.0;
  if (FR_KERNEL_BODY_check_volume(body, &before) != PK_ERROR_no_errors ||
      mark.SetMark(model) != 1) {
    dropCorners();
    return 0;
  }
  // The faces the body must have after: its faces less the chain's, every neighbour kept.
  MODENT_LIST all;
  model.all_faces(all);
  std::vector<int> expected;
  for (int i = 0; i < all.num_ents(); ++i) {
    if (!faces.find(all.get(i))) expected.push_back(all.get(i));
  }
  std::sort(expected.begin(), expected.end());
  bool right = true;
  for (size_t i = 0; i < corners.size() && right; ++i) {
    MOD_BODY tool(corners[i]);
    // The body must come out of the union under its old tag, because the callers go on using that
    // tag. The first corner that fails ends the loop.
    right = model.unite(tool, MDL_BOOLEAN_MEETING::coincident) == 1 && model.data() == body;
  }
  if (right) {
    MODENT_LIST now;
    model.all_faces(now);
    std::vector<int> after;
    for (int i = 0; i < now.num_ents(); ++i) after.push_back(now.get(i));
    std::sort(after.begin(), after.end());
    // With a body of volume 1000 and two corners of 0.2 each, the new volume must be 1000.4 to
    // within 0.000001. A corner that overlapped the body or another corner would add less than its
    // full volume.
    double volume = 0.0;
    // The corners lie clear of the body, and of each other: each adds all of itself.
    right = after == expected && FR_KERNEL_BODY_check_volume(body, &volume) == PK_ERROR_no_errors &&
            std::abs(volume - before - cornerVolume) <= kFillVolumeShare * std::abs(before) &&
            model.check() == 1;
  }
  // Back at the mark every corner is a body of its own again, as it was made.
  if (!right && mark.Rollback(model) == 1) dropCorners();
  (void)mark.DeleteMark(model);
  if (right) ++m_cornerFills;
  return right ? 1 : 0;
}

// Takes one point from each support that is still a face of this body and not a face of the chain.
// An empty result means that DeleteChainFaces sets no mark and skips both checks that depend on
// it.
std::vector<FRPosition> CflSuppressor::SupportPoints(int body, CflChain* chain,
                                                   const AFRList<int>& faces) {
  std::vector<FRPosition> points;
  const AFRList<int> supports = chain->GetSupportFaces();
  for (int i = 0; i < supports.num_entry(); ++i) {
    const int face = supports[i];
    if (face == 0 || faces.find(face)) continue;
    // A support an earlier suppression took away is no face of the body now.
    PK_BODY_t owner = PK_ENTITY_null;
    if (PK_FACE_ask_body(face, &owner) != PK_ERROR_no_errors || owner != body) continue;
    const MILReturn<FRPosition> point = MILFace(face).GetPointOnFace();
    if (point.GetStatus() == MIL_STATUS_OK) points.push_back(point.GetValue());
  }
  return points;
}

int CflSuppressor::StillOnBody(int body, const std::vector<FRPosition>& points) {
  const MOD_BODY model(body);
  for (const FRPosition& point : points) {
    mil_point_containment containment = mil_point_inside;
    // The point must still lie on the boundary. If it is now inside or outside the material, the
    // surface it was taken from no longer bounds the body there; a failed query is treated the
    // same way.
    if (!model.GetPointContainment(point, containment) || containment != mil_point_on_boundary) {
      return 0;
    }
  }
  return 1;
}

// Returns the faces and their neighbours, sorted and without repeats, so that results can be
// compared as keys and searched by halves. Faces 7 and 12 that touch each other and both touch 3
// give 3, 7, 12.
std::vector<int> CflSuppressor::FacesAround(const AFRList<int>& faces) {
  std::vector<int> around;
  for (int i = 0; i < faces.num_entry(); ++i) {
    around.push_back(faces[i]);
    MODENT_LIST adjacent;
    (void)MOD_FACE(faces[i]).get_adjacent_faces(adjacent);
    for (int j = 0; j < adjacent.num_ents(); ++j) around.push_back(adjacent.get(j));
  }
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  return around;
}

// Answers 1 when a deletion has no prospect: the faces are coaxial tori between exactly two
// supports, and those supports, extended, meet only far from the fillets. All geometry is reduced
// to profiles of z along the axis and r from it. Whatever does not fit this picture gives 0, and
// the deletion is tried.
int CflSuppressor::RingSupportsMeetOutOfReach(const AFRList<int>& faces,
                                              const std::vector<int>& around) {
  std::vector<int> supports;
  for (const int face : around) {
    if (!faces.find(face)) supports.push_back(face);
  }
  if (faces.num_entry() == 0 || supports.size() != 2) return 0;
  FRPosition origin;
  FRUnitVector axis;
  const auto onAxis = [&](const FRPosition& p, const FRUnitVector& a) {
    // The first cross product is near zero for parallel axes, whichever way they point. The second
    // has the length of p's distance from the common axis, as axis is a unit vector.
    return (a * axis).len() <= FR_KERN_RESNOR && ((p - origin) * axis).len() <= FR_KERN_RESABS;
  };
  // The fillets' profile circles and the box of their profiles.
  struct Circle {
    // The centre of the profile circle at z and r, with r the major radius of the torus, and its
    // own radius m, the minor one.
    double z, r, m;
  };
  std::vector<Circle> circles;
  // The lows start at the largest number and the highs at its negative, so the first station sets
  // all four.
  double zLow = std::numeric_limits<double>::max(), zHigh = -zLow;
  double rLow = zLow, rHigh = -zLow;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MILFace face(faces[i]);
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    FRPosition p;
    FRUnitVector a;
    double major = 0.0, minor = 0.0;
    if (face.GetKernelParams(type, p, a, major, minor).GetValue() != 1 ||
        type != MIL_SURFACE_TORUS) {
      return 0;
    }
    // The first torus fixes the origin and the axis; every later one must share that axis but may
    // sit elsewhere along it.
    if (i == 0) {
      origin = p;
      axis = a;
    } else if (!onAxis(p, a)) {
      return 0;
    }
    FRPosition plus, minus;
    double rPlus = 0.0, rMinus = 0.0;
    if (face.GetTorusParamsAxialExtents(plus, minus, rPlus, rMinus).GetValue() != 1) return 0;
    for (const auto& [station, radius] : {std::pair{plus, rPlus}, std::pair{minus, rMinus}}) {
      const double z = (station - origin) % axis;
      zLow = std::min(zLow, z);
      zHigh = std::max(zHigh, z);
      rLow = std::min(rLow, radius);
      rHigh = std::max(rHigh, radius);
    }
    circles.push_back({(p - origin) % axis, major, minor});
  }
  ProfileLine lines[2];
  for (int i = 0; i < 2; ++i) {
    const MILFace face(supports[i]);
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    FRPosition p;
    FRUnitVector a;
    double d1 = 0.0, d2 = 0.0;
    if (face.GetKernelParams(type, p, a, d1, d2).GetValue() != 1) return 0;
    if (type == MIL_SURFACE_PLANE) {
      // Only a plane square to the axis has a straight profile at one z. That profile is the line
      // through the plane's station, running purely in r.
      if ((a * axis).len() > FR_KERN_RESNOR) return 0;
      lines[i] = {(p - origin) % axis, 0.0, 0.0, 1.0};
    } else if (type == MIL_SURFACE_CONE) {
      FRPosition plus, minus;
      double rPlus = 0.0, rMinus = 0.0;
      if (!onAxis(p, a) ||
          face.GetConeParamsAxialExtents(plus, minus, rPlus, rMinus).GetValue() != 1) {
        return 0;
      }
      const double zPlus = (plus - origin) % axis, zMinus = (minus - origin) % axis;
      // The line runs from the minus end to the plus end. For radii 3 at z 0 and 5 at z 4 it is
      // {0, 3, 4, 2}.
      lines[i] = {zMinus, rMinus, zPlus - zMinus, rPlus - rMinus};
    } else {
      return 0;
    }
  }
  // A fillet touching both keeps its own corner, however far that lies.
  for (const Circle& c : circles) {
    int touching = 0;
    for (const ProfileLine& line : lines) {
      const double length = std::hypot(line.dz, line.dr);
      if (length < FR_KERN_RESABS) return 0;
      // This is the distance from the circle's centre to the support's line; the fillet touches
      // the support when it equals m. For a centre at z 2, r 12 with m 2 and a plane at z 0, it is
      // 2, so the two touch.
      const double away = std::fabs((c.z - line.z) * line.dr - (c.r - line.r) * line.dz) / length;
      if (std::fabs(away - c.m) <= std::max(1e-3 * c.m, FR_KERN_RESABS)) ++touching;
    }
    if (touching == 2) return 0;
  }
  // The search box is the fillets' own box grown on each side by twice its larger extent. For z 0
  // to 2 and r 10 to 12, reach is 4, and the supports must meet within z -4 to 6 and r 6 to 16.
  const double reach = 2.0 * std::max(zHigh - zLow, rHigh - rLow);
  if (reach <= FR_KERN_RESABS) return 0;
  return !ProfilesMeetWithin(lines[0], lines[1], zLow - reach, zHigh + reach, rLow - reach,
                             rHigh + reach);
}

// Looks for a face outside the set whose neighbours all belong to it. If face 9 touches only 4 and
// 5 and both are to go, it would be left with nothing to grow into, and SuppressTouchingGroups
// passes over such a group.
int CflSuppressor::EnclosesAFace(const AFRList<int>& faces) {
  std::vector<int> own;
  for (int i = 0; i < faces.num_entry(); ++i) own.push_back(faces[i]);
  std::sort(own.begin(), own.end());
  const auto inOwn = [&own](int face) { return std::binary_search(own.begin(), own.end(), face); };
  for (const int face : FacesAround(faces)) {
    if (inOwn(face)) continue;
    MODENT_LIST adjacent;
    (void)MOD_FACE(face).get_adjacent_faces(adjacent);
    // A face without neighbours, such as a whole sphere, is not enclosed by anything.
    bool enclosed = adjacent.num_ents() != 0;
    // A face closed on itself (a seam) meets itself too.
    for (int j = 0; j < adjacent.num_ents() && enclosed; ++j) {
      enclosed = adjacent.get(j) == face || inOwn(adjacent.get(j));
    }
    if (enclosed) return 1;
  }
  return 0;
}

int CflSuppressor::DeleteFaces(int body, const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  MODENT_LIST list;
  AppendTags(faces, list);
  const MOD_BODY model(body);
  int result = 0;
  // Both roads hand the faces to the modelling library's face removal: the second gets only
  // what the first left, so a chain the first ran out of work on costs no second run.
  const bool pooled = FR_KERNEL_open_budget(body) == PK_ERROR_no_errors;
  bool refused = false;
  if (m_controls.GetDeleteFacesOption() != 0) {
    result = model.delete_faces_heal(list);
    // The library is asked only after a failure, and before any other removal could change its
    // answer.
    refused = !result && FR_KERNEL_ask_face_delete_refused() != 0;
  }
  // The second road differs only in widening the library's tolerance a little. A removal the
  // library refused (it worked to the end and said no, as opposed to running out of work or
  // failing the check after) was refused again with the wider tolerance every time, after
  // the same work to the unit: the retry would double the dearest failure for nothing.
  if (!result && !refused && m_controls.GetDeleteBlendsOption() != 0) {
    result = model.delete_blends(list);
  }
  if (pooled) (void)FR_KERNEL_close_budget();
  return result;
}

// An exception counts as a plain failure, so SuppressChain can go on to face deletion. The same
// holds for the tri-tangent case below.
int CflSuppressor::SuppressCliffChain(int body, CflChain* chain) {
  try {
    CflCliffSuppressor cliff;
    return cliff.SuppressCliffChain(body, chain);
  } catch (...) {
    return 0;
  }
}

int CflSuppressor::SuppressTriTangentChain(int body, CflChain* chain) {
  try {
    CflCliffSuppressor cliff;
    return cliff.SuppressTriTangentChain(body, chain);
  } catch (...) {
    return 0;
  }
}

// Recognises a single corner face whose straight outgoing edges all run to one point.
// DeleteChainFaces gives up on such a chain before it tries any change of the body. The face must
// have one outer loop, no inner ones, and no corner with more than three edges.
int CflSuppressor::IsApexCornerChain(CflChain* chain) const {
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  if (features.num_entry() != 1 || !features[0] || !features[0]->GetFeatureData()) return 0;
  const MOD_FACE face(features[0]->GetFeatureData()->GetFace());
  if (face.isNULL() || face.num_external_loops() > 1 || face.num_internal_loops() > 0) return 0;
  MODENT_LIST coedges;
  face.GetAllCoedges(&coedges);
  AFRList<int> own;
  AppendTags(coedges, own);
  AFRList<int> outgoing;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_VERTEX vertex = CoedgeStartVertex(MOD_COEDGE(coedges.get(i)));
    MODENT_LIST edges;
    vertex.all_edges(edges);
    if (edges.num_ents() > 3) return 0;
    for (int j = 0; j < edges.num_ents(); ++j) {
      MDLEntList uses;
      (void)MILEdge(edges.get(j)).GetAllCoEdges(uses);
      if (uses.GetNumEnts() != 2) return 0;
      const MOD_COEDGE a(uses.GetAt(0));
      const MOD_COEDGE b(uses.GetAt(1));
      // An edge with one of its two coedges in the face bounds the face itself. What remains are
      // the edges leading away from its corners, of which only straight ones are kept.
      if (own.find(a.data()) || own.find(b.data())) continue;
      if (a.type() == mil_curve_line && b.type() == mil_curve_line) {
        outgoing.add(edges.get(j));
      }
    }
  }
  // Two lines in a plane nearly always meet somewhere; it takes a third to show a common apex.
  if (outgoing.num_entry() < 3) return 0;
  FRPosition apex;
  int haveApex = 0;
  for (int i = 0; i + 1 < outgoing.num_entry(); ++i) {
    FRPosition p1;
    FRPosition p2;
    FRUnitVector d1;
    FRUnitVector d2;
    if (!MILEdge(outgoing[i]).GetParamInfo(0.0, &p1, &d1).GetValue()) return 0;
    if (!MILEdge(outgoing[i + 1]).GetParamInfo(0.0, &p2, &d2).GetValue()) return 0;
    FRPosition meet;
    // Neighbours in the list are intersected in pairs, and each meeting point is compared with the
    // first. Three edges give two pairs, whose points must agree to within the length tolerance; a
    // pair that does not meet settles it as no apex.
    if (!FRIntersectLineLine(p1, p2, d1, d2, meet)) return 0;
    if (!haveApex) {
      apex = meet;
      haveApex = 1;
    } else if (apex.distance(meet) >= FR_KERN_RESABS) {
      return 0;
    }
  }
  return 1;
}

void CflSuppressor::RefreshChain(int body, CflChain* chain) {
  long version = 0;
  const bool known = FR_KERNEL_BODY_ask_version(body, &version) == PK_ERROR_no_errors;
  const auto at = m_refreshedAt.find(chain);
  // Recognition is repeated only if the body's version has moved on. The body tag is compared too,
  // since versions of different bodies say nothing about each other.
  if (known && at != m_refreshedAt.end() && at->second == std::make_pair(body, version)) return;
  // Both run, whatever the first answers.
  const bool cliff = RefreshCliffFeatureData(chain);
  const bool radii = RefreshVariableRadii(chain);
  // Only a refresh that changed nothing is remembered. After a change the entry is dropped, and
  // the next call looks at the chain again.
  if (known && !cliff && !radii) {
    m_refreshedAt[chain] = {body, version};
  } else {
    m_refreshedAt.erase(chain);
  }
}

// Runs recognition again on the faces of each edge blend marked as a cliff, as the body may have
// changed since. The data is replaced only if exactly one feature is found and it is no longer a
// cliff; any other outcome keeps the old data.
bool CflSuppressor::RefreshCliffFeatureData(CflChain* chain) {
  if (!chain) return false;
  bool changed = false;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetTopolType() != CflEdgeBlend) continue;
    CflFeatureData* data = feature->GetFeatureData();
    if (!data || !data->IsCliff()) continue;
    AFRList<CflFeature*> found;
    RecogniseOnFaces(*data, found);
    if (found.num_entry() == 1 && found[0] && found[0]->GetFeatureData() &&
        !found[0]->GetFeatureData()->IsCliff()) {
      // The assignment below overwrites the whole record, so the interacting flag is carried
      // across it.
      const int interacting = data->IsInteracting();
      *data = *found[0]->GetFeatureData();
      data->SetInteracting(interacting);
      changed = true;
    }
    CflDeleteFeatures(found);
  }
  return changed;
}

// Carries the end radii of a fresh recognition over to each variable fillet, leaving the rest of
// the feature as it was. An ambiguous result, with no feature or several found, changes nothing.
bool CflSuppressor::RefreshVariableRadii(CflChain* chain) {
  if (!chain) return false;
  bool changed = false;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || !feature->GetGeom() || !feature->GetFeatureData()) continue;
    if (feature->GetGeom()->GetType() != CflVariableEdgeFilletType) continue;
    AFRList<CflFeature*> found;
    RecogniseOnFaces(*feature->GetFeatureData(), found);
    const CflFeature* fresh = found.num_entry() == 1 ? found[0] : nullptr;
    if (fresh && fresh->GetGeom() && fresh->GetGeom()->GetType() == CflVariableEdgeFilletType) {
      const auto* geom = static_cast<const CflVariableEdgeFillet*>(fresh->GetGeom());
      const int n = geom->GetNumSamples();
      if (n > 0 && geom->GetRadiusSamples()) {
        double ends[2] = {geom->GetRadiusSamples()[0], geom->GetRadiusSamples()[n - 1]};
        const CflFeatureData* oldData = feature->GetFeatureData();
        const CflFeatureData* newData = fresh->GetFeatureData();
        // A different first spring coedge is taken as a sign that the fresh fillet runs the other
        // way. Samples from 2 to 5 are then stored as 5 and 2, to match the direction of the old
        // feature.
        if (newData && oldData->GetSpringCoedges1().num_entry() > 0 &&
            newData->GetSpringCoedges1().num_entry() > 0 &&
            oldData->GetSpringCoedges1()[0] != newData->GetSpringCoedges1()[0]) {
          const double start = ends[0];
          ends[0] = ends[1];
          ends[1] = start;
        }
        static_cast<CflVariableEdgeFillet*>(feature->GetGeom())->SetStartEndRadiusSamples(ends);
        changed = true;
      }
    }
    // The fresh feature points into this list, so it is released only after its samples have been
    // copied.
    CflDeleteFeatures(found);
  }
  return changed;
}

// Moves a mitre chain with broken springs ahead of the chain it meets. With A before B, A unbroken
// and B its only mitre chain and broken, the list A, B becomes B, A.
void OrderChainsForSuppression(AFRList<CflChain*>& chains) {
  // The loop walks an unchanged copy, so an exchange made in the other list neither skips a chain
  // nor visits one twice.
  const AFRList<CflChain*> reading = chains;
  AFRList<CflChain*> writing = chains;
  for (int i = 0; i < reading.num_entry(); ++i) {
    CflChain* chain = reading[i];
    if (!chain) continue;
    int angleType = CflAngleNegative;
    const AFRList<CflFeature*> features = chain->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      if (!features[j] || !features[j]->GetGeom()) continue;
      angleType = features[j]->GetGeom()->GetAngleType();
      // The first geometry with an undefined or non-negative angle ends the search and rules the
      // chain out. Features without geometry have no say.
      if (angleType == CflAngleNotDefined || angleType == CflAngleNonNegative) break;
    }
    if (angleType != CflAngleNegative || HasBrokenSpringCoedges(chain) == 1) continue;
    const AFRList<CflChain*> mitres = chain->GetMitterChains();
    if (mitres.num_entry() != 1 || HasBrokenSpringCoedges(mitres[0]) != 1) continue;
    int k = 0;
    // The position is looked up in the list being written, where earlier exchanges may have moved
    // the mitre chain. If it already stands ahead of i, nothing is done.
    if (!writing.find(mitres[0], &k) || k < i) continue;
    writing[i] = mitres[0];
    writing[k] = chain;
  }
  chains = writing;
}

namespace {

// 1 when two consecutive coedges of the list lie on edges that do not meet.
int HasBreak(const AFRList<int>& coedges) {
  // Lists of one coedge or none have no pair to test and give 0. The step from the last coedge
  // back to the first is not tested.
  for (int i = 0; i + 1 < coedges.num_entry(); ++i) {
    const MOD_EDGE a = MOD_COEDGE(coedges[i]).edge();
    const MOD_EDGE b = MOD_COEDGE(coedges[i + 1]).edge();
    if (!AreConnected(a, b, nullptr)) return 1;
  }
  return 0;
}

}  // namespace

// Tests both spring sides of each feature in turn; a break on the first side settles the answer at
// once. Breaks are looked for within one feature's list only, not between the lists of
// neighbouring features.
int HasBrokenSpringCoedges(CflChain* chain) {
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  int broken = 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const CflFeatureData* data = features[i]->GetFeatureData();
    if (!data) return 0;
    if (!broken && HasBreak(data->GetSpringCoedges1())) return 1;
    if (HasBreak(data->GetSpringCoedges2())) broken = 1;
  }
  return broken;
}
