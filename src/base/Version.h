#pragma once

// Version of the library, for hosts and the command-line program.
const char* fr_library_version();
