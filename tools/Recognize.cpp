// "fabscape recognize [--quiet] [--udf TEMPLATE ...] [--stock STOCK] [--faces N,M,...
// [--level L] | --interactive --faces N,... [--end-face K]] [PART]": the manager and its
// automatic process on each body of the part (with --faces, the local process on the picked
// faces; with --interactive, the sweep the picks make), and the features they find; with
// templates, the user features among them; with a stock, the cavity volumes between it and
// the part too.

#include "Host.h"
#include "Picks.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CMfgSweepFeature.h"
#include "features/CMfgTurnBlockFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/CMfgUserFeature.h"
#include "features/FRProfileSegment.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "frontend/CMfgInteractiveProcess.h"
#include "frontend/CMfgLocalProcess.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"
#include "frontend/millturn/MillTurnAxis.h"
#include "mappers/CMfgControls.h"
#include "turn/millturn/MillTurnRegions.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fabscape {
namespace {

// Converts radians to degrees. The angles the library returns are multiplied by it on their way
// into the document, so pi / 2 is written as 90.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// What the progress bar remembers between callbacks. recognize sets shown once before the first
// body, and the same state then serves all the bodies of the part.
struct Bar {
  bool shown = false;
  // The percentage drawn last. It starts at -1, outside the range that is drawn, so that a first
  // report of 0 still puts up an empty bar.
  int lastPercent = -1;
};

// The notification function is handed only the library's callback object, so the bar's state can't
// be passed to it. This one static instance is how recognize and onProgress share it; it is built
// on first use.
Bar& bar() {
  static Bar state;
  return state;
}

// The host's notification function: a bar from the percentages the library reports.
int onProgress(const CMfgCallBack& callback) {
  Bar& state = bar();
  const CMfgCallBackInfo* info = callback.GetCallbackInfo();
  // With the bar off or no info to read, the answer is still 1, the same as after drawing, so the
  // display has no influence on what the library is told.
  if (!state.shown || !info) return 1;
  const int percent = static_cast<int>(std::lround(info->GetPercentageStatus()));
  // Repeated percentages are dropped to save redrawing. The range check also keeps percent / 5
  // between 0 and 20, which fits the bar's width and keeps a negative count out of the string
  // constructor.
  if (percent != state.lastPercent && percent >= 0 && percent <= 100) {
    state.lastPercent = percent;
    // The carriage return redraws over the same line: 47 gives 9 marks padded to 20 columns. No
    // newline is written here, so recognize has to end the line before anything else goes to
    // stderr.
    std::fprintf(stderr, "\rrecognize [%-20s] %3d%%", std::string(percent / 5, '#').c_str(),
                 percent);
  }
  return 1;
}

// Keeps the order of the list and leaves out null entries and objects that are not features, since
// dynamic_cast gives null for both. The pointers are borrowed: they are good only while the
// manager or region that owns the features still holds them.
std::vector<CMfgFeature*> featuresOf(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) {
    if (auto* f = dynamic_cast<CMfgFeature*>(list.GetNext(pos))) out.push_back(f);
  }
  return out;
}

// The library speaks of faces by tag, the document by the part's own face index. Face lists pass
// through here so that the numbers written are the ones a user can give back to --faces.
std::string faceArray(const Part& part, const AFRList<int>& faces) {
  return intArray(faceIndices(part, faces));
}

std::string triple(const double v[3]) {
  // + 0.0 turns a negative zero into zero.
  return "[" + number(v[0] + 0.0) + ", " + number(v[1] + 0.0) + ", " + number(v[2] + 0.0) + "]";
}

// Gives the readable name of a type code. A code without a case becomes plain "feature";
// featureEntry writes the numeric code beside the name, so such types can still be told apart.
const char* typeName(int type) {
  switch (type) {
    case MFG_HOLE_FEATURE:
      return "hole";
    case MFG_HOLE_CHAIN:
      return "hole chain";
    case MFG_COUNTER_BORE_HOLE:
      return "counterbored hole";
    case MFG_COUNTER_DRILL_HOLE:
      return "counterdrilled hole";
    case MFG_COUNTER_SUNK_HOLE:
      return "countersunk hole";
    case MFG_SIMPLE_HOLE:
      return "simple hole";
    case MFG_TAPER_HOLE:
      return "tapered hole";
    case MFG_USER_DEFINED_COMPOUND_HOLE:
      return "user-defined compound hole";
    case MFG_USER_FEATURE:
      return "user feature";
    case MFG_POCKET_FEATURE:
      return "pocket";
    case MFG_SLOT_FEATURE:
      return "slot";
    case MFG_MCVOL_FEATURE:
      return "cavity volume";
    case MFG_BOSS_FEATURE:
      return "boss";
    case MFG_SWEEP_FEATURE:
      return "sweep";
    case MFG_INTERNAL_ELEMENT:
      return "internal element";
    case MFG_EXTERNAL_ELEMENT:
      return "external element";
    case MFG_INTERNAL_END_PROFILE_FEATURE:
      return "internal end profile";
    case MFG_EXTERNAL_END_PROFILE_FEATURE:
      return "external end profile";
    case MFG_GROOVE_FEATURE:
      return "groove";
    case MFG_STEPPED_GROOVE_FEATURE:
      return "stepped groove";
    case MFG_GROOVE_PROFILE_FEATURE:
      return "groove profile";
    case MFG_UNIFORM_GROOVE_CLUSTER:
      return "uniform groove cluster";
    case MFG_TURN_BLOCK_FEATURE:
      return "turn block";
    case MFG_LEFT_FACE_FEATURE:
      return "left face";
    case MFG_RIGHT_FACE_FEATURE:
      return "right face";
    case MFG_USER_TURN_PROFILE_FEATURE:
      return "user turn profile";
    case MFG_LOCK_SEAT_FEATURE:
      return "lock seat";
    case MFG_SPHERICAL_SEAT_FEATURE:
      return "spherical seat";
    default:
      return "feature";
  }
}

