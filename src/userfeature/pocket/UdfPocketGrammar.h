#pragma once

// Two grammars built in code from the pocket symbols. A pocket is a floor face ringed by
// walls (each meeting the floor concavely and a rim face convexly) and openings (where the
// floor runs on over a convex edge); the derivation starts at the floor, walks the ring one
// face at a time and is accepted back at the first wall. In protrusion mode the start face
// is the base face around a boss. A through pocket is a ring of walls between two base
// faces, started at a wall. What the derivation found is read through the grammar data,
// under the marker ids below, which are the grammar's contract with its recogniser.

#include "userfeature/grammar/UdfGrammar.h"

class UdfPocketSymbol;
class UdfPocketTemplateData;
class UdfThroughPocketTemplateData;

struct UdfPocketOptions {
  int m_growBase = 1;         // the rule for a wall reaching two rim faces
  int m_openings = 1;         // openings in the ring; 0: the floor has no convexity change
  int m_virtualShells = 1;    // walls stepping onto a face higher than the rim
  int m_virtualOpenRing = 0;  // 0: refuse a ring of virtual openings on a two-change floor
  double m_tolerance = 0.15;  // kept with the options; no step reads it
  int m_islands = 1;          // 0: the floor has no inner loop
  int m_protrusion = 0;       // the start face is the base face around a boss
};

struct UdfThroughPocketOptions {
  int m_growBase = 0;
  int m_virtualShells = 0;
  double m_tolerance = 0.15;  // kept with the options; no step reads it
  int m_wallHoles = 0;        // 0: the first wall has no inner loop
  // 0: the ring lies in inner loops of both base faces and must close; else its edges lie
  // in concave chains and the derivation is accepted without closing.
  int m_openRing = 0;
};

// Markers of the pocket grammar.
enum UdfPocketMarker : int {
  kPocketFloor = 0,
  kPocketWalls = 1,
  kPocketRims = 2,
  kPocketOpenings = 3,
  kPocketVirtualWalls = 4,
  kPocketRing = 5,
  kPocketRingArcs = 6,
  kPocketVirtualArcs = 7,
  kPocketVirtualOpenings = 8,
};
// Markers of the through-pocket grammar.
enum UdfThroughPocketMarker : int {
  kThroughWalls = 0,
  kThroughFirstSide = 1,
  kThroughSecondSide = 2,
  kThroughVirtualWalls = 3,
  kThroughRingArcs = 4,
};

class UdfPocketGrammar : public UdfGrammar {
 public:
  UdfPocketGrammar() = default;
  explicit UdfPocketGrammar(const UdfPocketTemplateData& data);
  ~UdfPocketGrammar() override = default;
  int IsAccepted() override;
  const UdfPocketOptions& GetOptions() const { return m_options; }

 private:
  UdfPocketOptions m_options;
};

class UdfThroughPocketGrammar : public UdfGrammar {
 public:
  UdfThroughPocketGrammar() = default;
  explicit UdfThroughPocketGrammar(const UdfThroughPocketTemplateData& data);
  ~UdfThroughPocketGrammar() override = default;
  int IsAccepted() override;
  const UdfThroughPocketOptions& GetOptions() const { return m_options; }

 private:
  UdfThroughPocketOptions m_options;
};

// The rule builders: new rules of the given name over the grammar's symbols (the caller
// adds them and sets their match flags). With two symbols the next symbol is the start
// symbol, except for the two first-panel rules, whose next symbol is the target.
UdfRule* MakeFirstPanelRule(UdfPocketSymbol* start, UdfPocketSymbol* target);
UdfRule* MakeFirstThroughPanelRule(UdfPocketSymbol* start, UdfPocketSymbol* target);
UdfRule* MakeGrowShellRule(UdfPocketSymbol* start, UdfPocketSymbol* target);
UdfRule* MakeGrowBaseRule(UdfPocketSymbol* start, UdfPocketSymbol* target, int forward);
UdfRule* MakeStartOpenRule(UdfPocketSymbol* start, UdfPocketSymbol* target, UdfPocketSymbol* next);
UdfRule* MakeGrowOpenRule(UdfPocketSymbol* start, UdfPocketSymbol* target);
UdfRule* MakeEndOpenRule(UdfPocketSymbol* start, UdfPocketSymbol* target, UdfPocketSymbol* next);
UdfRule* MakeStartVirtualShellRule(UdfPocketSymbol* start, UdfPocketSymbol* target,
                                   UdfPocketSymbol* next, int forward);
UdfRule* MakeEndVirtualShellRule(UdfPocketSymbol* start, UdfPocketSymbol* target,
                                 UdfPocketSymbol* next, int forward);
UdfRule* MakeStartVirtualOpenRule(UdfPocketSymbol* start, UdfPocketSymbol* target,
                                  UdfPocketSymbol* next);
UdfRule* MakeEndVirtualOpenRule(UdfPocketSymbol* start, UdfPocketSymbol* target,
                                UdfPocketSymbol* next);
UdfRule* MakeGrowShellDegenRule(UdfPocketSymbol* start, UdfPocketSymbol* target);
