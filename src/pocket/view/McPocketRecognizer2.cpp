/*
 * Projects the body along the setup direction, turns the regions seen flat into candidates and
 * builds sheet features from them. Fillets and chamfers are recognised next, and stored as face
 * attributes, before any candidate is examined. A floor then goes through fixed steps, each
 * reading what the one before left in its McPocketSheetFeatureInfo: outer boundary, floor blends,
 * extended boundary, wall and open edges, faces across the blends. Sub-pockets repeat these steps
 * on a floor's other loops, while openings need no boundary. m_usedFaces carries faces from
 * sub-pockets to later floors, so candidate order affects the result.
 */
#include "pocket/view/McPocketRecognizer2.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "geomutil/FRBoundary.h"
#include "modeler/topology/MDLEdge.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/detail/PocketSwitches.h"
#include "pocket/view/FRFaceProjector.h"
#include "pocket/view/FRVisibleRecords.h"
#include "pocket/view/McPocketVisibleOps.h"

#include <cmath>
#include <memory>

namespace {

void DeleteBoundaries(AFRList<FRBoundary*>& boundaries) {
  for (int i = 0; i < boundaries.num_entry(); ++i) delete boundaries[i];
  boundaries.clear();
}

AFRList<FRVisibleEdge*> VisibleEdgesOf(const FRBoundary& boundary) {
  AFRList<int> edges;
  boundary.GetBoundaryEdges(edges);
  AFRList<FRVisibleEdge*> visible;
  (void)McPocketGetVisibleEdgesOfEdges(edges, visible);
  return visible;
}

}  // namespace

McPocketRecognizer2::McPocketRecognizer2(const FRMcPocketControls& controls)
    : m_controls(controls) {}

// The body given to Recognize must still exist here, because its attributes are removed through
// the stored handle.
McPocketRecognizer2::~McPocketRecognizer2() {
  if (!m_body.isNULL()) RemoveCflFaceAttributes(m_body.data());
  m_visibilityMap = nullptr;
}

int McPocketRecognizer2::Recognize(int& body, const AFRList<int>& faces,
                                   AFRList<McPocketSheetFeature*>& out, FRVisibilityMap** map) {
  out.clear();
  m_body = MOD_BODY(body);
  FRVisibilityMap* made = ProjectBody(faces);
  if (map) *map = made;
  // A map without visible faces is still handed over when map is given, so the caller has
  // something to delete even after a 0.
  if (!made || made->m_visibleFaces.num_entry() == 0) {
    if (!map) delete made;
    return 0;
  }
  (void)RecognizeSheetFeatures(made, out);
  return 1;
}

// The point lies beyond the box on the side -u points to, at m_extentFactor times the box's length
// along the view. With the factor 1.1, a body 100 long gives a point 110 past its farthest corner,
// clear of the body.
FRVisibilityMap* McPocketRecognizer2::ProjectBody(const AFRList<int>& faces) {
  const FRUnitVector u = normalise(m_controls.m_setupDirection);
  const FRUnitVector d = -u;
  const FRBox box = m_body.get_box();
  const double depth = (box % d).length() * m_extentFactor;
  const FRPosition corner = GetFarthestPointOnBoxAlongDirection(box, d);
  const FRPosition point = corner + depth * d;
  FRFaceProjector projector;
  FRVisibilityMap* map = nullptr;
  (void)projector.Project(m_body, faces, point, d, &map);
  return map;
}

