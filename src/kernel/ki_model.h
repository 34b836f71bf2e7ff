#pragma once

// The older modelling routines: geometry and bodies made, swept, tapered, offset, knitted
// and imprinted. As in ki.h, each reports through its last argument (0 success); with that
// argument null nothing is done; an entity output is set to null on failure.

#include "kernel/ki.h"
#include "kernel/pk_export.h"

// Geometry. Directions need not be unit vectors; a zero one fails.
// A line through point along direction.
PK_API void CRLICU(const double point[3], const double direction[3], KI_tag_t* line, int* ifail);
// A full circle; it starts in a direction fixed by the axis alone (the same axis always gives
// the same start).
PK_API void CRCICU(const double centre[3], const double axis[3], double radius, KI_tag_t* circle,
                   int* ifail);
// An ellipse with semi-axes radius_1 along vector_1 and radius_2 along vector_2 (the larger
// becomes the major axis); its axis is vector_1 x vector_2.
PK_API void CRELCU(const double centre[3], const double vector_1[3], double radius_1,
                   const double vector_2[3], double radius_2, KI_tag_t* ellipse, int* ifail);
// A plane through point with the normal; its u direction is fixed by the normal alone, so
// opposite normals give opposite planes over the same place.
PK_API void CRPLSU(const double point[3], const double normal[3], KI_tag_t* plane, int* ifail);
// The curve between two of its parameters (t0 < t1), a trimmed curve of class 3009.
PK_API void CRTRCU(KI_tag_t curve, double t0, double t1, KI_tag_t* trimmed, int* ifail);
// A copy of a curve, surface, point or body.
PK_API void COPYEN(KI_tag_t entity, KI_tag_t* copy, int* ifail);
// The parameter of a point on a curve (PK_CURVE_parameterise_vector: fails off the curve).
PK_API void ENPAPC(KI_tag_t curve, const double point[3], double* t, int* ifail);

// Bodies. A block standing on the centre of its base (x along the world x axis where the
// axis allows, z along the axis).
PK_API void CRBXSO(const double base_centre[3], const double axis[3], double dx, double dy,
                   double dz, KI_tag_t* body, int* ifail);
// A minimal body: one vertex at the origin, to scribe curves into.
PK_API void CRMINO(KI_tag_t* body, int* ifail);
// A body of a piece of geometry: a bounded curve gives a wire body of one edge, a point an
// acorn body, a bounded surface a sheet of one face.
PK_API void CRBYGE(KI_tag_t geom, KI_tag_t* body, int* ifail);

// Scribes the curve between two of its points into a minimal or wire body as an edge, joined
// to edges already there at ends within 1e-6 m. Start and end equal on a closed curve take
// the whole curve. When the edges close a loop it becomes a face without geometry (the body
// becomes a sheet): faces is a new tag list of the faces made (maybe empty). ifail is
// KI_scribe_retry when the curve runs from end to start: scribe again with them swapped.
PK_API void SCRIBE(KI_tag_t body, KI_tag_t curve, const double start[3], const double end[3],
                   KI_tag_t* faces, int* ifail);
// Gives a face without geometry (one SCRIBE made) a surface fitted to its loop; *face still
// names it afterwards.
PK_API void CRFASU(KI_tag_t* face, int* ifail);

// Sweeps (along vector) or spins (about the axis through point, by angle) the bodies of a tag
// list, or one body: sheets become solids, wires sheets. laterals is a new tag list of the
// faces the profiles' edges swept, all bodies together.
PK_API void SWEENT(KI_tag_t bodies, const double vector[3], KI_tag_t* laterals, int* ifail);
PK_API void SWIENT(KI_tag_t bodies, const double point[3], const double direction[3], double angle,
                   KI_tag_t* laterals, int* ifail);
// Tapers the faces of a tag list about the plane through point normal to direction, by
// angle, as PK_FACE_taper does.
PK_API void TAPFAS(KI_tag_t faces, const double point[3], const double direction[3], double angle,
                   int* ifail);

// Offsets a sheet in place by distance along its normal. state is KI_offset_ok when done.
constexpr int KI_offset_ok = 17001;
constexpr int KI_offset_failed = 17002;
PK_API void OFFABY(KI_tag_t body, double distance, double tolerance, int option_1, int option_2,
                   int* state, int* ifail);

// Knitting sheets along their common edges. CRKNPA takes a tag list of bodies and answers
// the pattern (a tag list of the same bodies) and a tag list of the bodies that must be
// turned over (NEGENT) before knitting so that faces meeting along an edge agree (the first
// body never is). KNITEN knits the pattern's bodies into the target (one of them): they are
// sewn together, a closed result becoming a solid; the others are consumed.
constexpr int KI_knit_sew = 15205;
PK_API void CRKNPA(KI_tag_t bodies, KI_tag_t* pattern, KI_tag_t* to_reverse, int* ifail);
PK_API void KNITEN(KI_tag_t pattern, int method, KI_tag_t target, int* ifail);
// Turns a body inside out (PK_BODY_reverse_orientation).
PK_API void NEGENT(KI_tag_t entity, int* ifail);

// Imprints two bodies on each other where they meet: target_edges and tool_edges are new tag
// lists of equal length, entry i of each lying along the same line. Options are accepted and
// not needed.
PK_API void IMPRNT(KI_tag_t target, KI_tag_t tool, int n_options, const int* options,
                   KI_tag_t* target_edges, KI_tag_t* tool_edges, int* ifail);
