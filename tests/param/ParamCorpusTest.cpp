// Pockets and through passages of the MFCAD blocks (10 mm cubes): each feature's faces are
// those its labels name, and the expected depths and profile areas are read off those faces
// (their boxes, the floor's area, the area the passages take out of the block's faces). A
// separate binary, labelled "corpus".

#include "ParamTestSupport.h"

#include "base/geometry/FRConstants.h"
#include "fixtures/CorpusLabels.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRPocketParameterizer.h"
#include "param/sweep/GFCSweepRecognizer.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace fr::param_test {
namespace {

// Label classes of the MFCAD set.
constexpr int kTriangularThroughSlot = 1, kRectangularPassage = 2, kRectangularBlindSlot = 10,
              kRectangularPocket = 11, kStock = 15;

// Both members hold kernel tags, which mean something only within the session that received the
// part, so each case builds a new Part after its session reset.
struct Part {
  MOD_BODY body;
  std::map<int, int> classOf;  // face tag to label class
};

// Answers false for an empty root, a failed receive or a file that does not hold exactly one part.
// The callers turn false into a skip, so true has to mean that classOf holds every face of the
// body.
bool Load(const std::string& name, Part& part) {
  const std::string root = FR_CORPUS_DIR;
  if (root.empty()) return false;
  const std::string base = root + "/mfcad/" + name;
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_PART_receive((base + ".step").c_str(), nullptr, &n, &parts) != 0 || n != 1) {
    PK_MEMORY_free(parts);
    return false;
  }
  // The tag is copied into the handle before the array is freed; freeing the array releases only
  // the list, not the part it names.
  part.body = MOD_BODY(parts[0]);
  PK_MEMORY_free(parts);
  const std::map<std::string, int> labels =
      fixtures::readFaceLabels(base + ".labels.json").classByFaceName;
  MODENT_LIST faces;
  (void)part.body.all_faces(faces);
  // The face names stored in the kernel are the link between the STEP faces and the JSON labels. A
  // face without a label fails the test but is still recorded as stock, so later loops over
  // classOf miss no face.
  for (int i = 0; i < faces.num_ents(); ++i) {
    char* faceName = nullptr;
    EXPECT_EQ(FR_KERNEL_ask_face_name(faces.get(i), &faceName), 0);
    const auto found = labels.find(faceName ? faceName : "");
    PK_MEMORY_free(faceName);
    EXPECT_NE(found, labels.end());
    part.classOf[faces.get(i)] = found == labels.end() ? kStock : found->second;
  }
  return true;
}

// One face list per edge-connected group of the faces of the class.
std::vector<std::vector<int>> Features(const Part& part, int cls) {
  AFRList<int> faces;
  for (const auto& [face, c] : part.classOf) {
    if (c == cls) faces.push(face);
  }
  AFRList<FRRegion*> regions;
  (void)CreateRegions(faces, regions);
  std::vector<std::vector<int>> out;
  // The tags are copied out here because the regions are deleted before returning.
  for (int i = 0; i < regions.num_entry(); ++i) out.push_back(TagsOf(regions[i]->GetFaces()));
  DeleteRegions(regions);
  return out;
}

bool Adjacent(int a, int b) {
  int convex = 0;
  return MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex) == 1;
}

// The coordinate axis a unit vector runs along (-1 when none).
int AxisOf(const FRVector& v) {
  // The sign is ignored, so (0, 0, -1) gives 2 just as (0, 0, 1) does, while (0.6, 0, 0.8) gives
  // -1. Callers check for -1 before using the result as an index.
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(std::fabs(v[i]) - 1.0) < 1e-9) return i;
  }
  return -1;
}

// The list must not be empty, as the first face seeds the box.
FRBox UnionBox(const std::vector<int>& faces) {
  FRBox box = MOD_FACE(faces[0]).get_box();
  for (const int f : faces) box |= MOD_FACE(f).get_box();
  return box;
}

class MfcadCorpus : public ParamTest {};

