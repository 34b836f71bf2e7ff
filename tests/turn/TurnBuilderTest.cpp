// The turn profile builder run as the turning recogniser runs it, from a seed face and from
// a region's face list, on the turned fixtures on the z axis and on an axis along x through
// an off-origin point: the turn body (its volume by Pappus from the profile as built), the
// map from turn-body faces to part faces, the free turn-body faces and what is left behind.

#include "TurnTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/TurnFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "turn/millturn/AAFRMillTurn.h"

#include <cmath>
#include <string>

namespace fr::turn_test {
namespace {

using P = fixtures::TurnedPart;

double Volume(const MOD_BODY& body) {
  double v = 0.0;
  return body.isNULL() || body.volume(v) != 1 ? -1.0 : v;
}

// The part's face of revolution about the axis with the largest radius: the turning face.
int OuterTurnedFace(const MOD_BODY& body, const Placement& where) {
  int best = 0;
  double bestRadius = -1.0;
  for (int tag : FacesOf(body)) {
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    FRPosition point;
    FRUnitVector axis;
    double r = 0.0, d2 = 0.0;
    (void)MILFace(tag).GetSimplifiedSurfParams2(kind, simplified, point, axis, r, d2);
    if (kind != MIL_SURFACE_CONE || std::fabs(d2) > 1e-9) continue;
    if (!(where.axis() == FRVector(axis) || where.axis() == -FRVector(axis))) continue;
    if (r > bestRadius) {
      bestRadius = r;
      best = tag;
    }
  }
  return best;
}

struct Built {
  int ok = 0;
  MOD_BODY turnBody;
  MOD_BODY sheet;
  FRMap<int, int> faceMap;
  FRMap<int, AFRList<int>> merged;
  AFRList<int> free;
  int segments = 0;
};

void ReadResults(AAFRMillTurn& builder, Built& out) {
  AAFRMillTurn::Profile copies;
  builder.CopyProfileSegments(copies);
  out.segments = copies.num_entry();
  DeleteFRProfile(copies);
  if (out.ok) {
    out.turnBody = builder.GetTurnBody();
    builder.GetTurnBodyFaceMap(out.faceMap);
    builder.GetTurnSheetBody(out.sheet);
    builder.GetMergedFaceMap(out.merged);
    builder.GetFreeTurnBodyFaces(out.free);
  }
}

// The seed-face route: the builder set up on the seed's axis point, gathered (within the
// permitted faces when given), pruned, built.
Built FromSeed(const MOD_BODY& body, const Placement& where, int seed,
               const AFRList<int>* permitted = nullptr) {
  Built out;
  AAFRMillTurn builder;
  AAFRMillTurn::SetAxis(where.axis().get_coords());
  const FRPosition point = where.Foot(MOD_FACE(seed).getPointOnFace());
  AAFRMillTurn::SetReferencePosition(point.get_coords());
  builder.SetOuterProfileFlag(permitted ? 1 : 0);
  builder.SetRestrictToFacesFlag(permitted ? 1 : 0);
  builder.SetOuterRevolveTolerances(0, 0.002, 0.001);
  builder.CollectTurnFaces(MOD_FACE(seed), permitted);
  builder.PruneEndFaces();
  if (!permitted) builder.PruneInnerLoopFaces();
  out.ok = builder.BuildTurnProfile();
  ReadResults(builder, out);
  (void)body;
  return out;
}

// The face-list route: the outer revolve profile of the faces, joined to the bore's profile.
Built FromFaceList(const MOD_BODY& body, const Placement& where) {
  Built out;
  AAFRMillTurn builder;
  AAFRMillTurn::SetAxis(where.axis().get_coords());
  AAFRMillTurn::SetReferencePosition(where.at.point);
  builder.SetOuterProfileFlag(1);
  builder.SetRestrictToFacesFlag(1);
  out.ok = builder.BuildFromFaceList(ListOf(FacesOf(body)));
  ReadResults(builder, out);
  return out;
}

struct BuildCase {
  const char* name;
  PK_BODY_t (*make)(const fixtures::TurnPlacement&);
  double volume;
  int segments;
};

// Pappus: the volume of the profile region turned about the axis.
const double kT2 = kPi * (P::r1 * P::r1 * P::shoulder + P::r2 * P::r2 * (P::length - P::shoulder));
const double kFilletCentroid = P::r2 + P::fillet * (5.0 / 6.0 - kPi / 4.0) / (1.0 - kPi / 4.0);
const double kT8 = kT2 + 2.0 * kPi * kFilletCentroid * P::fillet * P::fillet * (1.0 - kPi / 4.0) -
                   2.0 * kPi * (P::r2 - P::chamfer / 3.0) * P::chamfer * P::chamfer / 2.0;
const double kT9 = kT2 - kPi * P::bore * P::bore * P::length;

const BuildCase kBuildCases[] = {
    {"T1 cylinder", fixtures::makeTurnCylinder, kPi* P::r1* P::r1* P::length, 3},
    {"T2 stepped shaft", fixtures::makeSteppedShaft, kT2, 5},
    {"T8 fillet and chamfer", fixtures::makeFilletChamferShaft, kT8, 7},
    {"T9 through bore", fixtures::makeBoredShaft, kT9, 6},
};

class TurnBuilder : public TurnTest {};

TEST_F(TurnBuilder, TurnBodyOfEachTurnedPartFromItsOuterFace) {
  for (const BuildCase& c : kBuildCases) {
    for (const Placement& where : Placements()) {
      const std::string name = std::string(c.name) + " on the " + where.name;
      MOD_BODY body(c.make(where.at));
      ASSERT_FALSE(body.isNULL()) << name;
      const std::vector<int> partFaces = FacesOf(body);
      const int seed = OuterTurnedFace(body, where);
      ASSERT_NE(seed, 0) << name;
      const int bodies = SessionBodies();
      OrphanScope orphans;
      Built built = FromSeed(body, where, seed);
      ASSERT_EQ(built.ok, 1) << name;
      EXPECT_NEAR(Volume(built.turnBody), c.volume, 1e-9) << name;
      EXPECT_EQ(built.segments, c.segments) << name;
      EXPECT_EQ(built.free.num_entry(), 0) << name;
      // Every turn-body face stands for the part face it was turned from.
      MODENT_LIST turnFaces;
      (void)built.turnBody.all_faces(turnFaces);
      EXPECT_EQ(built.faceMap.GetCount(), turnFaces.num_ents()) << name;
      auto at = built.faceMap.GetStartPosition();
      while (at) {
        int turnFace = 0, partFace = 0;
        built.faceMap.GetNextAssoc(at, turnFace, partFace);
        EXPECT_TRUE(std::find(partFaces.begin(), partFaces.end(), partFace) != partFaces.end())
            << name;
        EXPECT_EQ(MOD_FACE(turnFace).body().data(), built.turnBody.data()) << name;
        EXPECT_EQ(MOD_FACE(turnFace).analytic_type(), MOD_FACE(partFace).analytic_type()) << name;
        EXPECT_NEAR(MOD_FACE(turnFace).area(), MOD_FACE(partFace).area(),
                    1e-5 * MOD_FACE(partFace).area())
            << name;
      }
      // Only the turn body and the sheet copy handed out are left.
      EXPECT_EQ(SessionBodies(), bodies + 2) << name;
      (void)built.turnBody.delete_body();
      (void)built.sheet.delete_body();
      EXPECT_EQ(orphans.Leaked(), 0) << name;
      (void)body.delete_body();
    }
  }
}

struct RegionCase {
  const char* name;
  PK_BODY_t (*make)(const fixtures::TurnPlacement&);
  double volume;
};

// Turned envelopes of regions holding milled and drilled faces beside the turned ones.
const RegionCase kRegionCases[] = {
    {"T2 stepped shaft", fixtures::makeSteppedShaft, kT2},
    {"T3 keyway and cross holes", fixtures::makeKeywayShaft, kT2},
    {"T4 milled flat", fixtures::makeFlatShaft, kT2},
    {"T8 fillet and chamfer", fixtures::makeFilletChamferShaft, kT8},
    {"T9 through bore", fixtures::makeBoredShaft, kT9},
};

TEST_F(TurnBuilder, TurnBodyOfARegionsPermittedFaces) {
  for (const RegionCase& c : kRegionCases) {
    for (const Placement& where : Placements()) {
      const std::string name = std::string(c.name) + " on the " + where.name;
      MOD_BODY body(c.make(where.at));
      const int seed = OuterTurnedFace(body, where);
      ASSERT_NE(seed, 0) << name;
      const AFRList<int> permitted = ListOf(FacesOf(body));
      OrphanScope orphans;
      const int bodies = SessionBodies();
      Built built = FromSeed(body, where, seed, &permitted);
      ASSERT_EQ(built.ok, 1) << name;
      EXPECT_NEAR(Volume(built.turnBody), c.volume, 1e-9) << name;
      EXPECT_EQ(SessionBodies(), bodies + 2) << name;
      (void)built.turnBody.delete_body();
      (void)built.sheet.delete_body();
      EXPECT_EQ(orphans.Leaked(), 0) << name;
      (void)body.delete_body();
    }
  }
}

TEST_F(TurnBuilder, TurnBodyFromAFaceList) {
  for (const RegionCase& c : kRegionCases) {
    for (const Placement& where : Placements()) {
      const std::string name = std::string(c.name) + " on the " + where.name;
      MOD_BODY body(c.make(where.at));
      OrphanScope orphans;
      const int bodies = SessionBodies();
      Built built = FromFaceList(body, where);
      ASSERT_EQ(built.ok, 1) << name;
      EXPECT_NEAR(Volume(built.turnBody), c.volume, 1e-9) << name;
      EXPECT_EQ(SessionBodies(), bodies + 2) << name;
      (void)built.turnBody.delete_body();
      (void)built.sheet.delete_body();
      EXPECT_EQ(orphans.Leaked(), 0) << name;
      (void)body.delete_body();
    }
  }
}

TEST_F(TurnBuilder, TheKeptHalfOfASplitCylinderStandsForTheOther) {
  MOD_BODY body(fixtures::makeSplitCylinder(0.02, 0.1));
  std::vector<int> halves;
  for (int face : FacesOf(body)) {
    if (MOD_FACE(face).analytic_type() == mil_surf_cone) halves.push_back(face);
  }
  ASSERT_EQ(halves.size(), 2u);
  Built built = FromSeed(body, Placements()[0], halves[0]);
  ASSERT_EQ(built.ok, 1);
  EXPECT_NEAR(Volume(built.turnBody), kPi * 0.02 * 0.02 * 0.1, 1e-9);
  ASSERT_EQ(built.merged.GetCount(), 1);
  auto at = built.merged.GetStartPosition();
  int kept = 0;
  AFRList<int> others;
  built.merged.GetNextAssoc(at, kept, others);
  EXPECT_TRUE(kept == halves[0] || kept == halves[1]);
  EXPECT_EQ(TagsOf(others), std::vector<int>{kept == halves[0] ? halves[1] : halves[0]});
  (void)built.turnBody.delete_body();
  (void)built.sheet.delete_body();
}

// The bore behind each end face of the bored shaft, for a crossing that would end on it: the
// middle of the bore's edge nearest the axis, at the bore's radius; nothing behind a face
// when no internal face is listed.
TEST_F(TurnBuilder, TheBoreLimitBehindEachEndFace) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeBoredShaft(where.at));
    ASSERT_FALSE(body.isNULL()) << where.name;
    AAFRMillTurn builder;
    AAFRMillTurn::SetAxis(where.axis().get_coords());
    AAFRMillTurn::SetReferencePosition(where.at.point);
    int bore = 0, first = 0, last = 0;
    for (int tag : FacesOf(body)) {
      const MOD_FACE face(tag);
      const FRPosition p = face.getPointOnFace();
      FRPosition root;
      FRUnitVector normal;
      if (face.get_analytic_plane_params(root, normal) != 1) {
        if (std::fabs(where.Radius(p) - P::bore) < 1e-9) bore = tag;
      } else if (std::fabs(where.Axial(p)) < 1e-9) {
        first = tag;
      } else if (std::fabs(where.Axial(p) - P::length) < 1e-9) {
        last = tag;
      }
    }
    ASSERT_TRUE(bore != 0 && first != 0 && last != 0) << where.name;
    for (int end : {first, last}) {
      FRPosition limit;
      ASSERT_EQ(builder.FindBoreLimit(MOD_FACE(end), ListOf({bore}), limit), 1) << where.name;
      EXPECT_NEAR(where.Radius(limit), P::bore, 1e-9) << where.name;
      EXPECT_EQ(builder.FindBoreLimit(MOD_FACE(end), AFRList<int>(), limit), 0) << where.name;
    }
    // The end face is a ring: r1 round its outside, the bore inside.
    FRPosition middle;
    EXPECT_EQ(builder.GetExtremeOuterCoedgeMidpoint(MOD_FACE(first), middle), 1);
    EXPECT_NEAR(where.Radius(middle), P::r1, 1e-9) << where.name;
    EXPECT_EQ(builder.GetExtremeInnerCoedgeMidpoint(MOD_FACE(first), middle), 1);
    EXPECT_NEAR(where.Radius(middle), P::bore, 1e-9) << where.name;
  }
}

}  // namespace
}  // namespace fr::turn_test
