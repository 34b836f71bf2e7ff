// Pocket axis and extrusion type, and the edges between neighbouring walls.

#include "param/FRPocketParameterizer.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/detail/FaceLists.h"

#include <algorithm>
#include <cmath>

using fr::param::detail::AdjacentFaces;
using fr::param::detail::ClampedAcos;
using fr::param::detail::CoedgesOf;
using fr::param::detail::FirstPlanarFace;
using fr::param::detail::IsNullVector;
using fr::param::detail::IsPlanar;
using fr::param::detail::Minus;
using fr::param::detail::OuterCoedgesOf;
using fr::param::detail::PlanarNormal;
using fr::param::detail::Union;

namespace {

// The largest of the angles, a later one replacing it only when larger by FR_RESABS.
struct LargestAngle {
  // Tells "no angle yet" from a largest angle of 0. With nothing offered, value stays 0.0, and
  // CheckIsExtrude then compares the side edges against that zero.
  bool any = false;
  double value = 0.0;
  void Offer(double angle) {
    if (!any || angle > value + FR_RESABS) value = angle;
    any = true;
  }
};

// The face's extrusion axis by its simplified kind: a cone's or cylinder's axis, a torus's
// axis or an extrusion's direction; false when the kind is none of these or the call fails.
bool ExtrusionAxis(const MOD_FACE& face, bool torusAllowed, FRUnitVector& axis) {
  const MILFace mil(face.data());
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  if (mil.GetSimplifiedSurfaceType2(kind, simplified).GetStatus() != MIL_STATUS_OK) return false;
  FRPosition point;
  // The parameter calls need a and b as outputs, but their values are not used here; only the axis
  // and the status count.
  double a = 0.0, b = 0.0;
  switch (kind) {
    case MIL_SURFACE_CONE:
      return mil.GetSimplifiedConeParams(point, a, b, axis).GetStatus() == MIL_STATUS_OK;
    case MIL_SURFACE_TORUS:
      return torusAllowed &&
             mil.GetSimplifiedTorusParams(point, a, b, axis).GetStatus() == MIL_STATUS_OK;
    case MIL_SURFACE_EXTRUDE:
      return mil.GetSimplifiedExtrudeParams(axis, a).GetStatus() == MIL_STATUS_OK;
    default:
      return false;
  }
}

}  // namespace

