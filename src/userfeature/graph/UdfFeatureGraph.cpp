/*
 * Holds the face graph of a feature together with the faces around it, each node marked 1 for a
 * feature face or 0 for a base face. The graph comes either from two face lists or from text; both
 * ways set the marks first and then call Complete, which chooses the nodes to clear by those
 * marks. The marks also steer the breadth-first order, which hides the base nodes for a while to
 * stay inside the feature. The writers list both groups by node id, and Read matches marks to
 * nodes by the same ids.
 */
#include "userfeature/graph/UdfFeatureGraph.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "userfeature/detail/UdfText.h"

#include <map>

using fr::userfeature::TokenReader;

UdfFeatureGraph::UdfFeatureGraph(const std::vector<udf_node>& featureFaces,
                                 const std::vector<udf_node>& baseFaces) {
  // Feature faces go in first because the marking below takes the leading node records for them:
  // with 3 feature and 2 base faces, records 0 to 2 get mark 1.
  std::vector<udf_node> all(featureFaces);
  all.insert(all.end(), baseFaces.begin(), baseFaces.end());
  build(all);
  ClearMarks();
  for (std::size_t i = 0; i < featureFaces.size() && i < node_records().size(); ++i) {
    m_marks[node_records()[i]->node] = 1;
  }

  std::vector<udf_node_record*> base, feature;
  GetBaseNodes(base);
  GetFeatureNodes(feature);
  // Arcs between two base faces are collected first and deleted in a second pass, so that no
  // adjacency list is being walked while arcs go.
  std::vector<GTL::edge> between;
  for (const udf_node_record* b : base) {
    for (const GTL::edge& e : adj_edges(b->node)) {
      const GTL::node other = e.opposite(b->node);
      // The id test takes an arc at its lower end: the one between base nodes 4 and 7 is collected
      // at 4 and passed over at 7.
      if (!Mark(other) && other.id() > b->node.id()) between.push_back(e);
    }
  }
  for (const GTL::edge& e : between) {
    udf_arc_record* record = arc_record(e);
    if (!record) continue;
    const MOD_EDGE edge = record->element.coarc0().coedge().edge();
    const int start = edge.start_vertex().data();
    const int end = edge.end_vertex().data();
    // An arc between base faces stays if a feature face meets one of the end vertices of its edge.
    // An edge whose two ends are the same vertex leaves this false, so its arc goes.
    bool keep = false;
    if (start != end) {
      MODENT_LIST faces;
      (void)MOD_VERTEX(start).all_faces(faces);
      (void)MOD_VERTEX(end).all_faces(faces);
      for (const udf_node_record* f : feature) {
        const int tag = f->element.face().data();
        // Tag 0 stands for no face here and is not looked up. One feature face found is enough, so
        // the search stops.
        if (tag != 0 && faces.find(tag)) {
          keep = true;
          break;
        }
      }
    }
    if (!keep) {
      del_edge(e);
      delete_arc_record(record);
    }
  }
  // Runs after the pruning, so it works on the arcs that were kept.
  Complete();
}

// Needs the marks in place. Clearing comes last, so node attributes that the attach calls gave to
// base nodes are taken off again and feature nodes keep theirs.
void UdfFeatureGraph::Complete() {
  attach_attributes();
  attach_relations();
  std::vector<udf_node_record*> base;
  GetBaseNodes(base);
  for (udf_node_record* r : base) clear_node_attributes(r);
}

// Puts each recorded node on the base side, which makes base the default for nodes that get no
// mark afterwards.
void UdfFeatureGraph::ClearMarks() {
  for (const udf_node_record* r : node_records()) m_marks[r->node] = 0;
}

// Appends to list without clearing it. The walk covers visible nodes, so GetBaseNodes finds
// nothing between HideBaseNodes and RestoreBaseNodes.
void UdfFeatureGraph::GetFeatureNodes(std::vector<udf_node_record*>& list) const {
  for (const GTL::node& n : all_nodes()) {
    if (Mark(n) == 1 && node_record(n)) list.push_back(node_record(n));
  }
}

void UdfFeatureGraph::GetBaseNodes(std::vector<udf_node_record*>& list) const {
  for (const GTL::node& n : all_nodes()) {
    if (Mark(n) == 0 && node_record(n)) list.push_back(node_record(n));
  }
}

