#include "kernel/occt/FaceCheckMemo.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepTools.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfPointRepresentation.hxx>
#include <BRep_PointRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
namespace {

// Boxes closer than this share a wire's neighbourhood: a hundredth of the face's extent in
// (u, v), far wider than any tolerance the crossing test works to.
constexpr double kNear = 1e-2;

void box(const TopoDS_Face& face, FaceCheckMemo::Wire& wire) {
  if (wire.boxed) return;
  addUvBounds(face, wire.shape, wire.box);
  wire.boxed = true;
}

double area(const Bnd_Box2d& b) {
  if (b.IsVoid()) return 0;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  b.Get(u0, v0, u1, v1);
  return (u1 - u0) * (v1 - v0);
}

// Whether b lies within a.
bool holds(const Bnd_Box2d& a, const Bnd_Box2d& b) {
  if (a.IsVoid() || b.IsVoid()) return false;
  double au0 = 0, av0 = 0, au1 = 0, av1 = 0, bu0 = 0, bv0 = 0, bu1 = 0, bv1 = 0;
  a.Get(au0, av0, au1, av1);
  b.Get(bu0, bv0, bu1, bv1);
  return au0 <= bu0 && av0 <= bv0 && bu1 <= au1 && bv1 <= av1;
}

void edgesOf(const TopoDS_Shape& wire, TopTools_MapOfShape& edges) {
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) edges.Add(ex.Current());
}

// What a representation of an edge or a vertex is and hangs on, read without taking hold.
struct Read {
  Standard_Transient *rep = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
  const TopLoc_Location* location = nullptr;
  double p = 0, q = 0;
  int flag = 0;
};

Read readCurve(const Handle(BRep_CurveRepresentation) & rep) {
  Read r;
  r.rep = rep.get();
  r.location = &rep->Location();
  // A curve in space or on a surface is a curve over a range (the library's own test).
  if (rep->IsCurve3D() || rep->IsCurveOnSurface()) {
    const auto* g = static_cast<const BRep_GCurve*>(rep.get());
    r.p = g->First();
    r.q = g->Last();
  }
  if (rep->IsCurve3D()) r.a = rep->Curve3D().get();
  if (rep->IsCurveOnSurface()) {
    r.a = rep->PCurve().get();
    r.b = rep->Surface().get();
    if (rep->IsCurveOnClosedSurface()) r.c = rep->PCurve2().get();
  } else if (rep->IsRegularity()) {
    r.b = rep->Surface().get();
    r.c = rep->Surface2().get();
    r.flag = static_cast<int>(rep->Continuity());
  }
  return r;
}

Read readPoint(const Handle(BRep_PointRepresentation) & rep) {
  Read r;
  r.rep = rep.get();
  r.location = &rep->Location();
  r.p = rep->Parameter();
  if (rep->IsPointOnCurve()) r.a = rep->Curve().get();
  if (rep->IsPointOnCurveOnSurface()) {
    r.a = rep->PCurve().get();
    r.b = rep->Surface().get();
  }
  if (rep->IsPointOnSurface()) {
    r.b = rep->Surface().get();
    r.q = rep->Parameter2();
  }
  return r;
}

// The edge's and the vertex's own records, cast as the library casts them (BRep_Tool).
const BRep_TEdge* tEdge(const TopoDS_Shape& edge) {
  return edge.ShapeType() == TopAbs_EDGE ? static_cast<const BRep_TEdge*>(edge.TShape().get())
                                         : nullptr;
}

const BRep_TVertex* tVertex(const TopoDS_Shape& vertex) {
  return vertex.ShapeType() == TopAbs_VERTEX
             ? static_cast<const BRep_TVertex*>(vertex.TShape().get())
             : nullptr;
}

int edgeFlags(const BRep_TEdge& t) {
  return (t.SameParameter() ? 1 : 0) | (t.SameRange() ? 2 : 0) | (t.Degenerated() ? 4 : 0);
}

