/*
 * Creates the file under a unique name, fills and closes it, and sets m_path only as the last
 * step, so a failure leaves the path empty and the destructor idle.
 */
#include "TempFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fr::fuzz {

TempFile::TempFile(const uint8_t* data, size_t size, const char* extension) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string path = (folder / "fr_fuzz_XXXXXX").string() + extension;
  const int fd = ::mkstemps(path.data(), static_cast<int>(std::strlen(extension)));
  if (fd < 0) return;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    std::remove(path.c_str());
    return;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  // fclose stands first so that it runs even after a short write; its final flush can fail as
  // well.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path.c_str());
    return;
  }
  m_path = path;
}

TempFile::~TempFile() {
  if (!m_path.empty()) std::remove(m_path.c_str());
}

}  // namespace fr::fuzz
