#pragma once

// What every entry point of the interface shares: the exception guard, the arrays handed
// out, and the quiet start of OpenCASCADE.

#include "kernel/occt/Session.h"
#include "kernel/pk_types.h"

#include <Standard_Failure.hxx>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace fr::kernel {

// Runs body; OpenCASCADE exceptions and every other exception become error codes, so none
// leaves the kernel.
template <typename Body>
PK_ERROR_code_t guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const Standard_Failure&) {
    return PK_ERROR_modeller_failure;
  } catch (const std::bad_alloc&) {
    return PK_ERROR_out_of_memory;
  } catch (...) {
    return PK_ERROR_internal;
  }
}

// Runs a KI routine's body unless there is nowhere to report to; the body's code goes to
// ifail.
template <typename Body>
void reported(int* ifail, Body&& body) {
  if (!ifail) return;
  *ifail = guarded(body);
}

// Runs a KI routine that makes an entity into out, which stays null unless make succeeds.
template <typename Make>
void reportedMake(int* out, int* ifail, Make&& make) {
  reported(ifail, [&] {
    if (!out) return PK_ERROR_null_arg;
    *out = 0;
    return make();
  });
}

// The session, with OpenCASCADE's console output switched off on first use.
Session& session();

// The free object of a tag of that kind (a transform, an assembly, an instance) as a T.
template <typename T>
PK_ERROR_code_t freeObjectOf(int tag, Kind kind, Handle(T) & out) {
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(tag, kind, ref);
  if (err != PK_ERROR_no_errors) return err;
  out = Handle(T)::DownCast(session().freeObject(tag));
  return out.IsNull() ? PK_ERROR_internal : PK_ERROR_no_errors;
}

// A malloc'ed copy the caller releases with PK_MEMORY_free; null for an empty vector.
template <typename T>
T* handOut(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  void* memory = std::malloc(values.size() * sizeof(T));
  if (!memory) throw std::bad_alloc();
  std::memcpy(memory, values.data(), values.size() * sizeof(T));
  return static_cast<T*>(memory);
}

char* handOut(const std::string& text);

// Writes a count and, when the array pointer is not null, the array.
template <typename T>
PK_ERROR_code_t answerList(const std::vector<T>& values, int* n, T** array) {
  if (!n) return PK_ERROR_null_arg;
  if (array) *array = handOut(values);
  *n = static_cast<int>(values.size());
  return PK_ERROR_no_errors;
}

// Some OpenCASCADE initialisations allocate tables once and never free them. Inside this
// scope the leak checker of an address-sanitised build ignores them; elsewhere it does
// nothing. Use it only around such documented one-time initialisations.
class LeakCheckPause {
 public:
  LeakCheckPause();
  ~LeakCheckPause();
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// How many times slower than an optimised build this build does the library's work, about:
// processor-time allowances estimated for an optimised build are stretched by it, so that a
// sanitised build does not stop work an optimised one would finish.
double buildSlowdown();

}  // namespace fr::kernel
