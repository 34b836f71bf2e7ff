#pragma once

// Bookkeeping that keeps raw record pointers safe: the set of live chamfil records, and the
// record lists that must lose a record when it is destroyed (every record's neighbour list,
// every extractor's chamfil list). A record registers itself when made and, when destroyed,
// leaves every such list and every chamfil attribute that names it. Single caller thread.

#include "base/containers/AFR_Lin_List.h"

#include <vector>

class AfrChamfil;

namespace fr::blends::detail {

void RegisterRecord(AfrChamfil* record);
// Drops the record from the live set, from the neighbour lists of every other live record,
// from every watched list and from every chamfil attribute that names it.
void UnregisterRecord(AfrChamfil* record);
bool IsLiveRecord(const AfrChamfil* record);
// Every live record, in no particular order.
std::vector<AfrChamfil*> LiveRecords();

// A list of records (not owned) to be kept free of destroyed records while watched.
void WatchRecordList(AFR_Lin_List* list);
void UnwatchRecordList(AFR_Lin_List* list);

// Every chamfil attribute naming the record forgets it (AfrChamfilAttrib.cpp).
void ForgetRecordInAttribs(const AfrChamfil* record);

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
