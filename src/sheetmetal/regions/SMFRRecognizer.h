#pragma once

// What the region's recognisers have in common: nothing but the kind. A recogniser is made on
// the stack for one call, keeps no state between calls and hands the records it makes to its
// caller.
class SMFRRecognizer {
 public:
  SMFRRecognizer() = default;
  SMFRRecognizer(const SMFRRecognizer&) = default;
  SMFRRecognizer& operator=(const SMFRRecognizer&) = default;
  virtual ~SMFRRecognizer() = default;
};
