// Mill-turn regions with their region data: profiles, extents, largest radius and the
// protrusion flag of regions of the turned parts, on either placement.

#include "TurnTestSupport.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/TfrTurnRecogniser.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/MillTurnRegions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

using P = fixtures::TurnedPart;

// A region record over the faces, its data on the axis (as given, or reversed).
CMfgMillTurnRegion* NewRegion(const std::vector<int>& faces, const Placement& where,
                              bool reversed = false) {
  auto* data = new TfrRegion(ListOf(faces));
  const FRVector axis = reversed ? -FRVector(where.axis()) : FRVector(where.axis());
  data->SetAxis(axis.get_coords());
  data->SetReferencePosition(where.at.point);
  auto* region = new CMfgMillTurnRegion();
  region->SetData(data);
  return region;
}

std::vector<FRPosition> Ends(CMfgMillTurnRegion& region) {
  AFRList<FRProfileSegment*> profile;
  region.GetProfile(profile);
  std::vector<FRPosition> out;
  for (int i = 0; i < profile.num_entry(); ++i) {
    double s[3], e[3];
    profile[i]->GetStartPos(s);
    profile[i]->GetEndPos(e);
    out.push_back(FRPosition(s));
    out.push_back(FRPosition(e));
  }
  return out;
}

// The faces of the body lying on the cylinder of radius r about the axis, or on the plane
// at the axial coordinate z normal to it.
std::vector<int> FacesAt(const MOD_BODY& body, const Placement& where, double r, double z) {
  std::vector<int> out;
  for (int tag : FacesOf(body)) {
    const FRPosition p = MOD_FACE(tag).getPointOnFace();
    FRPosition root;
    FRUnitVector normal;
    const bool planar = MOD_FACE(tag).get_analytic_plane_params(root, normal) == 1;
    if (planar ? std::fabs(where.Axial(p) - z) < 1e-9 : std::fabs(where.Radius(p) - r) < 1e-9) {
      out.push_back(tag);
    }
  }
  return out;
}

class Regions : public TurnTest {};

// The whole stepped shaft as a mill region, its axis given either way: the two diameters
// between the end lines, the ends at 0 and the length along the axis, radius r1. An axis
// along a coordinate axis is taken pointing the positive way; an oblique one keeps its sense.
TEST_F(Regions, MillRegionProfileExtentsAndRadius) {
  std::vector<Placement> placements = Placements();
  Placement oblique{"oblique axis", {}};
  const double third = 1.0 / std::sqrt(3.0);
  oblique.at = fixtures::TurnPlacement{{0.01, -0.02, 0.03}, {third, third, third}};
  placements.push_back(oblique);
  for (const Placement& where : placements) {
    const bool coordinateAxis = &where != &placements.back();
    for (bool reversed : {false, true}) {
      MOD_BODY body(fixtures::makeSteppedShaft(where.at));
      const int bodies = SessionBodies();
      CMfgMillTurnRegion* region = NewRegion(FacesOf(body), where, reversed);
      FRPosition target = where.point();
      OrphanScope orphans;
      ASSERT_EQ(SetMillRegionProfile(region, target, 0), 1) << where.name;
      EXPECT_EQ(SessionBodies(), bodies) << where.name;
      // r1, the shoulder and r2: the end lines are left out.
      EXPECT_EQ(Ends(*region).size(), 6u) << where.name;
      double left[3], right[3], radius = 0.0;
      region->GetLeftExtent(left);
      region->GetRightExtent(right);
      region->GetMaxRadius(radius);
      const FRPosition low = where.point();
      const FRPosition high = where.point() + FRVector(where.axis()) * P::length;
      const bool flipped = reversed && !coordinateAxis;
      EXPECT_EQ(FRPosition(left), flipped ? high : low) << where.name << reversed;
      EXPECT_EQ(FRPosition(right), flipped ? low : high) << where.name << reversed;
      EXPECT_NEAR(radius, P::r1, 1e-9) << where.name;
      EXPECT_EQ(region->IsProtrusionPresent(), 0);
      delete region;
      EXPECT_EQ(orphans.Leaked(), 0) << where.name;
    }
  }
}

