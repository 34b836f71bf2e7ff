#include "kernel/occt/LocalDefeature.h"

#include "kernel/fr_kernel_facedelete.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/Support.h"

#include <BOPAlgo_Alerts.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <time.h>
#include <tuple>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
namespace {

// The piece is cut this much wider than the faces it must hold whole, so that no cut wall
// touches them: a share of the box's diagonal and a fixed length (metres).
constexpr double kPieceMarginRatio = 0.05;
constexpr double kPieceMargin = 1.0e-3;
// A piece reaching more than this share of the body's faces saves less than the cut costs.
constexpr double kMostFacesForPiece = 0.25;
// How far a cut wall keeps from every vertex of the body (metres).
constexpr double kWallClearance = 1.0e-4;
// The splice's change of volume may differ from the piece's by this share of it, and by this
// much more (cubic metres): the same faces measured twice.
constexpr double kVolumeShare = 1.0e-7;
constexpr double kVolumeSlack = 1.0e-15;
// Curve parameters this close bound the same stretch.
constexpr double kSameStretch = 1.0e-12;
// Points of two shapes this close (metres) are taken for one.
constexpr double kSamePoint = 1.0e-9;

// Whether the piece is tried, and how many deletions it decided.
bool tryPiece = true;
int pieceDecisions = 0;

// The library's removal reports its progress and asks whether to stop often enough that the
// count of those calls (units of work) tracks what it does: a removal is held to a count, so
// that it stops at the same point of the same work on any machine, however loaded. A read of
// a face or an edge is worth this many units (the removals of the corpus spend tens of units
// per face and edge of their input, and about two hundred take a read's time where the work
// is mostly on planes and cylinders):
constexpr double kReadWorkPerEntity = 200.0;
// Other faces make each unit dearer: the library extends and intersects them by iterative
// search where planes and cylinders meet in closed form. On the corpus a unit took 5 to 9
// microseconds on bodies of planes and cylinders, 10 to 16 on one whose faces were 30 %
// cones, spheres and splines, and 36 on one of 67 %. A read of a body is worth fewer units
// by 1 + this weight times that share (2.2 times fewer at 30 %, 5 times on all such faces).
constexpr double kOtherFacesWeight = 4.0;
// A removal may do the work of this many reads of what it works on, and at least this much
// however small that is. Every removal of the corpus that came through spent under 100 units
// per face and edge of its input, half of this; those that spent more ran on to their limit
// and failed, each unit past a read spent for nothing (a removal of a ring of blends on a
// part of cones and spheres took five seconds to run out at two reads).
constexpr double kReadsPerRemoval = 1.0;
constexpr double kLeastRemovalWork = 50000.0;
// The least read an allowance is counted in (units).
constexpr double kLeastReadWork = 50000.0;
// Between two reports the library may work for seconds (intersecting extended spline faces),
// unseen by the count. Only as the guard against such a stretch going on and on, a removal is
// also stopped once its worker has used this many times the processor time its units would
// take at a millisecond a read, and at least this long (seconds).
constexpr double kGuardSecondsPerUnit = 1.0e-3 / kReadWorkPerEntity;
constexpr double kGuardShare = 4.0;
constexpr double kLeastGuardSeconds = 2.0;
// A removal that reports its work far more slowly than any removal that came through does is
// deep in the dear extension and intersection of faces that end in a refusal or the guard: it
// is stopped once its thread has used this much beyond its units at this rate, and as the guard
// stops it. Those that came through spent at most some 40 microseconds per unit on the corpus,
// and up to 100 on 587 generated parts run ten at once. At half this rate, those stopped on the
// corpus went past it by a quarter of a second or more, each tenth of a second of it spent for
// nothing; but removals that would come through were stopped in one run and not in the next:
// one generated part in 35 gave other results from run to run, one in 600 at these. The
// sanitized build stretches the library's steps far more unevenly than its overall slowdown
// (with several sanitized test programs at once a plain hole removal was stopped at a narrower
// allowance): it keeps a wider least.
constexpr double kSlowSecondsPerUnit = 200.0e-6;
constexpr double kSlowLeastSeconds = 0.2;
constexpr double kSanitizedSlowLeastSeconds = 0.25;
// Its thread's clock is read at every this many reports.
constexpr long kSlowLookEvery = 16;
// Refusals remembered, latest last.
constexpr std::size_t kRefusalsKept = 16;

// Work left in each open allowance, innermost last, and the removals stopped.
struct Allowances {
  std::vector<double> left;
  std::vector<double> read;  // the read of each allowance's body, in units
  int stops = 0;
};

Allowances& allowances() {
  static Allowances a;
  return a;
}

// The share of the shape's faces that lie on neither a plane nor a cylinder (0 for none).
double otherFacesShare(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  if (faces.IsEmpty()) return 0.0;
  int other = 0;
  for (int i = 1; i <= faces.Extent(); ++i) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(faces(i)));
    if (surface.IsNull()) continue;
    const GeomAbs_SurfaceType type = GeomAdaptor_Surface(surface).GetType();
    if (type != GeomAbs_Plane && type != GeomAbs_Cylinder) ++other;
  }
  return static_cast<double>(other) / static_cast<double>(faces.Extent());
}

