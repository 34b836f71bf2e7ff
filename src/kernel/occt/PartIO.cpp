#include "kernel/occt/PartIO.h"

#include "kernel/occt/Api.h"
#include "kernel/occt/BrepCheck.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/CheckedBuild.h"
#include "kernel/occt/FaceNames.h"
#include "kernel/occt/FileOrder.h"
#include "kernel/occt/StepCheck.h"
#include "kernel/pk_session.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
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
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Trsf.hxx>

#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
              FaceNames* names, FileOrder* order) {
  if (faces.empty()) return;
  BRepBuilderAPI_Sewing sewing(kSewingTolerance);
  TopTools_ListOfShape added;
  for (const TopoDS_Shape& face : faces) {
    sewing.Add(face);
    added.Append(face);
  }
  if (!fr::kernel::occt::sewWithin(sewing, fr::kernel::occt::workFor(added))) return;
  if (order) {
    for (const TopoDS_Shape& face : faces) {
      if (!sewing.IsModified(face)) continue;
      const TopoDS_Shape& sewnFace = sewing.Modified(face);
      if (!sewnFace.IsNull()) order->sewnFrom.Bind(sewnFace, face);
    }
  }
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
                   FaceNames* names, FileOrder* order) {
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
  sewFaces(loose, bodies, names, order);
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
// A file saved as a drawable shape starts with a line of its own, and blank lines may come
// before and after it.
bool hasBrepHeader(std::istream& in) {
  std::string line;
  while (std::getline(in, line) && (line.find_first_not_of(" \t\r") == std::string::npos ||
                                    line.rfind("DBRep_DrawableShape", 0) == 0)) {
  }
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

// A solid whose shells hold one face twice, which the library's own check calls redundant:
// its solid classifier keeps memory for good on every such solid, and booleans and most
// questions about the body classify it. Names the face as the file numbers them.
std::string repeatedFace(const TopoDS_Shape& shape) {
  for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next()) {
    if (!fr::kernel::occt::holdsAFaceTwice(solids.Current())) continue;
    TopTools_IndexedMapOfShape numbered;
    TopExp::MapShapes(shape, TopAbs_FACE, numbered);
    TopTools_MapOfShape seen;
    for (TopExp_Explorer ex(solids.Current(), TopAbs_FACE); ex.More(); ex.Next()) {
      if (!seen.Add(ex.Current())) {
        return "a solid holds face " + std::to_string(numbered.FindIndex(ex.Current())) + " twice";
      }
    }
  }
  return std::string();
}

// Whether some shape of the part is placed by a location of its own.
bool placedByLocation(const TopoDS_Shape& shape) {
  if (!shape.Location().IsIdentity()) return true;
  TopTools_MapOfShape seen;
  std::vector<TopoDS_Shape> todo{shape};
  while (!todo.empty()) {
    const TopoDS_Shape s = todo.back();
    todo.pop_back();
    // A shape met again holds what it held the first time.
    if (!seen.Add(s.Located(TopLoc_Location()))) continue;
    for (TopoDS_Iterator it(s, Standard_False, Standard_False); it.More(); it.Next()) {
      if (!it.Value().Location().IsIdentity()) return true;
      todo.push_back(it.Value());
    }
  }
  return false;
}

// The members of the part (whatever is not a compound), in order, each unplaced and turned as
// it lies in the part, with the location it takes from the part.
void membersOf(const TopoDS_Shape& shape, const TopLoc_Location& above,
               std::vector<std::pair<TopoDS_Shape, TopLoc_Location>>& members) {
  const TopLoc_Location here = above * shape.Location();
  if (shape.ShapeType() == TopAbs_COMPOUND || shape.ShapeType() == TopAbs_COMPSOLID) {
    for (TopoDS_Iterator it(shape, Standard_True, Standard_False); it.More(); it.Next()) {
      membersOf(it.Value(), here, members);
    }
    return;
  }
  members.emplace_back(shape.Located(TopLoc_Location()), here);
}

// The part with its locations moved into its geometry, the names of its faces following them;
// the part itself when nothing in it is placed, or its members are placed within (a location
// below a solid). A part placed in an assembly, as many files hold theirs, is otherwise worked
// on by the modelling library's general roads: the kernel's quick edits and checks take
// shapes in place only. Members placed alike move together, so that what they share (a face
// between two solids, one face of the file) stays shared.
TopoDS_Shape withoutLocations(const TopoDS_Shape& shape, FaceNames* names) {
  if (!placedByLocation(shape)) return shape;
  std::vector<std::pair<TopoDS_Shape, TopLoc_Location>> members;
  membersOf(shape, TopLoc_Location(), members);
  std::vector<TopoDS_Shape> moved(members.size());
  std::vector<char> done(members.size(), 0);
  FaceNames renamed;
  BRep_Builder builder;
  for (size_t i = 0; i < members.size(); ++i) {
    if (done[i]) continue;
    const TopLoc_Location place = members[i].second;
    std::vector<size_t> group;
    TopoDS_Compound together;
    builder.MakeCompound(together);
    for (size_t j = i; j < members.size(); ++j) {
      if (done[j] || !members[j].second.IsEqual(place)) continue;
      done[j] = 1;
      group.push_back(j);
      builder.Add(together, members[j].first);
    }
    // Members in place stay as they are.
    const bool inPlace = place.IsIdentity() && !placedByLocation(together);
    std::unique_ptr<BRepBuilderAPI_Transform> transform;
    if (!inPlace) {
      transform = std::make_unique<BRepBuilderAPI_Transform>(together, place.Transformation(),
                                                             Standard_True);
      if (!transform->IsDone()) return shape;
    }
    const auto madeOf = [&](const TopoDS_Shape& s) {
      return inPlace ? s : transform->ModifiedShape(s);
    };
    for (const size_t j : group) {
      moved[j] = madeOf(members[j].first);
      if (moved[j].IsNull()) return shape;
      if (!names || names->IsEmpty()) continue;
      for (TopExp_Explorer ex(members[j].first, TopAbs_FACE); ex.More(); ex.Next()) {
        const std::string* name = names->Seek(faceNameKey(ex.Current()));
        const TopoDS_Shape made = madeOf(ex.Current());
        if (name && !made.IsNull()) renamed.Bind(faceNameKey(made), *name);
      }
    }
  }
  TopoDS_Shape result;
  if (members.size() == 1 && shape.ShapeType() != TopAbs_COMPOUND &&
      shape.ShapeType() != TopAbs_COMPSOLID) {
    result = moved.front();
  } else {
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const TopoDS_Shape& member : moved) builder.Add(all, member);
    result = all;
  }
  if (placedByLocation(result)) return shape;
  if (names) *names = renamed;
  return result;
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
                         std::vector<TopoDS_Shape>& bodies, FaceNames* names, FileOrder* order) {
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
  const char* const formatName = format == PK_PART_format_step ? "STEP" : "BRep";
  const std::string repeated = repeatedFace(shape);
  if (!repeated.empty()) return refuse(path, formatName, repeated);
  try {
    shape = withoutLocations(shape, names);
    // Some writers leave edges with pcurves only; the shape is new, so filling in is safe.
    BRepLib::BuildCurves3d(shape);
    if (order) mapFileOrder(shape, *order);
    collectBodies(shape, format == PK_PART_format_step, bodies, names, order);
  } catch (const Standard_Failure& failure) {
    bodies.clear();
    return refuse(path, formatName, failureText(failure));
  }
  return bodies.empty() ? PK_ERROR_no_body_in_file : PK_ERROR_no_errors;
}

