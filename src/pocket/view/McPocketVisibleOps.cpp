// Visible-face operations of McPocketSetup and the free functions beside them.

#include "pocket/view/McPocketVisibleOps.h"

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketSetup.h"
#include "pocket/detail/SharedHelpers.h"
#include "pocket/view/FRVisibleRecords.h"

#include <cmath>

using fr::pocket::detail::FarSideBox;

// The returned count includes null records, which add nothing to out, so it can differ from the
// number of tags gathered.
int McPocketGetVisibleFaceTags(const AFRList<FRVisibleFace*>& faces, AFRList<int>& out) {
  out.clear();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (faces[i]) out.push(faces[i]->m_regions);
  }
  return faces.num_entry();
}

int McPocketGetVisibleFaceFaceLists(const AFRList<FRVisibleFace*>& faces, AFRList<int>& out) {
  out.clear();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (faces[i]) out.push(faces[i]->m_modelFaces);
  }
  return faces.num_entry();
}

int McPocketGetPlaneEdgesOfVisibleEdges(const AFRList<FRVisibleEdge*>& edges, AFRList<int>& out) {
  out.clear();
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (edges[i]) out.push(edges[i]->m_planeEdges);
  }
  return edges.num_entry();
}

// Unlike the functions above, this one leaves what out already holds, so several calls can gather
// into one list. Tags without an attribute are skipped but still counted in the result.
int McPocketGetVisibleFacesOfFaces(const AFRList<int>& faces, AFRList<FRVisibleFace*>& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (McPocketVisibleFaceAttrib* a = FindVisibleFaceAttrib(faces[i]))
      out.add(a->GetVisibleFace());
  }
  return faces.num_entry();
}

int McPocketGetVisibleEdgesOfEdges(const AFRList<int>& edges, AFRList<FRVisibleEdge*>& out) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (McPocketVisibleEdgeAttrib* a = FindVisibleEdgeAttrib(edges[i]))
      out.add(a->GetVisibleEdge());
  }
  return edges.num_entry();
}

// Two coedges of one edge give the same edge tag twice here; the duplicate disappears when the
// visible edges are added to out.
int McPocketGetVisibleEdgesOfCoedges(const AFRList<int>& coedges, AFRList<FRVisibleEdge*>& out) {
  AFRList<int> edges;
  for (int i = 0; i < coedges.num_entry(); ++i) edges.push(MOD_COEDGE(coedges[i]).edge().data());
  return McPocketGetVisibleEdgesOfEdges(edges, out);
}

// Nothing is written when either side is missing or face is on neither side, so the caller has to
// set *out before the call.
void McPocketGetOtherVisibleFace(const FRVisibleEdge* edge, const FRVisibleFace* face,
                                 FRVisibleFace** out) {
  if (!edge || !out || !edge->m_nearFace || !edge->m_farFace) return;
  if (face == edge->m_nearFace) *out = edge->m_farFace;
  if (face == edge->m_farFace) *out = edge->m_nearFace;
}

// A distance within FR_RESABS of zero is treated apart from the others: it gets 1 against any
// larger distance, and otherwise the larger distance gets 1. For a and b at 5 and 3 the result is
// 1, at 3 and 5 it is -1, at 0 and 5 it is 1, and at 5 and 0 it is -1.
int McPocketCompareVisibleFacesByHeight(FRVisibleFace* a, FRVisibleFace* b) {
  if (!a || !b) return 1;
  const double da = a->m_distance, db = b->m_distance, e = FR_RESABS;
  if (da + e > db && -e < db && db < e) return -1;
  if (da + e < db && (da < -e || da > e)) return -1;
  return 1;
}

int McPocketCompareByDepth(McPocketSheetFeature* a, McPocketSheetFeature* b) {
  if (!a || !b) return 1;
  const double da = a->m_depth, db = b->m_depth;
  // Depths closer than FR_RESABS count as equal, and the ids decide: the lower id gets 1.
  if (std::fabs(da - db) < FR_RESABS) return a->m_id > b->m_id ? -1 : 1;
  // From here a is clearly the deeper one and gets 1, unless b is an opening. Depths 5 and 3 give
  // 1, while 5 and 0 give -1.
  if (da >= db + FR_RESABS) return -FR_RESABS < db && db < FR_RESABS ? -1 : 1;
  // Here a is the shallower one, so it gets 1 only as an opening: 0 against 5 gives 1, and 3
  // against 5 gives -1.
  return -FR_RESABS <= da && da <= FR_RESABS ? 1 : -1;
}

