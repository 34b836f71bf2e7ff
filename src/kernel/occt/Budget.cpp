#include "kernel/occt/Budget.h"

#include "kernel/fr_kernel_budget.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/ShapeTransfer.h"
#include "kernel/occt/Support.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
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
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <link.h>
#include <memory>
#include <mutex>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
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
// The sanitized build stretches those steps: a plain hole removal's last silent stretch took
// 1.2 to 1.7 s of its thread's time with six sanitized test programs running at once. Its
// default wait is longer by this much (not by its whole slowdown: each operation given up on
// costs the whole wait, and the corpus suites meet several).
constexpr double kSanitizedStallShare = 3.0;

double defaultStallSeconds() {
  return kStallSeconds * std::min(buildSlowdown(), kSanitizedStallShare);
}
// A child's processor time runs several times a thread's for the same work (its first writes
// to each page of the memory it shares with the parent are copies, and its caches start cold:
// up to four times over on the corpus, on a loaded machine), and its limits go by its clock.
constexpr double kChildSlowdown = 4.0;
// A silent worker behind its pace (BudgetIndicator::setPace) by this many seconds of its time
// is given up on. Every removal of the corpus that came through or was refused ended at least
// 0.15 s within its pace; the one given up on went silent at 0.06 s and was still silent at 1 s.
constexpr double kPaceMargin = 0.25;
// The sanitized build stretches a removal's last silent steps far more than the rest (see
// kSanitizedStallShare): there the margin is the whole default stall limit.
double paceMargin() { return buildSlowdown() > 1.0 ? defaultStallSeconds() : kPaceMargin; }
// How often the watchdog looks.
constexpr auto kWatch = std::chrono::milliseconds(10);
// Workers given up on that may run on at once, and how long the process waits for them at exit.
constexpr int kGivenUpLimit = 4;
constexpr double kExitWaitSeconds = 1.0;
// Workers parked for good that may be held at once (each keeps its copy; past them a worker
// given up on runs on at idle priority as it would unparked), and the tries to park one
// caught at an unsafe point. A worker answers only once it runs: on a loaded machine that
// may take a while, so each try waits for the answer up to the patience shared by all.
// The tries are few: one declining over and over is in code of its own, and waiting on it
// holds up the run.
constexpr int kParkedLimit = 16;
constexpr int kParkTries = 40;
constexpr auto kParkPatience = std::chrono::seconds(1);

struct BudgetState {
  double scale = 1.0;
  std::vector<long> pools;  // what each open pool has left, innermost last
  int stops = 0;
  double stallSeconds = defaultStallSeconds();
  int givenUpLimit = kGivenUpLimit;
  double testStall = 0.0;       // seconds each worker first spends reporting nothing
  bool stallInLibrary = false;  // that stall runs in the modelling library's own code
  bool inChild = false;         // isolated work runs in a child process, not on a thread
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
  std::atomic<long> tid{0};           // the worker's thread id, once it runs
  std::atomic<bool> finished{false};  // set before done, read without the mutex
};

