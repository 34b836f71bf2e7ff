/*
 * Checks writing parts to files and reading them back through the kernel's C calls: what comes
 * back must match what went out, and a failed read or save must leave the session's parts and the
 * target file as they were. A round trip builds a body from the fixtures, sends it to a path from
 * tempPath, reads it with receivePart and compares the countsOf both. Two saving tests also search
 * the temporary folder for leftovers named after the target. The KI list test uses no file at all.
 */
#include "KernelTestSupport.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fr::kernel_test {
namespace {

// Taken before and after a failed read and compared, so that a part left behind by the read shows
// up.
std::vector<int> partIOParts() {
  return listOf([](int* n, int** a) { return PK_SESSION_ask_parts(n, a); });
}

// Starts each of its tests from a reset session. A fatal failure in SetUp makes GoogleTest skip
// the test body, so no test runs on a session that would not reset.
class PartIO : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

TEST_F(PartIO, UnreadableFilesGiveErrorsAndNoBodies) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const std::string brep = tempPath("block.brep");
  ASSERT_EQ(PK_PART_transmit(1, &block, brep.c_str()), 0);
  const std::string text = fileText(brep);
  // Makes sure the first half of this text, used below as the truncated case, is a real beginning
  // of a part and not next to nothing.
  ASSERT_GT(text.size(), 100u);

  struct Case {
    const char* name;
    std::string content;  // written to the file; none for a missing file
    bool missing;
  };
  // The cases go from no file at all to files that begin properly and stop midway, where the
  // reader may already have started on its work.
  const Case cases[] = {
      {"missing", "", true},
      {"empty", "", false},
      {"not a part", "hello, machinist\n", false},
      {"truncated brep", text.substr(0, text.size() / 2), false},
      {"step header only", "ISO-10303-21;\nHEADER;\nENDSEC;\n", false},
      {"truncated step",
       "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('a','',(''),(''),'','','')"
       ";"
       "\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,",
       false},
  };
  // Holds the block made above, so the comparison also shows that a failed read does not remove
  // parts already there.
  const std::vector<int> before = partIOParts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath("bad.part");
    // A file left at this path would turn the missing case into a readable one.
    std::remove(path.c_str());
    if (!c.missing) writeFile(path, c.content);
    const PK_ERROR_code_t err = receivePart(path);
    EXPECT_NE(err, 0);
    // Works both ways: a missing file must give exactly this code, and a file that is there but
    // unreadable must give some other one.
    EXPECT_EQ(err == PK_ERROR_file_not_found, c.missing);
    EXPECT_EQ(partIOParts(), before);
    std::remove(path.c_str());
  }
  EXPECT_EQ(receivePart("/"), PK_ERROR_file_read_failed);  // a folder, not a file
  int n = 0;
  PK_PART_t* array = nullptr;
  // A null name and an empty name are told apart by their codes.
  EXPECT_EQ(PK_PART_receive(nullptr, nullptr, &n, &array), PK_ERROR_null_arg);
  EXPECT_EQ(PK_PART_receive("", nullptr, &n, &array), PK_ERROR_bad_file_name);
  std::remove(brep.c_str());
}