int McPocketRecognizer2::RecognizeSheetFeatures(FRVisibilityMap* map,
                                                AFRList<McPocketSheetFeature*>& out) {
  m_visibilityMap = map;
  if (!map) return 0;
  const AFRList<FRVisibleFace*> faces = map->m_visibleFaces;
  AFRList<int> modelFaces;
  (void)McPocketGetVisibleFaceFaceLists(faces, modelFaces);
  {
    // The blend recogniser reads directions as the kernel gives them.
    fr::pocket::BodySenseSwitch sense(1);
    (void)CflRecognizeFilletsAndChamfersLocal(modelFaces, m_cflFeatures);
  }
  // The features are turned round only when both controls are 0; either one being set keeps the
  // directions as recognised. This must come before the attributes are put on the faces, which are
  // made from the same list.
  if (m_controls.m_bBodySense == 0 && m_controls.m_bCflAttributeMode == 0) {
    McPocketSetup::ReverseCflFeatures(m_cflFeatures);
  }
  PutCflFaceAttributes(modelFaces, m_cflFeatures);
  AFRList<McPocketSheetFeatureInfo*> candidates;
  CollectFloorCandidates(faces, candidates);
  candidates.qsort(McPocketCompareSheetFeatureInfos);
  // The candidates are owned by this method, so they are deleted on both ways out; an exception
  // goes on to the caller after the clean-up.
  try {
    ProcessCandidates(candidates, out);
  } catch (...) {
    for (int i = 0; i < candidates.num_entry(); ++i) delete candidates[i];
    throw;
  }
  for (int i = 0; i < candidates.num_entry(); ++i) delete candidates[i];
  return 1;
}

void McPocketRecognizer2::CollectFloorCandidates(const AFRList<FRVisibleFace*>& faces,
                                                 AFRList<McPocketSheetFeatureInfo*>& candidates) {
  const FRUnitVector u = normalise(m_controls.m_setupDirection);
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRVisibleFace* face = faces[i];
    // Regions not seen flat cannot seed a pocket, but they stay in the map and can still be met as
    // neighbours or blends.
    if (!face || face->m_seenFlat != 1) continue;
    auto* info = new McPocketSheetFeatureInfo();
    info->m_seed = face;
    info->m_direction = u;
    // A distance of exactly 0 marks a region where the view passes through the body, which makes
    // it an opening (2); anything else is a floor (1).
    info->m_kind = face->m_distance != 0.0 ? 1 : 2;
    info->m_hasNearerNeighbour = m_setup.HasLowerVisibleNeighbour(face);
    candidates.push(info);
  }
}

int McPocketCompareSheetFeatureInfos(McPocketSheetFeatureInfo* a, McPocketSheetFeatureInfo* b) {
  if (!a || !b || a->m_kind == 2) return 1;
  if (b->m_kind == 2) return -1;
  if (b->m_hasNearerNeighbour && !a->m_hasNearerNeighbour) return -1;
  const double ha = a->m_seed ? a->m_seed->m_distance : 0.0;
  const double hb = b->m_seed ? b->m_seed->m_distance : 0.0;
  if (std::fabs(hb) < FR_RESABS && ha > hb - FR_RESABS) return -1;
  // The greater distance goes first, and values within FR_RESABS count as equal and leave a in
  // front. With a at 10 and b at 30 the result is -1, so the floor at 30 is handled before the one
  // at 10.
  if (ha >= hb - FR_RESABS) return 1;
  return std::fabs(ha) <= FR_RESABS ? 1 : -1;
}

void McPocketRecognizer2::ProcessCandidates(const AFRList<McPocketSheetFeatureInfo*>& candidates,
                                            AFRList<McPocketSheetFeature*>& out) {
  for (int i = 0; i < candidates.num_entry(); ++i) {
    McPocketSheetFeatureInfo* info = candidates[i];
    if (!info) continue;
    if (info->m_kind == 2) {
      ProcessOpening(info, out);
    } else if (info->m_kind == 1) {
      ProcessFloor(info, out);
    }
  }
}

// An opening has no floor to outline, so no boundary is split and no floor blends are sought. Its
// wall edges must be set first, since both later steps walk them.
void McPocketRecognizer2::ProcessOpening(McPocketSheetFeatureInfo* info,
                                         AFRList<McPocketSheetFeature*>& out) {
  info->m_faces.push(info->m_seed);
  ClassifyBoundaryEdges(info);
  CollectFacesAcrossBlends(info);
  CollectExitFaces(info);
  (void)McPocketMakeSheetFeature(info, out);
}

