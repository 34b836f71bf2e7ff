/*
 * Builds and copies the parameter objects of atomic hole features, with the feature type choosing
 * the class. Copying reads the source through its base class and goes back through the same
 * factory, so both paths share one mapping from type to class.
 */
#include "holes/generic/FHoleParam.h"

FHoleParam* FGHoleMakeParam(FAtomicFeatureType type, FVolumeType volumeType, double radius,
                            double second, const FRPosition& a, const FRPosition& b,
                            const FRPosition& c, const FRPosition& d, const FRPosition& e,
                            const FRUnitVector& axis) {
  switch (type) {
    case FATOMIC_CYLINDER:
    case FATOMIC_CYLINDER_SIMPLIFIED:
      return new FHoleParam(volumeType, radius, a, b, c, d, e, axis);
    case FATOMIC_CONE:
    case FATOMIC_CONE_SIMPLIFIED:
      return new FConeParam(volumeType, radius, second, a, b, c, d, e, axis);
    case FATOMIC_TORUS:
    case FATOMIC_TORUS_SIMPLIFIED:
      return new FTorusParam(volumeType, radius, second, a, b, c, d, e, axis);
    default:
      return nullptr;
  }
}

FHoleParam* FGHoleCopyParam(FAtomicFeatureType type, const FHoleParam* source) {
  if (!source)
    return FGHoleMakeParam(type, FVOLUME_NONE, 0.0, 0.0, FRPosition(), FRPosition(), FRPosition(),
                           FRPosition(), FRPosition(), FRUnitVector());
  double second = 0.0;
  // The source's class decides what is read, the given type what is built. A cone copied as a
  // cylinder loses its half-angle; a cylinder copied as a cone gets half-angle 0.
  if (const auto* cone = dynamic_cast<const FConeParam*>(source))
    second = cone->GetHalfAngle();
  else if (const auto* torus = dynamic_cast<const FTorusParam*>(source))
    second = torus->GetMinorRadius();
  return FGHoleMakeParam(type, source->GetVolumeType(), source->GetRadius(), second, source->GetA(),
                         source->GetB(), source->GetC(), source->GetD(), source->GetE(),
                         source->GetAxis());
}
