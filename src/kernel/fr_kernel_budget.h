#pragma once

// Budgets of work for the modelling library's open-ended operations (booleans, face deletion,
// sewing, merging faces). Each call gets work in proportion to the faces and edges it works
// on, counted in the library's own progress steps; a call over its budget fails as it fails
// on any other error, and the change is rolled back. A caller about to try a dear road after a
// cheaper one opens a shared budget first, so the second runs only on what the first left,
// and not at all when the first ran out of work.

#include "kernel/pk_export.h"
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

// The library's face removal and face merge run in a child process of their own, which sends
// back the result. An operation that reports no work for a while (a loop of the library that
// never reports) is given up on: its call fails and the child is killed, so its work ends.
//
// Run on a worker thread instead (FR_KERNEL_set_isolation), an operation given up on is
// parked for good when it is caught in the library's own geometry code (it then uses no
// processor, and keeps its copy of what it worked on until the process ends); otherwise it
// runs on at idle priority until it ends and frees its copy (as it does once 16 are parked).
// At most a limit of them run at once (4 by default); past it, an operation that would need
// one more worker fails at once, as one given up on does. At exit the process waits a second
// for those still running.

// How many operations given up on still run, parked ones not counted (those that ended are
// released first).
int FR_KERNEL_ask_given_up_work();
// Waits up to seconds for the operations given up on to end; answers how many still run.
int FR_KERNEL_end_given_up_work(double seconds);
// Ends the process with code, for a host that ends while operations given up on may still
// run: waits up to a second for them, and if some still run, flushes the C streams and ends
// without the static teardown, which would pull the library from under them.
[[noreturn]] PK_API void FR_KERNEL_exit_process(int code);
// Sets how many given up operations may run at once (0: none, so every operation that needs
// a worker fails); answers the previous limit.
int FR_KERNEL_set_given_up_limit(int limit);
// Sets the processor seconds an operation may run without reporting work before it is given
// up on (1 by default, 3 in the sanitized build; 0 or less sets the default back); answers
// the previous.
double FR_KERNEL_set_stall_limit(double seconds);
// Whether that work runs in a child process (1), killed when given up on, or on a worker
// thread (0, the default: cheaper, but a thread given up on runs on); answers the previous.
PK_API int FR_KERNEL_set_isolation(int inChild);
// For tests: every worker first spends seconds reporting nothing, as a loop of the library
// that never reports does (0, the default: none); answers the previous.
double FR_KERNEL_set_isolated_stall(double seconds);
// For tests: that stall runs in the library's own geometry code (1) rather than the kernel's
// (0, the default); answers the previous.
int FR_KERNEL_set_stall_in_library(int on);
