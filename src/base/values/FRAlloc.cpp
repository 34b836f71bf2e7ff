#include "base/values/FRAlloc.h"

#include <cstdlib>

void* afrAllocMem(unsigned int n) { return std::malloc(n); }

void afrFreeMem(void* p) { std::free(p); }

// Constant-initialised, so usable by any other file's static initialiser.
void* (*afrAlloc)(unsigned int) = afrAllocMem;
void (*afrFree)(void*) = afrFreeMem;
