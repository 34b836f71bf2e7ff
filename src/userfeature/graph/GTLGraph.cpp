/*
 * Keeps a graph of nodes and edges in two forms at once: tables of records indexed by id, and a
 * Boost adjacency list that knows which edges meet at which node. A handle carries a record
 * pointer; each operation that takes one checks it against the tables, then works on the kit
 * through the descriptor stored beside the record. Hiding sets a flag and leaves the kit alone, so
 * queries filter on the flag and restoring brings elements back in their old order. A visible edge
 * with ends has two visible ends: creating, hiding and restoring all keep to this, and the search
 * relies on it.
 */
#include "userfeature/graph/GTLGraph.h"

#include <boost/graph/adjacency_list.hpp>

#include <deque>

namespace GTL {

// Named, not anonymous: graph::impl, which has external linkage, holds these.
namespace kit_detail {

// The way back from a kit vertex to its record. The record holds the descriptor in turn, so both
// sides must be set when an element is made and dropped together when it goes.
struct VertexProp {
  node_rec* rec = nullptr;
};
struct EdgeProp {
  edge_rec* rec = nullptr;
};
// List storage keeps descriptors stable across deletions, and the global edge list keeps
// creation order; bidirectional, so that the edges ending at a node are at hand.
using Kit = boost::adjacency_list<boost::listS, boost::listS, boost::bidirectionalS, VertexProp,
                                  EdgeProp, boost::no_property, boost::listS>;

// Derives from node_rec so that a handle's pointer and the table's pointer are the same address,
// which data() compares.
struct NodeData : node_rec {
  Kit::vertex_descriptor vertex{};
};
struct EdgeData : edge_rec {
  Kit::edge_descriptor descriptor{};
  // An edge without ends has no descriptor in the kit.
  bool free = false;
};

}  // namespace kit_detail

using kit_detail::EdgeData;
using kit_detail::Kit;
using kit_detail::NodeData;

// Elements are owned by their id's slot (null once deleted), so a handle's record lives as
// long as the element.
struct graph::impl {
  Kit kit;
  std::vector<std::unique_ptr<NodeData>> nodes;
  std::vector<std::unique_ptr<EdgeData>> edges;
  bool directed = true;

