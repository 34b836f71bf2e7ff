#include "kernel/occt/PartIO.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/BrepCheck.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/FaceNames.h"
#include "kernel/occt/StepCheck.h"
#include "kernel/pk_session.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepShape_Face.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fr::kernel {
namespace {

// Sewing closes gaps up to a micrometre, far below any feature of a machined part.
constexpr double kSewingTolerance = 1.0e-6;

TopoDS_Shell wrap(const TopoDS_Shape& face) {
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  builder.Add(shell, face);
  return shell;
}

// Sews faces and returns the resulting shells (a face left alone becomes one too). A sewn
// face keeps the name of the face it was made from.
void sewFaces(const std::vector<TopoDS_Shape>& faces, std::vector<TopoDS_Shape>& bodies,
              FaceNames* names) {
  if (faces.empty()) return;
  BRepBuilderAPI_Sewing sewing(kSewingTolerance);
  TopTools_ListOfShape added;
  for (const TopoDS_Shape& face : faces) {
    sewing.Add(face);
    added.Append(face);
  }
  if (!fr::kernel::occt::sewWithin(sewing, fr::kernel::occt::workFor(added))) return;
  if (names && !names->IsEmpty()) {
    for (const TopoDS_Shape& face : faces) {
      const std::string* name = names->Seek(faceNameKey(face));
      if (name && sewing.IsModified(face)) {
        const TopoDS_Shape& sewnFace = sewing.Modified(face);
        if (!sewnFace.IsNull()) names->Bind(faceNameKey(sewnFace), std::string(*name));
      }
    }
  }
  const TopoDS_Shape sewn = sewing.SewedShape();
  if (sewn.IsNull()) return;
  TopTools_IndexedMapOfShape inShell;
  for (TopExp_Explorer ex(sewn, TopAbs_SHELL); ex.More(); ex.Next()) {
    bodies.push_back(ex.Current());
    TopExp::MapShapes(ex.Current(), TopAbs_FACE, inShell);
  }
  for (TopExp_Explorer ex(sewn, TopAbs_FACE); ex.More(); ex.Next()) {
    if (!inShell.Contains(ex.Current())) bodies.push_back(wrap(ex.Current()));
  }
}

void collectBodies(const TopoDS_Shape& shape, bool sewAll, std::vector<TopoDS_Shape>& bodies,
                   FaceNames* names) {
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
    bodies.push_back(ex.Current());
  if (!bodies.empty()) return;
  std::vector<TopoDS_Shape> loose;
  if (sewAll) {
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      loose.push_back(ex.Current());
  } else {
    for (TopExp_Explorer ex(shape, TopAbs_SHELL); ex.More(); ex.Next())
      bodies.push_back(ex.Current());
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next()) {
      loose.push_back(ex.Current());
    }
  }
  sewFaces(loose, bodies, names);
}

// Refuses a damaged file, keeping an account of it on one line, whatever the file's text held.
PK_ERROR_code_t refuse(const std::string& path, const char* format, const std::string& what) {
  std::string text = path + ": damaged " + format + " data: " + what;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  lastReadProblem() = text;
  return PK_ERROR_file_read_failed;
}

// The whole file; empty when it cannot be read.
std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What the modelling library said when it gave up on a file.
std::string failureText(const Standard_Failure& failure) {
  const char* message = failure.GetMessageString();
  std::string text = failure.DynamicType()->Name();
  if (message && *message) text += std::string(": ") + message;
  return "the modelling library failed (" + text + ")";
}

PK_TOKEN_t sniffFormat(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[64] = {};
  in.read(head, sizeof(head) - 1);
  const std::string text(head, static_cast<size_t>(in.gcount()));
  if (text.find("ISO-10303-21") != std::string::npos) return PK_PART_format_step;
  return PK_PART_format_brep;
}

// The names of the file's faces (the first argument of ADVANCED_FACE), through the transfer's
// binding of each entity to the shape made of it.
void collectFaceNames(const STEPControl_Reader& reader, FaceNames& names) {
  const Handle(XSControl_WorkSession) session = reader.WS();
  if (session.IsNull() || session->TransferReader().IsNull()) return;
  const Handle(Transfer_TransientProcess) process = session->TransferReader()->TransientProcess();
  const Handle(Interface_InterfaceModel) model = reader.Model();
  if (process.IsNull() || model.IsNull()) return;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepShape_Face) face = Handle(StepShape_Face)::DownCast(model->Value(i));
    if (face.IsNull() || face->Name().IsNull() || face->Name()->IsEmpty()) continue;
    const TopoDS_Shape shape = TransferBRep::ShapeResult(process, face);
    if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) continue;
    names.Bind(faceNameKey(shape), face->Name()->ToCString());
  }
}

