// Free points, curves, surfaces and transforms made from their standard forms.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/Transf.h"
#include "kernel/pk_create.h"

#include <BSplCLib.hxx>
#include <BSplSLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <limits>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {


// Runs make, which answers the new geometry or null for bad input, and registers it.
template <typename Out, typename Make>
PK_ERROR_code_t create(const void* sf, Out* out, Make&& make) {
  return guarded([&] {
    // This test must come before make runs, because the makers passed in read sf without checking
    // it themselves.
    if (!sf || !out) return PK_ERROR_null_arg;
    const Handle(Standard_Transient) geom = make();
    // Null is the makers' one failure signal, so a bad radius, frame or knot vector all end in the
    // same code. The caller's tag is written only after this point and keeps its old value on
    // failure.
    if (geom.IsNull()) return PK_ERROR_bad_value;
    *out = addFree(geom);
    return PK_ERROR_no_errors;
  });
}

// Knots and multiplicities of one direction, checked against the vertex count.
bool knots(int n_knots, const double* knot, const int* mult, int degree, int n_vertices,
           bool periodic, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
  if (n_knots < 2 || !knot || !mult || degree < 1 || degree > BSplCLib::MaxDegree()) return false;
  // The arrays arrive with placeholder bounds and get their real size here; false means the old
  // contents are not carried over.
  knots.Resize(1, n_knots, false);
  mults.Resize(1, n_knots, false);
  for (int i = 0; i < n_knots; ++i) {
    // A multiplicity of degree + 1 is the most a clamped end can have, for example 4 on a cubic.
    if (!std::isfinite(knot[i]) || mult[i] < 1 || mult[i] > degree + 1) return false;
    // Values must strictly increase, so a repeated knot has to be given once with a higher
    // multiplicity: 0, 0, 1 is refused, while 0, 1 with multiplicities 2, 1 gets past this test.
    if (i > 0 && !(knot[i] > knot[i - 1])) return false;
    knots(i + 1) = knot[i];
    mults(i + 1) = mult[i];
  }
  // For an open curve the pole count is the sum of the multiplicities less degree + 1: a cubic
  // with 4, 1, 4 needs 9 - 4 = 5 vertices. When periodic, the last knot is the first one again and
  // is not counted twice. NbPoles answers 0 for patterns it does not allow, such as an interior
  // multiplicity above the degree, and that can't match because callers insist on at least 2
  // vertices.
  return BSplCLib::NbPoles(degree, periodic, mults) == n_vertices;
}

// Cartesian poles and weights from homogeneous vertices (x w, y w, z w, w).
bool poles(const double* vertex, int count, int dim, TColgp_Array1OfPnt& pts,
           TColStd_Array1OfReal& weights) {
  // The caller must already have sized pts and weights to 1..count, since they are only filled
  // here.
  if (!vertex || (dim != 3 && dim != 4)) return false;
  for (int i = 0; i < count; ++i) {
    // Widening before the multiplication keeps the offset out of int range limits for large vertex
    // arrays.
    const double* v = vertex + static_cast<size_t>(i) * dim;
    const double w = dim == 4 ? v[3] : 1.0;
    // Writing the test as !(w > 0) also turns away NaN, which w <= 0 would let through. A zero
    // weight would make the division below meaningless.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || !(w > 0)) {
      return false;
    }
    // The stored vertex is already multiplied by its weight, so (2, 4, 6, 2) becomes the pole (1,
    // 2, 3) with weight 2. Vertices of dimension 3 are divided by 1 and stay as given.
    pts(i + 1) = gp_Pnt(v[0] / w, v[1] / w, v[2] / w);
    weights(i + 1) = w;
  }
  return true;
}

}  // namespace

PK_ERROR_code_t PK_POINT_create(const PK_POINT_sf_t* sf, PK_POINT_t* point) {
  return create(sf, point, [&]() -> Handle(Standard_Transient) {
    if (!finite(sf->position)) return nullptr;
    return new Geom_CartesianPoint(toPnt(sf->position));
  });
}