// Null means the type has no fixed template, and featureEntry takes it as the sign to write no
// parameters. The cases here must match those of parameters: a type added only here would get a
// template name with an empty parameter object.
const char* templateName(int type) {
  switch (type) {
    case MFG_COUNTER_BORE_HOLE:
      return "HOLECTRBORE";
    case MFG_COUNTER_DRILL_HOLE:
      return "HOLECTRDRILL";
    case MFG_COUNTER_SUNK_HOLE:
      return "HOLECTRSUNK";
    case MFG_SIMPLE_HOLE:
      return "SIMPLEHOLE";
    case MFG_TAPER_HOLE:
      return "TAPERHOLE";
    default:
      return nullptr;
  }
}

const char* endName(int end) {
  switch (end) {
    case MFG_END_BLIND:
      return "blind";
    case MFG_END_DOUBLE_BLIND:
      return "closed at both ends";
    case MFG_END_THROUGH:
      return "through";
    case MFG_END_HOLE_MIXED:
      return "mixed";
    default:
      return "not set";
  }
}

// Makes one name and value pair without braces or comma; the callers join the pairs. With angle
// set the value is taken as radians, so 2.0595 comes out as about 118.
std::string param(const char* name, double value, bool angle = false) {
  return quoted(name) + ": " + number(angle ? value * kDegrees : value);
}

// The template's dimensions of a compound hole; angles in degrees.
std::string parameters(const CMfgFeature* f) {
  std::vector<std::string> p;
  // The dimensions the hole types have in common. The lambda is generic, so each call uses the
  // concrete class's own getters and the classes need no shared base that declares them. It runs
  // first in each case, which puts these four pairs ahead of the special ones.
  const auto main = [&p](const auto* h) {
    p.push_back(param("hole_diameter", h->GetHoleDiameter()));
    p.push_back(param("depth", h->GetDepth()));
    p.push_back(param("bottom_angle", h->GetBottomAngle(), true));
    p.push_back(param("bottom_depth", h->GetBottomDepth()));
  };
  switch (f->GetType()) {
    case MFG_COUNTER_BORE_HOLE: {
      // The type code alone vouches for this static_cast and the ones in the other cases. A case
      // label must therefore stay paired with the class that reports that code.
      const auto* h = static_cast<const CMfgCounterBoreHole*>(f);
      main(h);
      p.push_back(param("bore_diameter", h->GetBoreDiameter()));
      p.push_back(param("bore_depth", h->GetBoreDepth()));
      break;
    }
    case MFG_COUNTER_DRILL_HOLE: {
      const auto* h = static_cast<const CMfgCounterDrillHole*>(f);
      main(h);
      p.push_back(param("drill_diameter", h->GetDrillDiameter()));
      p.push_back(param("drill_depth", h->GetDrillDepth()));
      p.push_back(param("sink_angle", h->GetSinkAngle(), true));
      p.push_back(param("sink_depth", h->GetSinkDepth()));
      break;
    }
    case MFG_COUNTER_SUNK_HOLE: {
      const auto* h = static_cast<const CMfgCounterSunkHole*>(f);
      main(h);
      p.push_back(param("sink_diameter", h->GetSinkDiameter()));
      p.push_back(param("sink_angle", h->GetSinkAngle(), true));
      p.push_back(param("sink_depth", h->GetSinkDepth()));
      break;
    }
    case MFG_SIMPLE_HOLE:
      main(static_cast<const CMfgSimpleHole*>(f));
      break;
    case MFG_TAPER_HOLE: {
      const auto* h = static_cast<const CMfgTaperHole*>(f);
      main(h);
      p.push_back(param("taper_angle", h->GetTaperAngle(), true));
      break;
    }
    // Any other type leaves the list empty and yields "{}", which is still a valid object.
    default:
      break;
  }
  std::string out = "{";
  for (size_t i = 0; i < p.size(); ++i) out += (i ? ", " : "") + p[i];
  return out + "}";
}

// One cylinder or cone of a hole. Both ends are described, since the radii differ on a cone: radii
// 2.5 and 4 are written as diameters 5 and 8, while a cylinder shows the same number twice.
std::string segmentEntry(const Part& part, const CMfgHoleFeature& s) {
  double axis[3] = {0, 0, 0}, at[3] = {0, 0, 0};
  s.GetAxis(axis);
  s.GetAxisPosition(at);
  AFRList<int> faces;
  s.GetFeatureFaces(faces);
  std::string out = "{\"faces\": " + faceArray(part, faces);
  out += ", \"diameters\": [" + number(2 * s.GetRadiusAtExtent1()) + ", " +
         number(2 * s.GetRadiusAtExtent2()) + "]";
  out += ", \"depth\": " + number(s.GetDepth());
  // A straight segment has a draft of zero and gets no draft_angle key at all. The absolute value
  // lets a negative draft through, with its sign kept in the output.
  if (std::fabs(s.GetDraftAngle()) > 0)
    out += ", \"draft_angle\": " + number(s.GetDraftAngle() * kDegrees);
  out += ", \"axis\": " + triple(axis) + ", \"axis_position\": " + triple(at);
  out += ", \"end_types\": [" + quoted(endName(s.GetEndType1())) + ", " +
         quoted(endName(s.GetEndType2())) + "]";
  out += std::string(", \"inner_slot\": ") + (s.IsInnerSlot() ? "true" : "false");
  return out + "}";
}

