// Bodies made from a loop: its face revolved about an axis, and its curves swept along a
// vector into a body whose lateral faces may be tapered.

#include "base/geometry/FRConstants.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_build.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <set>
#include <vector>

using namespace fr::modeler::detail;

// Works in place: the face is made into a sheet body, the kernel spins that same body, and its
// handle is returned as the result, so on failure this method has to delete it.
MILReturn<MDLBody> MDLLoop::RevolvePlanarLoop(FRPosition axisPoint, FRUnitVector axisDirection,
                                              double angle) const {
  if (*this == 0) return MILReturn<MDLBody>(MDLBody(), MIL_STATUS_EMPTY_HANDLE);
  // An angle within FR_RESABS of zero gives an empty body with an OK status, so a caller must look
  // at the body as well as the status.
  if (-FR_RESABS < angle && angle < FR_RESABS) return MILReturn<MDLBody>(MDLBody(), MIL_STATUS_OK);
  const MILReturn<MDLFace> face = GetFace();
  if (face.GetStatus() != MIL_STATUS_OK) return FailedAs<MDLBody>(face);
  const MILReturn<MDLBody> sheet = face.GetValue().CreateSheetBody();
  if (sheet.GetStatus() != MIL_STATUS_OK) return sheet;
  const PK_AXIS1_sf_t axis{ToPK(axisPoint), ToPK(axisDirection)};
  int n = 0;
  KernelArray<PK_TOPOL_t> laterals, bases;
  if (PK_BODY_spin(sheet.GetValue(), &axis, angle, PK_LOGICAL_false, &n, laterals.out(),
                   bases.out()) != PK_ERROR_no_errors) {
    DeleteIfLive(sheet.GetValue());
    return MILReturn<MDLBody>(MDLBody(), MIL_STATUS_KERNEL_FAILED);
  }
  return sheet;
}

MILReturn<MDLBody> MDLLoop::Sweep(const FRVector& /*path*/, double /*angle*/,
                                  MDLFace* /*endFaces*/) const {
  return MILReturn<MDLBody>(MDLBody(), MIL_STATUS_OK);
}

// The status is dropped here, leaving the caller only the body to judge by.
MILBody MILLoop::RevolvePlanarLoop(FRPosition axisPoint, FRUnitVector axisDirection,
                                   double angle) const {
  return MILBody(m_kernel.RevolvePlanarLoop(axisPoint, axisDirection, angle).GetValue());
}

MOD_BODY MOD_LOOP::revolvePlanarLoop(FRPosition& axisPoint, FRUnitVector& axisDirection,
                                     double angle, const int& check) const {
  MOD_BODY body(m_mil.RevolvePlanarLoop(axisPoint, axisDirection, angle));
  // A nonzero check makes the body prove itself: any result but 1 deletes it and returns a null
  // body. With check 0 it goes back untested.
  if (check != 0 && !body.isNULL() && body.check() != 1) {
    (void)body.delete_body();
    return MOD_BODY();
  }
  return body;
}

namespace {

// The KI lists and free curves a sweep makes on its way, deleted when it returns.
struct Scratch {
  std::vector<int> tags;
  ~Scratch() { DeleteIfLive(tags); }
};

FRPosition FirstCoedgeMid(const MOD_FACE& face) { return face.loop().start().mid_pos(); }
FRPosition FirstCoedgeStart(const MOD_FACE& face) { return face.loop().start().start_pos(); }

}  // namespace

