#pragma once

// Attributes and relations of face-adjacency graphs. On a part graph an attribute holds the
// value measured on its element (a node, arc or coarc); on a template graph it holds an
// expected value with a level and a tolerance saying how strictly a part element must agree
// (match). Relations do the same for pairs of nodes, of arcs or of coarcs. match measures
// the part element afresh from its record rather than reading what the part graph carries.
//
// Levels: negative ignores (every element matches), 0 agrees within the tolerance, 1 exactly
// (the default; for angles and directions within kAngleBand), 2 the element's value is
// greater, 3 smaller, 4 within the range low..high (angle attributes). Each class's compare
// says which it honours; set_tol always sets level 0.
//
// An element is named by the graph's record of it (udf_graph.h): a node record, an arc
// record, or for a coarc the pair (arc record, node record). Angles in radians.

#include "userfeature/graph/udf_element.h"

#include <cstdio>
#include <memory>
#include <vector>

struct udf_node_record;
struct udf_arc_record;

// A coarc: the side of the arc at the node.
struct UdfCoarcKey {
  udf_arc_record* arc = nullptr;
  udf_node_record* node = nullptr;
  bool operator==(const UdfCoarcKey& o) const { return arc == o.arc && node == o.node; }
  bool operator!=(const UdfCoarcKey& o) const { return !(*this == o); }
};

template <class E>
struct udf_element_traits;
template <>
struct udf_element_traits<udf_node> {
  using ref = udf_node_record*;
};
template <>
struct udf_element_traits<udf_arc> {
  using ref = udf_arc_record*;
};
template <>
struct udf_element_traits<udf_coarc> {
  using ref = UdfCoarcKey;
};
template <class E>
using udf_ref = typename udf_element_traits<E>::ref;

// The element a record holds; an empty element for a null record (defined with the graph).
udf_node udf_element_of(const udf_node_record* record);
udf_arc udf_element_of(const udf_arc_record* record);
udf_coarc udf_element_of(const UdfCoarcKey& coarc);
// The graph kit's id of the record's node or edge; -1 for a null record.
int udf_id_of(const udf_node_record* record);
int udf_id_of(const udf_arc_record* record);
// 1 when the two arcs have an end node in common.
int udf_arcs_share_node(const udf_arc_record* a, const udf_arc_record* b);

// Angles within this of each other (radians) are equal at level 1.
constexpr double kUdfAngleBand = 0.01;
// An angle relation holds when its value is at most this.
constexpr double kUdfRelationThreshold = 1e-10;

// Class ids (written in the records) and option groups.
enum udf_class_id {
  udf_id_angle = 1,
  udf_id_analytic_angle = 2,
  udf_id_right_angle = 3,
  udf_id_right_analytic_angle = 4,
  udf_id_coaxial = 5,
  udf_id_codefined = 6,
  udf_id_common_vertex = 7,
  udf_id_common_vertex2 = 8,
  udf_id_concave_chain = 9,
  udf_id_convexity = 10,
  udf_id_convexity_sign = 11,
  udf_id_direction = 12,
  udf_id_dts1 = 13,
  udf_id_dts2 = 14,
  udf_id_dts3 = 15,
  udf_id_dts4 = 16,
  udf_id_dts5 = 17,
  udf_id_dts6 = 18,
  udf_id_inner_loop = 19,
  udf_id_opposite_edge = 20,
  udf_id_coedge_direction = 21,
  udf_id_normal_direction = 22,
  udf_id_parallel_edge = 23,
  udf_id_scribe_edge = 24,
  udf_id_surface_type = 25,
  udf_id_volume_sense = 26,
  udf_id_count = 26,
};
enum udf_group {
  udf_group_angles = 1,
  udf_group_alignment = 2,
  udf_group_geometry = 3,
  udf_group_topology = 4,
  udf_group_connection = 5,
};

// Hands out class ids to classes added after the fixed ones: the first call answers the
// number after the last fixed id.
int UdfNextId();
// 1 for a multiple of pi/2 (0 included) within 1e-10.
int udf_is_right_angle(double angle);
// The angle between two directions regardless of their sense, in [0, pi/2]; 0 for a null
// vector.
double udf_axis_angle(const FRVector& u, const FRVector& v);

// Text records (the attribute listing of a graph).
void udf_write_int_record(std::FILE* f, int id, const char* name, int value, int level, double tol);
void udf_write_angle_record(std::FILE* f, int id, const char* name, double high, double low,
                            double value, int level, double tol);
