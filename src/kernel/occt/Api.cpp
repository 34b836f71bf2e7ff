#include "kernel/occt/Api.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

// GCC says it sanitises addresses by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define FR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FR_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(FR_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace fr::kernel {

Session& session() {
  // The library never writes to the console; OpenCASCADE's default printer would.
  static const bool quiet = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)quiet;
  return Session::get();
}

char* handOut(const std::string& text) {
  char* memory = static_cast<char*>(std::malloc(text.size() + 1));
  if (!memory) throw std::bad_alloc();
  std::memcpy(memory, text.c_str(), text.size() + 1);
  return memory;
}

double buildSlowdown() {
#if defined(FR_ADDRESS_SANITIZER)
  return 8.0;
#else
  return 1.0;
#endif
}

#if defined(FR_ADDRESS_SANITIZER)
LeakCheckPause::LeakCheckPause() { __lsan_disable(); }
LeakCheckPause::~LeakCheckPause() { __lsan_enable(); }
#else
LeakCheckPause::LeakCheckPause() = default;
LeakCheckPause::~LeakCheckPause() = default;
#endif

}  // namespace fr::kernel
