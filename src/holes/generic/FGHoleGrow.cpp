// Growing a coaxial chain from a seed face: a depth-first walk across the faces that continue
// the seed's axis, crossing planar steps and floors, then every feature turned to the seed's
// direction.

#include "base/geometry/FRConstants.h"
#include "core/control/AfrMarkers.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleMessages.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

int FGHoleRecognizer::GrowChainFromSeed(const MOD_FACE& seed,
                                        AFRList<FAtomicHoleFeature*>& features,
                                        AFR_Lin_List& partials) {
  FAtomicFeatureType kind = FATOMIC_NONE;
  // A seed must have a kind of its own, because its axis is the reference for the whole walk; a
  // plane returns 1 here.
  if (seed.geometry().isNULL() || FGHoleGetFaceKind(seed, kind) != 0 || kind == FATOMIC_NONE) {
    return 1;
  }
  FRPosition axisPoint;
  FRUnitVector axis;
  double first = 0.0, second = 0.0;
  (void)FGHoleGetAxisParams(seed, kind, axisPoint, axis, first, second);
  MODENT_LIST visited;
  // The seed's axis goes unchanged through the recursion, so each wall is compared with the seed
  // and small deviations cannot add up from face to face.
  const int result = GrowChain(seed, visited, features, axis, axisPoint, kind, 0, 0, partials);
  OrientChainFeatures(features);
  return result;
}

int FGHoleRecognizer::GrowChain(const MOD_FACE& face, MODENT_LIST& visited,
                                AFRList<FAtomicHoleFeature*>& features, const FRUnitVector& axis,
                                const FRPosition& axisPoint, FAtomicFeatureType kind,
                                int enteredThroughInnerLoop, int entryConvexity,
                                AFR_Lin_List& partials) {
  // Marked before anything else, so neighbours cannot lead back here, and a wall that fails below
  // is not tried again in this walk.
  visited.add(face.data());
  // The first feature settles whether the chain is a hole or a boss, and later features are built
  // against that.
  const FVolumeType chainVolume =
      (features.num_entry() > 0 && features[0]) ? features[0]->GetVolumeType() : FVOLUME_NONE;
  const int before = features.num_entry();
  FAtomicHoleFeature* feature = nullptr;
  int complete = 0;
  const int status = MakeAtomicHoleFeature(face, feature, chainVolume, kind, partials, complete);
  if (status == 0) {
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_RECOG);
    features.add(feature);
  } else if (kind != FATOMIC_NONE) {
    return 1;
  }
  // A wall that yields no feature has returned above, so a nonzero status here means a face
  // without a kind, which is only crossed.
  const bool plane = status != 0;

  MOD_LOOP loop = face.loop();
  bool hadMarker = false;
  if (enteredThroughInnerLoop) {
    // A marker left by an earlier walk replaces the choice of loop: a null loop ends this branch,
    // and a stored one starts the walk there and goes on through the loops after it.
    if (const GHLMOF_ATTRIBUTE* marker = afr_find_ghlmof_attrib(face)) {
      hadMarker = true;
      loop = marker->GetLoop();
      if (loop.isNULL()) return 1;
    }
  }
  const bool outerOnly = enteredThroughInnerLoop && !hadMarker;
  MOD_LOOP walked;
  MOD_FACE lastAcross;
  for (; !loop.isNULL(); loop = loop.next()) {
    if (outerOnly && !loop.external()) continue;
    const MOD_COEDGE start = loop.start();
    if (start.isNULL()) {
      if (outerOnly) break;
      continue;
    }
    walked = loop;
    MODENT_LIST coedges;
    (void)loop.all_coedges(coedges);
    for (int k = 0; k < coedges.num_ents(); ++k) {
      const MOD_COEDGE c(coedges.get(k));
      const MOD_FACE across = c.owner_face_partner();
      lastAcross = across;
      if (across.isNULL() || visited.find(across.data()) || across.geometry().isNULL()) continue;
      FAtomicFeatureType acrossKind = FATOMIC_NONE;
      int type = mil_surf_unknown;
      (void)FGHoleGetFaceKind(across, acrossKind, &type);
      // From a plane the walk goes only to faces with a kind, so it does not spread from plane to
      // plane over the body.
      if (plane && acrossKind == FATOMIC_NONE) continue;
      if (type == mil_surf_plane) {
        const MOD_LOOP partnerLoop = c.partner().loop();
        // Tells whether the wall meets the plane at an opening inside it or at its outer boundary;
        // with an inner one, the next call first looks at the plane's outer loop.
        const int inner = (!partnerLoop.isNULL() && !partnerLoop.external()) ? 1 : 0;
        (void)GrowChain(across, visited, features, axis, axisPoint, FATOMIC_NONE, inner,
                        IsConvexEdge(c), partials);
      } else if ((type == mil_surf_cone || type == mil_surf_torus) &&
                 !(plane && IsConvexEdge(c) == entryConvexity)) {
        // A plane is left only across an edge of the other convexity than the one it was entered
        // by. In a counterbore the step is entered over a concave edge and left over a convex one,
        // so the smaller bore joins. On a drilled round boss both edges of the top face are
        // convex, so the boss wall stays out.
        FRPosition point;
        FRUnitVector acrossAxis;
        double r1 = 0.0, r2 = 0.0;
        (void)FGHoleGetAxisParams(across, acrossKind, point, acrossAxis, r1, r2);
        if (FGHoleAreCoaxial(axis, axisPoint, acrossAxis, point)) {
          (void)GrowChain(across, visited, features, axis, axisPoint, acrossKind, 0, 0, partials);
        }
      }
    }
    if (outerOnly) break;
  }

  if (outerOnly) {
    // The count includes features added deeper in the recursion. The loop is stored only if
    // nothing was added and the last neighbour has two outer loops; otherwise the null loop stops
    // later walks that enter this way.
    const bool grew = features.num_entry() != before;
    const bool band = !lastAcross.isNULL() && lastAcross.num_external_loops() == 2;
    (void)afr_add_ghlmof_attrib(face, (!grew && band) ? walked : MOD_LOOP());
  }
  return 0;
}

void FGHoleRecognizer::OrientChainFeatures(AFRList<FAtomicHoleFeature*>& features) {
  FRVector reference;
  bool found = false;
  for (int i = 0; i < features.num_entry() && !found; ++i) {
    if (features[i]) {
      features[i]->GetAxis(reference);
      found = true;
    }
  }
  if (!found) return;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    FRVector axis;
    features[i]->GetAxis(axis);
    // With reference (0,0,1), an axis of (0,0,-1) gives -1 and is reversed. The first feature
    // supplies the reference and so keeps its direction.
    if (axis % reference < -FR_RESABS) features[i]->Reverse();
  }
}
