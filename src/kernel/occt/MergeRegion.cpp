#include "kernel/occt/MergeRegion.h"

#include "kernel/occt/Budget.h"
#include "kernel/occt/FaceArea.h"
#include "kernel/occt/RecentShapes.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Conic.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeBuild_Edge.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_DataMapOfShapeListOfShape.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_SequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

namespace {

// A few recent shapes are enough: a chain of changes on one body hands its result on. The
// shapes are held, so a freed shape's address never passes for a remembered one.
struct MergeRecords {
  RecentShapes merged;
  std::array<std::pair<TopoDS_Shape, TopoDS_Shape>, 4> changes;  // after, before
  std::size_t nextChange = 0;
};

MergeRecords& mergeRecords() {
  static MergeRecords r;
  return r;
}

bool knownMerged(const TopoDS_Shape& shape) { return mergeRecords().merged.contains(shape); }

// A solid whose shells hold faces only.
bool plainSolid(const TopoDS_Shape& root) {
  if (root.IsNull() || root.ShapeType() != TopAbs_SOLID) return false;
  for (TopoDS_Iterator shells(root); shells.More(); shells.Next()) {
    if (shells.Value().ShapeType() != TopAbs_SHELL) return false;
    for (TopoDS_Iterator faces(shells.Value()); faces.More(); faces.Next()) {
      if (faces.Value().ShapeType() != TopAbs_FACE) return false;
    }
  }
  return true;
}

// The same shapes, each list holding each once.
bool sameShapes(const TopTools_ListOfShape& a, const TopTools_ListOfShape& b) {
  if (a.Extent() != b.Extent()) return false;
  for (const TopoDS_Shape& x : a) {
    bool found = false;
    for (const TopoDS_Shape& y : b) found = found || x.IsSame(y);
    if (!found) return false;
  }
  return true;
}

// The faces lie on the same surfaces, placed alike (each face's surface counted once).
bool sameSurfaces(const TopTools_ListOfShape& a, const TopTools_ListOfShape& b) {
  if (a.Extent() != b.Extent()) return false;
  auto surfaceOf = [](const TopoDS_Shape& face, TopLoc_Location& location) {
    return BRep_Tool::Surface(TopoDS::Face(face), location);
  };
  for (const TopoDS_Shape& x : a) {
    TopLoc_Location lx;
    const Handle(Geom_Surface) sx = surfaceOf(x, lx);
    bool found = false;
    for (const TopoDS_Shape& y : b) {
      TopLoc_Location ly;
      found = found || (surfaceOf(y, ly) == sx && ly.IsEqual(lx));
    }
    if (!found) return false;
  }
  return true;
}

// Round some edges and vertices, the keys: the faces on each edge, and the edges and faces
// at each vertex, each listed once. facesAt has the keys of edgesAt, in the same order.
struct Around {
  TopTools_IndexedDataMapOfShapeListOfShape facesOn, edgesAt, facesAt;
};

// Round every edge and vertex of a shape: the faces on each, each listed once.
struct RootMaps {
  TopTools_IndexedDataMapOfShapeListOfShape facesOn, facesAt;
};

void addOnce(TopTools_ListOfShape& list, const TopoDS_Shape& shape) {
  for (const TopoDS_Shape& s : list)
    if (s.IsSame(shape)) return;
  list.Append(shape);
}

// Adds what face holds round the keys to out, which has the keys of keys in the same order.
void gather(const TopoDS_Shape& face, const Around& keys, Around& out) {
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Shape& edge = e.Current();
    const int on = keys.facesOn.FindIndex(edge);
    if (on != 0) addOnce(out.facesOn.ChangeFromIndex(on), face);
    for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
      const int at = keys.edgesAt.FindIndex(v.Value());
      if (at == 0) continue;
      addOnce(out.edgesAt.ChangeFromIndex(at), edge);
      addOnce(out.facesAt.ChangeFromIndex(at), face);
    }
  }
}

// What root holds, and before held, round the edges and vertices of root's new faces (those
// not in before); an empty list where before held nothing. Only there can the change have
// left its mark: an edge or vertex all of whose faces were kept has the same edges and faces
// round it as before.
void aroundNewFaces(const TopoDS_Shape& before, const TopoDS_Shape& root, Around& now, Around& was,
                    TopTools_IndexedMapOfShape& oldFaces, MergeTrace* trace) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(before, TopAbs_FACE, oldFaces);
  TopExp::MapShapes(root, TopAbs_FACE, faces);
  Around keys;
  for (int i = 1; i <= faces.Extent(); ++i) {
    if (oldFaces.Contains(faces(i))) continue;
    for (TopExp_Explorer e(faces(i), TopAbs_EDGE); e.More(); e.Next()) {
      if (keys.facesOn.Contains(e.Current())) continue;
      keys.facesOn.Add(e.Current(), TopTools_ListOfShape());
    }
    for (TopExp_Explorer v(faces(i), TopAbs_VERTEX); v.More(); v.Next()) {
      if (keys.edgesAt.Contains(v.Current())) continue;
      keys.edgesAt.Add(v.Current(), TopTools_ListOfShape());
      keys.facesAt.Add(v.Current(), TopTools_ListOfShape());
    }
  }
  now = keys;
  was = keys;
  if (keys.facesOn.IsEmpty()) return;
  for (int i = 1; i <= faces.Extent(); ++i) gather(faces(i), keys, now);
  // Before, the same places lay on the kept faces found round them now, and on the faces
  // the change took away.
  TopTools_MapOfShape kept;
  auto gatherKept = [&](const TopTools_IndexedDataMapOfShapeListOfShape& map) {
    for (int i = 1; i <= map.Extent(); ++i) {
      for (const TopoDS_Shape& f : map(i)) {
        const int at = oldFaces.FindIndex(f);
        if (at != 0 && kept.Add(f)) gather(oldFaces(at), keys, was);
      }
    }
  };
  gatherKept(now.facesOn);
  gatherKept(now.facesAt);
  for (int i = 1; i <= oldFaces.Extent(); ++i) {
    if (faces.Contains(oldFaces(i))) continue;
    gather(oldFaces(i), keys, was);
    if (trace) trace->gone.push_back(oldFaces(i));
  }
}

