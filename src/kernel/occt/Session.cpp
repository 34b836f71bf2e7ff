#include "kernel/occt/Session.h"

#include "kernel/occt/FaceArea.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/LoopFill.h"
#include "kernel/occt/MeasureCache.h"
#include "kernel/occt/Outward.h"
#include "kernel/occt/ShapeCopy.h"
#include "kernel/occt/ShapeMeasures.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace fr::kernel {
namespace {

double measure(const TopoDS_Shape& shape) {
  GProp_GProps props;
  if (shape.ShapeType() == TopAbs_FACE) {
    BRepGProp::SurfaceProperties(shape, props);
  } else if (shape.ShapeType() == TopAbs_EDGE) {
    BRepGProp::LinearProperties(shape, props);
  } else {
    return 0.0;
  }
  return props.Mass();
}

// Calls visit for each shape the history says shape became; a compound image (as a reshaping
// history may give) counts as its pieces.
template <typename Visit>
void forEachImage(const Handle(BRepTools_History) & history, const TopoDS_Shape& shape,
                  Visit&& visit) {
  for (TopTools_ListOfShape::Iterator it(history->Modified(shape)); it.More(); it.Next()) {
    if (it.Value().ShapeType() == shape.ShapeType()) {
      visit(it.Value());
      continue;
    }
    for (TopExp_Explorer ex(it.Value(), shape.ShapeType()); ex.More(); ex.Next()) {
      visit(ex.Current());
    }
  }
}

// How one record's measure stands to another's; unordered when either is not a number.
enum class Order { smaller, equal, larger, unordered };

// The measures of one class's records, each taken at most once. Faces are told apart by
// bounds on their areas first when those settle it: a plate with many holes costs far more
// to measure than to bound.
template <typename Rec>
class Sizes {
  static constexpr double kTie = 1e-9;

 public:
  explicit Sizes(const std::vector<Rec>& recs) : recs_(recs) {}

  [[nodiscard]] Order compare(int a, int b) {
    if constexpr (std::is_same_v<Rec, FaceRec>) {
      const Bounds& ba = bounds(a);
      const Bounds& bb = bounds(b);
      if (ba.known && bb.known) {
        const int plain = occt::plainlyLarger(ba.low, ba.high, bb.low, bb.high);
        if (plain != 0) return plain > 0 ? Order::larger : Order::smaller;
      }
    }
    const double sa = size(a);
    const double sb = size(b);
    if (std::isnan(sa) || std::isnan(sb)) return Order::unordered;
    // Mirror-image halves measure alike but for rounding, which moves with where the part
    // lies: within a few parts in a billion they tie.
    const double band = kTie * std::max(std::fabs(sa), std::fabs(sb));
    if (sa > sb + band) return Order::larger;
    if (sa < sb - band) return Order::smaller;
    return Order::equal;
  }

 private:
  struct Bounds {
    bool done = false;
    bool known = false;
    double low = 0.0;
    double high = 0.0;
  };

  const Bounds& bounds(int i) {
    Bounds& b = bounds_[i];
    if (!b.done) {
      b.done = true;
      if constexpr (std::is_same_v<Rec, FaceRec>) {
        b.known = occt::faceAreaBounds(recs_[i].shape, b.low, b.high);
      }
    }
    return b;
  }

  double size(int i) {
    const auto it = measured_.find(i);
    return it != measured_.end() ? it->second : measured_[i] = measure(recs_[i].shape);
  }

