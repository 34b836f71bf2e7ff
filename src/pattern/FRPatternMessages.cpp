/*
 * Builds the two message modules from constant tables of name and text. The row numbers in the
 * header are positions in these tables, so a row added, removed or moved here needs the same
 * change in the matching enum.
 */
#include "pattern/FRPatternMessages.h"

namespace {

const FRMessage kPatternProgressRows[] = {
    {"PATTERN_START", ""},
    {"PATTERN_CALLBACK", ""},
    {"PATTERN_POST_RECOGNITION", ""},
    {"PATTERN_POST_ONE_SUPPRESSION", ""},
    {"PATTERN_POST_ONE_SOLID_CREATE", ""},
    {"PATTERN_CREATE_ONE_FEATURE", ""},
    {"PATTERN_END", ""},
    {nullptr, nullptr},
};

// Counting starts at 0: EXPECTION_DURING_PATTERN_RECOGNITION is 7 in the enum and stands eighth
// here. The closing row of nulls has no enum value.
const FRMessage kPatternErrorRows[] = {
    {"LINEAR_PATTERN_RECOGNITION_FAILED", "no instances satisfy linear pattern requirements"},
    {"RECTANGULAR_PATTERN_RECOGNITION_FAILED",
     "no instances satisfy rectangular pattern requirements"},
    {"CIRCULAR_PATTERN_RECOGNITION_FAILED", "no instances satisfy circular pattern requirements"},
    {"POLAR_PATTERN_RECOGNITION_FAILED", "no instances satisfy polar pattern requirements"},
    {"LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED",
     "no instances satisfy optimal linear pattern requirements"},
    {"RECT_PATTERN_RECOGNITION_OPTIMAL_FAILED",
     "no instances satisfy optimal rect pattern requirements"},
    {"CIRC_PATTERN_RECOGNITION_OPTIMAL_FAILED",
     "no instances satisfy optimal circ pattern requirements"},
    {"EXPECTION_DURING_PATTERN_RECOGNITION", "expection encountered during pattern recognition"},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRPatternProgress("Pattern", kPatternProgressRows);
FRMessageModule FRPatternError("Pattern", kPatternErrorRows);
