// The face-deletion solid built on the piece of the part round the feature's faces against
// the same solid built from two whole copies of the part.

#include "SolidsTestSupport.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "core/solids/construction/FscMethod.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SolidsFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/fr_kernel_prismfill.h"
#include "kernel/pk_boolean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using fr::solids_test::FaceAt;
using fr::solids_test::Volume;

using DelfsTest = fr::solids_test::SolidsTest;

struct DelfsCase {
  const char* name;
  PK_BODY_t body;
  int volumeType;
  std::vector<std::array<double, 3>> created;  // a point on each of the feature's faces
  double volume;                               // of the material the feature cut or added
};

PK_BODY_t Cut(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1, double z1) {
  return body && fr::fixtures::cutBox(body, x0, y0, z0, x1, y1, z1) == 0 ? body : 0;
}

// The body with a line imprinted over [0, length] from (x, y, z) along (dx, dy, dz), splitting
// the faces it crosses; 0 when that fails.
PK_BODY_t Split(PK_BODY_t body, double x, double y, double z, double dx, double dy, double dz,
                double length) {
  PK_LINE_sf_t sf{{{{x, y, z}}, {{dx, dy, dz}}}};
  PK_LINE_t line = 0;
  if (!body || PK_LINE_create(&sf, &line) != PK_ERROR_no_errors) return 0;
  int n = 0;
  PK_EDGE_t* edges = nullptr;
  const PK_ERROR_code_t err =
      PK_BODY_imprint_curve(body, line, PK_INTERVAL_t{0.0, length}, &n, &edges, nullptr, nullptr);
  PK_MEMORY_free(edges);
  return err == PK_ERROR_no_errors && n > 0 ? body : 0;
}

std::vector<DelfsCase> DelfsCases() {
  using namespace fr::fixtures;
  const double kPi = std::acos(-1.0);
  const double r = 0.01, d = 0.012;
  return {
      {"blind hole",
       makeBlindHolePlate(HolePlate{}, r, d),
       VOLUME_DEPRESSION,
       {{0.05 + r, 0.05, 0.015}, {0.05, 0.05, 0.02 - d}},
       kPi * r * r * d},
      {"pocket",
       Cut(makeBlock(0.1, 0.06, 0.04), 0.03, 0.02, 0.03, 0.07, 0.04, 0.05),
       VOLUME_DEPRESSION,
       {{0.03, 0.03, 0.035},
        {0.07, 0.03, 0.035},
        {0.05, 0.02, 0.035},
        {0.05, 0.04, 0.035},
        {0.05, 0.03, 0.03}},
       0.04 * 0.02 * 0.01},
      // Open at both ends: the block's end faces grow over the gaps as well as its top.
      {"slot across the block",
       Cut(makeBlock(0.1, 0.06, 0.04), -0.01, 0.02, 0.03, 0.11, 0.04, 0.05),
       VOLUME_DEPRESSION,
       {{0.05, 0.02, 0.035}, {0.05, 0.04, 0.035}, {0.05, 0.03, 0.03}},
       0.1 * 0.02 * 0.01},
      {"boss",
       makeRectBossBlock(0.1, 0.1, 0.02, 0.03, 0.03, 0.07, 0.06, 0.01),
       VOLUME_PROTRUSION,
       {{0.03, 0.045, 0.025},
        {0.07, 0.045, 0.025},
        {0.05, 0.03, 0.025},
        {0.05, 0.06, 0.025},
        {0.05, 0.045, 0.03}},
       0.04 * 0.03 * 0.01},
  };
}

std::unique_ptr<AFR_ATOMIC_FEATURE> Feature(const DelfsCase& c, const MOD_BODY& copy) {
  auto f = std::make_unique<AFR_ATOMIC_FEATURE>(1);
  f->SetFeaType(FEA_GENERIC_HOLE);
  f->SetFeaSubType(FEA_BLIND);
  f->SetVolumeType(c.volumeType);
  for (const auto& p : c.created) {
    const MOD_FACE face = FaceAt(copy, p[0], p[1], p[2]);
    EXPECT_FALSE(face.isNULL()) << p[0] << " " << p[1] << " " << p[2];
    (void)f->AddCreatedFace(face, CSF);
  }
  return f;
}

// Adds the faces of the copy at the points as the feature's shared faces.
void AddSharedFaces(AFR_ATOMIC_FEATURE& f, const MOD_BODY& copy,
                    const std::vector<std::array<double, 3>>& points) {
  for (const auto& p : points) {
    const MOD_FACE face = FaceAt(copy, p[0], p[1], p[2]);
    ASSERT_FALSE(face.isNULL()) << p[0] << " " << p[1] << " " << p[2];
    (void)f.AddSharedFace(face, SSF);
  }
}

// The solid's face areas, smallest first.
std::vector<double> Areas(const MOD_BODY& solid) {
  std::vector<double> areas;
  for (const MOD_FACE& f : fsc_get_body_faces(solid)) areas.push_back(f.area());
  std::sort(areas.begin(), areas.end());
  return areas;
}

// The part faces the solid's faces name, in order.
std::vector<int> Linked(const MOD_BODY& solid) {
  std::vector<int> linked;
  for (const MOD_FACE& f : fsc_get_body_faces(solid)) {
    linked.push_back(afr_get_partlink_face(f).data());
  }
  std::sort(linked.begin(), linked.end());
  return linked;
}

