/*
 * Builds, composes, inverts and applies affine transforms held as a matrix A, a uniform factor s
 * and a translation t. The Get... builders fill these parts and the flags, and the product of two
 * transforms folds them into one of the same form, so chains such as "move, rotate, move back" are
 * written as products read left to right. Inversion depends on the shear flag: it chooses between
 * the transpose of A and a computed inverse, so code that replaces A through the setters has to
 * keep that flag in step.
 */
#include "base/geometry/FRTransf.h"

#include "base/geometry/FRConstants.h"

#include <cmath>

namespace {

// Called outside the class, GetScalingMatrix is the matrix builder here, not the FRTransf member
// of the same name that returns the factor.
FRMatrix identity_matrix() { return GetScalingMatrix(1.0); }

// Returns 0 when A has no usable inverse: a singular matrix, or one so close to singular
// that its inverse would be dominated by rounding.
int invert(const FRMatrix& a, FRMatrix& inv) {
  auto e = [&a](int i, int j) { return a.element(i, j); };
  FRMatrix cof;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Taking the next two indices cyclically builds the cofactor's sign into the difference, so
      // no separate (-1)^(i+j) is needed.
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      cof.set_element(i, j, e(i1, j1) * e(i2, j2) - e(i1, j2) * e(i2, j1));
    }
  }
  const double det =
      e(0, 0) * cof.element(0, 0) + e(0, 1) * cof.element(0, 1) + e(0, 2) * cof.element(0, 2);
  double scale = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) scale = std::fmax(scale, std::fabs(e(i, j)));
  }
  // The determinant is cubic in the entries, so it is compared with the cube of the largest one;
  // multiplying A by a constant then does not change the verdict. For diag(1, 1, 1e-13) the
  // determinant 1e-13 is below 1e-12 and A is refused; an all-zero A fails too, as 0 > 0 is false.
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * scale * scale * scale)) return 0;
  for (int i = 0; i < 3; ++i) {
    // The swapped indices are needed: the inverse is the transposed cofactor matrix over the
    // determinant.
    for (int j = 0; j < 3; ++j) inv.set_element(i, j, cof.element(j, i) / det);
  }
  return 1;
}

}  // namespace

FRTransf::FRTransf()
    : m_affine(identity_matrix()),
      m_translation(),
      m_scaling(1.0),
      m_rotate(0),
      m_reflect(0),
      m_shear(0) {}

FRTransf::FRTransf(const FRMatrix& affine, const FRVector& translation, double scaling, int rotate,
                   int reflect, int shear)
    : m_affine(affine),
      m_translation(translation),
      m_scaling(scaling),
      m_rotate(rotate),
      m_reflect(reflect),
      m_shear(shear) {}

int FRTransf::operator==(const FRTransf& y) const {
  if (m_scaling != y.m_scaling) return 0;
  for (int i = 0; i < 3; ++i) {
    if (m_translation[i] != y.m_translation[i]) return 0;
    for (int j = 0; j < 3; ++j) {
      if (m_affine.element(i, j) != y.m_affine.element(i, j)) return 0;
    }
  }
  return 1;
}

const FRTransf& FRTransf::operator*=(const FRTransf& y) { return *this = *this * y; }

int FRTransf::inverse(FRTransf& result) const {
  if (!std::isfinite(m_scaling) || m_scaling == 0.0) return 0;
  FRMatrix inv;
  if (m_shear) {
    // A is not orthonormal, so its transpose is not its inverse.
    if (!invert(m_affine, inv)) return 0;
  } else {
    inv = m_affine.transpose();
  }
  const FRTransf undo(inv, FRVector(), 1.0 / m_scaling, m_rotate, m_reflect, m_shear ? 1 : 0);
  // Since p' = (p * A) * s + t, the translation has to come off before A and s are undone. With A
  // the identity, s = 2 and t = (4, 0, 0), the point (1, 0, 0) maps to (6, 0, 0); subtracting 4
  // and halving gives 1 again.
  result = GetTranslateTransf(-m_translation) * undo;
  return 1;
}

FRTransf FRTransf::inverse() const {
  FRTransf result;
  if (!inverse(result)) return FRTransf();
  return result;
}

// The flags are not written, so transforms that differ only in them print alike.
void FRTransf::debug(const char* title, FILE* file) const {
  if (!file) return;
  std::fputs(title ? title : "", file);
  std::fputs("\n Affine part : \n", file);
  for (int i = 0; i < 3; ++i) {
    std::fprintf(file, "%15.6lf %15.6lf %15.6lf\n", m_affine.element(i, 0), m_affine.element(i, 1),
                 m_affine.element(i, 2));
  }
  std::fputs("\n Translation part : \n", file);
  std::fprintf(file, "%15.6lf %15.6lf %15.6lf\n", m_translation.x(), m_translation.y(),
               m_translation.z());
  std::fputs("\n Scaling part : \n", file);
  std::fprintf(file, "%15.6lf\n\n", m_scaling);
}

// Expanding ((p * Ax) * sx + tx) * Ay * sy + ty gives the parts below; x's translation is itself
// turned and scaled by y, so a shift of (1, 0, 0) followed by a scaling of 3 shifts by (3, 0, 0).
// Two reflections cancel, hence the exclusive or, while rotate and shear stay set once either
// operand has them.
FRTransf operator*(const FRTransf& x, const FRTransf& y) {
  const FRMatrix& ya = y.get_affine_part();
  const double ys = y.get_scaling_part();
  return FRTransf(
      x.get_affine_part() * ya, (x.get_translation_part() * ya) * ys + y.get_translation_part(),
      x.get_scaling_part() * ys, (x.rotate() || y.rotate()) ? 1 : 0,
      ((x.reflect() != 0) != (y.reflect() != 0)) ? 1 : 0, (x.shear() || y.shear()) ? 1 : 0);
}

