// Openings cut out of a planar sheet by adding their boundaries to its face as inner loops.

#include "kernel/fr_kernel_openings.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Modify.h"
#include "kernel/occt/PlaneNormal.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// The one face of a one-face sheet, and its plane (the surface's, face sense not applied).
bool planarFace(PK_BODY_t body, TopoDS_Shape& root, TopoDS_Face& face, gp_Pln& plane) {
  if (wholeBody(body, root) != PK_ERROR_no_errors || root.ShapeType() != TopAbs_SHELL) {
    return false;
  }
  int faces = 0;
  for (TopExp_Explorer it(root, TopAbs_FACE); it.More(); it.Next(), ++faces) {
    face = TopoDS::Face(it.Current());
  }
  if (faces != 1) return false;
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Plane) return false;
  plane = surface.Plane();
  return true;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_SHEET_cut_openings(PK_BODY_t sheet, int n_openings,
                                             const PK_BODY_t* openings) {
  return guarded([&] {
    if (n_openings < 0 || (n_openings > 0 && !openings)) return PK_ERROR_bad_value;
    TopoDS_Shape root;
    TopoDS_Face face;
    gp_Pln plane;
    if (!planarFace(sheet, root, face, plane)) return PK_ERROR_bad_value;
    if (n_openings == 0) return PK_ERROR_no_errors;
    // The face's own, forward, copy takes the new loops; the shapes of the body stay as
    // they are until the change is made.
    TopoDS_Face made = TopoDS::Face(
        BRepBuilderAPI_Copy(face.Oriented(TopAbs_FORWARD), Standard_False, Standard_False).Shape());
    const gp_Dir normal = planeNormal(plane);
    BRep_Builder builder;
    TopTools_ListOfShape added;
    for (int i = 0; i < n_openings; ++i) {
      TopoDS_Shape openingRoot;
      TopoDS_Face opening;
      gp_Pln openingPlane;
      if (openings[i] == sheet || !planarFace(openings[i], openingRoot, opening, openingPlane)) {
        return PK_ERROR_bad_value;
      }
      const gp_Dir openingNormal = planeNormal(openingPlane);
      if (!openingNormal.IsParallel(normal, Precision::Angular()) ||
          plane.Distance(openingPlane.Location()) > Precision::Confusion()) {
        return PK_ERROR_bad_value;
      }
      // The opening's outer loop runs round its surface's normal; an inner loop of the face
      // runs the other way round the face's.
      const TopoDS_Face forward = TopoDS::Face(opening.Oriented(TopAbs_FORWARD));
      const TopoDS_Wire outer = BRepTools::OuterWire(forward);
      int wires = 0;
      for (TopExp_Explorer it(forward, TopAbs_WIRE); it.More(); it.Next()) ++wires;
      if (outer.IsNull() || wires != 1) return PK_ERROR_bad_value;
      TopoDS_Wire loop =
          TopoDS::Wire(BRepBuilderAPI_Copy(outer, Standard_False, Standard_False).Shape());
      if (openingNormal.IsEqual(normal, Precision::Angular())) loop.Reverse();
      for (TopExp_Explorer it(loop, TopAbs_EDGE); it.More(); it.Next()) added.Append(it.Current());
      builder.Add(made, loop);
    }
    BRepLib::BuildPCurveForEdgesOnPlane(added, made);
    // The loops must lie inside the face, clear of its boundary and of one another, and run
    // the right way: the check of the face says so.
    if (!BRepCheck_Analyzer(made).IsValid()) return PK_ERROR_bad_value;
    made.Orientation(face.Orientation());
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    builder.Add(shell, made);
    const TopoDS_Face kept = made;
    return replaceBodyShape(sheet, shell, historyOf(root, [&](const TopoDS_Shape& s) {
                              return s.IsSame(face) ? TopoDS_Shape(kept) : TopoDS_Shape();
                            }));
  });
}
