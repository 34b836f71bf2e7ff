// The turning driver on turned parts: the region's turn body, the groove run through it, the
// wrapped features and their faces mapped back to the part; the turn body through the
// recogniser.

#include "GrooveTestSupport.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/TfrCallBack.h"
#include "turn/TfrFeature.h"
#include "turn/TfrProfileUtils.h"
#include "turn/TfrTurnRecogniser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace fr::turn_test {
namespace {

// A part of one region about the X axis, the way the turn feature mapper hands over a body
// of its own: all its faces, index 0, an end region, one region.
struct Part {
  explicit Part(const TurnSection& section)
      : body(fixtures::makeTurnedPart(section)), region(ListOf(FacesOf(body)), 1) {
    const double axis[3] = {1.0, 0.0, 0.0}, origin[3] = {0.0, 0.0, 0.0};
    region.SetAxis(axis);
    region.SetReferencePosition(origin);
    region.SetRegionIndex(0);
    region.SetRegionCount(1);
  }
  MOD_BODY body;
  TfrRegion region;
};

// A run of a driver with the library installed; the features, the driver and the bodies it
// leaves in the model go with the run.
struct DriverRun {
  DriverRun(Part& part, TfrTurnOptions* options,
            TfrCallBack callback = &AafrGrooveSignatureCallback) {
    TfrCallBackScope scope;
    scope.Install(callback);
    result = driver.Run(part.body.data(), &part.region, features, options);
    scope.Restore();
  }
  ~DriverRun() {
    for (int i = 0; i < features.num_entry(); ++i) delete features[i];
    MOD_BODY b;
    driver.GetTurnBody(b);
    if (!b.isNULL()) (void)b.delete_body();
    driver.GetTurnSheetBody(b);
    if (!b.isNULL()) (void)b.delete_body();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < features.num_entry(); ++i) out.push_back(features[i]->GetName());
    return out;
  }
  TfrFeature* Named(const char* name) const {
    for (int i = 0; i < features.num_entry(); ++i) {
      if (std::strcmp(features[i]->GetName(), name) == 0) return features[i];
    }
    return nullptr;
  }
  TfrTurnRecogniser driver;
  AFRList<TfrFeature*> features;
  int result = -1;
};

int StopAtSides(unsigned code, AFR_Lin_List* data) {
  return code == 13 ? 0 : AafrGrooveSignatureCallback(code, data);
}

// The working copy of the part a recogniser made.
void DeleteWork(const AafrGrooveRecogniser& recogniser) {
  MOD_BODY work = recogniser.GetBody();
  if (!work.isNULL()) (void)work.delete_body();
}