// The work a read of the shape's faces and edges is worth.
double readWork(const TopoDS_Shape& shape) {
  return kReadWorkPerEntity * static_cast<double>(facesAndEdges(shape)) /
         (1.0 + kOtherFacesWeight * otherFacesShare(shape));
}

// The library's removal, with its inner tool in reach.
class Removal : public BRepAlgoAPI_Defeaturing {
 public:
  // Whether it has given up on a feature: the removal then fails whatever the rest does.
  [[nodiscard]] bool gaveUpOnOne() const {
    return myFeatureRemovalTool.HasWarning(STANDARD_TYPE(BOPAlgo_AlertUnableToRemoveTheFeature));
  }
};

// Hands a removal's reports on to its budget, counted as the budget counts its own. Stops the
// removal at its next check once it has given up on a feature (what it would still do, often
// the dearest part, could not make it succeed), and stops its budget, as the guard would
// later, once it works far more slowly than its units say.
class RemovalWatch : public Message_ProgressIndicator {
 public:
  RemovalWatch(Handle(BudgetIndicator) budget, const Removal& removal, double least,
               double slowdown)
      : budget_(std::move(budget)),
        removal_(removal),
        least_(least),
        slowdown_(slowdown),
        start_(threadSeconds()) {}

 protected:
  Standard_Boolean UserBreak() override {
    if (removal_.gaveUpOnOne()) return Standard_True;
    lookAtClock();
    return budget_->spend();
  }
  void Show(const Message_ProgressScope&, const Standard_Boolean) override {
    lookAtClock();
    (void)budget_->spend();
  }

 private:
  static double threadSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return -1.0;
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
  }
  void lookAtClock() {
    if (start_ < 0.0 || ++reports_ % kSlowLookEvery != 0) return;
    const double used = threadSeconds() - start_;
    const double allowed = least_ + kSlowSecondsPerUnit * buildSlowdown() * slowdown_ *
                                        static_cast<double>(budget_->spent());
    if (used > allowed) budget_->stop();
  }

  Handle(BudgetIndicator) budget_;
  const Removal& removal_;
  const double least_;
  const double slowdown_;
  const double start_;
  long reports_ = 0;
};

// Removals the library refused without being stopped: the same faces of the same shape are
// refused again, so they are not tried twice. Each entry holds its shape, so no other shape
// can take its place.
struct Refusal {
  TopoDS_Shape shape;
  std::vector<TopoDS_Shape> faces;  // sorted by their shapes' addresses
  double fuzzy = 0.0;
};

std::vector<Refusal>& refusals() {
  static std::vector<Refusal> r;
  return r;
}

std::vector<TopoDS_Shape> sortedFaces(const std::vector<TopoDS_Shape>& faces) {
  std::vector<TopoDS_Shape> sorted = faces;
  std::sort(sorted.begin(), sorted.end(), [](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return std::less<const void*>()(a.TShape().get(), b.TShape().get());
  });
  return sorted;
}

bool refusedBefore(const TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& sorted,
                   double fuzzy) {
  for (const Refusal& r : refusals()) {
    if (!r.shape.IsEqual(shape) || r.fuzzy != fuzzy || r.faces.size() != sorted.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < sorted.size() && same; ++k) same = r.faces[k].IsSame(sorted[k]);
    if (same) return true;
  }
  return false;
}

// A shape and the faces to remove from it, as far as a removal can tell them apart: the
// counts of its faces, edges and vertices and points on each (the vertices, the middle of each
// edge and of each face's parameter range), sorted, and the same points of the faces to
// remove. A piece cut again round the same faces of a body changed elsewhere is another shape
// of the same likeness, and its removal ends the same way.
struct Likeness {
  int faces = 0, edges = 0, vertices = 0;
  std::vector<gp_XYZ> points, removed;
  double fuzzy = 0.0;
};

