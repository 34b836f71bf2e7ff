#pragma once

// Assemblies: parts placing other parts (bodies or assemblies) through instances, each with
// an optional transform. Assemblies and instances belong to the partition: marks keep them.
// PK_SESSION_ask_parts lists assemblies beside bodies, in creation order. PK_ENTITY_delete
// deletes an instance (out of its assembly) or an assembly with its instances; the parts they
// placed stay.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

PK_API PK_ERROR_code_t PK_ASSEMBLY_create_empty(PK_ASSEMBLY_t* assembly);

typedef struct PK_INSTANCE_sf_s {
  PK_ASSEMBLY_t assembly;  // the owning assembly
  PK_TRANSF_t transf;      // part to assembly coordinates; null for none
  PK_PART_t part;          // a body or another assembly
} PK_INSTANCE_sf_t;

// A new instance, last in its assembly. An assembly may not place itself, directly or
// through the assemblies it places.
PK_API PK_ERROR_code_t PK_INSTANCE_create(const PK_INSTANCE_sf_t* instance_sf,
                                          PK_INSTANCE_t* instance);
PK_API PK_ERROR_code_t PK_INSTANCE_ask(PK_INSTANCE_t instance, PK_INSTANCE_sf_t* instance_sf);

// The assembly's instances in creation order; instances may be null to ask for the count.
PK_API PK_ERROR_code_t PK_ASSEMBLY_ask_instances(PK_ASSEMBLY_t assembly, int* n_instances,
                                                 PK_INSTANCE_t** instances);

// A new assembly placing every body the assembly places, at any depth, directly: one
// instance per body placement, in depth-first order, with the transforms composed (new
// transforms, owned by the new assembly and deleted with it; none where every level had
// none).
PK_API PK_ERROR_code_t PK_ASSEMBLY_make_level_assembly(PK_ASSEMBLY_t assembly,
                                                       PK_ASSEMBLY_t* level);
