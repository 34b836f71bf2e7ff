#include "kernel/occt/Budget.h"

#include "kernel/fr_kernel_budget.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Support.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_PointRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

namespace fr::kernel::occt {
namespace {

// Work allowed for any operation, and for each face and edge it works on. An operation of the
// corpus spends at most a few hundred units per face and edge; these leave it far more.
constexpr double kBaseWork = 200000.0;
constexpr double kWorkPerEntity = 20000.0;
// Processor seconds a worker may run without reporting any work before the watchdog gives up
// on it. The library's steps between reports took at most 50 ms on the corpus; each
// operation given up on costs the whole wait.
constexpr double kStallSeconds = 1.0;
// How often the watchdog looks.
constexpr auto kWatch = std::chrono::milliseconds(10);
// Workers given up on that may run on at once, and how long the process waits for them at exit.
constexpr int kGivenUpLimit = 4;
constexpr double kExitWaitSeconds = 1.0;

struct BudgetState {
  double scale = 1.0;
  std::vector<long> pools;  // what each open pool has left, innermost last
  int stops = 0;
  double stallSeconds = kStallSeconds;
  int givenUpLimit = kGivenUpLimit;
  double testStall = 0.0;  // seconds each worker first spends reporting nothing
};

BudgetState& state() {
  static BudgetState s;
  return s;
}

long scaled(long n) {
  const double work = state().scale * (kBaseWork + kWorkPerEntity * static_cast<double>(n));
  return static_cast<long>(std::clamp(work, 1.0, 1.0e15));
}

// Opens a pool of work; pools nest, so the innermost never has more than the one round it.
void openPool(long work) {
  std::vector<long>& pools = state().pools;
  pools.push_back(pools.empty() ? work : std::min(work, pools.back()));
}

// The processor time a thread has used, in seconds; 0 when it cannot be read.
double cpuSeconds(pthread_t thread) {
  clockid_t clock;
  if (pthread_getcpuclockid(thread, &clock) != 0) return 0.0;
  return std::max(clockSeconds(clock), 0.0);
}

void mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mix(std::size_t& seed, double value) { mix(seed, std::hash<double>()(value)); }

void mix(std::size_t& seed, const void* pointer) {
  mix(seed, reinterpret_cast<std::size_t>(pointer));
}

// Which sub-shapes a shape holds, and how.
std::size_t partsOf(const TopoDS_Shape& shape) {
  std::size_t seed = static_cast<std::size_t>(shape.ShapeType());
  const Handle(TopoDS_TShape)& t = shape.TShape();
  mix(seed, static_cast<std::size_t>(t->Closed()) * 2 + static_cast<std::size_t>(t->Orientable()));
  for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
    mix(seed, it.Value().TShape().get());
    mix(seed, static_cast<std::size_t>(it.Value().Orientation()));
    mix(seed, static_cast<std::size_t>(it.Value().Location().HashCode(INT_MAX)));
  }
  return seed;
}

// A vertex's, edge's or face's geometry, ranges, tolerance and flags.
std::size_t geometryOf(const TopoDS_Shape& shape) {
  std::size_t seed = 0;
  const Handle(TopoDS_TShape)& t = shape.TShape();
  if (const auto vertex = Handle(BRep_TVertex)::DownCast(t); !vertex.IsNull()) {
    mix(seed, vertex->Tolerance());
    const gp_Pnt& p = vertex->Pnt();
    mix(seed, p.X());
    mix(seed, p.Y());
    mix(seed, p.Z());
    for (const Handle(BRep_PointRepresentation) & r : vertex->Points()) mix(seed, r.get());
  } else if (const auto edge = Handle(BRep_TEdge)::DownCast(t); !edge.IsNull()) {
    mix(seed, edge->Tolerance());
    mix(seed, static_cast<std::size_t>(edge->SameParameter()) * 4 +
                  static_cast<std::size_t>(edge->SameRange()) * 2 +
                  static_cast<std::size_t>(edge->Degenerated()));
    for (const Handle(BRep_CurveRepresentation) & r : edge->Curves()) {
      mix(seed, r.get());
      mix(seed, static_cast<std::size_t>(r->Location().HashCode(INT_MAX)));
      if (const auto g = Handle(BRep_GCurve)::DownCast(r); !g.IsNull()) {
        mix(seed, g->First());
        mix(seed, g->Last());
      }
      if (r->IsCurve3D()) mix(seed, r->Curve3D().get());
      if (r->IsCurveOnSurface()) {
        mix(seed, r->PCurve().get());
        mix(seed, r->Surface().get());
      }
      if (r->IsCurveOnClosedSurface()) mix(seed, r->PCurve2().get());
    }
  } else if (const auto face = Handle(BRep_TFace)::DownCast(t); !face.IsNull()) {
    mix(seed, face->Tolerance());
    mix(seed, face->Surface().get());
    mix(seed, static_cast<std::size_t>(face->Location().HashCode(INT_MAX)));
    mix(seed, static_cast<std::size_t>(face->NaturalRestriction()));
  }
  return seed;
}

// Gives the original what the operation changed in place on its copy (geometry, ranges,
// tolerance, flags), as the operation would have done on the original itself. False for
// shapes that have none of these.
bool takeGeometry(const TopoDS_Shape& original, const TopoDS_Shape& copy) {
  const Handle(TopoDS_TShape)& to = original.TShape();
  const Handle(TopoDS_TShape)& from = copy.TShape();
  if (const auto v = Handle(BRep_TVertex)::DownCast(to); !v.IsNull()) {
    const auto w = Handle(BRep_TVertex)::DownCast(from);
    v->Pnt(w->Pnt());
    v->Tolerance(w->Tolerance());
    v->ChangePoints() = w->Points();
    return true;
  }
  if (const auto e = Handle(BRep_TEdge)::DownCast(to); !e.IsNull()) {
    const auto f = Handle(BRep_TEdge)::DownCast(from);
    e->ChangeCurves() = f->Curves();
    e->Tolerance(f->Tolerance());
    e->SameParameter(f->SameParameter());
    e->SameRange(f->SameRange());
    e->Degenerated(f->Degenerated());
    return true;
  }
  if (const auto a = Handle(BRep_TFace)::DownCast(to); !a.IsNull()) {
    const auto b = Handle(BRep_TFace)::DownCast(from);
    a->Surface(b->Surface());
    a->Location(b->Location());
    a->Tolerance(b->Tolerance());
    a->NaturalRestriction(b->NaturalRestriction());
    return true;
  }
  return false;
}

// What the worker and the caller share; the worker holds it too, so a worker given up on
// still has it when it ends.
struct Shared {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool ok = false;
  TopoDS_Shape result;
  Handle(BRepTools_History) history;
  Handle(BudgetIndicator) indicator;
};

// Workers given up on. Each owns all it works on and frees it when it ends; its thread is
// joined here then. The process waits a little for them at exit, so that one ending late is
// not taken for a leak, and ends round those still in a loop of the library.
class GivenUp {
 public:
  GivenUp() = default;
  GivenUp(const GivenUp&) = delete;
  GivenUp& operator=(const GivenUp&) = delete;
  ~GivenUp() {
    if (endWithin(kExitWaitSeconds) == 0) return;
    for (Worker& worker : workers_) worker.thread.detach();
  }