PK_ERROR_code_t PK_LINE_create(const PK_LINE_sf_t* sf, PK_LINE_t* line) {
  return create(sf, line, [&]() -> Handle(Standard_Transient) {
    gp_Dir axis;
    // Only the location and axis of the basis set are used, as a line needs no reference
    // direction. toDir also fills axis, so it has to succeed before the line is built.
    if (!finite(sf->basis_set.location) || !toDir(sf->basis_set.axis, axis)) return nullptr;
    return new Geom_Line(toPnt(sf->basis_set.location), axis);
  });
}

PK_ERROR_code_t PK_CIRCLE_create(const PK_CIRCLE_sf_t* sf, PK_CIRCLE_t* circle) {
  return create(sf, circle, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    if (!positiveLength(sf->radius) || !toAx2(sf->basis_set, frame)) return nullptr;
    return new Geom_Circle(frame, sf->radius);
  });
}

PK_ERROR_code_t PK_ELLIPSE_create(const PK_ELLIPSE_sf_t* sf, PK_ELLIPSE_t* ellipse) {
  return create(sf, ellipse, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    // Geom_Ellipse takes the major radius first and requires it not to be the smaller. R1 = 3 with
    // R2 = 5 is refused rather than swapped; equal radii are accepted.
    if (!positiveLength(sf->R1) || !positiveLength(sf->R2) || sf->R2 > sf->R1) return nullptr;
    if (!toAx2(sf->basis_set, frame)) return nullptr;
    return new Geom_Ellipse(frame, sf->R1, sf->R2);
  });
}

PK_ERROR_code_t PK_BCURVE_create(const PK_BCURVE_sf_t* sf, PK_BCURVE_t* bcurve) {
  return create(sf, bcurve, [&]() -> Handle(Standard_Transient) {
    const bool periodic = sf->is_periodic != PK_LOGICAL_false;
    // This comes first because the count sizes the pole arrays below and is what knots compares
    // against.
    if (sf->n_vertices < 2) return nullptr;
    // The bounds 1..2 are placeholders that knots replaces with the real knot count.
    TColStd_Array1OfReal knotValues(1, 2);
    TColStd_Array1OfInteger mults(1, 2);
    if (!knots(sf->n_knots, sf->knot, sf->knot_mult, sf->degree, sf->n_vertices, periodic,
               knotValues, mults)) {
      return nullptr;
    }
    TColgp_Array1OfPnt pts(1, sf->n_vertices);
    TColStd_Array1OfReal weights(1, sf->n_vertices);
    if (!poles(sf->vertex, sf->n_vertices, sf->vertex_dim, pts, weights)) return nullptr;
    // The vertex dimension decides whether the curve is built as rational, not the weight values.
    // With dimension 3 the weights are all 1 and are left out.
    if (sf->vertex_dim == 4) {
      return new Geom_BSplineCurve(pts, weights, knotValues, mults, sf->degree, periodic);
    }
    return new Geom_BSplineCurve(pts, knotValues, mults, sf->degree, periodic);
  });
}

