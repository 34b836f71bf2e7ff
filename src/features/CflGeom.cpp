#include "features/CflGeom.h"

#include <algorithm>

CflAngleType CflConstEdgeFillet::GetAngleType() const {
  return m_radius < 0.0 ? CflAngleNegative : CflAngleNonNegative;
}

CflGeom* CflConstEdgeFillet::Copy() const { return new CflConstEdgeFillet(*this); }

CflVariableEdgeFillet::CflVariableEdgeFillet(const double* radii, int count,
                                             const double* direction)
    : CflVariableEdgeFillet(radii, nullptr, count, direction) {}

CflVariableEdgeFillet::CflVariableEdgeFillet(const double* radii, const double* const* positions,
                                             int count, const double* direction)
    : m_count(std::max(count, 0)) {
  m_radii = new double[m_count]();
  SetRadiusSamples(radii);
  if (positions) SetPositionSamples(positions);
  if (direction) std::copy(direction, direction + 3, m_direction);
}

CflVariableEdgeFillet::~CflVariableEdgeFillet() {
  delete[] m_radii;
  if (m_positions) {
    for (int i = 0; i < m_count; ++i) delete[] m_positions[i];
    delete[] m_positions;
  }
}

CflAngleType CflVariableEdgeFillet::GetAngleType() const {
  const bool negative = std::any_of(m_radii, m_radii + m_count, [](double r) { return r < 0.0; });
  return negative ? CflAngleNegative : CflAngleNonNegative;
}

CflGeom* CflVariableEdgeFillet::Copy() const {
  auto* copy = new CflVariableEdgeFillet(m_radii, m_positions, m_count, m_direction);
  copy->m_angle = m_angle;
  return copy;
}

void CflVariableEdgeFillet::GetDirection(double direction[3]) const {
  std::copy(m_direction, m_direction + 3, direction);
}

void CflVariableEdgeFillet::SetRadiusSamples(const double* radii) {
  if (radii && radii != m_radii) std::copy(radii, radii + m_count, m_radii);
}

void CflVariableEdgeFillet::AllocatePositions() {
  if (m_positions) return;
  m_positions = new double*[m_count];
  for (int i = 0; i < m_count; ++i) m_positions[i] = new double[3]();
}

void CflVariableEdgeFillet::SetPositionSamples(const double* const* positions) {
  if (!positions || positions == m_positions) return;
  AllocatePositions();
  for (int i = 0; i < m_count; ++i) {
    if (positions[i]) std::copy(positions[i], positions[i] + 3, m_positions[i]);
  }
}

void CflVariableEdgeFillet::SetStartEndRadiusSamples(const double values[2]) {
  if (!values || m_count == 0) return;
  m_radii[0] = values[0];
  m_radii[m_count - 1] = values[1];
}

CflAngleType CflVertexFillet::GetAngleType() const {
  return m_radius < 0.0 ? CflAngleNegative : CflAngleNonNegative;
}

CflGeom* CflVertexFillet::Copy() const { return new CflVertexFillet(*this); }

CflAngleType CflEdgeChamfer::GetAngleType() const {
  return (m_angle1 >= 0.0 && m_angle2 >= 0.0) ? CflAngleNonNegative : CflAngleNegative;
}

CflGeom* CflEdgeChamfer::Copy() const { return new CflEdgeChamfer(*this); }

CflGeom* CflVertexChamfer::Copy() const { return new CflVertexChamfer(*this); }
