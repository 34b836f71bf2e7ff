/*
 * Turns the indices a person types into kernel entities, and turns kernel entities back into
 * indices for the JSON. A verb parses its lists with parseIndices, loads the part together with
 * its edge numbering, and hands both to pickFaces or pickEdges, which also require one common
 * body. The edge numbering is a vector whose position is the index, with slot 0 left null, and the
 * lookups in both directions rely on that layout. After recognition, printRefused or printFound
 * completes the document the verb has begun and settles the exit code.
 */
#include "Picks.h"

#include "base/containers/AFRList.h"
#include "base/messages/FRMessageModule.h"
#include "interactive/extrude/IfrFeature.h"
#include "kernel/fr_kernel.h"

#include <cmath>
#include <cstdio>

namespace fabscape {

// On false, indices may hold the items read before the bad one, so callers must not use it then.
bool parseIndices(const std::string& text, std::vector<int>& indices) {
  indices.clear();
  size_t at = 0;
  // The bound includes the end of the text so that a trailing comma is seen: "3,7," yields an
  // empty last item and is refused, as is an empty text.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    // Nine digits at most keeps the value at 999999999 or below, which fits a 32-bit int, so stoi
    // cannot throw. The digit test below rules out signs and spaces.
    if (item.empty() || item.size() > 9) return false;
    for (const char c : item) {
      if (c < '0' || c > '9') return false;
    }
    const int index = std::stoi(item);
    if (index < 1) return false;
    indices.push_back(index);
    // For the last item comma equals the text's size, so this steps past the end and stops the
    // loop. In "3,7" the positions run 0, 2, 4.
    at = comma + 1;
  }
  return !indices.empty();
}

int optionValue(const std::vector<std::string>& args, size_t& i, std::string& value) {
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    return badArguments("'" + args[i] + "' needs a value");
  }
  // i ends on the value, so the caller's own increment moves to the next argument. Any text that
  // is not empty counts as a value, even one that starts with a dash.
  value = args[++i];
  return 0;
}

int checkSuppressedOutput(bool suppress, const std::string& part, const std::string& output) {
  // No output means nothing to check, whether or not --suppress was given.
  if (output.empty()) return 0;
  if (!suppress) return badArguments("'-o' writes a suppressed part: add --suppress");
  return checkOutput(part, output);
}

std::vector<PK_EDGE_t> mappedEdges(const Part& part) {
  // Slot 0 is filled with null so that a 1-based index addresses the vector directly, and the size
  // is one more than the highest index.
  std::vector<PK_EDGE_t> edges(1, PK_ENTITY_null);
  for (const PK_BODY_t body : part.bodies) {
    // The local vector hides the function of the same name, hence the qualified call.
    const std::vector<int> tags = fabscape::tags(
        [&](int* n, int** a) { return FR_KERNEL_BODY_ask_mapped_edges(body, n, a); }, "edges");
    if (part.name.empty()) {
      // Without a file there are no file numbers: position across the bodies is the index, and
      // null entries keep their places.
      edges.insert(edges.end(), tags.begin(), tags.end());
      continue;
    }
    // A part file numbers the edges of its whole shape: an edge two solids share is one.
    for (const PK_EDGE_t edge : tags) {
      int index = 0;
      if (edge == PK_ENTITY_null) continue;
      check(FR_KERNEL_ENTITY_ask_file_index(edge, &index), "edge numbers");
      if (index <= 0) continue;
      // Indices need not arrive in order. With 3 slots and index 7 the vector grows to 8, and
      // slots 3 to 6 stay null until an edge claims them.
      if (static_cast<size_t>(index) >= edges.size()) edges.resize(index + 1, PK_ENTITY_null);
      // The first body to list a shared edge keeps the slot, so a pick of that index leads to that
      // body.
      if (edges[index] == PK_ENTITY_null) edges[index] = edge;
    }
  }
  return edges;
}

// Loading reports its own failure; a kernel error while numbering is caught and printed here, so
// callers need only test the result.
bool loadPartAndEdges(const std::string& name, Part& part, std::vector<PK_EDGE_t>& edges) {
  if (!loadPart(name, part)) return false;
  try {
    edges = mappedEdges(part);
  } catch (const KernelError& error) {
    std::fprintf(stderr, "fabscape: %s: %s failed (kernel error %d)\n", part.label().c_str(),
                 error.what(), error.code());
    return false;
  }
  return true;
}

AFRList<int> listOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (const int tag : tags) list.append(tag);
  return list;
}

