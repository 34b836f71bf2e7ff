/*
 * Implements attribute definitions and the string attributes attached to entities, as thin checks
 * in front of the session, which holds both kinds of record. A definition comes first: it fixes
 * which owner classes and which fields its attributes may have. An attribute is then created on an
 * owner, and its fields are set and read by index against that definition. Arguments and tags are
 * checked before the session is changed, so a refused call leaves its records as they were.
 * Failures come back as error codes, and most entry points run their body inside guarded.
 */
#include "kernel/occt/Api.h"
#include "kernel/pk_attrib.h"

#include <algorithm>

using namespace fr::kernel;

namespace {

// Names longer than this are refused rather than copied without bound.
constexpr size_t kMaxNameLength = 1024;

// Limits what a definition may list as owners. PK_ATTRIB_create_empty later compares an entity's
// class only with that list, so a class refused here can never own an attribute of a definition
// made by PK_ATTDEF_create.
bool ownerClassAllowed(PK_CLASS_t cls) {
  switch (cls) {
    case PK_CLASS_body:
    case PK_CLASS_shell:
    case PK_CLASS_face:
    case PK_CLASS_loop:
    case PK_CLASS_edge:
    case PK_CLASS_vertex:
      return true;
    default:
      return false;
  }
}

// The attribute and its definition; field must be a string field of it.
PK_ERROR_code_t stringField(int attrib, int field, const AttribRec*& rec) {
  // The tag is looked up first because the record and its definition are dereferenced without a
  // null test. For a definition with two fields, 0 and 1 pass the range test, while -1 and 2 give
  // PK_ERROR_bad_field. rec is already set when a field is refused, so callers must go by the
  // returned code.
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(attrib, Kind::attrib, ref);
  if (err != PK_ERROR_no_errors) return err;
  rec = session().attrib(attrib);
  const AttdefRec* def = session().attdef(rec->attdef);
  if (field < 0 || static_cast<size_t>(field) >= def->fields.size()) return PK_ERROR_bad_field;
  if (def->fields[field] != PK_ATTRIB_field_string) return PK_ERROR_bad_field;
  return PK_ERROR_no_errors;
}

// entity must be live; attdef null or a definition.
PK_ERROR_code_t ownerAndDef(PK_ENTITY_t entity, PK_ATTDEF_t attdef, bool nullDefAllowed) {
  // The entity is checked first, so its error is the one reported when both tags are bad. ref only
  // receives the lookup results and is dropped. Where a null definition is not allowed, it goes to
  // the lookup like any other tag.
  EntityRef ref;
  PK_ERROR_code_t err = session().lookup(entity, ref);
  if (err != PK_ERROR_no_errors) return err;
  if (attdef == PK_ENTITY_null && nullDefAllowed) return PK_ERROR_no_errors;
  return session().lookup(attdef, Kind::attdef, ref);
}

}  // namespace

PK_ERROR_code_t PK_ATTDEF_create(const PK_ATTDEF_sf_t* sf, PK_ATTDEF_t* attdef) {
  return guarded([&] {
    if (!sf || !attdef || !sf->name) return PK_ERROR_null_arg;
    AttdefRec rec;
    // Scanning one character past the limit tells a name of 1024, which is accepted, from a longer
    // one, which gives 1025 and is refused without reading further.
    const size_t length = strnlen(sf->name, kMaxNameLength + 1);
    if (length == 0 || length > kMaxNameLength) return PK_ERROR_bad_value;
    rec.name.assign(sf->name, length);
    if (sf->attdef_class < PK_ATTRIB_class_01 || sf->attdef_class > PK_ATTRIB_class_07) {
      return PK_ERROR_bad_value;
    }
    rec.attdefClass = sf->attdef_class;
    // At least one owner class is required, but a definition may have no fields, in which case
    // field_types may be null.
    if (sf->n_owner_types < 1 || sf->n_fields < 0) return PK_ERROR_bad_value;
    if (!sf->owner_types || (sf->n_fields > 0 && !sf->field_types)) return PK_ERROR_null_arg;
    for (int i = 0; i < sf->n_owner_types; ++i) {
      if (!ownerClassAllowed(sf->owner_types[i])) return PK_ERROR_bad_value;
      rec.owners.push_back(sf->owner_types[i]);
    }
    for (int i = 0; i < sf->n_fields; ++i) {
      // Only string fields have routines to set and read them.
      if (sf->field_types[i] != PK_ATTRIB_field_string) return PK_ERROR_bad_field;
      rec.fields.push_back(sf->field_types[i]);
    }
    // The record is handed over only after every entry has passed, so a bad owner or field type
    // leaves no half-made definition behind.
    return session().createAttdef(std::move(rec), *attdef);
  });
}

