#pragma once

// Compound holes: a group of coaxial hole segments that matches a named template (a
// counterbored, countersunk, counterdrilled, simple or tapered hole, or one the host
// defined). The matching itself belongs to the compound-hole recogniser below the mappers;
// the mappers reach it through the matcher interface here, whose one implementation is the
// hole library's (a test hands a mapper another). What the mappers add around the matcher
// lives here too: the template set of a run with its predicates and parameter callbacks.

#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FRHoleChain;
class FRHoleFeature;

namespace fr::mappers {

// The four values a template check reads of one segment: radius at extent 1 and 2 (metres),
// draft angle (cones only, else 0; radians) and depth (metres).
struct CompoundHoleSegment {
  double r1 = 0.0;
  double r2 = 0.0;
  double draft = 0.0;
  double depth = 0.0;
};

// Named real parameters of a compound hole, in the order they were set.
using CompoundHoleParameters = std::vector<std::pair<std::string, double>>;

// 1 to accept the candidate group.
using CompoundHolePredicate = int (*)(const std::vector<CompoundHoleSegment>& candidate);
// Writes the parameters of a matched group; the answer goes back to the matcher (0 rejects).
using CompoundHoleParameterCallback = int (*)(const std::vector<CompoundHoleSegment>& members,
                                              CompoundHoleParameters& out);

struct CompoundHoleTemplate {
  std::string name;
  // A built-in template of the matcher when positive; its segments are the matcher's.
  int builtinNumber = 0;
  // Otherwise: the member segment symbols ("CYL", "COND", "CONAPX") and the checks.
  std::vector<std::string> symbols;
  CompoundHolePredicate predicate = nullptr;
  CompoundHoleParameterCallback parameters = nullptr;
  int flag = 0;
};

// One compound hole found: its template's name, its member segments in the compound hole's
// direction (the first is the one the chain starts with), that direction and the parameters.
struct CompoundHoleMatch {
  std::string name;
  std::vector<FRHoleFeature*> members;
  FRVector direction;
  CompoundHoleParameters parameters;
};

class CompoundHoleMatcher {
 public:
  CompoundHoleMatcher() = default;
  CompoundHoleMatcher(const CompoundHoleMatcher&) = delete;
  CompoundHoleMatcher& operator=(const CompoundHoleMatcher&) = delete;
  virtual ~CompoundHoleMatcher() = default;

  // Matches the chains' segments against the templates, tried in order. Appends to out.
  virtual void Extract(const AFRList<FRHoleChain*>& chains,
                       const std::vector<const CompoundHoleTemplate*>& templates,
                       std::vector<CompoundHoleMatch>& out) = 0;
  // A template built from the hole the faces form, or null when they form none.
  virtual std::unique_ptr<CompoundHoleTemplate> MakeUserTemplate(const char* name,
                                                                 const AFRList<int>& faces,
                                                                 int flag) = 0;
};

// The matcher over the hole library's chains: the one the mappers and the processes use.
CompoundHoleMatcher& HoleLibraryCompoundHoleMatcher();

// The seven built-in templates and the four defined here, in the order the matcher tries
// them.
const std::vector<CompoundHoleTemplate>& DefaultCompoundHoleTemplates();

// Template checks, eps = FR_RESABS; bounds inclusive.
int comphole_is_cylinder(const std::vector<CompoundHoleSegment>& candidate);
int comphole_is_taper(const std::vector<CompoundHoleSegment>& candidate);
int comphole_is_taper_pair(const std::vector<CompoundHoleSegment>& candidate);
// Parameter callbacks: each sends host code 6 and answers the host's reply.
int comphole_set_simple_params(const std::vector<CompoundHoleSegment>& members,
                               CompoundHoleParameters& out);
int comphole_set_taper_params(const std::vector<CompoundHoleSegment>& members,
                              CompoundHoleParameters& out);
int comphole_set_taper_pair_params(const std::vector<CompoundHoleSegment>& members,
                                   CompoundHoleParameters& out);

// The first parameter of that name, else 0.
double GetParameterValue(const CompoundHoleParameters& parameters, const char* name);

}  // namespace fr::mappers
