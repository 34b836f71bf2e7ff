#pragma once

#include "base/FRExport.h"

// The chamfer and fillet faces that border a face of the host's body smoothly, as the
// chamfer and fillet extraction has recorded them, followed by the corner blends joining two
// of them. No recognition runs here.

// The number of faces; faces receives a new array of them (the caller frees it with
// delete[]), allocated also when there are none.
FR_API int afr_get_adjacent_chamfils(int face, int*& faces);
