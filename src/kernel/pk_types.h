#pragma once

// Types, tokens and error codes of the kernel interface. Every routine returns 0 on
// success and a non-zero PK_ERROR_code_t on failure; outputs are written only on success.
// Arrays handed out are released with PK_MEMORY_free. Lengths are in metres.

typedef int PK_ERROR_code_t;
typedef int PK_LOGICAL_t;
typedef int PK_CLASS_t;
typedef int PK_TOKEN_t;

constexpr PK_LOGICAL_t PK_LOGICAL_false = 0;
constexpr PK_LOGICAL_t PK_LOGICAL_true = 1;

// Entities are positive tags, unique in the session and never reused; 0 is null.
typedef int PK_ENTITY_t;
typedef PK_ENTITY_t PK_PART_t;
typedef PK_ENTITY_t PK_BODY_t;
typedef PK_ENTITY_t PK_ASSEMBLY_t;
typedef PK_ENTITY_t PK_INSTANCE_t;
typedef PK_ENTITY_t PK_TOPOL_t;
typedef PK_ENTITY_t PK_SHELL_t;
typedef PK_ENTITY_t PK_FACE_t;
typedef PK_ENTITY_t PK_LOOP_t;
typedef PK_ENTITY_t PK_FIN_t;
typedef PK_ENTITY_t PK_EDGE_t;
typedef PK_ENTITY_t PK_VERTEX_t;
typedef PK_ENTITY_t PK_GEOM_t;
typedef PK_ENTITY_t PK_POINT_t;
typedef PK_ENTITY_t PK_CURVE_t;
typedef PK_ENTITY_t PK_LINE_t;
typedef PK_ENTITY_t PK_CIRCLE_t;
typedef PK_ENTITY_t PK_ELLIPSE_t;
typedef PK_ENTITY_t PK_BCURVE_t;
typedef PK_ENTITY_t PK_TRCURVE_t;
typedef PK_ENTITY_t PK_SURF_t;
typedef PK_ENTITY_t PK_PLANE_t;
typedef PK_ENTITY_t PK_CYL_t;
typedef PK_ENTITY_t PK_CONE_t;
typedef PK_ENTITY_t PK_SPHERE_t;
typedef PK_ENTITY_t PK_TORUS_t;
typedef PK_ENTITY_t PK_BSURF_t;
typedef PK_ENTITY_t PK_TRANSF_t;
typedef PK_ENTITY_t PK_ATTDEF_t;
typedef PK_ENTITY_t PK_ATTRIB_t;
typedef PK_ENTITY_t PK_PARTITION_t;
typedef PK_ENTITY_t PK_PMARK_t;

constexpr PK_ENTITY_t PK_ENTITY_null = 0;

// Error codes. Callers above the kernel only test for non-zero; the distinct values are
// for tests and diagnostics.
constexpr PK_ERROR_code_t PK_ERROR_no_errors = 0;
constexpr PK_ERROR_code_t PK_ERROR_not_implemented = 1;  // declared, not yet backed
constexpr PK_ERROR_code_t PK_ERROR_null_tag = 2;         // tag 0 where an entity is needed
constexpr PK_ERROR_code_t PK_ERROR_bad_tag = 3;          // never issued in this session
constexpr PK_ERROR_code_t PK_ERROR_dead_tag = 4;         // the entity was deleted
constexpr PK_ERROR_code_t PK_ERROR_wrong_class =
    5;                                             // entity of another class than the routine takes
constexpr PK_ERROR_code_t PK_ERROR_null_arg = 6;   // a required pointer is null
constexpr PK_ERROR_code_t PK_ERROR_bad_value = 7;  // a count, index, token or number out of range
constexpr PK_ERROR_code_t PK_ERROR_no_geometry = 8;  // the entity has no geometry attached
constexpr PK_ERROR_code_t PK_ERROR_geom_attached =
    9;  // geometry still used by topology cannot be deleted