// A worker given up on is in a loop of the modelling library that never reports and may run
// on for a long time, using the processor for nothing: it is parked for good instead. A
// signal stops it inside its own handler, where it waits for ever; it holds its copy and
// blocks nothing else, provided it was caught in the library's geometry and topology code,
// which takes no lock the rest of the process could wait on. Caught anywhere else (the C and
// C++ runtimes, the loader, the library's memory and messaging kernel, the caller's code),
// the handler declines and the signal is sent again a little later.
namespace park {

constexpr int kMostRanges = 128;
struct Range {
  std::uintptr_t from, to;
};
Range ranges[kMostRanges];
int nRanges = 0;
int signalNumber = 0;
std::atomic<long> wanted{0};  // the thread asked to park
std::atomic<long> answer{0};  // tid, negated when it declined
std::mutex asking;            // one request at a time

bool isSafeObject(const char* name) {
  if (!name) return false;
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  return std::strncmp(base, "libTK", 5) == 0 && std::strncmp(base, "libTKernel", 10) != 0;
}

int addRanges(dl_phdr_info* info, std::size_t, void*) {
  if (!isSafeObject(info->dlpi_name)) return 0;
  for (int i = 0; i < info->dlpi_phnum && nRanges < kMostRanges; ++i) {
    const ElfW(Phdr)& h = info->dlpi_phdr[i];
    if (h.p_type != PT_LOAD || (h.p_flags & PF_X) == 0) continue;
    const std::uintptr_t from = info->dlpi_addr + h.p_vaddr;
    ranges[nRanges++] = {from, from + h.p_memsz};
  }
  return 0;
}

std::uintptr_t interruptedAt(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

void onSignal(int, siginfo_t*, void* context) {
  const long self = static_cast<long>(syscall(SYS_gettid));
  if (wanted.load() != self) return;
  const std::uintptr_t pc = interruptedAt(context);
  bool safe = false;
  for (int i = 0; i < nRanges && !safe; ++i) safe = pc >= ranges[i].from && pc < ranges[i].to;
  if (!safe) {
    answer.store(-self);
    return;
  }
  answer.store(self);
  sigset_t all;
  sigfillset(&all);
  for (;;) sigsuspend(&all);
}

// Installs the handler once, on a real-time signal the host leaves alone; false when there is
// none, or the library's code cannot be told apart (built in statically).
bool ready() {
  static const bool installed = [] {
    (void)dl_iterate_phdr(addRanges, nullptr);
    if (nRanges == 0) return false;
    for (int sig = SIGRTMAX - 2; sig > SIGRTMIN + 2; --sig) {
      struct sigaction old {};
      if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_sigaction = onSignal;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigfillset(&action.sa_mask);
      if (sigaction(sig, &action, nullptr) != 0) return false;
      signalNumber = sig;
      return true;
    }
    return false;
  }();
  return installed;
}

// Tries to park the worker; true once it is parked.
bool tryPark(pthread_t thread, const Shared& shared) {
  const long tid = shared.tid.load();
  if (tid == 0 || !ready()) return false;
  const std::lock_guard<std::mutex> lock(asking);
  const auto patience = std::chrono::steady_clock::now() + kParkPatience;
  bool parked = false;
  for (int attempt = 0;
       attempt < kParkTries && !parked && std::chrono::steady_clock::now() < patience; ++attempt) {
    answer.store(0);
    wanted.store(tid);
    if (pthread_kill(thread, signalNumber) != 0) break;
    while (answer.load() == 0 && !shared.finished.load() &&
           std::chrono::steady_clock::now() < patience) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const long got = answer.load();
    parked = got == tid;
    // No answer: the worker ended, or was not run within the patience; it may still take
    // the signal later, when it is no longer wanted. Sending again would only queue more.
    if (got == 0) break;
  }
  wanted.store(0);
  return parked;
}

}  // namespace park

// Workers given up on. Each owns all it works on and frees it when it ends; its thread is
// joined here then. The process waits a little for them at exit, so that one ending late is
// not taken for a leak, and ends round those still in a loop of the library.
class GivenUp {
 public:
  GivenUp() = default;
  GivenUp(const GivenUp&) = delete;
  GivenUp& operator=(const GivenUp&) = delete;
  ~GivenUp() {
    (void)endWithin(kExitWaitSeconds);
    const std::lock_guard<std::mutex> lock(mutex_);
    dropInherited();
    // Those still in a loop are let go: the process ends round them (and the parked ones).
    for (Worker& worker : workers_) {
      if (worker.thread.joinable()) worker.thread.detach();
    }
  }

  // Joins the workers that ended; answers how many still run (a parked one does not: it
  // never ends, and is only let go at exit).
  int reap() {
    const std::lock_guard<std::mutex> lock(mutex_);
    dropInherited();
    int running = 0;
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->parked) {
        ++it;
        continue;
      }
      bool done = false;
      {
        const std::lock_guard<std::mutex> held(it->shared->mutex);
        done = it->shared->done;
      }
      if (done) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++running;
        ++it;
      }
    }
    return running;
  }

  [[nodiscard]] int parked() {
    const std::lock_guard<std::mutex> lock(mutex_);
    dropInherited();
    return static_cast<int>(
        std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.parked; }));
  }

  void add(std::thread thread, std::shared_ptr<Shared> shared, bool parked) {
    const std::lock_guard<std::mutex> lock(mutex_);
    dropInherited();
    workers_.push_back({std::move(thread), std::move(shared), parked});
  }

  // Waits up to seconds for every worker to end; answers how many still run.
  int endWithin(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(seconds, 0.0)));
    std::vector<std::shared_ptr<Shared>> running;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      dropInherited();
      for (const Worker& worker : workers_) {
        if (!worker.parked) running.push_back(worker.shared);
      }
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
    bool parked = false;
  };

  // A process forked while workers ran has none of their threads: they are not this
  // process's to join or let go (either fails), so they are set aside, never to be touched.
  void dropInherited() {
    if (owner_ == getpid()) return;
    static auto* const inherited = new std::vector<Worker>();
    for (Worker& worker : workers_) inherited->push_back(std::move(worker));
    workers_.clear();
    owner_ = getpid();
  }

  std::mutex mutex_;
  std::vector<Worker> workers_;
  pid_t owner_ = getpid();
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

