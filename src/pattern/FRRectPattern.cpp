/*
 * Fits the candidates to a grid through the seed. Run settles two directions and a spacing along
 * each, turns each offset into a whole (row, column) cell while dropping candidates off the grid,
 * and sorts by cell. BuildPattern lays out the cells found and answers either the whole grid, with
 * null for an empty cell, or a filled square. Rows count along the second direction and columns
 * along the first. From AssignCells on, a candidate's step is its index in m_cells, so CellOf must
 * not be used earlier.
 */
#include "pattern/FRRectPattern.h"

#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"

#include <algorithm>
#include <cmath>

namespace {

using fr::pattern::detail::IsZero;
using fr::pattern::detail::Copy3;
using fr::pattern::detail::AngleBetween;

using fr::pattern::detail::FitsPositions;
using fr::pattern::detail::RoundHalf;

// The quotient, the whole multiple and the deviation (a length) of a component along a
// direction of the given spacing; both sides compare |q| with the multiple.
struct Multiple {
  double q = 0.0;
  double m = 0.0;
  double deviation = 0.0;
};

// A component of 0.0301 on a spacing of 0.01 gives q = 3.01, m = 3 and a deviation of 0.0001. A
// component below FR_RESABS counts as exactly 0, so rounding noise gives it neither a sign nor a
// deviation.
Multiple MultipleOf(double component, double spacing, bool bothSides) {
  Multiple result;
  if (std::fabs(component) < FR_RESABS) return result;
  result.q = component / spacing;
  result.m = RoundHalf(result.q);
  result.deviation = ((bothSides ? std::fabs(result.q) : result.q) - result.m) * spacing;
  return result;
}

}  // namespace

FRRectPatternData::~FRRectPatternData() = default;

int FRRectPatternData::Accept(void*) { return 1; }

// Spacings are indexed from 0 but directions from 1: spacing 0 goes with direction 1, and spacing
// 1 with direction 2.
double FRRectPatternData::GetSpacing(int index) const {
  return index == 0 || index == 1 ? m_spacings[index] : 0.0;
}

void FRRectPatternData::SetSpacing(int index, double value) {
  if (index == 0 || index == 1) m_spacings[index] = value;
}

const double* FRRectPatternData::GetDirection(int which) const {
  if (which == 1) return m_direction1;
  if (which == 2) return m_direction2;
  return nullptr;
}

void FRRectPatternData::SetDirection(int which, const double direction[3]) {
  if (which == 1) Copy3(direction, m_direction1);
  if (which == 2) Copy3(direction, m_direction2);
}

// The count is passed apart from the list because the list may hold nulls for empty cells.
FRRectPattern::FRRectPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed,
                             int count, const double spacings[2], const double direction1[3],
                             const double direction2[3], int rowCount, int columnCount)
    : FRPattern(members, seed, count), m_rowCount(rowCount), m_columnCount(columnCount) {
  m_spacings[0] = spacings[0];
  m_spacings[1] = spacings[1];
  Copy3(direction1, m_direction1);
  Copy3(direction2, m_direction2);
}

FRRectPattern::~FRRectPattern() = default;

int FRRectPattern::Accept(void*) { return 1; }

double FRRectPattern::GetSpacing(int index) const {
  return index == 0 || index == 1 ? m_spacings[index] : 0.0;
}

const double* FRRectPattern::GetDirection(int which) const {
  if (which == 1) return m_direction1;
  if (which == 2) return m_direction2;
  return nullptr;
}

FRRectPatternAlgo::FRRectPatternAlgo(FRRectPatternData* data) : FRPatternAlgo(data) {
  if (!data) return;
  m_direction1 = FRUnitVector(data->GetDirection(1));
  m_direction2 = FRUnitVector(data->GetDirection(2));
  m_spacing1 = data->GetSpacing(0);
  m_spacing2 = data->GetSpacing(1);
  m_rowCount = data->GetRowCount();
  m_columnCount = data->GetColumnCount();
  // An end instance rules out both sides: the grid then runs from the seed towards that end.
  m_bothSides = data->GetEndInstance() ? 0 : data->GetBothSides();
}

FRRectPatternAlgo::~FRRectPatternAlgo() = default;

int FRRectPatternAlgo::Run(FRPattern*& out) {
  BuildInstances();
  SortByMeasure();
  if (!FindDirections() || !FindSpacings() || !AssignCells() || !CheckParameters() ||
      !SortByCells()) {
    return 0;
  }
  return BuildPattern(out);
}

// Removing candidates or sorting the working list does not disturb this lookup, because m_cells
// keeps its entries in place and the index travels with the candidate.
const std::pair<int, int>& FRRectPatternAlgo::CellOf(const FRPatternInstance* c) const {
  return m_cells[static_cast<std::size_t>(c->GetStep())];
}

