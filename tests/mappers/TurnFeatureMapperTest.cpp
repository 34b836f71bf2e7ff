// The turning mapper on turned parts built in code about the X axis: its contract (null
// body or context, skipped regions, the axis it keeps, the host's stop), and the elements and
// grooves it makes, checked against how each part was built.

#include "base/geometry/FRBox.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "fixtures/GrooveFixtures.h"
#include "fixtures/TurnFixtures.h"
#include "fixtures/TurnGapFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/CompoundHoleTemplates.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/TfrTurnRecogniser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fr::mappers_test {
namespace {

using fixtures::TurnSection;

std::vector<int>* turnCodes = nullptr;
int turnAnswerAt = -1;  // the 25 that is answered 0, counted from 0

int RecordTurn(const CMfgCallBack& callback) {
  if (!turnCodes) return 1;
  turnCodes->push_back(callback.GetCallbackCode());
  if (callback.GetCallbackCode() == 25 && turnAnswerAt >= 0) {
    const auto n = std::count(turnCodes->begin(), turnCodes->end(), 25);
    if (n == turnAnswerAt + 1) return 0;
  }
  return 1;
}

std::vector<int> TurnFacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

// A turned part with one region over all its faces, about the X axis (or against it), and
// a context whose face map takes each face to itself.
struct TurnedBody {
  explicit TurnedBody(const TurnSection& section, double axisSign = 1.0)
      : TurnedBody(fixtures::makeTurnedPart(section), {axisSign, 0.0, 0.0}) {}
  TurnedBody(int made, std::array<double, 3> axis) : body(made) {
    std::vector<int> faces = TurnFacesOf(body);
    AFRList<int> list;
    for (int f : faces) list.push(f);
    auto* data = new TfrRegion(list, 1);
    const double origin[3] = {0.0, 0.0, 0.0};
    data->SetAxis(axis.data());
    data->SetReferencePosition(origin);
    region.SetData(data);
    region.SetRegionType(MFG_REGION_TURN_1);
    regions.AddTail(&region);
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(body, body));
  }
  int body;
  CMfgMillTurnRegion region;
  CMfgList<CMfgMillTurnRegion*> regions;
  CMfgMapperContext context;
};

// What the mapper hands back, with the constituents of its compound features, which the
// feature container would own.
struct Features {
  CMfgList<CMfgObject*> list;
  ~Features() {
    std::vector<CMfgObject*> all;
    Collect(list, all);
    for (CMfgObject* o : all) delete o;
  }
  static void Collect(const CMfgList<CMfgObject*>& from, std::vector<CMfgObject*>& all) {
    auto pos = from.GetHeadPosition();
    while (pos) {
      CMfgObject* o = from.GetNext(pos);
      if (!o || std::find(all.begin(), all.end(), o) != all.end()) continue;
      all.push_back(o);
      CMfgList<CMfgObject*> parts;
      if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(o)) end->GetFeatureList(parts);
      if (auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(o)) {  // and its kinds
        gp->GetFeatureList(parts);
        gp->GetBoundaryElementaryFeatures(parts);
      }
      Collect(parts, all);
    }
  }
  static std::vector<CMfgTurnFeature*> PartsOf(const CMfgTurnFeature* f) {
    CMfgList<CMfgObject*> parts;
    if (auto* end = dynamic_cast<const CMfgEndProfileFeature*>(f)) end->GetFeatureList(parts);
    if (auto* gp = dynamic_cast<const CMfgGrooveProfileFeature*>(f)) gp->GetFeatureList(parts);
    std::vector<CMfgTurnFeature*> out;
    auto pos = parts.GetHeadPosition();
    while (pos) out.push_back(dynamic_cast<CMfgTurnFeature*>(parts.GetNext(pos)));
    return out;
  }
  std::vector<CMfgTurnFeature*> OfType(MfgFeatureType type) const {
    std::vector<CMfgTurnFeature*> out;
    auto pos = list.GetHeadPosition();
    while (pos) {
      auto* f = dynamic_cast<CMfgTurnFeature*>(list.GetNext(pos));
      if (f && f->GetType() == type) out.push_back(f);
    }
    return out;
  }
};

double X(const double p[3]) { return p[0]; }
double RadiusOf(const double p[3]) { return std::hypot(p[1], p[2]); }

std::vector<int> EndFaces(const CMfgTurnFeature* f) {
  AFRList<int> faces;
  f->GetEndFaces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) out.push_back(faces[i]);
  return out;
}

// The cylinder of the body with that radius whose box spans x0..x1.
int CylinderFace(int body, double r, double x0, double x1) {
  for (int f : TurnFacesOf(body)) {
    const MOD_FACE face(f);
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    FRPosition p;
    FRUnitVector a;
    double d1 = 0.0, d2 = 0.0;
    if (!face.surf_params(type, simplified, p, a, d1, d2) || type != mil_surf_cone) continue;
    const FRBox box = face.get_box();
    if (std::fabs(box.high().x() - x1) < 1e-6 && std::fabs(box.low().x() - x0) < 1e-6 &&
        std::fabs(box.high().y() - r) < 1e-6)
      return f;
  }
  return 0;
}

// Maps the part's region with the settings; Map's answer.
int MapPart(TurnedBody& part, const CMfgTurnFeatureMapper::Settings& settings, Features& out) {
  CMfgTurnFeatureMapper mapper;
  mapper.SetSettings(settings);
  mapper.SetRegions(part.regions);
  int body = part.body, newBody = 0;
  return mapper.Map(body, out.list, newBody, &part.context);
}