void addPoints(const TopoDS_Shape& shape, std::vector<gp_XYZ>& points) {
  TopTools_IndexedMapOfShape vertices, edges, faces;
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    points.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ());
  }
  for (int i = 1; i <= edges.Extent(); ++i) {
    double first = 0.0, last = 0.0;
    TopLoc_Location location;
    const Handle(Geom_Curve) curve =
        BRep_Tool::Curve(TopoDS::Edge(edges(i)), location, first, last);
    if (curve.IsNull()) continue;
    points.push_back(curve->Value(0.5 * (first + last)).Transformed(location).XYZ());
  }
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& face = TopoDS::Face(faces(i));
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull()) continue;
    points.push_back(surface->Value(0.5 * (u0 + u1), 0.5 * (v0 + v1)).Transformed(location).XYZ());
  }
  std::sort(points.begin(), points.end(), [](const gp_XYZ& a, const gp_XYZ& b) {
    return std::make_tuple(a.X(), a.Y(), a.Z()) < std::make_tuple(b.X(), b.Y(), b.Z());
  });
}

// The counts only: enough to pass over most shapes without taking their points.
Likeness countsOf(const TopoDS_Shape& shape, double fuzzy) {
  TopTools_IndexedMapOfShape vertices, edges, faces;
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  Likeness l;
  l.faces = faces.Extent();
  l.edges = edges.Extent();
  l.vertices = vertices.Extent();
  l.fuzzy = fuzzy;
  return l;
}

void addAllPoints(const TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& faces, Likeness& l) {
  if (!l.points.empty()) return;
  addPoints(shape, l.points);
  BRep_Builder builder;
  TopoDS_Compound removed;
  builder.MakeCompound(removed);
  for (const TopoDS_Shape& face : faces) builder.Add(removed, face);
  addPoints(removed, l.removed);
}

// Each point of a has one of b within reach, and both hold as many (sorted lists: the
// points near in x are searched, as rounding may order nearly equal ones either way).
bool samePoints(const std::vector<gp_XYZ>& a, const std::vector<gp_XYZ>& b) {
  if (a.size() != b.size()) return false;
  for (const gp_XYZ& p : a) {
    auto it = std::lower_bound(b.begin(), b.end(), p.X() - kSamePoint,
                               [](const gp_XYZ& q, double x) { return q.X() < x; });
    bool found = false;
    for (; it != b.end() && it->X() <= p.X() + kSamePoint && !found; ++it) {
      found = (*it - p).Modulus() <= kSamePoint;
    }
    if (!found) return false;
  }
  return true;
}

bool sameCounts(const Likeness& a, const Likeness& b) {
  return a.faces == b.faces && a.edges == b.edges && a.vertices == b.vertices && a.fuzzy == b.fuzzy;
}

// Removals of a likeness the library refused, or that were stopped for working far slower
// than their units (a clock decides that, but on the same work it decides the same), with the
// units each had spent when stopped: the same removal is not run again.
struct Ending {
  Likeness likeness;
  bool refused = false;
  long spent = 0;
};

std::vector<Ending>& endings() {
  static std::vector<Ending> e;
  return e;
}

// Endings are remembered only while a caller keeps them (a recognition run, say), and
// forgotten when the last keeper lets them go: outside such a run a removal is always tried.
int endingKeepers = 0;

// Whether the last removal was refused by the library, as opposed to stopped or not run, and
// whether the last piece was.
bool lastRefused = false;
bool pieceRefused = false;

// Vertices at one point (both null counts too).
bool sameSpot(const TopoDS_Vertex& a, const TopoDS_Vertex& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.IsSame(b) || BRep_Tool::Pnt(a).Distance(BRep_Tool::Pnt(b)) <=
                            BRep_Tool::Tolerance(a) + BRep_Tool::Tolerance(b);
}

