#pragma once

// The result of pocket recognition: one pocket (FRMcPocketFeature) with its kind, direction,
// base point, nine face lists that say which body face plays which part, its parent and
// child pockets, its profile sheet and the blends on its faces; and a cluster of the
// pockets of one direction (FRMcPocketCluster).
//
// A pocket owns its profile sheet body (a kernel body, deleted with the pocket or when
// replaced), its sheet feature and its blend records (deep copies). It owns neither the
// pockets it is linked to nor the faces. While it exists, its wall, floor and additional
// faces may carry a feature-face attribute naming it and its support faces a support-face
// attribute; the pocket takes both off when it is destroyed or reset.
//
// A cluster does not delete its pockets: McPocketDeleteClusters deletes the pockets, then
// the clusters; RemoveFeature deletes one pocket.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class CflFeature;
class FRUtilSheetFeature;

// What a pocket is (m_kind). 0 is a pocket not yet filled; the mappers skip 0 and 6.
enum McPocketKind : int {
  McPocketKindNone = 0,
  McPocketKindBlind = 1,
  McPocketKindThrough = 2,
  McPocketKindOpen = 3,
  McPocketKindReversedBlind = 4,  // a boss seen from the other side: its top is the bottom
  McPocketKindCornerThrough = 5,
  McPocketKindFloorOnly = 6,
};

class FRMcPocketFeature {
 public:
  FRMcPocketFeature() = default;
  // Two pockets would own one profile sheet body and sheet feature: pockets are not copied.
  FRMcPocketFeature(const FRMcPocketFeature&) = delete;
  FRMcPocketFeature& operator=(const FRMcPocketFeature&) = delete;
  // Deletes the sheet feature, the blend copies and the profile sheet body, and takes this
  // pocket's attributes off its faces.
  virtual ~FRMcPocketFeature();

  // Everything the destructor does, then back to the defaults, keeping the id, m_flag1,
  // m_flagB and the face map.
  void Reset();

  // Face lists: each setter replaces the list.
  AFRList<int>& GetFeatureFaces() { return m_featureFaces; }
  const AFRList<int>& GetFeatureFaces() const { return m_featureFaces; }
  // Takes this pocket's feature-face attributes off its current faces first.
  void SetFeatureFaces(const AFRList<int>& faces);
  AFRList<int>& GetAdditionalFaces() { return m_additionalFaces; }
  void SetAdditionalFaces(const AFRList<int>& faces) { m_additionalFaces = faces; }
  AFRList<int>& GetSharedFaces() { return m_sharedFaces; }
  const AFRList<int>& GetSharedFaces() const { return m_sharedFaces; }
  void SetSharedFaces(const AFRList<int>& faces) { m_sharedFaces = faces; }
  AFRList<int>& GetBottomFaces() { return m_bottomFaces; }
  const AFRList<int>& GetBottomFaces() const { return m_bottomFaces; }
  void SetBottomFaces(const AFRList<int>& faces) { m_bottomFaces = faces; }
  AFRList<int>& GetEndFaces() { return m_endFaces; }
  const AFRList<int>& GetEndFaces() const { return m_endFaces; }
  void SetEndFaces(const AFRList<int>& faces) { m_endFaces = faces; }
  AFRList<int>& GetSupportFaces() { return m_supportFaces; }
  const AFRList<int>& GetSupportFaces() const { return m_supportFaces; }
  // Takes this pocket's support-face attributes off its current support faces first.
  void SetSupportFaces(const AFRList<int>& faces);
  AFRList<int>& GetAdditionalFaces2() { return m_additionalFaces2; }
  void SetAdditionalFaces2(const AFRList<int>& faces) { m_additionalFaces2 = faces; }
  // Edge tags despite the name: the corner edges between neighbouring ring faces.
  AFRList<int>& GetOtherFaces() { return m_otherFaces; }
  const AFRList<int>& GetOtherFaces() const { return m_otherFaces; }
  void SetOtherFaces(const AFRList<int>& edges) { m_otherFaces = edges; }
  // The wall faces in profile order, read cyclically.
  AFRList<int>& GetFaceList() { return m_faceList; }
  const AFRList<int>& GetFaceList() const { return m_faceList; }
  void SetFaceList(const AFRList<int>& faces) { m_faceList = faces; }

  // Combined lists, each replacing out, later lists added without duplicates.
  void GetFeatureAndBottomFaces(AFRList<int>& out) const;
  void GetFeatureAndSharedFaces(AFRList<int>& out) const;
  void GetSharedEndAndSupportFaces(AFRList<int>& out) const;
  void GetAdditionalFaceLists(AFRList<int>& out) const;
  // Adds the end faces, then the support faces, to out without duplicates.
  void AddSupportFaces(AFRList<int>& out) const;

  FRVector GetDirection() const { return m_direction; }
  void GetDirection(double out[3]) const;
  void SetDirection(const FRVector& direction) { m_direction = direction; }
  FRPosition GetBasePoint() const { return m_basePoint; }
  void GetBasePoint(double out[3]) const;
  void SetBasePoint(const FRPosition& point) { m_basePoint = point; }
  double GetDepth() const { return m_depth; }
  void SetDepth(double depth) { m_depth = depth; }

