// Assemblies: instances, transforms, level assemblies, deletion and marks.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::isLive;

// Checks how the kernel handles assemblies: instances placing parts, nested assemblies flattened
// into one level, deletion, and going back to a partition mark. Small helpers build transforms and
// instances and read an assembly's instance list, which the tests compare by tag and by order. The
// helpers report a failed call through EXPECT, so a test runs on with whatever tag came back. The
// fixture resets the session first, so the session's part list holds just what the test made.
PK_TRANSF_t translation(double x, double y, double z) {
  PK_TRANSF_t t = 0;
  EXPECT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{x, y, z}}, &t), PK_ERROR_no_errors);
  return t;
}

// Passing PK_ENTITY_null as transf places the part where it is. Creation is expected to succeed
// here, so a refusal has to be tested by calling PK_INSTANCE_create directly.
PK_INSTANCE_t place(PK_ASSEMBLY_t assembly, PK_TRANSF_t transf, PK_PART_t part) {
  const PK_INSTANCE_sf_t sf{assembly, transf, part};
  PK_INSTANCE_t instance = 0;
  EXPECT_EQ(PK_INSTANCE_create(&sf, &instance), PK_ERROR_no_errors);
  return instance;
}

std::vector<int> instancesOf(PK_ASSEMBLY_t assembly) {
  return listOf([&](int* n, int** a) { return PK_ASSEMBLY_ask_instances(assembly, n, a); });
}

class AssemblyTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a session that
  // was not reset.
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(AssemblyTest, InstancesPlaceParts) {
  const PK_BODY_t a = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const PK_BODY_t b = fixtures::makeBox(0, 0, 0, 2, 1, 1);
  PK_ASSEMBLY_t assembly = 0;
  ASSERT_EQ(PK_ASSEMBLY_create_empty(&assembly), PK_ERROR_no_errors);
  PK_CLASS_t cls = 0;
  ASSERT_EQ(PK_ENTITY_ask_class(assembly, &cls), PK_ERROR_no_errors);
  EXPECT_EQ(cls, PK_CLASS_assembly);
  const PK_TRANSF_t t = translation(5, 0, 0);
  const PK_INSTANCE_t ia = place(assembly, PK_ENTITY_null, a);
  const PK_INSTANCE_t ib = place(assembly, t, b);
  ASSERT_EQ(PK_ENTITY_ask_class(ia, &cls), PK_ERROR_no_errors);
  EXPECT_EQ(cls, PK_CLASS_instance);
  // Instances are listed in the order they were created; the level assembly test below relies on
  // this too.
  EXPECT_EQ(instancesOf(assembly), (std::vector<int>{ia, ib}));
  PK_INSTANCE_sf_t sf{};
  ASSERT_EQ(PK_INSTANCE_ask(ib, &sf), PK_ERROR_no_errors);
  EXPECT_EQ(sf.assembly, assembly);
  // The instance hands back the very transform tag it was given, not that of a copy.
  EXPECT_EQ(sf.transf, t);
  EXPECT_EQ(sf.part, b);
  PK_TRANSF_sf_t m{};
  ASSERT_EQ(PK_TRANSF_ask(sf.transf, &m), PK_ERROR_no_errors);
  // The translation sits in the last column of the matrix, so row 0, column 3 is the x shift: 5
  // from translation(5, 0, 0).
  EXPECT_EQ(m.matrix[0][3], 5.0);

  // Assemblies are parts, after the bodies made before them.
  const std::vector<int> parts = listOf([](int* n, int** p) { return PK_SESSION_ask_parts(n, p); });
  EXPECT_EQ(parts, (std::vector<int>{a, b, assembly}));

  // No assembly may place itself; instances need a body or assembly and a transform or none.
  PK_INSTANCE_sf_t self{assembly, PK_ENTITY_null, assembly};
  PK_INSTANCE_t bad = 0;
  EXPECT_EQ(PK_INSTANCE_create(&self, &bad), PK_ERROR_bad_value);
  PK_ASSEMBLY_t outer = 0;
  ASSERT_EQ(PK_ASSEMBLY_create_empty(&outer), PK_ERROR_no_errors);
  place(outer, PK_ENTITY_null, assembly);
  // With assembly already inside outer, this instance would close a ring of two: assembly places
  // outer, which places assembly.
  PK_INSTANCE_sf_t loop{assembly, PK_ENTITY_null, outer};
  EXPECT_EQ(PK_INSTANCE_create(&loop, &bad), PK_ERROR_bad_value);
  PK_INSTANCE_sf_t face{assembly, PK_ENTITY_null, faces(a).front()};
  EXPECT_EQ(PK_INSTANCE_create(&face, &bad), PK_ERROR_wrong_class);
  PK_INSTANCE_sf_t notTransf{assembly, a, b};
  EXPECT_EQ(PK_INSTANCE_create(&notTransf, &bad), PK_ERROR_wrong_class);
  // The four refused creations added nothing: ia and ib are still the only instances.
  EXPECT_EQ(instancesOf(assembly).size(), 2u);
  int n = 0;
  // A body is a part as well, but it has no instance list to ask for.
  EXPECT_EQ(PK_ASSEMBLY_ask_instances(a, &n, nullptr), PK_ERROR_wrong_class);
}

