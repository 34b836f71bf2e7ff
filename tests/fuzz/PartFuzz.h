#pragma once

// Reading a part file made of the fuzzer's bytes, and using what it gives as a host would.

#include "kernel/pk.h"

#include <cstddef>
#include <cstdint>

namespace fr::fuzz {

// Writes the bytes to a file of this process and reads it in the given format.
void readPart(const uint8_t* data, size_t size, PK_TOKEN_t format, const char* extension);

// The part targets' mutator: libFuzzer's own byte mutations stop nearly every mutant at the
// reader, so half the time the text is damaged slightly instead (a number nudged, a sense
// flag flipped, a line of a multi-line STEP entity repeated or dropped), which reads and
// reaches the checks behind it. Answers the new size, at most max.
size_t mutatePart(uint8_t* data, size_t size, size_t max, unsigned seed);

}  // namespace fr::fuzz
