// Lofted bodies and surfaces and bodies swept along a path, for the host.

#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLSurface.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// One end of a lofted body; false for derivatives announced but not given.
bool LoftEnd(const MILLoftEndCondition& given, PK_BODY_loft_end_t& end,
             std::vector<PK_VECTOR_t>& vectors) {
  // Set before the early return below, so the clamp holds even for an end without derivatives; a
  // value other than 1 means unclamped.
  end.clamp = given.clamp == 1 ? PK_BODY_loft_clamped : PK_BODY_loft_unclamped;
  if (given.derivativesGiven != 1) return true;
  // A count of 0 passes with a null pointer, while a positive count needs the array.
  if (given.derivativeCount < 0 || (given.derivativeCount > 0 && !given.derivatives)) {
    return false;
  }
  for (int i = 0; i < given.derivativeCount; ++i) vectors.push_back(ToPK(given.derivatives[i]));
  end.derivative = PK_BODY_loft_derivatives;
  end.n_derivatives = given.derivativeCount;
  // The end keeps a bare pointer into the caller's vector, so it is taken after the last
  // push_back, which could move the storage. The vector must stay alive and unchanged until the
  // kernel call.
  end.derivatives = vectors.data();
  return true;
}

// count vectors read from 3 * count doubles; false when they are announced but not given.
bool Derivatives(int count, const double* values, std::vector<PK_VECTOR_t>& out) {
  if (count < 0 || (count > 0 && !values)) return false;
  for (int i = 0; i < count; ++i) {
    // With count 2, values[0] to values[5] are read, and the second vector comes from values[3],
    // values[4] and values[5].
    out.push_back(PK_VECTOR_t{{values[3 * i], values[3 * i + 1], values[3 * i + 2]}});
  }
  return true;
}

}  // namespace

// Returns 1 with the solid in out, or 0 with out left as it was.
int MIL_MODELER::CreateLoftBody(const MODENT_LIST& profiles, const MODENT_LIST& startVertices,
                                MILLoftEndConditions conditions, MOD_BODY& out) {
  const std::vector<int> bodies = TagsOf(profiles);
  const std::vector<int> vertices = TagsOf(startVertices);
  PK_BODY_make_lofted_body_o_t options;
  options.result = PK_BODY_result_solid;
  options.periodic = conditions.periodic == 1 ? PK_BODY_loft_periodic : PK_BODY_loft_not_periodic;
  // Each end has its own vector, declared beside the options that point into them. With one shared
  // vector, filling the second end could move the storage the first end already points to.
  std::vector<PK_VECTOR_t> startVectors, endVectors;
  if (!LoftEnd(conditions.start, options.start, startVectors) ||
      !LoftEnd(conditions.end, options.end, endVectors)) {
    return 0;
  }
  PK_BODY_tracked_loft_r_t result;
  // Only the number of profiles is passed, so startVertices is either empty, which gives the
  // kernel null, or matches the profiles one for one.
  if (PK_BODY_make_lofted_body(static_cast<int>(bodies.size()), bodies.data(),
                               vertices.empty() ? nullptr : vertices.data(), &options,
                               &result) != PK_ERROR_no_errors) {
    return 0;
  }
  out = MOD_BODY(result.body);
  return 1;
}

int MIL_MODELER::CreateLoftSurface(const MODENT_LIST& curves, int startCount, int endCount,
                                   double* startDerivatives, double* endDerivatives, int periodic,
                                   MILLoftCurvatureEnum curvature, MILLoftClampEnum startClamp,
                                   MILLoftClampEnum endClamp, MOD_SURFACE& out) {
  if (curves.num_ents() == 0) return 0;
  const std::vector<int> tags = TagsOf(curves);
  PK_BCURVE_make_bsurf_lofted_o_t options;
  // Both ends start as natural, and the tests below override that in order, so a later one wins
  // over an earlier one.
  options.start_condition = PK_BCURVE_loft_natural;
  options.end_condition = PK_BCURVE_loft_natural;
  std::vector<PK_VECTOR_t> startVectors, endVectors;
  if (periodic == 1) {
    options.start_condition = PK_BCURVE_loft_periodic;
    options.end_condition = PK_BCURVE_loft_periodic;
  }
  if (startClamp == MIL_LOFT_CLAMPED) {
    if (!Derivatives(startCount, startDerivatives, startVectors)) return 0;
    options.start_condition = PK_BCURVE_loft_derivatives;
    options.n_start_derivs = startCount;
    options.start_derivs = startVectors.data();
  }
  // The end looks at the condition the start finally got: with periodic 1 and an unclamped start,
  // endClamp is ignored and endCount and endDerivatives are not even checked.
  if (endClamp == MIL_LOFT_CLAMPED && options.start_condition != PK_BCURVE_loft_periodic) {
    if (!Derivatives(endCount, endDerivatives, endVectors)) return 0;
    options.end_condition = PK_BCURVE_loft_derivatives;
    options.n_end_derivs = endCount;
    options.end_derivs = endVectors.data();
  }
  // Comes last so that it wins over a periodic or derivative end chosen above; the start condition
  // is not touched.
  if (curvature == MIL_LOFT_CURVATURE_NATURAL_END) options.end_condition = PK_BCURVE_loft_natural;
  PK_BSURF_t surface = 0;
  if (PK_BCURVE_make_bsurf_lofted(static_cast<int>(tags.size()), tags.data(), &options, &surface) !=
      PK_ERROR_no_errors) {
    return 0;
  }
  out = MOD_SURFACE(surface);
  return 1;
}

// The tags go to the kernel unchecked, and its error code alone decides between 1 and 0; out
// changes only on success.
int MIL_MODELER::CreateSweepBody(const int& profile, const int& path, int pathVertex,
                                 MOD_BODY& out) {
  PK_BODY_make_swept_body_o_t options;
  options.result = PK_BODY_result_solid;
  PK_BODY_tracked_sweep_r_t result;
  if (PK_BODY_make_swept_body(profile, path, pathVertex, &options, &result) != PK_ERROR_no_errors) {
    return 0;
  }
  out = MOD_BODY(result.body);
  return 1;
}
