/*
 * Gathers what the kernel tests need around the PK interface: lists of a body's parts, booleans,
 * measurements, attributes, partition marks and temporary files. The list functions go through
 * listOf, and the describing functions (countsOf, topology, allTags, layoutOf, brokenInvariant)
 * walk a body with them from faces to loops to fins, then take edges, and some of them vertices.
 * Many helpers report a failed kernel call as a gtest expectation and carry on, so a test may
 * still receive a value after a failure. The list functions report nothing: an error looks like an
 * empty list. Tags held by a caller do not outlast the session reset in runBoolean.
 */
#include "KernelTestSupport.h"

#include "fixtures/CorpusParts.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/fr_kernel_regeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fr::kernel_test {

// The kernel's own order is kept, here and in the lists below; layoutOf, topology and remainsOf
// depend on it.
std::vector<int> faces(PK_BODY_t body) {
  return listOf([&](int* n, int** a) { return PK_BODY_ask_faces(body, n, a); });
}
std::vector<int> edges(PK_BODY_t body) {
  return listOf([&](int* n, int** a) { return PK_BODY_ask_edges(body, n, a); });
}
std::vector<int> vertices(PK_BODY_t body) {
  return listOf([&](int* n, int** a) { return PK_BODY_ask_vertices(body, n, a); });
}
std::vector<int> loopsOf(PK_FACE_t face) {
  return listOf([&](int* n, int** a) { return PK_FACE_ask_loops(face, n, a); });
}
std::vector<int> finsOf(PK_LOOP_t loop) {
  return listOf([&](int* n, int** a) { return PK_LOOP_ask_fins(loop, n, a); });
}
std::vector<int> finsOfEdge(PK_EDGE_t edge) {
  return listOf([&](int* n, int** a) { return PK_EDGE_ask_fins(edge, n, a); });
}

PK_FIN_t finEndingAt(PK_FACE_t face, PK_VERTEX_t vertex) {
  for (int loop : loopsOf(face)) {
    for (int fin : finsOf(loop)) {
      PK_EDGE_t edge = 0;
      PK_LOGICAL_t positive = 0;
      PK_VERTEX_t ends[2] = {};
      PK_FIN_ask_edge(fin, &edge);
      PK_FIN_is_positive(fin, &positive);
      PK_EDGE_ask_vertices(edge, ends);
      // A fin runs along its edge when positive and against it otherwise, so it ends at ends[1] or
      // ends[0] respectively.
      if (ends[positive ? 1 : 0] == vertex) return fin;
    }
  }
  return 0;
}

std::string describe(const Counts& c) {
  std::ostringstream out;
  out << "F " << c.faces << " L " << c.loops << " fins " << c.fins << " E " << c.edges << " rings "
      << c.rings << " V " << c.vertices;
  return out.str();
}

// Only the array of result tags is freed, not the bodies. The answer is the target's own tag, so
// callers rely on the boolean leaving its result under that tag.
PK_BODY_t subtracted(PK_BODY_t target, PK_BODY_t tool) {
  int n = 0;
  PK_BODY_t* out = nullptr;
  EXPECT_EQ(PK_BODY_subtract_bodies(target, 1, &tool, &n, &out), PK_ERROR_no_errors);
  PK_MEMORY_free(out);
  return target;
}

// Unlike subtracted, this goes through the general boolean, because the glue choice travels in its
// options. The result structure is released after its body count has been checked.
PK_BODY_t united(PK_BODY_t target, PK_BODY_t tool, PK_TOKEN_t glue) {
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_unite;
  options.glue = glue;
  PK_boolean_r_t result;
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &tool, &options, nullptr, &result), PK_ERROR_no_errors);
  EXPECT_EQ(result.n_bodies, 1);
  (void)PK_boolean_r_f(&result);
  return target;
}

