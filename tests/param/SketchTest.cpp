// Planar sketches: ownership of entities, copies, transforms, and entities read from model
// curves and from simplified analytic curves.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "simplify/CSimGeomCurve.h"

#include <cmath>
#include <memory>
#include <vector>

namespace fr::param_test {
namespace {

using fr::fixtures::kPi;

// Adds nothing to the base fixture. Each test builds its own sketches as locals, so their entities
// go away with them.
class Sketch : public ParamTest {};

TEST_F(Sketch, TheSketchOwnsItsEntities) {
  FRSketch sketch;
  // Allocated with new and not deleted here, because the sketch takes it over in AddEntity. The
  // plain pointer stays usable until cleanSketch below.
  auto* line = new FRSketchLine(FRPosition(0, 0, 0), FRPosition(1, 0, 0), nullptr);
  ASSERT_EQ(sketch.AddEntity(line), 1);
  // Adding it again reports success but must not list it twice, or the sketch would delete the
  // same entity twice.
  EXPECT_EQ(sketch.AddEntity(line), 1);  // listed once
  EXPECT_EQ(sketch.GetSketchEntityList().num_entry(), 1);
  EXPECT_EQ(line->GetParent(), &sketch);
  // The cast picks the overload: AddEntity also takes a CSimGeomCurve pointer, so a bare nullptr
  // would be ambiguous.
  EXPECT_EQ(sketch.AddEntity(static_cast<FRSketchEntity*>(nullptr)), 0);

  // An entity another sketch owns is refused: both would delete it. Its clone is taken.
  FRSketch other;
  EXPECT_EQ(other.AddEntity(line), 0);
  EXPECT_EQ(line->GetParent(), &sketch);
  FRSketchEntity* clone = line->Clone();
  // A clone starts without a parent, and that is what lets another sketch accept it where the
  // original was refused.
  EXPECT_EQ(clone->GetParent(), nullptr);
  ASSERT_EQ(other.AddEntity(clone), 1);
  EXPECT_EQ(clone->GetParent(), &other);
  // Assigning an entity's data leaves it in its own sketch.
  static_cast<FRSketchLine&>(*clone) = *line;
  EXPECT_EQ(clone->GetParent(), &other);

  // Copies hold new entities that survive the original.
  sketch.SetPlane(FRPosition(0, 0, 1), FRUnitVector(0, 0, 1));
  auto copy = std::make_unique<FRSketch>(sketch);
  const AFRList<FRSketchEntity*> mine = sketch.GetSketchEntityList();
  const AFRList<FRSketchEntity*> theirs = copy->GetSketchEntityList();
  ASSERT_EQ(theirs.num_entry(), 1);
  EXPECT_NE(theirs[0], mine[0]);
  EXPECT_EQ(theirs[0]->GetParent(), copy.get());
  EXPECT_TRUE(copy->GetRootPoint() == FRPosition(0, 0, 1));
  // Deletes the entity behind line and mine[0], so neither may be followed after this. The call
  // also resets the plane, leaving a null normal.
  sketch.cleanSketch();
  EXPECT_EQ(sketch.GetSketchEntityList().num_entry(), 0);
  EXPECT_TRUE(sketch.GetNormal() == FRNullVector);
  FRPosition s, e;
  // Read from the copy after the original's line is gone, so a copy that shared the entity would
  // fail here.
  static_cast<FRSketchLine*>(copy->GetSketchEntityList()[0])->GetData(s, e);
  EXPECT_TRUE(e == FRPosition(1, 0, 0));

  // Assignment replaces the target's entities; assigning to itself changes nothing.
  other = *copy;
  EXPECT_EQ(other.GetSketchEntityList().num_entry(), 1);
  // Going through a reference makes this a real self-assignment. An assignment that emptied its
  // target first would lose the source along with it, and the count would drop to 0.
  const FRSketch& same = other;
  other = same;
  EXPECT_EQ(other.GetSketchEntityList().num_entry(), 1);
  FRSketchEntity* own = other.GetSketchEntityList()[0];
  EXPECT_EQ(other.RemoveEntity(own), 1);
  // The answer is 1 even though nothing was removed, so the return value doesn't show whether the
  // entity was in the sketch. The two counts that follow do.
  EXPECT_EQ(other.RemoveEntity(theirs[0]), 1);  // not other's: nothing happens
  EXPECT_EQ(other.GetSketchEntityList().num_entry(), 0);
  EXPECT_EQ(copy->GetSketchEntityList().num_entry(), 1);
}

TEST_F(Sketch, PlaneFromThreePoints) {
  FRSketch sketch;
  sketch.SetPlane(FRPosition(0, 0, 0), FRPosition(1, 0, 0), FRPosition(0, 1, 0));
  EXPECT_TRUE(sketch.GetNormal() == FRVector(0, 0, 1));
  // Three points on one line have a zero cross product. The normal becomes null and doesn't keep
  // the (0, 0, 1) set before, so a caller can recognise the failed plane.
  sketch.SetPlane(FRPosition(0, 0, 0), FRPosition(1, 0, 0), FRPosition(2, 0, 0));
  EXPECT_TRUE(sketch.GetNormal() == FRNullVector);
}

TEST_F(Sketch, TransformMovesPlaneAndEntities) {
  FRSketch source;
  source.SetPlane(FRPosition(1, 0, 0), FRUnitVector(1, 0, 0));
  (void)source.AddEntity(new FRSketchPoint(FRPosition(1, 0, 0), nullptr));
  (void)source.AddEntity(new FRSketchLine(FRPosition(1, 0, 0), FRPosition(1, 1, 0), nullptr));
  (void)source.AddEntity(new FRSketchCircle(FRPosition(1, 0, 0), FRPosition(1, 1, 0),
                                            FRPosition(1, -1, 0), FRPosition(1, 0, 1), nullptr));
  const double xyz[6] = {1, 0, 0, 1, 2, 0};
  (void)source.AddEntity(new FRSketchUnknown(2, xyz, nullptr));
  // Three coordinates per pole, order 2 and 2 poles. That calls for 2 + 2 = 4 knots and 3 * 2 = 6
  // coordinates, the sizes of knots and xyz.
  const int header[4] = {3, 2, 2, 0};
  const double knots[4] = {0, 0, 1, 1};
  (void)source.AddEntity(new FRSketchSpline(header, knots, xyz, nullptr));

  // A quarter turn about z: x goes to y.
  const FRTransf turn = GetRotateTransf(kPi / 2, FRVector(0, 0, 1));
  FRSketch target;
  TransformSketch(turn, source, target);
  EXPECT_TRUE(target.GetRootPoint() == FRPosition(0, 1, 0));
  EXPECT_TRUE(target.GetNormal() == FRVector(0, 1, 0));
  const AFRList<FRSketchEntity*> moved = target.GetSketchEntityList();
  // The casts below rely on the entities keeping the order in which they were added to the source.
  ASSERT_EQ(moved.num_entry(), 5);
  FRPosition p, s, e, c, m;
  static_cast<FRSketchPoint*>(moved[0])->GetData(p);
  EXPECT_TRUE(p == FRPosition(0, 1, 0));
  static_cast<FRSketchLine*>(moved[1])->GetData(s, e);
  EXPECT_TRUE(e == FRPosition(-1, 1, 0));
  static_cast<FRSketchCircle*>(moved[2])->GetData(c, s, e, m);
  EXPECT_TRUE(m == FRPosition(0, 1, 1));
  double points[6];
  static_cast<FRSketchUnknown*>(moved[3])->GetData(points);
  // The points are stored as flat triples, so indices 3 and 4 are the x and y of the second point.
  EXPECT_NEAR(points[3], -2, 1e-12);
  EXPECT_NEAR(points[4], 1, 1e-12);
  int h[4];
  double k[4];
  static_cast<FRSketchSpline*>(moved[4])->GetData(h, k, points);
  EXPECT_EQ(h[2], 2);
  EXPECT_NEAR(points[3], -2, 1e-12);
  EXPECT_NEAR(points[4], 1, 1e-12);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(moved[i]->GetParent(), &target);
}

TEST_F(Sketch, EntitiesFromModelCurves) {
  FRSketch sketch;
  // A circle between two points, with the middle naming the arc.
  MOD_CURVE circle(Circle(FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), 0.01));
  double t0 = 0.0, t1 = kPi / 2;
  ASSERT_EQ(sketch.AddEntity(circle, t0, t1), 1);
  // A B-curve piece becomes a spline with its definition arrays.
  MOD_CURVE spline = circle.GetBCurve(0.0, kPi);
  ASSERT_FALSE(spline.isNULL());
  double s0 = 0.0, s1 = 0.0;
  // The spline's own parameters need not be the circle's angles, so the ends of the range are
  // looked up from the points at 0 and 180 degrees.
  ASSERT_EQ(spline.GetParam(FRPosition(0.01, 0, 0), s0), 1);
  ASSERT_EQ(spline.GetParam(FRPosition(-0.01, 0, 0), s1), 1);
  // Opened just before the conversion, so that a temporary curve it leaves behind is counted. The
  // test's own two curves are deleted before the count is read.
  OrphanScope orphans;
  ASSERT_EQ(sketch.AddEntity(spline, s0, s1), 1);
  // The B-curve copy made on the way is gone.
  (void)spline.delete_curve();
  (void)circle.delete_curve();
  EXPECT_EQ(orphans.Leaked(), 0);

  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  ASSERT_EQ(entities.num_entry(), 2);
  ASSERT_EQ(entities[0]->GetType(), FR_SKETCH_CIRCLE);
  FRPosition c, s, e, m;
  static_cast<FRSketchCircle*>(entities[0])->GetData(c, s, e, m);
  EXPECT_TRUE(c == FRPosition(0, 0, 0));
  // The middle of the quarter from 0 to 90 degrees lies at 45 degrees, which is 7.071 mm along
  // both x and y. The other arc between the same ends would have its middle on the far side.
  EXPECT_NEAR(m.distance(FRPosition(0.01 * std::sqrt(0.5), 0.01 * std::sqrt(0.5), 0)), 0.0, 1e-9);
  ASSERT_EQ(entities[1]->GetType(), FR_SKETCH_SPLINE);
  const auto* bspline = static_cast<FRSketchSpline*>(entities[1]);
  std::vector<int> header(4);
  // GetData fills plain arrays and isn't told their length, so both must first be sized from the
  // entity itself.
  std::vector<double> knots(static_cast<size_t>(bspline->GetKnotValueArraySize()));
  std::vector<double> poles(static_cast<size_t>(bspline->GetControlPointArraySize()));
  bspline->GetData(header.data(), knots.data(), poles.data());
  // More than three values per pole are allowed, since a rational curve carries a weight beside
  // its coordinates. The pole array below is therefore measured with header[0] and not with a
  // fixed 3.
  EXPECT_GE(header[0], 3);
  EXPECT_EQ(static_cast<int>(knots.size()), header[1] + header[2]);
  EXPECT_EQ(static_cast<int>(poles.size()), header[0] * header[2]);

