/*
 * Gathers the settings of a recognition run in one copyable object. Each named setter writes its
 * own field and checks nothing, so a kind's switch, mode and face lists are independent and can be
 * set in any order. The four kinds that have a type code can be reached in two ways, by named
 * accessors or by the per-type selectors, and both work on the same fields. A default-constructed
 * object has walls, bends, flanges and stamps switched on, in mode 1.
 */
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

#include "base/containers/AFRList.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"

class SMFROptions {
 public:
  // Usable at once: every integer field has an initialiser below, and the other members are built
  // by their own default constructors.
  SMFROptions() = default;
  SMFROptions(const SMFROptions&) = default;
  SMFROptions& operator=(const SMFROptions&) = default;
  virtual ~SMFROptions() = default;

  // Hands out a copy, so editing the returned list leaves the options as they were; to change
  // them, edit the copy and pass it to the setter.
  AFRList<int> GetWallFaces() const { return wallFaces; }
  void SetWallFaces(const AFRList<int>& faces) { wallFaces = faces; }
  AFRList<int> GetBendFaces() const { return bendFaces; }
  void SetBendFaces(const AFRList<int>& faces) { bendFaces = faces; }
  AFRList<int> GetFlangeFaces() const { return flangeFaces; }
  void SetFlangeFaces(const AFRList<int>& faces) { flangeFaces = faces; }
  AFRList<int> GetStampFaces() const { return stampFaces; }
  void SetStampFaces(const AFRList<int>& faces) { stampFaces = faces; }
  AFRList<int> GetGeneralFaces() const { return generalFaces; }
  void SetGeneralFaces(const AFRList<int>& faces) { generalFaces = faces; }
  AFRList<int> GetWallIncludeFaces() const { return wallIncludeFaces; }
  void SetWallIncludeFaces(const AFRList<int>& faces) { wallIncludeFaces = faces; }
  AFRList<int> GetWallExcludeFaces() const { return wallExcludeFaces; }
  void SetWallExcludeFaces(const AFRList<int>& faces) { wallExcludeFaces = faces; }
  AFRList<int> GetBendIncludeFaces() const { return bendIncludeFaces; }
  void SetBendIncludeFaces(const AFRList<int>& faces) { bendIncludeFaces = faces; }
  AFRList<int> GetBendExcludeFaces() const { return bendExcludeFaces; }
  void SetBendExcludeFaces(const AFRList<int>& faces) { bendExcludeFaces = faces; }
  AFRList<int> GetFlangeIncludeFaces() const { return flangeIncludeFaces; }
  void SetFlangeIncludeFaces(const AFRList<int>& faces) { flangeIncludeFaces = faces; }
  AFRList<int> GetFlangeExcludeFaces() const { return flangeExcludeFaces; }
  void SetFlangeExcludeFaces(const AFRList<int>& faces) { flangeExcludeFaces = faces; }
  AFRList<int> GetStampIncludeFaces() const { return stampIncludeFaces; }
  void SetStampIncludeFaces(const AFRList<int>& faces) { stampIncludeFaces = faces; }
  AFRList<int> GetStampExcludeFaces() const { return stampExcludeFaces; }
  void SetStampExcludeFaces(const AFRList<int>& faces) { stampExcludeFaces = faces; }
  int GetRecogAllWalls() const { return recogAllWalls; }
  void SetRecogAllWalls(int value) { recogAllWalls = value; }
  int GetRecogAllBends() const { return recogAllBends; }
  void SetRecogAllBends(int value) { recogAllBends = value; }
  int GetRecogAllFlanges() const { return recogAllFlanges; }
  void SetRecogAllFlanges(int value) { recogAllFlanges = value; }
  int GetRecogAllStamps() const { return recogAllStamps; }
  void SetRecogAllStamps(int value) { recogAllStamps = value; }
  // The same field that GetTypeOn(1) returns.
  int GetWallsOn() const { return wallsOn; }
  void SetWallsOn(int value) { wallsOn = value; }
  int GetBendsOn() const { return bendsOn; }
  void SetBendsOn(int value) { bendsOn = value; }
  int GetFlangesOn() const { return flangesOn; }
  void SetFlangesOn(int value) { flangesOn = value; }
  int GetHemSwitchA() const { return hemSwitchA; }
  void SetHemSwitchA(int value) { hemSwitchA = value; }
  int GetHemSwitchB() const { return hemSwitchB; }
  void SetHemSwitchB(int value) { hemSwitchB = value; }
  int GetTearDropHems() const { return tearDropHems; }
  void SetTearDropHems(int value) { tearDropHems = value; }
  int GetRolledHems() const { return rolledHems; }
  void SetRolledHems(int value) { rolledHems = value; }
  int GetStampsOn() const { return stampsOn; }
  void SetStampsOn(int value) { stampsOn = value; }
  int GetBeadStamps() const { return beadStamps; }
  void SetBeadStamps(int value) { beadStamps = value; }
  int GetBridgeStamps() const { return bridgeStamps; }
  void SetBridgeStamps(int value) { bridgeStamps = value; }
  int GetCurveStamps() const { return curveStamps; }
  void SetCurveStamps(int value) { curveStamps = value; }
  int GetLouvers() const { return louvers; }
  void SetLouvers(int value) { louvers = value; }
  int GetPointStamps() const { return pointStamps; }
  void SetPointStamps(int value) { pointStamps = value; }
  int GetSurfaceStamps() const { return surfaceStamps; }
  void SetSurfaceStamps(int value) { surfaceStamps = value; }
  int GetFlangedCutouts() const { return flangedCutouts; }
  void SetFlangedCutouts(int value) { flangedCutouts = value; }
  int GetFlangedHoles() const { return flangedHoles; }
  void SetFlangedHoles(int value) { flangedHoles = value; }
  int GetHoles() const { return holes; }
  void SetHoles(int value) { holes = value; }
  int GetJogFlanges() const { return jogFlanges; }
  void SetJogFlanges(int value) { jogFlanges = value; }
  int GetContourFlanges() const { return contourFlanges; }
  void SetContourFlanges(int value) { contourFlanges = value; }
  int GetEdgeFlanges() const { return edgeFlanges; }
  void SetEdgeFlanges(int value) { edgeFlanges = value; }
  int GetChainedContourFlanges() const { return chainedContourFlanges; }
  void SetChainedContourFlanges(int value) { chainedContourFlanges = value; }
  int GetCutouts() const { return cutouts; }
  void SetCutouts(int value) { cutouts = value; }
  int GetMaterialType() const { return materialType; }
  void SetMaterialType(int value) { materialType = value; }
  // SetFlagForType(1, 2) and SetWallMode(2) have the same effect; neither checks the value against
  // the modes 1 to 3.
  int GetWallMode() const { return wallMode; }
  void SetWallMode(int value) { wallMode = value; }
  int GetBendMode() const { return bendMode; }
  void SetBendMode(int value) { bendMode = value; }
  int GetFlangeMode() const { return flangeMode; }
  void SetFlangeMode(int value) { flangeMode = value; }
  int GetStampMode() const { return stampMode; }
  void SetStampMode(int value) { stampMode = value; }
  // Carried along for callers; nothing in this class acts on it.
  int GetStoredValue() const { return storedValue; }
  void SetStoredValue(int value) { storedValue = value; }

