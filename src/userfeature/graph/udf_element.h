#pragma once

// The elements of a face-adjacency graph: a node is a face, an arc an adjacency of two faces
// (a run of edges they share, or a crossing at a vertex of four edges), a coarc one side of
// an arc seen from one of its two faces. Each is a small handle (an entity handle and a
// pointer to an information record with the values computed from the model); copies share
// the record, and a handle never frees it: the graph holding the element does (udf_graph).
// A handle without a record answers 0, a zero vector or a zero position. Lengths in metres,
// angles in radians.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

// Surface-type codes of a node.
enum udf_surface_code {
  udf_surface_plane = 0,
  udf_surface_cone = 1,
  udf_surface_cylinder = 2,
  udf_surface_torus = 3,
  udf_surface_sphere = 4,
  udf_surface_other = 5,
  udf_surface_none = 6,
};

struct udf_node_info {
  // Convex and concave edges less redundant ones, inner loops, convexity transitions round
  // the outer loop, outer loops, chains of concave vertices.
  int dts1 = -1, dts2 = -1, dts3 = -1, dts4 = -1, dts5 = -1, dts6 = -1;
  int surface_type = -1;
  // A plane's outward normal and a point on it; a cone's, cylinder's or torus's axis
  // (reversed with the face) and a point on it; zero for other surfaces.
  FRUnitVector axis_direction;
  FRPosition axis_point;
  // Cones and cylinders: 1 when the face looks away from its axis (a boss), -1 towards it
  // (a hole); 0 otherwise.
  int volume_sense = 0;
};

struct udf_coarc_info {
  int inner_loop = -1;
  int convexity_transition = -1;
  // The coedge of another face facing this one from the opposite side; empty when none or
  // on an inner loop.
  MOD_COEDGE opposite_coedge;
};

struct udf_arc_info {
  // 0 convex, 1 concave, 2 smooth convex, 3 smooth concave, 4 smooth flat, 5 other.
  int convexity = -1;
  int is_angle_constant = 0;
  // Dihedral angle: 0 for tangent faces, pi/2 for perpendicular ones.
  double angle = -1.0;
  int is_analytic = 0;
  // Angle between the two faces' axes taken as lines, in [0, pi/2].
  double analytic_angle = -1.0;
  int curve_type = -1;
  FRUnitVector direction;
  // Ends of the run of edges the arc stands for, and the middle of its first coedge.
  FRPosition run_start, run_end, mid_point;
};

class udf_node {
 public:
  udf_node() = default;
  explicit udf_node(const MOD_FACE& face) : m_face(face) {}
  // Used by the text reader: a node without a face.
  explicit udf_node(udf_node_info* info) : m_info(info) {}

  // Makes the record when there is none, then computes every value into it.
  void compute_info();

  int dts1() const { return m_info ? m_info->dts1 : 0; }
  int dts2() const { return m_info ? m_info->dts2 : 0; }
  int dts3() const { return m_info ? m_info->dts3 : 0; }
  int dts4() const { return m_info ? m_info->dts4 : 0; }
  int dts5() const { return m_info ? m_info->dts5 : 0; }
  int dts6() const { return m_info ? m_info->dts6 : 0; }
  int surface_type() const { return m_info ? m_info->surface_type : 0; }
  int volume_sense() const { return m_info ? m_info->volume_sense : 0; }
  FRUnitVector axis_direction() const { return m_info ? m_info->axis_direction : FRUnitVector(); }
  FRPosition axis_point() const { return m_info ? m_info->axis_point : FRPosition(); }
  MOD_FACE face() const { return m_face; }
  udf_node_info* info() const { return m_info; }

  bool operator==(const udf_node& o) const { return m_info == o.m_info; }
  bool operator!=(const udf_node& o) const { return m_info != o.m_info; }

 private:
  MOD_FACE m_face;
  udf_node_info* m_info = nullptr;
};

// The axis of a face as a node describes it (see udf_node_info): 1 when the face has one.
int udf_face_axis(const MOD_FACE& face, FRUnitVector& direction, FRPosition& point);

class udf_coarc {
 public:
  udf_coarc() = default;
  udf_coarc(const MOD_COEDGE& coedge, const udf_node& node) : m_coedge(coedge), m_node(node) {}

  // Makes the record when there is none, then fills it; recompute_info refills an existing
  // record only.
  void compute_info();
  void recompute_info();

  MOD_COEDGE coedge() const { return m_coedge; }
  udf_node node() const { return m_node; }
  int inner_loop() const { return m_info ? m_info->inner_loop : 0; }
  int convexity_transition() const { return m_info ? m_info->convexity_transition : 0; }
  MOD_COEDGE opposite_coedge() const { return m_info ? m_info->opposite_coedge : MOD_COEDGE(); }
  udf_coarc_info* info() const { return m_info; }

  bool operator==(const udf_coarc& o) const { return m_info == o.m_info; }
  bool operator!=(const udf_coarc& o) const { return m_info != o.m_info; }

 private:
  void fill();

  MOD_COEDGE m_coedge;
  udf_node m_node;
  udf_coarc_info* m_info = nullptr;
};

class udf_arc {
 public:
  udf_arc() = default;
  // coarc0 = (coedge, first), coarc1 = (the coedge's partner, second).
  udf_arc(const MOD_COEDGE& coedge, const udf_node& first, const udf_node& second);
  udf_arc(const MOD_COEDGE& coedge0, const MOD_COEDGE& coedge1, const udf_node& first,
          const udf_node& second)
      : m_coarc0(coedge0, first), m_coarc1(coedge1, second) {}
  // Used by the text reader: an arc without coarcs.
  explicit udf_arc(udf_arc_info* info) : m_info(info) {}

  // Fills the arc's record (made when there is none) and both coarcs' records.
  void compute_info();
  void recompute_coarc_infos();

  int convexity() const { return m_info ? m_info->convexity : 0; }
  // 2 convex (classes 0, 2, 5), 1 concave (1, 3, 6), else 0.
  int convexity_sign() const;
  int curve_type() const { return m_info ? m_info->curve_type : 0; }
  double angle() const { return m_info ? m_info->angle : 0.0; }
  int is_angle_constant() const { return m_info ? m_info->is_angle_constant : 0; }
  double analytic_angle() const { return m_info ? m_info->analytic_angle : 0.0; }
  int is_analytic() const { return m_info ? m_info->is_analytic : 0; }
  FRUnitVector direction() const { return m_info ? m_info->direction : FRUnitVector(); }
  FRPosition run_start() const { return m_info ? m_info->run_start : FRPosition(); }
  FRPosition run_end() const { return m_info ? m_info->run_end : FRPosition(); }
  FRPosition mid_point() const { return m_info ? m_info->mid_point : FRPosition(); }
  const udf_coarc& coarc0() const { return m_coarc0; }
  const udf_coarc& coarc1() const { return m_coarc1; }
  // coarc0 when its node is n, otherwise coarc1.
  const udf_coarc& coarc_at(const udf_node& n) const {
    return m_coarc0.node() == n ? m_coarc0 : m_coarc1;
  }
  // The record, through which the graph builder overwrites the convexity.
  udf_arc_info* info() const { return m_info; }

  bool operator==(const udf_arc& o) const { return m_info == o.m_info; }
  bool operator!=(const udf_arc& o) const { return m_info != o.m_info; }

 private:
  udf_coarc m_coarc0, m_coarc1;
  udf_arc_info* m_info = nullptr;
};
