// Pocket depth: four ways of measuring a pocket along its axis, tried in turn.

#include "param/FRPocketParameterizer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/detail/FaceLists.h"

#include <algorithm>
#include <cmath>
#include <vector>

using fr::param::detail::CoedgesOf;
using fr::param::detail::IsPlanar;
using fr::param::detail::Minus;
using fr::param::detail::PlanarNormal;
using fr::param::detail::Union;

namespace {

// The first point found and the second, ordered so that bottom - top runs along the axis.
void Orient(const FRPosition& p, const FRPosition& q, const FRUnitVector& axis, FRPosition* top,
            FRPosition* bottom) {
  if (!top || !bottom) return;
  if (normalise(q - p) % axis >= 0.0) {
    *top = p;
    *bottom = q;
  } else {
    *top = q;
    *bottom = p;
  }
}

// Asked from the walls' side: an end face round many pockets has many more edges.
bool BordersAny(const MOD_FACE& face, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    int convex = 0;
    if (MOD_FACE(faces[i]).IsAdjacent(face, convex) == 1) return true;
  }
  return false;
}

// A point on the end face where it meets one of the walls, else the start of its first
// coedge: as good a point as any inside it for measuring along the axis, and found without
// searching a face that may surround many other features.
FRPosition PointOnEndFace(const MOD_FACE& face, const AFRList<int>& walls) {
  for (int i = 0; i < walls.num_entry(); ++i) {
    const MOD_COEDGE shared = MOD_FACE(walls[i]).find_common_coedge(face);
    if (!shared.isNULL()) return shared.start_pos();
  }
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  if (outer.num_ents() > 0) return MOD_COEDGE(outer.get(0)).start_pos();
  return face.get_point_on_face();
}

}  // namespace

int FRPocketParameterizer::GetPocketDepth(FRUtilPocketFeature* feature, FRUnitVector& axis,
                                          double& depth, FRPosition* top, FRPosition* bottom) {
  if (top && bottom) *top = *bottom = FRPosition();
  if (!feature || axis == FRNullUnitVector) return 0;
  depth = 0.0;
  const AFRList<int>& cs = feature->GetCreatedShellFaces();
  const AFRList<int>& sf = feature->GetShellFilletFaces();
  const AFRList<int>& ef = feature->GetEndFilletFaces();
  const AFRList<int> walls =
      Minus(Union(Union(cs, feature->GetSharedShellFaces()), sf), sf);
  const AFRList<int> ce = Minus(feature->GetCreatedEndFaces(), ef);
  const AFRList<int> se = Minus(feature->GetSharedEndFaces(), ef);
  const AFRList<int> ends = Union(ce, se);

  int found = GetDistanceBetweenPlanarEndFaces(ends, cs, axis, depth, top, bottom);
  if (!found && ce.num_entry() > 0) {
    depth = 0.0;
    found = GetDistanceBetweenPlanarAndParallelEndFaces(ce, se, cs, axis, depth, top, bottom);
  }
  if (!found) {
    AFRList<int> coedges;
    for (int i = 0; i < ce.num_entry(); ++i) coedges.add(CoedgesOf(MOD_FACE(ce[i])));
    for (int i = 0; i < se.num_entry(); ++i) {
      const AFRList<int> around = CoedgesOf(MOD_FACE(se[i]));
      for (int c = 0; c < around.num_entry(); ++c) {
        const int across = MOD_COEDGE(around[c]).owner_face_partner().data();
        if (cs.find(across) || ef.find(across)) coedges.add(around[c]);
      }
    }
    depth = 0.0;
    found = GetDistanceBetweenCoedges(coedges, axis, depth, top, bottom);
  }
  if (!found) {
    AFRList<int> faces = walls;
    faces.push(ef);
    depth = 0.0;
    found = GetDistanceBetweenCoedges(CollectCoedgesForSurfacePocket(faces), axis, depth, top,
                                      bottom);
  }
  if (!found) depth = 0.0;
  return found;
}

