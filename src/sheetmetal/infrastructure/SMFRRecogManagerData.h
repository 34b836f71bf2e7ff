#pragma once

// The working object of one sheet-metal recognition of a body, behind the facades of
// SMFRRecogManager.h: the options, the recognition flags, the region data mapper and the
// results of a full recognition, with the top and bottom face query the host reaches.
//
// Construction sets up what the recognition hangs on the model: the attribute-definition
// owner prefix "KORL-AFR" (when none is set), the sheet-metal attribute definitions and the
// merged-face session; the destructor removes them again (the prefix only when this object
// set it, the definitions and the session when no other data object lives) after deleting
// the records, their public features and the merged faces of the faces it visited.
//
// Every operation answers an FROutcome: success, or a row of the "SMFR" module: 2 an option
// or type code outside the tables, 3 the environment's version text, 4 a step that failed, 0
// an exception. Thicknesses in metres.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/regions/FacePairingCache.h"

#include <memory>

class SMFRFeatureData;
class SMFRMainRecognizer;
class SMFRRegionRecogDataMapper;
class SMFRWall;

// The all, wall, bend, flange and stamp switches of a recognition, each 1 at first.
class SMFRRecognitionFlags {
 public:
  void SetAll(int value) { m_all = value; }
  void SetWall(int value) { m_wall = value; }
  void SetBend(int value) { m_bend = value; }
  void SetFlange(int value) { m_flange = value; }
  void SetStamp(int value) { m_stamp = value; }
  // For type 1, 3, 6 or 7: on := 1 and all := (all switch and the type's switch); nothing
  // written for another code.
  void Query(int type, int& on, int& all) const;

 private:
  int m_all = 1;
  int m_wall = 1;
  int m_bend = 1;
  int m_flange = 1;
  int m_stamp = 1;
};

class SMFRRecogManagerData {
 public:
  explicit SMFRRecogManagerData(const int& bodyTag);
  SMFRRecogManagerData(const SMFRRecogManagerData&) = delete;
  SMFRRecogManagerData& operator=(const SMFRRecogManagerData&) = delete;
  virtual ~SMFRRecogManagerData();

  FROutcome SetFace(int face);
  // The sheet thickness the regions are recognised at (metres).
  FROutcome SetRecognitionValue(double thickness);
  FROutcome UseRegionInputsOnly();
  FROutcome AddRegionInput(int lumpFace, double thickness, int referenceFace);
  // With a non-zero flag the recognition applies the options' type selections.
  FROutcome SetRunFlag(int value);
  // Option codes: 0 general faces; 1, 3, 6, 7 a type's clue faces and switch; 11 to 15, 18 to
  // 23, 25, 26 and 28 to 32 the switch of that number.
  FROutcome SetOption(int code, int value, const AFRList<int>& faces);
  // Codes 0, 1, 3 and 6 only.
  FROutcome GetOption(int code, int& value, AFRList<int>& faces);
  FROutcome SetRecognizeAllFlag(int value);
  FROutcome GetTypeOn(int type, int& on) const;
  FROutcome GetOffsetTolerance(SMFROffsetTolerance& tolerance) const;
  FROutcome SetOffsetTolerance(const SMFROffsetTolerance& tolerance);
  FROutcome GetSecondOffsetTolerance(SMFROffsetTolerance& tolerance) const;
  FROutcome SetSecondOffsetTolerance(const SMFROffsetTolerance& tolerance);
  FROutcome SetRecreationInfo(int value);
  FROutcome SetMaterialType(int value);
  FROutcome SetStoredValue(int value);
  FROutcome SetFaceListsForType(int type, const AFRList<int>& include, const AFRList<int>& exclude);
  FROutcome GetFaceListsForType(int type, AFRList<int>& include, AFRList<int>& exclude) const;
  FROutcome SetFlagForType(int type, int mode);
  FROutcome GetFlagForType(int type, int& mode) const;
  FROutcome SetExcludedFaces(const AFRList<int>& faces);
  FROutcome GetExcludedFaces(AFRList<int>& faces) const;
  // Publishes a percentage to the progress function.
  FROutcome SetProgressPercentage(int percentage);
  // The pairing cache the queries of this object use: the caller's from now on (it outlives
  // this object's queries), or with null this object's own again.
  void SetPairingCache(fr::sheetmetal::FacePairingCache* cache);
  fr::sheetmetal::FacePairingCache* GetPairingCache() const { return m_pairing; }

  // The thickness at a face over the whole body, with its opposite faces (or face).
  FROutcome ComputeThickness(int face, AFRList<int>& opposite, double& thickness) const;
  FROutcome ComputeThicknessAndOppositeFace(int face, int& opposite, double& thickness) const;
  // Appends the top and bottom faces of the region of the inner face, measured from the
  // inner and outer face; on failure the lists are left as they were.
  FROutcome RecognizeTopBottomFaces(int innerFace, int outerFace, AFRList<int>& top,
                                    AFRList<int>& bottom);
  // "SMFR/11.10.0.13 " and its terminating zero into the buffer (code 4 when it is shorter).
  FROutcome GetVersion(char* buffer, int length) const;

  // The full recognition, region by region; records accumulate over runs and are numbered
  // from 1 in the order found.
  FROutcome RecognizeFeatures();
  FROutcome RecognizeFeaturesOfWall(SMFRWall* wall, int value);
  FROutcome ApplyRecognitionFlags();
  FROutcome ApplyTypeSelections();
  FROutcome ApplyTypeSelection(int type, int on, int all, const AFRList<int>& faces);
  void AssignFeatureIds();
  FROutcome GetFeatureDataList(AFRList<SMFRFeatureData*>& records) const;
  FROutcome GetUnrecognizedFaces(AFRList<int>& faces) const;

 private:
  // Sets the owner prefix when none is set, and clears it again only then.
  class PrefixScope {
   public:
    PrefixScope();
    PrefixScope(const PrefixScope&) = delete;
    PrefixScope& operator=(const PrefixScope&) = delete;
    ~PrefixScope();

   private:
    int m_set;
  };
  // The sheet-metal attribute definitions and the merged-face session, made by the first
  // data object alive and removed by the last.
  class DefinitionsScope {
   public:
    explicit DefinitionsScope(const MOD_BODY& body);
    DefinitionsScope(const DefinitionsScope&) = delete;
    DefinitionsScope& operator=(const DefinitionsScope&) = delete;
    ~DefinitionsScope();
  };

  MOD_BODY m_body;
  // Before everything that may throw while the object is made, so that a failed
  // construction takes them back.
  PrefixScope m_prefix;
  DefinitionsScope m_definitions;
  MOD_FACE m_face;
  AFRList<int> m_visitedFaces;
  double m_thickness = -1.0;
  SMFROptions m_options;
  SMFRRecognitionFlags m_flags;
  AFRList<SMFRFeatureData*> m_records;
  AFRList<int> m_unrecognizedFaces;
  SMFRMainRecognizer* m_current = nullptr;
  std::unique_ptr<SMFRRegionRecogDataMapper> m_mapper;
  AFRList<AFRList<SMFRFeatureData*>*> m_lastLayers;
  AFRList<AFRList<SMFRFeatureData*>*> m_allLayers;
  AFRList<SMFRFeatureData*> m_lastSplitWalls;
  int m_applyTypeSelections = 0;
  fr::sheetmetal::FacePairingCache m_ownPairing;
  fr::sheetmetal::FacePairingCache* m_pairing = &m_ownPairing;
};