PK_BODY_t intersected(PK_BODY_t a, PK_BODY_t b) {
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  EXPECT_EQ(PK_BODY_intersect_bodies(a, 1, &b, &n, &bodies), PK_ERROR_no_errors);
  EXPECT_EQ(n, 1);
  // The tag is copied out before the array is freed. With no body or several, the answer is 0
  // rather than an arbitrary first one.
  const PK_BODY_t body = n == 1 ? bodies[0] : 0;
  PK_MEMORY_free(bodies);
  return body;
}

BooleanOutcome runBoolean(const std::function<PK_BODY_t()>& target,
                          const std::function<PK_BODY_t()>& tool, PK_TOKEN_t function,
                          PK_TOKEN_t glue, const std::function<void(PK_BODY_t)>& beforeBoolean,
                          const std::function<void(PK_BODY_t)>& afterBoolean) {
  // The reset has to come before target() and tool(), since both bodies must belong to the fresh
  // session. Tags from an earlier runBoolean are therefore stale, and outcomes of two runs are
  // compared by counts, volume and areas.
  EXPECT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t t = target();
  const PK_BODY_t k = tool();
  if (beforeBoolean) beforeBoolean(t);
  PK_BODY_boolean_o_t options;
  options.function = function;
  options.glue = glue;
  PK_boolean_r_t result;
  BooleanOutcome out;
  out.err = PK_BODY_boolean_2(t, 1, &k, &options, nullptr, &result);
  // A refused boolean is an answer here, not a test failure: err is set and the other fields keep
  // their defaults, so callers must look at err first.
  if (out.err != PK_ERROR_no_errors) return out;
  out.bodies = result.n_bodies;
  if (result.n_bodies > 0) {
    const PK_BODY_t b = result.bodies[0];
    out.volume = fixtures::measuredVolume(b);
    out.valid = fixtures::isValid(b);
    out.counts = countsOf(b);
    out.faces = faces(b);
    for (PK_FACE_t f : out.faces) out.areas.push_back(fixtures::measuredArea(f));
    // Sorting makes areas comparable between runs that order faces differently, but areas[i] then
    // no longer belongs to out.faces[i].
    std::sort(out.areas.begin(), out.areas.end());
    // Runs after everything has been measured, so changes it makes to the body do not show in the
    // outcome, and before the result structure is released.
    if (afterBoolean) afterBoolean(b);
  }
  (void)PK_boolean_r_f(&result);
  return out;
}

// Each face adds one area and six numbers per loop, each edge six more. A plain block with one
// loop per face gives 6 * (1 + 6) + 12 * 6 = 114 numbers. No tags go in, so bodies from different
// sessions can be compared.
std::vector<double> layoutOf(PK_BODY_t body) {
  std::vector<double> out;
  const auto addBox = [&out](PK_TOPOL_t topol) {
    PK_BOX_t box;
    EXPECT_EQ(PK_TOPOL_find_box(topol, &box), PK_ERROR_no_errors);
    out.insert(out.end(), box.coord, box.coord + 6);
  };
  for (PK_FACE_t f : faces(body)) {
    out.push_back(fixtures::measuredArea(f));
    for (PK_LOOP_t loop : loopsOf(f)) addBox(loop);
  }
  for (PK_EDGE_t e : edges(body)) addBox(e);
  return out;
}

long firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-9) return static_cast<long>(i);
  // With a common part that agrees, the first difference is where the shorter list ends: {1, 2}
  // against {1, 2, 3} gives 2.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

