#pragma once

// The choices of one sheet-metal recognition: which feature kinds are recognised, on which
// faces and in which mode, the tolerances handed to the top-face recogniser, the recreation
// switch and the material type of the lateral-face classification. Plain storage: every
// field has a getter and a setter (Get/Set and the field's name), face lists are copied in
// and out, and a copy copies every field.
//
// Feature-type codes of the per-type selectors: 1 wall, 3 bend, 6 flange, 7 stamp; any other
// code selects nothing. Recognition modes: 1 on every face, 2 on the include faces only,
// 3 off.

#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "base/containers/AFRList.h"

class SMFROptions {
 public:
  SMFROptions() = default;
  SMFROptions(const SMFROptions&) = default;
  SMFROptions& operator=(const SMFROptions&) = default;
  virtual ~SMFROptions() = default;

  AFRList<int> GetWallFaces() const { return m_wallFaces; }
  void SetWallFaces(const AFRList<int>& faces) { m_wallFaces = faces; }
  AFRList<int> GetBendFaces() const { return m_bendFaces; }
  void SetBendFaces(const AFRList<int>& faces) { m_bendFaces = faces; }
  AFRList<int> GetFlangeFaces() const { return m_flangeFaces; }
  void SetFlangeFaces(const AFRList<int>& faces) { m_flangeFaces = faces; }
  AFRList<int> GetStampFaces() const { return m_stampFaces; }
  void SetStampFaces(const AFRList<int>& faces) { m_stampFaces = faces; }
  AFRList<int> GetGeneralFaces() const { return m_generalFaces; }
  void SetGeneralFaces(const AFRList<int>& faces) { m_generalFaces = faces; }
  AFRList<int> GetWallIncludeFaces() const { return m_wallIncludeFaces; }
  void SetWallIncludeFaces(const AFRList<int>& faces) { m_wallIncludeFaces = faces; }
  AFRList<int> GetWallExcludeFaces() const { return m_wallExcludeFaces; }
  void SetWallExcludeFaces(const AFRList<int>& faces) { m_wallExcludeFaces = faces; }
  AFRList<int> GetBendIncludeFaces() const { return m_bendIncludeFaces; }
  void SetBendIncludeFaces(const AFRList<int>& faces) { m_bendIncludeFaces = faces; }
  AFRList<int> GetBendExcludeFaces() const { return m_bendExcludeFaces; }
  void SetBendExcludeFaces(const AFRList<int>& faces) { m_bendExcludeFaces = faces; }
  AFRList<int> GetFlangeIncludeFaces() const { return m_flangeIncludeFaces; }
  void SetFlangeIncludeFaces(const AFRList<int>& faces) { m_flangeIncludeFaces = faces; }
  AFRList<int> GetFlangeExcludeFaces() const { return m_flangeExcludeFaces; }
  void SetFlangeExcludeFaces(const AFRList<int>& faces) { m_flangeExcludeFaces = faces; }
  AFRList<int> GetStampIncludeFaces() const { return m_stampIncludeFaces; }
  void SetStampIncludeFaces(const AFRList<int>& faces) { m_stampIncludeFaces = faces; }
  AFRList<int> GetStampExcludeFaces() const { return m_stampExcludeFaces; }
  void SetStampExcludeFaces(const AFRList<int>& faces) { m_stampExcludeFaces = faces; }
  int GetRecogAllWalls() const { return m_recogAllWalls; }
  void SetRecogAllWalls(int value) { m_recogAllWalls = value; }
  int GetRecogAllBends() const { return m_recogAllBends; }
  void SetRecogAllBends(int value) { m_recogAllBends = value; }
  int GetRecogAllFlanges() const { return m_recogAllFlanges; }
  void SetRecogAllFlanges(int value) { m_recogAllFlanges = value; }
  int GetRecogAllStamps() const { return m_recogAllStamps; }
  void SetRecogAllStamps(int value) { m_recogAllStamps = value; }
  int GetWallsOn() const { return m_wallsOn; }
  void SetWallsOn(int value) { m_wallsOn = value; }
  int GetBendsOn() const { return m_bendsOn; }
  void SetBendsOn(int value) { m_bendsOn = value; }
  int GetFlangesOn() const { return m_flangesOn; }
  void SetFlangesOn(int value) { m_flangesOn = value; }
  int GetHemSwitchA() const { return m_hemSwitchA; }
  void SetHemSwitchA(int value) { m_hemSwitchA = value; }
  int GetHemSwitchB() const { return m_hemSwitchB; }
  void SetHemSwitchB(int value) { m_hemSwitchB = value; }
  int GetTearDropHems() const { return m_tearDropHems; }
  void SetTearDropHems(int value) { m_tearDropHems = value; }
  int GetRolledHems() const { return m_rolledHems; }
  void SetRolledHems(int value) { m_rolledHems = value; }
  int GetStampsOn() const { return m_stampsOn; }
  void SetStampsOn(int value) { m_stampsOn = value; }
  int GetBeadStamps() const { return m_beadStamps; }
  void SetBeadStamps(int value) { m_beadStamps = value; }
  int GetBridgeStamps() const { return m_bridgeStamps; }
  void SetBridgeStamps(int value) { m_bridgeStamps = value; }
  int GetCurveStamps() const { return m_curveStamps; }
  void SetCurveStamps(int value) { m_curveStamps = value; }
  int GetLouvers() const { return m_louvers; }
  void SetLouvers(int value) { m_louvers = value; }
  int GetPointStamps() const { return m_pointStamps; }
  void SetPointStamps(int value) { m_pointStamps = value; }
  int GetSurfaceStamps() const { return m_surfaceStamps; }
  void SetSurfaceStamps(int value) { m_surfaceStamps = value; }
  int GetFlangedCutouts() const { return m_flangedCutouts; }
  void SetFlangedCutouts(int value) { m_flangedCutouts = value; }
  int GetFlangedHoles() const { return m_flangedHoles; }
  void SetFlangedHoles(int value) { m_flangedHoles = value; }
  int GetHoles() const { return m_holes; }
  void SetHoles(int value) { m_holes = value; }
  int GetJogFlanges() const { return m_jogFlanges; }
  void SetJogFlanges(int value) { m_jogFlanges = value; }
  int GetContourFlanges() const { return m_contourFlanges; }
  void SetContourFlanges(int value) { m_contourFlanges = value; }
  int GetEdgeFlanges() const { return m_edgeFlanges; }
  void SetEdgeFlanges(int value) { m_edgeFlanges = value; }
  int GetChainedContourFlanges() const { return m_chainedContourFlanges; }
  void SetChainedContourFlanges(int value) { m_chainedContourFlanges = value; }
  int GetCutouts() const { return m_cutouts; }
  void SetCutouts(int value) { m_cutouts = value; }
  int GetMaterialType() const { return m_materialType; }
  void SetMaterialType(int value) { m_materialType = value; }
  int GetWallMode() const { return m_wallMode; }
  void SetWallMode(int value) { m_wallMode = value; }
  int GetBendMode() const { return m_bendMode; }
  void SetBendMode(int value) { m_bendMode = value; }
  int GetFlangeMode() const { return m_flangeMode; }
  void SetFlangeMode(int value) { m_flangeMode = value; }
  int GetStampMode() const { return m_stampMode; }
  void SetStampMode(int value) { m_stampMode = value; }
  int GetStoredValue() const { return m_storedValue; }
  void SetStoredValue(int value) { m_storedValue = value; }

