/*
 * Builds and fills the sketch holders from which a recognised feature can be made again. The
 * constructors share one pattern: members start at their defaults, a null source ends the work
 * there, and otherwise chosen members are assigned from the source one by one. The setters replace
 * one stored sketch by a copy of the argument and touch no other member. As the base class forbids
 * ordinary copying, what a duplicate carries is decided line by line here, and a new member
 * reaches it only through a line of its own.
 */
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"

SMFRChainedContourFlangeRecreationInfo::SMFRChainedContourFlangeRecreationInfo(
    const SMFRChainedContourFlangeRecreationInfo* source) {
  // Null is the usual case, since the header makes it the default argument; the sketches then stay
  // as their own default constructor left them.
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
}

void SMFRChainedContourFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) {
  m_sketch1 = sketch;
}

void SMFRChainedContourFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) {
  m_sketch2 = sketch;
}

SMFRContourFlangeRecreationInfo::SMFRContourFlangeRecreationInfo(
    const SMFRContourFlangeRecreationInfo* source) {
  if (!source) return;
  // The material side is left out on purpose of this list: a source whose side is 1 gives an
  // object whose side is 0, so the side has to be set again on the new object.
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
}

void SMFRContourFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFRContourFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFREdgeFlangeRecreationInfo::SMFREdgeFlangeRecreationInfo(
    const SMFREdgeFlangeRecreationInfo* source) {
  if (!source) return;
  // Sketch 2 is not taken over, so it stays default-constructed here even when the source holds
  // one; a caller who wants it passes the source's GetSketch2() to SetSketch2.
  m_sketch1 = source->m_sketch1;
  m_sketch3 = source->m_sketch3;
  m_sketch4 = source->m_sketch4;
  m_value = source->m_value;
}

void SMFREdgeFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) {
  // The order matters: cleanSketch acts on the old content, and run after the assignment it would
  // act on the sketch just stored. The argument cannot be this member itself, because the getter
  // hands out copies.
  m_sketch1.cleanSketch();
  m_sketch1 = sketch;
}

// Plain assignment, without the cleanSketch step that the other three setters of this class run
// first.
void SMFREdgeFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

void SMFREdgeFlangeRecreationInfo::SetSketch3(const FRSketch& sketch) {
  m_sketch3.cleanSketch();
  m_sketch3 = sketch;
}

void SMFREdgeFlangeRecreationInfo::SetSketch4(const FRSketch& sketch) {
  m_sketch4.cleanSketch();
  m_sketch4 = sketch;
}

SMFRClosedHemFlangeRecreationInfo::SMFRClosedHemFlangeRecreationInfo(
    const SMFRClosedHemFlangeRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
  // The number travels with the sketches: a source holding 0.002 gives an object whose GetValue()
  // returns 0.002 before any SetValue.
  m_value = source->m_value;
}

void SMFRClosedHemFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFRClosedHemFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFROpenHemFlangeRecreationInfo::SMFROpenHemFlangeRecreationInfo(
    const SMFROpenHemFlangeRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
  m_value = source->m_value;
}

void SMFROpenHemFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFROpenHemFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFRRollHemFlangeRecreationInfo::SMFRRollHemFlangeRecreationInfo(
    const SMFRRollHemFlangeRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
  m_value = source->m_value;
}

void SMFRRollHemFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFRRollHemFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFRTearDropHemFlangeRecreationInfo::SMFRTearDropHemFlangeRecreationInfo(
    const SMFRTearDropHemFlangeRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
  m_value = source->m_value;
}

void SMFRTearDropHemFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFRTearDropHemFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

// A jog holds two sketches and no number, so these two assignments carry over its whole state.
SMFRJogFlangeRecreationInfo::SMFRJogFlangeRecreationInfo(
    const SMFRJogFlangeRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
  m_sketch2 = source->m_sketch2;
}

void SMFRJogFlangeRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

void SMFRJogFlangeRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFRWallRecreationInfo::SMFRWallRecreationInfo(const SMFRWallRecreationInfo* source) {
  if (!source) return;
  // Only the first sketch is taken over; GetSecondSketch() on the new object returns a
  // default-constructed sketch until SetSecondSketch or SetSketch2 is called.
  m_sketch1 = source->m_sketch1;
}

void SMFRWallRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

// Also reached through SetSecondSketch, which forwards here, so a change made here shows under
// both names.
void SMFRWallRecreationInfo::SetSketch2(const FRSketch& sketch) { m_sketch2 = sketch; }

SMFRCutoutRecreationInfo::SMFRCutoutRecreationInfo(const SMFRCutoutRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
}

void SMFRCutoutRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

SMFRFlangedCutoutRecreationInfo::SMFRFlangedCutoutRecreationInfo(
    const SMFRFlangedCutoutRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
}

void SMFRFlangedCutoutRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

SMFRFlangedHoleRecreationInfo::SMFRFlangedHoleRecreationInfo(
    const SMFRFlangedHoleRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
}

void SMFRFlangedHoleRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }

// The source must be of this same class; another stamp kind does not convert to it, although it
// too holds a single sketch.
SMFRSurfaceStampRecreationInfo::SMFRSurfaceStampRecreationInfo(
    const SMFRSurfaceStampRecreationInfo* source) {
  if (!source) return;
  m_sketch1 = source->m_sketch1;
}

void SMFRSurfaceStampRecreationInfo::SetSketch1(const FRSketch& sketch) { m_sketch1 = sketch; }
