// Each pattern search on 10, 100 and 1000 alike candidates laid out as the search expects
// (a row, a grid, a bolt circle, mirrored pairs); the per_instance counter is the time per
// candidate.

#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRFeatureParameter.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRMirrorPattern.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRPolarPattern.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The least a candidate needs for the searches: a fixed position and a parameter object. It owns
// both and hands out plain pointers, so it must outlive any list or search data that refers to it.
class BenchTrait : public FRPatternInstanceTrait {
 public:
  explicit BenchTrait(const FRPosition& p) {
    for (int i = 0; i < 3; ++i) m_position[i] = p[i];
    FRParamDoubleList sizes;
    // Each candidate gets the same single size, so the parameters give a search no reason to tell
    // them apart and only the positions differ.
    sizes.append(0.004);
    m_parameter = std::make_unique<FRPatternFeatureParameter>(&sizes, nullptr, nullptr, nullptr);
  }
  const double* GetPosition() const override { return m_position; }
  FRFeatureParameter* GetFeatureParameter() const override { return m_parameter.get(); }

 private:
  double m_position[3];
  std::unique_ptr<FRFeatureParameter> m_parameter;
};

using Traits = std::vector<std::unique_ptr<BenchTrait>>;

// The list holds borrowed pointers; the traits stay owned by the vector passed in, which has to
// live as long as the list is used.
FRPatternTraitList ListOf(const Traits& traits) {
  FRPatternTraitList list;
  for (const auto& t : traits) list.append(t.get());
  return list;
}

// Candidates 10 mm apart along x from the origin, the direction and spacing that BM_LinearBasic
// states to its search.
Traits Row(int n) {
  Traits traits;
  for (int i = 0; i < n; ++i) traits.push_back(std::make_unique<BenchTrait>(FRPosition(0.01 * i, 0, 0)));
  return traits;
}

// As square a grid as n allows: 2 x 5, 10 x 10, 25 x 40.
Traits Grid(int n) {
  // Starts at the whole part of the square root and steps down to the nearest divisor: for 1000 it
  // goes from 31 to 25, giving 25 rows of 40. It ends at 1 at the latest, so a prime n becomes a
  // single row; n must be at least 1.
  int rows = static_cast<int>(std::sqrt(static_cast<double>(n)));
  while (n % rows != 0) --rows;
  Traits traits;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < n / rows; ++c) {
      // Columns are 10 mm apart along x and rows 15 mm along y; BM_RectBasic passes the same two
      // spacings, so a change here must be made there too.
      traits.push_back(std::make_unique<BenchTrait>(FRPosition(0.01 * c, 0.015 * r, 0)));
    }
  }
  return traits;
}

// A circle of radius 1 m keeps 1000 holes 6 mm apart.
Traits Circle(int n) {
  Traits traits;
  for (int i = 0; i < n; ++i) {
    // Dividing by n rather than n - 1 keeps the last candidate one step short of the first: 10
    // candidates stand at 0, 36, ... 324 degrees, with none doubled at 360.
    const double a = 2.0 * FR_PI * i / n;
    traits.push_back(std::make_unique<BenchTrait>(FRPosition(std::cos(a), std::sin(a), 0)));
  }
  return traits;
}

// The rate n * iterations / time is inverted, which leaves seconds per candidate: 1000 candidates
// in 2 ms per iteration show as 2 microseconds. Equal figures across the sizes mean linear cost.
void Finish(benchmark::State& state, int n) {
  state.counters["per_instance"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// The optimal searches return a list of patterns the caller deletes. The pointers stay in the list
// afterwards, so it must not be read again.
template <class Pattern>
void DeleteAll(AFRList<Pattern*>& patterns) {
  for (int i = 0; i < patterns.num_entry(); ++i) delete patterns[i];
}

// The basic search is told the seed, direction and spacing and returns one pattern. The candidates
// are made once, while filling the search data and deleting the result fall inside the timed loop.
void BM_LinearBasic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Row(n);
  const double x[3] = {1, 0, 0};
  for (auto _ : state) {
    FRLinearPatternData data;
    data.SetSeed(traits[0].get());
    data.SetInstances(ListOf(traits));
    data.SetDirection(x);
    data.SetSpacing(0.01);
    data.SetBothSides(1);
    // Starting from null makes the delete below harmless when the search sets no pattern.
    FRPattern* pattern = nullptr;
    (void)FRRecognizeLinearPattern(&data, pattern);
    benchmark::DoNotOptimize(pattern);
    delete pattern;
  }
  Finish(state, n);
}

// Here the search gets the candidates alone, with no seed, direction or spacing, and may return
// several patterns.
void BM_LinearOptimal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Row(n);
  for (auto _ : state) {
    FRLinearPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRLinearPattern*> patterns;
    (void)FRRecognizeLinearPatternOptimal(&data, patterns);
    DeleteAll(patterns);
  }
  Finish(state, n);
}

