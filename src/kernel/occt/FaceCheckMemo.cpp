#include "kernel/occt/FaceCheckMemo.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>

namespace fr::kernel::occt {
namespace {

// Boxes closer than this share a wire's neighbourhood: a hundredth of the face's extent in
// (u, v), far wider than any tolerance the crossing test works to.
constexpr double kNear = 1e-2;

void box(const TopoDS_Face& face, FaceCheckMemo::Wire& wire) {
  if (wire.boxed) return;
  BRepTools::AddUVBounds(face, TopoDS::Wire(wire.shape), wire.box);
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

}  // namespace

FaceCheckMemo::Entry FaceCheckMemo::describe(const TopoDS_Face& face) {
  Entry e;
  e.surface = BRep_Tool::Surface(face, e.location);
  e.faceLocation = face.Location();
  e.orientation = face.Orientation();
  e.tolerance = BRep_Tool::Tolerance(face);
  e.natural = BRep_Tool::NaturalRestriction(face);
  for (TopoDS_Iterator it(face.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
    e.wires.push_back(Wire{it.Value(), Bnd_Box2d(), false});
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
  // On a plane one wire bounds the others; a periodic surface has no such order.
  bool usable = found != faces_.end() && alike(found->second, now) &&
                !Handle(Geom_Plane)::DownCast(now.surface).IsNull();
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
      const TopTools_MapOfShape& other = edgesBefore[partner[i]];
      for (TopTools_MapOfShape::Iterator e(edgesNow[i]); e.More(); e.Next()) {
        if (!other.Contains(e.Value())) BRepTools::AddUVBounds(forward, TopoDS::Edge(e.Value()), b);
      }
      for (TopTools_MapOfShape::Iterator e(other); e.More(); e.Next()) {
        if (!edgesNow[i].Contains(e.Value())) {
          BRepTools::AddUVBounds(forward, TopoDS::Edge(e.Value()), b);
        }
      }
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
      BRepTools::AddUVBounds(forward, TopoDS::Edge(ex.Current()), b);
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

void FaceCheckMemo::known(int tag, const TopoDS_Face& face, TopTools_MapOfOrientedShape& edges,
                          TopTools_MapOfOrientedShape& wires) const {
  const auto found = faces_.find(tag);
  if (found == faces_.end() || !alike(found->second, describe(face))) return;
  for (const Wire& w : found->second.wires) {
    wires.Add(w.shape);
    for (TopExp_Explorer ex(w.shape, TopAbs_EDGE); ex.More(); ex.Next()) edges.Add(ex.Current());
  }
}

void FaceCheckMemo::passed(int tag, const TopoDS_Face& face, Plan&& plan) {
  Entry e = describe(face);
  if (e.surface.IsNull() || plan.wires.size() != e.wires.size()) return;
  e.wires = std::move(plan.wires);
  if (faces_.size() >= kMost) faces_.clear();
  faces_[tag] = std::move(e);
}

FaceCheckMemo& faceCheckMemo() {
  static FaceCheckMemo memo;
  return memo;
}

}  // namespace fr::kernel::occt