  const std::vector<Rec>& recs_;
  std::unordered_map<int, Bounds> bounds_;
  std::unordered_map<int, double> measured_;
};

// Tags of one class carried from an old view to a new one (shells, faces, edges, vertices).
// newTag[i] is the tag for new entity i, 0 when it needs a fresh one; splits lists, for new
// entities that are extra pieces of a split, the old tags whose attributes they copy, as
// (new entity, old tag) in the order found. Kept sparse: a change splits few entities of a
// body of thousands.
struct Carried {
  std::vector<int> newTag;
  std::vector<std::pair<int, int>> splits;
};

// from, when given, holds for each new record the old one of the same shape (-1 for none),
// as the view builder found them.
template <typename Rec>
Carried carry(const std::vector<Rec>& oldRecs, const std::vector<Rec>& newRecs,
              int (BodyView::*indexOf)(const TopoDS_Shape&) const, const BodyView& newView,
              const Handle(BRepTools_History) & history, const std::vector<int>* from = nullptr) {
  Carried out;
  out.newTag.assign(newRecs.size(), 0);
  std::vector<char> oldKept(oldRecs.size(), 0);
  if (from && from->size() == newRecs.size()) {
    for (size_t i = 0; i < newRecs.size(); ++i) {
      const int j = (*from)[i];
      if (j < 0 || oldKept[j]) continue;
      out.newTag[i] = oldRecs[j].tag;
      oldKept[j] = 1;
    }
  } else {
    // The new view's own index finds the shapes it holds as they were.
    for (size_t j = 0; j < oldRecs.size(); ++j) {
      const int i = (newView.*indexOf)(oldRecs[j].shape);
      if (i < 0 || out.newTag[i] != 0) continue;
      out.newTag[i] = oldRecs[j].tag;
      oldKept[j] = 1;
    }
  }
  if (history.IsNull()) return out;

  // Pieces each changed old entity became, among the new entities not kept as they were:
  // (old, new) in the order found, old ascending.
  std::vector<std::pair<int, int>> images;
  for (size_t j = 0; j < oldRecs.size(); ++j) {
    if (oldKept[j]) continue;
    const TopoDS_Shape& shape = oldRecs[j].shape;
    if (!BRepTools_History::IsSupportedType(shape) || history->IsRemoved(shape)) continue;
    const size_t firstOfOld = images.size();
    forEachImage(history, shape, [&](const TopoDS_Shape& image) {
      const int i = (newView.*indexOf)(image);
      if (i < 0 || out.newTag[i] != 0) return;
      for (size_t k = firstOfOld; k < images.size(); ++k) {
        if (images[k].second == i) return;
      }
      images.emplace_back(static_cast<int>(j), i);
    });
  }
  if (images.empty()) return out;
  Sizes<Rec> newSizes(newRecs), oldSizes(oldRecs);
  // The largest piece of each split keeps the tag (ties: the first piece).
  std::unordered_map<int, int> keeper;  // old -> new
  for (const auto& [j, i] : images) {
    const auto it = keeper.find(j);
    if (it == keeper.end()) {
      keeper.emplace(j, i);
    } else if (newSizes.compare(i, it->second) == Order::larger) {
      it->second = i;
    }
  }
  // The sources of each new entity, by new entity ascending and then old ascending.
  std::vector<std::pair<int, int>> sources;  // (new, old)
  sources.reserve(images.size());
  for (const auto& [j, i] : images) sources.emplace_back(i, j);
  std::stable_sort(sources.begin(), sources.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t at = 0; at < sources.size();) {
    const int i = sources[at].first;
    size_t end = at;
    while (end < sources.size() && sources[end].first == i) ++end;
    int survivor = -1;
    for (size_t k = at; k < end; ++k) {
      const int j = sources[k].second;
      if (keeper.at(j) != i) continue;
      // Of several entities merged into this one, the largest keeps its tag (ties: the
      // older tag).
      if (survivor < 0) {
        survivor = j;
        continue;
      }
      const Order order = oldSizes.compare(j, survivor);
      if (order == Order::larger ||
          (order == Order::equal && oldRecs[j].tag < oldRecs[survivor].tag)) {
        survivor = j;
      }
    }
    if (survivor >= 0) {
      out.newTag[i] = oldRecs[survivor].tag;
    } else {
      for (size_t k = at; k < end; ++k) out.splits.emplace_back(i, oldRecs[sources[k].second].tag);
    }
    at = end;
  }
  return out;
}

// The shape and what the history says it became.
void addImages(const Handle(BRepTools_History) & history, const TopoDS_Shape& shape,
               TopTools_MapOfShape& out) {
  out.Add(shape);
  if (history.IsNull() || !BRepTools_History::IsSupportedType(shape)) return;
  forEachImage(history, shape, [&out](const TopoDS_Shape& image) { out.Add(image); });
}

// What the new view must know of geometry states and shown vertices: the old view's, carried
// along the history (mapImage), and the notes'.
template <typename MapImage>
BuildHints hintsFor(const BodyView* old, MapImage&& mapImage, const ChangeNotes* notes) {
  BuildHints hints;
  if (old) {
    for (const FaceRec& f : old->faces) {
      if (f.surface < 0) mapImage(f.shape, hints.noGeometry);
    }
    for (const EdgeRec& e : old->edges) {
      if (e.curve < 0) mapImage(e.shape, hints.noGeometry);
    }
    for (const VertexRec& v : old->vertices) {
      if (!v.hasPoint) mapImage(v.shape, hints.noGeometry);
      if (v.shown) mapImage(v.shape, hints.shown);
    }
  }
  if (!notes) return hints;
  for (const auto& [piece, from] : notes->pieces) {
    if (hints.noGeometry.Contains(from)) hints.noGeometry.Add(piece);
  }
  for (const TopoDS_Shape& s : notes->noGeometry) hints.noGeometry.Add(s);
  for (const TopoDS_Shape& s : notes->withGeometry) hints.noGeometry.Remove(s);
  for (const TopoDS_Shape& s : notes->shown) hints.shown.Add(s);
  for (const TopoDS_Shape& s : notes->unshown) hints.shown.Remove(s);
  return hints;
}

// The tags of a replacement's shells, faces, edges and vertices, carried from the old view.
struct CarriedTopology {
  Carried shells, faces, edges, vertices;
};

// Pieces the operation names itself copy the attributes of what they were split from.
void notePieces(const BodyView& old, const BodyView& nv, const ChangeNotes* notes,
                CarriedTopology& carried) {
  for (size_t k = 0; notes && k < notes->pieces.size(); ++k) {
    // Named apart: a lambda may not capture structured bindings before C++20.
    const TopoDS_Shape& piece = notes->pieces[k].first;
    const TopoDS_Shape& from = notes->pieces[k].second;
    auto note = [&](Carried& tags, auto indexOf, const auto& oldRecs) {
      const int i = (nv.*indexOf)(piece);
      const int j = (old.*indexOf)(from);
      if (i >= 0 && j >= 0 && tags.newTag[i] == 0) tags.splits.emplace_back(i, oldRecs[j].tag);
    };
    note(carried.faces, &BodyView::faceIndex, old.faces);
    note(carried.edges, &BodyView::edgeIndex, old.edges);
    note(carried.vertices, &BodyView::vertexIndex, old.vertices);
  }
}

// The new view takes the tags of the old one's shells, faces, edges and vertices along the
// history and the notes.
CarriedTopology carryTopology(const BodyView& old, BodyView& nv,
                              const Handle(BRepTools_History) & history, const ChangeNotes* notes,
                              const ViewLineage& lineage) {
  CarriedTopology carried{
      carry(old.shells, nv.shells, &BodyView::shellIndex, nv, Handle(BRepTools_History)()),
      carry(old.faces, nv.faces, &BodyView::faceIndex, nv, history, &lineage.faceFrom),
      carry(old.edges, nv.edges, &BodyView::edgeIndex, nv, history, &lineage.edgeFrom),
      carry(old.vertices, nv.vertices, &BodyView::vertexIndex, nv, history, &lineage.vertexFrom)};
  notePieces(old, nv, notes, carried);
  for (size_t i = 0; i < nv.shells.size(); ++i) nv.shells[i].tag = carried.shells.newTag[i];
  for (size_t i = 0; i < nv.faces.size(); ++i) nv.faces[i].tag = carried.faces.newTag[i];
  for (size_t i = 0; i < nv.edges.size(); ++i) nv.edges[i].tag = carried.edges.newTag[i];
  for (size_t i = 0; i < nv.vertices.size(); ++i) nv.vertices[i].tag = carried.vertices.newTag[i];
  return carried;
}

// Each extra piece of a split with the old tag it was split from: copy(from, to).
template <typename Copy>
void forEachSplit(const CarriedTopology& carried, const BodyView& nv, Copy&& copy) {
  auto visit = [&copy](const Carried& tags, const auto& recs) {
    // By entity, and for each in the order its sources were found.
    std::vector<std::pair<int, int>> splits = tags.splits;
    std::stable_sort(splits.begin(), splits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [i, from] : splits) copy(from, recs[i].tag);
  };
  visit(carried.faces, nv.faces);
  visit(carried.edges, nv.edges);
  visit(carried.vertices, nv.vertices);
}

// The old view's faces and vertices by tag, read from the tag table while it still
// describes the old view (before the new one is registered).
class OldByTag {
 public:
  OldByTag(const TagTable& table, int slot, const BodyView& old)
      : table_(table), slot_(slot), old_(old) {}
  [[nodiscard]] int face(int tag) const { return find(tag, Kind::face); }
  [[nodiscard]] int vertex(int tag) const { return find(tag, Kind::vertex); }
  [[nodiscard]] int edge(int tag) const { return find(tag, Kind::edge); }