namespace {

// The temporary file of a safe save in progress, removed when a signal ends the process
// part-way; only what a signal handler may call touches it there.
char gSavePath[PATH_MAX + 8];
volatile std::sig_atomic_t gSaving = 0;
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};
struct sigaction gBefore[std::size(kEndingSignals)];

extern "C" void removeSaveOnSignal(int signal) {
  if (gSaving) ::unlink(gSavePath);
  gSaving = 0;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) ::sigaction(signal, &gBefore[i], nullptr);
  }
  // Delivered as the host would have had it once this handler returns.
  ::raise(signal);
}

// Holds the temporary file's name for the handlers while it exists.
class SaveInProgress {
 public:
  explicit SaveInProgress(const std::string& temp) {
    std::snprintf(gSavePath, sizeof gSavePath, "%s", temp.c_str());
    struct sigaction action {};
    action.sa_handler = removeSaveOnSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &gBefore[i]);
      // A signal the host ignores stays ignored.
      if (gBefore[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    gSaving = 1;
  }
  SaveInProgress(const SaveInProgress&) = delete;
  SaveInProgress& operator=(const SaveInProgress&) = delete;
  ~SaveInProgress() {
    gSaving = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (gBefore[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &gBefore[i], nullptr);
    }
  }
};

// Makes the rename itself durable.
void syncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

PK_ERROR_code_t writeThroughTemp(const std::string& path,
                                 const std::function<bool(const std::string&)>& write) {
  if (!acceptableFileName(path)) return PK_ERROR_bad_file_name;
  // A file that is there keeps its mode; one nobody may write, or the caller may not, stays
  // as it is, as does anything but a plain file (a device, a folder).
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  mode_t mode = 0;
  if (exists) {
    if (!S_ISREG(target.st_mode) || ::access(path.c_str(), W_OK) != 0 ||
        (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return PK_ERROR_file_write_failed;
    }
    mode = target.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = path + ".XXXXXX";
  if (temp.size() >= sizeof gSavePath) return PK_ERROR_bad_file_name;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return PK_ERROR_file_write_failed;
  bool ok = false;
  {
    const SaveInProgress saving(temp);
    // mkstemp makes the file private.
    ::fchmod(fd, mode);
    if (exists) (void)::fchown(fd, target.st_uid, target.st_gid);
    try {
      ok = write(temp);
    } catch (...) {
      ::close(fd);
      std::remove(temp.c_str());
      throw;
    }
    // On disk before it takes the target's name: a crash then leaves the old file or the new.
    if (ok) ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
  }
  if (!ok) return PK_ERROR_file_write_failed;
  syncFolderOf(path);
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

}  // namespace fr::kernel