bool Contains(const std::vector<int>& tags, int tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

class Driver : public TurnTest {};

TEST_F(Driver, RegionsWithoutATurnedOutsideGiveNoRun) {
  TfrTurnRecogniser driver;
  AFRList<TfrFeature*> features;
  EXPECT_EQ(driver.Run(0, nullptr, features, nullptr), 0);
  EXPECT_EQ(driver.GetGrooveRecogniser(), nullptr);

  // A region of the bore alone: its only revolved face looks at the axis.
  Part part(BoredShaft());
  AFRList<int> bore;
  for (int face : FacesOf(part.body)) {
    if (TfrGetFaceRadialSide(MOD_FACE(face), FRPosition(), FRXAxis) == 2) {
      bore.add(face);
    }
  }
  ASSERT_EQ(bore.num_entry(), 1);
  part.region.faces = bore;
  EXPECT_EQ(driver.HasOuterCoaxialFace(&part.region), 0);
  EXPECT_EQ(driver.Run(part.body.data(), &part.region, features, nullptr), 0);
  AFRList<FRProfileSegment*> profile;
  driver.GetTurnProfile(profile);
  EXPECT_EQ(profile.num_entry(), 0);
  EXPECT_EQ(features.num_entry(), 0);
}

TEST_F(Driver, GroovesOfATurnedPartMappedBackToItsFaces) {
  Part part(NestedGrooveShaft());
  const int before = SessionBodies();
  {
    DriverRun run(part, nullptr);
    ASSERT_EQ(run.result, 1);
    const std::vector<int> partFaces = FacesOf(part.body);

    // The turn body and its sheet stay in the model; the sheet's outline is the profile.
    MOD_BODY turnBody, sheet;
    run.driver.GetTurnBody(turnBody);
    run.driver.GetTurnSheetBody(sheet);
    ASSERT_FALSE(turnBody.isNULL());
    ASSERT_FALSE(sheet.isNULL());
    AFRList<FRProfileSegment*> profile;
    run.driver.GetTurnProfile(profile);
    // The nested groove's section: two ends, the axis, four floors and walls each side.
    EXPECT_EQ(profile.num_entry(), 12);
    DeleteFRProfile(profile);
    FRMap<int, int> map;
    run.driver.GetFaceMap(map);
    EXPECT_EQ(map.GetCount(), static_cast<int>(FacesOf(turnBody).size()));

    // Both grooves, the inner one linked to the listed wrapper of the outer one.
    TfrFeature* outer = nullptr;
    TfrFeature* inner = nullptr;
    for (int i = 0; i < run.features.num_entry(); ++i) {
      if (std::string(run.features[i]->GetName()) != "OD Square Groove") continue;
      double dims[6], direction[3];
      ASSERT_EQ(run.features[i]->GetDimensions(direction, dims), 1);
      (dims[0] > 0.004 ? outer : inner) = run.features[i];
    }
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    TfrFeature* parent = nullptr;
    inner->GetParent(parent);
    EXPECT_EQ(parent, outer);
    outer->GetParent(parent);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(outer->GetCategory(), 0);
    EXPECT_EQ(outer->GetGrooveType(), 0);

    // Every edge of a groove names a face of the part, but the outer groove's floor: it
    // bridges the inner groove and is no face of the part. Every edge element names a face.
    for (TfrFeature* f : {outer, inner}) {
      AafrFeature* groove = nullptr;
      f->GetGroove(groove);
      ASSERT_EQ(groove->GetNumEdges(), 3);
      for (int i = 0; i < groove->GetNumEdges(); ++i) {
        const MOD_FACE face = groove->GetEdge(i)->GetFace();
        if (f == outer && i == 1) {
          EXPECT_TRUE(face.isNULL());
        } else {
          EXPECT_TRUE(Contains(partFaces, face.data())) << i;
        }
      }
      AFRList<TfrEdgeElement*> elements;
      groove->GetEdgeElements(elements);
      EXPECT_GT(elements.num_entry(), 0);
      for (int i = 0; i < elements.num_entry(); ++i) {
        EXPECT_TRUE(Contains(partFaces, elements[i]->GetPartFace().data())) << i;
      }
    }
    // The sides come too: the outer diameter and both ends at least.
    int sides = 0;
    for (int i = 0; i < run.features.num_entry(); ++i) sides += run.features[i]->GetCategory() == 1;
    EXPECT_GE(sides, 3);
  }
  // The recogniser and its working copy went with the driver; the features with the run.
  EXPECT_EQ(SessionBodies(), before);
}

TEST_F(Driver, StagesAndOptions) {
  Part part(SquareGrooveShaft());
  {
    // No stage: only user profiles would come, and there is no definition file.
    TfrTurnOptions options;
    options.regionStage = options.matchStage = options.sideStage = 0;
    DriverRun run(part, &options);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.features.num_entry(), 0);
  }
  {
    // A width without its check flag is not a limit; one with it refuses the 5 mm groove.
    TfrTurnOptions options;
    options.grooveMaxBaseWidth = 0.001;
    DriverRun run(part, &options);
    EXPECT_EQ(run.driver.GetGrooveRecogniser()->GetControls()->grooveMaxBaseWidthCheck, 0);
    EXPECT_EQ(run.driver.GetGrooveRecogniser()->GetControls()->grooveMaxBaseWidth, 0.0);
    EXPECT_NE(run.Named("OD Square Groove"), nullptr);
    TfrTurnOptions limited;
    limited.SetGrooveMaxBaseWidthCheck(0.001);
    DriverRun refused(part, &limited);
    EXPECT_EQ(refused.driver.GetGrooveRecogniser()->GetControls()->grooveMaxBaseWidthCheck, 1);
    EXPECT_EQ(refused.Named("OD Square Groove"), nullptr);
  }
  {
    // A host stop in the side pass fails the run: nothing reaches the list, the run counts.
    DriverRun run(part, nullptr, &StopAtSides);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.features.num_entry(), 0);
  }
}

TEST_F(Driver, FeaturesAreAppendedToTheCallersList) {
  Part part(SquareGrooveShaft());
  DriverRun first(part, nullptr);
  const int count = first.features.num_entry();
  ASSERT_GT(count, 0);
  TfrFeature* earlier = first.features[0];
  TfrTurnRecogniser second;
  TfrCallBackScope scope;
  scope.Install(&AafrGrooveSignatureCallback);
  EXPECT_EQ(second.Run(part.body.data(), &part.region, first.features, nullptr), 1);
  scope.Restore();
  EXPECT_EQ(first.features.num_entry(), 2 * count);
  EXPECT_EQ(first.features[0], earlier);
  // The second driver's features go before it does, its bodies with the first run's.
  for (int i = count; i < first.features.num_entry(); ++i) delete first.features[i];
  while (first.features.num_entry() > count) (void)first.features.pop();
  MOD_BODY b;
  second.GetTurnBody(b);
  (void)b.delete_body();
  second.GetTurnSheetBody(b);
  (void)b.delete_body();
}