TEST_F(AssemblyTest, LevelAssemblyComposesTransforms) {
  // outer places inner moved by (0, 10, 0) and body c as it is; inner places a as it is and
  // b moved by (5, 0, 0). Flattened: a at (0, 10, 0), b at (5, 10, 0), c unmoved.
  const PK_BODY_t a = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const PK_BODY_t b = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const PK_BODY_t c = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  PK_ASSEMBLY_t inner = 0, outer = 0;
  ASSERT_EQ(PK_ASSEMBLY_create_empty(&inner), PK_ERROR_no_errors);
  ASSERT_EQ(PK_ASSEMBLY_create_empty(&outer), PK_ERROR_no_errors);
  // The order of placing decides the order of the flat list: inner stands first in outer, so its a
  // and b come before c.
  place(inner, PK_ENTITY_null, a);
  place(inner, translation(5, 0, 0), b);
  place(outer, translation(0, 10, 0), inner);
  place(outer, PK_ENTITY_null, c);
  PK_ASSEMBLY_t level = 0;
  ASSERT_EQ(PK_ASSEMBLY_make_level_assembly(outer, &level), PK_ERROR_no_errors);
  const std::vector<int> flat = instancesOf(level);
  // This must be fatal, because the loop uses i to index arrays of three.
  ASSERT_EQ(flat.size(), 3u);
  const PK_BODY_t expectedPart[] = {a, b, c};
  const double expectedX[] = {0, 5, 0}, expectedY[] = {10, 10, 0};
  std::vector<PK_TRANSF_t> owned;
  for (size_t i = 0; i < flat.size(); ++i) {
    PK_INSTANCE_sf_t sf{};
    ASSERT_EQ(PK_INSTANCE_ask(flat[i], &sf), PK_ERROR_no_errors);
    EXPECT_EQ(sf.assembly, level);
    EXPECT_EQ(sf.part, expectedPart[i]);
    if (i == 2) {
      // Nothing on the way down to c has a transform, so its flat instance has none either, and
      // there is no matrix to read.
      EXPECT_EQ(sf.transf, PK_ENTITY_null);
      continue;
    }
    PK_TRANSF_sf_t m{};
    ASSERT_EQ(PK_TRANSF_ask(sf.transf, &m), PK_ERROR_no_errors);
    EXPECT_EQ(m.matrix[0][3], expectedX[i]);
    EXPECT_EQ(m.matrix[1][3], expectedY[i]);
    // The tags are gathered while the instances can still be asked; after the delete only their
    // liveness can be checked.
    owned.push_back(sf.transf);
  }
  // The flattened assembly goes with its instances and own transforms; the rest stays.
  ASSERT_EQ(PK_ENTITY_delete(1, &level), PK_ERROR_no_errors);
  EXPECT_FALSE(isLive(level));
  for (int i : flat) EXPECT_FALSE(isLive(i));
  for (PK_TRANSF_t t : owned) EXPECT_FALSE(isLive(t));
  // The two are the instances of inner and c; flattening and deleting the result did not touch the
  // source.
  EXPECT_EQ(instancesOf(outer).size(), 2u);
  EXPECT_TRUE(isLive(a));
  // An instance deleted leaves its assembly's list.
  const std::vector<int> before = instancesOf(inner);
  ASSERT_EQ(PK_ENTITY_delete(1, &before[0]), PK_ERROR_no_errors);
  EXPECT_EQ(instancesOf(inner), (std::vector<int>{before[1]}));
}

TEST_F(AssemblyTest, MarksKeepAssemblies) {
  const PK_BODY_t a = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  PK_ASSEMBLY_t assembly = 0;
  ASSERT_EQ(PK_ASSEMBLY_create_empty(&assembly), PK_ERROR_no_errors);
  const PK_INSTANCE_t first = place(assembly, PK_ENTITY_null, a);
  PK_PARTITION_t partition = 0;
  // Marks belong to a partition, so the mark has to be made on the one that holds the assembly.
  ASSERT_EQ(PK_ENTITY_ask_partition(assembly, &partition), PK_ERROR_no_errors);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);
  // One instance is added and one deleted after the mark, so going back has to undo a change of
  // each kind.
  const PK_INSTANCE_t second = place(assembly, translation(1, 0, 0), a);
  ASSERT_EQ(PK_ENTITY_delete(1, &first), PK_ERROR_no_errors);
  EXPECT_EQ(instancesOf(assembly), (std::vector<int>{second}));
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  // The deleted instance returns under its old tag, and the one made after the mark is dead.
  EXPECT_EQ(instancesOf(assembly), (std::vector<int>{first}));
  EXPECT_FALSE(isLive(second));
  EXPECT_TRUE(isLive(first));
}

}  // namespace
}  // namespace fr::kernel_test
