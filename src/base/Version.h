#pragma once

#include "base/FRExport.h"

// Version of the library, for hosts and the command-line program.
FR_API const char* fr_library_version();
