/*
 * Drives the removal of a feature as a chain of steps on the live body, between setting a rollback
 * mark and deleting it. SuppressFeature keeps the changed body when the chain succeeds;
 * CreateSolidFromFaces runs a similar chain, then puts the body back and keeps just the sewn
 * solid. The steps pass data through member lists of entity tags, so Init has to empty them before
 * a run, and they are emptied again after a rollback because the tags no longer name what they
 * did. The remaining functions sew and orient the solid, check the result and release bodies and
 * geometry.
 */
#include "suppress/FRSmartSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/SuppressChecks.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/FaceMerging.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Clears the handle as well, so a second call on the same variable has nothing to delete.
void DeleteBody(MOD_BODY& body) {
  if (!body.isNULL()) (void)body.delete_body();
  body = MOD_BODY();
}

// A common volume below this share of the feature solid's is taken for two bodies that only
// touch: the boolean leaves such slivers where faces coincide.
constexpr double kTouchingVolumeShare = 1e-9;

}  // namespace

FRSmartSuppressorControls::FRSmartSuppressorControls() : positionTolerance(FR_RESABS) {}

FRSmartSuppressor::FRSmartSuppressor() = default;

FRSmartSuppressor::~FRSmartSuppressor() {
  m_debugFile = nullptr;
  m_volumeFeature = nullptr;
}

void FRSmartSuppressor::Init() {
  m_volumeFeature = nullptr;
  ClearBodyLists();
  m_extendedEdges.clear();
  m_extendedCurves.clear();
  m_extendedSenses.clear();
  m_releasedGeometry.clear();
  // This drops the handle without deleting the body, so both drivers delete the copy themselves on
  // each return after making it.
  m_workingCopy = MOD_BODY();
}

void FRSmartSuppressor::ClearBodyLists() {
  m_createdFaces.clear();
  m_baseFaces.clear();
  m_externalEdges.clear();
}

void FRSmartSuppressor::DeleteLoopHoles() {
  for (int i = 0; i < m_loopHoles.num_entry(); ++i) delete m_loopHoles[i];
  m_loopHoles.clear();
}

void FRSmartSuppressor::DeleteExtendedCurves() {
  // Attached curves and curves gone with a rollback refuse the deletion: only the ones
  // still free go.
  for (int i = 0; i < m_extendedCurves.num_ents(); ++i) {
    const int curve = m_extendedCurves.get(i);
    if (curve != 0) (void)PK_ENTITY_delete(1, &curve);
  }
}

void FRSmartSuppressor::ResetPrecision() {
  // Faces rebuilt while the opening had no geometry come out with their edges and vertices
  // as loose as the gaps they had then; the faces round the opening get theirs back.
  std::vector<PK_FACE_t> faces;
  for (const AFRList<int>* list : {&m_baseFaces, &m_createdFaces}) {
    for (int i = 0; i < list->num_entry(); ++i) {
      // A face still without geometry is passed over, as it has no surface to fit its edges to.
      if (!MOD_FACE((*list)[i]).geometry().isNULL()) faces.push_back((*list)[i]);
    }
  }
  if (!faces.empty()) {
    (void)FR_KERNEL_FACE_reset_precision(static_cast<int>(faces.size()), faces.data());
  }
}

void FRSmartSuppressor::DeleteReleasedGeometry() {
  for (int i = 0; i < m_releasedGeometry.num_entry(); ++i) {
    const int geometry = m_releasedGeometry[i];
    if (geometry != 0) (void)PK_ENTITY_delete(1, &geometry);
  }
  m_releasedGeometry.clear();
}