// Every face a turning feature hands over, with its constituents, fillet features and
// path-profile segments, is a face of the body (none of the turn body it was found on).
void ExpectFacesOnBody(const Features& out, int body) {
  const std::vector<int> faces = TurnFacesOf(body);
  auto expectOn = [&](const AFRList<int>& list, const char* what) {
    for (int i = 0; i < list.num_entry(); ++i)
      EXPECT_NE(std::find(faces.begin(), faces.end(), list[i]), faces.end()) << what;
  };
  std::vector<CMfgObject*> all;
  Features::Collect(out.list, all);
  for (CMfgObject* o : all) {
    auto* f = dynamic_cast<CMfgTurnFeature*>(o);
    if (!f) continue;
    AFRList<int> list;
    f->GetFeatureFaces(list);
    expectOn(list, "feature faces");
    CMfgList<CMfgObject*> fillets;
    f->GetTopFillets(fillets);
    f->GetBottomFillets(fillets);
    if (auto* g = dynamic_cast<CMfgGrooveFeature*>(f)) {
      g->GetTopWallFillets(fillets);
      g->GetBottomWallFillets(fillets);
      AFRList<int> walls;
      g->GetSupportingFaces(walls);
      g->GetLeftWallFaces(walls);
      g->GetRightWallFaces(walls);
      expectOn(walls, "groove faces");
    }
    auto pos = fillets.GetHeadPosition();
    while (pos) {
      AFRList<int> blend;
      if (auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos)))
        fillet->GetFaceList(blend);
      expectOn(blend, "fillet feature faces");
    }
    if (auto* gp = dynamic_cast<CMfgGrooveProfileFeature*>(f)) {
      AFRList<int> supporting, pathFaces;
      gp->GetSupportingFaces(supporting);
      expectOn(supporting, "supporting faces");
      FRMap<FRProfileSegment*, int> segments;
      gp->GetPathPrfSegFaceMap(segments);
      auto at = segments.GetStartPosition();
      while (at) {
        FRProfileSegment* segment = nullptr;
        int face = 0;
        segments.GetNextAssoc(at, segment, face);
        pathFaces.push(face);
      }
      expectOn(pathFaces, "path profile faces");
    }
  }
}

class TurnFeatureMapper : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    MILControls::setBodySenseFlag(1);
    MOD_ATTRIB_DEF::remove_attrib_prefix();
    turnCodes = &codes;
    turnAnswerAt = -1;
  }
  void TearDown() override {
    turnCodes = nullptr;
    turnAnswerAt = -1;
    MOD_ATTRIB_DEF::remove_attrib_prefix();
  }
  std::vector<int> codes;
  const CMfgCallbackScope host{RecordTurn};
};

// Radii 0.02 up to x = 0.06 and 0.015 beyond, to x = 0.1.
TurnSection SteppedShaft() {
  return {{0.1, 0.0}, {0.1, 0.015}, {0.06, 0.015}, {0.06, 0.02}, {0.0, 0.02}, {0.0, 0.0}};
}

TEST_F(TurnFeatureMapper, ContractOnEmptyInputAndSkippedRegions) {
  CMfgTurnFeatureMapper mapper;
  Features out;
  int body = 0, newBody = 7;
  CMfgMapperContext context;
  EXPECT_EQ(mapper.Map(body, out.list, newBody, &context), 0);
  EXPECT_EQ(newBody, 7);
  TurnedBody part(SteppedShaft());
  ASSERT_NE(part.body, 0);
  EXPECT_EQ(mapper.Map(part.body, out.list, newBody, nullptr), 0);
  EXPECT_EQ(newBody, 7);

  // A null region and a region without data send nothing and give nothing.
  CMfgMillTurnRegion empty;
  CMfgList<CMfgMillTurnRegion*> regions;
  regions.AddTail(nullptr);
  regions.AddTail(&empty);
  mapper.SetRegions(regions);
  EXPECT_EQ(mapper.Map(part.body, out.list, newBody, &part.context), 0);
  EXPECT_EQ(newBody, part.body);
  EXPECT_TRUE(out.list.IsEmpty());
  EXPECT_TRUE(codes.empty());

  // Locations other than the six lists leave the caller's list alone.
  AFRList<FRProfileSegment*> profile;
  profile.push(nullptr);
  mapper.GetLocationProfile(5, profile);
  EXPECT_EQ(profile.num_entry(), 1);
}

