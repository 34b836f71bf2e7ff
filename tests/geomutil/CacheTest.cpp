// The per-entity caches a recogniser brackets its run with: the same answers with and
// without them, brackets that nest, nothing left behind, and fresh answers when the body
// changes inside a bracket.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRUtilAttrib.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

namespace fr::geomutil_test {
namespace {

class Cache : public GeomutilTest {};

// The utilities' answers for one body, in the order the body lists its edges and faces. Angles are
// compared without tolerance, so a cached angle must equal the computed one exactly.
struct Answers {
  std::vector<int> classes, coarse, smooth;
  std::vector<double> angles;
  std::vector<std::vector<int>> outer, inner;
  bool operator==(const Answers& o) const {
    return classes == o.classes && coarse == o.coarse && smooth == o.smooth && angles == o.angles &&
           outer == o.outer && inner == o.inner;
  }
};

// Asks through the utilities and not through the attributes, so the same calls serve with and
// without a bracket and their results can be compared directly.
Answers Ask(const MOD_BODY& body) {
  Answers a;
  FREdgeUtil edges;
  MODENT_LIST all;
  (void)body.all_edges(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_EDGE e(all.get(i));
    double angle = 0.0;
    a.classes.push_back(edges.GetMidConvexity(e, &angle));
    a.angles.push_back(angle);
    a.coarse.push_back(edges.GetMidConvexityType(e));
    a.smooth.push_back(edges.IsSmooth(e));
  }
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    MODENT_LIST outer, inner;
    FRFaceUtil().GetAllCoedges(MOD_FACE(faces.get(i)), &outer, &inner);
    a.outer.push_back(TagsOf(outer));
    a.inner.push_back(TagsOf(inner));
  }
  return a;
}

TEST_F(Cache, AnswersAreTheSameInsideAndOutsideTheBracket) {
  MOD_BODY body(fixtures::makeSamplePart());
  const Answers outside = Ask(body);
  const MOD_EDGE edge(body.firstEdge());
  const MOD_FACE face(body.face());
  // Ask has already run on this body, so this also shows that queries outside a bracket leave no
  // cache on the edge.
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), nullptr);

  FRUtilAttrib::init(body);
  FRUtilEdgeAttrib* cache = QueryFRUtilEdgeAttrib(edge);
  ASSERT_NE(cache, nullptr);
  ASSERT_NE(QueryFRUtilFaceAttrib(face), nullptr);
  EXPECT_EQ(QueryFRUtilFaceAttrib(face)->IsFilled(), 0);  // nothing computed at init
  // This pass fills the caches as it answers: IsFilled is 0 just before it and 1 after both
  // passes.
  EXPECT_EQ(Ask(body), outside);
  EXPECT_EQ(Ask(body), outside);  // answered from the filled caches
  EXPECT_EQ(QueryFRUtilFaceAttrib(face)->IsFilled(), 1);
  FRUtilAttrib::cleanup(body);

  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), nullptr);
  EXPECT_EQ(QueryFRUtilFaceAttrib(face), nullptr);
  EXPECT_EQ(Ask(body), outside);
}

// A cache first filled by a caller that wanted no angle must still give the angle to a later one.
// The faces of a block meet at right angles, hence pi/2.
TEST_F(Cache, AnAngleAskedAfterAQueryWithoutOne) {
  MOD_BODY body(fixtures::makeBlock(0.02, 0.02, 0.02));
  FRUtilAttrib::init(body);
  const MOD_EDGE edge(body.firstEdge());
  FRUtilEdgeAttrib* cache = GetFRUtilEdgeAttrib(edge);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetMidConvexity(nullptr), MIL_EDGE_CONVEX);
  double angle = 0.0;
  EXPECT_EQ(cache->GetMidConvexity(&angle), MIL_EDGE_CONVEX);
  EXPECT_NEAR(angle, FR_PI / 2, 1e-6);
  // Filling the face cache without outs, then reading it.
  FRUtilFaceAttrib* faceCache = GetFRUtilFaceAttrib(body.face());
  faceCache->GetAllCoedges(nullptr, nullptr);
  EXPECT_EQ(faceCache->IsFilled(), 1);
  MODENT_LIST outer;
  faceCache->GetAllCoedges(&outer, nullptr);
  EXPECT_EQ(outer.num_ents(), 4);
  FRUtilAttrib::cleanup(body);
}

