#pragma once

// Small helpers the kernel tests share: lists out of the interface, counts of a body in the
// kernel's view, and the structural invariants every body must keep.

#include "kernel/pk.h"

#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {

// Calls ask(&n, &array) and returns the array, freed; an error gives an empty list.
template <typename Ask>
std::vector<int> listOf(Ask&& ask) {
  int n = 0;
  int* array = nullptr;
  const PK_ERROR_code_t err = ask(&n, &array);
  std::vector<int> out;
  if (err == PK_ERROR_no_errors && array) out.assign(array, array + n);
  PK_MEMORY_free(array);
  return out;
}

std::vector<int> faces(PK_BODY_t body);
std::vector<int> edges(PK_BODY_t body);
std::vector<int> vertices(PK_BODY_t body);
std::vector<int> loopsOf(PK_FACE_t face);
std::vector<int> finsOf(PK_LOOP_t loop);
std::vector<int> finsOfEdge(PK_EDGE_t edge);
// The fin of the face's loops that ends at the vertex; 0 when none does.
PK_FIN_t finEndingAt(PK_FACE_t face, PK_VERTEX_t vertex);

struct Counts {
  int faces = 0, loops = 0, fins = 0, edges = 0, rings = 0, vertices = 0;
  bool operator==(const Counts& o) const {
    return faces == o.faces && loops == o.loops && fins == o.fins && edges == o.edges &&
           rings == o.rings && vertices == o.vertices;
  }
};
std::string describe(const Counts& c);
Counts countsOf(PK_BODY_t body);
// The body's faces, loops, fins, edges and vertices in the view's order.
std::vector<int> topology(PK_BODY_t body);

// The target less the tool (expected to succeed); answers the target.
PK_BODY_t subtracted(PK_BODY_t target, PK_BODY_t tool);
// The target united with the tool, glued as asked (expected to give one body); answers the
// target.
PK_BODY_t united(PK_BODY_t target, PK_BODY_t tool, PK_TOKEN_t glue);
// The common part of a and b (expected to be one body); 0 when there is not one.
PK_BODY_t intersected(PK_BODY_t a, PK_BODY_t b);

// The part filled by the tool as the recognition fills it (glued, the given function): in one
// change with the merge, or as the boolean followed by the caller's merge. merged, if given,
// takes the one change's answer.
// The body as its faces, loops and edges come in order: each face's area and its loops'
// boxes, then each edge's box.
std::vector<double> layoutOf(PK_BODY_t body);

// Where two layouts first differ by more than 1e-9 (in length, the shorter's length); -1 where
// they agree.
long firstDifference(const std::vector<double>& a, const std::vector<double>& b);

void fillGlued(PK_BODY_t part, PK_BODY_t tool, PK_TOKEN_t function, bool oneChange,
               PK_LOGICAL_t* merged = nullptr);

// A boolean on a fresh session and its first result body, as the boolean tests compare them.
struct BooleanOutcome {
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  int bodies = 0;
  double volume = 0.0;
  bool valid = false;
  Counts counts;
  std::vector<int> faces;     // of the first result body
  std::vector<double> areas;  // of its faces, sorted
};
// Makes the target and the tool, runs the boolean and describes the first result body;
// beforeBoolean, when given, sees the target once both are made, and afterBoolean the first
// result body.
BooleanOutcome runBoolean(const std::function<PK_BODY_t()>& target,
                          const std::function<PK_BODY_t()>& tool, PK_TOKEN_t function,
                          PK_TOKEN_t glue, const std::function<void(PK_BODY_t)>& beforeBoolean = {},
                          const std::function<void(PK_BODY_t)>& afterBoolean = {});

// Every tag of the body's topology and attached geometry, sorted.
std::vector<int> allTags(PK_BODY_t body);

// Checks the view's invariants (next/previous cycles, partners, fin senses, ring edges,
// loop order); answers a description of the first broken one, empty when all hold.
std::string brokenInvariant(PK_BODY_t body);

inline PK_VECTOR_t vec(double x, double y, double z) { return PK_VECTOR_t{{x, y, z}}; }

// The position of a vertex.
PK_VECTOR_t positionOf(PK_VERTEX_t vertex);
double distance(const PK_VECTOR_t& a, const PK_VECTOR_t& b);

// Gives every open edge of body its own curve and end points again, one change each (as the
// blend suppression's surgery does), calling after(edge) after each change; answers how many
// edges changed, or -1 at the first refusal (reported as a test failure).
int replaceEveryOpenCurve(PK_BODY_t body, const std::function<void(PK_EDGE_t)>& after);

// The class of an entity; the number of faults the body check finds. Each expects its call
// to succeed.
PK_CLASS_t classOf(PK_ENTITY_t entity);
int faultCount(PK_BODY_t body);

// An attribute definition of that name with one string field, for bodies, faces, loops,
// edges and vertices; and an attribute of it on owner holding text. Each expects its calls to
// succeed.
PK_ATTDEF_t defineStringAttdef(const char* name);
PK_ATTRIB_t attach(PK_ENTITY_t owner, PK_ATTDEF_t attdef, const std::string& text);

// The body's volume (m^3), expecting the kernel to measure it.
double volumeOf(PK_BODY_t body);

// A mark in the entity's partition, expecting the kernel to make it.
PK_PMARK_t markOf(PK_ENTITY_t entity);
// Goes back to the mark: the kernel's answer (the lists of what changed are freed).
PK_ERROR_code_t goBack(PK_PMARK_t pmark);

// Reads the part file: the kernel's answer, with its bodies in bodies when given.
PK_ERROR_code_t receivePart(const std::string& path, std::vector<int>* bodies = nullptr);

// The corpus's STEP files, sorted; empty without a corpus.
std::vector<std::string> corpusSteps();
// The largest of them; empty without a corpus.
std::string largestCorpusStep();

// The temporary folder, and a file path in it named after the test.
std::string tempFolder();
std::string tempPath(const std::string& name);
std::string fileText(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// What a face deletion left of the body: its volume, its faces' areas sorted, and the places in
// `before` (the body's faces before the deletion) of the faces still there.
struct Remains {
  double volume = 0.0;
  std::vector<double> areas;
  std::vector<int> kept;
};
Remains remainsOf(PK_BODY_t body, const std::vector<int>& before);

}  // namespace fr::kernel_test