// Takes the first candidate at a right angle to the known direction or, with skew allowed, one
// merely off its line. If there is none, found stays as it was and the grid may have a single
// direction.
void FRRectPatternAlgo::FindSecondDirection(const FRUnitVector& known, FRUnitVector& found) {
  const int skew = Data()->GetSkew();
  FRPatternInstance* second = TakeFirstMatching(0, [&](const FRPatternInstance* c) {
    const FRVector v = c->GetOffset();
    return perpendicular(known, v) || (skew && parallel(normalise(v), known) == 0);
  });
  if (second) found = normalise(second->GetOffset());
}

int FRRectPatternAlgo::FindDirections() {
  if (!m_data || m_working.empty()) return 0;
  FRPatternInstanceTrait* end = Data()->GetEndInstance();
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  FRVector diagonal;
  if (end && seed) diagonal = FRPosition(end->GetPosition()) - FRPosition(seed->GetPosition());
  const bool has1 = !IsZero(m_direction1);
  const bool has2 = !IsZero(m_direction2);
  if (has1 && !has2) {
    FindSecondDirection(m_direction1, m_direction2);
  } else if (has2 && !has1) {
    FindSecondDirection(m_direction2, m_direction1);
  } else if (!has1 && !has2) {
    // The first direction comes from a candidate that matches the seed and, when an end is given,
    // points less than a right angle away from the diagonal to it.
    auto first = std::find_if(m_working.begin(), m_working.end(), [&](FRPatternInstance* c) {
      return MatchesTranslated(*c) &&
             (!end || AngleBetween(normalise(c->GetOffset()), diagonal) < 1.570796326794895);
    });
    // Drops the candidates before the match, which puts it at the front, so the search for the
    // second direction starts at place 1. With no match the list becomes empty.
    m_working.erase(m_working.begin(), first);
    if (m_working.empty()) return 0;
    m_direction1 = normalise(m_working.front()->GetOffset());
    const double a = AngleBetween(diagonal, m_direction1);
    const int skew = Data()->GetSkew();
    FRPatternInstance* second = TakeFirstMatching(1, [&](const FRPatternInstance* c) {
      const FRVector v = c->GetOffset();
      if (!end) return perpendicular(m_direction1, v) || (skew && parallel(normalise(v), m_direction1) == 0);
      // The second direction must lie across the diagonal from the first, in the same plane. With
      // the diagonal 30 degrees from the first, a candidate at 90 fits, as 90 = 30 + 60; one at 20
      // does not, as 20 differs from 30 + 10.
      return std::fabs(AngleBetween(m_direction1, v) - (a + AngleBetween(diagonal, v))) < FR_RESABS &&
             (perpendicular(m_direction1, v) || skew);
    });
    if (second) m_direction2 = normalise(second->GetOffset());
  }
  // One direction is enough, for a single row or column.
  return IsZero(m_direction1) && IsZero(m_direction2) ? 0 : 1;
}

// The list is in order of measure, so the first candidate on the line is the nearest one and its
// distance becomes the spacing. The answer is 0.0 when no candidate lies there.
double FRRectPatternAlgo::FindSpacingAlong(const FRUnitVector& direction) {
  FRPatternInstance* along = TakeFirstMatching(0, [&](const FRPatternInstance* c) {
    const int sense = parallel(c->GetOffset(), direction);
    return m_bothSides ? sense != 0 : sense == 1;
  });
  return along ? std::fabs(along->GetMeasure()) : 0.0;
}

int FRRectPatternAlgo::FindSpacings() {
  // One given spacing stops the derivation of the other. A spacing of 0.02 along the first
  // direction and 0 along the second thus leads to a single row.
  if (m_spacing1 != 0.0 || m_spacing2 != 0.0) return 1;
  if (!IsZero(m_direction1)) m_spacing1 = FindSpacingAlong(m_direction1);
  if (m_spacing2 == 0.0 && !IsZero(m_direction2)) m_spacing2 = FindSpacingAlong(m_direction2);
  return 1;
}

