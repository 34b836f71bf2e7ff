/*
 * Builds, copies, lists and deletes blend records that own their geometry, face data and tree
 * data. The short constructor and Copy both go through the full constructor, which fills in an
 * empty tree data when given none. The chain and the neighbour links are plain pointers that the
 * destructor leaves alone.
 */
#include "features/CflFeature.h"

#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "features/detail/ListUtil.h"

CflFeature::CflFeature(CflFeatureType type, CflTopolType topolType, CflFeatureData* data,
                       CflGeom* geom, CflTreeData* treeData)
    : m_type(type),
      m_topolType(topolType),
      m_geom(geom),
      m_data(data),
      m_treeData(treeData ? treeData : new CflTreeData()) {}

CflFeature::CflFeature(CflFeatureType type, CflTopolType topolType, CflGeom* geom)
    : CflFeature(type, topolType, nullptr, geom, nullptr) {}

CflFeature::~CflFeature() {
  delete m_treeData;
  delete m_data;
  delete m_geom;
}

CflFeature* CflFeature::Copy() const {
  auto* copy = new CflFeature(m_type, m_topolType, m_data ? new CflFeatureData(m_data) : nullptr,
                              m_geom ? m_geom->Copy() : nullptr, new CflTreeData(m_treeData));
  // IsSuppressed gives 1 only for a stored 1, so a record holding 2 is copied with 0.
  copy->m_suppressed = IsSuppressed() ? 1 : 0;
  copy->m_orientation = m_orientation;
  return copy;
}

void GetCflFeatureFaces(const AFRList<CflFeature*>& features, AFRList<int>& faces) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    faces.add(feature->GetFeatureData()->GetFaceList());
  }
}

void CflDeleteFeatures(AFRList<CflFeature*>& features) { fr::features::DeleteDistinct(features); }
