/*
 * Builds an atomic feature in layers. Basic makes the record with its face nodes, the extrusion
 * result and the first hints; WithPreferredEnds refines the hints around the chosen ends, and
 * WithSideRuns or WithSharedSidePair refine that result further. The hint steps look nodes up by
 * face, so the nodes must exist first, and a face without its expected node usually ends the build
 * with null. Binding comes later and overwrites the part face held by each node, so the two phases
 * must not be mixed. The base feature needs no face set but passes through the same binding.
 */
#include "core/features/AfrFeatureCreate.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "geomutil/FRBodyUtil.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535898;

// Created and shared nodes (and blend nodes for blend faces) for the lists; false at a
// null face.
bool AddNodes(AFR_ATOMIC_FEATURE& feature, const AFR_Lin_List& faces, bool created) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(faces, i);
    // Nodes added before the null face stay in the feature; Basic then drops the whole feature, so
    // no half-filled one gets out.
    if (!face) return false;
    auto kind = static_cast<AFR_FACE_TYPE>(face->GetFaceType());
    if (created)
      feature.AddCreatedFace(face->GetFace(), kind);
    else
      feature.AddSharedFace(face->GetFace(), kind);
    // A marked face gets this node on top of its created or shared one, so afr_bind_feature_faces
    // has to bind the blend list as well.
    if (face->IsCflMarked()) feature.AddBlendFace(face->GetFace(), kind);
  }
  return true;
}

// Null stands both for a null face and for a face without a node in the list; the number given to
// FindFaceNode selects the list, 1 here and 2 in SharedNode.
AFR_FACE_NODE* CreatedNode(AFR_ATOMIC_FEATURE& f, AFR_FACE* face) {
  return face ? f.FindFaceNode(face->GetFace(), 1) : nullptr;
}
AFR_FACE_NODE* SharedNode(AFR_ATOMIC_FEATURE& f, AFR_FACE* face) {
  return face ? f.FindFaceNode(face->GetFace(), 2) : nullptr;
}

// 1 when the first side face without concave vertex chains that borders the end meets it
// along an edge that is not convex.
int EndReversal(const AFR_CLUE_FACESET& set, AFR_FACE* end) {
  for (int i = 0; i < set.GetSideCount(); ++i) {
    AFR_FACE* side = set.GetSideFace(i);
    if (!side) return 0;
    // The first side that passes this test settles the answer; later sides are not consulted, even
    // when it has no common coedge with the end and the result is 0.
    if (side->GetDts6() != 0 || !AreAdjacentThroughBlend(side, end)) continue;
    AFR_COEDGE* c = FindEffectiveCommonCoedge(end, side);
    return c && c->GetEdgeConvexity() != AFR_EDGE_CONVEX ? 1 : 0;
  }
  return 0;
}

std::unique_ptr<AFR_ATOMIC_FEATURE> Basic(const AFR_CLUE_FACESET& set) {
  if (!afr_glob_ptr) return nullptr;
  const AFR_FEATURE_DESC& desc = set.GetDesc();
  auto feature = std::make_unique<AFR_ATOMIC_FEATURE>(afr_glob_ptr->afr_get_fea_id());
  feature->SetFeaType(desc.feaType);
  feature->SetFeaSubType(desc.feaSubType);
  feature->SetVolumeType(desc.volumeType);
  // Auxiliary faces are passed on only for a hole whose two side options are both 0.
  if (desc.feaType == FEA_HOLE && desc.sideLoopOption == 0 && desc.sideRingOption == 0)
    feature->SetAuxFaces(desc.auxFaces);
  double angle = 0.0;
  // The angle stays 0 unless the test returns 1, so both values can be stored without a check.
  int extruded = afr_test_extrusion(set, angle);
  feature->SetExtrusionInfo(extruded, angle);
  if (!AddNodes(*feature, set.GetSharedFaces(), false)) return nullptr;
  if (!AddNodes(*feature, set.GetCreatedFaces(), true)) return nullptr;
  // Must follow both AddNodes calls and precede the hint code: from here on GetHints() is
  // dereferenced without a null check.
  feature->InitFaceHints();
  for (int i = 0; i < set.GetSideCount(); ++i) {
    AFR_FACE* side = set.GetSideFace(i);
    // A null side is skipped here, but a side that needs extending and has no created node makes
    // the whole build fail.
    if (!side || side->GetDts3() <= 0) continue;
    AFR_FACE_NODE* node = CreatedNode(*feature, side);
    if (!node) return nullptr;
    node->GetHints()->SetExtend(1);
    node->GetHints()->SetCreatedSide(0);
  }
  return feature;
}

