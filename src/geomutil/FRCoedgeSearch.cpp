// The opposite-facing coedge search of FRCoedgeUtil and the picking of one coedge out of
// its answer.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRCurveParam.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRSurfaceUtil.h"
#include "geomutil/detail/PlaneParams.h"
#include "geomutil/detail/SurfacePeriods.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

namespace {

using fr::geomutil::detail::PeriodsOf;
using fr::geomutil::detail::PlaneParam;
using fr::geomutil::detail::SurfacePeriods;

// The reference of a search: a point q = (u, v, 0) of the face's parameter plane and the
// unit tangent T there.
struct Reference {
  FRVector q;
  FRUnitVector t;
};

// The parameters become a vector with z = 0, so the differences and dot products taken in Faces
// stay in the parameter plane and a cross product of two such vectors points along z.
Reference ReferenceOf(const FRCoedgeParam& p) {
  return {FRVector(p.ParamU(), p.ParamV(), 0.0), p.ParametricTangent()};
}

// Moves a candidate's parameters in one periodic direction so that start, middle and end
// follow each other within one window; with the closed-loop rules, a single closed edge's
// far end is moved a period away on its middle's side. The reference follows a shift when
// it lies on the moved side and moveReference allows it.
void Unwrap(double& s, double& e, double m, double& r, double period, int edgesInLoop,
            bool closedLoopRules, bool moveReference) {
  const double tol = FR_RESABS;
  // The tests on the reference use the ends as they came in, because s or e has already moved by
  // the time the reference is compared.
  const double s0 = s, e0 = e, r0 = r;
  double shift = 0.0;
  // A closed edge starts and ends at one parameter, so only its middle tells which way it runs.
  // With period 360, s = e = 0 and m = 180 move e to 360, and a reference at 0 goes to 360 with
  // it; s = e = 360 and m = 180 instead bring s down to 0.
  if (closedLoopRules && edgesInLoop == 1 && s - tol < e && e < s + tol && m > e + tol) {
    e += period;
    if (r0 < s0 + tol) shift = period;
  } else if (closedLoopRules && edgesInLoop == 1 && s - tol < e && e < s + tol && m < e - tol) {
    s -= period;
    if (r0 > e0 - tol) shift = -period;
  } else if (s < e - tol && e < m - tol) {
    // A middle outside both ends means that the stretch crosses the seam, so in this and the next
    // three branches the end farther from the middle moves one period to the middle's other side.
    // With period 360, s = 10, e = 20 and m = 200 give s = 370, and a reference at 5 becomes 365
    // while one at 15 stays. When the middle already lies between the ends, no branch applies.
    s += period;
    if (r0 < s0 + tol) shift = period;
  } else if (m < e - tol && e < s - tol) {
    s -= period;
    if (r0 > s0 - tol) shift = -period;
  } else if (m < s - tol && s < e - tol) {
    e -= period;
    if (r0 > e0 - tol) shift = -period;
  } else if (e < s - tol && s < m - tol) {
    e += period;
    if (r0 < e0 + tol) shift = period;
  }
  if (moveReference) r += shift;
}

// How candidates are judged: which unwrapping rules apply and whether the reference may
// follow a shift.
struct Judge {
  MOD_FACE face;
  MOD_SURFACE surface;
  SurfacePeriods periods;
  bool planar = false;
  bool sideTest = false;
  FRVector z;
  bool closedLoopRules = true;
  bool moveReference = true;
};

// Gathers once per search what does not depend on the candidate. A plane keeps default periods,
// since Faces skips the unwrapping for it. fullRules switches the closed-edge rules and the moving
// reference on or off together.
Judge JudgeFor(const MOD_FACE& face, bool fullRules) {
  Judge j;
  j.face = face;
  j.surface = face.geometry();
  j.planar = j.surface.type() == mil_surf_plane;
  if (!j.planar) j.periods = PeriodsOf(j.surface);
  // The loop count first: it is cheap and, when there are inner loops, spares walking the
  // outer loop's corners.
  j.sideTest = face.num_internal_loops() > 0 || face.IsConvex() == 0;
  // The side test takes the sign of (T x direction to M) along z. With T = (1, 0, 0) and M in
  // direction (0, 1, 0) the product is (0, 0, 1), so M is on the accepted side for a non-zero
  // sense and on the rejected side for sense 0.
  j.z = face.sense() == 0 ? FRVector(0.0, 0.0, -1.0) : FRVector(0.0, 0.0, 1.0);
  j.closedLoopRules = fullRules;
  j.moveReference = fullRules;
  return j;
}

// Whether candidate X lies across the face from the reference.
bool Faces(const Judge& j, const Reference& ref, const MOD_COEDGE& x) {
  double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0}, m[2] = {0.0, 0.0};
  // A large plane is searched again after each change near it, mostly for the same points.
  const auto param = [&j](const FRPosition& p, double uv[2]) {
    (void)(j.planar ? PlaneParam(j.surface, p, uv) : j.surface.param(p, uv));
  };
  param(x.start_pos(), a);
  param(x.end_pos(), b);
  param(x.mid_pos(), m);
  // Works on a copy, because a shift made to match one candidate's window must not carry over to
  // the next candidate.
  FRVector q = ref.q;
  if (!j.planar) {
    const int n = x.loop().num_edges();
    // Only a direction the surface closes in has a period to unwrap by.
    if (j.periods.closedU) {
      double r = q.x();
      Unwrap(a[0], b[0], m[0], r, j.periods.u, n, j.closedLoopRules, j.moveReference);
      q.set_x(r);
    }
    if (j.periods.closedV) {
      double r = q.y();
      Unwrap(a[1], b[1], m[1], r, j.periods.v, n, j.closedLoopRules, j.moveReference);
      q.set_y(r);
    }
  }
  const FRVector A(a[0], a[1], 0.0), B(b[0], b[1], 0.0), M(m[0], m[1], 0.0);
  // The three values are cosines against T, and their signs say whether start, end and middle lie
  // ahead of q or behind it. The candidate drops out only when all three share a sign: 0.9, 0.8
  // and 0.85 are rejected, while -0.5 and 0.6 at the ends are kept whatever the middle gives. A
  // zero at the start also keeps it.
  const double ks = normalise(A - q) % FRVector(ref.t);
  const double ke = normalise(B - q) % FRVector(ref.t);
  const double km = normalise(M - q) % FRVector(ref.t);
  if (ks * ke > 0.0 && ks * km > 0.0) return false;
  if (j.sideTest && ((ref.t * normalise(M - q)) % j.z) < 0.0) return false;
  return true;
}

