#pragma once

// The older modelling routines: geometry and bodies made, swept, tapered, offset, knitted
// and imprinted. As in ki.h, each reports through its last argument (0 success); with that
// argument null nothing is done; an entity output is set to null on failure.

#include "kernel/ki.h"

// Geometry. Directions need not be unit vectors; a zero one fails.
// A line through point along direction.
void CRLICU(const double point[3], const double direction[3], KI_tag_t* line, int* ifail);
// A full circle; it starts in a direction fixed by the axis alone (the same axis always gives
// the same start).
void CRCICU(const double centre[3], const double axis[3], double radius, KI_tag_t* circle,
            int* ifail);
// An ellipse with semi-axes radius_1 along vector_1 and radius_2 along vector_2 (the larger
// becomes the major axis); its axis is vector_1 x vector_2.
void CRELCU(const double centre[3], const double vector_1[3], double radius_1,
            const double vector_2[3], double radius_2, KI_tag_t* ellipse, int* ifail);
// A plane through point with the normal; its u direction is fixed by the normal alone, so
// opposite normals give opposite planes over the same place.
void CRPLSU(const double point[3], const double normal[3], KI_tag_t* plane, int* ifail);
// The curve between two of its parameters (t0 < t1), a trimmed curve of class 3009.
void CRTRCU(KI_tag_t curve, double t0, double t1, KI_tag_t* trimmed, int* ifail);
// A copy of a curve, surface, point or body.
void COPYEN(KI_tag_t entity, KI_tag_t* copy, int* ifail);