TEST_F(Driver, OptionsRecord) {
  TfrTurnOptions options;
  EXPECT_EQ(options.GetProfileDefinitionPath(), nullptr);
  options.SetProfileDefinitionPath("grooves.def");
  EXPECT_STREQ(options.GetProfileDefinitionPath(), "grooves.def");
  options.SetProfileDefinitionPath(nullptr);
  EXPECT_EQ(options.GetProfileDefinitionPath(), nullptr);
  AFRList<int> faces;
  faces.push(3);
  faces.push(5);
  faces.push(3);
  options.SetExcludedFaces(faces);
  AFRList<int> out;
  out.push(9);
  options.GetExcludedFaces(out);
  EXPECT_EQ(TagsOf(out), (std::vector<int>{3, 5}));
  options.SetGrooveLeadAngleCheck(30.0);
  EXPECT_EQ(options.grooveLeadAngleCheck, 1);
  EXPECT_EQ(options.grooveLeadAngle, 30.0);
}

TEST_F(Driver, GlobalSlot) {
  EXPECT_EQ(TfrTurnRecogniser::GetGlobal(), nullptr);
  TfrTurnRecogniser* first = TfrTurnRecogniser::CreateGlobal();
  TfrTurnRecogniser* second = TfrTurnRecogniser::CreateGlobal();
  EXPECT_EQ(TfrTurnRecogniser::GetGlobal(), second);
  TfrTurnRecogniser::DeleteGlobal();
  EXPECT_EQ(TfrTurnRecogniser::GetGlobal(), nullptr);
  delete first;
}

// ---- The turn body through the recogniser ----

int StopAt26(unsigned code, AFR_Lin_List*) { return code == 26 ? 0 : 1; }

TEST_F(Driver, TurnBodyThroughTheRecogniser) {
  const MOD_BODY part(fixtures::makeTurnedPart(ChamferFilletShaft()));
  const std::vector<int> partFaces = FacesOf(part);
  const int before = SessionBodies();
  {
    AafrGrooveRecogniser recogniser(part);
    MOD_BODY out;
    // Off the axis point: the face route places the builder on the turning face's own axis.
    ASSERT_EQ(recogniser.ComputeTurnBody(FRPosition(0.03, 0, 0), FRXAxis, out, nullptr, nullptr,
                                         TurnBodyOptions()),
              1);
    ASSERT_FALSE(out.isNULL());
    FRMap<int, int> map;
    recogniser.GetFaceMap(map);
    EXPECT_EQ(map.GetCount(), static_cast<int>(FacesOf(out).size()));
    auto at = map.GetStartPosition();
    while (at) {
      int turnFace = 0, partFace = 0;
      map.GetNextAssoc(at, turnFace, partFace);
      EXPECT_TRUE(Contains(partFaces, partFace));
      EXPECT_EQ(MOD_FACE(turnFace).body().data(), out.data());
    }
    // The sheet copy is the caller's; the recogniser keeps its own.
    MOD_BODY copy = recogniser.GetTurnBodyCopy();
    ASSERT_FALSE(copy.isNULL());
    EXPECT_EQ(FacesOf(copy).size(), 1u);
    AFRList<FRProfileSegment*> segments;
    recogniser.GetTurnProfileCopy(segments);
    // One segment for each edge of the sheet's outline but the one along the axis.
    int offAxis = 0;
    MODENT_LIST edges;
    (void)copy.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const FRPosition m = MOD_EDGE(edges.get(i)).mid_pos();
      offAxis += std::hypot(m.y(), m.z()) > 1e-6;
    }
    EXPECT_EQ(segments.num_entry(), offAxis);
    DeleteFRProfile(segments);
    (void)copy.delete_body();
    (void)out.delete_body();
    DeleteWork(recogniser);
  }
  EXPECT_EQ(SessionBodies(), before);
  {
    // A stop at the last checkpoint: nothing handed out, nothing left behind.
    TfrCallBackScope scope;
    scope.Install(&StopAt26);
    AafrGrooveRecogniser recogniser(part);
    MOD_BODY out;
    EXPECT_EQ(
        recogniser.ComputeTurnBody(FRPosition(), FRXAxis, out, nullptr, nullptr, TurnBodyOptions()),
        0);
    EXPECT_TRUE(out.isNULL());
    DeleteWork(recogniser);
    scope.Restore();
  }
  EXPECT_EQ(SessionBodies(), before);
  {
    // Faces none of which is turned about the axis: no turning face, no turn body.
    AafrGrooveRecogniser recogniser(part);
    AFRList<int> planes;
    for (int face : partFaces) {
      if (MOD_FACE(face).analytic_type() == mil_surf_plane) planes.add(face);
    }
    MOD_BODY out;
    EXPECT_EQ(
        recogniser.ComputeTurnBody(FRPosition(), FRXAxis, out, &planes, nullptr, TurnBodyOptions()),
        0);
    EXPECT_TRUE(out.isNULL());
    DeleteWork(recogniser);
  }
  EXPECT_EQ(SessionBodies(), before);
}

}  // namespace
}  // namespace fr::turn_test