// The plane a face lies on, placed, with its normal turned to the face's outside; false when
// the face is not on a plane.
bool facePlane(const TopoDS_Face& face, gp_Pln& plane) {
  TopLoc_Location location;
  const Handle(Geom_Plane) surface =
      Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location));
  if (surface.IsNull()) return false;
  plane = surface->Pln().Transformed(location.Transformation());
  if (face.Orientation() == TopAbs_REVERSED) plane.SetAxis(plane.Axis().Reversed());
  return true;
}

// Whether two faces lie on one plane and face the same way. Far stricter than the unifier's
// own test, so that a pair passing it is one the unifier merges.
bool samePlaneSameSide(const TopoDS_Face& a, const TopoDS_Face& b) {
  gp_Pln pa, pb;
  if (!facePlane(a, pa) || !facePlane(b, pb)) return false;
  const gp_Dir& na = pa.Axis().Direction();
  const gp_Dir& nb = pb.Axis().Direction();
  return na.Dot(nb) > 0 && na.Angle(nb) < 0.5 * Precision::Angular() &&
         pa.Distance(pb.Location()) < 0.01 * Precision::Confusion() &&
         pb.Distance(pa.Location()) < 0.01 * Precision::Confusion();
}

// A region face that only closes a hole of its neighbour: one loop, each edge of it lying
// between the face and that neighbour, which has a hole bounded by exactly these edges, whose
// vertices meet no other edge, on the same plane facing the same way. Merging the two is
// taking that hole out of the neighbour.
struct Cap {
  TopoDS_Shape face;
  TopoDS_Shape holder;
  TopoDS_Shape hole;  // the holder's loop
};

bool capOf(const TopoDS_Shape& face, const TopTools_IndexedDataMapOfShapeListOfShape& facesOn,
           const TopTools_IndexedDataMapOfShapeListOfShape& edgesAt, Cap& cap) {
  TopoDS_Iterator loops(face);
  if (!loops.More()) return false;
  const TopoDS_Shape loop = loops.Value();
  loops.Next();
  if (loops.More() || loop.ShapeType() != TopAbs_WIRE) return false;
  TopTools_MapOfShape edges;
  TopoDS_Shape holder;
  for (TopoDS_Iterator e(loop); e.More(); e.Next()) {
    const TopoDS_Shape& edge = e.Value();
    if (edge.ShapeType() != TopAbs_EDGE || BRep_Tool::Degenerated(TopoDS::Edge(edge)) ||
        !edges.Add(edge))
      return false;
    const int at = facesOn.FindIndex(edge);
    if (at == 0 || facesOn(at).Extent() != 2) return false;
    const TopoDS_Shape& other =
        facesOn(at).First().IsSame(face) ? facesOn(at).Last() : facesOn(at).First();
    if (other.IsSame(face) || (!holder.IsNull() && !other.IsSame(holder))) return false;
    holder = other;
  }
  if (holder.IsNull()) return false;
  TopoDS_Shape hole;
  for (TopoDS_Iterator w(holder); w.More() && hole.IsNull(); w.Next()) {
    int n = 0;
    bool all = true;
    for (TopoDS_Iterator e(w.Value()); e.More() && all; e.Next(), ++n)
      all = edges.Contains(e.Value());
    if (all && n == edges.Extent()) hole = w.Value();
  }
  if (hole.IsNull()) return false;
  for (TopExp_Explorer v(hole, TopAbs_VERTEX); v.More(); v.Next()) {
    const int at = edgesAt.FindIndex(v.Current());
    if (at == 0) return false;
    for (const TopoDS_Shape& edge : edgesAt(at))
      if (!edges.Contains(edge)) return false;
  }
  const TopoDS_Face& holderFace = TopoDS::Face(holder);
  if (!samePlaneSameSide(TopoDS::Face(face), holderFace) ||
      BRepTools::OuterWire(holderFace).IsSame(hole))
    return false;
  cap = Cap{face, holder, hole};
  return true;
}

// When every face of the region is a cap or the holder of caps, each holder loses the holes
// its caps close and the caps go: what the unifier makes of such a region, with every other
// loop, edge and vertex left as it is. images gets the new holders; false when the region is
// anything else.
bool mergeCaps(const TopTools_IndexedMapOfShape& region,
               const TopTools_IndexedDataMapOfShapeListOfShape& facesOn,
               const TopTools_IndexedDataMapOfShapeListOfShape& edgesAt,
               TopTools_IndexedMapOfShape& images, TopTools_DataMapOfShapeShape& imageOf,
               Handle(BRepTools_History) & history) {
  std::vector<Cap> caps;
  TopTools_MapOfShape covered;
  for (int i = 1; i <= region.Extent(); ++i) {
    Cap cap;
    if (!capOf(region(i), facesOn, edgesAt, cap)) continue;
    caps.push_back(cap);
    covered.Add(cap.face);
    covered.Add(cap.holder);
  }
  if (caps.empty() || covered.Extent() != region.Extent()) return false;
  for (int i = 1; i <= region.Extent(); ++i)
    if (!covered.Contains(region(i))) return false;
  // The holes each holder loses, holders in the region's order (images follows it).
  TopTools_IndexedDataMapOfShapeListOfShape holesOf;
  for (const Cap& cap : caps) {
    const int at = holesOf.FindIndex(cap.holder);
    if (at == 0) {
      TopTools_ListOfShape holes;
      holes.Append(cap.hole);
      holesOf.Add(cap.holder, holes);
    } else {
      holesOf(at).Append(cap.hole);
    }
  }
  // A cap has one loop and a holder at least two, so no face should be both.
  for (const Cap& cap : caps)
    if (holesOf.Contains(cap.face)) return false;

  BRep_Builder builder;
  history = new BRepTools_History();
  for (int i = 1; i <= holesOf.Extent(); ++i) {
    const TopoDS_Shape& holder = holesOf.FindKey(i);
    TopTools_MapOfShape holes;
    for (const TopoDS_Shape& hole : holesOf(i)) holes.Add(hole);
    // The copy keeps the holder's surface, place, sense and tolerance; the loops are added
    // under the same sense, so each is stored as the holder stored it.
    TopoDS_Shape merged = holder.EmptyCopied();
    for (TopoDS_Iterator w(holder); w.More(); w.Next())
      if (!holes.Contains(w.Value())) builder.Add(merged, w.Value());
    images.Add(merged);
    imageOf.Bind(holder, merged);
    history->AddModified(holder, merged);
  }
  // Of faces merged into one, the largest keeps its tag. A holder clearly larger than each
  // of its caps is the only face its image comes from, so that choice is made without
  // measuring the holder, which may have many holes; the caps are simply removed.
  std::vector<char> larger(holesOf.Extent() + 1, 1);
  for (int i = 1; i <= holesOf.Extent(); ++i) {
    double holderLow = 0.0, holderHigh = 0.0;
    if (!faceAreaBounds(TopoDS::Face(holesOf.FindKey(i)), holderLow, holderHigh)) larger[i] = 0;
    for (const Cap& cap : caps) {
      double capLow = 0.0, capHigh = 0.0;
      if (larger[i] && cap.holder.IsSame(holesOf.FindKey(i)) &&
          (!faceAreaBounds(TopoDS::Face(cap.face), capLow, capHigh) ||
           !(holderLow > 1.001 * capHigh)))
        larger[i] = 0;
    }
  }
  for (const Cap& cap : caps) {
    const int holder = holesOf.FindIndex(cap.holder);
    imageOf.Bind(cap.face, images(holder));
    if (larger[holder])
      history->Remove(cap.face);
    else
      history->AddModified(cap.face, images(holder));
    for (TopExp_Explorer e(cap.hole, TopAbs_EDGE); e.More(); e.Next()) history->Remove(e.Current());
    for (TopExp_Explorer v(cap.hole, TopAbs_VERTEX); v.More(); v.Next())
      history->Remove(v.Current());
  }
  return true;
}

