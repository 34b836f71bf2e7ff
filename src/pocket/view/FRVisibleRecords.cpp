#include "pocket/view/FRVisibleRecords.h"

#include "geomutil/FRVolumeFeature.h"
#include "pocket/view/FRFaceProjector.h"

FRVisibleFace::~FRVisibleFace() {
  for (int i = 0; i < m_projections.num_entry(); ++i) delete m_projections[i];
  m_projections.clear();
}

McPocketSheetFeature::~McPocketSheetFeature() { delete m_sheetFeature; }

McPocketSheetFeatureInfo::~McPocketSheetFeatureInfo() {
  for (int i = 0; i < m_otherBoundaries.num_entry(); ++i) delete m_otherBoundaries[i];
  m_otherBoundaries.clear();
}

void McPocketDeleteSheetFeatures(AFRList<McPocketSheetFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) delete features[i];
  features.clear();
}
