// Real parts from the shared corpus: every verb ends, the four of a part run at once, each
// under a limit only a hang reaches; a hang fails with the part's name. Sanitized, a part takes
// the four verbs some tens of seconds, so the suite takes the smallest part of each folder;
// FR_CORPUS_EVERY_PART=1 takes every part (the tools benchmark times every verb on every part).

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/MergeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

std::vector<std::string> partsToRun() {
  const char* every = std::getenv("FR_CORPUS_EVERY_PART");
  const bool all = every && std::string(every) == "1";
  std::vector<std::string> parts;
  for (const char* folder : {"nist", "mfcad", "milled", "turned", "sheet"}) {
    const std::vector<std::string> in = fixtures::corpusSteps(folder);
    if (all) {
      parts.insert(parts.end(), in.begin(), in.end());
    } else if (!in.empty()) {
      std::error_code error;
      parts.push_back(*std::min_element(in.begin(), in.end(), [&](const auto& a, const auto& b) {
        return std::filesystem::file_size(a, error) < std::filesystem::file_size(b, error);
      }));
    }
  }
  return parts;
}

// Each verb (with its options) run on a corpus part written as read and again turned off the
// axes, in the placing writeTurnedOffAxesCopies takes: the documents, as read then turned, one
// pair a verb. A run that hangs or fails fails the test; the copies go afterwards.
void runAsReadAndTurned(const std::string& path, int placing, const std::vector<std::string>& verbs,
                        std::vector<std::array<Json, 2>>& documents) {
  const std::string name = fixtures::corpusPartName(path) + "_" + std::to_string(placing);
  const std::string dir = testing::TempDir();
  const std::string copies[2] = {dir + name + "_placed_square.brep",
                                 dir + name + "_placed_turned.brep"};
  ASSERT_TRUE(fixtures::writeTurnedOffAxesCopies(path, copies[0], copies[1], placing));
  std::vector<std::string> runs;
  for (const std::string& verb : verbs) {
    for (const std::string& copy : copies) runs.push_back(verb + " '" + copy + "'");
  }
  const std::vector<ToolRun> done = runFabscapeAtOnce(runs);
  for (const std::string& copy : copies) std::remove(copy.c_str());
  documents.assign(verbs.size(), {});
  for (std::size_t i = 0; i < done.size(); ++i) {
    ASSERT_FALSE(done[i].timedOut) << runs[i];
    ASSERT_EQ(done[i].exitCode, 0) << runs[i] << ": " << done[i].err;
    documents[i / 2][i % 2] = documentOf(done[i]);
  }
}

class VerbsCorpus : public testing::TestWithParam<std::string> {};

TEST_P(VerbsCorpus, EveryVerbEnds) {
  const std::string part = "'" + GetParam() + "'";
  const std::vector<std::string> verbs = {"recognize --quiet " + part, "atomic --quiet " + part,
                                          "blends --quiet --suppress " + part,
                                          "compare --quiet " + part + " " + part};
  const std::vector<ToolRun> runs = runFabscapeAtOnce(verbs);
  for (size_t i = 0; i < verbs.size(); ++i) {
    SCOPED_TRACE("fabscape " + verbs[i]);
    EXPECT_FALSE(runs[i].timedOut) << runs[i].err;
    // A part a verb cannot handle is told as a failure (exit 1), never a crash.
    EXPECT_TRUE(runs[i].exitCode == 0 || runs[i].exitCode == 1) << runs[i].err;
    if (runs[i].exitCode == 0) {
      EXPECT_EQ(runs[i].out.rfind("{", 0), 0u);
    }
  }
}

