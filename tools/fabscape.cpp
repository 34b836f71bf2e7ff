#include "base/Smoke.h"

#include <cstdio>

int main() {
  std::printf("{\"version\": \"%s\"}\n", fr_library_version());
  return 0;
}
