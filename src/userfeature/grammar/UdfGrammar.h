#pragma once

// The graph grammar engine of user-defined feature recognition. From one seed face of the
// part, a derivation grows a correspondence between the grammar's symbol graphs and the
// part's face-adjacency graph one rule at a time, until no rule applies; the grammar then
// says whether it accepts what was derived. Concrete grammars (face-set, pocket,
// through-pocket) build the symbols and rules and supply the acceptance test.
//
// A recogniser drives it seed by seed: Recognize (part, seed), then Verify; on 1 it reads
// GetCurrentMapping and GetData. Single caller thread; a grammar serves one recogniser.

#include "userfeature/grammar/UdfCondition.h"
#include "userfeature/grammar/UdfRule.h"
#include "userfeature/graph/GTLGraph.h"

#include <cstdio>
#include <memory>
#include <vector>

class UdfPart;
class udf_graph;

// A correspondence of a symbol's graph into the part graph, with the part nodes and arcs the
// derivation has taken so far (in the order taken). A null node (arc) is unmatched.
struct UdfGraphMapping {
  UdfGraphMapping() = default;
  // Both maps initialised over the symbol graph's ids (nothing when either is null).
  UdfGraphMapping(UdfSymbol* s, udf_graph* t);

  UdfSymbol* symbol = nullptr;  // not owned
  udf_graph* target = nullptr;  // not owned
  GTL::node_map<GTL::node> nodes;
  GTL::edge_map<GTL::edge> arcs;
  std::vector<GTL::node> matchedNodes;
  std::vector<GTL::edge> matchedArcs;
};

// The part nodes and arcs recorded under each marker id.
class UdfGrammarData {
 public:
  UdfGrammarData() = default;
  UdfGrammarData(const UdfGrammarData&) = default;
  UdfGrammarData& operator=(const UdfGrammarData&) = default;
  virtual ~UdfGrammarData() = default;
  virtual std::unique_ptr<UdfGrammarData> Clone() const;

  // The list of the marker, the table grown with empty lists first.
  std::vector<GTL::node>& GetMarkedNodes(int marker);
  std::vector<GTL::edge>& GetMarkedArcs(int marker);
  // Appends unless the marker's list holds it already (a null node once, too).
  void AddMarkedNode(int marker, const GTL::node& n);
  void AddMarkedArc(int marker, const GTL::edge& e);

  udf_vector<std::vector<GTL::node>> m_markedNodes;
  udf_vector<std::vector<GTL::edge>> m_markedArcs;
};

// Where a derivation stands: the symbol reached and its mapping, the mapping the last rule
// was applied from, the markers collected, the whole match of the last rule's target, and
// whether the state is a restored one that must look for a different match.
struct UdfMatchState {
  UdfMatchState() = default;
  UdfMatchState(const UdfGraphMapping& m, const UdfGrammarData* d);
  // Copies clone the data.
  UdfMatchState(const UdfMatchState& o);
  // Replaces the data by a clone of the source's when the source has data.
  UdfMatchState& operator=(const UdfMatchState& o);
  ~UdfMatchState() = default;

  UdfGraphMapping current;
  UdfGraphMapping start;
  std::unique_ptr<UdfGrammarData> data;
  UdfGraphMapping extra;
  int rematching = 0;
};

// The engine's trace: called at fixed points, writes nothing.
struct UdfTrace {
  static void Line(const char* /*text*/) {}
  static void Rule(const UdfRule* /*rule*/, int /*applied*/) {}
  static void Verified(int /*result*/) {}
};

class UdfGrammar {
 public:
  UdfGrammar() = default;
  UdfGrammar(const UdfGrammar&) = delete;
  UdfGrammar& operator=(const UdfGrammar&) = delete;
  // Deletes the symbols and rules; the condition is not owned.
  virtual ~UdfGrammar();

  virtual int ApplyRule(UdfRule* rule);
  // Seeds the state with the start symbol's first node on the seed.
  virtual int Match(UdfSymbol* start, UdfPart* part, const GTL::node* seed);
  virtual int Recognize(UdfPart* part, const GTL::node* seed);
  virtual int Verify();
  virtual int ApplyNextRule();
  // The base accepts by its condition, which no grammar of the library sets: never.
  virtual int IsAccepted();
  virtual int Rematch();
  virtual void WriteReport(std::FILE* /*f*/) {}
  // Markers, symbols and rules as tagged text.
  virtual void Write(std::FILE* f);

  // Null is ignored; the grammar owns what it takes. The index given is position + 1.
  void AddSymbol(UdfSymbol* s);
  void AddRule(UdfRule* r);
  // The new marker's id (0 for the first).
  int AddMarker();

  UdfGraphMapping& GetCurrentMapping() { return m_state.current; }
  UdfGraphMapping& GetStartMapping() { return m_state.start; }
  UdfGraphMapping& GetExtraMapping() { return m_state.extra; }
  UdfGrammarData* GetData() { return m_state.data.get(); }
  // The state takes a clone of d (none for null).
  void SetData(const UdfGrammarData* d);
  void SetRematching(int on) { m_state.rematching = on; }
  int GetRecordSeed() const { return m_recordSeed; }
  void SetRecordSeed(int on) { m_recordSeed = on; }

  void SaveState();
  // 0 when nothing is saved.
  int RestoreState();
  void ClearStates() { m_savedStates.clear(); }
  void ApplyNodeMarkers();
  void ApplyArcMarkers();

  // Null for a position outside the table.
  UdfSymbol* GetSymbol(int position) const;
  int GetSymbolCount() const { return m_symbols.size(); }
  int GetRuleCount() const { return m_rules.size(); }
  UdfRule* GetRule(int position) const;
  const udf_vector<int>& GetMarkers() const { return m_markers; }
  void SetCondition(UdfAcceptCondition* c) { m_condition = c; }

 protected:
  udf_vector<UdfSymbol*> m_symbols;
  udf_vector<UdfRule*> m_rules;
  udf_vector<int> m_markers;
  int m_rematchAllowed = 1;
  UdfMatchState m_state;
  std::vector<UdfMatchState> m_savedStates;
  UdfAcceptCondition* m_condition = nullptr;
  int m_recordSeed = 1;
};
