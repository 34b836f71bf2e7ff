// Classification of a filled candidate: hole, boss or mixed; obstructions; the faces that
// close and support each end; end types; extents; and the feature made from it.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FREdgeUtil.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"

#include <cmath>

using fr::holes::IsConicalKind;
using fr::holes::IsSphericalKind;
using fr::holes::IsToroidalKind;
using fr::holes::detail::CoedgesOfFace;
using fr::holes::detail::MidClass;

namespace {

// Moves face to the head of the list when it is in it.
void MoveToHead(AFRList<int>& faces, int face) {
  // A face number of 0 means no face, and a list with fewer than two entries has no order to
  // change.
  if (face == 0 || faces.num_entry() < 2 || !faces.find(face)) return;
  faces.remove(face);
  faces.ins(face, 0);
}

}  // namespace

// Takes the parameters of the first shell face and decides from the side its normal faces whether
// the candidate is a hole (1), a boss (2) or mixed (3). FindEndFaces and ComputeExtents read this
// result, so it has to be set before them.
void FRHoleRecognizer::ComputeVolumeKind(FRHoleCandidate& c) {
  if (c.shellFaces.num_entry() == 0) return;
  const MOD_FACE face(c.shellFaces[0]);
  double radius = 0.0, second = 0.0;
  FRUnitVector axis;
  FRPosition axisPosition;
  (void)GetFaceParams(face, c.faceKind, radius, second, axis, axisPosition);
  // A sphere has no axis of its own, so the candidate keeps the one it already has.
  if (!IsSphericalKind(c.faceKind)) c.axis = axis;
  c.axisPosition = axisPosition;
  c.radius = radius;
  c.secondValue = second;

  int sense = 0;
  if (IsToroidalKind(c.faceKind)) {
    // A torus needs an edge at both ends to be judged. Without them the volume kind stays as it
    // was.
    if (c.endCoedges1.num_entry() == 0 || c.endCoedges2.num_entry() == 0) return;
    const MOD_COEDGE e[2] = {MOD_COEDGE(c.endCoedges1[0]), MOD_COEDGE(c.endCoedges2[0])};
    int s[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const MOD_FACE across = e[i].owner_face_partner();
      const FRPosition mid = e[i].mid_pos();
      FRUnitVector n;
      // At a smooth edge the plane and the torus share their normal, so the plane's own normal can
      // be used there.
      if (FREdgeUtil().IsSmooth(e[i].edge()) && across.analytic_type() == mil_surf_plane) {
        n = GetPlanarNormal(across);
      } else {
        n = GetFaceNormal(e[i].owner_face(), mid);
      }
      s[i] = GetSideSign(mid, n, c.axisPosition, c.axis);
    }
    // One end facing the axis and the other facing away from it makes the torus mixed at once.
    if (s[0] * s[1] == -1) {
      sense = -2;
    } else {
      const FRPosition m1 = e[0].mid_pos();
      const FRPosition m2 = e[1].mid_pos();
      const FRPosition p1 = m1.project(c.axisPosition, c.axis);
      const FRPosition p2 = m2.project(c.axisPosition, c.axis);
      const FRPosition i = interpolate(0.5, p1, p2);
      const FRUnitVector k = normalise(m1 - p1);
      // The probes sit where the tube is farthest from and nearest to the axis: a radius of 10 and
      // a minor radius of 2 put them at 12 and 8. The one lying closer to the trimmed face
      // supplies the test point, and a tie goes to the inner one.
      const FRPosition outerProbe = i + (c.radius + c.secondValue) * k;
      const FRPosition innerProbe = i + (c.radius - c.secondValue) * k;
      const FRPosition nearOuter = face.get_closest_point(outerProbe);
      const FRPosition nearInner = face.get_closest_point(innerProbe);
      const FRPosition probe =
          (innerProbe.distance(nearInner) - FR_KERN_RESABS > outerProbe.distance(nearOuter))
              ? nearOuter
              : nearInner;
      const int v = GetSideSign(probe, GetFaceNormal(face, probe), c.axisPosition, c.axis);
      // The sum w joins both ends. If it is 0, the probe sign v decides alone; w = 1 with v = -1
      // disagree and give mixed. A probe sign of 0 leaves the kind at 0.
      const int w = s[0] + s[1];
      if (w >= 0 && v > 0) {
        sense = 1;
      } else if (w <= 0 && v < 0) {
        sense = -1;
      } else if ((w > 0 && v < 0) || (w < 0 && v > 0)) {
        sense = -2;
      }
    }
  } else {
    FRPosition p;
    FRUnitVector n;
    GetFaceSamplePoint(face, p, n);
    // A sample point on the axis, such as the pole of a sphere, has no side to face, so an edge
    // midpoint replaces it.
    if (IsPointOnAxis(face, p, c.axisPosition, c.axis)) {
      MDLEntList edges;
      (void)MILFace(face.data()).GetAllEdges(edges);
      p = MOD_EDGE(edges.GetAt(0)).mid_pos();
      n = GetFaceNormal(face, p);
    }
    sense = GetSideSign(p, n, c.axisPosition, c.axis);
  }
  switch (sense) {
    case 1:
      c.volumeKind = 1;
      break;
    case -1:
      c.volumeKind = 2;
      break;
    case -2:
      c.volumeKind = 3;
      break;
    default:
      c.volumeKind = 0;
      break;
  }
}

