/*
 * Builds face sets for blind holes and blind slots by growing outwards from a seed face. Both
 * paths sort the seed's neighbours, let AFR_VBH_ANALYSER collect faces from there and choose the
 * ends, and then move walls that do not reach the ends over to the sides. The hole path takes its
 * volume from the convexity between seed and first wall and may start again from a larger
 * neighbour. The slot path yields depressions only and tells slot from corner slot by the number
 * of open sides. The set is allocated as the last step of each path.
 */
#include "core/facesets/AfrVirtualFaceSets.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/AfrTypes.h"
#include "core/AfrVbhAnalyser.h"
#include "core/control/AfrControls.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/facesets/AfrHoleWallFaceSets.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/recognition/AfrClueChain.h"
#include "modeler/handles/MILTypes.h"

using C = afr_controls;

namespace {

// 0 when the record runs on, at either end, in the same direction into a record it should
// not continue.
int coedge_untangent(AFR_COEDGE* c, int all) {
  const AFR_CONVEXITY v = c->GetEdgeConvexity();
  AFR_COEDGE* n = c->GetNext();
  if (!n) return 0;
  // With all at 0 a neighbour of the same convexity may continue the direction, and only a change
  // of convexity is tested. The comparison with c itself is left out because a closed edge alone
  // in its loop would always match.
  if (n != c && (all || n->GetEdgeConvexity() != v) &&
      c->GetCoedge().end_dir() == n->GetCoedge().end_dir())
    return 0;
  AFR_COEDGE* p = c->GetPrevious();
  if (!p) return 0;
  if (p != c && (all || p->GetEdgeConvexity() != v) &&
      c->GetCoedge().start_dir() == p->GetCoedge().start_dir())
    return 0;
  return 1;
}

}  // namespace

// The edge is tested in the loops of both its faces, since a smooth continuation may show in just
// one of them. An edge without a partner is judged by its own loop.
int coedge_pair_untangent(AFR_COEDGE* record, int all) {
  if (!record || coedge_untangent(record, all) != 1) return 0;
  return !record->GetPartner() || coedge_untangent(record->GetPartner(), all) == 1 ? 1 : 0;
}

// ---- Virtual blind holes ----

int vbh_split_neighbours(AFR_FACE* seed, AFR_Lin_List& walls, AFR_Lin_List& others, int check) {
  AFR_LOOP* loop = seed ? seed->GetLoops() : nullptr;
  AFR_COEDGE* first = loop ? loop->FirstEffectiveCoedge() : nullptr;
  if (!first) return 0;
  AFR_COEDGE* c = first;
  const int limit = loop->CoedgeCount() + 1;
  for (int i = 0; i < limit; ++i) {
    AFR_FACE* p = c->GetEffectiveFaceAcross();
    if (!p || p->GetDts3() > 0) return 0;
    if (p->GetDts6() > 0 || p->GetDfs0() == 0) {
      (void)others.add(p);
    } else {
      (void)walls.add(p);
    }
    c = c->GetEffectiveNext();
    if (!c) return 0;
    if (c == first) break;
  }
  if (!check) return 1;
  for (int i = 0; i < others.num_entry(); ++i) {
    AFR_FACE* o = GetListEntry(others, i);
    if (!o->GetLoops()) return 0;
    // Counts over all loops of the face, inner ones included. A face that meets the seed along two
    // separate edges reaches 2 and refuses the seed.
    int bordering = 0;
    for (AFR_LOOP* l = o->GetLoops(); l; l = l->GetNext()) {
      AFR_COEDGE* r = l->GetFirst();
      for (int k = 0; r && k < l->CoedgeCount(); ++k, r = r->GetNext())
        bordering += r->GetEffectiveFaceAcross() == seed ? 1 : 0;
    }
    if (bordering >= 2) return 0;
  }
  return 1;
}

