#pragma once

// Opening and closing the recognition core, its attribute definitions and the part links.
//
// afr_initialize sets the process-wide attribute-definition prefix to the owner and defines,
// on the body's first face, the core's attribute definitions (define-once slots); the
// chamfil definition is use-counted, so it takes as many closings as openings to go.
// afr_terminate clears the prefix, removes the core's attributes from the body, and deletes
// the definition objects (kernel definitions and attributes they no longer name stay).
//
// Part links: every face of the working copy the core recognises on carries a
// LNK_PARTLINK_ATTRIB naming the face of the caller's body it was copied from. Link objects
// live in one process-wide set that owns them; removing the kernel attribute from an
// entity leaves the object there, and afr_remove_assoc_attribs frees them all. Single
// caller thread, unguarded.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class MOD_ATTRIB_DEF;

// ---- Opening and closing ----

// 0 when a prefix is set already (it stays); else the prefix becomes name, 1.
FR_API int FRInitialize(const char* name);
// 0 when no prefix is set; else it is cleared, 1.
FR_API int FRUnInitialize();

// Drops any prefix, sets owner as the prefix and, for a body, defines the core's attribute
// definitions on its first face: 1. 0 when the owner is refused (nothing defined) or on an
// exception (the host gets "AFR_EXCEPTION" with an int 0; what was done stays).
FR_API int afr_initialize(int body, const char* owner);
// Clears the prefix, removes the core's attributes from the body (0: none), deletes the
// definition objects and releases one use of the chamfil definition: 1; 0 on an exception.
FR_API int afr_terminate(int body);
// Reads nothing: 1.
FR_API int afr_read_shape_sig(const char* path);

// The core's attribute definitions in the order they are defined and removed, each named
// after the attribute class it is for (with its kernel name where that differs); the chamfil
// and debug definitions follow them (afr_define_chamfil_attrib_types). Under the inform,
// end-face, imprint, redundant and scrap definitions nothing is ever attached: the core keeps
// them only while it is open, so their classes have no objects and are not built.
enum class AfrAttribDef : int {
  LNK_PARTLINK_ATTRIB = 0,
  AFR_INFORM_ATTRIB,
  FSC_ENDFACE_ATTRIB,  // "AFR_FSC_ENDFACE_ATTRIB"
  ATTRIB_IMPRINT,      // "ATTRIB_KORL_IMPRINT"
  DELFAS_ATTRIBUTE,    // "KOR_AFR_DELFAS_ATTRIB_DEF", kept by the modeler itself
  ATTRIB_GRAPHEDGE,
  ATTRIB_MARKER,
  ATTRIB_REDUNDANT,  // "ATTRIB_KORL_REDUNDANT"
  ATTRIB_SCRAP,      // "ATTRIB_KORL_SCRAP"
};
// Defines every definition not yet defined, on the entity.
FR_API void afr_define_attrib_types(const MOD_ENT& entity);
// Deletes every definition object of the core (not the chamfil and debug ones).
FR_API void afr_remove_attrib_types();
// The chamfil definition (one use more) and the debug definition, on the entity.
void afr_define_chamfil_attrib_types(int entity);
// One use of the chamfil definition less (deleted with the last), and the debug definition.
void afr_remove_chamfil_attrib_types();

// The definitions under which no object is ever attached (the core keeps them only while it
// is open), one pair each: the definer makes the definition when its slot is empty and
// answers it (null when it existed); the releaser deletes the definition object and empties
// the slot, the kernel definition staying.
MOD_ATTRIB_DEF* afr_define_inform_attrib(const MOD_ENT& entity);
MOD_ATTRIB_DEF* afr_define_endface_attrib(const MOD_ENT& entity);
MOD_ATTRIB_DEF* afr_define_imprint_attrib(const MOD_ENT& entity);
MOD_ATTRIB_DEF* afr_define_redundant_attrib(const MOD_ENT& entity);
MOD_ATTRIB_DEF* afr_define_scrap_attrib(const MOD_ENT& entity);
void afr_release_inform_attrib();
void afr_release_endface_attrib();
void afr_release_imprint_attrib();
void afr_release_redundant_attrib();
void afr_release_scrap_attrib();
// The inform objects deleted: none is ever made, 0.
int afr_delete_inform_attrib_objects();
// The definition of the feature solids' edge-graph attribute (core/solids/construction/
// FscGraph.h), the same way.
void fsc_define_graphedge_attrib(const MOD_ENT& entity);
void fsc_remove_graphedge_attrib();
// The definition object, null while undefined (always null for DELFAS_ATTRIBUTE, whose definition
// the modeler keeps).
FR_API MOD_ATTRIB_DEF* afr_get_attrib_def(AfrAttribDef which);

// ---- Removing the core's attributes from a body (0: only the process-wide steps) ----

// The five removals below in order; 1.
FR_API int afr_remove_attributes(int body);
// Part links off every face of the body, then every link object freed; 1.
FR_API int afr_remove_assoc_attribs(int body);
// No inform object is ever made (afr_delete_inform_attrib_objects): 1.
FR_API int afr_remove_inform_attribs(int body);
// Nothing: 0.
FR_API int afr_remove_endface_attribs(int body);
// Chamfil records off every face and edge of the body (deleted), then every chamfil
// attribute object freed; 1.
FR_API int afr_remove_fillet_attribs(int body);
// Nothing: 0.
FR_API int afr_remove_imprint_attribs(int body);

// ---- Part links ----

class FR_API LNK_PARTLINK_ATTRIB : public MOD_ATTRIB {
 public:
  // Registers a face (edge) link on the entity and puts the object in the set of links, which
  // owns it.
  LNK_PARTLINK_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                      const MOD_FACE& partFace);
  LNK_PARTLINK_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                      const MOD_EDGE& partEdge);
  LNK_PARTLINK_ATTRIB(const LNK_PARTLINK_ATTRIB&) = delete;
  LNK_PARTLINK_ATTRIB& operator=(const LNK_PARTLINK_ATTRIB&) = delete;
  ~LNK_PARTLINK_ATTRIB() override;

  const MOD_FACE& GetPartFace() const { return m_partFace; }
  const MOD_EDGE& GetPartEdge() const { return m_partEdge; }

 private:
  MOD_FACE m_partFace;
  MOD_EDGE m_partEdge;
};

// A working copy of the body whose every face links to the face it was copied from; the
// source keeps no links. Without the part-link definition (the core not opened) the copy
// has no links. An empty handle when the copy failed.
FR_API MOD_BODY afr_copy_body_with_partlinks(const MOD_BODY& body);
// Registers a new link; nothing while the definition is missing.
FR_API void afr_attach_partlink_face(const MOD_FACE& face, const MOD_FACE& partFace);
FR_API void afr_attach_partlink_edge(const MOD_EDGE& edge, const MOD_EDGE& partEdge);
// The linked part face (edge); the empty handle when there is no link.
FR_API MOD_FACE afr_get_partlink_face(const MOD_FACE& face);
FR_API MOD_EDGE afr_get_partlink_edge(const MOD_EDGE& edge);
// The first face of the body, in the kernel's order, linking to partFace; empty when none.
FR_API MOD_FACE afr_find_partlinked_face(const MOD_BODY& body, const MOD_FACE& partFace);
// Takes the link attribute off the face; the object stays in the set.
FR_API void afr_remove_partlink_face(const MOD_FACE& face);
FR_API void afr_remove_body_partlinks(const MOD_BODY& body);
// Frees every link object alive; the number freed.
FR_API int afr_delete_partlink_objects();
