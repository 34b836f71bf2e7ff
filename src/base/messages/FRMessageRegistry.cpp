#include "base/messages/FRMessageRegistry.h"

#include "base/messages/FRMessageModule.h"

#include <cstring>

namespace {

struct LoadOrderEntry {
  const char* name;
  int rows;
};

// The library's message modules in the order they register while it loads; the position
// fixes the codes the host sees (position k starts at stride * (k + 1)). Several modules
// share a name; name and row count together tell them apart.
const LoadOrderEntry kLoadOrder[FRMessageRegistry::kLibraryModules] = {
    {"FABSCAPE", 1},  {"GHL", 6},      {"AFR", 15},    {"CFL", 15},    {"CFL", 13}, {"FR_BASE", 2},
    {"MIL", 3},       {"Common", 16},  {"FRUtil", 1},  {"CFL", 14},    {"GHL", 2},  {"GHL", 14},
    {"MCPOCKET", 22}, {"MCPOCKET", 2}, {"Pattern", 7}, {"Pattern", 8}, {"Tfr", 7},  {"UDF", 10},
    {"UDF", 7},       {"BDF", 2},      {"BDiff", 13},  {"SMFR", 5},    {"Ifr", 8},
};

}  // namespace

FRMessageRegistry& FRMessageRegistry::Instance() {
  // Never destroyed: a module destroyed at unload, or a lookup made then, still finds it.
  static FRMessageRegistry* registry = new FRMessageRegistry();
  return *registry;
}

int FRMessageRegistry::LoadOrderPosition(const char* name, int rows) {
  if (!name) return -1;
  for (int k = 0; k < kLibraryModules; ++k) {
    if (kLoadOrder[k].rows == rows && std::strcmp(kLoadOrder[k].name, name) == 0) return k;
  }
  return -1;
}

int FRMessageRegistry::Register(const FRMessageModule* module) {
  if (!module) return -1;
  int index = LoadOrderPosition(module->GetModuleName(), module->GetMessageCnt());
  if (index < 0 || ModuleAt(index)) {
    index = kLibraryModules;
    while (ModuleAt(index)) ++index;
  }
  if (index >= capacity_) {
    int capacity = capacity_;
    while (capacity <= index) capacity += 10;
    auto** grown = new const FRMessageModule*[static_cast<std::size_t>(capacity)]();
    for (int k = 0; k < capacity_; ++k) grown[k] = modules_[k];
    delete[] modules_;
    modules_ = grown;
    capacity_ = capacity;
  }
  modules_[index] = module;
  UpdateStride();
  return index;
}

void FRMessageRegistry::Unregister(const FRMessageModule* module) {
  if (!module) return;
  const int index = module->GetIndex();
  if (ModuleAt(index) != module) return;
  modules_[index] = nullptr;
  UpdateStride();
}

const FRMessageModule* FRMessageRegistry::ModuleAt(int index) const {
  if (index < 0 || index >= capacity_) return nullptr;
  return modules_[index];
}

void FRMessageRegistry::UpdateStride() {
  int largest = -1;
  for (int k = 0; k < capacity_; ++k) {
    if (modules_[k] && modules_[k]->GetMessageCnt() > largest)
      largest = modules_[k]->GetMessageCnt();
  }
  if (largest < 0) {
    stride_ = 0;
    return;
  }
  int stride = 10;
  while (stride <= largest) stride *= 10;
  stride_ = stride;
}