// What the history made of shape, each of shape's type, as the session reads it: a modified
// image of another type stands for the shapes of shape's type in it.
void imagesOf(const Handle(BRepTools_History) & history, const TopoDS_Shape& shape,
              TopTools_ListOfShape& out) {
  for (const TopoDS_Shape& image : history->Modified(shape)) {
    if (image.ShapeType() == shape.ShapeType()) {
      out.Append(image);
      continue;
    }
    for (TopExp_Explorer ex(image, shape.ShapeType()); ex.More(); ex.Next())
      out.Append(ex.Current());
  }
}

// Whether two faces may lie on one surface as the unifier sees it: loose, so that any pair it
// merges passes. Surfaces other than planes and cylinders pass when of one kind.
bool maySameSurface(const TopoDS_Face& a, const TopoDS_Face& b) {
  if (a.IsSame(b)) return false;
  TopLoc_Location la, lb;
  Handle(Geom_Surface) sa = BRep_Tool::Surface(a, la);
  Handle(Geom_Surface) sb = BRep_Tool::Surface(b, lb);
  if (sa.IsNull() || sb.IsNull()) return true;
  if (sa == sb) return true;
  auto basis = [](Handle(Geom_Surface) s) {
    while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
      s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
    return s;
  };
  sa = basis(sa);
  sb = basis(sb);
  if (sa == sb) return true;
  // Flat faces merge only when flat and parallel to the library's precision: flat and
  // parallel here allow a hundred and a thousand times that.
  const double angle = 1e-3, distance = 1e-2, flat = 1e-5, parallel = 1e-9;
  // A spline surface merges only where both are flat and parallel: the unifier's other tests
  // want two elementary surfaces, or two round about an axis, and it takes no spline for
  // either. Flatness is judged as it judges it; the distance apart is left out, as it leaves
  // it out for planes not exactly parallel.
  if (sa->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
      sb->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) {
    const GeomLib_IsPlanarSurface flatA(sa, flat), flatB(sb, flat);
    if (!flatA.IsPlanar() || !flatB.IsPlanar()) return false;
    const gp_Dir na = flatA.Plan().Transformed(la.Transformation()).Axis().Direction();
    const gp_Dir nb = flatB.Plan().Transformed(lb.Transformation()).Axis().Direction();
    return na.IsParallel(nb, parallel);
  }
  if (sa->DynamicType() != sb->DynamicType()) {
    auto elementary = [](const Handle(Geom_Surface) & s) {
      return s->IsKind(STANDARD_TYPE(Geom_ElementarySurface));
    };
    return !elementary(sa) || !elementary(sb);
  }
  if (sa->IsKind(STANDARD_TYPE(Geom_Plane))) {
    const gp_Pln pa = Handle(Geom_Plane)::DownCast(sa)->Pln().Transformed(la.Transformation());
    const gp_Pln pb = Handle(Geom_Plane)::DownCast(sb)->Pln().Transformed(lb.Transformation());
    const gp_Dir& na = pa.Axis().Direction();
    const gp_Dir& nb = pb.Axis().Direction();
    return na.IsParallel(nb, parallel) && pa.Distance(pb.Location()) < distance;
  }
  if (sa->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) {
    const gp_Cylinder ca =
        Handle(Geom_CylindricalSurface)::DownCast(sa)->Cylinder().Transformed(la.Transformation());
    const gp_Cylinder cb =
        Handle(Geom_CylindricalSurface)::DownCast(sb)->Cylinder().Transformed(lb.Transformation());
    const gp_Lin axis(ca.Axis());
    return std::abs(ca.Radius() - cb.Radius()) < distance &&
           std::abs(ca.Axis().Direction().Dot(cb.Axis().Direction())) > std::cos(angle) &&
           axis.Distance(cb.Location()) < distance;
  }
  return true;
}

// Whether two edges may lie on one curve as the unifier sees it, as loose as maySameSurface.
bool maySameCurve(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  double f = 0.0, l = 0.0;
  TopLoc_Location la, lb;
  Handle(Geom_Curve) ca = BRep_Tool::Curve(a, la, f, l);
  Handle(Geom_Curve) cb = BRep_Tool::Curve(b, lb, f, l);
  if (ca.IsNull() || cb.IsNull() || ca == cb) return true;
  auto basis = [](Handle(Geom_Curve) c) {
    while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
    return c;
  };
  ca = basis(ca);
  cb = basis(cb);
  if (ca->DynamicType() == cb->DynamicType()) return true;
  auto conic = [](const Handle(Geom_Curve) & c) {
    return c->IsKind(STANDARD_TYPE(Geom_Line)) || c->IsKind(STANDARD_TYPE(Geom_Conic));
  };
  return !conic(ca) || !conic(cb);
}