TEST_F(TurnFeatureMapper, SteppedShaftGivesOneExternalElementPerDiameter) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    TurnedBody part(SteppedShaft(), sign);
    ASSERT_NE(part.body, 0);
    CMfgTurnFeatureMapper mapper;
    mapper.SetRegions(part.regions);
    Features out;
    int body = part.body, newBody = 0;
    ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
    // The body handed back is a live body of its own: the turned profile in model space.
    EXPECT_NE(newBody, part.body);
    EXPECT_GT(MOD_BODY(newBody).num_faces(), 0);
    // The axis is kept pointing the positive way whichever way the region's runs.
    const FRUnitVector axis = mapper.GetAxis();
    EXPECT_NEAR(axis.x(), 1.0, 1e-9);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 25), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 26), codes.end());

    // The right end steps out going inward: one external end profile there, made of both
    // diameters, which leave the top level. The left end steps down going inward: none.
    const auto ends = out.OfType(MFG_EXTERNAL_END_PROFILE_FEATURE);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(out.list.GetCount(), 1);
    const CMfgTurnFeature* end = ends[0];
    EXPECT_EQ(end->GetFeatureLocationType(), MFG_TURN_LOCATION_EXTERNAL_RIGHT);
    EXPECT_EQ(end->GetModuleName(), MFG_MODULE_TURN);
    const auto elements = Features::PartsOf(end);
    ASSERT_EQ(elements.size(), 2u);
    // From the end inward: 0.015 then 0.02; the end profile's top is the end's diameter.
    EXPECT_NEAR(end->GetTopCircleRadius(), 0.015, 1e-6);
    EXPECT_NEAR(end->GetBottomCircleRadius(), 0.02, 1e-6);
    // It runs from the part's end at x = 0.1 in to the far end of the larger diameter.
    double endTop[3], endBottom[3], endAxis[3];
    end->GetTopRefPosition(endTop);
    end->GetBottomRefPosition(endBottom);
    end->GetAxis(endAxis);
    EXPECT_NEAR(X(endTop), 0.1, 1e-6);
    EXPECT_NEAR(X(endBottom), 0.0, 1e-6);
    EXPECT_NEAR(endAxis[0], -1.0, 1e-6);
    const double radii[2] = {0.015, 0.02};
    const double spans[2][2] = {{0.06, 0.1}, {0.0, 0.06}};
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(elements[i], nullptr);
      EXPECT_EQ(elements[i]->GetType(), MFG_EXTERNAL_ELEMENT);
      const CMfgTurnFeature* e = elements[i];
      EXPECT_EQ(e->GetModuleName(), MFG_MODULE_TURN);
      EXPECT_EQ(e->GetFeatureLocationType(), MFG_TURN_LOCATION_EXTERNAL);  // not refined
      EXPECT_NEAR(e->GetTopCircleRadius(), radii[i], 1e-6);
      EXPECT_NEAR(e->GetBottomCircleRadius(), radii[i], 1e-6);
      double top[3], bottom[3];
      e->GetTopRefPosition(top);
      e->GetBottomRefPosition(bottom);
      // Top and bottom are the two ends of the diameter.
      EXPECT_NEAR(std::max(X(top), X(bottom)), spans[i][1], 1e-6);
      EXPECT_NEAR(std::min(X(top), X(bottom)), spans[i][0], 1e-6);
      EXPECT_NEAR(RadiusOf(top), radii[i], 1e-6);
      // Its face is the part's cylinder of that diameter.
      const int cylinder = CylinderFace(part.body, radii[i], spans[i][0], spans[i][1]);
      ASSERT_NE(cylinder, 0);
      EXPECT_EQ(EndFaces(e), std::vector<int>{cylinder});
      AFRList<FRProfileSegment*> profile;
      e->GetProfile(profile);
      ASSERT_EQ(profile.num_entry(), 1);
      ASSERT_NE(profile[0], nullptr);
      double s[3], t[3];
      profile[0]->GetStartPos(s);
      profile[0]->GetEndPos(t);
      // Runs against the axis, along the diameter.
      EXPECT_NEAR(X(s), spans[i][1], 1e-6);
      EXPECT_NEAR(X(t), spans[i][0], 1e-6);
      EXPECT_NEAR(RadiusOf(t), radii[i], 1e-6);
      EXPECT_NEAR(RadiusOf(s), radii[i], 1e-6);
    }
    // The smaller diameter runs off the part at its end and into the shoulder's step at the
    // other; the larger one runs off the part at both (the shoulder's edge is convex).
    auto* small = dynamic_cast<CMfgElementaryFeature*>(elements[0]);
    auto* big = dynamic_cast<CMfgElementaryFeature*>(elements[1]);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(std::min(small->GetTopEndType(), small->GetBottomEndType()), MFG_END_BLIND);
    EXPECT_EQ(std::max(small->GetTopEndType(), small->GetBottomEndType()), MFG_END_THROUGH);
    EXPECT_EQ(big->GetTopEndType(), MFG_END_THROUGH);
    EXPECT_EQ(big->GetBottomEndType(), MFG_END_THROUGH);
  }
}

// Radius 0.02, length 0.1, three grooves 0.004 wide and 0.003 deep at x = 0.02, 0.04, 0.06.
TurnSection ThreeGrooveShaft() {
  return fixtures::groovedShaftSection(
      0.02, 0.1, {{0.02, 0.024, 0.003}, {0.04, 0.044, 0.003}, {0.06, 0.064, 0.003}});
}

// The grooves of the part, wherever the mapper put them.
std::vector<CMfgGrooveFeature*> GroovesIn(const Features& out) {
  std::vector<CMfgObject*> all;
  Features::Collect(out.list, all);
  std::vector<CMfgGrooveFeature*> grooves;
  for (CMfgObject* o : all) {
    auto* g = dynamic_cast<CMfgGrooveFeature*>(o);
    if (g && g->GetType() == MFG_GROOVE_FEATURE) grooves.push_back(g);
  }
  std::sort(grooves.begin(), grooves.end(), [](CMfgGrooveFeature* a, CMfgGrooveFeature* b) {
    double pa[3], pb[3];
    a->GetBottomRefPosition(pa);
    b->GetBottomRefPosition(pb);
    return pa[0] < pb[0];
  });
  return grooves;
}

