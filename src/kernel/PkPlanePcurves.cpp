#include "kernel/fr_pcurves.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/PlanePcurves.h"

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body) {
  return guarded([&] {
    TopoDS_Shape root;
    const PK_ERROR_code_t err = occt::bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    (void)occt::storePlanePcurves(root);
    return PK_ERROR_no_errors;
  });
}
