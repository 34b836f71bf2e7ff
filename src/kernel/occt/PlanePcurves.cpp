/*
 * Walks the edges of a face, a loop or a list and writes onto each its curve in the face's plane
 * where none is stored. The entry points all end in storeIn and differ in the part they have it
 * explore; a whole shape is taken face by face. The curves go into the edges themselves, so every
 * shape sharing an edge sees them.
 */
#include "kernel/occt/PlanePcurves.h"

#include "kernel/occt/GeomQuery.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace fr::kernel::occt {

namespace {

// Stores the curves of the edges of part, the face or one of its loops.
int storeIn(const TopoDS_Face& face, const TopoDS_Shape& part,
            std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* added) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  // A plane trimmed (as some files give one) is a plane to the library too.
  if (surface.IsNull() || !untrimmed(surface)->IsKind(STANDARD_TYPE(Geom_Plane))) return 0;
  int stored = 0;
  BRep_Builder builder;
  for (TopExp_Explorer edges(part, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    Handle(Geom2d_Curve) curve;
    Standard_Boolean missing = Standard_False;
    BRepLib::BuildPCurveForEdgeOnPlane(edge, face, curve, missing);
    // Set only where the library computed a curve the edge does not hold, so an edge it can give
    // none for is passed over, and one met twice in a face is counted once.
    if (!missing) continue;
    // The edge's own tolerance is passed back, so storing the curve does not loosen it.
    builder.UpdateEdge(edge, curve, face, BRep_Tool::Tolerance(edge));
    if (added) added->emplace_back(edge, face);
    ++stored;
  }
  return stored;
}

}  // namespace

int storeFacePlanePcurves(const TopoDS_Face& face,
                          std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* added) {
  return storeIn(face, face, added);
}

int storeLoopPlanePcurves(const TopoDS_Face& face, const TopoDS_Shape& loop) {
  return storeIn(face, loop, nullptr);
}

int storeEdgesPlanePcurves(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges) {
  int stored = 0;
  for (const TopoDS_Edge& edge : edges) stored += storeIn(face, edge, nullptr);
  return stored;
}

int storePlanePcurves(const TopoDS_Shape& shape,
                      std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* added) {
  if (shape.IsNull()) return 0;
  int stored = 0;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
    stored += storeFacePlanePcurves(TopoDS::Face(faces.Current()), added);
  return stored;
}

}  // namespace fr::kernel::occt