TEST_F(TurnFeatureMapper, EqualGroovesAtOnePitchMakeOneCluster) {
  TurnedBody part(ThreeGrooveShaft());
  ASSERT_NE(part.body, 0);
  CMfgTurnFeatureMapper mapper;
  mapper.SetRegions(part.regions);
  Features out;
  int body = part.body, newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
  const auto grooves = GroovesIn(out);
  ASSERT_EQ(grooves.size(), 3u);
  const double starts[3] = {0.02, 0.04, 0.06};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CMfgGrooveFeature* g = grooves[i];
    EXPECT_EQ(g->GetGrooveType(), MFG_GROOVE_TYPE_1);
    EXPECT_EQ(g->GetTurnFeatureType(), MFG_TURN_FEATURE_TYPE_1);
    EXPECT_EQ(g->GetFeatureLocationType(), MFG_TURN_LOCATION_EXTERNAL);
    EXPECT_EQ(g->GetModuleName(), MFG_MODULE_TURN);
    EXPECT_NEAR(g->GetBottomWidth(), 0.004, 1e-6);
    EXPECT_NEAR(g->GetTopWidth(), 0.004, 1e-6);
    EXPECT_NEAR(g->GetHeight(), 0.003, 1e-6);
    double top[3], bottom[3];
    g->GetTopRefPosition(top);
    g->GetBottomRefPosition(bottom);
    // The floor's corners: the top one farther along the axis.
    EXPECT_NEAR(X(top), starts[i] + 0.004, 1e-6);
    EXPECT_NEAR(X(bottom), starts[i], 1e-6);
    EXPECT_NEAR(g->GetTopCircleRadius(), 0.017, 1e-6);
    EXPECT_NEAR(g->GetBottomCircleRadius(), 0.017, 1e-6);
    // Floor and walls are faces of the part; the walls are its shell.
    const std::vector<int> floor = EndFaces(g);
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_EQ(floor[0], CylinderFace(part.body, 0.017, starts[i], starts[i] + 0.004));
    AFRList<int> shell;
    g->GetShellFaces(shell);
    EXPECT_EQ(shell.num_entry(), 2);
  }
  // One cluster of all three with the four stretches of the diameter around them; no
  // groove profile is left over.
  const auto clusters = out.OfType(MFG_UNIFORM_GROOVE_CLUSTER);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_TRUE(out.OfType(MFG_GROOVE_PROFILE_FEATURE).empty());
  EXPECT_TRUE(out.OfType(MFG_GROOVE_FEATURE).empty());
  const auto members = Features::PartsOf(clusters[0]);
  EXPECT_EQ(members.size(), 7u);
  int grooveMembers = 0;
  for (const CMfgTurnFeature* m : members) {
    ASSERT_NE(m, nullptr);
    grooveMembers += m->GetType() == MFG_GROOVE_FEATURE ? 1 : 0;
  }
  EXPECT_EQ(grooveMembers, 3);
  EXPECT_NEAR(clusters[0]->GetTopCircleRadius(), 0.02, 1e-6);
  EXPECT_EQ(clusters[0]->GetModuleName(), MFG_MODULE_TURN);
  ExpectFacesOnBody(out, part.body);
}

TEST_F(TurnFeatureMapper, AGrooveOffThePitchStaysAGrooveProfile) {
  // Grooves 0.004 wide at x = 0.02, 0.03 and 0.045: pitches 0.01 and 0.015.
  TurnedBody part(fixtures::groovedShaftSection(
      0.02, 0.1, {{0.02, 0.024, 0.003}, {0.03, 0.034, 0.003}, {0.045, 0.049, 0.003}}));
  ASSERT_NE(part.body, 0);
  CMfgTurnFeatureMapper mapper;
  mapper.SetRegions(part.regions);
  Features out;
  int body = part.body, newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
  ASSERT_EQ(GroovesIn(out).size(), 3u);
  const auto clusters = out.OfType(MFG_UNIFORM_GROOVE_CLUSTER);
  ASSERT_EQ(clusters.size(), 1u);
  int inCluster = 0;
  for (const CMfgTurnFeature* m : Features::PartsOf(clusters[0]))
    inCluster += m && m->GetType() == MFG_GROOVE_FEATURE ? 1 : 0;
  EXPECT_EQ(inCluster, 2);
  // The third: wrapped with the diameters on either side, the groove second.
  const auto profiles = out.OfType(MFG_GROOVE_PROFILE_FEATURE);
  ASSERT_EQ(profiles.size(), 1u);
  const auto members = Features::PartsOf(profiles[0]);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0]->GetType(), MFG_EXTERNAL_ELEMENT);
  ASSERT_EQ(members[1]->GetType(), MFG_GROOVE_FEATURE);
  double bottom[3];
  members[1]->GetBottomRefPosition(bottom);
  EXPECT_NEAR(X(bottom), 0.045, 1e-6);
  EXPECT_EQ(members[2]->GetType(), MFG_EXTERNAL_ELEMENT);
}

TEST_F(TurnFeatureMapper, SuppressedBlendsGoToTheElementsTheyRound) {
  // The stepped shaft along z: a fillet where the shoulder meets the smaller diameter and a
  // 45 degree chamfer at its far end; once as revolved, once with every turned face split
  // in halves, where each blend ring is two faces that must both reach the element.
  using fixtures::TurnedPart;
  const struct {
    const char* name;
    PK_BODY_t (*make)();
    int facesPerBlend;
  } cases[] = {{"whole rings", [] { return fixtures::makeFilletChamferShaft(); }, 1},
               {"halved rings", fixtures::makeHalvedFilletChamferShaft, 2}};
  for (const auto& c : cases) {
    TurnedBody part(c.make(), {0.0, 0.0, 1.0});
    ASSERT_NE(part.body, 0) << c.name;
    CMfgTurnFeatureMapper::Settings settings;
    settings.suppressFilletChamfer = 1;
    Features out;
    ASSERT_EQ(MapPart(part, settings, out), 1) << c.name;
    std::vector<CMfgObject*> all;
    Features::Collect(out.list, all);
    CMfgTurnFeature* small = nullptr;
    for (CMfgObject* o : all) {
      auto* f = dynamic_cast<CMfgTurnFeature*>(o);
      if (f && f->GetType() == MFG_EXTERNAL_ELEMENT &&
          std::fabs(f->GetTopCircleRadius() - TurnedPart::r2) < 1e-6)
        small = f;
    }
    ASSERT_NE(small, nullptr) << c.name;
    // Its two blends, one at each end, each its own fillet feature; their faces are the
    // part's torus and cone.
    CMfgList<CMfgObject*> top, bottom;
    EXPECT_EQ(small->GetTopFillets(top) + small->GetBottomFillets(bottom), 2) << c.name;
    top.AddTail(bottom);
    for (auto pos = top.GetHeadPosition(); pos;) {
      AFRList<int> ring;
      if (auto* fillet = dynamic_cast<CMfgFilletFeature*>(top.GetNext(pos)))
        fillet->GetFaceList(ring);
      EXPECT_EQ(ring.num_entry(), c.facesPerBlend) << c.name;
    }
    AFRList<int> fillets;
    small->GetFilletFaces(fillets);
    ASSERT_EQ(fillets.num_entry(), 2 * c.facesPerBlend) << c.name;
    std::vector<int> kinds;
    for (int i = 0; i < fillets.num_entry(); ++i) {
      const std::vector<int> faces = TurnFacesOf(part.body);
      EXPECT_NE(std::find(faces.begin(), faces.end(), fillets[i]), faces.end()) << c.name;
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      (void)MOD_FACE(fillets[i]).surf_type(type, simplified);
      kinds.push_back(type);
    }
    std::sort(kinds.begin(), kinds.end());
    std::vector<int> expected(c.facesPerBlend, mil_surf_cone);
    expected.insert(expected.end(), c.facesPerBlend, mil_surf_torus);
    EXPECT_EQ(kinds, expected) << c.name;
    ExpectFacesOnBody(out, part.body);
  }
}