int vbh_grow_walls(AFR_FACE* seed, const AFR_Lin_List& others, const AFR_Lin_List& walls,
                   AFR_Lin_List& ends, AFR_Lin_List& extras, int convex, int& met) {
  // The analyser gets walls and others together, so the split made before does not limit where it
  // starts.
  AFR_Lin_List faces = walls;
  faces.push(others);
  AFR_VBH_ANALYSER grower(seed, &faces, convex);
  // Has to be set before Collect, which does the growing.
  if (convex == 1 && C::getVBHPOverhangFeatureTypePreference() != 0)
    (void)grower.SetOverhangAllowed(0, 1);
  if (grower.IsValid() != 1 || grower.Collect(1, nullptr) != 1) return 0;
  (void)grower.ChooseBottom(ends);
  if (convex == 1) (void)grower.AppendOverhangFaces(extras);
  met = grower.CandidateCount();
  return 1;
}

int vbh_faceset(AFR_FACE* seed, AFR_CLUE_FACESET*& out, int redirect, int* retry) {
  if (!seed) return 0;
  // A seed bounded by a hole rim goes to the round-hole algorithm and does not come back to the
  // general one, even when round holes are not allowed.
  if (afr_loop_is_hole_rim(seed->GetLoops()))
    return fr::core::RoundHolesAllowed() ? closed_wall_blind_faceset(seed, out, 1) : 0;
  if (!fr::core::PocketHolesAllowed()) return 0;
  AFR_LOOP* loop = seed->GetLoops();
  if (!loop || !loop->GetFirst()) return 0;
  const int check =
      loop->GetFirst()->GetEdgeConvexity() == AFR_EDGE_CONVEX && seed->GetDts6() >= 1 ? 1 : 0;
  AFR_Lin_List walls, others, ends, extras;
  if (vbh_split_neighbours(seed, walls, others, check) != 1) return 0;
  // The first wall speaks for all. Without walls the value is UNKNOWN_ANGLE, which ends in the
  // refusal of the last branch below.
  const int c =
      walls.num_entry() > 0 ? ConvexityThroughBlend(seed, GetListEntry(walls, 0)) : UNKNOWN_ANGLE;
  int met = 0;
  if (vbh_grow_walls(seed, others, walls, ends, extras, c == AFR_EDGE_CONVEX ? 1 : 0, met) != 1 ||
      ends.num_entry() == 0)
    return 0;
  // Set when the analyser met more candidates than were used: with 3 met, 1 end and 1 extra, 2 is
  // less than 3 and the result is 1.
  const int reclassify = ends.num_entry() + extras.num_entry() < met ? 1 : 0;
  // Extras count as reached too, so a wall that touches only an overhang face is not treated as
  // detached.
  AFR_Lin_List reached = ends;
  reached.push(extras);
  (void)faceset_move_detached_walls(walls, reached, others);
  if (check && faceset_adjacent_walls_have_dts6(others) != 1) return 0;

  int volume = VOLUME_NOT_SET;
  if (c == AFR_EDGE_CONVEX) {
    if (C::getNewVirtualFeatureTypePreference() == 0 &&
        C::getVBHPConcaveFeatureTypePreference() == 0 &&
        C::getVBHPOverhangFeatureTypePreference() == 0)
      return 0;
    ends.push(extras);
    volume = VOLUME_PROTRUSION;
  } else if (c == AFR_EDGE_NOT_CONVEX) {
    // The detaching step may have emptied walls since c was taken, so the count is tested again.
    if (walls.num_entry() > 0 && faceset_convexity_agrees(ends, walls) != 1) return 0;
    volume = VOLUME_DEPRESSION;
  } else {
    return 0;
  }
  if (!fr::core::VolumeTypeAllowed(volume)) return 0;

  if (volume == VOLUME_PROTRUSION) {
    if (C::getVBHPOverhangFeatureTypePreference() == 0) return 0;
    for (int i = 0; i < extras.num_entry(); ++i) {
      AFR_FACE* x = GetListEntry(extras, i);
      if (x->GetDts3() != 0) return 0;
      x->SetFaceType(UNKNOWN_TYPE);
    }
    if (redirect == 1) {
      // A pad seen from its small end is looked at again from its largest planar neighbour.
      const double area = seed->GetFace().area(0.1);
      AFR_Lin_List neighbours;
      (void)seed->GetAdjacentFaces(neighbours, 0, 0, nullptr);
      AFR_FACE* best = nullptr;
      double bestArea = 0.0;
      for (int i = 0; i < neighbours.num_entry(); ++i) {
        AFR_FACE* n = GetListEntry(neighbours, i);
        if (!faceset_is_planar(n)) continue;
        const double a = n->GetFace().area(0.1);
        // The tolerance keeps the earlier of two neighbours whose areas are practically equal.
        if (a - bestArea > FR_RESABS) {
          best = n;
          bestArea = a;
        }
      }
      // With a seed of area 4 and planar neighbours of 6 and 10, the search starts again from the
      // one of 10. The second call has redirect 0, so this happens once at most, and retry is set
      // even if that call finds nothing.
      if (best && bestArea - 0.0001 > area) {
        if (retry) *retry = 1;
        return vbh_faceset(best, out, 0, nullptr);
      }
    }
  }

  // Comes before the contour check, so blend faces can close gaps between the other faces.
  AddBlendFacesOfBlindSet(seed, walls, ends, others);
  if (C::getClosedContourCheck() == 1 && faceset_contour_closed(seed, walls, others, ends) != 1)
    return 0;
  if (C::getFilletedFeature() != 0) {
    // Blend walls on the seed stay walls even when detached from the ends.
    const AFR_Lin_List kept = ends;
    AFR_Lin_List onSeed;
    for (int i = 0; i < walls.num_entry(); ++i) {
      AFR_FACE* w = GetListEntry(walls, i);
      AFR_CFL_DATA* data = w->IsCflMarked() ? w->GetCflData() : nullptr;
      // Only blends with the seed on one of their two sides are kept, together with their cross
      // faces.
      if (!data || (!data->Side1().find(seed) && !data->Side2().find(seed))) continue;
      (void)onSeed.add(w);
      AFR_Lin_List cross;
      w->GetCflCrossFaces(cross);
      (void)onSeed.add(cross);
    }
    // These walls are held back during the detaching call, which could otherwise move them to the
    // others, and are returned afterwards.
    AFR_Lin_List blendWalls;
    for (int i = 0; i < onSeed.num_entry(); ++i) {
      if (walls.find(onSeed[i])) {
        (void)walls.remove(onSeed[i]);
        blendWalls.push(onSeed[i]);
      }
    }
    (void)faceset_move_detached_walls(walls, kept, others);
    walls.add(blendWalls);
  }
  AFR_Lin_List first;
  first.push(seed);
  out =
      new AFR_CLUE_FACESET(first, ends, walls, others,
                           AFR_FEATURE_DESC(FEA_VIRTUAL_HOLE, FEA_BLIND, volume, 0, 0), reclassify);
  return 1;
}

