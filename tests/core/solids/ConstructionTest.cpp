// Feature solids built from hand-made feature records on parts whose removed material is
// known from how they were cut, and the shapes made from those features.

#include "SolidsTestSupport.h"
#include "core/control/AfrControls.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "core/solids/construction/FscChain.h"
#include "core/solids/construction/FscExtend.h"
#include "core/solids/construction/FscMethod.h"
#include "core/solids/shapes/AfsShape.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SolidsFixtures.h"
#include "kernel/fr_kernel_prismfill.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using fr::solids_test::FaceAt;
using fr::solids_test::Volume;

const double kPi = std::acos(-1.0);
constexpr double kDx = 0.1, kDy = 0.1, kDz = 0.02;

using ConstructionTest = fr::solids_test::SolidsTest;

struct NodeSpec {
  double at[3];
  AFR_FACE_TYPE kind;
  bool created;
};

struct ConstructionCase {
  const char* name;
  PK_BODY_t body;
  int type, subType;
  std::vector<NodeSpec> nodes;
  double removed;  // the volume the cut took out
  int method;      // the method that made the solid
};

std::unique_ptr<AFR_ATOMIC_FEATURE> ConstructionFeature(const ConstructionCase& c) {
  auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
  f->SetFeaType(c.type);
  f->SetFeaSubType(c.subType);
  f->SetVolumeType(VOLUME_DEPRESSION);
  for (const NodeSpec& n : c.nodes) {
    const MOD_FACE face = FaceAt(MOD_BODY(c.body), n.at[0], n.at[1], n.at[2]);
    EXPECT_FALSE(face.isNULL()) << n.at[0] << " " << n.at[1] << " " << n.at[2];
    if (n.created) {
      (void)f->AddCreatedFace(face, n.kind);
    } else {
      (void)f->AddSharedFace(face, n.kind);
    }
  }
  return f;
}

std::vector<ConstructionCase> ConstructionCases() {
  fr::fixtures::HolePlate plate;
  plate.dx = kDx;
  plate.dy = kDy;
  plate.dz = kDz;
  const double r = 0.01, d = 0.012;
  const double none[4] = {0, 0, 0, 0};
  return {
      {"blind hole",
       fr::fixtures::makeBlindHolePlate(plate, r, d),
       FEA_HOLE,
       FEA_BLIND,
       {{{0.05 + r, 0.05, 0.015}, CSF, true},
        {{0.05, 0.05, kDz - d}, CEF, true},
        {{0.01, 0.01, kDz}, SEF2, false}},
       kPi * r * r * d,
       FSC_ID_KERNEL},
      {"through hole",
       fr::fixtures::makeThroughHolePlate(plate, r),
       FEA_HOLE,
       FEA_THROUGH,
       {{{0.05 + r, 0.05, 0.01}, CSF, true},
        {{0.01, 0.01, kDz}, SEF1, false},
        {{0.01, 0.01, 0.0}, SEF2, false}},
       kPi * r * r * kDz,
       0},
      {"rectangular pocket",
       fr::fixtures::makeProfilePocketBlock(
           kDx, kDy, kDz, fr::fixtures::roundedRectOutline(0.03, 0.03, 0.04, 0.02, none), 0.01),
       FEA_HOLE,
       FEA_BLIND,
       {{{0.05, 0.03, 0.015}, CSF, true},
        {{0.07, 0.04, 0.015}, CSF, true},
        {{0.05, 0.05, 0.015}, CSF, true},
        {{0.03, 0.04, 0.015}, CSF, true},
        {{0.05, 0.04, 0.01}, CEF, true},
        {{0.01, 0.01, kDz}, SEF2, false}},
       0.04 * 0.02 * 0.01,
       FSC_ID_KERNEL},
      // Open at both ends: the kernel cannot close it, the sweep of its floor can.
      {"through slot",
       fr::fixtures::makeProfilePocketBlock(
           kDx, kDy, kDz, fr::fixtures::roundedRectOutline(-0.01, 0.04, 0.12, 0.02, none), 0.01),
       FEA_SLOT,
       FEA_BLIND,
       {{{0.05, 0.04, 0.015}, CSF, true},
        {{0.05, 0.06, 0.015}, CSF, true},
        {{0.05, 0.05, 0.01}, CEF, true},
        {{0.01, 0.01, kDz}, SEF2, false}},
       kDx * 0.02 * 0.01,
       0},
      // Through the plate's thickness and open to its front: the kernel closes it with faces
      // on the top, the bottom and the front, each larger than its part of the opening.
      {"notch",
       [] {
         const PK_BODY_t b = fr::fixtures::makeBlock(kDx, kDy, kDz);
         return b && fr::fixtures::cutBox(b, 0.04, -0.01, -0.01, 0.06, 0.03, kDz + 0.01) == 0 ? b
                                                                                             : 0;
       }(),
       FEA_SLOT,
       FEA_THROUGH,
       {{{0.04, 0.015, 0.01}, CSF, true},
        {{0.06, 0.015, 0.01}, CSF, true},
        {{0.05, 0.03, 0.01}, CSF, true},
        {{0.08, 0.08, kDz}, SEF1, false},
        {{0.08, 0.08, 0.0}, SEF2, false},
        {{0.02, 0.0, 0.01}, SSF, false}},
       0.02 * 0.03 * kDz,
       FSC_ID_KERNEL},
  };
}

