// Budgets of work for the modelling library's open-ended operations: a face deletion and a
// boolean over their budgets fail as any failure of theirs does, leaving the body as it was,
// and succeed again with their budgets back; a shared budget caps what the calls under it get;
// an operation that stalls is given up on: a child process is killed, a worker thread ends
// in its own time, bounded in number; a child gives back what a thread would.

#include "KernelTestSupport.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/IsolatedWorkFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The counterbored block of the face deletion tests.
constexpr double kDx = 0.1, kDy = 0.06, kDz = 0.03, kX = 0.05, kY = 0.03;
constexpr double kR = 0.005, kCbR = 0.009, kCbDepth = 0.008;

class Budget : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    FR_KERNEL_set_budget_scale(1.0);
    body_ = makeCounterboredBlock(kDx, kDy, kDz, kX, kY, kR, kCbR, kCbDepth);
    ASSERT_NE(body_, 0);
    hole_ = {faceAt(body_, kX + kR, kY, kDz / 2), faceAt(body_, kX + kCbR, kY, kDz - 0.004),
             faceAt(body_, kX + 0.007, kY, kDz - kCbDepth)};
    for (int f : hole_) ASSERT_NE(f, 0);
  }
  void TearDown() override { FR_KERNEL_set_budget_scale(1.0); }

  PK_ERROR_code_t deleteHole() {
    int n = 0;
    PK_BODY_t* bodies = nullptr;
    PK_TOKEN_t* checks = nullptr;
    const PK_ERROR_code_t err =
        PK_FACE_delete(static_cast<int>(hole_.size()), hole_.data(), PK_FACE_heal_grow,
                       PK_LOGICAL_false, PK_LOGICAL_true, &n, &bodies, &checks);
    PK_MEMORY_free(bodies);
    PK_MEMORY_free(checks);
    return err;
  }

  PK_BODY_t body_ = 0;
  std::vector<int> hole_;
};

TEST_F(Budget, AFaceDeletionOverItsBudgetFailsAndLeavesTheBody) {
  const std::vector<int> before = allTags(body_);
  const double volume = volumeOf(body_);
  const int stops = FR_KERNEL_ask_budget_stops();
  FR_KERNEL_set_budget_scale(1e-9);
  EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
  EXPECT_GT(FR_KERNEL_ask_budget_stops(), stops);
  EXPECT_EQ(allTags(body_), before);
  EXPECT_NEAR(volumeOf(body_), volume, 1e-15);
  EXPECT_EQ(brokenInvariant(body_), "");
  // With its budget back, the same deletion heals the block whole.
  FR_KERNEL_set_budget_scale(1.0);
  ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(body_), kDx * kDy * kDz, 1e-12);
}

TEST_F(Budget, ABooleanOverItsBudgetFailsAndLeavesBothBodies) {
  const PK_BODY_t tool = makeBlock(0.02, 0.02, 0.05);
  ASSERT_NE(tool, 0);
  const std::vector<int> target = allTags(body_), tools = allTags(tool);
  FR_KERNEL_set_budget_scale(1e-9);
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_subtract;
  PK_TOPOL_track_r_t tracking{};
  PK_boolean_r_t results{};
  EXPECT_NE(PK_BODY_boolean_2(body_, 1, &tool, &options, &tracking, &results), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body_), target);
  EXPECT_EQ(allTags(tool), tools);
  FR_KERNEL_set_budget_scale(1.0);
  EXPECT_EQ(subtracted(body_, tool), body_);
  EXPECT_LT(volumeOf(body_), kDx * kDy * kDz);
}

// A budget opened for a small body holds the calls under it to what it has, whatever their
// own budgets; once it is closed they get their own again.
TEST_F(Budget, ASharedBudgetCapsTheCallsUnderIt) {
  const PK_BODY_t small = makeBlock(0.01, 0.01, 0.01);
  FR_KERNEL_set_budget_scale(1e-9);
  ASSERT_EQ(FR_KERNEL_open_budget(small), PK_ERROR_no_errors);
  FR_KERNEL_set_budget_scale(1.0);
  const std::vector<int> before = allTags(body_);
  EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
  EXPECT_EQ(allTags(body_), before);
  ASSERT_EQ(FR_KERNEL_close_budget(), PK_ERROR_no_errors);
  EXPECT_EQ(deleteHole(), PK_ERROR_no_errors);
}

