#include "kernel/occt/BodyView.h"

#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/LoopFill.h"
#include "kernel/occt/ShapeCopy.h"
#include "kernel/occt/SharedList.h"

#include <BRepTools_WireExplorer.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>

namespace fr::kernel {
namespace {

// Samples of a pcurve when a loop's polygon in the surface's parameters is walked: enough
// for a curve to keep its steps under half a period. A straight pcurve needs only a few per
// period it crosses.
constexpr int kPcurveSamples = 16;
constexpr double kLineSamplesPerTurn = 4.0;

// A face of this many wires keeps what each wire's uses are for the faces made after it.
constexpr size_t kManyWires = 8;

int mapIndex(const occt::ShapeIndex& map, const TopoDS_Shape& shape) { return map.find(shape); }

long nextViewNumber() {
  static std::atomic<long> last{0};
  return ++last;
}

using occt::kAhead;
using occt::touchSoon;

using occt::giveBack;
using occt::lend;

template <typename Rec, typename Shape>
void giveBackShapes(std::vector<Rec>& recs, Shape Rec::*member) {
  for (Rec& rec : recs) giveBack(rec.*member);
}

// The records' copies of the original's shapes become lent copies of the copy's.
template <typename Rec, typename Shape, typename CopyOf>
void lendCopies(std::vector<Rec>& recs, Shape Rec::*member, const CopyOf& copyOf) {
  for (Rec& rec : recs) {
    const TopoDS_Shape copy = copyOf(rec.*member);
    (rec.*member).Nullify();
    lend(rec.*member, copy);
    rec.tag = 0;
  }
}

}  // namespace

// An edge's vertices in its own direction, as TopExp::FirstVertex and LastVertex give them,
// found in one pass, and one use of an edge by a face, in the face's traversal direction.
// Named, not anonymous: the view builder keeps lists of them.
namespace view_detail {
struct Ends {
  TopoDS_Vertex first, last;
};
struct Use {
  int wire = 0;
  int edge = 0;  // edge map index (1-based)
  int v0 = 0;    // vertex map index at the start, 0 when none
  int v1 = 0;
  // The edge as the face uses it: a kept wire's own record of it (a plate's face takes
  // thousands, and a copy of each took a handle of each edge), else own.
  const TopoDS_Edge* kept = nullptr;
  TopoDS_Edge own;
  [[nodiscard]] const TopoDS_Edge& shape() const { return kept ? *kept : own; }
};
}  // namespace view_detail
using view_detail::Ends;
using view_detail::Use;

namespace {

Ends endsOf(const TopoDS_Edge& edge) {
  Ends ends;
  bool first = false, last = false;
  for (TopoDS_Iterator it(edge, Standard_True); it.More() && !(first && last); it.Next()) {
    const TopAbs_Orientation sense = it.Value().Orientation();
    if (sense == TopAbs_FORWARD && !first) {
      ends.first = TopoDS::Vertex(it.Value());
      first = true;
    } else if (sense == TopAbs_REVERSED && !last) {
      ends.last = TopoDS::Vertex(it.Value());
      last = true;
    }
  }
  return ends;
}

// Whether an edge is a seam of a face, as BRep_Tool::IsClosed answers, and the face uses it
// both ways. Only an edge holding a curve on a closed surface or a polygon on a closed
// triangulation can be one; the library's test, which places the face's surface afresh each
// time, is asked only of those. A face cut along its seam (a plane through the axis of a
// turned part) keeps the seam edge, with both its curves, in one use only: there the edge
// bounds the face, and the face's neighbour across it must see it.
bool seamOf(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  const auto* tedge = static_cast<const BRep_TEdge*>(edge.TShape().get());
  for (BRep_ListIteratorOfListOfCurveRepresentation it(tedge->Curves()); it.More(); it.Next()) {
    const Handle(BRep_CurveRepresentation)& rep = it.Value();
    if (rep->IsCurveOnClosedSurface() || rep->IsPolygonOnClosedTriangulation()) {
      if (!BRep_Tool::IsClosed(edge, face)) return false;
      int uses = 0;
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More() && uses < 2; ex.Next()) {
        if (ex.Current().IsSame(edge)) ++uses;
      }
      return uses >= 2;
    }
  }
  return false;
}

// Whether every edge of a wire is a boundary one (not internal or external) and no two leave
// the same vertex, seams and degenerated edges counted.
bool leavesEachVertexOnce(const std::vector<TopoDS_Edge>& edges, const std::vector<Ends>& ends) {
  constexpr size_t kMostCompared = 64;  // past that the explorer is asked
  if (edges.size() > kMostCompared) return false;
  for (size_t i = 0; i < edges.size(); ++i) {
    const TopAbs_Orientation sense = edges[i].Orientation();
    if (sense != TopAbs_FORWARD && sense != TopAbs_REVERSED) return false;
    if (ends[i].first.IsNull()) return false;
    for (size_t j = 0; j < i; ++j) {
      if (ends[j].first.IsSame(ends[i].first)) return false;
    }
  }
  return true;
}

int loopRank(PK_TOKEN_t type) {
  switch (type) {
    case PK_LOOP_type_outer:
      return 0;
    case PK_LOOP_type_winding:
      return 1;
    case PK_LOOP_type_inner:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

// A curve in a plane's parameters the modelling library computed for an edge that stores
// none there. The entry holds the edge, so its shape cannot be freed and its address reused
// by another while the entry lives. Shapes never change, so the curve stays right.
struct PlaneCurve {
  TopoDS_Edge edge;
  Handle(Geom_Surface) surface;
  TopLoc_Location location;  // the face's
  Handle(Geom2d_Curve) curve;
  double first = 0;
  double last = 0;
};

// What the walk of one loop's curves in its face's parameters found. It hangs only on the
// surface the face holds, its place and sense, and the loop's edges in order (each with its
// place and sense), so a face made anew round loops it shares with the face it replaces (a
// plate that lost one of its holes) finds the others' here.
struct LoopWalk {
  Handle(Geom_Surface) surface;  // as the face holds it
  TopLoc_Location location;      // the face's, with the surface's
  bool faceReversed = false;
  std::vector<TopoDS_Edge> uses;  // held, so no other edge takes their addresses
  enum State : char { incomplete, winding, closed } state = incomplete;
  double twiceArea = 0;  // of the polygon, for a closed walk, before the face's sense
};

struct PlaneCurves {
  std::unordered_multimap<const TopoDS_TShape*, PlaneCurve> byEdge;
  std::unordered_multimap<const TopoDS_TShape*, LoopWalk> loopsByFirstEdge;
};

// The uses of one wire's edges by a face, as collectUses finds them: they hang only on the
// wire and the face's surface, place and sense, so a face made anew on the same surface round
// the same wire (a plate that lost another of its holes) takes them as they are. Steps count
// from the wire's own in the face's walk; the map indices are read from there, or found by
// the shape where the mapping did not get to a step.
struct WireUses {
  struct At {
    TopoDS_Edge shape;  // as the face uses it
    TopoDS_Vertex v0, v1;
    int edgeStep = 0;
    int v0Step = -1, v1Step = -1;  // -1 when not below the edge's step
  };
  std::vector<At> uses;
  // The walk of the loop these uses make alone, found the first time a face classifies it:
  // every face that takes the uses has the same surface, place and sense, so the walk is the
  // same for all, and a plate's top made anew round a thousand kept wires need not look each
  // loop up again. Filled in once by the build that asks first; views are built one at a time.
  mutable bool walked = false;
  mutable LoopWalk::State walkState = LoopWalk::incomplete;
  mutable double walkTwiceArea = 0;
};

// Every shape below a face, depth first, as the face's own place and orientation make it;
// below counts the entries under each one (an edge met again is not walked below). The
// steps are numbered through the face, child after child.
struct FaceWalk {
  struct Step {
    TopoDS_Shape shape;
    int below = 0;
    bool inEdge = false;
    TopAbs_ShapeEnum type = TopAbs_SHAPE;
  };
  using Steps = std::vector<Step>;
  // By child of the face: the steps of its walk, the child's first. A face made anew round
  // the wires of the one it replaces (a plate that lost a hole) shares them: copying every
  // step's shape took a handle of each of thousands of shapes on every change.
  SharedList<Steps> children;
  // By child: the number of its first step; one more entry, the number of steps.
  std::vector<int> childAt{0};
  // By child of the face: its wire's uses when they were kept (faces of many wires), else null.
  SharedList<WireUses> wires;

  void add(std::shared_ptr<const Steps> steps) {
    childAt.push_back(childAt.back() + static_cast<int>(steps->size()));
    children.push_back(std::move(steps));
  }
  [[nodiscard]] size_t size() const { return static_cast<size_t>(childAt.back()); }
};

// Builds a body's view in named steps, each filling one part of the view from what the
// steps before it made.
class BodyViewBuilder {
 public:
  BodyViewBuilder(BodyView& view, const BuildHints* hints, const BodyView* previous,
                  ViewLineage* lineage)
      : v_(view), hints_(hints), previous_(previous), lineage_(previous ? lineage : nullptr) {}

  void run();

 private:
  // One loop's uses, in order: a run of the face's chain, which holds every loop's in turn
  // (a face of hundreds of loops is not a list each).
  struct UseRun {
    const std::vector<int>* chain = nullptr;
    int first = 0;
    int n = 0;
    [[nodiscard]] const int* begin() const { return n == 0 ? nullptr : chain->data() + first; }
    [[nodiscard]] const int* end() const { return n == 0 ? nullptr : chain->data() + first + n; }
    [[nodiscard]] size_t size() const { return static_cast<size_t>(n); }
    [[nodiscard]] bool empty() const { return n == 0; }
    [[nodiscard]] int front() const { return *begin(); }
    [[nodiscard]] int back() const { return begin()[n - 1]; }
    [[nodiscard]] int operator[](size_t k) const { return begin()[k]; }
  };
  struct PendingLoop {
    UseRun uses;         // into the face's uses
    int apexVertex = 0;  // vertex map index for a loop without fins
    PK_TOKEN_t type = PK_LOOP_type_outer;
    bool ownType = false;  // the type came from the loop's own walk alone
  };

  // The steps of run, in order.
  void setBodyType();
  void mapShapes();
  void mapUnder(const TopoDS_Shape& shape, bool inFace, bool inEdge);
  void mapFace(const TopoDS_Shape& face);
  void mapSteps(const FaceWalk::Steps& steps, const int* oldSteps, int* numbers);
  [[nodiscard]] bool mapOne(const TopoDS_Shape& shape, bool inFace, bool inEdge);
  // type: the shape's, as a walk step keeps it (asking the shape reads its memory).
  [[nodiscard]] bool mapOne(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, bool inFace,
                            bool inEdge, int& index);
  [[nodiscard]] bool mapKnown(const FaceWalk::Step& step, int old, int& index);
  // A face of the previous view whose wires a face walked anew may share.
  struct Sibling {
    int face = -1;  // in the previous view
    const FaceWalk* walk = nullptr;
    // The TShape of each child of the face with its step in walk and which child it is, in
    // the walk's order; sorted by TShape only when a wire is not met in that order.
    struct Wire {
      const TopoDS_TShape* shape;
      int step, child;
    };
    std::vector<Wire> wires;
    std::vector<Wire> sorted;
    // Where the next wire is looked for first: a face made anew round the wires of the one
    // it replaces (a plate that lost a hole) holds them in the order they were.
    size_t next = 0;
    [[nodiscard]] const Wire* find(const TopoDS_Shape& child);
    [[nodiscard]] bool matches(const Wire& wire, const TopoDS_Shape& child) const;
  };
  Sibling* siblingOf(const TopoDS_Shape& face);
  void buildFaces();
  void buildEdges();
  void buildVertices();
  void toViewIndices();
  void buildShells();
  void listFaceEdges();
  void listEdgeFins();
  void listVertexEdges();

  // One face: its loops and fins (fins still naming edges by map index), then its surface.
  void buildFace(int fi);
  [[nodiscard]] int reuseFace(int fi);
  [[nodiscard]] bool reuseSiblingLoops(int fi);
  void appendReusedFins(const LoopRec& oldLoop, int loopIndex, size_t& at);
  [[nodiscard]] int newEdgeOf(int oldEdge);
  [[nodiscard]] int newVertexAt(int oldMap);
  [[nodiscard]] bool reuseEdge(EdgeRec& edge);
  int reuseGeometry(GeomList& list, GeomKeys& keys, std::vector<int>& known, int oldIndex);
  void addLoops(int fi, const std::vector<Use>& uses, const std::vector<PendingLoop>& loops);
  void attachSurface(FaceRec& face, int oldFace);
  void addEdge(int ei);
  [[nodiscard]] bool vertexVisible(int vi, const std::vector<int>& visibleUses,
                                   const std::vector<char>& openEnd,
                                   const std::vector<char>& onAnyEdge, bool shown) const;

  void collectUses(int fi, std::vector<Use>& uses, std::vector<int>& degenerate);
  [[nodiscard]] std::shared_ptr<const WireUses> keptUses(const FaceWalk::Steps& steps, size_t first,
                                                         const std::vector<Use>& uses);
  void takeUses(const WireUses& kept, int wireIndex, const int* numbers, std::vector<Use>& uses);
  void chainLoops(const std::vector<Use>& uses, const std::vector<int>& degenerate,
                  std::vector<PendingLoop>& loops);
  void rankLoops(std::vector<PendingLoop>& loops);
  void classifyLoops(const TopoDS_Face& face, const std::vector<Use>& uses,
                     std::vector<PendingLoop>& loops);
  // The kept uses whose walk is the loop's, when the loop is exactly one kept wire's uses in
  // order; else null.
  [[nodiscard]] const WireUses* keptLoop(const PendingLoop& loop,
                                         const std::vector<Use>& uses) const;
  // Whether the loop is one wire's uses, whole and in order.
  [[nodiscard]] bool wholeWire(const PendingLoop& loop, const std::vector<Use>& uses) const;
  const LoopWalk& walkLoop(const TopoDS_Face& face, const Handle(Geom_Surface) & held,
                           const TopLoc_Location& location, const Handle(Geom_Surface) & plane,
                           double uPeriod, double vPeriod, const std::vector<Use>& uses,
                           const PendingLoop& loop);
  Handle(Geom2d_Curve) pcurveOf(const TopoDS_Edge& edge, const TopoDS_Face& face,
                                const Handle(Geom_Surface) & surface,
                                const TopLoc_Location& location, double& first, double& last);
  void keepPlaneCurves();
  void prunePlaneCurves();
  int addGeometry(GeomList& list, GeomKeys& keys, std::vector<int>& known, bool surface,
                  const Handle(Standard_Transient) & key, const TopLoc_Location& location,
                  const Handle(Geom_Geometry) & geom);
  bool hinted(const TopTools_MapOfShape BuildHints::*set, const TopoDS_Shape& shape) const {
    return hints_ && (hints_->*set).Contains(shape);
  }

  // Inputs.
  BodyView& v_;
  const BuildHints* hints_;
  const BodyView* previous_;  // may be null
  ViewLineage* lineage_;      // null when not asked for or without previous_

  // Working state, by map index (1-based; slot 0 unused).
  int nShells_ = 0, nFaces_ = 0, nEdges_ = 0, nVertices_ = 0;
  std::vector<char> edgeSeen_;     // used by some face (seams included), found by mapShapes
  std::vector<char> onAnyEdge_;    // a vertex of some edge, found by mapShapes
  std::vector<char> edgeVisible_;  // a boundary in some face
  std::vector<char> vertexApex_;
  std::vector<int> finEdgeMap_;  // per fin, the edge map index
  // By shell map index - 1: the faces met walking it (view indices, repeats kept), and
  // whether that walk met every face an explorer of the shell would.
  std::vector<std::vector<int>> shellWalks_;
  std::vector<char> shellWalked_;
  std::vector<int> openShells_;  // map indices of the shells being walked, outermost first

  // What is taken over from the previous view, by its indices: edge map indices here (-1
  // not looked up yet), and curve and surface indices here (-1 not added yet).
  std::vector<int> oldEdgeMap_;
  std::vector<int> oldCurves_;
  std::vector<int> oldSurfaces_;
  std::vector<int> newEdgeOld_;  // by edge map index: the previous view's edge, -1 unknown
  std::vector<int> faceOld_;     // by face: the previous view's face of its shape, or -1
  // By the previous view's edge and vertex map indices: the map indices here, 0 not known.
  std::vector<int> edgeFromOld_;
  std::vector<int> vertexFromOld_;
  std::vector<int> reusedEdges_;                // scratch of reuseFace
  std::vector<std::pair<int, int>> keptLoops_;  // scratch of reuseSiblingLoops
  // By face: its walk when this build made it (and may keep its wires' uses), else null.
  std::vector<FaceWalk*> ownWalks_;
  // By face: the previous view's face whose wires its walk took every one of, else -1; and
  // for such a face, by child of that face's walk, the child here it became (-1 when lost).
  std::vector<int> siblingFaces_;
  std::vector<std::vector<int>> siblingChildren_;
  std::vector<int> oldNumbers_;  // scratch of mapFace: the previous view's numbers of steps
  std::vector<std::unique_ptr<Sibling>> siblings_;
  std::vector<std::pair<TopoDS_Edge, bool>> seams_;  // scratch of collectUses
  // By wire of the face being built: where its uses start in the face's uses, how many, and
  // their kept record (null when not kept).
  struct WireRun {
    int first = 0;
    int n = 0;
    const WireUses* kept = nullptr;
  };
  std::vector<WireRun> wireRuns_;
  // Scratch of collectUses and classifyLoops, kept from face to face.
  std::vector<TopoDS_Edge> stored_;
  std::vector<Ends> ends_;
  std::vector<int> ordered_;
  std::vector<gp_Pnt2d> polygon_;
  // Scratch of buildFace and chainLoops, kept from face to face.
  std::vector<Use> uses_;
  std::vector<int> degenerate_;
  std::vector<PendingLoop> pending_;
  std::vector<PendingLoop> ranked_;
  std::vector<int> chain_;
  std::vector<char> used_;
};

namespace {

// An edge between two vertices whose parameter range is empty.
bool emptyRange(const TopoDS_Edge& e) {
  if (BRep_Tool::Degenerated(e)) return false;
  double first = 0, last = 0;
  BRep_Tool::Range(e, first, last);
  if (std::abs(last - first) > Precision::PConfusion()) return false;
  TopoDS_Vertex ends[2];
  TopExp::Vertices(e, ends[0], ends[1]);
  return !ends[0].IsNull() && !ends[1].IsNull() && !ends[0].IsSame(ends[1]);
}

}  // namespace

void BodyViewBuilder::collectUses(int fi, std::vector<Use>& uses, std::vector<int>& degenerate) {
  const TopoDS_Face& face = v_.faces[fi].shape;
  const FaceWalk& walk = *v_.faceWalks_[fi];
  FaceWalk* own = ownWalks_[fi];
  const bool keep = own && own->wires.size() >= kManyWires;
  const int* numbers = v_.stepIndices_.data() + v_.stepsAt_[fi];
  std::vector<TopoDS_Edge>& stored = stored_;
  std::vector<Ends>& ends = ends_;       // by stored edge
  std::vector<int>& ordered = ordered_;  // into stored
  wireRuns_.clear();
  wireRuns_.reserve(walk.children.size());
  for (int wireIndex = 0; wireIndex < static_cast<int>(walk.children.size()); ++wireIndex) {
    const FaceWalk::Steps& steps = *walk.children[wireIndex];
    const int wireStep = walk.childAt[wireIndex];
    if (steps.front().type != TopAbs_WIRE) continue;
    if (static_cast<size_t>(wireIndex) >= wireRuns_.size()) wireRuns_.resize(wireIndex + 1);
    WireRun& run = wireRuns_[wireIndex];
    run.first = static_cast<int>(uses.size());
    if (static_cast<size_t>(wireIndex) < walk.wires.size() && walk.wires[wireIndex]) {
      takeUses(*walk.wires[wireIndex], wireIndex, numbers + wireStep, uses);
      run.n = static_cast<int>(uses.size()) - run.first;
      run.kept = walk.wires[wireIndex].get();
      continue;
    }
    const TopoDS_Wire& wire = TopoDS::Wire(steps.front().shape);
    const size_t usesBefore = uses.size();
    const size_t degenerateBefore = degenerate.size();
    stored.clear();
    ends.clear();
    for (TopoDS_Iterator eit(wire); eit.More(); eit.Next()) {
      if (eit.Value().ShapeType() != TopAbs_EDGE) continue;
      stored.push_back(TopoDS::Edge(eit.Value()));
      ends.push_back(endsOf(stored.back()));
    }
    // A wire stored as a chain that passes a vertex twice (as the Euler operators build
    // spurs and edges used twice) is taken as it runs: the explorer could pick another way
    // there. A reversed wire runs its stored edges backwards.
    auto chained = [&ends](const std::vector<int>& order) {
      for (size_t i = 0; i < order.size(); ++i) {
        const TopoDS_Vertex& end = ends[order[i]].last;
        const TopoDS_Vertex& next = ends[order[(i + 1) % order.size()]].first;
        if (end.IsNull() || !end.IsSame(next)) return false;
      }
      return true;
    };
    // Whether an edge is a seam of the face, asked of the modelling library once per edge.
    seams_.clear();
    auto seam = [this, &face](const TopoDS_Edge& e) {
      for (const auto& [known, closed] : seams_) {
        if (known.IsSame(e)) return closed;
      }
      const bool closed = seamOf(e, face);
      seams_.emplace_back(e, closed);
      return closed;
    };
    auto passesTwice = [&seam, &stored, &ends](const std::vector<int>& order) {
      TopTools_MapOfShape starts;
      for (int i : order) {
        if (BRep_Tool::Degenerated(stored[i]) || seam(stored[i])) continue;
        if (!starts.Add(ends[i].first)) return true;
      }
      return false;
    };
    ordered.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) ordered[i] = static_cast<int>(i);
    const bool forwards = chained(ordered);
    if (!forwards) std::reverse(ordered.begin(), ordered.end());
    const bool chain = forwards || chained(ordered);
    bool explored = false;
    bool plain = true;  // the explorer, which asks the face more, had no say
    if (chain && leavesEachVertexOnce(stored, ends)) {
      // The explorer could follow such a chain one way only, from the wire's first edge.
      if (!forwards) std::rotate(ordered.begin(), ordered.end() - 1, ordered.end());
    } else if (!chain || !passesTwice(ordered)) {
      plain = false;
      // The explorer follows the wire's connections; a wire it cannot follow whole is taken
      // in stored order instead. An edge of no length in parameter between two vertices (an
      // end moved off its curve while an edit rebuilds the edges round it) is never passed:
      // the explorer can seek a way past it without end.
      std::vector<TopoDS_Edge> run;
      if (!std::any_of(stored.begin(), stored.end(), emptyRange)) {
        for (BRepTools_WireExplorer wex(wire, face); wex.More(); wex.Next()) {
          run.push_back(wex.Current());
        }
      }
      if (run.size() == stored.size()) {
        stored = std::move(run);
        explored = true;
      }
      for (size_t i = 0; i < stored.size(); ++i) ordered[i] = static_cast<int>(i);
    }
    for (int i : ordered) {
      const TopoDS_Edge& e = stored[i];
      if (BRep_Tool::Degenerated(e)) {
        degenerate.push_back(mapIndex(v_.vertexMap_, TopExp::FirstVertex(e)));
        continue;
      }
      if (seam(e)) continue;  // the kernel has no seams
      const Ends at = explored ? endsOf(e) : ends[i];
      Use use;
      use.wire = wireIndex;
      use.edge = mapIndex(v_.edgeMap_, e);
      use.v0 = mapIndex(v_.vertexMap_, at.first);
      use.v1 = mapIndex(v_.vertexMap_, at.last);
      use.own = e;
      uses.push_back(std::move(use));
    }
    run.n = static_cast<int>(uses.size()) - run.first;
    if (keep && plain && degenerate.size() == degenerateBefore) {
      own->wires.set(wireIndex, keptUses(steps, usesBefore, uses));
      run.kept = own->wires[wireIndex].get();
    }
  }
}

// The uses of the wire whose walk is steps, the last ones in uses, to be kept: each edge and
// vertex placed among the steps below the wire.
std::shared_ptr<const WireUses> BodyViewBuilder::keptUses(const FaceWalk::Steps& steps,
                                                          size_t first,
                                                          const std::vector<Use>& uses) {
  constexpr int wireStep = 0;
  auto kept = std::make_shared<WireUses>();
  kept->uses.reserve(uses.size() - first);
  const int end = wireStep + steps[wireStep].below + 1;
  // Where to look first: uses mostly follow the stored order.
  int from = wireStep + 1;
  for (size_t u = first; u < uses.size(); ++u) {
    const Use& use = uses[u];
    WireUses::At& at = kept->uses.emplace_back();
    at.shape = use.shape();
    int edgeStep = -1;
    for (int pass = 0; pass < 2 && edgeStep < 0; ++pass) {
      for (int k = pass == 0 ? from : wireStep + 1; k < end && edgeStep < 0;
           k += steps[k].below + 1) {
        if (steps[k].type == TopAbs_EDGE && steps[k].shape.IsEqual(use.shape())) edgeStep = k;
      }
    }
    if (edgeStep < 0) return nullptr;
    from = edgeStep + steps[edgeStep].below + 1;
    at.edgeStep = edgeStep - wireStep;
    const Ends ends = endsOf(use.shape());
    at.v0 = ends.first;
    at.v1 = ends.last;
    for (int k = edgeStep + 1; k <= edgeStep + steps[edgeStep].below; ++k) {
      if (steps[k].type != TopAbs_VERTEX) continue;
      if (at.v0Step < 0 && steps[k].shape.IsEqual(at.v0)) at.v0Step = k - wireStep;
      if (at.v1Step < 0 && steps[k].shape.IsEqual(at.v1)) at.v1Step = k - wireStep;
    }
  }
  return kept;
}

// Kept uses of a wire, numbered in this view: numbers are the mapping's of the wire's steps.
void BodyViewBuilder::takeUses(const WireUses& kept, int wireIndex, const int* numbers,
                               std::vector<Use>& uses) {
  auto vertex = [this, numbers](int step, const TopoDS_Vertex& shape) {
    const int known = step >= 0 ? numbers[step] : 0;
    return known > 0 ? known : mapIndex(v_.vertexMap_, shape);
  };
  for (const WireUses::At& at : kept.uses) {
    Use& use = uses.emplace_back();
    use.wire = wireIndex;
    use.edge = numbers[at.edgeStep] > 0 ? numbers[at.edgeStep] : mapIndex(v_.edgeMap_, at.shape);
    use.v0 = vertex(at.v0Step, at.v0);
    use.v1 = vertex(at.v1Step, at.v1);
    use.kept = &at.shape;
  }
}

void BodyViewBuilder::chainLoops(const std::vector<Use>& uses, const std::vector<int>& degenerate,
                                 std::vector<PendingLoop>& loops) {
  const int n = static_cast<int>(uses.size());
  std::vector<char>& used = used_;
  used.assign(n, 0);
  chain_.clear();
  chain_.reserve(n);
  for (int first = 0; first < n; ++first) {
    if (used[first]) continue;
    PendingLoop loop;
    loop.uses = UseRun{&chain_, static_cast<int>(chain_.size()), 0};
    int cur = first;
    while (true) {
      used[cur] = 1;
      chain_.push_back(cur);
      ++loop.uses.n;
      const int end = uses[cur].v1;
      // A wire that comes back to the loop's start and goes on is one loop that passes a
      // vertex twice.
      const bool goesOn = cur + 1 < n && !used[cur + 1] && uses[cur + 1].wire == uses[cur].wire &&
                          uses[cur + 1].v0 == end;
      if (end == uses[first].v0 && !goesOn) break;
      // Prefer the use that follows in the wire; a seam between them was skipped.
      int next = -1;
      if (cur + 1 < n && !used[cur + 1] && uses[cur + 1].v0 == end) next = cur + 1;
      for (int j = 0; next < 0 && j < n; ++j) {
        if (!used[j] && uses[j].v0 == end) next = j;
      }
      if (next < 0) break;  // an open chain: kept as a loop of what there is
      cur = next;
    }
    loops.push_back(std::move(loop));
  }
  // A degenerated edge whose vertex no boundary of this face reaches is an apex or a pole.
  std::vector<int> apexes;
  for (int vertex : degenerate) {
    if (vertex == 0) continue;
    const bool reached = std::any_of(uses.begin(), uses.end(), [vertex](const Use& u) {
      return u.v0 == vertex || u.v1 == vertex;
    });
    if (reached || std::find(apexes.begin(), apexes.end(), vertex) != apexes.end()) continue;
    apexes.push_back(vertex);
    PendingLoop loop;
    loop.apexVertex = vertex;
    loop.type = PK_LOOP_type_vertex;
    loops.push_back(std::move(loop));
  }
}

// Outer loops first, then winding and inner ones, each kind in the order found: a stable sort
// on four ranks, made as one counting pass (a plate's top holds thousands of loops).
void BodyViewBuilder::rankLoops(std::vector<PendingLoop>& loops) {
  constexpr int kRanks = 4;
  int at[kRanks + 1] = {0, 0, 0, 0, 0};
  for (const PendingLoop& loop : loops) ++at[loopRank(loop.type) + 1];
  if (at[1] == static_cast<int>(loops.size())) return;  // all outer: already in order
  for (int r = 1; r <= kRanks; ++r) at[r] += at[r - 1];
  ranked_.resize(loops.size());
  for (const PendingLoop& loop : loops) ranked_[at[loopRank(loop.type)]++] = loop;
  loops.swap(ranked_);
}

void BodyViewBuilder::classifyLoops(const TopoDS_Face& face, const std::vector<Use>& uses,
                                    std::vector<PendingLoop>& loops) {
  TopLoc_Location location;
  const Handle(Geom_Surface) held = BRep_Tool::Surface(face, location);
  if (held.IsNull()) return;
  // The surface as the face holds it when it is a plane, else null.
  const Handle(Geom_Surface) plane =
      held->IsKind(STANDARD_TYPE(Geom_Plane)) ? held : Handle(Geom_Surface)();
  // A loop goes round a trimmed surface's basis (a torus fillet read from a file) all the same.
  const Handle(Geom_Surface) surface = occt::untrimmed(held);
  const double uPeriod = surface->IsUPeriodic() ? surface->UPeriod() : 0.0;
  const double vPeriod = surface->IsVPeriodic() ? surface->VPeriod() : 0.0;
  int nBoundary = 0;
  for (const PendingLoop& loop : loops) nBoundary += loop.uses.empty() ? 0 : 1;
  if (nBoundary == 1 && uPeriod == 0 && vPeriod == 0) return;  // the only loop is outer

  const double sense = face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
  std::vector<double> areas(loops.size(), 0.0);
  bool anyOuter = false;
  for (size_t li = 0; li < loops.size(); ++li) {
    PendingLoop& loop = loops[li];
    if (loop.uses.empty()) continue;
    LoopWalk::State state = LoopWalk::incomplete;
    double twiceArea = 0;
    const WireUses* kept = keptLoop(loop, uses);
    if (kept && kept->walked) {
      state = kept->walkState;
      twiceArea = kept->walkTwiceArea;
    } else {
      const LoopWalk& walk = walkLoop(face, held, location, plane, uPeriod, vPeriod, uses, loop);
      state = walk.state;
      twiceArea = walk.twiceArea;
      if (kept) {
        kept->walked = true;
        kept->walkState = state;
        kept->walkTwiceArea = twiceArea;
      }
    }
    if (state == LoopWalk::incomplete) continue;
    loop.ownType = true;
    if (state == LoopWalk::winding) {
      loop.type = PK_LOOP_type_winding;
      anyOuter = true;
      continue;
    }
    areas[li] = 0.5 * twiceArea * sense;
    loop.type = areas[li] > 0 ? PK_LOOP_type_outer : PK_LOOP_type_inner;
    anyOuter = anyOuter || areas[li] > 0;
  }
  if (anyOuter) return;
  // No loop came out outer (no pcurves, or a face against its parameterisation): the
  // largest one is.
  int best = -1;
  for (size_t li = 0; li < loops.size(); ++li) {
    if (loops[li].uses.empty()) continue;
    if (best < 0 || std::abs(areas[li]) > std::abs(areas[best])) best = static_cast<int>(li);
  }
  if (best >= 0) {
    loops[best].type = PK_LOOP_type_outer;
    loops[best].ownType = false;
  }
}

const WireUses* BodyViewBuilder::keptLoop(const PendingLoop& loop,
                                          const std::vector<Use>& uses) const {
  return wholeWire(loop, uses) ? wireRuns_[uses[loop.uses.front()].wire].kept : nullptr;
}

bool BodyViewBuilder::wholeWire(const PendingLoop& loop, const std::vector<Use>& uses) const {
  if (loop.uses.empty()) return false;
  const int wire = uses[loop.uses.front()].wire;
  if (wire < 0 || static_cast<size_t>(wire) >= wireRuns_.size()) return false;
  const WireRun& run = wireRuns_[wire];
  if (run.n != loop.uses.n) return false;
  for (int k = 0; k < run.n; ++k) {
    if (loop.uses[k] != run.first + k) return false;
  }
  return true;
}

// The walk of a loop's curves in the face's parameters, in the fin direction, unwrapping
// periodic ones; found again when a face before walked the same edges on the same surface.
const LoopWalk& BodyViewBuilder::walkLoop(const TopoDS_Face& face,
                                          const Handle(Geom_Surface) & held,
                                          const TopLoc_Location& location,
                                          const Handle(Geom_Surface) & plane, double uPeriod,
                                          double vPeriod, const std::vector<Use>& uses,
                                          const PendingLoop& loop) {
  const bool faceReversed = face.Orientation() == TopAbs_REVERSED;
  auto& known = v_.planeCurves_->loopsByFirstEdge;
  const TopoDS_Edge& firstEdge = uses[loop.uses.front()].shape();
  const auto range = known.equal_range(firstEdge.TShape().get());
  for (auto it = range.first; it != range.second; ++it) {
    const LoopWalk& walk = it->second;
    if (walk.surface != held || walk.faceReversed != faceReversed ||
        !walk.location.IsEqual(location) || walk.uses.size() != loop.uses.size()) {
      continue;
    }
    bool same = true;
    for (size_t k = 0; same && k < loop.uses.size(); ++k) {
      same = walk.uses[k].IsEqual(uses[loop.uses[k]].shape());
    }
    if (same) return walk;
  }
  LoopWalk walk;
  walk.surface = held;
  walk.location = location;
  walk.faceReversed = faceReversed;
  walk.uses.reserve(loop.uses.size());
  for (int ui : loop.uses) walk.uses.push_back(uses[ui].shape());
  {
    std::vector<gp_Pnt2d>& polygon = polygon_;
    polygon.clear();
    bool complete = true;
    for (int ui : loop.uses) {
      const TopoDS_Edge& e = uses[ui].shape();
      double first = 0, last = 0;
      Handle(Geom2d_Curve) pcurve = pcurveOf(e, face, plane, location, first, last);
      if (pcurve.IsNull()) {
        complete = false;
        break;
      }
      const bool reversed = e.Orientation() == TopAbs_REVERSED;
      // Steps must stay under half a period for the unwrapping to follow the curve.
      int samples = kPcurveSamples;
      if (pcurve->IsKind(STANDARD_TYPE(Geom2d_Line))) {
        const gp_Vec2d span(pcurve->Value(first), pcurve->Value(last));
        double turns = 0;
        if (uPeriod > 0) turns = std::max(turns, std::abs(span.X()) / uPeriod);
        if (vPeriod > 0) turns = std::max(turns, std::abs(span.Y()) / vPeriod);
        samples = 1 + static_cast<int>(std::ceil(kLineSamplesPerTurn * turns));
      }
      for (int k = 0; k < samples; ++k) {
        const double s = static_cast<double>(k) / samples;
        const double t = reversed ? last - s * (last - first) : first + s * (last - first);
        gp_Pnt2d p = pcurve->Value(t);
        if (!polygon.empty()) {
          p.SetX(occt::unwrap(p.X(), polygon.back().X(), uPeriod));
          p.SetY(occt::unwrap(p.Y(), polygon.back().Y(), vPeriod));
        }
        polygon.push_back(p);
      }
      // The end of the last pcurve closes the polygon and shows a winding.
      if (ui == loop.uses.back()) {
        gp_Pnt2d p = pcurve->Value(reversed ? first : last);
        p.SetX(occt::unwrap(p.X(), polygon.back().X(), uPeriod));
        p.SetY(occt::unwrap(p.Y(), polygon.back().Y(), vPeriod));
        polygon.push_back(p);
      }
    }
    if (complete && polygon.size() >= 2) {
      const gp_Pnt2d& start = polygon.front();
      const gp_Pnt2d& end = polygon.back();
      if ((uPeriod > 0 && std::abs(end.X() - start.X()) > uPeriod / 2) ||
          (vPeriod > 0 && std::abs(end.Y() - start.Y()) > vPeriod / 2)) {
        walk.state = LoopWalk::winding;
      } else {
        double area = 0;
        for (size_t k = 0; k + 1 < polygon.size(); ++k) {
          area += polygon[k].X() * polygon[k + 1].Y() - polygon[k + 1].X() * polygon[k].Y();
        }
        walk.state = LoopWalk::closed;
        walk.twiceArea = area;
      }
    }
  }
  return known.emplace(firstEdge.TShape().get(), std::move(walk))->second;
}

// The edge's curve in the face's parameters, as BRep_Tool::CurveOnSurface gives it; on a
// plane, one the library computes rather than reads is computed once for the body.
Handle(Geom2d_Curve) BodyViewBuilder::pcurveOf(const TopoDS_Edge& edge, const TopoDS_Face& face,
                                               const Handle(Geom_Surface) & plane,
                                               const TopLoc_Location& location, double& first,
                                               double& last) {
  if (plane.IsNull() || !v_.planeCurves_) {
    return BRep_Tool::CurveOnSurface(edge, face, first, last);
  }
  auto& byEdge = v_.planeCurves_->byEdge;
  const auto range = byEdge.equal_range(edge.TShape().get());
  for (auto it = range.first; it != range.second; ++it) {
    const PlaneCurve& known = it->second;
    if (known.surface == plane && known.location.IsEqual(location) &&
        known.edge.Location().IsEqual(edge.Location())) {
      first = known.first;
      last = known.last;
      return known.curve;
    }
  }
  Standard_Boolean stored = Standard_True;
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last, &stored);
  if (!stored && !curve.IsNull()) {
    byEdge.emplace(edge.TShape().get(), PlaneCurve{edge, plane, location, curve, first, last});
  }
  return curve;
}

// The curves kept go on to the next view; those of edges gone from the body are dropped now
// and then, so the store stays of the body's size.
void BodyViewBuilder::keepPlaneCurves() {
  v_.planeCurves_ = previous_ && previous_->planeCurves_ ? previous_->planeCurves_
                                                         : std::make_shared<PlaneCurves>();
}

void BodyViewBuilder::prunePlaneCurves() {
  const PlaneCurves& now = *v_.planeCurves_;
  if (now.byEdge.size() <= 2 * v_.fins.size() + 64 &&
      now.loopsByFirstEdge.size() <= 2 * v_.loops.size() + 64) {
    return;
  }
  auto kept = std::make_shared<PlaneCurves>();
  for (const auto& [shape, known] : now.byEdge) {
    if (v_.edgeMap_.contains(known.edge)) kept->byEdge.emplace(shape, known);
  }
  for (const auto& [shape, walk] : now.loopsByFirstEdge) {
    if (v_.edgeMap_.contains(walk.uses.front())) {
      kept->loopsByFirstEdge.emplace(shape, walk);
    }
  }
  v_.planeCurves_ = std::move(kept);
}

// known: as reuseGeometry's. A new record that is one of the previous view's is noted
// there, so that reuseGeometry need not look for it again.
int BodyViewBuilder::addGeometry(GeomList& list, GeomKeys& keys, std::vector<int>& known,
                                 bool surface, const Handle(Standard_Transient) & key,
                                 const TopLoc_Location& location,
                                 const Handle(Geom_Geometry) & geom) {
  const int found = keys.find(list, key.get(), location);
  if (found >= 0) return found;
  if (previous_) {
    const int old =
        surface ? previous_->surfaceIndex(key, location) : previous_->curveIndex(key, location);
    if (old >= 0) {
      if (old >= static_cast<int>(known.size())) known.resize(old + 1, -1);
      known[old] = static_cast<int>(list.size());
    }
    if (lineage_) (surface ? lineage_->surfaceFrom : lineage_->curveFrom).push_back(old);
  }
  keys.add(key.get(), static_cast<int>(list.size()));
  GeomRec rec;
  rec.key = key;
  rec.keyLocation = location;
  rec.geom = location.IsIdentity() ? geom : geom->Transformed(location.Transformation());
  rec.cls = geometryClass(rec.geom);
  list.push_back(std::move(rec));
  return static_cast<int>(list.size()) - 1;
}

void BodyViewBuilder::run() {
  setBodyType();
  mapShapes();
  keepPlaneCurves();
  buildFaces();
  buildEdges();
  buildVertices();
  toViewIndices();
  buildShells();
  listFaceEdges();
  listEdgeFins();
  listVertexEdges();
  prunePlaneCurves();
}

void BodyViewBuilder::setBodyType() {
  switch (v_.root.ShapeType()) {
    case TopAbs_SOLID:
      v_.bodyType = PK_BODY_type_solid;
      break;
    case TopAbs_SHELL:
    case TopAbs_FACE:
      v_.bodyType = PK_BODY_type_sheet;
      break;
    case TopAbs_WIRE:
    case TopAbs_EDGE:
      v_.bodyType = PK_BODY_type_wire;
      break;
    case TopAbs_VERTEX:
      v_.bodyType = PK_BODY_type_acorn;
      break;
    default:
      v_.bodyType = PK_BODY_type_general;
  }
}

void BodyViewBuilder::mapShapes() {
  edgeSeen_.assign(1, 0);
  v_.stepsAt_.assign(1, 0);
  if (previous_) {
    // A change leaves a body of about the same size.
    v_.faceMap_.reserve(previous_->faceMap_.size() + 8);
    v_.faceWalks_.reserve(previous_->faceWalks_.size() + 8);
    v_.edgeMap_.reserve(previous_->edgeMap().size() + 16);
    v_.vertexMap_.reserve(previous_->vertexMap().size() + 16);
    v_.stepIndices_.reserve(previous_->stepIndices_.size() + 64);
    v_.stepsAt_.reserve(previous_->stepsAt_.size() + 8);
    faceOld_.reserve(previous_->faces.size() + 8);
    edgeFromOld_.assign(previous_->edgeMap().size() + 1, 0);
    vertexFromOld_.assign(previous_->vertexMap().size() + 1, 0);
  }
  mapUnder(v_.root, false, false);
  nShells_ = v_.shellMap_.size();
  nFaces_ = v_.faceMap_.size();
  nEdges_ = v_.edgeMap_.size();
  nVertices_ = v_.vertexMap_.size();
  edgeSeen_.resize(nEdges_ + 1, 0);
  onAnyEdge_.resize(nVertices_ + 1, 0);
  edgeVisible_.assign(nEdges_ + 1, 0);
  vertexApex_.assign(nVertices_ + 1, 0);
  if (previous_) newEdgeOld_.assign(nEdges_ + 1, -1);
}

// One walk does what TopExp::MapShapes does for each kind: every shape is numbered where it
// is first met, depth first, with the orientation and place it has there. What is met again
// was walked below the first time.
void BodyViewBuilder::mapUnder(const TopoDS_Shape& shape, bool inFace, bool inEdge) {
  if (shape.ShapeType() == TopAbs_FACE) {
    const int before = v_.faceMap_.size();
    // A change keeps most faces in their order.
    if (previous_ && before + static_cast<int>(kAhead) < previous_->faceMap_.size()) {
      touchSoon(previous_->faceMap_(before + 1 + kAhead));
      // The walk's count is raised when the face is taken as it was.
      __builtin_prefetch(previous_->faceWalks_[before + kAhead].get(), 1, 3);
    }
    const int index = v_.faceMap_.add(shape);
    // Every shell being walked holds the face, as an explorer of the shell would meet it.
    for (int shell : openShells_) shellWalks_[shell - 1].push_back(index - 1);
    if (index > before) mapFace(shape);
    return;
  }
  if (shape.ShapeType() == TopAbs_SHELL) {
    const int before = v_.shellMap_.size();
    const int index = v_.shellMap_.add(shape);
    if (index <= before) {
      // A shell met again is not walked: the shells round it must be explored.
      for (int shell : openShells_) shellWalked_[shell - 1] = 0;
      return;
    }
    shellWalks_.emplace_back();
    shellWalked_.push_back(1);
    openShells_.push_back(index);
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) mapUnder(it.Value(), inFace, false);
    openShells_.pop_back();
    return;
  }
  if (!mapOne(shape, inFace, inEdge)) return;
  const bool edge = shape.ShapeType() == TopAbs_EDGE;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) mapUnder(it.Value(), inFace, edge);
}