// Edges running between the same points, the same way or (turned) the other way: on one curve
// over the same stretch, or on curves that agree at a few points between (a line made again,
// say, perhaps from its other end).
bool sameRun(const TopoDS_Edge& a, const TopoDS_Edge& b, bool turned) {
  double fa, ta, fb, tb;
  TopLoc_Location la, lb;
  const Handle(Geom_Curve) ca = BRep_Tool::Curve(a, la, fa, ta);
  const Handle(Geom_Curve) cb = BRep_Tool::Curve(b, lb, fb, tb);
  if (ca.IsNull() || cb.IsNull()) return false;
  if (ca == cb && la == lb && !turned) {
    return std::abs(fa - fb) <= kSameStretch && std::abs(ta - tb) <= kSameStretch;
  }
  if (turned) std::swap(fb, tb);
  const double tolerance = BRep_Tool::Tolerance(a) + BRep_Tool::Tolerance(b);
  for (const double share : {0.25, 0.5, 0.75}) {
    const gp_Pnt p = ca->Value(fa + share * (ta - fa)).Transformed(la.Transformation());
    const gp_Pnt q = cb->Value(fb + share * (tb - fb)).Transformed(lb.Transformation());
    if (p.Distance(q) > tolerance) return false;
  }
  return true;
}

TopAbs_Orientation turnedIf(TopAbs_Orientation o, bool reverse) {
  return reverse ? TopAbs::Reverse(o) : o;
}

// Whether the healing only rebuilt the face: one image on the same surface, each of its edges
// on the same curve between the same points as one of the face's own, either way round. The
// face's edges and vertices are then set to go over to the image's in onto, an edge made the
// other way round turned.
bool onlyRebuilt(const TopoDS_Shape& face, const Handle(BRepTools_History) & history,
                 BRepTools_ReShape& onto, TopoDS_Shape& image) {
  const TopTools_ListOfShape& images = history->Modified(face);
  if (images.Extent() != 1) return false;
  image = images.First();
  TopLoc_Location l0, l1;
  if (BRep_Tool::Surface(TopoDS::Face(face), l0) != BRep_Tool::Surface(TopoDS::Face(image), l1) ||
      l0 != l1) {
    return false;
  }
  TopTools_IndexedMapOfShape mine, theirs;
  TopExp::MapShapes(face, TopAbs_EDGE, mine);
  TopExp::MapShapes(image, TopAbs_EDGE, theirs);
  if (mine.Extent() != theirs.Extent()) return false;
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> edges, vertices;
  for (int i = 1; i <= theirs.Extent(); ++i) {
    const TopoDS_Edge made = TopoDS::Edge(theirs(i).Oriented(TopAbs_FORWARD));
    if (mine.Contains(made)) continue;
    TopoDS_Vertex m0, m1;
    TopExp::Vertices(made, m0, m1);
    bool found = false;
    for (int j = 1; j <= mine.Extent() && !found; ++j) {
      const TopoDS_Edge old = TopoDS::Edge(mine(j).Oriented(TopAbs_FORWARD));
      TopoDS_Vertex o0, o1;
      TopExp::Vertices(old, o0, o1);
      bool turned = false;
      if (!sameSpot(m0, o0) || !sameSpot(m1, o1) || !sameRun(made, old, false)) {
        if (!sameSpot(m0, o1) || !sameSpot(m1, o0) || !sameRun(made, old, true)) continue;
        turned = true;
      }
      edges.emplace_back(turned ? TopoDS_Shape(made.Reversed()) : TopoDS_Shape(made), old);
      vertices.emplace_back(m0, turned ? o1 : o0);
      vertices.emplace_back(m1, turned ? o0 : o1);
      found = true;
    }
    if (!found) return false;
  }
  for (const auto& [made, old] : edges) {
    if (!onto.IsRecorded(old)) onto.Replace(old, made);
  }
  for (const auto& [made, old] : vertices) {
    if (!made.IsNull() && !old.IsNull() && !made.IsSame(old) && !onto.IsRecorded(old)) {
      onto.Replace(old.Oriented(TopAbs_FORWARD), made.Oriented(TopAbs_FORWARD));
    }
  }
  return true;
}

// Takes work done for a removal from every open allowance.
void charge(double work) {
  for (double& left : allowances().left) left = std::max(0.0, left - work);
}

