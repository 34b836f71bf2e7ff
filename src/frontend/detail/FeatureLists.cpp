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

int CollectAncestors(CMfgFeature* f, CMfgList<CMfgObject*>& out,
                     const std::function<ParentStep(CMfgFeature*, CMfgFeature*)>& step) {
  out.AddTail(f);
  auto pos = out.GetHeadPosition();
  while (pos) {
    CMfgFeature* g = AsFeature(out.GetNext(pos));
    if (!g) continue;
    CMfgList<CMfgObject*> parents;
    (void)g->GetParentFeatures(parents);
    for (CMfgFeature* p : Features(parents)) {
      const ParentStep next = step(g, p);
      if (next == ParentStep::stop) return 0;
      if (next == ParentStep::follow && !out.Find(p)) out.AddTail(p);
    }
  }
  if (auto found = out.Find(f)) out.RemoveAt(found);
  return out.IsEmpty() ? 0 : 1;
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