// A representation read, held (Part is the stamp's own record of one).
template <typename Part>
Part kept(const Read& r) {
  Part part;
  part.rep = r.rep;
  part.a = r.a;
  part.b = r.b;
  part.c = r.c;
  part.location = *r.location;
  part.p = r.p;
  part.q = r.q;
  part.flag = r.flag;
  return part;
}

template <typename Part>
bool same(const Read& r, const Part& part) {
  return r.rep == part.rep.get() && r.a == part.a.get() && r.b == part.b.get() &&
         r.c == part.c.get() && r.location->IsEqual(part.location) && r.p == part.p &&
         r.q == part.q && r.flag == part.flag;
}

}  // namespace

EdgeStamp::EdgeStamp(const TopoDS_Shape& edge) : edge_(edge) {
  const BRep_TEdge* t = tEdge(edge);
  if (!t) return;
  tolerance_ = t->Tolerance();
  flags_ = edgeFlags(*t);
  for (BRep_ListIteratorOfListOfCurveRepresentation it(t->Curves()); it.More(); it.Next()) {
    curves_.push_back(kept<Part>(readCurve(it.Value())));
  }
  for (TopoDS_Iterator it(edge, Standard_False, Standard_False); it.More(); it.Next()) {
    Vertex v;
    v.shape = it.Value();
    if (const BRep_TVertex* tv = tVertex(v.shape)) {
      v.x = tv->Pnt().X();
      v.y = tv->Pnt().Y();
      v.z = tv->Pnt().Z();
      v.tolerance = tv->Tolerance();
      for (BRep_ListIteratorOfListOfPointRepresentation p(tv->Points()); p.More(); p.Next()) {
        v.points.push_back(kept<Part>(readPoint(p.Value())));
      }
    }
    vertices_.push_back(std::move(v));
  }
}

bool EdgeStamp::curvesHold() const {
  const BRep_TEdge* t = tEdge(edge_);
  if (!t || t->Tolerance() != tolerance_ || edgeFlags(*t) != flags_) return false;
  std::size_t k = 0;
  for (BRep_ListIteratorOfListOfCurveRepresentation it(t->Curves()); it.More(); it.Next(), ++k) {
    if (k == curves_.size() || !same(readCurve(it.Value()), curves_[k])) return false;
  }
  return k == curves_.size();
}

bool EdgeStamp::holds() const {
  if (!curvesHold()) return false;
  std::size_t k = 0;
  for (TopoDS_Iterator it(edge_, Standard_False, Standard_False); it.More(); it.Next(), ++k) {
    if (k == vertices_.size() || !it.Value().IsEqual(vertices_[k].shape)) return false;
    const Vertex& v = vertices_[k];
    const BRep_TVertex* tv = tVertex(v.shape);
    if (!tv) continue;
    if (tv->Pnt().X() != v.x || tv->Pnt().Y() != v.y || tv->Pnt().Z() != v.z ||
        tv->Tolerance() != v.tolerance) {
      return false;
    }
    std::size_t j = 0;
    for (BRep_ListIteratorOfListOfPointRepresentation p(tv->Points()); p.More(); p.Next(), ++j) {
      if (j == v.points.size() || !same(readPoint(p.Value()), v.points[j])) return false;
    }
    if (j != v.points.size()) return false;
  }
  return k == vertices_.size();
}

namespace {

// An edge of a wire as the face's forward form runs it, when its curve on the face is a
// line: the points it runs from and to.
struct Run {
  TopoDS_Shape edge;
  bool line = false;
  gp_Pnt2d from, to;
};

std::vector<Run> runsOf(const TopoDS_Face& forward, const TopoDS_Shape& wire,
                        const TopTools_MapOfShape& skip) {
  std::vector<Run> runs;
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (skip.Contains(ex.Current())) continue;
    Run r;
    r.edge = ex.Current();
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) curve =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(r.edge), forward, first, last);
    if (!curve.IsNull() && Geom2dAdaptor_Curve(curve).GetType() == GeomAbs_Line &&
        !Precision::IsInfinite(first) && !Precision::IsInfinite(last)) {
      r.line = true;
      r.from = curve->Value(first);
      r.to = curve->Value(last);
      if (r.edge.Orientation() == TopAbs_REVERSED) std::swap(r.from, r.to);
    }
    runs.push_back(r);
  }
  return runs;
}

