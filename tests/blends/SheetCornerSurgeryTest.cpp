// Bends of a sheet's wall that run to the wall's corner and end there on the sheet's edge
// faces: at that end the face beyond the wall is the other bend (or, once that has gone,
// the other bend's edge face), not the bend's own end face. The sharp edge restored still
// ends on the end face; the wall's corner stays where it is and a new edge of the wall with
// the end face runs from it to the new corner.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SheetCornerFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace fr::blends_test {
namespace {

class SheetCornerSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

// Two bends meet at one corner of the wall; with three, the top bend runs from corner to
// corner and meets a bend at both its ends. Inner and outer faces of each bend are chains
// of their own, and whichever goes first, the other then ends at a corner of four faces.
TEST_F(SheetCornerSurgery, BendsEndingAtTheWallsCornerGoBySurgery) {
  struct Case {
    const char* name;
    bool both;
    int chains;
    int faces;
  };
  for (const Case& c : {Case{"two bends", false, 4, 12}, Case{"three bends", true, 6, 16}}) {
    for (const Placement& at : kPlacements) {
      SCOPED_TRACE(std::string(c.name) + " " + at.id);
      const double t = 0.002, r = 0.003, w = 0.04, h = 0.03, f = 0.015;
      const PK_BODY_t sharp = fixtures::makeSheetCorner(t, r, w, h, f, c.both, true);
      ASSERT_NE(sharp, 0);
      const double volume = fixtures::measuredVolume(sharp);
      const PK_BODY_t body = fixtures::makeSheetCorner(t, r, w, h, f, c.both, false);
      ASSERT_NE(body, 0);
      ASSERT_NO_FATAL_FAILURE(MoveBody(body, at.x, at.y, at.z));
      ASSERT_TRUE(fixtures::isValid(body));
      ExpectSharpBySurgery(body, c.chains, c.faces, volume);
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
