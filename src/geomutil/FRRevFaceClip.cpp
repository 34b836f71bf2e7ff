// Clipping a revolved chain to the faces bounding one revolved volume of a known type,
// pruning a boss chain, and deciding whether the result is a valid chain.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRRevFaceUtil.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <initializer_list>

namespace {

// Smooth edges count with their sharp counterparts. An edge of any other class is neither concave
// nor convex, so Matches refuses it for both volume types.
bool IsConcave(int cls) { return cls == MIL_EDGE_CONCAVE || cls == MIL_EDGE_SMOOTH_CONCAVE; }
bool IsConvex(int cls) { return cls == MIL_EDGE_CONVEX || cls == MIL_EDGE_SMOOTH_CONVEX; }

// Whether an edge of this convexity closes a volume of this type: concave round a
// depression, convex round a protrusion.
bool Matches(VOLUME_TYPE type, int cls) {
  return (type == FR_VOLUME_TYPE_DEPRESSION && IsConcave(cls)) ||
         (type == FR_VOLUME_TYPE_PROTRUSION && IsConvex(cls));
}

// The distance from p to its foot on the axis line: for z through the origin, (3,4,7) has its foot
// at (0,0,7) and the distance is 5.
double DistanceFromAxis(const FRPosition& p, const FRPosition& refPos, const FRUnitVector& axis) {
  return p.distance(p.project(refPos, axis));
}

bool Near(double a, double b) { return std::fabs(a - b) <= FR_KERN_RESABS; }

}  // namespace

// Regrows the chain from the seed, breadth first, admitting only faces the build already found and
// only across edges that suit the volume type. Faces cut off from the seed by a refused edge are
// left out of clipped.
int FRRevFaceUtil::ClipChainedFaces(const MOD_FACE& seed, AFRList<int>& clipped, VOLUME_TYPE type) {
  AFRList<int> candidates(m_revFaces);
  // Runs while candidates holds the revolved faces alone; the flat and capping faces added next
  // can be admitted but do not influence the extents.
  FindAxialRadialExtents(candidates);
  (void)candidates.add(m_intmPlanarFaces);
  (void)candidates.add(m_cappingFaces);

  AFRList<int> grown;
  grown.push(seed.data());
  // The list lengthens as it is walked and so serves as the queue; the walk ends when no face adds
  // a new one.
  for (int index = 0; index < grown.num_entry(); ++index) {
    MOD_FACE b(grown[index]);
    AFRList<int> group;
    CollectGroup(b, group);
    (void)grown.add(group);
    const FRRegion region(group);
    AFRList<int> boundary;
    GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), boundary);
    // A planar group's inner loops count as outer ones here; a fresh region has none.
    if (FaceType(b.data()) == MIL_SURFACE_PLANE) {
      GetBoundaryCoedgesOfLoops(region.GetInnerLoops(), boundary);
    }
    // Held apart until the whole boundary is tested. A face refused across one coedge can still
    // come in across another.
    AFRList<int> accepted;
    for (int i = 0; i < boundary.num_entry(); ++i) {
      const MOD_COEDGE k(boundary[i]);
      MOD_FACE g = k.owner_face_partner();
      if (g.isNULL() || !candidates.find(g.data()) || grown.find(g.data())) continue;
      if (IsFacePartOfRevolveChain(g, b, k, type)) CollectGroup(g, accepted);
    }
    (void)grown.add(accepted);
  }
  clipped = grown;
  return 1;
}

int FRRevFaceUtil::IsFacePartOfRevolveChain(const MOD_FACE& candidate, const MOD_FACE& current,
                                            const MOD_COEDGE& coedge, VOLUME_TYPE type) {
  if (FaceType(candidate.data()) != MIL_SURFACE_PLANE) {
    // The axial test goes first and records which ends are taken; the radial test runs only when
    // it passes.
    return CheckAxialExtentsOfFace(candidate, current, coedge, type) &&
                   CheckRadialExtentsOfFace(candidate, current, coedge, type)
               ? 1
               : 0;
  }
  return IsPlanarFacePartOfRevolveChain(candidate, current, coedge, type);
}

