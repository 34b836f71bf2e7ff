#pragma once

// The fuzzer's bytes in a private file of the system's temporary folder (TMPDIR where set),
// for readers that take a path. The file goes with the object.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fr::fuzz {

class TempFile {
 public:
  // extension: what the name ends with (".stp"), or "".
  TempFile(const uint8_t* data, size_t size, const char* extension);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  // Empty when the file could not be made.
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace fr::fuzz
