// The host program: reads a STEP or BRep part (or builds the sample part), runs the library on
// it and prints the answer as one JSON document on stdout. Each verb lives in its own file.

#include "Host.h"
#include "kernel/fr_kernel_budget.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// One string literal, joined by the compiler from the adjacent pieces, so each piece has to end in
// its own newline. Nothing parses this text: the verbs, options and defaults it states must be
// kept in step by hand with kVerbs and the verbs' own parsers. For instance, the default of NAME
// under udf describes what runUdf does with the stem of its output path.
constexpr const char* kUsage =
    "usage: fabscape [--isolate] VERB [OPTIONS] [PART]\n"
    "       fabscape --help\n"
    "\n"
    "--isolate (before the verb or among its options) runs the modelling library's\n"
    "         open-ended operations (face removal, merging faces) in a child process, which\n"
    "         is killed when an operation stops reporting work; by default they run on a\n"
    "         worker thread, which runs on until the process ends. Costs about a tenth of a\n"
    "         second of processor time a call. The answer is the same, except where a face\n"
    "         removal works near the pace it is allowed, which is longer in the child.\n"
    "\n"
    "PART is a STEP or OpenCASCADE BRep file; without it, the built-in sample part: a\n"
    "100 x 60 x 30 mm block with a counterbored through hole, a blind pocket with rounded\n"
    "corners, a slot across it, a fillet and a chamfer.\n"
    "Faces are named by their 1-based index in the file's face order, edges likewise in the\n"
    "file's edge order. Lengths in metres.\n"
    "\n"
    "inspect [--quiet] [--faces] [--edges] [PART]\n"
    "         prints for each body its type, the counts of shells, faces, loops, fins,\n"
    "         edges and vertices, its volume (m^3), area (m^2) and box (m), and its faces\n"
    "         counted by surface class and edges by curve class.\n"
    "         --faces adds one entry per face: index, tag, surface class, sense, area and loops.\n"
    "         --edges adds one entry per edge: index, tag, curve class, length and the faces\n"
    "         on each side (a seam or degenerated edge has tag 0 and nothing else).\n"
    "\n"
    "blends [--quiet] [--suppress] [-o OUT] [PART]\n"
    "         recognises every chamfer and fillet and prints, per body, the chains they form\n"
    "         (each blend: face, fillet or chamfer, edge or vertex, radius or radii, or width,\n"
    "         distances and angles in degrees, convex or concave, and the support faces on each\n"
    "         side) and the clusters of chains. --quiet hides the progress bar.\n"
    "         --suppress removes the chains one by one, restoring the sharp edges, and prints\n"
    "         for each whether it was suppressed (by local surgery, face deletion or new\n"
    "         surfaces) or why not (code, name and text), then the body's face count, volume\n"
    "         and whether it passes the kernel's check. -o OUT writes the result (.stp, .step,\n"
    "         .brep or .brp).\n"
    "\n"
    "recognize [--quiet] [--udf TEMPLATE ...] [--faces N,M,... [--level L]] [PART]\n"
    "recognize [--quiet] --stock STOCK [PART]\n"
    "recognize [--quiet] --interactive --faces N,... [--end-face K] [PART]\n"
    "recognize [--quiet] --mill-turn [PART]\n"
    "         runs the automatic recognition (holes, compound holes, pockets, slots and\n"
    "         bosses) and prints, per body, each feature: type, faces, axis, template and\n"
    "         parameters, its segments (diameters, depth, axis, end types); for milled\n"
    "         features the end, floor, walls, open sides, depth, draft, profile shapes,\n"
    "         fillets and alternative interpretations; parents, children and interacting\n"
    "         features (by id, each a feature of the list), then the errors the recognisers\n"
    "         reported.\n"
    "         --udf TEMPLATE (repeatable) loads a user-defined feature template file and\n"
    "         reports its instances instead, each as a user feature named by its template,\n"
    "         with its faces and the faces around it.\n"
    "         --stock STOCK (a STEP or BRep file of one body, placed as the part is) adds\n"
    "         the cavity volumes between the stock and the part: each with its floor,\n"
    "         walls, depth and the volume of material it removes (m^3).\n"
    "         --faces runs the local recognition on the picked faces (indices as inspect\n"
    "         --faces prints them); --level 0 keeps the features made of picked faces\n"
    "         only, 1 (default) those with a picked face, 2 adds the picks' neighbours.\n"
    "         --interactive recognises the swept feature of the picked faces, up to the\n"
    "         face K when given.\n"
    "         --mill-turn finds the part's turning axis, divides it into turn and mill\n"
    "         regions and prints each region (type, faces, extents, radii, profile), each\n"
    "         turning feature (type, location, diameters, groove widths and depth, end\n"
    "         types, faces, profile segments with their angle to the axis; an end or groove\n"
    "         profile's member elements listed after the rest) and the holes\n"
    "         and milled features on the other faces with where they sit against the axis\n"
    "         and the bore element a coaxial hole stands for, all with their links.\n"
    "         Progress on stderr when it is a terminal; --quiet silences it.\n"
    "\n"
    "compare [--quiet] [A [B]]\n"
    "         compares the faces of part A with those of part B (a missing part is the\n"
    "         sample part): the identical pairs, the modified pairs and the faces found in\n"
    "         one part only, each face by its index in its own part, each pair with the\n"
    "         stage that paired it (\"box clash\", or \"topology\" with what changed).\n"
    "         Progress on stderr when it is a terminal; --quiet silences it.\n"
    "\n"
    "atomic [--quiet] [PART]\n"
    "         runs the recognition core on every body and prints its atomic features: type,\n"
    "         sub-type (blind, double blind, through), depression or protrusion, the walls\n"
    "         and floors it creates, the end and side faces it opens on, depth (m), axis,\n"
    "         end profiles, solid volume (m^3) and the features it interacts with.\n"
    "\n"
    "sheetmetal [--quiet] [--flanges] [--unfold [-o FLAT]] [PART]\n"
    "         recognises a sheet-metal part and prints, per body of constant thickness, the\n"
    "         sheet thickness (m), the top and bottom faces, the regions (faces, reference\n"
    "         face, thickness, top and bottom faces), the walls (faces by side, direction,\n"
    "         supports), bends, flanges, hems, jogs, stamps, holes and cutouts found, and the\n"
    "         faces no feature took. Exit 1 when the part is not sheet metal. Progress on\n"
    "         stderr when it is a terminal; --quiet silences it.\n"
    "         --flanges also finds edge, contour and jog flanges (a wall bent off another\n"
    "         across one bend, a bent profile, an offset), with their bend radius and angle.\n"
    "         --unfold lays each body flat into the plane of its largest planar face and\n"
    "         prints the length and width (m) of the smallest rectangle round the flat\n"
    "         outline, and its area (m^2); -o FLAT writes the flat pattern (.stp, .step,\n"
    "         .brep or .brp). A part that cannot be unfolded names the reason, writes\n"
    "         nothing and exits 1.\n"
    "udf --faces N,M,... [--name NAME] -o TEMPLATE PART\n"
    "         makes a user-defined feature template from the picked faces (one edge-connected\n"
    "         set of faces of one body; the faces around them become its surroundings) and\n"
    "         writes it to TEMPLATE. NAME (one word) defaults to TEMPLATE's file name without\n"
    "         its extension. Prints the template's name, faces and graph size.\n"
    "\n"
    "extrude (--faces N | --edges N,... [--up-to K] | --end-faces A,B)\n"
    "        [--depression | --protrusion] [--suppress [-o OUT]] [PART]\n"
    "         the extruded pocket or boss the picks belong to: from a picked face (a planar\n"
    "         floor or top, or a side wall), from picked edges outlining its profile on a\n"
    "         planar face (up to face K with --up-to), or between two end faces. Prints its\n"
    "         kind, sweep direction, draft (degrees), depth, its faces sorted into created,\n"
    "         support and shared faces, its sweep edges and its solid's volume, or for each\n"
    "         sense tried the error code, name and text. Without a sense, depression first.\n"
    "         --suppress removes the feature from the body and prints the body afterwards;\n"
    "         -o OUT writes the result (.stp, .step, .brep or .brp).\n"
    "\n"
    "revolve --faces N,... [--depression | --protrusion] [--suppress [-o OUT]] [PART]\n"
    "         the revolved groove or boss the picked faces belong to, chained from them:\n"
    "         its kind, axis, a position on the axis, angle (degrees), its faces as extrude\n"
    "         prints them, the chain (revolved, planar, capping and end faces) and its\n"
    "         solid's volume, or the errors. --suppress and -o as for extrude.\n";

