#include "kernel/occt/EulerEdit.h"

#include "kernel/occt/Bridge.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceVertices.h"
#include "kernel/occt/Projection.h"
#include "kernel/occt/ShapeSearch.h"
#include "kernel/occt/ShellUses.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <ShapeBuild_Edge.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>

namespace fr::kernel::occt {
namespace {

TopoDS_Wire wireOf(const LoopUses& loop, bool faceReversed,
                   const TopTools_DataMapOfShapeShape& subs) {
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (const EdgeUse& use : loop) {
    const TopoDS_Shape edge = subs.IsBound(use.edge) ? subs(use.edge) : use.edge;
    // Stored relative to the face as its surface runs.
    const bool forward = use.forward != faceReversed;
    builder.Add(wire, edge.Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
  }
  wire.Closed(Standard_True);
  return wire;
}

// A pcurve of the edge on the surface (both as placed); null when it cannot be made, and
// then outOfWork says whether the projection ran out of its budget.
Handle(Geom2d_Curve) projected(const TopoDS_Edge& edge, const Handle(Geom_Surface) & surface,
                               const TopLoc_Location& location, bool* outOfWork = nullptr) {
  double first = 0, last = 0;
  TopLoc_Location edgeLocation;
  const Handle(Geom_Curve) raw = BRep_Tool::Curve(edge, edgeLocation, first, last);
  if (raw.IsNull()) return nullptr;
  // Into the surface's own frame.
  const Handle(Geom_Curve) curve = located(raw, location.Inverted() * edgeLocation);
  if (last - first <= Precision::PConfusion()) {
    GeomAPI_ProjectPointOnSurf at(curve->Value(first), surface);
    if (at.NbPoints() == 0) return nullptr;
    double u = 0, v = 0;
    at.LowerDistanceParameters(u, v);
    return new Geom2d_Line(gp_Pnt2d(u, v), gp_Dir2d(1, 0));
  }
  const Projected made = projectWithin(curve, first, last, surface, Precision::Confusion());
  if (outOfWork) *outOfWork = made.outOfWork;
  return made.curve;
}

constexpr size_t kShapesPerFace = 32;  // a face's wires, edges and vertices, roughly

// Every shape under the shape and itself numbered as TopExp::MapShapes numbers them.
void mapShapes(const TopoDS_Shape& shape, ShapeIndex& index) {
  index.add(shape);
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) mapShapes(it.Value(), index);
}

// What a reshaping's requests can reach: a part that holds none of them comes out of the
// reshaping as it is, with nothing recorded.
class Requests {
 public:
  Requests(const BRepTools_ReShape& reshape, const TopTools_MapOfShape& requested)
      : reshape_(reshape) {
    for (TopTools_MapOfShape::Iterator it(requested); it.More(); it.Next()) {
      const TopoDS_Shape& s = it.Value();
      if (s.ShapeType() < TopAbs_FACE) {
        told_ = false;
      } else if (s.ShapeType() == TopAbs_FACE) {
        faces_.push_back(s.TShape().get());
      } else {
        // A face holds a wire, edge or vertex only if it holds one of its vertices.
        const size_t before = ends_.size();
        if (s.ShapeType() == TopAbs_VERTEX) ends_.push_back(s.TShape().get());
        for (TopExp_Explorer ex(s, TopAbs_VERTEX); ex.More(); ex.Next()) {
          ends_.push_back(ex.Current().TShape().get());
        }
        told_ = told_ && ends_.size() > before;
      }
    }
    std::sort(ends_.begin(), ends_.end());
    std::sort(faces_.begin(), faces_.end());
  }

