/*
 * Declares one small holder class for each kind of feature, arranged under a common base with a
 * flange and a stamp branch. The objects share no state, and each is filled through its own
 * setters, which may be called in any order and again, the last call winning. Nothing records
 * whether a sketch or number was ever set, so a reader gets the default when a setter was skipped.
 * The accessors are not virtual and the base has none, so a reader needs the concrete class to get
 * at the data.
 */
#pragma once

// Recreation information: the planar sketches and the one or two numbers from which a
// modelling application can build a recognised feature again. A recogniser makes one empty,
// fills it through the setters and hands it to the feature's record, which owns it from then
// on. Sketches are held by value: setters store copies, getters return copies.
//
// A constructor given a source of its own class copies the source's sketches and value (an
// edge flange sketches 1, 3 and 4, a wall sketch 1 only), never its material side; without a
// source every sketch is empty and the value 0.0.

#include "param/FRSketch.h"

// Common base that carries no data; it exists so that different kinds can be held and destroyed
// through one pointer type.
class SMFRRecreationInfo {
 public:
  // Has to be spelled out, because declaring the copy constructor below stops the compiler from
  // supplying a default one.
  SMFRRecreationInfo() = default;
  // Deleting the copy here deletes the implicit copy of every derived class as well, and no move
  // is generated, so these objects cannot be stored by value in a container that relocates its
  // elements. Duplicating goes through the constructors taking a source pointer.
  SMFRRecreationInfo(const SMFRRecreationInfo&) = delete;
  SMFRRecreationInfo& operator=(const SMFRRecreationInfo&) = delete;
  // Virtual so that deleting through a base pointer runs the derived destructor and releases the
  // sketches held there.
  virtual ~SMFRRecreationInfo() = default;
};

// Adds nothing of its own; it lets code tell flange information from the rest by type.
class SMFRFlangeRecreationInfo : public SMFRRecreationInfo {};
class SMFRStampRecreationInfo : public SMFRRecreationInfo {};

class SMFRChainedContourFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  // The default argument makes this the default constructor too, and explicit keeps a bare pointer
  // from turning silently into a new object. The source is only read during the call and is not
  // kept.
  explicit SMFRChainedContourFlangeRecreationInfo(
      const SMFRChainedContourFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  // Changing the returned sketch leaves the stored one as it was; to alter the stored sketch, pass
  // the changed copy back to SetSketch1.
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
};

class SMFRContourFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFRContourFlangeRecreationInfo(const SMFRContourFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetMaterialSide(const int* side) {
    // A null pointer means no change: after a side of 1, a call with null still leaves 1. The
    // number is copied, so the caller's variable need not outlive the call.
    if (side) m_materialSide = *side;
  }
  int GetMaterialSide() const { return m_materialSide; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  // Set by the material classification before anything reads it.
  int m_materialSide = 0;
};

// The only class here with four sketches, each kept independently: setting one never alters
// another, and nothing checks that they fit together.
class SMFREdgeFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFREdgeFlangeRecreationInfo(const SMFREdgeFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetSketch3(const FRSketch& sketch);
  FRSketch GetSketch3() const { return m_sketch3; }
  void SetSketch4(const FRSketch& sketch);
  FRSketch GetSketch4() const { return m_sketch4; }
  // Stored as given, with no check of sign or range.
  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }
  void SetMaterialSide(const int* side) {
    if (side) m_materialSide = *side;
  }
  int GetMaterialSide() const { return m_materialSide; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  FRSketch m_sketch3;
  FRSketch m_sketch4;
  // The starting 0.0 cannot be told apart from a 0.0 that was set.
  double m_value = 0.0;
  // Set by the material classification before anything reads it.
  int m_materialSide = 0;
};

// The closed, open, roll and tear drop hem classes have the same members but no common hem base,
// so each is a separate type: an open hem cannot serve as the source of a closed one, and a change
// to one has to be repeated in the others.
class SMFRClosedHemFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFRClosedHemFlangeRecreationInfo(
      const SMFRClosedHemFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  double m_value = 0.0;
};

class SMFROpenHemFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFROpenHemFlangeRecreationInfo(const SMFROpenHemFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  double m_value = 0.0;
};

class SMFRRollHemFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFRRollHemFlangeRecreationInfo(const SMFRRollHemFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  double m_value = 0.0;
};

class SMFRTearDropHemFlangeRecreationInfo : public SMFRFlangeRecreationInfo {
 public:
  explicit SMFRTearDropHemFlangeRecreationInfo(
      const SMFRTearDropHemFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
  double m_value = 0.0;
};

// Derives straight from the common base and not from the flange branch, so a pointer to
// SMFRFlangeRecreationInfo cannot refer to a jog, and code that selects by that type passes it
// over.
class SMFRJogFlangeRecreationInfo : public SMFRRecreationInfo {
 public:
  explicit SMFRJogFlangeRecreationInfo(const SMFRJogFlangeRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
};

class SMFRWallRecreationInfo : public SMFRRecreationInfo {
 public:
  explicit SMFRWallRecreationInfo(const SMFRWallRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }
  void SetSketch2(const FRSketch& sketch);
  FRSketch GetSketch2() const { return m_sketch2; }
  // The wall's outline as it is, and as it would be without the fillets on its top side.
  void SetSketch(const FRSketch& sketch) { SetSketch1(sketch); }
  // Reads the same member as GetSketch1(), so the two names never differ: SetSketch(a) followed by
  // SetSketch1(b) leaves b under both.
  FRSketch GetSketch() const { return m_sketch1; }
  void SetSecondSketch(const FRSketch& sketch) { SetSketch2(sketch); }
  FRSketch GetSecondSketch() const { return m_sketch2; }

 private:
  FRSketch m_sketch1;
  FRSketch m_sketch2;
};

// Stands outside the stamp branch, unlike the flanged cutout below, so a test for
// SMFRStampRecreationInfo separates the two.
class SMFRCutoutRecreationInfo : public SMFRRecreationInfo {
 public:
  explicit SMFRCutoutRecreationInfo(const SMFRCutoutRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }

 private:
  FRSketch m_sketch1;
};

class SMFRFlangedCutoutRecreationInfo : public SMFRStampRecreationInfo {
 public:
  explicit SMFRFlangedCutoutRecreationInfo(const SMFRFlangedCutoutRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }

 private:
  FRSketch m_sketch1;
};

class SMFRFlangedHoleRecreationInfo : public SMFRStampRecreationInfo {
 public:
  explicit SMFRFlangedHoleRecreationInfo(const SMFRFlangedHoleRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }

 private:
  FRSketch m_sketch1;
};

// Has the same single-sketch form as the flanged cutout and flanged hole; only the type tells the
// three stamp kinds apart.
class SMFRSurfaceStampRecreationInfo : public SMFRStampRecreationInfo {
 public:
  explicit SMFRSurfaceStampRecreationInfo(const SMFRSurfaceStampRecreationInfo* source = nullptr);

  void SetSketch1(const FRSketch& sketch);
  FRSketch GetSketch1() const { return m_sketch1; }

 private:
  FRSketch m_sketch1;
};