// Answers 1 at the first obstruction found. The tests read the end faces, support faces and across
// coedges, so FindEndFaces must have run before.
int FRHoleRecognizer::HasObstruction(FRHoleCandidate& c) {
  // Something rising from inside the wall.
  for (int i = 0; i < c.shellFaces.num_entry(); ++i) {
    MODENT_LIST outer, inner;
    MOD_FACE(c.shellFaces[i]).all_coedges(&outer, &inner);
    for (int j = 0; j < inner.num_ents(); ++j) {
      const MOD_COEDGE coedge(inner.get(j));
      // A convex inner loop is just an opening cut through the wall. Any other class, undetermined
      // included, counts as material standing in the hole.
      if (GetReducedConvexity(coedge, MidClass(coedge)) != kConvex) return 1;
    }
  }
  if (!CheckBoundarySupport(c)) return 1;
  return HasEndObstruction(c);
}

int FRHoleRecognizer::HasEndObstruction(FRHoleCandidate& c) {
  const AFRList<int>* ends[2] = {&c.endCoedges1, &c.endCoedges2};
  for (const AFRList<int>* end : ends) {
    for (int i = 0; i < end->num_entry(); ++i) {
      const MOD_COEDGE coedge((*end)[i]);
      MOD_COEDGE across;
      int jumped = 0;
      GetCoedgeAcross(c, coedge, 1, across, jumped);
      const MOD_FACE f = across.owner_face();
      if (f.isNULL() || f.analytic_type() != mil_surf_plane) continue;
      // The candidate's own end faces meet the wall at a concave edge by nature, so they are
      // excused.
      if (IsFaceInList(f.data(), c.endFaces1) || IsFaceInList(f.data(), c.endFaces2)) continue;
      // The unreduced class is compared here, so a smooth concave edge does not count.
      if (MidClass(coedge) == kConcave) return 1;
    }
  }
  if (HasEndFaceInteraction(c)) return 1;
  return HasOutwardSupport(c);
}

// Looks on each end face for edges where something rises, and weighs them by their distance from
// the mouth centre. Near ones obstruct; farther ones on an extended end face of a partial
// candidate set the interaction flag and leave the answer alone.
int FRHoleRecognizer::HasEndFaceInteraction(FRHoleCandidate& c) {
  AFRList<int> ends = c.endFaces1;
  ends.push(c.endFaces2);
  for (int i = 0; i < ends.num_entry(); ++i) {
    const MOD_FACE f(ends[i]);
    FRPosition centre;
    AFRList<int> mouth;
    double rho = -1.0;
    if (!GetEndFaceMouth(c, f, centre, rho, &mouth)) continue;
    const bool flagged = c.partial && IsFaceInList(f.data(), c.extendedEndFaces);
    const AFRList<int> coedges = CoedgesOfFace(f.data());
    for (int j = 0; j < coedges.num_entry(); ++j) {
      const MOD_COEDGE coedge(coedges[j]);
      if (mouth.find(coedge.data())) continue;
      // Both the direct neighbour and the face behind a fillet are looked at. If either belongs to
      // the hole, the edge is part of its own shape.
      const int beside = coedge.owner_face_partner().data();
      MOD_COEDGE across;
      int jumped = 0;
      GetCoedgeAcross(c, coedge, 1, across, jumped);
      const int reached = across.owner_face().data();
      const auto isHoleFace = [&c](int face) {
        return IsFaceInList(face, c.shellFaces) || IsFaceInList(face, c.endFaces1) ||
               IsFaceInList(face, c.endFaces2);
      };
      if (isHoleFace(beside) || isHoleFace(reached)) continue;
      if (GetReducedConvexity(coedge, MidClass(coedge)) == kConvex) continue;
      // With rho at 0.005, a rising edge 0.003 from the centre obstructs, while one at 0.02 can at
      // most set the flag.
      if (coedge.mid_pos().distance(centre) <= rho - FR_KERN_RESABS) return 1;
      if (flagged) c.interaction = 1;
    }
    MODENT_LIST outer, inner;
    f.all_coedges(&outer, &inner);
    for (int j = 0; j < inner.num_ents(); ++j) {
      const MOD_COEDGE coedge(inner.get(j));
      if (GetReducedConvexity(coedge, MidClass(coedge)) == kConvex) continue;
      // The tolerance is added here, so an inner edge exactly at the mouth radius obstructs too,
      // unlike in the loop above.
      if (coedge.mid_pos().distance(centre) <= rho + FR_KERN_RESABS) return 1;
      if (flagged) c.interaction = 1;
    }
  }
  return 0;
}