// The candidates: the outer loops' coedges, then the inner loops' when asked.
MODENT_LIST Candidates(const MOD_FACE& face, int withInner, bool& gotInner) {
  // gotInner reports whether inner coedges really arrived, not whether they were asked for, so a
  // face without inner loops can still take the four-coedge shortcut of the callers.
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, withInner ? &inner : nullptr);
  gotInner = inner.num_ents() > 0;
  outer.push(inner);
  return outer;
}

// When the loop borders a single face, every other loop of the face lies across from it.
bool OtherLoopsIfOneNeighbour(const MOD_FACE& face, const MOD_LOOP& loop, int withInner,
                              MODENT_LIST& out) {
  MODENT_LIST around;
  loop.all_adjacent_faces(around);
  // A round hole whose wall is one cylindrical face is such a case. True means that the answer is
  // complete, even if the face had no other loop to contribute, and the callers then skip the
  // geometric search.
  if (around.num_ents() != 1) return false;
  MODENT_LIST outerLoops, innerLoops;
  face.all_loops(outerLoops, innerLoops);
  auto pushLoops = [&](const MODENT_LIST& loops) {
    for (int i = 0; i < loops.num_ents(); ++i) {
      if (loops.get(i) == loop.data()) continue;
      MODENT_LIST coedges;
      (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
      out.push(coedges);
    }
  };
  pushLoops(outerLoops);
  if (withInner) pushLoops(innerLoops);
  return true;
}

// skip is the tag of the reference coedge, which must not be reported as facing itself; the search
// from a bare position has no such coedge and passes 0.
void Search(const Judge& j, const Reference& ref, const MODENT_LIST& candidates, int skip,
            MODENT_LIST& out) {
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const int x = candidates.get(i);
    if (x == skip) continue;
    if (Faces(j, ref, MOD_COEDGE(x))) (void)out.add(x);
  }
}

}  // namespace

