/*
 * Holds a revolve feature's axis and position in two heap arrays of three doubles, allocated
 * zeroed in the constructors and afterwards only written in place, so a pointer from a getter
 * stays valid across setters and assignment.
 */
#include "interactive/revolve/IfrRevolveFeature.h"

namespace {
std::unique_ptr<double[]> Zeros() { return std::unique_ptr<double[]>(new double[3]{0.0, 0.0, 0.0}); }

void CopyThree(double* to, const double* from) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}
}  // namespace

IfrRevolveFeature::IfrRevolveFeature() : m_axis(Zeros()), m_position(Zeros()) {}

// The declared copy operations suppress the implicit moves, so a moved-from feature is copied and
// keeps its arrays.
IfrRevolveFeature::IfrRevolveFeature(const IfrRevolveFeature& other)
    : IfrFeature(other), m_axis(Zeros()), m_angle(other.m_angle), m_position(Zeros()) {
  CopyThree(m_axis.get(), other.m_axis.get());
  CopyThree(m_position.get(), other.m_position.get());
}

IfrRevolveFeature& IfrRevolveFeature::operator=(const IfrRevolveFeature& other) {
  if (this == &other) return *this;
  IfrFeature::operator=(other);
  CopyThree(m_axis.get(), other.m_axis.get());
  CopyThree(m_position.get(), other.m_position.get());
  m_angle = other.m_angle;
  return *this;
}

IfrRevolveFeature::~IfrRevolveFeature() = default;

void IfrRevolveFeature::SetRevolveAxis(const double* axis) {
  if (axis) CopyThree(m_axis.get(), axis);
}

void IfrRevolveFeature::SetRefPosOnAxis(const double* position) {
  if (position) CopyThree(m_position.get(), position);
}
