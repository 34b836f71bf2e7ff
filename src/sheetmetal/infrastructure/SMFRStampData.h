#pragma once

// Stamp records: besides the faces of every record, the stamp's supports with one owned
// orientation each, a secondary support (planar faces around the stamp with owned
// orientations), an orientation flag with two face sets, the boundary faces the bridge
// recogniser sets aside, and five parameters. The bridge and louver records add the merged
// faces they were recognised from (not owned: they belong to the recognition's merged-face
// store) and chamfer and fillet features (owned, deleted with the record). Then the small
// input records the stamp recogniser hands its sub-recognisers.

#include "sheetmetal/infrastructure/SMFRFeatureData.h"

class CflFeature;
class FRMergedFace;

class SMFRStampData : public SMFRFeatureData {
 public:
  SMFRStampData() = default;
  ~SMFRStampData() override;

  int IsTypeOf(const int& code) const override {
    return code == 7 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;

  // Replaces the supports and orientations (the ints become the stamp's) and registers the
  // stamp with each new support.
  void SetSupport(const AFRList<SMFRFeatureData*>& features, const AFRList<int*>& orientations);
  void GetSupport(AFRList<SMFRFeatureData*>& features, AFRList<int*>& orientations) const;
  // No registration; orientation ints no longer held are deleted.
  void SetSecondarySupport(const AFRList<int>& faces, const AFRList<int*>& orientations);
  void GetSecondarySupport(AFRList<int>& faces, AFRList<int*>& orientations) const;
  void SetOrientationFlag(int flag) { m_orientationFlag = flag; }
  int GetOrientationFlag() const { return m_orientationFlag; }
  void SetOrientationFaces(const AFRList<int>& first, const AFRList<int>& second) {
    m_firstOrientationFaces = first;
    m_secondOrientationFaces = second;
  }
  void GetOrientationFaces(AFRList<int>& first, AFRList<int>& second) const {
    first = m_firstOrientationFaces;
    second = m_secondOrientationFaces;
  }
  void SetBoundaryFaces(const AFRList<int>& faces) { m_boundaryFaces = faces; }
  AFRList<int> GetBoundaryFaces() const { return m_boundaryFaces; }

  void SetParameter1(double value) { m_parameters[0] = value; }
  void SetParameter2(double value) { m_parameters[1] = value; }
  void SetParameter3(double value) { m_parameters[2] = value; }
  void SetParameter4(double value) { m_parameters[3] = value; }
  void SetParameter5(double value) { m_parameters[4] = value; }
  double GetParameter1() const { return m_parameters[0]; }
  double GetParameter2() const { return m_parameters[1]; }
  double GetParameter3() const { return m_parameters[2]; }
  double GetParameter4() const { return m_parameters[3]; }
  double GetParameter5() const { return m_parameters[4]; }

 private:
  AFRList<SMFRFeatureData*> m_supports;
  AFRList<int*> m_orientations;
  AFRList<int> m_secondaryFaces;
  AFRList<int*> m_secondaryOrientations;
  int m_orientationFlag = 0;
  AFRList<int> m_firstOrientationFaces;
  AFRList<int> m_secondOrientationFaces;
  AFRList<int> m_boundaryFaces;
  double m_parameters[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

class SMFRBeadStampData : public SMFRStampData {
 public:
  SMFRBeadStampData() = default;

  int GetType() const override { return 18; }
  int IsTypeOf(const int& code) const override {
    return code == 18 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 18 ? 1 : 0; }
};

class SMFRBridgeStampData : public SMFRStampData {
 public:
  SMFRBridgeStampData() = default;
  ~SMFRBridgeStampData() override;

  int GetType() const override { return 19; }
  int IsTypeOf(const int& code) const override {
    return code == 19 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 19 ? 1 : 0; }

  void SetJoinedFlag(int flag) { m_joined = flag; }
  int GetJoinedFlag() const { return m_joined; }
  void SetBaseMergedFace(FRMergedFace* face) { m_base = face; }
  FRMergedFace* GetBaseMergedFace() const { return m_base; }
  void SetBottomMergedFace(FRMergedFace* face) { m_bottom = face; }
  FRMergedFace* GetBottomMergedFace() const { return m_bottom; }
  void SetFirstSideMergedFace(FRMergedFace* face) { m_firstSide = face; }
  FRMergedFace* GetFirstSideMergedFace() const { return m_firstSide; }
  void SetSecondSideMergedFace(FRMergedFace* face) { m_secondSide = face; }
  FRMergedFace* GetSecondSideMergedFace() const { return m_secondSide; }

  // Fillet lists: the setters replace a list (the features become the record's; those it
  // held before and no longer lists are deleted), the getters append its features.
  void SetFirstSideOpeningFillets(const AFRList<CflFeature*>& features);
  void SetFirstSideBottomFillets(const AFRList<CflFeature*>& features);
  void SetSecondSideOpeningFillets(const AFRList<CflFeature*>& features);
  void SetSecondSideBottomFillets(const AFRList<CflFeature*>& features);
  void GetFirstSideOpeningFillets(AFRList<CflFeature*>& features) const;
  void GetFirstSideBottomFillets(AFRList<CflFeature*>& features) const;
  void GetSecondSideOpeningFillets(AFRList<CflFeature*>& features) const;
  void GetSecondSideBottomFillets(AFRList<CflFeature*>& features) const;

  // Appends the side merged faces that are set.
  void CollectSideMergedFaces(AFRList<FRMergedFace*>& faces) const;
  // Appends the four fillet lists in field order.
  void CollectFillets(AFRList<CflFeature*>& features) const;
  // The side merged faces' constituent faces, then the first face of every fillet.
  void CollectBridgeFaces(AFRList<int>& faces) const;

 private:
  int m_joined = 0;
  FRMergedFace* m_base = nullptr;
  FRMergedFace* m_bottom = nullptr;
  FRMergedFace* m_firstSide = nullptr;
  FRMergedFace* m_secondSide = nullptr;
  AFRList<CflFeature*> m_fillets[4];
};

class SMFRLouverStampData : public SMFRStampData {
 public:
  SMFRLouverStampData() = default;
  ~SMFRLouverStampData() override;

  int GetType() const override { return 21; }
  int IsTypeOf(const int& code) const override {
    return code == 21 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 21 ? 1 : 0; }

  void SetBottomMergedFace(FRMergedFace* face) { m_merged[0] = face; }
  FRMergedFace* GetBottomMergedFace() const { return m_merged[0]; }
  void SetFirstSideMergedFace(FRMergedFace* face) { m_merged[1] = face; }
  FRMergedFace* GetFirstSideMergedFace() const { return m_merged[1]; }
  void SetSecondSideMergedFace(FRMergedFace* face) { m_merged[2] = face; }
  FRMergedFace* GetSecondSideMergedFace() const { return m_merged[2]; }
  void SetOtherMergedFace(FRMergedFace* face) { m_merged[3] = face; }
  FRMergedFace* GetOtherMergedFace() const { return m_merged[3]; }
  void SetBaseMergedFace(FRMergedFace* face) { m_merged[4] = face; }
  FRMergedFace* GetBaseMergedFace() const { return m_merged[4]; }

  // Fillet lists, as on the bridge record.
  void SetOpeningFillets(const AFRList<CflFeature*>& features);
  void SetBottomFillets(const AFRList<CflFeature*>& features);
  void SetFirstSideOpeningFillets(const AFRList<CflFeature*>& features);
  void SetFirstSideBottomFillets(const AFRList<CflFeature*>& features);
  void SetSecondSideOpeningFillets(const AFRList<CflFeature*>& features);
  void SetSecondSideBottomFillets(const AFRList<CflFeature*>& features);
  void GetOpeningFillets(AFRList<CflFeature*>& features) const;
  void GetBottomFillets(AFRList<CflFeature*>& features) const;
  void GetFirstSideOpeningFillets(AFRList<CflFeature*>& features) const;
  void GetFirstSideBottomFillets(AFRList<CflFeature*>& features) const;
  void GetSecondSideOpeningFillets(AFRList<CflFeature*>& features) const;
  void GetSecondSideBottomFillets(AFRList<CflFeature*>& features) const;

  void CollectSideMergedFaces(AFRList<FRMergedFace*>& faces) const;
  // The side merged faces, then the other merged face.
  void CollectFeatureMergedFaces(AFRList<FRMergedFace*>& faces) const;
  void CollectFillets(AFRList<CflFeature*>& features) const;
  // The constituent faces of the feature merged faces and the bottom merged face (each merged
  // face once; never the base), then the first face of every fillet.
  void CollectLouverFaces(AFRList<int>& faces) const;

 private:
  FRMergedFace* m_merged[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  AFRList<CflFeature*> m_fillets[6];
};

class SMFRPointStampData : public SMFRStampData {
 public:
  SMFRPointStampData() = default;

  int GetType() const override { return 22; }
  int IsTypeOf(const int& code) const override {
    return code == 22 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 22 ? 1 : 0; }
};

class SMFRSurfaceStampData : public SMFRStampData {
 public:
  SMFRSurfaceStampData() = default;

  int GetType() const override { return 23; }
  int IsTypeOf(const int& code) const override {
    return code == 23 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 23 ? 1 : 0; }
};

class SMFRRibData : public SMFRStampData {
 public:
  SMFRRibData() = default;

  int GetType() const override { return 24; }
  int IsTypeOf(const int& code) const override {
    return code == 24 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 24 ? 1 : 0; }
};

class SMFRFlangedHoleData : public SMFRStampData {
 public:
  SMFRFlangedHoleData() = default;

  int GetType() const override { return 25; }
  int IsTypeOf(const int& code) const override {
    return code == 25 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 25 ? 1 : 0; }
};

class SMFRFlangedCutoutData : public SMFRStampData {
 public:
  SMFRFlangedCutoutData() = default;

  int GetType() const override { return 26; }
  int IsTypeOf(const int& code) const override {
    return code == 26 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 26 ? 1 : 0; }
};

// Input records of the stamp sub-recognisers. Side flag: 1 when the clue's side code is 2;
// side code: the clue's, 1 or 2; recreation flag: the options' recreation switch; fallback
// flag: set when the stamp recogniser's own pocket search gave pockets.
class SMFRBeadStampInput {
 public:
  void SetSideFlag(const int& flag) { m_sideFlag = flag; }
  int GetSideFlag() const { return m_sideFlag; }

 private:
  int m_sideFlag = 0;
};

class SMFRBridgeStampInput {
 public:
  void SetSpareValue(const int& value) { m_spare = value; }
  int GetSpareValue() const { return m_spare; }
  void SetSideFlag(const int& flag) { m_sideFlag = flag; }
  int GetSideFlag() const { return m_sideFlag; }
  void SetFallbackFlag(const int& flag) { m_fallback = flag; }
  int GetFallbackFlag() const { return m_fallback; }
  void SetOptionFaces(const AFRList<int>& faces) { m_optionFaces = faces; }
  AFRList<int> GetOptionFaces() const { return m_optionFaces; }

 private:
  int m_spare = 0;
  int m_sideFlag = 0;
  int m_fallback = 0;
  AFRList<int> m_optionFaces;
};

class SMFRLouverStampInput {
 public:
  void SetSideFlag(const int& flag) { m_sideFlag = flag; }
  int GetSideFlag() const { return m_sideFlag; }
  void SetFallbackFlag(const int& flag) { m_fallback = flag; }
  int GetFallbackFlag() const { return m_fallback; }
  // 0 skips one of the louver recogniser's checks.
  void SetCheckSwitch(const int& value) { m_check = value; }
  int GetCheckSwitch() const { return m_check; }

 private:
  int m_sideFlag = 0;
  int m_fallback = 0;
  int m_check = 1;
};

class SMFRPointStampInput {
 public:
  void SetSideCode(const int& code) { m_sideCode = code; }
  int GetSideCode() const { return m_sideCode; }

 private:
  int m_sideCode = 1;
};

class SMFRRibInput {
 public:
  void SetSideCode(const int& code) { m_sideCode = code; }
  int GetSideCode() const { return m_sideCode; }

 private:
  int m_sideCode = 1;
};

class SMFRSurfaceStampInput {
 public:
  void SetSpareValue(const int& value) { m_spare = value; }
  int GetSpareValue() const { return m_spare; }
  void SetSideCode(const int& code) { m_sideCode = code; }
  int GetSideCode() const { return m_sideCode; }
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_spare = 0;
  int m_sideCode = 1;
  int m_recreation = 0;
};

class SMFRFlangedCutoutInput {
 public:
  void SetSideCode(const int& code) { m_sideCode = code; }
  int GetSideCode() const { return m_sideCode; }
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_sideCode = 1;
  int m_recreation = 0;
};

class SMFRFlangedHoleInput {
 public:
  void SetSideCode(const int& code) { m_sideCode = code; }
  int GetSideCode() const { return m_sideCode; }
  void SetRecreationFlag(const int& flag) { m_recreation = flag; }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_sideCode = 1;
  int m_recreation = 0;
};
