#pragma once

// The optimal linear search: every linear pattern among candidates that may hold several
// patterns and strays. All pairs of candidates are grouped by equal or opposite offset;
// from the most populated group down, each pair of still free candidates seeds a basic
// linear search (both sides, the pair's offset as direction and spacing) over the free
// candidates, and each pattern accepted claims its members (claim mark -1).

#include "pattern/FRInputPatternData.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/OptimalPatternAlgo.h"

class FRLinearPatternDataOptimal : public FRInputPatternData {
 public:
  FRLinearPatternDataOptimal() = default;
  FRLinearPatternDataOptimal(const FRLinearPatternDataOptimal& other) = default;
  FRLinearPatternDataOptimal& operator=(const FRLinearPatternDataOptimal& other) = default;
  ~FRLinearPatternDataOptimal() override;

  int Accept(void* argument) override;

  // 1 drops patterns of fewer members than the minimum count; 2 stops at the first group
  // smaller than the largest; any other value accepts every pattern and tries every group.
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMinimumCount() const { return m_minimumCount; }
  void SetMinimumCount(int count) { m_minimumCount = count; }
  // Passed on to every basic search.
  int GetRenumber() const { return m_renumber; }
  void SetRenumber(int flag) { m_renumber = flag; }

 private:
  int m_mode = 0;
  int m_minimumCount = 0;
  int m_renumber = 0;
};

class FRLinearPatternAlgoOptimal : public fr::pattern::OptimalPatternAlgo<FRLinearPattern> {
 public:
  explicit FRLinearPatternAlgoOptimal(FRLinearPatternDataOptimal* data);
  ~FRLinearPatternAlgoOptimal() override;

  int GroupPairs() override;
  int SearchGroups(AFRList<FRLinearPattern*>& results) override;

 private:
  int m_mode = 0;
  int m_minimumCount = 0;
  int m_renumber = 0;
};
