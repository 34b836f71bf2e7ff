// libFuzzer target: the shape signature file and its tolerance file, read from memory. The
// first byte says how much of the rest is the signature text; the tolerance text follows.

#include "core/solids/shapedb/ShapeSignatureDb.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// A read-only stream over the bytes; null for none (the reader's "no file").
std::FILE* Open(const uint8_t* bytes, size_t n) {
  return n ? fmemopen(const_cast<uint8_t*>(bytes), n, "rb") : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  const size_t cut = n * data[0] / 255;
  std::FILE* signatures = Open(body, cut);
  (void)afr_read_shape_database(signatures, Open(body + cut, n - cut));  // closes the second
  if (signatures) std::fclose(signatures);
  return 0;
}
