/*
 * Turns table rows into process-wide integer codes and back again. Each module registers itself on
 * construction and keeps the index it receives; MessageCode combines that index with the
 * registry's current stride, and the free functions divide by the same stride to find module and
 * row. A code is therefore valid only while the stride it was made with still holds.
 */
#include "base/messages/FRMessageModule.h"

#include "base/messages/FRMessageRegistry.h"
#include "base/messages/detail/WriteCodeLine.h"

namespace {
int count_rows(const FRMessage* table) {
  int n = 0;
  if (table) {
    while (table[n].name) ++n;
  }
  return n;
}
}  // namespace

FRMessageModule::FRMessageModule(const char* name, const FRMessage* table)
    : index_(-1), name_(name), count_(count_rows(table)), table_(table) {
  // Registration reads the name and the row count, so it must come after the fields are set.
  index_ = FRMessageRegistry::Instance().Register(this);
}

// The copy shares the index and so makes the same codes, but the registry compares addresses, so
// destroying the copy leaves the original registered.
FRMessageModule::FRMessageModule(const FRMessageModule& other)
    : index_(other.index_), name_(other.name_), count_(other.count_), table_(other.table_) {}

FRMessageModule& FRMessageModule::operator=(const FRMessageModule& other) {
  // Without this test, self-assignment would unregister the module and never register it again.
  if (this == &other) return *this;
  // A registered module handed someone else's fields must not stay registered under its
  // old index with the other's table.
  FRMessageRegistry::Instance().Unregister(this);
  // Unregister finds the module through its old index, so the index may change only after that
  // call.
  index_ = other.index_;
  name_ = other.name_;
  count_ = other.count_;
  table_ = other.table_;
  return *this;
}

FRMessageModule::~FRMessageModule() { FRMessageRegistry::Instance().Unregister(this); }

int FRMessageModule::MessageCode(int i) const {
  return i + FRMessageRegistry::Instance().Stride() * (index_ + 1);
}

FRMessage FRMessageModule::GetMsg(int i) const {
  if (i < 0 || i >= count_) return {nullptr, nullptr};
  return table_[i];
}

const FRMessageModule* FRGetModule(int code) {
  const FRMessageRegistry& registry = FRMessageRegistry::Instance();
  const int stride = registry.Stride();
  if (code == 0 || stride == 0) return nullptr;
  // With stride 100, code 806 gives 806 / 100 - 1 = 7, and the remainder 6 is the row. Codes 1 to
  // 99 give -1, which ModuleAt answers with null.
  return registry.ModuleAt(code / stride - 1);
}

FRMessage FRGetMessage(int code) {
  if (code == 0) return {"SUCCESS", nullptr};
  const FRMessageModule* module = FRGetModule(code);
  if (!module) return {nullptr, nullptr};
  // A module was found, so the stride is not 0 and the division is defined.
  return module->GetMsg(code % FRMessageRegistry::Instance().Stride());
}

const char* FRGetModuleName(int code) {
  const FRMessageModule* module = FRGetModule(code);
  return module ? module->GetModuleName() : nullptr;
}

void fr::messages::detail::WriteCodeLine(std::FILE* f, const char* what, int code) {
  if (!f) return;
  if (code == 0)
    std::fprintf(f, "%s: ok\n", what);
  else
    std::fprintf(f, "%s: error number %d\n", what, code);
}
