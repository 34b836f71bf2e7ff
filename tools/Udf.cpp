// "fabscape udf --faces N,M,... [--name NAME] -o TEMPLATE PART": a user-defined feature
// template made from picked faces of the part and written to a template file; and the
// loading of template files for "recognize --udf".

#include "Host.h"
#include "Picks.h"
#include "mappers/CMfgProcess.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/UdfTemplateFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace fabscape {
namespace {

// Names are single tokens of the template file.
constexpr std::size_t kMaxNameLength = 99;

// The process whose controls the template takes: the defaults.
class TemplateProcess : public CMfgProcess {
 public:
  // Does no work of its own: makeTemplate needs an object of this class only to call
  // CreateUdfTemplate on it.
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// The file name without folders and extension.
std::string stem(const std::string& path) {
  // For "out/key.slot.udf" the slash is at 3, which leaves "key.slot.udf"; the last dot is then at
  // 8, so the result is "key.slot".
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A dot at position 0 is kept, so ".udf" stays ".udf" instead of becoming an empty name.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Accepts 1 to 99 printable characters without white space. Both a name given with --name and one
// derived from the output path must pass it.
bool isToken(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (const char c : name) {
    // The casts matter: a plain char may be negative, and the character tests are undefined for
    // negative values other than EOF.
    if (std::isspace(static_cast<unsigned char>(c)) ||
        !std::isprint(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// Loads the part, turns the indices into faces of one body, builds and loads the template, writes
// it, and prints the JSON last, so a failure on the way leaves no document on stdout.
int makeTemplate(const std::string& partName, const std::vector<int>& indices,
                 const std::string& name, const std::string& out) {
  Part part;
  if (!loadPart(partName, part)) return kFailed;
  std::vector<PK_FACE_t> picked;
  PK_BODY_t body = 0;
  // A face the part lacks is a bad argument, like a malformed index.
  if (!pickFaces(part, indices, picked, body)) return kBadArgs;
  AFRList<int> faces;
  for (const PK_FACE_t face : picked) (void)faces.add(face);

  // Sets up the template store before the first load and clears it on each return below. It must
  // outlive every use of the pointer taken from the loaded list.
  const UdfTemplates session;
  TemplateProcess process;
  // The order counts: the template is created under its name, then loaded by that name. The tests
  // for a null or empty list protect the call of back() below.
  if (!process.CreateUdfTemplate(body, faces, name.c_str()) ||
      !CMfgProcess::LoadUdfTemplate(name.c_str()) || !CMfgProcess::GetLoadedUdfTemplates() ||
      CMfgProcess::GetLoadedUdfTemplates()->empty()) {
    std::fprintf(stderr,
                 "fabscape: %s: the faces make no template (they must be one edge-connected "
                 "set of faces)\n",
                 part.label().c_str());
    return kFailed;
  }
  UdfTemplateBase* made = CMfgProcess::GetLoadedUdfTemplates()->back();
  const UdfTemplateSize size = UdfAskTemplateSize(made);
  if (!UdfWriteTemplate(made, out.c_str()).IsOk()) {
    std::fprintf(stderr, "fabscape: %s: the template could not be written\n", out.c_str());
    return kFailed;
  }
  std::vector<int> sorted;
  // The printed indices are mapped back from the face tags in the list, not copied from the
  // argument.
  for (int i = 0; i < faces.num_entry(); ++i) sorted.push_back(part.indexOf(faces[i]));
  std::string json =
      "{\n  \"part\": " + (partName.empty() ? std::string("null") : quoted(partName));
  json += ",\n  \"template\": " + quoted(out) + ",\n  \"name\": " + quoted(name);
  json += ",\n  \"faces\": " + intArray(sorted);
  json += ",\n  \"graph\": {\"feature_nodes\": " + std::to_string(size.featureNodes) +
          ", \"base_nodes\": " + std::to_string(size.baseNodes) +
          ", \"arcs\": " + std::to_string(size.arcs) + "}\n}\n";
  return printDocument(json);
}

}  // namespace

// Options may come in any order, so whatever depends on several of them is checked after the loop.
int runUdf(const std::vector<std::string>& args) {
  std::vector<int> indices;
  std::string name, out, part;
  bool haveFaces = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool valued = arg == "--faces" || arg == "--name" || arg == "-o";
    // Lets the branches below read args[++i] without a check. With "--faces 3,5 -o", i is 2 at
    // "-o" and the size is 3, so it is refused here.
    if (valued && i + 1 >= args.size()) return badArguments(arg + " needs a value");
    if (arg == "--faces") {
      // Only --faces refuses to be repeated; a later --name or -o replaces the earlier value.
      if (haveFaces) return badArguments("--faces given twice");
      if (!parseIndices(args[++i], indices)) {
        return badArguments("--faces takes face indices, 1 and up, separated by commas");
      }
      haveFaces = true;
    } else if (arg == "--name") {
      name = args[++i];
      if (!isToken(name)) {
        return badArguments("a template name is one word of at most 99 printable characters");
      }
    } else if (arg == "-o") {
      out = args[++i];
    } else if (const int bad = takePart(arg, part)) {
      return bad;
    }
  }
  if (!haveFaces) return badArguments("udf needs --faces");
  if (out.empty()) return badArguments("udf needs -o TEMPLATE");
  if (part.empty()) return badArguments("udf needs a PART");
  // Checked before anything is loaded or written, so a mistaken -o leaves the part file untouched.
  if (samePartFile(part, out))
    return badArguments("'-o' would overwrite the part read: name another file");
  if (name.empty()) name = stem(out);
  // Needed again for the derived name: "my part.udf" gives "my part", whose space makes it
  // unusable, and the user is asked for --name.
  if (!isToken(name)) return badArguments("give the template a name with --name");
  return makeTemplate(part, indices, name, out);
}

UdfTemplates::UdfTemplates() { CMfgProcess::InitUdfTemplates(); }

UdfTemplates::~UdfTemplates() { CMfgProcess::DeleteUdfTemplates(); }

// Stops at the first file that fails and reports it. Templates taken from earlier paths stay
// loaded until this object is destroyed.
bool UdfTemplates::Load(const std::vector<std::string>& paths) const {
  for (const std::string& path : paths) {
    UdfTemplateBase* read = nullptr;
    UdfReadFault fault;
    if (!UdfReadTemplate(path.c_str(), &read, &fault).IsOk() || !read) {
      // A line number above 0 places the fault inside the file; otherwise only the path and the
      // reason are printed.
      if (fault.line > 0) {
        std::fprintf(stderr, "fabscape: %s: line %d: %s\n", path.c_str(), fault.line,
                     fault.what.c_str());
      } else {
        std::fprintf(stderr, "fabscape: %s: %s\n", path.c_str(),
                     fault.what.empty() ? "cannot be read" : fault.what.c_str());
      }
      return false;
    }
    (void)CMfgProcess::AdoptUdfTemplate(read);
  }
  return true;
}

}  // namespace fabscape
