#pragma once

// The draft every groove region of one sweep must share: the first region's sets it, and
// each later region's must agree with it within FR_RESABS (radians).

namespace fr::param::sweep {

class CommonDraft {
 public:
  // false once a draft disagrees with the first.
  bool Offer(double draft);
  double Value() const { return m_value; }

 private:
  bool m_set = false;
  double m_value = 0.0;
};

// Whether a draft is none: within FR_RESABS of 0 (radians).
bool IsDraftFree(double draft);

}  // namespace fr::param::sweep