// The cut piece of the root inside the box, as one shape of solids; null when the cut fails.
// The cut works on the whole body, often as long as the removal on the piece: its work is
// the removal's, taken from the open allowances (a body cut round every chain it is asked to
// heal would otherwise spend past its allowance unseen), and it is held to what they have.
TopoDS_Shape pieceInside(const TopoDS_Shape& root, const Bnd_Box& box) {
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  BRepPrimAPI_MakeBox block(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1));
  TopTools_ListOfShape arguments, tools;
  arguments.Append(root);
  tools.Append(block.Solid());
  BRepAlgoAPI_Common common;
  common.SetArguments(arguments);
  common.SetTools(tools);
  // The body is a valid solid facing outwards (the model holds no other), and so is a block.
  common.SetCheckInverted(Standard_False);
  common.SetToFillHistory(Standard_False);
  common.SetNonDestructive(Standard_True);
  common.SetRunParallel(Standard_False);
  long work = workFor(arguments) + workFor(tools);
  const Allowances& allowed = allowances();
  if (!allowed.left.empty()) work = std::min(work, static_cast<long>(allowed.left.back()));
  if (work < 1) return {};
  Budget budget(work);
  common.Build(budget.range());
  charge(static_cast<double>(budget.indicator()->spent()));
  if (!common.IsDone() || common.HasErrors() || budget.exceeded()) return {};
  return common.Shape();
}

}  // namespace

void keepRemovalEndings(bool keep) {
  endingKeepers = std::max(0, endingKeepers + (keep ? 1 : -1));
  if (endingKeepers == 0) endings().clear();
}

bool removalTimeLeft() {
  Allowances& allowed = allowances();
  if (allowed.left.empty() || allowed.left.back() >= 1.0) return true;
  ++allowed.stops;
  return false;
}

bool defeature(const TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& faces, double fuzzy,
               Defeatured& out) {
  lastRefused = false;
  const std::vector<TopoDS_Shape> sorted = sortedFaces(faces);
  if (refusedBefore(shape, sorted, fuzzy)) {
    lastRefused = true;
    return false;
  }
  Allowances& allowed = allowances();
  double limit = std::max(kReadsPerRemoval * readWork(shape), kLeastRemovalWork);
  if (!allowed.left.empty()) limit = std::min(limit, allowed.left.back());
  if (limit < 1.0) {
    ++allowed.stops;
    return false;
  }
  const long units = static_cast<long>(limit);
  Likeness likeness = countsOf(shape, fuzzy);
  for (const Ending& ending : endings()) {
    if (endingKeepers == 0) break;
    if (!sameCounts(ending.likeness, likeness) || (!ending.refused && ending.spent >= units)) {
      continue;
    }
    addAllPoints(shape, faces, likeness);
    if (!samePoints(ending.likeness.points, likeness.points) ||
        !samePoints(ending.likeness.removed, likeness.removed)) {
      continue;
    }
    // Ends as it ended, charged as it was: a stopped removal spends its allowance and leaves
    // nothing in the pools it shares.
    if (ending.refused) {
      lastRefused = true;
      return false;
    }
    Budget stopped(std::min(workFor(shape), units));
    stopped.indicator()->stop();
    charge(limit);
    ++allowed.stops;
    return false;
  }
  Budget budget(std::min(workFor(shape), units));
  // The worker may outlive this call: it holds what it uses.
  const Handle(BudgetIndicator) counter = budget.indicator();
  // A worker's clock runs faster in a child process than on a thread for the same work.
  const double slowdown = isolationSlowdown();
  const double least = (buildSlowdown() > 1.0 ? kSanitizedSlowLeastSeconds : kSlowLeastSeconds) *
                       buildSlowdown() * slowdown;
  // The watchdog gives up on a silent worker as far behind this pace as the watch below stops
  // a reporting one.
  counter->setPace(least, kSlowSecondsPerUnit * buildSlowdown() * slowdown);
  const IsolatedWork work = [faces, fuzzy, counter, least, slowdown](
                                const TopoDS_Shape& copy, const CopyOf& copyOf,
                                const Message_ProgressRange& /*range*/, TopoDS_Shape& made,
                                Handle(BRepTools_History) & trace) {
    Removal defeaturing;
    defeaturing.SetShape(copy);
    for (const TopoDS_Shape& face : faces) {
      const TopoDS_Shape twin = copyOf(face);
      if (twin.IsNull()) return false;
      defeaturing.AddFaceToRemove(twin);
    }
    defeaturing.SetToFillHistory(Standard_True);
    defeaturing.SetRunParallel(Standard_False);
    if (fuzzy > 0) defeaturing.SetFuzzyValue(fuzzy);
    // The budget's own range stays unused: its reports reach the budget through the watch.
    const Handle(RemovalWatch) watch = new RemovalWatch(counter, defeaturing, least, slowdown);
    defeaturing.Build(watch->Start());
    if (!defeaturing.IsDone() || defeaturing.HasErrors() ||
        defeaturing.HasWarning(STANDARD_TYPE(BOPAlgo_AlertUnableToRemoveTheFeature)) ||
        defeaturing.HasWarning(STANDARD_TYPE(BOPAlgo_AlertNoFacesToRemove))) {
      return false;
    }
    made = defeaturing.Shape();
    trace = defeaturing.History();
    return true;
  };
  TopoDS_Shape root;
  Handle(BRepTools_History) history;
  const double guard = std::max(kGuardShare * kGuardSecondsPerUnit * static_cast<double>(units),
                                kLeastGuardSeconds) *
                       buildSlowdown();
  const bool ran = runIsolated(shape, budget, work, root, history, guard);
  // A removal stopped from outside (its guard, or the watchdog giving up on it) worked on
  // unseen by the count, and is charged all it was given.
  const Handle(BudgetIndicator)& counted = budget.indicator();
  const bool stoppedOutside = counted->exceeded() && !counted->spentOut();
  const double used =
      stoppedOutside ? limit : std::min(static_cast<double>(counted->spent()), limit);
  charge(used);
  if (counted->spentOut() && static_cast<double>(counted->limit()) >= limit) ++allowed.stops;
  if (stoppedOutside) ++allowed.stops;
  if (!ran && !counted->exceeded()) {
    lastRefused = true;
    std::vector<Refusal>& kept = refusals();
    if (kept.size() >= kRefusalsKept) kept.erase(kept.begin());
    kept.push_back({shape, sorted, fuzzy});
  }
  // A worker that reported no work was not stopped for its pace (too many given up on, say).
  if (endingKeepers > 0 && !ran && (lastRefused || (stoppedOutside && counted->spent() > 0))) {
    addAllPoints(shape, faces, likeness);
    std::vector<Ending>& kept = endings();
    if (kept.size() >= kRefusalsKept) kept.erase(kept.begin());
    kept.push_back({std::move(likeness), lastRefused, counted->spent()});
  }
  if (!ran) return false;
  out.root = root;
  out.history = history;
  return true;
}

