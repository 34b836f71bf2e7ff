#pragma once

// Finds the instances of the host's user-defined feature templates (those the process has
// loaded) in the working body and delivers each as a CMfgUserFeature: the template's name,
// its feature faces and base faces mapped onto the host's body. Progress to the host: code
// 44 before recognition (0 from the host stops the mapper), 46 after it.
//
// Map answers the number of features delivered; 0 for a null context or process, a body tag
// 0, a stop, no loaded templates, or a recognition that failed (whose features are deleted).
// The working body is never changed.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "mappers/CMfgModuleMapper.h"

class CMfgObject;
class UdfFeatureBase;

class CMfgUserFeatureMapper : public CMfgModuleMapper {
 public:
  CMfgUserFeatureMapper() = default;
  // Deletes features still held (a call that never handed them over).
  ~CMfgUserFeatureMapper() override;

  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;

 private:
  // A user feature for every recognised one (nulls skipped), in order, into m_Features.
  void ConvertUdfFeatures(const AFRList<UdfFeatureBase*>& found);

  CMfgList<CMfgObject*> m_Features;
};
