/*
 * Gives a host its access to sheet-metal recognition, through manager objects that own a data
 * object and through free functions that serve a single call. A recognition first fills the data
 * object with records and then makes public features from them; reading the features maps the
 * records to those features. Release goes the other way, features before records. After it m_data
 * is null, which the methods test before each use, leaving output arguments as they were. The free
 * functions catch exceptions and answer with 0 or an empty list.
 */
#include "sheetmetal/infrastructure/SMFRRecogManager.h"

#include "base/messages/FRGuard.h"
#include "geomutil/FRRegion.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

#include <memory>

namespace {

// Deletes the public features of the data object's records, then the data object.
FROutcome ReleaseData(SMFRRecogManagerData*& data) {
  // Makes a second release harmless: the destructor comes here again after Terminate, with the
  // pointer already null.
  if (!data) return FROutcome();
  AFRList<SMFRFeatureData*> records;
  // The records have to be listed while the data object lives, because they are the key to the
  // public features and are deleted with it.
  const FROutcome outcome = data->GetFeatureDataList(records);
  SMFRReleaseResultsOf(records);
  delete data;
  // The parameter is a reference, so this clears the manager's own m_data.
  data = nullptr;
  return outcome;
}

// Runs the recognition, then makes the public features of its records.
FROutcome RecognizeAndBuild(SMFRRecogManagerData& data) {
  // Features are made even when the recognition failed, from the records gathered up to then. A
  // failed recognition is answered ahead of the outcome of the listing.
  const FROutcome recognized = data.RecognizeFeatures();
  AFRList<SMFRFeatureData*> records;
  const FROutcome listed = data.GetFeatureDataList(records);
  (void)SMFRCreateResults(records);
  return recognized.IsOk() ? listed : recognized;
}

FROutcome FeaturesOf(const SMFRRecogManagerData* data, AFRList<SMFRFeature*>& features) {
  // Without a data object the caller's list keeps its contents; otherwise it is replaced, not
  // appended to.
  if (!data) return FROutcome();
  AFRList<SMFRFeatureData*> records;
  const FROutcome outcome = data->GetFeatureDataList(records);
  features = SMFRRecordsToResults(records);
  return outcome;
}

}  // namespace

// ---- SMFRRecogManager ----

SMFRRecogManager::SMFRRecogManager(const int& bodyTag, const int& referenceFace)
    : SMFRRecogManager(bodyTag, referenceFace, 1) {}

// With run flag 1 the run derives each type's mode and face lists from the options.
// SMFRRecogManager3 passes 0, since its callers set modes and lists themselves and
// ApplyTypeSelections would overwrite them.
SMFRRecogManager::SMFRRecogManager(const int& bodyTag, const int& referenceFace, int runFlag)
    : m_data(new SMFRRecogManagerData(bodyTag)) {
  (void)m_data->SetFace(referenceFace);
  if (runFlag) (void)m_data->SetRunFlag(1);
}

SMFRRecogManager::~SMFRRecogManager() { (void)ReleaseData(m_data); }

FROutcome SMFRRecogManager::Terminate(int) {
  (void)ReleaseData(m_data);
  return FROutcome();
}

// Both ways release the same things. The flag decides whether the outcome of ReleaseData is
// answered or the plain success of Terminate.
FROutcome SMFRRecogManager::Release(int ownOnly) {
  if (!ownOnly) return Terminate(0);
  return ReleaseData(m_data);
}

FROutcome SMFRRecogManager::RecognizeFeatures(double thickness) {
  if (!m_data) return FROutcome();
  (void)m_data->SetRecognitionValue(thickness);
  return RecognizeAndBuild(*m_data);
}

FROutcome SMFRRecogManager::GetFeatures(AFRList<SMFRFeature*>& features) {
  return FeaturesOf(m_data, features);
}

FROutcome SMFRRecogManager::ComputeThickness(int& face, AFRList<int>& opposite, double& thickness) {
  return m_data ? m_data->ComputeThickness(face, opposite, thickness) : FROutcome();
}

// Answers a single opposite face and measures anew on each call, whereas ComputeThickness gives a
// list and can answer from the pairing cache.
FROutcome SMFRRecogManager::ComputeThicknessFromFaces(int& face, int& opposite, double& thickness) {
  return m_data ? m_data->ComputeThicknessAndOppositeFace(face, opposite, thickness) : FROutcome();
}

