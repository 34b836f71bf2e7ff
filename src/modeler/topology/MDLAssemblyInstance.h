#pragma once

// Handles on an assembly instance (a placed part of an assembly). The handles carry the
// members every handle has; the instance queries are declared with their own group below.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/detail/HandleBase.h"

class FRTransf;
class MDLEntList;
class MODENT_LIST;

class FR_API MDLAssemblyInstance : public fr::modeler::detail::MDLHandle<MDLAssemblyInstance> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  // Instance queries (operations/MDLAssemblyInstance.cpp).
  MILReturn<MDLEntity> GetOwnerAssembly() const;
  // The body or assembly the instance places.
  MILReturn<MDLEntity> GetPart() const;
  // The placement: part coordinates to the owning assembly's, scaling included. Written
  // only on success.
  MILReturn<int> GetTransform(FRTransf& transf) const;
  // Appends the instances of the part when it is an assembly; the value is their number, 0
  // (status 0) for a body.
  MILReturn<int> GetChildInstances(MDLEntList& list) const;
};

class FR_API MILAssemblyInstance
    : public fr::modeler::detail::MILHandle<MILAssemblyInstance, MDLAssemblyInstance> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  // Instance queries (operations/MDLAssemblyInstance.cpp); empty handles on failure.
  MILEntity GetOwnerAssembly() const;
  MILEntity GetPart() const;
  MILReturn<int> GetTransform(FRTransf& transf) const;
  MILReturn<int> GetChildInstances(MDLEntList& list) const;
};

class FR_API MOD_ASSEMBLY_INSTANCE
    : public fr::modeler::detail::MODHandle<MOD_ASSEMBLY_INSTANCE, MILAssemblyInstance> {
 public:
  using MODHandle::MODHandle;

  // Instance queries (operations/MDLAssemblyInstance.cpp).
  MOD_ENT get_owner_assembly() const;
  MOD_ENT get_part() const;
  // 1 with the placement, 0 with transf as it was.
  int get_transform(FRTransf& transf) const;
  // The number of child instances appended; 0 for a body or on failure.
  int get_child_instances(MODENT_LIST& list) const;
  // The box of everything the instance places, in its owning assembly's coordinates; an
  // unreadable part or placement counts as none.
  FRBox get_box() const;
  // Fires one ray per point along direction at the bodies the instance places (in the
  // owning assembly's coordinates) and keeps the hit nearest to reference along the
  // direction: 1 with it in result, 0 (result untouched) when nothing was hit. The copies
  // and the flattened assembly it makes on the way are deleted.
  int FireRays(const FRUnitVector& direction, const FRPosition* points, int count,
               const FRPosition& reference, FRPosition& result) const;
};
