#pragma once

// The kernel's view of one body's OpenCASCADE shape: seams and degenerated edges hidden,
// ring edges without vertices, apex and pole loops without fins, fins as the uses of edges
// by loops, outer loops first. Built once per root shape and never changed afterwards; the
// session fills in the tags before it freezes the view.

#include "kernel/occt/ShapeIndex.h"
#include "kernel/occt/SharedList.h"
#include "kernel/occt/TagTable.h"
#include "kernel/pk_types.h"

#include <Geom_Geometry.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr::kernel {

namespace occt {
class ShapeCopy;
struct FillRecord;
}

struct PlaneCurves;
struct FaceWalk;

struct ShellRec {
  TopoDS_Shape shape;
  int tag = 0;
  int firstFace = 0;  // into BodyView::shellFaces
  int nFaces = 0;
};

struct FaceRec {
  TopoDS_Face shape;  // oriented as in the body: FORWARD when the normal is the surface's
  int tag = 0;
  int shell = -1;
  int firstLoop = 0;
  int nLoops = 0;
  int firstEdge = 0;  // into BodyView::faceEdges
  int nEdges = 0;
  int surface = -1;  // into BodyView::surfaces; -1 without geometry
  bool forward = true;
};

struct LoopRec {
  int tag = 0;
  int face = -1;
  int firstFin = 0;
  int nFins = 0;
  PK_TOKEN_t type = PK_LOOP_type_outer;
  int vertex = -1;  // the apex of a loop without fins
};

struct FinRec {
  int tag = 0;
  int loop = -1;
  int edge = -1;
  bool positive = true;  // runs along its edge
  TopoDS_Edge use;       // the edge as the face uses it (selects a seam's pcurve)
};

struct EdgeRec {
  TopoDS_Edge shape;  // FORWARD: runs along its curve
  int tag = 0;
  int vertex[2] = {-1, -1};
  int firstFin = 0;  // into BodyView::edgeFins
  int nFins = 0;
  int curve = -1;  // into BodyView::curves; -1 without geometry
  bool closed = false;
  bool ring = false;  // closed with its vertex hidden
};

struct VertexRec {
  TopoDS_Vertex shape;
  int tag = 0;
  int pointTag = 0;  // 0 without geometry
  bool hasPoint = true;
  bool shown = false;  // shown though only a closed edge meets it
  int firstEdge = 0;   // into BodyView::vertexEdges
  int nEdges = 0;
};

// A curve or surface of the body. Faces or edges sharing a geometry share its record. The
// key is the geometry as the shape holds it plus its location; geom has the location applied.
struct GeomRec {
  Handle(Standard_Transient) key;
  TopLoc_Location keyLocation;
  Handle(Geom_Geometry) geom;
  PK_CLASS_t cls = 0;
  int tag = 0;
};

// A view's curves or surfaces, in the order the view answers them. The records lie in
// blocks that the views built after this one share: a view takes over the records of the
// one before it without copying them (a copy took a handle of each curve and surface of the
// body, thousands on a plate of many holes, on every change). Records are read only; a
// write copies the record's block first when another list shares it.
class GeomList {
 public:
  [[nodiscard]] size_t size() const { return order_.size(); }
  [[nodiscard]] bool empty() const { return order_.empty(); }
  [[nodiscard]] const GeomRec& operator[](size_t i) const {
    const int slot = order_[i];
    return blocks_[slot / kBlock]->recs[slot % kBlock];
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = GeomRec;
    using difference_type = std::ptrdiff_t;
    using pointer = const GeomRec*;
    using reference = const GeomRec&;
    const_iterator(const GeomList* list, size_t at) : list_(list), at_(at) {}
    reference operator*() const { return (*list_)[at_]; }
    pointer operator->() const { return &(*list_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    const GeomList* list_;
    size_t at_;
  };
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, order_.size()}; }

  // The record at i to write.
  GeomRec& edit(size_t i);
  void push_back(GeomRec rec);
  // Starts an empty list that takes over records of before by share, unless before holds
  // too many records it no longer answers (then share copies them into blocks of its own).
  void startAfter(const GeomList& before);
  // Appends before's record at i: the same record where the blocks are shared.
  void share(const GeomList& before, size_t i);
  void reserve(size_t n) { order_.reserve(n); }
  // Starts the list as before's records whose live entry is set, in their order: the same
  // records where the blocks can still be shared (as startAfter decides), else copies.
  void keepLive(const GeomList& before, const std::vector<char>& live);
  // A list of copies of these records with their tags 0, in blocks of its own.
  [[nodiscard]] GeomList untagged() const;