  // Whether a face, or an edge, met below a shape the reshaping walks surely comes out as it
  // is. An edge is told by what the reshaping has recorded so far (its own rebuilt parts
  // included), a face by the requests: what it records for a face's parts it records for
  // shapes that hold a requested one.
  [[nodiscard]] bool untouched(const TopoDS_Shape& s) const {
    if (s.ShapeType() == TopAbs_FACE) {
      return told_ && !std::binary_search(faces_.begin(), faces_.end(), s.TShape().get()) &&
             !holdsSharedVertex(s, ends_);
    }
    if (s.ShapeType() != TopAbs_EDGE || reshape_.IsRecorded(s)) return false;
    for (TopoDS_Iterator it(s, Standard_False); it.More(); it.Next()) {
      if (reshape_.IsRecorded(it.Value())) return false;
    }
    return true;
  }

 private:
  const BRepTools_ReShape& reshape_;
  bool told_ = true;
  std::vector<const TopoDS_TShape*> ends_, faces_;  // sorted
};

// reshape.Apply(shape) for a solid, shell, face or wire, one level down as the reshaping
// does it (the same new shapes, flags and records), with the parts requests says come out
// as they are taken so instead of being copied and compared.
TopoDS_Shape applyOver(BRepTools_ReShape& reshape, const TopoDS_Shape& shape,
                       const Requests& requests) {
  const TopAbs_ShapeEnum type = shape.ShapeType();
  if ((type != TopAbs_SOLID && type != TopAbs_SHELL && type != TopAbs_FACE &&
       type != TopAbs_WIRE) ||
      reshape.IsRecorded(shape)) {
    return reshape.Apply(shape);
  }
  BRep_Builder builder;
  TopoDS_Shape result = shape.EmptyCopied();
  result.Orientation(TopAbs_FORWARD);
  bool modified = false, empty = true;
  std::vector<TopoDS_Shape> gone, come;  // a shell's faces taken out and put in
  for (TopoDS_Iterator it(shape, Standard_False); it.More(); it.Next()) {
    const TopoDS_Shape& sub = it.Value();
    const TopoDS_Shape now = requests.untouched(sub) ? sub : applyOver(reshape, sub, requests);
    if (now != sub) {
      modified = true;
      gone.push_back(sub);
    }
    if (now.IsNull()) continue;
    empty = false;
    if (now.ShapeType() == sub.ShapeType()) {
      builder.Add(result, now);
      if (now != sub) come.push_back(now);
      continue;
    }
    for (TopoDS_Iterator part(now); part.More(); part.Next()) {
      if (part.Value().ShapeType() != sub.ShapeType()) continue;
      builder.Add(result, part.Value());
      come.push_back(part.Value());
    }
  }
  if (!modified) return shape;
  if (empty && type != TopAbs_FACE) {
    reshape.Remove(shape);
    return TopoDS_Shape();
  }
  if (type == TopAbs_FACE) {
    if (BRep_Tool::NaturalRestriction(TopoDS::Face(shape))) {
      builder.NaturalRestriction(TopoDS::Face(result), Standard_True);
    }
  } else if (type == TopAbs_WIRE) {
    result.Closed(BRep_Tool::IsClosed(result));
  } else if (type == TopAbs_SHELL) {
    result.Closed(closedShellAfter(shape, gone, come, result));
  }
  result.Orientation(shape.Orientation());
  reshape.Replace(shape, result);
  return result;
}

}  // namespace

TopoDS_Shape applyReshaping(BRepTools_ReShape& reshape, const TopoDS_Shape& shape,
                            const TopTools_MapOfShape& requested) {
  return applyOver(reshape, shape, Requests(reshape, requested));
}

EulerEdit::EulerEdit(int bodyTag, const BodyView& view)
    : bodyTag_(bodyTag),
      v_(view),
      reshape_(new BRepTools_ReShape()),
      pcurves_(new BRepTools_ReShape()) {}

LoopUses EulerEdit::usesFrom(int fin) const {
  const LoopRec& loop = v_.loops[v_.fins[fin].loop];
  LoopUses uses;
  for (int k = 0; k < loop.nFins; ++k) {
    const int f = loop.firstFin + (fin - loop.firstFin + k) % loop.nFins;
    uses.push_back(EdgeUse{v_.edges[v_.fins[f].edge].shape, v_.fins[f].positive});
  }
  return uses;
}

void EulerEdit::replace(const TopoDS_Shape& old, const TopoDS_Shape& with,
                        const TopoDS_Shape& primary) {
  reshape_->Replace(old, with);
  requested_.Add(old);
  if (!primary.IsNull()) primary_.Bind(old, primary);
}

void EulerEdit::remove(const TopoDS_Shape& old) {
  reshape_->Remove(old);
  removed_.Add(old);
  requested_.Add(old);
}

TopoDS_Face EulerEdit::faceLike(int fi, const std::vector<int>& dropped,
                                const std::vector<LoopUses>& added,
                                const TopTools_DataMapOfShapeShape& subs, bool keepOthers) const {
  const FaceRec& face = v_.faces[fi];
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face.shape, location);
  BRep_Builder builder;
  TopoDS_Face made;
  builder.MakeFace(made, surface, location, BRep_Tool::Tolerance(face.shape));
  const bool reversed = face.shape.Orientation() == TopAbs_REVERSED;
  if (keepOthers) {
    for (TopoDS_Iterator it(face.shape.Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_WIRE) continue;
      const TopoDS_Wire& wire = TopoDS::Wire(it.Value());
      TopTools_MapOfShape inWire;
      for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) inWire.Add(ex.Current());
      // The kernel's loops this wire holds; a wire holding a dropped one is made again from
      // the others (a seam it had is lost, which only faces being rebuilt anyway meet).
      std::vector<int> loops;
      bool touched = false;
      for (int li = face.firstLoop; li < face.firstLoop + face.nLoops; ++li) {
        const LoopRec& loop = v_.loops[li];
        if (loop.nFins == 0 || !inWire.Contains(v_.fins[loop.firstFin].use)) continue;
        loops.push_back(li);
        touched |= std::find(dropped.begin(), dropped.end(), li) != dropped.end();
      }
      if (touched) {
        for (int li : loops) {
          if (std::find(dropped.begin(), dropped.end(), li) != dropped.end()) continue;
          builder.Add(made, wireOf(usesFrom(v_.loops[li].firstFin), reversed, subs));
        }
        continue;
      }
      bool substituted = false;
      for (TopTools_MapOfShape::Iterator e(inWire); e.More() && !substituted; e.Next()) {
        substituted = subs.IsBound(e.Value());
      }
      if (!substituted) {
        builder.Add(made, wire);
        continue;
      }
      // The same uses in the same order, seams included, with edges substituted.
      TopoDS_Wire copy;
      builder.MakeWire(copy);
      for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
        const TopoDS_Shape& use = e.Value();
        builder.Add(copy, subs.IsBound(use) ? subs(use).Oriented(use.Orientation()) : use);
      }
      copy.Closed(wire.Closed());
      builder.Add(made, copy.Oriented(wire.Orientation()));
    }
  }
  for (const LoopUses& loop : added) builder.Add(made, wireOf(loop, reversed, subs));
  return TopoDS::Face(made.Oriented(face.shape.Orientation()));
}

