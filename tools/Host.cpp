/*
 * Loads parts, numbers their faces, checks and writes output files, and builds the JSON pieces
 * that the commands print. Commands first pass their arguments through the checks here, then fill
 * a Part with loadPart; the functions that describe or write a part read its name, bodies and face
 * numbers from there. Answers go to standard output through printDocument, while problems go to
 * stderr, so the two never mix. An empty part name means the built-in sample part throughout.
 */
#include "Host.h"

#include "base/geometry/FRConstants.h"
#include "kernel/fr_kernel.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fabscape {

// Turns a kernel error code into a KernelError exception that carries what was being done. The
// functions below do not use it: they test the codes themselves and report failure by their return
// value.
void check(PK_ERROR_code_t code, const char* what) {
  if (code != PK_ERROR_no_errors) throw KernelError(what, code);
}

// JSON has no NaN or infinity, so those become null. Ten significant digits hide rounding noise:
// 0.1 + 0.2 is written as 0.3.
std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at] (overlong forms, surrogates and
// code points past U+10FFFF are not), 0 when there is none.
size_t utf8Length(const std::string& text, size_t at) {
  // Read as unsigned, because a plain char may be negative from 0x80 up and the range tests would
  // then fail.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t n = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    // Four lead bytes narrow the range of the second byte. After e0 it must be at least a0, since
    // e0 80 would spell a character that fits in two bytes; after ed it stops at 9f, just before
    // the surrogates.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut off by the end of the text is refused before
  // its missing bytes are read.
  if (at + n > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
  }
  return n;
}

}  // namespace

// Makes a JSON string, quotes included. Valid UTF-8 passes unchanged, control characters are
// escaped, and a stray byte is replaced on its own, so that reading resumes at the very next byte.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      // Six characters of escape and the closing zero fit in the eight bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t n = utf8Length(text, i)) {
      out.append(text, i, n);
      // The loop adds the last step itself: a three-byte character at 5 moves i to 7, and the next
      // round starts at 8.
      i += n - 1;
    } else {
      // A byte that is not UTF-8 (a file name in another encoding): the replacement
      // character keeps the document valid JSON.
      out += "\\ufffd";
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

// Returns 0 for a face without a number. That cannot be mistaken for a real one, since loadPart
// stores only indices above 0.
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

// Returns null for codes without wording of their own; the caller then prints the bare code.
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

// Fills part from scratch, dropping what it held. After a false return it may be half filled,
// though its name is already set so that messages can use it. The reason has been printed by then.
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
      // The kernel's text is used only if the call succeeded and the text is not empty; otherwise
      // the message for the code takes its place.
      const bool told =
          FR_KERNEL_ask_receive_problem(&problem) == PK_ERROR_no_errors && problem && *problem;
      if (told) {
        std::fprintf(stderr, "fabscape: %s\n", problem);
      } else if (message) {
        std::fprintf(stderr, "fabscape: %s: %s\n", name.c_str(), message);
      } else {
        std::fprintf(stderr, "fabscape: %s: cannot be read (kernel error %d)\n", name.c_str(),
                     code);
      }
      // Freed only after the printing above, which may still read from it.
      PK_MEMORY_free(problem);
      return false;
    }
    part.bodies = parts.take(n);
  }
  // Faces as the file numbers them (a face two solids share has one index, faces left out
  // keep theirs); the sample part's in the kernel's order, bodies one after the other.
  int next = 1;
  for (const PK_BODY_t body : part.bodies) {
    int n = 0;
    Owned<PK_FACE_t> faces;
    if (PK_BODY_ask_faces(body, &n, faces.out()) != PK_ERROR_no_errors) {
      std::fprintf(stderr, "fabscape: %s: the faces of a body cannot be listed\n",
                   part.label().c_str());
      return false;
    }
    for (const PK_FACE_t face : faces.take(n)) {
      int index = next++;
      // For a file, the number just counted is replaced by the file's own. A face for which the
      // kernel gives none gets 0 and is not stored.
      if (!name.empty() && FR_KERNEL_ENTITY_ask_file_index(face, &index) != PK_ERROR_no_errors) {
        index = 0;
      }
      // emplace does not overwrite, so a tag met again in a second body keeps its first number.
      if (index > 0) part.faceIndex.emplace(face, index);
    }
  }
  if (!name.empty()) {
    int n = 0;
    Owned<int> left;
    // Failing to get this list does not fail the load; leftOut just stays empty.
    if (FR_KERNEL_ask_receive_left_out(&n, left.out()) == PK_ERROR_no_errors) {
      part.leftOut = left.take(n);
    }
  }
  return true;
}