void fillGlued(PK_BODY_t part, PK_BODY_t tool, PK_TOKEN_t function, bool oneChange,
               PK_LOGICAL_t* merged) {
  PK_BODY_boolean_o_t options;
  options.function = function;
  options.glue = PK_boolean_glue_coincident;
  PK_boolean_r_t results;
  // Only the one-change call writes this, so after the plain boolean a caller that passed merged
  // reads false.
  PK_LOGICAL_t mergedHere = PK_LOGICAL_false;
  if (oneChange) {
    EXPECT_EQ(FR_KERNEL_BODY_boolean_merge(part, 1, &tool, &options, &results, &mergedHere),
              PK_ERROR_no_errors);
  } else {
    EXPECT_EQ(PK_BODY_boolean_2(part, 1, &tool, &options, nullptr, &results), PK_ERROR_no_errors);
  }
  EXPECT_EQ(results.n_bodies, 1);
  EXPECT_EQ(PK_boolean_r_f(&results), PK_ERROR_no_errors);
  if (merged) *merged = mergedHere;
}

// The list holds tags and is left unsorted, so two equal results mean the same entities in the
// same order. allTags sorts and so cannot show a change of order.
std::vector<int> topology(PK_BODY_t body) {
  std::vector<int> out;
  for (PK_FACE_t f : faces(body)) {
    out.push_back(f);
    for (PK_LOOP_t l : loopsOf(f)) {
      out.push_back(l);
      for (PK_FIN_t fin : finsOf(l)) out.push_back(fin);
    }
  }
  for (PK_EDGE_t e : edges(body)) out.push_back(e);
  for (PK_VERTEX_t v : vertices(body)) out.push_back(v);
  return out;
}

// Fins are counted through the loops and edges through the body, so the two numbers check each
// other: a plain block has 6 faces, 6 loops, 24 fins, 12 edges, no rings and 8 vertices, two fins
// to an edge.
Counts countsOf(PK_BODY_t body) {
  Counts c;
  const std::vector<int> fs = faces(body);
  c.faces = static_cast<int>(fs.size());
  for (int f : fs) {
    for (int l : loopsOf(f)) {
      ++c.loops;
      c.fins += static_cast<int>(finsOf(l).size());
    }
  }
  for (int e : edges(body)) {
    ++c.edges;
    PK_EDGE_type_t type{};
    if (PK_EDGE_ask_type(e, &type) == 0 && type.is_ring) ++c.rings;
  }
  c.vertices = static_cast<int>(vertices(body).size());
  return c;
}

