// The mill-turn process on a turned shaft with a bore, two cross holes and a flat: regions
// from the region functions, milling features and holes on the faces no turning feature owns,
// their place against the turning axis, and, with a stand-in turn feature mapper that makes
// one element per turned cylinder, the bore turned into a coaxial hole, turned parents,
// blocks and path profiles. Also the turn feature controls.

#include "FrontendTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnBlockFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/CflFeature.h"
#include "features/FRProfileSegment.h"
#include "fixtures/GrooveFixtures.h"
#include "fixtures/TurnFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"
#include "frontend/millturn/CMfgMillTurnRegionRecognizer.h"
#include "frontend/millturn/MillTurnAxis.h"
#include "frontend/millturn/TurnMapperBridge.h"
#include "frontend/records/FRMapOfCflFeatures.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgModuleMapper.h"
#include "mappers/CMfgTurnFeatureControls.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/millturn/MillTurnRegions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace fr::frontend_test {
namespace {

using TP = fixtures::TurnedPart;
using MT = fixtures::MillTurnPart;

// Turned features with the members of groove profiles, clusters and end profiles, each once.
void CollectTurnMembers(const CMfgList<CMfgObject*>& from, std::vector<CMfgObject*>& all) {
  // Depth-first walk: an object goes into the shared vector before its parts are visited, so a
  // member reached both from the list and through its profile counts once, and a profile that led
  // back to itself would end the recursion.
  auto pos = from.GetHeadPosition();
  while (pos) {
    CMfgObject* o = from.GetNext(pos);
    if (!o || std::find(all.begin(), all.end(), o) != all.end()) continue;
    all.push_back(o);
    // Stays empty for an object that is neither kind of profile, and the recursive call then
    // returns at once.
    CMfgList<CMfgObject*> parts;
    if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(o)) end->GetFeatureList(parts);
    if (auto* profile = dynamic_cast<CMfgGrooveProfileFeature*>(o)) profile->GetFeatureList(parts);
    CollectTurnMembers(parts, all);
  }
}

// ---- Turn feature controls ----

TEST(TurnFeatureControls, DefaultsLimitsAndOwnedPath) {
  // The defaults have to be read before anything is set, because the same object serves the path
  // checks further down.
  CMfgTurnFeatureControls c;
  EXPECT_EQ(c.GetGenericGrooveRecognitionFlag(), 1);
  EXPECT_EQ(c.GetContourGrooveRecognitionFlag(), 1);
  EXPECT_EQ(c.GetVeeGrooveRecognitionFlag(), 0);
  EXPECT_EQ(c.GetDoveTailGrooveRecognitionFlag(), 0);
  EXPECT_EQ(c.GetRadiusGrooveRecognitionFlag(), 0);
  EXPECT_EQ(c.GetAllowOnlyFourtyFiveDegreeChamfersFlag(), 1);
  EXPECT_EQ(c.GetMinLockSeatAngle(), 10.0);
  EXPECT_EQ(c.GetMaxLockSeatAngle(), 45.0);
  EXPECT_EQ(c.GetChamferToGrooveDepthRatio(), 0.5);
  // A limit of zero turns no bore into a hole; the 0.0 case of
  // NarrowBoreBecomesCoaxialHoleBehindItsElement shows the effect in a run.
  EXPECT_EQ(c.GetMaxDiameterForHole(), 0.0);
  EXPECT_EQ(c.GetFRTurnProfileDefinitions(), nullptr);
  // Each limit's setter turns its check on; the others stay off.
  struct Limit {
    // One row ties a setter to the flag and the value of the same limit. The signatures must match
    // the class exactly, const double& included, or the table does not compile.
    void (CMfgTurnFeatureControls::*set)(const double&);
    int (CMfgTurnFeatureControls::*check)() const;
    double (CMfgTurnFeatureControls::*value)() const;
  };
  const Limit limits[] = {
      {&CMfgTurnFeatureControls::SetGrooveMaxBaseWidthCheck,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidthCheckFlag,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidth},
      {&CMfgTurnFeatureControls::SetGrooveLeadAngleCheck,
       &CMfgTurnFeatureControls::GetGrooveLeadAngleCheckFlag,
       &CMfgTurnFeatureControls::GetGrooveLeadAngle},
      {&CMfgTurnFeatureControls::SetGrooveMaxBaseWidthIDCheck,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidthIDCheckFlag,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidthID},
      {&CMfgTurnFeatureControls::SetGrooveMaxBaseWidthODCheck,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidthODCheckFlag,
       &CMfgTurnFeatureControls::GetGrooveMaxBaseWidthOD},
      {&CMfgTurnFeatureControls::SetFaceGrooveMaxBaseWidthCheck,
       &CMfgTurnFeatureControls::GetFaceGrooveMaxBaseWidthCheckFlag,
       &CMfgTurnFeatureControls::GetFaceGrooveMaxBaseWidth},
      {&CMfgTurnFeatureControls::SetVeeGrooveMaxAngle,
       &CMfgTurnFeatureControls::GetVeeGrooveMaxAngleCheckFlag,
       &CMfgTurnFeatureControls::GetVeeGrooveMaxAngle},
  };
  // Each of the six setters is tried against all six flags, so a setter that switched on a
  // neighbour's check would show up as a pair i, k with i different from k.
  for (size_t i = 0; i < std::size(limits); ++i) {
    // A fresh object per row, since flags switched on by an earlier row would otherwise still be
    // on. The second call, 3.5 after 2.5, shows that a limit can be replaced while its check stays
    // on.
    CMfgTurnFeatureControls set;
    (set.*limits[i].set)(2.5);
    (set.*limits[i].set)(3.5);
    for (size_t k = 0; k < std::size(limits); ++k) {
      EXPECT_EQ((set.*limits[k].check)(), i == k ? 1 : 0) << i << " " << k;
    }
    EXPECT_EQ((set.*limits[i].value)(), 3.5) << i;
  }

  // A writable array and not a literal, so that it can be changed after the call. It then reads
  // "Xrofiles.txt" while the controls must still answer "profiles.txt", which proves that they
  // copied the text.
  char buffer[] = "profiles.txt";
  c.SetFRTurnProfileDefinitions(buffer);
  buffer[0] = 'X';
  ASSERT_NE(c.GetFRTurnProfileDefinitions(), nullptr);
  EXPECT_STREQ(c.GetFRTurnProfileDefinitions(), "profiles.txt");
  // Its own string handed back is copied before the old buffer goes.
  c.SetFRTurnProfileDefinitions(c.GetFRTurnProfileDefinitions());
  EXPECT_STREQ(c.GetFRTurnProfileDefinitions(), "profiles.txt");
  {
    // The copy must have a buffer of its own. It dies at the closing brace, and the check after it
    // shows that its destructor left the string of c alone.
    const CMfgTurnFeatureControls copy(c);
    EXPECT_NE(copy.GetFRTurnProfileDefinitions(), c.GetFRTurnProfileDefinitions());
    EXPECT_STREQ(copy.GetFRTurnProfileDefinitions(), "profiles.txt");
  }
  EXPECT_STREQ(c.GetFRTurnProfileDefinitions(), "profiles.txt");
  // Assigning from an object without a path must drop the old string and not keep it.
  c = CMfgTurnFeatureControls();
  EXPECT_EQ(c.GetFRTurnProfileDefinitions(), nullptr);
  // A path is set again first, so that the null that follows has something to clear.
  c.SetFRTurnProfileDefinitions(buffer);
  c.SetFRTurnProfileDefinitions(nullptr);
  EXPECT_EQ(c.GetFRTurnProfileDefinitions(), nullptr);

  // The turn controls travel by value through the general controls. Exact comparison is right here
  // because the numbers are stored and handed back without arithmetic.
  CMfgControls controls;
  CMfgTurnFeatureControls turn;
  turn.SetMaxDiameterForHole(0.012);
  turn.SetGroupTurnFeaturesInBlocks(1);
  controls.SetTurnControls(turn);
  CMfgTurnFeatureControls back;
  controls.GetTurnControls(back);
  EXPECT_EQ(back.GetMaxDiameterForHole(), 0.012);
  EXPECT_EQ(back.GetGroupTurnFeaturesInBlocks(), 1);
}

