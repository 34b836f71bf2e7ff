#pragma once

// What decides whether two candidate instances of a pattern are the same feature: the
// abstract feature parameter, the parameter described by plain value lists, and the 4 x 4
// array form of a transform that the parameters receive.

#include "base/containers/AFRKeys.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRTransf.h"

// Key of a double in a list's hash index: the low 32 bits of floor(x * 1e8). Non-finite
// values and values beyond the range of a 64-bit integer all get the key 0.
class doublekey : public basekey<double> {
 public:
  void* key(double x) override;
};

// Three doubles: a direction carried by a feature parameter.
struct PVect {
  double v[3];
};

// Fills the array from the transform, the kernel's layout: [i][j] for i, j in 0..2 is the
// affine part's element (i, j), [i][3] the translation, [3][0..2] zero and [3][3] the scale.
void FRTransfToMatrix(const FRTransf& transf, double matrix[4][4]);
// The transform of such an array (its bookkeeping flags derived from the affine part).
FRTransf MatrixToFRTransf(const double matrix[4][4]);

// The comparison of two candidate features.
class FRFeatureParameter {
 public:
  FRFeatureParameter() = default;
  FRFeatureParameter(const FRFeatureParameter&) = default;
  FRFeatureParameter& operator=(const FRFeatureParameter&) = default;
  virtual ~FRFeatureParameter();

  // 1 when other is alike this parameter once the transform (which carries the other
  // instance onto this one's place) is applied, else 0. Every implementation answers 0
  // when other is null or has another type name.
  [[nodiscard]] virtual int IsEqual(const FRFeatureParameter* other,
                                    const double transform[4][4]) const = 0;
  // The name of the concrete class.
  virtual const char* GetTypeName() const = 0;
};

using FRParamDoubleList = AFRList<double, 0, 1, doublekey>;
using FRParamIntList = AFRList<int>;
using FRParamVectorList = AFRList<PVect, 0, 1, constkey<PVect>>;

// A feature described by doubles (compared within FR_RESABS), ints (compared exactly),
// directions (compared after the transform) and kernel bodies (compared face by face after
// the transform, by the body comparison).
class FRPatternFeatureParameter : public FRFeatureParameter {
 public:
  // Copies the lists; a null list leaves that list empty.
  FRPatternFeatureParameter(const FRParamDoubleList* doubles, const FRParamIntList* ints,
                            const FRParamVectorList* vectors, const FRParamIntList* bodies);

  [[nodiscard]] int IsEqual(const FRFeatureParameter* other,
                            const double transform[4][4]) const override;
  const char* GetTypeName() const override { return "FRPatternFeatureParameter"; }

  const FRParamDoubleList& GetDoubles() const { return m_doubles; }
  const FRParamIntList& GetInts() const { return m_ints; }
  const FRParamVectorList& GetVectors() const { return m_vectors; }
  const FRParamIntList& GetBodies() const { return m_bodies; }

 private:
  // Each body of other, moved by the transform, must have as many identical faces with
  // the corresponding body of this parameter as that body has faces.
  int BodiesMatch(const FRPatternFeatureParameter& other, const double transform[4][4]) const;

  FRParamDoubleList m_doubles;
  FRParamIntList m_ints;
  FRParamVectorList m_vectors;
  FRParamIntList m_bodies;
};
