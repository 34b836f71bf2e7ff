#pragma once

// The faces of a recognised chamfer or fillet as the milling mappers read them.

#include "base/containers/AFRList.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"

namespace fr::mappers::detail {

// Both support sides' faces; empty without data.
inline AFRList<int> BlendSupportFaces(const CflFeature* blend) {
  AFRList<int> out;
  const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
  if (!data) return out;
  out.add(data->GetSpringFaces1());
  out.add(data->GetSpringFaces2());
  return out;
}

// The blend's own (first) face; 0 without data.
inline int BlendFace(const CflFeature* blend) {
  const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
  return data ? data->GetFace() : 0;
}

inline bool AnyFaceIn(const AFRList<int>& faces, const AFRList<int>& in) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (in.find(faces[i])) return true;
  }
  return false;
}

}  // namespace fr::mappers::detail