// Goes through the walls until one fails or runs skew, so at most one of the two counters is ever
// set. Each curved wall must yield an axis, pass an edge test against it and be parallel to the
// axis held so far. The axis is dependable only for the extruded answer: a failure may leave it
// null or holding an earlier wall's axis.
FRPocketExtrusionType FRPocketParameterizer::CheckIsExtrude(const AFRList<int>& faces,
                                                            FRUtilPocketFeature* feature,
                                                            FRUnitVector* axis) {
  if (!feature || !axis) return FR_POCKET_NOT_EXTRUDED;
  const AFRList<int> ends =
      Union(Union(feature->GetEndFilletFaces(), feature->GetCreatedEndFaces()),
            feature->GetSharedEndFaces());
  const AFRList<int>& fillets = feature->GetShellFilletFaces();
  const AFRList<int>& sharedShell = feature->GetSharedShellFaces();
  bool allPlanar = true;
  int failures = 0, skew = 0;
  for (int i = 0; i < faces.num_entry() && failures == 0 && skew == 0; ++i) {
    const MOD_FACE face(faces[i]);
    // Shared walls are passed over even when curved, so a list of nothing but shared and planar
    // walls, or an empty one, answers FR_POCKET_PLANAR_WALLS.
    if (sharedShell.find(faces[i]) || IsPlanar(face)) continue;
    allPlanar = false;
    FRUnitVector faceAxis;
    if (!ExtrusionAxis(face, true, faceAxis) || IsNullVector(faceAxis)) {
      ++failures;
      break;
    }
    LargestAngle side, end;
    const AFRList<int> coedges = CoedgesOf(face);
    for (int c = 0; c < coedges.num_entry(); ++c) {
      const MOD_COEDGE coedge(coedges[c]);
      const int across = coedge.owner_face_partner().data();
      // The absolute value folds the angle into 0 to pi/2, so the direction of the coedge does not
      // matter: 0 runs along the axis, pi/2 square to it.
      const double angle = ClampedAcos(std::fabs(coedge.mid_tangent() % faceAxis));
      // Edges towards another wall or fillet are tested first, so a face in both groups counts as
      // a side. Edges towards any other face are ignored.
      if (fillets.find(across) || faces.find(across) || sharedShell.find(across)) {
        side.Offer(angle);
      } else if (ends.find(across)) {
        end.Offer(angle);
      }
    }
    // A swept wall has side edges along the axis and end edges across it. A cylinder with straight
    // sides gives side 0 and end pi/2 and passes; side pi/2 with end 0 fails. With no end edges
    // the end value is 0, so a side edge leaning by more than the tolerance is enough to fail.
    if (end.value + FR_RESABS < side.value) {
      *axis = FRNullUnitVector;
      ++failures;
      break;
    }
    // An axis passed in serves as the reference; otherwise the first curved wall supplies it.
    // Opposite directions count as parallel, so the sign is whatever that surface gave.
    if (IsNullVector(*axis)) {
      *axis = faceAxis;
    } else if (parallel(*axis, faceAxis) == 0) {
      ++skew;
    }
  }
  if (allPlanar) {
    if (IsNullVector(*axis)) (void)ComputeNormalSumForPlanarShellFaces(feature, axis);
    return FR_POCKET_PLANAR_WALLS;
  }
  if (failures) return FR_POCKET_NOT_EXTRUDED;
  return skew ? FR_POCKET_SKEW_EXTRUSIONS : FR_POCKET_EXTRUDED;
}

// Unlike the pointer form, this neither accepts a torus nor looks at the edges, and the caller's
// axis is not changed.
FRPocketExtrusionType FRPocketParameterizer::CheckIsExtrude(const AFRList<int>& faces,
                                                            FRUtilPocketFeature* feature,
                                                            FRUnitVector axis) {
  if (!feature) return FR_POCKET_NOT_EXTRUDED;
  const AFRList<int>& sharedShell = feature->GetSharedShellFaces();
  bool allPlanar = true, failed = false;
  for (int i = 0; i < faces.num_entry() && !failed; ++i) {
    const MOD_FACE face(faces[i]);
    if (sharedShell.find(faces[i]) || IsPlanar(face)) continue;
    allPlanar = false;
    FRUnitVector faceAxis;
    // The order matters: faceAxis is filled by the first call, and the later tests read it only if
    // that succeeded.
    failed = !ExtrusionAxis(face, false, faceAxis) || IsNullVector(faceAxis) ||
             parallel(faceAxis, axis) == 0;
  }
  if (allPlanar) return FR_POCKET_PLANAR_WALLS;
  return failed ? FR_POCKET_NOT_EXTRUDED : FR_POCKET_EXTRUDED;
}