// Sets the exclude hint on the shared node of each end but the preferred one. A null end or one
// without a shared node gives false, and the callers then give up the feature.
bool ExcludeOtherEnds(AFR_ATOMIC_FEATURE& f, const AFR_Lin_List& ends, AFR_FACE* preferred,
                      bool keepUnknown) {
  for (int i = 0; i < ends.num_entry(); ++i) {
    AFR_FACE* end = GetListEntry(ends, i);
    if (!end) return false;
    if (end == preferred) continue;
    // Tested before the lookup, so an end of unknown type that is kept needs no shared node
    // either.
    if (keepUnknown && end->GetFaceType() == UNKNOWN_TYPE) continue;
    AFR_FACE_NODE* node = SharedNode(f, end);
    if (!node) return false;
    node->GetHints()->SetExclude();
  }
  return true;
}

std::unique_ptr<AFR_ATOMIC_FEATURE> WithPreferredEnds(const AFR_CLUE_FACESET& set) {
  auto feature = Basic(set);
  if (!feature) return nullptr;
  AFR_FACE* p1 = set.GetPreferredEnd1();
  AFR_FACE* p2 = set.GetPreferredEnd2();
  for (int i = 0; i < set.GetSideCount(); ++i) {
    AFR_FACE* side = set.GetSideFace(i);
    AFR_FACE_NODE* node = CreatedNode(*feature, side);
    // A null side gives a null node, so side can be dereferenced below.
    if (!node) return nullptr;
    // True when that preferred end exists and this side does not reach it. A quad side that
    // borders p1 but not p2 has b1 false and b2 true: it is extended and gets p2 as its adjacent
    // face. A quad side bordering both keeps the hints Basic gave it.
    bool b1 = p1 && !AreAdjacentThroughBlend(side, p1);
    bool b2 = p2 && !AreAdjacentThroughBlend(side, p2);
    if (!side->IsQuadFace() || b1 || b2) {
      node->GetHints()->SetExtend(1);
      node->GetHints()->SetCreatedSide(0);
    }
    if (b1) node->GetHints()->AddAdjacentFace(p1->GetFace());
    if (b2) node->GetHints()->AddAdjacentFace(p2->GetFace());
  }
  const int type = set.GetDesc().feaType;
  if (p1) {
    if (!ExcludeOtherEnds(*feature, set.GetFirstEndFaces(), p1, false)) return nullptr;
    AFR_FACE_NODE* node = SharedNode(*feature, p1);
    // A preferred end without a shared node is tolerated; it just gets no reversal hint.
    if (node) node->GetHints()->SetReverse(EndReversal(set, p1));
  }
  if (p2) {
    // Only the second ends of a virtual hole may keep faces of unknown type; first ends are
    // excluded whatever their type.
    if (!ExcludeOtherEnds(*feature, set.GetSecondEndFaces(), p2, type == FEA_VIRTUAL_HOLE))
      return nullptr;
    AFR_FACE_NODE* node = SharedNode(*feature, p2);
    if (node) node->GetHints()->SetReverse(EndReversal(set, p2));
  }
  return feature;
}

// Some edge of r borders q while the edges before and after it border other faces.
bool MeetsIsolated(AFR_FACE* q, AFR_FACE* r) {
  for (AFR_LOOP* loop = r->GetLoops(); loop; loop = loop->GetNext()) {
    AFR_COEDGE* first = loop->GetFirst();
    AFR_COEDGE* c = first;
    // The coedge count bounds the walk, since following next round a closed loop would not end by
    // itself.
    for (int k = 0, n = loop->CoedgeCount(); k < n && c; ++k, c = c->GetNext()) {
      if (c->GetFaceAcross() != q) continue;
      AFR_COEDGE* prev = c->GetPrevious();
      AFR_COEDGE* next = c->GetNext();
      // With faces q, a, b, c across the edges of a loop, the q edge lies between c and a, so the
      // answer is true. With q, q, a, b each q edge has the other beside it, so this loop does not
      // count.
      if (prev && next && prev->GetFaceAcross() != q && next->GetFaceAcross() != q) return true;
    }
  }
  return false;
}