PK_ERROR_code_t PK_TRCURVE_create(const PK_TRCURVE_sf_t* sf, PK_TRCURVE_t* trcurve) {
  // This does not go through create, because an error from looking up the basis curve has to reach
  // the caller unchanged instead of becoming a bad value.
  return guarded([&] {
    if (!sf || !trcurve) return PK_ERROR_null_arg;
    Handle(Geom_Curve) basis;
    const PK_ERROR_code_t err = curveOf(sf->basis_curve, basis);
    if (err != PK_ERROR_no_errors) return err;
    double t0 = 0, t1 = 0;
    // curveOver supplies the parameters t0 and t1 for the trim; whatever its reason for failing,
    // the caller sees a bad value.
    if (curveOver(basis, sf->trim_interval, t0, t1) != PK_ERROR_no_errors) {
      return PK_ERROR_bad_value;
    }
    // The trimmed curve keeps its own copy of the basis: the basis tag may be deleted later.
    *trcurve = addFree(new Geom_TrimmedCurve(Handle(Geom_Curve)::DownCast(basis->Copy()), t0, t1));
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_PLANE_create(const PK_PLANE_sf_t* sf, PK_PLANE_t* plane) {
  return create(sf, plane, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    if (!toAx2(sf->basis_set, frame)) return nullptr;
    // A gp_Ax2 is right-handed by construction, so the gp_Ax3 made from it is too. The other
    // surfaces here get their frames the same way.
    return new Geom_Plane(gp_Ax3(frame));
  });
}

PK_ERROR_code_t PK_CYL_create(const PK_CYL_sf_t* sf, PK_CYL_t* cyl) {
  return create(sf, cyl, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    if (!positiveLength(sf->radius) || !toAx2(sf->basis_set, frame)) return nullptr;
    return new Geom_CylindricalSurface(gp_Ax3(frame), sf->radius);
  });
}

PK_ERROR_code_t PK_CONE_create(const PK_CONE_sf_t* sf, PK_CONE_t* cone) {
  return create(sf, cone, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    const double angle = sf->semi_angle;
    // A zero radius is allowed and puts the apex at the frame's location. The half angle must stay
    // clear of 0, where the cone would turn into a cylinder, and of a right angle, where it would
    // flatten into a plane.
    if (!std::isfinite(sf->radius) || sf->radius < 0 || !std::isfinite(angle) || !(angle > 1e-9) ||
        !(angle < M_PI / 2 - 1e-9) || !toAx2(sf->basis_set, frame)) {
      return nullptr;
    }
    // The constructor takes the angle before the radius; both are doubles, so swapping them would
    // still compile.
    return new Geom_ConicalSurface(gp_Ax3(frame), angle, sf->radius);
  });
}

PK_ERROR_code_t PK_SPHERE_create(const PK_SPHERE_sf_t* sf, PK_SPHERE_t* sphere) {
  return create(sf, sphere, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    if (!positiveLength(sf->radius) || !toAx2(sf->basis_set, frame)) return nullptr;
    return new Geom_SphericalSurface(gp_Ax3(frame), sf->radius);
  });
}

PK_ERROR_code_t PK_TORUS_create(const PK_TORUS_sf_t* sf, PK_TORUS_t* torus) {
  return create(sf, torus, [&]() -> Handle(Standard_Transient) {
    gp_Ax2 frame;
    // Each radius is tested by itself, without the ordering that the ellipse demands, so a minor
    // radius larger than the major one gets past this check.
    if (!positiveLength(sf->major_radius) || !positiveLength(sf->minor_radius) ||
        !toAx2(sf->basis_set, frame)) {
      return nullptr;
    }
    return new Geom_ToroidalSurface(gp_Ax3(frame), sf->major_radius, sf->minor_radius);
  });
}

PK_ERROR_code_t PK_BSURF_create(const PK_BSURF_sf_t* sf, PK_BSURF_t* bsurf) {
  return create(sf, bsurf, [&]() -> Handle(Standard_Transient) {
    const bool uPeriodic = sf->is_u_periodic != PK_LOGICAL_false;
    const bool vPeriodic = sf->is_v_periodic != PK_LOGICAL_false;
    const int nu = sf->n_u_vertices, nv = sf->n_v_vertices;
    if (nu < 2 || nv < 2) return nullptr;
    TColStd_Array1OfReal uKnots(1, 2), vKnots(1, 2);
    TColStd_Array1OfInteger uMults(1, 2), vMults(1, 2);
    // Each direction is checked separately against its own vertex count, so the grid size is known
    // to fit both knot vectors before any pole is read.
    if (!knots(sf->n_u_knots, sf->u_knot, sf->u_knot_mult, sf->u_degree, nu, uPeriodic, uKnots,
               uMults) ||
        !knots(sf->n_v_knots, sf->v_knot, sf->v_knot_mult, sf->v_degree, nv, vPeriodic, vKnots,
               vMults)) {
      return nullptr;
    }
    // poles fills one-dimensional arrays, so the grid is read flat first and rearranged
    // afterwards.
    TColgp_Array1OfPnt flat(1, nu * nv);
    TColStd_Array1OfReal flatWeights(1, nu * nv);
    if (!poles(sf->vertex, nu * nv, sf->vertex_dim, flat, flatWeights)) return nullptr;
    // u varies fastest in the vertex array.
    TColgp_Array2OfPnt pts(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) {
        // With nu = 3, i = 1 and j = 2 this takes flat(8) into pts(2, 3). Poles and weights must
        // use the same index or they would no longer belong together.
        pts(i + 1, j + 1) = flat(j * nu + i + 1);
        weights(i + 1, j + 1) = flatWeights(j * nu + i + 1);
      }
    }
    if (sf->vertex_dim == 4) {
      return new Geom_BSplineSurface(pts, weights, uKnots, vKnots, uMults, vMults, sf->u_degree,
                                     sf->v_degree, uPeriodic, vPeriodic);
    }
    return new Geom_BSplineSurface(pts, uKnots, vKnots, uMults, vMults, sf->u_degree, sf->v_degree,
                                   uPeriodic, vPeriodic);
  });
}

