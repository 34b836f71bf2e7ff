/*
 * Defines the concrete attributes, each made of a measuring function, a class id, an option group
 * and a clone. A default-constructed object can serve as a prototype: evaluate asks applies,
 * clones the object and stores the element and its measured value in the copy. An object holding
 * an expected value is checked by match, which settles the level and calls compare, and compare
 * measures the part element again through value. Each concrete class must override clone itself,
 * since one that inherited it would come out of evaluate as its parent class.
 */
#pragma once

// The attributes of face-adjacency graphs: six face counts, surface type and volume sense of
// a node; convexity, convexity sign, four dihedral and axis angles and the direction of an
// arc; inner loop and concave chain of a coarc. Each measures its value from the element's
// record (udf_element.h) and compares as its base says (udf_attrib.h), except the dts counts
// and the direction, whose rules are here.

#include "userfeature/graph/udf_attrib.h"

// Node attributes.

// The face counts: level 1 equal, 0 or 2 at least the value, 3 at most; other levels fail.
class udf_dts : public udf_value_attrib<udf_node, int> {
 public:
  udf_dts() = default;
  // Sets an expected count; the level starts at 1, so the count must agree exactly until set_level
  // or set_tol changes it. set_tol moves it to level 0, which here means at least this count.
  explicit udf_dts(int value) : udf_value_attrib(value) {}
  int in_group(int group) const override { return group == udf_group_topology; }
  int compare(ref e, int level) const override;
};

// Counts the face's convex coedges less the redundant ones, as udf_node::compute_info works it
// out.
class udf_dts1 : public udf_dts {
 public:
  udf_dts1() = default;
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts1"); }
  int id() const override { return udf_id_dts1; }
  int value(ref e) const override { return udf_element_of(e).dts1(); }
};

// The same count as udf_dts1, taken over the concave coedges.
class udf_dts2 : public udf_dts {
 public:
  udf_dts2() = default;
  explicit udf_dts2(int value) : udf_dts(value) {}
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts2"); }
  int id() const override { return udf_id_dts2; }
  int value(ref e) const override { return udf_element_of(e).dts2(); }
};

// Counts the inner loops of the face.
class udf_dts3 : public udf_dts {
 public:
  udf_dts3() = default;
  explicit udf_dts3(int value) : udf_dts(value) {}
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts3"); }
  int id() const override { return udf_id_dts3; }
  int value(ref e) const override { return udf_element_of(e).dts3(); }
};

// Counts the convexity transitions found on the face.
class udf_dts4 : public udf_dts {
 public:
  udf_dts4() = default;
  explicit udf_dts4(int value) : udf_dts(value) {}
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts4"); }
  int id() const override { return udf_id_dts4; }
  int value(ref e) const override { return udf_element_of(e).dts4(); }
};

// Counts the external loops of the face.
class udf_dts5 : public udf_dts {
 public:
  udf_dts5() = default;
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts5"); }
  int id() const override { return udf_id_dts5; }
  int value(ref e) const override { return udf_element_of(e).dts5(); }
};

// Counts the chains of concave vertices on the face.
class udf_dts6 : public udf_dts {
 public:
  udf_dts6() = default;
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  void write(std::FILE* f) const override { write_int_record(f, "udf_dts6"); }
  int id() const override { return udf_id_dts6; }
  int value(ref e) const override { return udf_element_of(e).dts6(); }
};

// The code comes from the simplified surface, so a spline face that simplifies to a plane agrees
// with a true plane.
class udf_surface_type : public udf_value_attrib<udf_node, int> {
 public:
  udf_surface_type() = default;
  explicit udf_surface_type(int value) : udf_value_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  int in_group(int group) const override { return group == udf_group_geometry; }
  void write(std::FILE* f) const override { write_int_record(f, "udf_surface_type"); }
  int id() const override { return udf_id_surface_type; }
  int value(ref e) const override { return udf_element_of(e).surface_type(); }
  // Codes have no order or distance, so only level 1 compares them. set_tol moves the attribute to
  // level 0, and from then on every surface type is accepted.
  int compare(ref e, int level) const override { return compare_int(e, level); }
};

// Tells a boss from a hole on cylinders and cones: 1 when the face normal points away from the
// axis, -1 when it points towards it, and 0 for other surfaces or where neither can be told.
class udf_volume_sense : public udf_value_attrib<udf_node, int> {
 public:
  udf_volume_sense() = default;
  std::unique_ptr<udf_attrib<udf_node>> clone() const override;
  int in_group(int group) const override { return group == udf_group_geometry; }
  void write(std::FILE* f) const override { write_int_record(f, "udf_volume_sense"); }
  int id() const override { return udf_id_volume_sense; }
  int value(ref e) const override { return udf_element_of(e).volume_sense(); }
  int compare(ref e, int level) const override { return compare_int(e, level); }
};

// Arc attributes.

class udf_convexity : public udf_value_attrib<udf_arc, int> {
 public:
  udf_convexity() = default;
  explicit udf_convexity(int value) : udf_value_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  void write(std::FILE* f) const override { write_int_record(f, "udf_convexity"); }
  int id() const override { return udf_id_convexity; }
  int value(ref e) const override { return udf_element_of(e).convexity(); }
  int compare(ref e, int level) const override { return compare_int(e, level); }
};

