/*
 * Turns a list of faces into an attributed adjacency graph and owns what hangs on it. The build
 * gives the listed faces ids, then walks the body's edges and vertices and uses those ids to find
 * which records to join by arcs. Registered prototypes are afterwards evaluated on nodes, arcs and
 * pairs of them, and the results are stored in the records, so attaching comes after building, and
 * setting a group's level after attaching. Records live in a creation-order list that owns them
 * and in a table indexed by kit id that only points at them.
 */
#include "userfeature/graph/udf_graph.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRUtilAttrib.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/graph/udf_prototypes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

udf_node udf_element_of(const udf_node_record* record) {
  return record ? record->element : udf_node();
}

udf_arc udf_element_of(const udf_arc_record* record) {
  return record ? record->element : udf_arc();
}

// coarc_at compares information records, so a node that is not the source's yields the target's
// side, even when it does not belong to the arc at all.
udf_coarc udf_element_of(const UdfCoarcKey& coarc) {
  if (!coarc.arc) return udf_coarc();
  return coarc.arc->element.coarc_at(udf_element_of(coarc.node));
}

int udf_id_of(const udf_node_record* record) { return record ? record->node.id() : -1; }
int udf_id_of(const udf_arc_record* record) { return record ? record->edge.id() : -1; }

// An arc compared with itself shares its nodes and answers 1. Null ends are passed over, so two
// arcs without ends do not count as sharing one.
int udf_arcs_share_node(const udf_arc_record* a, const udf_arc_record* b) {
  if (!a || !b) return 0;
  const GTL::node ends[2] = {a->edge.source(), a->edge.target()};
  for (const GTL::node& n : ends) {
    if (!n.is_null() && (n == b->edge.source() || n == b->edge.target())) return 1;
  }
  return 0;
}

// Element handles never free their information record, so the graph's record has to. Any copy of
// the handle still held elsewhere dangles from here on.
udf_node_record::~udf_node_record() { delete element.info(); }

// Three information records belong to one arc. Those that were never made, as for an arc read from
// text without coarcs, are null, and deleting null does nothing.
udf_arc_record::~udf_arc_record() {
  delete element.coarc0().info();
  delete element.coarc1().info();
  delete element.info();
}

udf_graph::udf_graph() { make_undirected(); }

// Goes through the lists, not the tables: a record whose kit id is negative is in no table.
udf_graph::~udf_graph() {
  for (udf_node_record* r : m_nodeRecords) delete r;
  for (udf_arc_record* r : m_arcRecords) delete r;
}

namespace {

bool SameFace(const MOD_FACE& a, const MOD_FACE& b) { return a.data() == b.data(); }

// Whether the edge of coedge c (between faces f1, its owner, and f2) stands for the arc of
// the run it belongs to. A run of consecutive edges two faces share gives one arc: the edge
// that starts the run in the loop of the face with the smaller node id, read in that loop
// whichever face the edge's first coedge lies on. A loop shared whole with the neighbour
// has no start; its first edge in the body's order stands for it, so that the two faces
// still get their arc (a circular rim split in two edges, say).
bool StartsRun(const MOD_COEDGE& c, int id1, int id2, const MOD_FACE& f1, const MOD_FACE& f2,
               const std::unordered_map<int, int>& edgeOrder) {
  // A coedge that follows itself is a whole loop of one edge, so it is a run by itself.
  if (c.next().data() == c.data()) return true;
  const bool onFirst = id1 <= id2;
  // c lies on f1, so its partner lies on f2. Taking the side of the smaller id makes the answer
  // independent of which face the edge's first coedge happens to be on.
  const MOD_COEDGE own = onFirst ? c : c.partner();
  const MOD_FACE other = onFirst ? f2 : f1;
  if (own.data() == 0) return true;
  // The edge before this one borders some other face, so the run begins here.
  if (!SameFace(own.previous().owner_face_partner(), other)) return true;

  // The previous edge has the same neighbour, so this one is either inside a run or on a loop
  // shared whole. Meeting a different neighbour on the way round proves the first case, and the
  // run's real start will answer for it. Otherwise the lowest position in the body's edge list
  // wins: for a rim of two edges at positions 3 and 7, first ends as 3, so edge 3 answers true and
  // edge 7 false.
  int first = -1;
  MOD_COEDGE walk = own;
  do {
    if (!SameFace(walk.owner_face_partner(), other)) return false;
    const auto found = edgeOrder.find(walk.edge().data());
    const int at = found == edgeOrder.end() ? -1 : found->second;
    if (at >= 0 && (first < 0 || at < first)) first = at;
    walk = walk.next();
  } while (walk.data() != own.data() && walk.data() != 0);
  const auto mine = edgeOrder.find(c.edge().data());
  return mine != edgeOrder.end() && mine->second == first;
}

}  // namespace

