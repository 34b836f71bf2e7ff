// End coedges, radial and axial extents and the volume sense of the faces of a revolved
// chain.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRRevFaceUtil.h"
#include "modeler/topology/MDLSurface.h"

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

// Reduces each boundary coedge of the face's split group to one station on the line through
// position along axis, then puts the coedges at the two stations farthest apart into out. Answers
// 0 when the face has no outer loop or more than two, or when the group's region has no outer
// loop; an answer of 1 does not promise that out received anything.
int FRRevFaceUtil::GetEndCoedgesOfFace(const MOD_FACE& face, MODENT_LIST& out, FRPosition position,
                                       const FRUnitVector& axis) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  if (outer.num_ents() != 1 && outer.num_ents() != 2) return 0;
  MOD_FACE seed = face;
  AFRList<int> group;
  (void)CollectSplitHolesFaces(seed, group);
  const FRRegion region(group);
  if (region.GetOuterLoops().num_entry() == 0) return 0;
  AFRList<int> boundary;
  GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), boundary);

  // Each boundary coedge's station on the axis: the mean of its ends' and middle's feet.
  std::vector<FRPosition> stations;
  std::vector<int> coedges;
  for (int j = 0; j < boundary.num_entry(); ++j) {
    const MOD_COEDGE c(boundary[j]);
    if (c.isNULL()) continue;
    double t0 = 0.0, t1 = 0.0;
    FRPosition p0, p1;
    (void)c.start_end_params_pos(&t0, &t1, &p0, &p1);
    const FRPosition m = c.mid_pos();
    // An arc normal to the axis has all three feet at one point, while a line along the axis lands
    // halfway: on a cylinder from 0 to 10 the end circles sit at 0 and 10 and a side line at (0 +
    // 10 + 5) / 3 = 5, so it does not pass for an end.
    const FRPosition sum =
        p0.project(position, axis) + p1.project(position, axis) + m.project(position, axis);
    stations.push_back(sum / 3.0);
    coedges.push_back(c.data());
  }
  const std::size_t n = coedges.size();
  bool ends = false;
  std::size_t first = 0, second = 0;
  double d = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const double dij = stations[i].distance(stations[j]);
      if (dij > d + FR_KERN_RESABS) {
        first = i;
        second = j;
        d = dij;
        ends = true;
      }
    }
  }
  // first and second are both still 0 here; with two coedges the loop below brings in the other
  // one, as its station matches.
  if (!ends && (n == 1 || n == 2)) ends = true;  // one coedge, or two at one station

  if (FaceType(face.data()) == MIL_SURFACE_SPHERE && axis == FRNullUnitVector) {
    for (const int c : coedges) (void)out.add(c);
  }
  if (ends) {
    (void)out.add(coedges[first]);
    (void)out.add(coedges[second]);
    // An end circle split into arcs has several coedges at one station, and the pair search kept
    // only one for each end.
    for (std::size_t k = 0; k < n; ++k) {
      if (stations[k].distance(stations[first]) < FR_RESABS ||
          stations[k].distance(stations[second]) < FR_RESABS) {
        (void)out.add(coedges[k]);
      }
    }
  }
  return 1;
}

// Hands back only the far half of the kernel's answer. On 0, which covers planes and failed
// queries, point and radius keep the caller's values.
int FRRevFaceUtil::FindRadialExtentsOfFace(MOD_FACE& face, FRPosition& point, double& radius) {
  const MILFace mil(face.data());
  FRPosition nearPoint, farPoint;
  // Seeds of the sampled queries: any sample is nearer and farther than these.
  double nearRadius = DBL_MAX, farRadius = 0.0;
  MILReturn<int> asked(0, MIL_STATUS_OK);
  switch (FaceType(face.data())) {
    case MIL_SURFACE_CONE:
      asked = mil.GetRadialExtentsOfConicalFace(nearPoint, nearRadius, farPoint, farRadius);
      break;
    case MIL_SURFACE_SPHERE:
      // A sphere has no axis of its own, so m_axis must be set before a spherical face is asked.
      asked =
          mil.GetRadialExtentsOfSphericalFace(m_axis, nearPoint, nearRadius, farPoint, farRadius);
      break;
    case MIL_SURFACE_TORUS:
      asked = mil.GetRadialExtentsOfToroidalFace(nearPoint, nearRadius, farPoint, farRadius, 5, 5);
      break;
    case MIL_SURFACE_REVOLVE:
      asked = mil.GetRadialExtentsOfRevolveFace(nearPoint, nearRadius, farPoint, farRadius, 5, 5);
      break;
    default:
      return 0;
  }
  if (asked.GetValue() != 1) return 0;
  point = farPoint;
  radius = farRadius;
  return 1;
}

