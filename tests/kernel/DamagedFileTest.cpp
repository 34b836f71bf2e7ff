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

// A curve in a face's parameters is taken from its representation without a look: what the
// representation holds is checked first.
TEST_F(DamagedFile, StepCurvesOnSurfacesAreCheckedBeforeTransfer) {
  if (kDamagedFileCorpus.empty()) GTEST_SKIP() << "no corpus";
  const std::string source = fileText(kDamagedFileCorpus + "/mfcad/0-0-19.step");
  const DamagedFileCase cases[] = {
      {"a point for the curve", "#37 = DEFINITIONAL_REPRESENTATION('',(#38),#42);",
       "#37 = DEFINITIONAL_REPRESENTATION('',(#39),#42);",
       "entity #31 (PCURVE): its curve's representation holds no curve"},
      {"nothing for the curve", "#37 = DEFINITIONAL_REPRESENTATION('',(#38),#42);",
       "#37 = DEFINITIONAL_REPRESENTATION('',(),#42);",
       "entity #31 (PCURVE): its curve's representation holds nothing"},
      {"a line of the context repeated",
       "PARAMETRIC_REPRESENTATION_CONTEXT() REPRESENTATION_CONTEXT('2D SPACE',''\n",
       "PARAMETRIC_REPRESENTATION_CONTEXT() REPRESENTATION_CONTEXT('2D SPACE',''\n"
       "PARAMETRIC_REPRESENTATION_CONTEXT() REPRESENTATION_CONTEXT('2D SPACE',''\n",
       "entity #42 "},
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
  // The shell's record, through its line of faces, and the same with its first face twice.
  const size_t shell = source.find("\nSh\n");
  ASSERT_NE(shell, std::string::npos);
  size_t faceLine = shell + 4;
  for (int skip = 0; skip < 2; ++skip) faceLine = source.find('\n', faceLine) + 1;
  const size_t faceLineEnd = source.find('\n', faceLine);
  const std::string shellRecord = source.substr(shell, faceLineEnd - shell);
  const std::string shellFaces = source.substr(faceLine, faceLineEnd - faceLine);
  const std::string firstFace =
      shellFaces.substr(0, shellFaces.find(' ', shellFaces.find(' ') + 1));
  const std::string firstFaceTwice =
      source.substr(shell, faceLine - shell) + firstFace + " " + shellFaces;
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
      {"a face twice in a shell", shellRecord.c_str(), firstFaceTwice.c_str(),
       "a solid holds face 1 twice"},
  };
  runTable(source, ".brep", "BRep", std::begin(cases), std::end(cases));
}

// Files as other programs save them: the header of a drawable shape with blank lines round
// it, and a surface trimmed in one direction only, its other bounds written as infinite.
TEST_F(DamagedFile, StandardBrepForms) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  const std::string written = tempPath("standard.brep");
  ASSERT_EQ(PK_PART_transmit(1, &body, written.c_str()), 0);
  const std::string source = fileText(written);
  const Counts counts = countsOf(body);

  std::string trimmed = source;
  const size_t surfaces = trimmed.find("\nSurfaces ");
  const size_t end = trimmed.find("\nTriangulations ");
  ASSERT_NE(surfaces, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const size_t countAt = surfaces + 10;
  const size_t countEnd = trimmed.find('\n', countAt);
  const int n = std::stoi(trimmed.substr(countAt, countEnd - countAt));
  trimmed.insert(end, "\n10 0 0.5 -2e+100 2e+100\n1 0 0 0 0 0 1 1 0 -0 -0 1 0");
  trimmed.replace(countAt, countEnd - countAt, std::to_string(n + 1));

  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"drawable shape header", "DBRep_DrawableShape\n\n" + source},
      {"header after blank lines", "\n\r\nDBRep_DrawableShape\n  \n\n" + source},
      {"an infinite trim", trimmed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(written, c.text);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    std::vector<int> bodies;
    const Read r = damagedFileReceive(written);
    ASSERT_EQ(r.err, PK_ERROR_no_errors) << r.problem;
    ASSERT_EQ(receivePart(written, &bodies), PK_ERROR_no_errors);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(countsOf(bodies[0]), counts);
  }
  // A finite trim past any part is still refused.
  writeFile(written, replaced(trimmed, "-2e+100 2e+100", "-3e+100 2e+100"));
  EXPECT_NE(damagedFileReceive(written).problem.find("a trimming parameter out of range"),
            std::string::npos);
  std::remove(written.c_str());
}

// A BRep of a vertex inside depth compounds, each holding the one before.
std::string nestedBrep(int depth) {
  std::string text =
      "CASCADE Topology V1, (c) Matra-Datavision\nLocations 0\nCurve2ds 0\nCurves 0\n"
      "Polygon3D 0\nPolygonOnTriangulations 0\nSurfaces 0\nTriangulations 0\n\nTShapes " +
      std::to_string(depth + 1) + "\nVe\n1e-07\n0 0 0\n0 0\n\n0101101\n*\n";
  // References count from the last shape written; the one written just before is one more.
  for (int k = 1; k <= depth; ++k) {
    text += "Co\n\n1100000\n+" + std::to_string(depth - k + 2) + " 0 *\n";
  }
  return text + "\n+1 0 \n";
}

// A STEP text whose entities each refer to the next, depth deep.
std::string chainedStep(int depth) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('a','',(''),(''),'','','');"
      "\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n";
  for (int k = 1; k < depth; ++k) {
    text += "#" + std::to_string(k) + "=GEOMETRIC_SET('',(#" + std::to_string(k + 1) + "));\n";
  }
  text += "#" + std::to_string(depth) + "=CARTESIAN_POINT('',(0.,0.,0.));\n";
  return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Nesting deep enough to overflow the stack where the modelling library walks or frees it
// is refused with a word; the depths real assemblies have are not.
TEST_F(DamagedFile, DeepNestingIsRefused) {
  const std::string brep = tempPath("nested.brep");
  const std::string step = tempPath("nested.step");
  struct Case {
    const std::string* path;
    std::string text;
    const char* account;  // null: not refused for its depth
  };
  const Case cases[] = {
      {&brep, nestedBrep(100000), "shapes nested deeper than 400 levels"},
      {&brep, nestedBrep(401), "shapes nested deeper than 400 levels"},
      {&brep, nestedBrep(300), nullptr},
      {&step, chainedStep(100000), "references nested deeper than 400 levels"},
      {&step, chainedStep(300), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    writeFile(*c.path, c.text);
    const Read r = damagedFileReceive(*c.path);
    EXPECT_EQ(r.bodies, 0);
    if (c.account) {
      EXPECT_EQ(r.err, PK_ERROR_file_read_failed);
      EXPECT_NE(r.problem.find(*c.path + ": damaged "), std::string::npos) << r.problem;
      EXPECT_NE(r.problem.find(c.account), std::string::npos) << r.problem;
    } else {
      EXPECT_EQ(r.problem.find("nested"), std::string::npos) << r.problem;
    }
  }
  std::remove(brep.c_str());
  std::remove(step.c_str());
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