 private:
  [[nodiscard]] int find(int tag, Kind kind) const {
    if (tag <= 0) return -1;
    const EntityRef ref = table_.get(tag);
    return ref.kind == kind && ref.slot == slot_ ? old_.ids.position(kind, ref.index) : -1;
  }
  const TagTable& table_;
  int slot_;
  const BodyView& old_;
};

// A changed shell keeps the tag of the old shell of its first face that kept its tag.
void carryShellTags(const BodyView& old, const OldByTag& oldByTag, BodyView& nv) {
  std::set<int> taken;
  for (const ShellRec& s : nv.shells) taken.insert(s.tag);
  for (ShellRec& shell : nv.shells) {
    for (int k = shell.firstFace; shell.tag == 0 && k < shell.firstFace + shell.nFaces; ++k) {
      const int of = oldByTag.face(nv.faces[nv.shellFaces[k]].tag);
      if (of < 0 || old.faces[of].shell < 0) continue;
      const int candidate = old.shells[old.faces[of].shell].tag;
      if (taken.insert(candidate).second) shell.tag = candidate;
    }
  }
}

// Whether a new loop and an old one of the same face share an edge, or the apex of loops
// without fins.
bool loopsShare(const BodyView& nv, const LoopRec& loop, const BodyView& old,
                const LoopRec& oldLoop) {
  if (loop.nFins == 0 && oldLoop.nFins == 0) {
    return loop.vertex >= 0 && oldLoop.vertex >= 0 &&
           nv.vertices[loop.vertex].tag == old.vertices[oldLoop.vertex].tag;
  }
  for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
    const int edgeTag = nv.edges[nv.fins[k].edge].tag;
    for (int ok = oldLoop.firstFin; ok < oldLoop.firstFin + oldLoop.nFins; ++ok) {
      if (edgeTag != 0 && old.edges[old.fins[ok].edge].tag == edgeTag) return true;
    }
  }
  return false;
}

// A fin follows its loop, edge and sense. A fin tag is used once even when a loop holds an
// edge twice; an old loop goes to one new loop only, so that is settled within the loop.
void carryFinTags(const BodyView& old, const LoopRec& oldLoop, BodyView& nv, const LoopRec& loop) {
  for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
    FinRec& fin = nv.fins[k];
    const int edgeTag = nv.edges[fin.edge].tag;
    for (int ok = oldLoop.firstFin; ok < oldLoop.firstFin + oldLoop.nFins; ++ok) {
      const FinRec& oldFin = old.fins[ok];
      if (edgeTag != 0 && old.edges[oldFin.edge].tag == edgeTag &&
          oldFin.positive == fin.positive) {
        fin.tag = oldFin.tag;
        break;
      }
    }
    for (int e = loop.firstFin; fin.tag != 0 && e < k; ++e) {
      if (nv.fins[e].tag == fin.tag) fin.tag = 0;
    }
  }
}

// A face whose loops and fins were copied from the old face it kept the tag of: each loop
// shares its edges with the old loop in the same place and takes its tag, and so does each
// fin, unless its loop uses one edge twice the same way round (then the fin is settled as
// any other). Answers false when the face is not such a copy.
bool carryCopiedFace(const BodyView& old, int of, BodyView& nv, int fi, const ViewLineage& lineage,
                     std::vector<int>& edgeStamp, int& stamp) {
  if (static_cast<size_t>(fi) >= lineage.faceCopied.size() || !lineage.faceCopied[fi] ||
      lineage.faceFrom[fi] != of) {
    return false;
  }
  const FaceRec& face = nv.faces[fi];
  const FaceRec& oldFace = old.faces[of];
  if (face.nLoops != oldFace.nLoops) return false;
  for (int k = 0; k < face.nLoops; ++k) {
    LoopRec& loop = nv.loops[face.firstLoop + k];
    const LoopRec& oldLoop = old.loops[oldFace.firstLoop + k];
    loop.tag = oldLoop.tag;
    ++stamp;
    bool twice = false;
    for (int f = 0; f < loop.nFins; ++f) {
      const FinRec& fin = nv.fins[loop.firstFin + f];
      const int key = 2 * fin.edge + (fin.positive ? 1 : 0);
      if (edgeStamp[key] == stamp) twice = true;
      edgeStamp[key] = stamp;
    }
    if (twice) {
      carryFinTags(old, oldLoop, nv, loop);
      continue;
    }
    for (int f = 0; f < loop.nFins; ++f) {
      nv.fins[loop.firstFin + f].tag = old.fins[oldLoop.firstFin + f].tag;
    }
  }
  return true;
}

// Of the old face's loops not taken, the first (in the face's order) holding an edge of the
// new loop, -1 for none: the old edges of its edges' tags say which loops use them.
int firstSharingLoop(const BodyView& old, const OldByTag& oldByTag, const BodyView& nv,
                     const LoopRec& loop, const FaceRec& oldFace, const ViewLineage& lineage,
                     const std::vector<char>& loopTaken) {
  const bool edgesKnown = lineage.edgeFrom.size() == nv.edges.size();
  int first = -1;
  for (int k = loop.firstFin; k < loop.firstFin + loop.nFins; ++k) {
    const int ei = nv.fins[k].edge;
    const int tag = nv.edges[ei].tag;
    // The edge the build took this one from holds its tag most often: the table is read
    // only when the history moved the tag from elsewhere.
    const int from = edgesKnown ? lineage.edgeFrom[ei] : -1;
    const int oldEdge =
        from >= 0 && tag != 0 && old.edges[from].tag == tag ? from : oldByTag.edge(tag);
    if (oldEdge < 0) continue;
    const EdgeRec& edge = old.edges[oldEdge];
    for (int f = edge.firstFin; f < edge.firstFin + edge.nFins; ++f) {
      const int at = old.fins[old.edgeFins[f]].loop - oldFace.firstLoop;
      if (at < 0 || at >= oldFace.nLoops || loopTaken[at]) continue;
      if (first < 0 || at < first) first = at;
    }
  }
  return first;
}

// As firstSharingLoop for a loop without fins: the first not taken at the same apex.
int firstSharingApex(const BodyView& old, const BodyView& nv, const LoopRec& loop,
                     const FaceRec& oldFace, const std::vector<char>& loopTaken) {
  for (int k = 0; k < oldFace.nLoops; ++k) {
    if (!loopTaken[k] && loopsShare(nv, loop, old, old.loops[oldFace.firstLoop + k])) return k;
  }
  return -1;
}

