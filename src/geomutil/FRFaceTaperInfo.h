#pragma once

// The taper of one side face of a pocket: the face, its taper angle (radians, as its creator
// computed it) and an extrude flag. The record owns nothing; the face stays the model's.

#include "base/FRExport.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRFaceTaperInfo {
 public:
  FRFaceTaperInfo() = default;
  FRFaceTaperInfo(MOD_FACE& face, double& angle, int& extrude)
      : m_face(face), m_angle(angle), m_extrude(extrude) {}
  FRFaceTaperInfo(const FRFaceTaperInfo& other) = default;
  FRFaceTaperInfo& operator=(const FRFaceTaperInfo& other) = default;
  virtual ~FRFaceTaperInfo() = default;

  MOD_FACE GetFace() const { return m_face; }
  void SetFace(MOD_FACE& face) { m_face = face; }
  double GetAngle() const { return m_angle; }
  void SetAngle(double& angle) { m_angle = angle; }
  int IsExtrude() const { return m_extrude; }
  void SetExtrude(int& extrude) { m_extrude = extrude; }

 private:
  MOD_FACE m_face;
  double m_angle = 0.0;
  int m_extrude = 0;
};
