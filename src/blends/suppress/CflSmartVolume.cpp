// Blend faces that surgery alone cannot remove: chain ends split off, and the faces listed
// for deletion handed to face-deletion suppression, one edge-connected group at a time.

#include "blends/suppress/CflSmartSuppressor.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "suppress/FRSmartSuppressor.h"

namespace {

// The vertex of c that d does not touch; 0 when they share none.
int FindFarVertex(const MOD_COEDGE& c, const MOD_COEDGE& d, MOD_VERTEX& far) {
  const MILCoEdge mc(c.data());
  const MILCoEdge md(d.data());
  const int s = static_cast<int>(mc.GetStartVertex());
  const int e = static_cast<int>(mc.GetEndVertex());
  const int s2 = static_cast<int>(md.GetStartVertex());
  const int e2 = static_cast<int>(md.GetEndVertex());
  // Vertices are compared by tag, with 0 standing for none, so two closed edges without vertices
  // never match on 0. The start vertex is tried first: if c runs 5 to 8 and d runs 8 to 11, 5
  // matches nothing, 8 does, and far becomes 5. far can still come back null, which is why the
  // caller tests it as well as the return value.
  if (s != 0 && (s == s2 || s == e2)) {
    far = MOD_VERTEX(e);
    return 1;
  }
  if (e != 0 && (e == s2 || e == e2)) {
    far = MOD_VERTEX(s);
    return 1;
  }
  return 0;
}

// The chain's springs whose blend face lies on either side of one of the cross's edges.
void CollectCrossSprings(const CflCrossInfo& cross, const CflChainInfo& info,
                         AFRList<CflSpringInfo*>& springs) {
  for (int i = 0; i < cross.crossEdges.num_entry(); ++i) {
    const MOD_COEDGE k = MOD_EDGE(cross.crossEdges[i]).coedge();
    const int f1 = k.owner_face().data();
    const int f2 = k.partner().owner_face().data();
    for (const auto& spring : info.springInfos) {
      if (!spring) continue;
      // The blend face is read off the first spring coedge, from side 2 only when side 1 is empty.
      // A spring with neither keeps 0 and is passed over.
      int blend = 0;
      if (spring->springCoedges1.num_entry() > 0) {
        blend = MOD_COEDGE(spring->springCoedges1[0]).owner_face().data();
      } else if (spring->springCoedges2.num_entry() > 0) {
        blend = MOD_COEDGE(spring->springCoedges2[0]).owner_face().data();
      }
      if (blend != 0 && (blend == f1 || blend == f2)) springs.add(spring.get());
    }
  }
}

}  // namespace