int FRPocketParameterizer::GetDistanceBetweenPlanarEndFaces(const AFRList<int>& ends,
                                                            const AFRList<int>& createdShell,
                                                            FRUnitVector& axis, double& depth,
                                                            FRPosition* top, FRPosition* bottom) {
  for (int i = 0; i < ends.num_entry(); ++i) {
    const MOD_FACE end(ends[i]);
    if (!IsPlanar(end) || parallel(PlanarNormal(end), axis) == 0) {
      depth = 0.0;
      return 0;
    }
  }
  FRParamUtils utils;
  int answer = 0;
  bool farBorders = false;
  FRPosition p, q;
  for (int i = 0; i < ends.num_entry(); ++i) {
    for (int j = i + 1; j < ends.num_entry(); ++j) {
      const MOD_FACE fi(ends[i]), fj(ends[j]);
      MOD_SURFACE si = fi.geometry(), sj = fj.geometry();
      double e = 0.0;
      if (!utils.FindDistParallelSurfs(si, sj, e)) continue;
      e = std::fabs(e);
      // Pairs at one distance but for rounding are a tie, which the first pair wins: compared
      // exactly, the way the part lies chose which of two like top faces the pocket opens on.
      if (e > depth + FR_KERN_RESABS) {
        answer = 1;
        depth = e;
        p = PointOnEndFace(fi, createdShell);
        q = PointOnEndFace(fj, createdShell);
        farBorders = BordersAny(fj, createdShell);
      } else if (depth - FR_RESABS < e && e < depth + FR_RESABS && !farBorders &&
                 BordersAny(fj, createdShell)) {
        // Among far faces at one distance, the one bordering the pocket's own walls.
        farBorders = true;
        q = PointOnEndFace(fj, createdShell);
      }
    }
  }
  if (answer) Orient(p, q, axis, top, bottom);
  return answer;
}

int FRPocketParameterizer::GetDistanceBetweenPlanarAndParallelEndFaces(
    const AFRList<int>& createdEnds, const AFRList<int>& sharedEnds,
    const AFRList<int>& createdShell, FRUnitVector& axis, double& depth, FRPosition* top,
    FRPosition* bottom) {
  FRParamUtils utils;
  int answer = 0;
  MOD_FACE floor, topFace;
  FRPosition p, q;
  for (int i = 0; i < createdEnds.num_entry(); ++i) {
    const MOD_FACE a(createdEnds[i]);
    if (!IsPlanar(a) || parallel(PlanarNormal(a), axis) != -1) continue;
    for (int j = 0; j < sharedEnds.num_entry(); ++j) {
      const MOD_FACE b(sharedEnds[j]);
      if (!IsPlanar(b) || parallel(PlanarNormal(b), axis) != -1) continue;
      MOD_SURFACE sa = a.geometry(), sb = b.geometry();
      double d = 0.0;
      if (!utils.FindDistParallelSurfs(sa, sb, d)) continue;
      if (d > depth + FR_RESABS) {
        answer = 1;
        depth = d;
        floor = a;
        topFace = b;
        p = PointOnEndFace(a, createdShell);
        q = PointOnEndFace(b, createdShell);
      }
    }
  }
  if (answer && CheckForProtrusion(createdShell, floor, topFace, axis)) {
    depth = 0.0;
    return 0;
  }
  if (answer) Orient(p, q, axis, top, bottom);
  return answer;
}

