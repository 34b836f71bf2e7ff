/*
 * Gathers the map's non-null features into one list and deletes them together, so that one held
 * under two keys goes once.
 */
#include "frontend/records/FRMapOfCflFeatures.h"

#include "base/containers/AFRList.h"
#include "features/CflFeature.h"

FRMapOfCflFeatures::~FRMapOfCflFeatures() {
  AFRList<CflFeature*> held;
  auto pos = m_map.GetStartPosition();
  int key = 0;
  CflFeature* feature = nullptr;
  while (pos) {
    m_map.GetNextAssoc(pos, key, feature);
    if (feature) (void)held.add(feature);
  }
  CflDeleteFeatures(held);
  m_map.RemoveAll();
}
