/*
 * Grows a feature face set outward from one clue, either a floor face or a loop. The walls around
 * the clue are collected first, then the faces beyond them as tops, and the slot growers also
 * gather the open sides as ends. Edge convexities between these groups then tell a depression from
 * a protrusion or refuse the set, and blend faces join the lists only after that. A grower answers
 * 0 when it refuses, and it may first hand the work to another grower, or to itself, starting from
 * a better floor.
 */
#include "core/facesets/AfrClueGrowers.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/AfrLoop.h"
#include "core/AfrTypes.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/facesets/AfrHoleWallFaceSets.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "modeler/handles/MILTypes.h"
#include "param/FRPocketParameterizer.h"

#include <cmath>

using fr::core::BlindAllowed;
using fr::core::DoubleBlindAllowed;
using fr::core::PocketHolesAllowed;
using fr::core::RoundHolesAllowed;
using fr::core::VolumeTypeAllowed;

namespace {

int Through(AFR_FACE* a, AFR_FACE* b) { return ConvexityThroughBlend(a, b); }

// The convexity from a face towards a list: the first adjacent face's (all 0) or the value
// common to all (all 1).
int Towards(AFR_FACE* face, const AFR_Lin_List& faces, int all) {
  return faceset_edge_convexity_through_blends(face, faces, all);
}

bool ContourAccepted(AFR_FACE* floor, const AFR_Lin_List& walls, const AFR_Lin_List& ends,
                     const AFR_Lin_List& tops) {
  // The contour is tested only when the control is 1; with another value each set passes.
  return afr_controls::getClosedContourCheck() != 1 ||
         faceset_contour_closed(floor, walls, ends, tops) == 1;
}

AFR_CLUE_FACESET* MakeFaceSet(AFR_FACE* floor, const AFR_Lin_List& tops, const AFR_Lin_List& walls,
                              const AFR_Lin_List& ends, int type, int subType, int volume,
                              int closedWall, int trailing) {
  AFR_Lin_List clue;
  clue.push(floor);
  return new AFR_CLUE_FACESET(clue, tops, walls, ends,
                              AFR_FEATURE_DESC(type, subType, volume, closedWall, 0), trailing);
}

// A null wall gives 0, so callers may pass the first entry of a wall list unchecked.
int ClosedWallFlag(AFR_FACE* wall) {
  return wall && wall->GetDts3() > 0 && wall->IsClosed() ? 1 : 0;
}

// Runs of consecutive records of the wall's outer loop with the same face across; a run
// that wraps from the last record to the first counts once.
int NeighbourRuns(AFR_FACE* wall) {
  AFR_LOOP* loop = wall ? wall->GetLoops() : nullptr;
  AFR_COEDGE* first = loop ? loop->FirstEffectiveCoedge() : nullptr;
  if (!first) return 0;
  std::vector<AFR_FACE*> across;
  AFR_COEDGE* r = first;
  do {
    across.push_back(r->GetFaceAcross());
    // A null link or the size cap also ends the walk, so a ring that never leads back to its first
    // record cannot run forever.
    r = r->GetEffectiveNext();
  } while (r && r != first && across.size() < 100000);
  const int n = static_cast<int>(across.size());
  int runs = 0;
  for (int i = 0; i < n; ++i) {
    if (i == 0 || across[i] != across[i - 1]) ++runs;
  }
  // Neighbours A, B, C, A count as four runs in the loop and three here, since the last A
  // continues into the first. A loop with one neighbour all round has a single run and keeps it.
  if (n > 1 && runs > 1 && across[0] == across[n - 1]) --runs;
  return runs;
}

// Table A: the double blind corner slot.
int DoubleBlindCornerVolume(int l, int r, int m, int g) {
  // Here l is the convexity between the two ends, r that of the floor to the first wall, and m and
  // g those of the top to the first and second end. The result is used directly as the volume, and
  // -1 refuses: l 0, r 0, m 1, g 0 gives 0.
  if (r == 0 && m != g && l == 0) return 0;
  if (r == 1 && m == 0 && g == 0) return 1;
  if (r == 0 && m == 1 && g == 1) return 0;
  return -1;
}

// Table B: the blind corner slot; -1 refuses.
int BlindCornerVolume(int l, int m, int g, int k, int r, int v, int B, int w) {
  // The arguments l, m, g and r mean the same as in table A; k is the floor's GetDts4, v the
  // convexity of the top to the first wall, and B and w those of each end to the floor. The l, m,
  // g pattern selects one block, and that block decides alone. With l, m, g and r at 1 and v at 0,
  // a k of 0 gives 1 and a k of 2 refuses.
  if (l == 1 && m == 1 && g == 1) {
    if (r == 0 && v == 1 && B == w) return 0;
    if (r == 1 && v == 1 && B != w) return 1;
    if (r == 1 && v == 0 && k == 0) return 1;
    return -1;
  }
  if (l == 1 && m != g && k == 2) {
    if (r == 1 && v == 0) return 1;
    if (r == 0 && v == 0 && B == w) return 0;
    if (r == 0 && v == 1) return 0;
    return -1;
  }
  if (l == 0 && m == 1 && g == 1) {
    if (r == 0 && v == 1 && B == 1 && w == 1) return 0;
    if (r == 1 && v == 1) return 1;
    if (r == 1 && v == 0 && k == 0) return 0;
    return -1;
  }
  if (l == 1 && m == 0 && g == 0) {
    if (r == 0 && v == 0) return 0;
    if (r == 1 && v == 0) return 1;
    if (r == 0 && v == 1 && k == 0) return 0;
    return -1;
  }
  if (l == 0 && m != g && k == 2) {
    if (r == 0 && v == 1) return 0;
    if (r == 1 && v == 1) return 1;
    if (r == 1 && v == 0) return 1;
    return -1;
  }
  if (l == 0 && m == 0 && g == 0) {
    if (r == 0 && v == 0) return 0;
    if (r == 1 && v == 0) return 1;
    return -1;
  }
  return -1;
}

// The pocket parameterizer works on kernel face tags, not on face records, so the list is
// translated in its own order.
AFRList<int> KernelFaces(const AFR_Lin_List& faces) {
  AFRList<int> tags;
  for (int i = 0; i < faces.num_entry(); ++i) tags.push(GetListEntry(faces, i)->GetFace().data());
  return tags;
}

}  // namespace

