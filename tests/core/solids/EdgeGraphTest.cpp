// The edge-graph construction of feature solids: the pairing records, and solids built from
// the faces of features the kernel cannot close directly, checked against the material the
// fixture removed.

#include "SolidsTestSupport.h"
#include "core/AfrTypes.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/construction/FscGeneric.h"
#include "core/solids/construction/FscGraph.h"
#include "core/solids/construction/FscMethod.h"
#include "core/solids/construction/FscSheets.h"
#include "fixtures/EdgeGraphFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using fr::solids_test::FaceAt;
using fr::solids_test::Volume;

constexpr double kEdgeGraphDx = 0.1, kEdgeGraphDy = 0.1, kEdgeGraphDz = 0.02;

class EdgeGraphTest : public fr::solids_test::SolidsTest {
 protected:
  void TearDown() override {
    if (m_opened) (void)afr_terminate(m_opened);
  }
  // Opens the core on the body (its attribute definitions) and hands the body back.
  void Forget() { m_opened = 0; }
  MOD_BODY Open(PK_BODY_t body) {
    EXPECT_NE(body, 0);
    EXPECT_EQ(afr_initialize(body, "KORL-AFR"), 1);
    m_opened = body;
    return MOD_BODY(body);
  }

 private:
  PK_BODY_t m_opened = 0;
};

struct Node {
  double at[3];
  AFR_FACE_TYPE kind;
  bool created;
  bool extend;
  bool whole = false;  // the face goes into the solid unchanged
};

// A blind feature of the given faces; the removed volume follows from the fixture's
// dimensions. A corner slot is never given to the kernel method; the notch is, and the kernel
// cannot close its faces (the opening turns over the block's edge).
struct EdgeGraphCase {
  const char* name;
  int type;
  PK_BODY_t (*make)();
  std::vector<Node> nodes;
  double removed;
};

std::unique_ptr<AFR_ATOMIC_FEATURE> EdgeGraphFeature(const MOD_BODY& body, const EdgeGraphCase& c) {
  auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
  f->SetFeaType(c.type);
  f->SetFeaSubType(FEA_BLIND);
  f->SetVolumeType(VOLUME_DEPRESSION);
  for (const Node& n : c.nodes) {
    const MOD_FACE face = FaceAt(body, n.at[0], n.at[1], n.at[2]);
    EXPECT_FALSE(face.isNULL()) << n.at[0] << " " << n.at[1] << " " << n.at[2];
    AFR_FACE_NODE* node =
        n.created ? f->AddCreatedFace(face, n.kind) : f->AddSharedFace(face, n.kind);
    if (node && n.extend) node->GetHints()->SetExtend(1);
    if (node && n.whole) node->GetHints()->SetCreatedSide(1);
  }
  return f;
}

// The sloped pocket [0.03, 0.07]^2, 6 mm deep along x = 0.03 and 14 mm along x = 0.07.
constexpr double kX0 = 0.03, kA = 0.04, kD0 = 0.006, kD1 = 0.014;
// The trough: radius 8 mm about x = 0.05 on the top face, across y in [0.02, 0.08].
// The notch: [0.03, 0.07] x [0, 0.03], 8 mm deep along the top front edge.
constexpr double kNb = 0.03, kC = 0.008;
// The drilled hole: radius 6 mm, 8 mm of wall, then a 90 degree point.
constexpr double kHr = 0.006, kHd = 0.008;
constexpr double kXc = 0.05, kY0 = 0.02, kB = 0.06, kR = 0.008;

