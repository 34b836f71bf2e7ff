// "fabscape atomic [--quiet] [PART]": the atomic features the recognition core finds,
// read through its flat interface.

#include "Host.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "modeler/topology/MDLBody.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fabscape {
namespace {

// Shared with the callback below, which receives just a code and untyped arguments. runAtomic sets
// both before it registers the callback.
bool g_progress = false;
int g_found = 0;

// Counts features as they are extracted and rewrites one stderr line by means of the carriage
// return. Other codes, or a run without progress, change nothing; the return value is 1 in every
// case.
int onNotification(int code, ...) {
  if (g_progress &&
      code == FRCommonCallBack.MessageCode(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT)) {
    std::fprintf(stderr, "\ratomic: %d features", ++g_found);
  }
  return 1;
}

// The value is used as an index, so the table must keep the order of the type codes: 3 gives
// "corner slot", while 8 or a negative value gives "none".
const char* typeName(int type) {
  static const char* const names[] = {"base solid",          "hole",         "slot",
                                      "corner slot",         "virtual hole", "virtual slot",
                                      "virtual corner slot", "generic hole"};
  return type >= 0 && type <= 7 ? names[type] : "none";
}

const char* subTypeName(int subType) {
  static const char* const names[] = {"blind", "double blind", "through"};
  return subType >= 0 && subType <= 2 ? names[subType] : "none";
}

// Indexed by the interaction code in the same way as typeName, with "none" for a value outside 0
// to 7.
const char* interactionName(int type) {
  static const char* const names[] = {"end on wall",     "end on floor",    "side on wall",
                                      "side on floor",   "wall under end",  "floor under end",
                                      "wall under side", "floor under side"};
  return type >= 0 && type <= 7 ? names[type] : "none";
}

// Created faces split into walls and floors, shared faces into ends and sides.
struct FaceRoles {
  std::vector<int> walls, floors, ends, sides, other;
};

// The interface numbers faces from 1, so both loops run from 1 to n inclusive. Each face tag is
// turned into the part's own index before it is stored. A created face that is not CEF counts as a
// wall.
FaceRoles roles(const Part& part, const void* list, int id) {
  FaceRoles r;
  for (int j = 1, n = afr_get_nof_created_faces(list, id); j <= n; ++j) {
    const int index = part.indexOf(afr_get_created_face_on_part(list, id, j));
    (afr_get_created_facetype(list, id, j) == CEF ? r.floors : r.walls).push_back(index);
  }
  for (int j = 1, n = afr_get_nof_shared_faces(list, id); j <= n; ++j) {
    const int index = part.indexOf(afr_get_shared_face_on_part(list, id, j));
    const int kind = afr_get_shared_facetype(list, id, j);
    // The preferred variants are grouped with their plain kinds; a kind in neither group goes to
    // other, which featureEntry prints when it is not empty.
    if (kind == SSF || kind == PREFERRED_SSF)
      r.sides.push_back(index);
    else if (kind == SEF || kind == SEF1 || kind == SEF2 || kind == PREFERRED_SEF1 ||
             kind == PREFERRED_SEF2)
      r.ends.push_back(index);
    else
      r.other.push_back(index);
  }
  return r;
}

// Builds the JSON object of one feature. The outputs of the queries are given starting values
// first, because the results of the type, depth and axis calls are not checked.
std::string featureEntry(const Part& part, const void* list, int id) {
  FEA_TYPE type = FEA_NO_TYPE;
  FEA_SUB_TYPE subType = FEA_NO_SUB_TYPE;
  VOLUME_TYPE volume = VOLUME_NOT_SET;
  (void)afr_get_atomic_feattype(list, id, type, subType, volume);
  const FaceRoles r = roles(part, list, id);
  std::string out = "        {\"id\": " + std::to_string(id) +
                    ", \"type\": " + quoted(typeName(type)) +
                    ", \"sub_type\": " + quoted(subTypeName(subType)) + ", \"volume\": " +
                    quoted(volume == VOLUME_DEPRESSION   ? "depression"
                           : volume == VOLUME_PROTRUSION ? "protrusion"
                                                         : "none");
  out += ",\n         \"walls\": " + intArray(r.walls) + ", \"floors\": " + intArray(r.floors) +
         ", \"ends\": " + intArray(r.ends) + ", \"sides\": " + intArray(r.sides);
  if (!r.other.empty()) out += ", \"other_shared\": " + intArray(r.other);
  double depth = 0.0;
  double axis[3] = {0.0, 0.0, 0.0};
  (void)afr_get_feature_depth(list, id, depth);
  (void)afr_get_feature_axis(list, id, axis);
  out += ",\n         \"depth\": " + number(depth) + ", \"axis\": [" + number(axis[0]) + ", " +
         number(axis[1]) + ", " + number(axis[2]) + "]";
  // Each end profile's name, and its named dimensions.
  std::string shapes, profiles;
  // A feature has up to two end profiles, numbered from 1. An end without a name is left out of
  // both lists, so shapes and profiles stay in step.
  for (int b = 1; b <= 2; ++b) {
    // The buffer is zeroed and its size is passed less one, which leaves room for the closing zero
    // after 31 characters.
    char name[32] = {0};
    if (!afr_get_shape_name(list, id, b, name, sizeof name - 1)) continue;
    std::string params;
    for (int c = 1, n = afr_get_shape_paramcount(list, id, b); c <= n; ++c) {
      char param[32] = {0};
      double value = 0.0;
      if (!afr_get_shape_parameter(list, id, b, c, param, sizeof param - 1, value)) continue;
      // The comma depends on what has been collected, not on c, so a skipped first parameter
      // leaves no stray comma.
      params += (params.empty() ? "" : ", ") + quoted(param) + ": " + number(value);
    }
    // Chosen before shapes grows, since its emptiness decides the separator for both lists.
    const char* separator = shapes.empty() ? "" : ", ";
    shapes += separator + quoted(name);
    profiles += separator + std::string("{\"name\": ") + quoted(name) + ", \"parameters\": {" +
                params + "}}";
  }
  // The shape kind's parameter string.
  std::unique_ptr<char[]> kind(afr_get_feature_shape(list, id));
  // A feature with no shape string gets a bare JSON null rather than a quoted word.
  out += ", \"shapes\": [" + shapes +
         "],\n         \"shape\": " + (kind ? quoted(kind.get()) : std::string("null")) +
         ", \"profiles\": [" + profiles + "]";
  const int solid = afr_get_atomic_featsolid(list, id);
  double amount = 0.0;
  // The volume is asked for when the feature has a solid tag other than 0; with no solid, or a
  // failed measurement, the entry says null.
  if (solid && MOD_BODY(solid).volume(amount))
    out += ", \"solid_volume\": " + number(amount);
  else
    out += ", \"solid_volume\": null";
  out += ",\n         \"interactions\": [";
  for (int k = 1, n = afr_get_interacting_featcount(list, id); k <= n; ++k) {
    int other = 0;
    INTER_TYPE how = INTER_NONE;
    if (!afr_get_interacting_featinfo(list, id, k, other, how)) continue;
    out += (k > 1 ? ", " : "") + std::string("{\"with\": ") + std::to_string(other) +
           ", \"type\": " + quoted(interactionName(how)) + "}";
  }
  return out + "]}";
}

}  // namespace