namespace {

// The faces (view indices) that share an edge with one of the faces, the faces themselves
// left out.
std::vector<int> neighbourFaces(const BodyView& view, const std::vector<int>& faces) {
  std::vector<char> in(view.faces.size(), 0);
  for (int fi : faces) in[fi] = 1;
  std::vector<int> out;
  for (int fi : faces) {
    const FaceRec& face = view.faces[fi];
    for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
      const EdgeRec& edge = view.edges[view.faceEdges[k]];
      for (int j = edge.firstFin; j < edge.firstFin + edge.nFins; ++j) {
        const int other = view.faceOfFin(view.edgeFins[j]);
        if (in[other]) continue;
        in[other] = 1;
        out.push_back(other);
      }
    }
  }
  return out;
}

// The piece's work behind defeatureLocally; it may throw.
bool healPiece(const BodyView& view, const std::vector<int>& faces, double fuzzy, Defeatured& out) {
  const TopoDS_Shape& root = view.root;
  if (!tryPiece || root.IsNull() || root.ShapeType() != TopAbs_SOLID || faces.empty()) {
    return false;
  }
  std::vector<int> whole = neighbourFaces(view, faces);
  whole.insert(whole.end(), faces.begin(), faces.end());
  if (static_cast<double>(whole.size()) > kMostFacesForPiece * view.faces.size()) return false;

  Bnd_Box box;
  for (int fi : whole) addCoverBox(view.faces[fi].shape, box);
  if (box.IsVoid()) return false;
  const double margin = kPieceMarginRatio * std::sqrt(box.SquareExtent()) + kPieceMargin;
  box.Enlarge(margin);
  // A wall passing close to a vertex would cut slivers and edges shorter than the library
  // keeps apart: it moves outwards until it is clear of every vertex. A wall near the body's
  // own bounds (its vertices') goes past the body instead.
  std::vector<gp_Pnt> points;
  points.reserve(view.vertices.size());
  Bnd_Box bounds;
  for (const VertexRec& vertex : view.vertices) {
    points.push_back(BRep_Tool::Pnt(vertex.shape));
    bounds.Add(points.back());
  }
  if (bounds.IsVoid()) return false;
  double lo[3], hi[3], blo[3], bhi[3];
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  bounds.Get(blo[0], blo[1], blo[2], bhi[0], bhi[1], bhi[2]);
  auto clear = [&points](double wall, int axis, double away) {
    for (size_t moves = 0; moves <= points.size(); ++moves) {
      bool moved = false;
      for (const gp_Pnt& p : points) {
        const double c = p.Coord(axis + 1);
        if (std::abs(c - wall) < kWallClearance) {
          wall = c + away * kWallClearance;
          moved = true;
        }
      }
      if (!moved) break;
    }
    return wall;
  };
  bool cuts = false;
  for (int k = 0; k < 3; ++k) {
    lo[k] = clear(lo[k], k, -1.0);
    hi[k] = clear(hi[k], k, 1.0);
    if (lo[k] < blo[k] + margin) {
      lo[k] = blo[k] - margin;
    } else {
      cuts = true;
    }
    if (hi[k] > bhi[k] - margin) {
      hi[k] = bhi[k] + margin;
    } else {
      cuts = true;
    }
  }
  if (!cuts) return false;
  // The faces with a vertex inside tell how much of the body the piece would hold.
  auto inside = [&](const gp_Pnt& p) {
    for (int k = 0; k < 3; ++k) {
      if (p.Coord(k + 1) < lo[k] || p.Coord(k + 1) > hi[k]) return false;
    }
    return true;
  };
  int reached = 0;
  for (const FaceRec& face : view.faces) {
    bool in = false;
    for (int k = face.firstEdge; k < face.firstEdge + face.nEdges && !in; ++k) {
      for (int vi : view.edges[view.faceEdges[k]].vertex) {
        if (vi >= 0 && inside(points[vi])) in = true;
      }
    }
    reached += in ? 1 : 0;
  }
  if (static_cast<double>(reached) > kMostFacesForPiece * view.faces.size()) return false;
  box.SetVoid();
  box.Update(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  const TopoDS_Shape piece = pieceInside(root, box);
  const std::vector<TopoDS_Shape> pieceSolids = solidsOf(piece);
  if (pieceSolids.empty()) return false;
  TopTools_IndexedMapOfShape pieceFaces;
  TopExp::MapShapes(piece, TopAbs_FACE, pieceFaces);
  for (int fi : whole) {
    if (!pieceFaces.Contains(view.faces[fi].shape)) return false;
  }

  std::vector<TopoDS_Shape> deleted;
  for (int fi : faces) deleted.push_back(view.faces[fi].shape);
  Defeatured grown;
  if (!defeature(pieceSolids.size() == 1 ? pieceSolids.front() : piece, deleted, fuzzy, grown)) {
    // The piece holds the faces and all their neighbours whole, its cut walls well clear of
    // them: what the library refuses here it refuses on the whole body.
    pieceRefused = lastRefused;
    return false;
  }
  const TopoDS_Shape& healed = grown.root;
  if (solidsOf(healed).size() != pieceSolids.size()) return false;

  // Faces the healing only rebuilt (the library makes new edges of the same curves along the
  // piece's cut) stay as they were. Any other face it took away must be a whole face of the
  // body; what it made goes in their place, turned as the healed piece has it.
  const Handle(BRepTools_History)& history = grown.history;
  TopTools_IndexedMapOfShape healedFaces;
  TopExp::MapShapes(healed, TopAbs_FACE, healedFaces);
  BRepTools_ReShape onto;
  TopTools_MapOfShape rebuilt;
  std::vector<char> removed(view.faces.size(), 0);
  int shell = -1;
  for (int i = 1; i <= pieceFaces.Extent(); ++i) {
    const TopoDS_Shape& face = pieceFaces(i);
    if (healedFaces.Contains(face)) continue;
    TopoDS_Shape image;
    if (onlyRebuilt(face, history, onto, image)) {
      rebuilt.Add(image);
      continue;
    }
    const int fi = view.faceIndex(face);
    if (fi < 0 || (shell >= 0 && view.faces[fi].shell != shell)) return false;
    shell = view.faces[fi].shell;
    removed[fi] = 1;
  }
  if (shell < 0) return false;
  std::vector<TopoDS_Shape> added;
  for (TopExp_Explorer ex(healed, TopAbs_FACE); ex.More(); ex.Next()) {
    if (pieceFaces.Contains(ex.Current()) || rebuilt.Contains(ex.Current())) continue;
    added.push_back(ex.Current());
  }

  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  bool spliced = false;
  // Shells and faces as root holds them, each turned as within its holder (a shell turned
  // round, as some files hold theirs, keeps its faces turned within it).
  for (TopoDS_Iterator shells(root, Standard_False); shells.More(); shells.Next()) {
    const TopoDS_Shape& old = shells.Value();
    if (old.ShapeType() != TopAbs_SHELL) return false;
    if (view.shellIndex(old) != shell) {
      builder.Add(solid, old);
      continue;
    }
    TopoDS_Shell made;
    builder.MakeShell(made);
    for (TopoDS_Iterator it(old, Standard_False); it.More(); it.Next()) {
      const int fi = view.faceIndex(it.Value());
      if (fi < 0 || !removed[fi]) builder.Add(made, it.Value());
    }
    // The healed piece's faces are turned as seen from its solid; in the shell they are
    // turned against the shell's and the root's own turning.
    const bool reverse = TopAbs::Compose(old.Orientation(), root.Orientation()) == TopAbs_REVERSED;
    for (const TopoDS_Shape& face : added) {
      builder.Add(made, face.Oriented(turnedIf(face.Orientation(), reverse)));
    }
    made.Closed(Standard_True);
    builder.Add(solid, made.Oriented(old.Orientation()));
    spliced = true;
  }
  if (!spliced) return false;
  // The body's faces along the rebuilt edges take them too, as on the whole body.
  const TopoDS_Shape result = onto.Apply(solid.Oriented(root.Orientation()));
  history->Merge(onto.History());
  for (TopoDS_Iterator shells(result); shells.More(); shells.Next()) {
    if (view.shellIndex(shells.Value()) < 0 && !edgesBalanced(shells.Value())) return false;
  }

  // The splice must change the body's volume as the healing changed the piece's: measured on
  // the faces each change took away and put in, turned as the shells use them. A face left on
  // its surface with edges made again (every face along a rebuilt edge) counts by the edges
  // that changed alone: measured whole on both sides, a few dozen of them differ by more than
  // the tolerance below.
  const double change = volumeBehind(differingFaces(result, root));
  const double expected = volumeBehind(differingFaces(healed, piece));
  if (std::abs(change - expected) > kVolumeShare * std::abs(expected) + kVolumeSlack) {
    return false;
  }
  out.root = result;
  out.history = history;
  return true;
}

}  // namespace