// The volume kind must be known first, because it decides which edges can belong to an end face.
// Both ends add to the one list of across coedges.
void FRHoleRecognizer::FindEndFaces(FRHoleCandidate& c) {
  FindEndFacesOfEnd(c, c.endCoedges1, c.endFaces1, c.supportEndFaces1);
  FindEndFacesOfEnd(c, c.endCoedges2, c.endFaces2, c.supportEndFaces2);
}

void FRHoleRecognizer::FindEndFacesOfEnd(FRHoleCandidate& c, const AFRList<int>& endCoedges,
                                         AFRList<int>& endFaces, AFRList<int>& supportFaces) {
  const double tol = m_controls.GetAngleTolerance();
  for (int i = 0; i < endCoedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(endCoedges[i]);
    // An open edge has no face behind it that could close or support the end.
    if (coedge.partner().isNULL()) continue;
    const int cls = GetReducedConvexity(coedge, MidClass(coedge));
    const int f3 = coedge.owner_face_partner().data();
    MOD_COEDGE across;
    int jumped = 0;
    GetCoedgeAcross(c, coedge, 1, across, jumped);
    const MOD_FACE f2 = across.owner_face();
    bool perpendicular = false;
    if (!f2.isNULL() && f2.analytic_type() == mil_surf_plane) {
      double angle = 0.0;
      if (c.axis.angle(GetPlanarNormal(f2), angle)) {
        // The plane's normal may point either way along the axis, so angles near 0 and near pi
        // both count as square to it.
        perpendicular = std::fabs(angle - fr::holes::detail::kPi) < tol || std::fabs(angle) < tol;
      }
    }
    // A hole's floor meets the wall at a concave edge, and a boss's top meets it at a convex one.
    bool fits = (c.volumeKind == 1 && cls == kConcave) || (c.volumeKind == 2 && cls == kConvex);
    // A mixed candidate has no single rule, so the wall normal at each edge picks the hole's or
    // the boss's.
    if (c.volumeKind == 3) {
      const FRPosition mid = coedge.mid_pos();
      const int side =
          GetSideSign(mid, GetFaceNormal(coedge.owner_face(), mid), c.axisPosition, c.axis);
      fits = (side == 1 && cls == kConcave) || (side == -1 && cls == kConvex);
    }
    if (perpendicular && fits) {
      endFaces.add(f2.data());
      if (jumped) supportFaces.add(f3);
      // These coedges are what GetEndFaceMouth later measures the mouth from.
      c.acrossCoedges.add(across.data());
    } else {
      if (f3) supportFaces.add(f3);
      if (!f2.isNULL()) supportFaces.add(f2.data());
    }
  }
  // One end face is enough to close the end, and the support faces gathered for it are dropped. An
  // end therefore finishes with end faces or with support faces, not both.
  if (endFaces.num_entry() > 0) supportFaces.clear();
}