TEST_F(TurnFeatureMapper, FaceGrooveWithRoundedLipsOwnsItsWallFillets) {
  // Radius 0.02, length 0.1; in the right end face a groove between radii 0.008 and 0.012,
  // 0.003 deep, its two lips rounded with radius 0.0005.
  const double rr = 0.0005;
  const TurnSection section = {{0.1, 0.0},        {0.1, 0.008 - rr, 1, 0.1 - rr, 0.008 - rr},
                               {0.1 - rr, 0.008}, {0.097, 0.008},
                               {0.097, 0.012},    {0.1 - rr, 0.012, 1, 0.1 - rr, 0.012 + rr},
                               {0.1, 0.012 + rr}, {0.1, 0.02},
                               {0.0, 0.02},       {0.0, 0.0}};
  TurnedBody part(section);
  ASSERT_NE(part.body, 0);
  CMfgTurnFeatureMapper mapper;
  CMfgTurnFeatureMapper::Settings settings;
  settings.suppressFilletChamfer = 1;
  mapper.SetSettings(settings);
  mapper.SetRegions(part.regions);
  Features out;
  int body = part.body, newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
  const auto grooves = GroovesIn(out);
  ASSERT_EQ(grooves.size(), 1u);
  CMfgGrooveFeature* g = grooves[0];
  EXPECT_EQ(g->GetGrooveType(), MFG_GROOVE_TYPE_2);
  EXPECT_NEAR(g->GetHeight(), 0.003, 1e-6);
  // Each lip's round is a wall fillet of the groove, its own feature; its face is among the
  // groove's fillet faces.
  CMfgList<CMfgObject*> top, bottom;
  EXPECT_EQ(g->GetTopWallFillets(top) + g->GetBottomWallFillets(bottom), 2);
  AFRList<int> fillets;
  g->GetFilletFaces(fillets);
  EXPECT_EQ(fillets.num_entry(), 2);
  ExpectFacesOnBody(out, part.body);
}

TEST_F(TurnFeatureMapper, AGrooveInTheFloorOfAnotherMakesASteppedGroove) {
  // Radius 0.02, length 0.1: a groove x 0.04..0.045 down to 0.017 with, in its floor, a
  // groove x 0.0415..0.0435 down to 0.016.
  const TurnSection section = {{0.1, 0.0},      {0.1, 0.02},     {0.045, 0.02},   {0.045, 0.017},
                               {0.0435, 0.017}, {0.0435, 0.016}, {0.0415, 0.016}, {0.0415, 0.017},
                               {0.04, 0.017},   {0.04, 0.02},    {0.0, 0.02},     {0.0, 0.0}};
  TurnedBody part(section);
  ASSERT_NE(part.body, 0);
  CMfgTurnFeatureMapper mapper;
  mapper.SetRegions(part.regions);
  Features out;
  int body = part.body, newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
  const auto stepped = out.OfType(MFG_STEPPED_GROOVE_FEATURE);
  ASSERT_EQ(stepped.size(), 1u);
  // Both grooves are the stepped groove's only: none is left on its own or wrapped again.
  EXPECT_TRUE(out.OfType(MFG_GROOVE_FEATURE).empty());
  EXPECT_TRUE(out.OfType(MFG_GROOVE_PROFILE_FEATURE).empty());
  const auto members = Features::PartsOf(stepped[0]);
  ASSERT_EQ(members.size(), 2u);
  auto* outer = dynamic_cast<CMfgGrooveFeature*>(members[0]);
  auto* inner = dynamic_cast<CMfgGrooveFeature*>(members[1]);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_NEAR(outer->GetBottomWidth(), 0.005, 1e-6);
  EXPECT_NEAR(inner->GetBottomWidth(), 0.002, 1e-6);
  EXPECT_NEAR(stepped[0]->GetTopCircleRadius(), 0.017, 1e-6);
  EXPECT_NEAR(stepped[0]->GetBottomCircleRadius(), 0.016, 1e-6);
  EXPECT_EQ(stepped[0]->GetModuleName(), MFG_MODULE_TURN);
  EXPECT_EQ(dynamic_cast<CMfgSteppedGrooveFeature*>(stepped[0])->GetIsFaceGrooveFlag(), 0);
  ExpectFacesOnBody(out, part.body);
}

TEST_F(TurnFeatureMapper, ADomeCentredOnTheAxisIsASphericalSeat) {
  // A cylinder of radius r1 along z to capStart, closed by a hemisphere of radius r1.
  using fixtures::TurnedPart;
  for (const int on : {0, 1}) {
    SCOPED_TRACE(on);
    TurnedBody part(fixtures::makeCappedCylinder(), {0.0, 0.0, 1.0});
    ASSERT_NE(part.body, 0);
    CMfgTurnFeatureMapper::Settings settings;
    settings.sphericalSeats = on;
    Features out;
    ASSERT_EQ(MapPart(part, settings, out), 1);
    const auto seats = out.OfType(MFG_SPHERICAL_SEAT_FEATURE);
    ASSERT_EQ(seats.size(), on ? 1u : 0u);
    if (!on) continue;
    EXPECT_EQ(seats[0]->GetFeatureLocationType(), MFG_TURN_LOCATION_EXTERNAL);
    AFRList<int> shell;
    seats[0]->GetShellFaces(shell);
    ASSERT_EQ(shell.num_entry(), 1);
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    (void)MOD_FACE(shell[0]).surf_type(type, simplified);
    EXPECT_EQ(type, mil_surf_sphere);
    AFRList<FRProfileSegment*> profile;
    seats[0]->GetProfile(profile);
    ASSERT_EQ(profile.num_entry(), 1);
    double s[3], e[3];
    profile[0]->GetStartPos(s);
    profile[0]->GetEndPos(e);
    // The quarter circle from the dome's tip on the axis down to the cylinder.
    EXPECT_NEAR(std::max(s[2], e[2]), TurnedPart::capStart + TurnedPart::r1, 1e-6);
    EXPECT_NEAR(std::min(s[2], e[2]), TurnedPart::capStart, 1e-6);
  }
}

