/*
 * Runs recognition, chaining and surgical suppression of blends on kernel bodies and checks the
 * results, so that a test supplies only a body and the numbers it expects. RecogniseAndChain fills
 * a ChainedBlends, whose destructor releases chains and features; the suppression helpers then
 * change the body in place and judge it by face count, volume and body check. Helpers built on
 * ASSERT macros return only from themselves, so their callers wrap them in ASSERT_NO_FATAL_FAILURE
 * to stop as well. The last part records the events sent to the host's callback.
 */
#include "BlendsTestSupport.h"

#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/MirrorFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fr::blends_test {

namespace {

// The sizes a machinist reads off a blend: a chamfer's width and its two angles (either
// way round), a fillet's radius, a variable fillet's end radii.
std::vector<double> SizesOf(const CflFeature& feature) {
  const CflGeom* geom = feature.GetGeom();
  // A feature without geometry fails every cast here, since dynamic_cast of null gives null, and
  // ends with the empty list.
  if (const auto* chamfer = dynamic_cast<const CflEdgeChamfer*>(geom)) {
    // Signs and order are dropped so that a chamfer and its mirror image compare equal: angles of
    // -0.8 and 0.3 come out as 0.3, 0.8.
    std::vector<double> angles = {std::fabs(chamfer->GetAngle1()), std::fabs(chamfer->GetAngle2())};
    std::sort(angles.begin(), angles.end());
    return {chamfer->GetWidth(), angles[0], angles[1]};
  }
  if (const auto* fillet = dynamic_cast<const CflConstEdgeFillet*>(geom)) {
    return {fillet->GetRadius()};
  }
  if (const auto* fillet = dynamic_cast<const CflVariableEdgeFillet*>(geom)) {
    const int n = fillet->GetNumSamples();
    if (n == 0) return {};
    // The samples may run from either end of the edge, so the two end radii are sorted; those in
    // between are not compared.
    std::vector<double> ends = {fillet->GetRadiusSamples()[0], fillet->GetRadiusSamples()[n - 1]};
    std::sort(ends.begin(), ends.end());
    return ends;
  }
  if (const auto* corner = dynamic_cast<const CflVertexFillet*>(geom)) return {corner->GetRadius()};
  return {};
}

// Each chain as the sorted faces of its features, the chains sorted; faces through `image`.
std::vector<std::vector<int>> ChainFaces(const AFRList<CflChain*>& chains,
                                         const std::map<int, int>& image) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < chains.num_entry(); ++i) {
    std::vector<int> faces;
    const AFRList<int> own = chains[i]->GetFeatureFaces();
    for (int k = 0; k < own.num_entry(); ++k) {
      // A face missing from the map keeps its own tag, so an empty map means no translation. With
      // 5 mapped to 25 and 7 to 21, a chain of faces 5 and 7 becomes 21, 25 after sorting.
      const auto it = image.find(own[k]);
      faces.push_back(it == image.end() ? own[k] : it->second);
    }
    std::sort(faces.begin(), faces.end());
    out.push_back(faces);
  }
  // Sorting inside each chain and then across chains leaves a result that does not depend on the
  // order of discovery.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

double VolumeOf(int body) {
  double amount = 0.0, mass = 0.0;
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &body, 0.999, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  // For a solid body the kernel's amount is its volume; the mass is not used.
  return amount;
}

bool Valid(int body) {
  PK_BODY_check_o_t options;
  // Starts at -1 so that a check that is refused and writes no count reads as not valid.
  int faults = -1;
  PK_check_fault_t* found = nullptr;
  EXPECT_EQ(PK_BODY_check(body, &options, &faults, &found), PK_ERROR_no_errors);
  PK_MEMORY_free(found);
  return faults == 0;
}

void BlendsTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  // The switch is set anew for each test, and ending any open session leaves the attribute kinds
  // undefined. A test or derived fixture that needs them calls CflInitializeSession after this.
  MILControls::setBodySenseFlag(1);
  ASSERT_TRUE(CflTerminateSession().ok());
}

