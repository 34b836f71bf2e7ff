// Milling features put onto the host's body (contour faces, edge maps, virtual faces within
// the depth, faces without a partner) and the parameteriser's edge maps, reversal, contour
// edges and opposite distances, on pockets and slots built in code.

#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/ParamFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRParamUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fr::mappers_test {
namespace {

// Checks that milling features found on a copy of a part come back with the host's faces and
// edges, and tests the parameteriser's profile sheets, reversal, edges and distances. MapOnCopy
// runs the pocket mapper on a copy, with a face map from the copy to the host; other tests call
// the context or the parameteriser directly, on a hand-made feature or on faces picked by
// position. Every test but the slot's uses the same block with one blind pocket, and WallsWithin
// finds the pocket's walls by geometry, so the expected values do not rest on the mapper. Lengths
// are in metres.
class MappingProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// Takes sheet bodies as well as solids; the profile tests use it for the edges of a sheet.
std::vector<int> All(int body, bool faces) {
  MODENT_LIST found;
  if (faces) {
    (void)MOD_BODY(body).all_faces(found);
  } else {
    (void)MOD_BODY(body).all_edges(found);
  }
  std::vector<int> out;
  for (int i = 0; i < found.num_ents(); ++i) out.push_back(found.get(i));
  return out;
}

// Keeps the order of the list, so tests that care about order compare directly and the others sort
// first.
std::vector<int> ListTags(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

// The convexity reported by the call is ignored: neighbours across a convex and a concave edge
// count alike.
bool Adjacent(int a, int b) {
  int convex = 0;
  return MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex) != 0;
}

// The vertical planar faces of body lying inside the box's footprint [x0, x1] x [y0, y1].
std::vector<int> WallsWithin(int body, double x0, double y0, double x1, double y1) {
  std::vector<int> out;
  for (int f : All(body, true)) {
    const MOD_FACE face(f);
    // Vertical means that the normal has no z part. The surface type is tested first, so the
    // planar normal is asked of planes only.
    if (face.analytic_type() != mil_surf_plane || std::fabs(face.planar_normal().z()) > 1e-9) {
      continue;
    }
    const FRBox box = face.get_box();
    // The footprint is widened by 1e-7 because the pocket's own walls lie exactly on its border.
    // The block's side at x = 0 is left out, since 0 is not above 0.03 - 1e-7.
    if (box.low().x() > x0 - 1e-7 && box.high().x() < x1 + 1e-7 && box.low().y() > y0 - 1e-7 &&
        box.high().y() < y1 + 1e-7) {
      out.push_back(f);
    }
  }
  return out;
}

// Owns the delivered features. The pointer from First is borrowed and is valid only while this
// object lives.
struct MillingOut {
  CMfgList<CMfgObject*> list;
  ~MillingOut() {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  // Null for an empty list and also for a first feature of another class, so callers need a single
  // check.
  CMfgMillingFeature* First() const {
    return list.IsEmpty() ? nullptr : dynamic_cast<CMfgMillingFeature*>(list.GetHead());
  }
};

class MillingMapping : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  // The pocket mapper on a copy of host, as the processes run it.
  void MapOnCopy(int host, MillingOut& out) {
    // The mapper may change the copy; the host stays as built and supplies the expected tags.
    int working = MOD_BODY(host).copy().data();
    CMfgMapperContext context(host);
    // Made before Map runs, while copy and host still agree face for face.
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, host));
    CMfgMcPocketMapper mapper;
    mapper.SetProcess(&process);
    mapper.SetFilletedPocketFlag(1);
    int newBody = 0;
    // A failed ASSERT leaves only this helper and not the test, which is why the callers test
    // First for null.
    ASSERT_EQ(mapper.Map(working, out.list, newBody, &context), 1);
  }
  MappingProcess process;
};

// A block 100 x 100 x 30 mm with a sharp blind pocket [30, 70] x [40, 60] mm, 10 mm deep.
constexpr double kDz = 0.03, kX0 = 0.03, kY0 = 0.04, kX1 = 0.07, kY1 = 0.06, kDepth = 0.01;