// Numbers one shape met by the walk; answers whether the walk goes on below it.
bool BodyViewBuilder::mapOne(const TopoDS_Shape& shape, bool inFace, bool inEdge) {
  int index = 0;
  return mapOne(shape, shape.ShapeType(), inFace, inEdge, index);
}

// As above; index is the edge or vertex map index of the shape, 0 for other kinds.
bool BodyViewBuilder::mapOne(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, bool inFace,
                             bool inEdge, int& index) {
  switch (type) {
    case TopAbs_EDGE: {
      const int before = v_.edgeMap_.size();
      index = v_.edgeMap_.add(shape);
      if (index >= static_cast<int>(edgeSeen_.size())) edgeSeen_.resize(2 * index + 2, 0);
      if (inFace) edgeSeen_[index] = 1;
      return index > before;
    }
    case TopAbs_VERTEX: {
      index = v_.vertexMap_.add(shape);
      if (index >= static_cast<int>(onAnyEdge_.size())) onAnyEdge_.resize(2 * index + 2, 0);
      if (inEdge) onAnyEdge_[index] = 1;
      return false;
    }
    default:
      index = 0;
      return true;
  }
}

// A step of a face the previous view walked too, where that view numbered it old (0 when it
// did not get there): what the previous view numbered is found again by its number, only
// the first time by the shape. Answers as mapOne.
bool BodyViewBuilder::mapKnown(const FaceWalk::Step& step, int old, int& index) {
  if (old > 0 && (step.type == TopAbs_EDGE || step.type == TopAbs_VERTEX)) {
    const bool edge = step.type == TopAbs_EDGE;
    int& known = edge ? edgeFromOld_[old] : vertexFromOld_[old];
    if (known > 0) {
      index = known;
      // What mapOne does for a shape met again.
      if (edge) {
        edgeSeen_[index] = 1;
      } else if (step.inEdge) {
        onAnyEdge_[index] = 1;
      }
      return false;
    }
    const bool down = mapOne(step.shape, step.type, true, step.inEdge, index);
    known = index;
    return down;
  }
  if (step.type == TopAbs_WIRE) {
    index = 0;
    return true;
  }
  return mapOne(step.shape, step.type, true, step.inEdge, index);
}

