// The older geometry routines: descriptions of curves and surfaces, coincidence, and the
// parameter of a point on a curve.

#include "kernel/ki.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/GeomCompare.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/PlaneNormal.h"

#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>

#include <algorithm>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// What OUTCUR and OUTSUR answer: zeros where nothing applies.
struct Description {
  // Filled from geometryClass before the shape tests, so geometry that matches no branch still
  // answers its type, with the rest left at zero.
  int type = 0;
  // The default constructor of gp_XYZ sets all three coordinates to zero.
  gp_XYZ point, direction;
  // What these hold depends on the type: one radius, the major and minor radius, or for a cone the
  // reference radius and half-angle.
  double reals[2] = {0, 0};
};

// The casts go by the object's own dynamic type. A Geom_TrimmedCurve over a line is not a
// Geom_Line, so it would get a type and zeros only.
void describe(const Handle(Geom_Curve) & curve, Description& d) {
  d.type = geometryClass(curve);
  if (const auto line = Handle(Geom_Line)::DownCast(curve); !line.IsNull()) {
    d.point = line->Position().Location().XYZ();
    d.direction = line->Position().Direction().XYZ();
  } else if (const auto circle = Handle(Geom_Circle)::DownCast(curve); !circle.IsNull()) {
    d.point = circle->Location().XYZ();
    d.direction = circle->Axis().Direction().XYZ();
    d.reals[0] = circle->Radius();
  } else if (const auto ellipse = Handle(Geom_Ellipse)::DownCast(curve); !ellipse.IsNull()) {
    d.point = ellipse->Location().XYZ();
    d.direction = ellipse->Axis().Direction().XYZ();
    d.reals[0] = ellipse->MajorRadius();
    d.reals[1] = ellipse->MinorRadius();
  }
}

void describe(const Handle(Geom_Surface) & surface, Description& d) {
  d.type = geometryClass(surface);
  if (const auto plane = Handle(Geom_Plane)::DownCast(surface); !plane.IsNull()) {
    d.point = plane->Location().XYZ();
    // Goes through planeNormal, where the other surfaces with an axis read its direction straight
    // from the geometry.
    d.direction = planeNormal(plane->Pln()).XYZ();
  } else if (const auto cyl = Handle(Geom_CylindricalSurface)::DownCast(surface); !cyl.IsNull()) {
    d.point = cyl->Location().XYZ();
    d.direction = cyl->Axis().Direction().XYZ();
    d.reals[0] = cyl->Radius();
  } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface); !cone.IsNull()) {
    // The cone's one form: axis towards growing radius, half-angle positive.
    const double sign = cone->SemiAngle() < 0 ? -1.0 : 1.0;
    // A half-angle of -0.5 about (0, 0, 1) comes out as 0.5 about (0, 0, -1). The location and its
    // reference radius need no change, since turning the axis round does not move the section
    // there.
    d.point = cone->Location().XYZ();
    d.direction = cone->Axis().Direction().XYZ() * sign;
    d.reals[0] = cone->RefRadius();
    d.reals[1] = cone->SemiAngle() * sign;
  } else if (const auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
             !sphere.IsNull()) {
    d.point = sphere->Location().XYZ();
    d.direction = sphere->Axis().Direction().XYZ();
    d.reals[0] = sphere->Radius();
  } else if (const auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface); !torus.IsNull()) {
    d.point = torus->Location().XYZ();
    d.direction = torus->Axis().Direction().XYZ();
    d.reals[0] = torus->MajorRadius();
    d.reals[1] = torus->MinorRadius();
  } else if (const auto spun = Handle(Geom_SurfaceOfRevolution)::DownCast(surface);
             !spun.IsNull()) {
    // A surface of revolution answers only its axis; nothing of the curve that was spun is
    // described.
    d.point = spun->Location().XYZ();
    d.direction = spun->Direction().XYZ();
  } else if (const auto swept = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface);
             !swept.IsNull()) {
    // An extrusion has a direction but no axis position, so the point stays at zero.
    d.direction = swept->Direction().XYZ();
  }
}