int McPocketMakeSheetFeature(McPocketSheetFeatureInfo* info, AFRList<McPocketSheetFeature*>& out) {
  if (!info) return 0;
  auto* s = new McPocketSheetFeature();
  s->m_direction = info->m_direction;
  s->m_faces = info->m_faces;
  s->m_wallEdges = info->m_wallEdges;
  s->m_openEdges = info->m_openEdges;
  s->m_exitFaces = info->m_exitFaces;
  s->m_acrossFaces = info->m_acrossFaces;
  s->m_floorBlends = info->m_floorBlends;
  s->m_blendStartFaces = info->m_blendStartFaces;
  s->m_kind = info->m_kind;
  s->m_hasFloorBlends = info->m_hasFloorBlends;
  s->m_spare = info->m_spare;
  // Without a seed the depth is -1.0, which McPocketCompareByDepth ranks behind every depth from 0
  // upwards.
  s->m_depth = info->m_seed ? info->m_seed->m_distance : -1.0;
  // For kind 4 the faces trade places with the across faces, and the floor blends with the blend
  // start faces. The seed's depth no longer fits then, so the depth is taken again from the first
  // of the new faces.
  if (info->m_kind == 4) {
    s->m_faces = info->m_acrossFaces;
    s->m_acrossFaces = info->m_faces;
    s->m_floorBlends = info->m_blendStartFaces;
    s->m_blendStartFaces = info->m_floorBlends;
    // The swapped list may be empty or start with null, and the depth is read from its first entry
    // below. The feature is not in out yet, so it is deleted here and out stays unchanged.
    if (s->m_faces.num_entry() == 0 || !s->m_faces[0]) {
      delete s;
      return 0;
    }
    s->m_depth = s->m_faces[0]->m_distance;
  }
  // Ids run from 1 by position in out, so they stay distinct only while features are appended to
  // the same list and none is taken out between calls.
  s->m_id = out.num_entry() + 1;
  out.push(s);
  return 1;
}

void McPocketSetup::SplitVisibleFaceBoundaries(const AFRList<FRVisibleFace*>& faces,
                                               AFRList<FRBoundary*>& others,
                                               AFRList<FRBoundary*>& outer) {
  AFRList<int> regions;
  (void)McPocketGetVisibleFaceTags(faces, regions);
  const FRRegion region(regions);
  AFRList<FRBoundary*> copies;
  for (int i = 0; i < region.GetOuterLoops().num_entry(); ++i) {
    AFRList<int> coedges;
    region.GetOuterLoops()[i]->GetBoundaryCoedges(coedges);
    copies.push(new FRBoundary(coedges));
  }
  // Without an outer loop both result lists keep what they held. Otherwise outer gains one entry,
  // while others is overwritten.
  if (copies.num_entry() == 0) return;
  const FRBox reference = FarSideBox(*copies[0]);
  FRBoundary* chosen = copies[0];
  for (int i = 1; i < copies.num_entry(); ++i) {
    if (FarSideBox(*copies[i]) >> reference) chosen = copies[i];
  }
  outer.push(chosen);
  // Every copy ends up in one of the two lists, and none is deleted here, so the boundaries pass
  // to the caller.
  others = copies;
  others.remove(chosen);
}

// Only the near face of each edge is looked at, and a distance of exactly 0.0 is left out on both
// sides. A face at 5 has a lower neighbour at 3, but not one at 0 or one within FR_RESABS of 5.
int McPocketSetup::HasLowerVisibleNeighbour(const FRVisibleFace* face) const {
  if (!face || face->m_distance == 0.0) return 0;
  for (int i = 0; i < face->m_edges.num_entry(); ++i) {
    const FRVisibleEdge* e = face->m_edges[i];
    if (!e || !e->m_nearFace) continue;
    const double d = e->m_nearFace->m_distance;
    if (d != 0.0 && d < face->m_distance - FR_RESABS) return 1;
  }
  return 0;
}

