#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"

#include <TopoDS_Shape.hxx>

#include <vector>

using namespace fr::kernel;

namespace {

bool HasAllGeometry(const BodyView& view) {
  for (const FaceRec& f : view.faces) {
    if (f.surface < 0) return false;
  }
  for (const EdgeRec& e : view.edges) {
    if (e.curve < 0) return false;
  }
  for (const VertexRec& v : view.vertices) {
    if (!v.hasPoint) return false;
  }
  return true;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_PMARK_goto_keeping(PK_PMARK_t pmark, int n_bodies,
                                             const PK_BODY_t* bodies, PK_BODY_t* kept) {
  return guarded([&] {
    if (n_bodies < 0) return PK_ERROR_bad_value;
    if (n_bodies > 0 && (!bodies || !kept)) return PK_ERROR_null_arg;
    EntityRef mark;
    PK_ERROR_code_t err = session().lookup(pmark, Kind::pmark, mark);
    if (err != PK_ERROR_no_errors) return err;
    // Shapes are never changed in place, so holding the roots keeps the bodies as they are
    // now whatever going back does to the session.
    std::vector<TopoDS_Shape> roots;
    for (int i = 0; i < n_bodies; ++i) {
      BodyRef ref;
      err = session().resolve(bodies[i], Kind::body, ref);
      if (err != PK_ERROR_no_errors) return err;
      if (!HasAllGeometry(*ref.view)) return PK_ERROR_no_geometry;
      TopoDS_Shape root;
      err = occt::bodyShape(bodies[i], root);
      if (err != PK_ERROR_no_errors) return err;
      roots.push_back(root);
    }
    std::vector<int> brought, modified, vanished;
    session().gotoMark(pmark, brought, modified, vanished);
    // The model has gone back; a body that cannot be made again is reported as null rather
    // than undoing that.
    for (int i = 0; i < n_bodies; ++i) {
      PK_BODY_t body = 0;
      if (occt::adoptShape(roots[static_cast<std::size_t>(i)], body) != PK_ERROR_no_errors) {
        body = 0;
      }
      kept[i] = body;
    }
    return PK_ERROR_no_errors;
  });
}
