// Body checks, edge repair and precision, removal of redundant topology and the clean-up of
// orphan geometry.

#include "KernelTestSupport.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_regeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// Runs body checks, edge repair, merging, precision setting and orphan clean-up through the
// kernel's C interface on small bodies. The tests follow a common path: a fixture builds a body,
// its tags, faults or precisions are recorded, an operation runs, and the body is compared with
// the record. The helpers faultsOf, edgeBetween and vertexAt turn raw calls into lists and find
// topology by position, because tags are not known in advance. The session is reset before each
// test, so nothing built in one test reaches the next.
class Check : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a session that did not
  // reset.
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// Null options ask for the default check. The fault array belongs to the caller, so it is copied
// into the vector and then freed. EXPECT is used because ASSERT returns without a value and will
// not compile in a function that returns one.
std::vector<PK_check_fault_t> faultsOf(PK_BODY_t body, const PK_BODY_check_o_t* options = nullptr) {
  int n = -1;
  PK_check_fault_t* faults = nullptr;
  EXPECT_EQ(PK_BODY_check(body, options, &n, &faults), 0);
  std::vector<PK_check_fault_t> out;
  // A body without faults gives a null array, and the result then stays empty.
  if (faults) out.assign(faults, faults + n);
  PK_MEMORY_free(faults);
  return out;
}

// The edge whose box is the segment from a to b (either way round).
PK_EDGE_t edgeBetween(PK_BODY_t body, const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
  // The box holds its low corner in coord[0..2] and its high corner in coord[3..5]. For a =
  // (1,1,0) and b = (1,1,1) the edge must give 1,1,0 and 1,1,1. The callers pass segments parallel
  // to an axis, where the box is the segment itself; a slanted edge would share its box with other
  // diagonals.
  for (PK_EDGE_t e : edges(body)) {
    PK_BOX_t box{};
    EXPECT_EQ(PK_TOPOL_find_box(e, &box), 0);
    bool match = true;
    for (int k = 0; k < 3; ++k) {
      match = match && std::abs(box.coord[k] - std::min(a.coord[k], b.coord[k])) < 1e-9 &&
              std::abs(box.coord[k + 3] - std::max(a.coord[k], b.coord[k])) < 1e-9;
    }
    if (match) return e;
  }
  return 0;
}

// Takes the first vertex within 1e-9 of p. The 0 for no match is a result too: the merging test
// uses it to show that a vertex is gone.
PK_VERTEX_t vertexAt(PK_BODY_t body, const PK_VECTOR_t& p) {
  for (PK_VERTEX_t v : vertices(body)) {
    const PK_VECTOR_t q = positionOf(v);
    if (std::hypot(q.coord[0] - p.coord[0], q.coord[1] - p.coord[1], q.coord[2] - p.coord[2]) <
        1e-9) {
      return v;
    }
  }
  return 0;
}

