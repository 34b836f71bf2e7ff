/*
 * Runs booleans and splits through builders that stop before classifying faces when a solid
 * argument's pieces repeat a face. Both Build methods take the same path: reset, check the
 * argument lists, intersect if needed, then give BuildResult a PiecesChecked builder. That builder
 * calls piecesHoldAFaceTwice from FillIn3DParts, once the face images and same-domain pairs it
 * reads are filled in. holdsAFaceTwice makes a similar test on a plain shape, with no builder.
 */
#include "kernel/occt/CheckedBuild.h"

#include <BOPAlgo_BOP.hxx>
#include <BOPAlgo_Splitter.hxx>
#include <BOPDS_DS.hxx>
#include <Message_ProgressScope.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Iterator.hxx>

namespace fr::kernel::occt {

namespace {

// As the library's own operation builds, but with the checked builder.
class CheckedBoolean : public BRepAlgoAPI_BooleanOperation {
 public:
  explicit CheckedBoolean(BOPAlgo_Operation operation) { SetOperation(operation); }

  void Build(const Message_ProgressRange& range = Message_ProgressRange()) override {
    NotDone();
    Clear();
    if (myArguments.IsEmpty() || myTools.IsEmpty()) {
      AddError(new BOPAlgo_AlertTooFewArguments);
      return;
    }
    // Intersecting takes 9 of the 10 progress steps and building the last; with intersections
    // already supplied, building is the single step.
    Message_ProgressScope scope(range, "Boolean operation", myIsIntersectionNeeded ? 10 : 1);
    if (myIsIntersectionNeeded) {
      TopTools_ListOfShape all = myArguments;
      for (const TopoDS_Shape& tool : myTools) all.Append(tool);
      IntersectShapes(all, scope.Next(9));
      if (HasErrors()) return;
    }
    // The local pointer keeps the derived type, since SetTools and SetOperation are not on the
    // base type of myBuilder. myBuilder must be set before BuildResult, which runs it.
    auto* builder = new PiecesChecked<BOPAlgo_BOP>(myAllocator);
    myBuilder = builder;
    builder->SetArguments(myArguments);
    builder->SetTools(myTools);
    builder->SetOperation(myOperation);
    BuildResult(scope.Next(1));
  }
};

}  // namespace

bool holdsAFaceTwice(const TopoDS_Shape& shape) {
  for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next()) {
    // A fresh map for each solid, so a face shared by two solids is no repeat. The map ignores
    // orientation, so a face and its reverse count as one.
    TopTools_MapOfShape faces;
    for (TopExp_Explorer ex(solids.Current(), TopAbs_FACE); ex.More(); ex.Next()) {
      if (!faces.Add(ex.Current())) return true;
    }
  }
  return false;
}

bool piecesHoldAFaceTwice(const BOPDS_DS& data, const TopTools_DataMapOfShapeListOfShape& images,
                          const TopTools_DataMapOfShapeShape& sameDomain) {
  for (Standard_Integer i = 0; i < data.NbSourceShapes(); ++i) {
    const BOPDS_ShapeInfo& info = data.ShapeInfo(i);
    if (info.ShapeType() != TopAbs_SOLID) continue;
    TopTools_MapOfShape held;
    const auto holdAgain = [&held](const TopoDS_Shape& face) { return !held.Add(face); };
    for (TopoDS_Iterator shells(info.Shape()); shells.More(); shells.Next()) {
      if (shells.Value().ShapeType() != TopAbs_SHELL) continue;
      for (TopoDS_Iterator faces(shells.Value()); faces.More(); faces.Next()) {
        const TopoDS_Shape& face = faces.Value();
        // Internal faces are classified apart from the solid's boundary.
        if (face.Orientation() == TopAbs_INTERNAL) continue;
        // Faces that were not split have no images and stand for themselves.
        const TopTools_ListOfShape* pieces = images.Seek(face);
        if (!pieces) {
          if (holdAgain(face)) return true;
          continue;
        }
        for (const TopoDS_Shape& piece : *pieces) {
          // Example: faces A and B of one solid give pieces p1 and p3; if p3 maps to p1, adding p1
          // again reports the repeat.
          const TopoDS_Shape* same = sameDomain.Seek(piece);
          if (holdAgain(same ? *same : piece)) return true;
        }
      }
    }
  }
  return false;
}

std::unique_ptr<BRepAlgoAPI_BooleanOperation> checkedBoolean(BOPAlgo_Operation operation) {
  return std::make_unique<CheckedBoolean>(operation);
}

void CheckedSplitter::Build(const Message_ProgressRange& range) {
  NotDone();
  Clear();
  // Tools may be empty, as arguments can split each other: two arguments alone pass, one alone
  // does not.
  if (myArguments.IsEmpty() || myArguments.Extent() + myTools.Extent() < 2) {
    AddError(new BOPAlgo_AlertTooFewArguments);
    return;
  }
  Message_ProgressScope scope(range, "Splitting", myIsIntersectionNeeded ? 10 : 1);
  if (myIsIntersectionNeeded) {
    TopTools_ListOfShape all = myArguments;
    for (const TopoDS_Shape& tool : myTools) all.Append(tool);
    IntersectShapes(all, scope.Next(9));
    if (HasErrors()) return;
  }
  auto* builder = new PiecesChecked<BOPAlgo_Splitter>(myAllocator);
  myBuilder = builder;
  builder->SetArguments(myArguments);
  builder->SetTools(myTools);
  BuildResult(scope.Next(1));
}

}  // namespace fr::kernel::occt
