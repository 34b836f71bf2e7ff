#pragma once

#include "base/FRExport.h"

class FRMessageModule;

// The process-wide code registry, reached through Instance() (a function-local static that
// is never destroyed, so that lookups stay safe while the library unloads).
//
// How a module registers: define the table and one global FRMessageModule object in the
// module's own source file, in its own folder; its constructor registers it while the
// library loads. Nothing here needs editing:
//
//   const FRMessage kUdfErrorRows[] = {{"UDF_ERROR_exception", "..."}, ..., {nullptr, nullptr}};
//   FRMessageModule FRUdfError("UDF", kUdfErrorRows);
//
// The registration index of a module of the library is its position in the library's load
// order (LoadOrderPosition below), found from its name and row count, whatever order the
// static initialisers of the different files happen to run in. A module that is not in the
// load order (a host's own, a test's) takes the first free index after it. The stride is
// the smallest of 10, 100, 1000, ... above the row count of every registered module. So
// the codes depend only on the set of modules registered. A destroyed module unregisters
// itself and its codes no longer resolve.
class FR_API FRMessageRegistry {
 public:
  // Number of message modules of the library, positions 0 to 22.
  static constexpr int kLibraryModules = 23;

  static FRMessageRegistry& Instance();

  // The module's registration index, or -1 for a null module.
  int Register(const FRMessageModule* module);
  // Frees the module's index when the module is the one registered there.
  void Unregister(const FRMessageModule* module);

  // 0 until the first registration.
  int Stride() const { return stride_; }
  // The module registered at index, or null.
  const FRMessageModule* ModuleAt(int index) const;

  // Position of a library module in the load order (FABSCAPE 0, ..., FR_BASE 5, MIL 6,
  // Common 7, ..., Ifr 22), from its name and row count, or -1 for a module of no position.
  static int LoadOrderPosition(const char* name, int rows);

 private:
  FRMessageRegistry() = default;
  void UpdateStride();

  const FRMessageModule** modules_ = nullptr;
  int capacity_ = 0;
  int stride_ = 0;
};
