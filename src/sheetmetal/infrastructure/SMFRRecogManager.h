#pragma once

// The facades of a sheet-metal recognition: each owns one SMFRRecogManagerData and passes
// its operations through, answering the data object's outcome. Terminate and Release (and
// the destructor) delete the public features made from this manager's records, then the
// data object; afterwards every operation succeeds without effect. Features of other
// managers are never touched.
//
// SMFRRecogManager and SMFRRecogManager3 are made for a body and its reference face (the
// first also switches on the type selections); SMFRRecogManager2 for a body whose regions
// come from region inputs only.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"

class SMFRFeature;
class SMFRRecogManagerData;
class SMFRWall;

class SMFRRecogManager {
 public:
  SMFRRecogManager(const int& bodyTag, const int& referenceFace);
  SMFRRecogManager(const SMFRRecogManager&) = delete;
  SMFRRecogManager& operator=(const SMFRRecogManager&) = delete;
  // Releases this manager's features and its data object when Terminate did not.
  virtual ~SMFRRecogManager();

  FROutcome Terminate(int unused);
  // With the flag 0 the same as Terminate.
  FROutcome Release(int ownOnly);
  // The recognition at the given thickness (metres); the public features are made.
  FROutcome RecognizeFeatures(double thickness);
  FROutcome GetFeatures(AFRList<SMFRFeature*>& features);

  FROutcome ComputeThickness(int& face, AFRList<int>& opposite, double& thickness);
  FROutcome ComputeThicknessFromFaces(int& face, int& opposite, double& thickness);
  FROutcome RecognizeTopBottomFaces(const int& innerFace, const int& outerFace, AFRList<int>& top,
                                    AFRList<int>& bottom);
  // The option of that code set to the value (its face list left empty).
  FROutcome SetTypeOption(int code, int value, int unused);
  // The recreation switch, the material type and the stored value of the options.
  FROutcome SetIntOption1(int& value);
  FROutcome SetIntOption2(int& value);
  FROutcome SetIntOption3(int& value);
  FROutcome SetProgressPercentage(int& percentage);
  FROutcome GetNonRecognizedFaces(AFRList<int>& faces);
  FROutcome GetOffsetTolerance(SMFROffsetTolerance& tolerance);
  FROutcome SetOffsetTolerance(const SMFROffsetTolerance& tolerance);
  FROutcome GetVersion(char* buffer, int length);
  FROutcome RecognizeRegion(SMFRWall*& wall, int value);

 protected:
  SMFRRecogManager(const int& bodyTag, const int& referenceFace, int applyTypeSelections);
  SMFRRecogManagerData* m_data;
};

class SMFRRecogManager3 : public SMFRRecogManager {
 public:
  SMFRRecogManager3(const int& bodyTag, const int& referenceFace);

  FROutcome SetFaceListsForType(int type, const AFRList<int>& include, const AFRList<int>& exclude);
  FROutcome SetOptionFaceList(const AFRList<int>& faces);
  FROutcome SetFlagForType(int type, int mode);
};

class SMFRRecogManager2 {
 public:
  explicit SMFRRecogManager2(const int& bodyTag);
  SMFRRecogManager2(const SMFRRecogManager2&) = delete;
  SMFRRecogManager2& operator=(const SMFRRecogManager2&) = delete;
  virtual ~SMFRRecogManager2();

  FROutcome Terminate();
  FROutcome ComputeThickness(int face, AFRList<int>& opposite, double& thickness);
  FROutcome SetOption(int code, int value, const AFRList<int>& faces);
  FROutcome SetRecognizeAllFlag(int value);
  FROutcome GetUnrecognizedFaces(AFRList<int>& faces);
  FROutcome AddRegionInput(int lumpFace, double thickness, int referenceFace);
  FROutcome RecognizeFeatures();
  FROutcome GetFeatures(AFRList<SMFRFeature*>& features);

 private:
  SMFRRecogManagerData* m_data;
};
