#pragma once

// One instance of a user-defined feature template found in the part: its faces, the faces it
// sits on and the name of its template.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "features/CMfgFeature.h"

class FR_API CMfgUserFeature : public CMfgFeature {
 public:
  // Keeps its own copy of the name; null leaves it without one.
  explicit CMfgUserFeature(const char* name);
  // A copy would share the name storage.
  CMfgUserFeature(const CMfgUserFeature&) = delete;
  CMfgUserFeature& operator=(const CMfgUserFeature&) = delete;
  ~CMfgUserFeature() override;

  MfgFeatureType GetType() const override { return MFG_USER_FEATURE; }
  // The instance's faces, added without duplicates; the base faces are not among them.
  void GetFeatureFaces(AFRList<int>& faces) const override { faces.add(m_featureFaces); }

  // The held name itself, or null.
  char* GetOwnerTemplateName() const { return m_name; }
  // Replace the list with a copy.
  void SetFeatureFaces(const AFRList<int>& faces) { m_featureFaces = faces; }
  void SetBaseFaces(const AFRList<int>& faces) { m_baseFaces = faces; }
  // Adds the base faces without duplicates.
  void GetBaseFaces(AFRList<int>& faces) const { faces.add(m_baseFaces); }

 private:
  AFRList<int> m_baseFaces;
  AFRList<int> m_featureFaces;
  char* m_name = nullptr;
};
