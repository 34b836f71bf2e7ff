#pragma once

// The spline tests' view of modeler edges and faces.

#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/detail/SimSources.h"

namespace fr::simplify {

class EdgeCurveSource : public SimCurveSource {
 public:
  explicit EdgeCurveSource(const MILEdge& edge) : m_edge(edge) {}
  bool GetEnds(double& t0, double& t1, FRPosition& start, FRPosition& end) override;
  bool Evaluate(double t, FRPosition& point) override;

 private:
  MILEdge m_edge;
};

// The face's surface, not the face: its whole parameter box.
class FaceSurfaceSource : public SimSurfaceSource {
 public:
  explicit FaceSurfaceSource(const MILFace& face);
  bool GetBox(FRParBox& box) override;
  bool Evaluate(double u, double v, FRPosition& point, FRUnitVector& normal) override;

 private:
  MILSurface m_surface;
};

}  // namespace fr::simplify
