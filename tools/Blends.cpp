// "fabscape blends [--quiet] [--suppress] [-o OUT] [PART]": the chamfers and fillets of a
// part, chained and clustered; with --suppress, each chain suppressed (by local surgery, else
// by the kernel's face deletion or new surfaces) with its result and the body afterwards;
// -o writes the changed part.

#include "Host.h"
#include "base/containers/AFRList.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace fabscape {
namespace {

// Factor from radians to degrees: a blend angle of pi/2 is printed as 90.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Progress on stderr from the recognisers' notifications: faces examined out of those of
// the body, two passes per recogniser.
struct Progress {
  bool shown = false;
  int faces = 0;
  int done = 0;
  int total = 0;
  // Differs from every real percentage, so the first notification draws the bar even at 0%.
  int lastPercent = -1;
};

// One state for the run, reached by both the callback and blends(), since the callback is handed
// no pointer of its own.
Progress& progress() {
  static Progress state;
  return state;
}

int onNotification(int code, ...) {
  Progress& state = progress();
  // Without a visible bar there is nothing to keep up to date, so the arguments are not even read.
  if (!state.shown) return 1;
  va_list args;
  va_start(args, code);
  void* data = va_arg(args, void*);
  va_end(args);
  if (code == FRCFLCallBack.MessageCode(FRCFLCallBackRows::CFL_FACES_TO_PROCESS) && data) {
    state.faces = *static_cast<int*>(data);
  } else if (code == FRCFLCallBack.MessageCode(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED)) {
    ++state.done;
    // With 10 faces the total is 40, so 13 done gives 1300 / 40 = 32% and 32 / 5 = 6 marks out of
    // 20. The total is an estimate: the cap holds the bar at 100 if more notifications arrive, and
    // a total of 0 counts as complete instead of dividing by zero.
    const int percent = state.total > 0 ? std::min(100, 100 * state.done / state.total) : 100;
    // Many notifications fall within the same percent; the line is redrawn when the number
    // changes.
    if (percent != state.lastPercent) {
      state.lastPercent = percent;
      const int filled = percent / 5;
      std::fprintf(stderr, "\rblends [%-20s] %3d%%", std::string(filled, '#').c_str(), percent);
    }
  }
  return 1;
}

// Copies the kernel tags into a vector and has the part turn them into its own face indices, which
// is how faces are named throughout the output.
std::string indices(const Part& part, const AFRList<int>& faces) {
  std::vector<int> tags;
  for (int i = 0; i < faces.num_entry(); ++i) tags.push_back(faces[i]);
  return intArray(part.indicesOf(tags));
}

std::string numbers(const std::vector<double>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + number(values[i]);
  return out + "]";
}

// What a person checks of one chamfer or fillet.
std::string blendEntry(const Part& part, const CflFeature& feature) {
  const CflFeatureData* data = feature.GetFeatureData();
  const CflGeom* geom = feature.GetGeom();
  // A feature without data passes tag 0 for its face; the supports and crosses further down are
  // then left out.
  std::string out = "{\"face\": " + std::to_string(part.indexOf(data ? data->GetFace() : 0));
  out +=
      std::string(", \"kind\": ") + (feature.GetType() == CflFillet ? "\"fillet\"" : "\"chamfer\"");
  out += std::string(", \"topology\": ") +
         (feature.GetTopolType() == CflVertexBlend ? "\"vertex\"" : "\"edge\"");
  // Convexity comes from the geometry, so the key is missing, not guessed, when there is none.
  if (geom) {
    out += std::string(", \"convexity\": ") +
           (geom->GetAngleType() == CflAngleNegative ? "\"concave\"" : "\"convex\"");
  }
  // The type code decides which class the pointer is cast to. static_cast does not check this, so
  // each case must name the class that belongs to its code.
  switch (geom ? geom->GetType() : 0) {
    case CflConstEdgeFilletType: {
      const auto* fillet = static_cast<const CflConstEdgeFillet*>(geom);
      // The sign of the radius is dropped here; concave or convex is already told by the convexity
      // key.
      out += ", \"radius\": " + number(std::fabs(fillet->GetRadius())) + ", \"variable\": false";
      out += ", \"blend_angle\": " + number(fillet->GetAngle() * kDegrees);
      break;
    }
    case CflVariableEdgeFilletType: {
      const auto* fillet = static_cast<const CflVariableEdgeFillet*>(geom);
      std::vector<double> radii;
      // A variable fillet has no single radius: its samples are listed in order under "radii",
      // where the constant one writes "radius".
      for (int i = 0; i < fillet->GetNumSamples(); ++i) {
        radii.push_back(std::fabs(fillet->GetRadiusSamples()[i]));
      }
      out += ", \"radii\": " + numbers(radii) + ", \"variable\": true";
      out += ", \"blend_angle\": " + number(fillet->GetAngle() * kDegrees);
      break;
    }
    case CflVertexFilletType:
      out += ", \"radius\": " +
             number(std::fabs(static_cast<const CflVertexFillet*>(geom)->GetRadius()));
      break;
    case CflEdgeChamferType: {
      const auto* chamfer = static_cast<const CflEdgeChamfer*>(geom);
      const double a1 = std::fabs(chamfer->GetAngle1());
      const double a2 = std::fabs(chamfer->GetAngle2());
      const double w = chamfer->GetWidth();
      // The chamfer face and the two supports make a triangle with the sharp edge: the
      // distance taken off each support follows from the width and the angles at the springs.
      const double s = std::sin(a1 + a2);
      // Law of sines: the side along the first support lies opposite the angle at the second
      // spring, hence a2 in d1 and a1 in d2. Width 2 with angles of 30 and 60 degrees gives s = 1,
      // d1 = 1.732 and d2 = 1. When the angles add up to about 0, or to 180 degrees or more, no
      // triangle closes and both distances are NAN.
      const double d1 = s > 1e-9 ? w * std::sin(a2) / s : NAN;
      const double d2 = s > 1e-9 ? w * std::sin(a1) / s : NAN;
      out += ", \"width\": " + number(w) + ", \"distances\": " + numbers({d1, d2}) +
             ", \"angles\": " + numbers({a1 * kDegrees, a2 * kDegrees});
      break;
    }
    default:
      break;
  }
  if (data) {
    // The two inner lists keep the sides apart: first the faces at spring 1, then those at spring
    // 2.
    out += ", \"supports\": [" + indices(part, data->GetSpringFaces1()) + ", " +
           indices(part, data->GetSpringFaces2()) + "]";
    if (data->GetCrossFaces().num_entry())
      out += ", \"crosses\": " + indices(part, data->GetCrossFaces());
  }
  return out + "}";
}

// Names the kind of a leaf chain for the output. Types without a case of their own are reported as
// vertex blends, so a new leaf type needs its own case here.
const char* leafTypeName(CflLeafChainType type) {
  switch (type) {
    case CflLeafConstantFillets:
      return "constant fillets";
    case CflLeafVariableFillets:
      return "variable fillets";
    case CflLeafAgreeingChamfers:
      return "chamfers";
    case CflLeafConflictingChamfers:
      return "chamfers of differing angles";
    default:
      return "vertex blends";
  }
}

// Owns what recognition makes for one body. The destructor deletes in the reverse of the building
// order: clusters were made from chains, and chains from features. Pass it by reference, since a
// copy would delete the same objects again.
struct Result {
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  AFRList<CflCluster*> clusters;
  ~Result() {
    CflDeleteClusters(clusters);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
};

// What became of each chain, and the body afterwards.
struct Suppression {
  // Either by or row is filled in, depending on suppressed: by names the road taken, row is the
  // error row that explains why the chain stayed.
  struct Chain {
    bool suppressed = false;
    const char* by = nullptr;
    int row = -1;
  };
  std::vector<Chain> chains;
  int faces = 0;
  // NAN and false stand until the kernel calls succeed, so a measurement or check that fails is
  // not mistaken for a good result.
  double volume = NAN;
  bool valid = false;
};

// Every chain suppressed (surgery first, then face deletion or new surfaces), with the road
// each took or why it stayed, and the body afterwards.
Suppression suppressChains(PK_BODY_t body, Result& result) {
  // The report has one entry per chain at the same position as in result.chains, which is also the
  // id that recognitionEntry prints.
  Suppression report;
  const int n = result.chains.num_entry();
  report.chains.resize(static_cast<size_t>(n));
  // Kept for the whole function, because the loop asks it afterwards for the failure row and road
  // of each chain.
  CflSmartSuppressor smart;
  // The suppressor is given a separate list, while the loop below reads result.chains, whose order
  // the report follows.
  AFRList<CflChain*> chains = result.chains;
  (void)CflSuppressAllChains(body, chains, &smart);
  for (int i = 0; i < n; ++i) {
    CflChain* chain = result.chains[i];
    Suppression::Chain& entry = report.chains[static_cast<size_t>(i)];
    if (chain->IsSuppressed()) {
      // Surgery leaves no failure behind; the other roads are taken after it failed.
      entry.suppressed = true;
      entry.by = "surgery";
      // A failure row on a suppressed chain means that surgery was tried and failed before another
      // road worked, so "surgery" is replaced by that road.
      if (smart.GetFailureRow(chain) >= 0) {
        switch (smart.GetRoad(chain)) {
          case CflSuppressor::Road::newSurfaces:
            entry.by = "new surfaces";
            break;
          case CflSuppressor::Road::mixed:
            entry.by = "new surfaces and face deletion";
            break;
          default:
            entry.by = "face deletion";
        }
      }
    } else {
      entry.row = smart.GetFailureRow(chain);
      // A chain may have stayed without a recorded reason. It gets the general face-deletion
      // failure, so that suppressionEntry has a real row to look up.
      if (entry.row < 0) entry.row = FRCflErrorRows::CFL_SUPPRESSION_DELFACE_FAILED;
    }
  }
  int faces = 0;
  // A null array asks for the number of faces alone, so there is no list to free.
  if (PK_BODY_ask_faces(body, &faces, nullptr) == PK_ERROR_no_errors) report.faces = faces;
  PK_TOPOL_eval_mass_props_o_t mass;
  double amount = 0.0;
  double weight = 0.0;
  if (PK_TOPOL_eval_mass_props(1, &body, 0.999, &mass, &amount, &weight, nullptr, nullptr,
                               nullptr) == PK_ERROR_no_errors) {
    report.volume = amount;
  }
  PK_BODY_check_o_t check;
  int nFaults = 0;
  Owned<PK_check_fault_t> faults;
  if (PK_BODY_check(body, &check, &nFaults, faults.out()) == PK_ERROR_no_errors) {
    // Valid means that the check itself ran and reported no faults.
    report.valid = nFaults == 0;
  }
  return report;
}

// Writes the outcome of each chain, then the number suppressed and the state of the body. It
// starts after the comma that blends() puts behind the recognition entry, and leaves the body's
// object open for blends() to close.
std::string suppressionEntry(const Suppression& report) {
  std::string out = "      \"suppression\": [";
  for (size_t c = 0; c < report.chains.size(); ++c) {
    const Suppression::Chain& chain = report.chains[c];
    out += (c ? ",\n" : "\n");
    out += "        {\"chain\": " + std::to_string(c) +
           ", \"suppressed\": " + (chain.suppressed ? "true" : "false");
    if (chain.suppressed) {
      out += ", \"by\": " + quoted(chain.by);
    } else {
      // The stored row is turned into a message code, and the code into its name and text. A null
      // name or text is printed as an empty string.
      const int code = FRCflError.MessageCode(chain.row);
      const FRMessage message = FRGetMessage(code);
      out += ", \"code\": " + std::to_string(code) +
             ", \"name\": " + quoted(message.name ? message.name : "") +
             ", \"text\": " + quoted(message.text ? message.text : "");
    }
    out += "}";
  }
  out += report.chains.empty() ? "],\n" : "\n      ],\n";
  int suppressed = 0;
  for (const Suppression::Chain& chain : report.chains) suppressed += chain.suppressed ? 1 : 0;
  out += "      \"suppressed\": " + std::to_string(suppressed) + ",\n";
  out += "      \"result\": {\"faces\": " + std::to_string(report.faces) +
         ", \"volume\": " + number(report.volume) +
         ", \"valid\": " + (report.valid ? "true" : "false") + "}";
  return out;
}

// The body's chains and clusters, up to the suppression entry; faces named as the file has them,
// so it is written before suppression changes the body.
std::string recognitionEntry(const Part& part, PK_BODY_t body, const Result& result) {
  // The object opened here is not closed in this function: blends() adds the suppression entry if
  // asked for, then the brace.
  std::string out = "    {\n      \"tag\": " + std::to_string(body) + ",\n";
  int fillets = 0;
  int chamfers = 0;
  for (int i = 0; i < result.features.num_entry(); ++i) {
    (result.features[i]->GetType() == CflFillet ? fillets : chamfers) += 1;
  }
  out += "      \"fillets\": " + std::to_string(fillets) + ",\n";
  out += "      \"chamfers\": " + std::to_string(chamfers) + ",\n";
  out += "      \"chains\": [";
  for (int c = 0; c < result.chains.num_entry(); ++c) {
    CflChain* chain = result.chains[c];
    out += (c ? ",\n" : "\n");
    // A chain's id is its position in the list, while the cluster's id comes from the cluster
    // itself; -1 marks a chain that belongs to none.
    out += "        {\"id\": " + std::to_string(c) + ", \"cluster\": " +
           std::to_string(chain->GetCluster() ? chain->GetCluster()->GetId() : -1) +
           ", \"leaves\": [";
    // A chain is written as leaves, and each leaf as its run of blends of one type, so the nesting
    // of the JSON follows that of the chain.
    const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
    for (int l = 0; l < leaves.num_entry(); ++l) {
      out += (l ? ",\n" : "\n");
      out += "          {\"type\": " + quoted(leafTypeName(leaves[l]->GetLeafType())) +
             ", \"blends\": [";
      const AFRList<CflFeature*> features = leaves[l]->GetFeatures();
      for (int f = 0; f < features.num_entry(); ++f) {
        out += (f ? ",\n" : "\n") + std::string("            ") + blendEntry(part, *features[f]);
      }
      out += features.num_entry() ? "\n          ]}" : "]}";
    }
    out += leaves.num_entry() ? "\n        ]}" : "]}";
  }
  out += result.chains.num_entry() ? "\n      ],\n" : "],\n";
  out += "      \"clusters\": [";
  for (int k = 0; k < result.clusters.num_entry(); ++k) {
    const CflCluster* cluster = result.clusters[k];
    std::vector<int> ids;
    const AFRList<CflChain*> members = cluster->GetChains();
    for (int m = 0; m < members.num_entry(); ++m) {
      int at = 0;
      // Clusters hold pointers, so each member is looked up in the chain list to get the id
      // printed above; -1 if it is not found there.
      ids.push_back(result.chains.find(members[m], &at) ? at : -1);
    }
    out += (k ? ", " : "") + std::string("{\"id\": ") + std::to_string(cluster->GetId()) +
           ", \"chains\": " + intArray(ids) + "}";
  }
  return out + "]";
}

// Runs the whole command for one part: load, recognise, chain, cluster and, if asked, suppress,
// body by body. The JSON is printed last, after the changed part has been written.
int blends(const std::string& name, bool quiet, bool suppress, const std::string& output) {
  Part part;
  if (!loadPart(name, part)) return kFailed;
  Progress& state = progress();
  state.shown = !quiet && isatty(STDERR_FILENO);
  afr_register_notifications(onNotification, nullptr);
  if (!CflInitializeSession().ok()) {
    std::fprintf(stderr, "fabscape: %s: the chamfer and fillet session could not start\n",
                 part.label().c_str());
    return kFailed;
  }
  std::string out = "{\n  " + partFields(part) + ",\n  \"bodies\": [";
  bool failed = false;
  for (size_t i = 0; i < part.bodies.size() && !failed; ++i) {
    // Made anew for each body and released at the end of each pass, also on break, so its objects
    // are gone before the session is terminated below.
    Result result;
    state.done = 0;
    state.total = 0;
    // Two recognisers, each looking at every face twice.
    int faces = 0;
    if (PK_BODY_ask_faces(part.bodies[i], &faces, nullptr) == PK_ERROR_no_errors) {
      // Two recognisers times two passes makes four looks per face: a block with 6 faces expects
      // 24 notifications. If the count can't be had, the total stays 0.
      state.total = 4 * faces;
    }
    const FROutcome recognised = CflRecognizeFilletsAndChamfers(part.bodies[i], result.features);
    // Each step runs if the one before it succeeded; otherwise the earlier outcome is handed on.
    // Checking clustered alone therefore catches a failure in any of the three, with the code of
    // the step that failed.
    const FROutcome chained =
        recognised.ok() ? CflChainChamfils(result.features, result.chains) : recognised;
    const FROutcome clustered =
        chained.ok() ? CflClusterChains(result.chains, result.clusters) : chained;
    if (!clustered.ok()) {
      const FRMessage message = FRGetMessage(clustered.GetErrorCode());
      // The newline in front moves the message off the progress bar's line when a bar is being
      // drawn.
      std::fprintf(stderr, "%sfabscape: %s: chamfer and fillet recognition failed: %s\n",
                   state.shown ? "\n" : "", part.label().c_str(),
                   message.text ? message.text : "unknown error");
      failed = true;
      break;
    }
    out += (i ? ",\n" : "\n") + recognitionEntry(part, part.bodies[i], result);
    // Suppression changes the body, so it runs after the recognition entry has been added to the
    // output.
    if (suppress) out += ",\n" + suppressionEntry(suppressChains(part.bodies[i], result));
    out += "\n    }";
  }
  if (state.shown) std::fputs("\n", stderr);
  afr_register_notifications(nullptr, nullptr);
  (void)CflTerminateSession();
  if (failed) return kFailed;
  // Written once all bodies are done. If this fails, the command fails as well and no JSON is
  // printed.
  if (!output.empty() && !writePart(part, output)) return kFailed;
  out += part.bodies.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return printDocument(out);
}

}  // namespace

// Reads the options in any order and checks their combination before the part is loaded, so a bad
// command line costs no recognition time. Non-zero results from the helpers are returned as the
// exit code.
int runBlends(const std::vector<std::string>& args) {
  bool quiet = false;
  bool suppress = false;
  std::string output;
  std::string part;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--suppress") {
      suppress = true;
    } else if (arg == "-o") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        return badArguments("'-o' needs a file name");
      // Steps over the file name as well, so the loop doesn't take it for the part.
      output = args[++i];
    } else if (const int bad = takePart(arg, part)) {
      return bad;
    }
  }
  // Without --suppress the bodies are just read, so there would be no changed part to write. This
  // waits until all arguments are read because --suppress may come after -o.
  if (!output.empty() && !suppress)
    return badArguments("'-o' writes a suppressed part: add --suppress");
  if (!output.empty()) {
    // The check needs the part name too, which may follow -o on the command line, so it can't be
    // made inside the loop.
    if (const int bad = checkOutput(part, output)) return bad;
  }
  return blends(part, quiet, suppress, output);
}

}  // namespace fabscape