// status starts at 1 and the model-changing steps run while it holds, so the first failure skips
// the rest and leads to the rollback below.
int FRSmartSuppressor::SuppressFeature(const MOD_BODY& body, FRVolumeFeature* feature,
                                       const FRSmartSuppressorControls& controls, MOD_BODY& solid) {
  if (!feature) return 0;
  m_controls = controls;
  // Init clears m_volumeFeature, so it has to run before the feature is stored.
  Init();
  m_bodyBox = body.get_box();
  m_volumeFeature = feature;
  const FRSmartSuppressorControls& c = m_controls;
  const int type = feature->GetVolumeType();
  // A protrusion needs no copy, because PerformVolumeCheck compares it with the changed body
  // itself.
  const bool copyMade = type == FR_VOLUME_DEPRESSION && c.volumeCheck == 1;
  if (copyMade) m_workingCopy = body.copy();
  const AFRList<int> faces = feature->GetFeatureFaces();
  if (c.singleShellCheck == 1 && c.separateLoopHoles == 1 &&
      !fr::suppress::CheckSingleShell(body, faces)) {
    DeleteBody(m_workingCopy);
    return 0;
  }
  MODENT_LIST featureSheets, createdSheets;
  MODENT_LIST stamp[3];
  int stamped = 0;
  MilRollback mark;
  // Without a mark a failure could not be undone: such a suppression is not started.
  if (!GetEntitiesToStamp(body, faces, stamp, 1, stamped) || !mark.SetMark(body)) {
    DeleteBody(m_workingCopy);
    return 0;
  }

  int status = 1;
  int solidMade = 0;
  int attached = 0;
  MOD_BODY made;
  try {
    status = body.Stamp(stamp);
    // The sheets are taken from the feature faces now, because DeleteFaces removes those faces.
    if (c.createFeatureSolid == 1 || c.volumeCheck == 1)
      (void)MakeSheetBodies(faces, featureSheets);
    if (status) status = DeleteFaces(body, faces);
    if (status) status = SetGeometryBeforeMerging();
    if (status && c.checkCreatedFaces == 1 && stamped == 0) {
      status = PerformLocalCheckCreatedFaces();
    }
    if (status && (c.createFeatureSolid == 1 || c.volumeCheck == 1)) {
      (void)MakeSheetBodies(m_createdFaces, createdSheets);
      solidMade = CreateFeatureSolid(feature, featureSheets, createdSheets, made);
    }
    // With volumeCheck on, the solid is a requirement. With it off, a solid that could not be made
    // leaves status alone, and the suppression can succeed without handing one back.
    if (solidMade == 0 && c.volumeCheck == 1) status = 0;
    if (status && c.volumeCheck == 1) status = PerformVolumeCheck(body, made, -1.0);
    if (status && c.mergeCreatedFacesFlag == 1) {
      if (stamped == 0) {
        MODENT_LIST createdStamp[3];
        (void)GetEntitiesToStamp(body, m_createdFaces, createdStamp, 0, stamped);
        (void)body.Stamp(createdStamp);
      }
      // The result is kept because it decides at the end whether the curves in the table are still
      // the suppressor's to delete.
      attached = SetExternalEdgeGeometry(m_extendedEdges, m_extendedCurves, m_extendedSenses);
      if (attached) status = MergeCreatedFaces(body);
      if (status) status = SetGeometryAfterMerging(body, stamped);
    }
    if (status) status = body.Stamp(nullptr);
    // Precision is tightened ahead of the two checks that follow, so they judge the body in its
    // final state.
    if (status) ResetPrecision();
    if (status && c.checkBaseFaces == 1) status = PerformLocalCheckBaseFaces();
    // Whatever the options, a body that fails the kernel's check is not handed back.
    if (status) status = body.check() == 1 ? 1 : 0;
    // The solid served the volume check alone, which is finished by now.
    if (c.createFeatureSolid == 0 && solidMade) DeleteBody(made);
  } catch (...) {
    status = 0;
  }
  // This stands outside the try block so that the loop holes are freed after a throw as well.
  DeleteLoopHoles();

  if (!status) {
    (void)mark.Rollback(body);
    // What the lists named went with the rollback: a later merge must find nothing to do.
    ClearBodyLists();
  }
  if (!solidMade) {
    DeleteSheetBodies(featureSheets);
    DeleteSheetBodies(createdSheets);
  }
  (void)mark.DeleteMark(body);
  if (!attached) DeleteExtendedCurves();
  // After a rollback the body uses this geometry again, so it is deleted on success alone;
  // otherwise the list is just forgotten.
  if (status) DeleteReleasedGeometry();
  m_releasedGeometry.clear();
  DeleteBody(m_workingCopy);
  if (status && solidMade && c.createFeatureSolid == 1) solid = made;
  return status;
}