// Whether the unifier, given the region's faces with the edges and vertices they share with
// root's other faces kept, may merge anything: two of them may lie on one surface across an
// edge, or two edges may lie on one curve at a vertex only the region's faces hold. By the
// same loose tests as the whole merge, so false only where it would leave the region as is.
// facesOnSome holds root's faces on some of its edges.
bool mayMergeIn(const TopoDS_Shape& root, const TopTools_MapOfShape& region,
                const TopTools_IndexedDataMapOfShapeListOfShape& facesOnSome) {
  // Most often the change's own edges answer, without mapping the region.
  for (int i = 1; i <= facesOnSome.Extent(); ++i) {
    const TopTools_ListOfShape& faces = facesOnSome(i);
    if (faces.Extent() == 2 && region.Contains(faces.First()) && region.Contains(faces.Last()) &&
        maySameSurface(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last())))
      return true;
  }
  BRep_Builder builder;
  TopoDS_Compound piece;
  builder.MakeCompound(piece);
  for (TopTools_MapOfShape::Iterator it(region); it.More(); it.Next())
    builder.Add(piece, it.Value());
  TopTools_IndexedDataMapOfShapeListOfShape facesOn, edgesAt;
  TopExp::MapShapesAndUniqueAncestors(piece, TopAbs_EDGE, TopAbs_FACE, facesOn);
  for (int i = 1; i <= facesOn.Extent(); ++i) {
    const TopTools_ListOfShape& faces = facesOn(i);
    if (faces.Extent() > 2) return true;
    if (faces.Extent() == 2 &&
        maySameSurface(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last())))
      return true;
  }
  // A vertex on a face outside the region is kept, and so are its edges as they meet there.
  TopExp::MapShapesAndUniqueAncestors(piece, TopAbs_VERTEX, TopAbs_EDGE, edgesAt);
  TopTools_IndexedDataMapOfShapeListOfShape facesAt;
  for (int i = 1; i <= edgesAt.Extent(); ++i) {
    const TopTools_ListOfShape& edges = edgesAt(i);
    if (edges.Extent() != 2 ||
        !maySameCurve(TopoDS::Edge(edges.First()), TopoDS::Edge(edges.Last())))
      continue;
    if (facesAt.IsEmpty())
      TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_FACE, facesAt);
    const int at = facesAt.FindIndex(edgesAt.FindKey(i));
    if (at == 0) return true;
    bool kept = false;
    for (const TopoDS_Shape& f : facesAt(at)) kept = kept || !region.Contains(f);
    if (!kept) return true;
  }
  return false;
}

// The unifier's state its edge merge works on. An explicit instantiation may name private
// members; the friend it defines hands each one out.
template <typename Tag, typename Tag::type Member>
struct UnifierMember {
  friend typename Tag::type memberOf(Tag) { return Member; }
};
#define FR_UNIFIER_MEMBER(TAG, TYPE, NAME)             \
  struct TAG {                                         \
    using type = TYPE ShapeUpgrade_UnifySameDomain::*; \
    friend type memberOf(TAG);                         \
  };                                                   \
  template struct UnifierMember<TAG, &ShapeUpgrade_UnifySameDomain::NAME>
FR_UNIFIER_MEMBER(UnifierContext, Handle(ShapeBuild_ReShape), myContext);
FR_UNIFIER_MEMBER(UnifierShape, TopoDS_Shape, myShape);
FR_UNIFIER_MEMBER(UnifierInitShape, TopoDS_Shape, myInitShape);
FR_UNIFIER_MEMBER(UnifierKeep, TopTools_MapOfShape, myKeepShapes);
FR_UNIFIER_MEMBER(UnifierEdgeFaces, TopTools_IndexedDataMapOfShapeListOfShape, myEFmap);
#undef FR_UNIFIER_MEMBER

// The unifier in safe input mode merging faces and then edges, as its Build does, but leaving
// alone the plane faces whose edges merged: there its repair of each such face checks every
// edge's pcurve by projecting it again, and a run of lines or arcs joined into one on a plane
// leaves it nothing to repair.
class PlaneSparingUnifier : public ShapeUpgrade_UnifySameDomain {
 public:
  explicit PlaneSparingUnifier(const TopoDS_Shape& shape)
      : ShapeUpgrade_UnifySameDomain(shape, Standard_True, Standard_True, Standard_False) {
    SetSafeInputMode(Standard_True);
  }

  void build() {
    TopExp::MapShapesAndAncestors(this->*memberOf(UnifierInitShape{}), TopAbs_EDGE, TopAbs_FACE,
                                  this->*memberOf(UnifierEdgeFaces{}));
    UnifyFaces();
    unifyEdges();
    FillHistory();
  }