// Accepts a flat face square to the axis. At an axial end or at the chain's largest radius the
// edge must also match the type: a blind hole's floor joins its wall along a concave edge and is
// accepted, while the plane round its mouth joins along a convex one and is refused. Steps between
// those limits may have either convexity.
int FRRevFaceUtil::IsPlanarFacePartOfRevolveChain(const MOD_FACE& candidate, const MOD_FACE&,
                                                  const MOD_COEDGE& coedge, VOLUME_TYPE type) {
  if (FaceType(candidate.data()) != MIL_SURFACE_PLANE) return 0;
  const int cls = coedge.edge_mid_convexity();
  int answer = 1;
  if (parallel(candidate.planar_normal(), m_axis) == 0) answer = 0;
  // All points of a plane square to the axis project to the same axis point, so one edge midpoint
  // gives its axial position.
  const FRPosition p = candidate.loop().start().mid_pos().project(m_refPos, m_axis);
  if (p == m_lowerExtent || p == m_upperExtent) {
    if (!Matches(type, cls)) answer = 0;
  }
  const double d = DistanceFromAxis(coedge.mid_pos(), m_refPos, m_axis);
  if (Near(d, m_maxRadius) && !Matches(type, cls)) answer = 0;
  return answer;
}

// Accepts a curved face outright across a matching edge, and otherwise only if it claims no axial
// end that is already taken. The taken flags outlive the call, so the answer depends on the faces
// tested before.
int FRRevFaceUtil::CheckAxialExtentsOfFace(const MOD_FACE& candidate, const MOD_FACE& current,
                                           const MOD_COEDGE& coedge, VOLUME_TYPE type) {
  if (FaceType(candidate.data()) == MIL_SURFACE_PLANE) return 0;
  const int cls = coedge.edge_mid_convexity();
  MOD_FACE g = candidate, b = current;
  FRPosition g1, g2, b1, b2;
  double r = 0.0;
  (void)GetAxialExtentsOfSplitHoleFaces(g, m_axis, g1, g2, r, r);
  (void)GetAxialExtentsOfSplitHoleFaces(b, m_axis, b1, b2, r, r);
  if (FaceType(b.data()) != MIL_SURFACE_PLANE) {
    // The current face is already in the chain, so an end it reaches is marked before the
    // candidate can claim it.
    if (b1 == m_lowerExtent || b2 == m_lowerExtent) m_lowerEndTaken = 1;
    if (b1 == m_upperExtent || b2 == m_upperExtent) m_upperEndTaken = 1;
  }
  if (Matches(type, cls)) return 1;
  // Joined by an edge of the wrong convexity: the face may take a free axial end, once.
  int answer = 1;
  // Takes the end at extent when the face reaches it: refused when a face has it already.
  auto take = [&](const FRPosition& extent, int& taken) {
    if (!(g1 == extent) && !(g2 == extent)) return false;
    if (taken) {
      answer = 0;
      return false;
    }
    taken = 1;
    return true;
  };
  const bool setLower = take(m_lowerExtent, m_lowerEndTaken);
  const bool setUpper = take(m_upperExtent, m_upperEndTaken);
  // A refused face must not hold an end. If it spans both ends with the lower free and the upper
  // taken, the lower is claimed first and released here; flags set before the claims stay.
  if (answer == 0) {
    if (setLower) m_lowerEndTaken = 0;
    if (setUpper) m_upperEndTaken = 0;
  }
  return answer;
}

