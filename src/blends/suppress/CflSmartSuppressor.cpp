#include "blends/suppress/CflSmartSuppressor.h"

#include "base/messages/FRGuard.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflRecordModel.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <vector>

using fr::blends::detail::RestoredEdgeFlag;

namespace {

// Reads of the body that face deletion of the chains surgery left may take, all together.
constexpr double kFallbackReads = 2.0;
// The share of it the last pass (children given up on kept) has to itself.
constexpr double kKeptPassShare = 0.5;
// Rounds of surgery and face deletion, and passes of surgery in a round, at most.
constexpr int kRounds = 3;

// An entry's work: an exception sends "AFR_EXCEPTION" and answers the module's exception row.
template <class Work>
FROutcome Guarded(Work&& work) {
  if (fr::GuardedRun(work, fr::NotifyException)) return FROutcome(0);
  return FROutcome(FRCflError.MessageCode(FRCflErrorRows::CFL_ERROR_exception));
}

// The partition mark of one chain or cluster: always deleted, gone back to on request.
class ChainMark {
 public:
  explicit ChainMark(int body) : m_body(body) { (void)m_mark.SetMark(m_body); }
  ChainMark(const ChainMark&) = delete;
  ChainMark& operator=(const ChainMark&) = delete;
  ~ChainMark() { (void)m_mark.DeleteMark(m_body); }
  int Rollback() { return m_mark.Rollback(m_body); }

 private:
  MOD_BODY m_body;
  MilRollback m_mark;
};

// 1 when every blend of the chain is a band between two rims: a face of two loops, each
// running along one other face, not the same.
int IsRingChain(CflChain* chain) {
  const AFRList<CflFeature*> features = chain->GetFeatures();
  if (features.num_entry() == 0) return 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData() || feature->GetTopolType() != CflEdgeBlend) return 0;
    MODENT_LIST loops;
    if (MOD_FACE(feature->GetFeatureData()->GetFace()).all_loops(loops) != 2) return 0;
    int across[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const MOD_COEDGE first = MOD_LOOP(loops.get(k)).start();
      MOD_COEDGE c = first;
      for (int guard = 0; guard < 100000 && !c.isNULL(); ++guard) {
        const int face = c.owner_face_partner().data();
        if (face == 0 || (across[k] != 0 && face != across[k])) return 0;
        across[k] = face;
        c = c.next();
        if (c.data() == first.data()) break;
      }
    }
    if (across[0] == 0 || across[0] == across[1]) return 0;
  }
  return 1;
}

// 1 when every child blend that still holds the chain back also carries it: the two rest on
// each other across their shared edge (an edge rounded by two faces, tangent along it), and
// waiting for each other neither would ever be looked at. Surgery only: it refuses such a
// tangent side itself, with its own reason, where face deletion would grow one over the other
// (on one cylinder, the body unchanged with the blend reported gone).
int OnlyMutualChildrenLeft(const CflChain* chain) {
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const AFRList<CflFeature*> children = features[i]->GetChildFeatures();
    const AFRList<CflFeature*> parents = features[i]->GetParentFeatures();
    for (int j = 0; j < children.num_entry(); ++j) {
      CflFeature* child = children[j];
      if (!child || child->IsSuppressed() || features.find(child)) continue;
      if (!parents.find(child)) return 0;
    }
  }
  return 1;
}

}  // namespace

FROutcome CflSmartSuppressChains(int body, AFRList<CflChain*>& chains,
                                 const CflSmartSuppressionControls* controls) {
  const CflSmartSuppressionControls options = controls ? *controls : CflSmartSuppressionControls();
  return Guarded([&] {
    CflSmartSuppressor suppressor;
    suppressor.SmartSuppressChains(body, chains, options);
  });
}

FROutcome CflSmartSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                                   const CflSmartSuppressionControls* controls) {
  const CflSmartSuppressionControls options = controls ? *controls : CflSmartSuppressionControls();
  return Guarded([&] {
    CflSmartSuppressor suppressor;
    suppressor.SmartSuppressClusters(body, clusters, options);
  });
}

