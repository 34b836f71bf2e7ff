/*
 * Tests the log writers on real files, the signal handlers in child processes and the allocation
 * hooks by counting calls. Success is reported differently by the two writers: FRCallbackStart
 * returns 0 when the file opens, while the manager's FRLogOutputStart returns 1. Each log test
 * ends or destroys its writers before reading the file back, so that buffered text has arrived.
 */
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/values/FRAlloc.h"
#include "base/values/FRCallbackOutput.h"
#include "base/values/FROutputLogManager.h"
#include "base/values/FRSignalHandlers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string TempDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // This is a name prefix, not a folder: the writers join directory and name as they stand. The
  // process id keeps parallel runs apart.
  return (base / "fr_base_log_").string() + std::to_string(::getpid()) + "_";
}

// A file that cannot be opened reads as an empty string, so a missing log fails the comparison
// with its expected text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OutputLog, DirectoryAndNameAreJoinedWithoutSeparator) {
  const std::string dir = TempDir() + "joined";
  FRCallbackOutput out;
  ASSERT_EQ(out.FRCallbackStart(dir.c_str(), "log.txt"), 0);
  EXPECT_EQ(std::string(out.GetFullName()), dir + "log.txt");
  // The text is not used as a format, so %s must reach the file as written.
  EXPECT_EQ(out.FRCallbackLog("first %s line\n"), 1);
  EXPECT_EQ(out.FRCallbackEnd(), 1);
  EXPECT_EQ(ReadFile(dir + "log.txt"), "first %s line\n");
  std::remove((dir + "log.txt").c_str());
}

TEST(OutputLog, FailedOpenIsReportedAndLaterCallsAreHarmless) {
  FRCallbackOutput out;
  EXPECT_EQ(out.FRCallbackStart("/nonexistent-folder-for-fr-tests/", "log.txt"), 1);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(out.FRCallbackLog("text"), 0);
  EXPECT_EQ(out.FRCallbackEnd(), 0);

  FROutputLogManager manager;
  EXPECT_EQ(manager.FRLogOutputStart("/nonexistent-folder-for-fr-tests/", "log.txt"), 0);
  EXPECT_EQ(manager.FRLogOutput(FR_OUTPUT_LOG, FR_MESSAGE_INFO, "text"), 0);
  EXPECT_EQ(manager.FRLogOutputEnd(), 0);
}

TEST(OutputLog, NamesLongerThanAFixedBufferAreHandled) {
  // 1500 characters: more than the 1000-byte buffers such writers used to have.
  const std::string dir = "/" + std::string(1500, 'd') + "/";
  FRCallbackOutput out;
  EXPECT_EQ(out.FRCallbackStart(dir.c_str(), std::string(1200, 'n').c_str()), 1);
  EXPECT_EQ(std::string(out.GetDirectory()), dir);
  // 1 + 1500 + 1 characters of directory and 1200 of name make 2702. The full name is kept
  // although the open failed.
  EXPECT_EQ(std::string(out.GetFullName()).size(), 2702u);
  FROutputLogManager manager;
  EXPECT_EQ(manager.NameOfFile(std::string(3000, 'x').c_str()), 1);
  EXPECT_EQ(std::string(manager.GetNameOfFile()).size(), 3000u);
}

TEST(OutputLog, ManagerWritesTextUnchangedAndCopiesShareTheFile) {
  const std::string dir = TempDir() + "manager";
  {
    FROutputLogManager manager;
    ASSERT_EQ(manager.FRLogOutputStart(dir.c_str(), ".log"), 1);
    EXPECT_EQ(manager.FRLogOutput(FR_OUTPUT_LOG, FR_MESSAGE_ERROR, "100%d ", 5), 1);
    // The copy holds the same open file. It goes on writing after the manager ends, and the file
    // is released when the copy leaves this block, before the read below.
    FROutputLogManager copy(manager);
    // Ending one holder leaves the other writing.
    EXPECT_EQ(manager.FRLogOutputEnd(), 1);
    EXPECT_EQ(copy.FRLogOutput(FR_OUTPUT_DEBUG, FR_MESSAGE_INFO, "done"), 1);
  }
  EXPECT_EQ(ReadFile(dir + ".log"), "100%d done");
  std::remove((dir + ".log").c_str());
}

TEST(OutputLog, RestartingReleasesTheFirstFile) {
  const std::string dir = TempDir() + "restart";
  FRCallbackOutput out;
  ASSERT_EQ(out.FRCallbackStart(dir.c_str(), "a"), 0);
  out.FRCallbackLog("a");
  // Starting again without an End must close the first file with its text complete and send later
  // text to the second.
  ASSERT_EQ(out.FRCallbackStart(dir.c_str(), "b"), 0);
  out.FRCallbackLog("b");
  out.FRCallbackEnd();
  EXPECT_EQ(ReadFile(dir + "a"), "a");
  EXPECT_EQ(ReadFile(dir + "b"), "b");
  std::remove((dir + "a").c_str());
  std::remove((dir + "b").c_str());
}

TEST(SignalHandlers, FatalSignalsEndTheProcessWithCodeOne) {
  // In this style the child runs the test program afresh instead of continuing from a fork, which
  // matters when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit codes tell the outcomes apart: 3 if the handlers were not installed, 2 if raise
  // returned, and 1 if the handler ended the process.
  for (int s : {SIGTERM, SIGINT, SIGABRT}) {
    EXPECT_EXIT(
        {
          if (FRInitSignalHandlers() != 1) std::_Exit(3);
          std::raise(s);
          std::_Exit(2);
        },
        ::testing::ExitedWithCode(1), "")
        << s;
  }
}

int allocations = 0;
int releases = 0;
void* CountingAlloc(unsigned int n) {
  ++allocations;
  return std::malloc(n);
}
void CountingFree(void* p) {
  ++releases;
  std::free(p);
}

// Installs the counting hooks and gives back the ones before.
class CountingHooks {
 public:
  // The initialisers save the current hooks before the body replaces them; the other order would
  // save the counting ones.
  CountingHooks() : m_alloc(afrAlloc), m_free(afrFree) {
    allocations = 0;
    releases = 0;
    afrAlloc = CountingAlloc;
    afrFree = CountingFree;
  }
  ~CountingHooks() {
    afrAlloc = m_alloc;
    afrFree = m_free;
  }
  // A copy would put the saved hooks back a second time, at the end of its own life.
  CountingHooks(const CountingHooks&) = delete;
  CountingHooks& operator=(const CountingHooks&) = delete;

 private:
  decltype(afrAlloc) m_alloc;
  decltype(afrFree) m_free;
};

TEST(AllocationHooks, ContainersAllocateThroughTheHooks) {
  EXPECT_EQ(afrAlloc, &afrAllocMem);
  EXPECT_EQ(afrFree, &afrFreeMem);
  {
    // Declared first and so destroyed last: positions and map still release their memory through
    // CountingFree before the earlier hooks return.
    const CountingHooks hooks;
    auto* list = new AFRList<int>();
    for (int i = 0; i < 3; ++i) list->push(i);
    CMfgList<int, int> positions;
    positions.AddTail(1);
    FRMap<int, int> map;
    map[1] = 2;
    delete list;
  }
  EXPECT_EQ(afrAlloc, &afrAllocMem);
  // The list object, three nodes, one position node, the map's index and one association.
  EXPECT_EQ(allocations, 7);
  // 1 + 3 + 1 + 2 = 7 allocations, and equal counts show that each block came back through the
  // hook.
  EXPECT_EQ(releases, allocations);
}

}  // namespace
