/*
 * Tests pairs of nodes, arcs or coarcs of a face-adjacency graph for geometric and topological
 * relations. Each compute reads the elements behind its two references and returns 1 with a value,
 * or 0 when the relation does not apply. Several coarc relations always return 1 and put their
 * answer in the value, so callers must look at both. The clone methods share one copying helper,
 * and the tests share helpers for common vertices and for directions oriented by an arc's side.
 */
#include "userfeature/graph/udf_relations.h"

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"

namespace {

// The copy is made as the concrete type C, so members such as expected_sense come along, and is
// handed out as a pointer to Base that the caller owns.
template <class C, class Base>
std::unique_ptr<Base> CopyOf(const C& c) {
  return std::make_unique<C>(c);
}

// 1 when the edges have a vertex in common (the same vertex entity).
int EdgesShareVertex(const MOD_EDGE& a, const MOD_EDGE& b) {
  if (a.data() == 0 || b.data() == 0) return 0;
  const int va[2] = {a.start_vertex().data(), a.end_vertex().data()};
  const int vb[2] = {b.start_vertex().data(), b.end_vertex().data()};
  for (int i : va) {
    for (int j : vb) {
      // A vertex tag of 0 means no vertex and must not match: without the test, two edges that
      // both lack vertices would compare 0 with 0 and seem to touch.
      if (i != 0 && i == j) return 1;
    }
  }
  return 0;
}

// The direction of the side's arc, reversed on the arc's second side.
FRVector OrientedDirection(const UdfCoarcKey& c) {
  // The arc stores one direction for both of its sides, taken as that of coarc0. With direction
  // (1, 0, 0), coarc0 gives (1, 0, 0) and the other side (-1, 0, 0).
  const udf_arc arc = udf_element_of(c.arc);
  const FRVector d = arc.direction();
  return udf_element_of(c) == arc.coarc0() ? d : -d;
}

}  // namespace

std::unique_ptr<udf_relation<udf_node>> udf_coaxial::clone() const {
  return CopyOf<udf_coaxial, udf_relation<udf_node>>(*this);
}
std::unique_ptr<udf_relation<udf_node>> udf_codefined::clone() const {
  return CopyOf<udf_codefined, udf_relation<udf_node>>(*this);
}
std::unique_ptr<udf_relation<udf_arc>> udf_parallel_edge::clone() const {
  return CopyOf<udf_parallel_edge, udf_relation<udf_arc>>(*this);
}
std::unique_ptr<udf_relation<udf_arc>> udf_common_vertex::clone() const {
  return CopyOf<udf_common_vertex, udf_relation<udf_arc>>(*this);
}
std::unique_ptr<udf_relation<udf_arc>> udf_scribe_edge::clone() const {
  return CopyOf<udf_scribe_edge, udf_relation<udf_arc>>(*this);
}
std::unique_ptr<udf_relation<udf_coarc>> udf_common_vertex2::clone() const {
  return CopyOf<udf_common_vertex2, udf_relation<udf_coarc>>(*this);
}
std::unique_ptr<udf_relation<udf_coarc>> udf_opposite_edge::clone() const {
  return CopyOf<udf_opposite_edge, udf_relation<udf_coarc>>(*this);
}
std::unique_ptr<udf_relation<udf_coarc>> udf_coedge_direction::clone() const {
  return CopyOf<udf_coedge_direction, udf_relation<udf_coarc>>(*this);
}
std::unique_ptr<udf_relation<udf_coarc>> udf_normal_direction::clone() const {
  return CopyOf<udf_normal_direction, udf_relation<udf_coarc>>(*this);
}

// Any two planar faces return 1, whatever their angle; how far they are from parallel is left to
// the value.
int udf_coaxial::compute(ref f1, ref f2, double& value) const {
  const udf_node n1 = udf_element_of(f1);
  const udf_node n2 = udf_element_of(f2);
  if (n1.surface_type() != n2.surface_type() || n1.surface_type() != udf_surface_plane) return 0;
  value = udf_axis_angle(n1.axis_direction(), n2.axis_direction());
  return 1;
}

int udf_codefined::compute(ref f1, ref f2, double& value) const {
  const udf_node n1 = udf_element_of(f1);
  const udf_node n2 = udf_element_of(f2);
  const int code = n1.surface_type();
  if (code != n2.surface_type()) return 0;
  if (code != udf_surface_plane && code != udf_surface_cone) return 0;
  const FRUnitVector d1 = n1.axis_direction();
  const FRUnitVector d2 = n2.axis_direction();
  if (parallel(d1, d2) == 0) return 0;
  const FRPosition p1 = n1.axis_point();
  const FRPosition p2 = n2.axis_point();
  // Equal points have no direction between them to normalise, and with parallel axes they already
  // settle the matter.
  if (!(p1 == p2)) {
    // Planes with normal (0, 0, 1) through (0, 0, 0) and (3, 4, 0) give (-0.6, -0.8, 0),
    // perpendicular to the normal, so they coincide. Cones on that axis at (0, 0, 0) and (0, 0, 5)
    // give (0, 0, -1), parallel to it, so they share the line.
    const FRUnitVector across = (p1 - p2).normalize();
    // Cones share their axis line; planes coincide.
    if (code == udf_surface_cone ? parallel(across, d1) == 0 : perpendicular(across, d1) == 0) {
      return 0;
    }
  }
  value = 0.0;
  return 1;
}

