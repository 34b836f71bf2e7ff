#pragma once

// Bend records: the bend faces (the base record's entities), the bend axis with a point on
// it, the bend angle (radians) and the two sides of the bend, each a list of supporting
// records with one owned orientation per support. The cylindrical and conical leaves add
// their radii (metres). Angle and radii read -1.0 until the bend recogniser sets them.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

class SMFRBendData : public SMFRFeatureData {
 public:
  SMFRBendData() = default;
  ~SMFRBendData() override;

  int GetType() const override { return 3; }
  int IsTypeOf(const int& code) const override {
    return code == 3 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 3 ? 1 : 0; }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;
  void Dump(int level, int show) const override;
  // The translation that moves the neighbour (a flat record sharing an edge with the bend) by
  // the bend's developed length, across the bend and in the neighbour's plane.
  FRTransf ComputeTransform(const FRVector& direction, SMFRFeatureData* neighbour,
                            const double* thickness) const override;

  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }
  void SetBendAxis(const FRUnitVector& axis) { m_axis = axis; }
  FRUnitVector GetBendAxis() const { return m_axis; }
  void SetAxisPosition(const FRPosition& position) { m_axisPosition = position; }
  FRPosition GetAxisPosition() const { return m_axisPosition; }

  // Sides: the setters replace features and orientations (the orientation ints become the
  // bend's), the getters assign them to the caller's lists (the ints stay the bend's); the
  // adders append the features not yet on that side with their orientations.
  void SetFirstSupport(const AFRList<SMFRFeatureData*>& features,
                       const AFRList<int*>& orientations);
  void GetFirstSupport(AFRList<SMFRFeatureData*>& features, AFRList<int*>& orientations) const;
  void SetSecondSupport(const AFRList<SMFRFeatureData*>& features,
                        const AFRList<int*>& orientations);
  void GetSecondSupport(AFRList<SMFRFeatureData*>& features, AFRList<int*>& orientations) const;
  void AddFirstSupport(const AFRList<SMFRFeatureData*>& features,
                       const AFRList<int*>& orientations);
  void AddSecondSupport(const AFRList<SMFRFeatureData*>& features,
                        const AFRList<int*>& orientations);

  // Appends the face tags of the top (bottom) entities.
  void CollectTopFaces(AFRList<int>& faces) const;
  void CollectBottomFaces(AFRList<int>& faces) const;

  void SetBendFlag(int flag) { m_flag = flag; }
  int GetBendFlag() const { return m_flag; }

 private:
  void AddSupport(AFRList<SMFRFeatureData*>& side, AFRList<int*>& sideOrientations,
                  const AFRList<SMFRFeatureData*>& features, const AFRList<int*>& orientations);

  FRUnitVector m_axis;
  FRPosition m_axisPosition;
  double m_angle = -1.0;
  AFRList<SMFRFeatureData*> m_first;
  AFRList<SMFRFeatureData*> m_second;
  AFRList<int*> m_firstOrientations;
  AFRList<int*> m_secondOrientations;
  int m_flag = 0;
};

class SMFRCylindricalBendData : public SMFRBendData {
 public:
  SMFRCylindricalBendData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 4 ? 1 : SMFRBendData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 4 ? 1 : 0; }
  void Dump(int level, int show) const override;

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  // The radius at which the bend keeps its length when laid flat.
  double GetNeutralRadius(double thickness) const;

 private:
  double m_radius = -1.0;
};

class SMFRConicalBendData : public SMFRBendData {
 public:
  SMFRConicalBendData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 5 ? 1 : SMFRBendData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 5 ? 1 : 0; }
  void Dump(int level, int show) const override;

  void SetMinorRadius(double radius) { m_minor = radius; }
  double GetMinorRadius() const { return m_minor; }
  void SetMajorRadius(double radius) { m_major = radius; }
  double GetMajorRadius() const { return m_major; }

 private:
  double m_minor = -1.0;
  double m_major = -1.0;
};
