#pragma once

// The library's one catch-all. An exported entry, and any step whose failure must not leave
// the library, runs its work through Guarded: an exception becomes the failure answer the
// caller gives. onException runs after an exception (its own exceptions are swallowed):
// a clean-up, or the "AFR_EXCEPTION" notification most entries send (NotifyException).

namespace fr {

// "AFR_EXCEPTION" of the common callback module with the address of an int 0; a host whose
// notification throws is ignored.
void NotifyException() noexcept;

template <class T, class Work, class OnException>
T Guarded(T failure, Work&& work, OnException&& onException) noexcept {
  try {
    return work();
  } catch (...) {
  }
  try {
    onException();
  } catch (...) {
  }
  return failure;
}

template <class T, class Work>
T Guarded(T failure, Work&& work) noexcept {
  return Guarded(failure, work, [] {});
}

// Work that answers nothing: true when it ran to its end.
template <class Work, class OnException>
bool GuardedRun(Work&& work, OnException&& onException) noexcept {
  return Guarded(
      false,
      [&] {
        work();
        return true;
      },
      onException);
}

template <class Work>
bool GuardedRun(Work&& work) noexcept {
  return GuardedRun(work, [] {});
}

}  // namespace fr