void udf_write_relation_head(std::FILE* f, int id, const char* name);
void udf_write_parent_line(std::FILE* f, int which, int id);
void udf_write_relation_tail(std::FILE* f, int value, int level, double tol);
void udf_write_relation_tail(std::FILE* f, double value, int level, double tol);

// The value, level and tolerance an attribute or relation holds, with the rules every class
// shares for them.
template <class V>
class udf_setting {
 public:
  udf_setting() = default;
  explicit udf_setting(V value) : m_value(value) {}
  udf_setting(const udf_setting&) = default;
  udf_setting& operator=(const udf_setting&) = delete;
  virtual ~udf_setting() = default;

  // Hook after a change of value or tolerance; does nothing in every class.
  virtual void value_changed() {}
  void set_value(V value) {
    m_value = value;
    value_changed();
  }
  V get_value() const { return m_value; }
  int get_level() const { return m_level; }
  double get_tol() const { return m_tol; }

 protected:
  void store_level(int level) { m_level = level; }
  void store_tol(double tol) {
    m_tol = tol;
    m_level = 0;
    value_changed();
  }
  // The level a match compares at: the one passed, or when negative this one's own; -1 when
  // this one's own level is negative, and every element matches.
  int match_level(int passed) const {
    if (m_level < 0) return -1;
    return passed < 0 ? m_level : passed;
  }

  V m_value{};
  int m_level = 1;
  double m_tol = 0.0;
};

template <class E>
class udf_attrib {
 public:
  using ref = udf_ref<E>;
  udf_attrib() = default;
  udf_attrib(const udf_attrib&) = default;
  udf_attrib& operator=(const udf_attrib&) = delete;
  virtual ~udf_attrib() = default;

  virtual std::unique_ptr<udf_attrib> clone() const = 0;
  // 1 with a new attribute for e built from this prototype; 0, nothing made, when the
  // attribute does not apply to e.
  virtual int evaluate(ref e, std::unique_ptr<udf_attrib>& out) const = 0;
  virtual int match(ref e, int level) const = 0;
  virtual int in_group(int /*group*/) const { return 0; }
  virtual void set_level(int /*level*/) {}
  virtual void set_tol(double /*tol*/) {}
  virtual void write(std::FILE* /*f*/) const {}
  virtual int id() const { return 0; }

  void set_element(ref e) { m_element = e; }
  ref element() const { return m_element; }

 protected:
  ref m_element{};
};

template <class E, class V>
class udf_value_attrib : public udf_attrib<E>, public udf_setting<V> {
 public:
  using ref = udf_ref<E>;
  udf_value_attrib() = default;
  explicit udf_value_attrib(V value) : udf_setting<V>(value) {}

  int evaluate(ref e, std::unique_ptr<udf_attrib<E>>& out) const override {
    if (!applies(e)) return 0;
    std::unique_ptr<udf_attrib<E>> made = this->clone();
    auto* typed = dynamic_cast<udf_value_attrib*>(made.get());
    if (!typed) return 0;
    typed->set_element(e);
    typed->set_value(value(e));
    out = std::move(made);
    return 1;
  }
  int match(ref e, int level) const override {
    const int at = this->match_level(level);
    return at < 0 ? 1 : compare(e, at);
  }
  void set_level(int level) override { this->store_level(level); }
  void set_tol(double tol) override { this->store_tol(tol); }

  // The value of this attribute's kind measured on e.
  virtual V value(ref e) const = 0;
  virtual int applies(ref /*e*/) const { return 1; }
  virtual int compare(ref e, int level) const = 0;

 protected:
  void write_int_record(std::FILE* f, const char* name) const {
    udf_write_int_record(f, this->id(), name, this->m_value, this->m_level, this->m_tol);
  }
  // Level 1: equal; any other level accepts.
  int compare_int(ref e, int level) const { return level == 1 ? value(e) == this->m_value : 1; }
};

template <class E>
class udf_angle_attrib : public udf_value_attrib<E, double> {
 public:
  using ref = udf_ref<E>;
  udf_angle_attrib() { this->m_tol = kUdfAngleBand; }
  explicit udf_angle_attrib(double value) : udf_value_attrib<E, double>(value) {
    this->m_tol = kUdfAngleBand;
  }

  int compare(ref e, int level) const override {
    const double x = this->value(e);
    const double v = this->m_value;
    switch (level) {
      case 0:
        return v - this->m_tol < x && x < v + this->m_tol;
      case 1:
        return v - kUdfAngleBand < x && x < v + kUdfAngleBand;
      case 2:
        return x > v + kUdfAngleBand;
      case 3:
        return x < v - kUdfAngleBand;
      case 4:
        return m_low + kUdfAngleBand < x && x < m_high - kUdfAngleBand;
      default:
        return 0;
    }
  }
  void set_high(double high) { m_high = high; }
  void set_low(double low) { m_low = low; }
  double get_high() const { return m_high; }
  double get_low() const { return m_low; }