TopoDS_Edge EulerEdit::provisionalEdge(const TopoDS_Vertex& v0, const TopoDS_Vertex& v1,
                                       const std::vector<int>& faces) const {
  const gp_Pnt p0 = BRep_Tool::Pnt(v0), p1 = BRep_Tool::Pnt(v1);
  const double length = p0.Distance(p1);
  const gp_Dir along = length > Precision::Confusion() ? gp_Dir(gp_Vec(p0, p1)) : gp::DX();
  BRep_Builder builder;
  TopoDS_Edge edge;
  builder.MakeEdge(edge, new Geom_Line(p0, along), Precision::Confusion());
  builder.Add(edge, v0.Oriented(TopAbs_FORWARD));
  builder.Add(edge, v1.Oriented(TopAbs_REVERSED));
  builder.Range(edge, 0.0, length > Precision::Confusion() ? length : 0.0);
  for (int fi : faces) {
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(v_.faces[fi].shape, location);
    if (surface->IsKind(STANDARD_TYPE(Geom_Plane)) && length > Precision::Confusion()) continue;
    const Handle(Geom2d_Curve) pcurve = projected(edge, surface, location);
    if (!pcurve.IsNull())
      builder.UpdateEdge(edge, pcurve, surface, location, Precision::Confusion());
  }
  return edge;
}