// Turns a profile's outline into an object with the dimensions that suit its shape. A missing
// shape is written as null, while a shape of a class not tested here is "none" without dimensions,
// so a reader can tell the two apart. The casts are tried in order and the first that fits
// decides.
std::string shapeEntry(const CMfgShape* shape) {
  if (!shape) return "null";
  std::vector<std::string> p;
  std::string name = "none";
  if (const auto* r = dynamic_cast<const CMfgRectangleShape*>(shape)) {
    name = "rectangle";
    p = {param("length", r->GetLength()), param("width", r->GetWidth()),
         param("corner_radius", r->GetMinCornerRadius())};
  } else if (const auto* c = dynamic_cast<const CMfgCircleShape*>(shape)) {
    name = "circle";
    // The shape holds a radius but the document gives diameters throughout for round things, so a
    // radius of 5 is written as 10.
    p = {param("diameter", 2 * c->GetRadius())};
  } else if (const auto* o = dynamic_cast<const CMfgObroundShape*>(shape)) {
    name = "obround";
    p = {param("length", o->GetLength()), param("width", o->GetWidth()),
         param("corner_radius", o->GetCornerRadius())};
  } else if (const auto* t = dynamic_cast<const CMfgTeeShape*>(shape)) {
    name = "tee";
    p = {param("width", t->GetWidth()), param("cross_bar_width", t->GetCrossBarWidth()),
         param("depth", t->GetDepth()), param("cross_bar_depth", t->GetCrossBarDepth())};
  } else if (const auto* u = dynamic_cast<const CMfgUShape*>(shape)) {
    name = "u";
    p = {param("width", u->GetWidth()), param("height", u->GetHeight())};
  } else if (const auto* i = dynamic_cast<const CMfgIrregularShape*>(shape)) {
    name = "irregular";
    // An irregular outline has no length or width of its own; the size of its bound stands in
    // under the same keys the rectangle uses.
    p = {param("length", i->GetBoundLength()), param("width", i->GetBoundWidth()),
         param("corner_radius", i->GetMinCornerRadius())};
  }
  std::string out = "{\"shape\": " + quoted(name);
  for (const std::string& e : p) out += ", " + e;
  return out + "}";
}

// Used for milled features and sweeps alike, so both give the same words for the same volume code.
const char* volumeName(int volume) {
  switch (volume) {
    case MFG_VOLUME_DEPRESSION:
      return "depression";
    case MFG_VOLUME_PROTRUSION:
      return "protrusion";
    default:
      return "not set";
  }
}

// Faces of the fillet features of the list.
std::string filletFaces(const Part& part, const CMfgList<CMfgObject*>& fillets) {
  // The same list is passed to each fillet in turn, which relies on GetFaceList adding to it. The
  // result is one flat array in which faces of different fillets are no longer separated.
  AFRList<int> faces;
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    if (const auto* f = dynamic_cast<const CMfgFilletFeature*>(fillets.GetNext(pos))) {
      f->GetFaceList(faces);
    }
  }
  return faceArray(part, faces);
}

// Returns a fragment, not a whole object: it begins with a comma and leaves the brace open,
// because featureEntry puts it after the common fields and closes the entry itself. Anything added
// here must keep that form.
std::string millingEntry(const Part& part, const CMfgMillingFeature& f) {
  double axis[3] = {0, 0, 0};
  f.GetAxis(axis);
  // The library's terms are mapped to machining ones here: created end faces are the floor,
  // created shell faces the walls, shared shell faces the open sides, and second end faces the
  // top.
  AFRList<int> floor, walls, open, ends;
  f.GetCreatedEndFaces(floor);
  f.GetCreatedShellFaces(walls);
  f.GetSharedShellFaces(open);
  f.GetSecondEndFaces(ends);
  std::string out = ", \"end\": " + quoted(endName(f.GetEndType())) +
                    ", \"volume\": " + quoted(volumeName(f.GetVolumeType()));
  out += ", \"floor\": " + faceArray(part, floor) + ", \"walls\": " + faceArray(part, walls);
  out += ", \"open_sides\": " + faceArray(part, open) + ", \"top\": " + faceArray(part, ends);
  out += ", \"axis\": " + triple(axis) + ", \"depth\": " + number(f.GetMaxDepth());
  out += ", \"draft_angle\": " + number(f.GetDraftAngle() * kDegrees);
  out += ", \"bottom_profile\": " + shapeEntry(f.GetBottomProfileShape());
  out += ", \"top_profile\": " + shapeEntry(f.GetTopProfileShape());
  CMfgList<CMfgObject*> top, bottom, side;
  (void)f.GetTopFillets(top);
  (void)f.GetBottomFillets(bottom);
  (void)f.GetSideFillets(side);
  out += ", \"fillets\": {\"top\": " + filletFaces(part, top) +
         ", \"bottom\": " + filletFaces(part, bottom) + ", \"side\": " + filletFaces(part, side) +
         "}";
  CMfgList<CMfgObject*> islands;
  (void)f.GetIslandFeatures(islands);
  // Only the number of islands is written here, not which features they are.
  out += ", \"islands\": " + std::to_string(islands.GetCount());
  std::vector<std::string> alternatives;
  CMfgFeature* next = nullptr;
  f.GetNextInterpretation(next);
  // Interpretations are linked from one feature to the next and nothing here proves that the chain
  // ends. The guard stops after 16, so a chain that leads back to itself can't loop forever.
  for (int guard = 0; next && guard < 16; ++guard) {
    AFRList<int> faces;
    next->GetFeatureFaces(faces);
    std::string alt = "{\"type\": " + quoted(typeName(next->GetType()));
    // An alternative need not be a milled feature. One that is not still gets its type and faces,
    // but no end, floor or depth.
    if (const auto* m = dynamic_cast<const CMfgMillingFeature*>(next)) {
      AFRList<int> altFloor;
      m->GetCreatedEndFaces(altFloor);
      alt += ", \"end\": " + quoted(endName(m->GetEndType())) +
             ", \"floor\": " + faceArray(part, altFloor) +
             ", \"depth\": " + number(m->GetMaxDepth());
    }
    alternatives.push_back(alt + ", \"faces\": " + faceArray(part, faces) + "}");
    // A fresh null for each step, so that the loop ends when the getter leaves the pointer
    // untouched. Reusing next would then keep the walk on the same feature.
    CMfgFeature* after = nullptr;
    next->GetNextInterpretation(after);
    next = after;
  }
  out += ", \"alternatives\": [";
  for (size_t i = 0; i < alternatives.size(); ++i) out += (i ? ", " : "") + alternatives[i];
  return out + "]";
}

// The entries of the features listed; a link to a feature the recognition dropped from its
// results names nothing and is left out.
std::string idList(const std::vector<CMfgFeature*>& features,
                   const std::map<const CMfgFeature*, int>& ids) {
  // The map leads from a feature's address to its place in the document's feature array, so the
  // numbers written here are positions a reader can look up. The order of the input is kept.
  std::vector<int> out;
  for (const CMfgFeature* g : features) {
    const auto it = ids.find(g);
    if (it != ids.end()) out.push_back(it->second);
  }
  return intArray(out);
}