  // A face's coedges: the four sides of a block's top.
  const MOD_BODY block(fixtures::makeBlock(0.04, 0.03, 0.02));
  FRSketch top;
  ASSERT_EQ(top.AddEntity(MOD_FACE(OneFace(block, FlatAt(2, 0.02)))), 1);
  const AFRList<FRSketchEntity*> sides = top.GetSketchEntityList();
  ASSERT_EQ(sides.num_entry(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sides[i]->GetType(), FR_SKETCH_LINE);
}

TEST_F(Sketch, EntitiesFromSimplifiedCurves) {
  FRSketch sketch;
  sketch.SetPlane(FRPosition(), FRUnitVector(0, 0, 1));
  const FRPosition a(1, 0, 0), b(0, 1, 0), mid(std::sqrt(0.5), std::sqrt(0.5), 0);
  CSimGeomLinearCurve line(a, FRUnitVector(-1, 1, 0), a, b, mid);
  CSimGeomCircularCurve circle(FRPosition(), FRVector(1, 0, 0), FRUnitVector(0, 0, 1), a, b, mid);
  // An ellipse with semi-axes 2 (along x) and 1 running clockwise about the sketch normal.
  CSimGeomEllipticalCurve ellipse(FRPosition(), FRVector(2, 0, 0), FRUnitVector(0, 0, -1), 0.5,
                                  FRPosition(2, 0, 0), FRPosition(0, 1, 0), mid);
  CSimGeomParabolicCurve parabola;
  EXPECT_EQ(sketch.AddEntity(&line), 1);
  EXPECT_EQ(sketch.AddEntity(&circle), 1);
  EXPECT_EQ(sketch.AddEntity(&ellipse), 1);
  EXPECT_EQ(sketch.AddEntity(&parabola), 0);
  EXPECT_EQ(sketch.AddEntity(static_cast<CSimGeomCurve*>(nullptr)), 0);
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  // Neither the parabola nor the null curve left an entry behind, so the indices below match the
  // three accepted curves.
  ASSERT_EQ(entities.num_entry(), 3);
  EXPECT_EQ(entities[0]->GetType(), FR_SKETCH_LINE);
  EXPECT_EQ(entities[1]->GetType(), FR_SKETCH_CIRCLE);
  ASSERT_EQ(entities[2]->GetType(), FR_SKETCH_ELLIPSE);
  FRPosition c, major, minor, s, e, m;
  static_cast<FRSketchEllipse*>(entities[2])->GetData(c, major, minor, s, e, m);
  EXPECT_TRUE(major == FRPosition(2, 0, 0));
  // The minor axis is returned as a point, so its length is the distance from the centre: the
  // semi-axis 2 times the ratio 0.5.
  EXPECT_NEAR(minor.distance(c), 1.0, 1e-12);
  // Against the sketch normal, start and end exchange.
  EXPECT_TRUE(s == FRPosition(0, 1, 0));
  // An arc from (2, 0, 0) to (0, 1, 0) about -z covers the same points as one from (0, 1, 0) to
  // (2, 0, 0) about +z. Exchanging the ends lets the entity follow the sketch normal without
  // changing its shape.
  EXPECT_TRUE(e == FRPosition(2, 0, 0));
}

}  // namespace
}  // namespace fr::param_test
