#pragma once

// How the session's glued booleans were worked out, for tests and benchmarks; a boolean that
// removes the redundant topology it made in the same change.

#include "kernel/pk_boolean.h"
#include "kernel/pk_types.h"

// A glued unite or subtraction with one tool is first worked out on the target's faces near
// the tool (region); what that cannot decide runs over the whole target (whole). A fill of the
// target's own faces and caps over its holes, merged with the boolean, needs neither (loops),
// nor does one reaching the target's outline (outlines).
typedef struct FR_KERNEL_boolean_ways_s {
  int region = 0;
  int whole = 0;
  int loops = 0;
  int outlines = 0;
} FR_KERNEL_boolean_ways_t;

// The counts since the program started; they only grow.
PK_ERROR_code_t FR_KERNEL_boolean_ways(FR_KERNEL_boolean_ways_t* ways);

// The volume the body gained (negative: lost) by the boolean that made its present shape, as
// the first body of the result: measured on the faces that differ between its shape before
// and after, so it costs in proportion to the change, not the body. PK_ERROR_bad_value when
// the body's shape did not come from the session's last boolean (a later change, another
// body, no boolean yet).
PK_ERROR_code_t FR_KERNEL_BODY_boolean_change(PK_BODY_t body, double* change);

// The faces whose volume the boolean's checks left to the library's quadrature (planes and
// cylinders bounded by lines, and planes bounded by circles, are measured in closed form);
// the count since the program started.
int FR_KERNEL_ask_faces_measured_by_quadrature();

// PK_BODY_boolean_2 (without tracking), and when its one result body is the target and the
// target's shape is known to hold nothing redundant, the redundant topology the boolean made
// removed with it, as PK_TOPOL_delete_redundant would right after: merged is then
// PK_LOGICAL_true, else PK_LOGICAL_false and nothing is merged. FR_KERNEL_BODY_boolean_change
// answers for the boolean alone either way.
PK_ERROR_code_t FR_KERNEL_BODY_boolean_merge(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                            const PK_BODY_boolean_o_t* options,
                                            PK_boolean_r_t* results, PK_LOGICAL_t* merged);
