#pragma once

// Steps the automatic and local processes share.

#include "base/containers/CMfgList.h"

class CMfgControls;
class CMfgModuleMapper;
class CMfgObject;

namespace fr::frontend::detail {

// Deletes every object of the list and empties it.
void DeleteObjects(CMfgList<CMfgObject*>& list);
// Appends the hole mapper (hole or compound-hole flag) and the pocket mapper (milling or
// filleted-pocket flag) the flags ask for, set from the controls.
void QueueHoleAndPocketMappers(const CMfgControls& controls, int hole, int compoundHole,
                               int milling, int filletedPocket, CMfgList<CMfgModuleMapper*>& queue);
// Links the features' interactions and alternative interpretations, then keeps those the
// pocket direction clues and the setup filter of the controls let through.
void LinkAndFilter(const CMfgControls& controls, CMfgList<CMfgObject*>& features);

}  // namespace fr::frontend::detail