 private:
  // A plane face whose loops are lines and arcs, each listed edge to edge round the loop: what
  // the repair would leave as it is. It reorders a loop listed otherwise.
  static bool plainPlaneFace(const TopoDS_Face& face) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    while (!surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
      surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
    if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;
    for (TopoDS_Iterator loops(face, Standard_False); loops.More(); loops.Next()) {
      const TopoDS_Shape& loop = loops.Value();
      if (loop.ShapeType() != TopAbs_WIRE || loop.Orientation() != TopAbs_FORWARD) return false;
      TopoDS_Vertex first, last;
      for (TopoDS_Iterator e(loop, Standard_False); e.More(); e.Next()) {
        if (e.Value().ShapeType() != TopAbs_EDGE) return false;
        const TopoDS_Edge& edge = TopoDS::Edge(e.Value());
        const TopAbs_Orientation orientation = edge.Orientation();
        if ((orientation != TopAbs_FORWARD && orientation != TopAbs_REVERSED) ||
            BRep_Tool::Degenerated(edge))
          return false;
        double from = 0.0, to = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, from, to);
        while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
          curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
        if (curve.IsNull() || (!curve->IsKind(STANDARD_TYPE(Geom_Line)) &&
                               !curve->IsKind(STANDARD_TYPE(Geom_Circle))))
          return false;
        const TopoDS_Vertex start = TopExp::FirstVertex(edge, Standard_True);
        const TopoDS_Vertex end = TopExp::LastVertex(edge, Standard_True);
        if (start.IsNull() || end.IsNull()) return false;
        if (first.IsNull())
          first = start;
        else if (!start.IsSame(last))
          return false;
        last = end;
      }
      if (first.IsNull() || !last.IsSame(first)) return false;
    }
    return true;
  }

  // The context applied to shape, as its Apply does, less the copy Apply makes of every shape
  // it looks at before it knows whether anything in it changed: here a shape is copied only
  // once something in it has. The same replacements are recorded in the same order.
  static TopoDS_Shape apply(const Handle(ShapeBuild_ReShape) & context, const TopoDS_Shape& shape) {
    if (shape.IsNull()) return shape;
    const TopoDS_Shape replaced = context->Value(shape);
    if (replaced.IsNull()) return replaced;
    const bool other =
        context->ModeConsiderLocation() ? !replaced.IsPartner(shape) : !replaced.IsSame(shape);
    if (other) return apply(context, replaced);
    const TopAbs_ShapeEnum type = shape.ShapeType();
    if (type == TopAbs_VERTEX || type == TopAbs_SHAPE) return shape;
    TopTools_ListOfShape parts;
    bool modified = false;
    for (TopoDS_Iterator it(shape, Standard_False); it.More(); it.Next()) {
      const TopoDS_Shape part = apply(context, it.Value());
      if (part != it.Value()) modified = true;
      parts.Append(part);
    }
    if (!modified) return shape;
    BRep_Builder builder;
    TopoDS_Shape result = shape.EmptyCopied();
    result.Orientation(TopAbs_FORWARD);
    TopoDS_Iterator it(shape, Standard_False);
    for (const TopoDS_Shape& part : parts) {
      const TopoDS_Shape& was = it.Value();
      it.Next();
      if (part.IsNull()) continue;
      if (type == TopAbs_COMPOUND || part.ShapeType() == was.ShapeType()) {
        builder.Add(result, part);
        continue;
      }
      for (TopoDS_Iterator sub(part); sub.More(); sub.Next())
        if (sub.Value().ShapeType() == was.ShapeType()) builder.Add(result, sub.Value());
    }
    if (type == TopAbs_EDGE)
      ShapeBuild_Edge().CopyRanges(TopoDS::Edge(result), TopoDS::Edge(shape));
    else if (type == TopAbs_WIRE || type == TopAbs_SHELL)
      result.Closed(BRep_Tool::IsClosed(result));
    result.Orientation(shape.Orientation());
    context->Replace(shape, result);
    return result;
  }

  void unifyEdges() {
    Handle(ShapeBuild_ReShape)& context = this->*memberOf(UnifierContext{});
    TopoDS_Shape& shape = this->*memberOf(UnifierShape{});
    TopTools_MapOfShape& keep = this->*memberOf(UnifierKeep{});
    const TopoDS_Shape res = apply(context, shape);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces, vertexEdges, vertexFaces;
    TopExp::MapShapesAndAncestors(res, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    TopExp::MapShapesAndUniqueAncestors(res, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
    TopExp::MapShapesAndUniqueAncestors(res, TopAbs_VERTEX, TopAbs_FACE, vertexFaces);
    // Kept shapes follow what the face merge made of them (added after the walk: what they
    // became has nothing more to follow).
    TopTools_ListOfShape followed;
    for (TopTools_MapOfShape::Iterator it(keep); it.More(); it.Next()) {
      const TopoDS_Shape now = apply(context, it.Value());
      if (!now.IsSame(it.Value())) followed.Append(now);
    }
    for (const TopoDS_Shape& now : followed) keep.Add(now);
    TopTools_SequenceOfShape edges;
    for (int i = 1; i <= edgeFaces.Extent(); ++i) edges.Append(edgeFaces.FindKey(i));
    // Vertices two edges of the sequence meet at that more edges meet, or that are kept.
    ShapeAnalysis_Edge analysis;
    TopTools_SequenceOfShape twice;
    TopTools_MapOfShape seen, shared;
    for (int k = 1; k <= edges.Length(); ++k) {
      const TopoDS_Vertex v1 = analysis.FirstVertex(TopoDS::Edge(edges(k)));
      const TopoDS_Vertex v2 = analysis.LastVertex(TopoDS::Edge(edges(k)));
      if (!seen.Add(v1)) twice.Append(v1);
      if (!seen.Add(v2)) twice.Append(v2);
    }
    for (int k = 1; k <= twice.Length(); ++k) {
      if (vertexEdges.FindFromKey(twice(k)).Extent() > 2 || keep.Contains(twice(k)))
        shared.Add(twice(k));
    }
    const bool merged = MergeSeq(edges, vertexFaces, shared);
    TopTools_IndexedMapOfShape changed;
    for (int i = 1; merged && i <= edgeFaces.Extent(); ++i) {
      if (!context->IsRecorded(edgeFaces.FindKey(i))) continue;
      for (const TopoDS_Shape& f : edgeFaces(i)) changed.Add(f);
    }
    const double precision = Precision::Confusion();
    for (int i = 1; i <= changed.Extent(); ++i) {
      const TopoDS_Face face = TopoDS::Face(apply(context, changed(i)));
      if (face.IsNull() || plainPlaneFace(face)) continue;
      ShapeFix_Face fix(face);
      fix.SetContext(context);
      fix.SetPrecision(precision);
      fix.SetMinTolerance(precision);
      fix.SetMaxTolerance(std::max(1.0, precision * 1000.0));
      fix.FixOrientationMode() = 0;
      fix.FixAddNaturalBoundMode() = 0;
      fix.FixIntersectingWiresMode() = 0;
      fix.FixLoopWiresMode() = 0;
      fix.FixSplitFaceMode() = 0;
      fix.FixPeriodicDegeneratedMode() = 0;
      const Handle(ShapeFix_Wire) fixWire = fix.FixWireTool();
      fixWire->FixSelfIntersectionMode() = 0;
      fixWire->FixNonAdjacentIntersectingEdgesMode() = 0;
      fixWire->FixLackingMode() = 0;
      fixWire->FixNotchedEdgesMode() = 0;
      fixWire->ModifyTopologyMode() = Standard_False;
      fixWire->ModifyRemoveLoopMode() = 0;
      fixWire->FixGapsByRangesMode() = Standard_False;
      fixWire->FixSmallMode() = 0;
      fix.Perform();
      context->Replace(face, fix.Face());
    }
    if (!changed.IsEmpty()) {
      TopoDS_Shape res1 = apply(context, res);
      bool reshelled = false;
      for (TopExp_Explorer shells(res1, TopAbs_SHELL); shells.More(); shells.Next()) {
        const TopoDS_Shell shell = TopoDS::Shell(shells.Current());
        Handle(ShapeFix_Shell) fixShell = new ShapeFix_Shell();
        fixShell->FixFaceOrientation(shell);
        const TopoDS_Shape fixed = fixShell->Shell();
        if (fixed.IsSame(shell)) continue;
        context->Replace(shell, fixed);
        reshelled = true;
      }
      if (reshelled) res1 = apply(context, res1);
      context->Replace(shape, res1);
    }
    shape = apply(context, shape);
  }
};

// The faces of the region, merged among themselves (by taking out holes their caps close, when
// around is given and the region is only caps and holders, else by the unifier) with the
// edges and vertices they share with the other faces of root kept, and root with each region
// face replaced by its image, placed where the first face merged into it stood. result is
// root when nothing merged. maps, when given, are root's faces on each edge and at each
// vertex. edgesMerged, when given, says whether the unifier joined edges. False when the
// unifier failed, or (with strict) changed a shape shared with a face outside the region.
// alsoKeep, when given, are edges and vertices of the region kept too.
bool unifyAndPlace(const TopoDS_Shape& root, const TopTools_MapOfShape& region,
                   const RootMaps* maps, const Around* around, TopoDS_Shape& result,
                   Handle(BRepTools_History) & history, MergeTrace* trace,
                   const TopTools_IndexedMapOfShape& oldFaces, bool strict = false,
                   bool* edgesMerged = nullptr, const TopTools_MapOfShape* alsoKeep = nullptr) {
  result = root;
  history = new BRepTools_History();
  if (edgesMerged) *edgesMerged = false;
  if (region.IsEmpty()) return true;
  // The region in the root's order.
  TopTools_IndexedMapOfShape ordered;
  for (TopExp_Explorer ex(root, TopAbs_FACE); ex.More(); ex.Next()) {
    if (region.Contains(ex.Current())) ordered.Add(ex.Current());
  }
  TopTools_IndexedMapOfShape images;
  TopTools_DataMapOfShapeShape imageOf;  // region faces to what they became; none when gone
  if (!around || !mergeCaps(ordered, around->facesOn, around->edgesAt, images, imageOf, history)) {
    BRep_Builder builder;
    TopoDS_Compound piece;
    builder.MakeCompound(piece);
    for (int i = 1; i <= ordered.Extent(); ++i) builder.Add(piece, ordered(i));
    // Edges and vertices the region shares with the faces outside it stay as they are.
    RootMaps own;
    if (!maps) {
      TopExp::MapShapesAndUniqueAncestors(root, TopAbs_EDGE, TopAbs_FACE, own.facesOn);
      TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_FACE, own.facesAt);
      maps = &own;
    }
    TopTools_MapOfShape shared;
    auto keepShared = [&](const TopTools_IndexedDataMapOfShapeListOfShape& facesOf) {
      for (int i = 1; i <= facesOf.Extent(); ++i) {
        bool inside = false, outside = false;
        for (const TopoDS_Shape& f : facesOf(i)) (region.Contains(f) ? inside : outside) = true;
        if (inside && outside) shared.Add(facesOf.FindKey(i));
      }
    };
    keepShared(maps->facesAt);
    keepShared(maps->facesOn);
    TopTools_MapOfShape keep = shared;
    if (alsoKeep) {
      for (TopTools_MapOfShape::Iterator it(*alsoKeep); it.More(); it.Next()) keep.Add(it.Value());
    }

    // The unifier reports no progress; a watchdog stands in for a budget.
    Budget budget(workFor(piece));
    const IsolatedWork work = [keep](const TopoDS_Shape& copy, const CopyOf& copyOf,
                                     const Message_ProgressRange&, TopoDS_Shape& made,
                                     Handle(BRepTools_History) & trace) {
      const TopTools_MapOfShape kept = copiesOf(keep, copyOf);
      PlaneSparingUnifier unifier(copy);
      unifier.KeepShapes(kept);
      unifier.build();
      made = unifier.Shape();
      trace = unifier.History();
      return true;
    };
    TopoDS_Shape merged;
    if (!runIsolated(piece, budget, work, merged, history) || merged.IsNull()) return false;
    if (merged.IsSame(piece)) return true;
    if (strict) {
      // A repair of a shared edge or vertex would reach faces outside the region too.
      for (TopTools_MapOfShape::Iterator it(shared); it.More(); it.Next()) {
        if (history->IsRemoved(it.Value()) || !history->Modified(it.Value()).IsEmpty())
          return false;
      }
    }
    if (edgesMerged) {
      // Edges joined: some new edge comes from two or more of the region's.
      TopTools_IndexedMapOfShape edges;
      for (int i = 1; i <= ordered.Extent(); ++i) TopExp::MapShapes(ordered(i), TopAbs_EDGE, edges);
      TopTools_MapOfShape seen;
      for (int i = 1; i <= edges.Extent() && !*edgesMerged; ++i) {
        for (const TopoDS_Shape& image : history->Modified(edges(i))) {
          if (image.ShapeType() == TopAbs_EDGE && !seen.Add(image)) *edgesMerged = true;
        }
      }
    }
    TopExp::MapShapes(merged, TopAbs_FACE, images);
    for (int i = 1; i <= ordered.Extent(); ++i) {
      const TopoDS_Shape& face = ordered(i);
      if (history->IsRemoved(face)) continue;
      const TopTools_ListOfShape& modified = history->Modified(face);
      imageOf.Bind(face, modified.IsEmpty() ? face : modified.First());
    }
  }

  // Each region face goes to its image, placed where the first face merged into it stood.
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  TopTools_MapOfShape placed;
  // Shells and faces go in as root holds them, each turned as within its holder; the region's
  // images come turned as root shows them, through solid and shell, and are turned back. A
  // shell turned round (as some files hold theirs) would else come out inside out.
  for (TopoDS_Iterator shells(root, Standard_False); shells.More(); shells.Next()) {
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    const TopAbs_Orientation through =
        TopAbs::Compose(shells.Value().Orientation(), root.Orientation());
    for (TopoDS_Iterator faces(shells.Value(), Standard_False); faces.More(); faces.Next()) {
      const TopoDS_Shape& face = faces.Value();
      if (!region.Contains(face)) {
        builder.Add(shell, face);
        continue;
      }
      if (!imageOf.IsBound(face)) continue;
      const int at = images.FindIndex(imageOf.Find(face));
      if (at == 0) return false;
      if (!placed.Add(images(at))) continue;
      builder.Add(shell, images(at).Composed(through));
    }
    shell.Closed(shells.Value().Closed());
    shell.Orientation(shells.Value().Orientation());
    builder.Add(solid, shell);
  }
  solid.Orientation(root.Orientation());
  result = solid;
  for (int i = 1; trace && i <= ordered.Extent(); ++i) {
    const TopoDS_Shape& face = ordered(i);
    if (imageOf.IsBound(face) && imageOf.Find(face).IsSame(face)) continue;
    trace->merging.push_back(face);
    if (oldFaces.Contains(face)) trace->keptMerging.push_back(face);
  }
  return true;
}

}  // namespace