constexpr PK_ERROR_code_t PK_ERROR_rollback_off = 10;  // marks need rollback switched on
constexpr PK_ERROR_code_t PK_ERROR_file_not_found = 11;
constexpr PK_ERROR_code_t PK_ERROR_file_read_failed =
    12;  // unreadable, truncated or not a part file
constexpr PK_ERROR_code_t PK_ERROR_no_body_in_file = 13;  // read, but no solid or sheet in it
constexpr PK_ERROR_code_t PK_ERROR_file_write_failed = 14;
constexpr PK_ERROR_code_t PK_ERROR_bad_file_name = 15;     // empty, too long or with a NUL byte
constexpr PK_ERROR_code_t PK_ERROR_modeller_failure = 16;  // the modelling library failed or threw
constexpr PK_ERROR_code_t PK_ERROR_out_of_memory = 17;
constexpr PK_ERROR_code_t PK_ERROR_internal = 18;     // any other unexpected failure
constexpr PK_ERROR_code_t PK_ERROR_name_exists = 19;  // an attribute definition of that name exists
constexpr PK_ERROR_code_t PK_ERROR_bad_field = 20;    // attribute field index or field type
constexpr PK_ERROR_code_t PK_ERROR_owner_not_allowed =
    21;  // attribute owner class not in its definition
constexpr PK_ERROR_code_t PK_ERROR_not_on_geometry = 22;  // a point is not on the curve or surface
constexpr PK_ERROR_code_t PK_ERROR_not_in_body =
    23;  // entities of different bodies where one is needed

// Entity classes (PK_ENTITY_ask_class). Curves and surfaces answer their own class.
constexpr PK_CLASS_t PK_CLASS_vertex = 5001;
constexpr PK_CLASS_t PK_CLASS_edge = 5002;
constexpr PK_CLASS_t PK_CLASS_loop = 5003;
constexpr PK_CLASS_t PK_CLASS_face = 5004;
constexpr PK_CLASS_t PK_CLASS_shell = 5005;
constexpr PK_CLASS_t PK_CLASS_body = 5006;
constexpr PK_CLASS_t PK_CLASS_assembly = 5008;
constexpr PK_CLASS_t PK_CLASS_instance = 5009;
constexpr PK_CLASS_t PK_CLASS_fin = 5010;
constexpr PK_CLASS_t PK_CLASS_point = 5011;
constexpr PK_CLASS_t PK_CLASS_transf = 5012;
constexpr PK_CLASS_t PK_CLASS_attdef = 5013;
constexpr PK_CLASS_t PK_CLASS_attrib = 5014;
constexpr PK_CLASS_t PK_CLASS_partition = 5015;
constexpr PK_CLASS_t PK_CLASS_pmark = 5016;
constexpr PK_CLASS_t PK_CLASS_list = 5017;

constexpr PK_CLASS_t PK_CLASS_line = 3001;
constexpr PK_CLASS_t PK_CLASS_circle = 3002;
constexpr PK_CLASS_t PK_CLASS_ellipse = 3003;
constexpr PK_CLASS_t PK_CLASS_icurve = 3004;  // offset or other procedural curve
constexpr PK_CLASS_t PK_CLASS_bcurve = 3005;  // B-spline and Bezier curves
constexpr PK_CLASS_t PK_CLASS_spcurve = 3006;
constexpr PK_CLASS_t PK_CLASS_fcurve = 3007;  // reserved
constexpr PK_CLASS_t PK_CLASS_ocurve = 3008;  // any other analytic curve (parabola, hyperbola)
constexpr PK_CLASS_t PK_CLASS_trcurve = 3009;

