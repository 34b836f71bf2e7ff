// The blend faces of a chain collapsed by Euler operations into the sharp edges and
// vertices they replaced. No geometry is computed here: each edge and vertex left in a
// blend's place gets a record from which the geometry step computes its curve or point.

#include "blends/CflMessages.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <memory>
#include <vector>

using fr::blends::detail::CoedgeEndVertex;

namespace {

// The cross applied, its survivor to get the point between the supports.
void RecordCollapsedCross(CflCrossInfo* cross, const MOD_VERTEX& survivor) {
  cross->applied = 1;
  auto vertex = std::make_unique<CflCreatedVertexGeom>();
  vertex->vertex = survivor.data();
  vertex->position = cross->midPoint;
  const int extend = cross->extendEdges.num_entry() > 0 ? cross->extendEdges[0] : 0;
  if (extend == 0 && cross->mitreCross == 0) vertex->kind = 0;
  cross->SetVertexGeom(std::move(vertex));
}

// 1 when the face holds, in its loops, nothing but the two ring edges of the coedges.
int IsRingBand(const MOD_FACE& face, const MOD_COEDGE& a, const MOD_COEDGE& b) {
  if (a.isNULL() || b.isNULL() || a.next().data() != a.data() || b.next().data() != b.data()) {
    return 0;
  }
  MODENT_LIST coedges;
  face.GetAllCoedges(&coedges);
  return coedges.num_ents() == 2 && a.owner_face().data() == face.data() &&
                 b.owner_face().data() == face.data()
             ? 1
             : 0;
}

// Pieces merged into one face leave the edges they shared with each other inside it, each
// ending at a vertex of its own: those edges go with that vertex. 0 when one cannot.
int RemoveSpurEdges(const MOD_FACE& face) {
  MilEulerOperators euler;
  for (int guard = 0; guard < 1000; ++guard) {
    MODENT_LIST edges;
    face.all_edges(edges);
    bool removed = false;
    for (int i = 0; i < edges.num_ents() && !removed; ++i) {
      const MOD_EDGE edge(edges.get(i));
      const MOD_COEDGE c = edge.coedge();
      if (c.isNULL() || c.partner().isNULL() ||
          c.partner().owner_face().data() != c.owner_face().data()) {
        continue;
      }
      for (const MOD_VERTEX& end : {edge.start_vertex(), edge.end_vertex()}) {
        MODENT_LIST at;
        if (removed || end.isNULL() || end.all_edges(at) != 1) continue;
        if (!euler.DeleteEdgeMergeVertices(edge, end)) return 0;
        removed = true;
      }
    }
    if (!removed) return 1;
  }
  return 0;
}

}  // namespace

