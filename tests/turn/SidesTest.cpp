// The sides of a turned part: right and left end faces, outer diameter, and the inner side as
// one bore or two pieces either side of where the profile runs along the axis; a curved end
// split at its axial extreme.

#include "GrooveTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"

#include <vector>

namespace fr::turn_test {
namespace {

class Sides : public TurnTest {};

std::vector<FRPosition> VertexPositions(const AafrFeature& f) {
  std::vector<FRPosition> out;
  for (int i = 0; i < f.GetNumVertices(); ++i) out.push_back(f.GetVertex(i)->GetPosition());
  return out;
}

using Points = std::vector<FRPosition>;

// Each side's vertices in ring order, for parts without grooves.
TEST_F(Sides, OfTurnedParts) {
  struct Case {
    const char* name;
    TurnSection section;
    Points right, outer, left;
    std::vector<Points> inner;  // with their types below
    std::vector<int> innerTypes;
  };
  const FRPosition o(0, 0, 0), l(0, kR, 0), r(kL, kR, 0), a(kL, 0, 0);
  const Case cases[] = {
      {"solid shaft", PlainShaft(), {a, r}, {r, l}, {l, o}, {{o}, {a}}, {3, 4}},
      {"bored shaft",
       BoredShaft(),
       {{kL, 0.008, 0}, r},
       {r, l},
       {l, {0, 0.008, 0}},
       {{{0, 0.008, 0}, {kL, 0.008, 0}}},
       {5}},
      {"blind bore from the left",
       {{kL, 0}, {kL, kR}, {0, kR}, {0, 0.008}, {0.03, 0.008}, {0.03, 0}},
       {a, r},
       {r, l},
       {l, {0, 0.008, 0}},
       {{{0, 0.008, 0}, {0.03, 0.008, 0}, {0.03, 0, 0}}, {a}},
       {3, 4}},
      {"blind bores from both ends",
       {{kL, 0.006}, {kL, kR}, {0, kR}, {0, 0.008}, {0.03, 0.008}, {0.03, 0}, {0.07, 0},
        {0.07, 0.006}},
       {{kL, 0.006, 0}, r},
       {r, l},
       {l, {0, 0.008, 0}},
       {{{0, 0.008, 0}, {0.03, 0.008, 0}, {0.03, 0, 0}},
        {{0.07, 0, 0}, {0.07, 0.006, 0}, {kL, 0.006, 0}}},
       {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrooveRun::Options o;
    o.regions = o.match = false;
    GrooveRun run(c.section, o);
    ASSERT_EQ(run.sidesResult, 1);
    ASSERT_EQ(run.sides.size(), 3 + c.inner.size());
    ASSERT_NE(run.Side(2), nullptr);
    EXPECT_EQ(VertexPositions(*run.Side(2)), c.right);
    EXPECT_EQ(VertexPositions(*run.Side(0)), c.outer);
    EXPECT_EQ(VertexPositions(*run.Side(1)), c.left);
    for (size_t i = 0; i < c.inner.size(); ++i) {
      const AafrFeature& side = *run.sides[3 + i];
      EXPECT_EQ(side.GetCategory(), 1);
      EXPECT_EQ(side.GetGrooveType(), c.innerTypes[i]);
      EXPECT_EQ(VertexPositions(side), c.inner[i]) << "inner piece " << i;
    }
  }
}

// The bulging right end of a ring is split at its axial extreme by a circle: the profile
// gains a vertex there, and the right face, not radial beside it, holds that vertex alone.
TEST_F(Sides, ACurvedEndIsSplitAtItsExtreme) {
  GrooveRun run(DomedRing());
  ASSERT_EQ(run.sidesResult, 1);
  const FRPosition extreme(0.103, 0.014, 0.0);
  const AafrProfile& p = *run.recogniser().GetProfile();
  int found = 0;
  for (int i = 0; i < p.GetNumEntities(); i += 2) {
    if (fr::turn::VertexOf(p.GetEntity(i))->GetPosition() == extreme) ++found;
  }
  EXPECT_EQ(found, 1);
  ASSERT_NE(run.Side(2), nullptr);
  EXPECT_EQ(VertexPositions(*run.Side(2)), Points{extreme});
  EXPECT_EQ(run.recogniser().GetRightEndVertex()->GetPosition(), extreme);
}

int StopAtTheEndFaces(unsigned code, AFR_Lin_List* data) {
  if (code == 13) return 0;
  return AafrGrooveSignatureCallback(code, data);
}

TEST_F(Sides, AHostStopEndsTheStage) {
  GrooveRun::Options o;
  o.callback = &StopAtTheEndFaces;
  GrooveRun run(PlainShaft(), o);
  EXPECT_EQ(run.sidesResult, 0);
  EXPECT_EQ(run.sides.size(), 2u) << "the end faces made before the stop";
}

}  // namespace
}  // namespace fr::turn_test
