/*
 * Passes a host's log calls on to one callback output and turns its start status into 1 or 0.
 */
#include "base/values/FROutputLogManager.h"

FROutputLogManager::~FROutputLogManager() = default;

int FROutputLogManager::FRLogOutputStart(const char* dir, const char* name) {
  // FRCallbackStart reports success as 0, so the result is inverted.
  return output_.FRCallbackStart(dir, name) == 0 ? 1 : 0;
}

int FROutputLogManager::FRLogOutput(FROutputType, FRMessageType, const char* text, ...) {
  return output_.FRCallbackLog(text);
}

int FROutputLogManager::FRLogOutputEnd() { return output_.FRCallbackEnd(); }

int FROutputLogManager::NameOfFile(const char* name) {
  name_ = name;
  return 1;
}
