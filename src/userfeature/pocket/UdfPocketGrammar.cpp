/*
 * Builds the two fixed face grammars, for pockets and for through pockets, and judges their
 * derivations. Each constructor registers its markers and symbols, puts geometric conditions and
 * markers on the symbols' nodes and arcs, then adds the rules that its options allow. A rule leads
 * from a start symbol through a larger target pattern to a next symbol, so the derivation walks
 * from wall to wall around the ring, with detours for openings and virtual walls. The markers
 * collect the faces on the way, and IsAccepted reads them back to decide whether the walk forms a
 * whole feature.
 */
#include "userfeature/pocket/UdfPocketGrammar.h"

#include "userfeature/UdfPartGraph.h"
#include "userfeature/graph/UdfFeatureGraph.h"
#include "userfeature/pocket/UdfPocket.h"
#include "userfeature/pocket/UdfPocketSymbols.h"

#include <initializer_list>
#include <utility>

namespace {

using Pairs = std::initializer_list<std::pair<int, int>>;

// Convexity values of the part graph: class 0 convex, 1 concave; sign 2 convex, 1 concave.
constexpr int kConvex = 0;
constexpr int kConcave = 1;
// Class and sign share 1 for concave but differ for convex (0 against 2), so AddConvexity needs
// the class constants and AddConvexitySign the sign constants.
constexpr int kSignConcave = 1;
constexpr int kSignConvex = 2;
constexpr int kPlane = 0;
// Attribute levels: 0 at least the value, 1 exactly.
constexpr int kAtLeast = 0;
constexpr int kExactly = 1;

// Each pair is {position in the start or next symbol, position in the target}. Within a symbol no
// number serves both a node and an arc. A target node missing from the start list is newly matched
// by the rule; one in both lists carries over.
UdfRule* MakePocketRule(const char* name, UdfPocketSymbol* s, UdfPocketSymbol* t,
                        UdfPocketSymbol* n, Pairs nodes, Pairs arcs, Pairs nextNodes,
                        Pairs nextArcs) {
  UdfRuleData data(s, t, n);
  for (const auto& [from, to] : nodes) data.startTargetNodes[s->N(from)] = t->N(to);
  for (const auto& [from, to] : arcs) data.startTargetArcs[s->A(from)] = t->A(to);
  for (const auto& [from, to] : nextNodes) data.nextTargetNodes[n->N(from)] = t->N(to);
  for (const auto& [from, to] : nextArcs) data.nextTargetArcs[n->A(from)] = t->A(to);
  return new UdfRule(data, name);
}

// A rule whose next symbol is its target: the target's nodes and arcs map to themselves.
UdfRule* MakeFirstRule(const char* name, UdfPocketSymbol* s, UdfPocketSymbol* t, int to) {
  UdfRuleData data(s, t, t);
  data.startTargetNodes[s->N(0)] = t->N(to);
  IdentityNodeMap(*t->graph, data.nextTargetNodes);
  IdentityArcMap(*t->graph, data.nextTargetArcs);
  return new UdfRule(data, name);
}

// The symbol must be the rule's target, because arcMatch is indexed by the target's arcs. Arcs not
// listed keep the value the rule was built with.
void KeepArcs(UdfRule* rule, UdfPocketSymbol* s, std::initializer_list<int> arcs) {
  for (const int a : arcs) rule->arcMatch[s->A(a)] = 0;
}

void SetBase(UdfPocketSymbol* s, int node) { s->FeatureGraph()->MarkBaseNode(s->N(node)); }

// A node may take several markers and then appears in several lists: a wall marked kPocketWalls
// and kPocketRing is found under both.
void Markers(UdfPocketSymbol* s, int node, std::initializer_list<int> markers) {
  for (const int m : markers) s->AddNodeMarker(s->N(node), m);
}

// The part node's description.
const udf_node_record* PartRecord(const UdfGraphMapping& m, const GTL::node& n) {
  // Null without a target graph; the through-pocket IsAccepted relies on this, as it does not test
  // the target itself.
  return m.target ? m.target->node_record(n) : nullptr;
}

}  // namespace

// The seed becomes node 0, the floor, so the first wall and its rim face are the new nodes 1 and
// 2.
UdfRule* MakeFirstPanelRule(UdfPocketSymbol* s, UdfPocketSymbol* t) {
  return MakeFirstRule("FirstPanel", s, t, 0);
}

