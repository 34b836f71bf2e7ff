// The host program's user-defined feature commands, run as a user runs them: a template made
// from a pocket's picked faces, its instances reported by recognize on another part, and
// clear refusals of bad picks, bad options and damaged template files (file and line).

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/UserFeatureFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

// Drives the fabscape command as a separate run and judges it by its exit code and by the text it
// prints. Each test builds a block in the kernel, transmits it to a temporary file and picks faces
// by the region their boxes lie in, so that no face index is hard-coded. The picked indices go to
// the udf command, and the template it writes goes to recognize. Helpers then search the printed
// JSON as plain text for keys and integer arrays. The fixture resets the kernel session before a
// test and deletes the registered files after it.
constexpr double kBlockX = 0.100, kBlockY = 0.060, kBlockZ = 0.030;

class UdfVerb : public testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test runs on a session that failed to reset.
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  void TearDown() override {
    // The result of the removal is ignored, since a registered file may never have been written,
    // as when the command refuses its arguments.
    for (const std::string& file : files) std::remove(file.c_str());
  }
  // The path is registered before anything is written to it, so the file goes even when the test
  // stops halfway. It is returned by value, so it stays good when a later call makes the vector
  // grow.
  std::string keep(const std::string& name) {
    files.push_back(tempPath(name));
    return files.back();
  }
  std::string write(PK_BODY_t body, const std::string& name) {
    const std::string path = keep(name);
    EXPECT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
    return path;
  }
  std::vector<std::string> files;
};

// A block with blind rectangular pockets (x0, y0, x1, y1, depth) cut from its top.
PK_BODY_t pocketBlock(const std::vector<std::vector<double>>& pockets) {
  // Each cut runs from the pocket's floor to 1 mm above the block's top, so that its upper face
  // does not coincide with the top. A depth of 0.005 cuts from z = 0.025 to z = 0.031.
  std::vector<fixtures::UdfBox> cuts;
  for (const auto& p : pockets)
    cuts.push_back({p[0], p[1], kBlockZ - p[4], p[2], p[3], kBlockZ + 0.001});
  return fixtures::makeCutBlock(kBlockX, kBlockY, kBlockZ, cuts);
}

// The 1-based indices, in the body's face order, of the faces whose box lies within the
// region.
std::vector<int> indicesWithin(PK_BODY_t body, double x0, double y0, double z0, double x1,
                               double y1, double z1) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(body, &n, &faces), 0);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    PK_BOX_t box{};
    EXPECT_EQ(PK_TOPOL_find_box(faces[i], &box), 0);
    const double* c = box.coord;
    // The first three coordinates are the box's low corner and the last three its high corner. The
    // slack of 1e-6 lets a flat region, with z0 equal to z1, still hold a face lying in that
    // plane. The whole box must fit, so a pocket's region leaves out the block's top, which
    // reaches far beyond it.
    if (c[0] > x0 - 1e-6 && c[1] > y0 - 1e-6 && c[2] > z0 - 1e-6 && c[3] < x1 + 1e-6 &&
        c[4] < y1 + 1e-6 && c[5] < z1 + 1e-6) {
      out.push_back(i + 1);
    }
  }
  PK_MEMORY_free(faces);
  return out;
}

std::string joined(const std::vector<int>& indices) {
  std::string out;
  for (const int i : indices) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out;
}

// Every array of integers after "KEY": in the text, each sorted.
std::vector<std::vector<int>> arraysAfter(const std::string& text, const std::string& key) {
  std::vector<std::vector<int>> out;
  // The opening quote is part of the tag, so the key faces does not match inside base_faces.
  const std::string tag = "\"" + key + "\": [";
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    std::vector<int> values;
    size_t i = at + tag.size();
    while (i < text.size() && text[i] != ']') {
      if (std::isdigit(static_cast<unsigned char>(text[i]))) {
        size_t used = 0;
        // The count of characters read moves the scan past the whole number, so 12 gives one value
        // and not 12 and then 2.
        values.push_back(std::stoi(text.substr(i), &used));
        i += used;
      } else {
        ++i;
      }
    }
    std::sort(values.begin(), values.end());
    out.push_back(values);
  }
  return out;
}

