#include "features/CflFeature.h"

#include "features/CflGeom.h"

CflFeature::CflFeature(CflFeatureType type, CflTopolType topolType, CflGeom* geom)
    : m_type(type), m_topolType(topolType), m_geom(geom) {}

CflFeature::~CflFeature() { delete m_geom; }

CflFeature* CflFeature::Copy() const {
  auto* copy = new CflFeature(m_type, m_topolType, m_geom ? m_geom->Copy() : nullptr);
  copy->m_suppressed = IsSuppressed() ? 1 : 0;
  copy->m_orientation = m_orientation;
  return copy;
}

void CflDeleteFeatures(AFRList<CflFeature*>& features) {
  // A record listed twice is deleted once.
  AFRList<CflFeature*> distinct;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) distinct.add(features[i]);
  }
  features.clear();
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}