constexpr int kNotch = 4;

TEST_F(ConstructionTest, SolidHoldsTheRemovedMaterial) {
  for (const ConstructionCase& c : ConstructionCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
    int relax = 0;
    ASSERT_EQ(mil_get_control_state(MIL_CONTROL_RELAX_RESNOR, relax), 1);
    MOD_BODY solid = fsc_build_feature_solid(f.get());
    int after = -1;
    (void)mil_get_control_state(MIL_CONTROL_RELAX_RESNOR, after);
    EXPECT_EQ(after, relax);
    ASSERT_FALSE(solid.isNULL());
    if (c.method) {
      EXPECT_EQ(f->GetFscMethod(), c.method);
    }
    // A point a node kept while matching is its own solid face's inner point.
    for (AFR_FACE_NODE* list : {f->GetSharedFaces(), f->GetCreatedFaces()}) {
      for (AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
        if (n->GetSolidFace().isNULL()) continue;
        EXPECT_TRUE(n->GetSolidFacePoint() == n->GetSolidFace().getPointOnFace());
        // Set again, the face is asked rather than a point kept for the one before.
        n->KeepSolidFacePoint(FRPosition(9, 9, 9));
        n->SetSolidFace(n->GetSolidFace());
        EXPECT_TRUE(n->GetSolidFacePoint() == n->GetSolidFace().getPointOnFace());
      }
    }
    EXPECT_NEAR(Volume(solid), c.removed, c.removed * 1e-3);
    for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext()) {
      EXPECT_FALSE(n->GetSolidFace().isNULL());
    }
    // The part and the solid together make the stock again.
    MOD_BODY part(c.body);
    EXPECT_NEAR(Volume(part), kDx * kDy * kDz - c.removed, c.removed * 1e-3);
    MOD_BODY plug = solid.copy();
    ASSERT_EQ(part.unite(plug), 1);
    EXPECT_NEAR(Volume(part), kDx * kDy * kDz, c.removed * 1e-3);
    f->SetSolid(solid);
  }
}

// How many of the feature's face nodes hold a face of a solid built for it; the nodes are
// cleared, so that the next count sees only what a later build gave them.
int TakeSolidFaces(AFR_ATOMIC_FEATURE* f) {
  int n = 0;
  for (AFR_FACE_NODE* list : {f->GetSharedFaces(), f->GetCreatedFaces()}) {
    for (AFR_FACE_NODE* node = list; node; node = node->GetNext()) {
      n += node->GetSolidFace().isNULL() ? 0 : 1;
      node->SetSolidFace(MOD_FACE());
    }
  }
  return n;
}

// The kernel's solid of a feature the pairing of faces turned down is remembered for the part
// as it is: asked again for the same nodes, the dispatch turns it down without building it
// (no node gets a solid face), as it would after building it. A solid accepted is not
// remembered.
TEST_F(ConstructionTest, KernelSolidTurnedDownIsNotBuiltAgainForThePartAsItIs) {
  ConstructionCase c = ConstructionCases()[kNotch];
  ASSERT_EQ(c.method, FSC_ID_KERNEL);
  // The plate's back: no face of the notch's solid lies on it.
  c.nodes.push_back({{0.05, kDy, 0.01}, SSF, false});
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
  auto solidFaces = [&f] { return TakeSolidFaces(f.get()); };
  fr::core::RejectionMemo memo;
  EXPECT_TRUE(fsc_build_feature_solid(f.get(), &memo).isNULL());
  EXPECT_EQ(memo.Size(), 1);
  EXPECT_GT(solidFaces(), 0);
  EXPECT_TRUE(fsc_build_feature_solid(f.get(), &memo).isNULL());
  EXPECT_EQ(f->GetFscMethod(), FSC_ID_KERNEL);
  EXPECT_EQ(solidFaces(), 0);
  EXPECT_TRUE(fsc_build_feature_solid(f.get()).isNULL());
  EXPECT_GT(solidFaces(), 0);

  std::unique_ptr<AFR_ATOMIC_FEATURE> accepted = ConstructionFeature(ConstructionCases()[kNotch]);
  MOD_BODY solid = fsc_build_feature_solid(accepted.get(), &memo);
  ASSERT_FALSE(solid.isNULL());
  EXPECT_EQ(memo.Size(), 1);
  accepted->SetSolid(solid);
}