// Returns bare fields with no braces and no trailing comma, so the caller supplies both. Optional
// fields bring their own leading comma.
std::string partFields(const Part& part) {
  std::string out = "\"part\": " + (part.name.empty() ? std::string("null") : quoted(part.name));
  if (!part.leftOut.empty()) {
    out += ",\n  \"left_out\": {\"faces\": " + intArray(part.leftOut) +
           ", \"why\": \"faces and sheets beside the solids: only the solids are read\"}";
  }
  const std::string note = sizeNote(part);
  if (!note.empty()) out += ",\n  \"below_size\": " + note;
  return out;
}

namespace {

// Whether the body's vertices alone span at least length, after taking off what their
// tolerances allow: each lies that close to the body, so its box is at least as large, and
// that box (a global search over every curved face) need not be found.
bool verticesSpan(PK_BODY_t body, double length) {
  // A false result means only that the vertices do not prove the size, not that the body is small.
  // Kernel failures also end up there, and sizeNote then falls back on the boxes.
  int n = 0;
  Owned<PK_VERTEX_t> vertices;
  // One vertex spans nothing, and a body such as a full sphere may have none.
  if (PK_BODY_ask_vertices(body, &n, vertices.out()) != PK_ERROR_no_errors || n < 2) return false;
  // The limits start inside out, so the first point sets both of them.
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  double slack = 0.0;
  for (PK_VERTEX_t vertex : vertices.take(n)) {
    PK_POINT_t point = 0;
    PK_POINT_sf_t at{};
    double precision = 0.0;
    if (PK_VERTEX_ask_point(vertex, &point) != PK_ERROR_no_errors ||
        PK_POINT_ask(point, &at) != PK_ERROR_no_errors ||
        PK_VERTEX_ask_precision(vertex, &precision) != PK_ERROR_no_errors) {
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], at.position.coord[k]);
      high[k] = std::max(high[k], at.position.coord[k]);
    }
    slack = std::max(slack, precision);
  }
  const double span = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  // Each coordinate may be off by slack at both ends, so each side of the box can shrink by 2 *
  // slack and the diagonal by at most 2 * sqrt(3) * slack. A span of 1 with a slack of 0.1 still
  // vouches for about 0.65.
  return span - 2.0 * std::sqrt(3.0) * slack >= length;
}

}  // namespace

// Returns a JSON object for a part that is too small, and an empty string when the size is
// sufficient or could not be measured. Callers test for the empty string to leave the field out.
std::string sizeNote(const Part& part) {
  // Ten tolerances across: below that a feature, a step or a difference of a face is no
  // larger than what the tolerances take for equal.
  const double served = 10.0 * FR_RESABS;
  for (PK_BODY_t body : part.bodies) {
    // One body that is large enough settles it, because the box around all of them is at least as
    // large.
    if (verticesSpan(body, served)) return "";
  }
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (PK_BODY_t body : part.bodies) {
    PK_BOX_t box{};
    if (PK_TOPOL_find_box(body, &box) != PK_ERROR_no_errors) continue;
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], box.coord[k]);
      // The box holds its three low coordinates first and the three high ones after them.
      high[k] = std::max(high[k], box.coord[k + 3]);
    }
  }
  // With no box found the limits are still inside out and there is no size to report. Written as a
  // negation, the test also catches NaN.
  if (!(high[0] >= low[0])) return "";
  // This is the diagonal around all bodies together, so small bodies set far apart count by their
  // distance.
  const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  if (size >= served) return "";
  return "{\"size\": " + number(size) + ", \"served\": " + number(served) +
         ", \"why\": \"the part is smaller than the lengths its comparison and recognition "
         "tolerances serve: faces, features and differences near " +
         number(FR_RESABS) + " m are not told apart\"}";
}

// Returns the exit code as well as printing, so that a caller can report and leave in one
// statement.
int badArguments(const std::string& problem) {
  std::fprintf(stderr, "fabscape: %s (fabscape --help shows the usage)\n", problem.c_str());
  return kBadArgs;
}

// Returns 0 when the argument was taken as the part. A name already present means a second part
// was given, and an empty one is refused because it would silently select the sample part.
int takePart(const std::string& arg, std::string& part) {
  if (arg.size() > 1 && arg[0] == '-') return badArguments("unknown option '" + arg + "'");
  if (!part.empty()) return badArguments("one part at a time");
  if (arg.empty()) return badArguments("an empty part name");
  part = arg;
  return 0;
}

