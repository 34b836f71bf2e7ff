// The host program. "fabscape inspect [--faces] [PART]" reads a STEP or BRep part (or builds
// the sample part) and prints what the kernel sees of it as JSON on stdout.

#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: fabscape inspect [--faces] [PART]\n"
    "       fabscape --help\n"
    "\n"
    "inspect  reads PART (STEP or OpenCASCADE BRep; without PART, the built-in sample part:\n"
    "         a 100 x 60 x 30 mm block with a counterbored through hole, a fillet and a\n"
    "         chamfer) and prints for each body its type, the counts of shells, faces,\n"
    "         loops, fins, edges and vertices, its volume (m^3), area (m^2) and box (m),\n"
    "         and its faces counted by surface class and edges by curve class, as JSON.\n"
    "--faces  adds one entry per face: tag, surface class, sense, area and loops.\n";

// Exit codes.
constexpr int kFailed = 1;   // the part could not be read or measured
constexpr int kBadArgs = 2;  // the command line is wrong

class KernelError {
 public:
  KernelError(const char* what, PK_ERROR_code_t code) : what_(what), code_(code) {}
  [[nodiscard]] const char* what() const { return what_; }
  [[nodiscard]] PK_ERROR_code_t code() const { return code_; }

 private:
  const char* what_;
  PK_ERROR_code_t code_;
};

void check(PK_ERROR_code_t code, const char* what) {
  if (code != PK_ERROR_no_errors) throw KernelError(what, code);
}

// An array the kernel handed out, released on leaving the scope.
template <typename T>
class Owned {
 public:
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { PK_MEMORY_free(data_); }
  T** out() { return &data_; }
  [[nodiscard]] std::vector<T> take(int n) const {
    return data_ ? std::vector<T>(data_, data_ + n) : std::vector<T>();
  }

 private:
  T* data_ = nullptr;
};

template <typename Ask>
std::vector<int> tags(Ask&& ask, const char* what) {
  int n = 0;
  Owned<int> array;
  check(ask(&n, array.out()), what);
  return array.take(n);
}

std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* bodyTypeName(PK_TOKEN_t type) {
  switch (type) {
    case PK_BODY_type_solid:
      return "solid";
    case PK_BODY_type_sheet:
      return "sheet";
    case PK_BODY_type_wire:
      return "wire";
    case PK_BODY_type_acorn:
      return "acorn";
    default:
      return "general";
  }
}

const char* className(PK_CLASS_t cls) {
  switch (cls) {
    case 0:
      return "none";
    case PK_CLASS_line:
      return "line";
    case PK_CLASS_circle:
      return "circle";
    case PK_CLASS_ellipse:
      return "ellipse";
    case PK_CLASS_bcurve:
      return "bcurve";
    case PK_CLASS_trcurve:
      return "trimmed";
    case PK_CLASS_plane:
      return "plane";
    case PK_CLASS_cyl:
      return "cylinder";
    case PK_CLASS_cone:
      return "cone";
    case PK_CLASS_sphere:
      return "sphere";
    case PK_CLASS_torus:
      return "torus";
    case PK_CLASS_bsurf:
      return "bsurface";
    case PK_CLASS_offset:
      return "offset";
    case PK_CLASS_swept:
      return "extrusion";
    case PK_CLASS_spun:
      return "revolution";
    default:
      return "other";
  }
}

const char* loopTypeName(PK_TOKEN_t type) {
  switch (type) {
    case PK_LOOP_type_outer:
      return "outer";
    case PK_LOOP_type_inner:
      return "inner";
    case PK_LOOP_type_winding:
      return "winding";
    case PK_LOOP_type_vertex:
      return "vertex";
    default:
      return "other";
  }
}

PK_CLASS_t classOf(PK_ENTITY_t geometry) {
  if (geometry == PK_ENTITY_null) return 0;
  PK_CLASS_t cls = 0;
  check(PK_ENTITY_ask_class(geometry, &cls), "geometry class");
  return cls;
}

double faceArea(PK_FACE_t face) {
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0, mass = 0;
  check(PK_TOPOL_eval_mass_props(1, &face, 0.999, &options, &amount, &mass, nullptr, nullptr,
                                 nullptr),
        "face area");
  return amount;
}

