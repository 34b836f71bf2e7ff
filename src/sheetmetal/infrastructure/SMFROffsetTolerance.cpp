#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"

namespace {

// 1e-6 m is well above the kernel's 1e-8 resolution and well below any sheet thickness;
// 4.5e-5 rad is the right-angle band of the face tests.
constexpr double kDistance = 1e-6;
constexpr double kAngle = 4.5e-5;
constexpr double kScale = 10.0;

}  // namespace

SMFROffsetTolerance::SMFROffsetTolerance()
    : m_distance1(kDistance),
      m_angle1(kAngle),
      m_distance2(kDistance),
      m_angle2(kAngle),
      m_distance3(kDistance),
      m_angle3(kAngle),
      m_scaledDistance1(kDistance * kScale),
      m_scaledAngle1(kAngle * kScale),
      m_scaledDistance2(kDistance * kScale),
      m_scaledAngle2(kAngle * kScale),
      m_scaledDistance3(kDistance * kScale),
      m_scaledAngle3(kAngle * kScale),
      m_scale(kScale) {}

namespace fr::sheetmetal {

SMFROffsetTolerance& SMFRGlobalOffsetTolerance() {
  static auto* tolerance = new SMFROffsetTolerance();
  return *tolerance;
}

}  // namespace fr::sheetmetal
