// "fabscape inspect [--faces] [--edges] [PART]": what the kernel sees of a part.

#include "Host.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace fabscape {
namespace {

// A token outside the listed cases reads as "general", so an unexpected body type still gives a
// string for the JSON.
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

// One table serves curves and surfaces alike. The 0 case is classOf's answer for null geometry,
// and an unlisted class falls through to "other". The text reaches the JSON both as values and as
// the keys classCounts writes.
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

// Null is answered here with 0, before the kernel is asked, so absent geometry shows as "none"
// instead of ending the run through check.
PK_CLASS_t classOf(PK_ENTITY_t geometry) {
  if (geometry == PK_ENTITY_null) return 0;
  PK_CLASS_t cls = 0;
  check(PK_ENTITY_ask_class(geometry, &cls), "geometry class");
  return cls;
}

// For a face the kernel's amount is its area. The null pointers decline the outputs not wanted
// here, and mass is received but dropped.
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
    // A length above 1 means an entry already follows the opening brace, so the separator goes
    // between entries only: {"plane": 6, "cylinder": 2}, or {} for an empty map.
    if (out.size() > 1) out += ", ";
    out += quoted(className(cls)) + ": " + std::to_string(n);
  }
  return out + "}";
}

// The name the file gave the face, as a field to add; nothing when it gave none.
std::string nameField(PK_FACE_t face) {
  char* name = nullptr;
  check(FR_KERNEL_ask_face_name(face, &name), "face name");
  // The text is copied before the kernel's array is released, since name dangles after the free. A
  // null name becomes an empty string.
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  // The field carries its own leading comma, so faceEntry can splice it in after the index and an
  // unnamed face leaves no gap.
  return text.empty() ? std::string() : ", \"name\": " + quoted(text);
}

// Builds one object for "face_list". A kernel failure leaves as a KernelError for inspect to
// report, so no half-built entry is returned.
std::string faceEntry(const Part& part, PK_FACE_t face, const std::string& indent) {
  PK_SURF_t surf = 0;
  PK_LOGICAL_t forward = 0;
  check(PK_FACE_ask_oriented_surf(face, &surf, &forward), "face surface");
  std::string loops;
  for (PK_LOOP_t loop :
       tags([&](int*n, int**a) { return PK_FACE_ask_loops(face, n, a); }, "face loops")) {
    PK_TOKEN_t type = 0;
    int nFins = 0;
    check(PK_LOOP_ask_type(loop, &type), "loop type");
    // A null array asks for the count alone, so there is nothing to release.
    check(PK_LOOP_ask_fins(loop, &nFins, nullptr), "loop fins");
    if (!loops.empty()) loops += ", ";
    loops +=
        "{\"type\": " + quoted(loopTypeName(type)) + ", \"fins\": " + std::to_string(nFins) + "}";
  }
  // The index is the one a person uses to pick the face, while the tag is the kernel's own handle.
  // The sense comes from the orientation asked together with the surface, so the two belong to the
  // same answer.
  return indent + "{\"index\": " + std::to_string(part.indexOf(face)) + nameField(face) +
         ", \"tag\": " + std::to_string(face) +
         ", \"surface\": " + quoted(className(classOf(surf))) +
         ", \"sense\": " + (forward ? "\"+\"" : "\"-\"") + ", \"area\": " + number(faceArea(face)) +
         ", \"loops\": [" + loops + "]}";
}

// An edge by its index in the file's edge order; a seam alone or a degenerated edge, which
// the kernel does not have, by its index only.
std::string edgeEntry(const Part& part, int index, PK_EDGE_t edge, const std::string& indent) {
  std::string out =
      indent + "{\"index\": " + std::to_string(index) + ", \"tag\": " + std::to_string(edge);
  // Must come before the queries below, which need a real edge. The entry still takes its place in
  // the list, for example {"index": 5, "tag": 0}, so the numbering shows no hole.
  if (edge == PK_ENTITY_null) return out + "}";
  PK_CURVE_t curve = 0;
  check(PK_EDGE_ask_curve(edge, &curve), "edge curve");
  // For an edge the same call gives the length as its amount.
  PK_TOPOL_eval_mass_props_o_t options;
  double length = 0, mass = 0;
  check(PK_TOPOL_eval_mass_props(1, &edge, 0.999, &options, &length, &mass, nullptr, nullptr,
                                 nullptr),
        "edge length");
  // The faces are asked as tags but written as file indices, so they can be matched with the
  // entries of "face_list".
  const std::vector<int> faces =
      tags([&](int* n, int** a) { return PK_EDGE_ask_faces(edge, n, a); }, "edge faces");
  return out + ", \"curve\": " + quoted(className(classOf(curve))) +
         ", \"length\": " + number(length) + ", \"faces\": " + intArray(part.indicesOf(faces)) +
         "}";
}