// The same for a library list: featuresOf first takes out what is not a feature.
std::string idList(const CMfgList<CMfgObject*>& list,
                   const std::map<const CMfgFeature*, int>& ids) {
  return idList(featuresOf(list), ids);
}

// Writes the relations between features as ids, which is why the ids of the whole body must be
// settled before the first entry is written. The text starts without a comma; featureEntry
// supplies it.
std::string links(const CMfgFeature& f, const std::map<const CMfgFeature*, int>& ids) {
  CMfgList<CMfgObject*> parents, children, interacting;
  (void)f.GetParentFeatures(parents);
  (void)f.GetChildFeatures(children);
  (void)f.GetInteractingFeatures(interacting);
  CMfgList<MfgInteractionType> types;
  f.GetParentInteractionTypes(types);
  std::vector<int> typeValues;
  auto pos = types.GetHeadPosition();
  while (pos) typeValues.push_back(types.GetNext(pos));
  // A parent left out takes its interaction type with it.
  const std::vector<CMfgFeature*> parentFeatures = featuresOf(parents);
  // Types and parents are matched by position, so they are filtered together. With parents A, B, C
  // of types 1, 2, 3 and B not listed, the parents are A and C and the types 1 and 3. If the
  // counts differ there is no pairing to go by, and the types are written as they came.
  if (typeValues.size() == parentFeatures.size()) {
    std::vector<int> kept;
    for (size_t i = 0; i < parentFeatures.size(); ++i) {
      if (ids.count(parentFeatures[i])) kept.push_back(typeValues[i]);
    }
    typeValues.swap(kept);
  }
  return "\"parents\": " + idList(parentFeatures, ids) +
         ", \"parent_interaction_types\": " + intArray(typeValues) +
         ", \"children\": " + idList(children, ids) +
         ", \"interacting\": " + idList(interacting, ids);
}

const char* locationName(int location) {
  switch (location) {
    case MFG_TURN_LOCATION_EXTERNAL:
      return "external";
    case MFG_TURN_LOCATION_INTERNAL:
      return "internal";
    case MFG_TURN_LOCATION_LEFT_FACE:
      return "left face";
    case MFG_TURN_LOCATION_RIGHT_FACE:
      return "right face";
    case MFG_TURN_LOCATION_EXTERNAL_LEFT:
      return "external, left end";
    case MFG_TURN_LOCATION_EXTERNAL_RIGHT:
      return "external, right end";
    case MFG_TURN_LOCATION_INTERNAL_LEFT:
      return "internal, left end";
    case MFG_TURN_LOCATION_INTERNAL_RIGHT:
      return "internal, right end";
    default:
      return "not set";
  }
}

// Each segment's ends and its angle to the axis (degrees; 90 for a face across it).
std::string profileEntry(const AFRList<FRProfileSegment*>& profile, const double axis[3]) {
  std::string out = "[";
  bool first = true;
  // The axis is not assumed to have length 1; its length is divided out of the cosine below.
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (int i = 0; i < profile.num_entry(); ++i) {
    // Null entries are skipped, so the index can't tell whether a comma is due; the flag first
    // does that instead.
    if (!profile[i]) continue;
    double a[3], b[3];
    profile[i]->GetStartPos(a);
    profile[i]->GetEndPos(b);
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // This is the straight distance between the ends. On a curved segment the angle is therefore
    // that of its chord, and the straight field tells the reader which case it is.
    const double span = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    std::string angle = "null";
    // A segment whose ends coincide, such as a closed one, or an axis of zero length has no
    // direction. The angle stays null and the division by zero is avoided.
    if (span > 0 && length > 0) {
      // The absolute value makes the angle independent of which way segment and axis run, so it
      // lies between 0 and 90. For axis (0, 0, 1) and a step of (3, 0, 3) the cosine is 3 / 4.243,
      // about 0.707, which gives 45.
      const double c =
          std::fabs(d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]) / (span * length);
      // Rounding can push the cosine of a parallel segment slightly over 1, where acos returns
      // NaN. The fmin holds it at 1, so the angle becomes 0.
      angle = number(std::acos(std::fmin(1.0, c)) * kDegrees);
    }
    out += std::string(first ? "" : ", ") + "{\"start\": " + triple(a) + ", \"end\": " + triple(b) +
           ", \"straight\": " + (profile[i]->GetCurveType() == FR_CURVE_LINE ? "true" : "false") +
           ", \"angle_to_axis\": " + angle + "}";
    first = false;
  }
  return out + "]";
}

// A turned profile's or block's own features.
std::vector<CMfgFeature*> memberFeatures(const CMfgFeature& f) {
  // Stays empty for a feature that is neither a profile nor a block. Both listedFeatures and
  // turnEntry count on that and call this without checking the type first.
  CMfgList<CMfgObject*> members;
  if (const auto* p = dynamic_cast<const CMfgEndProfileFeature*>(&f)) p->GetFeatureList(members);
  if (const auto* p = dynamic_cast<const CMfgGrooveProfileFeature*>(&f)) p->GetFeatureList(members);
  if (const auto* b = dynamic_cast<const CMfgTurnBlockFeature*>(&f)) b->GetBlockFeatures(members);
  return featuresOf(members);
}

// The current features, then the members of profiles and blocks that are not among them: a
// profile's entry names its members.
std::vector<CMfgFeature*> listedFeatures(const CMfgList<CMfgObject*>& current) {
  std::vector<CMfgFeature*> features;
  // Holds what has been taken already, so that a feature which is both current and a member, or a
  // member of two profiles, gets one entry and one id.
  std::set<const CMfgFeature*> listed;
  for (CMfgFeature* f : featuresOf(current)) {
    if (listed.insert(f).second) features.push_back(f);
  }
  // The vector grows while it is walked, so the loop goes by index; an iterator would be
  // invalidated by push_back. Members of members are reached in the same pass, and the set ends it
  // even if two features name each other. Current features P, A with P holding A and B give P, A,
  // B.
  for (size_t i = 0; i < features.size(); ++i) {
    for (CMfgFeature* g : memberFeatures(*features[i])) {
      if (listed.insert(g).second) features.push_back(g);
    }
  }
  return features;
}