// The return for an empty list comes before init, so init and the cleanup at the end stay paired.
void udf_graph::build(const std::vector<udf_node>& nodes) {
  make_undirected();
  if (nodes.empty()) return;
  MOD_BODY body = nodes.front().face().body();
  FRUtilAttrib::init(body);

  for (const udf_node& given : nodes) {
    // A fresh handle is made from the face, so the caller's handles stay without records. The
    // values must be computed before the handle is copied into the graph's record: a copy taken
    // earlier would hold a null pointer and answer zeros.
    udf_node element(given.face());
    element.compute_info();
    const GTL::node n = new_node();
    add_node_record(n, element);
    set_face_node_id(element.face(), n.id());
  }

  MODENT_LIST edges;
  (void)body.all_edges(edges);
  // Position of an edge in the body's list by its entity number, which StartsRun uses to choose
  // one edge of a loop shared whole.
  std::unordered_map<int, int> edgeOrder;
  for (int i = 0; i < edges.num_ents(); ++i) edgeOrder.emplace(edges.get(i), i);
  // From face to record through the id set above. Null means the face is not among the nodes, and
  // the loops below then make no arc for it.
  auto recordOf = [this](const MOD_FACE& face) {
    return face.data() == 0 ? nullptr : node_record(node_of(face_node_id(face)));
  };

  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    const MOD_COEDGE c = edge.coedge();
    const MOD_FACE f1 = c.owner_face();
    const MOD_FACE f2 = c.owner_face_partner();
    udf_node_record* r1 = recordOf(f1);
    udf_node_record* r2 = recordOf(f2);
    if (!r1 || !r2) continue;
    if (!StartsRun(c, r1->node.id(), r2->node.id(), f1, f2, edgeOrder)) continue;
    // The order of the two elements must match the order of the nodes given to new_edge, since
    // coarc0 is the source's side.
    udf_arc arc(c, r1->element, r2->element);
    arc.compute_info();
    add_arc_record(new_edge(r1->node, r2->node), arc);
  }

  // Faces that touch only at a vertex of four edges, diagonally across it.
  MODENT_LIST vertices;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    // An end without a vertex gives 0 and is left out.
    for (const int v : {edge.start_vertex().data(), edge.end_vertex().data()}) {
      if (v != 0) (void)vertices.add(v);
    }
  }
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const MOD_VERTEX vertex(vertices.get(i));
    MODENT_LIST around;
    if (vertex.all_edges(around) != 4) continue;
    const MOD_EDGE first(around.get(0));
    MOD_COEDGE m = first.coedge();
    // Chooses the coedge that runs into the vertex: the one with sense 1 when the edge ends here,
    // the one with sense 0 when it starts here.
    const int endsHere = first.end_vertex().data() == vertex.data() ? 1 : 0;
    if (endsHere != m.sense()) m = m.partner();
    if (m.data() == 0 || m.next().data() == 0) continue;
    // When the incoming and outgoing edges have the same direction, this face has no corner at the
    // vertex. The step goes to the neighbouring face, whose coedge also runs into the vertex.
    if (FRVector(m.end_dir()) == FRVector(m.next().start_dir())) m = m.next().partner();
    if (m.data() == 0) continue;
    // next leaves the vertex and partner comes back into it on the adjoining face, so each such
    // pair moves one face round. Two pairs lead from the first face to the third of four, the one
    // diagonally opposite.
    const MOD_COEDGE e = m.next().partner().next().partner();
    if (e.data() == 0) continue;
    // The cross product of the two face normals at the vertex. Parallel normals give no direction
    // to measure against, so such a pair gets no arc.
    const FRUnitVector n = normalise(m.end_norm() * e.end_norm());
    if (n.len() == 0.0) continue;
    const double d1 = m.end_dir() % n;
    const double d2 = m.next().start_dir() % n;
    // Of the two edges at the corner, the one lying more along n decides, and the incoming one
    // wins a tie. With d1 = 0.2 and d2 = -0.9 the outgoing edge is taken, d is -0.9, and the arc
    // becomes concave (1).
    MOD_COEDGE c = m;
    double d = d1;
    if (std::fabs(d1) < std::fabs(d2)) {
      c = m.next();
      d = d2;
    }
    udf_node_record* r1 = recordOf(m.owner_face());
    udf_node_record* r3 = recordOf(e.owner_face());
    if (!r1 || !r3) continue;
    udf_arc arc(c, r1->element, r3->element);
    arc.compute_info();
    // Must follow compute_info, which writes its own convexity into the same record. A d nearer
    // zero than the tolerance counts as convex.
    arc.info()->convexity = d <= -FR_RESABS ? 1 : 0;
    add_arc_record(new_edge(r1->node, r3->node), arc);
  }

  // The ids serve only to find records during the build; later lookups go by the kit's ids.
  for (const udf_node& given : nodes) clear_face_node_id(given.face());
  FRUtilAttrib::cleanup(body);
}

