/*
 * Recognises blends, reshapes the part graph around them and later shares them out among the
 * features found. PrepareGlobal and PrepareLocal recognise and chain the blends, let
 * BridgeCflFeatures edit the graph, and then replace what the context held before.
 * AssignCflFeatures looks blends up through face attributes, so AddCflFaceAttribs has to run
 * before it. Blends sit in the lists as plain pointers: one that is in m_features is deleted by
 * Clear, and one that is taken out of that list is no longer the context's to delete.
 */
#include "userfeature/UdfCflContext.h"

#include "blends/CflChain.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfPartGraph.h"

#include <unordered_map>

namespace {

// Blends with fewer faces around them than this (besides their supports, crosses and
// mitres) sit plainly between their two supports, which the bridge then joins.
constexpr int kMaxOtherNeighbours = 3;
// A blend face of fewer edges than this leaves the graph: its supports now meet directly.
constexpr int kMaxBridgedBlendEdges = 5;

int NeighbourCount(int face) {
  MODENT_LIST around;
  (void)MOD_FACE(face).get_adjacent_faces(around);
  return around.num_ents();
}

int EdgeCount(int face) { return MOD_FACE(face).num_edges(); }

// The part node of a face through its node-id mark; null without one.
GTL::node MarkedNode(const std::unordered_map<int, GTL::node>& byId, int face) {
  // The mark on the face gives the node id and the map gives the node, so an id erased from the
  // map after its node was deleted yields null too.
  const auto found = byId.find(UdfEntityId(MOD_FACE(face).entity()));
  return found == byId.end() ? GTL::node() : found->second;
}

}  // namespace

UdfCflContext::~UdfCflContext() { Clear(); }

// With a null part or no graph, both steps return at once and the context ends up empty.
void UdfCflContext::PrepareGlobal(UdfPart* part, AFRList<int>& taken) {
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  RecognizeCflGlobal(part, features, chains);
  BridgeCflFeatures(part, chains, taken);
  // Clear deletes what the lists point to, so it has to run before the new blends are stored;
  // after the assignment it would delete them instead.
  Clear();
  m_features = features;
  m_chains = chains;
}

// With a null part the fillets are still recognised and kept, but no arc is added and around stays
// as given.
void UdfCflContext::PrepareLocal(UdfPart* part, AFRList<int>& around) {
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  const AFRList<int> faces(around);
  RecognizeCflLocal(faces, features, chains);
  BridgeCflFeatures(part, chains, around);
  Clear();
  m_features = features;
  m_chains = chains;
}

void UdfCflContext::RecognizeCflGlobal(UdfPart* part, AFRList<CflFeature*>& features,
                                       AFRList<CflChain*>& chains) {
  if (!part || !part->graph) return;
  AFRList<int> faces;
  part->faces_of_nodes(part->graph->all_nodes(), faces);
  (void)CflRecognizeFilletsAndChamfersLocal(faces, features);
  (void)CflChainChamfils(features, chains);
}

// This asks for fillets only, where the global pass asks for fillets and chamfers. Both chain the
// result, because BridgeCflFeatures reaches blends only through chains.
void UdfCflContext::RecognizeCflLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                      AFRList<CflChain*>& chains) {
  const CflFilletControls fillets;
  const CflInteractiveControls interactive(CflPropagateFull);
  (void)CflRecognizeFilletsLocal(faces, features, &fillets, &interactive);
  (void)CflChainChamfils(features, chains);
}