// The same in the modelling library's own geometry code, as a loop of it would: nearly all
// its time inside the library, none in the C runtime, and nothing on the heap that only
// its stack holds.
void stallInLibraryFor(double seconds) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  gp_Trsf turn, turned;
  turn.SetRotation(gp::OZ(), 0.1);
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 10000; ++i) turned.Multiply(turn);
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

Budget::Budget(long work, Pooling pooling) : pooled_(pooling == pooled) {
  if (pooled_ && !state().pools.empty()) work = std::min(work, state().pools.back());
  indicator_ = new BudgetIndicator(std::max(work, 0L));
}

Budget::~Budget() {
  const long spent = indicator_->spent();
  if (pooled_) {
    for (long& left : state().pools) left = std::max(0L, left - spent);
  }
  if (!indicator_->exceeded()) return;
  ++state().stops;
  if (!pooled_) return;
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

namespace {

// Which of the copy's shapes stand for their input's own after the work: those whose
// sub-shapes it left as they were. take(i) carries over a change the work made in place to
// copies(i)'s geometry only (as the work would have made it on the input) and answers whether
// it did; a shape whose sub-shapes changed stays the copy's, and so does whatever holds it.
std::vector<char> keptShapes(const TopTools_IndexedMapOfShape& copies,
                             const std::vector<std::size_t>& parts,
                             const std::vector<std::size_t>& geometry,
                             const std::function<bool(int)>& take) {
  std::vector<int> order(copies.Extent());
  for (int i = 0; i < copies.Extent(); ++i) order[i] = i + 1;
  // Sub-shapes first: vertices, then edges, and so on up.
  std::stable_sort(order.begin(), order.end(), [&copies](int a, int b) {
    return copies(a).ShapeType() > copies(b).ShapeType();
  });
  std::vector<char> clean(copies.Extent() + 1, 1);
  for (int i : order) {
    clean[i] = partsOf(copies(i)) == parts[i] ? 1 : 0;
    if (clean[i] && geometryOf(copies(i)) != geometry[i]) clean[i] = take(i);
    for (TopoDS_Iterator it(copies(i)); it.More() && clean[i]; it.Next()) {
      const int k = copies.FindIndex(it.Value());
      clean[i] = k > 0 && clean[k];
    }
  }
  return clean;
}

// A copy of input's topology for a worker, and the translation of input's shapes to it.
// Its translation looks shapes up in its own maps: it is never copied.
struct IsolatedCopy {
  IsolatedCopy() = default;
  IsolatedCopy(const IsolatedCopy&) = delete;
  IsolatedCopy& operator=(const IsolatedCopy&) = delete;

  TopoDS_Shape copy;
  TopTools_IndexedMapOfShape inputs, copies;
  CopyOf copyOf;
  std::vector<std::size_t> parts, geometry;  // of each copy shape before the work
};

bool copyFor(const TopoDS_Shape& input, IsolatedCopy& out) {
  BRepBuilderAPI_Copy copier(input, Standard_False, Standard_False);
  out.copy = copier.Shape();
  TopExp::MapShapes(input, out.inputs);
  TopExp::MapShapes(out.copy, out.copies);
  if (out.inputs.Extent() != out.copies.Extent()) return false;
  for (int i = 1; i <= out.inputs.Extent(); ++i) {
    if (out.inputs(i).ShapeType() != out.copies(i).ShapeType()) return false;
  }
  // The copy is walked as the input was, so a shape's copy sits at the shape's own index.
  out.copyOf = [&inputs = out.inputs, &copies = out.copies](const TopoDS_Shape& shape) {
    const int i = inputs.FindIndex(shape);
    return i > 0 ? copies(i).Oriented(shape.Orientation()) : TopoDS_Shape();
  };
  // Some operations change shapes of their input in place; those shapes, and whatever holds
  // them, stay the copy's.
  out.parts.assign(out.copies.Extent() + 1, 0);
  out.geometry.assign(out.copies.Extent() + 1, 0);
  for (int i = 1; i <= out.copies.Extent(); ++i) {
    out.parts[i] = partsOf(out.copies(i));
    out.geometry[i] = geometryOf(out.copies(i));
  }
  return true;
}

// Where a child is: making its copy, working, or writing its answer back.
enum class Phase : int { setUp, working, writing };

// Decides when to give up on a worker: when it reports no work for the stall limit of its
// processor time or, if blocked counts, uses no processor at all for a long while (it waits on
// something that never comes). Past cpuLimit of its processor time it is told to stop. A
// child's time goes by only while it works (phase): its copy and its answer are bounded, and
// in a child of a big process the first writes to memory alone take a while.
class Watchdog {
 public:
  Watchdog(Handle(BudgetIndicator) indicator, clockid_t clock, double cpuLimit, bool blocked,
           const std::atomic<int>* phase, double slowdown)
      : indicator_(std::move(indicator)),
        clock_(clock),
        cpuLimit_(cpuLimit * slowdown),
        slowdown_(slowdown),
        blocked_(blocked),
        phase_(phase),
        seen_(indicator_->spent()),
        start_(std::max(clockSeconds(clock), 0.0)),
        since_(start_),
        last_(start_),
        moved_(std::chrono::steady_clock::now()),
        paced_(clock != CLOCK_MONOTONIC) {}

  bool giveUp() {
    const double used = clockSeconds(clock_);
    if (used < 0.0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (used != last_) {
      last_ = used;
      moved_ = now;
    } else if (blocked_ && now - moved_ > kBlocked) {
      return true;
    }
    const Phase phase = phase_ ? static_cast<Phase>(phase_->load()) : Phase::working;
    if (phase != Phase::working) {
      // The clocks start when the work does.
      start_ = since_ = used;
      return false;
    }
    if (cpuLimit_ > 0.0 && used - start_ > cpuLimit_) indicator_->stop();
    const long spent = indicator_->spent();
    if (spent != seen_) {
      seen_ = spent;
      since_ = used;
    } else if (used - since_ > state().stallSeconds * slowdown_ ||
               (paced_ && indicator_->pastPace(used - start_ - paceMargin() * slowdown_))) {
      // Silent for long, or silent and so far behind its pace that the work's own check would
      // stop it at its next report, if it makes one: what it still does is for nothing.
      return true;
    }
    return false;
  }

 private:
  static constexpr std::chrono::seconds kBlocked{30};
  Handle(BudgetIndicator) indicator_;
  clockid_t clock_;
  double cpuLimit_, slowdown_;
  bool blocked_;
  const std::atomic<int>* phase_;
  long seen_;
  double start_, since_, last_;
  std::chrono::steady_clock::time_point moved_;
  bool paced_;  // its clock is a processor clock, as a pace goes by
};

// A worker thread kept for the next isolated run once its work is done. A thread started
// for every run costs its start and, on a busy machine, a wait for its first turn: a new
// thread queues behind those running, where one woken from sleep runs at once. One given up
// on is let go, and ends once its work does.
class Spare {
 public:
  Spare() = default;
  Spare(const Spare&) = delete;
  Spare& operator=(const Spare&) = delete;
  ~Spare() {
    // Only its own thread can be the last to hold one it still runs on.
    if (thread_.joinable()) thread_.detach();
  }

  static std::shared_ptr<Spare> start() {
    auto spare = std::make_shared<Spare>();
    // The thread holds its spare while it runs, whoever lets go of it.
    spare->thread_ = std::thread([spare] { spare->loop(); });
    return spare;
  }

  void run(std::function<void()> job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job_ = std::move(job);
    }
    wake_.notify_one();
  }

  [[nodiscard]] pthread_t handle() { return thread_.native_handle(); }

  // The thread, told to end once its job does.
  std::thread release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      leave_ = true;
    }
    wake_.notify_one();
    return std::move(thread_);
  }

  // Ends the idle thread.
  void retire() {
    std::thread thread = release();
    if (thread.joinable()) thread.join();
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ != nullptr || leave_; });
      if (job_) {
        // Held by the spare while it runs, not by this thread's stack alone: a process forked
        // meanwhile sees what the job holds, though not the thread.
        running_ = std::move(job_);
        job_ = nullptr;
        lock.unlock();
        running_();
        lock.lock();
        running_ = nullptr;
      }
      if (leave_) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> job_, running_;
  bool leave_ = false;
  std::thread thread_;
};

