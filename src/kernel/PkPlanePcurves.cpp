#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <BRepLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

using namespace fr::kernel;

namespace {

// The faces whose edges were last given their plane curves. The curves are stored in the
// edges themselves, so a face met again as the same shape (a change of the body kept it as
// it was) has them still, and only the faces a change made need the walk. The faces are
// held, so a freed face's address never passes for one of them.
TopTools_MapOfShape& facesDone() {
  static TopTools_MapOfShape faces;
  return faces;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body) {
  return guarded([&] {
    TopoDS_Shape root;
    const PK_ERROR_code_t err = occt::bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    const TopTools_MapOfShape& done = facesDone();
    TopTools_MapOfShape now;
    for (TopExp_Explorer faces(root, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      if (!now.Add(face) || done.Contains(face)) continue;
      for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
        BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    }
    // Only this body's faces are kept: the next call is most often on its next shape.
    facesDone().Exchange(now);
    return PK_ERROR_no_errors;
  });
}