// Some files hold a solid's shell turned round, each face turned round within it: the same
// solid, and every answer is the same as for the part held the usual way. Both are written as
// BRep files from one read, so they differ in nothing else.
TEST_P(VerbsCorpus, AShellTurnedRoundChangesNoAnswer) {
  const std::string name = fixtures::corpusPartName(GetParam());
  const std::string dir = testing::TempDir();
  const std::string asRead = dir + name + "_as_read.brep", turned = dir + name + "_turned.brep";
  ASSERT_TRUE(fixtures::writeShellTurnedCopies(GetParam(), asRead, turned));
  const std::vector<std::string> verbs = {"atomic --quiet ", "blends --quiet --suppress "};
  std::vector<std::string> runs;
  for (const std::string& verb : verbs) {
    runs.push_back(verb + "'" + asRead + "'");
    runs.push_back(verb + "'" + turned + "'");
  }
  const std::vector<ToolRun> done = runFabscapeAtOnce(runs);
  // The answers less the line naming the file.
  const auto answer = [](const std::string& out) {
    std::string kept;
    std::size_t from = 0;
    while (from < out.size()) {
      const std::size_t end = std::min(out.find('\n', from), out.size());
      const std::string line = out.substr(from, end - from);
      if (line.find("\"part\":") == std::string::npos) kept += line + "\n";
      from = end + 1;
    }
    return kept;
  };
  for (std::size_t i = 0; i < verbs.size(); ++i) {
    SCOPED_TRACE("fabscape " + verbs[i]);
    const ToolRun& usual = done[2 * i];
    const ToolRun& other = done[2 * i + 1];
    ASSERT_FALSE(usual.timedOut || other.timedOut);
    EXPECT_EQ(other.exitCode, usual.exitCode) << other.err;
    EXPECT_EQ(answer(other.out), answer(usual.out));
  }
  std::remove(asRead.c_str());
  std::remove(turned.c_str());
}

