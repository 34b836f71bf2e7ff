#pragma once

// Budgets for the modelling library's open-ended operations (booleans, face removal, sewing,
// the face unifier). Work is counted through the library's progress indicator: every step it
// reports and every time it asks whether to stop is one unit, so a budget runs out at the same
// point of the same operation on any machine. An operation over its budget is told to stop at
// its next check and fails as it fails on any other error.
//
// A few loops of the library never report or ask (they were seen to run for good on real
// parts); no count reaches them. The face removal and the unifier therefore run on a copy of
// their input's topology on a worker thread, or in a child process, which a watchdog gives up
// on after a generous time of its own processor use without a report: the one place a clock
// decides, and only where an operation would otherwise not end. A thread given up on cannot be
// stopped and runs on; a child is killed. The thread is the default because a child costs
// about a tenth of a second of processor time a call, which would double a run of many
// removals; a host that must see every given-up operation end asks for the child.

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools_History.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>
#include <TopAbs_State.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <atomic>
#include <functional>
#include <time.h>

namespace fr::kernel::occt {

// The work an operation on the shapes may spend: a fixed allowance and a share for each face
// and edge, scaled by FR_KERNEL_set_budget_scale.
[[nodiscard]] long workFor(const TopoDS_Shape& shape);
// The faces and edges of shape, counted once each: what the cost of work on it goes by.
[[nodiscard]] long facesAndEdges(const TopoDS_Shape& shape);
// The seconds a clock reads (a thread's processor clock, say); -1 when it cannot be read.
[[nodiscard]] double clockSeconds(clockid_t clock);
[[nodiscard]] long workFor(const TopTools_ListOfShape& shapes);

// Counts an operation's work and tells it to stop once the budget is spent. Shared with a
// worker thread, or with a child process through memory both map, so counts are atomic.
class BudgetIndicator : public Message_ProgressIndicator {
 public:
  struct Counts {
    std::atomic<long> spent{0};
    std::atomic<bool> stop{false};
  };

  explicit BudgetIndicator(long limit) : limit_(limit) {}

  [[nodiscard]] bool exceeded() const { return counts_->stop.load(); }
  [[nodiscard]] long spent() const { return counts_->spent.load(); }
  [[nodiscard]] long limit() const { return limit_; }
  // Whether it stopped for running out of work, not at a stop from outside.
  [[nodiscard]] bool spentOut() const { return spent() > limit_; }
  // Makes the operation stop at its next check, whatever it has spent.
  void stop() { counts_->stop.store(true); }
  // Counts one unit of work done outside the library's own reports; true once out of work.
  bool spend() { return tick(); }
  // The pace work that goes well keeps: at most least seconds of its worker's processor time
  // and perUnit for each unit spent (perUnit 0: none set).
  void setPace(double least, double perUnit) {
    paceLeast_ = least;
    pacePerUnit_ = perUnit;
  }
  // Whether seconds of the worker's time are past that pace for what it has spent.
  [[nodiscard]] bool pastPace(double seconds) const {
    return pacePerUnit_ > 0.0 && seconds > paceLeast_ + pacePerUnit_ * static_cast<double>(spent());
  }
  // Counts in shared (memory a child process shares), until unshare takes the counts back.
  void share(Counts* shared);
  void unshare();

 protected:
  Standard_Boolean UserBreak() override { return tick(); }
  void Show(const Message_ProgressScope&, const Standard_Boolean) override { (void)tick(); }

 private:
  bool tick() {
    if (counts_->spent.fetch_add(1) + 1 > limit_) counts_->stop.store(true);
    return counts_->stop.load();
  }

  const long limit_;
  double paceLeast_ = 0.0, pacePerUnit_ = 0.0;
  Counts own_;
  Counts* counts_ = &own_;
};

// A budget for one call into the library: its own work, or less when an open pool has less
// left. What the call spends is taken from every open pool when the budget goes. One apart
// from the pools (work no removal falls back from) neither draws on them nor empties them
// when it is stopped.
class Budget {
 public:
  enum Pooling { pooled, apart };
  explicit Budget(long work, Pooling pooling = pooled);
  ~Budget();
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