// An operation stopped for its budget ends the shared budget round it: the same deletion
// tried again under it gets nothing, though the scale is back; once it is closed, it goes.
TEST_F(Budget, AStopEndsTheSharedBudgetRoundIt) {
  ASSERT_EQ(FR_KERNEL_open_budget(body_), PK_ERROR_no_errors);
  FR_KERNEL_set_budget_scale(1e-9);
  EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
  FR_KERNEL_set_budget_scale(1.0);
  EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
  ASSERT_EQ(FR_KERNEL_close_budget(), PK_ERROR_no_errors);
  EXPECT_EQ(deleteHole(), PK_ERROR_no_errors);
}

// A new curve for an edge of a cylinder swept from a circle, a B-curve, is projected onto it
// by an approximation that reports no progress of its own (a true cylinder's points are found
// in closed form instead): over its budget the change fails and the body stays as it was;
// with its budget back it goes through.
TEST_F(Budget, ACurveProjectionOverItsBudgetFailsAndLeavesTheBody) {
  const double r = 0.02, h = 0.05;
  const PK_BODY_t body = makeHalfCylinderToSeam(r, h, true);
  ASSERT_NE(body, 0);
  const PK_EDGE_t edge = edgeAt(body, -r, 0, h / 2);
  ASSERT_NE(edge, 0);
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  const PK_VECTOR_t a = positionOf(ends[0]), b = positionOf(ends[1]);
  const auto replace = [&] {
    const PK_POINT_t points[2] = {makePoint(a.coord[0], a.coord[1], a.coord[2]),
                                  makePoint(b.coord[0], b.coord[1], b.coord[2])};
    const PK_CURVE_t line = makeLine(-r, 0, a.coord[2], 0, 0, b.coord[2] > a.coord[2] ? 1 : -1);
    PK_BCURVE_t bcurve = 0;
    const PK_INTERVAL_t along{{0.0, h}};
    if (PK_CURVE_make_bcurve(line, along, PK_LOGICAL_true, PK_LOGICAL_true, 0.0, &bcurve) != 0)
      return PK_ERROR_internal;
    return FR_KERNEL_EDGE_replace_curve(edge, bcurve, points);
  };
  const std::string text = brepText(body);
  const std::vector<int> before = allTags(body);
  const int stops = FR_KERNEL_ask_budget_stops();
  FR_KERNEL_set_budget_scale(1e-9);
  EXPECT_EQ(replace(), PK_ERROR_modeller_failure);
  EXPECT_GT(FR_KERNEL_ask_budget_stops(), stops);
  EXPECT_EQ(brepText(body), text);
  EXPECT_EQ(allTags(body), before);
  FR_KERNEL_set_budget_scale(1.0);
  ASSERT_EQ(replace(), PK_ERROR_no_errors);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), M_PI * r * r * h / 2, 1e-9);

  // On a true cylinder the curve's points are found in closed form: no approximation, so the
  // change goes through even with no budget to spend, its curve on the face where the
  // edge's own runs.
  const PK_BODY_t cylinder = makeHalfCylinderToSeam(r, h);
  const PK_EDGE_t straight = edgeAt(cylinder, -r, 0, h / 2);
  ASSERT_NE(straight, 0);
  PK_VERTEX_t its[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(straight, its), 0);
  const PK_VECTOR_t p = positionOf(its[0]), q = positionOf(its[1]);
  const PK_POINT_t points[2] = {makePoint(p.coord[0], p.coord[1], p.coord[2]),
                                makePoint(q.coord[0], q.coord[1], q.coord[2])};
  const PK_CURVE_t line = makeLine(-r, 0, p.coord[2], 0, 0, q.coord[2] > p.coord[2] ? 1 : -1);
  PK_BCURVE_t bcurve = 0;
  ASSERT_EQ(PK_CURVE_make_bcurve(line, {{0.0, h}}, PK_LOGICAL_true, PK_LOGICAL_true, 0.0, &bcurve),
            0);
  FR_KERNEL_set_budget_scale(1e-9);
  EXPECT_EQ(FR_KERNEL_EDGE_replace_curve(straight, bcurve, points), PK_ERROR_no_errors);
  FR_KERNEL_set_budget_scale(1.0);
  EXPECT_TRUE(isValid(cylinder));
  EXPECT_NEAR(measuredVolume(cylinder), M_PI * r * r * h / 2, 1e-9);
}