PK_ERROR_code_t PK_TRANSF_create(const PK_TRANSF_sf_t* sf, PK_TRANSF_t* transf) {
  return guarded([&] {
    if (!sf || !transf) return PK_ERROR_null_arg;
    Handle(TransfObject) object = new TransfObject();
    // All 16 values are copied as one run, row by row, and the check below then works on the
    // stored copy rather than on the caller's matrix.
    std::copy(&sf->matrix[0][0], &sf->matrix[0][0] + 16, &object->matrix[0][0]);
    if (!object->valid()) return PK_ERROR_bad_value;
    *transf = session().addFreeGeometry(object, Kind::transf);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_TRANSF_create_translation(PK_VECTOR_t translation, PK_TRANSF_t* transf) {
  // This runs ahead of the null check in PK_TRANSF_create, so a non-finite translation together
  // with a null transf gives a bad value, not a null argument.
  if (!finite(translation)) return PK_ERROR_bad_value;
  // The translation sits in the last column: moving by (5, 0, 0) makes the first row 1, 0, 0, 5.
  PK_TRANSF_sf_t sf = {{{1, 0, 0, translation.coord[0]},
                        {0, 1, 0, translation.coord[1]},
                        {0, 0, 1, translation.coord[2]},
                        {0, 0, 0, 1}}};
  return PK_TRANSF_create(&sf, transf);
}

PK_ERROR_code_t PK_TRANSF_ask(PK_TRANSF_t transf, PK_TRANSF_sf_t* sf) {
  return guarded([&] {
    if (!sf) return PK_ERROR_null_arg;
    Handle(TransfObject) object;
    const PK_ERROR_code_t err = transfOf(transf, object);
    if (err != PK_ERROR_no_errors) return err;
    // The same row order as in PK_TRANSF_create is used, and sf is written only once the lookup
    // has succeeded.
    std::copy(&object->matrix[0][0], &object->matrix[0][0] + 16, &sf->matrix[0][0]);
    return PK_ERROR_no_errors;
  });
}

// The tolerance is accepted but has no effect on the result.
PK_ERROR_code_t PK_GEOM_transform(PK_GEOM_t geom, PK_TRANSF_t transf, double /*tolerance*/,
                                  PK_GEOM_t* result) {
  return guarded([&] {
    if (!result) return PK_ERROR_null_arg;
    EntityRef ref;
    PK_ERROR_code_t err = session().lookup(geom, ref);
    if (err != PK_ERROR_no_errors) return err;
    // The class is checked before the transform is looked up, so an entity of another kind reports
    // the wrong class even if transf is bad as well.
    if (ref.kind != Kind::curve && ref.kind != Kind::surface && ref.kind != Kind::point) {
      return PK_ERROR_wrong_class;
    }
    Handle(TransfObject) object;
    err = transfOf(transf, object);
    if (err != PK_ERROR_no_errors) return err;
    // DownCast gives null when the stored object is not a Geom_Geometry, which the next line
    // reports as missing geometry.
    const Handle(Geom_Geometry) source = Handle(Geom_Geometry)::DownCast(session().geometry(geom));
    if (source.IsNull()) return PK_ERROR_no_geometry;
    const Handle(Geom_Geometry) copy = transformed(source, *object);
    // Both inputs have been resolved by now, so a null here counts as a failed operation and not
    // as a bad argument.
    if (copy.IsNull()) return PK_ERROR_modeller_failure;
    *result = addFree(copy);
    return PK_ERROR_no_errors;
  });
}
