/*
 * Copies a C string into a new[] block, which the caller must release with delete[].
 */
#include "base/values/DuplicateString.h"

#include <cstring>

namespace fr::values {

char* DuplicateString(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace fr::values
