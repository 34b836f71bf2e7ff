// Attributes and relations on hand-made element records: the angle functions, the compare
// rule of each class at each level, the match levels, the prototype lists, the records.

#include "UserFeatureTestSupport.h"
#include "userfeature/graph/udf_attributes.h"
#include "userfeature/graph/udf_graph.h"
#include "userfeature/graph/udf_prototypes.h"
#include "userfeature/graph/udf_relations.h"

#include <cmath>
#include <memory>

namespace fr::userfeature_test {
namespace {

// Attributes and relations read an element through its record, so the tests pass &r. An attribute
// made by evaluate() keeps that pointer, so the record has to outlive it.
struct NodeRecord {
  udf_node_record r;
  explicit NodeRecord(const udf_node_info& info) { r.element = udf_node(new udf_node_info(info)); }
};

struct ArcRecord {
  udf_arc_record r;
  explicit ArcRecord(const udf_arc_info& info) { r.element = udf_arc(new udf_arc_info(info)); }
};

// The cases use surface type 0 for a plane, 1 for a cone and 2 for a cylinder. dts3 is the face
// count that udf_dts3 compares.
udf_node_info Face(int surfaceType, FRUnitVector axis, FRPosition point, int dts3 = 0) {
  udf_node_info info;
  info.surface_type = surfaceType;
  info.axis_direction = axis;
  info.axis_point = point;
  info.dts3 = dts3;
  return info;
}

// A constant of 0 marks an angle that varies along the arc. Convexity 0 stands for convex and 1
// for concave.
udf_arc_info Arc(double angle, int constant, int convexity = 0) {
  udf_arc_info info;
  info.angle = angle;
  info.is_angle_constant = constant;
  info.convexity = convexity;
  info.curve_type = 0;
  return info;
}

TEST(UdfAngles, RightAnglesAndAxisAngles) {
  for (const double a : {-kPi / 2, 0.0, kPi, 3 * kPi / 2}) EXPECT_TRUE(udf_is_right_angle(a)) << a;
  EXPECT_FALSE(udf_is_right_angle(0.3));
  // The value is about 3.3e-7 short of pi/2, so the tolerance must be tighter than that.
  EXPECT_FALSE(udf_is_right_angle(1.570796));  // six decimals are not a right angle
  // The angle is taken between undirected lines: opposite vectors give 0, and the 135 degrees to
  // (-1, 1, 0) fold to 45. A zero vector gives exactly 0 instead of a NaN.
  EXPECT_NEAR(udf_axis_angle(FRVector(1, 0, 0), FRVector(-1, 0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(udf_axis_angle(FRVector(1, 0, 0), FRVector(0, 1, 0)), kPi / 2, 1e-12);
  EXPECT_NEAR(udf_axis_angle(FRVector(1, 0, 0), FRVector(-1, 1, 0)), kPi / 4, 1e-12);
  EXPECT_EQ(udf_axis_angle(FRVector(), FRVector(1, 0, 0)), 0.0);
}

TEST(UdfAttributes, CompareRulesByClassAndLevel) {
  struct Case {
    const char* name;
    double templateValue;
    int level;
    double partValue;
    int accepts;
  };
  // Angle attributes: tolerance (0.01 by default), the 0.01 band, greater, smaller, range.
  const Case angles[] = {
      {"level 1 inside the band", 1.0, 1, 1.005, 1},
      {"level 1 at the band", 1.0, 1, 1.01, 0},
      {"level 2 above", 1.0, 2, 1.2, 1},
      {"level 2 within the band", 1.0, 2, 1.005, 0},
      {"level 3 below", 1.0, 3, 0.8, 1},
      {"level 4 inside the range", 1.0, 4, 1.0, 1},
      {"level 4 at the range's low end", 1.0, 4, 0.505, 0},
      {"level 0 within the tolerance", 1.0, 0, 1.009, 1},
      {"an unknown level", 1.0, 7, 1.0, 0},
  };
  // The 0.01 band also narrows the open-ended levels and the range. At level 2, 1.005 is above 1.0
  // but by less than 0.01, so it is refused; at level 4, 0.505 lies inside 0.5 to 1.5 but only
  // 0.005 from the low end. An unknown level refuses even an equal value.
  for (const Case& c : angles) {
    // The low and high ends give level 4 its range; the template value is what the other levels
    // compare with.
    udf_angle a(c.templateValue);
    a.set_low(0.5);
    a.set_high(1.5);
    ArcRecord part(Arc(c.partValue, 1));
    EXPECT_EQ(a.compare(&part.r, c.level), c.accepts) << c.name;
  }
  // Face counts: equal, at least, at most.
  const Case counts[] = {
      {"dts level 1 equal", 1, 1, 1, 1}, {"dts level 1 more", 1, 1, 2, 0},
      {"dts level 0 more", 1, 0, 3, 1},  {"dts level 0 fewer", 1, 0, 0, 0},
      {"dts level 2 more", 1, 2, 2, 1},  {"dts level 3 one", 1, 3, 1, 1},
      {"dts level 3 more", 1, 3, 2, 0},  {"dts level 4", 1, 4, 1, 0},
  };
  // Against a template count of 1, level 0 takes 3 but not 0, and level 3 takes 1 but not 2. Level
  // 4, the range level for angles, refuses even an equal count here.
  for (const Case& c : counts) {
    udf_dts3 d(static_cast<int>(c.templateValue));
    NodeRecord part(Face(0, FRUnitVector(), FRPosition(), static_cast<int>(c.partValue)));
    EXPECT_EQ(d.compare(&part.r, c.level), c.accepts) << c.name;
  }
}

TEST(UdfAttributes, MatchLevelsAndTolerance) {
  NodeRecord cylinder(Face(2, FRUnitVector(0, 0, 1), FRPosition()));
  udf_surface_type plane(0);
  // Passing -1 leaves the choice to the attribute's own level. A new attribute already compares
  // strictly, so type 2 against 0 fails.
  EXPECT_FALSE(plane.match(&cylinder.r, -1));
  // The object's own level -1 accepts whatever level is passed.
  plane.set_level(-1);
  EXPECT_TRUE(plane.match(&cylinder.r, 1));
  // With own level 1 and -1 passed, level 1 applies.
  plane.set_level(1);
  EXPECT_FALSE(plane.match(&cylinder.r, -1));
  // A tolerance makes level 0, at which an int attribute accepts everything.
  udf_convexity concave(1);
  ArcRecord convexArc(Arc(kPi / 2, 1, 0));
  EXPECT_FALSE(concave.match(&convexArc.r, -1));
  // Setting a tolerance changes the level as a side effect, which is why the same mismatch, 0
  // against 1, is accepted afterwards.
  concave.set_tol(0.1);
  EXPECT_EQ(concave.get_level(), 0);
  EXPECT_TRUE(concave.match(&convexArc.r, -1));
  // A direction matches its reverse.
  udf_direction direction;
  direction.set_value(FRVector(0, 0, -1));
  udf_arc_info info = Arc(1.0, 1);
  info.direction = FRUnitVector(0, 0, 1);
  ArcRecord arc(info);
  EXPECT_TRUE(direction.match(&arc.r, -1));
}

TEST(UdfAttributes, WhichAngleAttributeAnArcGets) {
  struct Case {
    const char* name;
    double angle;
    int constant;
    int expectedId;  // 0: none of the two
  };
  const Case cases[] = {
      {"a right angle", kPi / 2, 1, udf_id_right_angle},
      {"an angle of 2", 2.0, 1, udf_id_angle},
      {"an angle varying along the arc", 2.0, 0, 0},
  };
  for (const Case& c : cases) {
    ArcRecord arc(Arc(c.angle, c.constant));
    int got = 0;
    // Both prototypes see every arc and at most one may claim it. They are allocated together when
    // the list is built, and each is owned only once its turn in the loop comes.
    for (const udf_angle_attrib<udf_arc>* proto :
         {static_cast<const udf_angle_attrib<udf_arc>*>(new udf_angle()),
          static_cast<const udf_angle_attrib<udf_arc>*>(new udf_right_angle())}) {
      std::unique_ptr<const udf_angle_attrib<udf_arc>> owned(proto);
      std::unique_ptr<udf_attrib<udf_arc>> made;
      if (proto->evaluate(&arc.r, made)) {
        // A second claim on the same arc would find got already set and fail here.
        EXPECT_EQ(got, 0) << c.name;
        got = made->id();
        // The cast to a reference throws if the attribute made is not an angle attribute, so a
        // wrong class cannot pass unnoticed.
        EXPECT_DOUBLE_EQ(dynamic_cast<udf_angle_attrib<udf_arc>&>(*made).get_value(), c.angle);
        EXPECT_EQ(made->element(), &arc.r);
      }
    }
    EXPECT_EQ(got, c.expectedId) << c.name;
  }
}

TEST(UdfRelations, NodeRelationsOnPlanesAndCones) {
  struct Case {
    const char* name;
    udf_node_info a, b;
    int coaxial, codefined;
  };
  const FRUnitVector z(0, 0, 1), x(1, 0, 0);
  // For planes, coaxial means parallel normals of either sign at any offset, while codefined also
  // needs one common plane: block faces 0.03 apart are coaxial only, and points (0, 0, 1) and (5,
  // 2, 1) share the plane z = 1. For cones, codefined needs a common axis line, so moving the
  // point to (0, 0, 3) keeps it and (1, 0, 3) breaks it. Two cylinders on one axis get neither
  // relation.
  const Case cases[] = {
      {"opposite faces of a block", Face(0, z, FRPosition(0, 0, 0.03)),
       Face(0, -z, FRPosition(0, 0, 0)), 1, 0},
      {"two faces in one plane", Face(0, z, FRPosition(0, 0, 1)), Face(0, z, FRPosition(5, 2, 1)),
       1, 1},
      {"perpendicular planes", Face(0, z, FRPosition()), Face(0, x, FRPosition()), 0, 0},
      {"a plane and a cylinder", Face(0, z, FRPosition()), Face(2, z, FRPosition()), 0, 0},
      {"coaxial cylinders", Face(2, z, FRPosition()), Face(2, z, FRPosition(0, 0, 1)), 0, 0},
      {"cones on one axis", Face(1, z, FRPosition()), Face(1, -z, FRPosition(0, 0, 3)), 0, 1},
      {"cones on parallel axes", Face(1, z, FRPosition()), Face(1, z, FRPosition(1, 0, 3)), 0, 0},
  };
  for (const Case& c : cases) {
    NodeRecord a(c.a), b(c.b);
    std::unique_ptr<udf_relation<udf_node>> made;
    // Both calls share one result pointer, since only the return values are checked.
    EXPECT_EQ(udf_coaxial().evaluate(&a.r, &b.r, made), c.coaxial) << c.name;
    EXPECT_EQ(udf_codefined().evaluate(&a.r, &b.r, made), c.codefined) << c.name;
  }
}

TEST(UdfRelations, RecordsShowParentIdsAndMinusOneForNone) {
  udf_coaxial relation;
  relation.set_value(0.25);
  const std::string text = Written([&](std::FILE* f) { relation.write(f); });
  // The whole text is compared, so tag order, line breaks, six decimals and the default level 1
  // and tolerance 0 are all fixed by this case.
  EXPECT_EQ(text,
            "<relation id=\"5\" name=\"udf_coaxial\">\n<Parent1>-1</Parent1>\n"
            "<Parent2>-1</Parent2>\n<Value>0.250000</Value>\n<Level>1</Level>\n"
            "<Tol>0.000000</Tol>\n</relation>\n");
  const std::string opposite = Written([](std::FILE* f) { udf_opposite_edge().write(f); });
  int parent1 = 0, parent2 = 0;
  for (const std::string& line : Lines(opposite)) {
    // rfind with position 0 tests whether the line starts with the tag, and the bool adds 0 or 1.
    // An opposite edge relation writes each parent tag twice, where the coaxial one writes it
    // once.
    parent1 += line.rfind("<Parent1>", 0) == 0;
    parent2 += line.rfind("<Parent2>", 0) == 0;
  }
  EXPECT_EQ(parent1, 2);
  EXPECT_EQ(parent2, 2);
  // Direction and coarc attributes write nothing.
  EXPECT_EQ(Written([](std::FILE* f) { udf_direction().write(f); }), "");
  EXPECT_EQ(Written([](std::FILE* f) { udf_inner_loop().write(f); }), "");
}

TEST(UdfRelations, CoedgeDirectionAgainstTheExpectedSense) {
  udf_arc_info info = Arc(1.0, 1);
  info.direction = FRUnitVector(1, 0, 0);
  ArcRecord a(info);
  info.direction = FRUnitVector(-1, 0, 0);
  ArcRecord b(info);
  // Arcs read from text have no coarcs: each side counts as the first.
  const UdfCoarcKey c1{&a.r, nullptr}, c2{&b.r, nullptr};
  udf_coedge_direction against;
  against.expected_sense = 0;
  // Starting from -1, which neither expectation accepts, shows that compute() really wrote a
  // value.
  int value = -1;
  ASSERT_TRUE(against.compute(c1, c2, value));
  EXPECT_EQ(value, 1);
  // The arcs are the same opposed pair; only expected_sense differs, left at its default here. The
  // result flips from 1 to 0, so changing that default would break this case.
  udf_coedge_direction along;
  ASSERT_TRUE(along.compute(c1, c2, value));
  EXPECT_EQ(value, 0);
}

TEST(UdfPrototypes, ListsFillAndEmpty) {
  // The reference stays on the live lists, so each check below sees the latest register or delete
  // call.
  const udf_prototype_lists& p = UdfPrototypes();
  // The lists are the process's: a session open around this case keeps its prototypes.
  const bool registered = !p.node_attributes.empty();
  // The counts must hold whether the lists were empty or already filled, because registering again
  // adds no duplicates.
  UdfRegisterPrototypes();
  EXPECT_EQ(p.node_attributes.size(), 7u);
  EXPECT_EQ(p.arc_attributes.size(), 5u);
  EXPECT_EQ(p.node_relations.size(), 2u);
  EXPECT_EQ(p.arc_relations.size(), 1u);
  UdfRegisterPrototypes();
  EXPECT_EQ(p.node_attributes.size(), 7u);
  UdfDeletePrototypes();
  EXPECT_TRUE(p.node_attributes.empty() && p.arc_attributes.empty() && p.node_relations.empty() &&
              p.arc_relations.empty());
  // Classes added later draw ids after the fixed ones.
  EXPECT_GT(UdfNextId(), udf_id_count);
  // The lists were emptied above, so they are filled again only if they were filled on entry. The
  // checks before this are EXPECTs, which do not return on failure, so this line is still reached.
  if (registered) UdfRegisterPrototypes();
}

}  // namespace
}  // namespace fr::userfeature_test