TEST_F(MillingMapping, APocketsContourIsItsFourWallsOnTheHostInARing) {
  // The last argument, 0.0, leaves the pocket's corners sharp, so the contour is four planar walls
  // with nothing between them.
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  MillingOut out;
  MapOnCopy(host, out);
  CMfgMillingFeature* pocket = out.First();
  ASSERT_NE(pocket, nullptr);
  ASSERT_EQ(pocket->GetType(), MFG_POCKET_FEATURE);
  AFRList<int> contourList;
  pocket->GetContourFaces(contourList);
  std::vector<int> contour = ListTags(contourList);
  std::vector<int> walls = WallsWithin(host, kX0, kY0, kX1, kY1);
  ASSERT_EQ(walls.size(), 4u);
  ASSERT_EQ(contour.size(), 4u);
  // The modulo closes the ring by testing wall 3 against wall 0. This has to come before the sort
  // below, which destroys the order.
  for (std::size_t i = 0; i < contour.size(); ++i) {
    EXPECT_TRUE(Adjacent(contour[i], contour[(i + 1) % contour.size()])) << i;
  }
  std::sort(contour.begin(), contour.end());
  std::sort(walls.begin(), walls.end());
  EXPECT_EQ(contour, walls);

  // Both profiles name host faces, and the floor's edge-to-edge map names the host's edges
  // round the floor.
  const std::vector<int> hostFaces = All(host, true), hostEdges = All(host, false);
  for (int top = 0; top < 2; ++top) {
    FRMap<int, int> faces;
    top ? pocket->GetTopEdgeFaceMap(faces) : pocket->GetBottomEdgeFaceMap(faces);
    EXPECT_EQ(faces.GetCount(), 4) << top;
    auto pos = faces.GetStartPosition();
    while (pos) {
      int edge = 0, face = 0;
      faces.GetNextAssoc(pos, edge, face);
      // Each profile edge belongs to a wall, so the floor fails here, and so does a face tag of
      // the working copy.
      EXPECT_NE(std::find(walls.begin(), walls.end(), face), walls.end());
    }
  }
  FRMap<int, int> edges;
  pocket->GetBottomEdgeEdgeMap(edges);
  EXPECT_EQ(edges.GetCount(), 4);
  auto pos = edges.GetStartPosition();
  while (pos) {
    int sheetEdge = 0, partEdge = 0;
    edges.GetNextAssoc(pos, sheetEdge, partEdge);
    // The tag must be a host edge before it is used as one on the next line.
    ASSERT_NE(std::find(hostEdges.begin(), hostEdges.end(), partEdge), hostEdges.end());
    // The floor lies at 0.03 - 0.01 = 0.02; an edge round the pocket's mouth would lie at 0.03 and
    // fail.
    EXPECT_NEAR(MOD_EDGE(partEdge).mid_pos().z(), kDz - kDepth, 1e-7);
  }
}

TEST_F(MillingMapping, AFeatureWhoseFacesLostTheirPartnersKeepsNoWorkingBodyFace) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  int working = MOD_BODY(host).copy().data();
  // Made by the factory and filled by hand, so the mapping is tested without running a mapper. The
  // test owns the feature.
  std::unique_ptr<CMfgMillingFeature> f(dynamic_cast<CMfgMillingFeature*>(
      CMfgFeatureFactory().CreateFeature(MFG_POCKET_FEATURE, nullptr)));
  ASSERT_NE(f, nullptr);
  const std::vector<int> faces = All(working, true);
  AFRList<int> some;
  some.push(faces[0]);
  some.push(faces[1]);
  // The same two faces go into three lists, to show that each list is mapped and not just one of
  // them.
  f->SetCreatedShellFaces(some);
  f->SetContourFaces(some);
  f->SetSecondEndFaces(some);
  // Only the first face has a partner on the host.
  FRMap<int, int> map;
  // The pairing goes by position in the two lists; the test needs only a known host tag to look
  // for.
  map.SetAt(faces[0], All(host, true)[0]);
  CMfgMapperContext::MapMillingFeature(map, f.get());
  AFRList<int> shell, contour, second;
  f->GetCreatedShellFaces(shell);
  f->GetContourFaces(contour);
  f->GetSecondEndFaces(second);
  // Two faces go in and one comes out: the face without a partner is dropped rather than kept with
  // its working tag.
  const std::vector<int> expected{All(host, true)[0]};
  EXPECT_EQ(ListTags(shell), expected);
  EXPECT_EQ(ListTags(contour), expected);
  EXPECT_EQ(ListTags(second), expected);
  // The lists now hold a host tag, which an empty map does not know either, so nothing is left.
  CMfgMapperContext::MapMillingFeature(FRMap<int, int>(), f.get());
  // Emptied first, so the count below cannot include faces of the earlier reading.
  shell.clear();
  f->GetCreatedShellFaces(shell);
  EXPECT_EQ(shell.num_entry(), 0);
}