// Reduces the edge class to 2 for convex, 1 for concave and 0 for the rest, so different convex
// classes agree with each other.
class udf_convexity_sign : public udf_value_attrib<udf_arc, int> {
 public:
  udf_convexity_sign() = default;
  explicit udf_convexity_sign(int value) : udf_value_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  void write(std::FILE* f) const override { write_int_record(f, "udf_convexity_sign"); }
  int id() const override { return udf_id_convexity_sign; }
  int value(ref e) const override { return udf_element_of(e).convexity_sign(); }
  int compare(ref e, int level) const override { return compare_int(e, level); }
};

// The dihedral angle where it is constant along the arc and not a right angle.
class udf_angle : public udf_angle_attrib<udf_arc> {
 public:
  udf_angle() = default;
  // Sets an expected angle in radians. At level 1 a value of 1.0 accepts angles between 0.99 and
  // 1.01; level 4 ignores the value and needs set_low and set_high, where 0.5 and 1.2 accept
  // angles between 0.51 and 1.19.
  explicit udf_angle(double value) : udf_angle_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_angles; }
  void write(std::FILE* f) const override { write_angle_record(f, "udf_angle"); }
  int id() const override { return udf_id_angle; }
  double value(ref e) const override { return udf_element_of(e).angle(); }
  int applies(ref e) const override;
};

// The angle between the two faces' axes where both have one and it is not a right angle.
class udf_analytic_angle : public udf_angle_attrib<udf_arc> {
 public:
  udf_analytic_angle() = default;
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_angles; }
  void write(std::FILE* f) const override { write_angle_record(f, "udf_analytic_angle"); }
  int id() const override { return udf_id_analytic_angle; }
  // The axes are taken as lines, so the angle lies in 0 to pi/2 and opposed axes count as
  // parallel.
  double value(ref e) const override { return udf_element_of(e).analytic_angle(); }
  int applies(ref e) const override;
};

// The constant dihedral angles that udf_angle leaves out, multiples of pi/2 with 0 and pi among
// them. They sit in the alignment group, so they can be chosen apart from general angles.
class udf_right_angle : public udf_angle_attrib<udf_arc> {
 public:
  udf_right_angle() = default;
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  void write(std::FILE* f) const override { write_angle_record(f, "udf_right_angle"); }
  int id() const override { return udf_id_right_angle; }
  // The measured angle is kept, which tells 0 from pi/2 when matching. Comparison at level 1 uses
  // the 0.01 band, wider than the 1e-10 of applies: a stored pi/2 accepts an arc at 1.575,
  // although evaluate would make no udf_right_angle for it.
  double value(ref e) const override { return udf_element_of(e).angle(); }
  int applies(ref e) const override;
};

// The axis angles that udf_analytic_angle leaves out: 0 for parallel axes and pi/2 for
// perpendicular ones.
class udf_right_analytic_angle : public udf_angle_attrib<udf_arc> {
 public:
  udf_right_analytic_angle() = default;
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  void write(std::FILE* f) const override { write_angle_record(f, "udf_right_analytic_angle"); }
  int id() const override { return udf_id_right_analytic_angle; }
  double value(ref e) const override { return udf_element_of(e).analytic_angle(); }
  int applies(ref e) const override;
};

// The arc's direction as a line: a reversed direction matches. Writes no record.
class udf_direction : public udf_value_attrib<udf_arc, FRVector> {
 public:
  udf_direction() = default;
  std::unique_ptr<udf_attrib<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  int id() const override { return udf_id_direction; }
  // The tangent at the middle of the first side's coedge, so a curved arc is represented by that
  // one tangent.
  FRVector value(ref e) const override { return udf_element_of(e).direction(); }
  // Level 0: within the tolerance; any other level: within kUdfAngleBand.
  int compare(ref e, int level) const override;
};

// Coarc attributes; neither writes a record.

// 1 when the coarc's side lies on an inner loop or at a convexity transition.
class udf_concave_chain : public udf_value_attrib<udf_coarc, int> {
 public:
  udf_concave_chain() = default;
  explicit udf_concave_chain(int value) : udf_value_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_coarc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  int id() const override { return udf_id_concave_chain; }
  // A side on an inner loop gives 1 here whatever its convexity, so udf_inner_loop at 1 implies
  // this at 1, but not the reverse.
  int value(ref e) const override;
  int compare(ref e, int level) const override { return compare_int(e, level); }
};

// Belongs to one side of the arc only: the same edge can lie on an inner loop of one face and on
// the outer loop of the other.
class udf_inner_loop : public udf_value_attrib<udf_coarc, int> {
 public:
  udf_inner_loop() = default;
  explicit udf_inner_loop(int value) : udf_value_attrib(value) {}
  std::unique_ptr<udf_attrib<udf_coarc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  int id() const override { return udf_id_inner_loop; }
  // Brought to 0 or 1 so that the equality test of compare_int sees just those two values.
  int value(ref e) const override { return udf_element_of(e).inner_loop() != 0 ? 1 : 0; }
  int compare(ref e, int level) const override { return compare_int(e, level); }
};