// Workers that first spend stall seconds reporting nothing, a watchdog that gives up on them
// after limit seconds of it, and at most lingering of them left running; the workers are
// threads unless inChild. All given back when the scope ends.
class StallScope {
 public:
  StallScope(double stall, double limit, int lingering, bool inChild = false)
      : stall_(FR_KERNEL_set_isolated_stall(stall)),
        limit_(FR_KERNEL_set_stall_limit(limit)),
        lingering_(FR_KERNEL_set_given_up_limit(lingering)),
        inChild_(FR_KERNEL_set_isolation(inChild ? 1 : 0)) {}
  ~StallScope() {
    (void)FR_KERNEL_set_isolated_stall(stall_);
    (void)FR_KERNEL_set_stall_limit(limit_);
    (void)FR_KERNEL_set_given_up_limit(lingering_);
    (void)FR_KERNEL_set_isolation(inChild_);
  }
  StallScope(const StallScope&) = delete;
  StallScope& operator=(const StallScope&) = delete;

 private:
  double stall_, limit_;
  int lingering_, inChild_;
};

// A deletion whose child process stalls, as in a loop of the library that never reports, is
// given up on: the child is killed, so nothing runs on; the call fails at once, the body is
// as it was, and the next deletion goes through.
TEST_F(Budget, AStalledOperationInAChildIsKilledAndTheRunGoesOn) {
  const std::vector<int> before = allTags(body_);
  const std::string text = brepText(body_);
  const int stops = FR_KERNEL_ask_budget_stops();
  {
    const StallScope stall(600.0, 0.02, 4, true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(FR_KERNEL_ask_given_up_work(), 0);
  }
  EXPECT_EQ(FR_KERNEL_ask_budget_stops(), stops + 1);
  EXPECT_EQ(allTags(body_), before);
  EXPECT_EQ(brepText(body_), text);
  ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(body_), kDx * kDy * kDz, 1e-12);
}

// What a child process sends back is what the same work on a thread makes: the same body to
// the last bit, and the same faces (tags, counted from the body's) kept, for a face removal
// and for a merge of faces.
TEST_F(Budget, WorkInAChildMakesWhatWorkOnAThreadMakes) {
  const auto tags = [this] {
    std::vector<int> out = allTags(body_);
    for (int& tag : out) tag -= body_;
    return out;
  };
  const auto run = [this](bool inChild, bool merge) {
    const int previous = FR_KERNEL_set_isolation(inChild ? 1 : 0);
    SetUp();
    std::string out;
    if (merge) {
      body_ = makeTwinBlocks();
      out += PK_TOPOL_delete_redundant(body_) == PK_ERROR_no_errors ? "" : "no merge;";
    } else {
      out += deleteHole() == PK_ERROR_no_errors ? "" : "no removal;";
    }
    (void)FR_KERNEL_set_isolation(previous);
    return out + brepText(body_);
  };
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merge" : "removal");
    const std::string onThread = run(false, merge);
    const std::vector<int> threadTags = tags();
    EXPECT_EQ(run(true, merge), onThread);
    EXPECT_EQ(tags(), threadTags);
  }
}

// The fixture's fault ("" for none) with the work isolated on a thread, then in a child.
void ExpectNoFaultOnAThreadAndInAChild(std::string (*fixture)()) {
  for (const bool inChild : {false, true}) {
    SCOPED_TRACE(inChild ? "child" : "thread");
    const int previous = FR_KERNEL_set_isolation(inChild ? 1 : 0);
    EXPECT_EQ(fixture(), "");
    (void)FR_KERNEL_set_isolation(previous);
  }
}

// A change the work makes in place to an edge of its input comes back to the input's edge
// without the curves faces beyond the input need: the other half of a split cylinder wall,
// on the same surface, keeps its curve on the edge the work's half dropped. (Lost, it left
// faces the library's booleans crashed on.)
TEST_F(Budget, AChangeInPlaceKeepsTheCurvesFacesBeyondTheWorkNeed) {
  ExpectNoFaultOnAThreadAndInAChild(curveLostBeyondIsolatedWork);
}

// Going back to a mark undoes what the work changed in place too: the mark holds the model's
// shapes themselves.
TEST_F(Budget, GoingBackToAMarkUndoesAChangeInPlace) {
  ExpectNoFaultOnAThreadAndInAChild(inPlaceChangeUndoneByMark);
}

// The library's classifier runs under the watchdog where it may not end: it answers as the
// classifier does, and a stall, as in a loop of the library that never reports, is given up on
// at the stall limit, on a thread however the other work is isolated.
TEST_F(Budget, AClassificationThatStallsIsGivenUp) {
  EXPECT_EQ(watchedBoxStates(), "IN OUT ON");
  for (const bool inChild : {false, true}) {
    SCOPED_TRACE(inChild ? "child" : "thread");
    {
      const StallScope stall(1.0, 0.02, 4, inChild);
      EXPECT_EQ(watchedBoxStates(), "given up given up given up");
    }
    // The workers given up on end once their stall does.
    EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  }
  // Nothing falls back from a classification: given up on inside a shared budget, it leaves
  // the budget to the calls after it.
  ASSERT_EQ(FR_KERNEL_open_budget(body_), PK_ERROR_no_errors);
  {
    const StallScope stall(1.0, 0.02, 4);
    EXPECT_EQ(watchedBoxStates(), "given up given up given up");
  }
  EXPECT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_close_budget(), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
}

