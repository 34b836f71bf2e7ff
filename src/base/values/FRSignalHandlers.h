#pragma once

#include "base/FRExport.h"

// For the host: makes SIGINT, SIGABRT, SIGFPE, SIGILL, SIGSEGV and SIGTERM end the process
// with exit code 1, installing them in that order. 1 when all six were installed; 0 as soon
// as one fails (the later ones are then not installed). The library never calls it.
FR_API int FRInitSignalHandlers();