std::vector<EdgeGraphCase> EdgeGraphCases() {
  const double m = kX0 + kA / 2, z = kEdgeGraphDz - 0.003, top[3] = {0.01, 0.01, kEdgeGraphDz};
  const double s = kR * std::sqrt(0.5);
  return {
      {"sloped pocket",
       FEA_CORNER_SLOT,
       [] {
         return fr::fixtures::makeSlopedPocketBlock(kEdgeGraphDx, kEdgeGraphDy, kEdgeGraphDz, kX0,
                                                    kX0, kA, kA, kD0, kD1);
       },
       {{{m, kX0, z}, CSF, true, false},
        {{kX0 + kA, m, z}, CSF, true, false},
        {{m, kX0 + kA, z}, CSF, true, false},
        {{kX0, m, z}, CSF, true, false},
        {{m, m, kEdgeGraphDz - (kD0 + kD1) / 2}, CEF, true, false},
        {{top[0], top[1], top[2]}, SEF2, false, true}},
       kA * kA * (kD0 + kD1) / 2},
      {"sloped pocket of whole faces",
       FEA_CORNER_SLOT,
       [] {
         return fr::fixtures::makeSlopedPocketBlock(kEdgeGraphDx, kEdgeGraphDy, kEdgeGraphDz, kX0,
                                                    kX0, kA, kA, kD0, kD1);
       },
       {{{m, kX0, z}, CSF, true, false, true},
        {{kX0 + kA, m, z}, CSF, true, false, true},
        {{m, kX0 + kA, z}, CSF, true, false, true},
        {{kX0, m, z}, CSF, true, false, true},
        {{m, m, kEdgeGraphDz - (kD0 + kD1) / 2}, CEF, true, false, true},
        {{top[0], top[1], top[2]}, SEF2, false, true}},
       kA * kA * (kD0 + kD1) / 2},
      {"notch",
       FEA_HOLE,
       [] {
         return fr::fixtures::makeNotchedBlock(kEdgeGraphDx, kEdgeGraphDy, kEdgeGraphDz, kX0, kA,
                                               kNb, kC);
       },
       {{{m, kNb / 2, kEdgeGraphDz - kC}, CEF, true, false},
        {{kX0, kNb / 2, kEdgeGraphDz - kC / 2}, CSF, true, false},
        {{kX0 + kA, kNb / 2, kEdgeGraphDz - kC / 2}, CSF, true, false},
        {{m, kNb, kEdgeGraphDz - kC / 2}, CSF, true, false},
        {{top[0], 0.09, top[2]}, SEF2, false, true},
        {{0.01, 0.0, 0.01}, SEF2, false, true}},
       kA * kNb * kC},
      {"drilled hole",
       FEA_CORNER_SLOT,
       [] {
         fr::fixtures::HolePlate plate;
         plate.dx = kEdgeGraphDx;
         plate.dy = kEdgeGraphDy;
         plate.dz = kEdgeGraphDz;
         return fr::fixtures::makeDrilledHolePlate(plate, kHr, kHd, 90.0);
       },
       {{{0.05 + kHr, 0.05, kEdgeGraphDz - kHd / 2}, CSF, true, false},
        {{0.05 + kHr / 2, 0.05, kEdgeGraphDz - kHd - kHr / 2}, CEF, true, false},
        {{top[0], top[1], top[2]}, SEF2, false, true}},
       std::acos(-1.0) * kHr * kHr * (kHd + kHr / 3)},
      {"trough",
       FEA_CORNER_SLOT,
       [] {
         return fr::fixtures::makeTroughBlock(kEdgeGraphDx, kEdgeGraphDy, kEdgeGraphDz, kXc, kY0,
                                              kB, kR);
       },
       {{{kXc + s, kY0 + kB / 2, kEdgeGraphDz - s}, CEF, true, false},
        {{kXc, kY0, kEdgeGraphDz - kR / 2}, CSF, true, false},
        {{kXc, kY0 + kB, kEdgeGraphDz - kR / 2}, CSF, true, false},
        {{top[0], top[1], top[2]}, SEF2, false, true}},
       std::acos(-1.0) * kR * kR * kB / 2},
  };
}