// Results are appended without looking for one of the same kind, so a second call would add a
// second set.
void udf_graph::attach_attributes() {
  const udf_prototype_lists& protos = UdfPrototypes();
  for (const GTL::node& n : all_nodes()) {
    udf_node_record* r = node_record(n);
    if (!r) continue;
    for (const auto& proto : protos.node_attributes) {
      std::unique_ptr<udf_attrib<udf_node>> made;
      if (proto->evaluate(r, made)) r->attributes.push_back(std::move(made));
    }
  }
  for (const GTL::edge& e : all_edges()) {
    udf_arc_record* r = arc_record(e);
    if (!r) continue;
    for (const auto& proto : protos.arc_attributes) {
      std::unique_ptr<udf_attrib<udf_arc>> made;
      if (proto->evaluate(r, made)) r->attributes.push_back(std::move(made));
    }
  }
}

void udf_graph::attach_relations() {
  const udf_prototype_lists& protos = UdfPrototypes();
  const std::vector<GTL::node> nodes = all_nodes();
  for (const GTL::node& p : nodes) {
    udf_node_record* rp = node_record(p);
    for (const GTL::node& q : nodes) {
      udf_node_record* rq = node_record(q);
      // Takes an unordered pair once and never a node with itself: ids 0, 1, 2 give (1,0), (2,0),
      // (2,1). If all three are parallel planes, the first two pairs are related and the third is
      // skipped, since 1 and 2 both hold that kind by then.
      if (q.id() >= p.id() || !rp || !rq) continue;
      for (const auto& proto : protos.node_relations) {
        // Face relations are equivalences (parallel planes, one plane, one cone axis): a
        // pair whose two faces each relate to some face already relates through it.
        if (has_kind(rp->relations, proto.get()) && has_kind(rq->relations, proto.get())) {
          continue;
        }
        std::unique_ptr<udf_relation<udf_node>> made;
        if (!proto->evaluate(rp, rq, made)) continue;
        // The clone has to be taken before made is moved away. Two objects are needed because each
        // record deletes its own list.
        std::unique_ptr<udf_relation<udf_node>> twin = made->clone();
        rp->relations.push_back(std::move(made));
        rq->relations.push_back(std::move(twin));
      }
    }
  }
  // Every pair of arcs: parallel arcs must share a node, so an arc parallel to two others
  // says nothing of those two, and skipping pairs would lose relations by arc order.
  const std::vector<GTL::edge> arcs = all_edges();
  for (const GTL::edge& p : arcs) {
    udf_arc_record* rp = arc_record(p);
    for (const GTL::edge& q : arcs) {
      udf_arc_record* rq = arc_record(q);
      if (q.id() >= p.id() || !rp || !rq) continue;
      for (const auto& proto : protos.arc_relations) {
        std::unique_ptr<udf_relation<udf_arc>> made;
        if (!proto->evaluate(rp, rq, made)) continue;
        std::unique_ptr<udf_relation<udf_arc>> twin = made->clone();
        rp->relations.push_back(std::move(made));
        rq->relations.push_back(std::move(twin));
      }
    }
  }
}

namespace {

// The tolerance first: it sets level 0, which the level asked for then replaces.
template <class Item>
void apply_group_level(Item& item, int group, int level, double tolerance) {
  if (!item.in_group(group)) return;
  if (tolerance >= 0.0) item.set_tol(tolerance);
  item.set_level(level);
}

}  // namespace

