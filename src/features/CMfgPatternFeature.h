#pragma once

// Features repeated along a line, on a grid or around a circle. Patterns share their members:
// each member lists the patterns that hold it (its owner patterns), and the last pattern to go
// deletes it. Lengths in metres, angles in radians.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgFeature.h"

class FR_API CMfgPatternFeature : public CMfgFeature {
 public:
  // Module name 6; every non-null member gets this pattern as an owner pattern. The seed is
  // not owned.
  CMfgPatternFeature(CMfgFeature* seed, const CMfgList<CMfgObject*>& members,
                     const AFRList<int>& faces);
  // Would share the members, which the destructor may delete.
  CMfgPatternFeature(const CMfgPatternFeature&) = delete;
  CMfgPatternFeature& operator=(const CMfgPatternFeature&) = delete;
  // Each member stops naming this pattern; a member left without owner patterns is deleted
  // (once, however often it is listed).
  ~CMfgPatternFeature() override;

  MfgFeatureType GetType() const override = 0;
  // Adds the pattern's faces, skipping those the caller's list holds.
  void GetFeatureFaces(AFRList<int>& faces) const override { faces.add(m_faces); }
  // Empties the pattern without deleting a member: the members stop naming it, the numbers of
  // the kind become zero. A pattern cleaned and then deleted leaves its members to the
  // patterns still holding them.
  virtual void Clean();

  // Appends the members to the caller's list.
  void GetFeatures(CMfgList<CMfgObject*>& out) const { out.AddTail(m_features); }
  // The number of members given to the constructor (0 after Clean).
  int GetNumFeatures() const { return m_numFeatures; }

 private:
  friend class fr::features::FeatureOwnership;

  CMfgFeature* m_seed;
  int m_numFeatures;
  AFRList<int> m_faces;
  CMfgList<CMfgObject*> m_features;
  int m_valid = 1;
};

class FR_API CMfgLinearPatternFeature : public CMfgPatternFeature {
 public:
  // A null axis gives zeros.
  CMfgLinearPatternFeature(CMfgFeature* seed, const CMfgList<CMfgObject*>& members,
                           const AFRList<int>& faces, double pitch, const double* axis);

  MfgFeatureType GetType() const override { return MFG_LINEAR_PATTERN_FEATURE; }
  void Clean() override;

  void GetPitch(double& pitch) const { pitch = m_pitch; }
  void GetAxis(double axis[3]) const;

 private:
  double m_pitch;
  double m_axis[3] = {0.0, 0.0, 0.0};
};

class FR_API CMfgRectangularPatternFeature : public CMfgPatternFeature {
 public:
  // pitch holds one value per direction, axes two directions; null arrays give zeros.
  CMfgRectangularPatternFeature(CMfgFeature* seed, const CMfgList<CMfgObject*>& members,
                                const AFRList<int>& faces, const double* pitch, const double** axes,
                                int rows, int columns);

  MfgFeatureType GetType() const override { return MFG_RECTANGULAR_PATTERN_FEATURE; }
  void Clean() override;

  void GetPitch(double pitch[2]) const;
  void GetAxis(double axes[2][3]) const;
  int GetNumRows() const { return m_rows; }
  int GetNumColumns() const { return m_columns; }

 private:
  double m_pitch[2] = {0.0, 0.0};
  double m_axes[2][3] = {};
  int m_rows;
  int m_columns;
};

class FR_API CMfgCircularPatternFeature : public CMfgPatternFeature {
 public:
  // Null arrays give zeros.
  CMfgCircularPatternFeature(CMfgFeature* seed, const CMfgList<CMfgObject*>& members,
                             const AFRList<int>& faces, const double* centre, double radius,
                             double pitch, const double* axis);

  MfgFeatureType GetType() const override { return MFG_CIRCULAR_PATTERN_FEATURE; }
  void Clean() override;

  void GetCentre(double centre[3]) const;
  double GetRadius() const { return m_radius; }
  double GetPitch() const { return m_pitch; }
  void GetAxis(double axis[3]) const;

 private:
  double m_centre[3] = {0.0, 0.0, 0.0};
  double m_radius;
  double m_pitch;
  double m_axis[3] = {0.0, 0.0, 0.0};
};
