#pragma once

// Features that note their destruction, so a test can tell what was deleted, how often and
// in which order (the sanitizer run catches the rest: a leak or a second delete).

#include "features/CMfgObject.h"

#include <algorithm>
#include <vector>

struct DeathLog {
  std::vector<CMfgObject*> order;

  int Count(const CMfgObject* object) const {
    return static_cast<int>(std::count(order.begin(), order.end(), object));
  }
};

template <class Base>
class Counted : public Base {
 public:
  explicit Counted(DeathLog* log) : m_log(log) {}
  ~Counted() override { m_log->order.push_back(this); }

 private:
  DeathLog* m_log;
};