// ---- A stand-in for the turn feature mapper ----

// One element per cylinder of the region coaxial with the turning axis: internal (location 2)
// for the bore, external (location 1) for the others, with its one profile segment in the
// half-plane through +x. Features carry original-body faces.
class StandInTurnMapper : public CMfgModuleMapper {
 public:
  // Holds the region by reference, so the region must outlive the mapper.
  explicit StandInTurnMapper(CMfgMillTurnRegion& region) : m_region(region) {}
  // Deletes the copies that Map made for the two maps. The segments given to the features are
  // different objects and are not touched here.
  ~StandInTurnMapper() override {
    for (auto& entry : m_path) delete entry.second;
    for (auto& entry : m_location) {
      for (FRProfileSegment* s : entry.second) delete s;
    }
  }

  // Cuts nothing, so the body is handed on as the new body. Without a context there is no face map
  // to find the original faces with, and the call fails; with one it answers 1 even if no cylinder
  // qualifies.
  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override {
    newBody = body;
    if (!context) return 0;
    double a[3], r[3];
    m_region.GetAxis(a);
    m_region.GetReferencePosition(r);
    // Kept for the bridge's axis callback, which reads them from the mapper after this call. Until
    // then both are zero.
    for (int i = 0; i < 3; ++i) m_axis[i] = a[i], m_reference[i] = r[i];
    const FRUnitVector axis(a[0], a[1], a[2]);
    const FRPosition origin(r);
    AFRList<int> faces;
    (void)m_region.GetFaceList(faces);
    // Leads from the faces the region holds during the run to those of the original body. A face
    // without an entry is skipped further down, as its feature would have no original face to
    // carry.
    const FRMap<int, int> map = context->GetFaceMap();
    for (int i = 0; i < faces.num_entry(); ++i) {
      const MOD_FACE face(faces[i]);
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      FRPosition point;
      FRUnitVector along;
      double radius = 0.0, angle = 0.0;
      if (!face.surf_params(type, simplified, point, along, radius, angle)) continue;
      // A cylinder is reported as a cone of half angle zero. A cross hole fails the parallel test,
      // and a bore beside the turning axis fails the distance test, because its axis point lies
      // more than 1e-7 from its own projection onto the axis.
      if (type != mil_surf_cone || std::fabs(angle) > 1e-9 || parallel(along, axis) == 0 ||
          point.distance(point.project(origin, axis)) > 1e-7) {
        continue;
      }
      int original = 0;
      if (!map.Lookup(faces[i], original)) continue;
      const FRBox box = face.get_box();
      // Measures the box corners along the axis from the reference position. If the axis points
      // down, z0 is the larger of the two, so the ends are sorted with fmax and fmin below instead
      // of relying on low and high.
      const double z0 = (box.low() - origin) % axis, z1 = (box.high() - origin) % axis;
      // Decided by radius alone: a coaxial cylinder no wider than the bore, within 1e-6, counts as
      // internal.
      const bool bore = radius < TP::bore + 1e-6;
      // The end with the larger z comes first and becomes the top, the other the bottom. Adding
      // the heights to the z coordinate presumes a turning axis along z, as the unplaced shaft
      // has.
      const FRPosition p0(origin.x() + radius, origin.y(), origin.z() + std::fmax(z0, z1));
      const FRPosition p1(origin.x() + radius, origin.y(), origin.z() + std::fmin(z0, z1));
      const double s0[3] = {p0.x(), p0.y(), p0.z()}, s1[3] = {p1.x(), p1.y(), p1.z()};
      // The curve is needed just to build the segment: take its tag, construct the segment, then
      // delete the curve. Deleting it earlier would leave the constructor a dead tag.
      const MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(p0, p1);
      const int curve = line.data();
      auto* segment = new FRProfileSegment(curve, s0, s1);
      (void)line.delete_curve();
      auto* f = static_cast<CMfgTurnFeature*>(CMfgFeatureFactory().CreateFeature(
          bore ? MFG_INTERNAL_ELEMENT : MFG_EXTERNAL_ELEMENT, nullptr));
      f->SetModuleName(MFG_MODULE_TURN);
      AFRList<int> shell;
      // One original face per element; TurnedParentsBlocksAndPathProfiles relies on this when it
      // looks a profile up by the element's single shell face.
      shell.push(original);
      f->SetShellFaces(shell);
      f->SetAxis(a);
      f->SetTurnAxis(a);
      f->SetTurnAxisRefPosition(r);
      f->SetTopRefPosition(s0);
      f->SetBottomRefPosition(s1);
      f->SetTopCircleRadius(radius);
      f->SetBottomCircleRadius(radius);
      const MfgTurnFeatureLocationType location =
          bore ? MFG_TURN_LOCATION_INTERNAL : MFG_TURN_LOCATION_EXTERNAL;
      f->SetFeatureLocationType(location);
      AFRList<FRProfileSegment*> profile;
      profile.push(segment);
      f->SetProfile(profile);
      // Two further copies, one found by face and one by location. Sharing the feature's own
      // segment would tie the maps to the feature's lifetime and let the destructor delete what
      // the feature still uses.
      m_path[original] = new FRProfileSegment(*segment);
      m_location[location].push_back(new FRProfileSegment(*segment));
      // From here on the feature belongs to the receiver of the list; the mapper keeps no pointer
      // to it.
      features.AddTail(f);
    }
    return 1;
  }

