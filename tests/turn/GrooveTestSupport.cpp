/*
 * Lays out half sections of turned parts and drives the groove recogniser over the solid made from
 * one of them. The sections written out here are rings of (x, radius) corners that start at the
 * right end, climb to the outside, run left to x = 0 and return along the axis or bore. A run goes
 * through profile, user profiles, regions, matching and sides in that order, since each stage
 * works on what the earlier ones left. The features it keeps are shared between the public lists
 * and one owning list, which the destructor empties.
 */
#include "GrooveTestSupport.h"

#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/TfrCallBack.h"

#include "base/geometry/FRTransf.h"

#include <cmath>
#include <cstring>

namespace fr::turn_test {

TurnSection PlainShaft() { return fixtures::shaftSection(kR, kL); }

TurnSection BoredShaft() { return {{kL, 0.008}, {kL, kR}, {0.0, kR}, {0.0, 0.008}}; }

// The floor lies at radius 0.02 - 0.003 = 0.017 and the width is 0.045 - 0.04 = 0.005.
TurnSection SquareGrooveShaft() { return fixtures::groovedShaftSection(kR, kL, {{0.04, 0.045, 0.003}}); }

TurnSection NestedGrooveShaft() {
  return {{kL, 0.0},     {kL, kR},         {0.045, kR},      {0.045, 0.017},
          {0.0435, 0.017}, {0.0435, 0.016}, {0.0415, 0.016}, {0.0415, 0.017},
          {0.04, 0.017},  {0.04, kR},       {0.0, kR},        {0.0, 0.0}};
}

TurnSection ObroundGrooveShaft() {
  // The last three numbers of a corner shape the step to the next corner as an arc: a sense and a
  // centre. Here the radius is 0.046 - 0.043 = 0.003, so the floor reaches down to 0.015 - 0.003 =
  // 0.012, a depth of 0.008.
  return {{kL, 0.0},   {kL, kR}, {0.046, kR}, {0.046, 0.015, -1, 0.043, 0.015},
          {0.04, 0.015}, {0.04, kR}, {0.0, kR},  {0.0, 0.0}};
}

TurnSection VeeGrooveShaft(double angle) {
  const double depth = 0.005;
  // Half the mouth width, from half the included angle: for 40 degrees, 0.005 * tan(20 degrees) is
  // about 0.00182, so the mouth is about 0.00364 wide.
  const double half = depth * std::tan(angle / 2.0 * 3.14159265358979323846 / 180.0);
  return {{kL, 0.0},           {kL, kR},  {0.043 + half, kR}, {0.043, kR - depth},
          {0.043 - half, kR}, {0.0, kR}, {0.0, 0.0}};
}

TurnSection RadiusGrooveShaft() {
  return {{kL, 0.0}, {kL, kR}, {0.045, kR, -1, 0.041, kR}, {0.037, kR}, {0.0, kR}, {0.0, 0.0}};
}

TurnSection StepGrooveShaft() {
  return {{kL, 0.0},       {kL, kR},        {0.05, kR},     {0.05, 0.015},
          {0.045, 0.015}, {0.045, 0.018}, {0.0, 0.018}, {0.0, 0.0}};
}

TurnSection FaceGrooveShaft() {
  return {{kL, 0.0},       {kL, 0.008},     {kL - 0.003, 0.008}, {kL - 0.003, 0.012},
          {kL, 0.012},     {kL, kR},        {0.0, kR},           {0.0, 0.0}};
}

TurnSection BoreGrooveShaft() {
  return {{kL, 0.008},    {kL, kR},       {0.0, kR},     {0.0, 0.008},
          {0.04, 0.008}, {0.04, 0.011}, {0.045, 0.011}, {0.045, 0.008}};
}

TurnSection ChamferFilletShaft() {
  // The fillet takes 0.001 off the flat floor, which leaves it 0.005 wide between walls 0.006
  // apart.
  return {{kL, 0.0},           {kL, kR - 0.001},  {kL - 0.001, kR},
          {0.046, kR},         {0.046, 0.017, -1, 0.045, 0.017},
          {0.045, 0.016},      {0.04, 0.016},     {0.04, kR},
          {0.0, kR},           {0.0, 0.0}};
}

TurnSection DoveTailShaft() {
  return {{kL, 0.0},     {kL, kR},        {0.045, kR},  {0.046, 0.016},
          {0.039, 0.016}, {0.04, kR},     {0.0, kR},    {0.0, 0.0}};
}

TurnSection DomedRing() {
  // Sense 1 bulges outward, where the grooves' arcs use -1. The radius is the distance from
  // (0.0955, 0.014) to (0.1, 0.008), 0.0075, hence the furthest x of 0.103.
  return {{0.1, 0.008, 1, 0.0955, 0.014}, {0.1, kR}, {0.0, kR}, {0.0, 0.008}};
}

TurnSection ChamferedGrooveShaft(bool mirrored) {
  if (!mirrored) {
    return {{kL, 0.0},      {kL, kR},         {0.045, kR},  {0.044, 0.019},
            {0.044, 0.016}, {0.040, 0.016},   {0.040, kR},  {0.0, kR},
            {0.0, 0.0}};
  }
  // The chamfer moves to the left shoulder, and the floor shifts to x 0.041..0.045 so that it
  // stays 0.004 wide.
  return {{kL, 0.0},      {kL, kR},       {0.045, kR},  {0.045, 0.016},
          {0.041, 0.016}, {0.041, 0.019}, {0.040, kR},  {0.0, kR},
          {0.0, 0.0}};
}

GrooveRun::GrooveRun(const TurnSection& section) { Run(section, Options()); }

GrooveRun::GrooveRun(const TurnSection& section, const Options& options) { Run(section, options); }

void GrooveRun::Run(const TurnSection& section, const Options& options) {
  part = MOD_BODY(fixtures::makeTurnedPart(section));
  // Without a part there is no recogniser either: placed stays false and both results stay -1, so
  // a test must check placed before it calls recogniser().
  if (part.isNULL()) return;
  if (options.spin != 0.0) (void)part.transform(GetRotateTransf(options.spin, FRXAxis));
  TfrCallBackScope scope;
  // A callback in the options wins over the library flag; with neither, nothing is installed and
  // only the generic rule can find grooves.
  if (options.callback) {
    scope.Install(options.callback);
  } else if (options.library) {
    scope.Install(&AafrGrooveSignatureCallback);
  }
  m_recogniser = std::make_unique<AafrGrooveRecogniser>(part);
  AafrGrooveRecogniser& r = *m_recogniser;
  placed = r.SetTurningAxis(FRPosition(0, 0, 0), FRXAxis, FRZAxis) == 1;
  if (placed) {
    AafrTurnControls& c = *r.GetControls();
    // The whole set is replaced, so a control the test left alone has its AafrTurnControls
    // default. This has to come before the profile is built and matched.
    c = options.controls;
    r.SetChamferTrimRatio(options.chamferTrimRatio);
    r.SetConcaveAngleForGrooveSignatures(options.concaveAngle);
    (void)r.BuildProfile();
    (void)r.PrepareProfile();
    AFR_Lin_List list;
    r.RecognizeUserProfiles(list);
    for (int i = 0; i < list.num_entry(); ++i) {
      userProfiles.push_back(static_cast<AafrFeature*>(list[i]));
      m_owned.push(list[i]);
    }
    AFR_Lin_List regionList, grooveList, sideList;
    if (options.regions) (void)r.FindGrooveRegions(regionList);
    for (int i = 0; i < regionList.num_entry(); ++i) {
      // Read now, because the region features are deleted right after matching.
      regionLengths.push_back(static_cast<AafrFeature*>(regionList[i])->GetRunLength());
    }
    if (options.match) matchResult = r.MatchGrooves(regionList, grooveList);
    for (int i = 0; i < regionList.num_entry(); ++i) {
      delete static_cast<AafrFeature*>(regionList[i]);
    }
    for (int i = 0; i < grooveList.num_entry(); ++i) {
      grooves.push_back(static_cast<AafrFeature*>(grooveList[i]));
      m_owned.push(grooveList[i]);
      // The side search is handed the accepted grooves at the front of its list and appends the
      // sides behind them.
      sideList.push(grooveList[i]);
    }
    if (options.sides) sidesResult = r.FindProfileSides(sideList);
    // Starting past the grooves keeps them out of the sides and stops m_owned from holding them
    // twice, which would delete them twice. With 2 grooves, the sides begin at index 2.
    for (int i = grooveList.num_entry(); i < sideList.num_entry(); ++i) {
      sides.push_back(static_cast<AafrFeature*>(sideList[i]));
      m_owned.push(sideList[i]);
    }
  }
  scope.Restore();
}

GrooveRun::~GrooveRun() {
  for (int i = 0; i < m_owned.num_entry(); ++i) delete static_cast<AafrFeature*>(m_owned[i]);
  MOD_BODY work;
  // The working copy's handle must be fetched while the recogniser exists; the body itself is
  // deleted once the recogniser is gone.
  if (m_recogniser) work = m_recogniser->GetBody();
  m_recogniser.reset();
  if (!work.isNULL()) (void)work.delete_body();
  if (!part.isNULL()) (void)part.delete_body();
}

std::vector<std::string> GrooveRun::GrooveNames() const {
  std::vector<std::string> names;
  for (const AafrFeature* g : grooves) names.push_back(g->GetName());
  return names;
}

AafrFeature* GrooveRun::Groove(const char* name) const {
  for (AafrFeature* g : grooves) {
    if (std::strcmp(g->GetName(), name) == 0) return g;
  }
  return nullptr;
}

AafrFeature* GrooveRun::Side(int type) const {
  for (AafrFeature* s : sides) {
    if (s->GetGrooveType() == type) return s;
  }
  return nullptr;
}

std::string RingText(const AafrProfile& profile) {
  std::string text;
  for (int i = 0; i < profile.GetNumEntities(); ++i) {
    const AafrEntity* e = profile.GetEntity(i);
    // EdgeOf gives null for a vertex, which sends it to the convexity branch. A plain shaft reads
    // "+C+E+G+A", four vertices and four edges.
    if (const AafrEdge* edge = fr::turn::EdgeOf(e)) {
      text += edge->GetLetter();
      if (edge->IsBlend()) text += '*';
    } else {
      text += e->GetConvex() ? '+' : '-';
    }
  }
  return text;
}

std::vector<double> Dimensions(const AafrFeature& groove) {
  FRUnitVector direction;
  double dims[6];
  (void)groove.GetDimensions(direction, dims);
  // The direction is needed only for the call and is dropped here.
  return std::vector<double>(dims, dims + 6);
}

}  // namespace fr::turn_test