// The fields of a turned feature, again as a fragment that starts with a comma. The general fields
// come from the base class, and the casts below add what only elementary features and grooves
// have.
std::string turnEntry(const Part& part, const CMfgTurnFeature& t,
                      const std::map<const CMfgFeature*, int>& ids) {
  double axis[3], top[3], bottom[3];
  t.GetTurnAxis(axis);
  t.GetTopRefPosition(top);
  t.GetBottomRefPosition(bottom);
  AFRList<int> shell, end, fillet;
  t.GetShellFaces(shell);
  t.GetEndFaces(end);
  t.GetFilletFaces(fillet);
  std::string out =
      ", \"location\": " + quoted(locationName(t.GetFeatureLocationType())) +
      ", \"turn_type\": " + std::to_string(t.GetTurnFeatureType()) +
      ", \"diameters\": {\"top\": " + number(2 * t.GetTopCircleRadius()) +
      ", \"bottom\": " + number(2 * t.GetBottomCircleRadius()) + "}" +
      ", \"top_position\": " + triple(top) + ", \"bottom_position\": " + triple(bottom) +
      ", \"turned_faces\": {\"shell\": " + faceArray(part, shell) +
      ", \"end\": " + faceArray(part, end) + ", \"fillet\": " + faceArray(part, fillet) + "}";
  if (const auto* e = dynamic_cast<const CMfgElementaryFeature*>(&t)) {
    out += ", \"end_types\": [" + quoted(endName(e->GetTopEndType())) + ", " +
           quoted(endName(e->GetBottomEndType())) + "]";
  }
  if (const auto* g = dynamic_cast<const CMfgGrooveFeature*>(&t)) {
    out += ", \"groove_type\": " + std::to_string(g->GetGrooveType()) +
           ", \"widths\": {\"top\": " + number(g->GetTopWidth()) +
           ", \"bottom\": " + number(g->GetBottomWidth()) +
           "}, \"depth\": " + number(g->GetHeight());
  }
  const std::vector<CMfgFeature*> members = memberFeatures(t);
  // The key is left out when there are no members. Ids is needed because the members are written
  // as references to their own entries, which listedFeatures has made sure exist.
  if (!members.empty()) out += ", \"members\": " + idList(members, ids);
  AFRList<FRProfileSegment*> profile;
  t.GetProfile(profile);
  return out + ", \"profile\": " + profileEntry(profile, axis);
}

// The default is a real answer here, "no parent", and not a sign of an unknown code as in most of
// the other name functions.
const char* millTurnLocationName(int location) {
  switch (location) {
    case MFG_MILLTURN_AMONG_TURN_FEATURES:
      return "turned parent";
    case MFG_MILLTURN_NO_TURN_FEATURES:
      return "milled parents only";
    default:
      return "no parent";
  }
}

const char* millTurnDirectionName(int direction) {
  switch (direction) {
    case MFG_MILLTURN_PERPENDICULAR_APART:
      return "perpendicular, apart";
    case MFG_MILLTURN_PERPENDICULAR_INTERSECTING:
      return "perpendicular, meeting the axis";
    case MFG_MILLTURN_PARALLEL_APART:
      return "parallel, apart";
    case MFG_MILLTURN_COAXIAL:
      return "coaxial";
    case MFG_MILLTURN_OTHER_DIRECTION:
      return "other";
    default:
      return "not set";
  }
}

// Where a hole or milled feature of a mill-turn part sits against the turning axis, and the
// turned element a coaxial hole stands for.
std::string millTurnInfo(const CMfgFeature& f, const std::map<const CMfgFeature*, int>& ids) {
  // Stays empty when a feature has neither mill-turn info nor a turned counterpart, so the entries
  // of an ordinary milled part are not changed by the call.
  std::string out;
  if (const auto* info = dynamic_cast<const CMfgMillTurnFeatureInfo*>(f.GetFeatureInfo())) {
    out += ", \"mill_turn\": {\"location\": " +
           quoted(millTurnLocationName(info->GetMillTurnLocation())) +
           ", \"direction\": " + quoted(millTurnDirectionName(info->GetMillTurnDirection())) +
           ", \"base_sweep\": " + (info->IsBaseSweep() ? "true" : "false") + "}";
  }
  if (const auto* chain = dynamic_cast<const CMfgHoleChain*>(&f)) {
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    for (CMfgFeature* m : featuresOf(members)) {
      CMfgFeature* next = nullptr;
      m->GetNextInterpretation(next);
      // A hole segment of a coaxial bore can have a turned internal element as its next
      // interpretation. The type code is checked before the static_cast below, which depends on
      // it.
      if (!next || next->GetType() != MFG_INTERNAL_ELEMENT) continue;
      const auto* element = static_cast<const CMfgTurnFeature*>(next);
      const auto it = ids.find(next);
      // The id is added only if the element has an entry of its own; the diameter is given in both
      // cases. A radius of 12.5 is written as 25.
      out += ", \"bore_element\": {\"diameter\": " + number(2 * element->GetTopCircleRadius()) +
             (it == ids.end() ? std::string() : ", \"id\": " + std::to_string(it->second)) + "}";
      // The first segment with a turned element speaks for the whole chain. Going on would write
      // the bore_element key a second time into the same object.
      break;
    }
  }
  return out;
}

