/*
 * Frees what the pocket records own: their sheet features and extra boundaries. Visible faces and
 * edges are only referred to and are left alone.
 */
#include "pocket/view/FRVisibleRecords.h"

#include "geomutil/FRVolumeFeature.h"

McPocketSheetFeature::~McPocketSheetFeature() { delete m_sheetFeature; }

McPocketSheetFeatureInfo::~McPocketSheetFeatureInfo() {
  for (int i = 0; i < m_otherBoundaries.num_entry(); ++i) delete m_otherBoundaries[i];
  m_otherBoundaries.clear();
}

void McPocketDeleteSheetFeatures(AFRList<McPocketSheetFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) delete features[i];
  features.clear();
}
