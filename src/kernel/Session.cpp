/*
 * Answers the OCCT version of the headers compiled against, as a static string callers must not
 * free.
 */
#include <Standard_Version.hxx>

extern "C" const char* fr_kernel_occt_version() { return OCC_VERSION_COMPLETE; }
