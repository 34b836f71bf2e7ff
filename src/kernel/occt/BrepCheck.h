#pragma once

// Checks the text of an OpenCASCADE BRep file before the modelling library's reader sees it.
// That reader trusts the text: an index past a table, a count larger than the file, a nested
// curve or surface it could not build, or an overflowing number takes it into unchecked
// memory. The check walks the whole format as the reader will, builds each curve and
// surface alone, and refuses such files.

#include <string>
#include <string_view>

namespace fr::kernel {

// The first fault of the text, as "line N: what"; empty when the reader may be given it.
[[nodiscard]] std::string brepTextFault(std::string_view text);

}  // namespace fr::kernel