// A deletion whose worker stalls is given up on: the call fails at once and leaves the body,
// while the worker runs on with its own copy until it ends and is released (the sanitized
// build's leak check at exit sees anything it kept).
TEST_F(Budget, AStalledOperationIsGivenUpAndItsWorkerReleased) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  const std::vector<int> before = allTags(body_);
  const double volume = volumeOf(body_);
  const int stops = FR_KERNEL_ask_budget_stops();
  {
    const StallScope stall(1.0, 0.02, 4);
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    EXPECT_EQ(FR_KERNEL_ask_given_up_work(), 1);
  }
  // One operation given up on is one stop.
  EXPECT_EQ(FR_KERNEL_ask_budget_stops(), stops + 1);
  EXPECT_EQ(allTags(body_), before);
  EXPECT_NEAR(volumeOf(body_), volume, 1e-15);
  EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(body_), kDx * kDy * kDz, 1e-12);
}

// Within a span that keeps them, a deletion given up on for its pace ends at once, as a stop,
// on another body alike (a piece cut again round the same faces); a body of another shape is
// tried, and once the span closes the alike body is tried again.
TEST_F(Budget, AStoppedDeletionEndsAtOnceOnAnAlikeBodyWhileKept) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  auto holeOf = [](PK_BODY_t body, double r) {
    return std::vector<int>{faceAt(body, kX + r, kY, kDz / 2),
                            faceAt(body, kX + kCbR, kY, kDz - 0.004),
                            faceAt(body, kX + 0.007, kY, kDz - kCbDepth)};
  };
  auto grow = [](std::vector<int> faces) {
    int n = 0;
    return PK_FACE_delete(static_cast<int>(faces.size()), faces.data(), PK_FACE_heal_grow,
                          PK_LOGICAL_false, PK_LOGICAL_true, &n, nullptr, nullptr);
  };
  const PK_BODY_t alike = makeCounterboredBlock(kDx, kDy, kDz, kX, kY, kR, kCbR, kCbDepth);
  const PK_BODY_t other = makeCounterboredBlock(kDx, kDy, kDz, kX, kY, 0.006, kCbR, kCbDepth);
  ASSERT_NE(alike, 0);
  ASSERT_NE(other, 0);
  FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_true);
  {
    const StallScope stall(1.0, 0.02, 4);
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
  }
  EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  const std::vector<int> before = allTags(alike);
  const int stops = FR_KERNEL_ask_budget_stops();
  // This thread's processor time: a loaded machine stretches the wall clock, and workers
  // given up on earlier may still be running.
  auto threadSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  };
  const std::vector<int> hole = holeOf(alike, kR);
  const double start = threadSeconds();
  EXPECT_EQ(grow(hole), PK_ERROR_modeller_failure);
  EXPECT_LT(threadSeconds() - start, 0.5);
  EXPECT_EQ(FR_KERNEL_ask_budget_stops(), stops + 1);
  EXPECT_EQ(allTags(alike), before);
  EXPECT_EQ(grow(holeOf(other, 0.006)), PK_ERROR_no_errors);
  FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_false);
  EXPECT_EQ(grow(holeOf(alike, kR)), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(alike), kDx * kDy * kDz, 1e-12);
}