  // The recreation switch: non-zero makes recognisers build recreation sketches.
  int GetIntOption() const { return m_recreationInfo; }
  void SetRecreationInfo(int value) { m_recreationInfo = value; }

  SMFROffsetTolerance GetOffsetTolerance() const { return m_offsetTolerance; }
  void SetOffsetTolerance(const SMFROffsetTolerance& tolerance) { m_offsetTolerance = tolerance; }
  SMFROffsetTolerance GetSecondOffsetTolerance() const { return m_secondOffsetTolerance; }
  void SetSecondOffsetTolerance(const SMFROffsetTolerance& tolerance) {
    m_secondOffsetTolerance = tolerance;
  }
  void GetExcludedFaces(AFRList<int>& faces) const { faces = m_excludedFaces; }
  void SetExcludedFaces(const AFRList<int>& faces) { m_excludedFaces = faces; }

  // Per feature type.
  int GetTypeOn(int type) const;
  int GetRecogAll(int type) const;
  // The type's clue faces assigned to the list; the list is unchanged for another code.
  void GetTypeFaces(int type, AFRList<int>& faces) const;
  void GetFaceListsForType(int type, AFRList<int>& include, AFRList<int>& exclude) const;
  void SetFaceListsForType(int type, const AFRList<int>& include, const AFRList<int>& exclude);
  // The type's mode written to mode; nothing written for another code.
  void GetFlagForType(int type, int& mode) const;
  void SetFlagForType(int type, int mode);

 private:
  // The include and exclude lists of a type; null for another code.
  AFRList<int>* IncludeFaces(int type);
  AFRList<int>* ExcludeFaces(int type);

  AFRList<int> m_wallFaces;
  AFRList<int> m_bendFaces;
  AFRList<int> m_flangeFaces;
  AFRList<int> m_stampFaces;
  AFRList<int> m_generalFaces;
  int m_recogAllWalls = 1;
  int m_recogAllBends = 1;
  int m_recogAllFlanges = 1;
  int m_recogAllStamps = 1;
  int m_wallsOn = 1;
  int m_bendsOn = 1;
  int m_flangesOn = 1;
  int m_hemSwitchA = 1;
  int m_hemSwitchB = 1;
  int m_tearDropHems = 0;
  int m_rolledHems = 0;
  int m_stampsOn = 1;
  int m_beadStamps = 1;
  int m_bridgeStamps = 1;
  int m_curveStamps = 1;
  int m_louvers = 1;
  int m_pointStamps = 1;
  int m_surfaceStamps = 1;
  int m_flangedCutouts = 1;
  int m_flangedHoles = 1;
  int m_holes = 0;
  int m_jogFlanges = 0;
  int m_contourFlanges = 0;
  int m_edgeFlanges = 0;
  int m_chainedContourFlanges = 0;
  int m_cutouts = 0;
  int m_recreationInfo = 0;
  int m_materialType = 0;
  SMFROffsetTolerance m_offsetTolerance;
  SMFROffsetTolerance m_secondOffsetTolerance;
  AFRList<int> m_wallIncludeFaces;
  AFRList<int> m_wallExcludeFaces;
  AFRList<int> m_bendIncludeFaces;
  AFRList<int> m_bendExcludeFaces;
  AFRList<int> m_flangeIncludeFaces;
  AFRList<int> m_flangeExcludeFaces;
  AFRList<int> m_stampIncludeFaces;
  AFRList<int> m_stampExcludeFaces;
  AFRList<int> m_excludedFaces;
  int m_wallMode = 1;
  int m_bendMode = 1;
  int m_flangeMode = 1;
  int m_stampMode = 1;
  int m_storedValue = 0;
};