FROutcome SMFRRecogManager::RecognizeTopBottomFaces(const int& innerFace, const int& outerFace,
                                                    AFRList<int>& top, AFRList<int>& bottom) {
  return m_data ? m_data->RecognizeTopBottomFaces(innerFace, outerFace, top, bottom) : FROutcome();
}

// For the codes 0, 1, 3, 6 and 7 the empty list replaces the faces stored before; the other codes
// do not use it. A code that SetOption does not list gives the wrong-input error.
FROutcome SMFRRecogManager::SetTypeOption(int code, int value, int) {
  return m_data ? m_data->SetOption(code, value, AFRList<int>()) : FROutcome();
}

FROutcome SMFRRecogManager::SetIntOption1(int& value) {
  return m_data ? m_data->SetRecreationInfo(value) : FROutcome();
}

FROutcome SMFRRecogManager::SetIntOption2(int& value) {
  return m_data ? m_data->SetMaterialType(value) : FROutcome();
}

FROutcome SMFRRecogManager::SetIntOption3(int& value) {
  return m_data ? m_data->SetStoredValue(value) : FROutcome();
}

FROutcome SMFRRecogManager::SetProgressPercentage(int& percentage) {
  return m_data ? m_data->SetProgressPercentage(percentage) : FROutcome();
}

FROutcome SMFRRecogManager::GetNonRecognizedFaces(AFRList<int>& faces) {
  return m_data ? m_data->GetUnrecognizedFaces(faces) : FROutcome();
}

FROutcome SMFRRecogManager::GetOffsetTolerance(SMFROffsetTolerance& tolerance) {
  return m_data ? m_data->GetOffsetTolerance(tolerance) : FROutcome();
}

FROutcome SMFRRecogManager::SetOffsetTolerance(const SMFROffsetTolerance& tolerance) {
  return m_data ? m_data->SetOffsetTolerance(tolerance) : FROutcome();
}

FROutcome SMFRRecogManager::GetVersion(char* buffer, int length) {
  return m_data ? m_data->GetVersion(buffer, length) : FROutcome();
}

FROutcome SMFRRecogManager::RecognizeRegion(SMFRWall*& wall, int value) {
  return m_data ? m_data->RecognizeFeaturesOfWall(wall, value) : FROutcome();
}

// The cache is borrowed, so the caller keeps it alive while this manager can still use it.
void SMFRRecogManager::SetPairingCache(fr::sheetmetal::FacePairingCache* cache) {
  if (m_data) m_data->SetPairingCache(cache);
}

// ---- SMFRRecogManager3 ----

SMFRRecogManager3::SMFRRecogManager3(const int& bodyTag, const int& referenceFace)
    : SMFRRecogManager(bodyTag, referenceFace, 0) {}

FROutcome SMFRRecogManager3::SetFaceListsForType(int type, const AFRList<int>& include,
                                                 const AFRList<int>& exclude) {
  return m_data ? m_data->SetFaceListsForType(type, include, exclude) : FROutcome();
}

// The faces given here are stored as the excluded ones.
FROutcome SMFRRecogManager3::SetOptionFaceList(const AFRList<int>& faces) {
  return m_data ? m_data->SetExcludedFaces(faces) : FROutcome();
}

// The modes are those ApplyTypeSelection uses: 1 for the whole type, 2 for the listed faces, 3 for
// off.
FROutcome SMFRRecogManager3::SetFlagForType(int type, int mode) {
  return m_data ? m_data->SetFlagForType(type, mode) : FROutcome();
}

// ---- SMFRRecogManager2 ----

SMFRRecogManager2::SMFRRecogManager2(const int& bodyTag)
    : m_data(new SMFRRecogManagerData(bodyTag)) {
  (void)m_data->UseRegionInputsOnly();
  (void)m_data->SetRunFlag(1);
}

SMFRRecogManager2::~SMFRRecogManager2() { (void)ReleaseData(m_data); }

FROutcome SMFRRecogManager2::Terminate() {
  (void)ReleaseData(m_data);
  return FROutcome();
}

FROutcome SMFRRecogManager2::ComputeThickness(int face, AFRList<int>& opposite, double& thickness) {
  return m_data ? m_data->ComputeThickness(face, opposite, thickness) : FROutcome();
}

FROutcome SMFRRecogManager2::SetOption(int code, int value, const AFRList<int>& faces) {
  return m_data ? m_data->SetOption(code, value, faces) : FROutcome();
}

