#include "base/values/FRSignalHandlers.h"

#include <csignal>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {
// _exit rather than exit: only async-signal-safe calls may run in a handler.
void fr_fatal_signal(int) { _exit(1); }
}  // namespace

int FRInitSignalHandlers() {
  const int signals[] = {SIGINT, SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM};
  for (int s : signals) {
    if (std::signal(s, fr_fatal_signal) == SIG_ERR) return 0;
  }
  return 1;
}