// The seed becomes node 1, the wall, with the two sides found around it as nodes 0 and 2.
UdfRule* MakeFirstThroughPanelRule(UdfPocketSymbol* s, UdfPocketSymbol* t) {
  return MakeFirstRule("FirstThroughPanel", s, t, 1);
}

// Steps to the next wall while nodes 0 and 2 of the shell base stay put. The old wall is target
// node 1 and the new one target node 2, so the next shell base has its wall there; arc 6, the ring
// arc between them, becomes its arc 5.
UdfRule* MakeGrowShellRule(UdfPocketSymbol* s, UdfPocketSymbol* t) {
  return MakePocketRule("GrowShell", s, t, s, {{0, 0}, {1, 1}, {2, 3}}, {{3, 4}, {4, 7}, {5, 9}},
                        {{0, 0}, {1, 2}, {2, 3}}, {{3, 5}, {4, 8}, {5, 6}});
}

// Keeps the wall and exchanges the face on one side: forward moves shell base node 2 from target
// node 2 to 3. Otherwise nodes 0 and 2, and arcs 3 and 4, swap roles, so node 0 moves instead.
UdfRule* MakeGrowBaseRule(UdfPocketSymbol* s, UdfPocketSymbol* t, int forward) {
  if (forward) {
    return MakePocketRule("GrowBase", s, t, s, {{0, 0}, {1, 1}, {2, 2}}, {{3, 4}, {4, 6}, {5, 8}},
                          {{0, 0}, {1, 1}, {2, 3}}, {{3, 4}, {4, 7}, {5, 8}});
  }
  return MakePocketRule("GrowBase", s, t, s, {{2, 0}, {1, 1}, {0, 2}}, {{4, 4}, {3, 6}, {5, 8}},
                        {{2, 0}, {1, 1}, {0, 3}}, {{4, 4}, {3, 7}, {5, 8}});
}

// Goes from a wall to a neighbouring opening. The opening symbol's node 1 is the opening (target
// node 2), while its nodes 3 and 4 carry along the wall and rim just left.
UdfRule* MakeStartOpenRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n) {
  return MakePocketRule("StartOpen", s, t, n, {{0, 0}, {1, 1}, {2, 3}}, {{3, 4}, {4, 7}, {5, 9}},
                        {{0, 0}, {1, 2}, {3, 1}, {4, 3}}, {{2, 5}, {5, 9}});
}

// Steps from one opening to the next, target node 1 to node 2. The wall and rim carried in nodes 3
// and 4 pass through unchanged.
UdfRule* MakeGrowOpenRule(UdfPocketSymbol* s, UdfPocketSymbol* t) {
  return MakePocketRule("GrowOpen", s, t, s, {{0, 0}, {1, 1}, {3, 6}, {4, 7}}, {{2, 3}, {5, 8}},
                        {{0, 0}, {1, 2}, {3, 6}, {4, 7}}, {{2, 4}, {5, 8}});
}

// Uses the StartOpen pattern in the other direction, from the opening at target node 2 to a wall
// at node 1. The opening symbol's nodes 3 and 4 are not mapped, so the wall and rim reached are
// not tied to those carried along.
UdfRule* MakeEndOpenRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n) {
  return MakePocketRule("EndOpen", s, t, n, {{0, 0}, {1, 2}}, {{2, 5}, {5, 9}},
                        {{0, 0}, {1, 1}, {2, 3}}, {{3, 4}, {4, 7}, {5, 9}});
}

// Moves to a virtual wall and changes the rim with it: target nodes 1 and 3 give way to 2 and 4,
// while node 0 stays. With forward 0 the shell base's nodes 0 and 2 swap roles, so its node 0 side
// changes.
UdfRule* MakeStartVirtualShellRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n,
                                   int forward) {
  if (forward) {
    return MakePocketRule("StartVirtualShell", s, t, n, {{0, 0}, {1, 1}, {2, 3}},
                          {{3, 5}, {4, 8}, {5, 11}}, {{0, 0}, {1, 2}, {2, 4}},
                          {{3, 6}, {4, 10}, {5, 7}});
  }
  return MakePocketRule("StartVirtualShell", s, t, n, {{2, 0}, {1, 1}, {0, 3}},
                        {{4, 5}, {3, 8}, {5, 11}}, {{2, 0}, {1, 2}, {0, 4}},
                        {{4, 6}, {3, 10}, {5, 7}});
}

