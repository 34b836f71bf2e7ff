#pragma once

// Groups the hole features a run has found into linear, rectangular and circular patterns.
// Runs once, after every other mapper, on the run's whole feature list: each hole chain or
// compound hole (module 0) becomes a pattern instance, each enabled kind is searched, and
// each pattern kept (linear of 3 or more, rectangular of 4 or more in at least 2 rows and 2
// columns whose plane does not hold the hole axis, circular of 5 or more) becomes a public
// pattern feature. A pattern whose members all stand in a larger one is dropped; the members
// of the rest leave the list (they live on inside their patterns) and the patterns are
// appended to it. Progress codes 47 and 49; a stop at either answers 0 and hands over nothing.
//
// Map answers 0 without a body, a context or a process. The bodies are not read or changed.

#include "mappers/CMfgModuleMapper.h"

class CMfgPatternFeatureMapper : public CMfgModuleMapper {
 public:
  CMfgPatternFeatureMapper() = default;
  CMfgPatternFeatureMapper(const CMfgPatternFeatureMapper&) = delete;
  CMfgPatternFeatureMapper& operator=(const CMfgPatternFeatureMapper&) = delete;
  ~CMfgPatternFeatureMapper() override = default;

  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;
};
