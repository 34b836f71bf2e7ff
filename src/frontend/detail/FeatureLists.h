#pragma once

// Walking a list of feature objects as features, shared by the front end's sources.

#include "base/containers/CMfgList.h"

#include <functional>
#include <vector>

class CMfgFeature;
class CMfgObject;
class CMfgProcess;

namespace fr::frontend::detail {

// The object as a feature; null for anything else.
CMfgFeature* AsFeature(CMfgObject* object);
// The list's objects as features, in order; an entry that is no feature stays as null.
std::vector<CMfgFeature*> Features(const CMfgList<CMfgObject*>& list);
// What an upward walk does with a parent link: follows it, passes it over, or gives up.
enum class ParentStep { follow, skip, stop };
// The features reached upward from f through the parent links step(child, parent) follows,
// breadth first, each once, f left out, appended to out. 0 when none is reached or when step
// gives up (out then holds what was reached so far).
int CollectAncestors(CMfgFeature* f, CMfgList<CMfgObject*>& out,
                     const std::function<ParentStep(CMfgFeature*, CMfgFeature*)>& step);
// The feature and its alternative interpretations in chain order; a chain that loops back
// ends where it would repeat.
std::vector<CMfgFeature*> InterpretationChain(CMfgFeature* primary);
// Checks the features one mapper found against those accepted earlier in the run: a feature
// accept refuses, or whose faces all lie in one accepted feature, is deleted (its islands
// checked in their own turn); a pocket or slot that covers accepted holes takes them as its
// module interpretations, and they leave accepted.
void ValidateAgainstAccepted(CMfgProcess& process, CMfgList<CMfgObject*>& accepted,
                             CMfgList<CMfgObject*>& found,
                             const std::function<bool(CMfgFeature*)>& accept);

}  // namespace fr::frontend::detail