// What OUTCUR and OUTSUR share: the geometry of the tag, described.
template <typename Geom>
void output(KI_tag_t tag, PK_ERROR_code_t (*lookup)(int, Handle(Geom) &), int* type,
            double point[3], double direction[3], double reals[2], int* ifail) {
  reported(ifail, [&] {
    // Tested before the lookup, so a missing output is reported even for a bad tag. The outputs
    // are written only once the lookup has succeeded; on an error they keep what they held.
    if (!type || !point || !direction || !reals) return PK_ERROR_null_arg;
    Handle(Geom) geom;
    const PK_ERROR_code_t err = lookup(tag, geom);
    if (err != PK_ERROR_no_errors) return err;
    Description d;
    // The type of geom picks the curve or the surface overload, so the one template serves both
    // routines.
    describe(geom, d);
    *type = d.type;
    for (int k = 0; k < 3; ++k) {
      // gp_XYZ counts its coordinates from 1, the caller's array from 0.
      point[k] = d.point.Coord(k + 1);
      direction[k] = d.direction.Coord(k + 1);
    }
    reals[0] = d.reals[0];
    reals[1] = d.reals[1];
    return PK_ERROR_no_errors;
  });
}

}  // namespace

void OUTCUR(KI_tag_t curve, int* type, double point[3], double direction[3], double reals[2],
            int* ifail) {
  // curveOf is the lookup, so its error for an unsuitable tag is what the caller sees.
  output<Geom_Curve>(curve, curveOf, type, point, direction, reals, ifail);
}

void OUTSUR(KI_tag_t surf, int* type, double point[3], double direction[3], double reals[2],
            int* ifail) {
  output<Geom_Surface>(surf, surfaceOf, type, point, direction, reals, ifail);
}

// Takes any mix of geometry tags, fetching both as Geom_Geometry and leaving the comparison to
// sameGeometry. The tags are checked in order, so when both are bad the error is that of geom_1.
void ENEQGE(KI_tag_t geom_1, KI_tag_t geom_2, int* answer, int* ifail) {
  reported(ifail, [&] {
    if (!answer) return PK_ERROR_null_arg;
    Handle(Geom_Geometry) g[2];
    const KI_tag_t tags[2] = {geom_1, geom_2};
    for (int k = 0; k < 2; ++k) {
      EntityRef ref;
      // The lookup comes first so that an unknown tag gives its own error; the cast below then
      // refuses entities that carry no Geom_Geometry.
      const PK_ERROR_code_t err = session().lookup(tags[k], ref);
      if (err != PK_ERROR_no_errors) return err;
      g[k] = Handle(Geom_Geometry)::DownCast(session().geometry(tags[k]));
      if (g[k].IsNull()) return PK_ERROR_wrong_class;
    }
    // The looser of the two tolerances, so swapping the tags does not change the tolerance used.
    const double tolerance = std::max(onGeometryTolerance(geom_1), onGeometryTolerance(geom_2));
    *answer = sameGeometry(g[0], g[1], tolerance) ? 1 : 0;
    return PK_ERROR_no_errors;
  });
}

// Finds the nearest point of the curve and accepts its parameter only if it lies within the
// curve's tolerance. There are three separate failures: a point that is not finite, a search that
// finds nothing, and a point too far away. In each, t is left as it was.
void ENPOGC(KI_tag_t curve, const double point[3], double* t, int* ifail) {
  reported(ifail, [&] {
    if (!point || !t) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    const PK_VECTOR_t v = vectorOf(point);
    // Checked before the search, because a NaN distance would slip past the comparison below: NaN
    // > tolerance is false.
    if (!finite(v)) return PK_ERROR_bad_value;
    const gp_Pnt p = toPnt(v);
    double param = 0, distance = 0;
    if (!nearestOnCurve(curve, c, p, param, distance)) return PK_ERROR_modeller_failure;
    if (distance > onGeometryTolerance(curve)) return KI_not_on_curve;
    *t = param;
    return PK_ERROR_no_errors;
  });
}
