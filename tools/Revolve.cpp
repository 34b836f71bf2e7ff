// "fabscape revolve --faces N,... [--depression | --protrusion] [--suppress [-o OUT]] [PART]":
// the revolved groove or boss the picked faces belong to, chained from them; with --suppress,
// the part without it.

#include "Host.h"
#include "Picks.h"
#include "base/messages/FROutcome.h"
#include "interactive/revolve/IfrRevolveFeature.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fabscape {
namespace {

// Turns radians into degrees: a revolve angle of pi / 2 is printed as 90.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The parsed command line, filled by runRevolve and then only read by revolve.
struct Request {
  std::vector<int> faces;
  // Tried in this order, and the first sense recognised wins: with both present, a depression is
  // reported without the protrusion being tried.
  std::vector<int> senses = {IFR_DEPRESSION, IFR_PROTRUSION};
  bool suppress = false;
  // Empty means no -o was given, since runRevolve refuses an empty file name.
  std::string output;
  std::string part;
};

// Reads three consecutive doubles, so v must point to at least that many.
std::string triple(const double* v) {
  return "[" + number(v[0]) + ", " + number(v[1]) + ", " + number(v[2]) + "]";
}

// The feature the faces chain to.
FROutcome recognise(const std::vector<PK_FACE_t>& faces, VOLUME_TYPE sense,
                    IfrRevolveFeature& feature, IfrRevFaceChain& chain) {
  return RevolveFromFacesWithChaining(listOf(faces), sense, feature, chain);
}

// The feature and chain must come from the same successful recognition. The text ends at its
// closing brace, leaving commas and whatever follows to the caller.
std::string featureEntry(const Part& part, const std::vector<PK_EDGE_t>& mapped,
                         const IfrRevolveFeature& feature, const IfrRevFaceChain& chain,
                         int sense) {
  return "{\n    \"kind\": " + quoted(senseName(sense)) +
         ",\n    \"axis\": " + triple(feature.GetRevolveAxis()) +
         ",\n    \"position\": " + triple(feature.GetRefPosOnAxis()) +
         ",\n    \"angle\": " + number(feature.GetRevolveAngle() * kDegrees) + ",\n    " +
         resultFaceFields(part, mapped, feature, "    ") +
         ",\n    \"chain\": {\"revolved\": " + intArray(faceIndices(part, chain.GetRevFaceList())) +
         ", \"planar\": " + intArray(faceIndices(part, chain.GetIntmPlanarFaceList())) +
         ", \"capping\": " + intArray(faceIndices(part, chain.GetCappingFaceList())) +
         ", \"ends\": " + intArray(faceIndices(part, chain.GetRevEndFaceList())) + "}" +
         ",\n    \"solid_volume\": " + number(solidVolume(feature.GetSolid())) + "\n  }";
}

// Loads the part, resolves the picked indices to faces and their body, then tries each requested
// sense until one is recognised. That one ends the run, even if its suppression fails; the refusal
// report is reached only when no sense succeeds.
int revolve(const Request& request) {
  Part part;
  std::vector<PK_EDGE_t> mapped;
  if (!loadPartAndEdges(request.part, part, mapped)) return kFailed;
  std::vector<PK_FACE_t> faces;
  PK_BODY_t body = PK_ENTITY_null;
  if (!pickFaces(part, request.faces, faces, body)) return kFailed;

  std::string out =
      "{\n  " + partFields(part) + ",\n  \"pick\": {\"faces\": " + intArray(request.faces) + "}";
  IfrRevolveFeature feature;
  std::vector<int> codes;
  for (const int sense : request.senses) {
    // Fresh for each sense, so faces chained in a refused attempt cannot show up in the entry of
    // the next one.
    IfrRevFaceChain chain;
    const FROutcome outcome = recognise(faces, static_cast<VOLUME_TYPE>(sense), feature, chain);
    if (!outcome.ok()) {
      // Each pass either returns or adds a code, so after the loop codes[i] belongs to senses[i].
      codes.push_back(outcome.GetErrorCode());
      continue;
    }
    // Built before the suppression below, so face indices and volumes are read while the body is
    // still as loaded.
    out += ",\n  \"feature\": " + featureEntry(part, mapped, feature, chain, sense);
    // Without --suppress the code stays 0 and the body is left alone.
    const int code = request.suppress
                         ? SuppressIfrRevolveFeature(body, feature, static_cast<VOLUME_TYPE>(sense))
                               .GetErrorCode()
                         : 0;
    return printFound(part, out, request.suppress, code, body, request.output);
  }
  return printRefused(part, out, request.senses, codes, "revolved feature");
}

}  // namespace

int runRevolve(const std::vector<std::string>& args) {
  Request request;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--faces") {
      std::string value;
      if (const int bad = optionValue(args, i, value)) return bad;
      if (!parseIndices(value, request.faces)) {
        return badArguments("'--faces' takes indices from 1 separated by commas, not '" + value +
                            "'");
      }
    } else if (arg == "--depression" || arg == "--protrusion") {
      if (const int bad = takeSense(arg, request.senses)) return bad;
    } else if (arg == "--suppress") {
      request.suppress = true;
    } else if (arg == "-o") {
      // The size test comes first so that a trailing -o does not read past the end of args.
      if (i + 1 >= args.size() || args[i + 1].empty())
        return badArguments("'-o' needs a file name");
      // Advancing i keeps the loop from taking the file name for the part.
      request.output = args[++i];
    } else if (const int bad = takePart(arg, request.part)) {
      return bad;
    }
  }
  // These checks wait for the whole command line because options may come in any order, such as -o
  // before --suppress. They still precede loading the part.
  if (request.faces.empty()) return badArguments("pick the faces with --faces");
  if (const int bad = checkSuppressedOutput(request.suppress, request.part, request.output))
    return bad;
  return revolve(request);
}

}  // namespace fabscape
