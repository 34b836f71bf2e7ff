// The host program's blends command, run as a user runs it: the sample part's fillets and
// chamfer with their sizes, all suppressed and the sharp part written, and a clear refusal of
// what it cannot do.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fr::kernel_test {
namespace {

// The one body of the answer.
Json BodyOf(const ToolRun& run) {
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  EXPECT_FALSE(document.IsMissing()) << error << "\n" << run.out;
  EXPECT_EQ(document["bodies"].size(), 1u);
  return document["bodies"][0];
}

// The blend records of every chain, in order.
std::vector<Json> BlendsOf(const Json& body) {
  std::vector<Json> blends;
  for (const Json* list : body.FindAll("blends")) {
    for (const Json& blend : list->Items()) blends.push_back(blend);
  }
  return blends;
}

TEST(Blends, TheSamplePartsFilletsAndChamfer) {
  using P = fixtures::SamplePart;
  const ToolRun run = runFabscape("blends --quiet");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json body = BodyOf(run);
  // The rounded outer edge, the pocket's four rounded corners and the chamfer.
  EXPECT_EQ(body["fillets"].Number(), 5);
  EXPECT_EQ(body["chamfers"].Number(), 1);
  const std::vector<Json> blends = BlendsOf(body);
  ASSERT_EQ(blends.size(), 6u) << run.out;
  int convex = 0, corners = 0, chamfers = 0;
  for (const Json& blend : blends) {
    if (blend["kind"].String() == "chamfer") {
      ++chamfers;
      // The chamfer takes its distance off both faces at 45 degrees to each.
      EXPECT_THAT(blend["distances"].Numbers(),
                  testing::Pointwise(testing::DoubleNear(1e-9),
                                     std::vector<double>{P::chamfer, P::chamfer}));
      EXPECT_THAT(blend["angles"].Numbers(),
                  testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{45, 45}));
      EXPECT_EQ(blend["convexity"].String(), "convex");
    } else if (blend["convexity"].String() == "convex") {
      ++convex;
      EXPECT_NEAR(blend["radius"].Number(), P::filletR, 1e-9);
    } else {
      ++corners;
      EXPECT_EQ(blend["convexity"].String(), "concave");
      EXPECT_NEAR(blend["radius"].Number(), P::pocketCornerR, 1e-9);
    }
  }
  EXPECT_EQ(convex, 1);
  EXPECT_EQ(corners, 4);
  EXPECT_EQ(chamfers, 1);
  // Six chains, each its own cluster.
  const Json& clusters = body["clusters"];
  ASSERT_EQ(clusters.size(), 6u);
  for (size_t i = 0; i < clusters.size(); ++i) {
    EXPECT_EQ(clusters[i]["id"].Number(), static_cast<double>(i));
    EXPECT_EQ(clusters[i]["chains"].Numbers(), std::vector<double>{static_cast<double>(i)});
  }
}

int FacesOf(PK_BODY_t body) {
  int n = 0;
  return PK_BODY_ask_faces(body, &n, nullptr) == PK_ERROR_no_errors ? n : -1;
}

TEST(Blends, SuppressesTheSamplePartsBlendsAndWritesTheSharpPart) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  // The same part built without its fillet, chamfer and pocket corner radii.
  fixtures::SamplePartShape shape;
  shape.filletR = 0.0;
  shape.chamfer = 0.0;
  shape.pocketDepth = fixtures::SamplePart::pocketDepth;
  shape.pocketCornerR = 0.0;
  shape.slotDepth = fixtures::SamplePart::slotDepth;
  const PK_BODY_t sharp = fixtures::makeSamplePart(shape);
  ASSERT_NE(sharp, 0);
  const int sharpFaces = FacesOf(sharp);
  const double sharpVolume = volumeOf(sharp);

  const std::string path = tempPath("blends-sharp.brep");
  std::remove(path.c_str());
  const ToolRun run = runFabscape("blends --quiet --suppress -o " + path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json body = BodyOf(run);
  EXPECT_EQ(body["suppressed"].Number(), 6);
  ASSERT_EQ(body["suppression"].size(), 6u);
  for (const Json& chain : body["suppression"].Items()) EXPECT_TRUE(chain["suppressed"].Bool());
  const Json& result = body["result"];
  EXPECT_TRUE(result["valid"].Bool());
  EXPECT_EQ(result["faces"].Number(), sharpFaces);
  EXPECT_NEAR(result["volume"].Number(), sharpVolume, 1e-9);
  // The chains name the faces of the part as read, not what suppression left of them.
  const ToolRun plain = runFabscape("blends --quiet");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const Json plainBody = BodyOf(plain);
  EXPECT_EQ(body["chains"].Text(), plainBody["chains"].Text());
  EXPECT_FALSE(plainBody.FindAll("face").empty());

  ASSERT_EQ(PK_SESSION_reset(), 0);
  std::vector<int> parts;
  ASSERT_EQ(receivePart(path, &parts), PK_ERROR_no_errors);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(FacesOf(parts[0]), sharpFaces);
  EXPECT_NEAR(volumeOf(parts[0]), sharpVolume, 1e-9);
  std::remove(path.c_str());
}

// The part read is never written over, and OUT is checked before any work: the same file by
// another path or a link, an extension the host does not write, a read-only file.
TEST(Blends, OutputNeverReplacesThePartOrAReadOnlyFile) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t body = fixtures::makeSamplePart();
  const std::string folder = tempFolder();
  const std::string name = "blends-own-part.brep";
  const std::string path = folder + "/" + name;
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const std::string before = fileText(path);
  const std::string link = tempPath("blends-link.brep");
  std::remove(link.c_str());
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  const std::string readOnly = tempPath("blends-read-only.step");
  writeFile(readOnly, "kept\n");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  struct Case {
    std::string output;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {path, 2, "would overwrite the part read"},
      {folder + "/./" + name, 2, "would overwrite the part read"},
      {folder + "/../" + folder.substr(folder.find_last_of('/') + 1) + "/" + name, 2,
       "would overwrite the part read"},
      {link, 2, "would overwrite the part read"},
      {tempPath("blends-out.txt"), 2, "write a .stp, .step, .brep or .brp file"},
      {readOnly, 1, "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const ToolRun run = runFabscape("blends --quiet --suppress -o " + c.output + " " + path);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(fileText(path), before);
  }
  EXPECT_EQ(fileText(readOnly), "kept\n");
  ::chmod(readOnly.c_str(), 0644);
  // A file that may be replaced keeps its mode.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0604), 0);
  const ToolRun run = runFabscape("blends --quiet --suppress -o " + readOnly + " " + path);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(::stat(readOnly.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  for (const std::string& file : {path, link, readOnly}) std::remove(file.c_str());
}

TEST(Blends, RefusesWhatItCannotDo) {
  struct Case {
    std::string args;
    int exitCode;
  };
  const std::string unwritable = tempPath("blends-sharp.txt");
  const Case cases[] = {{"blends -o out.step", 2},
                        {"blends --suppress -o", 2},
                        {("blends --quiet --suppress -o " + unwritable).c_str(), 2},
                        {"blends --frobnicate", 2},
                        {"blends a.step b.step", 2},
                        {"blends /nonexistent/part.step", 1}};
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find("fabscape: "), std::string::npos) << c.args;
  }
  std::FILE* written = std::fopen(unwritable.c_str(), "r");
  EXPECT_EQ(written, nullptr);
  if (written) std::fclose(written);
}

}  // namespace
}  // namespace fr::kernel_test
