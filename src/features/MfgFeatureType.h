// The numbers of the feature model: feature classes, producing modules, relations and the
// classifying values the features carry. Hosts store and compare these numbers, so every value
// is fixed; each enumeration is 32 bits wide and accepts any int a host passes (unknown values
// are refused where they matter, never undefined).
#pragma once

// What every feature's GetType returns.
enum MfgFeatureType : int {
  MFG_FEATURE = 0,  // the bare base; no object of it is made
  MFG_HOLE_FEATURE = 1,
  MFG_HOLE_CHAIN = 2,
  MFG_MILLING_FEATURE = 3,
  MFG_POCKET_FEATURE = 4,
  MFG_SLOT_FEATURE = 5,
  MFG_MCVOL_FEATURE = 6,  // cavity volume
  MFG_BOSS_FEATURE = 7,
  MFG_FILLET_FEATURE = 8,
  MFG_COMPOUND_HOLE_FEATURE = 9,
  MFG_COUNTER_BORE_HOLE = 10,
  MFG_COUNTER_DRILL_HOLE = 11,
  MFG_COUNTER_SUNK_HOLE = 12,
  MFG_SIMPLE_HOLE = 13,
  MFG_TAPER_HOLE = 14,
  MFG_USER_DEFINED_COMPOUND_HOLE = 15,
  MFG_TURN_FEATURE = 16,
  MFG_ELEMENTARY_FEATURE = 17,
  MFG_INTERNAL_ELEMENT = 18,
  MFG_EXTERNAL_ELEMENT = 19,
  MFG_END_PROFILE_FEATURE = 20,
  MFG_INTERNAL_END_PROFILE_FEATURE = 21,
  MFG_EXTERNAL_END_PROFILE_FEATURE = 22,
  MFG_GROOVE_FEATURE = 23,
  MFG_STEPPED_GROOVE_FEATURE = 24,
  MFG_GROOVE_PROFILE_FEATURE = 25,
  MFG_UNIFORM_GROOVE_CLUSTER = 26,
  MFG_SWEEP_FEATURE = 27,
  MFG_TURN_BLOCK_FEATURE = 28,
  MFG_LEFT_FACE_FEATURE = 29,
  MFG_RIGHT_FACE_FEATURE = 30,
  MFG_USER_TURN_PROFILE_FEATURE = 31,
  MFG_LOCK_SEAT_FEATURE = 32,
  MFG_SPHERICAL_SEAT_FEATURE = 33,
  MFG_USER_FEATURE = 34,
  MFG_LINEAR_PATTERN_FEATURE = 35,
  MFG_RECTANGULAR_PATTERN_FEATURE = 36,
  MFG_CIRCULAR_PATTERN_FEATURE = 37
};

// The recogniser module that produced a feature.
enum MfgModuleName : int {
  MFG_MODULE_HOLE = 0,     // hole and compound-hole mappers
  MFG_MODULE_CORE = 1,     // core pockets, and milling features of mill-turn parts
  MFG_MODULE_POCKET = 2,   // pocket and cavity-volume recognisers
  MFG_MODULE_UNUSED = 3,   // never set by the library
  MFG_MODULE_TURN = 4,     // turning features
  MFG_MODULE_USER = 5,     // user-defined features
  MFG_MODULE_PATTERN = 6,  // pattern features
  MFG_MODULE_NOT_SET = 7   // default of a new feature
};

// Stored with each parent link; the feature model only raises 1 to 2.
enum MfgInteractionType : int {
  MFG_INTERACTION_0 = 0,
  MFG_INTERACTION_1 = 1,
  MFG_INTERACTION_2 = 2
};

// Which relations the related-feature walk follows; any other value means both.
enum MfgParentChildOption : int {
  MFG_PARENTS_AND_CHILDREN = 0,
  MFG_PARENTS_ONLY = 1,
  MFG_CHILDREN_ONLY = 2
};

enum MfgFeatureEndType : int {
  MFG_END_NOT_SET = 0,
  MFG_END_BLIND = 1,
  MFG_END_DOUBLE_BLIND = 2,  // closed at both ends
  MFG_END_THROUGH = 3,
  MFG_END_HOLE_MIXED = 4  // only from hole segments: the recogniser's mixed end
};

enum MfgFeatureVolumeType : int {
  MFG_VOLUME_NOT_SET = 0,
  MFG_VOLUME_DEPRESSION = 1,
  MFG_VOLUME_PROTRUSION = 2
};

enum MfgFeatureLocationType : int {
  MFG_LOCATION_NOT_SET = 0,
  MFG_LOCATION_EXTERNAL = 1,
  MFG_LOCATION_INTERNAL = 2,
  MFG_LOCATION_LEFT_END_FACE = 3,
  MFG_LOCATION_RIGHT_END_FACE = 4
};

// Milling features: 2 is a new feature's value; the parameteriser stores 0, 1 or 3.
enum MfgFeatureSweepType : int {
  MFG_SWEEP_LINEAR = 0,
  MFG_SWEEP_CURVED_PATH = 1,
  MFG_SWEEP_NOT_SET = 2,
  MFG_SWEEP_GENERAL_WALLS = 3
};

// Sweep features: 2/0 for a depression with one / several faces, 3/5 for a protrusion.
enum MfgSweepFeatureType : int {
  MFG_SWEEP_FEATURE_DEPRESSION = 0,
  MFG_SWEEP_FEATURE_DEPRESSION_ONE_FACE = 2,
  MFG_SWEEP_FEATURE_PROTRUSION_ONE_FACE = 3,
  MFG_SWEEP_FEATURE_PROTRUSION = 5
};

