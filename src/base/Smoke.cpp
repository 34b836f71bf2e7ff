/*
 * Returns the version as a string literal, which callers must not free.
 */
#include "base/Smoke.h"

const char* fr_library_version() { return "0.1"; }
