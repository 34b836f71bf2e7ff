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

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"

class SMFRFeature;
class SMFRRecogManagerData;
class SMFRWall;

namespace fr::sheetmetal {
class FacePairingCache;
}

class FR_API SMFRRecogManager {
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
  // The pairing cache of the host's run on the body, which outlives this manager's queries;
  // with null the manager's own again.
  void SetPairingCache(fr::sheetmetal::FacePairingCache* cache);

 protected:
  SMFRRecogManager(const int& bodyTag, const int& referenceFace, int runFlag);
  SMFRRecogManagerData* m_data;
};

class FR_API SMFRRecogManager3 : public SMFRRecogManager {
 public:
  SMFRRecogManager3(const int& bodyTag, const int& referenceFace);

  FROutcome SetFaceListsForType(int type, const AFRList<int>& include, const AFRList<int>& exclude);
  FROutcome SetOptionFaceList(const AFRList<int>& faces);
  FROutcome SetFlagForType(int type, int mode);
};

class FR_API SMFRRecogManager2 {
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

// The host's way into sheet-metal recognition: the top and bottom faces of the region of the
// inner face (a face of a solid body), the sheet thickness measured between the inner and the
// outer face. The faces found are appended to the lists: 1; on any failure 0 with the lists
// as they were. Nothing of the recognition stays behind.
FR_API int RecognizeTopBottomFaces(int& innerFace, int& outerFace, AFRList<int>& topFaces,
                                   AFRList<int>& bottomFaces);
// The same with the pairing cache of the host's run on the body: queries of several regions,
// and what follows them, pair the faces once.
FR_API int RecognizeTopBottomFaces(int& innerFace, int& outerFace, AFRList<int>& topFaces,
                                   AFRList<int>& bottomFaces,
                                   fr::sheetmetal::FacePairingCache* pairing);

namespace fr::sheetmetal {

// A region of a body as a recognition would take it: its faces, its reference face and sheet
// thickness (metres), and whether it is recognised (a region of another thickness than the
// one asked for is not).
struct RegionSummary {
  AFRList<int> faces;
  int referenceFace = 0;
  double thickness = 0.0;
  int recognized = 0;
};

// The regions of the body for a recognition from the reference face at the thickness; empty
// when the regions cannot be made.
FR_API AFRList<RegionSummary*> DescribeRegions(int body, int referenceFace, double thickness);
FR_API void DeleteRegionSummaries(AFRList<RegionSummary*>& regions);

}  // namespace fr::sheetmetal