PK_ERROR_code_t PK_ATTDEF_find(const char* name, PK_ATTDEF_t* attdef) {
  return guarded([&] {
    if (!name || !attdef) return PK_ERROR_null_arg;
    // PK_ATTDEF_create refuses names over the limit, so such a name is answered with 0 and no
    // error, without a search.
    const size_t length = strnlen(name, kMaxNameLength + 1);
    *attdef = length > kMaxNameLength ? 0 : session().findAttdef(std::string(name, length));
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ATTDEF_ask_name(PK_ATTDEF_t attdef, char** name) {
  return guarded([&] {
    if (!name) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(attdef, Kind::attdef, ref);
    if (err != PK_ERROR_no_errors) return err;
    *name = handOut(session().attdef(attdef)->name);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ATTRIB_create_empty(PK_ENTITY_t owner, PK_ATTDEF_t attdef, PK_ATTRIB_t* attrib) {
  return guarded([&] {
    if (!attrib) return PK_ERROR_null_arg;
    const PK_ERROR_code_t err = ownerAndDef(owner, attdef, false);
    if (err != PK_ERROR_no_errors) return err;
    // The owner's class must equal one of the listed classes: a definition listing only faces
    // refuses an edge, and also the body that holds the face.
    const std::vector<PK_CLASS_t>& owners = session().attdef(attdef)->owners;
    if (std::find(owners.begin(), owners.end(), session().classOf(owner)) == owners.end()) {
      return PK_ERROR_owner_not_allowed;
    }
    *attrib = session().createAttrib(owner, attdef);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ATTRIB_set_string(PK_ATTRIB_t attrib, int field, const char* string) {
  return guarded([&] {
    if (!string) return PK_ERROR_null_arg;
    const AttribRec* rec = nullptr;
    // rec is needed only to satisfy stringField; the write goes through the session by tag, as the
    // record is read-only here.
    const PK_ERROR_code_t err = stringField(attrib, field, rec);
    if (err != PK_ERROR_no_errors) return err;
    session().setAttribField(attrib, field, string);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ATTRIB_ask_string(PK_ATTRIB_t attrib, int field, char** string) {
  return guarded([&] {
    if (!string) return PK_ERROR_null_arg;
    const AttribRec* rec = nullptr;
    const PK_ERROR_code_t err = stringField(attrib, field, rec);
    if (err != PK_ERROR_no_errors) return err;
    *string = handOut(rec->fields[field]);
    return PK_ERROR_no_errors;
  });
}

namespace {
// Shared by the queries that return one tag from an attribute's record. pick runs only once the
// attribute is known to exist, and out is left untouched on error.
template <typename Pick>
PK_ERROR_code_t askAttrib(PK_ATTRIB_t attrib, int* out, Pick&& pick) {
  if (!out) return PK_ERROR_null_arg;
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(attrib, Kind::attrib, ref);
  if (err != PK_ERROR_no_errors) return err;
  *out = pick(*session().attrib(attrib));
  return PK_ERROR_no_errors;
}
}  // namespace

PK_ERROR_code_t PK_ATTRIB_ask_owner(PK_ATTRIB_t attrib, PK_ENTITY_t* owner) {
  return askAttrib(attrib, owner, [](const AttribRec& rec) { return rec.owner; });
}

PK_ERROR_code_t PK_ATTRIB_ask_attdef(PK_ATTRIB_t attrib, PK_ATTDEF_t* attdef) {
  return askAttrib(attrib, attdef, [](const AttribRec& rec) { return rec.attdef; });
}

PK_ERROR_code_t PK_ENTITY_ask_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef, int* n_attribs,
                                      PK_ATTRIB_t** attribs) {
  return guarded([&] {
    // A null attdef is accepted here and passed on to attribsOf as it is.
    const PK_ERROR_code_t err = ownerAndDef(entity, attdef, true);
    if (err != PK_ERROR_no_errors) return err;
    return answerList(session().attribsOf(entity, attdef), n_attribs, attribs);
  });
}

PK_ERROR_code_t PK_ENTITY_ask_first_attrib(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                           PK_ATTRIB_t* attrib) {
  return guarded([&] {
    if (!attrib) return PK_ERROR_null_arg;
    const PK_ERROR_code_t err = ownerAndDef(entity, attdef, true);
    if (err != PK_ERROR_no_errors) return err;
    // Takes the front of the same list PK_ENTITY_ask_attribs answers with; an empty list is no
    // error and gives PK_ENTITY_null.
    const std::vector<int> tags = session().attribsOf(entity, attdef);
    *attrib = tags.empty() ? PK_ENTITY_null : tags.front();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ENTITY_delete_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef, int* n_deleted) {
  return guarded([&] {
    const PK_ERROR_code_t err = ownerAndDef(entity, attdef, false);
    if (err != PK_ERROR_no_errors) return err;
    // The tags are held in a list of their own, so deleting attributes does not disturb the loop,
    // and its size still gives the count afterwards: three tags report 3, none reports 0.
    const std::vector<int> tags = session().attribsOf(entity, attdef);
    for (int tag : tags) session().deleteAttrib(tag);
    if (n_deleted) *n_deleted = static_cast<int>(tags.size());
    return PK_ERROR_no_errors;
  });
}
