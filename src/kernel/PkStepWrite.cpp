// Writing bodies as a STEP file, safely: the file is written in full beside the target and
// renamed over it, so a failed write leaves any existing file as it was.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/PartIO.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>

#include <string>

using namespace fr::kernel;

namespace {

PK_ERROR_code_t writeStep(const TopoDS_Shape& shape, const std::string& path) {
  initialiseStep();
  return writeThroughTemp(path, [&](const std::string& temp) {
    STEPControl_Writer writer;
    // Set after the writer exists: its defaults replace values set before. Shapes are in
    // metres; the file says millimetres, as machined parts are usually drawn.
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    Interface_Static::SetCVal("write.step.unit", "MM");
    bool ok = false;
    {
      // The translator loses a small array for every direction it writes (a fault of
      // OpenCASCADE 7.6's writer, a few dozen bytes per placement); nothing of ours is
      // allocated inside.
      LeakCheckPause pause;
      ok = writer.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone;
    }
    return ok && writer.Write(temp.c_str()) == IFSelect_RetDone;
  });
}

}  // namespace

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
