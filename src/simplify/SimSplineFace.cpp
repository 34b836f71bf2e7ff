/*
 * Wraps a face as a surface source for two separate questions, its analytic kind and whether it is
 * an extrusion. Only the first can make a record, so it goes through GuardedFit; the second needs
 * just a catch.
 */
#include "simplify/SimSplineFace.h"

#include "simplify/detail/Guarded.h"
#include "simplify/detail/SimModelerSources.h"
#include "simplify/detail/SimSources.h"

int simSplineFaceGeometry(const MILFace& face, int create, CSimGeomSurface*& fitted) {
  return fr::simplify::GuardedFit(fitted, sgSurfaceNone, [&](auto& made) {
    fr::simplify::FaceSurfaceSource source(face);
    return fr::simplify::ClassifySplineSurface(source, create, made);
  });
}

int isSplineFaceExtrusion(const MILFace& face, FRUnitVector& normal, double& angle) {
  try {
    fr::simplify::FaceSurfaceSource source(face);
    return fr::simplify::IsSplineExtrusion(source, normal, angle);
  } catch (...) {
    return 0;
  }
}
