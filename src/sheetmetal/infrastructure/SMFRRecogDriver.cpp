// The full recognition of SMFRRecogManagerData: region by region through a main recogniser,
// with the records numbered at the end.

#include "base/geometry/FRConstants.h"
#include "base/messages/FRGuard.h"
#include "geomutil/FRRegion.h"
#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRMessages.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRResultMap.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <memory>
#include <string>

using fr::sheetmetal::SMFROutcome;

namespace {

// Drops the text when SMFRGetTraceStream gives no stream for the level.
void TraceLine(int level, const std::string& text) {
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) *out << text << std::endl;
}

// Ends a region's run on every path: the top-face recogniser the main recogniser made and
// the main recogniser itself go, and the manager's current recogniser is cleared.
class RegionRunScope {
 public:
  // Keeps a reference to the manager's pointer, not a copy, so the destructor can set the
  // manager's own member to null.
  explicit RegionRunScope(SMFRMainRecognizer*& current) : m_current(current) {}
  RegionRunScope(const RegionRunScope&) = delete;
  RegionRunScope& operator=(const RegionRunScope&) = delete;
  ~RegionRunScope() {
    // The top-face recogniser is process-wide. Left in place, it would be taken over by
    // RecognizeFeaturesOfWall, which creates one only when none exists.
    SMFRTopFaceRecognizer::DeleteGlobal();
    delete m_current;
    m_current = nullptr;
  }

 private:
  SMFRMainRecognizer*& m_current;
};

// Whether the region's data let it be recognised: its flag, and a thickness that is set and
// positive unless the reference face lies on a sheet body (which has none).
bool ToBeRecognized(const SMFRRegionData& data) {
  if (!data.GetRecognize()) return false;
  // A thickness of FR_RESABS or less counts as not set. A region with thickness 0.0 therefore goes
  // on to the sheet-body test, and is left out if its reference face lies on a solid.
  if (data.GetThickness() > FR_RESABS) return true;
  return SMFRUtil().IsSheetBodyFace(data.GetReferenceFace()) != 0;
}

}  // namespace

// Copies what m_flags answers for walls (1), bends (3), flanges (6) and stamps (7) into m_options,
// over the values there. SetOption stores the switches of these types in m_flags, so they take
// effect only once this has run.
FROutcome SMFRRecogManagerData::ApplyRecognitionFlags() {
  int on = 0;
  int all = 0;
  m_flags.Query(1, on, all);
  m_options.SetWallsOn(on);
  m_options.SetRecogAllWalls(all);
  m_flags.Query(3, on, all);
  m_options.SetBendsOn(on);
  m_options.SetRecogAllBends(all);
  m_flags.Query(6, on, all);
  m_options.SetFlangesOn(on);
  m_options.SetRecogAllFlanges(all);
  m_flags.Query(7, on, all);
  m_options.SetStampsOn(on);
  m_options.SetRecogAllStamps(all);
  return FROutcome();
}

// Has to run after ApplyRecognitionFlags, since it reads the on and all values which that method
// stores in m_options.
FROutcome SMFRRecogManagerData::ApplyTypeSelections() {
  AFRList<int> faces;
  for (const int type : {1, 3, 6, 7}) {
    const int on = m_options.GetTypeOn(type);
    const int all = m_options.GetRecogAll(type);
    m_options.GetTypeFaces(type, faces);
    (void)ApplyTypeSelection(type, on, all, faces);
  }
  return FROutcome();
}

// Turns a type's switches and face list into its mode: 1 takes the whole type, 2 goes by the
// listed faces, 3 is off. Bends with on 1, all 0 and two faces get mode 2, and with no faces mode
// 3. Walls with no faces still get mode 2.
FROutcome SMFRRecogManagerData::ApplyTypeSelection(int type, int on, int all,
                                                   const AFRList<int>& faces) {
  // Walls are never switched off here: propagation starts from them.
  int mode = 3;
  if (on && all) {
    mode = 1;
  } else if (faces.num_entry() > 0 || type == 1) {
    mode = 2;
  }
  m_options.SetFlagForType(type, mode);
  // Replaces the lists stored for the type, the exclude list by an empty one. Lists set through
  // SetFaceListsForType last through a run only when m_applyTypeSelections is off.
  m_options.SetFaceListsForType(type, faces, AFRList<int>());
  return FROutcome();
}

// The id is the position in m_records plus one. A null entry uses up its number: record, null,
// record gives the ids 1 and 3.
void SMFRRecogManagerData::AssignFeatureIds() {
  TraceLine(3, "Assigning feature Ids");
  for (int i = 0; i < m_records.num_entry(); ++i) {
    if (m_records[i]) m_records[i]->SetFeatureId(i + 1);
  }
}

// Copies the pointers only. The records still belong to this object, whose destructor deletes
// them.
FROutcome SMFRRecogManagerData::GetFeatureDataList(AFRList<SMFRFeatureData*>& records) const {
  records = m_records;
  return FROutcome();
}

FROutcome SMFRRecogManagerData::GetUnrecognizedFaces(AFRList<int>& faces) const {
  faces = m_unrecognizedFaces;
  return FROutcome();
}

