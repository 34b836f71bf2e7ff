#pragma once

// Wall, hole and cutout records. A wall carries its direction (the planar normal of its top
// faces), the multi-face flag, its supports (no orientations) and a flag that turns 1 at the
// first SetSupport; it answers the unfolding rotation of a neighbour. A hole carries radius
// (metres) and axis and may own an SMFRHoleRecreationInfo; a cutout only its supports. Then
// the one-int input records of the wall, hole and cutout recognisers.

#include "base/geometry/FRUnitVector.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"

class SMFRWallData : public SMFRFeatureData {
 public:
  SMFRWallData() = default;
  ~SMFRWallData() override;

  int GetType() const override { return 1; }
  int IsTypeOf(const int& code) const override {
    return code == 1 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 1 ? 1 : 0; }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;
  void Dump(int level, int show) const override;
  // The rotation that unfolds the neighbour (a bend or a wall sharing an edge with this wall)
  // into the plane whose normal is the given direction; the identity for any other
  // neighbour. The thickness is not used.
  FRTransf ComputeTransform(const FRVector& direction, SMFRFeatureData* neighbour,
                            const double* thickness) const override;

  void SetWallDirection(const FRUnitVector& direction) { m_direction = direction; }
  FRUnitVector GetWallDirection() const { return m_direction; }
  void SetMultiFaceFlag(const int& flag) { m_multiFace = flag; }
  int GetMultiFaceFlag() const { return m_multiFace; }
  // Replaces the supports, registers the wall with each and marks the supports as set.
  void SetSupport(const AFRList<SMFRFeatureData*>& features);
  void GetSupport(AFRList<SMFRFeatureData*>& features) const { features = m_supports; }
  int IsSupportSet() const { return m_supportSet; }

 private:
  FRUnitVector m_direction;
  int m_multiFace = 0;
  AFRList<SMFRFeatureData*> m_supports;
  int m_supportSet = 0;
};

class SMFRHoleData : public SMFRFeatureData {
 public:
  SMFRHoleData() = default;
  ~SMFRHoleData() override;

  int GetType() const override { return 31; }
  int IsTypeOf(const int& code) const override {
    return code == 31 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 31 ? 1 : 0; }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;

  void SetSupport(const AFRList<SMFRFeatureData*>& features);
  void GetSupport(AFRList<SMFRFeatureData*>& features) const { features = m_supports; }
  void SetRadius(double radius) { m_radius = radius; }
  double GetRadius() const { return m_radius; }
  void SetAxis(const FRUnitVector& axis) { m_axis = axis; }
  FRUnitVector GetAxis() const { return m_axis; }

 private:
  AFRList<SMFRFeatureData*> m_supports;
  double m_radius = 0.0;
  FRUnitVector m_axis;
};

class SMFRCutoutData : public SMFRFeatureData {
 public:
  SMFRCutoutData() = default;
  ~SMFRCutoutData() override;

  int GetType() const override { return 32; }
  int IsTypeOf(const int& code) const override {
    return code == 32 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 32 ? 1 : 0; }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;

  void SetSupport(const AFRList<SMFRFeatureData*>& features);
  void GetSupport(AFRList<SMFRFeatureData*>& features) const { features = m_supports; }

 private:
  AFRList<SMFRFeatureData*> m_supports;
};

// The hole's sketch; a copy of the source's, or empty without one.
class SMFRHoleRecreationInfo : public SMFRRecreationInfo {
 public:
  explicit SMFRHoleRecreationInfo(const SMFRHoleRecreationInfo* source = nullptr);

  void SetSketch(const FRSketch& sketch) { m_sketch = sketch; }
  FRSketch GetSketch() const { return m_sketch; }

 private:
  FRSketch m_sketch;
};

// The recreation flag handed to a recogniser: non-zero builds recreation information.
class SMFRWallInput {
 public:
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_recreation = 0;
};

class SMFRHoleInput {
 public:
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_recreation = 0;
};

class SMFRCutoutInput {
 public:
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_recreation = 0;
};
