#pragma once

// Turning a typed clue face set into an atomic feature: its face nodes, whether it is a
// straight extrusion of its first end face and at which wall angle, and the construction
// hints the feature solids read; then, once the feature has a solid, binding its face nodes
// from the working copy to the caller's faces through the part links. Also the base feature
// standing for the whole body. Every failure is a null result (or 0) with nothing left over.

#include "modeler/topology/MDLBody.h"

class AFR_ATOMIC_FEATURE;
class AFR_CLUE_FACESET;

// A new feature (the caller's) from the typed face set, by its mode (2 preferred ends, 3 side
// runs, 4 the shared side pair, else basic); null outside a run or when a face is missing.
AFR_ATOMIC_FEATURE* afr_create_feature(const AFR_CLUE_FACESET& faceSet);
// 1 when the face set is a straight extrusion; wallAngle the floor loop's dihedral angle
// then, else 0.
int afr_test_extrusion(const AFR_CLUE_FACESET& faceSet, double& wallAngle);
// Each node's part face becomes the caller's face its working face links to (null without
// a link); a blind boss wall without a link is looked for among the neighbours of the linked
// neighbours by its geometry. 0 when that fails or for a null feature.
int afr_bind_feature_faces(AFR_ATOMIC_FEATURE* feature);
// The base feature of the body (id 0, owning the body as its solid), or null (the body is
// then left to the caller).
AFR_ATOMIC_FEATURE* afr_make_base_feature(const MOD_BODY& body);