// The idle spare, if any. Never torn down: its thread waits in it at exit.
struct SpareSlot {
  std::mutex mutex;
  std::shared_ptr<Spare> spare;
  pid_t owner = getpid();
};

SpareSlot& spareSlot() {
  static auto* const slot = new SpareSlot();
  return *slot;
}

std::shared_ptr<Spare> takeSpare() {
  SpareSlot& slot = spareSlot();
  {
    const std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.owner != getpid()) {
      // A forked process has none of its parent's threads: their spare is set aside, never
      // to be touched.
      static auto* const inherited = new std::vector<std::shared_ptr<Spare>>();
      if (slot.spare) inherited->push_back(std::move(slot.spare));
      slot.spare = nullptr;
      slot.owner = getpid();
    }
    if (slot.spare) return std::move(slot.spare);
  }
  return Spare::start();
}

// Keeps the spare for the next run, or ends it when one is kept already.
void keepSpare(std::shared_ptr<Spare> spare) {
  SpareSlot& slot = spareSlot();
  {
    const std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.owner == getpid() && !slot.spare) {
      slot.spare = std::move(spare);
      return;
    }
  }
  spare->retire();
}

// The copy's result in input's terms, for the thread's run.
bool backToInput(const IsolatedCopy& c, const TopoDS_Shape& made,
                 const Handle(BRepTools_History) & trace, TopoDS_Shape& result,
                 Handle(BRepTools_History) & history) {
  const TopTools_IndexedMapOfShape& inputs = c.inputs;
  const TopTools_IndexedMapOfShape& copies = c.copies;
  // A shape the operation changed in place changes in place on the model too, as it always
  // has; one whose sub-shapes it changed stays the copy's, and so does whatever holds it.
  const std::vector<char> clean = keptShapes(
      copies, c.parts, c.geometry, [&](int i) { return giveGeometry(inputs(i), copies(i)); });
  BRepTools_ReShape back;
  for (int i = 1; i <= inputs.Extent(); ++i) {
    if (clean[i])
      back.Replace(copies(i).Oriented(TopAbs_FORWARD), inputs(i).Oriented(TopAbs_FORWARD));
  }
  const TopoDS_Shape mapped = back.Apply(made);
  Handle(BRepTools_History) traced = new BRepTools_History();
  for (int i = 1; i <= inputs.Extent() && !trace.IsNull(); ++i) {
    const TopoDS_Shape& original = inputs(i);
    if (!BRepTools_History::IsSupportedType(original)) continue;
    const TopoDS_Shape& twin = copies(i);
    if (trace->IsRemoved(twin)) {
      traced->Remove(original);
      continue;
    }
    if (!clean[i] && trace->Modified(twin).IsEmpty()) {
      // Changed in place: what the result holds of it is a new shape.
      const TopoDS_Shape now = back.Value(twin);
      if (!now.IsSame(original)) traced->AddModified(original, now);
    }
    for (const TopoDS_Shape& image : trace->Modified(twin)) {
      const TopoDS_Shape now = back.Value(image);
      if (!now.IsNull() && !now.IsSame(original)) traced->AddModified(original, now);
    }
    for (const TopoDS_Shape& image : trace->Generated(twin)) {
      const TopoDS_Shape now = back.Value(image);
      if (!now.IsNull()) traced->AddGenerated(original, now);
    }
  }
  result = mapped;
  history = traced;
  return true;
}

