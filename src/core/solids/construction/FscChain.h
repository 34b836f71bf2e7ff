#pragma once

// Breaking a hole feature that steps along its axis (a stepped hole, a drill point) into one
// feature per step, each with a solid cut from the feature's own.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

class AFR_ATOMIC_FEATURE;

// 1 for a hole feature that carries the faces a chain may be split at.
int afr_is_breakable_chain(const AFR_ATOMIC_FEATURE* feature);
// 1 when the feature was replaced by its pieces (appended in order, each owning its solid;
// the feature is deleted); 0 leaves the feature untouched and the list empty.
int afr_break_feature_chain(AFR_ATOMIC_FEATURE* feature, AFR_Lin_List& pieces);
// The common normal of the planes the loop's coedges curve in.
int fsc_loop_curvature_normal(const MOD_LOOP& loop, FRUnitVector& normal);
