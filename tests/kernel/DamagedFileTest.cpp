// Part files with one known fault each: the reader refuses them with an account that names
// the file and the faulty entity or line, and reads everything a valid file may hold.

#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fr::kernel_test {
namespace {

const std::string kDamagedFileCorpus = FR_CORPUS_DIR;
const std::string kData = FR_TEST_DATA_DIR;

class DamagedFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

struct Read {
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  int bodies = 0;
  std::string problem;
};

Read damagedFileReceive(const std::string& path) {
  Read r;
  PK_PART_t* parts = nullptr;
  r.err = PK_PART_receive(path.c_str(), nullptr, &r.bodies, &parts);
  PK_MEMORY_free(parts);
  char* problem = nullptr;
  EXPECT_EQ(FR_KERNEL_ask_receive_problem(&problem), 0);
  r.problem = problem ? problem : "";
  PK_MEMORY_free(problem);
  return r;
}

// text with its first occurrence of from replaced; empty when from is not there.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return std::string();
  return text.substr(0, at) + to + text.substr(at + from.size());
}

struct DamagedFileCase {
  const char* name;
  const char* from;
  const char* to;
  const char* account;  // expected in the account; null: the file still reads
};

void runTable(const std::string& source, const std::string& extension, const char* format,
              const DamagedFileCase* begin, const DamagedFileCase* end) {
  for (const DamagedFileCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const std::string text = replaced(source, c->from, c->to);
    ASSERT_FALSE(text.empty()) << "the fixture lacks " << c->from;
    const std::string path = tempPath(std::string("damaged") + extension);
    writeFile(path, text);
    const Read r = damagedFileReceive(path);
    if (!c->account) {
      EXPECT_EQ(r.err, PK_ERROR_no_errors) << r.problem;
      EXPECT_EQ(r.problem, "");
    } else {
      EXPECT_EQ(r.err, PK_ERROR_file_read_failed);
      EXPECT_EQ(r.bodies, 0);
      EXPECT_EQ(r.problem.rfind(path + ": damaged " + format + " data: ", 0), 0u) << r.problem;
      EXPECT_NE(r.problem.find(c->account), std::string::npos) << r.problem;
    }
    std::remove(path.c_str());
  }
}

TEST_F(DamagedFile, StepFaultsAreRefusedByEntity) {
  if (kDamagedFileCorpus.empty()) GTEST_SKIP() << "no corpus";
  const std::string source = fileText(kDamagedFileCorpus + "/nist/nist_ftc_11_asme1_rb.stp");
  const DamagedFileCase cases[] = {
      // Values no part has: the translator overflows or divides by zero on them.
      {"huge coordinate", "#141=CARTESIAN_POINT('',(-28.561467761918419,",
       "#141=CARTESIAN_POINT('',(1.E20,", "entity #141 (CARTESIAN_POINT): coordinate out of range"},
      {"unreadable real", "#141=CARTESIAN_POINT('',(-28.561467761918419,",
       "#141=CARTESIAN_POINT('',(1E400,", "entity #141 (CARTESIAN_POINT): "},
      {"direction of no length", "#144=DIRECTION('',(0.0,0.0,-1.0));",
       "#144=DIRECTION('',(0.0,0.0,0.0));", "entity #144 (DIRECTION): zero length"},
      {"negative radius", "#147=CIRCLE('',#146,28.561467761918419);", "#147=CIRCLE('',#146,-1.0);",
       "entity #147 (CIRCLE): radius out of range"},
      {"flat torus", "#168=TOROIDAL_SURFACE('',#167,30.0,1.5);",
       "#168=TOROIDAL_SURFACE('',#167,30.0,0.0);", "entity #168 (TOROIDAL_SURFACE)"},
      {"empty loop", "#150=EDGE_LOOP('',(#149));", "#150=EDGE_LOOP('',());", "entity #150"},
      // References the translator follows without looking.
      {"dangling reference", "#148=EDGE_CURVE('',#142,#142,#147,.T.);",
       "#148=EDGE_CURVE('',#142,#142,#39999,.T.);",
       "entity #148: refers to #39999, which the file does not define"},
      {"reference of the wrong type", "#147=CIRCLE('',#146,", "#147=CIRCLE('',#143,",
       "entity #147 (CIRCLE): "},
      // Faults the loader itself does not survive cleanly.
      {"entity zero", "#147=CIRCLE", "#0=CIRCLE", "entity #0: entity numbers start at 1"},
      {"entity defined twice", "#147=CIRCLE", "#146=CIRCLE", "entity #146: defined twice"},
      {"reference cycle", "#146=AXIS2_PLACEMENT_3D('',#143,#144,#145);",
       "#146=AXIS2_PLACEMENT_3D('',#143,#144,#146);", "entity #146: refers to itself"},
      {"text without its closing quote", "#163=ADVANCED_FACE('',", "#163=ADVANCED_FACE(',",
       "a text without its closing quote"},
      {"reference without its number", "#149=ORIENTED_EDGE('',*,*,#148",
       "#149=ORIENTED_EDGE('',*,*,#x148", "without its number"},
      // Faults outside geometry and topology are the translator's to cope with.
      {"presentation of the wrong type", "#192=FILL_AREA_STYLE('Default(1)',(#191));",
       "#192=FILL_AREA_STYLE('Default(1)',(#39));", nullptr},
      {"uncertainty in the wrong unit", "LENGTH_MEASURE(0.01),#32,", "LENGTH_MEASURE(0.01),#39,",
       nullptr},
  };
  runTable(source, ".step", "STEP", std::begin(cases), std::end(cases));
}

