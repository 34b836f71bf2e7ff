#pragma once

// Assemblies and instances as free objects of the partition: immutable records, replaced
// under their tags when they change (marks share them).

#include "kernel/pk_types.h"

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <vector>

namespace fr::kernel::occt {

class AssemblyObject : public Standard_Transient {
 public:
  std::vector<int> instances;  // creation order
  std::vector<int> owned;      // transforms made for it, deleted with it

  DEFINE_STANDARD_RTTI_INLINE(AssemblyObject, Standard_Transient)
};

class InstanceObject : public Standard_Transient {
 public:
  int assembly = 0;
  int transf = 0;
  int part = 0;

  DEFINE_STANDARD_RTTI_INLINE(InstanceObject, Standard_Transient)
};

[[nodiscard]] PK_ERROR_code_t assemblyOf(int tag, Handle(AssemblyObject) & out);
[[nodiscard]] PK_ERROR_code_t instanceOf(int tag, Handle(InstanceObject) & out);

// Deletes an assembly (with its instances and owned transforms) or an instance (out of its
// assembly). The entity must be live.
void deleteAssemblyEntity(int tag);

}  // namespace fr::kernel::occt
