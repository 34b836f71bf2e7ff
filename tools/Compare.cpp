// "fabscape compare [--quiet] [A [B]]": the faces of two parts compared: which are identical,
// which were modified and which exist in one part only.

#include "Host.h"
#include "compare/BdfEntries.h"
#include "compare/BdfTopoDiffEntries.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace fabscape {
namespace {

// The progress bar on stderr, fed by the comparison's progress codes.
class ProgressBar {
 public:
  // Turns one progress code into a stage label and a count, then hands them to Draw. It returns 1
  // on each path, whether or not the code is one it draws.
  static int Notify(int code, int value) {
    using namespace FRBDiffCallBackRows;
    static int total = 0;
    // Codes arrive offset by the message table's base, so subtracting the code of message 0 leaves
    // the row that the enumerators below name.
    const int row = code - FRBDiffCallBack.MessageCode(0);
    const char* stage = nullptr;
    int done = -1;
    switch (row) {
      case NUM_BOX_CLASHING_STAGE1_CALLBACKS:
      case NUM_BOX_CLASHING_STAGE2_CALLBACKS:
      case NUM_BOX_CLASHING_STAGE3_CALLBACKS:
      case NUM_BOX_CLASHING_FACE_PAIRS:
      case NUM_GEOMETRY_MATCHING_FACE_PAIRS:
        // These codes announce how many steps the coming stage has. Nothing is drawn yet; the
        // count stays in the static total until the next announcement replaces it, so it has to
        // arrive before the stage's own steps.
        total = value;
        return 1;
      case BOX_CLASHING_STAGE1_CALLBACK:
        stage = "filing the first part's faces";
        // The two filing stages get one added to their value, so value 0 of 4 shows as 25%. The
        // stages further down use their value as it comes.
        done = value + 1;
        break;
      case BOX_CLASHING_STAGE2_CALLBACK:
        stage = "filing the second part's faces";
        done = value + 1;
        break;
      case BOX_CLASHING_STAGE3_CALLBACK:
        stage = "clashing face boxes";
        done = value;
        break;
      case NUM_FACE_PAIR_PROCESSED_FOR_GEOMETRY_COMPARISON:
        stage = "comparing surfaces";
        done = value;
        break;
      case NUM_FACE_PAIR_PROCESSED_FOR_INTERACTION_TYPE:
        stage = "comparing boundaries";
        done = value;
        break;
      default:
        return 1;
    }
    // With no total the bar reads 100, which also avoids a division by zero. Integer division
    // rounds down: 3 of 8 gives 37.
    Draw(stage, total > 0 ? done * 100 / total : 100);
    return 1;
  }
  static void Finish() {
    // Returns to the start of the line and erases it, so that a message printed next does not
    // share it with the bar. A run that drew nothing writes no escape sequence at all.
    if (drawn()) std::fputs("\r\033[K", stderr);
    drawn() = false;
  }

 private:
  // The flag that Draw sets and Finish clears. Holding it as a static inside a function spares the
  // class an out-of-class definition.
  static bool& drawn() {
    static bool d = false;
    return d;
  }
  static void Draw(const char* stage, int percent) {
    static std::string last;
    static int lastPercent = -1;
    // Many callbacks give the same percentage, so the line is rewritten only when the percentage
    // or the stage changes. The stage is compared by its text, not by its pointer.
    if (percent == lastPercent && last == stage) return;
    last = stage;
    lastPercent = percent;
    constexpr int kWidth = 30;
    // At 37 percent this is 37 * 30 / 100 = 11 hashes, followed by 19 dots.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r\033[Kcompare: [%s%s] %3d%% %s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), percent, stage);
    drawn() = true;
  }
};

// Values 0 to 2 have names of their own; whatever else arrives reads as "position".
const char* changeName(int value) {
  switch (value) {
    case 0:
      return "surface kind";
    case 1:
      return "radius";
    case 2:
      return "orientation";
    default:
      return "position";
  }
}

// Translates kernel tags to the numbers the user sees, in the order of the list. A face without a
// number comes out as 0, so the result is as long as the input.
std::vector<int> indicesOf(const Part& part, const AFRList<int>& faces) {
  std::vector<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) out.push_back(part.indexOf(faces[i]));
  return out;
}

std::string pairEntry(const Part& first, const Part& second, const BdfFacePair& pair,
                      const char* stage) {
  std::string out = "    {\"first\": " + intArray(indicesOf(first, pair.faces1)) +
                    ", \"second\": " + intArray(indicesOf(second, pair.faces2)) +
                    ", \"stage\": " + quoted(stage);
  // The "changes" key is left out altogether when the pair lists no change, rather than written as
  // an empty array.
  if (pair.changes.num_entry() > 0) {
    out += ", \"changes\": [";
    for (int i = 0; i < pair.changes.num_entry(); ++i) {
      // The cast is unchecked: it relies on each entry of the changes list really being a
      // BdfFacepairChangeInfo.
      const auto* change = static_cast<const BdfFacepairChangeInfo*>(pair.changes[i]);
      out += (i ? ", " : "") + quoted(changeName(change->value));
    }
    out += "]";
  }
  return out + "}";
}

// An empty list gives "[]" on one line, otherwise each pair gets a line of its own. The pairs are
// borrowed pointers and must still be alive here.
std::string pairList(const Part& first, const Part& second,
                     const std::vector<std::pair<const BdfFacePair*, const char*>>& pairs) {
  std::string out = "[";
  for (size_t i = 0; i < pairs.size(); ++i) {
    out += (i ? ",\n" : "\n") + pairEntry(first, second, *pairs[i].first, pairs[i].second);
  }
  return out + (pairs.empty() ? "]" : "\n  ]");
}

