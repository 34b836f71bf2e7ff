#pragma once

// How the kernel gives faces, edges and vertices new geometry in place.

#include "kernel/pk_types.h"

// Where only points and curves change, the kernel rebuilds what holds them itself (on by
// default); off, it hands the faces round the change to the modelling library's modifier.
// Both give the same shapes: the switch is there to compare them.
void FR_KERNEL_set_direct_geometry_edit(PK_LOGICAL_t on);
// Where faces get new surfaces, only those faces and the faces round their edges are rebuilt
// (on by default); off, the whole body goes through the modelling library's modifier. Both
// give the same shapes: the switch is there to compare them.
void FR_KERNEL_set_local_surface_edit(PK_LOGICAL_t on);
