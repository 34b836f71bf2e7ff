#include "features/FRHoleFeature.h"

#include "features/FRHoleParam.h"
#include "features/MfgModelerServices.h"

namespace {

template <class T>
void DeleteDistinct(AFRList<T*>& records) {
  AFRList<T*> distinct;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i]) distinct.add(records[i]);
  }
  records.clear();
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}

}  // namespace

FRHoleFeature::~FRHoleFeature() { delete m_param; }

AFRList<int>& FRHoleFeature::GetSharedFaces() {
  m_sharedFaces = m_supportEndFaces1;
  m_sharedFaces.add(m_supportEndFaces2);
  return m_sharedFaces;
}

FRHoleChain::~FRHoleChain() {
  if (m_toolBody) fr::features::GetModelerServices().DeleteBody(m_toolBody);
}

FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains) {
  DeleteDistinct(chains);
  return FROutcome();
}

FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features) {
  DeleteDistinct(features);
  return FROutcome();
}
