#pragma once

// The extractor's container of chamfil records. It owns every record made by the engine or
// attached by a chamfil attribute, under the record's id; attributes, neighbour lists and
// saved states name records by id, so an id held after its record went finds nothing (ids
// are never given twice in a process). The records are walked in id order, the order they
// were made in. The lists of records that must lose a record when it goes (each extractor's
// chamfil list) are watched. Single caller thread.

#include "base/containers/AFR_Lin_List.h"

#include <memory>
#include <vector>

class AfrChamfil;

namespace fr::blends::detail {

// Takes the record into the container (a record already there stays as it is); the record.
AfrChamfil* AdoptRecord(std::unique_ptr<AfrChamfil> record);
// The record living under the id, or null.
AfrChamfil* FindRecord(int id);
// Takes the record out of the container without destroying it: the caller owns it then.
std::unique_ptr<AfrChamfil> ReleaseRecord(int id);
// Takes the record out of every watched list and destroys it; nothing for an id without one.
void DeleteRecord(int id);
// Every record of the container, in id order.
std::vector<AfrChamfil*> LiveRecords();

// A list of records (not owned) to be kept free of deleted records while watched.
void WatchRecordList(AFR_Lin_List* list);
void UnwatchRecordList(AFR_Lin_List* list);

// Reading lists of records.
using Records = std::vector<AfrChamfil*>;
inline AfrChamfil* RecordAt(const AFR_Lin_List& list, int i) {
  return static_cast<AfrChamfil*>(list[i]);
}
bool Contains(const Records& records, const AfrChamfil* record);
void AddOnce(Records& records, AfrChamfil* record);
// Still a face on the model: present, or tagged for suppression.
bool IsUnsuppressed(const AfrChamfil& record);

}  // namespace fr::blends::detail