int FRRectPatternAlgo::AssignCells() {
  const bool both = m_bothSides != 0;
  const double theta =
      IsZero(m_direction1) || IsZero(m_direction2) ? 0.0 : AngleBetween(m_direction1, m_direction2);
  // Zero when a direction is missing, in which case the plane test below passes the candidates on
  // to the later tests.
  const FRVector normal = m_direction1 * m_direction2;
  m_cells.clear();
  RemoveWorkingIf([&](FRPatternInstance* c) {
    const FRVector v = c->GetOffset();
    if (std::fabs(v % normal) > FR_RESABS) return true;
    const double a1 = AngleBetween(v, m_direction1);
    const double a2 = AngleBetween(v, m_direction2);
    // For opposed directions a1 + a2 is pi whatever the candidate's offset, so the sum test below
    // could not reject one. The candidate must lie on the shared line itself.
    if (std::fabs(theta - FR_PI) < FR_RESABS &&
        !((a1 < FR_RESABS && std::fabs(a2 - FR_PI) < FR_RESABS) ||
          (a2 < FR_RESABS && std::fabs(a1 - FR_PI) < FR_RESABS))) {
      return true;
    }
    // On one side the offset must lie between the two directions. With theta at 90 degrees, angles
    // of 30 and 60 pass, while 120 and 30 add up to 150 and fail.
    if (!both && std::fabs(a1 + a2 - theta) >= FR_RESABS) return true;

    double c1 = 0.0;
    double c2 = 0.0;
    // Dot products are not grid components when the directions are skewed: at 60 degrees, two
    // units along the first plus one along the second give a dot product of 2.5 with the first,
    // not 2.
    if (m_spacing1 != 0.0 && m_spacing2 != 0.0) {
      if (!v.GetComponentsAlongInclinedAxes(m_direction1, m_direction2, c1, c2)) return true;
    } else {
      c1 = v % m_direction1;
      c2 = v % m_direction2;
    }
    // With no spacing along one direction the candidate must lie on the other's line.
    auto onLine = [&](const FRUnitVector& direction) {
      const int sense = parallel(normalise(v), direction);
      return both ? sense != 0 : sense == 1;
    };
    // These stay 0 for a direction without spacing, which puts the candidate in row or column 0
    // and avoids a division by zero.
    Multiple along1;
    Multiple along2;
    if (m_spacing1 == 0.0) {
      if (!onLine(m_direction2)) return true;
    } else {
      along1 = MultipleOf(c1, m_spacing1, both);
    }
    if (m_spacing2 == 0.0) {
      if (!onLine(m_direction1)) return true;
    } else {
      along2 = MultipleOf(c2, m_spacing2, both);
    }
    if (!(std::fabs(along1.deviation) < m_tolerance && std::fabs(along2.deviation) < m_tolerance)) {
      return true;
    }
    // Tested before the casts, because converting a double that an int cannot hold is undefined.
    if (!FitsPositions(along1.m) || !FitsPositions(along2.m)) return true;
    int row = static_cast<int>(along2.m);
    int column = static_cast<int>(along1.m);
    // On both sides the multiple is a magnitude and the sign comes from the quotient: q = -2 gives
    // m = 2 and cell -2.
    if (both) {
      if (along2.q < 0.0) row = -row;
      if (along1.q < 0.0) column = -column;
    }
    // The size before the insertion is the index of the new cell, so these two lines must stay in
    // this order.
    c->SetStep(static_cast<double>(m_cells.size()));
    m_cells.emplace_back(row, column);
    return false;
  });

  if (FRPatternInstanceTrait* end = Data()->GetEndInstance()) {
    auto at = std::find_if(m_working.begin(), m_working.end(),
                           [end](const FRPatternInstance* c) { return c->GetTrait() == end; });
    // The end has to survive the grid tests, since its cell sets the counts: an end at (2, 3)
    // means 3 rows and 4 columns.
    if (at == m_working.end()) return 0;
    m_rowCount = CellOf(*at).first + 1;
    m_columnCount = CellOf(*at).second + 1;
  }
  // A count of 5 keeps 0 to 4 on one side and -2 to 2 on both. An even count on both sides keeps
  // no more than the odd one below it: 4 keeps -1 to 1.
  auto beyond = [both](int index, int count) {
    return both ? 2 * std::abs(index) + 1 > count : index + 1 > count;
  };
  // A negative count sets no limit.
  if (m_rowCount >= 0) {
    RemoveWorkingIf([&](FRPatternInstance* c) { return beyond(CellOf(c).first, m_rowCount); });
  }
  if (m_columnCount >= 0) {
    RemoveWorkingIf(
        [&](FRPatternInstance* c) { return beyond(CellOf(c).second, m_columnCount); });
  }
  return m_working.empty() ? 0 : 1;
}

int FRRectPatternAlgo::CheckParameters() { return KeepMatchingTranslated(); }

// Pairs compare by row and then by column, the order in which BuildPattern walks the grid.
int FRRectPatternAlgo::SortByCells() {
  SortWorking([this](const FRPatternInstance* a, const FRPatternInstance* b) {
    return CellOf(a) < CellOf(b);
  });
  return 1;
}