// ---- Virtual blind slots and corner slots ----

int vb_slot_classify_ring(AFR_FACE* seed, AFR_Lin_List& walls, AFR_Lin_List& openSides,
                          AFR_Lin_List& otherSides, AFR_Lin_List& convexWalls) {
  AFR_LOOP* loop = seed ? seed->GetLoops() : nullptr;
  AFR_COEDGE* first = loop ? loop->GetFirst() : nullptr;
  if (!first) return 0;
  AFR_FACE* previous = nullptr;
  AFR_COEDGE* a = first;
  const int limit = loop->CoedgeCount() + 1;
  for (int i = 0; i < limit; ++i) {
    AFR_FACE* r = a->GetFaceAcross();
    if (!r) return 0;
    if (previous) {
      // Consecutive neighbours meet at the seed's vertex.
      AFR_COEDGE* after = a->GetPartner() ? a->GetPartner()->GetNext() : nullptr;
      // The partner runs the other way, so its next coedge starts from the vertex that a shares
      // with the coedge before it. The face across there must be the previous neighbour; a further
      // face squeezed in at the vertex refuses the seed.
      if (!after || after->GetFaceAcross() != previous) return 0;
    }
    const AFR_CONVEXITY d = a->GetEdgeConvexity();
    const bool wall = r->GetDts6() <= 0 && r->GetDfs0() != 0;
    bool inWalls = false, inOther = false;
    // Four outcomes: a wall goes to walls on a non-convex edge and to convexWalls otherwise; any
    // other face is an open side on a convex edge and an other side if not.
    if (wall) {
      if (d == AFR_EDGE_NOT_CONVEX) {
        (void)walls.add(r);
        inWalls = true;
      } else {
        (void)convexWalls.add(r);
      }
    } else if (d == AFR_EDGE_CONVEX) {
      (void)openSides.add(r);
    } else {
      (void)otherSides.add(r);
      inOther = true;
    }
    AFR_COEDGE* pa = a->GetEffectivePartner();
    const bool fromInnerLoop = pa && pa->GetLoop() && !pa->GetLoop()->IsExternal();
    // A neighbour met along one of its inner loops has to be an other side with GetDts3 1. One met
    // along its outer loop needs GetDts3 0, unless it is an open side or a convex wall.
    const bool passes =
        fromInnerLoop ? inOther && r->GetDts3() == 1 : r->GetDts3() == 0 || (!inOther && !inWalls);
    if (!passes || coedge_pair_untangent(a, 0) != 1) return 0;
    a = a->GetNext();
    if (!a) return 0;
    if (a == first) {
      // Closes the ring: the first coedge had no previous neighbour to compare with, so it is
      // checked against the last one here.
      AFR_COEDGE* after = first->GetPartner() ? first->GetPartner()->GetNext() : nullptr;
      return after && after->GetFaceAcross() == r ? 1 : 0;
    }
    previous = r;
  }
  return 0;
}

