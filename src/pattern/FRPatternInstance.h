#pragma once

// A candidate of a pattern search: the caller's trait (where the candidate is and what it
// is) and the search's own record of it relative to the seed.

#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "base/values/FRObject.h"

class FRFeatureParameter;

// The caller's handle of one candidate; the caller owns it, no pattern object deletes one.
// The searches write three scratch values on it and leave them for the caller: the claim
// mark (-1 once an accepted pattern of an optimal search holds the candidate, else 0), and
// the first and second steps (a linear member's step along its direction; a rectangular
// member's row and column).
class FRPatternInstanceTrait : public FRObject {
 public:
  FRPatternInstanceTrait() = default;
  FRPatternInstanceTrait(const FRPatternInstanceTrait&) = default;
  FRPatternInstanceTrait& operator=(const FRPatternInstanceTrait&) = default;
  virtual ~FRPatternInstanceTrait();

  // Three doubles: the point that stands for the candidate (metres).
  virtual const double* GetPosition() const = 0;
  // The candidate's parameter; may be null, which matches nothing.
  virtual FRFeatureParameter* GetFeatureParameter() const = 0;

  double GetClaimMark() const { return m_claimMark; }
  void SetClaimMark(double mark) { m_claimMark = mark; }
  double GetFirstStep() const { return m_firstStep; }
  void SetFirstStep(double step) { m_firstStep = step; }
  double GetSecondStep() const { return m_secondStep; }
  void SetSecondStep(double step) { m_secondStep = step; }

 private:
  double m_claimMark = 0.0;
  double m_firstStep = 0.0;
  double m_secondStep = 0.0;
};

// The lists of traits that the pattern data and results hold; they never own the traits.
using FRPatternTraitList = AFRList<FRPatternInstanceTrait*>;

// A search's record of one candidate: its trait (not owned), a measure (its distance from
// the seed, or its angle about the pattern axis), its step in the pattern and its offset
// from the seed.
class FRPatternInstance {
 public:
  FRPatternInstance() = default;
  FRPatternInstance(FRPatternInstanceTrait* trait, double measure, const FRVector& offset)
      : m_trait(trait), m_measure(measure), m_offset(offset) {}
  FRPatternInstance(const FRPatternInstance&) = default;
  FRPatternInstance& operator=(const FRPatternInstance&) = default;
  virtual ~FRPatternInstance();

  FRPatternInstanceTrait* GetTrait() const { return m_trait; }
  void SetTrait(FRPatternInstanceTrait* trait) { m_trait = trait; }
  double GetMeasure() const { return m_measure; }
  void SetMeasure(double measure) { m_measure = measure; }
  double GetStep() const { return m_step; }
  void SetStep(double step) { m_step = step; }
  FRVector GetOffset() const { return m_offset; }
  void SetOffset(const FRVector& offset) { m_offset = offset; }

 private:
  FRPatternInstanceTrait* m_trait = nullptr;
  double m_measure = 0.0;
  double m_step = 0.0;
  FRVector m_offset;
};
