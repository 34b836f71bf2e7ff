/*
 * Resets the tolerances of chosen faces of one body, and of their edges, to the modelling
 * library's default. The tags are resolved to shapes of the body's current shape, the whole body
 * is copied, and the work is done on the copied faces. The copy then replaces the body's shape,
 * together with a history that leads from each old subshape to its new one. An error returned
 * before that last step leaves the body as it was.
 */
#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepLib.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <vector>

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_FACE_reset_precision(int n_faces, const PK_FACE_t* faces) {
  return guarded([&] {
    if (n_faces < 0) return PK_ERROR_bad_value;
    if (n_faces == 0) return PK_ERROR_no_errors;
    if (!faces) return PK_ERROR_null_arg;
    int bodyTag = 0;
    std::vector<TopoDS_Shape> shapes;
    for (int i = 0; i < n_faces; ++i) {
      BodyRef ref;
      const PK_ERROR_code_t err = session().resolve(faces[i], Kind::face, ref);
      if (err != PK_ERROR_no_errors) return err;
      // Zero stands for no face seen yet. Later faces must share the first one's body, because a
      // single root is copied and replaced.
      if (bodyTag != 0 && ref.bodyTag != bodyTag) return PK_ERROR_not_in_body;
      bodyTag = ref.bodyTag;
      const FaceRec& face = ref.view->faces[ref.index];
      if (face.surface < 0) return PK_ERROR_no_geometry;
      shapes.push_back(face.shape);
    }
    TopoDS_Shape root;
    PK_ERROR_code_t err = occt::bodyShape(bodyTag, root);
    if (err != PK_ERROR_no_errors) return err;
    // Shapes of the model are never changed in place: the tolerances are set on a copy.
    BRepBuilderAPI_Copy copier(root, Standard_False, Standard_False);
    ShapeFix_ShapeTolerance setter;
    BRep_Builder builder;
    for (const TopoDS_Shape& shape : shapes) {
      const TopoDS_Shape face = copier.ModifiedShape(shape);
      setter.SetTolerance(face, Precision::Confusion());
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        // BRepLib::SameParameter skips an edge that is already flagged, so the flag is cleared to
        // make it recompute the edge.
        builder.SameParameter(edge, Standard_False);
        BRepLib::SameParameter(edge, Precision::Confusion());
      }
    }
    BRepLib::UpdateTolerances(copier.Shape(), Standard_False);
    Handle(BRepTools_History) history = new BRepTools_History();
    // The copy renews every subshape, so untouched ones need a history entry too.
    for (TopAbs_ShapeEnum type : {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
      TopTools_IndexedMapOfShape all;
      TopExp::MapShapes(root, type, all);
      for (int i = 1; i <= all.Extent(); ++i)
        history->AddModified(all(i), copier.ModifiedShape(all(i)));
    }
    return occt::replaceBodyShape(bodyTag, copier.Shape(), history);
  });
}
