#pragma once

// Enumerations of the modeler interface shared by its three layers.

// Simplified surface type of a face or kernel surface.
enum MILSurfaceType {
  MIL_SURFACE_PLANE = 0,
  MIL_SURFACE_CONE = 1,  // cone or cylinder
  MIL_SURFACE_SPHERE = 2,
  MIL_SURFACE_TORUS = 3,
  MIL_SURFACE_OTHER = 4,    // not analytic, and no simpler type known
  MIL_SURFACE_EXTRUDE = 5,  // from a simplified record only
  MIL_SURFACE_REVOLVE = 6,  // from a simplified record only
  MIL_SURFACE_UNKNOWN = 7,  // the type could not be read
};

// The entity interface's surface type (ConvertMilSurfType).
enum mil_surf_type {
  mil_surf_plane = 0,
  mil_surf_cone = 1,
  mil_surf_sphere = 2,
  mil_surf_torus = 3,
  mil_surf_other = 4,
  mil_surf_unknown = 5,
};

// Curve kind from the kernel's curve type.
enum MILCurveType {
  MIL_CURVE_LINE = 0,
  MIL_CURVE_CIRCLE = 1,
  MIL_CURVE_ELLIPSE = 2,
  MIL_CURVE_KERNEL_3004 = 3,
  MIL_CURVE_BCURVE = 4,  // kernel type 3005
  MIL_CURVE_KERNEL_3006 = 5,
  MIL_CURVE_KERNEL_3008 = 6,
  MIL_CURVE_TRIMMED = 7,  // trimmed curve on a basis of none of the kinds above
  MIL_CURVE_NONE = 8,
};

// The entity interface's curve kind (ConvertMilCurveType): the same numbers, 8 for anything
// else.
enum mil_curve_type {
  mil_curve_line = 0,
  mil_curve_circle = 1,
  mil_curve_ellipse = 2,
  mil_curve_kernel_3004 = 3,
  mil_curve_bcurve = 4,
  mil_curve_kernel_3006 = 5,
  mil_curve_kernel_3008 = 6,
  mil_curve_trimmed = 7,
  mil_curve_none = 8,
};

// How the two faces of an edge meet. The angle reported with a class is the right-handed
// rotation about the coedge tangent that turns the coedge's face normal into the partner
// face's normal.
enum MILEdgeAngleType {
  MIL_EDGE_CONVEX = 0,
  MIL_EDGE_CONCAVE = 1,
  MIL_EDGE_SMOOTH_CONVEX = 2,
  MIL_EDGE_SMOOTH_CONCAVE = 3,
  MIL_EDGE_SMOOTH_FLAT = 4,
  MIL_EDGE_KNIFE_CONVEX = 5,
  MIL_EDGE_KNIFE_CONCAVE = 6,
  MIL_EDGE_KNIFE_FLAT = 7,
  MIL_EDGE_UNDETERMINED = 8,
};
// The entity interface carries the class unchanged.
using mil_ed_convexity = MILEdgeAngleType;

// The one grouping of edge classes every caller uses: 0, 2 and 5 are convex, 1, 3 and 6
// concave, 2 to 4 smooth.
inline bool MILIsConvexEdgeClass(int c) {
  return c == MIL_EDGE_CONVEX || c == MIL_EDGE_SMOOTH_CONVEX || c == MIL_EDGE_KNIFE_CONVEX;
}
inline bool MILIsConcaveEdgeClass(int c) {
  return c == MIL_EDGE_CONCAVE || c == MIL_EDGE_SMOOTH_CONCAVE || c == MIL_EDGE_KNIFE_CONCAVE;
}
inline bool MILIsSmoothEdgeClass(int c) {
  return c >= MIL_EDGE_SMOOTH_CONVEX && c <= MIL_EDGE_SMOOTH_FLAT;
}

// Vertex class from the middle classes of the edges meeting there. Values 2 and 3 exist
// in the enumeration but are never produced.
enum MILVertexAngleType {
  MIL_VERTEX_CONVEX = 0,
  MIL_VERTEX_CONCAVE = 1,
  MIL_VERTEX_UNDETERMINED = 4,
};
using mil_vertex_convexity = MILVertexAngleType;

// Entity class of MOD_ENT::GetType.
enum mod_ent_identity {
  mod_ent_other = 0,
  mod_ent_body = 1,
  mod_ent_face = 2,
  mod_ent_loop = 3,
  mod_ent_fin = 4,  // kernel class 5010
  mod_ent_class_2003 = 5,
  mod_ent_edge = 6,
  mod_ent_vertex = 7,
  mod_ent_assembly = 8,
};

// Position of a point against a body.
enum mil_point_containment {
  mil_point_inside = 0,
  mil_point_outside = 1,
  mil_point_on_boundary = 2,
  mil_point_unknown = 3,
};

// Numbered modeler switches (mil_set_control_state).
enum MIL_CONTROL_TYPE {
  MIL_CONTROL_RELAX_BODY_CHECK = 0,
  MIL_CONTROL_RELAX_RESNOR = 1,
  MIL_CONTROL_ALLOW_SIM_GEOMETRY = 2,
  MIL_CONTROL_BODY_SENSE = 3,
};

// Parameter direction of an isoparametric curve.
enum MIL_PARAM_ENUM {
  MIL_PARAM_U = 0,
  MIL_PARAM_V = 1,
};