TEST_F(MfcadCorpus, ClosedPocketsDepthAndProfileArea) {
  struct Case {
    const char* part;
    int cls;
    size_t features;
  };
  const Case cases[] = {{"10-10-19", kRectangularBlindSlot, 2}, {"11-11-19", kRectangularPocket, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // The fixture resets the session once per test; this clears out the previous case's part as
    // well.
    ASSERT_EQ(PK_SESSION_reset(), 0);
    Part part;
    // A skip leaves the whole test, so the cases after this one are not run either.
    if (!Load(c.part, part)) GTEST_SKIP() << "corpus not found";
    const std::vector<std::vector<int>> features = Features(part, c.cls);
    ASSERT_EQ(features.size(), c.features);
    for (const std::vector<int>& faces : features) {
      // The floor borders every other face of the pocket; the opening's faces border the walls.
      int floor = 0;
      std::vector<int> walls;
      for (const int f : faces) {
        int borders = 0;
        // In a pocket of a floor and four walls the floor borders 4 = 5 - 1 faces, while a wall
        // borders the floor and two neighbours, 3 in all, and goes to the walls. This relies on no
        // wall touching all the others.
        for (const int g : faces) borders += g != f && Adjacent(f, g) ? 1 : 0;
        if (borders == static_cast<int>(faces.size()) - 1) {
          floor = f;
        } else {
          walls.push_back(f);
        }
      }
      ASSERT_NE(floor, 0);
      AFRList<int> opening;
      for (const auto& [face, cls] : part.classOf) {
        if (cls != kStock) continue;
        for (const int w : walls) {
          if (Adjacent(face, w)) opening.add(face);
        }
      }
      FRUtilPocketFeature roles;
      roles.SetCreatedShellFaces(ListOf(walls));
      roles.SetCreatedEndFaces(ListOf({floor}));
      roles.SetSharedEndFaces(opening);

      const FRUnitVector floorNormal = MOD_FACE(floor).planar_normal();
      const int axisIndex = AxisOf(floorNormal);
      ASSERT_GE(axisIndex, 0);
      const FRBox box = UnionBox(faces);
      // The pocket runs along a coordinate axis, so the extent of its faces' box on that axis is
      // its depth, obtained without the parameterizer under test.
      const double expectedDepth = box.high()[axisIndex] - box.low()[axisIndex];

      FRPocketParameterizer parameterizer;
      FRUnitVector axis;
      ASSERT_EQ(parameterizer.GetPocketAxis(&roles, &axis), 1);
      // The floor's normal points out of the material towards the opening and the pocket axis
      // points the other way: a floor facing +z gives the axis (0, 0, -1).
      EXPECT_TRUE(axis == -floorNormal);
      double depth = 0.0;
      FRPosition top, bottom;
      ASSERT_EQ(parameterizer.GetPocketDepth(&roles, axis, depth, &top, &bottom), 1);
      EXPECT_NEAR(depth, expectedDepth, 1e-7);
      FRPocketTaperInfo taper;
      ASSERT_EQ(parameterizer.GetPocketTaperInfo(&roles, axis, &taper), 1);
      EXPECT_EQ(taper.IsUniformDraft(), 1);
      EXPECT_NEAR(taper.GetUniformDraftAngle(), 0.0, 1e-6);

      // Straight walls: the profile halfway down is the floor's outline.
      MOD_BODY sheet;
      FRMap<int, int> edgeFaces;
      ASSERT_EQ(parameterizer.CreateProfileSheetBody(&roles, (top + bottom) * 0.5, axis, sheet,
                                                     edgeFaces, 0),
                1);
      // Lengths are in metres, so 1e-10 here is 1e-4 square millimetres.
      EXPECT_NEAR(SheetArea(sheet), MOD_FACE(floor).area(), 1e-10);
      // One entry per wall shows that each wall was cut by the section and gave a single edge.
      EXPECT_EQ(edgeFaces.GetCount(), static_cast<int>(walls.size()));
      (void)sheet.delete_body();
    }
  }
}

TEST_F(MfcadCorpus, ThroughPassagesAreSweptAcrossTheBlock) {
  struct Case {
    const char* part;
    int cls;
    size_t features;
  };
  const Case cases[] = {{"1-1-19", kTriangularThroughSlot, 2}, {"2-2-19", kRectangularPassage, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    Part part;
    if (!Load(c.part, part)) GTEST_SKIP() << "corpus not found";
    const FRBox block = part.body.get_box();
    const std::vector<std::vector<int>> features = Features(part, c.cls);
    ASSERT_EQ(features.size(), c.features);
    // Profile areas summed by the axis the passages run along.
    std::map<int, double> areaAlong;
    for (const std::vector<int>& faces : features) {
      GFCSweepFeature* feature = nullptr;
      const FROutcome outcome = GFCRecognizeSweepFeature(ListOf(faces), feature, nullptr);
      ASSERT_TRUE(outcome.IsOk());
      ASSERT_EQ(feature->GetSketches().num_entry(), 1);
      const FRPosition start(feature->GetStartPosition()), end(feature->GetEndPosition());
      const int axisIndex = AxisOf(normalise(end - start));
      ASSERT_GE(axisIndex, 0);
      // A passage that goes right through is as long as the block is on that axis, 0.010 for a 10
      // mm cube.
      EXPECT_NEAR(start.distance(end), block.high()[axisIndex] - block.low()[axisIndex], 1e-7);
      // SheetArea gives -1 for a body it cannot measure, so without this check two missing
      // profiles would agree with each other.
      for (const int profile : {feature->GetStartProfile(), feature->GetEndProfile()}) {
        ASSERT_NE(profile, 0);
      }
      const double area = SheetArea(MOD_BODY(feature->GetStartProfile()));
      EXPECT_NEAR(SheetArea(MOD_BODY(feature->GetEndProfile())), area, 1e-10);
      areaAlong[axisIndex] += area;
      // Comes last because the positions and profiles used above are read from the feature.
      GFCDeleteSweepFeatureAndEntities(feature);
    }
    // What the passages take out of the block's face at the far end of their axis.
    for (const auto& [axisIndex, area] : areaAlong) {
      // Only stock faces lying flat at the block's high end count. They are summed because a slot
      // can split that end into several faces.
      double faceArea = 0.0;
      for (const auto& [face, cls] : part.classOf) {
        if (cls == kStock && FlatAt(axisIndex, block.high()[axisIndex])(MOD_FACE(face).get_box())) {
          faceArea += MOD_FACE(face).area();
        }
      }
      double full = 1.0;
      for (int i = 0; i < 3; ++i) {
        if (i != axisIndex) full *= block.high()[i] - block.low()[i];
      }
      // A 10 x 10 mm end is 1e-4; if 9.4e-5 of it is left, the passages along this axis must add
      // up to 6e-6. The balance needs that end to be broken by these passages alone.
      EXPECT_NEAR(area, full - faceArea, 1e-10);
    }
  }
}

}  // namespace
}  // namespace fr::param_test
