// Writing bodies as a STEP file, safely: the file is written in full beside the target and
// renamed over it, so a failed write leaves any existing file as it was.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/PartIO.h"

#include <string>

using namespace fr::kernel;

PK_ERROR_code_t FR_KERNEL_transmit_step(int n_parts, const PK_PART_t* parts,
                                        const char* file_name) {
  return guarded([&] {
    if (!parts || !file_name) return PK_ERROR_null_arg;
    if (n_parts < 1) return PK_ERROR_bad_value;
    TopoDS_Shape shape;
    const PK_ERROR_code_t err = partsShape(n_parts, parts, shape);
    return err != PK_ERROR_no_errors ? err : writeStep(shape, file_name);
  });
}
