#pragma once

// The analytic recognisers' view of model geometry: a kernel surface (SrAppSurface) and a
// kernel coedge's curve (SrAppCurve), evaluated through the modeler. Plain values over a tag
// they do not own: making or dropping one changes nothing in the model.

#include "base/FRExport.h"
#include "simplify/sr/SrTraits.h"

class FR_API SrAppSurface : public SrSurfaceTrait {
 public:
  explicit SrAppSurface(int surfaceTag) : m_surface(surfaceTag) {}

  int surface() const { return m_surface; }

  // Two derivative orders in each parameter; 1 with nothing written when the kernel fails
  // (a tag of 0 included).
  int Evaluate(const double uv[2], FRPosition& point, int* derivativeCount, FRVector& su,
               FRVector& sv, FRVector& suu, FRVector& svv, FRVector& suv) override;
  // The surface's own parameter box.
  int GetParameterBox(double low[2], double high[2]) override;
  int GetSplineCounts(int& uVertexCount, int& vVertexCount, int& uKnotCount,
                      int& vKnotCount) override;
  int GetSplineData(SrSplineData& data) override;

 private:
  int m_surface;
};

class FR_API SrAppCurve : public SrCurveTrait {
 public:
  explicit SrAppCurve(int coedgeTag) : m_coedge(coedgeTag) {}

  int coedge() const { return m_coedge; }

  // The point and the unit tangent of the coedge at t, one derivative order; second is left
  // as given. Always 0: the coedge answers the origin where it cannot evaluate.
  int Evaluate(double t, FRPosition& point, FRVector& first, FRVector& second,
               int* derivativeCount) override;
  // The coedge's start and end parameters; 1 when the kernel cannot give them.
  int GetParameterRange(double* start, double* end) override;

 private:
  int m_coedge;
};
