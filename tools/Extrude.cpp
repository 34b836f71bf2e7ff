// "fabscape extrude (--faces N | --edges N,... [--up-to K] | --end-faces A,B)
// [--depression | --protrusion] [--suppress [-o OUT]] [PART]": the extruded pocket or boss
// the picks belong to; with --suppress, the part without it.

#include "Host.h"
#include "Picks.h"
#include "base/messages/FROutcome.h"
#include "interactive/extrude/IfrExtrude.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fabscape {
namespace {

// Degrees in one radian, for the draft angle in the answer.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The command line as parsed, still in the user's face and edge numbers. runExtrude lets it
// through only with exactly one of the three pick lists filled.
struct Request {
  std::vector<int> faces;     // --faces
  std::vector<int> edges;     // --edges
  std::vector<int> endFaces;  // --end-faces
  // Indices count from 1, so 0 means that no up-to face was given.
  int upTo = 0;               // --up-to
  // Without a sense option both are tried, depression first.
  std::vector<int> senses = {IFR_DEPRESSION, IFR_PROTRUSION};
  bool suppress = false;
  std::string output;
  std::string part;
};

// The picks as tags, and the body they lie on.
struct Picks {
  std::vector<PK_FACE_t> faces;  // --faces or --end-faces
  std::vector<PK_EDGE_t> edges;
  PK_FACE_t upTo = PK_ENTITY_null;
  PK_BODY_t body = PK_ENTITY_null;
};

// Turns the request's numbers into tags and finds the body they lie on. It returns false when a
// pick cannot be used, and the caller then stops.
bool takePicks(const Part& part, const std::vector<PK_EDGE_t>& mapped, const Request& request,
               Picks& picks) {
  if (!request.edges.empty()) {
    if (!pickEdges(part, mapped, request.edges, picks.edges, picks.body)) return false;
    if (request.upTo == 0) return true;
    std::vector<PK_FACE_t> upTo;
    PK_BODY_t body = PK_ENTITY_null;
    if (!pickFaces(part, {request.upTo}, upTo, body)) return false;
    // pickFaces reports the up-to face's body separately, so that it can be held against the body
    // of the edges. The sweep has to end on the body it starts from.
    if (body != picks.body) {
      std::fprintf(stderr, "fabscape: %s: the up-to face lies on another body\n",
                   part.label().c_str());
      return false;
    }
    picks.upTo = upTo.front();
    return true;
  }
  // Face picks and end-face picks share one list; recognise looks at the request again to tell
  // which kind it holds.
  return pickFaces(part, request.faces.empty() ? request.endFaces : request.faces, picks.faces,
                   picks.body);
}

// Chooses the recogniser that fits the kind of pick. It indexes the face list without checking its
// length, relying on runExtrude having insisted on one face for --faces and two for --end-faces.
FROutcome recognise(const Request& request, const Picks& picks, VOLUME_TYPE sense,
                    IfrExtrusionFeature& feature) {
  const IfrExtrusionControls controls;
  if (!request.faces.empty()) return ExtrudeFromFace(picks.faces.front(), sense, feature, controls);
  if (!request.endFaces.empty()) {
    return ExtrudeFromEndFaces(picks.faces[0], picks.faces[1], sense, feature, controls);
  }
  if (picks.upTo != PK_ENTITY_null) {
    return ExtrudeFromEdgesUptoFace(listOf(picks.edges), picks.upTo, sense, feature, controls);
  }
  return ExtrudeFromEdges(listOf(picks.edges), sense, feature, controls);
}

// Repeats the pick in the answer with the numbers the user typed, not with kernel tags.
std::string pickEntry(const Request& request) {
  if (!request.faces.empty()) return "{\"faces\": " + intArray(request.faces) + "}";
  if (!request.endFaces.empty()) return "{\"end_faces\": " + intArray(request.endFaces) + "}";
  std::string out = "{\"edges\": " + intArray(request.edges);
  if (request.upTo) out += ", \"up_to\": " + std::to_string(request.upTo);
  return out + "}";
}

std::string featureEntry(const Part& part, const std::vector<PK_EDGE_t>& mapped,
                         const IfrExtrusionFeature& feature, int sense) {
  double sweep[3] = {0.0, 0.0, 0.0};
  feature.GetSweepDir(sweep);
  const double depth = feature.GetDepth();
  std::string direction = "[";
  for (int i = 0; i < 3; ++i) {
    // Dividing the sweep vector by the depth leaves its direction: a sweep of (0, 0, 0.02) with
    // depth 0.02 gives [0, 0, 1]. Without a positive depth NAN goes to number, which writes null
    // for each component.
    direction += (i ? ", " : "") + number(depth > 0.0 ? sweep[i] / depth : NAN);
  }
  direction += "]";
  // The draft angle is converted from radians, so 0.0872664626 is written as about 5. The face
  // fields come from resultFaceFields, which gets the indent to use for its own lines.
  return "{\n    \"kind\": " + quoted(senseName(sense)) + ",\n    \"direction\": " + direction +
         ",\n    \"draft\": " + number(feature.GetDraftAngle() * kDegrees) +
         ",\n    \"depth\": " + number(depth) + ",\n    " +
         resultFaceFields(part, mapped, feature, "    ") +
         ",\n    \"solid_volume\": " + number(solidVolume(feature.GetSolid())) + "\n  }";
}

// Loads the part, resolves the picks, then tries the senses in order. The JSON text grows in out
// and is left open; printFound or printRefused receives it at the end.
int extrude(const Request& request) {
  Part part;
  std::vector<PK_EDGE_t> mapped;
  if (!loadPartAndEdges(request.part, part, mapped)) return kFailed;
  Picks picks;
  if (!takePicks(part, mapped, request, picks)) return kFailed;

  std::string out = "{\n  " + partFields(part) + ",\n  \"pick\": " + pickEntry(request);
  // Each sense in turn; the first that recognises a feature is the answer.
  IfrExtrusionFeature feature;
  // One code for each refused sense. If the loop runs to its end, codes has the same length and
  // order as request.senses, and printRefused gets both.
  std::vector<int> codes;
  for (const int sense : request.senses) {
    const FROutcome outcome = recognise(request, picks, static_cast<VOLUME_TYPE>(sense), feature);
    if (!outcome.ok()) {
      codes.push_back(outcome.GetErrorCode());
      continue;
    }
    // The feature is described before the suppression call below, so the entry shows the part as
    // it was recognised.
    out += ",\n  \"feature\": " + featureEntry(part, mapped, feature, sense);
    // Suppression is given the body the picks lie on and the sense that succeeded. The code is 0
    // when no suppression was asked for.
    const int code = request.suppress ? SuppressIfrExtrusionFeature(picks.body, feature,
                                                                    static_cast<VOLUME_TYPE>(sense))
                                            .GetErrorCode()
                                      : 0;
    return printFound(part, out, request.suppress, code, picks.body, request.output);
  }
  return printRefused(part, out, request.senses, codes, "extruded feature");
}

}  // namespace

