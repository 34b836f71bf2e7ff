// Sketches joined from segments and turned into sheets; feature, parameter and solid records.

#include "InteractiveTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "interactive/records/AFRSketch.h"
#include "interactive/records/EAFRFeature.h"
#include "interactive/volume/AFRExtrusionFeature.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fr::interactive_test {
namespace {

// Sketch points all lie in the plane z = 0, which is why the sheets below are asked for with the
// normal (0, 0, 1).
AFRVertex P(double x, double y) { return AFRVertex(x, y, 0.0); }

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using RecordsTest = InteractiveTest;

TEST_F(RecordsTest, SketchesJoinReverseAndClose) {
  // A full circle closes a sketch at once; a speck of a circle does not.
  const AFRSketch circle(AFRCircle(P(1, 0), P(0, 0), P(1, 0), 1.0));
  EXPECT_TRUE(circle.IsClosed());
  AFRLine extra(P(1, 0), P(2, 0));
  AFRSketch full(circle);
  // The line starts at (1, 0), exactly where the circle ends, so the refusal comes from the sketch
  // being closed and not from a gap.
  EXPECT_FALSE(full.AddSegment(extra));
  EXPECT_EQ(full.GetCount(), 1);
  const AFRSketch speck(AFRCircle(P(1e-5, 0), P(0, 0), P(1e-5, 0), 1e-5));
  EXPECT_FALSE(speck.IsClosed());

  // A triangle given with its second side backwards: the side is turned round, and the
  // third side closes the sketch, which then takes nothing more.
  AFRSketch triangle(AFRLine(P(0, 0), P(1, 0)));
  AFRLine backwards(P(0, 1), P(1, 0));
  ASSERT_TRUE(triangle.AddSegment(backwards));
  const AFRSegment* second = triangle.GetFirstSegment()->GetNext();
  ASSERT_NE(second, nullptr);
  // The side was given as (0, 1) to (1, 0); starting at (1, 0) proves it was reversed, which
  // leaves (0, 1) as the free end for the closing side.
  EXPECT_TRUE(second->GetStartVertex().IsEqual(P(1, 0)));
  AFRLine apart(P(5, 5), P(6, 6));
  // Neither end touches the free end (0, 1). The refusal must leave the sketch as it was, since
  // the closing side is still accepted next and the count comes to 3.
  EXPECT_FALSE(triangle.AddSegment(apart));
  AFRLine closing(P(0, 1), P(0, 0));
  ASSERT_TRUE(triangle.AddSegment(closing));
  EXPECT_TRUE(triangle.IsClosed());
  EXPECT_EQ(triangle.GetCount(), 3);
  EXPECT_FALSE(triangle.AddSegment(closing));

  const AFRSketch copy(triangle);
  EXPECT_TRUE(copy.IsClosed());
  EXPECT_EQ(copy.GetCount(), 3);
  // Stepping back from the first side reaches the last, whose next must be the copy's own first
  // side; links still pointing into the original triangle would fail here.
  EXPECT_EQ(copy.GetFirstSegment()->GetPrevious()->GetNext(), copy.GetFirstSegment());
  const AFRSketch circleCopy(circle);
  EXPECT_EQ(circleCopy.GetCount(), 1);
  EXPECT_EQ(circleCopy.GetFirstSegment()->GetNext(), nullptr) << "one circle links to nothing";

  const EAFRVertex v = P(1, 2);
  // Index 1 gives y, so coordinates count from 0; 3 and -1 are out of range and read as 0.0.
  EXPECT_EQ(v.GetCoordinate(1), 2.0);
  EXPECT_EQ(v.GetCoordinate(3), 0.0);
  EXPECT_EQ(v.GetCoordinate(-1), 0.0);
}

TEST_F(RecordsTest, SketchSheets) {
  // A half disc: the diameter, then the arc back round.
  const double r = 0.01;
  AFRSketch halfDisc(AFRLine(P(-r, 0), P(r, 0)));
  // Two quarter arcs, split at (0, r), lead from the diameter's end back to its start at (-r, 0),
  // which closes the outline.
  AFRCircle arc(P(r, 0), P(0, 0), P(0, r), r);
  AFRCircle arc2(P(0, r), P(0, 0), P(-r, 0), r);
  ASSERT_TRUE(halfDisc.AddSegment(arc));
  ASSERT_TRUE(halfDisc.AddSegment(arc2));
  ASSERT_TRUE(halfDisc.IsClosed());
  MOD_BODY sheet = halfDisc.CreateProfileSheetBody(nullptr, FRVector(0, 0, 1));
  ASSERT_FALSE(sheet.isNULL());
  EXPECT_NEAR(Area(sheet.data()), kPi * r * r / 2, 1e-10);

  AFRSketch withArc(AFRLine(P(-r, 0), P(r, 0)));
  // This is the same half-disc outline with the arc as a single segment, so only the kind of
  // segment accounts for the null sheet.
  AFRArc three(P(r, 0), P(0, r), P(-r, 0));
  ASSERT_TRUE(withArc.AddSegment(three));
  EXPECT_TRUE(withArc.CreateProfileSheetBody(nullptr, FRVector(0, 0, 1)).isNULL())
      << "a three-point arc makes no sheet";
  AFRSketch two(AFRLine(P(0, 0), P(1, 0)));
  // The second line runs back over the first: the segments join up, but they enclose no area to
  // make a sheet from.
  AFRLine up(P(1, 0), P(0, 0));
  ASSERT_TRUE(two.AddSegment(up));
  EXPECT_TRUE(two.CreateProfileSheetBody(nullptr, FRVector(0, 0, 1)).isNULL());
}

TEST_F(RecordsTest, SolidRecordsKeepWhatTheyMade) {
  const EAFRKernalSolid none{AFRList<int>()};
  EXPECT_EQ(none.GetBody(), 0);
  EXPECT_EQ(none.GetConstruction(), 0);
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  MODENT_LIST faces;
  (void)MOD_BODY(block).all_faces(faces);
  // Five of the block's six faces are given, one of them twice. The volume of 1.0 expected below
  // means the side left open has been closed.
  const EAFRKernalSolid closed(
      ListOf({faces.get(0), faces.get(1), faces.get(1), faces.get(2), faces.get(3), faces.get(4)}));
  EXPECT_EQ(closed.GetFaces().num_entry(), 5) << "repeats once";
  EXPECT_EQ(closed.GetConstruction(), 1);
  EXPECT_NEAR(Volume(closed.GetBody()), 1.0, 1e-9);

  EAFRExtrusionParam param;
  param.SetDirection(0, 0, 1);
  param.SetDepth(1e-5);
  const MOD_LOOP loop = MOD_FACE(faces.get(0)).loop();
  const EAFRExtrusionSolid flat(loop.data(), &param);
  EXPECT_EQ(flat.GetBody(), 0) << "a sweep shorter than FR_RESABS makes nothing";
  // The record keeps its construction code and profile loop even though the sweep produced no
  // body.
  EXPECT_EQ(flat.GetConstruction(), 2);
  EXPECT_EQ(flat.GetProfileLoop(), loop.data());

  const EAFRRevSolid noSheet(MOD_BODY(), nullptr);
  EXPECT_TRUE(noSheet.GetProfileLoop().isNULL());
  const PK_BODY_t sheet = fixtures::makeRectSheet(0.01, 0, 0.02, 0.01, 0);
  // Without parameters the sheet's loop is still found, but nothing is turned. The same sheet
  // serves again for the ring below.
  const EAFRRevSolid noParams{MOD_BODY(sheet), nullptr};
  EXPECT_FALSE(noParams.GetProfileLoop().isNULL());
  EXPECT_EQ(noParams.GetBody(), 0);
  EAFRRevParam turn;
  const double zero = 0.0, one = 1.0, angle = 2 * 3.14159265358979;
  // The axis is the y axis through the origin. The square spans x from 0.01 to 0.02 and is 0.01
  // high, so a full turn gives pi * 0.0003 * 0.01, about 9.42e-6.
  turn.SetAxis(&zero, &one, &zero);
  turn.SetAxisPosition(&zero, &zero, &zero);
  turn.SetAngle(&angle);
  const EAFRRevSolid ring{MOD_BODY(sheet), &turn};
  EXPECT_EQ(ring.GetConstruction(), 4);
  // A 10 x 10 mm square 10 mm from the axis turned about it: a ring.
  EXPECT_NEAR(Volume(ring.GetBody()), kPi * (0.02 * 0.02 - 0.01 * 0.01) * 0.01, 1e-10);
}

TEST_F(RecordsTest, DIRecordsAndDumps) {
  const AFRDIFeature di;
  EXPECT_EQ(di.GetType(), 4);
  EXPECT_EQ(di.GetDIParam().GetType(), 3);
  EXPECT_EQ(di.GetFurther(), -1);
  AFRDIParam param;
  param.SetDepth(2.5);
  const EAFRDIParam copy(param);
  double depth = 0.0;
  EXPECT_TRUE(copy.GetDepth(depth));
  EXPECT_EQ(depth, 2.5);
  // The copy was taken before any shape was set, so it has none.
  EXPECT_EQ(copy.GetFirstShape(), nullptr);
  auto* shape = new fr::interactive::AFSShape{"slot", 3, {{"width", 0.01, 0}}};
  param.SetFirstShape(shape);
  const EAFRDIParam deep(param);
  ASSERT_NE(deep.GetFirstShape(), nullptr);
  // The copied record must hold a shape of its own: a different address, but the same first
  // element, "width".
  EXPECT_NE(deep.GetFirstShape(), shape);
  EXPECT_EQ(deep.GetFirstShape()->GetElementAt(0)->name, "width");

  EAFRVolFeature* feature = new AFRExtrusionFeature;
  feature->AddFaces(ListOf({7, 7}));
  // Unlike the solid record above, which drops repeated faces, the feature keeps both entries.
  EXPECT_EQ(feature->GetFaces().num_entry(), 2);
  const std::string path = testing::TempDir() + "ifr_dump.txt";
  // Dumps add to an existing file, so one left from an earlier run could supply the second block
  // and hide a dump that overwrites.
  std::remove(path.c_str());
  static_cast<AFRExtrusionFeature*>(feature)->DumpParameters(path.c_str());
  static_cast<AFRExtrusionFeature*>(feature)->DumpParameters(path.c_str());
  const std::string text = Slurp(path);
  const size_t first = text.find("\nSwept Length:");
  ASSERT_NE(first, std::string::npos);
  // Searching from just past the first match finds only a second block, which exists only if the
  // second dump kept the first.
  EXPECT_NE(text.find("\nSwept Length:", first + 1), std::string::npos) << "both blocks are kept";
  EXPECT_EQ(text.find("\nDirection of Sweep:"), 0u);
  delete feature;
  const EAFRKernalSolid bodiless{AFRList<int>()};
  const std::string massPath = testing::TempDir() + "ifr_mass.txt";
  // Any old file is removed first, so empty text afterwards means that the record without a body
  // wrote nothing.
  std::remove(massPath.c_str());
  bodiless.DumpMassProperties(massPath.c_str());
  EXPECT_EQ(Slurp(massPath), "");
  std::remove(path.c_str());
  std::remove(massPath.c_str());
}

}  // namespace
}  // namespace fr::interactive_test
