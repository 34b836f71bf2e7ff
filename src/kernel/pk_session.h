#pragma once

// Session, memory, entity identity, copy and delete, partitions and marks, reading and
// writing parts.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Releases an array or string the kernel handed out; null is accepted.
PK_API PK_ERROR_code_t PK_MEMORY_free(void* memory);

// Releases the arrays inside a tracking record and empties it; null is accepted.
PK_API PK_ERROR_code_t PK_TOPOL_track_r_f(PK_TOPOL_track_r_t* tracking);

// Discards every part, geometry, attribute, definition, list and mark and starts an empty
// session with a new partition. Tags keep counting, so none issued before is reused.
PK_API PK_ERROR_code_t PK_SESSION_reset();

// The session's parts (bodies and assemblies) in creation order. parts may be null to ask
// for the count only.
PK_API PK_ERROR_code_t PK_SESSION_ask_parts(int* n_parts, PK_PART_t** parts);

// Rollback is on by default. Switching it off deletes every mark.
PK_API PK_ERROR_code_t PK_SESSION_set_rollback_on(PK_LOGICAL_t on);
PK_API PK_ERROR_code_t PK_SESSION_is_rollback_on(PK_LOGICAL_t* on);

// Stored for the body check; it changes nothing else.
PK_API PK_ERROR_code_t PK_SESSION_set_check_self_int(PK_LOGICAL_t on);
PK_API PK_ERROR_code_t PK_SESSION_ask_check_self_int(PK_LOGICAL_t* on);

PK_API PK_ERROR_code_t PK_ENTITY_ask_class(PK_ENTITY_t entity, PK_CLASS_t* entity_class);

// A live entity answers true, anything else (0, dead, never issued) false.
PK_API PK_ERROR_code_t PK_ENTITY_is(PK_ENTITY_t entity, PK_LOGICAL_t* is_entity);

// Identifier of a topological entity: its tag, which follows the entity through changes.
// Identifiers are not kept by saving and reading a part.
PK_API PK_ERROR_code_t PK_ENTITY_ask_identifier(PK_ENTITY_t entity, int* identifier);

// The partition an entity lives in: the session's single partition.
PK_API PK_ERROR_code_t PK_ENTITY_ask_partition(PK_ENTITY_t entity, PK_PARTITION_t* partition);

// Deep copy of a body (new tags for every entity, attributes copied to the corresponding
// entities), a curve, a surface or a point (a new free entity).
PK_API PK_ERROR_code_t PK_ENTITY_copy(PK_ENTITY_t entity, PK_ENTITY_t* copy);

// Deletes bodies (with their topology, geometry and attributes), free curves, surfaces and
// points, transforms, assemblies (with their instances), instances, attributes and KI lists.
// Geometry used by topology cannot be deleted. All entities are checked before any is
// deleted.
PK_API PK_ERROR_code_t PK_ENTITY_delete(int n_entities, const PK_ENTITY_t* entities);

// Partition marks. A mark records the whole partition; going back restores exactly its
// bodies, tags, geometry and attributes and deletes the marks made after it. Attribute
// definitions, KI lists and the tag counter are session-wide and are not rolled back.
PK_API PK_ERROR_code_t PK_PARTITION_make_pmark(PK_PARTITION_t partition, PK_PMARK_t* pmark);

// Goes back to the mark. The three arrays (each may be null when not wanted) list the
// entities brought back, the bodies whose shape changed, and the entities that vanished.
PK_API PK_ERROR_code_t PK_PMARK_goto(PK_PMARK_t pmark, int* n_new, PK_ENTITY_t** new_entities,
                                     int* n_mod, PK_ENTITY_t** mod_entities, int* n_del,
                                     PK_ENTITY_t** del_entities);

// Forgets marks without changing the model; deleted lists the marks deleted (may be null).
PK_API PK_ERROR_code_t PK_PMARK_delete(int n_pmarks, const PK_PMARK_t* pmarks, int* n_deleted,
                                       PK_PMARK_t** deleted);

// Reading and writing parts.
constexpr PK_TOKEN_t PK_PART_format_auto = 6201;  // by the file's first line
constexpr PK_TOKEN_t PK_PART_format_step = 6202;  // AP203, AP214 or AP242
constexpr PK_TOKEN_t PK_PART_format_brep = 6203;  // OpenCASCADE BRep text

typedef struct PK_PART_receive_o_s {
  int o_t_version = 1;
  PK_TOKEN_t format = PK_PART_format_auto;
} PK_PART_receive_o_t;

// Reads every solid of the file as a body; where the file has no solid, its faces are sewn
// into sheet bodies. Lengths come in metres whatever the file's unit. options may be null.
PK_API PK_ERROR_code_t PK_PART_receive(const char* file_name, const PK_PART_receive_o_t* options,
                                       int* n_parts, PK_PART_t** parts);

// Writes the bodies to an OpenCASCADE BRep text file at exactly the given path (one body as
// itself, several as a compound). The file is written in full beside the target and then
// renamed over it, so a failed write leaves any existing file as it was.
PK_API PK_ERROR_code_t PK_PART_transmit(int n_parts, const PK_PART_t* parts, const char* file_name);