// Counts by class name, in the order of the class tokens.
std::string classCounts(const std::map<PK_CLASS_t, int>& counts) {
  std::string out = "{";
  for (const auto& [cls, n] : counts) {
    if (out.size() > 1) out += ", ";
    out += quoted(className(cls)) + ": " + std::to_string(n);
  }
  return out + "}";
}

std::string faceEntry(PK_FACE_t face, const std::string& indent) {
  PK_SURF_t surf = 0;
  PK_LOGICAL_t forward = 0;
  check(PK_FACE_ask_oriented_surf(face, &surf, &forward), "face surface");
  std::string loops;
  for (PK_LOOP_t loop :
       tags([&](int*n, int**a) { return PK_FACE_ask_loops(face, n, a); }, "face loops")) {
    PK_TOKEN_t type = 0;
    int nFins = 0;
    check(PK_LOOP_ask_type(loop, &type), "loop type");
    check(PK_LOOP_ask_fins(loop, &nFins, nullptr), "loop fins");
    if (!loops.empty()) loops += ", ";
    loops +=
        "{\"type\": " + quoted(loopTypeName(type)) + ", \"fins\": " + std::to_string(nFins) + "}";
  }
  return indent + "{\"tag\": " + std::to_string(face) +
         ", \"surface\": " + quoted(className(classOf(surf))) +
         ", \"sense\": " + (forward ? "\"+\"" : "\"-\"") + ", \"area\": " + number(faceArea(face)) +
         ", \"loops\": [" + loops + "]}";
}

std::string bodyEntry(PK_BODY_t body, bool withFaces) {
  PK_TOKEN_t type = 0;
  check(PK_BODY_ask_type(body, &type), "body type");
  auto count = [&](auto ask, const char* what) {
    int n = 0;
    check(ask(body, &n, nullptr), what);
    return n;
  };
  const int shells = count(PK_BODY_ask_shells, "shells");
  const int loops = count(PK_BODY_ask_loops, "loops");
  const int fins = count(PK_BODY_ask_fins, "fins");
  const std::vector<int> faces =
      tags([&](int* n, int** a) { return PK_BODY_ask_faces(body, n, a); }, "faces");
  const std::vector<int> edges =
      tags([&](int* n, int** a) { return PK_BODY_ask_edges(body, n, a); }, "edges");
  const int vertices = count(PK_BODY_ask_vertices, "vertices");

  // A solid's amount is its volume and its periphery its area; a sheet's amount its area.
  // What a body does not have is null.
  double volume = NAN, area = NAN;
  if (type == PK_BODY_type_solid || type == PK_BODY_type_sheet) {
    PK_TOPOL_eval_mass_props_o_t options;
    options.periphery = PK_mass_periphery_yes;
    double amount = 0, mass = 0, periphery = 0;
    check(PK_TOPOL_eval_mass_props(1, &body, 0.999, &options, &amount, &mass, nullptr, nullptr,
                                   &periphery),
          "mass properties");
    if (type == PK_BODY_type_solid) volume = amount;
    area = type == PK_BODY_type_solid ? periphery : amount;
  }
  PK_BOX_t box{};
  check(PK_TOPOL_find_box(body, &box), "box");

  std::map<PK_CLASS_t, int> surfaces, curves;
  for (PK_FACE_t face : faces) {
    PK_SURF_t surf = 0;
    check(PK_FACE_ask_surf(face, &surf), "face surface");
    ++surfaces[classOf(surf)];
  }
  for (PK_EDGE_t edge : edges) {
    PK_CURVE_t curve = 0;
    check(PK_EDGE_ask_curve(edge, &curve), "edge curve");
    ++curves[classOf(curve)];
  }

  std::string out = "    {\n";
  out += "      \"tag\": " + std::to_string(body) + ",\n";
  out += "      \"type\": " + quoted(bodyTypeName(type)) + ",\n";
  out += "      \"shells\": " + std::to_string(shells) + ",\n";
  out += "      \"faces\": " + std::to_string(faces.size()) + ",\n";
  out += "      \"loops\": " + std::to_string(loops) + ",\n";
  out += "      \"fins\": " + std::to_string(fins) + ",\n";
  out += "      \"edges\": " + std::to_string(edges.size()) + ",\n";
  out += "      \"vertices\": " + std::to_string(vertices) + ",\n";
  out += "      \"volume\": " + number(volume) + ",\n";
  out += "      \"area\": " + number(area) + ",\n";
  out += "      \"box\": {\"low\": [" + number(box.coord[0]) + ", " + number(box.coord[1]) + ", " +
         number(box.coord[2]) + "], \"high\": [" + number(box.coord[3]) + ", " +
         number(box.coord[4]) + ", " + number(box.coord[5]) + "]},\n";
  out += "      \"faces_by_surface\": " + classCounts(surfaces) + ",\n";
  out += "      \"edges_by_curve\": " + classCounts(curves);
  if (withFaces) {
    out += ",\n      \"face_list\": [";
    for (size_t i = 0; i < faces.size(); ++i) {
      out += (i ? ",\n" : "\n") + faceEntry(faces[i], "        ");
    }
    out += faces.empty() ? "]" : "\n      ]";
  }
  return out + "\n    }";
}

