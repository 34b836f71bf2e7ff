#pragma once

// Compound holes: chains of coaxial hole segments compared with named templates (a
// counterbored, countersunk or counterdrilled hole, a drilled hole, or a shape the host
// describes). A template is a sequence of symbols, one per segment (or three, when the edge
// convexities at the segment's ends take part), a check of the candidate's dimensions and a
// function that records the named dimensions of a match. Holes are read through a
// GFHoleInfoInterface, so any hole recogniser's results can be matched.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "core/api/AfrCompHoles.h"
#include "holes/generic/GFHoleInfoInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FRCompHole;
class FRCompHoleTemplate;

// The symbols of a segment's shape and of the edges at its ends.
class FR_API FRCompHoleSymbolTable {
 public:
  enum Symbol {
    EMPTY_STRING = 0,
    UNDEFINED_SYMBOL = 1,
    CYL = 2,
    CONE = 3,
    COND = 4,     // a cone that does not widen along the chain direction
    CONI = 5,     // a cone that widens along it
    CONAPX = 6,   // a cone closing in its apex (a drill point)
    CONVEX = 7,   // "+"
    CONCAVE = 8,  // "-"
  };
  // Exact, case-sensitive; any other name (also "TOR", "SPH", "") gives UNDEFINED_SYMBOL.
  static int Lookup(const char* name);
  // The name of a symbol value, "UNDEFINED_SYMBOL" for a value outside the table.
  static const char* Name(int symbol);
};

// "+" for the convex edge classes (0, 2, 5), "-" for the concave ones (1, 3, 6), else "".
FR_API const char* FRCompHoleConvexityName(int edgeClass);

struct FR_API FRCompHoleParam {
  std::string name;
  int kind = 2;
  std::int32_t i = 0;
  double d = 0.0;
  std::string s;  // kind 3: the record's own copy
};

class FR_API FRCompHole {
 public:
  FRCompHole(const std::string& name, const GFHoleList& members, const FRUnitVector& direction);

  const std::string& GetName() const { return m_name; }
  // The i-th member, null when i is not below the member count.
  void* Member(int i) const;
  const GFHoleList& GetMembers() const { return m_members; }
  int GetMemberCount() const { return m_memberCount; }
  void SetMemberCount(int n) { m_memberCount = n; }
  const FRUnitVector& GetDirection() const { return m_direction; }
  int GetBaseId() const { return m_baseId; }
  void SetBaseId(int id) { m_baseId = id; }

  void AddDoubleParameter(const char* name, double value);
  // Kind 3 copies the string; a kind outside 0-3 keeps only the name.
  void AddParameter(const char* name, const FRCompHoleParamValue& value);
  int GetParameterCount() const { return static_cast<int>(m_params.size()); }
  // j from 1 at the parameter added last; null outside 1 .. count.
  const FRCompHoleParam* GetParameter(int j) const;
  // "%d#Name#%s#Basic Feature Ids#%s%s": parameter count + 2, the name, the base id once per
  // member, then "#name#value" per parameter from the newest.
  std::string ParameterString() const;

 private:
  std::string m_name;
  std::vector<FRCompHoleParam> m_params;  // in the order added
  GFHoleList m_members;
  int m_memberCount = 0;
  FRUnitVector m_direction;
  int m_baseId = -1;
};

using FRCompHoleList = std::vector<std::unique_ptr<FRCompHole>>;

class FR_API FRCompHoleTemplate {
 public:
  // 1 accepts the candidate members read along the direction.
  using HoleCheck =
      std::function<int(GFHoleInfoInterface& source, const GFHoleList& members,
                        const FRUnitVector& direction, const FRCompHoleTemplate& self)>;
  // Adds the named parameters of a new record.
  using ParamFunction = std::function<int(GFHoleInfoInterface& source, FRCompHole& record,
                                          const FRCompHoleTemplate& self)>;

  FRCompHoleTemplate(const std::string& name, const std::vector<std::string>& symbols,
                     HoleCheck check, ParamFunction params, int prefixFlag);

  const std::string& GetName() const { return m_name; }
  const std::vector<int>& GetSymbols() const { return m_symbols; }
  int GetSymbolCount() const { return static_cast<int>(m_symbols.size()); }
  // Non-zero: the template need only be a prefix of a chain's sequence.
  int GetPrefixFlag() const { return m_prefix; }
  const HoleCheck& GetHoleCheck() const { return m_check; }
  const ParamFunction& GetParamFunction() const { return m_params; }

  // The host's own functions of a user template (null when none).
  int (*userHoleCheck)(void* members) = nullptr;
  int (*userParams)(void* record) = nullptr;

 private:
  std::string m_name;
  std::vector<int> m_symbols;
  int m_prefix = 0;
  HoleCheck m_check;
  ParamFunction m_params;
};

// Owns its templates; the matcher tries them in list order.
using FRCompHoleTemplateList = std::vector<std::unique_ptr<FRCompHoleTemplate>>;

// The built-in template of that type (1 to 12) under the name, or null for another type.
FR_API std::unique_ptr<FRCompHoleTemplate> FRCompHoleDefaultTemplate(int type, const char* name);
// The name the type carries in the full default list: "HOLE" or "HOLECTRBORE".
FR_API const char* FRCompHoleDefaultName(int type);
// Appends all twelve in type order under their default names.
FR_API void FRCompHoleAppendDefaultTemplates(FRCompHoleTemplateList& list);

// A template whose checks are the host's functions (either may be null: then every group
// of the symbols matches, and nothing is recorded).
FR_API std::unique_ptr<FRCompHoleTemplate> FRCompHoleUserTemplate(
    const char* name, const std::vector<std::string>& symbols, int (*check)(void*),
    int (*params)(void*), int prefixFlag);

// The template of the one hole chain the faces form, with three symbols per segment (the
// convexity at its first end, its shape, the convexity at its last end). Null when the faces
// are not one connected region forming exactly one chain with exactly those faces. Needs an
// open hole session.
FR_API std::unique_ptr<FRCompHoleTemplate> FRCompHoleTemplateFromFaces(const char* name,
                                                                       const AFRList<int>& faces,
                                                                       int prefixFlag);

// Matches the source's holes against the templates and appends a record per match. 0 for a
// null source and, after a message on standard output, for no templates; else 1.
FR_API int afr_match_compholes(GFHoleInfoInterface* source, const FRUnitVector& setupDirection,
                               const FRCompHoleTemplateList& templates, FRCompHoleList& results);
