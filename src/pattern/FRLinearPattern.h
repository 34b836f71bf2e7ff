#pragma once

// The linear search: which candidates lie on one line through the seed at whole multiples
// of one spacing, on one side of the seed or on both, and are the seed's feature.

#include "pattern/FRInputPatternData.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternAlgo.h"

class FRLinearPatternData : public FRInputPatternData {
 public:
  FRLinearPatternData() = default;
  FRLinearPatternData(const FRLinearPatternData& other) = default;
  FRLinearPatternData& operator=(const FRLinearPatternData& other) = default;
  ~FRLinearPatternData() override;

  int Accept(void* argument) override;

  // Distance between neighbouring members (metres); 0 lets the search find it.
  double GetSpacing() const { return m_spacing; }
  void SetSpacing(double spacing) { m_spacing = spacing; }
  // Any length; the zero vector lets the search find it.
  const double* GetDirection() const { return m_direction; }
  void SetDirection(const double direction[3]);
  // The most consecutive missing positions the pattern may bridge; -1 for no limit.
  int GetGapLimit() const { return m_gapLimit; }
  void SetGapLimit(int limit) { m_gapLimit = limit; }
  // How many candidates (nearest first) the pattern may take; -1 for no limit.
  int GetCount() const { return m_count; }
  void SetCount(int count) { m_count = count; }
  // The last member: it gives the direction and the count.
  FRPatternInstanceTrait* GetEndInstance() const { return m_endInstance; }
  void SetEndInstance(FRPatternInstanceTrait* end) { m_endInstance = end; }
  int GetBothSides() const { return m_bothSides; }
  void SetBothSides(int flag) { m_bothSides = flag; }
  // Renumbers the result so that it starts at its first member (see Renumber).
  int GetRenumber() const { return m_renumber; }
  void SetRenumber(int flag) { m_renumber = flag; }

 private:
  double m_spacing = 0.0;
  double m_direction[3] = {0.0, 0.0, 0.0};
  int m_gapLimit = -1;
  int m_count = -1;
  FRPatternInstanceTrait* m_endInstance = nullptr;
  int m_bothSides = 0;
  int m_renumber = 0;
};

class FRLinearPattern : public FRPattern {
 public:
  FRLinearPattern() = default;
  FRLinearPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed, int count,
                  double spacing, const double direction[3]);
  // Variable-spacing form: runs of equal spacing; the spacing is 0.
  FRLinearPattern(std::vector<FRPatternTraitList> runLists, FRPatternInstanceTrait* seed,
                  const double direction[3], int ownsRuns, int runCount,
                  std::vector<double> runSpacings, int count);
  FRLinearPattern(const FRLinearPattern& other) = default;
  FRLinearPattern& operator=(const FRLinearPattern& other) = default;
  ~FRLinearPattern() override;

  int GetPatternType() const override { return 1; }
  int Accept(void* argument) override;

  double GetSpacing() const { return m_spacing; }
  // The unit direction the search used.
  const double* GetDirection() const { return m_direction; }

 private:
  double m_spacing = 0.0;
  double m_direction[3] = {0.0, 0.0, 0.0};
};

class FRLinearPatternAlgo : public FRPatternAlgo {
 public:
  explicit FRLinearPatternAlgo(FRLinearPatternData* data);
  ~FRLinearPatternAlgo() override;

  // The whole search: 1 with a new pattern in out, else 0 (out untouched).
  [[nodiscard]] int Run(FRPattern*& out);

  double GetSpacing() const { return m_spacing; }
  const FRUnitVector& GetDirection() const { return m_direction; }

  int SortByStep();
  int CheckParameters();
  int FindSpacing();
  int BuildPattern(FRPattern*& out);
  int FindDirection();
  int AssignSteps();

 private:
  FRLinearPatternData* Data() const { return static_cast<FRLinearPatternData*>(m_data); }
  // |d - n s| < tol with n the nearest whole multiple: the candidate at distance d lies
  // on a multiple of the spacing. The deviation is a length.
  bool OnWholeMultiple(double distance) const;
  int BuildWholeMultiplePattern(FRPattern*& out);
  int BuildVariablePattern(FRPattern*& out);

  double m_spacing = 0.0;
  FRUnitVector m_direction;
  int m_count = -1;
  int m_bothSides = 0;
  int m_renumber = 0;
};

// Makes a pattern's member list one-sided, starting at its member of lowest first step:
// the non-null members are sorted by first step and renumbered 0, 1, ... with a null entry
// for every missing whole step. The list and the seed change only when the renumbered list
// has as many entries as the list; nothing happens for fewer than 2 entries or a null seed.
void Renumber(FRPatternTraitList& list, FRPatternInstanceTrait*& seed);