FROutcome SMFRRecogManager2::SetRecognizeAllFlag(int value) {
  return m_data ? m_data->SetRecognizeAllFlag(value) : FROutcome();
}

FROutcome SMFRRecogManager2::GetUnrecognizedFaces(AFRList<int>& faces) {
  return m_data ? m_data->GetUnrecognizedFaces(faces) : FROutcome();
}

// Inputs have to be added before RecognizeFeatures, which makes the region data as it starts.
FROutcome SMFRRecogManager2::AddRegionInput(int lumpFace, double thickness, int referenceFace) {
  return m_data ? m_data->AddRegionInput(lumpFace, thickness, referenceFace) : FROutcome();
}

// Takes no thickness, because each region input brings its own.
FROutcome SMFRRecogManager2::RecognizeFeatures() {
  return m_data ? RecognizeAndBuild(*m_data) : FROutcome();
}

FROutcome SMFRRecogManager2::GetFeatures(AFRList<SMFRFeature*>& features) {
  return FeaturesOf(m_data, features);
}

// ---- The host's entries ----

int RecognizeTopBottomFaces(int& innerFace, int& outerFace, AFRList<int>& topFaces,
                            AFRList<int>& bottomFaces) {
  // With a null cache the temporary manager uses its own, so nothing measured or paired is kept
  // for a later call.
  return RecognizeTopBottomFaces(innerFace, outerFace, topFaces, bottomFaces, nullptr);
}

int RecognizeTopBottomFaces(int& innerFace, int& outerFace, AFRList<int>& topFaces,
                            AFRList<int>& bottomFaces, fr::sheetmetal::FacePairingCache* pairing) {
  return fr::Guarded(
      0,
      [&] {
        const MOD_FACE inner(innerFace);
        // Tested before the manager is made, because its data object takes a face of the body to
        // define the attributes.
        if (inner.isNULL()) return 0;
        const MOD_BODY body = inner.body();
        if (body.isNULL()) return 0;
        // Being local, the manager releases its data object on every way out, exceptions included.
        SMFRRecogManager manager(body.data(), innerFace);
        manager.SetPairingCache(pairing);
        return manager.RecognizeTopBottomFaces(innerFace, outerFace, topFaces, bottomFaces).IsOk()
                   ? 1
                   : 0;
      },
      fr::NotifyException);
}

namespace fr::sheetmetal {

// Runs just the region mapper, with no recogniser and no manager. The summaries hold tags and
// numbers, so they stay valid after the mapper has gone. The caller frees them with
// DeleteRegionSummaries.
AFRList<RegionSummary*> DescribeRegions(int body, int referenceFace, double thickness) {
  AFRList<RegionSummary*> summaries;
  // A failure leaves no summary: a partial list would pass for the whole body.
  (void)fr::GuardedRun(
      [&] {
        SMFRRegionRecogDataMapper mapper{MOD_BODY(body)};
        mapper.SetDefaultFace(MOD_FACE(referenceFace));
        mapper.SetDefaultThickness(thickness);
        (void)mapper.GenerateRegionData();
        const FRMap<SMFRRegion*, SMFRRegionData*> map = mapper.GetRegionMap();
        auto pos = map.GetStartPosition();
        while (pos) {
          SMFRRegion* region = nullptr;
          SMFRRegionData* data = nullptr;
          map.GetNextAssoc(pos, region, data);
          // A region without data is still listed, with its faces and with reference face,
          // thickness and recognised flag at 0.
          if (!region) continue;
          // Held by a unique_ptr until it is in the list, so an exception while it is being filled
          // does not leak it.
          auto summary = std::make_unique<RegionSummary>();
          summary->faces = SMFRUtil().GetFacesOfRegions(region->GetFRRegions());
          if (data) {
            summary->referenceFace = data->GetReferenceFace().data();
            summary->thickness = data->GetThickness();
            summary->recognized = data->GetRecognize();
          }
          summaries.push(summary.release());
        }
        mapper.ClearRegionData();
      },
      [&] {
        fr::NotifyException();
        DeleteRegionSummaries(summaries);
      });
  return summaries;
}

void DeleteRegionSummaries(AFRList<RegionSummary*>& regions) {
  for (int i = 0; i < regions.num_entry(); ++i) delete regions[i];
  // Clearing the list leaves no dangling pointers, so a second call on it does nothing.
  regions.clear();
}

}  // namespace fr::sheetmetal