std::unique_ptr<AFR_ATOMIC_FEATURE> WithSideRuns(const AFR_CLUE_FACESET& set) {
  auto feature = WithPreferredEnds(set);
  if (!feature) return nullptr;
  if (AFR_FACE* p2 = set.GetPreferredEnd2()) {
    AFR_COEDGE* c = nullptr;
    for (int i = 0; i < set.GetSideCount() && !c; ++i) {
      AFR_FACE* side = set.GetSideFace(i);
      // The search goes on past a bordering side for which no common coedge is found.
      if (side && AreAdjacentThroughBlend(side, p2)) c = FindEffectiveCommonCoedge(p2, side);
    }
    AFR_FACE_NODE* node = SharedNode(*feature, p2);
    // Stricter than WithPreferredEnds: here a second preferred end needs both a bordering side and
    // a shared node.
    if (!c || !node) return nullptr;
    bool convex = c->GetEdgeConvexity() == AFR_EDGE_CONVEX;
    // Overwrites the value set from EndReversal. Only a convex edge on a depression gives 0; a
    // convex edge on a protrusion gives 1 here, where EndReversal would give 0.
    node->GetHints()->SetReverse(convex && feature->GetVolumeType() == VOLUME_DEPRESSION ? 0 : 1);
  }
  if (set.GetDesc().sideRingOption == 1) {
    // Sides already taken into the run of an earlier side. Runs go forward through the side order
    // only and do not wrap round to the first side.
    AFR_Lin_List absorbed;
    for (int i = 0; i < set.GetSideCount(); ++i) {
      AFR_FACE* q = set.GetSideFace(i);
      AFR_FACE_NODE* node = CreatedNode(*feature, q);
      if (!node) return nullptr;
      if (absorbed.find(q)) {
        node->GetHints()->SetExclude();
        continue;
      }
      // Example with four sides: if sides 1 and 2 meet side 0 in isolation and side 3 does not,
      // side 0 is extended, 1 and 2 are absorbed and 3 becomes its adjacent face. The outer loop
      // then excludes 1 and 2, and 3 starts a run of its own. A run that reaches the last side
      // gets no adjacent face.
      int taken = 0;
      for (int j = i + 1; j < set.GetSideCount(); ++j) {
        AFR_FACE* r = set.GetSideFace(j);
        if (r && MeetsIsolated(q, r)) {
          node->GetHints()->SetExtend(1);
          absorbed.add(r);
          ++taken;
          continue;
        }
        if (r && taken > 0) node->GetHints()->AddAdjacentFace(r->GetFace());
        break;
      }
    }
  }
  return feature;
}

std::unique_ptr<AFR_ATOMIC_FEATURE> WithSharedSidePair(const AFR_CLUE_FACESET& set) {
  auto feature = WithPreferredEnds(set);
  if (!feature) return nullptr;
  AFR_FACE* s1 = set.GetSharedSideFace(0);
  AFR_FACE* s2 = set.GetSharedSideFace(1);
  // Without a full pair the feature is returned as WithPreferredEnds left it; this is not a
  // failure.
  if (set.GetSharedSideCount() < 2 || !s1 || !s2) return feature;
  AFR_FACE_NODE* n2 = SharedNode(*feature, s2);
  if (!n2) return nullptr;
  if (feature->GetFeaType() != FEA_SLOT) {
    n2->GetHints()->AddAdjacentFace(s1->GetFace());
    return feature;
  }
  // In a slot the first shared side stands for the pair: the second is excluded, and the first
  // gets a bordering side face as its adjacent face.
  n2->GetHints()->SetExclude();
  AFR_FACE* found[2] = {nullptr, nullptr};
  int n = 0;
  for (int i = 0; i < set.GetSideCount() && n < 2; ++i) {
    AFR_FACE* side = set.GetSideFace(i);
    if (side && (AreAdjacentThroughBlend(side, s1) || AreAdjacentThroughBlend(side, s2)))
      found[n++] = side;
  }
  // A lone side face fills both places, so found[1] is valid below. With two or more sides, fewer
  // than two matches fail the build.
  if (set.GetSideCount() == 1 && n == 1) found[n++] = found[0];
  AFR_FACE_NODE* n1 = SharedNode(*feature, s1);
  if (n < 2 || !n1) return nullptr;
  n1->GetHints()->AddAdjacentFace(found[1]->GetFace());
  return feature;
}

}  // namespace