// The r2 end of the stepped shaft as a turn region: its own outline, from the shoulder to
// the far end at r2; nothing stands out of its turned faces.
TEST_F(Regions, TurnRegionOfTheSmallerDiameter) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeSteppedShaft(where.at));
    std::vector<int> faces = FacesAt(body, where, P::r2, P::length);
    ASSERT_EQ(faces.size(), 2u) << where.name;
    CMfgMillTurnRegion* region = NewRegion(faces, where);
    const int bodies = SessionBodies();
    FRPosition target = where.point();
    OrphanScope orphans;
    ASSERT_EQ(SetTurnRegionProfile(region, body.data(), target), 1) << where.name;
    EXPECT_EQ(SessionBodies(), bodies) << where.name;
    const std::vector<FRPosition> ends = Ends(*region);
    ASSERT_EQ(ends.size(), 2u) << where.name;
    for (const FRPosition& p : ends) EXPECT_NEAR(where.Radius(p), P::r2, 1e-9) << where.name;
    EXPECT_NEAR(std::fabs(where.Axial(ends[0]) - where.Axial(ends[1])), P::length - P::shoulder,
                1e-9);
    double left[3], right[3], radius = 0.0;
    region->GetLeftExtent(left);
    region->GetRightExtent(right);
    region->GetMaxRadius(radius);
    EXPECT_NEAR(where.Axial(FRPosition(left)), P::shoulder, 1e-9) << where.name;
    EXPECT_NEAR(where.Axial(FRPosition(right)), P::length, 1e-9) << where.name;
    EXPECT_NEAR(radius, P::r2, 1e-9) << where.name;
    EXPECT_EQ(region->IsProtrusionPresent(), 0) << where.name;
    delete region;
    EXPECT_EQ(orphans.Leaked(), 0) << where.name;
  }
}

// A square bar turned about its centre line: its sides stand out of no turned face.
TEST_F(Regions, ProtrusionOfFacesNotTurnedAboutTheAxis) {
  for (const Placement& where : Placements()) {
    MOD_BODY bar(fixtures::makeSquareBar(where.at));
    CMfgMillTurnRegion* region = NewRegion(FacesOf(bar), where);
    FRPosition target = where.point();
    ASSERT_EQ(SetTurnRegionProfile(region, bar.data(), target), 1) << where.name;
    EXPECT_EQ(region->IsProtrusionPresent(), 1) << where.name;
    double radius = 0.0;
    region->GetMaxRadius(radius);
    EXPECT_NEAR(radius, P::bar / std::sqrt(2.0), 1e-9) << where.name;
    delete region;
  }
}

// The progress codes the host is sent, and its answer to code 23.
struct HostCodes {
  static std::vector<int>& Seen() {
    static std::vector<int> seen;
    return seen;
  }
  static int& AnswerTo23() {
    static int answer = 1;
    return answer;
  }
  static int Notify(int code) {
    Seen().push_back(code);
    return code == 23 ? AnswerTo23() : 1;
  }
  HostCodes() : saved(fr::turn::GetMillTurnHooks().notifyHost) {
    Seen().clear();
    AnswerTo23() = 1;
    fr::turn::GetMillTurnHooks().notifyHost = &Notify;
  }
  ~HostCodes() { fr::turn::GetMillTurnHooks().notifyHost = saved; }
  int (*saved)(int);
};

// The circular edge of the body at axial coordinate z and radius r about the axis.
int CircleOf(const MOD_BODY& body, const Placement& where, double z, double r) {
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const FRPosition p = MOD_EDGE(edges.get(i)).mid_pos();
    if (std::fabs(where.Axial(p) - z) < 1e-9 && std::fabs(where.Radius(p) - r) < 1e-9) {
      return edges.get(i);
    }
  }
  return 0;
}

