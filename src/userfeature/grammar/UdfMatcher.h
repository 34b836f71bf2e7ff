#pragma once

// The compatibility test a grammar plugs into the graph matcher: whether a template node
// (arc) may correspond to a part node (arc), asked of the template's own attributes and
// relations. Relations and coarc attributes that involve template elements not yet assigned
// are passed over for the pair; they are asked when their other element is tested. A
// feature face of the template never lands on a part face an earlier feature took. Records
// are those of the pattern graph (template) and of the part graph.

#include "userfeature/GTLMatcher.h"

struct udf_arc_record;
struct udf_node_record;

class UdfMatcher : public GTL::matcher {
 public:
  UdfMatcher() = default;
  explicit UdfMatcher(GTL::match_state* problem) : GTL::matcher(problem) {}

  int MatchArc(const GTL::edge& e, const GTL::edge& f, GTL::match_state* problem) override;
  int MatchNode(const GTL::node& p, const GTL::node& q, GTL::match_state* problem) override;
  void on_begin() override;
  void on_end(int found) override;
  void on_try(const GTL::node& p, const std::vector<GTL::node>& candidates) override;
  int skip_candidate(const GTL::node& p, const GTL::node& q) override;
  void on_match(const GTL::node& p, const GTL::node& q) override;
  void on_unmatch(const GTL::node& p) override;

  // Every test answers 1 or 0; a refusal ends the test at once. level -1: each attribute
  // and relation at its own level. Without a problem the relation tests refuse.
  int NodeAttributesMatch(const udf_node_record* p, const udf_node_record* q,
                          GTL::match_state* problem, int level);
  int NodeRelationsMatch(const udf_node_record* p, const udf_node_record* q,
                         GTL::match_state* problem, int level);
  int ArcAttributesMatch(const udf_arc_record* e, const udf_arc_record* f,
                         GTL::match_state* problem, int level);
  int ArcRelationsMatch(const udf_arc_record* e, const udf_arc_record* f, GTL::match_state* problem,
                        int level);
};