TEST_F(EdgeGraphTest, TwinListGrowsAndShrinksInStepsOfFour) {
  const MOD_BODY body = Open(EdgeGraphCases()[0].make());
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  ASSERT_GE(edges.num_ents(), 2);
  FSC_GRAPH_SHEET own(nullptr, MOD_BODY()), other(nullptr, MOD_BODY());
  ATTRIB_GRAPHEDGE* g = fsc_attach_graphedge(MOD_EDGE(edges.get(0)), &own, &other);
  ASSERT_NE(g, nullptr);
  for (int tag = 1; tag <= 5; ++tag) fsc_twin_add(g, 100 + tag);
  fsc_twin_add(g, 103);  // present already
  EXPECT_EQ(fsc_twin_count(g), 5);
  EXPECT_EQ(fsc_twin_capacity(g), 8);
  fsc_twin_remove(g, 102);
  EXPECT_EQ(fsc_twin_capacity(g), 4);
  EXPECT_EQ(fsc_twin_get(g, 1), 103);
  EXPECT_EQ(fsc_twin_get(g, 3), 105);
  fsc_twin_remove(g, 101);
  EXPECT_EQ(fsc_twin_capacity(g), 4);
  EXPECT_EQ(fsc_twin_index(g, 104), 1);
  for (int tag : {103, 104, 105}) fsc_twin_remove(g, tag);
  EXPECT_EQ(fsc_twin_capacity(g), 0);
  fsc_twin_add(g, 7);
  EXPECT_EQ(fsc_twin_capacity(g), 4);
  // A null attribute reads as an empty list.
  EXPECT_EQ(fsc_twin_count(nullptr), 0);
  EXPECT_EQ(fsc_twin_get(nullptr, 0), 0);
  EXPECT_EQ(fsc_twin_index(nullptr, 7), -1);

  // An edge between three sheets carries one attribute per sheet across it.
  FSC_GRAPH_SHEET third(nullptr, MOD_BODY());
  ASSERT_NE(fsc_attach_graphedge(MOD_EDGE(edges.get(0)), &own, &third), nullptr);
  std::vector<FSC_GRAPH_SHEET*> across;
  fsc_adjacent_sheets(MOD_EDGE(edges.get(0)), across);
  EXPECT_EQ(across, (std::vector<FSC_GRAPH_SHEET*>{&other, &third}));
  EXPECT_EQ(fsc_find_graphedge(MOD_EDGE(edges.get(0)), &third)->GetOtherSheet(), &third);
  EXPECT_EQ(fsc_find_graphedge(MOD_EDGE(edges.get(1)), &third), nullptr);
  fsc_delete_graphedge_objects();
  // The texts left on the edge name no live object any more.
  EXPECT_EQ(fsc_any_graphedge(MOD_EDGE(edges.get(0))), nullptr);
}

TEST_F(EdgeGraphTest, MarkerIsFoundOrMadeOnce) {
  const MOD_BODY body = Open(EdgeGraphCases()[0].make());
  MODENT_LIST faces;
  ASSERT_GE(body.all_faces(faces), 0);
  ASSERT_GE(faces.num_ents(), 2);
  const MOD_ENT face(faces.get(0));
  ATTRIB_MARKER* m = ATTRIB_MARKER::FindOrCreate(face, "seen");
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->GetName(), "seen");
  EXPECT_EQ(m->GetValue(), -1);
  m->SetValue(3);
  // The marker already there is answered, whatever name is asked for.
  EXPECT_EQ(ATTRIB_MARKER::FindOrCreate(face, "other"), m);
  ATTRIB_MARKER* unnamed = ATTRIB_MARKER::FindOrCreate(MOD_ENT(faces.get(1)), nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetName(), nullptr);
  fsc_delete_marker_objects();
  // Its text stays on the face but names nothing now: a new marker is made.
  ATTRIB_MARKER* fresh = ATTRIB_MARKER::FindOrCreate(face, "again");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetValue(), -1);
  fsc_delete_marker_objects();
  EXPECT_EQ(ATTRIB_MARKER::FindOrCreate(MOD_ENT(0), "none"), nullptr);
}

