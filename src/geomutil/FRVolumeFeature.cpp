/*
 * Fills the feature records with face lists and derives a volume feature's outline by building an
 * FRRegion from its faces and collecting the coedges of the region's outer loops.
 */
#include "geomutil/FRVolumeFeature.h"

#include "geomutil/FRRegion.h"

FRVolumeFeature::FRVolumeFeature(const AFRList<int>& featureFaces, const AFRList<int>& baseFaces,
                                 FRVolumeType type)
    : m_volumeType(type) {
  (void)m_featureFaces.add(featureFaces);
  (void)m_baseFaces.add(baseFaces);
}

// The old list is emptied before the argument is read, so the argument must not be the reference
// that GetFeatureFaces returned for this same object.
void FRVolumeFeature::SetFeatureFaces(const AFRList<int>& faces) {
  m_featureFaces.clear();
  (void)m_featureFaces.add(faces);
}

void FRVolumeFeature::SetBaseFaces(const AFRList<int>& faces) {
  m_baseFaces.clear();
  (void)m_baseFaces.add(faces);
}

FRUtilPocketFeature::FRUtilPocketFeature(const AFRList<int>& createdShell,
                                         const AFRList<int>& sharedShell,
                                         const AFRList<int>& createdEnd,
                                         const AFRList<int>& sharedEnd,
                                         const AFRList<int>& shellFillet,
                                         const AFRList<int>& endFillet)
    : m_createdShell(createdShell),
      m_sharedShell(sharedShell),
      m_createdEnd(createdEnd),
      m_sharedEnd(sharedEnd),
      m_shellFillet(shellFillet),
      m_endFillet(endFillet) {}

AFRList<int>* FRFeatureUtil::GetBoundaryCoedges(FRVolumeFeature* feature) {
  // Allocated before the null check, so the caller gets a list to delete in either case.
  auto* coedges = new AFRList<int>();
  if (!feature) return coedges;
  const FRRegion region(feature->GetFeatureFaces());
  GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), *coedges);
  return coedges;
}
