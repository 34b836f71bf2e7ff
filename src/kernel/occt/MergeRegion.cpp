#include "kernel/occt/MergeRegion.h"

#include "kernel/occt/RecentShapes.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <array>
#include <cstddef>
#include <utility>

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

}  // namespace

void rememberMerged(const TopoDS_Shape& shape) { mergeRecords().merged.add(shape); }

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

bool mergeRegion(const TopoDS_Shape& before, const TopoDS_Shape& root, TopoDS_Shape& result,
                 Handle(BRepTools_History) & history) {
  if (!plainSolid(root)) return false;
  TopTools_IndexedDataMapOfShapeListOfShape facesOn, edgesAt, facesAt, facesOnBefore,
      edgesAtBefore;
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_EDGE, TopAbs_FACE, facesOn);
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_EDGE, edgesAt);
  TopExp::MapShapesAndUniqueAncestors(root, TopAbs_VERTEX, TopAbs_FACE, facesAt);
  TopExp::MapShapesAndUniqueAncestors(before, TopAbs_EDGE, TopAbs_FACE, facesOnBefore);
  TopExp::MapShapesAndUniqueAncestors(before, TopAbs_VERTEX, TopAbs_EDGE, edgesAtBefore);

  // Only where the change left its mark can anything merge: across an edge that is new or now
  // lies between other surfaces, and at a vertex that is new or meets other edges. The region
  // is every face at such a place.
  TopTools_MapOfShape region;
  auto addFacesAt = [&](const TopoDS_Shape& vertex) {
    for (const TopoDS_Shape& f : facesAt.FindFromKey(vertex)) region.Add(f);
  };
  for (int i = 1; i <= facesOn.Extent(); ++i) {
    const int was = facesOnBefore.FindIndex(facesOn.FindKey(i));
    if (was != 0 && sameSurfaces(facesOn(i), facesOnBefore(was))) continue;
    for (const TopoDS_Shape& f : facesOn(i)) region.Add(f);
    for (TopExp_Explorer v(facesOn.FindKey(i), TopAbs_VERTEX); v.More(); v.Next())
      addFacesAt(v.Current());
  }
  for (int i = 1; i <= edgesAt.Extent(); ++i) {
    const int was = edgesAtBefore.FindIndex(edgesAt.FindKey(i));
    if (was == 0 || !sameShapes(edgesAt(i), edgesAtBefore(was))) addFacesAt(edgesAt.FindKey(i));
  }
  result = root;
  history = new BRepTools_History();
  if (region.IsEmpty()) return true;

  // The region in the root's order.
  BRep_Builder builder;
  TopoDS_Compound piece;
  builder.MakeCompound(piece);
  TopTools_MapOfShape added;
  for (TopExp_Explorer ex(root, TopAbs_FACE); ex.More(); ex.Next()) {
    if (region.Contains(ex.Current()) && added.Add(ex.Current())) builder.Add(piece, ex.Current());
  }
  // Edges and vertices the region shares with the faces outside it stay as they are.
  TopTools_MapOfShape keep;
  auto keepShared = [&](const TopTools_IndexedDataMapOfShapeListOfShape& facesOf) {
    for (int i = 1; i <= facesOf.Extent(); ++i) {
      bool inside = false, outside = false;
      for (const TopoDS_Shape& f : facesOf(i)) (region.Contains(f) ? inside : outside) = true;
      if (inside && outside) keep.Add(facesOf.FindKey(i));
    }
  };
  keepShared(facesAt);
  keepShared(facesOn);

  ShapeUpgrade_UnifySameDomain unifier(piece, Standard_True, Standard_True, Standard_False);
  unifier.SetSafeInputMode(Standard_True);
  unifier.KeepShapes(keep);
  unifier.Build();
  const TopoDS_Shape merged = unifier.Shape();
  if (merged.IsNull()) return false;
  history = unifier.History();
  if (merged.IsSame(piece)) return true;

  // Each region face goes to its image, placed where the first face merged into it stood.
  TopTools_IndexedMapOfShape images;
  TopExp::MapShapes(merged, TopAbs_FACE, images);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  TopTools_MapOfShape placed;
  for (TopoDS_Iterator shells(root); shells.More(); shells.Next()) {
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopoDS_Iterator faces(shells.Value()); faces.More(); faces.Next()) {
      const TopoDS_Shape& face = faces.Value();
      if (!region.Contains(face)) {
        builder.Add(shell, face);
        continue;
      }
      TopoDS_Shape image = face;
      if (history->IsRemoved(face)) continue;
      const TopTools_ListOfShape& modified = history->Modified(face);
      if (!modified.IsEmpty()) image = modified.First();
      const int at = images.FindIndex(image);
      if (at == 0) return false;
      if (!placed.Add(images(at))) continue;
      builder.Add(shell, images(at));
    }
    shell.Closed(shells.Value().Closed());
    shell.Orientation(shells.Value().Orientation());
    builder.Add(solid, shell);
  }
  solid.Orientation(root.Orientation());
  result = solid;
  return true;
}

}  // namespace fr::kernel::occt