bool defeatureLocally(const BodyView& view, const std::vector<int>& faces, double fuzzy,
                      Defeatured& out) {
  pieceRefused = false;
  // Whatever goes wrong on the piece, the whole body is still there to heal.
  try {
    if (!healPiece(view, faces, fuzzy, out)) return false;
  } catch (...) {
    return false;
  }
  ++pieceDecisions;
  return true;
}

bool refusedOnPiece() { return pieceRefused; }

bool lastRemovalRefused() { return lastRefused; }

}  // namespace fr::kernel::occt

void FR_KERNEL_set_local_face_delete(PK_LOGICAL_t on) { fr::kernel::occt::tryPiece = on != 0; }

PK_ERROR_code_t FR_KERNEL_open_removal_allowance(PK_BODY_t body, double reads) {
  using namespace fr::kernel;
  using namespace fr::kernel::occt;
  return guarded([&] {
    if (!(reads >= 0.0)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(body, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind != Kind::body) return PK_ERROR_bad_value;
    Allowances& a = allowances();
    const double read = std::max(readWork(t.shape), kLeastReadWork);
    const double seconds = reads * read;
    a.left.push_back(a.left.empty() ? seconds : std::min(seconds, a.left.back()));
    a.read.push_back(read);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_ask_removal_read(PK_BODY_t body, double* work) {
  using namespace fr::kernel;
  using namespace fr::kernel::occt;
  if (!work) return PK_ERROR_null_arg;
  return guarded([&] {
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(body, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind != Kind::body) return PK_ERROR_bad_value;
    *work = readWork(t.shape);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_close_removal_allowance(double* reads_left) {
  fr::kernel::occt::Allowances& a = fr::kernel::occt::allowances();
  if (a.left.empty()) return PK_ERROR_bad_value;
  if (reads_left) *reads_left = a.left.back() / a.read.back();
  a.left.pop_back();
  a.read.pop_back();
  return PK_ERROR_no_errors;
}

int FR_KERNEL_ask_removal_time_stops() { return fr::kernel::occt::allowances().stops; }

int FR_KERNEL_ask_local_face_deletes() { return fr::kernel::occt::pieceDecisions; }
