#pragma once

// Flange and hem records: besides the faces of every record, the flange's profile and path
// edges (owned edge entities), its supports with one owned orientation each, a face map the
// hem recogniser fills, a flag, an entity list and two face handles nobody but the hem
// recogniser sets. Eight leaves add the bend radius (metres) and, all but the contour kinds,
// an angle (radians; the edge flange's flange angle, the others' bend angle). Every value
// starts at 0.0.
//
// GetType answers 6 for every flange; GetFlangeType the kind: 1 edge, 2 open hem, 3 closed
// hem, 4 roll hem, 5 tear-drop hem, 8 contour, 9 chained contour, 10 jog.

#include "base/containers/FRMap.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

class SMFRFlangeData : public SMFRFeatureData {
 public:
  SMFRFlangeData() = default;
  ~SMFRFlangeData() override;

  int GetType() const override { return 6; }
  int IsTypeOf(const int& code) const override {
    return code == 6 ? 1 : SMFRFeatureData::IsTypeOf(code);
  }
  void RemoveFeatureReferences(SMFRFeatureData* feature) override;
  void Dump(int level, int show) const override;
  virtual int GetFlangeType() const = 0;

  // Replaces both lists; the entities the flange held before and no longer names are deleted.
  void SetProfileAndPathEntities(const AFRList<SMFREntity*>& profile,
                                 const AFRList<SMFREntity*>& path);
  void GetProfileAndPathEntities(AFRList<SMFREntity*>& profile, AFRList<SMFREntity*>& path) const;
  // The edge tags of the edge entities, in order.
  AFRList<int> GetProfileEdges() const;
  AFRList<int> GetPathEdges() const;

  // Replaces the supports and orientations (the ints become the flange's) and registers the
  // flange with each new support.
  void SetSupport(const AFRList<SMFRFeatureData*>& features, const AFRList<int*>& orientations);
  void GetSupport(AFRList<SMFRFeatureData*>& features, AFRList<int*>& orientations) const;

  void SetFaceMap(const FRMap<int, AFRList<int>>& map) { m_faceMap = map; }
  FRMap<int, AFRList<int>> GetFaceMap() const { return m_faceMap; }
  void SetFlangeFlag(int flag) { m_flag = flag; }
  int GetFlangeFlag() const { return m_flag; }
  void SetEntityList(const MODENT_LIST& list) { m_entities = list; }
  MODENT_LIST GetEntityList() const { return m_entities; }
  void SetFirstFace(const MOD_FACE& face) { m_firstFace = face; }
  MOD_FACE GetFirstFace() const { return m_firstFace; }
  void SetSecondFace(const MOD_FACE& face) { m_secondFace = face; }
  MOD_FACE GetSecondFace() const { return m_secondFace; }

 private:
  AFRList<SMFREntity*> m_profile;
  AFRList<SMFREntity*> m_path;
  AFRList<SMFRFeatureData*> m_supports;
  AFRList<int*> m_orientations;
  FRMap<int, AFRList<int>> m_faceMap;
  int m_flag = 1;
  MODENT_LIST m_entities;
  MOD_FACE m_firstFace;
  MOD_FACE m_secondFace;
};

class SMFREdgeFlangeData : public SMFRFlangeData {
 public:
  SMFREdgeFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 11 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 11 ? 1 : 0; }
  int GetFlangeType() const override { return 1; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetFlangeAngle(double angle) { m_angle = angle; }
  double GetFlangeAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

class SMFROpenHemFlangeData : public SMFRFlangeData {
 public:
  SMFROpenHemFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 12 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 12 ? 1 : 0; }
  int GetFlangeType() const override { return 2; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

class SMFRClosedHemFlangeData : public SMFRFlangeData {
 public:
  SMFRClosedHemFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 13 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 13 ? 1 : 0; }
  int GetFlangeType() const override { return 3; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

class SMFRRollHemFlangeData : public SMFRFlangeData {
 public:
  SMFRRollHemFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 14 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 14 ? 1 : 0; }
  int GetFlangeType() const override { return 4; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

class SMFRTearDropHemFlangeData : public SMFRFlangeData {
 public:
  SMFRTearDropHemFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 15 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 15 ? 1 : 0; }
  int GetFlangeType() const override { return 5; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

class SMFRContourFlangeData : public SMFRFlangeData {
 public:
  SMFRContourFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 28 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 28 ? 1 : 0; }
  int GetFlangeType() const override { return 8; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }

 private:
  double m_radius = 0.0;
};

class SMFRChainedContourFlangeData : public SMFRFlangeData {
 public:
  SMFRChainedContourFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 30 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 30 ? 1 : 0; }
  int GetFlangeType() const override { return 9; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }

 private:
  double m_radius = 0.0;
};

class SMFRJogFlangeData : public SMFRFlangeData {
 public:
  SMFRJogFlangeData() = default;

  int IsTypeOf(const int& code) const override {
    return code == 29 ? 1 : SMFRFlangeData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 29 ? 1 : 0; }
  int GetFlangeType() const override { return 10; }

  void SetBendRadius(double radius) { m_radius = radius; }
  double GetBendRadius() const { return m_radius; }
  void SetBendAngle(double angle) { m_angle = angle; }
  double GetBendAngle() const { return m_angle; }

 private:
  double m_radius = 0.0;
  double m_angle = 0.0;
};

// A coedge handle of the flange code, with an empty base; nothing uses it.
class SMFREmptyBase {};

class SMFRCoedgeRecord : public SMFREmptyBase {
 public:
  SMFRCoedgeRecord() = default;
  SMFRCoedgeRecord(const SMFRCoedgeRecord&) = default;
  SMFRCoedgeRecord& operator=(const SMFRCoedgeRecord&) = default;
  SMFRCoedgeRecord& operator=(const MOD_COEDGE& coedge) {
    m_coedge = coedge;
    return *this;
  }
  ~SMFRCoedgeRecord() = default;
  MOD_COEDGE GetCoedge() const { return m_coedge; }

 private:
  MOD_COEDGE m_coedge;
};