// Takes the axis from curved walls when they agree on one, else estimates it from the floor normal
// or from the edges between walls. The caller must go by the returned value, since skew walls
// answer 0 with the first wall's axis still in place.
int FRPocketParameterizer::GetPocketAxis(FRUtilPocketFeature* feature, FRUnitVector* axis) {
  if (!feature || !axis) return 0;
  const AFRList<int> cs = Minus(feature->GetCreatedShellFaces(), feature->GetShellFilletFaces());
  const AFRList<int> ss = Minus(feature->GetSharedShellFaces(), feature->GetShellFilletFaces());
  const AFRList<int> ce = Minus(feature->GetCreatedEndFaces(), feature->GetEndFilletFaces());
  const AFRList<int> se = Minus(feature->GetSharedEndFaces(), feature->GetEndFilletFaces());
  const AFRList<int> shell = Union(cs, ss);
  const AFRList<int> ends = Union(ce, se);
  *axis = FRNullUnitVector;
  if (shell.num_entry() == 0 || ends.num_entry() == 0) return 0;

  // Zero means no planar created end face, so againstFloor may be called only after testing floor.
  const int floor = FirstPlanarFace(ce);
  auto againstFloor = [&] { return -PlanarNormal(MOD_FACE(floor)); };
  switch (CheckIsExtrude(shell, feature, axis)) {
    case FR_POCKET_EXTRUDED:
      // A surface's axis has an arbitrary sign, so the floor decides it: floor normal (0,0,1) and
      // axis (0,0,1) give a product of 1, and the axis becomes (0,0,-1). Without a planar floor
      // the sign stays as found.
      if (floor && PlanarNormal(MOD_FACE(floor)) % *axis > FR_RESABS) *axis = -*axis;
      return 1;
    case FR_POCKET_SKEW_EXTRUSIONS:
      return 0;
    default:
      break;
  }
  // Planar and unreadable walls both arrive here. The axis is cleared next, which drops any normal
  // sum or partial result left by CheckIsExtrude.
  const int leaning = CheckShellFaceEndFaceAngle(cs, ends);
  *axis = FRNullUnitVector;
  const int parallelEnds = AreAllPlanarFacesParallel(ends);
  if ((leaning || parallelEnds) && ce.num_entry() > 0) {
    if (floor) {
      *axis = againstFloor();
    } else {
      (void)ComputeCoedgeSum(feature, axis);
    }
  } else {
    (void)ComputeCoedgeSum(feature, axis);
    // The edge sum may come out null, for instance when no two walls share an edge; the floor
    // normal is then the last resort.
    if (IsNullVector(*axis) && ce.num_entry() > 0 && floor) *axis = againstFloor();
  }
  return IsNullVector(*axis) ? 0 : 1;
}

// The two flags start afresh for each end face, because leaning in or out has meaning only against
// one normal. Curved faces are skipped, so with no planar pair to compare the answer is 1.
int FRPocketParameterizer::CheckShellFaceEndFaceAngle(const AFRList<int>& shellFaces,
                                                      const AFRList<int>& endFaces) {
  for (int e = 0; e < endFaces.num_entry(); ++e) {
    const MOD_FACE end(endFaces[e]);
    if (!IsPlanar(end)) continue;
    const FRUnitVector endNormal = PlanarNormal(end);
    bool in = false, out = false;
    for (int s = 0; s < shellFaces.num_entry(); ++s) {
      const MOD_FACE shell(shellFaces[s]);
      if (!IsPlanar(shell)) continue;
      // Positive when the normals are less than a right angle apart. For end normal (0,0,1), a
      // wall normal (0.6,0,0.8) gives about 0.93 and sets in, (0.6,0,-0.8) gives -0.93 and sets
      // out, and an upright wall gives 0 and sets neither.
      const double d = FR_PI / 2.0 - ClampedAcos(endNormal % PlanarNormal(shell));
      if (d > FR_RESABS) in = true;
      if (d < -FR_RESABS) out = true;
      if (in && out) return 0;
    }
  }
  return 1;
}

int FRPocketParameterizer::AreAllPlanarFacesParallel(const AFRList<int>& faces) {
  int answer = 0, planarCount = 0;
  FRUnitVector reference;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!IsPlanar(face)) continue;
    const FRUnitVector normal = PlanarNormal(face);
    if (++planarCount == 1) {
      reference = normal;
      continue;
    }
    // Comparing with the first normal alone is enough, and opposite normals pass as parallel. A
    // single planar face never gets here, so it answers 0.
    if (parallel(reference, normal) == 0) return 0;
    answer = 1;
  }
  return answer;
}