TEST_F(Check, ValidBodiesHaveNoFaults) {
  // Makers rather than bodies, so each body is built inside the loop, under the trace that gives
  // its index in this list.
  const std::function<PK_BODY_t()> makers[] = {
      [] { return makeBlock(0.1, 0.06, 0.03); },
      [] { return makeSamplePart(); },
      [] { return makeCylinder(0.01, 0.02); },
      [] { return makeCone(0.01, 0.02); },
      [] { return makeSphere(0.01); },
      [] { return makeTorus(0.02, 0.005); },
      [] { return makeHoledSheet(0.04, 0.03, 0.005); },
      [] { return makeTwinBlocks(); },
      [] { return makeQuarterArcWire(0.02); },
  };
  int i = 0;
  for (const auto& make : makers) {
    SCOPED_TRACE(i++);
    const PK_BODY_t body = make();
    ASSERT_NE(body, 0);
    // Calls the check directly instead of through faultsOf, to see the raw outputs. Starting n at
    // -1 means that a 0 afterwards was written by the call.
    int n = -1;
    PK_check_fault_t* faults = nullptr;
    ASSERT_EQ(PK_BODY_check(body, nullptr, &n, &faults), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(faults, nullptr);
  }
}

TEST_F(Check, AVertexOffItsEdgesIsAnEdgeFaultTheRepairMends) {
  // Five micrometres off, within the repair's reach of 10.
  const PK_BODY_t body = makeBlockWithLooseVertex(0.1, 0.06, 0.03, 5e-6);
  ASSERT_NE(body, 0);
  const std::vector<int> facesBefore = faces(body);
  const std::vector<PK_check_fault_t> faults = faultsOf(body);
  std::vector<PK_EDGE_t> broken;
  for (const PK_check_fault_t& f : faults) {
    // Faults of other kinds are passed over, since entity_2 is relied on to be an edge just for
    // this state.
    if (f.state != PK_check_state_edge_fault) continue;
    PK_CLASS_t cls = 0;
    ASSERT_EQ(PK_ENTITY_ask_class(f.entity_2, &cls), 0);
    EXPECT_EQ(cls, PK_CLASS_edge);
    broken.push_back(f.entity_2);
  }
  ASSERT_FALSE(broken.empty());
  // The repair the way the modeller asks for it, one edge at a time.
  for (PK_EDGE_t edge : broken) {
    PK_EDGE_repair_o_t options;
    PK_TOPOL_track_r_t tracking;
    EXPECT_EQ(PK_EDGE_repair(1, &edge, &options, &tracking), 0);
    // One edge in gives one record, and its product is the same tag: the edge is repaired in
    // place, not replaced. The records stay the caller's until they are released below.
    ASSERT_EQ(tracking.n_track_records, 1);
    EXPECT_EQ(tracking.track_records[0].product_topols[0], edge);
    PK_TOPOL_track_r_f(&tracking);
  }
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_EQ(faces(body), facesBefore);
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST_F(Check, ARepairThatNeedsTooLooseAnEdgeFailsAndChangesNothing) {
  // 1e-3 is a whole millimetre, a hundred times the 10 micrometres the repair reaches in the test
  // above.
  const PK_BODY_t body = makeBlockWithLooseVertex(0.1, 0.06, 0.03, 1e-3);
  const std::vector<PK_check_fault_t> faults = faultsOf(body);
  ASSERT_FALSE(faults.empty());
  PK_EDGE_t edge = 0;
  for (const PK_check_fault_t& f : faults) {
    // The last edge fault wins; which of the broken edges is tried does not matter here.
    if (f.state == PK_check_state_edge_fault) edge = f.entity_2;
  }
  ASSERT_NE(edge, 0);
  const std::vector<int> before = allTags(body);
  PK_EDGE_repair_o_t options;
  EXPECT_NE(PK_EDGE_repair(1, &edge, &options, nullptr), 0);
  // Failure must be all or nothing: the same tags and as many faults as before the attempt.
  EXPECT_EQ(allTags(body), before);
  EXPECT_EQ(faultsOf(body).size(), faults.size());
}

TEST_F(Check, AnInsideOutSolidIsAShellFault) {
  const PK_BODY_t body = makeInsideOutBlock(0.1, 0.06, 0.03);
  ASSERT_NE(body, 0);
  const std::vector<PK_check_fault_t> faults = faultsOf(body);
  ASSERT_FALSE(faults.empty());
  EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [body](const PK_check_fault_t& f) {
    return f.state == PK_check_state_shell_fault && f.entity_1 == body;
  }));
}

