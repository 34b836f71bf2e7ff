#pragma once

// Field helpers shared by the curve and surface record texts.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/detail/SimText.h"

namespace fr::simplify {

inline SimTextWriter& WriteTriple(SimTextWriter& w, double x, double y, double z) {
  return w.Real(x).Real(y).Real(z);
}
inline SimTextWriter& WriteTriple(SimTextWriter& w, const FRPosition& p) {
  return WriteTriple(w, p.x(), p.y(), p.z());
}
inline SimTextWriter& WriteTriple(SimTextWriter& w, const FRVector& v) {
  return WriteTriple(w, v.x(), v.y(), v.z());
}

// Coordinate by coordinate, so that a text cut short leaves the unread coordinates as the
// caller had them.
template <class Triple>
void ReadTriple(SimTextReader& r, Triple& t) {
  for (int i = 0; i < 3; ++i) {
    double value = 0.0;
    if (r.Real(value)) t[i] = value;
  }
}

// The leading kind code, read into a scratch value and not compared with the reader's kind.
inline void SkipCode(SimTextReader& r) {
  int code = 0;
  (void)r.Int(code);
}

// A trailing sense flag: 1 only when the value read is 1.
inline int ReadSense(SimTextReader& r) {
  int sense = 0;
  (void)r.Int(sense);
  return sense == 1 ? 1 : 0;
}

// The text of an unrecognised entity, "0", for curves and surfaces alike.
inline int StoreUnknownText(char*& text) {
  text = SimTextWriter(0).Release();
  return 1;
}

// A writer reached through a pointer to the text's address: 0 for a null pointer.
template <class Write>
int ThroughPointer(char** text, Write write) {
  return text ? write(*text) : 0;
}

// The leading integer of a text: 0 for a null text, -1 when none can be read.
inline int ReadKind(const char* text) {
  if (!text) return 0;
  SimTextReader r(text);
  int code = 0;
  return r.Int(code) ? code : -1;
}

}  // namespace fr::simplify