void McPocketRecognizer2::ProcessFloor(McPocketSheetFeatureInfo* info,
                                       AFRList<McPocketSheetFeature*>& out) {
  // m_usedFaces holds the faces that earlier sub-pockets reached across their blends. Such a face
  // gets no floor feature of its own unless it has a nearer neighbour, in which case it may have
  // sub-pockets and is always worked through.
  if (!info->m_hasNearerNeighbour && m_usedFaces.find(info->m_seed)) return;
  info->m_faces.push(info->m_seed);
  AFRList<FRBoundary*> others, largest;
  m_setup.SplitVisibleFaceBoundaries(info->m_faces, others, largest);
  if (largest.num_entry() == 0 || !largest[0]) {
    DeleteBoundaries(others);
    DeleteBoundaries(largest);
    return;
  }
  info->m_outerBoundary = *largest[0];
  // The loops pass to info as pointers, so others must not be deleted after this; largest was
  // copied by value and can be.
  info->m_otherBoundaries = others;
  DeleteBoundaries(largest);
  CollectFloorBlends(info);
  ExtendBoundaryOverBlends(info);
  ClassifyBoundaryEdges(info);
  CollectFacesAcrossBlends(info);
  // Sub-pockets are made before the floor's own feature, which puts them ahead of it in out.
  ProcessSubPockets(info, out);
  (void)McPocketMakeSheetFeature(info, out);
}

void McPocketRecognizer2::ProcessSubPockets(McPocketSheetFeatureInfo* info,
                                            AFRList<McPocketSheetFeature*>& out) {
  if (!info->m_hasNearerNeighbour) return;
  for (int i = 0; i < info->m_otherBoundaries.num_entry(); ++i) {
    if (!info->m_otherBoundaries[i]) continue;
    // The sub-pocket shares the floor's seed and direction but takes one of its other loops as
    // outer boundary. Kind 4 changes how the later steps pick the extended boundary, treat open
    // edges and trim the faces across.
    McPocketSheetFeatureInfo sub;
    sub.m_kind = 4;
    sub.m_direction = info->m_direction;
    sub.m_seed = info->m_seed;
    sub.m_faces.push(info->m_seed);
    sub.m_outerBoundary = *info->m_otherBoundaries[i];
    if (!HasWallEdge(&sub)) continue;
    CollectFloorBlends(&sub);
    ExtendBoundaryOverBlends(&sub);
    ClassifyBoundaryEdges(&sub);
    CollectFacesAcrossBlends(&sub);
    // Recorded after CollectFacesAcrossBlends has trimmed the list, so only the faces kept there
    // can stop a later floor in ProcessFloor.
    m_usedFaces.add(sub.m_acrossFaces);
    (void)McPocketMakeSheetFeature(&sub, out);
  }
}

// One edge whose near face lies nearer than the floor by more than FR_RESABS is enough. For a
// floor at 30, a near face at 10 makes a wall, one at 30 does not; a loop without such an edge is
// no sub-pocket.
int McPocketRecognizer2::HasWallEdge(McPocketSheetFeatureInfo* info) {
  const double h = info->m_seed ? info->m_seed->m_distance : 0.0;
  const AFRList<FRVisibleEdge*> edges = VisibleEdgesOf(info->m_outerBoundary);
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (edges[i] && edges[i]->m_nearFace && edges[i]->m_nearFace->m_distance < h - FR_RESABS) {
      return 1;
    }
  }
  return 0;
}

// Blends are gathered in two rounds: first the faces along the outer boundary, then those along
// its external coedges, which are looked at only if the first round found a blend. The seed starts
// in kept so that it is never taken for a blend itself.
void McPocketRecognizer2::CollectFloorBlends(McPocketSheetFeatureInfo* info) {
  AFRList<FRVisibleFace*> kept, blends;
  kept.push(info->m_seed);
  ClassifyNeighbourFaces(VisibleEdgesOf(info->m_outerBoundary), kept, blends);
  if (blends.num_entry() == 0) return;
  AFRList<int> external;
  info->m_outerBoundary.GetExternalCoedges(external);
  AFRList<FRVisibleEdge*> beyond;
  (void)McPocketGetVisibleEdgesOfCoedges(external, beyond);
  ClassifyNeighbourFaces(beyond, kept, blends);
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* blend = nullptr;
    // The test is repeated because a face enters blends without its CflFeature being checked; only
    // faces that yield one count as floor blends.
    if (m_setup.IsBlendVisibleFace(blends[i], blend) && blend) info->m_floorBlends.add(blends[i]);
  }
  info->m_hasFloorBlends = info->m_floorBlends.num_entry() > 0 ? 1 : 0;
}

