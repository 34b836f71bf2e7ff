#pragma once

// Chamfer and fillet features held by key for a module, with one int the module keeps across
// a run. The holder owns the features in the map: each is deleted once when it goes, also one
// stored under two keys. A holder that deletes a feature itself takes it out of the map first.

#include "base/containers/FRMap.h"

class CflFeature;

class FRMapOfCflFeatures {
 public:
  FRMapOfCflFeatures() = default;
  FRMapOfCflFeatures(const FRMapOfCflFeatures&) = delete;
  FRMapOfCflFeatures& operator=(const FRMapOfCflFeatures&) = delete;
  ~FRMapOfCflFeatures();

  FRMap<int, CflFeature*> m_map;
  int m_saved = 0;
};