void EulerEdit::givePcurve(const TopoDS_Edge& edge, const Handle(Geom_Surface) & surface,
                           const TopLoc_Location& location, const Handle(Geom2d_Curve) & pcurve) {
  if (!pcurve.IsNull()) given_.push_back(GivenPcurve{edge, surface, location, pcurve});
}

TopoDS_Edge EulerEdit::copyEdge(const TopoDS_Edge& edge, const TopoDS_Vertex& start,
                                const TopoDS_Vertex& end) {
  TopoDS_Vertex first, last;
  TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), first, last);
  return ShapeBuild_Edge().CopyReplaceVertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)),
                                               start.IsNull() ? first : start,
                                               end.IsNull() ? last : end);
}

TopoDS_Shape EulerEdit::reshaped(ShapeIndex& touchedShapes, std::vector<TopoDS_Shape>& made) const {
  const TopoDS_Shape& root = v_.root;
  // A solid of shells of faces, none moved or turned within it, and nothing above a face
  // asked for; anything else is reshaped whole.
  bool plain = root.ShapeType() == TopAbs_SOLID && root.Location().IsIdentity() &&
               root.Orientation() == TopAbs_FORWARD;
  for (TopTools_MapOfShape::Iterator it(requested_); plain && it.More(); it.Next()) {
    plain = it.Value().ShapeType() >= TopAbs_FACE;
  }
  // Per shell, which of its faces hold a requested shape. A face holds a requested edge or
  // vertex only if it holds one of their vertices, which its list of vertices tells at once
  // for most faces; a requested face is itself.
  const ShapeSearch search(requested_);
  std::vector<const TopoDS_TShape*> ends, faces;
  bool told = true;
  for (TopTools_MapOfShape::Iterator it(requested_); plain && told && it.More(); it.Next()) {
    const TopoDS_Shape& s = it.Value();
    if (s.ShapeType() == TopAbs_FACE) {
      faces.push_back(s.TShape().get());
      continue;
    }
    const size_t before = ends.size();
    if (s.ShapeType() == TopAbs_VERTEX) ends.push_back(s.TShape().get());
    for (TopExp_Explorer ex(s, TopAbs_VERTEX); ex.More(); ex.Next()) {
      ends.push_back(ex.Current().TShape().get());
    }
    told = ends.size() > before;
  }
  std::sort(ends.begin(), ends.end());
  auto holds = [&](const TopoDS_Shape& face) {
    if (told && std::find(faces.begin(), faces.end(), face.TShape().get()) == faces.end() &&
        !holdsSharedVertex(face, ends)) {
      return false;
    }
    return search.holds(face);
  };
  const Requests requests(*reshape_, requested_);
  std::vector<std::vector<char>> touched;
  bool any = false;
  int nHeld = 0;
  for (TopoDS_Iterator shells(root, Standard_False, Standard_False); plain && shells.More();
       shells.Next()) {
    const TopoDS_Shape& shell = shells.Value();
    plain = shell.ShapeType() == TopAbs_SHELL && shell.Location().IsIdentity() &&
            shell.Orientation() == TopAbs_FORWARD;
    touched.emplace_back();
    for (TopoDS_Iterator it(shell, Standard_False, Standard_False); plain && it.More(); it.Next()) {
      plain = it.Value().ShapeType() == TopAbs_FACE;
      const bool held = plain && holds(it.Value());
      touched.back().push_back(held ? 1 : 0);
      any = any || held;
      nHeld += held ? 1 : 0;
    }
  }
  if (!plain) return reshape_->Apply(root);
  if (!any) return root;
  // Room for what the faces hold, so the index does not grow step by step.
  ShapeIndex held;
  held.reserve(kShapesPerFace * static_cast<size_t>(nHeld));
  std::vector<TopoDS_Shape> rebuiltFaces;
  // The faces the reshaping would leave as they are stay, the others are reshaped one by one
  // as the whole root's reshaping reshapes them, and the shells holding them are made again.
  BRep_Builder builder;
  TopoDS_Shape solid = root.EmptyCopied();
  size_t k = 0;
  for (TopoDS_Iterator shells(root, Standard_False, Standard_False); shells.More();
       shells.Next(), ++k) {
    const TopoDS_Shape& shell = shells.Value();
    const std::vector<char>& faces = touched[k];
    if (std::find(faces.begin(), faces.end(), 1) == faces.end()) {
      builder.Add(solid, shell);
      continue;
    }
    TopoDS_Shape rebuilt = shell.EmptyCopied();
    size_t i = 0;
    bool empty = true;
    std::vector<TopoDS_Shape> gone, come;
    for (TopoDS_Iterator it(shell, Standard_False, Standard_False); it.More(); it.Next(), ++i) {
      if (!faces[i]) {
        builder.Add(rebuilt, it.Value());
        empty = false;
        continue;
      }
      if (const std::vector<TopoDS_Shape>* under = shapesUnder(it.Value())) {
        held.add(it.Value());
        for (const TopoDS_Shape& s : *under) held.add(s);
      } else {
        mapShapes(it.Value(), held);
      }
      gone.push_back(it.Value());
      const TopoDS_Shape face = applyOver(*reshape_, it.Value(), requests);
      if (face.IsNull()) continue;
      if (face.ShapeType() == TopAbs_FACE) {
        builder.Add(rebuilt, face);
        come.push_back(face);
        rebuiltFaces.push_back(face);
        empty = false;
        continue;
      }
      // Pieces, or anything else, go in as the whole reshaping puts them.
      return reshape_->Apply(root);
    }
    if (empty) continue;
    rebuilt.Closed(closedShellAfter(shell, gone, come, rebuilt));
    rebuilt.Orientable(shell.Orientable());
    builder.Add(solid, rebuilt);
  }
  solid.Orientable(root.Orientable());
  solid.Closed(root.Closed());
  solid.Infinite(root.Infinite());
  solid.Convex(root.Convex());
  touchedShapes = std::move(held);
  made = std::move(rebuiltFaces);
  return solid;
}