 protected:
  void write_angle_record(std::FILE* f, const char* name) const {
    udf_write_angle_record(f, this->id(), name, m_high, m_low, this->m_value, this->m_level,
                           this->m_tol);
  }

  double m_high = 0.0;
  double m_low = 0.0;
};

template <class E>
class udf_relation {
 public:
  using ref = udf_ref<E>;
  udf_relation() = default;
  udf_relation(const udf_relation&) = default;
  udf_relation& operator=(const udf_relation&) = delete;
  virtual ~udf_relation() = default;

  virtual std::unique_ptr<udf_relation> clone() const = 0;
  // 1 with a new relation for the pair when it holds; 0, nothing made, otherwise.
  virtual int evaluate(ref e1, ref e2, std::unique_ptr<udf_relation>& out) const = 0;
  virtual int match(ref e1, ref e2, int level) const = 0;
  virtual int in_group(int /*group*/) const { return 0; }
  virtual void set_level(int /*level*/) {}
  virtual void set_tol(double /*tol*/) {}
  virtual void write(std::FILE* /*f*/) const {}
  virtual int id() const { return 0; }

  void set_parent1(ref e) { m_parent1 = e; }
  void set_parent2(ref e) { m_parent2 = e; }
  ref parent1() const { return m_parent1; }
  ref parent2() const { return m_parent2; }

 protected:
  ref m_parent1{};
  ref m_parent2{};
};

template <class E, class V>
class udf_value_relation : public udf_relation<E>, public udf_setting<V> {
 public:
  using ref = udf_ref<E>;
  udf_value_relation() = default;

  int evaluate(ref e1, ref e2, std::unique_ptr<udf_relation<E>>& out) const override {
    V v{};
    if (!relates(e1, e2, v)) return 0;
    std::unique_ptr<udf_relation<E>> made = this->clone();
    auto* typed = dynamic_cast<udf_value_relation*>(made.get());
    if (!typed) return 0;
    typed->set_value(v);
    typed->set_parent1(e1);
    typed->set_parent2(e2);
    out = std::move(made);
    return 1;
  }
  int match(ref e1, ref e2, int level) const override {
    const int at = this->match_level(level);
    return at < 0 ? 1 : compare(e1, e2, at);
  }
  void set_level(int level) override { this->store_level(level); }
  void set_tol(double tol) override { this->store_tol(tol); }

  // 1 when the relation holds for the pair, with its value.
  virtual int relates(ref e1, ref e2, V& value) const { return compute(e1, e2, value); }
  // 1 when the pair's value can be computed.
  virtual int compute(ref e1, ref e2, V& value) const = 0;
  // Int relations: the pair's value equals the stored one (the level is not used).
  virtual int compare(ref e1, ref e2, int /*level*/) const {
    V x{};
    if (!compute(e1, e2, x)) return 0;
    return x == this->m_value;
  }

 protected:
  // The record of a node or arc relation: parents by their ids.
  void write_record(std::FILE* f, const char* name) const {
    udf_write_relation_head(f, this->id(), name);
    udf_write_parent_line(f, 1, udf_id_of(this->m_parent1));
    udf_write_parent_line(f, 2, udf_id_of(this->m_parent2));
    udf_write_relation_tail(f, this->m_value, this->m_level, this->m_tol);
  }
};

template <class E>
class udf_angle_relation : public udf_value_relation<E, double> {
 public:
  using ref = udf_ref<E>;
  int relates(ref e1, ref e2, double& value) const override {
    return this->compute(e1, e2, value) && value <= kUdfRelationThreshold;
  }
  int compare(ref e1, ref e2, int level) const override {
    double x = 0.0;
    if (!this->compute(e1, e2, x)) return 0;
    const double v = this->m_value;
    const double band = level == 0 ? this->m_tol : kUdfAngleBand;
    return v - band < x && x < v + band;
  }
};

template <class E>
using udf_attrib_list = std::vector<std::unique_ptr<udf_attrib<E>>>;
template <class E>
using udf_relation_list = std::vector<std::unique_ptr<udf_relation<E>>>;

// Deletes every attribute (relation) of the list and empties it.
template <class E>
void udf_delete_all(udf_attrib_list<E>& list) {
  list.clear();
}
template <class E>
void udf_delete_all(udf_relation_list<E>& list) {
  list.clear();
}