// ---- Blend faces ----

void AddBlendFacesOfBlindSet(AFR_FACE* floor, AFR_Lin_List& walls, const AFR_Lin_List& tops,
                             AFR_Lin_List& ends) {
  // Blends between a top and an end, or between two ends, belong to the ends; the other marked
  // neighbours of the floor and walls belong to the walls. The first group must be complete before
  // the second is gathered, because the gathering leaves out what is already in it.
  AFR_Lin_List between, around;
  for (int i = 0; i < tops.num_entry(); ++i) {
    for (int k = 0; k < ends.num_entry(); ++k)
      between.add(BlendFacesBetween(GetListEntry(tops, i), GetListEntry(ends, k)));
  }
  for (int i = 0; i < ends.num_entry(); ++i) {
    for (int k = 0; k < ends.num_entry(); ++k) {
      if (i != k) between.add(BlendFacesBetween(GetListEntry(ends, i), GetListEntry(ends, k)));
    }
  }
  const auto gather = [&](AFR_FACE* face) {
    if (!face) return;
    AFR_Lin_List neighbours;
    (void)face->GetAdjacentFaces(neighbours, 0, 1, nullptr);
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      AFR_FACE* n = GetListEntry(neighbours, i);
      if (n->IsCflMarked() && n->GetDts6() == 0 && !between.find(n)) (void)around.add(n);
    }
  };
  gather(floor);
  for (int i = 0; i < walls.num_entry(); ++i) gather(GetListEntry(walls, i));
  // The lists grow only after the gathering, so the loop above runs over the original walls and
  // does not spread from one blend to the next.
  walls.add(around);
  ends.add(between);
}

// Splits the blends like the blind version, but pairs the ends with the clue faces and tops and
// not with one another. Further blends are sought around the walls only, and GetDts6 plays no part
// here.
void AddBlendFacesOfThroughSet(const AFR_Lin_List& clueFaces, const AFR_Lin_List& tops,
                               AFR_Lin_List& walls, AFR_Lin_List& ends) {
  AFR_Lin_List between, around;
  for (int i = 0; i < ends.num_entry(); ++i) {
    for (int k = 0; k < clueFaces.num_entry(); ++k) {
      between.add(BlendFacesBetween(GetListEntry(ends, i), GetListEntry(clueFaces, k)));
    }
    for (int k = 0; k < tops.num_entry(); ++k)
      between.add(BlendFacesBetween(GetListEntry(ends, i), GetListEntry(tops, k)));
  }
  for (int i = 0; i < walls.num_entry(); ++i) {
    AFR_Lin_List neighbours;
    (void)GetListEntry(walls, i)->GetAdjacentFaces(neighbours, 0, 1, nullptr);
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      AFR_FACE* n = GetListEntry(neighbours, k);
      if (n->IsCflMarked() && !between.find(n)) (void)around.add(n);
    }
  }
  walls.add(around);
  ends.add(between);
}

// ---- Shared tests ----

int CheckMultiChainWalls(AFR_Lin_List& walls, AFR_Lin_List& tops, int* innerLoops) {
  // Steps outward ring by ring from the tops, through faces whose GetDfs0 is 1, until a ring
  // touches a face with another value. That face becomes the only top and the rings passed become
  // walls. Four walls, four tops and one face surrounding them end as eight walls and one top. The
  // lists may already have changed when the answer is 0, so a caller has to give them up then, as
  // both callers here do.
  if (afr_controls::getMultiChainCsfCheck() == 0) return 0;
  const int wallCount = walls.num_entry();
  AFR_Lin_List visited = walls;
  AFR_Lin_List ring = tops;
  for (int guard = 0; guard < 10000; ++guard) {
    AFR_FACE* candidate = nullptr;
    AFR_Lin_List next;
    for (int i = 0; i < ring.num_entry(); ++i) {
      AFR_Lin_List neighbours;
      (void)GetListEntry(ring, i)->GetAdjacentFaces(neighbours, 0, 0, nullptr);
      for (int k = 0; k < neighbours.num_entry(); ++k) {
        AFR_FACE* n = GetListEntry(neighbours, k);
        if (visited.find(n) || ring.find(n)) continue;
        if (n->GetDfs0() != 1) {
          candidate = n;
        } else {
          (void)next.add(n);
        }
      }
    }
    if (candidate) {
      for (int i = 0; i < ring.num_entry(); ++i) {
        (void)walls.add(ring[i]);
        if (innerLoops && GetListEntry(ring, i)->GetDts3() > 0) *innerLoops = 1;
      }
      AFR_LOOP* loop = nullptr;
      for (int i = 0; i < ring.num_entry() && !loop; ++i)
        (void)FindCommonCoedge(candidate, GetListEntry(ring, i), &loop);
      // The edge shared with the ring must lie on an inner loop, meaning the new top surrounds the
      // ring and does not just lie beside it.
      if (!loop || loop->IsExternal()) return 0;
      tops.clear();
      tops.push(candidate);
      return 1;
    }
    // Every ring on the way out must have as many faces as the original wall chain, so a ring that
    // widens, narrows or runs empty refuses the set.
    if (next.num_entry() != wallCount) return 0;
    walls.add(ring);
    // Remembering the ring just left is enough to keep the next step from turning back into it.
    visited = ring;
    ring = next;
  }
  return 0;
}