// Loops follow their face and share an edge (or the apex) with the old loop; fins follow
// their loop. A face's tag is on one new face only, so its old loops are taken within it.
void carryLoopAndFinTags(const BodyView& old, const OldByTag& oldByTag, BodyView& nv,
                         const ViewLineage& lineage) {
  std::vector<char> loopTaken;
  std::vector<int> edgeStamp(2 * nv.edges.size(), 0);
  int stamp = 0;
  for (size_t fi = 0; fi < nv.faces.size(); ++fi) {
    const FaceRec& face = nv.faces[fi];
    const int of = oldByTag.face(face.tag);
    if (of < 0) continue;
    if (carryCopiedFace(old, of, nv, static_cast<int>(fi), lineage, edgeStamp, stamp)) continue;
    const FaceRec& oldFace = old.faces[of];
    loopTaken.assign(static_cast<size_t>(oldFace.nLoops), 0);
    for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
      LoopRec& loop = nv.loops[li];
      // The first old loop not taken that shares an edge, found from the old edges: a face
      // of thousands of loops (a plate's top) would otherwise try each against each.
      const int k = loop.nFins > 0
                        ? firstSharingLoop(old, oldByTag, nv, loop, oldFace, lineage, loopTaken)
                        : firstSharingApex(old, nv, loop, oldFace, loopTaken);
      if (k < 0) continue;
      const LoopRec& oldLoop = old.loops[oldFace.firstLoop + k];
      loop.tag = oldLoop.tag;
      loopTaken[k] = 1;
      carryFinTags(old, oldLoop, nv, loop);
    }
  }
}

// Geometry keeps its tag while the shape holds the same object; a point while its vertex
// keeps its tag and position.
void carryGeometryTags(const BodyView& old, const OldByTag& oldByTag, BodyView& nv,
                       const ViewLineage& lineage) {
  // The build says which old record each came from when it was asked to.
  const bool surfacesKnown = lineage.surfaceFrom.size() == nv.surfaces.size();
  for (size_t i = 0; i < nv.surfaces.size(); ++i) {
    const GeomRec& g = nv.surfaces[i];
    const int j = surfacesKnown ? lineage.surfaceFrom[i] : old.surfaceIndex(g.key, g.keyLocation);
    // Written only when it differs: a record taken over holds its tag already, in a block
    // the old view shares.
    if (j >= 0 && g.tag != old.surfaces[j].tag) nv.surfaces.edit(i).tag = old.surfaces[j].tag;
  }
  const bool curvesKnown = lineage.curveFrom.size() == nv.curves.size();
  for (size_t i = 0; i < nv.curves.size(); ++i) {
    const GeomRec& g = nv.curves[i];
    const int j = curvesKnown ? lineage.curveFrom[i] : old.curveIndex(g.key, g.keyLocation);
    if (j >= 0 && g.tag != old.curves[j].tag) nv.curves.edit(i).tag = old.curves[j].tag;
  }
  // The build says which old vertex each came from; one that took its tag from elsewhere
  // (along the history) is found by the tag.
  const bool verticesKnown = lineage.vertexFrom.size() == nv.vertices.size();
  for (size_t i = 0; i < nv.vertices.size(); ++i) {
    VertexRec& vertex = nv.vertices[i];
    const int from = verticesKnown ? lineage.vertexFrom[i] : -1;
    const int ov = from >= 0 && vertex.tag != 0 && old.vertices[from].tag == vertex.tag
                       ? from
                       : oldByTag.vertex(vertex.tag);
    if (ov < 0) continue;
    const VertexRec& oldVertex = old.vertices[ov];
    // The same vertex shape is at the same place.
    if (vertex.hasPoint && oldVertex.hasPoint &&
        (oldVertex.shape.IsSame(vertex.shape) ||
         BRep_Tool::Pnt(oldVertex.shape).IsEqual(BRep_Tool::Pnt(vertex.shape), 0.0))) {
      vertex.pointTag = oldVertex.pointTag;
    }
  }
}

// The tag of a view's record of a kind that view ids place; 0 for other kinds.
int recordTag(const BodyView& view, Kind kind, int index) {
  switch (kind) {
    case Kind::shell:
      return view.shells[index].tag;
    case Kind::face:
      return view.faces[index].tag;
    case Kind::loop:
      return view.loops[index].tag;
    case Kind::fin:
      return view.fins[index].tag;
    case Kind::edge:
      return view.edges[index].tag;
    case Kind::vertex:
      return view.vertices[index].tag;
    case Kind::point:
      return view.vertices[index].pointTag;
    case Kind::surface:
      return view.surfaces[index].tag;
    case Kind::curve:
      return view.curves[index].tag;
    default:
      return 0;
  }
}

// The geometry a freed tag named in the old view, as a free object with its kind; null when
// the tag named none.
Handle(Standard_Transient) freedGeometry(const BodyView& old, int tag, Kind& kind) {
  Handle(Standard_Transient) geom;
  kind = Kind::none;
  for (const GeomRec& g : old.curves) {
    if (g.tag == tag) geom = g.geom, kind = Kind::curve;
  }
  for (const GeomRec& g : old.surfaces) {
    if (g.tag == tag) geom = g.geom, kind = Kind::surface;
  }
  for (const VertexRec& v : old.vertices) {
    if (v.hasPoint && v.pointTag == tag) {
      geom = new Geom_CartesianPoint(BRep_Tool::Pnt(v.shape));
      kind = Kind::point;
    }
  }
  return geom;
}

}  // namespace

Session& Session::get() {
  static Session session;
  return session;
}

Session::Session() { reset(); }

void Session::reset() {
  // The new session's table starts at its first tag: older tags read as dead.
  state_ = PartitionState();
  state_.entities = TagTable(nextTag_);
  sessionEntities_.clear();
  attdefs_.clear();
  attdefByName_.clear();
  lists_.clear();
  marks_.clear();
  points_.clear();
  libraryGeometry_.clear();
  rollback_ = true;
  checkSelfIntersection = false;
  partition_ = nextTag();
  sessionEntities_[partition_] = EntityRef{Kind::partition, -1, 0};
}

int Session::nextTag() {
  // Tags are positive 32-bit integers that are never reused.
  if (nextTag_ == INT_MAX) throw std::overflow_error("tags exhausted");
  return nextTag_++;
}

int Session::issue(Kind kind, int slot, int index) {
  const int tag = nextTag();
  state_.entities.set(tag, EntityRef{kind, slot, index});
  return tag;
}

PK_ERROR_code_t Session::lookupSessionEntity(int tag, EntityRef& ref) const {
  const auto it = sessionEntities_.find(tag);
  if (it == sessionEntities_.end()) return PK_ERROR_dead_tag;
  ref = it->second;
  return PK_ERROR_no_errors;
}

PK_CLASS_t Session::classOf(int tag) const {
  EntityRef ref;
  if (lookup(tag, ref) != PK_ERROR_no_errors) return 0;
  switch (ref.kind) {
    case Kind::body:
      return PK_CLASS_body;
    case Kind::shell:
      return PK_CLASS_shell;
    case Kind::face:
      return PK_CLASS_face;
    case Kind::loop:
      return PK_CLASS_loop;
    case Kind::fin:
      return PK_CLASS_fin;
    case Kind::edge:
      return PK_CLASS_edge;
    case Kind::vertex:
      return PK_CLASS_vertex;
    case Kind::point:
      return PK_CLASS_point;
    case Kind::curve:
    case Kind::surface:
      return geometryClass(Handle(Geom_Geometry)::DownCast(geometry(tag)));
    case Kind::attrib:
      return PK_CLASS_attrib;
    case Kind::attdef:
      return PK_CLASS_attdef;
    case Kind::partition:
      return PK_CLASS_partition;
    case Kind::pmark:
      return PK_CLASS_pmark;
    case Kind::list:
      return PK_CLASS_list;
    case Kind::transf:
      return PK_CLASS_transf;
    case Kind::assembly:
      return PK_CLASS_assembly;
    case Kind::instance:
      return PK_CLASS_instance;
    case Kind::none:
      break;
  }
  return 0;
}