bool hasArray(const std::string& text, const std::string& key, std::vector<int> values) {
  // Both sides are sorted, so the order in which the command lists faces does not matter. The
  // array must match whole: one extra or absent face is a mismatch.
  std::sort(values.begin(), values.end());
  const std::vector<std::vector<int>> found = arraysAfter(text, key);
  return std::find(found.begin(), found.end(), values) != found.end();
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(UdfVerb, ATemplateFromPickedFacesFindsThePocketsOfAnotherPart) {
  // The pockets differ in size, 20 by 10 by 5 mm against 30 by 12 by 8 mm, so finding both shows
  // that the match does not hang on the template's dimensions.
  const std::vector<double> a = {0.010, 0.010, 0.030, 0.020, 0.005};
  const std::vector<double> b = {0.050, 0.020, 0.080, 0.032, 0.008};
  const PK_BODY_t source = pocketBlock({a});
  ASSERT_NE(source, 0);
  const std::string sourceFile = write(source, "udf_source.brep");
  const std::vector<int> picked =
      indicesWithin(source, a[0], a[1], kBlockZ - a[4], a[2], a[3], kBlockZ);
  // The floor and the four walls.
  ASSERT_EQ(picked.size(), 5u);
  const std::string templateFile = keep("udf_pocket.udf");
  const ToolRun made = runFabscape("udf --faces " + joined(picked) + " --name POCKET -o " +
                                   templateFile + " " + sourceFile);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_NE(made.out.find("\"name\": \"POCKET\""), std::string::npos) << made.out;
  EXPECT_TRUE(hasArray(made.out, "faces", picked)) << made.out;
  // The five picked faces are the feature's nodes; the block's top, which the walls meet, is the
  // one base node.
  EXPECT_EQ(numberAfter(made.out, "feature_nodes"), 5.0) << made.out;
  EXPECT_EQ(numberAfter(made.out, "base_nodes"), 1.0) << made.out;
  // Floor to four walls, the walls round, each wall to the top.
  EXPECT_EQ(numberAfter(made.out, "arcs"), 12.0) << made.out;

  const PK_BODY_t target = pocketBlock({a, b});
  const std::string targetFile = write(target, "udf_target.brep");
  const ToolRun found = runFabscape("recognize --quiet --udf " + templateFile + " " + targetFile);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_EQ(occurrences(found.out, "\"type\": \"user feature\""), 2u) << found.out;
  EXPECT_EQ(occurrences(found.out, "\"template\": \"POCKET\""), 2u) << found.out;
  // The region is flat at the block's top, so the walls, which reach below it, are left out. Both
  // pockets open on this one face, hence the same base face is expected twice.
  const std::vector<int> top = indicesWithin(target, 0, 0, kBlockZ, kBlockX, kBlockY, kBlockZ);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(occurrences(found.out, "\"base_faces\": [" + std::to_string(top[0]) + "]"), 2u)
      << found.out;
  // The faces are looked up again on the target, as the indices picked on the source hold only for
  // the source's face order.
  for (const auto& p : {a, b}) {
    EXPECT_TRUE(hasArray(found.out, "faces",
                         indicesWithin(target, p[0], p[1], kBlockZ - p[4], p[2], p[3], kBlockZ)))
        << found.out;
  }

  // Without a name of its own the template takes its file's name; the pocket is found
  // under it.
  const std::string plainFile = keep("slot.udf");
  const ToolRun named =
      runFabscape("udf --faces " + joined(picked) + " -o " + plainFile + " " + sourceFile);
  ASSERT_EQ(named.exitCode, 0) << named.err;
  // The name is cut from the actual path, between the last slash and the four characters of .udf:
  // /tmp/slot.udf gives slot.
  const std::string stem =
      plainFile.substr(plainFile.rfind('/') + 1, plainFile.size() - plainFile.rfind('/') - 1 - 4);
  EXPECT_NE(named.out.find("\"name\": \"" + stem + "\""), std::string::npos) << named.out;
  const ToolRun again = runFabscape("recognize --quiet --udf " + plainFile + " " + sourceFile);
  EXPECT_EQ(occurrences(again.out, "\"template\": \"" + stem + "\""), 1u) << again.out;
}

TEST_F(UdfVerb, RefusesBadPicksOptionsAndTemplateFiles) {
  const PK_BODY_t source = pocketBlock({{0.010, 0.010, 0.030, 0.020, 0.005}});
  const std::string part = write(source, "udf_refuse.brep");
  const std::string out = keep("udf_refused.udf");
  // The region is flat at the floor's height, so only the floor fits; the walls rise out of it.
  const int floor =
      indicesWithin(source, 0, 0, kBlockZ - 0.005, kBlockX, kBlockY, kBlockZ - 0.005)[0];
  const int bottom = indicesWithin(source, 0, 0, 0, kBlockX, kBlockY, 0)[0];
  // The last field is a text that the error output must contain, so a refusal for some other
  // reason does not pass.
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    const char* says;
  };
  // Exit code 2 is expected where the options or picks themselves are wrong, and 1 where the
  // arguments read well but the part, the template file or the picked faces do not serve. The
  // pocket's floor and the block's bottom share no edge, which makes them the pair of faces apart.
  const Case cases[] = {
      {"no faces", "udf -o " + out + " " + part, 2, "--faces"},
      {"no output", "udf --faces 1 " + part, 2, "-o"},
      {"no part", "udf --faces 1 -o " + out, 2, "PART"},
      {"a face index of 0", "udf --faces 0 -o " + out + " " + part, 2, "--faces"},
      {"not a list", "udf --faces 1,,2 -o " + out + " " + part, 2, "--faces"},
      {"past the last face", "udf --faces 999 -o " + out + " " + part, 2, "999"},
      {"a name of two words", "udf --faces 1 --name 'a b' -o " + out + " " + part, 2, "name"},
      {"faces apart",
       "udf --faces " + std::to_string(floor) + "," + std::to_string(bottom) + " -o " + out + " " +
           part,
       1, "edge-connected"},
      {"a template over the part", "udf --faces 1 -o " + part + " " + part, 2, "overwrite"},
      {"an unreadable part", "udf --faces 1 -o " + out + " /nonexistent/part.step", 1, "part"},
      {"no template after --udf", "recognize --udf", 2, "--udf"},
      {"a missing template file", "recognize --udf /nonexistent/t.udf " + part, 1,
       "/nonexistent/t.udf"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    // These checks do not stop the loop, so one run reports every failing case by its name.
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
  }

  // A damaged template file is named with the line where reading stopped.
  const std::string damaged = keep("udf_damaged.udf");
  // Four lines of tags come first, so the forty letters stand on the fifth line, the one the
  // message must name.
  writeFile(damaged,
            "  <udf_feature>\n     <feature_type> UdfFaceset </feature_type>\n"
            "<faceset_feature>\n<feature_data>\n" +
                std::string(40, 'x') + "\n");
  const ToolRun run = runFabscape("recognize --udf " + damaged + " " + part);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(damaged + ": line 5: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace fr::kernel_test
