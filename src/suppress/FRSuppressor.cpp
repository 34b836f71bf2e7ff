/*
 * Deletes a feature's faces from a body through the kernel's healing operations, and can also
 * return the volume that this removed or filled as a solid. Both ways of deleting go through one
 * wrapper, which picks the healing variant from the controls. The solid comes from subtracting
 * copies of the body taken before and after healing. A separate check matches the feature's faces
 * against those of a given body.
 */
#include "suppress/FRSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/detail/ListIndex.h"

using fr::suppress::detail::EntitiesOf;

int FRSuppressor::KernelDeleteFaces(MOD_BODY body, FRVolumeFeature* feature,
                                    const FRDeleteFacesControls& controls) {
  if (!feature) return 0;
  MODENT_LIST faces = EntitiesOf(feature->GetFeatureFaces());
  return controls.LoopIndependentOption != 0 ? body.delete_faces_heal_loop_independent(faces)
                                             : body.delete_faces_heal(faces);
}

int FRSuppressor::DeleteFaces(MOD_BODY body, FRVolumeFeature* feature,
                              const FRDeleteFacesControls& controls, MOD_BODY* result) {
  if (!feature) return 0;
  const int status = KernelDeleteFaces(body, feature, controls);
  // The caller's handle is reset to null whether or not the healing succeeded; this path makes no
  // solid.
  if (result) *result = MOD_BODY();
  return status;
}

int FRSuppressor::DeleteFacesAndCreateSolid(MOD_BODY body, FRVolumeFeature* feature,
                                            const FRDeleteFacesControls& controls, MOD_BODY& result,
                                            eFRDeleteFaceOption /*option*/) {
  return KernelDeleteFacesAndCreateSolid(body, feature, controls, result);
}

int FRSuppressor::KernelDeleteFacesAndCreateSolid(MOD_BODY body, FRVolumeFeature* feature,
                                                  const FRDeleteFacesControls& controls,
                                                  MOD_BODY& result) {
  if (!feature) return 0;
  // A deletion whose solid cannot be made is undone: reporting it done let callers go on
  // with a healed body and a stale solid.
  MilRollback mark;
  if (!mark.SetMark(body)) return 0;
  // Copied before healing, because the deletion changes body itself and the subtraction needs the
  // earlier shape.
  MOD_BODY original = body.copy();
  if (original.isNULL() || !KernelDeleteFaces(body, feature, controls)) {
    if (!original.isNULL()) (void)original.delete_body();
    (void)mark.DeleteMark(body);
    return 0;
  }
  MOD_BODY healed = body.copy();
  MODENT_LIST pieces;
  if (!healed.isNULL()) {
    // The larger shape must come first. For a pocket of volume 10 in a block of 100, healed is 100
    // and original 90, so healed minus original gives the 10.
    if (feature->GetVolumeType() == FR_VOLUME_PROTRUSION) {
      (void)original.subtract(healed, pieces);
    } else {
      (void)healed.subtract(original, pieces);
    }
  }
  // The subtraction status is ignored, so an empty list stands for a failed copy, a failed
  // subtraction and an empty difference alike.
  if (pieces.num_ents() == 0) {
    (void)mark.Rollback(body);
    (void)mark.DeleteMark(body);
    return 0;
  }
  // Only the first piece is the solid; none of the others may be left in the model.
  for (int i = 1; i < pieces.num_ents(); ++i) (void)MOD_BODY(pieces.get(i)).delete_body();
  (void)mark.DeleteMark(body);
  // Result is written only on success; after a failure the caller still holds its earlier value.
  result = MOD_BODY(pieces.get(0));
  return 1;
}

int FRSuppressor::CreateSolidFromFaces(MOD_BODY /*body*/, FRVolumeFeature* feature,
                                       MOD_BODY& result, int flag) {
  if (!feature) return 0;
  MODENT_LIST faces = EntitiesOf(feature->GetFeatureFaces());
  // A body already in result is kept and counts as success.
  if (result.isNULL()) result = MOD_BODY::create_solid(faces, flag);
  return result.isNULL() ? 0 : 1;
}

int FRSuppressor::iValidateFeature(FRVolumeFeature* feature, const MOD_BODY& body) {
  if (!feature) return 0;
  const AFRList<int>& features = feature->GetFeatureFaces();
  MODENT_LIST all;
  if (features.num_entry() == 0 || body.all_faces(all) <= 0) return 0;
  AFRList<int> candidates;
  for (int i = 0; i < all.num_ents(); ++i) candidates.push(all.get(i));
  const int type = feature->GetVolumeType();
  for (int i = 0; i < features.num_entry(); ++i) {
    const MOD_FACE f(features[i]);
    const FRPosition p = f.getPointOnFace();
    const FRUnitVector n = f.normal(p);
    int matched = 0;
    bool passed = false;
    for (int j = 0; j < candidates.num_entry(); ++j) {
      const MOD_FACE g(candidates[j]);
      // The first unused face with the same geometry that contains the point decides: if its
      // normal does not fit, no further candidate is tried.
      if (!f.geometry_is_same(g) || g.isOnFace(p, 0) != 1) continue;
      const int relation = parallel(n, g.normal(p));
      // A depression needs -1 from parallel, a protrusion 1; any other pairing fails the feature.
      passed = (relation == -1 && type == FR_VOLUME_DEPRESSION) ||
               (relation == 1 && type == FR_VOLUME_PROTRUSION);
      matched = g.data();
      break;
    }
    // A matched face leaves the list, so two feature faces cannot both claim it.
    if (matched) (void)candidates.remove(matched);
    if (!passed) return 0;
    // Passing implies a match, so the handle is valid here. A feature face of area 10 fails
    // against a matched face of 8 but passes against 12.
    if (f.area(0.1) - FR_RESABS > MOD_FACE(matched).area(0.1)) return 0;
  }
  return 1;
}