// Where two runs lie along one line, the same way (off it by no more than rounding), and
// overlap: the line as a's start and direction, and the stretches along it, as distances
// from that start, that only one of the two runs (those of no more than rounding left out).
bool differingEnds(const Run& a, const Run& b, gp_Pnt2d& origin, gp_Vec2d& d,
                   std::vector<std::pair<double, double>>& ends) {
  if (!a.line || !b.line) return false;
  const gp_Vec2d along(a.from, a.to);
  const double length = along.Magnitude();
  if (!(length > 0)) return false;
  d = along / length;
  origin = a.from;
  const double scale = std::max(
      {length, std::abs(a.from.X()), std::abs(a.from.Y()), gp_Vec2d(b.from, b.to).Magnitude()});
  const double off = 1e-12 * scale;
  const gp_Vec2d p(a.from, b.from), q(a.from, b.to);
  if (std::abs(d.Crossed(p)) > off || std::abs(d.Crossed(q)) > off) return false;
  const double s = d.Dot(p), t = d.Dot(q);
  if (!(std::min(length, t) > std::max(0.0, s))) return false;
  ends.clear();
  const std::pair<double, double> pieces[2] = {{std::min(0.0, s), std::max(0.0, s)},
                                               {std::min(length, t), std::max(length, t)}};
  for (const auto& piece : pieces) {
    if (piece.second - piece.first > off) ends.push_back(piece);
  }
  return true;
}

// The box of where a wire differs from the one it replaced. An edge run along the line of an
// edge it replaced, the same way (a side of an outline that a change lengthened or
// shortened), differs from it only over the ends of the two that are not common: the two
// wires as chains cancel along the stretch both run, so a point off the rest keeps its side,
// and a wire off it meets the same points of the two (the analyser samples a line's points on
// the line).
void differingStretch(const TopoDS_Face& forward, const TopoDS_Shape& wire, const TopoDS_Shape& was,
                      Bnd_Box2d& box) {
  TopTools_MapOfShape now, before;
  edgesOf(wire, now);
  edgesOf(was, before);
  const std::vector<Run> added = runsOf(forward, wire, before);
  const std::vector<Run> gone = runsOf(forward, was, now);
  std::vector<char> matched(gone.size(), 0);
  std::vector<std::pair<double, double>> ends;
  for (const Run& a : added) {
    bool paired = false;
    for (size_t k = 0; k < gone.size() && !paired; ++k) {
      gp_Pnt2d origin;
      gp_Vec2d d;
      if (matched[k] || !differingEnds(a, gone[k], origin, d, ends)) continue;
      matched[k] = 1;
      paired = true;
      for (const auto& [from, to] : ends) {
        box.Add(origin.Translated(from * d));
        box.Add(origin.Translated(to * d));
      }
    }
    if (!paired) addUvBounds(forward, a.edge, box);
  }
  for (size_t k = 0; k < gone.size(); ++k) {
    if (!matched[k]) addUvBounds(forward, gone[k].edge, box);
  }
}

// Edge boxes on faces, each with the stamp of the edge and the surface, place and sense of
// the face it was measured on.
class UvBoxMemo {
 public:
  // surface and location: the face's, as BRep_Tool::Surface gives them.
  const Bnd_Box2d& of(const TopoDS_Face& face, const Handle(Geom_Surface) & surface,
                      const TopLoc_Location& location, const TopoDS_Shape& edge) {
    const auto range = kept_.equal_range(edge.TShape().get());
    for (auto it = range.first; it != range.second; ++it) {
      Kept& k = it->second;
      if (k.surface != surface || k.orientation != face.Orientation() ||
          !k.location.IsEqual(location) || !k.stamp.edge().IsEqual(edge)) {
        continue;
      }
      // A box hangs on the edge's curves and their ranges alone.
      if (k.stamp.curvesHold()) return k.box;
      kept_.erase(it);
      break;
    }
    Bnd_Box2d box;
    BRepTools::AddUVBounds(face, TopoDS::Edge(edge), box);
    if (kept_.size() >= kMost) kept_.clear();
    return kept_
        .emplace(edge.TShape().get(),
                 Kept{EdgeStamp(edge), surface, location, face.Orientation(), box})
        ->second.box;
  }

