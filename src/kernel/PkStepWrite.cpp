// Writing bodies as a STEP file, safely: the file is written in full beside the target and
// renamed over it, so a failed write leaves any existing file as it was.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/PartIO.h"
#include "kernel/occt/Session.h"

#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace fr::kernel;

namespace {

PK_ERROR_code_t writeStep(const TopoDS_Shape& shape, const std::string& path) {
  if (!acceptableFileName(path)) return PK_ERROR_bad_file_name;
  static const bool initialised = [] {
    // The STEP controller fills static tables on first use and never frees them.
    LeakCheckPause pause;
    STEPControl_Controller::Init();
    STEPControl_Writer first;
    return true;
  }();
  (void)initialised;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return PK_ERROR_file_write_failed;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  bool ok = false;
  try {
    STEPControl_Writer writer;
    // Set after the writer exists: its defaults replace values set before. Shapes are in
    // metres; the file says millimetres, as machined parts are usually drawn.
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    Interface_Static::SetCVal("write.step.unit", "MM");
    {
      // The translator loses a small array for every direction it writes (a fault of
      // OpenCASCADE 7.6's writer, a few dozen bytes per placement); nothing of ours is
      // allocated inside.
      LeakCheckPause pause;
      ok = writer.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone;
    }
    ok = ok && writer.Write(temp.c_str()) == IFSelect_RetDone;
  } catch (...) {
    std::remove(temp.c_str());
    throw;
  }
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return PK_ERROR_file_write_failed;
  }
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t FR_KERNEL_transmit_step(int n_parts, const PK_PART_t* parts,
                                        const char* file_name) {
  return guarded([&] {
    if (!parts || !file_name) return PK_ERROR_null_arg;
    if (n_parts < 1) return PK_ERROR_bad_value;
    std::vector<TopoDS_Shape> roots;
    for (int i = 0; i < n_parts; ++i) {
      EntityRef ref;
      const PK_ERROR_code_t err = session().lookup(parts[i], Kind::body, ref);
      if (err != PK_ERROR_no_errors) return err;
      roots.push_back(session().body(parts[i])->view->root);
    }
    if (roots.size() == 1) return writeStep(roots.front(), file_name);
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& root : roots) builder.Add(compound, root);
    return writeStep(compound, file_name);
  });
}