bool runOnThread(const TopoDS_Shape& input, Budget& budget, const IsolatedWork& work,
                 TopoDS_Shape& result, Handle(BRepTools_History) & history, double cpuLimit) {
  // The worker owns its topology: nothing the caller does to the model later can reach it,
  // even when it is given up on and runs on.
  auto copied = std::make_shared<IsolatedCopy>();
  if (!copyFor(input, *copied)) return false;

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
  const bool inLibrary = state().stallInLibrary;
  const std::shared_ptr<Spare> spare = takeSpare();
  spare->run([shared, copied, work = IsolatedWork(work), range = Message_ProgressRange(range),
              stall, inLibrary]() mutable {
    shared->tid.store(static_cast<long>(syscall(SYS_gettid)));
    bool ok = false;
    TopoDS_Shape made;
    Handle(BRepTools_History) trace;
    try {
      if (stall > 0) inLibrary ? stallInLibraryFor(stall) : stallFor(stall);
      ok = work(copied->copy, copied->copyOf, range, made, trace);
    } catch (...) {
      ok = false;
    }
    // The work and what it holds go before the answer, as they went with a thread of its own:
    // the range's close counts on the budget before the caller reads it.
    work = nullptr;
    copied.reset();
    range.Close();
    shared->finished.store(true);
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ok = ok;
    shared->result = made;
    shared->history = trace;
    shared->done = true;
    shared->ended.notify_all();
  });
  const pthread_t thread = spare->handle();
  clockid_t clock{};
  if (pthread_getcpuclockid(thread, &clock) != 0) clock = CLOCK_THREAD_CPUTIME_ID;
  Watchdog dog(shared->indicator, clock, cpuLimit, false, nullptr, 1.0);
  bool gaveUp = false;
  {
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->done) {
      if (shared->ended.wait_for(lock, kWatch, [&] { return shared->done; })) break;
      if (dog.giveUp()) {
        gaveUp = true;
        break;
      }
    }
  }
  if (gaveUp) {
    // The worker is in a loop of the library that never reports; it holds all it uses and
    // stops at its next report, if it ever makes one.
    shared->indicator->stop();
    // Past the parked limit a worker runs on instead, and may end and free its copy.
    const bool parked = givenUp().parked() < kParkedLimit && park::tryPark(thread, *shared);
#ifdef SCHED_IDLE
    // Not parked, it gets only processor time nothing else wants: the run goes on at full
    // speed beside it.
    const sched_param idle{};
    if (!parked) (void)pthread_setschedparam(thread, SCHED_IDLE, &idle);
#endif
    std::thread worker = spare->release();
    // A parked worker is let go at once: nothing joins it, nor does a child process forked
    // later take it for one of its own threads.
    if (parked) worker.detach();
    // The stop is counted once, by the budget, which sees its indicator stopped.
    givenUp().add(std::move(worker), shared, parked);
    return false;
  }
  keepSpare(spare);
  if (!shared->ok || shared->result.IsNull()) return false;
  return backToInput(*copied, shared->result, shared->history, result, history);
}

