/*
 * Stores the measured sizes of a blend, with a Copy for each kind and, except for the vertex
 * chamfer, an angle type taken from the signs of its values. The variable fillet fixes its sample
 * count at construction and gets position storage only when positions are first supplied. Its row
 * pointers aim into its own triples, so its Copy builds a new record through the constructor; a
 * memberwise copy would point into the source.
 */
#include "features/CflGeom.h"

#include <algorithm>

CflAngleType CflConstEdgeFillet::GetAngleType() const {
  return m_radius < 0.0 ? CflAngleNegative : CflAngleNonNegative;
}

CflGeom* CflConstEdgeFillet::Copy() const { return new CflConstEdgeFillet(*this); }

CflVariableEdgeFillet::CflVariableEdgeFillet(const double* radii, int count,
                                             const double* direction)
    : CflVariableEdgeFillet(radii, nullptr, count, direction) {}

// m_count is declared before m_radii, so the clamped count is ready when the vector is sized. A
// count of -2 gives no samples.
CflVariableEdgeFillet::CflVariableEdgeFillet(const double* radii, const double* const* positions,
                                             int count, const double* direction)
    : m_count(std::max(count, 0)), m_radii(m_count, 0.0) {
  SetRadiusSamples(radii);
  if (positions) SetPositionSamples(positions);
  if (direction) std::copy(direction, direction + 3, m_direction);
}

CflVariableEdgeFillet::~CflVariableEdgeFillet() = default;

CflAngleType CflVariableEdgeFillet::GetAngleType() const {
  const bool negative =
      std::any_of(m_radii.begin(), m_radii.end(), [](double r) { return r < 0.0; });
  return negative ? CflAngleNegative : CflAngleNonNegative;
}

CflGeom* CflVariableEdgeFillet::Copy() const {
  auto* copy =
      new CflVariableEdgeFillet(m_radii.data(), GetPositionSamples(), m_count, m_direction);
  // The constructors take no angle, so it is carried over separately.
  copy->m_angle = m_angle;
  return copy;
}

void CflVariableEdgeFillet::GetDirection(double direction[3]) const {
  std::copy(m_direction, m_direction + 3, direction);
}

double** CflVariableEdgeFillet::GetPositionSamples() const {
  // The rows are the record's own; callers may change the values, never the rows.
  return m_hasPositions ? const_cast<double**>(m_positionRows.data()) : nullptr;
}

void CflVariableEdgeFillet::SetRadiusSamples(const double* radii) {
  // Passing the record's own samples back does nothing, since std::copy does not allow its output
  // to start inside its input.
  if (radii && radii != m_radii.data()) std::copy(radii, radii + m_count, m_radii.begin());
}

void CflVariableEdgeFillet::AllocatePositions() {
  if (m_hasPositions) return;
  // The triples get their full size before their addresses are taken; resizing them later could
  // leave the rows dangling.
  m_positions.assign(m_count, {0.0, 0.0, 0.0});
  for (std::array<double, 3>& position : m_positions) m_positionRows.push_back(position.data());
  m_hasPositions = true;
}

void CflVariableEdgeFillet::SetPositionSamples(const double* const* positions) {
  if (!positions || (m_hasPositions && positions == m_positionRows.data())) return;
  AllocatePositions();
  for (int i = 0; i < m_count; ++i) {
    // A null entry keeps that sample's present position, which is the origin in new storage.
    if (positions[i]) std::copy(positions[i], positions[i] + 3, m_positions[i].begin());
  }
}

void CflVariableEdgeFillet::SetStartEndRadiusSamples(const double values[2]) {
  if (!values || m_count == 0) return;
  m_radii[0] = values[0];
  // With a single sample both writes reach index 0 and the second value stays: 0.002 and 0.005
  // leave 0.005.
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