  CMfgMillTurnRegion& m_region;
  // Keyed by the original body's face.
  std::map<int, FRProfileSegment*> m_path;
  // Keyed by location: 1 external, 2 internal. The segments stand in the order in which the region
  // lists its faces.
  std::map<int, std::vector<FRProfileSegment*>> m_location;
  double m_axis[3] = {0, 0, 0};
  double m_reference[3] = {0, 0, 0};
};

fr::frontend::TurnMapperBridge StandInBridge() {
  fr::frontend::TurnMapperBridge bridge;
  bridge.create = [](CMfgProcess& process, CMfgMillTurnRegion& region) -> CMfgModuleMapper* {
    auto* mapper = new StandInTurnMapper(region);
    mapper->SetMillTurnProcess(&process);
    return mapper;
  };
  // Hands out pointers that the mapper still owns and deletes in its destructor, so the receiver
  // must not delete them.
  bridge.pathProfiles = [](const CMfgModuleMapper& m, FRMap<int, FRProfileSegment*>& out) {
    for (const auto& e : static_cast<const StandInTurnMapper&>(m).m_path) out[e.first] = e.second;
  };
  // Leaves the list as it was when no element lies at the location, for example for 2 when the
  // region has no bore.
  bridge.locationProfile = [](const CMfgModuleMapper& m, int location,
                              AFRList<FRProfileSegment*>& out) {
    const auto& all = static_cast<const StandInTurnMapper&>(m).m_location;
    const auto it = all.find(location);
    if (it == all.end()) return;
    for (FRProfileSegment* s : it->second) out.push(s);
  };
  bridge.axis = [](const CMfgModuleMapper& m, double axis[3], double reference[3]) {
    const auto& s = static_cast<const StandInTurnMapper&>(m);
    for (int i = 0; i < 3; ++i) axis[i] = s.m_axis[i], reference[i] = s.m_reference[i];
  };
  return bridge;
}

// ---- The process on T10 ----

struct Found {
  // Borrowed pointers to the manager's current features, in the order delivered. A feature stands
  // in all and also in the list of each type it can be cast to. They are stale once the manager is
  // terminated or run again.
  std::vector<CMfgFeature*> all;
  std::vector<CMfgHoleChain*> holes;
  std::vector<CMfgMillingFeature*> milled;
  std::vector<CMfgTurnFeature*> turned;
};

