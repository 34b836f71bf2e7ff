#pragma once

// The optimal rectangular search: every rectangular pattern among candidates that may
// hold several patterns and strays. Pairs are formed and grouped as by the optimal linear
// search; each pair of free candidates is joined by the first free pair at right angles
// to it (or, with the skew flag, not parallel to it) that shares a candidate with it, and
// the two seed a basic rectangular search on both sides over the free candidates. Each
// pattern accepted claims its members (claim mark -1).

#include "pattern/FRInputPatternData.h"
#include "pattern/OptimalPatternAlgo.h"
#include "pattern/FRRectPattern.h"

class FRRectPatternDataOptimal : public FRInputPatternData {
 public:
  FRRectPatternDataOptimal() = default;
  FRRectPatternDataOptimal(const FRRectPatternDataOptimal& other) = default;
  FRRectPatternDataOptimal& operator=(const FRRectPatternDataOptimal& other) = default;
  ~FRRectPatternDataOptimal() override;

  int Accept(void* argument) override;

  // 1 drops patterns with fewer rows or columns than the minimums; 2 stops at the first
  // group smaller than the largest; any other value accepts every pattern.
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMinimumRowCount() const { return m_minimumRowCount; }
  void SetMinimumRowCount(int count) { m_minimumRowCount = count; }
  int GetMinimumColumnCount() const { return m_minimumColumnCount; }
  void SetMinimumColumnCount(int count) { m_minimumColumnCount = count; }
  // 1 lets the second pair be any pair not parallel to the first.
  int GetSkew() const { return m_skew; }
  void SetSkew(int flag) { m_skew = flag; }

 private:
  int m_mode = 0;
  int m_minimumRowCount = 0;
  int m_minimumColumnCount = 0;
  int m_skew = 0;
};

class FRRectPatternAlgoOptimal : public fr::pattern::OptimalPatternAlgo<FRRectPattern> {
 public:
  explicit FRRectPatternAlgoOptimal(FRRectPatternDataOptimal* data);
  ~FRRectPatternAlgoOptimal() override;

  int GroupPairs() override;
  // Also lists the pairs of each candidate, for finding second pairs.
  int SortGroups() override;
  int SearchGroups(AFRList<FRRectPattern*>& results) override;

 private:
  // The first pair, in the order of the sorted groups, that crosses direction g as the
  // skew flag allows, has both candidates free and shares a candidate with the pair p;
  // -1 when there is none.
  int FindSecondPair(int p, const FRVector& g) const;

  int m_mode = 0;
  int m_minimumRowCount = 0;
  int m_minimumColumnCount = 0;
  int m_skew = 0;
};