FROutcome CflSuppressAllChains(int body, AFRList<CflChain*>& chains, CflSmartSuppressor* smart) {
  return Guarded([&] {
    CflSmartSuppressor own;
    CflSmartSuppressor& surgeon = smart ? *smart : own;
    surgeon.SetTakeCliffRings(1);
    struct Restore {
      CflSmartSuppressor& surgeon;
      ~Restore() { surgeon.SetTakeCliffRings(0); }
    } restore{surgeon};
    const CflSmartSuppressionControls options;
    CflSuppressionControls controls;
    controls.SetCliffChamfilSuppressionOption(1);
    controls.SetTriTangentChamfilSuppressionOption(1);
    CflSuppressor others(controls);
    // Face deletion of whole chains is the dear road: all of it together may take the time
    // of a few reads of the body, so that chains surgery left cannot cost many.
    // When a chain may wait on children, the last pass (those children kept) has a share the
    // first rounds may not spend: a deletion there that runs out of work, as the dearest do,
    // would leave that pass nothing, the total staying one allowance.
    bool children = false;
    for (int i = 0; i < chains.num_entry() && !children; ++i) {
      children = chains[i] && !chains[i]->AreChildFeaturesSuppressed();
    }
    const double keptPassReads = children ? kKeptPassShare * kFallbackReads : 0.0;
    double readsLeft = kFallbackReads - keptPassReads;
    // Chains whose blends touch go together first: one resting on another's blend may not go
    // alone, and the other alone would leave it hanging.
    const auto deleteFaces = [&](AFRList<CflChain*>& list) {
      const bool allowed = FR_KERNEL_open_removal_allowance(body, readsLeft) == PK_ERROR_no_errors;
      // Closed however the run ends.
      struct Close {
        bool open;
        double& left;
        ~Close() {
          if (open) (void)FR_KERNEL_close_removal_allowance(&left);
        }
      } close{allowed, readsLeft};
      (void)others.SuppressTouchingGroups(body, list);
      others.SuppressChains(body, list, 0);
    };
    AFRList<CflChain*> left;
    for (int i = 0; i < chains.num_entry(); ++i) {
      if (chains[i]) left.push(chains[i]);
    }
    // Rounds of surgery, then face deletion of what surgery left. A chain surgery refused
    // while a blend it rests on or meets was still there (a corner round standing on a floor
    // fillet, a fillet whose child blend stayed) may go by surgery once that blend has gone,
    // whichever road took it: those are tried again while a round suppresses any.
    const auto waiting = [&surgeon](const CflChain* chain) {
      const int row = surgeon.GetFailureRow(chain);
      return row == FRCflErrorRows::CFL_SUPPRESSION_NO_CROSS_CURVE_REASON ||
             row == FRCflErrorRows::CFL_SUPPRESSION_INTERACTIONS;
    };
    const auto gone = [](const AFRList<CflChain*>& list, AFRList<CflChain*>& still) {
      still.clear();
      for (int i = 0; i < list.num_entry(); ++i) {
        if (!list[i]->IsSuppressed()) still.push(list[i]);
      }
      return list.num_entry() - still.num_entry();
    };
    // Rounds over the chains left; the first pass of surgery and the first face deletion
    // take only the chains of try (all when empty): the others already failed on this body.
    const auto rounds = [&](const AFRList<CflChain*>& tryFirst) {
      const auto tried = [&tryFirst](const CflChain* chain) {
        return tryFirst.num_entry() == 0 || tryFirst.find(const_cast<CflChain*>(chain));
      };
      bool first = true;
      bool changed = false;
      for (int round = 0; round < kRounds && left.num_entry() != 0; ++round) {
        for (int pass = 0; pass < kRounds; ++pass) {
          std::vector<CflChain*> turn;
          for (int i = 0; i < left.num_entry(); ++i) {
            CflChain* chain = left[i];
            if (chain->IsSuppressed() || (first ? !tried(chain) : !waiting(chain))) continue;
            turn.push_back(chain);
          }
          const int went = surgeon.SmartSuppressInTurn(body, turn, options);
          first = false;
          changed = changed || went != 0;
          AFRList<CflChain*> still;
          (void)gone(left, still);
          left = still;
          if (went == 0) break;
        }
        if (left.num_entry() == 0) break;
        AFRList<CflChain*> deleting;
        for (int i = 0; i < left.num_entry(); ++i) {
          if (changed || tried(left[i])) deleting.push(left[i]);
        }
        deleteFaces(deleting);
        AFRList<CflChain*> still;
        const int deleted = gone(left, still);
        left = still;
        // Nothing new for surgery to find unless face deletion took a chain.
        if (deleted == 0) break;
        changed = true;
      }
    };
    rounds(AFRList<CflChain*>());
    // A chain waiting on a child that went by no road would wait for ever: the chains left
    // are tried once more with such children kept, their faces growing over the parent's
    // opening as its other neighbours do; a parent gone may then let its children go.
    AFRList<CflChain*> waitingOnChildren;
    for (int i = 0; i < left.num_entry(); ++i) {
      if (!left[i]->AreChildFeaturesSuppressed()) waitingOnChildren.push(left[i]);
    }
    if (waitingOnChildren.num_entry() != 0) {
      surgeon.SetKeptChains(left);
      others.SetKeptChains(left);
      struct Unkeep {
        CflSuppressor& a;
        CflSuppressor& b;
        ~Unkeep() {
          a.SetKeptChains(AFRList<CflChain*>());
          b.SetKeptChains(AFRList<CflChain*>());
        }
      } unkeep{surgeon, others};
      readsLeft += keptPassReads;
      rounds(waitingOnChildren);
    }
    surgeon.AdoptRoads(others);
  });
}

