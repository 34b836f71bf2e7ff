#pragma once

// Reading a part file made of the fuzzer's bytes, and using what it gives as a host would.

#include "kernel/pk.h"

#include <cstddef>
#include <cstdint>

namespace fr::fuzz {

// Writes the bytes to a file of this process and reads it in the given format.
void readPart(const uint8_t* data, size_t size, PK_TOKEN_t format, const char* extension);

}  // namespace fr::fuzz
