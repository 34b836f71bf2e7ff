#pragma once

// What the groove recogniser's tests share: the half sections of the turned parts they build
// (a shaft of radius 0.02 and length 0.1 about the X axis, with grooves, bores and ends of
// known dimensions), and a run of the recogniser's stages on such a part that keeps what it
// found until the test ends.

#include "TurnTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "fixtures/GrooveFixtures.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/TfrCallBack.h"

#include <memory>
#include <string>
#include <vector>

class AafrFeature;

namespace fr::turn_test {

// The shaft every section starts from (metres).
constexpr double kR = 0.02;
constexpr double kL = 0.1;

using fixtures::OdGroove;
using fixtures::TurnCorner;
using fixtures::TurnSection;

// The sections T1 to T15 (see each one's comment in the source for its dimensions).
TurnSection PlainShaft();                  // T1
TurnSection BoredShaft();                  // T2: bore radius 0.008
TurnSection SquareGrooveShaft();           // T3: x 0.04..0.045, depth 0.003
TurnSection NestedGrooveShaft();           // T4: T3 with x 0.0415..0.0435 a further 0.001 deep
TurnSection ObroundGrooveShaft();          // T5: walls x 0.04, 0.046 down to 0.015, half circle
TurnSection VeeGrooveShaft(double angle);  // T6: apex x 0.043, depth 0.005, included angle
TurnSection RadiusGrooveShaft();           // T7: half circle radius 0.004 about (0.041, R)
TurnSection StepGrooveShaft();     // T8: R right of x 0.05, 0.018 left of 0.045, floor 0.015
TurnSection FaceGrooveShaft();     // T9: right face, radii 0.008..0.012, 0.003 deep
TurnSection BoreGrooveShaft();     // T10: bore 0.008, groove x 0.04..0.045 to 0.011
TurnSection ChamferFilletShaft();  // T11: 1 mm chamfer at the right OD corner; groove
                                   // x 0.04..0.046, 0.004 deep, fillet r 0.001 in
                                   // its right floor corner
TurnSection DoveTailShaft();       // T12: mouth x 0.04..0.045, floor 0.039..0.046 at 0.016
TurnSection DomedRing();           // T13: bore 0.008, right end a bulge to x 0.103
TurnSection ChamferedGrooveShaft(bool mirrored);  // T15: user profile, chamfer at one shoulder

// A run of the recogniser's stages on a part with the signature library installed. The
// features found (user profiles, then grooves, then sides) and the recogniser live until
// the run is destroyed, which also deletes the part, the working copy and what it made.
class GrooveRun {
 public:
  struct Options {
    bool regions = true;
    bool match = true;
    bool sides = true;
    bool library = true;
    // Installed instead of the library when set.
    TfrCallBack callback = nullptr;
    AafrTurnControls controls;
    double chamferTrimRatio = 1.0;
    double concaveAngle = 0.0;
    // The part turned about its axis (radians) before the run: where its faces' seams lie.
    double spin = 0.0;
    // Only the profile: no regions, matching or sides.
    static Options ProfileOnly() {
      Options o;
      o.regions = o.match = o.sides = false;
      return o;
    }
  };
  explicit GrooveRun(const TurnSection& section);
  GrooveRun(const TurnSection& section, const Options& options);
  ~GrooveRun();
  GrooveRun(const GrooveRun&) = delete;
  GrooveRun& operator=(const GrooveRun&) = delete;

  bool placed = false;
  int matchResult = -1;
  int sidesResult = -1;
  AafrGrooveRecogniser& recogniser() { return *m_recogniser; }
  MOD_BODY part;
  std::vector<AafrFeature*> userProfiles;
  std::vector<AafrFeature*> grooves;
  std::vector<AafrFeature*> sides;
  // The regions' lengths as FindGrooveRegions left them, before matching.
  std::vector<int> regionLengths;

  // The grooves' names in the order they were accepted.
  std::vector<std::string> GrooveNames() const;
  // The first groove of that name; null when none.
  AafrFeature* Groove(const char* name) const;
  // The side of that type; null when none.
  AafrFeature* Side(int type) const;

 private:
  void Run(const TurnSection& section, const Options& options);

  std::unique_ptr<AafrGrooveRecogniser> m_recogniser;
  AFR_Lin_List m_owned;
};

// The letters and convexities of a profile ring from entity 0: "+" or "-" for a vertex, the
// letter of an edge, with "*" after a blend.
std::string RingText(const AafrProfile& profile);

// The groove's six dimensions in output order.
std::vector<double> Dimensions(const AafrFeature& groove);

}  // namespace fr::turn_test