// Gathers the whole document in a string and prints it at the end, so a body that fails to start
// leaves no partial JSON on stdout. A non-zero result from takePart is returned as the exit code.
int runAtomic(const std::vector<std::string>& args) {
  std::string name;
  bool quiet = false;
  for (const std::string& arg : args) {
    if (arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (const int problem = takePart(arg, name)) return problem;
  }
  Part part;
  if (!loadPart(name, part)) return kFailed;
  // Progress is drawn when stderr is a terminal, which keeps carriage returns out of redirected
  // logs.
  g_progress = !quiet && isatty(STDERR_FILENO);
  // Set once per run and not per body, so the count shown is a running total over the part.
  g_found = 0;
  afr_register_notifications(onNotification, nullptr);
  std::string out = "{\n  " + partFields(part) + ",\n  \"bodies\": [";
  bool failed = false;
  for (size_t i = 0; i < part.bodies.size(); ++i) {
    const int body = part.bodies[i];
    // Leaving by break rather than return lets the newline and the unregistering after the loop
    // still happen.
    if (!afr_initialize(body, "fabscape")) {
      std::fprintf(stderr, "fabscape: %s: the recognition core could not start\n",
                   part.label().c_str());
      failed = true;
      break;
    }
    int resultBody = 0;
    void* result = nullptr;
    const int n = afr_recog_atomic_features(body, resultBody, result);
    out += (i ? ",\n" : "\n") + std::string("    {\"tag\": ") + std::to_string(body) +
           ", \"features\": [";
    // Results are numbered from 0 here, unlike the faces and profiles within a feature. The
    // entries are written while the result list exists; it is deleted straight after the loop.
    for (int k = 0; k < n; ++k)
      out += (k ? ",\n" : "\n") + featureEntry(part, result, afr_get_atomic_featureID(result, k));
    out += n ? "\n      ]}" : "]}";
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
  }
  if (g_progress) std::fputs("\n", stderr);
  afr_register_notifications(nullptr, nullptr);
  if (failed) return kFailed;
  // With bodies, the closing bracket goes on its own line; an empty part closes the array right
  // where it opened.
  out += part.bodies.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return printDocument(out);
}

}  // namespace fabscape