class MillTurnRun : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    body = fixtures::makeMillTurnShaft();
    ASSERT_NE(body, 0);
  }
  void TearDown() override {
    // The region records belong to the test. They go before the base class ends the test's
    // session, and the list may be empty when a test recognised none.
    DeleteMillTurnRegion(regions);
    FrontendTest::TearDown();
  }

  // Regions about the z axis, then the process through the manager; answers its result.
  int Run(CMfgMillTurnProcess& process, RecordingHost* host = nullptr) {
    double axis[3] = {0, 0, 0}, position[3] = {0, 0, 0};
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns int.
    EXPECT_EQ(FindMillTurnAxis(body, axis, position), 1);
    manager.Initialize(body);
    (void)host;
    // Works on the host's body and fills the list that the process reads. It has to be done before
    // RunProcess: a process without regions recognises nothing, as
    // EmptyRegionListRecognisesNothing shows.
    RecognizeMillTurnRegion(body, axis, position, regions);
    process.SetRegionList(regions);
    const int result = manager.RunProcess(&process);
    CMfgList<CMfgObject*> current;
    (void)manager.GetFabscape()->GetCurrentFeatures(current);
    auto pos = current.GetHeadPosition();
    while (pos) {
      auto* f = dynamic_cast<CMfgFeature*>(current.GetNext(pos));
      if (!f) continue;
      found.all.push_back(f);
      if (auto* h = dynamic_cast<CMfgHoleChain*>(f)) found.holes.push_back(h);
      if (auto* m = dynamic_cast<CMfgMillingFeature*>(f)) found.milled.push_back(m);
      if (auto* t = dynamic_cast<CMfgTurnFeature*>(f)) found.turned.push_back(t);
    }
    return result;
  }

  // Null both for a feature without information and for information of another kind, so the tests
  // assert on it before they read from it.
  static const CMfgMillTurnFeatureInfo* Info(const CMfgFeature* f) {
    return dynamic_cast<const CMfgMillTurnFeatureInfo*>(f->GetFeatureInfo());
  }
  static void ChainAxis(const CMfgHoleChain* h, FRVector& axis, FRPosition& at) {
    double a[3], p[3];
    h->GetChainAxis(a);
    h->GetAxisPosition(p);
    axis = FRVector(a[0], a[1], a[2]);
    at = FRPosition(p);
  }
  // The hole chain whose axis runs along the direction through the point's line.
  CMfgHoleChain* HoleAlong(const FRVector& direction, const FRPosition& through) const {
    // The chain's reference point may lie anywhere along its axis: projecting it onto the wanted
    // line removes the part along the direction and leaves the sideways distance. For a line along
    // x, a point at any x matches if y and z agree within 1e-6. The first match wins, and null
    // means none.
    for (CMfgHoleChain* h : found.holes) {
      FRVector a;
      FRPosition p;
      ChainAxis(h, a, p);
      if (parallel(a, direction) != 0 && p.distance(p.project(through, direction)) < 1e-6) return h;
    }
    return nullptr;
  }

  PK_BODY_t body = 0;
  CFabscapeManager manager;
  CMfgList<CMfgMillTurnRegion*> regions;
  Found found;
};

TEST_F(MillTurnRun, AxisOfTheTurnedPart) {
  double axis[3], position[3];
  // Asserted, since both arrays are uninitialised and mean nothing if the call fails.
  ASSERT_EQ(FindMillTurnAxis(body, axis, position), 1);
  EXPECT_NEAR(axis[2], 1.0, 1e-9);
  // Checks the distance from the z axis and leaves the height open, because any point on the axis
  // is a valid position.
  EXPECT_NEAR(std::hypot(position[0], position[1]), 0.0, 1e-9);
  // The same shaft laid along x, with its axis through y 0.02 and z 0.03. The x of the position is
  // left open for the same reason.
  const PK_BODY_t placed = fixtures::makeMillTurnShaft(fixtures::alongX());
  ASSERT_EQ(FindMillTurnAxis(placed, axis, position), 1);
  EXPECT_NEAR(axis[0], 1.0, 1e-9);
  EXPECT_NEAR(position[1], 0.02, 1e-9);
  EXPECT_NEAR(position[2], 0.03, 1e-9);
  // A body with no turned shape must be refused and not given some default axis.
  EXPECT_EQ(FindMillTurnAxis(fixtures::makeSquareBar(), axis, position), 0);
}