  // Joins the workers that ended; answers how many still run.
  int reap() {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      bool done = false;
      {
        const std::lock_guard<std::mutex> held(it->shared->mutex);
        done = it->shared->done;
      }
      if (done) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    return static_cast<int>(workers_.size());
  }

  void add(std::thread thread, std::shared_ptr<Shared> shared) {
    const std::lock_guard<std::mutex> lock(mutex_);
    workers_.push_back({std::move(thread), std::move(shared)});
  }

  // Waits up to seconds for every worker to end; answers how many still run.
  int endWithin(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(seconds, 0.0)));
    std::vector<std::shared_ptr<Shared>> running;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const Worker& worker : workers_) running.push_back(worker.shared);
    }
    for (const std::shared_ptr<Shared>& shared : running) {
      std::unique_lock<std::mutex> lock(shared->mutex);
      (void)shared->ended.wait_until(lock, deadline, [&shared] { return shared->done; });
    }
    return reap();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<Shared> shared;
  };
  std::mutex mutex_;
  std::vector<Worker> workers_;
};

GivenUp& givenUp() {
  static GivenUp workers;
  return workers;
}

// A loop of the library that reports nothing, for a while: what the watchdog is for.
void stallFor(double seconds) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  while (std::chrono::steady_clock::now() < until) {
  }
}

}  // namespace

