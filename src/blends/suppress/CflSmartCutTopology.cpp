// New topology where a chain runs into other faces: edges opened along a cut, and a face
// slit in at a face cut to take a surface of its own later.

#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

using fr::blends::detail::CoedgeEndVertex;
using fr::blends::detail::CoedgeStartVertex;

namespace {

// The side of the feature whose spring coedges hold the coedge's partner (0: none).
int SideOf(const MOD_COEDGE& coedge, CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return 0;
  // The feature's lists hold coedge tags, so the partner is looked up by tag. Side 1 is tried
  // first, and a result of 0 makes Register do nothing.
  const int partner = coedge.partner().data();
  const CflFeatureData* data = feature->GetFeatureData();
  if (data->GetSpringCoedges1().find(partner)) return 1;
  if (data->GetSpringCoedges2().find(partner)) return 2;
  return 0;
}

// Adds the coedge to the given side's spring list and sets that side's support type to spring, so
// HasType4Support no longer counts it as an opposite spring. Side 0 leaves the feature unchanged.
void Register(const MOD_COEDGE& coedge, CflFeature* feature, int side) {
  if (!feature || !feature->GetFeatureData() || coedge.isNULL()) return;
  CflFeatureData* data = feature->GetFeatureData();
  if (side == 1) {
    data->AddSpringCoedge1(coedge.data());
    data->SetSupportCoedgeType1(CflCoedgeSpring);
  } else if (side == 2) {
    data->AddSpringCoedge2(coedge.data());
    data->SetSupportCoedgeType2(CflCoedgeSpring);
  }
}

}  // namespace

// Works in two passes: chain cuts are opened edge by edge and finished according to their end
// kind, then face cuts are slit in. The geometry records made here hold only topology and
// reference points; ComputeCutGeometry fills in curves and surface later.
int CflSmartSuppressor::OpenCut(CflCutInfo* cut) {
  if (!cut) return 0;
  MilEulerOperators euler;
  int deletionFailed = 0;
  for (const auto& chainCut : cut->chainCuts) {
    if (!chainCut) continue;
    const MOD_COEDGE a(chainCut->startCoedge);
    const MOD_COEDGE b(chainCut->endCoedge);
    MOD_COEDGE w = chainCut->forward ? a : a.previous();
    for (const auto& edgeCut : chainCut->edgeCuts) {
      if (!edgeCut) continue;
      const MOD_COEDGE q(edgeCut->coedge);
      // Read before the edge is opened, because the lookup goes through the partner q has now.
      const int side = SideOf(q, edgeCut->feature);
      MOD_EDGE made;
      MOD_VERTEX vertex;
      if (!euler.OpenEdgeCut(q.edge(), w, made, vertex)) return 0;
      w = w.next();
      const MOD_COEDGE n = chainCut->forward ? w.partner() : w.next().partner();
      Register(n, edgeCut->feature, side);
      // From here on the record names the coedge just registered, no longer the one the analysis
      // found.
      edgeCut->coedge = n.data();
    }
    // Kind 2 marks the two halves that lead up to a face cut; no closing edge is opened for them
    // here.
    if (chainCut->endKind == 2) continue;
    const MOD_VERTEX vertex = CoedgeEndVertex(w);
    const MOD_COEDGE x = chainCut->forward ? b.previous() : b;
    MOD_EDGE made;
    MOD_VERTEX madeVertex;
    if (!euler.OpenVertexIntoEdge(vertex, w, x, made, madeVertex)) return 0;
    if (chainCut->endKind == 0) {
      const MOD_COEDGE first = made.coedge();
      const MOD_FACE f1 = first.owner_face();
      const MOD_FACE f2 = first.partner().owner_face();
      int removed = 0;
      // Kind 0 keeps no edge at its end, so the one just opened is removed again. Between two
      // different faces that merges them; with the same face on both sides it splits the loop
      // instead.
      if (f1.data() != f2.data()) {
        removed = euler.DeleteEdgeMergeFaces(made, f1);
        if (removed) m_adjacentFaces.remove(f1.data());
      } else {
        MOD_LOOP loop;
        removed = euler.DeleteEdgeSplitLoop(made, loop);
      }
      if (!removed) deletionFailed = 1;
    } else if (chainCut->endKind == 1) {
      auto geom = std::make_unique<CflCreatedEdgeGeom>();
      geom->edge = made.data();
      geom->position = made.start_vertex().get_point();
      geom->angleType = 2;
      chainCut->edgeGeom = std::move(geom);
    }
  }
  // ComputeChainGeometry computes only cuts with this flag. A failed deletion is reported after
  // it, once the remaining chain cuts have been opened too.
  cut->applied = 1;
  if (deletionFailed) return 0;
  for (const auto& faceCut : cut->faceCuts) {
    if (!faceCut || faceCut->edgeCuts.size() != 1 || !faceCut->edgeCuts[0]) continue;
    CflEdgeCut& q = *faceCut->edgeCuts[0];
    MOD_COEDGE s(q.coedge);
    const MOD_COEDGE r(q.crossNext);
    const int side = SideOf(s, q.feature);
    MOD_FACE face;
    MOD_EDGE slit;
    // The slit's outputs are read only once it has succeeded.
    if (!euler.CreateFaceSlitEdge(s.partner(), face, slit)) return 0;
    s = slit.coedge();
    // The walks below need the slit's coedge that lies in the new face.
    if (s.owner_face().data() != face.data()) s = s.partner();
    q.coedge = s.next().data();
    if (s.next().next().data() != s.data()) return 0;
    if (r.owner_face().data() != s.owner_face_partner().data()) return 0;
    // Turns about the start vertex of s: each partner step after the first gives a coedge ending
    // there, as s.next() does in a loop of two. Both coedges passed on therefore end at the vertex
    // being opened.
    const MOD_COEDGE m = s.partner().next().partner().next().partner();
    MOD_EDGE e1;
    MOD_VERTEX v1;
    if (!euler.OpenVertexIntoEdge(CoedgeStartVertex(s), s.next(), m, e1, v1)) return 0;
    // The same kind of turn about the end vertex of s, with each previous step ending there. It is
    // taken after e1 is opened, so it follows the links as they now stand.
    const MOD_COEDGE k = s.partner().previous().partner().previous().partner().previous();
    MOD_EDGE e2;
    MOD_VERTEX v2;
    if (!euler.OpenVertexIntoEdge(CoedgeEndVertex(s), s, k, e2, v2)) return 0;
    Register(s.partner(), q.feature, side);
    auto start = std::make_unique<CflCreatedEdgeGeom>();
    start->edge = e1.data();
    // IntersectEdgeCurve keeps the branch nearest this point, so the ends of r decide which
    // intersection the corner edges get.
    start->position = CoedgeStartVertex(r).get_point();
    start->angleType = 2;
    auto end = std::make_unique<CflCreatedEdgeGeom>();
    end->edge = e2.data();
    end->position = CoedgeEndVertex(r).get_point();
    end->angleType = 2;
    faceCut->startEdgeGeom = std::move(start);
    faceCut->endEdgeGeom = std::move(end);
    auto created = std::make_unique<CflCreatedFaceGeom>();
    created->face = face.data();
    faceCut->faceGeom = std::move(created);
  }
  return 1;
}