// Builds a complete entry: the common fields first, then a block for each kind the feature proves
// to be, then the mill-turn fields and the links. The kinds are found by cast and not by type
// code, so a new type code of a known class still gets its details.
std::string featureEntry(const Part& part, const CMfgFeature& f, int id,
                         const std::map<const CMfgFeature*, int>& ids) {
  AFRList<int> faces;
  f.GetFeatureFaces(faces);
  std::string out =
      "        {\"id\": " + std::to_string(id) + ", \"type\": " + quoted(typeName(f.GetType())) +
      ", \"type_code\": " + std::to_string(f.GetType()) + ", \"faces\": " + faceArray(part, faces);
  if (const auto* user = dynamic_cast<const CMfgUserFeature*>(&f)) {
    AFRList<int> base;
    user->GetBaseFaces(base);
    const char* name = user->GetOwnerTemplateName();
    // Templates made from picked faces carry no parameters.
    out += ", \"template\": " + quoted(name ? name : "") +
           ", \"base_faces\": " + faceArray(part, base) + ", \"parameters\": {}";
  }
  if (const auto* chain = dynamic_cast<const CMfgHoleChain*>(&f)) {
    double axis[3] = {0, 0, 0};
    chain->GetChainAxis(axis);
    out += ", \"axis\": " + triple(axis);
    // The five template types carry dimensions. A compound hole defined by the user is known by
    // name only, and a chain that is neither gets no template key.
    if (const char* name = templateName(f.GetType())) {
      out += ", \"template\": " + quoted(name) + ", \"parameters\": " + parameters(&f);
    } else if (const auto* user = dynamic_cast<const CMfgUserDefinedCompoundHole*>(&f)) {
      out += ", \"template\": " + quoted(user->GetFeatureName() ? user->GetFeatureName() : "");
    }
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    out += ", \"segments\": [";
    bool first = true;
    for (CMfgFeature* m : featuresOf(members)) {
      if (const auto* s = dynamic_cast<const CMfgHoleFeature*>(m)) {
        out += (first ? "\n          " : ",\n          ") + segmentEntry(part, *s);
        first = false;
      }
    }
    // With no segment written the array closes on the same line, otherwise on a line of its own.
    out += first ? "]" : "\n        ]";
  }
  if (const auto* sweep = dynamic_cast<const CMfgSweepFeature*>(&f)) {
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    sweep->GetStartPosition(start);
    sweep->GetEndPosition(end);
    std::vector<PK_FACE_t> endFace;
    // Zero stands for no end face. It must not go into the list, which has to stay empty for a
    // sweep without one.
    if (sweep->GetEndFace()) endFace.push_back(sweep->GetEndFace());
    // Sweep and milling blocks both write a volume key. They are branches of one if for that
    // reason: an entry that took both would hold the key twice.
    out += ", \"volume\": " + quoted(volumeName(sweep->GetVolumeType())) +
           ", \"sweep_type\": " + std::to_string(sweep->GetSweepType()) +
           ", \"start\": " + triple(start) + ", \"end\": " + triple(end) +
           ", \"end_face\": " + intArray(part.indicesOf(endFace)) +
           ", \"path_segments\": " + std::to_string(sweep->GetSweepPath().num_entry()) +
           ", \"start_profile\": " + shapeEntry(sweep->GetStartProfileShape());
  } else if (const auto* milling = dynamic_cast<const CMfgMillingFeature*>(&f)) {
    out += millingEntry(part, *milling);
    // A cavity volume is the material between the stock and the part: its amount is its
    // solid's.
    if (milling->GetType() == MFG_MCVOL_FEATURE) {
      // A missing solid is written as null, so it is not mistaken for a cavity of volume zero.
      out += ", \"solid_volume\": " + (milling->GetFeatureSolid()
                                           ? number(solidVolume(milling->GetFeatureSolid()))
                                           : std::string("null"));
    }
  }
  if (const auto* turn = dynamic_cast<const CMfgTurnFeature*>(&f))
    out += turnEntry(part, *turn, ids);
  out += millTurnInfo(f, ids);
  return out + ", " + links(f, ids) + "}";
}

// The result for one body: its finished JSON object or, with failed set, no text at all. Errors
// the library reports while recognizing do not set failed; they go into the object's errors array.
struct Recognised {
  std::string json;
  bool failed = false;
};

// The picked faces (1-based indices of the part's faces) and how much of a feature they must
// cover; no picks: the whole body.
struct Picks {
  std::vector<int> faces;
  int level = 1;
  bool interactive = false;
  int endFace = 0;   // 1-based; 0: none
  bool udf = false;  // user features too, from the templates loaded
  bool millTurn = false;
  std::string stock;  // the stock's file; empty: none
  // Filled in by recognize after it has loaded the stock file. Zero means no stock and leaves the
  // cavity volumes off.
  PK_BODY_t stockBody = 0;
};

const char* regionTypeName(int type) {
  switch (type) {
    case MFG_REGION_MILL:
      return "mill";
    case MFG_REGION_TURN_1:
      return "turn";
    case MFG_REGION_TURN_2:
      return "turn and mill";
    default:
      return "unclassified";
  }
}

// One region of the part about the turning axis. Its features are written as ids, which works
// because recognizeMillTurnBody adds the regions' features to the list before it numbers them.
std::string regionEntry(const Part& part, const CMfgMillTurnRegion& region, int id,
                        const std::map<const CMfgFeature*, int>& ids) {
  double left[3], right[3], axis[3];
  region.GetLeftExtent(left);
  region.GetRightExtent(right);
  region.GetAxis(axis);
  AFRList<int> faces;
  (void)region.GetFaceList(faces);
  AFRList<FRProfileSegment*> profile;
  region.GetProfile(profile);
  CMfgList<CMfgObject*> features;
  region.GetFeatureList(features);
  return "        {\"id\": " + std::to_string(id) +
         ", \"type\": " + quoted(regionTypeName(region.GetRegionType())) +
         ", \"type_code\": " + std::to_string(region.GetRegionType()) +
         ", \"faces\": " + faceArray(part, faces) + ", \"extents\": {\"left\": " + triple(left) +
         ", \"right\": " + triple(right) +
         "}, \"radii\": {\"min\": " + number(region.GetMinRadius()) +
         ", \"max\": " + number(region.GetMaxRadius()) +
         "}, \"profile\": " + profileEntry(profile, axis) +
         ", \"features\": " + idList(features, ids) + "}";
}

