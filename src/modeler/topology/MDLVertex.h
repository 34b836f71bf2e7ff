#pragma once

// Vertex handles: where a vertex is, which edges meet there, which faces surround it.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/detail/HandleBase.h"

class MDLEntList;
class MODENT_LIST;

class FR_API MDLVertex : public fr::modeler::detail::MDLHandle<MDLVertex> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  // The origin on failure.
  MILReturn<FRPosition> GetPoint() const;
  // Appends the edges at the vertex in the kernel's order (an edge with both ends here comes
  // twice); the value is their number.
  MILReturn<int> GetAllEdges(MDLEntList& edges) const;
};

class FR_API MILVertex : public fr::modeler::detail::MILHandle<MILVertex, MDLVertex> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILEntity GetEntity() const;
  MILReturn<FRPosition> GetPoint() const { return m_kernel.GetPoint(); }
  MILReturn<int> GetAllEdges(MDLEntList& edges) const { return m_kernel.GetAllEdges(edges); }
  // Adds the first then the second face of each edge at the vertex, in edge order, each
  // once; an edge with a single face adds the tag 0 (at most once). The value is the list's
  // length afterwards, what it held before included.
  MILReturn<int> GetAllFaces(MDLEntList& faces) const;
};

class FR_API MOD_VERTEX : public fr::modeler::detail::MODHandle<MOD_VERTEX, MILVertex> {
 public:
  using MODHandle::MODHandle;

  FRPosition get_point() const { return m_mil.GetPoint().GetValue(); }
  int all_edges(MODENT_LIST& edges) const;
  int all_faces(MODENT_LIST& faces) const;
  MOD_ENT entity() const { return MOD_ENT(data()); }
};