// The library's own analysis passes an edge four faces meet at; booleans after it fail there.
TEST_F(Check, AnEdgeMoreThanTwoFacesMeetAtIsAShellFaultNamingIt) {
  const PK_BODY_t body = makeBlocksMeetingAlongAnEdge();
  ASSERT_NE(body, 0);
  const PK_EDGE_t shared = edgeBetween(body, {{1, 1, 0}}, {{1, 1, 1}});
  ASSERT_NE(shared, 0);
  const std::vector<PK_check_fault_t> faults = faultsOf(body);
  EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const PK_check_fault_t& f) {
    return f.state == PK_check_state_shell_fault && f.entity_1 == body && f.entity_2 == shared;
  }));
  // The counter-example: these blocks are joined so that their split sides meet two faces to an
  // edge, which must not be reported.
  EXPECT_TRUE(faultsOf(makeTwinBlocks()).empty());
}

// The check takes a volume measured just before on the very same shape; a twin turned the
// other way shares every face but encloses the opposite volume.
TEST_F(Check, AVolumeMeasuredBeforeTheCheckTellsOnlyThatShape) {
  const PK_BODY_t outward = makeBlock(0.1, 0.06, 0.03);
  ASSERT_NE(outward, 0);
  const PK_BODY_t inward = makeTurnedTwin(outward);
  ASSERT_NE(inward, 0);
  auto insideOut = [](PK_BODY_t body) {
    const std::vector<PK_check_fault_t> faults = faultsOf(body);
    return std::any_of(faults.begin(), faults.end(), [body](const PK_check_fault_t& f) {
      return f.state == PK_check_state_shell_fault && f.entity_1 == body;
    });
  };
  const double volume = 0.1 * 0.06 * 0.03;
  // Both bodies are checked after measuring just one of them, so a remembered volume is right for
  // one and wrong for the other. Returning to outward shows that measuring inward left nothing
  // behind. The absolute value is compared because the inward twin's volume may be negative.
  for (PK_BODY_t measured : {outward, inward, outward}) {
    EXPECT_NEAR(std::abs(volumeOf(measured)), volume, 1e-12);
    EXPECT_FALSE(insideOut(outward));
    EXPECT_TRUE(insideOut(inward));
  }
}

TEST_F(Check, OptionsLimitFaultsAndSelectorsMustBeChecks) {
  const PK_BODY_t body = makeBlockWithLooseVertex(0.1, 0.06, 0.03, 1e-3);
  // With a single fault the limit of 1 below would prove nothing.
  ASSERT_GT(faultsOf(body).size(), 1u);
  // The modeller's own record: at most 10 faults, nine selectors.
  PK_BODY_check_o_t options;
  options.max_faults = 1;
  const PK_TOKEN_t selectors[] = {18284, 18291, 18303, 18311, 18321, 18331, 18341, 18351, 18361};
  options.n_selectors = 9;
  std::copy(std::begin(selectors), std::end(selectors), options.selectors);
  EXPECT_EQ(faultsOf(body, &options).size(), 1u);
  int n = 0;
  // One unknown selector is enough to refuse the call, though the other eight are still valid.
  options.selectors[0] = 4711;
  EXPECT_EQ(PK_BODY_check(body, &options, &n, nullptr), PK_ERROR_bad_value);
  // Fresh options, so that the negative limit is the one thing left to refuse.
  options = PK_BODY_check_o_t();
  options.max_faults = -1;
  EXPECT_EQ(PK_BODY_check(body, &options, &n, nullptr), PK_ERROR_bad_value);
}

TEST_F(Check, RedundantTopologyGoesAndSurvivorsKeepTheirTags) {
  const PK_BODY_t body = makeTwinBlocks();
  ASSERT_NE(body, 0);
  const std::vector<int> before = faces(body);
  // The body is a 2 x 1 x 1 bar split at x = 1: two end faces, and four sides in two halves each,
  // make 10. Merging the halves leaves 6.
  ASSERT_EQ(before.size(), 10u);
  ASSERT_EQ(PK_TOPOL_delete_redundant(body), 0);
  const std::vector<int> after = faces(body);
  EXPECT_EQ(after.size(), 6u);
  for (PK_FACE_t f : after) {
    EXPECT_NE(std::find(before.begin(), before.end(), f), before.end()) << "new tag " << f;
  }
  EXPECT_NEAR(volumeOf(body), 2, 1e-12);
  EXPECT_TRUE(faultsOf(body).empty());
  // The counts of a plain box, with 6 faces, 12 edges and 8 vertices: the split edges are gone,
  // and so are the vertices at x = 1.
  EXPECT_EQ(countsOf(body), (Counts{6, 6, 24, 12, 0, 8}));
  // Nothing left to remove is no failure.
  EXPECT_EQ(PK_TOPOL_delete_redundant(body), 0);
  EXPECT_EQ(faces(body), after);
}

