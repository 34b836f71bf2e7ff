#pragma once

// The turning axis of a part: the axis about which the largest area of its cylinders, cones
// and tori turns.

#include "base/FRExport.h"

// 1 with the axis (a unit direction, its largest component positive) and a point on it; 0
// when the body has no turned face.
FR_API int FindMillTurnAxis(int body, double axis[3], double position[3]);
