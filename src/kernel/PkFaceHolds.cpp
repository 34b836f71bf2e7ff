// A point found on a face by projecting it onto the face's surface and classifying it against
// the face's boundary, without measuring its distance from every edge.

#include "kernel/fr_face_holds.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Session.h"

#include <Geom_Surface.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>

using namespace fr::kernel;
using namespace fr::kernel::occt;

// The result is written only when the call succeeds, so an error return leaves *holds as the
// caller had it. A missing surface handle or a failed projection is an answer of false, not an
// error.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t vector, double tolerance,
                                            PK_LOGICAL_t* holds) {
  return guarded([&] {
    if (!holds) return PK_ERROR_null_arg;
    if (!std::isfinite(tolerance) || !(tolerance > 0)) return PK_ERROR_bad_value;
    for (double c : vector.coord) {
      if (!std::isfinite(c)) return PK_ERROR_bad_value;
    }
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *ref.view;
    const FaceRec& rec = view.faces[ref.index];
    // A negative index marks a face with no surface, and it must be caught before it is used to
    // index view.surfaces.
    if (rec.surface < 0) return PK_ERROR_no_geometry;
    const GeomRec& g = view.surfaces[rec.surface];
    const Handle(Geom_Surface) surface = Handle(Geom_Surface)::DownCast(g.geom);
    const gp_Pnt point = toPnt(vector);
    double u = 0, v = 0, distance = 0;
    bool inside = false;
    // The projection has to run first because it fills u and v. The gap is strict: at tolerance
    // 0.001, a point exactly 0.001 off is not held.
    if (!surface.IsNull() && nearestOnSurface(g.tag, surface, point, u, v, distance) &&
        surface->Value(u, v).Distance(point) < tolerance) {
      const TopAbs_State state =
          faceClassifier(ref.bodyTag, view, ref.index).Perform(gp_Pnt2d(u, v));
      // A foot on the boundary counts as held. The classifier is not given the caller's tolerance,
      // which limits only the distance off the surface.
      inside = state == TopAbs_IN || state == TopAbs_ON;
    }
    *holds = inside ? PK_LOGICAL_true : PK_LOGICAL_false;
    return PK_ERROR_no_errors;
  });
}
