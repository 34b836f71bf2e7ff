// The modeler object, its solid primitives, curves and surfaces, wire bodies, sewing,
// thickening and imprinting.

#include "modeler/operations/MIL_MODELER.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "kernel/ki_model.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_session.h"
#include "kernel/pk_sweep.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/FaceImprint.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace fr::modeler::detail;

// Builds kernel bodies, curves and surfaces from positions, vectors and handles, and changes
// existing bodies by sewing, thickening and imprinting. The usual path turns the arguments into
// kernel tags and structures, makes one kernel call, and turns its error code into an empty handle
// or a 0. Extending a surface and sweeping a curve work on a copy of the caller's entity, which is
// deleted again when the operation fails. Sewing uses up its inputs, so it rehearses on copies
// when rollback is off and makes the real change under a guard. No operation here reads or writes
// the object's own state, so calls on this shared instance need no set-up order.
MIL_MODELER MIL_MODELER::mil_modeler;

namespace {

// The frame of a plane or a cylinder: the axis as given, a reference direction
// perpendicular to it. False for an axis shorter than FR_RESNOR.
bool MakeAxisFrame(const FRPosition& location, const FRVector& axis, PK_AXIS2_sf_t& out) {
  // A near-zero axis has no usable perpendicular, so it is refused before the kernel is asked. On
  // either failure out is left as it was, because it is filled only after both checks.
  if (axis.len() < FR_RESNOR) return false;
  PK_VECTOR_t reference{};
  if (PK_VECTOR_perpendicular(ToPK(axis), PK_VECTOR_t{{0, 0, 0}}, &reference) !=
          PK_ERROR_no_errors ||
      ToVector(reference).len() < FR_RESNOR) {
    return false;
  }
  out.location = ToPK(location);
  out.axis = ToPK(axis);
  out.ref_direction = reference;
  return true;
}

// The KI calls below take plain arrays of three doubles, not the position and vector classes; the
// two overloads bridge that.
void CopyTriple(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}
void CopyTriple(const FRVector& v, double out[3]) {
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

}  // namespace

MOD_BODY MIL_MODELER::create_body_from_box(const FRUnitVector& /*direction*/,
                                           const FRBox& box) const {
  const FRPosition low = box.low(), high = box.high();
  const double dx = std::abs(high.x() - low.x());
  const double dy = std::abs(high.y() - low.y());
  const double dz = std::abs(high.z() - low.z());
  // CRBXSO places the block by the centre of its bottom face, so the base is halfway across x and
  // y but stays at the low z. A box from (0, 0, 0) to (2, 4, 6) gives the base (1, 2, 0) with
  // sizes 2, 4 and 6.
  const FRPosition base = low + 0.5 * (FRPosition(high.x(), high.y(), low.z()) - low);
  const FRUnitVector axis(0.0, 0.0, dz);
  double at[3], up[3];
  CopyTriple(base, at);
  CopyTriple(axis, up);
  int body = 0, ifail = 0;
  CRBXSO(at, up, dx, dy, dz, &body, &ifail);
  // A non-zero ifail is mapped to tag 0, which makes the returned handle empty.
  return MOD_BODY(ifail == 0 ? body : 0);
}

MOD_BODY MIL_MODELER::create_body_from_cyl(FRPosition base, const FRUnitVector& axis, double radius,
                                           double height) const {
  PK_AXIS2_sf_t frame{};
  PK_BODY_t body = 0;
  // The order matters: the frame must be filled before the cylinder call reads it, and a rejected
  // axis skips that call altogether.
  if (!MakeAxisFrame(base, axis, frame) ||
      PK_BODY_create_solid_cyl(radius, height, &frame, &body) != PK_ERROR_no_errors) {
    return MOD_BODY();
  }
  return MOD_BODY(body);
}

int MIL_MODELER::CreatePlaneSurface(const FRPosition& point, const FRUnitVector& normal,
                                    MOD_SURFACE& out) {
  PK_PLANE_sf_t plane{};
  PK_PLANE_t surface = 0;
  if (!MakeAxisFrame(point, normal, plane.basis_set) ||
      PK_PLANE_create(&plane, &surface) != PK_ERROR_no_errors) {
    return 0;
  }
  out = MOD_SURFACE(surface);
  return 1;
}

int MIL_MODELER::CreateSheetFromSurface(MOD_SURFACE surface, const FRParBox& box, MOD_BODY& out) {
  // The kernel box is ordered low u, low v, high u, high v, not range by range; u 0 to 1 with v 2
  // to 3 becomes {0, 2, 1, 3}.
  const PK_UVBOX_t uvbox{
      {box.u_range().low(), box.v_range().low(), box.u_range().high(), box.v_range().high()}};
  PK_BODY_t body = 0;
  if (PK_SURF_make_sheet_body(surface.data(), uvbox, &body) != PK_ERROR_no_errors) return 0;
  out = MOD_BODY(body);
  return 1;
}

int MIL_MODELER::CreateSweepSurface(const MOD_CURVE& curve, const FRUnitVector& direction,
                                    MOD_SURFACE& out) {
  // The working curve is a copy because it is deleted further down on each path; the caller's
  // curve must survive the call.
  MOD_CURVE swept = curve.copy();
  if (swept.isNULL()) return 0;
  PK_CLASS_t cls = 0;
  (void)PK_ENTITY_ask_class(swept.data(), &cls);
  // These four classes are swept exactly as they are. Anything else is replaced first by a B-curve
  // over its whole interval, and a class query that leaves cls at 0 also ends up there.
  if (cls != PK_CLASS_line && cls != PK_CLASS_circle && cls != PK_CLASS_ellipse &&
      cls != PK_CLASS_bcurve) {
    PK_INTERVAL_t interval{};
    PK_BCURVE_t bcurve = 0;
    const bool made = PK_CURVE_ask_interval(swept.data(), &interval) == PK_ERROR_no_errors &&
                      PK_CURVE_make_bcurve(swept.data(), interval, PK_LOGICAL_false,
                                           PK_LOGICAL_false, 0.001, &bcurve) == PK_ERROR_no_errors;
    // The copy is dropped before the result is tested, so a failed conversion leaves no stray
    // curve. After a success, swept takes over the B-curve, and the later delete removes that
    // instead.
    DeleteIfLive(swept.data());
    if (!made) return 0;
    swept = MOD_CURVE(bcurve);
  }
  PK_SURF_t surface = 0;
  const bool done = PK_CURVE_sweep(swept.data(), ToPK(direction), &surface) == PK_ERROR_no_errors;
  (void)swept.delete_curve();
  if (!done) return 0;
  out = MOD_SURFACE(surface);
  return 1;
}

int MIL_MODELER::CreateOffsetSurface(const MOD_BODY& /*body*/, const MOD_SURFACE& surface,
                                     double distance, MOD_SURFACE& out) const {
  PK_SURF_t offset = 0;
  // A call that reports success but yields tag 0 still counts as a failure, so out never receives
  // an empty surface with the answer 1.
  if (PK_SURF_offset(surface.data(), distance, &offset) != PK_ERROR_no_errors || offset == 0) {
    return 0;
  }
  out = MOD_SURFACE(offset);
  return 1;
}

int MIL_MODELER::CreateExtendedSurface(const MOD_BODY& /*body*/, const MOD_SURFACE& surface,
                                       const FRBox& box, MOD_SURFACE& out) const {
  // PK_SURF_extend alters the surface it is given, so the extension is applied to a copy. That
  // copy becomes the result on success and is deleted on failure.
  MOD_SURFACE copy = surface.copy();
  if (copy.isNULL()) return 0;
  PK_SURF_extend_o_t options;
  options.extension = PK_SURF_extend_to_box;
  const FRPosition low = box.low(), high = box.high();
  options.box = PK_BOX_t{{low.x(), low.y(), low.z(), high.x(), high.y(), high.z()}};
  if (PK_SURF_extend(copy.data(), &options) != PK_ERROR_no_errors) {
    (void)copy.delete_surf();
    return 0;
  }
  out = copy;
  return 1;
}

int MIL_MODELER::CreateSurfaceExtendedOverFaces(const MOD_SURFACE& surface,
                                                const std::vector<int>& faces, double margin,
                                                MOD_SURFACE& out) const {
  // With no faces there is nothing to extend over, so the answer is 0 before a copy is made.
  if (faces.empty()) return 0;
  MOD_SURFACE copy = surface.copy();
  if (copy.isNULL()) return 0;
  if (FR_KERNEL_SURF_extend_over_faces(copy.data(), static_cast<int>(faces.size()), faces.data(),
                                       margin) != PK_ERROR_no_errors) {
    (void)copy.delete_surf();
    return 0;
  }
  out = copy;
  return 1;
}

MOD_CURVE MIL_MODELER::CreateLineSegment(const FRPosition& from, const FRPosition& to) {
  // Only the direction from one point to the other is used, so the second point does not end the
  // line: (1, 0, 0) and (4, 0, 0) give the start (1, 0, 0) and the direction (3, 0, 0).
  return MOD_CURVE(KiLine(from, to - from));
}

MOD_CURVE MIL_MODELER::CreateEllipse(const FRPosition& centre, const FRVector& firstVector,
                                     double firstRadius, const FRVector& secondVector,
                                     double secondRadius) {
  double c[3], v1[3], v2[3];
  CopyTriple(centre, c);
  CopyTriple(firstVector, v1);
  CopyTriple(secondVector, v2);
  int ellipse = 0, ifail = 0;
  CRELCU(c, v1, firstRadius, v2, secondRadius, &ellipse, &ifail);
  return MOD_CURVE(ifail == 0 ? ellipse : 0);
}

MOD_CURVE MIL_MODELER::CreateCircle(const FRPosition& centre, const FRUnitVector& axis,
                                    double radius, const FRPosition& /*point*/) {
  // The radius test is exact, so a tiny non-zero radius still goes on to KiCircle.
  if (axis == FRNullUnitVector || radius == 0.0) return MOD_CURVE();
  return MOD_CURVE(KiCircle(centre, axis, radius));
}

MOD_BODY MIL_MODELER::CreateWireBodyFromCurves(const int& n, int*& curves, double*& points,
                                               int closed) {
  if (!curves || !points || n < 1) return MOD_BODY();
  auto point = [&points](int j) {
    return FRPosition(points[3 * j], points[3 * j + 1], points[3 * j + 2]);
  };
  std::vector<PK_INTERVAL_t> intervals(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    FRPosition start = point(j);
    // With n = 4, closed being 1 makes curve 3 end at point 0, while an open chain reads point 4,
    // so the array must hold five points. A single curve reads point 1 even when closed, since
    // point 0 is also its start.
    FRPosition end = point(j + 1 == n && closed == 1 && n > 1 ? 0 : j + 1);
    // Neighbouring curves may miss their shared point slightly, so each end is moved onto its own
    // curve before the interval is sought. A single curve uses its points as given, so they should
    // already lie on it. The second call passes a copy of end because end is also the output.
    if (n > 1) {
      const MOD_CURVE curve(curves[j]);
      double t = 0.0;
      (void)curve.GetClosestPoint(point(j), start, t);
      (void)curve.GetClosestPoint(FRPosition(end), end, t);
    }
    // One curve without an interval fails the whole wire; no body has been made by then, so there
    // is nothing to delete.
    if (PK_CURVE_find_vector_interval(curves[j], ToPK(start), ToPK(end), &intervals[j]) !=
        PK_ERROR_no_errors) {
      return MOD_BODY();
    }
  }
  PK_CURVE_make_wire_body_o_t options;
  options.allow_disjoint = PK_LOGICAL_false;
  PK_BODY_t body = 0;
  int nEdges = 0;
  KernelArray<PK_EDGE_t> edges;
  KernelArray<int> index;
  if (PK_CURVE_make_wire_body_2(n, curves, intervals.data(), &options, &body, &nEdges, edges.out(),
                                index.out()) != PK_ERROR_no_errors) {
    return MOD_BODY();
  }
  return MOD_BODY(body);
}

int MIL_MODELER::StitchBodies(const MODENT_LIST& sheets, MOD_BODY& out, int /*unused*/) {
  const std::vector<int> tags = TagsOf(sheets);
  if (tags.empty()) return 0;
  // Sews, turns the result outwards and checks it; the sewn body, or 0.
  auto sew = [](const std::vector<int>& on) {
    int n = 0;
    KernelArray<PK_BODY_t> sewn;
    // Sewing that leaves more than one body counts as a failure, even if the kernel reports no
    // error.
    if (PK_BODY_sew_bodies(static_cast<int>(on.size()), on.data(), 0.0001, nullptr, &n,
                           sewn.out()) != PK_ERROR_no_errors ||
        n != 1) {
      return 0;
    }
    const MOD_BODY body(sewn[0]);
    double volume = 0.0;
    (void)body.volume(volume);
    // A negative volume means the face normals point inwards, so the body is reversed before it is
    // checked. An open sheet with volume 0 is left as it is.
    if (volume < 0.0) body.reverse();
    return body.check() == 1 ? body.data() : 0;
  };
  // The sheets are consumed by sewing: a failure must give them back.
  if (!RollbackIsOn()) {
    // The mark is taken before the first copy, so the later delete removes the copies and whatever
    // was sewn from them, whether the trial worked or not.
    const int before = PartsMark();
    std::vector<int> copies;
    for (int sheet : tags) {
      PK_BODY_t copy = 0;
      if (PK_ENTITY_copy(sheet, &copy) == PK_ERROR_no_errors) copies.push_back(copy);
    }
    // A sheet that could not be copied makes the counts differ and stops here, since sewing fewer
    // sheets would prove nothing about the full set.
    const bool trial = copies.size() == tags.size() && sew(copies) != 0;
    DeletePartsMadeSince(before);
    if (!trial) return 0;
  }
  ChangeGuard guard(tags[0]);
  // The originals are sewn only now. Returning before Commit leaves the guard uncommitted, so no
  // exit should be added after the commit that still reports failure.
  const int body = sew(tags);
  if (body == 0) return 0;
  guard.Commit();
  out = MOD_BODY(body);
  return 1;
}

int MIL_MODELER::ThickenBody(MOD_BODY& sheet, double& thickness) {
  const PK_BODY_thicken_o_t options;
  // The body is thickened in place, so the caller's handle keeps naming it. One of the two offsets
  // is 0, so material is added on one side of the sheet only.
  return PK_BODY_thicken_3(sheet.data(), 0.0, thickness, FR_RESABS, &options) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MIL_MODELER::ImprintEdgesNormalToBody(const MOD_BODY& body, const MODENT_LIST& edges,
                                          MODENT_LIST& /*out*/) {
  std::vector<PK_CURVE_t> curves;
  std::vector<PK_INTERVAL_t> intervals;
  double tolerance = 0.0;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    FRPosition start = edge.start_pos(), end = edge.end_pos();
    // An edge of sense 0 runs against its curve. The ends are swapped so that the interval follows
    // the curve's own direction.
    if (edge.sense() == 0) std::swap(start, end);
    const PK_CURVE_t curve = edge.geometry().data();
    PK_INTERVAL_t interval{};
    if (PK_CURVE_find_vector_interval(curve, ToPK(start), ToPK(end), &interval) !=
        PK_ERROR_no_errors) {
      return 0;
    }
    curves.push_back(curve);
    intervals.push_back(interval);
    // The least precise edge, its vertices included, sets the tolerance for the whole imprint:
    // precisions of 1e-6 and 1e-5 give 1e-5. The body is not touched until all the intervals have
    // been found.
    tolerance = std::max(tolerance, EdgeAndVerticesPrecision(edge.data()));
  }
  const PK_BODY_imprint_cus_normal_o_t options;
  return PK_BODY_imprint_cus_normal(body.data(), static_cast<int>(curves.size()), curves.data(),
                                    intervals.data(), tolerance, &options) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MIL_MODELER::ImprintFaces(const MODENT_LIST& faces1, const MODENT_LIST& faces2,
                              MODENT_LIST& out1, MODENT_LIST& out2, MODENT_LIST& out3,
                              MODENT_LIST& out4) {
  PK_FACE_imprint_o_t options;
  // Without this option only the target side would be imprinted, leaving the tool lists with
  // nothing to report.
  options.imprint_tool = PK_LOGICAL_true;
  return ImprintFaceLists(faces1, faces2, options, out1, out2, out3, out4);
}

int MIL_MODELER::ImprintBodies(const MOD_BODY& target, const MOD_BODY& tool, MODENT_LIST& out1,
                               MODENT_LIST& out2, MODENT_LIST& out3, MODENT_LIST& out4) {
  PK_BODY_imprint_o_t options;
  options.imprint_tool = PK_LOGICAL_true;
  PK_imprint_r_t result;
  if (PK_BODY_imprint_body(target.data(), tool.data(), &options, &result) != PK_ERROR_no_errors) {
    return 0;
  }
  // The lists must be filled before the result structure is freed, because its arrays belong to
  // the kernel until then.
  AppendImprint(result, out1, out2, out3, out4);
  (void)PK_imprint_r_f(&result);
  return 1;
}

int MIL_MODELER::CreateSimplifiedSheetBody(const MOD_BODY& /*body*/, MOD_BODY& /*out*/) {
  return 0;
}

int MIL_MODELER::CreateWireBodyFromEdges(const MODENT_LIST& /*edges*/, MOD_BODY& out) {
  // The output is cleared although the answer is 0, unlike in the operations above, so a caller
  // that still needs the old handle must keep its own copy.
  out = MOD_BODY();
  return 0;
}

MOD_BODY MIL_MODELER::CreateDiffExtrapolSheetBody(const MOD_BODY& /*body*/,
                                                  const MODENT_LIST& /*faces*/, double* /*values*/,
                                                  int /*count*/) const {
  return MOD_BODY();
}
