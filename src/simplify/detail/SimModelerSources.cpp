/*
 * Answers the spline tests from modeler handles, turning each returned status into a bool that is
 * true for MIL_STATUS_OK alone.
 */
#include "simplify/detail/SimModelerSources.h"

namespace fr::simplify {

bool EdgeCurveSource::GetEnds(double& t0, double& t1, FRPosition& start, FRPosition& end) {
  if (!m_edge()) return false;
  return m_edge.GetStartEndParamsPos(&t0, &t1, &start, &end).GetStatus() == MIL_STATUS_OK;
}

bool EdgeCurveSource::Evaluate(double t, FRPosition& point) {
  return m_edge.GetParamInfo(t, &point, nullptr).GetStatus() == MIL_STATUS_OK;
}

// An empty face gives an empty surface, which GetBox refuses; Evaluate makes no such check, so
// GetBox has to succeed first.
FaceSurfaceSource::FaceSurfaceSource(const MILFace& face)
    : m_surface(face() ? face.GetSurface() : MILSurface()) {}

bool FaceSurfaceSource::GetBox(FRParBox& box) {
  if (!m_surface()) return false;
  return m_surface.GetUVRange(box).GetStatus() == MIL_STATUS_OK;
}

bool FaceSurfaceSource::Evaluate(double u, double v, FRPosition& point, FRUnitVector& normal) {
  return m_surface.EvalAtUVParam(u, v, point, normal).GetStatus() == MIL_STATUS_OK;
}

}  // namespace fr::simplify