TEST_F(PartIO, SavingWritesExactlyTheNamedFileOrNothing) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const std::string path = tempPath("saved.brep");
  // The name is exactly name_length bytes; what follows is not part of it.
  const std::string padded = path + "IGNORED";
  // Starts at a value that is not success, so a first call that failed to set it would not pass.
  int ifail = -1;
  SESTPA(block, 5663, &ifail);
  EXPECT_EQ(ifail, 0);
  SAVMOD(block, static_cast<int>(path.size()), padded.c_str(), &ifail);
  ASSERT_EQ(ifail, 0);
  std::vector<int> back;
  ASSERT_EQ(receivePart(path, &back), 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(countsOf(back[0]), countsOf(block));
  // Had the name been read on to its terminator, the part would lie under the padded name instead.
  EXPECT_EQ(fileText(padded), "");

  // Saving over the file replaces it whole.
  const PK_BODY_t cylinder = fixtures::makeCylinder(0.01, 0.02);
  SAVMOD(cylinder, static_cast<int>(path.size()), path.c_str(), &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(receivePart(path, &back), 0);
  EXPECT_EQ(countsOf(back[0]), countsOf(cylinder));

  // A folder that does not exist: an error, and nothing left behind.
  const std::string nowhere = tempPath("no_such_folder/part.brep");
  SAVMOD(block, static_cast<int>(nowhere.size()), nowhere.c_str(), &ifail);
  EXPECT_EQ(ifail, PK_ERROR_file_write_failed);
  SAVMOD(block, 0, path.c_str(), &ifail);
  EXPECT_EQ(ifail, PK_ERROR_bad_file_name);
  // The length of 3 spans the zero byte. Taken as a C string the name would end after the a, and a
  // file of another name would be written.
  const char withNul[] = {'a', '\0', 'b'};
  SAVMOD(block, 3, withNul, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_bad_file_name);
  EXPECT_EQ(PK_PART_transmit(1, &block, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(PK_PART_transmit(0, &block, path.c_str()), PK_ERROR_bad_value);
  std::remove(path.c_str());
}

// The names in the folder that start with prefix.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
  // Stays empty when the folder cannot be opened, the same as when no name matches.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      // rfind with position 0 can only match at the very start, so it tests for a prefix without
      // searching further.
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.push_back(entry->d_name);
    }
    ::closedir(dir);
  }
  return names;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type: a plain file's
// 0100640 gives 0640. A path that cannot be examined gives 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(PartIO, SavingKeepsTheTargetsModeAndLeavesAReadOnlyOneAlone) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_BODY_t cylinder = fixtures::makeCylinder(0.01, 0.02);
  const std::string path = tempPath("kept-mode.brep");
  std::remove(path.c_str());
  ASSERT_EQ(PK_PART_transmit(1, &block, path.c_str()), 0);
  // Under the common umask of 022 a newly created file would get 0644, so 0640 afterwards shows
  // that the mode was carried over. Both writers, STEP and BRep, are tried on it.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &cylinder, path.c_str()), 0);
  EXPECT_EQ(modeOf(path), 0640u);
  ASSERT_EQ(PK_PART_transmit(1, &block, path.c_str()), 0);
  EXPECT_EQ(modeOf(path), 0640u);

  // Read-only: refused, whoever runs it, and the file stays as it was.
  const std::string before = fileText(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Root is not held back by the mode bits, so for root the refusal has to come from the kernel's
  // own check.
  EXPECT_EQ(PK_PART_transmit(1, &cylinder, path.c_str()), PK_ERROR_file_write_failed);
  EXPECT_EQ(FR_KERNEL_transmit_step(1, &cylinder, path.c_str()), PK_ERROR_file_write_failed);
  EXPECT_EQ(fileText(path), before);
  EXPECT_EQ(modeOf(path), 0444u);
  // Nor is anything but a plain file replaced.
  const std::string folder = tempPath("kept-mode-folder.brep");
  ::mkdir(folder.c_str(), 0755);
  EXPECT_EQ(PK_PART_transmit(1, &block, folder.c_str()), PK_ERROR_file_write_failed);
  ::rmdir(folder.c_str());
  const std::string leaf = path.substr(path.find_last_of('/') + 1);
  // The added point leaves the target itself out of the match, so only a file named after it with
  // a further ending would be listed.
  EXPECT_EQ(namesStartingWith(tempFolder(), leaf + "."), std::vector<std::string>());
  ::chmod(path.c_str(), 0644);
  std::remove(path.c_str());
}

// A write ended by a signal (here the file size limit) leaves neither a temporary file nor a
// changed target.
TEST_F(PartIO, ASaveEndedBySignalLeavesNothingBehind) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const std::string path = tempPath("killed.brep");
  writeFile(path, "what was there\n");
  // Output still buffered would be copied into the child by fork and could then come out twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ dumps core by default; a limit of 0 keeps a core file from being written.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Writing past byte 512 raises SIGXFSZ, so the part's text has to be longer than that for the
    // save to be cut off midway. If the save returns after all, the child exits normally and the
    // WIFSIGNALED check fails. _exit keeps the child from running on into the rest of the tests.
    const rlimit small{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &small);
    (void)PK_PART_transmit(1, &block, path.c_str());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  // Written in place, the target would now hold at most the first 512 bytes of the new text.
  EXPECT_EQ(fileText(path), "what was there\n");
  const std::string leaf = path.substr(path.find_last_of('/') + 1);
  EXPECT_EQ(namesStartingWith(tempFolder(), leaf + "."), std::vector<std::string>());
  std::remove(path.c_str());
}