// Whether the sibling's wire is child exactly (same shape, place and sense).
bool BodyViewBuilder::Sibling::matches(const Wire& wire, const TopoDS_Shape& child) const {
  const FaceWalk::Step& step = walk->children[wire.child]->front();
  return wire.shape == child.TShape().get() && step.type == TopAbs_WIRE &&
         step.shape.IsEqual(child);
}

// The wire of the sibling's face that is child exactly: its step in the sibling's walk and
// which child of the face it is. Looked for where the last one found was followed, a few
// wires on (those the change took away), then among them all.
const BodyViewBuilder::Sibling::Wire* BodyViewBuilder::Sibling::find(const TopoDS_Shape& child) {
  constexpr size_t kLookAhead = 4;
  for (size_t at = next; at < wires.size() && at < next + kLookAhead; ++at) {
    if (matches(wires[at], child)) {
      next = at + 1;
      return &wires[at];
    }
  }
  if (sorted.empty()) {
    sorted = wires;
    std::sort(sorted.begin(), sorted.end(), [](const Wire& a, const Wire& b) {
      return std::less<const TopoDS_TShape*>()(a.shape, b.shape);
    });
  }
  const TopoDS_TShape* shape = child.TShape().get();
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), shape,
                                   [](const Wire& w, const TopoDS_TShape* s) {
                                     return std::less<const TopoDS_TShape*>()(w.shape, s);
                                   });
  for (auto at = it; at != sorted.end() && at->shape == shape; ++at) {
    if (matches(*at, child)) {
      next = static_cast<size_t>(at->child) + 1;
      return &wires[at->child];
    }
  }
  return nullptr;
}

