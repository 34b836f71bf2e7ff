/*
 * Decides whether two candidate features are alike, and converts between the kernel's transform
 * and the plain 4 x 4 array in which IsEqual receives it. IsEqual compares ints, doubles,
 * directions and bodies in that order and stops at the first difference, so the costly body copies
 * are made only when the rest agrees. The other parameter's directions and bodies are moved by the
 * transform before they are compared; its numbers are compared as they stand. Separately,
 * doublekey::key reduces a double to a 32-bit hash key.
 */
#include "pattern/FRFeatureParameter.h"

#include "pattern/detail/BodyCompare.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Values equal to eight decimals share a key.
constexpr double kKeyScale = 1.0e8;
constexpr double kTwoToThe32 = 4294967296.0;
// A product of rows further than this from 0 or 1 makes the matrix no rotation.
constexpr double kOrthonormalTolerance = 1.0e-9;

}  // namespace

void* doublekey::key(double x) {
  const double y = std::floor(x * kKeyScale);
  // An infinity or a NaN has no integer to reduce, so it gets the null key; a finite x that
  // overflows when scaled ends here as well.
  if (!std::isfinite(y)) return nullptr;
  // fmod is exact, so this is the low 32 bits of the integer y whatever its size.
  double low = std::fmod(y, kTwoToThe32);
  // fmod keeps the sign of y, so a negative remainder is shifted into 0 .. 2^32 - 1 before the
  // unsigned cast: x = -0.25 gives y = -25000000 and the key 4269967296.
  if (low < 0.0) low += kTwoToThe32;
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(low)));
}

void FRTransfToMatrix(const FRTransf& transf, double matrix[4][4]) {
  const FRMatrix& affine = transf.get_affine_part();
  const FRVector& translation = transf.get_translation_part();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[i][j] = affine.element(i, j);
    matrix[i][3] = translation[i];
    matrix[3][i] = 0.0;
  }
  matrix[3][3] = transf.get_scaling_part();
}

FRTransf MatrixToFRTransf(const double matrix[4][4]) {
  FRMatrix affine;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) affine.set_element(i, j, matrix[i][j]);
  }
  const FRVector translation(matrix[0][3], matrix[1][3], matrix[2][3]);
  const double det = affine.element(0, 0) * (affine.element(1, 1) * affine.element(2, 2) -
                                             affine.element(1, 2) * affine.element(2, 1)) -
                     affine.element(0, 1) * (affine.element(1, 0) * affine.element(2, 2) -
                                             affine.element(1, 2) * affine.element(2, 0)) +
                     affine.element(0, 2) * (affine.element(1, 0) * affine.element(2, 1) -
                                             affine.element(1, 1) * affine.element(2, 0));
  // The transform's flags are derived here: the identity test is exact, while the products of the
  // rows are tested within a tolerance. A mirror diag(1, 1, -1) has det -1 and orthonormal rows,
  // so it gets rotate 1, reflect 1 and a last flag of 0.
  bool identity = true;
  bool orthonormal = true;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (affine.element(i, j) != (i == j ? 1.0 : 0.0)) identity = false;
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += affine.element(i, k) * affine.element(j, k);
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > kOrthonormalTolerance) orthonormal = false;
    }
  }
  const int reflect = det < 0.0 ? 1 : 0;
  const int rotate = identity ? 0 : 1;
  return FRTransf(affine, translation, matrix[3][3], rotate, reflect, orthonormal ? 0 : 1);
}

FRFeatureParameter::~FRFeatureParameter() = default;

FRPatternFeatureParameter::FRPatternFeatureParameter(const FRParamDoubleList* doubles,
                                                     const FRParamIntList* ints,
                                                     const FRParamVectorList* vectors,
                                                     const FRParamIntList* bodies) {
  if (doubles) m_doubles = *doubles;
  if (ints) m_ints = *ints;
  if (vectors) m_vectors = *vectors;
  if (bodies) m_bodies = *bodies;
}

int FRPatternFeatureParameter::IsEqual(const FRFeatureParameter* other,
                                       const double transform[4][4]) const {
  // The type names are compared before the cast below, which is valid only for an object of this
  // class.
  if (!other || std::strcmp(other->GetTypeName(), GetTypeName()) != 0) return 0;
  const auto& that = static_cast<const FRPatternFeatureParameter&>(*other);

  if (m_ints.num_entry() != that.m_ints.num_entry()) return 0;
  for (int i = 0; i < m_ints.num_entry(); ++i) {
    if (m_ints[i] != that.m_ints[i]) return 0;
  }

  if (m_doubles.num_entry() != that.m_doubles.num_entry()) return 0;
  for (int i = 0; i < m_doubles.num_entry(); ++i) {
    const double a = m_doubles[i];
    const double b = that.m_doubles[i];
    // Written as a negated range test so that a NaN on either side counts as a difference.
    if (!(b - FR_RESABS < a && a < b + FR_RESABS)) return 0;
  }

  if (m_vectors.num_entry() != that.m_vectors.num_entry()) return 0;
  if (m_vectors.num_entry() > 0) {
    const FRTransf transf = MatrixToFRTransf(transform);
    for (int i = 0; i < m_vectors.num_entry(); ++i) {
      const FRVector moved = FRVector(that.m_vectors[i].v) * transf;
      if (!(moved == FRVector(m_vectors[i].v))) return 0;
    }
  }

  // BodiesMatch indexes both lists with one counter, so the counts must agree first.
  if (m_bodies.num_entry() != that.m_bodies.num_entry()) return 0;
  return BodiesMatch(that, transform);
}

int FRPatternFeatureParameter::BodiesMatch(const FRPatternFeatureParameter& other,
                                           const double transform[4][4]) const {
  if (m_bodies.num_entry() == 0) return 1;
  const FRTransf transf = MatrixToFRTransf(transform);
  for (int i = 0; i < m_bodies.num_entry(); ++i) {
    const MOD_BODY mine(m_bodies[i]);
    MOD_BODY moved = MOD_BODY(other.m_bodies[i]).copy();
    if (moved.isNULL()) return 0;
    // The copy is the comparison's own: it goes whatever the answer.
    struct DeleteCopy {
      // The guard is declared after moved and so is destroyed before it, while this reference is
      // still valid.
      MOD_BODY& body;
      ~DeleteCopy() { (void)body.delete_body(); }
    } deleteCopy{moved};
    if (!moved.transform(transf)) return 0;
    // A single planar face that the move turned over faces the other way: compare it
    // turned back.
    if (moved.num_faces() == 1 && mine.num_faces() == 1 &&
        parallel(moved.face().planar_normal(), mine.face().planar_normal()) == -1) {
      moved.reverse();
    }
    // The count is held against the faces of mine: if mine has six faces, the pair passes only
    // with identical at 6.
    int identical = 0;
    if (!fr::pattern::detail::CountIdenticalFaces(moved.data(), mine.data(), identical)) return 0;
    if (identical != mine.num_faces()) return 0;
  }
  return 1;
}
