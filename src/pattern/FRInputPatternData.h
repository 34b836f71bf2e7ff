#pragma once

// The candidates and settings of one pattern search; each kind derives its own data.

#include "pattern/FRPatternInstance.h"

class FRInputPatternData {
 public:
  FRInputPatternData();
  FRInputPatternData(const FRInputPatternData& other) = default;
  FRInputPatternData& operator=(const FRInputPatternData& other) = default;
  virtual ~FRInputPatternData();

  // When set, instances need not lie at whole multiples of one spacing (see each kind).
  int GetVariableSpacing() const { return m_variableSpacing; }
  void SetVariableSpacing(int flag) { m_variableSpacing = flag; }

  // The seed; chosen by ChooseSeed and kept the first time it is asked while unset.
  virtual FRPatternInstanceTrait* GetSeed();
  virtual int Accept(void* argument);
  // The instance with the smallest x, then the smallest y (exact comparisons); when an
  // instance ties the best so far in both, the one with the smallest z instead. Null for
  // an empty list. Null entries are passed over.
  virtual FRPatternInstanceTrait* ChooseSeed();
  virtual void SetSeed(FRPatternInstanceTrait* seed);
  // Replaces the candidates by a copy of the list (nothing when given its own list).
  virtual void SetInstances(const FRPatternTraitList& instances);
  virtual FRPatternTraitList& GetInstances();
  // Default FR_RESABS (metres).
  virtual double GetTolerance() const;
  virtual void SetTolerance(double tolerance);

 private:
  FRPatternInstanceTrait* m_seed = nullptr;
  FRPatternTraitList m_instances;
  double m_tolerance;
  int m_variableSpacing = 0;
};
