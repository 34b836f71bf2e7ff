#include "kernel/occt/RegionBoolean.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IntTools_Context.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel::occt {

namespace {

// Past this share of the target's faces near the tool, the region saves little.
constexpr double kMostFaces = 0.6;

// The tool's box grows by this share of its diagonal, and by kMarginFloor at least, before
// the target's faces are tested against it.
constexpr double kMarginShare = 0.05;
constexpr double kMarginFloor = 1.0e-4;

TopoDS_Shell onlyShell(const TopoDS_Shape& target) {
  TopoDS_Shell shell;
  if (target.IsNull() || target.ShapeType() != TopAbs_SOLID) return shell;
  int n = 0;
  for (TopoDS_Iterator it(target); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_SHELL) return TopoDS_Shell();
    shell = TopoDS::Shell(it.Value());
    ++n;
  }
  return n == 1 ? shell : TopoDS_Shell();
}

Bnd_Box widenedBox(const TopoDS_Shape& tool) {
  Bnd_Box box;
  BRepBndLib::Add(tool, box, Standard_False);
  if (box.IsVoid()) return box;
  const double margin = std::max(kMarginFloor, kMarginShare * std::sqrt(box.SquareExtent()));
  box.Enlarge(margin);
  return box;
}

// The pieces a face was split into (the face itself when it was not split).
TopTools_ListOfShape piecesOf(const BOPAlgo_Builder& builder, const TopoDS_Shape& face) {
  if (const TopTools_ListOfShape* images = builder.Images().Seek(face)) return *images;
  TopTools_ListOfShape self;
  self.Append(face);
  return self;
}

// Where a point inside the piece lies against the solid; TopAbs_UNKNOWN when no point is
// found.
TopAbs_State stateOf(const TopoDS_Face& piece, const TopoDS_Solid& solid,
                     const Handle(IntTools_Context) & context) {
  gp_Pnt point;
  gp_Pnt2d uv;
  if (BOPTools_AlgoTools3D::PointInFace(piece, point, uv, context) != 0) return TopAbs_UNKNOWN;
  BRepClass3d_SolidClassifier& classifier = context->SolidClassifier(solid);
  classifier.Perform(point, std::max(1.0e-7, BRep_Tool::Tolerance(piece)));
  return classifier.State();
}

// A piece taken to lie the way its original face does.
TopoDS_Shape alignedTo(const TopoDS_Shape& piece, const TopoDS_Shape& original,
                       const Handle(IntTools_Context) & context, bool& failed) {
  int error = 0;
  const bool reverse = BOPTools_AlgoTools::IsSplitToReverse(piece, original, context, &error);
  if (error != 0) failed = true;
  return reverse ? piece.Reversed() : piece;
}

}  // namespace

RegionAnswer regionBoolean(bool unite, const TopoDS_Shape& target, const TopoDS_Shape& tool,
                           TopoDS_Shape& result, Handle(BRepTools_History) & history) {
  const TopoDS_Shell shell = onlyShell(target);
  if (shell.IsNull() || tool.IsNull() || tool.ShapeType() != TopAbs_SOLID) {
    return RegionAnswer::undecided;
  }
  const Bnd_Box near = widenedBox(tool);
  if (near.IsVoid()) return RegionAnswer::undecided;

  // The target's faces in its order, each marked near or far.
  std::vector<TopoDS_Shape> faces;
  std::vector<char> isNear;
  int nNear = 0;
  for (TopExp_Explorer ex(target, TopAbs_FACE); ex.More(); ex.Next()) {
    Bnd_Box box;
    BRepBndLib::Add(ex.Current(), box, Standard_False);
    const bool n = box.IsVoid() || !box.IsOut(near);
    faces.push_back(ex.Current());
    isNear.push_back(n ? 1 : 0);
    nNear += n ? 1 : 0;
  }
  if (nNear == 0 || nNear > kMostFaces * static_cast<double>(faces.size())) {
    return RegionAnswer::undecided;
  }

  BRep_Builder make;
  TopoDS_Compound nearFaces;
  make.MakeCompound(nearFaces);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (isNear[i]) make.Add(nearFaces, faces[i]);
  }
  BOPAlgo_Builder builder;
  builder.AddArgument(nearFaces);
  builder.AddArgument(tool);
  builder.SetNonDestructive(Standard_True);
  builder.SetRunParallel(Standard_False);
  builder.SetGlue(BOPAlgo_GlueShift);
  builder.SetCheckInverted(Standard_False);
  builder.Perform();
  if (builder.HasErrors()) return RegionAnswer::undecided;
  const Handle(IntTools_Context) context = builder.Context();
  const TopoDS_Solid toolSolid = TopoDS::Solid(tool);
  const TopoDS_Solid targetSolid = TopoDS::Solid(target);

  // Pieces of the tool's faces, keyed by shape, with the tool face each came from.
  TopTools_IndexedDataMapOfShapeListOfShape toolPieceOrigin;
  std::vector<TopoDS_Shape> toolFaces;
  for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
    toolFaces.push_back(ex.Current());
    for (const TopoDS_Shape& piece : piecesOf(builder, ex.Current())) {
      TopTools_ListOfShape origin;
      origin.Append(ex.Current());
      if (toolPieceOrigin.Contains(piece)) continue;
      toolPieceOrigin.Add(piece, origin);
    }
  }

  bool failed = false;
  TopoDS_Shell out;
  make.MakeShell(out);
  TopTools_IndexedMapOfShape shared;  // tool pieces lying on the target's boundary
  for (std::size_t i = 0; i < faces.size() && !failed; ++i) {
    if (!isNear[i]) {
      make.Add(out, faces[i]);
      continue;
    }
    for (const TopoDS_Shape& piece : piecesOf(builder, faces[i])) {
      const TopoDS_Shape mine = alignedTo(piece, faces[i], context, failed);
      bool keep = false;
      if (const TopTools_ListOfShape* origin = toolPieceOrigin.Seek(piece)) {
        // On both boundaries: kept once where the two bound material on the same side for
        // a unite, on opposite sides for a subtraction.
        shared.Add(piece);
        const TopoDS_Shape theirs = alignedTo(piece, origin->First(), context, failed);
        const bool sameWay = mine.Orientation() == theirs.Orientation();
        keep = unite ? sameWay : !sameWay;
      } else {
        const TopAbs_State state = stateOf(TopoDS::Face(piece), toolSolid, context);
        if (state != TopAbs_IN && state != TopAbs_OUT) failed = true;
        keep = state == TopAbs_OUT;
      }
      if (keep) make.Add(out, mine);
    }
  }
  for (const TopoDS_Shape& face : toolFaces) {
    if (failed) break;
    for (const TopoDS_Shape& piece : piecesOf(builder, face)) {
      if (shared.Contains(piece)) continue;
      const TopAbs_State state = stateOf(TopoDS::Face(piece), targetSolid, context);
      if (state != TopAbs_IN && state != TopAbs_OUT) {
        failed = true;
        break;
      }
      if (unite ? state != TopAbs_OUT : state != TopAbs_IN) continue;
      const TopoDS_Shape mine = alignedTo(piece, face, context, failed);
      make.Add(out, unite ? mine : mine.Reversed());
    }
  }
  if (failed) return RegionAnswer::undecided;
  out.Closed(Standard_True);
  TopoDS_Solid solid;
  make.MakeSolid(solid);
  make.Add(solid, out);
  result = solid;
  history = builder.History();
  return RegionAnswer::built;
}

}  // namespace fr::kernel::occt