int FRRectPatternAlgo::BuildPattern(FRPattern*& out) {
  if (!m_data || m_working.empty()) return 0;
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  // Starting from 0 keeps the seed's cell (0, 0) inside the extent.
  int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
  for (const FRPatternInstance* c : m_working) {
    const auto& [row, column] = CellOf(c);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
  }
  const int rows = maxRow - minRow + 1;
  const int columns = maxColumn - minColumn + 1;
  // Multiplied as double, so that a large extent cannot overflow int before the comparison.
  if (static_cast<double>(rows) * columns > fr::pattern::detail::kMaxPatternPositions) return 0;
  if (m_rowCount == -1) m_rowCount = rows;
  if (m_columnCount == -1) m_columnCount = columns;

  // Every cell of the extent in row-major order; the candidates are in cell order already.
  std::vector<FRPatternInstanceTrait*> grid;
  seed->SetFirstStep(0.0);
  seed->SetSecondStep(0.0);
  // Moves through the sorted candidates once. Two candidates in one cell are both added, which
  // makes the grid longer than rows * columns.
  std::size_t k = 0;
  for (int r = minRow; r <= maxRow; ++r) {
    for (int col = minColumn; col <= maxColumn; ++col) {
      bool filled = false;
      if (r == 0 && col == 0) {
        grid.push_back(seed);
        filled = true;
      }
      for (; k < m_working.size() && CellOf(m_working[k]) == std::make_pair(r, col); ++k) {
        FRPatternInstanceTrait* trait = m_working[k]->GetTrait();
        trait->SetFirstStep(r);
        trait->SetSecondStep(col);
        grid.push_back(trait);
        filled = true;
      }
      if (!filled) grid.push_back(nullptr);
    }
  }
  const int entries = static_cast<int>(grid.size());
  double spacings[2] = {m_spacing1, m_spacing2};
  const double* direction1 = m_direction1.get_coords();
  const double* direction2 = m_direction2.get_coords();

  // More entries than candidates plus the seed means that some cell is null.
  if (!Data()->GetKeepGaps() && entries > static_cast<int>(m_working.size()) + 1) {
    // The largest filled square from the grid's first cell: an empty cell blocks every
    // cell below and right of it.
    if (entries != rows * columns) return 0;
    std::vector<char> blocked(grid.size(), 0);
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < columns; ++col) {
        const std::size_t at = static_cast<std::size_t>(r * columns + col);
        blocked[at] = !grid[at] || (r > 0 && blocked[at - static_cast<std::size_t>(columns)]) ||
                      (col > 0 && blocked[at - 1]);
      }
    }
    int side = 0;
    // The diagonal is enough to test, since a blocked (n, n) means an empty cell somewhere in rows
    // and columns 0 to n. In a 3 by 4 grid whose one gap is (2, 2), side stops at 2 and the
    // pattern has 4 members.
    while (side < rows && side < columns &&
           !blocked[static_cast<std::size_t>(side * columns + side)]) {
      ++side;
    }
    if (side < 2) return 0;
    FRPatternTraitList square;
    for (int r = 0; r < side; ++r) {
      for (int col = 0; col < side; ++col) square.append(grid[static_cast<std::size_t>(r * columns + col)]);
    }
    out = new FRRectPattern(square, seed, side * side, spacings, direction1, direction2, side, side);
    return 1;
  }

  // Fewer than two rows leave no distance between rows to report, and likewise for columns.
  if (m_rowCount < 2) spacings[1] = m_spacing2 = 0.0;
  if (m_columnCount < 2) spacings[0] = m_spacing1 = 0.0;
  // A requested count larger than the extent found fails here: 3 rows of 4 asked for but 2 found
  // gives 12 against 8 entries.
  if (static_cast<double>(m_rowCount) * m_columnCount != entries) return 0;

  // Row by row; on both sides the copy stops before the first row without a member.
  FRPatternTraitList members;
  int count = 0;
  int rowsCopied = 0;
  for (int r = 0; r < m_rowCount; ++r) {
    const std::size_t from = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columnCount);
    const auto rowBegin = grid.begin() + static_cast<std::ptrdiff_t>(from);
    const auto rowEnd = rowBegin + m_columnCount;
    if (m_bothSides && std::none_of(rowBegin, rowEnd, [](auto* t) { return t != nullptr; })) break;
    for (auto it = rowBegin; it != rowEnd; ++it) {
      members.append(*it);
      // Nulls keep their place in the list but are not counted as members.
      if (*it) ++count;
    }
    ++rowsCopied;
  }
  out = new FRRectPattern(members, seed, count, spacings, direction1, direction2,
                          m_bothSides ? rowsCopied : m_rowCount, m_columnCount);
  return 1;
}