// The solid is the purpose here, so unlike in SuppressFeature a failure to make it fails the run,
// whatever volumeCheck says.
int FRSmartSuppressor::CreateSolidFromFaces(const MOD_BODY& body, FRVolumeFeature* feature,
                                            const FRSmartSuppressorControls& controls,
                                            MOD_BODY& solid) {
  if (!feature) return 0;
  Init();
  m_bodyBox = body.get_box();
  m_volumeFeature = feature;
  if (feature->GetVolumeType() == FR_VOLUME_DEPRESSION) m_workingCopy = body.copy();
  m_controls = controls;
  const FRSmartSuppressorControls& c = m_controls;
  const AFRList<int> faces = feature->GetFeatureFaces();
  // Here the shell check depends on singleShellCheck alone; separateLoopHoles has no say.
  if (c.singleShellCheck == 1 && !fr::suppress::CheckSingleShell(body, faces)) {
    DeleteBody(m_workingCopy);
    return 0;
  }
  MODENT_LIST stamp[3];
  int stamped = 0;
  (void)GetEntitiesToStamp(body, faces, stamp, 1, stamped);
  MilRollback mark;
  if (!mark.SetMark(body)) {
    DeleteBody(m_workingCopy);
    return 0;
  }

  MODENT_LIST featureSheets, createdSheets;
  int result = 0;
  int solidMade = 0;
  MOD_BODY made;
  try {
    result = body.Stamp(stamp);
    if (result) result = MakeSheetBodies(faces, featureSheets);
    if (result) result = DeleteFaces(body, faces);
    if (result) result = SetGeometryBeforeMerging();
    if (result && c.checkCreatedFaces == 1) result = PerformLocalCheckCreatedFaces();
    if (result) {
      (void)MakeSheetBodies(m_createdFaces, createdSheets);
      solidMade = CreateFeatureSolid(feature, featureSheets, createdSheets, made);
      result = solidMade;
    }
    // This runs while the feature is still removed, since a protrusion has to be compared with the
    // body without it.
    if (result && c.volumeCheck == 1) result = PerformVolumeCheck(body, made, -1.0);
    if (result) result = body.Stamp(nullptr);
    if (!result && solidMade) DeleteBody(made);
  } catch (...) {
    result = 0;
  }
  DeleteLoopHoles();

  // The solid was made after the mark: it comes through the rollback as a new body.
  MOD_BODY kept;
  // A plain rollback would discard the solid along with the other changes. Going back while
  // keeping it yields a new tag, and from then on kept, not made, is the handle to use. If that
  // call fails, the body is still rolled back and kept stays null, which gives the 0 result below.
  if (result && !made.isNULL()) {
    const int solidTag = made.data();
    PK_BODY_t copy = 0;
    if (FR_KERNEL_PMARK_goto_keeping(mark.GetMark(), 1, &solidTag, &copy) == PK_ERROR_no_errors) {
      kept = MOD_BODY(copy);
    } else {
      (void)mark.Rollback(body);
    }
  } else {
    (void)mark.Rollback(body);
  }
  if (!solidMade) {
    DeleteSheetBodies(featureSheets);
    DeleteSheetBodies(createdSheets);
  }
  (void)mark.DeleteMark(body);
  DeleteBody(m_workingCopy);
  DeleteExtendedCurves();
  // The restored body uses this geometry again, so the tags are forgotten and nothing is deleted.
  m_releasedGeometry.clear();
  // The body is back as it was: nothing the lists named is left to merge.
  ClearBodyLists();
  if (kept.isNULL()) return 0;
  solid = kept;
  return 1;
}