int CflSmartSuppressor::ModifyChainTopology(CflChainInfo* info) {
  if (!info) return 0;
  // Bites first: the blends they leave then collapse as any other.
  for (const auto& bite : info->biteInfos) {
    if (bite && !GrowSupportOverBite(bite.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
      return 0;
    }
  }
  for (const auto& runOut : info->runOutInfos) {
    if (runOut && !GrowSupportOverRunOut(runOut.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
      return 0;
    }
  }
  AFRList<int> deleted;
  for (const auto& record : info->delFaceInfos) {
    if (record) deleted.push(record->faces);
  }
  for (const auto& split : info->endSplitInfos) {
    if (!split) continue;
    if (!deleted.find(split->firstCoedge.owner_face().data()) &&
        !SplitChainEnd(split.get(), info)) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
      return 0;
    }
    split->AddCrossInfos(*info);
  }
  for (const auto& cut : info->cutInfos) {
    if (!OpenCut(cut.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CUT_FAILED;
      return 0;
    }
  }
  for (const auto& vbl : info->vblInfos) {
    if (!CollapseVertexBlend(vbl.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_VBL_DELETE_FAILED;
      return 0;
    }
  }
  for (const auto& degeneracy : info->degeneracyInfos) {
    if (!SplitDegenerateVertex(degeneracy.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CROSS_DELETE_FAILED;
      return 0;
    }
  }
  // End faces split on their surface become one before the runs against them collapse.
  for (const auto& cross : info->crossInfos) {
    if (!cross) continue;
    for (int i = 0; i < cross->seamEdges.num_entry(); ++i) {
      const MOD_COEDGE c = MOD_EDGE(cross->seamEdges[i]).coedge();
      const MOD_FACE piece =
          c.owner_face().data() == cross->endFace ? c.partner().owner_face() : c.owner_face();
      if (piece.isNULL() || piece.data() == cross->endFace ||
          !MilEulerOperators().DeleteEdgeMergeFaces(MOD_EDGE(cross->seamEdges[i]), piece)) {
        m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
        return 0;
      }
    }
    if (cross->seamEdges.num_entry() != 0 && !RemoveSpurEdges(MOD_FACE(cross->endFace))) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
      return 0;
    }
  }
  const auto crossSkipped = [&deleted](const CflCrossInfo& cross) {
    bool skip = false;
    if (deleted.num_entry() > 0) {
      for (int i = 0; i < cross.crossEdges.num_entry() && !skip; ++i) {
        const MOD_COEDGE first = MOD_EDGE(cross.crossEdges[i]).coedge();
        skip = deleted.find(first.owner_face().data()) &&
               deleted.find(first.partner().owner_face().data());
      }
    }
    return skip;
  };
  // Crosses of one edge each, sharing no vertex, collapse as one change of the body (a
  // vertex merge neither reads nor moves another's edges, faces or points); else one by one.
  std::vector<CflCrossInfo*> single;
  std::vector<MOD_EDGE> crossEdges;
  std::vector<MOD_VERTEX> ends, survivors;
  for (const auto& cross : info->crossInfos) {
    if (!cross || crossSkipped(*cross)) continue;
    if (cross->crossEdges.num_entry() != 1) {
      single.clear();
      break;
    }
    single.push_back(cross.get());
    crossEdges.emplace_back(cross->crossEdges[0]);
    ends.push_back(crossEdges.back().end_vertex());
    survivors.push_back(crossEdges.back().start_vertex());
  }
  const bool together =
      single.size() > 1 && MilEulerOperators().DeleteEdgesMergeVertices(crossEdges, ends);
  if (together) {
    for (size_t i = 0; i < single.size(); ++i) {
      RecordCollapsedCross(single[i], survivors[i]);
    }
  }
  for (const auto& cross : info->crossInfos) {
    if (together || !cross || crossSkipped(*cross)) continue;
    if (!CollapseCrossEdges(cross.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CROSS_DELETE_FAILED;
      return 0;
    }
  }
  for (const auto& spring : info->springInfos) {
    if (!spring) continue;
    bool skip = false;
    if (deleted.num_entry() > 0) {
      for (const AFRList<int>* side : {&spring->springCoedges1, &spring->springCoedges2}) {
        for (int i = 0; i < side->num_entry() && !skip; ++i) {
          skip = deleted.find(MOD_COEDGE((*side)[i]).owner_face().data());
        }
      }
    }
    if (skip) continue;
    if (!UnslitBlendFace(spring.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_FACE_DELETE_FAILED;
      return 0;
    }
  }
  // Corners whose supports meet at no one point open once the blends are edges.
  for (const auto& cross : info->crossInfos) {
    if (cross && cross->openCorner != 0 && cross->applied == 1 && !OpenCornerVertex(cross.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CROSS_DELETE_FAILED;
      return 0;
    }
    if (cross && cross->flatCorner != 0 && cross->applied == 1 && !OpenFlatCorner(cross.get())) {
      m_failureRow = FRCflErrorRows::CFL_SUPPRESSION_CROSS_DELETE_FAILED;
      return 0;
    }
  }
  return 1;
}

int CflSmartSuppressor::CollapseCrossEdges(CflCrossInfo* cross) {
  if (!cross) return 0;
  MilEulerOperators euler;
  MOD_VERTEX survivor;
  for (int i = 0; i < cross->crossEdges.num_entry(); ++i) {
    const MOD_EDGE edge(cross->crossEdges[i]);
    survivor = edge.start_vertex();
    if (!euler.DeleteEdgeMergeVertices(edge, edge.end_vertex())) return 0;
  }
  RecordCollapsedCross(cross, survivor);
  return 1;
}

int CflSmartSuppressor::MergeSpringEdges(const AFRList<int>& coedges) {
  MilEulerOperators euler;
  if (coedges.num_entry() == 1) {
    const MOD_COEDGE c(coedges[0]);
    if (c.next().data() != c.data()) return 1;
    const MOD_EDGE edge = c.edge();
    const MOD_VERTEX start = edge.start_vertex();
    if (start.isNULL() && edge.end_vertex().isNULL()) return 1;
    return euler.DeleteVertexMergeEdges(start.isNULL() ? edge.end_vertex() : start, edge, 1);
  }
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE c(coedges[i]);
    const MOD_COEDGE n = c.next();
    if (!coedges.find(n.data())) continue;
    const MOD_VERTEX end = CoedgeEndVertex(c);
    // A run that went all round is now a ring without a vertex: nothing is left to merge.
    if (end.isNULL() && n.data() == c.data()) continue;
    if (!euler.DeleteVertexMergeEdges(end, n.edge(), 1)) return 0;
  }
  return 1;
}

int CflSmartSuppressor::UnslitBlendFace(CflSpringInfo* spring) {
  if (!spring) return 0;
  int merged = 1;
  if (spring->springCoedges1.num_entry() > 0) merged = MergeSpringEdges(spring->springCoedges1);
  if (merged == 1 && spring->springCoedges2.num_entry() > 0) {
    merged = MergeSpringEdges(spring->springCoedges2);
  }
  if (merged != 1) return 0;
  if (!spring->feature || !spring->feature->GetFeatureData()) return 0;
  const MOD_FACE face(spring->face != 0 ? spring->face
                                        : spring->feature->GetFeatureData()->GetFace());
  MilEulerOperators euler;
  MOD_EDGE kept;
  // A run of coedges has become the coedge of its last member.
  const auto survivor = [](const AFRList<int>& side) {
    return side.num_entry() > 0 ? MOD_COEDGE(side[side.num_entry() - 1]) : MOD_COEDGE();
  };
  const MOD_COEDGE ring1 = survivor(spring->springCoedges1);
  const MOD_COEDGE ring2 = survivor(spring->springCoedges2);
  if (IsRingBand(face, ring1, ring2)) {
    // A blend between two closed edges (round a hole or a boss) has two loops, not one of
    // two edges: it goes with one of its closed edges, and the other then lies between the
    // two supports. The other edge is taken first: the merge makes the coedges anew.
    const MOD_EDGE other = ring2.edge();
    if (!euler.DeleteRingEdgeMergeFaces(ring1.edge(), face)) return 0;
    kept = other;
  } else {
    kept = face.loop().start().edge();
    if (kept.isNULL() || !euler.DeleteFaceUnslit(face, kept)) return 0;
  }
  spring->applied = 1;
  auto edge = std::make_unique<CflCreatedEdgeGeom>();
  edge->edge = kept.data();
  edge->position = spring->midPoint->position;
  edge->angleType = spring->midPoint->angleType;
  spring->edgeGeom = std::move(edge);
  return 1;
}

int CflSmartSuppressor::CollapseVertexBlend(CflVblInfo* vbl) {
  if (!vbl) return 0;
  MilEulerOperators euler;
  MOD_VERTEX survivor;
  // The mitres shrink to the corner first: then each blend ends on the corner alone.
  for (int i = 0; i < vbl->mitreEdges.num_entry(); ++i) {
    const MOD_EDGE edge(vbl->mitreEdges[i]);
    if (!euler.DeleteEdgeMergeVertices(edge, edge.end_vertex())) return 0;
  }
  const AFRList<int> coedges = vbl->coedges;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE c(coedges[i]);
    const MOD_EDGE edge = c.edge();
    if (c.next().data() == c.data()) {
      survivor = edge.start_vertex();
      if (!euler.DeleteEdgeMergeFaces(edge, c.owner_face()) &&
          !euler.DeleteRingEdgeMergeFaces(edge, c.owner_face())) {
        return 0;
      }
      break;
    }
    if (!euler.DeleteEdgeMergeVertices(edge, edge.end_vertex())) return 0;
  }
  auto vertex = std::make_unique<CflCreatedVertexGeom>();
  vertex->vertex = survivor.data();
  vertex->position = survivor.get_point();
  vertex->kind = 1;
  vbl->vertexGeom = std::move(vertex);
  vbl->applied = 1;
  return 1;
}

int CflSmartSuppressor::SplitDegenerateVertex(CflDegeneracyInfo* degeneracy) {
  if (!degeneracy) return 0;
  MilEulerOperators euler;
  MOD_EDGE edge;
  MOD_VERTEX vertex;
  if (!euler.OpenVertexIntoEdge(MOD_VERTEX(degeneracy->vertex), MOD_COEDGE(degeneracy->coedge1),
                                MOD_COEDGE(degeneracy->coedge2), edge, vertex)) {
    return 0;
  }
  degeneracy->newEdge = edge.data();
  degeneracy->newVertex = vertex.data();
  return 1;
}

int CflSmartSuppressor::OpenCornerVertex(CflCrossInfo* cross) {
  CflSpringInfo* own =
      cross && cross->springInfos.num_entry() > 0 ? cross->springInfos[0] : nullptr;
  if (!cross || !cross->vertexGeom || !own || !own->edgeGeom) return 0;
  // The vertex is the end of the own restored edge with four edges round it (unslitting the
  // blends may have merged the one the cross left into it). Faces are read off it now: the
  // surgery before may have made them anew.
  const MOD_EDGE restored(own->edgeGeom->edge);
  MOD_VERTEX vertex;
  MOD_VERTEX other;
  for (const MOD_VERTEX& v : {restored.start_vertex(), restored.end_vertex()}) {
    MODENT_LIST edges;
    if (v.isNULL() || v.all_edges(edges) != 4) continue;
    if (!vertex.isNULL() && v.data() != vertex.data()) return 0;
    vertex = v;
  }
  if (vertex.isNULL()) return 0;
  other = restored.start_vertex().data() == vertex.data() ? restored.end_vertex()
                                                          : restored.start_vertex();
  if (other.isNULL()) return 0;
  // In a face, the coedges ending at and leaving the vertex.
  const auto atVertex = [&vertex](const MOD_FACE& face, MOD_COEDGE& in, MOD_COEDGE& out) {
    if (!fr::blends::detail::SoleCoedgeEndingAt(face, vertex, in)) return false;
    out = in.next();
    return true;
  };
  // Own supports X1, X2 along the restored edge; across supports Y1, Y2 beside them.
  const MOD_COEDGE along = restored.coedge();
  const MOD_FACE x[2] = {along.owner_face(), along.partner().owner_face()};
  MOD_COEDGE in[2];
  MOD_COEDGE out[2];
  int supports[4] = {0, 0, 0, 0};
  for (int k = 0; k < 2; ++k) {
    if (x[k].isNULL() || !atVertex(x[k], in[k], out[k])) return 0;
    const MOD_COEDGE beside = in[k].edge().data() == restored.data() ? out[k] : in[k];
    supports[2 * k] = x[k].data();
    supports[2 * k + 1] = beside.owner_face_partner().data();
  }
  FRPosition points[2];
  if (!OwnEdgeMeetsAcross(supports, vertex.get_point(), points)) return 0;
  // The short edge lies on the across support met further from the restored edge's other
  // end, and on the own support across the vertex from it: the restored edge runs on to the
  // nearer one, which keeps it on its faces at a pocket's corner and at a plane running into
  // a round alike.
  const FRPosition inside = other.get_point();
  const int further = points[0].distance(inside) <= points[1].distance(inside) ? 1 : 0;
  const MOD_FACE ownFace = x[1 - further];
  const MOD_FACE acrossFace(supports[2 * further + 1]);
  MOD_COEDGE ending[2];
  MOD_COEDGE unused;
  if (!atVertex(ownFace, ending[0], unused) || !atVertex(acrossFace, ending[1], unused)) return 0;
  MOD_EDGE edge;
  MOD_VERTEX made;
  if (!MilEulerOperators().OpenVertexIntoEdge(vertex, ending[0], ending[1], edge, made)) return 0;
  cross->vertexGeom->vertex = vertex.data();
  cross->openEdge = edge.data();
  cross->openVertex = made.data();
  return 1;
}