// The mill-turn process on the regions found about the part's turning axis.
Recognised recognizeMillTurnBody(const Part& part, PK_BODY_t body) {
  Recognised result;
  double axis[3] = {0, 0, 0}, position[3] = {0, 0, 0};
  // Without a turning axis there are no regions and the process below is not run. The body still
  // gets its object, with turning_axis null and an empty region array.
  const bool turned = FindMillTurnAxis(body, axis, position) != 0;
  CFabscapeManager manager;
  manager.Initialize(body);
  CFabscapeManager::MfgRegisterNotification(onProgress);
  CMfgList<CMfgMillTurnRegion*> regions;
  int bodyTag = body;
  if (turned) RecognizeMillTurnRegion(bodyTag, axis, position, regions);
  CMfgMillTurnProcess process;
  process.SetRegionList(regions);
  if (!regions.IsEmpty()) (void)manager.RunProcess(&process);
  CMfgList<CMfgObject*> current;
  // The process may not have run at all, so the result object is checked before it is asked for
  // features.
  if (manager.GetFabscape()) (void)manager.GetFabscape()->GetCurrentFeatures(current);
  // The regions' features are listed too.
  for (auto at = regions.GetHeadPosition(); at;) {
    if (const CMfgMillTurnRegion* region = regions.GetNext(at)) region->GetFeatureList(current);
  }
  // The order is fixed from here on: a feature's position becomes its id, and the regions, links
  // and members below refer to it. The map has to be complete before any of them is written.
  const std::vector<CMfgFeature*> features = listedFeatures(current);
  std::map<const CMfgFeature*, int> ids;
  for (size_t i = 0; i < features.size(); ++i) ids[features[i]] = static_cast<int>(i);

  std::string out = "    {\n      \"tag\": " + std::to_string(body) + ",\n      \"turning_axis\": ";
  out += turned ? "{\"direction\": " + triple(axis) + ", \"position\": " + triple(position) + "}"
                : std::string("null");
  out += ",\n      \"regions\": [";
  // Counts only the regions written, so the ids stay consecutive when a null entry is skipped. It
  // also decides on the separators and the closing bracket.
  int id = 0;
  auto pos = regions.GetHeadPosition();
  while (pos) {
    const CMfgMillTurnRegion* region = regions.GetNext(pos);
    if (!region) continue;
    out += (id ? ",\n" : "\n") + regionEntry(part, *region, id, ids);
    ++id;
  }
  out += id ? "\n      ],\n" : "],\n";
  out += "      \"features\": [";
  for (size_t i = 0; i < features.size(); ++i) {
    out += (i ? ",\n" : "\n") + featureEntry(part, *features[i], static_cast<int>(i), ids);
  }
  out += features.empty() ? "],\n" : "\n      ],\n";
  CMfgList<FROutcome*> outcomes;
  manager.GetMfgOutcomeList(outcomes);
  out += "      \"errors\": [";
  bool first = true;
  auto at = outcomes.GetHeadPosition();
  while (at) {
    out += std::string(first ? "" : ", ") + "{" + codeFields(outcomes.GetNext(at)->GetErrorCode()) +
           "}";
    first = false;
  }
  out += "]\n    }";
  // Features and outcomes are read through the manager, so the text is complete before it is
  // terminated.
  manager.Terminate();
  // The notification is registered for the class, not for this manager, so it is taken back here
  // and does not stay in force after the body is done.
  CFabscapeManager::MfgRegisterNotification(nullptr);
  // The regions were made for this function and are freed by it. This comes last because the
  // process was given the list and the entries were read from it.
  DeleteMillTurnRegion(regions);
  result.json = out;
  return result;
}

// Runs one of three processes on a single body: the automatic one by default, the local one for
// picked faces, or the interactive one for a sweep. Only the chosen process differs; the reading
// of features and errors after it is the same for all three.
Recognised recognizeBody(const Part& part, PK_BODY_t body, const Picks& picks) {
  Recognised result;
  CFabscapeManager manager;
  manager.Initialize(body);
  CFabscapeManager::MfgRegisterNotification(onProgress);
  // All three processes are built up front so that the chosen one, which is passed on by pointer,
  // lives until the function returns.
  CMfgAutomaticProcess automatic;
  CMfgLocalProcess local;
  CMfgInteractiveProcess interactive;
  // The user-feature mode runs the user-feature mapper alone: after the other mappers it would
  // look for the templates' faces in a body they have already taken them from.
  if (picks.udf) automatic.SetUdfRecognitionModeOn();
  if (picks.stockBody) {
    automatic.SetMcVolumeFlag(1);
    // This is a copy, so setting the stock body on it does nothing by itself; SetControls has to
    // hand it back. Starting from the process's own controls keeps the other settings as they
    // were.
    CMfgControls controls = automatic.GetControls();
    controls.SetWIPBody(picks.stockBody);
    automatic.SetControls(controls);
  }
  CMfgProcess* process = &automatic;
  if (!picks.faces.empty()) {
    AFRList<int> selected;
    int end = 0;
    // The map holds tag and index for each face of the part, and the picks are indices, so it is
    // searched by value. The faces are selected in the map's order, not the order typed, and an
    // index with no match selects nothing.
    for (const auto& entry : part.faceIndex) {
      for (int index : picks.faces) {
        if (entry.second == index) selected.add(entry.first);
      }
      if (picks.endFace != 0 && entry.second == picks.endFace) end = entry.first;
    }
    if (picks.interactive) {
      interactive.SetSweepFlag(1);
      interactive.SetSelectedFacesList(selected);
      interactive.SetEndFace(end);
      process = &interactive;
    } else {
      local.SetSelectedFacesList(selected);
      local.SetRecognitionLevel(picks.level);
      process = &local;
    }
  }
  (void)manager.RunProcess(process);
  // A missing working body means the library has nothing to recognize on. This is the only case
  // that fails the whole command; recognize reports it and stops.
  if (!manager.GetWorkingBody()) {
    result.failed = true;
    manager.Terminate();
    return result;
  }
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  const std::vector<CMfgFeature*> features = listedFeatures(current);
  std::map<const CMfgFeature*, int> ids;
  // The position in the list is the id. The entry loop below passes the same number, so the id an
  // entry shows and the ids that refer to it agree.
  for (size_t i = 0; i < features.size(); ++i) ids[features[i]] = static_cast<int>(i);

  std::string out = "    {\n      \"tag\": " + std::to_string(body) + ",\n      \"features\": [";
  for (size_t i = 0; i < features.size(); ++i) {
    out += (i ? ",\n" : "\n") + featureEntry(part, *features[i], static_cast<int>(i), ids);
  }
  out += features.empty() ? "],\n" : "\n      ],\n";
  CMfgList<FROutcome*> outcomes;
  manager.GetMfgOutcomeList(outcomes);
  out += "      \"errors\": [";
  bool first = true;
  auto pos = outcomes.GetHeadPosition();
  while (pos) {
    out += std::string(first ? "" : ", ") + "{" +
           codeFields(outcomes.GetNext(pos)->GetErrorCode()) + "}";
    first = false;
  }
  out += "]\n    }";
  manager.Terminate();
  CFabscapeManager::MfgRegisterNotification(nullptr);
  result.json = out;
  return result;
}