// A part turned off the axes is the same part: atomic recognition finds the same features on
// the same faces at the same depths, and the automatic recognition the same features on the
// same faces. Taken on parts that once answered otherwise turned: a V-notch whose boxes square
// to the axes swelled into its neighbours, two parts whose holes' walls a plane through their
// axes cuts, where the library's intersection never ended, and a sheet whose obround slot's
// faces were deleted from a piece cut by a box square to the axes, which held half the sheet,
// and twin slots whose floors graze a blend behind their open sides, which the line where floor
// and wall meet was found to touch in some placings and not in others. Last, a slot whose open
// walls part as they leave the part (second placing): where its walls' limits cross the plane
// of its profile lies beyond the part, inside the part's box square to the axes as read and
// outside it turned, so the profile, and the open side it traces, came only as read. And a
// boss whose walls are each split in mirror-image halves: the copy merges each pair into one
// face, which kept the tag of whichever half measured larger by rounding, so a wall came as one
// half or the other as the part lay. And a square notch along an edge, whose two readings
// (either face its floor) were told apart by depths equal but for rounding. And a pulley's
// tooth gaps, each read as a slot open on the tooth tip level with its top: both tips are, and
// the one taken was whichever reached the top first by rounding. And a tray's pocket whose
// spline wall, near a cylinder, was fitted (third placing) as a lemon of radii 35 m: a band of
// the major radius held samples a millimetre off the core circle's plane, the wall's draft was
// then not uniform, and the pocket's top profile was lost.
TEST(VerbsCorpusTurned, APartTurnedOffTheAxesKeepsItsFeatures) {
  const std::vector<std::pair<std::string, int>> parts = {
      {"mfcad/4-4-19.step", 0},
      {"sheet/GPU Brace V1.step", 0},
      {"nist/nist_ftc_06_asme1_rd.stp", 0},
      {"sheet/Cage V1.step", 0},
      {"nist/nist_ctc_01_asme1_rd.stp", 0},
      {"sheet/3.stp", 1},
      {"turned/01_02_10-shredder_end_cap.step", 0},
      {"milled/HEL-04-04000-00.step", 0},
      {"turned/transmission_pulley_at3_t10_center.STEP", 0},
      {"sheet/Bottom Tray V1.step", 2}};
  const std::string dir = testing::TempDir();
  std::vector<std::string> runs;
  std::vector<std::string> written;
  for (const auto& [part, placing] : parts) {
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    const std::string name = fixtures::corpusPartName(path);
    const std::string asRead = dir + name + "_square.brep", turned = dir + name + "_turned.brep";
    ASSERT_TRUE(fixtures::writeTurnedOffAxesCopies(path, asRead, turned, placing)) << part;
    for (const std::string& copy : {asRead, turned}) {
      runs.push_back("atomic --quiet '" + copy + "'");
      runs.push_back("recognize --quiet '" + copy + "'");
      written.push_back(copy);
    }
  }
  const std::vector<ToolRun> done = runFabscapeAtOnce(runs);
  // What does not move with the part: each feature's kind and faces, and its depth.
  const auto atomicFeatures = [](const Json& document) {
    std::vector<std::string> out;
    for (const Json& f : document["bodies"][0]["features"].Items()) {
      std::string line =
          f["type"].String() + " " + f["sub_type"].String() + " " + f["volume"].String();
      for (const char* faces : {"walls", "floors", "ends", "sides"}) line += " " + f[faces].Text();
      char depth[32];
      std::snprintf(depth, sizeof depth, " %.9f", f["depth"].Number());
      out.push_back(line + depth);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto recognizedFeatures = [](const Json& document) {
    std::vector<std::string> out;
    for (const Json& f : document["bodies"][0]["features"].Items()) {
      std::vector<double> open = f["open_sides"].Numbers();
      std::sort(open.begin(), open.end());
      std::string line = f["type"].String() + " " + f["faces"].Text() + " open";
      for (const double face : open) line += " " + std::to_string(static_cast<int>(face));
      // A profile's measures across the axis are taken in axes that turn about it with the
      // part; whether it has one is not.
      for (const char* profile : {"bottom_profile", "top_profile"}) {
        if (!f[profile].IsMissing()) line += f[profile].IsNull() ? " -" : " +";
      }
      out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (std::size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE(parts[p].first);
    const ToolRun* square = &done[4 * p];
    const ToolRun* turned = &done[4 * p + 2];
    for (int verb = 0; verb < 2; ++verb, ++square, ++turned) {
      ASSERT_FALSE(square->timedOut || turned->timedOut) << runs[4 * p + 2 + verb];
      ASSERT_EQ(square->exitCode, 0) << square->err;
      ASSERT_EQ(turned->exitCode, 0) << turned->err;
      const Json a = documentOf(*square), b = documentOf(*turned);
      if (verb == 0) {
        // The bent sheet has no atomic features; the others have.
        EXPECT_EQ(atomicFeatures(a).empty(), parts[p].first == "sheet/3.stp");
        EXPECT_EQ(atomicFeatures(b), atomicFeatures(a));
      } else {
        EXPECT_FALSE(recognizedFeatures(a).empty());
        EXPECT_EQ(recognizedFeatures(b), recognizedFeatures(a));
      }
    }
  }
  for (const std::string& copy : written) std::remove(copy.c_str());
}

// A turned region's faces, radius and features are the part's whichever way the part lies.
// - Boxes round the turn body and its faces are taken square to the turning axis. Taken square
//   to the part's axes round parts turned off them, the boxes stood beyond the faces' ends along
//   the axis: on a screw the body's box corner stood 5% nearer the axis than the shank's radius
//   and no end profile reached an end, so each came as plain external elements; on a bracket
//   the faces of three holes were taken to cross a region's end and joined the turned region.
// - A plane through a torus's axis meets it in circles: the library's splines of a screw's
//   domed head missed the profile's points, and the turned features came out as milled ones.
// - The outline's run of other faces along a turned face makes no region of its own, whichever
//   way round it is walked: a bracket's milled faces joined its turned region, or stood apart.
// - A block milled all round along its turning axis is one boss, the block's outline. Its end
//   face is split by a slot, and the plane at that end was trimmed to the box of the one piece
//   at the profile's corner: square to the axes that piece spans a fifth of the profile, so
//   the profile, and the boss, came only turned.
TEST(VerbsCorpusTurned, ATurnedRegionKeepsItsFacesRadiusAndFeaturesOffTheAxes) {
  const std::pair<const char*, int> placed[] = {
      {"turned/screw.step", 0},           {"turned/screw.step", 1},
      {"turned/HEL-05-03000-00.step", 0}, {"sheet/CPU Bracket V1.step", 0},
      {"sheet/PCI Bracket V1.step", 1},   {"milled/GPU Spacer V1.step", 0},
      {"milled/GPU Spacer V1.step", 1}};
  for (const auto& [part, placing] : placed) {
    SCOPED_TRACE(std::string(part) + ", placing " + std::to_string(placing));
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    const std::string name = fixtures::corpusPartName(path);
    std::vector<std::array<Json, 2>> documents;
    ASSERT_NO_FATAL_FAILURE(
        runAsReadAndTurned(path, placing, {"recognize --quiet --mill-turn"}, documents));
    std::vector<double> radii[2];
    std::vector<std::string> regions[2], features[2];
    for (int i = 0; i < 2; ++i) {
      const Json& document = documents[0][i];
      for (const Json& region : document["bodies"][0]["regions"].Items()) {
        radii[i].push_back(region["radii"]["min"].Number());
        regions[i].push_back(region["type"].String() + " " + region["faces"].Text());
      }
      for (const Json& f : document["bodies"][0]["features"].Items()) {
        features[i].push_back(f["type"].String() + " " + f["faces"].Text());
      }
      std::sort(features[i].begin(), features[i].end());
    }
    ASSERT_FALSE(radii[0].empty());
    ASSERT_EQ(radii[1].size(), radii[0].size());
    // A round face's box stands up to the library's precision (1e-7 m) off the face on each
    // side, which the corner read here can show in either placing.
    for (std::size_t r = 0; r < radii[0].size(); ++r) EXPECT_NEAR(radii[1][r], radii[0][r], 1e-6);
    EXPECT_EQ(regions[1], regions[0]);
    EXPECT_EQ(features[1], features[0]);
    if (name == "screw") {
      EXPECT_EQ(std::count_if(
                    features[0].begin(), features[0].end(),
                    [](const std::string& f) { return f.rfind("external end profile", 0) == 0; }),
                2);
    }
    if (name == "GPU_Spacer_V1") {
      EXPECT_EQ(std::count_if(features[0].begin(), features[0].end(),
                              [](const std::string& f) { return f.rfind("boss ", 0) == 0; }),
                1);
    }
  }
}

// A plate's edge rounded by a quarter round as deep as the plate, along a bend: suppressed,
// the round stands square again, on new walls, a plane running on into a cylinder at the bend.
// Their shared edge runs along the cylinder's rulings. Taken along the plane's own frame
// instead, it ran up the wall aslant once the part lay off the axes, so the new walls failed
// and face deletion added six times the material the round had taken away.
TEST(VerbsCorpusTurned, ARoundSuppressedOffTheAxesStandsOnTheSameWalls) {
  const std::string path = std::string(FR_CORPUS_DIR) + "/milled/HEL-04-04000-00.step";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  std::vector<std::array<Json, 2>> documents;
  ASSERT_NO_FATAL_FAILURE(runAsReadAndTurned(path, 0, {"blends --quiet --suppress"}, documents));
  double volumes[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const Json& body = documents[0][i]["bodies"][0];
    ASSERT_EQ(body["suppression"].size(), 1u);
    EXPECT_EQ(body["suppression"][0]["by"].String(), "new surfaces");
    // The three faces of the round go and the walls, plane, cylinder, plane, come.
    EXPECT_EQ(body["result"]["faces"].Number(), 39);
    EXPECT_TRUE(body["result"]["valid"].Bool());
    volumes[i] = body["result"]["volume"].Number();
  }
  EXPECT_NEAR(volumes[1], volumes[0], 1e-7 * volumes[0]);
}

// The documents one verb gives of a corpus part as read and of its copy of the given kind,
// written through a STEP file; the copy goes afterwards.
void RunAsReadAndCopied(const std::string& path, fixtures::StepCopy how, const std::string& verb,
                        Json documents[2]) {
  const std::string copy = testing::TempDir() + fixtures::corpusPartName(path) + "_copy.stp";
  ASSERT_TRUE(fixtures::writeStepCopy(path, copy, how));
  const std::vector<std::string> runs = {verb + " '" + path + "'", verb + " '" + copy + "'"};
  const std::vector<ToolRun> done = runFabscapeAtOnce(runs);
  std::remove(copy.c_str());
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(done[i].timedOut) << runs[i];
    ASSERT_EQ(done[i].exitCode, 0) << runs[i] << ": " << done[i].err;
    documents[i] = documentOf(done[i]);
  }
}

// The body that "blends --suppress" gives of a corpus part as read and of its copy.
void SuppressAsReadAndCopied(const std::string& path, fixtures::StepCopy how, Json bodies[2]) {
  Json documents[2];
  ASSERT_NO_FATAL_FAILURE(RunAsReadAndCopied(path, how, "blends --quiet --suppress", documents));
  for (int i = 0; i < 2; ++i) bodies[i] = documents[i]["bodies"][0];
}

// A part's mirror image, read back from a STEP file, suppresses as the part does: each chain by
// the same road, to a body of the same faces and volume.
// - On the image a round's new cylinder runs its parameter the other way from the old round's:
//   its straight edge's curve was put in the old surface's period, a turn away from the arcs
//   already on the cylinder, the new face's loop did not close, and the chain fell back to face
//   deletion, or failed (the first two parts).
// - A ball end's sphere meets the cylinder of a round's restored wall in a circle. On the image
//   the sphere's centre lies off the cylinder's axis by rounding alone, the library marched the
//   circle in pieces, and the ball's new edge, one piece, did not close (the third part).
TEST(VerbsCorpusMirrored, ChainsSuppressOnTheImageByTheSameRoad) {
  const std::pair<const char*, fixtures::StepCopy> parts[] = {
      {"milled/HEL-04-04000-00.step", fixtures::StepCopy::mirrored},
      {"milled/2lD06EZjpMB6kDapojLsUDk5X2Iq8Zrjz4TlrYUo.stp", fixtures::StepCopy::mirrored},
      {"nist/nist_ftc_06_asme1_rd.stp", fixtures::StepCopy::mirroredSlanted}};
  for (const auto& [part, how] : parts) {
    SCOPED_TRACE(part);
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    Json bodies[2];
    ASSERT_NO_FATAL_FAILURE(SuppressAsReadAndCopied(path, how, bodies));
    const auto roads = [](const Json& body) {
      std::vector<std::string> out;
      for (const Json& chain : body["suppression"].Items()) out.push_back(chain["by"].String());
      return out;
    };
    ASSERT_FALSE(roads(bodies[0]).empty());
    EXPECT_EQ(roads(bodies[1]), roads(bodies[0]));
    EXPECT_EQ(bodies[1]["result"]["faces"].Number(), bodies[0]["result"]["faces"].Number());
    EXPECT_TRUE(bodies[1]["result"]["valid"].Bool());
    const double volume = bodies[0]["result"]["volume"].Number();
    EXPECT_NEAR(bodies[1]["result"]["volume"].Number(), volume, 1e-6 * volume);
  }
}

// A part whose closed faces come split in two, as some systems write them, loses every
// blend to suppression as the part does, to the same body. Four fillets of nist_ftc_06 run
// against a boss's cylinder whose halves meet along a ruling from the fillet's end: the
// surgery cannot move the corner there, and face deletion, growing the cylinder over the
// fillet, had the halves' shared edge in its way until the halves were made one face.
TEST(VerbsCorpusSplit, ChainsSuppressOnAPartWithItsClosedFacesSplit) {
  const std::string path = std::string(FR_CORPUS_DIR) + "/nist/nist_ftc_06_asme1_rd.stp";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  Json bodies[2];
  ASSERT_NO_FATAL_FAILURE(SuppressAsReadAndCopied(path, fixtures::StepCopy::split, bodies));
  ASSERT_EQ(bodies[1]["suppression"].size(), bodies[0]["suppression"].size());
  for (const Json& chain : bodies[1]["suppression"].Items()) {
    EXPECT_TRUE(chain["suppressed"].Bool()) << chain.Text();
  }
  EXPECT_TRUE(bodies[1]["result"]["valid"].Bool());
  const double volume = bodies[0]["result"]["volume"].Number();
  EXPECT_NEAR(bodies[1]["result"]["volume"].Number(), volume, 1e-7 * volume);
}

// A part written turned off the axes through a STEP file, its coordinates rounded as the file
// writes them, keeps its regions and its features' top faces. Ties that differ by rounding
// alone went by it:
// - GPU Spacer's three like holes: the mill-turn region took the axis of whichever hole's faces
//   rounding made largest, and its largest radius went from 18.7 to 13 mm.
// - A slot of nist_ctc_01 opens on two like top faces at one depth: the top was the face of
//   whichever pair of end faces rounding put farther apart.
TEST(VerbsCorpusTurned, TiesOfRoundingAloneDecideNothingThroughAStepFile) {
  for (const char* part : {"milled/GPU Spacer V1.step", "nist/nist_ctc_01_asme1_rd.stp"}) {
    SCOPED_TRACE(part);
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    Json documents[2];
    ASSERT_NO_FATAL_FAILURE(RunAsReadAndCopied(path, fixtures::StepCopy::turned,
                                               "recognize --quiet --mill-turn", documents));
    // Each region's faces and radii, and each feature's kind and faces with its top faces.
    std::vector<std::string> regions[2], features[2];
    for (int i = 0; i < 2; ++i) {
      const Json& body = documents[i]["bodies"][0];
      for (const Json& r : body["regions"].Items()) {
        char radii[64];
        std::snprintf(radii, sizeof radii, " %.9f %.9f", r["radii"]["min"].Number(),
                      r["radii"]["max"].Number());
        regions[i].push_back(r["faces"].Text() + radii);
      }
      for (const Json& f : body["features"].Items()) {
        std::vector<double> faces = f["faces"].Numbers(), top = f["top"].Numbers();
        std::sort(faces.begin(), faces.end());
        std::sort(top.begin(), top.end());
        std::string line = f["type"].String();
        for (const double face : faces) line += " " + std::to_string(static_cast<int>(face));
        line += " top";
        for (const double face : top) line += " " + std::to_string(static_cast<int>(face));
        features[i].push_back(line);
      }
      std::sort(features[i].begin(), features[i].end());
    }
    ASSERT_FALSE(regions[0].empty());
    EXPECT_EQ(regions[1], regions[0]);
    EXPECT_EQ(features[1], features[0]);
  }
}

// A sheet's sides, features and flat pattern are the sheet's whichever way it lies.
// - A bracket's two sides measure alike but for rounding: the side it is measured from, its top,
//   and the face it is laid flat on went with the rounding (second placing).
// - A plate's flat outline was boxed square to axes taken off the world's: its length and
//   width moved with the part. Now the smallest rectangle round it, whose hull walk had to be
//   kept from points one apart from another by rounding alone (third placing).
// - A stamp's depth took a full circle's null vertex for the origin.
TEST(VerbsCorpusTurned, ASheetKeepsItsSidesFeaturesAndFlatPatternOffTheAxes) {
  const std::pair<const char*, int> placed[] = {
      {"sheet/PCI Bracket V1.step", 1}, {"sheet/3.stp", 2}, {"nist/nist_ctc_03_asme1_rc.stp", 0}};
  // Each feature's kind and faces, and its depth where it has one: what does not turn.
  const auto features = [](const Json& body) {
    std::vector<std::string> out;
    for (const char* list :
         {"walls", "bends", "flanges", "hems", "jogs", "stamps", "holes", "cutouts"}) {
      for (const Json& f : body[list].Items()) {
        std::string line = std::string(list) + " " + f["kind"].Text();
        for (const char* faces : {"top_faces", "bottom_faces", "lateral_faces"})
          line += " " + f[faces].Text();
        if (!f["depth"].IsMissing()) {
          char depth[32];
          std::snprintf(depth, sizeof depth, " %.9f", f["depth"].Number());
          line += depth;
        }
        out.push_back(line);
      }
    }
    return out;
  };
  for (const auto& [part, placing] : placed) {
    SCOPED_TRACE(part);
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    std::vector<std::array<Json, 2>> documents;
    ASSERT_NO_FATAL_FAILURE(runAsReadAndTurned(
        path, placing, {"sheetmetal --quiet", "sheetmetal --quiet --unfold"}, documents));
    const Json& a = documents[0][0]["bodies"][0];
    const Json& b = documents[0][1]["bodies"][0];
    EXPECT_EQ(b["top_faces"].Text(), a["top_faces"].Text());
    EXPECT_EQ(b["bottom_faces"].Text(), a["bottom_faces"].Text());
    EXPECT_EQ(features(b), features(a));
    const Json& fa = documents[1][0]["bodies"][0];
    const Json& fb = documents[1][1]["bodies"][0];
    EXPECT_EQ(fb["fixed_face"].Number(), fa["fixed_face"].Number());
    for (const char* measure : {"length", "width", "area"}) {
      const double was = fa["outline"][measure].Number();
      EXPECT_GT(was, 0.0) << measure;
      EXPECT_NEAR(fb["outline"][measure].Number(), was, 1e-9 * was) << measure;
    }
  }
}

// An extrusion or revolution picked on a part gives the same feature, face for face, however
// the part lies.
// - A screw's slot wall (face 11): with no draft, an edge counts only where it projects into
//   the profile face's extent, which was its box square to the world's axes; turned, that box
//   held more of the screw, and the depth came out 1.66 mm for 0.83.
// - A curve touching the profile's plane gave no distance where rounding left it exactly in
//   the plane and one where it did not: a chamfer's neighbours left the support list turned.
// - A side face's height of rounding alone stood for the feature's depth (face 6 of the
//   screw, 0.83 mm deep): the extrusion failed as read and came turned.
// - A revolution's boundary edge at 45 degrees to the axis went to the shell or the end faces
//   as rounding had it.
TEST(VerbsCorpusTurned, AnExtrusionOrRevolutionPickedOffTheAxesKeepsItsFaces) {
  struct Pick {
    const char* part;
    const char* verb;
    int face;
    int placing;
  };
  const Pick picks[] = {{"turned/M6-1x12-countersunk-screw.step", "extrude", 11, 0},
                        {"turned/M6-1x12-countersunk-screw.step", "extrude", 6, 2},
                        {"milled/1_true.stp", "extrude", 1, 0},
                        {"milled/3_true.stp", "revolve", 14, 2}};
  const auto facesOf = [](const Json& feature) {
    std::string out = feature["kind"].String();
    for (const char* list : {"created", "created_shell", "created_end", "support_shell",
                             "support_end", "shared_shell", "shared_end"}) {
      out += std::string(" ") + list + " " + feature[list].Text();
    }
    return out;
  };
  for (const Pick& pick : picks) {
    SCOPED_TRACE(std::string(pick.part) + " " + pick.verb + " face " + std::to_string(pick.face));
    const std::string path = std::string(FR_CORPUS_DIR) + "/" + pick.part;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
    std::vector<std::array<Json, 2>> documents;
    ASSERT_NO_FATAL_FAILURE(runAsReadAndTurned(
        path, pick.placing, {std::string(pick.verb) + " --faces " + std::to_string(pick.face)},
        documents));
    std::string faces[2];
    double depths[2] = {0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
      const Json& feature = documents[0][i]["feature"];
      ASSERT_FALSE(feature.IsNull()) << documents[0][i].Text();
      faces[i] = facesOf(feature);
      if (!feature["depth"].IsMissing()) depths[i] = feature["depth"].Number();
    }
    EXPECT_EQ(faces[1], faces[0]);
    EXPECT_NEAR(depths[1], depths[0], 1e-9);
  }
}

// A sweep grown from a picked slot wall takes the next ring of faces only while its profile
// grows. The slot's last wall leaves the profile as the base face closed it, its area equal
// but for rounding: the wall came in one placing and not in another.
TEST(VerbsCorpusTurned, ASweepGrownFromAPickedWallStopsAlikeOffTheAxes) {
  const std::string path = std::string(FR_CORPUS_DIR) + "/sheet/PCI Bracket V1.step";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  std::vector<std::array<Json, 2>> documents;
  ASSERT_NO_FATAL_FAILURE(
      runAsReadAndTurned(path, 2, {"recognize --quiet --interactive --faces 13"}, documents));
  std::string faces[2];
  for (int i = 0; i < 2; ++i) {
    const Json& features = documents[0][i]["bodies"][0]["features"];
    ASSERT_EQ(features.size(), 1u) << documents[0][i].Text();
    EXPECT_EQ(features[0]["type"].String(), "sweep");
    faces[i] = features[0]["faces"].Text();
  }
  EXPECT_EQ(faces[1], faces[0]);
}

// A small screw whose file holds its shell turned round: a shank of radius 1.35 mm and
// 4.5 mm, and in its domed head a cross recess of 28 plane walls whose floor (face 6, at
// x = -0.58 mm) lies 0.83 mm below the head's top (-1.41 mm), both read off the file's faces.
// Recognition finds the recess as a depression, capped on the dome up to its tip, and the
// shank as a protrusion.
TEST(VerbsCorpusScrew, ARecessInADomedHeadAndTheShankComeTheRightWayRound) {
  const std::string part = std::string(FR_CORPUS_DIR) + "/turned/HEL-05-03000-00.step";
  if (!std::filesystem::exists(part)) GTEST_SKIP() << "no corpus";
  const ToolRun run = runFabscape("atomic --quiet '" + part + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = Json::Parse(run.out);
  const Json& features = document["bodies"][0]["features"];
  ASSERT_EQ(features.size(), 2u) << run.out;
  int recesses = 0, shanks = 0;
  for (const Json& f : features.Items()) {
    if (f["volume"].String() == "depression") {
      ++recesses;
      EXPECT_EQ(f["walls"].size(), 28u);
      EXPECT_EQ(f["floors"].Numbers(), std::vector<double>{6});
      EXPECT_NEAR(f["depth"].Number(), 0.00141 - 0.00058, 2e-6);
      EXPECT_NEAR(f["axis"][0].Number(), 1.0, 1e-9);
    } else {
      ++shanks;
      EXPECT_EQ(f["volume"].String(), "protrusion");
      EXPECT_NEAR(f["depth"].Number(), 0.0045, 1e-9);
      EXPECT_NEAR(f["profiles"][1]["parameters"]["RADIUS"].Number(), 0.00135, 1e-9);
    }
  }
  EXPECT_EQ(recesses, 1);
  EXPECT_EQ(shanks, 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, VerbsCorpus, testing::ValuesIn(partsToRun()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param) + "_" +
                                  std::to_string(info.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(VerbsCorpus);

}  // namespace
}  // namespace fr::kernel_test
