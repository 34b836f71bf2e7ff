/*
 * Removes a recognised extrusion or revolve feature from a body and checks that the volume the
 * body changed by fits the feature. Both entry points derive a direction from the feature and hand
 * over to SuppressFeature; for extrusions AnalyzeFeature first decides whether the volume check is
 * needed. SuppressFeature marks the body, scribes if asked, deletes the faces, validates the
 * result and then rolls back or tidies up. Copies, sheets and solids made on the way are temporary
 * bodies that have to be deleted. The free functions at the end compare volumes and offer a
 * shorter deletion without a rollback mark.
 */
#include "interactive/extrude/IfrSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRBodyUtil.h"
#include "geomutil/FRRegion.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "modeler/operations/MilRollback.h"
#include "simplify/SimPointTests.h"
#include "suppress/FRScriber.h"
#include "suppress/FRSuppressor.h"

#include <cmath>
#include <vector>

using namespace fr::interactive;

namespace {

// Any value other than IFR_PROTRUSION is treated as a depression.
FRVolumeType TypeCode(VOLUME_TYPE volumeType) {
  return volumeType == IFR_PROTRUSION ? FR_VOLUME_PROTRUSION : FR_VOLUME_DEPRESSION;
}

// Clears the caller's handle as well, so a second call on it does nothing.
void DeleteIfAlive(MOD_BODY& body) {
  if (!body.isNULL()) (void)body.delete_body();
  body = MOD_BODY();
}

// The solid's faces whose normal is (end) or is not (shell) parallel to the direction must
// each lie on a face of the feature's lists.
int FacesTagged(const IfrFeature& feature, const FRUnitVector& direction, bool ends) {
  AFRList<int> reference;
  AddAll(reference, feature.GetCreatedShellFaces());
  AddAll(reference, feature.GetCreatedEndFaces());
  AddAll(reference, feature.GetSharedEndFaces());
  AddAll(reference, feature.GetSharedShellFaces());
  AddAll(reference, feature.GetSupportEndFaces());
  AddAll(reference, feature.GetSupportShellFaces());
  MODENT_LIST faces;
  (void)MOD_BODY(feature.GetSolid()).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    // Either sense counts as parallel, so the faces at both ends of a sweep are treated alike.
    const bool along = parallel(face.planar_normal(), direction) != 0;
    if (along != ends) continue;
    bool found = false;
    for (int j = 0; j < reference.num_entry() && !found; ++j) {
      found = face.geometry_is_same(MOD_FACE(reference[j])) != 0;
    }
    // One unmatched face is enough to fail; a solid with no face of the wanted kind passes.
    if (!found) return 0;
  }
  return 1;
}

}  // namespace

FROutcome IfrSuppressor::SuppressExtrusionFeature(MOD_BODY& body, IfrExtrusionFeature& feature,
                                                  VOLUME_TYPE volumeType) {
  double sweep[3];
  feature.GetSweepDir(sweep);
  const FRUnitVector direction(sweep[0], sweep[1], sweep[2]);
  // AnalyzeFeature may lower this to 0, which spares the feature solid, the saved copy and the
  // comparison of volumes.
  int check = 1;
  (void)AnalyzeFeature(feature, volumeType, direction, check);
  return SuppressFeature(body, feature, volumeType, check, 1);
}

FROutcome IfrSuppressor::SuppressRevolveFeature(MOD_BODY& body, IfrRevolveFeature& feature,
                                                VOLUME_TYPE volumeType) {
  const double* axis = feature.GetRevolveAxis();
  // A feature without an axis is analysed with the null direction.
  const FRUnitVector direction = axis ? FRUnitVector(axis[0], axis[1], axis[2]) : FRNullUnitVector;
  int unused = 1;
  (void)AnalyzeFeature(feature, volumeType, direction, unused);
  // The analysis does not count here: a revolve is always checked, and it is neither scribed nor
  // given its shared faces.
  return SuppressFeature(body, feature, volumeType, 1, 0);
}

int IfrSuppressor::TagShellFaces(const IfrFeature& feature, const FRUnitVector& direction) {
  return FacesTagged(feature, direction, false);
}

int IfrSuppressor::TagEndFaces(const IfrFeature& feature, const FRUnitVector& direction) {
  return FacesTagged(feature, direction, true);
}

