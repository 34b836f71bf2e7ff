#pragma once

// Steps the automatic and local processes share.

#include "base/containers/CMfgList.h"

class CMfgControls;
class CMfgModuleMapper;
class CMfgObject;

namespace fr::frontend::detail {

// Deletes every object of the list and empties it.
void DeleteObjects(CMfgList<CMfgObject*>& list);
// Appends the hole mapper when the hole or compound-hole flag asks for it.
void QueueHoleMapper(const CMfgControls& controls, int hole, int compoundHole, int milling,
                     int filletedPocket, CMfgList<CMfgModuleMapper*>& queue);
// Appends copies core-pocket mappers when the milling or filleted-pocket flag asks for
// milling features, unless fast recognition is on, a setup direction is given that is not a
// filter, or body sense is off; with holePass they remove the holes themselves. The number
// appended.
int QueueCorePocketMappers(const CMfgControls& controls, int milling, int filletedPocket,
                           int copies, int holePass, CMfgList<CMfgModuleMapper*>& queue);
// Appends the pocket mapper for milling features under module selection 1, fast recognition
// or body sense off.
void QueuePocketMapper(const CMfgControls& controls, int milling, int filletedPocket,
                       int moduleSelection, CMfgList<CMfgModuleMapper*>& queue);
// The hole mapper, one core-pocket mapper and the pocket mapper, as the flags and the
// controls ask for them.
void QueueHoleAndPocketMappers(const CMfgControls& controls, int hole, int compoundHole,
                               int milling, int filletedPocket, CMfgList<CMfgModuleMapper*>& queue);
// Links the features' interactions and alternative interpretations, then keeps those the
// pocket direction clues and the setup filter of the controls let through.
void LinkAndFilter(const CMfgControls& controls, CMfgList<CMfgObject*>& features);

}  // namespace fr::frontend::detail
