#pragma once

// The recognition core stays open for a process's mappers and is closed on every way out, an
// exception included, so that the next run finds no prefix and no definitions left over.

#include "core/control/AfrSession.h"

namespace fr::frontend::detail {

class CoreScope {
 public:
  explicit CoreScope(int original) : m_original(original) {
    (void)afr_initialize(m_original, "KORL-AFR");
  }
  CoreScope(const CoreScope&) = delete;
  CoreScope& operator=(const CoreScope&) = delete;
  ~CoreScope() { Close(); }
  void Close() {
    if (m_open) (void)afr_terminate(m_original);
    m_open = false;
  }

 private:
  int m_original;
  bool m_open = true;
};

}  // namespace fr::frontend::detail
