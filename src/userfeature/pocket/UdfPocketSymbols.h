#pragma once

// The vocabulary of the pocket and through-pocket grammars: small template graphs, each a
// grammar symbol, for a single face, a floor with one wall and the rim face beyond it, the
// step to the next wall of a ring of walls, and variants for openings in the ring, walls
// that step onto a higher face and walls that span two rim faces. Elements e0, e1, ... are
// the symbol's nodes and arcs in declared order; nodes are feature (F) or base (B) nodes.
// A free arc has no ends: rules carry in it the part arc by which the derivation reached
// the current wall. The symbol builds its graph at construction; a grammar builder then
// hangs attributes, relations and markers on it and never changes its nodes or arcs.

#include "userfeature/grammar/UdfRule.h"
#include "userfeature/graph/GTLGraph.h"

#include <vector>

class UdfFeatureGraph;

// A pair (arc, node) of a symbol graph naming a coarc: the arc seen from one of its ends.
struct UdfCoarcHandle {
  UdfCoarcHandle() = default;
  UdfCoarcHandle(const GTL::edge& a, const GTL::node& n) : arc(a), node(n) {}
  GTL::edge arc;
  GTL::node node;
};

class UdfPocketSymbol : public UdfSymbol {
 public:
  UdfPocketSymbol() = default;
  ~UdfPocketSymbol() override = default;

  // Element i as a node (arc); null when element i is of the other kind or missing.
  GTL::node N(int i) const;
  GTL::edge A(int i) const;
  UdfFeatureGraph* FeatureGraph() const;

  // Attributes: each new, at level 1 unless said, on the element.
  void AddConvexitySign(const GTL::edge& arc, int value);
  void AddConvexity(const GTL::edge& arc, int value);
  void AddSurfaceType(const GTL::node& node, int value);
  // Level 0 within tol (radians).
  void AddAngle(const GTL::edge& arc, double angle, double tol);
  void AddDts2(const GTL::node& node, int value, int level);
  void AddDts3(const GTL::node& node, int value, int level);
  void AddDts4(const GTL::node& node, int value, int level);
  // Relations of value 1 between two arcs (two coarcs), each arc holding its own copy.
  void AddScribeEdge(const GTL::edge& a, const GTL::edge& b);
  void AddCommonVertex(const GTL::edge& a, const GTL::edge& b);
  void AddOppositeEdge(const UdfCoarcHandle& c, const UdfCoarcHandle& d);
  void AddCommonVertex2(const UdfCoarcHandle& c, const UdfCoarcHandle& d);
  // With the sense 0: the two coedges run opposite ways.
  void AddCoedgeDirection(const UdfCoarcHandle& c, const UdfCoarcHandle& d);
  void AddNormalDirection(const UdfCoarcHandle& c, const UdfCoarcHandle& d, int sense);
  // Coarc attributes.
  void AddConcaveChain(const GTL::edge& arc, const GTL::node& node);
  void AddInnerLoop(const UdfCoarcHandle& c, int value);
  void AddNodeMarker(const GTL::node& node, int marker);
  void AddArcMarker(const GTL::edge& arc, int marker);

 protected:
  // One element of the table a symbol is built from.
  struct Element {
    char kind;  // 'F' or 'B' node, 'A' arc, 'X' free arc
    int from = -1, to = -1;
  };
  // Builds the graph: elements in declared order, nodes and arcs created in the given
  // orders (element indices), feature flags set.
  void Build(const std::vector<Element>& elements, const std::vector<int>& nodeOrder,
             const std::vector<int>& arcOrder);

 private:
  std::vector<GTL::node> m_nodes;
  std::vector<GTL::edge> m_arcs;
};

class UdfPocketStartSymbol : public UdfPocketSymbol {
 public:
  UdfPocketStartSymbol();
};
class UdfPocketShellBaseSymbol : public UdfPocketSymbol {
 public:
  UdfPocketShellBaseSymbol();
};
class UdfPocketShellSymbol : public UdfPocketSymbol {
 public:
  UdfPocketShellSymbol();
};
class UdfPocketTwoShellSymbol : public UdfPocketSymbol {
 public:
  UdfPocketTwoShellSymbol();
};
class UdfPocketOpeningSymbol : public UdfPocketSymbol {
 public:
  UdfPocketOpeningSymbol();
};
class UdfPocketGrowShellSymbol : public UdfPocketSymbol {
 public:
  UdfPocketGrowShellSymbol();
};
class UdfPocketGrowShellBaseSymbol : public UdfPocketSymbol {
 public:
  UdfPocketGrowShellBaseSymbol();
};
class UdfPocketGrowBaseSymbol : public UdfPocketSymbol {
 public:
  UdfPocketGrowBaseSymbol();
};
class UdfPocketGrowOpeningSymbol : public UdfPocketSymbol {
 public:
  UdfPocketGrowOpeningSymbol();
};
class UdfPocketEndOpeningSymbol : public UdfPocketSymbol {
 public:
  UdfPocketEndOpeningSymbol();
};
class UdfPocketVirtualOpenSymbol : public UdfPocketSymbol {
 public:
  UdfPocketVirtualOpenSymbol();
};
class UdfPocketVirtualShellSymbol : public UdfPocketSymbol {
 public:
  UdfPocketVirtualShellSymbol();
};
