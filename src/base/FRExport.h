#pragma once

// What the shared library exports to its host: the interface classes and functions carry
// FR_API, and everything else is compiled with hidden visibility, so internals never become
// part of the library's ABI. A static build or a test program links the objects directly,
// where visibility changes nothing.
#if defined(__GNUC__)
#define FR_API __attribute__((visibility("default")))
#else
#define FR_API
#endif