void Session::registerView(int slot, BodyView& view, const BodyView* previous) {
  EntityIds& ids = view.ids;
  for (int s = 0; s < EntityIds::kSpaces; ++s) {
    // The previous view's ids keep their meaning; new ones come after them.
    ids.positions[s].assign(previous ? previous->ids.positions[s].size() : 0, -1);
    ids.live[s] = 0;
  }
  forEachEntity(view, [this, slot, &ids](int& tag, Kind kind, size_t index) {
    const int s = EntityIds::space(kind);
    std::vector<int>& positions = ids.positions[s];
    // An entity without a tag gets a fresh one here, in the walk's order.
    if (tag == 0) tag = nextTag();
    const EntityRef before = state_.entities.get(tag);
    int id = before.index;
    // Entries that stay as they were are not written: a write is logged while a mark is open.
    if (before.kind != kind || before.slot != slot || id < 0 ||
        static_cast<size_t>(id) >= positions.size() || positions[id] >= 0) {
      id = static_cast<int>(positions.size());
      positions.push_back(-1);
      state_.entities.set(tag, EntityRef{kind, slot, id});
    }
    positions[id] = static_cast<int>(index);
    ++ids.live[s];
  });
}

void Session::compactIds(int slot, BodyView& view) {
  // Ids no longer used are let pile up to about as many as are used: numbering afresh costs
  // a write of every entity, which a body of thousands should not pay on each change.
  constexpr int kSlack = 64;
  std::array<bool, EntityIds::kSpaces> afresh{};
  bool any = false;
  for (int s = 0; s < EntityIds::kSpaces; ++s) {
    afresh[s] = view.ids.positions[s].size() > 2 * static_cast<size_t>(view.ids.live[s]) + kSlack;
    any = any || afresh[s];
  }
  if (!any) return;
  forEachEntity(view, [this, slot, &afresh](int tag, Kind kind, size_t index) {
    if (!afresh[EntityIds::space(kind)]) return;
    const EntityRef ref{kind, slot, static_cast<std::int32_t>(index)};
    const EntityRef before = state_.entities.get(tag);
    if (before.kind != ref.kind || before.slot != ref.slot || before.index != ref.index) {
      state_.entities.set(tag, ref);
    }
  });
  for (int s = 0; s < EntityIds::kSpaces; ++s) {
    if (!afresh[s]) continue;
    std::vector<int>& positions = view.ids.positions[s];
    positions.resize(static_cast<size_t>(view.ids.live[s]));
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  }
}

int Session::addBody(const TopoDS_Shape& root, const ChangeNotes* notes) {
  const BuildHints hints = hintsFor(
      nullptr, [](const TopoDS_Shape&, TopTools_MapOfShape&) {}, notes);
  std::shared_ptr<BodyView> view = BodyView::build(root, &hints);
  const int slot = static_cast<int>(state_.bodies.size());
  const int tag = issue(Kind::body, slot, 0);
  adopt(*view, notes);
  registerView(slot, *view, nullptr);
  state_.bodies.push_back(BodySlot{tag, view});
  return tag;
}

const BodySlot* Session::body(int bodyTag) const {
  EntityRef ref;
  if (lookup(bodyTag, Kind::body, ref) != PK_ERROR_no_errors) return nullptr;
  return &state_.bodies[ref.slot];
}

std::vector<int> Session::parts() const { return partsSince(1); }

std::vector<int> Session::partsSince(int since) const {
  // Slots are in order of creation and a body keeps the tag it was made with, so the scan
  // stops at the first live body older than since: a run that holds a body per feature asks
  // after every feature what that feature's work left.
  std::vector<int> tags;
  for (auto slot = state_.bodies.items().rbegin(); slot != state_.bodies.items().rend(); ++slot) {
    if (slot->tag == 0) continue;
    if (slot->tag < since) break;
    tags.push_back(slot->tag);
  }
  std::reverse(tags.begin(), tags.end());
  // Assemblies are parts too; tags count up, so their order is the order of creation.
  bool assemblies = false;
  for (const auto& [tag, object] : state_.freeGeometry) {
    if (tag < since || state_.entities.get(tag).kind != Kind::assembly) continue;
    tags.push_back(tag);
    assemblies = true;
  }
  if (assemblies) std::sort(tags.begin(), tags.end());
  return tags;
}

void Session::kill(int tag) {
  if (tag <= 0) return;
  state_.entities.set(tag, EntityRef{});
  const auto it = state_.attribsOf.find(tag);
  if (it == state_.attribsOf.end()) return;
  for (int attrib : it->second) {
    state_.attribs.erase(attrib);
    state_.entities.set(attrib, EntityRef{});
  }
  state_.attribsOf.erase(it);
}

void Session::killView(const BodyView& view) {
  forEachEntity(view, [this](int tag, Kind, size_t) { kill(tag); });
}

void Session::deleteBody(int bodyTag) {
  EntityRef ref;
  if (lookup(bodyTag, Kind::body, ref) != PK_ERROR_no_errors) return;
  BodySlot& slot = state_.bodies[ref.slot];
  killView(*slot.view);
  kill(bodyTag);
  slot = BodySlot{};
}

void Session::replaceRoot(int bodyTag, const TopoDS_Shape& root,
                          const Handle(BRepTools_History) & history, const ChangeNotes* notes) {
  EntityRef ref;
  if (lookup(bodyTag, Kind::body, ref) != PK_ERROR_no_errors) {
    throw std::invalid_argument("not a body");
  }
  if (viewsAfterFills && !carryTagsByLookup && !notes && replaceAfterFill(ref.slot, root)) return;
  const BodyView& old = *state_.bodies[ref.slot].view;
  const BuildHints hints = hintsFor(
      &old,
      [&history](const TopoDS_Shape& s, TopTools_MapOfShape& out) { addImages(history, s, out); },
      notes);
  ViewLineage lineage;
  std::shared_ptr<BodyView> view =
      BodyView::build(root, &hints, &old, carryTagsByLookup ? nullptr : &lineage);
  BodyView& nv = *view;

  const CarriedTopology carried = carryTopology(old, nv, history, notes, lineage);
  const OldByTag oldByTag(state_.entities, ref.slot, old);
  carryShellTags(old, oldByTag, nv);
  carryLoopAndFinTags(old, oldByTag, nv, lineage);
  carryGeometryTags(old, oldByTag, nv, lineage);
  adopt(nv, notes);

  registerView(ref.slot, nv, &old);
  // Old tags that found no place die with their attributes; faces, edges and vertices only
  // after their split pieces copied the attributes. The table tells which found one: only
  // the new view's entities hold ids it places.
  keepFreedGeometry(ref.slot, nv, old, notes);
  const std::vector<int> droppedPieces = killDropped(ref.slot, nv, old);
  forEachSplit(carried, nv, [this](int from, int to) { copyAttribs(from, to); });
  for (int tag : droppedPieces) kill(tag);
  compactIds(ref.slot, nv);
  state_.bodies[ref.slot].view = std::move(view);
}

