#pragma once

// Walking a list of feature objects as features, shared by the front end's sources.

#include "base/containers/CMfgList.h"

#include <vector>

class CMfgFeature;
class CMfgObject;

namespace fr::frontend::detail {

// The object as a feature; null for anything else.
CMfgFeature* AsFeature(CMfgObject* object);
// The list's objects as features, in order; an entry that is no feature stays as null.
std::vector<CMfgFeature*> Features(const CMfgList<CMfgObject*>& list);
// The feature and its alternative interpretations in chain order; a chain that loops back
// ends where it would repeat.
std::vector<CMfgFeature*> InterpretationChain(CMfgFeature* primary);

}  // namespace fr::frontend::detail
