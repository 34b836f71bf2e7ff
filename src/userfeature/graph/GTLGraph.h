#pragma once

// The graph kit of user-defined feature recognition: graphs of nodes and edges with integer
// ids, hiding and restoring, node and edge maps, breadth-first search with levels, and the
// base of the algorithms that run on a graph.
//
// Ids are handed out from 0 in creation order, one sequence for nodes and one for edges per
// graph, and never reused: tables and texts are indexed by them. The null node or edge has
// id -1. Every edge keeps its source and target; in undirected mode (the face-adjacency
// graphs) a node's adjacent edges are those ending at it followed by those starting at it,
// in directed mode those starting at it. The kit's node order is creation order (ascending
// id) of the visible nodes, also after hiding and restoring; edges likewise.
//
// Handles stay valid until their element is deleted or the graph destroyed. Single caller
// thread.

#include <memory>
#include <utility>
#include <vector>

namespace GTL {

class graph;

// What a handle points at; the graph keeps the rest of an element's data.
struct node_rec {
  int id = -1;
  bool hidden = false;
};
struct edge_rec {
  int id = -1;
  bool hidden = false;
  node_rec* source = nullptr;
  node_rec* target = nullptr;
};

class node {
 public:
  node() = default;
  int id() const { return m_rec ? m_rec->id : -1; }
  bool is_null() const { return m_rec == nullptr; }
  bool operator==(const node& o) const { return m_rec == o.m_rec; }
  bool operator!=(const node& o) const { return m_rec != o.m_rec; }

 private:
  friend class graph;
  friend class edge;
  explicit node(node_rec* rec) : m_rec(rec) {}
  node_rec* m_rec = nullptr;
};

class edge {
 public:
  edge() = default;
  int id() const { return m_rec ? m_rec->id : -1; }
  bool is_null() const { return m_rec == nullptr; }
  node source() const { return node(m_rec ? m_rec->source : nullptr); }
  node target() const { return node(m_rec ? m_rec->target : nullptr); }
  // The end that is not n (n itself for a loop); null for a null edge.
  node opposite(const node& n) const;
  bool operator==(const edge& o) const { return m_rec == o.m_rec; }
  bool operator!=(const edge& o) const { return m_rec != o.m_rec; }

 private:
  friend class graph;
  explicit edge(edge_rec* rec) : m_rec(rec) {}
  edge_rec* m_rec = nullptr;
};

// A value per node or edge, in an array indexed by id. Writing through operator[] grows the
// array to id + 1 entries (new entries take the default); reading an id outside it answers
// the default. The null handle has no entry.
template <class Key, class T>
class element_map {
 public:
  explicit element_map(T fallback = T()) : m_default(std::move(fallback)) {}
  T& operator[](const Key& k) {
    const int i = k.id();
    if (i < 0) {
      m_scratch = m_default;
      return m_scratch;
    }
    if (static_cast<std::size_t>(i) >= m_values.size()) m_values.resize(i + 1, m_default);
    return m_values[i];
  }
  const T& operator[](const Key& k) const {
    const int i = k.id();
    if (i < 0 || static_cast<std::size_t>(i) >= m_values.size()) return m_default;
    return m_values[i];
  }
  void clear() { m_values.clear(); }

 private:
  std::vector<T> m_values;
  T m_default;
  T m_scratch;
};
template <class T>
using node_map = element_map<node, T>;
template <class T>
using edge_map = element_map<edge, T>;

class graph {
 public:
  graph();
  graph(const graph&) = delete;
  graph& operator=(const graph&) = delete;
  virtual ~graph();

  void make_directed();
  void make_undirected();
  bool is_directed() const;

  node new_node();
  // Null when either end is null or not of this graph's visible nodes.
  edge new_edge(const node& source, const node& target);
  // An edge without ends: listed among the edges, adjacent to no node (its source and
  // target are null).
  edge new_free_edge();
  // Deletes the node with its edges; hidden ones included.
  void del_node(const node& n);
  void del_edge(const edge& e);

  // Hides the node and its visible edges; answers the edges hidden with it (in adjacency
  // order, a loop once). Hidden elements are left out of every query but hiding and
  // restoring.
  std::vector<edge> hide_node(const node& n);
  // The node comes back; the edges hidden with it stay hidden until restored.
  void restore_node(const node& n);
  void hide_edge(const edge& e);
  // Nothing while an end is hidden.
  void restore_edge(const edge& e);
  bool is_hidden(const node& n) const { return n.m_rec && n.m_rec->hidden; }
  bool is_hidden(const edge& e) const { return e.m_rec && e.m_rec->hidden; }

  int number_of_nodes() const;
  int number_of_edges() const;
  // One more than the largest id handed out: the size node and edge tables need.
  int node_id_bound() const;
  int edge_id_bound() const;
  // The visible element of that id; null when there is none.
  node node_of(int id) const;
  edge edge_of(int id) const;

  std::vector<node> all_nodes() const;
  std::vector<edge> all_edges() const;
  // Adjacent edges (see the header comment), appended to out.
  void adj_edges(const node& n, std::vector<edge>& out) const;
  std::vector<edge> adj_edges(const node& n) const;
  std::vector<edge> in_edges(const node& n) const;
  std::vector<edge> out_edges(const node& n) const;
  int indeg(const node& n) const;
  int outdeg(const node& n) const;
  // In plus out: a loop counts twice.
  int degree(const node& n) const;

  // Breadth-first search from start over the visible nodes, neighbours in adjacency order:
  // the nodes in visiting order, each with its level (arcs from start).
  std::vector<std::pair<node, int>> bfs(const node& start) const;

 private:
  struct impl;
  std::unique_ptr<impl> m;
};

// The base of algorithms on a graph.
class algorithm {
 public:
  algorithm() = default;
  algorithm(const algorithm&) = delete;
  algorithm& operator=(const algorithm&) = delete;
  virtual ~algorithm() = default;
  virtual int run(graph& g) = 0;
  virtual int check(graph& g) = 0;
  virtual void reset() = 0;
};

}  // namespace GTL