FRTransf operator*(const FRTransf& x, const FRTransf* y) { return y ? x * *y : x; }

FRVector operator*(const FRVector& v, const FRTransf& t) {
  return (v * t.get_affine_part()) * t.get_scaling_part();
}

FRVector operator*(const FRVector& v, const FRTransf* t) { return t ? v * *t : v; }

// The result has length one only if A preserves length, which a shear transform's A does not in
// general.
FRUnitVector operator*(const FRUnitVector& u, const FRTransf& t) {
  const FRVector r = static_cast<const FRVector&>(u) * t.get_affine_part();
  return FRUnitVector::FromNormalised(r.x(), r.y(), r.z());
}

FRUnitVector operator*(const FRUnitVector& u, const FRTransf* t) { return t ? u * *t : u; }

FRPosition operator*(const FRPosition& p, const FRTransf& t) {
  return FRPosition((FRVector(p.get_coords()) * t).get_coords()) + t.get_translation_part();
}

FRPosition operator*(const FRPosition& p, const FRTransf* t) { return t ? p * *t : p; }

FRTransf GetRestoreTransf(const FRMatrix& affine, const FRVector& translation, double scaling,
                          int rotate, int reflect, int shear) {
  return FRTransf(affine, translation, scaling, rotate, reflect, shear);
}

FRTransf GetScaleTransf(double s) { return FRTransf(identity_matrix(), FRVector(), s, 0, 0, 0); }

FRTransf GetScaleTransf(double sx, double sy, double sz) {
  const double n = std::sqrt(sx * sx + sy * sy + sz * sz);
  // All factors 0 would divide 0 by 0; the mapping is then the collapse to the origin.
  if (n == 0.0) return FRTransf(identity_matrix(), FRVector(), 0.0, 0, 0, 1);
  // The factors are split into their root sum of squares and a diagonal: (3, 4, 0) gives n = 5 and
  // diag(0.6, 0.8, 0). Equal factors are split too, so (2, 2, 2) has a scaling part of about 3.46,
  // not 2. Such a diagonal is not orthonormal, so shear must be 1 for the inverse to come out
  // right.
  return FRTransf(GetScalingMatrix(sx / n, sy / n, sz / n), FRVector(), n, 0, 0, 1);
}

FRTransf GetRotateTransf(double angle, const FRVector& axis) {
  return FRTransf(GetRotationMatrix(angle, axis), FRVector(), 1.0, angle != 0.0 ? 1 : 0, 0, 0);
}

FRTransf GetRotateTransf(double angle, const FRPosition& p, const FRUnitVector& axis) {
  const FRTransf t = GetTranslateTransf(FRVector(p.get_coords()));
  // Takes p to the origin, rotates there and moves back, so p stays fixed.
  return t.inverse() * GetRotateTransf(angle, axis) * t;
}

FRTransf GetReflectTransf(const FRVector& normal) {
  // A normal with two zero components lies along a coordinate axis, and the mirror then only flips
  // one coordinate, so rotate stays 0; (1, 1, 0) has one zero and sets it. The comparison with
  // zero is exact.
  const int zeros = (normal.x() == 0.0) + (normal.y() == 0.0) + (normal.z() == 0.0);
  return FRTransf(GetReflectionMatrix(normal), FRVector(), 1.0, zeros >= 2 ? 0 : 1, 1, 0);
}

FRTransf GetReflectTransf(const FRPosition& p, const FRUnitVector& normal) {
  const FRTransf t = GetTranslateTransf(FRVector(p.get_coords()));
  // The shift by +p comes first, the reverse of the rotation about a point, which puts the mirror
  // through -p: with p = (0, 0, 2) and a z normal, z = 1 goes to 3, -3 and then -5, symmetric
  // about -2.
  return t * GetReflectTransf(normal) * t.inverse();
}

FRTransf GetTranslateTransf(const FRVector& v) {
  return FRTransf(identity_matrix(), v, 1.0, 0, 0, 0);
}

FRTransf GetCoordinateTransf(const FRPosition& origin, const FRUnitVector& x,
                             const FRUnitVector& y) {
  // Removes the part of y along x, so y only has to lie roughly across x. If y is parallel to x
  // the remainder vanishes, yp and z become zero and the frame collapses onto the x line.
  const FRUnitVector yp = normalise(y - (y % x) * x);
  const FRVector z = x * yp;
  return FRTransf(FRMatrix(x, yp, z), FRVector(origin.get_coords()), 1.0, 1, 0, 0);
}

FRTransf get_transform_to_xy_plane(const FRUnitVector& normal, const FRPosition& p) {
  const double nx = normal.x(), ny = normal.y(), nz = normal.z();
  const double r = std::sqrt(ny * ny + nz * nz);
  FRTransf t;
  // The two rotations together carry (0, 0, 1) to the normal: the first gives (nx, 0, r), the
  // second turns r into (ny, nz). The transpose taken below reverses that.
  t *= GetRotateTransf(std::atan2(nx, r), FRYAxis);
  // For a normal along the x axis r is 0, the first rotation already suffices, and ny / r would
  // divide by zero.
  if (r > FR_RESABS) t *= GetRotateTransf(-std::atan2(ny / r, nz / r), FRXAxis);
  // Rotating first and then subtracting p would leave p off the origin; the rotated p is
  // subtracted instead, so that p itself lands on the origin.
  const FRMatrix a = t.get_affine_part().transpose();
  const FRVector moved = -(FRVector(p.get_coords()) * a) * t.get_scaling_part();
  return FRTransf(a, moved, t.get_scaling_part(), t.rotate(), t.reflect(), t.shear());
}