TEST_F(MillingMapping, VirtualFacesWithinTheDepthAboveTheFloorBecomeOwnFaces) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  std::unique_ptr<CMfgMillingFeature> f(dynamic_cast<CMfgMillingFeature*>(
      CMfgFeatureFactory().CreateFeature(MFG_MCVOL_FEATURE, nullptr)));
  ASSERT_NE(f, nullptr);
  int floor = 0, outerSide = 0;
  for (int face : All(host, true)) {
    const MOD_FACE m(face);
    if (m.analytic_type() != mil_surf_plane) continue;
    const FRBox box = m.get_box();
    // The block's top has the same upward normal but lies at 0.03, so the height of 0.02 is what
    // tells the floor.
    if (m.planar_normal().z() > 0.5 && std::fabs(box.low().z() - (kDz - kDepth)) < 1e-7)
      floor = face;
    // The pocket's wall at x = 0.07 also faces -x, so the position at x = 0 is needed to tell the
    // outer side.
    if (std::fabs(m.planar_normal().x() + 1.0) < 1e-9 && box.low().x() < 1e-7) outerSide = face;
  }
  // Any of the four will do, since they all run from the floor to the mouth.
  const int wall = WallsWithin(host, kX0, kY0, kX1, kY1)[0];
  ASSERT_NE(floor, 0);
  ASSERT_NE(outerSide, 0);
  AFRList<int> ends, virtuals;
  ends.push(floor);
  virtuals.push(wall);
  virtuals.push(outerSide);
  f->SetCreatedEndFaces(ends);
  f->SetVirtualShellFaces(virtuals);
  // The axis points down, from the mouth to the floor. With the end face at 0.02 and a depth of
  // 0.01 the range runs from z = 0.02 to 0.03: the wall just fills it, while the outer side starts
  // at 0.
  const double axis[3] = {0.0, 0.0, -1.0};
  f->SetAxis(axis);
  f->SetMaxDepth(kDepth);
  // The outer side reaches 20 mm below the floor.
  EXPECT_EQ(CMfgMapperContext::LiesOutsideDepthRange(wall, f.get()), 0);
  EXPECT_EQ(CMfgMapperContext::LiesOutsideDepthRange(outerSide, f.get()), 1);
  // A virtual face within the range moves to the created ones and one outside it stays, so no face
  // is lost or listed twice.
  CMfgMapperContext::PromoteVirtualShellFaces(f.get());
  AFRList<int> created, left;
  f->GetCreatedShellFaces(created);
  f->GetVirtualShellFaces(left);
  EXPECT_EQ(ListTags(created), std::vector<int>{wall});
  EXPECT_EQ(ListTags(left), std::vector<int>{outerSide});
}

TEST_F(MillingMapping, FacesAreOrderedIntoARingWhenTheyCloseOne) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  const std::vector<int> walls = WallsWithin(host, kX0, kY0, kX1, kY1);
  ASSERT_EQ(walls.size(), 4u);
  // Put each wall's opposite next to it.
  std::vector<int> shuffled{walls[0]};
  // Of the other three walls only the opposite one does not touch walls[0].
  for (int w : walls) {
    if (w != walls[0] && !Adjacent(w, walls[0])) shuffled.push_back(w);
  }
  // Adds the remaining two, which are opposite each other as well. For a ring A, B, C, D the order
  // becomes A, C, B, D, where the first two walls do not touch and neither do the last two.
  for (int w : walls) {
    if (std::find(shuffled.begin(), shuffled.end(), w) == shuffled.end()) shuffled.push_back(w);
  }
  AFRList<int> list;
  for (int w : shuffled) list.push(w);
  ASSERT_EQ(CMfgMapperContext::OrderFacesByAdjacency(list), 1);
  ASSERT_EQ(list.num_entry(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Adjacent(list[i], list[(i + 1) % 4])) << i;
  // Two opposite walls share no edge and cannot close a ring, hence the 0.
  AFRList<int> open;
  open.push(shuffled[0]);
  open.push(shuffled[1]);
  EXPECT_EQ(CMfgMapperContext::OrderFacesByAdjacency(open), 0);
}