int FRHoleRecognizer::EndTypeOf(const FRHoleCandidate& c, const AFRList<int>& endCoedges,
                                int current) {
  // An end without edges, where the surface closes on itself, counts as closed.
  if (endCoedges.num_entry() == 0) return 1;
  int reference = -1;
  MOD_COEDGE referenceCoedge;
  int referenceEdgeClass = -1;
  bool mixed = false;
  for (int i = 0; i < endCoedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(endCoedges[i]);
    const int cls = MidClass(coedge);
    // Straight smooth concave edges say nothing about the end, so they are left out of the vote.
    if (cls == kSmoothConcave && coedge.type() == mil_curve_line) continue;
    const int reduced = GetReducedConvexity(coedge, cls);
    if (reference < 0) {
      reference = reduced;
      referenceCoedge = coedge;
      referenceEdgeClass = cls;
      continue;
    }
    // The first counted edge sets the reference and the rest must agree. Convex, convex, concave
    // gives 3; all convex gives 2, an open end; all concave gives 1, a closed one.
    if (reduced != reference) {
      mixed = true;
      break;
    }
  }
  if (reference < 0) return -1;  // nothing counted
  if (mixed) return 3;
  if (reference == kConvex) return 2;
  if (reference == kConcave) {
    // A torus running smoothly into a cone continues the hole, so that end is open although its
    // edge is concave.
    if (IsToroidalKind(c.faceKind) && referenceEdgeClass == kSmoothConcave) {
      return referenceCoedge.owner_face_partner().analytic_type() == mil_surf_cone ? 2 : 1;
    }
    return 1;
  }
  // Edges that agree on being undetermined decide nothing, and the end keeps its present type.
  return current;
}

void FRHoleRecognizer::ComputeEndTypes(FRHoleCandidate& c) {
  const int t1 = EndTypeOf(c, c.endCoedges1, c.endType1);
  if (t1 < 0) return;  // no counted coedge: both ends stay as they are
  c.endType1 = t1;
  const int t2 = EndTypeOf(c, c.endCoedges2, c.endType2);
  if (t2 < 0) return;
  c.endType2 = t2;
}

// The axis is oriented before anything else is measured, because the later highest and lowest
// points are taken along it. The first end uses the axis and the second its opposite, so the
// maximum points outward at both ends.
void FRHoleRecognizer::ComputeExtents(FRHoleCandidate& c) {
  ComputeAxialExtents(c);
  OrientAxis(c);
  const bool mixed = c.volumeKind == 3;
  const auto faceBeyond = [&](const MOD_COEDGE& extreme, const FRPosition& max) {
    const MOD_FACE across = extreme.owner_face_partner();
    if (across.isNULL()) return 0;
    // A hole keeps the face across its outermost edge when that face's normal points away from the
    // axis, a boss when it points towards it, and a mixed candidate in either case. Otherwise 0 is
    // stored.
    const int side = GetSideSign(max, GetFaceNormal(across, max), c.axisPosition, c.axis);
    const bool beyond =
        (c.volumeKind == 1 && side == -1) || (c.volumeKind == 2 && side == 1) || mixed;
    return beyond ? across.data() : 0;
  };

  // An end without edges keeps the axial extent as both its maximum and its minimum.
  FRPosition max1 = c.upperExtent, min1 = c.upperExtent;
  MOD_COEDGE extreme1;
  if (c.endCoedges1.num_entry() > 0) {
    GetCoedgesMaxMinPoints(c.endCoedges1, c.axis, min1, max1, extreme1);
    c.faceBeyond1 = faceBeyond(extreme1, max1);
  }
  if (!mixed) {
    double best = c.upperExtent.distance(c.lowerExtent);
    for (int i = 0; i < c.endCoedges1.num_entry(); ++i) {
      const MOD_COEDGE coedge(c.endCoedges1[i]);
      if (GetReducedConvexity(coedge, MidClass(coedge)) != kConcave) continue;
      FRPosition highest, lowest;
      coedge.get_maxmin_points(c.axis, highest, lowest);
      const FRPosition foot = lowest.project(c.lowerExtent, c.axis);
      const double d = foot.distance(c.lowerExtent);
      // Concave edges at the first end pull the upper extent down to their lowest point. With the
      // lower extent at 0 and the upper at 10, edges reaching down to 7 and then 6 leave it at 6.
      if (d < best - FR_RESABS) {
        c.upperExtent = foot;
        best = d;
      }
    }
  }
  FRPosition max2 = c.lowerExtent, min2 = c.lowerExtent;
  MOD_COEDGE extreme2;
  if (c.endCoedges2.num_entry() > 0) {
    GetCoedgesMaxMinPoints(c.endCoedges2, -c.axis, min2, max2, extreme2);
    c.faceBeyond2 = faceBeyond(extreme2, max2);
  }
  c.firstEndMaxExtent = max1;
  c.firstEndMinExtent = min1;
  c.secondEndMaxExtent = max2;
  c.secondEndMinExtent = min2;
  AdjustEndExtents(c);

  if (IsConicalKind(c.faceKind) && c.secondValue > FR_RESABS) {
    // A tapered wall is described by its narrower end: 4 and 6 give 4. Radii equal within the
    // tolerance take the one at extent 1.
    c.radius = c.radiusAtExtent2 < c.radiusAtExtent1 - FR_KERN_RESABS ? c.radiusAtExtent2
                                                                      : c.radiusAtExtent1;
  }
  // The face across the outermost edge goes to the head of the list, so the first support face is
  // the one at the extreme point.
  if (c.supportEndFaces1.num_entry() > 1 && !extreme1.isNULL()) {
    MoveToHead(c.supportEndFaces1, extreme1.owner_face_partner().data());
  }
  if (c.supportEndFaces2.num_entry() > 1 && !extreme2.isNULL()) {
    MoveToHead(c.supportEndFaces2, extreme2.owner_face_partner().data());
  }
}

