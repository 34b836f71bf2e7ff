/*
 * Decides which working faces may contribute to the profile, taking Z as the turning axis.
 * SelectCandidateFaces lets several tests add to one exclusion list: hole faces, faces that close
 * an inner loop, planes normal to the axis or set between walls, and faces of unknown surface
 * type. What is left goes out in input order. The Exclude methods return 1 whether or not they
 * exclude anything, so their outcome is read from the list. The tests on cones, normal planes and
 * revolved faces at the end are not part of this selection.
 */
#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/MillTurnHooks.h"

#include <cmath>
#include <vector>

namespace {

// Both senses count, because a plane's normal may point either way along the axis.
bool IsAxisDirection(const FRVector& v) {
  const FRVector z(0.0, 0.0, 1.0);
  return v == z || v == -z;
}

// Edge classes at a coedge's two ends; 8 (undetermined) when a reading fails.
void EndClasses(const MOD_COEDGE& coedge, int& atStart, int& atEnd) {
  const MILCoEdge c(coedge.data());
  // Preset so that a failed reading matches neither the concave nor the convex tests below.
  MILEdgeAngleType start = MIL_EDGE_UNDETERMINED, end = MIL_EDGE_UNDETERMINED;
  double angle = 0.0;
  (void)c.GetEdgeStartAngleType(start, angle);
  (void)c.GetEdgeEndAngleType(end, angle);
  atStart = start;
  atEnd = end;
}

}  // namespace

int AafrRevolveProfileBuilder::SelectCandidateFaces(const AFRList<int>& faces,
                                                    AFRList<int>* candidates) {
  if (!candidates) return 0;
  AFRList<int> excluded;
  (void)ExcludeHoleFaces(faces, excluded);
  // The exclusions are completed before any candidate is pushed: a face can be excluded through a
  // neighbour that comes later in the list.
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    (void)ExcludeInnerLoopNeighbours(face, excluded);
    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    (void)MILFace(face.data()).GetSurface().GetType(type);
    if (type == MIL_SURFACE_PLANE) {
      (void)ExcludePlanarFace(face, excluded);
    } else if (type == MIL_SURFACE_UNKNOWN) {
      excluded.add(face.data());
    }
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!excluded.find(faces[i])) candidates->push(faces[i]);
  }
  return 1;
}

int AafrRevolveProfileBuilder::ExcludeHoleFaces(const AFRList<int>& faces, AFRList<int>& excluded) {
  // Shell faces and both end faces of every hole among the faces.
  (void)fr::turn::RecognizeHoles(faces, fr::turn::TurnHoleRun::kCandidates,
                                 [&](const FRHoleFeature& hole) {
                                   AFRList<int> holeFaces;
                                   (void)hole.GetFeatureFaces(holeFaces, 0);
                                   excluded.add(holeFaces);
                                 });
  return 1;
}

// Excludes a plane normal to the axis at once, without reading its loops. Another plane goes out
// when two successive coedges of an outer loop are concave at both ends.
int AafrRevolveProfileBuilder::ExcludePlanarFace(const MOD_FACE& face, AFRList<int>& excluded) {
  FRPosition root;
  FRUnitVector normal;
  (void)face.get_analytic_plane_params(root, normal);
  if (IsAxisDirection(normal)) {
    excluded.add(face.data());
    return 1;
  }
  MDLEntList outer;
  (void)MILFace(face.data()).GetAllNDGLoops(&outer, nullptr);
  for (int l = 0; l < outer.GetNumEnts(); ++l) {
    MDLEntList coedges;
    (void)MILLoop(outer.GetAt(l)).GetAllCoEdges(coedges);
    const int n = coedges.GetNumEnts();
    bool previous = false, first = false, last = false;
    for (int i = 0; i < n; ++i) {
      int atStart = 0, atEnd = 0;
      EndClasses(MOD_COEDGE(coedges.GetAt(i)), atStart, atEnd);
      const bool doublyConcave = atStart == MIL_EDGE_CONCAVE && atEnd == MIL_EDGE_CONCAVE;
      // A floor between two walls: two concave corners in a row.
      if (doublyConcave && previous) {
        excluded.add(face.data());
        return 1;
      }
      if (i == 0) first = doublyConcave;
      if (i == n - 1) last = doublyConcave;
      previous = doublyConcave;
    }
    // The loop is closed, so its last and first coedges are neighbours too. With four coedges
    // flagged yes, no, no, yes, the scan above finds no pair, but this test does. In a loop of one
    // coedge, first and last are the same, so that coedge alone is enough.
    if (n > 0 && first && last) {
      excluded.add(face.data());
      return 1;
    }
  }
  return 1;
}