TEST_F(MillingMapping, FlippingTwiceGivesTheFeatureBack) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  MillingOut out;
  MapOnCopy(host, out);
  CMfgMillingFeature* f = out.First();
  ASSERT_NE(f, nullptr);
  double axis[3] = {0, 0, 0};
  f->GetAxis(axis);
  // Read before the flip, because the flip changes the feature in place.
  const int top = f->GetTopProfileSheet(), bottom = f->GetBottomProfileSheet();
  AFRList<int> first, second;
  f->GetFirstEndFaces(first);
  f->GetSecondEndFaces(second);
  CMfgMillingFeatureParameterizer params;
  // Turning the feature round negates the axis and exchanges its two ends, both the profile sheets
  // and the end faces, so a second call must restore each of them.
  params.FlipFeatureDirection(f);
  double flipped[3] = {0, 0, 0};
  f->GetAxis(flipped);
  EXPECT_NEAR(flipped[2], -axis[2], 1e-12);
  EXPECT_EQ(f->GetTopProfileSheet(), bottom);
  AFRList<int> nowFirst;
  f->GetFirstEndFaces(nowFirst);
  EXPECT_EQ(ListTags(nowFirst), ListTags(second));
  params.FlipFeatureDirection(f);
  f->GetAxis(flipped);
  EXPECT_NEAR(flipped[2], axis[2], 1e-12);
  EXPECT_EQ(f->GetTopProfileSheet(), top);
  EXPECT_EQ(f->GetBottomProfileSheet(), bottom);
  // Emptied so that faces from the reading after the first flip cannot mix with the new ones.
  nowFirst.clear();
  f->GetFirstEndFaces(nowFirst);
  EXPECT_EQ(ListTags(nowFirst), ListTags(first));
}

TEST_F(MillingMapping, ASlotsContourEdgesAreItsFloorsOutlineAndItsWidthTheOppositeDistance) {
  // A slot 10 mm wide and 5 mm deep across a 100 x 60 x 30 mm block.
  const double y0 = 0.025, y1 = 0.035, depth = 0.005;
  const int host = fixtures::makeThroughSlotBlock(0.1, 0.06, kDz, y0, y1, depth);
  MillingOut out;
  MapOnCopy(host, out);
  CMfgMillingFeature* slot = out.First();
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->GetType(), MFG_SLOT_FEATURE);
  AFRList<int> floor;
  slot->GetCreatedEndFaces(floor);
  ASSERT_EQ(floor.num_entry(), 1);
  CMfgMillingFeatureParameterizer params;
  AFRList<int> edges;
  // A marker that is no edge: it shows whether the call replaced the list or left it alone.
  edges.push(-1);
  params.GetContourEdges(slot, edges);
  // Both end types are accepted. For a blind slot the marker is gone and the floor's four edges
  // are listed, at z = 0.03 - 0.005 = 0.025.
  if (slot->GetEndType() == MFG_END_BLIND) {
    ASSERT_EQ(edges.num_entry(), 4);
    for (int i = 0; i < edges.num_entry(); ++i) {
      EXPECT_NEAR(MOD_EDGE(edges[i]).mid_pos().z(), kDz - depth, 1e-7);
    }
  } else {
    // Not a blind feature: the list stays as it was.
    EXPECT_EQ(ListTags(edges), std::vector<int>{-1});
  }
  // The floor is 100 mm long and 10 mm wide, so the smaller of its two opposite distances is the
  // width, 0.035 - 0.025 = 0.01.
  double width = 0.0;
  EXPECT_EQ(params.GetMinimumOppositeDistance(MOD_FACE(floor[0]), width), 1);
  EXPECT_NEAR(width, y1 - y0, 1e-7);
}