// Builds a sheet body from copies of the loop's curves, sweeps it along path, then tapers the
// sides. endFaces may be null; otherwise it needs room for two faces, the base and the opposite
// end, which are usable only when a body is returned, since a failed taper deletes the body after
// they are filled.
MOD_BODY MOD_LOOP::sweep(const FRVector& path, double angle, MOD_FACE* endFaces) const {
  const MOD_COEDGE first = start();
  if (first.isNULL()) return MOD_BODY();
  Scratch scratch;
  int body = 0, ifail = 0;
  CRMINO(&body, &ifail);
  if (ifail != 0) return MOD_BODY();
  // Captures body by reference, so it deletes whichever body is current when it is called.
  auto fail = [&body]() {
    DeleteIfLive(body);
    return MOD_BODY();
  };

  // The loop's curves, one after the other, scribed into the minimal body close into a face.
  int faces = 0;
  MOD_COEDGE c = first;
  const int limit = num_coedges();
  // The walked == 0 test lets a loop of one coedge be scribed once. The limit stops a ring that
  // never comes back to first: with 4 coedges, a proper ring ends at walked 4, a broken one fails
  // at 5.
  for (int walked = 0; walked == 0 || c.data() != first.data(); ++walked) {
    if (walked > limit) return fail();
    int copy = 0;
    COPYEN(c.curve().data(), &copy, &ifail);
    if (ifail != 0) return fail();
    scratch.tags.push_back(copy);
    FRPosition s, e;
    (void)c.edge().end_points(&s, &e);
    const double ps[3] = {s.x(), s.y(), s.z()};
    const double pe[3] = {e.x(), e.y(), e.z()};
    SCRIBE(body, copy, ps, pe, &faces, &ifail);
    // Only the retry code earns a second attempt, with the ends swapped; any other failure gives
    // up.
    if (ifail == KI_scribe_retry) SCRIBE(body, copy, pe, ps, &faces, &ifail);
    if (ifail != 0) return fail();
    // The next pass overwrites faces, so its tag is stored now; the last one is read after the
    // loop.
    scratch.tags.push_back(faces);
    c = c.next();
  }
  int base = 0;
  GTTGLI(faces, 1, 1, &base, &ifail);
  if (ifail == 0) CRFASU(&base, &ifail);
  if (ifail != 0 || base == 0) return fail();
  PK_BODY_t swept = 0;
  if (PK_FACE_ask_body(base, &swept) != PK_ERROR_no_errors) return fail();
  body = swept;
  // Taken before the sweep, so that the end face lying at the starting place can be recognised
  // afterwards.
  const FRPosition baseMid = FirstCoedgeMid(MOD_FACE(base));

  const int list = KiListOf({body});
  if (list == 0) return fail();
  scratch.tags.push_back(list);
  int laterals = 0;
  const double w[3] = {path.x(), path.y(), path.z()};
  SWEENT(list, w, &laterals, &ifail);
  if (ifail != 0) return fail();
  scratch.tags.push_back(laterals);

  int nLaterals = 0;
  KI_list_length(laterals, &nLaterals, &ifail);
  std::vector<int> lateral(static_cast<std::size_t>(nLaterals > 0 ? nLaterals : 0));
  if (nLaterals > 0) GTTGLI(laterals, 1, nLaterals, lateral.data(), &ifail);
  if (endFaces) {
    int nFaces = 0;
    KernelArray<PK_FACE_t> all;
    (void)PK_BODY_ask_faces(body, &nFaces, all.out());
    const std::set<int> sides(lateral.begin(), lateral.end());
    endFaces[0] = MOD_FACE(base);
    for (int i = 0; i < nFaces; ++i) {
      // The far end is the first face that is neither a side nor the base: a swept square has six
      // faces, and four sides plus the base leave one.
      if (sides.count(all[i]) == 0 && all[i] != base) {
        endFaces[1] = MOD_FACE(all[i]);
        break;
      }
    }
  }
  // No taper about pi/2, and none without the end faces that give its reference point.
  const bool flat =
      FR_PI_by_2 - FR_RESABS < std::fabs(angle) && std::fabs(angle) < FR_PI_by_2 + FR_RESABS;
  if (flat || !endFaces) return MOD_BODY(body);
  FRPosition p;
  // The reference point comes from whichever end still lies where the base was, not simply from
  // endFaces[0].
  if (FirstCoedgeMid(endFaces[0]) == baseMid) {
    p = FirstCoedgeStart(endFaces[0]);
  } else if (FirstCoedgeMid(endFaces[1]) == baseMid) {
    p = FirstCoedgeStart(endFaces[1]);
  }
  const double at[3] = {p.x(), p.y(), p.z()};
  // The angle is negated for the kernel: 0.1 goes in as -0.1.
  TAPFAS(laterals, at, w, -angle, &ifail);
  if (ifail != 0) return fail();
  return MOD_BODY(body);
}