 private:
  struct Kept {
    EdgeStamp stamp;
    Handle(Geom_Surface) surface;
    TopLoc_Location location;
    TopAbs_Orientation orientation;
    Bnd_Box2d box;
  };
  static constexpr std::size_t kMost = 1 << 14;
  std::unordered_multimap<const TopoDS_TShape*, Kept> kept_;
};

}  // namespace

void addUvBounds(const TopoDS_Face& face, const TopoDS_Shape& edgeOrWire, Bnd_Box2d& box) {
  static UvBoxMemo memo;
  // Found once for all the edges of a wire: a sheet's loops are measured on every check.
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (edgeOrWire.ShapeType() == TopAbs_EDGE) {
    box.Add(memo.of(face, surface, location, edgeOrWire));
  } else if (edgeOrWire.ShapeType() == TopAbs_WIRE) {
    for (TopoDS_Iterator it(edgeOrWire); it.More(); it.Next()) {
      box.Add(memo.of(face, surface, location, it.Value()));
    }
  } else {
    for (TopExp_Explorer ex(edgeOrWire, TopAbs_EDGE); ex.More(); ex.Next()) {
      box.Add(memo.of(face, surface, location, ex.Current()));
    }
  }
}

bool FaceCheckMemo::unchanged(const Wire& wire) {
  if (!wire.stamped) return false;
  std::size_t k = 0;
  for (TopoDS_Iterator it(wire.shape); it.More(); it.Next(), ++k) {
    if (k == wire.edges.size() || !wire.edges[k].edge().IsEqual(it.Value()) ||
        !wire.edges[k].holds()) {
      return false;
    }
  }
  return k == wire.edges.size();
}

FaceCheckMemo::Entry FaceCheckMemo::describe(const TopoDS_Face& face) {
  Entry e;
  e.surface = BRep_Tool::Surface(face, e.location);
  e.faceLocation = face.Location();
  e.orientation = face.Orientation();
  e.tolerance = BRep_Tool::Tolerance(face);
  e.natural = BRep_Tool::NaturalRestriction(face);
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    e.wires.emplace_back();
    e.wires.back().shape = it.Value();
  }
  return e;
}

bool FaceCheckMemo::alike(const Entry& a, const Entry& b) {
  return a.surface == b.surface && a.location.IsEqual(b.location) &&
         a.faceLocation.IsEqual(b.faceLocation) && a.orientation == b.orientation &&
         a.tolerance == b.tolerance && a.natural == b.natural;
}