int udf_parallel_edge::compute(ref a1, ref a2, double& value) const {
  if (!udf_arcs_share_node(a1, a2)) return 0;
  const udf_arc x = udf_element_of(a1);
  const udf_arc y = udf_element_of(a2);
  if (x.curve_type() != y.curve_type() || x.curve_type() != mil_curve_line) return 0;
  value = udf_axis_angle(x.direction(), y.direction());
  return 1;
}

int udf_common_vertex::compute(ref a1, ref a2, int& value) const {
  if (!EdgesShareVertex(udf_element_of(a1).coarc0().coedge().edge(),
                        udf_element_of(a2).coarc0().coedge().edge())) {
    return 0;
  }
  value = 1;
  return 1;
}

int udf_scribe_edge::compute(ref a1, ref a2, int& value) const {
  const udf_arc x = udf_element_of(a1);
  const udf_arc y = udf_element_of(a2);
  const FRVector d = x.direction();
  const FRPosition m = x.mid_point();
  const FRPosition s1 = x.run_start(), e1 = x.run_end();
  const FRPosition s2 = y.run_start(), e2 = y.run_end();
  // A run point at a1's middle normalises to the null vector, which crosses nothing: the
  // tests below then decide on the other point.
  const FRVector u = normalise(s2 - m);
  const FRVector w = normalise(e2 - m);
  // The cross products point the same way when a2's ends lie on opposite sides of a1's line. With
  // m at the origin, d = (1, 0, 0), s2 = (0, -1, 0) and e2 = (0, 1, 0), both are (0, 0, 1) and
  // their dot product is 1; with both ends on one side it is negative.
  const FRVector c1 = u * d;
  const FRVector c2 = d * w;
  bool holds = (c1 % c2) > 0.0;
  // A vanishing c1 means that a2 starts on a1's line. That counts unless the point is an end of
  // a1, where the two arcs merely meet.
  if (!holds && c1.len() < FR_RESABS && !(s2 == s1) && !(s2 == e1)) holds = true;
  if (!holds && c2.len() < FR_RESABS && !(e2 == s1) && !(e2 == e1)) holds = true;
  if (!holds) return 0;
  value = 1;
  return 1;
}

void udf_coarc_relation::write_coarc_record(std::FILE* f, const char* name, bool withNodes) const {
  udf_write_relation_head(f, id(), name);
  udf_write_parent_line(f, 1, udf_id_of(m_parent1.arc));
  if (withNodes) udf_write_parent_line(f, 1, udf_id_of(m_parent1.node));
  udf_write_parent_line(f, 2, udf_id_of(m_parent2.arc));
  if (withNodes) udf_write_parent_line(f, 2, udf_id_of(m_parent2.node));
  udf_write_relation_tail(f, m_value, m_level, m_tol);
}

int udf_common_vertex2::compute(ref c1, ref c2, int& value) const {
  if (!EdgesShareVertex(udf_element_of(c1).coedge().edge(), udf_element_of(c2).coedge().edge())) {
    return 0;
  }
  value = 1;
  return 1;
}

int udf_opposite_edge::compute(ref c1, ref c2, int& value) const {
  const int opposite = udf_element_of(c1).opposite_coedge().data();
  // A coedge without an opposite has tag 0 and gives 0, even if c2's coedge tag is 0 too.
  value = opposite != 0 && opposite == udf_element_of(c2).coedge().data() ? 1 : 0;
  return 1;
}

int udf_coedge_direction::compute(ref c1, ref c2, int& value) const {
  // A dot product of exactly 0 counts as the opposite sense: perpendicular directions give t = 0,
  // so the value is 1 only when expected_sense is 0.
  const int t = (OrientedDirection(c1) % OrientedDirection(c2)) > 0.0 ? 1 : 0;
  value = t == expected_sense ? 1 : 0;
  return 1;
}

int udf_normal_direction::compute(ref c1, ref c2, int& value) const {
  const FRVector axis = udf_element_of(c2.node).axis_direction();
  const int t = (OrientedDirection(c1) % axis) > 0.0 ? 1 : 0;
  value = t == expected_sense ? 1 : 0;
  return 1;
}
