#pragma once

// Budgets of work for the modelling library's open-ended operations (booleans, face deletion,
// sewing, merging faces). Each call gets work in proportion to the faces and edges it works
// on, counted in the library's own progress steps; a call over its budget fails as it fails
// on any other error, and the change is rolled back. A caller about to try a dear road after a
// cheaper one opens a shared budget first, so the second runs only on what the first left,
// and not at all when the first ran out of work.

#include "kernel/pk_types.h"

// Opens a budget of work that every open-ended operation draws from until the matching close,
// sized for work on the body (budgets nest: an inner one never has more than the outer one
// has left). PK_ERROR_bad_value for anything but a body.
PK_ERROR_code_t FR_KERNEL_open_budget(PK_BODY_t body);
// Closes the innermost budget opened; PK_ERROR_bad_value when none is open.
PK_ERROR_code_t FR_KERNEL_close_budget();

// Scales every budget from now on (1, the default; a tiny scale makes operations run out).
void FR_KERNEL_set_budget_scale(double scale);

// How many operations have been stopped for their budget since the process began.
int FR_KERNEL_ask_budget_stops();