bool Session::replaceAfterFill(int slot, const TopoDS_Shape& root) {
  const occt::FillRecord* fill = occt::fillMaking(root);
  if (!fill) return false;
  const std::shared_ptr<const BodyView> oldView = state_.bodies[slot].view;
  ViewRemap remap;
  std::shared_ptr<BodyView> view = BodyView::afterFill(oldView, root, *fill, remap);
  if (!view) return false;
  const BodyView& old = *oldView;
  // Each id places the record it placed, renumbered; the tag table is written only for what
  // died.
  for (int s = 0; s < EntityIds::kSpaces; ++s) {
    const std::vector<int>& was = old.ids.positions[s];
    std::vector<int>& now = view->ids.positions[s];
    const std::vector<int>& to = remap.to[s];
    now.resize(was.size());
    int live = 0;
    for (size_t id = 0; id < was.size(); ++id) {
      const int at = was[id];
      now[id] = at >= 0 && static_cast<size_t>(at) < to.size() ? to[at] : -1;
      live += now[id] >= 0 ? 1 : 0;
    }
    view->ids.live[s] = live;
  }
  // What went dies with its attributes; a fill splits nothing, so no piece copies them first.
  for (int tag : killDropped(slot, *view, old)) kill(tag);
  compactIds(slot, *view);
  state_.bodies[slot].view = std::move(view);
  ++viewsTakenAfterFills;
  return true;
}

bool Session::droppedFrom(int tag, int slot, const BodyView& view) const {
  if (tag <= 0) return false;
  const EntityRef entry = state_.entities.get(tag);
  return entry.slot == slot && entry.kind != Kind::body && entry.kind != Kind::none &&
         view.ids.position(entry.kind, entry.index) < 0;
}

void Session::keepFreedGeometry(int slot, const BodyView& nv, const BodyView& old,
                                const ChangeNotes* notes) {
  for (size_t k = 0; notes && k < notes->freed.size(); ++k) {
    const int tag = notes->freed[k];
    if (tag <= 0) continue;
    // A tag the new view holds, or one freed already, is left as it is; one the change
    // killed already (an adopted point's predecessor) is freed all the same.
    const EntityRef entry = state_.entities.get(tag);
    if (entry.kind != Kind::none && (entry.slot < 0 || !droppedFrom(tag, slot, nv))) continue;
    Kind kind = Kind::none;
    const Handle(Standard_Transient) geom = freedGeometry(old, tag, kind);
    if (geom.IsNull()) continue;
    state_.freeGeometry[tag] = geom;
    state_.entities.set(tag, EntityRef{kind, -1, 0});
  }
}

std::vector<int> Session::killDropped(int slot, const BodyView& nv, const BodyView& old) {
  std::vector<int> pieces;
  // A tag of the old view that found a place in the new one names an id the new view holds;
  // one that did not still names its old id, which the new view leaves empty. So only the
  // records at those ids are looked at (a change drops a few of a body's thousands), kind by
  // kind and in record order, as a walk over every entity would meet them.
  std::vector<int> records;
  for (const Kind kind : {Kind::shell, Kind::face, Kind::loop, Kind::fin, Kind::edge, Kind::vertex,
                          Kind::point, Kind::surface, Kind::curve}) {
    const int s = EntityIds::space(kind);
    const std::vector<int>& was = old.ids.positions[s];
    const std::vector<int>& now = nv.ids.positions[s];
    records.clear();
    for (size_t id = 0; id < was.size(); ++id) {
      if (was[id] >= 0 && (id >= now.size() || now[id] < 0)) records.push_back(was[id]);
    }
    std::sort(records.begin(), records.end());
    for (const int index : records) {
      const int tag = recordTag(old, kind, index);
      if (!droppedFrom(tag, slot, nv)) continue;
      if (kind == Kind::face || kind == Kind::edge || kind == Kind::vertex) {
        pieces.push_back(tag);
      } else {
        kill(tag);
      }
    }
  }
  return pieces;
}

int Session::copyBody(int bodyTag) {
  EntityRef ref;
  if (lookup(bodyTag, Kind::body, ref) != PK_ERROR_no_errors) {
    throw std::invalid_argument("not a body");
  }
  const std::shared_ptr<const BodyView> old = state_.bodies[ref.slot].view;
  // The copy shares the original's curves and surfaces: the kernel never changes a body's
  // geometry in place (a change makes new geometry and a new shape), so neither body can
  // reach into the other's.
  const occt::ShapeCopy copier(old->root);
  occt::rememberCopy(old->root, copier.Shape());
  occt::rememberMeasuredCopy(old->root, copier.Shape());
  std::shared_ptr<BodyView> view = old->copied(copier);
  if (!view) return copyBodyAfresh(bodyTag, *old, copier);
  occt::shareMeasures(old, view);
  for (size_t i = 0; i < old->faces.size() && i < view->faces.size(); ++i) {
    occt::shareOptimalFaceBox(old->faces[i].shape, view->faces[i].shape);
  }
  const int slot = static_cast<int>(state_.bodies.size());
  const int copyTag = issue(Kind::body, slot, 0);
  registerView(slot, *view, nullptr);
  state_.bodies.push_back(BodySlot{copyTag, view});
  // Each record of the copy is the one of the original at the same place.
  copyAttribs(bodyTag, copyTag);
  auto copyAll = [this](const auto& oldRecs, const auto& newRecs) {
    for (size_t i = 0; i < oldRecs.size(); ++i) copyAttribs(oldRecs[i].tag, newRecs[i].tag);
  };
  copyAll(old->shells, view->shells);
  copyAll(old->faces, view->faces);
  copyAll(old->edges, view->edges);
  copyAll(old->vertices, view->vertices);
  copyAll(old->loops, view->loops);
  return copyTag;
}

