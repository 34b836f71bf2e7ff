#pragma once

// The generic sweep recogniser's result: the faces it was given, the start and end profile
// sheet bodies (the cross-sections of the sweep at its two ends; 0 when one could not be
// built), where the path starts and ends, and the path as segments in path order. The
// settings it runs with.
//
// The feature owns its path segments; neither owns kernel entities. The profile bodies and
// the segments' curves stay in the session after the feature is deleted: whoever keeps the
// feature's results owns them.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

// One segment of the sweep path: its curve runs from the start point to the end point.
class FR_API GFCSweepSketch {
 public:
  GFCSweepSketch(const int& curve, const double start[3], const double end[3]);
  virtual ~GFCSweepSketch() = default;
  int GetCurve() const { return m_curve; }
  const double* GetStartPoint() const { return m_start; }
  const double* GetEndPoint() const { return m_end; }

 private:
  int m_curve;
  double m_start[3];
  double m_end[3];
};

class FR_API GFCSweepFeature {
 public:
  GFCSweepFeature() = default;
  GFCSweepFeature(const GFCSweepFeature&) = delete;
  GFCSweepFeature& operator=(const GFCSweepFeature&) = delete;
  // Deletes the path segments (not their curves).
  virtual ~GFCSweepFeature();

  void SetFaces(const AFRList<int>& faces) { m_faces = faces; }
  const AFRList<int>& GetFaces() const { return m_faces; }
  void SetStartProfile(const int& body) { m_startProfile = body; }
  int GetStartProfile() const { return m_startProfile; }
  void SetEndProfile(const int& body) { m_endProfile = body; }
  int GetEndProfile() const { return m_endProfile; }
  void SetStartPosition(const double xyz[3]);
  const double* GetStartPosition() const { return m_startPosition; }
  void SetEndPosition(const double xyz[3]);
  const double* GetEndPosition() const { return m_endPosition; }
  // The feature takes the segments over (the list it held before is emptied, not deleted).
  void SetSketches(const AFRList<GFCSweepSketch*>& sketches) { m_sketches = sketches; }
  const AFRList<GFCSweepSketch*>& GetSketches() const { return m_sketches; }

 private:
  AFRList<int> m_faces;
  int m_startProfile = 0;
  int m_endProfile = 0;
  double m_startPosition[3] = {0.0, 0.0, 0.0};
  double m_endPosition[3] = {0.0, 0.0, 0.0};
  AFRList<GFCSweepSketch*> m_sketches;
};

// The caller's settings: the groove tolerance of every groove test (relative, as the offset
// tests take it) and whether a sweep with a common draft is accepted (0 rejects it).
struct FR_API GFCSweepControls {
  GFCSweepControls() = default;
  double grooveTolerance = 0.01;
  int acceptDrafted = 1;
};