// Comparing this list before and after a call shows whether any entity was added, dropped or
// replaced, geometry included. It does not show an entity altered under the same tag.
std::vector<int> allTags(PK_BODY_t body) {
  std::vector<int> tags{body};
  for (int f : faces(body)) {
    tags.push_back(f);
    PK_SURF_t surf = 0;
    // A face without a surface adds only its own tag; the edges below treat a missing curve the
    // same way.
    if (PK_FACE_ask_surf(f, &surf) == 0 && surf) tags.push_back(surf);
    for (int l : loopsOf(f)) {
      tags.push_back(l);
      for (int fin : finsOf(l)) tags.push_back(fin);
    }
  }
  for (int e : edges(body)) {
    tags.push_back(e);
    PK_CURVE_t curve = 0;
    if (PK_EDGE_ask_curve(e, &curve) == 0 && curve) tags.push_back(curve);
  }
  for (int v : vertices(body)) {
    tags.push_back(v);
    PK_POINT_t point = 0;
    if (PK_VERTEX_ask_point(v, &point) == 0) tags.push_back(point);
  }
  std::sort(tags.begin(), tags.end());
  // unique removes only neighbouring repeats, so it needs the sort above. Repeats arise when
  // several faces or edges share one surface or curve.
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

// Works from faces down to fins, then over the edges, and stops at the first mismatch, so later
// faults stay unreported until that one is gone. Several query codes are ignored on purpose of
// brevity in the loop; the values they deliver are what is compared.
std::string brokenInvariant(PK_BODY_t body) {
  PK_TOKEN_t bodyType = 0;
  if (PK_BODY_ask_type(body, &bodyType) != 0) return "body type";
  for (int f : faces(body)) {
    const std::vector<int> loops = loopsOf(f);
    bool innerSeen = false;
    for (size_t li = 0; li < loops.size(); ++li) {
      PK_TOKEN_t type = 0;
      PK_FACE_t face = 0;
      if (PK_LOOP_ask_type(loops[li], &type) != 0 || PK_LOOP_ask_face(loops[li], &face) != 0) {
        return "loop query";
      }
      if (face != f) return "loop's face";
      // A winding loop ranks with the outer ones. Any other type, a vertex loop included, counts
      // as inner, and no outer loop may follow it within the face.
      const bool outer = type == PK_LOOP_type_outer || type == PK_LOOP_type_winding;
      if (outer && innerSeen) return "an outer loop after an inner one";
      innerSeen = innerSeen || !outer;
      const std::vector<int> fins = finsOf(loops[li]);
      PK_FIN_t first = 0;
      (void)PK_LOOP_ask_first_fin(loops[li], &first);
      // An empty fin list and a first fin of 0 must go together; only a vertex loop may be in that
      // state.
      if (fins.empty() != (first == 0)) return "first fin of a loop";
      if (fins.empty() && type != PK_LOOP_type_vertex)
        return "a loop without fins not a vertex loop";
      for (size_t k = 0; k < fins.size(); ++k) {
        PK_FIN_t next = 0, previous = 0, partner = 0;
        PK_LOOP_t loop = 0;
        (void)PK_FIN_ask_next_in_loop(fins[k], &next);
        (void)PK_FIN_ask_previous_in_loop(fins[k], &previous);
        (void)PK_FIN_ask_loop(fins[k], &loop);
        // The modulo closes the cycle: with 4 fins, the one after index 3 is index 0. A loop of a
        // single fin must name itself as both next and previous.
        if (next != fins[(k + 1) % fins.size()]) return "next in loop";
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping: for k = 0
        // and 4 fins it gives 3.
        if (previous != fins[(k + fins.size() - 1) % fins.size()]) return "previous in loop";
        if (loop != loops[li]) return "fin's loop";
        (void)PK_FIN_ask_next_of_edge(fins[k], &partner);
        PK_FIN_t back = 0;
        (void)PK_FIN_ask_next_of_edge(partner, &back);
        PK_EDGE_t edge = 0;
        (void)PK_FIN_ask_edge(fins[k], &edge);
        const std::vector<int> edgeFins = finsOfEdge(edge);
        if (std::find(edgeFins.begin(), edgeFins.end(), fins[k]) == edgeFins.end()) {
          return "fin not among its edge's fins";
        }
        // Going to the next fin of the edge twice returns to the start only when the edge has
        // exactly two fins, so a sheet's boundary edge is exempt.
        if (edgeFins.size() == 2 && back != fins[k]) return "partner of partner";
        // Consecutive fins meet at a vertex.
        PK_VERTEX_t ends[2], nextEnds[2];
        PK_LOGICAL_t positive = 0, nextPositive = 0;
        PK_EDGE_t nextEdge = 0;
        (void)PK_FIN_ask_edge(next, &nextEdge);
        (void)PK_EDGE_ask_vertices(edge, ends);
        (void)PK_EDGE_ask_vertices(nextEdge, nextEnds);
        (void)PK_FIN_is_positive(fins[k], &positive);
        (void)PK_FIN_is_positive(next, &nextPositive);
        // Compares the vertex this fin ends at with the one the next fin starts from, each picked
        // by its sense. A ring edge has 0 at both ends, so its single fin meets itself.
        if ((positive ? ends[1] : ends[0]) != (nextPositive ? nextEnds[0] : nextEnds[1])) {
          return "consecutive fins do not meet";
        }
      }
    }
  }
  for (int e : edges(body)) {
    const std::vector<int> fins = finsOfEdge(e);
    PK_EDGE_type_t type{};
    // Starting from -1 keeps vertices that were never filled in from passing for the zeros of a
    // ring edge.
    PK_VERTEX_t ends[2] = {-1, -1};
    (void)PK_EDGE_ask_type(e, &type);
    (void)PK_EDGE_ask_vertices(e, ends);
    if (type.is_ring != (ends[0] == 0 && ends[1] == 0)) return "ring edge vertices";
    // Only a solid needs exactly two fins on each edge, running opposite ways; an edge on a
    // sheet's border has one.
    if (bodyType == PK_BODY_type_solid) {
      if (fins.size() != 2) return "a solid's edge without two fins";
      PK_LOGICAL_t a = 0, b = 0;
      (void)PK_FIN_is_positive(fins[0], &a);
      (void)PK_FIN_is_positive(fins[1], &b);
      if (a == b) return "fins of an edge with the same sense";
    }
  }
  return "";
}

PK_VECTOR_t positionOf(PK_VERTEX_t vertex) {
  PK_POINT_t point = 0;
  PK_POINT_sf_t sf{};
  EXPECT_EQ(PK_VERTEX_ask_point(vertex, &point), 0);
  EXPECT_EQ(PK_POINT_ask(point, &sf), 0);
  return sf.position;
}

// The edge list is taken once, before the first change, so the edges must keep their tags through
// the replacements. After a refusal, the edges already changed stay changed.
int replaceEveryOpenCurve(PK_BODY_t body, const std::function<void(PK_EDGE_t)>& after) {
  int done = 0;
  for (PK_EDGE_t edge : edges(body)) {
    PK_VERTEX_t ends[2] = {};
    if (PK_EDGE_ask_vertices(edge, ends) != 0) {
      ADD_FAILURE() << "edge " << edge << ": no vertices";
      return -1;
    }
    // Ring edges have no vertices and closed edges have the same one at both ends, so neither has
    // two distinct end points to give. They are not counted in the answer.
    if (ends[0] == 0 || ends[0] == ends[1]) continue;
    SCOPED_TRACE(edge);
    PK_CURVE_t curve = 0;
    if (PK_EDGE_ask_curve(edge, &curve) != 0) {
      ADD_FAILURE() << "edge " << edge << ": no curve";
      return -1;
    }
    PK_POINT_t points[2] = {};
    for (int k = 0; k < 2; ++k) {
      const PK_VECTOR_t at = positionOf(ends[k]);
      // New points are made at the vertices' positions, in the edge's order from ends[0] to
      // ends[1], so the geometry handed back matches what the edge already has.
      points[k] = fixtures::makePoint(at.coord[0], at.coord[1], at.coord[2]);
    }
    if (FR_KERNEL_EDGE_replace_curve(edge, curve, points) != 0) {
      ADD_FAILURE() << "edge " << edge << ": its curve refused";
      return -1;
    }
    after(edge);
    ++done;
  }
  return done;
}

double distance(const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
  return std::hypot(a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]);
}