  // The recreation switch: non-zero makes recognisers build recreation sketches.
  int GetIntOption() const { return recreationInfo; }
  // The value comes back through GetIntOption; there is no getter of the field's own name.
  void SetRecreationInfo(int value) { recreationInfo = value; }

  // The set is returned by value, so calling a setter on the result alters only that copy; a
  // changed tolerance must come back through SetOffsetTolerance.
  SMFROffsetTolerance GetOffsetTolerance() const { return offsetTolerance; }
  void SetOffsetTolerance(const SMFROffsetTolerance& tolerance) { offsetTolerance = tolerance; }
  SMFROffsetTolerance GetSecondOffsetTolerance() const { return secondOffsetTolerance; }
  void SetSecondOffsetTolerance(const SMFROffsetTolerance& tolerance) {
    secondOffsetTolerance = tolerance;
  }
  // A list of its own, apart from the four per-kind exclude lists: ExcludeFaces and the per-type
  // functions do not look at it.
  void GetExcludedFaces(AFRList<int>& faces) const { faces = excludedFaces; }
  void SetExcludedFaces(const AFRList<int>& faces) { excludedFaces = faces; }

  // Per feature type.
  int GetTypeOn(int type) const;
  // Gives 0 for an unknown code too, so 0 alone does not tell a cleared flag from a wrong code.
  int GetRecogAll(int type) const;
  // The type's clue faces assigned to the list; the list is unchanged for another code.
  void GetTypeFaces(int type, AFRList<int>& faces) const;
  // Both lists are overwritten for a known code and both are kept for another, so pass lists whose
  // earlier content may be lost.
  void GetFaceListsForType(int type, AFRList<int>& include, AFRList<int>& exclude) const;
  // Replaces the stored lists rather than adding to them, and ignores a call with an unknown code.
  void SetFaceListsForType(int type, const AFRList<int>& include, const AFRList<int>& exclude);
  // The type's mode written to mode; nothing written for another code.
  void GetFlagForType(int type, int& mode) const;
  void SetFlagForType(int type, int mode);