// Pairs with RestoreBaseNodes, which must run before this is called again, because the record of
// hidden edges starts afresh here.
void UdfFeatureGraph::HideBaseNodes() {
  m_hiddenEdges.clear();
  std::vector<udf_node_record*> base;
  GetBaseNodes(base);
  for (const udf_node_record* r : base) {
    m_hiddenNodes.push_back(r->node);
    // The edges must be remembered, since restoring a node does not bring back the edges hidden
    // with it.
    const std::vector<GTL::edge> hidden = hide_node(r->node);
    m_hiddenEdges.insert(m_hiddenEdges.end(), hidden.begin(), hidden.end());
  }
}

void UdfFeatureGraph::RestoreBaseNodes() {
  // All nodes come back before any edge: restore_edge does nothing while an end is hidden, and an
  // arc between two base nodes needs both.
  for (const GTL::node& n : m_hiddenNodes) restore_node(n);
  for (const GTL::edge& e : m_hiddenEdges) restore_edge(e);
  m_hiddenNodes.clear();
  m_hiddenEdges.clear();
}

// From a feature node the search stays among feature faces, and the base nodes follow in id order,
// whether or not they touch the feature. With a feature chain 0-1-2, base nodes 3 and 4 and start
// 0, the list is 0, 1, 2, 3, 4 and the answer 2. Feature nodes that can be reached only across
// base faces are left out. From a base node it is a plain search over the whole graph.
int UdfFeatureGraph::BreadthFirstOrder(const GTL::node& start, std::vector<GTL::node>& list) {
  list.clear();
  const bool fromFeature = Mark(start) == 1;
  if (fromFeature) HideBaseNodes();
  const std::vector<std::pair<GTL::node, int>> order = bfs(start);
  for (const auto& visited : order) list.push_back(visited.first);
  if (fromFeature) {
    RestoreBaseNodes();
    std::vector<udf_node_record*> base;
    GetBaseNodes(base);
    for (const udf_node_record* r : base) list.push_back(r->node);
  }
  // Levels do not fall along the visiting order, so the last one is the greatest depth. Base nodes
  // appended above have no part in it.
  return order.empty() ? 0 : order.back().second;
}

void UdfFeatureGraph::Write(std::FILE* f) const {
  if (!f) return;
  std::fputs("  <feature_graph>\n", f);
  write(f);
  std::vector<udf_node_record*> feature, base;
  GetFeatureNodes(feature);
  GetBaseNodes(base);
  std::fputs("  <feature_nodes>\n", f);
  for (const udf_node_record* r : feature)
    std::fprintf(f, "  <node_id> %d   </node_id>\n", r->node.id());
  std::fputs("  </feature_nodes>\n", f);
  std::fputs("  <base_nodes>\n", f);
  for (const udf_node_record* r : base)
    std::fprintf(f, "  <node_id> %d   </node_id>\n", r->node.id());
  std::fputs("  </base_nodes>\n", f);
  std::fputs("  </feature_graph>\n", f);
}

// A caller that passes fault gets the reader's text on success as well as on failure.
int UdfFeatureGraph::Read(std::FILE* f, std::string* fault) {
  TokenReader in(f, fr::userfeature::kMaxTextToken);
  if (!f) in.Fault("no text to read");
  const int result = Read(in);
  if (fault) *fault = in.FaultText();
  return result;
}

