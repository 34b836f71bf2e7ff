// Modelling operations on bodies: copies, transforms, booleans, imprints, sections, face and
// blend deletion, solids from faces, sheets losing faces, sweeps and tapers, knitting,
// merging, reversing, cleaning and repairing.
//
// Changes that may fail are guarded. With the session's rollback on, the body's partition is
// marked first and gone back to when the change fails. With it off, the change is first
// tried on copies and made for real only when the trial succeeded.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRTransf.h"
#include "kernel/fr_boolean.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "kernel/pk_sweep.h"
#include "kernel/pk_topology.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace fr::modeler::detail;

namespace {

enum class BooleanKind { unite, subtract, intersect };

// ran tells that the kernel accepted the boolean, not that it left a body: a subtract that removes
// the whole target has ran true and bodies empty.
struct BooleanOutcome {
  bool ran = false;
  bool merged = false;  // the redundant topology it made is gone already
  std::vector<int> bodies;
};

// merge: the kernel removes the redundant topology the boolean made in the same change
// where it can.
BooleanOutcome RunBoolean(BooleanKind kind, int target, int tool, MDL_BOOLEAN_MEETING meeting,
                          bool merge = false) {
  BooleanOutcome out;
  PK_BODY_boolean_o_t options;
  options.function = kind == BooleanKind::unite      ? PK_boolean_unite
                     : kind == BooleanKind::subtract ? PK_boolean_subtract
                                                     : PK_boolean_intersect;
  if (meeting == MDL_BOOLEAN_MEETING::coincident) options.glue = PK_boolean_glue_coincident;
  const PK_BODY_t tools[1] = {tool};
  PK_boolean_r_t result;
  PK_LOGICAL_t merged = PK_LOGICAL_false;
  // merged can turn true only through the merging call; the plain boolean leaves it false, and
  // GuardedBoolean then removes the redundant topology itself.
  out.ran = (merge ? FR_KERNEL_BODY_boolean_merge(target, 1, tools, &options, &result, &merged)
                   : PK_BODY_boolean_2(target, 1, tools, &options, nullptr, &result)) ==
            PK_ERROR_no_errors;
  out.merged = out.ran && merged == PK_LOGICAL_true;
  if (out.ran) out.bodies.assign(result.bodies, result.bodies + result.n_bodies);
  (void)PK_boolean_r_f(&result);
  return out;
}

// The same boolean of copies of both bodies, everything it made deleted afterwards: true
// when the kernel gave exactly one body.
bool TrialBoolean(BooleanKind kind, int target, int tool, MDL_BOOLEAN_MEETING meeting) {
  // The mark covers the two copies and whatever the boolean makes of them, so one sweep at the end
  // clears up, also when the second copy fails and the first is already there.
  const int before = PartsMark();
  PK_BODY_t targetCopy = 0, toolCopy = 0;
  bool ok = PK_ENTITY_copy(target, &targetCopy) == PK_ERROR_no_errors &&
            PK_ENTITY_copy(tool, &toolCopy) == PK_ERROR_no_errors;
  if (ok) {
    const BooleanOutcome outcome = RunBoolean(kind, targetCopy, toolCopy, meeting);
    // This is stricter than the real run: a subtract that would cut the target in two is refused
    // here when rollback is off, while with rollback on GuardedBoolean accepts both pieces.
    ok = outcome.ran && outcome.bodies.size() == 1;
  }
  DeletePartsMadeSince(before);
  return ok;
}

// The guarded boolean behind Unite, Subtract and Intersect. On success target names the
// first result body and the result bodies are answered.
MILReturn<int> GuardedBoolean(BooleanKind kind, MDLBody& target, MDLBody& tool,
                              std::vector<int>& results,
                              MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general,
                              double* volumeChange = nullptr) {
  // Set before the first return, so a volume change that was not measured reads as not-a-number
  // rather than as a stale or zero value.
  if (volumeChange) *volumeChange = std::numeric_limits<double>::quiet_NaN();
  if (target == 0 || tool == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  const bool rollback = RollbackIsOn();
  if (!rollback && !TrialBoolean(kind, target, tool, meeting)) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  ChangeGuard guard(rollback ? static_cast<int>(target) : 0);
  const BooleanOutcome outcome = RunBoolean(kind, target, tool, meeting, true);
  const std::size_t n = outcome.bodies.size();
  // A union of bodies that do not touch leaves two and counts as failed; a subtract or intersect
  // may leave several, and one or more is a success.
  const bool done = outcome.ran && (kind == BooleanKind::unite ? n == 1 : n >= 1);
  if (!done) {
    // The undo takes the model back to before the boolean; the tool is then deleted, so on this
    // path it is used up just as it is by a successful boolean.
    if (guard.Marked()) {
      (void)guard.Undo();
      (void)tool.DeleteBody();
    }
    // A subtract that ran and left nothing gets its own status, so that a target swallowed by the
    // tool can be told from a kernel error.
    const bool noBody = kind == BooleanKind::subtract && outcome.ran && n == 0;
    return MILReturn<int>(0, noBody ? MIL_STATUS_NO_BODY_LEFT : MIL_STATUS_KERNEL_FAILED);
  }
  guard.Commit();
  // target is the caller's own handle, so it is moved to the first result here: the old tag need
  // not be the one that survives.
  target = outcome.bodies[0];
  // Asked before the merge below gives the body another shape.
  double change = 0.0;
  if (volumeChange && FR_KERNEL_BODY_boolean_change(target, &change) == PK_ERROR_no_errors)
    *volumeChange = change;
  if (!outcome.merged) (void)target.RemoveRedundantTopology();
  results = outcome.bodies;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// The faces of a copy of the body that correspond to the given faces, found through the
// binding-level face-deletion marker the copy inherits. False, with no copy left, when the
// copy cannot be made or does not hold one marked face per given face.
bool MarkedCopy(int body, const std::vector<int>& faces, MatchedCopy& out) {
  // The definition is found again by name, so that a kernel session begun since it was first
  // made does not leave the marker pointing at a definition that is gone.
  mdl_remove_delfas_attrib_def();
  mdl_define_delfas_attrib_type(MDLEntity(body));
  // A face may be listed twice but carries one marker, so the count is compared with the distinct
  // faces: 5, 5, 9 should give two marked faces on the copy.
  std::set<int> distinct;
  for (int face : faces) {
    distinct.insert(face);
    mdl_attach_delfas_attrib(MDLFace(face));
  }
  PK_BODY_t made = 0;
  const bool copied = PK_ENTITY_copy(body, &made) == PK_ERROR_no_errors;
  for (int face : distinct) mdl_remove_delfas_attrib(MDLFace(face));
  if (!copied) return false;
  MDLEntList all;
  (void)MDLBody(made).GetAllFaces(all);
  // The copy's faces come in the order of its own face list, not that of faces, and without
  // repeats. This suits changes that treat the faces as a set, such as DeleteFaces and
  // taper_faces; a change that pairs faces by position cannot use this function.
  std::vector<int> copyFaces;
  for (int i = 0; i < all.GetNumEnts(); ++i) {
    if (mdl_query_delfas_attrib(MDLFace(all[i]))) {
      copyFaces.push_back(all[i]);
      mdl_remove_delfas_attrib(MDLFace(all[i]));
    }
  }
  // Markers left on other faces by an earlier caller would widen the trial.
  if (copyFaces.size() != distinct.size()) {
    DeleteIfLive(made);
    return false;
  }
  out.body = made;
  out.faces = std::move(copyFaces);
  return true;
}

// Face deletion with growing neighbours: fails on a kernel error, a local check that found
// a fault or left a solid open, or more than one resulting body.
bool DeleteAndGrow(const std::vector<int>& faces, int loopIndependent) {
  int nBodies = 0;
  KernelArray<PK_BODY_t> bodies;
  KernelArray<PK_TOKEN_t> checks;
  if (PK_FACE_delete(static_cast<int>(faces.size()), faces.data(), PK_FACE_heal_grow,
                     loopIndependent != 0 ? PK_LOGICAL_true : PK_LOGICAL_false, PK_LOGICAL_true,
                     &nBodies, bodies.out(), checks.out()) != PK_ERROR_no_errors) {
    return false;
  }
  // The kernel can report no error and still have a bad local check, so the token is read as well;
  // checks[0] is looked at only when there is a body.
  if (nBodies > 0 && (checks[0] == PK_local_check_failed || checks[0] == PK_local_check_open)) {
    return false;
  }
  // Two or more bodies mean the deletion split the part. Zero passes as well as one.
  return nBodies <= 1;
}

// The older routine's taper of the faces about the point and direction.
bool TaperFaces(const std::vector<int>& faces, const FRPosition& point,
                const FRUnitVector& direction, double angle) {
  // The older interface takes the faces as a kernel list. The list is a temporary entity that has
  // to be deleted on both outcomes; that does not touch the faces in it.
  const int list = KiListOf(faces);
  if (list == 0) return false;
  const double p[3] = {point.x(), point.y(), point.z()};
  const double d[3] = {direction.x(), direction.y(), direction.z()};
  int ifail = 0;
  TAPFAS(list, p, d, angle, &ifail);
  DeleteIfLive(list);
  return ifail == 0;
}

// Needs both the error code and the local status to be good. When the local status is bad the
// faces are already changed, so this must run under a guard, as DeleteBlends does.
bool DeleteBlendFaces(const std::vector<int>& faces) {
  PK_FACE_delete_blends_o_t options;
  options.local_check = PK_local_check_yes;
  options.unblend = PK_blend_unblend_sharp;
  PK_TOPOL_track_r_t tracking;
  PK_TOKEN_t local = 0;
  const PK_ERROR_code_t err = PK_FACE_delete_blends(static_cast<int>(faces.size()), faces.data(),
                                                    1.0e-5, &options, &tracking, &local);
  (void)PK_TOPOL_track_r_f(&tracking);
  return err == PK_ERROR_no_errors && local == PK_local_status_ok;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Binding layer

MILReturn<MDLBody> MDLBody::Copy() const { return AskOne<MDLBody>(*this, PK_ENTITY_copy); }

// Merges away edges and vertices that divide nothing geometrically, such as an edge between two
// faces on the same plane. Face and edge tags held from before may be dead afterwards.
MILReturn<int> MDLBody::RemoveRedundantTopology() const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  if (PK_TOPOL_delete_redundant(body) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::Transform(const FRTransf& transf) const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // p -> (p A) s + t for row vectors is p -> (s A^T) p + t for the kernel's column vectors;
  // the scaling goes into the matrix so that a scaled transform scales the body.
  const FRMatrix a = transf.affine();
  const FRVector t = transf.translation();
  const double s = transf.GetScalingMatrix();
  PK_TRANSF_sf_t sf{};
  for (int r = 0; r < 3; ++r) {
    // element(c, r) does the transpose: with s = 2, an element (0,1) of 1 lands in matrix[1][0] as
    // 2.
    for (int c = 0; c < 3; ++c) sf.matrix[r][c] = s * a.element(c, r);
    sf.matrix[r][3] = t[r];
  }
  // The kernel divides by this element, so it stays 1: the scale is already in the matrix and
  // would count twice.
  sf.matrix[3][3] = 1.0;
  PK_TRANSF_t kernelTransf = 0;
  if (PK_TRANSF_create(&sf, &kernelTransf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  const PK_ERROR_code_t err = PK_BODY_transform(body, kernelTransf, FR_RESABS);
  DeleteIfLive(kernelTransf);
  if (err != PK_ERROR_no_errors) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  // The records describe the geometry where it was.
  MILBody moved(body);
  MILAttribMan::RemoveSimGeomAttributes(moved);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::AlignToAxis(const FRPosition& point, const FRUnitVector& axis,
                                    FRTransf& forward, FRTransf& back) const {
  // The first turn, about x, brings the axis into the xz plane; the second, about y, lays it on
  // +x. For the axis (0,1,0) angle1 is 90 degrees, d is 1 and angle2 is 90 degrees; for an axis
  // already on +x both are 0.
  const double angle1 = std::atan2(axis.y(), axis.z());
  const double d = std::sqrt(axis.y() * axis.y() + axis.z() * axis.z());
  const double angle2 = std::atan2(d, axis.x());
  const FRVector toPoint(point.x(), point.y(), point.z());
  forward = GetTranslateTransf(-toPoint);
  forward *= GetRotateTransf(angle1, FRXAxis);
  forward *= GetRotateTransf(angle2, FRYAxis);
  // back undoes the three steps in reverse order with opposite signs. Both transforms are filled
  // in before the body is moved, so they are set whatever the move returns.
  back = GetRotateTransf(-angle2, FRYAxis);
  back *= GetRotateTransf(-angle1, FRXAxis);
  back *= GetTranslateTransf(toPoint);
  return MILReturn<int>(Transform(forward).GetValue(), MIL_STATUS_OK);
}

MILReturn<MDLBody> MDLBody::Unite(MDLBody& tool, MDL_BOOLEAN_MEETING meeting) {
  std::vector<int> results;
  const MILReturn<int> done = GuardedBoolean(BooleanKind::unite, *this, tool, results, meeting);
  if (done.GetValue() != 1) return FailedAs<MDLBody>(done);
  return MILReturn<MDLBody>(*this, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::Subtract(MDLBody& tool, MDLEntList& results, MDL_BOOLEAN_MEETING meeting,
                                 double* volumeChange) {
  std::vector<int> bodies;
  const MILReturn<int> done =
      GuardedBoolean(BooleanKind::subtract, *this, tool, bodies, meeting, volumeChange);
  for (int body : bodies) results.Add(body);
  return done;
}

MILReturn<int> MDLBody::Intersect(MDLBody& tool, MDLEntList& results) {
  std::vector<int> bodies;
  MILReturn<int> done = GuardedBoolean(BooleanKind::intersect, *this, tool, bodies);
  if (done.GetStatus() == MIL_STATUS_NO_BODY_LEFT) done.SetStatus(MIL_STATUS_KERNEL_FAILED);
  for (int body : bodies) results.Add(body);
  return done;
}

MILReturn<int> MDLBody::GetIntersectionEdges(const MDLBody& other, MDLEntList& edges) const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  if (other == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  // Imprinting cuts edges into both bodies, so copies take it and the originals stay as they are.
  PK_BODY_t bodyCopy = 0, otherCopy = 0;
  if (PK_ENTITY_copy(body, &bodyCopy) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  if (PK_ENTITY_copy(other, &otherCopy) != PK_ERROR_no_errors) {
    DeleteIfLive(bodyCopy);
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  PK_BODY_imprint_o_t options;
  options.imprint_tool = PK_LOGICAL_true;
  PK_imprint_r_t result;
  const PK_ERROR_code_t err = PK_BODY_imprint_body(bodyCopy, otherCopy, &options, &result);
  const int n = err == PK_ERROR_no_errors ? result.n_target_edges : 0;
  // The edges handed out live on bodyCopy, which is therefore kept alive when n is above zero; it
  // then falls to the caller to delete that body once the edges are done with.
  for (int i = 0; i < n; ++i) edges.Push(result.target_edges[i]);
  (void)PK_imprint_r_f(&result);
  // Only the copy of this body holds the edges handed out; the other copy is not needed.
  DeleteIfLive(otherCopy);
  if (n == 0) DeleteIfLive(bodyCopy);
  // 1 with nothing added means the bodies do not meet; 0 means that the imprint failed.
  return MILReturn<int>(err == PK_ERROR_no_errors ? 1 : 0, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::Section(const FRPosition& point, const FRUnitVector& normal,
                                MDLEntList& first, MDLEntList& second) const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  if (normal.len() < FR_RESNOR) return MILReturn<int>(0, MIL_STATUS_OK);
  PK_VECTOR_t reference{};
  // A plane needs a second axis square to its normal; any such direction will do, as it affects
  // the plane's parameters and not the cut.
  if (PK_VECTOR_perpendicular(ToPK(normal), PK_VECTOR_t{{0, 0, 0}}, &reference) !=
          PK_ERROR_no_errors ||
      ToVector(reference).len() < FR_RESNOR) {
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  PK_PLANE_sf_t plane{};
  plane.basis_set.location = ToPK(point);
  plane.basis_set.axis = ToPK(normal);
  plane.basis_set.ref_direction = reference;
  PK_PLANE_t surface = 0;
  if (PK_PLANE_create(&plane, &surface) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The section takes its body apart, so a copy is cut. The pieces in first and second are new
  // bodies that the caller owns, and this body is unchanged.
  PK_BODY_t copy = 0;
  if (PK_ENTITY_copy(body, &copy) != PK_ERROR_no_errors) {
    DeleteIfLive(surface);
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  const PK_BODY_section_o_t options;
  PK_section_r_t result;
  const PK_ERROR_code_t err = PK_BODY_section_with_surf(copy, surface, &options, nullptr, &result);
  DeleteIfLive(surface);
  if (err != PK_ERROR_no_errors) {
    DeleteIfLive(copy);
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  for (int i = 0; i < result.n_front_bodies; ++i) first.Add(result.front_bodies[i]);
  for (int i = 0; i < result.n_back_bodies; ++i) second.Add(result.back_bodies[i]);
  (void)PK_section_r_f(&result);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::DeleteFaces(MDLEntList& faces, int loopIndependent) const {
  const int body = *this;
  if (body == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  const bool done = GuardedChangeOnFaces(
      body, TagsOf(faces),
      [loopIndependent](bool, int, const std::vector<int>& on) {
        return DeleteAndGrow(on, loopIndependent);
      },
      MarkedCopy);
  if (!done) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  (void)RemoveRedundantTopology();
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLBody::DeleteBlends(const MDLEntList& faces) const {
  std::vector<int> tags = TagsOf(faces);
  int body = *this;
  // A null handle is allowed when there are faces: the body is then that of the first face, so the
  // others should lie on it too.
  if (body == 0 && !tags.empty()) body = MDLFace(tags[0]).GetBody().GetValue();
  // The kernel leaves a change whose local check failed in place: a trial on a copy keeps
  // the body whole when the session cannot go back.
  const bool done = GuardedChangeOnFaces(
      body, tags, [](bool, int, const std::vector<int>& on) { return DeleteBlendFaces(on); });
  if (!done) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  (void)MDLBody(body).RemoveRedundantTopology();
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<MDLBody> MDLBody::CreateBodyFromFaces(MDLEntList& faces, int retry) {
  const int before = PartsMark();
  const std::vector<int> tags = TagsOf(faces);
  int n = 0;
  KernelArray<PK_BODY_t> bodies;
  PK_ERROR_code_t err =
      PK_FACE_make_solid_bodies(static_cast<int>(tags.size()), tags.data(), PK_FACE_heal_cap,
                                PK_LOGICAL_true, &n, bodies.out());
  // Capping the open sides is tried first; filling is the second choice and is tried only when the
  // caller passes retry 1 and capping gave an error, not when it gave several bodies.
  if (err != PK_ERROR_no_errors && retry == 1) {
    err = PK_FACE_make_solid_bodies(static_cast<int>(tags.size()), tags.data(), PK_FACE_heal_fill,
                                    PK_LOGICAL_true, &n, bodies.out());
  }
  const int kept = err == PK_ERROR_no_errors && n == 1 ? bodies[0] : 0;
  // Whatever else appeared since the mark is deleted, including leftovers of a failed first
  // attempt. If two solids came out, kept is 0, so both go and the call fails.
  for (int part : PartsMadeSince(before)) {
    if (part != kept) DeleteIfLive(part);
  }
  if (kept == 0) return MILReturn<MDLBody>(MDLBody(), MIL_STATUS_KERNEL_FAILED);
  return MILReturn<MDLBody>(MDLBody(kept), MIL_STATUS_OK);
}

// ---------------------------------------------------------------------------------------
// Geometry-reasoning layer

MILBody MILBody::Copy() const { return MILBody(m_kernel.Copy().GetValue()); }

MILReturn<int> MILBody::Transform(const FRTransf& transf) const {
  return MILReturn<int>(m_kernel.Transform(transf).GetValue() == 1 ? 1 : 0, MIL_STATUS_OK);
}

int MILBody::Mirror(const FRUnitVector& normal, const FRPosition& point) const {
  const FRVector toPoint(point.x(), point.y(), point.z());
  // The plane's point goes to the origin, the reflection is made there and the point goes back:
  // for the plane x = 10, a point at 12 goes to 2, -2 and then 8.
  FRTransf t = GetTranslateTransf(-toPoint);
  t *= GetReflectTransf(normal);
  t *= GetTranslateTransf(toPoint);
  return Transform(t).GetValue();
}

MILBody MILBody::Unite(MILBody& tool, MDL_BOOLEAN_MEETING meeting) {
  // toolHandle is a local copy, so the caller's tool keeps its old tag even though the boolean
  // uses the body up; it should not be used again after success.
  MDLBody toolHandle = tool.GetKernelData();
  return MILBody(m_kernel.Unite(toolHandle, meeting).GetValue());
}

MILReturn<int> MILBody::Subtract(MILBody& tool, MDLEntList& results, MDL_BOOLEAN_MEETING meeting,
                                 double* volumeChange) {
  MDLBody toolHandle = tool.GetKernelData();
  return m_kernel.Subtract(toolHandle, results, meeting, volumeChange);
}

MILReturn<int> MILBody::Intersect(MILBody& tool, MDLEntList& results) {
  MDLBody toolHandle = tool.GetKernelData();
  return m_kernel.Intersect(toolHandle, results);
}

MILReturn<int> MILBody::GetIntersectionEdges(const MILBody& other, MDLEntList& edges) const {
  return m_kernel.GetIntersectionEdges(other.GetKernelData(), edges);
}

MILBody MILBody::CreateBodyFromFaces(MDLEntList& faces, int retry) {
  return MILBody(MDLBody::CreateBodyFromFaces(faces, retry).GetValue());
}

// ---------------------------------------------------------------------------------------
// Entity interface

int MOD_BODY::unite(MOD_BODY& tool, MDL_BOOLEAN_MEETING meeting) {
  return m_mil.Unite(tool.m_mil, meeting) == 0 ? 0 : 1;
}

int MOD_BODY::subtract(MOD_BODY& tool, MODENT_LIST& results) {
  return m_mil.Subtract(tool.m_mil, results.GetMDLEntList()).GetValue();
}

int MOD_BODY::intersect(MOD_BODY& tool, MODENT_LIST& results) {
  return m_mil.Intersect(tool.m_mil, results.GetMDLEntList()).GetValue();
}

int MOD_BODY::subtract(MOD_BODY& tool, MDL_BOOLEAN_MEETING meeting, double* volumeChange) {
  // GuardedBoolean takes two pieces as a success and commits them, so this form, which wants one
  // body, holds an outer mark of its own and goes back to it when, say, a bar is cut in two.
  MilRollback rollback;
  (void)rollback.SetMark(*this);
  MODENT_LIST results;
  (void)m_mil.Subtract(tool.m_mil, results.GetMDLEntList(), meeting, volumeChange);
  if (results.num_ents() == 1 && results.get(0) == data()) {
    (void)rollback.DeleteMark(*this);
    return 1;
  }
  (void)rollback.Rollback(*this);
  (void)rollback.DeleteMark(*this);
  return 0;
}

int MOD_BODY::intersect(MOD_BODY& tool) {
  MODENT_LIST results;
  return m_mil.Intersect(tool.m_mil, results.GetMDLEntList()).GetValue() == 1 &&
                 results.num_ents() > 0
             ? 1
             : 0;
}

int MOD_BODY::intersection_edges(const MOD_BODY& other, MODENT_LIST& edges) const {
  return m_mil.GetIntersectionEdges(other.m_mil, edges.GetMDLEntList()).GetValue();
}

int MOD_BODY::section(const FRPosition& point, const FRUnitVector& normal, MODENT_LIST& first,
                      MODENT_LIST& second) const {
  return m_mil.Section(point, normal, first.GetMDLEntList(), second.GetMDLEntList()).GetValue();
}

int MOD_BODY::section(MOD_FACE& face, MODENT_LIST& first, MODENT_LIST& second) const {
  const FRPosition mid = face.get_box().mid();
  return section(mid, face.normal(mid), first, second);
}

int MOD_BODY::DeleteFacesAndHeal(MODENT_LIST& faces, int loopIndependent) const {
  return m_mil.DeleteFaces(faces.GetMDLEntList(), loopIndependent).GetValue();
}

int MOD_BODY::delete_blends(const MODENT_LIST& faces) const {
  return m_mil.DeleteBlends(faces.GetMDLEntList()).GetValue();
}

MOD_BODY MOD_BODY::create_solid(MODENT_LIST& faces, int retry) {
  return MOD_BODY(MILBody::CreateBodyFromFaces(faces.GetMDLEntList(), retry));
}

int MOD_BODY::delete_face_from_sheet(MOD_FACE face) const {
  if (isNULL()) return 0;
  return PK_FACE_delete_from_sheet_body(face.data()) == PK_ERROR_no_errors ? 1 : 0;
}

int MOD_BODY::delete_faces_from_sheet(const MODENT_LIST& faces) const {
  if (isNULL()) return 0;
  if (faces.num_ents() == 0) return 1;
  const std::vector<int> tags = TagsOf(faces.GetMDLEntList());
  PK_FACE_delete_from_sheet_o_t options;
  // The sheet may fall into separate pieces. That still gives 1, and the tags of the pieces are
  // not handed back.
  options.allow_disjoint = PK_LOGICAL_true;
  int n = 0;
  KernelArray<PK_BODY_t> sheets;
  return PK_FACE_delete_from_sheet(static_cast<int>(tags.size()), tags.data(), &options, &n,
                                   sheets.out()) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MOD_BODY::Sweep(FRVector path, double angle, MOD_BODY& result) const {
  // The sweep is done on a copy held in result; this body is the profile and stays as it is.
  result = copy();
  if (result.isNULL()) return 0;
  int n = 0;
  KernelArray<PK_FACE_t> laterals;
  KernelArray<PK_TOPOL_t> bases;
  if (PK_BODY_sweep(result.data(), ToPK(path), PK_LOGICAL_true, &n, laterals.out(), bases.out()) !=
      PK_ERROR_no_errors) {
    (void)result.delete_body();
    result = MOD_BODY();
    return 0;
  }
  if (std::fabs(angle) < FR_RESABS) return 1;
  // The lateral faces turn about their edges on the last face that is not lateral.
  MODENT_LIST faces;
  (void)result.all_faces(faces);
  const std::set<int> lateral(laterals.get(), laterals.get() + n);
  MOD_FACE reference;
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (lateral.count(faces.get(i)) == 0) reference = MOD_FACE(faces.get(i));
  }
  // about[i] belongs to laterals[i]. It starts as the base the sweep reported and is replaced by
  // the edge shared with the reference face where there is one, so the pairing holds for laterals
  // that do not reach that face.
  std::vector<PK_TOPOL_t> about(bases.get(), bases.get() + n);
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE common = reference.find_common_coedge(MOD_FACE(laterals[i]));
    if (!common.isNULL()) about[i] = common.edge().data();
  }
  PK_FACE_taper_o_t options;
  options.not_used = PK_LOGICAL_false;
  options.local_check = PK_local_check_yes;
  const FRUnitVector direction = normalise(-path);
  // When the taper fails the answer is 0 but result still names the swept body, whereas a failed
  // sweep leaves it empty.
  return PK_FACE_taper(n, laterals.get(), about.data(), ToPK(direction), angle, 0.001, &options) ==
                 PK_ERROR_no_errors
             ? 1
             : 0;
}

int MOD_BODY::i_taper_faces(const MODENT_LIST& faces, const FRPosition& point,
                            const FRUnitVector& direction, double angle) const {
  // The bare taper, with no mark and no trial: the caller must be ready to go back itself if it
  // fails.
  return TaperFaces(TagsOf(faces), point, direction, angle) ? 1 : 0;
}

int MOD_BODY::taper_faces(const MODENT_LIST& faces, const FRPosition& point,
                          const FRUnitVector& direction, double angle) const {
  if (isNULL()) return 0;
  const bool done = GuardedChangeOnFaces(
      data(), TagsOf(faces),
      [&](bool, int, const std::vector<int>& on) {
        return TaperFaces(on, point, direction, angle);
      },
      MarkedCopy);
  if (!done) return 0;
  (void)regularise();
  return 1;
}

int MOD_BODY::stitch(MOD_BODY other, int /*unused*/) const {
  if (isNULL()) return 0;
  const int bodies = KiListOf({data(), other.data()});
  int pattern = 0, toReverse = 0, ifail = 0;
  CRKNPA(bodies, &pattern, &toReverse, &ifail);
  int length = 0;
  ifail = 0;
  KI_list_length(toReverse, &length, &ifail);
  // Bodies whose faces point the other way have to be turned before sewing, so that the normals
  // agree across the seam. The kernel's list counts from 1, hence the start at 1.
  if (ifail == 0 && length > 0) {
    std::vector<int> reverse(static_cast<std::size_t>(length));
    GTTGLI(toReverse, 1, length, reverse.data(), &ifail);
    for (int i = 0; ifail == 0 && i < length; ++i) {
      int negated = 0;
      NEGENT(reverse[i], &negated);
    }
  }
  ifail = 0;
  KNITEN(pattern, KI_knit_sew, data(), &ifail);
  // These are the three lists, not the bodies in them; they go whether or not the sewing worked.
  DeleteIfLive(std::vector<int>{bodies, pattern, toReverse});
  return ifail == 0 ? 1 : 0;
}

namespace {

// The fault code is dropped: an entity that cannot be merged simply stays, which is why the merge
// methods below return 1 regardless.
void MergeAway(int entity) {
  int ifail = 0;
  MERGEN(entity, &ifail);
}

// An edge without ends has zeros here, and a closed edge can have the same vertex at both ends,
// which must not be merged twice as its tag may be dead after the first time.
void MergeAll(const PK_VERTEX_t (&vertices)[2]) {
  if (vertices[0] != 0) MergeAway(vertices[0]);
  if (vertices[1] != 0 && vertices[1] != vertices[0]) MergeAway(vertices[1]);
}

void MergeVerticesOf(int edge) {
  PK_VERTEX_t vertices[2] = {0, 0};
  if (PK_EDGE_ask_vertices(edge, vertices) != PK_ERROR_no_errors) return;
  MergeAll(vertices);
}

}  // namespace

int MOD_BODY::merge_edgelist(MODENT_LIST& edges) const {
  for (int i = 0; i < edges.num_ents(); ++i) MergeAway(edges.get(i));
  return 1;
}

int MOD_BODY::merge_edgevertexlist(MODENT_LIST& edges) const {
  // On a solid, all at once on the faces round the edges; one by one over the whole body
  // where that cannot work (a sheet, say).
  std::vector<PK_EDGE_t> tags;
  for (int i = 0; i < edges.num_ents(); ++i) tags.push_back(edges.get(i));
  if (tags.empty()) return 1;
  const PK_ERROR_code_t local =
      FR_KERNEL_EDGE_merge_with_ends(static_cast<int>(tags.size()), tags.data());
  if (local == PK_ERROR_no_errors || local == PK_ERROR_bad_value) return 1;
  for (int i = 0; i < edges.num_ents(); ++i) {
    // Asked first: an edge merged away has no vertices to ask, and its ends are where two
    // edges may now lie on one curve.
    PK_VERTEX_t vertices[2] = {0, 0};
    if (PK_EDGE_ask_vertices(edges.get(i), vertices) != PK_ERROR_no_errors) {
      vertices[0] = vertices[1] = 0;
    }
    MergeAway(edges.get(i));
    MergeAll(vertices);
  }
  return 1;
}

int MOD_BODY::merge_vertexlist(MODENT_LIST& edges, int /*unused*/) const {
  // Merging a vertex can join two edges of the list into one; a later tag that is dead by then
  // fails the vertex query and is skipped. The edges themselves are not put up for merging.
  for (int i = 0; i < edges.num_ents(); ++i) MergeVerticesOf(edges.get(i));
  return 1;
}

int MOD_BODY::imprintCurveOnWireBody(MOD_CURVE curve, FRInterval interval, MODENT_LIST& first,
                                     MODENT_LIST& second) const {
  const PK_INTERVAL_t range{{interval.low(), interval.high()}};
  int nEdges = 0, nVertices = 0;
  KernelArray<PK_EDGE_t> edges;
  KernelArray<PK_VERTEX_t> vertices;
  // Works on the body itself, with no copy or mark. first receives the new edges and second the
  // new vertices, and nothing is added when the kernel refuses.
  if (PK_BODY_imprint_curve(data(), curve.data(), range, &nEdges, edges.out(), &nVertices,
                            vertices.out()) != PK_ERROR_no_errors) {
    return 0;
  }
  for (int i = 0; i < nEdges; ++i) first.add(edges[i]);
  for (int i = 0; i < nVertices; ++i) second.add(vertices[i]);
  return 1;
}

void MOD_BODY::reverse() const {
  if (isNULL()) return;
  PK_TOKEN_t type = 0;
  // A wire has no faces to turn, so its edges are reversed one by one; sheets and solids, and a
  // body whose type could not be read, are negated whole.
  if (PK_BODY_ask_type(data(), &type) == PK_ERROR_no_errors && type == PK_BODY_type_wire) {
    MODENT_LIST edges;
    (void)all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) (void)PK_EDGE_reverse(edges.get(i));
    return;
  }
  int ifail = 0;
  NEGENT(data(), &ifail);
}

int MOD_BODY::clean() const {
  if (isNULL()) return 0;
  // The kernel deletes only free geometry the library made in its scope, never the host's.
  int ifail = 0;
  // Neither call names this body: what is deleted is whatever orphans of the two classes the
  // kernel finds, and the body serves only for the null test.
  DLORPH(KI_class_geometry, 0, nullptr, &ifail);
  ifail = 0;
  DLORPH(KI_class_other_orphans, 0, nullptr, &ifail);
  return 1;
}

int MOD_BODY::repair() const {
  if (isNULL()) return 0;
  int n = 0;
  KernelArray<PK_check_fault_t> faults;
  if (CheckBody(data(), &n, faults.out()) == PK_ERROR_no_errors) {
    for (int i = 0; i < n; ++i) {
      // Edge faults are the ones handled; others are left for the final check to report.
      if (faults[i].state != PK_check_state_edge_fault) continue;
      PK_EDGE_repair_o_t repairOptions;
      repairOptions.repair_tolerance = PK_LOGICAL_true;
      // Bounds the tolerance a repaired edge may be given; its curve is not replaced.
      repairOptions.max_tolerance = 1.0e-5;
      repairOptions.replace_curves = PK_LOGICAL_false;
      PK_TOPOL_track_r_t tracking;
      const PK_EDGE_t edge = faults[i].entity_2;
      (void)PK_EDGE_repair(1, &edge, &repairOptions, &tracking);
      (void)PK_TOPOL_track_r_f(&tracking);
    }
  }
  // The answer comes from a fresh check, so a repair that failed shows up here and a body that had
  // no faults passes.
  return check();
}
