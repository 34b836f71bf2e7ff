#pragma once

// Removes recognised blind pockets from a solid, one by one, by deleting each pocket's floor
// and walls and healing the opening. A pocket next to one already removed is rebuilt from the
// faces it still has before its own turn. Pockets that cannot be removed are taken out of
// their clusters and deleted, so the clusters end up holding the pockets removed from the
// body (emptied) and the pockets of other kinds, which are left alone.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

class FRMcPocketCluster;
class FRMcPocketFeature;

class McPocketSuppressor {
 public:
  McPocketSuppressor() = default;
  McPocketSuppressor(const McPocketSuppressor&) = delete;
  McPocketSuppressor& operator=(const McPocketSuppressor&) = delete;
  virtual ~McPocketSuppressor() = default;

  // Every blind pocket of the clusters in turn; a host answering 0 before one stops the
  // suppression there (the pockets not tried stay as they are). 1.
  int Suppress(int* body, AFRList<FRMcPocketCluster*>& clusters);
  // 1 when the pocket was removed from the body; the pockets beside it go to affected.
  int SuppressPocket(int* body, FRMcPocketFeature* pocket, AFRList<FRMcPocketFeature*>& affected);
  // 1 when the pocket was rebuilt from the faces it still has.
  int RefreshPocket(FRMcPocketFeature* pocket);
  void RegisterFaces(FRMcPocketFeature* pocket, const AFRList<int>& faces);

 private:
  MOD_BODY m_body;
  // Every face of every blind pocket to the pockets using it.
  FRMap<int, AFRList<FRMcPocketFeature*>> m_facePockets;
  MODENT_LIST m_faces;
};