// The way back from a virtual wall: the node maps of StartVirtualShell with start and next
// exchanged, so nodes 2 and 4 give way to 1 and 3.
UdfRule* MakeEndVirtualShellRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n,
                                 int forward) {
  if (forward) {
    return MakePocketRule("EndVirtualShell", s, t, n, {{0, 0}, {1, 2}, {2, 4}},
                          {{3, 6}, {4, 10}, {5, 11}}, {{0, 0}, {1, 1}, {2, 3}},
                          {{3, 5}, {4, 8}, {5, 7}});
  }
  return MakePocketRule("EndVirtualShell", s, t, n, {{2, 0}, {1, 2}, {0, 4}},
                        {{4, 6}, {3, 10}, {5, 11}}, {{2, 0}, {1, 1}, {0, 3}},
                        {{4, 5}, {3, 8}, {5, 7}});
}

// Same node maps as StartOpen, but the target is the virtual-opening symbol, whose outer ring arc
// stands at position 8 instead of 9.
UdfRule* MakeStartVirtualOpenRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n) {
  return MakePocketRule("StartVirtualOpen", s, t, n, {{0, 0}, {1, 1}, {2, 3}},
                        {{3, 4}, {4, 7}, {5, 8}}, {{0, 0}, {1, 2}, {3, 1}, {4, 3}},
                        {{2, 5}, {5, 8}});
}

UdfRule* MakeEndVirtualOpenRule(UdfPocketSymbol* s, UdfPocketSymbol* t, UdfPocketSymbol* n) {
  return MakePocketRule("EndVirtualOpen", s, t, n, {{0, 0}, {1, 2}}, {{2, 5}, {5, 8}},
                        {{0, 0}, {1, 1}, {2, 3}}, {{3, 4}, {4, 7}, {5, 8}});
}

UdfRule* MakeGrowShellDegenRule(UdfPocketSymbol* s, UdfPocketSymbol* t) {
  return MakePocketRule("GrowShellDegen", s, t, s, {{0, 0}, {1, 1}, {2, 3}}, {{3, 5}, {4, 8}},
                        {{0, 0}, {1, 2}, {2, 4}}, {{3, 6}, {4, 9}});
}

