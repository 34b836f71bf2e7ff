/*
 * Builds blind and through face sets by walking a chain of closed wall faces from the near rim to
 * the far one. Each step enters a face through one loop, leaves by its other loop and crosses to
 * the partner record's face. The walk ends where the far rim lies in an inner loop or borders
 * several faces; the blind walk also ends at a face that matches the start or at a wall with no
 * far rim. The rim convexities then settle the sense, and the axis test can still reject a walked
 * wall before out is written.
 */
#include "core/facesets/AfrHoleWallFaceSets.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLEdge.h"

using fr::core::BlindAllowed;
using fr::core::DoubleBlindAllowed;
using fr::core::VolumeTypeAllowed;

namespace {

int Convexity(AFR_COEDGE* record) {
  return record ? static_cast<int>(record->GetEdgeConvexity()) : static_cast<int>(UNKNOWN_ANGLE);
}

// The closed face's loop at the other end from the given one.
AFR_LOOP* OtherLoop(AFR_FACE* face, AFR_LOOP* entered) {
  // A closed face with a single loop gives null when entered through it, so callers must allow for
  // a missing far loop.
  AFR_LOOP* first = face->GetLoops();
  if (!first) return nullptr;
  return entered == first ? first->GetNext() : first;
}

// Two faces of the far rim that touch neither along an edge nor at a vertex: the walk has
// reached two separate parts of the solid.
bool TwoApart(const AFR_Lin_List& ends) {
  return ends.num_entry() == 2 && !AreAdjacent(GetListEntry(ends, 0), GetListEntry(ends, 1)) &&
         !ShareVertex(GetListEntry(ends, 0), GetListEntry(ends, 1));
}

}  // namespace

// The face across the first record is the yardstick, so a loop of one record passes once that
// record has a partner and a face across. The walks use the answer to tell a rim that leads to one
// neighbour from a rim that opens onto several.
int loop_borders_one_face(AFR_LOOP* loop) {
  if (!loop || !loop->GetFirst() || !loop->GetFirst()->GetPartner()) return 0;
  AFR_COEDGE* first = loop->GetFirst();
  AFR_FACE* face = first->GetFaceAcross();
  if (!face) return 0;
  for (AFR_COEDGE* r = first->GetNext(); r && r != first; r = r->GetNext()) {
    if (r->GetFaceAcross() != face) return 0;
  }
  return 1;
}

int loop_collect_rim_faces(AFR_LOOP* loop, AFR_Lin_List& matching, int reference,
                           AFR_Lin_List* mismatching, int allowMismatch) {
  if (!loop || !loop->GetFirst()) return 0;
  const bool overhang = afr_controls::getVBHPOverhangFeatureTypePreference() != 0;
  AFR_COEDGE* c = loop->GetFirst();
  do {
    bool matches = true;
    // Without a given reference the first record sets it and counts as a match. Convexities of
    // convex, convex, 0 thus make the third record the mismatch.
    if (reference == UNKNOWN_ANGLE) {
      reference = Convexity(c);
    } else {
      matches = Convexity(c) == reference;
    }
    // This exit leaves the faces gathered so far in matching, while a missing face below empties
    // both lists.
    if (!matches && allowMismatch == 0 && !overhang) return 0;
    AFR_FACE* across = c->GetFaceAcross();
    if (!across) {
      if (mismatching) mismatching->clear();
      matching.clear();
      return 0;
    }
    if ((!overhang && allowMismatch == 0) || matches) {
      (void)matching.add(across);
    } else if (mismatching) {
      (void)mismatching->add(across);
    }
    c = c->GetNext();
  } while (c && c != loop->GetFirst());
  return 1;
}