// Looks across the convex edges of the face's inner loops. The faces found there need not be in
// the input list; excluding such a face changes nothing, since candidates are drawn from the
// input.
int AafrRevolveProfileBuilder::ExcludeInnerLoopNeighbours(const MOD_FACE& face,
                                                          AFRList<int>& excluded) {
  MDLEntList inner;
  (void)MILFace(face.data()).GetAllNDGLoops(nullptr, &inner);
  for (int l = 0; l < inner.GetNumEnts(); ++l) {
    MDLEntList coedges;
    (void)MILLoop(inner.GetAt(l)).GetAllCoEdges(coedges);
    for (int i = 0; i < coedges.GetNumEnts(); ++i) {
      const MOD_COEDGE coedge(coedges.GetAt(i));
      int atStart = 0, atEnd = 0;
      EndClasses(coedge, atStart, atEnd);
      if (atStart != MIL_EDGE_CONVEX || atEnd != MIL_EDGE_CONVEX) continue;
      // A face sitting in the hole of this one (a dimple, a blind point) has no outer loop
      // but the one it shares with this face's inner loop.
      const MOD_FACE across = coedge.owner_face_partner();
      if (across.isNULL()) continue;
      MODENT_LIST outerLoops, innerLoops;
      across.all_loops(outerLoops, innerLoops);
      const int shared = coedge.partner().loop().data();
      // Counts the outer loops of the face across other than the shared one. With two outer loops,
      // one of them shared, remaining is 1 and the face stays; with the shared one alone it is 0
      // and the face goes.
      int remaining = 0;
      for (int k = 0; k < outerLoops.num_ents(); ++k) {
        if (outerLoops.get(k) != shared) ++remaining;
      }
      if (remaining == 0) excluded.add(across.data());
    }
  }
  return 1;
}

int AafrRevolveProfileBuilder::IsPlaneNormalToAxis(const MOD_FACE& face) {
  FRPosition root;
  FRUnitVector normal;
  const MOD_SURFACE surface = face.geometry();
  // The normal is looked at only after the surface has proved to be a plane; a null or other
  // surface gives 0.
  return !surface.isNULL() && surface.get_plane_params(root, normal) == 1 && IsAxisDirection(normal)
             ? 1
             : 0;
}

// Excludes a conical face whose normal points towards its own axis. A face without simplified cone
// parameters is left alone.
int AafrRevolveProfileBuilder::ExcludeInwardConicalFace(const MOD_FACE& face,
                                                        AFRList<int>& excluded) {
  FRPosition point;
  double radius = 0.0, halfAngle = 0.0;
  FRUnitVector axis;
  if (MILFace(face.data()).GetSimplifiedConeParams(point, radius, halfAngle, axis).GetStatus() !=
      MIL_STATUS_OK) {
    return 1;
  }
  const FRPosition sample = face.getPointOnFace();
  const FRUnitVector outward = normalise(sample - sample.project(point, axis));
  // For a sample at (5,0,0) on a cone about Z, outward is (1,0,0); a normal of (-1,0,0) gives -1,
  // so the face looks inwards and is excluded.
  if ((face.normal(sample) % outward) < 0.0) excluded.add(face.data());
  return 1;
}

// Applies to a face that is accepted and not excluded, and is a torus or a surface simplified to a
// revolve. Answers 1 when the midpoints of its coedges lie at different heights along Z.
int AafrRevolveProfileBuilder::IsRevolvedFaceOffAxis(const MOD_FACE& face,
                                                     const MOD_FACE& /*parent*/,
                                                     const AFRList<int>& excluded,
                                                     const AFRList<int>& accepted) {
  if (!accepted.find(face.data()) || excluded.find(face.data())) return 0;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType(type, simplified);
  const bool revolved = type == MIL_SURFACE_TORUS || (simplified && type == MIL_SURFACE_REVOLVE);
  if (!revolved) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  const FRPosition origin;
  const FRVector z(0.0, 0.0, 1.0);
  // Projection on Z leaves only the height, compared with that of the first coedge. Midpoints at z
  // = 10 and z = 12 give 1; with fewer than two coedges there is nothing to compare and the answer
  // is 0.
  for (int i = 1; i < outer.num_ents(); ++i) {
    const FRPosition a = MOD_COEDGE(outer.get(0)).mid_pos().project(origin, z);
    const FRPosition b = MOD_COEDGE(outer.get(i)).mid_pos().project(origin, z);
    if (!POSEQ(a, b, FR_KERN_RESABS)) return 1;
  }
  return 0;
}
