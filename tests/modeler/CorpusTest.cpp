// Real parts from the shared corpus: every edge between two faces is classified, the same
// from either side and inside out as expected, and every face gets a simplified type. A
// separate binary, labelled "corpus".

#include "ModelerTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <string>
#include <vector>

namespace fr::modeler_test {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class Corpus : public ModelerTest {};

TEST_F(Corpus, EveryEdgeIsClassifiedAlikeFromBothSides) {
  const std::vector<std::string> files = fixtures::corpusSteps();
  // A machine without the corpus skips the test rather than failing it.
  if (files.empty()) GTEST_SKIP() << "no corpus";
  constexpr double kFullTurn = 6.2831853071796;
  for (const std::string& file : files) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0) << file;
    // The tags are copied so that the kernel's array can be freed before the checks begin.
    std::vector<int> bodies(parts, parts + n);
    PK_MEMORY_free(parts);
    for (int body : bodies) {
      MODENT_LIST edges, faces;
      MOD_BODY(body).all_edges(edges);
      int undetermined = 0;
      for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
        // An edge with a face on one side only has no partner coedge, so there is no angle to
        // compare.
        if (c.partner().isNULL()) continue;
        double a1 = 0, a2 = 0, inside = 0;
        const mil_ed_convexity mine = c.edge_mid_convexity(&a1);
        const mil_ed_convexity theirs = c.partner().edge_mid_convexity(&a2);
        // Two undetermined answers would agree with each other, so they are counted and must total
        // zero for the body.
        undetermined += mine == MIL_EDGE_UNDETERMINED;
        EXPECT_EQ(mine, theirs) << file << " edge " << edges.get(i);
        EXPECT_NEAR(a1, a2, 1e-6) << file << " edge " << edges.get(i);
        // The flag is global and is put back right after the single call; left off, the following
        // edges would be read inside out.
        MILControls::setBodySenseFlag(0);
        const mil_ed_convexity flipped = c.edge_mid_convexity(&inside);
        MILControls::setBodySenseFlag(1);
        // Only convex and concave exchange: a right-angled convex edge, about 1.5708, must read
        // about 4.7124 inside out. The other classes must stay as they are, and their angle is not
        // compared.
        if (mine == MIL_EDGE_CONVEX || mine == MIL_EDGE_CONCAVE) {
          EXPECT_EQ(flipped, mine == MIL_EDGE_CONVEX ? MIL_EDGE_CONCAVE : MIL_EDGE_CONVEX) << file;
          EXPECT_NEAR(inside, kFullTurn - a1, 1e-6) << file;
        } else {
          EXPECT_EQ(flipped, mine) << file;
        }
      }
      EXPECT_EQ(undetermined, 0) << file;
      MOD_BODY(body).all_faces(faces);
      for (int i = 0; i < faces.num_ents(); ++i) {
        EXPECT_NE(MOD_FACE(faces.get(i)).analytic_type(), mil_surf_unknown) << file;
      }
    }
  }
}

}  // namespace
}  // namespace fr::modeler_test
