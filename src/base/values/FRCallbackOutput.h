#pragma once

#include "base/FRExport.h"
#include "base/values/FRString.h"

#include <cstdio>
#include <memory>

// A minimal text-file writer for host-side logging. Copies share the open file, which is
// closed when the last holder ends or is destroyed.
class FR_API FRCallbackOutput {
 public:
  FRCallbackOutput() = default;
  FRCallbackOutput(const FRCallbackOutput&) = default;
  FRCallbackOutput& operator=(const FRCallbackOutput&) = default;
  virtual ~FRCallbackOutput();

  // Keeps dir and name, makes the full name (dir directly followed by name: no separator
  // is added) and opens it for writing ("w+": created or emptied). 0 when the file opened,
  // 1 when it did not (then no file is held). A file already held is released first.
  int FRCallbackStart(const char* dir, const char* name);
  // Full name = directory followed by file name; returns 1.
  int FRMakeFileName();
  // Writes text unchanged: 1, or 0 when no file is open or text is null.
  int FRCallbackLog(const char* text);
  // Releases the file (closing it when no copy holds it): 1, or 0 when none was open.
  int FRCallbackEnd();

  const char* GetFullName() const { return full_name_.c_str(); }
  const char* GetDirectory() const { return directory_.c_str(); }
  const char* GetFileName() const { return file_name_.c_str(); }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::shared_ptr<std::FILE> file_;
  FRString full_name_;
  FRString directory_;
  FRString file_name_;
};