// Each edge of a floor's sheet goes to the wall it lies on, whatever faces come before the
// walls in the list; faces far from every edge are never given, even when no wall is listed.
TEST_F(MillingMapping, AFloorSheetsEdgesGoToTheWallsTheyLieOn) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  const std::vector<int> walls = WallsWithin(host, kX0, kY0, kX1, kY1);
  ASSERT_EQ(walls.size(), 4u);
  int floor = 0;
  std::vector<int> far;  // the block's own sides
  for (int f : All(host, true)) {
    const MOD_FACE face(f);
    if (face.analytic_type() != mil_surf_plane) continue;
    const FRBox box = face.get_box();
    // Horizontal faces are the floor and the block's top and bottom, told apart by height. A
    // vertical face that is not a pocket wall is one of the block's sides.
    if (std::fabs(face.planar_normal().z()) > 0.5) {
      if (std::fabs(box.low().z() - (kDz - kDepth)) < 1e-7) floor = f;
    } else if (std::find(walls.begin(), walls.end(), f) == walls.end()) {
      far.push_back(f);
    }
  }
  ASSERT_NE(floor, 0);
  ASSERT_EQ(far.size(), 4u);
  CMfgMillingFeatureParameterizer params;
  AFRList<int> listed;
  // The sides come first on purpose: taking the first listed face for an edge would give a wrong
  // one.
  for (int f : far) listed.push(f);
  for (int f : walls) listed.push(f);
  for (const bool withWalls : {true, false}) {
    SCOPED_TRACE(withWalls ? "walls listed" : "no wall listed");
    if (!withWalls) {
      listed.clear();
      for (int f : far) listed.push(f);
    }
    MOD_BODY sheet;
    FRMap<int, int> map;
    ASSERT_EQ(params.CreateProfileSheetFromEndFace(listed, MOD_FACE(floor), sheet, map), 1);
    const std::vector<int> edges = All(sheet.data(), false);
    ASSERT_EQ(edges.size(), 4u);
    for (int e : edges) {
      int face = -1;
      ASSERT_TRUE(map.Lookup(e, face));
      if (!withWalls) {
        // Without a wall the edge still has an entry, so Lookup succeeds, but its face is 0 rather
        // than the nearest of the far sides.
        EXPECT_EQ(face, 0);
        continue;
      }
      ASSERT_NE(std::find(walls.begin(), walls.end(), face), walls.end());
      const FRPosition mid = MOD_EDGE(e).mid_pos();
      // The midpoint lies on the wall when the wall's closest point to it is the midpoint itself.
      // An edge given to another of the four walls fails.
      EXPECT_LT((MOD_FACE(face).get_closest_point(mid) - mid).len(), 1e-7);
    }
    (void)sheet.delete_body();
  }
}

TEST_F(MillingMapping, TheLowestCoedgeAlongTheAxisWinsAndTiesKeepTheFirst) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  const int wall = WallsWithin(host, kX0, kY0, kX1, kY1)[0];
  MODENT_LIST outer;
  MOD_FACE(wall).all_coedges(&outer, nullptr);
  AFRList<int> coedges;
  for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
  ASSERT_EQ(coedges.num_entry(), 4);
  CMfgMillingFeatureParameterizer params;
  const double up[3] = {0.0, 0.0, 1.0};
  const int lowest = params.GetLowestCoedge(coedges, up);
  ASSERT_NE(lowest, 0);
  // The lowest start height, worked out here independently of the parameteriser.
  double least = 1e9;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    least = std::min(least, MOD_COEDGE(coedges[i]).start_pos().z());
  }
  EXPECT_NEAR(MOD_COEDGE(lowest).start_pos().z(), least, 1e-9);
  // The first coedge starting at that height is the one chosen.
  for (int i = 0; i < coedges.num_entry(); ++i) {
    // The tie is real: two of the wall's four corners lie at the floor's height, 0.02, so two
    // coedges start there.
    if (std::fabs(MOD_COEDGE(coedges[i]).start_pos().z() - least) < 1e-6) {
      EXPECT_EQ(lowest, coedges[i]);
      break;
    }
  }
  const double none[3] = {0.0, 0.0, 0.0};
  // A zero axis gives no direction to measure along, and the answer is 0, no coedge.
  EXPECT_EQ(params.GetLowestCoedge(coedges, none), 0);
}