int closed_wall_crossed_between_rims(AFR_COEDGE* first, AFR_COEDGE* second, int sense,
                                     int virtualMode, int apexMode) {
  // A null record gives the same answer as an uncrossed wall, so a caller that found no common
  // coedge passes the test.
  if (!first || !second) return 0;
  const MOD_FACE wall = first->GetCoedge().owner_face();
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition axisPoint;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  (void)wall.surf_params(type, simplified, axisPoint, axis, d1, d2);

  const FRPosition q = first->GetCoedge().mid_pos();
  FRPosition r;
  if (!(apexMode == 1 && MILFace(wall.data()).IsConeAtApex(r).GetValue() == 1)) {
    r = second->GetCoedge().edge().mid_pos();
  }
  // Rims and tested edges are reduced to points on the axis, so only their order along it counts.
  // With rims at 0 and 10, an edge at 4 gives vectors of -4 and 6, which oppose each other and
  // yield -1; an edge at 12 gives -12 and -2, which agree and yield 1.
  const FRPosition qa = q.project(axisPoint, axis), ra = r.project(axisPoint, axis);
  const auto between = [&](const MOD_COEDGE& c) {
    const FRPosition ga = c.mid_pos().project(axisPoint, axis);
    return parallel(qa - ga, ra - ga);
  };

  MODENT_LIST outer, inner;
  wall.all_coedges(&outer, &inner);
  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_COEDGE c(inner.get(i));
    const int t = c.edge_mid_convexity();
    const bool expected = sense == 1 ? (t == MIL_EDGE_CONCAVE || t == MIL_EDGE_SMOOTH_CONCAVE)
                                     : (t == MIL_EDGE_CONVEX || t == MIL_EDGE_SMOOTH_CONVEX);
    // Comparing with 1 also rejects an edge level with a rim, where one vector has no length; the
    // virtual check below asks for -1 and lets such an edge pass.
    if (!expected && between(c) != 1) return 1;
  }
  if (virtualMode && outer.num_ents() > 2) {
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE c(outer.get(i));
      if (c.data() == first->GetCoedge().data() || c.data() == second->GetCoedge().data()) continue;
      if (between(c) == -1) return 1;
    }
  }
  return 0;
}

