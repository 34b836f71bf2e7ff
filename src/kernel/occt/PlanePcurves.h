#pragma once

// Curves in a plane's parameters stored on the edges of planar faces. The modelling library
// projects an edge onto the plane afresh at every ask when the edge holds no such curve, and
// its booleans, classifiers and integrations ask thousands of times. A stored curve is
// exactly that projection, so storing it changes no answer. Shapes never change in place,
// so a curve once stored stays right for as long as its edge lives.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

// Gives each edge of a planar face of shape its curve in that face's plane where it has none;
// for shapes no mark holds yet (a read, a copy) or a body whose marks may see them stored.
// The number of curves stored; each edge and face given one is added to added when given.
int storePlanePcurves(const TopoDS_Shape& shape,
                      std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* added = nullptr);

// The same for one face (nothing when it is not planar).
int storeFacePlanePcurves(const TopoDS_Face& face,
                          std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* added = nullptr);

// The same for the edges of one loop of face, as the face holds it.
int storeLoopPlanePcurves(const TopoDS_Face& face, const TopoDS_Shape& loop);

// The same for some edges of face only: those made for it, beside edges of a body.
int storeEdgesPlanePcurves(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges);

}  // namespace fr::kernel::occt
