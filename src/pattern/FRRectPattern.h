#pragma once

// The rectangular search: which candidates lie on a grid through the seed spanned by two
// directions with a spacing each. A candidate's cell is (row, column) = (its step along
// direction 2, its step along direction 1); the seed's cell is (0, 0).

#include "pattern/FRInputPatternData.h"
#include "pattern/FRPattern.h"
#include "pattern/FRPatternAlgo.h"

#include <utility>
#include <vector>

class FRRectPatternData : public FRInputPatternData {
 public:
  FRRectPatternData() = default;
  FRRectPatternData(const FRRectPatternData& other) = default;
  FRRectPatternData& operator=(const FRRectPatternData& other) = default;
  ~FRRectPatternData() override;

  int Accept(void* argument) override;

  // Index 0 along direction 1, 1 along direction 2 (metres); 0 lets the search find it.
  double GetSpacing(int index) const;
  void SetSpacing(int index, double value);
  const double* GetSpacings() const { return m_spacings; }
  // which 1 or 2; null for any other value. Any length; zero lets the search find it.
  const double* GetDirection(int which) const;
  void SetDirection(int which, const double direction[3]);
  void SetDirection1(const double direction[3]) { SetDirection(1, direction); }
  void SetDirection2(const double direction[3]) { SetDirection(2, direction); }
  // The grid's last cell: it fixes the counts and turns the both-sides flag off.
  FRPatternInstanceTrait* GetEndInstance() const { return m_endInstance; }
  void SetEndInstance(FRPatternInstanceTrait* end) { m_endInstance = end; }
  // Positions along direction 2 (rows) and direction 1 (columns); -1 lets the search count.
  int GetRowCount() const { return m_rowCount; }
  void SetRowCount(int count) { m_rowCount = count; }
  int GetColumnCount() const { return m_columnCount; }
  void SetColumnCount(int count) { m_columnCount = count; }
  // 1 accepts a second direction that is merely not parallel to the first.
  int GetSkew() const { return m_skew; }
  void SetSkew(int flag) { m_skew = flag; }
  // 0 replaces a grid with empty cells by its largest filled square.
  int GetKeepGaps() const { return m_keepGaps; }
  void SetKeepGaps(int flag) { m_keepGaps = flag; }
  int GetBothSides() const { return m_bothSides; }
  void SetBothSides(int flag) { m_bothSides = flag; }

 private:
  double m_spacings[2] = {0.0, 0.0};
  double m_direction1[3] = {0.0, 0.0, 0.0};
  double m_direction2[3] = {0.0, 0.0, 0.0};
  FRPatternInstanceTrait* m_endInstance = nullptr;
  int m_rowCount = -1;
  int m_columnCount = -1;
  int m_skew = 0;
  int m_keepGaps = 1;
  int m_bothSides = 0;
};

class FRRectPattern : public FRPattern {
 public:
  FRRectPattern() = default;
  // Members in row-major order (rows along direction 2, columns along direction 1).
  FRRectPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed, int count,
                const double spacings[2], const double direction1[3], const double direction2[3],
                int rowCount, int columnCount);
  FRRectPattern(const FRRectPattern& other) = default;
  FRRectPattern& operator=(const FRRectPattern& other) = default;
  ~FRRectPattern() override;

  int GetPatternType() const override { return 2; }
  int Accept(void* argument) override;

  // Index 0 along direction 1, 1 along direction 2; 0 for any other index.
  double GetSpacing(int index) const;
  // which 1 or 2; null for any other value.
  const double* GetDirection(int which) const;
  int GetRowCount() const { return m_rowCount; }
  int GetColumnCount() const { return m_columnCount; }

 private:
  double m_spacings[2] = {0.0, 0.0};
  double m_direction1[3] = {0.0, 0.0, 0.0};
  double m_direction2[3] = {0.0, 0.0, 0.0};
  int m_rowCount = 0;
  int m_columnCount = 0;
};

class FRRectPatternAlgo : public FRPatternAlgo {
 public:
  explicit FRRectPatternAlgo(FRRectPatternData* data);
  ~FRRectPatternAlgo() override;

  // The whole search: 1 with a new pattern in out, else 0 (out untouched).
  [[nodiscard]] int Run(FRPattern*& out);

  double GetSpacing(int index) const { return index == 0 ? m_spacing1 : m_spacing2; }
  const FRUnitVector& GetDirection(int which) const {
    return which == 2 ? m_direction2 : m_direction1;
  }
  int GetRowCount() const { return m_rowCount; }
  int GetColumnCount() const { return m_columnCount; }

  int FindDirections();
  int CheckParameters();
  int AssignCells();
  int FindSpacings();
  int SortByCells();
  int BuildPattern(FRPattern*& out);

 private:
  using CellTable = std::vector<std::pair<int, int>>;

  FRRectPatternData* Data() const { return static_cast<FRRectPatternData*>(m_data); }
  // The cell of a candidate (its step indexes the cell table).
  const std::pair<int, int>& CellOf(const FRPatternInstance* c) const;
  // Takes direction 2 (or 1) from the first matching candidate at right angles to the
  // other direction (or, with the skew flag, merely not parallel to it).
  void FindSecondDirection(const FRUnitVector& known, FRUnitVector& found);
  // The spacing along a direction: the distance of the first matching candidate along it.
  double FindSpacingAlong(const FRUnitVector& direction);

  double m_spacing1 = 0.0;
  double m_spacing2 = 0.0;
  FRUnitVector m_direction1;
  FRUnitVector m_direction2;
  int m_rowCount = -1;
  int m_columnCount = -1;
  CellTable m_cells;
  int m_bothSides = 0;
};
