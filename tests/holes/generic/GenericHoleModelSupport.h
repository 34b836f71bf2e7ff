#pragma once

// Atomic hole features and chains built directly from the faces of a test body, without the
// recogniser: so that the model, the chains and the manager's queries are tested on their
// own. The feature's axis is the face's axis turned to the given direction; its first end is
// the end loop ahead along it.

#include "base/geometry/FRVector.h"
#include "holes/generic/FAtomicHoleFeature.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <initializer_list>

namespace fr::generic_hole_test {

// The feature of one cylinder or cone face (the caller owns it); null when the face has no
// axis. serial 0 unless given.
FAtomicHoleFeature* FeatureOfFace(const MOD_FACE& face, const FRUnitVector& along, int serial = 0);
// A chain of the faces' features with the id (the caller owns it).
FFeatureCoaxChain* ChainOfFaces(std::initializer_list<MOD_FACE> faces, const FRUnitVector& along,
                                int id);

// The nth cylinder or cone face whose axis passes through (x, y) (vertical holes), counted
// from the one reaching highest; empty when none.
MOD_FACE HoleFace(const MOD_BODY& body, double x, double y, int nth = 0);

}  // namespace fr::generic_hole_test