void BlendsTest::TearDown() {
  // Features go while the session is still as the test left it. The outcome of the termination is
  // ignored because the next SetUp terminates again and asserts on it.
  CflDeleteFeatures(features);
  (void)CflTerminateSession();
}

CflFeature* FeatureOfFace(const AFRList<CflFeature*>& features, int face) {
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    // Null entries and features without data are passed over, and when two features share a face
    // the earlier one wins.
    if (feature && feature->GetFeatureData() && feature->GetFeatureData()->GetFace() == face) {
      return feature;
    }
  }
  return nullptr;
}

std::vector<int> FacesOf(const AFRList<CflFeature*>& features) {
  std::vector<int> faces;
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    // A 0 fills the place of a feature that is null or has no data, so that entry i still belongs
    // to features[i].
    faces.push_back(feature && feature->GetFeatureData() ? feature->GetFeatureData()->GetFace()
                                                         : 0);
  }
  return faces;
}

std::vector<int> ToVector(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

std::vector<int> FacesOfBody(int body) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(body, &n, &faces), PK_ERROR_no_errors);
  // The kernel's order is kept, because ExpectMirrorAlike pairs these faces with their images by
  // index. The kernel allocated the array, so it is copied and then handed back.
  std::vector<int> out(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

void MoveBody(int body, double x, double y, double z) {
  // A placement at the origin leaves the body exactly as it was made, with no transform run on it.
  if (x == 0 && y == 0 && z == 0) return;
  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{x, y, z}}, &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, move, 1e-7), PK_ERROR_no_errors);
}

ChainedBlends::~ChainedBlends() {
  // Chains are made from the features, so they are deleted before them.
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
}

void RecogniseAndChain(int body, ChainedBlends& into) {
  // If either step fails, whatever was already put into `into` is still released by its
  // destructor.
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, into.features).ok());
  ASSERT_TRUE(CflChainChamfils(into.features, into.chains).ok());
}

CflChain* LastChamferChain(const AFRList<CflChain*>& chains) {
  CflChain* chamfer = nullptr;
  for (int i = 0; i < chains.num_entry(); ++i) {
    // There is no early exit, so a later chamfer chain replaces an earlier one.
    if (chains[i]->GetFeatureType() == CflChamfer) chamfer = chains[i];
  }
  return chamfer;
}

void ExpectChainGoesBySurgery(int body, CflChain* chain, int faces, double sharp) {
  CflSmartSuppressor smart;
  EXPECT_EQ(smart.SmartSuppressChain(body, chain, CflSmartSuppressionControls()), 1);
  // A failure row of -1 means that surgery recorded no failure for this chain.
  EXPECT_EQ(smart.GetFailureRow(chain), -1);
  int count = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &count, nullptr), 0);
  EXPECT_EQ(count, faces);
  // The tolerance scales with the volume: for 4e-5 it is 4e-12.
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-7 * sharp);
  EXPECT_TRUE(fixtures::isValid(body));
}

void ExpectLastChamferGoesBySurgery(int body, int faces, double sharp) {
  ASSERT_NE(body, 0);
  ASSERT_TRUE(fixtures::isValid(body));
  // Owns the chain handed to the surgery below, so it has to live until that call is done.
  ChainedBlends blends;
  ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, blends));
  CflChain* chamfer = LastChamferChain(blends.chains);
  ASSERT_NE(chamfer, nullptr);
  ExpectChainGoesBySurgery(body, chamfer, faces, sharp);
}

