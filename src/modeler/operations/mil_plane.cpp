/*
 * Planes match when their normals agree as vectors, so opposite ones differ, and their roots share
 * one offset.
 */
#include "modeler/operations/mil_plane.h"

#include "modeler/handles/MILControls.h"

#include <cmath>

int mil_plane::operator==(const mil_plane& other) const {
  const double normalTolerance = MILControls::getRelaxRESNOR() == 1 ? 1.0e-8 : 1.0e-9;
  if ((m_normal - other.m_normal).len() > normalTolerance) return 0;
  return std::fabs((m_root - other.m_root) % m_normal) < 1.0e-6 ? 1 : 0;
}