// Gathers every figure first and writes the text afterwards. nextEdge is shared by all bodies of
// the part and moves on only when the edge list is written.
std::string bodyEntry(const Part& part, PK_BODY_t body, bool withFaces, bool withEdges,
                      int& nextEdge) {
  PK_TOKEN_t type = 0;
  check(PK_BODY_ask_type(body, &type), "body type");
  // The generic lambda accepts different kernel queries of the same shape and passes a null array,
  // so just the number comes back. Faces and edges go through tags instead, because their members
  // are needed below.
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
    // Without this option the area of a solid would not be asked for, since its amount is already
    // taken by the volume.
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

  // Keyed by class token and not by name, so the order of the counts does not depend on the order
  // in which the kernel lists the entities.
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
  // The first three coordinates are the low corner and the last three the high one.
  out += "      \"box\": {\"low\": [" + number(box.coord[0]) + ", " + number(box.coord[1]) + ", " +
         number(box.coord[2]) + "], \"high\": [" + number(box.coord[3]) + ", " +
         number(box.coord[4]) + ", " + number(box.coord[5]) + "]},\n";
  out += "      \"faces_by_surface\": " + classCounts(surfaces) + ",\n";
  out += "      \"edges_by_curve\": " + classCounts(curves);
  if (withFaces) {
    out += ",\n      \"face_list\": [";
    for (size_t i = 0; i < faces.size(); ++i) {
      // The first entry opens with a bare newline and the later ones with a comma, so no comma
      // trails. An empty list closes on the same line as [].
      out += (i ? ",\n" : "\n") + faceEntry(part, faces[i], "        ");
    }
    out += faces.empty() ? "]" : "\n      ]";
  }
  if (withEdges) {
    // A different list from edges above: it also holds null entries for seams alone and
    // degenerated edges, so it can be longer than the "edges" count.
    const std::vector<int> mapped = tags(
        [&](int* n, int** a) { return FR_KERNEL_BODY_ask_mapped_edges(body, n, a); }, "edge order");
    out += ",\n      \"edge_list\": [";
    for (size_t i = 0; i < mapped.size(); ++i) {
      // As the file numbers its edges, where the part came from one.
      int index = nextEdge++;
      int inFile = 0;
      // A failed lookup is no error here: the edge keeps its running number. The sample part has
      // no name and so uses running numbers throughout.
      if (!part.name.empty() && mapped[i] != PK_ENTITY_null &&
          FR_KERNEL_ENTITY_ask_file_index(mapped[i], &inFile) == PK_ERROR_no_errors && inFile > 0) {
        index = inFile;
      }
      out += (i ? ",\n" : "\n") + edgeEntry(part, index, mapped[i], "        ");
    }
    out += mapped.empty() ? "]" : "\n      ]";
  }
  return out + "\n    }";
}

// The whole document is built in memory and printed last, so a kernel failure in any body leaves
// stdout empty and only the reason on stderr.
int inspect(const std::string& name, bool withFaces, bool withEdges) {
  Part part;
  if (!loadPart(name, part)) return kFailed;
  std::string out = "{\n  " + partFields(part) + ",\n  \"bodies\": [";
  try {
    int nextEdge = 1;  // edges are numbered across the bodies, as faces are
    for (size_t i = 0; i < part.bodies.size(); ++i) {
      out += (i ? ",\n" : "\n") + bodyEntry(part, part.bodies[i], withFaces, withEdges, nextEdge);
    }
  } catch (const KernelError& error) {
    std::fprintf(stderr, "fabscape: %s: %s failed (kernel error %d)\n", part.label().c_str(),
                 error.what(), error.code());
    return kFailed;
  }
  out += part.bodies.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return printDocument(out);
}

}  // namespace

// Options and the part may come in any order. With no part given the name stays empty, which makes
// loadPart build the sample part.
int runInspect(const std::vector<std::string>& args) {
  bool withFaces = false;
  bool withEdges = false;
  std::string part;
  for (const std::string& arg : args) {
    if (arg == "--faces") {
      withFaces = true;
    } else if (arg == "--edges") {
      withEdges = true;
    } else if (arg == "--quiet") {
      // Inspect shows no progress; taken as every verb takes it.
    } else if (const int bad = takePart(arg, part)) {
      // takePart has already printed the problem, so its code is passed straight on.
      return bad;
    }
  }
  return inspect(part, withFaces, withEdges);
}

}  // namespace fabscape
