#pragma once

#include <cstdio>

namespace fr::messages::detail {

// "<what>: ok\n" for code 0, else "<what>: error number <code>\n"; nothing when f is null.
void WriteCodeLine(std::FILE* f, const char* what, int code);

}  // namespace fr::messages::detail
