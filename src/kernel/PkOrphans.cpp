// Free geometry the library made, and the clean-up that deletes what of it is left over.

#include "kernel/fr_kernel.h"
#include "kernel/ki.h"
#include "kernel/occt/Api.h"

#include <Geom_CartesianPoint.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

using namespace fr::kernel;

namespace {

// Whether a geometry object belongs to an orphan class: any geometry, or one class of curve,
// surface or point.
bool ofClass(const Handle(Standard_Transient) & object, int entityClass) {
  const Handle(Geom_Geometry) geom = Handle(Geom_Geometry)::DownCast(object);
  if (geom.IsNull()) return false;
  if (entityClass == KI_class_geometry) return true;
  if (entityClass == PK_CLASS_point) return geom->IsKind(STANDARD_TYPE(Geom_CartesianPoint));
  return geometryClass(geom) == entityClass;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_begin_library_scope() {
  return guarded([] {
    session().openLibraryScope();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_end_library_scope() {
  return guarded(
      [] { return session().closeLibraryScope() ? PK_ERROR_no_errors : PK_ERROR_bad_value; });
}

PK_ERROR_code_t FR_KERNEL_is_library_scope(PK_LOGICAL_t* open) {
  return guarded([&] {
    if (!open) return PK_ERROR_null_arg;
    *open = session().libraryScope() ? PK_LOGICAL_true : PK_LOGICAL_false;
    return PK_ERROR_no_errors;
  });
}

void DLORPH(int entity_class, int /*scope*/, int* n_deleted, int* ifail) {
  reported(ifail, [&] {
    const int deleted =
        session().deleteLibraryGeometry([entity_class](const Handle(Standard_Transient) & object) {
          return ofClass(object, entity_class);
        });
    if (n_deleted) *n_deleted = deleted;
    return PK_ERROR_no_errors;
  });
}