// Brackets count per body: those open on body go 1, 2, 1, 0, while other opens and closes its
// single one in between. The attribute pointer taken after the first init must stay the same until
// the count is back to 0.
TEST_F(Cache, BracketsNestAndTheLastCleanupRemovesEverything) {
  MOD_BODY body(fixtures::makeBlock(0.02, 0.02, 0.02));
  MOD_BODY other(fixtures::makeBlock(0.01, 0.01, 0.01));
  const MOD_EDGE edge(body.firstEdge());
  FRUtilAttrib::init(body);
  FRUtilEdgeAttrib* first = QueryFRUtilEdgeAttrib(edge);
  FRUtilAttrib::init(body);  // nested: the caches stay the same objects
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), first);
  FRUtilAttrib::init(other);
  FRUtilAttrib::cleanup(body);  // the inner bracket closes
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), first);
  FRUtilAttrib::cleanup(other);
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), first);
  // The only bracket on other is closed, so its caches are gone although body still has one open.
  EXPECT_EQ(QueryFRUtilEdgeAttrib(other.firstEdge()), nullptr);
  FRUtilAttrib::cleanup(body);
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), nullptr);
  // Attach and detach by hand outside any bracket.
  ASSERT_NE(AttachFRUtilEdgeAttrib(edge), nullptr);
  EXPECT_EQ(AttachFRUtilEdgeAttrib(MOD_EDGE()), nullptr);
  // Detaching by face need not reach this edge, so it is also detached by itself; the null query
  // then holds either way. The attribute type is removed last.
  DetachFRUtilEdgeAttribsOfFace(body.face());
  DetachFRUtilEdgeAttrib(edge);
  EXPECT_EQ(QueryFRUtilEdgeAttrib(edge), nullptr);
  RemoveFRUtilEdgeAttribType();
}

// Two changes can make a cached answer stale: new topology on a face that keeps its tag, and a
// switch of the body sense. Each is queried before and after the change, within one bracket.
TEST_F(Cache, AChangedBodyIsAnsweredFromTheModelNotTheOldCache) {
  const double dx = 0.1, dy = 0.06, dz = 0.04;
  MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  const MOD_FACE top(FacesWhere(body, FlatAt(2, dz)).at(0));
  FRUtilAttrib::init(body);
  MODENT_LIST outer, inner;
  FRFaceUtil util;
  // Fills the cache with four outer and no inner coedges, the answer that must not come back after
  // the cut.
  util.GetAllCoedges(top, &outer, &inner);
  EXPECT_EQ(outer.num_ents(), 4);
  EXPECT_EQ(inner.num_ents(), 0);

  // A pocket cut into the top face inside the bracket: the face keeps its tag and cache.
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
  // The tag has to survive the cut; on a new face the next query would find no old cache and prove
  // nothing.
  ASSERT_EQ(FacesWhere(body, FlatAt(2, dz)).at(0), top.data());
  MODENT_LIST outerAfter, innerAfter;
  util.GetAllCoedges(top, &outerAfter, &innerAfter);
  EXPECT_EQ(outerAfter.num_ents(), 4);
  // The cut spans 0.03 to 0.07 by 0.02 to 0.04, inside the 0.1 by 0.06 top, and runs from z 0.03
  // past the top at 0.04. It opens one rectangular loop there, so four inner coedges.
  EXPECT_EQ(innerAfter.num_ents(), 4);

  // Read inside out, every convex edge becomes concave.
  const MOD_EDGE edge(EdgeWithBox(body, 0, 0, dz, dx, 0, dz));
  FREdgeUtil edges;
  // Asked first with the flag at 1, so that a convex answer is there to go stale when the flag
  // changes.
  EXPECT_EQ(edges.GetMidConvexity(edge), MIL_EDGE_CONVEX);
  MILControls::setBodySenseFlag(0);
  EXPECT_EQ(edges.GetMidConvexity(edge), MIL_EDGE_CONCAVE);
  // The flag is set by a static call and not on this body, so it is put back to 1 before the test
  // ends.
  MILControls::setBodySenseFlag(1);
  FRUtilAttrib::cleanup(body);
}

}  // namespace
}  // namespace fr::geomutil_test