// Compares the edge's distance from the axis with the farthest reach of the groups on either side,
// and refuses a join where a group at or beyond the edge faces the wrong way for the volume type.
int FRRevFaceUtil::CheckRadialExtentsOfFace(const MOD_FACE& candidate, const MOD_FACE& current,
                                            const MOD_COEDGE& coedge, VOLUME_TYPE type) {
  if (FaceType(candidate.data()) == MIL_SURFACE_PLANE) return 0;
  const int cls = coedge.edge_mid_convexity();
  const double e = DistanceFromAxis(coedge.mid_pos(), m_refPos, m_axis);
  MOD_FACE g = candidate, b = current;
  FRPosition pg, pb;
  double rg = 0.0, rb = 0.0;
  MOD_FACE fg, fb;
  (void)FindRadialExtentsOfSplitFaces(g, pg, rg, fg);
  const VOLUME_TYPE sg = FindVolumeType(fg, pg);
  VOLUME_TYPE sb = FR_VOLUME_TYPE_NOT_SET;
  // A flat current face leaves rb at 0 and sb unset, so none of the refusals that look at the
  // current group can apply.
  const bool bPlanar = FaceType(b.data()) == MIL_SURFACE_PLANE;
  if (!bPlanar) {
    (void)FindRadialExtentsOfSplitFaces(b, pb, rb, fb);
    sb = FindVolumeType(fb, pb);
  }
  // m is the farthest reach of the chain and both groups. With m_maxRadius 10 and an edge at 6,
  // groups reaching at most 10 pass at once; one reaching 12 makes m 12 and goes on to the tests
  // by type.
  double m = m_maxRadius;
  if (rg > m + FR_KERN_RESABS) m = rg;
  if (rb > m + FR_KERN_RESABS) m = rb;
  // The edge lies inside the chain and neither group reaches beyond it.
  if (e < m_maxRadius - FR_KERN_RESABS && m < m_maxRadius + FR_KERN_RESABS) return 1;

  const bool concave = IsConcave(cls);
  if (type == FR_VOLUME_TYPE_DEPRESSION && !concave) {
    // Across an edge that is not concave, a candidate reaching the edge's radius or more must
    // itself be a depression there; an unset sense is refused too.
    if (rg > e - FR_KERN_RESABS && sg != FR_VOLUME_TYPE_DEPRESSION) return 0;
    if (Near(rg, e) && rb > e + FR_KERN_RESABS && sb == FR_VOLUME_TYPE_PROTRUSION) return 0;
  } else if (type == FR_VOLUME_TYPE_DEPRESSION) {
    FRPosition a1, a2;
    double rg1 = 0.0, rg2 = 0.0, rb1 = 0.0, rb2 = 0.0;
    (void)GetAxialExtentsOfSplitHoleFaces(g, m_axis, a1, a2, rg1, rg2);
    if (!bPlanar) (void)GetAxialExtentsOfSplitHoleFaces(b, m_axis, a1, a2, rb1, rb2);
    // The farthest point at neither axial end: the group bulges out beyond the edge.
    if (rg > e + FR_KERN_RESABS && !Near(rg, rg1) && !Near(rg, rg2) &&
        sg == FR_VOLUME_TYPE_PROTRUSION) {
      return 0;
    }
    if (rb > e + FR_KERN_RESABS && !Near(rb, rb1) && !Near(rb, rb2) &&
        sb == FR_VOLUME_TYPE_PROTRUSION) {
      return 0;
    }
  } else if (type == FR_VOLUME_TYPE_PROTRUSION && concave) {
    // The counterpart for protrusions, but only a definite depression is refused; an unset sense
    // passes.
    if (rg > e - FR_KERN_RESABS && sg == FR_VOLUME_TYPE_DEPRESSION) return 0;
    if (Near(rg, e) && rb > e + FR_KERN_RESABS && sb == FR_VOLUME_TYPE_DEPRESSION) return 0;
  }
  return 1;
}

// A face such as a torus can face the axis in one place and away from it in another, so the sense
// is read at the point farthest from the axis.
VOLUME_TYPE FRRevFaceUtil::SenseAtFarthestPoint(MOD_FACE& face) {
  FRPosition p;
  double r = 0.0;
  (void)FindRadialExtentsOfFace(face, p, r);
  return FindVolumeType(face, p);
}

// Strips depression faces from the outside of a protrusion chain, one radius per round, until the
// outermost faces include none or all of those stay. For a boss of radius 5 in a round recess of
// radius 8, the recess wall goes first, the flat floor next to it follows, and the next round
// stops at the boss.
void FRRevFaceUtil::RemoveRadiallyFarthestFacesFromBossChain(AFRList<int>& faces,
                                                             VOLUME_TYPE type) {
  if (type != FR_VOLUME_TYPE_PROTRUSION) return;
  AFRList<int> planar;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (MILFace(faces[i]).is_planar().GetValue() == 1) planar.push(faces[i]);
  }
  for (;;) {
    AFRList<int> removed, depressions, protrusions, kept;
    AFRList<int> farthest;
    FRPosition point;
    if (!FindFarthestRadialFacePoint(faces, farthest, point) || farthest.num_entry() == 0) return;
    for (int i = 0; i < farthest.num_entry(); ++i) {
      MOD_FACE f(farthest[i]);
      const VOLUME_TYPE s = SenseAtFarthestPoint(f);
      if (s == FR_VOLUME_TYPE_NOT_SET || depressions.find(f.data()) || protrusions.find(f.data())) {
        continue;
      }
      AFRList<int> group;
      (void)CollectSplitHolesFaces(f, group);
      (void)(s == FR_VOLUME_TYPE_DEPRESSION ? depressions : protrusions).add(group);
    }
    if (depressions.num_entry() == 0) return;
    for (int i = 0; i < depressions.num_entry(); ++i) {
      MOD_FACE d(depressions[i]);
      // The decision covers a whole split group, so members met later are skipped.
      if (kept.find(d.data()) || removed.find(d.data())) continue;
      AFRList<int> group;
      (void)CollectSplitHolesFaces(d, group);
      // The group stays when a protrusion group meets it along a convex edge.
      bool stays = false;
      const FRRegion region(group);
      AFRList<int> boundary;
      GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), boundary);
      for (int k = 0; k < boundary.num_entry() && !stays; ++k) {
        const MOD_COEDGE c(boundary[k]);
        const MOD_FACE h = c.owner_face();
        const MOD_FACE x = c.owner_face_partner();
        if (x.isNULL() || !protrusions.find(x.data())) continue;
        int convex = 0;
        if (h.IsAdjacent(x, convex) && convex == 1) stays = true;
      }
      (void)(stays ? kept : removed).add(group);
    }
    // removed grows during this loop, so a flat face taken out here pulls out the flat faces next
    // to it as well. j stays put after a removal because the next entry moves into its place.
    for (int i = 0; i < removed.num_entry(); ++i) {
      const MOD_FACE r(removed[i]);
      for (int j = 0; j < planar.num_entry();) {
        int convex = 0;
        if (r.IsAdjacent(MOD_FACE(planar[j]), convex)) {
          (void)removed.add(planar[j]);
          planar.remove_index(j);
        } else {
          ++j;
        }
      }
    }
    for (int i = 0; i < removed.num_entry(); ++i) (void)faces.remove(removed[i]);
    // Without a removal the next round would find the same farthest faces and the loop would not
    // end.
    if (faces.num_entry() == 0 || removed.num_entry() == 0) return;
  }
}