// A face of the previous view on the same surface in the same place and sense as a face of
// many wires that is walked anew, else null.
BodyViewBuilder::Sibling* BodyViewBuilder::siblingOf(const TopoDS_Shape& face) {
  if (!previous_ || static_cast<size_t>(face.TShape()->NbChildren()) < kManyWires) return nullptr;
  const Geom_Surface* surface =
      static_cast<const BRep_TFace*>(face.TShape().get())->Surface().get();
  if (surface == nullptr) return nullptr;
  for (int c : previous_->manyWireFaces_) {
    const TopoDS_Shape& was = previous_->faceMap_(c + 1);
    if (static_cast<const BRep_TFace*>(was.TShape().get())->Surface().get() != surface ||
        was.Orientation() != face.Orientation() || !was.Location().IsEqual(face.Location())) {
      continue;
    }
    for (const auto& known : siblings_) {
      if (known->face == c) {
        known->next = 0;
        return known.get();
      }
    }
    auto made = std::make_unique<Sibling>();
    made->face = c;
    made->walk = previous_->faceWalks_[c].get();
    const FaceWalk& walk = *made->walk;
    made->wires.reserve(walk.children.size());
    for (int child = 0; child < static_cast<int>(walk.children.size()); ++child) {
      made->wires.push_back(
          {walk.children[child]->front().shape.TShape().get(), walk.childAt[child], child});
    }
    siblings_.push_back(std::move(made));
    return siblings_.back().get();
  }
  return nullptr;
}

// What a face holds below it is mapped as mapUnder would, from the walk of the same face in
// the previous view when it has one: the walk composes every place and orientation afresh.
void BodyViewBuilder::mapFace(const TopoDS_Shape& face) {
  std::shared_ptr<const FaceWalk> walk;
  const int* oldSteps = nullptr;  // the previous view's numbers of the walk's steps
  if (previous_) {
    const int old = previous_->faceMap_.find(face);
    faceOld_.push_back(old - 1);
    if (old > 0 && old <= static_cast<int>(previous_->faceWalks_.size()) &&
        previous_->faceMap_(old).IsEqual(face)) {
      walk = previous_->faceWalks_[old - 1];
      oldSteps = previous_->stepIndices_.data() + previous_->stepsAt_[old - 1];
    }
  }
  FaceWalk* own = nullptr;
  if (!walk) {
    auto made = std::make_shared<FaceWalk>();
    auto record = [](auto&& self, FaceWalk::Steps& steps, const TopoDS_Shape& shape,
                     bool inEdge) -> void {
      const size_t at = steps.size();
      steps.push_back({shape, 0, inEdge, shape.ShapeType()});
      const bool edge = steps.back().type == TopAbs_EDGE;
      for (TopoDS_Iterator it(shape); it.More(); it.Next()) self(self, steps, it.Value(), edge);
      steps[at].below = static_cast<int>(steps.size() - at - 1);
    };
    Sibling* sibling = siblingOf(face);
    const size_t children = static_cast<size_t>(face.TShape()->NbChildren());
    made->children.reserve(children);
    made->childAt.reserve(children + 1);
    made->wires.reserve(children);
    std::vector<int> childOfOld;
    bool allFound = sibling != nullptr;
    if (sibling) {
      oldNumbers_.clear();
      oldNumbers_.reserve(sibling->walk->size() + 16);
      childOfOld.assign(sibling->walk->children.size(), -1);
    }
    auto addChild = [&](const TopoDS_Shape& child) {
      const Sibling::Wire* from = sibling ? sibling->find(child) : nullptr;
      if (from) childOfOld[from->child] = static_cast<int>(made->children.size());
      if (!from) {
        allFound = false;
        auto steps = std::make_shared<FaceWalk::Steps>();
        record(record, *steps, child, false);
        made->add(std::move(steps));
        if (sibling) oldNumbers_.resize(made->size(), 0);
        made->wires.push_back(nullptr);
        return;
      }
      // The same wire in the same place: what is below it is as it was.
      const std::shared_ptr<const FaceWalk::Steps>& was = sibling->walk->children[from->child];
      made->add(was);
      const int* numbers = previous_->stepIndices_.data() + previous_->stepsAt_[sibling->face];
      oldNumbers_.insert(oldNumbers_.end(), numbers + from->step,
                         numbers + from->step + was->size());
      made->wires.push_back(sibling->walk->wires[from->child]);
      // The wires are most often met in the sibling's order: the counts of those ahead.
      const size_t ahead = static_cast<size_t>(from->child) + kAhead;
      if (ahead < sibling->walk->children.size()) {
        __builtin_prefetch(sibling->walk->children[ahead].get(), 1, 3);
      }
      if (ahead < sibling->walk->wires.size()) {
        __builtin_prefetch(sibling->walk->wires[ahead].get(), 1, 3);
      }
    };
    // A face a fill made round the wires of the one it replaced: its wires as the fill kept
    // them, without touching each wire's shape.
    if (const occt::LentShapes* known = sibling ? occt::knownLoops(face) : nullptr) {
      for (size_t k = 0; k < known->size(); ++k) addChild((*known)[k]);
    } else {
      for (TopoDS_Iterator it(face); it.More(); it.Next()) addChild(it.Value());
    }
    if (sibling) oldSteps = oldNumbers_.data();
    if (allFound) {
      siblingFaces_.resize(ownWalks_.size() + 1, -1);
      siblingChildren_.resize(ownWalks_.size() + 1);
      siblingFaces_.back() = sibling->face;
      siblingChildren_.back() = std::move(childOfOld);
    }
    own = made.get();
    walk = std::move(made);
  }
  const size_t at = v_.stepIndices_.size();
  v_.stepIndices_.resize(at + walk->size(), 0);
  // A plate's face holds thousands of children, each its own list of steps.
  const size_t children = walk->children.size();
  for (size_t c = 0; c < children; ++c) {
    if (c + 2 * kAhead < children) __builtin_prefetch(walk->children[c + 2 * kAhead].get());
    if (c + kAhead < children) __builtin_prefetch(walk->children[c + kAhead]->data());
    mapSteps(*walk->children[c], oldSteps ? oldSteps + walk->childAt[c] : nullptr,
             v_.stepIndices_.data() + at + walk->childAt[c]);
  }
  if (walk->wires.size() >= kManyWires) {
    v_.manyWireFaces_.push_back(static_cast<int>(v_.faceWalks_.size()));
  }
  v_.faceWalks_.push_back(std::move(walk));
  v_.stepsAt_.push_back(static_cast<int>(v_.stepIndices_.size()));
  ownWalks_.push_back(own);
}

// Maps the steps of one child of a face; oldSteps, when given, are the previous view's
// numbers of those steps; numbers gets the map indices here.
void BodyViewBuilder::mapSteps(const FaceWalk::Steps& steps, const int* oldSteps, int* numbers) {
  // The shapes themselves are not read: the maps lend them, and the steps know their types.
  for (size_t k = 0; k < steps.size();) {
    // Most steps of a face walked before are edges and vertices this build has numbered
    // already: mapKnown's first case, taken here without the call (a plate's faces hold
    // thousands of steps, and every change maps them all).
    if (oldSteps && oldSteps[k] > 0) {
      const FaceWalk::Step& step = steps[k];
      const bool edge = step.type == TopAbs_EDGE;
      const int known = edge                         ? edgeFromOld_[oldSteps[k]]
                        : step.type == TopAbs_VERTEX ? vertexFromOld_[oldSteps[k]]
                                                     : 0;
      if (known > 0) {
        if (edge) {
          edgeSeen_[known] = 1;
        } else if (step.inEdge) {
          onAnyEdge_[known] = 1;
        }
        numbers[k] = known;
        k += 1 + step.below;
        continue;
      }
    }
    int index = 0;
    const bool down = oldSteps
                          ? mapKnown(steps[k], oldSteps[k], index)
                          : mapOne(steps[k].shape, steps[k].type, true, steps[k].inEdge, index);
    numbers[k] = index;
    k += 1 + (down ? 0 : steps[k].below);
  }
}

void BodyViewBuilder::buildFaces() {
  v_.faces.resize(nFaces_);
  // Room for what the faces will hold, so records are not copied as the lists grow.
  const size_t fins = previous_ ? previous_->fins.size() + 16 : 2 * static_cast<size_t>(nEdges_);
  v_.loops.reserve(previous_ ? previous_->loops.size() + 8 : static_cast<size_t>(nFaces_) + 8);
  v_.fins.reserve(fins);
  finEdgeMap_.reserve(fins);
  if (previous_) {
    oldCurves_.assign(previous_->curves.size(), -1);
    oldSurfaces_.assign(previous_->surfaces.size(), -1);
    v_.curves.startAfter(previous_->curves);
    v_.surfaces.startAfter(previous_->surfaces);
  }
  v_.surfaces.reserve(nFaces_);
  v_.surfaceKeys_.reserve(nFaces_);
  if (lineage_) {
    lineage_->faceFrom.assign(nFaces_, -1);
    lineage_->faceCopied.assign(nFaces_, 0);
    lineage_->edgeFrom.clear();
    lineage_->edgeFrom.reserve(nEdges_);
    lineage_->surfaceFrom.clear();
    lineage_->curveFrom.clear();
    lineage_->curveFrom.reserve(nEdges_);
  }
  for (int fi = 0; fi < nFaces_; ++fi) {
    buildFace(fi);
  }
}

void BodyViewBuilder::buildFace(int fi) {
  FaceRec& face = v_.faces[fi];
  lend(face.shape, v_.faceMap_(fi + 1));
  face.forward = face.shape.Orientation() != TopAbs_REVERSED;
  const int oldFace = reuseFace(fi);
  if (oldFace < 0) v_.freshFaces.push_back(fi);
  if (lineage_) lineage_->faceCopied[fi] = oldFace >= 0 ? 1 : 0;
  if (oldFace < 0 && !reuseSiblingLoops(fi)) {
    std::vector<Use>& uses = uses_;
    std::vector<int>& degenerate = degenerate_;
    std::vector<PendingLoop>& loops = pending_;
    uses.clear();
    // A face has fewer uses than steps below it: room for all at once, as a plate's face of
    // thousands of loops otherwise moved them many times over.
    uses.reserve(v_.faceWalks_[fi]->size());
    degenerate.clear();
    loops.clear();
    collectUses(fi, uses, degenerate);
    chainLoops(uses, degenerate, loops);
    classifyLoops(face.shape, uses, loops);
    rankLoops(loops);
    addLoops(fi, uses, loops);
  }
  attachSurface(face, oldFace);
}

// A face the previous view of the body holds as it is (same shape, place and orientation)
// has the same loops and fins: they are taken from there instead of walked again, which is
// most of the cost of a view after a small change.
int BodyViewBuilder::reuseFace(int fi) {
  if (!previous_) return -1;
  const TopoDS_Face& shape = v_.faces[fi].shape;
  const int old = faceOld_[fi];  // as previous_->faceIndex(shape), found by the mapping
  if (lineage_) lineage_->faceFrom[fi] = old;
  if (old < 0 || !previous_->faces[old].shape.IsEqual(shape)) return -1;
  const BodyView& p = *previous_;
  const FaceRec& of = p.faces[old];
  // Every edge and apex must be in this body's maps before anything is written.
  int finsBegin = 0, finsEnd = 0;
  if (of.nLoops > 0) {
    const LoopRec& lastLoop = p.loops[of.firstLoop + of.nLoops - 1];
    finsBegin = p.loops[of.firstLoop].firstFin;
    finsEnd = lastLoop.firstFin + lastLoop.nFins;
  }
  reusedEdges_.clear();
  for (int k = finsBegin; k < finsEnd; ++k) {
    const int edge = newEdgeOf(p.fins[k].edge);
    if (edge == 0) return -1;
    reusedEdges_.push_back(edge);
  }
  for (int li = of.firstLoop; li < of.firstLoop + of.nLoops; ++li) {
    const int apex = p.loops[li].vertex;
    if (apex >= 0 && mapIndex(v_.vertexMap_, p.vertices[apex].shape) == 0) return -1;
  }
  FaceRec& face = v_.faces[fi];
  face.firstLoop = static_cast<int>(v_.loops.size());
  face.nLoops = of.nLoops;
  size_t at = 0;  // the face's fins are one run from finsBegin, loop after loop
  for (int li = of.firstLoop; li < of.firstLoop + of.nLoops; ++li) {
    const LoopRec& oldLoop = p.loops[li];
    LoopRec loop;
    loop.face = fi;
    loop.type = oldLoop.type;
    loop.vertex = 0;  // map index for now
    if (oldLoop.vertex >= 0) {
      loop.vertex = mapIndex(v_.vertexMap_, p.vertices[oldLoop.vertex].shape);
      vertexApex_[loop.vertex] = 1;
    }
    loop.firstFin = static_cast<int>(v_.fins.size());
    loop.nFins = oldLoop.nFins;
    const int loopIndex = static_cast<int>(v_.loops.size());
    // The same walk: the same children.
    v_.loopWires_.push_back(p.loopWires_.size() == p.loops.size() ? p.loopWires_[li] : -1);
    appendReusedFins(oldLoop, loopIndex, at);
    v_.loops.push_back(loop);
  }
  return old;
}