AFR_ATOMIC_FEATURE* afr_create_feature(const AFR_CLUE_FACESET& set) {
  std::unique_ptr<AFR_ATOMIC_FEATURE> feature;
  switch (set.GetMode()) {
    case 2:
      feature = WithPreferredEnds(set);
      break;
    case 3:
      feature = WithSideRuns(set);
      break;
    case 4:
      feature = WithSharedSidePair(set);
      break;
    default:
      feature = Basic(set);
  }
  // Until this release the pointer owns the feature, so every early return in the builders deletes
  // what was made so far.
  return feature.release();
}

// Takes the first first-end face as the floor and one wall as representative, then applies tests
// that can each reject the set: a constant angle round the floor loop, a suitable wall surface, a
// parallel second end and a floor neighbour that reaches it. wallAngle is written only at the two
// ends of the function, so each rejection leaves it 0.
int afr_test_extrusion(const AFR_CLUE_FACESET& set, double& wallAngle) {
  wallAngle = 0.0;
  AFR_FACE* bottom = set.GetFirstEndFace(0);
  if (!bottom) return 0;
  const int type = set.GetDesc().feaType;
  const bool virtualType =
      type == FEA_VIRTUAL_HOLE || type == FEA_VIRTUAL_SLOT || type == FEA_VIRTUAL_CORNER_SLOT;
  AFR_FACE* wall = set.GetSideFace(0);
  bool wallIsSide = wall != nullptr;
  // A virtual type may have no side face of its own; a shared side then serves as the wall, and
  // wallIsSide stays false so that the neighbour search below is skipped.
  if (!wall && virtualType) wall = set.GetSharedSideFace(0);
  if (!wall) return 0;
  AFR_LOOP* loop = nullptr;
  AFR_COEDGE* common = FindCommonCoedge(bottom, wall, &loop);
  if (!common || !loop || !loop->GetFirst()) return 0;

  // Can only fall from 1 to 0. Once it is 0 every later return gives 0 too, so the remaining
  // checks cannot bring the set back.
  int state = 1;
  double reference = 0.0;
  AFR_COEDGE* c = loop->GetFirst();
  (void)c->GetEdgeConvexity(&reference);
  c = c->GetNext();
  for (int k = 1, n = loop->CoedgeCount(); k < n && c; ++k, c = c->GetNext()) {
    double angle = 0.0;
    (void)c->GetEdgeConvexity(&angle);
    double d = std::fabs(angle - reference);
    // Angles that differ from the first by nearly 0 or nearly pi count as equal. With a reference
    // of 1.2, an angle of 1.2 + pi passes and 1.5 fails, its difference being 0.3. A loop of one
    // coedge has nothing to compare and passes.
    if (d > FR_RESABS && std::fabs(d - kPi) > FR_RESABS) {
      state = 0;
      break;
    }
  }

  mil_surf_type surface = mil_surf_unknown;
  int simplified = 0;
  bool read = wall->GetFace().surf_type(surface, simplified) != 0;
  // A wall whose type is unread, or is one of these four, gets a second query, and only an
  // extruded surface rescues it. Other types, such as planes, pass directly.
  if (!read || surface == mil_surf_sphere || surface == mil_surf_torus ||
      surface == mil_surf_other || surface == mil_surf_unknown) {
    MILSurfaceType second = MIL_SURFACE_UNKNOWN;
    int s2 = 0;
    (void)MILFace(wall->GetFace().data()).GetSimplifiedSurfaceType2(second, s2);
    if (second != MIL_SURFACE_EXTRUDE) return 0;
  }

  const int secondCount = set.GetSecondEndCount();
  if (secondCount == 1) {
    AFR_FACE* top = set.GetSecondEndFace(0);
    FRUnitVector n1 = bottom->GetFace().planar_normal();
    FRUnitVector n2 = top ? top->GetFace().planar_normal() : FRNullUnitVector;
    if (n2 == FRNullUnitVector || n1 == FRNullUnitVector) return 0;
    // The product is the cross product, whose length for unit vectors is the sine of the angle
    // between them: 0 for parallel or opposite normals, which pass, and 1 for perpendicular ones,
    // which fail. Ends without a planar normal were rejected above.
    FRVector cross = FRVector(n1) * FRVector(n2);
    if (cross.len() > FR_RESABS) return 0;
  }
  // Only ends next to each other in the list are compared.
  if (type == FEA_HOLE && set.GetDesc().feaSubType == FEA_BLIND && secondCount > 1) {
    for (int i = 0; i + 1 < secondCount; ++i)
      if (AreAdjacent(set.GetSecondEndFace(i), set.GetSecondEndFace(i + 1))) return 0;
  }
  if (state == 1 && wallIsSide) {
    AFR_FACE* top = set.GetSecondEndFace(0);
    // So a set with a side wall needs at least one second end face to count as extruded.
    if (!top) return 0;
    // The wall borders the bottom and is most often the face sought: a plate's face, the
    // bottom of thousands of holes, is listed round only when it is not.
    bool found = (virtualType || wall->GetFaceType() == CSF) && AreAdjacent(wall, top) != 0;
    AFR_Lin_List neighbours;
    if (!found) bottom->GetAdjacentFaces(neighbours, 1, 0, nullptr);
    for (int i = 0; i < neighbours.num_entry() && !found; ++i) {
      AFR_FACE* n = GetListEntry(neighbours, i);
      if (!n || (!virtualType && n->GetFaceType() != CSF)) continue;
      found = AreAdjacent(n, top) != 0;
    }
    if (!found) return 0;
  }
  if (type == FEA_HOLE && set.GetDesc().feaSubType == FEA_THROUGH && secondCount > 1 &&
      set.GetDesc().volumeType == VOLUME_DEPRESSION)
    return 0;
  if (state == 1) wallAngle = reference;
  return state;
}

