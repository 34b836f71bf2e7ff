#pragma once

// The process-wide modeler switches a pocket run sets, put back however the run ends.

#include "modeler/handles/MILControls.h"

namespace fr::pocket {

// Modeler switch 3 (body sense) at a value for a scope; the value it had comes back.
class BodySenseSwitch {
 public:
  explicit BodySenseSwitch(int value) {
    if (!mil_get_control_state(MIL_CONTROL_BODY_SENSE, m_previous)) m_previous = 1;
    (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, value);
  }
  BodySenseSwitch(const BodySenseSwitch&) = delete;
  BodySenseSwitch& operator=(const BodySenseSwitch&) = delete;
  ~BodySenseSwitch() { (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, m_previous); }

 private:
  int m_previous = 1;
};

// A run's body-sense switch: the value during the run, 1 afterwards.
class RunBodySense {
 public:
  explicit RunBodySense(int value) { (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, value); }
  RunBodySense(const RunBodySense&) = delete;
  RunBodySense& operator=(const RunBodySense&) = delete;
  ~RunBodySense() { (void)mil_set_control_state(MIL_CONTROL_BODY_SENSE, 1); }
};

// Partners across air on for a non-manifold run (the flag exactly 1), back to the kept
// value afterwards; nothing changes otherwise.
class PartnersAcrossAir {
 public:
  explicit PartnersAcrossAir(int nonManifold) {
    if (nonManifold == 1) {
      const int on = 1;
      m_kept = MILControls::setPartnerAcrossAirFlag(on);
      m_switched = true;
    }
  }
  PartnersAcrossAir(const PartnersAcrossAir&) = delete;
  PartnersAcrossAir& operator=(const PartnersAcrossAir&) = delete;
  ~PartnersAcrossAir() {
    if (m_switched) (void)MILControls::setPartnerAcrossAirFlag(m_kept);
  }

 private:
  bool m_switched = false;
  int m_kept = 0;
};

}  // namespace fr::pocket
