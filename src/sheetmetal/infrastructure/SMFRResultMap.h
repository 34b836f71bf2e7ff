#pragma once

// The process-wide map from feature records to the public features made for them. The map
// owns the public features: they are deleted only through SMFRReleaseAllResults,
// SMFRReleaseResultsOf or at unload, and must be deleted before their records.
// Conversions keep order and list each element once; what the map does not know is dropped.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

class SMFRFeature;
class SMFRFeatureData;

// The map itself, entries in the order they were first made.
FRMap<SMFRFeatureData*, SMFRFeature*>& SMFRResultMap();

// Makes the public feature of every non-null record of a kind that has one (the record's
// exact type decides the class) and enters it in the map; a record that has one already
// keeps it. Answers the features in record order.
AFRList<SMFRFeature*> SMFRCreateResults(const AFRList<SMFRFeatureData*>& records);
AFRList<SMFRFeature*> SMFRRecordsToResults(const AFRList<SMFRFeatureData*>& records);
AFRList<SMFRFeatureData*> SMFRResultsToRecords(const AFRList<SMFRFeature*>& features);
// Null when the map holds none.
SMFRFeatureData* SMFRGetRecordOfFeature(const SMFRFeature* feature);
SMFRFeature* SMFRGetFeatureOfRecord(const SMFRFeatureData* record);
void SMFRReleaseAllResults();
// Deletes the public features of the listed records only; the others stay.
void SMFRReleaseResultsOf(const AFRList<SMFRFeatureData*>& records);