  // Turns a handle's record into this graph's own data, or null. The id alone is not enough: node
  // 2 of another graph fits the range here too, but slot 2 holds a different address, so the
  // comparison turns it down.
  NodeData* data(const node_rec* r) const {
    if (!r || r->id < 0 || static_cast<std::size_t>(r->id) >= nodes.size()) return nullptr;
    NodeData* d = nodes[r->id].get();
    return d == r ? d : nullptr;
  }
  EdgeData* data(const edge_rec* r) const {
    if (!r || r->id < 0 || static_cast<std::size_t>(r->id) >= edges.size()) return nullptr;
    EdgeData* d = edges[r->id].get();
    return d == r ? d : nullptr;
  }
  // Visits the visible edges ending at n. The kit's iterators are live during the walk, so visit
  // may set flags or collect edges but must not add or remove any.
  template <class Visit>
  void forIn(const NodeData* n, Visit&& visit) const {
    for (auto [it, end] = boost::in_edges(n->vertex, kit); it != end; ++it) {
      edge_rec* e = kit[*it].rec;
      if (!e->hidden) visit(e);
    }
  }
  template <class Visit>
  void forOut(const NodeData* n, Visit&& visit) const {
    for (auto [it, end] = boost::out_edges(n->vertex, kit); it != end; ++it) {
      edge_rec* e = kit[*it].rec;
      if (!e->hidden) visit(e);
    }
  }
};

// For an edge 3 -> 5 this gives 5 for node 3 and 3 for node 5. A node that is not an end also gets
// the source, so callers pass one of the two ends.
node edge::opposite(const node& n) const {
  if (!m_rec) return node();
  return node(m_rec->source == n.m_rec ? m_rec->target : m_rec->source);
}

graph::graph() : m(std::make_unique<impl>()) {}
graph::~graph() = default;

void graph::make_directed() { m->directed = true; }
void graph::make_undirected() { m->directed = false; }
bool graph::is_directed() const { return m->directed; }

// The id is the slot count. Deletion empties a slot without removing it, so after nodes 0 to 3 are
// made and 1 is deleted the next id is 4.
node graph::new_node() {
  auto d = std::make_unique<NodeData>();
  d->id = static_cast<int>(m->nodes.size());
  d->vertex = boost::add_vertex(m->kit);
  m->kit[d->vertex].rec = d.get();
  m->nodes.push_back(std::move(d));
  return node(m->nodes.back().get());
}

// Both ends must be visible, or the new edge would break the rule that a visible edge has visible
// ends.
edge graph::new_edge(const node& source, const node& target) {
  NodeData* s = m->data(source.m_rec);
  NodeData* t = m->data(target.m_rec);
  if (!s || !t || s->hidden || t->hidden) return edge();
  auto d = std::make_unique<EdgeData>();
  d->id = static_cast<int>(m->edges.size());
  d->source = s;
  d->target = t;
  d->descriptor =
      boost::add_edge(s->vertex, t->vertex, kit_detail::EdgeProp{d.get()}, m->kit).first;
  m->edges.push_back(std::move(d));
  return edge(m->edges.back().get());
}

// Takes an id and a slot like other edges but is not entered in the kit, so adjacency, degrees and
// the search do not meet it.
edge graph::new_free_edge() {
  auto d = std::make_unique<EdgeData>();
  d->id = static_cast<int>(m->edges.size());
  d->free = true;
  m->edges.push_back(std::move(d));
  return edge(m->edges.back().get());
}

void graph::del_edge(const edge& e) {
  EdgeData* d = m->data(e.m_rec);
  if (!d) return;
  // The descriptor lives in the record, so the kit's edge goes before the slot is emptied. A free
  // edge has none to remove.
  if (!d->free) boost::remove_edge(d->descriptor, m->kit);
  m->edges[d->id].reset();
}

void graph::del_node(const node& n) {
  NodeData* d = m->data(n.m_rec);
  if (!d) return;
  // The records are reached through the kit's edges, so they are gathered before clear_vertex
  // takes those edges away.
  std::vector<edge_rec*> gone;
  for (auto [it, end] = boost::in_edges(d->vertex, m->kit); it != end; ++it) {
    gone.push_back(m->kit[*it].rec);
  }
  for (auto [it, end] = boost::out_edges(d->vertex, m->kit); it != end; ++it) {
    gone.push_back(m->kit[*it].rec);
  }
  // Boost requires a vertex to have no edges left when it is removed, hence this order.
  boost::clear_vertex(d->vertex, m->kit);
  boost::remove_vertex(d->vertex, m->kit);
  for (edge_rec* e : gone) m->edges[e->id].reset();
  m->nodes[d->id].reset();
}

// Edges that were already hidden are not in the answer, so restoring the answer does not bring
// back an edge hidden for another reason. If neighbours 1 and 2 are hidden in turn, the edge
// between them is reported for 1 alone.
std::vector<edge> graph::hide_node(const node& n) {
  std::vector<edge> hidden;
  NodeData* d = m->data(n.m_rec);
  if (!d || d->hidden) return hidden;
  auto hide = [&hidden](edge_rec* e) {
    if (e->hidden) return;  // a loop is met twice
    e->hidden = true;
    hidden.push_back(edge(e));
  };
  m->forIn(d, hide);
  m->forOut(d, hide);
  d->hidden = true;
  return hidden;
}

void graph::restore_node(const node& n) {
  if (NodeData* d = m->data(n.m_rec)) d->hidden = false;
}

void graph::hide_edge(const edge& e) {
  if (EdgeData* d = m->data(e.m_rec)) d->hidden = true;
}

void graph::restore_edge(const edge& e) {
  EdgeData* d = m->data(e.m_rec);
  // A free edge has null ends, so it is tested first, before the ends are looked at.
  if (d && (d->free || (!d->source->hidden && !d->target->hidden))) d->hidden = false;
}

int graph::number_of_nodes() const {
  int n = 0;
  // Deleted elements leave null slots, so the count can be smaller than the id bound.
  for (const auto& d : m->nodes) n += d && !d->hidden ? 1 : 0;
  return n;
}

int graph::number_of_edges() const {
  int n = 0;
  for (const auto& d : m->edges) n += d && !d->hidden ? 1 : 0;
  return n;
}

// Counts deleted and hidden ids as well, so a table of this size takes any id handed out so far.
int graph::node_id_bound() const { return static_cast<int>(m->nodes.size()); }
int graph::edge_id_bound() const { return static_cast<int>(m->edges.size()); }

node graph::node_of(int id) const {
  if (id < 0 || id >= node_id_bound() || !m->nodes[id] || m->nodes[id]->hidden) return node();
  return node(m->nodes[id].get());
}

edge graph::edge_of(int id) const {
  if (id < 0 || id >= edge_id_bound() || !m->edges[id] || m->edges[id]->hidden) return edge();
  return edge(m->edges[id].get());
}

std::vector<node> graph::all_nodes() const {
  std::vector<node> out;
  // The kit's vertex list appends, so this walk follows creation order without passing over the
  // empty slots.
  for (auto [it, end] = boost::vertices(m->kit); it != end; ++it) {
    node_rec* r = m->kit[*it].rec;
    if (!r->hidden) out.push_back(node(r));
  }
  return out;
}

// By id, which is creation order, so that edges without ends take their place too.
std::vector<edge> graph::all_edges() const {
  std::vector<edge> out;
  for (const auto& d : m->edges) {
    if (d && !d->hidden) out.push_back(edge(d.get()));
  }
  return out;
}

// Incoming edges come first in undirected mode, then outgoing ones; a loop is therefore listed
// twice there and once in directed mode. Nothing is cleared, so a caller that reuses out must
// empty it.
void graph::adj_edges(const node& n, std::vector<edge>& out) const {
  const NodeData* d = m->data(n.m_rec);
  if (!d || d->hidden) return;
  auto add = [&out](edge_rec* e) { out.push_back(edge(e)); };
  if (!m->directed) m->forIn(d, add);
  m->forOut(d, add);
}

std::vector<edge> graph::adj_edges(const node& n) const {
  std::vector<edge> out;
  adj_edges(n, out);
  return out;
}

std::vector<edge> graph::in_edges(const node& n) const {
  std::vector<edge> out;
  const NodeData* d = m->data(n.m_rec);
  if (d && !d->hidden) m->forIn(d, [&out](edge_rec* e) { out.push_back(edge(e)); });
  return out;
}

std::vector<edge> graph::out_edges(const node& n) const {
  std::vector<edge> out;
  const NodeData* d = m->data(n.m_rec);
  if (d && !d->hidden) m->forOut(d, [&out](edge_rec* e) { out.push_back(edge(e)); });
  return out;
}

// Counts visible edges whatever the direction mode, as outdeg does, so degree can exceed the
// length of adj_edges in a directed graph.
int graph::indeg(const node& n) const {
  int count = 0;
  const NodeData* d = m->data(n.m_rec);
  if (d && !d->hidden) m->forIn(d, [&count](edge_rec*) { ++count; });
  return count;
}

int graph::outdeg(const node& n) const {
  int count = 0;
  const NodeData* d = m->data(n.m_rec);
  if (d && !d->hidden) m->forOut(d, [&count](edge_rec*) { ++count; });
  return count;
}

int graph::degree(const node& n) const { return indeg(n) + outdeg(n); }

// Written out rather than taken from the library's breadth-first search, which follows
// out-edges only: the face graphs are walked from both ends, in the kit's adjacency order,
// past hidden elements.
std::vector<std::pair<node, int>> graph::bfs(const node& start) const {
  std::vector<std::pair<node, int>> order;
  const NodeData* s = m->data(start.m_rec);
  if (!s || s->hidden) return order;
  // Sized by all ids handed out, since ids of visible nodes may have gaps.
  std::vector<char> seen(m->nodes.size(), 0);
  std::deque<std::pair<node, int>> queue;
  seen[s->id] = 1;
  queue.emplace_back(start, 0);
  std::vector<edge> around;
  while (!queue.empty()) {
    const auto [n, level] = queue.front();
    queue.pop_front();
    order.emplace_back(n, level);
    around.clear();
    adj_edges(n, around);
    for (const edge& e : around) {
      const node other = e.opposite(n);
      if (seen[other.id()]) continue;
      // Marked when queued, not when taken out, so a node reached from two sides is queued once.
      // In a triangle 0, 1, 2 searched from 0, nodes 1 and 2 get level 1 and the edge between them
      // adds nothing.
      seen[other.id()] = 1;
      queue.emplace_back(other, level + 1);
    }
  }
  return order;
}

}  // namespace GTL
