#pragma once

// The entry functions of pattern recognition. Each runs one search on the caller's data
// and answers an outcome: 0 for success, else a row of the "Pattern" error module (the
// kind's failure row, or EXPECTION_DURING_PATTERN_RECOGNITION after an exception, which is
// also notified as AFR_EXCEPTION and goes no further). A search that finds nothing is a
// failure of a basic entry and a success of an optimal one. Results belong to the caller.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"

class FRCircPattern;
class FRCircPatternData;
class FRCircPatternDataOptimal;
class FRLinearPattern;
class FRLinearPatternData;
class FRLinearPatternDataOptimal;
class FRMirrorPattern;
class FRMirrorPatternData;
class FRPattern;
class FRPolarPattern;
class FRPolarPatternData;
class FRRectPattern;
class FRRectPatternData;
class FRRectPatternDataOptimal;

// Basic searches: pattern is set to the pattern found, or null. A variable-spacing linear
// search with a gap limit of 1 or more or a given spacing, and a variable-spacing circular
// search with a gap limit of 1 or more or a given angle, are not run (success, no pattern).
FROutcome FRRecognizeLinearPattern(FRLinearPatternData* data, FRPattern*& pattern);
FROutcome FRRecognizeRectPattern(FRRectPatternData* data, FRPattern*& pattern);
FROutcome FRRecognizeCircPattern(FRCircPatternData* data, FRCircPattern*& pattern);
FROutcome FRRecognizePolarPattern(FRPolarPatternData* data, FRPolarPattern*& pattern);
// Success without a search when either side is empty. A search that pairs nothing answers
// the base module's FR_FAILED: the "Pattern" module has no row of its own for it.
FROutcome FRRecognizeMirrorPattern(FRMirrorPatternData* data, FRMirrorPattern*& pattern);

// Optimal searches: the list is emptied first, then receives every accepted pattern; the
// patterns found before a failure (the host stopping the search) stay in it.
FROutcome FRRecognizeLinearPatternOptimal(FRLinearPatternDataOptimal* data,
                                          AFRList<FRLinearPattern*>& patterns);
FROutcome FRRecognizeRectPatternOptimal(FRRectPatternDataOptimal* data,
                                        AFRList<FRRectPattern*>& patterns);
FROutcome FRRecognizeCircPatternOptimal(FRCircPatternDataOptimal* data,
                                        AFRList<FRCircPattern*>& patterns);
