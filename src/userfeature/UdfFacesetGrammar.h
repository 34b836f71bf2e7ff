#pragma once

// The grammar of a face-set template: symbol 0 holds the template's clue face alone, symbol
// 1 the whole template graph (feature faces and, unless relaxed, the base faces around
// them, loosened by the template options), and the one rule "FacesetRule" grows a match of
// the clue face at a seed into a match of the whole template. Built from template data or
// read from the template text.

#include "userfeature/grammar/UdfGrammar.h"

#include <cstdio>

class UdfFacesetTemplateData;
class UdfFeatureGraph;
namespace fr::userfeature {
class TokenReader;
}

class UdfFacesetGrammar : public UdfGrammar {
 public:
  UdfFacesetGrammar() = default;
  // Builds the symbols and the rule from the data; empty for null data.
  explicit UdfFacesetGrammar(const UdfFacesetTemplateData* data);
  ~UdfFacesetGrammar() override = default;

  // Accepted once the rule carried the match beyond the start symbol.
  int IsAccepted() override;
  // The template graph's summary and the clue face's node id.
  void WriteReport(std::FILE* f) override;
  // The start and target graphs as feature-graph texts.
  void Write(std::FILE* f) override;

  // Reads the section after "<feature_grammar>" up to and with "</feature_grammar>": 1 with
  // the symbols and rule made, 0 (the reader holds why) for a section cut short, without
  // its start or target graph, or whose graphs cannot make the rule.
  int Read(std::FILE* f);
  int Read(fr::userfeature::TokenReader& in);

  // 1 once the grammar has its two symbols and its rule.
  int IsUsable() const;
  // The template graph (symbol 1's); null when missing.
  UdfFeatureGraph* GetTemplateGraph() const;

 private:
  // Adds the two symbols and the rule carrying the start graph's node to the clue.
  void MakeRule(UdfFeatureGraph* start, UdfFeatureGraph* target, const GTL::node& clue);
};

// The clue node of a template graph: the feature node most worth starting from (more inner
// loops, then more chains of concave vertices, more edges, more arcs, fewer convexity
// changes, a higher surface type number; the first in node order on a tie). Null without a
// feature node.
GTL::node UdfChooseClueNode(const UdfFeatureGraph& graph);