// Works in two passes over temporary node-id marks: the first adds arcs across blends and collects
// those that may leave, the second deletes nodes. The marks come off every listed face at the end.
void UdfCflContext::BridgeCflFeatures(UdfPart* part, const AFRList<CflChain*>& chains,
                                      AFRList<int>& taken) {
  if (!part || !part->graph) return;
  UdfPartGraph& graph = *part->graph;
  std::unordered_map<int, GTL::node> byId;
  std::vector<int> marked;
  for (const GTL::node& n : graph.all_nodes()) {
    const int face = node_element(graph, n).face().data();
    if (face == 0) continue;
    // An attribute already on the face may carry another id, so the node's id is written in either
    // case.
    if (UdfEntityIdAttrib* a = UdfFindOrAttachEntityIdAttrib(MOD_FACE(face).entity(), n.id())) {
      a->id = n.id();
    }
    byId[n.id()] = n;
    marked.push_back(face);
  }

  AFRList<CflFeature*> leaving;
  for (int c = 0; c < chains.num_entry(); ++c) {
    if (!chains[c]) continue;
    const AFRList<CflFeature*> features = chains[c]->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
      CflFeature* x = features[i];
      CflFeatureData* d = x ? x->GetFeatureData() : nullptr;
      if (!d) continue;
      // A vertex blend gets no arc of its own; it is only noted for the second pass.
      if (x->GetTopolType() == CflVertexBlend) {
        (void)leaving.add(x);
        continue;
      }
      // Without a support face on each side there is no pair to join, so the blend keeps its node
      // and its arcs.
      if (d->IsCliff() || d->GetSpringFaces1().num_entry() == 0 ||
          d->GetSpringFaces2().num_entry() == 0) {
        continue;
      }
      const int blend = d->GetFace();
      // With one support on each side, two cross faces and no mitres, a blend with six neighbours
      // has 6 - 1 - 1 - 2 = 2 others and is bridged; with seven it has 3 and is left alone.
      const int others = NeighbourCount(blend) - d->GetSpringFaces1().num_entry() -
                         d->GetSpringFaces2().num_entry() - d->GetCrossFaces().num_entry() -
                         d->GetMitterFaces().num_entry();
      if (others >= kMaxOtherNeighbours) continue;
      GTL::node n1 = MarkedNode(byId, d->GetSpringFaces1()[0]);
      GTL::node n2 = MarkedNode(byId, d->GetSpringFaces2()[0]);
      if (n1.is_null() || n2.is_null() || d->GetSpringCoedges1().num_entry() == 0 ||
          d->GetSpringCoedges2().num_entry() == 0) {
        continue;
      }
      MOD_COEDGE d1(d->GetSpringCoedges1()[0]);
      MOD_COEDGE d2(d->GetSpringCoedges2()[0]);
      const MOD_COEDGE p = d2.partner();
      FRVertexUtil vertices;
      // The convexity at both ends of the partner coedge decides the direction of the arc. Coedges
      // and nodes are swapped together, so that the arc's first coedge still belongs to its first
      // node.
      if (vertices.GetVertexConvexity(p, p.next()) == FR_CONVEXITY_CONCAVE ||
          vertices.GetVertexConvexity(p.previous(), p) == FR_CONVEXITY_CONCAVE) {
        std::swap(d1, d2);
        std::swap(n1, n2);
      }
      udf_arc arc(d1.partner(), d2.partner(), node_element(graph, n1), node_element(graph, n2));
      arc.compute_info();
      // A smooth edge across the blend stands for the sharp edge the blend replaced.
      if (arc.info()->convexity == 2) arc.info()->convexity = 0;
      if (arc.info()->convexity == 3) arc.info()->convexity = 1;
      graph.add_arc_record(graph.new_edge(n1, n2), arc);
      (void)leaving.add(x);
    }
  }

  // Deletion waits until all arcs are in, since a blend can itself be the support of another blend
  // and its node must still be found then.
  for (int i = 0; i < leaving.num_entry(); ++i) {
    const CflFeatureData* d = leaving[i]->GetFeatureData();
    const int blend = d ? d->GetFace() : 0;
    const GTL::node n = blend ? MarkedNode(byId, blend) : GTL::node();
    // A blend of four edges leaves the graph, while one of five keeps its node beside the new
    // direct arc.
    if (n.is_null() || EdgeCount(blend) >= kMaxBridgedBlendEdges) continue;
    // The records of the arcs and of the node are deleted first, while the node and its edges can
    // still be used to look them up.
    for (const GTL::edge& e : graph.adj_edges(n)) {
      if (udf_arc_record* r = graph.arc_record(e)) graph.delete_arc_record(r);
    }
    if (udf_node_record* r = graph.node_record(n)) graph.delete_node_record(r);
    byId.erase(n.id());
    graph.del_node(n);
    taken.append(blend);
  }
  // The list of faces is used here because the map has already lost the nodes that were deleted.
  for (const int face : marked) UdfRemoveEntityIdAttrib(MOD_FACE(face).entity());
}