// Returns 1 on every path; the answer is in check, where 0 means that the volume need not be
// compared after deletion. It stays at 1 unless the faces or the boundary loops give a reason to
// lower it.
int IfrSuppressor::AnalyzeFeature(const IfrFeature& feature, VOLUME_TYPE volumeType,
                                  const FRUnitVector& direction, int& check) {
  check = 1;
  if (!TagShellFaces(feature, direction)) return 1;
  if (feature.GetSharedShellFaces().num_entry() == 0 && TagEndFaces(feature, direction)) {
    check = 0;
    return 1;
  }
  // With shared shell faces or an unmatched end face, the outer boundary of the created faces
  // decides. A loop that is not planar or that changes convexity along the way demands the check
  // and ends the search.
  AFRList<int> faces = feature.GetCreatedShellFaces();
  AddAll(faces, feature.GetCreatedEndFaces());
  const FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  for (int i = 0; i < loops.num_entry(); ++i) {
    AFRList<int> coedges;
    loops[i]->GetBoundaryCoedges(coedges);
    if (!IsLoopPlanar(coedges) || GetNumConcavityTransitions(coedges) > 0) {
      check = 1;
      break;
    }
    if (!CheckPlanarBoundary(coedges, feature, volumeType, check)) break;
  }
  return 1;
}

int IfrSuppressor::IsLoopPlanar(const AFRList<int>& coedges) {
  std::vector<FRPosition> points;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    points.push_back(coedge.start_pos());
    // Each coedge's end is the next one's start, so starts and middles cover the loop. The middle
    // catches an arc that bulges out of the plane between two ends lying in it.
    points.push_back(coedge.mid_pos());
  }
  if (points.empty()) return 0;
  FRPosition point;
  FRUnitVector normal;
  return simArePointsCoplanar(points.data(), static_cast<int>(points.size()), point, normal);
}

int IfrSuppressor::GetNumConcavityTransitions(const AFRList<int>& coedges) {
  const int n = coedges.num_entry();
  if (n < 2) return 0;
  int transitions = 0;
  for (int i = 0; i < n; ++i) {
    // The modulo compares the last coedge with the first, as the loop is closed. Classes 1, 1, 0,
    // 1 give two transitions, into the 0 and out of it.
    if (MidConvexity(MOD_COEDGE(coedges[i])) != MidConvexity(MOD_COEDGE(coedges[(i + 1) % n])))
      ++transitions;
  }
  return transitions;
}

// Returns 0 with check at 1 when the loop bends the wrong way for the volume type or borders more
// than one surface. The first coedge's class can speak for all because AnalyzeFeature passes only
// loops without transitions.
int IfrSuppressor::CheckPlanarBoundary(const AFRList<int>& coedges, const IfrFeature& /*feature*/,
                                       VOLUME_TYPE volumeType, int& check) {
  if (coedges.num_entry() == 0) return 0;
  check = 1;
  const MOD_COEDGE first(coedges[0]);
  const int cls = MidConvexity(first);
  const MOD_FACE across = first.owner_face_partner();
  if ((volumeType == IFR_PROTRUSION && IsConvexLike(cls)) ||
      (volumeType == IFR_DEPRESSION && IsConcaveLike(cls))) {
    return 0;
  }
  for (int i = 1; i < coedges.num_entry(); ++i) {
    if (!MOD_COEDGE(coedges[i]).owner_face_partner().geometry_is_same(across)) return 0;
  }
  mil_surf_type type = mil_surf_unknown;
  int isSimplified = 0;
  FRPosition point;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  // Only a plane, or a cone whose d2 is zero within FR_KERN_RESNOR, lowers check. Any other
  // surface leaves it at 1 although the method still returns 1.
  if (across.surf_params(type, isSimplified, point, axis, d1, d2)) {
    if (type == mil_surf_plane) check = 0;
    if (type == mil_surf_cone && -FR_KERN_RESNOR < d2 && d2 < FR_KERN_RESNOR) check = 0;
  }
  return 1;
}

// Created faces are always the feature's own and support faces always its base; shared faces join
// only on request. SuppressFeature passes its scribe flag for this, so they come in exactly when
// scribing is asked for.
FRVolumeFeature IfrSuppressor::CreateVolumeFeature(const IfrFeature& feature,
                                                   VOLUME_TYPE volumeType, int includeShared) {
  AFRList<int> faces = feature.GetCreatedShellFaces();
  AddAll(faces, feature.GetCreatedEndFaces());
  if (includeShared == 1) {
    AddAll(faces, feature.GetSharedEndFaces());
    AddAll(faces, feature.GetSharedShellFaces());
  }
  AFRList<int> base = feature.GetSupportEndFaces();
  AddAll(base, feature.GetSupportShellFaces());
  return FRVolumeFeature(faces, base, TypeCode(volumeType));
}

