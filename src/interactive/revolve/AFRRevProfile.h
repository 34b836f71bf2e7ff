#pragma once

// The planar half-profile of a revolved feature, built from its revolved faces and the axis
// direction: one segment per face between its two axial extremes (a line for a cone or
// cylinder, an arc for a sphere, a torus or a surface of revolution), radial joins where two
// faces meet at one station with different radii, and radial lines down to the axis with the
// axis between their feet closing it. It also finds the feature's revolve angle and the
// profile's half-plane, so that revolving the profile by the angle anticlockwise about the
// axis sweeps the faces.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "interactive/records/AFRSketch.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

// The profile's segments (owned), the axis line (owned; from the bottom point on the axis to
// the foot of the other free end), the angle and the axis direction.
class AFRRevProfileSketch {
 public:
  AFRRevProfileSketch() = default;
  AFRRevProfileSketch(const AFRRevProfileSketch& other);
  AFRRevProfileSketch& operator=(const AFRRevProfileSketch& other);
  virtual ~AFRRevProfileSketch();

  // Takes the segment over.
  bool AppendSegment(AFRSegment* segment);
  // Null for an index at or past the count.
  AFRSegment* GetSegment(int index) const;
  int GetCount() const { return m_segments.num_entry(); }
  // The axis line's start and the axis direction; needs an axis line.
  bool GetAxis(FRPosition& start, FRUnitVector& direction) const;
  AFRLine* GetAxisLine() const { return m_axisLine; }
  void SetAxisLine(AFRLine* line);
  double GetAngle() const { return m_angle; }
  void SetAngle(double angle) { m_angle = angle; }
  FRUnitVector GetAxisDirection() const { return m_direction; }
  void SetAxisDirection(const FRUnitVector& direction) { m_direction = direction; }
  // Orders the segments head to tail from the one on the axis line: 1, or 0 (unchanged).
  int OrderSegments();
  // A new closed sketch of the ordered segments into out: true on success.
  bool MakeSketch(AFRSketch*& out);

 private:
  void Release();
  void CopyFrom(const AFRRevProfileSketch& other);  // into an empty sketch
  AFR_Lin_List m_segments;
  AFRLine* m_axisLine = nullptr;
  double m_angle = 0.0;
  FRUnitVector m_direction;
};

class AFRRevProfile {
 public:
  AFRRevProfile(const MOD_FACE* faces, int n, const FRUnitVector& axis);
  AFRRevProfile(const AFRRevProfile&) = delete;
  AFRRevProfile& operator=(const AFRRevProfile&) = delete;
  virtual ~AFRRevProfile();

  int IsValid() const { return m_valid; }
  AFRRevProfileSketch GetSketch() const { return m_sketch; }

  void SetConeOrSphereExtents(int i);
  void SetTorusExtents(int i);
  int SetRevolvedExtents(int i);
  int CheckAxialChain(const MOD_FACE* faces, int n);
  int FindAngleCoedge(const MOD_FACE* faces, int n, MOD_COEDGE& coedge);
  void AddSegment(int j, const FRUnitVector& radial, int kind, const MOD_FACE& face, int faceFlag);
  void AddLine(const FRPosition& p, const FRPosition& q, int mark);
  void AddArc(const FRPosition& p0, const FRPosition& p1, int j, const MOD_FACE& face, int mark);

 private:
  AFRRevProfileSketch m_sketch;
  std::vector<double> m_faceAngles;
  int m_valid = 1;
  FRUnitVector m_axis;
  std::vector<int> m_kinds;
  std::vector<double> m_value1, m_value2;
  std::vector<FRPosition> m_points;
  std::vector<FRPosition> m_centres;  // each sphere's own centre
  std::vector<FRUnitVector> m_axes;
  std::vector<FRPosition> m_extremes;  // two per segment
  std::vector<double> m_radii;         // two per segment
  std::vector<int> m_flags;
  FRPosition m_bottom;
  int m_haveBottom = 0;
  std::vector<int> m_engaged;  // two per face
  const MOD_FACE* m_faces = nullptr;
};

bool AFRRevPointsOnAxisLine(const FRPosition* extremes, int n, FRUnitVector axis);
double AFRRevCoedgeAngle(const MOD_COEDGE& coedge, FRPosition axisPoint, FRUnitVector axis);
void AFRRevCopyPosition(FRPosition& destination, const FRPosition& source);