int edgeIndexOf(const std::vector<PK_EDGE_t>& edges, PK_EDGE_t edge) {
  // Needed because unused slots are null too: without this test a null edge would match the first
  // such slot and get its index.
  if (edge == PK_ENTITY_null) return 0;
  for (size_t i = 1; i < edges.size(); ++i) {
    if (edges[i] == edge) return static_cast<int>(i);
  }
  return 0;
}

// Keeps order and length, with 0 standing in for an edge the numbering lacks, so entry i of the
// result belongs to tag i.
std::vector<int> edgeIndicesOf(const std::vector<PK_EDGE_t>& edges,
                               const std::vector<PK_EDGE_t>& tags) {
  std::vector<int> out;
  out.reserve(tags.size());
  for (const PK_EDGE_t tag : tags) out.push_back(edgeIndexOf(edges, tag));
  return out;
}

namespace {

// The body of each tag must be the first one's.
template <typename AskBody>
bool oneBody(const Part& part, const std::vector<int>& tags, PK_BODY_t& body, AskBody&& askBody) {
  // Stays null when there are no tags, and the answer is then true; a caller that needs a body
  // must make sure the list is not empty.
  body = PK_ENTITY_null;
  for (const int tag : tags) {
    PK_BODY_t owner = PK_ENTITY_null;
    if (askBody(tag, &owner) != PK_ERROR_no_errors || owner == PK_ENTITY_null) {
      std::fprintf(stderr, "fabscape: %s: a picked entity has no body\n", part.label().c_str());
      return false;
    }
    if (body != PK_ENTITY_null && owner != body) {
      std::fprintf(stderr, "fabscape: %s: the picks lie on different bodies\n",
                   part.label().c_str());
      return false;
    }
    body = owner;
  }
  return true;
}

}  // namespace

bool pickFaces(const Part& part, const std::vector<int>& indices, std::vector<PK_FACE_t>& faces,
               PK_BODY_t& body) {
  faces.clear();
  for (const int index : indices) {
    PK_FACE_t found = PK_ENTITY_null;
    // The map runs from face to index, so finding a face by index means scanning its values.
    for (const auto& [face, at] : part.faceIndex) {
      if (at == index) found = face;
    }
    if (found == PK_ENTITY_null) {
      std::fprintf(stderr, "fabscape: %s: no face %d (the part has %zu)\n", part.label().c_str(),
                   index, part.faceIndex.size());
      return false;
    }
    faces.push_back(found);
  }
  return oneBody(part, faces, body, PK_FACE_ask_body);
}

bool pickEdges(const Part& part, const std::vector<PK_EDGE_t>& mapped,
               const std::vector<int>& indices, std::vector<PK_EDGE_t>& edges, PK_BODY_t& body) {
  edges.clear();
  for (const int index : indices) {
    // With 12 edges the vector has 13 slots, so 12 is the last index accepted and 13 is refused.
    // The message subtracts slot 0 from the count.
    if (static_cast<size_t>(index) >= mapped.size()) {
      std::fprintf(stderr, "fabscape: %s: no edge %d (the part has %zu)\n", part.label().c_str(),
                   index, mapped.size() - 1);
      return false;
    }
    if (mapped[index] == PK_ENTITY_null) {
      std::fprintf(stderr, "fabscape: %s: edge %d is a seam or a degenerated edge, not a pick\n",
                   part.label().c_str(), index);
      return false;
    }
    edges.push_back(mapped[index]);
  }
  return oneBody(part, edges, body, PK_EDGE_ask_body);
}

// Does not ask the body's type, so the caller must pass a solid: for a sheet the same amount is an
// area. Failure comes back as NaN, which number writes as null.
double solidVolume(PK_BODY_t body) {
  if (body == PK_ENTITY_null) return NAN;
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0.0, mass = 0.0;
  if (PK_TOPOL_eval_mass_props(1, &body, 0.999, &options, &amount, &mass, nullptr, nullptr,
                               nullptr) != PK_ERROR_no_errors) {
    return NAN;
  }
  return amount;
}

// Reports kernel failures in the fields instead of throwing: the face count falls to 0, the volume
// to null, and a check that cannot run counts as not valid.
std::string bodyFields(PK_BODY_t body) {
  int faces = 0;
  if (PK_BODY_ask_faces(body, &faces, nullptr) != PK_ERROR_no_errors) faces = 0;
  PK_BODY_check_o_t options;
  int nFaults = 0;
  Owned<PK_check_fault_t> faults;
  const bool valid =
      PK_BODY_check(body, &options, &nFaults, faults.out()) == PK_ERROR_no_errors && nFaults == 0;
  return "\"faces\": " + std::to_string(faces) + ", \"volume\": " + number(solidVolume(body)) +
         ", \"valid\": " + (valid ? "true" : "false");
}

