/*
 * Walks a body face by face, loop by loop and fin by fin, steps a short way from the middle of
 * each edge towards where the material should be, and measures how far that lands from the face.
 * The face normal, turned to the face's side, and the curve's tangent give the direction of the
 * step. A kernel query that fails also ends the walk with a text, so an empty answer means that
 * each fin with a curve was measured and passed.
 */
#include "GeometryChecks.h"

#include "KernelTestSupport.h"

#include <cmath>
#include <sstream>

namespace fr::kernel_test {
namespace {

// The surface normal of a face at a point on it, turned to the face's side; false when the
// point cannot be placed on the surface.
bool faceNormalAt(PK_FACE_t face, const PK_VECTOR_t& point, PK_VECTOR_t& normal) {
  PK_SURF_t surf = 0;
  PK_LOGICAL_t forward = 0;
  PK_UV_t uv{};
  PK_VECTOR_t position{};
  // The order matters: uv must be filled from a valid surface before the evaluation reads it.
  if (PK_FACE_ask_oriented_surf(face, &surf, &forward) != 0 || surf == 0 ||
      PK_SURF_parameterise_vector(surf, point, &uv) != 0 ||
      PK_SURF_eval_with_normal(surf, uv, 0, 0, PK_LOGICAL_false, &position, &normal) != 0) {
    return false;
  }
  if (!forward) {
    for (double& c : normal.coord) c = -c;
  }
  return true;
}

}  // namespace

std::string finWithMaterialOnRight(PK_BODY_t body, double step) {
  for (PK_FACE_t face : faces(body)) {
    for (PK_LOOP_t loop : loopsOf(face)) {
      for (PK_FIN_t fin : finsOf(loop)) {
        PK_CURVE_t curve = 0;
        PK_CLASS_t cls = 0;
        PK_VECTOR_t ends[2];
        PK_INTERVAL_t interval{};
        PK_LOGICAL_t sense = 0;
        if (PK_FIN_ask_geometry(fin, PK_LOGICAL_true, &curve, &cls, ends, &interval, &sense) != 0) {
          return "fin geometry";
        }
        if (curve == 0) continue;
        const double t = (interval.value[0] + interval.value[1]) / 2;
        PK_VECTOR_t p{}, tangent{}, normal{};
        if (PK_CURVE_eval_with_tangent(curve, t, 0, &p, &tangent) != 0) return "fin tangent";
        if (!faceNormalAt(face, p, normal)) return "face normal at a fin";
        // The tangent follows the curve, so a fin that runs against its curve needs the sign
        // turned. With normal +z, tangent +x and sense true, inward is +y, the left of the
        // direction of travel.
        const double s = sense ? 1.0 : -1.0;
        const double* n = normal.coord;
        const double* d = tangent.coord;
        const double inward[3] = {s * (n[1] * d[2] - n[2] * d[1]), s * (n[2] * d[0] - n[0] * d[2]),
                                  s * (n[0] * d[1] - n[1] * d[0])};
        PK_VECTOR_t q = p;
        for (int k = 0; k < 3; ++k) q.coord[k] += step * inward[k];
        PK_TOKEN_t result = 0;
        PK_range_1_r_t range{};
        if (PK_TOPOL_range_vector(face, q, nullptr, &result, &range) != 0 ||
            result != PK_range_result_found) {
          return "range to a face";
        }
        // A step the wrong way ends about a whole step off the face. On a curved face even a right
        // step leaves the surface slightly: 1e-5 m on a 5 mm radius strays about 1e-8 m, well
        // under the 1e-6 m allowed.
        if (range.distance > 0.1 * step) {
          std::ostringstream out;
          out << "fin " << fin << " of face " << face << ": material on its right, "
              << range.distance << " m off the face";
          return out.str();
        }
      }
    }
  }
  return "";
}

}  // namespace fr::kernel_test
