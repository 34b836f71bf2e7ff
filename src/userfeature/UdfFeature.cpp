/*
 * Builds found features, lets them take over chamfers and fillets, and appends their report.
 * Whatever AddCflFeatures stored is deleted with the feature unless ReleaseCflFeatures empties the
 * list first. The report reads the name through the unowned template pointer, so the template must
 * still exist when it is written.
 */
#include "userfeature/UdfFeature.h"

#include "features/CflFeature.h"
#include "userfeature/UdfTemplateBase.h"

#include <cstdio>

UdfFeatureBase::~UdfFeatureBase() { CflDeleteFeatures(m_cflFeatures); }

const char* UdfFeatureBase::GetTemplateName() const {
  return m_template ? m_template->GetName() : nullptr;
}

void UdfFeatureBase::AddCflFeatures(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) (void)m_cflFeatures.add(features[i]);
  }
}

int UdfFeatureBase::WriteReport(const char* path) const {
  if (!path) return -1;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return -1;
  const char* name = GetTemplateName();
  std::fprintf(f, "\nFeature : %s\n", name ? name : "");
  std::fputs(m_featureSolid != 0 ? "Feature Solid : Success\n" : "Feature Solid : Failed\n", f);
  // The report's readers know the first spelling.
  std::fputs(m_suppressed != 0 ? "Suppresion : Success\n" : "Suppression : Failed\n", f);
  // ferror has to be asked before fclose ends the stream. fclose comes first in the test below, so
  // the file is closed even after a failed write.
  const bool written = std::ferror(f) == 0;
  return std::fclose(f) == 0 && written ? 0 : -1;
}

UdfFacesetFeature::UdfFacesetFeature(UdfTemplateBase* t, const AFRList<int>& featureFaces,
                                     const AFRList<int>& baseFaces,
                                     std::unique_ptr<UdfEntityMap> entityMap)
    : m_featureFaces(featureFaces), m_baseFaces(baseFaces), m_entityMap(std::move(entityMap)) {
  m_template = t;
}

UdfGrammarFeature::UdfGrammarFeature(UdfTemplateBase* t, int slots)
    : m_faceLists(slots > 0 ? static_cast<std::size_t>(slots) : 0) {
  m_template = t;
}

void UdfGrammarFeature::AddFaceList(const AFRList<int>& faces) {
  if (m_faceListCount >= static_cast<int>(m_faceLists.size())) return;
  m_faceLists[static_cast<std::size_t>(m_faceListCount++)] = faces;
}

// Tests the filled count, not the vector's size: with 3 slots and 2 lists stored, slot 2 answers
// null.
const AFRList<int>* UdfGrammarFeature::GetFaceList(int slot) const {
  return slot >= 0 && slot < m_faceListCount ? &m_faceLists[static_cast<std::size_t>(slot)]
                                             : nullptr;
}
