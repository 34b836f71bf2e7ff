/*
 * Copies the array-valued options in and out of the control objects and checks a surface clue
 * against the model. Stored data is plain doubles, so the caller's arrays are not needed after a
 * call.
 */
#include "mappers/CMfgControls.h"

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

void CMfgPocketControls::SetDirectionClue(int count, const double* dirs) {
  // A count of 25 becomes 20 and -3 becomes 0. Null dirs clears the stored clues by setting the
  // count to 0.
  count = std::clamp(count, 0, kMaxClues);
  if (!dirs) count = 0;
  std::copy(dirs, dirs + 3 * count, m_clues);
  m_numClues = count;
}

int CMfgPocketControls::GetDirectionClue(double* out) const {
  // The buffer needs three doubles per stored clue; passing null just asks for the count.
  if (out) std::copy(m_clues, m_clues + 3 * m_numClues, out);
  return m_numClues;
}

void CMfgPocketControls::SetTurnAxisInfo(const double* axis, const double* position) {
  if (axis) std::copy(axis, axis + 3, m_turnAxis);
  if (position) std::copy(position, position + 3, m_turnPosition);
}

void CMfgPocketControls::GetTurnAxisInfo(double* axis, double* position) const {
  if (axis) std::copy(m_turnAxis, m_turnAxis + 3, axis);
  if (position) std::copy(m_turnPosition, m_turnPosition + 3, position);
}

void CMfgBodySenseControls::SetSurfaceOrientationClue(int& face, const double* point,
                                                      const double* direction) {
  if (!point || !direction) return;
  const FRUnitVector given(direction[0], direction[1], direction[2]);
  const FRUnitVector normal = MOD_FACE(face).normal(FRPosition(point[0], point[1], point[2]));
  // Without two usable directions there is nothing to compare, so the flag stays as it was.
  if (normal == FRNullUnitVector || given == FRNullUnitVector) return;
  if (parallel(normal, given) == -1) m_bodySense = 0;
}

void CMfgControls::GetSetup(double out[3]) const { std::copy(m_setup, m_setup + 3, out); }

void CMfgControls::SetSetup(const double in[3]) { std::copy(in, in + 3, m_setup); }