CflSmartSuppressor::CflSmartSuppressor() : CflSuppressor(CflSuppressionControls()) {}

int CflSmartSuppressor::GetFailureRow(const CflChain* chain) const {
  const auto found = m_failures.find(chain);
  return found == m_failures.end() ? -1 : found->second;
}

void CflSmartSuppressor::SmartSuppressChains(int body, AFRList<CflChain*>& chains,
                                             const CflSmartSuppressionControls& controls) {
  AFRList<int> earlier;
  CollectSuppressedEdges(chains, earlier);
  for (int i = 0; i < chains.num_entry(); ++i) (void)SmartSuppressChain(body, chains[i], controls);
  UpdateEdgeFeatures(body, chains, earlier);
}

void CflSmartSuppressor::SmartSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                                               const CflSmartSuppressionControls& controls) {
  AFRList<CflChain*> all;
  for (int i = 0; i < clusters.num_entry(); ++i) {
    if (clusters[i]) all.add(clusters[i]->GetChains());
  }
  AFRList<int> earlier;
  CollectSuppressedEdges(all, earlier);
  for (int i = 0; i < clusters.num_entry(); ++i) {
    (void)SmartSuppressCluster(body, clusters[i], controls);
  }
  UpdateEdgeFeatures(body, all, earlier);
}

int CflSmartSuppressor::IsChainSuppressible(CflChain* chain) {
  if (!chain || chain->IsSuppressed()) return 0;
  if (!(ChildrenAllow(chain) || OnlyMutualChildrenLeft(chain)) || !chain->IsSuppressable()) {
    m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_INTERACTIONS;
    return 0;
  }
  if (chain->IsCliff() && !(m_takeCliffRings && IsRingChain(chain))) {
    m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED;
    return 0;
  }
  if (m_options.GetIntrusionOption() == 1 && chain->IsIntruding()) {
    m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_INTERACTIONS;
    return 0;
  }
  return 1;
}

int CflSmartSuppressor::IsClusterSuppressible(CflCluster* cluster) {
  return cluster && !cluster->IsSuppressed() ? 1 : 0;
}

void CflSmartSuppressor::InitChainNeighbourhood(const AFRList<CflChain*>& chains) {
  m_adjacentFaces.clear();
  m_featureFaces.clear();
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) m_featureFaces.add(chains[i]->GetFeatureFaces());
  }
  const FRRegion region(m_featureFaces);
  AFRList<int> adjacentCoedges;
  (void)region.GetAdjacentFacesAndCoedges(m_adjacentFaces, adjacentCoedges);
  m_boxFaces = m_adjacentFaces;
  m_boxPending = true;
  m_initFaces = m_featureFaces;
  m_initAdjacentFaces = m_adjacentFaces;
  m_initBoundaryCoedges = adjacentCoedges;
  m_initFresh = true;
}

const FRBox& CflSmartSuppressor::GetNeighbourBox() const {
  if (m_boxPending) {
    m_neighbourBox = FRFaceUtil().GetUnionBox(m_boxFaces);
    m_boxPending = false;
  }
  return m_neighbourBox;
}

void CflSmartSuppressor::RecordFacesBefore(int body) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  m_facesBefore.clear();
  m_facesBefore.reserve(static_cast<size_t>(faces.num_ents()));
  for (int i = 0; i < faces.num_ents(); ++i) m_facesBefore.push_back(faces.get(i));
  std::sort(m_facesBefore.begin(), m_facesBefore.end());
}

