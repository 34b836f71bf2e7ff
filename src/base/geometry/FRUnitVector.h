#pragma once

// FRUnitVector is declared beside FRVector, whose normalising operations return it.
#include "base/geometry/FRVector.h"
