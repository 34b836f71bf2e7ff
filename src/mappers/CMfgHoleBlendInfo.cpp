// The chamfer or fillet at a hole's mouth, found on a copy of the body so that the working
// body is never touched.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgHoleFeature.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <vector>

namespace {

// The blend record a stored blend reads from, and the edge record that places it.
struct FoundBlend {
  CflFeature* feature = nullptr;
  CflEdgeFeature* edge = nullptr;
};

FoundBlend FirstSuppressedBlend(const AFRList<CflChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i] || chains[i]->IsSuppressed() != 1) continue;
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int k = 0; k < features.num_entry(); ++k) {
      CflFeature* feature = features[k];
      if (!feature || !feature->GetTreeData()) continue;
      const AFRList<CflEdgeFeature*> edges = feature->GetTreeData()->GetEdgeFeatures();
      if (edges.num_entry() == 0 || !edges[0]) continue;
      return {feature, edges[0]};
    }
  }
  return {};
}

// A blend session over a copy of the body: what it found and the copy go with it, however
// the search ends.
class MouthBlendSearch {
 public:
  explicit MouthBlendSearch(int copy) : m_copy(copy) { (void)CflInitializeSession(); }
  ~MouthBlendSearch() {
    CflDeleteChains(chains);
    CflDeleteFeatures(blends);
    (void)CflTerminateSession();
    (void)MOD_BODY(m_copy).delete_body();
  }
  MouthBlendSearch(const MouthBlendSearch&) = delete;
  MouthBlendSearch& operator=(const MouthBlendSearch&) = delete;

  AFRList<CflFeature*> blends;
  AFRList<CflChain*> chains;

 private:
  int m_copy;
};

}  // namespace

void CMfgHoleMapper::AttachBlendInfo(CMfgHoleFeature* hole) {
  if (!hole) return;
  AFRList<int> faces;
  hole->GetFeatureFaces(faces);
  if (faces.num_entry() == 0 || faces[0] == 0) return;
  int body = MOD_FACE(faces[0]).body().data();
  if (body == 0) return;
  int copy = MOD_BODY(body).copy().data();
  if (copy == 0) return;

  const FRMap<int, int> toCopy = CMfgMapperContext::BuildFaceMap(body, copy);
  AFRList<int> mapped;
  CMfgMapperContext::MapFaceList(toCopy, faces, mapped);

  MouthBlendSearch search(copy);
  // Chamfers as well as fillets: a hole's entry chamfer is what a machinist most often asks.
  (void)CflRecognizeFilletsAndChamfersLocal(mapped, search.blends);
  (void)CflChainChamfils(search.blends, search.chains);
  (void)CflSuppressChamfils(copy, search.chains);

  const FoundBlend found = FirstSuppressedBlend(search.chains);
  if (found.feature) {
    double edgePoint[3];
    found.edge->GetPoint(edgePoint);
    double axis[3];
    double origin[3];
    hole->GetAxis(axis);
    hole->GetAxisPosition(origin);
    const FRPosition onAxis = FRPosition(edgePoint).project(FRPosition(origin), FRVector(axis));
    const double axisPoint[3] = {onAxis.x(), onAxis.y(), onAxis.z()};

    CMfgFilletFeature wrapper;
    wrapper.SetData(found.feature);
    CMfgHoleCflData data;
    data.SetEdgePoint(edgePoint);
    data.SetAxisPoint(axisPoint);
    data.SetBlendKind(wrapper.GetCflType());
    data.SetAngleType(wrapper.GetAngleType());
    double first = 0.0;
    double second = 0.0;
    if (wrapper.GetCflType() == MFG_FILLET) {
      (void)GetFilletRadius(&wrapper, first);
    } else if (wrapper.GetCflType() == MFG_CHAMFER) {
      int side = 0;
      if (const CflFeatureData* blend = found.feature->GetFeatureData()) {
        const AFRList<int>& springs = blend->GetSpringFaces2();
        for (int i = 0; i < mapped.num_entry() && !side; ++i) {
          side = springs.find(mapped[i]) ? 1 : 0;
        }
      }
      (void)GetChamferLengths(&wrapper, first, second, side);
    }
    data.SetFirstLength(first);
    data.SetSecondLength(second);
    wrapper.SetData(nullptr);
    hole->SetCflData(data);
    hole->SetIsCfl(1);
  }
}

int CMfgHoleMapper::GetFilletRadius(const CMfgFilletFeature* fillet, double& radius) {
  if (!fillet || fillet->GetGeomType() != MFG_CONST_EDGE_FILLET) return 0;
  const int n = fillet->GetParamSize();
  if (n < 1) return 0;
  std::vector<double> params(static_cast<size_t>(n), 0.0);
  double* out = params.data();
  fillet->GetParameters(out);
  radius = params[0];
  return 1;
}

int CMfgHoleMapper::GetChamferLengths(const CMfgFilletFeature* chamfer, double& first,
                                      double& second, int side) {
  if (!chamfer || chamfer->GetGeomType() != MFG_EDGE_CHAMFER) return 0;
  const int n = chamfer->GetParamSize();
  if (n < 3) return 0;
  std::vector<double> params(static_cast<size_t>(n), 0.0);
  double* out = params.data();
  chamfer->GetParameters(out);
  const double d = params[0];
  const double a = side == 1 ? params[1] : params[2];
  const double b = side == 1 ? params[2] : params[1];
  // The triangle the chamfer face cuts from the corner: its angle at the edge is gamma, and
  // the two legs follow from the width and the angles the face makes with its supports.
  const double gamma = 3.14159265358979 - std::fabs(a) - std::fabs(b);
  const double k = 1.0 - std::cos(gamma) * std::cos(gamma);
  if (std::fabs(k) < 1e-12) return 0;
  first = d * (std::cos(a) * std::cos(gamma) + std::cos(b)) / k;
  second = d * (std::cos(b) * std::cos(gamma) + std::cos(a)) / k;
  return 1;
}
