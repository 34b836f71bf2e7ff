#include "kernel/fr_face_point.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Support.h"

#include <BRepClass_FaceClassifier.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt2d.hxx>

using namespace fr::kernel;
using namespace fr::kernel::occt;

// A point within tolerance of the face's surface, at a parameter point in the face, is within
// tolerance of the face: the nearest-point query finds a point at least that near, by its
// general search or by the same projection and kept classifier used here.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            PK_LOGICAL_t* on) {
  return guarded([&] {
    if (!on) return PK_ERROR_null_arg;
    *on = PK_LOGICAL_false;
    if (!finite(point)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(face, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind != Kind::face) return PK_ERROR_wrong_class;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    const BodyView& view = *t.view;
    const int surfaceIndex = view.faces[t.index].surface;
    if (surfaceIndex < 0) return PK_ERROR_no_errors;
    const GeomRec& surface = view.surfaces[surfaceIndex];
    const Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(surface.geom);
    if (s.IsNull()) return PK_ERROR_no_errors;
    const gp_Pnt p = toPnt(point);
    double u = 0, v = 0, distance = 0;
    if (!nearestOnSurface(surface.tag, s, p, u, v, distance)) return PK_ERROR_no_errors;
    if (!(s->Value(u, v).Distance(p) < tolerance)) return PK_ERROR_no_errors;
    // The face's kept boundary classifier where there is one; building one costs more than
    // the general search, so otherwise the exact classifier, trusted only well inside.
    if (const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index)) {
      const TopAbs_State state = kept->Perform(gp_Pnt2d(u, v));
      if (state == TopAbs_IN || state == TopAbs_ON) *on = PK_LOGICAL_true;
      return PK_ERROR_no_errors;
    }
    const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
    BRepClass_FaceClassifier exact(shape, gp_Pnt2d(u, v), Precision::Confusion());
    if (exact.State() == TopAbs_IN) *on = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}