TEST_F(EdgeGraphTest, EdgeStatesOfSides) {
  const MOD_BODY body = Open(EdgeGraphCases()[0].make());
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  // Every edge of a solid is inner: keeping it marks neither side, removing it marks both.
  FSC_GRAPH_EDGE inner(MOD_EDGE(edges.get(0)));
  ASSERT_FALSE(inner.IsBoundary());
  inner.SetState(FSC_EDGE_KEEP);
  EXPECT_EQ(inner.GetFirstState(), FSC_EDGE_UNDECIDED);
  EXPECT_EQ(inner.GetSecondState(), FSC_EDGE_UNDECIDED);
  inner.SetState(FSC_EDGE_REMOVE);
  EXPECT_EQ(inner.GetFirstState(), FSC_EDGE_REMOVE);
  EXPECT_EQ(inner.GetSecondState(), FSC_EDGE_REMOVE);
  FSC_GRAPH_EDGE sides(MOD_EDGE(edges.get(1)));
  sides.SetFirstState(FSC_EDGE_REMOVE);
  EXPECT_EQ(sides.GetState(), FSC_EDGE_UNDECIDED);
  sides.SetSecondState(FSC_EDGE_KEEP);
  EXPECT_EQ(sides.GetState(), FSC_EDGE_KEEP);
  // A boundary edge of a sheet: its one side decides.
  const MOD_BODY sheet = fsc_plain_sheet(FaceAt(body, 0.01, 0.01, kEdgeGraphDz));
  MODENT_LIST rim;
  fsc_get_body_edges(sheet, rim);
  ASSERT_GT(rim.num_ents(), 0);
  FSC_GRAPH_EDGE boundary(MOD_EDGE(rim.get(0)));
  ASSERT_TRUE(boundary.IsBoundary());
  boundary.SetFirstState(FSC_EDGE_REMOVE);
  EXPECT_EQ(boundary.GetState(), FSC_EDGE_REMOVE);
}

TEST_F(EdgeGraphTest, SolidHoldsTheRemovedMaterial) {
  for (const EdgeGraphCase& c : EdgeGraphCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body = Open(c.make());
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = EdgeGraphFeature(body, c);
    MOD_BODY solid = fsc_build_alternative_solid(f.get());
    EXPECT_EQ(f->GetFscMethod(), FSC_ID_GENERIC);
    ASSERT_FALSE(solid.isNULL());
    EXPECT_NEAR(Volume(solid), c.removed, c.removed * 1e-3);
    // The part and the solid together make the stock again.
    MOD_BODY part = body;
    EXPECT_NEAR(Volume(part), kEdgeGraphDx * kEdgeGraphDy * kEdgeGraphDz - c.removed,
                c.removed * 1e-3);
    MOD_BODY plug = solid.copy();
    ASSERT_EQ(part.unite(plug), 1);
    EXPECT_NEAR(Volume(part), kEdgeGraphDx * kEdgeGraphDy * kEdgeGraphDz, c.removed * 1e-3);
    (void)solid.delete_body();
    (void)afr_terminate(body.data());
    Forget();
  }
}