// On walls with an even draft the sideways parts cancel and the common lean remains: (0.6,0,0.8)
// and (-0.6,0,0.8) add up to (0,0,1.6), giving (0,0,1). Each face counts once, whatever its area.
int FRPocketParameterizer::ComputeNormalSumForPlanarShellFaces(FRUtilPocketFeature* feature,
                                                               FRUnitVector* axis) const {
  if (!feature || !axis) return 0;
  const AFRList<int>& walls = feature->GetCreatedShellFaces();
  FRVector sum;
  for (int i = 0; i < walls.num_entry(); ++i) {
    const MOD_FACE wall(walls[i]);
    // One curved wall ends the sum before the axis is written, so the caller's value survives.
    if (!IsPlanar(wall)) return 0;
    sum += PlanarNormal(wall);
  }
  *axis = sum.normalize();
  return 1;
}

int FRPocketParameterizer::ComputeCoedgeSum(FRUtilPocketFeature* feature, FRUnitVector* axis) {
  if (!feature || !axis) return 0;
  const AFRList<int> walls = Union(feature->GetCreatedShellFaces(), feature->GetShellFilletFaces());
  int referenceFace =
      FirstPlanarFace(Minus(feature->GetCreatedEndFaces(), feature->GetEndFilletFaces()));
  // A created floor is preferred as the reference; a shared end face serves only when there is
  // none.
  if (!referenceFace) {
    referenceFace =
        FirstPlanarFace(Minus(feature->GetSharedEndFaces(), feature->GetEndFilletFaces()));
  }
  FRVector reference = referenceFace ? FRVector(PlanarNormal(MOD_FACE(referenceFace))) : FRVector();
  FRVector sum;
  for (int i = 0; i < walls.num_entry(); ++i) {
    const AFRList<int> coedges = OuterCoedgesOf(MOD_FACE(walls[i]));
    for (int c = 0; c < coedges.num_entry(); ++c) {
      const MOD_COEDGE coedge(coedges[c]);
      if (!walls.find(coedge.owner_face_partner().data())) continue;
      FRVector v = coedge.end_pos() - coedge.start_pos();
      // With no planar end face, the first edge found sets the reference, and the sum then runs
      // against that edge.
      if (IsNullVector(reference)) reference = normalise(v);
      // An edge between two walls is met once from each side, running opposite ways. Turning both
      // against the reference makes them add up instead of cancelling: with reference (0,0,1),
      // both (0,0,2) and (0,0,-2) add (0,0,-2). Longer edges weigh more.
      if (v % reference > FR_RESABS) v = -v;
      sum += v;
    }
  }
  *axis = normalise(sum);
  // This says only that the arguments were given; GetPocketAxis tests the axis itself for null.
  return 1;
}

int FRPocketParameterizer::GetShellEdges(FRUtilPocketFeature* feature, AFRList<int>& edges) {
  if (!feature) return 0;
  const AFRList<int> walls =
      Union(Union(feature->GetCreatedShellFaces(), feature->GetSharedShellFaces()),
            feature->GetShellFilletFaces());
  if (walls.num_entry() == 0) return 0;
  edges.clear();
  int current = walls[0], previous = 0;
  // A ring has as many joints as walls: four walls take four steps, the last one crossing back to
  // the first wall.
  for (int step = 0; step < walls.num_entry(); ++step) {
    const MOD_FACE face(current);
    const AFRList<int> adjacent = AdjacentFaces(face);
    int next = 0, edge = 0;
    for (int i = 0; i < adjacent.num_entry() && !next; ++i) {
      const int candidate = adjacent[i];
      if (!walls.find(candidate)) continue;
      // Stops the walk from turning back. With only two walls the way on is the way back, so there
      // the test is dropped and the unused-edge test below sends the second step over the other
      // edge.
      if (walls.num_entry() > 2 && candidate == previous) continue;
      const MODENT_LIST shared = face.find_common_coedge_list(MOD_FACE(candidate));
      for (int c = 0; c < shared.num_ents() && !next; ++c) {
        const int e = MOD_COEDGE(shared.get(c)).edge().data();
        if (!edges.find(e)) {
          next = candidate;
          edge = e;
        }
      }
    }
    // A dead end; the edges crossed so far stay in the list, so it is meaningful only when 1 is
    // returned.
    if (!next) return 0;
    edges.push(edge);
    previous = current;
    current = next;
  }
  return 1;
}
