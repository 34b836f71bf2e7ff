#include "core/AfrFilletedFeature.h"

#include "base/messages/FRGuard.h"
#include "base/messages/FROutcome.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "core/AfrFace.h"
#include "core/control/AfrControls.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "modeler/topology/MDLCoEdge.h"

#include <set>

namespace {

using fr::core::FilletedFeatureOn;

// Hangs what the recognition found on the model. A failed recognition may hand back part
// of its features: none of them is kept. Features whose main face names another feature
// already are not hung anywhere, so nothing would ever release them: they are deleted.
int Attach(const FROutcome& outcome, AFRList<CflFeature*>& features) {
  if (outcome.GetErrorCode() != 0) {
    CflDeleteFeatures(features);
    return 0;
  }
  CflAddFeatureFaceAttribs(features);
  AFRList<CflFeature*> stray;
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
    const int mainFace = data ? data->GetFace() : 0;
    if (mainFace == 0 || QueryCflFeatureFaceAttrib(mainFace) != feature) (void)stray.add(feature);
  }
  CflDeleteFeatures(stray);
  return 1;
}

// Spring coedges of one side that join up, walking the loop both ways from the first.
bool SideUnbroken(const AFRList<int>& springs) {
  if (springs.num_entry() == 0) return true;
  const int start = springs[0];
  std::set<int> run{start};
  for (MOD_COEDGE c = MOD_COEDGE(start).previous();
       !c.isNULL() && c.data() != start && springs.find(c.data()); c = c.previous()) {
    run.insert(c.data());
  }
  for (MOD_COEDGE c = MOD_COEDGE(start).next();
       !c.isNULL() && c.data() != start && springs.find(c.data()); c = c.next()) {
    run.insert(c.data());
  }
  return static_cast<int>(run.size()) >= springs.num_entry();
}

}  // namespace

int RecogniseBlendsOfBody(int body) {
  if (!FilletedFeatureOn()) return 1;
  AFRList<CflFeature*> features;
  return fr::Guarded(
      0,
      [&] {
        CflFilletControls fillets;
        CflChamferControls chamfers;
        return Attach(CflRecognizeFilletsAndChamfers(body, features, &fillets, &chamfers),
                      features);
      },
      [&] { CflDeleteFeatures(features); });
}

int RecogniseBlendsOfFaces(const AFRList<int>& faces) {
  if (!FilletedFeatureOn()) return 1;
  AFRList<CflFeature*> features;
  return fr::Guarded(
      0,
      [&] {
        CflFilletControls fillets;
        CflChamferControls chamfers;
        return Attach(
            CflRecognizeFilletsAndChamfersLocal(faces, features, &fillets, &chamfers, nullptr),
            features);
      },
      [&] { CflDeleteFeatures(features); });
}

void ReleaseBlendsOfFaces(const AFRList<int>& faces) {
  if (!FilletedFeatureOn()) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    CflFeature* feature = QueryCflFeatureFaceAttrib(faces[i]);
    if (!feature) continue;
    AFRList<CflFeature*> one;
    one.push(feature);
    CflRemoveFeatureFaceAttribs(one);
    CflDeleteFeatures(one);
  }
}

void DetachBlendAttributes(const AFRList<int>& faces) {
  if (!FilletedFeatureOn()) return;
  for (int i = 0; i < faces.num_entry(); ++i) CflDetachFeatureFaceAttrib(MOD_FACE(faces[i]));
}

AFR_Lin_List BlendFacesBetween(AFR_FACE* f, AFR_FACE* p) {
  AFR_Lin_List result;
  if (!f) return result;
  AFR_Lin_List neighbours;
  (void)f->GetAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* n = static_cast<AFR_FACE*>(neighbours[i]);
    if (!n->IsCflMarked()) continue;
    AFR_Lin_List beyond;
    n->GetFacesAcrossBlend(f, beyond);
    if (beyond.find(p)) result.push(n);
  }
  return result;
}

int BlendSpringsBroken(const CflFeature* feature) {
  if (!feature || !feature->GetFeatureData() || !feature->GetGeom()) return 0;
  const CflFeatureData* data = feature->GetFeatureData();
  if (data->IsInteracting()) return 1;
  if (feature->GetGeom()->GetType() == CflVariableEdgeFilletType || data->IsCliff()) return 0;
  return SideUnbroken(data->GetSpringCoedges1()) && SideUnbroken(data->GetSpringCoedges2()) ? 0 : 1;
}