void ExpectMirrorAlike(int body, ChainedBlends& found) {
  ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, found));
  const std::vector<int> faces = FacesOfBody(body);
  // Through a plane square to an axis, and through a slanted one off the origin.
  const double origin[3] = {0.0, 0.0, 0.0};
  const double offset[3] = {0.01, -0.02, 0.005};
  const double square[3] = {1.0, 0.0, 0.0};
  // Of unit length: 0.1296 + 0.2304 + 0.64 = 1.
  const double slanted[3] = {0.36, 0.48, 0.8};
  const struct {
    const char* id;
    const double* point;
    const double* normal;
  } kPlanes[] = {{"SquarePlane", origin, square}, {"SlantedPlane", offset, slanted}};
  for (const auto& plane : kPlanes) {
    SCOPED_TRACE(plane.id);
    const fixtures::MirroredBody mirror =
        fixtures::makeMirroredBody(body, faces, plane.point, plane.normal);
    ASSERT_NE(mirror.body, 0);
    ASSERT_TRUE(Valid(mirror.body));
    std::map<int, int> image;
    // mirror.faces follows the order of the list passed in, which makes the index the link between
    // a face and its image.
    for (size_t i = 0; i < faces.size(); ++i) image[faces[i]] = mirror.faces[i];

    ChainedBlends seen;
    ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(mirror.body, seen));
    // Equal counts here, with a twin required for each feature below, rule out extra blends on the
    // mirror.
    ASSERT_EQ(seen.features.num_entry(), found.features.num_entry());
    for (int i = 0; i < found.features.num_entry(); ++i) {
      const CflFeature& feature = *found.features[i];
      const int face = feature.GetFeatureData()->GetFace();
      SCOPED_TRACE(face);
      const CflFeature* twin = FeatureOfFace(seen.features, image[face]);
      ASSERT_NE(twin, nullptr);
      EXPECT_EQ(twin->GetType(), feature.GetType());
      // The -1 stands for no geometry, so two features without it match and one alone does not.
      EXPECT_EQ(twin->GetGeom() ? twin->GetGeom()->GetType() : -1,
                feature.GetGeom() ? feature.GetGeom()->GetType() : -1);
      const std::vector<double> sizes = SizesOf(feature);
      const std::vector<double> twinSizes = SizesOf(*twin);
      ASSERT_EQ(twinSizes.size(), sizes.size());
      for (size_t k = 0; k < sizes.size(); ++k) EXPECT_NEAR(twinSizes[k], sizes[k], 1e-9);
    }
    // The mirror's chains already use the mirror's tags and need no map; the original's are
    // translated through `image`.
    EXPECT_EQ(ChainFaces(seen.chains, {}), ChainFaces(found.chains, image));
  }
}

void ExpectSharpBySurgery(int body, int chains, int faces, double sharp) {
  ChainedBlends blends;
  ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, blends));
  AFRList<CflChain*>& found = blends.chains;
  ASSERT_EQ(found.num_entry(), chains);
  CflSmartSuppressor smart;
  // Passing in `smart` keeps its failure rows readable afterwards. IsSuppressed alone would not
  // tell surgery from face deletion.
  ASSERT_TRUE(CflSuppressAllChains(body, found, &smart).ok());
  for (int i = 0; i < found.num_entry(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(found[i]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(found[i]), -1);  // surgery, not face deletion
  }
  int count = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &count, nullptr), 0);
  EXPECT_EQ(count, faces);
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9);
  // Below 1 m^3 this relative bound is the tighter one: a volume of 4.45e-6 allows about 4.45e-15.
  // Above 1 m^3 the absolute bound takes over.
  EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9 * sharp);
  EXPECT_TRUE(fixtures::isValid(body));
}

}  // namespace fr::blends_test

#include "base/messages/FRNotificationHub.h"
#include "blends/CflMessages.h"

namespace fr::blends_test {

// The registration member is declared last, so events can arrive only once the rule and the event
// list exist, and they stop before either is destroyed.
RecordingCallback::RecordingCallback(Rule rule) : m_rule(std::move(rule)) {}

int RecordingCallback::Run(const FRCallBack& event) {
  void* data = event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr;
  // Recorded before the rule runs, so an event is kept even when the rule throws.
  events.emplace_back(event.GetCallBackCode(), data);
  return m_rule ? m_rule(event.GetCallBackCode(), data) : 1;
}

int CflCode(int row) { return FRCFLCallBack.MessageCode(row); }

BodyState StateOf(int body) {
  BodyState state;
  // A null array asks for the count alone. These are EXPECT checks, so one refusal still lets the
  // other readings be taken.
  EXPECT_EQ(PK_BODY_ask_faces(body, &state.faces, nullptr), PK_ERROR_no_errors);
  state.volume = VolumeOf(body);
  state.valid = Valid(body);
  return state;
}

}  // namespace fr::blends_test