// Reads the options first and checks how they combine afterwards, so their order on the command
// line does not matter. A nonzero value from a helper is the exit code and ends the parsing.
int runExtrude(const std::vector<std::string>& args) {
  Request request;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--faces" || arg == "--edges" || arg == "--end-faces" || arg == "--up-to") {
      if (const int bad = optionValue(args, i, value)) return bad;
      std::vector<int> indices;
      if (!parseIndices(value, indices)) {
        return badArguments("'" + arg + "' takes indices from 1 separated by commas, not '" +
                            value + "'");
      }
      // A repeated option replaces the earlier list and does not add to it: "--edges 1 --edges 2"
      // leaves only edge 2.
      if (arg == "--faces") request.faces = indices;
      if (arg == "--edges") request.edges = indices;
      if (arg == "--end-faces") request.endFaces = indices;
      if (arg == "--up-to") {
        // The value went through the same list parser as the others, so a list such as "3,4" has
        // to be refused here.
        if (indices.size() != 1) return badArguments("'--up-to' takes one face");
        request.upTo = indices.front();
      }
    } else if (arg == "--depression" || arg == "--protrusion") {
      if (const int bad = takeSense(arg, request.senses)) return bad;
    } else if (arg == "--suppress") {
      request.suppress = true;
    } else if (arg == "-o") {
      if (const int bad = optionValue(args, i, request.output)) return bad;
    } else if (const int bad = takePart(arg, request.part)) {
      return bad;
    }
  }
  // Counts the kinds of pick, not the picks: "--edges 1,2,3" is one way, "--faces 1 --edges 2" is
  // two and is refused, as is no pick at all.
  const int ways = (request.faces.empty() ? 0 : 1) + (request.edges.empty() ? 0 : 1) +
                   (request.endFaces.empty() ? 0 : 1);
  if (ways != 1) return badArguments("pick by one of --faces, --edges and --end-faces");
  if (request.faces.size() > 1) return badArguments("'--faces' takes one face for extrude");
  if (!request.endFaces.empty() && request.endFaces.size() != 2) {
    return badArguments("'--end-faces' takes two faces");
  }
  // takePicks reads upTo only on the edge path, so with another kind of pick the option would be
  // silently ignored.
  if (request.upTo && request.edges.empty()) return badArguments("'--up-to' goes with --edges");
  // Checked before the part is loaded, so a bad output name costs no recognition work.
  if (const int bad = checkSuppressedOutput(request.suppress, request.part, request.output))
    return bad;
  return extrude(request);
}

}  // namespace fabscape