// A drilled hole that breaks out through the plate's front face opens on its top and front
// at once: no face of the kernel's solid can lie on the top plane, which the pairing needs.
// The dispatch turns it down without building that solid (no node gets a solid face), as
// building and pairing it would. The same hole wholly inside the top face is built.
TEST_F(ConstructionTest, KernelSolidNoFaceOfWhichCanPairIsNotBuilt) {
  const double r = 0.006, depth = 0.01;
  // The drill point's middle: half the radius, below where the cylinder ends.
  const double coneZ = kDz - depth - 0.5 * r / std::tan(59.0 * kPi / 180.0);
  for (const double y : {0.004, 0.05}) {
    const bool brokenOut = y < r;
    SCOPED_TRACE(brokenOut ? "broken out" : "inside");
    fr::fixtures::HolePlate plate;
    plate.dx = kDx, plate.dy = kDy, plate.dz = kDz, plate.y = y;
    ConstructionCase c{"drilled hole",
                       fr::fixtures::makeDrilledHolePlate(plate, r, depth, 118.0),
                       FEA_HOLE,
                       FEA_BLIND,
                       {{{0.05 + r, y, kDz - 0.5 * depth}, CSF, true},
                        {{0.05 + 0.5 * r, y, coneZ}, CEF, true},
                        {{0.01, 0.09, kDz}, SEF2, false}},
                       0.0,
                       FSC_ID_KERNEL};
    ASSERT_NE(c.body, 0);
    if (brokenOut) c.nodes.push_back({{0.01, 0.0, 0.01}, SSF, false});
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
    auto solidFaces = [&f] { return TakeSolidFaces(f.get()); };
    if (!brokenOut) {
      MOD_BODY solid = fsc_build_feature_solid(f.get());
      ASSERT_FALSE(solid.isNULL());
      EXPECT_EQ(f->GetFscMethod(), FSC_ID_KERNEL);
      f->SetSolid(solid);
      continue;
    }
    FSC_KERNL kernel(f.get());
    ASSERT_EQ(kernel.Build(), 1);
    EXPECT_EQ(kernel.Check(), 0);
    MOD_BODY built = kernel.GetSolid();
    (void)built.delete_body();
    (void)solidFaces();
    EXPECT_TRUE(fsc_build_feature_solid(f.get()).isNULL());
    EXPECT_EQ(f->GetFscMethod(), FSC_ID_KERNEL);
    EXPECT_EQ(solidFaces(), 0);
  }
}

