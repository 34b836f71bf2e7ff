#pragma once

// The relations of face-adjacency graphs: between nodes (planar faces with parallel normals;
// faces on one plane or one cone axis), between arcs (parallel straight arcs of one face,
// arcs whose edges share a vertex, an arc crossing the line of another) and between coarcs
// (shared vertex, opposite coedges, sense of directions, a direction against a face's axis).
// compute tests the pair; levels and records come from udf_attrib.h.

#include "userfeature/graph/udf_attrib.h"

// Node relations.

// Two planar faces whose normals are parallel either way; the value is the folded angle.
class udf_coaxial : public udf_angle_relation<udf_node> {
 public:
  std::unique_ptr<udf_relation<udf_node>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  void write(std::FILE* f) const override { write_record(f, "udf_coaxial"); }
  int id() const override { return udf_id_coaxial; }
  int compute(ref f1, ref f2, double& value) const override;
};

// Two planes that coincide, or two cones on one axis line; the value is 0.
class udf_codefined : public udf_angle_relation<udf_node> {
 public:
  std::unique_ptr<udf_relation<udf_node>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  void write(std::FILE* f) const override { write_record(f, "udf_codefined"); }
  int id() const override { return udf_id_codefined; }
  int compute(ref f1, ref f2, double& value) const override;
};

// Arc relations.

// Two straight arcs with a node in common; the value is the folded angle of their
// directions.
class udf_parallel_edge : public udf_angle_relation<udf_arc> {
 public:
  std::unique_ptr<udf_relation<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_alignment; }
  void write(std::FILE* f) const override { write_record(f, "udf_parallel_edge"); }
  int id() const override { return udf_id_parallel_edge; }
  int compute(ref a1, ref a2, double& value) const override;
};

// The arcs' edges (of their first coarcs) share a vertex.
class udf_common_vertex : public udf_value_relation<udf_arc, int> {
 public:
  std::unique_ptr<udf_relation<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  void write(std::FILE* f) const override { write_record(f, "udf_common_vertex"); }
  int id() const override { return udf_id_common_vertex; }
  int compute(ref a1, ref a2, int& value) const override;
};

// a2's run crosses the line of a1 through its middle, or starts on it away from a1's ends.
// Not symmetric.
class udf_scribe_edge : public udf_value_relation<udf_arc, int> {
 public:
  std::unique_ptr<udf_relation<udf_arc>> clone() const override;
  int in_group(int group) const override { return group == udf_group_connection; }
  void write(std::FILE* f) const override { write_record(f, "udf_scribe_edge"); }
  int id() const override { return udf_id_scribe_edge; }
  int compute(ref a1, ref a2, int& value) const override;
};

// Coarc relations.

class udf_coarc_relation : public udf_value_relation<udf_coarc, int> {
 public:
  int in_group(int group) const override { return group == udf_group_connection; }

 protected:
  // Parents by their arcs' edge ids; with nodes also by their nodes' ids.
  void write_coarc_record(std::FILE* f, const char* name, bool withNodes) const;
};

// The edges of the two sides' coedges share a vertex.
class udf_common_vertex2 : public udf_coarc_relation {
 public:
  std::unique_ptr<udf_relation<udf_coarc>> clone() const override;
  void write(std::FILE* f) const override { write_coarc_record(f, "udf_common_vertex2", false); }
  int id() const override { return udf_id_common_vertex2; }
  int compute(ref c1, ref c2, int& value) const override;
};

// 1 when c2's coedge is the coedge opposite c1's; always computed.
class udf_opposite_edge : public udf_coarc_relation {
 public:
  std::unique_ptr<udf_relation<udf_coarc>> clone() const override;
  void write(std::FILE* f) const override { write_coarc_record(f, "udf_opposite_edge", true); }
  int id() const override { return udf_id_opposite_edge; }
  int compute(ref c1, ref c2, int& value) const override;
};

// 1 when the oriented directions of the two sides agree in sense (dot product above 0)
// as sense says; always computed.
class udf_coedge_direction : public udf_coarc_relation {
 public:
  std::unique_ptr<udf_relation<udf_coarc>> clone() const override;
  void write(std::FILE* f) const override { write_coarc_record(f, "udf_coedge_direction", true); }
  int id() const override { return udf_id_coedge_direction; }
  int compute(ref c1, ref c2, int& value) const override;
  // 1: the same sense is expected, 0: opposite senses.
  int expected_sense = 1;
};

// 1 when c1's oriented direction against the axis of c2's node has the expected sense;
// always computed.
class udf_normal_direction : public udf_coarc_relation {
 public:
  std::unique_ptr<udf_relation<udf_coarc>> clone() const override;
  void write(std::FILE* f) const override { write_coarc_record(f, "udf_normal_direction", true); }
  int id() const override { return udf_id_normal_direction; }
  int compute(ref c1, ref c2, int& value) const override;
  // 1: the same sense is expected, 0: opposite senses.
  int expected_sense = 1;
};
