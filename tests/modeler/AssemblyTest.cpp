// Assembly instances: owner, part, placement and children, the box of what an instance
// places and rays fired at it, on two unit blocks placed side by side in an assembly that is
// itself placed 10 m along y.

#include "ModelerTestSupport.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "kernel/pk_assembly.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLAssemblyInstance.h"

namespace fr::modeler_test {
namespace {

// Builds a two-level assembly and compares what its instances report with coordinates worked out
// by hand. SetUp puts a unit block at the origin and another moved 3 along x into pair, then
// places pair in top, moved 10 along y. The tests reach these through near, far and placed, so
// each answer is in the frame of the assembly that owns the instance asked. Several tests preset
// an output to see that a query without an answer leaves it alone.
class Assembly : public ModelerTest {
 protected:
  void SetUp() override {
    ModelerTest::SetUp();
    ASSERT_EQ(PK_ASSEMBLY_create_empty(&pair), 0);
    ASSERT_EQ(PK_ASSEMBLY_create_empty(&top), 0);
    // A zero transform tag places the block where it was made, at the origin.
    near = place(pair, fixtures::makeBlock(1, 1, 1), 0);
    far = place(pair, fixtures::makeBlock(1, 1, 1), translation(3, 0, 0));
    placed = place(top, pair, translation(0, 10, 0));
  }
  static PK_TRANSF_t translation(double x, double y, double z) {
    PK_TRANSF_t t = 0;
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{x, y, z}}, &t), 0);
    return t;
  }
  static PK_INSTANCE_t place(PK_ASSEMBLY_t assembly, PK_PART_t part, PK_TRANSF_t transf) {
    const PK_INSTANCE_sf_t sf{assembly, transf, part};
    PK_INSTANCE_t instance = 0;
    EXPECT_EQ(PK_INSTANCE_create(&sf, &instance), 0);
    return instance;
  }
  static int partCount() {
    // With no array passed, the kernel reports only the number of parts. The ray test uses it to
    // notice temporary parts that were left behind.
    int n = 0;
    EXPECT_EQ(PK_SESSION_ask_parts(&n, nullptr), 0);
    return n;
  }
  PK_ASSEMBLY_t pair = 0, top = 0;
  PK_INSTANCE_t near = 0, far = 0, placed = 0;
};

TEST_F(Assembly, OwnerPartPlacementAndChildren) {
  const MOD_ASSEMBLY_INSTANCE instance(placed);
  EXPECT_EQ(instance.get_part().data(), pair);
  EXPECT_EQ(instance.get_part().GetType(), mod_ent_assembly);
  EXPECT_EQ(instance.get_owner_assembly().data(), top);
  FRTransf t;
  EXPECT_EQ(instance.get_transform(t), 1);
  // The placement adds 10 to y only: 2 becomes 12.
  EXPECT_EQ(FRPosition(1, 2, 3) * t, FRPosition(1, 12, 3));
  MODENT_LIST children;
  EXPECT_EQ(instance.get_child_instances(children), 2);
  EXPECT_EQ(tagsOf(children), (std::vector<int>{near, far}));
  MODENT_LIST none;
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE(far).get_child_instances(none), 0) << "a body's instance";
  EXPECT_EQ(none.num_ents(), 0);

  const MDLAssemblyInstance empty;
  EXPECT_EQ(empty.GetPart().GetStatus(), 2);
  EXPECT_EQ(empty.GetOwnerAssembly().GetStatus(), 2);
  // Preset to a shift of 7, so that a failed GetTransform that still wrote its output would show.
  FRTransf untouched = GetTranslateTransf(FRVector(7, 0, 0));
  EXPECT_EQ(empty.GetTransform(untouched).GetStatus(), 2);
  EXPECT_EQ(FRPosition() * untouched, FRPosition(7, 0, 0));
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE().get_child_instances(none), 0);
}

TEST_F(Assembly, BoxesOfWhatAnInstancePlaces) {
  // The box is in pair's frame: x runs from 3 to 4, and the shift of 10 along y is not applied.
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE(far).get_box(), FRBox(FRPosition(3, 0, 0), FRPosition(4, 1, 1)));
  // One box round both blocks: x from 0 to 4 covers the gap between them, y runs from 10 to 11.
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE(placed).get_box(),
            FRBox(FRPosition(0, 10, 0), FRPosition(4, 11, 1)));
  // A placement that scales by 2 scales the box.
  PK_TRANSF_sf_t sf = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_t scale = 0;
  ASSERT_EQ(PK_TRANSF_create(&sf, &scale), 0);
  const PK_INSTANCE_t grown = place(top, fixtures::makeBlock(1, 1, 1), scale);
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE(grown).get_box(),
            FRBox(FRPosition(0, 0, 0), FRPosition(2, 2, 2)));
  EXPECT_TRUE(MOD_ASSEMBLY_INSTANCE().get_box().empty());
}

TEST_F(Assembly, RaysAtThePlacedBodies) {
  const MOD_ASSEMBLY_INSTANCE instance(placed);
  const int before = partCount();
  // At y 10.5 and z 0.5 the ray crosses both blocks, at x 0 to 1 and x 3 to 4, so the hit must be
  // at x 0.
  const FRPosition from(-5, 10.5, 0.5);
  FRPosition hit(9, 9, 9);
  EXPECT_EQ(instance.FireRays(FRUnitVector(1, 0, 0), &from, 1, from, hit), 1);
  EXPECT_EQ(hit, FRPosition(0, 10.5, 0.5)) << "the nearer block's face";
  EXPECT_EQ(partCount(), before) << "no copy and no flattened assembly is left";

  // At y 0.5 the ray would strike the blocks if the placement were ignored. With it they lie at y
  // 10 to 11, and the ray misses.
  const FRPosition beside(-5, 0.5, 0.5);
  FRPosition untouched(9, 9, 9);
  EXPECT_EQ(instance.FireRays(FRUnitVector(1, 0, 0), &beside, 1, beside, untouched), 0);
  EXPECT_EQ(untouched, FRPosition(9, 9, 9));
  // Fired backwards from x 10 in pair's frame, it meets the far block's outer face at x 4.
  const FRPosition onFar(10, 0.5, 0.5);
  EXPECT_EQ(MOD_ASSEMBLY_INSTANCE(far).FireRays(FRUnitVector(-1, 0, 0), &onFar, 1, onFar, hit), 1);
  EXPECT_EQ(hit, FRPosition(4, 0.5, 0.5));
  EXPECT_EQ(partCount(), before);
}

TEST_F(Assembly, LevelAssembly) {
  MOD_ASSEMBLY_INSTANCE level;
  ASSERT_EQ(MIL_MODELER::mil_modeler.GetLevelAssembly(MOD_ASSEMBLY_INSTANCE(placed), level), 1);
  // The level instance still belongs to top and keeps both children, just like the instance it was
  // asked for.
  EXPECT_EQ(level.get_owner_assembly().data(), top);
  MODENT_LIST children;
  EXPECT_EQ(level.get_child_instances(children), 2);
  EXPECT_EQ(MIL_MODELER::mil_modeler.GetLevelAssembly(MOD_ASSEMBLY_INSTANCE(far), level), 0)
      << "the part is a body";
}

}  // namespace
}  // namespace fr::modeler_test
