#pragma once

// Chamfer and fillet records carried over from the part faces of a feature onto the faces of
// its solid: a part face's own record onto the solid face, else the records of its edges
// onto the solid face's edges at the same middle. The recogniser does not call it; a
// filleted-feature caller may, once a feature has its solid.

class AFR_ATOMIC_FEATURE;

// Along the created, then the shared nodes. Nothing for a null feature.
void afr_migrate_blend_records(AFR_ATOMIC_FEATURE** feature);