int FRPocketParameterizer::CheckForProtrusion(const AFRList<int>& createdShell, MOD_FACE& floor,
                                              MOD_FACE& topFace, FRUnitVector& axis) {
  const FRUnitVector up = -axis;
  FRCoedgeUtil coedgeUtil;
  FRFaceUtil faceUtil;
  for (int i = 0; i < createdShell.num_entry(); ++i) {
    const MOD_FACE shell(createdShell[i]);
    int convex = 0;
    if (shell.IsAdjacent(topFace, convex) != 1) continue;
    const MOD_COEDGE d = shell.find_common_coedge(topFace);
    const FRPosition m = d.mid_pos();
    MODENT_LIST concave;
    faceUtil.GetConcaveCoedges(shell, &concave, nullptr);
    MOD_COEDGE c = shell.find_common_coedge(floor);
    if (c.isNULL()) {
      // A step down to the floor: a concave coedge whose partner faces a floor coedge. A
      // concave coedge with nothing facing its partner ends the search on this wall.
      bool giveUp = false;
      for (int k = 0; k < concave.num_ents() && c.isNULL() && !giveUp; ++k) {
        const MOD_COEDGE candidate(concave.get(k));
        if (candidate.data() == d.data()) continue;
        MODENT_LIST facing;
        coedgeUtil.GetOppositeFacingCoedges(candidate.partner(), &facing, 0);
        if (facing.num_ents() == 0) {
          giveUp = true;
          continue;
        }
        MOD_COEDGE chosen(facing.get(0));
        if (facing.num_ents() > 1) {
          MOD_COEDGE partner = candidate.partner();
          chosen = coedgeUtil.GetFarthestCoedgeIn3D(partner, facing, nullptr, nullptr);
        }
        if (chosen.owner_face_partner().data() == floor.data()) c = candidate;
      }
      if (c.isNULL()) continue;
    }
    const FRPosition cStart = c.start_pos();
    const double h = up % (m - cStart);
    if (h < -FR_RESABS) return 1;
    MODENT_LIST facing;
    coedgeUtil.GetOppositeFacingCoedges(c, &facing, 1);
    for (int k = 0; k < facing.num_ents(); ++k) {
      const int b = facing.get(k);
      if (b == d.data() || b == c.data() || !concave.find(b)) continue;
      const double h2 = up % (MOD_COEDGE(b).mid_pos() - cStart);
      if (FR_RESABS < h2 && h2 < h - FR_RESABS) return 1;
    }
  }
  return 0;
}

int FRPocketParameterizer::GetDistanceBetweenCoedges(const AFRList<int>& coedges,
                                                     FRUnitVector& axis, double& depth,
                                                     FRPosition* top, FRPosition* bottom) {
  if (coedges.num_entry() == 0) return 0;
  std::vector<FRPosition> points;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    FRPosition high, low;
    MOD_COEDGE(coedges[i]).get_maxmin_points(axis, high, low);
    points.push_back(high);
    points.push_back(low);
  }
  double extent = depth;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      extent = std::max(extent, std::fabs((points[j] - points[i]) % axis));
    }
  }
  if (!(extent > depth)) return 0;
  // The first pair reaching the extent gives the points. Pairs of a symmetric feature reach it
  // alike but for rounding, which moves with the way the part lies: within the kernel's
  // precision they all reach it.
  const double band = std::min(FR_KERN_RESABS, 0.5 * extent);
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (std::fabs((points[j] - points[i]) % axis) < extent - band) continue;
      depth = extent;
      Orient(points[i], points[j], axis, top, bottom);
      return 1;
    }
  }
  return 0;
}

AFRList<int> FRPocketParameterizer::CollectCoedgesForSurfacePocket(const AFRList<int>& faces) {
  AFRList<int> out;
  if (faces.num_entry() == 0) return out;
  // A solid's faces bound a volume; only a sheet's outline is measured.
  if (MOD_FACE(faces[0]).body().isSheet() != 1) return out;
  AFRList<FRRegion*> regions;
  (void)CreateRegions(faces, regions);
  if (regions.num_entry() == 1) {
    const AFRList<FRBoundary*>& loops = regions[0]->GetOuterLoops();
    for (int i = 0; i < loops.num_entry(); ++i) loops[i]->GetBoundaryCoedges(out);
  }
  DeleteRegions(regions);
  return out;
}