void rememberMerged(const TopoDS_Shape& shape) { mergeRecords().merged.add(shape); }

bool isMerged(const TopoDS_Shape& shape) { return !shape.IsNull() && knownMerged(shape); }

void rememberChangeOfMerged(const TopoDS_Shape& before, const TopoDS_Shape& after) {
  if (after.IsNull() || !knownMerged(before)) return;
  MergeRecords& r = mergeRecords();
  r.changes[r.nextChange] = {after, before};
  r.nextChange = (r.nextChange + 1) % r.changes.size();
}

TopoDS_Shape mergedOrigin(const TopoDS_Shape& root) {
  if (root.IsNull()) return TopoDS_Shape();
  for (const auto& change : mergeRecords().changes) {
    if (change.first.IsEqual(root) && knownMerged(change.second)) return change.second;
  }
  return TopoDS_Shape();
}

bool composeMergeHistory(const Handle(BRepTools_History) & first,
                         const Handle(BRepTools_History) & second, const MergeTrace& trace,
                         Handle(BRepTools_History) & composite) {
  if (first.IsNull() || second.IsNull()) return false;
  // A face kept as it was keeps every shape in it: only shapes on the faces a change took
  // away can it have touched.
  const std::vector<TopoDS_Shape>& changed = trace.gone;
  const std::vector<TopoDS_Shape>& merging = trace.merging;
  const std::vector<TopoDS_Shape>& keptMerging = trace.keptMerging;
  // By type (face, edge, vertex): the shapes on the faces each change took away, and those
  // of before the merge found as they were.
  std::array<TopTools_IndexedMapOfShape, 3> shapesOf, mergedOf;
  std::array<TopTools_MapOfShape, 3> sameOf;
  auto walk = [](const std::vector<TopoDS_Shape>& faces, auto& into) {
    for (const TopoDS_Shape& face : faces) {
      into[0].Add(face);
      for (TopoDS_Iterator w(face); w.More(); w.Next()) {
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) {
          if (!into[1].Add(e.Value()) || e.Value().ShapeType() != TopAbs_EDGE) continue;
          for (TopoDS_Iterator v(e.Value()); v.More(); v.Next()) into[2].Add(v.Value());
        }
      }
    }
  };
  walk(changed, shapesOf);
  walk(merging, mergedOf);
  walk(keptMerging, sameOf);
  Handle(BRepTools_History) out = new BRepTools_History();
  TopTools_ListOfShape firstImages, secondImages, last;
  for (int type = 0; type < 3; ++type) {
    const TopTools_IndexedMapOfShape& shapes = shapesOf[type];
    const TopTools_IndexedMapOfShape& merged = mergedOf[type];
    TopTools_MapOfShape& same = sameOf[type];  // shapes of before in middle as they were
    // Shapes of middle the merge takes, by the other shapes of before they came from.
    TopTools_DataMapOfShapeListOfShape origins;
    auto follow = [&](const TopoDS_Shape& m) {
      secondImages.Clear();
      if (!second->IsRemoved(m)) imagesOf(second, m, secondImages);
      if (secondImages.IsEmpty() && !second->IsRemoved(m)) secondImages.Append(m);
    };
    for (int i = 1; i <= shapes.Extent(); ++i) {
      const TopoDS_Shape& shape = shapes(i);
      if (first->IsRemoved(shape)) {
        out->Remove(shape);
        continue;
      }
      firstImages.Clear();
      imagesOf(first, shape, firstImages);
      if (firstImages.IsEmpty()) {
        same.Add(shape);
        continue;
      }
      last.Clear();
      for (const TopoDS_Shape& m : firstImages) {
        // A split piece's tag is settled among the pieces before the merge, not after it.
        if (!merged.Contains(m)) {
          addOnce(last, m);
          continue;
        }
        if (firstImages.Extent() > 1) return false;
        if (!origins.IsBound(m)) origins.Bind(m, TopTools_ListOfShape());
        origins.ChangeFind(m).Append(shape);
        follow(m);
        for (const TopoDS_Shape& image : secondImages) addOnce(last, image);
      }
      if (last.IsEmpty()) out->Remove(shape);
      for (const TopoDS_Shape& image : last)
        if (!image.IsSame(shape)) out->AddModified(shape, image);
    }
    // Of several shapes merged into one, the largest keeps its tag, measured as they were
    // after the first change: only shapes of before kept as they were measure the same
    // either way, and a new shape of the first change merged away counts too.
    TopTools_DataMapOfShapeListOfShape sources;
    for (int i = 1; i <= merged.Extent(); ++i) {
      const TopoDS_Shape& m = merged(i);
      follow(m);
      if (same.Contains(m)) {
        if (secondImages.IsEmpty()) out->Remove(m);
        for (const TopoDS_Shape& image : secondImages)
          if (!image.IsSame(m)) out->AddModified(m, image);
      }
      for (const TopoDS_Shape& image : secondImages) {
        if (image.IsSame(m)) continue;
        if (!sources.IsBound(image)) sources.Bind(image, TopTools_ListOfShape());
        addOnce(sources.ChangeFind(image), m);
      }
    }
    for (TopTools_DataMapOfShapeListOfShape::Iterator it(sources); it.More(); it.Next()) {
      if (it.Value().Extent() < 2) continue;
      for (const TopoDS_Shape& m : it.Value())
        if (!same.Contains(m) || origins.IsBound(m)) return false;
    }
  }
  composite = out;
  return true;
}

