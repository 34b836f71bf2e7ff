/*
 * Builds small template graphs from element tables and hangs match conditions on them. Each
 * constructor passes a table to Build, which creates the nodes and arcs and records their handles
 * by element index. N and A turn those indices back into the handles that the Add methods take, so
 * Build has to run first. Attributes and relations go to the graph record behind a handle, while
 * markers go to lists reached through the symbol itself; a handle without a record gets no
 * attribute or relation.
 */
#include "userfeature/pocket/UdfPocketSymbols.h"

#include "userfeature/graph/UdfFeatureGraph.h"
#include "userfeature/graph/udf_attributes.h"
#include "userfeature/graph/udf_relations.h"

#include <memory>

// Both handle tables are as long as the element list, so element i keeps its index whatever its
// kind, and its slot in the other table stays null. For {F}, {B}, {A, 0, 1} the nodes are
// m_nodes[0] and m_nodes[1], the arc is m_arcs[2], and A(0) is null. Nodes are made before arcs
// because new_edge needs their handles.
void UdfPocketSymbol::Build(const std::vector<Element>& elements, const std::vector<int>& nodeOrder,
                            const std::vector<int>& arcOrder) {
  auto* g = new UdfFeatureGraph();
  graph = g;
  m_nodes.assign(elements.size(), GTL::node());
  m_arcs.assign(elements.size(), GTL::edge());
  // Creation order is separate from declared order: with {0, 1, 3, 2} element 3 is created before
  // element 2, yet N(2) and N(3) still follow the table.
  for (const int i : nodeOrder) {
    m_nodes[i] = g->new_node();
    (void)g->add_node_record(m_nodes[i], udf_node());
  }
  for (const int i : arcOrder) {
    const Element& e = elements[i];
    // A free arc leaves from and to at -1, so it must not reach the branch that indexes m_nodes.
    m_arcs[i] = e.kind == 'X' ? g->new_free_edge() : g->new_edge(m_nodes[e.from], m_nodes[e.to]);
    (void)g->add_arc_record(m_arcs[i], udf_arc());
  }
  // The blanket mark goes first, so the loop has the last word on the F elements.
  g->MarkAllBase();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].kind == 'F') g->MarkFeatureNode(m_nodes[i]);
  }
}

GTL::node UdfPocketSymbol::N(int i) const {
  return i >= 0 && i < static_cast<int>(m_nodes.size()) ? m_nodes[i] : GTL::node();
}

GTL::edge UdfPocketSymbol::A(int i) const {
  return i >= 0 && i < static_cast<int>(m_arcs.size()) ? m_arcs[i] : GTL::edge();
}

// The unchecked cast relies on Build having stored a UdfFeatureGraph in graph.
UdfFeatureGraph* UdfPocketSymbol::FeatureGraph() const {
  return static_cast<UdfFeatureGraph*>(graph);
}

namespace {

// Without a record the attribute is not handed over and is destroyed with the parameter.
void AttachNodeAttribute(udf_graph& g, const GTL::node& n,
                         std::unique_ptr<udf_attrib<udf_node>> a) {
  if (udf_node_record* r = g.node_record(n)) g.add_node_attribute(r, std::move(a));
}

void AttachArcAttribute(udf_graph& g, const GTL::edge& e, std::unique_ptr<udf_attrib<udf_arc>> a) {
  if (udf_arc_record* r = g.arc_record(e)) g.add_arc_attribute(r, std::move(a));
}

// The level is set here because ownership passes to the graph on attaching. Taking and returning
// the pointer lets the call wrap make_unique in place.
std::unique_ptr<udf_attrib<udf_node>> AtLevel(std::unique_ptr<udf_attrib<udf_node>> a, int level) {
  a->set_level(level);
  return a;
}

// Either half of the key can be null, so callers test both before using it.
UdfCoarcKey KeyOf(const udf_graph& g, const UdfCoarcHandle& c) {
  return UdfCoarcKey{g.arc_record(c.arc), g.node_record(c.node)};
}

// The relation between two arcs, each arc holding its own copy.
void AttachArcPair(udf_graph& g, const GTL::edge& a, const GTL::edge& b,
                   std::unique_ptr<udf_value_relation<udf_arc, int>> r) {
  // Both records are looked up before anything is attached, so a missing one cannot leave the
  // relation on a single arc.
  udf_arc_record* ra = g.arc_record(a);
  udf_arc_record* rb = g.arc_record(b);
  if (!ra || !rb) return;
  r->set_value(1);
  r->set_parent1(ra);
  r->set_parent2(rb);
  // Cloned after the value and parents are set, so the copy can carry them, and before r is moved
  // away. The parent order is not swapped for the second holder.
  std::unique_ptr<udf_relation<udf_arc>> copy = r->clone();
  g.add_arc_relation(ra, std::move(r));
  g.add_arc_relation(rb, std::move(copy));
}

void AttachCoarcPair(udf_graph& g, const UdfCoarcHandle& c, const UdfCoarcHandle& d,
                     std::unique_ptr<udf_value_relation<udf_coarc, int>> r) {
  const UdfCoarcKey kc = KeyOf(g, c);
  const UdfCoarcKey kd = KeyOf(g, d);
  if (!kc.arc || !kc.node || !kd.arc || !kd.node) return;
  r->set_value(1);
  r->set_parent1(kc);
  r->set_parent2(kd);
  std::unique_ptr<udf_relation<udf_coarc>> copy = r->clone();
  g.add_coarc_relation(kc, std::move(r));
  g.add_coarc_relation(kd, std::move(copy));
}

}  // namespace