constexpr PK_CLASS_t PK_CLASS_plane = 4001;
constexpr PK_CLASS_t PK_CLASS_cyl = 4002;
constexpr PK_CLASS_t PK_CLASS_cone = 4003;
constexpr PK_CLASS_t PK_CLASS_sphere = 4004;
constexpr PK_CLASS_t PK_CLASS_torus = 4005;
constexpr PK_CLASS_t PK_CLASS_bsurf = 4006;
constexpr PK_CLASS_t PK_CLASS_offset = 4007;
constexpr PK_CLASS_t PK_CLASS_swept = 4008;  // surface of linear extrusion
constexpr PK_CLASS_t PK_CLASS_spun = 4009;   // surface of revolution
constexpr PK_CLASS_t PK_CLASS_osurf = 4010;  // any other surface

// Body types (PK_BODY_ask_type, ENBYTY).
constexpr PK_TOKEN_t PK_BODY_type_sheet = 5602;
constexpr PK_TOKEN_t PK_BODY_type_solid = 5603;
constexpr PK_TOKEN_t PK_BODY_type_wire = 5604;
constexpr PK_TOKEN_t PK_BODY_type_acorn = 5605;
constexpr PK_TOKEN_t PK_BODY_type_general = 5606;

// Loop types (PK_LOOP_ask_type). Outer and winding loops both count as outer.
constexpr PK_TOKEN_t PK_LOOP_type_vertex = 5401;  // no fins: a cone apex or a sphere pole
constexpr PK_TOKEN_t PK_LOOP_type_outer = 5402;
constexpr PK_TOKEN_t PK_LOOP_type_winding = 5403;  // goes once round a periodic surface
constexpr PK_TOKEN_t PK_LOOP_type_inner = 5404;

// Edge closure (first field of PK_EDGE_ask_type's record).
constexpr PK_TOKEN_t PK_EDGE_closure_open = 3650;
constexpr PK_TOKEN_t PK_EDGE_closure_closed =
    3651;  // starts and ends at one place (ring or closed at a vertex)

// Edge fin arrangement (second field of PK_EDGE_ask_type's record).
constexpr PK_TOKEN_t PK_EDGE_fins_none = 3660;      // wire edge
constexpr PK_TOKEN_t PK_EDGE_fins_laminar = 3661;   // one fin: sheet boundary
constexpr PK_TOKEN_t PK_EDGE_fins_manifold = 3662;  // two fins
constexpr PK_TOKEN_t PK_EDGE_fins_general = 3663;   // more than two

// Point containment (PK_BODY_contains_vector).
constexpr PK_TOKEN_t PK_enclosure_inside = 5701;
constexpr PK_TOKEN_t PK_enclosure_outside = 5702;
constexpr PK_TOKEN_t PK_enclosure_on = 5703;

// Attribute definitions.
constexpr PK_TOKEN_t PK_ATTRIB_class_01 = 5801;
constexpr PK_TOKEN_t PK_ATTRIB_class_06 = 5806;
constexpr PK_TOKEN_t PK_ATTRIB_class_07 = 5807;
constexpr PK_TOKEN_t PK_ATTRIB_field_integer = 5901;
constexpr PK_TOKEN_t PK_ATTRIB_field_real = 5902;
constexpr PK_TOKEN_t PK_ATTRIB_field_string = 5903;

// Range results (PK_TOPOL_range_vector, PK_GEOM_range_vector).
constexpr PK_TOKEN_t PK_range_result_found = 18270;
constexpr PK_TOKEN_t PK_range_result_not_found = 18271;

// Mass property selectors (PK_TOPOL_eval_mass_props, MASSPR).
constexpr PK_TOKEN_t PK_mass_mass = 14002;    // amount and mass only
constexpr PK_TOKEN_t PK_mass_c_of_g = 14003;  // and the centre of gravity
constexpr PK_TOKEN_t PK_mass_m_of_i = 14004;  // and the moments of inertia about the centre
constexpr PK_TOKEN_t PK_mass_periphery_no = 14005;
constexpr PK_TOKEN_t PK_mass_periphery_yes = 14006;
constexpr PK_TOKEN_t PK_mass_bound_no = 14007;

