// Chamfers and fillets carried on feature shapes under the filleted-feature control, and what
// they change when a shape is looked at along another direction: a pocket whose floor edges
// are rounded.

#include "../CoreTestSupport.h"
#include "SolidsTestSupport.h"
#include "core/AfrFilletedFeature.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsShape.h"
#include "fixtures/CoreFixtures.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fr::core_test {
namespace {

using fr::solids_test::FaceAt;

// The pocket [0.03, 0.07] x [0.02, 0.04], 10 mm deep from the top of a 40 mm block, floor edges
// rounded with radius 2 mm.
constexpr double kBlendShapeR = 0.002, kFloor = 0.03;

class BlendShapeTest : public CoreTest {
 protected:
  void TearDown() override {
    if (m_body) {
      MODENT_LIST faces;
      (void)MOD_BODY(m_body).all_faces(faces);
      AFRList<int> list;
      for (int i = 0; i < faces.num_ents(); ++i) list.push(faces.get(i));
      ReleaseBlendsOfFaces(list);
    }
    CoreTest::TearDown();
  }
  // The pocket as a feature: walls, fillets and floor created (the fillets also as blends),
  // the top shared; every node's solid face is its part face.
  std::unique_ptr<AFR_ATOMIC_FEATURE> Pocket() {
    m_body = fixtures::makeFloorFilletedPocketBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01,
                                                    kBlendShapeR);
    EXPECT_NE(m_body, 0);
    EXPECT_EQ(RecogniseBlendsOfBody(m_body), 1);
    const MOD_BODY body(m_body);
    auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
    f->SetFeaType(FEA_HOLE);
    f->SetFeaSubType(FEA_BLIND);
    f->SetVolumeType(VOLUME_DEPRESSION);
    const double z = 0.035, s = kBlendShapeR * (1 - std::sqrt(0.5)), lo = kFloor + s;
    for (const auto& w :
         {std::vector<double>{0.03, 0.03, z}, {0.07, 0.03, z}, {0.05, 0.02, z}, {0.05, 0.04, z}}) {
      const MOD_FACE wall = FaceAt(body, w[0], w[1], w[2]);
      EXPECT_FALSE(wall.isNULL());
      (void)f->AddCreatedFace(wall, wall, CSF);
    }
    for (const auto& b : {std::vector<double>{0.03 + s, 0.03, lo},
                          {0.07 - s, 0.03, lo},
                          {0.05, 0.02 + s, lo},
                          {0.05, 0.04 - s, lo}}) {
      const MOD_FACE fillet = FaceAt(body, b[0], b[1], b[2]);
      EXPECT_FALSE(fillet.isNULL());
      (void)f->AddCreatedFace(fillet, fillet, CSF);
      (void)f->AddBlendFace(fillet, fillet, CEF);
    }
    floor = FaceAt(body, 0.05, 0.03, kFloor);
    const MOD_FACE top = FaceAt(body, 0.01, 0.01, 0.04);
    EXPECT_FALSE(floor.isNULL() || top.isNULL());
    (void)f->AddCreatedFace(floor, floor, CEF);
    (void)f->AddSharedFace(top, top, SEF2);
    return f;
  }
  AFR_FACE_TYPE KindOf(const AFS& shape, const MOD_FACE& face) const {
    for (const AFR_FACE_NODE* n = shape.GetFeature()->GetCreatedFaces(); n; n = n->GetNext()) {
      if (n->GetPartFace().data() == face.data()) return n->GetKind();
    }
    return AFR_NO_FACE_TYPE;
  }

  MOD_FACE floor;

 private:
  PK_BODY_t m_body = 0;
};

TEST_F(BlendShapeTest, FilletsKeepTheFloorASideWhenLookedAtFromTheSide) {
  // Seen along x the end walls become the ends. The floor touches them only through its
  // fillets: only with the fillets on the shape does it stay a side.
  for (const int filleted : {1, 0}) {
    SCOPED_TRACE(filleted);
    ControlScope control(AFR_FILLETED_FEATURE, filleted);
    AFS shape(Pocket().release(), nullptr, nullptr);
    EXPECT_EQ(shape.GetBlendFeatures().num_entry(), filleted ? 4 : 0);
    ASSERT_EQ(shape.ReorientFeature(FRUnitVector(1, 0, 0)), 1);
    EXPECT_EQ(KindOf(shape, floor), filleted ? CSF : CEF);
    EXPECT_EQ(KindOf(shape, FaceAt(MOD_BODY(floor.body()), 0.03, 0.03, 0.035)), CEF);
  }
}

}  // namespace
}  // namespace fr::core_test