const char* receiveMessage(PK_ERROR_code_t code) {
  switch (code) {
    case PK_ERROR_file_not_found:
      return "no such file";
    case PK_ERROR_file_read_failed:
      return "not a readable STEP or BRep part (unreadable, truncated or foreign)";
    case PK_ERROR_no_body_in_file:
      return "the file holds no solid or sheet";
    case PK_ERROR_bad_file_name:
      return "not a usable file name";
    default:
      return nullptr;
  }
}

int inspect(const std::string& part, bool withFaces) {
  std::vector<int> bodies;
  if (part.empty()) {
    PK_BODY_t body = 0;
    const PK_ERROR_code_t code = FR_KERNEL_make_sample_part(&body);
    if (code != PK_ERROR_no_errors) {
      std::fprintf(stderr, "fabscape: the sample part could not be built (kernel error %d)\n",
                   code);
      return kFailed;
    }
    bodies.push_back(body);
  } else {
    int n = 0;
    Owned<PK_PART_t> parts;
    const PK_ERROR_code_t code = PK_PART_receive(part.c_str(), nullptr, &n, parts.out());
    if (code != PK_ERROR_no_errors) {
      const char* message = receiveMessage(code);
      if (message) {
        std::fprintf(stderr, "fabscape: %s: %s\n", part.c_str(), message);
      } else {
        std::fprintf(stderr, "fabscape: %s: cannot be read (kernel error %d)\n", part.c_str(),
                     code);
      }
      return kFailed;
    }
    bodies = parts.take(n);
  }
  std::string out = "{\n  \"part\": " + (part.empty() ? std::string("null") : quoted(part)) +
                    ",\n  \"bodies\": [";
  try {
    for (size_t i = 0; i < bodies.size(); ++i) {
      out += (i ? ",\n" : "\n") + bodyEntry(bodies[i], withFaces);
    }
  } catch (const KernelError& error) {
    std::fprintf(stderr, "fabscape: %s: %s failed (kernel error %d)\n",
                 part.empty() ? "sample part" : part.c_str(), error.what(), error.code());
    return kFailed;
  }
  out += bodies.empty() ? "]\n}\n" : "\n  ]\n}\n";
  std::fputs(out.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kFailed;
}

int badArguments(const std::string& problem) {
  std::fprintf(stderr, "fabscape: %s (fabscape --help shows the usage)\n", problem.c_str());
  return kBadArgs;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) return badArguments("no command given");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args[0] != "inspect") return badArguments("unknown command '" + args[0] + "'");
  bool withFaces = false;
  std::string part;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--faces") {
      withFaces = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return badArguments("unknown option '" + arg + "'");
    } else if (!part.empty()) {
      return badArguments("one part at a time");
    } else if (arg.empty()) {
      return badArguments("an empty part name");
    } else {
      part = arg;
    }
  }
  return inspect(part, withFaces);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fabscape: %s\n", error.what());
    return kFailed;
  }
}