// A plane face made anew round some of the wires of a face of the previous view, and no
// others (a plate that lost a hole), has that face's loops less those it lost, in their order, when
// each of the loops is one whole wire whose own walk gave it its type: chaining, classing
// and ranking the uses again come to that, at the cost of every loop of the face. Answers
// false, nothing written, otherwise.
bool BodyViewBuilder::reuseSiblingLoops(int fi) {
  if (static_cast<size_t>(fi) >= siblingFaces_.size() || siblingFaces_[fi] < 0) return false;
  const BodyView& p = *previous_;
  if (p.loopWires_.size() != p.loops.size()) return false;
  const FaceRec& of = p.faces[siblingFaces_[fi]];
  const std::vector<int>& childOfOld = siblingChildren_[fi];
  // On a plane no wire has a seam or a degenerated edge, which could make a pole loop of a
  // vertex that a lost wire reached.
  const Handle(Geom_Surface)& surface =
      static_cast<const BRep_TFace*>(v_.faces[fi].shape.TShape().get())->Surface();
  if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;
  const FaceWalk& walk = *v_.faceWalks_[fi];
  // The loops kept, with their children here; in each rank the children must come in order,
  // as chaining and a stable ranking of this face's uses would put them.
  std::vector<std::pair<int, int>>& kept = keptLoops_;
  kept.clear();
  int lastChild[4] = {-1, -1, -1, -1};
  bool anyOuter = false;
  for (int li = of.firstLoop; li < of.firstLoop + of.nLoops; ++li) {
    const int oldChild = p.loopWires_[li];
    if (oldChild < 0 || static_cast<size_t>(oldChild) >= childOfOld.size()) return false;
    const int child = childOfOld[oldChild];
    if (child < 0) continue;
    // The same surface, place and sense (a sibling's), so the same walk and type.
    const PK_TOKEN_t type = p.loops[li].type;
    anyOuter = anyOuter || type != PK_LOOP_type_inner;
    const int rank = loopRank(type);
    if (child < lastChild[rank]) return false;
    lastChild[rank] = child;
    kept.emplace_back(li, child);
  }
  // A face of one loop is outer without classing; one without an outer loop takes the largest.
  if (kept.size() < 2 || kept.size() != walk.children.size() || !anyOuter) return false;
  reusedEdges_.clear();
  for (const auto& [li, child] : kept) {
    const LoopRec& oldLoop = p.loops[li];
    for (int k = oldLoop.firstFin; k < oldLoop.firstFin + oldLoop.nFins; ++k) {
      const int edge = newEdgeOf(p.fins[k].edge);
      if (edge == 0) return false;
      reusedEdges_.push_back(edge);
    }
  }
  FaceRec& face = v_.faces[fi];
  face.firstLoop = static_cast<int>(v_.loops.size());
  face.nLoops = static_cast<int>(kept.size());
  size_t at = 0;
  for (const auto& [li, child] : kept) {
    const LoopRec& oldLoop = p.loops[li];
    LoopRec loop;
    loop.face = fi;
    loop.type = oldLoop.type;
    loop.vertex = 0;
    loop.firstFin = static_cast<int>(v_.fins.size());
    loop.nFins = oldLoop.nFins;
    const int loopIndex = static_cast<int>(v_.loops.size());
    appendReusedFins(oldLoop, loopIndex, at);
    v_.loops.push_back(loop);
    v_.loopWires_.push_back(child);
  }
  return true;
}

// The fins of the previous view's loop for the loop at loopIndex, their edges the next of
// reusedEdges_ from at. Made in place: a record moved in leaves a shape to destroy, fin after
// fin.
void BodyViewBuilder::appendReusedFins(const LoopRec& oldLoop, int loopIndex, size_t& at) {
  const BodyView& p = *previous_;
  const int end = oldLoop.firstFin + oldLoop.nFins;
  for (int k = oldLoop.firstFin; k < end; ++k) {
    const FinRec& oldFin = p.fins[k];
    const int edge = reusedEdges_[at++];
    FinRec& fin = v_.fins.emplace_back();
    fin.loop = loopIndex;
    lend(fin.use, oldFin.use);
    fin.positive = oldFin.positive;
    finEdgeMap_.push_back(edge);
    edgeVisible_[edge] = 1;
  }
}

// The vertex map index in this view of the previous view's vertex of map index oldMap (0
// for none), 0 when it is gone; each looked up once.
int BodyViewBuilder::newVertexAt(int oldMap) {
  if (oldMap <= 0) return 0;
  int& mapped = vertexFromOld_[oldMap];
  if (mapped == 0) mapped = mapIndex(v_.vertexMap_, previous_->vertexMap()(oldMap));
  return mapped;
}

// The edge map index in this view of the previous view's edge, 0 when it is gone; each
// looked up once.
int BodyViewBuilder::newEdgeOf(int oldEdge) {
  if (oldEdgeMap_.empty()) oldEdgeMap_.assign(previous_->edges.size(), -1);
  int& known = oldEdgeMap_[oldEdge];
  if (known < 0) {
    int& mapped = edgeFromOld_[previous_->edgeMaps_[oldEdge]];
    if (mapped == 0) mapped = mapIndex(v_.edgeMap_, previous_->edges[oldEdge].shape);
    known = mapped;
    if (known > 0) newEdgeOld_[known] = oldEdge;
  }
  return known;
}

void BodyViewBuilder::addLoops(int fi, const std::vector<Use>& uses,
                               const std::vector<PendingLoop>& loops) {
  FaceRec& face = v_.faces[fi];
  face.firstLoop = static_cast<int>(v_.loops.size());
  face.nLoops = static_cast<int>(loops.size());
  for (const PendingLoop& pending : loops) {
    LoopRec loop;
    loop.face = fi;
    loop.type = pending.type;
    loop.vertex = pending.apexVertex;  // map index for now
    if (pending.apexVertex > 0) vertexApex_[pending.apexVertex] = 1;
    loop.firstFin = static_cast<int>(v_.fins.size());
    loop.nFins = static_cast<int>(pending.uses.size());
    const int loopIndex = static_cast<int>(v_.loops.size());
    const bool reusable = pending.ownType && wholeWire(pending, uses);
    v_.loopWires_.push_back(reusable ? uses[pending.uses.front()].wire : -1);
    for (int ui : pending.uses) {
      FinRec fin;
      fin.loop = loopIndex;
      lend(fin.use, uses[ui].shape());
      fin.positive = fin.use.Orientation() != TopAbs_REVERSED;
      finEdgeMap_.push_back(uses[ui].edge);
      edgeVisible_[uses[ui].edge] = 1;
      v_.fins.push_back(std::move(fin));
    }
    v_.loops.push_back(loop);
  }
}

void BodyViewBuilder::attachSurface(FaceRec& face, int oldFace) {
  if (oldFace >= 0) {
    const int old = previous_->faces[oldFace].surface;
    if (old >= 0 && !hinted(&BuildHints::noGeometry, face.shape)) {
      face.surface = reuseGeometry(v_.surfaces, v_.surfaceKeys_, oldSurfaces_, old);
      return;
    }
  }
  TopLoc_Location location;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face.shape, location);
  if (surface.IsNull() || hinted(&BuildHints::noGeometry, face.shape)) return;
  face.surface = addGeometry(v_.surfaces, v_.surfaceKeys_, oldSurfaces_, true, surface, location,
                             occt::untrimmed(surface));
}

// A curve or surface of the previous view, held again by an unchanged shape: the same key,
// place and geometry, found again only once. The previous view holds each key and place
// once, and a record added for one is noted in known, so one not known is not in list yet.
int BodyViewBuilder::reuseGeometry(GeomList& list, GeomKeys& keys, std::vector<int>& known,
                                   int oldIndex) {
  const GeomList& before = &list == &v_.surfaces ? previous_->surfaces : previous_->curves;
  if (known.empty()) known.assign(oldIndex + 1, -1);
  if (oldIndex >= static_cast<int>(known.size())) known.resize(oldIndex + 1, -1);
  int& index = known[oldIndex];
  if (index >= 0) return index;
  if (lineage_)
    (&list == &v_.surfaces ? lineage_->surfaceFrom : lineage_->curveFrom).push_back(oldIndex);
  keys.add(before[oldIndex].key.get(), static_cast<int>(list.size()));
  // The record itself, tag and all: the same geometry keeps its tag.
  list.share(before, static_cast<size_t>(oldIndex));
  return index = static_cast<int>(list.size()) - 1;
}

// Every edge a face bounds, and the free edges of wires; never a seam alone or a degenerated
// edge.
void BodyViewBuilder::buildEdges() {
  v_.edgeView_.assign(nEdges_, -1);
  v_.edges.reserve(nEdges_);
  v_.edgeMaps_.reserve(nEdges_);
  v_.edgeEndMaps_.reserve(2 * static_cast<size_t>(nEdges_));
  v_.curves.reserve(nEdges_);
  v_.curveKeys_.reserve(nEdges_);
  for (int ei = 1; ei <= nEdges_; ++ei) {
    // The edge map holds edges only; the checked cast would read every edge's shape.
    const auto& e = static_cast<const TopoDS_Edge&>(v_.edgeMap_(ei));
    const bool visible = edgeVisible_[ei] || (!edgeSeen_[ei] && !BRep_Tool::Degenerated(e));
    if (visible) addEdge(ei);
  }
}

void BodyViewBuilder::addEdge(int ei) {
  v_.edgeView_[ei - 1] = static_cast<int>(v_.edges.size());
  v_.edgeMaps_.push_back(ei);
  // Made in place, as fins are.
  EdgeRec& edge = v_.edges.emplace_back();
  int old = -1;
  if (previous_) {
    old = newEdgeOld_[ei];
    if (old < 0) old = previous_->edgeIndex(v_.edgeMap_(ei));
    if (lineage_) lineage_->edgeFrom.push_back(old);
  }
  const EdgeRec* before = old >= 0 ? &previous_->edges[old] : nullptr;
  // The same shape, forward, as the previous view holds it.
  if (before) {
    lend(edge.shape, before->shape);
  } else {
    lend(edge.shape, v_.edgeMap_(ei).Oriented(TopAbs_FORWARD));
  }
  if (before) {
    // The same edge has the same ends, hidden ones (a ring's) too.
    edge.vertex[0] = newVertexAt(previous_->edgeEndMaps_[2 * old]);
    edge.vertex[1] = newVertexAt(previous_->edgeEndMaps_[2 * old + 1]);
    edge.closed = before->closed;
  } else {
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge.shape, first, last);
    edge.vertex[0] = mapIndex(v_.vertexMap_, first);
    edge.vertex[1] = mapIndex(v_.vertexMap_, last);
    edge.closed = !first.IsNull() && first.IsSame(last);
  }
  v_.edgeEndMaps_.push_back(edge.vertex[0]);
  v_.edgeEndMaps_.push_back(edge.vertex[1]);
  if (before && before->curve >= 0 && !hinted(&BuildHints::noGeometry, edge.shape)) {
    // The same edge holds the same curve.
    edge.curve = reuseGeometry(v_.curves, v_.curveKeys_, oldCurves_, before->curve);
    return;
  }
  TopLoc_Location location;
  double t0 = 0, t1 = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge.shape, location, t0, t1);
  if (!curve.IsNull() && !hinted(&BuildHints::noGeometry, edge.shape)) {
    Handle(Geom_Curve) basis = curve;
    while (basis->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
      basis = Handle(Geom_TrimmedCurve)::DownCast(basis)->BasisCurve();
    }
    edge.curve = addGeometry(v_.curves, v_.curveKeys_, oldCurves_, false, curve, location, basis);
  }
}

void BodyViewBuilder::buildVertices() {
  std::vector<int> visibleUses(nVertices_ + 1, 0);
  std::vector<char> openEnd(nVertices_ + 1, 0);
  for (const EdgeRec& edge : v_.edges) {
    for (int k = 0; k < (edge.closed ? 1 : 2); ++k) {
      if (edge.vertex[k] == 0) continue;
      ++visibleUses[edge.vertex[k]];
      if (!edge.closed) openEnd[edge.vertex[k]] = 1;
    }
  }
  v_.vertexView_.assign(nVertices_, -1);
  v_.vertexMaps_.reserve(nVertices_);
  // By map index here: the previous view's map index of the same vertex, as the mapping and
  // the edges' ends found it (0 where they did not).
  std::vector<int> fromOld;
  if (lineage_) {
    fromOld.assign(nVertices_ + 1, 0);
    for (size_t om = 1; om < vertexFromOld_.size(); ++om) {
      if (vertexFromOld_[om] > 0) fromOld[vertexFromOld_[om]] = static_cast<int>(om);
    }
    lineage_->vertexFrom.clear();
    lineage_->vertexFrom.reserve(nVertices_);
  }
  for (int vi = 1; vi <= nVertices_; ++vi) {
    const bool shown = visibleUses[vi] == 1 && hinted(&BuildHints::shown, v_.vertexMap_(vi));
    if (!vertexVisible(vi, visibleUses, openEnd, onAnyEdge_, shown)) continue;
    v_.vertexView_[vi - 1] = static_cast<int>(v_.vertices.size());
    v_.vertexMaps_.push_back(vi);
    VertexRec vertex;
    lend(vertex.shape, v_.vertexMap_(vi));
    vertex.hasPoint = !hinted(&BuildHints::noGeometry, vertex.shape);
    vertex.shown = shown;
    if (lineage_) {
      // A vertex the previous view numbered is found by its number, the others by shape.
      lineage_->vertexFrom.push_back(fromOld[vi] > 0 ? previous_->vertexView_[fromOld[vi] - 1]
                                                     : previous_->vertexIndex(vertex.shape));
    }
    v_.vertices.push_back(std::move(vertex));
  }
}

// An apex, an end of an open edge, a meeting of several edges, or alone in an acorn body. The
// vertex of a closed edge that nothing else meets is hidden (a ring).
bool BodyViewBuilder::vertexVisible(int vi, const std::vector<int>& visibleUses,
                                    const std::vector<char>& openEnd,
                                    const std::vector<char>& onAnyEdge, bool shown) const {
  return vertexApex_[vi] || openEnd[vi] || visibleUses[vi] >= 2 || !onAnyEdge[vi] || shown;
}

// Map indices become view indices.
void BodyViewBuilder::toViewIndices() {
  auto viewVertex = [this](int mapIdx) { return mapIdx > 0 ? v_.vertexView_[mapIdx - 1] : -1; };
  for (EdgeRec& edge : v_.edges) {
    edge.vertex[0] = viewVertex(edge.vertex[0]);
    edge.vertex[1] = viewVertex(edge.vertex[1]);
    edge.ring = edge.closed && edge.vertex[0] < 0;
  }
  for (LoopRec& loop : v_.loops) loop.vertex = viewVertex(loop.vertex);
  for (size_t i = 0; i < v_.fins.size(); ++i) v_.fins[i].edge = v_.edgeView_[finEdgeMap_[i] - 1];
}