TEST_F(DamagedFile, BrepFaultsAreRefusedByLine) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  const std::string written = tempPath("sample.brep");
  ASSERT_EQ(PK_PART_transmit(1, &body, written.c_str()), 0);
  const std::string source = fileText(written);
  std::remove(written.c_str());
  ASSERT_NE(source.find("\nCurves "), std::string::npos);
  const std::string lastLine = source.substr(source.rfind("\n+") + 1);
  const DamagedFileCase cases[] = {
      {"a count past the end", "\nCurves ", "\nCurves 9999999", "a curve count out of range"},
      {"an unknown curve", "\nCurves ", "\nCurves 1\n8 0 1\n99 0 0 0\nCurves ",
       "unknown curve type 99"},
      {"curves nested without end", "\nCurves ",
       "\nCurves 1\n8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 8 0 1 1 0 0 0 0 0 1\n"
       "Curves ",
       "curves nested too deep"},
      {"a location raised too far", "Locations 0",
       "Locations 2\n1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n2 1 5000 0", "a power out of range"},
      {"a location referring ahead", "Locations 0", "Locations 1\n2 1 1 0",
       "a location refers to none before it"},
      {"a value beyond any part", "Curves ", "Curves 1\n1 1e308 0 0 1 0 0\nCurves ",
       "a position out of range"},
      {"not a number", "Curves ", "Curves 1\n1 nan 0 0 1 0 0\nCurves ", "a position out of range"},
      {"a triangle past its nodes", "\nTriangulations 0",
       "\nTriangulations 1\n3 1 0 0 0\n0 0 0 1 0 0 0 1 0\n1 2 9", "a triangle out of range"},
      {"the root past the shapes", lastLine.c_str(), "+999999 0", "a shape reference out of range"},
      {"a section missing", "\nTShapes ", "\n", "expected \"TShapes\""},
  };
  runTable(source, ".brep", "BRep", std::begin(cases), std::end(cases));
}

// OpenCASCADE's three text versions of one compound that holds every record the format
// has: composite locations, meshes and polygons, regularity and vertex records, every curve
// and surface kind, nested ones among them.
TEST_F(DamagedFile, EveryRecordOfAValidBrepFileReads) {
  for (const char* version : {"formats_v1.brep", "formats_v2.brep", "formats_v3.brep"}) {
    SCOPED_TRACE(version);
    const Read r = damagedFileReceive(kData + "/brep/" + version);
    EXPECT_EQ(r.err, PK_ERROR_no_errors) << r.problem;
    EXPECT_EQ(r.bodies, 3);  // the solids: the box, the cylinder and the loft
  }
}

}  // namespace
}  // namespace fr::kernel_test
