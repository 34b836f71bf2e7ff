#pragma once

// A face's loops with how many coedges each holds, in one asking: a plate's face holds
// thousands of loops and is read after every change, where three askings a loop cost more
// than the rest of the reading.

#include "kernel/pk_types.h"

// The face's loops in order, with each loop's coedges in counts (parallel to loops): its fins
// when it has two or more; 1 for a lone fin whose edge another fin uses too (a through hole's
// circle); -1 for a lone fin alone on its edge; 0 for a loop without fins. Both arrays are
// freed with PK_MEMORY_free; both null when the face has no loops. A tag that is not a face
// is refused with the kernel's usual code for it.
PK_ERROR_code_t FR_KERNEL_FACE_ask_loop_coedges(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops,
                                                int** counts);

// When the body as it is was made by a fill over whole inner loops of the face (the face
// rebuilt without them, every other loop of it kept as it was, tag and all), the tags the
// loops left out had, in n_loops and loops (freed with PK_MEMORY_free; null when none): what
// follows a fill need not read a plate's thousand other loops again. n_loops -1 and loops null
// for any other face, or a body made otherwise. A tag that is not a face is refused with the
// kernel's usual code for it.
PK_ERROR_code_t FR_KERNEL_FACE_ask_loops_left_out(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops);
