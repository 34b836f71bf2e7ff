/*
 * Writes text to a file held through a shared pointer: Start opens it, Log appends to it and End
 * lets go of it.
 */
#include "base/values/FRCallbackOutput.h"

FRCallbackOutput::~FRCallbackOutput() = default;

int FRCallbackOutput::FRCallbackStart(const char* dir, const char* name) {
  file_.reset();
  directory_ = dir;
  file_name_ = name;
  FRMakeFileName();
  std::FILE* opened = std::fopen(full_name_.c_str(), "w+");
  if (!opened) return 1;
  // The deleter runs when the last copy lets go, so ending one writer leaves its copies able to
  // log.
  file_.reset(opened, [](std::FILE* f) { std::fclose(f); });
  return 0;
}

int FRCallbackOutput::FRMakeFileName() {
  full_name_ = directory_ + file_name_;
  return 1;
}

int FRCallbackOutput::FRCallbackLog(const char* text) {
  if (!file_ || !text) return 0;
  // The "%s" format keeps percent signs in the text from being read as conversions.
  std::fprintf(file_.get(), "%s", text);
  return 1;
}

int FRCallbackOutput::FRCallbackEnd() {
  if (!file_) return 0;
  file_.reset();
  return 1;
}