void FRCoedgeUtil::GetOppositeFacingCoedges(const MOD_COEDGE& coedge, MODENT_LIST* out,
                                            int withInner) {
  if (!out || coedge.isNULL()) return;
  const MOD_FACE face = coedge.owner_face();
  bool gotInner = false;
  MODENT_LIST candidates = Candidates(face, withInner, gotInner);
  const MOD_LOOP loop = coedge.loop();
  const int outerLoops = face.num_external_loops();
  // With several outer loops, as on a cylinder bounded by two rings, the coedges across are sought
  // on the other loops, so the list is rebuilt without the reference's own loop.
  if (outerLoops > 1 && loop.external()) {
    candidates.clear();
    MODENT_LIST loops;
    (void)face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
      if (loops.get(i) == loop.data()) continue;
      MODENT_LIST coedges;
      (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
      candidates.add(coedges);
    }
  }
  // In a single loop of four coedges a, b, c, d the one across from a is c, two steps on, so no
  // geometry is evaluated. The coedge itself has to be among the four: a reference on an inner
  // loop that was not asked for must go through the search.
  if (outerLoops == 1 && candidates.num_ents() == 4 && !gotInner &&
      candidates.find(coedge.data())) {
    (void)out->add(coedge.next().next().data());
    return;
  }
  FRCoedgeParam mid;
  GetCoedgeMidParam(coedge, &mid);
  const Judge judge = JudgeFor(face, true);
  // This has to return before Search, since the other loops' coedges are already in out and need
  // no test against the reference.
  if (OtherLoopsIfOneNeighbour(face, loop, withInner, *out)) return;
  Search(judge, ReferenceOf(mid), candidates, coedge.data(), *out);
}

// Differs from the mid-point search in its reference, which is evaluated at the parameter nearest
// the position, and in its judging: the reference stays fixed during unwrapping and the
// closed-edge rules are off. position is only an input here.
void FRCoedgeUtil::GetOppositeFacingCoedgesAtPos(const MOD_COEDGE& coedge, MODENT_LIST* out,
                                                 FRPosition& position, int withInner) {
  if (!out || coedge.isNULL()) return;
  const MOD_FACE face = coedge.owner_face();
  bool gotInner = false;
  const MODENT_LIST candidates = Candidates(face, withInner, gotInner);
  if (candidates.num_ents() == 4 && !gotInner && candidates.find(coedge.data())) {
    (void)out->add(coedge.next().next().data());
    return;
  }
  FRPosition closest;
  double t = 0.0;
  (void)coedge.edge().getClosestPointOn(position, closest, t);
  FRCoedgeParam at;
  EvaluateAtParam(coedge, t, &at);
  const Judge judge = JudgeFor(face, false);
  if (OtherLoopsIfOneNeighbour(face, coedge.loop(), withInner, *out)) return;
  Search(judge, ReferenceOf(at), candidates, coedge.data(), *out);
}

// With no reference coedge, direction takes the place of the tangent: candidates must straddle the
// position along it and, where the side test applies, lie on the face's side of it. The
// single-neighbour rule is applied to the face's external loop, and there is no four-coedge
// shortcut.
void FRCoedgeUtil::GetOppositeFacingCoedgesAtPos(MOD_FACE& face, MODENT_LIST* out,
                                                 FRPosition& position, FRUnitVector& direction,
                                                 int withInner) {
  if (!out || face.isNULL()) return;
  bool gotInner = false;
  const MODENT_LIST candidates = Candidates(face, withInner, gotInner);
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  (void)MILSurface(surface.data()).GetParam(position, uv);
  FRSurfParam surf;
  FRSurfaceUtil().GetSurfaceParam(surface, 2, FRParPosition(uv[0], uv[1]), &surf);
  const FRCoedgeParam at(FRCurveParam(0.0, position, direction), surf);
  const Judge judge = JudgeFor(face, false);
  if (OtherLoopsIfOneNeighbour(face, face.external_loop(), withInner, *out)) return;
  Search(judge, ReferenceOf(at), candidates, 0, *out);
}