int IfrSuppressor::CreateSolid(MOD_BODY& body, FRVolumeFeature& feature, MOD_BODY& solid) {
  solid = MOD_BODY();
  (void)FRSuppressor().CreateSolidFromFaces(body, &feature, solid, 0);
  // The solid itself is judged, not the call's return value: it must pass check() and have more
  // than one face. Otherwise it is deleted and the caller gets an empty handle.
  if (!solid.isNULL() && solid.check() == 1 && solid.num_faces() > 1) return 1;
  DeleteIfAlive(solid);
  return 0;
}

int IfrSuppressor::SuppressVolumeFeature(MOD_BODY& body, FRVolumeFeature& feature, MOD_BODY& solid,
                                         int check, int scribeResult) {
  FRDeleteFacesControls controls;
  controls.LoopIndependentOption = 1;
  const FRRegion region(feature.GetFeatureFaces());
  // Counted before any deletion, while the feature's faces are still there to be read.
  const int outerLoops = region.GetOuterLoops().num_entry();
  int deleted = 0;
  if (scribeResult == 1) {
    deleted = FRSuppressor().DeleteFaces(body, &feature, controls, check ? &solid : nullptr);
  }
  // The second try treats the loops as dependent and makes sense only with several outer loops. It
  // also runs when scribing did not succeed, where the first try is skipped; with a single loop
  // the result is then 0.
  if (!deleted && outerLoops > 1) {
    controls.LoopIndependentOption = 0;
    deleted = FRSuppressor().DeleteFaces(body, &feature, controls, check ? &solid : nullptr);
  }
  return deleted ? 1 : 0;
}

int IfrSuppressor::PerformVolumeCheck(const MOD_BODY& featureSolid, const MOD_BODY& changed) {
  return IfrIsBodyInsideBody(featureSolid, changed);
}

// Works on sheets copied from the created faces, because the faces themselves are gone from the
// body by the time the changed volume is known.
int IfrSuppressor::PerformCreatedFaceCheck(const MOD_BODY& changed, const MODENT_LIST& sheets,
                                           VOLUME_TYPE volumeType) {
  AFRList<int> faces;
  for (int i = 0; i < sheets.num_ents(); ++i) {
    const MOD_FACE face = MOD_BODY(sheets.get(i)).face();
    if (!face.isNULL()) faces.append(face.data());
  }
  FRVolumeFeature feature(faces, AFRList<int>(), TypeCode(volumeType));
  return FRSuppressor().iValidateFeature(&feature, changed);
}

// The list owns the sheets from here until DeleteSheetBodies.
void IfrSuppressor::CreateFaceSheets(const AFRList<int>& faces, MODENT_LIST& sheets) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_BODY sheet = MOD_FACE(faces[i]).make_sheet();
    if (!sheet.isNULL()) sheets.push(sheet.data());
  }
}

void IfrSuppressor::DeleteSheetBodies(MODENT_LIST& sheets) {
  for (int i = 0; i < sheets.num_ents(); ++i) {
    MOD_BODY sheet(sheets.get(i));
    (void)sheet.delete_body();
  }
  sheets.clear();
}

// Undoes a suppression: removing a depression filled it, so the volume is cut out again, and
// removing a protrusion took material away, so it is joined again. An empty handle or another type
// gives 0.
int IfrSuppressor::PutBackSolid(MOD_BODY& body, MOD_BODY& other, VOLUME_TYPE volumeType) {
  if (body.isNULL() || other.isNULL()) return 0;
  if (volumeType == IFR_DEPRESSION) return body.subtract(other);
  if (volumeType == IFR_PROTRUSION) return body.unite(other);
  return 0;
}

void IfrSuppressor::PutBackSolidBodies(MOD_BODY& body, MODENT_LIST& bodies,
                                       VOLUME_TYPE volumeType) {
  for (int i = 0; i < bodies.num_ents(); ++i) {
    MOD_BODY piece(bodies.get(i));
    (void)PutBackSolid(body, piece, volumeType);
  }
}