PK_ERROR_code_t readStep(const std::string& path, TopoDS_Shape& shape, FaceNames* names) {
  initialiseStep();
  STEPControl_Reader reader;
  struct Release {
    const STEPControl_Reader& reader;
    ~Release() { releaseUnreadEntities(reader); }
  } release{reader};
  // Set after the reader exists: a value set before is silently replaced by its defaults.
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  std::string fault = stepTextFault(fileText(path));
  if (fault.empty()) {
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return PK_ERROR_file_read_failed;
    fault = stepModelFault(reader);
  }
  if (!fault.empty()) return refuse(path, "STEP", fault);
  try {
    if (reader.TransferRoots() <= 0) return PK_ERROR_no_body_in_file;
  } catch (const Standard_Failure& failure) {
    return refuse(path, "STEP", failureText(failure));
  }
  shape = reader.OneShape();
  if (names) collectFaceNames(reader, *names);
  return PK_ERROR_no_errors;
}

// The BRep reader prints to the console on a file without its header, so the header is
// checked first.
bool hasBrepHeader(std::istream& in) {
  std::string line;
  while (std::getline(in, line) && line.find_first_not_of(" \t\r") == std::string::npos) {
  }
  if (line.rfind("DBRep_DrawableShape", 0) == 0) std::getline(in, line);
  return line.rfind("CASCADE Topology V", 0) == 0;
}

PK_ERROR_code_t readBrep(const std::string& path, TopoDS_Shape& shape) {
  const std::string text = fileText(path);
  std::istringstream in(text);
  if (!hasBrepHeader(in)) return PK_ERROR_file_read_failed;
  const std::string fault = brepTextFault(text);
  if (!fault.empty()) return refuse(path, "BRep", fault);
  in.clear();
  in.seekg(0);
  // The reader loops for ever at the end of a truncated file unless a failed read throws.
  in.exceptions(std::ios::failbit | std::ios::badbit);
  try {
    BRep_Builder builder;
    BRepTools::Read(shape, in, builder);
  } catch (const std::ios_base::failure&) {
    return PK_ERROR_file_read_failed;
  } catch (const Standard_Failure& failure) {
    // Values the check lets through that the modelling library refuses to build from.
    return refuse(path, "BRep", failureText(failure));
  }
  return PK_ERROR_no_errors;
}

}  // namespace

bool acceptableFileName(const std::string& path) {
  return !path.empty() && path.size() < PATH_MAX && path.find('\0') == std::string::npos;
}

void initialiseStep() {
  static const bool initialised = [] {
    // The STEP controller, its first reader and its first writer fill static tables that are
    // never freed.
    LeakCheckPause pause;
    STEPControl_Controller::Init();
    STEPControl_Reader reader;
    STEPControl_Writer writer;
    return true;
  }();
  (void)initialised;
}

std::string& lastReadProblem() {
  static std::string problem;
  return problem;
}

PK_ERROR_code_t readPart(const std::string& path, PK_TOKEN_t format,
                         std::vector<TopoDS_Shape>& bodies, FaceNames* names) {
  lastReadProblem().clear();
  (void)session();  // quiets OpenCASCADE before its readers run
  if (!acceptableFileName(path)) return PK_ERROR_bad_file_name;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return PK_ERROR_file_not_found;
  if (!S_ISREG(info.st_mode)) return PK_ERROR_file_read_failed;
  if (format == PK_PART_format_auto) format = sniffFormat(path);
  TopoDS_Shape shape;
  const PK_ERROR_code_t err =
      format == PK_PART_format_step ? readStep(path, shape, names) : readBrep(path, shape);
  if (err != PK_ERROR_no_errors) return err;
  if (shape.IsNull()) return PK_ERROR_no_body_in_file;
  try {
    // Some writers leave edges with pcurves only; the shape is new, so filling in is safe.
    BRepLib::BuildCurves3d(shape);
    collectBodies(shape, format == PK_PART_format_step, bodies, names);
  } catch (const Standard_Failure& failure) {
    bodies.clear();
    return refuse(path, format == PK_PART_format_step ? "STEP" : "BRep", failureText(failure));
  }
  return bodies.empty() ? PK_ERROR_no_body_in_file : PK_ERROR_no_errors;
}

PK_ERROR_code_t writeThroughTemp(const std::string& path,
                                 const std::function<bool(const std::string&)>& write) {
  if (!acceptableFileName(path)) return PK_ERROR_bad_file_name;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return PK_ERROR_file_write_failed;
  // mkstemp makes the file private; give it the permissions a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  bool ok = false;
  try {
    ok = write(temp);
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

PK_ERROR_code_t writeBrep(const TopoDS_Shape& shape, const std::string& path) {
  return writeThroughTemp(path, [&](const std::string& temp) {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return false;
    BRepTools::Write(shape, out, Standard_False, Standard_False, TopTools_FormatVersion_CURRENT);
    out.flush();
    return static_cast<bool>(out);
  });
}

}  // namespace fr::kernel
