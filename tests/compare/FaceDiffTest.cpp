// One candidate pair of faces compared: the surface tests, the loop comparison and its
// verdicts, the edge difference, and the tolerant variant's edge precisions.

#include "CompareTestSupport.h"
#include "compare/BDiffSurfParams.h"
#include "compare/BdfAttributes.h"
#include "compare/BdfControls.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/BdfFaceMatcher.h"
#include "compare/BdfRun.h"
#include "compare/FaceDiff.h"
#include "compare/FaceDiffTol.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SimplifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace fr::compare_test {
namespace {

int firstFace(PK_BODY_t body) { return MOD_BODY(body).face().data(); }

// A pair set up as the box-clash pairing sets it up, with the run's attribute definitions;
// the edge matches it records are cleared when it goes.
class Pair {
 public:
  Pair(int face1, int face2, bool tolerant = false)
      : m_scope(face1, "BodyDiff"), m_face1(face1), m_face2(face2) {
    int s1 = 0, s2 = 0;
    const int kind = fr::compare::ComparisonKind(MOD_FACE(face1), &s1);
    fr::compare::ComparisonKind(MOD_FACE(face2), &s2);
    m_record1.reset(fr::compare::MakeSurfParams(MOD_FACE(face1), kind, s1));
    m_record2.reset(fr::compare::MakeSurfParams(MOD_FACE(face2), kind, s2));
    if (tolerant) {
      m_diff = std::make_unique<FaceDiffTol>(MOD_FACE(face1), MOD_FACE(face2));
    } else {
      m_diff = std::make_unique<FaceDiff>(MOD_FACE(face1), MOD_FACE(face2));
    }
    m_diff->SetSurfaceClass(kind);
    m_diff->SetBoxes(MOD_FACE(face1).get_box(), MOD_FACE(face2).get_box());
    m_diff->SetSurfRecords(m_record1.get(), m_record2.get());
  }
  ~Pair() {
    BdfFaceMatcher(&m_face1, 1, &m_face2, 1).ClearEdgeMatches();
    m_diff->ClearFaceAttributes();
  }
  FaceDiff* operator->() { return m_diff.get(); }
  FaceDiff& get() { return *m_diff; }