int LoopClosesOnOneFace(AFR_LOOP* loop) {
  if (!loop || !loop->GetFirst()) return 0;
  AFR_COEDGE* first = loop->GetFirst();
  AFR_COEDGE* r = first;
  do {
    // The raw links are followed once round to prove that the loop returns to its start; a chain
    // that breaks off is refused before its neighbours are compared.
    r = r->GetNext();
    if (!r) return 0;
  } while (r != first);
  if (first->GetNext() == first) return 1;
  // A loop of several edges can still have one wall, as when the rim of a cylinder is split into
  // two arcs with the same face across both. The first two edges are compared.
  AFR_FACE* a = first->GetFaceAcross();
  AFR_FACE* b = first->GetNext()->GetFaceAcross();
  if (!a || !b || a != b) return 0;
  if (a->IsClosed()) return 1;
  AFR_FACE* owner = loop->GetFace();
  AFR_Lin_List neighbours;
  if (owner) (void)owner->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
  // A shared face that is not closed needs more proof: the owner may have no second effective
  // neighbour, and the surface must be of a known type and not a plane.
  if (neighbours.num_entry() > 1) return 0;
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  return a->GetFace().surf_type(type, simplified) == 1 && type != mil_surf_unknown &&
                 type != mil_surf_plane
             ? 1
             : 0;
}

// ---- Floors ----

void faceset_planar_faces(const AFR_Lin_List& faces, AFR_Lin_List& out) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (faceset_is_planar(GetListEntry(faces, i))) (void)out.add(faces[i]);
  }
}

// The direction works both ways. A preset one is the reference for the normals, while a null unit
// vector is replaced by the first normal found. Faces without a kernel face are skipped, and a
// list with nothing left to compare gives 0.
int faces_normals_parallel(const AFR_Lin_List& faces, FRUnitVector& direction) {
  bool any = false;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(faces, i);
    if (face->GetFace().isNULL()) continue;
    const FRUnitVector normal = face->GetFace().planar_normal();
    if (!any && direction == FRNullUnitVector) direction = normal;
    any = true;
    if (parallel(normal, direction) == 0) return 0;
  }
  return any ? 1 : 0;
}

int faceset_is_extrusion(const AFR_Lin_List& ends, const AFR_Lin_List& walls,
                         const FRUnitVector& /*direction*/) {
  if (ends.num_entry() == 0 || walls.num_entry() == 0) return 0;
  AFR_Lin_List planar;
  // One curved end makes the planar list shorter than the ends and refuses the extrusion. The
  // normal shared by the ends then becomes the axis along which the walls are checked.
  faceset_planar_faces(ends, planar);
  FRUnitVector n;
  if (planar.num_entry() != ends.num_entry() || faces_normals_parallel(ends, n) != 1) return 0;
  FRUtilPocketFeature feature;
  const FRPocketExtrusionType type =
      FRPocketParameterizer().CheckIsExtrude(KernelFaces(walls), &feature, n);
  return type == FR_POCKET_PLANAR_WALLS || type == FR_POCKET_EXTRUDED ? 1 : 0;
}

int faceset_uniform_draft(const AFR_Lin_List& walls, const FRUnitVector& direction, double& angle) {
  FRUtilPocketFeature feature;
  feature.SetCreatedShellFaces(KernelFaces(walls));
  FRPocketTaperInfo info;
  (void)FRPocketParameterizer().GetPocketTaperInfo(&feature, direction, &info);
  // An empty taper list counts as failure, so an angle is never reported without measured faces.
  // The caller's angle is written only on success.
  if (info.GetFaceTaperInfoList().num_entry() == 0 || info.IsUniformDraft() != 1) return 0;
  angle = info.GetUniformDraftAngle();
  return 1;
}