  int& GetProfileSheet() { return m_profileSheet; }
  int GetProfileSheet() const { return m_profileSheet; }
  // Deletes the current sheet body (when there is one and it is another body) and keeps the
  // new one, which the pocket then owns.
  void SetProfileSheet(int sheet);
  FRMap<int, int>& GetFaceMap() { return m_faceMap; }
  const FRMap<int, int>& GetFaceMap() const { return m_faceMap; }
  void SetFaceMap(const FRMap<int, int>& map) { m_faceMap = map; }
  FRUtilSheetFeature* GetSheetFeature() const { return m_sheetFeature; }
  // Takes ownership; the previous sheet feature is deleted.
  void SetSheetFeature(FRUtilSheetFeature* feature);
  AFRList<CflFeature*>& GetCflFeatures() { return m_cflFeatures; }
  const AFRList<CflFeature*>& GetCflFeatures() const { return m_cflFeatures; }
  // Takes ownership of the records; the previous ones are deleted unless listed again.
  void SetCflFeatures(const AFRList<CflFeature*>& features);

  AFRList<FRMcPocketFeature*>& GetParentFeatures() { return m_parents; }
  AFRList<FRMcPocketFeature*>& GetChildFeatures() { return m_children; }
  void AddParentFeature(FRMcPocketFeature* f) { m_parents.add(f); }
  void AddChildFeature(FRMcPocketFeature* f) { m_children.add(f); }
  void RemoveParentFeature(FRMcPocketFeature* f) { m_parents.remove(f); }
  void RemoveChildFeature(FRMcPocketFeature* f) { m_children.remove(f); }

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  int GetChainFlag() const { return m_chainFlag; }
  void SetChainFlag(int v) { m_chainFlag = v; }
  int GetFlag() const { return m_flag; }
  void SetFlag(int v) { m_flag = v; }
  int GetFlagC() const { return m_flagC; }
  void SetFlagC(int v) { m_flagC = v; }
  int GetFlagA() const { return m_flagA; }
  void SetFlagA(int v) { m_flagA = v; }
  int GetIrregularBottomFlag() const { return m_multiBottom; }
  void SetIrregularBottomFlag(int v) { m_multiBottom = v; }
  int GetFlag0() const { return m_flag0; }
  void SetFlag0(int v) { m_flag0 = v; }
  int GetFlag1() const { return m_flag1; }
  void SetFlag1(int v) { m_flag1 = v; }
  int GetFlagB() const { return m_flagB; }
  void SetFlagB(int v) { m_flagB = v; }
  // m_endFlag: a wall-less floor that is a turned end face.
  int GetMillTurnFlatFlag() const { return m_endFlag; }
  void SetMillTurnFlatFlag(int v) { m_endFlag = v; }

  // The fields, in the order the recognisers and profilers read them.
  int m_id = 0;
  FRVector m_direction;
  FRPosition m_basePoint;
  double m_depth = 0.0;
  int m_chainFlag = 0;
  int m_flag = 0;
  int m_flagC = 1;
  AFRList<int> m_featureFaces;
  AFRList<int> m_additionalFaces;
  AFRList<int> m_sharedFaces;
  AFRList<int> m_bottomFaces;
  AFRList<int> m_endFaces;
  AFRList<int> m_supportFaces;
  AFRList<int> m_additionalFaces2;
  AFRList<int> m_otherFaces;
  AFRList<FRMcPocketFeature*> m_parents;
  AFRList<FRMcPocketFeature*> m_children;
  int m_profileSheet = 0;
  FRMap<int, int> m_faceMap;
  FRUtilSheetFeature* m_sheetFeature = nullptr;
  AFRList<CflFeature*> m_cflFeatures;
  AFRList<int> m_faceList;
  int m_kind = 0;
  int m_flagA = 0;
  int m_multiBottom = 0;
  int m_flag0 = 0;
  int m_flag1 = 0;
  int m_flagB = 0;
  int m_endFlag = 0;

 private:
  // What the destructor and Reset share.
  void Release();
};

class FRMcPocketCluster {
 public:
  FRMcPocketCluster() = default;
  explicit FRMcPocketCluster(const FRVector& direction) : m_direction(direction) {}
  FRMcPocketCluster(const FRMcPocketCluster&) = delete;
  FRMcPocketCluster& operator=(const FRMcPocketCluster&) = delete;
  virtual ~FRMcPocketCluster() = default;

  AFRList<FRMcPocketFeature*>& GetFeatures() { return m_features; }
  const AFRList<FRMcPocketFeature*>& GetFeatures() const { return m_features; }
  void SetFeatures(const AFRList<FRMcPocketFeature*>& features) { m_features = features; }
  FRVector GetDirection() const { return m_direction; }
  void SetDirection(const FRVector& direction) { m_direction = direction; }
  // Takes the pocket out of the cluster and out of the links of its parents and children,
  // and deletes it; nothing for a null pocket.
  void RemoveFeature(FRMcPocketFeature* pocket);

  FRVector m_direction;
  AFRList<FRMcPocketFeature*> m_features;
};