// A plane across a pocket's walls gives the walls' section as the profile sheet, whether the
// plane is square to the part's axes (the sheet then made straight on the section of the box)
// or tilted about one axis or two (the plane's section of the box made from the corners where
// the box's edges cross it): one face whose edges lie on the walls, of the pocket's footprint
// over the cosine of the tilt, all facing the same way about the normal asked for.
TEST_F(MillingMapping, APlaneAcrossThePocketsWallsGivesTheirSection) {
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, kX0, kY0, kX1, kY1, kDepth, 0.0);
  const std::vector<int> walls = WallsWithin(host, kX0, kY0, kX1, kY1);
  ASSERT_EQ(walls.size(), 4u);
  const FRBox box = MOD_BODY(host).get_box();
  // Half way down the pocket, at z = 0.025. Tilted by 0.3 the plane rises or falls by 0.02 * tan
  // 0.3 = 0.0062 towards the end walls, more than the 0.005 to the mouth or the floor, and the
  // full section is still expected.
  const FRPosition centre((kX0 + kX1) / 2, (kY0 + kY1) / 2, kDz - kDepth / 2);
  const double footprint = (kX1 - kX0) * (kY1 - kY0);
  struct Tilt {
    double aboutY, aboutX;
  };
  // 0 until the first sheet is made; that one, from the square plane with up 1, sets the sense for
  // the rest.
  double sense = 0.0;
  for (const Tilt tilt : {Tilt{0.0, 0.0}, Tilt{0.1, 0.0}, Tilt{-0.3, 0.0}, Tilt{0.2, 0.35}}) {
    for (const double up : {1.0, -1.0}) {
      SCOPED_TRACE(testing::Message()
                   << "tilt " << tilt.aboutY << ", " << tilt.aboutX << " up " << up);
      AFRList<int> faces;
      for (int f : walls) faces.push(f);
      FRParamUtils utils;
      AFR_Lin_List records;
      utils.BuildSurfaceInfoList(faces, records);
      // up turns only the z part, so for a tilted plane -1 gives the plane leaning the other way
      // and not the same plane seen from behind. With both tilts set the vector is not of unit
      // length, hence the normalising.
      const FRUnitVector normal =
          normalise(FRVector(std::sin(tilt.aboutY), std::sin(tilt.aboutX),
                             up * std::cos(tilt.aboutY) * std::cos(tilt.aboutX)));
      // A copy for each round, so a change to it cannot carry over into the next.
      FRBox within = box;
      MOD_BODY sheet;
      FRMap<int, int> map;
      CMfgMillingFeatureParameterizer params;
      const int made =
          params.CreateProfileSheetFromPlane(records, within, centre, normal, sheet, map);
      // Released before the result is checked, since a failed ASSERT returns at once and would
      // leave the records behind.
      utils.DeleteFaceInfoList(records);
      ASSERT_EQ(made, 1);
      ASSERT_EQ(sheet.num_faces(), 1);
      // A tilted plane cuts straight walls in their footprint over the cosine of the tilt: 0.04 *
      // 0.02 = 0.0008, and for a tilt of 0.1 it is 0.0008 / 0.995 = 0.000804. The tolerance is a
      // millionth of the footprint.
      EXPECT_NEAR(sheet.face().area(), footprint / std::fabs(normal.z()), footprint * 1e-6);
      // Facing the same way about the normal asked for as the square plane's sheet.
      const double facing = sheet.face().planar_normal() % normal;
      EXPECT_NEAR(std::fabs(facing), 1.0, 1e-9);
      if (sense == 0.0) sense = facing;
      // The product is positive when both facings have the same sign, whichever side the first
      // sheet faced.
      EXPECT_GT(facing * sense, 0.0);
      const std::vector<int> edges = All(sheet.data(), false);
      ASSERT_EQ(edges.size(), 4u);
      for (int e : edges) {
        int face = -1;
        ASSERT_TRUE(map.Lookup(e, face));
        EXPECT_NE(std::find(walls.begin(), walls.end(), face), walls.end());
      }
      (void)sheet.delete_body();
    }
  }
}

}  // namespace
}  // namespace fr::mappers_test