// A face that yields no sheet is skipped and the answer is still 1, so sheets can hold fewer
// entries than faces.
int FRSmartSuppressor::MakeSheetBodies(const AFRList<int>& faces, MODENT_LIST& sheets) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_BODY sheet = MOD_FACE(faces[i]).make_sheet();
    if (!sheet.isNULL()) sheets.push(sheet.data());
  }
  return 1;
}

void FRSmartSuppressor::DeleteSheetBodies(MODENT_LIST& sheets) {
  for (int i = 0; i < sheets.num_ents(); ++i) {
    const int sheet = sheets.get(i);
    if (sheet != 0) (void)PK_ENTITY_delete(1, &sheet);
  }
  sheets.clear();
}

// Sorts out degenerate created sheets, collapses edges of no length, sews the rest to the feature
// sheets, then turns and checks the result. solid is assigned at the very end, so a failure leaves
// it as the caller passed it.
int FRSmartSuppressor::CreateFeatureSolid(FRVolumeFeature* feature, MODENT_LIST& featureSheets,
                                          MODENT_LIST& createdSheets, MOD_BODY& solid) {
  if (!feature) return 0;
  const MilEulerOperators euler;
  MODENT_LIST keep, drop;
  for (int i = 0; i < createdSheets.num_ents(); ++i) {
    const MOD_BODY sheet(createdSheets.get(i));
    const MOD_FACE face = sheet.face();
    if (fr::suppress::CheckZeroAreaFace(face)) {
      drop.push(sheet.data());
    } else {
      keep.push(sheet.data());
    }
    MODENT_LIST coedges;
    (void)face.GetAllCoedges(&coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE coedge(coedges.get(j));
      // An edge that forms a loop by itself, such as a circle, starts and ends at one point by
      // nature and must not be collapsed.
      if (coedge.next().data() == coedge.data()) continue;
      const MOD_EDGE edge = coedge.edge();
      if (edge.isNULL() || !POSEQ(edge.start_pos(), edge.end_pos(), FR_KERN_RESABS)) continue;
      // Returning here leaves createdSheets with its full contents, so the caller can still delete
      // them.
      if (!euler.DeleteEdgeMergeVertices(edge, edge.start_vertex())) return 0;
    }
  }
  // The dropped sheets are deleted before createdSheets is replaced, after which drop would be
  // their last record.
  DeleteSheetBodies(drop);
  createdSheets = keep;

  MODENT_LIST all;
  all.push(featureSheets);
  all.push(createdSheets);
  MOD_BODY sewn;
  if (all.num_ents() == 0 || !MIL_MODELER::mil_modeler.StitchBodies(all, sewn, 0)) return 0;
  double volume = 0.0;
  (void)sewn.volume(volume);
  // A negative volume means the sewn faces point inwards: a 2 by 3 by 1 block sewn inside out
  // measures -6, and reversing it gives 6.
  if (volume < 0.0) sewn.reverse();
  MODENT_LIST sewnFaces;
  (void)sewn.all_faces(sewnFaces);
  std::vector<PK_FACE_t> faceTags;
  for (int i = 0; i < sewnFaces.num_ents(); ++i) faceTags.push_back(sewnFaces.get(i));
  if (!faceTags.empty()) {
    (void)FR_KERNEL_FACE_reset_precision(static_cast<int>(faceTags.size()), faceTags.data());
  }
  if (sewn.check() != 1) {
    (void)sewn.delete_body();
    return 0;
  }
  solid = sewn;
  return 1;
}

