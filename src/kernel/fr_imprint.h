#pragma once

// Imprinting edges a caller already has onto the faces they lie on, without first finding
// where two bodies meet.

#include "kernel/pk_types.h"

// Splits the body's faces along those of the edges (of other bodies) that lie on them, and
// its edges where the given edges cross or end on them, as PK_FACE_imprint_faces does with the
// edges where two bodies meet; the given edges are left as they are. Edges lying on no face
// of the body change nothing. Returns the body's edges that came from the given ones, in the
// body's order (*new_edges freed by the caller; null when n_new_edges is 0). An edge of the
// body itself is refused (PK_ERROR_bad_value); on any error the body is as it was.
PK_ERROR_code_t FR_KERNEL_BODY_imprint_edges(PK_BODY_t body, int n_edges, const PK_EDGE_t* edges,
                                             int* n_new_edges, PK_EDGE_t** new_edges);