void BodyViewBuilder::buildShells() {
  v_.shells.resize(nShells_);
  v_.shellFaces.reserve(nFaces_);
  std::vector<int> seen(nFaces_, 0);  // by face: 1 + the last shell that listed it
  for (int si = 0; si < nShells_; ++si) {
    ShellRec& shell = v_.shells[si];
    shell.shape = v_.shellMap_(si + 1);
    shell.firstFace = static_cast<int>(v_.shellFaces.size());
    auto add = [&](int fi) {
      if (fi < 0 || seen[fi] == si + 1) return;
      seen[fi] = si + 1;
      if (v_.faces[fi].shell < 0) v_.faces[fi].shell = si;
      v_.shellFaces.push_back(fi);
    };
    if (shellWalked_[si]) {
      for (int fi : shellWalks_[si]) add(fi);
    } else {
      for (TopExp_Explorer ex(shell.shape, TopAbs_FACE); ex.More(); ex.Next()) {
        add(v_.faceMap_.find(ex.Current()) - 1);
      }
    }
    shell.nFaces = static_cast<int>(v_.shellFaces.size()) - shell.firstFace;
  }
}

// The edges of each face once, in loop and fin order.
void BodyViewBuilder::listFaceEdges() {
  std::vector<int> lastFace(v_.edges.size(), -1);
  for (int fi = 0; fi < nFaces_; ++fi) {
    FaceRec& face = v_.faces[fi];
    face.firstEdge = static_cast<int>(v_.faceEdges.size());
    for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
      const LoopRec& loop = v_.loops[li];
      for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
        const int ei = v_.fins[k].edge;
        if (lastFace[ei] == fi) continue;
        lastFace[ei] = fi;
        v_.faceEdges.push_back(ei);
      }
    }
    face.nEdges = static_cast<int>(v_.faceEdges.size()) - face.firstEdge;
  }
}

// The fins of each edge in body order.
void BodyViewBuilder::listEdgeFins() {
  std::vector<int> count(v_.edges.size() + 1, 0);
  for (const FinRec& fin : v_.fins) ++count[fin.edge + 1];
  for (size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
  for (size_t ei = 0; ei < v_.edges.size(); ++ei) {
    v_.edges[ei].firstFin = count[ei];
    v_.edges[ei].nFins = count[ei + 1] - count[ei];
  }
  v_.edgeFins.assign(v_.fins.size(), -1);
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (size_t k = 0; k < v_.fins.size(); ++k)
    v_.edgeFins[fill[v_.fins[k].edge]++] = static_cast<int>(k);
}

// The edges at each vertex, in edge order; a closed edge comes twice.
void BodyViewBuilder::listVertexEdges() {
  std::vector<int> count(v_.vertices.size() + 1, 0);
  for (const EdgeRec& edge : v_.edges) {
    for (int k = 0; k < 2; ++k) {
      if (edge.vertex[k] >= 0) ++count[edge.vertex[k] + 1];
    }
  }
  for (size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
  for (size_t vi = 0; vi < v_.vertices.size(); ++vi) {
    v_.vertices[vi].firstEdge = count[vi];
    v_.vertices[vi].nEdges = count[vi + 1] - count[vi];
  }
  v_.vertexEdges.assign(count.back(), -1);
  v_.vertexEdgeStarts.assign(count.back(), 0);
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (size_t ei = 0; ei < v_.edges.size(); ++ei) {
    for (int k = 0; k < 2; ++k) {
      const int vi = v_.edges[ei].vertex[k];
      if (vi < 0) continue;
      v_.vertexEdges[fill[vi]] = static_cast<int>(ei);
      v_.vertexEdgeStarts[fill[vi]++] = k == 0 ? 1 : 0;
    }
  }
}

std::shared_ptr<BodyView> BodyView::build(const TopoDS_Shape& root, const BuildHints* hints,
                                          const BodyView* previous, ViewLineage* lineage) {
  auto view = std::make_shared<BodyView>();
  view->root = root;
  view->number = nextViewNumber();
  view->builtAfter = previous ? previous->number : 0;
  BodyViewBuilder(*view, hints, previous, lineage).run();
  return view;
}

std::shared_ptr<BodyView> BodyView::copied(const occt::ShapeCopy& copier) const {
  auto view = std::make_shared<BodyView>();
  BodyView& v = *view;
  bool complete = true;
  auto copyOf = [&copier, &complete](const TopoDS_Shape& shape) {
    TopoDS_Shape copy = copier.ModifiedShape(shape);
    if (copy.IsNull() && !shape.IsNull()) complete = false;
    return copy;
  };
  auto index = [&copyOf](const occt::ShapeIndex& from, occt::ShapeIndex& to) {
    to.reserve(static_cast<size_t>(from.size()));
    for (int i = 1; i <= from.size(); ++i) to.add(copyOf(from(i)));
  };
  // Shared maps (a fill's view) name shapes the body no longer holds too: their numbers stay.
  auto indexShared = [&copier](const occt::ShapeIndex& from, occt::ShapeIndex& to) {
    to.reserve(static_cast<size_t>(from.size()));
    for (int i = 1; i <= from.size(); ++i) {
      const TopoDS_Shape copy = copier.ModifiedShape(from(i));
      if (copy.IsNull()) {
        to.skip();
      } else {
        to.add(copy);
      }
    }
  };
  v.root = copier.Shape();
  v.bodyType = bodyType;
  v.number = nextViewNumber();
  v.freshFaces.resize(faces.size());
  std::iota(v.freshFaces.begin(), v.freshFaces.end(), 0);
  // The records hold the same numbers; only their shapes and tags differ.
  v.shells = shells;
  for (ShellRec& shell : v.shells) shell.shape = copyOf(shell.shape), shell.tag = 0;
  v.faces = faces;
  lendCopies(v.faces, &FaceRec::shape, copyOf);
  v.loops = loops;
  for (LoopRec& loop : v.loops) loop.tag = 0;
  v.fins = fins;
  lendCopies(v.fins, &FinRec::use, copyOf);
  v.edges = edges;
  lendCopies(v.edges, &EdgeRec::shape, copyOf);
  v.vertices = vertices;
  lendCopies(v.vertices, &VertexRec::shape, copyOf);
  for (VertexRec& vertex : v.vertices) vertex.pointTag = 0;
  // The copy holds the original's curves and surfaces under the same keys.
  v.curves = curves.untagged();
  v.surfaces = surfaces.untagged();
  v.shellFaces = shellFaces;
  v.faceEdges = faceEdges;
  v.edgeFins = edgeFins;
  v.vertexEdges = vertexEdges;
  v.vertexEdgeStarts = vertexEdgeStarts;

  index(shellMap_, v.shellMap_);
  index(faceMap_, v.faceMap_);
  if (sharedEdgeMap_) {
    indexShared(edgeMap(), v.edgeMap_);
  } else {
    index(edgeMap_, v.edgeMap_);
  }
  if (sharedVertexMap_) {
    indexShared(vertexMap(), v.vertexMap_);
  } else {
    index(vertexMap_, v.vertexMap_);
  }
  v.edgeView_ = edgeView_;
  v.vertexView_ = vertexView_;
  v.edgeMaps_ = edgeMaps_;
  v.vertexMaps_ = vertexMaps_;
  // The walks go on to the copy's next view, which would otherwise walk every face again.
  v.faceWalks_.reserve(faceWalks_.size());
  for (const std::shared_ptr<const FaceWalk>& walk : faceWalks_) {
    auto made = std::make_shared<FaceWalk>(*walk);
    made->children = SharedList<FaceWalk::Steps>();
    for (const auto& child : walk->children) {
      auto steps = std::make_shared<FaceWalk::Steps>(*child);
      for (FaceWalk::Step& step : *steps) step.shape = copyOf(step.shape);
      made->children.push_back(std::move(steps));
    }
    // Kept uses name the original's edges: the copy finds its own again.
    made->wires.assign(made->wires.size(), nullptr);
    v.faceWalks_.push_back(std::move(made));
  }
  v.manyWireFaces_ = manyWireFaces_;
  v.edgeEndMaps_ = edgeEndMaps_;
  v.stepIndices_ = stepIndices_;
  v.stepsAt_ = stepsAt_;
  // Keys not found yet are found by the copy when asked, from its records in the same order.
  v.curveKeys_ = curveKeys_;
  v.surfaceKeys_ = surfaceKeys_;
  v.keysPending_ = keysPending_;
  // The copy stores its plane curves on its edges.
  v.planeCurves_ = std::make_shared<PlaneCurves>();
  if (!complete) return nullptr;
  return view;
}

const FaceWalk* BodyView::plainWalk(int face) const {
  if (face < 0 || face >= static_cast<int>(faces.size()) ||
      face >= static_cast<int>(faceWalks_.size()) || !faceWalks_[face])
    return nullptr;
  const TopAbs_Orientation sense = faces[face].shape.Orientation();
  return sense == TopAbs_FORWARD || sense == TopAbs_REVERSED ? faceWalks_[face].get() : nullptr;
}

TopoDS_Shape BodyView::wireAsHeld(int face, const TopoDS_Shape& walked) const {
  // The walk composed the face's sense into the wire's.
  return faces[face].shape.Orientation() == TopAbs_FORWARD ? walked : walked.Reversed();
}

TopoDS_Shape BodyView::wireHolding(int face, const TopoDS_Shape& edge) const {
  const FaceWalk* walk = plainWalk(face);
  if (!walk) return TopoDS_Shape();
  for (const auto& child : walk->children) {
    const FaceWalk::Steps& steps = *child;
    constexpr size_t at = 0;
    if (steps[at].type != TopAbs_WIRE) continue;
    // The wire's edges are its children.
    for (size_t k = at + 1; k <= at + steps[at].below; k += steps[k].below + 1) {
      if (steps[k].type == TopAbs_EDGE && steps[k].shape.IsSame(edge))
        return wireAsHeld(face, steps[at].shape);
    }
  }
  return TopoDS_Shape();
}

TopoDS_Shape BodyView::wireOfLoop(int loop) const {
  if (loop < 0 || loop >= static_cast<int>(loops.size()) ||
      loopWires_.size() != loops.size() || loopWires_[loop] < 0)
    return TopoDS_Shape();
  const int face = loops[loop].face;
  const FaceWalk* walk = plainWalk(face);
  const size_t child = static_cast<size_t>(loopWires_[loop]);
  if (!walk || child >= walk->children.size()) return TopoDS_Shape();
  const FaceWalk::Steps& steps = *walk->children[child];
  if (steps.empty() || steps[0].type != TopAbs_WIRE) return TopoDS_Shape();
  return wireAsHeld(face, steps[0].shape);
}

BodyView::~BodyView() {
  giveBackShapes(fins, &FinRec::use);
  giveBackShapes(faces, &FaceRec::shape);
  giveBackShapes(edges, &EdgeRec::shape);
  giveBackShapes(vertices, &VertexRec::shape);
}

int BodyView::shellIndex(const TopoDS_Shape& shape) const { return shellMap_.find(shape) - 1; }

int BodyView::faceIndex(const TopoDS_Shape& shape) const { return faceMap_.find(shape) - 1; }

int BodyView::edgeIndex(const TopoDS_Shape& shape) const {
  const int i = edgeMap().find(shape);
  return i > 0 ? edgeView_[i - 1] : -1;
}

int BodyView::vertexIndex(const TopoDS_Shape& shape) const {
  const int i = vertexMap().find(shape);
  return i > 0 ? vertexView_[i - 1] : -1;
}

GeomRec& GeomList::edit(size_t i) {
  const int slot = order_[i];
  const size_t at = static_cast<size_t>(slot / kBlock);
  std::shared_ptr<Block>& block = blocks_[at];
  if (block.use_count() > 1) {
    block = std::make_shared<Block>(*block);
    // The copy is this list's alone: it appends after its own slots, whoever wrote past them.
    if (at + 1 == blocks_.size()) block->filled = slots_ - static_cast<int>(at) * kBlock;
  }
  return block->recs[slot % kBlock];
}

void GeomList::push_back(GeomRec rec) {
  // The last block takes the record when no other list has written past this one's slots.
  const int at = slots_ % kBlock;
  if (at == 0 || blocks_.back()->filled != at) {
    slots_ += at == 0 ? 0 : kBlock - at;
    blocks_.push_back(std::make_shared<Block>());
  }
  Block& block = *blocks_.back();
  block.recs[slots_ % kBlock] = std::move(rec);
  block.filled = slots_ % kBlock + 1;
  order_.push_back(slots_++);
}

void GeomList::startAfter(const GeomList& before) {
  blocks_.clear();
  order_.clear();
  slots_ = 0;
  // Records a list no longer answers stay in their blocks, the geometry with them, until
  // they are about as many as those it answers; then this list starts blocks of its own.
  sharing_ = before.slots_ <= 2 * static_cast<int>(before.order_.size()) + 2 * kBlock;
  if (!sharing_) return;
  blocks_ = before.blocks_;
  slots_ = before.slots_;
}

void GeomList::share(const GeomList& before, size_t i) {
  if (sharing_) {
    order_.push_back(before.order_[i]);
  } else {
    push_back(before[i]);
  }
}

GeomList GeomList::untagged() const {
  GeomList out;
  out.reserve(size());
  for (const GeomRec& g : *this) {
    GeomRec copy = g;
    copy.tag = 0;
    out.push_back(std::move(copy));
  }
  return out;
}

size_t GeomKeys::slotOf(const Standard_Transient* key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = occt::spreadAddress(reinterpret_cast<std::uintptr_t>(key)) & mask;;
       at = (at + 1) & mask) {
    if (slots_[at].first == key || slots_[at].first == nullptr) return at;
  }
}

int GeomKeys::find(const GeomList& list, const Standard_Transient* key,
                   const TopLoc_Location& location) const {
  if (slots_.empty() || key == nullptr) return -1;
  const auto& slot = slots_[slotOf(key)];
  for (int i = slot.first == key ? slot.second : -1; i >= 0; i = next_[i]) {
    if (list[i].keyLocation.IsEqual(location)) return i;
  }
  return -1;
}

void GeomKeys::add(const Standard_Transient* key, int index) {
  // Records are added in order, so next_ grows by one at a time.
  while (index >= static_cast<int>(next_.size())) next_.push_back(-1);
  if (2 * (used_ + 1) > slots_.size()) rehash(slots_.empty() ? 64 : 2 * slots_.size());
  auto& slot = slots_[slotOf(key)];
  if (slot.first == nullptr) {
    slot = {key, index};
    ++used_;
    return;
  }
  int last = slot.second;
  while (next_[last] >= 0) last = next_[last];
  next_[last] = index;
}

void GeomKeys::reserve(size_t n) {
  next_.reserve(n);
  const size_t slots = occt::halfFullSlots(n);
  if (slots > slots_.size()) rehash(slots);
}

void GeomKeys::rehash(size_t slots) {
  std::vector<std::pair<const Standard_Transient*, int>> old(slots, {nullptr, -1});
  old.swap(slots_);
  for (const auto& entry : old) {
    if (entry.first != nullptr) slots_[slotOf(entry.first)] = entry;
  }
}

void BodyView::findKeys() const {
  if (!keysPending_) return;
  curveKeys_.rebuild(curves);
  surfaceKeys_.rebuild(surfaces);
  keysPending_ = false;
}

int BodyView::curveIndex(const Handle(Standard_Transient) & key,
                         const TopLoc_Location& location) const {
  findKeys();
  return curveKeys_.find(curves, key.get(), location);
}

int BodyView::surfaceIndex(const Handle(Standard_Transient) & key,
                           const TopLoc_Location& location) const {
  findKeys();
  return surfaceKeys_.find(surfaces, key.get(), location);
}

void BodyView::findTolerances() const {
  surfaceTolerances_.assign(surfaces.size(), 0.0);
  curveTolerances_.assign(curves.size(), 0.0);
  std::vector<double>& edgeTolerances = edgeTolerances_;
  edgeTolerances.resize(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    edgeTolerances[i] = BRep_Tool::Tolerance(edges[i].shape);
    const int curve = edges[i].curve;
    if (curve >= 0 && curve < static_cast<int>(curves.size())) {
      curveTolerances_[curve] = std::max(curveTolerances_[curve], edgeTolerances[i]);
    }
  }
  for (const FaceRec& face : faces) {
    if (face.surface < 0 || face.surface >= static_cast<int>(surfaces.size())) continue;
    double& tolerance = surfaceTolerances_[face.surface];
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(face.shape));
    for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
      tolerance = std::max(tolerance, edgeTolerances[faceEdges[k]]);
    }
  }
}