// Returns the number of end faces; 0 stands both for a failed growth and for one that found no
// end. Unlike the hole path it also hands the open sides to Collect.
int vb_slot_grow_walls(AFR_FACE* seed, const AFR_Lin_List& open, const AFR_Lin_List& walls,
                       AFR_Lin_List& ends, int mode) {
  AFR_Lin_List faces = walls;
  faces.push(open);
  AFR_VBH_ANALYSER grower(seed, &faces, mode);
  if (grower.IsValid() != 1 || grower.Collect(1, &open) != 1) return 0;
  (void)grower.ChooseBottom(ends);
  return ends.num_entry();
}

int vb_slot_faceset(AFR_FACE* seed, AFR_CLUE_FACESET*& out) {
  AFR_Lin_List walls, openSides, otherSides, convexWalls;
  if (!seed || vb_slot_classify_ring(seed, walls, openSides, otherSides, convexWalls) != 1)
    return 0;
  AFR_Lin_List open = openSides;
  open.push(convexWalls);
  int type = FEA_VIRTUAL_SLOT;
  // One open side must meet the seed convexly and gives a slot. Two must meet each other convexly
  // and give a corner slot. None, or three and more, is refused.
  if (open.num_entry() == 1) {
    if (GetFacePairConvexity(seed, GetListEntry(open, 0)) != AFR_EDGE_CONVEX) return 0;
  } else if (open.num_entry() == 2) {
    if (GetFacePairConvexity(GetListEntry(open, 0), GetListEntry(open, 1)) != AFR_EDGE_CONVEX)
      return 0;
    type = FEA_VIRTUAL_CORNER_SLOT;
  } else {
    return 0;
  }
  AFR_Lin_List rest = walls;
  rest.push(otherSides);
  AFR_Lin_List ends;
  const int n = vb_slot_grow_walls(seed, open, rest, ends, 0);
  AFR_Lin_List sides = otherSides;
  sides.push(open);
  if (n == 0) return 0;
  (void)faceset_move_detached_walls(walls, ends, sides);
  // Walls detached just above are among the sides by now, so a curved one of type S_CSF refuses
  // the slot here.
  for (int i = 0; i < sides.num_entry(); ++i) {
    AFR_FACE* s = GetListEntry(sides, i);
    if (s->GetFaceType() == S_CSF && !faceset_is_planar(s)) return 0;
  }
  // With no walls left there is nothing to compare the ends with, and the slot may still stand.
  if (walls.num_entry() > 0 && faceset_convexity_check(ends, walls, 0) != 1) return 0;
  if (C::getClosedContourCheck() == 1 && faceset_contour_closed(seed, walls, sides, ends) != 1)
    return 0;
  AFR_Lin_List first;
  first.push(seed);
  out = new AFR_CLUE_FACESET(first, ends, walls, sides,
                             AFR_FEATURE_DESC(type, FEA_BLIND, VOLUME_DEPRESSION, 0, 0), 0);
  return 1;
}
