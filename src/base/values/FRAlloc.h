#pragma once

#include "base/FRExport.h"

// Allocation hooks of the containers: list nodes, map associations, heap hash tables and
// single AFRList objects are allocated through them, so that a host can route them to its
// own heap. A host that replaces them must do so before any container exists and must keep
// a matching pair. Everything else uses the ordinary allocator.
extern FR_API void* (*afrAlloc)(unsigned int n);
extern FR_API void (*afrFree)(void* p);

// The defaults: malloc and free.
FR_API void* afrAllocMem(unsigned int n);
FR_API void afrFreeMem(void* p);