 private:
  fr::compare::RunScope m_scope;
  int m_face1, m_face2;
  std::unique_ptr<BDiffSurfParams> m_record1, m_record2;
  std::unique_ptr<FaceDiff> m_diff;
};

class FaceDifference : public CompareTest {};

TEST_F(FaceDifference, SurfaceTests) {
  // An exactly representable tolerance, so that "exactly t apart" is exact.
  const double t = 1.0 / 8192;
  BdfGetControls()->lengthTolerance = t;
  const auto top = [](PK_BODY_t body, double z) {
    return fixtures::faceAt(body, 0.0025, 0.0025, z);
  };
  struct Case {
    const char* name;
    int face1, face2;
    int withSense, withoutSense;
  };
  const PK_BODY_t below = fixtures::makeBox(0, 0, 0, 0.005, 0.005, 0.005);
  const PK_BODY_t above = fixtures::makeBox(0, 0, 0.005, 0.005, 0.005, 0.01);
  const PK_BODY_t sphere = fixtures::makeSphere(0.01);
  const PK_BODY_t cavity = fixtures::makeBlockWithSphericalCavity(0.02, 0.01);
  const PK_BODY_t patch1 = fixtures::makeSplinePlanePatch(0.01, 0.01, 0.0);
  const PK_BODY_t patch2 = fixtures::makeSplinePlanePatch(0.01, 0.01, 0.0);
  const PK_BODY_t bump = fixtures::makeSplineBumpPatch(0.01, 0.01, 0.001);
  const auto wall = [](PK_BODY_t cylinder, double r) {
    return fixtures::faceAt(cylinder, r, 0, 0.005);
  };
  const double r = 0.25;
  const Case cases[] = {
      // Coplanar, face normals opposite: the same plane, facing other ways.
      {"plane against its back", top(below, 0.005), fixtures::faceAt(above, 0.0025, 0.0025, 0.005),
       0, 1},
      // Parallel planes at different heights: planes are compared by their normals only.
      {"parallel planes", top(below, 0.005), fixtures::faceAt(below, 0.0025, 0.0025, 0.0), 0, 1},
      {"planes at different heights, same facing", top(below, 0.005), top(above, 0.01), 1, 1},
      {"cylinders t apart in radius", wall(fixtures::makeCylinder(r, 0.01), r),
       wall(fixtures::makeCylinder(r + t, 0.01), r + t), 0, 0},
      {"cylinders t/2 apart in radius", wall(fixtures::makeCylinder(r, 0.01), r),
       wall(fixtures::makeCylinder(r + t / 2, 0.01), r + t / 2), 1, 1},
      // Cones are compared by axis and half-angle only.
      {"coaxial cones of one half-angle",
       fixtures::faceAt(fixtures::makeCone(0.01, 0.02), 0.005, 0, 0.01),
       fixtures::faceAt(fixtures::makeCone(0.02, 0.04), 0.01, 0, 0.02), 1, 1},
      {"sphere against a spherical cavity", firstFace(sphere), fixtures::faceAt(cavity, 0.01, 0, 0),
       0, 1},
      {"identical B-surfaces", firstFace(patch1), firstFace(patch2), 1, 1},
      {"B-surface against a bumped one", firstFace(patch1), firstFace(bump), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.face1, 0);
    ASSERT_NE(c.face2, 0);
    Pair pair(c.face1, c.face2);
    EXPECT_EQ(pair->MatchSurfaces(1), c.withSense);
    EXPECT_EQ(pair->MatchSurfaces(0), c.withoutSense);
  }
}

TEST_F(FaceDifference, Verdicts) {
  struct Case {
    const char* name;
    PK_BODY_t body1, body2;
    int kind, resolved;
  };
  const Case cases[] = {
      {"two closed spheres", fixtures::makeSphere(0.01), fixtures::makeSphere(0.01),
       FACEDIFF_IDENTICAL, 1},
      {"two equal rectangles", fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0),
       fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0), FACEDIFF_IDENTICAL, 1},
      // A hole more in the larger face.
      {"hole against none", fixtures::makeHoledSheet(0.1, 0.1, 0.01),
       fixtures::makeRectSheet(0.005, 0.005, 0.02, 0.02, 0), FACEDIFF_MODIFIED, 1},
      // Same plane, apart: nothing shared.
      {"apart on one plane", fixtures::makeRectSheet(0, 0, 0.01, 0.01, 0),
       fixtures::makeRectSheet(0.02, 0, 0.03, 0.01, 0), FACEDIFF_OVERLAP_ONLY, 0},
      // One corner in common, the second face running on inside its corners.
      {"longer rectangle", fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0),
       fixtures::makeRectSheet(0, 0, 0.03, 0.01, 0), FACEDIFF_MODIFIED, 1},
      // Corners in common, the second face lying outside them.
      {"neighbouring squares", fixtures::makeRectSheet(0, 0, 0.01, 0.01, 0),
       fixtures::makeRectSheet(-0.01, 0, 0, 0.01, 0), FACEDIFF_DIFFERENT, 0},
      // Overlapping along an edge with no corner in common.
      {"shifted square", fixtures::makeRectSheet(0, 0, 0.01, 0.01, 0),
       fixtures::makeRectSheet(0.005, 0, 0.015, 0.01, 0), FACEDIFF_MODIFIED, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(firstFace(c.body1), firstFace(c.body2));
    pair->ClassifyLoops();
    EXPECT_EQ(pair->Compare(), c.kind);
    EXPECT_EQ(pair->IsResolved(), c.resolved);
  }
}

// The edge matches a comparison leaves on the first face's edges, by kind.
std::vector<int> matchKinds(int face) {
  MODENT_LIST edges;
  MOD_FACE(face).all_edges(edges);
  std::vector<int> kinds;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* a = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges.get(i)));
    kinds.push_back(a ? a->GetEntry(0)->GetKind() : -1);
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST_F(FaceDifference, EqualRectanglesRecordEveryEdgeAsTheSame) {
  const int face1 = firstFace(fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0));
  const int face2 = firstFace(fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0));
  Pair pair(face1, face2);
  pair->ClassifyLoops();
  ASSERT_EQ(pair->Compare(), FACEDIFF_IDENTICAL);
  EXPECT_EQ(matchKinds(face1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_NE(EDGE_RESOLVED_ATTRIBUTE::Find(MOD_FACE(face2)), nullptr);
}

TEST_F(FaceDifference, EdgeDifferenceOfALongerRectangle) {
  const int face1 = firstFace(fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0));
  const int face2 = firstFace(fixtures::makeRectSheet(0, 0, 0.03, 0.01, 0));
  Pair pair(face1, face2);
  pair->ClassifyLoops();
  ASSERT_EQ(pair->Compare(), FACEDIFF_MODIFIED);
  EXPECT_EQ(pair->DiffEdges(), 1);
  // The end at x = 0 is the same edge; the long sides share one end and run on; the far
  // ends lie on different lines.
  EXPECT_EQ(matchKinds(face1), (std::vector<int>{-1, 0, 1, 1}));
}

