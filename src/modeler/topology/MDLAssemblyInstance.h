#pragma once

// Handles on an assembly instance (a placed part of an assembly). The handles carry the
// members every handle has; the instance queries are declared with their own group below.

#include "modeler/handles/detail/HandleBase.h"

class MDLAssemblyInstance : public fr::modeler::detail::MDLHandle<MDLAssemblyInstance> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;
};

class MILAssemblyInstance
    : public fr::modeler::detail::MILHandle<MILAssemblyInstance, MDLAssemblyInstance> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;
};

class MOD_ASSEMBLY_INSTANCE
    : public fr::modeler::detail::MODHandle<MOD_ASSEMBLY_INSTANCE, MILAssemblyInstance> {
 public:
  using MODHandle::MODHandle;
};