int CflSmartSuppressor::SmartSuppressChain(int body, CflChain* chain,
                                           const CflSmartSuppressionControls& controls) {
  m_options = controls;
  return SuppressUnderMark(body, chain, true);
}

int CflSmartSuppressor::SuppressUnderMark(int body, CflChain* chain, bool alone) {
  m_failureRow = -1;
  if (!IsChainSuppressible(chain)) {
    if (chain && m_failureRow >= 0) m_failures[chain] = m_failureRow;
    return 0;
  }
  AFRList<CflChain*> one;
  one.push(chain);
  InitChainNeighbourhood(one);
  if (alone) RecordFacesBefore(body);
  ChainMark mark(body);
  int status = SuppressChainLocal(body, chain);
  if (status == 1 && alone && m_options.GetFaceCheckOption() == 1) {
    status = CheckNeighbourFaces(body);
    if (!status) m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED;
  }
  if (status == 0) {
    (void)mark.Rollback();
    ResetChain(chain);
    m_failures[chain] = m_failureRow >= 0 ? m_failureRow : FRCflErrorRows::CFL_ERROR_exception;
  } else {
    m_failures.erase(chain);
  }
  return status;
}

int CflSmartSuppressor::SmartSuppressInTurn(int body, const std::vector<CflChain*>& chains,
                                            const CflSmartSuppressionControls& controls) {
  const auto oneByOne = [&] {
    int went = 0;
    for (CflChain* chain : chains) went += SmartSuppressChain(body, chain, controls);
    return went;
  };
  if (chains.size() < 2 || controls.GetFaceCheckOption() != 1) return oneByOne();
  m_options = controls;
  RecordFacesBefore(body);
  const std::vector<int> facesBefore = m_facesBefore;
  ChainMark all(body);
  AFRList<int> neighbours;
  std::vector<CflChain*> done;
  for (CflChain* chain : chains) {
    if (!SuppressUnderMark(body, chain, false)) continue;
    neighbours.add(m_adjacentFaces);
    done.push_back(chain);
  }
  if (done.empty()) return 0;
  m_adjacentFaces = neighbours;
  m_facesBefore = facesBefore;
  if (CheckNeighbourFaces(body)) return static_cast<int>(done.size());
  // Some face round one of them fails: chain by chain again, from the start, so that the
  // one that broke it goes back alone.
  (void)all.Rollback();
  for (CflChain* chain : done) ResetChain(chain);
  return oneByOne();
}

int CflSmartSuppressor::SmartSuppressCluster(int body, CflCluster* cluster,
                                             const CflSmartSuppressionControls& controls) {
  if (!cluster) return 0;
  m_options = controls;
  if (!IsClusterSuppressible(cluster)) return 0;
  const AFRList<CflChain*> chains = cluster->GetChains();
  InitChainNeighbourhood(chains);
  // Later chains of the cluster are worked on a body the earlier ones changed.
  (void)GetNeighbourBox();
  RecordFacesBefore(body);
  ChainMark mark(body);
  int status = 1;
  // Only chains this cluster changed are reset after a rollback: a chain suppressed before
  // (by an earlier run) keeps its state, which matches the body.
  AFRList<CflChain*> touched;
  for (int i = 0; i < chains.num_entry(); ++i) {
    m_failureRow = -1;
    if (!IsChainSuppressible(chains[i])) {
      status = 0;
      break;
    }
    touched.push(chains[i]);
    if (!SuppressChainLocal(body, chains[i])) {
      status = 0;
      break;
    }
  }
  if (status == 1 && m_options.GetFaceCheckOption() == 1) {
    status = CheckNeighbourFaces(body);
    if (!status) m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED;
  }
  if (status == 0) {
    (void)mark.Rollback();
    for (int i = 0; i < touched.num_entry(); ++i) {
      ResetChain(touched[i]);
      m_failures[touched[i]] =
          m_failureRow >= 0 ? m_failureRow : FRCflErrorRows::CFL_ERROR_exception;
    }
  } else {
    cluster->SetSuppressed(1);
    for (int i = 0; i < chains.num_entry(); ++i) m_failures.erase(chains[i]);
  }
  return status;
}