UdfPocketGrammar::UdfPocketGrammar(const UdfPocketTemplateData& data)
    : m_options(data.GetOptions()) {
  const UdfPocketOptions& o = m_options;
  // Markers are used by number, so one is registered for each number up to and including the last;
  // a marker numbered higher would need this bound raised.
  for (int i = 0; i <= kPocketVirtualOpenings; ++i) (void)AddMarker();
  auto* st = new UdfPocketStartSymbol();
  auto* sb = new UdfPocketShellBaseSymbol();
  auto* g1 = new UdfPocketGrowShellSymbol();
  auto* op = new UdfPocketOpeningSymbol();
  auto* go = new UdfPocketGrowOpeningSymbol();
  auto* g2 = new UdfPocketGrowShellSymbol();
  auto* vs = new UdfPocketVirtualShellSymbol();
  auto* vo = new UdfPocketVirtualOpenSymbol();
  auto* gb = new UdfPocketGrowBaseSymbol();
  // The order fixes the symbol numbers: IsAccepted fetches the shell base as symbol 1, so it must
  // stay second. Symbols of options that are off are added too, but no rule refers to them.
  for (UdfSymbol* s : std::initializer_list<UdfSymbol*>{st, sb, g1, op, go, g2, vs, vo, gb}) {
    AddSymbol(s);
  }

  if (o.m_islands == 0) st->AddDts3(st->N(0), 0, kExactly);
  st->AddDts2(st->N(0), 1, kAtLeast);
  st->AddSurfaceType(st->N(0), kPlane);
  if (o.m_openings == 0) st->AddDts4(st->N(0), 0, kExactly);
  Markers(st, 0, {kPocketFloor});

  // Arc 3 joins floor and wall, arc 4 wall and rim. The same convexities serve pockets and
  // protrusions; the inner-loop condition below tells them apart.
  sb->AddConvexity(sb->A(3), kConcave);
  sb->AddConvexity(sb->A(4), kConvex);
  Markers(sb, 1, {kPocketWalls, kPocketRing});
  Markers(sb, 2, {kPocketRims});
  sb->AddOppositeEdge(UdfCoarcHandle(sb->A(3), sb->N(1)), UdfCoarcHandle(sb->A(4), sb->N(1)));
  if (o.m_protrusion) {
    // For a protrusion the walls stand inside the seed face, so their edge must be on an inner
    // loop of it, and that face is marked as base in both symbols that hold it.
    sb->AddInnerLoop(UdfCoarcHandle(sb->A(3), sb->N(0)), 1);
    SetBase(sb, 0);
    SetBase(st, 0);
  } else {
    sb->AddInnerLoop(UdfCoarcHandle(sb->A(3), sb->N(0)), 0);
  }

  // Conditions and markers go on the new wall, node 2; the old wall got its own when it was taken.
  g1->AddConvexitySign(g1->A(5), kSignConcave);
  g1->AddConvexitySign(g1->A(8), kSignConvex);
  Markers(g1, 2, {kPocketWalls, kPocketRing});
  g1->AddArcMarker(g1->A(6), kPocketRingArcs);

  if (o.m_openings) {
    op->AddConvexitySign(op->A(2), kSignConvex);
    Markers(op, 1, {kPocketOpenings, kPocketRing});
    go->AddConvexitySign(go->A(4), kSignConvex);
    Markers(go, 2, {kPocketOpenings, kPocketRing});
    go->AddArcMarker(go->A(5), kPocketRingArcs);
    // This symbol serves both StartOpen and EndOpen. The opening is new in the first, the wall and
    // rim in the second, so all three carry markers.
    g2->AddConvexitySign(g2->A(4), kSignConcave);
    for (const int a : {7, 5, 8, 6}) g2->AddConvexitySign(g2->A(a), kSignConvex);
    Markers(g2, 1, {kPocketWalls, kPocketRing});
    Markers(g2, 2, {kPocketOpenings, kPocketRing});
    g2->AddArcMarker(g2->A(6), kPocketRingArcs);
    Markers(g2, 3, {kPocketRims});
    SetBase(g2, 2);
  }
  if (o.m_virtualShells) {
    vs->AddConvexitySign(vs->A(5), kSignConcave);
    vs->AddConvexitySign(vs->A(8), kSignConvex);
    vs->AddConvexitySign(vs->A(6), kSignConcave);
    vs->AddConvexitySign(vs->A(9), kSignConcave);
    vs->AddConvexitySign(vs->A(10), kSignConvex);
    // Pairs the ring arc with the virtual wall's arc to its rim; the virtual-opening symbol does
    // the same with its arcs 6 and 7.
    vs->AddScribeEdge(vs->A(7), vs->A(10));
    Markers(vs, 1, {kPocketWalls, kPocketRing});
    Markers(vs, 2, {kPocketWalls, kPocketRing, kPocketVirtualWalls});
    vs->AddArcMarker(vs->A(7), kPocketRingArcs);
    vs->AddArcMarker(vs->A(7), kPocketVirtualArcs);
    SetBase(vs, 2);
  }
  if (o.m_virtualShells && o.m_openings) {
    vo->AddConvexitySign(vo->A(7), kSignConvex);
    vo->AddConvexitySign(vo->A(4), kSignConcave);
    vo->AddConvexitySign(vo->A(5), kSignConvex);
    vo->AddConvexitySign(vo->A(6), kSignConcave);
    // A virtual opening's wall is marked as a wall as well, so it counts once among the walls in
    // IsAccepted. Its ring arc to the opening is concave, where the ordinary opening's is convex.
    Markers(vo, 1, {kPocketVirtualOpenings, kPocketWalls, kPocketRing});
    Markers(vo, 2, {kPocketOpenings, kPocketRing});
    vo->AddArcMarker(vo->A(6), kPocketRingArcs);
    Markers(vo, 3, {kPocketRims});
    vo->AddScribeEdge(vo->A(6), vo->A(7));
    SetBase(vo, 1);
    SetBase(vo, 2);
  }
  if (o.m_growBase) {
    gb->AddConvexitySign(gb->A(7), kSignConvex);
    Markers(gb, 3, {kPocketRims});
  }

  UdfRule* r = MakeFirstPanelRule(st, sb);
  KeepArcs(r, sb, {3, 4});
  AddRule(r);
  if (o.m_openings) {
    r = MakeStartOpenRule(sb, g2, op);
    KeepArcs(r, g2, {7, 8});
    AddRule(r);
    r = MakeEndOpenRule(op, g2, sb);
    KeepArcs(r, g2, {7, 8});
    AddRule(r);
    AddRule(MakeGrowOpenRule(op, go));
  }
  if (o.m_virtualShells) {
    // Forward alone: the mirrored rule would exchange node 0, which here is the floor and has to
    // stay the same throughout.
    r = MakeStartVirtualShellRule(sb, vs, sb, 1);
    KeepArcs(r, vs, {9, 10});
    AddRule(r);
    r = MakeEndVirtualShellRule(sb, vs, sb, 1);
    KeepArcs(r, vs, {8, 9});
    AddRule(r);
    if (o.m_openings) {
      AddRule(MakeStartVirtualOpenRule(sb, vo, op));
      r = MakeEndVirtualOpenRule(op, vo, sb);
      KeepArcs(r, vo, {7});
      AddRule(r);
    }
  }
  r = MakeGrowShellRule(sb, g1);
  KeepArcs(r, g1, {8});
  AddRule(r);
  if (o.m_growBase) {
    r = MakeGrowBaseRule(sb, gb, 1);
    KeepArcs(r, gb, {7});
    AddRule(r);
  }
}