int closed_wall_blind_faceset(AFR_FACE* start, AFR_CLUE_FACESET*& out, int virtualMode) {
  if (!start) return 0;
  const bool spherical =
      start->GetSurfaceType() == mil_surf_sphere && start->GetFace().num_external_loops() == 1;
  if (!BlindAllowed() && !DoubleBlindAllowed()) return 0;
  const int feaType = virtualMode ? FEA_VIRTUAL_HOLE : FEA_HOLE;
  AFR_Lin_List firstEnds, ends, walls, extras;
  firstEnds.push(start);

  AFR_LOOP* nearLoop = start->GetLoops();
  AFR_COEDGE* c0 = nearLoop ? nearLoop->GetFirst() : nullptr;
  // The first loop of a closed face may hold no records, so its successor is tried before giving
  // up.
  if (!c0 && start->IsClosed() && nearLoop) {
    nearLoop = nearLoop->GetNext();
    c0 = nearLoop ? nearLoop->GetFirst() : nullptr;
  }
  if (!c0) return 0;
  AFR_COEDGE* p = c0->GetPartner();
  if (!p) return 0;
  int hN = Convexity(c0);

  if (!p->GetLoop()->IsExternal()) {
    // The rim is a hole in the face around it.
    if (!BlindAllowed()) return 0;
    if (!start->IsClosed() && !spherical) return 0;
    ends.push(p->GetFace());
    // Here start is the wall itself, not the face closing its end, so a convex rim means a
    // depression. In the walked case below a convex near rim means a protrusion.
    const int sense = Convexity(p) != AFR_EDGE_CONVEX ? VOLUME_PROTRUSION : VOLUME_DEPRESSION;
    if (!VolumeTypeAllowed(sense)) return 0;
    out = new AFR_CLUE_FACESET(firstEnds, ends, walls, extras,
                               AFR_FEATURE_DESC(feaType, FEA_BLIND, sense, 0, 0), 0);
    out->SetMode(0);
    return 1;
  }

  AFR_COEDGE* lastPartner = nullptr;
  AFR_LOOP* farLoop = nullptr;
  bool doubleBlind = false, ended = false, singleWall = false, apexMode = false;
  for (int guard = 0;; ++guard) {
    AFR_FACE* n = p->GetFace();
    // The step limit stops a walk round a chain of faces that never reaches an end.
    if (!n || guard > 1000) return 0;
    lastPartner = p;
    if (!n->IsClosed()) return 0;
    if (!virtualMode && n->GetDfs0() == 0) return 0;
    farLoop = OtherLoop(n, p->GetLoop());
    if (n->GetDts3() > 0) {
      for (AFR_LOOP* l = n->GetLoops(); l; l = l->GetNext()) {
        if (l->IsExternal()) continue;
        AFR_Lin_List around;
        (void)l->CollectFacesAcross(around, 1, nullptr);
        int ends = 0;
        for (int i = 0; i < around.num_entry(); ++i)
          ends += GetListEntry(around, i)->GetFaceType() == CEF;
        if (ends == 1) return 0;
      }
    }
    walls.push(n);
    AFR_COEDGE* cf = farLoop ? farLoop->GetFirst() : nullptr;
    AFR_FACE* far = nullptr;
    bool farRimMissing = false;
    // With no far rim the wall closes the volume by itself, so it moves from walls to ends and the
    // set counts as double blind.
    if (!cf) {
      far = n;
      (void)walls.remove(n);
      farRimMissing = true;
    } else {
      far = cf->GetFaceAcross();
    }
    if (!far) return 0;
    if (far->HasSameSignature(start) || farRimMissing) {
      doubleBlind = true;
      ends.push(far);
      break;
    }
    AFR_COEDGE* pf = cf->GetPartner();
    if (!pf) return 0;
    // A closed start makes the later axis test ask the last wall for a cone apex before falling
    // back on the far rim's midpoint.
    apexMode = start->IsClosed();
    if (loop_borders_one_face(farLoop)) {
      // Entered by an outer loop, far becomes the next wall, and the next pass fails if it is not
      // closed. Entered by an inner loop, it is the face the wall stands in and ends the walk.
      if (pf->GetLoop()->IsExternal() && (far->IsClosed() || !far->IsDegenerate())) {
        p = pf;
        continue;
      }
      ends.push(far);
      break;
    }
    AFR_Lin_List mismatching;
    // The far rim must turn the opposite way to the near one: a near value of 0 asks for convex
    // records here, and a convex near rim asks for 0.
    if (!loop_collect_rim_faces(farLoop, ends, hN != AFR_EDGE_CONVEX ? AFR_EDGE_CONVEX : 0,
                                &mismatching, virtualMode)) {
      return 0;
    }
    singleWall = walls.num_entry() == 1 && GetListEntry(walls, 0)->GetDts6() > 0;
    if (virtualMode && mismatching.num_entry() > 0) {
      if (!(afr_controls::getVBHPOverhangFeatureTypePreference() ||
            (singleWall && afr_controls::getNewVirtualFeatureTypePreference()))) {
        return 0;
      }
      if (hN == 0) return 0;
      AFR_Lin_List sameGeometry;
      for (int i = 0; i < mismatching.num_entry(); ++i) {
        // While ends is empty every mismatching face qualifies, because ends is filled only after
        // this loop; otherwise a face must share the geometry of the first end.
        if (ends.num_entry() == 0 || GetListEntry(mismatching, i)
                                         ->GetFace()
                                         .geometry_is_same(GetListEntry(ends, 0)->GetFace())) {
          sameGeometry.push(mismatching[i]);
        }
      }
      for (int i = 0; i < sameGeometry.num_entry(); ++i) {
        GetListEntry(sameGeometry, i)->SetFaceType(UNKNOWN_TYPE);
        (void)ends.add(sameGeometry[i]);
      }
    }
    // Two separate parts cannot serve as one far end, so the list is dropped, and ended makes the
    // set take mode 3 below.
    if (!virtualMode && TwoApart(ends)) {
      ends.clear();
      ended = true;
    }
    break;
  }

  int sense = 0;
  if (doubleBlind) {
    // Closed at both ends, the volume can only be a depression: a convex near rim fails, and with
    // a near value of 0 a missing or convex far rim fails too.
    if (!DoubleBlindAllowed() || hN == AFR_EDGE_CONVEX) return 0;
    if (hN == 0 && (!farLoop || Convexity(farLoop->GetFirst()) == AFR_EDGE_CONVEX)) return 0;
    sense = VOLUME_DEPRESSION;
  } else {
    if (!BlindAllowed()) return 0;
    const int hF = farLoop ? Convexity(farLoop->GetFirst()) : static_cast<int>(UNKNOWN_ANGLE);
    // Virtual mode waives the demand on the far rim but still takes the sense from the near one.
    if (hN == 0) {
      if (hF != AFR_EDGE_CONVEX && !virtualMode) return 0;
      sense = VOLUME_DEPRESSION;
    } else if (hN == AFR_EDGE_CONVEX) {
      if (hF != 0 && !virtualMode) return 0;
      sense = VOLUME_PROTRUSION;
    } else {
      return 0;
    }
  }
  if (!VolumeTypeAllowed(sense)) return 0;
  // singleWall implies that walls holds one face, so this step leaves walls empty.
  if (virtualMode && ends.num_entry() > 1 && singleWall && walls.num_entry() > 0) {
    extras.push(walls[walls.num_entry() - 1]);
    (void)walls.remove(walls.num_entry() - 1);
  }

  auto* faceSet = new AFR_CLUE_FACESET(firstEnds, ends, walls, extras,
                                       AFR_FEATURE_DESC(feaType, FEA_BLIND, sense, 0, 0), 0);
  AFR_FACE* farOwner = farLoop ? farLoop->GetFace() : nullptr;
  // Outside virtual mode, three end faces and a far owner with a nonzero GetDfs0 leave the mode
  // alone, while a fourth end face leads to mode 3.
  const bool undecided =
      virtualMode || (!ended && farOwner && farOwner->GetDfs0() != 0 && ends.num_entry() < 4);
  if (!undecided) faceSet->SetMode(3);

  // The second end is chosen by a method of the set, so the set must exist before the axis test
  // and is deleted if the wall is crossed.
  AFR_FACE* reference = faceSet->ChoosePreferredSecondEnd(start);
  AFR_COEDGE* towardEnd = FindCommonCoedge(farOwner, reference);
  if (closed_wall_crossed_between_rims(lastPartner, towardEnd, sense, virtualMode,
                                       apexMode ? 1 : 0)) {
    delete faceSet;
    return 0;
  }
  out = faceSet;
  return 1;
}

