#pragma once

// The bytes of a fuzz input as a stream to read.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Null for an empty input; the caller closes it.
inline std::FILE* FuzzStream(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  return ::fmemopen(const_cast<uint8_t*>(data), size, "r");
}