// The slot through the wall of a tube: its four planar walls made, the tube's outer and inner
// faces extended over it. The removed material is the slot's height times the part of the
// ring between the radii within |x| <= w / 2 (y > 0). The kernel fills such openings too, so
// the edge-graph method is asked directly.
TEST_F(EdgeGraphTest, SlotThroughACurvedWall) {
  constexpr double r1 = 0.02, r2 = 0.03, h = 0.04, w = 0.01, z0 = 0.01, hs = 0.015;
  const MOD_BODY body = Open(fr::fixtures::makeSlottedTube(r1, r2, h, w, z0, hs));
  // The area under sqrt(R^2 - x^2) from -w/2 to w/2.
  auto under = [](double r) {
    const double x = w / 2;
    return x * std::sqrt(r * r - x * x) + r * r * std::asin(x / r);
  };
  const double removed = hs * (under(r2) - under(r1));
  const double ym = (std::sqrt(r1 * r1 - w * w / 4) + std::sqrt(r2 * r2 - w * w / 4)) / 2;
  const double zm = z0 + hs / 2;
  auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
  f->SetFeaType(FEA_SLOT);
  f->SetFeaSubType(FEA_THROUGH);
  f->SetVolumeType(VOLUME_DEPRESSION);
  for (const auto& at :
       {std::vector<double>{-w / 2, ym, zm}, {w / 2, ym, zm}, {0.0, ym, z0}, {0.0, ym, z0 + hs}}) {
    const MOD_FACE face = FaceAt(body, at[0], at[1], at[2]);
    ASSERT_FALSE(face.isNULL());
    (void)f->AddCreatedFace(face, CSF);
  }
  for (const auto& at : {std::vector<double>{0.0, -r2, zm, 1}, {0.0, -r1, zm, 2}}) {
    const MOD_FACE face = FaceAt(body, at[0], at[1], at[2]);
    ASSERT_FALSE(face.isNULL());
    AFR_FACE_NODE* n = f->AddSharedFace(face, at[3] == 1 ? SEF1 : SEF2);
    n->GetHints()->SetExtend(1);
  }
  FSC_GENERIC method(f.get());
  ASSERT_EQ(method.Build(), 1);
  MOD_BODY solid = method.GetSolid();
  ASSERT_FALSE(solid.isNULL());
  EXPECT_NEAR(Volume(solid), removed, removed * 1e-3);
  MOD_BODY part = body;
  const double tube = std::acos(-1.0) * (r2 * r2 - r1 * r1) * h;
  MOD_BODY plug = solid.copy();
  ASSERT_EQ(part.unite(plug), 1);
  EXPECT_NEAR(Volume(part), tube, removed * 1e-3);
  (void)solid.delete_body();
}

int Parts() {
  int n = 0;
  (void)PK_SESSION_ask_parts(&n, nullptr);
  return n;
}

TEST_F(EdgeGraphTest, FacesThatCannotCloseGiveNoSolidAndLeaveNothing) {
  const EdgeGraphCase c = EdgeGraphCases()[0];
  const MOD_BODY body = Open(c.make());
  // The floor alone: none of its sheet's edges finds a twin.
  EdgeGraphCase floorOnly = c;
  floorOnly.nodes = {c.nodes[4]};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = EdgeGraphFeature(body, floorOnly);
  const int before = Parts();
  FSC_GENERIC alone(f.get());
  EXPECT_EQ(alone.Build(), 0);
  EXPECT_TRUE(alone.GetSolid().isNULL());
  EXPECT_EQ(Parts(), before);
  // Without the opening's face the walls and floor stay open: a knitted body is refused.
  EdgeGraphCase open = c;
  open.nodes.pop_back();
  f = EdgeGraphFeature(body, open);
  FSC_GENERIC walls(f.get());
  (void)walls.Build();
  EXPECT_TRUE(walls.GetSolid().isNULL());
  EXPECT_EQ(Parts(), before);
}

TEST_F(EdgeGraphTest, WithoutTheCoreOpenNothingIsPaired) {
  // No pairing definition: the sheets cannot be paired and the build ends empty.
  const EdgeGraphCase c = EdgeGraphCases()[0];
  const MOD_BODY body(c.make());
  ASSERT_FALSE(body.isNULL());
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = EdgeGraphFeature(body, c);
  const int before = Parts();
  FSC_GENERIC method(f.get());
  EXPECT_EQ(method.Build(), 0);
  EXPECT_TRUE(method.GetSolid().isNULL());
  EXPECT_EQ(Parts(), before);
}

}  // namespace