int FRRevFaceUtil::FindRadialExtentsOfSplitFaces(MOD_FACE& face, FRPosition& point, double& radius,
                                                 MOD_FACE& farthest) {
  if (FaceType(face.data()) == MIL_SURFACE_PLANE) return 0;
  AFRList<int> group;
  (void)CollectSplitHolesFaces(face, group);
  bool measured = false;
  for (int i = 0; i < group.num_entry(); ++i) {
    MOD_FACE member(group[i]);
    FRPosition p;
    double r = 0.0;
    if (!FindRadialExtentsOfFace(member, p, r)) continue;
    // The first measured member is taken whatever radius the caller passed in; near ties then keep
    // the earlier face.
    if (!measured || r > radius + FR_KERN_RESABS) {
      point = p;
      radius = r;
      farthest = member;
      measured = true;
    }
  }
  return measured ? 1 : 0;
}

int FRRevFaceUtil::FindFarthestRadialFacePoint(const AFRList<int>& faces, AFRList<int>& farthest,
                                               FRPosition& point) {
  double largest = 0.0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MOD_FACE face(faces[i]);
    FRPosition p;
    double r = 0.0;
    if (!FindRadialExtentsOfFace(face, p, r)) continue;
    // A clearly larger radius restarts the list and one within the tolerance joins it: radii 5, 8,
    // 8, 3 leave the second and third faces, with the point of the second.
    if (r > largest + FR_KERN_RESABS) {
      largest = r;
      point = p;
      farthest.clear();
      farthest.push(face.data());
    } else if (std::fabs(r - largest) <= FR_KERN_RESABS) {
      (void)farthest.add(face.data());
    }
  }
  return 1;
}

VOLUME_TYPE FRRevFaceUtil::FindVolumeType(const MOD_FACE& face, const FRPosition& point) const {
  if (face.isNULL() || MILFace(face.data()).is_planar().GetValue() == 1) {
    return FR_VOLUME_TYPE_NOT_SET;
  }
  const MOD_SURFACE surface = face.geometry();
  const MILSurface mil(surface.data());
  const bool reversed = face.sense() == 0;
  // Needs m_axis and m_refPos. Both vectors are unit, so d is a cosine: -1 on the wall of a round
  // hole, 1 on a round boss, 0 where the normal runs along the axis, as on the crown of a torus.
  auto sense = [&](const FRPosition& p) {
    const FRUnitVector away = normalise(p - p.project(m_refPos, m_axis));
    FRUnitVector n;
    (void)mil.EvalNormalAtPos(p, n);
    if (reversed) n = -n;
    const double d = n % away;
    if (d < -FR_KERN_RESABS) return FR_VOLUME_TYPE_DEPRESSION;
    if (d > FR_KERN_RESABS) return FR_VOLUME_TYPE_PROTRUSION;
    return FR_VOLUME_TYPE_NOT_SET;
  };
  const VOLUME_TYPE first = sense(point);
  if (first != FR_VOLUME_TYPE_NOT_SET) return first;
  // Tangential there: the middle of the face's parameter box decides.
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  (void)face.GetUVBounds(box);
  FRPosition middle;
  (void)surface.eval_UVparam_deriv((box[0] + box[1]) / 2.0, (box[2] + box[3]) / 2.0, &middle,
                                   nullptr, nullptr, nullptr);
  return sense(middle);
}

void FRRevFaceUtil::FindAxialRadialExtents(const AFRList<int>& revolvedFaces) {
  AFRList<int> work(revolvedFaces);
  bool firstGroup = true;
  while (work.num_entry() > 0) {
    MOD_FACE face(work[0]);
    FRPosition a, b;
    double r1 = 0.0, r2 = 0.0;
    if (GetAxialExtentsOfSplitHoleFaces(face, m_axis, a, b, r1, r2)) {
      // The pair comes back in no fixed axial order; a must be the lower end before the
      // comparisons below.
      if (parallel(b - a, m_axis) == -1) std::swap(a, b);
      if (firstGroup) {
        m_lowerExtent = a;
        m_upperExtent = b;
        firstGroup = false;
      } else {
        // With groups spanning 0 to 10 and then 10 to 15, the second moves only the upper end: 10
        // is not below 0, but 15 is above 10.
        if (parallel(a - m_lowerExtent, m_axis) == -1) m_lowerExtent = a;
        if (parallel(b - m_upperExtent, m_axis) == 1) m_upperExtent = b;
      }
      // Unlike the extents, which the first group overwrites, the radius is only raised, so a
      // value from an earlier call stays in force.
      if (r1 > m_maxRadius + FR_KERN_RESABS) m_maxRadius = r1;
      if (r2 > m_maxRadius + FR_KERN_RESABS) m_maxRadius = r2;
    }
    // The group leaves the work list even when its extents were refused, so it is not measured
    // again from another member and the loop can end.
    AFRList<int> group;
    (void)CollectSplitHolesFaces(face, group);
    (void)work.remove(face.data());
    for (int i = 0; i < group.num_entry(); ++i) (void)work.remove(group[i]);
  }
}