// How the child's history entries are told apart.
enum Trace : int { kRemoved = 1, kModified, kGenerated };

// The child's side: the work on a copy, and its result written over prior for the parent.
// Answers the bytes to send, the first one saying whether the work went through.
std::string workInChild(const TopoDS_Shape& input, const PriorShapes& prior,
                        const IsolatedWork& work, const Message_ProgressRange& range, double stall,
                        std::atomic<int>& phase) {
  const std::string failed(1, '\0');
  IsolatedCopy c;
  if (!copyFor(input, c)) return failed;
  TopoDS_Shape made;
  Handle(BRepTools_History) trace;
  phase.store(static_cast<int>(Phase::working));
  try {
    if (stall > 0) stallFor(stall);
    if (!work(c.copy, c.copyOf, range, made, trace) || made.IsNull()) return failed;
  } catch (...) {
    return failed;
  }
  phase.store(static_cast<int>(Phase::writing));
  std::vector<int> takes;
  const std::vector<char> clean = keptShapes(c.copies, c.parts, c.geometry, [&](int i) {
    const TopAbs_ShapeEnum type = c.copies(i).ShapeType();
    if (type != TopAbs_VERTEX && type != TopAbs_EDGE && type != TopAbs_FACE) return false;
    takes.push_back(i);
    return true;
  });
  TransferWriter out(prior, c.copies, clean);
  out.integer(static_cast<int>(takes.size()));
  for (const int i : takes) {
    out.integer(i);
    out.content(c.copies(i));
  }
  out.shape(made);
  // The history over input's indices, as backToInput makes it.
  std::vector<std::pair<int, int>> entries;
  std::vector<TopoDS_Shape> images;
  for (int i = 1; i <= c.copies.Extent() && !trace.IsNull(); ++i) {
    const TopoDS_Shape& twin = c.copies(i);
    if (!BRepTools_History::IsSupportedType(twin)) continue;
    if (trace->IsRemoved(twin)) {
      entries.emplace_back(i, kRemoved);
      images.emplace_back();
      continue;
    }
    if (!clean[i] && trace->Modified(twin).IsEmpty()) {
      entries.emplace_back(i, kModified);
      images.push_back(twin);
    }
    for (const TopoDS_Shape& image : trace->Modified(twin)) {
      entries.emplace_back(i, kModified);
      images.push_back(image);
    }
    for (const TopoDS_Shape& image : trace->Generated(twin)) {
      entries.emplace_back(i, kGenerated);
      images.push_back(image);
    }
  }
  out.integer(trace.IsNull() ? -1 : static_cast<int>(entries.size()));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    out.integer(entries[k].first);
    out.integer(entries[k].second);
    out.shape(images[k]);
  }
  if (!out.ok()) return failed;
  return std::string(1, '\1') + out.bytes();
}

