#pragma once

// The older routines. Each reports through its last argument: 0 is success, otherwise a
// PK_ERROR_code_t or one of the KI codes below; with that argument null nothing is done.
// Routines that make an entity set their tag output to null when they fail.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

typedef int KI_tag_t;

constexpr int KI_not_on_curve = 67;   // ENPOGC: the point is not on the curve
constexpr int KI_scribe_retry = 941;  // SCRIBE: try again with the ends swapped

// KI list types. A list holds tags or reals; positions count from 1.
constexpr int KI_list_type_integer = 10001;
constexpr int KI_list_type_real = 10002;
constexpr int KI_list_type_tag = 10003;

// Body type token (PK_BODY_type_*).
PK_API void ENBYTY(KI_tag_t body, int* body_type, int* ifail);

// Curve and surface descriptions. Type is the class token (PK_CLASS_line ...). For a curve:
// point = location or centre, direction = axis, reals[0] = radius or major radius,
// reals[1] = minor radius. For a surface: point = location, direction = axis (a plane's
// normal), reals as for the analytic forms. Entries that do not apply are zero.
PK_API void OUTCUR(KI_tag_t curve, int* type, double point[3], double direction[3], double reals[2],
                   int* ifail);
PK_API void OUTSUR(KI_tag_t surf, int* type, double point[3], double direction[3], double reals[2],
                   int* ifail);
// answer 1 when the two curves or surfaces coincide in shape and position (whatever their
// parameterisation direction), else 0.
PK_API void ENEQGE(KI_tag_t geom_1, KI_tag_t geom_2, int* answer, int* ifail);
// The parameter of a point on the curve; ifail KI_not_on_curve when it is not on it.
PK_API void ENPOGC(KI_tag_t curve, const double point[3], double* t, int* ifail);

// Box of an entity: low x, y, z, high x, y, z.
PK_API void ENBXEN(KI_tag_t entity, double box[6], int* ifail);
// Mass properties of the entities of a tag list, in a new real list: PK_mass_mass gives the
// amount and the mass (positions 1, 2); PK_mass_c_of_g the centre (1 to 3), then the amount
// and the mass; PK_mass_m_of_i adds the inertia about the centre, row by row (6 to 14).
PK_API void MASSPR(KI_tag_t list, int selector, double accuracy, KI_tag_t* reals, int* ifail);

// Merges a redundant edge or vertex away.
PK_API void MERGEN(KI_tag_t entity, int* ifail);
// Deletes free geometry of the class (KI_class_geometry: every curve, surface and point; or
// one PK_CLASS_ token of a curve, surface or point class; any other token: none) that the
// library made inside its scope (FR_KERNEL_begin_library_scope); the host's geometry and
// geometry used by topology are never touched. scope is the whole session whatever is
// given. n_deleted may be null.
constexpr int KI_class_geometry = 1001;
// The second class the modeler's body clean-up names. No free object of this kernel is of
// that class, so DLORPH deletes nothing for it.
constexpr int KI_class_other_orphans = 6002;
PK_API void DLORPH(int entity_class, int scope, int* n_deleted, int* ifail);

// Lists. Lists are session-wide: a rollback keeps them. PK_ENTITY_delete removes one.
PK_API void CRLIST(int list_type, KI_tag_t* list, int* ifail);
// Appends n tags to a tag list.
PK_API void PTTGLI(KI_tag_t list, int n, const KI_tag_t* tags, int* ifail);
// Reads n tags from position start (from 1).
PK_API void GTTGLI(KI_tag_t list, int start, int n, KI_tag_t* tags, int* ifail);
// Reads n reals from position start (from 1).
PK_API void GTRLLI(KI_tag_t list, int start, int n, double* reals, int* ifail);
// Number of entries of a list.
PK_API void KI_list_length(KI_tag_t list, int* length, int* ifail);

// Saving. SESTPA marks a part for saving (nothing more is needed here). SAVMOD writes the
// body as an OpenCASCADE BRep text file at exactly the name_length bytes of name (no NUL
// inside), as PK_PART_transmit does.
PK_API void SESTPA(KI_tag_t part, int token, int* ifail);
PK_API void SAVMOD(KI_tag_t part, int name_length, const char* name, int* ifail);