int IfrSuppressor::ValidateSuppressionResult(MOD_BODY& body, MOD_BODY& saved,
                                             MOD_BODY& featureSolid, MOD_BODY& changed,
                                             MODENT_LIST& sheets, VOLUME_TYPE volumeType,
                                             int restore) {
  MODENT_LIST extras;
  // If the difference falls into several pieces, changed stays empty and the pieces go to extras.
  // The volume check then fails on the empty handle.
  if (changed.isNULL()) (void)IfrGetVolumeDifference(saved, body, volumeType, changed, &extras);
  const int inside = PerformVolumeCheck(featureSolid, changed);
  int result = inside;
  // The shape before the suppression, from the volume the body changed by.
  const auto putBack = [&] {
    // With a rollback mark set, SuppressFeature passes restore as 0 and the body is left for the
    // rollback to restore.
    if (!restore) return;
    if (PutBackSolid(body, changed, volumeType)) {
      // The boolean has used up the solid, so the handle is dropped and not deleted.
      changed = MOD_BODY();
      return;
    }
    MODENT_LIST pieces;
    MOD_BODY difference;
    // The fallback looks the other way round, at what the suppression changed against its purpose.
    // For a protrusion that is material the body has beyond the saved copy, and the opposite type
    // below cuts it off. A single piece comes back in difference, several in pieces, so both are
    // gathered.
    if (IfrGetVolumeDifference(body, saved, volumeType, difference, &pieces)) {
      pieces.push(difference.data());
    }
    const VOLUME_TYPE opposite = volumeType == IFR_PROTRUSION ? IFR_DEPRESSION : IFR_PROTRUSION;
    PutBackSolidBodies(body, pieces, opposite);
  };
  if (inside == 1) {
    result = PerformCreatedFaceCheck(changed, sheets, volumeType);
    if (!result) putBack();
  } else {
    putBack();
  }
  if (extras.num_ents() > 0) {
    result = 0;
    if (restore) PutBackSolidBodies(body, extras, volumeType);
  }
  DeleteIfAlive(changed);
  for (int i = 0; i < extras.num_ents(); ++i) {
    MOD_BODY piece(extras.get(i));
    (void)piece.delete_body();
  }
  return result;
}

