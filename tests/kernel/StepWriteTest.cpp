// Bodies written as STEP: read back at the same size (the file is in millimetres, the kernel
// in metres), and a failed or refused write leaves an existing file as it was.

#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fr::kernel_test {
namespace {

// Each test starts from a reset session, writes fixture bodies to a temporary path and judges the
// outcome from outside. One receives the file again and compares counts and volume; the other
// compares the file's text around calls that must fail.
class StepWrite : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

TEST_F(StepWrite, ABodyComesBackAtItsOwnSize) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const std::string path = tempPath("written.step");
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &block, path.c_str()), PK_ERROR_no_errors);
  std::vector<int> back;
  (void)receivePart(path, &back);
  // Removed before the assertions below, since a failing ASSERT_EQ returns from the test at once.
  std::remove(path.c_str());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(countsOf(back[0]), countsOf(block));
  // The volume is 1.8e-4 cubic metres; lengths left in millimetres would make it 1e9 times larger.
  EXPECT_NEAR(volumeOf(back[0]), 0.1 * 0.06 * 0.03, 1e-12);
}

TEST_F(StepWrite, AFailedWriteLeavesTheExistingFileAlone) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_BODY_t cylinder = fixtures::makeCylinder(0.01, 0.02);
  const std::string path = tempPath("kept.step");
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &block, path.c_str()), PK_ERROR_no_errors);
  const std::string before = fileText(path);
  // With no text here, the comparisons below could hold without any file having been kept.
  ASSERT_FALSE(before.empty());

  const PK_BODY_t notABody = 999999;
  struct Case {
    const char* what;
    int n;
    const PK_BODY_t* bodies;
    std::string file;
    PK_ERROR_code_t error;
  };
  // Each row spoils one argument. The cylinder differs from the block already written, so an
  // overwrite would show.
  const Case cases[] = {
      {"no bodies", 0, &cylinder, path, PK_ERROR_bad_value},
      {"null bodies", 1, nullptr, path, PK_ERROR_null_arg},
      {"a tag that is no body", 1, &notABody, path, PK_ERROR_bad_tag},
      {"a folder that does not exist", 1, &cylinder, tempPath("no_such_folder/part.step"),
       PK_ERROR_file_write_failed},
      {"an empty name", 1, &cylinder, "", PK_ERROR_bad_file_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FR_KERNEL_transmit_step(c.n, c.bodies, c.file.c_str()), c.error);
    EXPECT_EQ(fileText(path), before);
  }
  // Outside the table because a std::string cannot hold a null name.
  EXPECT_EQ(FR_KERNEL_transmit_step(1, &cylinder, nullptr), PK_ERROR_null_arg);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace fr::kernel_test
