// Islands handed on to the features a pocket was cut from. The part: a 100 x 100 x 40 mm
// block with an outer pocket (x, y 10..90 mm, floor at z 25), an inner pocket opening from
// its floor (x, y 30..70, floor at z 15) and a boss on the inner floor (x, y 45..55) rising
// to z 27, above the outer floor. The features are set up by hand as the linking pass leaves
// them: the outer pocket is the inner's end-face parent, the boss the inner's island.

#include "FrontendTestSupport.h"
#include "base/geometry/FRBox.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/PartFixtures.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <functional>

namespace fr::frontend_test {
namespace {

constexpr double mm = 0.001;

using fr::fixtures::cutBox;

int MakePart() {
  const int body = fr::fixtures::makeBlock(100 * mm, 100 * mm, 40 * mm);
  if (!body) return 0;
  // Cut round the boss's column, which keeps the block's material.
  struct Cut {
    double x0, y0, z0, x1, y1, z1;
  };
  const Cut cuts[] = {
      {10, 10, 27, 90, 90, 41},                            // outer pocket above the boss
      {10, 10, 25, 45, 90, 27}, {55, 10, 25, 90, 90, 27},  // outer pocket beside it
      {45, 10, 25, 55, 45, 27}, {45, 55, 25, 55, 90, 27},
      {30, 30, 15, 45, 70, 25}, {55, 30, 15, 70, 70, 25},  // inner pocket round it
      {45, 30, 15, 55, 45, 25}, {45, 55, 15, 55, 70, 25},
  };
  for (const Cut& c : cuts) {
    if (cutBox(body, c.x0 * mm, c.y0 * mm, c.z0 * mm, c.x1 * mm, c.y1 * mm, c.z1 * mm) != 0) {
      return 0;
    }
  }
  return body;
}

// The planar faces of the body whose box lies in the given box (mm) with the given normal z.
AFRList<int> Faces(int body, FRBox within, double normalZ) {
  AFRList<int> out;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() != mil_surf_plane) continue;
    if (std::fabs(face.planar_normal().z() - normalZ) > 1e-9) continue;
    if (within >> face.get_box()) out.append(face.data());
  }
  return out;
}

FRBox Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return FRBox(FRPosition(x0 * mm, y0 * mm, z0 * mm), FRPosition(x1 * mm, y1 * mm, z1 * mm));
}

struct Pocket {
  CMfgPocketFeature feature;
  Pocket(const AFRList<int>& walls, const AFRList<int>& floor, double depth) {
    const double axis[3] = {0.0, 0.0, -1.0};  // the tool's way into the material
    feature.SetAxis(axis);
    feature.SetCreatedShellFaces(walls);
    feature.SetCreatedEndFaces(floor);
    feature.SetFirstEndFaces(floor);
    feature.SetMaxDepth(depth);
  }
};

class IslandPropagation : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    body = MakePart();
    ASSERT_NE(body, 0);
  }
  int body = 0;
};

TEST_F(IslandPropagation, ABossInAnInnerPocketBecomesAnIslandOfTheOuterOne) {
  const double up[3] = {0.0, 0.0, 1.0};
  struct Case {
    const char* what;
    double bossDepth;  // as the recogniser measured it
    std::function<void(CMfgFeature& outer, CMfgFeature& inner, CMfgFeature& stranger)> links;
    bool handedOn;
  };
  const auto standard = [](CMfgFeature& outer, CMfgFeature& inner, CMfgFeature&) {
    inner.AddParentFeature(&outer, MFG_INTERACTION_2);
    outer.AddChildFeature(&inner);
  };
  const Case cases[] = {
      {"as high as the inner pocket is deep", 12 * mm, standard, true},
      {"lower than the inner pocket is deep", 8 * mm, standard, false},
      {"the host's parent is a side-face parent", 12 * mm,
       [](CMfgFeature& outer, CMfgFeature& inner, CMfgFeature&) {
         inner.AddParentFeature(&outer, MFG_INTERACTION_1);
         outer.AddChildFeature(&inner);
       },
       false},
      {"a boss among the host's parents", 12 * mm,
       [&](CMfgFeature& outer, CMfgFeature& inner, CMfgFeature& stranger) {
         standard(outer, inner, stranger);
         inner.AddParentFeature(&stranger, MFG_INTERACTION_1);
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Pocket outer(Faces(body, Box(9, 9, 24, 91, 91, 41), 0.0),
                 Faces(body, Box(9, 9, 24, 91, 91, 26), 1.0), 15 * mm);
    Pocket inner(Faces(body, Box(29, 29, 14, 71, 71, 26), 0.0),
                 Faces(body, Box(29, 29, 14, 71, 71, 16), 1.0), 10 * mm);
    CMfgBossFeature boss;
    boss.SetAxis(up);
    boss.SetFirstEndFaces(Faces(body, Box(44, 44, 26, 56, 56, 28), 1.0));
    boss.SetMaxDepth(k.bossDepth);
    CMfgBossFeature stranger;
    AFRList<int> top;
    boss.GetFirstEndFaces(top);
    ASSERT_EQ(top.num_entry(), 1);
    ASSERT_EQ(inner.feature.AddIslandFeature(&boss), 1);
    boss.AddParentFeature(&inner.feature, MFG_INTERACTION_2);
    k.links(outer.feature, inner.feature, stranger);

    CMfgList<CMfgObject*> list;
    list.AddTail(&outer.feature);
    list.AddTail(&inner.feature);
    CMfgFeatureInteraction::PropagateIslands(list);

    CMfgList<CMfgObject*> islands;
    (void)outer.feature.GetIslands(islands);
    MfgInteractionType type = MFG_INTERACTION_0;
    EXPECT_EQ(islands.Find(&boss) != nullptr, k.handedOn);
    EXPECT_EQ(boss.GetParentFeatureInteractionType(&outer.feature, type), k.handedOn ? 1 : 0);
    if (k.handedOn) {
      EXPECT_EQ(type, MFG_INTERACTION_2);
    }
    CMfgList<CMfgObject*> children;
    (void)outer.feature.GetChildFeatures(children);
    EXPECT_FALSE(children.Find(&boss));
    // Still the inner pocket's island either way.
    CMfgList<CMfgObject*> own;
    (void)inner.feature.GetIslands(own);
    EXPECT_TRUE(own.Find(&boss));
    for (CMfgFeature* f :
         {static_cast<CMfgFeature*>(&boss), static_cast<CMfgFeature*>(&inner.feature),
          static_cast<CMfgFeature*>(&outer.feature), static_cast<CMfgFeature*>(&stranger)}) {
      CMfgFeatureInteraction::RemoveFeatureLinks(f);
    }
  }
}

}  // namespace
}  // namespace fr::frontend_test