 private:
  static constexpr int kBlock = 64;
  struct Block {
    std::array<GeomRec, kBlock> recs;
    // Slots written; a list appends to a shared block only where it knows the last one.
    int filled = 0;
  };
  std::vector<std::shared_ptr<Block>> blocks_;
  std::vector<int> order_;  // by record: its slot
  int slots_ = 0;           // slots this list knows of, in order
  bool sharing_ = false;    // blocks_ came from the list started after
};

// Where a view's curves or surfaces are, by the geometry object a shape holds: most objects
// lie in one place, the others are chained in the order they came.
class GeomKeys {
 public:
  [[nodiscard]] int find(const GeomList& list, const Standard_Transient* key,
                         const TopLoc_Location& location) const;
  void add(const Standard_Transient* key, int index);  // index: the record's place in list
  void reserve(size_t n);
  // The keys of every record of list, found afresh.
  void rebuild(const GeomList& list);

 private:
  // The slot holding key, or the empty one where it would go.
  [[nodiscard]] size_t slotOf(const Standard_Transient* key) const;
  void rehash(size_t slots);

  // Open addressing, at most half full: key and its first record; null key for empty.
  std::vector<std::pair<const Standard_Transient*, int>> slots_;
  size_t used_ = 0;
  std::vector<int> next_;  // by record: the next with the same key, -1 for none
};

// What the shape alone cannot say. Faces, edges and vertices in noGeometry have none in the
// kernel's view (their shapes hold a provisional one); vertices in shown are in the view
// even when the rule would hide them (a closed edge's vertex kept through an Euler step).
struct BuildHints {
  TopTools_MapOfShape noGeometry;
  TopTools_MapOfShape shown;
};

// Where a view's records came from in the view it was built after: what the session would
// otherwise look up again to carry the tags over.
struct ViewLineage {
  // By face and edge: the previous view's record of the same shape (orientation ignored),
  // -1 when there was none.
  std::vector<int> faceFrom;
  std::vector<int> edgeFrom;
  // By vertex: the previous view's record of the same shape, -1 when there was none.
  std::vector<int> vertexFrom;
  // By surface and curve: the previous view's record of the same key and place, -1 when
  // there was none.
  std::vector<int> surfaceFrom;
  std::vector<int> curveFrom;
  // By face: its loops and fins are the previous face's, copied in order.
  std::vector<char> faceCopied;
};

// Where the session's ids of a body's entities lie in one view of it, by kind. The tag table
// names an entity by an id that stays while the records round it move (a hole filled shifts
// every record after its own), so a change rewrites the table, and logs for a mark, only what
// it made or killed. The session fills these as it registers the view.
struct EntityIds {
  static constexpr int kSpaces = static_cast<int>(Kind::point) - static_cast<int>(Kind::shell) + 1;
  // The id space of a kind, -1 for kinds no view holds: the kinds from shell to point, in
  // their order (every lookup of a tag asks, so no switch).
  [[nodiscard]] static int space(Kind kind) {
    const int k = static_cast<int>(kind) - static_cast<int>(Kind::shell);
    return k >= 0 && k < kSpaces ? k : -1;
  }
  // The record of an id, -1 when this view holds none.
  [[nodiscard]] int position(Kind kind, int id) const {
    const int s = space(kind);
    if (s < 0 || id < 0 || static_cast<size_t>(id) >= positions[s].size()) return -1;
    return positions[s][id];
  }
  // By space and id: the record, -1 for an id no longer used.
  std::array<std::vector<int>, kSpaces> positions;
  // By space: how many ids are used.
  std::array<int, kSpaces> live{};
};

// Where each record of a view went in the view afterFill made from it, by id space
// (EntityIds): the new index of each old record, -1 for one that died, and the dead ones in
// order.
struct ViewRemap {
  std::array<std::vector<int>, EntityIds::kSpaces> to;
  std::array<std::vector<int>, EntityIds::kSpaces> dead;
};

class BodyView {
 public:
  BodyView() = default;
  BodyView(const BodyView&) = delete;
  BodyView& operator=(const BodyView&) = delete;
  ~BodyView();

  // Builds the view of a root shape; tags are left 0. hints may be null. previous, when
  // given, is a view of the body before a change: faces it holds unchanged are not walked
  // again, and lineage (may be null) says where each face and edge came from.
  static std::shared_ptr<BodyView> build(const TopoDS_Shape& root,
                                         const BuildHints* hints = nullptr,
                                         const BodyView* previous = nullptr,
                                         ViewLineage* lineage = nullptr);

  // The view of root, the result of a loop fill (occt::loopFill) of before's root, taken
  // from before without walking the body again: before's records less those of the faces
  // that went and of the loops the holders lost, in their order, each holder's image in its
  // place. The records keep their tags; ids are left to the session. Record for record what
  // build would make; null (nothing made) when the fill is not one this can follow.
  [[nodiscard]] static std::shared_ptr<BodyView> afterFill(
      const std::shared_ptr<const BodyView>& before, const TopoDS_Shape& root,
      const occt::FillRecord& fill, ViewRemap& remap);

