#pragma once

// A pattern found: its seed, its members in pattern order (null where the pattern has a
// position that no candidate fills) and their count; a variable-spacing search gives runs
// of equal spacing instead of one member list. Results are created by the searches and
// belong to the caller.

#include "pattern/FRPatternInstance.h"

#include <vector>

class FRPattern : public FRFeature {
 public:
  FRPattern() = default;
  FRPattern(const FRPatternTraitList& instances, FRPatternInstanceTrait* seed, int count);
  // Run form: one spacing and one member list per run, the instance list empty.
  FRPattern(FRPatternInstanceTrait* seed, int count, int ownsRuns, int runCount,
            std::vector<double> runSpacings, std::vector<FRPatternTraitList> runLists);
  FRPattern(const FRPattern& other) = default;
  FRPattern& operator=(const FRPattern& other) = default;
  virtual ~FRPattern();

  // 1 linear, 2 rectangular, 3 circular, 4 mirror, 5 polar; 0 for the base.
  virtual int GetPatternType() const { return 0; }
  virtual int Accept(void* argument);

  FRPatternInstanceTrait* GetSeed() const { return m_seed; }
  FRPatternTraitList& GetInstances() { return m_instances; }
  const FRPatternTraitList& GetInstances() const { return m_instances; }
  // The members, seed included, empty positions not counted.
  int GetCount() const { return m_count; }

  int GetOwnsRuns() const { return m_ownsRuns; }
  int GetRunCount() const { return m_runCount; }
  // Run i's spacing (0 for an index outside the runs) and member list (i must be a run).
  double GetRunSpacing(int i) const;
  const FRPatternTraitList& GetRunList(int i) const;

 private:
  FRPatternInstanceTrait* m_seed = nullptr;
  FRPatternTraitList m_instances;
  int m_count = 0;
  int m_ownsRuns = 0;
  int m_runCount = 0;
  std::vector<double> m_runSpacings;
  std::vector<FRPatternTraitList> m_runLists;
};