// Body check: fault states and selectors (PK_BODY_check).
constexpr PK_TOKEN_t PK_check_state_ok = 13800;
constexpr PK_TOKEN_t PK_check_state_edge_fault =
    13823;  // tolerance or parameterisation fault, repairable
constexpr PK_TOKEN_t PK_check_state_face_fault = 13824;
constexpr PK_TOKEN_t PK_check_state_shell_fault = 13825;
constexpr PK_TOKEN_t PK_check_state_other = 13899;
constexpr PK_TOKEN_t PK_check_selector_first = 18280;
constexpr PK_TOKEN_t PK_check_selector_last = 18369;

// How a face deletion closes the openings it leaves (PK_FACE_delete).
constexpr PK_TOKEN_t PK_FACE_heal_cover = 18080;  // a new face, without geometry, on each
constexpr PK_TOKEN_t PK_FACE_heal_grow = 18084;   // the neighbouring faces grow over them

// Local checks of the faces a modelling operation changed, asked for in its options.
constexpr PK_TOKEN_t PK_local_check_no = 18340;
constexpr PK_TOKEN_t PK_local_check_yes = 18341;
// Outcome of the local check of a face deletion, one per resulting body.
constexpr PK_TOKEN_t PK_local_check_failed = 18100;  // a changed face or edge is not valid
constexpr PK_TOKEN_t PK_local_check_ok = 18101;
constexpr PK_TOKEN_t PK_local_check_not_done = 18102;
constexpr PK_TOKEN_t PK_local_check_open = 18103;  // a solid left open or inside out
// Outcome of blend deletion and surface replacement.
constexpr PK_TOKEN_t PK_local_status_ok = 21450;
constexpr PK_TOKEN_t PK_local_status_not_checked = 21451;
constexpr PK_TOKEN_t PK_local_status_failed = 21452;

typedef struct PK_VECTOR_s {
  double coord[3];
} PK_VECTOR_t;
typedef PK_VECTOR_t PK_VECTOR1_t;  // unit length

typedef struct PK_INTERVAL_s {
  double value[2];  // low, high
} PK_INTERVAL_t;

typedef struct PK_UV_s {
  double param[2];
} PK_UV_t;

typedef struct PK_UVBOX_s {
  double param[4];  // u low, v low, u high, v high
} PK_UVBOX_t;

typedef struct PK_BOX_s {
  double coord[6];  // low x, y, z, high x, y, z
} PK_BOX_t;

// Frames of analytic geometry; the reference direction is the start of the parameter.
typedef struct PK_AXIS1_sf_s {
  PK_VECTOR_t location;
  PK_VECTOR1_t axis;
} PK_AXIS1_sf_t;

typedef struct PK_AXIS2_sf_s {
  PK_VECTOR_t location;
  PK_VECTOR1_t axis;
  PK_VECTOR1_t ref_direction;
} PK_AXIS2_sf_t;

// How an entity came out of a change: one record per product.
constexpr PK_TOKEN_t PK_TOPOL_track_create = 9500;
constexpr PK_TOKEN_t PK_TOPOL_track_delete = 9501;
constexpr PK_TOKEN_t PK_TOPOL_track_modify = 9502;
constexpr PK_TOKEN_t PK_TOPOL_track_split = 9503;
constexpr PK_TOKEN_t PK_TOPOL_track_merge = 9504;

typedef struct PK_TOPOL_track_record_s {
  PK_TOKEN_t track;
  int n_original_topols;
  PK_TOPOL_t* original_topols;
  int n_product_topols;
  PK_TOPOL_t* product_topols;
} PK_TOPOL_track_record_t;

typedef struct PK_TOPOL_track_r_s {
  int n_track_records = 0;
  PK_TOPOL_track_record_t* track_records = nullptr;
} PK_TOPOL_track_r_t;
