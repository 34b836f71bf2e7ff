// Groove signatures: the library the callback hands out, and how profile entities match the
// constraints (convexity, letters, relaxed positions, blends for corners, the concave-angle
// and tangent rules).

#include "GrooveTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/TfrCallBack.h"

#include <cmath>
#include <string>

namespace fr::turn_test {
namespace {

// The list hands back untyped entries and the cast is unchecked, so it holds good just for lists
// filled by the signature callback.
AafrSignature* At(const AFR_Lin_List& list, int i) { return static_cast<AafrSignature*>(list[i]); }

// A code appends its family of signatures to the list and code 4 empties it again, which lets one
// list serve both checks within a case. The constraints of a signature alternate, kind 1 at even
// positions and another kind at odd ones.
TEST(SignatureLibrary, CodesAndCounts) {
  struct Case {
    unsigned code;
    int added;
    const char* first;
  };
  const Case cases[] = {{0, 24, "OD Square Groove"},
                        {1, 2, "OD V Groove"},
                        {2, 10, "OD Radius Groove"},
                        {3, 4, "OD Contour Groove"},
                        {5, 2, "OD Chamfer DoveTail Groove"}};
  for (const Case& c : cases) {
    AFR_Lin_List list;
    EXPECT_EQ(AafrGrooveSignatureCallback(c.code, &list), 1);
    ASSERT_EQ(list.num_entry(), c.added) << "code " << c.code;
    EXPECT_STREQ(At(list, 0)->GetName(), c.first);
    for (int i = 0; i < list.num_entry(); ++i) {
      const AafrSignature* s = At(list, i);
      const int n = s->GetNumConstraints();
      // An odd count means the signature both starts and ends on a kind 1 constraint: with 7 of
      // them, positions 0, 2, 4 and 6 are kind 1 and 1, 3 and 5 are not.
      EXPECT_EQ(n % 2, 1) << s->GetName();
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(s->GetConstraint(k)->GetKind() == 1, k % 2 == 0) << s->GetName() << " " << k;
      }
    }
    EXPECT_EQ(AafrGrooveSignatureCallback(4, &list), 1);
    EXPECT_EQ(list.num_entry(), 0);
  }
  AFR_Lin_List list;
  // A code outside the table is answered with 1 too, and so is a code 4 sent straight after it.
  EXPECT_EQ(AafrGrooveSignatureCallback(6, &list), 1);
  EXPECT_EQ(AafrGrooveSignatureCallback(4, &list), 1);
  EXPECT_EQ(list.num_entry(), 0);
}

TEST(SignatureLibrary, ConstraintCountsAndAlternatives) {
  AFR_Lin_List list;
  // The five calls accumulate in one list: 24 + 2 + 4 + 10 + 2 = 42 signatures.
  for (unsigned code : {0u, 1u, 3u, 2u, 5u}) (void)AafrGrooveSignatureCallback(code, &list);
  ASSERT_EQ(list.num_entry(), 42);
  // Looks up the constraint count of a signature by name, counting from 0 among those of the same
  // name. The counter moves on a name match alone, because && skips it otherwise. A missing name
  // gives -1, which no expected count equals.
  auto count = [&](const char* name, int which) {
    int seen = 0;
    for (int i = 0; i < list.num_entry(); ++i) {
      if (std::string(At(list, i)->GetName()) == name && seen++ == which) {
        return At(list, i)->GetNumConstraints();
      }
    }
    return -1;
  };
  EXPECT_EQ(count("OD Square Groove", 0), 7);
  EXPECT_EQ(count("ID Obround Groove", 0), 7);
  EXPECT_EQ(count("ID Inclined Groove - Type 5", 0), 7);
  EXPECT_EQ(count("ID V Groove", 0), 5);
  EXPECT_EQ(count("LF Radius Groove", 0), 3);
  EXPECT_EQ(count("OD Tangent Radius Groove", 0), 7);
  // Two signatures share this name, so asking for number 1 steps over the one with 7 constraints
  // and reaches the one with 5.
  EXPECT_EQ(count("OD Tangent Radius Groove", 1), 5);
  EXPECT_EQ(count("RF Contour Groove", 0), 7);
  EXPECT_EQ(count("OD DoveTail Groove", 0), 7);
  EXPECT_EQ(count("OD Chamfer DoveTail Groove", 0), 11);
  // The outer-diameter contour groove's relaxed positions, in table order.
  const AafrSignature* contour = nullptr;
  for (int i = 0; i < list.num_entry() && !contour; ++i) {
    if (std::string(At(list, i)->GetName()) == "OD Contour Groove") contour = At(list, i);
  }
  ASSERT_NE(contour, nullptr);
  const int sizes[3] = {14, 11, 14};
  // Edge constraints sit at the odd positions, so k = 0, 1, 2 reads positions 1, 3 and 5. The cast
  // yields null for a constraint that is not a relaxed one, and the assertion then stops before it
  // is used.
  for (int k = 0; k < 3; ++k) {
    const auto* relaxed =
        dynamic_cast<const AafrEdgeRelaxedConstraint*>(contour->GetConstraint(2 * k + 1));
    ASSERT_NE(relaxed, nullptr);
    AFRList<AafrEdgeConstraint*> alternatives;
    relaxed->GetAlternatives(alternatives);
    EXPECT_EQ(alternatives.num_entry(), sizes[k]);
  }
  (void)AafrGrooveSignatureCallback(4, &list);
}

// The second argument picks the end: 0 appends, 1 puts the constraint in front. The order becomes
// front, vertex, edge, so the edge moves from index 1 to 2, and index 3, one past the last,
// answers null.
TEST(Signature, AddConstraintCountsByPositionAndAtFront) {
  AafrSignature s("x");
  s.AddConstraint(new AafrVertexConstraint(1), 0);
  s.AddConstraint(new AafrEdgeConstraint(1, 'E'), 0);
  auto* front = new AafrVertexConstraint(0);
  s.AddConstraint(front, 1);
  EXPECT_EQ(s.GetNumConstraints(), 3);
  EXPECT_EQ(s.GetConstraint(0), front);
  EXPECT_EQ(s.GetConstraint(2)->GetKind(), 2);
  EXPECT_EQ(s.GetConstraint(3), nullptr);
  EXPECT_STREQ(s.GetConstraint(1)->GetClassName(), "AafrVertexConstraint");
  // A relaxed constraint gives the base name through GetClassName and its own through
  // GetRelaxedClassName, so the first call can't tell it from a plain constraint.
  const AafrEdgeRelaxedConstraint relaxed;
  EXPECT_STREQ(relaxed.GetClassName(), "AafrConstraint");
  EXPECT_STREQ(relaxed.GetRelaxedClassName(), "AafrEdgeRelaxedConstraint");
}

class Matching : public TurnTest {
 protected:
  // The concave angle rule is static and outlives the test that sets it. Resetting it here covers
  // a test that leaves early on a failed assertion and would otherwise pass its rule on to the
  // next.
  void TearDown() override {
    AafrVertex::SetConcaveAngle(0, 0.0);
    TurnTest::TearDown();
  }
};

// On the square groove's ring: +C+E+G-E-C+E+G+A.
TEST_F(Matching, EntitiesAgainstConstraints) {
  // Ring text and entity indices run together: even indices are vertices, shown by their sign, and
  // odd ones edges, shown by their letter. Index 3 is thus the first E, 5 the first G and 6 the
  // minus after it.
  GrooveRun run(SquareGrooveShaft(), GrooveRun::Options::ProfileOnly());
  const AafrProfile& p = *run.recogniser().GetProfile();
  const AafrEntity* od = p.GetEntity(3);           // E, convex
  const AafrEntity* wallDown = p.GetEntity(5);     // G
  const AafrEntity* floorCorner = p.GetEntity(6);  // concave
  // The first two differ in convexity alone, so a convex E edge tells them apart. The letter Z
  // accepts the G wall that the letter E refuses.
  const AafrEdgeConstraint e1(1, 'E'), e0(0, 'E'), any(1, 'Z');
  EXPECT_EQ(od->Matches(&e1), 1);
  EXPECT_EQ(od->Matches(&e0), 0);
  EXPECT_EQ(wallDown->Matches(&any), 1);
  EXPECT_EQ(wallDown->Matches(&e1), 0);
  EXPECT_EQ(od->Matches(nullptr), 0);
  AafrEdgeRelaxedConstraint downwards;
  const int pairs[2][2] = {{1, 'G'}, {1, 'F'}};
  downwards.AddAlternatives(pairs, 2);
  AFRList<AafrEdgeConstraint*> alternatives;
  downwards.GetAlternatives(alternatives);
  // A relaxed position is tried one alternative at a time and a single match is enough: the wall
  // fits through the pair 1 and G, while the outer diameter's E is in neither pair.
  auto fitsAny = [&](const AafrEntity* e) {
    for (int i = 0; i < alternatives.num_entry(); ++i) {
      if (e->Matches(alternatives[i])) return true;
    }
    return false;
  };
  EXPECT_TRUE(fitsAny(wallDown));
  EXPECT_FALSE(fitsAny(od));
  const AafrVertexConstraint concave(0), convex(1);
  EXPECT_EQ(floorCorner->Matches(&concave), 1);
  EXPECT_EQ(floorCorner->Matches(&convex), 0);
  // A plain line is no corner.
  EXPECT_EQ(od->Matches(&convex), 0);
}

// An edge marked as a blend can answer a vertex constraint, with the convexity of the corner it
// replaces: the chamfer passes as convex, the fillet as concave. The assertions on IsBlend make
// sure that indices 3 and 9 still point at those edges.
TEST_F(Matching, BlendsStandForCorners) {
  GrooveRun run(ChamferFilletShaft(), GrooveRun::Options::ProfileOnly());
  const AafrProfile& p = *run.recogniser().GetProfile();
  const AafrEntity* chamfer = p.GetEntity(3);
  const AafrEntity* fillet = p.GetEntity(9);
  ASSERT_TRUE(fr::turn::EdgeOf(chamfer)->IsBlend());
  ASSERT_TRUE(fr::turn::EdgeOf(fillet)->IsBlend());
  const AafrVertexConstraint concave(0), convex(1);
  EXPECT_EQ(chamfer->Matches(&convex), 1);
  EXPECT_EQ(chamfer->Matches(&concave), 0);
  EXPECT_EQ(fillet->Matches(&concave), 1);
}

// The obtuse corner of a shallow step: concave at 170 degrees.
TEST_F(Matching, ConcaveAngleAndTangentRules) {
  // Over an axial run of 0.01 the step falls by 0.01 * tan(10 degrees), about 0.00176, so the
  // slope meets the lower diameter at 180 - 10 = 170 degrees.
  const double drop = 0.01 * std::tan(10.0 * FR_PI / 180.0);
  const TurnSection section{{kL, 0.0},         {kL, kR},         {0.05, kR},
                            {0.04, kR - drop}, {0.0, kR - drop}, {0.0, 0.0}};
  GrooveRun run(section, GrooveRun::Options::ProfileOnly());
  const AafrProfile& p = *run.recogniser().GetProfile();
  ASSERT_EQ(RingText(p), "+C+E+F-E+G+A");
  const AafrEntity* corner = p.GetEntity(6);
  const AafrVertexConstraint convex(1);
  EXPECT_EQ(corner->Matches(&convex), 0);
  // With the rule on, a concave corner more open than the given angle is accepted where a convex
  // one is wanted. At 170 degrees the corner clears 165 but not 175.
  AafrVertex::SetConcaveAngle(1, 165.0);
  EXPECT_EQ(corner->Matches(&convex), 1) << "170 passes a rule of 165";
  AafrVertex::SetConcaveAngle(1, 175.0);
  EXPECT_EQ(corner->Matches(&convex), 0) << "170 fails a rule of 175";
  AafrVertex::SetConcaveAngle(0, 0.0);
  // The tangent flag narrows a concave constraint: this corner is concave but turns by 10 degrees,
  // so it is refused. The angle rule is off by now and has no part in the result.
  AafrVertexConstraint tangent(0);
  tangent.SetTangent(1);
  EXPECT_EQ(corner->Matches(&tangent), 0);
  GrooveRun obround(ObroundGrooveShaft(), GrooveRun::Options::ProfileOnly());
  EXPECT_EQ(obround.recogniser().GetProfile()->GetEntity(6)->Matches(&tangent), 1)
      << "the wall runs tangentially into the floor";
}

TEST(TurningCallback, NotifyWithoutACallbackAnswersOneAndLeavesTheList) {
  AFR_Lin_List list;
  (void)AafrGrooveSignatureCallback(1, &list);
  // Code 4 would empty the list if it reached the signature callback, so the two V groove
  // signatures still being there show that the notification went nowhere.
  EXPECT_EQ(TfrNotifyCallBack(4, &list), 1);
  EXPECT_EQ(list.num_entry(), 2);
  (void)AafrGrooveSignatureCallback(4, &list);
}

}  // namespace
}  // namespace fr::turn_test