PK_CLASS_t classOf(PK_ENTITY_t entity) {
  PK_CLASS_t cls = 0;
  EXPECT_EQ(PK_ENTITY_ask_class(entity, &cls), 0);
  return cls;
}

int faultCount(PK_BODY_t body) {
  // Starts at -1 so that a count never written cannot be read as a body without faults.
  int n = -1;
  EXPECT_EQ(PK_BODY_check(body, nullptr, &n, nullptr), PK_ERROR_no_errors);
  return n;
}

PK_ATTDEF_t defineStringAttdef(const char* name) {
  PK_CLASS_t owners[] = {PK_CLASS_body, PK_CLASS_face, PK_CLASS_loop, PK_CLASS_edge,
                         PK_CLASS_vertex};
  PK_TOKEN_t fields[] = {PK_ATTRIB_field_string};
  // The 5 and the 1 are the lengths of owners and fields and must change with them. The cast only
  // satisfies the structure's non-const name member.
  PK_ATTDEF_sf_t sf{const_cast<char*>(name), PK_ATTRIB_class_06, 5, owners, 1, fields};
  PK_ATTDEF_t attdef = 0;
  EXPECT_EQ(PK_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

PK_ATTRIB_t attach(PK_ENTITY_t owner, PK_ATTDEF_t attdef, const std::string& text) {
  PK_ATTRIB_t attrib = 0;
  EXPECT_EQ(PK_ATTRIB_create_empty(owner, attdef, &attrib), 0);
  // Field 0 is the single string field that defineStringAttdef declares, so attdef should come
  // from there or begin with a string field too.
  EXPECT_EQ(PK_ATTRIB_set_string(attrib, 0, text.c_str()), 0);
  return attrib;
}

double volumeOf(PK_BODY_t body) {
  double amount = 0, mass = 0;
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &body, 0.999, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      0);
  return amount;
}

PK_PMARK_t markOf(PK_ENTITY_t entity) {
  PK_PARTITION_t partition = 0;
  PK_PMARK_t pmark = 0;
  EXPECT_EQ(PK_ENTITY_ask_partition(entity, &partition), 0);
  EXPECT_EQ(PK_PARTITION_make_pmark(partition, &pmark), 0);
  return pmark;
}

PK_ERROR_code_t goBack(PK_PMARK_t pmark) {
  int n[3] = {};
  PK_ENTITY_t* arrays[3] = {};
  const PK_ERROR_code_t err =
      PK_PMARK_goto(pmark, &n[0], &arrays[0], &n[1], &arrays[1], &n[2], &arrays[2]);
  // The three lists are freed whether or not the return succeeded; they start as null, so one that
  // was not filled is passed on as null.
  for (PK_ENTITY_t* a : arrays) PK_MEMORY_free(a);
  return err;
}

PK_ERROR_code_t receivePart(const std::string& path, std::vector<int>* bodies) {
  int n = 0;
  PK_PART_t* array = nullptr;
  const PK_ERROR_code_t err = PK_PART_receive(path.c_str(), nullptr, &n, &array);
  // On an error the caller's list keeps its old contents; on success they are replaced, not added
  // to.
  if (err == 0 && bodies) bodies->assign(array, array + n);
  PK_MEMORY_free(array);
  return err;
}

std::vector<std::string> corpusSteps() {
  // One sorted list, so the last part is the same NIST part on every run.
  std::vector<std::string> files = fixtures::corpusSteps();
  std::sort(files.begin(), files.end());
  return files;
}

std::string largestCorpusStep() { return fixtures::largestCorpusStep(FR_CORPUS_DIR); }

std::string tempFolder() { return std::filesystem::temp_directory_path().string(); }

std::string tempPath(const std::string& name) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "test";
  // Parameterized tests carry slashes in their names, which would otherwise be taken as folders
  // that do not exist. Outside a running test the name is just "test".
  std::replace(test.begin(), test.end(), '/', '_');
  // The process id keeps apart runs of the same test from several checkouts at once.
  return tempFolder() + "/fr_kernel_" + std::to_string(getpid()) + "_" + test + "_" + name;
}

std::string fileText(const std::string& path) {
  // Binary mode keeps the bytes as stored, so texts can be compared exactly. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The list before must be taken ahead of the deletion, on the same body in the same session,
// because faces are matched by tag.
Remains remainsOf(PK_BODY_t body, const std::vector<int>& before) {
  Remains out;
  const std::vector<int> after = faces(body);
  out.volume = fr::fixtures::measuredVolume(body);
  for (int f : after) out.areas.push_back(fr::fixtures::measuredArea(f));
  std::sort(out.areas.begin(), out.areas.end());
  for (size_t i = 0; i < before.size(); ++i) {
    if (std::find(after.begin(), after.end(), before[i]) != after.end()) {
      // The place is kept instead of the tag, so runs on separately built bodies compare: before
      // {11, 12, 13} with 12 gone gives {0, 2}.
      out.kept.push_back(static_cast<int>(i));
    }
  }
  return out;
}

}  // namespace fr::kernel_test
