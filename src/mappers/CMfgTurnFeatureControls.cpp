#include "mappers/CMfgTurnFeatureControls.h"

#include <cstring>

// Out of line, so that the exported class's constructors are in the library.
CMfgTurnFeatureControls::CMfgTurnFeatureControls() = default;

CMfgTurnFeatureControls::CMfgTurnFeatureControls(const CMfgTurnFeatureControls& other) {
  *this = other;
}

CMfgTurnFeatureControls& CMfgTurnFeatureControls::operator=(const CMfgTurnFeatureControls& other) {
  if (this == &other) return *this;
  m_v = other.m_v;
  SetPath(other.m_profileDefinitions);
  return *this;
}

CMfgTurnFeatureControls::~CMfgTurnFeatureControls() { delete[] m_profileDefinitions; }

void CMfgTurnFeatureControls::SetPath(const char* path) {
  // Copied before the old buffer goes: the caller may pass this object's own string back.
  char* copy = nullptr;
  if (path) {
    const std::size_t n = std::strlen(path) + 1;
    copy = new char[n];
    std::memcpy(copy, path, n);
  }
  delete[] m_profileDefinitions;
  m_profileDefinitions = copy;
}