// Tries the planar CEF faces of the list as bases. The neighbours of a base are its walls, and the
// faces one step further, together with the base, are its ends; both are limited to the given
// list. Bases whose walls also have a uniform draft displace all others as soon as there is one.
// When nothing qualifies the base is null and the answer 0.
int faceset_choose_extrusion_base(AFR_FACE* clue, const AFR_Lin_List& faces, AFR_FACE*& base) {
  base = nullptr;
  AFR_Lin_List planar, extrusions, drafted;
  faceset_planar_faces(faces, planar);
  if (planar.num_entry() == 0) return 0;
  for (int i = 0; i < planar.num_entry(); ++i) {
    AFR_FACE* q = GetListEntry(planar, i);
    if (q->GetFaceType() != CEF || q->GetFace().isNULL()) continue;
    AFR_Lin_List neighbours, walls, endGroup;
    (void)q->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      if (faces.find(neighbours[k])) (void)walls.add(neighbours[k]);
    }
    endGroup.push(q);
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      AFR_Lin_List beyond;
      (void)GetListEntry(neighbours, k)->GetEffectiveAdjacentFaces(beyond, 0, 0, nullptr);
      for (int j = 0; j < beyond.num_entry(); ++j) {
        // Walls border one another, so they turn up again in this second step and must be kept
        // out. For a box standing on its floor this leaves the floor and the lid as ends; a side
        // face among them would fail the test for parallel normals.
        if (faces.find(beyond[j]) && !walls.find(beyond[j])) (void)endGroup.add(beyond[j]);
      }
    }
    const FRUnitVector d = q->GetFace().planar_normal();
    double angle = 0.0;
    if (faceset_is_extrusion(endGroup, walls, d) == 1) {
      (void)extrusions.add(q);
      if (faceset_uniform_draft(walls, d, angle) == 1) (void)drafted.add(q);
    }
  }
  const AFR_Lin_List& candidates = drafted.num_entry() > 0 ? drafted : extrusions;
  if (candidates.num_entry() == 0) return 0;
  // The clue wins outright when it qualifies, so a set is not moved to another base without need.
  if (clue && candidates.find(clue)) {
    base = clue;
    return 1;
  }
  for (int i = 0; i < candidates.num_entry(); ++i) {
    AFR_FACE* q = GetListEntry(candidates, i);
    if (q->GetFaceType() != CEF || q->GetDts3() > 0) continue;
    // A later face takes over only with a strictly lower GetDts4 and a GetDts1 that is no smaller.
    // From a base with GetDts1 4 and GetDts4 2, a face with 4 and 1 takes over, but one with 5 and
    // 2 does not.
    if (!base || (q->GetDts1() >= base->GetDts1() && q->GetDts4() < base->GetDts4())) base = q;
  }
  return base ? 1 : 0;
}

// ---- Growers ----

int GrowBlindPocketFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out) {
  if (!floor) return 0;
  // A floor whose loop closes on one face has a single wall wrapped around it, so it goes to the
  // closed wall walk, and the round hole switch decides instead of the pocket one.
  if (LoopClosesOnOneFace(floor->GetLoops())) {
    return RoundHolesAllowed() ? closed_wall_blind_faceset(floor, out, 0) : 0;
  }
  if (!PocketHolesAllowed()) return 0;
  AFR_Lin_List walls, tops, ends;
  (void)faceset_collect_dfs0_walls(floor, walls);
  for (int i = 0; i < walls.num_entry(); ++i) {
    AFR_Lin_List neighbours;
    (void)GetListEntry(walls, i)->GetAdjacentFaces(neighbours, 0, 0, nullptr);
    int touching = 0;
    for (int k = 0; k < neighbours.num_entry(); ++k) touching += walls.find(neighbours[k]) ? 1 : 0;
    // In a simple ring a wall touches the wall before it and the wall after it. A third contact
    // means that walls also meet outside the ring order, which this grower does not handle.
    if (touching >= 3) return 0;
  }
  if (faceset_collect_outer_neighbours(walls, floor, tops) == 0) return 0;
  if (faceset_walls_consistent(tops, walls, floor) != 1) return 0;

  if (faceset_is_planar(floor)) {
    // Every top face facing the way the floor does must stand at one height above it.
    const FRUnitVector normal = floor->GetFace().planar_normal();
    // Minus one means that no height has been taken yet. Tops at 10 and 10 pass, while 10 and 12
    // refuse the set; tops that are curved or face another way are passed over.
    double height = -1.0;
    for (int i = 0; i < tops.num_entry(); ++i) {
      AFR_FACE* top = GetListEntry(tops, i);
      if (!faceset_is_planar(top) || !(top->GetFace().planar_normal() == normal)) continue;
      const double h = floor->GetPlaneDistance(top);
      if (std::fabs(height + 1.0) < FR_RESABS) {
        height = h;
      } else if (std::fabs(h - height) >= FR_RESABS) {
        return 0;
      }
    }
  }

  AFR_FACE* w0 = GetListEntry(walls, 0);
  AFR_FACE* t0 = GetListEntry(tops, 0);
  const int closedWall = ClosedWallFlag(w0);
  const int c = Through(floor, w0);
  int subType = FEA_BLIND, volume = VOLUME_DEPRESSION;
  // A floor and top with the same signature make the set double blind. That case skips the top
  // checks and the convexity comparison below, and asks only that the floor does not meet the
  // first wall convexly.
  if (floor->HasSameSignature(t0)) {
    if (!DoubleBlindAllowed() || c == AFR_EDGE_CONVEX) return 0;
    subType = FEA_DOUBLE_BLIND;
    volume = VOLUME_DEPRESSION;
  } else {
    if (!BlindAllowed()) return 0;
    if (tops.num_entry() == 1) {
      if (!FindEffectiveCommonCoedge(t0, w0)) return 0;
    } else if (tops.num_entry() == walls.num_entry() && walls.num_entry() > 3) {
      // As many tops as walls, beyond three, suggests a second ring of walls in place of an
      // opening. The check has to find one face around it and rewrites both lists when it does.
      if (CheckMultiChainWalls(walls, tops) != 1) return 0;
      for (int i = 0; i < walls.num_entry(); ++i) {
        if (GetListEntry(walls, i)->IsClosed()) return 0;
      }
      // The old first top has become a wall, so the top used below must be read again.
      t0 = GetListEntry(tops, 0);
    }
    const int d = Towards(t0, walls, 0);
    // The edges at the floor and at the top must bend opposite ways: a pocket is not convex at its
    // floor and convex at its rim, a boss the reverse. Equal or unknown values refuse the set.
    if (c == AFR_EDGE_NOT_CONVEX && d == AFR_EDGE_CONVEX) {
      volume = VOLUME_DEPRESSION;
    } else if (c == AFR_EDGE_CONVEX && d == AFR_EDGE_NOT_CONVEX) {
      volume = VOLUME_PROTRUSION;
    } else {
      return 0;
    }
  }
  if (!VolumeTypeAllowed(volume)) return 0;
  AddBlendFacesOfBlindSet(floor, walls, tops, ends);
  if (!ContourAccepted(floor, walls, ends, tops)) return 0;

  // A better floor among the gathered faces may make this a slot.
  AFR_Lin_List candidates;
  candidates.push(floor);
  candidates.add(walls);
  const FRUnitVector normal = floor->GetFace().planar_normal();
  for (int i = 0; i < tops.num_entry(); ++i) {
    AFR_FACE* top = GetListEntry(tops, i);
    if (faceset_is_planar(top) && parallel(top->GetFace().planar_normal(), normal) != 0)
      (void)candidates.add(top);
  }
  AFR_FACE* base = nullptr;
  // The hand-over needs a different face that carries the slot clue itself. If the slot refuses,
  // the pocket already classified is still returned, which is why the slot is grown into its own
  // pointer.
  if (faceset_choose_extrusion_base(floor, candidates, base) == 1 && base != floor &&
      base->GetClueType() == BLIND_DB_SLOT) {
    AFR_CLUE_FACESET* slot = nullptr;
    if (GrowBlindSlotFaceSet(base, slot) == 1) {
      out = slot;
      return 1;
    }
  }
  out = MakeFaceSet(floor, tops, walls, ends, FEA_HOLE, subType, volume, closedWall, 0);
  return 1;
}