void BM_RectBasic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Grid(n);
  const double x[3] = {1, 0, 0};
  const double y[3] = {0, 1, 0};
  for (auto _ : state) {
    // The search data is rebuilt in each iteration, so no iteration starts from what an earlier
    // search left in it.
    FRRectPatternData data;
    data.SetSeed(traits[0].get());
    data.SetInstances(ListOf(traits));
    data.SetDirection1(x);
    data.SetDirection2(y);
    // Index 0 goes with the first direction (columns along x), index 1 with the second (rows along
    // y).
    data.SetSpacing(0, 0.01);
    data.SetSpacing(1, 0.015);
    data.SetBothSides(1);
    FRPattern* pattern = nullptr;
    (void)FRRecognizeRectPattern(&data, pattern);
    delete pattern;
  }
  Finish(state, n);
}

void BM_RectOptimal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Grid(n);
  for (auto _ : state) {
    FRRectPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRRectPattern*> patterns;
    (void)FRRecognizeRectPatternOptimal(&data, patterns);
    DeleteAll(patterns);
  }
  Finish(state, n);
}

// Only a seed and the candidates are given; the centre, axis and angle of the circle are not
// passed in.
void BM_CircBasic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Circle(n);
  for (auto _ : state) {
    FRCircPatternData data;
    data.SetSeed(traits[0].get());
    data.SetInstances(ListOf(traits));
    FRCircPattern* pattern = nullptr;
    (void)FRRecognizeCircPattern(&data, pattern);
    delete pattern;
  }
  Finish(state, n);
}

void BM_CircOptimal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Circle(n);
  for (auto _ : state) {
    FRCircPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRCircPattern*> patterns;
    (void)FRRecognizeCircPatternOptimal(&data, patterns);
    DeleteAll(patterns);
  }
  Finish(state, n);
}

// Runs on the same circle as the circular searches, so its figures can be set beside theirs.
void BM_Polar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits traits = Circle(n);
  for (auto _ : state) {
    FRPolarPatternData data;
    data.SetSeed(traits[0].get());
    data.SetInstances(ListOf(traits));
    FRPolarPattern* pattern = nullptr;
    (void)FRRecognizePolarPattern(&data, pattern);
    delete pattern;
  }
  Finish(state, n);
}

void BM_Mirror(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Traits left;
  Traits right;
  // The argument counts candidates on both sides together, so 10 makes five pairs; it should be
  // even for the counter to divide by the real number.
  for (int i = 0; i < n / 2; ++i) {
    const double y = 0.01 * i;
    // The distance from the plane cycles through seven steps of 1 mm, so neither side is a
    // straight row. Pair 8 lies at x = -0.051 and 0.051 with y = 0.08, an exact reflection in the
    // plane x = 0 given to the search.
    left.push_back(std::make_unique<BenchTrait>(FRPosition(-0.05 - 0.001 * (i % 7), y, 0)));
    right.push_back(std::make_unique<BenchTrait>(FRPosition(0.05 + 0.001 * (i % 7), y, 0)));
  }
  const double origin[3] = {0, 0, 0};
  const double normal[3] = {1, 0, 0};
  for (auto _ : state) {
    FRMirrorPatternData data;
    data.AppendFirstSide(ListOf(left));
    data.AppendSecondSide(ListOf(right));
    data.SetPlanePoint(origin);
    data.SetPlaneNormal(normal);
    FRMirrorPattern* pattern = nullptr;
    (void)FRRecognizeMirrorPattern(&data, pattern);
    delete pattern;
  }
  Finish(state, n);
}

}  // namespace

BENCHMARK(BM_LinearBasic)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_LinearOptimal)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_RectBasic)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_RectOptimal)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CircBasic)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CircOptimal)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Polar)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Mirror)->Arg(10)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
