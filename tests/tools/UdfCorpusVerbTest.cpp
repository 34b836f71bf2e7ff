// The host program's user-defined feature commands on a real part: a template made from the
// faces the part's labels call a rectangular pocket finds that pocket again.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

// The 1-based indices, in the file's face order, of the faces whose name is the label.
// Empty when the part cannot be read (no corpus).
std::vector<int> labelledFaces(const std::string& path, const std::string& label) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  std::vector<int> out;
  if (PK_PART_receive(path.c_str(), nullptr, &n, &parts) != 0) return out;
  if (n < 1) {
    PK_MEMORY_free(parts);
    return out;
  }
  int count = 0;
  PK_FACE_t* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(parts[0], &count, &faces), 0);
  for (int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (FR_KERNEL_ask_face_name(faces[i], &name) == 0 && name && label == name)
      out.push_back(i + 1);
    PK_MEMORY_free(name);
  }
  PK_MEMORY_free(faces);
  PK_MEMORY_free(parts);
  return out;
}

TEST(UdfCorpusVerb, APocketTemplateFromALabelledPartFindsThePocket) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const std::string part = std::string(FR_CORPUS_DIR) + "/milled/6_true.stp";
  const std::vector<int> pocket = labelledFaces(part, "14");
  if (pocket.empty()) GTEST_SKIP() << "no corpus";
  ASSERT_EQ(pocket.size(), 5u);
  std::string picked;
  for (const int i : pocket) picked += (picked.empty() ? "" : ",") + std::to_string(i);
  const std::string file = tempPath("udf_corpus_pocket.udf");
  const ToolRun made =
      runFabscape("udf --faces " + picked + " --name RECT -o " + file + " '" + part + "'");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const ToolRun found = runFabscape("recognize --quiet --udf " + file + " '" + part + "'");
  std::remove(file.c_str());
  ASSERT_EQ(found.exitCode, 0) << found.err;
  size_t instances = 0;
  for (size_t at = found.out.find("\"template\": \"RECT\""); at != std::string::npos;
       at = found.out.find("\"template\": \"RECT\"", at + 1)) {
    ++instances;
  }
  EXPECT_EQ(instances, 1u) << found.out;
}

}  // namespace
}  // namespace fr::kernel_test