// Ties the word typed on the command line to the function that carries it out. Both pointers are
// used without a null test, so every entry has to fill both.
struct Verb {
  const char* name;
  // Receives the arguments after the verb, with --isolate already taken out, and returns the code
  // that the process ends with.
  int (*run)(const std::vector<std::string>& args);
};

// Searched from the front by run, where the first equal name wins; as the names differ, the order
// has no effect. A new verb needs an entry here to be reachable, and its own paragraph in kUsage
// to show up in the help.
const Verb kVerbs[] = {
    {"inspect", fabscape::runInspect},       {"blends", fabscape::runBlends},
    {"compare", fabscape::runCompare},       {"recognize", fabscape::runRecognize},
    {"atomic", fabscape::runAtomic},         {"udf", fabscape::runUdf},
    {"sheetmetal", fabscape::runSheetMetal}, {"extrude", fabscape::runExtrude},
    {"revolve", fabscape::runRevolve},
};

constexpr const char* kIsolate = "--isolate";

// Takes its arguments by value because it removes entries from them. The order of the steps
// matters: the global option goes first, then the test for an empty list, which makes args[0]
// valid for the help test and the search for the verb.
int run(std::vector<std::string> args) {
  // A global option, taken wherever it stands before the verb reads its own options.
  const size_t given = args.size();
  // std::remove moves the kept arguments to the front in their old order, and erase cuts off the
  // leftover tail. From "blends --isolate a.stp", three arguments, "blends a.stp" remains, so the
  // verb never sees the option.
  args.erase(std::remove(args.begin(), args.end(), kIsolate), args.end());
  // A smaller count shows that the option was there; giving it twice has the same effect as once.
  // The switch is made before any verb runs, so it is in place for all the kernel work that the
  // verb starts.
  if (args.size() != given) (void)FR_KERNEL_set_isolation(1);
  // Tested after the removal, so "fabscape --isolate" with nothing else also ends here and not at
  // a read of args[0] from an empty list.
  if (args.empty()) return fabscape::badArguments("no command given");
  // The bare word "help" counts only in the place of the verb; the loop over the verb's own
  // arguments below looks for the two dashed forms alone.
  const auto isHelp = [](const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
  };
  // Help that was asked for goes to stdout and returns 0, while a missing or unknown command goes
  // through badArguments.
  if (isHelp(args[0])) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (const Verb& verb : kVerbs) {
    // The whole word has to match, including case: "Blends" or "blend" falls through to the
    // unknown command message.
    if (args[0] != verb.name) continue;
    // Safe with a verb alone, since args holds at least one entry: the range is then empty, and
    // the verb itself decides what to do without arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& arg : rest) {
      // Looked for at every position before the verb starts, so "udf --faces --help" prints the
      // help instead of taking "--help" as the value of --faces. A bare "help" is passed on, which
      // leaves it usable as a file name.
      if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      }
    }
    // The verb's result is handed back unchanged and becomes the exit code in main.
    return verb.run(rest);
  }
  // Reached only when no entry of kVerbs matched. Because --isolate is already gone, args[0] is
  // the first other word typed, even if the option stood before it.
  return fabscape::badArguments("unknown command '" + args[0] + "'");
}

}  // namespace

// Turns the outcome of run into the exit code. Both the normal path and the caught exception lead
// to the same call at the end, which is given the code in place of a return statement.
int main(int argc, char** argv) {
  // Starts as a failure so that an exception, which skips the assignment below, still ends the
  // process with kFailed.
  int code = fabscape::kFailed;
  try {
    // The program name in argv[0] is skipped, so the verb or a global option comes first. The
    // vector is built inside the try block, so a failed allocation here is reported like any other
    // exception.
    code = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    // Goes to stderr, which keeps the message out of the JSON document that callers read from
    // stdout.
    std::fprintf(stderr, "fabscape: %s\n", error.what());
  }
  // An operation the kernel gave up on may still run in one of the library's loops.
  FR_KERNEL_exit_process(code);
}