// Loads what the options name, runs each body in turn and prints one document at the end. Any
// failure returns before the printing, so there is no partial document. The picks are taken by
// value because the stock body and the template mode are filled in here.
int recognize(const std::string& name, bool quiet, Picks picks,
              const std::vector<std::string>& templateFiles) {
  // Declared at the top so that loaded templates live until every body has been recognized. The
  // pointer stays null without --udf, and that is what switches the mode on or off below.
  std::unique_ptr<UdfTemplates> templates;
  if (!templateFiles.empty()) {
    templates = std::make_unique<UdfTemplates>();
    if (!templates->Load(templateFiles)) return kFailed;
  }
  picks.udf = templates != nullptr;
  Part part;
  if (!loadPart(name, part)) return kFailed;
  Part stock;
  if (!picks.stock.empty()) {
    if (!loadPart(picks.stock, stock)) return kFailed;
    // The cavity volumes are taken against a single stock body. A file with none or several is
    // refused here, with its count in the message, before any recognition starts.
    if (stock.bodies.size() != 1) {
      std::fprintf(stderr, "fabscape: %s: the stock must be one body, not %zu\n",
                   picks.stock.c_str(), stock.bodies.size());
      return kFailed;
    }
    picks.stockBody = stock.bodies.front();
  }
  Bar& state = bar();
  // The bar rewrites its line, which would fill a log file with control characters, so it is drawn
  // only on a terminal.
  state.shown = !quiet && isatty(STDERR_FILENO);
  std::string out = "{\n  " + partFields(part) + ",\n  \"bodies\": [";
  for (size_t i = 0; i < part.bodies.size(); ++i) {
    const Recognised r = picks.millTurn ? recognizeMillTurnBody(part, part.bodies[i])
                                        : recognizeBody(part, part.bodies[i], picks);
    if (r.failed) {
      // Ends the unfinished line of the bar, so that the message starts on a line of its own.
      if (state.shown) std::fputs("\n", stderr);
      std::fprintf(stderr, "fabscape: %s: body %zu could not be copied for recognition\n",
                   part.label().c_str(), i + 1);
      return kFailed;
    }
    out += (i ? ",\n" : "\n") + r.json;
  }
  if (state.shown) std::fputs("\n", stderr);
  out += part.bodies.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return printDocument(out);
}

}  // namespace

// Reads the options, checks that they go together and hands over to recognize. The combinations
// are checked after the loop, so the options can come in any order, and before any file is loaded.
int runRecognize(const std::vector<std::string>& args) {
  bool quiet = false;
  std::string part;
  Picks picks;
  std::vector<std::string> templates;
  for (size_t i = 0; i < args.size(); ++i) {
    // Refers to the option's own string, not to the position. The increments of i below move on to
    // the value while arg still names the option.
    const std::string& arg = args[i];
    if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--udf") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        return badArguments("--udf needs a TEMPLATE");
      // May be given several times; each template is added to the list. The increment consumes the
      // value, so the loop does not take it for the part. With --stock, by contrast, the last one
      // given counts.
      templates.push_back(args[++i]);
    } else if (arg == "--stock") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        return badArguments("--stock needs a STOCK part");
      picks.stock = args[++i];
    } else if (arg == "--interactive") {
      picks.interactive = true;
    } else if (arg == "--mill-turn") {
      picks.millTurn = true;
    } else if (arg == "--faces" || arg == "--level" || arg == "--end-face") {
      if (i + 1 >= args.size()) return badArguments(arg + " needs a value");
      const std::string value = args[++i];
      if (arg == "--level") {
        if (value != "0" && value != "1" && value != "2") {
          return badArguments("--level takes 0, 1 or 2, not " + value);
        }
        // The check above leaves only one-character values, so the first digit is the whole
        // number: "2" gives 2.
        picks.level = value[0] - '0';
        continue;
      }
      std::vector<int> indices;
      if (arg == "--end-face") {
        if (!parseIndices(value, indices) || indices.size() != 1) {
          return badArguments("--end-face takes a face index from 1, not " + value);
        }
        picks.endFace = indices.front();
      } else if (parseIndices(value, indices)) {
        // Repeated --faces options add up: "--faces 1,2 --faces 5" picks 1, 2 and 5. A repeated
        // --end-face replaces the earlier one.
        picks.faces.insert(picks.faces.end(), indices.begin(), indices.end());
      } else {
        return badArguments("--faces takes face indices from 1, separated by commas, not " + value);
      }
    } else if (const int bad = takePart(arg, part)) {
      // takePart returns zero when it accepts the argument, and the loop goes on. Any other value
      // is the exit code to return.
      return bad;
    }
  }
  // The mill-turn run is given only the part and the body. Picks or templates would have no effect
  // there, so they are refused instead of being dropped silently.
  if (picks.millTurn && (picks.interactive || !picks.faces.empty() || !templates.empty())) {
    return badArguments("--mill-turn takes no --faces, --interactive or --udf");
  }
  // The stock is set on the automatic process alone. Faces or --interactive would choose a process
  // that knows nothing of it, and templates put the automatic process in a mode that runs only
  // their mapper.
  if (!picks.stock.empty() &&
      (picks.millTurn || picks.interactive || !picks.faces.empty() || !templates.empty())) {
    return badArguments("--stock takes no --faces, --interactive, --mill-turn or --udf");
  }
  // recognizeBody looks at the interactive flag only once it has faces. Without this check the
  // option would quietly run the automatic process.
  if (picks.interactive && picks.faces.empty()) return badArguments("--interactive needs --faces");
  // Zero means no end face was given; valid indices start from 1. Only the interactive process
  // receives one.
  if (!picks.interactive && picks.endFace != 0)
    return badArguments("--end-face needs --interactive");
  return recognize(part, quiet, picks, templates);
}

}  // namespace fabscape
