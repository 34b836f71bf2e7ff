#pragma once

// Handles on a kernel entity of any class, at the three layers: the binding handle
// MDLEntity, the geometry-reasoning handle MILEntity and the entity interface MOD_ENT. The
// handles of each kind (faces, edges, ...) reach these through GetEntity / entity.

#include "base/FRExport.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class FR_API MDLEntity : public fr::modeler::detail::MDLHandle<MDLEntity> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;
};

class FR_API MILEntity : public fr::modeler::detail::MILHandle<MILEntity, MDLEntity> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;
};

class FR_API MOD_ENT : public fr::modeler::detail::MODHandle<MOD_ENT, MILEntity> {
 public:
  using MODHandle::MODHandle;

  // The entity's class from the kernel; mod_ent_other when the kernel cannot say (an empty
  // handle included).
  mod_ent_identity GetType() const;
};

// The tag as a generic entity handle, for the kinds that have GetEntity: status 2 and an
// empty handle for tag 0, no kernel call.
inline MILReturn<MDLEntity> MDLEntityOf(int tag) {
  return MILReturn<MDLEntity>(MDLEntity(tag), tag != 0 ? MIL_STATUS_OK : MIL_STATUS_EMPTY_HANDLE);
}
