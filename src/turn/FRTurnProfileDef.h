#pragma once

// User turn-profile definitions and their text file. A definition is an ordered chain of
// line and arc segments in the profile plane (x along the turning axis, y the radius) with
// one or more names; the groove recogniser matches each against the turned profile.
//
// The file is whitespace-separated tokens: free text, then START_PRF_DEFS, then definitions
// from START_PRF_DEF to END_PRF_DEF holding NAME name, NAMES n name..., LINE x1 y1 x2 y2
// trim-word [flag] and ARC x1 y1 x2 y2 r CONVEX|CONCAVE. Keywords are read in any case;
// the trim words TRIM_POINT_LOCATION_START/_END and CONVEX/CONCAVE only as written.
//
// The file comes from outside. Numbers are read as doubles in the C notation whatever the
// locale; every token, name count, segment count, definition count and the file's size are
// bounded; a definition with a fault (a number that does not read, a bad count, a bad
// convexity word, a token over the length limit, or one cut short by the end of the file or
// by the next START_PRF_DEF) is dropped whole and its fault reported with its line.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"

#include <cstddef>
#include <string>
#include <vector>

class FRGenericProfileSegmentDef {
 public:
  void SetStartPos(const FRPosition& p) { startPos = p; }
  void SetEndPos(const FRPosition& p) { endPos = p; }
  const FRPosition& GetStartPos() const { return startPos; }
  const FRPosition& GetEndPos() const { return endPos; }
  void SetIgnoreLength(int flag) { ignoreLength = flag; }
  int GetIgnoreLength() const { return ignoreLength; }
  // 0 line, 1 circular arc (the curve kinds of profile edges); 8 until set.
  void SetSegmentType(int type) { segmentType = type; }
  int GetSegmentType() const { return segmentType; }
  void SetRadius(double r) { radius = r; }
  double GetRadius() const { return radius; }
  // Arcs: 1 convex, 0 concave.
  void SetConvexity(int c) { convexity = c; }
  int GetConvexity() const { return convexity; }
  // 0 none, 1 the start point is a trim point, 2 the end point is.
  void SetTrimPointLocation(int location) { trimPointLocation = location; }
  int GetTrimPointLocation() const { return trimPointLocation; }

 private:
  FRPosition startPos;
  FRPosition endPos;
  int ignoreLength = 0;
  int segmentType = 8;
  double radius = 0.0;
  int convexity = 1;
  int trimPointLocation = 0;
};

class FRTurnProfileDef {
 public:
  FRTurnProfileDef() = default;
  FRTurnProfileDef(const FRTurnProfileDef&) = delete;
  FRTurnProfileDef& operator=(const FRTurnProfileDef&) = delete;
  // Frees the names and deletes every segment.
  virtual ~FRTurnProfileDef();

  // List assignments: the target is emptied and takes the source's elements in order. The
  // definition owns the segments of its own list.
  void GetSegments(AFRList<FRGenericProfileSegmentDef*>& out) const { out = segments; }
  void SetSegments(const AFRList<FRGenericProfileSegmentDef*>& in) { segments = in; }
  void SetNumNames(int n) { numNames = n; }
  int GetNumNames() const { return numNames; }
  // Frees the names held and stores copies of the first numNames texts; nothing when the
  // array is null or numNames is not positive.
  void SetNames(const char* const* texts);
  const char* const* GetNames() const { return names; }

 private:
  void FreeNames();

  AFRList<FRGenericProfileSegmentDef*> segments;
  int numNames = 0;
  char** names = nullptr;
  // How many entries names holds (numNames may be changed before SetNames).
  int heldNames = 0;
};

namespace fr::turn {

// A fault of a definition file: the line (from 1) of the token at fault, and what.
struct TurnProfileProblem {
  int line = 0;
  std::string what;
};

// Limits of the reader. Every valid keyword and word is far shorter than a token.
constexpr std::size_t kMaxTokenLength = 259;
constexpr int kMaxProfileNames = 256;
constexpr int kMaxProfileSegments = 4096;
constexpr int kMaxProfileDefinitions = 4096;
constexpr std::size_t kMaxProfileFileSize = 16u << 20;

// Reads the definitions of a file's text, appending each accepted one to defs (owned by
// the caller from then on) and each fault to problems. The number of definitions appended.
int ReadTurnProfileText(const char* text, std::size_t size, AFRList<FRTurnProfileDef*>& defs,
                        std::vector<TurnProfileProblem>& problems);

// The same for the file at path, read whole; 0 and no problem without a path or when the
// file cannot be opened; a file over kMaxProfileFileSize is refused with a problem.
int ReadTurnProfileFile(const char* path, AFRList<FRTurnProfileDef*>& defs,
                        std::vector<TurnProfileProblem>& problems);

// Deletes every definition of the list and empties it.
void DeleteTurnProfileDefs(AFRList<FRTurnProfileDef*>& defs);

}  // namespace fr::turn