  // The view of a copy of the viewed body, taken from this view: the copy has the same
  // structure over the same geometry, so a view built afresh would say the same, record for
  // record. Tags are left 0; null when the copy lacks a shape this view holds.
  [[nodiscard]] std::shared_ptr<BodyView> copied(const occt::ShapeCopy& copier) const;

  // For a view made by afterFill, the tags of the loops the fill left out of the face of that
  // tag (whose other loops are as they were, tags and all); null for any other face or view.
  [[nodiscard]] const std::vector<int>* loopsLeftOut(int faceTag) const {
    for (const auto& [face, loops] : loopsLeftOut_) {
      if (face == faceTag) return &loops;
    }
    return nullptr;
  }

  // Index in this view of a shape (orientation ignored), -1 when it is not there or hidden.
  [[nodiscard]] int shellIndex(const TopoDS_Shape& shape) const;
  [[nodiscard]] int faceIndex(const TopoDS_Shape& shape) const;
  // The face whose loop holds the fin.
  [[nodiscard]] int faceOfFin(int fin) const { return loops[fins[fin].loop].face; }
  [[nodiscard]] int edgeIndex(const TopoDS_Shape& shape) const;
  [[nodiscard]] int vertexIndex(const TopoDS_Shape& shape) const;
  [[nodiscard]] int curveIndex(const Handle(Standard_Transient) & key,
                               const TopLoc_Location& location) const;
  [[nodiscard]] int surfaceIndex(const Handle(Standard_Transient) & key,
                                 const TopLoc_Location& location) const;

  // The first wire of the face that holds the edge, as the face taken forward holds it; null
  // when none does, or when the face is neither forward nor reversed. Found from the face's
  // walk, without exploring each of its wires (a plate's face holds thousands).
  [[nodiscard]] TopoDS_Shape wireHolding(int face, const TopoDS_Shape& edge) const;
  // The wire that is the loop, whole and in order, as its face taken forward holds it; null
  // when the view does not know it. A cap over one of a plate's holes asks this for its loop
  // alone, not every wire before it.
  [[nodiscard]] TopoDS_Shape wireOfLoop(int loop) const;

  // The largest tolerance of the shapes on a surface (its faces and their edges) or on a
  // curve (its edges), 0 when none lies there. A view does not change once built: the
  // tolerances are found for every record at the first asking, since the on-geometry tests
  // ask for each point and a face of many edges made each asking walk them all.
  [[nodiscard]] double surfaceTolerance(int index) const;
  [[nodiscard]] double curveTolerance(int index) const;

  TopoDS_Shape root;
  PK_TOKEN_t bodyType = PK_BODY_type_general;
  // Every view has a number of its own; builtAfter is that of the view this one was built
  // after (0 for none), and freshFaces lists the faces here that view did not hold as they
  // are, in order. What is kept per face from one view of a body to the next then looks at
  // those alone, not at a plate's thousands of faces after every fill.
  long number = 0;
  long builtAfter = 0;
  std::vector<int> freshFaces;
  EntityIds ids;
  std::vector<ShellRec> shells;
  std::vector<FaceRec> faces;
  std::vector<LoopRec> loops;
  std::vector<FinRec> fins;
  std::vector<EdgeRec> edges;
  std::vector<VertexRec> vertices;
  GeomList curves;
  GeomList surfaces;

  std::vector<int> shellFaces;
  std::vector<int> faceEdges;
  std::vector<int> edgeFins;
  std::vector<int> vertexEdges;
  std::vector<char> vertexEdgeStarts;  // parallel to vertexEdges: the edge starts there

