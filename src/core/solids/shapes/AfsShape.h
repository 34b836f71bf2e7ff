#pragma once

// The shape of an atomic feature: it owns the feature record and the profiles of its two end
// faces, and carries the feature axis (from the second end out through the first) and the
// depth along it. Subclasses, one per profile kind, copy the profile's dimensions into fields
// of their own and write them into a parameter string.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "core/solids/shapes/AfsParameters.h"
#include "core/solids/shapes/AfsProfile.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <cstdio>

class AFR_ATOMIC_FEATURE;
class AFR_FACE_NODE;
class CflFeature;
class FRUtilPocketFeature;

class FR_API AFS {
 public:
  AFS();
  // Takes ownership of the feature and both profiles; computes the axis and depth.
  AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  // No feature: the axis stays null and the depth 0.
  AFS(int featureId, AFSShapeResult* first, AFSShapeResult* second);
  AFS(const AFS&) = delete;
  AFS& operator=(const AFS&) = delete;
  virtual ~AFS();

  virtual int GetShapeKind() const { return 0; }
  // A new buffer (delete[]) holding the count of values and the named values; "" here.
  virtual char* GetParameterString() const;
  virtual int QueryInt(int) const { return 0; }
  virtual int QueryFlag() const { return 0; }

  AFR_ATOMIC_FEATURE* GetFeature() const { return m_feature; }
  int GetFeatureId() const { return m_featureId; }
  const AFSShapeResult* GetFirstShape() const { return m_firstShape; }
  const AFSShapeResult* GetSecondShape() const { return m_secondShape; }
  const FRPosition& GetFirstLocation() const { return m_firstLocation; }
  const FRPosition& GetSecondLocation() const { return m_secondLocation; }
  FRUnitVector GetFeatureAxis() const { return m_axis; }
  double GetFeatureDepth() const { return m_depth; }
  ShapeParameterList& GetParameters() { return m_parameters; }

  int IsThrough() const;
  int IsBlind() const;
  int IsDepression() const;
  int IsBoss() const;
  AFR_FACE_NODE* GetTopEndNode() const;
  AFR_FACE_NODE* GetBottomEndNode() const;
  MOD_FACE GetTopEndFace() const;
  MOD_FACE GetBottomEndFace() const;
  void CollectShellFaces(MODENT_LIST& faces) const;
  // The held feature's debug print of its nodes to the stream: the print's result, 0 without
  // a feature.
  int DumpFeature(std::FILE* stream) const;
  // Replace the pointer; the previous object is neither deleted nor released.
  void SetFeature(AFR_ATOMIC_FEATURE* feature) { m_feature = feature; }
  void SetFirstShape(AFSShapeResult* shape) { m_firstShape = shape; }
  void SetSecondShape(AFSShapeResult* shape) { m_secondShape = shape; }

  // New end profiles from the two faces (the old ones are deleted), new locations, and the
  // depth between the faces when both are given.
  void Reprofile(const MOD_FACE& face1, const MOD_FACE& face2);

  // Re-interprets the feature along the direction: ends and sides relabelled, sub-type reset,
  // new end profiles, axis and depth. 1, or 0 without a feature. The kind's own fields stay.
  int ReorientFeature(const FRUnitVector& direction);

  // The axis and depth cascade, run by the constructor that takes a feature.
  void ComputeAxisAndDepth();
  // The depth block alone: 0 without an axis or a feature.
  int ComputeDepth();
  int DepthFromEdgeExtremes();
  int DepthFromEndCentroids();
  // Copies of the chamfers and fillets recorded on the feature's blend faces, then on its
  // created faces not among them; run under the filleted-feature control.
  void CollectBlendFeatures();
  const AFRList<CflFeature*>& GetBlendFeatures() const { return m_blendFeatures; }