namespace {

// The extension of a file name, in lower case; empty when it has none.
std::string extensionOf(const std::string& path) {
  std::string extension;
  const size_t dot = path.find_last_of('.');
  // A slash after the last dot means the dot belongs to a folder, so "v1.2/part" has no extension,
  // while "part.STEP" gives "step".
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) {
    for (const char c : path.substr(dot + 1)) {
      extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return extension;
}

bool stepName(const std::string& path) {
  const std::string extension = extensionOf(path);
  return extension == "stp" || extension == "step";
}

bool brepName(const std::string& path) {
  const std::string extension = extensionOf(path);
  return extension == "brep" || extension == "brp";
}

// The path with its folder resolved (links, "." and ".."), for a file that need not exist
// yet; empty when the folder cannot be resolved.
std::string resolvedPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash stays with the folder, so that for "/x.stp" the folder is "/" and not an empty
  // string.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return std::string();
  std::string out = resolved;
  // Such a path names a folder itself, so it is resolved whole and must exist.
  if (leaf.empty() || leaf == "." || leaf == "..") {
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
  }
  // Only the root folder ends in a slash once resolved; the test prevents "//x.stp".
  return out + (out.back() == '/' ? "" : "/") + leaf;
}

}  // namespace

// Goes from the cheapest test to the most thorough: equal text, the same file on disk, then equal
// resolved paths. The sample part has no file and matches nothing.
bool samePartFile(const std::string& part, const std::string& output) {
  if (part.empty()) return false;
  if (part == output) return true;
  struct stat a {};
  struct stat b {};
  // Device and inode together identify a file, so links to the part are recognised under other
  // names. This needs both files to exist.
  if (::stat(part.c_str(), &a) == 0 && ::stat(output.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino) {
    return true;
  }
  const std::string resolvedPart = resolvedPath(part);
  // resolvedPath gives an empty string on failure, so without the first test two unresolvable
  // paths would count as equal.
  return !resolvedPart.empty() && resolvedPart == resolvedPath(output);
}

// Returns 0 when the output may be written, kBadArgs for a name that cannot be used and kFailed
// when the existing file stands in the way.
int checkOutput(const std::string& part, const std::string& output) {
  if (samePartFile(part, output)) {
    return badArguments("'-o " + output + "' would overwrite the part read: name another file");
  }
  if (!stepName(output) && !brepName(output)) {
    return badArguments("'-o " + output + "': write a .stp, .step, .brep or .brp file");
  }
  struct stat info {};
  // A file that does not exist yet passes; trouble in creating it shows up in writePart.
  if (::stat(output.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      std::fprintf(stderr, "fabscape: %s: not a plain file, left as it is\n", output.c_str());
      return kFailed;
    }
    if (::access(output.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "fabscape: %s: cannot be replaced (%s)\n", output.c_str(),
                   std::strerror(errno));
      return kFailed;
    }
    // access grants root a file that has no write bit set, so the mode is looked at as well to
    // respect the read-only mark.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      std::fprintf(stderr, "fabscape: %s: read-only, left as it is\n", output.c_str());
      return kFailed;
    }
  }
  return 0;
}

// The extension alone picks the format: STEP for .stp and .step, the kernel's own transmit for
// .brep and .brp. Failures are printed here, so the caller only has to pass them on.
bool writePart(const Part& part, const std::string& path) {
  const bool step = stepName(path);
  if (!step && !brepName(path)) {
    std::fprintf(stderr, "fabscape: %s: write a .stp, .step, .brep or .brp file\n", path.c_str());
    return false;
  }
  if (part.bodies.empty()) {
    std::fprintf(stderr, "fabscape: %s: no body to write\n", path.c_str());
    return false;
  }
  const int n = static_cast<int>(part.bodies.size());
  const PK_ERROR_code_t err = step ? FR_KERNEL_transmit_step(n, part.bodies.data(), path.c_str())
                                   : PK_PART_transmit(n, part.bodies.data(), path.c_str());
  if (err != PK_ERROR_no_errors) {
    std::fprintf(stderr, "fabscape: %s: the part could not be written (kernel error %d)\n",
                 path.c_str(), static_cast<int>(err));
    return false;
  }
  return true;
}

int printDocument(const std::string& json) {
  const bool written = std::fputs(json.c_str(), stdout) >= 0;
  // Saved at once, because later calls may change errno before the message is built.
  const int error = errno;
  // Output is buffered, so a full disk or a closed pipe may show only at the flush. Success is
  // claimed only after it.
  if (written && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "fabscape: the answer could not be written to standard output (%s)\n",
               std::strerror(written ? errno : error));
  return kFailed;
}

}  // namespace fabscape