// Answers 1 when the reader has met no fault. The marks found are applied and Complete is run even
// after a fault, so a 0 does not mean the graph was left as it was.
int UdfFeatureGraph::Read(TokenReader& in) {
  // Numbers in a graph's text run longer than the tags around it.
  const std::size_t bound = in.SetMaxLength(fr::userfeature::kMaxTextToken);
  // Marks by id, a later one replacing an earlier.
  std::map<int, int> marks;
  auto readMarks = [&in, &marks](const char* closing, int mark) {
    std::string t;
    while (in.Next(t) && t != closing) {
      if (t != "<node_id>") continue;
      // An id that stays -1 matches no node and is reported when the marks are applied.
      int id = -1;
      in.ReadInt(id, "a node id");
      // An id already present does not count against the limit, so a full table still accepts a
      // new mark for it.
      if (static_cast<int>(marks.size()) >= fr::userfeature::kMaxGraphNodes && !marks.count(id)) {
        in.Fault("more marks than a graph may have nodes");
        return;
      }
      marks[id] = mark;
    }
  };
  bool closed = false;
  bool graphRead = false;
  std::string t;
  while (in.Next(t)) {
    if (t == "</feature_graph>") {
      // Stops right after the closing tag, which leaves the reader at whatever follows for the
      // caller.
      closed = true;
      break;
    }
    if (t == "<graph>") {
      (void)read(in);
      graphRead = true;
    } else if (t == "<feature_nodes>") {
      readMarks("</feature_nodes>", 1);
    } else if (t == "<base_nodes>") {
      readMarks("</base_nodes>", 0);
    }
  }
  if (!closed) in.Fault("the text ends before </feature_graph>");
  if (!graphRead) in.Fault("no graph in the feature graph");

  // Marks wait until here because their blocks may stand before the graph in the text, when no
  // node exists yet to carry them. Nodes the text does not mention remain base.
  ClearMarks();
  for (const auto& [id, mark] : marks) {
    const GTL::node n = node_of(id);
    if (n.is_null()) {
      in.Fault("a mark for node " + std::to_string(id) + ", which the graph has not");
      continue;
    }
    m_marks[n] = mark;
  }
  Complete();
  // The reader belongs to the caller, so its own token bound is put back.
  in.SetMaxLength(bound);
  return in.Faulty() ? 0 : 1;
}

// The outer tag is <graph>, not the <feature_graph> pair whose closing tag Read waits for, so this
// form is for listing and not for reading back.
void UdfFeatureGraph::WriteListing(std::FILE* f) const {
  if (!f) return;
  std::fputs("<graph>\n", f);
  write_listing(f);
  std::vector<udf_node_record*> feature, base;
  GetFeatureNodes(feature);
  GetBaseNodes(base);
  std::fputs("<feature_nodes>\n", f);
  for (const udf_node_record* r : feature) std::fprintf(f, "<node_id>%d</node_id>\n", r->node.id());
  std::fputs("  </feature_nodes>\n", f);
  std::fputs("<base_nodes>\n", f);
  for (const udf_node_record* r : base) std::fprintf(f, "<node_id>%d</node_id>\n", r->node.id());
  std::fputs("  </base_nodes>\n", f);
  std::fputs("</graph>\n", f);
}

void UdfFeatureGraph::Print(std::FILE* f) const {
  if (!f) return;
  static const char kRule[] = "\n-------------------------------------------------------- \n";
  std::vector<udf_node_record*> feature, base;
  GetFeatureNodes(feature);
  GetBaseNodes(base);
  std::fputs(kRule, f);
  std::fprintf(f, "\nFeature faces : %d\n", static_cast<int>(feature.size()));
  std::fprintf(f, "Base faces : %d\n", static_cast<int>(base.size()));
  std::fprintf(f, "Overall Size : %d\n", static_cast<int>(feature.size() + base.size()));
  for (const udf_node_record* r : feature) {
    const udf_node& n = r->element;
    // The second figure is the node's present degree in the graph; the other five come from the
    // face's own record.
    std::fprintf(f, "\nFeature face %d : %d %d %d %d %d %d\n", r->node.id(), n.dts1(),
                 degree(r->node), n.dts3(), n.dts4(), n.dts5(), n.dts6());
  }
  std::fputs(kRule, f);
  std::fprintf(f, "Nodes : %d\n", number_of_nodes());
  for (const GTL::node& n : all_nodes()) {
    std::fprintf(f, "%d : %d : ", n.id(), degree(n));
    // One id per adjacent arc, so a neighbour joined by two arcs is printed twice.
    for (const GTL::edge& e : adj_edges(n)) std::fprintf(f, "%d ", e.opposite(n).id());
    if (Mark(n) == 0) std::fputs("  BASE  ", f);
    std::fputs("\n", f);
  }
  std::fputs("\n\n", f);
  std::fprintf(f, "Arcs : %d\n", number_of_edges());
  for (const GTL::edge& e : all_edges()) {
    // An arc without ends prints -1 on both sides, the id of the null node.
    std::fprintf(f, "Arc %d : %d - %d\n", e.id(), e.source().id(), e.target().id());
  }
  std::fputs(kRule, f);
}