// Cuts the chain's end face across, in the loop that runs from p through firstCoedge and
// lastCoedge to n. The edges before and after that run each get a new vertex, an edge joins the
// two, and the cut is recorded as a cross of one edge for the later collapse of crosses.
int CflSmartSuppressor::SplitChainEnd(CflEndSplitInfo* split, CflChainInfo* info) {
  if (!split || !info) return 0;
  const MOD_COEDGE c1 = split->firstCoedge;
  const MOD_COEDGE p = c1.previous();
  if (p.isNULL() || c1.isNULL()) return 0;
  const MOD_COEDGE c2 = split->lastCoedge;
  if (c2.isNULL()) return 0;
  const MOD_COEDGE n = c2.next();
  const MOD_EDGE a = p.edge();
  const MOD_EDGE b = n.edge();
  // The cut runs from the middle of the shorter support edge.
  const int mode = b.length() > a.length() ? 1 : 2;
  // The point is taken before either edge is split, while both still have their full length. With
  // a of length 4 and b of length 10, mode is 1 and the cut starts at the middle of a; equal
  // lengths give mode 2 and start on b.
  const FRPosition point = mode == 1 ? a.mid_pos() : b.mid_pos();
  MilEulerOperators euler;
  MilSetGeometry setter;
  MOD_VERTEX farA;
  if (!FindFarVertex(p, c1, farA) || farA.isNULL()) return 0;
  MOD_VERTEX newA;
  MOD_EDGE pieceA;
  if (!euler.CreateVertexSplitEdge(a, farA, newA, pieceA)) return 0;
  MOD_VERTEX farB;
  if (!FindFarVertex(n, c2, farB) || farB.isNULL()) return 0;
  MOD_VERTEX newB;
  MOD_EDGE pieceB;
  if (!euler.CreateVertexSplitEdge(b, farB, newB, pieceB)) return 0;
  FRPosition closest;
  double t = 0.0;
  if (mode == 1) {
    (void)setter.SetVertexGeometry(newA, point);
    if (b.getClosestPointOn(point, closest, t)) (void)setter.SetVertexGeometry(newB, closest);
  } else {
    (void)setter.SetVertexGeometry(newB, point);
    if (a.getClosestPointOn(point, closest, t)) (void)setter.SetVertexGeometry(newA, closest);
  }
  const MOD_FACE face = p.owner_face();
  // The uncut face leaves the list here and only the new piece enters it below, so
  // SuppressVolumeChain gathers the piece while the remainder keeps its place in the chain.
  split->faces.remove(face.data());
  MOD_EDGE edge;
  if (!euler.CreateEdgeSplitFaces(p.loop(), newA, newB, edge)) return 0;
  MOD_FACE first;
  MOD_FACE second;
  edge.adjacent_faces(first, second);
  MOD_FACE piece;
  // Which side of the new edge kept the old face's tag is not assumed: the piece is the side that
  // is not face. If neither side is, the cut did not divide this face and the split fails.
  if (first.data() == face.data()) {
    piece = second;
  } else if (second.data() == face.data()) {
    piece = first;
  } else {
    return 0;
  }
  (void)setter.SetFaceGeometry(piece, face.geometry(), 1);
  split->faces.add(piece.data());
  auto cross = std::make_unique<CflCrossInfo>();
  cross->crossEdges.push(edge.data());
  cross->Mark();
  cross->mitreCross = 0;
  // RecordCollapsedCross later copies this point into the record of the vertex the cross shrinks
  // to.
  cross->midPoint = newA.get_point();
  AFRList<CflSpringInfo*> springs;
  CollectCrossSprings(*cross, *info, springs);
  cross->springInfos.push(springs);
  split->crossInfos.push_back(std::move(cross));
  return 1;
}

// Gathers the faces of the split ends and those listed for deletion, groups them into regions and
// suppresses each group as one volume feature. The first group that fails stops the loop, and no
// later group is tried.
int CflSmartSuppressor::SuppressVolumeChain(CflChainInfo* info) {
  if (!info) return 0;
  AFRList<int> faces;
  for (const auto& split : info->endSplitInfos) {
    if (split) faces.push(split->GetFaces());
  }
  for (const auto& deleted : info->delFaceInfos) {
    if (deleted) faces.push(deleted->faces);
  }
  if (faces.num_entry() == 0) return 1;
  AFRList<FRRegion*> groups;
  if (!CreateRegions(faces, groups)) return 0;
  int status = 1;
  // An exception becomes status 0 here, so that DeleteRegions below releases the groups on every
  // outcome.
  try {
    MOD_BODY body;
    for (int i = 0; i < groups.num_entry() && status; ++i) {
      const AFRList<int> group = groups[i]->GetFaces();
      if (group.num_entry() == 0) continue;
      // The body is found once, from the first group that has faces, and reused for the rest;
      // those later faces are not asked for theirs.
      if (body.isNULL()) body = MOD_FACE(group[0]).body();
      FRVolumeFeature feature(group, AFRList<int>(), FR_VOLUME_NOT_STATED);
      FRSmartSuppressorControls controls;
      controls.createFeatureSolid = 0;
      controls.mergeCreatedFacesFlag = 1;
      controls.checkBaseFaces = 0;
      controls.checkCreatedFaces = 0;
      controls.volumeCheck = 0;
      FRSmartSuppressor suppressor;
      MOD_BODY solid;
      status = suppressor.SuppressFeature(body, &feature, controls, solid);
      // Only the change to the body is wanted, so a solid handed back by the suppression is
      // deleted at once.
      if (!solid.isNULL()) (void)solid.delete_body();
    }
  } catch (...) {
    status = 0;
  }
  DeleteRegions(groups);
  return status;
}
