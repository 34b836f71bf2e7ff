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

std::vector<CMfgFeature*> InterpretationChain(CMfgFeature* primary) {
  std::vector<CMfgFeature*> chain;
  for (CMfgFeature* f = primary; f;) {
    for (CMfgFeature* seen : chain) {
      if (seen == f) return chain;
    }
    chain.push_back(f);
    f->GetNextInterpretation(f);
  }
  return chain;
}

}  // namespace fr::frontend::detail
