/*
 * Holds the parts of the attribute classes that are more than one-line accessors: cloning, the
 * tests of which arcs an angle attribute applies to, and the comparisons that differ from the
 * shared ones. evaluate calls applies and then clone, whereas match goes to compare without asking
 * applies.
 */
#include "userfeature/graph/udf_attributes.h"

namespace {

template <class C, class Base>
std::unique_ptr<Base> CloneOf(const C& c) {
  // The copy takes over value, level, tolerance and element. evaluate then overwrites the element
  // and the value, so a new attribute keeps its prototype's level and tolerance.
  return std::make_unique<C>(c);
}

}  // namespace

int udf_dts::compare(ref e, int level) const {
  const int x = value(e);
  // With a stored 3 and a face counting 5, levels 0 and 2 accept while 1 and 3 refuse. The
  // tolerance plays no part, and unlike the angle rule, level 2 accepts an equal count.
  switch (level) {
    case 1:
      return x == m_value;
    case 0:
    case 2:
      return x >= m_value;
    case 3:
      return x <= m_value;
    default:
      return 0;
  }
}

std::unique_ptr<udf_attrib<udf_node>> udf_dts1::clone() const {
  return CloneOf<udf_dts1, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts2::clone() const {
  return CloneOf<udf_dts2, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts3::clone() const {
  return CloneOf<udf_dts3, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts4::clone() const {
  return CloneOf<udf_dts4, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts5::clone() const {
  return CloneOf<udf_dts5, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts6::clone() const {
  return CloneOf<udf_dts6, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_surface_type::clone() const {
  return CloneOf<udf_surface_type, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_volume_sense::clone() const {
  return CloneOf<udf_volume_sense, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_convexity::clone() const {
  return CloneOf<udf_convexity, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_convexity_sign::clone() const {
  return CloneOf<udf_convexity_sign, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_angle::clone() const {
  return CloneOf<udf_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_analytic_angle::clone() const {
  return CloneOf<udf_analytic_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_right_angle::clone() const {
  return CloneOf<udf_right_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_right_analytic_angle::clone() const {
  return CloneOf<udf_right_analytic_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_direction::clone() const {
  return CloneOf<udf_direction, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_coarc>> udf_concave_chain::clone() const {
  return CloneOf<udf_concave_chain, udf_attrib<udf_coarc>>(*this);
}
std::unique_ptr<udf_attrib<udf_coarc>> udf_inner_loop::clone() const {
  return CloneOf<udf_inner_loop, udf_attrib<udf_coarc>>(*this);
}

int udf_angle::applies(ref e) const {
  const udf_arc a = udf_element_of(e);
  // Together with udf_right_angle this splits the arcs of constant angle: each gets one of the
  // two, and an arc of varying angle gets neither. The split is sharp: 1.5708 is about 3.7e-6 off
  // pi/2 and so belongs here.
  return a.is_angle_constant() && !udf_is_right_angle(a.angle());
}

int udf_right_angle::applies(ref e) const {
  const udf_arc a = udf_element_of(e);
  // Multiples of pi/2 include 0, so an arc whose faces meet smoothly counts as a right angle too.
  return a.is_angle_constant() && udf_is_right_angle(a.angle());
}

int udf_analytic_angle::applies(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_analytic() && !udf_is_right_angle(a.analytic_angle());
}

int udf_right_analytic_angle::applies(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_analytic() && udf_is_right_angle(a.analytic_angle());
}

int udf_direction::compare(ref e, int level) const {
  // The folded angle makes opposite directions agree: 3.1366 apart becomes about 0.005, inside the
  // 0.01 band. The comparison is strict and the tolerance starts at 0, so level 0 needs a
  // tolerance above 0 to accept anything.
  const double d = udf_axis_angle(value(e), m_value);
  return d < (level == 0 ? m_tol : kUdfAngleBand);
}

int udf_concave_chain::value(ref e) const {
  const udf_coarc side = udf_element_of(e);
  return side.inner_loop() != 0 || side.convexity_transition() != 0 ? 1 : 0;
}