int closed_wall_through_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out, int virtualMode) {
  if (!loop) return 0;
  const int feaType = virtualMode ? FEA_VIRTUAL_HOLE : FEA_HOLE;
  AFR_FACE* opening = loop->GetFace();
  AFR_Lin_List walls, extras, ends;
  AFR_COEDGE* c0 = loop->GetFirst();
  AFR_COEDGE* p = c0 ? c0->GetPartner() : nullptr;
  if (!p || !p->GetLoop()->IsExternal()) return 0;
  const int hN = Convexity(c0);

  AFR_COEDGE* lastPartner = nullptr;
  AFR_COEDGE* farCoedge = nullptr;
  AFR_LOOP* farLoop = nullptr;
  bool ended = false;
  for (int guard = 0;; ++guard) {
    AFR_FACE* n = p->GetFace();
    if (!n || guard > 1000) return 0;
    lastPartner = p;
    if (!n->IsClosed()) return 0;
    if (!virtualMode && n->GetDfs0() == 0) return 0;
    farLoop = OtherLoop(n, p->GetLoop());
    walls.push(n);
    AFR_COEDGE* cf = farLoop ? farLoop->GetFirst() : nullptr;
    if (!cf || !cf->GetPartner()) return 0;
    AFR_COEDGE* pf = cf->GetPartner();
    farCoedge = cf;
    if (!loop_borders_one_face(farLoop)) {
      AFR_Lin_List mismatching;
      // Passing hN asks the far rim to turn the same way as the near one, since a through hole has
      // an opening at both ends.
      if (!loop_collect_rim_faces(farLoop, ends, hN, virtualMode ? &mismatching : nullptr,
                                  virtualMode)) {
        return 0;
      }
      // The wall that opens onto several faces moves to extras, and mismatching faces become ends
      // beside the matching ones.
      if (virtualMode) {
        (void)walls.remove(n);
        (void)extras.add(n);
        ends.add(mismatching);
      }
      if (TwoApart(ends)) {
        ends.clear();
        ended = true;
      }
      break;
    }
    AFR_FACE* far = cf->GetFaceAcross();
    if (!far) return 0;
    // An inner loop on the far side means the hole opens in that face; an outer loop means another
    // wall follows.
    if (!pf->GetLoop()->IsExternal()) {
      ends.push(far);
      break;
    }
    p = pf;
  }

  const int hF = farLoop ? Convexity(farLoop->GetFirst()) : static_cast<int>(UNKNOWN_ANGLE);
  if (hN != AFR_EDGE_CONVEX) return 0;
  if (hF != AFR_EDGE_CONVEX && !virtualMode) return 0;
  const int sense = VOLUME_DEPRESSION;
  if (!VolumeTypeAllowed(sense)) return 0;
  AFR_Lin_List firstEnds;
  firstEnds.push(opening);
  // The walk already supplies the far record, so the test can run before the set is allocated.
  if (farLoop &&
      closed_wall_crossed_between_rims(lastPartner, farCoedge, sense, virtualMode, 0) == 1) {
    return 0;
  }
  auto* faceSet = new AFR_CLUE_FACESET(firstEnds, ends, walls, extras,
                                       AFR_FEATURE_DESC(feaType, FEA_THROUGH, sense, 0, 0), 0);
  AFR_FACE* farOwner = farLoop ? farLoop->GetFace() : nullptr;
  if (!virtualMode && (ended || (farOwner && farOwner->GetDfs0() == 0) || ends.num_entry() >= 4)) {
    faceSet->SetMode(3);
  }
  out = faceSet;
  return 1;
}

int vth_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out) {
  return GrowThroughPocketFaceSet(loop, out, 1);
}