TEST_F(FaceDifference, LinesWithinToleranceWhateverTheirRoots) {
  // One carrier line, the second a twentieth of a millimetre off and half a metre along.
  const PK_BODY_t a = fixtures::makePolyline({0, 0, 0, 0.1, 0, 0}, {});
  const PK_BODY_t b = fixtures::makePolyline({0.5, 5e-5, 0, 0.6, 5e-5, 0}, {});
  const PK_BODY_t c = fixtures::makePolyline({0.5, 2e-4, 0, 0.6, 2e-4, 0}, {});
  EXPECT_EQ(FaceDiff::SameLine(MOD_BODY(a).firstEdge(), MOD_BODY(b).firstEdge()), 1);
  EXPECT_EQ(FaceDiff::SameLine(MOD_BODY(a).firstEdge(), MOD_BODY(c).firstEdge()), 0);
}

TEST_F(FaceDifference, BoundaryBoxOfPlanarFacesOnly) {
  FRBox box;
  ASSERT_EQ(BdfFaceBoundaryBox(MOD_FACE(firstFace(fixtures::makeRectSheet(0, 0, 5, 1, 0))), box),
            1);
  EXPECT_NEAR(box.low().x(), 0, 1e-9);
  EXPECT_NEAR(box.high().x(), 5, 1e-9);
  EXPECT_NEAR(box.high().y(), 1, 1e-9);
  EXPECT_EQ(BdfFaceBoundaryBox(MOD_FACE(firstFace(fixtures::makeSphere(0.01))), box), 0);
  EXPECT_EQ(BdfFaceBoundaryBox(MOD_FACE(), box), 0);
}

// The overlap test is off by default; when asked for it measures the common area through
// scratch sheets that it takes out of the model again.
TEST_F(FaceDifference, OverlapAreaOfTwoFaces) {
  const int face1 = firstFace(fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0));
  const int face2 = firstFace(fixtures::makeRectSheet(0.01, 0, 0.04, 0.01, 0));
  int before = 0;
  int* bodies = nullptr;
  ASSERT_EQ(PK_SESSION_ask_parts(&before, &bodies), 0);
  PK_MEMORY_free(bodies);
  Pair pair(face1, face2);
  EXPECT_EQ(pair->OverlapAreaExceeds(), 0);
  // Half of the smaller face is covered.
  EXPECT_NEAR(FaceDiff::OverlapRatio(MOD_FACE(face1), MOD_FACE(face2)), 0.5, 1e-6);
  BdfGetControls()->minOverlapRatio = 0.4;
  EXPECT_EQ(pair->OverlapAreaExceeds(), 1);
  BdfGetControls()->minOverlapRatio = 0.6;
  EXPECT_EQ(pair->OverlapAreaExceeds(), 0);
  int after = 0;
  ASSERT_EQ(PK_SESSION_ask_parts(&after, &bodies), 0);
  PK_MEMORY_free(bodies);
  EXPECT_EQ(after, before);
}

// --- The tolerant variant: single-edge loops within the sum of the edges' precisions.

int discLoop(PK_BODY_t sheet) { return MOD_FACE(firstFace(sheet)).loop().data(); }

TEST_F(FaceDifference, TolerantLoopsUseTheEdgePrecisions) {
  const double t = BdfGetControls()->lengthTolerance;
  struct Case {
    const char* name;
    PK_BODY_t sheet1, sheet2;
    int plain, tolerant;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"centres 2.5 t apart, precisions t", fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 0.01, t),
       fixtures::makeDiscSheet(2.5 * t, 0, 0, 0, 0, 1, 0.01, t), 0, 0},
      {"centres 2.5 t apart, precisions 1.5 t",
       fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 0.01, 1.5 * t),
       fixtures::makeDiscSheet(2.5 * t, 0, 0, 0, 0, 1, 0.01, 1.5 * t), 0, 1},
      {"one circle, axes tilted", fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 0.01, t),
       fixtures::makeDiscSheet(0, 0, 0, 0, s, s, 0.01, t), 0, 1},
      {"one circle, exact edges", fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 0.01, 0),
       fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 0.01, 0), 1, 0},
      {"ellipses with opposite axes", fixtures::makeEllipseSheet(0, 0, 0.02, 0.01, 0, t),
       fixtures::makeEllipseSheet(0, 0, 0.02, 0.01, 3.14159265358979323846, t), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int face1 = firstFace(c.sheet1), face2 = firstFace(c.sheet2);
    {
      Pair plain(face1, face2);
      EXPECT_EQ(plain->CompareSingleCoedgeLoops(MOD_LOOP(discLoop(c.sheet1)),
                                                MOD_LOOP(discLoop(c.sheet2))),
                c.plain);
    }
    Pair tolerant(face1, face2, true);
    EXPECT_EQ(tolerant->CompareSingleCoedgeLoops(MOD_LOOP(discLoop(c.sheet1)),
                                                 MOD_LOOP(discLoop(c.sheet2))),
              c.tolerant);
  }
}

}  // namespace
}  // namespace fr::compare_test
