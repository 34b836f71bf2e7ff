#pragma once

// The whole kernel interface.

#include "kernel/fr_kernel.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_assembly.h"
#include "kernel/pk_attrib.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "kernel/pk_euler.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_session.h"
#include "kernel/pk_sweep.h"
#include "kernel/pk_topology.h"
#include "kernel/pk_types.h"