// Sorts by index and returns the tags, so the comparison gets the faces in numbering order
// whatever the order of faceIndex. With tag 50 at index 2 and tag 70 at index 1 the result is 70,
// 50. Faces without an index are not in faceIndex and so are not compared.
std::vector<int> facesOf(const Part& part) {
  std::vector<std::pair<int, PK_FACE_t>> byIndex;
  for (const auto& [face, index] : part.faceIndex) byIndex.emplace_back(index, face);
  std::sort(byIndex.begin(), byIndex.end());
  std::vector<int> faces;
  for (const auto& entry : byIndex) faces.push_back(entry.second);
  return faces;
}

std::string partName(const Part& part) {
  return part.name.empty() ? std::string("null") : quoted(part.name);
}

int compare(const std::string& name1, const std::string& name2, bool quiet) {
  Part first, second;
  // The second part is not loaded when the first fails. An empty name stands for the sample part.
  if (!loadPart(name1, first) || !loadPart(name2, second)) return kFailed;
  const std::vector<int> faces1 = facesOf(first), faces2 = facesOf(second);
  if (faces1.empty() || faces2.empty()) {
    std::fprintf(stderr, "fabscape: %s: no faces to compare\n",
                 (faces1.empty() ? first : second).label().c_str());
    return kFailed;
  }
  // The bar is drawn only on a terminal, so a redirected stderr collects no escape sequences.
  BdfSetProgressCallback(!quiet && isatty(fileno(stderr)) ? &ProgressBar::Notify : nullptr);
  // The entry lists below keep pointers taken from this result, so it has to outlive the building
  // of the text.
  BdfDiffResult result;
  const FROutcome compared =
      BdfFaceSetDiffResults(static_cast<int>(faces1.size()), faces1.data(),
                            static_cast<int>(faces2.size()), faces2.data(), &result, BdfControls());
  // The bar is erased before a failure message can be printed, and the callback is removed before
  // the topology step, which therefore runs without a bar.
  ProgressBar::Finish();
  BdfSetProgressCallback(nullptr);
  // Faces left over are paired through their neighbours where topology allows.
  const BdfTopoDiffControl topology(1, 1);
  // Refinement needs a good first result. When the comparison failed, its outcome is copied into
  // refined, so the message below can take its code from refined in both cases.
  const FROutcome refined =
      compared.IsOk() ? BdfTopoDiffResult(&result, &topology) : FROutcome(compared);
  if (!compared.IsOk() || !refined.IsOk()) {
    std::fprintf(stderr, "fabscape: %s and %s: the comparison failed (%s)\n", first.label().c_str(),
                 second.label().c_str(),
                 FRGetMessage(refined.GetErrorCode()).name
                     ? FRGetMessage(refined.GetErrorCode()).name
                     : "unknown error");
    return kFailed;
  }
  using Entry = std::pair<const BdfFacePair*, const char*>;
  std::vector<Entry> identical, modified;
  for (int i = 0; i < result.identicalPairs.num_entry(); ++i) {
    identical.emplace_back(result.identicalPairs[i], "box clash");
  }
  for (int i = 0; i < result.modifiedPairs.num_entry(); ++i) {
    modified.emplace_back(result.modifiedPairs[i], "box clash");
  }
  // Pairs found through neighbours are listed with the modified ones; the stage label tells them
  // apart.
  for (int i = 0; i < result.topologyPairs.num_entry(); ++i) {
    modified.emplace_back(result.topologyPairs[i], "topology");
  }
  // In the order of the first part's faces, as a person reads them.
  const auto byFirstFace = [&first](const Entry& a, const Entry& b) {
    // Only the first face of each pair's first side decides the order, so a pair in these lists
    // must have at least one face there.
    return first.indexOf(a.first->faces1[0]) < first.indexOf(b.first->faces1[0]);
  };
  std::stable_sort(identical.begin(), identical.end(), byFirstFace);
  // A stable sort keeps ties as they were added, box clash before topology.
  std::stable_sort(modified.begin(), modified.end(), byFirstFace);
  std::string out = "{\n  \"parts\": [" + partName(first) + ", " + partName(second) + "],\n";
  const std::string note1 = sizeNote(first), note2 = sizeNote(second);
  // The note appears when either part is too small, with null in the place of the other.
  if (!note1.empty() || !note2.empty()) {
    out += "  \"below_size\": [" + (note1.empty() ? std::string("null") : note1) + ", " +
           (note2.empty() ? std::string("null") : note2) + "],\n";
  }
  out += "  \"faces\": [" + std::to_string(faces1.size()) + ", " + std::to_string(faces2.size()) +
         "],\n";
  out += "  \"identical\": " + pairList(first, second, identical) + ",\n";
  out += "  \"modified\": " + pairList(first, second, modified) + ",\n";
  out += "  \"only_in_first\": " + intArray(indicesOf(first, result.facesOnlyInFirst)) + ",\n";
  out += "  \"only_in_second\": " + intArray(indicesOf(second, result.facesOnlyInSecond)) + "\n}\n";
  return printDocument(out);
}

}  // namespace

// Sorts the arguments into the option and at most two part names. A lone "-" counts as a part
// name, because options need more than one character.
int runCompare(const std::vector<std::string>& args) {
  bool quiet = false;
  std::vector<std::string> parts;
  for (const std::string& arg : args) {
    if (arg == "--quiet") {
      quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return badArguments("unknown option '" + arg + "'");
    } else if (arg.empty()) {
      return badArguments("an empty part name");
    } else if (parts.size() == 2) {
      return badArguments("two parts at a time");
    } else {
      parts.push_back(arg);
    }
  }
  // Missing names are filled with empty strings, which load the sample part: "compare a.step" sets
  // a.step against the sample.
  parts.resize(2);
  return compare(parts[0], parts[1], quiet);
}

}  // namespace fabscape