// The parent's side: the child's answer read back in input's terms.
bool readFromChild(const PriorShapes& prior, const std::string& bytes, TopoDS_Shape& result,
                   Handle(BRepTools_History) & history) {
  if (bytes.empty() || bytes[0] != '\1') return false;
  const std::string body = bytes.substr(1);
  TransferReader in(prior, body);
  const TopTools_IndexedMapOfShape& inputs = prior.shapes();
  int n = 0;
  if (!in.integer(n) || n < 0) return false;
  std::vector<std::pair<int, TopoDS_Shape>> takes;
  for (int k = 0; k < n; ++k) {
    int i = 0;
    TopoDS_Shape made;
    if (!in.integer(i) || i < 1 || i > inputs.Extent() ||
        !in.content(inputs(i).ShapeType(), made)) {
      return false;
    }
    takes.emplace_back(i, made);
  }
  TopoDS_Shape made;
  if (!in.shape(made) || made.IsNull()) return false;
  Handle(BRepTools_History) traced = new BRepTools_History();
  int entries = 0;
  if (!in.integer(entries)) return false;
  for (int k = 0; k < entries; ++k) {
    int i = 0, kind = 0;
    TopoDS_Shape now;
    if (!in.integer(i) || !in.integer(kind) || !in.shape(now) || i < 1 || i > inputs.Extent())
      return false;
    const TopoDS_Shape& original = inputs(i);
    if (kind == kRemoved) {
      traced->Remove(original);
    } else if (kind == kModified) {
      if (!now.IsNull() && !now.IsSame(original)) traced->AddModified(original, now);
    } else if (kind == kGenerated) {
      if (!now.IsNull()) traced->AddGenerated(original, now);
    } else {
      return false;
    }
  }
  if (!in.atEnd()) return false;
  // What the work changed in place, it changes on the model too, as it always has.
  for (const auto& [i, geometry] : takes) (void)giveGeometry(inputs(i), geometry);
  result = made;
  history = traced;
  return true;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// What a parent and its child both see: the budget's counts, and where the child is.
struct ChildState {
  BudgetIndicator::Counts counts;
  std::atomic<int> phase{static_cast<int>(Phase::setUp)};
};

// Memory mapped for a parent and its child both.
class SharedState {
 public:
  SharedState() {
    void* page = mmap(nullptr, sizeof(ChildState), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) state_ = new (page) ChildState();
  }
  ~SharedState() {
    if (state_ == nullptr) return;
    state_->~ChildState();
    munmap(state_, sizeof(ChildState));
  }
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;
  [[nodiscard]] ChildState* get() const { return state_; }

 private:
  ChildState* state_ = nullptr;
};

bool runInChild(const TopoDS_Shape& input, Budget& budget, const IsolatedWork& work,
                TopoDS_Shape& result, Handle(BRepTools_History) & history, double cpuLimit) {
  const PriorShapes prior(input);
  SharedState shared;
  int ends[2];
  if (shared.get() == nullptr || pipe2(ends, O_CLOEXEC) != 0) return false;
  const Handle(BudgetIndicator)& indicator = budget.indicator();
  indicator->share(&shared.get()->counts);
  const Message_ProgressRange range = budget.range();
  const double stall = state().testStall;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // A child whose parent is gone has no one to answer: it ends with it.
    (void)prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) std::_Exit(1);
    // The child: only this thread lives on in it, and the library runs single-threaded here.
    // It ends without the process's teardown (and its leak check), which is the parent's.
    ::close(ends[0]);
    const bool sent =
        writeAll(ends[1], workInChild(input, prior, work, range, stall, shared.get()->phase));
    std::_Exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    indicator->unshare();
    return false;
  }
  clockid_t clock{};
  const bool timed = clock_getcpuclockid(pid, &clock) == 0;
  Watchdog dog(indicator, timed ? clock : CLOCK_MONOTONIC, cpuLimit, timed, &shared.get()->phase,
               kChildSlowdown);
  std::string bytes;
  bool gaveUp = false;
  char chunk[1 << 16];
  for (;;) {
    pollfd watch{ends[0], POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(kWatch.count()));
    if (ready > 0) {
      const ssize_t n = ::read(ends[0], chunk, sizeof chunk);
      if (n > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || errno != EINTR) break;
    } else if (ready < 0 && errno != EINTR) {
      break;
    }
    if (timed && dog.giveUp()) {
      gaveUp = true;
      break;
    }
  }
  ::close(ends[0]);
  if (gaveUp) (void)kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  indicator->unshare();
  if (gaveUp) {
    // Counted once, by the budget, which sees its indicator stopped.
    indicator->stop();
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return readFromChild(prior, bytes, result, history);
}

}  // namespace