 private:
  // The maps and the face, fin, edge and vertex records hold lent copies of the shapes of
  // root (see occt::lend).
  occt::ShapeIndex shellMap_{occt::ShapeIndex::lent};
  occt::ShapeIndex faceMap_{occt::ShapeIndex::lent};
  occt::ShapeIndex edgeMap_{occt::ShapeIndex::lent};
  occt::ShapeIndex vertexMap_{occt::ShapeIndex::lent};
  // A view made by afterFill numbers its edges and vertices as the view they were mapped in
  // did, and shares that view's maps (holding it, and so every shape they name); its own are
  // empty. Numbers of shapes it no longer holds place no record (edgeView_, vertexView_).
  std::shared_ptr<const occt::ShapeIndex> sharedEdgeMap_;
  std::shared_ptr<const occt::ShapeIndex> sharedVertexMap_;
  [[nodiscard]] const occt::ShapeIndex& edgeMap() const {
    return sharedEdgeMap_ ? *sharedEdgeMap_ : edgeMap_;
  }
  [[nodiscard]] const occt::ShapeIndex& vertexMap() const {
    return sharedVertexMap_ ? *sharedVertexMap_ : vertexMap_;
  }
  std::vector<int> edgeView_;    // map index - 1 -> view index or -1
  std::vector<int> vertexView_;  // map index - 1 -> view index or -1
  std::vector<int> edgeMaps_;    // view index -> map index
  std::vector<int> vertexMaps_;  // view index -> map index
  // By view edge, its start's and end's vertex map indices (0 for none): hidden ends too,
  // which the next view would otherwise find by walking the edge again.
  std::vector<int> edgeEndMaps_;
  // By face: the shapes below it as the mapping walk meets them. A face the next view holds
  // as it is maps its edges and vertices from here instead of walking them again. A view
  // after a fill shares the chunks of faces it keeps as they are.
  SharedList<FaceWalk> faceWalks_;
  // The faces whose walks keep their wires' uses (faces of many wires), in order.
  std::vector<int> manyWireFaces_;
  // By loop: the child of its face's walk whose kept uses the loop is, whole and in order;
  // -1 for any other loop. Empty when not known (a copy's view).
  std::vector<int> loopWires_;
  // The edge or vertex map index of each step of those walks the mapping got to (else 0),
  // face after face; face i's start at stepsAt_[i]. The next view finds them by number.
  std::vector<int> stepIndices_;
  std::vector<int> stepsAt_;
  // Made when first asked for in a view taken after a fill (keysPending_): a plate's fills
  // follow one another without asking, and each would otherwise renumber every key.
  mutable GeomKeys curveKeys_;
  mutable GeomKeys surfaceKeys_;
  mutable bool keysPending_ = false;
  void findKeys() const;
  // The modelling library projects an edge on a plane afresh each time its curve in the
  // plane's parameters is asked for (unless the edge stores one): the curves this view's
  // loops were classified with, and what the walks of those loops found, kept for the views
  // built after it.
  std::shared_ptr<PlaneCurves> planeCurves_;
  // By surface and by curve, filled together on the first asking.
  void findTolerances() const;
  mutable std::vector<double> surfaceTolerances_;
  mutable std::vector<double> curveTolerances_;
  mutable std::vector<double> edgeTolerances_;  // by edge, found with them

  // The walk of a face that is forward or reversed in the body, else null; a wire of that
  // walk as the face taken forward holds it.
  [[nodiscard]] const FaceWalk* plainWalk(int face) const;
  [[nodiscard]] TopoDS_Shape wireAsHeld(int face, const TopoDS_Shape& walked) const;
  // Set by afterFill: each holder's tag with the tags of the loops its image left out.
  std::vector<std::pair<int, std::vector<int>>> loopsLeftOut_;

  friend class BodyViewBuilder;
  friend class ViewAfterFill;
};

namespace view_detail {
template <typename Visit>
void visitGeometry(const GeomList& list, Kind kind, Visit& visit) {
  for (size_t i = 0; i < list.size(); ++i) visit(list[i].tag, kind, i);
}
// Writes back only the tags the visit changed: the records are shared with other views.
template <typename Visit>
void visitGeometry(GeomList& list, Kind kind, Visit& visit) {
  for (size_t i = 0; i < list.size(); ++i) {
    int tag = list[i].tag;
    visit(tag, kind, i);
    if (tag != list[i].tag) list.edit(i).tag = tag;
  }
}
}  // namespace view_detail

// Calls visit(tag, kind, index) for every entity of the view, in a fixed order: shells,
// faces, loops, fins, edges, vertices, points, surfaces, curves. tag is an int& when the
// view is not const.
template <typename View, typename Visit>
void forEachEntity(View& view, Visit&& visit) {
  for (size_t i = 0; i < view.shells.size(); ++i) visit(view.shells[i].tag, Kind::shell, i);
  for (size_t i = 0; i < view.faces.size(); ++i) visit(view.faces[i].tag, Kind::face, i);
  for (size_t i = 0; i < view.loops.size(); ++i) visit(view.loops[i].tag, Kind::loop, i);
  for (size_t i = 0; i < view.fins.size(); ++i) visit(view.fins[i].tag, Kind::fin, i);
  for (size_t i = 0; i < view.edges.size(); ++i) visit(view.edges[i].tag, Kind::edge, i);
  for (size_t i = 0; i < view.vertices.size(); ++i) visit(view.vertices[i].tag, Kind::vertex, i);
  for (size_t i = 0; i < view.vertices.size(); ++i) {
    if (view.vertices[i].hasPoint) visit(view.vertices[i].pointTag, Kind::point, i);
  }
  view_detail::visitGeometry(view.surfaces, Kind::surface, visit);
  view_detail::visitGeometry(view.curves, Kind::curve, visit);
}

// Class token of a curve or surface.
[[nodiscard]] PK_CLASS_t geometryClass(const Handle(Geom_Geometry) & geom);

}  // namespace fr::kernel
