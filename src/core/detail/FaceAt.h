#pragma once

#include "base/containers/AFR_Lin_List.h"

class AFR_FACE;

namespace fr::core {

// The face record at position i of a list of face records; null past either end, so that
// a caller may name a list's first face before knowing the list is not empty.
inline AFR_FACE* FaceAt(const AFR_Lin_List& list, int i) {
  return i >= 0 && i < list.num_entry() ? static_cast<AFR_FACE*>(list[i]) : nullptr;
}

}  // namespace fr::core