// Accepts when the walk is back on a shell base whose wall is the first wall, so a derivation
// still standing on an opening is refused.
int UdfPocketGrammar::IsAccepted() {
  const UdfGraphMapping& m = GetCurrentMapping();
  UdfSymbol* shellBase = GetSymbol(1);
  UdfGrammarData* data = GetData();
  if (!shellBase || m.symbol != shellBase || !data || !m.target) return 0;
  const std::vector<GTL::node> walls = data->GetMarkedNodes(kPocketWalls);
  const std::vector<GTL::node> openings = data->GetMarkedNodes(kPocketOpenings);
  const std::vector<GTL::node> floors = data->GetMarkedNodes(kPocketFloor);
  if (walls.empty() || floors.empty()) return 0;
  const GTL::node floor = floors.front();
  const GTL::node wall1 = walls.front();
  // Virtual openings are left out because they are already among the walls. Three walls and one
  // opening give 4, and without islands the floor must then have degree 4; a fifth neighbour means
  // a face was not reached.
  const int n = static_cast<int>(walls.size() + openings.size());
  const udf_node_record* floorRecord = PartRecord(m, floor);
  const udf_node_record* wallRecord = PartRecord(m, wall1);
  if (!floorRecord || !wallRecord) return 0;
  if (m_options.m_islands == 1) {
    if (wallRecord->element.dts5() == 1 && n == 1) return 0;
  } else if (m.target->degree(floor) != n) {
    return 0;
  }
  // Each virtual opening is also a wall, so equal counts mean that every wall is a virtual one.
  if (m_options.m_virtualOpenRing == 0 &&
      data->GetMarkedNodes(kPocketVirtualOpenings).size() == walls.size() &&
      floorRecord->element.dts4() == 2) {
    return 0;
  }
  const std::vector<GTL::node> sbNodes = shellBase->graph->all_nodes();
  return sbNodes.size() > 1 && m.nodes[sbNodes[1]] == wall1 ? 1 : 0;
}