// With variant 0 the ring walk must succeed and the result is FEA_HOLE. Otherwise an unfinished
// ring is accepted, provided there is at least one face in the others, and the result is
// FEA_VIRTUAL_HOLE.
int GrowThroughPocketFaceSet(AFR_LOOP* loop, AFR_CLUE_FACESET*& out, int variant) {
  if (!loop) return 0;
  if (LoopClosesOnOneFace(loop)) {
    return RoundHolesAllowed() ? closed_wall_through_faceset(loop, out, variant) : 0;
  }
  AFR_FACE* face = loop->GetFace();
  if (!PocketHolesAllowed() || !face) return 0;
  AFR_Lin_List walls, others, tops;
  const int walked = loop_collect_wall_ring(loop, walls, variant, others);
  if (variant && others.num_entry() == 0) return 0;
  if (!walked && !variant) return 0;
  // Tops are sought beyond the walls and the others together, so that neither group is mistaken
  // for a top of the other.
  AFR_Lin_List sides = walls;
  sides.add(others);
  if (faceset_collect_outer_neighbours(sides, face, tops) == 0) return 0;
  if (!variant && faceset_walls_consistent(tops, walls, face) != 1) return 0;

  // A virtual hole may have no walls at all. The first of the others then stands for the sides,
  // and the check above has made sure that it exists.
  AFR_FACE* q = walls.num_entry() > 0 ? GetListEntry(walls, 0)
                                      : (variant ? GetListEntry(others, 0) : nullptr);
  const int closedWall = ClosedWallFlag(q);
  if (tops.num_entry() == 1) {
    if (!variant) {
      // A single top must meet the wall on an inner loop, so that it surrounds the far mouth of
      // the hole.
      AFR_LOOP* topLoop = nullptr;
      if (!FindEffectiveCommonCoedge(GetListEntry(tops, 0), q, &topLoop) || !topLoop ||
          topLoop->IsExternal())
        return 0;
    }
  } else {
    bool decided = false;
    if (!variant && walls.num_entry() == tops.num_entry() && tops.num_entry() > 3) {
      if (CheckMultiChainWalls(walls, tops) != 1) return 0;
      decided = true;
    }
    if (!decided) {
      AFR_FACE* opening = nullptr;
      // Among several tops, the opening is one that meets a wall on an inner loop. For a virtual
      // hole it must also border each of the walls, as one shared edge says too little when the
      // ring has gaps.
      for (int i = 0; i < tops.num_entry() && !opening; ++i) {
        AFR_FACE* t = GetListEntry(tops, i);
        for (int k = 0; k < walls.num_entry() && !opening; ++k) {
          AFR_LOOP* topLoop = nullptr;
          if (!FindEffectiveCommonCoedge(t, GetListEntry(walls, k), &topLoop) || !topLoop ||
              topLoop->IsExternal()) {
            continue;
          }
          if (variant) {
            AFR_Lin_List all;
            (void)t->GetAdjacentFaces(all, 1, 0, nullptr);
            bool everyWall = true;
            for (int j = 0; j < walls.num_entry() && everyWall; ++j) everyWall = all.find(walls[j]);
            if (!everyWall) continue;
          }
          opening = t;
        }
      }
      if (opening) {
        bool otherWithInner = false;
        for (int i = 0; i < tops.num_entry(); ++i) {
          if (GetListEntry(tops, i) != opening && GetListEntry(tops, i)->GetDts3() > 0)
            otherWithInner = true;
        }
        // When no other top has GetDts3 above zero, the opening stays as the only top and the
        // remaining tops are taken as further walls of the hole.
        if (!otherWithInner) {
          for (int i = 0; i < tops.num_entry(); ++i) {
            if (GetListEntry(tops, i) != opening) (void)walls.add(tops[i]);
          }
          tops.clear();
          tops.push(opening);
        } else {
          tops.push(opening);
        }
      }
    }
  }

  const int type = variant ? FEA_VIRTUAL_HOLE : FEA_HOLE;
  const int c = Through(face, q);
  const int d = Towards(GetListEntry(tops, 0), walls, 0);
  int volume = VOLUME_NOT_SET;
  // A hole is convex at the starting face and, unless it is virtual, at the top too. An unknown
  // angle refuses the set; another value still makes it, with the volume left at VOLUME_NOT_SET.
  if (c == AFR_EDGE_CONVEX) {
    if (d != AFR_EDGE_CONVEX && !variant) return 0;
    volume = VOLUME_DEPRESSION;
  } else if (c == UNKNOWN_ANGLE) {
    return 0;
  }
  AFR_Lin_List clue;
  clue.push(face);
  AddBlendFacesOfThroughSet(clue, tops, walls, others);
  out = new AFR_CLUE_FACESET(clue, tops, walls, others,
                             AFR_FEATURE_DESC(type, FEA_THROUGH, volume, closedWall, 0), 0);
  // Mode 2 sets apart the virtual holes whose ring walk did not succeed.
  if (variant && !walked) out->SetMode(2);
  return 1;
}

int GrowBlindSlotFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out) {
  if (!floor) return 0;
  AFR_Lin_List walls, sides;
  (void)faceset_collect_dfs0_walls(floor, walls);
  faceset_split_right_angle_walls(floor, walls, sides);

  // A flatter floor among the walls is the better start.
  AFR_FACE* better = nullptr;
  // A curved floor gives way to the first planar wall that has the slot clue, whereas a planar one
  // is compared with its walls by faceset_pick_simplest_face.
  if (!faceset_is_planar(floor)) {
    for (int i = 0; i < walls.num_entry() && !better; ++i) {
      if (faceset_is_planar(GetListEntry(walls, i)) &&
          GetListEntry(walls, i)->GetClueType() == BLIND_DB_SLOT)
        better = GetListEntry(walls, i);
    }
  } else {
    (void)faceset_pick_simplest_face(floor, walls, better);
  }
  // A refusal from the better floor is not final: the result pointer is still untouched and the
  // given floor gets its own try below.
  if (better && better != floor) {
    AFR_CLUE_FACESET* delegated = nullptr;
    if (GrowBlindSlotFaceSet(better, delegated) == 1) {
      out = delegated;
      return 1;
    }
  }

  AFR_Lin_List ends, tops;
  faceset_collect_open_sides(floor, ends);
  // Tested before the right angle walls join the ends, because those alone do not make the slot
  // open on a side.
  if (ends.num_entry() == 0) return 0;
  ends.add(sides);
  if (faceset_collect_outer_neighbours(walls, floor, tops) == 0) return 0;
  AFR_FACE* w0 = GetListEntry(walls, 0);
  AFR_FACE* e0 = GetListEntry(ends, 0);
  const int c = Through(floor, w0);
  // If the first wall does not meet the floor convexly, at least one end must differ from it.
  // Without such an end the floor is enclosed all round, as in a pocket.
  if (c == AFR_EDGE_NOT_CONVEX) {
    bool open = false;
    for (int i = 0; i < ends.num_entry() && !open; ++i)
      open = Through(floor, GetListEntry(ends, i)) != AFR_EDGE_NOT_CONVEX;
    if (!open) return 0;
  }
  int trailing = 0;
  AFR_Lin_List kept;
  for (int i = 0; i < tops.num_entry(); ++i) {
    // A top that touches the floor at a vertex is no candidate for the opening. It leaves the list
    // and survives only as the trailing flag of the face set.
    if (ShareVertex(GetListEntry(tops, i), floor)) {
      trailing = 1;
    } else {
      kept.push(tops[i]);
    }
  }
  tops = kept;
  AFR_FACE* opening = nullptr;
  for (int i = 0; i < tops.num_entry() && !opening; ++i) {
    bool all = true;
    // The opening must border every wall, directly or across a blend; a top that reaches just some
    // of them cannot close the slot.
    for (int k = 0; k < walls.num_entry() && all; ++k)
      all = AreAdjacentThroughBlend(GetListEntry(tops, i), GetListEntry(walls, k));
    if (all) opening = GetListEntry(tops, i);
  }
  if (!opening) return 0;

  int subType = FEA_BLIND, volume = VOLUME_DEPRESSION;
  if (tops.num_entry() == 1 && floor->HasSameSignature(opening)) {
    if (!DoubleBlindAllowed() || floor->GetDts6() > 0) return 0;
    subType = FEA_DOUBLE_BLIND;
    AFR_LOOP* endLoop = nullptr;
    // The first end must meet a wall on an inner loop, so that it surrounds the mouth of the slot.
    // An edge shared with the first wall decides alone, and the other walls are tried only when
    // there is none.
    if (FindEffectiveCommonCoedge(e0, w0, &endLoop)) {
      if (!endLoop || endLoop->IsExternal()) return 0;
    } else {
      bool inner = false;
      for (int i = 0; i < walls.num_entry() && !inner; ++i) {
        AFR_LOOP* l = nullptr;
        inner = FindEffectiveCommonCoedge(e0, GetListEntry(walls, i), &l) && l && !l->IsExternal();
      }
      if (!inner) return 0;
    }
    if (c == UNKNOWN_ANGLE) return 0;
    // The convexity is used as the volume value itself, so the two sets of constants must stay
    // numerically aligned.
    volume = c;
  } else {
    if (!BlindAllowed() || faceset_walls_consistent(tops, walls, floor) != 1) return 0;
    const int h = Through(e0, opening);
    const int f = Towards(e0, walls, 1);
    const int e = Towards(opening, walls, 0);
    if (f == UNKNOWN_ANGLE || h == UNKNOWN_ANGLE || c == UNKNOWN_ANGLE || e == UNKNOWN_ANGLE)
      return 0;
    // Here h is the convexity of the first end to the opening, f that of the end to all walls, and
    // e that of the opening to the walls. A depression needs h and f to agree: with c not convex
    // and e 1, the pair 1 and 1 passes, while h 1 and f 0 is refused.
    if (c == AFR_EDGE_NOT_CONVEX && e == 1 && ((h == 0 && f == 0) || (h == 1 && f == 1))) {
      volume = VOLUME_DEPRESSION;
    } else if (c == AFR_EDGE_CONVEX &&
               ((h == 0 && f == 0 && e == 0) || (h == 1 && f == 0 && e == 1) ||
                (h == 1 && f == 1 && e == 0))) {
      volume = VOLUME_PROTRUSION;
    } else {
      return 0;
    }
  }
  if (!VolumeTypeAllowed(volume)) return 0;
  if (volume == VOLUME_DEPRESSION) {
    for (int i = 0; i < walls.num_entry(); ++i) {
      // A plain slot wall borders the floor, the top and one face at either end, which makes four
      // runs. A fifth means that something else cuts into the wall.
      if (NeighbourRuns(GetListEntry(walls, i)) > 4) return 0;
    }
  } else if (volume == VOLUME_PROTRUSION) {
    if (sides.num_entry() > 1 && floor->GetDts4() != 0) return 0;
    AFR_Lin_List around;
    (void)floor->GetEffectiveAdjacentFaces(around, 1, 0, nullptr);
    for (int i = 0; i < around.num_entry(); ++i) {
      // The faces around a protruding floor must already belong to the set. One stray neighbour
      // shows that the walk missed a side, so the set is refused.
      if (around[i] != floor && !tops.find(around[i]) && !walls.find(around[i]) &&
          !ends.find(around[i])) {
        return 0;
      }
    }
  }
  AddBlendFacesOfBlindSet(floor, walls, tops, ends);
  if (!ContourAccepted(floor, walls, ends, tops)) return 0;
  out = MakeFaceSet(floor, tops, walls, ends, FEA_SLOT, subType, volume, 0, trailing);
  return 1;
}