// Reaches the node and arc lists only; attributes and relations of coarcs keep their level and
// tolerance.
void udf_graph::set_group_level(int group, int level, double tolerance) {
  for (const GTL::node& n : all_nodes()) {
    udf_node_record* r = node_record(n);
    if (!r) continue;
    for (auto& a : r->attributes) apply_group_level(*a, group, level, tolerance);
    for (auto& a : r->relations) apply_group_level(*a, group, level, tolerance);
  }
  for (const GTL::edge& e : all_edges()) {
    udf_arc_record* r = arc_record(e);
    if (!r) continue;
    for (auto& a : r->attributes) apply_group_level(*a, group, level, tolerance);
    for (auto& a : r->relations) apply_group_level(*a, group, level, tolerance);
  }
}

// Takes over the element's information record, so the same element must not be given to two
// records: both would delete it.
udf_node_record* udf_graph::add_node_record(const GTL::node& n, const udf_node& element) {
  auto* r = new udf_node_record();  // owned by the graph
  r->node = n;
  r->element = element;
  m_nodeRecords.push_back(r);
  if (n.id() >= 0) {
    // Grows the table to reach the id and leaves null in the gap: id 5 with a table of 3 makes it
    // 6 long, with slots 3 and 4 null.
    if (static_cast<std::size_t>(n.id()) >= m_nodeTable.size()) m_nodeTable.resize(n.id() + 1);
    m_nodeTable[n.id()] = r;
  }
  return r;
}

// Ownership passes as for nodes, here including the information records of both coarcs.
udf_arc_record* udf_graph::add_arc_record(const GTL::edge& e, const udf_arc& element) {
  auto* r = new udf_arc_record();  // owned by the graph
  r->edge = e;
  r->element = element;
  m_arcRecords.push_back(r);
  if (e.id() >= 0) {
    if (static_cast<std::size_t>(e.id()) >= m_arcTable.size()) m_arcTable.resize(e.id() + 1);
    m_arcTable[e.id()] = r;
  }
  return r;
}

void udf_graph::delete_node_record(udf_node_record* record, int /*unlink*/) {
  if (!record) return;
  m_nodeRecords.erase(std::remove(m_nodeRecords.begin(), m_nodeRecords.end(), record),
                      m_nodeRecords.end());
  // The slot is set to null and not erased, because a slot's index is the kit id and erasing would
  // shift the later ones. Twins of this record's relations stay in the other records.
  std::replace(m_nodeTable.begin(), m_nodeTable.end(), record,
               static_cast<udf_node_record*>(nullptr));
  delete record;
}

void udf_graph::delete_arc_record(udf_arc_record* record, int /*unlink*/) {
  if (!record) return;
  m_arcRecords.erase(std::remove(m_arcRecords.begin(), m_arcRecords.end(), record),
                     m_arcRecords.end());
  std::replace(m_arcTable.begin(), m_arcTable.end(), record, static_cast<udf_arc_record*>(nullptr));
  delete record;
}

// The bounds check matters because the kit can hold nodes that were never given a record, with ids
// past the end of the table.
udf_node_record* udf_graph::node_record(const GTL::node& n) const {
  const int id = n.id();
  return id >= 0 && static_cast<std::size_t>(id) < m_nodeTable.size() ? m_nodeTable[id] : nullptr;
}

udf_arc_record* udf_graph::arc_record(const GTL::edge& e) const {
  const int id = e.id();
  return id >= 0 && static_cast<std::size_t>(id) < m_arcTable.size() ? m_arcTable[id] : nullptr;
}

// With a null record the item is not stored, and it is deleted on return because its ownership was
// passed in.
void udf_graph::add_node_attribute(udf_node_record* r, std::unique_ptr<udf_attrib<udf_node>> a) {
  if (r && a) r->attributes.push_back(std::move(a));
}
void udf_graph::add_node_relation(udf_node_record* r, std::unique_ptr<udf_relation<udf_node>> a) {
  if (r && a) r->relations.push_back(std::move(a));
}
void udf_graph::add_arc_attribute(udf_arc_record* r, std::unique_ptr<udf_attrib<udf_arc>> a) {
  if (r && a) r->attributes.push_back(std::move(a));
}
void udf_graph::add_arc_relation(udf_arc_record* r, std::unique_ptr<udf_relation<udf_arc>> a) {
  if (r && a) r->relations.push_back(std::move(a));
}

