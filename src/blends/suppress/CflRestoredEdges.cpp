// The sharp edges a face-deletion suppression restored, recorded against the features whose
// blends they replace.

#include "base/geometry/FRConstants.h"
#include "blends/CflChain.h"
#include "blends/suppress/CflSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <vector>

using fr::blends::detail::RestoredEdgeFlag;

namespace {

// Guards the [0] reads in CollectSameSupportFeatures, which need at least one spring face on each
// side; null data counts as having neither.
int HasBothSides(const CflFeatureData* data) {
  return data && data->GetSpringFaces1().num_entry() > 0 && data->GetSpringFaces2().num_entry() > 0;
}

}  // namespace

// Takes the features one at a time: refreshes the support faces, gathers the chain's features
// lying between the same two supports, then records the edges. The order of the features matters,
// because an edge recorded for one is no longer a candidate for those after it.
void CflSuppressor::UpdateSuppressedChain(int body, CflChain* chain) {
  if (!chain) return;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature) continue;
    if (feature->GetFeatureData()) feature->GetFeatureData()->UpdateSupportFaces();
    AFRList<CflFeature*> same;
    CollectSameSupportFeatures(feature, features, same);
    AddRestoredEdgeFeatures(body, feature, same);
  }
}

// Compares only the first spring face of each side. When the feature lacks spring faces on a side,
// the list stays as it was passed in, and AddRestoredEdgeFeatures then does not narrow its
// candidates by distance.
void CflSuppressor::CollectSameSupportFeatures(CflFeature* feature,
                                               const AFRList<CflFeature*>& features,
                                               AFRList<CflFeature*>& same) {
  if (!feature || !HasBothSides(feature->GetFeatureData())) return;
  const int a = feature->GetFeatureData()->GetSpringFaces1()[0];
  const int b = feature->GetFeatureData()->GetSpringFaces2()[0];
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* other = features[i];
    if (!other || !HasBothSides(other->GetFeatureData())) continue;
    const int c = other->GetFeatureData()->GetSpringFaces1()[0];
    const int d = other->GetFeatureData()->GetSpringFaces2()[0];
    // The two sides may be numbered either way round, so supports (5, 9) and (9, 5) count as the
    // same pair.
    if ((a == c && b == d) || (a == d && b == c)) same.add(other);
  }
  same.add(feature);
}

