#pragma once

#include "base/FRExport.h"

// Where the atomic features of one run meet: a part face that one feature uses as a wall or
// floor and the other as a face it opens on or stands against. Each meeting gives both
// features an interaction node with converse types (INTER_TYPE, AfrAtomicFeature.h); where
// several faces qualify, the type of the highest priority wins.

class AFR_Lin_List;

// Every pair of the list (of AFR_ATOMIC_FEATURE*), once; null entries are skipped.
FR_API void afr_find_interactions(AFR_Lin_List& features);
// 0 for INTER_NONE; 1 side and wall; 2 end on wall, side on floor and their converses;
// 3 end on floor and floor under end; -1 above INTER_NONE.
FR_API int afr_interaction_priority(int type);