bool mergeRegion(const TopoDS_Shape& before, const TopoDS_Shape& root, TopoDS_Shape& result,
                 Handle(BRepTools_History) & history, MergeTrace* trace) {
  if (!plainSolid(root)) return false;
  Around now, was;
  TopTools_IndexedMapOfShape oldFaces;
  if (trace) *trace = MergeTrace{};
  aroundNewFaces(before, root, now, was, oldFaces, trace);
  const TopTools_IndexedDataMapOfShapeListOfShape& facesOn = now.facesOn;
  const TopTools_IndexedDataMapOfShapeListOfShape& edgesAt = now.edgesAt;
  const TopTools_IndexedDataMapOfShapeListOfShape& facesAt = now.facesAt;

  // Only where the change left its mark can anything merge: across an edge that is new or now
  // lies between other surfaces, and at a vertex that is new or meets other edges. The region
  // is every face at such a place.
  TopTools_MapOfShape region;
  auto addFacesAt = [&](const TopoDS_Shape& vertex) {
    for (const TopoDS_Shape& f : facesAt.FindFromKey(vertex)) region.Add(f);
  };
  for (int i = 1; i <= facesOn.Extent(); ++i) {
    if (!was.facesOn(i).IsEmpty() && sameSurfaces(facesOn(i), was.facesOn(i))) continue;
    for (const TopoDS_Shape& f : facesOn(i)) region.Add(f);
    for (TopExp_Explorer v(facesOn.FindKey(i), TopAbs_VERTEX); v.More(); v.Next())
      addFacesAt(v.Current());
  }
  for (int i = 1; i <= edgesAt.Extent(); ++i) {
    if (was.edgesAt(i).IsEmpty() || !sameShapes(edgesAt(i), was.edgesAt(i)))
      addFacesAt(edgesAt.FindKey(i));
  }
  result = root;
  history = new BRepTools_History();
  if (region.IsEmpty() || !mayMergeIn(root, region, now.facesOn)) return true;

  return unifyAndPlace(root, region, nullptr, &now, result, history, trace, oldFaces);
}

