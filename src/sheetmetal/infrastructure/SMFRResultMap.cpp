/*
 * Keeps one public feature for each feature record and converts lists between the two.
 * SMFRCreateResults is the entry that makes features, choosing the class from the record's exact
 * type; the other conversions only look up what it has entered. All functions work on a single map
 * held in a function-local static, which owns the features and deletes those left when it is
 * destroyed. Records are used as keys and are not deleted here.
 */
#include "sheetmetal/infrastructure/SMFRResultMap.h"

#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

namespace {

void DeleteAll(FRMap<SMFRFeatureData*, SMFRFeature*>& map) {
  auto pos = map.GetStartPosition();
  while (pos) {
    SMFRFeatureData* record = nullptr;
    SMFRFeature* feature = nullptr;
    map.GetNextAssoc(pos, record, feature);
    // Deleting the value leaves the entry in place, so the walk can go on; RemoveAll then drops
    // the stale pointers in one go.
    delete feature;
  }
  map.RemoveAll();
}

// Deletes the public features still in the map when the library unloads.
struct FeatureMapHolder {
  FRMap<SMFRFeatureData*, SMFRFeature*> map;
  ~FeatureMapHolder() { DeleteAll(map); }
};

FeatureMapHolder& Holder() {
  // The holder is built on the first call, so code running during static initialisation can
  // already use the map.
  static FeatureMapHolder holder;
  return holder;
}

// The public feature of a record by its exact type, tested in this order; null for a kind
// that has none.
SMFRFeature* MakeFeature(SMFRFeatureData* record) {
  using namespace fr::sheetmetal;
  // The record is dereferenced at once and must not be null; SMFRCreateResults checks that. The
  // new feature has no owner until it is entered in the map.
  if (record->IsExactType(kWall)) return new SMFRWall(record);
  if (record->IsExactType(kCylindricalBend)) return new SMFRCylindricalBend(record);
  if (record->IsExactType(kConicalBend)) return new SMFRConicalBend(record);
  if (record->IsExactType(kOpenHem)) return new SMFROpenHemFlange(record);
  if (record->IsExactType(kClosedHem)) return new SMFRClosedHemFlange(record);
  if (record->IsExactType(kTearDropHem)) return new SMFRTearDropHemFlange(record);
  if (record->IsExactType(kRollHem)) return new SMFRRollHemFlange(record);
  if (record->IsExactType(kEdgeFlange)) return new SMFREdgeFlange(record);
  if (record->IsExactType(kBeadStamp)) return new SMFRBeadStamp(record);
  if (record->IsExactType(kBridgeStamp)) return new SMFRBridgeStamp(record);
  if (record->IsExactType(kCurveStamp)) return new SMFRCurveStamp(record);
  if (record->IsExactType(kLouverStamp)) return new SMFRLouverStamp(record);
  if (record->IsExactType(kPointStamp)) return new SMFRPointStamp(record);
  if (record->IsExactType(kSurfaceStamp)) return new SMFRSurfaceStamp(record);
  if (record->IsExactType(kRib)) return new SMFRRib(record);
  if (record->IsExactType(kFlangedHole)) return new SMFRFlangedHole(record);
  if (record->IsExactType(kFlangedCutout)) return new SMFRFlangedCutout(record);
  if (record->IsExactType(kJogFlange)) return new SMFRJogFlange(record);
  if (record->IsExactType(kContourFlange)) return new SMFRContourFlange(record);
  if (record->IsExactType(kChainedContourFlange)) return new SMFRChainedContourFlange(record);
  if (record->IsExactType(kHole)) return new SMFRHole(record);
  if (record->IsExactType(kCutout)) return new SMFRCutout(record);
  return nullptr;
}

}  // namespace

FRMap<SMFRFeatureData*, SMFRFeature*>& SMFRResultMap() { return Holder().map; }

AFRList<SMFRFeature*> SMFRCreateResults(const AFRList<SMFRFeatureData*>& records) {
  auto& map = SMFRResultMap();
  AFRList<SMFRFeature*> features;
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeatureData* record = records[i];
    if (!record) continue;
    // A feature made before stays: a host may hold it, and replacing it would leak or leave
    // the host's pointer dangling.
    SMFRFeature* feature = nullptr;
    // An entry with a null feature is treated like a missing one and filled in.
    if (!map.Lookup(record, feature) || !feature) {
      feature = MakeFeature(record);
      // A kind without a public class leaves no entry in the map and no gap in the answer, so
      // positions in the answer need not match those in records.
      if (!feature) continue;
      map[record] = feature;
    }
    // Because add takes a feature once, records {a, a, b} answer two features, and the second a
    // finds the feature made for the first.
    features.add(feature);
  }
  return features;
}

AFRList<SMFRFeature*> SMFRRecordsToResults(const AFRList<SMFRFeatureData*>& records) {
  AFRList<SMFRFeature*> features;
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeature* feature = SMFRGetFeatureOfRecord(records[i]);
    if (feature) features.add(feature);
  }
  return features;
}

AFRList<SMFRFeatureData*> SMFRResultsToRecords(const AFRList<SMFRFeature*>& features) {
  AFRList<SMFRFeatureData*> records;
  for (int i = 0; i < features.num_entry(); ++i) {
    // Each feature costs a walk over the map, so the work grows with the list length times the
    // number of entries.
    SMFRFeatureData* record = SMFRGetRecordOfFeature(features[i]);
    if (record) records.add(record);
  }
  return records;
}

SMFRFeatureData* SMFRGetRecordOfFeature(const SMFRFeature* feature) {
  // Without this test a null argument could match an entry whose feature is null.
  if (!feature) return nullptr;
  const auto& map = SMFRResultMap();
  auto pos = map.GetStartPosition();
  while (pos) {
    SMFRFeatureData* record = nullptr;
    SMFRFeature* value = nullptr;
    map.GetNextAssoc(pos, record, value);
    // Only the addresses are compared; the feature itself is not read.
    if (value == feature) return record;
  }
  return nullptr;
}

SMFRFeature* SMFRGetFeatureOfRecord(const SMFRFeatureData* record) {
  // Starting from null is what lets a miss answer null, since the result of Lookup is not
  // examined.
  SMFRFeature* feature = nullptr;
  if (!record) return nullptr;
  (void)SMFRResultMap().Lookup(const_cast<SMFRFeatureData*>(record), feature);
  return feature;
}

void SMFRReleaseAllResults() { DeleteAll(SMFRResultMap()); }

void SMFRReleaseResultsOf(const AFRList<SMFRFeatureData*>& records) {
  auto& map = SMFRResultMap();
  for (int i = 0; i < records.num_entry(); ++i) {
    SMFRFeature* feature = nullptr;
    // A record listed twice is harmless: its key is removed the first time, so the second lookup
    // fails before the delete.
    if (!records[i] || !map.Lookup(records[i], feature)) continue;
    delete feature;
    map.RemoveKey(records[i]);
  }
}