// Copies the candidate into a new feature and gives it the parameter block that suits its surface
// type. The classification and the extents must be finished by then, since nothing is recomputed
// here except the depth.
void FRHoleRecognizer::CreateHoleFeature(FRHoleCandidate& c, AFRList<FRHoleFeature*>& out) {
  auto* feature = new FRHoleFeature();
  out.push(feature);
  feature->SetEndCoedges1(c.endCoedges1);
  feature->SetEndCoedges2(c.endCoedges2);
  feature->SetShellFaces(c.shellFaces);
  feature->SetEndFaces1(c.endFaces1);
  feature->SetEndFaces2(c.endFaces2);
  feature->SetExtendedEndFaces(c.extendedEndFaces);
  feature->SetSupportEndFaces1(c.supportEndFaces1);
  feature->SetSupportEndFaces2(c.supportEndFaces2);
  feature->SetEndType1(c.endType1);
  feature->SetEndType2(c.endType2);
  feature->SetVolumeType(c.volumeKind);
  feature->SetPartialFlag(c.partial);
  feature->SetObstructionFlag(c.obstruction);
  feature->SetMarkFlag(c.partialSplit);

  int surfaceType = c.faceKind;
  // A cone without taper is a cylinder, so it is stored as type 1, or as type 2 for the spline
  // kind.
  if (IsConicalKind(c.faceKind) && std::fabs(c.secondValue) < FR_RESABS) {
    surfaceType = c.faceKind == FRHOLE_FACE_CONE ? 1 : 2;
  }
  feature->SetSurfaceType(surfaceType);

  FRHoleParam* block = nullptr;
  // Types 1 and 2 share the cone block with the cones, so straight walls carry a draft angle as
  // well.
  if (surfaceType >= 1 && surfaceType <= 4) {
    auto* cone = new FRHoleConeParam(feature);
    cone->SetDraftAngle(c.secondValue);
    block = cone;
  } else if (surfaceType == 5 || surfaceType == 6) {
    auto* torus = new FRHoleTorusParam(feature);
    torus->SetMinorRadius(c.secondValue);
    block = torus;
  } else if (surfaceType == 7 || surfaceType == 8) {
    // A sphere is stored as a torus whose major radius is 0: a radius of 0.005 becomes minor
    // radius 0.005 and radius 0. The candidate's own radius is cleared so that the shared
    // SetRadius call below writes the 0.
    auto* sphere = new FRHoleTorusParam(feature);
    sphere->SetMinorRadius(c.radius);
    c.radius = 0.0;
    block = sphere;
  } else {
    block = new FRHoleParam(feature);
  }
  feature->SetHoleParam(block);
  block->SetRadius(c.radius);
  block->SetAxis(c.axis);
  block->SetAxisPosition(c.axisPosition);
  block->SetFirstEndMaxExtent(c.firstEndMaxExtent);
  block->SetFirstEndMinExtent(c.firstEndMinExtent);
  block->SetSecondEndMaxExtent(c.secondEndMaxExtent);
  block->SetSecondEndMinExtent(c.secondEndMinExtent);
  block->SetFeatureUpperMaxExtent(c.upperExtent);
  block->SetFeatureLowerMaxExtent(c.lowerExtent);
  // The depth uses the upper extent after ComputeExtents has pulled it in, so it can be shorter
  // than the full wall.
  block->SetDepth(c.upperExtent.distance(c.lowerExtent));
  block->SetRadiusAtExtent1(c.radiusAtExtent1);
  block->SetRadiusAtExtent2(c.radiusAtExtent2);
  block->SetVolumeType(c.volumeKind);
  block->SetWrapAngle(c.wrapAngle);
  feature->SetFaceBeyondEnd1(&c.faceBeyond1);
  feature->SetFaceBeyondEnd2(&c.faceBeyond2);
}