long facesAndEdges(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0;
  TopTools_IndexedMapOfShape faces, edges;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  return faces.Extent() + edges.Extent();
}

double clockSeconds(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return -1.0;
  return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

long workFor(const TopoDS_Shape& shape) { return scaled(facesAndEdges(shape)); }

long workFor(const TopTools_ListOfShape& shapes) {
  long n = 0;
  for (const TopoDS_Shape& shape : shapes) n += facesAndEdges(shape);
  return scaled(n);
}

Budget::Budget(long work) {
  if (!state().pools.empty()) work = std::min(work, state().pools.back());
  indicator_ = new BudgetIndicator(std::max(work, 0L));
}

Budget::~Budget() {
  const long spent = indicator_->spent();
  for (long& left : state().pools) left = std::max(0L, left - spent);
  if (!indicator_->exceeded()) return;
  ++state().stops;
  // An operation stopped, or given up on, needed more than it was given: a fallback sharing
  // its budget, on the same work or more, gets nothing.
  for (long& left : state().pools) left = 0;
}

Message_ProgressRange Budget::range() { return indicator_->Start(); }

bool Budget::exceeded() const { return indicator_->exceeded(); }

BudgetPool::BudgetPool(long work) { openPool(work); }

BudgetPool::~BudgetPool() { state().pools.pop_back(); }

double budgetScale() { return state().scale; }

bool sewWithin(BRepBuilderAPI_Sewing& sewing, long work) {
  Budget budget(work);
  sewing.Perform(budget.range());
  return !budget.exceeded();
}

TopTools_MapOfShape copiesOf(const TopTools_MapOfShape& shapes, const CopyOf& copyOf) {
  TopTools_MapOfShape copies;
  for (TopTools_MapOfShape::Iterator it(shapes); it.More(); it.Next()) {
    const TopoDS_Shape twin = copyOf(it.Value());
    if (!twin.IsNull()) copies.Add(twin);
  }
  return copies;
}

bool runIsolated(const TopoDS_Shape& input, Budget& budget, const IsolatedWork& work,
                 TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  // The worker owns its topology: nothing the caller does to the model later can reach it,
  // even when it is given up on and runs on.
  BRepBuilderAPI_Copy copier(input, Standard_False, Standard_False);
  const TopoDS_Shape copy = copier.Shape();
  TopTools_IndexedMapOfShape inputs, copies;
  TopExp::MapShapes(input, inputs);
  TopExp::MapShapes(copy, copies);
  if (inputs.Extent() != copies.Extent()) return false;
  TopTools_DataMapOfShapeShape toCopy;
  for (int i = 1; i <= inputs.Extent(); ++i) {
    if (inputs(i).ShapeType() != copies(i).ShapeType()) return false;
    toCopy.Bind(inputs(i), copies(i).Oriented(inputs(i).Orientation()));
  }
  const CopyOf copyOf = [toCopy](const TopoDS_Shape& shape) {
    const TopoDS_Shape* found = toCopy.Seek(shape);
    return found ? found->Oriented(shape.Orientation()) : TopoDS_Shape();
  };

  // Some operations change shapes of their input in place; those shapes, and whatever holds
  // them, stay the copy's.
  std::vector<std::size_t> parts(copies.Extent() + 1), geometry(copies.Extent() + 1);
  for (int i = 1; i <= copies.Extent(); ++i) {
    parts[i] = partsOf(copies(i));
    geometry[i] = geometryOf(copies(i));
  }

  // Each worker given up on holds a copy of what it worked on until it ends; past the limit
  // none more starts, so a long-running host does not grow.
  if (givenUp().reap() >= state().givenUpLimit) {
    budget.indicator()->stop();
    return false;
  }
  auto shared = std::make_shared<Shared>();
  shared->indicator = budget.indicator();
  const Message_ProgressRange range = budget.range();
  const double stall = state().testStall;
  std::thread worker([shared, copy, copyOf, work, range, stall]() {
    bool ok = false;
    TopoDS_Shape made;
    Handle(BRepTools_History) trace;
    try {
      if (stall > 0) stallFor(stall);
      ok = work(copy, copyOf, range, made, trace);
    } catch (...) {
      ok = false;
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ok = ok;
    shared->result = made;
    shared->history = trace;
    shared->done = true;
    shared->ended.notify_all();
  });
  const pthread_t thread = worker.native_handle();
  bool gaveUp = false;
  {
    std::unique_lock<std::mutex> lock(shared->mutex);
    long seen = shared->indicator->spent();
    double since = cpuSeconds(thread);
    while (!shared->done) {
      if (shared->ended.wait_for(lock, kWatch, [&] { return shared->done; })) break;
      const long spent = shared->indicator->spent();
      const double used = cpuSeconds(thread);
      if (spent != seen) {
        seen = spent;
        since = used;
      } else if (used - since > state().stallSeconds) {
        gaveUp = true;
        break;
      }
    }
  }
  if (gaveUp) {
    // The worker is in a loop of the library that never reports; it holds all it uses and
    // stops at its next report, if it ever makes one.
    shared->indicator->stop();
#ifdef SCHED_IDLE
    // Until then it gets only processor time nothing else wants: the run goes on at full
    // speed beside it.
    const sched_param idle{};
    (void)pthread_setschedparam(thread, SCHED_IDLE, &idle);
#endif
    // The stop is counted once, by the budget, which sees its indicator stopped.
    givenUp().add(std::move(worker), shared);
    return false;
  }
  worker.join();
  if (!shared->ok || shared->result.IsNull()) return false;

  // Back in input's terms: the copy's shapes the result still holds become input's again,
  // and what holds them is rebuilt round them.
  std::vector<int> order(copies.Extent());
  for (int i = 0; i < copies.Extent(); ++i) order[i] = i + 1;
  // Sub-shapes first: vertices, then edges, and so on up.
  std::stable_sort(order.begin(), order.end(), [&copies](int a, int b) {
    return copies(a).ShapeType() > copies(b).ShapeType();
  });
  // A shape the operation changed in place changes in place on the model too, as it always
  // has; one whose sub-shapes it changed stays the copy's, and so does whatever holds it.
  std::vector<char> clean(copies.Extent() + 1, 1);
  for (int i : order) {
    clean[i] = partsOf(copies(i)) == parts[i] ? 1 : 0;
    if (clean[i] && geometryOf(copies(i)) != geometry[i])
      clean[i] = takeGeometry(inputs(i), copies(i));
    for (TopoDS_Iterator it(copies(i)); it.More() && clean[i]; it.Next()) {
      const int k = copies.FindIndex(it.Value());
      clean[i] = k > 0 && clean[k];
    }
  }
  BRepTools_ReShape back;
  for (int i = 1; i <= inputs.Extent(); ++i) {
    if (clean[i])
      back.Replace(copies(i).Oriented(TopAbs_FORWARD), inputs(i).Oriented(TopAbs_FORWARD));
  }
  const TopoDS_Shape mapped = back.Apply(shared->result);
  Handle(BRepTools_History) traced = new BRepTools_History();
  const Handle(BRepTools_History)& made = shared->history;
  for (int i = 1; i <= inputs.Extent() && !made.IsNull(); ++i) {
    const TopoDS_Shape& original = inputs(i);
    if (!BRepTools_History::IsSupportedType(original)) continue;
    const TopoDS_Shape& twin = copies(i);
    if (made->IsRemoved(twin)) {
      traced->Remove(original);
      continue;
    }
    if (!clean[i] && made->Modified(twin).IsEmpty()) {
      // Changed in place: what the result holds of it is a new shape.
      const TopoDS_Shape now = back.Value(twin);
      if (!now.IsSame(original)) traced->AddModified(original, now);
    }
    for (const TopoDS_Shape& image : made->Modified(twin)) {
      const TopoDS_Shape now = back.Value(image);
      if (!now.IsNull() && !now.IsSame(original)) traced->AddModified(original, now);
    }
    for (const TopoDS_Shape& image : made->Generated(twin)) {
      const TopoDS_Shape now = back.Value(image);
      if (!now.IsNull()) traced->AddGenerated(original, now);
    }
  }
  result = mapped;
  history = traced;
  return true;
}

bool unifyIsolated(const TopoDS_Shape& shape, bool edges, bool faces, bool concatBSplines,
                   const TopTools_MapOfShape& keep, TopoDS_Shape& result,
                   Handle(BRepTools_History) & history) {
  Budget budget(workFor(shape));
  const IsolatedWork work = [edges, faces, concatBSplines, keep](
                                const TopoDS_Shape& copy, const CopyOf& copyOf,
                                const Message_ProgressRange&, TopoDS_Shape& made,
                                Handle(BRepTools_History) & trace) {
    const TopTools_MapOfShape kept = copiesOf(keep, copyOf);
    ShapeUpgrade_UnifySameDomain unifier(copy, edges, faces, concatBSplines);
    unifier.SetSafeInputMode(Standard_True);
    unifier.KeepShapes(kept);
    unifier.Build();
    made = unifier.Shape();
    trace = unifier.History();
    return true;
  };
  return runIsolated(shape, budget, work, result, history);
}

}  // namespace fr::kernel::occt

PK_ERROR_code_t FR_KERNEL_open_budget(PK_BODY_t body) {
  using namespace fr::kernel;
  using namespace fr::kernel::occt;
  return guarded([&] {
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(body, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind != Kind::body) return PK_ERROR_bad_value;
    openPool(workFor(t.shape));
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_close_budget() {
  std::vector<long>& pools = fr::kernel::occt::state().pools;
  if (pools.empty()) return PK_ERROR_bad_value;
  pools.pop_back();
  return PK_ERROR_no_errors;
}

void FR_KERNEL_set_budget_scale(double scale) {
  fr::kernel::occt::state().scale = scale > 0 ? scale : 1.0;
}

int FR_KERNEL_ask_budget_stops() { return fr::kernel::occt::state().stops; }

int FR_KERNEL_ask_given_up_work() { return fr::kernel::occt::givenUp().reap(); }

int FR_KERNEL_end_given_up_work(double seconds) {
  return fr::kernel::occt::givenUp().endWithin(seconds);
}

void FR_KERNEL_exit_process(int code) {
  std::fflush(nullptr);
  if (fr::kernel::occt::givenUp().endWithin(fr::kernel::occt::kExitWaitSeconds) > 0) {
    // The static teardown would pull the library from under a worker still in one of its
    // loops: end round it.
    std::_Exit(code);
  }
  std::exit(code);
}

int FR_KERNEL_set_given_up_limit(int limit) {
  int& now = fr::kernel::occt::state().givenUpLimit;
  const int previous = now;
  now = std::max(limit, 0);
  return previous;
}

double FR_KERNEL_set_stall_limit(double seconds) {
  double& now = fr::kernel::occt::state().stallSeconds;
  const double previous = now;
  now = seconds > 0 ? seconds : fr::kernel::occt::kStallSeconds;
  return previous;
}

double FR_KERNEL_set_isolated_stall(double seconds) {
  double& now = fr::kernel::occt::state().testStall;
  const double previous = now;
  now = std::max(seconds, 0.0);
  return previous;
}