// A worker given up on in a loop of the modelling library's own code is parked: it no longer
// runs nor uses the processor, the call fails at once and leaves the body, the next deletion
// goes through, and a process ending with it parked ends cleanly.
TEST_F(Budget, AWorkerGivenUpInTheLibraryIsParked) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  const std::vector<int> before = allTags(body_);
  const int previous = FR_KERNEL_set_stall_in_library(1);
  {
    const StallScope stall(600.0, 0.02, 4);
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    EXPECT_EQ(FR_KERNEL_ask_given_up_work(), 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    EXPECT_LT(static_cast<double>(end.tv_sec - start.tv_sec) +
                  1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec),
              0.1);
  }
  EXPECT_EQ(allTags(body_), before);
  ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(body_), kDx * kDy * kDz, 1e-12);
  EXPECT_EXIT(
      {
        const StallScope stall(600.0, 0.02, 4);
        SetUp();
        if (deleteHole() == PK_ERROR_modeller_failure && FR_KERNEL_ask_given_up_work() == 0)
          std::exit(0);
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
  (void)FR_KERNEL_set_stall_in_library(previous);
}

// A removal silent far behind the pace removals that come through keep is given up on long
// before the stall limit: its own check would stop it at its next report anyway.
TEST_F(Budget, ARemovalSilentFarBehindItsPaceIsGivenUpEarly) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  const int previous = FR_KERNEL_set_stall_in_library(1);
  {
    const StallScope stall(600.0, 600.0, 4);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  (void)FR_KERNEL_set_stall_in_library(previous);
}

// No more workers than the limit run on: past it an operation fails without starting one,
// and once they have ended the operations go through again. The workers stall long enough
// to outlast the calls on a loaded machine.
TEST_F(Budget, WorkersGivenUpOnAreBoundedInNumber) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  {
    const StallScope stall(10.0, 0.02, 2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
      EXPECT_LE(FR_KERNEL_ask_given_up_work(), 2);
    }
    ASSERT_EQ(FR_KERNEL_ask_given_up_work(), 2);
    const int stops = FR_KERNEL_ask_budget_stops();
    EXPECT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    EXPECT_GT(FR_KERNEL_ask_budget_stops(), stops);
    EXPECT_EQ(FR_KERNEL_ask_given_up_work(), 2);
  }
  EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  EXPECT_EQ(deleteHole(), PK_ERROR_no_errors);
}

// A process that ends while a worker given up on still runs waits for it a while, then ends
// round it: cleanly, and without a leak reported.
TEST_F(Budget, ExitWithAWorkerStillRunningIsClean) {
  EXPECT_EXIT(
      {
        const StallScope stall(30.0, 0.02, 4);
        if (deleteHole() == PK_ERROR_modeller_failure && FR_KERNEL_ask_given_up_work() == 1)
          std::exit(0);
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
}

// A process forked while a worker given up on still runs has no such worker: it does not
// count it, nor wait for it or fail over it when it ends.
TEST_F(Budget, AProcessForkedWhileAWorkerRunsEndsCleanly) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  {
    const StallScope stall(5.0, 0.02, 4);
    ASSERT_EQ(deleteHole(), PK_ERROR_modeller_failure);
    ASSERT_EQ(FR_KERNEL_ask_given_up_work(), 1);
    EXPECT_EXIT(std::exit(FR_KERNEL_ask_given_up_work() == 0 ? 0 : 3), testing::ExitedWithCode(0),
                "");
  }
  EXPECT_EQ(FR_KERNEL_end_given_up_work(60), 0);
}

// A host ending through the kernel while a worker still runs in a loop keeps its exit code,
// and skips the static teardown that would pull the library from under the worker.
TEST_F(Budget, AHostEndsRoundAWorkerStillRunning) {
  EXPECT_EXIT(
      {
        const StallScope stall(600.0, 0.02, 4);
        if (deleteHole() != PK_ERROR_modeller_failure) std::exit(3);
        std::atexit([] { std::_Exit(7); });
        FR_KERNEL_exit_process(5);
      },
      testing::ExitedWithCode(5), "");
}

// Isolated runs one after another share one worker thread: a long run of removals and merges
// leaves the process with at most one thread more than it had, and a forked process, which
// has none of its parent's threads, runs its own.
TEST_F(Budget, IsolatedRunsShareOneWorker) {
  ASSERT_EQ(FR_KERNEL_end_given_up_work(60), 0);
  const auto threads = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
      ++n;
    return n;
  };
  const int before = threads();
  for (int i = 0; i < 6; ++i) {
    SetUp();
    ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
    body_ = makeTwinBlocks();
    ASSERT_EQ(PK_TOPOL_delete_redundant(body_), PK_ERROR_no_errors);
  }
  EXPECT_LE(threads(), before + 1);
  EXPECT_EXIT(
      {
        SetUp();
        std::exit(deleteHole() == PK_ERROR_no_errors ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
  SetUp();
  ASSERT_EQ(deleteHole(), PK_ERROR_no_errors);
  EXPECT_NEAR(volumeOf(body_), kDx * kDy * kDz, 1e-12);
}

TEST_F(Budget, BadCallsAreRefused) {
  EXPECT_EQ(FR_KERNEL_close_budget(), PK_ERROR_bad_value);
  EXPECT_NE(FR_KERNEL_open_budget(0), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_open_budget(hole_[0]), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_close_budget(), PK_ERROR_bad_value);
}

}  // namespace
}  // namespace fr::kernel_test