int CflSmartSuppressor::SuppressChainLocal(int body, CflChain* chain) {
  // Slit faces change the chain's neighbourhood: the one taken up before no longer holds.
  const int slit = SlitTangentSupports(chain);
  if (slit != 0) m_initFresh = false;
  if (slit < 0) {
    m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
    return 0;
  }
  const auto info = std::make_unique<CflChainInfo>();
  int status = fr::Guarded(0, [&] { return AnalyseChain(chain, info.get()); });
  // From here on the body changes.
  m_initFresh = false;
  if (status != 1) {
    if (m_failureRow < 0) m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_NO_CROSS_CURVE_REASON;
    return 0;
  }
  struct Step {
    int (CflSmartSuppressor::*run)(CflChainInfo*);
    int row;
  };
  const Step steps[] = {
      {&CflSmartSuppressor::ExtendNeighbourSurfaces,
       FRCflErrorRows::CFL_SUPPRESSION_COMPUTE_GEOM_FAILED},
      {&CflSmartSuppressor::SnapBoundaryEdgeCurves,
       FRCflErrorRows::CFL_SUPPRESSION_COMPUTE_GEOM_FAILED},
      {&CflSmartSuppressor::OpenMitreCorners, FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED},
      {&CflSmartSuppressor::ModifyChainTopology,
       FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED},
      {&CflSmartSuppressor::ComputeChainGeometry,
       FRCflErrorRows::CFL_SUPPRESSION_COMPUTE_GEOM_FAILED},
      {&CflSmartSuppressor::ForecastCreatedVertices,
       FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED},
      {&CflSmartSuppressor::AttachChainGeometry,
       FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED},
      {&CflSmartSuppressor::SuppressVolumeChain, FRCflErrorRows::CFL_SUPPRESSION_DELFACE_FAILED},
      {&CflSmartSuppressor::RemoveZeroLengthEdges,
       FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED},
      {&CflSmartSuppressor::CheckChainInfo, FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED},
      {&CflSmartSuppressor::CheckCreatedVertices,
       FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED},
  };
  for (const Step& step : steps) {
    m_failureRow = -1;
    status = (this->*step.run)(info.get());
    if (status != 1) {
      // A step that knows better says why itself.
      if (m_failureRow < 0) m_failureRow = step.row;
      break;
    }
  }
  if (status == 1 && !MergeSlitFaces()) {
    status = 0;
    m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
  }
  if (status == 1 && !fr::GuardedRun([&] { RecordRestoredEdges(body, chain, info.get()); })) {
    status = 0;
    m_failureRow = FRCflErrorRows::CFL_ERROR_exception;
  }
  if (status == 1) TakeCornerFaces(chain);
  return status == 1 ? 1 : 0;
}

void CflSmartSuppressor::RecordRestoredEdges(int body, CflChain* chain, CflChainInfo* info) {
  if (!chain || !info) return;
  // Records are only made here, the body stays as it is: a face several records stand on
  // is searched for its inner point once.
  const fr::features::FacePointMemo facePoints;
  chain->SetSuppressed(1);
  for (const auto& spring : info->springInfos) {
    if (!spring || !spring->feature) continue;
    CflFeatureData* data = spring->feature->GetFeatureData();
    if (!data || !spring->feature->GetTreeData()) continue;
    const AFRList<int> sides1 = data->GetSpringFaces1();
    const AFRList<int> sides2 = data->GetSpringFaces2();
    if (spring->applied != 1 || !spring->edgeGeom) continue;
    const int edge = spring->edgeGeom->edge;
    PK_BODY_t owner = PK_ENTITY_null;
    if (edge == 0 || PK_EDGE_ask_body(edge, &owner) != PK_ERROR_no_errors || owner != body) {
      continue;
    }
    const int flag = RestoredEdgeFlag(MOD_EDGE(edge), sides1, sides2, 1);
    auto* record = new CflEdgeFeature(edge, flag);
    record->SetPrimarySupport(data->GetPrimarySupport());
    spring->feature->GetTreeData()->AddEdgeFeature(record);
  }
}

void CflSmartSuppressor::ResetChain(CflChain* chain) {
  if (!chain) return;
  GiveBackCornerFaces(chain);
  chain->SetSuppressed(0);
  chain->Update();
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i] || !features[i]->GetTreeData()) continue;
    const AFRList<CflEdgeFeature*> records = features[i]->GetTreeData()->GetEdgeFeatures();
    for (int j = 0; j < records.num_entry(); ++j) {
      if (records[j]) records[j]->Nullify();
    }
  }
}