TEST_F(MillTurnRun, WithoutTurnMapperHolesAndFlatAreFoundWithTheirDirections) {
  // An empty bridge takes the turn mapper away for as long as this object lives, so it must be in
  // place before the run.
  const fr::frontend::TurnMapperBridgeScope none{fr::frontend::TurnMapperBridge()};
  // Registered before Run, since the notifications about the regions come before the process
  // starts.
  RecordingHost host;
  CMfgMillTurnProcess process;
  const int result = Run(process, &host);
  ASSERT_GT(result, 0);
  ASSERT_FALSE(regions.IsEmpty());
  EXPECT_TRUE(found.turned.empty());
  // Region recognition told the host before and after; then the inner local process's hole
  // mapper started and ended, and the links were made.
  std::vector<int> codes;
  for (const Notification& n : host.received) codes.push_back(n.code);
  // Finds the first position of a code at or after a start, or the size of the list if there is
  // none. Starting from the size gives the size again, so one missing code carries through the
  // searches that follow.
  const auto at = [&codes](int code, size_t from) {
    for (size_t i = from; i < codes.size(); ++i) {
      if (codes[i] == code) return i;
    }
    return codes.size();
  };
  // Each search starts where the previous one ended, which is what tests the order 23, 24, 2, 10,
  // 20. If 24 were missing, after and holesStart would both equal the size, and the strict
  // comparison between them would fail.
  const size_t before = at(23, 0), after = at(24, before), holesStart = at(2, after),
               holesEnd = at(10, holesStart), links = at(20, holesEnd);
  EXPECT_LT(before, after);
  EXPECT_LT(after, holesStart);
  EXPECT_LT(holesStart, holesEnd);
  EXPECT_LT(holesEnd, codes.size());
  EXPECT_LT(links, codes.size());

  // The bore: coaxial (4); the cross hole through the axis: perpendicular and meeting it (2);
  // the offset one: perpendicular, apart (1).
  const FRPosition origin(0, 0, 0);
  CMfgHoleChain* bore = HoleAlong(FRVector(0, 0, 1), origin);
  // The constant crossY is used as a height here: it goes in as the z coordinate, on the turning
  // axis.
  CMfgHoleChain* cross = HoleAlong(FRVector(0, 1, 0), FRPosition(0, 0, TP::crossY));
  // Runs along x at y offsetY, so it passes the turning axis at a distance of offsetY and does not
  // meet it.
  CMfgHoleChain* offset = HoleAlong(FRVector(1, 0, 0), FRPosition(0, MT::offsetY, MT::offsetZ));
  ASSERT_NE(bore, nullptr);
  ASSERT_NE(cross, nullptr);
  ASSERT_NE(offset, nullptr);
  ASSERT_NE(Info(bore), nullptr);
  ASSERT_NE(Info(cross), nullptr);
  ASSERT_NE(Info(offset), nullptr);
  EXPECT_EQ(Info(bore)->GetMillTurnDirection(), MFG_MILLTURN_COAXIAL);
  EXPECT_EQ(Info(cross)->GetMillTurnDirection(), MFG_MILLTURN_PERPENDICULAR_INTERSECTING);
  EXPECT_EQ(Info(offset)->GetMillTurnDirection(), MFG_MILLTURN_PERPENDICULAR_APART);
  // No turned parent can exist without turning features.
  for (CMfgHoleChain* h : {bore, cross, offset}) {
    EXPECT_NE(Info(h)->GetMillTurnLocation(), MFG_MILLTURN_AMONG_TURN_FEATURES);
  }

  // The flat: a milled feature whose faces include the plane x = flatX.
  bool flat = false;
  for (CMfgMillingFeature* m : found.milled) {
    AFRList<int> faces;
    m->GetFeatureFaces(faces);
    for (int i = 0; i < faces.num_entry(); ++i) {
      const MOD_FACE face(faces[i]);
      // The normal may point either way, hence the inner fabs. For a plane square to x the box has
      // no thickness in x, so its low corner gives the plane's position.
      if (face.analytic_type() == mil_surf_plane &&
          std::fabs(std::fabs(face.planar_normal().x()) - 1.0) < 1e-9 &&
          std::fabs(face.get_box().low().x() - TP::flatX) < 1e-7) {
        flat = true;
      }
    }
  }
  EXPECT_TRUE(flat);
  // Every face of every feature is a face of the host's body.
  MODENT_LIST own;
  (void)MOD_BODY(body).all_faces(own);
  // Compares face tags. One left over from the working copy that the run cuts would not be among
  // the host body's faces.
  for (CMfgFeature* f : found.all) {
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    for (int i = 0; i < faces.num_entry(); ++i) {
      bool ofBody = false;
      for (int k = 0; k < own.num_ents() && !ofBody; ++k) ofBody = own.get(k) == faces[i];
      EXPECT_TRUE(ofBody) << f->GetType();
    }
  }
  // The region records hold the host's faces again after the run.
  auto pos = regions.GetHeadPosition();
  // While the process runs, a region can list faces of the working body, which is why
  // StandInTurnMapper::Map translates them. The caller's records must not be left in that state.
  while (pos) {
    AFRList<int> faces;
    (void)regions.GetNext(pos)->GetFaceList(faces);
    for (int i = 0; i < faces.num_entry(); ++i) {
      bool ofBody = false;
      for (int k = 0; k < own.num_ents() && !ofBody; ++k) ofBody = own.get(k) == faces[i];
      EXPECT_TRUE(ofBody);
    }
  }
}

