#pragma once

// What the verbs that start from picked faces and edges share: the index lists of the command
// line, the entities they name, the edges numbered as a viewer numbers them, the body a pick
// lies on, and -o kept off the part it read.

#include "Host.h"
#include "base/containers/AFRList.h"

#include <string>
#include <vector>

class IfrFeature;

namespace fabscape {

// "3,7,12": positive indices, in order, repeats kept. False for anything else.
bool parseIndices(const std::string& text, std::vector<int>& indices);
// The value after args[i] into value, i moved onto it; or the usage error when there is none.
int optionValue(const std::vector<std::string>& args, size_t& i, std::string& value);
// -o only with --suppress, and never onto the part read: 0, or the usage error.
int checkSuppressedOutput(bool suppress, const std::string& part, const std::string& output);

// Every edge of the part by its 1-based index (slot 0 unused): the bodies in order, each
// body's edges as TopExp::MapShapes lists the edges of its shape. A seam alone or a
// degenerated edge is there with tag 0. Throws KernelError.
std::vector<PK_EDGE_t> mappedEdges(const Part& part);
// loadPart, then the edges numbered; on failure prints why and returns false.
bool loadPartAndEdges(const std::string& name, Part& part, std::vector<PK_EDGE_t>& edges);
// The index of an edge in that numbering, 0 for one it lacks.
int edgeIndexOf(const std::vector<PK_EDGE_t>& edges, PK_EDGE_t edge);
std::vector<int> edgeIndicesOf(const std::vector<PK_EDGE_t>& edges,
                               const std::vector<PK_EDGE_t>& tags);
// The picked tags as the list the recognisers take, in order.
AFRList<int> listOf(const std::vector<int>& tags);

// The picked faces or edges as tags, all on one body; on a bad pick prints why (naming the
// part) and returns false.
bool pickFaces(const Part& part, const std::vector<int>& indices, std::vector<PK_FACE_t>& faces,
               PK_BODY_t& body);
bool pickEdges(const Part& part, const std::vector<PK_EDGE_t>& mapped,
               const std::vector<int>& indices, std::vector<PK_EDGE_t>& edges, PK_BODY_t& body);

// The kernel's volume of a solid body, NaN when it has none.
double solidVolume(PK_BODY_t body);

// A body after a change as JSON fields: "faces", "volume" and whether it passes the kernel's
// check ("valid").
std::string bodyFields(PK_BODY_t body);

// The faces of an interactive result as JSON fields, each list by face index: "created",
// "created_shell", "created_end", "support_shell", "support_end", "shared_shell",
// "shared_end", then "sweep_edges" by edge index; indent opens each line after the first.
std::string resultFaceFields(const Part& part, const std::vector<PK_EDGE_t>& mapped,
                             const IfrFeature& feature, const std::string& indent);
std::vector<int> faceIndices(const Part& part, const AFRList<int>& faces);

// An FROutcome code as JSON fields: "code", "name" and "text".
std::string codeFields(int code);

// The picked sense of a feature: --depression or --protrusion (0, or kBadArgs with the
// problem printed, when both are given); without either, depression and then protrusion.
int takeSense(const std::string& arg, std::vector<int>& senses);
const char* senseName(int sense);

// Ends a document whose picks made no feature: "feature" null and what each sense answered
// ({kind, code, name, text}). Prints it, says why on stderr and returns kFailed.
int printRefused(const Part& part, std::string out, const std::vector<int>& senses,
                 const std::vector<int>& codes, const char* what);
// Ends a document after the feature: with suppress, the suppression's code (0: suppressed), its
// entry and the body afterwards, and the part written to output when it went well. Prints it and
// returns the exit code.
int printFound(const Part& part, std::string out, bool suppress, int code, PK_BODY_t body,
               const std::string& output);

}  // namespace fabscape