void UdfCflContext::AssignCflFeatures(UdfPart*, const AFRList<UdfFeatureBase*>& list,
                                      const AFRList<int>& taken) {
  for (int u = 0; u < list.num_entry(); ++u) {
    UdfFeatureBase* feature = list[u];
    if (!feature) continue;
    AFRList<int> ff, bb, rt;
    feature->GetFeatureFaces(ff);
    feature->GetBaseFaces(bb);
    feature->GetRetainedFaces(rt);
    // Retained faces count as base faces, in these local lists only. A blend between two of them
    // is therefore not taken, as at least one support has to be a feature face.
    for (int i = 0; i < rt.num_entry(); ++i) {
      (void)ff.remove(rt[i]);
      (void)bb.add(rt[i]);
    }
    AFRList<CflFeature*> given;
    AFRList<int> walk;
    CollectAdjacentFaces(ff, walk);
    // The list grows while it is walked: each blend taken adds its own neighbours, so chains of
    // blends are followed outwards from the feature.
    for (int i = 0; i < walk.num_entry(); ++i) {
      const int w = walk[i];
      CflFeature* x = nullptr;
      if (!FindCflFeatureOfFace(w, x) || !x || !x->GetFeatureData()) continue;
      const CflFeatureData& d = *x->GetFeatureData();
      if (d.GetSpringFaces1().num_entry() == 0 || d.GetSpringFaces2().num_entry() == 0) continue;
      const int s1 = d.GetSpringFaces1()[0];
      const int s2 = d.GetSpringFaces2()[0];
      const bool in1 = ff.find(s1), in2 = ff.find(s2);
      // Supports that are feature and feature, or feature and base, pass; base and base does not.
      if (!((in1 && in2) || (in1 && bb.find(s2)) || (in2 && bb.find(s1)))) continue;
      // Already handed to this feature (met again through another face).
      if (given.find(x)) continue;
      if (taken.find(w)) x->SetSuppressed(1);
      (void)given.add(x);
      (void)m_features.remove(x);
      // Vertex blends that a taken blend runs into go with it, and are suppressed whether or not
      // their face is in taken.
      const AFRList<CflFeature*> crosses = x->GetCrossFeatures();
      for (int k = 0; k < crosses.num_entry(); ++k) {
        CflFeature* cross = crosses[k];
        if (!cross || cross->GetTopolType() != CflVertexBlend) continue;
        (void)given.add(cross);
        (void)m_features.remove(cross);
        cross->SetSuppressed(1);
      }
      (void)ff.add(w);
      AFRList<int> more;
      AFRList<int> one;
      one.append(w);
      CollectAdjacentFaces(one, more);
      for (int k = 0; k < more.num_entry(); ++k) (void)walk.add(more[k]);
    }
    feature->AddCflFeatures(given);
  }
}

// Back in m_features, the blends are deleted by Clear again, so this has to come before the
// feature is deleted.
void UdfCflContext::ReclaimCflFeatures(UdfFeatureBase* feature) {
  if (!feature) return;
  AFRList<CflFeature*> back;
  feature->ReleaseCflFeatures(back);
  for (int i = 0; i < back.num_entry(); ++i) (void)m_features.add(back[i]);
}

// The marked blends are listed separately because AssignCflFeatures takes blends out of
// m_features, and their attributes must still be found for removal.
void UdfCflContext::AddCflFaceAttribs() {
  CflAddFeatureFaceAttribs(m_features);
  for (int i = 0; i < m_features.num_entry(); ++i) (void)m_marked.add(m_features[i]);
}

// Call this while the marked blends still exist: m_marked holds plain pointers and Clear does not
// empty it.
void UdfCflContext::RemoveCflFaceAttribs() {
  CflRemoveFeatureFaceAttribs(m_marked);
  m_marked.clear();
}

void UdfCflContext::Clear() {
  CflDeleteFeatures(m_features);
  CflDeleteChains(m_chains);
  // Emptied lists leave a repeated call, such as the one from the destructor, nothing to delete.
  m_features.clear();
  m_chains.clear();
}

// The result is the length of the list, entries that are null or without data included.
int UdfCflContext::UpdateCflFeatures(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetFeatureData()) features[i]->GetFeatureData()->Update();
  }
  return features.num_entry();
}

int UdfCflContext::FindCflFeatureOfFace(int face, CflFeature*& feature) {
  feature = QueryCflFeatureFaceAttrib(face);
  return feature ? 1 : 0;
}

// Both outer and inner loops are followed, so faces inside a hole's edge count as neighbours. A
// seam edge leads back to the same face, which can put a listed face into out.
void UdfCflContext::CollectAdjacentFaces(const AFRList<int>& faces, AFRList<int>& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST outer, inner;
    MOD_FACE(faces[i]).all_coedges(&outer, &inner);
    for (const MODENT_LIST* loop : {&outer, &inner}) {
      for (int k = 0; k < loop->num_ents(); ++k) {
        const int across = MOD_COEDGE(loop->get(k)).partner().owner_face().data();
        if (across != 0) (void)out.add(across);
      }
    }
  }
}
