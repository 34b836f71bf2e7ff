// The host program's compare command, run as a user runs it on part files: the pairs it
// prints with the stage that paired them, the faces of one part only by their index, and a
// clear failure for what it cannot do.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

class CompareVerb : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  void TearDown() override {
    for (const std::string& file : files) std::remove(file.c_str());
  }
  std::string write(PK_BODY_t body, const std::string& name) {
    files.push_back(tempPath(name));
    EXPECT_EQ(PK_PART_transmit(1, &body, files.back().c_str()), 0);
    return files.back();
  }
  std::vector<std::string> files;
};

// The pairs of both lists that a stage paired.
size_t pairedBy(const Json& document, const std::string& stage) {
  size_t n = 0;
  for (const char* list : {"identical", "modified"}) {
    for (const Json& pair : document[list].Items()) n += pair["stage"].String() == stage;
  }
  return n;
}

// The 1-based position of the face in the body's face order, which the file keeps.
int indexOf(PK_BODY_t body, int face) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(body, &n, &faces), 0);
  int index = 0;
  for (int i = 0; i < n; ++i) {
    if (faces[i] == face) index = i + 1;
  }
  PK_MEMORY_free(faces);
  return index;
}

TEST_F(CompareVerb, AWidenedHole) {
  const std::string a = write(fixtures::makeSamplePart(), "compare_a.brep");
  const std::string b = write(fixtures::makeSampleWithHoleRadius(0.006), "compare_b.brep");
  const ToolRun run = runFabscape("compare " + a + " " + b);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json document = documentOf(run);
  // Eight faces untouched; the bottom and the counterbore's floor changed an inner loop;
  // the hole's wall, on a wider cylinder, is paired through its neighbours.
  EXPECT_EQ(pairedBy(document, "box clash"), 10u) << run.out;
  ASSERT_EQ(pairedBy(document, "topology"), 1u);
  for (const Json& pair : document["modified"].Items()) {
    if (pair["stage"].String() != "topology") continue;
    ASSERT_EQ(pair["changes"].size(), 1u);
    EXPECT_EQ(pair["changes"][0].String(), "radius");
  }
  EXPECT_EQ(document["only_in_first"].size(), 0u);
  EXPECT_EQ(document["only_in_second"].size(), 0u);
  EXPECT_EQ(document["faces"].Numbers(), (std::vector<double>{11, 11}));
}

TEST_F(CompareVerb, AChamferRemoved) {
  using P = fixtures::SamplePart;
  const PK_BODY_t part = fixtures::makeSamplePart();
  const int chamfer = fixtures::faceAt(part, P::chamfer / 2, P::dy - P::chamfer / 2, 0.015);
  const std::string a = write(part, "compare_c.brep");
  const std::string b = write(fixtures::makeSampleWithoutChamfer(), "compare_d.brep");
  const ToolRun run = runFabscape("compare --quiet " + a + " " + b);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = documentOf(run);
  EXPECT_EQ(document["only_in_first"].Numbers(),
            std::vector<double>{static_cast<double>(indexOf(part, chamfer))})
      << run.out;
  EXPECT_EQ(document["only_in_second"].size(), 0u);
  EXPECT_EQ(document.FindAll("stage").size(), 10u);
}

TEST_F(CompareVerb, WhatItCannotDo) {
  const std::string missing = tempPath("compare_missing.brep");
  std::remove(missing.c_str());
  const ToolRun unreadable = runFabscape("compare " + missing);
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_NE(unreadable.err.find(missing), std::string::npos);
  EXPECT_EQ(runFabscape("compare a b c").exitCode, 2);
  EXPECT_EQ(runFabscape("compare --edges").exitCode, 2);
}

// A part half a millimetre across is below what the length tolerances of comparison and
// recognition serve: each verb says so, for each part it concerns, and a part of common size
// says nothing.
TEST_F(CompareVerb, APartBelowTheSizeTheTolerancesServe) {
  PK_BODY_t tiny = 0, usual = 0;
  const PK_AXIS2_sf_t basis{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  ASSERT_EQ(PK_BODY_create_solid_block(4e-4, 3e-4, 2e-4, &basis, &tiny), 0);
  ASSERT_EQ(PK_BODY_create_solid_block(0.05, 0.04, 0.02, &basis, &usual), 0);
  const std::string small = write(tiny, "compare_tiny.brep");
  const std::string large = write(usual, "compare_usual.brep");
  const double diagonal = std::sqrt(16e-8 + 9e-8 + 4e-8);
  const ToolRun both = runFabscape("compare " + small + " " + large);
  ASSERT_EQ(both.exitCode, 0) << both.err;
  const Json document = documentOf(both);
  ASSERT_EQ(document["below_size"].size(), 2u) << both.out;
  EXPECT_NEAR(document["below_size"][0]["size"].Number(), diagonal, 1e-9);
  EXPECT_TRUE(document["below_size"][1].IsNull()) << both.out;
  const ToolRun atomic = runFabscape("atomic --quiet " + small);
  ASSERT_EQ(atomic.exitCode, 0) << atomic.err;
  EXPECT_NEAR(documentOf(atomic)["below_size"]["size"].Number(), diagonal, 1e-9) << atomic.out;
  const ToolRun same = runFabscape("compare " + large + " " + large);
  ASSERT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out.find("below_size"), std::string::npos);
}

}  // namespace
}  // namespace fr::kernel_test