double BodyView::surfaceTolerance(int index) const {
  if (surfaceTolerances_.size() != surfaces.size()) findTolerances();
  return index >= 0 && index < static_cast<int>(surfaceTolerances_.size())
             ? surfaceTolerances_[index]
             : 0.0;
}

double BodyView::curveTolerance(int index) const {
  if (curveTolerances_.size() != curves.size()) findTolerances();
  return index >= 0 && index < static_cast<int>(curveTolerances_.size()) ? curveTolerances_[index]
                                                                         : 0.0;
}

void GeomList::keepLive(const GeomList& before, const std::vector<char>& live) {
  size_t kept = 0;
  for (char l : live) kept += l ? 1 : 0;
  startAfter(before);
  // As startAfter: shared blocks while the records no longer answered are not too many.
  sharing_ = sharing_ && before.slots_ <= 2 * static_cast<int>(kept) + 2 * kBlock;
  if (!sharing_) {
    blocks_.clear();
    slots_ = 0;
  }
  order_.reserve(kept);
  for (size_t i = 0; i < before.order_.size(); ++i) {
    if (live[i]) share(before, i);
  }
}

void GeomKeys::rebuild(const GeomList& list) {
  slots_.clear();
  used_ = 0;
  next_.clear();
  reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) add(list[i].key.get(), static_cast<int>(i));
}

// Makes the view after a loop fill from the view before it (see BodyView::afterFill): first
// what died, each step answering false when the change is not one it can follow (then nothing
// is made), then the records that stay, in their order, with their indices renumbered.
class ViewAfterFill {
 public:
  ViewAfterFill(const std::shared_ptr<const BodyView>& before, const TopoDS_Shape& root,
                const occt::FillRecord& fill, ViewRemap& remap)
      : pp_(before), p_(*before), root_(root), fill_(fill), remap_(remap) {}

  std::shared_ptr<BodyView> run() {
    if (!placesAgree() || !findDead() || !deadAreApart() || !geometryStays()) return nullptr;
    make();
    view_->loopsLeftOut_ = std::move(leftOut_);
    return view_;
  }

 private:
  struct Image {
    int face = -1;
    TopoDS_Shape shape;
    const std::vector<char>* kept = nullptr;
  };
  // By holder's tag, the tags of the loops its image left out.
  std::vector<std::pair<int, std::vector<int>>> leftOut_;

  static bool plain(const TopoDS_Shape& s) {
    return s.Orientation() == TopAbs_FORWARD && s.Location().IsIdentity();
  }

  // The solid and its one shell lie as they are in both roots, so each face lies in the body
  // as its shell holds it, the fill's faces too.
  bool placesAgree() {
    if (!p_.root.IsEqual(fill_.target) || !root_.IsEqual(fill_.result) || !plain(root_) ||
        p_.bodyType != PK_BODY_type_solid || root_.ShapeType() != TopAbs_SOLID ||
        p_.shells.size() != 1 || !plain(p_.shells[0].shape) ||
        p_.loopWires_.size() != p_.loops.size() || p_.faceWalks_.size() != p_.faces.size() ||
        p_.stepsAt_.size() != p_.faces.size() + 1 ||
        p_.faceMap_.size() != static_cast<int>(p_.faces.size()))
      return false;
    TopoDS_Iterator it(root_);
    if (!it.More()) return false;
    shell_ = it.Value();
    it.Next();
    return !it.More() && shell_.ShapeType() == TopAbs_SHELL && plain(shell_);
  }

