#pragma once

// Attribute definitions and attributes. Definitions are session-wide (a rollback keeps
// them); attributes belong to the partition: they follow their owner through changes, are
// copied to every piece of a split and to the copy of a copied body, and are restored by
// going back to a mark. Fields are strings.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

typedef struct PK_ATTDEF_sf_s {
  char* name;               // unique in the session
  PK_TOKEN_t attdef_class;  // PK_ATTRIB_class_01 .. _07
  int n_owner_types;
  PK_CLASS_t* owner_types;  // among body, shell, face, loop, edge, vertex
  int n_fields;
  PK_TOKEN_t* field_types;  // PK_ATTRIB_field_string
} PK_ATTDEF_sf_t;

PK_API PK_ERROR_code_t PK_ATTDEF_create(const PK_ATTDEF_sf_t* attdef_sf, PK_ATTDEF_t* attdef);
// Exact name match; null (and no error) when there is none.
PK_API PK_ERROR_code_t PK_ATTDEF_find(const char* name, PK_ATTDEF_t* attdef);
// The name is released with PK_MEMORY_free.
PK_API PK_ERROR_code_t PK_ATTDEF_ask_name(PK_ATTDEF_t attdef, char** name);

// A new attribute with empty fields; an entity may carry several of one definition.
PK_API PK_ERROR_code_t PK_ATTRIB_create_empty(PK_ENTITY_t owner, PK_ATTDEF_t attdef,
                                              PK_ATTRIB_t* attrib);
PK_API PK_ERROR_code_t PK_ATTRIB_set_string(PK_ATTRIB_t attrib, int field, const char* string);
// The string is released with PK_MEMORY_free.
PK_API PK_ERROR_code_t PK_ATTRIB_ask_string(PK_ATTRIB_t attrib, int field, char** string);
PK_API PK_ERROR_code_t PK_ATTRIB_ask_owner(PK_ATTRIB_t attrib, PK_ENTITY_t* owner);
PK_API PK_ERROR_code_t PK_ATTRIB_ask_attdef(PK_ATTRIB_t attrib, PK_ATTDEF_t* attdef);

// Attributes of the entity in creation order; attdef null means every definition.
PK_API PK_ERROR_code_t PK_ENTITY_ask_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef, int* n_attribs,
                                             PK_ATTRIB_t** attribs);
// The earliest attribute of the definition, null when there is none.
PK_API PK_ERROR_code_t PK_ENTITY_ask_first_attrib(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                                  PK_ATTRIB_t* attrib);
// Deletes every attribute of the definition on the entity; n_deleted may be null.
PK_API PK_ERROR_code_t PK_ENTITY_delete_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                                int* n_deleted);