TEST_F(PartIO, SeveralBodiesGoOutAndComeBackAsSeveral) {
  const PK_BODY_t bodies[] = {fixtures::makeBlock(0.1, 0.06, 0.03),
                              fixtures::makeHoledSheet(0.04, 0.03, 0.005)};
  const std::string path = tempPath("two.brep");
  ASSERT_EQ(PK_PART_transmit(2, bodies, path.c_str()), 0);
  std::vector<int> back;
  ASSERT_EQ(receivePart(path, &back), 0);
  std::remove(path.c_str());
  // Solids come first; a sheet only where there is no solid.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(countsOf(back[0]), countsOf(bodies[0]));

  // The same sheet written alone must come back, which shows that it was left out above because of
  // the solid and not because it cannot be read.
  const std::string sheetPath = tempPath("sheet.brep");
  ASSERT_EQ(PK_PART_transmit(1, &bodies[1], sheetPath.c_str()), 0);
  ASSERT_EQ(receivePart(sheetPath, &back), 0);
  std::remove(sheetPath.c_str());
  ASSERT_EQ(back.size(), 1u);
  PK_TOKEN_t type = 0;
  EXPECT_EQ(PK_BODY_ask_type(back[0], &type), 0);
  EXPECT_EQ(type, PK_BODY_type_sheet);
}

TEST_F(PartIO, KiListsHoldTagsInOrder) {
  int list = 0, ifail = -1;
  CRLIST(KI_list_type_tag, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  const int tags[] = {11, 12, 13};
  PTTGLI(list, 3, tags, &ifail);
  ASSERT_EQ(ifail, 0);
  // Adds to the end, so the list is now 11, 12, 13, 11.
  PTTGLI(list, 1, tags, &ifail);
  int length = 0;
  KI_list_length(list, &length, &ifail);
  EXPECT_EQ(length, 4);
  int out[2] = {};
  // Positions count from 1: two tags from position 3 are 13 and 11.
  GTTGLI(list, 3, 2, out, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(out[0], 13);
  EXPECT_EQ(out[1], 11);
  // Two from position 4 would need a fifth entry, and the list has four.
  GTTGLI(list, 4, 2, out, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_bad_value);
  double reals[3];
  // Asking a list of tags for reals is refused by its type, though position and count are in
  // range.
  GTRLLI(list, 1, 1, reals, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_wrong_class);
  CRLIST(12345, &list, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_bad_value);
  // The failed call clears the tag, which until then was that of the first list.
  EXPECT_EQ(list, 0);
}

// A part placed by a location of its own, as an assembly places one, comes in with the
// placement in its geometry: it lies where the file places it, and the kernel's quick roads
// take it as they take a part drawn in place (a blind hole's faces go as an opening enclosed
// by the top face, which refused a placed part).
TEST(PartRead, APartPlacedByALocationLiesWhereTheFilePlacesIt) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  constexpr double dx = 0.1, dy = 0.06, dz = 0.03, x = 0.05, y = 0.03, r = 0.005, d = 0.01;
  const PK_BODY_t block = fixtures::makeBlindHoleBlock(dx, dy, dz, x, y, r, d);
  const std::string drawn = tempPath("drawn.step"), placed = tempPath("placed.step");
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &block, drawn.c_str()), 0);
  ASSERT_TRUE(fixtures::writeStepCopy(drawn, placed, fixtures::StepCopy::placed));
  // Drops the block that was drawn, so the faces found below can only belong to the part read from
  // the file.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  std::vector<int> bodies;
  (void)receivePart(placed, &bodies);
  std::remove(drawn.c_str());
  std::remove(placed.c_str());
  ASSERT_EQ(bodies.size(), 1u);
  const PK_BODY_t body = bodies[0];
  // Has to equal the placement that the placed copy writes, or the points below miss the faces.
  constexpr double px = 0.1, py = 0.2, pz = 0.3;
  // A point on the hole's side halfway down, (0.155, 0.23, 0.325), and the middle of its floor,
  // (0.15, 0.23, 0.32). A part read without its placement would have no face at either.
  const PK_FACE_t hole[] = {fixtures::faceAt(body, px + x + r, py + y, pz + dz - d / 2),
                            fixtures::faceAt(body, px + x, py + y, pz + dz - d)};
  ASSERT_NE(hole[0], 0);
  ASSERT_NE(hole[1], 0);
  EXPECT_EQ(FR_KERNEL_FACE_delete_enclosed(2, hole), 0);
  // The hole takes about 7.9e-7 out of the block's 1.8e-4, far more than the tolerance, so a hole
  // left unfilled would show.
  EXPECT_NEAR(volumeOf(body), dx * dy * dz, 1e-12);
  EXPECT_TRUE(fixtures::isValid(body));
}

}  // namespace
}  // namespace fr::kernel_test
