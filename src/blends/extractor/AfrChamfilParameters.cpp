/*
 * Gives numbered access to one shared record of thresholds. Get and Set both go through slotOf,
 * which turns a number into a pointer to an int or a double member, so the numbering lives in one
 * place and a new number needs just one more case there. The record is handed out by reference, so
 * a change made through it holds for later readers.
 */
#include "blends/extractor/AfrChamfilParameters.h"

namespace {

// Constant-initialised: its defaults hold before any static initialiser runs.
AfrChamfilParameters parameters;

// The storage of each number: an int or a double member.
struct Slot {
  // At most one of the two pointers is set; both null mean that the number has no member.
  int AfrChamfilParameters::*i;
  double AfrChamfilParameters::*d;
};

Slot slotOf(int number) {
  using P = AfrChamfilParameters;
  switch (number) {
    case 0:
      return {&P::ReservedCount1, nullptr};
    case 1:
      return {&P::ReservedCount2, nullptr};
    case 2:
      return {nullptr, &P::CandidateAreaFraction};
    case 3:
      return {nullptr, &P::FilletMinCrossAngle};
    case 4:
      return {nullptr, &P::TangencyAngle};
    case 5:
      return {nullptr, &P::ReservedTolerance};
    case 6:
      return {nullptr, &P::CliffFilletMaxRadius};
    case 7:
      return {nullptr, &P::ChamferAreaFraction};
    case 8:
      return {nullptr, &P::ChamferMaxFaceAngle};
    case 9:
      return {nullptr, &P::ChamferMinFaceAngle};
    case 10:
      return {nullptr, &P::ChamferMaxSupportAngle};
    case 11:
      return {nullptr, &P::ChamferMinSupportAngle};
    case 12:
      return {nullptr, &P::CliffMinAngle};
    case 13:
      return {nullptr, &P::CliffMaxAngle};
    case 14:
      return {&P::AllowBandChamfers, nullptr};
    case 15:
      return {nullptr, &P::MaxCornerDistanceRatio};
    case 16:
      return {&P::RecogniseCliffFillets, nullptr};
    case 17:
      return {&P::RecogniseCliffChamfers, nullptr};
    case 18:
      return {&P::AllowInnerTangentEdges, nullptr};
    case 19:
      return {nullptr, &P::MaxRadiusToBodyRatio};
    case 20:
      return {&P::UseBlendDeletion, nullptr};
    case 21:
      return {nullptr, &P::MaxRadiusToNeighbourRatio};
    default:
      return {nullptr, nullptr};
  }
}

}  // namespace

AfrChamfilParameters& afr_chamfil_parameters() { return parameters; }

int AfrChamfilParameters::Get(int number, double& value) const {
  // Written before the lookup, so an unknown number leaves -1.0 behind together with the result 0.
  value = -1.0;
  const Slot slot = slotOf(number);
  if (slot.i)
    value = static_cast<double>(this->*slot.i);
  else if (slot.d)
    value = this->*slot.d;
  else
    return 0;
  return 1;
}

void AfrChamfilParameters::Set(int number, double value) {
  const Slot slot = slotOf(number);
  // Number 20 skips the truncation below: 0.4 becomes 1 here, where another integer parameter
  // would become 0.
  if (number == 20) {
    UseBlendDeletion = value != 0.0 ? 1 : 0;
  } else if (slot.i) {
    // Out-of-range values saturate (and NaN gives 0) rather than overflow the conversion.
    if (value != value)
      this->*slot.i = 0;
    else if (value >= 2147483647.0)
      this->*slot.i = 2147483647;
    else if (value <= -2147483648.0)
      this->*slot.i = -2147483647 - 1;
    else
      this->*slot.i = static_cast<int>(value);
  } else if (slot.d) {
    // Doubles are stored as given; keeping a minimum below its maximum is up to the caller.
    this->*slot.d = value;
  }
}
