#pragma once

// What the library exports of the kernel: its routines are the host's too, as if the kernel
// were a library of its own. Everything else of the kernel layer stays hidden.
#if defined(__GNUC__)
#define PK_API __attribute__((visibility("default")))
#else
#define PK_API
#endif
