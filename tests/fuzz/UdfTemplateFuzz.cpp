// libFuzzer target: the template file of user-defined features, read from a file holding the
// input, with the session open so that the template's grammar and graphs are built as a
// recognition would build them.

#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/UdfTemplateFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fr_fuzz_udf_template." + std::to_string(::getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  static const bool opened = UdfInitializeSession().IsOk();
  (void)opened;
  UdfTemplateBase* read = nullptr;
  UdfReadFault fault;
  (void)UdfReadTemplate(path.c_str(), &read, &fault);
  (void)UdfDeleteTemplate(read);
  return 0;
}
