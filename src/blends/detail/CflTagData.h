#pragma once

// A kernel tag handed to the host as a notification's data pointer, and back.

#include <cstdint>

namespace fr::blends {

inline void* TagData(int tag) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)); }
inline int TagOf(const void* data) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

}  // namespace fr::blends