// Intersects the solid with a reference body and passes when no common piece is larger than a
// sliver. A null solid, a feature of neither type or a failed boolean counts as a failed check.
int FRSmartSuppressor::PerformVolumeCheck(const MOD_BODY& body, const MOD_BODY& solid,
                                          double /*unused*/) {
  if (solid.isNULL()) return 0;
  const int type = m_volumeFeature ? m_volumeFeature->GetVolumeType() : 0;
  MOD_BODY reference;
  // Removing a depression fills it with material, so the changed body would overlap the solid
  // completely. The copy taken beforehand still has the empty space, and a correct solid shares no
  // volume with it. Removing a protrusion takes its material away, so there the changed body
  // serves.
  if (type == FR_VOLUME_DEPRESSION) {
    reference = m_workingCopy;
  } else if (type == FR_VOLUME_PROTRUSION) {
    reference = body;
  } else {
    return 0;
  }
  if (reference.isNULL()) return 0;
  double solidVolume = 0.0;
  if (!solid.volume(solidVolume)) return 0;
  // The modeler's intersection cannot tell "no body" from a failure: the kernel's own
  // boolean does, on copies so that neither body changes.
  MOD_BODY target = reference.copy();
  MOD_BODY tool = solid.copy();
  if (target.isNULL() || tool.isNULL()) {
    DeleteBody(target);
    DeleteBody(tool);
    return 0;
  }
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_intersect;
  PK_boolean_r_t results;
  const PK_BODY_t toolTag = tool.data();
  if (PK_BODY_boolean_2(target.data(), 1, &toolTag, &options, nullptr, &results) !=
      PK_ERROR_no_errors) {
    DeleteBody(target);
    DeleteBody(tool);
    return 0;
  }
  int overlap = 0;
  // No result bodies means no common material, and the check passes. The loop goes on after
  // finding an overlap because the remaining pieces still have to be deleted.
  for (int i = 0; i < results.n_bodies; ++i) {
    MOD_BODY piece(results.bodies[i]);
    double v = 0.0;
    // Pieces are compared one by one, not summed. For a solid of 6e-6 the limit is 6e-15: a piece
    // of 1e-15 is ignored, one of 1e-12 is an overlap.
    if (piece.volume(v) && std::fabs(v) > kTouchingVolumeShare * solidVolume) overlap = 1;
    DeleteBody(piece);
  }
  (void)PK_boolean_r_f(&results);
  return overlap ? 0 : 1;
}

// Copying a face into its own sheet lets the check judge it apart from the rest of the body.
int FRSmartSuppressor::PerformLocalCheckBaseFaces() {
  for (int i = 0; i < m_baseFaces.num_entry(); ++i) {
    MOD_BODY sheet = MOD_FACE(m_baseFaces[i]).make_sheet();
    if (sheet.isNULL()) return 0;
    int valid = 0;
    // ran tells whether the check could be carried out and valid holds its verdict; both must be
    // 1. The sheet is deleted before they are tested, so the early return leaves no body behind.
    const int ran = sheet.mil_check(valid);
    (void)sheet.delete_body();
    if (ran != 1 || valid != 1) return 0;
  }
  return 1;
}

// Tests the created faces singly first, then along the edges where their region meets the
// surrounding faces.
int FRSmartSuppressor::PerformLocalCheckCreatedFaces() {
  const AFRList<int> faces = m_createdFaces;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!fr::suppress::CheckCreatedFace(MOD_FACE(faces[i]))) return 0;
  }
  for (const fr::suppress::detail::BoundaryLoop& loop :
       fr::suppress::detail::BoundaryLoopsOf(faces)) {
    for (int j = 0; j < loop.coedges.num_entry(); ++j) {
      const MOD_COEDGE c(loop.coedges[j]);
      const MOD_COEDGE p = c.partner();
      if (p.isNULL()) continue;
      // A negative dot product means the normals on the two sides are more than 90 degrees apart,
      // so the faces may fold over each other and the enclosure test decides. Normals (0, 0, 1)
      // and (0, 0.6, -0.8) give -0.8 and are tested; perpendicular ones give 0 and pass directly.
      if (c.mid_norm() % p.mid_norm() < 0.0 &&
          !fr::suppress::CheckFaceEnclosure(c.owner_face(), c.owner_face_partner())) {
        return 0;
      }
    }
  }
  return 1;
}