UdfThroughPocketGrammar::UdfThroughPocketGrammar(const UdfThroughPocketTemplateData& data)
    : m_options(data.GetOptions()) {
  const UdfThroughPocketOptions& o = m_options;
  for (int i = 0; i <= kThroughRingArcs; ++i) (void)AddMarker();
  auto* st = new UdfPocketStartSymbol();
  auto* sb = new UdfPocketShellBaseSymbol();
  SetBase(sb, 0);
  auto* g = new UdfPocketGrowShellSymbol();
  auto* b1 = new UdfPocketGrowBaseSymbol();
  auto* b2 = new UdfPocketGrowBaseSymbol();
  auto* vs = new UdfPocketVirtualShellSymbol();
  // The shell base must again be symbol 1 for IsAccepted. There are two grow-base symbols because
  // each marks its new face for a different side.
  for (UdfSymbol* s : std::initializer_list<UdfSymbol*>{st, sb, g, b1, b2, vs}) AddSymbol(s);

  if (o.m_wallHoles == 0) st->AddDts3(st->N(0), 0, kExactly);
  st->AddDts2(st->N(0), 1, kAtLeast);
  st->AddSurfaceType(st->N(0), kPlane);
  // The seed is the first wall and is marked here; the shell base therefore marks just the two
  // sides.
  Markers(st, 0, {kThroughWalls});
  sb->AddConvexity(sb->A(3), kConvex);
  sb->AddConvexity(sb->A(4), kConvex);
  Markers(sb, 0, {kThroughFirstSide});
  Markers(sb, 2, {kThroughSecondSide});
  sb->AddOppositeEdge(UdfCoarcHandle(sb->A(3), sb->N(1)), UdfCoarcHandle(sb->A(4), sb->N(1)));
  g->AddConvexitySign(g->A(5), kSignConvex);
  g->AddConvexitySign(g->A(8), kSignConvex);
  Markers(g, 2, {kThroughWalls});
  g->AddArcMarker(g->A(6), kThroughRingArcs);
  // A closed ring needs the wall's edges on inner loops of both side faces. An open ring asks for
  // concave chains on both sides instead, and for concave arcs between successive walls.
  if (o.m_openRing == 0) {
    sb->AddInnerLoop(UdfCoarcHandle(sb->A(3), sb->N(0)), 1);
    sb->AddInnerLoop(UdfCoarcHandle(sb->A(4), sb->N(2)), 1);
  } else {
    sb->AddConcaveChain(sb->A(3), sb->N(0));
    sb->AddConcaveChain(sb->A(4), sb->N(2));
    g->AddConvexitySign(g->A(6), kSignConcave);
  }
  if (o.m_virtualShells) {
    vs->AddConvexitySign(vs->A(5), kSignConvex);
    vs->AddConvexitySign(vs->A(8), kSignConvex);
    vs->AddConvexitySign(vs->A(6), kSignConvex);
    vs->AddConvexitySign(vs->A(9), kSignConcave);
    vs->AddConvexitySign(vs->A(10), kSignConvex);
    vs->AddScribeEdge(vs->A(7), vs->A(10));
    Markers(vs, 1, {kThroughWalls});
    Markers(vs, 2, {kThroughWalls, kThroughVirtualWalls});
    vs->AddArcMarker(vs->A(7), kThroughRingArcs);
  }
  if (o.m_growBase) {
    b1->AddConvexitySign(b1->A(7), kSignConvex);
    Markers(b1, 3, {kThroughSecondSide});
    b2->AddConvexitySign(b2->A(7), kSignConvex);
    Markers(b2, 3, {kThroughFirstSide});
  }

  UdfRule* r = MakeFirstThroughPanelRule(st, sb);
  SetRecordSeed(0);
  KeepArcs(r, sb, {3, 4});
  AddRule(r);
  if (o.m_virtualShells) {
    // Both directions are needed, since either side face may be the one that changes at a virtual
    // wall.
    for (const int forward : {1, 0}) {
      r = MakeStartVirtualShellRule(sb, vs, sb, forward);
      KeepArcs(r, vs, {9, 10});
      AddRule(r);
    }
    for (const int forward : {1, 0}) {
      r = MakeEndVirtualShellRule(sb, vs, sb, forward);
      KeepArcs(r, vs, {8, 9});
      AddRule(r);
    }
  }
  r = MakeGrowShellRule(sb, g);
  // Arcs 5 and 8 join the new wall to the first and second side; the pocket grammar lists just arc
  // 8 here.
  KeepArcs(r, g, {8, 5});
  AddRule(r);
  if (o.m_growBase) {
    // Forward exchanges node 2, the second side, matching the marker in b1; the mirrored rule
    // below exchanges node 0, the first side, matching b2.
    r = MakeGrowBaseRule(sb, b1, 1);
    KeepArcs(r, b1, {7});
    AddRule(r);
    r = MakeGrowBaseRule(sb, b2, 0);
    KeepArcs(r, b2, {7});
    AddRule(r);
  }
}

int UdfThroughPocketGrammar::IsAccepted() {
  const UdfGraphMapping& m = GetCurrentMapping();
  UdfSymbol* shellBase = GetSymbol(1);
  UdfGrammarData* data = GetData();
  if (!shellBase || m.symbol != shellBase || !data) return 0;
  const std::vector<GTL::node> walls = data->GetMarkedNodes(kThroughWalls);
  if (walls.empty()) return 0;
  const GTL::node wall1 = walls.front();
  const udf_node_record* wallRecord = PartRecord(m, wall1);
  if (!wallRecord) return 0;
  if (wallRecord->element.dts5() == 1 && walls.size() == 1) return 0;
  // The walk must return to the first wall unless open rings are allowed; then a run of, say,
  // three walls is accepted wherever it stands on a shell base.
  if (m_options.m_openRing == 0) {
    const std::vector<GTL::node> sbNodes = shellBase->graph->all_nodes();
    if (sbNodes.size() < 2 || m.nodes[sbNodes[1]] != wall1) return 0;
  }
  return 1;
}