namespace {

// A face of the part that a working face stands for besides its linked one.
struct MergedFace {
  // The node is borrowed from the feature and is read again after binding for its solid face and
  // kind, so it must outlive this record.
  MOD_FACE part;
  const AFR_FACE_NODE* node;
};

// The faces of the part that the working copy's regularisation merged into the working face
// along with its linked face: the faces on the linked face's surface that reach it through
// one another and whose points lie on the working face. A slot's round end drawn as two
// quarters is one face of the copy; linked to one quarter alone, the slot lost the other.
void CollectMergedFaces(const MOD_FACE& working, const MOD_FACE& linked, const AFR_FACE_NODE* node,
                        std::vector<MergedFace>& out) {
  std::vector<int> reached = {linked.data()};
  // The list grows while it is walked, which makes the search spread from face to face; indexing
  // stays valid when push_back moves the storage.
  for (std::size_t k = 0; k < reached.size(); ++k) {
    MODENT_LIST around;
    MOD_FACE(reached[k]).get_adjacent_faces(around);
    for (int i = 0; i < around.num_ents(); ++i) {
      const MOD_FACE candidate(around.get(i));
      if (std::find(reached.begin(), reached.end(), candidate.data()) != reached.end()) continue;
      if (!candidate.geometry_is_same(linked)) continue;
      // Tested against the working face, not the linked one: a face on the same surface but
      // outside the working face is left out, and the search does not continue through it.
      if (working.isOnFace(candidate.getPointOnFace(), 0) != 1) continue;
      reached.push_back(candidate.data());
      out.push_back({candidate, node});
    }
  }
}

// Rebinds one list; false when a blind boss wall cannot be bound. The part faces merged into
// a working face besides its linked one are added to merged when it is given.
bool BindList(AFR_FACE_NODE* head, bool bossWalls, std::vector<MergedFace>* merged = nullptr) {
  for (AFR_FACE_NODE* node = head; node; node = node->GetNext()) {
    // Kept before the node is overwritten, because the merged faces and the boss wall search both
    // start from the working face.
    MOD_FACE working = node->GetPartFace();
    MOD_FACE linked = working.isNULL() ? MOD_FACE() : afr_get_partlink_face(working);
    node->SetPartFace(linked);
    if (merged && !linked.isNULL()) CollectMergedFaces(working, linked, node, *merged);
    // Elsewhere a missing link is accepted and the node keeps a null part face.
    if (!bossWalls || !linked.isNULL()) continue;
    MODENT_LIST around;
    if (!working.isNULL()) working.get_adjacent_faces(around);
    MOD_FACE found;
    for (int i = 0; i < around.num_ents(); ++i) {
      // Two steps: from a neighbour of the working wall to its linked part face, then to that
      // face's neighbours, where one with the wall's geometry is sought. If several match, the
      // last one is taken.
      MOD_FACE part = afr_get_partlink_face(MOD_FACE(around.get(i)));
      if (part.isNULL()) continue;
      MODENT_LIST next;
      part.get_adjacent_faces(next);
      for (int j = 0; j < next.num_ents(); ++j) {
        MOD_FACE candidate(next.get(j));
        if (candidate.geometry_is_same(working)) found = candidate;
      }
    }
    if (found.isNULL()) return false;
    node->SetPartFace(found);
  }
  return true;
}

}  // namespace