// A shaft of radius 0.02 with a recess 0.004 deep whose floor runs from x = 0.04 to 0.06:
// cut into the outer diameter (floor radius 0.016) or, in a bush bored with radius 0.008,
// into the bore (floor radius 0.012). One of its walls is a flank leaning back over the floor
// (a dovetail's side) at the given angle to the axis, the other stands square. A flank
// between 10 and 45 degrees, both included, makes a lock seat of the flank and the floor.
TEST_F(TurnFeatureMapper, AnUndercutFlankOverItsFloorIsALockSeat) {
  constexpr double kPi = 3.14159265358979323846;
  const double r = 0.02, bore = 0.008, depth = 0.004, x0 = 0.04, x1 = 0.06;
  enum Where { kLeftFlank, kRightFlank, kBore };
  const struct {
    const char* name;
    double degrees;
    Where where;
    bool seat;
  } cases[] = {{"left flank at 30", 30.0, kLeftFlank, true},
               {"left flank at 45", 45.0, kLeftFlank, true},
               {"left flank at 60", 60.0, kLeftFlank, false},
               {"right flank at 30", 30.0, kRightFlank, true},
               {"bore flank at 20", 20.0, kBore, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double run = depth / std::tan(c.degrees * kPi / 180.0);
    const double floorR = c.where == kBore ? bore + depth : r - depth;
    TurnSection section;
    if (c.where == kLeftFlank)
      section = {{0.1, 0.0},   {0.1, r},      {x1, r},  {x1, floorR},
                 {x0, floorR}, {x0 + run, r}, {0.0, r}, {0.0, 0.0}};
    else if (c.where == kRightFlank)
      section = {{0.1, 0.0},   {0.1, r}, {x1 - run, r}, {x1, floorR},
                 {x0, floorR}, {x0, r},  {0.0, r},      {0.0, 0.0}};
    else
      section = {{0.1, bore},      {0.1, r},     {0.0, r},     {0.0, bore},
                 {x0 + run, bore}, {x0, floorR}, {x1, floorR}, {x1, bore}};
    for (const int on : {0, 1}) {
      SCOPED_TRACE(on);
      TurnedBody part(section);
      ASSERT_NE(part.body, 0);
      CMfgTurnFeatureMapper::Settings settings;
      settings.lockSeats = on;
      Features out;
      ASSERT_EQ(MapPart(part, settings, out), 1);
      const auto seats = out.OfType(MFG_LOCK_SEAT_FEATURE);
      ASSERT_EQ(seats.size(), on && c.seat ? 1u : 0u);
      if (seats.empty()) continue;
      const CMfgTurnFeature* seat = seats[0];
      EXPECT_EQ(seat->GetFeatureLocationType(),
                c.where == kBore ? MFG_TURN_LOCATION_INTERNAL : MFG_TURN_LOCATION_EXTERNAL);
      EXPECT_EQ(seat->GetModuleName(), MFG_MODULE_TURN);
      // The floor and the flank, each by its face and its profile segment.
      AFRList<int> shell;
      seat->GetShellFaces(shell);
      ASSERT_EQ(shell.num_entry(), 2);
      EXPECT_TRUE(shell.find(CylinderFace(part.body, floorR, x0, x1)));
      int cones = 0;
      for (int i = 0; i < shell.num_entry(); ++i) {
        FRPosition p;
        FRUnitVector a;
        double radius = 0.0, half = 0.0;
        if (MOD_FACE(shell[i]).get_analytic_cyl_params(p, radius, half, a) &&
            std::fabs(half) > 1e-6) {
          ++cones;
          EXPECT_NEAR(std::fabs(half) * 180.0 / kPi, c.degrees, 1e-6);
        }
      }
      EXPECT_EQ(cones, 1);
      AFRList<FRProfileSegment*> profile;
      seat->GetProfile(profile);
      ASSERT_EQ(profile.num_entry(), 2);
      double lowX = 1.0, highX = -1.0, flankDegrees = 0.0;
      for (int i = 0; i < 2; ++i) {
        double s[3], e[3];
        profile[i]->GetStartPos(s);
        profile[i]->GetEndPos(e);
        EXPECT_GE(X(s), X(e) - 1e-9);  // each runs against the axis
        lowX = std::min({lowX, X(s), X(e)});
        highX = std::max({highX, X(s), X(e)});
        const double dr = std::fabs(RadiusOf(s) - RadiusOf(e));
        if (dr > 1e-6) flankDegrees = std::atan2(dr, std::fabs(X(s) - X(e))) * 180.0 / kPi;
      }
      EXPECT_NEAR(lowX, x0, 1e-6);
      EXPECT_NEAR(highX, x1, 1e-6);
      EXPECT_NEAR(flankDegrees, c.degrees, 1e-6);
    }
  }
}

// The stepped shaft along z with a lug standing out of its r1 diameter. A region marked for
// turn elements on a milled part is turned as the stock the lug sweeps: an element of the
// lug's swept radius between its ends, the r1 diameter split around it. A plain turn region
// sees the turned faces alone: one r1 element up to the shoulder, nothing bigger.
TEST_F(TurnFeatureMapper, TurnElementForMillRegionsAreTurnedToTheirSweptOutline) {
  using fixtures::LugPart;
  using fixtures::TurnedPart;
  const double swept = std::hypot(LugPart::lugTop, LugPart::lugWidth / 2.0);
  for (const int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    TurnedBody part(fixtures::makeLugShaft(), {0.0, 0.0, 1.0});
    ASSERT_NE(part.body, 0);
    part.region.SetTurnElementForMillFlag(flag);
    Features out;
    ASSERT_EQ(MapPart(part, {}, out), 1);
    std::vector<CMfgObject*> all;
    Features::Collect(out.list, all);
    // Axial spans of the elements of radius r1 and of the swept radius.
    std::vector<std::pair<double, double>> r1Spans, sweptSpans;
    for (CMfgObject* o : all) {
      auto* f = dynamic_cast<CMfgTurnFeature*>(o);
      if (!f || f->GetType() != MFG_EXTERNAL_ELEMENT) continue;
      double t[3], b[3];
      f->GetTopRefPosition(t);
      f->GetBottomRefPosition(b);
      const std::pair<double, double> span{std::min(t[2], b[2]), std::max(t[2], b[2])};
      if (std::fabs(f->GetTopCircleRadius() - TurnedPart::r1) < 1e-6) r1Spans.push_back(span);
      if (std::fabs(f->GetTopCircleRadius() - swept) < 1e-6) sweptSpans.push_back(span);
    }
    std::sort(r1Spans.begin(), r1Spans.end());
    if (flag == 0) {
      ASSERT_EQ(r1Spans.size(), 1u);
      EXPECT_NEAR(r1Spans[0].first, 0.0, 1e-6);
      EXPECT_NEAR(r1Spans[0].second, TurnedPart::shoulder, 1e-6);
      EXPECT_TRUE(sweptSpans.empty());
    } else {
      ASSERT_EQ(r1Spans.size(), 2u);
      EXPECT_NEAR(r1Spans[0].second, LugPart::lugStart, 1e-6);
      EXPECT_NEAR(r1Spans[1].first, LugPart::lugEnd, 1e-6);
      ASSERT_EQ(sweptSpans.size(), 1u);
      EXPECT_NEAR(sweptSpans[0].first, LugPart::lugStart, 1e-6);
      EXPECT_NEAR(sweptSpans[0].second, LugPart::lugEnd, 1e-6);
    }
  }
}

TEST_F(TurnFeatureMapper, BoreGivesInternalElements) {
  // Radius 0.02 bored through with radius 0.008.
  const TurnSection bored = {{0.1, 0.008}, {0.1, 0.02}, {0.0, 0.02}, {0.0, 0.008}};
  TurnedBody part(bored);
  ASSERT_NE(part.body, 0);
  CMfgTurnFeatureMapper mapper;
  mapper.SetRegions(part.regions);
  Features out;
  int body = part.body, newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
  const auto inner = out.OfType(MFG_INTERNAL_ELEMENT);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NEAR(inner[0]->GetTopCircleRadius(), 0.008, 1e-6);
  EXPECT_EQ(EndFaces(inner[0]), std::vector<int>{CylinderFace(part.body, 0.008, 0.0, 0.1)});
  ASSERT_EQ(out.OfType(MFG_EXTERNAL_ELEMENT).size(), 1u);
}

// A bush bored through with radius 0.005 and counterbored from its left end with radius 0.008
// to x = 0.03. With the host's own templates deciding the holes of the bore, a counterbore
// template takes the bore out of the turn body; the counterbore chain templates alone do not,
// and stay loaded.
TEST_F(TurnFeatureMapper, UserHoleTemplatesTakeTheirHolesOutOfTheBore) {
  const TurnSection bush = {{0.1, 0.005}, {0.1, 0.015},  {0.0, 0.015},
                            {0.0, 0.008}, {0.03, 0.008}, {0.03, 0.005}};
  struct Templates {
    Templates() { CMfgProcess::InitCompoundHoleTemplates(); }
    ~Templates() { CMfgProcess::DeleteCompoundHoleTemplates(); }
  } const templates;
  {
    // Templates from the bush's own bore: its two cylinders and the step between them.
    const int example = fixtures::makeTurnedPart(bush);
    AFRList<int> bore;
    for (int f : TurnFacesOf(example)) {
      const FRBox box = MOD_FACE(f).get_box();
      if (box.high().y() < 0.008 + 1e-6) bore.push(f);
    }
    ASSERT_EQ(bore.num_entry(), 3);
    const int unused = 0;
    for (const char* name : {"CBORE-CHAIN-1", "MY_BORE"})
      ASSERT_EQ(CMfgProcess::CreateCompoundHoleTemplate(unused, bore, name, 1), 1) << name;
  }
  const auto loaded = [] {
    std::vector<std::string> names;
    for (const auto* t : *CMfgProcess::GetLoadedCompHoleTemplates()) names.push_back(t->name);
    return names;
  };
  const auto innerRadii = [](const Features& out) {
    std::vector<CMfgObject*> all;
    Features::Collect(out.list, all);
    std::vector<double> radii;
    for (CMfgObject* o : all) {
      auto* f = dynamic_cast<CMfgTurnFeature*>(o);
      if (f && f->GetType() == MFG_INTERNAL_ELEMENT) radii.push_back(f->GetTopCircleRadius());
    }
    std::sort(radii.begin(), radii.end());
    return radii;
  };
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user);
    ASSERT_EQ(CMfgProcess::LoadCompoundHoleTemplate("CBORE-CHAIN-1"), 1);
    if (user) {
      ASSERT_EQ(CMfgProcess::LoadCompoundHoleTemplate("MY_BORE"), 1);
    }
    TurnedBody part(bush);
    ASSERT_NE(part.body, 0);
    CMfgTurnFeatureMapper mapper;
    CMfgTurnFeatureMapper::Settings settings;
    settings.onlyUserHolesInBore = 1;
    mapper.SetSettings(settings);
    mapper.SetRegions(part.regions);
    Features out;
    int body = part.body, newBody = 0;
    ASSERT_EQ(mapper.Map(body, out.list, newBody, &part.context), 1);
    const std::vector<double> radii = innerRadii(out);
    if (user) {
      EXPECT_TRUE(radii.empty());
    } else {
      ASSERT_EQ(radii.size(), 2u);
      EXPECT_NEAR(radii[0], 0.005, 1e-6);
      EXPECT_NEAR(radii[1], 0.008, 1e-6);
    }
    // The outside is turned either way.
    std::vector<CMfgObject*> all;
    Features::Collect(out.list, all);
    int outside = 0;
    for (CMfgObject* o : all) {
      auto* f = dynamic_cast<CMfgTurnFeature*>(o);
      outside += f && f->GetType() == MFG_EXTERNAL_ELEMENT ? 1 : 0;
    }
    EXPECT_EQ(outside, 1);
    std::vector<std::string> expected{"CBORE-CHAIN-1"};
    if (user) expected.push_back("MY_BORE");
    std::vector<std::string> now = loaded();
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected);
    (void)CMfgProcess::UnloadCompoundHoleTemplate("CBORE-CHAIN-1");
    (void)CMfgProcess::UnloadCompoundHoleTemplate("MY_BORE");
  }
}