// Walls of planes alone: a 20 mm wide slot 10 deep cut in from the plate's front face and
// stopped by an end wall opens on the top and the front at once, an opening over two planes
// that the kernel closes with one curved fill, on neither. The dispatch turns it down without
// building that solid, as building and pairing it would. The notch through the plate is the
// one shape of planes whose solid closes its opening with faces on the planes round it, larger
// than the opening: it is left to the kernel (and built, as the cases above show).
TEST_F(ConstructionTest, KernelSolidOfPlanesOpenOverTwoPlanesIsNotBuilt) {
  ConstructionCase slot{"slot stopped by an end wall",
                        fr::fixtures::makeBlock(kDx, kDy, kDz),
                        FEA_SLOT,
                        FEA_BLIND,
                        {{{0.03, 0.04, 0.015}, CSF, true},
                         {{0.03, 0.06, 0.015}, CSF, true},
                         {{0.06, 0.05, 0.015}, CSF, true},
                         {{0.03, 0.05, 0.01}, CEF, true},
                         {{0.08, 0.08, kDz}, SEF2, false},
                         {{0.0, 0.02, 0.01}, SSF, false}},
                        0.06 * 0.02 * 0.01,
                        0};
  ASSERT_NE(slot.body, 0);
  ASSERT_EQ(fr::fixtures::cutBox(slot.body, -0.01, 0.04, 0.01, 0.06, 0.06, kDz + 0.01), 0);
  for (const ConstructionCase& c : {slot, ConstructionCases()[kNotch]}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
    std::vector<PK_FACE_t> walls;
    for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext())
      walls.push_back(n->GetPartFace().data());
    PK_LOGICAL_t notch = PK_LOGICAL_false;
    ASSERT_EQ(FR_KERNEL_FACE_ask_notch_shape(static_cast<int>(walls.size()), walls.data(), &notch),
              PK_ERROR_no_errors);
    EXPECT_EQ(notch == PK_LOGICAL_true, c.method == FSC_ID_KERNEL);
    if (notch == PK_LOGICAL_true) continue;
    FSC_KERNL kernel(f.get());
    ASSERT_EQ(kernel.Build(), 1);
    EXPECT_EQ(kernel.Check(), 0);
    MOD_BODY built = kernel.GetSolid();
    (void)built.delete_body();
    (void)TakeSolidFaces(f.get());
    EXPECT_TRUE(fsc_build_feature_solid(f.get()).isNULL());
    EXPECT_EQ(f->GetFscMethod(), FSC_ID_KERNEL);
    EXPECT_EQ(TakeSolidFaces(f.get()), 0);
  }
}

TEST_F(ConstructionTest, BlindHoleShapeHasItsAxisDepthAndCircles) {
  const ConstructionCase c = ConstructionCases()[0];
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
  MOD_BODY solid = fsc_build_feature_solid(f.get());
  ASSERT_FALSE(solid.isNULL());
  f->SetSolid(solid);
  AFSShapeResult* first = nullptr;
  AFSShapeResult* second = nullptr;
  ClassifyEndProfiles(f.get(), &first, &second);
  ASSERT_TRUE(first && second);
  std::unique_ptr<AFS> shape(CreateFeatureShape(f.release(), first, second));
  EXPECT_EQ(shape->GetShapeKind(), 2);
  // From the opening (second end) in through the floor (first end).
  const FRUnitVector axis = shape->GetFeatureAxis();
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-6);
  EXPECT_NEAR(shape->GetFeatureDepth(), 0.012, 1e-6);
  std::unique_ptr<char[]> text(shape->GetParameterString());
  EXPECT_STREQ(text.get(), "3#Radius#0.010000#Depth#0.012000#Location#0.050000 0.050000 0.020000");

  // Along its own axis nothing changes; reversed, the feature is read the other way.
  const AFSShapeResult* before = shape->GetFirstShape();
  EXPECT_EQ(shape->ReorientFeature(axis), 1);
  EXPECT_EQ(shape->GetFirstShape(), before);
  EXPECT_EQ(shape->ReorientFeature(-axis), 1);
  EXPECT_NEAR(shape->GetFeatureAxis().z(), -axis.z(), 1e-9);
  EXPECT_NEAR(shape->GetFeatureDepth(), 0.012, 1e-6);
  ASSERT_TRUE(shape->GetFirstShape() && shape->GetSecondShape());
  EXPECT_STREQ(shape->GetFirstShape()->GetName(), "CIRCLE");
  EXPECT_NEAR(static_cast<CIRCULAR_SHP_AFS*>(shape.get())->GetFirstRadius(), 0.01, 1e-9);
  const AFR_ATOMIC_FEATURE* f2 = shape->GetFeature();
  EXPECT_EQ(f2->GetCreatedFaces()->GetKind(), CSF);  // the wall stays a wall
  EXPECT_EQ(f2->GetSharedFaces()->GetKind(), SEF2);
  AFS bare;
  EXPECT_EQ(bare.ReorientFeature(FRUnitVector(1, 0, 0)), 0);
}

TEST_F(ConstructionTest, VirtualHoleWithoutPlanarEndGetsNoSolid) {
  ConstructionCase c = ConstructionCases()[0];
  c.nodes = {{{0.05 + 0.01, 0.05, 0.015}, CEF, true}, {{0.01, 0.01, kDz}, SEF2, false}};
  c.type = FEA_VIRTUAL_HOLE;
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
  EXPECT_TRUE(fsc_build_feature_solid(f.get()).isNULL());
  EXPECT_EQ(f->GetFscMethod(), 0);
  EXPECT_TRUE(fsc_build_feature_solid(nullptr).isNULL());
}

