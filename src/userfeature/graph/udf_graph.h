#pragma once

// The attributed face-adjacency graph: one node per face of a face set, one arc per run of
// edges two faces share and per crossing of two faces at a vertex of four edges, each node
// and arc with its element (udf_element.h) and its attributes and relations. The graph is
// undirected, but every arc keeps a source and a target node (coarc0 is the source's side).
// Node and arc records are found in constant time by the kit's ids.
//
// build, attach_attributes and attach_relations need the UDF session: faces are told apart
// by their entity-id attribute while the arcs are found, and the prototypes exist only while
// the session is open. Outside it a build gives the nodes without arcs.

#include "userfeature/graph/GTLGraph.h"
#include "userfeature/graph/udf_attrib.h"
#include "userfeature/graph/udf_element.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class MOD_BODY;
class MODENT_LIST;
namespace fr::userfeature {
class TokenReader;
}

// A record begins with the kit's node (edge): a pointer to it names the element wherever an
// attribute or relation expects one.
struct udf_node_record {
  GTL::node node;
  udf_node element;
  udf_attrib_list<udf_node> attributes;
  udf_relation_list<udf_node> relations;

  udf_node_record() = default;
  udf_node_record(const udf_node_record&) = delete;
  udf_node_record& operator=(const udf_node_record&) = delete;
  // Deletes the node's information record with the lists.
  ~udf_node_record();
};

struct udf_arc_record {
  GTL::edge edge;
  udf_arc element;
  // Kept empty.
  udf_coarc coarc0, coarc1;
  udf_attrib_list<udf_arc> attributes;
  udf_relation_list<udf_arc> relations;
  udf_attrib_list<udf_coarc> coarc_attributes;
  udf_relation_list<udf_coarc> coarc_relations;

  udf_arc_record() = default;
  udf_arc_record(const udf_arc_record&) = delete;
  udf_arc_record& operator=(const udf_arc_record&) = delete;
  // Deletes the arc's and its coarcs' information records with the lists.
  ~udf_arc_record();
};

class udf_graph : public GTL::graph {
 public:
  udf_graph();
  ~udf_graph() override;

  // The nodes and arcs of a face set (nodes without records yet): one node per listed face
  // in list order (a face listed twice gives two nodes, only the first with arcs); arcs from
  // the edges and four-edge vertices of the first face's body. Once, on an empty graph.
  void build(const std::vector<udf_node>& nodes);
  // Every registered node-attribute prototype on every node, arc-attribute prototype on
  // every arc (udf_prototypes.h).
  void attach_attributes();
  // Node-relation prototypes on every pair of nodes, a relation kept on both (the second
  // a clone); arc-relation prototypes on every pair of arcs.
  void attach_relations();
  // Level, and tolerance when not negative, of every node and arc attribute and relation of
  // the option group.
  void set_group_level(int group, int level, double tolerance);

  // The new record of a kit node (edge), kept in creation order and under the id.
  udf_node_record* add_node_record(const GTL::node& n, const udf_node& element);
  udf_arc_record* add_arc_record(const GTL::edge& e, const udf_arc& element);
  // Deletes the record with everything it holds, after taking it out of the list and the
  // table: a record left there would be deleted again with the graph. The kit's node or
  // edge stays.
  void delete_node_record(udf_node_record* record, int unlink = 1);
  void delete_arc_record(udf_arc_record* record, int unlink = 1);
  // Null for an element without record.
  udf_node_record* node_record(const GTL::node& n) const;
  udf_arc_record* arc_record(const GTL::edge& e) const;
  const std::vector<udf_node_record*>& node_records() const { return m_nodeRecords; }
  const std::vector<udf_arc_record*>& arc_records() const { return m_arcRecords; }

  void add_node_attribute(udf_node_record* r, std::unique_ptr<udf_attrib<udf_node>> a);
  void add_node_relation(udf_node_record* r, std::unique_ptr<udf_relation<udf_node>> a);
  void add_arc_attribute(udf_arc_record* r, std::unique_ptr<udf_attrib<udf_arc>> a);
  void add_arc_relation(udf_arc_record* r, std::unique_ptr<udf_relation<udf_arc>> a);
  // The coarc is (arc, node): the attribute's element becomes that pair.
  void add_coarc_attribute(const UdfCoarcKey& coarc, std::unique_ptr<udf_attrib<udf_coarc>> a);
  void add_coarc_relation(const UdfCoarcKey& coarc, std::unique_ptr<udf_relation<udf_coarc>> r);

  // 1 when the list holds an item of the prototype's class; 0 for a null prototype.
  static int has_kind(const udf_attrib_list<udf_node>& list, const udf_attrib<udf_node>* proto);
  static int has_kind(const udf_relation_list<udf_node>& list, const udf_relation<udf_node>* proto);
  static int has_kind(const udf_attrib_list<udf_arc>& list, const udf_attrib<udf_arc>* proto);
  static int has_kind(const udf_relation_list<udf_arc>& list, const udf_relation<udf_arc>* proto);
  void clear_node_attributes(udf_node_record* record);
  void clear_node_relations(udf_node_record* record);

  // The face's node id (its entity-id attribute); -1 without one.
  static int face_node_id(const MOD_FACE& face);
  // A face that carries an id keeps it.
  static void set_face_node_id(const MOD_FACE& face, int id);
  static void clear_face_node_id(const MOD_FACE& face);

  // The attribute listing (every node's and arc's attribute and relation records).
  void write_listing(std::FILE* f) const;
  // The graph text; read adds the text's nodes and arcs to this graph and answers 1, or 0
  // for a text cut short or malformed (what could be read stays), with why in *fault when
  // given.
  void write(std::FILE* f) const;
  int read(std::FILE* f, std::string* fault = nullptr);
  // The same from a reader already under way (the feature-graph text holds a graph text),
  // from just after <graph>; faults go to the reader.
  int read(fr::userfeature::TokenReader& in);

 private:
  std::vector<udf_node_record*> m_nodeRecords;
  std::vector<udf_arc_record*> m_arcRecords;
  std::vector<udf_node_record*> m_nodeTable;
  std::vector<udf_arc_record*> m_arcTable;
};

// One node without record for every face of the body, in its order; for every face of the
// list.
void udf_nodes_of_body(const MOD_BODY& body, std::vector<udf_node>& nodes);
void udf_nodes_of_faces(const MODENT_LIST& faces, std::vector<udf_node>& nodes);
