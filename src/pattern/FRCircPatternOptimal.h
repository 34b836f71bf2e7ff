#pragma once

// The optimal circular search: every circular pattern among candidates that may hold
// several patterns and strays. All pairs of candidates are grouped by distance; group by
// group (largest first), the first candidate of each pair of free candidates seeds a basic
// circular search (two-sided steps) over the free candidates, and each pattern accepted
// claims its members (claim mark -1).

#include "pattern/FRCircPattern.h"
#include "pattern/FRInputPatternData.h"
#include "pattern/OptimalPatternAlgo.h"

class FRCircPatternDataOptimal : public FRInputPatternData {
 public:
  FRCircPatternDataOptimal() = default;
  FRCircPatternDataOptimal(const FRCircPatternDataOptimal& other) = default;
  FRCircPatternDataOptimal& operator=(const FRCircPatternDataOptimal& other) = default;
  ~FRCircPatternDataOptimal() override;

  int Accept(void* argument) override;

  // 0 accepts every pattern; 1 drops patterns below the minimum count; 2 keeps only the
  // largest group size that yields a pattern and checks each pattern's spacing against
  // the pair that seeded it.
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMinimumCount() const { return m_minimumCount; }
  void SetMinimumCount(int count) { m_minimumCount = count; }
  // The pattern axis when known: a zero direction means none is given.
  const double* GetAxisDirection() const { return m_axisDirection; }
  void SetAxisDirection(const double direction[3]);
  const double* GetAxisPoint() const { return m_axisPoint; }
  void SetAxisPoint(const double point[3]);

 private:
  int m_mode = 0;
  int m_minimumCount = 0;
  double m_axisDirection[3] = {0.0, 0.0, 0.0};
  double m_axisPoint[3] = {0.0, 0.0, 0.0};
};

class FRCircPatternAlgoOptimal : public fr::pattern::OptimalPatternAlgo<FRCircPattern> {
 public:
  explicit FRCircPatternAlgoOptimal(FRCircPatternDataOptimal* data);
  ~FRCircPatternAlgoOptimal() override;

  int GroupPairs() override;
  int SearchGroups(AFRList<FRCircPattern*>& results) override;

 private:
  int m_mode = 0;
  int m_minimumCount = 0;
  FRUnitVector m_axisDirection;
  FRPosition m_axisPoint;
};
