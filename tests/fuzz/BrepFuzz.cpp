// libFuzzer target: OpenCASCADE BRep files.

#include "PartFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fr::fuzz::readPart(data, size, PK_PART_format_brep, ".brep");
  return 0;
}
