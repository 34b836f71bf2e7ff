/*
 * Turns the faces of a solid into hole features. The face loop takes the head of a shrinking list,
 * finds its surface class and fills one FRHoleCandidate with shell faces, end coedges and a wrap
 * angle. Spherical seeds have their own routine, other seeds are split by their number of outer
 * loops, and both paths meet in RunCommonTail, which classifies, filters and creates the feature.
 * Surface classes are cached as attributes on the faces, and RecognizeBody removes them after its
 * loop; RecognizeFaces called directly leaves them in place.
 */
#include "holes/FRHoleRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleMessages.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLSurface.h"

using fr::holes::detail::CoedgesOfLoop;
using fr::holes::detail::kFullTurn;

FRHoleRecognizer::FRHoleRecognizer() = default;

FRHoleRecognizer::FRHoleRecognizer(const FRHoleRecogControls& controls) { Init(controls); }

void FRHoleRecognizer::Init(const FRHoleRecogControls& controls) {
  m_controls = controls;
  // Cleared first, so that a second Init without a setup direction does not keep the earlier one.
  m_setupDirection = FRUnitVector();
  const FRVector setup = controls.GetSetupDirection();
  if (!(setup == FRNullVector)) m_setupDirection = normalise(setup);
}

// The answer is always 1; the outcome is in kind. FRHOLE_FACE_NONE is cached like the other kinds,
// so an unsuitable face is not queried again while its attribute lives.
int FRHoleRecognizer::GetFaceKind(const MOD_FACE& face, int& kind) {
  if (FRHoleFaceAttribute* cached = FindHoleFaceKindAttribute(face.entity())) {
    kind = cached->GetFaceKind();
    return 1;
  }
  // The query's result is ignored: if it writes nothing, the unknown type falls to the default
  // case and gives FRHOLE_FACE_NONE.
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType(type, simplified);
  switch (type) {
    case MIL_SURFACE_CONE:
      kind = simplified ? FRHOLE_FACE_SPLINE_CONE : FRHOLE_FACE_CONE;
      break;
    case MIL_SURFACE_TORUS:
      kind = simplified ? FRHOLE_FACE_SPLINE_TORUS : FRHOLE_FACE_TORUS;
      break;
    case MIL_SURFACE_SPHERE:
      kind = simplified ? FRHOLE_FACE_SPLINE_SPHERE : FRHOLE_FACE_SPHERE;
      break;
    case MIL_SURFACE_REVOLVE:
      // Only a simplified surface of revolution gets a kind of its own; one reported without
      // simplification counts as no hole surface.
      kind = simplified ? FRHOLE_FACE_REVOLVE : FRHOLE_FACE_NONE;
      break;
    default:
      kind = FRHOLE_FACE_NONE;
      break;
  }
  (void)AttachHoleFaceKind(face, kind);
  return 1;
}

int FRHoleRecognizer::GetFaceParams(const MOD_FACE& face, int kind, double& radius, double& second,
                                    FRUnitVector& axis, FRPosition& axisPosition) const {
  // The outputs are reset before the guards, so a caller that ignores a 0 answer still reads zeros
  // and not stale values.
  radius = 0.0;
  second = 0.0;
  axis = FRUnitVector();
  axisPosition = FRPosition();
  if (face.isNULL() || kind <= 0 || kind > 9) return 0;
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return 0;
  // A failed query leaves zeros, which the candidate's later tests drop.
  switch (kind) {
    // From here to kind 8, odd kinds read the exact surface and even kinds ask the face for its
    // analytic equivalent.
    case 1:
    case 3:
      (void)surface.get_cyl_params(axisPosition, radius, second, axis);
      break;
    case 2:
    case 4:
      (void)face.get_analytic_cyl_params(axisPosition, radius, second, axis);
      break;
    case 5:
      (void)surface.get_torus_params(axisPosition, radius, second, axis);
      break;
    case 6:
      (void)face.get_analytic_torus_params(axisPosition, radius, second, axis);
      break;
    // A sphere has no axis of its own, so axis and second stay zero for kinds 7 and 8.
    case 7:
      (void)surface.get_sphere_params(axisPosition, radius);
      break;
    case 8:
      (void)face.get_analytic_sphere_params(axisPosition, radius);
      break;
    // The guard above leaves only kind 9 for this case; it yields an axis and a position, while
    // both radii stay zero.
    default:
      (void)MILFace(face.data()).GetSimplifiedRevolveParams(axis, axisPosition);
      break;
  }
  return 1;
}

FRUnitVector FRHoleRecognizer::GetFaceNormal(const MOD_FACE& face,
                                             const FRPosition& position) const {
  return face.normal(position);
}

FRUnitVector FRHoleRecognizer::GetPlanarNormal(const MOD_FACE& face) const {
  return face.planar_normal();
}