// Does not skip the reference: if it is in the list, it competes with the others and its own
// middle gives a distance of about zero.
MOD_COEDGE FRCoedgeUtil::PickIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                  double* distance, FRPosition* point, bool farthest) {
  const FRPosition p = reference.mid_pos();
  MOD_COEDGE best;
  double bestDistance = -1.0;
  FRPosition bestPoint;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE x(coedges.get(i));
    FRPosition c;
    double t = 0.0;
    (void)x.edge().getClosestPointOn(p, c, t);
    const double d = p.distance(c);
    // A negative bestDistance marks that nothing has been picked yet, so the first coedge is taken
    // in either mode. The strict comparisons settle ties: for distances 3, 1, 1 the closest is the
    // second entry.
    if (bestDistance < 0.0 || (farthest ? d > bestDistance : d < bestDistance)) {
      best = x;
      bestDistance = d;
      bestPoint = c;
    }
  }
  if (distance) *distance = bestDistance;
  if (point) *point = bestPoint;
  return best;
}

MOD_COEDGE FRCoedgeUtil::GetClosestCoedgeIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                              double* distance, FRPosition* point) {
  return PickIn3D(reference, coedges, distance, point, false);
}

MOD_COEDGE FRCoedgeUtil::GetFarthestCoedgeIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                               double* distance, FRPosition* point) {
  return PickIn3D(reference, coedges, distance, point, true);
}

MOD_COEDGE FRCoedgeUtil::GetClosestCoedgeIn2D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                              double* distance, FRPosition* point) {
  FRCoedgeParam mid;
  GetCoedgeMidParam(reference, &mid);
  const Reference ref = ReferenceOf(mid);
  const FRVector t(ref.t);
  MOD_COEDGE best;
  double bestDistance = -1.0;
  FRVector bestParam;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE x(coedges.get(i));
    if (x.data() == reference.data()) continue;
    FRCoedgeParam xm;
    GetCoedgeMidParam(x, &xm);
    const FRVector w = FRVector(xm.ParamU(), xm.ParamV(), 0.0) - ref.q;
    // Removing the part along T leaves the sideways offset. With T = (1, 0, 0) and w = (3, 4, 0),
    // across is (0, 4, 0) and the distance 4, however far along T the candidate's middle lies.
    const FRVector across = w - (w % t) * t;
    const double d = across.len();
    if (bestDistance < 0.0 || bestDistance > d) {
      best = x;
      bestDistance = d;
      bestParam = ref.q + across;
    }
  }
  // The chosen point is q moved sideways by that offset, not the candidate's middle, and it is
  // mapped back to space for both outs. Candidates are thus ranked in parameter units, while the
  // reported distance is spatial. Check the returned coedge before using the point, which has no
  // meaning when nothing was picked.
  FRPosition surfacePoint;
  (void)reference.owner_face().geometry().evaluate(bestParam.x(), bestParam.y(), 0, 0,
                                                   &surfacePoint, nullptr, nullptr);
  if (distance) *distance = best.isNULL() ? -1.0 : surfacePoint.distance(mid.point());
  if (point) *point = surfacePoint;
  return best;
}

// The partner lies on the fillet face, so the search runs across that face from it, and the
// partner of the first coedge found belongs to the face beyond. A sharp edge, or a fillet with
// nothing across, gives the plain partner.
MOD_COEDGE FRCoedgeUtil::GetPartnerIgnoringFillets(const MOD_COEDGE& coedge, int overFillets,
                                                   int withInner) {
  const MOD_COEDGE partner = coedge.partner();
  if (!overFillets || !FREdgeUtil().IsSmooth(coedge.edge())) return partner;
  MODENT_LIST across;
  GetOppositeFacingCoedges(partner, &across, withInner);
  if (across.num_ents() == 0) return partner;
  return MOD_COEDGE(across.get(0)).partner();
}