// The region functions make the shaft one turned region, flat and cross holes inside it, and
// the library's own turn feature mapper turns it: the bore is an internal element of its
// radius, and the step from r2 down the end to r1 is the outer end profile; the cross holes are
// milled in the same run.
TEST_F(MillTurnRun, TheLibrarysTurnMapperTurnsTheBoreAndTheSteppedEnd) {
  // No bridge scope here, so the run uses the turn mapper that is installed by default.
  CMfgMillTurnProcess process;
  ASSERT_GT(Run(process), 0);
  // Asserted before GetHead, which needs an entry.
  ASSERT_EQ(regions.GetCount(), 1);
  EXPECT_EQ(regions.GetHead()->GetRegionType(), MFG_REGION_TURN_2);
  CMfgHoleChain* cross = HoleAlong(FRVector(0, 1, 0), FRPosition(0, 0, TP::crossY));
  ASSERT_NE(cross, nullptr);
  ASSERT_NE(Info(cross), nullptr);
  EXPECT_EQ(Info(cross)->GetMillTurnDirection(), MFG_MILLTURN_PERPENDICULAR_INTERSECTING);
  EXPECT_NE(HoleAlong(FRVector(1, 0, 0), FRPosition(0, MT::offsetY, MT::offsetZ)), nullptr);
  int bores = 0, ends = 0;
  for (CMfgTurnFeature* t : found.turned) {
    const double top = t->GetTopCircleRadius(), bottom = t->GetBottomCircleRadius();
    if (t->GetType() == MFG_INTERNAL_ELEMENT) {
      ++bores;
      EXPECT_NEAR(top, TP::bore, 1e-9);
      EXPECT_NEAR(bottom, TP::bore, 1e-9);
    } else if (t->GetType() == MFG_EXTERNAL_END_PROFILE_FEATURE) {
      ++ends;
      // Which end of the profile counts as the top is left open, so the radii are compared as
      // smaller and larger; r2 is the smaller one.
      EXPECT_NEAR(std::min(top, bottom), TP::r2, 1e-9);
      EXPECT_NEAR(std::max(top, bottom), TP::r1, 1e-9);
    }
  }
  EXPECT_EQ(bores, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(MillTurnRun, NarrowBoreBecomesCoaxialHoleBehindItsElement) {
  const fr::frontend::TurnMapperBridgeScope standIn(StandInBridge());
  struct Case {
    double maxDiameter;
    // The limit itself still counts: a maximum of exactly 2 * TP::bore gives a hole, and one
    // 0.0002 lower leaves the turned element. Zero gives no hole at all.
    bool hole;
  } const cases[] = {
      {0.012, true}, {2 * TP::bore, true}, {2 * TP::bore - 0.0002, false}, {0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxDiameter);
    // Clears what the last round left: first the borrowed pointers, then the regions, then the
    // manager. In the first round there is nothing to clear, so these calls must also accept an
    // empty list and a manager that was not initialised.
    found = Found();
    DeleteMillTurnRegion(regions);
    manager.Terminate();
    CMfgMillTurnProcess process;
    CMfgControls controls;
    CMfgTurnFeatureControls turn;
    turn.SetMaxDiameterForHole(c.maxDiameter);
    controls.SetTurnControls(turn);
    // The controls must be set before Run, which starts the process.
    process.SetControls(controls);
    ASSERT_GT(Run(process), 0);
    CMfgHoleChain* bore = HoleAlong(FRVector(0, 0, 1), FRPosition(0, 0, 0));
    int internal = 0;
    // Adds 1 for each internal element, as the comparison converts to 0 or 1.
    for (CMfgTurnFeature* t : found.turned) internal += t->GetType() == MFG_INTERNAL_ELEMENT;
    if (c.hole) {
      ASSERT_NE(bore, nullptr);
      EXPECT_EQ(internal, 0);
      CMfgList<CMfgObject*> segments;
      bore->GetMfgHoleFeatureList(segments);
      ASSERT_FALSE(segments.IsEmpty());
      CMfgFeature* behind = nullptr;
      // The turned element is not lost but hangs behind the chain's first segment as its next
      // interpretation. The chain itself is not where to look for it.
      static_cast<CMfgFeature*>(segments.GetHead())->GetNextInterpretation(behind);
      ASSERT_NE(behind, nullptr);
      EXPECT_EQ(behind->GetType(), MFG_INTERNAL_ELEMENT);
      EXPECT_NEAR(static_cast<CMfgTurnFeature*>(behind)->GetTopCircleRadius(), TP::bore, 1e-9);
      // The holes come after every other feature of the region.
      EXPECT_EQ(found.all.back()->GetModuleName(), MFG_MODULE_HOLE);
    } else {
      // The element stays, and the hole chain that only repeats it inside its range goes.
      EXPECT_EQ(internal, 1);
      EXPECT_EQ(bore, nullptr);
    }
    manager.Terminate();
  }
}

TEST_F(MillTurnRun, TurnedParentsBlocksAndPathProfiles) {
  const fr::frontend::TurnMapperBridgeScope standIn(StandInBridge());
  CMfgMillTurnProcess process;
  // Runs with default controls, whose hole diameter limit is zero, so the bore stays a turned
  // element.
  ASSERT_GT(Run(process), 0);
  ASSERT_FALSE(found.turned.empty());
  // The cross hole through the axis opens on the outside diameter: a turned parent, link
  // type 0, and mill-turn location 1.
  CMfgHoleChain* cross = HoleAlong(FRVector(0, 1, 0), FRPosition(0, 0, TP::crossY));
  ASSERT_NE(cross, nullptr);
  CMfgList<CMfgObject*> parents;
  (void)cross->GetParentFeatures(parents);
  CMfgFeature* turnedParent = nullptr;
  auto pos = parents.GetHeadPosition();
  while (pos) {
    auto* p = dynamic_cast<CMfgFeature*>(parents.GetNext(pos));
    // Keeps the last turned parent found; one is enough for the checks below.
    if (p && p->GetModuleName() == MFG_MODULE_TURN) turnedParent = p;
  }
  ASSERT_NE(turnedParent, nullptr);
  // Starts with a value other than the expected one, so a call that left it unset would fail the
  // comparison.
  MfgInteractionType link = MFG_INTERACTION_2;
  EXPECT_EQ(cross->GetParentFeatureInteractionType(turnedParent, link), 1);
  EXPECT_EQ(link, MFG_INTERACTION_0);
  ASSERT_NE(Info(cross), nullptr);
  EXPECT_EQ(Info(cross)->GetMillTurnLocation(), MFG_MILLTURN_AMONG_TURN_FEATURES);
  // Turned features carry no mill-turn information.
  for (CMfgTurnFeature* t : found.turned) EXPECT_EQ(Info(t), nullptr);

  // Each turned face keeps its generating segment: the outer r2 cylinder's is a line at r2.
  for (CMfgTurnFeature* t : found.turned) {
    AFRList<int> faces;
    t->GetShellFaces(faces);
    ASSERT_EQ(faces.num_entry(), 1);
    FRProfileSegment segment;
    ASSERT_EQ(process.GetPathProfile(faces[0], segment), 1);
    double s[3];
    segment.GetStartPos(s);
    // The x of the start point is the radius because the profile lies in the half-plane through +x
    // and the turning axis passes through x 0.
    EXPECT_NEAR(s[0], t->GetTopCircleRadius(), 1e-9);
  }
  int notTurned = 0;
  FRProfileSegment unused;
  // A face of a milled hole must have no generating segment. Each one that did would add 1 to the
  // sum, which has to stay zero.
  for (CMfgHoleChain* h : found.holes) {
    AFRList<int> faces;
    h->GetFeatureFaces(faces);
    for (int i = 0; i < faces.num_entry(); ++i)
      notTurned += process.GetPathProfile(faces[i], unused);
  }
  EXPECT_EQ(notTurned, 0);
}

TEST_F(MillTurnRun, BlocksComeExternalInternalThenTheRest) {
  const fr::frontend::TurnMapperBridgeScope standIn(StandInBridge());
  CMfgMillTurnProcess process;
  CMfgControls controls;
  CMfgTurnFeatureControls turn;
  turn.SetGroupTurnFeaturesInBlocks(1);
  controls.SetTurnControls(turn);
  process.SetControls(controls);
  ASSERT_GT(Run(process), 0);
  std::vector<MfgTurnFeatureLocationType> blocks;
  // Once a feature from outside the turning module has been seen, a later block sets this flag.
  // Turned features that stand outside a block do not count as other.
  bool blockAfterOther = false;
  bool other = false;
  for (CMfgFeature* f : found.all) {
    if (f->GetType() == MFG_TURN_BLOCK_FEATURE) {
      blocks.push_back(static_cast<CMfgTurnBlockFeature*>(f)->GetFeatureLocationType());
      blockAfterOther = blockAfterOther || other;
      CMfgList<CMfgObject*> members;
      static_cast<CMfgTurnBlockFeature*>(f)->GetBlockFeatures(members);
      EXPECT_FALSE(members.IsEmpty());
      AFRList<FRProfileSegment*> profile;
      static_cast<CMfgTurnBlockFeature*>(f)->GetProfile(profile);
      EXPECT_EQ(profile.num_entry(), members.GetCount());
    } else if (f->GetModuleName() != MFG_MODULE_TURN) {
      other = true;
    }
  }
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front(), MFG_TURN_LOCATION_EXTERNAL);
  // A second block is optional, but if there is one it must be the internal one.
  if (blocks.size() > 1) {
    EXPECT_EQ(blocks[1], MFG_TURN_LOCATION_INTERNAL);
  }
  EXPECT_FALSE(blockAfterOther);
}

TEST_F(MillTurnRun, EmptyRegionListRecognisesNothing) {
  CMfgMillTurnProcess process;
  // Does without the fixture's Run, which would recognise regions and hand them to the process.
  manager.Initialize(body);
  EXPECT_EQ(manager.RunProcess(&process), 0);
}

// ---- Steps on their own ----

class MillTurnSteps : public CMfgMillTurnProcess {
 public:
  using CMfgMillTurnProcess::AreAxisIdentical;
  using CMfgMillTurnProcess::AreAxisPerpendicular;
};

TEST(MillTurnSteps, AxisRelations) {
  const MillTurnSteps s;
  // The turning axis and its reference position, the same for each row.
  const double z[3] = {0, 0, 1}, o[3] = {0, 0, 0};
  struct Case {
    double axis[3], at[3];
    // The first two belong to AreAxisIdentical, its result and its flag, the last two likewise to
    // AreAxisPerpendicular. The result speaks of direction alone: a parallel axis 0.01 away gives
    // 1 with flag 0.
    int parallel, coaxial, perpendicular, meet;
  } const cases[] = {
      {{0, 0, -2}, {0, 0, 5}, 1, 1, 0, 0},      // on the axis, reversed and not unit
      {{0, 0, 1}, {0.01, 0, 0}, 1, 0, 0, 0},    // parallel, apart
      {{1, 0, 0}, {0, 0, 3.0}, 0, 0, 1, 1},     // radial, far from the reference position
      {{1, 0, 0}, {0, 0.01, 0.5}, 0, 0, 1, 0},  // offset sideways
      {{1, 0, 1}, {0, 0, 0}, 0, 0, 0, 0},       // at 45 degrees
  };
  for (const Case& c : cases) {
    // Shared by both calls, so each must write it even when the answer is no. In the first row it
    // goes from -1 to 1 and must then come back as 0; in the radial row it goes from -1 to 0 and
    // then to 1.
    int flag = -1;
    EXPECT_EQ(s.AreAxisIdentical(c.axis, c.at, z, o, flag), c.parallel);
    EXPECT_EQ(flag, c.coaxial);
    EXPECT_EQ(s.AreAxisPerpendicular(c.axis, c.at, z, o, flag), c.perpendicular);
    EXPECT_EQ(flag, c.meet);
  }
}

// ---- Records ----

TEST(FRMapOfCflFeatures, DeletesAFeatureHeldUnderTwoKeysOnce) {
  // The sanitizer catches a second delete or a leak.
  auto holder = std::make_unique<FRMapOfCflFeatures>();
  // Entered under two keys below, so a destructor that simply deleted each entry would delete it
  // twice.
  auto* blend = new CflFeature(CflFillet, CflEdgeBlend, nullptr);
  holder->m_map[1] = blend;
  holder->m_map[2] = blend;
  holder->m_map[3] = new CflFeature(CflChamfer, CflEdgeBlend, nullptr);
  // A key without a feature must be tolerated when the map is destroyed.
  holder->m_map[4] = nullptr;
  // Runs the destructor under test; blend is a dangling pointer from here on.
  holder.reset();
  const FRMapOfCflFeatures empty;
  EXPECT_EQ(empty.m_saved, 0);
}

// ---- Swept bosses on uncovered faces ----

TEST_F(FrontendTest, UncoveredLugBecomesASweptBoss) {
  using Lug = fixtures::LugPart;
  int body = fixtures::makeLugShaft();
  ASSERT_NE(body, 0);
  // The lug's faces: those beyond the r1 diameter on the +x side (its sides and top).
  MODENT_LIST all;
  (void)MOD_BODY(body).all_faces(all);
  AFRList<int> lug;
  for (int i = 0; i < all.num_ents(); ++i) {
    const FRBox box = MOD_FACE(all.get(i)).get_box();
    if (box.high().x() > TP::r1 + 1e-6) lug.push(all.get(i));
  }
  // Four sides and the top. A sixth face would mean that the shaft's own cylinder had passed the
  // test above, which the margin of 1e-6 is there to prevent.
  ASSERT_EQ(lug.num_entry(), 5);
  // Built by hand and not by region recognition, so that it holds exactly the lug's five faces.
  CMfgMillTurnRegion region;
  auto* data = new TfrRegion(lug);
  const double axis[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  data->SetAxis(axis);
  data->SetReferencePosition(origin);
  region.SetData(data);
  region.SetRegionType(MFG_REGION_TURN_2);

  // The first list stands for the features found so far; being empty, it leaves the whole lug
  // uncovered. The second receives what the recogniser adds and deletes it at the end.
  CMfgOwningList<CMfgObject> milling, extra;
  {
    // Destroyed before the result is examined, so the boss must not depend on the recogniser
    // staying alive.
    CMfgMillTurnRegionRecognizer recognizer;
    ASSERT_EQ(recognizer.Recognize(body, milling, &region, extra), 1);
  }
  ASSERT_EQ(extra.GetCount(), 1);
  auto* boss = dynamic_cast<CMfgMillingFeature*>(extra.GetHead());
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->GetType(), MFG_BOSS_FEATURE);
  EXPECT_EQ(boss->GetModuleName(), MFG_MODULE_CORE);
  EXPECT_EQ(boss->GetVolumeType(), MFG_VOLUME_PROTRUSION);
  double a[3];
  boss->GetAxis(a);
  // The boss may be swept inwards or outwards, so the sign is left open.
  EXPECT_NEAR(std::fabs(a[0]), 1.0, 1e-6);
  AFRList<int> faces;
  boss->GetFeatureFaces(faces);
  // Checks one direction: the boss may not claim a face outside the lug, but it need not own all
  // five.
  for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(lug.find(faces[i])) << faces[i];
  // Nothing to take when a feature covers the faces already.
  CMfgOwningList<CMfgObject> none;
  {
    // A plain list, because the boss still belongs to extra; a second owning list would delete it
    // again.
    CMfgList<CMfgObject*> covered;
    covered.AddTail(extra.GetHead());
    CMfgMillTurnRegionRecognizer recognizer;
    // Finding nothing to add is still a success, so the answer is 1 here too.
    ASSERT_EQ(recognizer.Recognize(body, covered, &region, none), 1);
    EXPECT_EQ(covered.GetCount(), 1);
  }
  EXPECT_TRUE(none.IsEmpty());
  (void)Lug::lugTop;
}

// The groove width limit of the turn controls the host set reaches the turning: a limit
// narrower than the shaft's grooves drops them, while its diameter is still turned.
TEST_F(FrontendTest, GrooveWidthLimitOfTheControlsReachesTheTurning) {
  // Radius 0.02, three grooves 0.004 wide and 0.003 deep.
  int body = fixtures::makeTurnedPart(fixtures::groovedShaftSection(
      0.02, 0.1, {{0.02, 0.024, 0.003}, {0.04, 0.044, 0.003}, {0.06, 0.064, 0.003}}));
  ASSERT_NE(body, 0);
  double axis[3] = {0, 0, 0}, position[3] = {0, 0, 0};
  // Asserted, because the regions below are recognised about this axis.
  ASSERT_EQ(FindMillTurnAxis(body, axis, position), 1);
  CFabscapeManager manager;
  manager.Initialize(body);
  CMfgList<CMfgMillTurnRegion*> regions;
  RecognizeMillTurnRegion(body, axis, position, regions);
  ASSERT_EQ(regions.GetCount(), 1);
  CMfgMillTurnProcess process;
  CMfgControls controls;
  CMfgTurnFeatureControls turn;
  // The grooves are 0.024 - 0.02 = 0.004 wide, more than the limit of 0.003. The call also
  // switches the check on, so no separate flag is needed.
  turn.SetGrooveMaxBaseWidthCheck(0.003);
  controls.SetTurnControls(turn);
  process.SetControls(controls);
  process.SetRegionList(regions);
  EXPECT_GT(manager.RunProcess(&process), 0);
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgObject*> all;
  // Grooves may sit inside profiles and not in the list itself. Counting just the top level could
  // give zero for a groove that is still there.
  CollectTurnMembers(current, all);
  int grooves = 0, diameters = 0;
  for (CMfgObject* o : all) {
    auto* t = dynamic_cast<CMfgTurnFeature*>(o);
    if (!t) continue;
    grooves += t->GetType() == MFG_GROOVE_FEATURE ? 1 : 0;
    // Guards against an empty success: without an element at the shaft's radius of 0.02, a run
    // that turned nothing would also report no grooves.
    diameters +=
        t->GetType() == MFG_EXTERNAL_ELEMENT && std::fabs(t->GetTopCircleRadius() - 0.02) < 1e-6
            ? 1
            : 0;
  }
  EXPECT_EQ(grooves, 0);
  EXPECT_GT(diameters, 0);
  // The test uses its own manager and region list and has no fixture to clean them up, so it ends
  // the manager and then deletes the regions itself.
  manager.Terminate();
  DeleteMillTurnRegion(regions);
}

}  // namespace
}  // namespace fr::frontend_test
