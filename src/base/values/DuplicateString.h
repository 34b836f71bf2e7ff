#pragma once

#include "base/FRExport.h"

namespace fr::values {

// A new[] copy of the text (its length plus the terminating null), or null for null.
[[nodiscard]] FR_API char* DuplicateString(const char* text);

}  // namespace fr::values