void McPocketRecognizer2::ClassifyNeighbourFaces(const AFRList<FRVisibleEdge*>& edges,
                                                 AFRList<FRVisibleFace*>& kept,
                                                 AFRList<FRVisibleFace*>& blends) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (!edges[i]) continue;
    ClassifyNeighbourFace(edges[i], edges[i]->m_nearFace, kept, blends);
    ClassifyNeighbourFace(edges[i], edges[i]->m_farFace, kept, blends);
  }
}

// The first verdict on a face stands, as a face in either list is not looked at again. An edge
// with side faces has a wall between the two regions, so a blend met over it goes to kept, and
// stays there even if another edge would have accepted it.
void McPocketRecognizer2::ClassifyNeighbourFace(FRVisibleEdge* edge, FRVisibleFace* face,
                                                AFRList<FRVisibleFace*>& kept,
                                                AFRList<FRVisibleFace*>& blends) {
  if (!edge || !face || kept.find(face) || blends.find(face)) return;
  CflFeature* blend = nullptr;
  if (edge->m_sideFaces.num_entry() == 0 && m_setup.IsBlendVisibleFace(face, blend)) {
    blends.add(face);
  } else {
    kept.add(face);
  }
}

// Joins the floor with its blends and takes the matching loop of the union, so that walls are
// looked for at the outer rim of the blends. Without blends, or when no loop fits, the extended
// boundary stays equal to the outer one.
void McPocketRecognizer2::ExtendBoundaryOverBlends(McPocketSheetFeatureInfo* info) {
  info->m_extendedBoundary = info->m_outerBoundary;
  if (info->m_floorBlends.num_entry() == 0) return;
  AFRList<FRVisibleFace*> faces = info->m_floorBlends;
  faces.add(info->m_faces);
  AFRList<FRBoundary*> others, largest;
  m_setup.SplitVisibleFaceBoundaries(faces, others, largest);
  if (info->m_kind == 1 && largest.num_entry() > 0 && largest[0]) {
    // A floor is bounded by the largest loop of the union; a sub-pocket's loop is an inner one and
    // is sought among the others.
    info->m_extendedBoundary = *largest[0];
  } else if (info->m_kind == 4 && others.num_entry() == 1) {
    info->m_extendedBoundary = *others[0];
  } else if (info->m_kind == 4 && others.num_entry() > 1) {
    AFRList<int> outer, across;
    info->m_outerBoundary.GetBoundaryCoedges(outer);
    for (int i = 0; i < outer.num_entry(); ++i) {
      // Collects the faces on the far side of the sub-pocket's original loop. The loop of the
      // union that runs along one of them is the same loop moved outward over the blend; the first
      // match is taken.
      across.add(MOD_COEDGE(outer[i]).owner_face_partner().data());
    }
    for (int i = 0; i < others.num_entry(); ++i) {
      AFRList<int> coedges;
      others[i]->GetBoundaryCoedges(coedges);
      bool meets = false;
      for (int k = 0; k < coedges.num_entry() && !meets; ++k) {
        meets = across.find(MOD_COEDGE(coedges[k]).owner_face().data()) != 0;
      }
      if (meets) {
        info->m_extendedBoundary = *others[i];
        break;
      }
    }
  }
  DeleteBoundaries(others);
  DeleteBoundaries(largest);
}

// Wall edges feed CollectFacesAcrossBlends and CollectExitFaces. All edges of an opening are
// walls, whatever lies beside them.
void McPocketRecognizer2::ClassifyBoundaryEdges(McPocketSheetFeatureInfo* info) {
  if (info->m_kind == 2) {
    if (info->m_seed) info->m_wallEdges.add(info->m_seed->m_edges);
    return;
  }
  const double h = info->m_seed ? info->m_seed->m_distance : 0.0;
  const AFRList<FRVisibleEdge*> edges = VisibleEdgesOf(info->m_extendedBoundary);
  for (int i = 0; i < edges.num_entry(); ++i) {
    FRVisibleEdge* e = edges[i];
    if (!e) continue;
    // A missing near face takes the floor's own distance and so counts as open. For a floor at 30,
    // a near face at 10 gives a wall, while one at 30, 45 or 0 gives an open edge, as does a
    // missing far face.
    const double hn = e->m_nearFace ? e->m_nearFace->m_distance : h;
    const bool open = hn >= h || hn == 0.0 || !e->m_farFace;
    if (!open) {
      info->m_wallEdges.add(e);
    } else if (info->m_kind != 4) {
      info->m_openEdges.add(e);
    }
  }
}