// Finds the restored edges by topology: a sharp edge between a side-1 and a side-2 spring face
// that is neither known nor recorded yet. Candidates are gathered first, narrowed when several
// blends share the supports, and only then recorded.
void CflSuppressor::AddRestoredEdgeFeatures(int, CflFeature* feature,
                                            const AFRList<CflFeature*>& same) {
  if (!feature || !feature->GetTreeData() || !feature->GetFeatureData()) return;
  CflFeatureData* data = feature->GetFeatureData();
  const CflLeafChain* leaf = feature->GetChain();
  const int cliff = leaf && leaf->IsCliff();
  // Outside cliff chains, a sharp support on either side means that no edge is recorded for the
  // feature.
  if (!cliff && (data->GetSupportCoedgeType1() == CflCoedgeSharpSupport ||
                 data->GetSupportCoedgeType2() == CflCoedgeSharpSupport)) {
    return;
  }
  const AFRList<int>& sides1 = data->GetSpringFaces1();
  const AFRList<int>& sides2 = data->GetSpringFaces2();
  const int planarChamfer = IsPlanarSupportedChamfer(feature);
  FREdgeUtil edgeUtil;
  AFRList<int> candidates;
  for (int i = 0; i < sides1.num_entry(); ++i) {
    if (!m_currentFaces.find(sides1[i])) continue;
    MODENT_LIST outer;
    MODENT_LIST inner;
    MOD_FACE(sides1[i]).all_coedges(&outer, &inner);
    // Edges on inner loops count as well, since a restored edge may bound a hole in the support.
    outer.push(inner);
    for (int j = 0; j < outer.num_ents(); ++j) {
      const MOD_COEDGE coedge(outer.get(j));
      const MOD_EDGE edge = coedge.edge();
      if (edge.isNULL() || edgeUtil.IsSmooth(edge)) continue;
      if (!sides2.find(coedge.owner_face_partner().data())) continue;
      // Without this test an edge already in the lists, such as one just recorded for another
      // blend between the same supports, would be recorded twice.
      if (m_knownEdges.find(edge.data()) || m_recordedEdges.find(edge.data())) continue;
      if (planarChamfer && !MatchesChamferAngles(feature, coedge.data())) continue;
      candidates.add(edge.data());
    }
  }
  // Blends between the same two supports see the same candidates, so each keeps only the nearest.
  // With two blends and two edges, the first takes its nearest; the second then finds a single
  // candidate and keeps it without measuring. A blend alone between its supports keeps all its
  // candidates, so an edge restored in several pieces gets a record for each.
  if (same.num_entry() > 1 && same.find(feature) && candidates.num_entry() > 1) {
    int nearest = 0;
    PickNearestRestoredEdge(candidates, feature, nearest);
    candidates.clear();
    if (nearest) candidates.push(nearest);
  }
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_EDGE edge(candidates[i]);
    const int flag = RestoredEdgeFlag(edge, sides1, sides2, 0);
    auto* record = new CflEdgeFeature(edge.data(), flag);
    record->SetPrimarySupport(data->GetPrimarySupport());
    feature->GetTreeData()->AddEdgeFeature(record);
    m_recordedEdges.push(edge.data());
    if (feature->GetGeom() && feature->GetGeom()->GetType() == CflVariableEdgeFilletType) {
      ProjectPositionSamples(feature, edge.data());
    }
  }
}

// Scores each candidate by the distances from its midpoint to the midpoints of the two springs,
// added together. Sums of 0.012 and 0.009 pick the second edge; on a tie the earlier one stays.
// The result is 0 when there are no candidates.
void CflSuppressor::PickNearestRestoredEdge(const AFRList<int>& candidates, CflFeature* feature,
                                            int& edge) {
  edge = 0;
  if (!feature || !feature->GetFeatureData() || candidates.num_entry() == 0) return;
  double p1[3];
  double p2[3];
  feature->GetFeatureData()->GetMidPtsOfSpringCoedges(p1, p2);
  const FRPosition a(p1);
  const FRPosition b(p2);
  double best = 0.0;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const FRPosition mid = MILEdge(candidates[i]).GetMidPos().GetValue();
    const double sum = mid.distance(a) + mid.distance(b);
    // The first candidate is taken unconditionally, because best starts at 0 and no sum could fall
    // below it.
    if (i == 0 || sum < best) {
      best = sum;
      edge = candidates[i];
    }
  }
}

// Moves each position sample of a variable fillet to the closest point on the restored edge's
// curve, keeping their number and order. Other geometry types are left alone.
void CflSuppressor::ProjectPositionSamples(CflFeature* feature, int edge) {
  if (!feature || !feature->GetGeom()) return;
  if (feature->GetGeom()->GetType() != CflVariableEdgeFilletType) return;
  auto* geom = static_cast<CflVariableEdgeFillet*>(feature->GetGeom());
  double** samples = geom->GetPositionSamples();
  const int n = geom->GetNumSamples();
  if (!samples || n <= 0) return;
  const MOD_CURVE curve = MOD_EDGE(edge).geometry();
  if (curve.isNULL()) return;
  // Sized once before the loop, so the row pointers into it stay valid; sample 2 occupies entries
  // 6 to 8.
  std::vector<double> storage(3 * static_cast<size_t>(n));
  std::vector<const double*> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const FRPosition sample(samples[i]);
    FRPosition closest = sample;
    double t = 0.0;
    // A sample that cannot be projected keeps its old position, whatever the failed call left in
    // closest.
    if (!curve.GetClosestPoint(sample, closest, t)) closest = sample;
    for (int k = 0; k < 3; ++k) storage[3 * i + k] = closest[k];
    rows[i] = &storage[3 * i];
  }
  geom->SetPositionSamples(rows.data());
}

