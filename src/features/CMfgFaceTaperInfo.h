#pragma once

#include "base/FRExport.h"

// The taper of one side face of a milling feature. A plain value; the milling feature owns
// the records in its taper list.
class FR_API CMfgFaceTaperInfo {
 public:
  // The array form of construction builds each element as (0, 0.0, 0).
  CMfgFaceTaperInfo() = default;
  // Angle in radians.
  CMfgFaceTaperInfo(int face, double angle, int extrude)
      : m_angle(angle), m_face(face), m_extrude(extrude) {}

  int GetFace() const { return m_face; }
  void SetFace(int& face) { m_face = face; }
  double GetAngle() const { return m_angle; }
  void SetAngle(double angle) { m_angle = angle; }
  int IsExtrude() const { return m_extrude; }

 private:
  double m_angle = 0.0;
  int m_face = 0;
  int m_extrude = 0;
};