FROutcome IfrSuppressor::SuppressFeature(MOD_BODY& body, IfrFeature& feature,
                                         VOLUME_TYPE volumeType, int check, int scribe) {
  FROutcome outcome(0);
  MODENT_LIST sheets;
  MOD_BODY saved, built;
  // The tag is kept apart from the handle because built's address goes to DeleteFaces, which may
  // change it; the solid made here still has to be found for deletion.
  int builtTag = 0;
  MilRollback mark;
  const bool marked = mark.SetMark(body) == 1;
  MODENT_LIST edgesBefore;
  // Starts at 1 so that a feature which is not scribed goes the same way as one scribed
  // successfully.
  int scribeResult = 1;
  bool scribed = false;
  try {
    FRVolumeFeature volume = CreateVolumeFeature(feature, volumeType, scribe);
    if (scribe == 1) {
      (void)body.all_edges(edgesBefore);
      scribeResult = FRScriber().ScribeFeature(&volume, FRScribeControls());
      scribed = scribeResult == 1;
    }
    if (check == 1 && scribeResult != 0) {
      // Failing to build the solid is no error and the deletion goes ahead without it; a solid
      // that is built but does not validate stops the suppression.
      if (CreateSolid(body, volume, built)) {
        builtTag = built.data();
        if (!FRSuppressor().iValidateFeature(&volume, built)) {
          DeleteIfAlive(built);
          builtTag = 0;
          outcome = IfrRow(FRIfrErrorRows::IFR_ERROR_deletefaces_volume_check_failed);
        }
      }
    }
    if (outcome.ok()) {
      // Sheets and copy have to be taken before SuppressVolumeFeature, which removes the very
      // faces and shape they record.
      if (check != 0) {
        CreateFaceSheets(feature.GetCreatedFaces(), sheets);
        saved = body.copy();
      }
      const int deleted = SuppressVolumeFeature(body, volume, built, check, scribeResult);
      if (check == 1 && deleted) {
        // changed starts empty, so ValidateSuppressionResult works it out from the saved copy and
        // the body.
        MOD_BODY featureSolid(feature.GetSolid());
        MOD_BODY changed;
        if (!ValidateSuppressionResult(body, saved, featureSolid, changed, sheets, volumeType,
                                       marked ? 0 : 1)) {
          outcome = IfrRow(FRIfrErrorRows::IFR_ERROR_deletefaces_volume_check_failed);
        }
      } else if (!deleted) {
        outcome = IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
      }
    }
  } catch (...) {
    outcome = IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
  if (!outcome.ok() && marked) {
    // Scribed edges, deleted faces and the put-back all go: the body is as it was.
    (void)mark.Rollback(body);
  } else if (scribed) {
    // Only the edges scribing added, where nothing needs them any more.
    MODENT_LIST edgesAfter, added;
    (void)body.all_edges(edgesAfter);
    for (int i = 0; i < edgesAfter.num_ents(); ++i) {
      if (!Contains(edgesBefore, edgesAfter.get(i))) added.push(edgesAfter.get(i));
    }
    (void)body.merge_edgevertexlist(added);
  }
  // Reached after success, failure and exceptions alike, so the temporary bodies are deleted on
  // each path. The mark goes last, once no rollback can follow.
  DeleteSheetBodies(sheets);
  MOD_BODY builtSolid(builtTag);
  DeleteIfAlive(builtSolid);
  DeleteIfAlive(saved);
  if (marked) (void)mark.DeleteMark(body);
  return outcome;
}

// Subtracts so that a proper suppression leaves the feature's volume. A boss taking a body from
// 1010 to 1000 gives first minus second, 10; a pocket filled from 990 to 1000 gives second minus
// first, again 10.
int IfrGetVolumeDifference(const MOD_BODY& first, const MOD_BODY& second, VOLUME_TYPE volumeType,
                           MOD_BODY& out, MODENT_LIST* pieces) {
  if (first.isNULL() || second.isNULL()) return 0;
  // Copies are used because the subtraction changes its operands, while the caller's bodies must
  // stay as they are.
  MOD_BODY target = volumeType == IFR_PROTRUSION ? first.copy() : second.copy();
  MOD_BODY tool = volumeType == IFR_PROTRUSION ? second.copy() : first.copy();
  if (target.isNULL() || tool.isNULL()) {
    DeleteIfAlive(target);
    DeleteIfAlive(tool);
    return 0;
  }
  MODENT_LIST results;
  if (!target.subtract(tool, results)) {
    DeleteIfAlive(target);
    DeleteIfAlive(tool);
    return 0;
  }
  // Only a single resulting body counts as success. Otherwise the return is 0, and the caller owns
  // whatever was added to pieces; without a list they are deleted.
  if (results.num_ents() == 1) {
    out = MOD_BODY(results.get(0));
    return 1;
  }
  for (int i = 0; i < results.num_ents(); ++i) {
    if (pieces) {
      pieces->push(results.get(i));
    } else {
      MOD_BODY piece(results.get(i));
      (void)piece.delete_body();
    }
  }
  return 0;
}

int IfrIsBodyInsideBody(const MOD_BODY& outer, const MOD_BODY& inner) {
  if (outer.isNULL() || inner.isNULL()) return 0;
  // The arguments swap places, as the utility expects the contained body first.
  return FRBodyUtil().IsBody1ContainedInBody2(inner, outer);
}

// Deletes the feature's faces, shared ones included, straight from the body. On success solid
// holds the changed volume for the caller to own; on a 0 return it is empty.
int IfrDeleteFeatureFaces(MOD_BODY& body, IfrFeature& feature, VOLUME_TYPE volumeType,
                          MOD_BODY& solid, int putBack) {
  FRVolumeFeature volume = [&] {
    AFRList<int> faces = feature.GetCreatedShellFaces();
    AddAll(faces, feature.GetCreatedEndFaces());
    AddAll(faces, feature.GetSharedEndFaces());
    AddAll(faces, feature.GetSharedShellFaces());
    AFRList<int> base = feature.GetSupportEndFaces();
    AddAll(base, feature.GetSupportShellFaces());
    return FRVolumeFeature(faces, base, TypeCode(volumeType));
  }();
  // Taken before scribing and deletion, as the changed volume may have to be worked out from it.
  MOD_BODY copy = body.copy();
  const int scribed = FRScriber().ScribeFeature(&volume, FRScribeControls());
  int deleted = 0;
  FRDeleteFacesControls controls;
  controls.LoopIndependentOption = 1;
  if (scribed) {
    deleted = FRSuppressor().DeleteFaces(body, &volume, controls, &solid);
    if (!deleted) {
      const FRRegion region(volume.GetFeatureFaces());
      if (region.GetInnerLoops().num_entry() > 1 || region.GetOuterLoops().num_entry() > 1) {
        controls.LoopIndependentOption = 0;
        deleted = FRSuppressor().DeleteFaces(body, &volume, controls, &solid);
      }
    }
  }
  int result = 1;
  if (deleted) {
    if (solid.isNULL()) (void)IfrGetVolumeDifference(copy, body, volumeType, solid);
    // The volume reaching outside the feature's solid is a failure only when putBack is set;
    // otherwise the deletion stands and 1 is returned.
    if (!IfrIsBodyInsideBody(MOD_BODY(feature.GetSolid()), solid) && putBack) {
      if (volumeType == IFR_PROTRUSION) {
        (void)body.unite(solid);
      } else {
        (void)body.subtract(solid);
      }
      solid = MOD_BODY();
      result = 0;
    }
  } else {
    // Nothing was deleted, so only the edges added by scribing need clearing away.
    if (scribed) (void)body.removeRedundantTopology();
    DeleteIfAlive(solid);
    result = 0;
  }
  DeleteIfAlive(copy);
  return result;
}
