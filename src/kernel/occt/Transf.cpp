/*
 * Checks a 4 x 4 matrix and applies it to points, curves and surfaces. The matrix acts on column
 * vectors, with the translation in the last column and a common divisor in the corner of row 3.
 * transformed tries similarity first, which lets geometry keep its own type, and falls back on the
 * affine map, which moves points, the frames of lines and planes, or B-spline poles. general
 * divides by the corner entry unchecked, so valid has to hold before either path is taken.
 */
#include "kernel/occt/Transf.h"

#include "kernel/occt/Api.h"

#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedCurve.hxx>
#include <Geom_BoundedSurface.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Mat.hxx>

#include <cmath>

namespace fr::kernel::occt {

bool TransfObject::valid() const {
  for (const auto& row : matrix) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  if (matrix[3][0] != 0 || matrix[3][1] != 0 || matrix[3][2] != 0 || !(matrix[3][3] > 0)) {
    return false;
  }
  const gp_Mat a(matrix[0][0], matrix[0][1], matrix[0][2], matrix[1][0], matrix[1][1], matrix[1][2],
                 matrix[2][0], matrix[2][1], matrix[2][2]);
  double scale = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) scale = std::max(scale, std::abs(matrix[r][c]));
  }
  // A determinant grows with the cube of the entries, so it is weighed against the cube of the
  // largest one. A uniform scale of 0.001 gives 1e-9 against a limit of 1e-21 and passes; a map
  // that flattens space gives 0 and fails.
  return scale > 0 && std::abs(a.Determinant()) > 1e-12 * scale * scale * scale;
}

gp_GTrsf TransfObject::general() const {
  // The divisor applies to the translation as well: with s = 2, a unit 3 x 3 part and a
  // translation of 10 halve sizes and move by 5.
  const double s = matrix[3][3];
  gp_GTrsf g;
  g.SetVectorialPart(gp_Mat(matrix[0][0] / s, matrix[0][1] / s, matrix[0][2] / s, matrix[1][0] / s,
                            matrix[1][1] / s, matrix[1][2] / s, matrix[2][0] / s, matrix[2][1] / s,
                            matrix[2][2] / s));
  g.SetTranslationPart(gp_XYZ(matrix[0][3] / s, matrix[1][3] / s, matrix[2][3] / s));
  return g;
}

bool TransfObject::similarity(gp_Trsf& out) const {
  const gp_GTrsf g = general();
  const gp_Mat& m = g.VectorialPart();
  // Columns of a similarity are orthogonal and of one length.
  const gp_XYZ c0 = m.Column(1), c1 = m.Column(2), c2 = m.Column(3);
  const double k = c0.Modulus();
  // Relative to the column length, so the test does not depend on scale. Columns of lengths 2, 2
  // and 3 fail, since the third is off by 1 against 2e-9.
  const double tol = 1e-9 * k;
  if (std::abs(c1.Modulus() - k) > tol || std::abs(c2.Modulus() - k) > tol ||
      std::abs(c0.Dot(c1)) > tol * k || std::abs(c0.Dot(c2)) > tol * k ||
      std::abs(c1.Dot(c2)) > tol * k) {
    return false;
  }
  gp_Trsf t;
  // gp_Trsf holds a rotation, a signed scale and a translation: a reflection comes out as a
  // rotation with the scale negated.
  t.SetValues(m(1, 1), m(1, 2), m(1, 3), g.TranslationPart().X(), m(2, 1), m(2, 2), m(2, 3),
              g.TranslationPart().Y(), m(3, 1), m(3, 2), m(3, 3), g.TranslationPart().Z());
  // Written only on success; a caller that gets false finds out unchanged.
  out = t;
  return true;
}

PK_ERROR_code_t transfOf(int tag, Handle(TransfObject) & out) {
  return freeObjectOf(tag, Kind::transf, out);
}

namespace {

gp_Pnt apply(const gp_GTrsf& g, const gp_Pnt& p) {
  gp_XYZ xyz = p.XYZ();
  g.Transforms(xyz);
  return gp_Pnt(xyz);
}

// Directions take the linear part alone, since a translation must not turn them. The result is not
// of unit length.
gp_Vec applyVector(const gp_GTrsf& g, const gp_Vec& v) {
  gp_XYZ xyz = v.XYZ();
  xyz.Multiply(g.VectorialPart());
  return gp_Vec(xyz);
}

Handle(Geom_Geometry) affineCurve(const Handle(Geom_Curve) & curve, const gp_GTrsf& g) {
  if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve)) {
    const gp_Vec d = applyVector(g, gp_Vec(line->Position().Direction()));
    // gp_Dir normalises d, so where the map stretches the line, an old parameter no longer gives
    // the image of the same point.
    return new Geom_Line(apply(g, line->Position().Location()), gp_Dir(d));
  }
  // Copied because the poles are moved in place below, and the caller's curve must stay as it was.
  Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
  if (spline.IsNull()) {
    if (Precision::IsInfinite(curve->FirstParameter()) ||
        Precision::IsInfinite(curve->LastParameter())) {
      return nullptr;
    }
    spline = GeomConvert::CurveToBSplineCurve(curve);
  }
  // An affine map of a B-spline is the map of its poles; knots and weights stay, so parameters
  // still match.
  for (int i = 1; i <= spline->NbPoles(); ++i) spline->SetPole(i, apply(g, spline->Pole(i)));
  return spline;
}

Handle(Geom_Geometry) affineSurface(const Handle(Geom_Surface) & surface, const gp_GTrsf& g) {
  if (Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface)) {
    const gp_Ax3& p = plane->Position();
    const gp_Vec x = applyVector(g, gp_Vec(p.XDirection()));
    const gp_Vec y = applyVector(g, gp_Vec(p.YDirection()));
    // The normal is rebuilt from the mapped axes because a shear does not keep it perpendicular.
    // Adding y to z turns the axes (1,0,0) and (0,1,0) into (1,0,0) and (0,1,1), whose normal is
    // (0,-1,1), while the old normal (0,0,1) would map to itself.
    return new Geom_Plane(gp_Ax3(apply(g, p.Location()), gp_Dir(x.Crossed(y)), gp_Dir(x)));
  }
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface->Copy());
  if (spline.IsNull()) {
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    if (Precision::IsInfinite(u0) || Precision::IsInfinite(u1) || Precision::IsInfinite(v0) ||
        Precision::IsInfinite(v1)) {
      return nullptr;
    }
    spline = GeomConvert::SurfaceToBSplineSurface(surface);
  }
  for (int i = 1; i <= spline->NbUPoles(); ++i) {
    for (int j = 1; j <= spline->NbVPoles(); ++j)
      spline->SetPole(i, j, apply(g, spline->Pole(i, j)));
  }
  return spline;
}

}  // namespace

Handle(Geom_Geometry) transformed(const Handle(Geom_Geometry) & geom, const TransfObject& transf) {
  if (geom.IsNull()) return nullptr;
  gp_Trsf similar;
  if (transf.similarity(similar)) return geom->Transformed(similar);
  const gp_GTrsf g = transf.general();
  if (Handle(Geom_CartesianPoint) p = Handle(Geom_CartesianPoint)::DownCast(geom)) {
    return new Geom_CartesianPoint(apply(g, p->Pnt()));
  }
  if (Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(geom)) return affineCurve(c, g);
  if (Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(geom)) return affineSurface(s, g);
  return nullptr;
}

}  // namespace fr::kernel::occt
