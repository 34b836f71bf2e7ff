#pragma once

#include "base/FRExport.h"

#include <array>
#include <vector>

// Sizes of a recognised chamfer or fillet as the blend recogniser measured them. Each blend
// record owns one of these; the public fillet feature reads them. Lengths in metres, angles
// in radians; radii and chamfer angles are signed.

enum CflGeomType : int {
  CflConstEdgeFilletType = 1,
  CflVariableEdgeFilletType = 2,
  CflVertexFilletType = 3,
  CflEdgeChamferType = 4,
  CflVertexChamferType = 5
};

// 0 not defined; 1 when a defining value is negative; 2 when none is (0.0 counts as
// non-negative).
enum CflAngleType : int { CflAngleNotDefined = 0, CflAngleNegative = 1, CflAngleNonNegative = 2 };

class FR_API CflGeom {
 public:
  CflGeom() = default;
  virtual ~CflGeom() = default;
  virtual CflGeomType GetType() const = 0;
  virtual CflAngleType GetAngleType() const { return CflAngleNotDefined; }
  // A new geometry of the same kind with the same values; the caller owns it.
  [[nodiscard]] virtual CflGeom* Copy() const = 0;

 protected:
  CflGeom(const CflGeom&) = default;
  CflGeom& operator=(const CflGeom&) = default;
};

class FR_API CflConstEdgeFillet : public CflGeom {
 public:
  CflConstEdgeFillet() = default;
  CflConstEdgeFillet(const CflConstEdgeFillet&) = default;
  CflConstEdgeFillet& operator=(const CflConstEdgeFillet&) = default;

  CflGeomType GetType() const override { return CflConstEdgeFilletType; }
  CflAngleType GetAngleType() const override;
  [[nodiscard]] CflGeom* Copy() const override;

  double GetRadius() const { return m_radius; }
  void SetRadius(double radius) { m_radius = radius; }
  double GetAngle() const { return m_angle; }
  void SetAngle(double angle) { m_angle = angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

// Radius samples along the edge, each with an optional position.
class FR_API CflVariableEdgeFillet : public CflGeom {
 public:
  // Copies count radii and the three direction values; no position samples. A null array
  // stands for zeros; a negative count for none.
  CflVariableEdgeFillet(const double* radii, int count, const double* direction);
  // As above, and copies the triple each of the count position pointers points to (a null
  // pointer gives the origin).
  CflVariableEdgeFillet(const double* radii, const double* const* positions, int count,
                        const double* direction);
  // Copied through Copy, like every geometry record.
  CflVariableEdgeFillet(const CflVariableEdgeFillet&) = delete;
  CflVariableEdgeFillet& operator=(const CflVariableEdgeFillet&) = delete;
  ~CflVariableEdgeFillet() override;

  CflGeomType GetType() const override { return CflVariableEdgeFilletType; }
  CflAngleType GetAngleType() const override;
  [[nodiscard]] CflGeom* Copy() const override;

  int GetNumSamples() const { return m_count; }
  const double* GetRadiusSamples() const { return m_radii.data(); }
  // count pointers to three doubles, or null when the record has no positions. The record
  // keeps them.
  double** GetPositionSamples() const;
  void GetDirection(double direction[3]) const;
  double GetAngle() const { return m_angle; }
  void SetAngle(double angle) { m_angle = angle; }

  // Copy the sample count's worth of values into the record; the count stays. Positions
  // are given storage when the record had none.
  void SetRadiusSamples(const double* radii);
  void SetPositionSamples(const double* const* positions);
  // The first value goes to the first sample, the second to the last one.
  void SetStartEndRadiusSamples(const double values[2]);

 private:
  void AllocatePositions();

  int m_count = 0;
  std::vector<double> m_radii;
  // Empty when the record has no positions; m_positionRows points at each triple.
  std::vector<std::array<double, 3>> m_positions;
  std::vector<double*> m_positionRows;
  bool m_hasPositions = false;
  double m_direction[3] = {0.0, 0.0, 0.0};
  double m_angle = 0.0;
};

class FR_API CflVertexFillet : public CflGeom {
 public:
  CflVertexFillet() = default;
  CflVertexFillet(const CflVertexFillet&) = default;
  CflVertexFillet& operator=(const CflVertexFillet&) = default;

  CflGeomType GetType() const override { return CflVertexFilletType; }
  CflAngleType GetAngleType() const override;
  [[nodiscard]] CflGeom* Copy() const override;

  double GetRadius() const { return m_radius; }
  void SetRadius(double radius) { m_radius = radius; }

 private:
  double m_radius = 0.0;
};

class FR_API CflEdgeChamfer : public CflGeom {
 public:
  CflEdgeChamfer() = default;
  CflEdgeChamfer(const CflEdgeChamfer&) = default;
  CflEdgeChamfer& operator=(const CflEdgeChamfer&) = default;

  CflGeomType GetType() const override { return CflEdgeChamferType; }
  CflAngleType GetAngleType() const override;
  [[nodiscard]] CflGeom* Copy() const override;

  double GetAngle1() const { return m_angle1; }
  void SetAngle1(double angle) { m_angle1 = angle; }
  double GetAngle2() const { return m_angle2; }
  void SetAngle2(double angle) { m_angle2 = angle; }
  double GetWidth() const { return m_width; }
  void SetWidth(double width) { m_width = width; }

 private:
  double m_angle1 = 0.0;
  double m_angle2 = 0.0;
  double m_width = 0.0;
};

class FR_API CflVertexChamfer : public CflGeom {
 public:
  CflVertexChamfer() = default;
  CflVertexChamfer(const CflVertexChamfer&) = default;
  CflVertexChamfer& operator=(const CflVertexChamfer&) = default;

  CflGeomType GetType() const override { return CflVertexChamferType; }
  [[nodiscard]] CflGeom* Copy() const override;
};
