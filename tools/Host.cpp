#include "Host.h"

#include "kernel/fr_kernel.h"

#include <cmath>

namespace fabscape {

void check(PK_ERROR_code_t code, const char* what) {
  if (code != PK_ERROR_no_errors) throw KernelError(what, code);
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

std::string intArray(const std::vector<int>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(values[i]);
  }
  return out + "]";
}

int Part::indexOf(PK_FACE_t face) const {
  const auto found = faceIndex.find(face);
  return found == faceIndex.end() ? 0 : found->second;
}

std::vector<int> Part::indicesOf(const std::vector<PK_FACE_t>& faces) const {
  std::vector<int> out;
  out.reserve(faces.size());
  for (const PK_FACE_t face : faces) out.push_back(indexOf(face));
  return out;
}

namespace {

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

}  // namespace

bool loadPart(const std::string& name, Part& part) {
  part = Part{};
  part.name = name;
  if (name.empty()) {
    PK_BODY_t body = 0;
    const PK_ERROR_code_t code = FR_KERNEL_make_sample_part(&body);
    if (code != PK_ERROR_no_errors) {
      std::fprintf(stderr, "fabscape: the sample part could not be built (kernel error %d)\n",
                   code);
      return false;
    }
    part.bodies.push_back(body);
  } else {
    int n = 0;
    Owned<PK_PART_t> parts;
    const PK_ERROR_code_t code = PK_PART_receive(name.c_str(), nullptr, &n, parts.out());
    if (code != PK_ERROR_no_errors) {
      const char* message = receiveMessage(code);
      // The kernel's own account, where it has one, names the file and the damaged entity.
      char* problem = nullptr;
      const bool told = FR_KERNEL_ask_receive_problem(&problem) == PK_ERROR_no_errors &&
                        problem && *problem;
      if (told) {
        std::fprintf(stderr, "fabscape: %s\n", problem);
      } else if (message) {
        std::fprintf(stderr, "fabscape: %s: %s\n", name.c_str(), message);
      } else {
        std::fprintf(stderr, "fabscape: %s: cannot be read (kernel error %d)\n", name.c_str(),
                     code);
      }
      PK_MEMORY_free(problem);
      return false;
    }
    part.bodies = parts.take(n);
  }
  // The kernel lists a body's faces in the file's face order, bodies in file order.
  int next = 1;
  for (const PK_BODY_t body : part.bodies) {
    int n = 0;
    Owned<PK_FACE_t> faces;
    if (PK_BODY_ask_faces(body, &n, faces.out()) != PK_ERROR_no_errors) {
      std::fprintf(stderr, "fabscape: %s: the faces of a body cannot be listed\n",
                   part.label().c_str());
      return false;
    }
    for (const PK_FACE_t face : faces.take(n)) part.faceIndex.emplace(face, next++);
  }
  return true;
}

int badArguments(const std::string& problem) {
  std::fprintf(stderr, "fabscape: %s (fabscape --help shows the usage)\n", problem.c_str());
  return kBadArgs;
}

int takePart(const std::string& arg, std::string& part) {
  if (arg.size() > 1 && arg[0] == '-') return badArguments("unknown option '" + arg + "'");
  if (!part.empty()) return badArguments("one part at a time");
  if (arg.empty()) return badArguments("an empty part name");
  part = arg;
  return 0;
}

int printDocument(const std::string& json) {
  std::fputs(json.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kFailed;
}

}  // namespace fabscape