// The stepped shaft split at its shoulder, by a position or by the shoulder's circle (with a
// face tag among the edges, which is left out): two regions on the part's axis, the r1 end's
// faces in the first, the r2 end's in the second.
TEST_F(Regions, RecognisedAtTheShoulder) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeSteppedShaft(where.at));
    int tag = body.data();
    const FRPosition shoulder = where.point() + FRVector(where.axis()) * P::shoulder;
    const FRPosition far = where.point() + FRVector(where.axis()) * P::length;
    double positions[9] = {far.x(),           far.y(),           far.z(),
                           where.at.point[0], where.at.point[1], where.at.point[2],
                           shoulder.x(),      shoulder.y(),      shoulder.z()};
    AFRList<int> edges;
    edges.push(CircleOf(body, where, P::shoulder, P::r1));
    edges.push(FacesOf(body)[0]);
    edges.push(CircleOf(body, where, 0.0, P::r1));
    edges.push(CircleOf(body, where, P::length, P::r2));
    ASSERT_EQ(edges.find(0), 0) << where.name;
    double axis[3] = {where.at.axis[0], where.at.axis[1], where.at.axis[2]};
    double point[3] = {where.at.point[0], where.at.point[1], where.at.point[2]};
    for (int form = 0; form < 2; ++form) {
      HostCodes host;
      CMfgList<CMfgMillTurnRegion*> regions;
      if (form == 0) {
        RecognizeMillTurnRegion(tag, 3, positions, axis, point, regions);
      } else {
        RecognizeMillTurnRegion(tag, edges, axis, point, regions);
      }
      EXPECT_EQ(host.Seen(), (std::vector<int>{23, 24})) << where.name << form;
      ASSERT_EQ(regions.GetCount(), 2) << where.name << form;
      // Split positions and edges leave the regions unclassified; every face is in a region,
      // each end's faces in its own.
      std::vector<int> covered;
      int i = 0;
      for (auto at = regions.GetHeadPosition(); at; ++i) {
        CMfgMillTurnRegion* region = regions.GetNext(at);
        EXPECT_EQ(region->GetRegionType(), MFG_REGION_UNCLASSIFIED);
        double a[3];
        region->GetAxis(a);
        EXPECT_EQ(FRVector(a), FRVector(where.axis())) << where.name;
        AFRList<int> faces;
        region->GetFaceList(faces);
        const std::vector<int> tags = TagsOf(faces);
        covered.insert(covered.end(), tags.begin(), tags.end());
        const double r = i == 0 ? P::r1 : P::r2, z = i == 0 ? 0.0 : P::length;
        for (int f : FacesAt(body, where, r, z)) {
          EXPECT_TRUE(std::find(tags.begin(), tags.end(), f) != tags.end())
              << where.name << form << i;
        }
      }
      std::sort(covered.begin(), covered.end());
      covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
      EXPECT_TRUE(SameSet(covered, FacesOf(body))) << where.name << form;
      DeleteMillTurnRegion(regions);
      EXPECT_EQ(regions.GetCount(), 0);
    }
  }
}

TEST_F(Regions, NothingRecognisedWithoutAnAxisOrOnTheHostsStop) {
  MOD_BODY body(fixtures::makeSteppedShaft(fixtures::TurnPlacement()));
  int tag = body.data();
  double none[3] = {0.0, 0.0, 0.0}, axis[3] = {0.0, 0.0, 1.0}, point[3] = {0.0, 0.0, 0.0};
  {
    HostCodes host;
    CMfgList<CMfgMillTurnRegion*> regions;
    RecognizeMillTurnRegion(tag, none, point, regions);
    EXPECT_EQ(regions.GetCount(), 0);
    EXPECT_TRUE(host.Seen().empty());
  }
  {
    HostCodes host;
    host.AnswerTo23() = 0;
    CMfgList<CMfgMillTurnRegion*> regions;
    RecognizeMillTurnRegion(tag, axis, point, regions);
    EXPECT_EQ(regions.GetCount(), 0);
    EXPECT_EQ(host.Seen(), (std::vector<int>{23}));
  }
  {
    // No split position: the manager has no slab to make.
    HostCodes host;
    CMfgList<CMfgMillTurnRegion*> regions;
    const int bodies = SessionBodies();
    RecognizeMillTurnRegion(tag, 0, nullptr, axis, point, regions);
    EXPECT_EQ(regions.GetCount(), 0);
    EXPECT_EQ(SessionBodies(), bodies);
  }
}

// A turned part is one turned region from its outline, whatever is milled into it: flats,
// cross holes and a lug within the extent of the diameter it stands on are milled features of
// that region, not a reason to mill the whole part. The region's faces are all the body's.
TEST_F(Regions, RecognisedFromTheBodyAlone) {
  struct Case {
    const char* name;
    PK_BODY_t (*make)(const fixtures::TurnPlacement&);
  } const cases[] = {{"fillet and chamfer", fixtures::makeFilletChamferShaft},
                     {"cross holes and a flat", fixtures::makeMillTurnShaft},
                     {"lug", fixtures::makeLugShaft}};
  for (const Case& c : cases) {
    for (const Placement& where : Placements()) {
      SCOPED_TRACE(std::string(c.name) + " " + where.name);
      MOD_BODY body(c.make(where.at));
      ASSERT_FALSE(body.isNULL());
      int tag = body.data();
      double axis[3] = {where.at.axis[0], where.at.axis[1], where.at.axis[2]};
      double point[3] = {where.at.point[0], where.at.point[1], where.at.point[2]};
      const int bodies = SessionBodies();
      CMfgList<CMfgMillTurnRegion*> regions;
      RecognizeMillTurnRegion(tag, axis, point, regions);
      ASSERT_EQ(regions.GetCount(), 1);
      EXPECT_EQ(regions.GetHead()->GetRegionType(), MFG_REGION_TURN_2);
      AFRList<int> faces;
      regions.GetHead()->GetFaceList(faces);
      EXPECT_TRUE(SameSet(TagsOf(faces), FacesOf(body)));
      EXPECT_EQ(SessionBodies(), bodies);
      DeleteMillTurnRegion(regions);
    }
  }
}