  // The range to hand to the operation's Build or Perform.
  [[nodiscard]] Message_ProgressRange range();
  // Whether the operation ran out of work (counted as a stop).
  [[nodiscard]] bool exceeded() const;
  [[nodiscard]] const Handle(BudgetIndicator) & indicator() const { return indicator_; }

 private:
  Handle(BudgetIndicator) indicator_;
  bool pooled_ = true;
};

// Work shared by the calls made while it is open, so that a dear fallback runs only on what
// the first road left. Pools nest: an inner pool never has more than the outer one has left.
class BudgetPool {
 public:
  explicit BudgetPool(long work);
  ~BudgetPool();
  BudgetPool(const BudgetPool&) = delete;
  BudgetPool& operator=(const BudgetPool&) = delete;
};

// Runs an operation of the library on a copy of input's topology (its geometry shared) in a
// child process (or on a worker thread: FR_KERNEL_set_isolation), counted by the budget. work gets
// the copy, a translation of input's sub-shapes to the copy's and the budget's range, and answers
// the result and its history over the copy's shapes, or false. The answer comes back in input's
// terms: every shape of the copy the result holds is input's own again, and the history follows
// input's faces, edges and vertices. False when work fails or throws, or when the watchdog gives up
// on it; result and history are then left alone. A child given up on is killed: its work really
// ends. cpuLimit (seconds, 0 for none): the worker's processor time past which the budget tells it
// to stop.
using CopyOf = std::function<TopoDS_Shape(const TopoDS_Shape&)>;
using IsolatedWork = std::function<bool(const TopoDS_Shape& copy, const CopyOf& copyOf,
                                        const Message_ProgressRange& range, TopoDS_Shape& result,
                                        Handle(BRepTools_History) & history)>;
[[nodiscard]] bool runIsolated(const TopoDS_Shape& input, Budget& budget, const IsolatedWork& work,
                               TopoDS_Shape& result, Handle(BRepTools_History) & history,
                               double cpuLimit = 0.0);

// Where point lies against solid by the library's classifier, run on a worker thread under the
// watchdog: the classifier reports no progress, and near tiny spline edges it took minutes for
// one point. False, state untouched, when the watchdog gives up on it.
[[nodiscard]] bool classifyWatched(const TopoDS_Shape& solid, const gp_Pnt& point, double tolerance,
                                   TopAbs_State& state);

// Runs work, which reports no progress, on a worker thread under the watchdog; false when it
// is given up on (it may still be running). What work reads must stay as it is meanwhile.
[[nodiscard]] bool runWatched(const std::function<void()>& work);

// How many times faster a worker's processor clock runs than a thread's for the same work
// (1 on a thread; more in a child process, whose first writes to shared memory are copies).
[[nodiscard]] double isolationSlowdown();

// The shapes of a copy made for an isolated run that stand for the given shapes of its input
// (those it has): what an operation on the copy must keep, say.
[[nodiscard]] TopTools_MapOfShape copiesOf(const TopTools_MapOfShape& shapes, const CopyOf& copyOf);

// The library's merge of faces and of edges (ShapeUpgrade_UnifySameDomain) on shape, run as
// runIsolated runs any work: it reports no progress, so the watchdog stands in for a budget.
// keep: shapes of shape the merge leaves as they are. False when the run fails or is given up.
[[nodiscard]] bool unifyIsolated(const TopoDS_Shape& shape, bool edges, bool faces,
                                 bool concatBSplines, const TopTools_MapOfShape& keep,
                                 TopoDS_Shape& result, Handle(BRepTools_History) & history);

// Sews what was added to sewing within the work given; false when the work ran out (what it
// sewed is then of no use).
[[nodiscard]] bool sewWithin(BRepBuilderAPI_Sewing& sewing, long work);

// What every budget is multiplied by (FR_KERNEL_set_budget_scale).
[[nodiscard]] double budgetScale();

}  // namespace fr::kernel::occt