// Compares the normal with the direction from p straight to the axis. With the z axis and p = (5,
// 0, 0), that direction is (-1, 0, 0): a normal of (-1, 0, 0) gives cosine 1 and the answer 1, a
// normal of (1, 0, 0) gives -1, and a normal along z gives 0.
int FRHoleRecognizer::GetSideSign(const FRPosition& p, const FRVector& n,
                                  const FRPosition& axisPosition, const FRVector& axis) const {
  const FRPosition q = p.project(axisPosition, axis);
  const FRVector u = normalise(q - p);
  const double cosine = normalise(n) % u;
  if (cosine > FR_RESABS) return 1;
  if (cosine < -FR_RESABS) return -1;
  return 0;
}

// A zero tag means no face and is never found, even if the list holds a zero.
int FRHoleRecognizer::IsFaceInList(int face, const AFRList<int>& faces) {
  return face != 0 && faces.find(face) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Drivers and the face loop.

int FRHoleRecognizer::RecognizeBody(int body, AFRList<FRHoleFeature*>& out) {
  const MOD_BODY handle(body);
  MODENT_LIST all;
  handle.all_faces(all);
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  const int result = RecognizeFaces(faces, out);
  // Must follow the loop, because the cached kinds are reused while later seeds are handled.
  RemoveHoleFaceKinds(handle);
  return result;
}

// The list is taken by value, since the loop and the rules below consume it; the caller's list
// stays whole.
int FRHoleRecognizer::RecognizeFaces(AFRList<int> faces, AFRList<FRHoleFeature*>& out) {
  using namespace FRHoleCallBackRows;
  int count = faces.num_entry();
  if (!m_progress.Notify(FRHOLE_CHAINS_TO_PROCESS, &count)) return 0;
  while (faces.num_entry() > 0) {
    int face = faces[0];
    if (!m_progress.Notify(FRHOLE_FACE_PROCESSED, &face)) break;
    faces.remove_index(0);
    // The callback is handed the last entry of out, which relies on RecognizeFace answering 1 only
    // when it has just appended a feature.
    if (RecognizeFace(MOD_FACE(face), faces, out) &&
        !m_progress.Notify(FRHOLE_POST_FEATURE_RECOG, out[out.num_entry() - 1])) {
      break;
    }
  }
  // Combining needs the features of the whole loop, so it comes last. It also runs on what was
  // found so far when the host stops the loop midway.
  if (m_controls.GetCombineDisconnectedHolesFlag()) CombineDisconnectedHoles(out);
  return 1;
}

int FRHoleRecognizer::RecognizeFace(const MOD_FACE& face, AFRList<int>& remaining,
                                    AFRList<FRHoleFeature*>& out) {
  FRHoleCandidate c;
  int kind = 0;
  (void)GetFaceKind(face, kind);
  if (kind == FRHOLE_FACE_NONE || kind == FRHOLE_FACE_REVOLVE) return 0;
  c.faceKind = kind;
  if (fr::holes::IsSphericalKind(kind)) {
    if (!m_controls.GetRecognizeSphericalHolesFlag()) return 0;
    if (!RecognizeSphericalSegment(face, remaining, c)) return 0;
    return RunCommonTail(c, out);
  }
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  int ok = 0;
  // Faces with no outer loop, or with three or more, match neither rule and are passed over.
  if (outer.num_ents() == 2) {
    ok = ApplyTwoLoopRule(face, remaining, c);
  } else if (outer.num_ents() == 1) {
    ok = ApplyOneLoopRule(face, remaining, c);
  }
  return ok ? RunCommonTail(c, out) : 0;
}

int FRHoleRecognizer::ApplyTwoLoopRule(const MOD_FACE& face, AFRList<int>& remaining,
                                       FRHoleCandidate& c) {
  AFRList<int> group;
  MOD_LOOP loop1, loop2;
  if (m_controls.GetVertexPropagationFlag()) {
    GrowSameGeometryFaces(face, group);
    GetGroupEndLoops(group, loop1, loop2);
    // The grown faces are claimed here, before the tests below, so they do not seed again even if
    // this candidate is refused. Without growing, the group is just the seed, which the loop has
    // already removed.
    remaining.remove(group);
  } else {
    group.push(face.data());
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    loop1 = MOD_LOOP(outer.get(0));
    loop2 = MOD_LOOP(outer.get(1));
  }
  c.region = std::make_unique<FRRegion>(group);
  if (!m_controls.GetAllowNonManifoldFlag() && c.region->IsNonManifold()) return 0;
  c.shellFaces = group;
  // A toroidal band needs at least one boundary that runs right round the axis; conical faces are
  // accepted on their two loops alone.
  if (fr::holes::IsToroidalKind(c.faceKind)) {
    const AFRList<FRBoundary*>& boundaries = c.region->GetOuterLoops();
    int full = 0;
    for (int i = 0; i < boundaries.num_entry(); ++i) {
      if (IsFullTurn(GetBoundaryWrapAngle(boundaries[i], c))) ++full;
    }
    if (full == 0) return 0;
  }
  c.endCoedges1 = CoedgesOfLoop(loop1);
  c.endCoedges2 = CoedgesOfLoop(loop2);
  c.wrapAngle = kFullTurn;
  return 1;
}

// On a 0 answer the candidate already holds the group and its region, so the caller has to drop
// it.
int FRHoleRecognizer::StartShellGroup(const MOD_FACE& face, FRHoleCandidate& c,
                                      AFRList<int>& group) {
  group.push(face.data());
  if (m_controls.GetGrowSameSurfaceFlag() == 1) {
    AFRList<int> rejected;
    GrowSameSurfaceGroup(face, group, rejected);
  }
  c.shellFaces.push(group);
  c.region = std::make_unique<FRRegion>(group);
  return m_controls.GetAllowNonManifoldFlag() || !c.region->IsNonManifold() ? 1 : 0;
}

int FRHoleRecognizer::ApplyOneLoopRule(const MOD_FACE& face, AFRList<int>& remaining,
                                       FRHoleCandidate& c) {
  AFRList<int> group;
  if (!StartShellGroup(face, c, group)) return 0;
  const AFRList<FRBoundary*>& boundaries = c.region->GetOuterLoops();
  if (boundaries.num_entry() == 0) return 0;
  AFRList<FRBoundary*> full;
  for (int i = 0; i < boundaries.num_entry(); ++i) {
    if (IsFullTurn(GetBoundaryWrapAngle(boundaries[i], c))) full.push(boundaries[i]);
  }
  // Claimed only now: a group refused above leaves its grown faces in the list as later seeds,
  // while one refused below has used them up.
  remaining.remove(group);
  const bool toroidal = fr::holes::IsToroidalKind(c.faceKind);
  if (toroidal && boundaries.num_entry() == 2 && full.num_entry() == 0) return 0;
  // This flag says that a single full boundary is enough because the other end closes on itself.
  // Toroidal faces have it at once; a conical seed needs an apex found on each of its outer loops,
  // and one failure clears it.
  bool conical = toroidal;
  if (fr::holes::IsConicalKind(c.faceKind)) {
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    conical = outer.num_ents() > 0;
    for (int i = 0; i < outer.num_ents(); ++i) {
      FRPosition apex;
      if (MILLoop(outer.get(i)).GetConeApexPos(apex).GetValue() != 1) {
        conical = false;
        break;
      }
    }
  }
  if (full.num_entry() >= 3) {
    return SelectEndBoundaries(full, c);
  }
  // Two half cylinders grown into one group leave two full circles, one for each end. A cone
  // running to its apex leaves one, which becomes end 2. A lone half cylinder leaves none and is
  // split as a partial segment.
  if (full.num_entry() == 2) return SetEndsFromFullBoundaries(full[0], full[1], c);
  if (full.num_entry() == 1 && conical) return SetEndsFromFullBoundaries(full[0], nullptr, c);
  return SplitPartial(boundaries, c);
}

int FRHoleRecognizer::SetEndsFromFullBoundaries(const FRBoundary* first, const FRBoundary* second,
                                                FRHoleCandidate& c) {
  if (!first) return 0;
  if (second) {
    c.endCoedges1.clear();
    first->GetBoundaryCoedges(c.endCoedges1);
    c.endCoedges2.clear();
    second->GetBoundaryCoedges(c.endCoedges2);
    c.wrapAngle = kFullTurn;
    return 1;
  }
  // End 1 is not touched and stays empty, as it was in the new candidate.
  c.endCoedges2.clear();
  first->GetBoundaryCoedges(c.endCoedges2);
  c.wrapAngle = GetBoundaryWrapAngle(first, c);
  return 1;
}

// Divides the single boundary of a segment that does not close round the axis into two ends. The
// coedges running along the wall belong to neither end.
int FRHoleRecognizer::SplitPartial(const AFRList<FRBoundary*>& boundaries, FRHoleCandidate& c) {
  SelectPartialBoundary(boundaries, c);
  if (!c.partialBoundary) return 0;
  FRUnitVector axis;
  FRPosition axisPosition;
  FirstShellAxis(c, axis, axisPosition);
  if (c.partialBoundary->GetNumFins() < 2) return 0;

  AFRList<int> end1, end2;
  if (m_controls.GetMixedTypeHoleFlag() && IsMixedTorusBoundary(c)) {
    SplitTorusBoundaryEnds(c, end1, end2);
  }
  // The toroidal split counts only if it filled both ends; otherwise the axial search below
  // decides.
  if (end1.num_entry() > 0 && end2.num_entry() > 0) {
    c.endCoedges1 = end1;
    c.endCoedges2 = end2;
  } else {
    // Each fin's axial centre: the mean of its start, end and middle projected on the axis.
    AFRList<FRFin*> fins;
    c.partialBoundary->GetFins(fins);
    std::vector<int> coedges;
    std::vector<FRPosition> centres;
    for (int i = 0; i < fins.num_entry(); ++i) {
      if (!fins[i]) continue;
      const MOD_COEDGE coedge = fins[i]->GetCoedge();
      if (coedge.isNULL()) continue;
      // On a wall from z = 0 to z = 10, a rim arc at the top projects to 10 three times and its
      // centre is 10, while a straight side edge gives (0 + 10 + 5) / 3 = 5. Rims thus lie at the
      // extremes and sides between them.
      const FRPosition a = coedge.start_pos().project(axisPosition, axis);
      const FRPosition b = coedge.end_pos().project(axisPosition, axis);
      const FRPosition m = coedge.mid_pos().project(axisPosition, axis);
      centres.push_back(FRPosition((a.x() + b.x() + m.x()) / 3.0, (a.y() + b.y() + m.y()) / 3.0,
                                   (a.z() + b.z() + m.z()) / 3.0));
      coedges.push_back(coedge.data());
    }
    if (coedges.empty()) return 0;
    size_t first = 0, second = 0;
    double best = 0.0;
    for (size_t i = 0; i < centres.size(); ++i) {
      for (size_t j = i + 1; j < centres.size(); ++j) {
        const double d = centres[i].distance(centres[j]);
        // For centres 10, 5, 0, 5 the pair 10 and 0 wins. The margin keeps the first of equally
        // distant pairs. If no pair is apart, both indices stay 0 and one coedge serves as both
        // ends.
        if (d > best + FR_KERN_RESABS) {
          best = d;
          first = i;
          second = j;
        }
      }
    }
    c.endCoedges1.clear();
    c.endCoedges2.clear();
    c.endCoedges1.push(coedges[first]);
    c.endCoedges2.push(coedges[second]);
    const FRPosition centre1 = centres[first];
    const FRPosition centre2 = centres[second];
    // A rim may consist of several edges, so coedges sharing an extreme centre join that end.
    // Coinciding centres would put them all in end 1, hence the test.
    if (!POSEQ(centre1, centre2, FR_KERN_RESABS)) {
      for (size_t i = 0; i < coedges.size(); ++i) {
        if (POSEQ(centres[i], centre1, FR_KERN_RESABS)) {
          c.endCoedges1.add(coedges[i]);
        } else if (POSEQ(centres[i], centre2, FR_KERN_RESABS)) {
          c.endCoedges2.add(coedges[i]);
        }
      }
    }
    // The end nearer the recorded on-axis point loses its coedges; on a tie it is end 1. With the
    // point at 0 and centres at 10 and 0, end 2 is emptied.
    if (c.onAxis) {
      if (c.onAxisPoint.distance(centre2) + FR_KERN_RESABS < c.onAxisPoint.distance(centre1)) {
        c.endCoedges2.clear();
      } else {
        c.endCoedges1.clear();
      }
    }
  }
  c.partial = 1;
  c.partialSplit = 1;
  c.wrapAngle = GetBoundaryWrapAngle(c.partialBoundary.get(), c);
  return 1;
}

// The order matters: the volume kind decides which filters apply, and the filters must all pass
// before a feature is created.
int FRHoleRecognizer::RunCommonTail(FRHoleCandidate& c, AFRList<FRHoleFeature*>& out) {
  ComputeVolumeKind(c);
  if (!CheckSetupDirection(c)) return 0;
  if (c.volumeKind == 0) return 0;
  if (c.volumeKind == 3 && !m_controls.GetMixedTypeHoleFlag()) return 0;
  if (c.volumeKind == 2) {
    // Partial bosses have a control of their own, so the general boss flag does not admit them.
    const int allowed = c.partial ? m_controls.GetPartialBossesFlag() : m_controls.GetBossFlag();
    if (!allowed) return 0;
  }
  FindEndFaces(c);
  FindExtendedEndFaces(c);
  if (c.volumeKind == 1) {
    if (c.partial && !CheckPartialSupport(c)) return 0;
    const int obstructed = HasObstruction(c);
    if (obstructed && !m_controls.GetHolesWithProtrusionsFlag()) return 0;
    // Read after HasObstruction, which may change the candidate; keep the two in this order.
    if (c.interaction && !m_controls.GetPartialHolesWithInteractionsFlag()) return 0;
    c.obstruction = obstructed;
  }
  ComputeEndTypes(c);
  ComputeExtents(c);
  if (!CheckUpperLimitDiameter(c)) return 0;
  CreateHoleFeature(c, out);
  return 1;
}
