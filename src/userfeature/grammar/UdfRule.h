#pragma once

// The pieces a graph grammar is made of: a symbol (a template graph with marker ids on its
// nodes and arcs), the correspondences a rule is built from, and the rule itself. A rule
// says: where the derivation stands on the start symbol, find the target symbol in the part
// graph so that it agrees with what is already matched, then go on from the next symbol.
// Maps over a graph's nodes or arcs are arrays indexed by the graph kit's ids.

#include "userfeature/graph/GTLGraph.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class udf_graph;

// A growable array: the marker lists of symbols, the grammar's markers, symbols and rules.
template <class T>
class udf_vector {
 public:
  udf_vector() = default;
  explicit udf_vector(int n) : m_items(n > 0 ? static_cast<std::size_t>(n) : 0) {}
  int size() const { return static_cast<int>(m_items.size()); }
  T& operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }
  void push_back(T item) { m_items.push_back(std::move(item)); }
  void reserve(int n) {
    if (n > 0) m_items.reserve(static_cast<std::size_t>(n));
  }
  void clear() { m_items.clear(); }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<T> m_items;
};

class UdfSymbol {
 public:
  UdfSymbol() = default;
  // Takes the graph; copies the name when there is one.
  UdfSymbol(udf_graph* graph, const char* name);
  UdfSymbol(const UdfSymbol&) = delete;
  UdfSymbol& operator=(const UdfSymbol&) = delete;
  virtual ~UdfSymbol();

  // The name, the node markers and the arcs by their ends, then the graph's text.
  virtual void Write(std::FILE* f) const;

  // Null without a name.
  const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
  // The marker list of a node (arc), made empty when it has none yet.
  udf_vector<int>& GetNodeMarkers(const GTL::node& n) { return nodeMarkers[n]; }
  udf_vector<int>& GetArcMarkers(const GTL::edge& e) { return arcMarkers[e]; }
  const udf_vector<int>& GetNodeMarkers(const GTL::node& n) const { return nodeMarkers[n]; }
  const udf_vector<int>& GetArcMarkers(const GTL::edge& e) const { return arcMarkers[e]; }

  udf_graph* graph = nullptr;  // owned
  GTL::node_map<udf_vector<int>> nodeMarkers;
  GTL::edge_map<udf_vector<int>> arcMarkers;
  // The symbol's position in its grammar plus 1; 0 outside a grammar.
  int index = 0;

 private:
  std::string m_name;
  bool m_hasName = false;
};

// The correspondences of a rule: start, target and next symbol (the grammar's), maps from the
// start and next graphs into the target graph, and per target node and arc whether the rule
// takes its part element (match) and may take one already taken (rematch).
struct UdfRuleData {
  UdfRuleData(UdfSymbol* start, UdfSymbol* target, UdfSymbol* next);

  UdfSymbol* start = nullptr;
  UdfSymbol* target = nullptr;
  UdfSymbol* next = nullptr;
  int index = 0;
  GTL::node_map<GTL::node> startTargetNodes;
  GTL::edge_map<GTL::edge> startTargetArcs;
  GTL::node_map<GTL::node> nextTargetNodes;
  GTL::edge_map<GTL::edge> nextTargetArcs;
  GTL::node_map<int> nodeMatch{0};
  GTL::node_map<int> nodeRematch{0};
  GTL::edge_map<int> arcMatch{1};
  GTL::edge_map<int> arcRematch{0};
};

class UdfRule : public UdfRuleData {
 public:
  // Copies the data; the node order puts first the target nodes that answer start base
  // nodes, then those that answer start feature nodes, then the rest of the target graph
  // breadth first from the first of them.
  UdfRule(const UdfRuleData& data, const char* name);
  UdfRule(const UdfRule&) = delete;
  UdfRule& operator=(const UdfRule&) = delete;
  virtual ~UdfRule() = default;

  virtual void Write(std::FILE* f) const;

  // 0 for a rule whose start symbol has no counterpart in the target: it cannot be applied
  // (the search would have no node to begin from).
  int IsValid() const { return nodeOrder.empty() ? 0 : 1; }
  const char* GetName() const { return name.c_str(); }

  std::vector<GTL::node> nodeOrder;
  int backtrack = 0;
  std::string name;
};

// map[n] = n for every node (arc) of the graph.
void IdentityNodeMap(const udf_graph& graph, GTL::node_map<GTL::node>& map);
void IdentityArcMap(const udf_graph& graph, GTL::edge_map<GTL::edge>& map);

// The feature-node flag of a node of a symbol graph: 1 feature face, 0 base face (and 0 for a
// graph that carries no flags).
int UdfFeatureFlag(const udf_graph& graph, const GTL::node& n);
