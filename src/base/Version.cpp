/*
 * Supplies the version text as a literal with static lifetime.
 */
#include "base/Version.h"

const char* fr_library_version() { return "0.1"; }