TEST_F(TurnFeatureMapper, HostStopAtARegionHandsNothingBack) {
  TurnedBody first(SteppedShaft());
  TurnedBody second(SteppedShaft());
  CMfgList<CMfgMillTurnRegion*> regions;
  regions.AddTail(&first.region);
  regions.AddTail(&second.region);
  CMfgTurnFeatureMapper mapper;
  mapper.SetRegions(regions);
  turnAnswerAt = 1;
  Features out;
  int body = first.body, newBody = 0;
  EXPECT_EQ(mapper.Map(body, out.list, newBody, &first.context), 0);
  EXPECT_TRUE(out.list.IsEmpty());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 25), 2);
}

// The recogniser hears of a groove limit only while its check is on, and otherwise keeps
// its own default; the switches and the profile definitions pass as they are.
TEST(TurnFeatureSettings, GrooveLimitsReachTheRecogniserOnlyWithTheirCheck) {
  const TfrTurnControls defaults;
  CMfgTurnFeatureMapper::Settings settings;
  settings.grooveMaxBaseWidthOD = 0.004;  // no check
  settings.veeGrooveMaxAngle = 30.0;      // no check
  settings.grooveMaxBaseWidthIDCheck = 1;
  settings.grooveMaxBaseWidthID = 0.003;
  settings.grooveLeadAngleCheck = 1;
  settings.grooveLeadAngle = 5.0;
  settings.dovetailGrooves = 1;
  TfrTurnControls options;
  CMfgTurnFeatureMapper::FillTurnControls(settings, options);
  EXPECT_EQ(options.grooveMaxBaseWidthODCheck, 0);
  EXPECT_EQ(options.grooveMaxBaseWidthOD, defaults.grooveMaxBaseWidthOD);
  EXPECT_EQ(options.veeGrooveMaxAngle, defaults.veeGrooveMaxAngle);
  EXPECT_EQ(options.grooveMaxBaseWidthIDCheck, 1);
  EXPECT_EQ(options.grooveMaxBaseWidthID, 0.003);
  EXPECT_EQ(options.grooveLeadAngleCheck, 1);
  EXPECT_EQ(options.grooveLeadAngle, 5.0);
  EXPECT_EQ(options.doveTailGrooveRecognition, 1);
  EXPECT_EQ(options.GetProfileDefinitionPath(), nullptr);
  settings.profileDefinitions = "shop.tpd";
  CMfgTurnFeatureMapper::FillTurnControls(settings, options);
  ASSERT_NE(options.GetProfileDefinitionPath(), nullptr);
  EXPECT_STREQ(options.GetProfileDefinitionPath(), "shop.tpd");
}

