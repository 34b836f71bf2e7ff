// Real parts from the shared corpus, read through the kernel and checked against the
// invariants of its view. A separate binary, labelled "corpus".

#include "KernelTestSupport.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/fr_kernel_facecheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

class Corpus : public testing::Test {
 protected:
  void SetUp() override {
    if (corpusSteps().empty()) GTEST_SKIP() << "no corpus";
    ASSERT_EQ(PK_SESSION_reset(), 0);
  }
};

TEST_F(Corpus, EveryPartReadsIntoAValidView) {
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    std::vector<int> bodies;
    (void)receivePart(file, &bodies);
    ASSERT_GE(bodies.size(), 1u);
    for (PK_BODY_t body : bodies) {
      PK_TOKEN_t type = 0;
      ASSERT_EQ(PK_BODY_ask_type(body, &type), 0);
      EXPECT_EQ(type, PK_BODY_type_solid);
      EXPECT_EQ(brokenInvariant(body), "");
      const Counts c = countsOf(body);
      EXPECT_GT(c.faces, 5);
      int shells = 0;
      ASSERT_EQ(PK_BODY_ask_shells(body, &shells, nullptr), 0);
      if (shells == 1) {
        // V + R - E + 2F - L = 2 - 2 genus.
        const int euler = c.vertices + c.rings - c.edges + 2 * c.faces - c.loops;
        EXPECT_EQ(euler % 2, 0) << describe(c);
        EXPECT_LE(euler, 2) << describe(c);
      }
      // In metres: these parts measure from 10 mm to under a metre.
      double extent = 0;
      for (int v : vertices(body)) {
        const PK_VECTOR_t p = positionOf(v);
        for (double x : p.coord) extent = std::max(extent, std::abs(x));
      }
      EXPECT_GT(extent, 0.005);
      EXPECT_LT(extent, 1.0);
      // A copy's view is taken from the part's rather than built: it must be the one built.
      PK_ENTITY_t copy = 0;
      ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
      EXPECT_EQ(fr::fixtures::viewDifference(copy), "");
      ASSERT_EQ(PK_ENTITY_delete(1, &copy), 0);
    }
    ASSERT_EQ(PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data()), 0);
  }
}

// Every face of real parts, checked where it lies (as first seen), answers as the body check
// of its own sheet: seams, closed edges and curved faces included.
TEST_F(Corpus, EveryFaceAnswersAsItsOwnSheetBody) {
  int checked = 0;
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    std::vector<int> bodies;
    (void)receivePart(file, &bodies);
    ASSERT_GE(bodies.size(), 1u);
    for (PK_FACE_t face : faces(bodies.front())) {
      PK_LOGICAL_t valid = 7;
      ASSERT_EQ(FR_KERNEL_FACE_check(1, &face, &valid), 0);
      PK_BODY_t sheet = 0;
      ASSERT_EQ(PK_FACE_make_sheet_body(face, &sheet), 0);
      EXPECT_EQ(valid == PK_LOGICAL_true, faultCount(sheet) == 0) << "face " << face;
      ASSERT_EQ(PK_ENTITY_delete(1, &sheet), 0);
      ++checked;
    }
    ASSERT_EQ(PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data()), 0);
  }
  EXPECT_GT(checked, 500);
}

// Whether a circle is a parallel of the torus: its axis is the torus's and its centre on it.
bool isParallel(const PK_CIRCLE_sf_t& c, const PK_TORUS_sf_t& t) {
  const double* a = t.basis_set.axis.coord;
  const double* b = c.basis_set.axis.coord;
  const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                  a[0] * b[1] - a[1] * b[0]);
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = c.basis_set.location.coord[k] - t.basis_set.location.coord[k];
  const double along = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
  const double off = std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
  return cross < 1e-9 && off < 1e-7;
}

// A ring fillet round a boss or a hole rim, as files give it (on a trimmed torus): every edge
// is a parallel circle, so each loop goes once round the torus.
TEST_F(Corpus, LoopsOfParallelCirclesWindRoundTheirTorus) {
  int rings = 0;
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    std::vector<int> bodies;
    (void)receivePart(file, &bodies);
    ASSERT_FALSE(bodies.empty());
    for (PK_BODY_t body : bodies) {
      for (int f : faces(body)) {
        PK_SURF_t surf = 0;
        PK_CLASS_t cls = 0;
        PK_TORUS_sf_t torus;
        if (PK_FACE_ask_surf(f, &surf) != 0 || PK_ENTITY_ask_class(surf, &cls) != 0 ||
            cls != PK_CLASS_torus || PK_TORUS_ask(surf, &torus) != 0) {
          continue;
        }
        for (int loop : loopsOf(f)) {
          const std::vector<int> loopEdges =
              listOf([loop](int* k, int** e) { return PK_LOOP_ask_edges(loop, k, e); });
          bool parallels = !loopEdges.empty();
          for (int e : loopEdges) {
            PK_CURVE_t curve = 0;
            PK_CIRCLE_sf_t circle;
            parallels = parallels && PK_EDGE_ask_curve(e, &curve) == 0 &&
                        PK_CIRCLE_ask(curve, &circle) == 0 && isParallel(circle, torus);
          }
          if (!parallels) continue;
          ++rings;
          PK_TOKEN_t type = 0;
          ASSERT_EQ(PK_LOOP_ask_type(loop, &type), 0);
          EXPECT_EQ(type, PK_LOOP_type_winding) << "face " << f << " loop " << loop;
        }
      }
    }
    ASSERT_EQ(PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data()), 0);
  }
  EXPECT_GT(rings, 0);  // the NIST parts have some
}

TEST_F(Corpus, TruncatedFilesFailCleanly) {
  const std::string source = corpusSteps().back();
  std::ifstream in(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = tempPath("truncated.step");
  for (double keep : {0.05, 0.5, 0.9}) {
    SCOPED_TRACE(keep);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text.substr(0, static_cast<size_t>(text.size() * keep));
    }
    int n = 0;
    PK_PART_t* parts = nullptr;
    const PK_ERROR_code_t err = PK_PART_receive(path.c_str(), nullptr, &n, &parts);
    // A reader may recover a body from what is there; it must never crash or half-fill.
    if (err == 0) {
      for (int i = 0; i < n; ++i) EXPECT_EQ(brokenInvariant(parts[i]), "");
    } else {
      EXPECT_EQ(listOf([](int* k, int** a) { return PK_SESSION_ask_parts(k, a); }).size(), 0u);
    }
    PK_MEMORY_free(parts);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace fr::kernel_test
