// Real parts from the shared corpus, each compared with a copy of itself written to a file
// and read back: every face must find its twin. A separate binary, labelled "corpus".

#include "CompareTestSupport.h"
#include "compare/BdfEntries.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fr::compare_test {
namespace {

class Corpus : public CompareTest {};

TEST_F(Corpus, PartAgainstItsReadBackCopyIsIdenticalFaceByFace) {
  const std::vector<std::string> files = fixtures::corpusSteps("nist");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0);
    const std::vector<int> bodies(parts, parts + n);
    PK_MEMORY_free(parts);
    for (const int body : bodies) {
      const PK_BODY_t copy = fixtures::makeReadBackCopy(body);
      ASSERT_NE(copy, 0);
      int nFaces = 0;
      int* faces = nullptr;
      ASSERT_EQ(PK_BODY_ask_faces(body, &nFaces, &faces), 0);
      PK_MEMORY_free(faces);
      const TagAnswer a = bodyDiff(body, copy);
      ASSERT_EQ(a.ok, 1);
      EXPECT_EQ(static_cast<int>(a.identical.size()), nFaces);
      EXPECT_TRUE(a.modified.empty());
      EXPECT_TRUE(a.only1.empty());
      EXPECT_TRUE(a.only2.empty());
    }
  }
}

}  // namespace
}  // namespace fr::compare_test
