#pragma once

// Bookkeeping that keeps raw record pointers safe: the set of live chamfil records, and the
// record lists that must lose a record when it is destroyed (every record's neighbour list,
// every extractor's chamfil list). A record registers itself when made and, when destroyed,
// leaves every such list and every chamfil attribute that names it. Single caller thread.

#include <vector>

class AFR_Lin_List;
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

}  // namespace fr::blends::detail