// The outer argument limits the hand-overs: 1 allows both the one to a neighbour and the one to a
// deeper floor, 0 only the first, and a negative value neither. A neighbour is grown with 0 and a
// deeper floor with 1.
int GrowBlindCornerSlotFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out, int outer) {
  if (!floor) return 0;
  AFR_Lin_List walls;
  (void)faceset_collect_dfs0_walls(floor, walls);

  const auto quadPolygon = [](AFR_FACE* face) {
    return faceset_is_planar(face) && face->IsQuadFace() && face->IsPlanarPolygon() &&
           face->GetDts3() == 0;
  };
  const bool floorQuad = quadPolygon(floor);
  bool tried = false;
  if (!faceset_is_planar(floor) || floorQuad) {
    AFR_Lin_List neighbours;
    (void)floor->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
    AFR_FACE* candidate = nullptr;
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      AFR_FACE* n = GetListEntry(neighbours, i);
      if (!faceset_is_planar(n) || n->GetFaceType() != CEF || n->GetClueType() != BLIND_DB_C_SLOT)
        continue;
      // Two quads must not hand over to each other, or the recursion could go back and forth
      // without end. The longest chain runs from a curved floor to a quad to a planar face that is
      // no quad, which does not look for neighbours.
      if (floorQuad && quadPolygon(n)) continue;
      candidate = n;
      AFR_COEDGE* common = FindEffectiveCommonCoedge(floor, n);
      if (common) {
        const FRUnitVector at = floor->GetFace().normal(common->GetCoedge().start_pos());
        // A dot product near 0 means that the neighbour stands at a right angle to the floor at
        // their common edge, and the search ends there. Without such a face the last suitable
        // neighbour is used.
        if (std::fabs(FRVector(n->GetFace().planar_normal()) % at) < FR_RESABS) break;
      }
    }
    if (candidate) {
      tried = true;
      AFR_CLUE_FACESET* delegated = nullptr;
      if (outer >= 0 && GrowBlindCornerSlotFaceSet(candidate, delegated, 0) == 1) {
        out = delegated;
        return 1;
      }
    }
  }
  // The step to a deeper floor is taken only when no neighbour was tried, so a refused neighbour
  // leads straight to growth from this floor.
  if (!tried && outer == 1) {
    AFR_FACE* deeper = nullptr;
    if (faceset_pick_simplest_face(floor, walls, deeper) == 1 && deeper != floor) {
      AFR_CLUE_FACESET* delegated = nullptr;
      if (GrowBlindCornerSlotFaceSet(deeper, delegated, 1) == 1) {
        out = delegated;
        return 1;
      }
    }
  }

  AFR_Lin_List ends;
  faceset_collect_open_sides(floor, ends);
  // A corner slot is open on exactly two sides, and the tests below read both of them.
  if (ends.num_entry() != 2) return 0;
  AFR_FACE* e0 = GetListEntry(ends, 0);
  AFR_FACE* e1 = GetListEntry(ends, 1);
  AFR_FACE* w0 = GetListEntry(walls, 0);
  const int r = Through(floor, w0);
  AFR_COEDGE* between = FindEffectiveCommonCoedge(e0, e1);
  AFR_COEDGE* toE0 = FindEffectiveCommonCoedge(floor, e0);
  AFR_COEDGE* toE1 = FindEffectiveCommonCoedge(floor, e1);
  if (between && toE0 && toE1) {
    const int c01 = between->GetEffectiveConvexity();
    const int c0 = toE0->GetEffectiveConvexity();
    const int c1 = toE1->GetEffectiveConvexity();
    // When both floor edges have the same convexity, the edge between the ends must share it: 1
    // and 1 with 0 between them is refused. When they differ, the first wall must not be
    // non-convex to the floor. The test is skipped if one of the three edges is missing.
    if (c0 == c1 ? c01 != c0 : r == AFR_EDGE_NOT_CONVEX) return 0;
  }
  AFR_Lin_List tops;
  if (faceset_collect_outer_neighbours(walls, floor, tops) != 1) return 0;
  AFR_FACE* t = GetListEntry(tops, 0);
  if (!AreAdjacentThroughBlend(t, e1) || !AreAdjacentThroughBlend(t, e0)) return 0;
  const int l = Through(e0, e1), m = Through(t, e0), g = Through(t, e1);
  if (l == UNKNOWN_ANGLE || r == UNKNOWN_ANGLE || m == UNKNOWN_ANGLE || g == UNKNOWN_ANGLE)
    return 0;
  // Pass 0 wants l equal to both m and g, and other passes settle for one match. With l 1, m 1 and
  // g 0 the set is refused in pass 0 and goes on in pass 1.
  if (fr::core::CurrentPass() == 0) {
    if (l != m || l != g) return 0;
  } else if (l != m && l != g) {
    return 0;
  }

  int subType = FEA_BLIND, volume = -1;
  if (floor->HasSameSignature(t)) {
    // Equal signatures with a GetDts1 of 4 are regrown as a blind slot from the first planar wall,
    // or from the first wall when none is planar.
    if (floor->GetDts1() == 4) {
      AFR_FACE* slotFloor = w0;
      for (int i = 0; i < walls.num_entry(); ++i) {
        if (faceset_is_planar(GetListEntry(walls, i))) {
          slotFloor = GetListEntry(walls, i);
          break;
        }
      }
      if (!slotFloor) return 0;
      // The type is written to the face record itself, so the change outlasts this call even if
      // the slot is refused.
      slotFloor->SetFaceType(CEF);
      return GrowBlindSlotFaceSet(slotFloor, out);
    }
    if (!DoubleBlindAllowed()) return 0;
    subType = FEA_DOUBLE_BLIND;
    volume = DoubleBlindCornerVolume(l, r, m, g);
  } else {
    AFR_Lin_List top;
    top.push(t);
    if (!BlindAllowed() || faceset_walls_consistent(top, walls, floor) != 1) return 0;
    const int v = Through(t, w0), B = Through(e0, floor), w = Through(e1, floor);
    if (v == UNKNOWN_ANGLE || B == UNKNOWN_ANGLE || w == UNKNOWN_ANGLE) return 0;
    // This table takes r after m, g and k, whereas table A takes it second; swapped integers would
    // still compile.
    volume = BlindCornerVolume(l, m, g, floor->GetDts4(), r, v, B, w);
  }
  // Either table refuses with -1, which has to be caught before the value is used as a volume.
  if (volume < 0 || !VolumeTypeAllowed(volume)) return 0;
  AFR_Lin_List top;
  top.push(t);
  AddBlendFacesOfBlindSet(floor, walls, top, ends);
  if (!ContourAccepted(floor, walls, ends, top)) return 0;
  out = MakeFaceSet(floor, top, walls, ends, FEA_CORNER_SLOT, subType, volume, 0, 0);
  return 1;
}
