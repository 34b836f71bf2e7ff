#pragma once

// A template's feature graph: the face-adjacency graph of the faces a user selected (the
// feature faces) and the faces around them (the base faces), each node marked 1 (feature) or
// 0 (base). Feature nodes carry attributes; every arc does; every node and arc carries
// relations. Built from faces when a template is made, or read from its text.

#include "userfeature/graph/udf_graph.h"

#include <cstdio>
#include <string>
#include <vector>

class UdfFeatureGraph : public udf_graph {
 public:
  UdfFeatureGraph() = default;
  // Builds the graph of F then B (feature nodes first, so with the smaller ids), marks the
  // feature nodes, drops every arc between two base faces whose edge touches no feature face
  // at either end (and every closed one), then Complete.
  UdfFeatureGraph(const std::vector<udf_node>& featureFaces,
                  const std::vector<udf_node>& baseFaces);
  ~UdfFeatureGraph() override = default;

  // Attributes and relations on every node and arc, then base nodes lose their attributes
  // (they keep their relations to the feature).
  void Complete();
  void ClearMarks();
  int Mark(const GTL::node& n) const { return m_marks[n]; }
  void SetMark(const GTL::node& n, int mark) { m_marks[n] = mark; }
  void MarkFeatureNode(const GTL::node& n) { SetMark(n, 1); }
  void MarkBaseNode(const GTL::node& n) { SetMark(n, 0); }
  void MarkAllBase() { ClearMarks(); }
  // The records of the feature (base) nodes in the kit's node order, appended.
  void GetFeatureNodes(std::vector<udf_node_record*>& list) const;
  void GetBaseNodes(std::vector<udf_node_record*>& list) const;
  // Hides the base nodes with their arcs until RestoreBaseNodes, which must follow before
  // the graph is used otherwise.
  void HideBaseNodes();
  void RestoreBaseNodes();
  // From a feature node: the connected feature nodes in breadth-first order, then every base
  // node; from a base node: its whole component. The level of the last node the search
  // visited.
  int BreadthFirstOrder(const GTL::node& start, std::vector<GTL::node>& list);

  // The feature-graph text; Read, on a graph made empty, answers 1, or 0 for a text cut
  // short or malformed (what could be read stays, completed), with why in *fault.
  void Write(std::FILE* f) const;
  int Read(std::FILE* f, std::string* fault = nullptr);
  // The same from a reader already under way, up to and with </feature_graph>; faults go to
  // the reader.
  int Read(fr::userfeature::TokenReader& in);
  void WriteListing(std::FILE* f) const;
  // Counts and adjacency for reading by eye; nothing for a null file.
  void Print(std::FILE* f) const;

 private:
  GTL::node_map<int> m_marks;
  std::vector<GTL::edge> m_hiddenEdges;
  std::vector<GTL::node> m_hiddenNodes;
};
