// libFuzzer target: the template file of user-defined features, read from a file holding the
// input, with the session open so that the template's grammar and graphs are built as a
// recognition would build them.

#include "TempFile.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/UdfTemplateFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fr::fuzz::TempFile file(data, size, "");
  if (file.path().empty()) return 0;
  static const bool opened = UdfInitializeSession().IsOk();
  (void)opened;
  UdfTemplateBase* read = nullptr;
  UdfReadFault fault;
  (void)UdfReadTemplate(file.path().c_str(), &read, &fault);
  (void)UdfDeleteTemplate(read);
  return 0;
}
