#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <BRepLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

using namespace fr::kernel;

namespace {

// The faces, as placed, whose edges were given their curves by the last call. A face met
// again as it was holds the same edges, which hold those curves still; the core calls this
// after every fill, when all but the faces round the fill are as they were.
TopTools_MapOfShape& facesDone() {
  static TopTools_MapOfShape done;
  return done;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body) {
  return guarded([&] {
    TopoDS_Shape root;
    const PK_ERROR_code_t err = occt::bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    TopTools_MapOfShape& done = facesDone();
    TopTools_MapOfShape now;
    for (TopExp_Explorer faces(root, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      if (!now.Add(face) || done.Contains(face)) continue;
      for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
        BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    }
    done.Exchange(now);
    return PK_ERROR_no_errors;
  });
}