TEST_F(ConstructionTest, SweepTaper) {
  const double halfPi = 1.5707963267949;
  EXPECT_EQ(FSC_SWEEP::TaperAngle(halfPi, VOLUME_DEPRESSION), 0.0);
  EXPECT_EQ(FSC_SWEEP::TaperAngle(3 * halfPi, VOLUME_DEPRESSION), 0.0);
  const double w = FSC_SWEEP::TaperAngle(halfPi + 0.1, VOLUME_DEPRESSION);
  EXPECT_NEAR(w, 0.1, 1e-12);
  EXPECT_EQ(FSC_SWEEP::TaperAngle(halfPi + 0.1, VOLUME_PROTRUSION), -w);
}

TEST_F(ConstructionTest, EdgeUtilitiesListEachEdgeOnce) {
  fr::fixtures::HolePlate plate;
  const MOD_BODY body(fr::fixtures::makeThroughHolePlate(plate, 0.01));
  MODENT_LIST all, edges;
  (void)body.all_edges(all);
  fsc_get_body_edges(body, edges);
  EXPECT_EQ(edges.num_ents(), all.num_ents());
  EXPECT_EQ(fsc_count_body_faces(body), body.num_faces());
  const MOD_FACE top = FaceAt(body, 0.01, 0.01, plate.dz);
  const MOD_FACE wall = FaceAt(body, plate.x + 0.01, plate.y, 0.01);
  MODENT_LIST common;
  fsc_get_common_edges(top, wall, common);
  EXPECT_EQ(common.num_ents(), 1);
}

}  // namespace

namespace {

TEST_F(ConstructionTest, ChainBreakingLeavesAFeatureWithoutAnAxisWhole) {
  // A rectangular pocket: no cylindrical or conical wall, no single-edge rim loop.
  const double none[4] = {0, 0, 0, 0};
  const PK_BODY_t body = fr::fixtures::makeProfilePocketBlock(
      kDx, kDy, kDz, fr::fixtures::roundedRectOutline(0.03, 0.03, 0.04, 0.02, none), 0.01);
  ConstructionCase c = ConstructionCases()[2];
  c.body = body;
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
  for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext())
    n->SetSolidFace(n->GetPartFace());
  AFR_Lin_List aux;
  f->SetAuxFaces(&aux);
  EXPECT_EQ(afr_is_breakable_chain(f.get()), 1);
  AFR_Lin_List pieces;
  EXPECT_EQ(afr_break_feature_chain(f.get(), pieces), 0);
  EXPECT_EQ(pieces.num_entry(), 0);
  EXPECT_EQ(f->GetCreatedCount(), 5);
  f->SetAuxFaces(nullptr);
  EXPECT_EQ(afr_is_breakable_chain(f.get()), 0);
  EXPECT_EQ(afr_is_breakable_chain(nullptr), 0);
}

TEST_F(ConstructionTest, ChainWithoutPiecesKeepsItsFeature) {
  // A through hole whose first end node is the last shared node: no piece can follow it.
  ConstructionCase c = ConstructionCases()[1];
  c.nodes = {{{0.05 + 0.01, 0.05, 0.01}, CSF, true},
             {{0.01, 0.01, 0.0}, SEF2, false},
             {{0.01, 0.01, kDz}, SEF1, false}};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = ConstructionFeature(c);
  for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext())
    n->SetSolidFace(n->GetPartFace());
  AFR_Lin_List aux;
  f->SetAuxFaces(&aux);
  AFR_Lin_List pieces;
  EXPECT_EQ(afr_break_feature_chain(f.get(), pieces), 0);
  EXPECT_EQ(pieces.num_entry(), 0);
  EXPECT_EQ(f->GetFeatureId(), 1);  // still alive and whole
  EXPECT_EQ(f->GetSharedCount(), 2);
}

TEST_F(ConstructionTest, RimOfAHoleCurvesAboutItsAxis) {
  fr::fixtures::HolePlate plate;
  const MOD_BODY body(fr::fixtures::makeBlindHolePlate(plate, 0.01, 0.012));
  const MOD_FACE floor = FaceAt(body, plate.x, plate.y, plate.dz - 0.012);
  ASSERT_FALSE(floor.isNULL());
  FRUnitVector normal;
  ASSERT_EQ(fsc_loop_curvature_normal(floor.loop(), normal), 1);
  EXPECT_EQ(parallel(normal, FRVector(0, 0, 1)) != 0, true);
  // A loop of straight sides curves in no plane.
  const MOD_FACE top = FaceAt(body, 0.01, 0.01, plate.dz);
  MOD_LOOP outer = top.loop();
  if (outer.num_coedges() != 4) outer = outer.next();
  EXPECT_EQ(fsc_loop_curvature_normal(outer, normal), 0);
}

}  // namespace