// Compares the angle between the two face normals at the edge with the sum of the chamfer's two
// angles. Angles of π/4 and π/4 match normals π/2 apart. This rejects other sharp edges between
// the same supports that meet at a different angle.
int CflSuppressor::MatchesChamferAngles(CflFeature* feature, int coedge) {
  if (!feature || !feature->GetGeom() || feature->GetGeom()->GetType() != CflEdgeChamferType) {
    return 0;
  }
  const auto* chamfer = static_cast<const CflEdgeChamfer*>(feature->GetGeom());
  const MOD_COEDGE c(coedge);
  const FRVector u = c.mid_norm();
  const FRVector v = c.partner().mid_norm();
  // The operator * is the cross product and % the dot product, so the angle is unsigned, from 0 to
  // π, and does not depend on the lengths of the normals.
  const double angle = std::atan2((u * v).len(), u % v);
  const double sum = std::fabs(chamfer->GetAngle1()) + std::fabs(chamfer->GetAngle2());
  return sum - FR_KERN_RESABS < angle && angle < sum + FR_KERN_RESABS;
}

// One planar face on each side is enough, even if others there are curved; a side with no faces
// gives 0.
int CflSuppressor::IsPlanarSupportedChamfer(CflFeature* feature) {
  if (!feature || feature->GetType() != CflChamfer || feature->GetTopolType() != CflEdgeBlend) {
    return 0;
  }
  const CflFeatureData* data = feature->GetFeatureData();
  if (!data) return 0;
  auto anyPlanar = [](const AFRList<int>& faces) {
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (MILFace(faces[i]).is_planar().GetValue()) return 1;
    }
    return 0;
  };
  return anyPlanar(data->GetSpringFaces1()) && anyPlanar(data->GetSpringFaces2());
}

// Adds to the caller's list without clearing it, and skips features not flagged suppressed even if
// they hold records.
void CflSuppressor::CollectSuppressedEdges(const AFRList<CflChain*>& chains, AFRList<int>& edges) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      if (!features[j] || !features[j]->IsSuppressed() || !features[j]->GetTreeData()) continue;
      const AFRList<CflEdgeFeature*> records = features[j]->GetTreeData()->GetEdgeFeatures();
      for (int k = 0; k < records.num_entry(); ++k) {
        if (records[k]) edges.add(records[k]->GetEdge());
      }
    }
  }
}

// Checks the records of suppressed features against the edges the body has now, since later
// changes may have shortened or removed a restored edge.
void CflSuppressor::UpdateEdgeFeatures(int body, const AFRList<CflChain*>& chains,
                                       const AFRList<int>& earlier) {
  MODENT_LIST edges;
  MOD_BODY(body).all_edges(edges);
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      CflFeature* feature = features[j];
      if (!feature || !feature->IsSuppressed() || !feature->GetTreeData()) continue;
      // A copy of the list, so RemoveEdge below does not disturb the loop.
      const AFRList<CflEdgeFeature*> records = feature->GetTreeData()->GetEdgeFeatures();
      for (int k = 0; k < records.num_entry(); ++k) {
        CflEdgeFeature* record = records[k];
        if (!record || record->GetEdge() == 0) continue;
        const int edge = record->GetEdge();
        // Records of these edges stay untouched, even when the edge has left the body.
        if (earlier.find(edge)) continue;
        if (edges.find(edge)) {
          const MOD_EDGE e(edge);
          // On a shortened edge the old point may lie on the part that has gone, so it moves to
          // the new midpoint.
          if (e.length() < record->GetLength()) record->SetPoint(e.mid_pos().get_coords());
        } else {
          // Dropped from both lists along with the record; otherwise AddRestoredEdgeFeatures would
          // go on passing over any edge with this tag.
          m_recordedEdges.remove(edge);
          m_knownEdges.remove(edge);
          feature->GetTreeData()->RemoveEdge(edge);
        }
      }
    }
  }
}