void UdfPocketSymbol::AddConvexitySign(const GTL::edge& arc, int value) {
  AttachArcAttribute(*graph, arc, std::make_unique<udf_convexity_sign>(value));
}

void UdfPocketSymbol::AddConvexity(const GTL::edge& arc, int value) {
  AttachArcAttribute(*graph, arc, std::make_unique<udf_convexity>(value));
}

void UdfPocketSymbol::AddSurfaceType(const GTL::node& node, int value) {
  AttachNodeAttribute(*graph, node, std::make_unique<udf_surface_type>(value));
}

// The tolerance is set while the pointer still has its concrete type, before it converts to the
// general arc attribute.
void UdfPocketSymbol::AddAngle(const GTL::edge& arc, double angle, double tol) {
  auto a = std::make_unique<udf_angle>(angle);
  a->set_tol(tol);
  AttachArcAttribute(*graph, arc, std::move(a));
}

void UdfPocketSymbol::AddDts2(const GTL::node& node, int value, int level) {
  AttachNodeAttribute(*graph, node, AtLevel(std::make_unique<udf_dts2>(value), level));
}

void UdfPocketSymbol::AddDts3(const GTL::node& node, int value, int level) {
  AttachNodeAttribute(*graph, node, AtLevel(std::make_unique<udf_dts3>(value), level));
}

void UdfPocketSymbol::AddDts4(const GTL::node& node, int value, int level) {
  AttachNodeAttribute(*graph, node, AtLevel(std::make_unique<udf_dts4>(value), level));
}

void UdfPocketSymbol::AddScribeEdge(const GTL::edge& a, const GTL::edge& b) {
  AttachArcPair(*graph, a, b, std::make_unique<udf_scribe_edge>());
}

void UdfPocketSymbol::AddCommonVertex(const GTL::edge& a, const GTL::edge& b) {
  AttachArcPair(*graph, a, b, std::make_unique<udf_common_vertex>());
}

void UdfPocketSymbol::AddOppositeEdge(const UdfCoarcHandle& c, const UdfCoarcHandle& d) {
  AttachCoarcPair(*graph, c, d, std::make_unique<udf_opposite_edge>());
}

void UdfPocketSymbol::AddCommonVertex2(const UdfCoarcHandle& c, const UdfCoarcHandle& d) {
  AttachCoarcPair(*graph, c, d, std::make_unique<udf_common_vertex2>());
}

void UdfPocketSymbol::AddCoedgeDirection(const UdfCoarcHandle& c, const UdfCoarcHandle& d) {
  auto r = std::make_unique<udf_coedge_direction>();
  // Set before pairing, because AttachCoarcPair clones the relation for the second holder.
  r->expected_sense = 0;
  AttachCoarcPair(*graph, c, d, std::move(r));
}

void UdfPocketSymbol::AddNormalDirection(const UdfCoarcHandle& c, const UdfCoarcHandle& d,
                                         int sense) {
  auto r = std::make_unique<udf_normal_direction>();
  r->expected_sense = sense;
  AttachCoarcPair(*graph, c, d, std::move(r));
}

// Holds for the arc as seen from this node only; the view from the other end needs a call of its
// own.
void UdfPocketSymbol::AddConcaveChain(const GTL::edge& arc, const GTL::node& node) {
  const UdfCoarcKey key = KeyOf(*graph, UdfCoarcHandle(arc, node));
  if (key.arc && key.node) graph->add_coarc_attribute(key, std::make_unique<udf_concave_chain>(1));
}

void UdfPocketSymbol::AddInnerLoop(const UdfCoarcHandle& c, int value) {
  const UdfCoarcKey key = KeyOf(*graph, c);
  if (key.arc && key.node) graph->add_coarc_attribute(key, std::make_unique<udf_inner_loop>(value));
}

// Appends, so a node can carry several markers and a repeated call stores the same one twice. A
// null handle, such as N gives for an arc's index, is ignored.
void UdfPocketSymbol::AddNodeMarker(const GTL::node& node, int marker) {
  if (!node.is_null()) GetNodeMarkers(node).push_back(marker);
}

void UdfPocketSymbol::AddArcMarker(const GTL::edge& arc, int marker) {
  if (!arc.is_null()) GetArcMarkers(arc).push_back(marker);
}

UdfPocketStartSymbol::UdfPocketStartSymbol() { Build({{'F'}}, {0}, {}); }

