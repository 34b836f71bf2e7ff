#include "userfeature/graph/udf_attributes.h"

namespace {

template <class C, class Base>
std::unique_ptr<Base> CloneOf(const C& c) {
  return std::make_unique<C>(c);
}

}  // namespace

int udf_dts::MatchAtLevel(ref e, int level) const {
  const int x = Compute(e);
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

std::unique_ptr<udf_attrib<udf_node>> udf_dts1::Clone() const {
  return CloneOf<udf_dts1, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts2::Clone() const {
  return CloneOf<udf_dts2, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts3::Clone() const {
  return CloneOf<udf_dts3, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts4::Clone() const {
  return CloneOf<udf_dts4, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts5::Clone() const {
  return CloneOf<udf_dts5, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_dts6::Clone() const {
  return CloneOf<udf_dts6, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_surface_type::Clone() const {
  return CloneOf<udf_surface_type, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_node>> udf_volume_sense::Clone() const {
  return CloneOf<udf_volume_sense, udf_attrib<udf_node>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_convexity::Clone() const {
  return CloneOf<udf_convexity, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_convexity_sign::Clone() const {
  return CloneOf<udf_convexity_sign, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_angle::Clone() const {
  return CloneOf<udf_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_analytic_angle::Clone() const {
  return CloneOf<udf_analytic_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_right_angle::Clone() const {
  return CloneOf<udf_right_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_right_analytic_angle::Clone() const {
  return CloneOf<udf_right_analytic_angle, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_arc>> udf_direction::Clone() const {
  return CloneOf<udf_direction, udf_attrib<udf_arc>>(*this);
}
std::unique_ptr<udf_attrib<udf_coarc>> udf_concave_chain::Clone() const {
  return CloneOf<udf_concave_chain, udf_attrib<udf_coarc>>(*this);
}
std::unique_ptr<udf_attrib<udf_coarc>> udf_inner_loop::Clone() const {
  return CloneOf<udf_inner_loop, udf_attrib<udf_coarc>>(*this);
}

int udf_angle::IsApplicable(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_angle_constant() && !udf_is_right_angle(a.angle());
}

int udf_right_angle::IsApplicable(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_angle_constant() && udf_is_right_angle(a.angle());
}

int udf_analytic_angle::IsApplicable(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_analytic() && !udf_is_right_angle(a.analytic_angle());
}

int udf_right_analytic_angle::IsApplicable(ref e) const {
  const udf_arc a = udf_element_of(e);
  return a.is_analytic() && udf_is_right_angle(a.analytic_angle());
}

int udf_direction::MatchAtLevel(ref e, int level) const {
  const double d = udf_axis_angle(Compute(e), m_value);
  return d < (level == 0 ? m_tol : kUdfAngleBand);
}

int udf_concave_chain::Compute(ref e) const {
  const udf_coarc side = udf_element_of(e);
  return side.inner_loop() != 0 || side.convexity_transition() != 0 ? 1 : 0;
}