TEST_F(DelfsTest, PieceRoundTheFacesGivesTheSolidOfTheWholeCopies) {
  for (const DelfsCase& c : DelfsCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    ASSERT_EQ(afr_initialize(c.body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(c.body));
    ASSERT_FALSE(copy.isNULL());
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    const int partFaces = copy.num_faces();

    FSC_DELFS local(f.get());
    ASSERT_EQ(local.BuildLocal(), 1);
    MOD_BODY a = local.GetSolid();
    EXPECT_EQ(local.Check(), 1);
    FSC_DELFS whole(f.get());
    ASSERT_EQ(whole.BuildWhole(), 1);
    MOD_BODY b = whole.GetSolid();
    EXPECT_EQ(whole.Check(), 1);

    EXPECT_NEAR(Volume(a), c.volume, 1e-9);
    EXPECT_NEAR(Volume(a), Volume(b), 1e-9);
    EXPECT_EQ(a.num_faces(), b.num_faces());
    const std::vector<double> areasA = Areas(a), areasB = Areas(b);
    ASSERT_EQ(areasA.size(), areasB.size());
    for (std::size_t i = 0; i < areasA.size(); ++i) EXPECT_NEAR(areasA[i], areasB[i], 1e-9);
    // The same faces name the part faces they came from; the part is left as it was.
    EXPECT_EQ(Linked(a), Linked(b));
    EXPECT_EQ(copy.num_faces(), partFaces);
    (void)a.delete_body();
    (void)b.delete_body();
    EXPECT_EQ(afr_terminate(c.body), 1);
  }
}

// Faces whose widened box holds the whole body: the piece is the body itself, with no cut
// walls, so a solid reaching past the box (a short wedge's blunt tip grows 1.7 mm beyond a
// box that reaches 1.1 mm past it) is built there as on the whole copies.
TEST_F(DelfsTest, PieceHoldingTheWholeBodyGivesTheSolidOfTheWholeCopies) {
  using fr::fixtures::ProfileCorner;
  const double dz = 0.001;
  ProfileCorner a, b, c, d;
  a.x = 0.0, a.y = -0.00148;
  b.x = 0.0008, b.y = -0.001;
  c.x = 0.0008, c.y = 0.001;
  d.x = 0.0, d.y = 0.00148;
  const std::vector<DelfsCase> cases = {
      {"pocket over most of a thin plate",
       Cut(fr::fixtures::makeBlock(0.01, 0.01, dz), 0.001, 0.001, 0.0005, 0.009, 0.009, 0.002),
       VOLUME_DEPRESSION,
       {{0.001, 0.005, 0.0008},
        {0.009, 0.005, 0.0008},
        {0.005, 0.001, 0.0008},
        {0.005, 0.009, 0.0008},
        {0.005, 0.005, 0.0005}},
       0.008 * 0.008 * 0.0005},
      // The sides, 0.48 mm closer in 0.8 mm, meet 5/3 mm past the 2 mm tip.
      {"short wedge's tip",
       fr::fixtures::makeProfilePrism({a, b, c, d}, 0.0, dz),
       VOLUME_DEPRESSION,
       {{0.0008, 0.0, 0.5 * dz}},
       0.5 * 0.002 * (0.001 / 0.6) * dz},
  };
  for (const DelfsCase& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.body, 0);
    ASSERT_EQ(afr_initialize(k.body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(k.body));
    const int partFaces = copy.num_faces();
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(k, copy);
    FSC_DELFS local(f.get());
    ASSERT_EQ(local.BuildLocal(), 1);
    MOD_BODY solid = local.GetSolid();
    EXPECT_NEAR(Volume(solid), k.volume, 1e-13);
    EXPECT_EQ(local.Check(), 1);
    FSC_DELFS whole(f.get());
    ASSERT_EQ(whole.BuildWhole(), 1);
    MOD_BODY other = whole.GetSolid();
    EXPECT_NEAR(Volume(other), Volume(solid), 1e-15);
    EXPECT_EQ(other.num_faces(), solid.num_faces());
    EXPECT_EQ(copy.num_faces(), partFaces);
    (void)solid.delete_body();
    (void)other.delete_body();
    EXPECT_EQ(afr_terminate(k.body), 1);
  }
}

// A pocket wall in two faces on one plane, as a STEP file may give it: the piece cut round the
// feature keeps both faces (joining them would lose the first one's link and with it the
// piece), and gives the solid of the whole copies.
TEST_F(DelfsTest, PieceKeepsFacesThatShareAPlane) {
  const PK_BODY_t body =
      Split(Cut(fr::fixtures::makeBlock(0.1, 0.06, 0.04), 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0.05,
            0.02, 0.03, 0.0, 0.0, 1.0, 0.01);
  ASSERT_NE(body, 0);
  const DelfsCase c{"split wall",
                    body,
                    VOLUME_DEPRESSION,
                    {{0.04, 0.02, 0.035},
                     {0.06, 0.02, 0.035},
                     {0.03, 0.03, 0.035},
                     {0.07, 0.03, 0.035},
                     {0.05, 0.04, 0.035},
                     {0.05, 0.03, 0.03}},
                    0.04 * 0.02 * 0.01};
  ASSERT_EQ(afr_initialize(body, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
  ASSERT_EQ(copy.num_faces(), 12);
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
  FSC_DELFS local(f.get());
  ASSERT_EQ(local.BuildLocal(), 1);
  MOD_BODY a = local.GetSolid();
  FSC_DELFS whole(f.get());
  ASSERT_EQ(whole.BuildWhole(), 1);
  MOD_BODY b = whole.GetSolid();
  EXPECT_NEAR(Volume(a), c.volume, 1e-9);
  EXPECT_NEAR(Volume(b), c.volume, 1e-9);
  EXPECT_EQ(copy.num_faces(), 12);
  (void)a.delete_body();
  (void)b.delete_body();
  EXPECT_EQ(afr_terminate(body), 1);
}

// A wedge's blunt tip taken off: its sides grow back to a sharp tip far beyond the tip face
// (a slope of 0.029 in 0.1 closes the 2 mm tip 3.4 mm further on), out of the piece the
// short way cuts round that face, so the solid comes from the whole copies.
TEST_F(DelfsTest, SolidReachingBeyondThePieceComesFromTheWholeCopies) {
  using fr::fixtures::ProfileCorner;
  const double dz = 0.01;
  ProfileCorner a, b, c, d;
  a.x = 0.0, a.y = -0.03;
  b.x = 0.1, b.y = -0.001;
  c.x = 0.1, c.y = 0.001;
  d.x = 0.0, d.y = 0.03;
  const PK_BODY_t wedge = fr::fixtures::makeProfilePrism({a, b, c, d}, 0.0, dz);
  ASSERT_NE(wedge, 0);
  ASSERT_EQ(afr_initialize(wedge, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(wedge));
  const DelfsCase tip{"tip", wedge, VOLUME_DEPRESSION, {{0.1, 0.0, 0.5 * dz}}, 0.0};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(tip, copy);
  const double tipLength = 0.001 * 0.1 / 0.029;
  const double volume = 0.5 * 0.002 * tipLength * dz;

  FSC_DELFS local(f.get());
  EXPECT_EQ(local.BuildLocal(), 0);
  EXPECT_TRUE(local.GetSolid().isNULL());
  FSC_DELFS method(f.get());
  ASSERT_EQ(method.Build(), 1);
  MOD_BODY solid = method.GetSolid();
  EXPECT_NEAR(Volume(solid), volume, 1e-12);
  EXPECT_EQ(solid.num_faces(), 5);
  EXPECT_EQ(method.Check(), 1);
  (void)solid.delete_body();
  EXPECT_EQ(afr_terminate(wedge), 1);
}

// A block 0.1 x 0.06 x dz with a notch from its face at y = 0.06 down to y = 0.03 between
// x = 0.03 and 0.07, through the block in z, its two inner corners rounded to r (square for 0).
// stepDown lowers the block's face left of the notch.
PK_BODY_t NotchedBlock(double r, double dz, double stepDown = 0.0) {
  using fr::fixtures::ProfileCorner;
  auto at = [](double x, double y) {
    ProfileCorner c;
    c.x = x, c.y = y;
    return c;
  };
  auto arc = [](double x, double y, double mx, double my) {
    ProfileCorner c;
    c.x = x, c.y = y, c.arc = true, c.mx = mx, c.my = my;
    return c;
  };
  const double m = r * std::sqrt(0.5);
  std::vector<ProfileCorner> outline = {at(0.0, 0.0), at(0.1, 0.0), at(0.1, 0.06), at(0.07, 0.06)};
  if (r > 0.0) {
    outline.push_back(arc(0.07, 0.03 + r, 0.07 - r + m, 0.03 + r - m));
    outline.push_back(at(0.07 - r, 0.03));
    outline.push_back(arc(0.03 + r, 0.03, 0.03 + r - m, 0.03 + r - m));
    outline.push_back(at(0.03, 0.03 + r));
  } else {
    outline.push_back(at(0.07, 0.03));
    outline.push_back(at(0.03, 0.03));
  }
  outline.push_back(at(0.03, 0.06 - stepDown));
  outline.push_back(at(0.0, 0.06 - stepDown));
  return fr::fixtures::makeProfilePrism(outline, 0.0, dz);
}

// The area of the solid face each of the feature's nodes was paired with, in node order.
std::vector<double> PairedAreas(const AFR_ATOMIC_FEATURE* f) {
  std::vector<double> areas;
  for (const AFR_FACE_NODE* list : {f->GetSharedFaces(), f->GetCreatedFaces()}) {
    for (const AFR_FACE_NODE* n = list; n; n = n->GetNext()) {
      areas.push_back(n->GetSolidFace().isNULL() ? -1.0 : n->GetSolidFace().area());
    }
  }
  return areas;
}

// The feature's walls filled straight from the part's faces give the same solid as deleting
// them from the piece round them, of the volume and faces given, paired with the feature's
// faces the same way; the part is left as it was. sameLinks: its faces name the same part
// faces too (a notch's face over the opening names one of the two faces on its plane, which
// need not be the one the deletion grew).
void ExpectFilledAsDeleted(AFR_ATOMIC_FEATURE* f, const MOD_BODY& copy, double volume, int faces,
                           bool sameLinks) {
  const int partFaces = copy.num_faces();
  FSC_DELFS notch(f);
  ASSERT_EQ(notch.BuildNotch(), 1);
  MOD_BODY a = notch.GetSolid();
  EXPECT_NEAR(Volume(a), volume, 1e-12);
  EXPECT_EQ(a.num_faces(), faces);
  EXPECT_EQ(a.check(), 1);
  ASSERT_EQ(notch.Check(), 1);
  const std::vector<double> pairedA = PairedAreas(f);

  FSC_DELFS local(f);
  ASSERT_EQ(local.BuildLocal(), 1);
  MOD_BODY b = local.GetSolid();
  EXPECT_NEAR(Volume(b), volume, 1e-12);
  EXPECT_EQ(a.num_faces(), b.num_faces());
  const std::vector<double> areasA = Areas(a), areasB = Areas(b);
  ASSERT_EQ(areasA.size(), areasB.size());
  for (std::size_t i = 0; i < areasA.size(); ++i) EXPECT_NEAR(areasA[i], areasB[i], 1e-12);
  if (sameLinks) {
    EXPECT_EQ(Linked(a), Linked(b));
  }
  ASSERT_EQ(local.Check(), 1);
  const std::vector<double> pairedB = PairedAreas(f);
  ASSERT_EQ(pairedA.size(), pairedB.size());
  for (std::size_t i = 0; i < pairedA.size(); ++i) {
    EXPECT_GT(pairedA[i], 0.0) << i;
    EXPECT_NEAR(pairedA[i], pairedB[i], 1e-12) << i;
  }
  EXPECT_EQ(copy.num_faces(), partFaces);
  (void)a.delete_body();
  (void)b.delete_body();
}

// The notch's walls are filled straight from the part's faces, without the deletion.
TEST_F(DelfsTest, ThroughNotchIsFilledFromItsWalls) {
  const double kPi = std::acos(-1.0);
  const double dz = 0.02, r = 0.01, m = r * std::sqrt(0.5);
  struct Notch {
    const char* name;
    double r;
    std::vector<std::array<double, 3>> walls;
  };
  const std::vector<Notch> notches = {
      {"square", 0.0, {{0.07, 0.045, 0.01}, {0.05, 0.03, 0.01}, {0.03, 0.045, 0.01}}},
      {"rounded",
       r,
       {{0.07, 0.05, 0.01},
        {0.06 + m, 0.04 - m, 0.01},
        {0.05, 0.03, 0.01},
        {0.04 - m, 0.04 - m, 0.01},
        {0.03, 0.05, 0.01}}},
  };
  // The caps and the block's face either side of the opening.
  const std::vector<std::array<double, 3>> shared = {
      {0.05, 0.01, 0.0}, {0.05, 0.01, dz}, {0.01, 0.06, 0.01}, {0.09, 0.06, 0.01}};
  for (const Notch& n : notches) {
    SCOPED_TRACE(n.name);
    const PK_BODY_t body = NotchedBlock(n.r, dz);
    ASSERT_NE(body, 0);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{n.name, body, VOLUME_DEPRESSION, n.walls, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    AddSharedFaces(*f, copy, shared);
    const double corners = n.r > 0.0 ? 2.0 * (r * r - 0.25 * kPi * r * r) : 0.0;
    // The walls, the two caps and the face over the opening.
    ExpectFilledAsDeleted(f.get(), copy, (0.04 * 0.03 - corners) * dz,
                          static_cast<int>(n.walls.size()) + 3, false);
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// A slot across one bar of a frame, through the bar: the frame's top is one face, on both
// sides of the slot (it runs round the frame's window), and closes the opening as two faces
// would.
TEST_F(DelfsTest, SlotAcrossABarIsFilledFromItsWalls) {
  PK_BODY_t body =
      Cut(fr::fixtures::makeBlock(0.1, 0.06, 0.02), 0.02, 0.02, -0.01, 0.08, 0.04, 0.03);
  body = Cut(body, -0.01, 0.025, 0.01, 0.03, 0.035, 0.03);
  ASSERT_NE(body, 0);
  ASSERT_EQ(afr_initialize(body, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
  const DelfsCase c{"slot across a bar",
                    body,
                    VOLUME_DEPRESSION,
                    {{0.01, 0.025, 0.015}, {0.01, 0.03, 0.01}, {0.01, 0.035, 0.015}},
                    0.0};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
  // The bar's two sides (the caps) and the frame's top.
  AddSharedFaces(*f, copy, {{0.0, 0.01, 0.01}, {0.02, 0.03, 0.005}, {0.05, 0.01, 0.02}});
  // The walls, the two caps and the face over the opening.
  ExpectFilledAsDeleted(f.get(), copy, 0.02 * 0.01 * 0.01, 6, false);
  EXPECT_EQ(afr_terminate(body), 1);
}

// A step cut along an edge of a block, through it: its walls are filled straight from the
// part's faces, the block's two faces beside it grown till they meet, as the deletion would.
TEST_F(DelfsTest, StepAlongAnEdgeIsFilledFromItsWalls) {
  using fr::fixtures::ProfileCorner;
  const double kPi = std::acos(-1.0);
  const double dz = 0.02, r = 0.01, m = r * std::sqrt(0.5);
  auto at = [](double x, double y, bool arc = false, double mx = 0.0, double my = 0.0) {
    ProfileCorner c;
    c.x = x, c.y = y, c.arc = arc, c.mx = mx, c.my = my;
    return c;
  };
  struct Step {
    const char* name;
    std::vector<ProfileCorner> outline;  // the block [0, 0.1] x [0, 0.06] less x > 0.07, y > 0.03
    std::vector<std::array<double, 3>> walls;
    double volume;
  };
  const std::vector<Step> steps = {
      {"square",
       {at(0, 0), at(0.1, 0), at(0.1, 0.03), at(0.07, 0.03), at(0.07, 0.06), at(0, 0.06)},
       {{0.085, 0.03, 0.01}, {0.07, 0.045, 0.01}},
       0.03 * 0.03 * dz},
      {"rounded",
       {at(0, 0), at(0.1, 0), at(0.1, 0.03), at(0.07 + r, 0.03, true, 0.07 + r - m, 0.03 + r - m),
        at(0.07, 0.03 + r), at(0.07, 0.06), at(0, 0.06)},
       {{0.09, 0.03, 0.01}, {0.07 + r - m, 0.03 + r - m, 0.01}, {0.07, 0.05, 0.01}},
       (0.03 * 0.03 - (r * r - 0.25 * kPi * r * r)) * dz},
  };
  // The caps and the block's faces either side of the opening.
  const std::vector<std::array<double, 3>> shared = {
      {0.05, 0.01, 0.0}, {0.05, 0.01, dz}, {0.1, 0.015, 0.01}, {0.035, 0.06, 0.01}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const PK_BODY_t body = fr::fixtures::makeProfilePrism(step.outline, 0.0, dz);
    ASSERT_NE(body, 0);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{step.name, body, VOLUME_DEPRESSION, step.walls, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    AddSharedFaces(*f, copy, shared);
    // The walls, the two caps and a face over the opening on each of the block's faces.
    ExpectFilledAsDeleted(f.get(), copy, step.volume, static_cast<int>(step.walls.size()) + 4,
                          true);
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// A slot and a step cut through a block at a slant to its end faces (the caps) are filled
// from their walls as the deletion would: the slot is a slanted prism between the caps, and
// the step's side on the block's front face cuts across its walls, so that its solid is no
// prism at all.
TEST_F(DelfsTest, SlantedNotchAndStepAreFilledFromTheirWalls) {
  const double turn = 10.0 * std::acos(-1.0) / 180.0, slant = 1.0 / std::cos(turn);
  struct Slanted {
    const char* name;
    double y0, y1;  // of the box cut from the block's top down to z = 0.03, before it is turned
    double y;       // the line it is turned about: x = 0.05 and this y
    std::vector<std::array<double, 3>> walls, shared;
    double volume;
    int faces;
  };
  const std::vector<Slanted> cuts = {
      {"slot",
       0.02,
       0.04,
       0.03,
       {{0.05, 0.03 - 0.01 * slant, 0.035}, {0.05, 0.03, 0.03}, {0.05, 0.03 + 0.01 * slant, 0.035}},
       {{0.0, 0.005, 0.02}, {0.1, 0.005, 0.02}, {0.05, 0.005, 0.04}, {0.05, 0.055, 0.04}},
       0.1 * 0.02 * slant * 0.01,
       6},
      {"step",
       -0.05,
       0.02,
       0.0,
       {{0.05, 0.005, 0.03}, {0.05, 0.02 * slant, 0.035}},
       {{0.0, 0.05, 0.02}, {0.1, 0.05, 0.02}, {0.05, 0.0, 0.01}, {0.05, 0.05, 0.04}},
       0.1 * 0.02 * slant * 0.01,
       6},
  };
  for (const Slanted& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const PK_BODY_t body = fr::fixtures::makeBlock(0.1, 0.06, 0.04);
    ASSERT_NE(body, 0);
    ASSERT_EQ(
        fr::fixtures::cutTurnedBox(body, -0.1, cut.y0, 0.03, 0.2, cut.y1, 0.1, 0.05, cut.y, turn),
        PK_ERROR_no_errors);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{cut.name, body, VOLUME_DEPRESSION, cut.walls, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    AddSharedFaces(*f, copy, cut.shared);
    ExpectFilledAsDeleted(f.get(), copy, cut.volume, cut.faces, false);
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// A depression whose walls and the faces round them are all planes, and convex, is filled
// from its walls, each face round it grown over the opening (or cut back, where it stands
// beside the opening), as the deletion would.
TEST_F(DelfsTest, ConvexDepressionOfPlanesIsFilledFromItsWalls) {
  struct Pocket {
    const char* name;
    double x0, y0, x1, y1;  // of the box cut from the block's top down to z = 0.03
    std::vector<std::array<double, 3>> walls, shared;
    bool sameLinks = true;
  };
  const std::vector<Pocket> pockets = {
      {"pocket",
       0.03,
       0.02,
       0.07,
       0.04,
       {{0.03, 0.03, 0.035},
        {0.07, 0.03, 0.035},
        {0.05, 0.02, 0.035},
        {0.05, 0.04, 0.035},
        {0.05, 0.03, 0.03}},
       {{0.01, 0.01, 0.04}}},
      // At a corner of the block, open on its top and two of its sides.
      {"corner pocket",
       0.07,
       0.03,
       0.11,
       0.07,
       {{0.07, 0.045, 0.035}, {0.085, 0.03, 0.035}, {0.085, 0.045, 0.03}},
       {{0.01, 0.01, 0.04}, {0.1, 0.01, 0.02}, {0.01, 0.06, 0.02}}},
      // One wall kept: it stands beside the opening, and the filling cuts it back.
      {"pocket with a wall kept",
       0.03,
       0.02,
       0.07,
       0.04,
       {{0.07, 0.03, 0.035}, {0.05, 0.02, 0.035}, {0.05, 0.04, 0.035}, {0.05, 0.03, 0.03}},
       {{0.01, 0.01, 0.04}, {0.03, 0.03, 0.035}},
       // The library's growing of the top there makes it a new face, which names none.
       false},
      // A step along an edge of the block's top, open at the block's end and ending at a kept
      // wall at the other, past which the top face runs on (on both sides of the step's wall's
      // plane): the block's top, side and end grow over it.
      {"step ending at a wall",
       0.03,
       0.04,
       0.11,
       0.07,
       {{0.05, 0.04, 0.035}, {0.05, 0.05, 0.03}},
       {{0.01, 0.01, 0.04}, {0.03, 0.05, 0.035}, {0.1, 0.05, 0.02}, {0.05, 0.06, 0.02}}},
  };
  for (const Pocket& pocket : pockets) {
    SCOPED_TRACE(pocket.name);
    const PK_BODY_t body = Cut(fr::fixtures::makeBlock(0.1, 0.06, 0.04), pocket.x0, pocket.y0, 0.03,
                               pocket.x1, pocket.y1, 0.05);
    ASSERT_NE(body, 0);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{pocket.name, body, VOLUME_DEPRESSION, pocket.walls, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    AddSharedFaces(*f, copy, pocket.shared);
    const double volume =
        (std::min(pocket.x1, 0.1) - pocket.x0) * (std::min(pocket.y1, 0.06) - pocket.y0) * 0.01;
    // The walls and a face over the opening on each face round it.
    ExpectFilledAsDeleted(f.get(), copy, volume, 6, pocket.sameLinks);
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// What is not such a notch, nor a blind convex depression of planes, goes to the deletion: a
// blind hole, a boss, a notch whose two sides stand at different heights, so that no one plane
// closes it, and a corner cut off through the block by one plane.
TEST_F(DelfsTest, OtherFeaturesAreNotFilledAsNotches) {
  std::vector<DelfsCase> cases = DelfsCases();
  cases.push_back({"step-sided notch",
                   NotchedBlock(0.0, 0.02, 0.01),
                   VOLUME_DEPRESSION,
                   {{0.07, 0.045, 0.01}, {0.05, 0.03, 0.01}, {0.03, 0.04, 0.01}},
                   0.0});
  // A corner of the block cut off by one plane through it: through, yet not a prism of more
  // than one wall.
  {
    using fr::fixtures::ProfileCorner;
    std::vector<ProfileCorner> outline(5);
    const double xy[5][2] = {{0, 0}, {0.1, 0}, {0.1, 0.03}, {0.07, 0.06}, {0, 0.06}};
    for (int i = 0; i < 5; ++i) outline[i].x = xy[i][0], outline[i].y = xy[i][1];
    cases.push_back({"corner cut off",
                     fr::fixtures::makeProfilePrism(outline, 0.0, 0.02),
                     VOLUME_DEPRESSION,
                     {{0.085, 0.045, 0.01}},
                     0.0});
  }
  for (const DelfsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    ASSERT_EQ(afr_initialize(c.body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(c.body));
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    FSC_DELFS notch(f.get());
    // The slot across the block is a notch between the block's end faces; the pocket's walls
    // and the faces round them are planes.
    const bool filled =
        std::string(c.name) == "slot across the block" || std::string(c.name) == "pocket";
    EXPECT_EQ(notch.BuildNotch(), filled ? 1 : 0);
    MOD_BODY solid = notch.GetSolid();
    if (filled) {
      EXPECT_NEAR(Volume(solid), c.volume, 1e-12);
      EXPECT_EQ(notch.Check(), 1);
      (void)solid.delete_body();
    } else {
      EXPECT_TRUE(solid.isNULL());
    }
    EXPECT_EQ(afr_terminate(c.body), 1);
  }
}

// A deletion that made no solid is remembered for the part as it is, once for its faces in any
// order; one that made a solid is not. A block's top face has no neighbour to grow over it.
TEST_F(DelfsTest, RunRemembersOnlyFailedDeletions) {
  const PK_BODY_t block = fr::fixtures::makeBlock(0.1, 0.06, 0.04);
  ASSERT_NE(block, 0);
  ASSERT_EQ(afr_initialize(block, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(block));
  fr::core::RejectionMemo memo;
  for (const auto& faces :
       {std::vector<std::array<double, 3>>{{0.05, 0.03, 0.04}, {0.0, 0.03, 0.02}},
        std::vector<std::array<double, 3>>{{0.0, 0.03, 0.02}, {0.05, 0.03, 0.04}}}) {
    const DelfsCase top{"top", block, VOLUME_DEPRESSION, faces, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(top, copy);
    FSC_DELFS method(f.get());
    method.SetMemo(&memo);
    EXPECT_EQ(method.Build(), 0);
    EXPECT_TRUE(method.GetSolid().isNULL());
    EXPECT_EQ(memo.Size(), 1);
  }
  EXPECT_EQ(afr_terminate(block), 1);

  const DelfsCase pocket = DelfsCases()[1];
  ASSERT_EQ(afr_initialize(pocket.body, "test"), 1);
  const MOD_BODY pocketCopy = afr_copy_body_with_partlinks(MOD_BODY(pocket.body));
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(pocket, pocketCopy);
  FSC_DELFS method(f.get());
  method.SetMemo(&memo);
  ASSERT_EQ(method.Build(), 1);
  MOD_BODY solid = method.GetSolid();
  EXPECT_NEAR(Volume(solid), pocket.volume, 1e-9);
  EXPECT_EQ(memo.Size(), 1);
  (void)solid.delete_body();
  EXPECT_EQ(afr_terminate(pocket.body), 1);
}

// A deletion the kernel refused on the piece round the faces is not tried again on whole
// copies of the part: the build spends on the removal only what the piece took.
TEST_F(DelfsTest, DeletionRefusedOnThePieceIsNotTriedOnTheWholeCopies) {
  const PK_BODY_t block = fr::fixtures::makeBlock(0.1, 0.06, 0.04);
  ASSERT_NE(block, 0);
  ASSERT_EQ(afr_initialize(block, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(block));
  const DelfsCase top{"top", block, VOLUME_DEPRESSION, {{0.05, 0.03, 0.04}}, 0.0};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(top, copy);
  auto readsLeftAfter = [&](int (FSC_DELFS::*build)()) {
    double left = -1.0;
    if (FR_KERNEL_open_removal_allowance(block, 100.0) != PK_ERROR_no_errors) return left;
    FSC_DELFS method(f.get());
    EXPECT_EQ((method.*build)(), 0);
    EXPECT_TRUE(method.GetSolid().isNULL());
    EXPECT_EQ(FR_KERNEL_ask_face_delete_refused(), PK_LOGICAL_true);
    EXPECT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    return left;
  };
  const double pieceAlone = readsLeftAfter(&FSC_DELFS::BuildLocal);
  EXPECT_LT(pieceAlone, 100.0);
  EXPECT_EQ(readsLeftAfter(&FSC_DELFS::Build), pieceAlone);
  EXPECT_EQ(afr_terminate(block), 1);
}

// A step along an edge of a plate whose floor ends on a round of the plate's lower edge: the
// deletion grows the round and the plate's top over the step. Where the round's circle meets
// the step's wall below the top, the opening closes without the top, so the deletion's solid
// has no face for it and the pairing turns it down: the dispatch ends so without deleting. Where
// the circle reaches the top first, the deletion runs as for any step.
TEST_F(DelfsTest, StepEndingOnARoundThatClosesItAloneIsTurnedDownUnbuilt) {
  using fr::fixtures::ProfileCorner;
  const double dz = 0.02, r = 0.01, m = r * std::sqrt(0.5);
  auto at = [](double x, double y, bool arc = false, double mx = 0.0, double my = 0.0) {
    ProfileCorner c;
    c.x = x, c.y = y, c.arc = arc, c.mx = mx, c.my = my;
    return c;
  };
  struct Step {
    const char* name;
    double wallX;  // the round's circle, centre (0.09, 0.01), touches the top at x = 0.09
    bool leftOut;
  };
  for (const Step& step : {Step{"wall short of the round's top", 0.092, true},
                           Step{"wall past the round's top", 0.088, false}}) {
    SCOPED_TRACE(step.name);
    // The plate [0, 0.1] x [0, 0.02] less x > wallX, y > 0.01; its lower right edge rounded up
    // to the step's floor.
    const PK_BODY_t body = fr::fixtures::makeProfilePrism(
        {at(0, 0), at(0.09, 0, true, 0.09 + m, 0.01 - m), at(0.1, 0.01), at(step.wallX, 0.01),
         at(step.wallX, 0.02), at(0, 0.02)},
        0.0, dz);
    ASSERT_NE(body, 0);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{step.name,
                      body,
                      VOLUME_DEPRESSION,
                      {{0.5 * (step.wallX + 0.1), 0.01, 0.01}, {step.wallX, 0.015, 0.01}},
                      0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    f->SetFeaType(FEA_CORNER_SLOT);
    f->SetFeaSubType(FEA_THROUGH);
    const MOD_FACE top = FaceAt(copy, 0.04, 0.02, 0.01);
    const struct {
      std::array<double, 3> p;
      AFR_FACE_TYPE kind;
    } shared[] = {{{0.05, 0.01, 0.0}, SEF1},
                  {{0.05, 0.01, dz}, SEF2},
                  {{0.09 + m, 0.01 - m, 0.01}, SSF},
                  {{0.04, 0.02, 0.01}, SSF}};
    for (const auto& s : shared) {
      const MOD_FACE face = FaceAt(copy, s.p[0], s.p[1], s.p[2]);
      ASSERT_FALSE(face.isNULL());
      (void)f->AddSharedFace(face, s.kind);
    }
    const PK_FACE_t walls[2] = {f->GetCreatedFaces()->GetPartFace().data(),
                                f->GetCreatedFaces()->GetNext()->GetPartFace().data()};
    PK_FACE_t leftOut = -1;
    ASSERT_EQ(FR_KERNEL_FACE_ask_notch_end_left_out(2, walls, &leftOut), PK_ERROR_no_errors);
    EXPECT_EQ(leftOut, step.leftOut ? top.data() : 0);

    // The dispatch deletes the walls only where the top can close the opening.
    ASSERT_EQ(FR_KERNEL_open_removal_allowance(body, 100.0), PK_ERROR_no_errors);
    MOD_BODY dispatched = fsc_build_feature_solid(f.get(), nullptr);
    double left = -1.0;
    ASSERT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    if (step.leftOut) {
      EXPECT_TRUE(dispatched.isNULL());
      EXPECT_EQ(left, 100.0);
      // Made all the same, the deletion's solid is turned down by the pairing.
      FSC_DELFS deletion(f.get());
      ASSERT_EQ(deletion.BuildLocal(), 1);
      MOD_BODY solid = deletion.GetSolid();
      EXPECT_EQ(deletion.Check(), 0);
      (void)solid.delete_body();
    } else {
      EXPECT_LT(left, 100.0);
      if (!dispatched.isNULL()) (void)dispatched.delete_body();
    }
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// A corner of a prism's outline; arc: the side leaving it is an arc through (mx, my).
fr::fixtures::ProfileCorner Corner(double x, double y, bool arc = false, double mx = 0.0,
                                   double my = 0.0) {
  fr::fixtures::ProfileCorner c;
  c.x = x, c.y = y, c.arc = arc, c.mx = mx, c.my = my;
  return c;
}

// A plate's corner between a round of its outline and its flat top, cut off by walls through
// the plate (a square cut, and one with its inner corner rounded): the walls are filled straight
// from the part's faces, the round and the top grown along their circle and line till they
// meet, as the deletion would.
TEST_F(DelfsTest, CornerCutBetweenARoundAndAFlatIsFilledFromItsWalls) {
  using fr::fixtures::ProfileCorner;
  const double kPi = std::acos(-1.0);
  // The round: centre (0.08, 0.04), radius 0.02, from the right side (angle 0) to the cut at
  // 15 degrees; the plate's top y = 0.05 would meet its circle at 30 degrees.
  const double dz = 0.002, R = 0.02, cx = 0.08, cy = 0.04, wallX = 0.09;
  const double a0 = 15.0 * kPi / 180.0;
  const double px = cx + R * std::cos(a0), py = cy + R * std::sin(a0);
  // The part of the disc over y in [py, 0.05], right of the wall: the integral of the circle's
  // half-chord less the wall's offset from the centre.
  auto F = [&](double t) {
    return 0.5 * (t * std::sqrt(R * R - t * t) + R * R * std::asin(t / R));
  };
  const double square = F(0.05 - cy) - F(py - cy) - (wallX - cx) * (0.05 - py);
  const double rc = 0.002, m = rc * std::sqrt(0.5);
  struct Cut {
    const char* name;
    std::vector<ProfileCorner> walls;  // the outline from the round to the top
    std::vector<std::array<double, 3>> points;
    double area;
  };
  const std::vector<Cut> cuts = {
      {"square",
       {Corner(wallX, py), Corner(wallX, 0.05)},
       {{0.095, py, 0.001}, {wallX, 0.048, 0.001}},
       square},
      {"rounded",
       {Corner(wallX + rc, py, true, wallX + rc - m, py + rc - m), Corner(wallX, py + rc),
        Corner(wallX, 0.05)},
       {{0.095, py, 0.001}, {wallX + rc - m, py + rc - m, 0.001}, {wallX, 0.048, 0.001}},
       square - (rc * rc - 0.25 * kPi * rc * rc)},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    std::vector<ProfileCorner> outline = {
        Corner(0, 0), Corner(0.1, 0),
        Corner(0.1, cy, true, cx + R * std::cos(0.5 * a0), cy + R * std::sin(0.5 * a0)),
        Corner(px, py)};
    outline.insert(outline.end(), cut.walls.begin(), cut.walls.end());
    outline.push_back(Corner(0, 0.05));
    const PK_BODY_t body = fr::fixtures::makeProfilePrism(outline, 0.0, dz);
    ASSERT_NE(body, 0);
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
    const DelfsCase c{cut.name, body, VOLUME_DEPRESSION, cut.points, 0.0};
    std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
    // The caps, the round and the top.
    AddSharedFaces(*f, copy,
                   {{0.05, 0.01, 0.0},
                    {0.05, 0.01, dz},
                    {cx + R * std::cos(0.5 * a0), cy + R * std::sin(0.5 * a0), 0.001},
                    {0.04, 0.05, 0.001}});
    // The walls, the two caps and a face over the opening on the round and on the top.
    ExpectFilledAsDeleted(f.get(), copy, cut.area * dz, static_cast<int>(cut.walls.size()) + 4,
                          true);
    EXPECT_EQ(afr_terminate(body), 1);
  }
}

// The same cut where the top lies above the round's circle: grown, the round and the top pass
// each other and nothing closes the opening. The walls are not deleted; the library, made to,
// fails too.
TEST_F(DelfsTest, CornerCutWhoseNeighboursNeverMeetIsNotDeleted) {
  const double kPi = std::acos(-1.0);
  // The round's circle (centre (0.08, 0.04), radius 0.02) reaches up to y = 0.06; the top is at
  // 0.07.
  const double dz = 0.002, a0 = 15.0 * kPi / 180.0;
  const double px = 0.08 + 0.02 * std::cos(a0), py = 0.04 + 0.02 * std::sin(a0);
  const PK_BODY_t body = fr::fixtures::makeProfilePrism(
      {Corner(0, 0), Corner(0.1, 0),
       Corner(0.1, 0.04, true, 0.08 + 0.02 * std::cos(0.5 * a0), 0.04 + 0.02 * std::sin(0.5 * a0)),
       Corner(px, py), Corner(0.085, py), Corner(0.085, 0.07), Corner(0, 0.07)},
      0.0, dz);
  ASSERT_NE(body, 0);
  ASSERT_EQ(afr_initialize(body, "test"), 1);
  const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(body));
  const DelfsCase c{
      "apart", body, VOLUME_DEPRESSION, {{0.095, py, 0.001}, {0.085, 0.065, 0.001}}, 0.0};
  std::unique_ptr<AFR_ATOMIC_FEATURE> f = Feature(c, copy);
  const PK_FACE_t walls[2] = {f->GetCreatedFaces()->GetPartFace().data(),
                              f->GetCreatedFaces()->GetNext()->GetPartFace().data()};
  PK_LOGICAL_t never = PK_LOGICAL_false;
  ASSERT_EQ(FR_KERNEL_FACE_ask_prism_never_closes(2, walls, &never), PK_ERROR_no_errors);
  EXPECT_EQ(never, PK_LOGICAL_true);
  ASSERT_EQ(FR_KERNEL_open_removal_allowance(body, 100.0), PK_ERROR_no_errors);
  FSC_DELFS method(f.get());
  EXPECT_EQ(method.Build(), 0);
  double left = -1.0;
  ASSERT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
  EXPECT_EQ(left, 100.0);
  FSC_DELFS deletion(f.get());
  EXPECT_EQ(deletion.BuildLocal(), 0);
  EXPECT_TRUE(deletion.GetSolid().isNULL());
  EXPECT_EQ(afr_terminate(body), 1);
}

}  // namespace