// Judges the pruned chain by the way its farthest faces turn: a protrusion needs at least one
// protruding face there, and a depression needs a face with a definite sense. The seed must also
// have survived the clipping and pruning.
int FRRevFaceUtil::ValidateChain(const MOD_FACE& seed, const AFRList<int>& clipped,
                                 VOLUME_TYPE type) {
  MOD_FACE s = seed;
  AFRList<int> group;
  (void)CollectSplitHolesFaces(s, group);
  AFRList<int> farthest;
  FRPosition q;
  (void)FindFarthestRadialFacePoint(clipped, farthest, q);
  if (farthest.num_entry() == 0) return 0;
  const double rho = DistanceFromAxis(q, m_refPos, m_axis);
  AFRList<int> depressions, protrusions;
  for (int i = 0; i < farthest.num_entry(); ++i) {
    MOD_FACE f(farthest[i]);
    const VOLUME_TYPE sense = SenseAtFarthestPoint(f);
    if (sense == FR_VOLUME_TYPE_DEPRESSION) depressions.push(f.data());
    if (sense == FR_VOLUME_TYPE_PROTRUSION) protrusions.push(f.data());
  }
  int answer = 1;
  if (type == FR_VOLUME_TYPE_DEPRESSION && protrusions.num_entry() > 0) {
    // Only a chain that is the seed's own group is checked against bulging outwards.
    if (clipped.num_entry() == group.num_entry()) {
      for (int i = 0; i < protrusions.num_entry() && answer; ++i) {
        MOD_FACE f(protrusions[i]);
        if (!group.find(f.data())) continue;
        if (FaceType(f.data()) == MIL_SURFACE_CONE) {
          mil_surf_type t = mil_surf_unknown;
          int isSimplified = 0;
          FRPosition point;
          FRUnitVector axis;
          double radius = 0.0, halfAngle = 0.0;
          (void)f.surf_params(t, isSimplified, point, axis, radius, halfAngle);
          // A half angle of about zero makes the cone a cylinder, and one that protrudes cannot
          // bound a depression. A tapered cone is let through.
          if (std::fabs(halfAngle) <= FR_KERN_RESNOR) answer = 0;
        } else {
          FRPosition a, b;
          double r1 = 0.0, r2 = 0.0;
          (void)GetAxialExtentsOfSplitHoleFaces(f, m_axis, a, b, r1, r2);
          // Both axial ends lying inside the farthest radius means the face bulges between them:
          // ends of 4 and 4 with rho 6 are refused, ends of 4 and 6 are not.
          if (r1 + FR_KERN_RESABS < rho && r2 + FR_KERN_RESABS < rho) answer = 0;
        }
      }
    }
  } else if (type == FR_VOLUME_TYPE_DEPRESSION && depressions.num_entry() == 0) {
    // Reached only when no farthest face protrudes either, so none of them has a definite sense.
    answer = 0;
  } else if (type == FR_VOLUME_TYPE_PROTRUSION && protrusions.num_entry() == 0) {
    answer = 0;
  }
  if (!clipped.find(seed.data())) answer = 0;
  return answer;
}

// Keeps just the clipped faces in the three lists, in their old order; that order matters because
// FRBuildRevChain starts from the last revolved face.
void FRRevFaceUtil::RemoveFileterdFacesFromChain(const AFRList<int>& clipped) {
  for (AFRList<int>* list : {&m_revFaces, &m_intmPlanarFaces, &m_cappingFaces}) {
    AFRList<int> kept;
    for (int i = 0; i < list->num_entry(); ++i) {
      if (clipped.find((*list)[i])) kept.push((*list)[i]);
    }
    *list = kept;
  }
}