TEST_F(Check, AFaceMergesOnlyAcrossItsOwnEdges) {
  const PK_BODY_t body = makeTwinBlocks();
  const PK_EDGE_t topSplit = edgeBetween(body, PK_VECTOR_t{{1, 0, 1}}, PK_VECTOR_t{{1, 1, 1}});
  PK_FACE_t* both = nullptr;
  int n = 0;
  ASSERT_EQ(PK_EDGE_ask_faces(topSplit, &n, &both), 0);
  ASSERT_EQ(n, 2);
  // Either half will do. The tag is copied out before the array is freed.
  const PK_FACE_t left = both[0];
  PK_MEMORY_free(both);
  // Given a face instead of the body, the call merges one pair of halves, so 10 faces become 9.
  ASSERT_EQ(PK_TOPOL_delete_redundant(left), 0);
  // The top's halves are one face now; the other split sides are as they were.
  EXPECT_EQ(faces(body).size(), 9u);
  PK_LOGICAL_t alive = 0;
  // Asking whether a tag is alive succeeds for a dead one too, and answers false.
  ASSERT_EQ(PK_ENTITY_is(topSplit, &alive), 0);
  EXPECT_FALSE(alive);
  EXPECT_NE(edgeBetween(body, PK_VECTOR_t{{1, 0, 0}}, PK_VECTOR_t{{1, 0, 1}}), 0);
  EXPECT_TRUE(faultsOf(body).empty());
}

// Two planes 0.07 mm apart that a face deletion left sharing an edge, the second bounded by
// arcs toleranced to several millimetres: the unifier takes them for one plane, and the face
// it makes of both fails the check. The merge leaves them apart instead.
TEST_F(Check, AMergeThatWouldBreakAPlaneLeavesItsFacesApart) {
  std::vector<int> read;
  ASSERT_EQ(receivePart(std::string(FR_TEST_DATA_DIR) + "/brep/merge_breaks_plane.brep", &read),
            PK_ERROR_no_errors);
  ASSERT_EQ(read.size(), 1u);
  const PK_BODY_t sheet = read[0];
  // The sheet must start without faults, or a fault found after the merge could not be blamed on
  // it.
  ASSERT_TRUE(faultsOf(sheet).empty());
  // Leaving the faces apart is reported as success, not as an error.
  EXPECT_EQ(PK_TOPOL_delete_redundant(sheet), 0);
  EXPECT_EQ(faces(sheet).size(), 2u);
  EXPECT_TRUE(faultsOf(sheet).empty());
}

