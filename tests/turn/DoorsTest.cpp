// The mill-turn clean-up doors and the sheet-metal query reached through them: bodies and
// region lists deleted, the top and bottom faces of a plate.

#include "TurnTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "features/CMfgMillTurnRegion.h"
#include "fixtures/SheetMetalFixtures.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/AafrSignature.h"
#include "turn/millturn/MillTurnProfile.h"

#include <cmath>

namespace fr::turn_test {
namespace {

class MillTurnDoors : public TurnTest {};

TEST_F(MillTurnDoors, BodiesAndRegionListsAreDeleted) {
  int none = 0;
  EXPECT_EQ(DeleteBody(none), 1);
  int body = fixtures::makeTurnCylinder(fixtures::TurnPlacement());
  const int bodies = SessionBodies();
  const int tag = body;
  EXPECT_EQ(DeleteBody(body), 1);
  EXPECT_EQ(body, tag);
  EXPECT_EQ(SessionBodies(), bodies - 1);

  CMfgList<CMfgMillTurnRegion*> regions;
  regions.AddTail(new CMfgMillTurnRegion());
  regions.AddTail(nullptr);
  regions.AddTail(new CMfgMillTurnRegion());
  DeleteMillTurnRegion(regions);
  EXPECT_EQ(regions.GetCount(), 0);
}

// The query of the sheet-metal recognition manager, reached from below: it answers for the
// plate's two large faces and refuses a large face with a side face.
TEST_F(MillTurnDoors, TopAndBottomFaceQueryOfAPlate) {
  const MOD_BODY plate(fixtures::makeSheetPlate());
  int top = 0, bottom = 0, side = 0;
  for (int face : FacesOf(plate)) {
    FRPosition root;
    FRUnitVector normal;
    if (MOD_FACE(face).get_analytic_plane_params(root, normal) != 1) continue;
    if (std::abs(std::abs(normal.z()) - 1.0) > 1e-9) {
      side = face;
    } else {
      (root.z() > fixtures::SheetPlate::t / 2 ? top : bottom) = face;
    }
  }
  ASSERT_TRUE(top != 0 && bottom != 0 && side != 0);
  AFRList<int> tops, bottoms;
  EXPECT_EQ(RecognizeTopBottomFaces(top, bottom, tops, bottoms), 1);
  EXPECT_EQ(RecognizeTopBottomFaces(top, side, tops, bottoms), 0);
  EXPECT_EQ(RecognizeTopBottomFaces(0, bottom, tops, bottoms), 0);
}

// The mapper's turning callback answers what it does not pass on from the signature library.
TEST(MillTurnDefaultCallback, AnswersWithTheSignatureLibrary) {
  AFR_Lin_List list;
  EXPECT_EQ(TfrDefaultTurningCallback(1, &list), 1);
  ASSERT_EQ(list.num_entry(), 2);
  EXPECT_STREQ(static_cast<AafrSignature*>(list[0])->GetName(), "OD V Groove");
  EXPECT_EQ(TfrDefaultTurningCallback(4, &list), 1);
  EXPECT_EQ(list.num_entry(), 0);
  EXPECT_EQ(TfrDefaultTurningCallback(77, &list), 1);
  EXPECT_EQ(list.num_entry(), 0);
}

}  // namespace
}  // namespace fr::turn_test