// A copy whose view is built afresh, as any new body's is.
int Session::copyBodyAfresh(int bodyTag, const BodyView& original, const occt::ShapeCopy& copier) {
  const BodyView* old = &original;
  // The copy's entities have the geometry states of the originals.
  ChangeNotes states;
  const BuildHints hints = hintsFor(
      old,
      [&copier](const TopoDS_Shape& s, TopTools_MapOfShape& out) {
        const TopoDS_Shape image = copier.ModifiedShape(s);
        if (!image.IsNull()) out.Add(image);
      },
      nullptr);
  for (TopTools_MapOfShape::Iterator it(hints.noGeometry); it.More(); it.Next()) {
    states.noGeometry.push_back(it.Value());
  }
  for (TopTools_MapOfShape::Iterator it(hints.shown); it.More(); it.Next()) {
    states.shown.push_back(it.Value());
  }
  const int copyTag = addBody(copier.Shape(), &states);
  const BodyView& nv = *state_.bodies[state_.entities.get(copyTag).slot].view;
  copyAttribs(bodyTag, copyTag);
  auto copyAll = [this, &copier](const auto& oldRecs, const auto& newRecs, auto indexOf) {
    for (const auto& rec : oldRecs) {
      if (!state_.attribsOf.count(rec.tag)) continue;
      const int i = indexOf(copier.ModifiedShape(rec.shape));
      if (i >= 0) copyAttribs(rec.tag, newRecs[i].tag);
    }
  };
  copyAll(old->shells, nv.shells, [&nv](const TopoDS_Shape& s) { return nv.shellIndex(s); });
  copyAll(old->faces, nv.faces, [&nv](const TopoDS_Shape& s) { return nv.faceIndex(s); });
  copyAll(old->edges, nv.edges, [&nv](const TopoDS_Shape& s) { return nv.edgeIndex(s); });
  copyAll(old->vertices, nv.vertices, [&nv](const TopoDS_Shape& s) { return nv.vertexIndex(s); });
  // The copy has the same structure, so a face's loops come in the same order.
  for (size_t fi = 0; fi < old->faces.size(); ++fi) {
    const FaceRec& of = old->faces[fi];
    const int nfi = nv.faceIndex(copier.ModifiedShape(of.shape));
    if (nfi < 0 || nv.faces[nfi].nLoops != of.nLoops) continue;
    for (int k = 0; k < of.nLoops; ++k) {
      copyAttribs(old->loops[of.firstLoop + k].tag, nv.loops[nv.faces[nfi].firstLoop + k].tag);
    }
  }
  return copyTag;
}

// Free geometry the view now uses joins the body under its tag.
void Session::adopt(BodyView& view, const ChangeNotes* notes) {
  if (!notes) return;
  for (const auto& [key, tag] : notes->adoptedGeometry) {
    if (!state_.freeGeometry.count(tag)) continue;
    for (GeomList* list : {&view.curves, &view.surfaces}) {
      for (size_t i = 0; i < list->size(); ++i) {
        const GeomRec& g = (*list)[i];
        if (g.tag != 0 || g.key != key) continue;
        list->edit(i).tag = tag;
        state_.freeGeometry.erase(tag);
      }
    }
  }
  for (const auto& [vertex, tag] : notes->adoptedPoints) {
    const int i = view.vertexIndex(vertex);
    if (i < 0 || !view.vertices[i].hasPoint || !state_.freeGeometry.count(tag)) continue;
    const int before = view.vertices[i].pointTag;
    if (before != 0 && before != tag) kill(before);
    view.vertices[i].pointTag = tag;
    state_.freeGeometry.erase(tag);
  }
}

int Session::addFreeGeometry(const Handle(Standard_Transient) & geom, Kind kind) {
  if (kind == Kind::none) {
    kind = Kind::point;
    if (geom->IsKind(STANDARD_TYPE(Geom_Curve))) kind = Kind::curve;
    if (geom->IsKind(STANDARD_TYPE(Geom_Surface))) kind = Kind::surface;
  }
  const int tag = issue(kind, -1, 0);
  state_.freeGeometry[tag] = geom;
  if (libraryScope_ > 0 && (kind == Kind::curve || kind == Kind::surface || kind == Kind::point)) {
    libraryGeometry_.insert(tag);
  }
  return tag;
}

void Session::replaceFreeGeometry(int tag, const Handle(Standard_Transient) & geom) {
  if (!state_.freeGeometry.count(tag)) throw std::invalid_argument("not a free object");
  state_.freeGeometry.edit(tag) = geom;
}

Handle(Standard_Transient) Session::freeObject(int tag) const {
  EntityRef ref;
  if (lookup(tag, ref) != PK_ERROR_no_errors || ref.slot >= 0) return nullptr;
  const auto it = state_.freeGeometry.find(tag);
  return it == state_.freeGeometry.end() ? nullptr : it->second;
}

int Session::freeObjectTag(const Standard_Transient* object) const {
  int found = 0;
  for (const auto& [tag, held] : state_.freeGeometry) {
    if (held.get() == object && (found == 0 || tag < found)) found = tag;
  }
  return found;
}

bool Session::closeLibraryScope() {
  if (libraryScope_ == 0) return false;
  --libraryScope_;
  return true;
}

int Session::deleteLibraryGeometry(
    const std::function<bool(const Handle(Standard_Transient) &)>& match) {
  int deleted = 0;
  for (int tag : libraryGeometry_) {
    EntityRef ref;
    if (lookup(tag, ref) != PK_ERROR_no_errors || ref.slot >= 0) continue;
    const auto it = state_.freeGeometry.find(tag);
    if (it == state_.freeGeometry.end() || !match(it->second)) continue;
    deleteFreeGeometry(tag);
    ++deleted;
  }
  return deleted;
}

void Session::deleteFreeGeometry(int tag) {
  EntityRef ref;
  if (lookup(tag, ref) != PK_ERROR_no_errors || ref.slot >= 0) return;
  state_.freeGeometry.erase(tag);
  kill(tag);
}

Handle(Standard_Transient) Session::geometry(int tag) const {
  EntityRef ref;
  if (lookup(tag, ref) != PK_ERROR_no_errors) return nullptr;
  if (ref.kind != Kind::curve && ref.kind != Kind::surface && ref.kind != Kind::point) {
    return nullptr;
  }
  if (ref.slot < 0) {
    const auto it = state_.freeGeometry.find(tag);
    return it == state_.freeGeometry.end() ? nullptr : it->second;
  }
  const BodyView& view = *state_.bodies[ref.slot].view;
  switch (ref.kind) {
    case Kind::curve:
      return Handle(Standard_Transient)(view.curves[ref.index].geom);
    case Kind::surface:
      return Handle(Standard_Transient)(view.surfaces[ref.index].geom);
    case Kind::point:
      return Handle(Standard_Transient)(
          new Geom_CartesianPoint(BRep_Tool::Pnt(view.vertices[ref.index].shape)));
    default:
      return nullptr;
  }
}

