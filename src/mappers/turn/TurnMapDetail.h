#pragma once

// Helpers the turning mapper's sources share.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "turn/TfrFeature.h"

#include <cmath>
#include <vector>

namespace fr::mappers::turnmap {

// The placement of a recognised feature's profile plane in model space.
inline FRTransf PlacementOf(const TfrFeature* recognised) {
  if (!recognised) return FRTransf();
  double r[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  double t[3] = {0.0, 0.0, 0.0};
  double scale = 1.0;
  int rotate = 0, reflect = 0, shear = 0;
  recognised->GetTransform(r, t, scale, rotate, reflect, shear);
  const FRMatrix affine(FRVector(r[0], r[1], r[2]), FRVector(r[3], r[4], r[5]),
                        FRVector(r[6], r[7], r[8]));
  return FRTransf(affine, FRVector(t[0], t[1], t[2]), scale, rotate, reflect, shear);
}

inline FRPosition PositionOf(const double p[3]) { return FRPosition(p[0], p[1], p[2]); }

// The fillet features a turning feature owns: a groove's wall and corner fillets, an
// element's top and bottom fillets; appended to the list.
inline void OwnFillets(CMfgTurnFeature* feature, CMfgList<CMfgObject*>& fillets) {
  if (!feature) return;
  if (auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature)) {
    groove->GetTopWallFillets(fillets);
    groove->GetBottomWallFillets(fillets);
  }
  feature->GetBottomFillets(fillets);
  feature->GetTopFillets(fillets);
}

inline FRPosition StartOf(const FRProfileSegment* s) {
  double p[3];
  s->GetStartPos(p);
  return PositionOf(p);
}
inline FRPosition EndOf(const FRProfileSegment* s) {
  double p[3];
  s->GetEndPos(p);
  return PositionOf(p);
}

// Each coordinate within FR_RESABS.
inline bool Coincide(const FRPosition& a, const FRPosition& b) {
  const double pa[3] = {a.x(), a.y(), a.z()}, pb[3] = {b.x(), b.y(), b.z()};
  return CMfgTurnFeatureMapper::PositionsCoincide(pa, pb) != 0;
}

// Views of a recognised feature's edge elements, in order; none when it has none or they
// cannot be filled.
class EdgeElementViews {
 public:
  explicit EdgeElementViews(const TfrFeature* recognised) {
    const int n = recognised ? recognised->GetNumEdgeElems() : 0;
    if (n <= 0) return;
    m_views.resize(n);
    for (TfrEdgeElem& v : m_views) m_list.push(&v);
    if (!recognised->FillEdgeElems(m_list)) m_list.clear();
  }
  EdgeElementViews(const EdgeElementViews&) = delete;
  EdgeElementViews& operator=(const EdgeElementViews&) = delete;
  const AFRList<TfrEdgeElem*>& List() const { return m_list; }
  int Count() const { return m_list.num_entry(); }
  TfrEdgeElem& operator[](int i) const { return *m_list[i]; }

 private:
  std::vector<TfrEdgeElem> m_views;
  AFRList<TfrEdgeElem*> m_list;
};

// Empties the list and deletes each feature it held.
inline void DeleteFeatureList(CMfgList<CMfgObject*>& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// A feature's type; -1 for an object that is no feature.
inline int FeatureTypeOf(CMfgObject* o) {
  auto* f = dynamic_cast<CMfgFeature*>(o);
  return f ? static_cast<int>(f->GetType()) : -1;
}

}  // namespace fr::mappers::turnmap
