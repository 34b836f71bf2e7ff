#pragma once

// The tolerances with which one face is taken for the offset of another by the sheet
// thickness: a distance (metres) and an angle (radians) for each of three families of face
// pairs (1 planar pairs, 2 the first curved test, 3 the other curved tests), their relaxed
// variants (times the scale factor, computed when asked) and six stored relaxed values that
// nothing reads. Setters ignore a negative value.

class SMFROffsetTolerance {
 public:
  SMFROffsetTolerance();
  SMFROffsetTolerance(const SMFROffsetTolerance&) = default;
  SMFROffsetTolerance& operator=(const SMFROffsetTolerance&) = default;
  virtual ~SMFROffsetTolerance() = default;

  void GetDistanceTolerance1(double& value) const { value = m_distance1; }
  void GetAngleTolerance1(double& value) const { value = m_angle1; }
  void GetDistanceTolerance2(double& value) const { value = m_distance2; }
  void GetAngleTolerance2(double& value) const { value = m_angle2; }
  void GetDistanceTolerance3(double& value) const { value = m_distance3; }
  void GetAngleTolerance3(double& value) const { value = m_angle3; }
  void GetScaleFactor(double& value) const { value = m_scale; }

  void GetScaledDistanceTolerance1(double& value) const { value = m_distance1 * m_scale; }
  void GetScaledAngleTolerance1(double& value) const { value = m_angle1 * m_scale; }
  void GetScaledDistanceTolerance2(double& value) const { value = m_distance2 * m_scale; }
  void GetScaledAngleTolerance2(double& value) const { value = m_angle2 * m_scale; }
  void GetScaledDistanceTolerance3(double& value) const { value = m_distance3 * m_scale; }
  void GetScaledAngleTolerance3(double& value) const { value = m_angle3 * m_scale; }

  void SetDistanceTolerance1(double value) { Store(m_distance1, value); }
  void SetAngleTolerance1(double value) { Store(m_angle1, value); }
  void SetDistanceTolerance2(double value) { Store(m_distance2, value); }
  void SetAngleTolerance2(double value) { Store(m_angle2, value); }
  void SetDistanceTolerance3(double value) { Store(m_distance3, value); }
  void SetAngleTolerance3(double value) { Store(m_angle3, value); }
  void SetScaleFactor(double value) { Store(m_scale, value); }
  void SetScaledDistanceTolerance1(double value) { Store(m_scaledDistance1, value); }
  void SetScaledAngleTolerance1(double value) { Store(m_scaledAngle1, value); }
  void SetScaledDistanceTolerance2(double value) { Store(m_scaledDistance2, value); }
  void SetScaledAngleTolerance2(double value) { Store(m_scaledAngle2, value); }
  void SetScaledDistanceTolerance3(double value) { Store(m_scaledDistance3, value); }
  void SetScaledAngleTolerance3(double value) { Store(m_scaledAngle3, value); }

 private:
  static void Store(double& field, double value) {
    if (value >= 0.0) field = value;
  }

  double m_distance1;
  double m_angle1;
  double m_distance2;
  double m_angle2;
  double m_distance3;
  double m_angle3;
  double m_scaledDistance1;
  double m_scaledAngle1;
  double m_scaledDistance2;
  double m_scaledAngle2;
  double m_scaledDistance3;
  double m_scaledAngle3;
  double m_scale;
};

namespace fr::sheetmetal {

// The process's tolerance set, which the top-face recogniser's pair tests read.
SMFROffsetTolerance& SMFRGlobalOffsetTolerance();

}  // namespace fr::sheetmetal