  void killLoop(int li) {
    loopDead_[li] = 1;
    remap_.dead[space(Kind::loop)].push_back(li);
    const LoopRec& loop = p_.loops[li];
    for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
      finDead_[k] = 1;
      edgesToLook_.push_back(p_.fins[k].edge);
    }
  }

  static int space(Kind kind) { return EntityIds::space(kind); }

  bool findDead() {
    faceDead_.assign(p_.faces.size(), 0);
    loopDead_.assign(p_.loops.size(), 0);
    finDead_.assign(p_.fins.size(), 0);
    edgeDead_.assign(p_.edges.size(), 0);
    vertexDead_.assign(p_.vertices.size(), 0);
    imageAt_.assign(p_.faces.size(), -1);
    for (const TopoDS_Shape& face : fill_.removed) {
      const int fi = p_.faceIndex(face);
      if (fi < 0 || faceDead_[fi] || !p_.faces[fi].shape.IsEqual(face)) return false;
      faceDead_[fi] = 1;
      deadFaces_.push_back(fi);
    }
    std::sort(deadFaces_.begin(), deadFaces_.end());
    for (int fi : deadFaces_) {
      const FaceRec& face = p_.faces[fi];
      for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
        if (p_.loops[li].vertex >= 0) return false;
        killLoop(li);
      }
    }
    if (fill_.images.size() != fill_.keptLoops.size()) return false;
    for (size_t k = 0; k < fill_.images.size(); ++k) {
      const TopoDS_Shape& holder = fill_.images[k].first;
      const TopoDS_Shape& image = fill_.images[k].second;
      const int fi = p_.faceIndex(holder);
      if (fi < 0 || faceDead_[fi] || imageAt_[fi] >= 0 || !p_.faces[fi].shape.IsEqual(holder) ||
          image.ShapeType() != TopAbs_FACE || image.Orientation() != holder.Orientation() ||
          !image.Location().IsEqual(holder.Location()) || p_.faces[fi].surface < 0)
        return false;
      // On a plane, as the builder takes a sibling's loops (reuseSiblingLoops): no seams or
      // poles, and the loops' types are their own walks'.
      const Handle(Geom_Surface)& surface =
          static_cast<const BRep_TFace*>(image.TShape().get())->Surface();
      if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane)) ||
          surface != static_cast<const BRep_TFace*>(holder.TShape().get())->Surface())
        return false;
      const std::vector<char>& kept = fill_.keptLoops[k];
      const FaceWalk& walk = *p_.faceWalks_[fi];
      if (kept.size() != walk.children.size() ||
          static_cast<size_t>(image.TShape()->NbChildren()) !=
              static_cast<size_t>(std::count(kept.begin(), kept.end(), 1)))
        return false;
      const FaceRec& face = p_.faces[fi];
      int keptLoops = 0, keptOuter = 0;
      for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
        const int child = p_.loopWires_[li];
        if (child < 0 || static_cast<size_t>(child) >= kept.size()) return false;
        if (!kept[child]) continue;
        ++keptLoops;
        keptOuter += p_.loops[li].type == PK_LOOP_type_outer ? 1 : 0;
      }
      // Each child is one loop; a face of one loop is outer without its walk asked, one of
      // several with none outer would take its largest.
      if (keptLoops != static_cast<int>(image.TShape()->NbChildren()) || keptOuter == 0 ||
          (keptLoops == 1 && keptOuter != 1))
        return false;
      std::vector<int> leftOut;
      for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
        if (kept[p_.loopWires_[li]]) continue;
        killLoop(li);
        leftOut.push_back(p_.loops[li].tag);
      }
      imageAt_[fi] = static_cast<int>(images_.size());
      images_.push_back(Image{fi, image, &kept});
      leftOut_.emplace_back(face.tag, std::move(leftOut));
    }
    std::sort(remap_.dead[space(Kind::loop)].begin(), remap_.dead[space(Kind::loop)].end());
    // An edge dies with all its fins, a vertex with all its edges; one that keeps some is a
    // change this does not follow.
    for (int e : edgesToLook_) {
      if (edgeDead_[e]) continue;
      const EdgeRec& edge = p_.edges[e];
      for (int f = edge.firstFin; f < edge.firstFin + edge.nFins; ++f) {
        if (!finDead_[p_.edgeFins[f]]) return false;
      }
      edgeDead_[e] = 1;
      remap_.dead[space(Kind::edge)].push_back(e);
      for (int end : edge.vertex) {
        if (end < 0 || vertexDead_[end]) continue;
        const VertexRec& vertex = p_.vertices[end];
        for (int k = vertex.firstEdge; k < vertex.firstEdge + vertex.nEdges; ++k) {
          const int other = p_.vertexEdges[k];
          const EdgeRec& o = p_.edges[other];
          bool allFinsDead = true;
          for (int f = o.firstFin; allFinsDead && f < o.firstFin + o.nFins; ++f)
            allFinsDead = finDead_[p_.edgeFins[f]] != 0;
          if (!allFinsDead) return false;
        }
        vertexDead_[end] = 1;
        remap_.dead[space(Kind::vertex)].push_back(end);
      }
    }
    return true;
  }

  // Every edge and vertex the walks of what went meet is gone from the view, so no record
  // that stays was first met there (its place in the orders would move).
  bool deadAreApart() {
    auto stepsApart = [this](int fi, size_t child) {
      const FaceWalk& walk = *p_.faceWalks_[fi];
      const FaceWalk::Steps& steps = *walk.children[child];
      const int* numbers = p_.stepIndices_.data() + p_.stepsAt_[fi] + walk.childAt[child];
      for (size_t k = 0; k < steps.size(); ++k) {
        const int n = numbers[k];
        if (n <= 0) continue;
        if (steps[k].type == TopAbs_EDGE) {
          const int e = p_.edgeView_[n - 1];
          if (e >= 0 && !edgeDead_[e]) return false;
        } else if (steps[k].type == TopAbs_VERTEX) {
          const int v = p_.vertexView_[n - 1];
          if (v >= 0 && !vertexDead_[v]) return false;
        }
      }
      return true;
    };
    for (int fi : deadFaces_) {
      for (size_t c = 0; c < p_.faceWalks_[fi]->children.size(); ++c) {
        if (!stepsApart(fi, c)) return false;
      }
    }
    for (const Image& image : images_) {
      for (size_t c = 0; c < image.kept->size(); ++c) {
        if (!(*image.kept)[c] && !stepsApart(image.face, c)) return false;
      }
    }
    return true;
  }

  // Geometry dies with the last record holding it; one that stays must be held first by a
  // record that stays (its place would move). Every record that stays has its geometry.
  bool geometryStays() {
    surfaceLive_.assign(p_.surfaces.size(), 0);
    curveLive_.assign(p_.curves.size(), 0);
    for (size_t fi = 0; fi < p_.faces.size(); ++fi) {
      if (faceDead_[fi]) continue;
      const int s = p_.faces[fi].surface;
      if (s < 0) return false;
      surfaceLive_[s] = 1;
    }
    for (int fi : deadFaces_) {
      const int s = p_.faces[fi].surface;
      if (s >= 0 && surfaceLive_[s]) return false;
    }
    for (size_t e = 0; e < p_.edges.size(); ++e) {
      if (edgeDead_[e]) continue;
      const int c = p_.edges[e].curve;
      if (c < 0) return false;
      curveLive_[c] = 1;
    }
    for (int e : remap_.dead[space(Kind::edge)]) {
      const int c = p_.edges[e].curve;
      if (c >= 0 && curveLive_[c]) return false;
    }
    for (size_t v = 0; v < p_.vertices.size(); ++v) {
      if (vertexDead_[v]) continue;
      if (!p_.vertices[v].hasPoint || p_.vertices[v].shown) return false;
    }
    return true;
  }

  // The new index of each record that stays, -1 for the others, in order.
  static std::vector<int> numbering(const std::vector<char>& dead, std::vector<int>* died) {
    std::vector<int> to(dead.size(), -1);
    int next = 0;
    for (size_t i = 0; i < dead.size(); ++i) {
      if (!dead[i]) {
        to[i] = next++;
      } else if (died) {
        died->push_back(static_cast<int>(i));
      }
    }
    return to;
  }

  void make() {
    view_ = std::make_shared<BodyView>();
    BodyView& v = *view_;
    v.root = root_;
    v.bodyType = p_.bodyType;
    v.number = nextViewNumber();
    v.builtAfter = p_.number;

    std::vector<char> surfaceDead(surfaceLive_.size()), curveDead(curveLive_.size());
    for (size_t i = 0; i < surfaceDead.size(); ++i) surfaceDead[i] = surfaceLive_[i] ? 0 : 1;
    for (size_t i = 0; i < curveDead.size(); ++i) curveDead[i] = curveLive_[i] ? 0 : 1;
    auto& to = remap_.to;
    auto& dead = remap_.dead;
    to[space(Kind::shell)] = {0};
    to[space(Kind::face)] = numbering(faceDead_, &dead[space(Kind::face)]);
    to[space(Kind::loop)] = numbering(loopDead_, nullptr);
    to[space(Kind::fin)] = numbering(finDead_, &dead[space(Kind::fin)]);
    std::sort(dead[space(Kind::edge)].begin(), dead[space(Kind::edge)].end());
    std::sort(dead[space(Kind::vertex)].begin(), dead[space(Kind::vertex)].end());
    to[space(Kind::edge)] = numbering(edgeDead_, nullptr);
    to[space(Kind::vertex)] = numbering(vertexDead_, nullptr);
    to[space(Kind::point)] = to[space(Kind::vertex)];
    dead[space(Kind::point)] = dead[space(Kind::vertex)];
    to[space(Kind::surface)] = numbering(surfaceDead, &dead[space(Kind::surface)]);
    to[space(Kind::curve)] = numbering(curveDead, &dead[space(Kind::curve)]);
    const std::vector<int>& faceTo = to[space(Kind::face)];
    const std::vector<int>& loopTo = to[space(Kind::loop)];
    const std::vector<int>& finTo = to[space(Kind::fin)];
    const std::vector<int>& edgeTo = to[space(Kind::edge)];
    const std::vector<int>& vertexTo = to[space(Kind::vertex)];
    const std::vector<int>& surfaceTo = to[space(Kind::surface)];
    const std::vector<int>& curveTo = to[space(Kind::curve)];
    const size_t nFaces = p_.faces.size() - deadFaces_.size();

    // The shell and its faces.
    v.shells.resize(1);
    v.shells[0].shape = shell_;
    v.shells[0].tag = p_.shells[0].tag;
    v.shellFaces.reserve(nFaces);
    for (int fi : p_.shellFaces) {
      if (faceTo[fi] >= 0) v.shellFaces.push_back(faceTo[fi]);
    }
    v.shells[0].firstFace = 0;
    v.shells[0].nFaces = static_cast<int>(v.shellFaces.size());
    v.shellMap_.add(shell_);

    // Faces, their loops, fins and edges, and their walks.
    v.faces.resize(nFaces);
    v.loops.reserve(p_.loops.size());
    v.loopWires_.reserve(p_.loops.size());
    v.fins.reserve(p_.fins.size());
    v.faceEdges.reserve(p_.faceEdges.size());
    v.faceMap_.reserve(nFaces);
    v.faceWalks_ = SharedList<FaceWalk>::kept(p_.faceWalks_, faceDead_, 0);
    v.stepsAt_.reserve(nFaces + 1);
    v.stepsAt_.push_back(0);
    v.stepIndices_.reserve(p_.stepIndices_.size());
    std::vector<int> childTo;  // scratch: by child of a holder's walk, its child in the image's
    // The steps kept lie in runs of the old numbers (faces kept as they are, one after
    // another): each run is copied in one piece.
    int runFrom = 0, runTo = 0;
    const auto keepSteps = [&](int from, int to) {
      if (from == runTo) {
        runTo = to;
        return;
      }
      v.stepIndices_.insert(v.stepIndices_.end(), p_.stepIndices_.data() + runFrom,
                            p_.stepIndices_.data() + runTo);
      runFrom = from;
      runTo = to;
    };
    const auto keptSteps = [&] { return v.stepIndices_.size() + (runTo - runFrom); };
    // A face kept as it is has its walk, so it has many wires where it had.
    size_t wasMany = 0;
    for (size_t fi = 0; fi < p_.faces.size(); ++fi) {
      if (faceDead_[fi]) continue;
      const FaceRec& o = p_.faces[fi];
      FaceRec& f = v.faces[faceTo[fi]];
      const Image* image = imageAt_[fi] >= 0 ? &images_[imageAt_[fi]] : nullptr;
      lend(f.shape, image ? image->shape : static_cast<const TopoDS_Shape&>(o.shape));
      (void)v.faceMap_.add(f.shape);
      f.tag = o.tag;
      f.shell = o.shell;
      f.surface = surfaceTo[o.surface];
      f.forward = o.forward;
      f.firstLoop = static_cast<int>(v.loops.size());
      for (int li = o.firstLoop; li < o.firstLoop + o.nLoops; ++li) {
        if (loopDead_[li]) continue;
        const LoopRec& ol = p_.loops[li];
        LoopRec& l = v.loops.emplace_back();
        l.tag = ol.tag;
        l.face = faceTo[fi];
        l.type = ol.type;
        l.vertex = ol.vertex >= 0 ? vertexTo[ol.vertex] : -1;
        l.firstFin = static_cast<int>(v.fins.size());
        l.nFins = ol.nFins;
        for (int k = ol.firstFin; k < ol.firstFin + ol.nFins; ++k) {
          const FinRec& ofin = p_.fins[k];
          FinRec& fin = v.fins.emplace_back();
          fin.tag = ofin.tag;
          fin.loop = loopTo[li];
          fin.edge = edgeTo[ofin.edge];
          fin.positive = ofin.positive;
          lend(fin.use, ofin.use);
        }
        // An image's loops are renumbered below, once its children are known.
        v.loopWires_.push_back(image ? -2 - p_.loopWires_[li] : p_.loopWires_[li]);
      }
      f.nLoops = static_cast<int>(v.loops.size()) - f.firstLoop;
      f.firstEdge = static_cast<int>(v.faceEdges.size());
      for (int k = o.firstEdge; k < o.firstEdge + o.nEdges; ++k) {
        const int e = edgeTo[p_.faceEdges[k]];
        if (e >= 0) v.faceEdges.push_back(e);
      }
      f.nEdges = static_cast<int>(v.faceEdges.size()) - f.firstEdge;

      const int steps = p_.stepsAt_[fi];
      while (wasMany < p_.manyWireFaces_.size() &&
             p_.manyWireFaces_[wasMany] < static_cast<int>(fi))
        ++wasMany;
      if (!image) {
        keepSteps(steps, p_.stepsAt_[fi + 1]);
        if (wasMany < p_.manyWireFaces_.size() &&
            p_.manyWireFaces_[wasMany] == static_cast<int>(fi))
          v.manyWireFaces_.push_back(faceTo[fi]);
      } else {
        const FaceWalk& was = *p_.faceWalks_[fi];
        // The image's walk: the holder's less the children it lost, shared as the builder
        // shares a sibling's.
        v.freshFaces.push_back(faceTo[fi]);
        auto walk = std::make_shared<FaceWalk>();
        const std::vector<char>& kept = *image->kept;
        const size_t nKept = static_cast<size_t>(std::count(kept.begin(), kept.end(), 1));
        walk->childAt.reserve(nKept + 1);
        childTo.assign(kept.size(), -1);
        walk->children = SharedList<FaceWalk::Steps>::kept(was.children, kept);
        if (was.wires.size() == kept.size()) {
          walk->wires = SharedList<WireUses>::kept(was.wires, kept);
        } else {
          for (size_t c = 0; c < kept.size(); ++c) {
            if (kept[c]) walk->wires.push_back(c < was.wires.size() ? was.wires[c] : nullptr);
          }
        }
        int nextChild = 0;
        for (size_t c = 0; c < kept.size(); ++c) {
          if (!kept[c]) continue;
          childTo[c] = nextChild++;
          walk->childAt.push_back(walk->childAt.back() + was.childAt[c + 1] - was.childAt[c]);
          keepSteps(steps + was.childAt[c], steps + was.childAt[c + 1]);
        }
        // The image's loops name their children in its walk.
        for (int li = f.firstLoop; li < f.firstLoop + f.nLoops; ++li) {
          int& child = v.loopWires_[li];
          if (child <= -2) child = childTo[-2 - child];
        }
        if (walk->wires.size() >= kManyWires) v.manyWireFaces_.push_back(faceTo[fi]);
        v.faceWalks_.set(faceTo[fi], std::move(walk));
      }
      v.stepsAt_.push_back(static_cast<int>(keptSteps()));
    }
    keepSteps(-1, -1);

    // Edges, with their fins; vertices, with their edges.
    const size_t nEdges = p_.edges.size() - dead[space(Kind::edge)].size();
    v.edges.reserve(nEdges);
    v.edgeMaps_.reserve(nEdges);
    v.edgeEndMaps_.reserve(2 * nEdges);
    v.edgeFins.reserve(v.fins.size());
    for (size_t e = 0; e < p_.edges.size(); ++e) {
      if (edgeDead_[e]) continue;
      const EdgeRec& o = p_.edges[e];
      EdgeRec& n = v.edges.emplace_back();
      lend(n.shape, o.shape);
      n.tag = o.tag;
      n.vertex[0] = o.vertex[0] >= 0 ? vertexTo[o.vertex[0]] : -1;
      n.vertex[1] = o.vertex[1] >= 0 ? vertexTo[o.vertex[1]] : -1;
      n.firstFin = static_cast<int>(v.edgeFins.size());
      for (int k = o.firstFin; k < o.firstFin + o.nFins; ++k)
        v.edgeFins.push_back(finTo[p_.edgeFins[k]]);
      n.nFins = o.nFins;
      n.curve = curveTo[o.curve];
      n.closed = o.closed;
      n.ring = o.ring;
      v.edgeMaps_.push_back(p_.edgeMaps_[e]);
      v.edgeEndMaps_.push_back(p_.edgeEndMaps_[2 * e]);
      v.edgeEndMaps_.push_back(p_.edgeEndMaps_[2 * e + 1]);
    }
    const size_t nVertices = p_.vertices.size() - dead[space(Kind::vertex)].size();
    v.vertices.reserve(nVertices);
    v.vertexMaps_.reserve(nVertices);
    v.vertexEdges.reserve(p_.vertexEdges.size());
    v.vertexEdgeStarts.reserve(p_.vertexEdges.size());
    for (size_t i = 0; i < p_.vertices.size(); ++i) {
      if (vertexDead_[i]) continue;
      const VertexRec& o = p_.vertices[i];
      VertexRec& n = v.vertices.emplace_back();
      lend(n.shape, o.shape);
      n.tag = o.tag;
      n.pointTag = o.pointTag;
      n.hasPoint = o.hasPoint;
      n.shown = o.shown;
      n.firstEdge = static_cast<int>(v.vertexEdges.size());
      for (int k = o.firstEdge; k < o.firstEdge + o.nEdges; ++k) {
        v.vertexEdges.push_back(edgeTo[p_.vertexEdges[k]]);
        v.vertexEdgeStarts.push_back(p_.vertexEdgeStarts[k]);
      }
      n.nEdges = o.nEdges;
      v.vertexMaps_.push_back(p_.vertexMaps_[i]);
    }
    // The edge and vertex maps are the view's they were made in; their numbers place the
    // records that stay.
    v.sharedEdgeMap_ = p_.sharedEdgeMap_
                           ? p_.sharedEdgeMap_
                           : std::shared_ptr<const occt::ShapeIndex>(pp_, &p_.edgeMap_);
    v.sharedVertexMap_ = p_.sharedVertexMap_
                             ? p_.sharedVertexMap_
                             : std::shared_ptr<const occt::ShapeIndex>(pp_, &p_.vertexMap_);
    v.edgeView_.resize(p_.edgeView_.size());
    for (size_t m = 0; m < p_.edgeView_.size(); ++m) {
      const int e = p_.edgeView_[m];
      v.edgeView_[m] = e >= 0 ? edgeTo[e] : -1;
    }
    v.vertexView_.resize(p_.vertexView_.size());
    for (size_t m = 0; m < p_.vertexView_.size(); ++m) {
      const int i = p_.vertexView_[m];
      v.vertexView_[m] = i >= 0 ? vertexTo[i] : -1;
    }

    // Curves and surfaces: the records that stay, shared.
    v.surfaces.keepLive(p_.surfaces, surfaceLive_);
    v.curves.keepLive(p_.curves, curveLive_);
    v.keysPending_ = true;
    v.planeCurves_ = p_.planeCurves_;
    keepTolerances(edgeTo, surfaceTo, curveTo);
  }

  // The tolerances found for the view before, where they were: the same edges, and every
  // edge of a curve that stays, stay; a surface takes its faces' anew when one is an image.
  void keepTolerances(const std::vector<int>& edgeTo, const std::vector<int>& surfaceTo,
                      const std::vector<int>& curveTo) {
    BodyView& v = *view_;
    if (p_.edgeTolerances_.size() != p_.edges.size() ||
        p_.curveTolerances_.size() != p_.curves.size() ||
        p_.surfaceTolerances_.size() != p_.surfaces.size())
      return;
    v.edgeTolerances_.resize(v.edges.size());
    for (size_t e = 0; e < edgeTo.size(); ++e) {
      if (edgeTo[e] >= 0) v.edgeTolerances_[edgeTo[e]] = p_.edgeTolerances_[e];
    }
    v.curveTolerances_.resize(v.curves.size());
    for (size_t c = 0; c < curveTo.size(); ++c) {
      if (curveTo[c] >= 0) v.curveTolerances_[curveTo[c]] = p_.curveTolerances_[c];
    }
    v.surfaceTolerances_.resize(v.surfaces.size());
    for (size_t s = 0; s < surfaceTo.size(); ++s) {
      if (surfaceTo[s] >= 0) v.surfaceTolerances_[surfaceTo[s]] = p_.surfaceTolerances_[s];
    }
    std::vector<int> remade;
    for (const Image& image : images_) remade.push_back(v.faces[faceTo(image.face)].surface);
    std::sort(remade.begin(), remade.end());
    remade.erase(std::unique(remade.begin(), remade.end()), remade.end());
    for (int s : remade) v.surfaceTolerances_[s] = 0.0;
    if (remade.empty()) return;
    for (const FaceRec& face : v.faces) {
      if (!std::binary_search(remade.begin(), remade.end(), face.surface)) continue;
      double& tolerance = v.surfaceTolerances_[face.surface];
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(face.shape));
      for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
        tolerance = std::max(tolerance, v.edgeTolerances_[v.faceEdges[k]]);
      }
    }
  }

  [[nodiscard]] int faceTo(int face) const { return remap_.to[space(Kind::face)][face]; }

  const std::shared_ptr<const BodyView>& pp_;
  const BodyView& p_;
  const TopoDS_Shape& root_;
  const occt::FillRecord& fill_;
  ViewRemap& remap_;
  std::shared_ptr<BodyView> view_;
  TopoDS_Shape shell_;
  std::vector<char> faceDead_, loopDead_, finDead_, edgeDead_, vertexDead_;
  std::vector<char> surfaceLive_, curveLive_;
  std::vector<int> deadFaces_;
  std::vector<int> edgesToLook_;
  std::vector<int> imageAt_;  // by face: its image in images_, -1 for none
  std::vector<Image> images_;
};

std::shared_ptr<BodyView> BodyView::afterFill(const std::shared_ptr<const BodyView>& before,
                                              const TopoDS_Shape& root,
                                              const occt::FillRecord& fill, ViewRemap& remap) {
  for (auto& list : remap.to) list.clear();
  for (auto& list : remap.dead) list.clear();
  if (!before) return nullptr;
  std::shared_ptr<BodyView> view = ViewAfterFill(before, root, fill, remap).run();
  if (!view) {
    for (auto& list : remap.to) list.clear();
    for (auto& list : remap.dead) list.clear();
  }
  return view;
}

PK_CLASS_t geometryClass(const Handle(Geom_Geometry) & geom) {
  if (geom.IsNull()) return 0;
  if (geom->IsKind(STANDARD_TYPE(Geom_Line))) return PK_CLASS_line;
  if (geom->IsKind(STANDARD_TYPE(Geom_Circle))) return PK_CLASS_circle;
  if (geom->IsKind(STANDARD_TYPE(Geom_Ellipse))) return PK_CLASS_ellipse;
  if (geom->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) ||
      geom->IsKind(STANDARD_TYPE(Geom_BezierCurve))) {
    return PK_CLASS_bcurve;
  }
  if (geom->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) return PK_CLASS_trcurve;
  if (geom->IsKind(STANDARD_TYPE(Geom_OffsetCurve))) return PK_CLASS_icurve;
  if (geom->IsKind(STANDARD_TYPE(Geom_Curve))) return PK_CLASS_ocurve;
  if (geom->IsKind(STANDARD_TYPE(Geom_Plane))) return PK_CLASS_plane;
  if (geom->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) return PK_CLASS_cyl;
  if (geom->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) return PK_CLASS_cone;
  if (geom->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) return PK_CLASS_sphere;
  if (geom->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) return PK_CLASS_torus;
  if (geom->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
      geom->IsKind(STANDARD_TYPE(Geom_BezierSurface))) {
    return PK_CLASS_bsurf;
  }
  if (geom->IsKind(STANDARD_TYPE(Geom_OffsetSurface))) return PK_CLASS_offset;
  if (geom->IsKind(STANDARD_TYPE(Geom_SurfaceOfLinearExtrusion))) return PK_CLASS_swept;
  if (geom->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution))) return PK_CLASS_spun;
  if (geom->IsKind(STANDARD_TYPE(Geom_Surface))) return PK_CLASS_osurf;
  if (geom->IsKind(STANDARD_TYPE(Geom_CartesianPoint))) return PK_CLASS_point;
  return 0;
}

}  // namespace fr::kernel
