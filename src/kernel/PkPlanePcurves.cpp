#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <BRepLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body) {
  return guarded([&] {
    TopoDS_Shape root;
    const PK_ERROR_code_t err = occt::bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    for (TopExp_Explorer faces(root, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
        BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    }
    return PK_ERROR_no_errors;
  });
}