// Pappus: the stepped shaft's volume turned about its axis.
const double kSteppedVolume =
    kPi * (P::r1 * P::r1 * P::shoulder + P::r2 * P::r2 * (P::length - P::shoulder));

double BodyVolume(int tag) {
  double v = 0.0;
  return tag == 0 || MOD_BODY(tag).volume(v) != 1 ? -1.0 : v;
}

// The turn body of the stepped shaft by each door: the shaft's volume, its faces mapped to
// the part's, a sheet beside it; both the caller's.
TEST_F(Regions, TurnBodiesThroughTheDoors) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeSteppedShaft(where.at));
    const std::vector<int> partFaces = FacesOf(body);
    double axis[3] = {where.at.axis[0], where.at.axis[1], where.at.axis[2]};
    double point[3] = {where.at.point[0], where.at.point[1], where.at.point[2]};
    CMfgMillTurnRegion* region = NewRegion(partFaces, where);
    const int bodies = SessionBodies();
    for (int door = 0; door < 3; ++door) {
      int turnBody = 0, sheet = 0;
      FRMap<int, int> faceMap, further;
      FRMap<int, AFRList<int>> merged;
      AFRList<int> free;
      int ok = 0;
      if (door == 0) {
        ok = GetTurnBody(body.data(), axis, point, turnBody, faceMap, sheet, further);
      } else if (door == 1) {
        ok = GetTurnBodyFromRegion(body.data(), region, turnBody, faceMap, sheet, further);
      } else {
        ok = GetTurnBodyFromRegion2(body.data(), region, 1, turnBody, sheet, faceMap, merged, &free,
                                    0, 0, 0.002, 0.001);
      }
      ASSERT_EQ(ok, 1) << where.name << door;
      EXPECT_NEAR(BodyVolume(turnBody), kSteppedVolume, 1e-9) << where.name << door;
      EXPECT_NE(sheet, 0);
      EXPECT_EQ(faceMap.GetCount(), 5) << where.name << door;
      auto at = faceMap.GetStartPosition();
      while (at) {
        int key = 0, value = 0;
        faceMap.GetNextAssoc(at, key, value);
        EXPECT_TRUE(std::find(partFaces.begin(), partFaces.end(), value) != partFaces.end());
      }
      EXPECT_EQ(further.GetCount(), 0);
      EXPECT_EQ(DeleteBody(turnBody), 1);
      EXPECT_EQ(DeleteBody(sheet), 1);
      EXPECT_EQ(SessionBodies(), bodies) << where.name << door;
    }
    delete region;
  }
}

TEST_F(Regions, TurnBodyDoorsRefuseRegionsWithoutData) {
  MOD_BODY body(fixtures::makeSteppedShaft(fixtures::TurnPlacement()));
  CMfgMillTurnRegion empty;
  int turnBody = -1, sheet = -2;
  FRMap<int, int> faceMap, further;
  FRMap<int, AFRList<int>> merged;
  EXPECT_EQ(GetTurnBodyFromRegion(body.data(), nullptr, turnBody, faceMap, sheet, further), 0);
  EXPECT_EQ(GetTurnBodyFromRegion(body.data(), &empty, turnBody, faceMap, sheet, further), 0);
  EXPECT_EQ(GetTurnBodyFromRegion2(body.data(), &empty, 1, turnBody, sheet, faceMap, merged,
                                   nullptr, 0, 0, 0.002, 0.001),
            0);
  EXPECT_EQ(turnBody, -1);
  EXPECT_EQ(sheet, -2);
  double none[3] = {0.0, 0.0, 0.0}, point[3] = {0.0, 0.0, 0.0};
  EXPECT_EQ(GetTurnBody(body.data(), none, point, turnBody, faceMap, sheet, further), 0);
  EXPECT_EQ(turnBody, -1);
}

// The end of a turning run: the features and the global driver go; the list keeps its
// entries for the caller to drop.
TEST_F(Regions, TurnResultsReleased) {
  (void)TfrTurnRecogniser::CreateGlobal();
  AFRList<TfrFeature*> features;
  features.push(nullptr);
  EXPECT_TRUE(TfrReleaseTurnResults(features).IsOk());
  EXPECT_EQ(TfrTurnRecogniser::GetGlobal(), nullptr);
  EXPECT_EQ(features.num_entry(), 1);
}

}  // namespace
}  // namespace fr::turn_test