// Follows each wall edge through its blend chain to c, then over the blend to c2, whose near face
// is the one across. The sequencer later uses such faces to find parents.
void McPocketRecognizer2::CollectFacesAcrossBlends(McPocketSheetFeatureInfo* info) {
  for (int i = 0; i < info->m_wallEdges.num_entry(); ++i) {
    FRVisibleEdge* e = info->m_wallEdges[i];
    FRVisibleEdge* c = nullptr;
    m_setup.GetBlendChainOfVisibleEdge(e, c, 0);
    if (!c) continue;
    FRVisibleEdge* c2 = nullptr;
    CflFeature* blend = nullptr;
    m_setup.GetVisibleEdgeAcrossBlend(c, c->m_nearFace, c2, blend);
    if (!c2) continue;
    // Beyond a vertex fillet no face is recorded as across, only the face the blend starts from.
    if (blend && blend->GetGeom() && blend->GetGeom()->GetType() == CflVertexFilletType) {
      if (c->m_nearFace) info->m_blendStartFaces.add(c->m_nearFace);
      continue;
    }
    // When c2 is c itself no blend was crossed, so there is no start face, but the near face still
    // counts as across.
    if (c2 != c && c->m_nearFace) info->m_blendStartFaces.add(c->m_nearFace);
    if (c2->m_nearFace) info->m_acrossFaces.add(c2->m_nearFace);
  }
  if (info->m_kind != 4 || info->m_acrossFaces.num_entry() == 0) return;
  AFRList<FRVisibleFace*> sorted = info->m_acrossFaces;
  sorted.qsort(McPocketCompareVisibleFacesByHeight);
  sorted.reverse();
  AFRList<FRVisibleFace*> leading;
  const double first = sorted[0]->m_distance;
  // A sub-pocket keeps only the faces level with the first of the reversed order, compared
  // exactly: if the distances read 20, 20, 10, the two at 20 stay.
  for (int i = 0; i < sorted.num_entry() && sorted[i]->m_distance == first; ++i) {
    leading.push(sorted[i]);
  }
  info->m_acrossFaces = leading;
}

// For each wall edge, finds the coedge on the wall face, goes to the coedge where that wall ends,
// crosses any blend there and records the face reached. An edge is skipped as soon as a step
// yields nothing.
void McPocketRecognizer2::CollectExitFaces(McPocketSheetFeatureInfo* info) {
  McPocketSetup setup;
  for (int i = 0; i < info->m_wallEdges.num_entry(); ++i) {
    const FRVisibleEdge* e = info->m_wallEdges[i];
    if (!e || e->m_modelEdges.num_entry() == 0) continue;
    const MOD_EDGE x(e->m_modelEdges[0]);
    // The side face is the wall seen edge-on; without one, the first model face of the near region
    // stands in.
    int s = e->m_sideFaces.num_entry() ? e->m_sideFaces[0] : 0;
    if (!s && e->m_nearFace && e->m_nearFace->m_modelFaces.num_entry()) {
      s = e->m_nearFace->m_modelFaces[0];
    }
    if (!s) continue;
    MOD_COEDGE b = x.coedge();
    if (b.isNULL()) continue;
    if (b.owner_face().data() != s) b = b.partner();
    if (b.isNULL()) continue;
    MOD_COEDGE a;
    // A normal with a component along the view means a slanted or flat face, and the neighbour
    // over this very edge is taken. A product of about 0 means a wall parallel to the view, which
    // has to be crossed to its opposite coedge first.
    if (std::fabs(b.mid_norm() % info->m_direction) >= FR_RESABS) {
      a = b.partner();
    } else {
      setup.GetOppositeCoedge(b, a, 1);
    }
    if (a.isNULL()) continue;
    CflFeature* blend = nullptr;
    int cliff = 0;
    const MOD_COEDGE across = setup.GetCoedgeAcrossBlend(a, blend, cliff);
    if (!across.isNULL()) info->m_exitFaces.add(across.owner_face().data());
  }
}