// A face the change made has no index in the file and appears as 0, so the result keeps one entry
// for each face.
std::vector<int> faceIndices(const Part& part, const AFRList<int>& faces) {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(faces.num_entry()));
  for (int i = 0; i < faces.num_entry(); ++i) out.push_back(part.indexOf(faces[i]));
  return out;
}

std::string resultFaceFields(const Part& part, const std::vector<PK_EDGE_t>& mapped,
                             const IfrFeature& feature, const std::string& indent) {
  // The order of this table is the order of the fields in the document.
  const struct {
    const char* name;
    AFRList<int> faces;
  } lists[] = {
      {"created", feature.GetCreatedFaces()},
      {"created_shell", feature.GetCreatedShellFaces()},
      {"created_end", feature.GetCreatedEndFaces()},
      {"support_shell", feature.GetSupportShellFaces()},
      {"support_end", feature.GetSupportEndFaces()},
      {"shared_shell", feature.GetSharedShellFaces()},
      {"shared_end", feature.GetSharedEndFaces()},
  };
  std::string out;
  for (const auto& list : lists) {
    // The trailing comma is correct even after the last list, because "sweep_edges" always
    // follows.
    out += quoted(list.name) + ": " + intArray(faceIndices(part, list.faces)) + ",\n" + indent;
  }
  const AFRList<int> sweep = feature.GetSweepEdges();
  std::vector<PK_EDGE_t> edges;
  for (int i = 0; i < sweep.num_entry(); ++i) edges.push_back(sweep[i]);
  return out + "\"sweep_edges\": " + intArray(edgeIndicesOf(mapped, edges));
}

std::string codeFields(int code) {
  const FRMessage message = FRGetMessage(code);
  // A missing name or text becomes an empty string, so all three fields are present for any code.
  return "\"code\": " + std::to_string(code) +
         ", \"name\": " + quoted(message.name ? message.name : "") +
         ", \"text\": " + quoted(message.text ? message.text : "");
}

int takeSense(const std::string& arg, std::vector<int>& senses) {
  // One entry means an earlier option already chose. The default pair has two, so it is not taken
  // for a choice.
  if (senses.size() == 1) return badArguments("give --depression or --protrusion, not both");
  senses = {arg == "--protrusion" ? IFR_PROTRUSION : IFR_DEPRESSION};
  return 0;
}

const char* senseName(int sense) { return sense == IFR_PROTRUSION ? "protrusion" : "depression"; }

// senses and codes run in parallel: codes[i] is the answer for senses[i], so codes must not be the
// longer. out arrives as an open object without a trailing comma.
int printRefused(const Part& part, std::string out, const std::vector<int>& senses,
                 const std::vector<int>& codes, const char* what) {
  out += ",\n  \"feature\": null,\n  \"refused\": [";
  for (size_t i = 0; i < codes.size(); ++i) {
    out += std::string(i ? "," : "") + "\n    {\"kind\": " + quoted(senseName(senses[i])) + ", " +
           codeFields(codes[i]) + "}";
  }
  out += "\n  ]\n}\n";
  // Every answer goes into the document, but stderr names only the last one, or "no answer" when
  // none was tried.
  const char* name = codes.empty() ? nullptr : FRGetMessage(codes.back()).name;
  std::fprintf(stderr, "fabscape: %s: the picks make no %s (%s)\n", part.label().c_str(), what,
               name ? name : "no answer");
  const int printed = printDocument(out);
  return printed ? printed : kFailed;
}

int printFound(const Part& part, std::string out, bool suppress, int code, PK_BODY_t body,
               const std::string& output) {
  int result = 0;
  if (suppress && code == 0) {
    out += ",\n  \"suppression\": {\"suppressed\": true, \"result\": {" + bodyFields(body) + "}}";
    // Writing comes before printing, so if the file cannot be written no document claims success;
    // writePart has already said why.
    if (!output.empty() && !writePart(part, output)) return kFailed;
  } else if (suppress) {
    out += ",\n  \"suppression\": {\"suppressed\": false, " + codeFields(code) + "}";
    std::fprintf(stderr, "fabscape: %s: the feature could not be suppressed%s\n",
                 part.label().c_str(), output.empty() ? "" : "; nothing written");
    // A failed suppression still prints the document with its code, and only the exit code tells
    // the shell of the failure.
    result = kFailed;
  }
  const int printed = printDocument(out + "\n}\n");
  // A failure of stdout takes precedence over the suppression's own result.
  return printed ? printed : result;
}

}  // namespace fabscape