// Both sides of an arc share one list in the arc's record, so the key stored in the attribute is
// what tells them apart.
void udf_graph::add_coarc_attribute(const UdfCoarcKey& coarc,
                                    std::unique_ptr<udf_attrib<udf_coarc>> a) {
  if (!coarc.arc || !a) return;
  a->set_element(coarc);
  coarc.arc->coarc_attributes.push_back(std::move(a));
}

void udf_graph::add_coarc_relation(const UdfCoarcKey& coarc,
                                   std::unique_ptr<udf_relation<udf_coarc>> r) {
  if (coarc.arc && r) coarc.arc->coarc_relations.push_back(std::move(r));
}

namespace {

// Compares class ids only, so level, tolerance and evaluated values play no part.
template <class List, class Proto>
int HasKind(const List& list, const Proto* proto) {
  if (!proto) return 0;
  for (const auto& item : list) {
    if (item->id() == proto->id()) return 1;
  }
  return 0;
}

}  // namespace

int udf_graph::has_kind(const udf_attrib_list<udf_node>& list, const udf_attrib<udf_node>* p) {
  return HasKind(list, p);
}
int udf_graph::has_kind(const udf_relation_list<udf_node>& list, const udf_relation<udf_node>* p) {
  return HasKind(list, p);
}
int udf_graph::has_kind(const udf_attrib_list<udf_arc>& list, const udf_attrib<udf_arc>* p) {
  return HasKind(list, p);
}
int udf_graph::has_kind(const udf_relation_list<udf_arc>& list, const udf_relation<udf_arc>* p) {
  return HasKind(list, p);
}

void udf_graph::clear_node_attributes(udf_node_record* record) {
  if (record) udf_delete_all(record->attributes);
}

// Clears one side only: the twins stay with the other nodes. has_kind then finds nothing here, so
// a later attach_relations can relate the same pairs again.
void udf_graph::clear_node_relations(udf_node_record* record) {
  if (record) udf_delete_all(record->relations);
}

int udf_graph::face_node_id(const MOD_FACE& face) { return UdfEntityId(face.data()); }

void udf_graph::set_face_node_id(const MOD_FACE& face, int id) {
  (void)UdfFindOrAttachEntityIdAttrib(face.data(), id);
}

void udf_graph::clear_face_node_id(const MOD_FACE& face) { UdfRemoveEntityIdAttrib(face.data()); }

namespace {

// One element's block of the listing: its attribute and relation records.
template <class Record>
void WriteListed(std::FILE* f, const char* tag, int id, const Record* r) {
  // An element without a record still gets its block, with both lists empty. Coarc attributes and
  // relations are not written.
  std::fprintf(f, "<%s id=\"%d\">\n<attributes>\n", tag, id);
  if (r) {
    for (const auto& a : r->attributes) a->write(f);
  }
  std::fputs("</attributes>\n<relations>\n", f);
  if (r) {
    for (const auto& a : r->relations) a->write(f);
  }
  std::fprintf(f, "</relations>\n</%s>\n", tag);
}

}  // namespace

void udf_graph::write_listing(std::FILE* f) const {
  if (!f) return;
  std::fputs("<nodes>\n", f);
  for (const GTL::node& n : all_nodes()) WriteListed(f, "node", n.id(), node_record(n));
  std::fputs("</nodes>\n<arcs>\n", f);
  for (const GTL::edge& e : all_edges()) WriteListed(f, "arc", e.id(), arc_record(e));
  std::fputs("</arcs>\n", f);
}

// An empty body handle leaves the face list empty, so nothing is added.
void udf_nodes_of_body(const MOD_BODY& body, std::vector<udf_node>& nodes) {
  MODENT_LIST faces;
  if (body.data() != 0) (void)body.all_faces(faces);
  udf_nodes_of_faces(faces, nodes);
}

// Appends to nodes without clearing it, so several lists can be gathered into one build.
void udf_nodes_of_faces(const MODENT_LIST& faces, std::vector<udf_node>& nodes) {
  for (int i = 0; i < faces.num_ents(); ++i) nodes.emplace_back(MOD_FACE(faces.get(i)));
}
