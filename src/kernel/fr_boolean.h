#pragma once

// How the session's glued booleans were worked out, for tests and benchmarks.

#include "kernel/pk_types.h"

// A glued unite or subtraction with one tool is first worked out on the target's faces near
// the tool (region); what that cannot decide runs over the whole target (whole).
typedef struct FR_KERNEL_boolean_ways_s {
  int region = 0;
  int whole = 0;
} FR_KERNEL_boolean_ways_t;

// The counts since the program started; they only grow.
PK_ERROR_code_t FR_KERNEL_boolean_ways(FR_KERNEL_boolean_ways_t* ways);