 protected:
  AFR_ATOMIC_FEATURE* m_feature = nullptr;
  int m_featureId = -1;
  AFSShapeResult* m_firstShape = nullptr;
  AFSShapeResult* m_secondShape = nullptr;
  FRPosition m_firstLocation;
  FRPosition m_secondLocation;
  FRUnitVector m_axis;
  double m_depth = 0.0;
  FRPosition m_location;  // pivot of the solid-extent measurement
  ShapeParameterList m_parameters;
  AFRList<CflFeature*> m_blendFeatures;  // owned copies

 private:
  int DepthBlock(FRUtilPocketFeature& pocket);
};

// The parameter string of a shape: the text with room for every value, never truncated.
FR_API char* FormatParameterString(size_t minimum, const char* format, ...);

class FR_API RECTANGULAR_SHP_AFS : public AFS {
 public:
  RECTANGULAR_SHP_AFS() = default;
  RECTANGULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 1; }
  char* GetParameterString() const override;
  void Reprofile(const MOD_FACE& face1, const MOD_FACE& face2);
  double GetLength() const { return m_length; }
  double GetWidth() const { return m_width; }
  double GetCorner() const { return m_corner; }
  int IsSquare() const { return m_length == m_width ? 1 : 0; }

 private:
  void LoadDimensions();
  double m_length = 0.0, m_width = 0.0, m_corner = 0.0;
  double m_radius[4] = {0.0, 0.0, 0.0, 0.0};
};

class FR_API CIRCULAR_SHP_AFS : public AFS {
 public:
  CIRCULAR_SHP_AFS() = default;
  CIRCULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 2; }
  char* GetParameterString() const override;
  int QueryFlag() const override { return 0; }
  void Reprofile(const MOD_FACE& face1, const MOD_FACE& face2);
  double GetFirstRadius() const { return m_firstRadius; }
  double GetSecondRadius() const { return m_secondRadius; }
  int HasNoFirstRadius() const { return m_firstRadius > 0.0 ? 0 : 1; }
  int IsStraight() const;

 private:
  void LoadRadii();
  double m_firstRadius = 0.0, m_secondRadius = 0.0;
};

class FR_API IRREGULAR_SHP_AFS : public AFS {
 public:
  IRREGULAR_SHP_AFS() = default;
  IRREGULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 3; }
  void Reprofile(const MOD_FACE& face1, const MOD_FACE& face2);
  double GetBoundLength() const { return m_boundLength; }
  double GetBoundWidth() const { return m_boundWidth; }
  double GetCorner() const { return m_corner; }

 private:
  void ComputeBounds();
  double m_boundLength = 0.0, m_boundWidth = 0.0, m_corner = 0.0;
};

class FR_API OBROUND_SHP_AFS : public AFS {
 public:
  OBROUND_SHP_AFS() = default;
  OBROUND_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 4; }
  char* GetParameterString() const override;
  void Reprofile(const MOD_FACE& face1, const MOD_FACE& face2);
  double GetLength() const { return m_length; }
  double GetWidth() const { return m_width; }
  double GetCorner() const { return m_corner; }

 private:
  void LoadDimensions();
  double m_length = 0.0, m_width = 0.0, m_corner = 0.0;
};

class FR_API U_SHP_AFS : public AFS {
 public:
  U_SHP_AFS() = default;
  U_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 5; }
  char* GetParameterString() const override;
  double GetValue(int i) const { return i >= 0 && i < 8 ? m_values[i] : 0.0; }

 private:
  double m_values[8] = {};
};

class FR_API TEE_SHP_AFS : public AFS {
 public:
  TEE_SHP_AFS() = default;
  TEE_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second);
  int GetShapeKind() const override { return 6; }
  char* GetParameterString() const override;
  double GetValue(int i) const { return i >= 0 && i < 13 ? m_values[i] : 0.0; }

 private:
  double m_values[13] = {};
};

// 1 when the given profiles (both, or the only one there is) carry the name.
FR_API int ShapeNameMatches(const AFSShapeResult* s1, const AFSShapeResult* s2, const char* name);
// The shape of the kind the two profiles name; takes ownership of all three. Bounds the
// profiles left pending are set when it returns.
FR_API AFS* CreateFeatureShape(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                               AFSShapeResult* second);