enum MfgShapeType : int {
  MFG_SHAPE_NONE = 0,
  MFG_SHAPE_RECTANGLE = 1,
  MFG_SHAPE_CIRCLE = 2,
  MFG_SHAPE_OBROUND = 3,
  MFG_SHAPE_TEE = 4,
  MFG_SHAPE_U = 5,
  MFG_SHAPE_IRREGULAR = 6
};

enum MfgTurnFeatureLocationType : int {
  MFG_TURN_LOCATION_NOT_SET = 0,
  MFG_TURN_LOCATION_EXTERNAL = 1,
  MFG_TURN_LOCATION_INTERNAL = 2,
  MFG_TURN_LOCATION_LEFT_FACE = 3,
  MFG_TURN_LOCATION_RIGHT_FACE = 4,
  MFG_TURN_LOCATION_EXTERNAL_LEFT = 5,
  MFG_TURN_LOCATION_EXTERNAL_RIGHT = 6,
  MFG_TURN_LOCATION_INTERNAL_LEFT = 7,
  MFG_TURN_LOCATION_INTERNAL_RIGHT = 8
};

// Shape class of a turning feature, as the turn feature mapper sets it (0 to 4 on grooves).
enum MfgTurnFeatureType : int {
  MFG_TURN_FEATURE_TYPE_0 = 0,
  MFG_TURN_FEATURE_TYPE_1 = 1,
  MFG_TURN_FEATURE_TYPE_2 = 2,
  MFG_TURN_FEATURE_TYPE_3 = 3,
  MFG_TURN_FEATURE_TYPE_4 = 4
};

// Kind of groove; the turn feature mapper stores 1 to 6, a new groove holds 0.
enum MfgGrooveType : int {
  MFG_GROOVE_NOT_SET = 0,
  MFG_GROOVE_TYPE_1 = 1,
  MFG_GROOVE_TYPE_2 = 2,
  MFG_GROOVE_TYPE_3 = 3,
  MFG_GROOVE_TYPE_4 = 4,
  MFG_GROOVE_TYPE_5 = 5,
  MFG_GROOVE_TYPE_6 = 6
};

enum MfgMillTurnLocation : int {
  MFG_MILLTURN_LOCATION_NOT_SET = 0,
  MFG_MILLTURN_AMONG_TURN_FEATURES = 1,
  MFG_MILLTURN_NO_TURN_FEATURES = 2
};

// How a milling feature's axis lies against the part's turning axis.
enum MfgMillTurnDirection : int {
  MFG_MILLTURN_DIRECTION_NOT_SET = 0,
  MFG_MILLTURN_PERPENDICULAR_APART = 1,
  MFG_MILLTURN_PERPENDICULAR_INTERSECTING = 2,
  MFG_MILLTURN_PARALLEL_APART = 3,
  MFG_MILLTURN_COAXIAL = 4,
  MFG_MILLTURN_OTHER_DIRECTION = 5
};

// The recogniser's chain type 1 to 10; 0 for anything else.
enum MfgHoleChainType : int {
  MFG_HOLE_CHAIN_NOT_SET = 0,
  MFG_HOLE_CHAIN_TYPE_1 = 1,
  MFG_HOLE_CHAIN_TYPE_2 = 2,
  MFG_HOLE_CHAIN_TYPE_3 = 3,
  MFG_HOLE_CHAIN_TYPE_4 = 4,
  MFG_HOLE_CHAIN_TYPE_5 = 5,
  MFG_HOLE_CHAIN_TYPE_6 = 6,
  MFG_HOLE_CHAIN_TYPE_7 = 7,
  MFG_HOLE_CHAIN_TYPE_8 = 8,
  MFG_HOLE_CHAIN_TYPE_9 = 9,
  MFG_HOLE_CHAIN_TYPE_10 = 10
};

// Surface of a hole segment: 3 and 4 are conical (draft angle), 5 and 6 toroidal (minor radius).
enum MfgHoleSurfaceType : int {
  MFG_HOLE_SURFACE_NOT_SET = 0,
  MFG_HOLE_SURFACE_CYLINDER = 1,
  MFG_HOLE_SURFACE_SPLINE_CYLINDER = 2,
  MFG_HOLE_SURFACE_CONE = 3,
  MFG_HOLE_SURFACE_SPLINE_CONE = 4,
  MFG_HOLE_SURFACE_TORUS = 5,
  MFG_HOLE_SURFACE_TOROIDAL = 6,  // spline torus, and the analytic sphere read as toroidal
  MFG_HOLE_SURFACE_SPLINE_SPHERE = 8
};

enum MfgFilletFeatureType : int { MFG_FILLET_NOT_SET = 0, MFG_FILLET = 1, MFG_CHAMFER = 2 };

enum MfgFilletGeomType : int {
  MFG_FILLET_GEOM_NOT_SET = 0,
  MFG_CONST_EDGE_FILLET = 1,
  MFG_VARIABLE_EDGE_FILLET = 2,
  MFG_VERTEX_FILLET = 3,
  MFG_EDGE_CHAMFER = 4,
  MFG_VERTEX_CHAMFER = 5
};

// 1 when a defining radius or angle is negative, 2 when none is.
enum MfgFilletAngleType : int {
  MFG_FILLET_ANGLE_NOT_SET = 0,
  MFG_FILLET_ANGLE_NEGATIVE = 1,
  MFG_FILLET_ANGLE_NON_NEGATIVE = 2
};

enum MfgFilletTopolType : int {
  MFG_FILLET_TOPOL_NOT_SET = 0,
  MFG_FILLET_TOPOL_EDGE = 1,
  MFG_FILLET_TOPOL_VERTEX = 2
};
