#include "frontend/detail/FeatureLists.h"

#include "features/CMfgFeature.h"

namespace fr::frontend::detail {

CMfgFeature* AsFeature(CMfgObject* object) { return dynamic_cast<CMfgFeature*>(object); }

std::vector<CMfgFeature*> Features(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(AsFeature(list.GetNext(pos)));
  return out;
}

}  // namespace fr::frontend::detail
