// A vertex an edit makes anew takes the tolerance its edges need of it now, not one grown to
// cover a place it has since left (as a surgery merges ends before their meeting point is
// known).

#include "KernelTestSupport.h"
#include "fixtures/LooseVertexFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_geomedit.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_topology.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kBlock = 0.05;

double precisionOf(PK_VERTEX_t vertex) {
  double precision = -1;
  EXPECT_EQ(PK_VERTEX_ask_precision(vertex, &precision), 0);
  return precision;
}

TEST(VertexTolerance, AVertexAnEditMakesAnewTakesWhatItsEdgesNeed) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "kernel's rebuild" : "library's modifier");
    FR_KERNEL_set_direct_geometry_edit(direct ? PK_LOGICAL_true : PK_LOGICAL_false);
    // A block one of whose corners was left covering a centimetre round it.
    const PK_BODY_t body = makeCubeWithLooseCorner(kBlock, 0.01);
    ASSERT_NE(body, 0);
    const PK_EDGE_t top = edgeAt(body, kBlock / 2, 0, kBlock);
    ASSERT_NE(top, 0);
    PK_VERTEX_t ends[2] = {0, 0};
    ASSERT_EQ(PK_EDGE_ask_vertices(top, ends), 0);
    const int at = positionOf(ends[0]).coord[0] > kBlock / 2 ? 0 : 1;
    ASSERT_GE(precisionOf(ends[at]), 0.01);
    const double others = precisionOf(ends[1 - at]);

    // The edge given its own line again: its vertices are made anew, the loose one with them.
    const PK_VECTOR_t a = positionOf(ends[0]), b = positionOf(ends[1]);
    PK_POINT_t points[2] = {makePoint(a.coord[0], a.coord[1], a.coord[2]),
                            makePoint(b.coord[0], b.coord[1], b.coord[2])};
    const PK_CURVE_t line = makeLine(a.coord[0], a.coord[1], a.coord[2], b.coord[0] - a.coord[0],
                                     b.coord[1] - a.coord[1], b.coord[2] - a.coord[2]);
    ASSERT_EQ(FR_KERNEL_EDGE_replace_curve(top, line, points), 0);
    EXPECT_LE(precisionOf(ends[at]), std::max(1e-6, 2 * others));
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(brokenInvariant(body), "");
    EXPECT_EQ(PK_ENTITY_delete(1, &body), 0);
  }
  FR_KERNEL_set_direct_geometry_edit(PK_LOGICAL_true);
}

}  // namespace
}  // namespace fr::kernel_test
