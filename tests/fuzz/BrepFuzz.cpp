// libFuzzer target: OpenCASCADE BRep files.

#include "PartFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fr::fuzz::readPart(data, size, PK_PART_format_brep, ".brep");
  // Zero also for bytes that do not read as a part, so libFuzzer may still keep them in its
  // corpus.
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max, unsigned seed) {
  return fr::fuzz::mutatePart(data, size, max, seed);
}
