// Through chains whose ends came from splitting a partial segment: the recogniser marks such
// segments, and the mapper keeps a marked through chain in the body when either end's far
// side is an inner loop.

#include "features/FRHoleFeature.h"
#include "fixtures/HoleFixtures.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "kernel/pk.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/detail/HoleMapperRun.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <gtest/gtest.h>

namespace fr::mappers_test {
namespace {

struct Probe : CMfgHoleMapper {
  using CMfgHoleMapper::Run;
};

class ThroughChainEnds : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// Every segment the recogniser finds on body, with the mark flags read off.
std::vector<int> MarksOf(int body) {
  AFRList<FRHoleFeature*> holes;
  const FRHoleRecogControls controls;
  EXPECT_TRUE(FRHoleRecognizeHoles(body, holes, &controls).ok());
  std::vector<int> marks;
  for (int i = 0; i < holes.num_entry(); ++i) marks.push_back(holes[i]->GetMarkFlag());
  (void)FRHoleDeleteFeatures(holes);
  return marks;
}

TEST_F(ThroughChainEnds, OnlySegmentsSplitOffTheirFaceAreMarked) {
  Probe mapper;  // holds the hole attribute types
  const fr::fixtures::HolePlate plate;
  EXPECT_EQ(MarksOf(fr::fixtures::makeThroughHolePlate(plate, 0.005)), std::vector<int>{0});
  // The side wall cuts the hole open: its wall is a partial segment with split ends.
  EXPECT_EQ(MarksOf(fr::fixtures::makeWallCutHolePlate(plate, 0.005, 0.002)), std::vector<int>{1});
}

// The two circles of a plate's through hole: their partners lie on the inner loops of the top
// and bottom faces. A box edge's coedge stands for an end whose far side is an outer loop.
struct Ends {
  int innerA = 0, innerB = 0, outer = 0;
};

Ends EndsOf(int body) {
  Ends ends;
  std::vector<int> inner;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.num_internal_loops() > 0) continue;  // the top and bottom faces
    const bool plane = face.analytic_type() == mil_surf_plane;
    MODENT_LIST coedges;
    (void)face.GetAllCoedges(&coedges);
    for (int c = 0; c < coedges.num_ents(); ++c) {
      const MOD_COEDGE coedge(coedges.get(c));
      const MOD_COEDGE partner = coedge.partner();
      if (partner.data() == 0) continue;
      if (!partner.loop().external()) inner.push_back(coedge.data());
      if (plane && partner.loop().external() && !ends.outer) ends.outer = coedge.data();
    }
  }
  if (inner.size() == 2) {
    ends.innerA = inner[0];
    ends.innerB = inner[1];
  }
  return ends;
}

TEST_F(ThroughChainEnds, MarkedThroughChainEndingOnAnInnerLoopStays) {
  const Ends ends = EndsOf(fr::fixtures::makeThroughHolePlate(fr::fixtures::HolePlate(), 0.005));
  ASSERT_NE(ends.innerA, 0);
  ASSERT_NE(ends.innerB, 0);
  ASSERT_NE(ends.outer, 0);
  struct Case {
    const char* what;
    int chainType, mark, firstEnd, lastEnd, suppressible;
  };
  const Case cases[] = {
      {"both ends on inner loops", 3, 1, ends.innerA, ends.innerB, 0},
      {"one end on an inner loop", 3, 1, ends.outer, ends.innerB, 0},
      {"both ends on outer loops", 3, 1, ends.outer, ends.outer, 1},
      {"not marked", 3, 0, ends.innerA, ends.innerB, 1},
      {"not a through chain", 2, 1, ends.innerA, ends.innerB, 1},
      {"no end coedges", 3, 1, 0, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Two segments: the chain's first end is the first's second end, its last end the last's
    // first end.
    FRHoleFeature first, last;
    AFRList<int> a, b;
    if (k.firstEnd) a.append(k.firstEnd);
    if (k.lastEnd) b.append(k.lastEnd);
    first.SetEndCoedges2(a);
    first.SetEndCoedges1(b);  // the wrong end of the first segment: must not be read
    last.SetEndCoedges1(b);
    first.SetMarkFlag(k.mark);
    last.SetMarkFlag(k.mark);
    FRHoleChain chain;
    AFRList<FRHoleFeature*> segments;
    segments.append(&first);
    segments.append(&last);
    chain.SetHoleFeatures(segments);
    chain.SetChainType(k.chainType);
    Probe::Run run;
    run.working.append(&chain);
    run.CheckThroughChainEnds();
    EXPECT_EQ(chain.GetSuppressibleFlag(), k.suppressible);
  }
}

}  // namespace
}  // namespace fr::mappers_test