// Prepares options and region data, then gives each region its own main recogniser and gathers the
// results in the members. The outcome of a single region is dropped, so an error is answered only
// after an exception. Records of regions finished before the exception stay in m_records, but get
// no ids from this run.
FROutcome SMFRRecogManagerData::RecognizeFeatures() {
  const auto run = [&] {
    TraceLine(1, "Entered SMFRRecogManagerData::RecognizeFeatures function");
    // Undone at the end of the run and, after an exception, in the handler. A new way out of the
    // run has to undo it too.
    SMFRIndentTrace(1);
    (void)ApplyRecognitionFlags();
    if (m_applyTypeSelections) (void)ApplyTypeSelections();
    (void)m_mapper->GenerateRegionData();
    const FRMap<SMFRRegion*, SMFRRegionData*> map = m_mapper->GetRegionMap();
    const SMFRUtil util;
    int n = 1;
    auto pos = map.GetStartPosition();
    while (pos) {
      SMFRRegion* region = nullptr;
      SMFRRegionData* data = nullptr;
      map.GetNextAssoc(pos, region, data);
      TraceLine(2, "Processing region : " + std::to_string(n));
      // The position has already moved on, so skipping the pair cannot repeat it. The count n
      // stays, and the next region is traced under the same number.
      if (!region || !data) continue;
      AFRList<FRRegion*> parts = region->GetFRRegions();
      const AFRList<int> faces = util.GetFacesOfRegions(parts);
      // Noted for skipped regions too: the destructor looks up the merged faces to delete through
      // this list.
      m_visitedFaces.add(faces);
      if (ToBeRecognized(*data)) {
        m_current = new SMFRMainRecognizer(&parts, data);
        // The recogniser holds the address of the local parts. Being declared after parts, this
        // scope ends first and deletes the recogniser while parts still exists.
        const RegionRunScope run(m_current);
        m_current->SetOptions(m_options);
        m_current->SetPairingCache(m_pairing);
        AFRList<SMFRFeatureData*> records;
        (void)m_current->RecognizeFeatures(records);
        AFRList<int> left;
        m_current->GetNonRecognizedFaces(left);
        m_unrecognizedFaces.add(left);
        m_records.add(records);
        m_current->GetAdjacencyLayers(m_lastLayers);
        // m_allLayers gathers the layers of all regions for the destructor to delete. m_lastLayers
        // shares those pointers and does not own them.
        m_allLayers.add(m_lastLayers);
        m_current->GetSplitWalls(m_lastSplitWalls);
      } else {
        TraceLine(2, "Region " + std::to_string(n) + " is not to be recognized");
        m_unrecognizedFaces.add(faces);
      }
      ++n;
      TraceLine(2, std::string(50, '*') + " ");
    }
    // Comes after the loop so that the numbers run on across the regions.
    AssignFeatureIds();
    m_mapper->ClearRegionData();
    TraceLine(2, "");
    SMFRLogFeatures("FEATURES RECOGNIZED", m_records, 3, 1);
    SMFRUnindentTrace(1);
    TraceLine(1, "Exiting SMFRRecogManagerData::RecognizeFeatures function");
    return FROutcome();
  };
  return fr::Guarded(SMFROutcome(SMFRErrorRows::SMFR_ERROR_exception), run, [&] {
    fr::NotifyException();
    TraceLine(1, "SMFRRecogManagerData::RecognizeFeatures stopped by an exception");
    m_mapper->ClearRegionData();
    SMFRUnindentTrace(1);
  });
}

// Recognises from the record of an existing wall, within the first region that has both a region
// and its data. Unlike RecognizeFeatures, it adds nothing to m_records itself.
FROutcome SMFRRecogManagerData::RecognizeFeaturesOfWall(SMFRWall* wall, int value) {
  const auto run = [&] {
    delete m_current;
    m_current = nullptr;
    (void)ApplyRecognitionFlags();
    FRMap<SMFRRegion*, SMFRRegionData*> map = m_mapper->GetRegionMap();
    // Region data already in the mapper are used as they are and made only when there are none.
    if (map.GetCount() == 0) {
      (void)m_mapper->GenerateRegionData();
      map = m_mapper->GetRegionMap();
    }
    SMFRRegion* region = nullptr;
    SMFRRegionData* data = nullptr;
    auto pos = map.GetStartPosition();
    while (pos) {
      map.GetNextAssoc(pos, region, data);
      TraceLine(2, "Processing region : 1");
      if (region && data) break;
      // Clears half-filled pairs, so that when no complete pair turns up both pointers are null
      // and the recogniser is made without parts or data.
      region = nullptr;
      data = nullptr;
    }
    AFRList<FRRegion*> parts;
    if (region && data) {
      parts = region->GetFRRegions();
      const int reference = data->GetReferenceFace().data();
      AFRList<int> opposite;
      double thickness = 0.0;
      (void)ComputeThickness(reference, opposite, thickness);
      if (!SMFRTopFaceRecognizer::GetGlobal()) {
        (void)SMFRTopFaceRecognizer::CreateGlobal(SMFRUtil().GetFacesOfRegions(parts), reference,
                                                  thickness, m_pairing);
      }
    }
    m_current = new SMFRMainRecognizer(region ? &parts : nullptr, data);
    const RegionRunScope run(m_current);
    m_current->SetPairingCache(m_pairing);
    SMFRFeatureData* record = SMFRGetRecordOfFeature(wall);
    (void)m_current->RecognizeFeaturesOfRecord(record, value);
    m_mapper->ClearRegionData();
    return FROutcome();
  };
  // The handler has no trace indentation to undo, because this run sets none.
  return fr::Guarded(SMFROutcome(SMFRErrorRows::SMFR_ERROR_exception), run, [&] {
    fr::NotifyException();
    TraceLine(1, "SMFRRecogManagerData::RecognizeFeaturesOfWall stopped by an exception");
    m_mapper->ClearRegionData();
  });
}