int McPocketSetup::IsBlendVisibleFace(const FRVisibleFace* face, CflFeature*& blend) {
  if (!face || face->m_seenFlat) return 0;
  if (face->m_modelFaces.num_entry() == 0) return 0;
  // One model face without a feature is enough to refuse the whole visible face. The same blend
  // variable goes through each lookup, so on success it reflects the last face.
  for (int i = 0; i < face->m_modelFaces.num_entry(); ++i) {
    if (!GetCflFeatureOfFace(face->m_modelFaces[i], blend)) return 0;
  }
  return 1;
}

void McPocketSetup::GetBlendChainOfVisibleEdge(FRVisibleEdge* edge, FRVisibleEdge*& result,
                                               int force) {
  if (!edge) return;
  // The edge itself is the answer at each early return below; only a null edge leaves result
  // untouched.
  result = edge;
  // An edge with side faces stands for itself unless the caller forces the search.
  if (!force && edge->m_sideFaces.num_entry() > 0) return;
  const FRVisibleFace* near = edge->m_nearFace;
  if (!near || near->m_seenFlat || edge->m_planeEdges.num_entry() == 0 ||
      near->m_regions.num_entry() == 0) {
    return;
  }
  const MOD_EDGE planeEdge(edge->m_planeEdges[0]);
  const int region = near->m_regions[0];
  MOD_COEDGE c = planeEdge.coedge();
  if (c.isNULL()) return;
  // The edge's first coedge may belong to the region on the other side, so its partner is tried
  // before giving up. The step to the opposite coedge has to start inside the near face's region.
  if (c.owner_face().data() != region) {
    c = c.partner();
    if (c.isNULL() || c.owner_face().data() != region) return;
  }
  MOD_COEDGE opposite;
  GetOppositeCoedge(c, opposite, 0);
  if (opposite.isNULL()) return;
  if (McPocketVisibleEdgeAttrib* a = FindVisibleEdgeAttrib(opposite.edge().data())) {
    result = a->GetVisibleEdge();
  }
}

// Starts at the edge's first model edge, crosses the blend that face represents, and looks for the
// edge of face lying at the far side. Where any step fails, result stays the edge given.
void McPocketSetup::GetVisibleEdgeAcrossBlend(FRVisibleEdge* edge, FRVisibleFace* face,
                                              FRVisibleEdge*& result, CflFeature*& blend) {
  if (!edge) return;
  result = edge;
  if (!face || !IsBlendVisibleFace(face, blend)) return;
  if (edge->m_modelEdges.num_entry() == 0) return;
  const MOD_EDGE x(edge->m_modelEdges[0]);
  const MOD_COEDGE c = x.coedge();
  if (c.isNULL()) return;
  MOD_COEDGE away;
  // The crossing starts from the coedge that lies outside the blend face, whichever of the two
  // partners that is.
  if (face->m_modelFaces.find(c.owner_face().data())) {
    away = c.partner();
  } else if (!c.partner().isNULL() && face->m_modelFaces.find(c.partner().owner_face().data())) {
    away = c;
  } else {
    return;
  }
  if (away.isNULL()) return;
  int cliff = 0;
  const MOD_COEDGE reached = GetCoedgeAcrossBlend(away, blend, cliff);
  if (reached.isNULL()) return;
  const int y = reached.edge().data();
  const MOD_FACE yFace = reached.owner_face();
  // Arriving at the starting edge means that nothing was crossed.
  if (y == x.data()) return;
  for (int i = 0; i < face->m_edges.num_entry(); ++i) {
    FRVisibleEdge* g = face->m_edges[i];
    if (!g || g == edge) continue;
    // A candidate matches by holding the reached model edge, or by a first side face with the same
    // geometry as the reached face. The first match in the order of m_edges wins.
    if (g->m_modelEdges.find(y) ||
        (g->m_sideFaces.num_entry() > 0 && MOD_FACE(g->m_sideFaces[0]).geometry_is_same(yFace))) {
      result = g;
      return;
    }
  }
}