PK_ERROR_code_t Session::createAttdef(AttdefRec rec, int& tag) {
  if (attdefByName_.count(rec.name)) return PK_ERROR_name_exists;
  tag = nextTag();
  attdefByName_[rec.name] = tag;
  attdefs_[tag] = std::move(rec);
  sessionEntities_[tag] = EntityRef{Kind::attdef, -1, 0};
  return PK_ERROR_no_errors;
}

int Session::findAttdef(const std::string& name) const {
  const auto it = attdefByName_.find(name);
  return it == attdefByName_.end() ? 0 : it->second;
}

const AttdefRec* Session::attdef(int tag) const {
  const auto it = attdefs_.find(tag);
  return it == attdefs_.end() ? nullptr : &it->second;
}

int Session::createAttrib(int owner, int attdef) {
  auto rec = std::make_shared<AttribRec>();
  rec->attdef = attdef;
  rec->owner = owner;
  rec->fields.resize(attdefs_.at(attdef).fields.size());
  const int tag = issue(Kind::attrib, -1, 0);
  state_.attribs[tag] = std::move(rec);
  state_.attribsOf[owner].push_back(tag);
  return tag;
}

const AttribRec* Session::attrib(int tag) const {
  EntityRef ref;
  if (lookup(tag, Kind::attrib, ref) != PK_ERROR_no_errors) return nullptr;
  return state_.attribs.at(tag).get();
}

void Session::setAttribField(int tag, int field, std::string value) {
  std::shared_ptr<const AttribRec>& slot = state_.attribs.edit(tag);
  // Records are shared with marks, so a change makes a new one.
  auto rec = std::make_shared<AttribRec>(*slot);
  rec->fields.at(field) = std::move(value);
  slot = std::move(rec);
}

void Session::deleteAttrib(int tag) {
  const AttribRec* rec = attrib(tag);
  if (!rec) return;
  if (state_.attribsOf.count(rec->owner)) {
    std::vector<int>& all = state_.attribsOf.edit(rec->owner);
    all.erase(std::remove(all.begin(), all.end(), tag), all.end());
    if (all.empty()) state_.attribsOf.erase(rec->owner);
  }
  state_.attribs.erase(tag);
  state_.entities.set(tag, EntityRef{});
}

std::vector<int> Session::attribsOf(int owner, int attdef) const {
  std::vector<int> out;
  const auto it = state_.attribsOf.find(owner);
  if (it == state_.attribsOf.end()) return out;
  for (int tag : it->second) {
    const AttribRec* rec = state_.attribs.at(tag).get();
    if (attdef == 0 || rec->attdef == attdef) out.push_back(tag);
  }
  return out;
}

void Session::copyAttribs(int fromOwner, int toOwner) {
  const auto it = state_.attribsOf.find(fromOwner);
  if (it == state_.attribsOf.end() || fromOwner == toOwner) return;
  const std::vector<int> tags = it->second;
  for (int tag : tags) {
    auto rec = std::make_shared<AttribRec>(*state_.attribs.at(tag));
    rec->owner = toOwner;
    const int copy = issue(Kind::attrib, -1, 0);
    state_.attribs[copy] = std::move(rec);
    state_.attribsOf[toOwner].push_back(copy);
  }
}

int Session::createList(int type) {
  const int tag = nextTag();
  lists_[tag].type = type;
  sessionEntities_[tag] = EntityRef{Kind::list, -1, 0};
  return tag;
}

KiList* Session::list(int tag) {
  const auto it = lists_.find(tag);
  return it == lists_.end() ? nullptr : &it->second;
}

void Session::deleteList(int tag) {
  lists_.erase(tag);
  sessionEntities_.erase(tag);
}

void Session::setRollback(bool on) {
  rollback_ = on;
  if (on) return;
  std::vector<long> serials;
  for (const auto& [tag, serial] : marks_) {
    sessionEntities_.erase(tag);
    serials.push_back(serial);
  }
  marks_.clear();
  for (long serial : serials) closePoint(serial);
}

long Session::openPoint() {
  if (points_.empty()) state_.record(true);
  const long serial = ++markSerial_;
  points_[serial] = state_.point();
  state_.bodies.newEpoch();
  return serial;
}

void Session::closePoint(long serial) {
  if (points_.erase(serial) == 0 || !points_.empty()) return;
  // Nothing can go back any more: the logs are dropped and writes stop logging.
  state_.record(false);
}

void Session::backTo(long serial) {
  const auto at = points_.find(serial);
  if (at == points_.end()) return;
  state_.undoTo(at->second);
  state_.bodies.newEpoch();
  // Marks and saved states made after this one describe a future that no longer exists.
  points_.erase(std::next(at), points_.end());
  for (auto it = marks_.begin(); it != marks_.end();) {
    if (it->second > serial) {
      sessionEntities_.erase(it->first);
      it = marks_.erase(it);
    } else {
      ++it;
    }
  }
}

Session::SavedState::~SavedState() {
  if (serial_ != 0) Session::get().closePoint(serial_);
}

void Session::restoreState(const SavedState& saved) { backTo(saved.serial_); }

PK_ERROR_code_t Session::makeMark(int& tag) {
  if (!rollback_) return PK_ERROR_rollback_off;
  tag = nextTag();
  marks_[tag] = openPoint();
  sessionEntities_[tag] = EntityRef{Kind::pmark, -1, 0};
  return PK_ERROR_no_errors;
}

void Session::gotoMark(int tag, std::vector<int>& brought, std::vector<int>& modified,
                       std::vector<int>& vanished) {
  const long serial = marks_.at(tag);
  const PartitionState::Point& point = points_.at(serial);
  // Only tags written since the mark can differ; they are told in tag order.
  std::vector<int> written;
  state_.entities.loggedSince(point.entities, written);
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  std::vector<EntityRef> before;
  before.reserve(written.size());
  for (int t : written) before.push_back(state_.entities.get(t));
  const std::vector<BodySlot> bodiesBefore = state_.bodies.items();
  backTo(serial);
  for (size_t i = 0; i < written.size(); ++i) {
    const bool was = before[i].kind != Kind::none;
    const bool is = state_.entities.get(written[i]).kind != Kind::none;
    if (is && !was) brought.push_back(written[i]);
    if (was && !is) vanished.push_back(written[i]);
  }
  for (size_t s = 0; s < state_.bodies.size() && s < bodiesBefore.size(); ++s) {
    const BodySlot& a = state_.bodies[s];
    const BodySlot& b = bodiesBefore[s];
    if (a.tag != 0 && a.tag == b.tag && a.view != b.view) modified.push_back(a.tag);
  }
}

void Session::deleteMark(int tag) {
  const auto it = marks_.find(tag);
  if (it != marks_.end()) {
    const long serial = it->second;
    marks_.erase(it);
    closePoint(serial);
  }
  sessionEntities_.erase(tag);
}

}  // namespace fr::kernel