TEST_F(Check, MergingOneEdgeOrVertexAtATime) {
  const PK_BODY_t body = makeTwinBlocks();
  const PK_EDGE_t topSplit = edgeBetween(body, PK_VECTOR_t{{1, 0, 1}}, PK_VECTOR_t{{1, 1, 1}});
  const PK_EDGE_t frontSplit = edgeBetween(body, PK_VECTOR_t{{1, 0, 0}}, PK_VECTOR_t{{1, 0, 1}});
  const PK_EDGE_t corner = edgeBetween(body, PK_VECTOR_t{{0, 0, 0}}, PK_VECTOR_t{{0, 0, 1}});
  ASSERT_NE(topSplit, 0);
  ASSERT_NE(frontSplit, 0);
  ASSERT_NE(corner, 0);
  int ifail = -1;
  // The same call takes an edge or a vertex and reports through ifail, which starts at -1 so that
  // a 0 must have been written. Each split edge removed joins two halves: 10 faces, then 9, then
  // 8.
  MERGEN(topSplit, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(faces(body).size(), 9u);
  MERGEN(frontSplit, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(faces(body).size(), 8u);
  // The corner between the front and the top now joins two edges on one line.
  const size_t edgeCount = edges(body).size();
  // The order matters: both split edges ended at this vertex, so it can go once they are gone. The
  // two edges left there, towards x = 0 and x = 2, then become one, and the edge count drops by
  // one.
  const PK_VERTEX_t joint = vertexAt(body, PK_VECTOR_t{{1, 0, 1}});
  ASSERT_NE(joint, 0);
  MERGEN(joint, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(edges(body).size(), edgeCount - 1);
  EXPECT_EQ(vertexAt(body, PK_VECTOR_t{{1, 0, 1}}), 0);
  // A real edge between two faces at a right angle stays, and says so.
  const std::vector<int> before = allTags(body);
  MERGEN(corner, &ifail);
  EXPECT_NE(ifail, 0);
  EXPECT_EQ(allTags(body), before);
  EXPECT_NEAR(volumeOf(body), 2, 1e-12);
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST_F(Check, EdgePrecisionIsSetWithoutChangingTags) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  const PK_EDGE_t edge = edges(body).front();
  const std::vector<int> before = allTags(body);
  struct Case {
    double precision, reported;
  };
  // A value of 1e-5 reads back exactly as given, while 5e-9 reads back as 0, the same as an edge
  // with no precision of its own. Being second, that case also shows that an earlier setting is
  // cleared.
  for (const Case& c : {Case{1e-5, 1e-5}, Case{5e-9, 0}}) {
    SCOPED_TRACE(c.precision);
    ASSERT_EQ(PK_EDGE_set_precision(edge, c.precision), 0);
    double precision = -1;
    ASSERT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
    EXPECT_EQ(precision, c.reported);
    EXPECT_EQ(allTags(body), before);
    EXPECT_TRUE(faultsOf(body).empty());
  }
  EXPECT_EQ(PK_EDGE_set_precision(edge, -1), PK_ERROR_bad_value);
}

TEST_F(Check, EdgePrecisionsAreSetTogether) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  const std::vector<PK_EDGE_t> all = edges(body);
  ASSERT_GE(all.size(), 3u);
  const std::vector<int> before = allTags(body);
  // An edge given twice is set once.
  const std::vector<PK_EDGE_t> some{all[0], all[1], all[2], all[0]};
  ASSERT_EQ(FR_KERNEL_EDGE_set_precisions(static_cast<int>(some.size()), some.data(), 1e-5), 0);
  for (const PK_EDGE_t edge : all) {
    double precision = -1;
    ASSERT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
    const bool set = std::find(some.begin(), some.end(), edge) != some.end();
    // Edges outside the list must still report 0, so setting several at once does not spill over
    // to their neighbours.
    EXPECT_EQ(precision, set ? 1e-5 : 0) << edge;
  }
  EXPECT_EQ(allTags(body), before);
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_EQ(FR_KERNEL_EDGE_set_precisions(2, some.data(), -1), PK_ERROR_bad_value);
  // An empty request is no failure, and the null list is accepted with a count of 0.
  EXPECT_EQ(FR_KERNEL_EDGE_set_precisions(0, nullptr, 1e-5), 0);
}

// A looser edge makes its ends at least as loose and leaves every other vertex as it was;
// going back to a mark taken before gives the edge and its ends their precision back.
TEST_F(Check, EdgePrecisionLoosensOnlyTheEdgesEnds) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  const PK_EDGE_t edge = edges(body).front();
  PK_VERTEX_t ends[2] = {0, 0};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  const auto precisionOf = [](PK_VERTEX_t vertex) {
    double precision = -1;
    EXPECT_EQ(PK_VERTEX_ask_precision(vertex, &precision), 0);
    return precision;
  };
  std::vector<double> was;
  for (const PK_VERTEX_t vertex : vertices(body)) was.push_back(precisionOf(vertex));
  const std::vector<int> before = allTags(body);
  // The mark has to be taken before the precision is set, as going back restores the state at the
  // mark.
  const PK_PMARK_t mark = markOf(body);
  ASSERT_EQ(FR_KERNEL_EDGE_set_precisions(1, &edge, 1e-4), 0);
  const std::vector<PK_VERTEX_t> now = vertices(body);
  // Vertices are matched with their old precision by index, which relies on the body listing them
  // in the same order after the change.
  for (size_t i = 0; i < now.size(); ++i) {
    const bool end = now[i] == ends[0] || now[i] == ends[1];
    EXPECT_EQ(precisionOf(now[i]), end ? 1e-4 : was[i]) << now[i];
  }
  double precision = -1;
  ASSERT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_EQ(precision, 1e-4);
  EXPECT_EQ(allTags(body), before);
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_NEAR(volumeOf(body), 0.1 * 0.06 * 0.03, 1e-15);
  ASSERT_EQ(goBack(mark), 0);
  ASSERT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
  // 0 is what the edge reports when it has no precision of its own, as a new block's edges do.
  EXPECT_EQ(precision, 0);
  for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(precisionOf(now[i]), was[i]) << now[i];
  EXPECT_EQ(allTags(body), before);
}

TEST_F(Check, CleanUpDeletesOnlyTheLibrarysOrphans) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  PK_SURF_t surf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(faces(body).front(), &surf), 0);
  PK_ENTITY_t hosts = 0, librarys = 0, nested = 0;
  // Three loose copies of one surface, differing in where they are made: outside a library scope,
  // inside one, and inside a nested one. That alone decides which of them the clean-up may delete.
  ASSERT_EQ(PK_ENTITY_copy(surf, &hosts), 0);
  ASSERT_EQ(FR_KERNEL_begin_library_scope(), 0);
  ASSERT_EQ(PK_ENTITY_copy(surf, &librarys), 0);
  ASSERT_EQ(FR_KERNEL_begin_library_scope(), 0);
  ASSERT_EQ(PK_ENTITY_copy(surf, &nested), 0);
  ASSERT_EQ(FR_KERNEL_end_library_scope(), 0);
  // Scopes nest: ending the inner one leaves the outer open. One end more than there were begins
  // is refused.
  PK_LOGICAL_t open = 0;
  ASSERT_EQ(FR_KERNEL_is_library_scope(&open), 0);
  EXPECT_TRUE(open);
  ASSERT_EQ(FR_KERNEL_end_library_scope(), 0);
  EXPECT_EQ(FR_KERNEL_end_library_scope(), PK_ERROR_bad_value);

  int deleted = -1, ifail = -1;
  DLORPH(1001, 0, &deleted, &ifail);
  ASSERT_EQ(ifail, 0);
  // The two copies made in a scope, at either depth, although both scopes are closed by now.
  EXPECT_EQ(deleted, 2);
  auto alive = [](PK_ENTITY_t e) {
    PK_LOGICAL_t is = 0;
    EXPECT_EQ(PK_ENTITY_is(e, &is), 0);
    return is != 0;
  };
  EXPECT_TRUE(alive(hosts));
  EXPECT_FALSE(alive(librarys));
  EXPECT_FALSE(alive(nested));
  EXPECT_TRUE(alive(surf));  // attached to a face: no orphan
  // With this code nothing is deleted: the host's copy is an orphan too, but it survives both
  // calls.
  DLORPH(6002, 0, &deleted, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(deleted, 0);
  EXPECT_TRUE(alive(hosts));
}

}  // namespace
}  // namespace fr::kernel_test
