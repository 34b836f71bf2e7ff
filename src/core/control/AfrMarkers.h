#pragma once

// The generic hole recognition's marker attributes on faces: a cache of its face
// classification (code and surface kind) and the loop it chose. Each class keeps its objects
// on a process-wide chain that owns them; detaching takes the kernel attribute off and
// leaves the object, deleting the chain frees them all. The definitions exist between
// define and release. Single caller thread, unguarded.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

class GHLFACE_ATTRIB : public MOD_ATTRIB {
 public:
  GHLFACE_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int code, int kind);
  GHLFACE_ATTRIB(const GHLFACE_ATTRIB&) = delete;
  GHLFACE_ATTRIB& operator=(const GHLFACE_ATTRIB&) = delete;
  ~GHLFACE_ATTRIB() override;
  int GetCode() const { return m_code; }
  int GetSurfaceKind() const { return m_kind; }

 private:
  int m_code;
  int m_kind;
};

class GHLMOF_ATTRIBUTE : public MOD_ATTRIB {
 public:
  GHLMOF_ATTRIBUTE(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, const MOD_LOOP& loop);
  GHLMOF_ATTRIBUTE(const GHLMOF_ATTRIBUTE&) = delete;
  GHLMOF_ATTRIBUTE& operator=(const GHLMOF_ATTRIBUTE&) = delete;
  ~GHLMOF_ATTRIBUTE() override;
  MOD_LOOP GetLoop() const { return m_loop; }

 private:
  MOD_LOOP m_loop;
};

// Defines "KOR_AFR_GHLFACE_ATTRIB" (the loop one "KOR_AFR_GHLMOF_ATTRIBUTE") on the entity
// when undefined; the loop definer answers the new definition, null when it existed.
void afr_define_ghlface_attrib(const MOD_ENT& entity);
MOD_ATTRIB_DEF* afr_define_ghlmof_attrib(const MOD_ENT& entity);
void afr_release_ghlface_attrib();
void afr_release_ghlmof_attrib();

// The attribute found after the add (null while undefined).
GHLFACE_ATTRIB* afr_add_ghlface_attrib(const MOD_FACE& face, int code, int kind);
GHLFACE_ATTRIB* afr_find_ghlface_attrib(const MOD_FACE& face);
// 1 when a kernel attribute was taken off.
int afr_detach_ghlface_attrib(const MOD_FACE& face);
void afr_detach_body_ghlface_attribs(const MOD_BODY& body);
// The number of objects deleted.
int afr_delete_ghlface_attrib_objects();

GHLMOF_ATTRIBUTE* afr_add_ghlmof_attrib(const MOD_FACE& face, const MOD_LOOP& loop);
GHLMOF_ATTRIBUTE* afr_find_ghlmof_attrib(const MOD_FACE& face);
int afr_detach_ghlmof_attrib(const MOD_FACE& face);
void afr_detach_body_ghlmof_attribs(const MOD_BODY& body);
int afr_delete_ghlmof_attrib_objects();
