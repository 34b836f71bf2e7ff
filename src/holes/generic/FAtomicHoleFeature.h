#pragma once

// Atomic hole features: one run of faces sharing one analytic surface kind about one axis,
// bounded by two ends. A feature owns its wall record, its first end record (and through it
// the second) and its parameter object.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/generic/FGHoleTypes.h"
#include "holes/generic/FHoleParam.h"
#include "holes/generic/FHoleRecords.h"
#include "modeler/handles/MDLEntList.h"

class FFeature : public FObject {
 public:
  // Takes ownership of all three (each may be null).
  FFeature(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param)
      : m_wall(wall), m_firstEnd(firstEnd), m_param(param) {}
  FFeature(const FFeature&) = delete;
  FFeature& operator=(const FFeature&) = delete;
  ~FFeature() override;

  FHoleWall* GetWall() const { return m_wall; }
  FHoleEnd* GetFirstEnd() const { return m_firstEnd; }
  // The first end's next end; null without a first end.
  FHoleEnd* GetSecondEnd() const { return m_firstEnd ? m_firstEnd->next : nullptr; }
  FHoleParam* GetParam() const { return m_param; }

 protected:
  // Deletes what the feature held and takes the new records.
  void ReplaceRecords(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param);

 private:
  FHoleWall* m_wall;
  FHoleEnd* m_firstEnd;
  FHoleParam* m_param;
};

class FContainerFeature : public FFeature {
 public:
  using FFeature::FFeature;
};

class FAtomicFeature : public FFeature {
 public:
  FAtomicFeature(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param, FAtomicFeatureType type,
                 int serial)
      : FFeature(wall, firstEnd, param), m_type(type), m_serial(serial) {}
  FAtomicFeatureType GetType() const { return m_type; }
  // The recogniser's process-wide creation number; 0 for partial and merged features.
  int GetSerial() const { return m_serial; }

 private:
  FAtomicFeatureType m_type;
  int m_serial;
};

// The five axis points of a parameter object in the order GetAxisPoints fills them.
struct FHoleAxisPoints {
  FRPosition e, a, c, b, d;
};

class FAtomicHoleFeature : public FAtomicFeature {
 public:
  // Takes ownership of the records; computes the six axis points.
  FAtomicHoleFeature(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param,
                     FAtomicFeatureType type, int serial);

  // 0.0 without a parameter object.
  virtual double GetRadius() const;
  // E, A, C, B, D of the parameter object; untouched without one.
  virtual void GetAxisPoints(FHoleAxisPoints& points) const;
  // Untouched without a parameter object.
  virtual void GetAxis(FRVector& axis) const;
  // FVOLUME_NONE without a parameter object.
  virtual FVolumeType GetVolumeType() const;

  // Projections of A and B onto the axis line (the origin without a parameter object).
  const FRPosition& GetStartPoint() const { return m_start; }
  const FRPosition& GetEndPoint() const { return m_end; }
  // Projections of A, C, B, D onto the axis line.
  const FRPosition& GetProjA() const { return m_projA; }
  const FRPosition& GetProjC() const { return m_projC; }
  const FRPosition& GetProjB() const { return m_projB; }
  const FRPosition& GetProjD() const { return m_projD; }

  // Turns the feature end for end in place: negated axis, ends exchanged, records and
  // parameter object rebuilt from the end loops. Nothing when the wall has no face, an end
  // is missing or an end has no loop.
  void Reverse();

  // Appends the wall faces (every node of every group).
  void GetFaces(MODENT_LIST& faces) const;
  // Highlights the wall faces.
  void Hilite() const;

  // The recogniser's process-wide creation number for the next complete feature (from 1,
  // never reset).
  static int NextSerial();

 protected:
  void ComputeAxisPoints();

 private:
  FRPosition m_start, m_end, m_projA, m_projC, m_projB, m_projD;
};

// A segment found on a partial face, with the box of that face. Serial number 0.
class FPartialAtomicHoleFeature : public FAtomicHoleFeature {
 public:
  FPartialAtomicHoleFeature(FHoleWall* wall, FHoleEnd* firstEnd, FHoleParam* param,
                            FAtomicFeatureType type, const FRBox& box)
      : FAtomicHoleFeature(wall, firstEnd, param, type, 0), m_box(box) {}
  const FRBox& GetBox() const { return m_box; }

 private:
  FRBox m_box;
};
