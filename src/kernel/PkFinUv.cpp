/*
 * Turns a parameter on a fin's edge into the (u, v) of the fin's face by evaluating the edge's
 * curve in that face's parameter space. The result is handed out only if the surface point there
 * agrees with the edge's 3D curve at the same parameter; otherwise *uv is left unwritten.
 */
#include "kernel/fr_kernel_fin.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/BodyView.h"
#include "kernel/occt/Session.h"

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

#include <algorithm>
#include <cmath>

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_FIN_eval_uv(PK_FIN_t fin, double t, PK_UV_t* uv) {
  return guarded([&] {
    if (!uv) return PK_ERROR_null_arg;
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(fin, Kind::fin, ref);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *ref.view;
    const FinRec& rec = view.fins[ref.index];
    const EdgeRec& edge = view.edges[rec.edge];
    const TopoDS_Face& face = view.faces[view.loops[rec.loop].face].shape;
    if (edge.curve < 0) return PK_ERROR_no_geometry;
    double f = 0, l = 0;
    // The fin's own use is passed, not edge.shape: a seam edge has two curves on one face, and the
    // orientation selects between them.
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(rec.use, face, f, l);
    if (pcurve.IsNull()) return PK_ERROR_not_on_geometry;
    const gp_Pnt2d p = pcurve->Value(t);
    // The face's curve must run on the same parameter as the edge's own curve.
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double e0 = 0, e1 = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge.shape, e0, e1);
    if (surface.IsNull() || curve.IsNull()) return PK_ERROR_not_on_geometry;
    // An edge tolerance of 1e-7 gives the 1e-6 floor, while 1e-5 allows a gap of 1e-4.
    const double tolerance = std::max(1e-6, 10.0 * BRep_Tool::Tolerance(edge.shape));
    if (surface->Value(p.X(), p.Y()).Distance(curve->Value(t)) > tolerance) {
      return PK_ERROR_not_on_geometry;
    }
    uv->param[0] = p.X();
    uv->param[1] = p.Y();
    return PK_ERROR_no_errors;
  });
}