FaceCheckMemo::Plan FaceCheckMemo::plan(int tag, const TopoDS_Face& face) {
  Plan plan;
  Entry now = describe(face);
  const auto found = faces_.find(tag);
  // Read once here: the stamps of a face of many edges cost as much as a small check.
  plan.knownHolds =
      found != faces_.end() && alike(found->second, now) &&
      std::all_of(found->second.wires.begin(), found->second.wires.end(), unchanged);
  // On a plane one wire bounds the others; a periodic surface has no such order.
  bool usable = plan.knownHolds && !Handle(Geom_Plane)::DownCast(now.surface).IsNull();
  for (const Wire& w : now.wires) usable = usable && w.shape.ShapeType() == TopAbs_WIRE;
  if (!usable) {
    plan.wires = std::move(now.wires);
    return plan;
  }
  Entry& before = found->second;
  // Each wire of the face that was in the face that passed, and which of those are gone.
  std::vector<int> was(now.wires.size(), -1);
  std::vector<char> kept(before.wires.size(), 0);
  for (size_t i = 0; i < now.wires.size(); ++i) {
    for (size_t j = 0; j < before.wires.size(); ++j) {
      if (!kept[j] && before.wires[j].shape.IsEqual(now.wires[i].shape)) {
        was[i] = static_cast<int>(j);
        kept[j] = 1;
        break;
      }
    }
  }
  const bool changed = std::find(was.begin(), was.end(), -1) != was.end();
  bool inOrder = now.wires.size() == before.wires.size();
  for (size_t i = 0; inOrder && i < was.size(); ++i) inOrder = was[i] == static_cast<int>(i);
  if (inOrder) {
    plan.kind = Plan::none;
    return plan;
  }
  if (std::find(kept.begin(), kept.end(), 1) == kept.end()) {
    // Every wire is new, so every wire would be checked.
    plan.wires = std::move(now.wires);
    return plan;
  }
  if (!changed) {
    // Only wires taken away or put in another order: checked whole, the face may have lost
    // what bounds it.
    plan.wires = std::move(now.wires);
    return plan;
  }
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  // The wire of the face that passed whose box holds all the others' bounds it.
  size_t outer = 0;
  for (size_t j = 0; j < before.wires.size(); ++j) {
    box(forward, before.wires[j]);
    if (area(before.wires[j].box) > area(before.wires[outer].box)) outer = j;
  }
  for (const Wire& w : before.wires) {
    if (!holds(before.wires[outer].box, w.box)) {
      plan.wires = std::move(now.wires);
      return plan;
    }
  }
  Bnd_Box2d all;
  for (size_t i = 0; i < now.wires.size(); ++i) {
    if (was[i] >= 0) now.wires[i] = before.wires[was[i]];
    box(forward, now.wires[i]);
    all.Add(now.wires[i].box);
  }
  plan.wires = now.wires;
  if (all.IsVoid()) return plan;
  // Each changed wire stands for at most one wire that is gone (the one it shares edges
  // with), and the other way round; then only the stretch where the two differ changes
  // what lies far from it: a point outside the box of that stretch stays on its side.
  std::vector<int> partner(now.wires.size(), -1);
  std::vector<int> taken(before.wires.size(), -1);
  std::vector<TopTools_MapOfShape> edgesNow(now.wires.size()), edgesBefore(before.wires.size());
  for (size_t j = 0; j < before.wires.size(); ++j) {
    if (!kept[j]) edgesOf(before.wires[j].shape, edgesBefore[j]);
  }
  for (size_t i = 0; i < now.wires.size(); ++i) {
    if (was[i] >= 0) continue;
    edgesOf(now.wires[i].shape, edgesNow[i]);
    for (size_t j = 0; j < before.wires.size(); ++j) {
      if (kept[j]) continue;
      bool shares = false;
      for (TopTools_MapOfShape::Iterator e(edgesNow[i]); e.More() && !shares; e.Next()) {
        shares = edgesBefore[j].Contains(e.Value());
      }
      if (!shares) continue;
      if (partner[i] >= 0 || taken[j] >= 0) return plan;  // wires split or joined
      partner[i] = static_cast<int>(j);
      taken[j] = static_cast<int>(i);
    }
  }
  // The bounding wire, kept or changed, is always checked.
  int bounding = -1;
  for (size_t i = 0; i < now.wires.size(); ++i) {
    if (was[i] == static_cast<int>(outer) || partner[i] == static_cast<int>(outer)) {
      bounding = static_cast<int>(i);
    }
  }
  if (bounding < 0) return plan;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  all.Get(u0, v0, u1, v1);
  const double gap = kNear * std::hypot(u1 - u0, v1 - v0);
  std::vector<Bnd_Box2d> near;
  for (size_t i = 0; i < now.wires.size(); ++i) {
    if (was[i] >= 0) continue;
    Bnd_Box2d b;
    if (partner[i] < 0) {
      b = now.wires[i].box;
    } else {
      differingStretch(forward, now.wires[i].shape, before.wires[partner[i]].shape, b);
    }
    if (b.IsVoid()) continue;
    b.Enlarge(gap);
    near.push_back(b);
  }
  const auto meets = [&](const Bnd_Box2d& box) {
    return std::any_of(near.begin(), near.end(), [&](const Bnd_Box2d& b) { return !b.IsOut(box); });
  };
  // A wire is tried edge by edge once its box meets: the boxes of wires that wind round one
  // another (a grille's slots) meet far more often than their edges do, and a wire none of
  // whose edges comes near a change lies wholly on one side of it.
  const auto edgeNear = [&](const TopoDS_Shape& wire) {
    for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
      Bnd_Box2d b;
      addUvBounds(forward, ex.Current(), b);
      if (meets(b)) return true;
    }
    return false;
  };
  std::vector<char> check(now.wires.size(), 0);
  size_t n = 0;
  for (size_t i = 0; i < now.wires.size(); ++i) {
    check[i] = was[i] < 0 || static_cast<int>(i) == bounding ||
               (meets(now.wires[i].box) && edgeNear(now.wires[i].shape));
    n += check[i] ? 1 : 0;
  }
  if (n == now.wires.size()) return plan;
  std::vector<TopoDS_Shape> part;
  for (size_t i = 0; i < now.wires.size(); ++i) {
    if (check[i]) part.push_back(now.wires[i].shape);
  }
  plan.kind = Plan::part;
  ++parts_;
  plan.face = TopoDS::Face(faceWithLoops(face, part));
  return plan;
}