 private:
  // The include and exclude lists of a type; null for another code.
  AFRList<int>* IncludeFaces(int type);
  // Must know the same codes as IncludeFaces, because the list functions do nothing unless both
  // pointers are non-null.
  AFRList<int>* ExcludeFaces(int type);

  // The clue faces of the four kinds, which GetTypeFaces selects by code.
  AFRList<int> wallFaces;
  AFRList<int> bendFaces;
  AFRList<int> flangeFaces;
  AFRList<int> stampFaces;
  // Has no type code, so GetTypeFaces does not return it.
  AFRList<int> generalFaces;
  int recogAllWalls = 1;
  int recogAllBends = 1;
  int recogAllFlanges = 1;
  int recogAllStamps = 1;
  int wallsOn = 1;
  int bendsOn = 1;
  int flangesOn = 1;
  int hemSwitchA = 1;
  int hemSwitchB = 1;
  // These two hem kinds start off, while the two hem switches above start on.
  int tearDropHems = 0;
  int rolledHems = 0;
  int stampsOn = 1;
  int beadStamps = 1;
  int bridgeStamps = 1;
  int curveStamps = 1;
  int louvers = 1;
  int pointStamps = 1;
  int surfaceStamps = 1;
  int flangedCutouts = 1;
  int flangedHoles = 1;
  // From here to cutouts the kinds start at 0 and must be asked for.
  int holes = 0;
  int jogFlanges = 0;
  int contourFlanges = 0;
  int edgeFlanges = 0;
  int chainedContourFlanges = 0;
  int cutouts = 0;
  int recreationInfo = 0;
  int materialType = 0;
  // Both sets start from the tolerance constructor: 1e-6 m and 4.5e-5 rad with a scale factor of
  // 10, so the relaxed distance comes to 1e-5 m.
  SMFROffsetTolerance offsetTolerance;
  SMFROffsetTolerance secondOffsetTolerance;
  // IncludeFaces and ExcludeFaces return the addresses of these eight lists, which stay valid only
  // as long as the object.
  AFRList<int> wallIncludeFaces;
  AFRList<int> wallExcludeFaces;
  AFRList<int> bendIncludeFaces;
  AFRList<int> bendExcludeFaces;
  AFRList<int> flangeIncludeFaces;
  AFRList<int> flangeExcludeFaces;
  AFRList<int> stampIncludeFaces;
  AFRList<int> stampExcludeFaces;
  AFRList<int> excludedFaces;
  // Starting at 1 gives recognition on every face until a caller narrows it with 2 or turns it off
  // with 3.
  int wallMode = 1;
  int bendMode = 1;
  int flangeMode = 1;
  int stampMode = 1;
  int storedValue = 0;
};