PK_ERROR_code_t EulerEdit::commit() {
  Built built;
  const PK_ERROR_code_t err = build(built);
  if (err != PK_ERROR_no_errors) return err;
  return replaceBodyShape(bodyTag_, built.root, built.history, &built.notes);
}

PK_ERROR_code_t EulerEdit::build(Built& out) {
  // The shapes of the old root the requests can change: those under the faces reshaped, or
  // all when the root was reshaped whole.
  ShapeIndex old;
  std::vector<TopoDS_Shape> made;
  const TopoDS_Shape root = reshaped(old, made);
  if (root.IsNull()) return PK_ERROR_modeller_failure;
  bool complete = false;
  auto completeOld = [&] {
    if (complete) return;
    old = ShapeIndex();
    mapShapes(v_.root, old);
    complete = true;
  };
  if (old.size() == 0) completeOld();
  // A shape that dies elsewhere.
  for (TopTools_MapOfShape::Iterator it(removed_); !complete && it.More(); it.Next()) {
    if (!old.contains(it.Value())) completeOld();
  }
  auto inOld = [&](const TopoDS_Shape& s) {
    if (old.contains(s)) return true;
    if (complete) return false;
    completeOld();
    return old.contains(s);
  };

  // Every face new to the root needs a curve of each of its edges on its surface; an edge of
  // the old root without one is copied with it, a new edge takes it as it is.
  BRep_Builder builder;
  TopTools_DataMapOfShapeShape copies;
  // Faces new to the root are among those reshaped, when the root was not reshaped whole.
  if (made.empty()) {
    for (TopExp_Explorer fx(root, TopAbs_FACE); fx.More(); fx.Next()) made.push_back(fx.Current());
  }
  for (const TopoDS_Shape& shape : made) {
    const TopoDS_Face& face = TopoDS::Face(shape);
    if (v_.faceIndex(face) >= 0) continue;
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      TopoDS_Edge target = copies.IsBound(edge) ? TopoDS::Edge(copies(edge)) : edge;
      double f = 0, l = 0;
      if (!BRep_Tool::CurveOnSurface(target, surface, location, f, l).IsNull()) continue;
      Handle(Geom2d_Curve) pcurve;
      for (const GivenPcurve& given : given_) {
        if (given.edge.IsSame(edge) && given.surface == surface && given.location.IsEqual(location))
          pcurve = given.pcurve;
      }
      bool outOfWork = false;
      if (pcurve.IsNull()) pcurve = projected(target, surface, location, &outOfWork);
      // A change whose curves cannot be made in the work given fails as a whole.
      if (outOfWork) return PK_ERROR_modeller_failure;
      if (pcurve.IsNull()) continue;
      if (!copies.IsBound(edge) && inOld(edge)) {
        target = TopoDS::Edge(copyEdge(edge, TopoDS_Vertex(), TopoDS_Vertex()));
        copies.Bind(edge, target);
        pcurves_->Replace(edge.Oriented(TopAbs_FORWARD), target);
      }
      builder.UpdateEdge(target, pcurve, surface, location, BRep_Tool::Tolerance(target));
    }
  }
  TopTools_MapOfShape copied;
  for (TopTools_DataMapOfShapeShape::Iterator it(copies); it.More(); it.Next()) {
    copied.Add(it.Key().Oriented(TopAbs_FORWARD));
  }
  // The copies go into every face holding the edge, reshaped or not: a face beyond the
  // reshaped ones (across a copied edge) is made again too, and must pass its tag on.
  if (!copies.IsEmpty()) completeOld();
  const TopoDS_Shape result = copies.IsEmpty() ? root : applyReshaping(*pcurves_, root, copied);
  if (result.IsNull()) return PK_ERROR_modeller_failure;

  auto final = [this](const TopoDS_Shape& s) { return pcurves_->Value(s); };
  Handle(BRepTools_History) history = new BRepTools_History();
  for (int i = 1; i <= old.size(); ++i) {
    const TopoDS_Shape& s = old(i);
    const TopAbs_ShapeEnum type = s.ShapeType();
    if (type != TopAbs_FACE && type != TopAbs_EDGE && type != TopAbs_VERTEX) continue;
    TopoDS_Shape image;
    if (!removed_.Contains(s)) image = primary_.IsBound(s) ? primary_(s) : reshape_->Value(s);
    if (image.IsNull()) {
      history->Remove(s);
      out.removed.push_back(s);
      continue;
    }
    if (image.ShapeType() != type) continue;  // pieces: the history names none of them
    image = final(image);
    if (image.IsSame(s)) continue;
    history->AddModified(s, image);
    out.modified.emplace_back(s, image);
  }
  ChangeNotes notes = this->notes;
  for (auto* list : {&notes.noGeometry, &notes.withGeometry, &notes.shown, &notes.unshown}) {
    for (TopoDS_Shape& s : *list) s = final(s);
  }
  for (auto& [piece, from] : notes.pieces) piece = final(piece);
  out.root = result;
  out.history = history;
  out.notes = std::move(notes);
  return PK_ERROR_no_errors;
}

int EulerEdit::tagOf(const TopoDS_Shape& shape) const {
  return occt::tagOf(bodyTag_, pcurves_->Value(shape));
}

}  // namespace fr::kernel::occt