void FaceCheckMemo::known(int tag, const Plan& plan, TopTools_MapOfOrientedShape& edges,
                          TopTools_MapOfOrientedShape& wires) const {
  const auto found = faces_.find(tag);
  if (!plan.knownHolds || found == faces_.end()) return;
  for (const Wire& w : found->second.wires) {
    wires.Add(w.shape);
    for (TopExp_Explorer ex(w.shape, TopAbs_EDGE); ex.More(); ex.Next()) edges.Add(ex.Current());
  }
}

void FaceCheckMemo::passed(int tag, const TopoDS_Face& face, Plan&& plan) {
  Entry e = describe(face);
  if (e.surface.IsNull() || plan.wires.size() != e.wires.size()) return;
  e.wires = std::move(plan.wires);
  // The stamps of the version that passed before go to the edges it shares with this one:
  // the plan found each still holding, so each is the stamp the edge would be given now.
  std::unordered_multimap<const TopoDS_TShape*, EdgeStamp*> before;
  const auto found = faces_.find(tag);
  if (plan.knownHolds && found != faces_.end()) {
    for (Wire& w : found->second.wires) {
      // A wire kept whole came with its stamps.
      const bool kept = std::any_of(e.wires.begin(), e.wires.end(), [&](const Wire& now) {
        return now.stamped && now.shape.IsEqual(w.shape);
      });
      if (kept) continue;
      for (EdgeStamp& stamp : w.edges) before.emplace(stamp.edge().TShape().get(), &stamp);
    }
  }
  for (Wire& w : e.wires) {
    if (w.stamped) continue;
    for (TopoDS_Iterator it(w.shape); it.More(); it.Next()) {
      const auto range = before.equal_range(it.Value().TShape().get());
      auto k = range.first;
      while (k != range.second && !k->second->edge().IsEqual(it.Value())) ++k;
      if (k == range.second) {
        w.edges.emplace_back(it.Value());
      } else {
        w.edges.push_back(std::move(*k->second));
        before.erase(k);
      }
    }
    w.stamped = true;
  }
  if (faces_.size() >= kMost) faces_.clear();
  faces_[tag] = std::move(e);
}

FaceCheckMemo& faceCheckMemo() {
  static FaceCheckMemo memo;
  return memo;
}

}  // namespace fr::kernel::occt