bool mergeAtEdges(const TopoDS_Shape& root, const std::vector<TopoDS_Shape>& edges,
                  TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  if (!plainSolid(root)) return false;
  RootMaps maps;
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_EDGE, TopAbs_FACE, maps.facesOn);
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_FACE, maps.facesAt);
  TopTools_IndexedDataMapOfShapeListOfShape edgesAt;
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_EDGE, edgesAt);
  // The faces at each edge, and at its ends: joining the edges there makes new vertices at the
  // far ends of the joined run, and so remakes every edge and face at those too.
  TopTools_MapOfShape region, free;
  const auto addFacesAt = [&](const TopoDS_Shape& vertex) {
    const int at = maps.facesAt.FindIndex(vertex);
    if (at != 0) {
      for (const TopoDS_Shape& f : maps.facesAt(at)) region.Add(f);
    }
  };
  for (const TopoDS_Shape& edge : edges) {
    const int on = edge.IsNull() ? 0 : maps.facesOn.FindIndex(edge);
    if (on == 0) continue;
    free.Add(edge);
    for (const TopoDS_Shape& f : maps.facesOn(on)) region.Add(f);
    for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
      free.Add(v.Value());
      const int at = edgesAt.FindIndex(v.Value());
      if (at == 0) continue;
      for (const TopoDS_Shape& e : edgesAt(at)) {
        for (TopoDS_Iterator far(e); far.More(); far.Next()) addFacesAt(far.Value());
      }
    }
  }
  // Within those faces every other edge and vertex stays, as it does merging one at a time.
  TopTools_MapOfShape keep;
  for (TopTools_MapOfShape::Iterator it(region); it.More(); it.Next()) {
    for (TopExp_Explorer ex(it.Value(), TopAbs_EDGE); ex.More(); ex.Next()) {
      if (!free.Contains(ex.Current())) keep.Add(ex.Current());
    }
    for (TopExp_Explorer ex(it.Value(), TopAbs_VERTEX); ex.More(); ex.Next()) {
      if (!free.Contains(ex.Current())) keep.Add(ex.Current());
    }
  }
  const TopTools_IndexedMapOfShape none;
  return unifyAndPlace(root, region, &maps, nullptr, result, history, nullptr, none, false, nullptr,
                       &keep);
}

bool mergeWhole(const TopoDS_Shape& root, TopoDS_Shape& result,
                Handle(BRepTools_History) & history, const TopTools_MapOfShape* keep) {
  if (!plainSolid(root)) return false;
  RootMaps maps;
  TopTools_IndexedDataMapOfShapeListOfShape edgesAt;
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_EDGE, TopAbs_FACE, maps.facesOn);
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_FACE, maps.facesAt);
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_EDGE, edgesAt);
  TopTools_MapOfShape region;
  // Joining edges makes new vertices at the ends of the joined run, and so remakes every edge
  // and face at them: the faces at a vertex go with those at the far ends of its edges.
  auto addFacesAt = [&](const TopoDS_Shape& vertex) {
    for (const TopoDS_Shape& edge : edgesAt.FindFromKey(vertex)) {
      for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
        for (const TopoDS_Shape& f : maps.facesAt.FindFromKey(v.Value())) region.Add(f);
      }
    }
  };
  // Two faces may merge across their edge, and so may the edges at its ends once it goes.
  for (int i = 1; i <= maps.facesOn.Extent(); ++i) {
    const TopTools_ListOfShape& faces = maps.facesOn(i);
    if (faces.Extent() > 2) return false;
    if (faces.Extent() < 2 ||
        !maySameSurface(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last())))
      continue;
    region.Add(faces.First());
    region.Add(faces.Last());
    for (TopExp_Explorer v(maps.facesOn.FindKey(i), TopAbs_VERTEX); v.More(); v.Next())
      addFacesAt(v.Current());
  }
  // Two edges may merge at a vertex no other edge meets.
  for (int i = 1; i <= edgesAt.Extent(); ++i) {
    const TopTools_ListOfShape& edges = edgesAt(i);
    if (edges.Extent() == 2 &&
        maySameCurve(TopoDS::Edge(edges.First()), TopoDS::Edge(edges.Last())))
      addFacesAt(edgesAt.FindKey(i));
  }
  bool edgesMerged = false;
  const TopTools_IndexedMapOfShape none;
  if (!unifyAndPlace(root, region, &maps, nullptr, result, history, nullptr, none, true,
                     &edgesMerged, keep))
    return false;
  if (!edgesMerged) return true;
  // After joining edges the unifier settles the shells' faces again, which may reorder them;
  // so does this, on the same faces in the same order.
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  for (TopoDS_Iterator shells(result, Standard_False); shells.More(); shells.Next()) {
    TopoDS_Shell shell = TopoDS::Shell(shells.Value());
    shell.Compose(result.Orientation());
    ShapeFix_Shell fix;
    fix.FixFaceOrientation(shell);
    TopoDS_Shape fixed = fix.Shell();
    if (fixed.IsNull() || fixed.ShapeType() != TopAbs_SHELL) return false;
    if (fixed.IsSame(shell)) fixed = shell;
    fixed.Compose(result.Orientation());
    builder.Add(solid, fixed);
  }
  solid.Orientation(result.Orientation());
  result = solid;
  return true;
}

}  // namespace fr::kernel::occt