namespace {

TEST_F(ConstructionTest, ExtendedFacesCoverTheBoxAndFollowTheFace) {
  fr::fixtures::HolePlate plate;  // 0.1 x 0.1 x 0.02, hole at (0.05, 0.05)
  const MOD_BODY body(fr::fixtures::makeThroughHolePlate(plate, 0.01));
  const FRBox box(FRPosition(0, 0, 0), FRPosition(0.3, 0.4, 0));  // diagonal 0.5
  // The bottom face looks down: the disc lies on its plane, under its centre, looking down.
  const MOD_FACE bottom = FaceAt(body, 0.01, 0.01, 0.0);
  ASSERT_FALSE(bottom.isNULL());
  const MOD_FACE disc = surf_extender_fearec(bottom).Extend(box);
  ASSERT_FALSE(disc.isNULL());
  EXPECT_EQ(parallel(disc.planar_normal(), FRVector(0, 0, -1)), 1);
  const FRBox extent = disc.get_box();
  EXPECT_NEAR(extent.mid().x(), 0.05, 1e-6);
  EXPECT_NEAR(extent.mid().y(), 0.05, 1e-6);
  EXPECT_NEAR(extent.mid().z(), 0.0, 1e-6);
  EXPECT_NEAR(extent.x_range().length(), 0.5, 1e-6);
  // The hole's wall turns all the way round, 0.5 along its axis each way.
  const MOD_FACE wall = FaceAt(body, plate.x + 0.01, plate.y, 0.01);
  const MOD_FACE band = surf_extender_fearec(wall).Extend(box);
  ASSERT_FALSE(band.isNULL());
  const FRBox span = band.get_box();
  EXPECT_NEAR(span.z_range().length(), 1.0, 1e-6);
  EXPECT_NEAR(span.x_range().length(), 0.02, 1e-6);
  EXPECT_TRUE(surf_extender(wall).Extend(box).isNULL());
}

}  // namespace

namespace {

TEST_F(ConstructionTest, ExtendedConeRunsToItsApexAndMeetsFarPlanes) {
  // Frusta about +z, 10 mm tall: one narrowing upwards (apex 10 mm above the top), one
  // widening (apex 10 mm below the base). The cone's radius grows 1 mm per mm from the apex.
  struct Cone {
    double r0, r1, apexZ, farZ;
  };
  const FRBox box(FRPosition(0, 0, 0), FRPosition(0.03, 0.04, 0));  // diagonal 0.05
  for (const Cone& c : {Cone{0.02, 0.01, 0.02, -0.01}, Cone{0.01, 0.02, -0.01, 0.02}}) {
    SCOPED_TRACE(c.r0);
    const MOD_BODY body(fr::fixtures::makeFrustum(c.r0, c.r1, 0.01));
    ASSERT_FALSE(body.isNULL());
    const MOD_FACE side = FaceAt(body, (c.r0 + c.r1) / 2, 0.0, 0.005);
    ASSERT_FALSE(side.isNULL());
    const MOD_FACE cone = surf_extender_fearec(side).Extend(box);
    ASSERT_FALSE(cone.isNULL());
    const FRBox span = cone.get_box();
    // It stops at the apex and reaches well past the face on the other side.
    const double apexEnd = c.apexZ > 0 ? span.high().z() : span.low().z();
    EXPECT_NEAR(apexEnd, c.apexZ, 1e-6);
    const double r = std::fabs(c.farZ - c.apexZ);
    for (double angle : {0.0, 2.0, 4.0}) {
      const FRPosition onPlane(r * std::cos(angle), r * std::sin(angle), c.farZ);
      EXPECT_EQ(cone.isOnFace(onPlane, 0), 1) << angle;
    }
    // The face's own stretch is on it too, and the axis is not.
    EXPECT_EQ(cone.isOnFace(FRPosition((c.r0 + c.r1) / 2, 0.0, 0.005), 0), 1);
    EXPECT_NE(cone.isOnFace(FRPosition(0.0, 0.0, 0.005), 0), 1);
  }
}

}  // namespace
