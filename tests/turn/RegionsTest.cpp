// Mill-turn regions with their region data: profiles, extents, largest radius and the
// protrusion flag of regions of the turned parts, on either placement.

#include "TurnTestSupport.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/MillTurnRegions.h"

#include <cmath>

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
// between the end lines, the ends at 0 and the length along the positive axis, radius r1.
TEST_F(Regions, MillRegionProfileExtentsAndRadius) {
  for (const Placement& where : Placements()) {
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
      // Both placements run along coordinate axes, which are taken pointing the positive way.
      EXPECT_EQ(FRPosition(left), low) << where.name << reversed;
      EXPECT_EQ(FRPosition(right), high) << where.name << reversed;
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

}  // namespace
}  // namespace fr::turn_test
