#pragma once

// The chamfil attribute "KOR_AFR_CHAMFIL_ATTRIBUTE": how a face, or the edge left where a
// suppressed face was, leads to its chamfil record (AfrChamfil.h).
//
// Definition: use-counted. afr_define_chamfil_attrib makes it on the first use and counts
// every use; afr_release_chamfil_attrib deletes the definition object only when the last
// use goes. While it is undefined, finds answer null and adds attach nothing.
//
// Objects: every ATTRIB_FILLET made is kept in one process-wide set that owns it; detaching
// or removing takes the kernel attribute off the entity and leaves the object in the set,
// and afr_delete_chamfil_attrib_objects frees them all. An attribute owns the record it
// names from the moment it is attached: the remove operations delete it, the detach
// operation does not. When a record is destroyed every attribute naming it forgets it, so
// an attribute found on the model may carry no record; "the record of" an entity is null
// then. Single caller thread.

#include "base/FRExport.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class AfrChamfil;

class FR_API ATTRIB_FILLET : public MOD_ATTRIB {
 public:
  // Registers the object on the entity and puts it in the set.
  ATTRIB_FILLET(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, AfrChamfil* chamfil);
  ATTRIB_FILLET(const ATTRIB_FILLET&) = delete;
  ATTRIB_FILLET& operator=(const ATTRIB_FILLET&) = delete;
  // Only afr_delete_chamfil_attrib_objects deletes attributes.
  ~ATTRIB_FILLET() override;

  // The record, or null once it was destroyed.
  AfrChamfil* GetChamfil() const { return m_chamfil; }
  void SetChamfil(AfrChamfil* chamfil) { m_chamfil = chamfil; }

 private:
  AfrChamfil* m_chamfil;
};

// ---- The definition ----

// Defines when undefined (the entity is the one the kernel definition is made on) and adds
// one use; the definition.
FR_API MOD_ATTRIB_DEF* afr_define_chamfil_attrib(const MOD_ENT& entity);
// Takes one use away; the definition object is deleted when the count was 1. A release
// without a use does nothing.
FR_API void afr_release_chamfil_attrib();
// Null while undefined.
FR_API MOD_ATTRIB_DEF* afr_get_chamfil_attrib_def();
FR_API int afr_get_chamfil_attrib_uses();

// What the recognition core's opening calls with its body's tag: 0, and nothing defined,
// when no attribute-definition prefix is set; otherwise one use of the chamfil definition
// on the entity and the debug marker definition, and 1.
FR_API int afr_define_chamfil_attrib_type(int entity);
// What the core's closing calls: one use of the chamfil definition released and the debug
// marker definition deleted; 1.
FR_API int afr_remove_chamfil_attrib_def();

// ---- Attributes on faces and edges ----

// Attaches the record (which the attribute then owns) and answers the attribute found on
// the entity afterwards. An entity already carrying this record answers its attribute and
// gains no second one. Null, with nothing attached and the record still the caller's,
// while the definition is undefined or for a null entity.
FR_API ATTRIB_FILLET* afr_add_chamfil_attrib(const MOD_FACE& face, AfrChamfil* chamfil);
FR_API ATTRIB_FILLET* afr_add_edge_chamfil_attrib(const MOD_EDGE& edge, AfrChamfil* chamfil);

// The attribute on the entity, or null.
FR_API ATTRIB_FILLET* afr_find_chamfil_attrib(const MOD_FACE& face);
FR_API ATTRIB_FILLET* afr_find_edge_chamfil_attrib(const MOD_EDGE& edge);
// The record on the entity, or null (no attribute, or an attribute that lost its record).
FR_API AfrChamfil* afr_get_chamfil(const MOD_FACE& face);
FR_API AfrChamfil* afr_get_edge_chamfil(const MOD_EDGE& edge);

// Deletes the record the entity's attribute carries, then takes the attribute off the
// entity; answers the lookup afterwards (null).
FR_API ATTRIB_FILLET* afr_remove_chamfil_attrib(const MOD_FACE& face);
FR_API ATTRIB_FILLET* afr_remove_edge_chamfil_attrib(const MOD_EDGE& edge);
// Takes the entity's attribute off without deleting its record: 1 when one was taken off.
FR_API int afr_detach_edge_chamfil_attrib(const MOD_EDGE& edge);
FR_API int afr_detach_chamfil_attrib(const MOD_FACE& face);
// afr_remove_chamfil_attrib on every face of the body, each followed by
// afr_remove_edge_chamfil_attrib on the face's edges.
FR_API void afr_remove_body_chamfil_attribs(const MOD_BODY& body);

// Deletes every attribute object of the set, and with them every record they
// still name (each once; nothing else owns a record); the number of attributes deleted.
// Kernel attributes still naming the objects are then read as no attribute.
FR_API int afr_delete_chamfil_attrib_objects();
// Number of attribute objects alive.
FR_API int afr_count_chamfil_attrib_objects();
