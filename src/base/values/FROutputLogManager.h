#pragma once

#include "base/FRExport.h"
#include "base/values/FRCallbackOutput.h"
#include "base/values/FRString.h"

// Kinds passed to FROutputLogManager::FRLogOutput; the writer does not look at them.
enum FROutputType { FR_OUTPUT_LOG = 0, FR_OUTPUT_DEBUG = 1 };
enum FRMessageType { FR_MESSAGE_INFO = 0, FR_MESSAGE_WARNING = 1, FR_MESSAGE_ERROR = 2 };

// Host-side log: one FRCallbackOutput. The destructor does not end the log explicitly; the
// file is closed when its last holder goes.
class FR_API FROutputLogManager {
 public:
  FROutputLogManager() = default;
  FROutputLogManager(const FROutputLogManager&) = default;
  FROutputLogManager& operator=(const FROutputLogManager&) = default;
  virtual ~FROutputLogManager();

  // 1 when the file dir + name opened, 0 when it did not.
  int FRLogOutputStart(const char* dir, const char* name);
  // Writes text unchanged (no formatting; further arguments are ignored): 1, or 0 when no
  // file is open.
  int FRLogOutput(FROutputType type, FRMessageType kind, const char* text, ...);
  // 1, or 0 when no file was open.
  int FRLogOutputEnd();
  // Keeps a copy of name (null clears it); returns 1.
  int NameOfFile(const char* name);
  const char* GetNameOfFile() const { return name_.c_str(); }

  const FRCallbackOutput& GetOutput() const { return output_; }

 private:
  FRCallbackOutput output_;
  FRString name_;
};