// A chain 0 - 1 - 2 with no arc between its ends, plus free arc 5.
UdfPocketShellBaseSymbol::UdfPocketShellBaseSymbol() {
  Build({{'F'}, {'F'}, {'B'}, {'A', 0, 1}, {'A', 1, 2}, {'X'}}, {0, 1, 2}, {3, 4, 5});
}

UdfPocketShellSymbol::UdfPocketShellSymbol() { Build({{'F'}, {'B'}, {'A', 0, 1}}, {0, 1}, {2}); }

UdfPocketTwoShellSymbol::UdfPocketTwoShellSymbol() {
  Build({{'F'}, {'B'}, {'B'}, {'A', 0, 1}, {'A', 0, 2}, {'A', 1, 2}}, {0, 1, 2}, {3, 4, 5});
}

// Nodes 3 and 4 touch no arc. They are declared after arc 2, so N(2) is null and the nodes are not
// a leading run of indices.
UdfPocketOpeningSymbol::UdfPocketOpeningSymbol() {
  Build({{'F'}, {'B'}, {'A', 0, 1}, {'B'}, {'B'}, {'X'}}, {0, 1, 3, 4}, {2, 5});
}

// Nodes 0, 1 and 2 form a triangle, and base node 3 is joined to both 1 and 2. The arcs from node
// 1 to 0 and 3 are created before those from node 2, and arc 6 between the two follows.
UdfPocketGrowShellSymbol::UdfPocketGrowShellSymbol() {
  Build({{'F'},
         {'F'},
         {'F'},
         {'B'},
         {'A', 0, 1},
         {'A', 0, 2},
         {'A', 1, 2},
         {'A', 1, 3},
         {'A', 2, 3},
         {'X'}},
        {0, 1, 3, 2}, {4, 7, 5, 8, 6, 9});
}

// Nodes 1 and 2 each have a base node of their own, 3 and 4, and arc 10 joins those, closing the
// cycle 1 - 2 - 4 - 3.
UdfPocketGrowShellBaseSymbol::UdfPocketGrowShellBaseSymbol() {
  Build({{'F'},
         {'F'},
         {'F'},
         {'B'},
         {'B'},
         {'A', 0, 1},
         {'A', 0, 2},
         {'A', 1, 2},
         {'A', 1, 3},
         {'A', 2, 4},
         {'A', 3, 4}},
        {0, 1, 3, 2, 4}, {5, 8, 6, 9, 7, 10});
}

UdfPocketGrowBaseSymbol::UdfPocketGrowBaseSymbol() {
  Build({{'F'}, {'F'}, {'B'}, {'B'}, {'A', 0, 1}, {'A', 2, 3}, {'A', 1, 2}, {'A', 1, 3}, {'X'}},
        {0, 1, 2, 3}, {4, 6, 7, 5, 8});
}

// Elements 0 to 5 match UdfPocketTwoShellSymbol, so their indices mean the same in both; two
// unconnected base nodes and a free arc follow.
UdfPocketGrowOpeningSymbol::UdfPocketGrowOpeningSymbol() {
  Build({{'F'}, {'B'}, {'B'}, {'A', 0, 1}, {'A', 0, 2}, {'A', 1, 2}, {'B'}, {'B'}, {'X'}},
        {0, 1, 2, 6, 7}, {3, 4, 5, 8});
}

// Elements 4 to 8 join the same node pairs as in UdfPocketGrowShellSymbol, but node 1 is a base
// node here and two unconnected base nodes replace the free arc.
UdfPocketEndOpeningSymbol::UdfPocketEndOpeningSymbol() {
  Build({{'F'},
         {'B'},
         {'F'},
         {'B'},
         {'A', 0, 1},
         {'A', 0, 2},
         {'A', 1, 2},
         {'A', 1, 3},
         {'A', 2, 3},
         {'B'},
         {'B'}},
        {0, 1, 2, 3, 9, 10}, {4, 7, 5, 8, 6});
}

UdfPocketVirtualOpenSymbol::UdfPocketVirtualOpenSymbol() {
  Build({{'F'}, {'F'}, {'B'}, {'B'}, {'A', 0, 1}, {'A', 0, 2}, {'A', 1, 2}, {'A', 1, 3}, {'X'}},
        {0, 1, 3, 2}, {4, 7, 5, 6, 8});
}

// UdfPocketGrowShellSymbol with base node 4 added beyond node 2. Declaring that node shifts the
// shared arcs up by one, so the arc between 1 and 2 is A(7) here and A(6) there.
UdfPocketVirtualShellSymbol::UdfPocketVirtualShellSymbol() {
  Build({{'F'},
         {'F'},
         {'F'},
         {'B'},
         {'B'},
         {'A', 0, 1},
         {'A', 0, 2},
         {'A', 1, 2},
         {'A', 1, 3},
         {'A', 2, 3},
         {'A', 2, 4},
         {'X'}},
        {0, 1, 3, 2, 4}, {5, 8, 6, 9, 7, 10, 11});
}