// Three shaft steps along +z, handed over out of order: ascending, descending, and a mode
// that names no order leaves the list alone.
TEST(TurnFeatureOrder, SortFeatureListByModeAlongTheAxis) {
  const double axis[3] = {0.0, 0.0, 1.0}, origin[3] = {0.0, 0.0, 0.0};
  std::vector<std::unique_ptr<CMfgTurnFeature>> owned;
  auto step = [&](double from, double to) {
    CMfgFeature* made = CMfgFeatureFactory().CreateFeature(MFG_EXTERNAL_ELEMENT, nullptr);
    owned.emplace_back(dynamic_cast<CMfgTurnFeature*>(made));
    CMfgTurnFeature* f = owned.back().get();
    const double s[3] = {0.01, 0.0, from}, e[3] = {0.01, 0.0, to};
    AFRList<FRProfileSegment*> profile;
    profile.add(new FRProfileSegment(0, s, e));
    f->SetProfile(profile);
    f->SetTurnAxis(axis);
    f->SetTurnAxisRefPosition(origin);
    return static_cast<CMfgObject*>(f);
  };
  CMfgObject* low = step(0.0, 0.01);
  CMfgObject* mid = step(0.02, 0.03);
  CMfgObject* high = step(0.04, 0.05);
  auto listed = [](const CMfgList<CMfgObject*>& list) {
    std::vector<CMfgObject*> out;
    auto pos = list.GetHeadPosition();
    while (pos) out.push_back(list.GetNext(pos));
    return out;
  };
  const struct {
    int mode;
    std::vector<CMfgObject*> expected;
  } cases[] = {{0, {low, mid, high}}, {1, {high, mid, low}}, {2, {mid, high, low}}};
  for (const auto& c : cases) {
    CMfgList<CMfgObject*> list;
    list.AddTail(mid);
    list.AddTail(high);
    list.AddTail(low);
    CMfgTurnFeatureMapper::SortFeatureList(list, c.mode);
    EXPECT_EQ(listed(list), c.expected) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace fr::mappers_test