void BudgetIndicator::share(Counts* shared) {
  shared->spent.store(own_.spent.load());
  shared->stop.store(own_.stop.load());
  counts_ = shared;
}

void BudgetIndicator::unshare() {
  if (counts_ == &own_) return;
  own_.spent.store(counts_->spent.load());
  own_.stop.store(counts_->stop.load());
  counts_ = &own_;
}

double isolationSlowdown() { return state().inChild ? kChildSlowdown : 1.0; }

bool runIsolated(const TopoDS_Shape& input, Budget& budget, const IsolatedWork& work,
                 TopoDS_Shape& result, Handle(BRepTools_History) & history, double cpuLimit) {
  if (state().inChild) return runInChild(input, budget, work, result, history, cpuLimit);
  return runOnThread(input, budget, work, result, history, cpuLimit);
}

bool runWatched(const std::function<void()>& work) {
  const IsolatedWork run = [work](const TopoDS_Shape& copy, const CopyOf&,
                                  const Message_ProgressRange&, TopoDS_Shape& made,
                                  Handle(BRepTools_History) & trace) {
    work();
    made = copy;
    trace = new BRepTools_History();
    return true;
  };
  BRep_Builder builder;
  TopoDS_Compound nothing;
  builder.MakeCompound(nothing);
  // Nothing falls back from this work: given up on, it leaves the pools as they are.
  Budget budget(1, Budget::apart);
  TopoDS_Shape result;
  Handle(BRepTools_History) history;
  return runOnThread(nothing, budget, run, result, history, 0.0);
}

bool classifyWatched(const TopoDS_Shape& solid, const gp_Pnt& point, double tolerance,
                     TopAbs_State& state) {
  // A copy of its own: a worker given up on classifies on, whatever the model does meanwhile.
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(solid, Standard_False, Standard_False).Shape();
  auto found = std::make_shared<TopAbs_State>(TopAbs_UNKNOWN);
  if (!runWatched([copy, point, tolerance, found] {
        *found = BRepClass3d_SolidClassifier(copy, point, tolerance).State();
      }))
    return false;
  state = *found;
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
  now = seconds > 0 ? seconds : fr::kernel::occt::defaultStallSeconds();
  return previous;
}

double FR_KERNEL_set_isolated_stall(double seconds) {
  double& now = fr::kernel::occt::state().testStall;
  const double previous = now;
  now = std::max(seconds, 0.0);
  return previous;
}

int FR_KERNEL_set_stall_in_library(int on) {
  bool& now = fr::kernel::occt::state().stallInLibrary;
  const int previous = now ? 1 : 0;
  now = on != 0;
  return previous;
}

int FR_KERNEL_set_isolation(int inChild) {
  bool& now = fr::kernel::occt::state().inChild;
  const int previous = now ? 1 : 0;
  now = inChild != 0;
  return previous;
}