int afr_bind_feature_faces(AFR_ATOMIC_FEATURE* feature) {
  if (!feature) return 0;
  const bool boss = feature->GetFeaType() == FEA_HOLE && feature->GetFeaSubType() == FEA_BLIND &&
                    feature->GetVolumeType() == VOLUME_PROTRUSION;
  std::vector<MergedFace> created, blends;
  // The only call that can fail, as BindList returns false only when boss walls are asked for.
  // Nodes handled before the failure keep their new faces.
  if (!BindList(feature->GetCreatedFaces(), boss, &created)) return 0;
  (void)BindList(feature->GetSharedFaces(), false);
  (void)BindList(feature->GetBlendFaces(), false, &blends);
  // Each part face once, in the list of the face it was merged with.
  const auto listed = [feature](const MOD_FACE& face) {
    if (feature->FindFaceNode(face, 0)) return true;
    for (AFR_FACE_NODE* n = feature->GetBlendFaces(); n; n = n->GetNext()) {
      if (n->GetPartFace().data() == face.data()) return true;
    }
    return false;
  };
  // Additions wait until all lists are bound, so BindList does not walk nodes that are already
  // part faces, and listed compares part faces with part faces. It is asked again before each
  // addition because two nodes may have collected the same face.
  for (const MergedFace& m : created) {
    if (!listed(m.part))
      (void)feature->AddCreatedFace(m.part, m.node->GetSolidFace(), m.node->GetKind());
  }
  for (const MergedFace& m : blends) {
    if (!listed(m.part))
      (void)feature->AddBlendFace(m.part, m.node->GetSolidFace(), m.node->GetKind());
  }
  return 1;
}

AFR_ATOMIC_FEATURE* afr_make_base_feature(const MOD_BODY& body) {
  if (body.isNULL()) return nullptr;
  // Starts with null caps, which are used below only when IsExtrude succeeds.
  FRExtrudeParams params(MOD_FACE(), MOD_FACE(), FRNullUnitVector, -1.0);
  FRBodyUtil util;
  const bool extruded = util.IsExtrude(body, params) != 0;
  auto feature = std::make_unique<AFR_ATOMIC_FEATURE>(0);
  feature->SetSolid(body);
  // Stays 0 even for an extruded body; that result shows only in the subtype and in the kinds of
  // the cap nodes.
  feature->SetExtrusionInfo(0, 0.0);
  feature->SetFeaType(FEA_BASE_SOLID);
  feature->SetFeaSubType(extruded ? FEA_DOUBLE_BLIND : FEA_NO_SUB_TYPE);
  feature->SetVolumeType(VOLUME_PROTRUSION);
  MOD_FACE caps[2] = {params.GetFirstCap(), params.GetSecondCap()};
  if (extruded)
    for (const MOD_FACE& cap : caps) feature->AddCreatedFace(cap, cap, CEF);
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    MOD_FACE face(faces.get(i));
    // The caps already have their nodes. An extruded box thus gets two CEF and four CSF nodes; a
    // body not found to be extruded gets CSF for every face.
    if (extruded && (face.data() == caps[0].data() || face.data() == caps[1].data())) continue;
    feature->AddCreatedFace(face, face, CSF);
  }
  // Replaces only the part faces; the solid face given to each node above stays the body's own.
  if (!afr_bind_feature_faces(feature.get())) {
    feature->SetSolid(MOD_BODY());  // the body stays the caller's
    return nullptr;
  }
  return feature.release();
}
