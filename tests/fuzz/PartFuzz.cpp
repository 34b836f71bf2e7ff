#include "PartFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fr::fuzz {
namespace {

// A body read is measured and checked the way a host does; any answer will do.
void useBody(PK_BODY_t body) {
  PK_BOX_t box{};
  (void)PK_TOPOL_find_box(body, &box);
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0, mass = 0;
  (void)PK_TOPOL_eval_mass_props(1, &body, 0.9, &options, &amount, &mass, nullptr, nullptr,
                                 nullptr);
  int faults = 0;
  (void)PK_BODY_check(body, nullptr, &faults, nullptr);
}

}  // namespace

void readPart(const uint8_t* data, size_t size, PK_TOKEN_t format, const char* extension) {
  // The system's temporary folder (TMPDIR where set), a name of our own in it.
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
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  PK_PART_receive_o_t options;
  options.format = format;
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_PART_receive(path.c_str(), &options, &n, &parts) == PK_ERROR_no_errors) {
    for (int i = 0; i < n; ++i) useBody(parts[i]);
    (void)PK_ENTITY_delete(n, parts);
  }
  PK_MEMORY_free(parts);
  std::remove(path.c_str());
}

}  // namespace fr::fuzz
