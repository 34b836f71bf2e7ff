// Real parts from the shared corpus: the geometry conventions on every fin of every body.

#include "GeometryChecks.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

class GeometryCorpus : public testing::Test {
 protected:
  void SetUp() override {
    if (corpusSteps().empty()) GTEST_SKIP() << "no corpus";
    ASSERT_EQ(PK_SESSION_reset(), 0);
  }
};

TEST_F(GeometryCorpus, EveryFinHasTheMaterialOnItsLeft) {
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0);
    const std::vector<int> bodies(parts, parts + n);
    PK_MEMORY_free(parts);
    for (PK_BODY_t body : bodies) EXPECT_EQ(finWithMaterialOnRight(body), "");
    ASSERT_EQ(PK_ENTITY_delete(n, bodies.data()), 0);
  }
}

}  // namespace
}  // namespace fr::kernel_test
